/*
 * Fills combo boxes, list boxes and popup menus from the model's enumerations. The filling
 * functions store each entity's pointer in its item, and EnumeratedGeometry reads it back by
 * index. The overloads that take a geometry list only set up an enumeration and pass it on. The
 * items hold plain pointers, so a control has to be refilled before an entity it lists is
 * destroyed and read back.
 */
#include "model/ui/GeometryEnumerationControls.h"

#include <QSignalBlocker>
#include <QVariant>

#include <memory>

namespace hulvane {

namespace {

// Stored as void*, so EntityOf must read void* as well and cast back to the same TGeometry type;
// change the two together.
QVariant EntityData(TGeometry* AGeometry) { return QVariant::fromValue(static_cast<void*>(AGeometry)); }

TGeometry* EntityOf(const QVariant& AData) { return static_cast<TGeometry*>(AData.value<void*>()); }

} // namespace

int EnumerateGeometry(const TGeometryEnumeration& AEnumeration, QComboBox& AComboBox) {
  TGeometryEnumerationItems Items;
  const int Index = AEnumeration.Enumerate(Items);
  // Filling is not a choice of the user: the control's change signals stay quiet.
  const QSignalBlocker Blocker(&AComboBox);
  AComboBox.clear();
  for (const auto& Item : Items) AComboBox.addItem(QString::fromStdString(Item.Text), EntityData(Item.Object));
  // Must follow the filling: a combo box selects its first item by itself when it is added to an
  // empty list. An Index of -1 leaves nothing chosen.
  AComboBox.setCurrentIndex(Index);
  return Index;
}

int EnumerateGeometry(const TGeometryEnumeration& AEnumeration, QListWidget& AListBox) {
  TGeometryEnumerationItems Items;
  const int Index = AEnumeration.Enumerate(Items);
  const QSignalBlocker Blocker(&AListBox);
  AListBox.clear();
  for (const auto& Item : Items) {
    // Passing the list box as parent appends the entry and hands over its ownership, so no addItem
    // call follows.
    auto* Entry = new QListWidgetItem(QString::fromStdString(Item.Text), &AListBox);
    Entry->setData(Qt::UserRole, EntityData(Item.Object));
  }
  AListBox.setCurrentRow(Index);
  return Index;
}

int EnumerateGeometry(TGeometry* AGeometry, TGeometryList& AGeometryList, const TGeometryClassSetArray& AValidClasses,
                      TGeometryEnumerationOptions AOptions, QComboBox& AComboBox) {
  TGeometryEnumeration Enumeration(AGeometryList, AValidClasses);
  Enumeration.Selected = AGeometry;
  Enumeration.Options = AOptions;
  return EnumerateGeometry(Enumeration, AComboBox);
}

int EnumerateGeometry(TGeometry* AGeometry, TGeometryList& AGeometryList, const TGeometryClassSetArray& AValidClasses,
                      TGeometryEnumerationOptions AOptions, QListWidget& AListBox) {
  TGeometryEnumeration Enumeration(AGeometryList, AValidClasses);
  Enumeration.Selected = AGeometry;
  Enumeration.Options = AOptions;
  return EnumerateGeometry(Enumeration, AListBox);
}

TGeometry* EnumeratedGeometry(const QComboBox& AComboBox, int AIndex) {
  if (AIndex < 0 || AIndex >= AComboBox.count()) return nullptr;
  return EntityOf(AComboBox.itemData(AIndex));
}

TGeometry* EnumeratedGeometry(const QListWidget& AListBox, int AIndex) {
  // item() returns null for a row outside the list, so the range is tested before the result is
  // dereferenced. This also covers a current row of -1.
  if (AIndex < 0 || AIndex >= AListBox.count()) return nullptr;
  return EntityOf(AListBox.item(AIndex)->data(Qt::UserRole));
}

void FillAvailableMenu(QMenu& AMenu, QObject* AContext, const std::function<void(TGMenuItem&)>& AEnumerate) {
  AMenu.clear();
  // Shared because the actions outlive this function: each one captures the model together with
  // the raw Item pointer into it, and the model goes when the last of them is deleted.
  auto Available = std::make_shared<TGMenuItem>();
  AEnumerate(*Available);
  for (int I = 0; I < Available->Count(); ++I) {
    TGMenuItem* Item = Available->Items(I);
    if (Item->Caption == "-") {
      AMenu.addSeparator();
      continue;
    }
    AMenu.addAction(QString::fromStdString(Item->Caption), AContext, [Available, Item] { Item->Click(); });
  }
}

} // namespace hulvane
