/*
 * Checks the edit frames of circles, arcs, dimensions and leader texts. Each test adds an entity
 * to a document, builds its frame through CircleAnnotationFrameIn, compares captions, grid rows
 * and values with the entity, and then changes a value to see where it arrives. Numbers in the
 * grids and labels are shown with the user's decimal separator, so the expected texts go through
 * CircleAnnotationLocal. Each test ends with FreeFrame, called while the host widget still exists.
 */
#include "entities/curves/ui/AnnotationFrames.h"
#include "entities/curves/ui/CircleFrames.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "controls/ZtGridClipboard.h"
#include "controls/ui/ZtGrid.h"
#include "controls/ui/ZtSpin.h"
#include "entities/curves/CurveEntities.h"
#include "entities/curves/ui/CurveEntityFrames.h"
#include "foundation/ZtWinTools.h"
#include "model/document/GeometryInterface.h"
#include "support/WidgetScreens.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// The frame of the entity shown in a host window at its normal size.
template <class TFrame>
TFrame* CircleAnnotationFrameIn(QWidget& Host, TGeometry& Entity) {
  auto* Layout = new QVBoxLayout(&Host);
  Layout->setContentsMargins(0, 0, 0, 0);
  // The cast gives null when the entity's frame is not of the type asked for; null is handed back
  // so that the ASSERT_NE of the test reports it.
  auto* Frame = dynamic_cast<TFrame*>(Entity.EditFrame(&Host));
  if (Frame != nullptr) Layout->addWidget(Frame);
  return Frame;
}

QRect CircleAnnotationArea(QWidget& Host, QWidget* Child) { return {Child->mapTo(&Host, QPoint(0, 0)), Child->size()}; }

// Takes the text by value and changes the copy: with a comma as separator "2.000" becomes "2,000",
// and with a point it stays the same.
std::string CircleAnnotationLocal(std::string Text) {
  for (char& C : Text)
    if (C == '.') C = UserDecimalSeparator();
  return Text;
}

TEST(CircleFrame, ShowsTheCentreAndTheRadius) {
  RegisterCurveEntityClasses();
  RegisterCurveEntityFrames();
  TGeometryInterface Doc;
  auto* Circle = static_cast<TGeoCircle*>(Doc.Add(std::make_unique<TGeoCircle>()));
  Circle->Circle().SetCircle(MakeCircle({1, 2, 3}, {0, 0, 1}, 2.5));
  Circle->SetName("Porthole");
  QWidget Host;
  auto* Frame = CircleAnnotationFrameIn<TCircleFrame>(Host, *Circle);
  ASSERT_NE(Frame, nullptr);
  EXPECT_EQ(Frame->EntityClass->text(), "Circle");
  EXPECT_EQ(Frame->ZtEdit1->text(), "Porthole");
  ASSERT_EQ(Frame->ZtGrid1->RowCount(), 2);
  EXPECT_EQ(Frame->ZtGrid1->GetCell(0, 1).ValueAsString(), "Centre");
  // GetCell takes the column first and then the row, so this is Y of the centre.
  EXPECT_EQ(Frame->ZtGrid1->GetCell(2, 1).ValueAsString(), CircleAnnotationLocal("2.000"));
  EXPECT_FLOAT_EQ(Frame->ZtSpinEdit1->Value(), 2.5f);

  const QImage Image = ShowWidget(Host, QSize(310, 310));
  SaveScreen(Image, "circle_frame");
  EXPECT_GT(PixelsNear(Image, CircleAnnotationArea(Host, Frame->EntityClass), QColor(0, 0, 255), 120), 20);
  EXPECT_GT(PixelsNear(Image, CircleAnnotationArea(Host, Frame->ZtGrid1), QColor(0, 0, 0), 200), 50);

  // A pasted X alone moves the centre along X; Y and Z stay.
  Frame->ZtGrid1->SetSelectedRange(TZtGridRect{1, 1, 1, 1});
  // The selected range is the single cell in column 1, row 1, which is X of the centre, so the one
  // pasted value lands there.
  PasteTextToGridSelection(*Frame->ZtGrid1, "7");
  EXPECT_DOUBLE_EQ(Circle->Circle().GetPoint(0)->X, 7);
  EXPECT_DOUBLE_EQ(Circle->Circle().GetPoint(0)->Y, 2);
  EXPECT_DOUBLE_EQ(Circle->Circle().GetPoint(0)->Z, 3);
  EXPECT_NEAR(Circle->Circle().Radius(), 2.5, 1e-9);
  // The radius box sets the radius as it holds it, in single precision.
  Frame->ZtSpinEdit1->SetValue(1.1);
  if (Frame->ZtSpinEdit1->OnChange) Frame->ZtSpinEdit1->OnChange(Frame->ZtSpinEdit1);
  // 1.1f is about 1.1000000238, which is 2.4e-8 away from 1.1, so a radius of exactly 1.1 in
  // double precision would miss the tolerance of 1e-9.
  EXPECT_NEAR(Circle->Circle().Radius(), double(1.1f), 1e-9);
  // The frame is freed while Host, its parent, still exists; Host is declared after Doc and so is
  // destroyed before the entity.
  Circle->FreeFrame();
}

