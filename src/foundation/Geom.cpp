/*
 * Axis-aligned and orientated boxes, points, lines, polygons and the lists that hold them are
 * built here, along with the measuring, transforming, clipping and text output that work on them.
 * Most routines on points turn them into TMVector values, compute there and write the coordinates
 * back, so the other values of a point survive a transformation. Box tests are reduced to the
 * eight corners, to slabs or to separating axes. A cleared box is inverted and acts as the neutral
 * start when points are added. TRPoints, TLines and TLinksList own their elements, while TPolygons
 * keeps plain pointers and calls Changed() after every change to its list.
 */
#include "foundation/Geom.h"

#include <algorithm>
#include <cmath>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <istream>
#include <ostream>
#include <limits>
#include <numeric>
#include <utility>

#include "foundation/Exception.h"
#include "foundation/InOutError.h"
#include "foundation/Formatting.h"
#include "foundation/VectorArithmetic.h"

namespace hulvane {

// The four corners at MinZ come first, going round the face from (MinX, MinY), then the four at
// MaxZ in the same order, so corner I + 4 lies straight above corner I.
std::array<TMVector, 8> MaxMinCorners(const TMaxMin& B) {
  return {{{B.MinX, B.MinY, B.MinZ},
           {B.MaxX, B.MinY, B.MinZ},
           {B.MaxX, B.MaxY, B.MinZ},
           {B.MinX, B.MaxY, B.MinZ},
           {B.MinX, B.MinY, B.MaxZ},
           {B.MaxX, B.MinY, B.MaxZ},
           {B.MaxX, B.MaxY, B.MaxZ},
           {B.MinX, B.MaxY, B.MaxZ}}};
}

namespace {

// Marks a box that has no meaning. Comparisons with NaN are false, so the containment test and the
// box-to-box test, which accept only on a true "<=", both answer false for it.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

using vecmath::Vec;

std::array<TMVector, 8> Corners(const TMaxMin& B) { return MaxMinCorners(B); }


// The extents are full lengths, so each corner lies half an extent from the centre along every
// axis. The sign of Axis3 changes fastest, which is not the order of MaxMinCorners; the callers
// only sum or enclose the corners and do not depend on the order.
std::array<TMVector, 8> Corners(const TOrientatedBox& B) {
  std::array<TMVector, 8> Result;
  int K = 0;
  for (int I : {-1, 1})
    for (int J : {-1, 1})
      for (int L : {-1, 1})
        Result[K++] = AddFourVectors(B.Centre, VectorScale(B.Axis1, I * B.Extent1 / 2),
                                     VectorScale(B.Axis2, J * B.Extent2 / 2),
                                     VectorScale(B.Axis3, L * B.Extent3 / 2));
  return Result;
}

// Sum of SideOfPlane over the corners: +-8 when all lie on one side beyond the tolerance.
bool CornersStraddlePlane(const std::array<TMVector, 8>& C, const TMPlane& Plane, double Tolerance) {
  // A corner within the tolerance adds 0, so touching counts as straddling: four corners on the
  // plane and four in front of it sum to 4, not 8.
  int Sum = 0;
  for (const auto& P : C) Sum += SideOfPlane(Plane, P, Tolerance);
  return std::abs(Sum) != 8;
}

// One slab of a line-box test: narrows [T0, T1]; false once the line misses.
bool ClipSlab(double A, double E, double H, double& T0, double& T1) {
  // Solves |T * A - E| <= H for T, where A is the line's direction and E the slab's middle seen
  // from the line's base, both measured along the slab's axis. With A = 0.5, E = 1 and H = 2 the
  // range is -2 to 6. A line parallel to the slab cannot be divided by A: it stays inside for
  // every T or for none, so T0 and T1 are left alone.
  if (std::abs(A) < 1e-30) return !(std::abs(E) > H);
  double Ta = (E - H) / A, Tb = (E + H) / A;
  // A direction that runs against the axis gives the two limits in reverse order.
  if (Ta > Tb) std::swap(Ta, Tb);
  T0 = std::max(T0, Ta);
  T1 = std::min(T1, Tb);
  return T0 < T1;
}

// The summed products of the points' offsets from their mean, in the upper-left block.
TMMatrix ScatterMatrix(const TRPoints& Points, TMVector& Centre) {
  // The list must not be empty, because the mean divides by N; both callers deal with an empty
  // list first. The sums are not divided by N, which scales the eigenvalues but leaves the
  // eigenvectors, and so the axes found from them, unchanged.
  const int N = Points.Count();
  Centre = ZeroVector;
  for (int I = 0; I < N; ++I) Centre = VectorAdd(Centre, Vec(*Points[I]));
  Centre = VectorScale(Centre, 1.0 / N);
  // Starting from the identity keeps the fourth row and column valid, as only the upper-left block
  // is overwritten below.
  TMMatrix M = IdentityMatrix;
  double S[3][3] = {};
  for (int I = 0; I < N; ++I) {
    const TRPoint& P = *Points[I];
    const double D[3] = {P.X - Centre.X, P.Y - Centre.Y, P.Z - Centre.Z};
    for (int R = 0; R < 3; ++R)
      for (int C = 0; C < 3; ++C) S[R][C] += D[R] * D[C];
  }
  for (int R = 0; R < 3; ++R)
    for (int C = 0; C < 3; ++C) M[4 * R + C] = S[R][C];
  return M;
}

// Takes the first three rows of column C from a matrix stored row by row. It is used to read the
// eigenvectors out of the V that Jacobi fills.
TMVector Column(const TMMatrix& M, int C) { return {M[C], M[4 + C], M[8 + C]}; }

} // namespace

// ---------------------------------------------------------------------------------------------
// TMaxMin

void TMaxMin::Clear() { *this = TMaxMin{}; }

// The upper and lower limits are tested independently, without "else", because the first point
// added to a cleared box has to set both: adding X = 3 makes MinX and MaxX 3.
void TMaxMin::Add(double X, double Y, double Z) {
  // Written as "value above Max" so that a NaN coordinate leaves the box as it was.
  if (X > MaxX) MaxX = X;
  if (Y > MaxY) MaxY = Y;
  if (Z > MaxZ) MaxZ = Z;
  if (X < MinX) MinX = X;
  if (Y < MinY) MinY = Y;
  if (Z < MinZ) MinZ = Z;
}

void TMaxMin::Add(const TMVector& APoint) { Add(APoint.X, APoint.Y, APoint.Z); }
void TMaxMin::Add(const TRPoint& APoint) { Add(APoint.X, APoint.Y, APoint.Z); }

// A cleared box has its Max below its Min at the far ends of the range, so adding one changes
// nothing. When a limit of B is NaN, std::max and std::min return their first argument, which
// keeps this box's own limit.
void TMaxMin::Add(const TMaxMin& B) {
  MaxX = std::max(MaxX, B.MaxX);
  MaxY = std::max(MaxY, B.MaxY);
  MaxZ = std::max(MaxZ, B.MaxZ);
  MinX = std::min(MinX, B.MinX);
  MinY = std::min(MinY, B.MinY);
  MinZ = std::min(MinZ, B.MinZ);
}

// One inverted axis is enough to make the box unassigned. A box around a single point has Max
// equal to Min and counts as assigned. The negated form also reports a box with NaN limits as
// unassigned.
bool TMaxMin::Unassigned() const { return !(MaxX >= MinX && MaxY >= MinY && MaxZ >= MinZ); }

TMVector TMaxMin::Centre() const { return {(MaxX + MinX) / 2, (MaxY + MinY) / 2, (MaxZ + MinZ) / 2}; }

TMVector TMaxMin::Extents() const { return {Length(), Width(), Height()}; }

// The surface of all six faces, not a footprint: a 2 by 3 by 4 box gives 2 * (6 + 8 + 12) = 52.
double TMaxMin::Area() const {
  return 2 * (Length() * Width() + Length() * Height() + Width() * Height());
}

// ---------------------------------------------------------------------------------------------
// Free routines on boxes

void ClearMaxMin(TMaxMin& B) { B.Clear(); }

// The parameters take the minima first while the record stores the maxima first. Code that fills a
// TMaxMin with a brace list directly must follow the record's order.
TMaxMin MakeMaxMin(double MinX, double MinY, double MinZ, double MaxX, double MaxY, double MaxZ) {
  return {MaxX, MaxY, MaxZ, MinX, MinY, MinZ};
}

TMaxMin MaxMinOfTwoPoints(const TMVector& A, const TMVector& B) {
  return MakeMaxMin(std::min(A.X, B.X), std::min(A.Y, B.Y), std::min(A.Z, B.Z), std::max(A.X, B.X),
                    std::max(A.Y, B.Y), std::max(A.Z, B.Z));
}

// Size is the whole edge length, so a Size of 2 around X = 0 spans -1 to 1.
TMaxMin MaxMinAroundXYZ(double X, double Y, double Z, double Size) {
  const double H = Size / 2;
  return MakeMaxMin(X - H, Y - H, Z - H, X + H, Y + H, Z + H);
}

TMaxMin MaxMinAroundVector(const TMVector& V, double Size) { return MaxMinAroundXYZ(V.X, V.Y, V.Z, Size); }

void UpdateMaxMin(const TRPoint& P, TMaxMin& B) { B.Add(P); }
void UpdateMaxMin(const TMVector& V, TMaxMin& B) { B.Add(V); }
void UpdateMaxMinXYZ(TMaxMin& B, double X, double Y, double Z) { B.Add(X, Y, Z); }

// Starting from a cleared box makes an unassigned operand harmless: the union is then the other
// box, or stays unassigned when both are.
TMaxMin MaxMinUnion(const TMaxMin& B1, const TMaxMin& B2) {
  TMaxMin B;
  B.Add(B1);
  B.Add(B2);
  return B;
}

// The faces belong to the box. An unassigned box contains nothing, and a NaN coordinate fails its
// comparison and is outside.
bool InMaxMin(const TMaxMin& B, double X, double Y, double Z) {
  return B.MinX <= X && X <= B.MaxX && B.MinY <= Y && Y <= B.MaxY && B.MinZ <= Z && Z <= B.MaxZ;
}
bool PointInMaxMin(const TRPoint& P, const TMaxMin& B) { return InMaxMin(B, P.X, P.Y, P.Z); }
bool VectorInMaxMin(const TMVector& V, const TMaxMin& B) { return InMaxMin(B, V.X, V.Y, V.Z); }

// Boxes that only share a face, an edge or a corner overlap, because the comparisons include
// equality.
bool MaxMinOverlap(const TMaxMin& B1, const TMaxMin& B2) {
  return B1.MaxX >= B2.MinX && B2.MaxX >= B1.MinX && B1.MaxY >= B2.MinY && B2.MaxY >= B1.MinY &&
         B1.MaxZ >= B2.MinZ && B2.MaxZ >= B1.MinZ;
}

// Boxes that merely touch give true with a flat result. B may be the same object as B1 or B2,
// since the new limits are computed in full before they are assigned; when there is no overlap B
// is cleared.
bool MaxMinIntersection(const TMaxMin& B1, const TMaxMin& B2, TMaxMin& B) {
  if (!MaxMinOverlap(B1, B2)) {
    B.Clear();
    return false;
  }
  B = MakeMaxMin(std::max(B1.MinX, B2.MinX), std::max(B1.MinY, B2.MinY), std::max(B1.MinZ, B2.MinZ),
                 std::min(B1.MaxX, B2.MaxX), std::min(B1.MaxY, B2.MaxY), std::min(B1.MaxZ, B2.MaxZ));
  return true;
}

// Clips an unbounded line against the three pairs of faces, keeping the range of T that lies
// inside every pair so far. The direction is made a unit vector, so T is a distance: from X = -5
// along +X, a box from -1 to 1 gives T = 4 to 6. P1 is where the line enters and P2 where it
// leaves. Segment is written only when the answer is true.
bool IntersectionOfLineAndMaxMin(const TMVectorLine& Line, const TMaxMin& B, TMSegment& Segment) {
  const TMVector U = NormaliseVector(Line.Direction);
  double T0 = -MaxDouble, T1 = MaxDouble;
  const double Base[3] = {Line.Base.X, Line.Base.Y, Line.Base.Z};
  const double Dir[3] = {U.X, U.Y, U.Z};
  const double Min[3] = {B.MinX, B.MinY, B.MinZ};
  const double Max[3] = {B.MaxX, B.MaxY, B.MaxZ};
  for (int I = 0; I < 3; ++I) {
    // For a line parallel to these two faces the division would give infinities or NaN. Such a
    // line lies between them along its whole length or not at all, so its base decides, and lying
    // on a face counts as inside.
    if (std::abs(Dir[I]) < 1e-30) {
      if (Base[I] < Min[I] || Base[I] > Max[I]) return false;
      continue;
    }
    double Ta = (Min[I] - Base[I]) / Dir[I], Tb = (Max[I] - Base[I]) / Dir[I];
    if (Ta > Tb) std::swap(Ta, Tb);
    T0 = std::max(T0, Ta);
    T1 = std::min(T1, Tb);
    // The strict comparison makes a line that meets the box in a single point, such as one grazing
    // a corner, a miss.
    if (T0 >= T1) return false;
  }
  Segment.P1 = PointOnLine({Line.Base, U}, T0);
  Segment.P2 = PointOnLine({Line.Base, U}, T1);
  return true;
}

bool LineIntersectsMaxMin(const TMVectorLine& Line, const TMaxMin& B) {
  TMSegment Segment;
  return IntersectionOfLineAndMaxMin(Line, B, Segment);
}

bool PlaneIntersectsMaxMin(const TMPlane& Plane, const TMaxMin& B, double Tolerance) {
  return CornersStraddlePlane(Corners(B), Plane, Tolerance);
}

double MaxMinSmallestSize(const TMaxMin& B) { return std::min({B.Length(), B.Width(), B.Height()}); }
double MaxMinLargestSize(const TMaxMin& B) { return std::max({B.Length(), B.Width(), B.Height()}); }
TMVector MaxMinCentre(const TMaxMin& B) { return B.Centre(); }

// Scales about the centre, which stays in place: X from 0 to 4 with Factor 2 has centre 2 and half
// length 4, giving -2 to 6.
void ScaleMaxMin(TMaxMin& B, double Factor) {
  const TMVector C = B.Centre();
  const double HX = B.Length() / 2 * Factor, HY = B.Width() / 2 * Factor, HZ = B.Height() / 2 * Factor;
  B = MakeMaxMin(C.X - HX, C.Y - HY, C.Z - HZ, C.X + HX, C.Y + HY, C.Z + HZ);
}

// Margin is added on both sides, so each dimension grows by twice the margin;
// TOrientatedBox::Inflate instead adds its amount to the full extent. A negative margin larger
// than half a dimension inverts the box, which then counts as unassigned.
void InflateMaxMin(TMaxMin& B, double Margin) {
  B = MakeMaxMin(B.MinX - Margin, B.MinY - Margin, B.MinZ - Margin, B.MaxX + Margin, B.MaxY + Margin,
                 B.MaxZ + Margin);
}

void TransformMaxMin(TMaxMin& B, const TMMatrix& M) {
  // The corners of a cleared box are at +-MaxDouble and would transform into infinities.
  if (B.Unassigned()) return;
  // The result encloses the transformed corners and stays parallel to the axes, so a rotation
  // usually enlarges it: a square of side 2 turned by 45 degrees needs about 2.83. Applying
  // several rotations one after another therefore gives a looser box than applying their product
  // once.
  TMaxMin Result;
  for (const auto& P : Corners(B)) Result.Add(TransformPoint(M, P));
  B = Result;
}

// Tells whether the box spans at least an area. A flat box passes, while a box around a point or
// along an axis-parallel line does not, and an inverted range counts as no span.
bool MaxMinHasTwoDimensions(const TMaxMin& B) {
  auto Spans = [](double Min, double Max) { return Min <= Max && Max - Min > 1e-30; };
  return int(Spans(B.MinX, B.MaxX)) + int(Spans(B.MinY, B.MaxY)) + int(Spans(B.MinZ, B.MaxZ)) >= 2;
}

// The comparison is strict, so a Tolerance of 0 rejects even identical boxes; MaxMinEqual is the
// exact test. Two cleared boxes compare equal, because their limits differ by 0.
bool MaxMinEqualWithin(const TMaxMin& B1, const TMaxMin& B2, double Tolerance) {
  return std::abs(B1.MaxX - B2.MaxX) < Tolerance && std::abs(B1.MaxY - B2.MaxY) < Tolerance &&
         std::abs(B1.MaxZ - B2.MaxZ) < Tolerance && std::abs(B1.MinX - B2.MinX) < Tolerance &&
         std::abs(B1.MinY - B2.MinY) < Tolerance && std::abs(B1.MinZ - B2.MinZ) < Tolerance;
}

bool SameMaxMin(const TMaxMin& B1, const TMaxMin& B2) { return MaxMinEqualWithin(B1, B2, 1e-4); }

bool MaxMinEqual(const TMaxMin& B1, const TMaxMin& B2) {
  return B1.MaxX == B2.MaxX && B1.MaxY == B2.MaxY && B1.MaxZ == B2.MaxZ && B1.MinX == B2.MinX &&
         B1.MinY == B2.MinY && B1.MinZ == B2.MinZ;
}

// Measures the corners in the plane's own two axes, from the point O that lies Offset along the
// normal from the origin. Dividing by the squared axis lengths gives multiples of U and V, so the
// results hold even when the axes are not unit vectors. The negated length check rejects NaN axes
// as well as zero ones.
TMPlaneExtents PlaneExtents(const TMPlane& Plane, const TMaxMin& B) {
  TMPlaneExtents E{MaxDouble, MaxDouble, -MaxDouble, -MaxDouble};
  const TMVector O = VectorScale(Plane.Normal, Plane.Offset);
  TMVector U, V;
  PlaneAxes(Plane.Normal, U, V);
  const double UU = DotProduct(U, U), VV = DotProduct(V, V);
  if (!(UU > 0) || !(VV > 0)) throw Exception("Geom.PlaneExtents.LineT - Line has zero magnitude direction vector");
  for (const auto& P : Corners(B)) {
    const double Pu = (DotProduct(P, U) - DotProduct(O, U)) / UU;
    const double Pv = (DotProduct(P, V) - DotProduct(O, V)) / VV;
    E.MinU = std::min(E.MinU, Pu);
    E.MaxU = std::max(E.MaxU, Pu);
    E.MinV = std::min(E.MinV, Pv);
    E.MaxV = std::max(E.MaxV, Pv);
  }
  return E;
}

TMVectorRectangle PlaneRectangle(const TMPlane& Plane, const TMaxMin& B) {
  return PlaneExtentsToRectangle(Plane, PlaneExtents(Plane, B));
}

TFloatRect MakeFloatRect(double MinX, double MinY, double MaxX, double MaxY) { return {MinX, MinY, MaxX, MaxY}; }

// ---------------------------------------------------------------------------------------------
// TOrientatedBox

TOrientatedBox::TOrientatedBox(const TMaxMin& ABox)
    : Centre(ABox.Centre()), Extent1(ABox.Length()), Extent2(ABox.Width()), Extent3(ABox.Height()) {}

// Fits the box to the points' principal axes: the eigenvectors of the scatter matrix give the
// directions, and a second pass over the points measures how far they reach along each. The axes
// follow the distribution of the points, so the box is not necessarily the smallest one possible.
TOrientatedBox::TOrientatedBox(const TRPoints& APoints) {
  if (APoints.Count() == 0) {
    // Nothing to measure: the box is undefined rather than a box at the origin.
    Centre = {NaN, NaN, NaN};
    Extent1 = Extent2 = Extent3 = NaN;
    return;
  }
  TMVector Mean;
  TMMatrix S = ScatterMatrix(APoints, Mean);
  std::array<double, 4> D{};
  int NRot = 0;
  TMMatrix V = IdentityMatrix;
  Jacobi(S, 3, D, NRot, V);
  std::array<int, 3> Order{0, 1, 2};
  // Axis1 gets the direction of greatest spread and Axis3 that of least. The sort is stable, so
  // equal eigenvalues keep the order in which the solver gave them.
  std::stable_sort(Order.begin(), Order.end(), [&](int A, int B) { return D[A] > D[B]; });
  Axis1 = Column(V, Order[0]);
  Axis2 = Column(V, Order[1]);
  Axis3 = Column(V, Order[2]);
  // Here the range is not in world coordinates: its X, Y and Z are distances from the mean along
  // Axis1, Axis2 and Axis3.
  TMaxMin Range;
  for (int I = 0; I < APoints.Count(); ++I) {
    const TMVector P = Vec(*APoints[I]);
    Range.Add(DotProduct(Axis1, P) - DotProduct(Axis1, Mean), DotProduct(Axis2, P) - DotProduct(Axis2, Mean),
              DotProduct(Axis3, P) - DotProduct(Axis3, Mean));
  }
  Extent1 = Range.Length();
  Extent2 = Range.Width();
  Extent3 = Range.Height();
  // The mean is not the middle of the range, so the range's centre is mapped back to world
  // coordinates. Points at 0, 0 and 3 along Axis1 have mean 1 and range -1 to 2, whose middle of
  // 0.5 puts the centre at 1.5.
  Centre = TransformPoint(MatrixFromAxes(Axis1, Axis2, Axis3, Mean), Range.Centre());
}

// Each axis is carried as the offset between the transformed centre and the transformed point one
// full extent away from it. The length of that offset becomes the new extent, so scaling ends up
// in the extents and the axes remain unit vectors. The axes are treated one by one, so they stay
// perpendicular only if the matrix keeps their right angles, as rotation, translation and uniform
// scaling do.
void TOrientatedBox::Transform(const TMMatrix& AMatrix) {
  const TMVector C = TransformPoint(AMatrix, Centre);
  TMVector* Axes[3] = {&Axis1, &Axis2, &Axis3};
  double* Extents[3] = {&Extent1, &Extent2, &Extent3};
  for (int I = 0; I < 3; ++I) {
    const TMVector E =
        VectorSubtract(C, TransformPoint(AMatrix, VectorAdd(Centre, VectorScale(*Axes[I], *Extents[I]))));
    *Extents[I] = VectorLength(E);
    *Axes[I] = NormaliseVector(E);
  }
  // Assigned last, because every pass of the loop still needs the untransformed centre.
  Centre = C;
}

// The addition goes to the full extents, so each face moves outwards by half of it.
void TOrientatedBox::Inflate(double AAddition) {
  Extent1 += AAddition;
  Extent2 += AAddition;
  Extent3 += AAddition;
}

// Projects the offset from the centre onto each axis and compares it with half the extent. The
// direction of the offset does not matter because absolute values are taken, and points on a face
// are inside. The axes must be unit vectors for the comparison to hold.
bool TOrientatedBox::Contains(const TMVector& APoint) const {
  const TMVector D = VectorSubtract(Centre, APoint);
  return std::abs(DotProduct(Axis1, D)) <= Extent1 / 2 && std::abs(DotProduct(Axis2, D)) <= Extent2 / 2 &&
         std::abs(DotProduct(Axis3, D)) <= Extent3 / 2;
}

bool TOrientatedBox::Contains(double X, double Y, double Z) const { return Contains(TMVector{X, Y, Z}); }

// The same clipping as for an axis-aligned box, but each slab is measured along one of the box's
// own axes. U has unit length, so T0 and T1 are distances from the line's base. ASegment is left
// untouched when the line misses.
bool TOrientatedBox::Intersects(const TMVectorLine& ALine, TMSegment& ASegment) const {
  const TMVector U = NormaliseVector(ALine.Direction);
  const TMVector W = VectorSubtract(ALine.Base, Centre);
  double T0 = -MaxDouble, T1 = MaxDouble;
  const TMVector* Axes[3] = {&Axis1, &Axis2, &Axis3};
  const double Extents[3] = {Extent1, Extent2, Extent3};
  for (int I = 0; I < 3; ++I)
    if (!ClipSlab(DotProduct(U, *Axes[I]), DotProduct(*Axes[I], W), Extents[I] / 2, T0, T1)) return false;
  ASegment.P1 = PointOnLine({ALine.Base, U}, T0);
  ASegment.P2 = PointOnLine({ALine.Base, U}, T1);
  return true;
}

bool TOrientatedBox::Intersects(const TMVectorLine& ALine) const {
  TMSegment Segment;
  return Intersects(ALine, Segment);
}

bool TOrientatedBox::Intersects(const TMPlane& APlane, double AThickness) const {
  return CornersStraddlePlane(Corners(*this), APlane, AThickness);
}

// Separating-axis test: two boxes are apart exactly when their projections are disjoint on one of
// 15 directions, namely the three axes of each box and the nine cross products of one axis from
// each. R holds the dot products between the two sets of axes, so the projections need no further
// vector work. The tests are written as negated "<=", so a box with a NaN centre intersects
// nothing.
bool TOrientatedBox::Intersects(const TOrientatedBox& B) const {
  const TMVector A[3] = {Axis1, Axis2, Axis3};
  const TMVector Bx[3] = {B.Axis1, B.Axis2, B.Axis3};
  const double Ea[3] = {Extent1 / 2, Extent2 / 2, Extent3 / 2};
  const double Eb[3] = {B.Extent1 / 2, B.Extent2 / 2, B.Extent3 / 2};
  const TMVector D = VectorSubtract(Centre, B.Centre);
  double T[3], R[3][3], AbsR[3][3];
  for (int I = 0; I < 3; ++I) {
    T[I] = DotProduct(A[I], D);
    for (int J = 0; J < 3; ++J) {
      R[I][J] = DotProduct(A[I], Bx[J]);
      AbsR[I][J] = std::abs(R[I][J]);
    }
  }
  // On an axis of this box, the distance between the centres is compared with the sum of both half
  // widths. Two aligned unit cubes with centres 1 apart give 1 <= 0.5 + 0.5, so touching boxes
  // intersect.
  for (int I = 0; I < 3; ++I)
    if (!(std::abs(T[I]) <= Ea[I] + Eb[0] * AbsR[I][0] + Eb[1] * AbsR[I][1] + Eb[2] * AbsR[I][2])) return false;
  // T holds the centre offset in this box's frame, so its component along an axis of B is the sum
  // of T[I] * R[I][J]. This relies on this box's axes being unit length and perpendicular.
  for (int J = 0; J < 3; ++J)
    if (!(std::abs(T[0] * R[0][J] + T[1] * R[1][J] + T[2] * R[2][J]) <=
          Eb[J] + Ea[0] * AbsR[0][J] + Ea[1] * AbsR[1][J] + Ea[2] * AbsR[2][J]))
      return false;
  // The nine cross products catch boxes that pass each other edge to edge, which the six face
  // directions cannot separate. For exactly parallel edges the cross product vanishes and the test
  // reads 0 <= 0, which passes and leaves the decision to the other directions.
  for (int I = 0; I < 3; ++I) {
    const int I1 = (I + 1) % 3, I2 = (I + 2) % 3;
    for (int J = 0; J < 3; ++J) {
      const int J1 = (J + 1) % 3, J2 = (J + 2) % 3;
      const double Lhs = std::abs(T[I2] * R[I1][J] - T[I1] * R[I2][J]);
      const double Rhs = Ea[I1] * AbsR[I2][J] + Ea[I2] * AbsR[I1][J] + Eb[J1] * AbsR[I][J2] + Eb[J2] * AbsR[I][J1];
      if (!(Lhs <= Rhs)) return false;
    }
  }
  return true;
}

bool TOrientatedBox::Intersects(const TMaxMin& ABox) const { return Intersects(TOrientatedBox(ABox)); }

// The axis-aligned box around the eight corners, generally larger than the orientated box itself.
TMaxMin TOrientatedBox::Size() const {
  TMaxMin Result;
  for (const auto& P : Corners(*this)) Result.Add(P);
  return Result;
}

// ---------------------------------------------------------------------------------------------
// TRPoint

TRPoint::TRPoint(const TMVector& Vector) : X(Vector.X), Y(Vector.Y), Z(Vector.Z) {}

std::unique_ptr<TRPoint> TRPoint::Copy() const {
  auto Result = std::make_unique<TRPoint>();
  Result->Assign(*this);
  return Result;
}

// Only the six numeric values are copied. Name and Selected stay as they are in the target, so a
// point made by Copy has neither taken over from its source.
void TRPoint::Assign(const TRPoint& APoint) {
  X = APoint.X;
  Y = APoint.Y;
  Z = APoint.Z;
  R = APoint.R;
  T = APoint.T;
  N = APoint.N;
}

// Changes the coordinates alone and keeps R, T and N. Both Transform methods go through here, so
// they keep those values too.
void TRPoint::Assign(const TMVector& APoint) { XYZ(APoint.X, APoint.Y, APoint.Z); }

void TRPoint::XYZ(double aX, double aY, double aZ) {
  X = aX;
  Y = aY;
  Z = aZ;
}

// A component not listed here reads as 0, and SetCoord ignores it, so neither method raises.
double TRPoint::GetCoord(TCoordComponent Index) const {
  switch (Index) {
  case ccX: return X;
  case ccY: return Y;
  case ccZ: return Z;
  case ccR: return R;
  default: return 0;
  }
}

void TRPoint::SetCoord(TCoordComponent Index, double Val) {
  switch (Index) {
  case ccX: X = Val; break;
  case ccY: Y = Val; break;
  case ccZ: Z = Val; break;
  case ccR: R = Val; break;
  default: break;
  }
}

void TRPoint::Transform(const TMMatrix& AMatrix) { Assign(TransformPoint(AMatrix, Vec(*this))); }

void TRPoint::Transform(const TTransformationFunction& AFunction) { Assign(AFunction(Vec(*this))); }

// ---------------------------------------------------------------------------------------------
// Point pairs

TRPointPair::TRPointPair(bool AllocatePoints) {
  if (AllocatePoints) CreatePoints();
}

TRPointPair::~TRPointPair() = default;

// Creates only the points that are missing, so it may be called at any time without disturbing
// those already held.
void TRPointPair::CreatePoints() {
  if (!FP1) FP1 = std::make_unique<TRPoint>();
  if (!FP2) FP2 = std::make_unique<TRPoint>();
}

// Copies values into this pair's own points and never shares them. A point missing in APair leaves
// the corresponding point here unchanged.
void TRPointPair::Assign(const TRPointPair& APair) {
  CreatePoints();
  if (APair.FP1) FP1->Assign(*APair.FP1);
  if (APair.FP2) FP2->Assign(*APair.FP2);
}

// Takes ownership of both points. A null argument is replaced by a default point, because the
// setters, Copy and Transform dereference both without checking.
TRLine::TRLine(std::unique_ptr<TRPoint> A, std::unique_ptr<TRPoint> B) : TRPointPair(false) {
  FP1 = std::move(A);
  FP2 = std::move(B);
  CreatePoints();
}

void TRLine::SetP1(const TRPoint& Value) { FP1->Assign(Value); }
void TRLine::SetP2(const TRPoint& Value) { FP2->Assign(Value); }

std::unique_ptr<TRLine> TRLine::Copy() const { return std::make_unique<TRLine>(FP1->Copy(), FP2->Copy()); }

void TRLine::Transform(const TMMatrix& AMatrix) {
  FP1->Transform(AMatrix);
  FP2->Transform(AMatrix);
}

void TRLine::Transform(const TTransformationFunction& AFunction) {
  FP1->Transform(AFunction);
  FP2->Transform(AFunction);
}

// Exchanges the owners and not the values, so a pointer obtained earlier for the first end refers
// to the second end after a swap. Ends that ComparePoints treats as equal keep their order.
void TRLine::Sort() {
  if (ComparePoints(*FP1, *FP2) == 1) std::swap(FP1, FP2);
}

TRPointVector::TRPointVector() : TRPointPair(true) {}

TRPointVector::TRPointVector(const TMVector& APoint, const TMVector& AVector) : TRPointPair(true) {
  FP1->Assign(APoint);
  FP2->Assign(AVector);
}

void TRPointVector::SetPoint(const TRPoint& Value) { FP1->Assign(Value); }
void TRPointVector::SetVector(const TRPoint& Value) { FP2->Assign(Value); }

std::unique_ptr<TRPointVector> TRPointVector::Copy() const {
  auto Result = std::make_unique<TRPointVector>();
  Result->Assign(*this);
  return Result;
}

void TRPointVector::Transform(const TMMatrix& AMatrix) {
  Transform([&AMatrix](const TMVector& V) { return TransformPoint(AMatrix, V); });
}

// The vector is carried as the difference between its two transformed ends, so a translation moves
// the point and cancels out of the vector. Both old values are read before either is overwritten.
void TRPointVector::Transform(const TTransformationFunction& AFunction) {
  const TMVector P = Vec(*FP1), V = Vec(*FP2);
  const TMVector TP = AFunction(P);
  const TMVector TPV = AFunction(VectorAdd(P, V));
  FP1->Assign(TP);
  FP2->Assign(VectorSubtract(TP, TPV));
}

// ---------------------------------------------------------------------------------------------
// TRPoints

TRPoints::TRPoints() = default;

TRPoints::TRPoints(const TMVector& P1, const TMVector& P2) {
  Add(std::make_unique<TRPoint>(P1));
  Add(std::make_unique<TRPoint>(P2));
}

TRPoints::~TRPoints() = default;

// The access after the check is unguarded here and in the other lists, which relies on
// ListIndexError raising and not returning.
TRPoint* TRPoints::GetPoint(int Index) const {
  if (Index < 0 || Index >= Count()) ListIndexError(Index);
  return FList[Index].get();
}

// Destroys the points, so pointers to them become invalid. FTag is not reset here; Assign copies
// it separately.
void TRPoints::Clear() {
  FColored = false;
  FFilled = false;
  FFillColor = clNone;
  FDrawColor = clWhite;
  FList.clear();
}

void TRPoints::ReversePointOrder() { std::reverse(FList.begin(), FList.end()); }

void TRPoints::SetCapacity(int Value) {
  // Capacity only grows. A negative Value also stops at this comparison, before the cast could
  // turn it into a huge size.
  if (Value > Capacity()) FList.reserve(static_cast<size_t>(Value));
}

TRPoint* TRPoints::First() const {
  if (FList.empty()) ListIndexError(0);
  return FList.front().get();
}

TRPoint* TRPoints::Last() const {
  if (FList.empty()) ListIndexError(-1);
  return FList.back().get();
}

// The list takes ownership. The returned pointer stays valid while the list grows, because growth
// moves the owning pointers and not the points themselves.
TRPoint* TRPoints::Add(std::unique_ptr<TRPoint> APoint) {
  FList.push_back(std::move(APoint));
  return FList.back().get();
}

TRPoint* TRPoints::Insert(int Index, std::unique_ptr<TRPoint> APoint) {
  // Index may equal Count(), which appends.
  if (Index < 0 || Index > Count()) ListIndexError(Index);
  return FList.insert(FList.begin() + Index, std::move(APoint))->get();
}

void TRPoints::Delete(int Index) {
  if (Index < 0 || Index >= Count()) ListIndexError(Index);
  FList.erase(FList.begin() + Index);
}

// Searches by identity, not by coordinates, and hands ownership back to the caller. The result is
// null when the point is not in this list.
std::unique_ptr<TRPoint> TRPoints::Remove(const TRPoint* APoint) {
  auto It = std::find_if(FList.begin(), FList.end(), [APoint](const auto& P) { return P.get() == APoint; });
  if (It == FList.end()) return nullptr;
  std::unique_ptr<TRPoint> Result = std::move(*It);
  FList.erase(It);
  return Result;
}

void TRPoints::Exchange(int Index1, int Index2) {
  if (Index1 < 0 || Index1 >= Count()) ListIndexError(Index1);
  if (Index2 < 0 || Index2 >= Count()) ListIndexError(Index2);
  std::swap(FList[Index1], FList[Index2]);
}

void TRPoints::Transfer(TRPoints& APoints) {
  // Without this check the loop would append to the very list it is iterating over.
  if (&APoints == this) return;
  // Growth stays geometric: transfers onto a growing list must not copy it each time.
  for (auto& P : APoints.FList) FList.push_back(std::move(P));
  // The moved entries are null by now and must not remain in the source list.
  APoints.FList.clear();
}

void TRPoints::Assign(const TRPoints& APoints) {
  if (&APoints == this) return;
  // The points already held are reused, so that restoring a state (undo) or refreshing a copy
  // costs no allocation per point: the list is cleared as before (a derived list resets its own
  // state), then the kept points take the values a fresh copy would have.
  std::vector<std::unique_ptr<TRPoint>> Kept;
  // The points have to leave FList before Clear(), which would otherwise destroy the ones meant
  // for reuse.
  Kept.swap(FList);
  Clear();
  const size_t N = static_cast<size_t>(APoints.Count());
  if (Kept.size() > N) Kept.resize(N);
  Kept.reserve(N);
  // The source's points lie wherever they were made, often far out of the cache (a surface copies
  // every edge's curve some time after making it): they are asked for a few points ahead.
  constexpr size_t Ahead = 6;
  for (size_t I = 0; I < std::min(N, Ahead); ++I) __builtin_prefetch(APoints.FList[I].get());
  for (size_t I = 0; I < N; ++I) {
    if (I + Ahead < APoints.FList.size()) __builtin_prefetch(APoints.FList[I + Ahead].get());
    const TRPoint& Source = *APoints.GetPoint(static_cast<int>(I));
    // With 3 kept points and 5 in the source, the first three are overwritten in place and the
    // last two are new copies. Pointers to the reused points therefore stay valid and show the new
    // values.
    if (I < Kept.size()) {
      TRPoint& Target = *Kept[I];
      Target.Assign(Source);
      // As a copy: no name and no selection.
      Target.Name.clear();
      Target.Selected = false;
    } else {
      Kept.push_back(Source.Copy());
    }
  }
  FList.swap(Kept);
  FFilled = APoints.FFilled;
  FColored = APoints.FColored;
  FFillColor = APoints.FFillColor;
  FDrawColor = APoints.FDrawColor;
  FTag = APoints.FTag;
}

// Only hints to the processor; nothing is changed. Stage 0 asks for the array of pointers in steps
// of 64 bytes, and stage 1 reads that array to ask for the points. Stage 1 therefore gains most
// when it is called some time after stage 0. Other stages do nothing.
void TRPoints::Prefetch(int Stage) const {
  if (Stage == 0) {
    const char* Array = reinterpret_cast<const char*>(FList.data());
    for (size_t Offset = 0; Offset < FList.size() * sizeof(FList[0]); Offset += 64) __builtin_prefetch(Array + Offset);
  } else if (Stage == 1) {
    // A point may straddle two cache lines.
    for (const auto& P : FList) {
      __builtin_prefetch(P.get());
      __builtin_prefetch(reinterpret_cast<const char*>(P.get()) + sizeof(TRPoint) - 1);
    }
  }
}

// Gives the result of swapping two copied lists without allocating points. Where both lists have a
// point, the values change places and the objects stay, so pointers to them remain with their own
// list; only the surplus of the longer list changes owner.
void TRPoints::ExchangePoints(TRPoints& APoints) {
  if (&APoints == this) return;
  // Values as a copy has them: no name and no selection, on either side.
  auto AsCopied = [](TRPoint& P) {
    P.Name.clear();
    P.Selected = false;
  };
  // The counts are taken up front because the loops below lengthen the shorter list.
  const size_t Mine = FList.size(), Theirs = APoints.FList.size();
  for (size_t I = 0; I < std::min(Mine, Theirs); ++I) {
    TRPoint& A = *FList[I];
    TRPoint& B = *APoints.FList[I];
    std::swap(A.X, B.X);
    std::swap(A.Y, B.Y);
    std::swap(A.Z, B.Z);
    std::swap(A.R, B.R);
    std::swap(A.T, B.T);
    std::swap(A.N, B.N);
    AsCopied(A);
    AsCopied(B);
  }
  // The points only one side has move over whole: they are new to the side that takes them.
  for (size_t I = Theirs; I < Mine; ++I) {
    AsCopied(*FList[I]);
    APoints.FList.push_back(std::move(FList[I]));
  }
  for (size_t I = Mine; I < Theirs; ++I) {
    AsCopied(*APoints.FList[I]);
    FList.push_back(std::move(APoints.FList[I]));
  }
  // With 5 points here and 3 there, two have moved over: APoints already has 5, and this list
  // drops its two emptied entries. The resize that is not needed does nothing.
  FList.resize(Theirs);
  APoints.FList.resize(Mine);
  std::swap(FFilled, APoints.FFilled);
  std::swap(FColored, APoints.FColored);
  std::swap(FFillColor, APoints.FFillColor);
  std::swap(FDrawColor, APoints.FDrawColor);
  std::swap(FTag, APoints.FTag);
}

std::unique_ptr<TRPoints> TRPoints::Copy() const {
  auto Result = std::make_unique<TRPoints>();
  Result->Assign(*this);
  return Result;
}

void TRPoints::Transform(const TMMatrix& AMatrix) {
  for (int I = 0; I < Count(); ++I) GetPoint(I)->Transform(AMatrix);
}

void TRPoints::Transform(const TTransformationFunction& AFunction) {
  for (int I = 0; I < Count(); ++I) GetPoint(I)->Transform(AFunction);
}

void TRPoints::SetFillColor(TColor Value) {
  // Setting the colour already held returns early and leaves FFilled as it was, so the flag
  // records a change of colour and not merely a call. SetDrawColor follows the same rule.
  if (Value == FFillColor) return;
  FFillColor = Value;
  FFilled = true;
}

void TRPoints::SetDrawColor(TColor Value) {
  if (Value == FDrawColor) return;
  FDrawColor = Value;
  FColored = true;
}

void TRPoints::RemoveColor() {
  FColored = false;
  FFilled = false;
  FFillColor = 0;
  FDrawColor = clWhite;
}

// One pass finds the first and last selected index and whether there are gaps. Indices 2, 3 and 4
// are contiguous, while 2 and 4 give pssMulti with the same limits. With nothing selected both
// indices are -1.
TSelectionQuery TRPoints::SelectionQuery() const {
  int First = -1, Last = -1, Selected = 0;
  bool Contiguous = true;
  for (int I = 0; I < Count(); ++I) {
    if (!FList[I]->Selected) continue;
    if (First < 0)
      First = I;
    else if (I != Last + 1)
      Contiguous = false;
    Last = I;
    ++Selected;
  }
  TSelectionQuery Result;
  Result.StartIndex = First;
  Result.EndIndex = Last;
  if (Selected == 0)
    Result.Status = pssNone;
  else if (Selected == 1)
    Result.Status = pssSingle;
  else
    Result.Status = Contiguous ? pssContiguous : pssMulti;
  return Result;
}

std::unique_ptr<IMVectorIterator> TRPoints::Iterator() const { return std::make_unique<TRPointsIterator>(*this); }

TRPointsIterator::TRPointsIterator(const TRPoints& APoints) : FPoints(&APoints) {
  // An empty list is refused here so that DoFirst can read point 0 without a check. The iterator
  // keeps only a pointer, so the list must outlive it.
  if (APoints.Count() == 0) throw Exception("TRPointsIterator.Create - no points");
}

TMVector TRPointsIterator::DoFirst() {
  FIndex = 0;
  return Vec(*FPoints->GetPoint(0));
}

TMVector TRPointsIterator::DoNext() {
  // At the end the iterator stays on the last point and returns it again.
  if (FIndex < FPoints->Count() - 1) ++FIndex;
  return Vec(*FPoints->GetPoint(FIndex));
}

// True while the last point is the current one, not after it has been passed, so a loop that stops
// on this answer must still handle the current point. A list of one point is done straight after
// DoFirst.
bool TRPointsIterator::DoDone() { return FIndex == FPoints->Count() - 1; }

// Advances before testing, so Current is meant to be read only after this has answered true.
bool TRPointsEnumerator::MoveNext() { return ++FIndex < FPoints->Count(); }

TRPoint* TRPointsEnumerator::Current() const { return FPoints->GetPoint(FIndex); }

// ---------------------------------------------------------------------------------------------
// Free routines on points

int ComparePoints(const TRPoint& P, const TRPoint& Q) {
  // Compares X, then Y, then Z, and a difference below 1e-4 passes the decision on to the next
  // coordinate. For (0, 5, 0) and (0.00005, 3, 0) X counts as equal and Y gives 1.
  for (TCoordComponent C : {ccX, ccY, ccZ}) {
    const double D = P.GetCoord(C) - Q.GetCoord(C);
    if (std::abs(D) >= 1e-4) return D > 0 ? 1 : -1;
  }
  return 0;
}

std::unique_ptr<TRPoint> MakePoint(double X, double Y, double Z) {
  auto Result = std::make_unique<TRPoint>();
  Result->XYZ(X, Y, Z);
  return Result;
}

std::unique_ptr<TRPoint> MakePointFromVector(const TMVector& V) { return MakePoint(V.X, V.Y, V.Z); }

TMVector PointToVector(const TRPoint& P) { return Vec(P); }

double PointDistance(const TRPoint& P, const TRPoint& Q) { return DistanceBetweenPoints(Vec(P), Vec(Q)); }

// Each coordinate is tested on its own, so this is not a distance: points almost Tolerance apart
// in all three are equal. The comparison is strict, so a Tolerance of 0 matches nothing.
bool PointsEqual(const TRPoint& P, const TRPoint& Q, double Tolerance) {
  return std::abs(P.X - Q.X) < Tolerance && std::abs(P.Y - Q.Y) < Tolerance && std::abs(P.Z - Q.Z) < Tolerance;
}

bool SamePoint(const TRPoint& P, const TRPoint& Q) { return PointsEqual(P, Q, 1e-4); }

std::unique_ptr<TRPoint> PointAdd(const TRPoint& P, const TRPoint& Q) { return MakePoint(P.X + Q.X, P.Y + Q.Y, P.Z + Q.Z); }

std::unique_ptr<TRPoint> PointSubtract(const TRPoint& P, const TRPoint& Q) {
  return MakePoint(P.X - Q.X, P.Y - Q.Y, P.Z - Q.Z);
}

double PointDotProduct(const TRPoint& P, const TRPoint& Q) { return P.X * Q.X + P.Y * Q.Y + P.Z * Q.Z; }

std::unique_ptr<TRPoint> PointCrossProduct(const TRPoint& P, const TRPoint& Q) {
  return MakePointFromVector(CrossProduct(Vec(P), Vec(Q)));
}

double PointLength(const TRPoint& P) { return std::sqrt(PointDotProduct(P, P)); }

void NormalisePoint(TRPoint& P) {
  const double L = PointLength(P);
  // A zero vector has no direction and is left as it is; the negated test also leaves one with a
  // NaN length alone.
  if (!(L > 0)) return;
  P.X /= L;
  P.Y /= L;
  P.Z /= L;
}

std::unique_ptr<TRPoint> PointMidPoint(const TRPoint& P, const TRPoint& Q) {
  return MakePoint((P.X + Q.X) / 2, (P.Y + Q.Y) / 2, (P.Z + Q.Z) / 2);
}

// The angle's size comes from the cosine and its sign from the side of R on which the cross
// product lies. R must not lie in the plane of P and Q, since S and with it the result would then
// be 0.
double SignedAngleBetweenPoints(const TRPoint& P, const TRPoint& Q, const TRPoint& R) {
  const TMVector Pu = NormaliseVector(Vec(P)), Qu = NormaliseVector(Vec(Q)), Ru = NormaliseVector(Vec(R));
  const double C = DotProduct(Pu, Qu);
  // For opposite vectors the cross product vanishes and the sign would turn the angle into 0, so
  // they are answered here, always with the positive value.
  if (std::abs(C + 1) < 1e-10) return M_PI;
  const double S = DotProduct(CrossProduct(Pu, Qu), Ru); // q x p
  const double Sign = S > 0 ? 1 : (S < 0 ? -1 : 0);
  // Rounding can carry the cosine of parallel unit vectors just past 1.
  return Sign * std::acos(std::clamp(C, -1.0, 1.0));
}

// Finds the point on the segment P-Q where one coordinate takes Value. With X running from 2 to 6
// and Value 3, T is 0.25 and the other coordinates go a quarter of the way. A component other than
// X, Y or Z gives null, while a Value outside the segment or a segment constant in that coordinate
// raises.
std::unique_ptr<TRPoint> InterpolatePointsAt(const TRPoint& P, const TRPoint& Q, TCoordComponent Coord,
                                             double Value) {
  if (Coord != ccX && Coord != ccY && Coord != ccZ) return nullptr;
  const double A = P.GetCoord(Coord), B = Q.GetCoord(Coord);
  if (A == B || !(std::min(A, B) <= Value && Value <= std::max(A, B)))
    throw Exception("Interpolation of TRPoints out of Range");
  const double T = (Value - A) / (B - A);
  auto Result = MakePoint(P.X + T * (Q.X - P.X), P.Y + T * (Q.Y - P.Y), P.Z + T * (Q.Z - P.Z));
  // Sets the requested coordinate exactly, since the interpolation above may miss it by a rounding
  // error.
  Result->SetCoord(Coord, Value);
  return Result;
}

namespace {

// Lines P1-P2 and P3-P4 in the plane of coordinates (A, B); the third coordinate C is taken
// along P1-P2. Parallel or degenerate lines meet nowhere.
std::unique_ptr<TRPoint> IntersectionOfLines2DPoints(double A1, double B1, double C1, double A2, double B2,
                                                     double C2, double A3, double B3, double A4, double B4,
                                                     double& A, double& B, double& C) {
  // The cross product of the two directions is zero for parallel or zero-length lines. NaN or
  // infinite coordinates are caught by the finiteness test.
  const double Cross = (A2 - A1) * (B4 - B3) - (B2 - B1) * (A4 - A3);
  if (std::abs(Cross) < 1e-30 || !std::isfinite(Cross)) return nullptr;
  A = A1;
  B = B1;
  IntersectionOfLines2D(A1, B1, A2, B2, A3, B3, A4, B4, A, B);
  // T is the position along P1-P2, measured in A unless that line has constant A. B must then
  // vary, as otherwise the cross product would have been 0. T is not limited to 0 to 1, because
  // the lines are unbounded.
  const double T = A1 != A2 ? (A - A1) / (A2 - A1) : (B - B1) / (B2 - B1);
  C = C1 + T * (C2 - C1);
  // The point returned is still blank and only signals success; the caller fills it from A, B and
  // C in its own coordinate order.
  return std::make_unique<TRPoint>();
}

} // namespace

std::unique_ptr<TRPoint> IntersectionOfLinesXY(const TRPoint& P1, const TRPoint& P2, const TRPoint& P3,
                                               const TRPoint& P4) {
  double X = 0, Y = 0, Z = 0;
  auto Result = IntersectionOfLines2DPoints(P1.X, P1.Y, P1.Z, P2.X, P2.Y, P2.Z, P3.X, P3.Y, P4.X, P4.Y, X, Y, Z);
  if (Result) Result->XYZ(X, Y, Z);
  return Result;
}

std::unique_ptr<TRPoint> IntersectionOfLinesYZ(const TRPoint& P1, const TRPoint& P2, const TRPoint& P3,
                                               const TRPoint& P4) {
  double X = 0, Y = 0, Z = 0;
  // The roles rotate: Y and Z span the plane and X is the coordinate carried along P1-P2, so the
  // outputs are passed as Y, Z, X.
  auto Result = IntersectionOfLines2DPoints(P1.Y, P1.Z, P1.X, P2.Y, P2.Z, P2.X, P3.Y, P3.Z, P4.Y, P4.Z, Y, Z, X);
  if (Result) Result->XYZ(X, Y, Z);
  return Result;
}

double PointTriangleArea(const TRPoint& P1, const TRPoint& P2, const TRPoint& P3) {
  const TMVector U = VectorSubtract(Vec(P1), Vec(P2)), V = VectorSubtract(Vec(P1), Vec(P3));
  return VectorLength(CrossProduct(U, V)) / 2;
}

// Half the cross product of the diagonals, which is exact for a flat quadrilateral whose corners
// are given in order round its edge. The unit square has diagonals of length 1.414 at right
// angles, giving 2 / 2 = 1.
double PointQuadArea(const TRPoint& P1, const TRPoint& P2, const TRPoint& P3, const TRPoint& P4) {
  const TMVector U = VectorSubtract(Vec(P1), Vec(P3)), V = VectorSubtract(Vec(P2), Vec(P4));
  return VectorLength(CrossProduct(U, V)) / 2;
}

void ProjectPointsOntoPlane(TRPoints& Points, const TMPlane& Plane, TPlaneProjection Projection) {
  TMVector Direction;
  switch (Projection) {
  case ppProjectInX: Direction = XAxis; break;
  case ppProjectInY: Direction = YAxis; break;
  case ppProjectInZ: Direction = ZAxis; break;
  default: Direction = Plane.Normal; break;
  }
  // Checked before the loop, so an impossible projection raises while the points are still
  // unmoved.
  if (!(std::abs(DotProduct(Plane.Normal, Direction)) >= 1e-30))
    throw Exception("Geom.ProjectPointsOntoPlane - Projection is Parallel to Plane");
  for (int I = 0; I < Points.Count(); ++I) {
    TRPoint& P = *Points[I];
    P.Assign(IntersectionOfLineAndPlane(MakeVectorLine(Vec(P), Direction), Plane));
  }
}

// Fits a plane in one of two ways. fitOrthogonal minimises the perpendicular distances through the
// eigenvectors of the scatter matrix; the other directions minimise the distances along one
// coordinate axis through the normal equations. The orthogonal fit leaves Plane untouched when
// there are no points or no clear answer.
void LeastSquaresPlane(const TRPoints& Points, TLeastSquaresFitDirection Direction, TMPlane& Plane) {
  const int N = Points.Count();
  if (Direction == fitOrthogonal) {
    if (N == 0) return;
    TMVector C;
    TMMatrix S = ScatterMatrix(Points, C);
    std::array<double, 4> D{};
    int NRot = 0;
    TMMatrix V = IdentityMatrix;
    Jacobi(S, 3, D, NRot, V);
    // Eigenvalues within rounding noise of each other (1e-10 of the largest) count as equal, so
    // that collinear or isotropic points leave the plane unchanged.
    const double Noise = 1e-10 * std::max({std::abs(D[0]), std::abs(D[1]), std::abs(D[2])});
    for (int K = 0; K < 3; ++K) {
      const int K1 = (K + 1) % 3, K2 = (K + 2) % 3;
      // The normal is the direction of least spread, and the plane passes through the mean. The
      // smallest eigenvalue has to be clearly below both others: collinear points have two
      // eigenvalues near 0, neither of which wins.
      if (D[K] < D[K1] - Noise && D[K] < D[K2] - Noise) {
        Plane.Normal = Column(V, K);
        Plane.Offset = DotProduct(Plane.Normal, C);
        return;
      }
    }
    return;
  }
  // Sums of the coordinates and their products; U, V are the two free coordinates and W the
  // fitted one: W = a U + b V + c.
  double Su = 0, Sv = 0, Sw = 0, Suu = 0, Suv = 0, Svv = 0, Suw = 0, Svw = 0;
  for (int I = 0; I < N; ++I) {
    const TRPoint& P = *Points[I];
    double U, V, W;
    switch (Direction) {
    case fitX: U = P.Y, V = P.Z, W = P.X; break;
    case fitY: U = P.X, V = P.Z, W = P.Y; break;
    default: U = P.X, V = P.Y, W = P.Z; break;
    }
    Su += U;
    Sv += V;
    Sw += W;
    Suu += U * U;
    Suv += U * V;
    Svv += V * V;
    Suw += U * W;
    Svw += V * W;
  }
  TMMatrix M = IdentityMatrix;
  // The normal equations of W = a U + b V + c, row by row. N takes the place of the sum of ones,
  // and the fourth row and column stay those of the identity so that the 4 by 4 inverse and
  // TransformPoint can be used.
  M[0] = Suu, M[1] = Suv, M[2] = Su;
  M[4] = Suv, M[5] = Svv, M[6] = Sv;
  M[8] = Su, M[9] = Sv, M[10] = N;
  // A singular system inverts to the zero matrix and so fits a = b = c = 0.
  const TMVector Abc = TransformPoint(MatrixInverse(M), {Suw, Svw, Sw});
  const double A = Abc.X, B = Abc.Y, C = Abc.Z;
  // Rewriting the fit as W - a U - b V = c and dividing by L gives a unit normal and its offset.
  // For Z = X + 2, a = 1, b = 0 and c = 2, so the normal is (-0.707, 0, 0.707) and the offset
  // 1.414. The component along the fitted axis is always positive.
  const double L = std::sqrt(A * A + B * B + 1);
  switch (Direction) {
  case fitX: Plane.Normal = {1 / L, -A / L, -B / L}; break;
  case fitY: Plane.Normal = {-A / L, 1 / L, -B / L}; break;
  default: Plane.Normal = {-A / L, -B / L, 1 / L}; break;
  }
  Plane.Offset = C / L;
}

// ---------------------------------------------------------------------------------------------
// TPolygon

namespace {

// Fixed notation with three decimals and "." whatever the locale; -0 is written as 0.
std::string Fixed3(double Value) {
  if (Value == 0) Value = 0; // drops the sign of -0
  // The largest double has 309 digits before the point, so with a sign, the point and three
  // decimals every finite value fits.
  char Buffer[400];
  auto [End, Error] = std::to_chars(Buffer, Buffer + sizeof Buffer, Value, std::chars_format::fixed, 3);
  return Error == std::errc() ? std::string(Buffer, End) : std::string("NAN");
}

// Reads whitespace-separated tokens of one record, continuing on the following lines when a
// line runs out (as a text-file reader does), and remembers the first line for messages.
class TRecordReader {
public:
  explicit TRecordReader(std::istream& AStream) : FStream(AStream) {}

