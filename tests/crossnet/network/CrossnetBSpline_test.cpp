#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "crossnet/network/CrossnetBSpline.h"
#include "foundation/TestSupport.h"
#include "foundation/ValueLists.h"
#include "support/RecordingGraphics.h"

namespace {

using namespace hulvane;

std::unique_ptr<TCNBSpline> BSplineTestCurve(const std::vector<TMVector>& Points, int Order = 4) {
  auto B = std::make_unique<TCNBSpline>();
  B->SetOrder(Order);
  for (const TMVector& P : Points) B->Add(P);
  return B;
}

// An open cubic of n points along a gentle wave, from the wave's point First on.
std::unique_ptr<TCNBSpline> BSplineTestWave(int n, int First = 0) {
  std::vector<TMVector> Points;
  for (int I = First; I < First + n; ++I) Points.push_back({double(I), std::sin(0.7 * I), 0.1 * I * I});
  return BSplineTestCurve(Points);
}

int BSplineTestMultiplicity(const TCNBSpline& B, double X) {
  int Count = 0;
  for (int I = 0; I < B.Count() + B.Order(); ++I)
    if (B.BSpline().Knot(I) == X) ++Count;
  return Count;
}

void BSplineExpectNear(const TMVector& A, const TMVector& B, double Tolerance) {
  EXPECT_NEAR(A.X, B.X, Tolerance);
  EXPECT_NEAR(A.Y, B.Y, Tolerance);
  EXPECT_NEAR(A.Z, B.Z, Tolerance);
}

} // namespace

TEST(CrossnetBSpline, ANewCurveIsAnEmptyCubicWithZeroEndDerivatives) {
  TCNBSpline B;
  EXPECT_EQ(B.Order(), 4);
  EXPECT_EQ(B.Count(), 0);
  EXPECT_EQ(B.KnotType(), ktOpen);
  for (int Points = 0; Points < 2; ++Points) {
    for (const TMVector& V : {B.DerivativeFirst(), B.DerivativeLast(), B.TangentFirst(), B.TangentLast()}) {
      EXPECT_EQ(V.X, 0);
      EXPECT_EQ(V.Y, 0);
      EXPECT_EQ(V.Z, 0);
    }
    B.Add(1, 2, 3);
  }
  ExpectMessage("List index out of bounds (5)", [&] { B.GetPoint(5); });
}

TEST(CrossnetBSpline, EndDerivativesFollowTheKnotsAndTangentsThePolygon) {
  auto B = BSplineTestCurve({{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {4, 1, 0}});
  // One Bezier span on [0, 1]: 3 (P1 - P0) and 3 (P3 - P2).
  BSplineExpectNear(B->DerivativeFirst(), {3, 0, 0}, 1e-12);
  BSplineExpectNear(B->DerivativeLast(), {6, 0, 0}, 1e-12);
  BSplineExpectNear(B->TangentFirst(), {1, 0, 0}, 1e-12);
  BSplineExpectNear(B->TangentLast(), {1, 0, 0}, 1e-12);
  BSplineExpectNear(B->Derivatives(B->MinT()).Qd, B->DerivativeFirst(), 1e-9);
  BSplineExpectNear(B->Derivatives(B->MaxT()).Qd, B->DerivativeLast(), 1e-9);
}

TEST(CrossnetBSpline, IsStraightNeedsDistinctEndsAndInnerPointsOnTheLine) {
  const struct {
    std::vector<TMVector> Points;
    bool Straight;
  } Cases[] = {{{{0, 0, 0}, {1, 1, 1}}, true},
               {{{0, 0, 0}, {1, 0, 0}, {2, 0.00005, 0}, {3, 0, 0}}, true},
               {{{0, 0, 0}, {1, 0.0002, 0}, {3, 0, 0}}, false},
               {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 0, 0}}, false}, // closed, all collinear
               {{{5, 5, 5}}, false}};
  for (const auto& C : Cases) EXPECT_EQ(BSplineTestCurve(C.Points)->IsStraight(), C.Straight);
}

