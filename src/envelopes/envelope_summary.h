#pragma once
// The summary of the envelope options ("YOU SELECTED:" and items 1 to 5) and the change question
// below it.
#include <string>
#include <string_view>
#include <vector>

#include "common/run_options.h"
#include "console/kit.h"
#include "envelopes/envelope_settings.h"

namespace kestran {

// The item lines of the summary, each with its 17 leading blanks; item 2 takes two lines for
// a non-standard envelope.
std::vector<std::string> envelopeSummaryLines(std::string_view mailingListFile,
                                              const EnvelopeSettings& settings, const RunOptions& options);

// Clears the screen, writes "YOU SELECTED:" on row 6 and the item lines from row 8 on.
void showEnvelopeSummary(Kit& kit, const std::vector<std::string>& lines);

// The answer "NONE" to the change question.
inline constexpr int kNoChange = 0;

// The change question below the summary. Sets changeItem to the value of every answer and returns
// the item to ask from (1 for "ALL", with changeItem 0), or kNoChange for "NONE". Any other answer
// asks again in place, without a beep.
int askEnvelopeChange(Kit& kit, float& changeItem);

}  // namespace kestran
