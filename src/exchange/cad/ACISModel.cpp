/*
 * Turns half-edge bodies and their B-spline geometry into the numbered records of an ACIS SAT text
 * file. Saving takes two passes: Prepare walks the topology and adds an entry, holding a lambda,
 * for each record, and SaveToStream then runs those lambdas in order against one shared output
 * stream. Record numbers are given at the end of the first pass, so a lambda has to look up its
 * references when it runs, not when it is made. Surfaces are turned to follow their loops before
 * side curves are taken from them, because side matching depends on how the surface runs. The
 * model owns bodies, entries and geometry, and the topology objects hold plain pointers to the
 * last two.
 */
#include "exchange/cad/ACISModel.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <fstream>
#include <sstream>

#include "foundation/Formatting.h"
#include "foundation/InOutError.h"
#include "kernel/BSpline.h"
#include "kernel/BSplineClosestPoint.h"
#include "kernel/BSplineSurface.h"

namespace hulvane {

namespace {

// Positions within this distance in every coordinate are one place (edge ends, corners, fins).
constexpr double ACISPositionTolerance = 0.005;
// A collapsed surface side, and the flatness of a planar face.
constexpr double ACISDegenerateTolerance = 1e-4;
constexpr double ACISPlanarTolerance = 1e-4;
// Knot values closer than this are one knot.
constexpr double ACISKnotTolerance = 1e-6;

// Local time, not UTC, goes into the header; localtime_r fills the caller's own struct, so no
// static buffer is shared.
std::tm ACISSystemNow() {
  const std::time_t Now = std::time(nullptr);
  std::tm Local{};
  localtime_r(&Now, &Local);
  return Local;
}

// One clock for the whole program, not one per model. It is never null, since SetACISClock puts
// ACISSystemNow in place of nullptr, so ACISNow can call it without a test.
std::tm (*ACISClockSource)() = ACISSystemNow;

bool ACISNear(const TMVector& A, const TMVector& B) { return VectorsEqual(A, B, ACISPositionTolerance); }

// 0 for Sunday, from the date alone (the clock's own weekday field is not trusted).
int ACISWeekDay(int AYear, int AMonth, int ADay) {
  // One offset per month for Sakamoto's weekday formula. January and February count as part of the
  // year before, so that a leap day falls at the end of the counted year. For 10 December 2026 the
  // sum is 2026 + 506 - 20 + 5 + 4 + 10 = 2531, and 2531 % 7 = 4, a Thursday.
  static constexpr int Offsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  if (AMonth < 1 || AMonth > 12) return 0;
  const int Y = AMonth < 3 ? AYear - 1 : AYear;
  const int W = (Y + Y / 4 - Y / 100 + Y / 400 + Offsets[AMonth - 1] + ADay) % 7;
  // The remainder takes the sign of the sum in C++, so a negative year could give a negative index
  // into the day names.
  return W < 0 ? W + 7 : W;
}

TACISModelFin* ModelFin(TFin* AFin) { return dynamic_cast<TACISModelFin*>(AFin); }
// Gives nullptr for a null fin, for a fin of another class and for a fin that has no coedge
// record; ACISRef turns each of these into -1.
TACISEntry* CoEdgeOf(TFin* AFin) {
  TACISModelFin* F = ModelFin(AFin);
  return F ? F->FCoEdge : nullptr;
}

// The coedge before or after the fin's own: the neighbouring fin's, or its own where the loop
// turns round at the end of a wire (the neighbour is the other fin of the same edge).
int NeighbourCoEdge(TFin* AFin, TFin* ANeighbour) {
  if (!ANeighbour || ANeighbour->Edge() == AFin->Edge()) return ACISRef(CoEdgeOf(AFin));
  return ACISRef(CoEdgeOf(ANeighbour));
}

constexpr TACISModelSurfaceEdgeSide ACISAllSides[] = {seUMin, seVMin, seUMax, seVMax};

// The middle of the edge: its curve's middle, or the chord's without a curve.
TMVector ACISEdgeMiddle(TEdge& AEdge) {
  // The middle is taken in parameter, not in arc length. A model edge without a curve fails this
  // test and the next one too, since its BSpline() is then nullptr, and so ends at the chord.
  if (auto* E = dynamic_cast<TACISModelEdge*>(&AEdge); E && E->FCurve)
    return E->FCurve->Ft((E->MinT() + E->MaxT()) / 2);
  if (auto* E = dynamic_cast<TBSplineEdge*>(&AEdge); E && E->BSpline() && E->BSpline()->Count() > 0) {
    TBSpline& C = *E->BSpline();
    return PointToVector(*C.Ft((C.MinT() + C.MaxT()) / 2));
  }
  return VectorMidPoint(AEdge.Fin1()->Position(), AEdge.Fin2()->Position());
}

// Tries the four sides and keeps the lowest score. The comparison is strict, so on a tie the side
// earlier in ACISAllSides wins. TA belongs to the edge's first fin and TB to its second, whichever
// fin the caller is working on.
TACISSideMatch ACISBestSide(const TBSplineSurface& ASurface, TEdge& AEdge) {
  const TMVector A = AEdge.Fin1()->Position();
  const TMVector B = AEdge.Fin2()->Position();
  const TMVector M = ACISEdgeMiddle(AEdge);
  TACISSideMatch Best = MatchSide(ASurface, ACISAllSides[0], A, B, M);
  for (size_t K = 1; K < 4; ++K) {
    const TACISSideMatch Match = MatchSide(ASurface, ACISAllSides[K], A, B, M);
    if (Match.Score < Best.Score) Best = Match;
  }
  return Best;
}

// A column is the surface side at a fixed u. It counts as collapsed when its control points all
// agree with the first one in every coordinate; a column of a single point passes too.
bool ACISColumnCollapsed(const TBSplineSurface& S, int I) {
  const TMVector First = S.VectorAt(I, 0);
  for (int J = 1; J < S.NumV(); ++J)
    if (!VectorsEqual(S.VectorAt(I, J), First, ACISDegenerateTolerance)) return false;
  return true;
}

bool ACISRowCollapsed(const TBSplineSurface& S, int J) {
  const TMVector First = S.VectorAt(0, J);
  for (int I = 1; I < S.NumU(); ++I)
    if (!VectorsEqual(S.VectorAt(I, J), First, ACISDegenerateTolerance)) return false;
  return true;
}

const char* SingularityWord(bool ALow, bool AHigh) {
  if (ALow && AHigh) return "both";
  if (ALow) return "low";
  if (AHigh) return "high";
  return "none";
}

// A planar face: a triangle, or more fins all within the tolerance of the plane through the face
// centre with the face normal. Fewer than three fins, or a loop without area, are not planar.
bool ACISFacePlanar(TFace& AFace) {
  if (AFace.Count() < 3) return false;
  // Normal() and FaceCentre() are read only after this call. The plane record written later for
  // the same face uses the values calculated here.
  AFace.CalculateFaceNormalandCentre();
  const TMVector N = AFace.Normal();
  if (VectorLength(N) <= 0) return false;
  if (AFace.Count() == 3) return true;
  // The plane is N.x = D with D taken at the centre, so for a unit normal the difference tested
  // below is the distance of a corner from the plane.
  const double D = DotProduct(N, AFace.FaceCentre());
  for (TFin* F : AFace.Fins())
    if (std::abs(DotProduct(N, F->Position()) - D) > ACISPlanarTolerance) return false;
  return true;
}

} // namespace

void SetACISClock(std::tm (*AClock)()) { ACISClockSource = AClock ? AClock : ACISSystemNow; }

std::tm ACISNow() { return ACISClockSource(); }

std::string ACISDateText(const std::tm& ATime) {
  static constexpr const char* Days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* Months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const int Year = ATime.tm_year + 1900;
  // Keeps the month within the name table. tm_mon counts from 0 while ACISWeekDay expects 1 to 12,
  // hence the added one in the next statement.
  const int Month = std::clamp(ATime.tm_mon, 0, 11);
  return Format("%s %s %.2d %.2d:%.2d:%.2d %d", Days[ACISWeekDay(Year, Month + 1, ATime.tm_mday)], Months[Month],
                ATime.tm_mday, ATime.tm_hour, ATime.tm_min, ATime.tm_sec, Year);
}

TACISKnot KnotString(const std::vector<double>& AKnots, int ACount) {
  TACISKnot Result;
  const int N = std::min(ACount, static_cast<int>(AKnots.size()));
  if (N <= 0) return Result;
  int C = 0;
  for (int I = 1; I < N; ++I) {
    const double Before = AKnots[static_cast<size_t>(I - 1)];
    // Each knot is compared with the one just before it, not with the first of its run, and the
    // value written for a run is its last one.
    if (std::abs(AKnots[static_cast<size_t>(I)] - Before) < ACISKnotTolerance) {
      ++C;
    } else {
      Result.KnotString += Format("%0.10g %d ", Before, C);
      ++Result.Count;
      C = 1;
    }
  }
  Result.KnotString += Format("%0.10g %d ", AKnots[static_cast<size_t>(N - 1)], C - 1);
  ++Result.Count;
  return Result;
}

int ACISRef(const TACISEntry* AEntry) { return AEntry ? AEntry->FIndex : -1; }

// ---------------------------------------------------------------------------------------------
// Geometry

void TACISModelGeometry::SaveEntry(int LineIndex) { FModel->WriteLine(Format("-%d DoSaveGeometry", LineIndex)); }

// The place of the record in the file is fixed by the first call, as the entry is appended at that
// moment; later calls return the same entry. The lambda holds this object's address and calls
// SaveEntry virtually, so the object has to live until the file is written.
TACISEntry* TACISModelGeometry::Entry() {
  if (!FEntry) FEntry = FModel->AddEntry([this](int LineIndex) { SaveEntry(LineIndex); });
  return FEntry;
}

int TACISModelGeometry::Index() const { return FModel->IndexOf(this); }

TACISModelCurve::TACISModelCurve(TACISModel* AModel)
    : TACISModelGeometry(AModel), FBSpline(std::make_unique<TBSpline>(4)) {}

TACISModelCurve::~TACISModelCurve() = default;

void TACISModelCurve::Assign(const TBSpline& ABSpline) {
  FBSpline->Assign(ABSpline);
  if (FBSpline->KnotType() == ktCustom) FBSpline->SetKnotType(ktNonUniform);
}

double TACISModelCurve::MinT() const { return FBSpline->MinT(); }
double TACISModelCurve::MaxT() const { return FBSpline->MaxT(); }
TMVector TACISModelCurve::Ft(double T) const { return PointToVector(*FBSpline->Ft(T)); }

// Writes the degree, the knots, the control points, a fixed tail of empty fields and the parameter
// range, which appears once inside the braces and once after them. Only X, Y and Z of a point are
// written, matching the non-rational "nubs" form.
void TACISModelCurve::SaveEntry(int LineIndex) {
  TBSpline& C = *FBSpline;
  // The knots have to be up to date before they are read; Count() + Order() of them belong to the
  // curve.
  C.CalcKnot();
  const TACISKnot Knot = KnotString(C.Knots(), C.Count() + C.Order());
  FModel->WriteLine(
      Format("-%d intcurve-curve $-1 forward { exactcur nubs %d open %d", LineIndex, C.Order() - 1, Knot.Count));
  FModel->WriteLine("        " + Knot.KnotString);
  for (int I = 0; I < C.Count(); ++I) {
    const TRPoint& P = *C.GetPoint(I);
    FModel->WriteLine(Format("        %0.10g %0.10g %0.10g", P.X, P.Y, P.Z));
  }
  for (const char* Line : {"0", "null_surface", "null_surface", "nullbs", "nullbs", "I I", "0", "0", "0"})
    FModel->WriteLine(std::string("        ") + Line);
  FModel->WriteLine(Format("        F %0.10g F %0.10g } F %0.10g F %0.10g #", C.MinT(), C.MaxT(), C.MinT(), C.MaxT()));
}

TACISModelSurface::TACISModelSurface(TACISModel* AModel)
    : TACISModelGeometry(AModel), FBSplineSurface(std::make_unique<TBSplineSurface>(4, 4)) {}

TACISModelSurface::~TACISModelSurface() = default;

void TACISModelSurface::Assign(const TBSplineSurface& ASurface) {
  FBSplineSurface->Assign(ASurface);
  if (FBSplineSurface->KnotType() == ktCustom) FBSplineSurface->SetKnotType(ktNonUniform);
}

// Writes the rational form "nurbs", with a fourth number P.R for each point, or the plain form
// "nubs" with three. The header line and the point lines both test NURBS() and have to agree, or a
// reader would split the numbers wrongly.
void TACISModelSurface::SaveEntry(int LineIndex) {
  TBSplineSurface& S = *FBSplineSurface;
  S.CalcKnots();
  const TACISKnot KU = KnotString(S.KnotsU(), S.NumU() + S.OrderU());
  const TACISKnot KV = KnotString(S.KnotsV(), S.NumV() + S.OrderV());
  // An empty net has no points to compare, so both singularity words are then "none". Otherwise
  // the u word comes from the first and last columns, and the v word from the first and last rows.
  const bool Valid = S.NumU() > 0 && S.NumV() > 0;
  const char* UWord = Valid ? SingularityWord(ACISColumnCollapsed(S, 0), ACISColumnCollapsed(S, S.NumU() - 1)) : "none";
  const char* VWord = Valid ? SingularityWord(ACISRowCollapsed(S, 0), ACISRowCollapsed(S, S.NumV() - 1)) : "none";
  if (S.NURBS())
    FModel->WriteLine(Format("-%d spline-surface $-1 forward { exactsur nurbs %d %d both open open %s %s %d %d",
                             LineIndex, S.OrderU() - 1, S.OrderV() - 1, UWord, VWord, KU.Count, KV.Count));
  else
    FModel->WriteLine(Format("-%d spline-surface $-1 forward { exactsur nubs %d %d open open %s %s %d %d", LineIndex,
                             S.OrderU() - 1, S.OrderV() - 1, UWord, VWord, KU.Count, KV.Count));
  FModel->WriteLine("        " + KU.KnotString);
  FModel->WriteLine("        " + KV.KnotString);
  // The u index runs fastest: a net of 2 by 2 is written as (0,0), (1,0), (0,1), (1,1).
  for (int J = 0; J < S.NumV(); ++J)
    for (int I = 0; I < S.NumU(); ++I) {
      const TRPoint& P = S.PointAt(I, J);
      if (S.NURBS())
        FModel->WriteLine(Format("        %0.10g %0.10g %0.10g %0.10g", P.X, P.Y, P.Z, P.R));
      else
        FModel->WriteLine(Format("        %0.10g %0.10g %0.10g", P.X, P.Y, P.Z));
    }
  for (int K = 0; K < 7; ++K) FModel->WriteLine("        0");
  FModel->WriteLine(
      Format("        F %0.10g F %0.10g F %0.10g F %0.10g } I I I I #", S.MinU(), S.MaxU(), S.MinV(), S.MaxV()));
}

// The parameters are stored in the direction of the edge, even for its second fin; SaveEntry
// adjusts them to the fin. The entry is requested at once, so the record follows whatever entry
// the caller added last.
TACISModelSurfaceEdge* TACISModelSurface::FinCurve(TFin* AFin) {
  FBSplineSurface->CalcKnots();
  const TACISSideMatch Best = ACISBestSide(*FBSplineSurface, *AFin->Edge());
  auto* Result = FModel->AddGeometry(
      std::make_unique<TACISModelSurfaceEdge>(FModel, AFin, this, Best.Side, Best.TA, Best.TB));
  Result->Entry();
  return Result;
}

// Extracts the best side, cuts it to the stretch between the edge's ends and turns it if needed.
// With a side from 0 to 1, TA = 0.75 and TB = 0.25, the piece from 0.25 to 0.75 is cut and then
// reversed, so that it starts at the edge's first vertex.
TACISModelCurve* TACISModelSurface::EdgeCurve(TEdge* AEdge) {
  FBSplineSurface->CalcKnots();
  const TACISSideMatch Best = ACISBestSide(*FBSplineSurface, *AEdge);
  std::unique_ptr<TBSpline> S = FBSplineSurface->ExtractEdge(Best.Side);
  const double Lo = std::min(Best.TA, Best.TB);
  const double Hi = std::max(Best.TA, Best.TB);
  std::unique_ptr<TBSpline> C;
  // A side matched at one place only (both ends nearest one point) keeps the whole side.
  if ((S->MinT() >= Lo && S->MaxT() <= Hi) || !(Hi > Lo))
    C = std::move(S);
  else
    C = S->SubCurve(std::max(Lo, S->MinT()), std::min(Hi, S->MaxT()));
  // Has to come after the cut, since Lo and Hi are parameters of the side as it was extracted.
  if (Best.TA > Best.TB) C->ReversePointOrder();
  TACISModelCurve* Result = FModel->Add(*C);
  Result->Entry();
  return Result;
}

// The two parameters keep the order of the edge's ends and are not sorted, so the "Min" one can be
// the larger; FReversed records that case.
TACISModelSurfaceEdge::TACISModelSurfaceEdge(TACISModel* AModel, TFin* AFin, TACISModelSurface* ASurface,
                                             TACISModelSurfaceEdgeSide ASide, double AFirst, double ASecond)
    : TACISModelGeometry(AModel), FFin(AFin), FSurface(ASurface), FEdge(ASide), FMinSurfaceEdgeParameter(AFirst),
      FMaxSurfaceEdgeParameter(ASecond), FReversed(AFirst > ASecond) {}

// Writes a straight line in the surface's parameter plane: degree 1, two knots and two (u, v)
// points. It reads the edge's range at this moment because the edge may get its curve only after
// this object was made.
void TACISModelSurfaceEdge::SaveEntry(int LineIndex) {
  double T0 = 0, T1 = 1;
  if (auto* E = dynamic_cast<TACISModelEdge*>(FFin->Edge())) {
    T0 = E->MinT();
    T1 = E->MaxT();
  }
  double A = FMinSurfaceEdgeParameter, B = FMaxSurfaceEdgeParameter;
  double K0 = T0, K1 = T1;
  // The coedge of a first fin is written as "reversed", so its curve runs over the negated range
  // with its points swapped. An edge range of 2 to 5 becomes -5 to -2, and the point at -5 is the
  // one that belonged to 5.
  if (FFin->IsFin1()) {
    K0 = -T1;
    K1 = -T0;
    std::swap(A, B);
  }
  TBSplineSurface& S = *FSurface->FBSplineSurface;
  S.CalcKnots();
  // On a u side u is fixed and the side parameter is v; on a v side it is the other way round.
  auto UV = [&](double P) -> std::array<double, 2> {
    switch (FEdge) {
    case seUMin: return {S.MinU(), P};
    case seVMin: return {P, S.MinV()};
    case seUMax: return {S.MaxU(), P};
    case seVMax: return {P, S.MaxV()};
    }
    return {P, P};
  };
  const std::array<double, 2> First = UV(A), Second = UV(B);
  FModel->WriteLine(Format("-%d pcurve $-1 0 forward { exppc nubs 1 open 2", LineIndex));
  FModel->WriteLine(Format("        %0.10g 1 %0.10g 1", K0, K1));
  FModel->WriteLine(Format("        %0.10g %0.10g", First[0], First[1]));
  FModel->WriteLine(Format("        %0.10g %0.10g", Second[0], Second[1]));
  FModel->WriteLine("        0");
  // The "ref" number is right only after Prepare has sorted the geometry list, as it is the
  // surface's place in that list.
  FModel->WriteLine(Format("        spline forward { ref %d } F %0.10g F %0.10g F %0.10g F %0.10g", FSurface->Index(),
                           S.MinU(), S.MaxU(), S.MinV(), S.MaxV()));
  FModel->WriteLine("        } 0 0 #");
}

// ---------------------------------------------------------------------------------------------
// Face boundary curves

TFin* FinAtPosition(const TFace& AFace, const TMVector& APoint) {
  TFin* First = AFace.First();
  TFin* F = First;
  // The step limit ends the walk even if the Next() links never lead back to the first fin.
  for (size_t Steps = 0; F && Steps <= AFace.Fins().size(); ++Steps) {
    if (ACISNear(F->Position(), APoint)) return F;
    F = F->Next();
    if (F == First) break;
  }
  return nullptr;
}

void OrientFaceSurface(TFace& AFace) {
  auto* Face = dynamic_cast<TBSplineFace*>(&AFace);
  TBSplineSurface* S = Face ? Face->BSpline() : nullptr;
  if (!S || S->NumU() < 1 || S->NumV() < 1) return;
  S->CalcKnots();
  const int U = S->NumU() - 1, V = S->NumV() - 1;
  // The corners are listed in order round the net, u first, so (K + 1) % 4 and (K + 3) % 4 are the
  // two neighbours of corner K.
  const std::array<TMVector, 4> C = {S->VectorAt(0, 0), S->VectorAt(U, 0), S->VectorAt(U, V), S->VectorAt(0, V)};
  for (size_t K = 0; K < 4; ++K) {
    const TMVector& Next = C[(K + 1) % 4];
    const TMVector& Previous = C[(K + 3) % 4];
    // A corner that coincides with a neighbour lies on a collapsed side and cannot tell the
    // direction, so the next corner is tried.
    if (ACISNear(C[K], Next) || ACISNear(C[K], Previous)) continue;
    TFin* Start = FinAtPosition(AFace, C[K]);
    if (!Start) return;
    TFin* F = Start->Next();
    // Follows the loop from the corner; the neighbour met first decides. From corner (0, 0),
    // meeting (U, 0) first means the surface already runs with the loop, while meeting (0, V)
    // first means it has to be flipped.
    for (size_t Steps = 0; F && F != Start && Steps <= AFace.Fins().size(); ++Steps, F = F->Next()) {
      if (ACISNear(F->Position(), Next)) return;
      if (ACISNear(F->Position(), Previous)) {
        S->FlipUV();
        return;
      }
    }
    // Only the first usable corner is examined. If the loop meets neither neighbour, the surface
    // stays as it is.
    return;
  }
}

TACISSideMatch MatchSide(const TBSplineSurface& ASurface, TACISModelSurfaceEdgeSide ASide, const TMVector& A,
                         const TMVector& B, const TMVector& M) {
  TACISSideMatch Result;
  Result.Side = ASide;
  std::unique_ptr<TBSpline> S = ASurface.ExtractEdge(ASide);
  if (S->Count() < 1) {
    // A side without points must lose against every real one. A quarter of the largest double is
    // used, so that adding a few such values still does not overflow.
    Result.DA = Result.DM = Result.DB = Result.Score = std::numeric_limits<double>::max() / 4;
    return Result;
  }
  const TMVector First = ControlPoint(*S, 0);
  const TMVector Last = ControlPoint(*S, S->Count() - 1);
  // The side's ends are tested before the closest-point search, so an edge ending at a corner gets
  // exactly MinT or MaxT. Where both ends of the side are one place the first test wins and T is
  // MinT.
  auto End = [&](const TMVector& P, double& T, double& D) {
    if (SameVector(First, P)) {
      T = S->MinT();
      D = DistanceBetweenPoints(First, P);
    } else if (SameVector(Last, P)) {
      T = S->MaxT();
      D = DistanceBetweenPoints(Last, P);
    } else {
      D = DistanceBetweenPoints(BSplineClosestPoint(*S, P, T), P);
    }
  };
  End(A, Result.TA, Result.DA);
  double TM = 0;
  // The ends alone cannot separate two sides that join the same two corners; the distance of the
  // middle does. Its parameter TM is not kept.
  Result.DM = DistanceBetweenPoints(BSplineClosestPoint(*S, M, TM), M);
  End(B, Result.TB, Result.DB);
  Result.Score = std::abs(Result.DA) + std::abs(Result.DM) + std::abs(Result.DB);
  return Result;
}

// ---------------------------------------------------------------------------------------------
// Topology

TBSpline* TACISModelEdge::BSpline() const { return FCurve ? FCurve->FBSpline.get() : nullptr; }

void TACISModelEdge::SetBSpline(const TBSpline* Value) {
  if (!Value) return;
  // An existing curve is refilled in place, so pointers to the curve object stay valid.
  if (FCurve)
    FCurve->Assign(*Value);
  else
    FCurve = FModelBody->FModel->Add(*Value);
}

double TACISModelEdge::MinT() const { return FCurve ? FCurve->MinT() : 0; }
double TACISModelEdge::MaxT() const { return FCurve ? FCurve->MaxT() : 1; }

TBSplineSurface* TACISModelFace::BSpline() const { return FSurface ? FSurface->FBSplineSurface.get() : nullptr; }

void TACISModelFace::SetBSpline(const TBSplineSurface* Value) {
  if (!Value) return;
  if (FSurface)
    FSurface->Assign(*Value);
  else
    FSurface = FModelBody->FModel->Add(*Value);
}

// The factories give each new object this body's address, so the body must not move; CreateBody
// therefore keeps it behind a unique_ptr. PrepareBody finds the objects by dynamic_cast to these
// classes and skips others.
TACISModelBody::TACISModelBody(TACISModel* AModel) : FModel(AModel), FManifold(std::make_unique<TManifold>()) {
  FManifold->SetVertexFactory(
      [this](TManifold* M) -> std::unique_ptr<TVertex> { return std::make_unique<TACISModelVertex>(M, this); });
  FManifold->SetEdgeFactory(
      [this](TManifold* M) -> std::unique_ptr<TEdge> { return std::make_unique<TACISModelEdge>(M, this); });
  FManifold->SetFinFactory([this](TManifold* M, TEdge* E) -> std::unique_ptr<TFin> {
    return std::make_unique<TACISModelFin>(M, E, this);
  });
  FManifold->SetFaceFactory(
      [this](TManifold* M) -> std::unique_ptr<TFace> { return std::make_unique<TACISModelFace>(M, this); });
}

TACISModelBody::~TACISModelBody() = default;

TACISEntry* TACISModelBody::AddEntry(TACISEntrySave ASave) { return FModel->AddEntry(std::move(ASave)); }

bool TACISModelBody::IsWire() const { return FManifold->Faces().Count() == 0 && FManifold->Edges().Count() > 0; }
bool TACISModelBody::IsEmpty() const { return FManifold->Faces().Count() == 0 && FManifold->Edges().Count() == 0; }

// ---------------------------------------------------------------------------------------------
// The model

TACISModel::TACISModel() = default;

TACISModel::~TACISModel() {
  // The manifolds refer to the geometry; they go first.
  FBodies.clear();
}

TACISModelBody* TACISModel::CreateBody() {
  FBodies.push_back(std::make_unique<TACISModelBody>(this));
  return FBodies.back().get();
}

TACISModelCurve* TACISModel::Add(const TBSpline& ABSpline) {
  auto Curve = std::make_unique<TACISModelCurve>(this);
  Curve->Assign(ABSpline);
  return AddGeometry(std::move(Curve));
}

TACISModelSurface* TACISModel::Add(const TBSplineSurface& ASurface) {
  auto Surface = std::make_unique<TACISModelSurface>(this);
  Surface->Assign(ASurface);
  return AddGeometry(std::move(Surface));
}

// The order of calls is the order of records in the file. Each entry has its own allocation, so
// the pointer returned stays valid while the list grows.
TACISEntry* TACISModel::AddEntry(TACISEntrySave ASave) {
  FEntries.push_back(std::make_unique<TACISEntry>(this, std::move(ASave)));
  return FEntries.back().get();
}

// Destroys the object, so the caller has to clear its own pointers to it. A pointer that is not in
// the list is ignored.
void TACISModel::DeleteGeometry(TACISModelGeometry* AGeometry) {
  const auto It = std::find_if(FGeometry.begin(), FGeometry.end(),
                               [AGeometry](const std::unique_ptr<TACISModelGeometry>& G) { return G.get() == AGeometry; });
  if (It != FGeometry.end()) FGeometry.erase(It);
}

int TACISModel::IndexOf(const TACISModelGeometry* AGeometry) const {
  for (size_t I = 0; I < FGeometry.size(); ++I)
    if (FGeometry[I].get() == AGeometry) return static_cast<int>(I);
  return -1;
}

// Text is dropped when no stream is set, which is the case outside SaveToStream.
void TACISModel::WriteLine(const std::string& AText) {
  if (FTextFile) *FTextFile << AText << '\n';
}

// Adds the entries of one body and writes nothing yet. The lambdas keep pointers to the body,
// faces, fins, edges and vertices, so the topology must not change until the file is written. A
// lambda may name an entry that is created further down, because it reads the pointer only when it
// runs.
void TACISModel::PrepareBody(TACISModelBody& ABody) {
  TACISModelBody* B = &ABody;
  TManifold& M = ABody.Manifold();
  const bool Wire = ABody.IsWire();
  auto FirstFace = [&M]() -> TACISModelFace* {
    for (TFace* F : M.Faces())
      if (auto* AF = dynamic_cast<TACISModelFace*>(F); AF && !AF->Boundary()) return AF;
    return nullptr;
  };
  if (!Wire) {
    ABody.FLump = AddEntry([this, B](int L) {
      WriteLine(Format("-%d lump $-1 $-1 $%d $%d #", L, ACISRef(B->FShell), ACISRef(B->FBody)));
    });
    ABody.FShell = AddEntry([this, B, FirstFace](int L) {
      TACISModelFace* First = FirstFace();
      WriteLine(Format("-%d shell $-1 $-1 $-1 $%d $-1 $%d #", L, First ? ACISRef(First->FFace) : -1, ACISRef(B->FLump)));
    });
  } else {
    ABody.FWire = AddEntry([this, B, &M](int L) {
      // The wire starts where its loop turns: walk back from the first edge's second fin.
      TFin* Start = M.Edges().GetEdge(0)->Fin2();
      TFin* F = Start;
      // Stops at an open end, where the previous fin belongs to the same edge, or after a full
      // turn of a closed wire. The step limit covers a walk that would do neither.
      for (int Steps = 0; Steps <= 2 * M.Edges().Count(); ++Steps) {
        TFin* Last = F->Last();
        if (!Last || Last->Edge() == F->Edge()) break;
        F = Last;
        if (F == Start) break;
      }
      WriteLine(Format("-%d wire $-1 $-1 $%d $%d $-1 out #", L, ACISRef(CoEdgeOf(F)), ACISRef(B->FBody)));
    });
  }

  std::vector<TACISModelFace*> Chain;
  for (TFace* F : M.Faces()) {
    auto* Face = dynamic_cast<TACISModelFace*>(F);
    if (!Face || Face->Boundary()) continue;
    Face->FFace = AddEntry([this, B, Face](int L) {
      // A B-spline surface comes before a plane. A face with neither gets -1 as its surface
      // reference.
      const int Surface = Face->FSurface ? ACISRef(Face->FSurface->ExistingEntry()) : ACISRef(Face->FPlane);
      WriteLine(Format("-%d face $-1 $%d $%d $%d $-1 $%d forward single #", L,
                       Face->FNextFace ? ACISRef(Face->FNextFace->FFace) : -1, ACISRef(Face->FLoop),
                       ACISRef(B->FShell), Surface));
    });
    Face->FLoop = AddEntry([this, Face](int L) {
      WriteLine(Format("-%d loop $-1 $-1 $%d $%d #", L, ACISRef(CoEdgeOf(Face->First())), ACISRef(Face->FFace)));
    });
    if (Face->FSurface) {
      Face->FSurface->Entry();
    } else if (ACISFacePlanar(*Face)) {
      Face->FPlane = AddEntry([this, Face](int L) {
        const TMVector N = Face->Normal();
        // The point of the plane nearest the origin, given a unit normal. With N = (0, 0, 1) and a
        // centre of (3, 4, 5) it is (0, 0, 5).
        const TMVector Root = VectorScale(N, DotProduct(N, Face->FaceCentre()));
        TMVector U, V;
        PlaneAxes(N, U, V);
        WriteLine(Format("-%d plane-surface $-1 %0.10g %0.10g %0.10g %0.10g %0.10g %0.10g %0.10g %0.10g %0.10g "
                         "forward_v I I I I #",
                         L, Root.X, Root.Y, Root.Z, N.X, N.Y, N.Z, U.X, U.Y, U.Z));
      });
    }
    Chain.push_back(Face);
  }
  // Linked after the loop over the faces, so that skipped ones leave no gap; the last face points
  // to nothing and is written with -1.
  for (size_t I = 0; I < Chain.size(); ++I) Chain[I]->FNextFace = I + 1 < Chain.size() ? Chain[I + 1] : nullptr;

  for (TEdge* E : M.Edges()) {
    auto* Edge = dynamic_cast<TACISModelEdge*>(E);
    if (!Edge) continue;
    if (Edge->FCurve) {
      // The curve has to run from the first fin's vertex to the second's; one running the other
      // way is turned, any other is dropped and the edge is written straight.
      TBSpline& C = *Edge->FCurve->FBSpline;
      const TMVector A = E->Fin1()->Position(), Z = E->Fin2()->Position();
      const bool Has = C.Count() > 0;
      const TMVector First = Has ? ControlPoint(C, 0) : TMVector{};
      const TMVector Last = Has ? ControlPoint(C, C.Count() - 1) : TMVector{};
      // Nothing to do: the curve already runs the right way. A closed curve whose edge ends at one
      // place also stops here and is not turned.
      if (Has && ACISNear(First, A) && ACISNear(Last, Z)) {
      } else if (Has && ACISNear(Last, A) && ACISNear(First, Z)) {
        C.ReversePointOrder();
      } else {
        DeleteGeometry(Edge->FCurve);
        // A null FCurve tells the code below that the edge still needs a curve. If one of its
        // faces has a B-spline surface, EdgeCurve supplies it; otherwise a straight one is
        // written.
        Edge->FCurve = nullptr;
      }
    }
    for (TFin* F : {E->Fin1(), E->Fin2()}) {
      auto* Fin = ModelFin(F);
      if (!Fin) continue;
      if (Wire) {
        // In a wire just the second fin of an edge gets a coedge, so each edge is written once
        // although the loop passes along both of its fins.
        if (F == E->Fin2())
          Fin->FCoEdge = AddEntry([this, B, Fin, Edge](int L) {
            WriteLine(Format("-%d coedge $-1 $%d $%d $-1 $%d forward $%d $-1 #", L, NeighbourCoEdge(Fin, Fin->Next()),
                             NeighbourCoEdge(Fin, Fin->Last()), ACISRef(Edge->FEdge), ACISRef(B->FWire)));
          });
        continue;
      }
      auto* Face = dynamic_cast<TACISModelFace*>(F->Face());
      // A fin without a model face, or on a boundary face, gets no coedge, and references to it
      // become -1.
      if (!Face || Face->Boundary()) continue;
      Fin->FCoEdge = AddEntry([this, Fin, Edge, Face](int L) {
        WriteLine(Format("-%d coedge $-1 $%d $%d $%d $%d %s $%d $%d #", L, NeighbourCoEdge(Fin, Fin->Next()),
                         NeighbourCoEdge(Fin, Fin->Last()), ACISRef(CoEdgeOf(Fin->Adjacent())), ACISRef(Edge->FEdge),
                         Fin->IsFin1() ? "reversed" : "forward", ACISRef(Face->FLoop),
                         Fin->FPCurve ? ACISRef(Fin->FPCurve->ExistingEntry()) : -1));
      });
      if (Face->FSurface) {
        Fin->FPCurve = Face->FSurface->FinCurve(F);
        // The first fin on a surfaced face supplies the missing curve. The second fin then finds
        // it set, so two faces meeting at an edge share one curve.
        if (!Edge->FCurve) Edge->FCurve = Face->FSurface->EdgeCurve(E);
      }
    }
    Edge->FEdge = AddEntry([this, Edge](int L) {
      auto VertexRef = [](TFin* F) {
        auto* V = dynamic_cast<TACISModelVertex*>(F->Vertex());
        return V ? ACISRef(V->FVertex) : -1;
      };
      // The second fin's coedge is preferred. The first fin's is used when the second has none, as
      // on an open border or in front of a boundary face.
      TACISEntry* CoEdge = CoEdgeOf(Edge->Fin2()) ? CoEdgeOf(Edge->Fin2()) : CoEdgeOf(Edge->Fin1());
      const int Curve = Edge->FCurve ? ACISRef(Edge->FCurve->ExistingEntry()) : ACISRef(Edge->FStraight);
      WriteLine(Format("-%d edge $-1 $%d $%d $%d $%d forward #", L, VertexRef(Edge->Fin1()), VertexRef(Edge->Fin2()),
                       ACISRef(CoEdge), Curve));
    });
    if (Edge->FCurve) {
      Edge->FCurve->Entry();
    } else {
      Edge->FStraight = AddEntry([this, Edge](int L) {
        const TMVector A = Edge->Fin1()->Position();
        const TMVector D = VectorSubtract(A, Edge->Fin2()->Position());
        WriteLine(Format("-%d straight-curve $-1 %0.10g %0.10g %0.10g %0.10g %0.10g %0.10g I I #", L, A.X, A.Y, A.Z, D.X,
                         D.Y, D.Z));
      });
    }
  }

  for (TVertex* V : M.Vertices()) {
    auto* Vertex = dynamic_cast<TACISModelVertex*>(V);
    if (!Vertex) continue;
    Vertex->FVertex = AddEntry([this, Vertex](int L) {
      auto* E = dynamic_cast<TACISModelEdge*>(Vertex->FirstEdge());
      WriteLine(Format("-%d vertex $-1 $%d $%d #", L, E ? ACISRef(E->FEdge) : -1, ACISRef(Vertex->FPoint)));
    });
    Vertex->FPoint = AddEntry([this, Vertex](int L) {
      const TMVector& P = Vertex->Position();
      WriteLine(Format("-%d point $-1 %0.10g %0.10g %0.10g #", L, P.X, P.Y, P.Z));
    });
  }
}

// The order of steps matters: surfaces are turned before PrepareBody matches edges to their sides,
// and numbers are given once every entry exists. Body entries are added first, before those of
// lumps, shells and wires.
void TACISModel::Prepare() {
  FWritten.clear();
  // A body with neither faces nor edges has nothing its shell could point to: it is not written.
  for (const auto& Body : FBodies)
    if (!Body->IsEmpty()) FWritten.push_back(Body.get());
  for (TACISModelBody* Body : FWritten)
    for (TFace* F : Body->Manifold().Faces())
      if (!F->Boundary()) OrientFaceSurface(*F);
  for (TACISModelBody* Body : FWritten) {
    TACISModelBody* B = Body;
    Body->FBody = AddEntry([this, B](int L) {
      if (B->FWire)
        WriteLine(Format("-%d body $-1 $-1 $%d $-1 #", L, ACISRef(B->FWire)));
      else
        WriteLine(Format("-%d body $-1 $%d $-1 $-1 #", L, ACISRef(B->FLump)));
    });
  }
  for (TACISModelBody* Body : FWritten) PrepareBody(*Body);
  for (size_t I = 0; I < FEntries.size(); ++I) FEntries[I]->FIndex = static_cast<int>(I);
  // Geometry without a record (a surface of a face that is not written) sorts last.
  std::stable_sort(FGeometry.begin(), FGeometry.end(),
                   [](const std::unique_ptr<TACISModelGeometry>& A, const std::unique_ptr<TACISModelGeometry>& B) {
                     // Sorting makes an object's place in the list equal to its rank among the
                     // geometry records. Objects with records 7, 3 and none end up as 3, 7, none,
                     // with indices 0, 1 and 2.
                     const int KA = A->ExistingEntry() ? A->ExistingEntry()->FIndex : INT_MAX;
                     const int KB = B->ExistingEntry() ? B->ExistingEntry()->FIndex : INT_MAX;
                     return KA < KB;
                   });
}

void TACISModel::SaveToStream(std::ostream& AStream) {
  // A later save reuses the entries and numbers of the first, so the model has to be complete
  // before it is saved for the first time.
  if (FEntries.empty() && FWritten.empty()) Prepare();
  FTextFile = &AStream;
  const std::string Product = "Hulvane";
  const std::string Version = "ACIS 5.0.1 NT";
  const std::string Date = ACISDateText(ACISNow());
  WriteLine(Format("400 0 %d 0", static_cast<int>(FWritten.size())));
  // Each text is preceded by its length, so a reader can take texts with blanks in them: the
  // version is written as "13 ACIS 5.0.1 NT", and a date such as "Thu Dec 10 15:23:06 2026" has
  // the length 24.
  WriteLine(Format("%d %s %d %s %d %s", static_cast<int>(Product.size()), Product, static_cast<int>(Version.size()),
                   Version, static_cast<int>(Date.size()), Date));
  WriteLine("1000 9.9999999999999995e-007 1e-010");
  // The number passed here is the same as the FIndex set in Prepare, so a record's own number
  // agrees with the references to it.
  for (size_t I = 0; I < FEntries.size(); ++I) FEntries[I]->WriteDataToFile(static_cast<int>(I));
  WriteLine("End-of-ACIS-data");
  // The stream belongs to the caller and may be gone after this call, so its address is not kept.
  FTextFile = nullptr;
}

void TACISModel::SaveToFile(const std::string& AFileName) {
  // The whole text is built in memory first, so an exception while building it leaves an existing
  // file untouched. Binary mode keeps the plain '\n' line ends.
  std::ostringstream Text;
  SaveToStream(Text);
  std::ofstream File(AFileName, std::ios::binary | std::ios::trunc);
  if (!File) throw EInOutError(LastIOResultMessage());
  File << Text.str();
  // Pushes the buffered text out before the last test, so that a failed write, such as on a full
  // disk, raises the exception and does not go unnoticed in the destructor.
  File.flush();
  if (!File) throw EInOutError(LastIOResultMessage());
}

} // namespace hulvane
