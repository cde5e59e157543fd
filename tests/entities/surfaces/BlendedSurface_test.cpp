// The blended (Coons) surface over B-spline curve entities: when it is offered, the patch type,
// its boundary following the curves, its deletion with a curve and its block.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "entities/curves/GeoBSpline.h"
#include "entities/curves/GeoPline.h"
#include "entities/surfaces/GeoBlendedSurface.h"
#include "entities/surfaces/SurfaceFixtures.h"
#include "kernel/BSpline.h"
#include "kernel/BSplineSurface.h"
#include "model/GeometryList.h"
#include "model/GeometryMenu.h"

namespace hulvane {
namespace {

using testing::SurfaceDocument;

// Puts a named spline into the document and updates it at once, so its curve is built before a
// surface takes it as a boundary.
TGeoBSpline* AddBlendSpline(TGeometryInterface& Doc, const std::string& Name, const std::vector<TMVector>& Points) {
  auto Spline = std::make_unique<TGeoBSpline>();
  for (const TMVector& P : Points) Spline->BSpline().Add(P.X, P.Y, P.Z);
  Spline->SetName(Name);
  Spline->GeometryChange(false);
  auto* Added = static_cast<TGeoBSpline*>(Doc.Add(std::move(Spline)));
  Added->Update(true);
  return Added;
}

// Four cubic curves around the square (0..3) x (0..3), bulging in Z, meeting at their ends.
std::vector<TGeoBSpline*> AddBlendLoop(TGeometryInterface& Doc) {
  // Each curve starts where the one before it ends, and West returns to the start of South. Tests
  // rely on the order: 0 South, 1 East, 2 North, 3 West.
  return {AddBlendSpline(Doc, "South", {{0, 0, 0}, {1, 0, 1}, {2, 0, 1}, {3, 0, 0}}),
          AddBlendSpline(Doc, "East", {{3, 0, 0}, {3, 1, 0.5}, {3, 2, 0.5}, {3, 3, 0}}),
          AddBlendSpline(Doc, "North", {{3, 3, 0}, {2, 3, 1}, {1, 3, 1}, {0, 3, 0}}),
          AddBlendSpline(Doc, "West", {{0, 3, 0}, {0, 2, 0.5}, {0, 1, 0.5}, {0, 0, 0}})};
}

TGeoBlendedSurface* AddBlend(TGeometryInterface& Doc, const std::vector<std::string>& Names) {
  auto Entity = std::make_unique<TGeoBlendedSurface>();
  // The surface is given curve names, not pointers, so it has to be in the document before Update
  // can find the curves.
  for (const std::string& N : Names) Entity->Curves().Add(N);
  Entity->SetName("Blend");
  auto* Added = static_cast<TGeoBlendedSurface*>(Doc.Add(std::move(Entity)));
  Added->Update(true);
  return Added;
}

// Lets the class fill an empty menu for the current selection and looks for the caption among the
// top-level items.
bool BlendMenuOffers(TGeometryList& AList) {
  TGMenuItem Menu("", &AList, {});
  GeoBlendedSurfaceClass().PopUpMenu(Menu, AList);
  for (int I = 0; I < Menu.Count(); ++I)
    if (Menu.Items(I)->Caption == "Blended Surface") return true;
  return false;
}

bool BlendHasLine(const std::string& Block, const std::string& Prefix) {
  std::istringstream In(Block);
  std::string L;
  // rfind from position 0 can match only at the start of the line, so this is a prefix test. A
  // carriage return at the end of the line does not disturb it.
  while (std::getline(In, L))
    if (L.rfind(Prefix, 0) == 0) return true;
  return false;
}

TEST(BlendedSurface, OfferedForFourMeetingSplinesOnly) {
  SurfaceDocument D;
  auto Loop = AddBlendLoop(D.Doc);
  // This polyline joins the two ends of West, so with South, East and North it would close the
  // loop. Only its kind rules it out.
  auto* Pline = [&] {
    auto P = std::make_unique<TGeoPline>();
    P->Polyline().Add(TMVector{0, 3, 0});
    P->Polyline().Add(TMVector{0, 0, 0});
    return D.Doc.Add(std::move(P));
  }();
  for (TGeoBSpline* S : Loop) S->SetSelected(true);
  EXPECT_TRUE(CanCreateBlendedSurface(D.Doc));
  EXPECT_TRUE(BlendMenuOffers(D.Doc));
  Loop[3]->SetSelected(false);
  Pline->SetSelected(true);
  EXPECT_FALSE(CanCreateBlendedSurface(D.Doc)) << "three splines and a polyline";
  EXPECT_FALSE(BlendMenuOffers(D.Doc));
  Pline->SetSelected(false);
  // South and East remain. They share the corner (3, 0, 0) but leave the loop open.
  Loop[2]->SetSelected(false);
  EXPECT_FALSE(BlendMenuOffers(D.Doc)) << "two curves that close no loop";
}

TEST(BlendedSurface, BiCubicRecordsUndoAndRebuildsAtOnce) {
  SurfaceDocument D;
  AddBlendLoop(D.Doc);
  auto* B = AddBlend(D.Doc, {"South", "East", "North", "West"});
  ASSERT_NE(B->BSplineSurface(), nullptr);
  EXPECT_EQ(B->CoonsPatch().LastPatchType(), cpBiLinear);
  EXPECT_EQ(B->GetChildCount(), 4);
  B->ChangePatchType(cpBiCubic);
  EXPECT_EQ(B->CoonsPatch().LastPatchType(), cpBiCubic) << "rebuilt at once with the new type";
  ASSERT_NE(B->BSplineSurface(), nullptr);
  // The corners of the patch are the curves' ends.
  const TRPoint& C = B->BSplineSurface()->PointAt(0, 0);
  // Which corner has index (0, 0) is left open: X and Y must each be 0 or 3.
  EXPECT_TRUE((std::abs(C.X) < 1e-9 || std::abs(C.X - 3) < 1e-9) && (std::abs(C.Y) < 1e-9 || std::abs(C.Y - 3) < 1e-9));
  // The undo record holds the type before the change.
  ASSERT_TRUE(D.Doc.CanUndo());
  D.Doc.Undo();
  // Undo may put a new object in place of the old one, so the surface is looked up again by name
  // and B is not used.
  auto* Back = dynamic_cast<TGeoBlendedSurface*>(D.Doc.GetObjectByName("Blend"));
  ASSERT_NE(Back, nullptr);
  EXPECT_EQ(Back->PatchType(), cpBiLinear);
}

TEST(BlendedSurface, EditingABoundaryCurveReshapesThePatch) {
  SurfaceDocument D;
  auto Loop = AddBlendLoop(D.Doc);
  auto* B = AddBlend(D.Doc, {"South", "East", "North", "West"});
  ASSERT_NE(B->BSplineSurface(), nullptr);
  double Before = 0;
  for (int I = 0; I < B->BSplineSurface()->NumU(); ++I)
    for (int J = 0; J < B->BSplineSurface()->NumV(); ++J) Before = std::max(Before, B->BSplineSurface()->PointAt(I, J).Z);
  // Only the two inner points rise, from Z = 1 to 4. The end points stay, so South still meets
  // East and West and the loop stays closed.
  SetControlPoint(Loop[0]->BSpline(), 1, {1, 0, 4});
  SetControlPoint(Loop[0]->BSpline(), 2, {2, 0, 4});
  Loop[0]->GeometryChange(false);
  B->Update(true);
  ASSERT_NE(B->BSplineSurface(), nullptr);
  double After = 0;
  for (int I = 0; I < B->BSplineSurface()->NumU(); ++I)
    for (int J = 0; J < B->BSplineSurface()->NumV(); ++J) After = std::max(After, B->BSplineSurface()->PointAt(I, J).Z);
  // A margin of 1 against a rise of 3 in the control points keeps rounding from passing as a
  // change of shape.
  EXPECT_GT(After, Before + 1);
}

// Mend: the patch holds the curves' own B-spline objects; deleting a curve frees one of them, so
// the patch must let go of its boundary first (the address sanitizer sees any later use).
TEST(BlendedSurface, DeletingABoundaryCurveRemovesTheSurfaceAfterAnUndoRecord) {
  SurfaceDocument D;
  auto Loop = AddBlendLoop(D.Doc);
  auto* B = AddBlend(D.Doc, {"South", "East", "North", "West"});
  ASSERT_NE(B->BSplineSurface(), nullptr);
  D.Doc.Delete(Loop[1]);
  EXPECT_EQ(D.Doc.GetObjectByName("Blend"), nullptr) << "the surface left with its curve";
  ASSERT_TRUE(D.Doc.CanUndo());
  D.Doc.Undo();
  auto* Back = dynamic_cast<TGeoBlendedSurface*>(D.Doc.GetObjectByName("Blend"));
  ASSERT_NE(Back, nullptr);
  // Four names mean the record was taken before East was dropped from the list.
  EXPECT_EQ(Back->Curves().Count(), 4);
  Back->Update(true);
  // Loop[1] was deleted and its pointer must not be used again, so only South and North are
  // touched here.
  for (TGeoBSpline* S : {Loop[0], Loop[2]}) {
    S->GeometryChange(false);
    EXPECT_NO_THROW(Back->Update(true));
  }
}

TEST(BlendedSurface, BlockHasNoOutlineLineAndReadsBack) {
  SurfaceDocument D;
  AddBlendLoop(D.Doc);
  auto* B = AddBlend(D.Doc, {"South", "East", "North", "West"});
  B->SetPatchType(cpBiCubic);
  ASSERT_TRUE(B->DrawOutline());
  std::ostringstream Out;
  B->Save(Out);
  const std::string Block = Out.str();
  EXPECT_TRUE(BlendHasLine(Block, "[TCoonsPatch]")) << Block;
  EXPECT_TRUE(BlendHasLine(Block, "InterpolationMethod=cpBiCubic")) << Block;
  EXPECT_TRUE(BlendHasLine(Block, "NumCurves=4")) << Block;
  EXPECT_TRUE(BlendHasLine(Block, "West")) << Block;
  // The flag is on and yet not written; the copy below has it on from its own default.
  EXPECT_FALSE(BlendHasLine(Block, "DrawOutline=")) << Block;

  auto* Copy = static_cast<TGeoBlendedSurface*>(D.Doc.Add(std::make_unique<TGeoBlendedSurface>()));
  // Load expects the text after the type line, so the block is cut behind its first line break.
  std::istringstream In(Block.substr(Block.find('\n') + 1));
  Copy->Load(In);
  EXPECT_EQ(Copy->PatchType(), cpBiCubic);
  EXPECT_EQ(Copy->Curves().Count(), 4);
  EXPECT_TRUE(Copy->DrawOutline());
  Copy->Update(true);
  EXPECT_NE(Copy->BSplineSurface(), nullptr);
}

TEST(BlendedSurface, CurvesThatCloseNoLoopGiveNoSurface) {
  SurfaceDocument D;
  AddBlendLoop(D.Doc);
  auto* Pline = std::make_unique<TGeoPline>().release();
  Pline->Polyline().Add(TMVector{0, 0, 0});
  Pline->Polyline().Add(TMVector{1, 1, 1});
  Pline->SetName("Line");
  D.Doc.Add(std::unique_ptr<TGeometry>(Pline));
  // Two opposite sides, two splines with a polyline, an unknown name, and no names at all. The
  // name count in the message tells which case failed.
  for (const std::vector<std::string>& Names :
       {std::vector<std::string>{"South", "North"}, std::vector<std::string>{"South", "East", "Line"},
        std::vector<std::string>{"Missing"}, std::vector<std::string>{}}) {
    auto* B = AddBlend(D.Doc, Names);
    // AddBlend has already updated once; a repeated update must not throw either.
    EXPECT_NO_THROW(B->Update(true));
    EXPECT_EQ(B->GetData(), nullptr) << Names.size();
  }
}

} // namespace
} // namespace hulvane
