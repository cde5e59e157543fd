/*
 * Checks the ANSYS script exporter and importer through real files, and the script builder
 * TAnsysFile directly. For export, a test fills Doc, Export writes it to File, and the text is
 * parsed by TScript, a small reader kept here so that the exporter is not judged by the project's
 * own importer. For import, Write puts a handmade script into File and ImportANSYS loads it into
 * Doc. Doc lives as long as one test, so loops over cases clear it before each round. One test
 * joins both directions by importing what was exported into a second document.
 */
#include "exchange/cad/IoAnsys.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>

#include "entities/curves/CurveEntities.h"
#include "entities/curves/GeoCircle.h"
#include "entities/curves/GeoPGonlist.h"
#include "entities/curves/GeoPline.h"
#include "entities/surfaces/GeoMesh.h"
#include "entities/surfaces/SurfaceEntities.h"
#include "exchange/cad/AnsysFile.h"
#include "foundation/Exception.h"
#include "foundation/VectorArithmetic.h"
#include "kernel/CircleArc.h"
#include "kernel/Curve.h"
#include "kernel/PolygonList.h"
#include "kernel/Surface.h"
#include "model/document/GeometryInterface.h"

namespace {

using namespace hulvane;
using vecmath::Vec;
namespace fs = std::filesystem;

// The script read back by the test itself: keypoint and node locations by number, and the
// fields of every other command line.
struct TScript {
  // A number defined twice keeps its last location here, whereas the importer keeps the first. The
  // map sizes therefore count distinct numbers, not lines.
  std::map<int, TMVector> K, N;
  std::vector<std::vector<std::string>> Commands;
  std::vector<std::string> Lines;

