/*
 * Exercises the station sets that say where a hull is cut, and the code that cuts a mesh at them.
 * The first group builds sets by value, range, spacing, count, polylines and text, then compares
 * the whole sorted content. The second group follows the path from face to contour: a triangle and
 * a station give a segment, segments are chained into coloured polylines, and a mesh with a
 * TContours gives a list of them. Most comparisons of stations are exact, so the inputs are mainly
 * whole numbers, halves and quarters, which doubles hold without rounding.
 */
#include <gtest/gtest.h>

#include "foundation/TestSupport.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "foundation/Exception.h"
#include "kernel/Contours.h"
#include "kernel/KernelFixtures.h"
#include "kernel/MeshFixtures.h"
#include "kernel/PolygonList.h"
#include "kernel/PolylineList.h"

namespace hulvane {
namespace {

using testing::At;
using testing::MakePolyline;
using testing::MakeSphereMesh;
using testing::MakeUnitCube;
using testing::MessageOf;

// Copies a set out in index order, so that one exact comparison checks the values, their order and
// the absence of extras together.
std::vector<double> Values(const TContourIntersections& Set) {
  std::vector<double> V;
  for (int I = 0; I < Set.Count(); ++I) V.push_back(Set.GetValue(I));
  return V;
}

TEST(ContourStations, SortedInsertionKeepsOneOfEachValue) {
  TContours C;
  int Changes = 0;
  // The set reports its change through the TContours that owns it, so the sender is C and not the
  // X set.
  C.OnChange = [&](TContours* Sender) {
    EXPECT_EQ(Sender, &C);
    ++Changes;
  };
  TContourIntersections& X = C.XContours();
  for (double V : {3.0, 1.0, 2.0, 2.0, 1.0}) X.Add(V);
  EXPECT_EQ(Values(X), (std::vector<double>{1, 2, 3}));
  // Five values were added, but the second 2 and the second 1 were already there. A rejected
  // duplicate must not fire OnChange, which leaves three calls.
  EXPECT_EQ(Changes, 3);
  // Stations 1e-10 apart stay separate: the test for duplicates has no tolerance of that size.
  X.Add(2 + 1e-10);
  EXPECT_EQ(X.Count(), 4);
  // NaN has no place in a sorted order and would upset later searches, so adding it changes
  // nothing.
  X.Add(NAN);
  EXPECT_EQ(X.Count(), 4);

  // A set may stand alone with no owner to notify, hence the null second argument.
  TContourIntersections Many(ciWaterlines, nullptr);
  // The first loop adds 14 values from 20 down to 0.5 in steps of 1.5. The second offers all 41
  // halves from 0 to 20, so it must fill the gaps between existing stations and skip those 14.
  for (int I = 40; I >= 0; I -= 3) Many.Add(I * 0.5);
  for (int I = 0; I <= 40; ++I) Many.Add(I * 0.5);
  ASSERT_EQ(Many.Count(), 41);
  for (int I = 0; I < 41; ++I) {
    EXPECT_EQ(Many.GetValue(I), I * 0.5);
    EXPECT_EQ(Many.IndexOf(I * 0.5), I);
  }
  // 0.25 lies between the neighbours 0 and 0.5. The search must report -1 and not the nearest
  // index or the place of insertion.
  EXPECT_EQ(Many.IndexOf(0.25), -1);
  EXPECT_FALSE(Many.Contains(7.75));
}

TEST(ContourStations, IndexOfDeleteAndIndexErrors) {
  TContourIntersections S(ciSections, nullptr);
  for (double V : {1.0, 2.0, 3.0, 4.0}) S.Add(V);
  EXPECT_EQ(S.IndexOf(4), 3);
  EXPECT_EQ(S.IndexOf(2), 1);
  EXPECT_FALSE(S.Contains(2.5));
  // The type of the argument picks the overload: 4.0 deletes the station with that value, while an
  // int is an index. Written as 4, it would be one past the last index, and the station would
  // stay.
  S.Delete(4.0);
  EXPECT_EQ(Values(S), (std::vector<double>{1, 2, 3}));
  S.Delete(7); // a bad index is ignored
  S.Delete(-1);
  EXPECT_EQ(S.Count(), 3);
  // Reading or writing at a bad index throws, unlike Delete. With three stations the valid indexes
  // are 0 to 2.
  EXPECT_THROW(S.GetValue(3), Exception);
  EXPECT_THROW(S.SetValue(-1, 0), Exception);
  TContourIntersections Empty(ciSections, nullptr);
  // First has no value to return for an empty set, so it throws, whereas a search simply finds
  // nothing.
  EXPECT_THROW(Empty.First(), Exception);
  EXPECT_EQ(Empty.IndexOf(1), -1);
}

TEST(ContourStations, RangesBySteps) {
  TContourIntersections S(ciSections, nullptr);
  // A third argument of type double is a step length, and an int is a number of steps. A step of
  // 0.0 could never reach 10, so the start is added alone.
  S.Add(0.0, 10.0, 0.0);
  EXPECT_EQ(Values(S), (std::vector<double>{0}));
  S.Clear();
  // A step that points away from the end gives nothing, not even the start.
  S.Add(0.0, 10.0, -1.0);
  EXPECT_EQ(S.Count(), 0);
  S.Add(0.0, 1.0, 0.25);
  EXPECT_EQ(Values(S), (std::vector<double>{0, 0.25, 0.5, 0.75, 1}));
  S.Clear();
  S.Add(0.0, 1.0, 4);
  EXPECT_EQ(Values(S), (std::vector<double>{0, 0.25, 0.5, 0.75, 1}));
  S.Clear();
  S.Add(2.0, 9.0, 0); // zero steps: the start alone, no division by zero
  EXPECT_EQ(Values(S), (std::vector<double>{2}));
  // A negative number of steps adds nothing, so the 2 from the call before is still the one
  // station.
  S.Add(0.0, 1.0, -3);
  EXPECT_EQ(S.Count(), 1);
  // This range would hold about 1e15 stations. Both oversized requests must end in an exception
  // rather than an attempt to fill memory.
  EXPECT_THROW(S.Add(0.0, 1e12, 1e-3), Exception);
  EXPECT_THROW(S.Add(0.0, 1.0, 2000000000), Exception);

  TContours C;
  // The axis selects the set that receives the range. Zero steps give the start, 1, and ccNone
  // further down reaches no set at all.
  C.AddContours(ccZ, 1, 3, 0);
  C.AddContours(ccY, 0, 2, 2);
  C.AddContours(ccNone, 0, 2, 2);
  EXPECT_EQ(Values(C.ZContours()), (std::vector<double>{1}));
  EXPECT_EQ(Values(C.YContours()), (std::vector<double>{0, 1, 2}));
  EXPECT_EQ(C.XContours().Count(), 0);
}

TEST(ContourStations, BySpacingCoverTheExtentsWithAStepToSpare) {
  TContours C;
  // 55 lies outside the box. It must be gone afterwards, because generating a requested kind
  // replaces its old stations.
  C.XContours().Add(55.0);
  const TMaxMin Box = MakeMaxMin(0.3, -4, 0, 10.2, 4, 3);
  C.GenerateContours(1.0, 0.0, 0.5, Box, TContourIntersectionPlanes{ciSections, ciWaterlines});
  // X runs from 0.3 to 10.2 at a spacing of 1, which gives -1 to 11, or 13 stations. Z runs from 0
  // to 3 at 0.5, which gives -0.5 to 3.5. The stations are multiples of the spacing and do not
  // start at the edge of the box.
  ASSERT_EQ(C.XContours().Count(), 13);
  for (int I = 0; I < 13; ++I) EXPECT_DOUBLE_EQ(C.XContours().GetValue(I), I - 1.0);
  EXPECT_EQ(C.YContours().Count(), 0);
  EXPECT_DOUBLE_EQ(C.ZContours().First(), -0.5);
  EXPECT_DOUBLE_EQ(C.ZContours().Last(), 3.5);

  // A set whose kind is not asked for is left as it was.
  TContours D;
  D.ZContours().Add(7.0);
  D.GenerateContours(1.0, 1.0, 1.0, Box, TContourIntersectionPlanes{ciSections});
  EXPECT_EQ(Values(D.ZContours()), (std::vector<double>{7}));
}

TEST(ContourStations, ByCountsUseNiceSpacings) {
  TContours C;
  const TMaxMin Box = MakeMaxMin(0, -4, 0, 10, 4, 3);
  // The int arguments select the overload that takes counts, where the doubles of the test above
  // are spacings. A count of 0 for sections leaves X empty.
  C.GenerateContours(0, 5, 0, Box, TContourIntersectionPlanes{ciSections, ciButtocks, ciWaterlines});
  // Half breadth 4: NiceNumber(false, 4) = 5, NiceNumber(true, 5 / 4) = 1.
  EXPECT_EQ(Values(C.YContours()), (std::vector<double>{-5, -4, -3, -2, -1, 0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(C.XContours().Count(), 0);

  // A count of 1 or a negative count leaves the set unchanged instead of dividing by zero.
  TContours D;
  D.XContours().Add(3.0);
  D.ZContours().Add(1.0);
  D.GenerateContours(1, 0, -4, Box, TContourIntersectionPlanes{ciSections, ciButtocks, ciWaterlines});
  EXPECT_EQ(Values(D.XContours()), (std::vector<double>{3}));
  EXPECT_EQ(Values(D.ZContours()), (std::vector<double>{1}));
}

TEST(ContourStations, ValidateExtentsAndSize) {
  TContours C;
  for (double V : {0.0, 1e-8, 5.0, 10.0, 11.0}) C.XContours().Add(V);
  // The copy is taken before the trimming below, so both modes start from the same five stations,
  // and it must not follow changes to C.
  auto Copy = C.Copy();
  // With true, stations on the limits go as well: 0, 10 and 11 are dropped. 1e-8 stays, so the
  // limit is compared without a tolerance that large.
  C.ValidateExtents(MakeMaxMin(0, 0, 0, 10, 1, 1), true);
  EXPECT_EQ(Values(C.XContours()), (std::vector<double>{1e-8, 5}));
  // With false, the limits 0 and 10 are kept, and 11 is dropped because it lies beyond the box.
  Copy->ValidateExtents(MakeMaxMin(0, 0, 0, 10, 1, 1), false);
  EXPECT_EQ(Values(Copy->XContours()), (std::vector<double>{0, 1e-8, 5, 10}));

  C.ZContours().Add(2.0);
  const TMaxMin S = C.Size();
  // The extent of an axis runs from its first to its last station. An axis without stations keeps
  // its starting limit, so a caller must be ready for -MaxDouble as a maximum.
  EXPECT_EQ(S.MinX, 1e-8);
  EXPECT_EQ(S.MaxX, 5);
  EXPECT_EQ(S.MinZ, 2);
  EXPECT_EQ(S.MaxY, -MaxDouble); // no buttocks
  EXPECT_FALSE(C.Empty());
  C.Clear();
  EXPECT_TRUE(C.Empty());
}

TEST(ContourStations, FromPolylinesInPrincipalPlanes) {
  // The first three polylines turn a corner, so that just one coordinate stays constant in each. A
  // straight line could be flat along two axes and would not show which plane was chosen.
  TPolylineList List;
  List.Add(MakePolyline({{0, 2, 0}, {1, 2, 0}, {1, 2, 1}}));   // a buttock at Y = 2
  List.Add(MakePolyline({{0, 0, 1}, {1, 0, 1}, {1, 1, 1}}));   // a waterline at Z = 1
  List.Add(MakePolyline({{4, 0, 0}, {4, 1, 0}, {4, 1, 1}}));   // a section at X = 4
  List.Add(MakePolyline({{4, 0, 0}, {4, 1, 0}, {4.00001, 1, 1}})); // nearly the same section
  List.Add(std::make_unique<TPolyline>());
  TContours C;
  // The planes act as a filter: the waterline and the sections in the list are passed over when
  // buttocks alone are asked for.
  C.GenerateContours(List, TContourIntersectionPlanes{ciButtocks});
  EXPECT_EQ(Values(C.YContours()), (std::vector<double>{2}));
  EXPECT_TRUE(C.ZContours().Count() == 0 && C.XContours().Count() == 0);
  TContours D;
  D.GenerateContours(List, TContourIntersectionPlanes{ciWaterlines, ciSections});
  EXPECT_EQ(Values(D.ZContours()), (std::vector<double>{1}));
  // The fourth polyline strays from X = 4 by 0.00001. It neither adds a second station nor shifts
  // the first, and the polyline without points is skipped.
  EXPECT_EQ(Values(D.XContours()), (std::vector<double>{4}));
  EXPECT_EQ(D.YContours().Count(), 0);
}

TEST(ContourStations, TextFormAndOlderCountBlock) {
  TContours C;
  // The int 10 means ten steps, so the text has to carry eleven stations, 0 to 10.
  C.XContours().Add(0.0, 10.0, 10);
  C.ZContours().Add(0.5);
  std::ostringstream Out;
  C.WriteToFile(Out);
  // A set without stations is left out of the text altogether, so a reader has to clear its sets
  // itself.
  EXPECT_EQ(Out.str().find("Y="), std::string::npos);

  std::istringstream In(Out.str() + "\nY=7\n");
  TContours R;
  // This station is there to show that reading replaces the old content even for a set the text
  // does not mention.
  R.YContours().Add(3.0);
  R.ReadFromfile(In);
  EXPECT_EQ(Values(R.XContours()), Values(C.XContours()));
  EXPECT_EQ(Values(R.ZContours()), (std::vector<double>{0.5}));
  EXPECT_EQ(R.YContours().Count(), 0); // cleared, and the read stopped at the empty line

  // In the COUNT block each row holds an axis number and a value: 1 goes to X and 3 to Z. A line
  // that is not recognised is skipped without an error.
  std::istringstream Old("COUNT=2\n1 5.0\n3 2.5\nunknown line\n");
  TContours O;
  O.ReadFromfile(Old);
  EXPECT_EQ(Values(O.XContours()), (std::vector<double>{5}));
  EXPECT_EQ(Values(O.ZContours()), (std::vector<double>{2.5}));
  EXPECT_EQ(O.YContours().Count(), 0);

  // A count that is not a number and a row value that is not a number both throw. The row is
  // reported as EReadError.
  std::istringstream BadCount("COUNT=two\n");
  EXPECT_THROW(O.ReadFromfile(BadCount), Exception);
  std::istringstream BadRow("COUNT=1\n1 five\n");
  EXPECT_THROW(O.ReadFromfile(BadRow), EReadError);
}

TEST(ContourStations, SaveToFileAndPopulate) {
  TContours C;
  C.YContours().Add(1.0);
  C.YContours().Add(-2.5);
  const auto Path = std::filesystem::temp_directory_path() / "hulvane_contours_test.txt";
  C.SaveToFile(Path.string());
  std::ifstream In(Path);
  std::string Header;
  // SaveToFile puts a header line before the sets. It is taken off here, so ReadFromfile starts at
  // the first line of data.
  std::getline(In, Header);
  EXPECT_EQ(Header, "[TContours]");
  TContours R;
  R.ReadFromfile(In);
  EXPECT_EQ(Values(R.YContours()), (std::vector<double>{-2.5, 1}));
  // Some systems, Windows among them, refuse to delete a file that is still open.
  In.close();
  std::filesystem::remove(Path);

  std::vector<std::string> Lines{"old"};
  // Populate replaces what the list held and writes three decimals, in ascending order of station.
  C.YContours().Populate(Lines);
  EXPECT_EQ(Lines, (std::vector<std::string>{"-2.500", "1.000"}));
}

TEST(ContourSegments, TriangleCrossingsOnAStation) {
  auto Tri = [](TMVector A, TMVector B, TMVector C) { return MakeTriangle(A, B, C); };
  struct Case {
    const char* Name;
    std::unique_ptr<TPolygon> Face;
    int Segments;
  };
  // The number in each row is the expected count of segments. An edge lying in the plane counts as
  // one, while a single touching corner would give a segment of no length and counts as none. In
  // the third row two edges cross X = 1, at (1, 0, 0) and (1, 0.5, 0.5). The fourth triangle spans
  // 0.00005 in X and counts as flat, although two of its corners lie on the plane.
  Case Cases[] = {
      {"two corners on the plane", Tri({1, 0, 0}, {1, 1, 0}, {2, 0, 0}), 1},
      {"one corner on it, the rest on one side", Tri({1, 0, 0}, {2, 1, 0}, {2, 0, 0}), 0},
      {"crosses two edges", Tri({0, 0, 0}, {2, 0, 0}, {2, 1, 1}), 1},
      {"flat in X", Tri({1, 0, 0}, {1.00005, 1, 0}, {1, 0, 1}), 0},
      {"misses", Tri({2, 0, 0}, {3, 0, 0}, {3, 1, 0}), 0},
  };
  for (Case& C : Cases) {
    TLines Lines;
    PolygonContourSegment(*C.Face, ccX, Lines, 1);
    EXPECT_EQ(Lines.Count(), C.Segments) << C.Name;
    for (int I = 0; I < Lines.Count(); ++I) {
      // Both ends must hold the station exactly, with no rounding left over from interpolating
      // along an edge.
      EXPECT_EQ(Lines[I]->P1()->X, 1) << C.Name;
      EXPECT_EQ(Lines[I]->P2()->X, 1) << C.Name;
    }
  }
  TLines Lines;
  // The quad spans X = 1 but gives no segment, because the function cuts triangles alone. The
  // triangle after it does cross at X = 1, and is passed over because ccR names no cutting plane.
  const auto Quad = MakeQuad(TMVector{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0});
  PolygonContourSegment(*Quad, ccX, Lines, 1);
  PolygonContourSegment(*Cases[2].Face, ccR, Lines, 1);
  EXPECT_EQ(Lines.Count(), 0);
}

TEST(ContourSegments, ChainIntoOneClosedColouredPolyline) {
  // A right triangle in the plane X = 0 with sides AB = 1, BC = 1 and CA = sqrt(2), which gives
  // the length expected below.
  const TMVector A{0, 0, 1}, B{0, 1, 1}, C{0, 1, 2};
  TLines Lines;
  Lines.Add(C, A);
  Lines.Add(A, B);
  Lines.Add(B, C);
  Lines.Add(C, B); // repeated in the other direction
  Lines.Add(A, A); // zero length
  TPolylineList List;
  ChainContourSegments(Lines, List, ccX);
  // Chaining uses up the segments, including the repeated and the zero-length one, and leaves the
  // list empty.
  EXPECT_EQ(Lines.Count(), 0);
  ASSERT_EQ(List.Count(), 1);
  const TPolyline& P = *List.GetPolyline(0);
  // Three sides need four points, since a closed polyline repeats its first point at the end.
  ASSERT_EQ(P.Count(), 4);
  EXPECT_TRUE(SameVector(At(P, 0), At(P, 3)));
  EXPECT_NEAR(P.Length(), 2 + std::sqrt(2.0), 1e-12);
  EXPECT_TRUE(P.Colored());
  EXPECT_EQ(P.DrawColor(), XContourColor);

  TLines Short;
  Short.Add(TMVector{0, 0, 0}, TMVector{0, 0.0002, 0});
  // A chain 0.0002 long is too short to keep. The count stays at 1, which also shows that results
  // are appended to the list and earlier ones survive.
  ChainContourSegments(Short, List, ccZ);
  EXPECT_EQ(List.Count(), 1);
}

TEST(ContourSegments, ContoursOfAMeshAtEveryStation) {
  auto Cube = MakeUnitCube();
  // PolygonContourSegment gives nothing for a four-sided face, so the cube is split into triangles
  // first.
  Cube->ConvertToTriangles();
  TContours C;
  C.XContours().Add(0.5);
  C.YContours().Add(0.0);
  C.ZContours().Add(0.25);
  C.ZContours().Add(0.75);
  C.ZContours().Add(9.0); // cuts nothing
  const auto Contours = CreateContoursFromPolygons(*Cube, C);
  ASSERT_NE(Contours, nullptr);
  ASSERT_EQ(Contours->Count(), 4);
  // The polylines come out by axis, X then Y then Z, and by ascending station within an axis. The
  // station at Z = 9 leaves no empty entry, so an index here does not have to match a station's
  // index.
  const TColor Colours[] = {XContourColor, YContourColor, ZContourColor, ZContourColor};
  for (int I = 0; I < 4; ++I) {
    const TPolyline& P = *Contours->GetPolyline(I);
    EXPECT_TRUE(P.Closed()) << I;
    EXPECT_NEAR(P.Length(), 4, 1e-9) << I;
    EXPECT_EQ(P.DrawColor(), Colours[I]) << I;
  }
  EXPECT_DOUBLE_EQ(Contours->GetPolyline(3)->First()->Z, 0.75);

  TContours Missing;
  Missing.ZContours().Add(5.0);
  // When no station cuts the mesh, or there are no stations, the result is null and not an empty
  // list. Callers have to test for it.
  EXPECT_EQ(CreateContoursFromPolygons(*Cube, Missing), nullptr);
  TContours None;
  EXPECT_EQ(CreateContoursFromPolygons(*Cube, None), nullptr);
}

TEST(ContourSegments, SphereWaterlinesAreCircles) {
  auto Sphere = MakeSphereMesh(1, 36, 18);
  TContours C;
  C.ZContours().Add(0.3);
  C.ZContours().Add(-0.6);
  const auto Contours = CreateContoursFromPolygons(*Sphere, C);
  ASSERT_NE(Contours, nullptr);
  ASSERT_EQ(Contours->Count(), 2);
  for (int I = 0; I < 2; ++I) {
    const TPolyline& P = *Contours->GetPolyline(I);
    // Z is read from the polyline because the set is sorted: -0.6 comes first although it was
    // added last. Its circle has radius 0.8 and a circumference of about 5.03.
    const double Z = P.First()->Z;
    EXPECT_TRUE(P.Closed());
    const double Circle = 2 * M_PI * std::sqrt(1 - Z * Z);
    EXPECT_LT(P.Length(), Circle); // the inscribed polygon
    // The flat faces cut inside the sphere, so the loop falls a little short of the circle. The
    // lower bound catches a loop with a part missing.
    EXPECT_GT(P.Length(), 0.99 * Circle);
  }
}


// Interleaved station ranges typed as text were inserted one by one into the sorted set.
TEST(ContourStations, StationsReadFromTextAreMergedOnce) {
  // Each range holds 100001 stations, and the second falls halfway between those of the first.
  // Inserting them singly would move the tail of the set again and again, so the cost would grow
  // with the square of the count.
  std::istringstream In("X=(0, 100000, 1), (0.5, 100000.5, 1)\nZ=3, 1, 2, 1\n");
  TContours C;
  const auto Start = TProcessClock::now();
  C.ReadFromfile(In);
  // The limit is generous for one sort and merge.
  EXPECT_LT(TProcessClock::now() - Start, std::chrono::seconds(1));
  ASSERT_EQ(C.XContours().Count(), 200002);
  EXPECT_EQ(C.XContours().GetValue(0), 0);
  EXPECT_EQ(C.XContours().GetValue(1), 0.5);
  // With 200002 stations the last index is 200001, and the half station of the second range comes
  // last.
  EXPECT_EQ(C.XContours().GetValue(200001), 100000.5);
  const std::vector<double> X = Values(C.XContours());
  EXPECT_TRUE(std::is_sorted(X.begin(), X.end()));
  EXPECT_EQ(Values(C.ZContours()), (std::vector<double>{1, 2, 3}));
}

TEST(ContourStations, StationsReadFromTextInAnyOrderComeOutSortedOnce) {
  std::string ManyRuns = "X=";
  // Whole numbers fall from 300 to 1 while halves rise from 0.5 to 299.5, so neighbours in the
  // text are almost never in one long run. With the closing 0 that makes 300 + 300 + 1 = 601
  // different stations.
  for (int I = 0; I < 300; ++I) ManyRuns += std::to_string(300 - I) + ", " + std::to_string(I) + ".5, ";
  ManyRuns += "0\n";
  struct Case {
    std::string Text;
    // The stations left after duplicates are removed. In the second row, 11 from the falling
    // range, 5.5, three from 0.25 to 2.25 and 100 make 16, while 2 and the second 5.5 add nothing.
    // In the third, the second X line adds to the first and gives 1, 2, 2.5 and 3.
    size_t Count;
  } Cases[] = {
      {"X=(10, 0, -1)\n", 11},
      {"X=(10, 0, -1), 5.5, (0.25, 3, 1), 2, 100, 5.5\n", 16},
      {"X=3, 1, 2\nX=2.5, 1\n", 4},
      {ManyRuns, 601},
  };
  for (const Case& K : Cases) {
    std::istringstream In(K.Text);
    TContours C;
    C.ReadFromfile(In);
    const std::vector<double> X = Values(C.XContours());
    EXPECT_EQ(X.size(), K.Count) << K.Text;
    EXPECT_TRUE(std::is_sorted(X.begin(), X.end())) << K.Text;
    // Comparing neighbours finds all duplicates only in a sorted list, which the line before
    // checks.
    EXPECT_EQ(std::adjacent_find(X.begin(), X.end()), X.end()) << K.Text;
  }
}

TEST(ContourStations, StationsReadFromTextKeepTheCap) {
  // The cap is checked in two places. The first text exceeds it within one line. In the second,
  // each line holds 600001 stations and passes, but together they are too many for the set, so the
  // message comes from Add.
  struct Case {
    const char* Text;
    const char* Error;
  } Cases[] = {
      {"X=(0, 2000000, 1)\n", "TContours.ReadFromfile - More than 1000000 stations in the line \"X=\""},
      {"Z=(0, 600000, 1)\nZ=(0.5, 600000.5, 1)\n", "TContourIntersections.Add - Too many stations"},
  };
  for (const Case& K : Cases) {
    std::istringstream In(K.Text);
    TContours C;
    EXPECT_EQ(MessageOf([&] { C.ReadFromfile(In); }), K.Error) << K.Text;
  }
  // An invalid list empties its set, whatever came before it.
  std::istringstream In("COUNT=1\n1 5.0\nX=1, 2\nX=(1, 2\nY=4\n");
  TContours C;
  C.ReadFromfile(In);
  // The 5 from the COUNT block and the 1 and 2 from the first X line are lost with the unclosed
  // bracket. Reading goes on afterwards, so the Y line still counts.
  EXPECT_EQ(C.XContours().Count(), 0);
  EXPECT_EQ(Values(C.YContours()), (std::vector<double>{4}));
}

} // namespace
} // namespace hulvane
