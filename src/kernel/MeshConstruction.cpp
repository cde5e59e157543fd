/*
 * Builds point meshes from curves by extrusion, sweeping along a path, ruling, lofting and
 * revolution, and also searches, splits and edits existing meshes. In the extruded, swept, ruled
 * and revolved meshes the first index follows the curve and the second the steps; a lofted mesh
 * has the polylines along its first index. The builders return a new mesh and leave their input
 * curves as they were, so ruling and lofting resample or reverse copies. The two functions for
 * selected points change the mesh in place and take the index range of the query as it is.
 */
#include "kernel/MeshConstruction.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "foundation/Exception.h"
#include "foundation/VectorArithmetic.h"
#include "kernel/BSpline.h"
#include "kernel/Curve.h"
#include "kernel/PolylineList.h"
#include "kernel/PolylineResampling.h"

namespace hulvane {

namespace {

using vecmath::Vec;

using namespace vecmath;

// The rotation that turns From into To; the identity when either has no direction (a path that
// turns back on itself has a zero tangent, which has no rotation to follow).
TMMatrix RotationBetween(const TMVector& From, const TMVector& To) {
  // Written as a negated test so that a length that is not a number also ends in the identity.
  if (!(VectorLength(From) > 0) || !(VectorLength(To) > 0)) return IdentityMatrix;
  return RotationBetweenVectors(From, To);
}

// The rows of a mesh made in Steps steps: one more than the steps. The largest int has no row
// count, and counting up to it would never end.
int StepRows(int Steps) {
  if (Steps >= std::numeric_limits<int>::max()) throw Exception("TMesh.DefineSurface - The mesh has too many points");
  return Steps + 1;
}

// Row i is the curve turned by i * Step about the axis. The angle is computed afresh for each row,
// so rounding does not build up from row to row.
std::unique_ptr<TMesh> RevolveCurve(const TPolyline& Curve, const TMVectorLine& Axis, int Steps, double Step) {
  if (!(VectorLength(Axis.Direction) > 0)) throw Exception("RevolutionMesh - The axis has no direction");
  const int NumU = Curve.Count();
  auto Result = std::make_unique<TMesh>(NumU, StepRows(Steps));
  const TMMatrix ToAxis = TranslationMatrix(VectorNegate(Axis.Base));
  const TMMatrix FromAxis = TranslationMatrix(Axis.Base);
  for (int i = 0; i <= Steps; ++i) {
    // The factors apply from right to left: the axis base moves to the origin, the rotation
    // follows, and the last translation moves everything back.
    const TMMatrix M = MatrixMultiply3(FromAxis, AxisRotationMatrix(Axis.Direction, i * Step), ToAxis);
    for (int j = 0; j < NumU; ++j) {
      const TRPoint& P = *Curve.GetPoint(j);
      if (i == 0)
        Result->SetPoint(j, i, P);
      else
        Result->GetPoint(j, i)->Assign(TransformPoint(M, Vec(P)));
    }
  }
  return Result;
}

} // namespace

// Measures the line against each boundary segment and keeps the smallest distance. Only a strictly
// smaller distance replaces the hit, so on a tie the earlier segment stays, in the order VMin,
// VMax, UMin, UMax. A mesh without points returns the hit unchanged.
TMeshBoundaryEdgeHit NearestMeshBoundaryEdge(const TMesh& Mesh, const TMVectorLine& Line) {
  TMeshBoundaryEdgeHit Hit;
  const TMVector P0 = Line.Base, d = Line.Direction;
  auto Segment = [&](const TMVector& A, const TMVector& B, TSurfaceEdge Edge, int Index) {
    const TMVector s = Sub(B, A);
    const TMVector w = Sub(P0, A);
    const double a = Dot(d, d), b = Dot(d, s), c = Dot(s, s), e = Dot(d, w), f = Dot(s, w);
    // This is the squared length of the cross product of d and s. It vanishes for parallel
    // directions and also becomes tiny for very short segments, which then take the branch that
    // uses the middle.
    const double den = a * c - b * b;
    if (!(a > 0)) return; // a line without direction finds nothing
    TMVector OnSegment, OnLine;
    double t = 0;
    if (std::fabs(den) >= 1e-9) {
      // The parameter at which the connection is perpendicular to both line and segment. For a
      // line through (1, 0, 5) along Y and a segment from (0, 0, 0) to (4, 0, 0), a = 1, b = 0, c
      // = 16, e = 0 and f = 4, so t = 0.25 and the distance is 5. Beyond 0..1 the nearer end point
      // is used and its foot on the line is found anew.
      t = (a * f - b * e) / den;
      if (t > 1) {
        OnSegment = B, t = 1;
        OnLine = PointOnLineClosestToPoint(Line, B);
      } else if (t < 0) {
        OnSegment = A, t = 0;
        OnLine = PointOnLineClosestToPoint(Line, A);
      } else {
        OnSegment = VectorAdd(A, VectorScale(s, t));
        OnLine = VectorAdd(P0, VectorScale(d, (b * f - c * e) / den));
      }
    } else {
      // Parallel to the line, or a segment of no length: its middle.
      OnSegment = VectorMidPoint(A, B);
      t = 0.5;
      if (c > 0) {
        // The plane across the segment at its middle meets the line opposite that point. If the
        // line runs within the plane there is no single intersection, and the closest point is
        // taken instead.
        const TLinePlaneIntersection X = LinePlaneIntersection(Line, PlaneFromNormalAndPoint(NormaliseVector(s), OnSegment));
        OnLine = X.Parallel ? PointOnLineClosestToPoint(Line, OnSegment) : X.Point;
      } else {
        OnLine = PointOnLineClosestToPoint(Line, OnSegment);
      }
    }
    const double Distance = DistanceBetweenPoints(OnSegment, OnLine);
    if (Distance < Hit.Distance) {
      Hit.Found = true;
      Hit.Distance = Distance;
      Hit.Edge = Edge;
      Hit.Point = OnSegment;
      Hit.T = t;
      Hit.Index = Index;
    }
  };
  const int NumU = Mesh.NumU(), NumV = Mesh.NumV();
  if (NumU == 0 || NumV == 0) return Hit;
  // The stored index is that of the segment's first point, so it runs from 0 to one less than the
  // number of segments. A mesh with a single point in one direction simply has no segments there.
  for (int I = 1; I < NumU; ++I) Segment(Mesh.VectorAt(I - 1, 0), Mesh.VectorAt(I, 0), seVMin, I - 1);
  for (int I = 1; I < NumU; ++I) Segment(Mesh.VectorAt(I - 1, NumV - 1), Mesh.VectorAt(I, NumV - 1), seVMax, I - 1);
  for (int J = 1; J < NumV; ++J) Segment(Mesh.VectorAt(0, J - 1), Mesh.VectorAt(0, J), seUMin, J - 1);
  for (int J = 1; J < NumV; ++J) Segment(Mesh.VectorAt(NumU - 1, J - 1), Mesh.VectorAt(NumU - 1, J), seUMax, J - 1);
  return Hit;
}

std::unique_ptr<TMesh> ExtrudedMesh(const TPolyline& Curve, const TMVector& Direction, int Steps, double D1, double D2) {
  Steps = std::max(Steps, 1);
  // A direction of no length leaves every row on the curve.
  const TMVector n = NormaliseVector(Direction);
  auto Result = std::make_unique<TMesh>(Curve.Count(), StepRows(Steps));
  for (int i = 0; i <= Steps; ++i) {
    // The offsets run evenly from D1 to D2, both included: 0 to 10 in 4 steps gives the five rows
    // 0, 2.5, 5, 7.5 and 10.
    const double di = D1 + (D2 - D1) * i / Steps;
    for (int j = 0; j < Curve.Count(); ++j)
      Result->GetPoint(j, i)->Assign(VectorAdd(Vec(*Curve.GetPoint(j)), VectorScale(n, di)));
  }
  return Result;
}

std::unique_ptr<TMesh> ExtrudedMeshAlongNormal(const TPolyline& Curve, int Steps, double D1, double D2) {
  return ExtrudedMesh(Curve, Curve.GetPlane().Normal, Steps, D1, D2);
}

TPolylineVertexFrame PolylineVertexFrame(const TPolyline& Path, int Index) {
  TPolylineVertexFrame Frame;
  const TMVector P = Vec(*Path.GetPoint(Index));
  // The neighbours are the nearest points that differ from P, so repeated points do not produce a
  // zero direction. At an end of the path one neighbour stays equal to P, and the tangent comes
  // from the other side alone.
  TMVector Prev = P, Next = P;
  for (int k = Index - 1; k >= 0; --k)
    if (!SameVector(Vec(*Path.GetPoint(k)), P)) {
      Prev = Vec(*Path.GetPoint(k));
      break;
    }
  for (int k = Index + 1; k < Path.Count(); ++k)
    if (!SameVector(Vec(*Path.GetPoint(k)), P)) {
      Next = Vec(*Path.GetPoint(k));
      break;
    }
  const TMVector b = NormaliseVector(VectorSubtract(Prev, P));
  const TMVector c = NormaliseVector(VectorSubtract(P, Next));
  Frame.Point = P;
  // The angle by which the path turns at the point: 0 where it runs straight on, a right angle at
  // the corner of (0, 0, 0), (1, 0, 0), (1, 1, 0). The tangent there halves the corner.
  Frame.Angle = AngleBetweenVectors(b, c);
  Frame.Normal = CrossProduct(b, c); // c x b
  Frame.Tangent = NormaliseVector(VectorAdd(b, c));
  // Where the path turns back, the two directions cancel. The remainder is set to exactly zero, so
  // that RotationBetween returns the identity instead of following rounding noise.
  if (VectorLength(Frame.Tangent) < 1e-4) Frame.Tangent = ZeroVector;
  return Frame;
}

// Places one copy of the shape at every path point, so the path's point count sets the number of
// rows. A B-spline contributes its control points, any other curve its result line.
std::unique_ptr<TMesh> ExtrudedMeshAlongPath(const TCurve& Shape, const TPolyline& Path, TExtrudeOptions Options) {
  std::unique_ptr<TPolyline> S;
  if (Shape.InheritsFrom(TBSpline::ClassInfo)) {
    S = std::make_unique<TPolyline>();
    for (int k = 0; k < Shape.Count(); ++k) S->AddPoint(Shape.GetPoint(k));
  } else {
    S = Shape.ResultLine();
  }
  const int NumU = S->Count(), NumV = Path.Count();
  auto Result = std::make_unique<TMesh>(NumU, NumV);
  if (NumU == 0 || NumV == 0) return Result;
  const TMVector T0 = PolylineVertexFrame(Path, 0).Tangent;
  const TMMatrix M0 = Options.Contains(eoCentreWithPath) ? TranslationMatrix(VectorNegate(S->Size().Centre()))
                                                         : TranslationMatrix(VectorNegate(Vec(*Path.GetPoint(0))));
  TMMatrix R1 = IdentityMatrix, R2 = IdentityMatrix;
  if (Options.Contains(eoOrientWithPath)) {
    // The plane of the shape itself; a curve that is no point list measures its result line.
    const TPolyline* Own = Shape.InheritsFrom(TPolyline::ClassInfo) ? static_cast<const TPolyline*>(&Shape) : S.get();
    R1 = RotationBetween(Own->GetPlane().Normal, ZAxis);
    R2 = RotationBetween(ZAxis, T0);
  }
  for (int i = 0; i < NumV; ++i) {
    const TPolylineVertexFrame Fi = PolylineVertexFrame(Path, i);
    // Each rotation is measured from the start tangent directly and not from the previous row.
    const TMMatrix Rq = Options.Contains(eoRotateWithPath) ? RotationBetween(T0, Fi.Tangent) : IdentityMatrix;
    TMMatrix Sc = IdentityMatrix;
    if (Options.Contains(eoScaleShape)) {
      // Widens the shape at corners: a right-angled turn gives h = 0.707, hence a factor of up to
      // 1.707 along an axis. Where the path runs straight h is 0 and the scale stays 1.
      const double h = std::sin(Fi.Angle / 2);
      const TMVector m = NormaliseVector(CrossProduct(Fi.Normal, ZAxis)); // Z x Normal
      Sc = ScaleMatrix(1 + h * std::fabs(m.X), 1 + h * std::fabs(m.Y), 1 + h * std::fabs(m.Z));
    }
    // Read from right to left: to the origin, shape normal onto Z, scaling, Z onto the start
    // tangent, on to the local tangent, then out to the path point. Scaling has to come before R2,
    // while the shape still lies in its own upright position.
    const TMMatrix M = MatrixMultiply(
        TranslationMatrix(Fi.Point),
        MatrixMultiply(Rq, MatrixMultiply(R2, MatrixMultiply(Sc, MatrixMultiply(R1, M0)))));
    for (int j = 0; j < NumU; ++j) Result->GetPoint(j, i)->Assign(TransformPoint(M, Vec(*S->GetPoint(j))));
  }
  return Result;
}

std::unique_ptr<TMesh> RuledMesh(const TPolyline& Curve1, const TPolyline& Curve2, int NumV, double KnuckleAngle) {
  if (Curve1.Count() == 0 || Curve2.Count() == 0) return std::make_unique<TMesh>(0, 0);
  std::unique_ptr<TPolyline> A = Curve1.Copy(), B = Curve2.Copy();
  // The curve with fewer points is brought to the count of the other. Its knuckles are marked
  // beforehand, as marking works on the original points and not on the redistributed ones.
  if (B->Count() < A->Count()) {
    MarkKnucklePoints(*B, KnuckleAngle);
    RedistributePoints(A->Count(), *B);
  } else if (A->Count() < B->Count()) {
    MarkKnucklePoints(*A, KnuckleAngle);
    RedistributePoints(B->Count(), *A);
  }
  const int NumU = std::min(A->Count(), B->Count());
  if (NumU == 0) return std::make_unique<TMesh>(0, 0);
  const TMVector A0 = Vec(*A->First()), A1 = Vec(*A->GetPoint(NumU - 1));
  const TMVector B0 = Vec(*B->First()), B1 = Vec(*B->GetPoint(NumU - 1));
  const double d11 = DistanceBetweenPoints(A0, B0), d22 = DistanceBetweenPoints(A1, B1);
  const double d12 = DistanceBetweenPoints(A0, B1), d21 = DistanceBetweenPoints(A1, B0);
  // Reverses the second curve when joining the ends crosswise is shorter. With A from (0, 0) to
  // (10, 0) and B from (10, 1) to (0, 1), the crosswise sum is 2 against about 20.1, so B is
  // turned and the rulings do not cross.
  if (d21 + d12 < d11 + d22) B->ReversePointOrder();
  NumV = std::max(NumV, 0);
  auto Result = std::make_unique<TMesh>(NumU, NumV);
  for (int n = 0; n < NumV; ++n) {
    // The first row lies on Curve1 and the last on Curve2. A single row has no interval to divide
    // by and stays on Curve1.
    const double t = NumV > 1 ? static_cast<double>(n) / (NumV - 1) : 0.0;
    for (int i = 0; i < NumU; ++i)
      Result->GetPoint(i, n)->Assign(InterpolateVectors(Vec(*A->GetPoint(i)), Vec(*B->GetPoint(i)), t));
  }
  return Result;
}

std::unique_ptr<TMesh> BilinearMesh(const TMVector& P1, const TMVector& P2, const TMVector& P3, const TMVector& P4,
                                    int NumU, int NumV) {
  NumU = std::max(NumU, 0);
  NumV = std::max(NumV, 0);
  auto Result = std::make_unique<TMesh>(NumU, NumV);
  for (int i = 0; i < NumU; ++i) {
    const double s = NumU > 1 ? static_cast<double>(i) / (NumU - 1) : 0.0;
    // The corners go round the patch: P1 at (0, 0), P2 at the end of U, P3 opposite P1 and P4 at
    // the end of V. P4 therefore comes before P3 here, otherwise the sheet would be twisted.
    const TMVector A = InterpolateVectors(P1, P2, s), B = InterpolateVectors(P4, P3, s);
    for (int j = 0; j < NumV; ++j) {
      const double t = NumV > 1 ? static_cast<double>(j) / (NumV - 1) : 0.0;
      Result->GetPoint(i, j)->Assign(InterpolateVectors(A, B, t));
    }
  }
  return Result;
}

std::unique_ptr<TMesh> LoftedMesh(const TPolylineList& Polylines) {
  if (Polylines.Count() < 2) throw Exception("LoftedMesh - Need at least two polylines to create a mesh");
  const int NumV = Polylines.GetPolyline(0)->Count();
  for (int k = 1; k < Polylines.Count(); ++k)
    if (Polylines.GetPolyline(k)->Count() != NumV)
      throw Exception("LoftedMesh - All polylines need to have the same number of points");
  std::unique_ptr<TPolylineList> List = Polylines.Copy();
  if (NumV > 0) {
    List->SortNearestMidPosition();
    // Each line is compared with its predecessor after that one has been turned if necessary, so
    // the direction of the first line carries through the list. The loop has to run in ascending
    // order.
    for (int k = 1; k < List->Count(); ++k) {
      const TPolyline& Prev = *List->GetPolyline(k - 1);
      TPolyline& Line = *List->GetPolyline(k);
      const TMVector F0 = Vec(*Prev.First()), L0 = Vec(*Prev.Last()), F1 = Vec(*Line.First()), L1 = Vec(*Line.Last());
      if (DistanceBetweenPoints(L0, F1) + DistanceBetweenPoints(F0, L1) <
          DistanceBetweenPoints(F0, F1) + DistanceBetweenPoints(L0, L1))
        Line.ReversePointOrder();
    }
  }
  auto Result = std::make_unique<TMesh>(List->Count(), NumV);
  for (int k = 0; k < List->Count(); ++k)
    for (int i = 0; i < NumV; ++i) Result->SetPoint(k, i, *List->GetPolyline(k)->GetPoint(i));
  return Result;
}

std::unique_ptr<TMesh> RevolutionMesh(const TPolyline& Curve, const TMVectorLine& Axis, int Steps) {
  Steps = std::max(Steps, 1);
  // A full turn makes the last row coincide with the first, apart from rounding: 4 steps give five
  // rows a quarter turn apart.
  return RevolveCurve(Curve, Axis, Steps, 2 * std::numbers::pi / Steps);
}

std::unique_ptr<TMesh> PartialRevolutionMesh(const TPolyline& Curve, const TMVectorLine& Axis, int Steps, double Angle) {
  Steps = std::max(Steps, 1);
  // Angle is in radians, like the full turn above, and its sign decides the direction of rotation.
  return RevolveCurve(Curve, Axis, Steps, Angle / Steps);
}

// Both parts contain the row at Index, so they still meet: 5 points broken at 2 give 3 and 3. An
// end row is refused, since one part would have only a single row. The results are assigned after
// all copying, so an exception leaves Mesh1 and Mesh2 as they were.
void BreakMesh(const TMesh& Mesh, TTType Direction, int Index, std::unique_ptr<TMesh>& Mesh1,
               std::unique_ptr<TMesh>& Mesh2) {
  const int NumU = Mesh.NumU(), NumV = Mesh.NumV();
  if (Direction == ttU) {
    if (!(Index > 0 && Index < NumU - 1)) throw Exception("Mesh.BreakMesh - U Index is not an internal row of points");
    auto A = std::make_unique<TMesh>(Index + 1, NumV), B = std::make_unique<TMesh>(NumU - Index, NumV);
    for (int J = 0; J < NumV; ++J) {
      for (int I = 0; I <= Index; ++I) A->SetPoint(I, J, Mesh.PointAt(I, J));
      for (int I = Index; I < NumU; ++I) B->SetPoint(I - Index, J, Mesh.PointAt(I, J));
    }
    Mesh1 = std::move(A);
    Mesh2 = std::move(B);
  } else if (Direction == ttV) {
    if (!(Index > 0 && Index < NumV - 1)) throw Exception("Mesh.BreakMesh - V Index is not an internal row of points");
    auto A = std::make_unique<TMesh>(NumU, Index + 1), B = std::make_unique<TMesh>(NumU, NumV - Index);
    for (int I = 0; I < NumU; ++I) {
      for (int J = 0; J <= Index; ++J) A->SetPoint(I, J, Mesh.PointAt(I, J));
      for (int J = Index; J < NumV; ++J) B->SetPoint(I, J - Index, Mesh.PointAt(I, J));
    }
    Mesh1 = std::move(A);
    Mesh2 = std::move(B);
  } else {
    throw Exception("Mesh.BreakMesh - Invalid Mesh direction");
  }
}

void StraightenSelectedMeshPoints(TMesh& Mesh, const TMeshSelectionQuery& Query) {
  if (Query.Status == mssContiguousU || Query.Status == mssMultiU) {
    const int J = Query.VStartIndex;
    // The line is fixed by the first and last point of the range, which stay in place. Points
    // between them move to their closest position on it, and unselected ones are left out.
    const TMVectorLine L = LineThroughTwoPoints(Mesh.VectorAt(Query.UStartIndex, J), Mesh.VectorAt(Query.UEndIndex, J), false);
    for (int I = Query.UStartIndex + 1; I < Query.UEndIndex; ++I)
      if (Mesh.PointAt(I, J).Selected) Mesh.GetPoint(I, J)->Assign(PointOnLineClosestToPoint(L, Mesh.VectorAt(I, J)));
  } else if (Query.Status == mssContiguousV || Query.Status == mssMultiV) {
    const int I = Query.UStartIndex;
    const TMVectorLine L = LineThroughTwoPoints(Mesh.VectorAt(I, Query.VStartIndex), Mesh.VectorAt(I, Query.VEndIndex), false);
    for (int J = Query.VStartIndex + 1; J < Query.VEndIndex; ++J)
      if (Mesh.PointAt(I, J).Selected) Mesh.GetPoint(I, J)->Assign(PointOnLineClosestToPoint(L, Mesh.VectorAt(I, J)));
  }
}

void SpaceSelectedMeshPointsEvenly(TMesh& Mesh, const TMeshSelectionQuery& Query) {
  if (Query.Status == mssContiguousU) {
    const int J = Query.VStartIndex, n = Query.UEndIndex - Query.UStartIndex;
    const TMVector A = Mesh.VectorAt(Query.UStartIndex, J), B = Mesh.VectorAt(Query.UEndIndex, J);
    // n counts the intervals, so n = 4 puts the inner points at 0.25, 0.5 and 0.75 of the way;
    // with n below 2 the loop does not run and nothing is divided. The step towards B relies on
    // VectorSubtract(A, B) being the vector from A to B, the reverse of the argument order of Sub.
    for (int f = 1; f < n; ++f)
      Mesh.GetPoint(Query.UStartIndex + f, J)->Assign(VectorAdd(A, VectorScale(VectorSubtract(A, B), static_cast<double>(f) / n)));
  } else if (Query.Status == mssContiguousV || Query.Status == mssMultiV) {
    const int I = Query.UStartIndex, n = Query.VEndIndex - Query.VStartIndex;
    const TMVector A = Mesh.VectorAt(I, Query.VStartIndex), B = Mesh.VectorAt(I, Query.VEndIndex);
    for (int f = 1; f < n; ++f)
      Mesh.GetPoint(I, Query.VStartIndex + f)->Assign(VectorAdd(A, VectorScale(VectorSubtract(A, B), static_cast<double>(f) / n)));
  }
}

} // namespace hulvane
