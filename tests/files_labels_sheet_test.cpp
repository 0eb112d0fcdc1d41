// kestran-files labels on sheets people buy: a chosen few of the glabels-data catalogue (US, UK
// and German, by maker and part, through aliases and in any case) and of the built-in sheets, each
// label's address 3 mm inside the label the maker's template gives; --sheet list's filter; and a
// part number two makers share.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "files_pdf_pages.h"
#include "files_run.h"
#include "support/test_kit.h"

namespace kestran {
namespace {

namespace fs = std::filesystem;
using testing::crlf;
using testing::PdfRead;
using testing::PdfWord;
using testing::readPdf;
using testing::runFiles;
using testing::TempDir;

constexpr double kInch = 72;
constexpr double kMillimetre = kInch / 25.4;
const fs::path kCatalogue = "/usr/share/libglabels-3.0/templates";

// The catalogue is there, and this kestran-files reads it.
bool hasCatalogue() {
  if (!fs::is_directory(kCatalogue)) return false;
  TempDir dir;
  return runFiles({"labels", "--sheet", "list", "zweckform"}, dir.path()).output.find("Zweckform") !=
         std::string::npos;
}

// A sheet as its maker's template gives it, in points: the labels across and down, a label's size,
// the first label's place and the pitch; a round label's size is its diameter.
struct Sheet {
  std::vector<const char*> names;  // what --sheet takes for it
  bool catalogue;
  double paperWidth, paperHeight;
  int across, down;
  double width, height, left, top, pitchAcross, pitchDown;
  int addressLines = 3;  // what the label holds at 8 pt, 3 mm inside
};

const double kLetterW = 8.5 * kInch, kLetterH = 11 * kInch, kA4W = 210 * kMillimetre, kA4H = 297 * kMillimetre;

const Sheet kSheets[] = {
    // US: Avery's address labels and their inkjet twin, from the catalogue.
    {{"Avery 5160", "avery 8160", "AVERY  5160"}, true, kLetterW, kLetterH, 3, 10, 2.625 * kInch, 1 * kInch,
     0.15625 * kInch, 0.5 * kInch, 2.78125 * kInch, 1 * kInch},
    // US, round: 1 1/2 in circles.
    {{"Avery 3274.2"}, true, kLetterW, kLetterH, 4, 5, 1.5 * kInch, 1.5 * kInch, 0.5 * kInch, 0.75 * kInch,
     2 * kInch, 2 * kInch},
    // UK: L7160 and J8160 are aliases of Avery's 7160 in the catalogue.
    {{"Avery L7160", "avery j8160"}, true, kA4W, kA4H, 3, 7, 181.4, 108, 21.2, 43.9, 187.2, 108},
    // German: 70 x 37 mm edge to edge, and 70 x 36 mm copier labels with an empty first offset.
    {{"Zweckform 3474", "zweckform 3474"}, true, kA4W, kA4H, 3, 8, 70 * kMillimetre, 37 * kMillimetre, 0, 0,
     70 * kMillimetre, 37 * kMillimetre},
    {{"Zweckform 3490"}, true, kA4W, kA4H, 3, 8, 198.425, 102.047, 0, 12.557, 198.425, 102.047},
    // The built-in sheets, with or without the catalogue: German standard, UK inkjet twin, 65 and
    // 80 to a sheet.
    {{"3474", "70x37mm-24"}, false, kA4W, kA4H, 3, 8, 70 * kMillimetre, 37 * kMillimetre, 0, 0.5 * kMillimetre,
     70 * kMillimetre, 37 * kMillimetre},
    {{"j8160", "l7160", "J8160"}, false, kA4W, kA4H, 3, 7, 63.5 * kMillimetre, 38.1 * kMillimetre,
     7.25 * kMillimetre, 15.15 * kMillimetre, 66 * kMillimetre, 38.1 * kMillimetre},
    {{"L7651"}, false, kA4W, kA4H, 5, 13, 38.1 * kMillimetre, 21.2 * kMillimetre, 4.75 * kMillimetre,
     10.7 * kMillimetre, 40.6 * kMillimetre, 21.2 * kMillimetre},
    {{"5167", "8167"}, false, kLetterW, kLetterH, 4, 20, 1.75 * kInch, 0.5 * kInch, 0.3 * kInch, 0.5 * kInch,
     2.05 * kInch, 0.5 * kInch, 2},
};

// Entries numbered from 1, each named after its number, of three short lines (or two).
std::string list(int count, int addressLines) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) {
    lines.insert(lines.end(), {std::to_string(i) + "*", "M" + std::to_string(i) + " Quill", "Elm Rd 2"});
    if (addressLines > 2) lines.push_back("Lyme 30633");
    lines.insert(lines.end(), {"-", "Dear M:"});
  }
  return crlf(lines);
}

