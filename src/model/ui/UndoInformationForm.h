#pragma once
// The undo debug window: the undo stack, the redo stack and the relocation map of a document's
// undo manager side by side, refreshed after every change of the stacks. A tool window that
// stays on top; closing it frees it.
#include <QWidget>

#include "model/document/UndoManager.h"

class QListWidget;

namespace hulvane {

class TUndoInformationForm : public QWidget, public IUndoInformationForm {
public:
  explicit TUndoInformationForm(TUndoManager* AManager, QWidget* AParent = nullptr);
  // Detaches the window from its manager.
  ~TUndoInformationForm() override;

  void ShowForm() override;
  void UpdateForm() override;
  void ReleaseManager() override { FManager = nullptr; }
  TUndoManager* Manager() const { return FManager; }

  // Each list is a third of the client width: W = (width - 6) / 3, the lists starting at 0,
  // W + 2 and 2W + 4, each W wide and as high as the window.
  static QRect ListRect(int Index, const QSize& ClientSize);

  QListWidget* UndoListBox = nullptr;
  QListWidget* RedoListBox = nullptr;
  QListWidget* PRMListBox = nullptr;

protected:
  void resizeEvent(QResizeEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;

private:
  void Detach();
  TUndoManager* FManager;
};

// Installs the window as the undo managers' debug window.
void InstallUndoInformationForm();

} // namespace hulvane
