#pragma once
// The steps of the letter set-up chain: each question returns the step that follows it.

namespace kestran {

enum class SetupStep {
  Q1,                 // mailing list file
  Q2,                 // letter file
  Q3,                 // reloading paper
  Q4,                 // index number
  Q5,                 // standard letter paper
  Q6,                 // standard legal paper
  Q7,                 // paper size
  Q8,                 // line spacing
  Q9,                 // line spaces on the sheet
  Q10,                // standard or typed margins
  Q11,                // top margin
  Q12,                // bottom margin
  Q13,                // extra top lines on page one
  Q14,                // page numbering
  Q15,                // continuous or pause
  Q16,                // selective or batch
  Q17,                // batch size
  Summary,            // back to the summary as the settings stand
  SettleThenSummary,  // settle the page geometry, then the summary
};

}  // namespace kestran
