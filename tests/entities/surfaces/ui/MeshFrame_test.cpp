#include "entities/surfaces/ui/MeshFrame.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/ui/MeshEditSelector.h"
#include "controls/ui/ZtGrid.h"
#include "controls/ui/ZtSpin.h"
#include "entities/surfaces/SurfaceFixtures.h"
#include "entities/surfaces/ui/SurfaceEntityFrames.h"
#include "support/WidgetScreens.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

class SurfaceFramesEnvironment : public GuiApplicationEnvironment {
public:
  void SetUp() override {
    GuiApplicationEnvironment::SetUp();
    RegisterCurveEntityClasses();
    RegisterSurfaceEntityClasses();
    RegisterSurfaceEntityFrames();
  }
};

const auto* const SurfaceFramesEnv = ::testing::AddGlobalTestEnvironment(new SurfaceFramesEnvironment);

struct MeshFrameHost {
  explicit MeshFrameHost(int NumU, int NumV) {
    auto Made = MakeFlatMesh(NumU, NumV, 2, 0.5);
    Made->SetName("Deck");
    Mesh = static_cast<TGeoMesh*>(Doc.Add(std::move(Made)));
    auto* Layout = new QVBoxLayout(&Host);
    Layout->setContentsMargins(0, 0, 0, 0);
    Frame = dynamic_cast<TMeshFrame*>(Mesh->EditFrame(&Host));
    if (Frame != nullptr) Layout->addWidget(Frame);
  }
  ~MeshFrameHost() {
    if (Mesh != nullptr) Mesh->FreeFrame();
  }
  TGeometryInterface Doc;
  TGeoMesh* Mesh = nullptr;
  QWidget Host;
  TMeshFrame* Frame = nullptr;
};

TEST(MeshFrame, ShowsTheSecondULineOfAFourByFiveMesh) {
  MeshFrameHost H(4, 5);
  ASSERT_NE(H.Frame, nullptr);
  H.Mesh->SetEditMode(emU);
  H.Mesh->SetEditT(2);
  H.Frame->UpdateFrame();

  EXPECT_EQ(H.Frame->EntityClass->text(), "Mesh");
  EXPECT_EQ(H.Frame->ZtEdit1->text(), "Deck");
  EXPECT_TRUE(H.Frame->UBut->isChecked());
  EXPECT_TRUE(H.Frame->GridUBut->isChecked());
  EXPECT_FALSE(H.Frame->GridVBut->isChecked());
  EXPECT_TRUE(H.Frame->DecEditT->isEnabled());
  EXPECT_TRUE(H.Frame->IncEditT->isEnabled());
  EXPECT_TRUE(H.Frame->DelBut->isEnabled());
  EXPECT_FALSE(H.Frame->AddVBut->isEnabled());
  EXPECT_FALSE(H.Frame->BSplineGroup->isVisibleTo(&H.Host));
  EXPECT_FALSE(H.Frame->SubDivU->isEnabled());
  ASSERT_EQ(H.Frame->ZtGrid1->RowCount(), 6);
  EXPECT_EQ(H.Frame->ZtGrid1->GetCell(0, 0).ValueAsString(), "U=2");
  EXPECT_EQ(H.Frame->ZtGrid1->GetCell(1, 0).ValueAsString(), "X");
  // Row 5 is point (2, 4): X = 2 * 2, Y = 4 * 0.5.
  EXPECT_EQ(H.Frame->ZtGrid1->GetCell(1, 5).ValueAsString(), "4.000");
  EXPECT_EQ(H.Frame->ZtGrid1->GetCell(2, 5).ValueAsString(), "2.000");
  EXPECT_EQ(H.Frame->MeshEditSelector1->GridView(), svU);
  EXPECT_EQ(H.Frame->MeshEditSelector1->GridUSelected(), 2);
  EXPECT_TRUE(H.Frame->CheckBox3->isChecked()) << "a new mesh shows its net";

  const QImage Image = ShowWidget(H.Host, QSize(320, 640));
  SaveScreen(Image, "mesh_frame");
  const QRect Label(H.Frame->EntityClass->mapTo(&H.Host, QPoint(0, 0)), H.Frame->EntityClass->size());
  EXPECT_GT(PixelsNear(Image, Label, QColor(0, 0, 255), 120), 20);
  const QRect Grid(H.Frame->ZtGrid1->mapTo(&H.Host, QPoint(0, 0)), H.Frame->ZtGrid1->size());
  EXPECT_GT(PixelsNear(Image, Grid, QColor(0, 0, 0), 200), 100);
}

TEST(MeshFrame, ModesButtonsAndCells) {
  MeshFrameHost H(2, 3);
  ASSERT_NE(H.Frame, nullptr);
  // The whole net: no grid, nothing to delete.
  EXPECT_TRUE(H.Frame->UVBut->isChecked());
  EXPECT_EQ(H.Frame->ZtGrid1->RowCount(), 0);
  EXPECT_FALSE(H.Frame->DelBut->isEnabled());
  EXPECT_FALSE(H.Frame->CopyBut->isEnabled());

  // Two U lines cannot lose one.
  H.Frame->UBut->click();
  EXPECT_EQ(H.Mesh->EditMode(), emU);
  EXPECT_FALSE(H.Frame->DelBut->isEnabled());
  EXPECT_FALSE(H.Frame->DecEditT->isEnabled());
  H.Frame->IncEditT->click();
  EXPECT_EQ(H.Mesh->EditT(), 1);
  EXPECT_FALSE(H.Frame->IncEditT->isEnabled());

  // A typed cell moves its point.
  TZtGridValue Typed(std::string("7,5"));
  H.Frame->ZtGrid1->OnEditCell(*H.Frame->ZtGrid1, 3, 2, Typed);
  EXPECT_DOUBLE_EQ(H.Mesh->Mesh().PointAt(1, 1).Z, 7.5);

  // Inserting through the picture puts a V line at the clicked gap and returns to the normal mode.
  H.Frame->VBut->click();
  H.Frame->AddVBut->click();
  EXPECT_EQ(H.Frame->EditMode(), emAddV);
  EXPECT_FALSE(H.Frame->DelBut->isEnabled());
  H.Frame->MeshSelected(0, 1);
  EXPECT_EQ(H.Mesh->Mesh().NumV(), 4);
  EXPECT_EQ(H.Frame->EditMode(), emNormal);
  EXPECT_TRUE(H.Frame->VBut->isChecked());
  EXPECT_TRUE(H.Frame->DelBut->isEnabled());
}

} // namespace