  // Splits each line at its commas and drops blanks, so "K, 1,0,0,0" gives the five fields K, 1,
  // 0, 0 and 0. A K or N line with fewer than five fields is not guarded against, and a number
  // that does not convert throws out of the constructor.
  explicit TScript(const std::string& AText) {
    std::istringstream F(AText);
    for (std::string L; std::getline(F, L);) {
      // The text is read in binary mode, so a carriage return before the line feed would otherwise
      // stay in the last field.
      if (!L.empty() && L.back() == '\r') L.pop_back();
      Lines.push_back(L);
      // Starting with one empty field keeps Fields.back() valid for the first character and
      // Fields[0] valid for an empty line.
      std::vector<std::string> Fields(1);
      for (char C : L)
        if (C == ',')
          Fields.emplace_back();
        else if (C != ' ')
          Fields.back() += C;
      // K and N lines go into the maps and not into Commands, so Of("K") is empty. A line without
      // a comma, such as FINI, is found in Lines alone.
      if (Fields[0] == "K" || Fields[0] == "N")
        (Fields[0] == "K" ? K : N)[std::stoi(Fields[1])] = {std::stod(Fields[2]), std::stod(Fields[3]), std::stod(Fields[4])};
      else if (Fields.size() > 1)
        Commands.push_back(Fields);
    }
  }
  // Returns copies in script order. The word must match exactly, including case, and element 0 of
  // each result is the word itself, so arguments start at index 1.
  std::vector<std::vector<std::string>> Of(const std::string& AWord) const {
    std::vector<std::vector<std::string>> Result;
    for (const auto& C : Commands)
      if (C[0] == AWord) Result.push_back(C);
    return Result;
  }
};

double Distance(const TMVector& A, const TMVector& B) { return std::hypot(A.X - B.X, A.Y - B.Y, A.Z - B.Z); }

// Gives each test an empty document and its own file path. The entity classes are registered
// before anything is exported or imported.
class AnsysTest : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterCurveEntityClasses();
    RegisterSurfaceEntityClasses();
    // The process id and test name keep test processes running at the same time from writing to
    // one another's file.
    File = (fs::temp_directory_path() / ("hulvane_ansys_" + std::to_string(getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt"))
               .string();
  }
  // Removing a file that was never written is no error, which matters for the tests that do not
  // touch File.
  void TearDown() override { fs::remove(File); }

  void AddLine(std::initializer_list<TMVector> APoints) {
    auto G = std::make_unique<TGeoPline>();
    for (const TMVector& P : APoints) G->Polyline().Add(P);
    Doc.Add(std::move(G));
  }
  // M is a point on the arc, not its centre: it decides which way round the arc runs from S to E,
  // and so its sweep.
  void AddArc(const TMVector& S, const TMVector& M, const TMVector& E) {
    auto G = std::make_unique<TGeoArc>();
    G->Arc().SetStartPoint(TRPoint(S));
    G->Arc().SetMidPoint(TRPoint(M));
    G->Arc().SetEndPoint(TRPoint(E));
    Doc.Add(std::move(G));
  }
  // Goes through the file on disk, and reads it in binary so that TScript sees the line endings as
  // they were written.
  TScript Export() {
    ExportANSYS(File, Doc);
    std::ifstream F(File, std::ios::binary);
    std::stringstream S;
    S << F.rdbuf();
    return TScript(S.str());
  }
  // The stream closes when this returns, so the text is complete on disk before an import opens
  // the file.
  void Write(const std::string& AText) {
    std::ofstream F(File, std::ios::binary);
    F << AText;
  }

  TGeometryInterface Doc;
  std::string File;
};

// Point at the given angle on a circle about the origin in the plane Z = 0, counter-clockwise from
// the X axis.
TMVector Polar(double R, double Degrees) {
  const double A = Degrees * std::numbers::pi / 180;
  return {R * std::cos(A), R * std::sin(A), 0};
}

// The piece count is the sweep divided by 90, rounded up: 180 gives 2, 270 gives 3, while 30 and
// exactly 90 give 1. The 90 degree case guards the boundary, where rounding noise could produce a
// second, empty piece.
TEST_F(AnsysTest, ArcsAreCutIntoPiecesOfAtMostAQuarterTurnOnTheirCircle) {
  struct TCase {
    const char* Name;
    double Radius, Sweep; // degrees
    size_t Pieces;
    const char* RadiusText;
  };
  for (const TCase& C : {TCase{"semicircle", 1, 180, 2, "1.00"}, TCase{"30 degrees", 2.5, 30, 1, "2.50"},
                         TCase{"three quarters", 3, 270, 3, "3.00"}, TCase{"a quarter", 4, 90, 1, "4.00"}}) {
    SCOPED_TRACE(C.Name);
    Doc.Clear();
    AddArc(Polar(C.Radius, 0), Polar(C.Radius, C.Sweep / 2), Polar(C.Radius, C.Sweep));
    const TScript S = Export();
    const auto Arcs = S.Of("LARC");
    ASSERT_EQ(Arcs.size(), C.Pieces);
    double Turned = 0;
    for (const auto& A : Arcs) {
      // The fields after LARC are start, end and centre keypoint, then the radius, which is
      // compared as text because it is written with two decimals.
      EXPECT_EQ(A[4], C.RadiusText);
      const TMVector Start = S.K.at(std::stoi(A[1])), End = S.K.at(std::stoi(A[2])), Centre = S.K.at(std::stoi(A[3]));
      EXPECT_NEAR(Distance(Centre, {0, 0, 0}), 0, 1e-9);
      EXPECT_NEAR(Distance(Start, Centre), C.Radius, 1e-9);
      EXPECT_NEAR(Distance(End, Centre), C.Radius, 1e-9);
      // Recovers the angle of a piece from its chord. With radius 1 a quarter turn has chord
      // 1.4142, asin(0.7071) is 45 degrees, and doubled that is 90. This works for pieces up to a
      // half turn, beyond which the chord shrinks again.
      const double Piece = 2 * std::asin(Distance(Start, End) / (2 * C.Radius)) * 180 / std::numbers::pi;
      EXPECT_LE(Piece, 90 + 1e-9);
      Turned += Piece;
    }
    // The pieces have to add up to the sweep, so a gap or an overlap between them fails here even
    // if each piece is fine by itself.
    EXPECT_NEAR(Turned, C.Sweep, 1e-6);
  }
}

// The circle lies off the origin, so a centre left at zero would show. A quarter of radius 2 has a
// chord of 2 * sqrt(2), about 2.83.
TEST_F(AnsysTest, AWholeCircleIsFourQuarterArcs) {
  auto G = std::make_unique<TGeoCircle>();
  TMCircle Circle = MakeCircle({1, 2, 3}, {0, 0, 1}, 2);
  G->Circle().SetCircle(Circle);
  Doc.Add(std::move(G));
  const TScript S = Export();
  const auto Arcs = S.Of("LARC");
  ASSERT_EQ(Arcs.size(), 4u);
  for (const auto& A : Arcs) {
    EXPECT_NEAR(Distance(S.K.at(std::stoi(A[3])), {1, 2, 3}), 0, 1e-9);
    EXPECT_NEAR(Distance(S.K.at(std::stoi(A[1])), S.K.at(std::stoi(A[2]))), 2 * std::sqrt(2.0), 1e-9);
  }
  EXPECT_EQ(S.K.size(), 5u); // the centre and four quarter points, shared by neighbouring pieces
}

// Works on TAnsysFile without a document. Each row spoils one value of an otherwise usable arc: a
// zero radius, a sweep that is NaN, one that is infinite, and a radius that is NaN. None of them
// may add anything to the file.
TEST_F(AnsysTest, ArcsWithoutRadiusOrFiniteSweepAreLeftOut) {
  TAnsysFile F;
  const double NaN = std::nan("");
  for (const TMArc& Arc : {TMArc{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 0, 0, std::numbers::pi},
                           TMArc{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 1, 0, NaN},
                           TMArc{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 1, 0, INFINITY},
                           TMArc{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, NaN, 0, 1}})
    AddAnsysArc(F, Arc);
  EXPECT_EQ(F.Count(), 0);
}

TEST_F(AnsysTest, PolylinesShareKeypointsByLocation) {
  struct TCase {
    const char* Name;
    std::vector<std::vector<TMVector>> Lines;
    size_t KeyPoints, LineCommands;
  };
  // The near meeting point is off by 5e-5 on each axis, a distance of about 8.7e-5, and still
  // merges. At 2e-4 on one axis the points stay apart, which makes four keypoints for the same two
  // lines.
  const std::vector<TCase> Cases = {
      {"open square", {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}}, 4, 3},
      {"closed square repeating its first point", {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}}}, 4, 4},
      {"two curves meeting at a point", {{{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {1, 1, 0}}}, 3, 2},
      {"a meeting point closer than 1e-4", {{{0, 0, 0}, {1, 0, 0}}, {{1 + 5e-5, -5e-5, 5e-5}, {1, 1, 0}}}, 3, 2},
      {"points 2e-4 apart stay two", {{{0, 0, 0}, {1, 0, 0}}, {{1 + 2e-4, 0, 0}, {1, 1, 0}}}, 4, 2},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Doc.Clear();
    for (const auto& L : C.Lines) {
      auto G = std::make_unique<TGeoPline>();
      for (const TMVector& P : L) G->Polyline().Add(P);
      Doc.Add(std::move(G));
    }
    const TScript S = Export();
    EXPECT_EQ(S.K.size(), C.KeyPoints);
    const auto Lines = S.Of("L");
    ASSERT_EQ(Lines.size(), C.LineCommands);
    // Every segment of the document is one line command between the keypoints at its ends.
    size_t Index = 0;
    // Index runs on across the curves, so the line commands are also required to come in document
    // order. The tolerance of 2e-4 leaves room for an end that was merged into a neighbour's
    // keypoint.
    for (const auto& L : C.Lines)
      for (size_t P = 1; P < L.size(); ++P, ++Index) {
        EXPECT_NEAR(Distance(S.K.at(std::stoi(Lines[Index][1])), L[P - 1]), 0, 2e-4);
        EXPECT_NEAR(Distance(S.K.at(std::stoi(Lines[Index][2])), L[P]), 0, 2e-4);
      }
  }
  // Numbers follow location order: Z, then Y, then X.
  Doc.Clear();
  // The points are added in the reverse of the expected order. Both points at Z = 0 come before
  // (5,0,1), and among them Y = 0 comes before Y = 9.
  AddLine({{5, 0, 1}, {0, 9, 0}, {9, 0, 0}});
  const TScript S = Export();
  ASSERT_EQ(S.K.size(), 3u);
  EXPECT_NEAR(Distance(S.K.at(1), {9, 0, 0}), 0, 1e-12);
  EXPECT_NEAR(Distance(S.K.at(2), {0, 9, 0}), 0, 1e-12);
  EXPECT_NEAR(Distance(S.K.at(3), {5, 0, 1}), 0, 1e-12);
}