TEST(CrossnetBSpline, OneBezierSpanSamples201Points) {
  auto B = BSplineTestCurve({{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}});
  TPolyline Line;
  Line.Add(9, 9, 9); // samples are appended
  B->BuildRepresentation(Line, 7);
  ASSERT_EQ(Line.Count(), 202);
  for (int I = 1; I < Line.Count(); ++I) {
    const TRPoint& P = *Line.GetPoint(I);
    EXPECT_EQ(P.N, 7);
    EXPECT_NEAR(P.R, (I - 1) / 200.0, 1e-12);
    BSplineExpectNear({P.X, P.Y, P.Z}, B->Ft(P.R), 1e-12);
  }
}

TEST(CrossnetBSpline, ManySpansSample300EvenPoints) {
  auto B = BSplineTestWave(153); // 150 distinct knot spans
  TPolyline Line;
  B->BuildRepresentation(Line, 2);
  ASSERT_EQ(Line.Count(), 300);
  const double Min = B->MinT(), Max = B->MaxT();
  for (int I = 0; I < Line.Count(); ++I) {
    EXPECT_NEAR(Line.GetPoint(I)->R, Min + (Max - Min) * I / 299.0, 1e-9);
    EXPECT_EQ(Line.GetPoint(I)->N, 2);
  }
  // Fewer spans: a whole number of samples in every span.
  TPolyline Fewer;
  BSplineTestWave(13)->BuildRepresentation(Fewer, 0); // 10 spans of 20 samples
  EXPECT_EQ(Fewer.Count(), 201);
}

TEST(CrossnetBSpline, KnotBreaksGiveFullMultiplicity) {
  auto B = BSplineTestWave(7); // open cubic: knots 0 0 0 0 1 2 3 4 4 4 4
  B->MinT();           // the open knots are computed on demand
  const double Simple = B->BSpline().Knot(5);
  const double Ends = B->MaxT();
  const TMVector Before = B->Ft(1.5);
  ASSERT_EQ(BSplineTestMultiplicity(*B, Simple), 1);
  B->InsertKnotBreaks(std::vector<double>{Simple, Ends});
  EXPECT_EQ(B->Count(), 10); // three copies of the simple knot, none of the end knot
  EXPECT_EQ(BSplineTestMultiplicity(*B, Simple), 4);
  BSplineExpectNear(B->Ft(1.5), Before, 1e-9);
  // A break that already has full multiplicity inserts nothing.
  B->InsertKnotBreaks(TArray{Simple});
  EXPECT_EQ(B->Count(), 10);
}

TEST(CrossnetBSpline, SubDivideGivesPiecesThatTraceTheCurve) {
  auto B = BSplineTestWave(8);
  const double Min = B->MinT(), Max = B->MaxT();
  const std::vector<double> Knots{Min + 0.3 * (Max - Min), Min + 0.7 * (Max - Min)};
  auto Pieces = B->SubDivide(Knots);
  ASSERT_EQ(Pieces->Count(), 3);
  EXPECT_EQ(Pieces->Mode(), bsmOwner);
  EXPECT_EQ(B->Count(), 8); // the curve itself is not changed
  BSplineExpectNear(Pieces->First()->GetPoint(0), B->Ft(Min), 1e-9);
  BSplineExpectNear(Pieces->Last()->Last(), B->Ft(Max), 1e-9);
  for (int I = 0; I + 1 < Pieces->Count(); ++I) {
    BSplineExpectNear(Pieces->GetBSpline(I)->Last(), Pieces->GetBSpline(I + 1)->First(), 1e-9);
    BSplineExpectNear(Pieces->GetBSpline(I)->Last(), B->Ft(Knots[static_cast<size_t>(I)]), 1e-9);
  }
  // A point halfway along each piece lies on the curve halfway between its bounds.
  const double Bounds[] = {Min, Knots[0], Knots[1], Max};
  for (int I = 0; I < 3; ++I) {
    TCNBSpline* Piece = Pieces->GetBSpline(I);
    const double Mid = 0.5 * (Piece->MinT() + Piece->MaxT());
    BSplineExpectNear(Piece->Ft(Mid), B->Ft(0.5 * (Bounds[I] + Bounds[I + 1])), 1e-9);
  }
}

