/*
 * Generates surfaces from small curve networks and checks the resulting faces, patches, messages
 * and console lines. Curves go into a surface, options are set, and Faces() or Patches() then
 * generates if something changed since the last run, while Manifold() and FaceList() show only
 * what is already there. Faces to be split are worked on in an internal manifold of their complex
 * until RemoveSubManifolds merges the pieces into the surface. Later tests generate with sptNone,
 * so that faces carry sides and tangent curves but no patch, and run the splitters and patch
 * classes on them by hand. The console's write procedure and the table of patch builders are
 * shared by all tests, so whoever changes them has to put them back.
 */
#include "crossnet/surface/CNSurface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <regex>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "controls/ZtActions.h"
#include "crossnet/network/CrossnetCurveFixture.h"
#include "crossnet/network/CrossnetEdge.h"
#include "crossnet/network/CrossnetReferencePoints.h"
#include "crossnet/surface/CNCoonsBrownPatch.h"
#include "crossnet/surface/CNCoonsGregoryPatch.h"
#include "crossnet/surface/CNPatchBuilders.h"
#include "crossnet/surface/CNPatchComplex.h"
#include "crossnet/surface/CNDecomposition.h"
#include "crossnet/surface/CNRegularSubDivision.h"
#include "crossnet/surface/CNSubDivisionPatch.h"
#include "crossnet/surface/GregoryNPatch.h"
#include "crossnet/surface/LSqrsNPatch.h"
#include "foundation/Console.h"
#include "foundation/TestSupport.h"
#include "support/RecordingGraphics.h"
#include "kernel/BSplineSurface.h"
#include "kernel/GregorySurface.h"
#include "kernel/PolygonList.h"
#include "kernel/PolylineList.h"
#include "SurfaceFixtures.h"

namespace {

using namespace hulvane;
using hulvane::testing::CrossnetAddCurve;
using hulvane::testing::CrossnetFakeManager;

// A network of straight curves in a fake manager, a surface over them, and the console lines of
// its generations.
struct SurfaceNetwork {
  CrossnetFakeManager Manager;
  // Made by the manager in the constructor and not deleted here; tests may keep pointers to it and
  // its faces only while the network lives.
  TCNSurface* Surface = nullptr;
  // Filled by the console procedure installed in the constructor. A generation that succeeds adds
  // three lines, one that stops early adds only the first.
  std::vector<std::string> Lines;

  // Networks may nest: each gives the console back to the one before it.
  TConsoleProcedure Previous;

  // Previous is read in the initialiser list, before the body installs its own procedure; read any
  // later it would hold this network's own lambda. Nested networks have to end in the reverse of
  // the order they began, as block scope ensures.
  SurfaceNetwork() : Previous(GlobalConsole->WritelnProc()) {
    Surface = Manager.Add<TCNSurface>("S1");
    GlobalConsole->SetWritelnProc([this](const std::string& S) { Lines.push_back(S); });
  }
  // The destructor body runs before the members are destroyed, so the lambda, which holds this, is
  // off the console while Lines still exists.
  ~SurfaceNetwork() { GlobalConsole->SetWritelnProc(Previous); }

