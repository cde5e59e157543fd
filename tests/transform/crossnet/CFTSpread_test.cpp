#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "crossnet/network/ManifoldFixture.h"
#include "foundation/Exception.h"
#include "transform/crossnet/CFTTransformation.h"
#include "transform/crossnet/CrossnetTransformFixtures.h"

namespace {
using namespace hulvane;
using namespace hulvane::testing;

// The unit square A(0,0,0), B(1,0,0), C(1,1,0), D(0,1,0) as a transformation topology: its four
// rim edges stay (each lies between the square and the outside), of the given type.
struct CFTSquare {
  CFTConsoleLines Console;
  TManifold Source;
  TCFTTransformation T;
  CFTSquare() {
    AddManifoldPolygonWithBoundary(Source, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    T.Initialise(Source, nullptr);
  }
  TCFTVertex* V(int I) { return static_cast<TCFTVertex*>(T.Manifold().Vertices().GetVertex(I)); }
  TCFTTransformationPoint* P(int I) { return T.Points().GetPoint(I); }
  void SetEdgeTypes(TCFTEdgeType AType) {
    for (TEdge* E : T.Manifold().Edges()) static_cast<TCFTEdge*>(E)->SetEdgeType(AType);
  }
  TCFTPlane* AddPlane(const TMPlane& APlane, std::initializer_list<int> AVertices) {
    TCFTPlane* Plane = T.Planes().Add(std::make_unique<TCFTPlane>(APlane, static_cast<TCFTFace*>(nullptr)));
    for (int I : AVertices) Plane->AttachVertex(V(I));
    return Plane;
  }
};

void ExpectVectorNear(const TMVector& A, const TMVector& B, const std::string& AWhat) {
  EXPECT_NEAR(A.X, B.X, 1e-12) << AWhat;
  EXPECT_NEAR(A.Y, B.Y, 1e-12) << AWhat;
  EXPECT_NEAR(A.Z, B.Z, 1e-12) << AWhat;
}

TEST(CFTSpread, TheSquareKeepsItsRimAndReportsItsBuild) {
  CFTSquare S;
  EXPECT_EQ(4, S.T.Manifold().Vertices().Count());
  EXPECT_EQ(4, S.T.Manifold().Edges().Count());
  EXPECT_EQ(4, S.T.Points().Count());
  // The face holds no points: no region.
  EXPECT_EQ(0, S.T.Regions().Count());
  EXPECT_NE("", CFTLineStartingWith(S.Console.Lines, "Generating Transformation Topology..."));
  EXPECT_NE("", CFTLineStartingWith(S.Console.Lines, "Transformation topology generation completed in "));
}

// A is moved by TA; B, reached from A along A-B, carries the plane Z = 0 or none.
struct CFTWaveCase {
  const char* Name;
  TCFTEdgeType Type;
  TMVector TA;
  bool PlaneAtB;
  TMVector ExpectedB;
};

TEST(CFTSpread, OneEdgePassesTheTranslationAsItsTypeSays) {
  const CFTWaveCase Cases[] = {
      // A blend edge passes the translation itself, a plane keeps the vertex in it.
      {"blend", etBlend, {0.3, 0.2, 0.5}, true, {0.3, 0.2, 0}},
      // A straight edge keeps its direction: the component along A-B (X) is dropped.
      {"straight", etStraight, {0.3, 0.2, 0.5}, true, {0, 0.2, 0}},
      // A free-form edge passes nothing; the plane does not move (its only vertex stays).
      {"free-form", etFreeform, {0.3, 0.2, 0.5}, true, {0, 0, 0}},
      // Without a constraining plane the vertex is not moved at all.
      {"no plane", etBlend, {0.3, 0.2, 0.5}, false, {0, 0, 0}},
  };
  for (const CFTWaveCase& C : Cases) {
    CFTSquare S;
    S.SetEdgeTypes(etFreeform);
    // Only A-B (edge 0) carries the case's type; the rest pass nothing.
    for (TEdge* E : S.T.Manifold().Edges()) {
      auto* CE = static_cast<TCFTEdge*>(E);
      if ((CE->Vertex1() == S.V(0) && CE->Vertex2() == S.V(1)) || (CE->Vertex1() == S.V(1) && CE->Vertex2() == S.V(0)))
        CE->SetEdgeType(C.Type);
    }
    if (C.PlaneAtB) S.AddPlane({{0, 0, 1}, 0}, {1});
    S.P(0)->SetTransformation(C.TA);
    S.T.Preview();
    ExpectVectorNear(C.TA, S.V(0)->Translation(), C.Name);
    ExpectVectorNear(C.ExpectedB, S.V(1)->Translation(), C.Name);
    EXPECT_EQ(C.PlaneAtB, S.V(1)->Transformed()) << C.Name;
  }
}

TEST(CFTSpread, AVertexReachedTwiceInOneWaveTakesTheMean) {
  CFTSquare S;
  S.SetEdgeTypes(etBlend);
  // B lies between A and C; its plane X = 1 lets it move in Y and Z.
  S.AddPlane({{1, 0, 0}, 1}, {1});
  S.P(0)->SetTransformation({0, 0, 1});
  S.P(2)->SetTransformation({0, 0.4, 3});
  S.T.Preview();
  ExpectVectorNear({0, 0.2, 2}, S.V(1)->Translation(), "mean of both outputs");
}

TEST(CFTSpread, PlanesPlaceTheVertexOnTheirTranslatedPositions) {
  // D is reached from A (blend); planes through moved vertices move by their mean translation.
  struct Case {
    const char* Name;
    std::vector<TMPlane> Planes; // each through D; the first also through A
    TMVector Expected;
  };
  const TMVector TA{0.5, 0.25, 2};
  const Case Cases[] = {
      // One plane Z = 0 through A and D moves up by 2 with A: D keeps X, Y of A's translation.
      {"one plane", {{{0, 0, 1}, 0}}, {0.5, 0.25, 2}},
      // With X = 0 as well (through D only, unmoved), D stays on the line X = 0, Z = 2.
      {"two planes", {{{0, 0, 1}, 0}, {{1, 0, 0}, 0}}, {0, 0.25, 2}},
      // With Y = 1 too, the three planes meet in one point.
      {"three planes", {{{0, 0, 1}, 0}, {{1, 0, 0}, 0}, {{0, 1, 0}, 1}}, {0, 0, 2}},
      // A plane already lying where the first one goes (either facing) holds D as that one does.
      {"two planes in one place", {{{0, 0, 1}, 0}, {{0, 0, -1}, -2}}, {0.5, 0.25, 2}},
      {"three planes, two in one place", {{{0, 0, 1}, 0}, {{1, 0, 0}, 0}, {{0, 0, 1}, 2}}, {0, 0.25, 2}},
  };
  for (const Case& C : Cases) {
    CFTSquare S;
    S.SetEdgeTypes(etBlend);
    for (size_t I = 0; I < C.Planes.size(); ++I) {
      if (I == 0)
        S.AddPlane(C.Planes[I], {0, 3});
      else
        S.AddPlane(C.Planes[I], {3});
    }
    S.P(0)->SetTransformation(TA);
    S.T.Preview();
    ExpectVectorNear(C.Expected, S.V(3)->Translation(), C.Name);
  }
}

TEST(CFTSpread, ParallelPlanesStopTheStepWithTheIntersectionError) {
  CFTSquare S;
  S.SetEdgeTypes(etBlend);
  S.AddPlane({{0, 0, 1}, 0}, {1});
  S.AddPlane({{0, 0, 1}, 1}, {1});
  S.P(0)->SetTransformation({0, 0, 1});
  EXPECT_THROW(S.T.Preview(), Exception);
}

TEST(CFTSpread, PreviewStartsAfreshEachTimeAndResetUndoesTheVertices) {
  CFTSquare S;
  S.SetEdgeTypes(etBlend);
  S.AddPlane({{0, 0, 1}, 0}, {1});
  S.P(0)->SetTransformation({0, 1, 0});
  S.T.Preview();
  // A second preview does not meet the vertices as already translated.
  EXPECT_NO_THROW(S.T.Preview());
  ExpectVectorNear({0, 1, 0}, S.V(1)->Translation(), "second preview");
  S.T.Reset();
  for (int I = 0; I < 4; ++I) {
    EXPECT_FALSE(S.V(I)->Transformed());
    EXPECT_FALSE(S.P(I)->Transformed());
  }
  for (TCFTPlane* P : S.T.Planes()) EXPECT_FALSE(P->HasTransformation());
}

TEST(CFTSpread, ApplyKeepsAPlaneTranslatedByAnEarlierStep) {
  CFTSquare S;
  S.SetEdgeTypes(etFreeform);
  TCFTPlane* Plane = S.AddPlane({{0, 0, 1}, 0}, {0, 1});
  S.P(0)->SetTransformation({0, 0, 2});
  S.T.Preview();
  EXPECT_DOUBLE_EQ(2, Plane->TranslatedPlane().Offset);
  // The next step moves nothing through the plane's vertices, but Apply keeps its place.
  S.P(0)->Reset();
  S.P(2)->SetTransformation({0, 0, 1});
  S.T.Apply();
  EXPECT_TRUE(Plane->HasTransformation());
  EXPECT_DOUBLE_EQ(2, Plane->TranslatedPlane().Offset);
  S.T.Preview();
  EXPECT_FALSE(Plane->HasTransformation());
}

// A variation places the same vertices again at every trial: the plane they placed follows them to
// where the trial puts them (it once stayed where the first trial had put it). One set by hand
// keeps its place.
TEST(CFTSpread, ApplyPlacesAPlaneAnewWhenItsVerticesMoveAgain) {
  CFTSquare S;
  S.SetEdgeTypes(etFreeform);
  TCFTPlane* Plane = S.AddPlane({{0, 0, 1}, 0}, {0, 1});
  S.P(0)->SetTransformation({0, 0, 2});
  S.T.Apply();
  EXPECT_DOUBLE_EQ(2, Plane->TranslatedPlane().Offset);
  S.P(0)->SetTransformation({0, 0, 1});
  S.T.Apply();
  EXPECT_DOUBLE_EQ(1, Plane->TranslatedPlane().Offset);
  Plane->Transform(TMPlane{{0, 0, 1}, 5});
  S.P(0)->SetTransformation({0, 0, 3});
  S.T.Apply();
  EXPECT_DOUBLE_EQ(5, Plane->TranslatedPlane().Offset);
}

TEST(CFTSpread, AcceptedVerticesStartTheNextStepWhereTheyWent) {
  CFTSquare S;
  S.SetEdgeTypes(etFreeform);
  S.P(0)->SetTransformation({0, 0, 1});
  S.T.Preview();
  S.T.Accept();
  EXPECT_FALSE(S.V(0)->Transformed());
  ExpectVectorNear({0, 0, 1}, S.V(0)->Position(), "accepted vertex");
  ExpectVectorNear({0, 0, 1}, S.P(0)->OriginalPosition(), "accepted point");
  // A position set after the accept is reached by the translation from the accepted place.
  S.P(0)->SetZ(3);
  ExpectVectorNear({0, 0, 2}, S.P(0)->Transformation(), "second step");
}

} // namespace
