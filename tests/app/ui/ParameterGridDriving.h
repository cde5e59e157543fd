#pragma once
// Driving a parameter grid as a user does: a click on a row in view, the arrow keys to the wanted
// row, typing into its editor, the drop-down list's button and item, the cell's button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QTest>

#include <string>

#include "controls/ui/ZtParameterGrid.h"

namespace hulvane::testing {

// The row of the parameter, or -1.
inline int32_t ParameterRow(TZtParameterGrid& AGrid, const std::string& AName) {
  for (int32_t R = 0; R < AGrid.RowCount(); ++R)
    if (auto* P = dynamic_cast<TZtParameter*>(AGrid.GetRowItem(R)); P != nullptr && P->Name() == AName) return R;
  return -1;
}

// A click on the middle of the row's value cell.
inline void ClickParameterRow(TZtParameterGrid& AGrid, int32_t ARow) {
  const TZtPixelRect Cell = AGrid.CellRect(ARow, 0);
  QTest::mouseClick(AGrid.viewport(), Qt::LeftButton, {},
                    QPoint((Cell.Left + Cell.Right) / 2, (Cell.Top + Cell.Bottom) / 2));
  QTest::qWait(20);
}

// Picks the parameter's value cell: a click on the first row in view that takes the selection,
// then the arrow keys until the row is reached.
inline void PickParameter(TZtParameterGrid& AGrid, const std::string& AName) {
  const int32_t Target = ParameterRow(AGrid, AName);
  ASSERT_GE(Target, 0) << AName;
  for (int32_t R = AGrid.TopRowIndex(); R < AGrid.RowCount() && AGrid.SelectedRow() < 0; ++R)
    if (dynamic_cast<TZtParameter*>(AGrid.GetRowItem(R)) != nullptr) ClickParameterRow(AGrid, R);
  ASSERT_GE(AGrid.SelectedRow(), 0) << AName;
  for (int I = 0; I < 80 && AGrid.SelectedRow() != Target; ++I)
    QTest::keyClick(&AGrid, AGrid.SelectedRow() < Target ? Qt::Key_Down : Qt::Key_Up);
  ASSERT_EQ(AGrid.SelectedRow(), Target) << AName;
}

// Picks the parameter, types the text into its editor and presses Enter.
inline void TypeParameter(TZtParameterGrid& AGrid, const std::string& AName, const QString& AText) {
  PickParameter(AGrid, AName);
  if (::testing::Test::HasFatalFailure()) return;
  // A letter or digit opens the editor with itself; other text goes in after F2, which opens it
  // with the old text selected.
  const bool Starts = !AText.isEmpty() && AText[0].isLetterOrNumber();
  if (Starts) QTest::keyClicks(&AGrid, AText.left(1));
  else QTest::keyClick(&AGrid, Qt::Key_F2);
  ASSERT_TRUE(AGrid.Editing()) << AName;
  QTest::keyClicks(&AGrid.InplaceEdit(), Starts ? AText.mid(1) : AText);
  QTest::keyClick(&AGrid.InplaceEdit(), Qt::Key_Return);
  QTest::qWait(30);
}

// Picks the parameter, opens its drop-down list with a click on the cell's list button and
// clicks the item.
inline void ChooseParameterItem(TZtParameterGrid& AGrid, const std::string& AName, const QString& AItem) {
  PickParameter(AGrid, AName);
  if (::testing::Test::HasFatalFailure()) return;
  QTest::qWait(30); // the list button is placed when the grid paints
  TPGListButton& Button = AGrid.ListButton();
  ASSERT_TRUE(Button.isVisible()) << AName;
  QTest::mouseClick(&Button, Qt::LeftButton, {}, Button.rect().center());
  ASSERT_TRUE(QTest::qWaitFor([&] { return Button.ListVisible(); }, 2000)) << AName;
  QListWidget& List = Button.List();
  QListWidgetItem* Item = nullptr;
  for (int I = 0; I < List.count(); ++I)
    if (List.item(I)->text() == AItem) Item = List.item(I);
  ASSERT_NE(Item, nullptr) << AItem.toStdString();
  QTest::mouseClick(List.viewport(), Qt::LeftButton, {}, List.visualItemRect(Item).center());
  QTest::qWait(30);
}

} // namespace hulvane::testing
