// The composite surface: members of different kinds taken together for the hull calculations,
// its reaction to a member's deletion, its script flags, picking and its block.
#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>

#include "entities/curves/GeoBox.h"
#include "entities/curves/GeoPGonlist.h"
#include "entities/curves/GeoPList.h"
#include "entities/curves/GeoPline.h"
#include "entities/surfaces/GeoBSurf.h"
#include "entities/surfaces/GeoCompositeSurface.h"
#include "entities/surfaces/SurfaceFixtures.h"
#include "kernel/Box.h"
#include "kernel/Contours.h"
#include "model/GeometryList.h"
#include "model/GeometryMenu.h"
#include "support/RecordingGraphics.h"

namespace hulvane {
namespace {

using testing::SurfaceDocument;

// X is the centre of the box and 4 its length, so X = 10 gives a body from 8 to 12.
TGeoBox* AddCompositeBox(TGeometryInterface& Doc, const std::string& Name, double X) {
  auto Box = std::make_unique<TGeoBox>();
  Box->Box().SetBox(4, 2, 2, X, 0, 0);
  Box->SetName(Name);
  return static_cast<TGeoBox*>(Doc.Add(std::move(Box)));
}

// No Update is called here, so a test that reads the composite straight away also relies on its
// members being found without one.
TGeoCompositeSurface* AddComposite(TGeometryInterface& Doc, std::initializer_list<const char*> Names) {
  auto C = std::make_unique<TGeoCompositeSurface>();
  for (const char* N : Names) C->Surfaces().Add(N);
  C->SetName("C");
  return static_cast<TGeoCompositeSurface*>(Doc.Add(std::move(C)));
}

std::string CompositeBlock(TGeometry& G) {
  std::ostringstream Out;
  G.Save(Out);
  std::string S = Out.str();
  // Carriage returns are dropped so that tests can search for several lines at once with plain
  // line feeds between them.
  std::erase(S, '\r');
  return S;
}

TEST(CompositeSurface, HydrostaticsAreThoseOfTheMembersTogether) {
  SurfaceDocument D;
  auto* A = AddCompositeBox(D.Doc, "Box1", 0);
  // Two boxes end to end: the sections of the composite run along both bodies.
  auto* B = AddCompositeBox(D.Doc, "Box2", 4);
  auto Surface = std::make_unique<TGeoBSurf>();
  Surface->SetName("Hull");
  auto* S = D.Doc.Add(std::move(Surface));
  auto Line = std::make_unique<TGeoPline>();
  Line->Polyline().Add(TMVector{0, 0, 0});
  Line->Polyline().Add(TMVector{1, 0, 0});
  Line->SetName("Line");
  D.Doc.Add(std::move(Line));
  auto* C = AddComposite(D.Doc, {"Box1", "Box2", "Hull", "Line", "Missing"});
  // The composite has no surface data of its own even with members; its parts are held in
  // Representation().
  EXPECT_EQ(C->GetData(), nullptr);
  EXPECT_EQ(C->Representation().Count(), 3) << "the polyline and the missing name are left out";
  const TMPlane Waterplane{{0, 0, 1}, 0};
  const double Expected = A->EvaluateHydrostatics(Waterplane).Volume + B->EvaluateHydrostatics(Waterplane).Volume +
                          S->EvaluateHydrostatics(Waterplane).Volume;
  // Guards the comparison below, which zero volumes would pass as well.
  EXPECT_GT(A->EvaluateHydrostatics(Waterplane).Volume, 1);
  // The tolerance is relative, a thousandth of the sum. With a single member nothing is combined,
  // so that result must agree to 1e-6.
  EXPECT_NEAR(C->EvaluateHydrostatics(Waterplane).Volume, Expected, 1e-3 * Expected);
  auto* Single = AddComposite(D.Doc, {"Box1"});
  EXPECT_NEAR(Single->EvaluateHydrostatics(Waterplane).Volume, A->EvaluateHydrostatics(Waterplane).Volume, 1e-6);
}

// Mend: the sections in the gap between two bodies find nothing; the volume must not bridge the
// gap as if the body went on through it.
TEST(CompositeSurface, BodiesWithAGapAlongXHaveTheVolumeOfBoth) {
  SurfaceDocument D;
  auto* A = AddCompositeBox(D.Doc, "Box1", 0);   // X from -2 to 2
  auto* B = AddCompositeBox(D.Doc, "Box2", 10);  // X from 8 to 12
  auto* Short = AddCompositeBox(D.Doc, "Box3", 20);
  // Length 1 around X = 20: the body runs from 19.5 to 20.5.
  Short->Box().SetBox(1, 2, 2, 20, 0, 0);        // a short third body after a second gap
  auto* C = AddComposite(D.Doc, {"Box1", "Box2"});
  const TMPlane Waterplane{{0, 0, 1}, 0};
  const double VA = A->EvaluateHydrostatics(Waterplane).Volume, VB = B->EvaluateHydrostatics(Waterplane).Volume;
  ASSERT_GT(VA, 1);
  // The gap from 2 to 8 is 6 long against 8 of box. With the same section throughout, bridging it
  // would add 6 / 8 of the true volume, far outside the tolerance.
  EXPECT_NEAR(C->EvaluateHydrostatics(Waterplane).Volume, VA + VB, 1e-3 * (VA + VB));
  EXPECT_NEAR(C->Representation().Volume().Volume, 2 * 16, 1e-3 * 32) << "the whole bodies, 4 x 2 x 2 each";
  // The centre of buoyancy lies midway between two equal bodies, not shifted by the gap.
  const THydrostaticsSummary H = C->EvaluateHydrostatics(Waterplane);
  EXPECT_NEAR(H.X, 5, 1e-3);
  // Each box is 4 x 2 in plan, which is 8; bridging the gap would add 6 x 2 = 12.
  EXPECT_NEAR(H.WpArea, 2 * 8, 1e-3) << "no waterplane in the gap";
  const double VS = Short->EvaluateHydrostatics(Waterplane).Volume;
  // The names are not in order of X: Box2 comes before Box1. The total must not depend on the
  // order of the members.
  auto* Three = AddComposite(D.Doc, {"Box2", "Box1", "Box3"});
  EXPECT_NEAR(Three->EvaluateHydrostatics(Waterplane).Volume, VA + VB + VS, 1e-3 * (VA + VB + VS));
  ASSERT_NE(Three->GetSectionArea().Count(), 0);
}

TEST(CompositeSurface, DeletingAMemberRecordsUndoAndKeepsTheOthers) {
  SurfaceDocument D;
  auto* A = AddCompositeBox(D.Doc, "Box1", 0);
  AddCompositeBox(D.Doc, "Box2", 10);
  auto* C = AddComposite(D.Doc, {"Box1", "Box2"});
  C->Update(true);
  ASSERT_EQ(C->Representation().Count(), 2);
  // A is gone after this call and is not used again. Unlike the blended surface, the composite
  // stays in the document and goes on with its remaining member.
  D.Doc.Delete(A);
  EXPECT_TRUE(D.Doc.CanUndo());
  ASSERT_NE(D.Doc.IndexOf(C), -1);
  EXPECT_EQ(C->GetChildCount(), 1);
  EXPECT_EQ(C->Representation().Count(), 1) << "rebuilt without the deleted member";
  const std::string Block = CompositeBlock(*C);
  // The name of the deleted box has also left the saved list, so a reloaded composite does not
  // look for it.
  EXPECT_NE(Block.find("CurveCount=1\nBox2\n"), std::string::npos) << Block;
}

TEST(CompositeSurface, NeverPickedAndScriptFlagsWork) {
  // Outside a document: contours are then always available to switch on.
  auto Owned = std::make_unique<TGeoCompositeSurface>();
  TGeoCompositeSurface* C = Owned.get();
  C->SetName("C");
  hulvane::testing::RecordingGraphics View;
  // The largest double as distance means that no pick can find the composite nearer than another
  // entity.
  EXPECT_EQ(C->SelectByPoint(TPoint{0, 0}, View), std::numeric_limits<double>::max());
  EXPECT_FALSE(C->SelectByRegion(TRect{-1000, -1000, 1000, 1000}, View));
  EXPECT_FALSE(C->State().Contains(gsContours));
  // An assignment in the script sets the flag; the bare name further down answers its value as
  // text.
  testing::RunOnEntity(*C, "C.DrawContours = TRUE");
  EXPECT_TRUE(C->State().Contains(gsContours));
  C->SetMirrored(true);
  const auto Answer = testing::RunOnEntity(*C, "C.Mirrored");
  EXPECT_TRUE(Answer.Processed);
  EXPECT_EQ(Answer.Text, "TRUE");
}

// Mend: the design draught is written and read like every other hull entity's.
TEST(CompositeSurface, DesignDraughtSurvivesSavingAndAMemberChange) {
  SurfaceDocument D;
  auto* A = AddCompositeBox(D.Doc, "Box1", 0);
  auto* C = AddComposite(D.Doc, {"Box1"});
  C->SetDesignDraught(0.5);
  C->Update(true);
  // Changing the member makes the composite rebuild its representation, which would lose the
  // draught unless it is set again.
  A->SetHeight(3);
  C->Update(true);
  EXPECT_NEAR(C->GetDesignDraught(), 0.5, 1e-12) << "applied again after the rebuild";
  const std::string Block = CompositeBlock(*C);
  // The member count and names come right after the type line, ahead of the entity's own name.
  EXPECT_NE(Block.find("[TCompositeSurface]\nCurveCount=1\nBox1\nName=C\n"), std::string::npos) << Block;
  EXPECT_NE(Block.find("DesignDraught=0.500\n"), std::string::npos) << Block;
  auto* Copy = static_cast<TGeoCompositeSurface*>(D.Doc.Add(std::make_unique<TGeoCompositeSurface>()));
  std::istringstream In(Block.substr(Block.find('\n') + 1));
  Copy->Load(In);
  EXPECT_EQ(Copy->GetChildCount(), 1);
  EXPECT_NEAR(Copy->GetDesignDraught(), 0.5, 1e-12);
  EXPECT_TRUE(Copy->DrawParameters());
}

// Returns the captions in menu order with the separators as "-", so one comparison checks items,
// order and grouping.
std::vector<std::string> CompositeMenuCaptions(TGMenuItem& Menu) {
  std::vector<std::string> Captions;
  for (int I = 0; I < Menu.Count(); ++I) Captions.push_back(Menu.Items(I)->Caption);
  return Captions;
}

TEST(CompositeSurface, ObjectMenuListsTheOperationsAndTogglesWithoutAnalysis) {
  SurfaceDocument D;
  AddCompositeBox(D.Doc, "Box1", 0);
  auto* C = AddComposite(D.Doc, {"Box1"});
  // Called first, because the item pointers read below belong to the menu made here.
  TGMenuItem* Menu = C->ObjectMenu();
  ASSERT_NE(Menu, nullptr);
  const std::vector<std::string> Expected{"Show Attributes...", "-", "Generate Polygon Mesh",
                                          "Create Calculation Sections", "Extract Contours", "-", "Show Outline",
                                          "Show Parameters", "Show Contours", "Show Calculation Sections",
                                          "Show Mirrored"};
  EXPECT_EQ(CompositeMenuCaptions(*Menu), Expected) << "no surface analysis submenu";
  // Outline and parameters are on from the start: the outline is ticked and may be switched off.
  EXPECT_TRUE(C->FOutlineMenu->Checked);
  EXPECT_TRUE(C->FOutlineMenu->Enabled);
  EXPECT_TRUE(C->FParametersMenu->Checked);
  EXPECT_FALSE(C->FContourMenu->Checked);
  EXPECT_TRUE(C->FCalSectionsMenu->Enabled);
  EXPECT_TRUE(C->FExtCalSectionsMenu->Enabled);
  C->FParametersMenu->Click();
  C->FCalSectionsMenu->Click();
  C->FMirrorMenu->Click();
  // The clicks change the entity's flags; the ticks and enabled states are read after this
  // refresh.
  C->UpdateObjectMenu(*Menu);
  EXPECT_FALSE(C->DrawParameters());
  EXPECT_FALSE(C->FParametersMenu->Checked);
  // Parameters and contours are both off now. The calculation sections are on but do not count as
  // something else drawn, so the outline cannot be switched off.
  EXPECT_FALSE(C->FOutlineMenu->Enabled) << "nothing else drawn: the outline stays";
  EXPECT_TRUE(C->FCalSectionsMenu->Checked);
  EXPECT_TRUE(C->DrawCalculationSections());
  EXPECT_TRUE(C->FMirrorMenu->Checked);
  EXPECT_TRUE(C->Mirrored());
}

TEST(CompositeSurface, MenuOperationsAddEntitiesOverAllMembers) {
  SurfaceDocument D;
  AddCompositeBox(D.Doc, "Box1", 0);
  AddCompositeBox(D.Doc, "Box2", 10);
  auto* C = AddComposite(D.Doc, {"Box1", "Box2"});
  TGMenuItem* Menu = C->ObjectMenu();
  ASSERT_NE(Menu, nullptr);
  TContours* Stations = D.Doc.Contours(); // the document's stations entity, still empty
  ASSERT_NE(Stations, nullptr);
  // New entities go to the end of the document, so the ones made below are found at Count, Count +
  // 1 and Count + 2.
  const int Count = D.Doc.Count();
  C->FExtContours->Click();
  EXPECT_EQ(D.Doc.Count(), Count) << "no stations: no contours to take";
  C->FExtPolygon->Click();
  ASSERT_EQ(D.Doc.Count(), Count + 1);
  auto* Mesh = dynamic_cast<TGeoPGonlist*>(D.Doc.GetObject(Count));
  ASSERT_NE(Mesh, nullptr);
  const int BoxFaces = C->Representation().GetSurface(0)->PolygonRepresentation()->Count();
  EXPECT_GT(BoxFaces, 5);
  EXPECT_EQ(Mesh->PolygonList().Count(), 2 * BoxFaces) << "the faces of both boxes";
  C->FExtCalSectionsMenu->Click();
  ASSERT_EQ(D.Doc.Count(), Count + 2);
  auto* Sections = dynamic_cast<TGeoPList*>(D.Doc.GetObject(Count + 1));
  ASSERT_NE(Sections, nullptr);
  EXPECT_EQ(Sections->PolyList().Count(), C->GetCalculationSections()->Count());
  // Box1 ends at X = 2 and Box2 at 12, so a largest X above 11 can only come from the second box.
  EXPECT_GT(Sections->PolyList().Size().MaxX, 11) << "sections along both boxes";

  // The same operations from the command language answer the new entity.
  Stations->AddContour(ccX, 1.0);
  // X = 1 cuts Box1 (-2 to 2) and X = 9 cuts Box2 (8 to 12), one polyline each.
  Stations->AddContour(ccX, 9.0);
  const auto Answer = testing::RunOnEntity(*C, "C.ExtractContours");
  EXPECT_TRUE(Answer.Processed);
  ASSERT_EQ(D.Doc.Count(), Count + 3);
  auto* Contours = dynamic_cast<TGeoPList*>(D.Doc.GetObject(Count + 2));
  ASSERT_NE(Contours, nullptr);
  EXPECT_EQ(Contours->PolyList().Count(), 2) << "a station through each box";
  EXPECT_FALSE(Contours->PolyList().HasColor());
  EXPECT_TRUE(testing::RunOnEntity(*C, "C.GeneratePolygonMesh").Processed);
  EXPECT_TRUE(testing::RunOnEntity(*C, "C.CreateCalculationSections").Processed);
  // Three entities from before and one from each of the two commands above.
  EXPECT_EQ(D.Doc.Count(), Count + 5);

  // Outside a document nothing is made.
  TGeoCompositeSurface Loose;
  // Without a document there is nowhere to add the result, so the operations answer null instead
  // of failing.
  EXPECT_EQ(Loose.GeneratePolygonMesh(), nullptr);
  EXPECT_EQ(Loose.CreateCalculationSections(), nullptr);
  EXPECT_EQ(Loose.ExtractContours(), nullptr);
}

} // namespace
} // namespace hulvane
