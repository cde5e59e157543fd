/*
 * SAT texts are put together by hand, loaded, and compared with values the tests work out for
 * themselves. Text builders give records with version marks, a version picks what the marks
 * become, and the fixture writes the text to a temporary folder. From there a test either loads it
 * into a TACISFile to look at the parsed records, or runs ImportACIS to look at the entities in a
 * document. Records point at one another by their place in the list, so adding or moving one in a
 * builder shifts the numbers the tests use. Expected curve and surface points come from a separate
 * basis-function recursion, so an error in the kernel's evaluation cannot hide itself.
 */
#include "exchange/cad/IoACIS.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>

#include "entities/curves/CurveEntities.h"
#include "entities/curves/GeoBSpline.h"
#include "entities/curves/GeoPline.h"
#include "entities/surfaces/GeoBSurf.h"
#include "entities/surfaces/GeoBSurfList.h"
#include "entities/surfaces/GeoMesh.h"
#include "entities/surfaces/SurfaceEntities.h"
#include "exchange/cad/ACISFile.h"
#include "foundation/TestSupport.h"
#include "kernel/BSpline.h"
#include "kernel/BSplineSurface.h"
#include "kernel/Curve.h"
#include "kernel/SurfaceList.h"
#include "model/document/GeometryInterface.h"

// A named namespace: the test sources are compiled together, and this file's helpers must not meet
// the others'.
namespace acis_import_test {

using namespace hulvane;

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------------------------
// SAT texts written by the tests. A record is written with "%H" where a version-7 file has two more
// header words, "%F" where its spline data has the "full" word and "%T0"/"%T1" where its edges
// have their parameters; the version picks what they become.

std::string Replace(std::string S, const std::string& From, const std::string& To) {
  // The search goes on behind the inserted text, so a replacement that contains the searched text
  // is not replaced again. From must not be empty: an empty text is found at every place and the
  // loop would not end.
  for (size_t P = S.find(From); P != std::string::npos; P = S.find(From, P + To.size())) S.replace(P, From.size(), To);
  return S;
}

std::string Sat(int AVersion, const std::vector<std::string>& ARecords) {
  std::string Text = std::to_string(AVersion) + " 0 1 0\n";
  Text += "@7 tester @12 hand written @24 Sun Dec 13 10:00:00 2026\n";
  Text += "1 9.9999999999999995e-007 1e-010\n";
  for (const std::string& R : ARecords) {
    // The mark is replaced together with the blank before it, so an older version gets no double
    // blank. "point $-1 %H 1 2 3 #" becomes "point $-1 1 2 3 #" for 400 and "point $-1 -1 $-1 1 2
    // 3 #" for 700.
    std::string Line = Replace(R, " %H", AVersion >= 700 ? " -1 $-1" : "");
    Line = Replace(Line, " %F", AVersion >= 500 ? " full" : "");
    // Edges carry their parameter range from version 5 on.
    Line = Replace(Line, " %T0", AVersion >= 500 ? " 0" : "");
    Line = Replace(Line, " %T1", AVersion >= 500 ? " 1" : "");
    Text += Line + "\n";
  }
  return Text + "End-of-ACIS-data\n";
}

// Every value is preceded by a blank, so callers append the result straight after a word and must
// not add a blank of their own. Seventeen digits bring a double back unchanged from text, which
// lets tests compare coordinates with a tolerance of 0.
std::string Numbers(const std::vector<double>& AValues) {
  std::ostringstream S;
  S.precision(17);
  for (double V : AValues) S << ' ' << V;
  return S.str();
}

// A spline curve's sub-record: the distinct knots with their multiplicities and the control points
// (with weights when given).
std::string CurveData(int ADegree, const std::vector<std::pair<double, int>>& AKnots, const std::vector<TMVector>& APoints,
                      const std::vector<double>& AWeights = {}) {
  // The end knots are written with a multiplicity of the degree, not the degree plus one, so the
  // multiplicities add up to points + degree - 1. A cubic with knots {0,3}, {0.5,1}, {1,3} has 7
  // and needs 5 points. The function does not check this, which lets tests write records that do
  // not fit.
  std::string S = "{ exactcur %F " + std::string(AWeights.empty() ? "nubs" : "nurbs") + " " + std::to_string(ADegree) +
                  " open " + std::to_string(AKnots.size());
  for (const auto& [Value, Multiplicity] : AKnots) S += Numbers({Value}) + " " + std::to_string(Multiplicity);
  for (size_t I = 0; I < APoints.size(); ++I) {
    S += Numbers({APoints[I].X, APoints[I].Y, APoints[I].Z});
    // A weight follows its own point's three coordinates, so a rational point takes four words.
    // When weights are given there must be at least as many as points, since they are indexed by
    // the point's place.
    if (!AWeights.empty()) S += Numbers({AWeights[I]});
  }
  return S + " 0 }";
}

std::string SurfaceData(int ADegreeU, int ADegreeV, const std::vector<std::pair<double, int>>& AU,
                        const std::vector<std::pair<double, int>>& AV, const std::vector<TMVector>& APoints) {
  // Both knot counts come before both knot lists, U before V in each case. As for curves, a
  // direction has as many points as its multiplicities add up to, less the degree, plus one.
  std::string S = "{ exactsur %F nubs " + std::to_string(ADegreeU) + " " + std::to_string(ADegreeV) +
                  " open open none none " + std::to_string(AU.size()) + " " + std::to_string(AV.size());
  for (const auto& [Value, Multiplicity] : AU) S += Numbers({Value}) + " " + std::to_string(Multiplicity);
  for (const auto& [Value, Multiplicity] : AV) S += Numbers({Value}) + " " + std::to_string(Multiplicity);
  // The points are written in the order given, and the reader takes U as the index that runs
  // fastest: point (I, J) stands at J * NumU + I. A net listed the other way round would come out
  // with U and V exchanged.
  for (const TMVector& P : APoints) S += Numbers({P.X, P.Y, P.Z});
  return S + " 0 0 }";
}

// ---------------------------------------------------------------------------------------------
// The test's own evaluation: the Cox-de Boor recursion over the full knot vector.

double Basis(const std::vector<double>& K, int I, int P, double T) {
  if (P == 0) {
    // Spans are half open, so without this the last parameter would lie in no span and the curve's
    // end would evaluate to 0. It picks the last span that has a width: for knots 0 0 0 1 1 1 at T
    // = 1 that is I = 2, while I = 3 and 4 have no width and stay 0.
    const bool LastSpan = T == K.back() && K[I] < K[I + 1] && K[I + 1] == K.back();
    return (K[I] <= T && T < K[I + 1]) || LastSpan ? 1.0 : 0.0;
  }
  double Result = 0;
  // Repeated knots make the width 0. Leaving the term out takes 0/0 as 0, as the recursion is
  // defined, where dividing would spread a NaN through the sum. The highest index used is I + P +
  // 1, so K must hold at least points + P + 1 knots.
  if (K[I + P] > K[I]) Result += (T - K[I]) / (K[I + P] - K[I]) * Basis(K, I, P - 1, T);
  if (K[I + P + 1] > K[I + 1]) Result += (K[I + P + 1] - T) / (K[I + P + 1] - K[I + 1]) * Basis(K, I + 1, P - 1, T);
  return Result;
}

// Turns the file's knots into the full vector Basis needs. The file leaves out one knot at either
// end, so the first and last are repeated once more: {0,3}, {0.5,1}, {1,3} gives 7 and then 9
// knots, which is 5 points + degree 3 + 1. The list must not be empty, as its first and last
// values are read.
std::vector<double> Expanded(const std::vector<std::pair<double, int>>& AKnots) {
  std::vector<double> K;
  for (const auto& [Value, Multiplicity] : AKnots)
    for (int M = 0; M < Multiplicity; ++M) K.push_back(Value);
  K.insert(K.begin(), K.front());
  K.push_back(K.back());
  return K;
}

// Sums over all control points, though at most P + 1 basis functions differ from 0 at a given T;
// that is slow but simple to check. T must lie within the knots: outside them all basis functions
// are 0 and the sum says nothing about the curve.
TMVector CurvePoint(const std::vector<double>& K, int P, const std::vector<TMVector>& Points, double T) {
  TMVector R;
  for (size_t I = 0; I < Points.size(); ++I) {
    const double B = Basis(K, static_cast<int>(I), P, T);
    R.X += B * Points[I].X;
    R.Y += B * Points[I].Y;
    R.Z += B * Points[I].Z;
  }
  return R;
}

// A tolerance of 0 asks for equal values, since EXPECT_NEAR accepts a difference up to and
// including the bound. Tests use that where a number is merely carried from the text to a field.
void ExpectNear(const TMVector& A, const TMVector& B, double Tolerance, const std::string& What) {
  EXPECT_NEAR(A.X, B.X, Tolerance) << What;
  EXPECT_NEAR(A.Y, B.Y, Tolerance) << What;
  EXPECT_NEAR(A.Z, B.Z, Tolerance) << What;
}

// The point's R is dropped without dividing by it, so the result is the plain position where R is
// 1. The test of the rational curve checks R separately.
TMVector Vec(const TRPoint& P) { return {P.X, P.Y, P.Z}; }

// Records of a wire body: body, wire, and per edge a coedge, an edge, two vertices and two points.
// The records are numbered as they are written.
struct TWireBody {
  // The place of a text in this list is its record number. Build writes absolute pointers starting
  // from 0, so it must run once on an empty list; tests that change a record afterwards must leave
  // the order as it is.
  std::vector<std::string> Records;
  // Each edge: its curve record's text (with "%C" for nothing else) and its two ends.
  void Build(const std::vector<std::pair<std::string, std::pair<TMVector, TMVector>>>& AEdges) {
    // 0 body, 1 wire, then per edge k: base = 2 + 7k: coedge, edge, vertex1, vertex2, point1,
    // point2, curve.
    const int N = static_cast<int>(AEdges.size());
    Records.push_back("body $-1 %H $-1 $1 $-1 #");
    Records.push_back("wire $-1 %H $-1 $2 $0 #");
    for (int K = 0; K < N; ++K) {
      const int Base = 2 + 7 * K;
      // The coedges form a ring: the last points back to record 2, the first coedge, and a single
      // one points at itself. The reader must therefore end the walk at the start of the ring.
      // With two edges the coedges are 2 and 9, linked 2 to 9 to 2.
      const int Next = K + 1 < N ? Base + 7 : 2;
      const auto& [Curve, Ends] = AEdges[static_cast<size_t>(K)];
      const std::string B = std::to_string(Base);
      Records.push_back("coedge $-1 %H $" + std::to_string(Next) + " $-1 $-1 $" + std::to_string(Base + 1) +
                        " forward $1 $-1 #");
      // The edge names its start vertex, end vertex, coedge and curve. For the first edge, with
      // base 2, these are $4, $5, $2 and $8. The parameter marks stand behind their vertices and
      // vanish for version 400.
      Records.push_back("edge $-1 %H $" + std::to_string(Base + 2) + " %T0 $" + std::to_string(Base + 3) + " %T1 $" + B +
                        " $" + std::to_string(Base + 6) + " forward #");
      Records.push_back("vertex $-1 $" + std::to_string(Base + 1) + " %H $" + std::to_string(Base + 4) + " #");
      Records.push_back("vertex $-1 $" + std::to_string(Base + 1) + " %H $" + std::to_string(Base + 5) + " #");
      Records.push_back("point $-1 %H" + Numbers({Ends.first.X, Ends.first.Y, Ends.first.Z}) + " #");
      Records.push_back("point $-1 %H" + Numbers({Ends.second.X, Ends.second.Y, Ends.second.Z}) + " #");
      // The curve's text goes in last, as one record whatever its kind, which keeps the step of
      // seven. An edge that shares another edge's curve still needs some text here, or the numbers
      // of the edges after it would shift.
      Records.push_back(Curve);
    }
  }
};

// The direction is the whole difference B - A, not a unit vector, so parameter 0 is A and
// parameter 1 is B. From (0, 0, 7) to (1, 0, 7) the numbers are 0 0 7 1 0 0.
std::string Straight(const TMVector& A, const TMVector& B) {
  return "straight-curve $-1 %H" + Numbers({A.X, A.Y, A.Z, B.X - A.X, B.Y - A.Y, B.Z - A.Z}) + " F 0 F 1 #";
}

// A solid body of faces on the surfaces given (records of spline-surface or plane-surface text):
// 0 body, 1 lump, 2 shell, then per face k: face 3 + 2k and its surface 4 + 2k.
std::vector<std::string> FaceBody(const std::vector<std::string>& ASurfaces, const std::string& AWire = "$-1") {
  // The shell always points at $3 as its first face, so at least one surface must be given. AWire
  // is the pointer for the shell's wire: with one surface the records end at 4, so a wire appended
  // next is "$5".
  std::vector<std::string> R;
  R.push_back("body $-1 %H $1 $-1 $-1 #");
  R.push_back("lump $-1 %H $-1 $2 $0 #");
  R.push_back("shell $-1 %H $-1 $-1 $3 " + AWire + " $1 #");
  const int N = static_cast<int>(ASurfaces.size());
  for (int K = 0; K < N; ++K) {
    const int Face = 3 + 2 * K;
    // Faces are a chain ended by $-1, unlike the ring of coedges in TWireBody. Two surfaces give
    // face 3 pointing to face 5, and face 5 pointing to nothing.
    const std::string Next = K + 1 < N ? "$" + std::to_string(Face + 2) : "$-1";
    R.push_back("face $-1 %H " + Next + " $-1 $2 $-1 $" + std::to_string(Face + 1) + " forward single #");
    R.push_back(ASurfaces[static_cast<size_t>(K)]);
  }
  return R;
}

// Gives a test its own folder and the helpers to write, load and pick out entities. The entity
// classes are registered before anything is imported, and the folder goes with all its files when
// the test ends, whether it passed or not.
class ACISTest : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterCurveEntityClasses();
    RegisterSurfaceEntityClasses();
    // The process number and the test's name keep test runs at the same time from overwriting one
    // another's files, as many tests use the same file names.
    Folder = fs::temp_directory_path() / ("hulvane_acis_" + std::to_string(getpid()) + "_" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(Folder);
  }
  void TearDown() override { fs::remove_all(Folder); }

