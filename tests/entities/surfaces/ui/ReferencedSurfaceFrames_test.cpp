// The panels of the ruled, lofted and extruded surfaces and of their creators, shown with typical
// content. The binary's application and frame registration come from MeshFrame_test.
#include "entities/surfaces/ui/ReferencedSurfaceFrames.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/ui/ZtSpin.h"
#include "entities/curves/GeoBSpline.h"
#include "entities/curves/GeoPline.h"
#include "entities/surfaces/SurfaceFixtures.h"
#include "kernel/BSpline.h"
#include "model/document/GeometryInterface.h"
#include "support/WidgetScreens.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// Adds a named polyline through the given points. The document owns it; the pointer returned lets
// the caller select it straight away.
TGeoPline* RefFramePline(TGeometryInterface& Doc, const std::string& Name, std::initializer_list<TMVector> Points) {
  auto Pline = std::make_unique<TGeoPline>();
  for (const TMVector& P : Points) Pline->Polyline().Add(P);
  Pline->SetName(Name);
  return static_cast<TGeoPline*>(Doc.Add(std::move(Pline)));
}

// Adds a spline along X at fixed Y, with its two middle points raised by 0.5: for Z = 1 the
// heights are 1, 1.5, 1.5, 1. The points come first, then GeometryChange, then the handover to the
// document.
TGeoBSpline* RefFrameSpline(TGeometryInterface& Doc, const std::string& Name, double Y, double Z) {
  auto Spline = std::make_unique<TGeoBSpline>();
  for (double X : {0.0, 1.0, 2.0, 3.0}) Spline->BSpline().Add(X, Y, Z + (X == 1 || X == 2 ? 0.5 : 0));
  Spline->SetName(Name);
  Spline->GeometryChange(false);
  return static_cast<TGeoBSpline*>(Doc.Add(std::move(Spline)));
}

// A document, a host widget and the frame of one entity or operation.
template <class TFrame>
struct RefFrameHost {
  explicit RefFrameHost() { Layout = new QVBoxLayout(&Host); }
  // Called after the object has been created in this host's Doc, which is why the constructor
  // cannot do it. If the panel is of another class than TFrame, Frame stays null and the caller's
  // assertion stops the test.
  void Open(TGeometryFrameObject& AObject) {
    Object = &AObject;
    Layout->setContentsMargins(0, 0, 0, 0);
    Frame = dynamic_cast<TFrame*>(AObject.EditFrame(&Host));
    if (Frame != nullptr) Layout->addWidget(Frame);
  }
  // The panel is freed while its object still exists. Only an operation is finished as well,
  // followed by the document's editors; an entity stays with the document, and a host that was
  // never opened has nothing to release. Host is destroyed before Doc, being declared after it.
  ~RefFrameHost() {
    if (Object != nullptr) Object->FreeFrame();
    if (auto* Operation = dynamic_cast<TGeoOperation*>(Object)) {
      Operation->Finish();
      Doc.FreeEditors();
    }
  }
  // Shows the panel, saves it and checks that text was drawn inside the widget.
  void ShowAndCheck(const std::string& AName, QWidget* ATextArea, int AHeight) {
    const QImage Image = ShowWidget(Host, QSize(320, AHeight));
    SaveScreen(Image, AName);
    const QRect Area(ATextArea->mapTo(&Host, QPoint(0, 0)), ATextArea->size());
    EXPECT_GT(PixelsNear(Image, Area, QColor(0, 0, 0), 200), 40) << AName << ": no text drawn";
  }
  TGeometryInterface Doc;
  QWidget Host;
  // Belongs to Host, its Qt parent, and is deleted with it.
  QVBoxLayout* Layout;
  TGeometryFrameObject* Object = nullptr;
  TFrame* Frame = nullptr;
};

