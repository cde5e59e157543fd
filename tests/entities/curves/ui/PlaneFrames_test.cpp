/*
 * Tests the panels and the dialog that create, edit, combine and cut with planes, and the point
 * list panel. Most tests fill a document, obtain a panel from an entity or operation, place it in
 * a host widget and take a picture, then work its widgets and check the entity or document behind
 * it. Panels of operations live in an inner block, so the host and its panel are gone before the
 * operation is finished and the editors are freed. The slice dialog has no host and is read
 * through its result and chosen plane.
 */
#include "entities/curves/ui/PlaneFrames.h"
#include "entities/curves/ui/PointListFrame.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <numbers>

#include "controls/ui/ZtColorPanel.h"
#include "controls/ui/ZtGrid.h"
#include "controls/ui/ZtSpin.h"
#include "entities/curves/CurveEntities.h"
#include "entities/curves/GeoPline.h"
#include "entities/curves/ui/CurveEntityFrames.h"
#include "model/document/GeometryInterface.h"
#include "support/FakeOpenGLView.h"
#include "support/WidgetScreens.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

class PlaneFramesEnvironment : public GuiApplicationEnvironment {
public:
  // The registrations must precede the first EditFrame call, because the panels are obtained
  // through the entities and operations.
  void SetUp() override {
    GuiApplicationEnvironment::SetUp();
    RegisterCurveEntityClasses();
    RegisterCurveEntityFrames();
  }
};

// GoogleTest owns the environment from here on. The constant is there to run the call during
// static initialisation, ahead of the tests.
const auto* const PlaneFramesEnv = ::testing::AddGlobalTestEnvironment(new PlaneFramesEnvironment);

// Installs a layout on the host, so use it once per host. The frame becomes the host's child and
// is destroyed with it.
QImage ShowFrameInHost(QWidget& AHost, QWidget* AFrame, QSize ASize) {
  auto* Layout = new QVBoxLayout(&AHost);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->addWidget(AFrame);
  return ShowWidget(AHost, ASize);
}

// Maps the child's corner to the host, since the pictures are taken of the host.
QRect AreaIn(QWidget& AHost, QWidget* AChild) { return QRect(AChild->mapTo(&AHost, QPoint(0, 0)), AChild->size()); }

TGeoPlane* AddDocumentPlane(TGeometryInterface& ADoc, TGeoPlaneMode AMode, double AOffset, const std::string& AName) {
  // The cast needs no check because the object added is the one made here. The document owns it
  // and the caller only borrows the pointer.
  auto* Plane = static_cast<TGeoPlane*>(ADoc.Add(std::make_unique<TGeoPlane>()));
  Plane->SetPlaneMode(AMode);
  Plane->SetOffset(AOffset);
  // An empty name leaves the plane as the document made it, which the slice dialog's test uses for
  // a plane without a name.
  if (!AName.empty()) Plane->SetName(AName);
  // Called after mode and offset are set, so that the size is worked out for the final position.
  Plane->UpdateWorldSize();
  return Plane;
}