  std::string Write(const std::string& AName, const std::string& AText) const {
    const std::string Name = (Folder / AName).string();
    // The unnamed stream is closed as the statement ends, so the text is on disk before the name
    // is returned to a reader. Binary mode keeps the line ends as written, and a file of the same
    // name is replaced.
    std::ofstream(Name, std::ios::binary) << AText;
    return Name;
  }
  // The same file is overwritten by each call, so one test can load several texts one after
  // another. It reads into a TACISFile alone; no document takes part.
  void Load(TACISFile& AFile, const std::string& AText) { AFile.LoadFromFile(Write("file.sat", AText)); }

  // The pointers still belong to the list and hold just as long as it does. They come in the
  // list's order, and objects of a class derived from T are included.
  template <typename T>
  static std::vector<T*> All(TGeometryList& AList) {
    std::vector<T*> Result;
    for (int I = 0; I < AList.Count(); ++I)
      if (auto* E = dynamic_cast<T*>(AList.GetObject(I))) Result.push_back(E);
    return Result;
  }

  // A run without an error gives "(no error)", so one comparison covers both success and failure.
  // Exceptions not derived from Exception pass through and fail the test, which keeps a standard
  // library error from being taken for a proper import message.
  static std::string MessageOf(const std::function<void()>& AWork) {
    try {
      AWork();
    } catch (const Exception& E) {
      return E.Message();
    }
    return "(no error)";
  }

  fs::path Folder;
};

// ---------------------------------------------------------------------------------------------
// Records

