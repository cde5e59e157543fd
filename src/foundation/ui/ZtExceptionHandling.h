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
  // Removes it again when it is the installed one.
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
};

// The installed handler, or nullptr.
TZtExceptionHandling* GlobalExceptionHandling();

// The program's application object: exceptions that escape event delivery go to the installed
// handler instead of ending the program.
class TZtApplication : public QApplication {
public:
  TZtApplication(int& argc, char** argv) : QApplication(argc, argv) {}
  bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace hulvane
