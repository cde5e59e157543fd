/*
 * Measures and picks polylines on screen, cuts curves at heights and planes, builds section
 * outlines and breaks B-splines into Bezier segments. The screen routines project points through
 * the view on each call and compare them in pixels. Cutting works on copies: points are classed by
 * side, crossing points are inserted, runs on the wanted side are gathered and the pieces are
 * welded, so the input curve stays as it was. Knuckle extraction instead marks the caller's
 * sections in place, and the outline routine chains the links found between neighbouring sections.
 * List forms mostly repeat the single-curve form and gather its results.
 */
#include "kernel/PolylineListCutting.h"
#include "foundation/VectorArithmetic.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <vector>

#include "foundation/Formatting.h"
#include "foundation/InOutError.h"
#include "foundation/ValueLists.h"
#include "kernel/PolylineAlgorithms.h"
#include "kernel/PolylineResampling.h"
#include "kernel/SectionPolylines.h"
#include "kernel/TextBlocks.h"
#include "kernel/Welds.h"

namespace hulvane {

namespace {

using vecmath::Vec;

} // namespace

// ---------------------------------------------------------------------------------------------
// Picking

double PolylineListScreenDistance(const TPoint& ScreenPoint, const TPolylineList& AList, IGraphics& View,
                                  bool Mirror) {
  // Starts above any realistic pixel distance, so the first projected point replaces it and an
  // empty list returns it unchanged.
  double Result = 1e33;
  for (const auto& P : AList)
    for (const TRPoint* Point : *P) {
      Result = std::min(Result, ScreenPointDistance(ScreenPoint, View.WorldToScreen(*Point)));
      // The image is formed in world space by negating Y before projection, because a mirror on
      // screen would be wrong for a general view direction.
      if (Mirror)
        Result = std::min(Result, ScreenPointDistance(ScreenPoint, View.WorldToScreen(TMVector{Point->X, -Point->Y, Point->Z})));
    }
  return Result;
}

bool PolylineListPointInRect(const TRect& ARect, const TPolylineList& AList, IGraphics& View, bool Mirror) {
  for (const auto& P : AList)
    for (const TRPoint* Point : *P) {
      if (PointInRect(View.WorldToScreen(*Point), ARect)) return true;
      if (Mirror && PointInRect(View.WorldToScreen(TMVector{Point->X, -Point->Y, Point->Z}), ARect)) return true;
    }
  return false;
}

double PolylineListSegmentDistance(const TPoint& ScreenPoint, const TPolylineList& AList, IGraphics& View) {
  double Result = 1e33;
  for (const auto& P : AList) {
    // A lone point has no segment, so the loop below would skip it and it could not be picked.
    if (P->Count() == 1) Result = std::min(Result, ScreenPointDistance(ScreenPoint, View.WorldToScreen(*P->GetPoint(0))));
    // Writing the bound as i + 1 < Count makes the loop run zero times for empty and one-point
    // polylines. Only consecutive points are joined; no extra segment is drawn from the last point
    // to the first.
    for (int i = 0; i + 1 < P->Count(); ++i)
      Result = std::min(Result, DistanceFromPointToSegment(ScreenPoint, View.WorldToScreen(*P->GetPoint(i)),
                                                           View.WorldToScreen(*P->GetPoint(i + 1))));
  }
  return Result;
}

bool PolylineListSegmentInRect(const TRect& ARect, const TPolylineList& AList, IGraphics& View) {
  for (const auto& P : AList) {
    if (P->Count() == 1 && PointInRect(View.WorldToScreen(*P->GetPoint(0)), ARect)) return true;
    for (int i = 0; i + 1 < P->Count(); ++i)
      if (SegmentIntersectsRect(View.WorldToScreen(*P->GetPoint(i)), View.WorldToScreen(*P->GetPoint(i + 1)), ARect))
        return true;
  }
  return false;
}

double PolylineListPolygonDistance(const TPoint& ScreenPoint, const TPolylineList& AList, IGraphics& View) {
  double Result = 1e33;
  for (const auto& P : AList) {
    const double D = PolygonScreenDistance(ScreenPoint, *P, View);
    // A negative distance means the point is inside this polygon, so the search ends with the
    // first such polygon in list order, even if a later one would give a smaller value.
    if (D < 0) return D;
    Result = std::min(Result, D);
  }
  return Result;
}

bool PolylineListPolygonInRect(const TRect& ARect, const TPolylineList& AList, IGraphics& View) {
  for (const auto& P : AList)
    if (PolygonInScreenRect(ARect, *P, View)) return true;
  return false;
}

// ---------------------------------------------------------------------------------------------
// Cutting and splitting

std::unique_ptr<TPolylineList> CutPolylinesAtHeight(const TPolylineList& AList, int Side, bool KeepClosed,
                                                    double Z) {
  auto Result = std::make_unique<TPolylineList>();
  for (const auto& P : AList) Result->Add(CutPolylineAtHeight(*P, Side, KeepClosed, Z));
  if (Result->Count() == 0) return nullptr;
  return Result;
}

std::unique_ptr<TPolylineList> CutPolylinesAtHeightInPlane(const TPolylineList& AList, int Side,
                                                           int Orientation, bool KeepClosed, double Value) {
  // Each exchange is its own inverse.
  const TTransformationFunction Exchange = [Orientation](const TMVector& V) {
    // Moves the axis to be cut into Z. With Orientation 2 and Value 3, the point (1, 3, 7) becomes
    // (1, 7, 3) and is cut at Z = 3, which is Y = 3 in the original frame.
    if (Orientation == 1) return TMVector{V.Y, V.X, V.Z};
    if (Orientation == 2) return TMVector{V.X, V.Z, V.Y};
    return V;
  };
  // The exchange is applied to a copy, since Transform changes the list it is called on and AList
  // belongs to the caller.
  auto Work = AList.Copy();
  Work->Transform(Exchange);
  auto Cut = CutPolylinesAtHeight(*Work, Side, KeepClosed, Value);
  if (!Cut) return nullptr;
  auto Result = Cut->Copy();
  // Without this second exchange the parts would be returned in the swapped frame.
  Result->Transform(Exchange);
  return Result;
}

std::unique_ptr<TPolylineList> SplitPolylineByPlane(const TPolyline& APolyline, int Side, const TMPlane& Plane,
                                                    bool WeldAll, bool KeepClosedTogether) {
  auto Work = APolyline.Copy();
  // N holds the side of each point during the split: -1, 0 on the plane, or 1. Writing it into the
  // copy leaves the caller's own N values alone.
  for (TRPoint* P : *Work) P->N = SideOfPlane(Plane, Vec(*P), 0);
  // Runs from the end to the start so that an inserted point shifts only segments already handled.
  for (int i = Work->Count() - 1; i >= 1; --i) {
    const TRPoint& A = *Work->GetPoint(i - 1);
    const TRPoint& B = *Work->GetPoint(i);
    // The product is -1 only when the ends lie strictly on opposite sides. A segment with an end
    // on the plane gives 0 and needs no new point, as that end already marks the crossing.
    if (A.N * B.N != -1) continue;
    const TLinePlaneIntersection Hit = LinePlaneIntersection(LineThroughTwoPoints(Vec(A), Vec(B), true), Plane);
    if (Hit.Parallel) continue;
    // The new point gets side 0 and so belongs to both halves. For example, heights 2 and -2
    // against the plane Z = 0 turn the sides 1, -1 into 1, 0, -1.
    Work->Insert(i, Hit.Point)->N = 0;
  }
  // Lets a run continue across the removed stretch. For a closed polyline with sides 1, 0, -1, -1,
  // 0, 1 and Side 1, the pieces would be 1, 0 and 0, 1; with this flag they form one piece whose
  // two zeros are joined straight along the plane.
  const bool GoesOn = KeepClosedTogether && APolyline.Closed();
  TPolylineList Pieces;
  TPolyline* Current = nullptr;
  for (const TRPoint* P : *Work) {
    // Drops just the points strictly on the other side, so points on the plane stay in the result
    // for either Side.
    if (P->N != -Side) {
      if (!Current) {
        auto Piece = std::make_unique<TPolyline>();
        Current = Piece.get();
        Pieces.Add(std::move(Piece));
      }
      Current->AddPoint(P);
    } else if (!GoesOn) {
      Current = nullptr;
    }
  }
  // A closed polyline that starts on the kept side is collected as separate first and last runs;
  // welding can join them again where their ends meet.
  auto Welded = WeldAll ? WeldPolylineList(Pieces) : WeldPolylineListWithTolerance(Pieces, 0.0001);
  auto Result = std::make_unique<TPolylineList>();
  Result->Transfer(*Welded);
  return Result;
}

std::unique_ptr<TPolylineList> SplitPolylinesByPlane(const TPolylineList& AList, int Side, const TMPlane& Plane,
                                                     bool WeldAll, bool KeepClosedTogether) {
  auto Result = std::make_unique<TPolylineList>();
  for (const auto& P : AList) {
    auto Parts = SplitPolylineByPlane(*P, Side, Plane, WeldAll, KeepClosedTogether);
    Result->Transfer(*Parts);
  }
  if (Result->Count() == 0) return nullptr;
  return Result;
}

std::unique_ptr<TBSplineList> SplitBSplineByPlane(const TBSpline& ABSpline, int Side, const TMPlane& Plane) {
  auto Curve = ABSpline.Copy();
  // The knots must be ready before the crossings are sought, because their parameters and MinT and
  // MaxT bound the sub-curves below.
  Curve->CalcKnot();
  auto Crossings = CurvePlaneIntersections(Plane, *Curve);
  // An uncrossed curve gives nullptr even if it lies wholly on the wanted side, so a caller that
  // wants to keep it must test for that itself. A crossed curve can still give an empty list when
  // no piece survives the side test.
  if (!Crossings || Crossings->Count() == 0) return nullptr;
  std::vector<double> Bounds{Curve->MinT()};
  for (const TRPoint* P : *Crossings) Bounds.push_back(P->T);
  Bounds.push_back(Curve->MaxT());
  std::stable_sort(Bounds.begin(), Bounds.end()); // safe also for parameters that are not numbers
  auto Result = std::make_unique<TBSplineList>();
  for (size_t k = 1; k < Bounds.size(); ++k) {
    // A crossing at an end of the curve gives no piece.
    if (!(Bounds[k] - Bounds[k - 1] > 1e-9)) continue;
    Result->Add(Curve->SubCurve(Bounds[k - 1], Bounds[k]));
  }
  for (int i = Result->Count() - 1; i >= 0; --i) {
    TPolyline& Piece = *Result->GetPolyline(i);
    // The ends of a piece lie on the plane and say nothing about its side, so the middle parameter
    // is tested. No crossing lies between the bounds, so the middle stands for the whole piece.
    auto Mid = Piece.Ft((Piece.MinT() + Piece.MaxT()) / 2);
    const double d = DotProduct(Plane.Normal, Vec(*Mid)) - Plane.Offset;
    // Only a strictly wrong side is deleted; a piece lying in the plane is kept for both sides.
    if ((Side == -1 && d > 0) || (Side == 1 && d < 0)) Result->Delete(i);
  }
  return Result;
}

bool SegmentCrossingParameter(const TMVector& A0, const TMVector& A1, const TMVector& B0, const TMVector& B1,
                              const TMPlane& Plane, double& T) {
  // Set first so that every false return leaves -1 in T.
  T = -1;
  // Both segments are flattened onto the plane, so segments that pass at different depths still
  // count as crossing.
  const TMVector PA0 = ProjectPointOntoPlane(Plane, A0), PA1 = ProjectPointOntoPlane(Plane, A1);
  const TMVector PB0 = ProjectPointOntoPlane(Plane, B0), PB1 = ProjectPointOntoPlane(Plane, B1);
  const TClosestApproach R = ClosestPointsOfTwoLines(MakeVectorLine(PA0, VectorSubtract(PA0, PA1)),
                                                     MakeVectorLine(PB0, VectorSubtract(PB0, PB1)));
  if (R.Kind == 0) return false;
  // The ends are included, so a crossing exactly at a vertex is reported for both segments meeting
  // there. SplitPolylineAtCrossings removes the zero-length pieces this causes.
  if (R.T1 >= 0 && R.T1 <= 1 && R.T2 >= 0 && R.T2 <= 1) {
    T = R.T1;
    return true;
  }
  return false;
}

std::unique_ptr<TPolylineList> SplitPolylineAtCrossings(const TPolyline& APolyline, const TPolyline& AOther,
                                                        const TMPlane& Plane) {
  auto Result = std::make_unique<TPolylineList>();
  if (APolyline.Count() == 0) return Result;
  // Adds an empty piece to the result and returns a plain pointer to it; the list stays the owner.
  auto NewPiece = [&]() {
    auto Piece = std::make_unique<TPolyline>();
    TPolyline* Raw = Piece.get();
    Result->Add(std::move(Piece));
    return Raw;
  };
  TPolyline* Current = NewPiece();
  Current->AddPoint(APolyline.First());
  for (int i = 1; i < APolyline.Count(); ++i) {
    const TMVector A0 = Vec(*APolyline.GetPoint(i - 1)), A1 = Vec(*APolyline.GetPoint(i));
    TArray Crossings;
    for (int j = 1; j < AOther.Count(); ++j) {
      double t = -1;
      if (SegmentCrossingParameter(A0, A1, Vec(*AOther.GetPoint(j - 1)), Vec(*AOther.GetPoint(j)), Plane, t))
        Crossings.Add(t);
    }
    // Crossings arrive in the order of the other polyline's segments, which may run either way,
    // but the cuts must follow this polyline. Found at 0.7 and then 0.2, they have to be cut at
    // 0.2 first.
    Crossings.Sort();
    for (int k = 0; k < Crossings.Count(); ++k) {
      // Interpolates between the unprojected ends, so the cut point stays on the polyline in
      // space. It closes one piece and opens the next, which leaves no gap between them.
      const TMVector P = InterpolateVectors(A0, A1, Crossings.GetValue(k));
      Current->Add(P);
      Current = NewPiece();
      Current->Add(P);
    }
    Current->AddPoint(APolyline.GetPoint(i));
  }
  // Goes backwards so that deleting a piece does not shift those still to be checked.
  for (int i = Result->Count() - 1; i >= 0; --i) {
    TPolyline& Piece = *Result->GetPolyline(i);
    RemoveCoincidentPoints(Piece);
    if (Piece.Length() == 0) Result->Delete(i);
  }
  return Result;
}

std::unique_ptr<TPolyline> PolylineListPlaneIntersections(const TMPlane& Plane, TPolylineList& AList) {
  // Points from different polylines share one result, so two neighbouring points need not come
  // from the same curve.
  auto Result = std::make_unique<TPolyline>();
  for (const auto& P : AList)
    if (auto Points = CurvePlaneIntersections(Plane, *P)) Result->AddPoints(*Points);
  if (Result->Count() == 0) return nullptr;
  return Result;
}

// ---------------------------------------------------------------------------------------------
// Section outlines

std::unique_ptr<TPolyline> JoinWithMirror(const TPolyline& ASection) {
  auto Mirrored = ASection.Copy();
  Mirrored->Transform(MirrorMatrix(opZX, 0));
  return JoinPolylines(ASection, *Mirrored);
}

std::unique_ptr<TPolyline> ExtractKnucklePoints(TPolyline& APolyline) {
  // Overwrites N throughout the caller's polyline; a value of 1 marks the points copied below.
  MarkKnucklePoints(APolyline, 25 * std::numbers::pi / 180);
  auto Result = std::make_unique<TPolyline>();
  for (const TRPoint* P : APolyline)
    if (P->N == 1) Result->AddPoint(P);
  return Result;
}

std::unique_ptr<TPolylineList> LinkSectionKnuckles(TPolyline& ASection, TPolyline& BSection) {
  const auto KA = ExtractKnucklePoints(ASection);
  const auto KB = ExtractKnucklePoints(BSection);
  const auto Links = LinkPolylinesByKnuckles(*KA, *KB);
  // Link indices refer to the extracted knuckle lists, not to the sections, and are checked before
  // Length uses them.
  auto Valid = [&](const TLink& L) { return L.N1 >= 0 && L.N1 < KA->Count() && L.N2 >= 0 && L.N2 < KB->Count(); };
  auto Length = [&](const TLink& L) { return PointDistance(*KA->GetPoint(L.N1), *KB->GetPoint(L.N2)); };
  std::vector<TLink> Kept;
  int i = 0;
  while (i < Links->Count()) {
    // The run is compared with its first link only. Of the links 1-1, 1-2, 2-2, the first two form
    // a run and 2-2 starts another, so knuckle 2 of the second section may still end up in two
    // lines.
    const TLink First = *Links->GetLink(i);
    int j = i + 1;
    while (j < Links->Count() && (Links->GetLink(j)->N1 == First.N1 || Links->GetLink(j)->N2 == First.N2)) ++j;
    // A run of links sharing a knuckle keeps only its shortest link.
    int Best = -1;
    for (int k = i; k < j; ++k) {
      const TLink& L = *Links->GetLink(k);
      if (!Valid(L)) continue;
      // The strict comparison keeps the earlier link when two are equally long.
      if (Best < 0 || Length(L) < Length(*Links->GetLink(Best))) Best = k;
    }
    if (Best >= 0) Kept.push_back(*Links->GetLink(Best));
    i = j;
  }
  auto Result = std::make_unique<TPolylineList>();
  for (const TLink& L : Kept) {
    auto Line = std::make_unique<TPolyline>();
    // The line must run from ASection to BSection, because SectionsCompartmentOutline matches the
    // start of a link with the end of a chain.
    Line->AddPoint(KA->GetPoint(L.N1));
    Line->AddPoint(KB->GetPoint(L.N2));
    Result->Add(std::move(Line));
  }
  return Result;
}

std::unique_ptr<TPolylineList> SectionsCompartmentOutline(TPolylineList& AList, bool Mirror) {
  if (AList.Count() < 2) throw Exception("SectionsCompartmentOutline - At least two sections are needed");
  auto Result = std::make_unique<TPolylineList>();
  for (TPolyline* Section : {AList.First(), AList.Last()})
    Result->Add(Mirror ? JoinWithMirror(*Section) : Section->Copy());
  // Chains begin only at the first pair of sections; a knuckle that first appears in a later
  // section starts none. With exactly two sections these links are already the complete lines.
  auto Chains = LinkSectionKnuckles(*AList.GetPolyline(0), *AList.GetPolyline(1));
  for (int i = 2; i < AList.Count(); ++i) {
    auto Links = LinkSectionKnuckles(*AList.GetPolyline(i - 1), *AList.GetPolyline(i));
    for (int c = 0; c < Chains->Count();) {
      TPolyline& Chain = *Chains->GetPolyline(c);
      int Found = -1;
      for (int k = 0; k < Links->Count() && Found < 0; ++k)
        if (SamePoint(*Links->GetPolyline(k)->First(), *Chain.Last())) Found = k;
      if (Found < 0) {
        // A chain with no continuation is dropped whole, so the remaining lines reach the last
        // section. The index stays put because the next chain moves into this place.
        Chains->Delete(c);
        continue;
      }
      Chain.AddPoint(Links->GetPolyline(Found)->Last());
      // A used link is removed so that two chains ending at the same point cannot both take it.
      Links->Delete(Found);
      ++c;
    }
  }
  if (Mirror) {
    // The copy is taken before the chains themselves are transferred to the result.
    auto Mirrored = Chains->Copy();
    Mirrored->Transform(MirrorMatrix(opZX, 0));
    Result->Transfer(*Mirrored);
  }
  Result->Transfer(*Chains);
  return Result;
}

// ---------------------------------------------------------------------------------------------
// B-splines

void BSplineToBezierSegments(const TBSpline& ABSpline, TBSplineList& AList) {
  const int Order = ABSpline.Order();
  // The first Order points are copied into Q below, so a shorter curve would be read past its end.
  if (Order < 2 || ABSpline.Count() < Order) return;
  auto Curve = ABSpline.Copy();
  Curve->CalcKnot();
  const int p = Order - 1;
  const int n = Curve->Count() - 1;
  // The last knot index. A cubic with 5 points has p = 3, n = 4 and m = 8, hence 9 knots.
  const int m = n + p + 1;
  std::vector<double> U(m + 1);
  for (int i = 0; i <= m; ++i) U[i] = Curve->Knot(i);
  std::vector<TMVector> P(n + 1);
  for (int i = 0; i <= n; ++i) P[i] = Vec(*Curve->GetPoint(i));

  std::vector<TMVector> Q(P.begin(), P.begin() + Order), Next(Order);
  std::vector<double> Alphas(Order);
  auto Emit = [&](const std::vector<TMVector>& Points) {
    auto Segment = std::make_unique<TBSpline>(Order);
    for (const TMVector& V : Points) Segment->Add(V);
    Segment->SetKnotType(ktBezier);
    AList.Add(std::move(Segment));
  };
  // U[a] to U[b] is the span being converted; Q holds its control points and Next collects those
  // of the following span.
  int a = p, b = p + 1;
  while (b < m) {
    const int i = b;
    while (b < m && U[b + 1] == U[b]) ++b;
    // How often the knot at the end of the span occurs. It must occur p times for Q to be a Bezier
    // segment, so r insertions are missing. With the knots 0, 0, 0, 0, 0.5, 1, 1, 1, 1 and p = 3,
    // the knot 0.5 occurs once and r is 2.
    const int Multiplicity = b - i + 1;
    const int r = std::max(0, p - Multiplicity);
    if (Multiplicity < p) {
      const double Numerator = U[b] - U[a];
      for (int j = p; j > Multiplicity; --j) {
        const double Denominator = U[a + j] - U[a];
        Alphas[j - Multiplicity - 1] = Denominator != 0 ? Numerator / Denominator : 0;
      }
      for (int j = 1; j <= r; ++j) {
        const int Save = r - j;
        const int s = Multiplicity + j;
        // Counts down because each new Q[k] needs Q[k - 1] from the previous round.
        for (int k = p; k >= s; --k) {
          const double Alpha = Alphas[k - s];
          Q[k] = VectorAdd(VectorScale(Q[k], Alpha), VectorScale(Q[k - 1], 1 - Alpha));
        }
        // The last point of each round is also a leading control point of the next span, filled
        // from Next[r - 1] down to Next[0].
        if (b < m) Next[Save] = Q[p];
      }
    }
    Emit(Q);
    if (b < m) {
      // The rest of the next span comes straight from the original points. In the cubic example, b
      // = 4 and r = 2 take P[3] and P[4].
      for (int k = r; k <= p; ++k) Next[k] = P[b - p + k];
      Q = Next;
      a = b;
      ++b;
    }
  }
}

std::unique_ptr<TBSplineList> LoadBSplinesFromFile(const std::string& FileName) {
  std::ifstream F(FileName, std::ios::in | std::ios::binary);
  if (!F) throw EInOutError(Format("Cannot open file \"%s\"", FileName));
  auto Result = std::make_unique<TBSplineList>();
  std::string Line;
  while (ReadBlockLine(F, Line)) {
    if (Line != "[TBSpline]") continue;
    auto Curve = std::make_unique<TBSpline>(4);
    // Reads from the same stream, so the search for the next header resumes where this block's
    // reading stopped.
    Curve->ReadDataFromFile(F);
    Result->Add(std::move(Curve));
  }
  if (Result->Count() == 0) throw Exception("File does not contain any BSplines");
  return Result;
}

} // namespace hulvane