// Three by three points make nine shared nodes and two by two cells. The product term in Z twists
// the cells, so their corners do not lie in one plane.
TEST_F(AnsysTest, AMeshIsOneFourNodeElementPerCell) {
  auto Entity = std::make_unique<TGeoMesh>();
  TMesh& M = Entity->Mesh();
  M.DefineSurface(3, 3);
  for (int I = 0; I < 3; ++I)
    for (int J = 0; J < 3; ++J) {
      TRPoint P;
      P.X = I;
      P.Y = J * 2;
      P.Z = 0.5 * I * J;
      M.SetPoint(I, J, P);
    }
  Doc.Add(std::move(Entity));
  const TScript S = Export();
  EXPECT_EQ(S.N.size(), 9u);
  const auto Elements = S.Of("E");
  ASSERT_EQ(Elements.size(), 4u);
  double Area = 0;
  for (const auto& E : Elements) {
    // The word E and four node numbers.
    ASSERT_EQ(E.size(), 5u);
    const TMVector A = S.N.at(std::stoi(E[1])), B = S.N.at(std::stoi(E[2])), C = S.N.at(std::stoi(E[3])),
                   D = S.N.at(std::stoi(E[4]));
    // Corners in turn round one cell: along U, along V, back along U.
    EXPECT_NEAR(B.X - A.X, 1, 1e-12);
    EXPECT_NEAR(C.Y - B.Y, 2, 1e-12);
    EXPECT_NEAR(C.X - D.X, 1, 1e-12);
    // Area in plan, leaving Z out: each cell is 1 by 2, so the four cells sum to 8. Corners taken
    // in the opposite turn would change the sign.
    Area += (B.X - A.X) * (D.Y - A.Y);
  }
  EXPECT_NEAR(Area, 2.0 * 4.0, 1e-12); // the plan of the mesh
}

