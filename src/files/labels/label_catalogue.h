#pragma once
// The maintained catalogue of label sheet templates (Debian's glabels-data): XML files of templates,
// each a maker's part with its paper, its labels' shape and size and their layout, or an alias of
// another part of the same maker. Read with libxml2 when kestran-files is built with it.
#include <string>
#include <vector>

#include "files/labels/label_sheets.h"

namespace kestran::files {

// The rectangular and round sheets of the catalogue in `folder`, aliases resolved; none when the
// folder is not there or kestran-files is built without libxml2. A template that cannot be read is
// left out.
std::vector<LabelSheet> readLabelCatalogue(const std::string& folder);

// Whether this build reads the catalogue.
bool readsLabelCatalogue();

}  // namespace kestran::files
