/*
 * Tests the check combo box from the outside: the text on its closed face, the size and place of
 * its popup list, and the keys it takes while the list is open. Checks set on the list's items and
 * checks set through the combo box end in the same face text, but only the first kind fires the
 * click event. Keys are sent to the combo box even when the list is open, and closing the list
 * fires OnCloseUp.
 */
#include "controls/ui/ZtCheckCombo.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QVBoxLayout>

#include "support/WidgetScreens.h"

namespace hulvane {
namespace {

using testing::CountPixelsNear;
using testing::SaveScreen;
using testing::ShowWidget;

// A window with a check combo placed well inside the screen.
struct TCheckComboHost : QWidget {
  TCheckComboHost() {
    auto* L = new QVBoxLayout(this);
    L->setContentsMargins(10, 10, 10, 10);
    Combo = new TZtCheckComboBox;
    // With the margins of 10 this makes the 165 by 41 window the tests ask for.
    Combo->setFixedSize(145, 21);
    L->addWidget(Combo);
    move(100, 100);
  }
  TZtCheckComboBox* Combo;
};

TEST(CheckComboQt, FaceShowsTheCheckedItemsOrEmptySelection) {
  TCheckComboHost Host;
  Host.Combo->SetItems(std::string("A,B,C"));
  EXPECT_EQ(Host.Combo->SelectionText(), "<<empty selection>>");
  SaveScreen(ShowWidget(Host, QSize(165, 41)), "check_combo_empty");
  Host.Combo->SetChecked(1, true);
  Host.Combo->SetChecked(2, true);
  EXPECT_EQ(Host.Combo->SelectionText(), "B, C");
  const QImage Face = ShowWidget(Host, QSize(165, 41));
  SaveScreen(Face, "check_combo");
  // The combo box sits at (10, 10) in the host, so the area starts at (15, 13).
  const QRect TextArea(Host.Combo->mapTo(&Host, QPoint(5, 3)), QSize(60, 15));
  EXPECT_GT(CountPixelsNear(Face, TextArea, QColor(0, 0, 0), 100), 10) << "the face text is drawn";
}

TEST(CheckComboQt, ClickingACheckUpdatesTheFaceAndFires) {
  TZtCheckComboBox Combo;
  Combo.SetItems(std::string("A,B,C"));
  int Clicks = 0;
  Combo.OnClickCheck = [&](TZtCheckComboBox*) { ++Clicks; };
  Combo.PopupList()->item(0)->setCheckState(Qt::Checked); // as a click on the check box does
  EXPECT_EQ(Clicks, 1);
  EXPECT_EQ(Combo.SelectionText(), "A");
  Combo.SetChecked(2, true); // written through the combo box: no click event
  EXPECT_EQ(Clicks, 1);
  EXPECT_EQ(Combo.SelectionText(), "A, C");
  Combo.CheckAll(cbUnchecked, false, false);
  EXPECT_EQ(Combo.SelectionText(), "<<empty selection>>");
  Combo.OnCustomUpdateText = [](TZtCheckComboBox*, std::string& S) { S = "Custom"; };
  Combo.SetChecked(0, true);
  EXPECT_EQ(Combo.SelectionText(), "Custom");
}

TEST(CheckComboQt, TwentyItemsDropDownEightHighAndEscapeClosesTheList) {
  TCheckComboHost Host;
  std::vector<std::string> Items;
  for (int i = 0; i < 20; ++i) Items.push_back("Item " + std::to_string(i));
  Host.Combo->SetItems(Items);
  Host.Combo->SetChecked(3, true);
  int Closed = 0;
  Host.Combo->OnCloseUp = [&](TZtCheckComboBox*) { ++Closed; };
  ShowWidget(Host, QSize(165, 41));
  QTest::mouseClick(Host.Combo, Qt::LeftButton, {}, QPoint(20, 10));
  ASSERT_TRUE(Host.Combo->ListVisible());
  TZtCheckPopupList* List = Host.Combo->PopupList();
  // Of the 20 items 8 set the height; the 2 extra pixels do not depend on the number of items.
  EXPECT_EQ(List->height(), 8 * List->ItemHeight() + 2);
  EXPECT_EQ(List->width(), 145);
  const QPoint ComboBottomRight = Host.Combo->mapToGlobal(QPoint(145, 21));
  // QRect counts its right edge as left + width - 1, so a list flush with the combo box ends one
  // pixel short of x = 145.
  EXPECT_EQ(List->geometry().topRight(), ComboBottomRight - QPoint(1, 0));
  EXPECT_TRUE(QTest::qWaitForWindowExposed(List, 2000));
  QTest::qWait(50);
  const QImage ListImage = List->grab().toImage();
  SaveScreen(ListImage, "check_combo_list");
  EXPECT_GT(CountPixelsNear(ListImage, ListImage.rect(), QColor(0, 0, 0), 100), 50);

  QTest::keyClick(Host.Combo, Qt::Key_Escape, Qt::AltModifier);
  EXPECT_TRUE(Host.Combo->ListVisible()) << "Alt+Escape is not the combo box's";
  QTest::keyClick(Host.Combo, Qt::Key_Escape);
  EXPECT_FALSE(Host.Combo->ListVisible());
  EXPECT_EQ(Closed, 1);
}

TEST(CheckComboQt, AnEmptyListDropsDownOneItemHigh) {
  TCheckComboHost Host;
  ShowWidget(Host, QSize(165, 41));
  Host.Combo->DropDown();
  // No items still count as one; otherwise the list would be 2 pixels high.
  EXPECT_EQ(Host.Combo->PopupList()->height(), Host.Combo->PopupList()->ItemHeight() + 2);
  Host.Combo->CloseUp();
}

TEST(CheckComboQt, TypingSearchesTheOpenList) {
  TCheckComboHost Host;
  Host.Combo->SetItems(std::string("Alpha,Beta,Cabin,Capa"));
  uint32_t Now = 5000;
  // The search reads its time from Now, so the test sets the pause between keys without waiting.
  Host.Combo->PopupList()->Search() = TZtCheckSearch([&] { return Now; });
  ShowWidget(Host, QSize(165, 41));
  Host.Combo->DropDown();
  QTest::keyClick(Host.Combo, Qt::Key_C);
  EXPECT_EQ(Host.Combo->ItemIndex(), 2);
  Now += 500;
  QTest::keyClick(Host.Combo, Qt::Key_P, Qt::NoModifier); // "cp": no item, selection stays
  EXPECT_EQ(Host.Combo->ItemIndex(), 2);
  // After this longer pause the search starts afresh: B alone finds Beta, whereas adding it to the
  // earlier letters would find nothing.
  Now += 2500;
  QTest::keyClick(Host.Combo, Qt::Key_B);
  EXPECT_EQ(Host.Combo->ItemIndex(), 1);
  QTest::keyClick(Host.Combo, Qt::Key_Return);
  EXPECT_FALSE(Host.Combo->ListVisible());
}

TEST(CheckComboQt, SetItemsKeepsALongText) {
  TZtCheckComboBox Combo;
  std::string Text;
  for (int i = 0; i < 80; ++i) Text += (i ? "," : "") + std::string("Quantity") + std::to_string(i);
  Combo.SetItems(Text);
  // The text is 869 characters long: 640 for the names, 150 digits and 79 commas.
  ASSERT_EQ(Combo.Items().size(), 80u);
  EXPECT_EQ(Combo.Items().back(), "Quantity79");
}

} // namespace
} // namespace hulvane
