/*
 * Reads vCard text into contacts in stages: the file becomes UTF-8, its physical lines are joined
 * into logical ones, each of these is parsed into a property, and the properties between a BEGIN
 * and its END become one contact. Values stay raw until the contact is built, because how to
 * decode them depends on their own parameters. Labels and group names are matched to addresses
 * only once the whole card is known. The first malformed line, value or unclosed card ends the
 * reading with a FilesError that names its place.
 */
#include "files/import/vcard_reader.h"

#include <algorithm>
#include <optional>

#include "console/message_text.h"
#include "files/import/text_forms.h"
#include "files/io/files_error.h"

namespace kestran::files {

namespace {

constexpr std::string_view kNoEnd = "{PLACE}: the card that starts here has no END:VCARD";
constexpr std::string_view kNoProperty =
    "{PLACE}: \"{TEXT}\" is no vCard property (a name, then \":\" and its value)";
constexpr std::string_view kBadQuotedPrintable =
    "{PLACE}, property {PROPERTY}: \"{TEXT}\" is no quoted-printable escape (\"=\" and two hex "
    "digits)";
constexpr std::string_view kPlace = "{PLACE}, property {PROPERTY}";
constexpr std::string_view kOutsideCard =
    "{PLACE}: the property {PROPERTY} stands outside a card (between BEGIN:VCARD and "
    "END:VCARD)";

struct Property {
  std::string group;                                            // "item1" of "item1.ADR", small
  std::string name;                                             // in capitals
  std::vector<std::pair<std::string, std::string>> parameters;  // name in capitals, value as written
  std::string value;  // as written, escapes and quoted-printable still in it
  std::uint64_t line = 0;
};

std::string upperAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

// Only the part before the first colon counts, so a value that mentions the word is not taken for
// an encoded one. A search within that part finds both "ENCODING=QUOTED-PRINTABLE" and the word
// alone.
bool isQuotedPrintableLine(std::string_view line) {
  // Before the value: its name and parameters, where 2.1 names the encoding.
  const std::size_t colon = line.find(':');
  return colon != std::string_view::npos &&
         upperAscii(line.substr(0, colon)).find("QUOTED-PRINTABLE") != std::string::npos;
}

// The logical lines: a line that starts with a blank goes on the one before it; a quoted-printable
// value that ends in "=" goes on in the next line.
std::vector<TextLine> unfolded(const std::vector<TextLine>& lines, std::vector<std::string>& store) {
  std::vector<TextLine> logical;
  // The logical lines are views into the strings of `store`, and a reallocation could move those
  // and leave the views dangling. Each physical line adds at most one string, so this reserve is
  // enough. The caller must keep `store` as long as the lines.
  store.reserve(lines.size());
  for (std::size_t i = 0; i < lines.size();) {
    std::string text(lines[i].text);
    const std::uint64_t number = lines[i].number;
    ++i;
    const bool quoted = isQuotedPrintableLine(text);
    for (;;) {
      // Tested before the fold, so that a next line is taken whole after a "=": a blank it starts
      // with is then part of the value. "Main=" and " Street" give "Main Street".
      if (quoted && text.ends_with('=') && i < lines.size()) {
        text.pop_back();
        text += lines[i++].text;
        continue;
      }
      if (i < lines.size() && !lines[i].text.empty() &&
          (lines[i].text[0] == ' ' || lines[i].text[0] == '\t')) {
        // The first blank only marks the fold and is dropped; further ones are text. "Main"
        // followed by a line of two blanks and "Street" gives "Main Street".
        text += lines[i++].text.substr(1);
        continue;
      }
      break;
    }
    // Blank lines are dropped here, since propertyOf finds no colon in them and the reader would
    // refuse the file.
    if (text.find_first_not_of(" \t") == std::string::npos) continue;
    store.push_back(std::move(text));
    logical.push_back({store.back(), number});
  }
  return logical;
}

// Gives none for a line without a colon that ends its name and parameters, and for a name that is
// empty or holds a space. The caller makes an error of it.
std::optional<Property> propertyOf(std::string_view text, std::uint64_t line) {
  Property property;
  property.line = line;
  std::size_t at = 0;
  const auto nameEnd = [&] {
    while (at < text.size() && text[at] != ';' && text[at] != ':') ++at;
  };
  nameEnd();
  if (at == text.size()) return std::nullopt;
  std::string_view name = text.substr(0, at);
  if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos) {
    property.group = asciiLowered(name.substr(0, dot));
    name.remove_prefix(dot + 1);
  }
  property.name = upperAscii(name);
  if (property.name.empty() || property.name.find(' ') != std::string::npos) return std::nullopt;
  // At the top of each round `at` stands on the ";" before a parameter or on the ":" before the
  // value. The inner loop stops at the next such sign outside quotes, so TYPE="a:b" does not end
  // at its colon. The quotes themselves are not kept.
  while (text[at] == ';') {
    ++at;
    std::string key, value;
    bool inValue = false, quoted = false;
    for (; at < text.size(); ++at) {
      const char c = text[at];
      if (quoted) {
        if (c == '"') {
          quoted = false;
        } else {
          value += c;
        }
      } else if (c == '"' && inValue) {
        quoted = true;
      } else if (c == ';' || c == ':') {
        break;
      } else if (c == '=' && !inValue) {
        inValue = true;
      } else {
        (inValue ? value : key) += c;
      }
    }
    if (at == text.size()) return std::nullopt;
    // 2.1 writes a type or an encoding alone: "ADR;WORK;PREF:" and "N;QUOTED-PRINTABLE:".
    if (!inValue) {
      value = key;
      const std::string upper = upperAscii(key);
      key = upper == "QUOTED-PRINTABLE" || upper == "BASE64" || upper == "8BIT" ? "ENCODING" : "TYPE";
    }
    property.parameters.emplace_back(upperAscii(key), value);
  }
  // The loop ended on the colon, so the value starts one past it and may be empty. Later colons
  // belong to it.
  property.value = text.substr(at + 1);
  return property;
}

// A parameter may be repeated or hold a list: "TYPE=work;TYPE=home,pref" gives work, home and
// pref, in that order. An empty result means that the parameter is absent, as a present one
// without a value gives one empty string.
std::vector<std::string> parameterValues(const Property& property, std::string_view name) {
  std::vector<std::string> values;
  for (const auto& [key, value] : property.parameters) {
    if (key != name) continue;
    std::size_t from = 0;
    for (std::size_t comma; (comma = value.find(',', from)) != std::string::npos; from = comma + 1)
      values.push_back(value.substr(from, comma - from));
    values.push_back(value.substr(from));
  }
  return values;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Keeps references to the file name and the encoding, so both must outlive the reader; readVcards
// uses it within one call.
class CardReader {
 public:
  CardReader(const std::string& file, const std::string& encoding) : file_(file), encoding_(encoding) {}

  std::vector<Contact> read(std::string_view text) {
    std::vector<std::string> store;
    const std::vector<TextLine> lines = unfolded(textLines(text), store);
    std::vector<Contact> contacts;
    std::vector<Property> card;
    std::optional<std::uint64_t> begun;
    // 0 outside a card, 1 in a contact's card, more in a card nested in it. With BEGIN, BEGIN,
    // END, END it goes 1, 2, 1, 0, and one contact is made, at the last END.
    int depth = 0;
    for (const TextLine& line : lines) {
      std::optional<Property> property = propertyOf(line.text, line.number);
      if (!property) {
        throw FilesError{filled(
            kNoProperty, {{"PLACE", where(line.number)}, {"TEXT", visibleText(line.text.substr(0, 60))}})};
      }
      const std::string value = upperAscii(property->value);
      if (property->name == "BEGIN" && value.starts_with("VCARD")) {
        // A card inside a card (2.1's AGENT) is part of it, not a contact of its own.
        if (depth++ == 0) begun = line.number;
        continue;
      }
      // An END with no card open is not taken here and falls to the error for a property outside a
      // card.
      if (property->name == "END" && value.starts_with("VCARD") && depth > 0) {
        if (--depth == 0) {
          contacts.push_back(contactOf(card, *begun));
          card.clear();
        }
        continue;
      }
      if (depth == 0) {
        throw FilesError{
            filled(kOutsideCard, {{"PLACE", where(line.number)}, {"PROPERTY", visibleText(property->name)}})};
      }
      // The properties of a nested card are dropped; otherwise its name and addresses would mix
      // with those of the contact around it.
      if (depth == 1) card.push_back(std::move(*property));
    }
    if (depth > 0) throw FilesError{filled(kNoEnd, {{"PLACE", where(*begun)}})};
    return contacts;
  }

 private:
  std::string where(std::uint64_t line) const { return linePlace(file_, line); }

  std::string place(const Property& property) const {
    return filled(kPlace, {{"PLACE", where(property.line)}, {"PROPERTY", property.name}});
  }

  // The value's bytes: quoted-printable decoded, then converted from its character set.
  std::string decoded(const Property& property) const {
    bool quotedPrintable = false;
    for (const std::string& encoding : parameterValues(property, "ENCODING"))
      quotedPrintable = quotedPrintable || upperAscii(encoding) == "QUOTED-PRINTABLE";
    std::string bytes;
    if (quotedPrintable) {
      const std::string& value = property.value;
      for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '=') {
          bytes += value[i];
          continue;
        }
        // A digit past the end of the value counts as -1, so a cut-off escape such as "=4" is
        // refused like a wrong one. "=41" gives 4 * 16 + 1 = 65, the byte "A".
        const int high = i + 1 < value.size() ? hexDigit(value[i + 1]) : -1;
        const int low = i + 2 < value.size() ? hexDigit(value[i + 2]) : -1;
        if (high < 0 || low < 0) {
          throw FilesError{filled(kBadQuotedPrintable, {{"PLACE", where(property.line)},
                                                        {"PROPERTY", property.name},
                                                        {"TEXT", visibleText(value.substr(i, 3))}})};
        }
        bytes += static_cast<char>(high * 16 + low);
        i += 2;
      }
    } else {
      bytes = property.value;
    }
    const std::vector<std::string> charsets = parameterValues(property, "CHARSET");
    // The property's own CHARSET goes before the encoding given for the file. UTF-8 is cleared to
    // empty, with which toUtf8 checks the bytes instead of converting them. The escapes are
    // decoded first because they stand for bytes of that character set, and one character may take
    // several.
    std::string encoding = charsets.empty() ? encoding_ : charsets.front();
    if (upperAscii(encoding) == "UTF-8") encoding.clear();
    return toUtf8(bytes, encoding, place(property));
  }