TEST(LabelSheets, EachLabelsAddressLiesInsideItsLabelLessTheMargin) {
  if (!testing::canReadPdf() || !testing::hasPdfFont())
    GTEST_SKIP() << "needs poppler-utils and fonts-dejavu-core";
  const bool catalogue = hasCatalogue();
  for (const Sheet& sheet : kSheets) {
    if (sheet.catalogue && !catalogue) continue;
    const int count = sheet.across * sheet.down;
    TempDir dir;
    dir.write("LIST.TXT", list(count, sheet.addressLines));
    for (const char* name : sheet.names) {
      SCOPED_TRACE(name);
      const testing::FilesRun run = runFiles({"labels", "--sheet", name, "-o", "out.pdf", "LIST.TXT"}, dir.path());
      ASSERT_EQ(run.status, 0) << run.errors;
      const PdfRead pdf = readPdf(dir.path() / "out.pdf");
      ASSERT_EQ(pdf.pages, 1);
      EXPECT_NEAR(pdf.sizes[0].first, sheet.paperWidth, 0.5);
      EXPECT_NEAR(pdf.sizes[0].second, sheet.paperHeight, 0.5);
      int found = 0;
      for (const PdfWord& word : pdf.words) {
        if (word.text.size() < 2 || word.text[0] != 'M') continue;
        const int k = std::stoi(word.text.substr(1)) - 1;
        ++found;
        // Label k, across then down, less 3 mm; a round label's text inside the square its circle
        // holds, less 3 mm.
        const double x = sheet.left + (k % sheet.across) * sheet.pitchAcross;
        const double y = sheet.top + (k / sheet.across) * sheet.pitchDown;
        double inset = 3 * kMillimetre;
        if (sheet.width == sheet.height && std::string(name).find("3274") != std::string::npos)
          inset = (sheet.width - (sheet.width - 6 * kMillimetre) / std::sqrt(2.0)) / 2;
        EXPECT_GE(word.xMin, x + inset - 0.01) << word.text;
        EXPECT_LE(word.xMax, x + sheet.width - inset + 0.01) << word.text;
        EXPECT_GE(word.yMin, y + inset - 0.01) << word.text;
        EXPECT_LE(word.yMax, y + sheet.height - inset + 0.01) << word.text;
      }
      EXPECT_EQ(found, count);
    }
  }
}

