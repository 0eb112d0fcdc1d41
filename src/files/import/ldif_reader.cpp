/*
 * Turns the text of an LDIF address book into contacts, and tells from a file's first bytes
 * whether it is one. readLdif hands the text to an EntryReader, whose read joins folded lines,
 * splits each into name and value, converts the value and passes it to take. There the table of
 * attributes decides which field of the contact, or of its work or home address, receives it. The
 * open entry and its two addresses carry over from line to line until a blank line, a "dn" or the
 * end of the text closes them.
 */
#include "files/import/ldif_reader.h"

#include <array>
#include <optional>

#include "console/message_text.h"
#include "files/import/text_forms.h"
#include "files/io/files_error.h"

namespace kestran::files {

namespace {

constexpr std::string_view kNoAttribute =
    "{PLACE}: \"{TEXT}\" is no LDIF attribute (a name, then \":\" and its value)";
constexpr std::string_view kBadBase64 =
    "{PLACE}, attribute {ATTRIBUTE}: the value after \"::\" is not base64";
constexpr std::string_view kPlace = "{PLACE}, attribute {ATTRIBUTE}";

// Given to JobTitle are fields of the contact itself, where an attribute's type plays no part;
// PoBox to Country belong to the address that the type picks.
enum class Field {
  Given,
  Family,
  Full,
  Company,
  Department,
  JobTitle,
  PoBox,
  Street,
  Street2,
  Locality,
  Region,
  Postcode,
  Country,
};

// Names are compared exactly with a name already in small letters, so one entered with a capital
// would not be found.
struct Attribute {
  std::string_view name;  // small
  ContactAddressType type;
  Field field;
};

using enum Field;
constexpr ContactAddressType kWork = ContactAddressType::Work;
constexpr ContactAddressType kHome = ContactAddressType::Home;

// Today's mail clients' names first, then the older schema's and the directory standard's for the
// same; the first of a contact's attributes for a field is taken.
constexpr std::array kAttributes{
    Attribute{"givenname", kWork, Given},
    Attribute{"sn", kWork, Family},
    Attribute{"surname", kWork, Family},
    Attribute{"cn", kWork, Full},
    Attribute{"commonname", kWork, Full},
    Attribute{"displayname", kWork, Full},
    Attribute{"o", kWork, Company},
    Attribute{"organizationname", kWork, Company},
    Attribute{"ou", kWork, Department},
    Attribute{"title", kWork, JobTitle},
    Attribute{"postofficebox", kWork, PoBox},
    Attribute{"street", kWork, Street},
    Attribute{"streetaddress", kWork, Street},
    Attribute{"postaladdress", kWork, Street},
    Attribute{"mozillaworkstreet2", kWork, Street2},
    Attribute{"mozillapostaladdress2", kWork, Street2},
    Attribute{"l", kWork, Locality},
    Attribute{"locality", kWork, Locality},
    Attribute{"localityname", kWork, Locality},
    Attribute{"st", kWork, Region},
    Attribute{"stateorprovincename", kWork, Region},
    Attribute{"postalcode", kWork, Postcode},
    Attribute{"zip", kWork, Postcode},
    Attribute{"c", kWork, Country},
    Attribute{"countryname", kWork, Country},
    Attribute{"co", kWork, Country},
    Attribute{"friendlycountryname", kWork, Country},
    Attribute{"mozillahomestreet", kHome, Street},
    Attribute{"homepostaladdress", kHome, Street},
    Attribute{"mozillahomestreet2", kHome, Street2},
    Attribute{"mozillahomepostaladdress2", kHome, Street2},
    Attribute{"mozillahomelocalityname", kHome, Locality},
    Attribute{"mozillahomestate", kHome, Region},
    Attribute{"mozillahomepostalcode", kHome, Postcode},
    Attribute{"mozillahomecountryname", kHome, Country},
};

int base64Digit(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Collects six bits a digit and gives out a byte whenever eight are held. "QQ==" brings 16 and 16,
// so bits is 1040 with 12 held; 1040 >> 4 is 65, an "A", and the four bits left over are dropped.
// Blanks are passed over, since the one after "::" is still in the text.
std::optional<std::string> base64Decoded(std::string_view text) {
  std::string bytes;
  unsigned bits = 0;
  int held = 0;
  std::size_t padding = 0;
  for (const char c : text) {
    if (c == ' ' || c == '\t') continue;
    if (c == '=') {
      ++padding;
      continue;
    }
    const int digit = base64Digit(c);
    // Padding may only end the value, so a digit after "=" is refused like a foreign character.
    if (digit < 0 || padding > 0) return std::nullopt;
    bits = (bits << 6) | static_cast<unsigned>(digit);
    held += 6;
    if (held >= 8) {
      held -= 8;
      bytes += static_cast<char>((bits >> held) & 0xFF);
    }
  }
  if (padding > 2) return std::nullopt;
  return bytes;
}

std::string trimmedText(std::string_view text) {
  const std::size_t from = text.find_first_not_of(" \t");
  if (from == std::string_view::npos) return {};
  return std::string(text.substr(from, text.find_last_not_of(" \t") - from + 1));
}

// Keeps a reference to the file's name, so that string must outlive the reader.
class EntryReader {
 public:
  explicit EntryReader(const std::string& file) : file_(file) {}

  std::vector<Contact> read(std::string_view text) {
    const std::vector<TextLine> lines = textLines(text);
    std::vector<Contact> contacts;
    std::optional<Contact> entry;
    std::array<ContactAddress, 2> addresses;  // work, home
    // Ends the open entry and readies the addresses for the next. With none open it does nothing,
    // so blank lines in a row add no contact.
    const auto close = [&] {
      if (!entry) return;
      for (ContactAddress& address : addresses) {
        if (address.hasParts() || !address.country.empty()) entry->addresses.push_back(std::move(address));
        address = {};
      }
      // Emptying the addresses wiped their types as well.
      addresses[0].type = kWork;
      addresses[1].type = kHome;
      contacts.push_back(std::move(*entry));
      entry.reset();
    };
    addresses[0].type = kWork;
    addresses[1].type = kHome;
    for (std::size_t i = 0; i < lines.size();) {
      const TextLine& first = lines[i];
      std::string logical(first.text);
      // A line starting with a blank continues the one before, less that blank: "street: 12 Ma"
      // and " in St" make "street: 12 Main St". The joining comes before the test for "#", so a
      // folded comment is skipped whole.
      ++i;
      while (i < lines.size() && lines[i].text.starts_with(' ')) logical += lines[i++].text.substr(1);
      if (logical.empty()) {
        close();
        continue;
      }
      if (logical.starts_with('#')) continue;
      const std::size_t colon = logical.find(':');
      if (colon == std::string::npos || colon == 0) {
        throw FilesError{filled(
            kNoAttribute, {{"PLACE", where(first.number)}, {"TEXT", visibleText(logical.substr(0, 60))}})};
      }
      // "givenName;lang-de:": the options after the name do not change what it holds.
      std::string name = asciiLowered(logical.substr(0, std::min(colon, logical.find(';'))));
      std::string_view rest = std::string_view(logical).substr(colon + 1);
      std::string value;
      const std::string place = filled(kPlace, {{"PLACE", where(first.number)}, {"ATTRIBUTE", name}});
      if (rest.starts_with(':')) {
        const std::optional<std::string> bytes = base64Decoded(rest.substr(1));
        if (!bytes) {
          throw FilesError{filled(kBadBase64, {{"PLACE", where(first.number)}, {"ATTRIBUTE", name}})};
        }
        value = toUtf8(*bytes, "", place);
      } else if (rest.starts_with('<')) {
        continue;  // a value kept at a URL: a photo, never a part of an address
      } else {
        value = toUtf8(rest, "", place);
      }
      value = trimmedText(value);
      // A "version" line ahead of an entry must not open one, or it would end up as a contact of
      // its own.
      if (name == "version" && !entry) continue;
      // Closes the entry before, in case no blank line stands between them. The value of "dn"
      // itself is not used.
      if (name == "dn") {
        close();
        entry.emplace();
        entry->line = first.number;
        continue;
      }
      // An entry without a "dn" starts at its first attribute.
      if (!entry) {
        entry.emplace();
        entry->line = first.number;
      }
      take(*entry, addresses, name, value);
    }
    close();
    return contacts;
  }

 private:
  std::string where(std::uint64_t line) const { return linePlace(file_, line); }

  // Puts the value where the table says; a name the table lacks is passed over without a message.
  static void take(Contact& contact, std::array<ContactAddress, 2>& addresses, const std::string& name,
                   const std::string& value) {
    for (const Attribute& attribute : kAttributes) {
      if (attribute.name != name) continue;
      // The index must agree with the order of the array in read.
      ContactAddress& address = addresses[attribute.type == kWork ? 0 : 1];
      const auto set = [&](std::string& slot) {
        // The order in the file decides, not the order in the table: with "displayName" above
        // "cn", the full name is the display name. An empty value does not count, so a later one
        // can still fill the slot.
        if (!slot.empty()) return;
        slot = value;
        // The older schema writes a whole address in one value, its lines joined by "$".
        for (char& c : slot) {
          // "12 Main St$Troy" becomes two lines within the street; a "$" in another attribute
          // stays.
          if (c == '$' && (name == "postaladdress" || name == "homepostaladdress")) c = '\n';
        }
      };
      switch (attribute.field) {
        case Given:
          set(contact.given);
          break;
        case Family:
          set(contact.family);
          break;
        case Full:
          set(contact.fullName);
          break;
        case Company:
          set(contact.company);
          break;
        case Department:
          set(contact.department);
          break;
        case JobTitle:
          set(contact.jobTitle);
          break;
        case PoBox:
          set(address.poBox);
          break;
        case Street:
          set(address.street);
          break;
        case Street2:
          set(address.extended);
          break;
        case Locality:
          set(address.locality);
          break;
        case Region:
          set(address.region);
          break;
        case Postcode:
          set(address.postcode);
          break;
        case Country:
          set(address.country);
          break;
      }
      return;
    }
  }

  const std::string& file_;
};

}  // namespace

// The first line that is neither blank nor a comment decides, and only the first 4096 bytes are
// searched for it.
bool looksLikeLdif(std::string_view start) {
  std::string_view text = start.substr(0, 4096);
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  for (const TextLine& line : textLines(text)) {
    if (line.text.empty() || line.text.starts_with('#')) continue;
    const std::string lowered = asciiLowered(line.text.substr(0, 8));
    return lowered.starts_with("version:") || lowered.starts_with("dn:");
  }
  return false;
}

std::vector<Contact> readLdif(std::string_view bytes, const std::string& file) {
  // Left in place, the byte order mark would become part of the first name, and a "version" line
  // would then open an entry.
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  return EntryReader(file).read(bytes);
}

}  // namespace kestran::files