TEST(ArcFrame, ShowsTheThreePoints) {
  TGeometryInterface Doc;
  auto* Arc = static_cast<TGeoArc*>(Doc.Add(std::make_unique<TGeoArc>()));
  Arc->Arc().SetStartPoint(TRPoint({1, 0, 0}));
  Arc->Arc().SetMidPoint(TRPoint({0, 1, 0}));
  Arc->Arc().SetEndPoint(TRPoint({-1, 0, 0}));
  QWidget Host;
  auto* Frame = CircleAnnotationFrameIn<TArcFrame>(Host, *Arc);
  ASSERT_NE(Frame, nullptr);
  EXPECT_EQ(Frame->EntityClass->text(), "Arc");
  ASSERT_EQ(Frame->ZtGrid1->RowCount(), 4);
  EXPECT_EQ(Frame->ZtGrid1->GetCell(0, 2).ValueAsString(), "Middle");
  EXPECT_EQ(Frame->ZtGrid1->GetCell(1, 3).ValueAsString(), CircleAnnotationLocal("-1.000"));

  const QImage Image = ShowWidget(Host, QSize(310, 270));
  SaveScreen(Image, "arc_frame");
  EXPECT_GT(PixelsNear(Image, CircleAnnotationArea(Host, Frame->ZtGrid1), QColor(0, 0, 0), 200), 80);

  // An edited end row moves that point alone.
  TZtGridValue Typed(2.0);
  // Column 2 is Y and row 3 is the end point.
  Frame->ZtGrid1->OnEditCell(*Frame->ZtGrid1, 2, 3, Typed);
  EXPECT_DOUBLE_EQ(Arc->Arc().EndPoint()->Y, 2);
  EXPECT_DOUBLE_EQ(Arc->Arc().StartPoint()->Y, 0);
  Arc->FreeFrame();
}

