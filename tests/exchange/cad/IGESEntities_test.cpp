/*
 * Checks how IGES entities decode into kernel geometry and how kernel objects are written as
 * entities. Most tests fill an entity with raw parameter numbers through AddRaw, or add a kernel
 * object with AddEntity, and then read the geometry from the entity's accessors. Reread passes a
 * file through its text lines, so that writing and parsing are covered too. Basis and
 * RationalCurvePoint evaluate splines straight from the written numbers, as a yardstick that does
 * not depend on the kernel. The last tests feed damaged counts, pointers and number words and
 * check the exact error or fallback.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "exchange/cad/IGESFile.h"
#include "foundation/TestSupport.h"
#include "foundation/VectorArithmetic.h"
#include "foundation/ZtWinTools.h"
#include "kernel/BSpline.h"
#include "kernel/BSplineSurface.h"
#include "kernel/CircleArc.h"
#include "kernel/Curve.h"
#include "kernel/Plane.h"
#include "kernel/PolygonList.h"
#include "kernel/PolylineList.h"
#include "kernel/SurfaceList.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;
using namespace hulvane::vecmath;

// A constant moment, so that nothing written during these tests depends on when they run.
TIGESDateTime EntitiesClock() { return {2024, 3, 7, 14, 5, 9}; }

class IGESEntitiesTest : public ::testing::Test {
protected:
  void SetUp() override { SetIGESClock(EntitiesClock); }
  // The clock is set outside the fixture object and would outlast the test, so it is taken out
  // again here.
  void TearDown() override { SetIGESClock(nullptr); }
};

// Sets the entity's parameters to the values (the type first), as a file would hold them.
template <typename TEntity>
TEntity* AddRaw(TIGESFile& AFile, int AType, std::initializer_list<double> AValues, int AMatrix = 0) {
  // The cast is unchecked: TEntity must be the class that NewEntity creates for AType. An
  // unsupported type yields a null pointer, which the next line would dereference.
  auto* E = static_cast<TEntity*>(AFile.NewEntity(AType));
  E->ClearParameters();
  E->AddIntegerParameter(AType);
  for (double V : AValues) E->AddFloatParameter(V);
  E->EndParameters();
  // A pointer here is an odd directory number, not an index: the entity at index N is named by 2 *
  // N + 1, and 0 means no matrix.
  E->TransformationMatrix = AMatrix;
  return E;
}

// The file written and read again, as another program would get it.
std::unique_ptr<TIGESFile> Reread(TIGESFile& AFile) {
  auto Back = std::make_unique<TIGESFile>();
  Back->LoadFromLines(AFile.SaveToLines());
  return Back;
}

void ExpectPoints(const std::vector<TMVector>& AExpected, const std::vector<TMVector>& AActual) {
  // A differing size ends this helper before the loop could index past the shorter list; the
  // calling test itself goes on.
  ASSERT_EQ(AExpected.size(), AActual.size());
  for (size_t I = 0; I < AExpected.size(); ++I) ExpectVector(AExpected[I], AActual[I], 1e-12);
}

// Cox-de Boor recursion: basis function I of degree P over the knots at U, the last span closed.
double Basis(const std::vector<double>& K, int I, int P, double U) {
  if (P == 0) {
    // Spans are half open, so at the very last knot no basis function would be 1 and the curve's
    // end point would be lost. With knots 0 0 1 1 and U = 1, function 1 spans 0..1 and ends at the
    // last knot, so it counts as 1.
    const bool LastSpan = U == K.back() && K[size_t(I)] < K[size_t(I + 1)] && K[size_t(I + 1)] == K.back();
    return (K[size_t(I)] <= U && U < K[size_t(I + 1)]) || LastSpan ? 1 : 0;
  }
  double Result = 0;
  // Repeated knots make L or R zero. Such a term is left out, which is the usual 0/0 = 0
  // convention and avoids the division.
  const double L = K[size_t(I + P)] - K[size_t(I)], R = K[size_t(I + P + 1)] - K[size_t(I + 1)];
  if (L > 0) Result += (U - K[size_t(I)]) / L * Basis(K, I, P - 1, U);
  if (R > 0) Result += (K[size_t(I + P + 1)] - U) / R * Basis(K, I + 1, P - 1, U);
  return Result;
}

// A rational B-spline curve evaluated from its defining numbers, as the file states them.
TMVector RationalCurvePoint(const std::vector<double>& K, const std::vector<double>& W, const std::vector<TMVector>& P,
                            int Degree, double U) {
  TMVector Sum;
  double Weight = 0;
  for (size_t I = 0; I < P.size(); ++I) {
    const double B = Basis(K, int(I), Degree, U) * W[I];
    Sum = Add(Sum, Mul(P[I], B));
    Weight += B;
  }
  // Dividing by the summed weights makes the curve rational; with equal weights the sum of the
  // basis functions is 1 inside the range and the result is the plain polynomial curve.
  return Mul(Sum, 1 / Weight);
}

TEST_F(IGESEntitiesTest, ArcsDecodeIntoCirclesArcsAndPolylinesOfAboutADegree) {
  const struct {
    const char* Name;
    std::initializer_list<double> Values; // ZT, centre, start, end
    int Points;
    bool Circle;
    double Sweep; // degrees, counter-clockwise about +Z
  } Cases[] = {
      {"full circle", {2, 1, 1, 4, 1, 4, 1}, 361, true, 360},
      {"quarter", {0, 0, 0, 3, 0, 0, 3}, 91, false, 90},
      {"three quarters", {0, 0, 0, 0, 3, 3, 0}, 271, false, 270},
      {"under half a degree", {0, 0, 0, 1, 0, std::cos(0.004), std::sin(0.004)}, 2, false, 0.004 / Deg},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TIGESFile File;
    auto* E = AddRaw<TIGESEntity100>(File, 100, C.Values);
    const std::vector<double> V(C.Values);
    // The file states the common Z first, so V[0] becomes the third coordinate of centre, start
    // and end.
    const TMVector Centre{V[1], V[2], V[0]};
    const double Radius = std::hypot(V[3] - V[1], V[4] - V[2]);
    const TPolyline& Line = E->Polyline();
    // There is one segment per degree plus the starting point: 90 degrees give 91 points. The last
    // case sweeps 0.004 radians, about 0.23 degrees, and still needs two points to be a line.
    ASSERT_EQ(Line.Count(), C.Points);
    EXPECT_EQ(E->IsCircle(), C.Circle);
    ExpectVector({V[3], V[4], V[0]}, Vec(*Line.First()), 1e-12);
    ExpectVector({V[5], V[6], V[0]}, Vec(*Line.Last()), 1e-12);
    for (int I = 0; I < Line.Count(); ++I)
      EXPECT_NEAR(DistanceBetweenPoints(Centre, Vec(*Line.GetPoint(I))), Radius, 1e-12);
    // With two points the second is already the end point, checked above.
    if (C.Points > 2) {
      // The second point lies one step counter-clockwise from the start.
      const double A0 = std::atan2(V[4] - V[2], V[3] - V[1]);
      const double Step = C.Sweep * Deg / (C.Points - 1);
      ExpectVector({V[1] + Radius * std::cos(A0 + Step), V[2] + Radius * std::sin(A0 + Step), V[0]},
                   Vec(*Line.GetPoint(1)), 1e-12);
    }
    if (C.Circle) {
      const TMCircle Circle = E->Circle().Circle();
      ExpectVector(Centre, Circle.Centre, 1e-12);
      EXPECT_NEAR(Circle.Radius, Radius, 1e-12);
      // A full circle looks the same from both sides, so either sign of the normal is accepted;
      // the arc below must match in sign.
      EXPECT_NEAR(std::abs(Circle.Normal.Z), 1, 1e-12);
    } else {
      const TMArc Arc = E->Arc().Arc();
      EXPECT_NEAR(Arc.EndAngle / Deg, C.Sweep, 1e-9);
      ExpectVector(Centre, Arc.Centre, 1e-9);
      // The kernel's arc turns clockwise about its normal: here that normal is -Z.
      EXPECT_NEAR(Arc.Normal.Z, -1, 1e-12);
    }
  }
}

TEST_F(IGESEntitiesTest, CompositeCurvesCopiousDataAndTransformations) {
  TIGESFile File;
  AddRaw<TIGESEntity110>(File, 110, {0, 0, 0, 1, 0, 0});
  AddRaw<TIGESEntity110>(File, 110, {1, 0, 0, 1, 1, 0});
  AddRaw<TIGESEntity110>(File, 110, {1, 1, 0, 0, 1, 2});
  // Three members, named by directory pointers 1, 3 and 5: the lines at indices 0, 1 and 2.
  auto* Composite = AddRaw<TIGESEntity102>(File, 102, {3, 1, 3, 5});
  // The first value of a 106 selects the layout. Form 1 holds pairs with one common Z, here 3
  // pairs at Z = 7; form 2 holds triples; form 3 holds sextuples, of which only the first three
  // numbers become the point.
  auto* Flat = AddRaw<TIGESEntity106>(File, 106, {1, 3, 7, 1, 2, 3, 4, 5, 6});
  auto* Triples = AddRaw<TIGESEntity106>(File, 106, {2, 3, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  auto* Sextuples = AddRaw<TIGESEntity106>(File, 106, {3, 2, 1, 2, 3, 0, 0, 1, 4, 5, 6, 0, 0, 1});
  AddRaw<TIGESEntity124>(File, 124, {1, 0, 0, 10, 0, 1, 0, 0, 0, 0, 1, 0});
  // The pointer is computed before AddRaw creates the line. The matrix is then the last of 8
  // entities, at index 7, so 2 * 8 - 1 = 15. For the arc below there are already 9 entities, and 2
  // * 9 - 3 gives 15 again.
  auto* Moved = AddRaw<TIGESEntity110>(File, 110, {0, 0, 0, 1, 2, 3}, 2 * File.Count() - 1);
  auto* ArcMoved = AddRaw<TIGESEntity100>(File, 100, {0, 0, 0, 1, 0, 0, 1}, 2 * File.Count() - 3);

  for (TIGESFile* F : {&File, Reread(File).release()}) {
    // Only the file read back is owned here; File lives on the stack and must not be deleted. The
    // release in the loop header hands the pointer over to this owner.
    std::unique_ptr<TIGESFile> Owner(F == &File ? nullptr : F);
    const auto Points = [](TIGESEntity* E) {
      std::vector<TMVector> Result;
      const TPolyline& Line = static_cast<TIGESPolylineEntity*>(E)->Polyline();
      for (int I = 0; I < Line.Count(); ++I) Result.push_back(Vec(*Line.GetPoint(I)));
      return Result;
    };
    // Entity pointers belong to File, so an entity is found in the copy by its position. This
    // relies on writing and reading keeping the order of the entities.
    const auto Index = [&](TIGESEntity* E) {
      for (int I = 0; I < File.Count(); ++I)
        if (File.GetEntity(I) == E) return I;
      return -1;
    };
    const auto Same = [&](TIGESEntity* E) { return F->GetEntity(Index(E)); };
    // Three lines have six end points, but a joint shared by two members appears once, which
    // leaves four.
    ExpectPoints(std::vector<TMVector>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 2}}, Points(Same(Composite)));
    ExpectPoints(std::vector<TMVector>{{1, 2, 7}, {3, 4, 7}, {5, 6, 7}}, Points(Same(Flat)));
    ExpectPoints(std::vector<TMVector>{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, Points(Same(Triples)));
    ExpectPoints(std::vector<TMVector>{{1, 2, 3}, {4, 5, 6}}, Points(Same(Sextuples)));
    auto* Line = static_cast<TIGESEntity110*>(Same(Moved));
    // The matrix is stated row by row, each row ending in its translation, here 10 along X:
    // (0,0,0) becomes (10,0,0) and (1,2,3) becomes (11,2,3).
    ExpectVector({10, 0, 0}, Line->Point1());
    ExpectVector({11, 2, 3}, Line->Point2());
    // The matrix moves the arc's polyline, its record and its circle alike.
    auto* Arc = static_cast<TIGESEntity100*>(Same(ArcMoved));
    ExpectVector({11, 0, 0}, Vec(*Arc->Polyline().First()), 1e-12);
    ExpectVector({10, 0, 0}, Arc->Arc().Arc().Centre, 1e-9);
  }
}

TEST_F(IGESEntitiesTest, BSplineKnotsDecideBetweenOpenAndCustom) {
  TIGESFile File;
  // Four points of degree 3 over 0..1: the computed open knots.
  auto* Open = AddRaw<TIGESEntity126>(File, 126, {3, 3, 0, 0, 1, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1,
                                                  0, 0, 0, 1, 1, 0, 2, 1, 0, 3, 0, 0, 0, 1, 0, 0, 1});
  // Five points of degree 3 with an inner knot at 0.5 over 0..1: the computed ones run 0..2.
  auto* Custom = AddRaw<TIGESEntity126>(File, 126, {4, 3, 0, 0, 1, 0, 0, 0, 0, 0, 0.5, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                                    0, 0, 0, 1, 1, 0, 2, 1, 0, 3, 0, 0, 4, 1, 1, 0, 1, 0, 0, 1});
  EXPECT_EQ(Open->BSpline().KnotType(), ktOpen);
  EXPECT_EQ(Open->BSpline().Count(), 4);
  // The file states the degree, the kernel keeps the order, which is one more.
  EXPECT_EQ(Open->BSpline().Order(), 4);
  EXPECT_TRUE(Open->CanMakeBSpline());
  const TBSpline& C = Custom->BSpline();
  EXPECT_EQ(C.KnotType(), ktCustom);
  EXPECT_DOUBLE_EQ(C.CustomMinT(), 0);
  EXPECT_DOUBLE_EQ(C.CustomMaxT(), 1);
  // A curve has as many knots as points plus order, 5 + 4 = 9. Just those are compared.
  EXPECT_EQ(std::vector<double>(C.Knots().begin(), C.Knots().begin() + 9),
            (std::vector<double>{0, 0, 0, 0, 0.5, 1, 1, 1, 1}));
  EXPECT_TRUE(Custom->CanMakeBSpline());
  // Knots that decrease are no knot vector: the import then takes the control polygon.
  auto* Bad = AddRaw<TIGESEntity126>(File, 126, {1, 1, 0, 0, 1, 0, 1, 0, 1, 0, 1, 1, 0, 0, 0, 1, 1, 1, 0, 1});
  EXPECT_FALSE(Bad->CanMakeBSpline());
  ASSERT_EQ(Bad->AsPolyline()->Count(), 2);
  ExpectVector({1, 1, 1}, Vec(*Bad->AsPolyline()->Last()));
}

TEST_F(IGESEntitiesTest, ASurfaceWhoseKnotsAreTheComputedOnesIsOpenWhateverItsRanges) {
  // 4 x 2 points, degree 2 in U and 1 in V: the computed knots 0 0 0 1 2 2 2 (range 0..2) and
  // 0 0 1 1 (range 0..1).
  TIGESFile File;
  // In order: last point indices 3 and 1, degrees 2 and 1, five flags, then from index 9 the seven
  // U knots and from index 16 the four V knots. Weights, points and the two ranges are appended
  // below.
  std::vector<double> V = {3, 1, 2, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 2, 2, 2, 0, 0, 1, 1};
  for (int K = 0; K < 8; ++K) V.push_back(1);
  for (int J = 0; J < 2; ++J)
    for (int I = 0; I < 4; ++I) V.insert(V.end(), {double(I), double(J), double(I * J)});
  V.insert(V.end(), {0, 2, 0, 1});
  auto* E = static_cast<TIGESEntity128*>(File.NewEntity(128));
  E->ClearParameters();
  E->AddIntegerParameter(128);
  for (double X : V) E->AddFloatParameter(X);
  E->EndParameters();
  const TBSplineSurface& S = E->BSurface();
  EXPECT_EQ(S.KnotType(), ktOpen);
  EXPECT_EQ(S.NumU(), 4);
  EXPECT_EQ(S.NumV(), 2);
  EXPECT_DOUBLE_EQ(S.MaxU(), 2);
  EXPECT_DOUBLE_EQ(S.MaxV(), 1);
  // The points are written with the U index running fastest, so the last triple is I = 3, J = 1.
  // Swapped loops would put other coordinates here.
  ExpectVector({3, 1, 3}, S.VectorAt(3, 1));
  EXPECT_TRUE(E->CanMakeBSpline());
  ASSERT_EQ(E->AsMesh()->NumU(), 4);
  // Decreasing U knots: no surface can be evaluated over them, so the import keeps the net.
  E->ClearParameters();
  E->AddIntegerParameter(128);
  // V does not hold the type number, so index 12 is the fourth U knot: 0 0 0 1 2 2 2 becomes 0 0 0
  // 5 2 2 2. The entity has been decoded once already, so this also shows that new parameters
  // replace the earlier result.
  V[12] = 5;
  for (double X : V) E->AddFloatParameter(X);
  E->EndParameters();
  EXPECT_FALSE(E->CanMakeBSpline());
  ExpectVector({3, 1, 3}, E->AsMesh()->VectorAt(3, 1));
}

// Write with AddEntity, read the lines back, compare within 1e-9: every kind comes back as itself.
TEST_F(IGESEntitiesTest, KernelObjectsComeBackAsTheirKinds) {
  TIGESFile File;
  TCircle Circle(MakeCircle({1, 2, 3}, Unit({1, 1, 1}), 2.5));
  File.AddEntity(Circle);
  TArc Arc({3, 0, 0}, {2, 1, 0.5}, {1, 0, 1});
  File.AddEntity(Arc);
  TPlane Plane;
  Plane.Assign(TMPlane{Unit({0, 1, 1}), 4});
  File.AddEntity(Plane);
  TPolyline Line;
  for (const TMVector& P : {TMVector{0, 0, 0}, {1, 2, 3}, {4, 5, 6.25}}) Line.Add(P);
  File.AddEntity(Line);
  TBSpline OpenCurve(3);
  for (const TMVector& P : {TMVector{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 2}, {6, 1, 2}}) OpenCurve.Add(P);
  OpenCurve.CalcKnot();
  File.AddEntity(OpenCurve);
  TBSpline CustomCurve(4);
  for (const TMVector& P : {TMVector{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 2}, {6, 1, 2}}) CustomCurve.Add(P);
  CustomCurve.SetKnotType(ktCustom);
  // The knots must number points plus order, 5 + 4 = 9. The range set next, 0.1 to 0.9, is
  // narrower than the knots, so that losing it in the file would show.
  CustomCurve.SetKnots({0, 0, 0, 0, 0.3, 1, 1, 1, 1});
  CustomCurve.SetMinT(0.1);
  CustomCurve.SetMaxT(0.9);
  CustomCurve.GetPoint(2)->R = 2.5; // a rational curve's weight
  File.AddEntity(CustomCurve);
  TBSplineSurface Surface(4, 3);
  for (int I = 0; I < 4; ++I)
    for (int J = 0; J < 3; ++J) Surface.GetPoint(I, J)->Assign(TMVector{double(I), double(J), std::sin(I + J * 0.5)});
  Surface.SetOrderU(3);
  Surface.SetOrderV(3);
  Surface.CalcKnots();
  File.AddEntity(Surface);
  TMesh Mesh(2, 3);
  for (int I = 0; I < 2; ++I)
    for (int J = 0; J < 3; ++J) Mesh.GetPoint(I, J)->Assign(TMVector{double(I), double(J), double(I + J)});
  Mesh.GetPoint(1, 1)->R = 0; // a mesh's R is no weight
  File.AddEntity(Mesh);

  const std::unique_ptr<TIGESFile> Back = Reread(File);
  std::vector<int> Types;
  for (int I = 0; I < Back->Count(); ++I) Types.push_back(Back->GetEntity(I)->EntityType);
  // Circle and arc lie in tilted planes while a 100 is flat, so a 124 matrix comes before each of
  // them. That is why eight objects give ten entities and the circle is at index 1, the arc at
  // index 3.
  EXPECT_EQ(Types, (std::vector<int>{124, 100, 124, 100, 108, 106, 126, 126, 128, 128}));
  for (int I = 0; I < Back->Count(); ++I) {
    // Parameter data may fill 64 columns of a line, and a semicolon ends the last one.
    for (const std::string& L : Back->GetEntity(I)->Data) EXPECT_LE(L.size(), 64u);
    EXPECT_EQ(Trim(Back->GetEntity(I)->Data.back()).back(), ';');
  }

  auto* CircleBack = static_cast<TIGESEntity100*>(Back->GetEntity(1));
  ASSERT_TRUE(CircleBack->IsCircle());
  const TMCircle C0 = Circle.Circle(), C1 = CircleBack->Circle().Circle();
  ExpectVector(C0.Centre, C1.Centre, 1e-9);
  EXPECT_NEAR(C0.Radius, C1.Radius, 1e-9);
  EXPECT_NEAR(std::abs(Dot(C0.Normal, C1.Normal)), 1, 1e-9) << "the same plane";

  auto* ArcBack = static_cast<TIGESEntity100*>(Back->GetEntity(3));
  ASSERT_FALSE(ArcBack->IsCircle());
  const TArc& A1 = ArcBack->Arc();
  ExpectVector(Vec(*Arc.StartPoint()), Vec(*A1.StartPoint()), 1e-9);
  ExpectVector(Vec(*Arc.EndPoint()), Vec(*A1.EndPoint()), 1e-9);
  const TMArc R0 = Arc.Arc(), R1 = A1.Arc();
  ExpectVector(R0.Centre, R1.Centre, 1e-9);
  // Unlike the circle, an arc has a direction, so its normal must come back with the same sign; a
  // flipped one would describe the other way round between the same end points.
  ExpectVector(R0.Normal, R1.Normal, 1e-9);
  EXPECT_NEAR(R0.Radius, R1.Radius, 1e-9);
  EXPECT_NEAR(R0.EndAngle, R1.EndAngle, 1e-9) << "the same side of the circle";

  const TMPlane P1 = static_cast<TIGESEntity108*>(Back->GetEntity(4))->Plane();
  ExpectVector(Plane.Normal(), P1.Normal, 1e-12);
  EXPECT_NEAR(P1.Offset, 4, 1e-12);

  const TPolyline& L1 = static_cast<TIGESEntity106*>(Back->GetEntity(5))->Polyline();
  ASSERT_EQ(L1.Count(), 3);
  for (int I = 0; I < 3; ++I) ExpectVector(Vec(*Line.GetPoint(I)), Vec(*L1.GetPoint(I)), 1e-12);

  // Compares both the defining data and eleven points along the range, so a wrong knot vector
  // shows even when the control points agree. A failed ASSERT leaves only this lambda, not the
  // test.
  const auto SameCurve = [](TBSpline& A, const TBSpline& B) {
    ASSERT_EQ(A.Count(), B.Count());
    EXPECT_EQ(A.Order(), B.Order());
    for (int I = 0; I < A.Count(); ++I) {
      ExpectVector(Vec(*A.GetPoint(I)), Vec(*B.GetPoint(I)), 1e-9);
      EXPECT_NEAR(A.GetPoint(I)->R, B.GetPoint(I)->R, 1e-12) << "the weight of point " << I;
    }
    EXPECT_NEAR(A.MinT(), B.MinT(), 1e-9);
    EXPECT_NEAR(A.MaxT(), B.MaxT(), 1e-9);
    // Ft cannot be called on a const spline, while BSpline() hands out a const reference.
    auto& BB = const_cast<TBSpline&>(B);
    for (int K = 0; K <= 10; ++K) {
      const double T = A.MinT() + (A.MaxT() - A.MinT()) * K / 10;
      ExpectVector(Vec(*A.Ft(T)), Vec(*BB.Ft(T)), 1e-9);
    }
  };
  auto* OpenBack = static_cast<TIGESEntity126*>(Back->GetEntity(6));
  EXPECT_EQ(OpenBack->BSpline().KnotType(), ktOpen);
  SameCurve(OpenCurve, OpenBack->BSpline());
  auto* CustomBack = static_cast<TIGESEntity126*>(Back->GetEntity(7));
  EXPECT_EQ(CustomBack->BSpline().KnotType(), ktCustom);
  SameCurve(CustomCurve, CustomBack->BSpline());
  EXPECT_DOUBLE_EQ(CustomBack->BSpline().CustomMinT(), 0.1) << "the range is not narrowed by a round trip";
  // Unequal weights: the curve is declared rational (PROP3 0); the others are polynomial.
  EXPECT_EQ(CustomBack->GetParameters()[5], 0);
  // Index 0 is the type, 1 and 2 are the last point index and the degree, and the four flags start
  // at 3, which puts PROP3 at 5.
  EXPECT_EQ(OpenBack->GetParameters()[5], 1);

  auto* SurfaceBack = static_cast<TIGESEntity128*>(Back->GetEntity(8));
  ASSERT_TRUE(SurfaceBack->CanMakeBSpline());
  // A copy the test may change, since Fuv cannot be called on the const surface the entity
  // returns; the sizes given here are replaced by Assign.
  TBSplineSurface S1(1, 1);
  S1.Assign(SurfaceBack->BSurface());
  EXPECT_EQ(S1.KnotType(), ktOpen);
  ASSERT_EQ(S1.NumU(), 4);
  ASSERT_EQ(S1.NumV(), 3);
  for (int I = 0; I <= 6; ++I)
    for (int J = 0; J <= 6; ++J) {
      // The sample parameters come from the original surface, so a shifted or scaled range in the
      // copy would show as moved points.
      const double U = Surface.MinU() + Surface.dU() * I / 6, V = Surface.MinV() + Surface.dV() * J / 6;
      ExpectVector(Surface.Fuv(U, V), S1.Fuv(U, V), 1e-9);
    }

  auto* MeshBack = static_cast<TIGESEntity128*>(Back->GetEntity(9));
  EXPECT_FALSE(MeshBack->CanMakeBSpline()) << "a net of degree 1 both ways stays a mesh";
  const std::unique_ptr<TMesh> M1 = MeshBack->AsMesh();
  ASSERT_EQ(M1->NumU(), 2);
  ASSERT_EQ(M1->NumV(), 3);
  for (int I = 0; I < 2; ++I)
    for (int J = 0; J < 3; ++J) ExpectVector(Mesh.VectorAt(I, J), M1->VectorAt(I, J), 1e-12);
  EXPECT_EQ(M1->PointAt(1, 1).R, 1) << "a file's weights are positive: a mesh is written with weights 1";
}

// The written numbers of a 126 and a 128, evaluated without the kernel, give the curve and
// surface that were written.
TEST_F(IGESEntitiesTest, WrittenSplinesEvaluateIndependentlyToTheKernelsGeometry) {
  TIGESFile File;
  TBSpline Curve(3);
  for (const TMVector& P : {TMVector{0, 0, 0}, {1, 3, 0}, {2, -1, 1}, {4, 0, 0}, {5, 2, 2}, {7, 0, 1}}) Curve.Add(P);
  Curve.CalcKnot();
  File.AddEntity(Curve);
  TBSplineSurface Surface(5, 4);
  for (int I = 0; I < 5; ++I)
    for (int J = 0; J < 4; ++J)
      Surface.GetPoint(I, J)->Assign(TMVector{2.0 * I, 1.5 * J, std::cos(I) * std::sin(0.7 * J)});
  Surface.SetOrderU(4);
  Surface.SetOrderV(3);
  Surface.CalcKnots();
  File.AddEntity(Surface);
  const std::unique_ptr<TIGESFile> Back = Reread(File);

  const std::vector<double> C = Back->GetEntity(0)->GetParameters();
  // Type, last index, degree and four flags fill 0..6, so the knots start at 7. For these 6 points
  // of degree 2, K = 5 and M = 2: knots at 7..15, weights at 16..21, points from 22, and the range
  // at 40 and 41.
  const int K = int(C[1]), M = int(C[2]);
  std::vector<double> Knots(C.begin() + 7, C.begin() + 7 + K + M + 2);
  std::vector<double> Weights(C.begin() + 7 + K + M + 2, C.begin() + 7 + 2 * K + M + 3);
  std::vector<TMVector> Points;
  for (int I = 0; I <= K; ++I) {
    const size_t At = size_t(2 * K + M + 10 + 3 * I);
    Points.push_back({C[At], C[At + 1], C[At + 2]});
  }
  const double V0 = C[size_t(5 * K + M + 13)], V1 = C[size_t(5 * K + M + 14)];
  EXPECT_DOUBLE_EQ(V0, Curve.MinT());
  EXPECT_DOUBLE_EQ(V1, Curve.MaxT());
  for (int S = 0; S <= 20; ++S) {
    const double T = V0 + (V1 - V0) * S / 20;
    // The curve in memory is compared with the written numbers alone, so an error made alike in
    // writing and reading cannot cancel out.
    ExpectVector(Vec(*Curve.Ft(T)), RationalCurvePoint(Knots, Weights, Points, M, T), 1e-9);
  }

  const std::vector<double> P = Back->GetEntity(1)->GetParameters();
  const int K1 = int(P[1]), K2 = int(P[2]), M1 = int(P[3]), M2 = int(P[4]);
  const size_t NU = size_t(K1 + 1), NV = size_t(K2 + 1);
  // The type, two last indices, two degrees and five flags come first, so the U knots start at 10.
  // With K1 = 4, K2 = 3, M1 = 3 and M2 = 2 they fill 10..18, and the V knots 19..25.
  const std::vector<double> KU(P.begin() + 10, P.begin() + 10 + K1 + M1 + 2);
  const std::vector<double> KV(P.begin() + 10 + K1 + M1 + 2, P.begin() + 10 + K1 + M1 + K2 + M2 + 4);
  // Weights start at 4 + 3 + 3 + 2 + 14 = 26, the 20 weights put the points at 46, and their 60
  // coordinates put the range at 106.
  const size_t Weights0 = size_t(K1 + M1 + K2 + M2 + 14), Points0 = Weights0 + NU * NV, Range0 = Points0 + 3 * NU * NV;
  // The four range values end the list, 110 numbers in this case. Stopping here on a mismatch
  // keeps the indexing below within the list.
  ASSERT_EQ(P.size(), Range0 + 4);
  for (int I = 0; I <= 5; ++I)
    for (int J = 0; J <= 5; ++J) {
      const double U = P[Range0] + (P[Range0 + 1] - P[Range0]) * I / 5;
      const double V = P[Range0 + 2] + (P[Range0 + 3] - P[Range0 + 2]) * J / 5;
      TMVector Sum;
      double Weight = 0;
      for (size_t B = 0; B < NV; ++B)
        for (size_t A = 0; A < NU; ++A) {
          // Weights and points are stored with U running fastest: point (A, B) is at B * NU + A,
          // so (1, 2) of this net is number 11.
          const size_t N = B * NU + A;
          const double F = Basis(KU, int(A), M1, U) * Basis(KV, int(B), M2, V) * P[Weights0 + N];
          Sum = Add(Sum, Mul({P[Points0 + 3 * N], P[Points0 + 3 * N + 1], P[Points0 + 3 * N + 2]}, F));
          Weight += F;
        }
      ExpectVector(Surface.Fuv(U, V), Mul(Sum, 1 / Weight), 1e-9);
      // And the surface read back gives the same point.
      ExpectVector(Mul(Sum, 1 / Weight),
                   const_cast<TBSplineSurface&>(static_cast<TIGESEntity128*>(Back->GetEntity(1))->BSurface()).Fuv(U, V),
                   1e-9);
    }
}

TEST_F(IGESEntitiesTest, NewEntityKnowsTheEightKinds) {
  TIGESFile File;
  for (int Type : {100, 102, 106, 108, 110, 124, 126, 128}) {
    TIGESEntity* E = File.NewEntity(Type);
    ASSERT_NE(E, nullptr) << Type;
    EXPECT_EQ(E->EntityType, Type);
    EXPECT_EQ(E->IGESFile(), &File);
  }
  // An unknown kind gives a null pointer and leaves the file as it was: the count below is still
  // the eight entities made in the loop.
  EXPECT_EQ(File.NewEntity(116), nullptr);
  EXPECT_EQ(File.NewEntity(0), nullptr);
  EXPECT_EQ(File.Count(), 8);
  // The objects that have no IGES form add nothing.
  TPolygonList Polygons;
  File.AddEntity(Polygons);
  EXPECT_EQ(File.Count(), 8);
  // A list adds one entity per member.
  TPolylineList Lines;
  for (double X : {1, 4}) {
    auto Line = std::make_unique<TPolyline>();
    Line->Add(X, 2, 3);
    Lines.Add(std::move(Line));
  }
  File.AddEntity(Lines);
  EXPECT_EQ(File.Count(), 10);
  // Two from the polylines of the list and one from the loop at the top.
  EXPECT_EQ(File.CountEntities(106), 3);
}

// Damaged entities: counts, degrees and pointers that name nothing in the file are format errors
// that name the line, never an index fault or a huge allocation.
TEST_F(IGESEntitiesTest, DamagedParametersRaiseFormatErrorsNamingTheLine) {
  // Values start after the type number, and Error is only the part of the message that names the
  // bad value; prefix and line number are checked separately.
  const struct {
    const char* Name;
    int Type;
    std::vector<double> Values;
    std::string Error;
  } Cases[] = {
      {"negative point count", 126, {-2, 3, 0, 0, 1, 0}, "the last control point index of entity 126 is -2"},
      {"negative degree", 126, {2, -1, 0, 0, 1, 0}, "the degree of entity 126 is -1"},
      {"count past the list", 126, {1e9, 3, 0, 0, 1, 0}, "the last control point index of entity 126 is 1000000000"},
      {"surface net past the list", 128, {5, 5, 1, 1, 0, 0, 1, 0, 0}, "the control net of 6 x 6 points"},
      {"negative surface degree", 128, {1, 1, -3, 1, 0, 0, 1, 0, 0}, "the degree in U of entity 128 is -3"},
      {"copious data count", 106, {2, 1e12, 0, 0, 0}, "the point count of entity 106 is 1000000000000"},
      {"member count", 102, {-1}, "the member count of entity 102 is -1"},
      {"even member pointer", 102, {1, 2}, "the composite curve member pointer 2 names no entity"},
      {"member past the file", 102, {1, 99}, "the composite curve member pointer 99 names no entity"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TIGESFile File;
    // One start line and a sound first entity give the damaged entity a known place in the file.
    File.StartSection = {"x"};
    AddRaw<TIGESEntity110>(File, 110, {0, 0, 0, 1, 1, 1});
    auto* E = File.NewEntity(C.Type);
    E->ClearParameters();
    E->AddIntegerParameter(C.Type);
    for (double V : C.Values) E->AddFloatParameter(V);
    E->EndParameters();
    // The file has to be written and parsed first, as the line named in the message is a line of
    // that text. Loading must accept the damaged values; it is Decode that raises the error.
    const std::unique_ptr<TIGESFile> Back = Reread(File);
    const std::string Message = MessageOf([&] { Back->GetEntity(1)->Decode(); });
    EXPECT_EQ(Message.rfind("IGES Format Error (Parameter Section): ", 0), 0u) << Message;
    EXPECT_NE(Message.find(C.Error), std::string::npos) << Message;
    // The entity's parameters follow the first entity's one parameter line.
    const TIGESTerminateSection& T = Back->TerminateSection;
    EXPECT_NE(Message.find(", Line " + std::to_string(T.Start + T.Global + T.Directory + 2)), std::string::npos)
        << Message;
  }
  // Composite members of another kind are refused by name.
  TIGESFile File;
  // This entity has index 0, so the composite added next reaches it through pointer 1. The pointer
  // is valid; it is the kind that is refused.
  AddRaw<TIGESEntity108>(File, 108, {0, 0, 1, 0});
  AddRaw<TIGESEntity102>(File, 102, {1, 1});
  EXPECT_EQ(MessageOf([&] { File.GetEntity(1)->Decode(); }), "Entity 108 not supported in Composite Curve Entity");
  // A composite naming itself is not one of the member kinds: no recursion.
  AddRaw<TIGESEntity102>(File, 102, {1, 5});
  // The third entity has index 2 and so the pointer 5, which makes it its own member.
  EXPECT_EQ(MessageOf([&] { File.GetEntity(2)->Decode(); }), "Entity 102 not supported in Composite Curve Entity");
}

TEST_F(IGESEntitiesTest, TransformationPointersMustNameAnEntityOfTheFile) {
  // Two entities have the pointers 1 and 3. So 2 is even, 7 lies past the end and -1 is below the
  // range. Unlike a bad composite member, these are refused while loading.
  for (int Pointer : {2, 7, -1}) {
    SCOPED_TRACE(Pointer);
    TIGESFile File;
    File.StartSection = {"x"};
    AddRaw<TIGESEntity124>(File, 124, {1, 0, 0, 10, 0, 1, 0, 0, 0, 0, 1, 0});
    AddRaw<TIGESEntity110>(File, 110, {0, 0, 0, 1, 1, 1}, Pointer);
    TIGESFile Back;
    const std::vector<std::string> Lines = File.SaveToLines();
    const std::string Message = MessageOf([&] { Back.LoadFromLines(Lines); });
    // A directory entry takes two lines, so the second entity's entry starts at the third line of
    // the section. The section counts are read after SaveToLines has produced the text.
    const int Line = File.TerminateSection.Start + File.TerminateSection.Global + 3;
    EXPECT_EQ(Message, "IGES Format Error (Directory Section): the transformation matrix pointer " +
                           std::to_string(Pointer) + " names no entity of the 2 in the file, Line " +
                           std::to_string(Line));
  }
  // A pointer to another kind is ignored.
  TIGESFile File;
  AddRaw<TIGESEntity110>(File, 110, {5, 5, 5, 6, 6, 6});
  // Pointer 1 names the first line, which is no matrix, so the points must stay where the
  // parameters put them.
  auto* Line = AddRaw<TIGESEntity110>(File, 110, {0, 0, 0, 1, 1, 1}, 1);
  ExpectVector({0, 0, 0}, Line->Point1());
}

TEST_F(IGESEntitiesTest, WordsThatAreNoIGESNumbersReadAsZero) {
  // The usual C conversions accept these words or overflow to infinity, as 1e999 does; a value
  // that is not finite would spread through all later geometry.
  for (const char* Text : {"nan", "inf", "-inf", "1e999", "infinity"}) EXPECT_EQ(IGESStrToFloat(Text), 0) << Text;
  // IGES allows the Fortran D as exponent letter: -1.25D-1 is -1.25 times 0.1.
  EXPECT_DOUBLE_EQ(IGESStrToFloat("-1.25D-1"), -0.125);
}

} // namespace
