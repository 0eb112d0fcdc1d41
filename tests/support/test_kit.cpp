/*
 * Gives dialog code a scripted keyboard, a printer port that keeps its bytes and a temporary
 * directory, so that a test can run it without a user. Keys are queued beforehand and taken in
 * order, while screens and tones are recorded as the dialog runs. runDialog turns the exceptions
 * that end a dialog into a value the test can compare.
 */
#include "support/test_kit.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "console/fatal.h"

namespace kestran::testing {

ScreenRows rowsOf(const Screen& screen) {
  ScreenRows rows;
  for (int r = 1; r <= Screen::kRows; ++r) {
    std::string text = screen.rowText(r);
    // For a blank row the search gives npos, and npos + 1 wraps to 0, so the whole row is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    rows[r - 1] = text;
  }
  return rows;
}

void ScriptedTerminal::answer(std::string_view text) {
  type(text);
  press(KeyCode::Enter);
}

void ScriptedTerminal::type(std::string_view text) {
  for (char c : text) keys.push_back(Key{KeyCode::Character, static_cast<unsigned char>(c)});
}

void ScriptedTerminal::press(KeyCode code) {
  keys.push_back(Key{code, 0});
}

void ScriptedTerminal::answerStarts(const Screen& screen) {
  answerScreens.push_back(rowsOf(screen));
  if (atAnswer) atAnswer(answerScreens.back());
}

Key ScriptedTerminal::readKey(const Screen&) {
  if (keys.empty()) {
    // Lets a test tell this Break from one it scripted itself.
    scriptRanOut = true;
    return Key{KeyCode::Break, 0};
  }
  Key key = keys.front();
  keys.pop_front();
  return key;
}

void ScriptedTerminal::programEnds(const Screen&, std::string_view) {}

PortStatus CapturePort::send(std::string_view data) {
  // A failing send records nothing, so `bytes` holds only what was accepted.
  if (failWith != PortStatus::Ready) return failWith;
  bytes.append(data);
  return PortStatus::Ready;
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kestran-test-XXXXXX").string();
  // mkdtemp writes the real name over the X's, so `pattern` is the path afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // With an error code remove_all reports a failure there instead of throwing from the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void TempDir::write(const std::string& name, std::string_view bytes) const {
  std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string fileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void TempDir::remove(const std::string& name) const {
  std::filesystem::remove(path_ / name);
}

Outcome runDialog(const std::function<void()>& dialog) {
  // Exceptions of other types pass through to the caller.
  try {
    dialog();
    return {Outcome::Kind::Returned, ""};
  } catch (const ProgramEnd&) {
    return {Outcome::Kind::ProgramEnd, ""};
  } catch (const FatalStop& stop) {
    return {Outcome::Kind::Fatal, stop.message};
  } catch (const Break&) {
    return {Outcome::Kind::Break, ""};
  } catch (const Terminated&) {
    return {Outcome::Kind::Terminated, ""};
  }
}

TestKit::TestKit() = default;

std::string TestKit::row(int r) const {
  return rowsOf(screen)[r - 1];
}

int TestKit::beeps() const {
  int n = 0;
  for (Tone t : terminal.tones) n += t == Tone::Beep;
  return n;
}

int TestKit::warnings() const {
  int n = 0;
  for (Tone t : terminal.tones) n += t == Tone::Warning;
  return n;
}

const ScreenRows& TestKit::answerScreen(int n) const {
  const auto& all = terminal.answerScreens;
  // With 3 screens, -1 gives index 2, the last; -4 wraps to a huge index, which at() rejects by
  // throwing.
  std::size_t i = n >= 0 ? static_cast<std::size_t>(n) : all.size() - static_cast<std::size_t>(-n);
  return all.at(i);
}

std::string crlf(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& line : lines) out += line + "\r\n";
  return out;
}

}  // namespace kestran::testing
