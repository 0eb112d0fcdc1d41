#pragma once
// Runs of lookups as the letter and envelope runs make them, written out line by line, for tests and
// the fuzz target that compare the lookups with a memory against those from the top.
#include <cstdio>
#include <string>
#include <string_view>

#include "console/dos_files.h"
#include "console/fatal.h"
#include "mailing/list_memory.h"
#include "mailing/mailing_list.h"

namespace kestran::testing {

std::string numberText(double n) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", n);
  return text;
}

// One step of a run of lookups, as the program makes them.
struct Step {
  enum Kind { LetterBatch, EnvelopeBatch } kind;
  double first;
  int count;
  bool returnAddress = false;
};

class Runner {
 public:
  Runner(FileSystem& files, ListMemory* memory) : files_(files), memory_(memory) {}

  // What the step shows: every entry found, its lines and salutation, and the stop that ends it.
  std::string run(const Step& step) {
    std::string out;
    try {
      if (step.kind == Step::LetterBatch) {
        letters(step, out);
      } else {
        envelopes(step, out);
      }
    } catch (const FatalStop& stop) {
      out += "stop: " + stop.message + "\n";
    }
    return out;
  }

 private:
  // The heading dialog and then printLetter for the first letter, printLetter for the others.
  void letters(const Step& step, std::string& out) {
    MailingList list(files_, "LIST.WS", memory_);
    double limit = step.first - 1;
    for (int i = 0; i < step.count; ++i) {
      for (int pass = i == 0 ? 0 : 1; pass < 2; ++pass) {
        list.open();
        const double found = list.findEntryAbove(limit);
        out += "letter " + numberText(found) + ":";
        list.readAddressLines([&](std::string_view line) { out += " [" + std::string(line) + "]"; });
        out += " " + list.readSalutation() + "\n";
        list.close();
        if (pass == 1) limit = found;
      }
    }
  }

  // The preview and the printing of each envelope, each with a list of its own.
  void envelopes(const Step& step, std::string& out) {
    for (int i = 0; i < step.count; ++i) {
      for (int pass = 0; pass < 2; ++pass) {
        MailingList list(files_, "LIST.WS", memory_);
        list.open();
        if (step.returnAddress) {
          list.skipToReturnAddress();
          list.readAddressLines([&](std::string_view line) { out += " (" + std::string(line) + ")"; });
        }
        list.findNumberedLine(step.first + i);
        out += "envelope " + numberText(step.first + i) + ":";
        list.readAddressLines([&](std::string_view line) { out += " [" + std::string(line) + "]"; });
        out += "\n";
        list.close();
      }
    }
  }

  FileSystem& files_;
  ListMemory* memory_;
};

}  // namespace kestran::testing