  // Returns the curve so that a test can go on working with it, for instance to insert a bead.
  // With AInSurface false the curve is not added to the surface's list, so the surface is not
  // bounded by it.
  TCNCurve* Curve(const std::string& AName, std::initializer_list<TMVector> APoints, bool AInSurface = true) {
    TCNCurve* C = CrossnetAddCurve(Manager, AName, APoints);
    if (AInSurface) Surface->Curves().Add(C);
    return C;
  }
  // Closed polygon of straight curves named C1, C2, ...
  void Polygon(const std::vector<TMVector>& APoints) {
    // The modulo closes the loop: with four points, C4 runs from the fourth back to the first.
    // Neighbouring curves share exactly equal end points, so no tolerance is needed to join them.
    // Tests look the curves up by these names.
    for (size_t I = 0; I < APoints.size(); ++I)
      Curve("C" + std::to_string(I + 1), {APoints[I], APoints[(I + 1) % APoints.size()]});
  }
  void Options(TCNSurfacePatchType AType, bool ARegular = true, bool AIrregular = true) {
    // Starts from the options in force, so settings made earlier, such as JoinEdges, survive.
    // Setting them puts the surface out of date, and the next Faces() or Patches() generates
    // again.
    TCNSurfaceGenerationOptions O = Surface->SurfaceType();
    O.PatchType = AType;
    O.PerformRegularSubdivision = ARegular;
    O.PerformIrregularSubdivision = AIrregular;
    Surface->SetSurfaceType(O);
  }
  // A copy in the order the messages were issued; a later generation clears the manager's list but
  // not a result already taken.
  std::vector<std::string> Captions() const {
    std::vector<std::string> Result;
    for (const auto& I : Manager.Infos) Result.push_back(I.Message.Caption);
    return Result;
  }
  // The faces of the surface's manifold that are not boundary faces.
  std::vector<TCNPatchComplex*> InnerFaces() {
    // Reads the manifold as it stands and does not generate, so Faces() or Patches() has to be
    // called first; before that the result is empty. The static casts below rely on the surface's
    // faces being patch complexes.
    std::vector<TCNPatchComplex*> Result;
    // The qualified call reads the base class's own flag. The overriding Boundary() is also true
    // for a face enclosed by surface boundary curves, and such a face must still be listed here.
    for (TFace* F : Surface->Manifold().Faces())
      if (!F->TFace::Boundary()) Result.push_back(static_cast<TCNPatchComplex*>(F));
    return Result;
  }
};

// Four by three, counter-clockwise seen from +Z. C1 is therefore the bottom side from (0, 0) to
// (4, 0), which the bead test relies on.
const std::vector<TMVector> SurfaceRectangle{{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}};

TEST(CNSurfaceTest, ANewSurfaceHasTheDefaultOptions) {
  TCNSurface S;
  const TCNSurfaceGenerationOptions& O = S.SurfaceType();
  EXPECT_EQ(sptCubicCoonsBezier, O.PatchType);
  EXPECT_FALSE(O.JoinEdges);
  EXPECT_FALSE(O.BezierEdges);
  EXPECT_TRUE(O.AllowTriangles);
  EXPECT_TRUE(O.PerformRegularSubdivision);
  EXPECT_TRUE(O.PerformIrregularSubdivision);
  EXPECT_EQ(0, O.SubdivisionIterations);
  EXPECT_FALSE(O.LinearEdgeTangents);
  EXPECT_FALSE(O.ForceAverageTwist);
  // Equal to pi / 180, one degree in radians. EXPECT_EQ on doubles allows no rounding, so the
  // default has to be this very value.
  EXPECT_EQ(0.017453292519943295, O.AverageTwistTolerance);
  EXPECT_FALSE(S.Updated());
  // Asking for the manifold and the face list does not start a generation, so both are still
  // empty. Faces() in their place would generate.
  EXPECT_EQ(0, S.Manifold().Vertices().Count());
  EXPECT_EQ(0, S.FaceList().Count());
}

TEST(CNSurfaceTest, FourCurvesMakeOnePatchBoundedByTheCurves) {
  SurfaceNetwork N;
  // The last curve stops just short of the first one's start: within the vertex tolerance.
  N.Curve("C1", {{0, 0, 0}, {4, 0, 0}});
  N.Curve("C2", {{4, 0, 0}, {4, 3, 0}});
  N.Curve("C3", {{4, 3, 0}, {0, 3, 0}});
  // The gap to the start of C1 is sqrt(0.004² + 0.003²) = 0.005. The two ends still become one
  // vertex, as the count of four vertices below shows; five would mean the loop had stayed open.
  N.Curve("C4", {{0, 3, 0}, {0, 0.004, 0.003}});
  TCNPatchFaces& Faces = N.Surface->Faces();
  // The streamed operand is evaluated only when the check fails, so front() is not called on an
  // empty vector. The same form is used in the tests below.
  EXPECT_TRUE(N.Captions().empty()) << N.Captions().front();
  EXPECT_TRUE(N.Surface->SurfaceGenerated());
  EXPECT_EQ(4, N.Surface->Manifold().Vertices().Count());
  EXPECT_EQ(4, N.Surface->Manifold().Edges().Count());
  // Two faces: the rectangle and the outside of the network. The outside one carries the boundary
  // flag and gets no patch, which is why there is one patch for two faces.
  ASSERT_EQ(2, Faces.Count());
  int Boundaries = 0;
  for (int I = 0; I < Faces.Count(); ++I) Boundaries += Faces.GetFace(I)->TFace::Boundary();
  EXPECT_EQ(1, Boundaries);
  ASSERT_EQ(1, N.Surface->Patches().Count());
  TSurface* S = N.Surface->Patches().First();
  ASSERT_NE(nullptr, dynamic_cast<TBSplineSurface*>(S));
  // The patch's borders run along the four sides of the rectangle.
  for (double T : {0.0, 0.25, 0.5, 0.75, 1.0}) {
    // T runs along each of the four borders in turn, used as U on two of them and as V on the
    // other two, so the patch has to be parametrised from 0 to 1 both ways.
    for (const TMVector& P : {S->Fuv(T, S->MinV()), S->Fuv(T, S->MaxV()), S->Fuv(S->MinU(), T), S->Fuv(S->MaxU(), T)}) {
      // Distance to the nearest of the lines X = 0, X = 4, Y = 0 and Y = 3. Which border lies on
      // which side is left open, since that depends on the face's first fin.
      const double ToSide = std::min({std::fabs(P.X), std::fabs(P.X - 4), std::fabs(P.Y), std::fabs(P.Y - 3)});
      EXPECT_LT(ToSide, 0.005) << P.X << " " << P.Y;
      EXPECT_NEAR(0, P.Z, 0.005);
    }
  }
  // Console: begin, end and timing lines.
  ASSERT_EQ(3u, N.Lines.size());
  // The time stamp differs from run to run, so only its shape is matched. regex_match has to cover
  // the whole line, so extra text before or after it would fail too.
  EXPECT_TRUE(std::regex_match(N.Lines[0], std::regex(R"(\[\d\d:\d\d:\d\d\] Begin Generating Surface: S1)"))) << N.Lines[0];
  EXPECT_TRUE(std::regex_match(N.Lines[1], std::regex(R"(\[\d\d:\d\d:\d\d\] End Generating Surface: S1)"))) << N.Lines[1];
  EXPECT_TRUE(std::regex_match(N.Lines[2], std::regex(R"(Surface S1 generated in \d+ msec)"))) << N.Lines[2];
  // Up to date: no second generation until something changes.
  N.Surface->Faces();
  EXPECT_EQ(3u, N.Lines.size());
  // A change of options alone makes the surface out of date. The generation itself waits for
  // Patches() below and adds its three lines, 3 + 3 = 6.
  N.Options(sptCoons);
  EXPECT_FALSE(N.Surface->Updated());
  EXPECT_EQ(1, N.Surface->Patches().Count());
  EXPECT_EQ(6u, N.Lines.size());
}

TEST(CNSurfaceTest, AFreeCurveEndIsTrimmedPieceByPiece) {
  SurfaceNetwork N;
  N.Polygon(SurfaceRectangle);
  N.Curve("T1", {{4, 3, 0}, {5, 4, 0}});
  N.Curve("T2", {{5, 4, 0}, {6, 5, 0}});
  EXPECT_EQ(1, N.Surface->Patches().Count());
  // The piece at the free end goes first. Dropping T2 leaves T1 free at (5, 4, 0), so T1 goes
  // next; trimming stops at (4, 3, 0), where the two sides of the rectangle still meet.
  ASSERT_EQ(2u, N.Manager.Infos.size());
  EXPECT_EQ("T2 ignored between [5.000, 4.000, 0.000] - [6.000, 5.000, 0.000]", N.Manager.Infos[0].Message.Caption);
  EXPECT_EQ("T1 ignored between [4.000, 3.000, 0.000] - [5.000, 4.000, 0.000]", N.Manager.Infos[1].Message.Caption);
  for (const auto& I : N.Manager.Infos) {
    EXPECT_EQ("CNSurface: S1", I.Message.ObjectCaption);
    EXPECT_EQ(N.Surface, I.Message.FReference);
    EXPECT_TRUE(I.Message.HasExtents());
    // The graphic sent with a message is the dropped piece itself as a curve, so it can be shown
    // where it lies.
    EXPECT_NE(nullptr, dynamic_cast<TBSpline*>(I.Graphic.get()));
  }
  // The extents belong to the one piece named in the message: T2 runs from X = 5 to X = 6, while
  // the whole network starts at X = 0.
  EXPECT_NEAR(5, N.Manager.Infos[0].Message.FExtents.MinX, 1e-9);
  EXPECT_NEAR(6, N.Manager.Infos[0].Message.FExtents.MaxX, 1e-9);
  // A new generation clears the old messages first.
  N.Surface->Change();
  N.Surface->Faces();
  // Two again, not four: the same pieces are trimmed and reported anew after the earlier messages
  // are gone.
  EXPECT_EQ(2u, N.Manager.Infos.size());
}

TEST(CNSurfaceTest, FailuresBeforePatchingLeaveNoFaces) {
  {
    SurfaceNetwork N;
    N.Curve("C1", {{0, 0, 0}, {4, 0, 0}});
    // Closes the loop back to the start of C1, so the ends all meet, but the network has only two
    // edges and stops at the minimum of three.
    N.Curve("C2", {{4, 0, 0}, {2, 1, 0}, {0, 0, 0}});
    EXPECT_EQ(0, N.Surface->Faces().Count());
    EXPECT_EQ(std::vector<std::string>{"Atleast three curves/edges are required to generate a surface"}, N.Captions());
    // A failed generation still counts as up to date, so it is not repeated at every access until
    // something changes. SurfaceGenerated() is what tells success from failure.
    EXPECT_TRUE(N.Surface->Updated());
    EXPECT_FALSE(N.Surface->SurfaceGenerated());
    // Only the begin line: the generation stopped.
    EXPECT_EQ(1u, N.Lines.size());
  }
  {
    // Two triangles meeting at one vertex: the face finder's validation finds the pinch.
    SurfaceNetwork N;
    N.Polygon({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    // D1 to D3 form a second triangle that shares only the origin with the first. Four edges meet
    // there, and no end is free, so trimming removes nothing before the faces are sought.
    N.Curve("D1", {{0, 0, 0}, {-1, 0, 0}});
    N.Curve("D2", {{-1, 0, 0}, {0, -1, 0}});
    N.Curve("D3", {{0, -1, 0}, {0, 0, 0}});
    // Patches() comes first because it starts the generation. FaceList() on the next line only
    // reads what that generation left.
    EXPECT_EQ(0, N.Surface->Patches().Count());
    EXPECT_EQ(0, N.Surface->FaceList().Count());
    EXPECT_EQ(std::vector<std::string>{"Waggenspack Failed"}, N.Captions());
    EXPECT_TRUE(N.Surface->RequestTopologyCheck());
  }
}

TEST(CNSurfaceTest, WithoutAManagerAMessageRaisesWithTheSurfaceName) {
  // Declared before the surface, so it is destroyed after it: the curves outlive the surface that
  // refers to them.
  CrossnetFakeManager Manager;
  TCNSurface S;
  S.SetName("Lonely");
  S.Curves().Add(CrossnetAddCurve(Manager, "C1", {{0, 0, 0}, {4, 0, 0}}));
  S.Curves().Add(CrossnetAddCurve(Manager, "C2", {{4, 0, 0}, {2, 1, 0}, {0, 0, 0}}));
  // The begin line is written before the generation fails; without a procedure of its own the test
  // would send it to whatever the console is set to. No SurfaceNetwork is in use here to catch it.
  GlobalConsole->SetWritelnProc([](const std::string&) {});
  ExpectMessage("Atleast three curves/edges are required to generate a surface (Lonely)", [&] { S.GenerateSurface(); });
  GlobalConsole->SetWritelnProc(nullptr);
}

TEST(CNSurfaceTest, ABeadOnAnotherSurfaceCurveSplitsIt) {
  SurfaceNetwork N;
  N.Polygon(SurfaceRectangle);
  TCNCurve* Bottom = static_cast<TCNCurve*>(N.Manager.FindNode("C1"));
  // A stem hanging from the middle of the bottom curve: it splits the bottom curve there and is
  // then trimmed away, leaving a five-sided face with two edges on the bottom curve.
  TCNCurve* Stem = N.Curve("D", {{2, -2, 0}});
  auto Bead = std::make_unique<TCNBead>(Stem);
  // The bead belongs to the stem but refers to the bottom curve. This link is what lets the stem
  // split a curve at a point where that curve has no point of its own.
  Bead->SetReferencedCurve(Bottom);
  Bead->SetPosition({2, 0, 0});
  // Inserted at index 0, so the stem runs from the bead at (2, 0, 0) to its free end at (2, -2,
  // 0). The message below names the bead's end first for that reason.
  Stem->Insert(0, std::move(Bead));
  TCNSurfaceGenerationOptions O = N.Surface->SurfaceType();
  // Without joining, the face would go on with five sides and have to be split. With it the two
  // halves of the bottom side become one and the face can take a four-sided patch directly.
  O.JoinEdges = true;
  N.Surface->SetSurfaceType(O);
  TCNPatchFaces& Faces = N.Surface->Faces();
  ASSERT_EQ(1u, N.Manager.Infos.size());
  EXPECT_EQ(0u, N.Manager.Infos[0].Message.Caption.find("D ignored between [2.000, 0.000, 0.000]"))
      << N.Manager.Infos[0].Message.Caption;
  // The four sides of the rectangle, with the bottom one counted twice as it is now split at (2,
  // 0, 0). The stem is gone, yet the split it caused stays in the surface's manifold.
  EXPECT_EQ(5, N.Surface->Manifold().Edges().Count());
  std::vector<TCNPatchComplex*> Inner = N.InnerFaces();
  ASSERT_EQ(1u, Inner.size());
  EXPECT_EQ(5, Inner[0]->Count());
  // The two bottom edges were joined in the complex's own copy: one four-sided patch.
  ASSERT_NE(nullptr, Inner[0]->InternalManifold());
  // The join touches only the internal face: four sides here against five on the complex itself
  // just above.
  EXPECT_EQ(4, Inner[0]->InternalFace()->Count());
  EXPECT_EQ(1, N.Surface->Patches().Count());
  EXPECT_EQ(2, Faces.Count()); // the internal face and the surface's boundary face

  // Merged back: no splitting edges, so the complex takes over the internal face's patch.
  N.Surface->RemoveSubManifolds();
  EXPECT_EQ(nullptr, Inner[0]->InternalManifold());
  EXPECT_NE(nullptr, Inner[0]->Surface());
  // The face list also holds the outside face, so one is taken off to count the patched ones.
  ASSERT_EQ(1, N.Surface->FaceList().Count() - 1);
  EXPECT_EQ(1, N.Surface->Patches().Count());
  // The same object and not a copy: the list of patches refers to the surface that the complex
  // holds.
  EXPECT_EQ(Inner[0]->Surface(), N.Surface->Patches().First());
}

TEST(CNSurfaceTest, PatchTypesWithoutAFourSidedBuilder) {
  // The builder table is shared by all tests, and EveryKindOfPatchDraws further down needs the
  // subdivision builder that is cleared on the next line. The scope object has to be declared
  // before the table is changed.
  TCNPatchBuildersScope Keep;
  CNPatchBuilders().SubDivisionPatch = nullptr;
  {
    SurfaceNetwork N;
    N.Polygon(SurfaceRectangle);
    N.Options(sptSubdivision);
    EXPECT_EQ(0, N.Surface->Patches().Count());
    // The faces stay in the list when no patch can be made. Only failures before patching, such as
    // too few curves, leave the list empty.
    EXPECT_EQ(2, N.Surface->FaceList().Count());
    EXPECT_EQ(std::vector<std::string>{"Subdivision patch is not available"}, N.Captions());
    EXPECT_TRUE(N.Manager.Infos[0].Message.HasExtents());
  }
  // These types make no four-sided patch by design, so there is neither a patch nor a message,
  // unlike the missing builder above.
  for (TCNSurfacePatchType Type : {sptBoundedPlane, sptNone}) {
    SurfaceNetwork N;
    N.Polygon(SurfaceRectangle);
    N.Options(Type);
    EXPECT_EQ(0, N.Surface->Patches().Count());
    EXPECT_EQ(2, N.Surface->FaceList().Count());
    EXPECT_TRUE(N.Captions().empty());
    EXPECT_FALSE(N.InnerFaces()[0]->HasPatch());
  }
}

TEST(CNSurfaceTest, FacesOnSurfaceBoundaryCurvesAreNeverPatched) {
  SurfaceNetwork N;
  N.Polygon(SurfaceRectangle);
  // All four sides are marked. The option is set on the curves and reaches the faces when the
  // surface is generated by Patches() below.
  for (int I = 1; I <= 4; ++I) static_cast<TCNCurve*>(N.Manager.FindNode("C" + std::to_string(I)))->SetCurveOptions({coSurfaceBoundary});
  EXPECT_EQ(0, N.Surface->Patches().Count());
  EXPECT_TRUE(N.Captions().empty());
  for (TCNPatchComplex* F : N.InnerFaces()) {
    // The overriding Boundary(), called without qualification, is true here, although InnerFaces()
    // picked the same face because its own flag is false. The two calls are not interchangeable.
    EXPECT_TRUE(F->Boundary());
    EXPECT_FALSE(F->HasPatch());
  }
}

TEST(CNSurfaceTest, ManySidedFacesWithoutSplittingReportFromTheInternalFace) {
  SurfaceNetwork N;
  std::vector<TMVector> Hexagon;
  // Six corners at 60 degree steps on a circle of radius 3, counter-clockwise from (3, 0, 0).
  for (int I = 0; I < 6; ++I) Hexagon.push_back({3 * std::cos(I * Pi / 3), 3 * std::sin(I * Pi / 3), 0});
  N.Polygon(Hexagon);
  N.Options(sptCoons, false, false);
  EXPECT_EQ(0, N.Surface->Patches().Count());
  // Exactly one message: with both kinds of splitting off, the internal face still has six sides
  // when it reaches the patch builder, which is where the refusal comes from.
  EXPECT_EQ(std::vector<std::string>{CNPatchFaceTooManyEdges}, N.Captions());
  TCNPatchComplex* F = N.InnerFaces()[0];
  ASSERT_NE(nullptr, F->InternalManifold());
  EXPECT_EQ(6, F->InternalFace()->Count());
}

// Splitting that only records how it was asked.
struct SplitterLog {
  int Regular = 0;
  int Decompositions = 0;
};

// Stands in for the real decomposition and cuts nothing. A run that reports success therefore
// leaves the face with all its sides, and the patch builder then complains about too many edges.
class FakeDecomposition : public ICNDecomposition {
public:
  explicit FakeDecomposition(SplitterLog& ALog, bool AFailGeneration, bool AFailDecompose)
      : FLog(ALog), FFailGeneration(AFailGeneration), FFailDecompose(AFailDecompose) {}
  // True means failure, as with SubDivide and Decompose. Returning the flag unchanged lets a case
  // choose the outcome, and the call is counted either way.
  bool GenerateDecomposition(TFace&) override {
    ++FLog.Decompositions;
    return FFailGeneration;
  }
  bool Decompose() override { return FFailDecompose; }
  // Appears in the failure message of the "cuts fail" case as [0, 1, 0].
  TMVector SelectedDirection() const override { return {0, 1, 0}; }

private:
  // A reference, since the fake is handed over to the code under test and is gone when the counts
  // are read. The log has to outlive it.
  SplitterLog& FLog;
  bool FFailGeneration, FFailDecompose;
};

TEST(CNSurfaceTest, TheRegularityTestChoosesBetweenRegularSubdivisionAndDecomposition) {
  struct Case {
    const char* Name;
    std::vector<TMVector> Polygon;
    bool Regular, Irregular, FailGeneration, FailDecompose;
    int RegularCalls, DecompositionCalls;
    std::vector<std::string> Messages;
  };
  std::vector<TMVector> Pentagon, Flat;
  // Every corner is 108 degrees, so this pentagon passes the regularity test. The product starts
  // with the int I * 2 but turns to double at Pi, so nothing is cut off.
  for (int I = 0; I < 5; ++I) Pentagon.push_back({3 * std::cos(I * 2 * Pi / 5), 3 * std::sin(I * 2 * Pi / 5), 0});
  // A corner of about 176 degrees at (4, 0).
  Flat = {{0, 0, 0}, {4, 0, 0}, {8, 0.3, 0}, {6, 4, 0}, {1, 4, 0}};
  // Regular faces go to regular subdivision and others to decomposition, when both are allowed. If
  // decomposition fails, regular subdivision is the fallback, so "generation fails" counts one
  // call of each. With a single kind allowed, the face's shape does not matter: "regular only"
  // divides the flat face and "irregular only" tries to cut the pentagon.
  const std::vector<Case> Cases{
      {"regular", Pentagon, true, true, false, false, 1, 0, {"Regular Subdivision Failed"}},
      {"flat corner", Flat, true, true, false, false, 0, 1, {CNPatchFaceTooManyEdges}},
      {"generation fails", Flat, true, true, true, false, 1, 1, {"Regular Subdivision Failed"}},
      // Cuts that stop half way leave no face behind: the face is divided regularly instead.
      {"cuts fail", Flat, true, true, false, true, 1, 1, {"Decomposition Failed [0, 1, 0]", "Regular Subdivision Failed"}},
      {"regular only", Flat, true, false, false, false, 1, 0, {"Regular Subdivision Failed"}},
      {"irregular only", Pentagon, false, true, false, true, 0, 1, {"Decomposition Failed"}},
  };
  for (const Case& C : Cases) {
    TCNPatchBuildersScope Keep;
    SplitterLog Log;
    // Returns true, which is failure, so each case that reaches regular subdivision ends with its
    // failure message whatever came before.
    CNPatchBuilders().RegularSubDivision = [&Log](TFace&) {
      ++Log.Regular;
      return true;
    };
    // A new fake is made for each request. Both lambdas hold the log and the case by reference, so
    // they are good only within this turn of the loop.
    CNPatchBuilders().Decomposition = [&Log, &C]() -> std::unique_ptr<ICNDecomposition> {
      return std::make_unique<FakeDecomposition>(Log, C.FailGeneration, C.FailDecompose);
    };
    SurfaceNetwork N;
    N.Polygon(C.Polygon);
    N.Options(sptCubicCoonsBezier, C.Regular, C.Irregular);
    N.Surface->Faces();
    EXPECT_EQ(C.RegularCalls, Log.Regular) << C.Name;
    EXPECT_EQ(C.DecompositionCalls, Log.Decompositions) << C.Name;
    EXPECT_EQ(C.Messages, N.Captions()) << C.Name;
    // A failed regular subdivision drops the internal manifold; a failed decomposition keeps it.
    const bool Kept = N.InnerFaces()[0]->InternalManifold() != nullptr;
    // The last message decides: in "cuts fail" a decomposition failure comes first, but the
    // regular failure after it is what drops the internal manifold.
    EXPECT_EQ(C.Messages.back() != "Regular Subdivision Failed", Kept) << C.Name;
  }
}

TEST(CNSurfaceTest, MissingSplittersAreReportedAndGenerationGoesOn) {
  TCNPatchBuildersScope Keep;
  CNPatchBuilders().RegularSubDivision = nullptr;
  CNPatchBuilders().Decomposition = nullptr;
  SurfaceNetwork N;
  // A pentagon beside a rectangle: the rectangle is still patched.
  N.Polygon({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {2, 4, 0}, {0, 3, 0}});
  N.Curve("R1", {{4, 0, 0}, {8, 0, 0}});
  N.Curve("R2", {{8, 0, 0}, {8, 3, 0}});
  N.Curve("R3", {{8, 3, 0}, {4, 3, 0}});
  EXPECT_EQ(1, N.Surface->Patches().Count());
  // Only regular subdivision is named, although both entries are empty: this pentagon passes the
  // regularity test, and no decomposition is tried after the missing splitter.
  EXPECT_EQ(std::vector<std::string>{"Regular subdivision is not available"}, N.Captions());
}

TEST(CNSurfaceTest, NearlyParallelBisectorsMakeAFaceIrregularInsteadOfRaising) {
  // A face with a slanted step out and back along one side: the bisector planes of the step and
  // of the side before it meet the face's mean plane in parallel lines.
  TManifold M;
  // IsRegular belongs to the patch complex, and AddFace returns a plain TFace. The factory has to
  // be set before any face is added, or the cast below would be wrong.
  M.SetFaceFactory([](TManifold* AM) -> std::unique_ptr<TFace> { return std::make_unique<TCNPatchComplex>(AM); });
  std::vector<TVertex*> V;
  for (const TMVector& P : std::vector<TMVector>{{4, 0, 0}, {3, 0, 0.5}, {3, 3, 0.5}, {4, 3, 0}, {0, 3, 0}, {0, 0, 0}})
    V.push_back(M.AddVertex(P));
  for (size_t I = 0; I < V.size(); ++I) M.AddEdge(V[I], V[(I + 1) % V.size()]);
  auto* Face = static_cast<TCNPatchComplex*>(M.AddFace(std::span<TVertex* const>(V.data(), V.size())));
  // Starts as true, so the check for false also proves that IsRegular returned and did not leave
  // by an exception.
  bool Regular = true;
  EXPECT_NO_THROW(Regular = Face->IsRegular(*Face));
  EXPECT_FALSE(Regular);

  // A square is regular; a triangle always.
  TManifold Q;
  Q.SetFaceFactory([](TManifold* AM) -> std::unique_ptr<TFace> { return std::make_unique<TCNPatchComplex>(AM); });
  std::vector<TVertex*> W;
  for (const TMVector& P : std::vector<TMVector>{{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}) W.push_back(Q.AddVertex(P));
  for (size_t I = 0; I < W.size(); ++I) Q.AddEdge(W[I], W[(I + 1) % W.size()]);
  auto* Square = static_cast<TCNPatchComplex*>(Q.AddFace(std::span<TVertex* const>(W.data(), W.size())));
  EXPECT_TRUE(Square->IsRegular(*Square));
}

TEST(CNSurfaceTest, SplitInternalManifoldsMergeIntoTheSurface) {
  std::vector<TMVector> Hexagon;
  for (int I = 0; I < 6; ++I) Hexagon.push_back({3 * std::cos(I * Pi / 3), 3 * std::sin(I * Pi / 3), 0});
  for (bool Spokes : {false, true}) {
    SurfaceNetwork N;
    N.Polygon(Hexagon);
    // No patches and no splitting: the internal manifold keeps the whole hexagon, and the cuts
    // below are made by hand.
    N.Options(sptNone, false, false);
    N.Surface->Faces();
    TCNPatchComplex* Complex = N.InnerFaces()[0];
    TManifold& Inner = *Complex->InternalManifold();
    TFace* F = Complex->InternalFace();
    // Collected before any cut, because each cut shortens the loop being walked. The order is that
    // of the face, so neighbours in the list are neighbours on the hexagon.
    std::vector<TVertex*> Corners;
    for (auto It = F->GetEnumerator(); It.MoveNext();) Corners.push_back(It.Current()->Vertex());
    if (Spokes) {
      // Three spokes from a centre vertex, as a regular subdivision would make them.
      TVertex* Centre = Inner.AddVertex({0, 0, 0});
      // The centre is not on the face yet, so the first spoke is a dangling edge that brings it
      // into the loop. Only then can Subdivide cut from the centre to another corner.
      F->AddStrut(Centre, Corners[0]);
      F->Subdivide(Centre, Corners[2]);
      for (TFace* Piece : Inner.Faces())
        if (Piece->Contains(Centre) && Piece->Contains(Corners[4])) {
          Piece->Subdivide(Centre, Corners[4]);
          // The cut has just added a face to the list this loop walks, so the loop must not go on.
          break;
        }
    } else {
      // One cut from corner to corner.
      F->Subdivide(Corners[0], Corners[3]);
    }
    // Taken now because the merge destroys the internal manifold, and with it the references Inner
    // and F. One is subtracted for the outside face: three pieces with spokes, two with the single
    // cut.
    const int InnerFaces = Inner.Faces().Count() - 1;
    N.Surface->RemoveSubManifolds();
    EXPECT_EQ(nullptr, Complex->InternalManifold());
    TManifold& M = N.Surface->Manifold();
    // The spokes add the centre vertex and three edges, giving 7 and 9; the cut adds one edge and
    // no vertex, giving 6 and 7. With the outside face both satisfy V - E + F = 2: 7 - 9 + 4 and 6
    // - 7 + 3.
    EXPECT_EQ(Spokes ? 7 : 6, M.Vertices().Count()) << Spokes;
    EXPECT_EQ(Spokes ? 9 : 7, M.Edges().Count()) << Spokes;
    EXPECT_EQ(InnerFaces + 1, M.Faces().Count()) << Spokes;
    EXPECT_EQ(InnerFaces + 1, N.Surface->FaceList().Count()) << Spokes;
    for (TFace* Face : M.Faces()) EXPECT_NO_THROW(Face->Validate());
    // Every new edge lies on no curve; the six sides keep theirs.
    int OnCurves = 0;
    // The comparison binds tighter than +=, so each edge adds one or nothing.
    for (TEdge* E : M.Edges()) OnCurves += static_cast<TCNEdge*>(E)->CNCurve() != nullptr;
    EXPECT_EQ(6, OnCurves) << Spokes;
  }
}

TEST(CNSurfaceTest, EveryKindOfPatchDraws) {
  TCNSurfaceDrawOptions All;
  // Relies on the options being numbered without gaps between these two; one added outside the
  // range would not be drawn by this test.
  for (int O = sdoVertices; O <= sdoLocalFacePolygons; ++O) All.Include(static_cast<TCNSurfaceDrawOption>(O));
  for (TCNSurfacePatchType Type : {sptCubicCoonsBezier, sptCoonsBrown, sptGregory, sptSubdivision, sptLSqrsNPatch_C1, sptGregoryNPatch}) {
    SurfaceNetwork N;
    // A rectangle beside a pentagon that is split (or, for the n-sided types, patched whole).
    N.Polygon({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {2, 4, 0.5}, {0, 3, 0}});
    N.Curve("R1", {{4, 0, 0}, {8, 0, 0}});
    N.Curve("R2", {{8, 0, 0}, {8, 3, 0}});
    N.Curve("R3", {{8, 3, 0}, {4, 3, 0}});
    TCNSurfaceGenerationOptions O = N.Surface->SurfaceType();
    O.PatchType = Type;
    // Keeps the subdivision patch small: two steps make 16 quadrilaterals of a four-sided face,
    // against 1024 with the five steps used when none are asked for.
    O.SubdivisionIterations = 2;
    N.Surface->SetSurfaceType(O);
    hulvane::testing::RecordingGraphics View;
    N.Surface->Draw(View);
    const size_t Plain = View.Items.size();
    EXPECT_GT(Plain, 0u) << Type;
    // Draws into the same view, which keeps the items of the first drawing. A count above Plain
    // therefore shows that this call added something of its own.
    N.Surface->DrawWithOptions(View, All, 0.5);
    EXPECT_GT(View.Items.size(), Plain) << Type;
    EXPECT_FALSE(View.LineOpen());
    TPolylineList Outline;
    N.Surface->Outline(Outline);
    // One polyline for each edge of the surface's manifold, so the cuts inside the internal
    // manifolds do not show in the outline.
    EXPECT_EQ(N.Surface->Manifold().Edges().Count(), Outline.Count());
    EXPECT_TRUE(N.Captions().empty()) << Type << " " << N.Captions().front();
  }
}

TEST(CNSurfaceTest, TheTextBlockReadsBack) {
  SurfaceNetwork N;
  N.Polygon(SurfaceRectangle);
  // Differs from the defaults in the patch type and in irregular subdivision, so a reader that
  // ignored the options line would be caught by the comparison below.
  N.Options(sptGregory, true, false);
  std::ostringstream Out;
  N.Surface->WriteDataToFile(Out);
  EXPECT_EQ("Name=S1\nOptions=" + SurfaceGenerationOptionsToString(N.Surface->SurfaceType()) +
                "\nNumCurves=4\nC1\nC2\nC3\nC4\n",
            Out.str());
  TCNSurface Copy;
  std::istringstream In(Out.str());
  // The copy has no manager, so the curve lines can only become references by name. The count and
  // the names can be checked without any curve behind them.
  Copy.ReadDataFromFile(In);
  EXPECT_EQ("S1", Copy.Name());
  EXPECT_TRUE(SameSurfaceGenerationOptions(N.Surface->SurfaceType(), Copy.SurfaceType()));
  ASSERT_EQ(4, Copy.Curves().Count());
  EXPECT_EQ("C3", Copy.Curves().GetReference(2)->Name());

  // An older block without options loads the defaults of a new surface; a name line without "="
  // is the name.
  TCNSurface Old;
  std::istringstream OldIn("Hull\nNumCurves=1\nC1\n");
  Old.ReadDataFromFile(OldIn);
  EXPECT_EQ("Hull", Old.Name());
  EXPECT_TRUE(SameSurfaceGenerationOptions(TCNSurface().SurfaceType(), Old.SurfaceType()));
  EXPECT_EQ(1, Old.Curves().Count());

  TCNSurface Bad;
  std::istringstream BadCount("Name=B\nNumCurves=many\n");
  EXPECT_ANY_THROW(Bad.ReadDataFromFile(BadCount));
  // The block is read line by line straight into the surface: the name was set before the count
  // failed and is not taken back.
  EXPECT_EQ("B", Bad.Name());
  TCNSurface Short;
  // Claims a thousand million curves and holds one. Reading has to stop at the end of the text,
  // with the one curve it found kept.
  std::istringstream ShortIn("Name=S\nNumCurves=1000000000\nC1\n");
  ExpectMessage("TCNSurface.ReadDataFromFile - Unexpected end of file", [&] { Short.ReadDataFromFile(ShortIn); });
  EXPECT_EQ(1, Short.Curves().Count());

  // More subdivision steps than a patch takes are refused as they are read, the options kept as
  // they were, instead of being spent as the most at every generation; the most itself reads.
  const std::string Most = std::to_string(CNSubDivisionMaxIterations);
  TCNSurface Steps;
  // Only the count of subdivision steps is out of range here; 2147483647 is the largest 32-bit
  // int, so it still parses as a number and has to be refused by the limit. The options line is
  // taken whole or not at all, as the comparison with the defaults shows.
  std::istringstream Huge("Name=H\nOptions=sptSubdivision,True,True,True,True,True,True,2147483647,True,1e308\n"
                          "NumCurves=0\n");
  ExpectMessage("TCNSurface.ReadDataFromFile - 2147483647 subdivision iterations, more than " + Most,
                [&] { Steps.ReadDataFromFile(Huge); });
  EXPECT_TRUE(SameSurfaceGenerationOptions(TCNSurface().SurfaceType(), Steps.SurfaceType()));
  // Read into the same surface that refused the block before, so a refusal has to leave it usable.
  // The limit itself is allowed; only more than it is refused.
  std::istringstream AtMost("Name=H\nOptions=sptSubdivision,True,True,True,True,True,True," + Most + ",True,0.5\nNumCurves=0\n");
  Steps.ReadDataFromFile(AtMost);
  EXPECT_EQ(CNSubDivisionMaxIterations, Steps.SurfaceType().SubdivisionIterations);
}

TEST(CNSurfaceTest, AssignCopiesTheGeneratedSurface) {
  SurfaceNetwork N;
  N.Polygon(SurfaceRectangle);
  ASSERT_EQ(1, N.Surface->Patches().Count());
  TCNSurface* Copy = N.Manager.Add<TCNSurface>("S2");
  Copy->Assign(*N.Surface);
  // The name is copied too, so the manager now holds two surfaces called S1.
  EXPECT_EQ("S1", Copy->Name());
  EXPECT_TRUE(Copy->Updated());
  EXPECT_EQ(4, Copy->Curves().Count());
  ASSERT_EQ(2, Copy->FaceList().Count());
  ASSERT_EQ(1, Copy->Patches().Count());
  // Different objects that evaluate alike: the patch is duplicated, so changing one surface leaves
  // the other as it is.
  EXPECT_NE(N.Surface->Patches().First(), Copy->Patches().First());
  ExpectVector(N.Surface->Patches().First()->Fuv(0.3, 0.6), Copy->Patches().First()->Fuv(0.3, 0.6), 1e-12);

  TCNSurface* Definition = N.Manager.Add<TCNSurface>("S3");
  // Copies what a generation needs but none of its results. FaceList() is read before Patches(),
  // because Patches() generates and would fill it.
  Definition->AssignDefinition(*N.Surface);
  EXPECT_FALSE(Definition->Updated());
  EXPECT_EQ(0, Definition->FaceList().Count());
  EXPECT_EQ(1, Definition->Patches().Count());
}

TEST(CNSurfaceTest, TheInitialManifoldIsBuiltAside) {
  SurfaceNetwork N;
  N.Polygon(SurfaceRectangle);
  N.Curve("T1", {{4, 3, 0}, {5, 4, 0}});
  TManifold M;
  // T1 hangs from the corner (4, 3, 0) and is already trimmed from the result, so the manifold has
  // the rectangle's four vertices and edges. The caller's manifold is filled, and the surface's
  // own stays empty.
  N.Surface->ExtractInitialManifold(M);
  EXPECT_EQ(4, M.Vertices().Count());
  EXPECT_EQ(4, M.Edges().Count());
  EXPECT_EQ(0, M.Faces().Count());
  EXPECT_EQ(0, N.Surface->Manifold().Edges().Count());
}

TEST(CNSurfaceTest, SurfaceCollections) {
  CrossnetFakeManager Manager;
  TCNCurve* A = CrossnetAddCurve(Manager, "C1", {{0, 0, 0}, {4, 0, 0}});
  TCNCurve* B = CrossnetAddCurve(Manager, "C2", {{0, 5, 1}, {2, 5, 1}});
  auto* S1 = Manager.Add<TCNSurface>("S1");
  auto* S2 = Manager.Add<TCNSurface>("S2");
  S1->Curves().Add(A);
  S2->Curves().Add(B);
  auto* Holder = Manager.Add<TCNSurface>("Holder");
  TCNSurfaceReferences Refs(Holder);
  EXPECT_TRUE(Refs.Size().Unassigned());
  Refs.Add(S1);
  Refs.Add(A); // not a surface: counted, but no surface and no size
  // Added by name only, yet it resolves to the same object as S2 below. The lookup ignores case,
  // since "s2" finds it.
  Refs.Add("S2");
  EXPECT_EQ(3, Refs.Count());
  EXPECT_EQ(S1, Refs.GetSurface(0));
  EXPECT_EQ(nullptr, Refs.GetSurface(1));
  EXPECT_EQ(S2, Refs.GetSurfaceByName("s2"));
  EXPECT_EQ(nullptr, Refs.GetSurfaceByName("S9"));
  // Only the curve of S2 reaches Y = 5 and only S1 reaches down to Z = 0, so the box has to be the
  // union of both surfaces.
  EXPECT_NEAR(5, Refs.Size().MaxY, 1e-9);
  EXPECT_NEAR(0, Refs.Size().MinZ, 1e-9);

  auto List = std::make_unique<TCNSurfaces>();
  EXPECT_TRUE(List->Size().Unassigned());
  List->Add(S1);
  List->Add(S2);
  List->Add(S1);
  // Removes one entry, the first that matches, and not every S1: the list S1, S2, S1 becomes S2,
  // S1. That is why First() is S2 while S1 can still be found by name.
  List->Delete(S1);
  EXPECT_EQ(2, List->Count());
  EXPECT_EQ(S2, List->First());
  EXPECT_EQ(S1, List->GetSurfaceByName("S1"));
  List.reset();
  EXPECT_EQ("S2", S2->Name()); // the list never frees its surfaces
}

TEST(CNSurfaceTest, ConstraintStatusAsMenuState) {
  EXPECT_TRUE(ConstraintMenuState(csqCanApply).Enabled);
  EXPECT_FALSE(ConstraintMenuState(csqCanApply).Checked);
  EXPECT_FALSE(ConstraintMenuState(csqCannotApply).Enabled);
  EXPECT_FALSE(ConstraintMenuState(csqCannotApply).Checked);
  EXPECT_TRUE(ConstraintMenuState(csqAlready).Enabled);
  EXPECT_TRUE(ConstraintMenuState(csqAlready).Checked);
  TZtContextActions Actions;
  int Clicks = 0;
  auto Event = [&](TObject*) { ++Clicks; };
  // A constraint that cannot apply yields no action at all, not a disabled one, so only the two
  // calls below add to the list.
  EXPECT_EQ(nullptr, AddConstraintContextAction(csqCannotApply, "Knuckle", 3, Actions, Event));
  TZtAction* Can = AddConstraintContextAction(csqCanApply, "Knuckle", 3, Actions, Event);
  TZtAction* Already = AddConstraintContextAction(csqAlready, "Straight", 4, Actions, Event);
  ASSERT_NE(nullptr, Can);
  ASSERT_NE(nullptr, Already);
  EXPECT_EQ(2, Actions.Count());
  EXPECT_FALSE(Can->Checked());
  EXPECT_TRUE(Already->Checked());
  EXPECT_EQ("Straight", Already->Caption());
}


// ---------------------------------------------------------------------------------------------
// Patch faces

std::vector<std::string> PatchFaceProcess(TCNPatchFace& AFace, TCNSurfaceGenerationOptions AOptions) {
  std::vector<std::string> Messages;
  // The qualified call skips the override in TCNPatchComplex, so a complex is patched here as a
  // plain face, with no internal manifold and no splitting. The graphic sent with each message is
  // dropped.
  AFace.TCNPatchFace::Process(AOptions, [&](const TInfoMessage& M, std::unique_ptr<TObject>) {
    EXPECT_TRUE(M.HasExtents());
    Messages.push_back(M.Caption);
  });
  return Messages;
}

TEST(CNPatchFaceTest, ATwoSidedFaceGetsAFourSidedPatchWithTwoCollapsedEdges) {
  // A lens cut by hand (face finding takes no double edges): two arcs between A and B, with
  // cross-boundary tangents pointing into the lens.
  TManifold M;
  // All three factories have to be set before the first edge or face is added, since the casts
  // below depend on the types they make.
  M.SetEdgeFactory([](TManifold* AM) -> std::unique_ptr<TEdge> { return std::make_unique<TCNEdge>(AM); });
  M.SetFinFactory([](TManifold* AM, TEdge* E) -> std::unique_ptr<TFin> { return std::make_unique<TCNFin>(AM, E); });
  M.SetFaceFactory([](TManifold* AM) -> std::unique_ptr<TFace> { return std::make_unique<TCNPatchFace>(AM); });
  TVertex* A = M.AddVertex({0, 0, 0});
  TVertex* B = M.AddVertex({4, 0, 0});
  auto* Upper = static_cast<TCNEdge*>(M.AddEdge(A, B));
  auto* Lower = static_cast<TCNEdge*>(M.AddEdge(B, A));
  for (TCNEdge* E : {Upper, Lower}) E->SetBezierEdgeShape(true);
  surfacetest::FillCurve(Upper->Position().BSpline(), 4, {{0, 0, 0}, {1, 1.5, 0}, {3, 1.5, 0}, {4, 0, 0}});
  surfacetest::FillCurve(Lower->Position().BSpline(), 4, {{4, 0, 0}, {3, -1.5, 0}, {1, -1.5, 0}, {0, 0, 0}});
  // Sets both directions of the link. A loop with only one of them set could be walked one way but
  // not back.
  auto Link = [](TFin* F, TFin* G) {
    F->SetNext(G);
    G->SetLast(F);
  };
  // Upper runs from A to B and Lower from B to A, so the two second fins follow one another round
  // the lens, and the two first fins go round the outside the other way.
  Link(Upper->Fin2(), Lower->Fin2());
  Link(Lower->Fin2(), Upper->Fin2());
  Link(Upper->Fin1(), Lower->Fin1());
  Link(Lower->Fin1(), Upper->Fin1());
  auto* Lens = static_cast<TCNPatchFace*>(M.AddFace(Upper->Fin2()));
  M.AddFace(Upper->Fin1())->SetBoundary(true);
  // Each tangent points from its own arc into the lens: down from the upper one, up from the lower
  // one.
  surfacetest::FillCurve(static_cast<TCNFin*>(Upper->Fin2())->TangentCurve().BSpline(), 2, {{0, -1, 0}, {0, -1, 0}});
  surfacetest::FillCurve(static_cast<TCNFin*>(Lower->Fin2())->TangentCurve().BSpline(), 2, {{0, 1, 0}, {0, 1, 0}});
  TCNSurfaceGenerationOptions O = TCNSurface().SurfaceType();
  O.PatchType = sptCoons;
  EXPECT_TRUE(PatchFaceProcess(*Lens, O).empty());
  ASSERT_NE(nullptr, dynamic_cast<TBSplineSurface*>(Lens->Surface()));
  int Collapsed = 0;
  // A lens has two real sides, so two of the four patch sides have to shrink to points.
  for (int E = 0; E < 4; ++E) Collapsed += Lens->PatchEdges().GetEdgeGeometry(E).EdgeType() == egtDegenerate;
  EXPECT_EQ(2, Collapsed);
  // The two collapsed sides sit at the lens's two tips.
  TSurface& S = *Lens->Surface();
  // A border whose two ends coincide is taken as collapsed. The tips are A and B, 4 apart in X;
  // the absolute value leaves open which of them lies at the lower U.
  const TMVector P0 = S.Fuv(S.MinU(), S.MinV()), P1 = S.Fuv(S.MinU(), S.MaxV());
  const TMVector Q0 = S.Fuv(S.MaxU(), S.MinV()), Q1 = S.Fuv(S.MaxU(), S.MaxV());
  ExpectVector(P0, P1, 1e-9);
  ExpectVector(Q0, Q1, 1e-9);
  EXPECT_NEAR(4, std::fabs(P0.X - Q0.X), 1e-9);
}

TEST(CNPatchFaceTest, TheBuilderFollowsThePatchTypeAndTheNumberOfSides) {
  SurfaceNetwork N;
  N.Polygon({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {2, 4, 0}, {0, 3, 0}});
  N.Curve("R1", {{4, 0, 0}, {8, 0, 0}});
  N.Curve("R2", {{8, 0, 0}, {8, 3, 0}});
  N.Curve("R3", {{8, 3, 0}, {4, 3, 0}});
  // No patches from the surface itself: the faces only get their sides and tangent curves, and
  // each type is then tried on them by hand.
  N.Options(sptNone);
  N.Surface->Faces();
  TCNPatchComplex* Five = nullptr;
  TCNPatchComplex* Four = nullptr;
  // The conditional picks the variable that is assigned to, so the five-sided face goes to Five
  // and the other to Four.
  for (TCNPatchComplex* F : N.InnerFaces()) (F->Count() == 5 ? Five : Four) = F;
  ASSERT_TRUE(Five && Four);
  TCNSurfaceGenerationOptions O = N.Surface->SurfaceType();

  O.PatchType = sptCoonsGregory;
  EXPECT_EQ(std::vector<std::string>{CNPatchFaceTooManyEdges}, PatchFaceProcess(*Five, O));
  EXPECT_FALSE(Five->HasPatch());
  O.PatchType = sptGregoryNPatch;
  // An n-sided type on a four-sided face gives an ordinary Coons-Gregory patch, a TSurface, and
  // not an n-sided one.
  EXPECT_TRUE(PatchFaceProcess(*Four, O).empty());
  EXPECT_NE(nullptr, dynamic_cast<TCNCoonsGregoryPatch*>(Four->Surface()));
  struct Case {
    TCNSurfacePatchType Type;
    const TClassDescriptor* Kind;
  };
  // The same face is processed over and over, so each run also has to replace the patch of the run
  // before.
  for (const Case& C : {Case{sptLinearCoonsBezier, &TBSplineSurface::ClassInfo}, Case{sptCubicCoonsBezier, &TBSplineSurface::ClassInfo},
                        Case{sptCoons, &TBSplineSurface::ClassInfo}, Case{sptGregory, &TGregorySurface::ClassInfo},
                        Case{sptCoonsBrown, &TCNCoonsBrownPatch::ClassInfo}, Case{sptCoonsGregory, &TCNCoonsGregoryPatch::ClassInfo}}) {
    O.PatchType = C.Type;
    EXPECT_TRUE(PatchFaceProcess(*Four, O).empty()) << C.Type;
    ASSERT_NE(nullptr, Four->Surface()) << C.Type;
    // Class names are compared because the kind has to match exactly; a dynamic_cast would also
    // accept a derived class.
    EXPECT_EQ(C.Kind->Name, Four->Surface()->ClassName()) << C.Type;
    // Every patch passes through the face's corners.
    const TMVector P = Four->Surface()->Fuv(Four->Surface()->MinU(), Four->Surface()->MinV());
    bool AtCorner = false;
    // Any corner will do, since which one lies at the lowest U and V depends on the face's first
    // fin.
    for (TFin* Fin : Four->Fins()) AtCorner = AtCorner || std::hypot(P.X - Fin->Position().X, P.Y - Fin->Position().Y) < 1e-6;
    EXPECT_TRUE(AtCorner) << C.Type;
  }
  O.PatchType = sptNone;
  EXPECT_TRUE(PatchFaceProcess(*Four, O).empty());
  // The face still held the patch of the last case, so sptNone has to remove an old patch as well
  // as make no new one.
  EXPECT_FALSE(Four->HasPatch());
}

TEST(CNPatchFaceTest, CopyingAndReversingKeepThePatch) {
  SurfaceNetwork N;
  N.Polygon(SurfaceRectangle);
  N.Options(sptCoonsBrown);
  N.Surface->Faces();
  TCNPatchComplex* Face = N.InnerFaces()[0];
  ASSERT_NE(nullptr, dynamic_cast<TCNCoonsBrownPatch*>(Face->Surface()));
  // Noted before the reversal, which exchanges sides 0 and 1. Their ends are used because both
  // sides start at the same corner, where an exchange would not show.
  const TMVector Corner0 = Face->PatchEdges().GetEdgeGeometry(0).Last();
  const TMVector Corner1 = Face->PatchEdges().GetEdgeGeometry(1).Last();

  TManifold Other;
  TCNPatchFace Copy(&Other);
  Copy.Assign(*Face);
  auto* CopiedPatch = dynamic_cast<TCNCoonsBrownPatch*>(Copy.Surface());
  ASSERT_NE(nullptr, CopiedPatch);
  // The copy evaluates its own patch edges, not the source's.
  EXPECT_EQ(&Copy.PatchEdges(), &CopiedPatch->PatchEdges());
  ExpectVector(Face->Surface()->Fuv(0.3, 0.7), Copy.Surface()->Fuv(0.3, 0.7), 1e-12);

  Face->ReverseOrientation();
  ExpectVector(Corner1, Face->PatchEdges().GetEdgeGeometry(0).Last(), 1e-12);
  ExpectVector(Corner0, Face->PatchEdges().GetEdgeGeometry(1).Last(), 1e-12);

  // The plain setter keeps copies only.
  TBSplineSurface Plane(2, 2);
  // The copy takes a duplicate, so the local Plane can go out of scope without leaving the face
  // with a dangling surface.
  Copy.SetSurface(&Plane);
  EXPECT_NE(&Plane, Copy.Surface());
  EXPECT_NE(nullptr, dynamic_cast<TBSplineSurface*>(Copy.Surface()));
  Copy.SetSurface(static_cast<TSurface*>(nullptr));
  EXPECT_EQ(nullptr, Copy.Surface());
}

TEST(CNPatchFaceTest, NSidedPatchTypesWorkThroughThePatchFace) {
  struct Case {
    TCNSurfacePatchType Type;
    std::vector<TMVector> Polygon;
  };
  const std::vector<TMVector> Pentagon{{0, 0, 0}, {4, 0, 0}, {5, 3, 1}, {2, 5, 1}, {-1, 3, 0}};
  const std::vector<TMVector> Triangle{{0, 0, 0}, {4, 0, 0}, {2, 3, 1}};
  for (const Case& C : {Case{sptLSqrsNPatch_C0, Pentagon}, Case{sptLSqrsNPatch_C1, Pentagon}, Case{sptGregoryNPatch, Pentagon},
                        Case{sptLSqrsNPatch_C0, Triangle}, Case{sptLSqrsNPatch_C1, Triangle}, Case{sptGregoryNPatch, Triangle}}) {
    SurfaceNetwork N;
    N.Polygon(C.Polygon);
    // Without splitting the five-sided face reaches the patch face whole.
    N.Options(C.Type, false, false);
    // Zero although patching succeeded: Patches() lists only TSurface objects, and an n-sided
    // patch is kept by its face under NPatch().
    EXPECT_EQ(0, N.Surface->Patches().Count()) << C.Type;
    EXPECT_TRUE(N.Captions().empty()) << C.Type << " " << N.Captions().front();
    ASSERT_EQ(2, N.Surface->FaceList().Count()) << C.Type;
    TCNPatchFace* Face = nullptr;
    for (int I = 0; I < 2; ++I)
      if (!N.Surface->FaceList().GetFace(I)->TFace::Boundary()) Face = N.Surface->FaceList().GetFace(I);
    ASSERT_NE(nullptr, Face) << C.Type;
    EXPECT_EQ(static_cast<int>(C.Polygon.size()), Face->Count());
    EXPECT_EQ(nullptr, Face->Surface());
    ASSERT_NE(nullptr, Face->NPatch()) << C.Type;
    ASSERT_NE(nullptr, Face->PolygonRepresentation());
    EXPECT_GT(Face->PolygonRepresentation()->Count(), 0);
    auto* Least = dynamic_cast<TLeastSquaresNPatch*>(Face->NPatch());
    if (C.Type == sptGregoryNPatch) {
      EXPECT_NE(nullptr, dynamic_cast<TGregoryNPatch*>(Face->NPatch()));
    } else {
      ASSERT_NE(nullptr, Least);
      // The C0 type asks for position only, with a uniform footprint; the C1 type asks for tangent
      // continuity too, with a projected one.
      EXPECT_EQ(C.Type == sptLSqrsNPatch_C0 ? lsptG0 : lsptG1, Least->PatchType());
      EXPECT_EQ(C.Type == sptLSqrsNPatch_C0 ? fptUniform : fptProjected, Least->FootprintType());
    }
    // The patch's corners are the face's.
    ASSERT_EQ(Face->Count(), Face->NPatch()->Vertices().Count());
    for (int I = 0; I < Face->NPatch()->Vertices().Count(); ++I) {
      const TMVector P = Face->NPatch()->Vertices().GetVertex(I)->Position();
      bool Found = false;
      for (const TMVector& Q : C.Polygon) Found = Found || std::hypot(P.X - Q.X, P.Y - Q.Y, P.Z - Q.Z) < 1e-6;
      EXPECT_TRUE(Found) << C.Type;
    }
    // The surface's polygons and parameter lines come from the n-sided patch.
    TPolygonList Polygons;
    N.Surface->Polygons(Polygons, sdoDefault);
    EXPECT_EQ(Face->PolygonRepresentation()->Count(), Polygons.Count());
    TPolylineList Lines;
    N.Surface->Parameters(Lines);
    EXPECT_GT(Lines.Count(), 0);
    // Faces holding an n-sided patch cannot be copied.
    TManifold Other;
    TCNPatchFace Copy(&Other);
    // Raises instead of leaving a face without its patch. Compare CopyingAndReversingKeepThePatch,
    // where a four-sided patch is copied.
    ExpectMessage("TCNPatchFace.Assign - Not implemented for NPatches", [&] { Copy.Assign(*Face); });
  }
}

TEST(CNPatchFaceTest, AMissingNSidedBuilderIsReported) {
  TCNPatchBuildersScope Keep;
  CNPatchBuilders().GregoryNPatch = nullptr;
  SurfaceNetwork N;
  N.Polygon({{0, 0, 0}, {4, 0, 0}, {2, 3, 1}});
  N.Options(sptGregoryNPatch);
  N.Surface->Faces();
  EXPECT_EQ(std::vector<std::string>{"Gregory n-sided patch is not available"}, N.Captions());
  EXPECT_FALSE(N.InnerFaces()[0]->HasPatch());
}

// ---------------------------------------------------------------------------------------------
// Regular subdivision

std::vector<TMVector> RegularPolygon(int N, double Radius) {
  std::vector<TMVector> Result;
  // Counter-clockwise, with the first corner at (Radius, 0, 0). Multiplying before dividing by N
  // keeps the angle in floating point.
  for (int I = 0; I < N; ++I) Result.push_back({Radius * std::cos(I * 2 * Pi / N), Radius * std::sin(I * 2 * Pi / N), 0});
  return Result;
}

TEST(CNRegularSubDivisionTest, AFaceOfNSidesBecomesNQuadrilateralsAboutItsCentre) {
  for (int Sides : {3, 4, 5, 6}) {
    SurfaceNetwork N;
    N.Polygon(RegularPolygon(Sides, 3));
    // With splitting off the surface leaves its face whole. The test then divides the face of the
    // surface's own manifold, not an internal copy.
    N.Options(sptNone, false, false);
    N.Surface->Faces();
    // The surface's own face, split in the surface's manifold.
    TFace* F = N.InnerFaces()[0];
    TManifold& Inner = N.Surface->Manifold();
    TCNRegularSubDivision SubDivision(F);
    // False is success: SubDivide, like Decompose and GenerateDecomposition, returns true when it
    // fails.
    ASSERT_FALSE(SubDivision.SubDivide(F)) << Sides;
    ASSERT_EQ(Sides, SubDivision.Count());
    // The centre is the mean of the Q points, and the centre vertex sits there.
    TMVector Mean;
    for (int I = 0; I < Sides; ++I) Mean = vecmath::Add(Mean, SubDivision.GetEdge(I)->Q);
    ExpectVector(vecmath::Mul(Mean, 1.0 / Sides), SubDivision.P0, 1e-12);
    ExpectVector(SubDivision.P0, SubDivision.Centre()->Position(), 1e-12);
    // The number of edges at the centre, one spoke for each side.
    EXPECT_EQ(Sides, SubDivision.Centre()->Count());
    int Quads = 0;
    for (TFace* Piece : Inner.Faces()) {
      EXPECT_NO_THROW(Piece->Validate());
      if (!Piece->TFace::Boundary()) Quads += Piece->Count() == 4;
    }
    EXPECT_EQ(Sides, Quads) << Sides;
    for (int I = 0; I < Sides; ++I) {
      const TCNRegularSubDivisionEdge& E = *SubDivision.GetEdge(I);
      // Straight sides split at their exact middle; the spokes run from the centre.
      const TMVector A = RegularPolygon(Sides, 3)[static_cast<size_t>(I)];
      const TMVector B = RegularPolygon(Sides, 3)[static_cast<size_t>((I + 1) % Sides)];
      const TMVector Mid = vecmath::Mul(vecmath::Add(A, B), 0.5);
      bool AtAMiddle = false;
      // Accepts the middle of any side, as the subdivision may number its edges from a different
      // side than the polygon does.
      for (int K = 0; K < Sides; ++K) {
        const TMVector M2 = vecmath::Mul(vecmath::Add(RegularPolygon(Sides, 3)[static_cast<size_t>(K)],
                                                      RegularPolygon(Sides, 3)[static_cast<size_t>((K + 1) % Sides)]), 0.5);
        AtAMiddle = AtAMiddle || vecmath::Len(vecmath::Sub(M2, E.P3)) < 1e-6;
      }
      EXPECT_TRUE(AtAMiddle) << Sides << " " << I;
      (void)Mid;
      ASSERT_NE(nullptr, E.Spoke());
      // Fixes the direction of a spoke: its first fin stands at the centre and its second at the
      // middle of the side.
      ExpectVector(SubDivision.P0, E.Spoke()->Fin1()->Position(), 1e-12);
      ExpectVector(E.P3, E.Spoke()->Fin2()->Position(), 1e-9);
      EXPECT_EQ(4, E.Spoke()->Position().Count());
      // The new edges need cross-boundary tangents as well, or the quadrilaterals between them
      // could not be patched.
      EXPECT_GE(static_cast<TCNFin*>(E.Spoke()->Fin1())->TangentCurve().Count(), 2);
    }
    // Above four sides the P1 points are flattened into one plane (all at Z = 0 here anyway).
    for (int I = 0; I < Sides; ++I) EXPECT_NEAR(0, SubDivision.GetEdge(I)->P1.Z, 1e-9);
  }
}

TEST(CNRegularSubDivisionTest, ASpokeStartsHalfwayBetweenNeighboursThatTheSideCannotExpress) {
  SurfaceNetwork N;
  N.Polygon(RegularPolygon(5, 3));
  N.Options(sptNone, false, false);
  N.Surface->Faces();
  TFace* F = N.InnerFaces()[0];
  TFin* Side = F->First();
  // The derivatives of the two neighbouring sides where they meet this one. They are taken before
  // SubDivide, which splits the sides and so changes what Last() and Next() lead to.
  const TMVector A = static_cast<TCNFin*>(Side->Last())->Derivative();
  const TMVector B = static_cast<TCNFin*>(Side->Next()->Adjacent())->Derivative();
  // A cross-boundary tangent along the side itself: the neighbours' derivatives cannot be
  // written in terms of it and the side's derivative.
  const TMVector Along = vecmath::Sub(Side->Position(), Side->Adjacent()->Position());
  surfacetest::FillCurve(static_cast<TCNFin*>(Side)->TangentCurve().BSpline(), 2, {Along, Along});
  TCNRegularSubDivision SubDivision(F);
  ASSERT_FALSE(SubDivision.SubDivide(F));
  const TCNRegularSubDivisionEdge& E = *SubDivision.GetEdge(0);
  // Only directions are compared, hence the unit vectors; how far P2 lies from P3 is not laid down
  // here.
  ExpectVector(vecmath::Unit(vecmath::Add(A, B)), vecmath::Unit(vecmath::Sub(E.P2, E.P3)), 1e-9);
}

TEST(CNRegularSubDivisionTest, PFlatteningOnlyAboveFourSides) {
  // A warped face: the corners go up and down alternately.
  for (int Sides : {4, 5}) {
    std::vector<TMVector> Warped = RegularPolygon(Sides, 3);
    // For five corners the heights are 0.8, -0.65, 1.28, -0.95 and 1.76. The growing factor keeps
    // them from being symmetric, which might put the P1 points into one plane by chance.
    for (size_t I = 0; I < Warped.size(); ++I) Warped[I].Z = (I % 2 == 0 ? 0.8 : -0.5) * (1 + 0.3 * I);
    SurfaceNetwork N;
    // The first side bulges up: its middle no longer follows the others.
    for (size_t I = 0; I < Warped.size(); ++I) {
      const TMVector A = Warped[I], B = Warped[(I + 1) % Warped.size()];
      if (I == 0)
        N.Curve("C1", {A, {(A.X + B.X) / 2, (A.Y + B.Y) / 2, (A.Z + B.Z) / 2 + 1.5}, B});
      else
        N.Curve("C" + std::to_string(I + 1), {A, B});
    }
    N.Options(sptNone, false, false);
    N.Surface->Faces();
    TFace* F = N.InnerFaces()[0];
    TCNRegularSubDivision SubDivision(F);
    ASSERT_FALSE(SubDivision.SubDivide(F)) << Sides;
    TRPoints Points;
    for (int I = 0; I < Sides; ++I) Points.Add(std::make_unique<TRPoint>(SubDivision.GetEdge(I)->P1));
    // The plane is fitted to the P1 points themselves, so the largest distance from it measures
    // how flat they are, whatever way the plane is tilted.
    TMPlane Plane;
    LeastSquaresPlane(Points, fitOrthogonal, Plane);
    double Off = 0;
    for (int I = 0; I < Sides; ++I) Off = std::max(Off, std::fabs(DistanceFromPointToPlane(Plane, SubDivision.GetEdge(I)->P1)));
    // With five sides the points have been moved into one plane and only rounding is left. With
    // four they have to stay where they were, and the bulge keeps them visibly off it.
    if (Sides > 4)
      EXPECT_LT(Off, 1e-9);
    else
      EXPECT_GT(Off, 1e-3);
  }
}

TEST(CNRegularSubDivisionTest, ManySidedFacesArePatchedAfterRegularSubdivision) {
  for (int Sides : {3, 5, 6}) {
    SurfaceNetwork N;
    N.Polygon(RegularPolygon(Sides, 3));
    TCNSurfaceGenerationOptions O = N.Surface->SurfaceType();
    // Otherwise the three-sided face could be patched directly as a triangle. With triangles
    // refused it is divided too, into three quadrilaterals.
    O.AllowTriangles = false;
    N.Surface->SetSurfaceType(O);
    EXPECT_EQ(Sides, N.Surface->Patches().Count()) << Sides;
    EXPECT_TRUE(N.Captions().empty()) << Sides << " " << N.Captions().front();
    // The patches meet the boundary curves and one another at the centre.
    for (int I = 0; I < N.Surface->Patches().Count(); ++I) {
      TSurface* S = N.Surface->Patches().GetSurface(I);
      for (double U : {0.0, 0.5, 1.0})
        for (double V : {0.0, 0.5, 1.0}) EXPECT_TRUE(surfacetest::Finite(S->Fuv(U, V)));
    }
    // Merged into the surface: a centre vertex and a spoke per side.
    N.Surface->RemoveSubManifolds();
    // N corners, N side middles and the centre make 2N + 1 vertices; 2N half sides and N spokes
    // make 3N edges. For five sides that is 11 and 15.
    EXPECT_EQ(2 * Sides + 1, N.Surface->Manifold().Vertices().Count()) << Sides;
    EXPECT_EQ(3 * Sides, N.Surface->Manifold().Edges().Count()) << Sides;
    EXPECT_EQ(Sides, N.Surface->Patches().Count()) << Sides;
  }
}

// ---------------------------------------------------------------------------------------------
// Subdivision patch

// The patch takes its steps (five unless asked); the surface's polygons at the default quality
// take no more steps than give its sides the density of that quality (four: 16 segments a side).
TEST(CNSubDivisionPatchTest, FiveStepsThroughThePatchFace) {
  struct Case {
    std::vector<TMVector> Polygon;
    int Iterations, Quads, AtDefault;
  };
  // The first step makes one quadrilateral per side and each further step makes four of every one.
  // Five steps give 4 * 4^4 = 1024 for the rectangle and 3 * 4^4 = 768 for the triangle; four
  // steps give 256 and 192. The request for a million is cut to the limit, 4 * 1024 = 4096, which
  // is six steps.
  for (const Case& C : {Case{SurfaceRectangle, 0, 1024, 256}, Case{{{0, 0, 0}, {4, 0, 0}, {2, 3, 1}}, 0, 768, 192},
                        Case{SurfaceRectangle, 2, 16, 16}, Case{SurfaceRectangle, 1000000, 4 * 1024, 256}}) {
    SurfaceNetwork N;
    N.Polygon(C.Polygon);
    TCNSurfaceGenerationOptions O = N.Surface->SurfaceType();
    O.PatchType = sptSubdivision;
    O.SubdivisionIterations = C.Iterations;
    N.Surface->SetSurfaceType(O);
    EXPECT_EQ(0, N.Surface->Patches().Count());
    EXPECT_EQ(2, N.Surface->FaceList().Count());
    EXPECT_TRUE(N.Captions().empty()) << N.Captions().front();
    TCNPatchComplex* Face = N.InnerFaces()[0];
    ASSERT_NE(nullptr, Face->SubDivisionPatch());
    // Zero stands for "not asked" and becomes five. Too large a count set in code is reduced to
    // the limit, whereas ReadDataFromFile refuses it.
    EXPECT_EQ(C.Iterations > 0 ? std::min(C.Iterations, CNSubDivisionMaxIterations) : 5, Face->SubDivisionPatch()->Iterations());
    ASSERT_NE(nullptr, Face->PolygonRepresentation());
    EXPECT_EQ(C.Quads, Face->PolygonRepresentation()->Count());
    TPolygonList Polygons;
    N.Surface->Polygons(Polygons, sdoDefault);
    EXPECT_EQ(C.AtDefault, Polygons.Count());
    TPolylineList Lines;
    N.Surface->Parameters(Lines);
    EXPECT_GT(Lines.Count(), C.Quads);
  }
}

// A surface over the polygon, generated without patches, so that its face carries sides and
// tangent curves for a subdivision patch made by hand.
struct SubDivisionFace {
  // Owns everything the face hangs on, so a patch built on Face must not be used after this object
  // is gone.
  SurfaceNetwork N;
  TCNPatchComplex* Face = nullptr;
  explicit SubDivisionFace(const std::vector<TMVector>& APolygon) {
    N.Polygon(APolygon);
    N.Options(sptNone);
    N.Surface->Faces();
    Face = N.InnerFaces()[0];
  }
};

TEST(CNSubDivisionPatchTest, TheFirstStepSplitsAtTheSideMiddlesAndTheFacePoint) {
  SubDivisionFace S({{0, 0, 0}, {4, 0, 0}, {4, 3, 0.5}, {0, 3, 0}});
  TCNSubDivisionPatch Patch(S.Face, 1);
  Patch.Generate();
  TManifold& M = Patch.Mesh();
  EXPECT_EQ(4, M.Faces().Count());
  // Four corners, four side middles and one face point. Together with the 8 boundary and 4
  // interior edges counted below, 9 - 12 + 4 = 1, so the mesh has no face for the outside.
  EXPECT_EQ(9, M.Vertices().Count());
  int Interior = 0, Boundary = 0;
  for (TEdge* E : M.Edges()) {
    auto* SE = static_cast<TCNSubdivisionEdge*>(E);
    const double U1 = static_cast<TCNSubDivisionFin*>(E->Fin1())->FU;
    const double U2 = static_cast<TCNSubDivisionFin*>(E->Fin2())->FU;
    if (SE->OnBoundary()) {
      ++Boundary;
      // After one step a side runs from 0 to 2 with its middle at 1, so each half spans one unit:
      // 0 to 1 or 1 to 2. The first fin has the lower value.
      EXPECT_TRUE((U1 == 0 && U2 == 1) || (U1 == 1 && U2 == 2)) << U1 << " " << U2;
    } else {
      ++Interior;
      // From a side's middle (an edge vertex) to the face point (an interior vertex).
      auto* A = static_cast<TCNSubdivisionVertex*>(E->Fin1()->Vertex());
      auto* B = static_cast<TCNSubdivisionVertex*>(E->Fin2()->Vertex());
      // Exactly one end is a side middle. Together with the next line this rules out edges that
      // join two middles or two corners.
      EXPECT_NE(A->FVertexType == vtEdge, B->FVertexType == vtEdge);
      EXPECT_TRUE(A->FVertexType == vtInternal || B->FVertexType == vtInternal);
    }
  }
  EXPECT_EQ(8, Boundary);
  EXPECT_EQ(4, Interior);
}

TEST(CNSubDivisionPatchTest, BoundaryVerticesStayOnTheirSidesAndCornersStayPut) {
  const std::vector<TMVector> Corners{{0, 0, 0}, {4, 0, 0.3}, {4, 3, 1}, {0, 3, 0}};
  SubDivisionFace S(Corners);
  // A curved side: the boundary points must follow the curve, not its chord.
  TCNSubDivisionPatch Patch(S.Face, 3);
  Patch.Generate();
  int OnSides = 0;
  for (TEdge* E : Patch.Mesh().Edges()) {
    auto* SE = static_cast<TCNSubdivisionEdge*>(E);
    if (!SE->OnBoundary()) continue;
    for (TFin* F : {E->Fin1(), E->Fin2()}) {
      auto* SF = static_cast<TCNSubDivisionFin*>(F);
      // The vertex has to lie where the side's own curve is at the fin's parameter, so the
      // position and FU are checked against each other.
      ExpectVector(SE->Ft(SF->FU).Position, F->Position(), 1e-9);
      ++OnSides;
    }
  }
  // Three steps cut each of the four sides into 2^3 = 8 edges, and each edge has two fins: 64
  // checks. Without the count, a mesh with no boundary edges would pass.
  EXPECT_EQ(2 * 4 * 8, OnSides);
  for (const TMVector& C : Corners) {
    bool Found = false;
    for (TVertex* V : Patch.Mesh().Vertices())
      Found = Found || (static_cast<TCNSubdivisionVertex*>(V)->FVertexType == vtCorner && vecmath::Len(vecmath::Sub(V->Position(), C)) < 1e-9);
    EXPECT_TRUE(Found);
  }
  // The interior stays near the face: no point leaves its box by more than the rise of a corner.
  for (TVertex* V : Patch.Mesh().Vertices()) {
    const TMVector P = V->Position();
    EXPECT_TRUE(P.X > -0.5 && P.X < 4.5 && P.Y > -0.5 && P.Y < 3.5 && P.Z > -1 && P.Z < 2) << P.X << " " << P.Y << " " << P.Z;
  }
  // Every side of a plane-like face is continuous.
  for (TEdge* E : Patch.Mesh().Edges())
    if (auto* SE = static_cast<TCNSubdivisionEdge*>(E); SE->OnBoundary()) {
      EXPECT_EQ(etdtContinuous, SE->FEdgeDerivativeType);
    }
}

TEST(CNSubDivisionPatchTest, OnlyTrianglesAndQuadrilateralsBecomePolygons) {
  TManifold M;
  // Faces made later by Subdivide come from the same factory, so the casts in the loop below hold
  // for them too.
  M.SetFaceFactory([](TManifold* AM) -> std::unique_ptr<TFace> { return std::make_unique<TCNSubDivisionFace>(AM); });
  std::vector<TVertex*> V;
  for (const TMVector& P : RegularPolygon(5, 1)) V.push_back(M.AddVertex(P));
  for (size_t I = 0; I < V.size(); ++I) M.AddEdge(V[I], V[(I + 1) % V.size()]);
  auto* Pentagon = static_cast<TCNSubDivisionFace*>(M.AddFace(std::span<TVertex* const>(V.data(), V.size())));
  TPolygonList Polygons;
  Pentagon->CollectPolygons(Polygons);
  EXPECT_EQ(0, Polygons.Count());
  // Cuts the pentagon into a triangle, V0 V1 V2, and a quadrilateral, V0 V2 V3 V4.
  Pentagon->Subdivide(V[0], V[2]);
  for (TFace* F : M.Faces()) static_cast<TCNSubDivisionFace*>(F)->CollectPolygons(Polygons);
  ASSERT_EQ(2, Polygons.Count());
  // The two have 3 and 4 corners in an order that is left open; 3 + 4 - 4 = 3 holds either way.
  EXPECT_EQ(3, Polygons.GetPolygon(0)->Count() + Polygons.GetPolygon(1)->Count() - 4);
}

// ---------------------------------------------------------------------------------------------
// Decomposition

TEST(CNDecompositionTest, AFaceInTheXYPlaneIsCutAlongXAndYOnly) {
  SurfaceNetwork N;
  N.Polygon({{0, 0, 0}, {4, 0, 0}, {8, 0.3, 0}, {6, 4, 0}, {1, 4, 0}});
  N.Options(sptNone, false, false);
  N.Surface->Faces();
  // Still the whole five-sided face, since both kinds of splitting were off. A decomposition works
  // on the internal face and its manifold, not on the complex's own sides.
  TFace* F = N.InnerFaces()[0]->InternalFace();
  TCNDecomposition D;
  ASSERT_FALSE(D.GenerateDecomposition(*F));
  // Z is left out: the face is flat in that direction, so no cut across Z could divide it.
  ASSERT_EQ(2, D.Count());
  ExpectVector({1, 0, 0}, D.GetDirection(0)->Direction(), 0);
  ExpectVector({0, 1, 0}, D.GetDirection(1)->Direction(), 0);
  std::vector<std::string> Lines;
  D.Report(Lines);
  ASSERT_GE(Lines.size(), 3u);
  EXPECT_EQ("Original Face Sides: 5", Lines[0]);
  EXPECT_EQ("  Direction: [1.000, 0.000, 0.000]", Lines[1]);
  int Ratios = 0, Directions = 0;
  for (const std::string& L : Lines) {
    // rfind with position 0 tests only the start of the line, so this is a check for a prefix.
    Directions += L.rfind("  Direction: [", 0) == 0;
    if (L.rfind("  AspectRatio: ", 0) == 0) {
      ++Ratios;
      EXPECT_TRUE(std::regex_match(L, std::regex(R"(  AspectRatio: \d+\.\d{6})"))) << L;
    }
  }
  EXPECT_EQ(2, Directions);
  EXPECT_EQ(2, Ratios);
  // Each direction's slices: the lowest and highest vertex end the face, the others cut it.
  const TCNDecompositionDirection& X = *D.GetDirection(0);
  EXPECT_FALSE(X.GetSlice(0)->HasEnd2());
  EXPECT_FALSE(X.GetSlice(X.Count() - 1)->HasEnd2());
  EXPECT_EQ("   0 0.000 End", Lines[2]);
}

TEST(CNDecompositionTest, VerticesAtOneLocationMakeOneVertexToVertexCut) {
  SurfaceNetwork N;
  // Two vertices at X = 3 and X = 3.003 (top and bottom): one cut from one to the other.
  N.Polygon({{0, 0, 0}, {3, 0, 0}, {7, 0, 0}, {7, 2, 0}, {3.003, 2, 0}, {0, 2, 0}});
  N.Options(sptNone, false, false);
  N.Surface->Faces();
  // The two vertices differ by 0.003 in X, little enough to count as one location. Two separate
  // cuts there would leave a sliver between them.
  TFace* F = N.InnerFaces()[0]->InternalFace();
  TCNDecomposition D;
  ASSERT_FALSE(D.GenerateDecomposition(*F));
  const TCNDecompositionDirection& X = *D.GetDirection(0);
  int VertexCuts = 0;
  for (int I = 0; I < X.Count(); ++I) {
    const TCNDecompositionSlice& S = *X.GetSlice(I);
    // A slice whose second end is the neighbouring vertex runs along an existing side and divides
    // nothing, so it is left out of the count.
    if (S.HasEnd2() && S.End2.EndType == etVertex && !S.EndsAtNeighbour()) {
      ++VertexCuts;
      EXPECT_NEAR(3, S.End1.Position.X, 0.005);
      EXPECT_NEAR(3, S.End2.Position.X, 0.005);
      EXPECT_NE(S.End1.Position.Y, S.End2.Position.Y);
    }
  }
  EXPECT_EQ(1, VertexCuts);
  // Carried out: the face is now two rectangles, and both get patches.
  EXPECT_FALSE(D.Decompose());
  // The direction is known only after Decompose() on the line before, which chooses between X and
  // Y and carries out the cuts.
  ExpectVector({1, 0, 0}, D.SelectedDirection(), 0);
  int Quads = 0;
  for (TFace* Piece : N.InnerFaces()[0]->InternalManifold()->Faces()) {
    EXPECT_NO_THROW(Piece->Validate());
    Quads += !Piece->TFace::Boundary() && Piece->Count() == 4;
  }
  EXPECT_EQ(2, Quads);
}

TEST(CNDecompositionTest, TheLowerAspectRatioWinsAndTiesGoToTheEarlierAxis) {
  struct Case {
    const char* Name;
    std::vector<TMVector> Polygon;
    TMVector Winner;
  };
  // An octagon symmetric in X and Y scores the same along both: X, tested first, wins.
  const std::vector<TMVector> Octagon{{1, 0, 0}, {2, 0, 0}, {3, 1, 0}, {3, 2, 0}, {2, 3, 0}, {1, 3, 0}, {0, 2, 0}, {0, 1, 0}};
  for (const Case& C : {Case{"octagon", Octagon, {1, 0, 0}}}) {
    SurfaceNetwork N;
    N.Polygon(C.Polygon);
    N.Options(sptNone, false, false);
    N.Surface->Faces();
    TCNDecomposition D;
    ASSERT_FALSE(D.GenerateDecomposition(*N.InnerFaces()[0]->InternalFace())) << C.Name;
    ASSERT_EQ(2, D.Count());
    // Exact equality is intended: a tie has to be a true tie, or the check that X wins would only
    // test rounding.
    EXPECT_EQ(D.GetDirection(0)->AspectRatio(), D.GetDirection(1)->AspectRatio()) << C.Name;
    D.Decompose();
    ExpectVector(C.Winner, D.SelectedDirection(), 0);
  }
  // A tall hexagon: the two axes score differently and the lower one is chosen.
  SurfaceNetwork N;
  N.Polygon({{0, 0, 0}, {2, -1, 0}, {4, 0, 0}, {4, 9, 0}, {2, 10, 0}, {0, 9, 0}});
  N.Options(sptNone, false, false);
  N.Surface->Faces();
  TCNDecomposition D;
  ASSERT_FALSE(D.GenerateDecomposition(*N.InnerFaces()[0]->InternalFace()));
  const TCNDecompositionDirection* Best = nullptr;
  for (int I = 0; I < D.Count(); ++I)
    if (!D.GetDirection(I)->DecompositionFailed() && (!Best || D.GetDirection(I)->AspectRatio() < Best->AspectRatio()))
      Best = D.GetDirection(I);
  ASSERT_NE(nullptr, Best);
  D.Decompose();
  EXPECT_EQ(Best, D.Selected());
}

TEST(CNDecompositionTest, ACutMeetingABezierEdgeAtItsEndFails) {
  SurfaceNetwork N;
  N.Polygon({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {2, 4, 0}, {0, 3, 0}});
  TCNSurfaceGenerationOptions O = N.Surface->SurfaceType();
  O.PatchType = sptNone;
  O.BezierEdges = true;
  // The face has to stay whole, as its bottom side and top vertex are picked out below by their
  // coordinates.
  O.PerformRegularSubdivision = O.PerformIrregularSubdivision = false;
  N.Surface->SetSurfaceType(O);
  N.Surface->Faces();
  TFace* F = N.InnerFaces()[0]->InternalFace();
  // The bottom side, from (0, 0) to (4, 0), crossed by cuts across X from the top vertex.
  TFin* Bottom = nullptr;
  TFin* Top = nullptr;
  for (auto It = F->GetEnumerator(); It.MoveNext();) {
    TFin* Fin = It.Current();
    // A fin's adjacent fin stands at the other end of the edge, so both ends at Y = 0 single out
    // the bottom side.
    if (std::fabs(Fin->Position().Y) < 1e-9 && std::fabs(Fin->Adjacent()->Position().Y) < 1e-9) Bottom = Fin;
    if (std::fabs(Fin->Position().Y - 4) < 1e-9) Top = Fin;
  }
  ASSERT_TRUE(Bottom && Top);
  ASSERT_TRUE(static_cast<TCNEdge*>(Bottom->Edge())->BezierEdgeShape());
  TCNDecompositionDirection Direction(nullptr, {1, 0, 0});
  const TBSpline& Curve = static_cast<TCNEdge*>(Bottom->Edge())->Position().BSpline();
  // Read from the curve's first control point, so the cut falls exactly on the end of the curve
  // and not merely close to it.
  const double EndX = ControlPoint(Curve, 0).X;
  TCNDecompositionSlice AtEnd(&Direction, Top, EndX);
  AtEnd.End2.Fin = Bottom;
  AtEnd.End2.EndType = etIntersection;
  const int Edges = F->Manifold()->Edges().Count();
  // True is failure. A cut at the end of the curve would split off an edge without length; the
  // unchanged edge count shows that nothing was done before giving up.
  EXPECT_TRUE(AtEnd.SubdivideEdge());
  EXPECT_EQ(Edges, F->Manifold()->Edges().Count());
  TCNDecompositionSlice Inside(&Direction, Top, 2);
  Inside.End2.Fin = Bottom;
  Inside.End2.EndType = etIntersection;
  // Splits the bottom side at X = 2 and adds one edge. The intersection has now become a vertex,
  // which the face cut below needs, so SubdivideEdge has to come before SubdivideFace.
  EXPECT_FALSE(Inside.SubdivideEdge());
  EXPECT_EQ(Edges + 1, F->Manifold()->Edges().Count());
  EXPECT_EQ(etVertex, Inside.End2.EndType);
  EXPECT_NEAR(2, Inside.End2.Position.X, 1e-6);
  EXPECT_FALSE(Inside.SubdivideFace());
  EXPECT_EQ(Edges + 2, F->Manifold()->Edges().Count());
}

TEST(CNDecompositionTest, AZeroLengthDerivativeIsReportedOnTheConsole) {
  SurfaceNetwork N;
  N.Polygon({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {2, 4, 0}, {0, 3, 0}});
  N.Options(sptNone, false, false);
  N.Surface->Faces();
  TFace* F = N.InnerFaces()[0]->InternalFace();
  std::vector<TFin*> Loop;
  for (auto It = F->GetEnumerator(); It.MoveNext();) Loop.push_back(It.Current());
  // The side after the first corner has no derivative at either end.
  TFin* Corner = Loop[0];
  auto* Next = static_cast<TCNEdge*>(Corner->Next()->Edge());
  const TMVector A = Next->Fin1()->Position(), B = Next->Fin2()->Position();
  // Doubled control points at both ends make a cubic whose first derivative is zero there, while
  // the curve still runs from A to B.
  surfacetest::FillCurve(Next->Position().BSpline(), 4, {A, A, B, B});
  TCNDecompositionDirection Direction(nullptr, {1, 0, 0});
  TCNDecompositionSlice Cut(&Direction, Corner, Corner->Position().X);
  Cut.End2.Fin = Loop[2];
  Cut.End2.EndType = etVertex;
  Cut.End2.Position = Loop[2]->Position();
  // Generating the surface has already written its own lines; without clearing, Lines[0] would be
  // the begin line.
  N.Lines.clear();
  EXPECT_NO_THROW(Cut.SubdivideEdge());
  ASSERT_FALSE(N.Lines.empty());
  EXPECT_EQ(0u, N.Lines[0].find("TCNDecompositionSlice.Derivative - Error Zerolength Derivative on C")) << N.Lines[0];
}

TEST(CNDecompositionTest, AFaceWithAFlatCornerIsDecomposedAndPatched) {
  SurfaceNetwork N;
  N.Polygon({{0, 0, 0}, {4, 0, 0}, {8, 0.3, 0}, {6, 4, 0}, {1, 4, 0}});
  EXPECT_GE(N.Surface->Patches().Count(), 2);
  EXPECT_TRUE(N.Captions().empty()) << N.Captions().front();
  TCNPatchComplex* Complex = N.InnerFaces()[0];
  ASSERT_NE(nullptr, Complex->InternalManifold());
  for (TFace* Piece : Complex->InternalManifold()->Faces())
    if (!Piece->TFace::Boundary()) {
      // Four sides or fewer, as three-sided pieces are patched directly while triangles are
      // allowed.
      EXPECT_LE(Piece->Count(), 4);
    }
  // Merged into the surface: the cuts' ends inside the sides split the surface's edges there.
  {
    SurfaceNetwork M;
    M.Polygon({{0, 0, 0}, {4, 0, 0}, {8, 0.3, 0}, {6, 4, 0}, {1, 4, 0}});
    // Both counts are taken before the merge, which does away with the internal manifold they are
    // read from.
    const int Patches = M.Surface->Patches().Count();
    const int InnerEdges = M.InnerFaces()[0]->InternalManifold()->Edges().Count();
    M.Surface->RemoveSubManifolds();
    EXPECT_EQ(InnerEdges, M.Surface->Manifold().Edges().Count());
    EXPECT_EQ(Patches, M.Surface->Patches().Count());
    for (TFace* Face : M.Surface->Manifold().Faces()) EXPECT_NO_THROW(Face->Validate());
  }
  // The inspection aids work on a fresh copy of the face.
  std::unique_ptr<TCNDecomposition> Debug = Complex->DecompositionDebug(N.Surface->SurfaceType());
  ASSERT_NE(nullptr, Debug);
  EXPECT_EQ(2, Debug->Count());
  // Back to five sides although the generation had cut the face: asking for the debug object
  // rebuilt the internal face without cuts.
  EXPECT_EQ(5, Complex->InternalFace()->Count());
  // Stepping through it ends in the same pieces as the whole run.
  N.Lines.clear();
  // The limit of 100 in the loop below stops a run that fails to finish, instead of leaving the
  // test hanging.
  int Steps = 0;
  while (Debug->Debug() && Steps < 100) ++Steps;
  EXPECT_GT(Steps, 1);
  ASSERT_FALSE(N.Lines.empty());
  EXPECT_EQ("Original Face Sides: 5", N.Lines.front());
  int Pieces = 0;
  for (TFace* Piece : Complex->InternalManifold()->Faces()) {
    EXPECT_NO_THROW(Piece->Validate());
    // Counted in the complex's internal manifold, which the steps have changed directly. The count
    // of a full generation is found below for comparison.
    Pieces += !Piece->TFace::Boundary();
  }
  int Whole = 0;
  {
    // A second network for the undisturbed result, since the stepping has replaced the pieces in
    // the first one.
    SurfaceNetwork M;
    M.Polygon({{0, 0, 0}, {4, 0, 0}, {8, 0.3, 0}, {6, 4, 0}, {1, 4, 0}});
    M.Surface->Faces();
    for (TFace* Piece : M.InnerFaces()[0]->InternalManifold()->Faces()) Whole += !Piece->TFace::Boundary();
  }
  EXPECT_EQ(Whole, Pieces);
  std::unique_ptr<TCNRegularSubDivision> Regular = Complex->RegularSubDivisionDebug(N.Surface->SurfaceType());
  ASSERT_NE(nullptr, Regular);
  EXPECT_FALSE(Regular->SubDivide(Regular->Face()));
  // Five once more: this call too starts from an uncut face and not from the pieces the
  // decomposition left.
  EXPECT_EQ(5, Regular->Count());
}

} // namespace
