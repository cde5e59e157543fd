// The panel of the composite surface, shown with a box and a revolution as members. The binary's
// application and frame registration come from MeshFrame_test.
#include "entities/surfaces/ui/CompositeSurfaceFrame.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "entities/curves/GeoBox.h"
#include "entities/surfaces/SurfaceFixtures.h"
#include "entities/surfaces/ui/ReferencedSurfaceFrames.h"
#include "kernel/Box.h"
#include "model/document/GeometryInterface.h"
#include "support/WidgetScreens.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// Members are held by name, so the boxes go into the document first and the composite refers to
// "Tank" and "Hold" only. "Skeg" stays outside to be added through the panel later on.
TEST(CompositeSurfaceFrame, PanelListsMembersAndRemovesOne) {
  TGeometryInterface Doc;
  for (const char* Name : {"Tank", "Hold", "Skeg"}) {
    auto Box = std::make_unique<TGeoBox>();
    Box->SetName(Name);
    Doc.Add(std::move(Box));
  }
  auto Entity = std::make_unique<TGeoCompositeSurface>();
  Entity->Surfaces().Add("Tank");
  Entity->Surfaces().Add("Hold");
  Entity->SetName("Hull");
  // The document takes ownership here, leaving Entity empty; the rest of the test works through
  // the pointer that Add returns.
  auto* C = static_cast<TGeoCompositeSurface*>(Doc.Add(std::move(Entity)));
  QWidget Host;
  auto* Layout = new QVBoxLayout(&Host);
  Layout->setContentsMargins(0, 0, 0, 0);
  auto* Frame = dynamic_cast<TCompositeSurfaceGroupFrame*>(C->EditFrame(&Host));
  ASSERT_NE(Frame, nullptr);
  Layout->addWidget(Frame);
  auto* Caption = Frame->findChild<QLabel*>("EntityClass");
  ASSERT_NE(Caption, nullptr);
  EXPECT_EQ(Caption->text(), "Composite Surface");
  ASSERT_EQ(Frame->ListBox1->count(), 2);
  EXPECT_EQ(Frame->ListBox1->item(1)->text(), "Hold");
  EXPECT_FALSE(Frame->DeleteEntities->isEnabled());
  const QImage Image = ShowWidget(Host, QSize(320, 400));
  SaveScreen(Image, "composite_surface_frame");
  // The picture is taken of Host, so the group's corner has to be mapped into Host coordinates
  // before pixels are counted.
  const QRect Area(Frame->CurvesGroup->mapTo(&Host, QPoint(0, 0)), Frame->CurvesGroup->size());
  EXPECT_GT(PixelsNear(Image, Area, QColor(0, 0, 0), 200), 40) << "no member names drawn";

  // Removal needs a selected row: the button was disabled with none selected and must react to
  // this change at once.
  Frame->ListBox1->item(0)->setSelected(true);
  EXPECT_TRUE(Frame->DeleteEntities->isEnabled());
  Frame->DeleteEntities->click();
  ASSERT_EQ(C->Surfaces().Count(), 1);
  EXPECT_EQ(C->Surfaces().GetReference(0)->Name(), "Hold");
  EXPECT_TRUE(Doc.CanUndo());
  // "Add Selected" takes the document's selected entities that are not members yet.
  Doc.GetObjectByName("Skeg")->SetSelected(true);
  // "Hold" is already a member, so selecting it as well proves that duplicates are skipped: the
  // list grows from one row to two, not three.
  Doc.GetObjectByName("Hold")->SetSelected(true);
  Frame->AddButton->click();
  ASSERT_EQ(Frame->ListBox1->count(), 2);
  EXPECT_EQ(Frame->ListBox1->item(1)->text(), "Skeg");
  // The panel is released through its entity while Host and Doc both still exist. At the end of
  // the scope Host goes first, because it was declared after Doc.
  C->FreeFrame();
}

} // namespace