TEST(LinearDimensionFrame, ShowsTheSevenDistances) {
  TGeometryInterface Doc;
  auto* Dimension = static_cast<TGeoLinearDimension*>(Doc.Add(std::make_unique<TGeoLinearDimension>()));
  Dimension->P2()->XYZ(3, 4, 0);
  QWidget Host;
  auto* Frame = CircleAnnotationFrameIn<TLinearDimensionFrame>(Host, *Dimension);
  ASSERT_NE(Frame, nullptr);
  EXPECT_EQ(Frame->EntityClass->text(), "Linear Dimension");
  // The distances from the origin to (3, 4, 0): the full one, then those along X, Y and Z, then
  // those in the XY, YZ and XZ planes, which are 5, 4 and 3.
  const char* Expected[7] = {"5.000", "3.000", "4.000", "0.000", "5.000", "4.000", "3.000"};
  for (int I = 0; I < 7; ++I) EXPECT_EQ(Frame->Values[I]->text().toStdString(), CircleAnnotationLocal(Expected[I])) << I;
  EXPECT_EQ(Frame->Captions[0]->text(), "Distance XYZ: ");
  EXPECT_EQ(Frame->ZtGrid1->GetCell(0, 2).ValueAsString(), "2");

  const QImage Image = ShowWidget(Host, QSize(310, 440));
  SaveScreen(Image, "linear_dimension_frame");
  EXPECT_GT(PixelsNear(Image, CircleAnnotationArea(Host, Frame->ZtGroupBox3), QColor(0, 0, 0), 200), 100);

  // A typed Z of the second end updates the distances.
  Dimension->SetCell(2, 3, 12);
  // SetCell takes the row first and then the column, the other way round from GetCell: row 2 is
  // the second end and column 3 its Z.
  Frame->UpdatePoints();
  // The root of 3 * 3 + 4 * 4 + 12 * 12 = 169 is 13.
  EXPECT_EQ(Frame->Values[0]->text().toStdString(), CircleAnnotationLocal("13.000"));
  Dimension->FreeFrame();
}

TEST(LeaderFrame, ShowsTwoLinesOfText) {
  TGeometryInterface Doc;
  auto* Leader = static_cast<TGeoLeader*>(Doc.Add(std::make_unique<TGeoLeader>()));
  Leader->EndPoint()->XYZ(4, 2, 0);
  Leader->SetText({"Chine at %X", "frame 12"});
  QWidget Host;
  auto* Frame = CircleAnnotationFrameIn<TLeaderFrame>(Host, *Leader);
  ASSERT_NE(Frame, nullptr);
  EXPECT_EQ(Frame->EntityClass->text(), "Leader Text");
  EXPECT_EQ(Frame->Memo1->toPlainText(), "Chine at %X\nframe 12");
  EXPECT_EQ(Frame->ZtGrid1->GetCell(0, 1).ValueAsString(), "Origin");
  EXPECT_EQ(Frame->ZtGrid1->GetCell(0, 2).ValueAsString(), "End1");

  const QImage Image = ShowWidget(Host, QSize(310, 400));
  SaveScreen(Image, "leader_frame");
  EXPECT_GT(PixelsNear(Image, CircleAnnotationArea(Host, Frame->Memo1), QColor(0, 0, 0), 200), 50);

  // Typing in the box changes the text and what is shown, without an undo record.
  Frame->Memo1->setPlainText("Tip %y");
  EXPECT_EQ(Leader->Text(), std::vector<std::string>{"Tip %y"});
  // Text keeps the field as typed, while CompiledText holds the value put in its place. The end
  // point has Y 2, so the 0 shown is not taken from there.
  EXPECT_EQ(Leader->CompiledText(), std::vector<std::string>{"Tip " + CircleAnnotationLocal("0.000")});
  Leader->FreeFrame();
}

TEST(AnglularDimensionFrame, RowsNameTheThreePoints) {
  TGeometryInterface Doc;
  auto* Angle = static_cast<TGeoAngularDimension*>(Doc.Add(std::make_unique<TGeoAngularDimension>()));
  QWidget Host;
  auto* Frame = CircleAnnotationFrameIn<TAnglularDimensionFrame>(Host, *Angle);
  ASSERT_NE(Frame, nullptr);
  EXPECT_EQ(Frame->EntityClass->text(), "Angular Dimension");
  ASSERT_EQ(Frame->ZtGrid1->RowCount(), 4);
  EXPECT_EQ(Frame->ZtGrid1->GetCell(0, 3).ValueAsString(), "End2");
  // Row 3 is End2 and column 3 its Z; End1 has to stay as it was.
  Angle->SetCell(3, 3, 5);
  EXPECT_DOUBLE_EQ(Angle->End2()->Z, 5);
  EXPECT_DOUBLE_EQ(Angle->End1()->Z, 0);
  Angle->FreeFrame();
}

} // namespace