TEST(PlaneFrame, ShowsARollPlaneWithItsLocationAndInclination) {
  TGeometryInterface Doc;
  auto* Line = static_cast<TGeoPline*>(Doc.Add(std::make_unique<TGeoPline>()));
  Line->Polyline().Add(0, -2, -1);
  Line->Polyline().Add(10, 2, 3);
  TGeoPlane* Plane = AddDocumentPlane(Doc, gpmZ, 0, "Deck");
  Plane->SetPlaneMode(gpmRoll);
  // The entity keeps the angle in radians while the panel shows degrees, so 30 * pi / 180 here
  // reads as 30 in the spin edit.
  Plane->SetInclination(30 * std::numbers::pi / 180);
  Plane->SetColor(0x0000FF);

  QWidget Host;
  auto* Frame = dynamic_cast<TPlaneFrame*>(Plane->EditFrame(&Host));
  ASSERT_NE(Frame, nullptr);
  const QImage Image = ShowFrameInHost(Host, Frame, QSize(300, 480));
  SaveScreen(Image, "plane_frame");
  EXPECT_EQ(Frame->EntityClass->text(), "Plane");
  EXPECT_EQ(Frame->ZtEdit1->text(), "Deck");
  EXPECT_TRUE(Frame->RadioButtons[gpmRoll]->isChecked());
  // One group of inputs is visible for each kind of mode. A roll plane needs a location and an
  // angle, so the plain offset and the three points are hidden.
  EXPECT_FALSE(Frame->OffsetGroup->isVisibleTo(&Host));
  EXPECT_TRUE(Frame->OffsetInclinationGroup->isVisibleTo(&Host));
  EXPECT_FALSE(Frame->Points3Group->isVisibleTo(&Host));
  EXPECT_NEAR(Frame->ZtSpinEdit2->Value(), 30, 1e-6);
  // Cells are addressed by column and then row, so this is the heading of the second column.
  EXPECT_EQ(Frame->ZtGrid2->GetCell(1, 0).ValueAsString(), "X");
  EXPECT_GT(PixelsNear(Image, AreaIn(Host, Frame->ZtColorPanel1).adjusted(3, 3, -3, -3), QColor(255, 0, 0), 10), 100);
  EXPECT_GT(PixelsNear(Image, AreaIn(Host, Frame->ModeGroup), QColor(0, 0, 0), 150), 30);

  // The inclination typed in degrees; 120 is kept as -60.
  Frame->ZtSpinEdit2->SetValue(120);
  Frame->ZtSpinEdit2->OnChange(Frame->ZtSpinEdit2);
  // A plane turned by 180 degrees covers the same surface, so 120 becomes 120 - 180 = -60. The
  // panel must show the changed value and not the typed one.
  EXPECT_NEAR(Plane->Inclination() * 180 / std::numbers::pi, -60, 1e-9);
  EXPECT_NEAR(Frame->ZtSpinEdit2->Value(), -60, 1e-6);

  // Choosing the X mode shows the location group with its label.
  Frame->RadioButtons[gpmX]->click();
  EXPECT_EQ(Plane->PlaneMode(), gpmX);
  // The visible groups are checked after an explicit refresh, so the test does not claim that the
  // click alone updates them.
  Frame->UpdateFrame();
  EXPECT_TRUE(Frame->OffsetGroup->isVisibleTo(&Host));
  EXPECT_EQ(Frame->OffsetLabel->text(), "X =");
  Frame->ZtSpinEdit1->SetValue(2.5);
  Frame->ZtSpinEdit1->OnChange(Frame->ZtSpinEdit1);
  EXPECT_NEAR(Plane->Offset(), 2.5, 1e-9);
}

TEST(SliceForm, OffersTheNamedPlanesAndReadsThePosition) {
  TGeometryInterface Doc;
  AddDocumentPlane(Doc, gpmX, 4, "Frame 4");
  // The unnamed plane stands between the two named ones, so list positions and document positions
  // differ.
  AddDocumentPlane(Doc, gpmZ, 0, "");
  AddDocumentPlane(Doc, gpmY, 1, "Centre");
  TSliceForm Form;
  Form.setWindowTitle("Slice Polyline");
  Form.LoadList(&Doc, true);
  const QImage Image = ShowWidget(Form, QSize(320, 220));
  SaveScreen(Image, "slice_form");
  ASSERT_EQ(Form.ComboBox1->count(), 2);
  // The list skips the unnamed plane: "Centre" is item 1 here but object 2 in the document.
  EXPECT_EQ(Form.ComboBox1->itemText(0), "Frame 4");
  EXPECT_EQ(Form.ComboBox1->itemText(1), "Centre");
  EXPECT_TRUE(Form.RadioButton1->isChecked());
  EXPECT_EQ(Form.Edit1->text(), "0.000");
  EXPECT_EQ(Form.Label1->text(), "Z =");
  EXPECT_TRUE(Form.CheckBox1->isEnabled());
  EXPECT_GT(PixelsNear(Image, AreaIn(Form, Form.OkButton), QColor(0, 0, 0), 150), 10);

  // "YZ" relabels; a text that is no number keeps the dialog open.
  Form.RadioButton2->setChecked(true);
  EXPECT_EQ(Form.Label1->text(), "X =");
  Form.Edit1->setText("abc");
  Form.OkClick();
  // A new QDialog already has the result Rejected, so this shows that OkClick did not accept the
  // text.
  EXPECT_EQ(Form.result(), QDialog::Rejected);
  // The comma is read as a decimal sign, giving the plane X = 2.5.
  Form.Edit1->setText("2,5");
  Form.OkClick();
  EXPECT_EQ(Form.result(), QDialog::Accepted);
  EXPECT_NEAR(Form.Plane().Normal.X, 1, 1e-12);
  EXPECT_NEAR(Form.Plane().Offset, 2.5, 1e-12);

  // The named plane: the position group is disabled and the plane is the entity's.
  TSliceForm Named;
  // The second argument decides whether the check box can be used; it was true for the form above.
  Named.LoadList(&Doc, false);
  EXPECT_FALSE(Named.CheckBox1->isEnabled());
  // Item 1 must lead to "Centre", the Y plane at 1. Using the list index as a document index would
  // give the unnamed Z plane instead.
  Named.ComboBox1->setCurrentIndex(1);
  Named.RadioButton4->setChecked(true);
  // The typed position has no meaning while a named plane is chosen, so its edit is disabled.
  EXPECT_FALSE(Named.Edit1->isEnabled());
  Named.OkClick();
  EXPECT_EQ(Named.result(), QDialog::Accepted);
  EXPECT_NEAR(Named.Plane().Normal.Y, 1, 1e-12);
  EXPECT_NEAR(Named.Plane().Offset, 1, 1e-12);

  // Without named planes the choice is disabled.
  TGeometryInterface Empty;
  TSliceForm None;
  // With an empty document there is nothing to pick, so both the radio button and its list are
  // off.
  None.LoadList(&Empty, true);
  EXPECT_FALSE(None.RadioButton4->isEnabled());
  EXPECT_FALSE(None.ComboBox1->isEnabled());
}

