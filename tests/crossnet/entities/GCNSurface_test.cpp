#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "crossnet/entities/CNEntityFixtures.h"
#include "crossnet/entities/CNManifoldCheck.h"
#include "crossnet/entities/CNSurfaceFrameRules.h"
#include "crossnet/network/Manifold.h"
#include "crossnet/entities/CNTopologyErrors.h"
#include "crossnet/entities/GCNCurve.h"
#include "crossnet/entities/CNSurfaceRepresentation.h"
#include "crossnet/entities/GCNSurface.h"
#include "crossnet/network/CrossnetConstraints.h"
#include "crossnet/network/SurfaceManifold.h"
#include "crossnet/surface/CNSurface.h"
#include "entities/curves/GeoPline.h"
#include "entities/surfaces/GeoBSurf.h"
#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/ZtMaths.h"
#include "kernel/BSplineSurface.h"
#include "kernel/PolygonList.h"
#include "kernel/SurfaceList.h"
#include "model/GeometryMenu.h"
#include "model/GeometryQuery.h"
#include "model/TrackInfo.h"
#include "script/Parser.h"
#include "support/RecordingGraphics.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// A document with the network classes registered, the console captured, and helpers to build
// curves and a surface over them.
class CNSurfaceEntityTest : public ::testing::Test {
protected:
  CNSurfaceEntityTest() : Previous(GlobalConsole->WritelnProc()) {
    RegisterGeometryClass(GeoCNSurfaceClass());
    RegisterGeometryClass(GeoCNCurveClass());
    GlobalConsole->SetWritelnProc([this](const std::string& S) { Lines.push_back(S); });
  }
  ~CNSurfaceEntityTest() override { GlobalConsole->SetWritelnProc(Previous); }

  void Settle() {
    Doc.BeginUpdate({});
    Doc.EndUpdate(false);
  }

  TGeoCNSurface* AddSurface(const std::string& AName, std::initializer_list<const char*> ACurves) {
    auto Surface = std::make_unique<TGeoCNSurface>();
    Surface->SetName(AName);
    for (const char* C : ACurves) Surface->Surface().Curves().Add(std::string(C));
    return static_cast<TGeoCNSurface*>(Doc.Add(std::move(Surface)));
  }

  // Four straight curves around the unit square (C1 with a vertex halfway), each starting on the vertex where the one before
  // ends, the last one closing on the first curve's start.
  void AttachedQuad() {
    CNEntityAddCurve(Doc, "C1", {{0, 0, 0}, {0.5, 0, 0}, {1, 0, 0}});
    TGeoCNCurve* C2 = CNEntityAddCurve(Doc, "C2", {});
    CNEntityAddVertex(*C2, "C1", 2);
    C2->CNCurve().Add(TMVector{1, 1, 0});
    TGeoCNCurve* C3 = CNEntityAddCurve(Doc, "C3", {});
    CNEntityAddVertex(*C3, "C2", 1);
    C3->CNCurve().Add(TMVector{0, 1, 0});
    TGeoCNCurve* C4 = CNEntityAddCurve(Doc, "C4", {});
    CNEntityAddVertex(*C4, "C3", 1);
    CNEntityAddVertex(*C4, "C1", 0);
  }

  int CountLines(const std::string& APattern) const {
    const std::regex Pattern(APattern);
    int Count = 0;
    for (const std::string& L : Lines)
      if (std::regex_match(L, Pattern)) ++Count;
    return Count;
  }

  std::vector<std::string> MessagesOf(const TObject* AObject) {
    std::vector<std::string> Result;
    if (TObjectInfo* Info = Doc.InfoMessages().GetObjectByReference(AObject))
      for (int I = 0; I < Info->Count(); ++I) Result.push_back(Info->GetItem(I)->Caption());
    return Result;
  }

  TGeometryInterface Doc;
  std::vector<std::string> Lines;
  TConsoleProcedure Previous;
};

// --- the topology check

struct TopologyCase {
  const char* Name;
  std::vector<TMVector> A;
  std::vector<TMVector> B;
  int Locations;
};

class CNTopologyPairTest : public CNSurfaceEntityTest, public ::testing::WithParamInterface<TopologyCase> {};

TEST_P(CNTopologyPairTest, FindsTheNearMissesOfUnconnectedCurves) {
  const TopologyCase& Case = GetParam();
  TGeoCNCurve* A = CNEntityAddCurve(Doc, "A", {});
  for (const TMVector& P : Case.A) A->CNCurve().Add(P);
  TGeoCNCurve* B = CNEntityAddCurve(Doc, "B", {});
  for (const TMVector& P : Case.B) B->CNCurve().Add(P);
  TGeoCNSurface* S = AddSurface("S1", {"A", "B"});
  Settle();
  TCNTopologyErrors Errors;
  Errors.Check(S->Surface(), 0.05);
  EXPECT_EQ(Case.Locations, Errors.Count()) << Case.Name;
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, CNTopologyPairTest,
    ::testing::Values(
        // Boxes touching at the corner where the curves come within 0.1 (0.01 < 0.05).
        TopologyCase{"near", {{0, 0, 0}, {1, 1, 0}}, {{1, 1.1, 0}, {2, 1, 0}}, 1},
        // 0.3 apart: 0.09 is not below the tolerance.
        TopologyCase{"far", {{0, 0, 0}, {1, 1, 0}}, {{1, 1.3, 0}, {2, 1, 0}}, 0},
        // An end 0.1 short of a straight perpendicular curve: the flat boxes do not meet, the
        // curves come closer than the tolerance allows.
        TopologyCase{"short of a straight curve", {{0, 0, 0}, {0.5, 0, 0}, {1, 0, 0}}, {{0.5, 0.1, 0}, {0.5, 1, 0}}, 1},
        // Boxes far apart.
        TopologyCase{"apart", {{0, 0, 0}, {1, 0, 0}}, {{0, 5, 0}, {1, 5, 0}}, 0}),
    [](const ::testing::TestParamInfo<TopologyCase>& Info) {
      std::string Name = Info.param.Name;
      for (char& C : Name)
        if (!std::isalnum(static_cast<unsigned char>(C))) C = '_';
      return Name;
    });

TEST_F(CNSurfaceEntityTest, TheLocationIsTheMidpointOfTheClosestPolylinePoints) {
  CNEntityAddCurve(Doc, "A", {{0, 0, 0}, {1, 1, 0}});
  CNEntityAddCurve(Doc, "B", {{1, 1.1, 0}, {2, 1, 0}});
  TGeoCNSurface* S = AddSurface("S1", {"A", "B"});
  Settle();
  TCNTopologyErrors Errors;
  Errors.Check(S->Surface(), 0.05);
  ASSERT_EQ(1, Errors.Count());
  TCNTopologyErrorLocation* L = Errors.GetError(0);
  EXPECT_EQ("A", L->Curve1()->Name());
  EXPECT_EQ("B", L->Curve2()->Name());
  EXPECT_NEAR(1.0, L->Position().X, 0.01);
  EXPECT_NEAR(1.05, L->Position().Y, 0.01);
  EXPECT_NEAR(0.01, L->Distance(), 0.0005);
  EXPECT_EQ(nullptr, Errors.GetError(1));
}

