#include "platform/curses_terminal.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <optional>
#include <string>

#include "console/fatal.h"
#include "console/screen.h"
#include "platform/cp437.h"
#include "platform/signals.h"

// ncurses last, and without its function-like macros (clear, move, timeout...), which would clash with
// the program's own names.
#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
#include <curses.h>

namespace kestran {

namespace {

// How long one wait for a key lasts before the program looks at its signals again.
constexpr int kWaitMilliseconds = 200;
// Short, so that Esc alone is seen as Esc and not as the start of a key sequence.
constexpr int kEscapeDelayMilliseconds = 25;
// No screen of the program uses row 25, so a terminal of 24 rows is enough.
constexpr int kLeastRows = Screen::kRows - 1;
constexpr const char* kEnlargeRequest[] = {
    "KESTRAN needs a terminal of at least 80 columns and 24 rows.",
    "Please make this window larger.",
};

// The PC's colours 0 to 7 in curses' numbering; 8 to 15 are their bright forms.
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

struct Look {
  attr_t attributes = A_NORMAL;
  short pair = 0;
};

// Ctrl-Z comes as a key (the terminal is raw): to an answer it is a key without meaning, to the
// terminal a request to suspend the program.
constexpr unsigned char kCtrlZ = 26;
constexpr Key kSuspendKey{KeyCode::Function, kCtrlZ};

bool isSuspendKey(const Key& key) {
  return key.code == kSuspendKey.code && key.ch == kSuspendKey.ch;
}

}  // namespace

struct CursesTerminal::State {
  SCREEN* screen = nullptr;
  FILE* output = nullptr;
  bool ownsOutput = false;
  bool active = false;  // curses owns the terminal; false once it has been given back
  bool colours = false;
  bool sixteenColours = false;
  std::map<int, short> pairs;
  short nextPair = 1;
  // What each screen byte is drawn as in this locale: one column each, whatever its character set.
  std::array<char32_t, 256> glyphs{};
  // Keys typed while no answer was being read, taken at the start of the next answer.
  std::deque<Key> typedAhead;
  // The Ctrl forms of the editing keys, where the terminal's description names them.
  int ctrlEnd = 0, ctrlHome = 0, ctrlUp = 0, ctrlDown = 0, ctrlLeft = 0, ctrlRight = 0;
  // The shell that started the program can stop and resume it: Ctrl-Z suspends it.
  bool jobControl = false;

