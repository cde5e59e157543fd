#pragma once
// The application-wide exception handler: every exception that escapes an event handler ends in an
// error box with the program's title and the message followed by a full stop; in batch mode the
// same text goes to the console as an error line and nothing blocks.
#include <exception>
#include <string>
#include <type_traits>
#include <utility>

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

// A handler the event loop calls (a slot given to connect), wrapped: an exception it raises is
// handed to HandleCurrentException at once instead of unwinding through the toolkit's frames,
// which are built without exception support and would keep what they hold (the application's
// notify still catches what reaches it by any other way).
template <class F>
struct TZtGuardedHandler {
  F Handler;
  template <class... A>
  auto operator()(A&&... Args) -> decltype(std::declval<F&>()(std::forward<A>(Args)...), void()) {
    try {
      Handler(std::forward<A>(Args)...);
    } catch (...) {
      HandleCurrentException();
    }
  }
};

template <class F>
TZtGuardedHandler<std::decay_t<F>> Guarded(F&& AHandler) {
  return {std::forward<F>(AHandler)};
}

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