TEST(LabelSheets, ListFilterAndPartsOfSeveralMakers) {
  TempDir dir;
  const std::string all = runFiles({"labels", "--sheet", "list"}, dir.path()).output;
  // The built-in sheets come first, the inkjet twins named with them.
  EXPECT_TRUE(all.starts_with("2.625x1in-30    5160   3 across x 10 down, 2 5/8 x 1 in, on letter; also 8160\n"))
      << all.substr(0, 200);
  const testing::FilesRun a4 = runFiles({"labels", "--sheet", "list", "A4"}, dir.path());
  EXPECT_EQ(a4.status, 0);
  EXPECT_NE(a4.output.find("70x37mm-24"), std::string::npos);
  EXPECT_EQ(a4.output.find("on letter"), std::string::npos);
  EXPECT_NE(runFiles({"labels", "--sheet", "list", "70 x 36"}, dir.path()).output.find("3475"), std::string::npos);
  if (!hasCatalogue()) GTEST_SKIP() << "the rest needs glabels-data and a build with libxml2";
  const std::string zweckform = runFiles({"labels", "--sheet", "list", "zweckform"}, dir.path()).output;
  EXPECT_NE(zweckform.find("\nZweckform       3474   3 across x 8  down, 70 x 37 mm, on a4\n"), std::string::npos);
  for (std::size_t at = 0; at < zweckform.size(); at = zweckform.find('\n', at) + 1)
    EXPECT_EQ(zweckform.compare(at, 9, "Zweckform") == 0 || zweckform.compare(at, 2, "70") == 0, true)
        << zweckform.substr(at, zweckform.find('\n', at) - at);
  const testing::FilesRun shared = runFiles({"labels", "--sheet", "32015", "LIST.TXT"}, dir.path());
  EXPECT_EQ(shared.status, 2);
  EXPECT_TRUE(shared.errors.starts_with("kestran-files: \"32015\" is a part number of several makers (Avery 32015, "
                                        "Zweckform 32015): name the maker too, as in \"Avery 32015\"\n"))
      << shared.errors;
}

// A catalogue of our own, named by KESTRAN_LABEL_TEMPLATES: lengths in every unit the catalogue
// writes, an empty offset, an alias of an alias, a round label on a paper of its own size, and a CD
// label, which is not a sheet of address labels and is left out.
TEST(LabelSheets, ACatalogueOfOurOwnIsReadAsTheMakersWriteIt) {
  TempDir dir;
  fs::create_directory(dir.path() / "templates");
  dir.write("templates/paper-sizes.xml",
            "<?xml version=\"1.0\"?>\n<Glabels-paper-sizes>\n"
            "  <Paper-size id=\"A4\" _name=\"A4\" width=\"210mm\" height=\"297mm\"/>\n"
            "</Glabels-paper-sizes>\n");
  dir.write("templates/kestrel-templates.xml",
            "<?xml version=\"1.0\"?>\n<Glabels-templates>\n"
            "  <Template brand=\"Kestrel\" part=\"K-1\" size=\"A4\" _description=\"Address\">\n"
            "    <Label-rectangle id=\"0\" width=\"7cm\" height=\"1.5in\" round=\"0\">\n"
            "      <Markup-margin size=\"5mm\"/>\n"
            "      <Layout nx=\"2\" ny=\"3\" x0=\"\" y0=\"10mm\" dx=\"80mm\" dy=\"9pc\"/>\n"
            "    </Label-rectangle>\n"
            "  </Template>\n"
            "  <Template brand=\"Kestrel\" part=\"K-2\" equiv=\"K-1\"/>\n"
            "  <Template brand=\"Kestrel\" part=\"K-3\" equiv=\"K-2\"/>\n"
            "  <Template brand=\"Kestrel\" part=\"R-1\" size=\"Other\" width=\"200pt\" height=\"300\">\n"
            "    <Label-round id=\"0\" radius=\"0.5in\">\n"
            "      <Layout nx=\"1\" ny=\"2\" x0=\"10pt\" y0=\"10pt\" dx=\"0\" dy=\"100pt\"/>\n"
            "    </Label-round>\n"
            "  </Template>\n"
            "  <Template brand=\"Kestrel\" part=\"CD-1\" size=\"A4\">\n"
            "    <Label-cd id=\"0\" radius=\"58.5mm\" hole=\"20mm\"><Layout nx=\"1\" ny=\"2\" x0=\"0\" y0=\"0\" "
            "dx=\"0\" dy=\"130mm\"/></Label-cd>\n"
            "  </Template>\n"
            "</Glabels-templates>\n");
  const std::vector<std::pair<std::string, std::string>> catalogue = {
      {"KESTRAN_LABEL_TEMPLATES", (dir.path() / "templates").string()}};
  const testing::MeasuredRun listed =
      testing::runFilesMeasured({"labels", "--sheet", "list", "kestrel"}, dir.path(), catalogue, 60);
  if (testing::fileBytes(dir.path() / "stdout").empty()) GTEST_SKIP() << "this kestran-files reads no catalogue";
  EXPECT_EQ(testing::fileBytes(dir.path() / "stdout"),
            "Kestrel         K-1    2 across x 3  down, 70 x 38.1 mm, on a4; also K-2, K-3\n"
            "Kestrel         R-1    1 across x 2  down, 25.4 x 25.4 mm round, on 71 x 106 mm\n");
  if (!testing::canReadPdf() || !testing::hasPdfFont()) GTEST_SKIP() << "needs poppler-utils and fonts-dejavu-core";
  TempDir labels;
  labels.write("LIST.TXT", list(6, 3));
  const testing::MeasuredRun made = testing::runFilesMeasured({"labels", "--sheet", "KESTREL k-3", "-o", "out.pdf",
                                                               "LIST.TXT"},
                                                              labels.path(), catalogue, 60);
  ASSERT_EQ(made.status, 0) << testing::fileBytes(labels.path() / "stderr");
  const PdfRead pdf = readPdf(labels.path() / "out.pdf");
  int found = 0;
  for (const PdfWord& word : pdf.words) {
    if (word.text.size() < 2 || word.text[0] != 'M') continue;
    const int k = std::stoi(word.text.substr(1)) - 1;
    ++found;
    // The maker's 5 mm margin, larger than 3 mm, inside label k of 7 cm by 1.5 in, 80 mm and 9 pc apart.
    const double x = (k % 2) * 80 * kMillimetre, y = 10 * kMillimetre + (k / 2) * 108;
    EXPECT_GE(word.xMin, x + 5 * kMillimetre - 0.01) << word.text;
    EXPECT_LE(word.xMax, x + 70 * kMillimetre - 5 * kMillimetre + 0.01) << word.text;
    EXPECT_GE(word.yMin, y + 5 * kMillimetre - 0.01) << word.text;
    EXPECT_LE(word.yMax, y + 1.5 * kInch - 5 * kMillimetre + 0.01) << word.text;
  }
  EXPECT_EQ(found, 6);
}