// A piece is cut from the few control points that shape it, not from a copy of the whole curve:
// it must trace the curve between its bounds (sampled against the whole curve) and be the same
// B-spline the whole curve's refinement gives, wherever the bounds fall: inside a span, on a
// knot, within rounding of a knot, at the curve's ends; for open and non-uniform knots and the
// orders a network uses. Stored non-uniform knots that are out of order, or fewer than the curve
// needs, are read as the whole curve repairs them.
TEST(CrossnetBSpline, APieceTracesTheCurveBetweenItsBoundsWhereverTheyFall) {
  enum TKnots { Open, Uneven, UnevenOutOfOrder, UnevenTooFew };
  struct Curve {
    const char* Name;
    int Order;
    TKnots Knots;
  };
  for (const Curve& C : {Curve{"cubic", 4, Open}, Curve{"quadratic", 3, Open}, Curve{"line", 2, Open},
                         Curve{"cubic, uneven knots", 4, Uneven},
                         Curve{"cubic, uneven knots stored out of order", 4, UnevenOutOfOrder},
                         Curve{"cubic, uneven knots with the last ones missing", 4, UnevenTooFew}}) {
    auto B = BSplineTestWave(40);
    B->SetOrder(C.Order);
    if (C.Knots != Open) {
      std::vector<double> K;
      for (int I = 0; I < C.Order; ++I) K.push_back(0);
      for (int I = 1; I < 40 - C.Order + 1; ++I) K.push_back(I + 0.3 * std::sin(2.0 * I));
      const double End = K.back() + 1;
      for (int I = 0; I < C.Order; ++I) K.push_back(End);
      // A knot below its predecessor halfway along: the curve holds it at the predecessor.
      if (C.Knots == UnevenOutOfOrder) K[20] = K[19] - 0.5;
      // The clamped end's knots lost: the curve reads them as the last one it has.
      if (C.Knots == UnevenTooFew) K.resize(K.size() - 2);
      B->BSpline().SetKnots(K);
      B->BSpline().SetKnotType(ktNonUniform);
    }
    auto Calculated = B->BSpline().Copy();
    Calculated->CalcKnot();
    const double Min = Calculated->MinT(), Max = Calculated->MaxT();
    // The curve the piece must trace: the stored one, or as it is repaired where its knots are not
    // usable as they stand.
    auto Traced = [&](double T) {
      if (C.Knots == Open || C.Knots == Uneven) return B->Ft(T);
      const std::unique_ptr<TRPoint> Q = Calculated->Ft(T);
      return TMVector{Q->X, Q->Y, Q->Z};
    };
    auto Knot = [&](int I) { return Calculated->Knot(I); };
    const int P = C.Order - 1;
    struct Range {
      const char* Name;
      double A, B;
    };
    const std::vector<Range> Ranges{
        {"inside one span", 0.75 * Knot(P + 10) + 0.25 * Knot(P + 11), 0.25 * Knot(P + 10) + 0.75 * Knot(P + 11)},
        {"knot to knot", Knot(P + 5), Knot(P + 9)},
        {"just past a knot to just short of one", Knot(P + 5) + 1e-13, Knot(P + 9) - 1e-13},
        {"from the start", Min, Knot(P + 3)},
        {"to the end", Knot(P + 20), Max},
        {"the whole curve", Min, Max},
        {"across many spans", 0.5 * (Knot(P + 2) + Knot(P + 3)), 0.5 * (Knot(P + 30) + Knot(P + 31))},
    };
    for (const Range& R : Ranges) {
      const std::string What = std::string(C.Name) + ", " + R.Name;
      std::unique_ptr<TCNBSpline> Piece;
      ASSERT_NO_THROW(Piece = B->SubCurve(R.A, R.B)) << What;
      ASSERT_TRUE(Piece) << What;
      for (int K = 0; K <= 50; ++K) {
        const double U = Piece->MinT() + (Piece->MaxT() - Piece->MinT()) * K / 50.0;
        const TMVector Q = Piece->Ft(U);
        const TMVector W = Traced(R.A + (R.B - R.A) * K / 50.0);
        EXPECT_NEAR(0, std::hypot(Q.X - W.X, Q.Y - W.Y, Q.Z - W.Z), 1e-9) << What << " at " << K;
      }
      // The same control points as the whole curve refined at the bounds.
      auto Whole = B->BSpline().Copy();
      Whole->CalcKnot();
      auto Reference = Whole->SubCurve(R.A, R.B);
      ASSERT_EQ(Reference->Count(), Piece->Count()) << What;
      for (int I = 0; I < Piece->Count(); ++I) {
        const TMVector A = Piece->GetPoint(I);
        const TRPoint* Ref = Reference->GetPoint(I);
        EXPECT_NEAR(0, std::hypot(A.X - Ref->X, A.Y - Ref->Y, A.Z - Ref->Z), 1e-9) << What << " point " << I;
      }
    }
  }
}