TEST_F(CNSurfaceEntityTest, AttachedCurvesAreNoErrors) {
  // A bead end on the other curve, and two curves through the same vertex of a third one.
  TGeoCNCurve* H = CNEntityAddCurve(Doc, "H", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  TGeoCNCurve* Bead = CNEntityAddCurve(Doc, "Bead", {});
  CNEntityAddBead(*Bead, "H", 0, 0.5);
  Bead->CNCurve().Add(TMVector{0.5, 1, 0});
  TGeoCNCurve* V1 = CNEntityAddCurve(Doc, "V1", {});
  CNEntityAddVertex(*V1, "H", 1);
  V1->CNCurve().Add(TMVector{1, 1, 0});
  TGeoCNCurve* V2 = CNEntityAddCurve(Doc, "V2", {});
  CNEntityAddVertex(*V2, "H", 1);
  V2->CNCurve().Add(TMVector{1, -1, 0});
  TGeoCNSurface* S = AddSurface("S1", {"H", "Bead"});
  TGeoCNSurface* Shared = AddSurface("S2", {"V1", "V2"});
  Settle();
  TCNTopologyErrors Errors;
  Errors.Check(S->Surface(), 0.05);
  EXPECT_EQ(0, Errors.Count());
  EXPECT_TRUE(TCNTopologyErrors::CurvesConnected(&Bead->CNCurve(), &H->CNCurve()));
  EXPECT_FALSE(TCNTopologyErrors::CurvesConnected(&H->CNCurve(), &Bead->CNCurve()));
  Errors.Check(Shared->Surface(), 0.05);
  EXPECT_EQ(0, Errors.Count());
  EXPECT_TRUE(TCNTopologyErrors::CurvesConnected(&V1->CNCurve(), &V2->CNCurve()));
}

// Curves leaving one vertex at (0, 0, 0) in different directions: each entry names the point its
// first point follows ("" for a plain point at the vertex), as snapping them one after another
// makes it. Every pair meets at the vertex, so only a curve that is not attached is an error,
// once for every curve it touches there.
struct SharedVertexCase {
  const char* Name;
  std::vector<std::pair<std::string, int>> Follows; // host curve and vertex, per curve K0, K1, ...
  int Locations;
};

class CNTopologySharedVertexTest : public CNSurfaceEntityTest, public ::testing::WithParamInterface<SharedVertexCase> {};

TEST_P(CNTopologySharedVertexTest, CurvesMeetingAtOneVertexAreJoinedHoweverTheyWereSnapped) {
  const SharedVertexCase& Case = GetParam();
  std::vector<const char*> Names;
  static const char* const All[] = {"K0", "K1", "K2", "K3", "K4", "K5"};
  for (size_t K = 0; K < Case.Follows.size(); ++K) {
    const double A = 2 * 3.14159265358979 * static_cast<double>(K) / static_cast<double>(Case.Follows.size());
    TGeoCNCurve* C = CNEntityAddCurve(Doc, All[K], {});
    if (Case.Follows[K].first.empty())
      C->CNCurve().Add(TMVector{0, 0, 0});
    else
      CNEntityAddVertex(*C, Case.Follows[K].first, Case.Follows[K].second);
    C->CNCurve().Add(TMVector{std::cos(A), std::sin(A), 0});
    Names.push_back(All[K]);
  }
  TGeoCNSurface* S = AddSurface("S1", {});
  for (const char* N : Names) S->Surface().Curves().Add(std::string(N));
  Settle();
  TCNTopologyErrors Errors;
  Errors.Check(S->Surface(), 0.05);
  EXPECT_EQ(Case.Locations, Errors.Count()) << Case.Name;
  // Every location found is a pair that really touches at the vertex.
  for (int I = 0; I < Errors.Count(); ++I) EXPECT_NEAR(0, Errors.GetError(I)->Distance(), 1e-12) << Case.Name;
}

INSTANTIATE_TEST_SUITE_P(
    Meetings, CNTopologySharedVertexTest,
    ::testing::Values(
        SharedVertexCase{"star of four", {{"", 0}, {"K0", 0}, {"K0", 0}, {"K0", 0}}, 0},
        // Each snapped onto the one before: K3 follows K2 follows K1 follows K0.
        SharedVertexCase{"chain of four", {{"", 0}, {"K0", 0}, {"K1", 0}, {"K2", 0}}, 0},
        SharedVertexCase{"chain of six", {{"", 0}, {"K0", 0}, {"K1", 0}, {"K2", 0}, {"K3", 0}, {"K4", 0}}, 0},
        // Two branches from K0: K2 and K3 follow different curves that both follow K0.
        SharedVertexCase{"two branches", {{"", 0}, {"K0", 0}, {"K0", 0}, {"K1", 0}, {"K2", 0}}, 0},
        // The vertex is K1's, K0 follows it and K2 follows K0.
        SharedVertexCase{"chain back", {{"K1", 0}, {"", 0}, {"K0", 0}, {"K2", 0}}, 0},
        // K3 only lies there: it touches each of the three others.
        SharedVertexCase{"one loose", {{"", 0}, {"K0", 0}, {"K1", 0}, {"", 0}}, 3}),
    [](const ::testing::TestParamInfo<SharedVertexCase>& Info) {
      std::string Name = Info.param.Name;
      for (char& C : Name)
        if (!std::isalnum(static_cast<unsigned char>(C))) C = '_';
      return Name;
    });

TEST_F(CNSurfaceEntityTest, FewerThanTwoCurvesGiveNoLocation) {
  CNEntityAddCurve(Doc, "A", {{0, 0, 0}, {1, 0, 0}});
  TGeoCNSurface* S = AddSurface("S1", {"A"});
  Settle();
  S->Errors().Check(S->Surface(), 0.05);
  EXPECT_EQ(0, S->Errors().Count());
}


// --- the entity

TEST_F(CNSurfaceEntityTest, RegenerationChecksTheTopologyAndFilesOneMessage) {
  AttachedQuad();
  TGeoCNSurface* S = AddSurface("S1", {"C1", "C2", "C3", "C4"});
  Settle();
  EXPECT_EQ(1, S->Surface().Patches().Count());
  EXPECT_EQ(1, CountLines(R"(\[\d\d:\d\d:\d\d\] Begin Checking Topology: S1)"));
  EXPECT_EQ(1, CountLines(R"(\[\d\d:\d\d:\d\d\] End Checking Topology: S1)"));
  EXPECT_EQ(0, S->Errors().Count());
  EXPECT_TRUE(MessagesOf(S).empty());
  // The editor has collected the curves' points: the quad's two free corners and C1's points.
  EXPECT_GT(S->GetNumPoints(), 0);

  // A fifth curve that ends 0.1 short of C1 without being attached to it.
  CNEntityAddCurve(Doc, "C5", {{0.5, 0.1, 0}, {0.5, 0.6, 0}});
  S->AddCurve("C5");
  Settle();
  EXPECT_EQ(5, S->Surface().Curves().Count());
  EXPECT_EQ(2, CountLines(R"(\[\d\d:\d\d:\d\d\] End Checking Topology: S1)"));
  EXPECT_EQ(1, S->Errors().Count());
  // One message however many places, besides what the generation says about the loose curve.
  auto Topology = [&] {
    const std::vector<std::string> M = MessagesOf(S);
    return std::count(M.begin(), M.end(), std::string(TGeoCNSurface::TopologyMessage));
  };
  EXPECT_EQ(1, Topology());
  // Still there after another regeneration of the same network.
  S->Surface().Change();
  Settle();
  EXPECT_EQ(1, Topology());

  // Attached to C1 by a bead, the curve is part of the network: the message goes.
  auto* C5 = static_cast<TGeoCNCurve*>(Doc.GetObjectByName("C5"));
  C5->CNCurve().Delete(0);
  auto Bead = std::make_unique<TCNBead>(&C5->CNCurve());
  Bead->SetAsString("Bead at Address 0:0.500000 on Curve C1");
  C5->CNCurve().Insert(0, std::move(Bead));
  C5->GeometryChange(false);
  Settle();
  EXPECT_EQ(0, S->Errors().Count());
  EXPECT_EQ(0, Topology());
}

TEST_F(CNSurfaceEntityTest, AddCurveAndDeleteCurveAcceptOnlyWhatTheReferencesAllow) {
  AttachedQuad();
  TGeoCNSurface* S = AddSurface("S1", {"C1", "C2", "C3"});
  S->AddCurve("C4");
  EXPECT_EQ(4, S->Surface().Curves().Count());
  S->AddCurve("C4"); // already referenced
  S->AddCurve("Nothing");
  EXPECT_EQ(4, S->Surface().Curves().Count());
  S->DeleteCurve("C2");
  S->DeleteCurve("C2");
  S->DeleteCurve("Nothing");
  EXPECT_EQ(3, S->Surface().Curves().Count());
  EXPECT_EQ(3, S->GetChildCount());
  EXPECT_EQ(Doc.GetObjectByName("C1"), S->GetChildren(0));
  EXPECT_EQ(nullptr, S->GetChildren(3));
}

TEST_F(CNSurfaceEntityTest, ADefaultBlockIsHeaderNodeLinesAndAnEmptyLine) {
  AttachedQuad();
  TGeoCNSurface* S = AddSurface("S1", {"C1", "C2", "C3", "C4"});
  std::ostringstream Node;
  S->Surface().WriteDataToFile(Node);
  std::string NodeLines = Node.str();
  std::string Expected = "[TCNSurface]\r\n";
  for (size_t Start = 0; Start < NodeLines.size();) {
    const size_t End = NodeLines.find('\n', Start);
    Expected += NodeLines.substr(Start, End - Start) + "\r\n";
    Start = End + 1;
  }
  Expected += "\r\n";
  EXPECT_EQ(Expected, CNEntityBlock(*S));

  // Loading it back switches outlines and parameter lines off.
  TGeoCNSurface Loaded;
  TGeomStates States = Loaded.State();
  States.Include(gsOutline);
  States.Include(gsParameters);
  Loaded.SetState(States);
  std::istringstream In(Expected.substr(Expected.find('\n') + 1));
  Loaded.Load(In);
  EXPECT_FALSE(Loaded.TGeometry::DrawOutline());
  EXPECT_FALSE(Loaded.DrawParameters());
  EXPECT_EQ("S1", Loaded.GetName());
  EXPECT_EQ(4, Loaded.Surface().Curves().Count());
}

TEST_F(CNSurfaceEntityTest, OptionalKeysAreWrittenAndReadBack) {
  TGeoCNSurface* S = AddSurface("S1", {});
  S->SetDrawOutline(true);
  S->SetDrawParameters(true);
  S->SetMirrored(true);
  S->SetColor(TColor(255));
  S->SetVisible(vmBoundsBox);
  S->SetStoredDesignDraught(1.25);
  TCNSurfaceDrawOptions Options;
  Options.Include(sdoVertices);
  Options.Include(sdoEdges);
  S->SetDrawOptions(Options);
  const std::string Block = CNEntityBlock(*S);
  for (const char* Line : {"DrawOutline=TRUE\r\n", "DrawParameters=TRUE\r\n", "DrawOptions=[sdoVertices, sdoEdges]\r\n",
                           "Mirrored=TRUE\r\n", "DesignDraught=1.250\r\n", "Visible=vmBoundsBox\r\n"})
    EXPECT_NE(std::string::npos, Block.find(Line)) << Line;

  TGeoCNSurface Loaded;
  std::istringstream In(Block.substr(Block.find('\n') + 1));
  Loaded.Load(In);
  EXPECT_EQ(Options, Loaded.DrawOptions());
  EXPECT_TRUE(Loaded.TGeometry::DrawOutline());
  EXPECT_TRUE(Loaded.DrawParameters());
  EXPECT_TRUE(Loaded.Mirrored());
  EXPECT_TRUE(Loaded.HasColor());
  EXPECT_EQ(vmBoundsBox, Loaded.Visible());
  EXPECT_DOUBLE_EQ(1.25, Loaded.GetStoredDesignDraught());

  // A value naming no member restores the empty set; a bad draught is an error of the reader.
  std::istringstream Empty("Name=S2\r\nNumCurves=0\r\nDrawOptions=[nothing]\r\n\r\n");
  TGeoCNSurface Other;
  Other.Load(Empty);
  EXPECT_TRUE(Other.DrawOptions().Empty());
  std::istringstream Bad("Name=S3\r\nNumCurves=0\r\nDesignDraught=deep\r\n\r\n");
  TGeoCNSurface Third;
  EXPECT_ANY_THROW(Third.Load(Bad));
}

TEST_F(CNSurfaceEntityTest, AMirroredSurfaceHasASymmetricBox) {
  CNEntityAddCurve(Doc, "A", {{0, 0, 0}, {1, 5, 0}});
  CNEntityAddCurve(Doc, "B", {{0, 0, 1}, {1, 2, 1}});
  TGeoCNSurface* S = AddSurface("S1", {"A", "B"});
  Settle();
  S->SetMirrored(true);
  S->UpdateBoundsBox();
  EXPECT_DOUBLE_EQ(-5, S->BoundsBox().MinY);
  EXPECT_DOUBLE_EQ(5, S->BoundsBox().MaxY);
  S->SetMirrored(false);
  S->UpdateBoundsBox();
  EXPECT_DOUBLE_EQ(0, S->BoundsBox().MinY);
}

TEST_F(CNSurfaceEntityTest, DraggedPointsEndExactlyOneUnitUpWhateverTheMoves) {
  AttachedQuad();
  TGeoCNSurface* S = AddSurface("S1", {"C1", "C2", "C3", "C4"});
  Settle();
  TCNEditPoints& Points = S->Editor().Points();
  ASSERT_GE(Points.Count(), 3);
  std::vector<TMVector> Before;
  for (int I = 0; I < Points.Count(); ++I) Before.push_back(Points.GetPoint(I)->Position());
  for (int I = 0; I < 3; ++I) Points.GetPoint(I)->SetSelected(true);
  const TPoint Screen{0, 0};
  RecordingGraphics View;
  S->BeginEdit(Screen, {}, {}, {}, View);
  for (int Step = 1; Step <= 37; ++Step) {
    S->DoEdit(Screen, {}, TMVector{0, 0, Step / 37.0}, {}, View);
    Settle();
  }
  S->DoEdit(Screen, {}, TMVector{0, 0, 1}, {}, View);
  S->EndEdit(Screen, {}, {}, {}, View);
  for (int I = 0; I < Points.Count(); ++I) {
    const TMVector P = Points.GetPoint(I)->Position();
    EXPECT_DOUBLE_EQ(Before[I].X, P.X) << I;
    EXPECT_DOUBLE_EQ(Before[I].Y, P.Y) << I;
    EXPECT_DOUBLE_EQ(Before[I].Z + (I < 3 ? 1.0 : 0.0), P.Z) << I;
  }
}


// --- commands

// Runs an object command with an alias to the entity as the parameter of its third component.
std::string CNSurfaceAliasCommand(TGeoCNSurface& S, const std::string& AMember, TObject* AModule, TObject* AEntity,
                                  bool* AContains = nullptr) {
  TCommandInstance Command("S." + AMember + "(0)", nullptr);
  TVariable* Parameter = Command.GetComponent(2)->Parameters().GetVariable(0);
  Parameter->Reset();
  Parameter->SetAliasValue(MakeAlias(AModule, AEntity));
  S.Evaluate(Command);
  EXPECT_TRUE(Command.Processed()) << AMember;
  if (AContains != nullptr && Command.Result() != nullptr) *AContains = Command.Result()->BoolValue();
  return Command.ErrorMessage();
}

TEST_F(CNSurfaceEntityTest, CreateCommandMakesASelectedSurfaceFromThreeCurvesOrStartsTheCreator) {
  const TGeometryClassDescriptor& Class = GeoCNSurfaceClass();
  AttachedQuad();
  int Creators = 0;
  CNSurfaceCreatorHooks().Creator = [&](TGeometryList&) { ++Creators; };
  Doc.GetObjectByName("C1")->SetSelected(true);
  Doc.GetObjectByName("C2")->SetSelected(true);
  TCommandInstance Two("cmdCreateTGeoCNSurface", nullptr);
  Class.EvaluateClass(Two, Doc);
  EXPECT_TRUE(Two.Processed());
  EXPECT_EQ(1, Creators);
  EXPECT_EQ(4, Doc.Count());

  Doc.GetObjectByName("C3")->SetSelected(true);
  TCommandInstance Three("cmdCreateTGeoCNSurface", nullptr);
  Class.EvaluateClass(Three, Doc);
  CNSurfaceCreatorHooks().Creator = nullptr;
  EXPECT_TRUE(Three.Processed());
  EXPECT_EQ(1, Creators);
  ASSERT_EQ(5, Doc.Count());
  auto* S = dynamic_cast<TGeoCNSurface*>(Doc.GetObject(4));
  ASSERT_NE(nullptr, S);
  EXPECT_TRUE(S->DrawParameters());
  EXPECT_TRUE(S->Selected());
  EXPECT_FALSE(Doc.GetObjectByName("C1")->Selected());
  ASSERT_EQ(3, S->Surface().Curves().Count());
  EXPECT_EQ("C3", S->Surface().Curves().GetCurve(2)->Name());

  TCommandInstance Query("cnsurface = 1", nullptr);
  const std::unique_ptr<TCommandInstance> Identifier = Query.IdentifierQuery();
  Class.EvaluateClass(*Identifier, Doc);
  EXPECT_EQ(iqClass, Identifier->IdentifierQueryAnswer());
  TCommandInstance New("new CNSURFACE", nullptr);
  Class.EvaluateClass(New, Doc);
  ASSERT_EQ(6, Doc.Count());
  EXPECT_TRUE(Doc.GetObject(5)->Style().Contains(gsDoNotPurge));
}

TEST_F(CNSurfaceEntityTest, CurveMembersAreRangeCheckedAndReachTheCurves) {
  AttachedQuad();
  TGeoCNSurface* S = AddSurface("S", {"C1", "C2", "C3"});
  Settle();
  TCommandInstance Type("S.type", nullptr);
  S->Evaluate(Type);
  EXPECT_EQ("\"TCNSurface\"", Type.Result()->StringValue());
  TCommandInstance Count("S.Curves.Count", nullptr);
  S->Evaluate(Count);
  EXPECT_EQ(3, Count.Result()->IntValue());
  TCommandInstance Second("S.Curves[1]", nullptr);
  S->Evaluate(Second);
  EXPECT_EQ(MakeAlias(&Doc, Doc.GetObjectByName("C2")), Second.Result()->AliasValue());
  TCommandInstance Outside("S.Curves[3]", nullptr);
  S->Evaluate(Outside);
  EXPECT_EQ("S.Curves[] - Parameter 1 is out of range [0, 2]", Outside.ErrorMessage());
  TCommandInstance Points("S.Curves[0].Count", nullptr);
  S->Evaluate(Points);
  EXPECT_EQ(3, Points.Result()->IntValue());

  TGeoCNSurface* Empty = AddSurface("E", {});
  TCommandInstance None("E.Curves[0]", nullptr);
  Empty->Evaluate(None);
  EXPECT_TRUE(None.HasError());
}

TEST_F(CNSurfaceEntityTest, CurvesAddRefusesWhatWouldBreakTheNetwork) {
  AttachedQuad();
  TGeoCNSurface* S = AddSurface("S", {"C1", "C2", "C3"});
  TGeometry* Polyline = Doc.Add(std::make_unique<TGeoPline>());
  EXPECT_EQ("Entity is not an Crossnet Curve", CNSurfaceAliasCommand(*S, "Curves.Add", &Doc, Polyline));
  auto Loose = std::make_unique<TGeoCNCurve>();
  EXPECT_EQ("Entity is not a valid geometry entity, perhaps the variable has an invalid reference",
            CNSurfaceAliasCommand(*S, "Curves.Add", &Doc, Loose.get()));
  EXPECT_EQ("", CNSurfaceAliasCommand(*S, "Curves.Add", &Doc, Doc.GetObjectByName("C4")));
  EXPECT_EQ(4, S->Surface().Curves().Count());
  // A second reference to the same curve is refused.
  EXPECT_NE("", CNSurfaceAliasCommand(*S, "Curves.Add", &Doc, Doc.GetObjectByName("C4")));
  EXPECT_EQ(4, S->Surface().Curves().Count());
  S->Surface().Curves().Remove(std::string("C4"));
  bool Contains = true;
  CNSurfaceAliasCommand(*S, "Curves.Contains", &Doc, Doc.GetObjectByName("C4"), &Contains);
  EXPECT_FALSE(Contains);
  EXPECT_EQ("", CNSurfaceAliasCommand(*S, "Curves.Remove", &Doc, Doc.GetObjectByName("C3")));
  EXPECT_EQ(2, S->Surface().Curves().Count());
}


// --- exporters and the menu

// Three unit patches in a row: two long curves and four rungs on their vertices.
TGeoCNSurface* CNSurfaceStrip(TGeometryInterface& Doc, TCNSurfacePatchType AType) {
  CNEntityAddCurve(Doc, "Bottom", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
  CNEntityAddCurve(Doc, "Top", {{0, 1, 0}, {1, 1, 0.2}, {2, 1, 0.2}, {3, 1, 0}});
  for (int I = 0; I < 4; ++I) {
    TGeoCNCurve* Rung = CNEntityAddCurve(Doc, "R" + std::to_string(I), {});
    CNEntityAddVertex(*Rung, "Bottom", I);
    CNEntityAddVertex(*Rung, "Top", I);
  }
  auto Surface = std::make_unique<TGeoCNSurface>();
  Surface->SetName("S");
  for (const char* C : {"Bottom", "Top", "R0", "R1", "R2", "R3"}) Surface->Surface().Curves().Add(std::string(C));
  TCNSurfaceGenerationOptions Options = Surface->Surface().SurfaceType();
  Options.PatchType = AType;
  // The strip is one face cut in three: smooth joins would make its pieces Coons-Gregory patches,
  // which are no spline patches; these tests are about the spline patches of the bicubic blend.
  Options.SmoothSplitFaces = false;
  Surface->Surface().SetSurfaceType(Options);
  auto* S = static_cast<TGeoCNSurface*>(Doc.Add(std::move(Surface)));
  Doc.BeginUpdate({});
  Doc.EndUpdate(false);
  return S;
}

std::unique_ptr<TGeometryQuery> CNSurfaceAsk(TGeometry& AEntity, std::initializer_list<TGeometryFormat> AFormats) {
  auto Query = std::make_unique<TGeometryQuery>();
  for (TGeometryFormat F : AFormats) Query->Formats.Include(F);
  Query->QueryOnly = true;
  AEntity.Query(*Query);
  EXPECT_EQ(1, Query->QueryCount());
  Query->QueryOnly = false;
  AEntity.Query(*Query);
  return Query;
}

// With smooth joins the strip's three pieces are Coons-Gregory patches: the surface no longer
// says it is made of spline patches (an exporter of spline patches would leave them out), and an
// exporter of surfaces still gets every patch.
TEST_F(CNSurfaceEntityTest, ABicubicSurfaceWithSmoothJoinsIsNotSoldAsSplinePatches) {
  TGeoCNSurface* S = CNSurfaceStrip(Doc, sptCubicCoonsBezier);
  TCNSurfaceGenerationOptions Options = S->Surface().SurfaceType();
  Options.SmoothSplitFaces = true;
  S->Surface().SetSurfaceType(Options);
  Doc.BeginUpdate({});
  Doc.EndUpdate(false);
  ASSERT_EQ(3, S->Surface().Patches().Count());
  EXPECT_FALSE(S->IsBSplineSurfaces());
  std::unique_ptr<TGeometryQuery> Each = CNSurfaceAsk(*S, {gfSurface, gfBSplineSurface});
  ASSERT_EQ(3, Each->Count());
  for (int I = 0; I < 3; ++I) EXPECT_EQ(S->Surface().Patches().GetSurface(I), Each->GetItem(I)->Data());
}

TEST_F(CNSurfaceEntityTest, ABicubicSurfaceAnswersExportersPatchByPatch) {
  TGeoCNSurface* S = CNSurfaceStrip(Doc, sptCubicCoonsBezier);
  ASSERT_EQ(3, S->Surface().Patches().Count());
  EXPECT_TRUE(S->IsBSplineSurfaces());

  std::unique_ptr<TGeometryQuery> Each = CNSurfaceAsk(*S, {gfSurface});
  ASSERT_EQ(3, Each->Count());
  for (int I = 0; I < 3; ++I) {
    EXPECT_EQ("S(" + std::to_string(I + 1) + ")", Each->GetItem(I)->Name());
    EXPECT_EQ(S->Surface().Patches().GetSurface(I), Each->GetItem(I)->Data());
    EXPECT_EQ(gdsReference, Each->GetItem(I)->DataState());
  }
  std::unique_ptr<TGeometryQuery> Whole = CNSurfaceAsk(*S, {gfSurface, gfSurfaces});
  ASSERT_EQ(1, Whole->Count());
  EXPECT_EQ(&S->Surface().Patches(), Whole->First()->Data());
  // The manifold comes first when it is asked for.
  std::unique_ptr<TGeometryQuery> Manifold = CNSurfaceAsk(*S, {gfSurface, gfSurfaces, gfSurfaceManifold});
  ASSERT_EQ(1, Manifold->Count());
  EXPECT_NE(nullptr, dynamic_cast<TSurfaceManifold*>(Manifold->First()->Data()));
  std::unique_ptr<TGeometryQuery> Meshes = CNSurfaceAsk(*S, {gfMesh});
  EXPECT_EQ(3, Meshes->Count());

  TGeometryQuery Curves;
  Curves.Formats.Include(gfPolyline);
  Curves.QueryOnly = true;
  S->Query(Curves);
  EXPECT_EQ(0, Curves.QueryCount());
}

// The surface's hull representation is the network's own: one member per patch, built from the
// node brought up to date.
TEST_F(CNSurfaceEntityTest, TheRepresentationIsTheNetworksOwn) {
  TGeoCNSurface* S = CNSurfaceStrip(Doc, sptCubicCoonsBezier);
  auto* Rep = dynamic_cast<TCNSurfaceRepresentation*>(S->GetRepresentation());
  ASSERT_NE(nullptr, Rep);
  EXPECT_EQ(&S->Surface(), Rep->Surface());
  EXPECT_EQ(3, Rep->Count());
  EXPECT_GT(Rep->SurfaceArea().Area, 0.0);
}

TEST_F(CNSurfaceEntityTest, AGregorySurfaceDeliversNewBSplineSurfaces) {
  TGeoCNSurface* S = CNSurfaceStrip(Doc, sptGregory);
  const int Patches = S->Surface().Patches().Count();
  ASSERT_GT(Patches, 0);
  EXPECT_FALSE(S->IsBSplineSurfaces());
  std::unique_ptr<TGeometryQuery> Converted = CNSurfaceAsk(*S, {gfBSplineSurface});
  ASSERT_EQ(Patches, Converted->Count());
  for (int I = 0; I < Converted->Count(); ++I) {
    auto* B = dynamic_cast<TBSplineSurface*>(Converted->GetItem(I)->Data());
    ASSERT_NE(nullptr, B);
    EXPECT_EQ(gdsInstance, Converted->GetItem(I)->DataState());
    // The conversion sizes the net it is given to what the Gregory patch needs.
    EXPECT_GE(B->NumU(), 4);
    EXPECT_GE(B->NumV(), 4);
    EXPECT_EQ("S", Converted->GetItem(I)->Name());
  }
  // A subdivision surface has no surface patch: it delivers each face's polygons as drawn, or a
  // point mesh per grid of quadrilaterals (four per four-sided face) when meshes are asked for.
  TCNSurfaceGenerationOptions Options = S->Surface().SurfaceType();
  Options.PatchType = sptSubdivision;
  S->Surface().SetSurfaceType(Options);
  ASSERT_EQ(0, S->Surface().Patches().Count());
  const std::vector<const TPolygonList*> Drawn = S->Surface().MeshPatches();
  ASSERT_EQ(3u, Drawn.size());
  std::unique_ptr<TGeometryQuery> Polygons = CNSurfaceAsk(*S, {gfPolygons});
  ASSERT_EQ(3, Polygons->Count());
  for (int I = 0; I < 3; ++I) {
    auto* List = dynamic_cast<TPolygonList*>(Polygons->GetItem(I)->Data());
    ASSERT_NE(nullptr, List);
    EXPECT_EQ(Drawn[static_cast<size_t>(I)]->Count(), List->Count());
    EXPECT_EQ(gdsInstance, Polygons->GetItem(I)->DataState());
  }
  std::unique_ptr<TGeometryQuery> Meshes = CNSurfaceAsk(*S, {gfMesh, gfPolygons});
  ASSERT_EQ(12, Meshes->Count());
  for (int I = 0; I < 12; ++I) {
    auto* Mesh = dynamic_cast<TMesh*>(Meshes->GetItem(I)->Data());
    ASSERT_NE(nullptr, Mesh);
    // Five steps split each of a quadrangle's four first quadrilaterals 16 x 16.
    EXPECT_EQ(17, Mesh->NumU());
    EXPECT_EQ(17, Mesh->NumV());
  }
  // A reader of surfaces (the lines plan, which outlines every mesh) gets the faces' polygons.
  std::unique_ptr<TGeometryQuery> Faces = CNSurfaceAsk(*S, {gfSurface, gfMesh, gfPolygons});
  ASSERT_EQ(3, Faces->Count());
  EXPECT_NE(nullptr, dynamic_cast<TPolygonList*>(Faces->GetItem(0)->Data()));
}

// A Gregory patch's rational form is the patch only where its weights are honoured. Exporters that
// take meshes as well (drawings, IGES, FE meshes) get the patch's own points, each on the patch at
// the mesh's even parameters; the one that writes the B-rep of spline patches (and so their
// weights) keeps the rational form.
TEST_F(CNSurfaceEntityTest, AGregorySurfaceGivesMeshExportersThePatchItself) {
  TGeoCNSurface* S = CNSurfaceStrip(Doc, sptGregory);
  const int Patches = S->Surface().Patches().Count();
  ASSERT_GT(Patches, 0);
  std::unique_ptr<TGeometryQuery> Meshes = CNSurfaceAsk(*S, {gfMesh, gfBSplineSurface, gfPolygons});
  ASSERT_EQ(Patches, Meshes->Count());
  for (int I = 0; I < Patches; ++I) {
    TSurface& Patch = *S->Surface().Patches().GetSurface(I);
    auto* Mesh = dynamic_cast<TMesh*>(Meshes->GetItem(I)->Data());
    ASSERT_NE(nullptr, Mesh);
    EXPECT_EQ(nullptr, dynamic_cast<TBSplineSurface*>(Mesh));
    EXPECT_EQ(gdsInstance, Meshes->GetItem(I)->DataState());
    // As finely as a spline patch is sampled for a drawing: its own segment counts.
    EXPECT_EQ(Patch.USegments() + 1, Mesh->NumU());
    EXPECT_EQ(Patch.VSegments() + 1, Mesh->NumV());
    double Worst = 0;
    for (int U = 0; U < Mesh->NumU(); ++U)
      for (int V = 0; V < Mesh->NumV(); ++V) {
        const TMVector P = Patch.Fuv(double(U) / (Mesh->NumU() - 1), double(V) / (Mesh->NumV() - 1));
        const TMVector Q = Mesh->VectorAt(U, V);
        Worst = std::max(Worst, std::hypot(P.X - Q.X, P.Y - Q.Y, P.Z - Q.Z));
      }
    EXPECT_LT(Worst, 1e-12) << "patch " << I;
  }
  std::unique_ptr<TGeometryQuery> Exact =
      CNSurfaceAsk(*S, {gfMesh, gfBSplineSurface, gfBSplineSurfaces, gfSurfaceManifold});
  ASSERT_EQ(Patches, Exact->Count());
  for (int I = 0; I < Patches; ++I) {
    auto* B = dynamic_cast<TBSplineSurface*>(Exact->GetItem(I)->Data());
    ASSERT_NE(nullptr, B);
    EXPECT_TRUE(B->NURBS());
  }
}

// The item of that caption in the entity's object menu.
TGMenuItem* CNSurfaceMenuItem(TGeometry& AEntity, const std::string& ACaption) {
  TGMenuItem* Menu = AEntity.ObjectMenu();
  for (int I = 0; Menu != nullptr && I < Menu->Count(); ++I)
    if (Menu->Items(I)->Caption == ACaption) return Menu->Items(I);
  return nullptr;
}

TEST_F(CNSurfaceEntityTest, ExplodeReplacesTheSurfaceOnlyWhenItMadeEntities) {
  RegisterGeometryClass(GeoBSurfClass());
  TGeoCNSurface* S = CNSurfaceStrip(Doc, sptCubicCoonsBezier);
  // A surface over two curves has no patches: nothing is made and it stays, whichever item.
  CNEntityAddCurve(Doc, "L1", {{0, 5, 0}, {1, 5, 0}});
  CNEntityAddCurve(Doc, "L2", {{0, 6, 0}, {1, 6, 0}});
  TGeoCNSurface* Empty = AddSurface("Empty", {"L1", "L2"});
  Settle();
  const int Before = Doc.Count();
  for (const char* Caption : {"Explode", "Explode as Surface Meshes", "Convert to BSpline Surface List"}) {
    TGMenuItem* Item = CNSurfaceMenuItem(*Empty, Caption);
    ASSERT_NE(nullptr, Item) << Caption;
    EXPECT_TRUE(Item->Enabled) << Caption;
    Item->Click();
    EXPECT_EQ(Before, Doc.Count()) << Caption;
    EXPECT_EQ(Empty, Doc.GetObjectByName("Empty")) << Caption;
  }

  TGMenuItem* Explode = CNSurfaceMenuItem(*S, "Explode");
  ASSERT_NE(nullptr, Explode);
  Explode->Click(); // the item goes with the surface while it runs
  EXPECT_EQ(nullptr, Doc.GetObjectByName("S"));
  ASSERT_EQ(Before - 1 + 3, Doc.Count());
  auto* Patch = dynamic_cast<TGeoBSurf*>(Doc.GetObject(Doc.Count() - 1));
  ASSERT_NE(nullptr, Patch);
  EXPECT_EQ(5, Patch->Surface().USegments());

  // Other patch kinds leave the B-spline items disabled.
  TCNSurfaceGenerationOptions Options = Empty->Surface().SurfaceType();
  Options.PatchType = sptGregory;
  Empty->Surface().SetSurfaceType(Options);
  EXPECT_FALSE(CNSurfaceMenuItem(*Empty, "Explode")->Enabled);
  EXPECT_TRUE(CNSurfaceMenuItem(*Empty, "Extract Curve Edges")->Enabled);
}

TEST_F(CNSurfaceEntityTest, ExplodeAllReplacesEverySelectedSurface) {
  RegisterGeometryClass(GeoBSurfClass());
  TGeoCNSurface* S = CNSurfaceStrip(Doc, sptCubicCoonsBezier);
  S->SetSelected(true);
  TGMenuItem Sub;
  GeoCNSurfaceClass().PopUpMenu(Sub, Doc);
  ASSERT_EQ(2, Sub.Count());
  const int Before = Doc.Count();
  Sub.Items(0)->Click();
  EXPECT_EQ(nullptr, Doc.GetObjectByName("S"));
  EXPECT_EQ(Before - 1 + 3, Doc.Count());
}

TEST_F(CNSurfaceEntityTest, TheSelectionMenuOffersExplodingOnlyForBSplineKinds) {
  TGeoCNSurface* S = CNSurfaceStrip(Doc, sptCubicCoonsBezier);
  S->SetSelected(true);
  TGMenuItem Sub;
  GeoCNSurfaceClass().PopUpMenu(Sub, Doc);
  ASSERT_EQ(2, Sub.Count());
  EXPECT_EQ("Explode all to BSpline Surfaces", Sub.Items(0)->Caption);
  EXPECT_EQ("Convert to BSpline Surface Lists", Sub.Items(1)->Caption);
  TCNSurfaceGenerationOptions Options = S->Surface().SurfaceType();
  Options.PatchType = sptGregory;
  S->Surface().SetSurfaceType(Options);
  TGMenuItem None;
  GeoCNSurfaceClass().PopUpMenu(None, Doc);
  EXPECT_EQ(0, None.Count());
}


TEST_F(CNSurfaceEntityTest, ASavedDocumentLoadsBackWithOnePatchOnTheMovedLoop) {
  // The quad of the batch run: free bottom and top curves, sides on their vertices. The top curve
  // is moved up by 0.5 and the sides follow.
  CNEntityAddCurve(Doc, "C1", {{0, 0, 0}, {1, 0, 0}});
  TGeoCNCurve* Top = CNEntityAddCurve(Doc, "C2", {{0, 1, 0}, {1, 1, 0}});
  for (auto [Name, Index] : {std::pair{"C3", 1}, std::pair{"C4", 0}}) {
    TGeoCNCurve* Side = CNEntityAddCurve(Doc, Name, {});
    CNEntityAddVertex(*Side, "C1", Index);
    CNEntityAddVertex(*Side, "C2", Index);
  }
  TGeoCNSurface* S = AddSurface("S1", {"C1", "C2", "C3", "C4"});
  S->SetDrawParameters(true);
  Settle();
  Top->Transform(TranslationMatrix(0, 0.5, 0));
  Settle();
  const std::filesystem::path Path = std::filesystem::temp_directory_path() /
                                     ("cnsurface_entity_" + std::to_string(reinterpret_cast<uintptr_t>(this)) + ".geo");
  Doc.SaveToFile(Path.string());
  TGeometryInterface Loaded;
  Loaded.LoadFromFile(Path.string());
  std::filesystem::remove(Path);
  auto* Back = dynamic_cast<TGeoCNSurface*>(Loaded.GetObjectByName("S1"));
  ASSERT_NE(nullptr, Back);
  EXPECT_TRUE(Back->DrawParameters());
  Loaded.BeginUpdate({});
  Loaded.EndUpdate(false);
  ASSERT_EQ(1, Back->Surface().Patches().Count());
  const TMaxMin Box = Back->Surface().Size();
  EXPECT_DOUBLE_EQ(0, Box.MinY);
  EXPECT_DOUBLE_EQ(1.5, Box.MaxY);
  EXPECT_EQ(0, Back->Errors().Count());
}


// A document saved before surfaces joined their triangles and split faces smoothly (its options
// have no smooth-joins field) regenerates the patches it was made with: every one a bicubic
// spline patch, their points the same to the last bit (the sums below are those of the bicubic
// blend, which such a surface still takes), and saved again, the file is what was read. The
// sphere's eight triangles and the dome's split six-sided face are the patches smooth joins would
// change.
TEST_F(CNSurfaceEntityTest, AStoredDocumentRegeneratesItsPatchesBitIdentically) {
  struct Case {
    const char* File;
    const char* Surface;
    int Patches;
    double Sum;
  };
  for (const Case& C : {Case{"sphere_bicubic.geo", "S1", 8, -0x1.827d1c3dfc0bap+4},
                        Case{"dome_hexagon.geo", "Dome", 2, 0x1.81f952379325dp+5}}) {
    const std::filesystem::path Stored = std::filesystem::path(HULVANE_TEST_DATA) / "batch" / "document" / C.File;
    TGeometryInterface Loaded;
    Loaded.LoadFromFile(Stored.string());
    auto* S = dynamic_cast<TGeoCNSurface*>(Loaded.GetObjectByName(C.Surface));
    ASSERT_NE(nullptr, S) << C.File;
    Loaded.BeginUpdate({});
    Loaded.EndUpdate(false);
    EXPECT_FALSE(S->Surface().SurfaceType().SmoothSplitFaces) << C.File;
    TSurfaces& Patches = S->Surface().Patches();
    ASSERT_EQ(C.Patches, Patches.Count()) << C.File;
    double Sum = 0;
    for (int I = 0; I < Patches.Count(); ++I) {
      TSurface* P = Patches.GetSurface(I);
      EXPECT_NE(nullptr, dynamic_cast<TBSplineSurface*>(P)) << C.File << " patch " << I;
      for (int A = 0; A <= 4; ++A)
        for (int B = 0; B <= 4; ++B) {
          const TMVector Q = P->Fuv(P->MinU() + (P->MaxU() - P->MinU()) * A / 4, P->MinV() + (P->MaxV() - P->MinV()) * B / 4);
          Sum += Q.X + 2 * Q.Y + 3 * Q.Z;
        }
    }
    EXPECT_EQ(C.Sum, Sum) << C.File << std::hexfloat << ": " << Sum;
    EXPECT_TRUE(S->IsBSplineSurfaces()) << C.File;
    const std::filesystem::path Saved = std::filesystem::temp_directory_path() /
                                        ("cnsurface_stored_" + std::to_string(reinterpret_cast<uintptr_t>(this)) + C.File);
    Loaded.SaveToFile(Saved.string());
    // The surface's block as written and as stored, line for line (the file is written with CR LF).
    auto SurfaceBlock = [](const std::filesystem::path& APath) {
      std::ifstream In(APath, std::ios::binary);
      std::vector<std::string> Lines;
      bool Inside = false;
      for (std::string Line; std::getline(In, Line);) {
        if (!Line.empty() && Line.back() == '\r') Line.pop_back();
        if (Line.rfind("[", 0) == 0) Inside = Line == "[TCNSurface]";
        if (Inside && !Line.empty() && Line[0] != '$') Lines.push_back(Line);
      }
      return Lines;
    };
    const std::vector<std::string> Written = SurfaceBlock(Saved);
    std::filesystem::remove(Saved);
    EXPECT_EQ(SurfaceBlock(Stored), Written) << C.File;
    EXPECT_NE(Written.end(), std::find(Written.begin(), Written.end(),
                                       "Options=sptCubicCoonsBezier,False,False,True,True,True,False,0,False,0.0174532925199433"))
        << C.File;
  }
}


// --- the edit frame's rules

TEST(CNSurfaceFrameRulesTest, PresetsShowWhatTheOptionsAre) {
  TCNSurfaceGenerationOptions Gregory = CNSurfacePresetOptions(cspGregoryBezier);
  Gregory.AverageTwistTolerance = 0.5;
  EXPECT_EQ(cspGregoryBezier, CNSurfaceShownPreset(Gregory));
  // A new surface starts with the bi-cubic preset.
  TCNSurface Fresh;
  EXPECT_EQ(cspBiCubicBezierBlend, CNSurfaceShownPreset(Fresh.SurfaceType()));
  TCNSurfaceGenerationOptions Custom = CNSurfacePresetOptions(cspBiCubicBezierBlend);
  Custom.BezierEdges = true;
  EXPECT_EQ(cspCustomised, CNSurfaceShownPreset(Custom));
  EXPECT_EQ(1, CNSurfacePatchTypeIndex(Custom.PatchType));
  EXPECT_EQ(-1, CNSurfacePatchTypeIndex(sptSubdivision));
  for (int I = 0; I < 4; ++I) EXPECT_EQ(I, CNSurfacePatchTypeIndex(CNSurfacePatchTypeAt(I)));
  EXPECT_EQ(sptGregory, CNSurfacePatchTypeAt(3));
  const TCNSurfaceGenerationOptions Coons = CNSurfacePresetOptions(cspCoonsBezier);
  EXPECT_TRUE(Coons.BezierEdges);
  EXPECT_FALSE(Coons.AllowTriangles);
  // Every overlay but the surfaces themselves has its box.
  TCNSurfaceDrawOptions All;
  for (const TCNSurfaceOverlayBox& Box : CNSurfaceOverlayBoxes()) All.Include(Box.Member);
  EXPECT_FALSE(All.Contains(sdoSurfaces));
  EXPECT_TRUE(All.Contains(sdoLocalFacePolygons));
}

TEST_F(CNSurfaceEntityTest, APastedBlockOfPointsIsOneUndoStep) {
  AttachedQuad();
  TGeoCNSurface* S = AddSurface("S1", {"C1", "C2", "C3", "C4"});
  Settle();
  S->SetEditing(true);
  TCNEditPoints& Points = S->Editor().Points();
  ASSERT_GE(Points.Count(), 3);
  std::vector<TMVector> Before;
  for (int I = 0; I < 3; ++I) Before.push_back(Points.GetPoint(I)->Position());
  std::vector<TCNSurfacePointCell> Cells;
  for (int Row = 1; Row <= 3; ++Row)
    for (int Column = 1; Column <= 3; ++Column) Cells.push_back({Column, Row, 10.0 * Row + Column});
  Cells.push_back({4, 1, 99}); // past the coordinates: skipped
  EXPECT_TRUE(CNSurfaceSetPointCells(*S, Cells));
  for (int I = 0; I < 3; ++I) {
    const TMVector P = S->Editor().Points().GetPoint(I)->Position();
    EXPECT_DOUBLE_EQ(10.0 * (I + 1) + 1, P.X);
    EXPECT_DOUBLE_EQ(10.0 * (I + 1) + 3, P.Z);
  }
  Doc.Undo();
  Settle();
  TCNEditPoints& Restored = static_cast<TGeoCNSurface*>(Doc.GetObjectByName("S1"))->Editor().Points();
  ASSERT_GE(Restored.Count(), 3);
  for (int I = 0; I < 3; ++I) {
    const TMVector P = Restored.GetPoint(I)->Position();
    EXPECT_DOUBLE_EQ(Before[I].X, P.X) << I;
    EXPECT_DOUBLE_EQ(Before[I].Y, P.Y) << I;
    EXPECT_DOUBLE_EQ(Before[I].Z, P.Z) << I;
  }
  EXPECT_FALSE(CNSurfaceSetPointCells(*S, {{1, 99, 0}}));
}


// --- the manifold check

TEST_F(CNSurfaceEntityTest, TheManifoldCheckFindsTheFaceOfAFourCurveLoop) {
  AttachedQuad();
  TGeoCNSurface* S = AddSurface("S1", {"C1", "C2", "C3", "C4"});
  Settle();
  TManifold Network;
  S->Surface().ExtractInitialManifold(Network);
  const int Vertices = Network.Vertices().Count();
  const int Edges = Network.Edges().Count();
  TCNManifoldCheck Check;
  Check.LoadObject(Network);
  EXPECT_EQ(Vertices, Network.Vertices().Count());
  EXPECT_EQ(Edges, Check.InitialManifold().Edges().Count());
  EXPECT_EQ(0, Check.FaceCount());
  EXPECT_FALSE(Check.ResetEnabled());

  Check.ProcessManifold();
  EXPECT_GT(Check.FaceCount(), 0);
  EXPECT_TRUE(Check.ResetEnabled());
  EXPECT_FALSE(Check.StepEnabled());
  RecordingGraphics View;
  Check.Draw(View, {true, true, true, true, true, 99}); // past the last face: all faces

  Check.ResetManifold();
  EXPECT_EQ(0, Check.FaceCount());
  EXPECT_TRUE(Check.CycleLines().empty());
  EXPECT_TRUE(Check.CycleDetails(0).empty()); // no step-through: nothing to show
  std::vector<std::string> Lines;
  for (int Step = 0; Step < 20 && Lines.empty(); ++Step) {
    Check.DebugManifold();
    Lines = Check.CycleLines();
  }
  EXPECT_FALSE(Check.ProcessEnabled());
  ASSERT_FALSE(Lines.empty());
  EXPECT_TRUE(std::regex_match(Lines[0], std::regex(R"(Cycle 0 - \d+\.\d{3})"))) << Lines[0];
  const std::vector<std::string> Details = Check.CycleDetails(0);
  EXPECT_FALSE(Details.empty());
  for (const std::string& D : Details) EXPECT_TRUE(std::regex_match(D, std::regex(R"(\d+ - \d+)"))) << D;
  EXPECT_TRUE(std::regex_match(Check.SelectedEdge(), std::regex(R"(\d+ - \d+)")));
  Check.Draw(View, {});
}

} // namespace