// The calibration sheet of a label sheet: the rulers' numbers from the sheet's edges, moved whole
// by a shift.
TEST(LabelSheets, CalibrationSheetMovesByTheShift) {
  if (!testing::canReadPdf() || !testing::hasPdfFont())
    GTEST_SKIP() << "needs poppler-utils and fonts-dejavu-core";
  TempDir dir;
  const auto fiftyAt = [&](const char* shift) {
    EXPECT_EQ(runFiles({"labels", "--calibration", "--sheet", "L7160", "--shift", shift, "-o", "cal.pdf"},
                       dir.path())
                  .status,
              0);
    const PdfRead pdf = readPdf(dir.path() / "cal.pdf");
    for (const PdfWord& word : pdf.words) {
      if (word.text == "50" && word.yMin < 15 * kMillimetre) return std::pair{word.xMin, word.yMin};
    }
    ADD_FAILURE() << "no 50 mm mark along the top";
    return std::pair{0.0, 0.0};
  };
  const auto [x, y] = fiftyAt("0,0");
  EXPECT_NEAR(x, 50 * kMillimetre + 1, 0.05);
  const auto [movedX, movedY] = fiftyAt("-2,3.5");
  EXPECT_NEAR(movedX - x, -2 * kMillimetre, 0.01);
  EXPECT_NEAR(movedY - y, 3.5 * kMillimetre, 0.01);
}

}  // namespace
}  // namespace kestran
