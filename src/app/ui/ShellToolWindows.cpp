#include "app/ui/ShellToolWindows.h"

#include <QPointer>

#include "app/ui/CalculatorForm.h"
#include "app/ui/ConsoleForm.h"
#include "app/ui/MainForm.h"
#include "app/ui/ToolWindows.h"
#include "app/ui/Viewform.h"

namespace hulvane {

void RegisterShellToolWindows(TMainForm& AMainForm) {
  QPointer<TMainForm> Main(&AMainForm);
  SetCalculatorDocumentSource([Main]() -> TGeometryInterface* {
    TViewform* Form = Main.isNull() ? nullptr : Main->EditWindow();
    return Form != nullptr ? &Form->Document() : nullptr;
  });
  RegisterToolWindow("ConsoleForm", [] { return GetConsoleForm(); });
  RegisterToolWindow("CalculatorForm", [] { return GetCalculatorForm(); });
}

void UpdateShellToolWindows() {}

} // namespace hulvane
