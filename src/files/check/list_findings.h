/*
 * Fixed wording for the faults a list can have, with no logic of its own; the named gaps are
 * filled in before a sentence reaches the user. The sentences rest on two different lookups. A
 * letter for N takes the first line ending in "*" whose number is above N - 1, while an envelope
 * starts at a line that begins with its number, whatever ends that line. One line can therefore
 * mislead letters, envelopes or both, which is why several sentences name one and not the other.
 */
#pragma once
// The sentences of check's findings on a list, each whole with its gaps marked: {ENTRY} is the entry
// as check names it ("entry 12"), {LINE} a line of the file, {NUMBER} a number as the program reads
// it, {WRITTEN} one as the list writes it.
#include <string_view>

namespace kestran::files::list_findings {

// With two headers numbered 12, a letter for 12 stops at the upper one, the first above 11, so the
// lower one is never taken.
inline constexpr std::string_view kNeverReachSameNumber =
    "letters can never reach {ENTRY}: entry of the same number on line {LINE}";
// With header 5 standing before header 3, a letter for 3 looks for the first number above 2 and
// takes 5.
inline constexpr std::string_view kNeverReachOutOfOrder =
    "letters can never reach {ENTRY}: out of order, the header of {TAKEN} on line {LINE} comes first";
inline constexpr std::string_view kNeverReachStarLine =
    "letters can never reach {ENTRY}: line {LINE} ends in \"*\" and is taken as the header of entry {NUMBER}";
inline constexpr std::string_view kLetterTakesHeader =
    "a letter for {ASKED} takes the header of {TAKEN} on line {LINE} instead: a letter for N takes the "
    "first header above N - 1";
// The line taken need not be a real header: an address line that starts with 50 and ends in "*"
// answers a letter for 20, since 50 is above 19.
inline constexpr std::string_view kLetterTakesLine =
    "a letter for {ASKED} takes line {LINE}, which ends in \"*\" after the number {NUMBER}, instead: a "
    "letter for N takes the first header above N - 1";
inline constexpr std::string_view kAddressEndsInStar =
    "address line ends in \"*\" after the number {WRITTEN}: letters take it as the header of entry {NUMBER}";
inline constexpr std::string_view kSalutationEndsInStar =
    "salutation line ends in \"*\" after the number {WRITTEN}: letters take it as the header of entry "
    "{NUMBER}";
// The finding stands on the later header, where the missing "-" shows; {LINE} points back to the
// header of the entry left open.
inline constexpr std::string_view kRunsIntoHeader =
    "no \"-\" ends the address of {ENTRY} on line {LINE}: it runs into this header";
inline constexpr std::string_view kRunsIntoReturn =
    "no \"-\" ends the address of {ENTRY} on line {LINE}: it runs into this RET entry, whose lines become "
    "its address";
inline constexpr std::string_view kReturnRunsIntoHeader =
    "no \"-\" ends the RET entry on line {LINE}: it runs into this header";
inline constexpr std::string_view kNoTerminatorAtEnd = "{ENTRY} has no \"-\" before the end of the file";
inline constexpr std::string_view kReturnNoTerminatorAtEnd =
    "the RET entry has no \"-\" before the end of the file";
inline constexpr std::string_view kNoSalutationAtEnd =
    "{ENTRY} on line {LINE} has no salutation line before the end of the file";
// The line after "-" is the salutation by its position alone, so a header standing there is used
// up as one.
inline constexpr std::string_view kHeaderAsSalutation =
    "{ENTRY} on line {LINE} has no salutation: the line after its \"-\" is this header";
inline constexpr std::string_view kReturnAsSalutation =
    "{ENTRY} on line {LINE} has no salutation: the line after its \"-\" is this RET line";
// The singular has its own sentence because the other puts "entries" straight after {COUNT}.
inline constexpr std::string_view kReturnNotFirstOne =
    "the RET entry is not the first: with the return address, envelopes cannot reach the 1 entry above it";
inline constexpr std::string_view kReturnNotFirst =
    "the RET entry is not the first: with the return address, envelopes cannot reach the {COUNT} entries "
    "above it";
inline constexpr std::string_view kSecondReturn =
    "a second RET entry: the program only uses the first, on line {LINE}";
inline constexpr std::string_view kNearReturn =
    "line \"{TEXT}\" is not exactly \"RET\": envelopes with the return address find no RET line and stop "
    "with \"Input past end\"";
inline constexpr std::string_view kBlanksAfterStar =
    "this line looks like the header of {ENTRY}, but blanks follow its \"*\": letters pass over it, so a "
    "letter for it takes a later header or stops with \"Input past end\"";
inline constexpr std::string_view kBelowOne =
    "header number {WRITTEN}: the addressee questions refuse 0 and negative numbers, so no letter or "
    "envelope can be asked for this entry";
inline constexpr std::string_view kTooLarge =
    "header number {NUMBER}: entries numbered 2^24 (16777216) or more cannot be asked for, since the "
    "envelope question refuses their numbers and a letter for one may print another entry";
// One finding speaks for all such headers: ListChecker keeps their count and only the first one's
// line, text and value.
inline constexpr std::string_view kTooLargeMany =
    "header number {NUMBER}: entries numbered 2^24 (16777216) or more cannot be asked for, since the "
    "envelope question refuses their numbers and a letter for one may print another entry ({COUNT} "
    "entries of the list are numbered so)";
inline constexpr std::string_view kTooLargeWritten =
    "header number \"{WRITTEN}\" reads as {NUMBER}: entries numbered 2^24 (16777216) or more cannot be "
    "asked for, since the envelope question refuses their numbers and a letter for one may print another "
    "entry";
inline constexpr std::string_view kTooLargeWrittenMany =
    "header number \"{WRITTEN}\" reads as {NUMBER}: entries numbered 2^24 (16777216) or more cannot be "
    "asked for, since the envelope question refuses their numbers and a letter for one may print another "
    "entry ({COUNT} entries of the list are numbered so)";
// For a line that does not end in "*": letters read no number from it, so only envelopes stop
// there. A line that does end in "*" stops both and needs the next sentence.
inline constexpr std::string_view kEnvelopesOverflow =
    "the number at the start of this line overflows: an envelope lookup that reads it stops with "
    "\"Overflow\"";
inline constexpr std::string_view kLookupsOverflow =
    "the number at the start of this line overflows: a letter or envelope lookup that reads it stops "
    "with \"Overflow\"";
inline constexpr std::string_view kEmptyList =
    "the list is empty: every letter and envelope stops with \"Input past end\"";
// Only letters are named, because an envelope can still start at a line that begins with its
// number without being a header.
inline constexpr std::string_view kNoEntries =
    "the list has no entries: no line is a header (a number and \"*\"), so every letter stops with "
    "\"Input past end\"";
// From column 36, 45 characters end exactly in column 80 (36 + 45 - 1). The text stays whole and
// only an empty line is added; from 46 on, the sentences about moving to column 1 apply.
inline constexpr std::string_view kReachesEdge =
    "this address line has {COUNT} characters: printed from column 36 on a #10 envelope it reaches "
    "column 80, so the printer adds an empty line after it and the envelope of {ENTRY} comes out one "
    "line longer";
inline constexpr std::string_view kMovedWhole =
    "this address line has {COUNT} characters: printed from column 36 on a #10 envelope it does not "
    "fit before column 80, so the printer goes on in column 1 of the next line with its first character "
    "\"{FIRST}\", and the envelope of {ENTRY} comes out one line longer";
inline constexpr std::string_view kMovedWholeOnBoth =
    "this address line has {COUNT} characters: printed from column 36 on a #10 envelope it does not "
    "fit before column 80, so the printer goes on in column 1 of the next line with its first character "
    "\"{FIRST}\", and the envelope of {ENTRY} comes out one line longer (on a #6 envelope too)";
// For 12 or 13 address lines, which a #10 envelope still holds; from 14 on, the next sentence
// applies.
inline constexpr std::string_view kNoSmallRoom =
    "{ENTRY} has {COUNT} address lines: a #6 envelope has room for 11, so the address runs onto the next "
    "envelope";
inline constexpr std::string_view kNoRoomAtAll =
    "{ENTRY} has {COUNT} address lines: neither a #6 envelope (11) nor a #10 (13) has room for them, so "
    "the address runs onto the next envelope";
// Uses {NUMBER} and not {ENTRY} because only the value and line of an earlier address are kept,
// not its header text.
inline constexpr std::string_view kSameAddress = "the same address as entry {NUMBER} on line {LINE}";

}  // namespace kestran::files::list_findings
