/*
 * Checks a colour list, two font combo boxes, a client that tiles a picture over a form or an MDI
 * area, and a catcher for dropped files. Each test builds its own widgets on the stack, so no
 * state passes from one test to the next. Painting is judged by sampling pixels of the image that
 * ShowWidget returns, behaviour by sending Qt mouse and drag events and recording what the
 * callbacks receive. Callbacks are assigned before the event that should raise them.
 */
#include "controls/ui/ZtSmallControls.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include "support/WidgetScreens.h"

namespace hulvane {
namespace {

using testing::SaveScreen;
using testing::ShowWidget;

TEST(SmallControlsQt, ColourListShowsSwatchesAndEditsUnlessReadOnly) {
  TZtColorListBox List;
  List.AddColor("Hull", QColor(200, 30, 30));
  List.AddColor("Deck", QColor(30, 150, 30));
  List.AddColor("Waterline", QColor(20, 40, 220));
  // The lookup ignores letter case: "deck" finds "Deck" at index 1.
  EXPECT_EQ(List.IndexOfColorName("deck"), 1);
  // An unknown name yields black, so the colour alone does not tell a missing entry from a black
  // one.
  EXPECT_EQ(List.GetColorByName("Keel"), QColor(Qt::black));
  List.SetColorByName("Keel", Qt::yellow); // nothing to change
  EXPECT_EQ(List.GetColorByName("Hull"), QColor(200, 30, 30));

  const QImage Image = ShowWidget(List, QSize(180, 80));
  SaveScreen(Image, "color_list");
  // The second item's swatch: a square one pixel inside the item's height.
  const QRect R = List.visualItemRect(List.item(1)).translated(List.viewport()->mapTo(&List, QPoint()));
  // The image covers the whole list while item rectangles are in viewport coordinates, hence the
  // mapping into R. Offset (7, 8) falls inside the swatch and (1, 8) on its black left edge.
  EXPECT_TRUE(testing::PixelNear(Image, R.topLeft() + QPoint(7, 8), QColor(30, 150, 30)));
  EXPECT_TRUE(testing::PixelNear(Image, R.topLeft() + QPoint(1, 8), Qt::black));

  int Changes = 0;
  List.OnChange = [&](TZtColorListBox*, int I, const std::string& Name, QColor C) {
    ++Changes;
    EXPECT_EQ(I, 2);
    EXPECT_EQ(Name, "Waterline");
    EXPECT_EQ(C, QColor(Qt::cyan));
  };
  // Supplies the new colour without a user. The colour written through the reference is the one
  // that the list then stores and passes to OnChange.
  List.ChooseColor = [](QColor& C) {
    C = Qt::cyan;
    return true;
  };
  List.setCurrentRow(2);
  const QPoint At = List.visualItemRect(List.item(2)).center();
  // The same double click is made twice at one position, so the read-only flag alone explains why
  // the first changes nothing.
  List.SetReadonly(true);
  QTest::mouseDClick(List.viewport(), Qt::LeftButton, {}, At);
  EXPECT_EQ(Changes, 0);
  List.SetReadonly(false);
  QTest::mouseDClick(List.viewport(), Qt::LeftButton, {}, At);
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(List.GetColor(2), QColor(Qt::cyan));
}

TEST(SmallControlsQt, StyleListFollowsTheFontAndShowsRegularForUnderline) {
  TZtFontStyleComboBox Styles;
  QFont F = Styles.font();
  F.setUnderline(true);
  F.setBold(true);
  Styles.setFont(F);
  // With bold and underline both set, the selected entry is "Regular" and not a bold one.
  Styles.Loaded();
  EXPECT_EQ(Styles.count(), 4);
  EXPECT_EQ(Styles.currentText(), "Regular");
  // Here the influence runs the other way: choosing an entry changes the combo box's own font,
  // index 3 setting both bold and italic.
  Styles.setCurrentIndex(3);
  EXPECT_TRUE(Styles.font().bold());
  EXPECT_TRUE(Styles.font().italic());

  TZtFontTypefaceComboBox Faces;
  Faces.Loaded();
  // Without a typeface the index below would be -1 and the comparison would prove nothing.
  ASSERT_GT(Faces.count(), 0);
  Faces.setCurrentIndex(Faces.count() - 1);
  EXPECT_EQ(Faces.font().family(), Faces.itemText(Faces.count() - 1));

  // A style's typeface: an installed one is shown (letter case aside) without a second item; one
  // this computer lacks is listed in its place in the order and shown; no name shows nothing.
  const int Installed = Faces.count();
  const QString First = Faces.itemText(0);
  // The upper-case name selects the existing item, and the text shown keeps the list's spelling.
  Faces.SelectTypeface(First.toUpper());
  EXPECT_EQ(Faces.currentText(), First);
  EXPECT_EQ(Faces.count(), Installed);
  const QString Missing = "Mmmissing Typeface";
  ASSERT_EQ(Faces.findText(Missing), -1);
  Faces.SelectTypeface(Missing);
  EXPECT_EQ(Faces.currentText(), Missing);
  EXPECT_EQ(Faces.count(), Installed + 1);
  const int At = Faces.currentIndex();
  // The place depends on the fonts installed, so each neighbour is compared only if there is one.
  if (At > 0) EXPECT_LE(QString::compare(Faces.itemText(At - 1), Missing, Qt::CaseInsensitive), 0);
  if (At + 1 < Faces.count()) EXPECT_GE(QString::compare(Faces.itemText(At + 1), Missing, Qt::CaseInsensitive), 0);
  Faces.SelectTypeface(Missing);
  EXPECT_EQ(Faces.count(), Installed + 1) << "listed once";
  Faces.SelectTypeface("");
  EXPECT_EQ(Faces.currentIndex(), -1);
}

TEST(SmallControlsQt, PaintClientTilesOnlyWithAPicture) {
  QWidget Empty;
  TZtPaintFormClient EmptyClient(&Empty);
  ShowWidget(Empty, QSize(100, 60));
  EXPECT_FALSE(EmptyClient.HandlerAssigned());

  QWidget Form;
  TZtPaintFormClient Client(&Form);
  QPixmap Tile(20, 20);
  Tile.fill(QColor(10, 120, 90));
  Client.SetImage(Tile);
  Client.SetTileOptions(toStagger);
  const QImage Image = ShowWidget(Form, QSize(100, 60));
  EXPECT_TRUE(Client.HandlerAssigned());
  // With 20 x 20 tiles on a 100 x 60 form, x = 99 is the last column and y = 59 the last row, so
  // the staggered tiles have to reach both far edges.
  EXPECT_TRUE(testing::PixelNear(Image, QPoint(99, 30), QColor(10, 120, 90)));
  EXPECT_TRUE(testing::PixelNear(Image, QPoint(2, 59), QColor(10, 120, 90)));
  // Emptied after installing: nothing is painted, nothing divides by its zero size.
  Client.SetImage(QPixmap());
  // repaint() paints before it returns, so the empty picture is exercised here and not at some
  // later pass of the event loop.
  Form.repaint();
  EXPECT_FALSE(Client.PaintTiles(&Form));
}

TEST(SmallControlsQt, PaintClientTilesTheMdiArea) {
  QMainWindow Main;
  auto* Area = new QMdiArea;
  // A background unlike the tile's colour, so that the pixel checked below can only come from a
  // tile.
  Area->setBackground(QColor(250, 250, 0));
  Main.setCentralWidget(Area);
  TZtPaintFormClient Client(&Main);
  QPixmap Tile(16, 16);
  Tile.fill(QColor(120, 20, 120));
  Client.SetImage(Tile);
  const QImage Image = ShowWidget(Main, QSize(160, 100));
  // The client was given the main window, yet it paints on the MDI area's viewport, which covers
  // the window's centre.
  EXPECT_EQ(Client.PaintedWindow(), Area->viewport());
  const QPoint Centre = Area->viewport()->mapTo(&Main, Area->viewport()->rect().center());
  EXPECT_TRUE(testing::PixelNear(Image, Centre, QColor(120, 20, 120)));
}

TEST(SmallControlsQt, ThreeDroppedFilesAreReportedOnce) {
  QWidget Owner;
  TZtCatchFile Catch(&Owner);
  EXPECT_TRUE(Owner.acceptDrops());
  std::vector<std::vector<std::string>> Calls;
  // Each call is stored whole, which tells one call with three names from three calls with one
  // name each.
  Catch.OnCatchFiles = [&](TZtCatchFile*, const std::vector<std::string>& Names) { Calls.push_back(Names); };
  QMimeData Data;
  Data.setUrls({QUrl::fromLocalFile("/tmp/a.hull"), QUrl::fromLocalFile("/tmp/b.hull"),
                QUrl::fromLocalFile("/tmp/c.hull")});
  ShowWidget(Owner, QSize(80, 40));
  // Both events keep only a pointer to Data, so it has to outlive them.
  QDragEnterEvent Enter(QPoint(5, 5), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&Owner, &Enter);
  EXPECT_TRUE(Enter.isAccepted());
  QDropEvent Drop(QPointF(5, 5), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&Owner, &Drop);
  ASSERT_EQ(Calls.size(), 1u);
  EXPECT_EQ(Calls[0], (std::vector<std::string>{"/tmp/a.hull", "/tmp/b.hull", "/tmp/c.hull"}));
}

} // namespace
} // namespace hulvane