TEST_F(ACISTest, RecordHeadersAndSplineDataSkipTheWordsOfTheirVersion) {
  const std::vector<TMVector> Points = {{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 1}};
  const std::vector<std::string> Records = {
      "point $-1 %H 1.5 -2.5 3.25 #",
      "straight-curve $-1 %H 1 2 3 0 0 1 F -1 F 1 #",
      "plane-surface $-1 %H 1 1 2 0 0 2 1 0 0 forward_v I I I I #",
      "intcurve-curve $-1 %H forward " + CurveData(3, {{0, 3}, {1, 3}}, Points) + " I I #",
  };
  // The same records are read in both layouts and must give the same values, so a header word
  // skipped once too often or too seldom shows up as a shifted coordinate.
  for (int Version : {400, 700}) {
    SCOPED_TRACE(Version);
    TACISFile File;
    Load(File, Sat(Version, Records));
    EXPECT_EQ(File.FMajorVersion, Version / 100);
    EXPECT_EQ(File.FMinorVersion, 0);
    ASSERT_EQ(File.ElementCount(), 4);
    auto* Point = dynamic_cast<TACISPoint*>(File.GetElement(0));
    ASSERT_NE(Point, nullptr);
    ExpectNear(Point->FPoint, {1.5, -2.5, 3.25}, 0, "point");
    auto* Line = dynamic_cast<TACISStraight*>(File.GetElement(1));
    ASSERT_NE(Line, nullptr);
    ExpectNear(Line->FLine.Base, {1, 2, 3}, 0, "root");
    ExpectNear(Line->FLine.Direction, {0, 0, 1}, 0, "direction");
    auto* Plane = dynamic_cast<TACISPlane*>(File.GetElement(2));
    ASSERT_NE(Plane, nullptr);
    // The normal is kept at the length written, not made a unit vector. The offset is the root
    // point times that normal: (1, 1, 2) with (0, 0, 2) gives 4, where a unit normal would give 2.
    ExpectNear(Plane->FPlane.Normal, {0, 0, 2}, 0, "normal");
    EXPECT_DOUBLE_EQ(Plane->FPlane.Offset, 4);
    auto* Int = dynamic_cast<TACISIntCurve*>(File.GetElement(3));
    ASSERT_NE(Int, nullptr);
    // The record's FCurve is a sub-record, which in turn holds the kernel curve. That is why three
    // casts are needed to reach the control points. The order checked below is the degree plus
    // one, so 4 for a cubic.
    auto* Spline = dynamic_cast<TACISBSplineCurve*>(Int->FCurve);
    ASSERT_NE(Spline, nullptr);
    auto* Curve = dynamic_cast<TBSpline*>(Spline->FCurve.get());
    ASSERT_NE(Curve, nullptr);
    EXPECT_EQ(Curve->Order(), 4);
    ASSERT_EQ(Curve->Count(), 4);
    for (int I = 0; I < 4; ++I) ExpectNear(Vec(*Curve->GetPoint(I)), Points[static_cast<size_t>(I)], 0, "control point");
  }
  // Read as the other version, the same words land in the wrong fields: a pointer where a
  // coordinate belongs is an error naming the record, not a point moved to (-1, 0, 0).
  TACISFile Wrong;
  try {
    // Just the version in the first line is changed; the record keeps its version-7 words "-1
    // $-1". Read as version 400, the -1 passes as X and $-1 is met where Y belongs. The searched
    // text must match the line Sat writes, or the file would stay a sound version-700 one.
    Load(Wrong, Replace(Sat(700, {"point $-1 %H 1.5 -2.5 3.25 #"}), "700 0 1 0", "400 0 1 0"));
    ADD_FAILURE() << "version 400 reading 700 words loaded";
  } catch (const EACISFormatError& E) {
    EXPECT_EQ(E.Message(), "TACISPoint.Parse - A coordinate is not a number, in record 0 \"point\" at line 4");
  }
}

TEST_F(ACISTest, RecordsOverSeveralLinesAreJoinedAndTheEndLineMakesNoRecord) {
  const std::string Text = "400 0 1 0\n@4 test\n1 1e-06 1e-10\n"
                           "  point   $-1\n  7 \n8 9 #  \n"
                           "\n"
                           "-1 point $-1 1 2 3 #\n"
                           "End-of-ACIS-data\n";
  TACISFile File;
  Load(File, Text);
  ASSERT_EQ(File.ElementCount(), 2);
  // Line ends and the blanks around them become one blank, while a run of blanks inside a line
  // stays, as between "point" and "$-1".
  EXPECT_EQ(File.GetElement(0)->Definition().Text(), "point   $-1 7 8 9 #");
  EXPECT_EQ(File.GetElement(0)->Line(), 4);
  ExpectNear(dynamic_cast<TACISPoint*>(File.GetElement(0))->FPoint, {7, 8, 9}, 0, "joined record");
  // A record that carries its number loses it.
  EXPECT_EQ(File.GetElement(1)->Definition().Text(), "point $-1 1 2 3 #");
  EXPECT_EQ(File.GetElement(1)->Line(), 8);
}

// Numbers run through the whole file, not per record: "outer" is 0, the "inner" within it 1, and
// the curve of the next record 2. A number is given when the opening brace is met, so an outer
// sub-record comes before those inside it. The "ref" sub-records take no number, as the count
// stays 3.
TEST_F(ACISTest, SubRecordsAreNumberedInTheOrderTheirBracesAreMet) {
  const std::vector<TMVector> Points = {{0, 0, 0}, {1, 0, 0}};
  const std::vector<std::string> Records = {
      "some-record $-1 { outer 1 2 { inner 3 } 4 } #",
      "other-record $-1 { " + CurveData(1, {{0, 2}, {1, 2}}, Points).substr(2) + " #",
      "intcurve-curve $-1 forward { ref 0 } #",
      "intcurve-curve $-1 forward { ref 1 } #",
      "intcurve-curve $-1 forward { ref 2 } #",
      "intcurve-curve $-1 forward { ref 7 } #",
  };
  TACISFile File;
  Load(File, Sat(400, Records));
  ASSERT_EQ(File.SubTypeCount(), 3);
  EXPECT_EQ(File.GetSubType(0)->Number, 0);
  EXPECT_EQ(File.GetSubType(0)->FElement, File.GetElement(0));
  EXPECT_EQ(File.GetSubType(1)->FElement, File.GetElement(0));
  EXPECT_EQ(File.GetSubType(2)->FElement, File.GetElement(1));
  EXPECT_NE(dynamic_cast<TACISBSplineCurve*>(File.GetSubType(2)), nullptr);
  // A reference leads to the very sub-record object, whatever its kind, so several records can
  // share one. Here ref 0 and ref 1 lead to sub-records that are no curves, and the pointer is set
  // all the same.
  for (int K = 0; K < 3; ++K)
    EXPECT_EQ(dynamic_cast<TACISIntCurve*>(File.GetElement(2 + K))->FCurve, File.GetSubType(K)) << "ref " << K;
  EXPECT_EQ(dynamic_cast<TACISIntCurve*>(File.GetElement(5))->FCurve, nullptr) << "a number past the last";
  EXPECT_EQ(File.SubTypeByNumber(-1), nullptr);
}

TEST_F(ACISTest, DefinitionReadsStopAfterAWordThatIsNoNumber) {
  TACISFile File;
  Load(File, Sat(400, {"point $-1 1 2 3 #"}));
  TACISDefinition D(File.GetElement(0), "1.5 2.00000001 x 4 word");
  double F = 0;
  int I = 0;
  std::string S;
  EXPECT_TRUE(D.ReadFloat(F));
  EXPECT_EQ(F, 1.5);
  // An integer can be read from a word written as a real number: 2.00000001 gives 2.
  EXPECT_TRUE(D.ReadInteger(I));
  EXPECT_EQ(I, 2);
  // The failing read uses up the word "x" and leaves F alone. From then on the definition is not
  // valid, and the typed reads fail without moving, which is why the plain Read below still finds
  // "4".
  EXPECT_FALSE(D.ReadFloat(F));
  EXPECT_EQ(F, 1.5) << "the field keeps its value";
  EXPECT_FALSE(D.Valid());
  EXPECT_FALSE(D.ReadInteger(I));
  EXPECT_FALSE(D.ReadString(S));
  EXPECT_EQ(D.Read(), "4") << "the failed reads read nothing";
  // A point, line or plane record with a word that is no number where a coordinate belongs is
  // refused naming the record: read as 0 the coordinate would move the point silently.
  for (const char* Record : {"point $-1 1 x 3 #", "straight-curve $-1 1 2 3 0 0 #", "plane-surface $-1 0 0 0 0 y 1 1 0 0 #"}) {
    SCOPED_TRACE(Record);
    TACISFile Bad;
    try {
      Load(Bad, Sat(400, {Record}));
      ADD_FAILURE() << "loaded";
    } catch (const EACISFormatError& E) {
      EXPECT_NE(E.Message().find("A coordinate is not a number, in record 0"), std::string::npos) << E.Message();
    }
  }
  TACISDefinition Other(File.GetElement(0), "a { b c } d");
  EXPECT_TRUE(Other.HasSubType());
  EXPECT_TRUE(Other.Contains("c }"));
  // The read passes over one word and gives the next, so at the start it passes "a" and gives the
  // brace. A caller must first move to the sub-record with SeekSubType; then the brace is passed
  // and the name "b" comes back.
  EXPECT_EQ(Other.ReadSubTypeName(), "{");
  EXPECT_TRUE(Other.SeekSubType());
  EXPECT_TRUE(Other.SubTypeAvailable());
  EXPECT_EQ(Other.ReadSubTypeName(), "b");
  // Seek stops behind the word it found, so the next read gives what follows it. Reset goes back
  // to the first word of the text.
  EXPECT_TRUE(Other.Seek("c"));
  EXPECT_EQ(Other.Read(), "}");
  Other.Reset();
  EXPECT_EQ(Other.Read(), "a");
}

