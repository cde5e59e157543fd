// The panels of the blended surface and of its creator, shown with typical content. The binary's
// application and frame registration come from MeshFrame_test.
#include "entities/surfaces/ui/BlendedSurfaceFrames.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "entities/curves/GeoBSpline.h"
#include "entities/surfaces/SurfaceFixtures.h"
#include "entities/surfaces/ui/ReferencedSurfaceFrames.h"
#include "kernel/BSpline.h"
#include "model/document/GeometryInterface.h"
#include "support/WidgetScreens.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// Adds four splines that form a closed 3 by 3 square, in the order South, East, North, West. The
// first corner is repeated at the end of Corners to close the loop, and each side starts where the
// previous one ends.
void AddBlendFrameLoop(TGeometryInterface& Doc, bool ASelect) {
  const TMVector Corners[5] = {{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {0, 3, 0}, {0, 0, 0}};
  const char* Names[4] = {"South", "East", "North", "West"};
  for (int I = 0; I < 4; ++I) {
    auto Spline = std::make_unique<TGeoBSpline>();
    for (int J = 0; J < 4; ++J) {
      // T runs 0, 1/3, 2/3, 1 along the side. South thus gets (0,0,0), (1,0,0.5), (2,0,0.5),
      // (3,0,0): the two inner points are raised while the ends stay at height 0, so neighbours
      // meet at the corners.
      const double T = J / 3.0;
      Spline->BSpline().Add(Corners[I].X + T * (Corners[I + 1].X - Corners[I].X),
                            Corners[I].Y + T * (Corners[I + 1].Y - Corners[I].Y), (J == 1 || J == 2) ? 0.5 : 0);
    }
    Spline->SetName(Names[I]);
    Spline->GeometryChange(false);
    TGeometry* Added = Doc.Add(std::move(Spline));
    Added->Update(true);
    Added->SetSelected(ASelect);
  }
}

// Holds a document and a widget with the panel of one object, either an entity or a creating
// operation. TFrame is the panel class expected; Frame is null when EditFrame returns something
// else.
template <class TFrame>
struct BlendFrameHost {
  BlendFrameHost() { Layout = new QVBoxLayout(&Host); }
  void Open(TGeometryFrameObject& AObject) {
    Object = &AObject;
    Layout->setContentsMargins(0, 0, 0, 0);
    Frame = dynamic_cast<TFrame*>(AObject.EditFrame(&Host));
    if (Frame != nullptr) Layout->addWidget(Frame);
  }
  // FreeFrame comes first, while Object and Host are both alive. An operation is then also
  // finished before FreeEditors is called on the document; for other objects, or a host never
  // opened, the cast gives null and this is skipped.
  ~BlendFrameHost() {
    if (Object != nullptr) Object->FreeFrame();
    if (auto* Operation = dynamic_cast<TGeoOperation*>(Object)) {
      Operation->Finish();
      Doc.FreeEditors();
    }
  }
  void ShowAndCheck(const std::string& AName, QWidget* ATextArea, int AHeight) {
    const QImage Image = ShowWidget(Host, QSize(320, AHeight));
    SaveScreen(Image, AName);
    const QRect Area(ATextArea->mapTo(&Host, QPoint(0, 0)), ATextArea->size());
    EXPECT_GT(PixelsNear(Image, Area, QColor(0, 0, 0), 200), 40) << AName << ": no text drawn";
  }
  TGeometryInterface Doc;
  QWidget Host;
  QVBoxLayout* Layout;
  TGeometryFrameObject* Object = nullptr;
  TFrame* Frame = nullptr;
};

TEST(BlendedSurfaceFrames, PanelSwitchesToBiCubicWithAnUndoRecord) {
  BlendFrameHost<TBlendedSurfaceFrame> H;
  AddBlendFrameLoop(H.Doc, false);
  auto Entity = std::make_unique<TGeoBlendedSurface>();
  // The surface is given its sides by name, and the curves are already in the document when Update
  // runs.
  for (const char* N : {"South", "East", "North", "West"}) Entity->Curves().Add(N);
  Entity->SetName("Transom");
  auto* B = static_cast<TGeoBlendedSurface*>(H.Doc.Add(std::move(Entity)));
  B->Update(true);
  H.Open(*B);
  ASSERT_NE(H.Frame, nullptr);
  EXPECT_TRUE(H.Frame->BiLinearButton->isChecked());
  H.ShowAndCheck("blended_surface_frame", H.Frame->MethodGroup, 300);
  H.Frame->BiCubicButton->setChecked(true);
  EXPECT_EQ(B->PatchType(), cpBiCubic);
  EXPECT_EQ(B->CoonsPatch().LastPatchType(), cpBiCubic) << "rebuilt at once";
  EXPECT_TRUE(H.Doc.CanUndo());
}

TEST(BlendedSurfaceFrames, CreatePanelWithFourPicks) {
  BlendFrameHost<TCreateBlendedSurfaceFrame> H;
  AddBlendFrameLoop(H.Doc, true);
  // The sides were selected before the creator is made, and its list then starts with all four.
  auto* Creator = CreateOperation<TGeoCreateBlendedSurface>(&H.Doc);
  H.Open(*Creator);
  ASSERT_NE(H.Frame, nullptr);
  ASSERT_EQ(H.Frame->ListBox1->count(), 4);
  EXPECT_EQ(H.Frame->ListBox1->item(2)->text(), "North");
  EXPECT_TRUE(H.Frame->StaticButton->isEnabled());
  EXPECT_TRUE(H.Frame->DynamicButton->isEnabled());
  H.ShowAndCheck("create_blended_surface_frame", H.Frame->SelectGroup, 440);
  // Without one side the picks close no loop: no preview, both create buttons disabled.
  H.Frame->ListBox1->item(3)->setSelected(true);
  // Three sides still touch all four corners but leave one gap, so CanCreate turns false and the
  // buttons follow.
  H.Frame->RemoveButton->click();
  EXPECT_EQ(H.Frame->ListBox1->count(), 3);
  EXPECT_FALSE(Creator->CanCreate());
  EXPECT_FALSE(H.Frame->StaticButton->isEnabled());
  EXPECT_FALSE(H.Frame->DynamicButton->isEnabled());
}

} // namespace
