#pragma once
// The question whether to export the selected objects or everything.
#include <QDialog>

class QPushButton;

namespace hulvane {

class TExportSelectionForm : public QDialog {
public:
  explicit TExportSelectionForm(QWidget* AParent = nullptr);
  // Draws the question icon and the question.
  void PaintContents(QPainter& Canvas);
  QPushButton* SelectionButton = nullptr;  // "Export Selection", Yes
  QPushButton* EverythingButton = nullptr; // "Export Everything", All, the default

protected:
  void paintEvent(QPaintEvent* Event) override;
};

// 1 = "Export Selection", 2 = "Export Everything", 0 = closed.
int ShowExportSelectionDialog();
// The answer of a modal result of the question.
int ExportSelectionAnswer(int ModalResult);

} // namespace hulvane
