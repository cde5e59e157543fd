/*
 * Tests an entity that keeps a hull's main measures and derives a block-shaped body from them.
 * Faces are built from the measures on first demand, and hydrostatics, polygons and contours are
 * then taken from those faces; an edit of the measures drops them. The fixture tests go through
 * Doc, which owns the entities, to reach commands, undo and contour planes, while the plain tests
 * use an entity with no document. After Doc.Undo the tests look the entity up by name again
 * instead of using the earlier pointer.
 */
#include "entities/curves/GeoOutlineDimensions.h"

#include <gtest/gtest.h>

#include <sstream>

#include "CurveFixtures.h"
#include "entities/curves/GeoPGonlist.h"
#include "entities/curves/GeoPList.h"
#include "foundation/Exception.h"
#include "hydrostatics/ZtHydro.h"
#include "hydrostatics/representation/HullRepresentations.h"
#include "kernel/PolygonList.h"
#include "kernel/PolylineList.h"
#include "model/GeometryClasses.h"
#include "model/GeometryMenu.h"
#include "model/GeometrySnapInfo.h"
#include "kernel/Contours.h"
#include "support/RecordingGraphics.h"

namespace hulvane {
namespace {

using namespace hulvane::testing;

constexpr double OutlineTol = 1e-9;

// Joins the gtest fixture with a document, so each test starts with a Doc of its own.
class OutlineDocument : public ::testing::Test, public CurveDocument {
protected:
  // Picks the outline entities out of the document by type, in document order, so index 0 is the
  // earliest one made. The pointers are borrowed from Doc and must not be deleted.
  std::vector<TGeoOutlineDimensions*> Outlines() {
    std::vector<TGeoOutlineDimensions*> Result;
    for (int I = 0; I < Doc.Count(); ++I)
      if (auto* O = dynamic_cast<TGeoOutlineDimensions*>(Doc.GetObject(I))) Result.push_back(O);
    return Result;
  }
};

// Returns the exact bytes Save writes, with header line and line ends, so that two saves can be
// compared as strings.
std::string SavedOutline(TGeometry& AEntity) {
  std::ostringstream Out;
  AEntity.Save(Out);
  return Out.str();
}

// The block after its header line, as the file layer hands it over.
std::unique_ptr<TGeoOutlineDimensions> LoadedOutline(const std::string& ABlock) {
  // Load expects the stream to stand just past the header, so text made by SavedOutline needs its
  // first line cut off before it comes here.
  auto Outline = std::make_unique<TGeoOutlineDimensions>();
  std::istringstream In(ABlock);
  Outline->Load(In);
  return Outline;
}

// These ten lines are read by position, not by key. XMin, XMax and BreadthWL differ from AP, FP
// and Breadth, so a value that lands in the wrong field shows up.
const char* const OutlineDataLines = "AP=0.000\nFP=100.000\nXMin=-5.000\nXMax=110.000\nBreadth=20.000\n"
                                     "BreadthWL=18.000\nDepth=12.000\nDraught=6.000\n"
                                     "ScaleBreadthWithLength=TRUE\nScaleDepthWithBreadth=FALSE\n";

TEST(GeoOutlineDimensions, ClassFactsAndANewEntity) {
  TGeoOutlineDimensions Outline;
  EXPECT_EQ(Outline.GeometryClass().DataClassName(), "TOutlineDimensions");
  EXPECT_EQ(Outline.GeometryClass().IconIndex(), 165);
  EXPECT_EQ(Outline.EntityName(), "Outline Dimensions");
  EXPECT_EQ(Outline.GetName(), "PrincipleDimensions1");
  EXPECT_TRUE(Outline.DrawOutline());
  EXPECT_TRUE(Outline.DrawPoints());
  EXPECT_FALSE(Outline.HasRepresentation());
  EXPECT_TRUE(Outline.GetHasDesignDraught());
  EXPECT_DOUBLE_EQ(Outline.GetDesignDraught(), 6);
  EXPECT_EQ(Outline.GetData(), &Outline.OutlineDimensions());
  EXPECT_EQ(Outline.Parameters().Count(), 12);
  for (TGeomStyle S : {gsCopy, gsRender, gsHasOutline, gsHasContours, gsHasRepresentation, gsHasHydrostatics,
                       gsHasSectionArea})
    EXPECT_TRUE(Outline.Style().Contains(S)) << int(S);
  EXPECT_FALSE(Outline.Style().Contains(gsTransform));
  // The bounds lie symmetrically about Y 0: a breadth of 20 gives -10 to 10, while X runs from 0
  // to the length of 100 and Z up to the depth of 12.
  const TMaxMin Box = Outline.BoundsBox();
  EXPECT_DOUBLE_EQ(Box.MinX, 0);
  EXPECT_DOUBLE_EQ(Box.MaxX, 100);
  EXPECT_DOUBLE_EQ(Box.MinY, -10);
  EXPECT_DOUBLE_EQ(Box.MaxY, 10);
  EXPECT_DOUBLE_EQ(Box.MaxZ, 12);
}

TEST_F(OutlineDocument, CreateCommandAddsASelectedEntityWithOutlineAndPoints) {
  // A polyline comes first so that the numbers in the new names are seen to count outline
  // entities, not document objects: the first outline is still number 1.
  AddPline(Doc, {{0, 0, 0}, {1, 1, 1}});
  Doc.Command("cmdCreateOutlineDimensions");
  Doc.Command("cmdCreateOutlineDimensions");
  const std::vector<TGeoOutlineDimensions*> Made = Outlines();
  ASSERT_EQ(Made.size(), 2u);
  EXPECT_EQ(Made[0]->GetName(), "PrincipleDimensions1");
  EXPECT_EQ(Made[1]->GetName(), "PrincipleDimensions2");
  // Each create command moves the selection to its new entity, so after two of them just the
  // second is selected.
  EXPECT_EQ(Doc.NumSelected(), 1);
  EXPECT_TRUE(Made[1]->Selected());
  EXPECT_TRUE(Made[1]->DrawOutline());
  EXPECT_TRUE(Made[1]->DrawPoints());
  EXPECT_EQ(Doc.GetObjectByName("PrincipleDimensions1")->GeometryClass().DataClassName(), "TOutlineDimensions");
}

TEST_F(OutlineDocument, SizedFromASelectedPolylineByItsBounds) {
  // With nothing selected the command makes no entity and raises no error.
  Doc.Command("cmdCreateOutlineDimensionsFromSelected");
  EXPECT_TRUE(Outlines().empty());
  AddPline(Doc, {{10, -1, 0}, {50, 4, 7}});
  AddPline(Doc, {{0, 0, 0}, {1, 1, 1}});
  Doc.Command("cmdCreateOutlineDimensionsFromSelected");
  EXPECT_TRUE(Outlines().empty()) << "two selected entities make nothing";
  // AddPline leaves its polyline selected, and the command wants exactly one selected entity, so
  // the selection is cleared before the first polyline is picked.
  Doc.SelectNone();
  Doc.Select(Doc.GetObject(0));
  Doc.Command("cmdCreateOutlineDimensionsFromSelected");
  ASSERT_EQ(Outlines().size(), 1u);
  // A polyline has no perpendiculars, so AP and FP fall back on its X bounds, 10 and 50. The
  // breadth is twice the largest distance from Y 0: Y runs from -1 to 4, which gives 2 * 4 = 8 and
  // not the extent of 5.
  const TOutlineDimensions& D = Outlines()[0]->OutlineDimensions();
  EXPECT_DOUBLE_EQ(D.AP(), 10);
  EXPECT_DOUBLE_EQ(D.FP(), 50);
  EXPECT_DOUBLE_EQ(D.XMin(), 10);
  EXPECT_DOUBLE_EQ(D.XMax(), 50);
  EXPECT_DOUBLE_EQ(D.Breadth(), 8);
  EXPECT_DOUBLE_EQ(D.Depth(), 7);
  EXPECT_TRUE(Outlines()[0]->Selected());
  EXPECT_EQ(Doc.NumSelected(), 1);
}

TEST_F(OutlineDocument, SizedFromAHullTakesPerpendicularsFromItsHydrostaticsAndExtentsFromItsBounds) {
  auto* Hull = static_cast<TGeoOutlineDimensions*>(Doc.Add(std::make_unique<TGeoOutlineDimensions>()));
  TOutlineDimensions& H = Hull->OutlineDimensions();
  H.SetXMin(-5);
  H.SetXMax(110);
  // The setters above act on the dimensions object alone, so the entity has to be told of the
  // change before its hydrostatics are asked for.
  Hull->GeometryChange(true);
  // The faces are made at the draught of 6; the design draught of 2 only moves the waterplane.
  (void)Hull->GetHydrostatics();
  Hull->SetDesignDraught(2);
  const THydrostaticsSummary Summary = Hull->GetHydrostatics();
  // The immersed extents come from the calculation stations: near the perpendiculars, well inside
  // the overhangs.
  EXPECT_NEAR(Summary.MinX, 0, 1);
  EXPECT_NEAR(Summary.MaxX, 100, 1);
  Doc.SelectNone();
  Doc.Select(Hull);
  Doc.Command("cmdCreateOutlineDimensionsFromSelected");
  ASSERT_EQ(Outlines().size(), 2u);
  const TOutlineDimensions& D = Outlines()[1]->OutlineDimensions();
  // The source can give hydrostatics here, so AP and FP take the immersed extents, near 0 and 100,
  // while XMin and XMax keep the full bounds of -5 and 110. The draught is the design draught of
  // 2, not the 6 the faces were made at.
  EXPECT_DOUBLE_EQ(D.AP(), Summary.MinX);
  EXPECT_DOUBLE_EQ(D.FP(), Summary.MaxX);
  EXPECT_DOUBLE_EQ(D.XMin(), -5);
  EXPECT_DOUBLE_EQ(D.XMax(), 110);
  EXPECT_DOUBLE_EQ(D.Draught(), 2);
  EXPECT_NEAR(D.Breadth(), Summary.BMax, 1e-9);
  EXPECT_NEAR(D.BreadthWL(), Summary.Bwl, 1e-9);
}

TEST(GeoOutlineDimensions, HydrostaticsOfTheBlockAreThoseOfABox) {
  TGeoOutlineDimensions Outline;
  const THydrostaticsSummary Summary = Outline.GetHydrostatics();
  // The default block is 100 long and 20 broad with a draught of 6, so it displaces 12000. At the
  // draught of 3 set below, the same faces give 6000.
  EXPECT_NEAR(Summary.Volume, 100 * 20 * 6, 1e-6);
  EXPECT_NEAR(Summary.Bwl, 20, 1e-6);
  ASSERT_TRUE(Outline.HasRepresentation());
  EXPECT_FALSE(Outline.Representation().SmoothShading());
  // A new draught moves the waterplane without new faces.
  const TPolygonList* Faces = Outline.Representation().PolygonList();
  Outline.SetDesignDraught(3);
  EXPECT_EQ(Outline.Representation().PolygonList(), Faces);
  EXPECT_DOUBLE_EQ(Outline.Representation().Draught(), 3);
  EXPECT_NEAR(Outline.GetHydrostatics().Volume, 100 * 20 * 3, 1e-6);
  // Above the depth the depth follows the draught.
  Outline.SetDesignDraught(20);
  // A draught of 20 exceeds the depth of 12. The depth goes to 30 and not just to 20, so the block
  // still rises above its waterplane.
  EXPECT_DOUBLE_EQ(Outline.OutlineDimensions().Depth(), 30);
}

TEST_F(OutlineDocument, GridEditScalesThroughTheRulesRebuildsTheFacesAndUndoes) {
  auto* Outline = static_cast<TGeoOutlineDimensions*>(Doc.Add(std::make_unique<TGeoOutlineDimensions>()));
  Outline->SetScaleBreadthWithLength(true);
  (void)Outline->Representation();
  // LBP going from 100 to 80 is a factor of 0.8. With the breadth tied to the length, 20 becomes
  // 16 for both breadths, while the draught stays at 6, so the volume is 80 * 16 * 6 = 7680.
  ASSERT_TRUE(Outline->EditParameter("LBP", 80.0));
  const TOutlineDimensions& D = Outline->OutlineDimensions();
  EXPECT_DOUBLE_EQ(D.FP(), 80);
  EXPECT_DOUBLE_EQ(D.XMax(), 80);
  EXPECT_DOUBLE_EQ(D.Breadth(), 16);
  EXPECT_DOUBLE_EQ(D.BreadthWL(), 16);
  EXPECT_FALSE(Outline->HasRepresentation()) << "faces of the old dimensions are dropped";
  EXPECT_NEAR(Outline->GetHydrostatics().Volume, 80 * 16 * 6, 1e-6);
  EXPECT_DOUBLE_EQ(Outline->BoundsBox().MaxX, 80);
  // An unknown parameter name is refused with false. It leaves no undo step either, because the
  // single Undo below already reaches the state before the LBP edit.
  EXPECT_FALSE(Outline->EditParameter("Nothing", 1.0));

  Doc.Undo();
  auto* Restored = dynamic_cast<TGeoOutlineDimensions*>(Doc.GetObjectByName("PrincipleDimensions1"));
  ASSERT_NE(Restored, nullptr);
  EXPECT_DOUBLE_EQ(Restored->OutlineDimensions().FP(), 100);
  EXPECT_DOUBLE_EQ(Restored->OutlineDimensions().Breadth(), 20);
  // The scale switch was set before the edit, so undoing the edit must leave it on.
  EXPECT_TRUE(Restored->ScaleBreadthWithLength());
}

TEST(GeoOutlineDimensions, BlockRoundTripsAndHiddenPointsStayHidden) {
  TGeoOutlineDimensions Outline;
  Outline.SetName("Block");
  Outline.SetColor(0x0000FF);
  Outline.SetDrawPoints(false);
  const std::string Text = SavedOutline(Outline);
  // The whole text is compared because order, spelling and line ends are all part of the format.
  // The ten data lines come first, then the keyed lines, then an empty line that closes the block.
  EXPECT_EQ(Text,
            "[TOutlineDimensions]\r\nAP=0.000\r\nFP=100.000\r\nXMin=0.000\r\nXMax=100.000\r\nBreadth=20.000\r\n"
            "BreadthWL=20.000\r\nDepth=12.000\r\nDraught=6.000\r\nScaleBreadthWithLength=FALSE\r\n"
            "ScaleDepthWithBreadth=FALSE\r\nName=Block\r\nColor=" +
                ColorToString(0x0000FF) + "\r\nDrawPoints=FALSE\r\n\r\n");
  const std::unique_ptr<TGeoOutlineDimensions> Back = LoadedOutline(Text.substr(Text.find('\n') + 1));
  EXPECT_EQ(Back->GetName(), "Block");
  EXPECT_EQ(Back->Color(), 0x0000FFu);
  EXPECT_FALSE(Back->DrawPoints());
  // Saving the loaded entity must give the same bytes, so a value lost or altered on either way
  // would show here.
  EXPECT_EQ(SavedOutline(*Back), Text);

  Outline.SetDrawPoints(true);
  // A shown state is written as True in mixed case, a hidden one as FALSE in capitals, and the
  // saved text keeps that difference.
  EXPECT_NE(SavedOutline(Outline).find("\r\nDrawPoints=True\r\n"), std::string::npos);
}

TEST(GeoOutlineDimensions, LoadReadsTheDataByPositionAndItsKeysToTheEmptyLine) {
  struct Case {
    const char* Keys;
    bool Points;
    TGeometryVisibility Visible;
    std::string Name;
  };
  // The second case shows that spaces around the name are trimmed, drawpoints matches in any case,
  // and unknown keys and lines without an equals sign are skipped. The third shows that Name
  // itself must match exactly: NAME=Other leaves the default name in place.
  const Case Cases[] = {
      {"", true, vmShow, "PrincipleDimensions1"},
      {"Name= Hull A \ndrawpoints=false\nVisible=vmHide\nUnknown=7\nno key at all\n", false, vmHide, "Hull A"},
      {"NAME=Other\nDrawPoints= true \n", true, vmShow, "PrincipleDimensions1"},
  };
  for (const Case& C : Cases) {
    // Every case gets the same ten data lines first. The line break after the keys makes the empty
    // line that ends the block, and AP=99 stands beyond it.
    const std::unique_ptr<TGeoOutlineDimensions> O =
        LoadedOutline(std::string(OutlineDataLines) + C.Keys + "\nAP=99\n");
    EXPECT_EQ(O->DrawPoints(), C.Points) << C.Keys;
    EXPECT_EQ(O->Visible(), C.Visible) << C.Keys;
    EXPECT_EQ(O->GetName(), C.Name) << C.Keys;
    const TOutlineDimensions& D = O->OutlineDimensions();
    EXPECT_DOUBLE_EQ(D.XMin(), -5);
    EXPECT_DOUBLE_EQ(D.XMax(), 110);
    EXPECT_DOUBLE_EQ(D.BreadthWL(), 18);
    EXPECT_TRUE(O->ScaleBreadthWithLength());
    EXPECT_FALSE(O->ScaleDepthWithBreadth());
  }
  // Two lines where ten are needed is an error; the missing values do not fall back on defaults.
  EXPECT_THROW(LoadedOutline("AP=0\nFP=1\n"), Exception);
  // This block has all ten lines, with abc in place of a number for FP, so a short read is not
  // what makes it throw.
  EXPECT_THROW(LoadedOutline("AP=0\nFP=abc\nXMin=0\nXMax=1\nBreadth=1\nBreadthWL=1\nDepth=1\nDraught=1\nA\nB\n"),
               Exception);
}

TEST(GeoOutlineDimensions, DrawsOutlineAndPointsAsSwitched) {
  TGeoOutlineDimensions Outline;
  RecordingGraphics View;
  Outline.Draw(View);
  // The line count with both switches on is kept for the preview at the end, which has to match
  // it.
  const int Lines = View.Count(RecordingGraphics::kLine);
  EXPECT_GT(Lines, 20);
  EXPECT_EQ(View.Count(RecordingGraphics::kHandle),
            Outline.OutlineDimensions().Points().Count());
  for (const auto& Item : View.Items) {
    if (Item.What == RecordingGraphics::kHandle) {
      EXPECT_EQ(Item.Icon, eiDot);
    }
  }

  Outline.SetDrawPoints(false);
  Outline.SetDrawOutline(false);
  RecordingGraphics Bare;
  Outline.Draw(Bare);
  EXPECT_TRUE(Bare.Items.empty());
  RecordingGraphics Preview;
  // PreviewDraw pays no heed to the outline switch: it draws the same number of lines although
  // Draw has just drawn nothing.
  Outline.PreviewDraw(Preview);
  EXPECT_EQ(Preview.Count(RecordingGraphics::kLine), Lines);
}

TEST(GeoOutlineDimensions, PickedAndSnappedOnItsOutline) {
  TGeoOutlineDimensions Outline;
  RecordingGraphics View; // pixel = 10 world units, Y down
  // World (100, 10) falls on screen point (1000, -100), so ten screen units make one world unit
  // and Y changes sign. A click right on the corner gives distance 0.
  EXPECT_NEAR(Outline.SelectByPoint({1000, -100}, View), 0, 1e-9) << "(100, 10) is a corner";
  EXPECT_GT(Outline.SelectByPoint({3000, 3000}, View), 100);
  EXPECT_TRUE(Outline.SelectByRegion({990, -110, 1010, -90}, View));
  EXPECT_FALSE(Outline.SelectByRegion({3000, 3000, 3100, 3100}, View));
  Outline.SetVisible(vmHide);
  // A hidden entity answers with the huge distance 1e33 instead of a real one, so it loses to
  // anything that was actually hit.
  EXPECT_EQ(Outline.SelectByPoint({1000, -100}, View), 1e33);
  Outline.SetVisible(vmShow);

  // The cursor is 2 and 1 screen units off the corner, near enough to snap. The second try differs
  // only in its snap options, so its failure comes from the option and not from the distance.
  TGeometrySnapInfo Near({1002, -101}, {100.2, 10.1, 0}, nullptr, View);
  Near.SetSnapOptions({stPoint});
  Outline.DoSnapInfo(Near);
  EXPECT_TRUE(Near.Snapped());
  TGeometrySnapInfo Other({1002, -101}, {100.2, 10.1, 0}, nullptr, View);
  Other.SetSnapOptions({stPolygonList});
  Outline.DoSnapInfo(Other);
  EXPECT_FALSE(Other.Snapped());
}

TEST_F(OutlineDocument, ObjectMenuAndItsActions) {
  auto* Outline = static_cast<TGeoOutlineDimensions*>(Doc.Add(std::make_unique<TGeoOutlineDimensions>()));
  TGMenuItem* Menu = Outline->ObjectMenu();
  ASSERT_NE(Menu, nullptr);
  std::vector<std::string> Captions;
  for (int I = 0; I < Menu->Count(); ++I) Captions.push_back(Menu->Items(I)->Caption);
  // Just the last nine captions are compared, so entries placed ahead of them can change without
  // breaking this test.
  const std::vector<std::string> Tail{"-", "-", "Create Calculation Sections", "Extract Contours", "Create Polygons",
                                      "-", "Show Calculation Sections", "Show Contours", "Show Points"};
  ASSERT_GE(Captions.size(), Tail.size());
  EXPECT_EQ(std::vector<std::string>(Captions.end() - static_cast<long>(Tail.size()), Captions.end()), Tail);
  EXPECT_TRUE(Outline->FDrawPointsMenu->Checked);
  EXPECT_FALSE(Outline->FExtContMenu->Enabled) << "no contours drawn";
  EXPECT_TRUE(Outline->FExtCalcSectionsMenu->Enabled);

  // The click flips the switch and records an undo step, so one Undo brings the points back.
  Outline->FDrawPointsMenu->Click();
  EXPECT_FALSE(Outline->DrawPoints());
  Doc.Undo();
  auto* Restored = dynamic_cast<TGeoOutlineDimensions*>(Doc.GetObjectByName("PrincipleDimensions1"));
  ASSERT_NE(Restored, nullptr);
  EXPECT_TRUE(Restored->DrawPoints());

  // The new polygon list holds as many faces as the representation. The source stays usable, as
  // its representation is read again right after.
  TGeometry* Faces = Restored->CreatePolygons();
  auto* GonList = dynamic_cast<TGeoPGonlist*>(Faces);
  ASSERT_NE(GonList, nullptr);
  EXPECT_EQ(GonList->PolygonList().Count(), Restored->Representation().PolygonList()->Count());
  EXPECT_GT(GonList->PolygonList().Count(), 0);
  // With no contours drawn there is nothing to extract, and the answer is null, in line with the
  // disabled menu entry above.
  EXPECT_EQ(Restored->ExtractContours(), nullptr);
}

TEST(GeoOutlineDimensions, ContoursWithoutADocumentReportTheMissingOwner) {
  TGeoOutlineDimensions Outline;
  // The contour planes belong to the document. The representation itself can be built without one,
  // but asking for its intersections then throws instead of returning an empty list.
  EXPECT_THROW((void)Outline.Representation().Intersections(), Exception);
}

} // namespace
} // namespace hulvane

