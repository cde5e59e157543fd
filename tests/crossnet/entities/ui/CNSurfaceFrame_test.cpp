/*
 * Checks the panel of a network surface: what it shows on opening, how presets and single options
 * act on the surface's settings, and how curves join and leave it. Each test builds the panel on
 * its own stack, directly over the fixture's surface, so the panel is gone before the document is.
 * Clicks must reach the surface without further calls, while a change made on the surface itself
 * becomes visible in the panel only through UpdateFrame.
 */
#include "crossnet/entities/ui/CNSurfaceFrame.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include "controls/ui/ZtGrid.h"
#include "crossnet/entities/CNEntityFixtures.h"
#include "crossnet/entities/GCNSurface.h"
#include "crossnet/surface/CNSurface.h"
#include "foundation/Console.h"
#include "support/WidgetScreens.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// A surface over the four curves of a square, the top one with a point in its middle, and a
// spare curve the surface does not reference.
class CNSurfaceFrameTest : public ::testing::Test {
protected:
  CNSurfaceFrameTest() : Previous(GlobalConsole->WritelnProc()) {
    GlobalConsole->SetWritelnProc([](const std::string&) {});
    RegisterGeometryClass(GeoCNSurfaceClass());
    RegisterGeometryClass(GeoCNCurveClass());
    CNEntityAddCurve(Doc, "C1", {{0, 0, 0}, {4, 0, 0}});
    CNEntityAddCurve(Doc, "C2", {{0, 3, 0}, {2, 3, 0.5}, {4, 3, 0}});
    for (auto [Name, Bottom, Top] : {std::tuple{"C3", 1, 2}, std::tuple{"C4", 0, 0}}) {
      TGeoCNCurve* Side = CNEntityAddCurve(Doc, Name, {});
      // The sides refer to vertices of C1 and C2 by index instead of holding coordinates. C2 has a
      // middle point at index 1, so its far corner is index 2: C3 joins (4, 0, 0) to (4, 3, 0),
      // and C4 joins the two corners at X = 0.
      CNEntityAddVertex(*Side, "C1", Bottom);
      CNEntityAddVertex(*Side, "C2", Top);
    }
    CNEntityAddCurve(Doc, "Spare", {{0, 0, 2}, {4, 0, 2}});
    auto S = std::make_unique<TGeoCNSurface>();
    S->SetName("S1");
    for (const char* C : {"C1", "C2", "C3", "C4"}) S->Surface().Curves().Add(std::string(C));
    Surface = static_cast<TGeoCNSurface*>(Doc.Add(std::move(S)));
    Doc.BeginUpdate({});
    Doc.EndUpdate(false);
  }
  ~CNSurfaceFrameTest() override { GlobalConsole->SetWritelnProc(Previous); }

  TConsoleProcedure Previous;
  TGeometryInterface Doc;
  TGeoCNSurface* Surface = nullptr;
};


TEST_F(CNSurfaceFrameTest, ShowsTheSurfaceWithItsCurvesOptionsAndPoints) {
  TCNSurfaceGenerationOptions Options = CNSurfacePresetOptions(cspGregoryBezier);
  // With this tolerance set on top of the preset, the Gregory button must still be the one
  // checked, and not the customised one.
  Options.AverageTwistTolerance = 0.1;
  Surface->Surface().SetSurfaceType(Options);
  TCNSurfaceDrawOptions Overlays;
  Overlays.Include(sdoEdges);
  Surface->SetDrawOptions(Overlays);
  TCNSurfaceFrame Frame(Surface);
  EXPECT_TRUE(Frame.PresetButtons[cspGregoryBezier]->isChecked());
  EXPECT_FALSE(Frame.PresetButtons[cspCustomised]->isChecked());
  EXPECT_EQ(3, Frame.PatchTypeList->currentIndex());
  EXPECT_EQ(4, Frame.CurveList->count());
  EXPECT_EQ("S1", Frame.NameEdit->text().toStdString());
  EXPECT_TRUE(Frame.OverlayBoxes[2]->isChecked()); // "Edges"
  EXPECT_FALSE(Frame.OverlayBoxes[0]->isChecked());
  const int Points = Surface->Editor().Points().Count();
  ASSERT_GT(Points, 0);
  // The grid has one heading row above the points, hence the extra row.
  EXPECT_EQ(Points + 1, Frame.Grid->RowCount());
  // std::get throws if the cell holds something other than a string, which also fails the test.
  EXPECT_EQ(std::string("X"), std::get<std::string>(Frame.Grid->GetCell(1, 0).Value()));

  const QImage Image = ShowWidget(Frame, QSize(300, 900));
  SaveScreen(Image, "CNSurfaceFrame");
  EXPECT_GT(PixelsNear(Image, QRect(0, 0, 300, 400), QColor(0, 0, 0), 200), 200);

  // Scrolled to the end: the point grid with a row of coordinates per edit point.
  auto* Scroll = Frame.findChild<QScrollArea*>();
  ASSERT_NE(nullptr, Scroll);
  // The scroll range comes from the layout, so the maximum is asked for only after the first
  // ShowWidget.
  Scroll->verticalScrollBar()->setValue(Scroll->verticalScrollBar()->maximum());
  QApplication::processEvents();
  const QImage Lower = ShowWidget(Frame, QSize(300, 900));
  SaveScreen(Lower, "CNSurfaceFrame_points");
  // The grid lies inside the scroll area and its own position is relative to its parent. mapTo
  // turns it into the frame's coordinates, which are those of the image.
  const QRect GridArea(Frame.Grid->mapTo(&Frame, QPoint(0, 0)), Frame.Grid->size());
  EXPECT_GT(PixelsNear(Lower, GridArea, QColor(0, 0, 0), 200), 100);
}

