/*
 * Tests the panel shared by plain meshes and B-spline surfaces: line modes, point grid, insertion,
 * orders, subdivision and knot editing. It also sets up the application and the registrations for
 * the whole test binary. Two hosts put a flat net in a document and open the same frame class on
 * it. Changes made through the widgets show up by themselves, while changes made on the entity
 * need UpdateFrame before the panel is checked.
 */
#include "entities/surfaces/ui/MeshFrame.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/ui/MeshEditSelector.h"
#include "controls/ui/ZtGrid.h"
#include "controls/ui/ZtSpin.h"
#include "entities/surfaces/GeoBSurf.h"
#include "entities/surfaces/SurfaceFixtures.h"
#include "foundation/PlatformServices.h"
#include "entities/surfaces/ui/SurfaceEntityFrames.h"
#include "support/WidgetScreens.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// The base class sets up the application first, and the registrations follow. Google Test runs
// this once before the first test, so tests in other files of the binary can rely on it.
class SurfaceFramesEnvironment : public GuiApplicationEnvironment {
public:
  void SetUp() override {
    GuiApplicationEnvironment::SetUp();
    RegisterCurveEntityClasses();
    RegisterSurfaceEntityClasses();
    RegisterSurfaceEntityFrames();
  }
};

// The variable exists for its initializer, which adds the environment during static
// initialization, before the tests are run. Google Test takes ownership of the object, so it must
// not be deleted here.
const auto* const SurfaceFramesEnv = ::testing::AddGlobalTestEnvironment(new SurfaceFramesEnvironment);

struct MeshFrameHost {
  // The net is flat, with a spacing of 2 in U and 0.5 in V, so the coordinates expected in the
  // grid follow directly from the point's indices.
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
  // Host is not shown yet, so isVisible would be false for all its children. isVisibleTo asks
  // whether the group would appear once Host does.
  EXPECT_FALSE(H.Frame->BSplineGroup->isVisibleTo(&H.Host));
  EXPECT_FALSE(H.Frame->SubDivU->isEnabled());
  // One heading row plus the five points along the line U = 2.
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
  // The line index starts at 0, where stepping down is shut. One step leads to 1, the last of two
  // lines, so stepping up is shut in turn.
  H.Frame->IncEditT->click();
  EXPECT_EQ(H.Mesh->EditT(), 1);
  EXPECT_FALSE(H.Frame->IncEditT->isEnabled());

  // A typed cell moves its point.
  TZtGridValue Typed(std::string("7,5"));
  // The grid shows the line U = 1. Row 2 is its second point, V = 1, and column 3 is Z, so the
  // typed 7.5 must arrive at point (1, 1).
  H.Frame->ZtGrid1->OnEditCell(*H.Frame->ZtGrid1, 3, 2, Typed);
  EXPECT_DOUBLE_EQ(H.Mesh->Mesh().PointAt(1, 1).Z, 7.5);

  // Inserting through the picture puts a V line at the clicked gap and returns to the normal mode.
  H.Frame->VBut->click();
  H.Frame->AddVBut->click();
  EXPECT_EQ(H.Frame->EditMode(), emAddV);
  EXPECT_FALSE(H.Frame->DelBut->isEnabled());
  // Stands in for a click in the picture. The three V lines become four, and with that many one
  // may be deleted again.
  H.Frame->MeshSelected(0, 1);
  EXPECT_EQ(H.Mesh->Mesh().NumV(), 4);
  EXPECT_EQ(H.Frame->EditMode(), emNormal);
  EXPECT_TRUE(H.Frame->VBut->isChecked());
  EXPECT_TRUE(H.Frame->DelBut->isEnabled());
}

} // namespace

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// Turns the entries into standard strings, so a whole list can be compared at once and a failure
// prints it readably.
std::vector<std::string> ComboItems(const QComboBox* Box) {
  std::vector<std::string> Items;
  for (int I = 0; I < Box->count(); ++I) Items.push_back(Box->itemText(I).toStdString());
  return Items;
}

struct BSurfFrameHost {
  BSurfFrameHost(int NumU, int NumV) {
    auto Made = std::make_unique<TGeoBSurf>();
    // The qualified call takes the TMesh version of Assign and so gives the surface its net size.
    // The orders are set afterwards, because an order cannot exceed the number of points in its
    // direction: with 5 by 4 points both become 4. The points are filled in last.
    Made->Surface().TMesh::Assign(TBSplineSurface(NumU, NumV));
    Made->Surface().SetOrderU(std::min(4, NumU));
    Made->Surface().SetOrderV(std::min(4, NumV));
    FillFlatNet(Made->Surface(), 2, 0.5);
    Made->SetName("Hull");
    Surface = static_cast<TGeoBSurf*>(Doc.Add(std::move(Made)));
    auto* Layout = new QVBoxLayout(&Host);
    Layout->setContentsMargins(0, 0, 0, 0);
    Frame = dynamic_cast<TMeshFrame*>(Surface->EditFrame(&Host));
    if (Frame != nullptr) Layout->addWidget(Frame);
  }
  ~BSurfFrameHost() {
    if (Surface != nullptr) Surface->FreeFrame();
  }
  TGeometryInterface Doc;
  TGeoBSurf* Surface = nullptr;
  QWidget Host;
  TMeshFrame* Frame = nullptr;
};

