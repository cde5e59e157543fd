// The panels of the surface of revolution and of its creator, shown with typical content. The
// binary's application and frame registration come from MeshFrame_test.
#include "entities/surfaces/ui/RevolutionSurfaceFrames.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/ui/ZtSpin.h"
#include "entities/curves/GeoBSpline.h"
#include "entities/curves/GeoPline.h"
#include "entities/surfaces/SurfaceFixtures.h"
#include "entities/surfaces/ui/ReferencedSurfaceFrames.h"
#include "kernel/BSpline.h"
#include "model/document/GeometryInterface.h"
#include "support/RecordingGraphics.h"
#include "support/WidgetScreens.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// Seven points climb from z = 0 to z = 6 while x cycles through 1, 1.3 and 1.6, so the last point
// is (1, 0, 6). That end gives the "6.000" expected in the axis grid. The document owns the line;
// the returned pointer is only borrowed.
TGeoPline* RevFramePline(TGeometryInterface& Doc, const std::string& Name) {
  auto Pline = std::make_unique<TGeoPline>();
  for (int I = 0; I <= 6; ++I) Pline->Polyline().Add(TMVector{1 + 0.3 * (I % 3), 0, double(I)});
  Pline->SetName(Name);
  return static_cast<TGeoPline*>(Doc.Add(std::move(Pline)));
}

// Hosts one panel of either kind, an entity's or an operation's. Members are destroyed in reverse
// order, so Host goes before Doc, and the destructor body runs while both still exist.
template <class TFrame>
struct RevFrameHost {
  RevFrameHost() { Layout = new QVBoxLayout(&Host); }
  void Open(TGeometryFrameObject& AObject) {
    Object = &AObject;
    Layout->setContentsMargins(0, 0, 0, 0);
    // A panel of another type leaves Frame null, which is why the tests assert on Frame right
    // after Open.
    Frame = dynamic_cast<TFrame*>(AObject.EditFrame(&Host));
    if (Frame != nullptr) Layout->addWidget(Frame);
  }
  // The panel is released before its operation is finished. An entity is not a TGeoOperation, so
  // for it the cast gives null and only the frame is freed; a host that was never opened passes
  // both tests with a null Object.
  ~RevFrameHost() {
    if (Object != nullptr) Object->FreeFrame();
    if (auto* Operation = dynamic_cast<TGeoOperation*>(Object)) {
      Operation->Finish();
      Doc.FreeEditors();
    }
  }
  void ShowAndCheck(const std::string& AName, QWidget* ATextArea, int AHeight) {
    const QImage Image = ShowWidget(Host, QSize(320, AHeight));
    SaveScreen(Image, AName);
    // The image shows the whole host, so the text area has to be mapped into the host's
    // coordinates before its dark pixels are counted.
    const QRect Area(ATextArea->mapTo(&Host, QPoint(0, 0)), ATextArea->size());
    EXPECT_GT(PixelsNear(Image, Area, QColor(0, 0, 0), 200), 40) << AName << ": no text drawn";
  }
  TGeometryInterface Doc;
  QWidget Host;
  QVBoxLayout* Layout;
  TGeometryFrameObject* Object = nullptr;
  TFrame* Frame = nullptr;
};

