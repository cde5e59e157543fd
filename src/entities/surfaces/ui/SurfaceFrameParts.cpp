#include "entities/surfaces/ui/SurfaceFrameParts.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "model/GeometryMenu.h"

namespace hulvane {

namespace {

QToolButton* SurfacePartsRemoveButton(QWidget* AParent, const char* AName, const QString& AHint) {
  auto* Button = new QToolButton(AParent);
  Button->setObjectName(AName);
  Button->setText(QString::fromUtf8("\u2715"));
  Button->setToolTip(AHint);
  return Button;
}

QListWidget* SurfacePartsList(QWidget* AParent, int AMinHeight) {
  auto* List = new QListWidget(AParent);
  List->setObjectName("ListBox1");
  List->setSelectionMode(QAbstractItemView::ExtendedSelection);
  List->setMinimumHeight(AMinHeight);
  return List;
}

} // namespace

QGroupBox* AddMemberListGroup(QWidget* AFrame, QVBoxLayout* ALayout, const QString& ADeleteHint, QToolButton*& ADelete,
                              QPushButton*& AAdd, QListWidget*& AList) {
  auto* Group = new QGroupBox("Curves", AFrame);
  auto* GroupLayout = new QVBoxLayout(Group);
  auto* Buttons = new QHBoxLayout();
  ADelete = SurfacePartsRemoveButton(Group, "DeleteEntities", ADeleteHint);
  AAdd = new QPushButton("Add Selected", Group);
  AAdd->setObjectName("AddButton");
  Buttons->addWidget(ADelete);
  Buttons->addWidget(AAdd);
  Buttons->addStretch();
  AList = SurfacePartsList(Group, 80);
  GroupLayout->addLayout(Buttons);
  GroupLayout->addWidget(AList, 1);
  ALayout->addWidget(Group, 1);
  return Group;
}

void AddSelectionList(QWidget* AGroup, QVBoxLayout* ALayout, const QString& ARemoveHint, int AMinHeight,
                      QPushButton*& AAdd, QToolButton*& ARemove, QListWidget*& AList) {
  auto* Buttons = new QHBoxLayout();
  AAdd = new QPushButton("Add", AGroup);
  AAdd->setObjectName("AddButton");
  ARemove = SurfacePartsRemoveButton(AGroup, "RemoveButton", ARemoveHint);
  Buttons->addWidget(AAdd);
  Buttons->addWidget(ARemove);
  Buttons->addStretch();
  AList = SurfacePartsList(AGroup, AMinHeight);
  ALayout->addLayout(Buttons);
  ALayout->addWidget(AList, 1);
}

void ExecAvailableMenu(QWidget* AParent, TGMenuItem& AAvailable, const QPoint& AAt) {
  QMenu Menu(AParent);
  for (int I = 0; I < AAvailable.Count(); ++I) {
    TGMenuItem* Item = AAvailable.Items(I);
    if (Item->Caption == "-")
      Menu.addSeparator();
    else
      Menu.addAction(QString::fromStdString(Item->Caption), [Item] { Item->Click(); });
  }
  if (!Menu.isEmpty()) Menu.exec(AAt);
}

} // namespace hulvane
