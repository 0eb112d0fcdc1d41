#pragma once
// The steps of the letter set-up chain: each question returns the step that follows it.

namespace kestran {

enum class SetupStep {
  MailingListFile,
  LetterFile,
  ReloadingPaper,       // reloading paper by hand after each page
  IndexNumber,          // sheet lines above the print head
  StandardLetterPaper,  // standard letter paper, spacing and margins
  StandardLegalPaper,   // standard legal paper, spacing and margins
  PaperSize,
  LineSpacing,  // 6 lines per inch or not
  LineSpaces,   // line spaces on the sheet
  MarginKind,   // standard or typed margins
  TopMargin,
  BottomMargin,
  PageOneExtra,  // extra top lines on page one
  PageNumbering,
  PauseMode,      // continuous or pause
  SelectionMode,  // selective or batch
  BatchSize,
  Summary,            // back to the summary as the settings stand
  SettleThenSummary,  // settle the page geometry, then the summary
};

}  // namespace kestran