// ---------------------------------------------------------------------------------------------
// Geometry, measured against the test's own evaluation

TEST_F(ACISTest, BSplineCurvesEvaluateAsTheirKnotsAndControlPointsSay) {
  struct TCase {
    int Degree;
    std::vector<std::pair<double, int>> Knots;
    std::vector<TMVector> Points;
  };
  // The point counts follow from the multiplicities: 7 - 3 + 1 = 5, 7 - 2 + 1 = 6 and 3 - 1 + 1 =
  // 3. The second case starts at -1 and has a double inner knot, so a reader that supposes a range
  // from 0 to 1, or single inner knots, fails there.
  const TCase Cases[] = {
      {3, {{0, 3}, {0.5, 1}, {1, 3}}, {{0, 0, 0}, {1, 2, 0}, {2, 3, 1}, {4, 2, 1}, {5, 0, 0}}},
      {2, {{-1, 2}, {0.25, 1}, {0.75, 2}, {3, 2}}, {{0, 0, 0}, {1, 1, 0}, {2, 0, 1}, {3, 1, 1}, {4, 0, 2}, {5, 2, 2}}},
      {1, {{0, 1}, {2, 1}, {5, 1}}, {{0, 0, 0}, {2, 0, 0}, {2, 3, 0}}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Degree);
    TWireBody Body;
    Body.Build({{"intcurve-curve $-1 %H forward " + CurveData(C.Degree, C.Knots, C.Points) + " I I #",
                 {C.Points.front(), C.Points.back()}}});
    for (int Version : {400, 700}) {
      TGeometryInterface Doc;
      ImportACIS(Write("curve.sat", Sat(Version, Body.Records)), Doc);
      const auto Splines = All<TGeoBSpline>(Doc);
      ASSERT_EQ(Splines.size(), 1u);
      ASSERT_EQ(Doc.Count(), 1);
      TBSpline& Curve = Splines[0]->BSpline();
      const std::vector<double> K = Expanded(C.Knots);
      EXPECT_DOUBLE_EQ(Curve.MinT(), C.Knots.front().first);
      EXPECT_DOUBLE_EQ(Curve.MaxT(), C.Knots.back().first);
      // Both ends are among the eleven parameters. At the last one the expected value rests on the
      // closed last span in Basis.
      for (int S = 0; S <= 10; ++S) {
        const double T = K.front() + (K.back() - K.front()) * S / 10.0;
        ExpectNear(Vec(*Curve.Ft(T)), CurvePoint(K, C.Degree, C.Points, T), 1e-9, "t = " + std::to_string(T));
      }
    }
  }
}

