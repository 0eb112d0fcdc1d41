#pragma once
// The sheets, envelopes and windows printed output is laid on: each paper's size and the margin a
// home printer cannot print, the zone where the post reads an address or a window shows it, and the
// envelope answers that put KESTRAN's address there. Check, import, pdf and labels all take their
// figures from here; docs/printers.md gives each one's source.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace kestran::files {

inline constexpr double kPointsPerInch = 72;
inline constexpr double kPointsPerMillimetre = kPointsPerInch / 25.4;

// In points from the page's top left corner.
struct Rectangle {
  double x, y, width, height;
  double right() const { return x + width; }
  double bottom() const { return y + height; }
};

// The guide's envelope answers: the tab spaces (the address's column) and the line spaces (N of them
// print N - 1 lines, the address from line N / 2).
struct EnvelopeAnswers {
  int tabSpaces;
  int lineSpaces;
};

struct Paper {
  std::string_view name;
  std::string_view size;  // as the user knows it: "8.5 x 11 in", "220 x 110 mm"
  double width;           // in points; envelopes go through a printer across, the long side wide
  double height;
  // The post's reading zone of an envelope, where its machines look for the address; none on a sheet.
  std::optional<Rectangle> readingZone = std::nullopt;
  // The guide's answers for an envelope.
  std::optional<EnvelopeAnswers> answers = std::nullopt;
};

// Ten characters to the inch and six lines to the inch, as a line printer prints.
inline constexpr double kColumnPoints = 7.2;
inline constexpr double kLinePoints = 12;
// The outer edge a sheet or envelope printer cannot print: 5 mm on every side is what home laser and
// inkjet printers keep clear (4 to 6 mm by their makers' figures).
inline constexpr double kPrinterMargin = 5 * kPointsPerMillimetre;
// KESTRAN's printed line holds 80 characters, and one that reaches column 80 is followed by an empty
// line: an envelope's address line ends by column 79.
inline constexpr int kLastAddressColumn = 79;

std::span<const Paper> papers();
std::optional<Paper> paperNamed(std::string_view name);
// "letter, legal, a4, env10, env6, dl, c6, c5".
std::string paperNames();

// The lines of a page at six to the inch, and the columns of a line at ten to the inch, whole ones.
int linesOf(const Paper& paper);
int columnsOf(const Paper& paper);

// The window a folded letter shows its address through, by the names pdf --window takes.
struct Window {
  std::string_view name;     // "din5008-a"
  std::string_view paper;    // the letter's sheet: "a4", "letter"
  std::string_view meaning;  // for --help and messages
  Rectangle zone;            // on the unfolded letter: where every address character must lie
  int addressLines;          // the lines an address may have there
  // The move that lays the address of a letter printed with the guide's answers (line 13 from
  // column 6) into the zone, in points.
  double shiftX, shiftY;
};

std::span<const Window> windows();
std::optional<Window> windowNamed(std::string_view name);
std::string windowNames();

// The move the documents give pdf for envelopes, right and down: it keeps the return address, at
// line 1 and column 1, clear of the printer's margin.
inline constexpr double kEnvelopeShift = 5 * kPointsPerMillimetre;

// A printer's offset as --shift takes it: "X,Y" in millimetres, right and down, each from -100 to
// 100; in points, or nothing when it is not that.
std::optional<std::pair<double, double>> shiftGiven(std::string_view text);
inline constexpr std::string_view kShiftForm =
    "--shift takes X,Y in millimetres, right and down, each from -100 to 100, not \"{}\"";

// The room an envelope's address has, printed and moved as the documents say: how many characters
// a line from the answers' column may hold before the end of the reading zone or column 79, and how
// many lines fit from the first line down to the zone's foot or the envelope's last printed line.
struct AddressRoom {
  int column;
  int firstLine;
  int characters;
  int lines;
};
// For an envelope of the papers, with its answers or with the tab and line spaces given (NONSTD).
std::optional<AddressRoom> addressRoom(const Paper& envelope);
AddressRoom addressRoom(const Paper& envelope, int tabSpaces, int lineSpaces);

// Where a letter printed with the guide's answers (standard margins, continuous paper) has its
// address on its first page: from column 6 on line 13.
inline constexpr int kAddressLine = 13;
inline constexpr int kAddressColumn = 6;

}  // namespace kestran::files