TEST(CrossnetBSpline, JoinRunsAlongBothWithOnePointShared) {
  auto A = BSplineTestWave(5);
  auto B = BSplineTestWave(6, 4); // starts at A's last point
  BSplineExpectNear(B->First(), A->Last(), 0);
  auto J = JoinBSplines(*A, *B);
  const int k = 4;
  EXPECT_EQ(J->Count(), 5 + 6 - 1);
  EXPECT_EQ(static_cast<int>(J->BSpline().Knots().size()), 5 + 6 - 1 + k);
  EXPECT_EQ(J->KnotType(), ktNonUniform);
  const double TA = A->MaxT();
  EXPECT_EQ(BSplineTestMultiplicity(*J, TA), k - 1);
  // Along A, then along B shifted to A's end.
  for (double F : {0.0, 0.25, 0.6, 1.0}) {
    const double TAlongA = A->MinT() + F * (A->MaxT() - A->MinT());
    BSplineExpectNear(J->Ft(TAlongA), A->Ft(TAlongA), 1e-9);
    const double TAlongB = B->MinT() + F * (B->MaxT() - B->MinT());
    BSplineExpectNear(J->Ft(TAlongB + TA - B->MinT()), B->Ft(TAlongB), 1e-9);
  }
  EXPECT_EQ(A->Count(), 5);
  EXPECT_EQ(B->Count(), 6);
}

TEST(CrossnetBSpline, JoinRaisesTheLowerOrder) {
  auto A = BSplineTestWave(5);
  auto B = BSplineTestCurve({A->Last(), {5, 1, 2}, {6, 0, 3}}, 2); // a polyline of two spans
  auto J = JoinBSplines(*A, *B);
  EXPECT_EQ(J->Order(), 4);
  BSplineExpectNear(J->Ft(J->MaxT()), {6, 0, 3}, 1e-9);
  const double Shift = A->MaxT() - B->MinT();
  BSplineExpectNear(J->Ft(B->MinT() + 0.5 * (B->MaxT() - B->MinT()) + Shift), B->Ft(0.5 * (B->MinT() + B->MaxT())), 1e-9);
  // An empty curve joins as the other one.
  TCNBSpline Empty;
  EXPECT_EQ(JoinBSplines(Empty, *A)->Count(), 5);
}

TEST(CrossnetBSpline, EndTangentBezierKeepsEndsAndEndDerivatives) {
  auto A = BSplineTestWave(6);
  const TMVector D0 = A->DerivativeFirst();
  const TMVector D1 = A->DerivativeLast();
  const double Range = A->MaxT() - A->MinT();
  auto E = EndTangentBezier(*A);
  ASSERT_EQ(E->Count(), 4);
  BSplineExpectNear(E->First(), A->First(), 1e-12);
  BSplineExpectNear(E->Last(), A->Last(), 1e-12);
  // Over a range of length 1 the derivatives scale by the curve's range.
  BSplineExpectNear(E->DerivativeFirst(), {D0.X * Range, D0.Y * Range, D0.Z * Range}, 1e-9);
  BSplineExpectNear(E->DerivativeLast(), {D1.X * Range, D1.Y * Range, D1.Z * Range}, 1e-9);
  EXPECT_EQ(A->Count(), 6);
}

