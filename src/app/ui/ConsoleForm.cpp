/*
 * Shows the program's messages in a dockable window by attaching its console control to
 * GlobalConsole. The constructor attaches the control and the destructor detaches it, so output
 * reaches it only during the window's life. A self-clearing pointer tracks the one shared window.
 */
#include "app/ui/ConsoleForm.h"

#include <QPointer>
#include <QVBoxLayout>

#include "controls/ui/Command.h"
#include "controls/ui/ZtDockPanel.h"
#include "foundation/Console.h"

namespace hulvane {

namespace {

QPointer<TConsoleForm>& ConsoleFormPointer() {
  static QPointer<TConsoleForm> Form;
  return Form;
}

} // namespace

TConsoleForm::TConsoleForm(QWidget* AParent) : QDockWidget(AParent), FConsole(nullptr) {
  setObjectName("ConsoleForm");
  setWindowTitle("Console Messages");
  setAttribute(Qt::WA_DeleteOnClose);
  setFloating(true);
  QFont Small = font();
  Small.setPixelSize(11);
  setFont(Small);
  auto* Panel = new TZtDockPanel(this);
  auto* Layout = new QVBoxLayout(Panel);
  Layout->setContentsMargins(0, 0, 0, 0);
  FConsole = new TVCLConsole(Panel);
  FConsole->setObjectName("VCLConsole1");
  Layout->addWidget(FConsole);
  resize(480, 240);
  // Attached last, once the control is fully set up and placed.
  GlobalConsole->SetConsole(FConsole);
}

TConsoleForm::~TConsoleForm() {
  // Detaches only its own control; a console set by someone else meanwhile stays connected.
  if (GlobalConsole->Console() == FConsole) GlobalConsole->SetConsole(nullptr);
}

TConsoleForm* GetConsoleForm() {
  QPointer<TConsoleForm>& Form = ConsoleFormPointer();
  if (Form.isNull()) Form = new TConsoleForm;
  return Form.data();
}

TConsoleForm* ConsoleFormInstance() { return ConsoleFormPointer().data(); }

} // namespace hulvane
