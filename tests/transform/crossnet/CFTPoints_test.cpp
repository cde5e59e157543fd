/*
 * Checks how the transform code's points and planes wrap network points, curves and faces, and how
 * a requested move reaches them. A point is assigned a translation, applies it to its network
 * point and then accepts the result, in that order. A plane likewise takes a transformation, set
 * directly or extracted from its vertices, before accepting it. Planes and vertices link to one
 * another, and a shared helper checks that both sides agree after planes are added or merged.
 * Small fixtures build the curves and the square the tests work on.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "crossnet/network/CrossnetConstraints.h"
#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetReferencePoints.h"
#include "crossnet/network/ManifoldFixture.h"
#include "foundation/Exception.h"
#include "transform/crossnet/CFTPoints.h"
#include "transform/crossnet/CFTTransformation.h"
#include "transform/crossnet/CrossnetTransformFixtures.h"

namespace {
using namespace hulvane;
using namespace hulvane::testing;

// A host curve along X and a curve that starts on it: a bead on the host at X = 1, then two
// free points; optionally held in the plane X = 1.
struct CFTPointCurves {
  // Declared before Rib, so it is destroyed after the curve whose bead refers to it.
  TCNCurve Host;
  TCNCurve Rib;
  TCNBead* Bead = nullptr;
  CFTPointCurves(bool APlane) {
    Host.SetName("Host");
    Host.Add(TMVector{0, 0, 0});
    Host.Add(TMVector{2, 0, 0});
    Rib.SetName("Rib");
    Rib.Add(TMVector{1, 1, 0.5});
    Rib.Add(TMVector{1, 2, 2});
    auto B = std::make_unique<TCNBead>(&Rib);
    B->SetReferencedCurve(&Host);
    B->SetPosition({1, 0, 0});
    // Inserting at the front shifts the free points to indices 1 and 2, which the tests rely on.
    // Rib takes ownership, so Bead merely points into it.
    Bead = static_cast<TCNBead*>(Rib.Insert(0, std::move(B)));
    if (APlane) {
      TCNPlaneConstraint::AddConstraint(Rib);
      Rib.Constraints().Plane()->SetPlaneType(ptX);
    }
    // Host goes first because Rib's bead lies on it. The update also leaves Rib at csUpdated, the
    // state the tolerance test compares against.
    Host.Update();
    Rib.Update();
  }
};

TEST(CFTPoint, TranslatabilityFollowsThePointsKind) {
  CFTPointCurves Free(false);
  CFTPointCurves Held(true);
  TCNCurve Other;
  Other.Add(TMVector{0, 0, 0});
  auto Ref = std::make_unique<TCNPointIndexReference>(&Other);
  Ref->SetReferencedCurve(&Held.Rib);
  Ref->SetPointIndex(2);
  Ref->SetPosition(Held.Rib.GetPoint(2)->Position());
  TCNPoint* Index = Other.Add(std::move(Ref));
  struct Case {
    const char* Name;
    TCNPoint* Point;
    bool CanTranslate;
  };
  const Case Cases[] = {
      {"no point", nullptr, false},
      {"plain point", Free.Rib.GetPoint(1), true},
      {"bead on a free curve", Free.Bead, true},
      // On a plane-constrained curve only the constraining point (here the first, the bead) moves.
      {"constraining bead", Held.Bead, Held.Rib.Constraints().Plane()->ConstrainingPointIndex() == 0},
      {"index reference", Index, false},
  };
  for (const Case& C : Cases) {
    TCFTPoint P(C.Point, nullptr);
    EXPECT_EQ(C.CanTranslate, P.CanTranslate()) << C.Name;
  }
  // A bead that is not the constraining point of its plane-constrained curve stays put.
  auto Second = std::make_unique<TCNBead>(&Held.Rib);
  Second->SetReferencedCurve(&Held.Host);
  Second->SetPosition({1.8, 0, 0});
  // Added at the end, this bead gets index 3, behind the bead at index 0 that constrains the
  // plane.
  TCNPoint* Late = Held.Rib.Add(std::move(Second));
  EXPECT_FALSE(TCFTPoint(Late, nullptr).CanTranslate());
}

TEST(CFTPoint, ABeadRemembersItsAddressAndANodePointIsItsOwnSurfacePoint) {
  CFTPointCurves C(false);
  TCFTPoint Bead(C.Bead, nullptr);
  EXPECT_TRUE(SameBeadAddress(C.Bead->BeadAddress(), Bead.Bead()));
  EXPECT_EQ(&C.Rib, Bead.Curve());
  TCFTPoint None(nullptr, nullptr);
  EXPECT_EQ(nullptr, None.Curve());
  EXPECT_EQ(nullptr, None.Point());
  // The last point of a curve is a node point: its surface point is its position.
  TCFTPoint End(C.Rib.GetPoint(2), nullptr);
  EXPECT_EQ(C.Rib.GetPoint(2)->Position().Z, End.SurfacePoint().Z);
}

TEST(CFTPoint, ApplyTranslationWritesOnlyWhatMovesMoreThanTheTolerance) {
  struct Case {
    const char* Name;
    TMVector Translation;
    bool Written;
  };
  const Case Cases[] = {
      {"zero", {0, 0, 0}, false},
      {"within 1e-4 in every coordinate", {9e-5, -9e-5, 5e-5}, false},
      {"beyond in one coordinate", {0, 0, 2e-4}, true},
      {"a real move", {0.5, 0, 0}, true},
  };
  for (const Case& C : Cases) {
    // Fresh curves for each case, so a move written by one does not shift the start of the next.
    CFTPointCurves Curves(false);
    TCNPoint* Target = Curves.Rib.GetPoint(1);
    const TMVector Before = Target->Position();
    TCFTPoint P(Target, nullptr);
    P.AssignTranslation(C.Translation);
    // The request is stored even when it is below the tolerance; whether it is written is decided
    // on applying.
    EXPECT_NEAR(C.Translation.Z, P.Translation().Z, 1e-15) << C.Name;
    P.ApplyTranslation();
    const TMVector After = Target->Position();
    if (C.Written) {
      // For the real move X goes from 1 to 1.5; for the one just beyond the tolerance Z goes from
      // 0.5 to 0.5002.
      EXPECT_DOUBLE_EQ(Before.X + C.Translation.X, After.X) << C.Name;
      EXPECT_DOUBLE_EQ(Before.Z + C.Translation.Z, After.Z) << C.Name;
    } else {
      // Bit for bit: nothing was written.
      EXPECT_EQ(Before.X, After.X) << C.Name;
      EXPECT_EQ(Before.Y, After.Y) << C.Name;
      EXPECT_EQ(Before.Z, After.Z) << C.Name;
      EXPECT_EQ(csUpdated, Curves.Rib.Status()) << C.Name;
    }
  }
}

TEST(CFTPoint, AcceptTakesTheNetworkPointsPlace) {
  CFTPointCurves C(false);
  TCFTPoint P(C.Rib.GetPoint(1), nullptr);
  P.AssignTranslation({0, 0, 1});
  P.ApplyTranslation();
  // Applying has put the network point at Z = 0.5 + 1 = 1.5. Accepting makes that the wrapper's
  // own position and clears the translation.
  P.AcceptTranslation();
  EXPECT_DOUBLE_EQ(1.5, P.Position().Z);
  EXPECT_DOUBLE_EQ(0, P.Translation().Z);
}

TEST(CFTPoints, CopiesBelongToTheirNewTopologyAndLookupFindsTheFirst) {
  CFTPointCurves C(false);
  TManifold M;
  TVertex* V = M.AddVertex(0, 0, 0);
  TCFTPoints List;
  TCFTPoint* First = List.Add(std::make_unique<TCFTPoint>(C.Rib.GetPoint(1), V));
  TCFTPoint* Second = List.Add(std::make_unique<TCFTPoint>(C.Rib.GetPoint(1), nullptr));
  EXPECT_EQ(0, List.IndexOf(C.Rib.GetPoint(1)));
  // Both entries wrap the same network point, so the second can be told apart by its own address
  // but not by that point.
  EXPECT_EQ(1, List.IndexOf(Second));
  EXPECT_FALSE(List.Contains(C.Rib.GetPoint(2)));
  // Set on the original so that the zero read from the copy below shows this information is not
  // carried over.
  First->RegionPointInfo.Position = {7, 7, 7};
  TCFTPoints Copies;
  Copies.Add(List, nullptr);
  // Without a new topology a copy belongs to none, whatever the original belonged to.
  EXPECT_EQ(nullptr, Copies.GetPoint(0)->Topology());
  EXPECT_EQ(C.Rib.GetPoint(1), Copies.GetPoint(0)->Point());
  EXPECT_EQ(0, Copies.GetPoint(0)->RegionPointInfo.Position.X);
  TCFTPoints Moved;
  Moved.Add(List, V);
  EXPECT_EQ(V, Moved.GetPoint(1)->Topology());
  List.Delete(First);
  EXPECT_EQ(1, List.Count());
  // One entry is left, so index 1 is now out of range and must throw.
  EXPECT_THROW(List.GetPoint(1), Exception);
}

// Planes over a square with its outside.
struct CFTPlaneSquare {
  // Declared before Planes, so the planes are destroyed while the vertices and faces they link to
  // still exist.
  TCFTManifold M;
  TManifoldPolygon Square;
  TCFTPlaneList Planes;
  CFTPlaneSquare() { Square = AddManifoldPolygonWithBoundary(M, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}); }
  TCFTVertex* V(int I) { return static_cast<TCFTVertex*>(Square.Vertices[size_t(I)]); }
  TCFTFace* Face() { return static_cast<TCFTFace*>(Square.Face); }
};

// Every vertex is in a plane's list exactly when the plane is in the vertex's, and each once.
void ExpectPlaneInvariant(CFTPlaneSquare& S) {
  for (int I = 0; I < 4; ++I) {
    TCFTVertex* V = S.V(I);
    for (TCFTPlane* P : S.Planes) {
      int InPlane = 0, InVertex = 0;
      for (TVertex* W : P->Vertices()) InPlane += W == V;
      for (TCFTPlane* Q : V->Planes()) InVertex += Q == P;
      // The equality below would also hold for two entries on both sides, so duplicates need this
      // check of their own.
      EXPECT_LE(InPlane, 1);
      EXPECT_EQ(InPlane, InVertex) << "vertex " << I;
    }
    // The loop above sees just the planes still in the list. This one catches a vertex that kept a
    // link to a plane the list has dropped, as a merge could leave behind.
    for (TCFTPlane* Q : V->Planes()) EXPECT_TRUE(S.Planes.Contains(Q)) << "a freed plane is still at vertex " << I;
  }
}

TEST(CFTPlane, AFacePlaneHoldsItsLoopsVerticesBothWays) {
  CFTPlaneSquare S;
  TCFTPlane* P = S.Planes.Add(std::make_unique<TCFTPlane>(TMPlane{{0, 0, 1}, 0}, S.Face()));
  EXPECT_EQ(4, P->Vertices().Count());
  EXPECT_EQ(P, S.Face()->Plane());
  EXPECT_EQ(P, S.Planes.FindPlane(S.Face()));
  // An offset differing by 5e-5 still matches and one differing by 1e-3 does not, so the lookup
  // tolerance lies between them.
  EXPECT_EQ(P, S.Planes.FindPlane(TMPlane{{0, 0, 1}, 5e-5}));
  EXPECT_EQ(nullptr, S.Planes.FindPlane(TMPlane{{0, 0, 1}, 1e-3}));
  ExpectPlaneInvariant(S);
}

TEST(CFTPlane, MergeLeavesEachVertexOnceInTheKeptPlane) {
  CFTPlaneSquare S;
  // The typed null selects the constructor taking a curve; a bare nullptr would fit the one taking
  // a face as well.
  TCFTPlane* Kept = S.Planes.Add(std::make_unique<TCFTPlane>(TMPlane{{0, 0, 1}, 0}, static_cast<TCNCurve*>(nullptr)));
  Kept->AttachVertex(S.V(0));
  Kept->AttachVertex(S.V(1));
  // The face plane shares A and B with the kept plane.
  TCFTPlane* Gone = S.Planes.Add(std::make_unique<TCFTPlane>(TMPlane{{0, 0, 1}, 0.002}, S.Face()));
  TCNCurve Curve;
  Gone->Curves().Add(&Curve);
  S.Planes.Merge(Kept, Gone);
  EXPECT_EQ(1, S.Planes.Count());
  // Two vertices were attached here and four came with the face plane; the shared two count once,
  // giving 4 and not 6.
  EXPECT_EQ(4, Kept->Vertices().Count());
  EXPECT_EQ(Kept, S.Face()->Plane());
  EXPECT_TRUE(Kept->Faces().Contains(S.Face()));
  EXPECT_TRUE(Kept->Curves().Contains(&Curve));
  EXPECT_DOUBLE_EQ(0, Kept->Plane().Offset);
  for (int I = 0; I < 4; ++I) EXPECT_EQ(1, S.V(I)->Planes().Count());
  ExpectPlaneInvariant(S);
  EXPECT_NO_THROW(S.Planes.CheckForDuplicates());
}

TEST(CFTPlane, TransformationsOfAPlane) {
  TCFTPlane P(TMPlane{{0, 0, 1}, 2}, static_cast<TCNCurve*>(nullptr));
  // Along itself: the offset stays, but the plane counts as transformed.
  P.Transform(TMVector{3, -1, 0});
  EXPECT_TRUE(P.HasTransformation());
  EXPECT_DOUBLE_EQ(2, P.TranslatedPlane().Offset);
  P.ResetTransformation();
  EXPECT_FALSE(P.HasTransformation());
  // The move's share along the normal is 1.5, which takes the offset from 2 to 3.5.
  P.Transform(TMVector{0, 0, 1.5});
  EXPECT_DOUBLE_EQ(3.5, P.TranslatedPlane().Offset);
  // A set transformation is kept by a later extraction.
  P.ExtractTransformation();
  EXPECT_DOUBLE_EQ(3.5, P.TranslatedPlane().Offset);
  P.AcceptTransformation();
  EXPECT_FALSE(P.HasTransformation());
  EXPECT_DOUBLE_EQ(3.5, P.Plane().Offset);
}

TEST(CFTPlane, ExtractionTakesTheMeanOfTheTransformedVerticesOnly) {
  CFTPlaneSquare S;
  TCFTPlane* P = S.Planes.Add(std::make_unique<TCFTPlane>(TMPlane{{0, 0, 1}, 0}, S.Face()));
  S.V(0)->Translate({0, 0, 1});
  S.V(1)->Translate({0, 0, 2});
  // Vertices 0 and 1 rose by 1 and 2, so the mean is 1.5. Counting the two unmoved vertices as
  // well would give 0.75.
  P->ExtractTransformation();
  EXPECT_DOUBLE_EQ(1.5, P->TranslatedPlane().Offset);
}

TEST(CFTPlanes, ADuplicateEntryIsFound) {
  TCFTPlane P(TMPlane{{1, 0, 0}, 0}, static_cast<TCNCurve*>(nullptr));
  TCFTPlanes List;
  List.Add(&P);
  EXPECT_NO_THROW(List.CheckForDuplicates());
  // Adding the same plane again is accepted without complaint; the explicit check is what reports
  // it.
  List.Add(&P);
  try {
    List.CheckForDuplicates();
    FAIL() << "no exception";
  } catch (const Exception& E) {
    EXPECT_EQ("Duplicate Plane Found", E.Message());
  }
}

} // namespace