TEST_F(ACISTest, ARationalCurveIsReplacedByANonRationalOneOnTheArcItIs) {
  // A quarter circle written as a rational quadratic: its weights are not dropped (that would give
  // the plain quadratic through the control points, 6 % outside the arc at 45 degrees); the
  // curve read is a non-rational one within a millionth of its size of the arc, ends kept.
  const double W = std::numbers::sqrt2 / 2;
  const std::vector<TMVector> Points = {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  TWireBody Body;
  Body.Build({{"intcurve-curve $-1 %H forward " + CurveData(2, {{0, 2}, {1, 2}}, Points, {1, W, 1}) + " I I #",
               {Points.front(), Points.back()}}});
  for (int Version : {400, 700}) {
    TGeometryInterface Doc;
    ImportACIS(Write("arc.sat", Sat(Version, Body.Records)), Doc);
    const auto Splines = All<TGeoBSpline>(Doc);
    ASSERT_EQ(Splines.size(), 1u);
    TBSpline& Curve = Splines[0]->BSpline();
    EXPECT_EQ(Curve.Order(), 3);
    // Three points of equal weight make a parabola, which cannot follow the arc this closely. A
    // curve of the same order therefore needs more points, and their R must be 1 for it to count
    // as non-rational.
    EXPECT_GT(Curve.Count(), 3);
    for (int I = 0; I < Curve.Count(); ++I) EXPECT_EQ(Curve.GetPoint(I)->R, 1.0);
    ExpectNear(Vec(*Curve.Ft(Curve.MinT())), Points.front(), 1e-12, "start");
    ExpectNear(Vec(*Curve.Ft(Curve.MaxT())), Points.back(), 1e-12, "end");
    // The exact rational form at t: (N0 P0 + W N1 P1 + N2 P2) / (N0 + W N1 + N2) over [0, 1].
    const double Tolerance = 1e-6 * std::sqrt(2.0);
    for (int K = 0; K <= 40; ++K) {
      const double T = K / 40.0;
      const double N0 = (1 - T) * (1 - T), N1 = 2 * T * (1 - T), N2 = T * T;
      const double D = N0 + W * N1 + N2;
      const TMVector Exact{(N0 + W * N1) / D, (W * N1 + N2) / D, 0};
      // Points are compared at the same share of the parameter range, so the new curve must run
      // along the arc as the rational form does. A curve on the same arc but with another speed
      // would fail here, though it would pass the radius check below.
      const TMVector Got = Vec(*Curve.Ft(Curve.MinT() + (Curve.MaxT() - Curve.MinT()) * T));
      ExpectNear(Got, Exact, Tolerance, "on the rational form");
      EXPECT_NEAR(std::hypot(Got.X, Got.Y), 1.0, Tolerance);
    }
  }
}

TEST_F(ACISTest, ACurveOfSixHundredKnotPlacesBecomesAPolylineThroughItsControlPoints) {
  std::vector<std::pair<double, int>> Knots;
  std::vector<TMVector> Points;
  // With degree 1 and single knots there are as many points as knots: 600 - 1 + 1 = 600. A
  // polyline through the control points is then the curve itself and loses no shape.
  for (int I = 0; I < 600; ++I) {
    Knots.push_back({I * 0.5, 1});
    Points.push_back({I * 0.5, std::sin(I * 0.1), 0.25});
  }
  TWireBody Body;
  Body.Build({{"intcurve-curve $-1 %H forward " + CurveData(1, Knots, Points) + " I I #", {Points.front(), Points.back()}}});
  TACISFile File;
  Load(File, Sat(700, Body.Records));
  auto* Spline = dynamic_cast<TACISBSplineCurve*>(File.GetSubType(0));
  ASSERT_NE(Spline, nullptr);
  EXPECT_TRUE(Spline->FTooLarge);
  TGeometryInterface Doc;
  ImportACIS(Write("long.sat", Sat(700, Body.Records)), Doc);
  const auto Lines = All<TGeoPline>(Doc);
  ASSERT_EQ(Lines.size(), 1u);
  ASSERT_EQ(Doc.Count(), 1);
  TPolyline& Line = Lines[0]->Polyline();
  ASSERT_EQ(Line.Count(), 600);
  for (int I = 0; I < 600; I += 37) ExpectNear(Vec(*Line.GetPoint(I)), Points[static_cast<size_t>(I)], 1e-12, "point");
  // 498 knots still fit; one more does not.
  for (const auto& [Count, TooLarge] : {std::pair{496, false}, std::pair{497, true}}) {
    // Doubling both end knots makes 496 places 498 knots and 497 places 499, one on either side of
    // the limit. With the further knot at either end that Expanded shows, 498 becomes 500, the
    // greatest knot count the test of bounded counts accepts.
    std::vector<std::pair<double, int>> K(Knots.begin(), Knots.begin() + Count);
    K.front().second = 2;
    K.back().second = 2;
    TACISFile Edge;
    Load(Edge, Sat(400, {"intcurve-curve $-1 forward " +
                             CurveData(2, K, std::vector<TMVector>(Points.begin(), Points.begin() + Count)) + " #"}));
    EXPECT_EQ(dynamic_cast<TACISBSplineCurve*>(Edge.GetSubType(0))->FTooLarge, TooLarge) << Count;
  }
}

TEST_F(ACISTest, BSplineSurfacesEvaluateAsTheirNetSays) {
  // A bilinear patch against its closed form, and a biquadratic-by-cubic patch against the test's
  // own tensor-product evaluation.
  const std::vector<TMVector> Bilinear = {{0, 0, 0}, {2, 0, 0.5}, {0, 3, 1}, {2, 3, 4}};
  std::vector<TMVector> Net;
  // The multiplicities give the size of the net: 5 - 2 + 1 = 4 points in U and 7 - 3 + 1 = 5 in V.
  // Different degrees, counts and ranges make an exchange of the two directions visible.
  const std::vector<std::pair<double, int>> KU = {{0, 2}, {0.3, 1}, {1, 2}}, KV = {{0, 3}, {0.6, 1}, {2, 3}};
  for (int J = 0; J < 5; ++J)
    for (int I = 0; I < 4; ++I) Net.push_back({double(I), double(J), std::sin(I + 2.0 * J)});
  for (int Version : {400, 700}) {
    SCOPED_TRACE(Version);
    TGeometryInterface Doc;
    ImportACIS(Write("patch.sat", Sat(Version, FaceBody({"spline-surface $-1 %H forward " +
                                                         SurfaceData(1, 1, {{0, 1}, {1, 1}}, {{0, 1}, {1, 1}}, Bilinear) +
                                                         " I I I I #"}))),
               Doc);
    const auto Surfaces = All<TGeoBSurf>(Doc);
    ASSERT_EQ(Surfaces.size(), 1u);
    ASSERT_EQ(Doc.Count(), 1);
    TBSplineSurface& S = Surfaces[0]->Surface();
    EXPECT_EQ(S.NumU(), 2);
    EXPECT_EQ(S.NumV(), 2);
    for (double U : {0.0, 0.25, 0.5, 1.0})
      for (double V : {0.0, 0.4, 1.0}) {
        TMVector E;
        // The weights are in the order of the written corners, with U running first: the second
        // corner belongs to U = 1, V = 0 and the third to U = 0, V = 1.
        const double W[4] = {(1 - U) * (1 - V), U * (1 - V), (1 - U) * V, U * V};
        for (int K = 0; K < 4; ++K) {
          E.X += W[K] * Bilinear[static_cast<size_t>(K)].X;
          E.Y += W[K] * Bilinear[static_cast<size_t>(K)].Y;
          E.Z += W[K] * Bilinear[static_cast<size_t>(K)].Z;
        }
        ExpectNear(S.Fuv(U, V), E, 1e-12, "bilinear");
      }

    TGeometryInterface Curved;
    ImportACIS(Write("curved.sat", Sat(Version, FaceBody({"spline-surface $-1 %H forward " +
                                                          SurfaceData(2, 3, KU, KV, Net) + " I I I I #"}))),
               Curved);
    const auto Curves = All<TGeoBSurf>(Curved);
    ASSERT_EQ(Curves.size(), 1u);
    TBSplineSurface& C = Curves[0]->Surface();
    ASSERT_EQ(C.NumU(), 4);
    ASSERT_EQ(C.NumV(), 5);
    EXPECT_EQ(C.OrderU(), 3);
    EXPECT_EQ(C.OrderV(), 4);
    // A point of the surface is the sum over the net of a U basis value times a V basis value
    // times the control point. The parameters include inner knots and both ends, where choosing
    // the wrong span would show.
    const std::vector<double> EU = Expanded(KU), EV = Expanded(KV);
    for (double U : {0.0, 0.1, 0.3, 0.65, 1.0})
      for (double V : {0.0, 0.5, 0.6, 1.7, 2.0}) {
        TMVector E;
        for (int J = 0; J < 5; ++J)
          for (int I = 0; I < 4; ++I) {
            const double B = Basis(EU, I, 2, U) * Basis(EV, J, 3, V);
            const TMVector& P = Net[static_cast<size_t>(J * 4 + I)];
            E.X += B * P.X;
            E.Y += B * P.Y;
            E.Z += B * P.Z;
          }
        ExpectNear(C.Fuv(U, V), E, 1e-9, "u " + std::to_string(U) + " v " + std::to_string(V));
      }
  }
}

// ---------------------------------------------------------------------------------------------
// The body walk and the import

TEST_F(ACISTest, FacesGiveOneSurfaceOrOneListAndPlaneFacesNothing) {
  // The patch is a unit square at height Z with its last corner raised by 1, so evaluating it at
  // (1, 1) gives Z + 1 and tells patches apart. Patch(0) gives 1 and Patch(5) gives 6, which
  // proves that a list keeps the order of the faces.
  const auto Patch = [](double Z) {
    return "spline-surface $-1 %H forward " +
           SurfaceData(1, 1, {{0, 1}, {1, 1}}, {{0, 1}, {1, 1}}, {{0, 0, Z}, {1, 0, Z}, {0, 1, Z}, {1, 1, Z + 1}}) +
           " I I I I #";
  };
  const std::string Plane = "plane-surface $-1 %H 0 0 0 0 0 1 1 0 0 forward_v I I I I #";
  struct TCase {
    const char* Name;
    std::vector<std::string> Surfaces;
    int Surf, List, InList;
  };
  const TCase Cases[] = {
      {"one spline face", {Patch(0)}, 1, 0, 0},
      {"two spline faces", {Patch(0), Patch(5)}, 0, 1, 2},
      {"a spline and a plane face", {Plane, Patch(2)}, 1, 0, 0},
      // Nothing to take in: an error, not an import of nothing.
      {"plane faces only", {Plane, Plane}, 0, 0, 0},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TGeometryInterface Doc;
    EXPECT_EQ(MessageOf([&] { ImportACIS(Write("faces.sat", Sat(700, FaceBody(C.Surfaces))), Doc); }),
              C.Surf + C.List == 0 ? "ACIS import - the file holds nothing to import" : "(no error)");
    // The total count is checked beside the counts by class, so a plane face that left some other
    // entity in the document would be noticed.
    EXPECT_EQ(static_cast<int>(All<TGeoBSurf>(Doc).size()), C.Surf);
    const auto Lists = All<TGeoBSurfList>(Doc);
    ASSERT_EQ(static_cast<int>(Lists.size()), C.List);
    EXPECT_EQ(Doc.Count(), C.Surf + C.List);
    if (C.List == 1) {
      ASSERT_EQ(Lists[0]->SurfList().Count(), C.InList);
      EXPECT_DOUBLE_EQ(Lists[0]->SurfList().GetSurface(0)->Fuv(1, 1).Z, 1);
      EXPECT_DOUBLE_EQ(Lists[0]->SurfList().GetSurface(1)->Fuv(1, 1).Z, 6);
    }
  }
}

TEST_F(ACISTest, AWireBodyGivesItsIntcurvesAndItsStraightEdgesWeldedIntoPolylines) {
  const std::vector<TMVector> Square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  // Straight edges only: the four sides, written out of order and one reversed, weld into one
  // polyline; a detached side stays a polyline of its own.
  TWireBody Sides;
  Sides.Build({{Straight(Square[0], Square[1]), {Square[0], Square[1]}},
               {Straight(Square[2], Square[3]), {Square[2], Square[3]}},
               {Straight(Square[2], Square[1]), {Square[2], Square[1]}},
               {Straight({5, 5, 5}, {6, 5, 5}), {{5, 5, 5}, {6, 5, 5}}}});
  TGeometryInterface Doc;
  ImportACIS(Write("sides.sat", Sat(400, Sides.Records)), Doc);
  auto Lines = All<TGeoPline>(Doc);
  ASSERT_EQ(Lines.size(), 2u);
  ASSERT_EQ(Doc.Count(), 2);
  // Longest first, so that the checks do not depend on the order in which the welded lines were
  // added.
  std::sort(Lines.begin(), Lines.end(), [](TGeoPline* A, TGeoPline* B) { return A->Polyline().Count() > B->Polyline().Count(); });
  TPolyline& Joined = Lines[0]->Polyline();
  // The three joined edges meet at corners 1 and 2, so three edges give four points. No edge runs
  // from corner 3 to corner 0, so the line stays open. Keeping shared corners double would give
  // six points.
  ASSERT_EQ(Joined.Count(), 4);
  // The joined line runs 0-1-2-3 one way or the other.
  const bool Forward = std::hypot(Joined.GetPoint(0)->X - 0, Joined.GetPoint(0)->Y - 0) < 1e-9;
  for (int I = 0; I < 4; ++I)
    ExpectNear(Vec(*Joined.GetPoint(I)), Square[static_cast<size_t>(Forward ? I : 3 - I)], 1e-12, "welded corner");
  EXPECT_EQ(Lines[1]->Polyline().Count(), 2);

  // An intcurve beside straight edges: every curve becomes its own entity.
  const std::vector<TMVector> Points = {{0, 0, 0}, {0.5, 1, 0}, {1, 0, 0}};
  TWireBody Mixed;
  // The straight edge starts at (1, 0, 0), where the spline ends, and is still not joined to it:
  // welding applies to a body whose edges are all straight. The entities come in the order of the
  // edges.
  Mixed.Build({{"intcurve-curve $-1 %H forward " + CurveData(2, {{0, 2}, {1, 2}}, Points) + " I I #", {Points[0], Points[2]}},
               {Straight({1, 0, 0}, {2, 0, 0}), {{1, 0, 0}, {2, 0, 0}}}});
  TGeometryInterface Both;
  ImportACIS(Write("mixed.sat", Sat(700, Mixed.Records)), Both);
  ASSERT_EQ(Both.Count(), 2);
  EXPECT_NE(dynamic_cast<TGeoBSpline*>(Both.GetObject(0)), nullptr);
  auto* Piece = dynamic_cast<TGeoPline*>(Both.GetObject(1));
  ASSERT_NE(Piece, nullptr);
  ASSERT_EQ(Piece->Polyline().Count(), 2);
  ExpectNear(Vec(*Piece->Polyline().GetPoint(1)), {2, 0, 0}, 0, "straight end");
}

TEST_F(ACISTest, TwoEdgesOnOneStraightRecordKeepTheirOwnEnds) {
  TWireBody Body;
  // The second edge has base 9, so its edge record is 10 and its own curve is 15; the first edge's
  // curve is 8. The unused "x-curve" record keeps those numbers in place.
  Body.Build({{Straight({0, 0, 0}, {1, 0, 0}), {{0, 0, 0}, {1, 0, 0}}}, {"x-curve $-1 #", {{3, 0, 0}, {4, 0, 0}}}});
  // The second edge points at the first edge's straight record.
  Body.Records[10] = Replace(Body.Records[10], "$15", "$8");
  TACISFile File;
  Load(File, Sat(400, Body.Records));
  ASSERT_EQ(File.BodyCount(), 1);
  const auto& Curves = File.GetBody(0)->Curves();
  ASSERT_EQ(Curves.size(), 2u);
  ExpectNear(Vec(*Curves[0]->GetPoint(1)), {1, 0, 0}, 0, "first edge");
  // Both edges lead to the same line record, so the ends must come from the vertices of the edge.
  // Ends stored in the shared record would be overwritten by the edge read last, and both curves
  // would come out alike.
  ExpectNear(Vec(*Curves[1]->GetPoint(0)), {3, 0, 0}, 0, "second edge");
  ExpectNear(Vec(*Curves[1]->GetPoint(1)), {4, 0, 0}, 0, "second edge");
}

// A body's placement moves what it holds: P' = Scale (P A) + T with P a row vector, here a quarter
// turn about Z and a shift (worked out by hand: (x, y, z) goes to (3 - y, x - 2, z + 1)).
TEST_F(ACISTest, ABodysTransformPlacesItsGeometry) {
  for (const int Version : {400, 700}) {
    SCOPED_TRACE(Version);
    TWireBody Body;
    Body.Build({{Straight({0, 0, 0}, {1, 0, 0}), {{0, 0, 0}, {1, 0, 0}}}});
    // The transform is appended behind the wire body, so its number is the list's present size, 9
    // for one edge. It must be taken before the append.
    const std::string Index = std::to_string(Body.Records.size());
    Body.Records[0] = "body $-1 %H $-1 $1 $" + Index + " #";
    // This record's header gains the single word -1 in version 7, not the two that "%H" stands
    // for, so it is written out here. Then come the matrix by rows, the shift 3 -2 1 and the scale
    // 1. For (1, 0, 0) the first row (0, 1, 0) plus the shift gives (3, -1, 1).
    Body.Records.push_back(std::string("transform $-1") + (Version >= 700 ? " -1" : "") +
                           " 0 1 0 -1 0 0 0 0 1 3 -2 1 1 rotate no_reflect no_shear #");
    TGeometryInterface Doc;
    ImportACIS(Write("moved.sat", Sat(Version, Body.Records)), Doc);
    const auto Lines = All<TGeoPline>(Doc);
    ASSERT_EQ(Lines.size(), 1u);
    TPolyline& Line = Lines[0]->Polyline();
    ASSERT_EQ(Line.Count(), 2);
    ExpectNear(Vec(*Line.GetPoint(0)), {3, -2, 1}, 1e-12, "start");
    ExpectNear(Vec(*Line.GetPoint(1)), {3, -1, 1}, 1e-12, "end");
  }
}

// A current writer's version 21800 file (the DXF library's, of one triangle placed by a quarter turn
// and a shift) has no word after the history number of its topology records: it is read, with its
// placement. A file that reads in neither layout names its version.
TEST_F(ACISTest, Version21800RecordsOfEitherLayoutAreRead) {
  const std::string Text =
      "21800 23 2 0 \n@26 ezdxf v0.18.1 ACIS Builder @14 ACIS 218.00 NT @24 Tue Dec 15 22:49:07 2026 \n"
      "1 9.9999999999999995e-007 1e-010 \nasmheader $-1 -1 @12 208.0.4.7009 #\nbody $-1 -1 $-1 $3 $-1 $2 #\n"
      "transform $-1 -1 6.12323e-17 1 0 -1 6.12323e-17 0 0 0 1 3 -2 1 1 rotate no_reflect no_shear #\n"
      "lump $-1 -1 $-1 $-1 $4 $1 #\nshell $-1 -1 $-1 $-1 $-1 $5 $-1 $3 #\n"
      "face $-1 -1 $-1 $-1 $6 $4 $-1 $7 forward double out #\nloop $-1 -1 $-1 $-1 $8 $5 #\n"
      "plane-surface $-1 -1 $-1 -0.5 -0.5 0 0 0 1 1 0 0 forward_v I I I I #\n"
      "coedge $-1 -1 $-1 $11 $10 $-1 $9 forward $6 $-1 #\nedge $-1 -1 $-1 $12 0 $13 1 $8 $14 forward @7 unknown #\n"
      "coedge $-1 -1 $-1 $8 $11 $-1 $15 reversed $6 $-1 #\ncoedge $-1 -1 $-1 $10 $8 $-1 $16 forward $6 $-1 #\n"
      "vertex $-1 -1 $-1 $9 $17 #\nvertex $-1 -1 $-1 $9 $18 #\nstraight-curve $-1 -1 $-1 -0.5 -0.5 0 1 0 0 I I #\n"
      "edge $-1 -1 $-1 $12 0 $19 1 $10 $20 forward @7 unknown #\nedge $-1 -1 $-1 $13 0 $19 1.41421 $11 $21 forward @7 unknown #\n"
      "point $-1 -1 $-1 -0.5 -0.5 0 #\npoint $-1 -1 $-1 0.5 -0.5 0 #\nvertex $-1 -1 $-1 $16 $22 #\n"
      "straight-curve $-1 -1 $-1 -0.5 -0.5 0 0 1 0 I I #\nstraight-curve $-1 -1 $-1 0.5 -0.5 0 -0.707107 0.707107 0 I I #\n"
      "point $-1 -1 $-1 -0.5 0.5 0 #\nEnd-of-ACIS-data \n";
  TACISFile File;
  Load(File, Text);
  ASSERT_EQ(File.BodyCount(), 1);
  const TACISBody& Body = *File.GetBody(0);
  ASSERT_NE(Body.FTransform, nullptr);
  ASSERT_NE(Body.FLump, nullptr);
  // The tolerance is needed because the file writes the cosine of the quarter turn as 6.12323e-17
  // and not as 0.
  ExpectNear(TransformPoint(Body.FTransform->Matrix(), {1, 0, 0}), {3, -1, 1}, 1e-9, "placed");
  // A record that fits neither layout.
  TACISFile Broken;
  // The face's pointer to its loop, record 6, is replaced by a word that is no pointer. Neither
  // layout can read it, so the message names the version.
  EXPECT_NE(MessageOf([&] { Load(Broken, Replace(Text, "face $-1 -1 $-1 $-1 $6", "face $-1 -1 $-1 $-1 x")); })
                .find("the records of SAT version 21800 cannot be read in either layout"),
            std::string::npos);
}

TEST_F(ACISTest, SurfacesComeBeforeCurvesAndBodiesInFileOrder) {
  // One body of a face and a wire on its shell, then a wire body.
  std::vector<std::string> Records = FaceBody(
      {"spline-surface $-1 %H forward " +
       SurfaceData(1, 1, {{0, 1}, {1, 1}}, {{0, 1}, {1, 1}}, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}) + " I I I I #"},
      "$5");
  // 5 wire, 6 coedge, 7 edge, 8/9 vertices, 10/11 points, 12 straight; 13 second body ...
  Records.push_back("wire $-1 %H $-1 $6 $2 #");
  // Coedge 6 names itself as the next one, a ring of one. The second body's coedge 15 has $-1
  // there instead, so both ways of ending a wire are covered.
  Records.push_back("coedge $-1 %H $6 $6 $-1 $7 forward $5 $-1 #");
  Records.push_back("edge $-1 %H $8 %T0 $9 %T1 $6 $12 forward #");
  Records.push_back("vertex $-1 $7 %H $10 #");
  Records.push_back("vertex $-1 $7 %H $11 #");
  Records.push_back("point $-1 %H 0 0 7 #");
  Records.push_back("point $-1 %H 1 0 7 #");
  Records.push_back(Straight({0, 0, 7}, {1, 0, 7}));
  Records.push_back("body $-1 %H $-1 $14 $-1 #");
  Records.push_back("wire $-1 %H $-1 $15 $13 #");
  Records.push_back("coedge $-1 %H $-1 $-1 $-1 $16 forward $14 $-1 #");
  // This edge points at the straight record 12 of the first body but has vertices of its own. The
  // line made from it must stand where those say, not at the height of 7 where the shared record
  // lies.
  Records.push_back("edge $-1 %H $17 %T0 $18 %T1 $15 $12 forward #");
  Records.push_back("vertex $-1 $16 %H $-1 #");
  Records.push_back("vertex $-1 $16 %H $19 #");
  Records.push_back("point $-1 %H 3 0 0 #");
  TGeometryInterface Doc;
  ImportACIS(Write("order.sat", Sat(700, Records)), Doc);
  // The first body gives its surface and then its wire's line, and the second body's line follows.
  // A height of 7 in the middle entity shows that it came from the first body.
  ASSERT_EQ(Doc.Count(), 3);
  EXPECT_NE(dynamic_cast<TGeoBSurf*>(Doc.GetObject(0)), nullptr);
  auto* First = dynamic_cast<TGeoPline*>(Doc.GetObject(1));
  ASSERT_NE(First, nullptr);
  EXPECT_DOUBLE_EQ(First->Polyline().GetPoint(0)->Z, 7);
  // A vertex without a point stands at the origin.
  auto* Second = dynamic_cast<TGeoPline*>(Doc.GetObject(2));
  ASSERT_NE(Second, nullptr);
  ExpectNear(Vec(*Second->Polyline().GetPoint(0)), {0, 0, 0}, 0, "pointless vertex");
}