TEST(CreatePlaneFrame, EnablesItsButtonsByTheClickedPoints) {
  TGeometryInterface Doc;
  FakeOpenGLView View;
  // The command leaves its creator with the window, from which the next lines fetch it.
  Doc.SetWindow(&View);
  Doc.Command("cmdCreateTGeoPlane");
  auto* Creator = dynamic_cast<TGeoPlaneCreator*>(View.EditorInterface());
  ASSERT_NE(Creator, nullptr);
  {
    // The host is local to this block, so the panel is destroyed before the creator is reset
    // below.
    QWidget Host;
    auto* Frame = dynamic_cast<TCreatePlaneFrame*>(Creator->EditFrame(&Host));
    ASSERT_NE(Frame, nullptr);
    Creator->AddPoint({5, 0, 0}, {});
    // The point was given to the creator and not through the panel, so the panel is refreshed by
    // hand.
    Frame->UpdateFrame();
    const QImage Image = ShowFrameInHost(Host, Frame, QSize(300, 420));
    SaveScreen(Image, "create_plane_frame");
    EXPECT_EQ(Frame->EntityClass->text(), "Create Plane");
    EXPECT_EQ(Frame->SpeedButtons[0]->text(), "Principle X Plane (YZ - Section)");
    EXPECT_TRUE(Frame->SpeedButtons[0]->isEnabled());
    // One point is enough for the first button but not for this one.
    EXPECT_FALSE(Frame->SpeedButtons[3]->isEnabled());
    // This button depends on a coordinate plane being chosen, not on the clicked point. It comes
    // on after the radio button is clicked below.
    EXPECT_FALSE(Frame->SpeedButton7->isEnabled());
    EXPECT_GT(PixelsNear(Image, AreaIn(Host, Frame->SpeedButtons[0]), QColor(0, 0, 0), 150), 20);

    Frame->SpeedButtons[0]->click();
    ASSERT_EQ(Doc.Count(), 1);
    auto* Plane = dynamic_cast<TGeoPlane*>(Doc.GetObject(0));
    ASSERT_NE(Plane, nullptr);
    EXPECT_EQ(Plane->PlaneMode(), gpmX);
    // The plane passes through the clicked point (5, 0, 0), so an X plane gets offset 5.
    EXPECT_NEAR(Plane->Offset(), 5, 1e-12);

    // "XZ Plane" at 2, "Create Plane": a Y plane at 2.
    Frame->RadioButton3->click();
    EXPECT_EQ(Creator->CoordPlaneMode(), gpmY);
    EXPECT_EQ(Frame->Label1->text(), "Y = ");
    EXPECT_TRUE(Frame->SpeedButton7->isEnabled());
    Frame->ZtSpinEdit1->SetValue(2);
    Frame->ZtSpinEdit1->OnChange(Frame->ZtSpinEdit1);
    Frame->SpeedButton7->click();
    ASSERT_EQ(Doc.Count(), 2);
    auto* Second = dynamic_cast<TGeoPlane*>(Doc.GetObject(1));
    EXPECT_EQ(Second->PlaneMode(), gpmY);
    // The offset comes from the spin edit this time; the clicked point has Y = 0 and would have
    // given 0.
    EXPECT_NEAR(Second->Offset(), 2, 1e-12);
  }
  // The operation is ended first, and only then are the editors freed.
  Creator->ResetOperation(dfrFinish);
  Doc.FreeEditors();
  // View is declared after Doc and so is destroyed before it. Without this line the document would
  // still point at a window that no longer exists.
  Doc.SetWindow(nullptr);
}

