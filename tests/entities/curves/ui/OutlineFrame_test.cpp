/*
 * Creates an outline dimensions entity by document command and checks its panel against it in both
 * directions. The panel's grid shows the dimensions by category, and a value typed there goes
 * through the entity's own rules, which may move other dimensions that the grid must then show
 * again. Check boxes switch drawing and scaling, and the name is typed with real key events. Two
 * helpers find grid entries by caption, so the test does not depend on row numbers.
 */
#include "entities/curves/ui/OutlineFrame.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <variant>

#include "controls/ui/ZtColorPanel.h"
#include "controls/ui/ZtParameterGrid.h"
#include "controls/ui/ZtSpin.h"
#include "entities/curves/CurveEntities.h"
#include "entities/curves/GeoOutlineDimensions.h"
#include "model/document/GeometryInterface.h"
#include "support/WidgetScreens.h"

namespace hulvane {
namespace {

class OutlineFrameEnvironment : public testing::GuiApplicationEnvironment {
public:
  // The command and the panel used below need both registrations, which follow the base class's
  // own set-up.
  void SetUp() override {
    GuiApplicationEnvironment::SetUp();
    RegisterCurveEntityClasses();
    RegisterOutlineFrame();
  }
};

// The variable exists only for its initialiser, which hands the environment to GoogleTest before
// the tests run; GoogleTest also deletes it.
[[maybe_unused]] ::testing::Environment* const OutlineFrameEnv =
    ::testing::AddGlobalTestEnvironment(new OutlineFrameEnvironment);

// Gives a child's rectangle in host coordinates, however deeply the child is nested, so it can be
// used on the host's picture.
QRect OutlineAreaOf(QWidget& AHost, QWidget* AChild) {
  return QRect(AChild->mapTo(&AHost, QPoint(0, 0)), AChild->size());
}

// The grid's value of a dimension, by caption.
double GridDimension(TZtParameterGrid& AGrid, const std::string& ACaption) {
  const int32_t P = AGrid.IndexOfParameterName(ACaption);
  EXPECT_GE(P, 0) << ACaption;
  // The expectation above records a failure but does not stop the function, so a missing caption
  // must not go on to index the grid with a negative number.
  if (P < 0) return -1;
  const TParameterValue V = AGrid.GetValue(P, 0)->Value();
  // get_if gives null when the value is held as another type, where std::get would throw. The
  // result is then -1, the same as for a missing caption, so -1 cannot be checked as a real
  // dimension.
  const double* D = std::get_if<double>(&V);
  return D != nullptr ? *D : -1;
}

// Selects the value cell of the row with that caption; false when it has no row.
bool SelectDimensionCell(TZtParameterGrid& AGrid, const std::string& ACaption) {
  // A row matches when its text begins with the caption, and the first such row wins. Pass a
  // caption long enough to tell rows apart: "Length" alone would fit both "Length Overall" and
  // "Length Between Perpendiculars".
  for (int32_t R = 0; R < AGrid.RowCount(); ++R)
    if (AGrid.GetRowItem(R)->Text().rfind(ACaption, 0) == 0) return AGrid.SelectCell(R, 0);
  return false;
}

TEST(OutlineFrame, ShowsTheDimensionsByCategoryAndEditsThroughTheRules) {
  TGeometryInterface Document;
  Document.Command("cmdCreateOutlineDimensions");
  // The command returns nothing used here, so the entity is fetched by the name it was given on
  // creation.
  auto* Outline = dynamic_cast<TGeoOutlineDimensions*>(Document.GetObjectByName("PrincipleDimensions1"));
  ASSERT_NE(Outline, nullptr);
  // Colours keep red in the low byte, so the swatch is expected to be pure red.
  Outline->SetColor(0x0000FF);
  QWidget Host;
  auto* Frame = dynamic_cast<TOutlineFrame*>(Outline->EditFrame(&Host));
  ASSERT_NE(Frame, nullptr);
  auto* Layout = new QVBoxLayout(&Host);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->addWidget(Frame);
  const QImage Image = testing::ShowWidget(Host, QSize(330, 680));
  testing::SaveScreen(Image, "outline_frame");

  EXPECT_EQ(Frame->EntityClass->text(), "Outline Dimensions");
  EXPECT_EQ(Frame->Edit1->text(), "PrincipleDimensions1");
  EXPECT_EQ(Frame->DimensionsGroup->title(), "Outline Dimensions");
  TZtParameterGrid& Grid = *Frame->ZtParameterGrid1;
  EXPECT_EQ(Grid.ParameterCount(), 12);
  EXPECT_EQ(Grid.Categories().Count(), 4);
  EXPECT_DOUBLE_EQ(GridDimension(Grid, "Length Overall"), 100);
  EXPECT_DOUBLE_EQ(GridDimension(Grid, "Draught"), 6);
  EXPECT_TRUE(Frame->CheckBox5->isChecked()) << "outline";
  EXPECT_TRUE(Frame->CheckBox1->isChecked()) << "points";
  EXPECT_FALSE(Frame->CheckBox2->isChecked()) << "contours";
  EXPECT_FALSE(Frame->CheckBox3->isChecked());
  EXPECT_FALSE(Frame->CheckBox4->isChecked());
  // The caption in blue, the colour swatch red, the grid's category bars and values drawn.
  EXPECT_GT(testing::PixelsNear(Image, OutlineAreaOf(Host, Frame->EntityClass), QColor(0, 0, 255), 120), 20);
  // The inset of three pixels leaves the swatch's edge out of the count.
  EXPECT_GT(testing::PixelsNear(Image, OutlineAreaOf(Host, Frame->ZtColorPanel1).adjusted(3, 3, -3, -3),
                                QColor(255, 0, 0), 10),
            100);
  EXPECT_GT(testing::PixelsNear(Image, OutlineAreaOf(Host, Frame->ZtParameterGrid1), QColor(0, 0, 0), 150), 200);

  // Scaling on, then the length between perpendiculars typed: the breadths follow and the grid
  // shows the moved values.
  Frame->CheckBox3->setChecked(true);
  EXPECT_TRUE(Outline->ScaleBreadthWithLength());
  ASSERT_TRUE(SelectDimensionCell(Grid, "Length Between Perpendiculars"));
  // The value goes to the cell selected just above, so a failed selection must end the test first.
  // It is passed as text, like typed input, and the entity receives the number 80.
  Grid.ApplyEditValue(TParameterValue{std::string("80")});
  EXPECT_DOUBLE_EQ(Outline->OutlineDimensions().FP(), 80);
  // The breadth was never typed. It comes from the scaling rule, at a fifth of the new length, and
  // the grid line below proves the panel was refreshed too.
  EXPECT_DOUBLE_EQ(Outline->OutlineDimensions().Breadth(), 16);
  EXPECT_DOUBLE_EQ(GridDimension(Grid, "Breadth"), 16);
  EXPECT_DOUBLE_EQ(GridDimension(Grid, "Fore Perpendicular"), 80);
  // The bounds must follow the edit as well, not only the stored dimensions.
  EXPECT_DOUBLE_EQ(Outline->BoundsBox().MaxX, 80);

  Frame->CheckBox1->setChecked(false);
  EXPECT_FALSE(Outline->DrawPoints());
  Frame->CheckBox5->setChecked(false);
  EXPECT_FALSE(Outline->DrawOutline());
  // Selecting the old name makes the first key replace it; otherwise the new letters would be
  // added to it.
  Frame->Edit1->selectAll();
  QTest::keyClicks(Frame->Edit1, "Block");
  // Return finishes the entry, and the entity's name is checked only after it.
  QTest::keyClick(Frame->Edit1, Qt::Key_Return);
  EXPECT_EQ(Outline->GetName(), "Block");
}

} // namespace
} // namespace hulvane
