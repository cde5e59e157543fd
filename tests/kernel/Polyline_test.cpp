#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/Exception.h"
#include "kernel/KernelFixtures.h"
#include "support/RecordingGraphics.h"

namespace hulvane {
namespace {

using testing::At;
using testing::ExpectNearVector;
using testing::MakePolyline;
using testing::MessageOf;
using testing::RecordingGraphics;

// ---------------------------------------------------------------------------------------------
// Evaluation

TEST(Polyline, FtReparameterisesByChordLengthWhenAllTAreEqual) {
  auto L = MakePolyline({{0, 0, 0}, {1, 0, 0}, {3, 0, 0}});
  const auto P = L->Ft(0.5);
  ASSERT_TRUE(P);
  ExpectNearVector({P->X, P->Y, P->Z}, {1.5, 0, 0});
  EXPECT_EQ(P->T, 0); // the new point does not carry the parameter
  EXPECT_EQ(L->GetPoint(0)->T, 0);
  EXPECT_DOUBLE_EQ(L->GetPoint(1)->T, 1.0 / 3);
  EXPECT_EQ(L->GetPoint(2)->T, 1);
}

TEST(Polyline, FtAtAStoredParameterUsesTheSegmentReachingIt) {
  auto L = MakePolyline({{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {4, 2, 0}});
  L->GetPoint(0)->T = 0;
  L->GetPoint(1)->T = 1;
  L->GetPoint(2)->T = 1; // a segment of zero parameter length
  L->GetPoint(3)->T = 2;
  L->GetPoint(0)->N = 7;
  L->GetPoint(1)->R = 3;
  auto P = L->Ft(1);
  ExpectNearVector({P->X, P->Y, P->Z}, {1, 0, 0}); // u = 1 on the first segment
  EXPECT_EQ(P->N, 7);                           // N of the segment's first point
  EXPECT_EQ(P->R, 3);
  P = L->Ft(0.5);
  EXPECT_EQ(P->R, 2); // R interpolated
  L->GetPoint(1)->T = 0.5;
  L->GetPoint(2)->T = 0.5;
  L->GetPoint(0)->T = 0.5; // points 0..2 share T: the first segment is of zero length
  P = L->Ft(0.5);
  ExpectNearVector({P->X, P->Y, P->Z}, {1, 0, 0}); // a copy of the segment's end point
}

TEST(Polyline, FtAndFrenetReturnNothingOffTheCurve) {
  TPolyline Empty;
  EXPECT_EQ(Empty.MinT(), 0);
  EXPECT_EQ(Empty.MaxT(), 0);
  EXPECT_FALSE(Empty.Ft(0));
  auto L = MakePolyline({{0, 0, 0}, {1, 0, 0}});
  EXPECT_FALSE(L->Ft(-0.1));
  EXPECT_FALSE(L->Ft(1.1));
  EXPECT_FALSE(L->Ft(std::nan("")));
  auto Single = MakePolyline({{1, 2, 3}});
  EXPECT_FALSE(Single->Ft(0));
  const TFrenetFrame F = L->Frenet(2);
  ExpectNearVector(F.Point, {0, 0, 0});
  ExpectNearVector(F.Tangent, {0, 0, 0});
}

TEST(Polyline, APolylineWithoutLengthKeepsItsParameters) {
  auto L = MakePolyline({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}});
  EXPECT_FALSE(L->Ft(0.5));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(L->GetPoint(i)->T, 0); // no NaN written
}

TEST(Polyline, FrenetGivesPointAndUnitTangent) {
  auto L = MakePolyline({{0, 0, 0}, {0, 2, 0}, {0, 2, 2}});
  const TFrenetFrame F = L->Frenet(0.25);
  ExpectNearVector(F.Point, {0, 1, 0});
  ExpectNearVector(F.Tangent, {0, 1, 0});
  EXPECT_EQ(F.Curvature, 0);
  const TCurveDerivatives D = L->Derivatives(0.25);
  ExpectNearVector(D.Qd, {0, 0, 0});
}

TEST(Polyline, CoordinateSearch) {
  auto L = MakePolyline({{0, 0, 0}, {2, 2, 4}, {2, 5, 6}, {4, 5, 6}});
  auto P = L->Fx(1);
  ExpectNearVector({P->X, P->Y, P->Z}, {1, 1, 2});
  EXPECT_EQ(P->R, 1);
  P = L->Fx(2); // the first segment reaching X = 2, at its end (u = 1)
  ExpectNearVector({P->X, P->Y, P->Z}, {2, 2, 4});
  P = L->Fz(3);
  ExpectNearVector({P->X, P->Y, P->Z}, {1.5, 1.5, 3});
  P = L->Fy(3.5);
  ExpectNearVector({P->X, P->Y, P->Z}, {2, 3.5, 5});
  EXPECT_FALSE(L->Fx(4.5));
  EXPECT_FALSE(L->Fx(std::nan("")));
  // A segment parallel to the Y-Z plane at exactly that X gives (a copy of) its end point.
  auto Parallel = MakePolyline({{2, 0, 0}, {2, 3, 0}, {4, 3, 0}});
  Parallel->GetPoint(1)->N = 9;
  P = Parallel->Fx(2);
  ExpectNearVector({P->X, P->Y, P->Z}, {2, 3, 0});
  EXPECT_EQ(P->N, 9);
  auto Single = MakePolyline({{1, 2, 3}});
  EXPECT_TRUE(Single->Fx(1));
  EXPECT_FALSE(Single->Fx(1.001));
  TPolyline Empty;
  EXPECT_FALSE(Empty.Fx(0));
}

// ---------------------------------------------------------------------------------------------
// Points, properties and sorting

TEST(Polyline, ReadingPastTheEndNeverGrowsThePolyline) {
  auto L = MakePolyline({{1, 0, 0}});
  EXPECT_THROW(L->GetPoint(3), Exception);
  EXPECT_THROW((*L)[1], Exception);
  EXPECT_EQ(L->Count(), 1);
  TRPoint Q(TMVector{5, 6, 7});
  Q.T = 0.5;
  L->SetPoint(3, Q); // an explicit write extends with points at the origin
  ASSERT_EQ(L->Count(), 4);
  ExpectNearVector(At(*L, 2), {0, 0, 0});
  ExpectNearVector(At(*L, 3), {5, 6, 7});
  EXPECT_EQ(L->GetPoint(3)->T, 0.5);
  EXPECT_THROW(L->SetPoint(-1, Q), Exception);
}

TEST(Polyline, AddingAndCopyingPoints) {
  TPolyline L;
  TRPoint* P = L.Add(1, 2, 3);
  EXPECT_EQ(P->R, 1);
  L.Insert(0, TMVector{0, 0, 0});
  L.CreatePoints(2);
  EXPECT_EQ(L.Count(), 4);
  L.AddPoint(nullptr);
  L.GetPoint(1)->N = 4;
  L.AddPoint(L.GetPoint(1));
  EXPECT_EQ(L.Last()->N, 4);
  EXPECT_NE(L.Last(), L.GetPoint(1));
  L.SetDrawColor(0x00FF00);
  const auto C = L.Copy();
  EXPECT_EQ(C->Count(), 5);
  EXPECT_TRUE(C->Colored());
  EXPECT_NE(C->GetPoint(0), L.GetPoint(0));
  L.AddPoints(L); // appending itself doubles the points
  EXPECT_EQ(L.Count(), 10);
}

TEST(Polyline, AssignFromAVectorIterator) {
  auto Source = MakePolyline({{1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
  auto L = MakePolyline({{9, 9, 9}});
  const auto It = Source->Iterator();
  L->Assign(*It);
  ASSERT_EQ(L->Count(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(L->GetPoint(i)->X, i + 1);
}

TEST(Polyline, StationX) {
  TPolyline L;
  L.SetX(5);
  EXPECT_EQ(L.X(), 5);
  EXPECT_EQ(L.Copy()->X(), 5); // a copied empty section keeps its station
  L.Add(1, 2, 3);
  L.Add(2, 2, 3);
  EXPECT_EQ(L.X(), 2);
  L.SetX(7);
  EXPECT_EQ(L.GetPoint(0)->X, 7);
  EXPECT_EQ(L.GetPoint(1)->X, 7);
}

TEST(Polyline, ClosedProperty) {
  auto L = MakePolyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}, {0, 0, 0}});
  EXPECT_TRUE(L->Closed());
  L->SetClosed(false);
  EXPECT_EQ(L->Count(), 3);
  EXPECT_FALSE(L->Closed());
  L->SetClosed(true);
  EXPECT_EQ(L->Count(), 4);
  EXPECT_TRUE(L->Closed());
  EXPECT_DOUBLE_EQ(L->Length(), 2 + std::sqrt(2.0));
  auto Two = MakePolyline({{0, 0, 0}, {1, 0, 0}});
  Two->SetClosed(true);
  EXPECT_EQ(Two->Count(), 2);
}

TEST(Polyline, EmptyPolyline) {
  TPolyline L;
  EXPECT_EQ(L.Length(), 0);
  const TMaxMin B = L.Size();
  EXPECT_EQ(B.MinX, MaxDouble);
  EXPECT_EQ(B.MaxX, -MaxDouble);
  L.SortNearest();
  L.SortNearest(0);
  L.StartAtHalf();
  L.SetClosed(true);
  EXPECT_EQ(L.Count(), 0);
  EXPECT_EQ(L.OrthogonalPlane(), opXYZ);
  ExpectNearVector(L.PlaneNormal(), {0, 0, 0});
}

TEST(Polyline, SubCurveBetweenTwoLengths) {
  auto L = MakePolyline({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}});
  auto S = L->SubCurve(1, 3);
  ASSERT_EQ(S->Count(), 3);
  ExpectNearVector(At(*S, 0), {1, 0, 0});
  ExpectNearVector(At(*S, 1), {2, 0, 0});
  ExpectNearVector(At(*S, 2), {2, 1, 0});
  S = L->SubCurve(0, 10);
  EXPECT_EQ(S->Count(), 3);
}

TEST(Polyline, SortsByCoordinateParameterAndIndex) {
  auto L = MakePolyline({{3, 1, 0}, {1, 3, 0}, {2, 2, 0}, {0, 0, 0}});
  L->SortX();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(L->GetPoint(i)->X, i);
  L->SortY();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(L->GetPoint(i)->Y, i);
  for (int i = 0; i < 4; ++i) L->GetPoint(i)->N = 10 - i;
  L->SortN();
  EXPECT_EQ(L->GetPoint(0)->N, 7);
  EXPECT_EQ(L->GetPoint(3)->N, 10);
  // NaN among the keys sorts without running off the list.
  L->GetPoint(1)->Z = std::nan("");
  L->SortZ();
  EXPECT_EQ(L->Count(), 4);
}

TEST(Polyline, SortNearestFromAStartIndex) {
  auto L = MakePolyline({{0, 0, 0}, {3, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  L->SortNearest(0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(L->GetPoint(i)->X, i);
}

TEST(Polyline, SortNearestGrowsAChainAtBothEnds) {
  // In the X-Y plane (Z extent smallest) the start is the point nearest a corner of the box,
  // (0,0). Its nearest point is met from the head first, and the head wins ties with the tail,
  // so the chain grows before the start: it ends at the start point.
  auto L = MakePolyline({{2, 1, 0}, {0, 0, 0}, {4, 2, 0}, {1, 0.5, 0}, {3, 1.5, 0}});
  L->SortNearest();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(L->GetPoint(i)->X, 4 - i);
  // From a given index the chain only grows at its tail.
  auto M = MakePolyline({{0, 0, 0}, {-1, 0, 0}, {3, 0, 0}, {-3, 0, 0}});
  M->SortNearest(0);
  const double Expected[] = {0, -1, -3, 3};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(M->GetPoint(i)->X, Expected[i]);
  auto Bad = MakePolyline({{0, 0, 0}, {std::nan(""), 0, 0}});
  EXPECT_EQ(MessageOf([&] { Bad->SortNearest(); }),
            "TCNIntersectionPoints.ListSortNearest - No nearest sort point selected");
  EXPECT_EQ(Bad->Count(), 2); // the points are kept
}

TEST(Polyline, Parameterisations) {
  auto L = MakePolyline({{0, 0, 0}, {1, 0, 0}, {3, 0, 0}});
  L->GetPoint(0)->T = 5;
  L->ParameteriseByLength();
  EXPECT_EQ(L->GetPoint(0)->T, 5);
  EXPECT_EQ(L->GetPoint(1)->T, 1);
  EXPECT_EQ(L->GetPoint(2)->T, 2);
}

TEST(Polyline, StartAtHalfRepeatsTheNewStartAtBothEnds) {
  auto L = MakePolyline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
  L->StartAtHalf(); // n = 2: points 1, 2, 3, 0, 1
  ASSERT_EQ(L->Count(), 5);
  const double Expected[] = {1, 2, 3, 0, 1};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(L->GetPoint(i)->X, Expected[i]);
  auto Three = MakePolyline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  Three->StartAtQuarter(); // needs 4 points
  EXPECT_EQ(Three->Count(), 3);
}

// ---------------------------------------------------------------------------------------------
// Planes and nearest segments

TEST(Polyline, PlaneOfThePoints) {
  // Clockwise seen from +Z: the fan normal is -Z, and GetPlane orients it to +Z.
  auto L = MakePolyline({{0, 0, 2}, {0, 1, 2}, {1, 1, 2}, {1, 0, 2}});
  ExpectNearVector(L->PlaneNormal(), {0, 0, -1});
  const TMPlane P = L->GetPlane();
  ExpectNearVector(P.Normal, {0, 0, 1});
  EXPECT_DOUBLE_EQ(P.Offset, 2);
}

TEST(Polyline, OrthogonalPlane) {
  EXPECT_EQ(MakePolyline({{5, 0, 0}, {5, 1, 0}, {5, 2, 3}})->OrthogonalPlane(), opYZ);
  EXPECT_EQ(MakePolyline({{0, 5, 0}, {1, 5, 0}, {2, 5, 3}})->OrthogonalPlane(), opZX);
  EXPECT_EQ(MakePolyline({{0, 0, 5}, {1, 0, 5}, {2, 3, 5}})->OrthogonalPlane(), opXY);
  EXPECT_EQ(MakePolyline({{0, 0, 0}, {1, 1, 1}})->OrthogonalPlane(), opXYZ);
  EXPECT_EQ(MakePolyline({{1, 2, 3}})->OrthogonalPlane(), opXYZ);
}

TEST(Polyline, NearestSegmentSaysWhereAPointBelongs) {
  auto L = MakePolyline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
  struct Case {
    TMVector P;
    int Index;
  } Cases[] = {
      {{-1, 0, 0}, 0},     // on the extension before the first point
      {{4, 0, 0}, 4},      // beyond the last point: Count
      {{1.5, 1, 0}, 2},    // above the middle of an inner segment: its end index
      {{0.5, 0.1, 0}, 1},  // beside the first segment
      {{2.5, 0.1, 0}, 3},  // beside the last segment
  };
  for (const auto& C : Cases) {
    TRPoint P(C.P);
    EXPECT_EQ(L->NearestSegment(P).Index, C.Index) << C.P.X << "," << C.P.Y;
  }
  auto Two = MakePolyline({{0, 0, 0}, {2, 0, 0}});
  EXPECT_EQ(Two->NearestSegment(TRPoint(TMVector{0.5, 0.1, 0})).Index, 1);
  EXPECT_EQ(Two->NearestSegment(TRPoint(TMVector{-1, 0, 0})).Index, 0);
  EXPECT_EQ(Two->NearestSegment(TRPoint(TMVector{3, 0, 0})).Index, 2);
  EXPECT_EQ(Two->NearestSegment(TRPoint(TMVector{1, 5, 0})).Index, 1); // equally near
  EXPECT_EQ(TPolyline().NearestSegment(TRPoint()).Index, -1);
  L->InsertNearestPoint(TRPoint(TMVector{1.5, 1, 0}));
  ExpectNearVector(At(*L, 2), {1.5, 1, 0});
}

// ---------------------------------------------------------------------------------------------
// Drawing

TEST(Polyline, DrawsThroughTheGraphicsContract) {
  auto L = MakePolyline({{0, 0, 0}, {0.5, 0, 0}, {2.5, 0, 0}});
  L->SetDrawColor(0x0000FF);
  RecordingGraphics G;
  G.SetLineColor(0x123456);
  L->Draw(G);
  L->DrawPolygon(G, eiSquare);
  L->NoColorDraw(G);
  L->DrawDirection(G);
  ASSERT_EQ(G.Items.size(), 7u);
  EXPECT_EQ(G.Items[0].Color, 0x0000FF); // own colour
  EXPECT_EQ(G.Count(RecordingGraphics::kHandle), 3);
  EXPECT_EQ(G.Items[2].Icon, eiSquare);
  EXPECT_EQ(G.Items[5].Color, 0x123456); // colour switched off for this call only
  EXPECT_TRUE(L->Colored());
  // The direction arrow sits on the first segment at least 1 long, unit length.
  EXPECT_EQ(G.Items[6].What, RecordingGraphics::kVector);
  ExpectNearVector(G.Items[6].Points[0], {0.5, 0, 0});
  ExpectNearVector(G.Items[6].Points[1], {1.5, 0, 0});
}

// ---------------------------------------------------------------------------------------------
// The text block

TEST(PolylineText, WrittenRowsHaveTheFixedFormatAndReadBack) {
  auto L = MakePolyline({{1.5, -2.25, 0}, {123.4567891, 0.0000004, -1000}});
  std::ostringstream Out;
  L->WriteDataToFile(Out);
  EXPECT_EQ(Out.str(),
            "NumPoints=2\n"
            "  1.500000  -2.250000   0.000000\n"
            "123.456789   0.000000 -1000.000000\n");
  TPolyline R;
  std::istringstream In(Out.str());
  R.ReadDataFromFile(In);
  ASSERT_EQ(R.Count(), 2);
  ExpectNearVector(At(R, 0), {1.5, -2.25, 0});
  ExpectNearVector(At(R, 1), {123.456789, 0, -1000});
  EXPECT_EQ(R.GetPoint(1)->R, 1);
}

TEST(PolylineText, ReaderAcceptsAnyKeyRowsAcrossLinesAndAppends) {
  TPolyline R;
  R.Add(9, 9, 9);
  std::istringstream In("Count= 3 \r\n1 2 3 ignored\n4\n5 6\n7,5 8 9\r\nrest");
  R.ReadDataFromFile(In);
  ASSERT_EQ(R.Count(), 4);
  ExpectNearVector(At(R, 0), {9, 9, 9});
  ExpectNearVector(At(R, 1), {1, 2, 3});
  ExpectNearVector(At(R, 2), {4, 5, 6});
  ExpectNearVector(At(R, 3), {7.5, 8, 9});
  std::string Rest;
  std::getline(In, Rest);
  EXPECT_EQ(Rest, "rest"); // the reader stops after its last row
  std::istringstream None("NumPoints=-2\nnext");
  R.ReadDataFromFile(None);
  EXPECT_EQ(R.Count(), 4);
}

TEST(PolylineText, BadBlocksFailWithClearErrors) {
  TPolyline R;
  struct Case {
    const char* Text;
    const char* Error;
    int PointsRead;
  } Cases[] = {
      {"NumPoints=abc\n1 2 3\n", "Error in field Polyline.NumPoints", 0},
      {"", "Error in field Polyline.NumPoints", 0},
      {"NumPoints=99999999999\n", "Error in field Polyline.NumPoints", 0},
      {"NumPoints=2\n1 2 3\n4 x 6\n",
       "Polyline.ReadDataFromFile - Invalid number \"x\" in line \"4 x 6\"", 1},
      {"NumPoints=1000000000\n1 2 3\n", "Polyline.ReadDataFromFile - Point 2 is missing", 1},
  };
  for (const auto& C : Cases) {
    R.Clear();
    std::istringstream In(C.Text);
    EXPECT_EQ(MessageOf([&] { R.ReadDataFromFile(In); }), C.Error) << C.Text;
    EXPECT_EQ(R.Count(), C.PointsRead) << C.Text;
  }
  std::istringstream Bad("NumPoints=x");
  EXPECT_THROW(R.ReadDataFromFile(Bad), EReadError);
}

TEST(PolylineText, SaveToFileWritesTheClassHeader) {
  const auto Path = std::filesystem::temp_directory_path() / "hulvane_polyline_test.txt";
  auto L = MakePolyline({{1, 2, 3}});
  L->SaveToFile(Path.string());
  std::ifstream F(Path);
  std::stringstream S;
  S << F.rdbuf();
  EXPECT_EQ(S.str(), "[TPolyline]\nNumPoints=1\n  1.000000   2.000000   3.000000\n");
  std::filesystem::remove(Path);
  EXPECT_THROW(L->SaveToFile("/nonexistent-folder/x/y.txt"), Exception);
}

// ---------------------------------------------------------------------------------------------
// Plane search and basis arrays

TEST(CurvePlaneIntersection, FindsTheCrossingParameter) {
  testing::ParabolaCurve C;
  TCurvePlaneIntersection S(C, TMPlane{{0, 1, 0}, 2}); // y = 2 at x = sqrt(2)
  EXPECT_NEAR(S.PlaneIntersection(0, 2), std::sqrt(2.0), 1e-4);
  EXPECT_THROW(S.PlaneIntersection(0, 1), Exception); // no crossing in the bracket
}

TEST(Basis, CopyClearsBeyondTheCopiedEntries) {
  TBasis Source, Dest;
  Source.fill(1);
  Dest.fill(2);
  CopyBasis(Source, 3, 4, Dest);
  EXPECT_EQ(Dest[6], 1);
  EXPECT_EQ(Dest[7], 0);
  EXPECT_EQ(Dest[498], 0);
  Dest.fill(2);
  CopyBasis(Source, 600, 4, Dest); // more than the array holds: all of it, nothing cleared
  EXPECT_EQ(Dest[498], 1);
  ClearBasis(Dest);
  EXPECT_EQ(Dest[0], 0);
}

} // namespace
} // namespace hulvane
