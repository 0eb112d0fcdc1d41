// The vCard and LDIF readers of kestran-files import: the contacts each small file gives, in every
// form phones, desktop address books, mail clients and CardDAV servers write, and the refusals
// that name the file, the line and the property.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/import/ldif_reader.h"
#include "files/import/vcard_reader.h"
#include "files/io/files_error.h"

namespace kestran::files {
namespace {

// A contact's name and addresses in one line each, so that a case states what it expects at a glance.
std::vector<std::string> shown(const std::vector<Contact>& contacts) {
  std::vector<std::string> lines;
  for (const Contact& c : contacts) {
    // Empty parts keep their bars, so a value in the wrong field shows up by its position:
    // "Dr.|Adam||Quill||" has neither a middle name nor a suffix.
    lines.push_back("line " + std::to_string(c.line) + ": " + c.prefix + "|" + c.given + "|" + c.middle +
                    "|" + c.family + "|" + c.suffix + "|" + c.fullName + "|" + c.company + "|" + c.jobTitle);
    // The addresses are listed in the order the reader gives them, so the cases also check that a
    // preferred one has been moved to the front.
    for (const ContactAddress& a : c.addresses) {
      const char* type = a.type == ContactAddressType::Work   ? "work"
                         : a.type == ContactAddressType::Home ? "home"
                                                              : "other";
      // Label and name are added only when they hold something, so a case without "label=" or
      // "name=" states that the field is empty. Line breaks in a label are kept as they are.
      lines.push_back(std::string("  ") + type + (a.preferred ? " pref" : "") + ": " + a.poBox + "|" +
                      a.extended + "|" + a.street + "|" + a.locality + "|" + a.region + "|" + a.postcode +
                      "|" + a.country + (a.label.empty() ? "" : " label=" + a.label) +
                      (a.name.empty() ? "" : " name=" + a.name));
    }
  }
  return lines;
}

std::string utf16le(std::string_view ascii, bool mark) {
  // Without the mark a reader has nothing but the pattern of zero bytes to go by, as ASCII text
  // has one after each character.
  std::string bytes = mark ? "\xFF\xFE" : "";
  for (const char c : ascii) {
    bytes += c;
    bytes += '\0';
  }
  return bytes;
}

struct ReadCase {
  const char* name;
  std::string bytes;
  // The value of --encoding as readVcards takes it; empty where the user gives none.
  std::string encoding;
  std::vector<std::string> contacts;
};

TEST(FilesVcardReader, ReadsEachVersionAndForm) {
  const std::string card30 =
      "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Quill;Adam;;Dr.;\r\nFN:Dr. Adam Quill\r\nORG:Inkwell Ltd;Sales\r\n"
      "TITLE:Manager\r\nEND:VCARD\r\n";
  // Line breaks in labels differ by their source. The \n of a LABEL property becomes a real line
  // break, =0D=0A becomes CR LF, and the \n in the 4.0 LABEL parameter is expected as the two
  // characters it was written with. A folded line loses its break and one space, "Spring" and "
  // field" giving "Springfield", while a quoted-printable soft break drops the "=" and the break.
  const std::vector<ReadCase> cases = {
      {"2.1: quoted-printable with a soft break and a character set per property",
       "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=Windows-1252;ENCODING=QUOTED-PRINTABLE:M=FCller;J=F6rg\r\n"
       "ADR;HOME;PREF;CHARSET=UTF-8;QUOTED-PRINTABLE:;;Gartenstra=C3=9Fe 5;M=C3=BC=\r\nnchen;;80331;DE\r\n"
       "END:VCARD\r\n",
       "",
       {"line 1: |J\xC3\xB6rg||M\xC3\xBCller||||",
        "  home pref: ||Gartenstra\xC3\x9F"
        "e 5|M\xC3\xBCnchen||80331|DE"}},
      {"3.0: folded lines, escapes, grouped addresses with their labels, the preferred one first",
       "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Able;Ann;;;\r\nFN:Ann Able\r\n"
       "item1.ADR;TYPE=HOME:;;12 Mill Road;Springfield;IL;62701;US\r\n"
       "item1.X-ABLabel:_$!<Home>!$_\r\n"
       "item2.ADR;type=pref:;Suite 4;1 Works Way\\, Unit 2;Spring\r\n field;IL;62702;US\r\n"
       "item2.X-ABLabel:Office\r\nEND:VCARD\r\n",
       "",
       {"line 1: |Ann||Able||Ann Able||",
        "  other pref: |Suite 4|1 Works Way, Unit 2|Springfield|IL|62702|US name=Office",
        "  home: ||12 Mill Road|Springfield|IL|62701|US"}},
      {"3.0: TITLE is a job title, ORG the company",
       card30,
       "",
       {"line 1: Dr.|Adam||Quill||Dr. Adam Quill|Inkwell Ltd|Manager"}},
      {"4.0: PREF as a parameter, LABEL as a parameter, quoted values",
       "BEGIN:VCARD\nVERSION:4.0\nFN:Bo Birch\nADR;TYPE=work:;;2 Oak Row;Derby;;DE1 1AA;UK\n"
       "ADR;TYPE=home;PREF=1;LABEL=\"3 Elm Row\\nDerby\":;;3 Elm Row;Derby;;DE2 2BB;UK\nEND:VCARD\n",
       "",
       {"line 1: |||||Bo Birch||", "  home pref: ||3 Elm Row|Derby||DE2 2BB|UK label=3 Elm Row\\nDerby",
        "  work: ||2 Oak Row|Derby||DE1 1AA|UK"}},
      {"a LABEL alone is an address as written",
       "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Cy Crane\r\nLABEL;TYPE=WORK:PO Box 12\\nAlbany\\, NY "
       "12201\r\nEND:VCARD\r\n",
       "",
       {"line 1: |||||Cy Crane||", "  work: |||||| label=PO Box 12\nAlbany, NY 12201"}},
      {"a LABEL beside the address of its type goes with it",
       "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Di Dale\r\nADR;WORK:;;4 Ash Row;Ely;;CB7 4AA;UK\r\n"
       "LABEL;WORK;ENCODING=QUOTED-PRINTABLE:4 Ash Row=0D=0AEly\r\nEND:VCARD\r\n",
       "",
       {"line 1: |||||Di Dale||", "  work: ||4 Ash Row|Ely||CB7 4AA|UK label=4 Ash Row\r\nEly"}},
      {"UTF-16 with a byte-order mark, two cards",
       utf16le(card30 + card30, true),
       "",
       {"line 1: Dr.|Adam||Quill||Dr. Adam Quill|Inkwell Ltd|Manager",
        "line 8: Dr.|Adam||Quill||Dr. Adam Quill|Inkwell Ltd|Manager"}},
      {"UTF-16 without a mark",
       utf16le(card30, false),
       "",
       {"line 1: Dr.|Adam||Quill||Dr. Adam Quill|Inkwell Ltd|Manager"}},
      {"UTF-8 with a byte-order mark",
       "\xEF\xBB\xBF" + card30,
       "",
       {"line 1: Dr.|Adam||Quill||Dr. Adam Quill|Inkwell Ltd|Manager"}},
      {"--encoding for the values whose property names no character set",
       "BEGIN:VCARD\r\nVERSION:2.1\r\nN:G\xF6tz;Ute\r\nFN;CHARSET=UTF-8:Ute G\xC3\xB6tz\r\nEND:VCARD\r\n",
       "ISO-8859-1",
       {"line 1: |Ute||G\xC3\xB6tz||Ute G\xC3\xB6tz||"}},
      {"a card inside a card belongs to it",
       "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Ed Elm\r\nAGENT:\r\nBEGIN:VCARD\r\nFN:Fay Fir\r\nEND:VCARD\r\n"
       "END:VCARD\r\n",
       "",
       {"line 1: |||||Ed Elm||"}},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(shown(readVcards(c.bytes, "book.vcf", c.encoding)), c.contacts);
    // Asked about the raw bytes, before any decoding, so the check must know a card in UTF-16,
    // with a mark or without, and behind a UTF-8 mark as well.
    EXPECT_TRUE(looksLikeVcard(c.bytes));
  }
}

TEST(FilesVcardReader, RefusesWhatIsNoCardNamingTheLineAndProperty) {
  // The line is counted in the file, not in the card: "just words" is the third line with
  // BEGIN:VCARD as the first. The property is named once its name has been read, and for the FN
  // outside a card it stands in the sentence itself.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann Able\r\n",
       "book.vcf, line 1: the card that starts here has no END:VCARD"},
      {"BEGIN:VCARD\r\nFN:Ann\r\njust words\r\nEND:VCARD\r\n",
       "book.vcf, line 3: \"just words\" is no vCard property (a name, then \":\" and its value)"},
      {"BEGIN:VCARD\r\nN;ENCODING=QUOTED-PRINTABLE:M=G1ller\r\nEND:VCARD\r\n",
       "book.vcf, line 2, property N: \"=G1\" is no quoted-printable escape (\"=\" and two hex digits)"},
      {"BEGIN:VCARD\r\nFN:G\xF6tz\r\nEND:VCARD\r\n",
       "book.vcf, line 2, property FN: the value is not UTF-8 text (a byte 0xF6 after \"G\"), and the "
       "property "
       "names no CHARSET: name the file's character set with --encoding, for example --encoding "
       "windows-1252"},
      {"FN:Ann\r\nBEGIN:VCARD\r\nEND:VCARD\r\n",
       "book.vcf, line 1: the property FN stands outside a card (between BEGIN:VCARD and END:VCARD)"},
  };
  for (const auto& [bytes, message] : cases) {
    SCOPED_TRACE(message);
    try {
      // The result is dropped because the call has to throw. If it returns, ADD_FAILURE records
      // that and the loop goes on with the next case. An exception of another type would leave the
      // test body and fail the whole test.
      readVcards(bytes, "book.vcf", "");
      ADD_FAILURE() << "read without a word";
    } catch (const FilesError& error) {
      EXPECT_EQ(error.message, message);
    }
  }
}