TEST(MultiPlaneFrame, ShowsMixedStatesGreyAndSetsThemAll) {
  TGeometryInterface Doc;
  TGeoPlane* A = AddDocumentPlane(Doc, gpmX, 0, "A");
  TGeoPlane* B = AddDocumentPlane(Doc, gpmY, 0, "B");
  // Only B is changed, so the two planes disagree about the normal and still agree about the axes.
  B->SetShowNormal(false);
  A->SetSelected(true);
  B->SetSelected(true);
  // The operation works on the selection, so both planes are selected before it is made.
  auto* Multi = CreateOperation<TGeoMultiPlane>(&Doc);
  {
    QWidget Host;
    auto* Frame = dynamic_cast<TMultiPlaneFrame*>(Multi->EditFrame(&Host));
    ASSERT_NE(Frame, nullptr);
    const QImage Image = ShowFrameInHost(Host, Frame, QSize(260, 260));
    SaveScreen(Image, "multi_plane_frame");
    // Planes that differ give the partial state, while a setting off in both gives a plain
    // unchecked box.
    EXPECT_EQ(Frame->ShowNormalBox->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(Frame->ShowAxesBox->checkState(), Qt::Unchecked);
    EXPECT_TRUE(Frame->SortButtons[0]->isChecked());
    Frame->ShowNormalBox->click();
    // One click on the mixed box turns the normal on for both planes: A had it already and B gains
    // it. The box then shows a single state again.
    EXPECT_TRUE(A->ShowNormal());
    EXPECT_TRUE(B->ShowNormal());
    EXPECT_EQ(Frame->ShowNormalBox->checkState(), Qt::Checked);
  }
  Multi->Finish();
  Doc.FreeEditors();
}

TEST(IntersectTwoPlanesFrame, ListsThePlanesAndGeneratesTheLine) {
  TGeometryInterface Doc;
  auto* Line = static_cast<TGeoPline*>(Doc.Add(std::make_unique<TGeoPline>()));
  Line->Polyline().Add(-1, -1, -1);
  Line->Polyline().Add(1, 1, 1);
  TGeoPlane* A = AddDocumentPlane(Doc, gpmX, 0, "Centre X");
  TGeoPlane* B = AddDocumentPlane(Doc, gpmY, 0, "Centre Y");
  AddDocumentPlane(Doc, gpmZ, 0.5, "Deck");
  // Only two of the three planes are selected, and they become the operation's first and second
  // plane. "Deck" remains as the alternative in both lists.
  A->SetSelected(true);
  B->SetSelected(true);
  auto* Operation = CreateOperation<TGeoIntersectTwoPlanes>(&Doc);
  {
    QWidget Host;
    auto* Frame = dynamic_cast<TIntersectTwoPlanesFrame*>(Operation->EditFrame(&Host));
    ASSERT_NE(Frame, nullptr);
    const QImage Image = ShowFrameInHost(Host, Frame, QSize(300, 200));
    SaveScreen(Image, "intersect_two_planes_frame");
    EXPECT_EQ(Frame->EntityClass->text(), "Intersection of Two Planes");
    // Each list offers every plane but the other chosen one.
    ASSERT_EQ(Frame->ComboBox1->count(), 2);
    EXPECT_EQ(Frame->ComboBox1->currentText(), "Centre X");
    EXPECT_EQ(Frame->ComboBox2->currentText(), "Centre Y");
    EXPECT_TRUE(Frame->GenerateButton->isEnabled());
    EXPECT_GT(PixelsNear(Image, AreaIn(Host, Frame->ComboBox1), QColor(0, 0, 0), 150), 10);
    Frame->GenerateButton->click();
    // One polyline and three planes make four objects, so the generated line is the fifth, at
    // index 4.
    ASSERT_EQ(Doc.Count(), 5);
    EXPECT_NE(dynamic_cast<TGeoPline*>(Doc.GetObject(4)), nullptr);
  }
  // Comes after the block, when the host and the panel are already gone.
  Operation->Finish();
  Doc.FreeEditors();
}

TEST(LeastSquaresPlaneFrame, ListsTheSourcesAndTheFitDirection) {
  TGeometryInterface Doc;
  auto* Line = static_cast<TGeoPline*>(Doc.Add(std::make_unique<TGeoPline>()));
  // Three points lie at Z = 1 and the fourth at 1.001, so no plane passes through them all and the
  // fit has a small error to spread.
  for (const TMVector& P : {TMVector{0, 0, 1}, TMVector{1, 0, 1}, TMVector{0, 1, 1}, TMVector{1, 1, 1.001}})
    Line->Polyline().Add(P);
  Line->SetName("Sheer");
  Line->SetSelected(true);
  auto* Fit = CreateOperation<TGeoLeastSquaresPlaneFitCreator>(&Doc);
  {
    QWidget Host;
    auto* Frame = dynamic_cast<TLeastSquaresPlaneFrame*>(Fit->EditFrame(&Host));
    ASSERT_NE(Frame, nullptr);
    const QImage Image = ShowFrameInHost(Host, Frame, QSize(300, 260));
    SaveScreen(Image, "least_squares_plane_frame");
    EXPECT_EQ(Frame->EntityClass->text(), "Least Squares Fit Plane");
    EXPECT_EQ(Frame->ComboBox1->currentText(), "Sheer");
    // The orthogonal fit is the starting choice, and a click on another direction reaches the
    // operation at once.
    EXPECT_TRUE(Frame->FitButtons[fitOrthogonal]->isChecked());
    EXPECT_TRUE(Frame->GenerateButton->isEnabled());
    EXPECT_GT(PixelsNear(Image, AreaIn(Host, Frame->DirectionGroup), QColor(0, 0, 0), 150), 30);
    Frame->FitButtons[fitZ]->click();
    EXPECT_EQ(Fit->FitMethod(), fitZ);
    Frame->GenerateButton->click();
    // The source line stays in the document and the fitted plane is added after it.
    ASSERT_EQ(Doc.Count(), 2);
    EXPECT_NE(dynamic_cast<TGeoPlane*>(Doc.GetObject(1)), nullptr);
  }
  Doc.FreeEditors();
}

TEST(PointListFrame, ShowsThePointsAndAddsAtTheOrigin) {
  TGeometryInterface Doc;
  auto* Cloud = static_cast<TGeoPointList*>(Doc.Add(std::make_unique<TGeoPointList>()));
  // The X values are 0, 1.5, 3, 4.5 and 6, which lets a grid cell be matched to its point.
  for (int I = 0; I < 5; ++I) Cloud->PointList().Add(I * 1.5, I * 0.25, -1);
  Cloud->SetName("Scan");
  Cloud->SetColor(0x00FF00);
  QWidget Host;
  auto* Frame = dynamic_cast<TPointListFrame*>(Cloud->EditFrame(&Host));
  ASSERT_NE(Frame, nullptr);
  const QImage Image = ShowFrameInHost(Host, Frame, QSize(300, 300));
  SaveScreen(Image, "point_list_frame");
  EXPECT_EQ(Frame->EntityClass->text(), "PointCloud");
  EXPECT_EQ(Frame->NameEdit->text(), "Scan");
  ASSERT_EQ(Frame->Grid->RowCount(), 6);
  // Row 0 is the heading, so row 5 holds the fifth point, with X = 4 * 1.5 = 6, written with three
  // decimals.
  EXPECT_EQ(Frame->Grid->GetCell(1, 5).ValueAsString(), "6.000");
  EXPECT_EQ(Frame->CopyButton->toolTip(), "Copy Grid");
  EXPECT_GT(PixelsNear(Image, AreaIn(Host, Frame->ColorPanel).adjusted(3, 3, -3, -3), QColor(0, 255, 0), 10), 100);
  EXPECT_GT(PixelsNear(Image, AreaIn(Host, Frame->Grid), QColor(0, 0, 0), 150), 50);

  Frame->AddButtonClick();
  ASSERT_EQ(Cloud->PointList().Count(), 6);
  EXPECT_EQ(Cloud->PointList().Last()->X, 0);
  // The added point comes last in the list and is not selected. The grid grows with it to seven
  // rows, the heading and six points.
  EXPECT_FALSE(Cloud->PointList().Last()->Selected);
  EXPECT_EQ(Frame->Grid->RowCount(), 7);
  // A name another entity has is accepted as typed.
  Doc.Add(std::make_unique<TGeoPline>())->SetName("Taken");
  Frame->NameEdit->setText("Taken");
  EXPECT_EQ(Cloud->GetName(), "Taken");
}

} // namespace
