/*
 * Works on polylines and curves: picks them on screen, cleans and rounds their points, joins or
 * bridges two of them, and finds where they meet planes, each other or come closest. The picking
 * functions measure screen points against a mouse ray, sharing SegmentRay and Winding; bridging
 * and curve proximity share NearestSegments. Operations that build a line hand the caller a new
 * polyline, often passed through RemoveCoincidentPoints last, while the cleaning functions edit
 * the line they are given. Comparisons are mostly written so that a coordinate that is not a
 * number fails them, which relies on floating-point traps being masked.
 */
#include "kernel/PolylineAlgorithms.h"
#include "foundation/VectorArithmetic.h"

#include <cfenv>
#include <cmath>
#include <vector>

#include "foundation/Exception.h"
#include "foundation/Formatting.h"

namespace hulvane {

namespace {

using vecmath::Vec;

// One edge's contribution to the winding number of P.
int Winding(const TPoint& S, const TPoint& E, const TPoint& P) {
  // The conversion to double comes before the products, so large screen coordinates cannot
  // overflow an integer. The sign tells on which side of the edge P lies.
  const double IsLeft = (double(E.X) - S.X) * (double(P.Y) - S.Y) -
                        (double(P.X) - S.X) * (double(E.Y) - S.Y);
  // Each edge covers its lower end but not its upper one, so a corner level with P that joins two
  // rising edges is counted once. Horizontal edges add nothing.
  if (S.Y <= P.Y) return (E.Y > P.Y && IsLeft > 0) ? 1 : 0;
  return (E.Y <= P.Y && IsLeft < 0) ? -1 : 0;
}

// The parameter s in [0, 1] of the segment point A + s a nearest the line, and u of the line
// point Base + u d nearest it; Parallel when the two run parallel (within 1e-9).
struct TSegmentRay {
  // These defaults stand for the parallel case: every point of the segment is then equally near,
  // and the middle is taken.
  double S = 0.5, U = 0;
  bool Parallel = true;
};

TSegmentRay SegmentRay(const TMVector& A, const TMVector& B, const TMVectorLine& Line) {
  TSegmentRay R;
  const TMVector a = VectorSubtract(A, B);
  const TMVector b = VectorSubtract(A, Line.Base);
  const TMVector& d = Line.Direction;
  const double dd = DotProduct(d, d), aa = DotProduct(a, a), da = DotProduct(d, a);
  const double ab = DotProduct(a, b), db = DotProduct(d, b);
  const double Den = dd * aa - da * da;
  // Den is the squared lengths of both directions times the squared sine of their angle, so the
  // limit also catches very short segments. With a unit direction, a segment 0.00001 long gives at
  // most 1e-10 and counts as parallel. S and U are not clamped here; callers handle values outside
  // 0 to 1.
  if (std::fabs(Den) >= 1e-9) {
    R.Parallel = false;
    R.S = (dd * ab - da * db) / Den;
    R.U = (da * ab - aa * db) / Den;
  }
  return R;
}

// The three-way permutations of the principal planes: the crossing test works in the first two.
TMVector MapToPlane(const TRPoint& P, TOrthogonalPlane Plane) {
  switch (Plane) {
  case opYZ: return {P.Y, P.Z, P.X};
  case opZX: return {P.X, P.Z, P.Y};
  default: return {P.X, P.Y, P.Z};
  }
}

// Undoes MapToPlane for the same plane. For opYZ the point (1, 2, 3) maps to (2, 3, 1) and comes
// back as (1, 2, 3); the opZX swap is its own inverse.
TMVector MapFromPlane(const TRPoint& P, TOrthogonalPlane Plane) {
  switch (Plane) {
  case opYZ: return {P.Z, P.X, P.Y};
  case opZX: return {P.X, P.Z, P.Y};
  default: return {P.X, P.Y, P.Z};
  }
}

std::unique_ptr<TPolyline> Mapped(const TPolyline& Source, TOrthogonalPlane Plane) {
  auto Line = Source.ResultLine();
  for (int i = 0; i < Line->Count(); ++i) Line->GetPoint(i)->Assign(MapToPlane(*Line->GetPoint(i), Plane));
  return Line;
}

// The ends of each range may come in either order, and ranges that only touch overlap: 0 to 2 and
// 2 to 5 give 2 <= 2.
bool Overlap(double A1, double A2, double B1, double B2) {
  return std::max(std::min(A1, A2), std::min(B1, B2)) <= std::min(std::max(A1, A2), std::max(B1, B2));
}

// The pair of segments, one of each chain, whose closest points lie nearest: the first such pair
// in point order. Found stays false when no distance compares (coordinates that are not numbers).
struct TNearestSegments {
  bool Found = false;
  int I = 1, J = 1; // the segments (I - 1, I) of the first chain and (J - 1, J) of the second
  TClosestApproach Approach;
  double Distance = MaxDouble;
  double Length1 = 0, Length2 = 0; // along each chain from its first point to the closest point
};

// Compares every segment of A with every segment of B, so the cost grows with the product of the
// point counts. L1 and L2 hold the length of the segments already passed, which turns a position
// on the current segment into a length along the chain.
TNearestSegments NearestSegments(const TRPoints& A, const TRPoints& B) {
  TNearestSegments Result;
  double L1 = 0;
  for (int i = 1; i < A.Count(); ++i) {
    const TMVector A1 = Vec(*A.GetPoint(i - 1)), A2 = Vec(*A.GetPoint(i));
    const TMVectorLine S1 = MakeVectorLine(A1, VectorSubtract(A1, A2));
    double L2 = 0;
    for (int j = 1; j < B.Count(); ++j) {
      const TMVector B1 = Vec(*B.GetPoint(j - 1)), B2 = Vec(*B.GetPoint(j));
      const TClosestApproach C = ClosestPointsBetweenSegments(S1, MakeVectorLine(B1, VectorSubtract(B1, B2)));
      const double D = DistanceBetweenPoints(C.Point1, C.Point2);
      // The strict comparison keeps the first of equally near pairs, and a distance that is not a
      // number never replaces the best.
      if (D < Result.Distance) {
        Result.Found = true;
        Result.I = i;
        Result.J = j;
        Result.Approach = C;
        Result.Distance = D;
        Result.Length1 = L1 + DistanceBetweenPoints(A1, C.Point1);
        Result.Length2 = L2 + DistanceBetweenPoints(B1, C.Point2);
      }
      L2 += DistanceBetweenPoints(B1, B2);
    }
    L1 += DistanceBetweenPoints(A1, A2);
  }
  return Result;
}

} // namespace

// Acts on the calling thread's floating-point environment: an invalid operation or a division by
// zero then yields NaN or infinity instead of a signal.
void MaskFloatingPointExceptions() { fedisableexcept(FE_ALL_EXCEPT); }

// Picks on each segment the point nearest the mouse ray in space, then ranks these points by their
// distance on screen. With fewer than two points no segment is tried and the default point is
// returned, not nullptr.
std::unique_ptr<TRPoint> PolylinePointAtMouse(const TPoint& ScreenPoint, const TPolyline& Polyline,
                                              IGraphics& View) {
  auto Result = std::make_unique<TRPoint>();
  double Best = MaxDouble;
  const TMVectorLine Ray = View.MouseRay(ScreenPoint);
  for (int i = 1; i < Polyline.Count(); ++i) {
    const TRPoint& PA = *Polyline.GetPoint(i - 1);
    const TRPoint& PB = *Polyline.GetPoint(i);
    const TMVector A = Vec(PA), B = Vec(PB);
    double S = SegmentRay(A, B, Ray).S;
    // The nearest point of the endless line may lie beyond the segment; clamping moves it to the
    // nearer end, so S = 1.4 becomes B.
    if (S > 1) S = 1;
    if (S < 0) S = 0;
    const TMVector Candidate = InterpolateVectors(A, B, S);
    const double D = ScreenPointDistance(View.WorldToScreen(Candidate), ScreenPoint);
    if (D < Best) {
      Best = D;
      Result->Assign(Candidate);
      // R and T are interpolated linearly with the same S as the position. N is the index of the
      // segment's end point, whereas PolylinePlaneIntersections stores the start index.
      Result->R = PA.R + S * (PB.R - PA.R);
      Result->T = PA.T + S * (PB.T - PA.T);
      Result->N = i;
    }
  }
  return Result;
}

// Outside the polygon the result is the screen distance to its nearest corner, not to its edges;
// inside it is minus the size of the ray parameter at the polygon's plane. Callers must therefore
// not read both signs in the same unit. An empty polyline gives 1e33.
double PolygonScreenDistance(const TPoint& ScreenPoint, const TPolyline& Polyline,
                             IGraphics& View) {
  const int N = Polyline.Count();
  std::vector<TPoint> Screen;
  Screen.reserve(N);
  double Nearest = 1e33;
  for (int i = 0; i < N; ++i) {
    Screen.push_back(View.WorldToScreen(*Polyline.GetPoint(i)));
    Nearest = std::min(Nearest, ScreenPointDistance(Screen.back(), ScreenPoint));
  }
  int Count = 0;
  auto Edge = [&](const TPoint& S, const TPoint& E) {
    if (!(S == E)) Count += Winding(S, E, ScreenPoint);
  };
  for (int i = 1; i < N; ++i) Edge(Screen[i - 1], Screen[i]);
  // The winding number only means something for a closed outline, so an open polyline gets its
  // closing edge here.
  if (N > 0 && !SamePoint(*Polyline.Last(), *Polyline.First())) Edge(Screen[N - 1], Screen[0]);
  if (Count == 0) return Nearest;
  const TMVectorLine Ray = View.MouseRay(ScreenPoint);
  const TLinePlaneIntersection Hit = LinePlaneIntersection(Ray, Polyline.GetPlane());
  // A ray along the polygon's plane sees only its edge: the click counts as outside.
  if (Hit.Parallel) return Nearest;
  double T = 0;
  PointOnLineClosestToPoint(Ray, Hit.Point, T);
  return -std::fabs(T);
}

// Accepts the polygon when one of its points falls in the rectangle or when a corner of the
// rectangle has a nonzero winding number. The second test finds a polygon that surrounds the
// rectangle and has no point in it.
bool PolygonInScreenRect(const TRect& Rect, const TPolyline& Polyline, IGraphics& View) {
  const int N = Polyline.Count();
  if (N == 0) return false;
  const TPoint Corners[4] = {{Rect.Left, Rect.Bottom},
                             {Rect.Right, Rect.Bottom},
                             {Rect.Right, Rect.Top},
                             {Rect.Left, Rect.Top}};
  int Counts[4] = {0, 0, 0, 0};
  const TPoint First = View.WorldToScreen(*Polyline.GetPoint(0));
  if (PointInRect(First, Rect)) return true;
  TPoint Previous = First;
  for (int i = 1; i < N; ++i) {
    const TPoint P = View.WorldToScreen(*Polyline.GetPoint(i));
    if (PointInRect(P, Rect)) return true;
    for (int c = 0; c < 4; ++c) Counts[c] += Winding(Previous, P, Corners[c]);
    Previous = P;
  }
  // A closed polyline already returned to its first point in the loop; an open one needs this last
  // edge for its winding numbers to be complete.
  if (!Polyline.Closed())
    for (int c = 0; c < 4; ++c) Counts[c] += Winding(Previous, First, Corners[c]);
  for (int c = 0; c < 4; ++c)
    if (Counts[c] != 0) return true;
  return false;
}

// The lowest index wins among equal distances. An empty polyline also gives 0, so callers must
// check the count before using the index.
int NearestPointIndex(const TRPoint& Point, const TPolyline& Polyline) {
  int Result = 0;
  double Best = 1e33;
  for (int i = 0; i < Polyline.Count(); ++i) {
    const double D = PointDistance(Point, *Polyline.GetPoint(i));
    if (D < Best) {
      Best = D;
      Result = i;
    }
  }
  return Result;
}

// Unlike PolylinePointAtMouse this ranks by distance in space and needs no view. With fewer than
// two points, Point is the zero vector.
void PolylinePointNearestRay(const TMVectorLine& Line, const TPolyline& Polyline, TMVector& Point) {
  Point = ZeroVector;
  double Best = MaxDouble;
  if (Polyline.Count() < 2) return;
  for (int i = 1; i < Polyline.Count(); ++i) {
    const TMVector A = Vec(*Polyline.GetPoint(i - 1)), B = Vec(*Polyline.GetPoint(i));
    const TSegmentRay R = SegmentRay(A, B, Line);
    TMVector Candidate, Partner;
    // When the nearest position falls beyond an end, R.U belongs to a point that is not on the
    // segment, so the partner on the line is worked out again from the end itself.
    if (!R.Parallel && R.S > 1) {
      Candidate = B;
      Partner = PointOnLineClosestToPoint(Line, B);
    } else if (!R.Parallel && R.S < 0) {
      Candidate = A;
      Partner = PointOnLineClosestToPoint(Line, A);
    } else if (!R.Parallel) {
      Candidate = InterpolateVectors(A, B, R.S);
      Partner = PointOnLine(Line, R.U);
    } else {
      Candidate = VectorMidPoint(A, B);
      Partner = PointOnLineClosestToPoint(Line, Candidate);
    }
    const double D = DistanceBetweenPoints(Candidate, Partner);
    if (D < Best) {
      Best = D;
      Point = Candidate;
    }
  }
}

// At least one point must lie between the two indices, otherwise the answer is false, as it is for
// indices out of range. Points are measured against the endless line through the ends, so their
// order along it is not tested.
bool IsStraightRun(int FromIndex, int ToIndex, const TPolyline& Polyline) {
  if (ToIndex - FromIndex < 2 || FromIndex < 0 || ToIndex >= Polyline.Count()) return false;
  const TRPoint& A = *Polyline.GetPoint(FromIndex);
  const TRPoint& B = *Polyline.GetPoint(ToIndex);
  // Coincident ends give no direction for a line; the run is then straight only if all points
  // between them coincide too.
  if (SamePoint(A, B)) {
    for (int i = FromIndex + 1; i < ToIndex; ++i)
      if (!SamePoint(*Polyline.GetPoint(i), A)) return false;
    return true;
  }
  const TMVectorLine Line = MakeVectorLine(Vec(A), NormaliseVector(VectorSubtract(Vec(A), Vec(B))));
  for (int i = FromIndex + 1; i < ToIndex; ++i)
    if (!(DistanceFromPointToLine(Vec(*Polyline.GetPoint(i)), Line) < 1e-4)) return false;
  return true;
}

// Only exactly equal neighbours go, and the first of each group stays. The closing point of a
// closed line survives because it is not next to the first point, unless everything between them
// was removed.
int RemoveCoincidentPoints(TRPoints& Points) {
  // Deleting point i brings no new equal neighbours before it, so the scan may go on in place.
  int i = 1;
  while (i < Points.Count()) {
    const TRPoint& A = *Points.GetPoint(i - 1);
    const TRPoint& B = *Points.GetPoint(i);
    if (A.X == B.X && A.Y == B.Y && A.Z == B.Z)
      Points.Delete(i);
    else
      ++i;
  }
  return Points.Count();
}

// Each point is compared with the last one kept, axis by axis. With a tolerance of 0.1, X values
// 0, 0.06 and 0.12 keep 0 and 0.12: the middle one goes, then 0.12 is measured from 0. The first
// point always stays, but the last may be removed.
int RemoveNearPoints(TPolyline& Polyline, double Tolerance) {
  int i = 1;
  while (i < Polyline.Count()) {
    const TRPoint& A = *Polyline.GetPoint(i - 1);
    const TRPoint& B = *Polyline.GetPoint(i);
    if (std::fabs(A.X - B.X) < Tolerance && std::fabs(A.Y - B.Y) < Tolerance &&
        std::fabs(A.Z - B.Z) < Tolerance)
      Polyline.Delete(i);
    else
      ++i;
  }
  return Polyline.Count();
}

// The first and last points are never candidates, so a closed line keeps its start even in the
// middle of a straight side.
void RemoveColinearPoints(TPolyline& Polyline) {
  if (Polyline.Count() <= 2) return;
  // After a deletion only the previous point has a new neighbour, so the scan resumes there: the
  // points before it would be tested against the same neighbours again.
  int i = 1;
  while (i < Polyline.Count() - 1 && Polyline.Count() >= 3) {
    const TMVector A = Vec(*Polyline.GetPoint(i - 1));
    const TMVector B = Vec(*Polyline.GetPoint(i + 1));
    const TMVector D = NormaliseVector(VectorSubtract(A, B));
    // When both neighbours coincide there is no line to measure against, and the point between
    // them, the tip of a spike, is kept.
    if (VectorLength(D) > 0 &&
        DistanceFromPointToLine(Vec(*Polyline.GetPoint(i)), MakeVectorLine(A, D)) < 1e-4) {
      Polyline.Delete(i);
      i = std::max(1, i - 1);
    } else {
      ++i;
    }
  }
}

void RoundPolylineCoordinates(TPolyline& Polyline) {
  auto Round3 = [](double& V) {
    // Passing through single precision removes the noise of the multiplication, so ties are
    // recognised as such: 1.2345 becomes 1234.5, rounds to the even 1234 and gives 1.234, while
    // 1.2355 gives 1.236.
    const double Scaled = RoundToSingle(V * 1000);
    // Values beyond the integer range (and NaN) cannot be rounded to thousandths; they stay.
    if (!(std::fabs(Scaled) < 2147483647.0)) return;
    V = static_cast<double>(RoundHalfEven(Scaled)) / 1000;
  };
  for (int i = 0; i < Polyline.Count(); ++i) {
    TRPoint& P = *Polyline.GetPoint(i);
    Round3(P.X);
    Round3(P.Y);
    Round3(P.Z);
  }
}

// Connects the two ends that lie nearest each other. In all four cases the result follows Curve in
// its own direction and turns Polyline round where needed. Returns nullptr when either has no
// points or no distance is below 1e33; the earlier case wins a tie.
std::unique_ptr<TPolyline> JoinPolylines(const TPolyline& Polyline, const TCurve& Curve) {
  const int NP = Polyline.Count(), NC = Curve.Count();
  if (NP == 0 || NC == 0) return nullptr;
  const TRPoint& P0 = *Polyline.GetPoint(0);
  const TRPoint& P1 = *Polyline.GetPoint(NP - 1);
  const TRPoint& C0 = *Curve.GetPoint(0);
  const TRPoint& C1 = *Curve.GetPoint(NC - 1);
  const double D[4] = {PointDistance(P0, C0), PointDistance(P1, C0), PointDistance(P0, C1),
                       PointDistance(P1, C1)};
  int Winner = -1;
  double Best = 1e33;
  for (int k = 0; k < 4; ++k)
    if (D[k] < Best) {
      Best = D[k];
      Winner = k;
    }
  if (Winner < 0) return nullptr;
  // Ends that meet exactly are written once; with a gap both ends are kept and a straight segment
  // connects them.
  const bool Gap = Best > 0;
  auto Result = std::make_unique<TPolyline>();
  switch (Winner) {
  // Start to start: points p0, p1 and c0, c1 give p1, p0, c0, c1.
  case 0:
    for (int i = NP - 1; i >= 0; --i) Result->AddPoint(Polyline.GetPoint(i));
    if (Gap) Result->AddPoint(&C0);
    for (int i = 1; i < NC; ++i) Result->AddPoint(Curve.GetPoint(i));
    break;
  case 1:
    for (int i = 0; i < NP; ++i) Result->AddPoint(Polyline.GetPoint(i));
    if (Gap) Result->AddPoint(&C0);
    for (int i = 1; i < NC; ++i) Result->AddPoint(Curve.GetPoint(i));
    break;
  case 2:
    for (int i = 0; i < NC; ++i) Result->AddPoint(Curve.GetPoint(i));
    if (Gap) Result->AddPoint(&P0);
    for (int i = 1; i < NP; ++i) Result->AddPoint(Polyline.GetPoint(i));
    break;
  // End to end: the curve is appended backwards, then the whole line is reversed, so it begins at
  // the curve's first point and ends at the polyline's first.
  default:
    for (int i = 0; i < NP; ++i) Result->AddPoint(Polyline.GetPoint(i));
    if (Gap) Result->AddPoint(&C1);
    for (int i = NC - 2; i >= 0; --i) Result->AddPoint(Curve.GetPoint(i));
    Result->ReversePointOrder();
    break;
  }
  return Result;
}

// Judges the turn at one extreme corner, which is convex in a simple outline, so its turn is that
// of the whole. Clockwise is meant with Y to the right and Z up. An empty line or a flat corner
// gives false.
bool IsClockwiseYZ(const TPolyline& Polyline) {
  const int Count = Polyline.Count();
  if (Count == 0) return false;
  // N is the last distinct corner; the repeated closing point is left out so that the neighbours
  // of the extreme corner are real ones.
  const int N = Polyline.Closed() ? Count - 2 : Count - 1;
  int C = 0;
  for (int i = 1; i <= N; ++i) {
    const TRPoint& P = *Polyline.GetPoint(i);
    const TRPoint& Low = *Polyline.GetPoint(C);
    // Among equally low points the one with the largest Y wins, which avoids the middle of a flat
    // bottom. For (Y, Z) corners (0,0), (0,1), (1,1), (1,0) this picks (1,0); its product is -1,
    // so the square is clockwise.
    if (P.Z < Low.Z || (P.Z == Low.Z && P.Y >= Low.Y)) C = i;
  }
  const TRPoint& A = *Polyline.GetPoint(C == 0 ? N : C - 1);
  const TRPoint& B = *Polyline.GetPoint(C);
  const TRPoint& D = *Polyline.GetPoint(C == N ? 0 : C + 1);
  return (B.Y - A.Y) * (D.Z - A.Z) - (D.Y - A.Y) * (B.Z - A.Z) < 0;
}

// Merges both lines into one by cutting them at their closest points and running a bridge there
// and back. The bridge is travelled once each way, so it encloses no area.
std::unique_ptr<TPolyline> BridgePolylines(const TPolyline& Polyline, const TPolyline& Other) {
  if (Polyline.Count() < 2 || Other.Count() < 2)
    throw Exception("BridgePolylines - Both polylines need at least 2 points");
  // The line whose ends lie further apart becomes the host and keeps its first and last points. On
  // a tie, such as two closed lines, Other is the host.
  const bool OtherIsHost = PointDistance(*Other.First(), *Other.Last()) >=
                           PointDistance(*Polyline.First(), *Polyline.Last());
  const TPolyline& Host = OtherIsHost ? Other : Polyline;
  const TPolyline& Loop = OtherIsHost ? Polyline : Other;
  const TNearestSegments Nearest = NearestSegments(Host, Loop);
  const int BestI = Nearest.I, BestJ = Nearest.J;
  const TMVector H = Nearest.Found ? Nearest.Approach.Point1 : Vec(*Host.GetPoint(0));
  const TMVector L = Nearest.Found ? Nearest.Approach.Point2 : Vec(*Loop.GetPoint(0));
  TPolyline Rotated;
  // The loop is renumbered to start just after its bridge point: with four points and BestJ = 3
  // the order is 3, 0, 1, 2.
  for (int k = BestJ; k < Loop.Count(); ++k) Rotated.AddPoint(Loop.GetPoint(k));
  for (int k = 0; k < BestJ; ++k) Rotated.AddPoint(Loop.GetPoint(k));
  // Gives the loop the same turning direction as the host. Reversing keeps both neighbours of L at
  // the ends of the list, so the bridge still fits.
  if (IsClockwiseYZ(Rotated) != IsClockwiseYZ(Host)) Rotated.ReversePointOrder();
  auto Result = std::make_unique<TPolyline>();
  for (int k = 0; k < BestI; ++k) Result->AddPoint(Host.GetPoint(k));
  Result->Add(H);
  Result->Add(L);
  Result->AddPoints(Rotated);
  Result->Add(L);
  Result->Add(H);
  for (int k = BestI; k < Host.Count(); ++k) Result->AddPoint(Host.GetPoint(k));
  // Drops the doubles that arise when a bridge point falls on a corner, when the two lines touch,
  // or where a closed loop's first and last points became neighbours.
  RemoveCoincidentPoints(*Result);
  return Result;
}

std::unique_ptr<TPolyline> PolylineCrossings(const TPolyline& A, const TPolyline& B,
                                             TOrthogonalPlane Plane) {
  if (Plane != opXY && Plane != opYZ && Plane != opZX)
    throw Exception("PolylineCrossings - Plane must be opXY, opYZ or opZX");
  const auto MA = Mapped(A, Plane);
  const auto MB = Mapped(B, Plane);
  auto Result = std::make_unique<TPolyline>();
  // A line of one point has no segments to cross; it counts as a crossing if the other line,
  // looked up at the same first coordinate, passes within 0.001 of it in the second.
  if (MA->Count() == 1 || MB->Count() == 1) {
    const bool FromA = MA->Count() == 1;
    const TRPoint& P = *(FromA ? MA : MB)->GetPoint(0);
    TPolyline& Other = FromA ? *MB : *MA;
    const auto Q = Other.Fx(P.X);
    if (Q && std::fabs(Q->Y - P.Y) < 0.001) Result->AddPoint(&P);
  } else {
    for (int i = 1; i < MA->Count(); ++i) {
      const TRPoint& A1 = *MA->GetPoint(i - 1);
      const TRPoint& A2 = *MA->GetPoint(i);
      for (int j = 1; j < MB->Count(); ++j) {
        const TRPoint& B1 = *MB->GetPoint(j - 1);
        const TRPoint& B2 = *MB->GetPoint(j);
        if (!Overlap(A1.X, A2.X, B1.X, B2.X) || !Overlap(A1.Y, A2.Y, B1.Y, B2.Y)) continue;
        auto Crossing = IntersectionOfLinesXY(A1, A2, B1, B2);
        if (!Crossing) continue;
        const double XLo = std::max(std::min(A1.X, A2.X), std::min(B1.X, B2.X));
        const double XHi = std::min(std::max(A1.X, A2.X), std::max(B1.X, B2.X));
        const double YLo = std::max(std::min(A1.Y, A2.Y), std::min(B1.Y, B2.Y));
        const double YHi = std::min(std::max(A1.Y, A2.Y), std::max(B1.Y, B2.Y));
        // The crossing is computed for endless lines, so it must also lie in the range both
        // segments share. The 1e-5 margin keeps crossings at segment ends or on axis-parallel
        // segments that rounding moved slightly outside.
        if (Crossing->X >= XLo - 1e-5 && Crossing->X <= XHi + 1e-5 && Crossing->Y >= YLo - 1e-5 &&
            Crossing->Y <= YHi + 1e-5)
          Result->IncludePoint(std::move(Crossing));
      }
    }
  }
  for (int i = 0; i < Result->Count(); ++i)
    Result->GetPoint(i)->Assign(MapFromPlane(*Result->GetPoint(i), Plane));
  // Rounding has to come before the removal, which compares exactly: a crossing at a shared corner
  // may be found by two segments with tiny differences, and only rounding makes them equal.
  RoundPolylineCoordinates(*Result);
  RemoveCoincidentPoints(*Result);
  return Result;
}

// Parameterises the polyline first, since T is interpolated between its points; this is why it is
// not const. Returns nullptr rather than an empty line when nothing crosses.
std::unique_ptr<TPolyline> PolylinePlaneIntersections(const TMPlane& Plane, TPolyline& Polyline) {
  Polyline.EnsureParameterised();
  auto Result = std::make_unique<TPolyline>();
  for (int i = 1; i < Polyline.Count(); ++i) {
    const TRPoint& PA = *Polyline.GetPoint(i - 1);
    const TRPoint& PB = *Polyline.GetPoint(i);
    // A segment with both ends on the same side is skipped, which includes one lying wholly in the
    // plane.
    if (SideOfPlane(Plane, Vec(PA), 0) == SideOfPlane(Plane, Vec(PB), 0)) continue;
    const TLinePlaneIntersection Hit =
        LinePlaneIntersection(MakeVectorLine(Vec(PA), VectorSubtract(Vec(PA), Vec(PB))), Plane);
    if (Hit.Parallel) continue;
    TRPoint* P = Result->Add(Hit.Point);
    // The line's direction is the full segment, so Hit.T runs from 0 to 1 along it: with T values
    // 0.2 and 0.4, a hit halfway gets 0.3.
    P->T = PA.T + Hit.T * (PB.T - PA.T);
    P->N = i - 1;
  }
  if (Result->Count() == 0) return nullptr;
  RemoveCoincidentPoints(*Result);
  return Result;
}

std::unique_ptr<TPolyline> CurvePlaneIntersections(const TMPlane& Plane, TCurve& Curve) {
  // Compares the exact class, so a class derived from TPolyline takes the general search below.
  if (&Curve.ClassType() == &TPolyline::ClassInfo)
    return PolylinePlaneIntersections(Plane, static_cast<TPolyline&>(Curve));
  const auto Digitised = Curve.ResultLine();
  TCurvePlaneIntersection Search(Curve, Plane);
  auto Result = std::make_unique<TPolyline>();
  for (int i = 1; i < Digitised->Count(); ++i) {
    const TRPoint& PA = *Digitised->GetPoint(i - 1);
    const TRPoint& PB = *Digitised->GetPoint(i);
    if (SideOfPlane(Plane, Vec(PA), 0) == SideOfPlane(Plane, Vec(PB), 0)) continue;
    // The digitised line only brackets the crossing between two parameters; the search then
    // refines it on the curve itself. Two crossings between neighbouring digitised points leave
    // both on the same side and are not reported.
    Result->IncludePoint(Curve.Ft(Search.PlaneIntersection(PA.T, PB.T)));
  }
  if (Result->Count() == 0) return nullptr;
  RemoveCoincidentPoints(*Result);
  return Result;
}

std::unique_ptr<TPolyline> PlanePlaneIntersectionSegment(const TMPlane& Plane1,
                                                         const TMPlane& Plane2, const TMaxMin& Box) {
  const TMVector A = NormaliseVector(Plane1.Normal), B = NormaliseVector(Plane2.Normal);
  // A plane without a normal meets nothing in a defined line.
  if (!(VectorLength(A) > 0) || !(VectorLength(B) > 0)) return nullptr;
  // Normals within about 0.8 degrees of parallel, or opposed by as little, are refused, because
  // the line where such planes meet is poorly defined.
  if (!(std::fabs(DotProduct(A, B)) < 1 - 1e-4)) return nullptr;
  const TMVectorLine Line = IntersectionOfTwoPlanes(Plane1, Plane2);
  // The line is clipped to the bounds of both planes' rectangles for Box, not to Box itself.
  TMaxMin Clip;
  Clip.Clear();
  for (const TMPlane* P : {&Plane1, &Plane2}) {
    const TMVectorRectangle R = PlaneRectangle(*P, Box);
    Clip.Add(R.LeftBottom);
    Clip.Add(R.LeftTop);
    Clip.Add(R.RightTop);
    Clip.Add(R.RightBottom);
  }
  TMSegment Segment;
  if (!IntersectionOfLineAndMaxMin(Line, Clip, Segment)) return nullptr;
  auto Result = std::make_unique<TPolyline>();
  Result->Add(Segment.P1);
  Result->Add(Segment.P2);
  return Result;
}

// The point at Index ends the first part and starts the second: five points cut at 2 give three
// and three. A bad index raises before either output is touched. Polyline must not be owned by
// First or Second, since both are replaced before its points are read.
void BreakPolyline(const TPolyline& Polyline, int Index, std::unique_ptr<TPolyline>& First,
                   std::unique_ptr<TPolyline>& Second) {
  if (!(Index > 0 && Index < Polyline.Count() - 1))
    throw Exception("Polyline.BreakPolyline - Point Index is not an internal point");
  First = std::make_unique<TPolyline>();
  Second = std::make_unique<TPolyline>();
  for (int i = 0; i <= Index; ++i) First->AddPoint(Polyline.GetPoint(i));
  for (int i = Index; i < Polyline.Count(); ++i) Second->AddPoint(Polyline.GetPoint(i));
}

// Measures the straight segments between the curves' own points. When a curve has fewer than two
// points or no distance compares, Result keeps what the caller put in it.
void ClosestSegmentsOfCurves(TCurve& Curve1, TCurve& Curve2, TCurveProximity& Result) {
  if (Curve1.Count() < 2 || Curve2.Count() < 2) return;
  const TNearestSegments Nearest = NearestSegments(Curve1, Curve2);
  if (!Nearest.Found) return;
  // Result only refers to the curves, so both must outlive its use.
  Result.Curve1 = &Curve1;
  Result.Curve2 = &Curve2;
  Result.Point1 = Nearest.Approach.Point1;
  Result.Point2 = Nearest.Approach.Point2;
  Result.Length1 = Nearest.Length1;
  Result.Length2 = Nearest.Length2;
  Result.Distance = Nearest.Distance;
  Result.Touching = Nearest.Distance < 1e-4;
}

} // namespace hulvane