TEST(ReferencedSurfaceFrames, RuledSurfacePanelOfAMesh) {
  RefFrameHost<TRuledSurfaceFrame> H;
  RefFramePline(H.Doc, "Keel", {{0, 0, 0}, {4, 0, 0}, {8, 0, 1}});
  RefFramePline(H.Doc, "Chine", {{0, 2, 1}, {4, 2, 1}, {8, 2, 2}});
  RefFramePline(H.Doc, "Sheer", {{0, 3, 2}, {8, 3, 3}});
  auto Entity = std::make_unique<TGeoRuledSurface>();
  Entity->Curve1().SetName("Keel");
  Entity->Curve2().SetName("Chine");
  Entity->SetName("Bottom");
  auto* S = static_cast<TGeoRuledSurface*>(H.Doc.Add(std::move(Entity)));
  // The references are only names until now. The update runs with the entity in the same document
  // as its curves, before the panel is filled from it.
  S->Update(true);
  H.Open(*S);
  ASSERT_NE(H.Frame, nullptr);
  EXPECT_EQ(H.Frame->NameGroup->ZtEdit1->text(), "Bottom");
  EXPECT_EQ(H.Frame->ComboBox1->currentText(), "Keel");
  EXPECT_EQ(H.Frame->ComboBox1->findText("Chine"), -1) << "curve 2 is not offered as curve 1";
  // Of the three polylines the box leaves out "Keel", which is taken as curve 1, so "Chine" and
  // "Sheer" remain.
  EXPECT_EQ(H.Frame->ComboBox2->count(), 2);
  EXPECT_TRUE(H.Frame->MeshGroup->isEnabled());
  EXPECT_EQ(H.Frame->DivisionsEdit->ValueI(), 2);
  EXPECT_NEAR(H.Frame->KnuckleEdit->Value(), 45, 1e-9);
  EXPECT_TRUE(H.Frame->ViewGroup->SurfacesBox->isChecked());
  H.ShowAndCheck("ruled_surface_frame", H.Frame->CurvesGroup, 480);

  // Choosing another curve rebinds the reference.
  H.Frame->ComboBox2->setCurrentIndex(H.Frame->ComboBox2->findText("Sheer"));
  // The new index alone would go unnoticed, because textActivated is sent only for a user's
  // choice; the emit makes the panel act on it.
  emit H.Frame->ComboBox2->textActivated("Sheer");
  EXPECT_EQ(S->Curve2().Name(), "Sheer");
}

TEST(ReferencedSurfaceFrames, CreateRuledSurfacePanelWithAMeshPreview) {
  RefFrameHost<TCreateRuledSurfaceFrame> H;
  // Both curves are selected before the creator is made, as it takes its first two picks from the
  // selection; "Keel", added first, becomes curve 1.
  RefFramePline(H.Doc, "Keel", {{0, 0, 0}, {4, 0, 0}, {8, 0, 1}})->SetSelected(true);
  RefFramePline(H.Doc, "Chine", {{0, 2, 1}, {4, 2, 1}, {8, 2, 2}})->SetSelected(true);
  auto* Creator = CreateOperation<TGeoCreateRuledSurface>(&H.Doc);
  H.Open(*Creator);
  ASSERT_NE(H.Frame, nullptr);
  EXPECT_EQ(H.Frame->ComboBox1->currentText(), "Keel");
  EXPECT_EQ(H.Frame->ComboBox2->currentText(), "Chine");
  EXPECT_TRUE(H.Frame->DynamicButton->isEnabled());
  // The label depends on the curves: two polylines give a mesh, so the button names that kind of
  // result.
  EXPECT_EQ(H.Frame->StaticButton->text(), "Create Mesh");
  EXPECT_TRUE(H.Frame->MeshGroup->isEnabled());
  H.ShowAndCheck("create_ruled_surface_frame", H.Frame->CreateGroup, 420);

  // Picking disables the groups until a curve is taken.
  H.Frame->PickButton1->click();
  EXPECT_FALSE(H.Frame->CurvesGroup->isEnabled());
  EXPECT_FALSE(H.Frame->CreateGroup->isEnabled());
}

