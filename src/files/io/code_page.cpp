#include "files/io/code_page.h"

#include <locale.h>

#include <algorithm>
#include <optional>

#include "console/message_text.h"
#include "files/io/files_error.h"
#include "files/io/iconv_conversion.h"
#include "platform/cp437.h"
#include "platform/utf8.h"

namespace kestran::files {

namespace {

constexpr const char* kCodePage = "CP437";
constexpr const char* kCodePageTransliterated = "CP437//TRANSLIT";
constexpr const char* kUtf8 = "UTF-8";
// Byte 0x7F is a character in a list, the house "⌂" that the program shows for it; iconv knows it as
// DEL, a control that every reader of today's text leaves out, so it goes to UTF-8 and back as the
// house.
constexpr char kHouseByte = '\x7F';
const char32_t kHouse = cp437Glyph(0x7F);
constexpr std::string_view kNotUtf8 = "{WHERE}: not UTF-8 text";
constexpr std::string_view kCannotConvert = "iconv cannot convert from {FROM} to {TO}";
constexpr std::string_view kTransliterated =
    "{PLACE}: \"{CHARACTER}\" has no code page 437 form: written as \"{WRITTEN}\"";
constexpr std::string_view kTransliteratedOne = "transliterated {} character that code page 437 lacks";
constexpr std::string_view kTransliteratedMany = "transliterated {} characters that code page 437 lacks";

std::string cannotConvert(const char* from, const char* to) {
  return filled(kCannotConvert, {{"FROM", from}, {"TO", to}});
}

// glibc transliterates by the tables of the character type locale, and the "C" locale a program starts
// in has almost none ("ł" would become "?"). The conversions run in the C.UTF-8 locale, for this
// thread only and only while they run, whatever locale the user has.
class TransliterationLocale {
 public:
  TransliterationLocale() : locale_(::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0))) {}
  TransliterationLocale(const TransliterationLocale&) = delete;
  TransliterationLocale& operator=(const TransliterationLocale&) = delete;
  ~TransliterationLocale() {
    if (locale_ != static_cast<locale_t>(0)) ::freelocale(locale_);
  }

  // The locale in use for as long as the object lives.
  class InUse {
   public:
    explicit InUse(const TransliterationLocale& locale)
        : previous_(locale.locale_ != static_cast<locale_t>(0) ? ::uselocale(locale.locale_)
                                                               : static_cast<locale_t>(0)) {}
    InUse(const InUse&) = delete;
    InUse& operator=(const InUse&) = delete;
    ~InUse() {
      if (previous_ != static_cast<locale_t>(0)) ::uselocale(previous_);
    }

   private:
    locale_t previous_;
  };

 private:
  locale_t locale_;
};

}  // namespace

struct Cp437Encoder::Conversions {
  TransliterationLocale locale;
  IconvConversion strict{kCodePage, kUtf8, cannotConvert(kUtf8, kCodePage)};
  IconvConversion transliterating{kCodePageTransliterated, kUtf8,
                                  cannotConvert(kUtf8, kCodePageTransliterated)};
};

Cp437Encoder::Cp437Encoder() : conversions_(std::make_unique<Conversions>()) {}
Cp437Encoder::~Cp437Encoder() = default;

std::string Cp437Encoder::encode(std::string_view text, const TransliterationNote& note,
                                 std::string_view where) {
  const TransliterationLocale::InUse locale(conversions_->locale);
  std::string out;
  while (!conversions_->strict.convertWhole(text, out)) {
    // One character code page 437 lacks (or bytes that are no UTF-8 at all): transliterate it alone.
    const std::optional<Utf8Character> lacking = decodeUtf8(text);
    if (!lacking) throw FilesError{filled(kNotUtf8, {{"WHERE", std::string(where)}})};
    const std::size_t length = lacking->length;
    if (lacking->codePoint == kHouse) {
      out += kHouseByte;
      text.remove_prefix(length);
      continue;
    }
    std::string_view character = text.substr(0, length);
    std::string written;
    std::string_view rest = character;
    if (!conversions_->transliterating.convertWhole(rest, written)) {
      throw FilesError{filled(kNotUtf8, {{"WHERE", std::string(where)}})};
    }
    note({std::string(character), written});
    out += written;
    text.remove_prefix(length);
  }
  return out;
}

void TransliterationNotes::startPlace(std::string place) {
  place_ = std::move(place);
  notedHere_.clear();
}

void TransliterationNotes::operator()(const Transliteration& transliteration) {
  ++characters_;
  if (std::find(notedHere_.begin(), notedHere_.end(), transliteration.character) != notedHere_.end()) return;
  notedHere_.push_back(transliteration.character);
  ++notes_;
  note_(filled(kTransliterated, {{"PLACE", place_},
                                 {"CHARACTER", visibleText(transliteration.character)},
                                 {"WRITTEN", visibleText(transliteration.written)}}));
}

void TransliterationNotes::sayCount() const {
  if (notes_ <= 1) return;
  note_(filledInOrder(characters_ == 1 ? kTransliteratedOne : kTransliteratedMany,
                      {std::to_string(characters_)}));
}

struct Cp437Decoder::Conversion {
  IconvConversion toUtf8{kUtf8, kCodePage, cannotConvert(kCodePage, kUtf8)};
};

Cp437Decoder::Cp437Decoder() : conversion_(std::make_unique<Conversion>()) {}
Cp437Decoder::~Cp437Decoder() = default;

std::string Cp437Decoder::decode(std::string_view bytes) {
  std::string out;
  // Every other byte has a character in code page 437, so the conversion cannot stop early.
  for (std::size_t house = bytes.find(kHouseByte); house != std::string_view::npos;
       house = bytes.find(kHouseByte)) {
    std::string_view before = bytes.substr(0, house);
    conversion_->toUtf8.convertWhole(before, out);
    out += utf8Of(kHouse);
    bytes.remove_prefix(house + 1);
  }
  conversion_->toUtf8.convertWhole(bytes, out);
  return out;
}

}  // namespace kestran::files
