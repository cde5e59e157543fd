/*
 * Keeps a map from window names to the functions that deliver the windows; registering a name
 * again replaces its function, and each change of the map is passed on to NoteActionRegistrations.
 */
#include "app/ui/ToolWindows.h"

#include <map>

#include "app/ActionTable.h"

namespace hulvane {

namespace {

std::map<std::string, TToolWindowAccessor>& ToolWindowAccessors() {
  static std::map<std::string, TToolWindowAccessor> Accessors;
  return Accessors;
}

} // namespace

void RegisterToolWindow(const std::string& AName, TToolWindowAccessor AAccessor) {
  ToolWindowAccessors()[AName] = std::move(AAccessor);
  NoteActionRegistrations();
}

bool ToolWindowRegistered(const std::string& AName) { return ToolWindowAccessors().count(AName) > 0; }

void ClearToolWindows() {
  ToolWindowAccessors().clear();
  NoteActionRegistrations();
}

void ReloadDockedControl(const std::string& AControlName, QWidget*& AControl) {
  const auto Found = ToolWindowAccessors().find(AControlName);
  // A name registered with an empty function counts as unknown here, though ToolWindowRegistered
  // reports it.
  if (Found == ToolWindowAccessors().end() || !Found->second) return;
  AControl = Found->second();
}

} // namespace hulvane