// References are resolved as the lines are read: "L,3,7" gives nothing although keypoint 7 is
// defined further down, and it uses up no number, so the lstr line becomes Line1. A comment ending
// in a colon becomes the name prefix of what follows, with its blanks trimmed. Lines and areas are
// numbered separately, hence Area1 after Line3.
TEST_F(AnsysTest, ScriptsImportAsNamedLinesArcsAreasAndOnePolygonList) {
  Write("/PREP7\n"
        "K,1,0,0,0\nK,2,1,0,0\nK,3,1,1,0\nK,4,0,1,0\nK,5,0,1,0\n"
        "L,3,7\n"           // keypoint 7 is not defined: ignored
        "lstr,1,2\n"        // lower case and the other word for a line
        "!Deck:\n"
        "L,2,3\nL,3,4\n"
        "! Hull plating :\n"
        "A,1,2,3,4\n"
        "LARC,2,5,1,1.0\n"
        "K,7,5,5,5\n"
        "N,1,0,0,0\nN,2,1,0,0\nN,3,1,1,0\nN,4,0,1,0\n"
        "E,1,2,3,4\nE,1,2,3\nE,1,2,9\n" // node 9 is not defined: nothing of that element
        "E,1,2,3,4,1,2,3,4\n"           // eight nodes: skipped
        "FINI\n");
  ImportANSYS(File, Doc);
  std::vector<std::string> Names;
  for (int I = 0; I < Doc.Count(); ++I) Names.push_back(Doc.GetObject(I)->GetName());
  // Stops the test before the fixed indices below could run past the end of Names.
  ASSERT_EQ(Doc.Count(), 6);
  EXPECT_EQ(Names[0], "Line1");
  EXPECT_EQ(Names[1], "Deck - Line2");
  EXPECT_EQ(Names[2], "Deck - Line3");
  EXPECT_EQ(Names[3], "Hull plating - Area1");
  auto* First = dynamic_cast<TGeoPline*>(Doc.GetObject(0));
  ASSERT_TRUE(First);
  EXPECT_DOUBLE_EQ(First->Polyline().GetPoint(1)->X, 1);
  auto* Area = dynamic_cast<TGeoPline*>(Doc.GetObject(3));
  ASSERT_TRUE(Area);
  // Four corners and the first one repeated.
  EXPECT_EQ(Area->Polyline().Count(), 5);
  EXPECT_TRUE(Area->Polyline().Closed());
  auto* Arc = dynamic_cast<TGeoArc*>(Doc.GetObject(4));
  ASSERT_TRUE(Arc);
  // "LARC,2,5,1" runs from keypoint 2 to keypoint 5 about keypoint 1, and the middle point is
  // worked out half way round, at 45 degrees.
  EXPECT_NEAR(Distance(Vec(*Arc->Arc().StartPoint()), {1, 0, 0}), 0, 1e-9);
  EXPECT_NEAR(Distance(Vec(*Arc->Arc().EndPoint()), {0, 1, 0}), 0, 1e-9);
  EXPECT_NEAR(Distance(Vec(*Arc->Arc().MidPoint()), Polar(1, 45)), 0, 1e-9);
  auto* Faces = dynamic_cast<TGeoPGonlist*>(Doc.GetObject(5));
  ASSERT_TRUE(Faces);
  // The elements with four and with three known nodes are collected in one list, which comes after
  // the other entities.
  ASSERT_EQ(Faces->PolygonList().Count(), 2);
  EXPECT_EQ(Faces->PolygonList().GetPolygon(0)->Count(), 4);
  EXPECT_EQ(Faces->PolygonList().GetPolygon(1)->Count(), 3);
}