  void start();
  void finish();
  void suspend();
  Look look(int foreground, int background);
  short pairFor(short foreground, short background);
  bool draw(const Screen& screen);
  void showEnlargeRequest(int height, int width);
  std::optional<Key> waitForKey();
  std::optional<Key> takeKeyNow();
  Key decode(int result, wint_t ch);
  Key decodeEscape();
  bool pollForBreak();
};

namespace {

// The key code curses gives for a key the terminal description names by an extended name ("kEND5"),
// 0 when the description does not name it.
int extendedKey(const char* name) {
  const char* sequence = tigetstr(name);
  if (sequence == nullptr || sequence == reinterpret_cast<const char*>(-1)) return 0;
  int code = key_defined(sequence);
  return code > 0 ? code : 0;
}

// A shell with job control runs each job in a process group of its own, the terminal's foreground
// group, apart from the group that leads the session; a shell without it leaves the program in the
// session leader's group, or SIGTSTP ignored.
bool startedWithJobControl() {
  struct sigaction current {};
  if (sigaction(SIGTSTP, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) return false;
  return getpgrp() != getsid(0) && tcgetpgrp(STDIN_FILENO) == getpgrp();
}

}  // namespace

void CursesTerminal::State::start() {
  std::setlocale(LC_ALL, "");
  jobControl = startedWithJobControl();
  glyphs = cp437GlyphsForLocale();
  output = stdout;
  if (!isatty(STDOUT_FILENO)) {
    // Standard output is redirected but the keyboard is a terminal: draw on that terminal.
    output = std::fopen("/dev/tty", "we");
    ownsOutput = output != nullptr;
    if (output == nullptr) output = stdout;
  }
  screen = newterm(nullptr, output, stdin);
  if (screen == nullptr) {
    const char* type = std::getenv("TERM");
    std::fprintf(stderr, "kestran: cannot use this terminal (TERM=%s)\n", type ? type : "");
    std::exit(1);
  }
  set_term(screen);
  active = true;
  raw();  // Ctrl-C arrives as a key, so it can end the program exactly when an answer is read
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  set_escdelay(kEscapeDelayMilliseconds);
  wtimeout(stdscr, kWaitMilliseconds);
  curs_set(1);
  if (has_colors()) {
    start_color();
    colours = true;
    sixteenColours = COLORS >= 16;
  }
  ctrlEnd = extendedKey("kEND5");
  ctrlHome = extendedKey("kHOM5");
  ctrlUp = extendedKey("kUP5");
  ctrlDown = extendedKey("kDN5");
  ctrlLeft = extendedKey("kLFT5");
  ctrlRight = extendedKey("kRIT5");
  polled_ = this;
  setBreakPoll(&CursesTerminal::breakPoll);
  watchKeyboard(STDIN_FILENO);
}

void CursesTerminal::State::finish() {
  if (polled_ == this) {
    // Without the keyboard, SIGINT alone asks for the Break again.
    polled_ = nullptr;
    setBreakPoll(&takeInterrupt);
    watchKeyboard(-1);
  }
  if (active) {
    endwin();
    active = false;
  }
  if (screen != nullptr) {
    delscreen(screen);
    screen = nullptr;
  }
  if (ownsOutput) {
    std::fclose(output);
    ownsOutput = false;
  }
}

// Ctrl-Z: the terminal is given back and the program's whole job stopped, as the terminal itself
// would stop it (a script that started the program stops with it; a print command, in a group of
// its own, goes on). Once the shell resumes the job, the terminal is taken again; the caller draws
// the screen anew.
void CursesTerminal::State::suspend() {
  if (!jobControl || !active || tcgetpgrp(STDIN_FILENO) != getpgrp()) return;
  def_prog_mode();
  endwin();
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  struct sigaction saved {};
  sigaction(SIGTSTP, &stop, &saved);
  sigset_t tstp, mask;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  pthread_sigmask(SIG_UNBLOCK, &tstp, &mask);
  ::kill(0, SIGTSTP);
  // Stopped here until the shell continues the job.
  pthread_sigmask(SIG_SETMASK, &mask, nullptr);
  sigaction(SIGTSTP, &saved, nullptr);
  reset_prog_mode();
  clearok(curscr, TRUE);
}

short CursesTerminal::State::pairFor(short foreground, short background) {
  // Pair 0 is white on black as long as the terminal's default colours are not asked for.
  if (foreground == COLOR_WHITE && background == COLOR_BLACK) return 0;
  int key = foreground * 256 + background;
  auto found = pairs.find(key);
  if (found != pairs.end()) return found->second;
  if (nextPair >= std::min(COLOR_PAIRS, 32767)) return 0;
  short pair = nextPair++;
  init_pair(pair, foreground, background);
  pairs.emplace(key, pair);
  return pair;
}

Look CursesTerminal::State::look(int foreground, int background) {
  foreground &= 15;
  background &= 15;
  Look result;
  bool bright = foreground >= 8;
  if (!colours) {
    // A monochrome terminal: bright as bold, black on white as reverse video.
    if (bright) result.attributes |= A_BOLD;
    if ((background & 7) == 7 && (foreground & 7) != 7) result.attributes |= A_REVERSE;
    return result;
  }
  short fg = kCursesColour[foreground & 7];
  short bg = kCursesColour[background & 7];
  if (bright) {
    if (sixteenColours) {
      fg = static_cast<short>(fg + 8);
    } else {
      result.attributes |= A_BOLD;
    }
  }
  // Only the border can be bright as a background.
  if (background >= 8 && sixteenColours) bg = static_cast<short>(bg + 8);
  result.pair = pairFor(fg, bg);
  return result;
}

void CursesTerminal::State::showEnlargeRequest(int height, int width) {
  werase(stdscr);
  int row = 0;
  for (const char* line : kEnlargeRequest) {
    if (row >= height) break;
    mvwaddnstr(stdscr, row++, 0, line, width);
  }
  wmove(stdscr, std::min(row, height - 1), 0);
  wrefresh(stdscr);
}

// Copies the model to the display; false when the terminal is too small to show it.
bool CursesTerminal::State::draw(const Screen& model) {
  int height = 0, width = 0;
  getmaxyx(stdscr, height, width);
  if (height < kLeastRows || width < Screen::kColumns) {
    showEnlargeRequest(height, width);
    return false;
  }
  const int shown = std::min(height, Screen::kRows);
  const int top = (height - shown) / 2;
  const int left = (width - Screen::kColumns) / 2;
  const int right = left + Screen::kColumns;

  Look around = look(7, model.border());
  cchar_t blank;
  const wchar_t space[] = {L' ', L'\0'};
  setcchar(&blank, space, around.attributes, around.pair, nullptr);
  for (int y = 0; y < height; ++y) {
    if (y < top || y >= top + shown) {
      mvwhline_set(stdscr, y, 0, &blank, width);
      continue;
    }
    if (left > 0) mvwhline_set(stdscr, y, 0, &blank, left);
    if (right < width) mvwhline_set(stdscr, y, right, &blank, width - right);
  }

  for (int row = 1; row <= shown; ++row) {
    for (int column = 1; column <= Screen::kColumns; ++column) {
      const Screen::Cell& cell = model.cell(row, column);
      Look style = look(cell.foreground, cell.background);
      const wchar_t glyph[] = {static_cast<wchar_t>(glyphs[cell.ch]), L'\0'};
      cchar_t shape;
      setcchar(&shape, glyph, style.attributes, style.pair, nullptr);
      // The bottom right corner of the terminal reports an error (the cursor cannot go past it) but
      // the character is placed.
      mvwadd_wch(stdscr, top + row - 1, left + column - 1, &shape);
    }
  }
  const int cursorRow = std::min(model.row(), shown);
  wmove(stdscr, top + cursorRow - 1, left + model.column() - 1);
  wrefresh(stdscr);
  return true;
}

// An Esc followed at once by more bytes is a key sequence the terminal description does not name (an
// unusual terminal's Ctrl-arrow, say): it is swallowed whole and ignored like a function key, so that
// it neither erases the answer as Esc would nor types its letters.
Key CursesTerminal::State::decodeEscape() {
  wtimeout(stdscr, 0);
  wint_t next = 0;
  int result = wget_wch(stdscr, &next);
  Key key{KeyCode::Escape};
  if (result == OK && (next == L'[' || next == L'O')) {
    key = Key{KeyCode::Function};
    bool csi = next == L'[';
    while (wget_wch(stdscr, &next) == OK) {
      // A CSI sequence ends with a byte from '@' to '~'; an SS3 sequence is one byte long.
      if (!csi || (next >= 0x40 && next <= 0x7E)) break;
    }
  } else if (result != ERR) {
    // Esc and then another key (Alt with a key, on many terminals): the Esc now, the key next.
    if (result == KEY_CODE_YES) {
      ungetch(static_cast<int>(next));
    } else {
      unget_wch(static_cast<wchar_t>(next));
    }
  }
  wtimeout(stdscr, kWaitMilliseconds);
  return key;
}

Key CursesTerminal::State::decode(int result, wint_t ch) {
  if (result == KEY_CODE_YES) {
    const int code = static_cast<int>(ch);
    switch (code) {
      case KEY_IC:
        return {KeyCode::Insert};
      case KEY_DC:
        return {KeyCode::Delete};
      case KEY_LEFT:
        return {KeyCode::Left};
      case KEY_RIGHT:
        return {KeyCode::Right};
      case KEY_UP:
        return {KeyCode::Up};
      case KEY_DOWN:
        return {KeyCode::Down};
      case KEY_HOME:
        return {KeyCode::Home};
      case KEY_END:
        return {KeyCode::End};
      case KEY_PPAGE:
        return {KeyCode::PageUp};
      case KEY_NPAGE:
        return {KeyCode::PageDown};
      case KEY_BACKSPACE:
        return {KeyCode::Backspace};
      case KEY_ENTER:
        return {KeyCode::Enter};
      default:
        break;
    }
    if (code == ctrlEnd && code != 0) return {KeyCode::CtrlEnd};
    if (code == ctrlHome && code != 0) return {KeyCode::CtrlHome};
    if (code == ctrlUp && code != 0) return {KeyCode::CtrlUp};
    if (code == ctrlDown && code != 0) return {KeyCode::CtrlDown};
    if (code == ctrlLeft && code != 0) return {KeyCode::CtrlLeft};
    if (code == ctrlRight && code != 0) return {KeyCode::CtrlRight};
    // Function keys and every other special key are ignored.
    return {KeyCode::Function};
  }
  switch (ch) {
    case 3:
      return {KeyCode::Break};
    case kCtrlZ:
      return kSuspendKey;
    case 8:
    case 127:
      return {KeyCode::Backspace};
    case 9:
      return {KeyCode::Tab};
    case 10:
    case 13:
      return {KeyCode::Enter};
    case 27:
      return decodeEscape();
    default:
      break;
  }
  // The other control keys have no meaning in an answer.
  if (ch < 32) return {KeyCode::Function};
  if (ch < 127) return {KeyCode::Character, static_cast<unsigned char>(ch)};
  if (std::optional<unsigned char> byte = cp437Byte(static_cast<char32_t>(ch))) {
    return {KeyCode::Character, *byte};
  }
  return {KeyCode::Refused};
}

// The next key, waiting as long as it takes; empty when the terminal was resized instead.
std::optional<Key> CursesTerminal::State::waitForKey() {
  using Clock = std::chrono::steady_clock;
  int quickFailures = 0;
  for (;;) {
    throwIfTerminated();
    if (takeInterrupt()) return Key{KeyCode::Break};
    const Clock::time_point before = Clock::now();
    wint_t ch = 0;
    const int result = wget_wch(stdscr, &ch);
    if (result == ERR) {
      // A wait that fails at once, again and again, means the terminal is gone (its line hung up
      // without a signal reaching us); end as after SIGHUP rather than spin.
      if (Clock::now() - before < std::chrono::milliseconds(kWaitMilliseconds / 4)) {
        if (++quickFailures >= 50) {
          noteTerminatingSignal(SIGHUP);
          throwIfTerminated();
        }
      } else {
        quickFailures = 0;
      }
      continue;
    }
    if (result == KEY_CODE_YES && ch == KEY_RESIZE) return std::nullopt;
    return decode(result, ch);
  }
}

// A key already typed, without waiting; empty when there is none (resizes are passed over, the next
// drawing follows the new size anyway).
std::optional<Key> CursesTerminal::State::takeKeyNow() {
  wtimeout(stdscr, 0);
  std::optional<Key> key;
  for (;;) {
    wint_t ch = 0;
    const int result = wget_wch(stdscr, &ch);
    if (result == ERR) break;
    if (result == KEY_CODE_YES && ch == KEY_RESIZE) continue;
    key = decode(result, ch);
    break;
  }
  wtimeout(stdscr, kWaitMilliseconds);
  return key;
}

// Takes the keys typed while the program is busy, without waiting for any: a Ctrl-C among them (or a
// SIGINT) asks for the Break, every other key waits in the type-ahead queue for the next answer.
bool CursesTerminal::State::pollForBreak() {
  bool breakPressed = takeInterrupt();
  if (!active) return breakPressed;
  while (!breakPressed) {
    std::optional<Key> key = takeKeyNow();
    if (!key) break;
    if (key->code == KeyCode::Break) {
      breakPressed = true;
    } else {
      typedAhead.push_back(*key);
    }
  }
  return breakPressed;
}

bool CursesTerminal::breakPoll() {
  if (polled_ == nullptr) return takeInterrupt();
  return polled_->pollForBreak();
}

CursesTerminal::CursesTerminal() : state_(std::make_unique<State>()) {
  state_->start();
}

CursesTerminal::~CursesTerminal() {
  state_->finish();
}

void CursesTerminal::answerStarts(const Screen& screen) {
  if (!state_->active) return;
  state_->draw(screen);
  // Keys typed while the program was busy wait for this answer; a Ctrl-C among them (or a SIGINT)
  // ends the program now, before any of them is taken.
  while (std::optional<Key> key = state_->takeKeyNow()) state_->typedAhead.push_back(*key);
  bool breakPressed = takeInterrupt();
  for (const Key& key : state_->typedAhead) breakPressed = breakPressed || key.code == KeyCode::Break;
  if (breakPressed) state_->typedAhead.assign(1, Key{KeyCode::Break});
}

Key CursesTerminal::readKey(const Screen& screen) {
  if (!state_->active) return {KeyCode::Break};
  bool visible = state_->draw(screen);
  for (;;) {
    std::optional<Key> key;
    if (!state_->typedAhead.empty()) {
      key = state_->typedAhead.front();
      state_->typedAhead.pop_front();
    } else {
      key = state_->waitForKey();
      if (!key) {
        visible = state_->draw(screen);
        continue;
      }
    }
    if (isSuspendKey(*key)) {
      // The answer goes on where it was once the program is resumed.
      state_->suspend();
      visible = state_->draw(screen);
      continue;
    }
    // While the request to enlarge the terminal is shown the answer cannot be seen, so keys other
    // than Ctrl-C are not taken.
    if (visible || key->code == KeyCode::Break) return *key;
  }
}

void CursesTerminal::programEnds(const Screen& screen, std::string_view message) {
  if (state_->active) {
    state_->draw(screen);
    state_->finish();
  }
  // The screen may vanish with the terminal's alternate screen; the message must stay readable.
  if (!message.empty()) {
    std::fwrite(message.data(), 1, message.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
  }
}

void CursesTerminal::tone(Tone) {
  if (state_->active) beep();
}

}  // namespace kestran
