/*
 * Builds small documents, starts a curve operation on the selected entities and checks the panel
 * that edits it: initial choices, labels, and when its buttons are enabled. CurveOpHost carries
 * the shared set-up. It fills the document, creates the operation, then asks the operation for its
 * panel, so entities must be selected before the operation exists. The tests drive the panel
 * through its widgets and read results back from the operation or from the button states. Each
 * test ends with a picture of the panel.
 */
#include "entities/curves/ui/CurveOperationFrames.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/ui/ZtSpin.h"
#include "entities/curves/CurveEntities.h"
#include "entities/curves/GeoPlane.h"
#include "entities/curves/GeoPline.h"
#include "entities/curves/ui/CurveEntityFrames.h"
#include "model/document/GeometryInterface.h"
#include "support/WidgetScreens.h"

namespace {

using namespace hulvane;

// The document owns the line after Add, so the returned pointer is borrowed. The line is left
// selected because operations here start from the selection.
TGeometry* CurveOpAddPline(TGeometryInterface& Doc, std::initializer_list<TMVector> Points, const char* Name) {
  auto Line = std::make_unique<TGeoPline>();
  for (const TMVector& P : Points) Line->Polyline().Add(P);
  Line->SetName(Name);
  TGeometry* Added = Doc.Add(std::move(Line));
  Added->SetSelected(true);
  return Added;
}

// Works like the polyline helper, including the selection, but takes a ready plane: {{1, 0, 0}, 1}
// is normal X at offset 1.
TGeometry* CurveOpAddPlane(TGeometryInterface& Doc, const TMPlane& P, const char* Name) {
  auto Plane = std::make_unique<TGeoPlane>();
  Plane->SetMPlane(P);
  Plane->SetName(Name);
  TGeometry* Added = Doc.Add(std::move(Plane));
  Added->SetSelected(true);
  return Added;
}

// A document, the operation made on its selection and the operation's panel.
template <class TOp, class TFrame>
struct CurveOpHost {
  explicit CurveOpHost(const std::function<void(TGeometryInterface&)>& Fill) {
    // Runs for each host, so the registrations must bear being repeated within one program.
    RegisterCurveEntityClasses();
    RegisterCurveEntityFrames();
    Fill(Doc);
    Op = CreateOperation<TOp>(&Doc);
    auto* Layout = new QVBoxLayout(&Host);
    Layout->setContentsMargins(0, 0, 0, 0);
    // A null Frame means no panel came back or it had another class. The tests assert on it before
    // touching any widget.
    Frame = dynamic_cast<TFrame*>(Op->EditFrame(&Host));
    if (Frame != nullptr) Layout->addWidget(Frame);
  }
  // The body runs before the members are destroyed, so the panel is released while Host still
  // lives. Doc is declared first and therefore goes last, after the operation and editors have
  // been dealt with.
  ~CurveOpHost() {
    Op->FreeFrame();
    Op->Finish();
    Doc.FreeEditors();
  }
  TGeometryInterface Doc;
  TOp* Op = nullptr;
  QWidget Host;
  TFrame* Frame = nullptr;
};

void CurveOpCheckScreen(QWidget& Host, QLabel* Caption, QPushButton* Button, QSize Size, const char* Name) {
  const QImage Image = ShowWidget(Host, Size);
  SaveScreen(Image, Name);
  // The image has Host's coordinates, while the label may sit inside nested widgets, so its corner
  // is mapped up to Host first.
  const QRect Label(Caption->mapTo(&Host, QPoint(0, 0)), Caption->size());
  EXPECT_GT(PixelsNear(Image, Label, QColor(0, 0, 255), 120), 20) << Name;
  const QRect Area(Button->mapTo(&Host, QPoint(0, 0)), Button->size());
  EXPECT_GT(PixelsNear(Image, Area, QColor(0, 0, 0), 200), 10) << Name;
}

TEST(ProjectFrame, ChoosesPlaneAndDirection) {
  CurveOpHost<TGeoProjectCurveOnPlane, TProjectFrame> H(
      [](TGeometryInterface& Doc) { CurveOpAddPline(Doc, {{0, 0, 0}, {10, 0, 5}}, "Sheer"); });
  ASSERT_NE(H.Frame, nullptr);
  EXPECT_EQ(H.Frame->EntityClass->text(), "Project Curve on to Plane");
  EXPECT_EQ(H.Frame->ComboBox1->currentText(), "Sheer");
  EXPECT_TRUE(H.Frame->PlaneRadios[1]->isChecked()) << "YZ: the plane X = 0";
  EXPECT_EQ(H.Frame->LocationLabel->text(), "X =");
  EXPECT_TRUE(H.Frame->DirectionRadios[ppProjectClosest]->isChecked());
  EXPECT_TRUE(H.Frame->CreateButton->isEnabled());
  // The radio order is not the axis order: index 0 gives the Z plane and index 1 the X plane.
  H.Frame->PlaneRadios[0]->click();
  EXPECT_EQ(H.Op->PlaneType(), pptZ);
  EXPECT_EQ(H.Frame->LocationLabel->text(), "Z =");
  H.Frame->ZtSpinEdit1->SetValue(2);
  // The handler is called by hand, so the check does not rely on SetValue raising it.
  H.Frame->ZtSpinEdit1->OnChange(H.Frame->ZtSpinEdit1);
  EXPECT_DOUBLE_EQ(H.Op->PlaneLocation(), 2);
  // Along Y onto the plane X = 0 there is nothing to create.
  H.Frame->PlaneRadios[1]->click();
  H.Frame->DirectionRadios[ppProjectInY]->click();
  // A direction lying in the plane never reaches it, so both ways of producing a result are
  // refused.
  EXPECT_FALSE(H.Frame->CreateButton->isEnabled());
  EXPECT_FALSE(H.Frame->ModifyButton->isEnabled());
  H.Frame->PlaneRadios[0]->click();
  H.Frame->DirectionRadios[ppProjectInZ]->click();
  CurveOpCheckScreen(H.Host, H.Frame->EntityClass, H.Frame->CreateButton, QSize(340, 460), "project_frame");
}

TEST(ProjectCurvesFrame, CreatesOnlyForDifferentViews) {
  CurveOpHost<TGeoProjectTwoCurves, TProjectCurvesFrame> H([](TGeometryInterface& Doc) {
    CurveOpAddPline(Doc, {{0, 0, 0}, {10, 2, 0}}, "Plan");
    CurveOpAddPline(Doc, {{0, 0, 1}, {10, 0, 3}}, "Profile");
  });
  ASSERT_NE(H.Frame, nullptr);
  EXPECT_EQ(H.Frame->EntityClass->text(), "Project Two Polylines");
  EXPECT_EQ(H.Frame->CurveCombos[0]->currentText(), "Plan");
  EXPECT_EQ(H.Frame->CurveCombos[1]->currentText(), "Profile");
  // The first index picks the curve and the second the view. Only the first curve is changed, so
  // the second must already be seen in Y.
  H.Frame->ProjectionRadios[0][1]->click();
  EXPECT_FALSE(H.Frame->CreateButton->isEnabled()) << "both seen in Y";
  H.Frame->ProjectionRadios[0][2]->click();
  EXPECT_EQ(H.Op->Projection1(), cpZ);
  EXPECT_TRUE(H.Frame->CreateButton->isEnabled());
  CurveOpCheckScreen(H.Host, H.Frame->EntityClass, H.Frame->CreateButton, QSize(320, 300), "project_curves_frame");
}

TEST(SurfaceIntersectionFrame, ListsExcludeTheOtherEntity) {
  CurveOpHost<TGeoIntersectSurfaces, TSurfaceIntersectionFrame> H([](TGeometryInterface& Doc) {
    CurveOpAddPlane(Doc, TMPlane{{1, 0, 0}, 1}, "Station");
    CurveOpAddPlane(Doc, TMPlane{{0, 0, 1}, 0}, "Base");
    // The helper selects what it adds, so the selection is taken back here. The lists below hold
    // one plane each, without this polyline.
    CurveOpAddPline(Doc, {{0, -5, 0}, {10, 5, 2}}, "Chine")->SetSelected(false);
  });
  ASSERT_NE(H.Frame, nullptr);
  EXPECT_EQ(H.Frame->EntityClass->text(), "Intersect Surfaces/Planes");
  ASSERT_EQ(H.Frame->SurfaceCombos[0]->count(), 1);
  EXPECT_EQ(H.Frame->SurfaceCombos[0]->itemText(0), "Station");
  ASSERT_EQ(H.Frame->SurfaceCombos[1]->count(), 1);
  EXPECT_EQ(H.Frame->SurfaceCombos[1]->itemText(0), "Base");
  EXPECT_TRUE(H.Frame->CreateButton->isEnabled());
  CurveOpCheckScreen(H.Host, H.Frame->EntityClass, H.Frame->CreateButton, QSize(300, 200),
                     "surface_intersection_frame");
}

} // namespace
