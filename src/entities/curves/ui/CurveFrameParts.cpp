#include "entities/curves/ui/CurveFrameParts.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/ui/ZtColorPanel.h"
#include "controls/ui/ZtGrid.h"
#include "controls/ui/ZtSpin.h"
#include "model/Geometry.h"

namespace hulvane {

QGroupBox* AddNameColorGroup(QWidget* AFrame, QVBoxLayout* ALayout, TZtEdit*& AEdit, TZtColorPanel*& APanel,
                             const char* AEditName) {
  auto* Group = new QGroupBox("Name and Color", AFrame);
  FillNameColorGroup(Group, AEdit, APanel, AEditName);
  ALayout->addWidget(Group);
  return Group;
}

void FillNameColorGroup(QWidget* AGroup, TZtEdit*& AEdit, TZtColorPanel*& APanel, const char* AEditName,
                        const char* APanelName) {
  auto* NameLayout = new QHBoxLayout(AGroup);
  AEdit = new TZtEdit(AGroup);
  AEdit->setObjectName(AEditName);
  AEdit->SetAllowEmpty(true);
  APanel = new TZtColorPanel(AGroup);
  APanel->setObjectName(APanelName);
  APanel->setFixedSize(40, 22);
  NameLayout->addWidget(AEdit, 1);
  NameLayout->addWidget(APanel);
}

void ConnectNameColorGroup(TZtEdit* AEdit, TZtColorPanel* APanel, std::function<TGeometry*()> AEntity) {
  AEdit->OnChange = [AEdit, AEntity](TZtEdit*) {
    if (TGeometry* Entity = AEntity()) Entity->SetUIName(AEdit->text().toStdString());
  };
  APanel->OnChange = [APanel, AEntity](TZtColorPanel*) {
    if (TGeometry* Entity = AEntity()) Entity->SetColor(APanel->Color());
  };
}

QToolButton* NewFlatToolButton(QWidget* AParent, const char* AName, const QString& AText, const QString& AHint) {
  auto* Button = new QToolButton(AParent);
  Button->setObjectName(AName);
  Button->setText(AText);
  Button->setToolTip(AHint);
  Button->setAutoRaise(true);
  return Button;
}

QMenu* NewPointGridPopup(QWidget* AFrame, TZtGrid* AGrid, QAction*& ACopy, QAction*& APaste) {
  auto* Menu = new QMenu(AFrame);
  ACopy = Menu->addAction("Copy Selected Points", [AGrid] {
    if (AGrid->SelectedRange().ValidSelection()) AGrid->CopySelectionToClipboard();
  });
  ACopy->setShortcut(QKeySequence::Copy);
  APaste = Menu->addAction("Paste", [AGrid] { AGrid->PasteClipboardToSelection(); });
  APaste->setShortcut(QKeySequence::Paste);
  AGrid->setContextMenuPolicy(Qt::CustomContextMenu);
  QAction* Paste = APaste;
  QObject::connect(AGrid, &QWidget::customContextMenuRequested, AFrame, [AGrid, Menu, Paste](const QPoint& At) {
    Paste->setEnabled(AGrid->CanPasteClipboardToSelection());
    Menu->popup(AGrid->mapToGlobal(At));
  });
  return Menu;
}

TZtGrid* NewCoordinateGrid(QWidget* AParent, const char* AName, int ARows) {
  auto* Grid = new TZtGrid(AParent);
  Grid->setObjectName(AName);
  Grid->SetGridSize(4, ARows);
  Grid->SetFixedColumns(1);
  Grid->SetFixedRows(1);
  Grid->SetFormat(lfNumeric);
  Grid->FloatFormat().SetFormat(ffFixed);
  Grid->FloatFormat().SetPrecision(15);
  Grid->FloatFormat().SetDigits(3);
  Grid->SetOptions(Grid->Options() | GridOptionBit(loRangeSelection) | GridOptionBit(loEditing) |
                   GridOptionBit(loAllowMultiCellPaste) | GridOptionBit(loAllowMultiCellEntry));
  return Grid;
}

} // namespace hulvane
