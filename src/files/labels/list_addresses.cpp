/*
 * Gives the addresses found by the envelope lookup the names used in messages, and hands them on
 * one at a time or gathered in one structure.
 */
#include "files/labels/list_addresses.h"

#include "files/list/envelope_addresses.h"
#include "files/list/header_lines.h"

namespace kestran::files {

namespace {

constexpr std::string_view kReturnName = "the RET entry";

}  // namespace

void forEachListAddress(const SourceOpener& open, const std::function<void(const ListAddress&)>& visit) {
  // One object serves all entries and is overwritten for each, so `visit` must copy what it wants
  // to keep.
  ListAddress address;
  forEachEnvelopeAddress(open, [&](const EnvelopeAddress& read) {
    address.name = entryName(read.header, read.number);
    address.number = read.number;
    address.lines = read.lines;
    address.lineNumbers = read.lineNumbers;
    address.headerLine = read.headerLine;
    address.cutShort = read.cutShort;
    visit(address);
  });
}

std::optional<ListAddress> readReturnAddress(const SourceOpener& open) {
  std::optional<EnvelopeAddress> read = envelopeReturnAddress(open);
  if (!read) return std::nullopt;
  // Number 0 can't be mistaken for an entry's, as entry headers have numbers above 0.
  return ListAddress{std::string(kReturnName), 0,
                     std::move(read->lines),   std::move(read->lineNumbers),
                     read->headerLine,         read->cutShort};
}

ListAddresses readListAddresses(const SourceOpener& open) {
  ListAddresses addresses;
  forEachListAddress(open, [&](const ListAddress& address) { addresses.entries.push_back(address); });
  // Opens the list anew, after the pass over the entries.
  addresses.returnAddress = readReturnAddress(open);
  return addresses;
}

}  // namespace kestran::files
