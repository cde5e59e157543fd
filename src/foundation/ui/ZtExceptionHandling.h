#pragma once
// The application-wide exception handler: every exception that escapes an event handler ends in an
// error box with the program's title and the message followed by a full stop; in batch mode the
// same text goes to the console as an error line and nothing blocks.
#include <exception>
#include <string>

#include <QApplication>

namespace hulvane {

class TZtExceptionHandling {
public:
  // Installs this instance as the application's handler (the latest one created wins).
  TZtExceptionHandling();
  // Gives the place back to the handler it took it from, when it is the installed one.
  virtual ~TZtExceptionHandling();
  TZtExceptionHandling(const TZtExceptionHandling&) = delete;
  TZtExceptionHandling& operator=(const TZtExceptionHandling&) = delete;

  // Reports the exception (see the header comment). Never throws.
  void HandleException(const std::exception& error) noexcept;
  bool BatchMode() const { return FBatchMode; }
  void SetBatchMode(bool batchMode) { FBatchMode = batchMode; }

protected:
  // The modal error box (error icon, OK button).
  virtual void ShowErrorBox(const std::string& caption, const std::string& text);

private:
  bool FBatchMode = false;
  TZtExceptionHandling* FPrevious = nullptr;
};

// The installed handler, or nullptr.
TZtExceptionHandling* GlobalExceptionHandling();

// Hands the exception being handled (inside a catch block) to the installed handler; an
// exception that is no std::exception is reported as an unknown error. Never throws.
void HandleCurrentException() noexcept;

// The program's application object: an exception that escapes any event handler (a slot of a
// button, menu item, shortcut or dialog, a timer, a paint) goes to the installed handler instead
// of ending the program. The application installs a handler of its own, so an error box is shown
// even when nobody installed another one.
class TZtApplication : public QApplication {
public:
  TZtApplication(int& argc, char** argv) : QApplication(argc, argv) {}
  bool notify(QObject* receiver, QEvent* event) override;

private:
  TZtExceptionHandling FDefaultHandling;
};

} // namespace hulvane