TEST(CrossnetBSpline, RaiseDegreeKeepsTheShapeAndIgnoresLowerOrders) {
  auto B = BSplineTestWave(5);
  const TMVector Mid = B->Ft(1.3);
  B->RaiseDegree(3);
  EXPECT_EQ(B->Order(), 4);
  B->RaiseDegree(5);
  EXPECT_EQ(B->Order(), 5);
  BSplineExpectNear(B->Ft(1.3), Mid, 1e-9);
}

TEST(CrossnetBSpline, LeavingOpenKnotsKeepsThemAsTheStartingVector) {
  auto B = BSplineTestWave(6);
  B->SetKnotType(ktNonUniform);
  EXPECT_DOUBLE_EQ(B->MinT(), 0);
  EXPECT_DOUBLE_EQ(B->MaxT(), 3);
  EXPECT_DOUBLE_EQ(B->BSpline().Knot(4), 1);
}

TEST(CrossnetBSpline, SubdivideOutsideTheRangeRaisesTheKernelsError) {
  auto B = BSplineTestWave(6);
  std::unique_ptr<TCNBSpline> C1, C2;
  ExpectMessage("TBSpline.Subdivide - Trying to subdivide BSpline outside of its parameter range",
                [&] { B->Subdivide(B->MaxT() + 1, C1, C2); });
  B->Subdivide(1.5, C1, C2);
  BSplineExpectNear(C1->Last(), B->Ft(1.5), 1e-9);
  BSplineExpectNear(C2->First(), B->Ft(1.5), 1e-9);
}

TEST(CrossnetBSpline, OwningListsAddCopiesAndReferringListsTheObjects) {
  auto Source = std::make_unique<TCNBSplines>(bsmOwner);
  Source->Add(BSplineTestWave(5));
  Source->Add(BSplineTestWave(6, 10));
  TCNBSplines Owner(bsmOwner), Referrer(bsmReference);
  Owner.Add(*Source);
  Referrer.Add(*Source);
  EXPECT_NE(Owner.First(), Source->First());
  EXPECT_EQ(Referrer.First(), Source->First());
  Referrer.Clear();
  Source.reset();
  ASSERT_EQ(Owner.Count(), 2);
  EXPECT_EQ(Owner.Last()->Count(), 6); // still whole after the source went
  EXPECT_DOUBLE_EQ(Owner.Size().MaxX, 15);
  TCNBSpline Stranger;
  Owner.Delete(&Stranger);
  EXPECT_EQ(Owner.Count(), 2);
  Owner.Delete(0);
  EXPECT_EQ(Owner.Count(), 1);
  ExpectMessage("List index out of bounds (3)", [&] { Owner.GetBSpline(3); });
}

TEST(CrossnetBSpline, ListsAndCurvesGoThroughTextFiles) {
  const std::filesystem::path Folder = std::filesystem::temp_directory_path();
  const std::string One = (Folder / "crossnet_bspline_one.txt").string();
  const std::string Many = (Folder / "crossnet_bspline_many.txt").string();
  auto A = BSplineTestWave(5);
  A->SaveToFile(One);
  TCNBSpline Back;
  Back.LoadFromFile(One);
  EXPECT_EQ(Back.Count(), 5);
  BSplineExpectNear(Back.Ft(1.5), A->Ft(1.5), 1e-5);

  TCNBSplines List(bsmOwner);
  List.Add(BSplineTestWave(5));
  List.Add(BSplineTestWave(7, 3));
  List.SaveToFile(Many);
  // A referring list keeps what it read alive (the sanitizer would report a leak or a dangling
  // curve otherwise).
  TCNBSplines Read(bsmReference);
  Read.LoadFromFile(Many);
  ASSERT_EQ(Read.Count(), 2);
  EXPECT_EQ(Read.Last()->Count(), 7);
  hulvane::testing::RecordingGraphics View;
  Read.Draw(View);
  EXPECT_FALSE(View.Items.empty());

  std::ofstream(One) << "nothing\n";
  ExpectMessage("File does not contain any BSplines", [&] { Read.LoadFromFile(One); });
  ExpectMessage("File does not contain a BSpline", [&] { Back.LoadFromFile(One); });
  std::filesystem::remove(One);
  std::filesystem::remove(Many);
}