TEST_F(CNSurfaceFrameTest, PresetsSetEveryFieldAndTheListOnlyThePatchType) {
  TCNSurfaceFrame Frame(Surface);
  EXPECT_TRUE(Frame.PresetButtons[cspBiCubicBezierBlend]->isChecked());
  Frame.OptionBoxes[1]->click(); // "Force Bezier Edges"
  EXPECT_TRUE(Surface->Surface().SurfaceType().BezierEdges);
  // One option away from its preset is enough to make the settings customised, while the patch
  // type in the list stays what it was.
  EXPECT_TRUE(Frame.PresetButtons[cspCustomised]->isChecked());
  EXPECT_EQ(1, Frame.PatchTypeList->currentIndex());

  // Setting the index is enough here: the surface follows without an activated signal.
  Frame.PatchTypeList->setCurrentIndex(3);
  EXPECT_EQ(sptGregory, Surface->Surface().SurfaceType().PatchType);
  EXPECT_TRUE(Surface->Surface().SurfaceType().AllowTriangles); // left as it was
  Frame.PresetButtons[cspGregoryBezier]->click();
  EXPECT_FALSE(Surface->Surface().SurfaceType().AllowTriangles);
  EXPECT_TRUE(Surface->Surface().SurfaceType().SmoothSplitFaces); // a preset keeps the smooth joins
  EXPECT_TRUE(Frame.PresetButtons[cspGregoryBezier]->isChecked());

  TCNSurfaceGenerationOptions Subdivision = Surface->Surface().SurfaceType();
  Subdivision.PatchType = sptSubdivision;
  Surface->Surface().SetSurfaceType(Subdivision);
  Frame.UpdateFrame();
  // The list has no entry for subdivision. It shows no selection at all, so that it does not name
  // a type the surface does not have.
  EXPECT_EQ(-1, Frame.PatchTypeList->currentIndex());

  Frame.OverlayBoxes[0]->click();
  EXPECT_TRUE(Surface->DrawOptions().Contains(sdoVertices));
  Frame.SurfacesBox->click();
  EXPECT_TRUE(Surface->DrawParameters());
}

TEST_F(CNSurfaceFrameTest, CurvesAreAddedFromTheDocumentAndDeletedFromTheList) {
  TCNSurfaceFrame Frame(Surface);
  // The menu is filled on request from the document's curves less those the surface already uses:
  // five curves less four leaves "Spare".
  Frame.RebuildAddMenu();
  ASSERT_EQ(1, Frame.AddMenu->actions().size());
  EXPECT_EQ("Spare", Frame.AddMenu->actions()[0]->text().toStdString());
  Frame.AddMenu->actions()[0]->trigger();
  EXPECT_EQ(5, Surface->Surface().Curves().Count());
  EXPECT_EQ(5, Frame.CurveList->count());
  Frame.RebuildAddMenu();
  EXPECT_TRUE(Frame.AddMenu->actions().isEmpty());

  // The added curve went to the end of the list, so row 4 is "Spare", and deleting it restores the
  // first four.
  Frame.CurveList->setCurrentRow(4);
  EXPECT_TRUE(Frame.DeleteButton->isEnabled());
  Frame.DeleteButton->click();
  EXPECT_EQ(4, Surface->Surface().Curves().Count());
  EXPECT_EQ(4, Frame.CurveList->count());
}

} // namespace
