#pragma once
// check --envelope: each address of a list as its envelope lookup reads it, against the room of the
// envelope in use: every line too long for it, every address too tall.
#include <vector>

#include "files/labels/list_addresses.h"
#include "files/list/finding.h"
#include "files/paper/envelope_room.h"

namespace kestran::files {

std::vector<Finding> envelopeFindings(const ListAddresses& addresses, const EnvelopeRoom& envelope);

}  // namespace kestran::files
