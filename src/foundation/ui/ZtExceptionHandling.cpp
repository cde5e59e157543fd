#include "foundation/ui/ZtExceptionHandling.h"

#include <QMessageBox>

#include <stdexcept>

#include "foundation/Console.h"
#include "foundation/InOutError.h"

namespace hulvane {

namespace {
TZtExceptionHandling* gInstalled = nullptr;
} // namespace

TZtExceptionHandling* GlobalExceptionHandling() { return gInstalled; }

TZtExceptionHandling::TZtExceptionHandling() : FPrevious(gInstalled) { gInstalled = this; }

TZtExceptionHandling::~TZtExceptionHandling() {
  if (gInstalled == this) gInstalled = FPrevious;
}

void TZtExceptionHandling::HandleException(const std::exception& error) noexcept {
  try {
    const std::string text = ErrorBoxText(error);
    if (FBatchMode) {
      GlobalConsole->Writeln("Error: " + text);
      return;
    }
    ShowErrorBox(ErrorBoxCaption(QApplication::applicationDisplayName().toStdString()), text);
  } catch (...) {
    // Reporting must not raise again from inside the event loop; the console may be gone at exit.
  }
}

void TZtExceptionHandling::ShowErrorBox(const std::string& caption, const std::string& text) {
  QMessageBox box(QMessageBox::Critical, QString::fromStdString(caption), QString::fromStdString(text), QMessageBox::Ok);
  box.exec();
}

void HandleCurrentException() noexcept {
  TZtExceptionHandling* handler = GlobalExceptionHandling();
  if (handler == nullptr) return;
  try {
    throw;
  } catch (const std::exception& error) {
    handler->HandleException(error);
  } catch (...) {
    handler->HandleException(std::runtime_error("Unknown error"));
  }
}

bool TZtApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    // The program and its open documents live on; the user reads what went wrong.
    HandleCurrentException();
  }
  return false;
}

} // namespace hulvane
