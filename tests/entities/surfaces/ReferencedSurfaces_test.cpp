// The surfaces that follow referenced curves: ruled, lofted and extruded surfaces built from the
// document's curves, their reactions to the curves' changes and deletion, and their blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "entities/curves/GeoBSpline.h"
#include "entities/curves/GeoPline.h"
#include "entities/surfaces/GeoExtrudedSurface.h"
#include "entities/surfaces/GeoLoftedSurface.h"
#include "entities/surfaces/GeoRuledSurface.h"
#include "entities/surfaces/SurfaceFixtures.h"
#include "foundation/Console.h"
#include "kernel/BSpline.h"
#include "model/GeometryList.h"
#include "model/GeometryMenu.h"
#include "support/RecordingGraphics.h"

namespace hulvane {
namespace {

using testing::SurfaceDocument;

// Fills and names the curve before handing it over, because surfaces find their curves by name in
// the document. The document owns the result; the returned pointer is borrowed and dies with the
// curve.
TGeoPline* AddRefPline(TGeometryInterface& Doc, const std::string& Name, const std::vector<TMVector>& Points) {
  auto Pline = std::make_unique<TGeoPline>();
  for (const TMVector& P : Points) Pline->Polyline().Add(P);
  Pline->SetName(Name);
  return static_cast<TGeoPline*>(Doc.Add(std::move(Pline)));
}

TGeoBSpline* AddRefSpline(TGeometryInterface& Doc, const std::string& Name, const std::vector<TMVector>& Points) {
  auto Spline = std::make_unique<TGeoBSpline>();
  for (const TMVector& P : Points) Spline->BSpline().Add(P.X, P.Y, P.Z);
  Spline->SetName(Name);
  // The points went straight into the kernel curve, so the entity has to be told that its geometry
  // changed.
  Spline->GeometryChange(false);
  return static_cast<TGeoBSpline*>(Doc.Add(std::move(Spline)));
}

// A cubic curve across X at height Y and Z.
std::vector<TMVector> Across(double Y, double Z, bool Reversed = false) {
  // Four points, with the inner two raised by 0.5, so the curve is bent and a wrong pairing of
  // points would show. Reversing them keeps the shape and changes only the direction.
  std::vector<TMVector> P{{0, Y, Z}, {1, Y, Z + 0.5}, {2, Y, Z + 0.5}, {3, Y, Z}};
  if (Reversed) std::reverse(P.begin(), P.end());
  return P;
}

template <class T>
T* AddSurface(TGeometryInterface& Doc, std::unique_ptr<T> Entity) {
  // Ownership passes to the document, and the pointer that comes back keeps the concrete type for
  // the test. It must not be used once the surface has been deleted.
  return static_cast<T*>(Doc.Add(std::move(Entity)));
}

// Returns the entity's saved text including its header line, which LoadBlock does not expect;
// callers that load it again cut that line off first.
std::string BlockOf(TGeometry& Entity) {
  std::ostringstream Out;
  Entity.Save(Out);
  return Out.str();
}

// Reads a block (its header line already taken) into a new entity of the document.
template <class T>
T* LoadBlock(TGeometryInterface& Doc, const std::string& Lines) {
  auto Entity = std::make_unique<T>();
  // The entity joins the document before it reads its block, so that the curve names in the block
  // can be looked up among the document's curves.
  T* Added = static_cast<T*>(Doc.Add(std::move(Entity)));
  std::istringstream In(Lines);
  Added->Load(In);
  return Added;
}

// Compares control points, not points on the surface, so equal nets also mean equal direction and
// numbering. The size checks come first to keep the loops in range; a failing ASSERT leaves only
// this helper, and the calling test goes on.
void ExpectSameNet(const TMesh& A, const TMesh& B) {
  ASSERT_EQ(A.NumU(), B.NumU());
  ASSERT_EQ(A.NumV(), B.NumV());
  for (int I = 0; I < A.NumU(); ++I)
    for (int J = 0; J < A.NumV(); ++J) {
      EXPECT_NEAR(A.PointAt(I, J).X, B.PointAt(I, J).X, 1e-9) << I << "," << J;
      EXPECT_NEAR(A.PointAt(I, J).Y, B.PointAt(I, J).Y, 1e-9) << I << "," << J;
      EXPECT_NEAR(A.PointAt(I, J).Z, B.PointAt(I, J).Z, 1e-9) << I << "," << J;
    }
}

void ExpectPoint(const TRPoint& P, double X, double Y, double Z) {
  EXPECT_NEAR(P.X, X, 1e-9);
  EXPECT_NEAR(P.Y, Y, 1e-9);
  EXPECT_NEAR(P.Z, Z, 1e-9);
}

// Captures what the library writes to the global console for as long as the object lives. The
// callback holds this object's address, so the destructor has to remove it. It clears the callback
// instead of restoring an earlier one, so two captures must not overlap.
struct ConsoleLines {
  ConsoleLines() {
    GlobalConsole->SetWritelnProc([this](const std::string& S) { Lines.push_back(S); });
  }
  ~ConsoleLines() { GlobalConsole->SetWritelnProc(nullptr); }
  std::vector<std::string> Lines;
};

// --- the ruled surface

TEST(RuledSurface, CurvesDrawnEitherWayGiveTheSameSurface) {
  SurfaceDocument D;
  AddRefSpline(D.Doc, "A", Across(0, 0));
  AddRefSpline(D.Doc, "B", Across(2, 1));
  AddRefSpline(D.Doc, "BReversed", Across(2, 1, true));
  auto Same = std::make_unique<TGeoRuledSurface>();
  Same->Curve1().SetName("A");
  Same->Curve2().SetName("B");
  auto Opposite = std::make_unique<TGeoRuledSurface>();
  Opposite->Curve1().SetName("A");
  Opposite->Curve2().SetName("BReversed");
  auto* S1 = AddSurface(D.Doc, std::move(Same));
  auto* S2 = AddSurface(D.Doc, std::move(Opposite));
  S1->Update(true);
  S2->Update(true);
  // Two B-spline curves yield a B-spline surface and no polygon net, with order 2 across because
  // the ruling is straight. Equal nets show that the second curve's direction was matched to the
  // first; without that the rulings of the second surface would cross.
  ASSERT_NE(S1->BSplineSurface(), nullptr);
  ASSERT_NE(S2->BSplineSurface(), nullptr);
  EXPECT_EQ(S1->SurfaceNet(), nullptr);
  EXPECT_EQ(S1->BSplineSurface()->OrderV(), 2);
  ExpectSameNet(*S1->BSplineSurface(), *S2->BSplineSurface());
  EXPECT_EQ(S1->GetChildren(0)->GetName(), "A");
  EXPECT_EQ(S1->GetChildren(1)->GetName(), "B");
}

TEST(RuledSurface, ShorterPolylineIsRedistributedKeepingItsKnuckle) {
  SurfaceDocument D;
  // A right-angle corner at (2, 0, 0): it turns by 90 degrees, more than the default 45.
  AddRefPline(D.Doc, "Five", {{0, 2, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}, {4, 2, 0}});
  std::vector<TMVector> Nine;
  // Nine points from X = 0 to 4 in steps of 0.5. The five-point curve must be brought up to nine
  // so that both rows of the net have the same number of vertices.
  for (int I = 0; I < 9; ++I) Nine.push_back({I * 0.5, 0, 3});
  AddRefPline(D.Doc, "Nine", Nine);
  auto Entity = std::make_unique<TGeoRuledSurface>();
  Entity->Curve1().SetName("Five");
  Entity->Curve2().SetName("Nine");
  auto* S = AddSurface(D.Doc, std::move(Entity));
  S->Update(true);
  ASSERT_NE(S->SurfaceNet(), nullptr);
  EXPECT_EQ(S->BSplineSurface(), nullptr);
  const TMesh& Net = *S->SurfaceNet();
  EXPECT_EQ(Net.NumU(), 9);
  bool CornerKept = false;
  for (int I = 0; I < Net.NumU(); ++I) {
    const TRPoint& P = Net.PointAt(I, 0);
    // Row V = 0 comes from the first curve. The corner may land at any index, so the whole row is
    // searched for a vertex at (2, 0, 0).
    CornerKept = CornerKept || (std::fabs(P.X - 2) < 1e-9 && std::fabs(P.Y) < 1e-9 && std::fabs(P.Z) < 1e-9);
  }
  EXPECT_TRUE(CornerKept) << "the knuckle vertex stays a mesh vertex";
}

TEST(RuledSurface, TwoDivisionsGiveTheTwoPolylinesAsRows) {
  SurfaceDocument D;
  AddRefPline(D.Doc, "P1", {{0, 0, 0}, {1, 0, 0}, {2, 0, 1}});
  AddRefPline(D.Doc, "P2", {{0, 3, 0}, {1, 3, 2}, {2, 3, 2}});
  auto Entity = std::make_unique<TGeoRuledSurface>();
  Entity->Curve1().SetName("P1");
  Entity->Curve2().SetName("P2");
  auto* S = AddSurface(D.Doc, std::move(Entity));
  S->Update(true);
  ASSERT_NE(S->SurfaceNet(), nullptr);
  const TMesh& Net = *S->SurfaceNet();
  // With the default of two divisions no rows are put between the curves: V = 0 is P1 and V = 1 is
  // P2, point for point. Index (2, 0) is therefore the last point of P1 and (1, 1) the middle
  // point of P2.
  ASSERT_EQ(Net.NumV(), 2);
  ExpectPoint(Net.PointAt(2, 0), 2, 0, 1);
  ExpectPoint(Net.PointAt(1, 1), 1, 3, 2);
}

TEST(RuledSurface, BlockWithAnUnknownCurveLoadsEmptyAndSavesUnchanged) {
  SurfaceDocument D;
  AddRefPline(D.Doc, "Keel", {{0, 0, 0}, {1, 0, 0}});
  const std::string Block =
      "[TRuledSurface]\r\nCurve1=Keel\r\nCurve2=Nowhere\r\nDivisions=3\r\n"
      "KnuckleAngle= 7.85398163397448E-0001\r\nName=Skin\r\nDrawParameters=TRUE\r\nDrawOutline=TRUE\r\n\r\n";
  // The header line is cut off, as LoadBlock expects. The name Nowhere finds no curve, so the
  // surface has no data and its second child is null, but the name itself must be kept.
  auto* S = LoadBlock<TGeoRuledSurface>(D.Doc, Block.substr(Block.find('\n') + 1));
  S->Update(true);
  EXPECT_EQ(S->GetData(), nullptr);
  EXPECT_EQ(S->GetChildren(1), nullptr);
  // The comparison covers the whole text, so opening and saving a file with a missing curve loses
  // neither the reference nor the settings.
  EXPECT_EQ(BlockOf(*S), Block);
}

TEST(RuledSurface, DefaultBlockWritesTheKnuckleAngleInTheFileRealFormat) {
  TGeoRuledSurface S;
  const std::string Text = BlockOf(S);
  // The default angle is 45 degrees, stored in radians. The format is part of the check: a leading
  // blank in place of a sign, fifteen significant digits and a four-digit exponent.
  EXPECT_NE(Text.find("\r\nDivisions=2\r\nKnuckleAngle= 7.85398163397448E-0001\r\n"), std::string::npos) << Text;
  EXPECT_NE(Text.find("Curve1=\r\nCurve2=\r\n"), std::string::npos);
}

TEST(RuledSurface, DivisionsBelowTwoInAFileAreReadAsTwo) {
  SurfaceDocument D;
  AddRefPline(D.Doc, "P1", {{0, 0, 0}, {1, 0, 0}});
  AddRefPline(D.Doc, "P2", {{0, 1, 0}, {1, 1, 0}});
  for (const char* Value : {"1", "0", "-5"}) {
    auto* S = LoadBlock<TGeoRuledSurface>(
        D.Doc, std::string("Curve1=P1\r\nCurve2=P2\r\nDivisions=") + Value + "\r\n\r\n");
    // The value is raised while loading, before any update. The net built afterwards therefore has
    // its two rows, one for each curve, and division by a count of zero or less cannot arise.
    EXPECT_EQ(S->Divisions(), 2) << Value;
    S->Update(true);
    ASSERT_NE(S->SurfaceNet(), nullptr);
    EXPECT_EQ(S->SurfaceNet()->NumV(), 2);
    ExpectPoint(S->SurfaceNet()->PointAt(1, 1), 1, 1, 0);
  }
}

TEST(RuledSurface, BadNumbersFailTheLoadNamingTheValue) {
  SurfaceDocument D;
  // One entity serves both loads, so this also shows that a failed load leaves it able to read
  // again.
  auto* S = D.Doc.Add(std::make_unique<TGeoRuledSurface>());
  std::istringstream Bad("Curve1=\r\nCurve2=\r\nDivisions=two\r\n\r\n");
  EXPECT_THROW(S->Load(Bad), std::exception);
  std::istringstream BadAngle("Curve1=\r\nCurve2=\r\nKnuckleAngle=steep\r\n\r\n");
  try {
    S->Load(BadAngle);
    ADD_FAILURE() << "no exception";
  } catch (const std::exception& E) {
    // The message quotes the text that could not be read, so a user can find it in the file.
    EXPECT_EQ(std::string(E.what()), "Unable to convert string to number (steep)");
  }
}

TEST(RuledSurface, RenamedCurveIsSavedUnderItsNewName) {
  SurfaceDocument D;
  auto* C1 = AddRefPline(D.Doc, "Old", {{0, 0, 0}, {1, 0, 0}});
  AddRefPline(D.Doc, "Other", {{0, 1, 0}, {1, 1, 0}});
  auto Entity = std::make_unique<TGeoRuledSurface>();
  Entity->Curve1().SetName("Old");
  Entity->Curve2().SetName("Other");
  auto* S = AddSurface(D.Doc, std::move(Entity));
  S->Update(true);
  // The update has tied the reference to the curve object by now. Saving must ask that curve for
  // its present name; writing the name first given would leave a file that points to nothing.
  C1->SetName("New");
  EXPECT_NE(BlockOf(*S).find("Curve1=New\r\n"), std::string::npos);
}

// --- deleting a referenced curve

TEST(ReferencedSurfaces, DeletingACurveDeletesTheRuledSurfaceAfterAnUndoRecord) {
  SurfaceDocument D;
  AddRefPline(D.Doc, "P1", {{0, 0, 0}, {1, 0, 0}});
  auto* C2 = AddRefPline(D.Doc, "P2", {{0, 1, 0}, {1, 1, 0}});
  auto Entity = std::make_unique<TGeoRuledSurface>();
  Entity->Curve1().SetName("P1");
  Entity->Curve2().SetName("P2");
  auto* S = AddSurface(D.Doc, std::move(Entity));
  S->SetName("Skin");
  S->Update(true);
  // A ruled surface cannot exist with one curve, so it goes too and only P1 remains. From here S
  // may serve just as an address to look for, not as an object to call.
  D.Doc.Delete(C2);
  EXPECT_EQ(D.Doc.IndexOf(S), -1) << "the surface left with its curve";
  EXPECT_EQ(D.Doc.Count(), 1);
  ASSERT_TRUE(D.Doc.CanUndo()) << "the surface recorded itself first";
  D.Doc.Undo();
  // Looked up by name, because the restored surface need not be the object that was deleted.
  auto* Back = dynamic_cast<TGeoRuledSurface*>(D.Doc.GetObjectByName("Skin"));
  ASSERT_NE(Back, nullptr);
  EXPECT_EQ(Back->Curve1().Name(), "P1");
  EXPECT_EQ(Back->Curve2().Name(), "P2") << "the undo record keeps the deleted curve's name";
}

// Console commands that take a named B-spline down to one point keep it, with the ruled surface
// on it; points added back bring the surface back. A nameless one left empty is still purged.
TEST(ReferencedSurfaces, ABSplineReducedToOnePointByCommandsIsKeptWithItsSurfaces) {
  SurfaceDocument D;
  auto* C1 = AddRefSpline(D.Doc, "C1", Across(0, 0));
  AddRefSpline(D.Doc, "C2", Across(1, 0));
  auto Entity = std::make_unique<TGeoRuledSurface>();
  Entity->Curve1().SetName("C1");
  Entity->Curve2().SetName("C2");
  auto* S = AddSurface(D.Doc, std::move(Entity));
  S->SetName("Skin");
  S->Update(true);
  ASSERT_NE(S->BSplineSurface(), nullptr);
  ConsoleLines Console;
  // The curve has four points, so three deletions of the first leave one. That is too few to draw,
  // which is the state in which a purge could take the curve and then the surface on it.
  for (int I = 0; I < 3; ++I) D.Doc.Command("C1.Delete(0)");
  ASSERT_TRUE(D.Doc.Contains(C1)) << "the named curve is kept";
  EXPECT_EQ(C1->BSpline().Count(), 1);
  ASSERT_TRUE(D.Doc.Contains(S)) << "and so is the surface on it";
  bool Told = false;
  for (const std::string& L : Console.Lines) {
    // The rfind call with position 0 tests whether the line begins with Error. The curve's state
    // may be reported as a warning but not as an error.
    EXPECT_EQ(L.rfind("Error", 0), std::string::npos) << L;
    Told = Told || L == "Warning: C1 has one point and cannot be drawn as a curve";
  }
  EXPECT_TRUE(Told);
  S->Update(true);
  // The surface stays in the document but has nothing to show while its curve is too short.
  EXPECT_EQ(S->BSplineSurface(), nullptr);
  // The file keeps the one point and the surface's link.
  std::string Saved = BlockOf(*C1);
  EXPECT_NE(Saved.find("NumPoints=1"), std::string::npos) << Saved;
  EXPECT_NE(BlockOf(*S).find("C1"), std::string::npos);
  // Points added again: the surface is back, ruled between the curves.
  D.Doc.Command("C1.Add(1,0,0.5)");
  D.Doc.Command("C1.Add(2,0,0.5)");
  D.Doc.Command("C1.Add(3,0,0)");
  S->Update(true);
  ASSERT_NE(S->BSplineSurface(), nullptr) << ::testing::PrintToString(Console.Lines);
  TBSplineSurface& Net = *S->BSplineSurface();
  // V runs from one curve to the other, so these two points lie on different curves. The smaller
  // and larger Y are compared with 0 and 1 because the test does not care which curve comes first.
  const TMVector Start = Net.Fuv(Net.MinU(), Net.MinV()), End = Net.Fuv(Net.MinU(), Net.MaxV());
  EXPECT_NEAR(std::min(Start.Y, End.Y), 0, 1e-9);
  EXPECT_NEAR(std::max(Start.Y, End.Y), 1, 1e-9);
  // A curve with no name and no points goes.
  auto* Nameless = AddRefSpline(D.Doc, "", {{0, 0, 0}, {1, 0, 0}});
  // One of the two points goes, which leaves the same count as C1 had above. The missing name
  // makes the difference: nothing can refer to this curve, so the purge takes it.
  Nameless->BSpline().Delete(0);
  Nameless->GeometryChange(true);
  D.Doc.Purge();
  EXPECT_FALSE(D.Doc.Contains(Nameless));
}

TEST(ReferencedSurfaces, DeletingACurveOfALoftDropsItsReferenceAndLoftsTheRest) {
  SurfaceDocument D;
  AddRefSpline(D.Doc, "C1", Across(0, 0));
  AddRefSpline(D.Doc, "C2", Across(2, 1));
  auto* C3 = AddRefSpline(D.Doc, "C3", Across(4, 0));
  auto Entity = std::make_unique<TGeoLoftedSurface>();
  for (const char* Name : {"C1", "C2", "C3"}) Entity->Curves().Add(std::string(Name));
  auto* L = AddSurface(D.Doc, std::move(Entity));
  L->Update(true);
  ASSERT_NE(L->BSplineSurface(), nullptr);
  // Three curves give five rows, because the fit used here adds one row at each end for the end
  // conditions. Two curves are joined by straight lines and need only two rows, the number
  // expected after the deletion.
  EXPECT_EQ(L->BSplineSurface()->NumU(), 5);
  D.Doc.Delete(C3);
  ASSERT_NE(D.Doc.IndexOf(L), -1);
  // A loft can do without one of its curves, so it drops the reference itself; a ruled surface in
  // the same position is deleted.
  EXPECT_EQ(L->Curves().Count(), 2);
  L->Update(true);
  ASSERT_NE(L->BSplineSurface(), nullptr);
  EXPECT_EQ(L->BSplineSurface()->NumU(), 2);
  EXPECT_NE(BlockOf(*L).find("CurveCount=2\r\nC1\r\nC2\r\n"), std::string::npos);
}

TEST(ReferencedSurfaces, DeletingTheExtrusionsCurvesKeepsEmptyReferences) {
  SurfaceDocument D;
  auto* Shape = AddRefPline(D.Doc, "Shape", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  auto* Path = AddRefPline(D.Doc, "Path", {{0, 0, 0}, {0, 0, 5}});
  auto Entity = std::make_unique<TGeoExtrudedSurface>();
  Entity->Curve1().SetName("Shape");
  Entity->Curve2().SetName("Path");
  // Differs from the path's length of 5, so the height of 4 found later can only come from this
  // setting and not from a leftover path.
  Entity->SetMaxExtrusion(4);
  auto* E = AddSurface(D.Doc, std::move(Entity));
  E->Update(true);
  ASSERT_NE(E->SurfaceNet(), nullptr);
  EXPECT_EQ(E->GetChildCount(), 2);
  // Without its path the extrusion falls back to moving the shape in a straight line, so it
  // survives and loses one child. The test leaves the sign of Z open, since the direction of the
  // plane's normal is not its concern.
  D.Doc.Delete(Path);
  ASSERT_NE(D.Doc.IndexOf(E), -1);
  E->Update(true);
  ASSERT_NE(E->SurfaceNet(), nullptr) << "a linear extrusion of the shape";
  EXPECT_EQ(E->SurfaceNet()->NumV(), 2);
  EXPECT_NEAR(std::fabs(E->SurfaceNet()->PointAt(0, 1).Z), 4, 1e-9);
  EXPECT_EQ(E->GetChildCount(), 1);
  // Without a shape nothing can be built, yet the entity stays in the document with empty
  // references.
  D.Doc.Delete(Shape);
  ASSERT_NE(D.Doc.IndexOf(E), -1);
  E->Update(true);
  EXPECT_EQ(E->GetData(), nullptr);
  EXPECT_EQ(E->GetChildCount(), 0);
}

TEST(ReferencedSurfaces, ABlockNamingItselfAsACurveFailsToLoadAndStaysHarmless) {
  SurfaceDocument D;
  AddRefPline(D.Doc, "P1", {{0, 0, 0}, {1, 0, 0}});
  const std::string SelfMessage =
      "TGeometryReferencesList.Add - Attempting to add owning object to its list of references";
  struct Case {
    TGeometry* Entity;
    std::string Block;
  };
  // The three entities join the document before the first load and still have no name. The Name
  // line follows the curve lines in every block, so the self-reference can only be noticed once
  // the whole block has been read and the names are looked up.
  for (const Case& C :
       {Case{D.Doc.Add(std::make_unique<TGeoRuledSurface>()), "Curve1=P1\r\nCurve2=Self\r\nName=Self\r\n\r\n"},
        Case{D.Doc.Add(std::make_unique<TGeoExtrudedSurface>()),
             "Curve1=Self\r\nCurve2=\r\nOptions=[]\r\nDivisions=1\r\nMinExtrusion=0\r\nMaxExtrusion=1\r\n"
             "Name=Self\r\n\r\n"},
        Case{D.Doc.Add(std::make_unique<TGeoLoftedSurface>()),
             "LofFit=Uniform\r\nStartCondition=Natural\r\nEndCondition=Natural\r\nCurveCount=2\r\nP1\r\nSelf\r\n"
             "Name=Self\r\n\r\n"}}) {
    std::istringstream In(C.Block);
    try {
      C.Entity->Load(In);
      ADD_FAILURE() << "no exception for " << C.Entity->ClassName();
    } catch (const std::exception& E) {
      EXPECT_EQ(std::string(E.what()), SelfMessage);
    }
    // A half-loaded entity must still stand an update and a deletion; a reference to itself left
    // in the list could make either one call itself again. Deleting it also frees the name Self
    // for the next case.
    EXPECT_NO_THROW(C.Entity->Update(true));
    EXPECT_NO_THROW(D.Doc.Delete(C.Entity));
  }
  // Only P1 is left, so deleting the failed surfaces did not take along the curve they named.
  EXPECT_EQ(D.Doc.Count(), 1);
}

// --- the lofted surface

TEST(LoftedSurface, RowsAcrossTheCurvesFollowTheFit) {
  struct Case {
    int Curves;
    TLoftFit Fit;
    int Rows, Order;
  };
  // Two curves give two rows of order 2 whatever the fit. The Greville fit keeps as many rows as
  // curves, so three give three rows of order 3. Uniform and chord length fits add a row at each
  // end, so four give six rows of order 4.
  for (const Case& C : {Case{2, lfUniform, 2, 2}, Case{2, lfGrevilleAbscissa, 2, 2}, Case{3, lfGrevilleAbscissa, 3, 3},
                        Case{4, lfUniform, 6, 4}, Case{4, lfChordLength, 6, 4}}) {
    SurfaceDocument D;
    auto Entity = std::make_unique<TGeoLoftedSurface>();
    for (int I = 0; I < C.Curves; ++I) {
      const std::string Name = "L" + std::to_string(I);
      // Z alternates between 0 and 1 from curve to curve, so the loft is not flat in that
      // direction.
      AddRefSpline(D.Doc, Name, Across(2.0 * I, I % 2));
      Entity->Curves().Add(Name);
    }
    Entity->SetLoftFit(C.Fit);
    auto* L = AddSurface(D.Doc, std::move(Entity));
    L->Update(true);
    ASSERT_NE(L->BSplineSurface(), nullptr) << C.Curves;
    EXPECT_EQ(L->BSplineSurface()->NumU(), C.Rows) << C.Curves << " curves, fit " << int(C.Fit);
    EXPECT_EQ(L->BSplineSurface()->OrderU(), C.Order) << C.Curves << " curves, fit " << int(C.Fit);
  }
}

TEST(LoftedSurface, TheReferenceOrderDoesNotMatter) {
  SurfaceDocument D;
  AddRefSpline(D.Doc, "A", Across(0, 0));
  AddRefSpline(D.Doc, "B", Across(2, 1));
  AddRefSpline(D.Doc, "C", Across(4, 0));
  auto InOrder = std::make_unique<TGeoLoftedSurface>();
  auto Shuffled = std::make_unique<TGeoLoftedSurface>();
  for (const char* N : {"A", "B", "C"}) InOrder->Curves().Add(std::string(N));
  // By position the curves lie at Y = 0, 2 and 4. Taken in the order A, C, B the surface would run
  // to 4 and fold back to 2, so equal nets show that the loft orders the curves itself.
  for (const char* N : {"A", "C", "B"}) Shuffled->Curves().Add(std::string(N));
  auto* L1 = AddSurface(D.Doc, std::move(InOrder));
  auto* L2 = AddSurface(D.Doc, std::move(Shuffled));
  L1->Update(true);
  L2->Update(true);
  ASSERT_NE(L1->BSplineSurface(), nullptr);
  ASSERT_NE(L2->BSplineSurface(), nullptr);
  ExpectSameNet(*L1->BSplineSurface(), *L2->BSplineSurface());
}

TEST(LoftedSurface, BlockRoundTripsNamesWithEqualsAndReadsTheFirstLineByContent) {
  SurfaceDocument D;
  AddRefSpline(D.Doc, "a=b", Across(0, 0));
  AddRefSpline(D.Doc, "c", Across(2, 1));
  auto Entity = std::make_unique<TGeoLoftedSurface>();
  // Curve names stand on lines of their own without a key. A reader that splits every line at the
  // equals sign would turn this name into b and lose the curve.
  Entity->Curves().Add(std::string("a=b"));
  Entity->Curves().Add(std::string("c"));
  Entity->SetLoftFit(lfChordLength);
  Entity->SetLastEndCondition(lecBessel);
  Entity->SetName("Hull");
  auto* L = AddSurface(D.Doc, std::move(Entity));
  const std::string Block = BlockOf(*L);
  EXPECT_EQ(Block,
            "[TLoftedSurface]\r\nLofFit=ChordLength\r\nStartCondition=Natural\r\nEndCondition=Bessel\r\n"
            "CurveCount=2\r\na=b\r\nc\r\nName=Hull\r\nDrawParameters=TRUE\r\nDrawOutline=TRUE\r\n\r\n");
  auto* Read = LoadBlock<TGeoLoftedSurface>(D.Doc, Block.substr(Block.find('\n') + 1));
  EXPECT_EQ(BlockOf(*Read), Block);
  ASSERT_NE(Read->GetChildren(0), nullptr);
  EXPECT_EQ(Read->GetChildren(0)->GetName(), "a=b");
  // The first line is read by what it holds, whatever its key.
  auto* ByContent = LoadBlock<TGeoLoftedSurface>(D.Doc, "Whatever=nodefit\r\nX\r\nbessel\r\nCurveCount=0\r\n\r\n");
  // The word nodefit selects the Greville fit although its key is unknown. X is no end condition
  // and falls back to natural, while bessel is accepted in lower case and without a key.
  EXPECT_EQ(ByContent->LoftFit(), lfGrevilleAbscissa);
  EXPECT_EQ(ByContent->FirstEndCondition(), lecNatural);
  EXPECT_EQ(ByContent->LastEndCondition(), lecBessel);
}

TEST(LoftedSurface, TooFewCurvesReportTheKernelMessageOnceAndLeaveNoSurface) {
  SurfaceDocument D;
  AddRefSpline(D.Doc, "Only", Across(0, 0));
  auto Entity = std::make_unique<TGeoLoftedSurface>();
  Entity->Curves().Add(std::string("Only"));
  Entity->Curves().Add(std::string("Missing"));
  auto* L = AddSurface(D.Doc, std::move(Entity));
  ConsoleLines Console;
  // Counts lines equal to the whole message, so extra text around it would not be counted. It
  // reads the capture at each call and can be used again after later updates.
  auto Failures = [&] {
    return std::count(Console.Lines.begin(), Console.Lines.end(),
                      "LoftedSurface - Need at least two BSplines to create a BSpline Surface");
  };
  // Two names are listed but only one finds a curve, which leaves the kernel one curve short. The
  // failure has to reach the console instead of the caller, since an update runs for the whole
  // document and one bad surface must not stop it.
  EXPECT_NO_THROW(L->Update(true));
  EXPECT_EQ(L->GetData(), nullptr);
  EXPECT_EQ(Failures(), 1) << ::testing::PrintToString(Console.Lines);
  // Later updates with nothing changed build nothing again.
  L->Update(true);
  // The failed build counts as done until something changes. Otherwise each redraw could repeat
  // the message.
  EXPECT_EQ(Failures(), 1);
}

TEST(RuledSurface, CurvesThatCannotBeMergedReportTheKernelMessage) {
  SurfaceDocument D;
  AddRefSpline(D.Doc, "Empty", {});
  AddRefSpline(D.Doc, "Full", Across(2, 1));
  auto Entity = std::make_unique<TGeoRuledSurface>();
  Entity->Curve1().SetName("Empty");
  Entity->Curve2().SetName("Full");
  auto* S = AddSurface(D.Doc, std::move(Entity));
  ConsoleLines Console;
  // Both references find a curve here, so the failure comes from the kernel: a curve without
  // points has no knots to merge with the other's. As with the loft, it is reported once and no
  // surface is left.
  EXPECT_NO_THROW(S->Update(true));
  EXPECT_EQ(S->GetData(), nullptr);
  EXPECT_EQ(std::count(Console.Lines.begin(), Console.Lines.end(),
                       "BSurface.RuledSurface - Merging of Knot Vectors failed"),
            1)
      << ::testing::PrintToString(Console.Lines);
}

// --- the extruded surface

TEST(ExtrudedSurface, WithoutAPathTheShapeIsMovedAlongItsPlaneNormal) {
  SurfaceDocument D;
  AddRefPline(D.Doc, "Shape", {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}});
  auto Entity = std::make_unique<TGeoExtrudedSurface>();
  Entity->Curve1().SetName("Shape");
  auto* E = AddSurface(D.Doc, std::move(Entity));
  E->Update(true);
  ASSERT_NE(E->SurfaceNet(), nullptr);
  const TMesh& Net = *E->SurfaceNet();
  ASSERT_EQ(Net.NumV(), 2);
  ASSERT_EQ(Net.NumU(), 3);
  ExpectPoint(Net.PointAt(1, 0), 2, 0, 0);
  // The default extrusion runs from 0 to 10, and the shape lies in the plane Z = 0, so the second
  // row is 10 away along Z with X unchanged. The sign is left open because it depends on the
  // direction of the normal.
  EXPECT_NEAR(std::fabs(Net.PointAt(1, 1).Z), 10, 1e-9);
  EXPECT_NEAR(Net.PointAt(1, 1).X, 2, 1e-9);
}

TEST(ExtrudedSurface, BlockRoundTripsAndReadsOptionsCaseSensitively) {
  SurfaceDocument D;
  AddRefPline(D.Doc, "Shape", {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}});
  TGeoExtrudedSurface Defaults;
  EXPECT_EQ(BlockOf(Defaults),
            "[TExtrudedSurface]\r\nCurve1=\r\nCurve2=\r\n"
            "Options=[eoRotateWithPath, eoOrientWithPath, eoCentreWithPath, eoScaleShape]\r\nDivisions=1\r\n"
            "MinExtrusion= 0.00000000000000E+0000\r\nMaxExtrusion= 1.00000000000000E+0001\r\n"
            "DrawParameters=TRUE\r\nDrawOutline=TRUE\r\n\r\n");
  auto* Lower = LoadBlock<TGeoExtrudedSurface>(
      D.Doc, "Curve1=Shape\r\nCurve2=\r\nOptions=[eorotatewithpath]\r\nDivisions=0\r\nMinExtrusion=1\r\n"
             "MaxExtrusion=3,5\r\n\r\n");
  // Option names are matched with their exact case, so the lower-case name is skipped and the set
  // stays empty. The number reader is more lenient: 3,5 with a decimal comma is read as 3.5.
  EXPECT_EQ(Lower->Options(), TExtrudeOptions{});
  EXPECT_EQ(Lower->MaxExtrusion(), 3.5);
  Lower->Update(true);
  ASSERT_NE(Lower->SurfaceNet(), nullptr);
  EXPECT_EQ(Lower->SurfaceNet()->NumV(), 2) << "no divisions act as one";
  EXPECT_NEAR(std::fabs(Lower->SurfaceNet()->PointAt(0, 1).Z), 3.5, 1e-9);
  auto* Some = LoadBlock<TGeoExtrudedSurface>(
      D.Doc, "Curve1=Shape\r\nCurve2=\r\nOptions=[eoScaleShape, eoOrientWithPath]\r\nDivisions=4\r\n"
             "MinExtrusion=0\r\nMaxExtrusion=1\r\nName=Side\r\n\r\n");
  // The file lists eoScaleShape first, but options form a set and are written in their fixed
  // order. Saving therefore gives the same text whatever order was read.
  EXPECT_EQ(Some->Options(), (TExtrudeOptions{eoOrientWithPath, eoScaleShape}));
  const std::string Block = BlockOf(*Some);
  EXPECT_NE(Block.find("Options=[eoOrientWithPath, eoScaleShape]\r\nDivisions=4\r\n"), std::string::npos) << Block;
  std::istringstream BadDivisions("Curve1=\r\nCurve2=\r\nOptions=[]\r\nDivisions=x\r\n");
  EXPECT_THROW(Some->Load(BadDivisions), std::exception);
}

TEST(ExtrudedSurface, EmptyOptionsMoveTheBareShapeAlongThePath) {
  SurfaceDocument D;
  AddRefPline(D.Doc, "Shape", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  AddRefPline(D.Doc, "Path", {{5, 5, 5}, {6, 5, 7}, {8, 6, 7}});
  auto Entity = std::make_unique<TGeoExtrudedSurface>();
  Entity->Curve1().SetName("Shape");
  Entity->Curve2().SetName("Path");
  Entity->SetOptions(TExtrudeOptions{});
  auto* E = AddSurface(D.Doc, std::move(Entity));
  E->Update(true);
  ASSERT_NE(E->SurfaceNet(), nullptr);
  const TMesh& Net = *E->SurfaceNet();
  ASSERT_EQ(Net.NumV(), 3);
  // The shape moves by the path's offset from its own first point, not by the path's coordinates,
  // so the first row is the shape where it was drawn. The second path point is offset by (1, 0,
  // 2), taking (1, 1, 0) to (2, 1, 2); the third by (3, 1, 2), taking (1, 0, 0) to (4, 1, 2).
  ExpectPoint(Net.PointAt(2, 0), 1, 1, 0);
  ExpectPoint(Net.PointAt(2, 1), 2, 1, 2);
  ExpectPoint(Net.PointAt(1, 2), 4, 1, 2);
}

TEST(ExtrudedSurface, SwapCurvesNeedsAPath) {
  SurfaceDocument D;
  AddRefPline(D.Doc, "Shape", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  AddRefPline(D.Doc, "Path", {{0, 0, 0}, {0, 0, 3}});
  auto Entity = std::make_unique<TGeoExtrudedSurface>();
  Entity->Curve1().SetName("Shape");
  auto* E = AddSurface(D.Doc, std::move(Entity));
  const std::string Before = BlockOf(*E);
  // Without a path the swap does nothing, because it would leave the extrusion with a path and no
  // shape. The saved blocks are compared to show that no other setting changed either.
  E->SwapCurves();
  EXPECT_EQ(BlockOf(*E), Before);
  E->Curve2().SetName("Path");
  E->SwapCurves();
  EXPECT_EQ(E->Curve1().Name(), "Path");
  EXPECT_EQ(E->Curve2().Name(), "Shape");
}

// --- following a dragged curve

TEST(ReferencedSurfaces, ADraggedCurveReshapesTheSurfaceUnlessRendered) {
  SurfaceDocument D;
  auto* C1 = AddRefPline(D.Doc, "P1", {{0, 0, 0}, {1, 0, 0}});
  AddRefPline(D.Doc, "P2", {{0, 1, 0}, {1, 1, 0}});
  auto Entity = std::make_unique<TGeoRuledSurface>();
  Entity->Curve1().SetName("P1");
  Entity->Curve2().SetName("P2");
  auto* S = AddSurface(D.Doc, std::move(Entity));
  S->Update(true);
  testing::RecordingGraphics View;
  // The drag moves the point without the curve's update having run yet.
  C1->Polyline().GetPoint(1)->Z = 2;
  // Calls the reference as a drag in a view would. The surface must read the curve's points as
  // they are now, rebuild and draw itself in that view without waiting for the document's update.
  S->Curve1().EditUpdate(View);
  ASSERT_NE(S->SurfaceNet(), nullptr);
  EXPECT_NEAR(S->SurfaceNet()->PointAt(1, 0).Z, 2, 1e-9);
  EXPECT_FALSE(View.Items.empty()) << "drawn again in the dragging view";

  // A rendered surface is too costly to rebuild at every mouse move, so the drag must leave it
  // alone: the net keeps Z = 2 from the first drag although the curve is already at 5, and nothing
  // is drawn.
  S->SetVisible(vmRender);
  C1->Polyline().GetPoint(1)->Z = 5;
  testing::RecordingGraphics Rendered;
  S->Curve1().EditUpdate(Rendered);
  EXPECT_NEAR(S->SurfaceNet()->PointAt(1, 0).Z, 2, 1e-9);
  EXPECT_TRUE(Rendered.Items.empty());
}

TEST(ReferencedSurfaces, TheDesignDraughtSurvivesARebuildFromAChangedCurve) {
  SurfaceDocument D;
  auto* C1 = AddRefPline(D.Doc, "P1", {{0, 0, -1}, {4, 0, -1}, {8, 0, -1}});
  AddRefPline(D.Doc, "P2", {{0, 2, 1}, {4, 2, 1}, {8, 2, 1}});
  auto Entity = std::make_unique<TGeoRuledSurface>();
  Entity->Curve1().SetName("P1");
  Entity->Curve2().SetName("P2");
  auto* S = AddSurface(D.Doc, std::move(Entity));
  S->Update(true);
  S->SetDesignDraught(0.25);
  ASSERT_NEAR(S->GetDesignDraught(), 0.25, 1e-12);
  C1->Polyline().GetPoint(1)->Z = -2;
  // The point was set directly in the kernel polyline, so the curve has to announce the change
  // before the surface's update can know of it.
  C1->GeometryChange(false);
  S->Update(true);
  ASSERT_NE(S->SurfaceNet(), nullptr);
  // Checked before the draught, since the draught would prove nothing if the old surface were
  // still in place.
  EXPECT_NEAR(S->SurfaceNet()->PointAt(1, 0).Z, -2, 1e-9) << "rebuilt from the changed curve";
  EXPECT_NEAR(S->GetDesignDraught(), 0.25, 1e-12);
}

// --- creators

TEST(ReferencedSurfaceCreators, TwoSelectedCurvesGiveAPreviewAtOnceThreeNone) {
  SurfaceDocument D;
  auto* A = AddRefPline(D.Doc, "A", {{0, 0, 0}, {1, 0, 0}});
  auto* B = AddRefPline(D.Doc, "B", {{0, 1, 0}, {1, 1, 0}});
  A->SetSelected(true);
  B->SetSelected(true);
  // The creator takes over the two selected curves and clears the selection, so only the finished
  // surface ends up selected.
  auto* Ruled = CreateOperation<TGeoCreateRuledSurface>(&D.Doc);
  EXPECT_EQ(Ruled->Curve1(), A);
  EXPECT_EQ(Ruled->Curve2(), B);
  EXPECT_TRUE(Ruled->HasPreview());
  EXPECT_EQ(D.Doc.NumSelected(), 0);
  TGeometry* Made = Ruled->CreateDynamicSurface();
  ASSERT_NE(Made, nullptr);
  auto* Surface = dynamic_cast<TGeoRuledSurface*>(Made);
  ASSERT_NE(Surface, nullptr);
  EXPECT_EQ(Surface->Curve1().Name(), "A");
  EXPECT_TRUE(Surface->Selected());

  auto* C = AddRefPline(D.Doc, "C", {{0, 2, 0}, {1, 2, 0}});
  for (TGeoPline* P : {A, B, C}) P->SetSelected(true);
  // A ruled surface needs exactly two curves. With three there is no telling which pair is meant,
  // so the creator takes none and waits for a choice.
  auto* None = CreateOperation<TGeoCreateRuledSurface>(&D.Doc);
  EXPECT_EQ(None->Curve1(), nullptr);
  EXPECT_EQ(None->Curve2(), nullptr);
  None->Finish();
  D.Doc.FreeEditors();
}

TEST(ReferencedSurfaceCreators, UnnamedCurvesAreNamedAndAStaticCopyKeepsNoLink) {
  SurfaceDocument D;
  auto* A = static_cast<TGeoPline*>(D.Doc.Add(std::make_unique<TGeoPline>()));
  A->Polyline().Add(TMVector{0, 0, 0});
  A->Polyline().Add(TMVector{1, 0, 0});
  auto* B = static_cast<TGeoPline*>(D.Doc.Add(std::make_unique<TGeoPline>()));
  B->Polyline().Add(TMVector{0, 1, 0});
  B->Polyline().Add(TMVector{1, 1, 0});
  auto* Ruled = CreateOperation<TGeoCreateRuledSurface>(&D.Doc);
  Ruled->SetKnuckleAngle(0.5);
  Ruled->SetCurve1(A);
  Ruled->SetCurve2(B);
  ASSERT_TRUE(Ruled->HasPreview());
  TGeometry* Static = Ruled->CreateStaticSurface();
  // The static copy is a plain mesh that refers to no curve, so the curves need no names and must
  // stay unnamed.
  ASSERT_NE(dynamic_cast<TGeoMesh*>(Static), nullptr);
  EXPECT_FALSE(Static->Selected());
  EXPECT_TRUE(A->GetName().empty());
  // A dynamic surface refers to its curves by name, so the creator has to name the unnamed ones
  // first. Without names the link would be lost in the saved file.
  auto* Surface = dynamic_cast<TGeoRuledSurface*>(Ruled->CreateDynamicSurface());
  ASSERT_NE(Surface, nullptr);
  EXPECT_EQ(A->GetName(), "Curve1");
  EXPECT_EQ(B->GetName(), "Curve2");
  EXPECT_EQ(Surface->KnuckleAngle(), 0.5);
  Ruled->Finish();
  D.Doc.FreeEditors();
}

// Asks one class for its entries under the current selection and returns their captions, so a
// change of selection needs a new call.
std::vector<std::string> RefMenuCaptions(const TGeometryClassDescriptor& AClass, TGeometryList& AList) {
  TGMenuItem Menu("", &AList, {});
  AClass.PopUpMenu(Menu, AList);
  std::vector<std::string> Captions;
  for (int I = 0; I < Menu.Count(); ++I) Captions.push_back(Menu.Items(I)->Caption);
  return Captions;
}

bool RefMenuHas(const std::vector<std::string>& ACaptions, const std::string& ACaption) {
  return std::find(ACaptions.begin(), ACaptions.end(), ACaption) != ACaptions.end();
}

TEST(ReferencedSurfaceCreators, SelectionMenusOfferTheSurfacesForTheRightCurves) {
  SurfaceDocument D;
  auto* P1 = AddRefPline(D.Doc, "P1", {{0, 0, 0}, {1, 0, 0}});
  auto* P2 = AddRefPline(D.Doc, "P2", {{0, 1, 0}, {1, 1, 0}});
  std::vector<TGeoBSpline*> Splines;
  for (int I = 0; I < 3; ++I) Splines.push_back(AddRefSpline(D.Doc, "S" + std::to_string(I), Across(2.0 * I, 0)));
  P1->SetSelected(true);
  P2->SetSelected(true);
  EXPECT_TRUE(RefMenuHas(RefMenuCaptions(GeoRuledSurfaceClass(), D.Doc), "Ruled Surface..."));
  EXPECT_TRUE(RefMenuHas(RefMenuCaptions(GeoExtrudedSurfaceClass(), D.Doc), "Extrude Surface..."));
  EXPECT_FALSE(RefMenuHas(RefMenuCaptions(GeoLoftedSurfaceClass(), D.Doc), "Lofted Surface..."));
  // Makes three selected curves of mixed kinds: one too many for a ruled surface, and still unfit
  // for a loft because of the two polylines.
  Splines[0]->SetSelected(true);
  EXPECT_FALSE(RefMenuHas(RefMenuCaptions(GeoRuledSurfaceClass(), D.Doc), "Ruled Surface..."))
      << "exactly two curves";
  EXPECT_FALSE(RefMenuHas(RefMenuCaptions(GeoLoftedSurfaceClass(), D.Doc), "Lofted Surface..."))
      << "polylines have no B-spline form";
  D.Doc.SelectNone();
  for (TGeoBSpline* S : Splines) S->SetSelected(true);
  EXPECT_TRUE(RefMenuHas(RefMenuCaptions(GeoLoftedSurfaceClass(), D.Doc), "Lofted Surface..."));
  for (const char* Command : {"cmdCreateTGeoRuledSurface", "cmdCreateLoftedSurface", "cmdCreateTGeoExtrudedSurface"}) {
    TScriptParser Parser;
    TCommandInstance Line(Command, &Parser);
    Line.Evaluate();
    // Each command is offered to all three classes, as none of them knows in advance whose it is.
    // It is enough that one marks the line as processed.
    for (const TGeometryClassDescriptor* C :
         {&GeoExtrudedSurfaceClass(), &GeoLoftedSurfaceClass(), &GeoRuledSurfaceClass()})
      C->EvaluateClass(Line, D.Doc);
    EXPECT_TRUE(Line.Processed()) << Command;
    // Without a view the creator waits for one; ended here as a batch run ends it.
    ASSERT_NE(D.Doc.OperationEditor(), nullptr) << Command;
    // Ends the running operation so that the next command starts without one.
    D.Doc.OperationEditor()->Finish();
  }
  D.Doc.FreeEditors();
}

TEST(ReferencedSurfaceCreators, ACurveDeletedWhileCreatingIsForgotten) {
  SurfaceDocument D;
  AddRefPline(D.Doc, "A", {{0, 0, 0}, {1, 0, 0}})->SetSelected(true);
  auto* B = AddRefPline(D.Doc, "B", {{0, 1, 0}, {1, 1, 0}});
  B->SetSelected(true);
  auto* Ruled = CreateOperation<TGeoCreateRuledSurface>(&D.Doc);
  ASSERT_TRUE(Ruled->HasPreview());
  // The creator holds plain pointers to its curves, so it has to hear of the deletion and drop its
  // own; the preview goes with it. Asking for the surface afterwards yields null instead of using
  // a deleted curve.
  D.Doc.Delete(B);
  EXPECT_EQ(Ruled->Curve2(), nullptr);
  EXPECT_FALSE(Ruled->HasPreview());
  EXPECT_EQ(Ruled->CreateDynamicSurface(), nullptr);
  Ruled->Finish();
  D.Doc.FreeEditors();
}

TEST(ReferencedSurfaceCreators, LoftCreatorPicksSelectedSplinesOnly) {
  SurfaceDocument D;
  for (int I = 0; I < 4; ++I) AddRefSpline(D.Doc, "S" + std::to_string(I), Across(2.0 * I, 0))->SetSelected(true);
  AddRefPline(D.Doc, "Line", {{0, 0, 0}, {1, 0, 0}})->SetSelected(true);
  auto* Loft = CreateOperation<TGeoCreateLoftedSurface>(&D.Doc);
  // Five curves are selected, but the polyline has no B-spline form and is passed over.
  EXPECT_EQ(Loft->SelectedObjects().Count(), 4);
  ASSERT_NE(Loft->Preview(), nullptr);
  // Six rows for four curves, one extra at each end. Changing to the Greville fit rebuilds the
  // preview at once with four rows, one for each curve.
  EXPECT_EQ(Loft->Preview()->NumU(), 6);
  Loft->SetLoftFit(lfGrevilleAbscissa);
  EXPECT_EQ(Loft->Preview()->NumU(), 4);
  auto* Made = dynamic_cast<TGeoLoftedSurface*>(Loft->CreateReferenceSurface());
  ASSERT_NE(Made, nullptr);
  EXPECT_EQ(Made->Curves().Count(), 4);
  EXPECT_EQ(Made->LoftFit(), lfGrevilleAbscissa);
  D.Doc.FreeEditors();
}

TEST(ReferencedSurfaceCreators, ExtrusionCreatorPreviewsOneCurveAndSwapsOnlyWithAPath) {
  SurfaceDocument D;
  auto* Shape = AddRefPline(D.Doc, "Shape", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  auto* Path = AddRefPline(D.Doc, "Path", {{0, 0, 0}, {0, 0, 3}});
  Shape->SetSelected(true);
  auto* Extrude = CreateOperation<TGeoCreateExtrudedSurface>(&D.Doc);
  EXPECT_EQ(Extrude->Curve1(), Shape);
  // One curve is enough here, since the shape can be extruded in a straight line without a path.
  ASSERT_TRUE(Extrude->HasPreview());
  Extrude->SwapCurves();
  EXPECT_EQ(Extrude->Curve1(), Shape);
  Extrude->SetCurve2(Path);
  Extrude->SwapCurves();
  EXPECT_EQ(Extrude->Curve1(), Path);
  EXPECT_EQ(Extrude->Curve2(), Shape);
  // Puts the shape back as the first curve, so the surfaces made below are extruded from Shape
  // along Path.
  Extrude->SwapCurves();
  TGeometry* Plain = Extrude->CreateStaticSurface();
  ASSERT_NE(dynamic_cast<TGeoMesh*>(Plain), nullptr);
  EXPECT_TRUE(Plain->Selected());
  // Set after the static copy was made, so the operation goes on with changed settings; the
  // dynamic surface must carry the new value.
  Extrude->SetDivisions(3);
  auto* Made = dynamic_cast<TGeoExtrudedSurface*>(Extrude->CreateDynamicSurface());
  ASSERT_NE(Made, nullptr);
  EXPECT_EQ(Made->Curve2().Name(), "Path");
  EXPECT_EQ(Made->Divisions(), 3);
  Extrude->Finish();
  D.Doc.FreeEditors();
}

} // namespace
} // namespace hulvane