// Lines with too few or too many fields are passed over without an error of their own, and the
// import fails at the end because nothing came of them.
TEST_F(AnsysTest, ReadingEdges) {
  struct TCase {
    const char* Name;
    const char* Script;
    int Entities;
  };
  // A script that gives no entity is an error, not an import of nothing.
  for (const TCase& C : {TCase{"only eight-node elements", "N,1,0,0,0\nN,2,1,0,0\nE,1,2,1,2,1,2,1,2\n", 0},
                         TCase{"an element naming an unknown node", "N,1,0,0,0\nN,2,1,0,0\nN,3,1,1,0\nE,1,2,3,4\n", 0},
                         TCase{"wrong field counts", "K,1,0,0\nK,2,1,0,0,0\nL,1\nLARC,1,2,3\n", 0},
                         TCase{"an empty script", "", 0},
                         TCase{"a keypoint defined twice keeps the first", "K,1,0,0,0\nK,1,5,5,5\nK,2,1,0,0\nL,1,2\n", 1}}) {
    SCOPED_TRACE(C.Name);
    Doc.Clear();
    Write(C.Script);
    if (C.Entities == 0) {
      try {
        ImportANSYS(File, Doc);
        ADD_FAILURE() << "no error";
      } catch (const Exception& E) {
        EXPECT_EQ(E.Message(), "ANSYS import - the file holds nothing to import");
      }
    } else {
      ImportANSYS(File, Doc);
    }
    EXPECT_EQ(Doc.Count(), C.Entities);
  }
  // Reads what the last case left in Doc, so the case that gives one line has to stay last. Length
  // 1 means keypoint 1 kept (0,0,0); from (5,5,5) the line would be about 8.1 long.
  auto* Line = dynamic_cast<TGeoPline*>(Doc.GetObject(0));
  ASSERT_TRUE(Line);
  EXPECT_DOUBLE_EQ(Line->Polyline().Length(), 1);
}

