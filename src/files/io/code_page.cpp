#include "files/io/code_page.h"

#include <iconv.h>
#include <locale.h>

#include <algorithm>
#include <cerrno>

#include "files/io/files_error.h"

namespace kestran::files {

namespace {

constexpr const char* kCodePage = "CP437";
constexpr const char* kCodePageTransliterated = "CP437//TRANSLIT";
constexpr const char* kUtf8 = "UTF-8";
constexpr std::string_view kNotUtf8 = ": not UTF-8 text";

class Converter {
 public:
  Converter(const char* to, const char* from) : handle_(::iconv_open(to, from)) {
    if (handle_ == reinterpret_cast<iconv_t>(-1)) {
      throw FilesError{std::string("iconv cannot convert from ") + from + " to " + to};
    }
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  ~Converter() { ::iconv_close(handle_); }

  // Converts as much of `in` as it can, appending to `out`; returns false at the first character it
  // cannot convert, with `in` starting there.
  bool convert(std::string_view& in, std::string& out) {
    ::iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    char* from = const_cast<char*>(in.data());
    std::size_t fromLeft = in.size();
    char block[256];
    for (;;) {
      char* to = block;
      std::size_t toLeft = sizeof block;
      const std::size_t result = ::iconv(handle_, &from, &fromLeft, &to, &toLeft);
      out.append(block, static_cast<std::size_t>(to - block));
      in = std::string_view(from, fromLeft);
      if (result != static_cast<std::size_t>(-1)) {
        if (fromLeft != 0) continue;
        // The end of the text: the conversion writes what it still holds.
        to = block;
        toLeft = sizeof block;
        ::iconv(handle_, nullptr, nullptr, &to, &toLeft);
        out.append(block, static_cast<std::size_t>(to - block));
        return true;
      }
      if (errno == E2BIG) continue;
      return false;
    }
  }

 private:
  iconv_t handle_;
};

// The length of the UTF-8 sequence that starts with `lead`, 0 when it cannot start one.
std::size_t sequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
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
  Converter strict{kCodePage, kUtf8};
  Converter transliterating{kCodePageTransliterated, kUtf8};
};

Cp437Encoder::Cp437Encoder() : conversions_(std::make_unique<Conversions>()) {}
Cp437Encoder::~Cp437Encoder() = default;

std::string Cp437Encoder::encode(std::string_view text, const TransliterationNote& note,
                                 std::string_view where) {
  const TransliterationLocale::InUse locale(conversions_->locale);
  std::string out;
  while (!conversions_->strict.convert(text, out)) {
    // One character code page 437 lacks (or bytes that are no UTF-8 at all): transliterate it alone.
    const std::size_t length = sequenceLength(static_cast<unsigned char>(text.front()));
    if (length == 0 || length > text.size()) throw FilesError{std::string(where) + std::string(kNotUtf8)};
    std::string_view character = text.substr(0, length);
    std::string written;
    std::string_view rest = character;
    if (!conversions_->transliterating.convert(rest, written)) {
      throw FilesError{std::string(where) + std::string(kNotUtf8)};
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
  note_(place_ + ": \"" + transliteration.character + "\" has no code page 437 form: written as \"" +
        transliteration.written + "\"");
}

void TransliterationNotes::sayCount() const {
  if (notes_ <= 1) return;
  note_("transliterated " + std::to_string(characters_) + (characters_ == 1 ? " character" : " characters") +
        " that code page 437 lacks");
}

struct Cp437Decoder::Conversion {
  Converter toUtf8{kUtf8, kCodePage};
};

Cp437Decoder::Cp437Decoder() : conversion_(std::make_unique<Conversion>()) {}
Cp437Decoder::~Cp437Decoder() = default;

std::string Cp437Decoder::decode(std::string_view bytes) {
  std::string out;
  // Every byte has a character in code page 437, so the conversion cannot stop early.
  conversion_->toUtf8.convert(bytes, out);
  return out;
}

}  // namespace kestran::files