  // The next token, or false at the end of the stream.
  bool Next(std::string& Token) {
    for (;;) {
      while (FPos < FLine.size() && static_cast<unsigned char>(FLine[FPos]) <= ' ') ++FPos;
      if (FPos < FLine.size()) break;
      if (!std::getline(FStream, FLine)) return false;
      // Lines that end in CR LF leave the CR behind, because getline removes only the LF.
      if (!FLine.empty() && FLine.back() == '\r') FLine.pop_back();
      // Leading blank lines are passed over, so messages quote the first line that has text.
      if (FFirstLine.empty()) FFirstLine = FLine;
      FPos = 0;
    }
    const size_t Start = FPos;
    while (FPos < FLine.size() && static_cast<unsigned char>(FLine[FPos]) > ' ') ++FPos;
    Token = FLine.substr(Start, FPos - Start);
    return true;
  }
  const std::string& Line() const { return FFirstLine; }

private:
  std::istream& FStream;
  std::string FLine;
  std::string FFirstLine;
  size_t FPos = 0;
};

} // namespace

TPolygon::TPolygon() = default;

TPolygon::TPolygon(TPolygonType PType) { New(PType); }

TPolygon::~TPolygon() = default;

namespace {

// Gives a kept point the state of a newly made one: default values, no name, not selected.
void RenewPoint(TRPoint& P) {
  static const TRPoint Fresh;
  P.Assign(Fresh);
  P.Name.clear();
  P.Selected = Fresh.Selected;
}

} // namespace

// The first three corners are stored in the polygon itself, and a bit in FHeld tells whether each
// one counts as present. A corner that becomes present is renewed first, so values left from an
// earlier use do not reappear. Index must be 0 to 2.
TRPoint& TPolygon::Hold(int Index) {
  if (!Held(Index)) {
    RenewPoint(FC[Index]);
    FHeld = static_cast<uint8_t>(FHeld | (1u << Index));
  }
  return FC[Index];
}

// The first three corners are reset in place, so pointers to them stay valid. The fourth is a
// separate object that is replaced or released, so a pointer to it does not survive.
void TPolygon::New(TPolygonType PType) {
  FPolygonType = PType;
  for (TRPoint& P : FC) RenewPoint(P);
  FHeld = 0b111;
  if (PType == ptQuad)
    FP4 = std::make_unique<TRPoint>();
  else
    FP4.reset();
  FEdgeColor = clWhite;
  FFillColor = clNone;
}

std::unique_ptr<TPolygon> TPolygon::Copy() const {
  auto Result = std::make_unique<TPolygon>(FPolygonType);
  Result->Assign(*this);
  return Result;
}

void TPolygon::Assign(const TPolygon& APolygon) {
  if (&APolygon == this) return;
  FPolygonType = APolygon.FPolygonType;
  // Corners the source does not hold leave those of this polygon as they are, and the same goes
  // for vertex normals below.
  for (int I = 0; I < 3; ++I)
    if (const TRPoint* Source = APolygon.Held(I)) Hold(I).Assign(*Source);
  if (APolygon.FPolygonType == ptQuad) {
    // A triangle taking a quadrilateral's values needs a fourth corner to hold them.
    if (!FP4) FP4 = std::make_unique<TRPoint>();
    if (APolygon.FP4) FP4->Assign(*APolygon.FP4);
  } else
    FP4.reset();
  for (int I = 0; I < 3; ++I)
    if (APolygon.FN[I]) SetNormal(I, *APolygon.FN[I]);
  FFillColor = APolygon.FFillColor;
  FHasFillColor = APolygon.FHasFillColor;
  FEdgeColor = APolygon.FEdgeColor;
  FHasEdgeColor = APolygon.FHasEdgeColor;
  Selected = APolygon.Selected;
}

// Unlike the lists, this answers null for an index out of range or a corner not present, so
// callers have to check.
TRPoint* TPolygon::GetPoint(int Index) const {
  if (Index >= 0 && Index <= 2) return Held(Index);
  return Index == 3 ? FP4.get() : nullptr;
}

// The first three corners take over the values, name and selection of Val, and Val itself is
// destroyed on return; a pointer to it must not be kept. The fourth corner keeps the object handed
// in. A null Val removes the corner.
void TPolygon::SetPoint(int Index, std::unique_ptr<TRPoint> Val) {
  if (Index < 0 || Index > 3) return;
  if (Index == 3)
    FP4 = std::move(Val);
  else if (!Val)
    FHeld = static_cast<uint8_t>(FHeld & ~(1u << Index));
  else {
    TRPoint& P = Hold(Index);
    P.Assign(*Val);
    P.Name = std::move(Val->Name);
    P.Selected = Val->Selected;
  }
  // Setting the third corner makes the polygon a triangle and drops any fourth corner, so a
  // quadrilateral has to be filled with the fourth corner last.
  if (Index == 2) {
    FPolygonType = ptTri;
    FP4.reset();
  } else if (Index == 3)
    FPolygonType = ptQuad;
}

TRPoint* TPolygon::GetNormal(int Index) const { return Index >= 0 && Index <= 2 ? FN[Index].get() : nullptr; }

void TPolygon::SetNormal(int Index, const TRPoint& Val) {
  // An index out of range is ignored, and AssignVertexNormal relies on this when PointIndex finds
  // no corner and returns -1.
  if (Index < 0 || Index > 2) return;
  if (FN[Index].get() == &Val) return;
  if (FN[Index])
    FN[Index]->Assign(Val);
  else
    FN[Index] = Val.Copy();
}

bool TPolygon::VertexNormals() const { return FN[0] && FN[1] && FN[2]; }

// Matches the same object or a position within the tolerance of SamePoint. If several corners
// match, the lowest index wins.
int TPolygon::PointIndex(const TRPoint& Point) const {
  for (int I = 0; I < Count(); ++I)
    if (const TRPoint* P = GetPoint(I); P && (P == &Point || SamePoint(*P, Point))) return I;
  return -1;
}

void TPolygon::AssignVertexNormal(const TRPoint& APoint, const TRPoint& ANormal) { SetNormal(PointIndex(APoint), ANormal); }

void TPolygon::SetFillColor(TColor Value) {
  FFillColor = Value;
  FHasFillColor = true;
}

void TPolygon::SetEdgeColor(TColor Value) {
  FEdgeColor = Value;
  FHasEdgeColor = true;
}

void TPolygon::RequireCorners(const char* Operation) const {
  for (int I = 0; I < Count(); ++I)
    if (!GetPoint(I)) throw Exception(std::string("TPolygon.") + Operation + " - Polygon has no corners");
}

TMVector TPolygon::Corner(int Index) const { return Vec(*GetPoint(Index)); }

void TPolygon::Insert(int Index, const TMVector& APoint) {
  if (Index < 0 || Index > 3) throw Exception("TPolygon.Insert - Point index is outside range, expected [0, 3]");
  if (Count() != 3) throw Exception("TPolygon.Insert - Point can only be inserted into a polygon with 3 points");
  RequireCorners("Insert");
  // The corners form a ring, so inserting before the first is the same as appending after the
  // last, and the first corner stays where it is.
  if (Index == 0) Index = 3;
  FP4 = std::make_unique<TRPoint>();
  // Runs downwards so that each value is moved before it is overwritten. Inserting X at 1 into A,
  // B, C gives A, X, B, C.
  for (int I = 2; I >= Index; --I) GetPoint(I + 1)->Assign(*GetPoint(I));
  GetPoint(Index)->XYZ(APoint.X, APoint.Y, APoint.Z);
  FPolygonType = ptQuad;
}

void TPolygon::Delete(int Index) {
  if (Index < 0 || Index > 3) throw Exception("TPolygon.Delete - Point index is outside range, expected [0, 3]");
  if (Count() != 4) throw Exception("TPolygon.Delete - Point can only be deleted from a polygon with 4 points");
  RequireCorners("Delete");
  // Closes the gap upwards: deleting 1 from A, B, C, D leaves A, C, D. The last value then exists
  // twice until the fourth corner is released.
  for (int I = Index; I <= 2; ++I) GetPoint(I)->Assign(*GetPoint(I + 1));
  FP4.reset();
  FPolygonType = ptTri;
}

// Swapping the first and third corners reverses the direction round the face for triangles and
// quadrilaterals alike: A, B, C, D becomes C, B, A, D. Values are exchanged and not objects, and
// nothing happens when either corner is absent.
void TPolygon::FlipNormal() {
  TRPoint* A = Held(0);
  TRPoint* C = Held(2);
  if (!A || !C) return;
  TRPoint Temp;
  Temp.Assign(*A);
  A->Assign(*C);
  C->Assign(Temp);
}

void TPolygon::Transform(const TMMatrix& AMatrix) {
  for (int I = 0; I < 4; ++I)
    if (TRPoint* P = GetPoint(I)) P->Transform(AMatrix);
  for (auto& N : FN)
    if (N) N->Transform(AMatrix);
}

void TPolygon::Transform(const TTransformationFunction& AFunction) {
  for (int I = 0; I < 4; ++I)
    if (TRPoint* P = GetPoint(I)) P->Transform(AFunction);
  for (auto& N : FN)
    if (N) N->Transform(AFunction);
}

double TPolygon::Max(double A, double B, double C, double D) { return std::max(std::max(A, B), std::max(C, D)); }
double TPolygon::Min(double A, double B, double C, double D) { return std::min(std::min(A, B), std::min(C, D)); }

double TPolygon::Ave(double A, double B, double C, double D) const {
  return Count() == 4 ? (A + B + C + D) / 4 : (A + B + C) / 3;
}

namespace {

// A triangle passes its third value again as D, which cannot change a maximum or minimum, while
// Ave leaves D out when there are three corners.
double Position(const TPolygon& P, TPositionType Pt, double A, double B, double C, double D) {
  switch (Pt) {
  case pMax: return TPolygon::Max(A, B, C, D);
  case pMin: return TPolygon::Min(A, B, C, D);
  default: return P.Ave(A, B, C, D);
  }
}

} // namespace

double TPolygon::X(TPositionType Pt) const {
  RequireCorners("X");
  return Position(*this, Pt, FC[0].X, FC[1].X, FC[2].X, Count() == 4 ? FP4->X : FC[2].X);
}

double TPolygon::Y(TPositionType Pt) const {
  RequireCorners("Y");
  return Position(*this, Pt, FC[0].Y, FC[1].Y, FC[2].Y, Count() == 4 ? FP4->Y : FC[2].Y);
}

double TPolygon::Z(TPositionType Pt) const {
  RequireCorners("Z");
  return Position(*this, Pt, FC[0].Z, FC[1].Z, FC[2].Z, Count() == 4 ? FP4->Z : FC[2].Z);
}

TMaxMin TPolygon::MaxMin() const {
  // Filled in the record's own order, maxima first.
  return {X(pMax), Y(pMax), Z(pMax), X(pMin), Y(pMin), Z(pMin)};
}

std::unique_ptr<TRPoint> TPolygon::Centre() const { return MakePoint(X(pCentre), Y(pCentre), Z(pCentre)); }

double TPolygon::Area() const {
  RequireCorners("Area");
  if (Count() == 4) return PointQuadArea(FC[0], FC[1], FC[2], *FP4);
  return PointTriangleArea(FC[0], FC[1], FC[2]);
}

namespace {

// Cross(U, V) is the usual right-handed U x V.
using vecmath::Cross;

} // namespace

// A quadrilateral uses its two diagonals, so all four corners have a say even when they are not in
// one plane. A face without area keeps the zero vector, as the division is skipped.
std::unique_ptr<TRPoint> TPolygon::Normal() const {
  RequireCorners("Normal");
  const TMVector U = VectorSubtract(Corner(0), Corner(2));
  const TMVector V = Count() == 4 ? VectorSubtract(Corner(1), Corner(3)) : VectorSubtract(Corner(1), Corner(0));
  TMVector N = Cross(U, V);
  const double L = VectorLength(N);
  if (L != 0) N = VectorScale(N, 1 / L);
  return MakePointFromVector(N);
}

std::unique_ptr<TRPointVector> TPolygon::NormalVector() const {
  return std::make_unique<TRPointVector>(PointToVector(*Centre()), PointToVector(*Normal()));
}

TMPlane TPolygon::Plane() const {
  RequireCorners("Plane");
  const TMVector U = VectorSubtract(Corner(0), Corner(2));
  const TMVector V = Count() == 4 ? VectorSubtract(Corner(1), Corner(3)) : VectorSubtract(Corner(0), Corner(1));
  TMPlane Result;
  Result.Normal = NormaliseVector(Cross(U, V));
  // The plane is laid through the first corner; the other corners of a warped quadrilateral may
  // lie off it.
  Result.Offset = DotProduct(Result.Normal, Corner(0));
  return Result;
}

TMTriangle TPolygon::Triangle() const {
  if (Count() == 4) throw Exception("TPolygon.Triangle - Polygon is a Quadrilateral");
  RequireCorners("Triangle");
  return {Corner(0), Corner(1), Corner(2)};
}

// One line per polygon: the corner count, then X, Y and Z of each corner with three decimals.
// Coordinates are thus rounded to 0.001 in the file, and normals and colours are not written.
// Missing corners raise before anything is written.
void TPolygon::WriteDataToFile(std::ostream& F) const {
  RequireCorners("WriteDataToFile");
  std::string Line = Count() == 4 ? "4" : "3";
  for (int I = 0; I < Count(); ++I)
    for (const TRPoint* P = GetPoint(I); double V : {P->X, P->Y, P->Z}) {
      Line += ' ';
      Line += Fixed3(V);
    }
  Line += '\n';
  F << Line;
}

void TPolygon::ReadDataFromFile(std::istream& F) {
  // The reader takes whole lines from the stream, so text after the last number on a line is lost
  // with it and the next record has to start on a new line.
  TRecordReader Reader(F);
  std::string Token;
  if (!Reader.Next(Token)) throw EReadError("TPolygon.ReadDataFromFile - Polygon record is missing");
  int Count = 0;
  const auto [CountEnd, CountError] = std::from_chars(Token.data(), Token.data() + Token.size(), Count);
  // The whole token must be the number, so "3x" is refused even though its first character
  // converts.
  if (CountError != std::errc() || CountEnd != Token.data() + Token.size() || (Count != 3 && Count != 4))
    throw EReadError("TPolygon.ReadDataFromFile - Invalid polygon record \"" + Reader.Line() +
                     "\": the corner count must be 3 or 4");
  double Values[12];
  for (int I = 0; I < Count * 3; ++I) {
    if (!Reader.Next(Token))
      throw EReadError("TPolygon.ReadDataFromFile - Polygon record \"" + Reader.Line() + "\" is incomplete");
    double Value = 0;
    if (!TryTextToFloat(Token, Value))
      throw EReadError("TPolygon.ReadDataFromFile - Invalid number \"" + Token + "\" in line \"" + Reader.Line() +
                       "\"");
    Values[I] = Value;
  }
  // The polygon is changed only after every value has been read, so a record that raises leaves it
  // as it was.
  New(Count == 4 ? ptQuad : ptTri);
  for (int I = 0; I < Count; ++I) GetPoint(I)->XYZ(Values[3 * I], Values[3 * I + 1], Values[3 * I + 2]);
}

// ---------------------------------------------------------------------------------------------
// TPolygons

TPolygons::~TPolygons() = default;

TPolygon* TPolygons::GetPolygon(int Index) const {
  if (Index < 0 || Index >= Count()) ListIndexError(Index);
  return FList[Index];
}

// Only the pointer is stored: the list neither copies nor frees the polygon, which must outlive
// its entry here.
void TPolygons::Add(TPolygon* APolygon) {
  FList.push_back(APolygon);
  Changed();
}

void TPolygons::Insert(int Index, TPolygon* APolygon) {
  if (Index < 0 || Index > Count()) ListIndexError(Index);
  FList.insert(FList.begin() + Index, APolygon);
  Changed();
}

void TPolygons::Delete(int Index) {
  if (Index < 0 || Index >= Count()) ListIndexError(Index);
  FList.erase(FList.begin() + Index);
  Changed();
}

void TPolygons::Delete(TPolygon* APolygon) { Remove(APolygon); }

// Removes the first entry for this polygon only. Changed() is called even when none was found.
void TPolygons::Remove(TPolygon* APolygon) {
  auto It = std::find(FList.begin(), FList.end(), APolygon);
  if (It != FList.end()) FList.erase(It);
  Changed();
}

void TPolygons::Clear() {
  FList.clear();
  Changed();
}

TPolygon* TPolygons::First() const { return GetPolygon(0); }
TPolygon* TPolygons::Last() const { return GetPolygon(Count() - 1); }

void TPolygons::Transform(const TMMatrix& AMatrix) {
  // A polygon entered twice is transformed twice.
  for (TPolygon* P : FList) P->Transform(AMatrix);
  Changed();
}

void TPolygons::Transform(const TTransformationFunction& AFunction) {
  for (TPolygon* P : FList) P->Transform(AFunction);
  Changed();
}

// ---------------------------------------------------------------------------------------------
// TLinksList

void TLinksList::Add(int N1, int N2) {
  auto Link = std::make_unique<TLink>();
  Link->N1 = N1;
  Link->N2 = N2;
  FList.push_back(std::move(Link));
}

TLink* TLinksList::GetLink(int Index) const {
  if (Index < 0 || Index >= Count()) ListIndexError(Index);
  return FList[Index].get();
}

void TLinksList::Swap() {
  for (auto& L : FList) L->Swap();
}

void TLinksList::Sort() {
  if (Count() > 1) QuickSort(0, Count() - 1);
}

void TLinksList::QuickSort(int L, int R) {
  // Orders by N1 and then by N2: (2, 1), (1, 5), (1, 3) becomes (1, 3), (1, 5), (2, 1).
  auto Before = [](const TLink& A, const TLink& B) { return A.N1 < B.N1 || (A.N1 == B.N1 && A.N2 < B.N2); };
  // Recursing on the smaller part and looping on the larger keeps the depth logarithmic.
  while (L < R) {
    // A copy and not a reference, because the swaps below may move the pivot's entry while it is
    // still being compared.
    const TLink Pivot = *FList[(L + R) / 2];
    int I = L, J = R;
    do {
      while (Before(*FList[I], Pivot)) ++I;
      while (Before(Pivot, *FList[J])) --J;
      if (I <= J) {
        std::swap(FList[I], FList[J]);
        ++I;
        --J;
      }
    } while (I <= J);
    if (J - L < R - I) {
      if (L < J) QuickSort(L, J);
      L = I;
    } else {
      if (I < R) QuickSort(I, R);
      R = J;
    }
  }
}

void TLinksList::SaveToFile(const std::string& Filename) const {
  // Binary mode keeps the line end a single LF on every platform.
  std::ofstream F(Filename, std::ios::out | std::ios::trunc | std::ios::binary);
  if (!F) throw EInOutError(LastIOResultMessage());
  for (const auto& L : FList) F << Format("%10d%10d", L->N1, L->N2) << '\n';
  // Writing is buffered, so an error such as a full disk may show only once the buffer is flushed;
  // the state is therefore tested after it.
  F.flush();
  if (!F) throw EInOutError(LastIOResultMessage());
}

// ---------------------------------------------------------------------------------------------
// TLines

void TLines::Add(std::unique_ptr<TRPoint> Point1, std::unique_ptr<TRPoint> Point2) {
  FList.push_back(std::make_unique<TRLine>(std::move(Point1), std::move(Point2)));
}

void TLines::Add(double X1, double Y1, double Z1, double X2, double Y2, double Z2) {
  Add(TMVector{X1, Y1, Z1}, TMVector{X2, Y2, Z2});
}

void TLines::Add(const TMVector& Vector1, const TMVector& Vector2) {
  Add(MakePointFromVector(Vector1), MakePointFromVector(Vector2));
}

// Appends copies, so the two lists share no lines. Access by index stays valid when the list is
// added to itself and its storage moves.
void TLines::Add(const TLines& Lines) {
  const int N = Lines.Count(); // Lines may be this list
  for (int I = 0; I < N; ++I) FList.push_back(Lines.FList[I]->Copy());
}

void TLines::Assign(const TLines& ALines) {
  // Clear() would empty the source if it were this same list.
  if (&ALines == this) return;
  Clear();
  Add(ALines);
}

std::unique_ptr<TLines> TLines::Copy() const {
  auto Result = std::make_unique<TLines>();
  Result->Add(*this);
  return Result;
}

void TLines::Delete(int Index) {
  if (Index < 0 || Index >= Count()) ListIndexError(Index);
  FList.erase(FList.begin() + Index);
}

TRLine* TLines::GetLine(int Index) const {
  if (Index < 0 || Index >= Count()) ListIndexError(Index);
  return FList[Index].get();
}

TRLine* TLines::First() const { return GetLine(0); }
TRLine* TLines::Last() const { return GetLine(Count() - 1); }

// An empty list gives an unassigned box.
TMaxMin TLines::MaxMin() const {
  TMaxMin Result;
  for (const auto& L : FList) {
    Result.Add(*L->P1());
    Result.Add(*L->P2());
  }
  return Result;
}

void TLines::Tranform(const TMMatrix& AMatrix) {
  for (auto& L : FList) L->Transform(AMatrix);
}

void TLines::Tranform(const TTransformationFunction& AFunction) {
  for (auto& L : FList) L->Transform(AFunction);
}

void TLines::SaveToFile(const std::string& FileName) const {
  std::ofstream F(FileName, std::ios::out | std::ios::trunc | std::ios::binary);
  if (!F) throw EInOutError(LastIOResultMessage());
  for (const auto& L : FList)
    F << Format("%16.8f %16.8f %16.8f - %16.8f %16.8f %16.8f", L->P1()->X, L->P1()->Y, L->P1()->Z, L->P2()->X,
                L->P2()->Y, L->P2()->Z)
      << '\n';
  F.flush();
  if (!F) throw EInOutError(LastIOResultMessage());
}

// ---------------------------------------------------------------------------------------------
// TInfoMessage

void TInfoMessage::Initialise() {
  FHasExtents = false;
  FHasPosition = false;
  FHasReference = false;
  FReference = nullptr;
}

// Extents replace a position, so at most the extents remain marked after this call. A cleared box
// is stored but does not count as extents.
void TInfoMessage::SetExtents(const TMaxMin& ABox) {
  FExtents = ABox;
  FHasExtents = !ABox.Unassigned();
  FHasPosition = false;
}

bool TInfoMessage::HasExtents() const { return FHasExtents && !FExtents.Unassigned(); }

// The object is not owned and has to outlive the message. Even a null pointer marks the reference
// as set.
void TInfoMessage::SetReference(const TObject* AObject) {
  FReference = AObject;
  FHasReference = true;
}

// ---------------------------------------------------------------------------------------------
// Free routines on faces

bool PolygonInMaxMin(const TPolygon& Polygon, const TMaxMin& B) {
  // One corner inside or on the box is enough. Only corners are tested, not edges or the interior
  // of the face.
  for (int I = 0; I < Polygon.Count(); ++I)
    if (const TRPoint* P = Polygon.GetPoint(I); P && PointInMaxMin(*P, B)) return true;
  return false;
}

// Copies the values of the points, which stay with the caller. The overloads taking vectors set
// coordinates only and leave R, T and N at their defaults.
std::unique_ptr<TPolygon> MakeTriangle(const TRPoint& P1, const TRPoint& P2, const TRPoint& P3) {
  auto Result = std::make_unique<TPolygon>(ptTri);
  Result->P1()->Assign(P1);
  Result->P2()->Assign(P2);
  Result->P3()->Assign(P3);
  return Result;
}

std::unique_ptr<TPolygon> MakeQuad(const TRPoint& P1, const TRPoint& P2, const TRPoint& P3, const TRPoint& P4) {
  auto Result = std::make_unique<TPolygon>(ptQuad);
  Result->P1()->Assign(P1);
  Result->P2()->Assign(P2);
  Result->P3()->Assign(P3);
  Result->P4()->Assign(P4);
  return Result;
}

std::unique_ptr<TPolygon> MakeTriangle(const TMVector& V1, const TMVector& V2, const TMVector& V3) {
  auto Result = std::make_unique<TPolygon>(ptTri);
  Result->P1()->Assign(V1);
  Result->P2()->Assign(V2);
  Result->P3()->Assign(V3);
  return Result;
}

std::unique_ptr<TPolygon> MakeQuad(const TMVector& V1, const TMVector& V2, const TMVector& V3, const TMVector& V4) {
  auto Result = std::make_unique<TPolygon>(ptQuad);
  Result->P1()->Assign(V1);
  Result->P2()->Assign(V2);
  Result->P3()->Assign(V3);
  Result->P4()->Assign(V4);
  return Result;
}

// Values closer to 0 than 1e-4, the tolerance of SamePoint, count as lying on the plane.
int ToleranceSign(double Value) {
  if (std::abs(Value) < 1e-4) return 0;
  return Value > 0 ? 1 : -1;
}

namespace {

// The corners of a triangle, their sides of the plane and the edge cuts, visited in the order
// P1, cut P1-P2, P2, cut P2-P3, P3, cut P3-P1. A cut has side 0.
template <typename Visit>
void WalkTriangle(const TPolygon& Polygon, const TMPlane& Plane, Visit&& AddPoint) {
  // Only the first three corners are visited, so a fourth corner plays no part in the walk.
  const TRPoint* P[3] = {Polygon.P1(), Polygon.P2(), Polygon.P3()};
  for (const TRPoint* Q : P)
    if (!Q) throw Exception("TPolygon - Polygon has no corners");
  int S[3];
  for (int I = 0; I < 3; ++I) S[I] = ToleranceSign(DotProduct(Plane.Normal, Vec(*P[I])) - Plane.Offset);
  for (int I = 0; I < 3; ++I) {
    const int J = (I + 1) % 3;
    AddPoint(*P[I], S[I]);
    // An edge is cut only when its ends lie strictly on opposite sides; a corner on the plane
    // already serves as the cut. Sides 1, -1, 0 visit P1, the cut, P2 and P3, so the front gets
    // P1, cut, P3 and the back cut, P2, P3.
    if (S[J] == -S[I] && S[I] != 0) {
      const auto Cut = MakePointFromVector(
          IntersectionOfLineAndPlane(LineThroughTwoPoints(Vec(*P[I]), Vec(*P[J]), true), Plane));
      // The cut is destroyed at the end of this block, so the visitor has to copy the point it is
      // given.
      AddPoint(*Cut, 0);
    }
  }
}

// A face from the collected corners (three or four), or nullptr for fewer.
std::unique_ptr<TPolygon> FaceFromCorners(std::vector<std::unique_ptr<TRPoint>>& Corners) {
  if (Corners.size() < 3) return nullptr;
  auto Result = std::make_unique<TPolygon>();
  // The ascending order matters, because SetPoint drops the fourth corner whenever the third is
  // set.
  for (size_t I = 0; I < Corners.size(); ++I) Result->SetPoint(static_cast<int>(I), std::move(Corners[I]));
  return Result;
}

} // namespace

// Divides a triangle into the part in front of the plane and the part behind it, either of which
// may come back null. Points on the plane go to both sides, so a triangle lying in the plane is
// returned twice. Colours and vertex normals are not carried over.
void SplitPolygonByPlane(const TPolygon& Polygon, const TMPlane& Plane, std::unique_ptr<TPolygon>& Front,
                         std::unique_ptr<TPolygon>& Back) {
  // Both results are released before Polygon is read, so Polygon must not be owned by Front or
  // Back.
  Front.reset();
  Back.reset();
  std::vector<std::unique_ptr<TRPoint>> FrontCorners, BackCorners;
  // A triangle cannot give more than four corners on one side.
  auto Append = [](std::vector<std::unique_ptr<TRPoint>>& Corners, const TRPoint& P) {
    if (Corners.size() >= 4) throw Exception("SplitPolygonByPlane - Attempted to add more than 4 points");
    Corners.push_back(P.Copy());
  };
  WalkTriangle(Polygon, Plane, [&](const TRPoint& P, int Side) {
    if (Side >= 0) Append(FrontCorners, P);
    if (Side <= 0) Append(BackCorners, P);
  });
  auto Keep = [](std::vector<std::unique_ptr<TRPoint>>& Corners) -> std::unique_ptr<TPolygon> {
    auto Face = FaceFromCorners(Corners);
    // Drops slivers, such as those left when the plane only grazes a corner or an edge. The
    // negated comparison also drops a face whose area is NaN.
    if (Face && !(Face->Area() >= 1e-10)) Face.reset();
    return Face;
  };
  Front = Keep(FrontCorners);
  Back = Keep(BackCorners);
}

// Keeps the part behind or on the plane. With sides 1, -1, -1 the corners kept are the first cut,
// P2, P3 and the second cut, so the result is a quadrilateral.
std::unique_ptr<TPolygon> ClippedPolygonArea(const TPolygon& Polygon, const TMPlane& Plane) {
  const TRPoint* P[3] = {Polygon.P1(), Polygon.P2(), Polygon.P3()};
  for (const TRPoint* Q : P)
    if (!Q) throw Exception("TPolygon - Polygon has no corners");
  int Sum = 0;
  for (const TRPoint* Q : P) Sum += ToleranceSign(DotProduct(Plane.Normal, Vec(*Q)) - Plane.Offset);
  // A face wholly behind the plane is copied with its colours and normals, whereas a clipped one
  // is rebuilt from coordinates alone.
  if (Sum == -3) return Polygon.Copy();
  if (Sum == 3) return nullptr;
  std::vector<std::unique_ptr<TRPoint>> Corners;
  WalkTriangle(Polygon, Plane, [&](const TRPoint& Q, int Side) {
    // Unlike SplitPolygonByPlane there is no area test, so a very thin remainder is returned as
    // long as it has three corners.
    if (Side > 0) return;
    if (Corners.size() >= 4) throw Exception("ClippedPolygonArea.AddPoint: Attempted to add more than 4 points");
    Corners.push_back(MakePoint(Q.X, Q.Y, Q.Z));
  });
  return FaceFromCorners(Corners);
}

} // namespace hulvane