TEST(FilesVcardReader, TellsACardFromACsvByItsContent) {
  // Empty lines before the card and small letters do not matter.
  EXPECT_TRUE(looksLikeVcard("\r\nbegin:vcard\r\n"));
  // The words further down in a CSV do not make it a card.
  EXPECT_FALSE(looksLikeVcard("Name,Street\r\nBEGIN:VCARD,x\r\n"));
  EXPECT_FALSE(looksLikeLdif("Name,Street\r\n"));
  // A comment line ahead of the version line is passed over.
  EXPECT_TRUE(looksLikeLdif("# exported\nversion: 1\n"));
  EXPECT_TRUE(looksLikeLdif("dn: cn=Ann\n"));
}

TEST(FilesLdifReader, ReadsEntriesWithBase64FoldingAndBothSchemas) {
  // An entry's line is that of its dn, counted in lines of the file: the folded "Wei" and " mar"
  // count as two, which puts the second entry at 22. The work address comes before the home one.
  // In the older schema the "$" in postalAddress becomes a line break within the street, and the
  // second address line goes to the extended part.
  const std::vector<ReadCase> cases = {
      {"today's schema: home and work, base64, a folded line, two entries",
       "version: 1\n\ndn: cn=Ann Able,mail=ann@example.org\nobjectclass: person\ngivenName: Ann\nsn: Able\n"
       "cn: Ann Able\no: Able Works\ntitle: Manager\nstreet: 40 Works Rd\nmozillaWorkStreet2: Unit 2\nl: "
       "Peoria\n"
       "st: IL\npostalCode: 61602\nc: US\nmozillaHomeStreet:: R2FydGVuc3RyYcOfZSA5\nmozillaHomeLocalityName: "
       "Wei\n"
       " mar\nmozillaHomePostalCode: 99423\nmozillaHomeCountryName: Deutschland\n\n"
       "dn: cn=Bo Birch\ncn: Bo Birch\nmozillaHomeStreet: Oak Row\nmozillaHomeLocalityName: Derby\n",
       "",
       {"line 3: |Ann||Able||Ann Able|Able Works|Manager", "  work: |Unit 2|40 Works Rd|Peoria|IL|61602|US",
        "  home: ||Gartenstra\xC3\x9F"
        "e 9|Weimar||99423|Deutschland",
        "line 22: |||||Bo Birch||", "  home: ||Oak Row|Derby|||"}},
      {"the older schema's names, and a whole address joined by $",
       "dn: cn=Cy Crane\r\ncommonName: Cy Crane\r\nsurname: Crane\r\norganizationName: Crane Co\r\n"
       "postalAddress: 1 Dock Rd$Pier 2\r\nlocality: Albany\r\nstateOrProvinceName: NY\r\nzip: 12201\r\n"
       "countryname: USA\r\nhomePostalAddress: 5 Elm St\r\nmozillaHomePostalAddress2: Apt 3\r\n",
       "",
       {"line 1: |||Crane||Cy Crane|Crane Co|", "  work: ||1 Dock Rd\nPier 2|Albany|NY|12201|USA",
        "  home: |Apt 3|5 Elm St||||"}},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(shown(readLdif(c.bytes, "book.ldif")), c.contacts);
  }
}

