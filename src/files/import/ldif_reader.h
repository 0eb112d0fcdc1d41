#pragma once
// The contacts of an LDIF file (RFC 2849), as desktop mail clients export their address books:
// entries separated by blank lines, folded lines, base64 values, and the address attributes of
// today's schema and of the older one.
#include <string>
#include <string_view>
#include <vector>

#include "files/import/contacts.h"

namespace kestran::files {

// Whether a file's first bytes are those of an LDIF file: a "version:" or "dn:" line first, after
// any comments.
bool looksLikeLdif(std::string_view start);

// Every entry of the file that is a person or a firm. A line that is no attribute, a broken base64
// value and text that is not UTF-8 are FilesErrors naming the file (when `file` is not empty), the line and
// the attribute.
std::vector<Contact> readLdif(std::string_view bytes, const std::string& file);

}  // namespace kestran::files