TEST(RevolutionSurfaceFrames, PanelOfARevolvedPolyline) {
  RevFrameHost<TRevolutionSurfaceFrame> H;
  RevFramePline(H.Doc, "Profile");
  RevFramePline(H.Doc, "Other");
  auto Entity = std::make_unique<TGeoRevolutionSurface>();
  Entity->Curve().SetName("Profile");
  Entity->SetName("Bulb");
  auto* S = static_cast<TGeoRevolutionSurface*>(H.Doc.Add(std::move(Entity)));
  S->Update(true);
  H.Open(*S);
  ASSERT_NE(H.Frame, nullptr);
  EXPECT_EQ(H.Frame->CurveBox->currentText(), "Profile");
  EXPECT_TRUE(H.Frame->AxisButtons[soZAxis]->isChecked());
  // Row 1 is the second axis point and column 2 its z, written with three decimals.
  EXPECT_EQ(H.Frame->PointGrid->item(1, 2)->text(), "6.000") << "axis point 2 at the curve's end";
  EXPECT_FALSE(H.Frame->Sweep->SweepBox->isChecked());
  EXPECT_FALSE(H.Frame->Sweep->AngleEdit->isEnabled());
  EXPECT_FALSE(H.Frame->Sweep->SegmentGroup->isHidden()) << "a mesh shows its segmentation";
  H.ShowAndCheck("revolution_surface_frame", H.Frame->AxisGroup, 760);

  // While the entity is edited, a row selected in the grid selects its axis point; dragging it
  // through the view's edit cycle ticks "Two Points:" and refills the grid.
  H.Doc.SetEditObject(S);
  ASSERT_TRUE(S->Editing());
  // Only row 0 is selected, so the drag below must move axis point 0 and leave point 1 alone.
  H.Frame->PointGrid->selectRow(0);
  EXPECT_TRUE(S->AxisPointSelected(0));
  EXPECT_FALSE(S->AxisPointSelected(1));
  RecordingGraphics View;
  S->BeginEdit({}, {}, {}, {}, View);
  // The moves pass x = 0.25 and then 0.5, and the grid must end at 0.500, the last vector, not at
  // 0.750, their sum.
  S->DoEdit({}, {}, {0.25, 0, 0}, {}, View);
  S->DoEdit({}, {}, {0.5, 0, 0}, {}, View);
  S->EndEdit({}, {}, {0.5, 0, 0}, {}, View);
  EXPECT_TRUE(H.Frame->AxisButtons[soPoints]->isChecked());
  EXPECT_EQ(H.Frame->PointGrid->item(0, 0)->text(), "0.500");
  EXPECT_EQ(H.Frame->PointGrid->item(1, 2)->text(), "6.000") << "the unselected point stays";
  H.Doc.SetEditObject(nullptr);
  // Typing a coordinate moves the axis point.
  H.Frame->PointGrid->item(1, 0)->setText("2");
  EXPECT_NEAR(S->AxisPoint(1).X, 2, 1e-12);
  // Specifying a sweep angle enables the angle.
  H.Frame->Sweep->SweepBox->setChecked(true);
  EXPECT_FALSE(S->FullRevolution());
  EXPECT_TRUE(H.Frame->Sweep->AngleEdit->isEnabled());
  // A B-spline chosen as the curve gives the B-spline form: no segmentation to set.
  auto Spline = std::make_unique<TGeoBSpline>();
  // With x = 1 + 0.3 z (3 - z) the four points have x = 1, 1.6, 1.6 and 1: a profile that bulges
  // in the middle.
  for (double Z : {0.0, 1.0, 2.0, 3.0}) Spline->BSpline().Add(1 + Z * (3 - Z) * 0.3, 0, Z);
  Spline->SetName("Spline");
  Spline->GeometryChange(false);
  H.Doc.Add(std::move(Spline));
  H.Frame->UpdateFrame();
  // Qt emits textActivated only for a choice made by the user, not for a change made in code, so
  // the test emits it itself.
  emit H.Frame->CurveBox->textActivated(QString("Spline"));
  EXPECT_EQ(S->Curve().Name(), "Spline");
  EXPECT_TRUE(H.Frame->Sweep->SegmentGroup->isHidden());
}

TEST(RevolutionSurfaceFrames, CreatePanelWithASplinePreviewHidesSegmentation) {
  RevFrameHost<TCreateRevolutionSurfaceFrame> H;
  auto Spline = std::make_unique<TGeoBSpline>();
  for (double Z : {0.0, 1.0, 2.0, 3.0}) Spline->BSpline().Add(1 + Z * (3 - Z) * 0.3, 0, Z);
  Spline->SetName("Profile");
  Spline->GeometryChange(false);
  // The curve must be selected before the operation is created: the creator starts from the
  // selection, which is how "Profile" gets into its box and a preview exists at once.
  H.Doc.Add(std::move(Spline))->SetSelected(true);
  auto* Creator = CreateOperation<TGeoCreateRevolutionSurface>(&H.Doc);
  H.Open(*Creator);
  ASSERT_NE(H.Frame, nullptr);
  EXPECT_EQ(H.Frame->CurveBox->currentText(), "Profile");
  EXPECT_TRUE(Creator->HasPreview());
  EXPECT_TRUE(H.Frame->AxisButtons[soZAxis]->isChecked());
  EXPECT_TRUE(H.Frame->Sweep->SegmentGroup->isHidden());
  H.ShowAndCheck("create_revolution_surface_frame", H.Frame->AxisGroup, 520);

  H.Frame->AxisButtons[soXAxis]->setChecked(true);
  // The axis constants serve both as index into AxisButtons and as the value stored in the
  // settings.
  EXPECT_EQ(Creator->Settings().Options, soXAxis);
  // While a curve is being picked in the view, the panel locks the groups for the curve and for
  // creation.
  H.Frame->PickButton->click();
  EXPECT_FALSE(H.Frame->CurvesGroup->isEnabled());
  EXPECT_FALSE(H.Frame->CreateGroup->isEnabled());
}

} // namespace
