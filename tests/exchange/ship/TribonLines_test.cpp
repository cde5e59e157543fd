/*
 * Checks the ship lines export: curves are built in memory, and the tests compare either the files
 * written from them or the curves after an operation. For the file tests, points go through
 * AddCurve into a package, SaveToFile writes a macro with numbered data files beside it, and
 * ReadLines brings both back as plain lines. The remaining tests call joining, splitting,
 * renaming, type changes, sampling and the tree directly and touch no disk. The tests share no
 * state, since each builds its own packages and, where files are needed, its own TempFolder.
 * Unnamed curves get their names from RenameCurves, so it has to run before SaveToFile when a test
 * expects such a name in the macro.
 */
#include "exchange/ship/TribonLines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/Exception.h"
#include "kernel/BSpline.h"
#include "kernel/Curve.h"
#include "kernel/PolylineList.h"

namespace hulvane {
namespace {

namespace fs = std::filesystem;

// A folder that lives as long as the test's local variable. Construct it inside a test body only:
// the name uses current_test_info(), which is null while no test runs.
struct TempFolder {
  fs::path Path;
  TempFolder() {
    // The object's address together with the test name keeps folders of different tests apart.
    Path = fs::temp_directory_path() / ("lines_export_" + std::to_string(reinterpret_cast<uintptr_t>(this)) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run may have left under the same name; otherwise the checks that a
    // data file does not exist could fail on a stale one.
    fs::remove_all(Path);
    fs::create_directories(Path);
  }
  ~TempFolder() { fs::remove_all(Path); }
  // The trailing slash is needed because callers append the file name directly, and the macro's
  // FILEPATH line is expected to hold this very string.
  std::string Folder() const { return Path.string() + "/"; }
};

// The file's lines without their CR LF ends; fails when a line does not end so.
std::vector<std::string> ReadLines(const fs::path& AFile) {
  // Binary mode keeps the CR bytes; text mode on Windows would turn CR LF into LF and every line
  // would look badly ended. A file that cannot be opened gives an empty list here without a
  // failure of its own, so the comparison in the caller has to catch it.
  std::ifstream In(AFile, std::ios::binary);
  std::stringstream S;
  S << In.rdbuf();
  const std::string Text = S.str();
  std::vector<std::string> Lines;
  size_t Start = 0;
  while (Start < Text.size()) {
    const size_t End = Text.find("\r\n", Start);
    // EXPECT_NE records the failure but carries on, so the break below is what ends the loop.
    // Without it End + 2 would wrap from npos to 1 and the text would be read again from its
    // second character without end.
    EXPECT_NE(End, std::string::npos) << "line without CR LF in " << AFile;
    if (End == std::string::npos) break;
    Lines.push_back(Text.substr(Start, End - Start));
    Start = End + 2;
  }
  return Lines;
}

// Adds a curve of ordinary points and returns the package's own pointer, which the caller must not
// delete. An empty APoints leaves a curve to which the test adds points of other types itself; an
// empty AName leaves it for RenameCurves.
TTribonLinesCurve* AddCurve(TTribonLinesExportPackage& APackage, TTribonLinesCurveType AType,
                            const std::vector<TMVector>& APoints, const std::string& AName = "") {
  TTribonLinesCurve* C = APackage.Add();
  for (const TMVector& P : APoints) C->Add(P, lpOrdinary);
  C->SetCurveType(AType);
  C->SetName(AName);
  return C;
}

// Matches whole lines exactly and says nothing about position, so tests use it where a line's
// place in the macro is not at issue.
bool Contains(const std::vector<std::string>& ALines, const std::string& ALine) {
  for (const std::string& L : ALines)
    if (L == ALine) return true;
  return false;
}

// Fixes the frame the other file tests count on: four lines, indices 0 to 3, before the first
// curve block and two after the last.
TEST(TribonLinesTest, EmptyPackageWritesHeaderAndClosingLinesOnly) {
  TempFolder Dir;
  TTribonLinesExportPackage Package;
  Package.SaveToFile(Dir.Folder() + "empty.mac");
  const std::vector<std::string> Expected = {
      "; Change the following path if relocating data, ensure that there is a \\ at the end",
      "$VARIABLE CHAR FILEPATH",
      "$SET FILEPATH \"" + Dir.Folder() + "\"",
      "",
      "VIEW OBLIQUE /REDISPLAY",
      "DISPLAY CURVE /ALL"};
  EXPECT_EQ(ReadLines(Dir.Path / "empty.mac"), Expected);
  EXPECT_FALSE(fs::exists(Dir.Path / "EXPT0001.dat"));
}

// The middle-body block needs both ends; without the aft end the numbering starts with the first
// boundary curve, and an unnamed third block is named Sc0001 and refers to EXPT0003.dat.
TEST(TribonLinesTest, BlocksAreNumberedInMiddleBodyBoundaryLinesOrder) {
  TempFolder Dir;
  TTribonLinesExportPackage Package;
  // The section is added first but is expected in the third block, so the order of adding does not
  // decide the numbering.
  AddCurve(Package, lcSection, {{12, 0, 0}, {12, 2, 1}});
  AddCurve(Package, lcPMBFwd, {{30, 0, 0}, {30, 5, 6}});
  AddCurve(Package, lcFOS, {{20, 5, 2}, {40, 5, 2}});
  AddCurve(Package, lcStem, {{50, 0, 0}, {60, 0, 6}});
  // Gives the section the name Sc0001; the macro lines checked below depend on it.
  Package.RenameCurves();
  Package.SaveToFile(Dir.Folder() + "ship.mac");
  const std::vector<std::string> Lines = ReadLines(Dir.Path / "ship.mac");
  EXPECT_FALSE(Contains(Lines, "$PRINT \"Creating Curve PMB\""));
  // Stops the test before the fixed indices 4 to 6 are read from a shorter file.
  ASSERT_GE(Lines.size(), 7u);
  EXPECT_EQ(Lines[4], "$PRINT \"Creating Curve FOS (Flat of Side)\"");
  EXPECT_EQ(Lines[5], "VIEW BUTTOCK /REDISPLAY");
  EXPECT_EQ(Lines[6], "CREATE FOS /FILE= \"'FILEPATH'EXPT0001.dat\"");
  // The two blanks at the end of each line count: an ordinary point has a blank where a knuckle or
  // tangent point has its letter.
  EXPECT_EQ(ReadLines(Dir.Path / "EXPT0001.dat"),
            (std::vector<std::string>{"20.00000 5.00000 2.00000  ", "40.00000 5.00000 2.00000  "}));
  // A stem's data file holds X and Z only.
  EXPECT_EQ(ReadLines(Dir.Path / "EXPT0002.dat"), (std::vector<std::string>{"50.00000 0.00000  ", "60.00000 6.00000  "}));
  EXPECT_TRUE(Contains(Lines, "CREATE STEM /PROFILE /FILE= \"'FILEPATH'EXPT0002.dat\""));
  EXPECT_TRUE(Contains(Lines, "$PRINT \"Creating Curve Sc0001\""));
  EXPECT_TRUE(Contains(Lines, "CREATE PLINE Sc0001 /FILE= \"'FILEPATH'EXPT0003.dat\""));
  EXPECT_TRUE(Contains(Lines, "ACCEPT SECTION 12.000"));
  // Four curves but three data files: the lone forward end of the middle body writes none.
  EXPECT_FALSE(fs::exists(Dir.Path / "EXPT0004.dat"));

  // With the aft end the forward curve's block comes first, PBA and PBF from the two ends' X.
  AddCurve(Package, lcPMBAft, {{25, 0, 0}, {25, 5, 6}});
  // Saves over the same macro and data files, so EXPT0001.dat now holds the middle body instead of
  // the flat of side. The five curves make four blocks because both ends share one, which moves
  // the section from file 3 to file 4. Its name stays Sc0001, as no renaming takes place in
  // between.
  Package.SaveToFile(Dir.Folder() + "ship.mac");
  const std::vector<std::string> WithBody = ReadLines(Dir.Path / "ship.mac");
  ASSERT_GE(WithBody.size(), 7u);
  EXPECT_EQ(WithBody[4], "$PRINT \"Creating Curve PMB\"");
  EXPECT_EQ(WithBody[5], "VIEW SECTION /BOW /REDISPLAY");
  EXPECT_EQ(WithBody[6], "CREATE PMB /PBA=25.000 /PBF=30.000 /FILE= \"'FILEPATH'EXPT0001.dat\"");
  // Middle-body data: Y and Z only.
  EXPECT_EQ(ReadLines(Dir.Path / "EXPT0001.dat"), (std::vector<std::string>{"0.00000 0.00000  ", "5.00000 6.00000  "}));
  EXPECT_TRUE(Contains(WithBody, "CREATE PLINE Sc0001 /FILE= \"'FILEPATH'EXPT0004.dat\""));
}

// Markers are written in two places with different rules. The data file marks only inner points,
// so the knuckles at both ends of this curve get no K there. The macro names each typed point,
// ends included, by a number counted from 1.
TEST(TribonLinesTest, PointMarkersInDataFileAndMacro) {
  TempFolder Dir;
  TTribonLinesExportPackage Package;
  TTribonLinesCurve* C = AddCurve(Package, lcPolyline, {}, "Edge");
  C->Add(TMVector{0, 0, 0}, lpKnuckle);
  C->Add(TMVector{1, 0.5, 0}, lpKnuckle);
  TTribonLinesPoint* T = C->Add(TMVector{2, 0.75, 0}, lpTangent);
  // Angles are held in radians and written in degrees with three decimals: pi / 6 becomes 30.000.
  T->SetTangentAngle(std::numbers::pi / 6);
  C->Add(TMVector{3, 1, 0}, lpOrdinary);
  TTribonLinesPoint* Last = C->Add(TMVector{4, 1.5, 0}, lpKnuckle);
  // The incoming knuckle angle appears in the macro as /LOWER, here -pi / 4 as -45.000.
  Last->SetKnuckleAngleIn(-std::numbers::pi / 4);
  Package.SaveToFile(Dir.Folder() + "m.mac");
  EXPECT_EQ(ReadLines(Dir.Path / "EXPT0001.dat"),
            (std::vector<std::string>{"0.00000 0.00000 0.00000  ", "1.00000 0.50000 0.00000 K", "2.00000 0.75000 0.00000 T",
                                      "3.00000 1.00000 0.00000  ", "4.00000 1.50000 0.00000  "}));
  const std::vector<std::string> Lines = ReadLines(Dir.Path / "m.mac");
  // Drops the four header lines and the two closing ones. What remains is the single block,
  // including the empty line that ends it.
  const std::vector<std::string> Block(Lines.begin() + 4, Lines.end() - 2);
  const std::vector<std::string> Expected = {"$PRINT \"Creating Curve Edge\"",
                                             "CREATE PLINE Edge /FILE= \"'FILEPATH'EXPT0001.dat\"",
                                             "SET /NUM 1 KNUCKLE",
                                             "SET /NUM 2 KNUCKLE",
                                             "SET /NUM 3 TANGENT",
                                             "SET /NUM 3 ANGLE 30.000",
                                             "SET /NUM 5 KNUCKLE",
                                             "SET /NUM 5 ANGLE /LOWER=-45.000",
                                             "PREFIT",
                                             "DISPLAY POINTS",
                                             "DISPLAY CURVE",
                                             "ACCEPT",
                                             ""};
  EXPECT_EQ(Block, Expected);
}

// The exclusion works both ways: whichever kind of angle is set first blocks the other, and for
// knuckles either side is enough.
TEST(TribonLinesTest, TangentAndKnuckleAnglesExcludeEachOther) {
  TTribonLinesPoint P;
  P.SetKnuckleAngleOut(0.3);
  try {
    P.SetTangentAngle(0.1);
    // Reached only when the setter did not throw; FAIL returns from the test, so the catch below
    // handles the setter's exception alone.
    FAIL() << "no error";
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "TTribonLinesPoint.SetTangentAngle - Knuckle Angles already set");
  }
  // The refused call must leave the point as it was, not half changed.
  EXPECT_FALSE(P.HasTangentAngle());
  TTribonLinesPoint Q;
  Q.SetTangentAngle(0.1);
  EXPECT_THROW(Q.SetKnuckleAngleIn(0.2), Exception);
  EXPECT_THROW(Q.SetKnuckleAngleOut(0.2), Exception);
  EXPECT_FALSE(Q.HasKnuckleIn() || Q.HasKnuckleOut());
}

// Walking a curve backwards turns each direction by pi and makes the incoming side the outgoing
// one. The results stay within -pi to pi: pi / 6 becomes -5 pi / 6, and -pi / 2 becomes pi / 2.
// The vectors are negated to match.
TEST(TribonLinesTest, ReverseTurnsAnglesAndSwapsKnuckleSides) {
  TTribonLinesCurve C;
  C.Add(TMVector{0, 0, 0}, lpOrdinary);
  TTribonLinesPoint* T = C.Add(TMVector{1, 0, 0}, lpTangent);
  T->SetTangentAngle(std::numbers::pi / 6);
  // Agrees with the angle just set: cos 30 degrees is sqrt(3) / 2 and sin 30 degrees is 0.5.
  T->SetTangentVector({std::sqrt(3) / 2, 0.5, 0});
  TTribonLinesPoint* K = C.Add(TMVector{2, 0, 0}, lpKnuckle);
  K->SetKnuckleAngleIn(-std::numbers::pi / 2);
  K->SetKnuckleVectorIn({0, -1, 0});
  C.Reverse();
  // Reverse reorders the same point objects, so pointers taken before it, such as K and T, still
  // refer to the curve's points.
  ASSERT_EQ(C.First(), K);
  EXPECT_FALSE(K->HasKnuckleIn());
  ASSERT_TRUE(K->HasKnuckleOut());
  EXPECT_NEAR(K->KnuckleAngleOut(), std::numbers::pi / 2, 1e-12);
  EXPECT_NEAR(K->KnuckleVectorOut().Y, 1, 1e-12);
  EXPECT_NEAR(T->TangentAngle(), -5 * std::numbers::pi / 6, 1e-12);
  EXPECT_NEAR(T->TangentVector().X, -std::sqrt(3) / 2, 1e-12);
}

// Sections at one X meeting end to end become one upward curve with a knuckle at the junction;
// the junction point is there once when the ends coincide within 1e-4, twice otherwise.
TEST(TribonLinesTest, SectionsAtOneStationJoinWithKnuckledJunction) {
  struct Case {
    double Gap;
    int Points;
  };
  for (const Case& K : {Case{0, 3}, Case{5e-5, 3}, Case{0.01, 4}}) {
    SCOPED_TRACE(K.Gap);
    TTribonLinesExportPackage Package;
    // Upper piece running down, lower piece running up, given upper first.
    AddCurve(Package, lcSection, {{10, 2, 3}, {10, 1, 1 + K.Gap}});
    // Its upper end meets the last point of the piece above, so that piece has to be reversed
    // before it can follow this one.
    AddCurve(Package, lcSection, {{10, 0, 0}, {10, 1, 1}});
    AddCurve(Package, lcSection, {{20, 0, 0}, {20, 3, 3}});
    Package.SortAndJoinHullCurves();
    // The two pieces at X = 10 have become one; the section at X = 20 stays by itself.
    ASSERT_EQ(Package.Count(), 2);
    // Finds the joined curve by its station, so the test does not depend on the order of the
    // sorted package.
    TTribonLinesCurve* Joined = Package.GetCurve(0)->PlaneLocation() == 10 ? Package.GetCurve(0) : Package.GetCurve(1);
    ASSERT_EQ(Joined->Count(), K.Points);
    EXPECT_DOUBLE_EQ(Joined->First()->Z(), 0);
    EXPECT_DOUBLE_EQ(Joined->Last()->Z(), 3);
    EXPECT_EQ(Joined->GetPoint(1)->PointType(), lpKnuckle);
    // With three points this is index 1 again; with four it is index 2, so both points of an
    // unmerged junction must be knuckles.
    EXPECT_EQ(Joined->GetPoint(K.Points - 2)->PointType(), lpKnuckle);
    EXPECT_EQ(Joined->First()->PointType(), lpOrdinary);
    // Points taken over from the absorbed piece must refer to the curve that now holds them.
    for (int I = 0; I < Joined->Count(); ++I) EXPECT_EQ(Joined->GetPoint(I)->Curve(), Joined);
  }
}

// The pieces run 3-2, 0-1, 3-4 and 2-1, so neither their order nor their directions fit. Their
// eight points become five, because each of the three junctions keeps one point instead of two.
TEST(TribonLinesTest, JoinOfListChainsScrambledPieces) {
  TTribonLinesExportPackage Package;
  TTribonLinesCurves List;
  List.Add(AddCurve(Package, lcPolyline, {{3, 0, 0}, {2, 0, 0}}));
  List.Add(AddCurve(Package, lcPolyline, {{0, 0, 0}, {1, 0, 0}}));
  List.Add(AddCurve(Package, lcPolyline, {{3, 0, 0}, {4, 1, 0}}));
  List.Add(AddCurve(Package, lcPolyline, {{2, 0, 0}, {1, 0, 0}}));
  TTribonLinesCurve* Chain = Package.Join(List, false);
  ASSERT_NE(Chain, nullptr);
  // The absorbed pieces leave the package, so only the returned pointer may be used from here on.
  ASSERT_EQ(Package.Count(), 1);
  ASSERT_EQ(Chain->Count(), 5);
  // The coordinates are compared only after Sort, which leaves open the direction in which Join
  // returns the chain. The view plane is set first, before Sort is called.
  Chain->SetViewPlane(opXY);
  Chain->Sort();
  const double Xs[] = {0, 1, 2, 3, 4};
  for (int I = 0; I < 5; ++I) EXPECT_DOUBLE_EQ(Chain->GetPoint(I)->X(), Xs[I]);
}

TEST(TribonLinesTest, SplitAtPlaneCutsBetweenPointsOrAtAPointOnIt) {
  struct Case {
    double Plane;
    int FirstCount, NewCount;
  };
  // At 1.5 a new point is made that ends one part and starts the other: 0, 1, 1.5 and 1.5, 2, 3.
  // At 2 the existing point serves both parts, giving 0, 1, 2 and 2, 3. The plane at 9 misses the
  // curve; -1 marks that case, and its FirstCount is not read.
  for (const Case& K : {Case{1.5, 3, 3}, Case{2, 3, 2}, Case{9, 3, -1}}) {
    SCOPED_TRACE(K.Plane);
    TTribonLinesExportPackage Package;
    TTribonLinesCurve* C = AddCurve(Package, lcPolyline, {{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}}, "Cl");
    TTribonLinesCurve* New = nullptr;
    Package.Split(C, TMPlane{{1, 0, 0}, K.Plane}, New);
    if (K.NewCount < 0) {
      // Without a cut, New stays null and the curve keeps its four points, so the checks after the
      // loop's continue must not be reached.
      EXPECT_EQ(New, nullptr);
      EXPECT_EQ(C->Count(), 4);
      continue;
    }
    ASSERT_NE(New, nullptr);
    EXPECT_EQ(C->Count(), K.FirstCount);
    EXPECT_EQ(New->Count(), K.NewCount);
    EXPECT_DOUBLE_EQ(C->Last()->X(), K.Plane);
    EXPECT_DOUBLE_EQ(New->First()->X(), K.Plane);
    EXPECT_DOUBLE_EQ(New->Last()->X(), 3);
    EXPECT_EQ(New->Name(), "Cl");
  }
}

// Of two names that differ only in case, the later curve keeps its own and the earlier one
// changes, at the same length. Boundary curves are left unnamed.
TEST(TribonLinesTest, NamesAreUniqueWithoutRegardToCaseAndEightLong) {
  TTribonLinesExportPackage Package;
  TTribonLinesCurve* A = AddCurve(Package, lcPolyline, {{0, 0, 0}, {1, 0, 0}}, "Keel");
  TTribonLinesCurve* B = AddCurve(Package, lcKnuckle, {{0, 0, 1}, {1, 0, 1}}, "KEEL");
  TTribonLinesCurve* Long = AddCurve(Package, lcPolyline, {{0, 0, 2}, {1, 0, 2}});
  Long->SetName("Chine0123456");
  TTribonLinesCurve* Un1 = AddCurve(Package, lcWaterline, {{0, 0, 3}, {1, 0, 3}});
  // Added after the unnamed waterline, yet it still pushes that one to Wl0002: names in use
  // anywhere in the package count, whatever the order and case.
  TTribonLinesCurve* Taken = AddCurve(Package, lcWaterline, {{0, 1, 4}, {1, 1, 4}}, "wl0001");
  TTribonLinesCurve* Boundary = AddCurve(Package, lcFOS, {{0, 5, 2}, {1, 5, 2}});
  Package.RenameCurves();
  EXPECT_EQ(Long->Name(), "Chine012");
  EXPECT_NE(A->Name(), "Keel");
  EXPECT_EQ(A->Name().size(), 4u);
  EXPECT_EQ(B->Name(), "KEEL");
  EXPECT_EQ(Un1->Name(), "Wl0002");
  EXPECT_EQ(Taken->Name(), "wl0001");
  EXPECT_EQ(Boundary->Name(), "");
}

TEST(TribonLinesTest, AvailableTypesKeepBoundariesSingleAndMiddleBodyConsistent) {
  struct Case {
    std::vector<TTribonLinesCurveType> Others;
    bool SingleAllowed;
  };
  const Case Cases[] = {{{}, true}, {{lcPMBFwd}, false}, {{lcPMBAft}, false}, {{lcSection, lcFOS}, true}};
  for (const Case& K : Cases) {
    TTribonLinesExportPackage Package;
    for (TTribonLinesCurveType T : K.Others) AddCurve(Package, T, {{0, 0, 0}, {0, 1, 1}});
    TTribonLinesCurve* C = AddCurve(Package, lcPolyline, {{1, 0, 0}, {1, 1, 1}});
    C->ChangeType(lcPMBSingle);
    // A refused change raises no error; the curve simply keeps the type it had, here lcPolyline.
    EXPECT_EQ(C->CurveType() == lcPMBSingle, K.SingleAllowed);
  }
  // The curve being changed counts too.
  TTribonLinesExportPackage Package;
  TTribonLinesCurve* Fwd = AddCurve(Package, lcPMBFwd, {{1, 0, 0}, {1, 1, 1}});
  // Refused because the package still counts this curve as the forward end while it is being
  // changed.
  Fwd->ChangeType(lcPMBSingle);
  EXPECT_EQ(Fwd->CurveType(), lcPMBFwd);
  TTribonLinesCurve* Other = AddCurve(Package, lcSection, {{2, 0, 0}, {2, 1, 1}});
  // Refused because the package already has a forward end; the change to a stem below goes
  // through, as there is none yet.
  Other->ChangeType(lcPMBFwd);
  EXPECT_EQ(Other->CurveType(), lcSection);
  Other->ChangeType(lcStem);
  EXPECT_EQ(Other->CurveType(), lcStem);
}

// Constant X gives a section, constant Y a buttock and constant Z a waterline. No constant
// coordinate leaves a polyline, and so do coincident points, where all three are constant and none
// tells the type.
TEST(TribonLinesTest, HullCurveRecognitionFromConstantCoordinate) {
  struct Case {
    std::vector<TMVector> Points;
    TTribonLinesCurveType Type;
  };
  const Case Cases[] = {{{{5, 0, 0}, {5, 1, 2}, {5, 3, 3}}, lcSection},
                        {{{0, 2, 0}, {1, 2, 2}, {4, 2, 3}}, lcButtock},
                        {{{0, 0, 3}, {1, 2, 3}, {4, 1, 3}}, lcWaterline},
                        {{{0, 0, 0}, {1, 2, 3}}, lcPolyline},
                        {{{1, 1, 1}, {1, 1, 1}}, lcPolyline}};
  for (const Case& K : Cases) {
    TTribonLinesCurve C;
    for (const TMVector& P : K.Points) C.Add(P, lpOrdinary);
    C.IdentifyHullCurve();
    EXPECT_EQ(C.CurveType(), K.Type);
  }
}

// A cubic with three coincident control points has a corner there: the sampled curve gets a
// knuckle point at that very position, and the pieces either side are sampled.
TEST(TribonLinesTest, SampledBSplineGetsKnuckleAtCoincidentControlPoints) {
  TBSpline Spline(4);
  for (const TMVector& P : std::vector<TMVector>{{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {2, 2, 0}, {2, 2, 0}, {3, 1, 0}, {4, 0, 0}}) {
    auto Q = std::make_unique<TRPoint>(P);
    Spline.Add(std::move(Q));
  }
  // The knots are computed from the control points, so this comes after the last one is added and
  // before the curve is sampled.
  Spline.CalcKnot();
  TTribonLinesExportPackage Package;
  TTribonLinesCurve* C = Package.Add(Spline, 0.25);
  // More points than the seven control points, which shows that the curve was sampled rather than
  // its control points copied.
  ASSERT_GT(C->Count(), 10);
  int Knuckles = 0;
  for (int I = 0; I < C->Count(); ++I) {
    const TTribonLinesPoint* P = C->GetPoint(I);
    if (P->PointType() != lpKnuckle) continue;
    ++Knuckles;
    EXPECT_NEAR(P->X(), 2, 1e-6);
    EXPECT_NEAR(P->Y(), 2, 1e-6);
  }
  // The three coincident control points must give one knuckle, not one for each.
  EXPECT_EQ(Knuckles, 1);
  EXPECT_NEAR(C->First()->X(), 0, 1e-9);
  EXPECT_NEAR(C->Last()->X(), 4, 1e-9);

  // A smooth curve has none.
  TBSpline Smooth(4);
  for (const TMVector& P : std::vector<TMVector>{{0, 0, 0}, {1, 1, 0}, {3, 1, 0}, {4, 0, 0}}) Smooth.Add(std::make_unique<TRPoint>(P));
  Smooth.CalcKnot();
  TTribonLinesCurve* S = Package.Add(Smooth, 0.25);
  for (int I = 0; I < S->Count(); ++I) EXPECT_EQ(S->GetPoint(I)->PointType(), lpOrdinary);
}

// A polyline added by itself gets knuckles at its inner points and ordinary ends; added through a
// list, its inner point stays ordinary.
TEST(TribonLinesTest, PolylinesAddedKnuckledOrPlain) {
  TPolyline Line;
  for (const TMVector& P : std::vector<TMVector>{{0, 0, 0}, {1, 0, 0}, {2, 1, 0}}) Line.Add(std::make_unique<TRPoint>(P));
  TTribonLinesExportPackage Package;
  TTribonLinesCurve* K = Package.Add(Line);
  EXPECT_EQ(K->First()->PointType(), lpOrdinary);
  EXPECT_EQ(K->GetPoint(1)->PointType(), lpKnuckle);
  EXPECT_EQ(K->Last()->PointType(), lpOrdinary);
  TPolylineList List;
  // The list receives a copy, since Line is a local object that it could not take over.
  List.Add(Line.Copy());
  TPolyline One;
  One.Add(std::make_unique<TRPoint>(TMVector{5, 5, 5}));
  List.Add(One.Copy());
  Package.Add(List);
  // One curve from the single polyline and two from the list, so index 1 is the same line added
  // the plain way.
  ASSERT_EQ(Package.Count(), 3);
  EXPECT_EQ(Package.GetCurve(1)->GetPoint(1)->PointType(), lpOrdinary);
  // A polyline of one point gives two coincident points.
  ASSERT_EQ(Package.GetCurve(2)->Count(), 2);
  EXPECT_EQ(Package.GetCurve(2)->First()->Position().X, Package.GetCurve(2)->Last()->Position().X);
}

TEST(TribonLinesTest, TreeShowsFoldersTextsAndModelNames) {
  TTribonLinesExportPackage Package;
  AddCurve(Package, lcSection, {{30, 0, 0}, {30, 1, 1}})->SetModelName("Hull[3]");
  AddCurve(Package, lcSection, {{7.5, 0, 0}, {7.5, 1, 1}});
  AddCurve(Package, lcStem, {{50, 0, 0}, {60, 0, 6}});
  // The model name equals the curve's name, so the tree shows it once, without brackets; the next
  // curve's differs and is appended.
  AddCurve(Package, lcPolyline, {{0, 0, 0}, {1, 0, 0}}, "Sheer")->SetModelName("Sheer");
  AddCurve(Package, lcPolyline, {{0, 0, 0}, {1, 0, 0}}, "Pl0001")->SetModelName("Deck line");
  TLinesTreeModel Tree;
  Package.PopulateTreeView(Tree);
  // Sections are ordered by their position as a number: 7.500 comes before 30.000, which a
  // comparison of the texts would put the other way round.
  SortLinesTree(Tree);
  ASSERT_EQ(Tree.Roots.size(), 1u);
  const TLinesTreeNode& Root = *Tree.Roots[0];
  EXPECT_EQ(Root.Text, "Lines Export");
  std::vector<std::string> Folders;
  for (const auto& F : Root.Children) Folders.push_back(F->Text);
  // All seven folders are present, although only three of them hold curves here.
  EXPECT_EQ(Folders, (std::vector<std::string>{"Boundary", "Section", "Waterline", "Buttock", "Knuckle", "Tangent", "Pline"}));
  ASSERT_EQ(Root.Children[1]->Children.size(), 2u);
  EXPECT_EQ(Root.Children[1]->Children[0]->Text, "7.500");
  EXPECT_EQ(Root.Children[1]->Children[1]->Text, "30.000 (Hull[3])");
  EXPECT_EQ(Root.Children[0]->Children[0]->Text, "Stem");
  EXPECT_EQ(Root.Children[0]->Children[0]->ImageIndex, 8);
  ASSERT_EQ(Root.Children[6]->Children.size(), 2u);
  EXPECT_EQ(Root.Children[6]->Children[0]->Text, "Pl0001 (Deck line)");
  EXPECT_EQ(Root.Children[6]->Children[1]->Text, "Sheer");
}

TEST(TribonLinesTest, DuplicatePointsGoButATypedLastPointStays) {
  TTribonLinesCurve C;
  C.Add(TMVector{0, 0, 0}, lpOrdinary);
  C.Add(TMVector{0.0005, 0, 0}, lpOrdinary);
  C.Add(TMVector{1, 0, 0}, lpKnuckle);
  C.Add(TMVector{2, 0, 0}, lpOrdinary);
  C.Add(TMVector{2, 0.0002, 0}, lpKnuckle);
  C.RemoveDuplicatePoints();
  ASSERT_EQ(C.Count(), 3);
  EXPECT_DOUBLE_EQ(C.First()->X(), 0.0005);
  EXPECT_EQ(C.Last()->PointType(), lpKnuckle);
  EXPECT_DOUBLE_EQ(C.Last()->Y(), 0.0002);
}

} // namespace
} // namespace hulvane
