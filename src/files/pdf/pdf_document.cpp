#include "console/message_text.h"
#include "files/pdf/pdf_document.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <fontconfig/fontconfig.h>

#include "files/io/files_error.h"
#include "platform/cp437.h"

namespace kestran::files {

namespace {

constexpr const char* kFontWanted = "DejaVu Sans Mono";
constexpr std::string_view kNoFont =
    "no monospaced font with every character of code page 437 is installed (on Debian: sudo apt-get "
    "install fonts-dejavu-core)";
constexpr std::string_view kCairoFault = "the PDF could not be made: {}";
constexpr const char* kCreator = "kestran-files";

// Every printable character of code page 437 in UTF-8, by its byte, as the program shows it on its
// screens; the control bytes below a blank are never drawn.
std::array<std::string, 256> codePageCharacters() {
  std::array<std::string, 256> characters;
  for (int byte = 0x20; byte < 256; ++byte) {
    characters[static_cast<std::size_t>(byte)] = cp437Utf8(static_cast<unsigned char>(byte));
  }
  return characters;
}

// The monospaced font fontconfig matches to DejaVu Sans Mono and to every character wanted: another
// font stands in for it only when it too is monospaced and has them all.
cairo_font_face_t* findFont(const std::array<std::string, 256>& characters) {
  if (FcInit() == FcFalse) throw FilesError{std::string(kNoFont)};
  FcCharSet* wanted = FcCharSetCreate();
  for (std::size_t byte = 0; byte < characters.size(); ++byte) {
    if (!characters[byte].empty()) FcCharSetAddChar(wanted, cp437Glyph(static_cast<unsigned char>(byte)));
  }
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(kFontWanted));
  FcPatternAddInteger(pattern, FC_SPACING, FC_MONO);
  FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  FcCharSet* has = nullptr;
  int spacing = 0;
  const bool fits = match != nullptr && FcPatternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch &&
                    FcCharSetIsSubset(wanted, has) == FcTrue &&
                    FcPatternGetInteger(match, FC_SPACING, 0, &spacing) == FcResultMatch &&
                    spacing == FC_MONO;
  FcCharSetDestroy(wanted);
  if (!fits) {
    if (match != nullptr) FcPatternDestroy(match);
    throw FilesError{std::string(kNoFont)};
  }
  cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(match);
  FcPatternDestroy(match);  // the face holds a reference of its own
  return face;
}

cairo_status_t writeTo(void* closure, const unsigned char* data, unsigned int length) {
  try {
    (*static_cast<BytesSink*>(closure))(std::string_view(reinterpret_cast<const char*>(data), length));
  } catch (...) {
    return CAIRO_STATUS_WRITE_ERROR;
  }
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

PdfDocument::PdfDocument(BytesSink out, std::string_view title) : out_(std::move(out)) {
  utf8Of_ = codePageCharacters();
  font_ = findFont(utf8Of_);
  // The size of the first page is set again by startPage.
  surface_ = cairo_pdf_surface_create_for_stream(writeTo, &out_, 612, 792);
  cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, kCreator);
  if (!title.empty()) {
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE, std::string(title).c_str());
  }
  cairo_ = cairo_create(surface_);
  cairo_set_font_face(cairo_, font_);
  cairo_font_options_t* options = cairo_font_options_create();
  // Hinted metrics would round each advance to a whole unit of the page.
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_set_font_options(cairo_, options);
  cairo_font_options_destroy(options);
  cairo_set_font_size(cairo_, 1);
  check();