namespace hulvane {
namespace {

using namespace hulvane::testing;

TEST_F(OutlineDocument, ContoursAndCalculationSectionsBecomePolylineLists) {
  auto* Outline = static_cast<TGeoOutlineDimensions*>(Doc.Add(std::make_unique<TGeoOutlineDimensions>()));
  TContours* Contours = Doc.Contours();
  ASSERT_NE(Contours, nullptr);
  // The planes are set on the document, and the entity cuts its faces with them once drawing of
  // contours is on.
  Contours->XContours().Add(50.0);
  Contours->ZContours().Add(3.0);
  Outline->SetDrawContours(true);
  ASSERT_TRUE(Outline->DrawContours());
  TGeometry* Extracted = Outline->ExtractContours();
  auto* Lines = dynamic_cast<TGeoPList*>(Extracted);
  ASSERT_NE(Lines, nullptr);
  // The station at X 50 cuts the midship section; the waterline at Z 3 runs round the block.
  ASSERT_GE(Lines->PolyList().Count(), 2);
  // The extents show that both planes were used over the full body: the station alone would span X
  // 50 to 50, so the range 0 to 100 comes from the waterline.
  const TMaxMin Size = Lines->PolyList().Size();
  EXPECT_NEAR(Size.MinX, 0, 1e-6);
  EXPECT_NEAR(Size.MaxX, 100, 1e-6);
  EXPECT_NEAR(Size.MaxY, 10, 1e-6);
  // The menu is asked for again before the entry is read, and the entry is enabled now that
  // contours are drawn.
  EXPECT_TRUE(Outline->ObjectMenu() != nullptr && Outline->FExtContMenu->Enabled);

  auto* Sections = dynamic_cast<TGeoPList*>(Outline->CreateCalculationSections());
  ASSERT_NE(Sections, nullptr);
  EXPECT_GT(Sections->PolyList().Count(), 2);
  const TMaxMin SectionsSize = Sections->PolyList().Size();
  // The stations stay between the ends of the block, with a small margin for rounding, and reach
  // the full depth of 12 instead of stopping at the draught of 6.
  EXPECT_GE(SectionsSize.MinX, -1e-6);
  EXPECT_LE(SectionsSize.MaxX, 100 + 1e-6);
  EXPECT_NEAR(SectionsSize.MaxZ, 12, 1e-6);
}

} // namespace
} // namespace hulvane