  // The components of a structured value (N, ADR, ORG), split at the semicolons no backslash
  // escapes, each with its escapes undone.
  static std::vector<std::string> components(std::string_view value) {
    // Starts with one part, so even an empty value has a parts[0], which the ORG branch reads
    // unchecked. "a\;b;c" gives "a;b" and "c"; a backslash at the very end is kept as it is.
    std::vector<std::string> parts(1);
    for (std::size_t i = 0; i < value.size(); ++i) {
      const char c = value[i];
      if (c == '\\' && i + 1 < value.size()) {
        const char next = value[++i];
        parts.back() += next == 'n' || next == 'N' ? '\n' : next;
      } else if (c == ';') {
        parts.emplace_back();
      } else {
        parts.back() += c;
      }
    }
    return parts;
  }

  // For values that are plain text: a semicolon without a backslash becomes a blank instead of
  // cutting the value short, so "a;b" reads "a b". Empty parts at the start add no blank.
  static std::string text(std::string_view value) {
    std::string joined;
    for (const std::string& part : components(value)) {
      if (!joined.empty()) joined += ' ';
      joined += part;
    }
    return std::string(trimmed(joined));
  }

  static std::string trimmed(std::string_view text) {
    const std::size_t from = text.find_first_not_of(" \t");
    if (from == std::string_view::npos) return {};
    return std::string(text.substr(from, text.find_last_not_of(" \t") - from + 1));
  }

