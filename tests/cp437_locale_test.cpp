// The glyphs the full-screen terminal draws in each kind of locale: every one must fill exactly one
// column, or the rest of its row moves.
#include <gtest/gtest.h>
#include <locale.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/cp437.h"
#include "support/test_kit.h"

namespace kestran {
namespace {

// Makes the named locale the current one of this thread for the life of the object.
class LocaleInUse {
 public:
  explicit LocaleInUse(const char* name) : locale_(newlocale(LC_ALL_MASK, name, static_cast<locale_t>(0))) {
    if (locale_ != static_cast<locale_t>(0)) previous_ = uselocale(locale_);
  }
  ~LocaleInUse() {
    if (locale_ == static_cast<locale_t>(0)) return;
    uselocale(previous_);
    freelocale(locale_);
  }
  bool available() const { return locale_ != static_cast<locale_t>(0); }

 private:
  locale_t locale_;
  locale_t previous_ = static_cast<locale_t>(0);
};

// The locale's own bytes for a glyph, empty when it has none.
std::string localeBytes(char32_t glyph) {
  std::mbstate_t state{};
  char bytes[MB_LEN_MAX];
  const std::size_t size = std::wcrtomb(bytes, static_cast<wchar_t>(glyph), &state);
  return size == static_cast<std::size_t>(-1) ? std::string() : std::string(bytes, size);
}

struct Expected {
  unsigned char byte;
  char32_t shown;
};

TEST(Cp437Locale, UnicodeLocaleShowsEveryPcGlyph) {
  LocaleInUse utf8("C.UTF-8");
  if (!utf8.available()) GTEST_SKIP() << "no C.UTF-8 locale on this system";
  const auto glyphs = cp437GlyphsForLocale();
  for (int byte = 0; byte < 256; ++byte) {
    EXPECT_EQ(glyphs[byte], cp437Glyph(static_cast<unsigned char>(byte))) << byte;
  }
}

TEST(Cp437Locale, AsciiLocaleShowsStandInsOfOneColumn) {
  LocaleInUse ascii("C");
  ASSERT_TRUE(ascii.available());
  const auto glyphs = cp437GlyphsForLocale();
  const Expected cases[] = {
      {'A', U'A'},  {' ', U' '},  {'~', U'~'},  {0x82, U'?'},  // e acute
      {0x01, U'?'},                                            // a smiling face
      {0xC4, U'-'}, {0xCD, U'-'}, {0xB3, U'|'}, {0xBA, U'|'},
      {0xDA, U'+'}, {0xC5, U'+'}, {0xBC, U'+'},  // corners and crossings, single and double
      {0xDB, U'?'},                              // a full block is no box line
      {0xFF, U' '},                              // the blank that is no word break
  };
  for (const Expected& c : cases) EXPECT_EQ(glyphs[c.byte], c.shown) << int(c.byte);
  for (int byte = 0; byte < 256; ++byte) {
    EXPECT_EQ(localeBytes(glyphs[byte]).size(), 1u) << byte;
    EXPECT_EQ(wcwidth(static_cast<wchar_t>(glyphs[byte])), 1) << byte;
  }
}

// What a locale found on LOCPATH shows: the table, and the locale's own bytes for each entry. It is
// worked out in a child process, because the C library keeps a little memory for good once LOCPATH
// has been read, which the leak checker of the test build would count against the test.
struct LocaleView {
  std::array<char32_t, 256> glyphs{};
  std::array<char, 256> sizes{};  // how many bytes the locale gives for each entry
  char eAcute = 0;                // the locale's byte for the glyph of 0x82
};

std::optional<LocaleView> viewOfLocale(const std::filesystem::path& path, const char* name) {
  int ends[2];
  if (pipe(ends) != 0) return std::nullopt;
  const pid_t child = fork();
  if (child == 0) {
    close(ends[0]);
    setenv("LOCPATH", path.c_str(), 1);
    LocaleInUse locale(name);
    LocaleView view;
    if (!locale.available()) _exit(1);
    view.glyphs = cp437GlyphsForLocale();
    for (int byte = 0; byte < 256; ++byte) {
      view.sizes[byte] = static_cast<char>(localeBytes(view.glyphs[byte]).size());
    }
    view.eAcute = localeBytes(view.glyphs[0x82]).front();
    const bool sent = write(ends[1], &view, sizeof view) == static_cast<ssize_t>(sizeof view);
    _exit(sent ? 0 : 1);
  }
  close(ends[1]);
  LocaleView view;
  std::size_t got = 0;
  for (ssize_t n; got < sizeof view &&
                  (n = read(ends[0], reinterpret_cast<char*>(&view) + got, sizeof view - got)) > 0;) {
    got += static_cast<std::size_t>(n);
  }
  close(ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (got != sizeof view || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return view;
}

// A Latin-1 locale has some of the PC's letters and none of its box lines: the letters stay, the
// lines become look-alikes. The locale is compiled for the test, where the system can do that.
TEST(Cp437Locale, EightBitLocaleKeepsTheGlyphsItHas) {
  testing::TempDir dir;
  const std::string command =
      "localedef -i en_US -f ISO-8859-1 '" + (dir.path() / "latin1").string() + "' >/dev/null 2>&1";
  const int made = std::system(command.c_str());
  if (made == -1 || !WIFEXITED(made) || WEXITSTATUS(made) > 1 ||
      !std::filesystem::exists(dir.path() / "latin1")) {
    GTEST_SKIP() << "localedef cannot make a Latin-1 locale here";
  }
  const std::optional<LocaleView> view = viewOfLocale(dir.path(), "latin1");
  ASSERT_TRUE(view.has_value());
  const Expected cases[] = {
      {0x82, U'\u00E9'},  // e acute
      {0x9C, U'\u00A3'},  // the pound sign
      {0xE1, U'\u00DF'},  // sharp s
      {0xFF, U'\u00A0'},  // Latin-1 has the PC's blank that is no word break
      {0xE0, U'?'},       // alpha
      {0xC4, U'-'},      {0xB3, U'|'}, {0xC9, U'+'},
  };
  for (const Expected& c : cases) EXPECT_EQ(view->glyphs[c.byte], c.shown) << int(c.byte);
  EXPECT_EQ(view->eAcute, '\xE9');
  for (int byte = 0; byte < 256; ++byte) EXPECT_EQ(view->sizes[byte], 1) << byte;
}

}  // namespace
}  // namespace kestran
