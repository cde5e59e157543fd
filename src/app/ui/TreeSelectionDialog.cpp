/*
 * Shows a selection tree as a two-level list, groups above their items, and lets the user check
 * items by mouse or Space. The checks live in TGeoSelectionTree, not in the widget: the form's
 * event filter passes clicks and keys to the tree and redraws a row's icon when the tree reports a
 * change. The dialog owns the tree and lends it to a form that exists only during Execute, so the
 * tree outlasts each form.
 */
#include "app/ui/TreeSelectionDialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/ui/SelectionForm.h"

namespace hulvane {

namespace {

constexpr int SelectionItemRole = Qt::UserRole;

} // namespace

TGeoSelectionTreeView::TGeoSelectionTreeView(TGeoSelectionTree& ATree, QTreeWidget* AView)
    : FTree(ATree), FView(AView) {}

// Rebuilds all rows from the tree, so it can be called again. Painting is off meanwhile, to avoid
// drawing half-filled states.
void TGeoSelectionTreeView::Enumerate() {
  FView->setUpdatesEnabled(false);
  FView->clear();
  for (int I = 0; I < FTree.Nodes().Count(); ++I) {
    const TGeoSelectionNode* Node = FTree.Nodes().GetNode(I);
    auto* Group = new QTreeWidgetItem(FView);
    Group->setText(0, QString::fromStdString(Node->Caption()));
    Group->setIcon(0, SelectionGlyph(Node->ImageIndex()));
    for (int J = 0; J < Node->Items().Count(); ++J) {
      TGeoSelectionItem* Item = Node->Items().GetItem(J);
      auto* Child = new QTreeWidgetItem(Group);
      Child->setText(0, QString::fromStdString(Item->Name()));
      // The row holds the bare address of an item it does not own; rows must be rebuilt before use
      // if the tree's items are replaced.
      Child->setData(0, SelectionItemRole, QVariant::fromValue(reinterpret_cast<quintptr>(Item)));
      Child->setIcon(0, SelectionGlyph(FTree.ImageIndexOf(*Item)));
    }
  }
  FView->setUpdatesEnabled(true);
}

// Group rows carry no address; their empty value reads as 0 and gives null, as does a missing row.
TGeoSelectionItem* TGeoSelectionTreeView::ItemOf(const QTreeWidgetItem* ANode) const {
  return ANode == nullptr ? nullptr
                          : reinterpret_cast<TGeoSelectionItem*>(ANode->data(0, SelectionItemRole).value<quintptr>());
}

// The icon zone is the icon's width plus 4 pixels from the row's left edge: with a 16 pixel icon
// and a row starting at 38, x from 38 to 57 counts. An unset icon size is taken as 16.
bool TGeoSelectionTreeView::OnIcon(const QPoint& AViewportPos) const {
  QTreeWidgetItem* Node = FView->itemAt(AViewportPos);
  if (Node == nullptr) return false;
  const QRect Rect = FView->visualItemRect(Node);
  const int IconWidth = FView->iconSize().isValid() ? FView->iconSize().width() : 16;
  return AViewportPos.x() >= Rect.left() && AViewportPos.x() < Rect.left() + IconWidth + 4;
}

void TGeoSelectionTreeView::ShowCheck(QTreeWidgetItem* ANode) {
  if (TGeoSelectionItem* Item = ItemOf(ANode)) ANode->setIcon(0, SelectionGlyph(FTree.ImageIndexOf(*Item)));
}

TTreeSelectionForm::TTreeSelectionForm(TGeoSelectionTree& ATree, QWidget* AParent)
    : QDialog(AParent), FTree(ATree) {
  setObjectName("TreeSelectionForm");
  setWindowTitle("Selection");
  auto* Layout = new QVBoxLayout(this);
  FTreeView = new QTreeWidget(this);
  FTreeView->setObjectName("TreeView1");
  FTreeView->setHeaderHidden(true);
  FTreeView->setIndentation(19);
  Layout->addWidget(FTreeView, 1);
  auto* Buttons = new QHBoxLayout;
  Buttons->addStretch();
  FOk = new QPushButton("Ok", this);
  FOk->setDefault(true);
  FCancel = new QPushButton("Cancel", this);
  Buttons->addWidget(FOk);
  Buttons->addWidget(FCancel);
  Layout->addLayout(Buttons);
  connect(FOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);
  FFiller = std::make_unique<TGeoSelectionTreeView>(FTree, FTreeView);
  FFiller->Enumerate();
  // Mouse events arrive at the viewport and key events at the tree widget itself, so both need the
  // filter.
  FTreeView->viewport()->installEventFilter(this);
  FTreeView->installEventFilter(this);
  resize(492, 328);
}

// A click counts only when the button is released over the current row. The release still goes on
// to the widget, while a Space that the tree handled stops here.
bool TTreeSelectionForm::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == FTreeView->viewport() && Event->type() == QEvent::MouseButtonRelease) {
    const QPoint Pos = static_cast<QMouseEvent*>(Event)->position().toPoint();
    QTreeWidgetItem* Node = FTreeView->itemAt(Pos);
    if (Node != nullptr && Node == FTreeView->currentItem() &&
        FTree.Click(FFiller->ItemOf(Node), FFiller->OnIcon(Pos)))
      FFiller->ShowCheck(Node);
  } else if (Watched == FTreeView && Event->type() == QEvent::KeyPress) {
    int Key = static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Space ? 32 : 0;
    QTreeWidgetItem* Node = FTreeView->currentItem();
    if (Key == 32 && FTree.KeyPress(FFiller->ItemOf(Node), Key)) {
      FFiller->ShowCheck(Node);
      return true; // the key does not reach the control
    }
  }
  return QDialog::eventFilter(Watched, Event);
}

TTreeSelectionDialog::TTreeSelectionDialog(TGeometryList* AGeometryList, TGeometryClassSetArray ValidClasses,
                                           TGeometryEnumerationFilter AFilter)
    : FSelectionList(std::make_unique<TGeoSelectionTree>(AGeometryList, std::move(ValidClasses), std::move(AFilter))) {}

bool TTreeSelectionDialog::Execute(const std::function<void(TTreeSelectionForm&)>& AShown) {
  TTreeSelectionForm Form(*FSelectionList, QApplication::activeWindow());
  Form.setWindowTitle(QString::fromStdString(FCaption));
  FSelectionList->SetImageIndexes(UncheckedItemGlyph, CheckedItemGlyph);
  // The zero timer fires once exec() runs its event loop, so AShown meets a form already open;
  // both references stay valid because exec() blocks until the form closes.
  if (AShown) QTimer::singleShot(0, &Form, [&Form, &AShown] { AShown(Form); });
  return Form.exec() == QDialog::Accepted;
}

} // namespace hulvane