TEST(FilesLdifReader, RefusesWhatIsNoAttributeNamingTheLine) {
  // The second and third cases fail at different steps. "!!!" is not base64 at all, while "9g=="
  // decodes to the single byte 0xF6, which is not UTF-8; the text after "after" is empty there
  // because the bad byte is the first of the value.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"dn: cn=Ann\nno colon here\n",
       "book.ldif, line 2: \"no colon here\" is no LDIF attribute (a name, then \":\" and its value)"},
      {"dn: cn=Ann\ncn:: !!!\n", "book.ldif, line 2, attribute cn: the value after \"::\" is not base64"},
      {"dn: cn=Ann\ncn:: 9g==\n",
       "book.ldif, line 2, attribute cn: the value is not UTF-8 text (a byte 0xF6 after \"\"), and the "
       "property "
       "names no CHARSET: name the file's character set with --encoding, for example --encoding "
       "windows-1252"},
  };
  for (const auto& [bytes, message] : cases) {
    SCOPED_TRACE(message);
    try {
      // As with the cards, a return without an exception is the failure, and a thrown FilesError
      // must carry the exact message.
      readLdif(bytes, "book.ldif");
      ADD_FAILURE() << "read without a word";
    } catch (const FilesError& error) {
      EXPECT_EQ(error.message, message);
    }
  }
}

}  // namespace
}  // namespace kestran::files