// Unlike a missing field, text that is no number stops the import. The scripts cover a keypoint
// number, a coordinate, an arc radius and a node number that is not whole.
TEST_F(AnsysTest, ABadNumberEndsTheReadingWithTheConversionError) {
  for (const char* Script : {"K,one,0,0,0\n", "K,1,0,x,0\n", "K,1,0,0,0\nK,2,1,0,0\nLARC,1,2,1,wide\n", "N,1,0,0,0\nE,1,1,1.5\n"}) {
    SCOPED_TRACE(Script);
    Doc.Clear();
    Write(Script);
    EXPECT_THROW(ImportANSYS(File, Doc), Exception);
    EXPECT_EQ(Doc.Count(), 0);
  }
  Doc.Clear();
  EXPECT_THROW(ImportANSYS(File + ".missing", Doc), Exception);
}

// An arc whose centre lies on one of its ends, or in line with both, has no radius or no plane:
// the script is refused naming the arc, and the line read before it goes again.
TEST_F(AnsysTest, AnArcWithoutARadiusOrAPlaneRefusesTheScriptNamingIt) {
  // In the first script the centre (1,0,0) lies midway between the ends, which leaves the plane
  // open. In the second the centre is also the end point, and in the third all three are one
  // keypoint.
  for (const char* Script : {"K,1,0,0,0\nK,2,1,0,0\nK,3,2,0,0\nL,1,2\nLARC,1,3,2,1.0\n",
                             "K,1,0,0,0\nK,2,1,0,0\nL,1,2\nLARC,1,2,1,1.0\n",
                             "K,1,0,0,0\nK,2,1,0,0\nL,1,2\nLARC,1,1,1,1.0\n"}) {
    SCOPED_TRACE(Script);
    Doc.Clear();
    Write(Script);
    try {
      ImportANSYS(File, Doc);
      ADD_FAILURE() << "not refused";
    } catch (const Exception& E) {
      EXPECT_NE(E.Message().find("Import ANSYS - LARC,"), std::string::npos) << E.Message();
      EXPECT_NE(E.Message().find("describes no arc"), std::string::npos) << E.Message();
    }
    EXPECT_EQ(Doc.Count(), 0);
    // The exception must not leave the document in its updating state, or later changes would be
    // made inside an update that nobody ends.
    EXPECT_FALSE(Doc.Updating());
  }
}

