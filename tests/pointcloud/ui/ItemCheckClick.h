#pragma once
// A mouse click on the check box of a row of a tree widget, where the style draws it.
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeWidget>

namespace hulvane::testing {

inline void ClickItemCheck(QTreeWidget& AList, int ARow) {
  QTreeWidgetItem* Item = AList.topLevelItem(ARow);
  QStyleOptionViewItem Option;
  Option.initFrom(AList.viewport());
  const QRect Row = AList.visualItemRect(Item);
  Option.rect = QRect(AList.header()->sectionViewportPosition(0), Row.top(), AList.columnWidth(0), Row.height());
  Option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
  Option.text = Item->text(0);
  const QRect Check = AList.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &Option, &AList);
  QTest::mouseClick(AList.viewport(), Qt::LeftButton, {}, Check.center());
}

} // namespace hulvane::testing
