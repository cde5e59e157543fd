/*
 * Connects the main window to the tool windows: registration pairs a name with a function that
 * returns the window, and hands the panels callbacks through which they reach the main window's
 * document, geometry server, settings and help. The callbacks share one guarded pointer to the
 * main window and look things up when called, not at registration. A second function passes
 * changed settings on to the text editor, isophotes and porcupine windows.
 */
#include "app/ui/ShellToolWindows.h"

#include <QPointer>

#include "analysis/ui/AnalysisDockForms.h"
#include "app/ui/CalculatorForm.h"
#include "app/ui/ConsoleForm.h"
#include "app/ui/HelpForm.h"
#include "app/ui/IsophotesForm.h"
#include "app/ui/MainForm.h"
#include "app/ui/TextEditorFloatForm.h"
#include "app/ui/SelectionForm.h"
#include "app/ui/ToolWindows.h"
#include "app/ui/Viewform.h"
#include "controls/ui/HelpTopics.h"
#include "crossnet/entities/ui/ErrorsForm.h"
#include "crossnet/entities/ui/ParametersForm.h"
#include "spaces/ui/CompartmentForms.h"
#include "spaces/ui/SpaceDivisionsForm.h"

namespace hulvane {

void RegisterShellToolWindows(TMainForm& AMainForm) {
  // QPointer turns null when the main window is destroyed, and each lambda that needs the window
  // holds its own copy. A callback run after that point therefore answers nullptr or false, or
  // does nothing, where a captured reference would dangle.
  QPointer<TMainForm> Main(&AMainForm);
  SetCalculatorDocumentSource([Main]() -> TGeometryInterface* {
    // Asked anew on each call, so the calculator gets the edit window of that moment. Without a
    // main window or an edit window the result is nullptr.
    TViewform* Form = Main.isNull() ? nullptr : Main->EditWindow();
    return Form != nullptr ? &Form->Document() : nullptr;
  });
  RegisterToolWindow("ConsoleForm", [] { return GetConsoleForm(); });
  RegisterToolWindow("CalculatorForm", [] { return GetCalculatorForm(); });
  SetTextEditorServer([Main]() -> TGeometryServer* { return Main.isNull() ? nullptr : &Main->GeometryServer(); });
  RegisterToolWindow("TextEditorFloatForm", [] { return GetTextEditorFloatForm(); });
  RegisterToolWindow("HelpForm", [] { return GetHelpForm(); });
  // A panel's "?" button opens the help window on its topic.
  SetHelpTopicHandler([Main](int AContext) {
    if (Main.isNull()) return false;
    // The name must match the one registered for the help window above.
    Main->ShowToolWindow("HelpForm");
    GetHelpForm()->ShowTopic(AContext);
    return true;
  });
  SetAnalysisFormsApply([Main] {
    if (!Main.isNull()) Main->UpdateSettings();
  });
  RegisterToolWindow("IsophotesForm", [] { return GetIsophotesForm(); });
  RegisterToolWindow("PorcupineForm", [] { return GetPorcupineForm(); });
  SetErrorsFormServer([Main]() -> TGeometryServer* { return Main.isNull() ? nullptr : &Main->GeometryServer(); });
  // Takes its pictures from the entities window's glyphs, so an index means the same picture in
  // both.
  SetErrorsFormGlyphs([](int AIndex) { return SelectionGlyph(AIndex); });
  RegisterToolWindow("ErrorsForm", [] { return GetErrorsForm(); });
  SetParametersFormServer([Main]() -> TGeometryServer* { return Main.isNull() ? nullptr : &Main->GeometryServer(); });
  RegisterToolWindow("ParametersForm", [] { return GetParametersForm(); });
  SetSpaceDivisionsFormServer([Main]() -> TGeometryServer* { return Main.isNull() ? nullptr : &Main->GeometryServer(); });
  RegisterToolWindow("SpaceDivisionsForm", [] { return GetSpaceDivisionsForm(); });
  SetAnalysisDocksServer([Main]() -> TGeometryServer* { return Main.isNull() ? nullptr : &Main->GeometryServer(); });
  RegisterToolWindow("HydrostaticsFloatForm", [] { return GetHydrostaticsFloatForm(); });
  RegisterToolWindow("SectionAreaFloatForm", [] { return GetSectionAreaFloatForm(); });
  SetCompartmentFormsServer([Main]() -> TGeometryServer* { return Main.isNull() ? nullptr : &Main->GeometryServer(); });
  SetCompartmentFormsGlyphs([](int AIndex) { return SelectionGlyph(AIndex); });
  RegisterToolWindow("HierarchyForm", [] { return GetHierarchyForm(); });
  RegisterToolWindow("PermeabilityForm", [] { return GetPermeabilityForm(); });
  RegisterToolWindow("OpeningsForm", [] { return GetOpeningsForm(); });
  RegisterToolWindow("GroupsForm", [] { return GetGroupsForm(); });
}

void UpdateShellToolWindows() {
  // A null instance means there is no editor to update, and the step is skipped.
  if (TTextEditorFloatForm* Editor = TextEditorFloatFormInstance()) Editor->UpdateSettings();
  UpdateIsophotesForm();
  UpdatePorcupineForm();
}

} // namespace hulvane
