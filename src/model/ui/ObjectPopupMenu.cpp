/*
 * Fills the popup of a window that lists a document's entities. AddSelectionItems adds fixed
 * entries that ask a callback for the document at each click, so they hold no document pointer
 * themselves. InsertObjectMenu copies the document's own item tree above them as tagged Qt
 * actions, and RemoveObjectMenu finds those actions again by the tag. Inserting starts by
 * removing, so repeated calls do not pile up copies.
 */
#include "model/ui/ObjectPopupMenu.h"

#include <QAction>
#include <QMenu>

#include "model/GeometryList.h"
#include "model/GeometryMenu.h"
#include "model/document/GeometryInterface.h"

namespace hulvane {

namespace {

// Must not be 0: an action without data yields 0 from toInt, so the fixed items would be removed
// as well.
constexpr int ObjectMenuTag = 1; // the inserted items carry it; the fixed ones do not

// Copies the visible items in order before ABefore; null, as passed for a submenu, makes
// insertAction append. The click handlers keep raw Item pointers, so the item tree must outlive
// the actions.
void AddMenuItems(QMenu* AMenu, QAction* ABefore, TGMenuItem& AItem, QObject* AContext) {
  for (int I = 0; I < AItem.Count(); ++I) {
    TGMenuItem* Item = AItem.Items(I);
    if (!Item->Visible) continue;
    QAction* Action = nullptr;
    if (Item->Caption == "-") {
      Action = new QAction(AMenu);
      Action->setSeparator(true);
    } else if (Item->Count() > 0) {
      auto* Sub = new QMenu(QString::fromStdString(Item->Caption), AMenu);
      AddMenuItems(Sub, nullptr, *Item, AContext);
      Action = Sub->menuAction();
    } else {
      Action = new QAction(QString::fromStdString(Item->Caption), AMenu);
      Action->setCheckable(Item->Checked);
      Action->setChecked(Item->Checked);
      QObject::connect(Action, &QAction::triggered, AContext, [Item] { Item->Click(); });
    }
    Action->setEnabled(Item->Enabled);
    Action->setData(ObjectMenuTag);
    AMenu->insertAction(ABefore, Action);
  }
}

} // namespace

void AddSelectionItems(QMenu& APopup, QObject* AContext, std::function<TGeometryList*()> ADocument) {
  auto On = [ADocument](void (TGeometryList::*AOperation)()) {
    return [ADocument, AOperation] {
      if (TGeometryList* Document = ADocument()) (Document->*AOperation)();
    };
  };
  APopup.addAction("Select All", AContext, On(&TGeometryList::SelectAll));
  APopup.addAction("Select None", AContext, On(&TGeometryList::SelectNone));
  APopup.addAction("Invert Selection", AContext, On(&TGeometryList::SelectInvert));
  APopup.addSeparator();
  // As the main window's buttons: the selection, or everything when nothing is selected (a
  // hidden entity is no longer selected, so Show brings back what Hide took away).
  auto SelectedOrAll = [ADocument](void (TGeometryList::*ASelected)(), void (TGeometryList::*AAll)()) {
    return [ADocument, ASelected, AAll] {
      if (TGeometryList* Document = ADocument()) (Document->*(Document->NumSelected() > 0 ? ASelected : AAll))();
    };
  };
  APopup.addAction("Show", AContext, SelectedOrAll(&TGeometryList::ShowSelected, &TGeometryList::ShowAll));
  APopup.addAction("Hide", AContext, SelectedOrAll(&TGeometryList::HideSelected, &TGeometryList::HideAll));
}

void RemoveObjectMenu(QMenu& APopup) {
  // actions() returns its list by value, so removing from the popup does not disturb the loop.
  for (QAction* A : APopup.actions())
    if (A->data().toInt() == ObjectMenuTag) {
      APopup.removeAction(A);
      A->deleteLater();
    }
}

void InsertObjectMenu(QMenu& APopup, TGeometryList* ADocument, QObject* AContext) {
  RemoveObjectMenu(APopup);
  auto* Document = dynamic_cast<TGeometryInterface*>(ADocument);
  TGMenuItem* Menu = Document == nullptr ? nullptr : Document->ObjectMenu();
  if (Menu == nullptr) return;
  QAction* First = APopup.actions().isEmpty() ? nullptr : APopup.actions().first();
  auto* Separator = new QAction(&APopup);
  Separator->setSeparator(true);
  Separator->setData(ObjectMenuTag);
  // The separator goes in first and then marks the insertion point: items A and B give A, B,
  // separator, then the former first entry. In an empty popup First is null and the separator is
  // appended.
  APopup.insertAction(First, Separator);
  AddMenuItems(&APopup, Separator, *Menu, AContext);
}

} // namespace hulvane