TEST(ReferencedSurfaceFrames, LoftedSurfacePanelThroughThreeCurves) {
  RefFrameHost<TLoftedSurfaceFrame> H;
  for (int I = 0; I < 3; ++I) RefFrameSpline(H.Doc, "Station" + std::to_string(I), 2.0 * I, I % 2);
  auto Entity = std::make_unique<TGeoLoftedSurface>();
  for (int I = 0; I < 3; ++I) Entity->Curves().Add("Station" + std::to_string(I));
  Entity->SetName("Topside");
  auto* L = static_cast<TGeoLoftedSurface*>(H.Doc.Add(std::move(Entity)));
  L->Update(true);
  H.Open(*L);
  ASSERT_NE(H.Frame, nullptr);
  ASSERT_EQ(H.Frame->ListBox1->count(), 3);
  EXPECT_EQ(H.Frame->ListBox1->item(1)->text(), "Station1");
  // Nothing is selected in the list yet, so there is nothing to remove.
  EXPECT_FALSE(H.Frame->RemoveButton->isEnabled());
  EXPECT_TRUE(H.Frame->Options->UniformFit->isChecked());
  EXPECT_TRUE(H.Frame->Options->FirstNatural->isEnabled());
  H.ShowAndCheck("lofted_surface_frame", H.Frame->CurvesGroup, 560);

  // "Node Fit" disables the end conditions; removing a curve keeps the entity.
  H.Frame->Options->NodeFit->setChecked(true);
  EXPECT_EQ(L->LoftFit(), lfGrevilleAbscissa);
  EXPECT_FALSE(H.Frame->Options->LastBessel->isEnabled());
  H.Frame->ListBox1->item(2)->setSelected(true);
  EXPECT_TRUE(H.Frame->RemoveButton->isEnabled());
  H.Frame->RemoveButton->click();
  // Removal drops the reference only: two names are left in the surface and two rows in the list.
  EXPECT_EQ(L->Curves().Count(), 2);
  EXPECT_EQ(H.Frame->ListBox1->count(), 2);
  EXPECT_NE(H.Doc.GetObjectByName("Station2"), nullptr) << "the curve stays in the document";
}

TEST(ReferencedSurfaceFrames, CurveSelectPanelWithThreePicks) {
  RefFrameHost<TCurveSelectFrame> H;
  for (int I = 0; I < 3; ++I) RefFrameSpline(H.Doc, "Frame" + std::to_string(I), 2.0 * I, 0)->SetSelected(true);
  // Not selected, so it must not turn up among the three picks.
  RefFrameSpline(H.Doc, "Spare", 8, 0);
  auto* Creator = CreateOperation<TGeoCreateLoftedSurface>(&H.Doc);
  H.Open(*Creator);
  ASSERT_NE(H.Frame, nullptr);
  ASSERT_EQ(H.Frame->ListBox1->count(), 3);
  EXPECT_EQ(H.Frame->ListBox1->item(0)->text(), "Frame0");
  EXPECT_TRUE(H.Frame->ReferenceButton->isEnabled());
  H.ShowAndCheck("curve_select_frame", H.Frame->SelectGroup, 560);

  // Two rows are selected together and removed with one click. The single curve left cannot carry
  // a loft, so creating is shut and the preview must be gone.
  H.Frame->ListBox1->item(0)->setSelected(true);
  H.Frame->ListBox1->item(1)->setSelected(true);
  H.Frame->RemoveButton->click();
  EXPECT_EQ(H.Frame->ListBox1->count(), 1);
  EXPECT_FALSE(H.Frame->ReferenceButton->isEnabled());
  EXPECT_EQ(Creator->Preview(), nullptr);
}

