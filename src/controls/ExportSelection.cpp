/*
 * Keeps one replaceable callback for the whole program and turns its number into an answer.
 */
#include "controls/ExportSelection.h"

#include <utility>

namespace hulvane {

namespace {

TExportSelectionQuestion& InstalledQuestion() {
  static TExportSelectionQuestion Question;
  return Question;
}

} // namespace

void SetExportSelectionQuestion(TExportSelectionQuestion AQuestion) { InstalledQuestion() = std::move(AQuestion); }

TExportSelectionAnswer AskExportSelection() {
  if (!InstalledQuestion()) return esEverything;
  const int Answer = InstalledQuestion()();
  // Checked before the cast, so a result such as 7 becomes esClosed.
  return Answer == esSelection || Answer == esEverything ? TExportSelectionAnswer(Answer) : esClosed;
}

} // namespace hulvane