TEST_F(ACISTest, AFileWithoutBodiesSaysItWasReadAndFailsAsNothingToImport) {
  TGeometryInterface Doc;
  // This must exist before the import runs, as it gathers the console lines the import writes. The
  // expected text holds the file's name without its folder, and a blank in the name is kept.
  TConsoleLines Console;
  EXPECT_EQ(MessageOf([&] { ImportACIS(Write("empty body.sat", Sat(700, {"point $-1 %H 1 2 3 #"})), Doc); }),
            "ACIS import - the file holds nothing to import");
  EXPECT_EQ(Doc.Count(), 0);
  EXPECT_FALSE(Doc.Updating());
  EXPECT_EQ(Console.Lines, (std::vector<std::string>{"Reading ACIS File: empty body.sat",
                                                      "Finished Reading file, extracting curves and surfaces..."}));
}

// ---------------------------------------------------------------------------------------------
// Bad input: a clear error naming the record and its line; nothing already in the document is lost

TEST_F(ACISTest, BadFilesFailWithTheRecordAndLineAndLoseNothing) {
  const std::string Good = "point $-1 0 0 0 #";
  struct TCase {
    std::string Record;
    std::string Message;
  };
  // The cases run from pointers through braces to curve and surface data. The last two differ in
  // how they fail: 2 x 2 points need 12 coordinates, and one record holds 6, so the net is refused
  // as a whole, while the other has 12 words with "x" as the last, so the point (1, 1) is named.
  const TCase Cases[] = {
      {"vertex $-1 $-1 $x #", "TACISElement.ElementFromPointer - The pointer \"$x\" is not a record number, in record 1 "
                              "\"vertex\" at line 5"},
      {"vertex $-1 $-1 $ #", "TACISElement.ElementFromPointer - The pointer \"$\" is not a record number, in record 1 "
                             "\"vertex\" at line 5"},
      {"vertex $-1 $-1 $99 #", "TACISElement.ElementFromPointer - The pointer \"$99\" names no record (the file holds 2), "
                               "in record 1 \"vertex\" at line 5"},
      {"thing $-1 { exactcur 1 2 #", "TACISDefinition.ReadSubType - SubType definition incorrectly formatted, in record 1 "
                                     "\"thing\" at line 5"},
      {"intcurve-curve $-1 { exactcur nubs 4000 open 1 0 1 } #",
       "TACISBSplineCurve.Parse - The degree 4000 cannot be used, in record 1 \"intcurve-curve\" at line 5"},
      // A weight of 0 and too few points for the knots: the rational form is not evaluated.
      {"intcurve-curve $-1 { exactcur nurbs 2 open 2 0 2 1 2 0 0 0 1 1 1 2 0 1 1 } #",
       "ApproximateRationalCurve - The rational form's knots, control points and weights do not fit one another, in "
       "record 1 \"intcurve-curve\" at line 5"},
      {"spline-surface $-1 { exactsur nubs 1 1 open open none none 2 2 0 1 1 1 0 1 1 1 0 0 0 1 0 0 } #",
       "TACISBSplineSurface.Parse - The surface of 2 x 2 control points is not in the record, in record 1 "
       "\"spline-surface\" at line 5"},
      {"spline-surface $-1 { exactsur nubs 1 1 open open none none 2 2 0 1 1 1 0 1 1 1 0 0 0 1 0 0 0 1 0 1 1 x } #",
       "TACISBSplineSurface.Parse - Control point (1, 1) is missing or not a number, in record 1 \"spline-surface\" at "
       "line 5"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Record);
    TGeometryInterface Doc;
    // Something is already in the document before the import, so the test can tell taking out what
    // the import added from clearing the whole document.
    auto Kept = std::make_unique<TGeoPline>();
    Kept->Polyline().Add(TMVector{1, 2, 3});
    Kept->SetName("Kept");
    Doc.Add(std::move(Kept));
    EXPECT_EQ(MessageOf([&] { ImportACIS(Write("bad.sat", Sat(400, {Good, C.Record})), Doc); }), C.Message);
    ASSERT_EQ(Doc.Count(), 1);
    EXPECT_EQ(Doc.GetObject(0)->GetName(), "Kept");
    EXPECT_FALSE(Doc.Updating());
  }
  TGeometryInterface Doc;
  EXPECT_EQ(MessageOf([&] { ImportACIS(Write("none.sat", "ACIS\n"), Doc); }),
            "TACISFile.LoadFromFile - The first line holds no ACIS save version, line 1");
  EXPECT_EQ(MessageOf([&] { ImportACIS(Write("void.sat", ""), Doc); }),
            "TACISFile.LoadFromFile - The first line holds no ACIS save version, line 1");
  EXPECT_THROW(ImportACIS((Folder / "missing.sat").string(), Doc), Exception);
}

