/*
 * Drives the side panels of three creation operations, for a B-spline surface, a mesh and a mesh
 * lofted from polylines, and checks both directions between widget and operation. A host fixture
 * creates the operation on a document, puts its panel into a plain widget and takes both down
 * again at the end. The tests then click buttons or change the operation, and read back the
 * enabled states, texts and counts. The B-spline creator keeps its settings from one instance to
 * the next, so its tests reset them through Initialise first. Rendered images are saved and
 * searched for coloured text, to show that the panels really draw.
 */
#include "entities/surfaces/ui/SurfaceCreatorFrames.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/ui/ZtSpin.h"
#include "entities/curves/GeoPline.h"
#include "entities/surfaces/GeoMesh.h"
#include "entities/surfaces/SurfaceFixtures.h"
#include "kernel/Curve.h"
#include "model/operations/GeoOperation.h"
#include "support/WidgetScreens.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// An operation of the document shown with its side panel in a host widget.
template <class TOperation, class TFrame>
struct CreatorFrameHost {
  CreatorFrameHost() {
    Operation = CreateOperation<TOperation>(&Doc);
    auto* Layout = new QVBoxLayout(&Host);
    Layout->setContentsMargins(0, 0, 0, 0);
    // EditFrame is asked for the panel with Host as parent; the cast gives null for a panel of
    // another type, and the tests assert on that before using Frame.
    Frame = dynamic_cast<TFrame*>(Operation->EditFrame(&Host));
    if (Frame != nullptr) Layout->addWidget(Frame);
  }
  // The frame is released first, while the operation and the host widget still exist; then the
  // operation is finished and the document's editors are freed.
  ~CreatorFrameHost() {
    Operation->FreeFrame();
    Operation->Finish();
    Doc.FreeEditors();
  }
  // Declared before Host so that it is destroyed after it: the widgets are gone before the
  // document is.
  TGeometryInterface Doc;
  TOperation* Operation = nullptr;
  QWidget Host;
  TFrame* Frame = nullptr;
};

// Translates a widget's rectangle into the host's coordinates, which are those of the image taken
// from the host.
QRect CreatorFrameArea(QWidget& Host, QWidget* W) { return QRect(W->mapTo(&Host, QPoint(0, 0)), W->size()); }

TEST(CreateBSurfaceFrame, YachtTemplateEnablesItsDimensions) {
  // Counts and orders outlive a creator, so without this reset the defaults checked below would
  // depend on which tests ran earlier.
  TGeoBSurfaceCreator::Initialise();
  CreatorFrameHost<TGeoBSurfaceCreator, TCreateBSurfaceFrame> H;
  ASSERT_NE(H.Frame, nullptr);
  EXPECT_EQ(H.Frame->EntityClass->text(), "Create BSpline Surface");
  // No template: orders and presets on, dimensions and "Generate Surface" off.
  EXPECT_TRUE(H.Frame->RadioButtons[0]->isChecked());
  EXPECT_TRUE(H.Frame->ComboBox1->isEnabled());
  EXPECT_FALSE(H.Frame->ZtSpinEdit3->isEnabled());
  EXPECT_FALSE(H.Frame->GenerateSurfaceButton->isEnabled());
  EXPECT_EQ(H.Frame->ZtSpinEdit1->MinValue(), 2);
  ASSERT_EQ(H.Frame->ComboBox1->count(), 5);
  EXPECT_EQ(H.Frame->ComboBox1->itemText(0), "2 (Linear)");
  // The entries start at order 2, so the index is the order less two: index 2 stands for order 4,
  // a cubic.
  EXPECT_EQ(H.Frame->ComboBox1->currentIndex(), 2);

  // click goes the way of a user's click and emits clicked as well as toggled, so it works
  // whichever of the two the panel listens to.
  H.Frame->RadioButtons[4]->click();
  EXPECT_EQ(H.Operation->SurfaceTemplate(), stYacht);
  ASSERT_NE(H.Operation->TemplateSurface(), nullptr);
  EXPECT_FALSE(H.Frame->ComboBox1->isEnabled());
  EXPECT_FALSE(H.Frame->LinearSurfaceButton->isEnabled());
  EXPECT_TRUE(H.Frame->ZtSpinEdit3->isEnabled());
  EXPECT_TRUE(H.Frame->ZtSpinEdit5->isEnabled());
  EXPECT_TRUE(H.Frame->GenerateSurfaceButton->isEnabled());
  // The template raises the lowest count allowed from 2 to 4.
  EXPECT_EQ(H.Frame->ZtSpinEdit1->MinValue(), 4);
  EXPECT_DOUBLE_EQ(H.Frame->ZtSpinEdit3->Value(), 10);

  const QImage Image = ShowWidget(H.Host, QSize(320, 480));
  SaveScreen(Image, "create_bsurface_frame");
  // The title is looked for in blue and the button's caption in black; finding too few such pixels
  // means that the text was not drawn.
  EXPECT_GT(PixelsNear(Image, CreatorFrameArea(H.Host, H.Frame->EntityClass), QColor(0, 0, 255), 120), 20);
  EXPECT_GT(PixelsNear(Image, CreatorFrameArea(H.Host, H.Frame->GenerateSurfaceButton), QColor(0, 0, 0), 200), 20);

  // The plane has no depth; "None" gives the rectangle back.
  H.Frame->RadioButtons[1]->click();
  EXPECT_FALSE(H.Frame->ZtSpinEdit5->isEnabled());
  EXPECT_TRUE(H.Frame->ZtSpinEdit4->isEnabled());
  H.Frame->RadioButtons[0]->click();
  // Choosing "None" must drop the template surface and also restore the way of creating by two
  // clicks.
  EXPECT_EQ(H.Operation->TemplateSurface(), nullptr);
  EXPECT_EQ(H.Operation->ClickStyle(), csSecondClick);
}

