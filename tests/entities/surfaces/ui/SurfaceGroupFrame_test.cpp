// The panels of the surface group: the entity's panel with a B-spline surface and a mesh as
// members, and the creation operation's panel with two picks. The binary's application and frame
// registration come from MeshFrame_test.
#include "entities/surfaces/ui/SurfaceGroupFrame.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "entities/surfaces/GeoBSurf.h"
#include "entities/surfaces/SurfaceFixtures.h"
#include "entities/surfaces/ui/ReferencedSurfaceFrames.h"
#include "model/document/GeometryInterface.h"
#include "support/WidgetScreens.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// Adds three entities, of which the tests use "Topside" and "Bottom" as the first members. "Keel"
// stays outside the group, so that there is something left to add later.
void AddGroupFrameMembers(TGeometryInterface& Doc) {
  auto Patch = std::make_unique<TGeoBSurf>();
  Patch->SetName("Topside");
  Doc.Add(std::move(Patch));
  auto Net = MakeFlatMesh(3, 3, 1, 1, 5);
  Net->SetName("Bottom");
  Doc.Add(std::move(Net));
  auto Keel = MakeFlatMesh(2, 2, 1, 1, 9);
  Keel->SetName("Keel");
  Doc.Add(std::move(Keel));
}

TEST(SurfaceGroupFrame, PanelListsMembersAndRemovesOne) {
  SurfaceDocument D;
  AddGroupFrameMembers(D.Doc);
  auto Entity = std::make_unique<TGeoSurfaceGroup>();
  // The group refers to its members by name, so these must match the names given in
  // AddGroupFrameMembers.
  Entity->Surfaces().Add("Topside");
  Entity->Surfaces().Add("Bottom");
  Entity->SetName("Hull");
  auto* G = static_cast<TGeoSurfaceGroup*>(D.Doc.Add(std::move(Entity)));
  // Declared after the document, so the widget is destroyed first.
  QWidget Host;
  auto* Layout = new QVBoxLayout(&Host);
  Layout->setContentsMargins(0, 0, 0, 0);
  auto* Frame = dynamic_cast<TSurfaceGroupFrame*>(G->EditFrame(&Host));
  ASSERT_NE(Frame, nullptr);
  Layout->addWidget(Frame);
  ASSERT_EQ(Frame->ListBox1->count(), 2);
  EXPECT_EQ(Frame->ListBox1->item(1)->text(), "Bottom");
  // Nothing is selected in the list yet, so there is nothing to remove and the button is off.
  EXPECT_FALSE(Frame->DeleteEntities->isEnabled());
  const QImage Image = ShowWidget(Host, QSize(320, 400));
  SaveScreen(Image, "surface_group_frame");
  // The image covers the whole host; the group box has to be mapped into its coordinates before
  // dark pixels are counted there.
  const QRect Area(Frame->CurvesGroup->mapTo(&Host, QPoint(0, 0)), Frame->CurvesGroup->size());
  EXPECT_GT(PixelsNear(Image, Area, QColor(0, 0, 0), 200), 40) << "no member names drawn";

  Frame->ListBox1->item(0)->setSelected(true);
  EXPECT_TRUE(Frame->DeleteEntities->isEnabled());
  Frame->DeleteEntities->click();
  // Removing row 0 takes "Topside" out of the group and "Bottom" moves up to index 0. The step
  // must also be one that the document can undo.
  ASSERT_EQ(G->Surfaces().Count(), 1);
  EXPECT_EQ(G->Surfaces().GetReference(0)->Name(), "Bottom");
  EXPECT_TRUE(D.Doc.CanUndo());
  // The add button takes what is selected in the document, not in the list, so "Keel" is selected
  // there first. It is appended behind "Bottom", at row 1.
  D.Doc.GetObjectByName("Keel")->SetSelected(true);
  Frame->AddButton->click();
  ASSERT_EQ(Frame->ListBox1->count(), 2);
  EXPECT_EQ(Frame->ListBox1->item(1)->text(), "Keel");
  // The panel is released by its entity while Host, its parent widget, still exists.
  G->FreeFrame();
}

TEST(SurfaceGroupFrame, CreationPanelEnablesItsButtonsWithTwoPicks) {
  SurfaceDocument D;
  AddGroupFrameMembers(D.Doc);
  // Both surfaces are selected before the operation is created, as it takes its picks from the
  // selection; selecting them is all the test does to fill the list.
  D.Doc.GetObjectByName("Topside")->SetSelected(true);
  D.Doc.GetObjectByName("Bottom")->SetSelected(true);
  auto* Creator = CreateOperation<TGeoCreateSurfaceGroup>(&D.Doc);
  QWidget Host;
  auto* Layout = new QVBoxLayout(&Host);
  Layout->setContentsMargins(0, 0, 0, 0);
  auto* Frame = dynamic_cast<TCreateSurfaceGroupFrame*>(Creator->EditFrame(&Host));
  ASSERT_NE(Frame, nullptr);
  Layout->addWidget(Frame);
  ASSERT_EQ(Frame->ListBox1->count(), 2);
  // Two picks are enough for the button to be on as soon as the panel opens.
  EXPECT_TRUE(Frame->ReferenceButton->isEnabled());
  const QImage Image = ShowWidget(Host, QSize(320, 400));
  SaveScreen(Image, "create_surface_group_frame");
  const QRect Area(Frame->SelectGroup->mapTo(&Host, QPoint(0, 0)), Frame->SelectGroup->size());
  EXPECT_GT(PixelsNear(Image, Area, QColor(0, 0, 0), 200), 40);
  // Ends the operation while the host widget and the document are still there.
  Creator->Finish();
}

} // namespace