TEST_F(ACISTest, CorruptChainsEndWithAConsoleLineInsteadOfLoopingForEver) {
  const std::string Patch = "spline-surface $-1 forward " +
                            SurfaceData(1, 1, {{0, 1}, {1, 1}}, {{0, 1}, {1, 1}}, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}) +
                            " I I I I #";
  struct TCase {
    const char* Name;
    std::vector<std::string> Records;
    // The word that the corruption message names. It is null where a chain ends on a record that
    // points at itself, and no message is named for those cases.
    const char* Line;
    int Surfaces;
  };
  // The chains return at different places. Faces 3, 4 and then 4 again must give two surfaces;
  // faces 3, 4, 5 and back to 4 must give three and a message. Comparing with the first record
  // alone would miss such returns, so a walk has to know every record it has visited. That holds
  // across bodies too: a lump shared by two is taken in once.
  const TCase Cases[] = {
      {"lumps",
       {"body $-1 $1 $-1 $-1 #", "lump $-1 $2 $-1 $0 #", "lump $-1 $3 $-1 $0 #", "lump $-1 $2 $-1 $0 #"},
       "lumps", 0},
      {"shells",
       {"body $-1 $1 $-1 $-1 #", "lump $-1 $-1 $2 $0 #", "shell $-1 $3 $-1 $-1 $-1 $1 #", "shell $-1 $3 $-1 $-1 $-1 $1 #",
        "shell $-1 $3 $-1 $-1 $-1 $1 #"},
       nullptr, 0},
      {"faces",
       {"body $-1 $1 $-1 $-1 #", "lump $-1 $-1 $2 $0 #", "shell $-1 $-1 $-1 $3 $-1 $1 #",
        "face $-1 $4 $-1 $2 $-1 $5 forward single #", "face $-1 $4 $-1 $2 $-1 $5 forward single #", Patch},
       nullptr, 2},
      {"faces returning to the second",
       {"body $-1 $1 $-1 $-1 #", "lump $-1 $-1 $2 $0 #", "shell $-1 $-1 $-1 $3 $-1 $1 #",
        "face $-1 $4 $-1 $2 $-1 $6 forward single #", "face $-1 $5 $-1 $2 $-1 $6 forward single #",
        "face $-1 $4 $-1 $2 $-1 $6 forward single #", Patch},
       "faces", 3},
      {"two bodies on one lump",
       {"body $-1 $2 $-1 $-1 #", "body $-1 $2 $-1 $-1 #", "lump $-1 $-1 $3 $0 #", "shell $-1 $-1 $-1 $4 $-1 $2 #",
        "face $-1 $-1 $-1 $3 $-1 $5 forward single #", Patch},
       "lumps", 1},
      {"coedges",
       {"body $-1 $-1 $1 $-1 #", "wire $-1 $-1 $2 $0 #", "coedge $-1 $3 $-1 $-1 $-1 forward $1 $-1 #",
        "coedge $-1 $4 $-1 $-1 $-1 forward $1 $-1 #", "coedge $-1 $3 $-1 $-1 $-1 forward $1 $-1 #"},
       "wires", 0},
      {"wires", {"body $-1 $-1 $1 $-1 #", "wire $-1 $2 $-1 $0 #", "wire $-1 $3 $-1 $0 #", "wire $-1 $2 $-1 $0 #"}, "wires", 0},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TConsoleLines Console;
    TGeometryInterface Doc;
    // A walk that finds no face or edge to take in ends as an import of nothing: an error.
    EXPECT_EQ(MessageOf([&] { ImportACIS(Write("cycle.sat", Sat(400, C.Records)), Doc); }),
              C.Surfaces == 0 ? "ACIS import - the file holds nothing to import" : "(no error)");
    const std::string Expected =
        C.Line ? std::string("TACISBody.Collect - Error Collecting ") + C.Line + ", file topology appears corrupted" : "";
    bool Found = false;
    // The line may stand anywhere among the others, since the import also writes its normal lines
    // about reading the file.
    for (const std::string& L : Console.Lines) Found = Found || L == Expected;
    EXPECT_EQ(Found, C.Line != nullptr) << ::testing::PrintToString(Console.Lines);
    // Several faces end up in one list entity and a single face in a surface entity, so both are
    // counted to get the number of faces.
    int Count = 0;
    for (int I = 0; I < Doc.Count(); ++I) {
      if (auto* List = dynamic_cast<TGeoBSurfList*>(Doc.GetObject(I)))
        Count += List->SurfList().Count();
      else if (dynamic_cast<TGeoBSurf*>(Doc.GetObject(I)))
        ++Count;
    }
    EXPECT_EQ(Count, C.Surfaces) << "each face once";
  }
}

