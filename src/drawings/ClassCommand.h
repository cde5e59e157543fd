#pragma once
// The drawings' settings entities are made by a class command that a window's action also runs.
// Run from a script, the command is refused with a message when its selection cannot give a
// drawing, and an error while making the entity fails the command's line.
#include <string>

#include "foundation/Exception.h"
#include "script/Parser.h"

namespace hulvane {

template <class TCanRun, class TCreate>
void EvaluateDrawingCommand(TCommand& ACommand, const char* AWord, TCanRun ACanRun, const std::string& ARefusal,
                            TCreate ACreate) {
  if (ACommand.Processed() || ACommand.Format() == cfIdentifierQuery) return;
  if (ACommand.Match(AWord) != cmMatchAll) return;
  if (!ACanRun()) {
    ACommand.Error(ARefusal);
    return;
  }
  try {
    ACreate();
    ACommand.Return();
  } catch (const Exception& E) {
    ACommand.Error(E.Message());
  }
}

} // namespace hulvane