TEST(ReferencedSurfaceFrames, ExtrudedSurfacePanelLinearThenSwept) {
  RefFrameHost<TExtrudedSurfaceFrame> H;
  RefFramePline(H.Doc, "Section", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  RefFramePline(H.Doc, "Spine", {{0, 0, 0}, {0, 0, 4}, {1, 0, 8}});
  auto Entity = std::make_unique<TGeoExtrudedSurface>();
  // Only the shape is named. Without a second curve the surface is a linear extrusion, which the
  // path box shows as an entry of its own.
  Entity->Curve1().SetName("Section");
  Entity->SetName("Duct");
  auto* E = static_cast<TGeoExtrudedSurface*>(H.Doc.Add(std::move(Entity)));
  E->Update(true);
  H.Open(*E);
  ASSERT_NE(H.Frame, nullptr);
  EXPECT_EQ(H.Frame->ShapeBox->currentText(), "Section");
  EXPECT_EQ(H.Frame->PathBox->currentText(), "<linear extrusion>");
  EXPECT_FALSE(H.Frame->SwapButton->isEnabled());
  // Host has not been shown at this point, so visibility is asked relative to it. One of the two
  // option groups shows at a time, depending on whether there is a path.
  EXPECT_FALSE(H.Frame->Options->SweepGroup->isVisibleTo(&H.Host));
  EXPECT_TRUE(H.Frame->Options->LinearGroup->isVisibleTo(&H.Host));
  EXPECT_NEAR(H.Frame->Options->MaxEdit->Value(), 10, 1e-9);
  H.ShowAndCheck("extruded_surface_frame", H.Frame->Options->LinearGroup, 520);

  // Naming a path turns the extrusion into a sweep: the second reference is set, swapping becomes
  // possible with two curves present, and the sweep options appear.
  emit H.Frame->PathBox->textActivated("Spine");
  EXPECT_EQ(E->Curve2().Name(), "Spine");
  EXPECT_TRUE(H.Frame->SwapButton->isEnabled());
  EXPECT_TRUE(H.Frame->Options->SweepGroup->isVisibleTo(&H.Host));
  EXPECT_TRUE(H.Frame->Options->ScaleBox->isChecked());
  // The box was ticked, so this click clears it and must take the option out of the entity's set.
  H.Frame->Options->ScaleBox->click();
  EXPECT_FALSE(E->Options().Contains(eoScaleShape));
  H.ShowAndCheck("extruded_surface_frame_swept", H.Frame->Options->SweepGroup, 520);
}

TEST(ReferencedSurfaceFrames, CreateExtrudedSurfacePanelWithOneShape) {
  RefFrameHost<TCreateExtrudedSurfaceFrame> H;
  RefFramePline(H.Doc, "Section", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}})->SetSelected(true);
  RefFramePline(H.Doc, "Spine", {{0, 0, 0}, {0, 0, 4}});
  auto* Creator = CreateOperation<TGeoCreateExtrudedSurface>(&H.Doc);
  H.Open(*Creator);
  ASSERT_NE(H.Frame, nullptr);
  EXPECT_EQ(H.Frame->ShapeBox->currentText(), "Section");
  // This panel writes the entry with capitals, unlike the panel of the finished surface; the
  // comparison is exact, so the two texts are not interchangeable.
  EXPECT_EQ(H.Frame->PathBox->currentText(), "<Linear Extrusion>");
  EXPECT_FALSE(H.Frame->SwapButton->isEnabled());
  EXPECT_TRUE(H.Frame->DynamicButton->isEnabled()) << "one shape already gives a linear extrusion";
  H.ShowAndCheck("create_extruded_surface_frame", H.Frame->CurvesGroup, 520);

  // Entry 0 is the linear extrusion and "Section" is taken as the shape, so index 1 is "Spine".
  // The signal has to be emitted by hand, since setting the index does not send it.
  H.Frame->PathBox->setCurrentIndex(1);
  emit H.Frame->PathBox->activated(1);
  // Compares pointers: the creator must refer to the document's own curve and not to a copy of it.
  EXPECT_EQ(Creator->Curve2(), H.Doc.GetObjectByName("Spine"));
  EXPECT_TRUE(H.Frame->SwapButton->isEnabled());
}

} // namespace