TEST(MeshFrame, BSplineSurfaceShowsItsOrdersAndSubdivision) {
  BSurfFrameHost H(5, 4);
  ASSERT_NE(H.Frame, nullptr);
  EXPECT_EQ(H.Frame->EntityClass->text(), "BSplineSurface");
  EXPECT_TRUE(H.Frame->BSplineGroup->isVisibleTo(&H.Host));
  // The orders on offer run from 2 to the number of points: up to 5 for five points in U, up to 4
  // for four in V. The highest is called Bezier, because a spline whose order equals its point
  // count is a single Bezier piece. The index is the order minus 2, so order 4 stands at index 2.
  EXPECT_EQ(ComboItems(H.Frame->ComboBox1),
            (std::vector<std::string>{"2 (Linear)", "3 (Quadratic)", "4 (Cubic)", "5 (Bezier)"}));
  EXPECT_EQ(ComboItems(H.Frame->ComboBox2), (std::vector<std::string>{"2 (Linear)", "3 (Quadratic)", "4 (Bezier)"}));
  EXPECT_EQ(H.Frame->ComboBox1->currentIndex(), 2);
  EXPECT_EQ(H.Frame->ComboBox2->currentIndex(), 2);
  EXPECT_TRUE(H.Frame->SubDivU->isEnabled());
  EXPECT_TRUE(H.Frame->OrderLabel->isEnabled());

  const QImage Image = ShowWidget(H.Host, QSize(320, 700));
  SaveScreen(Image, "mesh_frame_bspline");
  // The order boxes draw their text.
  const QRect Orders(H.Frame->ComboBox1->mapTo(&H.Host, QPoint(0, 0)), H.Frame->ComboBox1->size());
  EXPECT_GT(PixelsNear(Image, Orders, QColor(0, 0, 0), 200), 10);

  // Choosing the line mode it is in keeps the edit line.
  H.Surface->SetEditing(true);
  H.Frame->UBut->click();
  H.Surface->SetEditT(2);
  H.Frame->UBut->click();
  EXPECT_EQ(H.Surface->EditT(), 2);
  H.Frame->UVBut->click();
  EXPECT_EQ(H.Surface->EditMode(), emUV);

  // A new order in U, and the subdivision in V.
  H.Frame->OrderChange(ttU, 1);
  EXPECT_EQ(H.Surface->Surface().OrderU(), 3);
  EXPECT_EQ(H.Frame->ComboBox1->currentIndex(), 1);
  // Subdividing raises the points in V from 4 to 5, which makes order 5 possible and adds a fourth
  // entry to the box.
  H.Frame->SubDivV->click();
  EXPECT_EQ(H.Surface->Surface().NumV(), 5);
  EXPECT_EQ(H.Frame->ComboBox2->count(), 4);
}

TEST(MeshFrame, NonUniformSurfacesKeepTheirOrderBoxesShut) {
  BSurfFrameHost H(5, 4);
  H.Surface->Surface().ReparameteriseKnotVectorU(0, 2);
  H.Frame->UpdateFrame();
  EXPECT_FALSE(H.Frame->ComboBox1->isEnabled());
  EXPECT_FALSE(H.Frame->ComboBox2->isEnabled());
  EXPECT_FALSE(H.Frame->SubDivU->isEnabled());
  // Declining the conversion keeps the order and shows it again.
  HeadlessPlatformServices().QueuedAnswers.push_back(mrCancel);
  H.Frame->OrderChange(ttU, 0);
  EXPECT_EQ(H.Surface->Surface().OrderU(), 4);
  EXPECT_EQ(H.Frame->ComboBox1->currentIndex(), 2);
  // The queue is shared by the whole process, so an answer left over would reach a later test.
  HeadlessPlatformServices().QueuedAnswers.clear();
}

TEST(MeshFrame, KnotsModeDisablesTheNetGroups) {
  BSurfFrameHost H(5, 4);
  H.Surface->OnEditKnots();
  H.Frame->UpdateFrame();
  for (QGroupBox* G : {H.Frame->SelectionGroup, H.Frame->PointsGroup, H.Frame->BSplineGroup, H.Frame->ViewGroup})
    EXPECT_FALSE(G->isEnabled()) << G->title().toStdString();
  // Leaving the editing state ends the knots mode as well; after the update the groups can be used
  // again.
  H.Surface->SetEditing(false);
  H.Frame->UpdateFrame();
  EXPECT_TRUE(H.Frame->SelectionGroup->isEnabled());
}

} // namespace
