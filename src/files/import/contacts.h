#pragma once
// A contact as an address book keeps it, whatever file it came in: the parts of a name, the
// company, the job title and each postal address, with the place in the file where it stands, so
// that a note can name it. The vCard and LDIF readers give contacts; import takes them as it takes
// the rows of a CSV export.
#include <cstdint>
#include <string>
#include <vector>

namespace kestran::files {

enum class ContactAddressType { Other, Home, Work };

struct ContactAddress {
  ContactAddressType type = ContactAddressType::Other;
  bool preferred = false;
  std::string poBox, extended, street, locality, region, postcode, country;
  std::string label;  // the whole address as written, with its line breaks
  std::string name;   // what the address book calls it ("Office"), if anything

  bool hasParts() const {
    return !(poBox.empty() && extended.empty() && street.empty() && locality.empty() && region.empty() &&
             postcode.empty());
  }
};

struct Contact {
  std::string prefix, given, middle, family, suffix;
  std::string fullName;  // the name as one text (vCard's FN, LDIF's cn)
  std::string company, department;
  std::string jobTitle;                   // never the name: a title such as "Manager"
  std::vector<ContactAddress> addresses;  // the preferred ones first
  std::uint64_t line = 0;                 // where the contact starts in its file
};

// Puts the preferred addresses first, keeping the order of the rest.
void preferredFirst(Contact& contact);

}  // namespace kestran::files
