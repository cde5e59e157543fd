/*
 * Checks the edit frames of curve entities and of the least-squares fit operation from both sides:
 * widget states must follow the entity, and widget clicks must reach it. The source goes into a
 * document first, then EditFrame builds the frame inside a FrameHost, and FreeFrame ends it while
 * the host still exists. Rendered images are checked only for enough pixels near a colour, so the
 * tests do not depend on exact glyphs.
 */
#include "entities/curves/ui/CBSplineFrame.h"
#include "entities/curves/ui/LeastSquaresFitFrame.h"
#include "entities/curves/ui/PlineFrame.h"

#include <gtest/gtest.h>

#include <sstream>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "controls/ui/ZtGrid.h"
#include "controls/ui/ZtSpin.h"
#include "entities/curves/GeoBSpline.h"
#include "entities/curves/GeoCSpline.h"
#include "entities/curves/GeoPline.h"
#include "model/document/GeometryInterface.h"
#include "model/operations/GeoOperation.h"
#include "support/FrameHost.h"
#include "support/WidgetScreens.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

TEST(BSplineOrderFrame, SixPointCubicShowsItsOrderGroup) {
  TGeometryInterface Doc;
  auto Made = std::make_unique<TGeoBSpline>();
  for (int I = 0; I < 6; ++I) Made->BSpline().Add(I * 2.0, (I % 2) * 1.5, 0);
  Made->SetName("Sheer");
  auto* Curve = static_cast<TGeoBSpline*>(Doc.Add(std::move(Made)));
  FrameHost H;
  auto* Frame = dynamic_cast<TPlineFrame*>(Curve->EditFrame(&H.Host));
  ASSERT_NE(Frame, nullptr);
  H.Layout->addWidget(Frame);
  EXPECT_EQ(Frame->EntityClass->text(), "BSpline");
  // The host is not shown yet, so isVisible would answer false; isVisibleTo asks whether the group
  // would appear together with the host.
  EXPECT_TRUE(Frame->CurveOrderGroupBox->isVisibleTo(&H.Host));
  // Orders run from 2 up to the number of points, here 6, which makes five entries. The order is
  // the index plus 2, so index 2 is the cubic.
  ASSERT_EQ(Frame->ComboBox1->count(), 5);
  EXPECT_EQ(Frame->ComboBox1->itemText(0), "2 (Linear)");
  EXPECT_EQ(Frame->ComboBox1->itemText(2), "4 (Cubic)");
  EXPECT_EQ(Frame->ComboBox1->itemText(4), "6 (Bezier)");
  EXPECT_EQ(Frame->ComboBox1->currentIndex(), 2);

  const QImage Image = ShowWidget(H.Host, QSize(300, 380));
  SaveScreen(Image, "bspline_frame");
  EXPECT_GT(PixelsNear(Image, H.Area(Frame->EntityClass), QColor(0, 0, 255), 120), 20);
  EXPECT_GT(PixelsNear(Image, H.Area(Frame->ComboBox1), QColor(0, 0, 0), 200), 10);

  // Choosing an order in the list sets it.
  Frame->ComboBox1->setCurrentIndex(1);
  EXPECT_EQ(Curve->BSpline().Order(), 3);
  // The knots mode disables the points and the order.
  Curve->ToggleKnotEdit();
  // The test calls no refresh, so the entity itself has to pass the mode change on to its open
  // frame.
  EXPECT_FALSE(Frame->ZtGroupBox2->isEnabled());
  EXPECT_FALSE(Frame->CurveOrderGroupBox->isEnabled());
  Curve->SetEditing(false);
  EXPECT_TRUE(Frame->ZtGroupBox2->isEnabled());
  Curve->FreeFrame();
}

TEST(CBSplineFrame, ClampedStartAndNodeFit) {
  TGeometryInterface Doc;
  auto Made = std::make_unique<TGeoCBSpline>();
  // Loading from text gives the curve a clamped start with its vector, a Bessel end and
  // second-order continuity. The five lines after NumPoints are the points.
  std::istringstream Block("Continuity=SecondOrder\r\nStartCondition=Clamped [1, 0, 0]\r\nEndCondition=Bessel\r\n"
                           "AccountForChordLength=False\r\nNumPoints=5\r\n0 0 0\r\n1 1 0\r\n2 1.5 0\r\n3 1 0\r\n"
                           "4 0 0\r\nName=Chine\r\n\r\n");
  Made->Load(Block);
  auto* Curve = static_cast<TGeoCBSpline*>(Doc.Add(std::move(Made)));
  FrameHost H;
  auto* Frame = dynamic_cast<TCBSplineFrame*>(Curve->EditFrame(&H.Host));
  ASSERT_NE(Frame, nullptr);
  H.Layout->addWidget(Frame);
  EXPECT_EQ(Frame->Points->EntityClass->text(), "CBSpline");
  EXPECT_EQ(Frame->Points->ZtGroupBox2->title(), "Points");
  // Buttons 1 and 2 belong to the start condition and neither stands for clamped, so both are off.
  // Button 4 shows the Bessel end and button 6 the second-order continuity.
  EXPECT_FALSE(Frame->RadioButton1->isChecked());
  EXPECT_FALSE(Frame->RadioButton2->isChecked());
  EXPECT_TRUE(Frame->RadioButton4->isChecked());
  EXPECT_TRUE(Frame->RadioButton6->isChecked());

  const QImage Image = ShowWidget(H.Host, QSize(300, 640));
  SaveScreen(Image, "cbspline_frame");
  EXPECT_GT(PixelsNear(Image, H.Area(Frame->Points->EntityClass), QColor(0, 0, 255), 120), 20);
  EXPECT_GT(PixelsNear(Image, H.Area(Frame->ContinuityGroup), QColor(0, 0, 0), 200), 50);

  // Neither start button changes a clamped start.
  Frame->RadioButton2->click();
  EXPECT_EQ(Curve->Curve().StartCondition.Kind, ecClamped);
  // The node fit disables the chord option and the end buttons; another continuity enables them.
  Frame->RadioButton8->click();
  EXPECT_EQ(Curve->Curve().Continuity, icGrevilleAbscissae);
  for (QWidget* W : std::initializer_list<QWidget*>{Frame->CheckBox1, Frame->RadioButton1, Frame->RadioButton2,
                                                    Frame->RadioButton3, Frame->RadioButton4})
    EXPECT_FALSE(W->isEnabled());
  Frame->RadioButton7->click();
  EXPECT_EQ(Curve->Curve().Continuity, icSecondOrderPiecewise);
  EXPECT_TRUE(Frame->CheckBox1->isEnabled());
  // This click works only after the switch away from the node fit: click() on a disabled button
  // does nothing.
  Frame->RadioButton3->click();
  EXPECT_EQ(Curve->Curve().EndCondition.Kind, ecNatural);
  Curve->FreeFrame();
}