TEST(CreateBSurfaceFrame, PresetButtonsSetCountsAndOrdersForLaterCreators) {
  TGeoBSurfaceCreator::Initialise();
  {
    // This host is gone before the next block creates its own, so whatever the second creator
    // shows must have been kept outside the first one.
    CreatorFrameHost<TGeoBSurfaceCreator, TCreateBSurfaceFrame> H;
    ASSERT_NE(H.Frame, nullptr);
    H.Frame->LinearSurfaceButton->click();
    EXPECT_DOUBLE_EQ(H.Frame->ZtSpinEdit1->Value(), 2);
    EXPECT_EQ(H.Frame->ComboBox2->currentIndex(), 0);
  }
  {
    CreatorFrameHost<TGeoBSurfaceCreator, TCreateBSurfaceFrame> H;
    // Nothing was set on this new creator: the 2 comes from the linear preset pressed in the block
    // above.
    EXPECT_EQ(H.Operation->UMeshCount(), 2);
    EXPECT_EQ(H.Operation->VOrder(), 2);
    EXPECT_DOUBLE_EQ(H.Frame->ZtSpinEdit2->Value(), 2);
    H.Frame->CubicSurfaceButton->click();
    EXPECT_EQ(H.Operation->VMeshCount(), 4);
    // The cubic preset gives four points and index 2, which is order 4.
    EXPECT_EQ(H.Frame->ComboBox1->currentIndex(), 2);
  }
  // Puts the defaults back so that the presets chosen here do not reach later tests.
  TGeoBSurfaceCreator::Initialise();
}

TEST(CreateMeshFrame, ShowsAndSetsTheDensity) {
  CreatorFrameHost<TGeoMeshCreator, TCreateMeshFrame> H;
  ASSERT_NE(H.Frame, nullptr);
  EXPECT_EQ(H.Frame->EntityClass->text(), "Create Mesh");
  EXPECT_EQ(H.Frame->DensityGroup->title(), "Mesh Density");
  EXPECT_DOUBLE_EQ(H.Frame->ZtSpinEdit1->Value(), 4);
  H.Frame->ZtSpinEdit2->SetValue(7);
  // The handler is called by hand with the control as its sender, so the check does not depend on
  // SetValue raising it.
  H.Frame->ZtSpinEdit2->OnChange(H.Frame->ZtSpinEdit2);
  EXPECT_EQ(H.Operation->VMeshCount(), 7);
  const QImage Image = ShowWidget(H.Host, QSize(260, 160));
  SaveScreen(Image, "create_mesh_frame");
  EXPECT_GT(PixelsNear(Image, CreatorFrameArea(H.Host, H.Frame->EntityClass), QColor(0, 0, 255), 120), 20);
  EXPECT_GT(PixelsNear(Image, CreatorFrameArea(H.Host, H.Frame->ZtSpinEdit2), QColor(0, 0, 0), 200), 10);
}

// A straight line along x at height Y, with its points one unit apart. Only Count matters for the
// match between lines: 10 and 11 points cannot be lofted together.
std::unique_ptr<TGeoPline> FrameLine(int Count, double Y, const std::string& Name) {
  auto Line = std::make_unique<TGeoPline>();
  for (int I = 0; I < Count; ++I) Line->Polyline().Add(TMVector{static_cast<double>(I), Y, 0});
  Line->SetName(Name);
  Line->GeometryChange(false);
  return Line;
}

