#pragma once
// The popup progress reporter: long operations receive it as IProgress; between BeginProgress
// and EndProgress a small application-modal window shows the caption, a message, a percentage
// gauge and a Cancel button, while the caller keeps running. Caption, message, progress and the
// cancel flag are kept under a lock: any thread may set them, and the window is updated on the
// user-interface thread.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include <QPointer>
#include <QWidget>

#include "foundation/InterfacedObject.h"
#include "foundation/PlatformServices.h"
#include "foundation/Progress.h"

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;

namespace hulvane {

class TZtPopupProgress;

// The popup window of a progress reporter (client area 381 x 127).
class TZtProgressPopupForm : public QWidget {
public:
  TZtProgressPopupForm();

  // Remembers the reporter and shows its caption (as the window caption), message and progress.
  void LoadProgress(TZtPopupProgress* AProgress);
  TZtPopupProgress* PopupProgress() const { return FPopupProgress; }

  QLabel* StatusLabel() const { return Label1; }
  QLabel* MessageLabel() const { return Label2; }
  QProgressBar* Gauge() const { return Gauge1; }
  QLabel* CancelLabel() const { return Label3; }
  QPushButton* CancelButton() const { return Button1; }

protected:
  // Never closes: asks the operation to cancel instead.
  void closeEvent(QCloseEvent* Event) override;

private:
  void CancelPressed();

  QWidget* Panel1;
  QLabel* Label1;
  QFrame* Bevel1;
  QLabel* Label2;
  QProgressBar* Gauge1;
  QLabel* Label3;
  QPushButton* Button1;
  TZtPopupProgress* FPopupProgress = nullptr;
};

class TZtPopupProgress : public TDummyInterfacedObject, public IProgress {
public:
  static constexpr TClassDescriptor ClassInfo{"TZtPopupProgress",
                                              &TDummyInterfacedObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TZtPopupProgress() = default;
  // Ends a progress still shown.
  ~TZtPopupProgress() override;
  TZtPopupProgress(const TZtPopupProgress&) = delete;
  TZtPopupProgress& operator=(const TZtPopupProgress&) = delete;

  int32_t GetProgress() override;
  void SetProgress(int32_t Val) override;
  std::string GetMessage() override;
  void SetMessage(const std::string& Val) override;
  std::string GetCaption() override;
  void SetCaption(const std::string& Val) override;
  bool GetCancel() override;
  // Shows the popup (nothing when it shows already); clears the cancel flag. User-interface
  // thread only.
  void BeginProgress() override;
  // Removes the popup (nothing when none shows); the cancel flag stays readable.
  void EndProgress() override;

  // The window sets it.
  void SetCancel(bool Value);
  bool InProgress() const { return FInProgress; }
  // The popup window while shown, or none.
  TZtProgressPopupForm* ProgressForm() const { return FProgressForm.get(); }

private:
  // Shows the values in the window: at once on the user-interface thread, else queued to it.
  void UpdateWindow();

  std::unique_ptr<TZtProgressPopupForm> FProgressForm;
  std::mutex FCriticalSection; // guards the four values and FWindowForThreads
  QPointer<QWidget> FActiveWindow;
  QPointer<QWidget> FFocusWidget;
  TCursorShape FSaveCursor = TCursorShape::crDefault;
  std::string FCaption;
  std::string FMessage = "No process specified";
  int32_t FProgress = 0;
  bool FCancel = false;
  bool FInProgress = false;
  QObject* FWindowForThreads = nullptr; // the window, as other threads may post to it
};

// The window to activate when the one active before has gone: among the visible, enabled
// top-level windows except Skip, the first that does not stay on top, else the first that does.
QWidget* FindActivatableWindow(QWidget* Skip);

} // namespace hulvane