TEST_F(ACISTest, CountsInARecordAreBoundedByTheWordsItHolds) {
  // Counts that claim far more than is written: reading stops at the record's end, quickly and
  // without allocating what the counts claim.
  const std::vector<std::string> Records = {
      "intcurve-curve $-1 { exactcur nubs 1 open 2000000000 0 2 1 2 0 0 0 1 1 1 } #",
      "intcurve-curve $-1 { exactcur nubs 1 open 2 0 2000000000 1 2000000000 0 0 0 1 1 1 5 5 5 } #",
      "spline-surface $-1 { exactsur nubs 1 1 open open none none 2 2 0 2000000000 1 1 0 1 1 1 0 0 0 } #",
      "intcurve-curve $-1 { exactcur nurbs 1 open 2 0 2 1 2 0 0 0 1 1 1 1 } #",
      "thing $-1 { a { b { c } } } { ref 999999999999 } {x } #",
  };
  const auto Start = std::chrono::steady_clock::now();
  for (size_t K = 0; K < Records.size(); ++K) {
    SCOPED_TRACE(Records[K]);
    TACISFile File;
    // Either outcome is accepted: an error that names the record, or a load that keeps what was
    // written. The checks below say what must have been kept in the cases that load.
    try {
      Load(File, Sat(400, {Records[K]}));
    } catch (const EACISFormatError& E) {
      EXPECT_NE(E.Message().find("in record 0"), std::string::npos) << E.Message();
      continue;
    }
    // The record claims two billion knots, so the ten numbers that follow are read as five knots
    // with multiplicities, and nothing remains for the points.
    if (K == 0) {
      auto* Curve = dynamic_cast<TACISBSplineCurve*>(File.GetSubType(0));
      ASSERT_NE(Curve, nullptr);
      EXPECT_EQ(Curve->FCurve->Count(), 0) << "every word went to the knots";
      EXPECT_LE(static_cast<int>(dynamic_cast<TBSpline&>(*Curve->FCurve).Knots().size()), 500);
    }
    // Here the multiplicities are huge and the number of knots is honest, so the reader still
    // finds where the points begin. Nine numbers follow, which makes three points.
    if (K == 1) {
      auto* Curve = dynamic_cast<TACISBSplineCurve*>(File.GetSubType(0));
      ASSERT_NE(Curve, nullptr);
      EXPECT_TRUE(Curve->FTooLarge);
      EXPECT_EQ(Curve->FCurve->Count(), 3) << "the points written, not the ones the knots claim";
    }
    if (K == 3) {
      // A rational curve that ran out of words in its last weight keeps the points it read.
      auto* Curve = dynamic_cast<TACISBSplineCurve*>(File.GetSubType(0));
      ASSERT_NE(Curve, nullptr);
      EXPECT_EQ(Curve->FCurve->Count(), 2);
    }
    // The sub-records a, b and c take the numbers 0 to 2. The reference, whose number does not fit
    // a 32-bit integer, and "{x", where the brace is not a word of its own, add none.
    if (K == 4) {
      EXPECT_EQ(File.SubTypeCount(), 3);
    }
  }
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count(), 5.0);
  // Braces nested without end are refused at a fixed depth.
  std::string Deep = "thing $-1";
  for (int I = 0; I < 5000; ++I) Deep += " { a";
  for (int I = 0; I < 5000; ++I) Deep += " }";
  TACISFile File;
  EXPECT_EQ(MessageOf([&] { Load(File, Sat(400, {Deep + " #"})); }),
            "TACISDefinition.ReadSubType - SubType definitions nested more than 64 deep, in record 0 \"thing\" at line 4");
}

TEST_F(ACISTest, ManyRecordsAndLongLinesReadInLinearTime) {
  // A long chain of faces on one plane, and a record spread over many lines: each line is looked at
  // once.
  std::vector<std::string> Records = {"body $-1 $1 $-1 $-1 #", "lump $-1 $-1 $2 $0 #", "shell $-1 $-1 $-1 $3 $-1 $1 #"};
  const int Faces = 20000;
  // Face K is record 3 + K and points to record 4 + K, the last one to nothing. The shared plane
  // comes after them as record 3 + 20000. With body, lump, shell and plane that makes 20004
  // records, the count expected below.
  for (int K = 0; K < Faces; ++K)
    Records.push_back("face $-1 " + (K + 1 < Faces ? "$" + std::to_string(4 + K) : std::string("$-1")) + " $-1 $2 $-1 $" +
                      std::to_string(3 + Faces) + " forward single #");
  Records.push_back("plane-surface $-1 0 0 0 0 0 1 1 0 0 forward_v I I I I #");
  std::string Text = Sat(400, Records);
  // Sat has already written the end line, so this long line and the hundred thousand short ones
  // stand behind it. They must cost little time and add nothing to the count of records.
  Text += std::string(200000, 'x') + "\n";
  for (int K = 0; K < 100000; ++K) Text += "word\n";
  const auto Start = std::chrono::steady_clock::now();
  TACISFile File;
  Load(File, Text);
  EXPECT_EQ(File.ElementCount(), Faces + 4);
  // The bound is wide, so that a slow machine passes. It is meant to catch work that grows with
  // the square of the input, not small changes in speed.
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count(), 10.0);
}

} // namespace acis_import_test