// The document comes from the base class, so it is built before the operation and destroyed after
// the widget. Of the three lines, "Sheer" has 11 points and the others 10, which gives the test
// one pair that fails and one that fits.
struct LoftFrameHost : SurfaceDocument {
  LoftFrameHost() {
    Doc.Add(FrameLine(10, 0, "Chine"));
    Doc.Add(FrameLine(11, 1, "Sheer"));
    Doc.Add(FrameLine(10, 2, "Keel"));
    Loft = CreateOperation<TGeoCreateLoftedMesh>(&Doc);
    auto* Layout = new QVBoxLayout(&Host);
    Layout->setContentsMargins(0, 0, 0, 0);
    Frame = dynamic_cast<TPolylineSelectFrame*>(Loft->EditFrame(&Host));
    if (Frame != nullptr) Layout->addWidget(Frame);
  }
  ~LoftFrameHost() {
    if (Loft != nullptr) {
      Loft->FreeFrame();
      Loft->Finish();
    }
    Doc.FreeEditors();
  }
  TGeoCreateLoftedMesh* Loft = nullptr;
  QWidget Host;
  TPolylineSelectFrame* Frame = nullptr;
};

TEST(PolylineSelectFrame, NotesKeepCreateMeshDisabledUntilTheLinesMatch) {
  LoftFrameHost H;
  ASSERT_NE(H.Frame, nullptr);
  EXPECT_EQ(H.Frame->EntityClass->text(), "Loft Mesh from Polylines");
  EXPECT_EQ(H.Frame->NoteLabel->text(), "Note: Required 2 or more Polylines");
  EXPECT_FALSE(H.Frame->CreateButton->isEnabled());
  EXPECT_FALSE(H.Frame->RemoveButton->isEnabled());
  // Fills the menu directly, without opening it, since an open menu would wait for input. It holds
  // "Add All" and at least an entry for each of the three lines.
  H.Frame->FillAddMenu();
  ASSERT_GE(H.Frame->AddMenu->actions().size(), 4);
  EXPECT_EQ(H.Frame->AddMenu->actions().first()->text(), "Add All");

  H.Loft->AddGeometry("Chine");
  ASSERT_EQ(H.Frame->ListBox1->count(), 1);
  EXPECT_EQ(H.Frame->NoteLabel->text(), "Note: Required 2 or more Polylines");
  EXPECT_FALSE(H.Frame->CreateButton->isEnabled());
  H.Loft->AddGeometry("Sheer");
  ASSERT_EQ(H.Frame->ListBox1->count(), 2);
  // Two lines are enough in number, but 10 points against 11 changes the note to the second
  // condition and keeps the button off.
  EXPECT_EQ(H.Frame->NoteLabel->text(), "Note: Polylines must contain the same number of points");
  EXPECT_FALSE(H.Frame->CreateButton->isEnabled());

  const QImage Image = ShowWidget(H.Host, QSize(300, 260));
  SaveScreen(Image, "polyline_select_frame");
  EXPECT_GT(PixelsNear(Image, CreatorFrameArea(H.Host, H.Frame->EntityClass), QColor(0, 0, 255), 120), 20);
  EXPECT_GT(PixelsNear(Image, CreatorFrameArea(H.Host, H.Frame->ListBox1), QColor(0, 0, 0), 200), 20);

  // Removing the longer line through the list and picking one of equal length.
  H.Frame->ListBox1->item(1)->setSelected(true);
  EXPECT_TRUE(H.Frame->RemoveButton->isEnabled());
  H.Frame->RemoveButton->click();
  ASSERT_EQ(H.Frame->ListBox1->count(), 1);
  H.Loft->AddGeometry("Keel");
  // "Chine" and "Keel" both have 10 points, so both conditions hold: the note is emptied and the
  // button comes on.
  EXPECT_EQ(H.Frame->NoteLabel->text(), "");
  EXPECT_TRUE(H.Frame->CreateButton->isEnabled());
  H.Frame->CreateButton->click();
  int Meshes = 0;
  // The comparison adds 1 for a mesh and 0 for anything else, so the three source lines do not
  // count.
  for (int I = 0; I < H.Doc.Count(); ++I) Meshes += dynamic_cast<TGeoMesh*>(H.Doc.GetObject(I)) != nullptr;
  EXPECT_EQ(Meshes, 1);
}

} // namespace
