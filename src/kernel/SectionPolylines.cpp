/*
 * Builds, cuts and measures body sections held as lists of points, working mostly in the Y-Z
 * plane. Functions that change a section usually compute new points from the old ones and only
 * then write or transfer them back, because the source points are still being read. The start key
 * and the side sign are shared by the choice of a start point and by the orientation, and closing
 * a section depends on that orientation to mirror it in the right order. Reducing the points goes
 * through the cut at a height: each part is thinned on its own and the two are joined again. Plane
 * polygons are tested for straightness before a plane is fitted, both for the yes-or-no test and
 * for the area.
 */
#include "kernel/SectionPolylines.h"
#include "foundation/VectorArithmetic.h"

#include <cmath>
#include <vector>

#include "kernel/PolylineAlgorithms.h"
#include "kernel/PolylineResampling.h"

namespace hulvane {

namespace {

using vecmath::Vec;

int SectionSide(const TPolyline& Polyline) {
  if (Polyline.Count() == 0) return 0;
  const TMaxMin Box = Polyline.Size();
  const double Mid = (Box.MinY + Box.MaxY) / 2;
  return Mid < 0 ? -1 : (Mid > 0 ? 1 : 0);
}

// The distance from the centreline counts as much as height. On the negative side the point Y =
// -3, Z = 1 gets 1 + 3 = 4, the same key as its mirror image Y = 3 on the positive side.
double StartKey(const TRPoint& P, int Side) { return Side < 0 ? P.Z - P.Y : P.Z + P.Y; }

// Rebuilds the polyline from copies of the points Index to the last, then 0 to Index - 1, closed
// again when it was closed.
void RebuildFrom(TPolyline& Polyline, int Index) {
  const bool WasClosed = Polyline.Closed();
  TPolyline Result;
  for (int i = Index; i < Polyline.Count(); ++i) Result.AddPoint(Polyline.GetPoint(i));
  for (int i = 0; i < Index; ++i) Result.AddPoint(Polyline.GetPoint(i));
  // In a closed list the last point repeats the first, so after the rotation these two lie next to
  // each other inside the list. The repeat has to go before SetClosed closes the loop at its new
  // start.
  RemoveCoincidentPoints(Result);
  if (WasClosed) Result.SetClosed(true);
  Polyline.TRPoints::Clear();
  Polyline.Transfer(Result);
}

double SquaredDistanceYZ(const TRPoint& A, const TRPoint& B) {
  const double DY = A.Y - B.Y, DZ = A.Z - B.Z;
  return DY * DY + DZ * DZ;
}

// Not closed, 2 points or fewer, or all points on the line from the first to the middle one.
bool IsStraightOrOpen(const TPolyline& Polyline) {
  const int n = Polyline.Count();
  if (n <= 2 || !Polyline.Closed()) return true;
  // The middle point gives the direction because in a closed polyline the first and last points
  // coincide and would give none.
  const TMVector A = Vec(*Polyline.GetPoint(0));
  const TMVector B = Vec(*Polyline.GetPoint(n / 2));
  const TMVectorLine Line{A, NormaliseVector(VectorSubtract(A, B))};
  // The first and middle points coincide, so there is no line to measure from. The polygon then
  // counts as straight only if all its points lie within 1e-4 of the first one.
  if (VectorLength(Line.Direction) <= 0) {
    for (int i = 0; i < n; ++i)
      if (DistanceBetweenPoints(A, Vec(*Polyline.GetPoint(i))) >= 1e-4) return false;
    return true;
  }
  for (int i = 0; i < n; ++i)
    if (DistanceFromPointToLine(Vec(*Polyline.GetPoint(i)), Line) >= 1e-4) return false;
  return true;
}

bool FitPlane(const TPolyline& Polyline, TMPlane& Plane) {
  Plane = ZeroPlane;
  LeastSquaresPlane(Polyline, fitOrthogonal, Plane);
  // Written as a negated comparison so that a NaN length is refused along with a zero normal,
  // which is what ZeroPlane leaves if the fit sets nothing.
  if (!(VectorLength(Plane.Normal) > 0)) return false;
  for (int i = 0; i < Polyline.Count(); ++i)
    if (SideOfPlane(Plane, Vec(*Polyline.GetPoint(i)), 1e-4) != 0) return false;
  return true;
}

} // namespace

std::unique_ptr<TPolyline> FullSectionFromHalf(const TPolyline& Polyline) {
  auto Result = std::make_unique<TPolyline>();
  // Stops at index 1 because the first point comes in through the mirrored half, so n points give
  // 2n - 1. With three points the order is P2, P1, then the mirrors of P0, P1 and P2. An empty
  // input gives an empty polyline, not nullptr.
  for (int i = Polyline.Count() - 1; i >= 1; --i) Result->AddPoint(Polyline.GetPoint(i));
  for (int i = 0; i < Polyline.Count(); ++i) {
    const TRPoint& P = *Polyline.GetPoint(i);
    Result->Add(P.X, -P.Y, P.Z);
  }
  return Result;
}

void OffsetSectionPolyline(TPolyline& Polyline, double Distance) {
  const int n = Polyline.Count();
  if (n < 2) return;
  std::vector<TMVector> Dir(n - 1);
  for (int j = 0; j + 1 < n; ++j)
    Dir[j] = NormaliseVector(VectorSubtract(Vec(*Polyline.GetPoint(j)), Vec(*Polyline.GetPoint(j + 1))));
  // Moves point i as an end of the given segment, so an interior point has two candidates, one for
  // each segment it belongs to. It reads the unmoved points, which is why the results are gathered
  // in a vector and assigned only at the end.
  auto Offset = [&](int i, int Segment) {
    const TRPoint& P = *Polyline.GetPoint(i);
    return TMVector{P.X, P.Y + Distance * Dir[Segment].Z, P.Z - Distance * Dir[Segment].Y};
  };
  std::vector<TMVector> Result(n);
  Result[0] = Offset(0, 0);
  for (int i = 1; i + 1 < n; ++i) {
    const TRPoint EndOfPrevious(Offset(i, i - 1));
    const TRPoint StartOfNext(Offset(i, i));
    if (SamePoint(EndOfPrevious, StartOfNext)) {
      Result[i] = Vec(EndOfPrevious);
      continue;
    }
    const TRPoint PreviousStart(Offset(i - 1, i - 1));
    const TRPoint NextEnd(Offset(i + 1, i));
    // For the Y-Z corner (0,0), (0,10), (10,10) and Distance 1, the first segment moves to Y = 1
    // and the second to Z = 9. The candidates for the corner are (1,10) and (0,9), and the lines
    // cross at (1,9), which keeps both segments at the full distance.
    const auto Crossing = IntersectionOfLinesYZ(PreviousStart, EndOfPrevious, StartOfNext, NextEnd);
    // Parallel offset lines (a section doubling back on itself) keep the end of the first.
    Result[i] = Crossing ? Vec(*Crossing) : Vec(EndOfPrevious);
  }
  Result[n - 1] = Offset(n - 1, n - 2);
  for (int i = 0; i < n; ++i) Polyline.GetPoint(i)->Assign(Result[i]);
}

std::unique_ptr<TPolyline> CutPolylineAtHeight(const TPolyline& Polyline, int Side, bool KeepClosed,
                                               double Z) {
  if (Side != -1 && Side != 1) return nullptr;
  auto Work = Polyline.Copy();
  if (Work->Count() < 2) return nullptr;
  if (Work->Last()->Z < Work->First()->Z) Work->ReversePointOrder();
  const double First = Work->First()->Z, Last = Work->Last()->Z;
  // The walk below collects wanted points in list order. If both ends lie on the wanted side,
  // those points would form one run at the head and another at the tail, so the start is changed
  // first. Ends exactly at Z are handled separately.
  if (First == Z && Last == Z)
    Work->StartAtQuarter();
  else if ((Side == -1 && Z > First && Z > Last) || (Side == 1 && Z < First && Z < Last))
    Work->StartAtHalf();
  // The comparison is strict, so a vertex exactly at Z is not added here. It enters the result
  // only as a crossing.
  auto Wanted = [&](const TRPoint& P) { return Side == -1 ? P.Z < Z : P.Z > Z; };
  auto Result = std::make_unique<TPolyline>();
  if (Wanted(*Work->First())) Result->AddPoint(Work->First());
  for (int i = 1; i < Work->Count(); ++i) {
    const TRPoint& A = *Work->GetPoint(i - 1);
    const TRPoint& B = *Work->GetPoint(i);
    // Level segments are left out because they have no single crossing. Both bounds are inclusive,
    // so a vertex exactly at Z is found from each sloping segment that meets there and is offered
    // to IncludePoint each time.
    if (A.Z != B.Z && Z >= std::min(A.Z, B.Z) && Z <= std::max(A.Z, B.Z)) {
      auto P = InterpolatePointsAt(A, B, ccZ, Z);
      if (P) Result->IncludePoint(std::move(P));
    }
    if (Wanted(B)) Result->AddPoint(&B);
  }
  if (KeepClosed && Work->Closed()) Result->SetClosed(true);
  if (Result->Count() < 2) return nullptr;
  return Result;
}

void ClipClosedPolylineByPlane(TPolyline& Polyline, const TMPlane& Plane) {
  if (Polyline.Count() == 0) return;
  auto SideOf = [&](const TRPoint& P) {
    const double D = DotProduct(Plane.Normal, Vec(P)) - Plane.Offset;
    return D < 0 ? -1 : (D > 0 ? 1 : 0);
  };
  // The walk must begin at a point strictly inside, because such a point is never deleted and can
  // mark the end of the round. N holds the side of each point: -1 inside, 0 on the plane, 1
  // outside.
  int Start = -1;
  for (int i = 0; i < Polyline.Count(); ++i) {
    TRPoint& P = *Polyline.GetPoint(i);
    P.N = SideOf(P);
    if (Start < 0 && P.N == -1) Start = i;
  }
  if (Start < 0) {
    Polyline.Clear();
    return;
  }
  // The walk: every point is stepped over or deleted once, and every crossing inserted once.
  const TRPoint* StartPoint = Polyline.GetPoint(Start);
  int i = Start;
  bool Moved = false;
  const long Bound = 4L * Polyline.Count() + 16;
  for (long Iteration = 0; Iteration < Bound; ++Iteration) {
    const int n = Polyline.Count();
    const int Next = (i + 1) % n;
    TRPoint& Current = *Polyline.GetPoint(i);
    const TRPoint& Following = *Polyline.GetPoint(Next);
    // A difference of 2 occurs only between -1 and 1, so the segment really crosses the plane. The
    // inserted point gets 0, so the same i no longer sees a crossing on the next pass and moves
    // on. Sides -1, 1, 1, -1 end as -1, 0, 0, -1.
    if (std::abs(Current.N - Following.N) == 2) {
      TRPoint* Crossing = Polyline.Insert(i + 1, IntersectionOfPointsAndPlane(Vec(Current), Vec(Following), Plane));
      Crossing->N = 0;
      continue;
    }
    if (Current.N <= 0) {
      i = Next;
    } else {
      Polyline.Delete(i);
      if (i >= Polyline.Count()) i = 0;
    }
    Moved = true;
    // The end is recognised by the point itself and not by its index, since inserting and deleting
    // shift the indices.
    if (Moved && Polyline.GetPoint(i) == StartPoint) break;
  }
  Polyline.SetClosed(true);

  // Remove repeated points and spikes where the loop doubles back on itself.
  int a = 0;
  for (long Iteration = 0; a < Polyline.Count() && Iteration < 4L * Polyline.Count() + 16; ++Iteration) {
    const int n = Polyline.Count();
    if (n < 3) break;
    // Point n - 1 repeats point 0, so the neighbour before 0 is n - 2 and the neighbour after n -
    // 1 is 1.
    const int Previous = a == 0 ? n - 2 : a - 1;
    const int Next = a == n - 1 ? 1 : a + 1;
    const TRPoint& Current = *Polyline.GetPoint(a);
    const TRPoint& After = *Polyline.GetPoint(Next);
    if (PointsEqual(Current, After, 1e-9)) {
      if (Next == n - 1)
        Polyline.Delete(a);
      else if (a < n - 2)
        Polyline.Delete(Next);
      else
        ++a;
      continue;
    }
    const TMVector U1 = NormaliseVector(VectorSubtract(Vec(Current), Vec(*Polyline.GetPoint(Previous))));
    const TMVector U2 = NormaliseVector(VectorSubtract(Vec(Current), Vec(After)));
    // Both unit vectors start at the current point. A dot product above 0.9999 means that they
    // differ by less than about 0.8 degrees, so the loop runs out to this point and straight back.
    if (DotProduct(U1, U2) <= 1 - 1e-4) {
      ++a;
      continue;
    }
    const bool WasLast = a == n - 1;
    Polyline.Delete(a);
    const int m = Polyline.Count();
    if (m > 0) {
      // Deleting either end would break the rule that the last point repeats the first, so the
      // other end is set to the new one. Stepping back afterwards tests the previous point again,
      // as it now has a new neighbour.
      if (a == 0)
        Polyline.GetPoint(m - 1)->Assign(*Polyline.GetPoint(0));
      else if (WasLast)
        Polyline.GetPoint(0)->Assign(*Polyline.GetPoint(m - 1));
    }
    if (a > 0) --a;
  }
  for (int k = 0; k < Polyline.Count(); ++k) Polyline.GetPoint(k)->N = 0;
}

int DefineSectionStartPoint(TPolyline& Polyline) {
  RemoveCoincidentPoints(Polyline);
  const int n = Polyline.Count();
  if (n == 0) return 0;
  if (!Polyline.Closed()) {
    if (Polyline.First()->Z > Polyline.Last()->Z)
      Polyline.ReversePointOrder();
    else if (n >= 2 && Polyline.GetPoint(n - 1)->Z + Polyline.GetPoint(n - 2)->Z <
                           Polyline.GetPoint(0)->Z + Polyline.GetPoint(1)->Z)
      Polyline.ReversePointOrder();
  } else if (n > 3 && Polyline.GetPoint(1)->Z > Polyline.GetPoint(n - 2)->Z) {
    // The ends of a closed section coincide, so their heights say nothing about its direction. The
    // neighbours on either side of the start, 1 and n - 2, are compared instead; with three points
    // these would be the same point.
    Polyline.ReversePointOrder();
  }
  const int Side = SectionSide(Polyline);
  double Smallest = 1e33;
  int Start = 0;
  for (int i = 0; i < n; ++i) {
    TRPoint& P = *Polyline.GetPoint(i);
    P.R = StartKey(P, Side);
    // The strict comparison keeps the first of several points with equal keys.
    if (P.R < Smallest) {
      Smallest = P.R;
      Start = i;
    }
  }
  RebuildFrom(Polyline, Start);
  return RemoveCoincidentPoints(Polyline);
}

void RotatePolylineStart(TPolyline& Polyline, int Index) {
  if (Index < 0 || Index >= Polyline.Count()) return;
  RebuildFrom(Polyline, Index);
}

void RemoveCloseSectionPoints(TPolyline& Polyline) {
  if (Polyline.Count() < 4) return;
  // The limit is a squared distance: 0.0001 stands for 0.01. X plays no part in it.
  for (int k = 1; k <= Polyline.Count() - 2; ++k)
    if (SquaredDistanceYZ(*Polyline.GetPoint(k), *Polyline.GetPoint(k - 1)) < 0.0001) Polyline.Delete(k);
}

void OrientSection(TPolyline& Polyline) {
  if (Polyline.Count() < 2) return;
  const int Side = SectionSide(Polyline);
  if (StartKey(*Polyline.First(), Side) > StartKey(*Polyline.Last(), Side)) Polyline.ReversePointOrder();
}

void CloseSection(TPolyline* Polyline, bool Mirror) {
  if (!Polyline || Polyline->Closed()) return;
  RemoveCoincidentPoints(*Polyline);
  RemoveCloseSectionPoints(*Polyline);
  OrientSection(*Polyline);
  if (Mirror) {
    // Runs from the last point down, so the mirrored half continues where the section ends and
    // comes back to its start. The half section (0,0), (4,0), (4,5) gains (-4,5) and (-4,0).
    // Counting down also keeps the added points out of the loop.
    for (int i = Polyline->Count() - 1; i >= 0; --i) {
      const TRPoint& P = *Polyline->GetPoint(i);
      if (i == 0 && std::abs(P.Y) < 1e-4) continue;
      Polyline->Add(P.X, -P.Y, P.Z);
    }
  }
  Polyline->SetClosed(true);
}

void CloseSectionForExtents(TPolyline* Polyline, const TMaxMin& Extents) {
  // A smallest Y near 0 means that only one half of the body is described, so the mirror image is
  // needed. A body reaching to Y = -4 already has both sides.
  CloseSection(Polyline, std::abs(Extents.MinY) < 0.05);
}

namespace {

// Redistributes between knuckles when the spacing can give a sound point count; a degenerate
// spacing (a piece of zero length, a count that leaves no room) keeps the points.
void RedistributeIfSound(TPolyline& Polyline, double Angle, double Spacing) {
  if (!(Spacing > 0) || !std::isfinite(Spacing)) return;
  if (Polyline.Length() / Spacing > 1e6) return;
  RedistributeBetweenKnuckles(Polyline, Angle, Spacing);
}

} // namespace

void ReduceSectionPoints(int TotalCount, int BelowCount, bool KeepCollinear, TPolyline& Polyline,
                         double Angle, double Height) {
  if (Polyline.Count() < 2) return;
  const TMaxMin Box = Polyline.Size();
  std::unique_ptr<TPolyline> Lower, Upper;
  if (Height >= Box.MinZ && Height <= Box.MaxZ) {
    Lower = CutPolylineAtHeight(Polyline, -1, true, Height);
    Upper = CutPolylineAtHeight(Polyline, 1, true, Height);
  }
  if (Lower && Upper) {
    double Spacing = Lower->Length() / Lower->Count();
    if (BelowCount < Lower->Count()) {
      const double Depth = Height - Box.MinZ;
      // Compares the part of the section above its first point with the full depth. With MinZ 0,
      // Height 4 and a first point at Z = 1 this is 0.75, just enough for even spacing; a first
      // point higher up leads to decimation instead.
      const double h = Depth > 0 ? (Height - Polyline.First()->Z) / Depth : 0;
      if (h >= 0.75) {
        MarkKnucklePoints(*Lower, Angle);
        if (BelowCount > 0) Spacing = Lower->Length() / BelowCount;
        RedistributeIfSound(*Lower, Angle, Spacing);
      } else {
        DecimatePolyline(BelowCount, *Lower);
      }
    }
    // The parts share the point at the cut, hence the - 1. An upper length of 10 at spacing 0.5
    // with 15 lower points needs 20 + 15 - 1 = 34, so a TotalCount of 40 lets the upper part use
    // the lower spacing. With 30 it gets 30 - 15 + 1 = 16 divisions of 0.625.
    if (!KeepCollinear && Spacing > 0 && TotalCount > Upper->Length() / Spacing + Lower->Count() - 1) {
      RedistributeIfSound(*Upper, Angle, Spacing);
      RemoveColinearPoints(*Upper);
    } else {
      const int Divisions = TotalCount - Lower->Count() + 1;
      if (Divisions > 0) RedistributeIfSound(*Upper, Angle, Upper->Length() / Divisions);
      if (!KeepCollinear) RemoveColinearPoints(*Upper);
    }
    auto Joined = JoinPolylines(*Lower, *Upper);
    if (Joined) {
      Polyline.TRPoints::Clear();
      Polyline.Transfer(*Joined);
    }
  } else if (TotalCount < Polyline.Count()) {
    RedistributeIfSound(Polyline, Angle, 0.2);
    RemoveColinearPoints(Polyline);
  }
}

double SectionAreaYZ(const TRPoints& Points) {
  double Sum = 0;
  for (int i = 1; i < Points.Count(); ++i) {
    const TRPoint& A = *Points.GetPoint(i - 1);
    const TRPoint& B = *Points.GetPoint(i);
    // The rectangle (0,0), (2,0), (2,3), (0,3), (0,0) adds up to 12 and so gives an area of 6. The
    // sign depends on the direction of travel and is dropped at the end.
    Sum += A.Y * B.Z - B.Y * A.Z;
  }
  return std::abs(Sum) / 2;
}

bool IsPlanarPolygon(const TPolyline& Polyline) {
  // Must come before the fit, as points on one line lie in many planes and would pass the distance
  // test.
  if (IsStraightOrOpen(Polyline)) return false;
  TMPlane Plane;
  return FitPlane(Polyline, Plane);
}

void PolygonAreaSummary(const TPolyline& Polyline, TAreaSummary& Summary) {
  Summary.Area = 0;
  if (IsStraightOrOpen(Polyline)) return;
  TMPlane Plane;
  if (!FitPlane(Polyline, Plane)) return;
  const TMVector N = Plane.Normal;
  // The foot of the perpendicular from the origin to the plane. It serves as the common apex of
  // the triangles summed below.
  const TMVector B = VectorScale(N, Plane.Offset);
  double S = 0;
  TMVector C{0, 0, 0};
  for (int i = 1; i < Polyline.Count(); ++i) {
    const TMVector P = Vec(*Polyline.GetPoint(i - 1));
    const TMVector Q = Vec(*Polyline.GetPoint(i));
    // Twice the signed area of the triangle P, Q, B; the parts that come from the plane's offset
    // are parallel to N and drop out. P + Q + B is three times that triangle's centroid, hence the
    // division by 3 * S. Numerator and S change sign together, so the direction of travel does not
    // affect the centroid.
    const double e = DotProduct(N, CrossProduct(P, Q)); // N . (Q x P)
    S += e;
    C = VectorAdd(C, VectorScale(AddThreeVectors(P, Q, B), e));
  }
  Summary.Area = std::abs(S) / 2;
  if (S != 0) {
    Summary.X = C.X / (3 * S);
    Summary.Y = C.Y / (3 * S);
    Summary.Z = C.Z / (3 * S);
  }
}

} // namespace hulvane