// The 120 degree arc comes back as two equal pieces of 60, not as 90 and 30, and the polyline as
// one entity per segment. The entities return as lines, arcs and then the elements, which fixes
// the indices used below.
TEST_F(AnsysTest, ExportThenImportGivesTheSameLinesArcsAndElements) {
  AddLine({{0, 0, 0}, {2, 0, 0.5}, {2, 3, 0.5}});
  AddArc(Polar(2, 0), Polar(2, 60), Polar(2, 120));
  auto Entity = std::make_unique<TGeoMesh>();
  Entity->Mesh().DefineSurface(2, 3);
  for (int I = 0; I < 2; ++I)
    for (int J = 0; J < 3; ++J) {
      TRPoint P;
      P.X = 10 + I;
      P.Y = J;
      P.Z = -1.25 * J;
      Entity->Mesh().SetPoint(I, J, P);
    }
  Doc.Add(std::move(Entity));
  ExportANSYS(File, Doc);
  TGeometryInterface Back;
  ImportANSYS(File, Back);
  // Two lines, two arc pieces of 60 degrees, one polygon list of two quads.
  ASSERT_EQ(Back.Count(), 5);
  const std::vector<std::pair<TMVector, TMVector>> Segments = {{{0, 0, 0}, {2, 0, 0.5}}, {{2, 0, 0.5}, {2, 3, 0.5}}};
  for (int I = 0; I < 2; ++I) {
    auto* L = dynamic_cast<TGeoPline*>(Back.GetObject(I));
    ASSERT_TRUE(L);
    EXPECT_NEAR(Distance(Vec(*L->Polyline().GetPoint(0)), Segments[I].first), 0, 1e-12);
    EXPECT_NEAR(Distance(Vec(*L->Polyline().GetPoint(1)), Segments[I].second), 0, 1e-12);
  }
  for (int I = 2; I < 4; ++I) {
    auto* A = dynamic_cast<TGeoArc*>(Back.GetObject(I));
    ASSERT_TRUE(A);
    // Piece I = 2 runs from 0 to 60 degrees with its middle at 30, and piece I = 3 from 60 to 120
    // with its middle at 90.
    EXPECT_NEAR(Distance(Vec(*A->Arc().StartPoint()), Polar(2, (I - 2) * 60)), 0, 1e-9);
    EXPECT_NEAR(Distance(Vec(*A->Arc().EndPoint()), Polar(2, (I - 1) * 60)), 0, 1e-9);
    EXPECT_NEAR(Distance(Vec(*A->Arc().MidPoint()), Polar(2, (I - 2) * 60 + 30)), 0, 1e-9);
  }
  auto* Faces = dynamic_cast<TGeoPGonlist*>(Back.GetObject(4));
  ASSERT_TRUE(Faces);
  ASSERT_EQ(Faces->PolygonList().Count(), 2);
  for (int K = 0; K < 2; ++K) {
    const TPolygon& Q = *Faces->PolygonList().GetPolygon(K);
    ASSERT_EQ(Q.Count(), 4);
    // Cell K runs from J = K to J = K + 1.
    EXPECT_NEAR(Distance(Vec(*Q.GetPoint(0)), {10, double(K), -1.25 * K}), 0, 1e-12);
    // Corner 2 is diagonally opposite corner 0. For K = 1 it is (11, 2, -2.5).
    EXPECT_NEAR(Distance(Vec(*Q.GetPoint(2)), {11, double(K + 1), -1.25 * (K + 1)}), 0, 1e-12);
  }
}

// Compares the whole script line by line, blank lines included. The shared point (1,0,0) is
// written once as keypoint 2 and reused, so the second line adds just K,3 before its L command.
TEST(AnsysFileTest, ScriptFrameAndPointsWrittenOnceBeforeTheirUsers) {
  TAnsysFile F;
  F.AddLine({0, 0, 0}, {1, 0, 0});
  F.AddLine({1, 0, 0}, {1, 1, 0});
  std::ostringstream Out;
  F.SaveToStream(Out);
  const TScript S(Out.str());
  EXPECT_EQ(S.Lines, (std::vector<std::string>{"/BATCH", "/NOPR", "/COM, Tarno/Hulvane Ansys Interface - Version 1.0", "/PREP7", "",
                                               "K,1,0,0,0", "K,2,1,0,0", "L,1,2", "", "K,3,1,1,0", "L,2,3", "", "",
                                               "FINI", "SAVE", "/GOPR", "/EXIT,MODEL,HULVANE"}));
}

} // namespace