  // When both work and home are named, the later one decides. `preferred` is set but never
  // cleared, so the caller's starting value stands when no "pref" is found.
  static ContactAddressType typeOf(const std::vector<std::string>& types, bool& preferred) {
    ContactAddressType type = ContactAddressType::Other;
    for (const std::string& t : types) {
      const std::string word = asciiLowered(trimmed(t));
      if (word == "work") type = ContactAddressType::Work;
      if (word == "home") type = ContactAddressType::Home;
      if (word == "pref") preferred = true;
    }
    return type;
  }

  // An address book's own name for an address: "_$!<Work>!$_" or a name the user gave.
  static void applyLabel(ContactAddress& address, const std::string& label) {
    std::string name = label;
    // Takes off four characters at each end: "_$!<Work>!$_" has 12, so 4 are kept from the fifth
    // on, "Work".
    if (name.starts_with("_$!<") && name.ends_with(">!$_")) name = name.substr(4, name.size() - 8);
    const std::string word = asciiLowered(name);
    if (word == "work") {
      address.type = ContactAddressType::Work;
    } else if (word == "home") {
      address.type = ContactAddressType::Home;
    } else {
      address.name = name;
    }
  }

  // Works in two passes, since a LABEL or X-ABLABEL may stand before or after the ADR it belongs
  // to: the first collects addresses, labels and group names, the second brings them together.
  Contact contactOf(const std::vector<Property>& card, std::uint64_t line) const {
    Contact contact;
    contact.line = line;
    std::vector<std::pair<std::string, ContactAddress>> addresses;  // group, address
    struct Label {
      std::string group;
      ContactAddressType type;
      bool preferred;
      std::string text;
    };
    std::vector<Label> labels;
    std::vector<std::pair<std::string, std::string>> groupNames;
    for (const Property& property : card) {
      const std::string& name = property.name;
      if (name == "N") {
        std::vector<std::string> parts = components(decoded(property));
        // Missing components become empty and surplus ones are dropped, so the fixed indexes below
        // are valid for a short value such as "Able;Ann". ADR does the same with seven.
        parts.resize(5);
        contact.family = trimmed(parts[0]);
        contact.given = trimmed(parts[1]);
        contact.middle = trimmed(parts[2]);
        contact.prefix = trimmed(parts[3]);
        contact.suffix = trimmed(parts[4]);
      } else if (name == "FN") {
        contact.fullName = text(decoded(property));
      } else if (name == "ORG") {
        std::vector<std::string> parts = components(decoded(property));
        contact.company = trimmed(parts[0]);
        if (parts.size() > 1) contact.department = trimmed(parts[1]);
      } else if (name == "TITLE") {
        contact.jobTitle = text(decoded(property));
      } else if (name == "ADR") {
        std::vector<std::string> parts = components(decoded(property));
        parts.resize(7);
        ContactAddress address;
        address.type = typeOf(parameterValues(property, "TYPE"), address.preferred);
        // A PREF parameter marks the address as preferred whatever its number; the numbers are not
        // compared.
        if (!parameterValues(property, "PREF").empty()) address.preferred = true;
        address.poBox = trimmed(parts[0]);
        address.extended = trimmed(parts[1]);
        address.street = trimmed(parts[2]);
        address.locality = trimmed(parts[3]);
        address.region = trimmed(parts[4]);
        address.postcode = trimmed(parts[5]);
        address.country = trimmed(parts[6]);
        // 4.0 writes the address as written in a parameter of its own.
        for (const std::string& label : parameterValues(property, "LABEL")) {
          // parameterValues split the label at its commas, so they are put back here: "1 Main St,
          // Springfield" comes as two values and is whole again after the second.
          if (!address.label.empty()) address.label += ',';
          address.label += label;
        }
        addresses.emplace_back(property.group, std::move(address));
      } else if (name == "LABEL") {
        Label label;
        bool preferred = false;
        label.type = typeOf(parameterValues(property, "TYPE"), preferred);
        label.preferred = preferred;
        label.group = property.group;
        std::string value = decoded(property);
        std::string unescaped;
        // Undoes the escapes without components or text, which would take the semicolons out of
        // the label. Its line breaks and outer blanks stay too.
        for (std::size_t i = 0; i < value.size(); ++i) {
          if (value[i] == '\\' && i + 1 < value.size()) {
            const char next = value[++i];
            unescaped += next == 'n' || next == 'N' ? '\n' : next;
          } else {
            unescaped += value[i];
          }
        }
        label.text = unescaped;
        labels.push_back(std::move(label));
      } else if (name == "X-ABLABEL" && !property.group.empty()) {
        groupNames.emplace_back(property.group, text(decoded(property)));
      }
    }
    // Must come before the labels are matched: a group name can turn an address into Work or Home,
    // and a LABEL without a group is matched by that type.
    for (auto& [group, address] : addresses) {
      for (const auto& [named, label] : groupNames) {
        if (named == group) applyLabel(address, label);
      }
    }
    // A LABEL goes with the address of its group or its type; alone, it is an address of its own.
    for (Label& label : labels) {
      // An address that already has a label is passed over, so two work labels go to two work
      // addresses in the order of the card, and a label from the ADR itself is not overwritten.
      const auto same = std::find_if(addresses.begin(), addresses.end(), [&](const auto& a) {
        return a.second.label.empty() &&
               (label.group.empty() ? a.second.type == label.type : a.first == label.group);
      });
      if (same != addresses.end()) {
        same->second.label = label.text;
        continue;
      }
      ContactAddress address;
      address.type = label.type;
      address.preferred = label.preferred;
      address.label = label.text;
      addresses.emplace_back(label.group, std::move(address));
    }
    for (auto& [group, address] : addresses) contact.addresses.push_back(std::move(address));
    preferredFirst(contact);
    return contact;
  }