  cairo_scaled_font_t* scaled = cairo_get_scaled_font(cairo_);
  cairo_font_extents_t extents;
  cairo_scaled_font_extents(scaled, &extents);
  ascent_ = extents.ascent;
  descent_ = extents.descent;
  for (std::size_t byte = 0; byte < utf8Of_.size(); ++byte) {
    if (utf8Of_[byte].empty()) continue;
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    if (cairo_scaled_font_text_to_glyphs(scaled, 0, 0, utf8Of_[byte].data(),
                                         static_cast<int>(utf8Of_[byte].size()), &glyphs, &count, nullptr,
                                         nullptr, nullptr) == CAIRO_STATUS_SUCCESS &&
        count == 1) {
      glyphOf_[byte] = static_cast<std::uint32_t>(glyphs[0].index);
    }
    cairo_glyph_free(glyphs);
  }
  cairo_glyph_t zero{glyphOf_['0'], 0, 0};
  cairo_text_extents_t width;
  cairo_scaled_font_glyph_extents(scaled, &zero, 1, &width);
  advance_ = width.x_advance;
  check();
}

PdfDocument::~PdfDocument() {
  if (cairo_ != nullptr) cairo_destroy(cairo_);
  if (surface_ != nullptr) cairo_surface_destroy(surface_);
  if (font_ != nullptr) cairo_font_face_destroy(font_);
  // cairo and fontconfig keep the fonts they opened for the life of the process; a command makes one
  // document, and hands them back when it is done.
  cairo_debug_reset_static_data();
  FcFini();
}

void PdfDocument::startPage(double width, double height) {
  flush();
  if (pageOpen_) cairo_show_page(cairo_);
  cairo_pdf_surface_set_size(surface_, width, height);
  pageOpen_ = true;
  ++pages_;
}

void PdfDocument::showColumns(std::string_view text, double x, double y, double size, double pitch) {
  if (size != pendingSize_) flush();
  pendingSize_ = size;
  // Blanks are drawn too, up to the last character: a reader of the text layer then finds every
  // character at its column, the first of the line included.
  text = text.substr(0, text.find_last_not_of(' ') + 1);
  for (std::size_t column = 0; column < text.size(); ++column) {
    const auto byte = static_cast<unsigned char>(text[column]);
    const std::string& utf8 = utf8Of_[byte];
    if (utf8.empty()) continue;  // a control byte, which the callers refuse before
    glyphs_.push_back({glyphOf_[byte], x + static_cast<double>(column) * pitch, y});
    clusters_.push_back({static_cast<int>(utf8.size()), 1});
    text_ += utf8;
  }
}

void PdfDocument::flush() {
  if (glyphs_.empty()) return;
  cairo_set_font_size(cairo_, pendingSize_);
  // The clusters tie each glyph to its character, for the text layer.
  cairo_show_text_glyphs(cairo_, text_.data(), static_cast<int>(text_.size()), glyphs_.data(),
                         static_cast<int>(glyphs_.size()), clusters_.data(),
                         static_cast<int>(clusters_.size()), cairo_text_cluster_flags_t{});
  glyphs_.clear();
  clusters_.clear();
  text_.clear();
}

void PdfDocument::rule(double x1, double y1, double x2, double y2, double width) {
  cairo_set_line_width(cairo_, width);
  cairo_move_to(cairo_, x1, y1);
  cairo_line_to(cairo_, x2, y2);
  cairo_stroke(cairo_);
}

void PdfDocument::outline(const Rectangle& box, double width) {
  cairo_set_line_width(cairo_, width);
  cairo_rectangle(cairo_, box.x, box.y, box.width, box.height);
  cairo_stroke(cairo_);
}

void PdfDocument::finish() {
  flush();
  cairo_show_page(cairo_);
  pageOpen_ = false;
  check();
  cairo_surface_finish(surface_);
  check();
}

void PdfDocument::check() const {
  cairo_status_t status = cairo_surface_status(surface_);
  if (status == CAIRO_STATUS_SUCCESS && cairo_ != nullptr) status = cairo_status(cairo_);
  if (status != CAIRO_STATUS_SUCCESS)
    throw FilesError{filledInOrder(kCairoFault, {cairo_status_to_string(status)})};
}

}  // namespace kestran::files
