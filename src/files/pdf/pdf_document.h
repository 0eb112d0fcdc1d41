#pragma once
// A PDF made page by page with cairo, its text set in a monospaced font found through fontconfig
// that has every character of code page 437, embedded as a subset, with a text layer that gives the
// characters back as Unicode.
#include <cairo.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/io/output.h"
#include "files/paper/paper.h"

namespace kestran::files {

class PdfDocument {
 public:
  // The PDF's bytes go to `out` as its pages are made, and the rest at finish(). A font or a
  // surface that cannot be had is a FilesError.
  PdfDocument(BytesSink out, std::string_view title);
  ~PdfDocument();
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;

  // The width of a character, as a part of the font's size.
  double advance() const { return advance_; }
  // How far the font's characters reach above and below their baseline, as parts of its size.
  double ascent() const { return ascent_; }
  double descent() const { return descent_; }

  // Starts a page of this size, in points; the page before it ends.
  void startPage(double width, double height);
  // Code page 437 text, each character at its own place: the first with its left edge at `x`, each
  // next one `pitch` further, all on the baseline `y`. `size` is the font's size.
  void showColumns(std::string_view text, double x, double y, double size, double pitch);
  // A straight line and a rectangle's outline, `width` points wide, in black.
  void rule(double x1, double y1, double x2, double y2, double width);
  void outline(const Rectangle& box, double width);
  // Ends the last page and writes the rest; a fault cairo met on the way is a FilesError. The
  // document must have a page.
  void finish();
  int pages() const { return pages_; }

 private:
  void check() const;
  // Draws the characters shown since the last time, all in one call: a page of printed output is
  // drawn far faster that way than line by line.
  void flush();

  BytesSink out_;
  cairo_font_face_t* font_ = nullptr;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cairo_ = nullptr;
  std::array<std::uint32_t, 256> glyphOf_{};
  std::array<std::string, 256> utf8Of_{};
  double advance_ = 0.6;
  double ascent_ = 0.8;
  double descent_ = 0.2;
  int pages_ = 0;
  bool pageOpen_ = false;
  // Reused from line to line.
  double pendingSize_ = 0;
  std::vector<cairo_glyph_t> glyphs_;
  std::vector<cairo_text_cluster_t> clusters_;
  std::string text_;
};

}  // namespace kestran::files
