#pragma once
// "Napa Import Messages": the messages of a geometry definition text import, one tree node per
// object. Faults of the text itself can only be closed; faults of the translation ask whether to
// import what was translated.
#include <QDialog>

#include "exchange/ship/IoNapa.h"

class QPushButton;
class QTreeWidget;

namespace hulvane {

class TNapaImportForm : public QDialog {
public:
  explicit TNapaImportForm(QWidget* AParent = nullptr);
  // The design size: the controls are placed, not laid out.
  QSize sizeHint() const override { return {601, 304}; }

  TNapaImportFormStyle Style() const { return FStyle; }
  void SetStyle(TNapaImportFormStyle AStyle);
  // Fills the tree from the collector (not owned).
  void SetInfo(TTrackInfo* AInfo);

  QTreeWidget* TreeView1;
  QPushButton* Button1;
  QPushButton* Button2;

private:
  TNapaImportFormStyle FStyle = niClose;
  TTrackInfo* FInfo = nullptr;
};

// Makes the import show its messages in the form whenever there are windows.
void RegisterNapaImportForm();

} // namespace hulvane