  const std::string& file_;
  const std::string& encoding_;
};

}  // namespace

void preferredFirst(Contact& contact) {
  // Stable, so the card's order holds within both halves: of A, B preferred, C and D preferred,
  // the order becomes B, D, A, C.
  std::stable_partition(contact.addresses.begin(), contact.addresses.end(),
                        [](const ContactAddress& a) { return a.preferred; });
}

bool looksLikeVcard(std::string_view start) {
  std::string text;
  try {
    // The start is converted first, so that a UTF-16 card is recognized too. Bytes that look like
    // UTF-16 but do not convert mean "no vCard" here, not an error.
    text = utf8Text(start.substr(0, 256), "");
  } catch (const FilesError&) {
    return false;
  }
  const std::size_t from = text.find_first_not_of(" \t\r\n");
  // 11 is the length of "BEGIN:VCARD". Small letters match as well, and so does a start after
  // blank lines.
  return from != std::string::npos && upperAscii(std::string_view(text).substr(from, 11)) == "BEGIN:VCARD";
}

std::vector<Contact> readVcards(std::string_view bytes, const std::string& file,
                                const std::string& encoding) {
  // This local text must last until read returns, since the lines it is first split into are views
  // of it.
  const std::string text = utf8Text(bytes, file);
  return CardReader(file, encoding).read(text);
}

}  // namespace kestran::files
