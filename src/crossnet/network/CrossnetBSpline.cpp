/*
 * Wraps the kernel's B-splines for the curve network. The custom polyline base owns the kernel
 * curve, the B-spline class keeps a typed pointer to that same object, and a list class owns or
 * refers to many such curves. Several methods call CalcKnot before they use knots, because the
 * kernel computes them lazily. Cutting a piece goes through CNLocalSubCurve, which works on the
 * stretch of points and knots around the piece; SubDivide first refines a copy at the breaks and
 * then cuts each piece from it.
 */
#include "crossnet/network/CrossnetBSpline.h"

#include <algorithm>
#include <cmath>

#include "foundation/Exception.h"
#include "foundation/ValueLists.h"
#include "kernel/BSplineOperations.h"
#include "kernel/PolylineList.h"
#include "kernel/PolylineListCutting.h"

namespace hulvane {

namespace {

// The samples of a display polyline: knot-span based, this many wanted, at most the cap.
constexpr int CNRepresentationSamples = 200;
constexpr int CNRepresentationMaxSamples = 300;
// An absolute length, used both for telling the two ends apart and for the distance of inner
// points from the line.
constexpr double CNStraightTolerance = 1e-4;

TMVector CNPointVector(const TRPoint& P) { return {P.X, P.Y, P.Z}; }

// A vector too short to have a direction gives the zero vector instead of a division by almost
// nothing.
TMVector CNUnitOrZero(const TMVector& V) {
  const double Length = std::sqrt(V.X * V.X + V.Y * V.Y + V.Z * V.Z);
  if (Length < 1e-30) return {};
  return {V.X / Length, V.Y / Length, V.Z / Length};
}

TMVector CNScaled(const TMVector& V, double S) { return {V.X * S, V.Y * S, V.Z * S}; }

TMVector CNDifference(const TMVector& A, const TMVector& B) { return {A.X - B.X, A.Y - B.Y, A.Z - B.Z}; }

[[noreturn]] void CNBSplineIndexError(int Index) {
  throw Exception("List index out of bounds (" + std::to_string(Index) + ")");
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TCNCustomPolyline

TCNCustomPolyline::TCNCustomPolyline(std::unique_ptr<TPolyline> ACurve) : FCustomPolyline(std::move(ACurve)) {}

TCNCustomPolyline::~TCNCustomPolyline() = default;

TMVector TCNCustomPolyline::GetPoint(int Index) const { return CNPointVector(*FCustomPolyline->GetPoint(Index)); }

void TCNCustomPolyline::SetPoint(int Index, const TMVector& Val) {
  FCustomPolyline->GetPoint(Index)->XYZ(Val.X, Val.Y, Val.Z);
}

// The cross product of a point's offset from the first end with the unit direction has the length
// of its distance to the line. With ends (0,0,0) and (10,0,0), the point (5,0.001,0) gives 0.001,
// which is above 1e-4, so the curve is not straight. Two distinct points alone are straight. Inner
// points may lie on the line beyond the ends and still pass.
bool TCNCustomPolyline::IsStraight() const {
  const int N = Count();
  if (N < 2) return false;
  const TMVector P0 = First(), P1 = Last();
  if (std::fabs(P0.X - P1.X) < CNStraightTolerance && std::fabs(P0.Y - P1.Y) < CNStraightTolerance &&
      std::fabs(P0.Z - P1.Z) < CNStraightTolerance)
    return false;
  const TMVector D = CNUnitOrZero(CNDifference(P1, P0));
  for (int I = 1; I < N - 1; ++I) {
    const TMVector V = CNDifference(GetPoint(I), P0);
    const TMVector C{V.Y * D.Z - V.Z * D.Y, V.Z * D.X - V.X * D.Z, V.X * D.Y - V.Y * D.X};
    // The comparison is negated so that a NaN distance also counts as not straight.
    if (!(std::sqrt(C.X * C.X + C.Y * C.Y + C.Z * C.Z) < CNStraightTolerance)) return false;
  }
  return true;
}

void TCNCustomPolyline::Insert(int Index, const TMVector& AVector) {
  // An index equal to the count is allowed here and appends; Delete refuses it.
  if (Index < 0 || Index > Count()) CNBSplineIndexError(Index);
  FCustomPolyline->Insert(Index, AVector);
}

void TCNCustomPolyline::Insert(int Index, double X, double Y, double Z) { Insert(Index, TMVector{X, Y, Z}); }

void TCNCustomPolyline::Delete(int Index) {
  if (Index < 0 || Index >= Count()) CNBSplineIndexError(Index);
  FCustomPolyline->Delete(Index);
}

// ---------------------------------------------------------------------------------------------
// TCNBSpline

TCNBSpline::TCNBSpline() : TCNBSpline(std::make_unique<TBSpline>(4)) {}

// A null curve is replaced by an empty one of order 4. The base is initialised first, so the cast
// reads the curve it already owns, and both branches hand it a TBSpline. The pointer stays valid
// because later changes assign into this object and do not replace it.
TCNBSpline::TCNBSpline(std::unique_ptr<TBSpline> ACurve)
    : TCNCustomPolyline(ACurve ? std::move(ACurve) : std::make_unique<TBSpline>(4)),
      FBSpline(static_cast<TBSpline*>(&CustomPolyline())) {}

std::unique_ptr<TCNBSpline> TCNBSpline::Copy() const {
  auto Result = std::make_unique<TCNBSpline>();
  Result->Assign(*this);
  return Result;
}

void TCNBSpline::SetKnotType(TKnotType Value) {
  // This has to come before the type changes, since afterwards CalcKnot would work for the new
  // type and the open knots would be lost as a start.
  if (FBSpline->KnotType() == ktOpen && Value != ktOpen) FBSpline->CalcKnot();
  FBSpline->SetKnotType(Value);
}

double TCNBSpline::MinT() {
  if (FBSpline->KnotType() == ktOpen) FBSpline->CalcKnot();
  return FBSpline->MinT();
}

double TCNBSpline::MaxT() {
  if (FBSpline->KnotType() == ktOpen) FBSpline->CalcKnot();
  return FBSpline->MaxT();
}

// When the kernel yields no point the result is the zero vector, which a caller cannot tell from a
// curve point at the origin.
TMVector TCNBSpline::Ft(double T) {
  const std::unique_ptr<TRPoint> P = FBSpline->Ft(T);
  return P ? CNPointVector(*P) : TMVector{};
}

// Scales the first leg of the control polygon by the degree over the knot span. A cubic with four
// points and knots 0 0 0 0 1 1 1 1 has Knot(4) - Knot(1) = 1, so a first leg of (1,0,0) gives the
// derivative (3,0,0).
TMVector TCNBSpline::DerivativeFirst() {
  const int N = Count();
  if (N < 2) return {};
  FBSpline->CalcKnot();
  const int k = Order();
  const double Span = FBSpline->Knot(k) - FBSpline->Knot(1);
  if (Span == 0) return {};
  return CNScaled(CNDifference(GetPoint(1), GetPoint(0)), (k - 1) / Span);
}

TMVector TCNBSpline::DerivativeLast() {
  const int N = Count();
  if (N < 2) return {};
  FBSpline->CalcKnot();
  const int k = Order();
  // For a cubic with five points and knots 0 0 0 0 1 2 2 2 2 this is Knot(7) - Knot(4) = 2 - 1 =
  // 1.
  const double Span = FBSpline->Knot(N + k - 2) - FBSpline->Knot(N - 1);
  if (Span == 0) return {};
  return CNScaled(CNDifference(GetPoint(N - 1), GetPoint(N - 2)), (k - 1) / Span);
}

// Reads the control polygon alone and needs no knots, which is why it can be const. Coinciding end
// points give zero.
TMVector TCNBSpline::TangentFirst() const {
  if (Count() < 2) return {};
  return CNUnitOrZero(CNDifference(GetPoint(1), GetPoint(0)));
}

TMVector TCNBSpline::TangentLast() const {
  const int N = Count();
  if (N < 2) return {};
  return CNUnitOrZero(CNDifference(GetPoint(N - 1), GetPoint(N - 2)));
}

void TCNBSpline::LoadFromFile(const std::string& FileName) {
  // The file is read completely before the assignment, so an exception while reading leaves this
  // curve as it was.
  const std::unique_ptr<TBSpline> Read = LoadBSplineFromFile(FileName);
  FBSpline->Assign(*Read);
}

void TCNBSpline::BuildRepresentation(TPolyline& APolyline, int Index) {
  // The range and the knot array are read directly from the kernel curve below, so they must be
  // computed by now.
  FBSpline->CalcKnot();
  const double Min = FBSpline->MinT(), Max = FBSpline->MaxT();
  std::vector<double> Parameters;
  ParameterisationArray(Count(), Order(), CNRepresentationSamples, CNRepresentationMaxSamples, Min, Max,
                        FBSpline->Knots(), bspNonUniform, Parameters);
  for (double T : Parameters) {
    std::unique_ptr<TRPoint> P = FBSpline->Ft(T);
    // A parameter without a point is skipped, so the polyline may gain fewer points than there are
    // parameters.
    if (!P) continue;
    P->R = T;
    P->N = Index;
    APolyline.IncludePoint(std::move(P));
  }
}

void TCNBSpline::ReparameteriseKnotVector(double AMinTNew, double AMaxTNew) {
  FBSpline->ReparameteriseKnotVector(AMinTNew, AMaxTNew);
}

void TCNBSpline::NormaliseKnotVector() { FBSpline->NormaliseKnotVector(); }

void TCNBSpline::InsertKnot(double U) {
  FBSpline->CalcKnot();
  FBSpline->InsertKnot(U);
}

void TCNBSpline::InsertKnots(std::span<const double> NewKnots) {
  FBSpline->CalcKnot();
  FBSpline->InsertKnots(NewKnots);
}

void TCNBSpline::InsertKnots(const TArray& NewKnots) { InsertKnots(std::span<const double>(NewKnots.Values())); }

// Counts how often each break already occurs and queues the missing copies up to the order. In a
// curve of order 4, a break that is already a single knot gets three more, and one that occurs
// four times gets none. Values match by exact equality. The counts are taken before anything is
// inserted, so the breaks must be distinct: a value given twice would be queued twice.
void TCNBSpline::InsertKnotBreaks(std::span<const double> KnotBreaks) {
  FBSpline->CalcKnot();
  const int k = Order();
  // The knot array can be longer than the curve needs; the first Count + k entries are the ones
  // that belong to it.
  const int Total = std::min<int>(Count() + k, static_cast<int>(FBSpline->Knots().size()));
  std::vector<double> Copies;
  for (double X : KnotBreaks) {
    int Multiplicity = 0;
    for (int I = 0; I < Total; ++I)
      if (FBSpline->Knot(I) == X) ++Multiplicity;
    for (int I = Multiplicity; I < k; ++I) Copies.push_back(X);
  }
  if (!Copies.empty()) FBSpline->InsertKnots(Copies);
}

void TCNBSpline::InsertKnotBreaks(const TArray& KnotBreaks) {
  InsertKnotBreaks(std::span<const double>(KnotBreaks.Values()));
}

void TCNBSpline::RaiseDegree(int NewOrder) {
  if (NewOrder <= Order()) return;
  FBSpline->CalcKnot();
  const std::unique_ptr<TBSpline> Raised = BSplineRaiseDegree(*FBSpline, NewOrder);
  // Assigning into the existing kernel curve keeps the pointer held by this object valid.
  FBSpline->Assign(*Raised);
}

// The knots become inner bounds between the ends of the range, so n knots give n + 1 pieces. For a
// range of 0 to 3 and the knots 1 and 2 the bounds are 0, 1, 2, 3 and the pieces three; with no
// knots the single piece is the whole curve.
std::unique_ptr<TCNBSplines> TCNBSpline::SubDivide(std::span<const double> NewKnots) const {
  const std::unique_ptr<TCNBSpline> Work = Copy();
  Work->InsertKnotBreaks(NewKnots);
  std::vector<double> Bounds;
  Bounds.reserve(NewKnots.size() + 2);
  Bounds.push_back(Work->MinT());
  Bounds.insert(Bounds.end(), NewKnots.begin(), NewKnots.end());
  Bounds.push_back(Work->MaxT());
  auto Pieces = std::make_unique<TCNBSplines>(bsmOwner);
  for (size_t I = 0; I + 1 < Bounds.size(); ++I) Pieces->Add(Work->SubCurve(Bounds[I], Bounds[I + 1]));
  return Pieces;
}

std::unique_ptr<TCNBSplines> TCNBSpline::SubDivide(const TArray& NewKnots) const {
  return SubDivide(std::span<const double>(NewKnots.Values()));
}

void TCNBSpline::Subdivide(double T, std::unique_ptr<TCNBSpline>& Curve1, std::unique_ptr<TCNBSpline>& Curve2) const {
  std::unique_ptr<TBSpline> Piece1, Piece2;
  // The split runs on a copy because CalcKnot changes the curve it is called on. The output curves
  // are set after the split, so they keep their old values if it throws.
  const std::unique_ptr<TBSpline> Work = FBSpline->Copy();
  Work->CalcKnot();
  Work->Subdivide(T, Piece1, Piece2);
  Curve1 = std::make_unique<TCNBSpline>(std::move(Piece1));
  Curve2 = std::make_unique<TCNBSpline>(std::move(Piece2));
}

// Finds the spans S0 to S1 around the piece, builds a small curve from their points and knots, and
// lets the kernel cut that. For an open cubic with seven points the knots are 0 0 0 0 1 2 3 4 4 4
// 4. The piece from 1.5 to 2.5 gives S0 = 4 and S1 = 5, hence points 1 to 5 and knots 1 to 9,
// which are 0 0 0 1 2 3 4 4 4.
std::unique_ptr<TBSpline> CNLocalSubCurve(const TBSpline& Whole, double AMinT, double AMaxT) {
  const int N = Whole.Count(), Order = Whole.Order(), P = Order - 1;
  const TKnotType Type = Whole.KnotType();
  // A surface cuts every curve into a piece per edge: copying and refining the whole curve for
  // each piece would make that cost grow with the square of the curve's length. A B-spline over
  // [K[s0], K[s1 + 1]] depends only on control points s0 - p .. s1 and knots s0 - p .. s1 + p + 1,
  // so the piece is cut from that stretch alone. The stretch's ends are chosen strictly outside
  // the piece (unless they are the curve's own, clamped ends), so that its unclamped ends are cut
  // away by the breaks, and knots are snapped to the piece's bounds with the whole curve's
  // tolerance, as the whole curve would have them.
  if ((Type != ktOpen && Type != ktNonUniform) || N < Order || P < 1 || AMinT > AMaxT) {
    // Other knot types, too few points, a degree below one and reversed bounds take the kernel's
    // own path. Past this branch there is at least one span, and Knot(P) and Knot(N) are the ends
    // of the range.
    const std::unique_ptr<TBSpline> Work = Whole.Copy();
    Work->CalcKnot();
    return Work->SubCurve(AMinT, AMaxT);
  }
  // The knots as the whole curve's CalcKnot leaves them. Open knots follow from their index; the
  // non-uniform knots a fitted curve stores are already in order and read as they are. Only
  // stored knots out of order, or too few of them, need the repaired copy (whose cost is the
  // curve's length).
  const size_t Total = static_cast<size_t>(N) + static_cast<size_t>(Order);
  const std::vector<double>& Stored = Whole.Knots();
  // Declared out here because Stretch may point into it until the local knots have been copied.
  std::vector<double> Repaired;
  const double* Stretch = nullptr;
  if (Type == ktNonUniform) {
    // Just the first Total knots are checked for order; further entries are not read.
    if (Stored.size() >= Total && std::is_sorted(Stored.begin(), Stored.begin() + static_cast<std::ptrdiff_t>(Total))) {
      Stretch = Stored.data();
    } else {
      Repaired = Stored;
      BuildKnotVector(Type, N, Order, Repaired);
      Stretch = Repaired.data();
    }
  }
  auto Knot = [&](int J) -> double {
    if (Stretch != nullptr) return Stretch[static_cast<size_t>(J)];
    // With six points of degree 3 this yields 0 0 0 0 1 2 3 3 3 3 for the indices 0 to 9.
    return static_cast<double>(std::clamp(J - P, 0, N - P));
  };
  const double Low = Knot(P), High = Knot(N);
  if (AMinT <= Low && AMaxT >= High) {
    // The whole curve: a copy, as the whole curve's refinement gives it.
    const std::unique_ptr<TBSpline> Work = Whole.Copy();
    Work->CalcKnot();
    return Work->SubCurve(AMinT, AMaxT);
  }
  // Relative to the curve's range: a range of 4 gives 4e-9.
  const double Tolerance = (High - Low) / 1e9;
  // A knot this close to a bound takes the bound's exact value, so that the searches and the cut
  // see one knot and not two with a sliver of a span between them.
  auto Snapped = [&](int J) {
    double V = Knot(J);
    for (double Bound : {AMinT, AMaxT})
      if (std::fabs(V - Bound) < Tolerance) V = Bound;
    return V;
  };
  // The stretch: from the last span starting before the piece to the first ending after it, found
  // by halving over the ordered knots.
  auto FirstIndex = [](int From, int To, const auto& Holds) {
    // The first index in [From, To) at which Holds turns true (To when it never does); Holds is
    // false and then true along the range.
    while (From < To) {
      const int Mid = From + (To - From) / 2;
      if (Holds(Mid))
        To = Mid;
      else
        From = Mid + 1;
    }
    return From;
  };
  // The search starts at P + 1, so S0 is at least P and the first point index S0 - P cannot be
  // negative. It ends at N, so S0 is at most N - 1, the last span. A knot equal to the lower bound
  // stops the search, so S0 lies one span before it: in the example above, a piece starting at 1
  // gives S0 = 3.
  const int S0 = FirstIndex(P + 1, N, [&](int J) { return !(Snapped(J) < AMinT); }) - 1;
  // A knot equal to the upper bound does not stop this search, so one more span is taken in. A
  // piece from 1 to 2 of the same curve ends at S1 = 5, whose span runs from 2 to 3.
  const int S1 = std::max(S0, FirstIndex(S0 + 1, N, [&](int J) { return Snapped(J) > AMaxT; }) - 1);
  auto Local = std::make_unique<TBSpline>(Order);
  Local->SetCapacity(S1 - (S0 - P) + 1);
  for (int I = S0 - P; I <= S1; ++I) Local->AddPoint(Whole.GetPoint(I));
  std::vector<double> LocalKnots;
  LocalKnots.reserve(static_cast<size_t>(S1 + Order + 1 - (S0 - P)));
  // The stretch has S1 - S0 + P + 1 points, and this range adds exactly Order more entries, the
  // number of knots such a curve needs.
  for (int J = S0 - P; J <= S1 + Order; ++J) LocalKnots.push_back(Snapped(J));
  Local->SetKnots(std::move(LocalKnots));
  // The open type would derive the knots from their index again and lose the ones just copied.
  Local->SetKnotType(ktNonUniform);
  Local->SetSegments(Whole.Segments());
  Local->SetAccuracy(Whole.Accuracy());
  return Local->SubCurve(AMinT, AMaxT);
}

std::unique_ptr<TCNBSpline> TCNBSpline::SubCurve(double AMinT, double AMaxT) const {
  return std::make_unique<TCNBSpline>(CNLocalSubCurve(*FBSpline, AMinT, AMaxT));
}

// ---------------------------------------------------------------------------------------------
// TCNBSplines

TCNBSplines::TCNBSplines(TCNBSplinesMode AMode) : FMode(AMode) {}

TCNBSplines::~TCNBSplines() { Clear(); }

TCNBSpline* TCNBSplines::GetBSpline(int Index) const {
  if (Index < 0 || Index >= Count()) CNBSplineIndexError(Index);
  return FList[static_cast<size_t>(Index)];
}

TMaxMin TCNBSplines::Size() const {
  TMaxMin Box;
  Box.Clear();
  for (const TCNBSpline* B : FList) Box = MaxMinUnion(Box, B->Size());
  return Box;
}

// After this call an owning list deletes the object, so it must not have another owner or be added
// to such a list twice.
void TCNBSplines::Add(TCNBSpline* ABSpline) {
  if (ABSpline == nullptr) return;
  FList.push_back(ABSpline);
}

void TCNBSplines::Add(std::unique_ptr<TCNBSpline> ABSpline) {
  if (!ABSpline) return;
  if (FMode == bsmOwner) {
    FList.push_back(ABSpline.release());
  } else {
    // A referring list given a curve nobody else holds keeps it alive until it goes.
    FList.push_back(ABSpline.get());
    FLoaded.push_back(std::move(ABSpline));
  }
}

// The mode of the receiving list decides, not that of the source. A referring list shares the
// objects, so the source's curves must outlive it.
void TCNBSplines::Add(const TCNBSplines& ABSplines) {
  // The count is taken first: a list added to itself doubles once.
  const int N = ABSplines.Count();
  for (int I = 0; I < N; ++I) {
    TCNBSpline* B = ABSplines.GetBSpline(I);
    if (FMode == bsmOwner)
      Add(B->Copy());
    else
      Add(B);
  }
}

// GetBSpline raises for a bad index before anything changes. In a referring list the object itself
// stays, and a curve kept in FLoaded stays there too.
void TCNBSplines::Delete(int Index) {
  TCNBSpline* B = GetBSpline(Index);
  FList.erase(FList.begin() + Index);
  if (FMode == bsmOwner) delete B;
}

// Removes the first match; an object that a referring list holds twice remains once.
void TCNBSplines::Delete(TCNBSpline* ABSpline) {
  auto It = std::find(FList.begin(), FList.end(), ABSpline);
  if (It != FList.end()) Delete(static_cast<int>(It - FList.begin()));
}

// The members move to a local list first, so FList holds no pointer to a curve that is being
// freed. The explicit clear is needed because a moved-from vector has no guaranteed content.
// Curves kept in FLoaded are not released here.
void TCNBSplines::Clear() {
  std::vector<TCNBSpline*> Old = std::move(FList);
  FList.clear();
  if (FMode == bsmOwner)
    for (TCNBSpline* B : Old) delete B;
}

void TCNBSplines::SaveToFile(const std::string& FileName) const {
  TBSplineList Curves;
  for (const TCNBSpline* B : FList) Curves.Add(B->BSpline().Copy());
  Curves.SaveToFile(FileName);
}

void TCNBSplines::LoadFromFile(const std::string& FileName) {
  // The whole file is read before the first curve is added, so a read that throws leaves the list
  // unchanged.
  const std::unique_ptr<TBSplineList> Read = LoadBSplinesFromFile(FileName);
  for (int I = 0; I < Read->Count(); ++I) {
    auto B = std::make_unique<TCNBSpline>();
    B->Assign(*Read->GetBSpline(I));
    Add(std::move(B));
  }
}

void TCNBSplines::Draw(IGraphics& View) {
  for (TCNBSpline* B : FList) B->Draw(View);
}

// ---------------------------------------------------------------------------------------------
// Free routines

std::unique_ptr<TCNBSpline> JoinBSplines(const TCNBSpline& A, const TCNBSpline& B) {
  // An empty curve has no end to join at, so the result is a copy of the other one, or an empty
  // copy when both are empty.
  if (A.Count() == 0) return B.Copy();
  if (B.Count() == 0) return A.Copy();
  std::unique_ptr<TBSpline> CA = A.BSpline().Copy();
  std::unique_ptr<TBSpline> CB = B.BSpline().Copy();
  CA->CalcKnot();
  CB->CalcKnot();
  const int k = std::max(CA->Order(), CB->Order());
  // Two curves can share one knot vector only if their orders match. Each is raised on its own
  // copy, and the knots are computed again afterwards for the raised curves.
  if (CA->Order() < k) CA = BSplineRaiseDegree(*CA, k);
  if (CB->Order() < k) CB = BSplineRaiseDegree(*CB, k);
  CA->CalcKnot();
  CB->CalcKnot();
  // The non-uniform type keeps the joined knots set below; an open type would replace them by
  // index-based ones.
  CA->SetKnotType(ktNonUniform);
  const int nA = CA->Count(), nB = CB->Count();
  // Moves B's range so that it starts where A's ends: A over 0 to 1 and B over 0 to 1 give a shift
  // of 1.
  const double Shift = CA->MaxT() - CB->MinT();
  std::vector<double> Knots;
  Knots.reserve(static_cast<size_t>(nA + nB - 1 + k));
  // A gives up its last knot and B its first k. Two cubics of four points, each with knots 0 0 0 0
  // 1 1 1 1, give 0 0 0 0 1 1 1 and then 2 2 2 2: eleven knots for seven points. The value 1 is
  // left k - 1 = 3 times, which makes the curve pass through the shared point without forcing
  // equal tangents.
  for (int I = 0; I < nA + k - 1; ++I) Knots.push_back(CA->Knot(I));
  for (int I = k; I <= nB + k - 1; ++I) Knots.push_back(CB->Knot(I) + Shift);
  CA->SetKnots(std::move(Knots));
  // Starts at 1 because B's first point stands for A's last. The two are not compared, so the
  // caller must ensure that they coincide.
  for (int I = 1; I < nB; ++I) CA->AddPoint(CB->GetPoint(I));
  return std::make_unique<TCNBSpline>(std::move(CA));
}

std::unique_ptr<TCNBSpline> EndTangentBezier(const TCNBSpline& ABSpline) {
  // The kernel routine gets a copy, so the argument stays as it is.
  const std::unique_ptr<TBSpline> Work = ABSpline.BSpline().Copy();
  return std::make_unique<TCNBSpline>(BSplineEndTangentBezier(*Work));
}

} // namespace hulvane
