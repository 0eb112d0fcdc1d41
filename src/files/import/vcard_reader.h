#pragma once
// The contacts of a vCard file, in any of the versions phones, desktop address books and CardDAV
// servers write: 2.1 (quoted-printable values and a character set per property), 3.0 and 4.0.
#include <string>
#include <string_view>
#include <vector>

#include "files/import/contacts.h"

namespace kestran::files {

// Whether a file's first bytes are those of a vCard file (in UTF-8 or UTF-16, with or without a
// byte-order mark), whatever it is named.
bool looksLikeVcard(std::string_view start);

// Every card of the file. `file` names it in messages (empty: they name the line alone); `encoding` is the
// character set of values whose property names none (empty: UTF-8). A card without its END, a line that is no
// property, a broken quoted-printable value and text not in its character set are FilesErrors naming the
// file, the line and the property.
std::vector<Contact> readVcards(std::string_view bytes, const std::string& file, const std::string& encoding);

}  // namespace kestran::files