TEST(LeastSquaresFitFrame, PolylineSourceAndBSplineSource) {
  TGeometryInterface Doc;
  auto Pline = std::make_unique<TGeoPline>();
  for (int I = 0; I < 5; ++I) Pline->Polyline().Add(I, (I % 2) * 0.75, 0);
  Pline->SetName("Chine");
  // The operation below receives only the document, so the selection is what tells it which curve
  // to fit.
  Doc.Add(std::move(Pline))->SetSelected(true);
  auto* C = CreateOperation<TGeoLeastSquaresBSplineCreator>(&Doc);
  {
    FrameHost H;
    auto* Frame = dynamic_cast<TLeastSquaresFitFrame*>(C->EditFrame(&H.Host));
    ASSERT_NE(Frame, nullptr);
    H.Layout->addWidget(Frame);
    EXPECT_EQ(Frame->EntityClass->text(), "Least Squares Fit BSpline Curve");
    // The polyline's own points are fitted, so there is nothing to sample; the B-spline case below
    // enables the group.
    EXPECT_FALSE(Frame->SampledGroup->isEnabled());
    EXPECT_FALSE(Frame->CheckBox1->isEnabled());
    EXPECT_EQ(Frame->ZtSpinEdit2->MinValue(), 4);
    // The polyline has five points, and the fit takes no more control points than that.
    EXPECT_EQ(Frame->ZtSpinEdit2->MaxValue(), 5);
    EXPECT_EQ(Frame->ComboBox2->currentText(), "Chine");
    EXPECT_TRUE(Frame->Button1->isEnabled());
    EXPECT_FALSE(Frame->Label4->isEnabled());

    const QImage Image = ShowWidget(H.Host, QSize(320, 520));
    SaveScreen(Image, "least_squares_fit_frame");
    EXPECT_GT(PixelsNear(Image, H.Area(Frame->EntityClass), QColor(0, 0, 255), 120), 20);
    EXPECT_GT(PixelsNear(Image, H.Area(Frame->Button1), QColor(0, 0, 0), 200), 20);
    // H goes at the end of this block while C lives on, so the frame is given up before its host
    // disappears.
    C->FreeFrame();
  }
  C->ResetOperation(dfrFinish);
  Doc.FreeEditors();

  // A cubic B-spline source of 12 control points is named with its count and order.
  Doc.Clear();
  auto Curve = std::make_unique<TGeoBSpline>();
  for (int I = 0; I < 12; ++I) Curve->BSpline().Add(I, (I % 3) * 0.5, 0);
  Doc.Add(std::move(Curve))->SetSelected(true);
  C = CreateOperation<TGeoLeastSquaresBSplineCreator>(&Doc);
  {
    FrameHost H;
    auto* Frame = dynamic_cast<TLeastSquaresFitFrame*>(C->EditFrame(&H.Host));
    ASSERT_NE(Frame, nullptr);
    EXPECT_TRUE(Frame->Label4->isEnabled());
    // No order was set: the 4 is the order a new B-spline starts with.
    EXPECT_EQ(Frame->Label4->text(), "Sampled BSpline - Points: 12 Order: 4");
    EXPECT_TRUE(Frame->SampledGroup->isEnabled());
    EXPECT_TRUE(Frame->CheckBox1->isEnabled());
    // Order 6 over four control points raises them to six.
    C->SetControlPointCount(4);
    Frame->UpdateFrame();
    EXPECT_EQ(Frame->ZtSpinEdit2->ValueI(), 4);
    // The argument acts as the order. A curve of order 6 needs at least six control points, so 4
    // becomes 6; a true degree of 6 would ask for seven.
    C->SetDegree(6);
    Frame->UpdateFrame();
    EXPECT_EQ(Frame->ZtSpinEdit2->ValueI(), 6);
    C->FreeFrame();
  }
  C->ResetOperation(dfrFinish);
  Doc.FreeEditors();
}

} // namespace
