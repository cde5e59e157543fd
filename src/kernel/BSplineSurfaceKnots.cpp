// Knot insertion, refinement, subdivision, knot vector remapping and knuckle rows of the B-spline
// surface. Each is the curve operation applied to every row of the net at once; the knots of one
// direction and the rows across it change, the other direction stays as it is. Every knot change
// leaves the surface non-uniform; the knuckle operations change only the net of open surfaces.
#include <algorithm>
#include <cmath>

#include "foundation/Exception.h"
#include "kernel/BSplineSurface.h"
#include "kernel/BSplineSurfaceNet.h"

namespace hulvane {

namespace {

// Boehm's single knot insertion, run over every column across the direction. A value equal to or
// beyond either end knot, or a NaN, fails the range test and returns without inserting. The result
// is built in R, so S keeps its net and its knot type until the last statement.
void InsertOneKnot(TBSplineSurface& S, TTType Direction, double Value, const char* Message) {
  const TDirectedNet Net{Direction};
  S.CalcKnots();
  const int n = Net.Num(S), Order = Net.Order(S), p = Order - 1, Across = Net.Across(S);
  if (n < 1 || Order < 1) return;
  if (!(Net.Knot(S, 0) < Value && Value < Net.Knot(S, n + Order - 1))) return;
  // k is the span holding Value. The strict upper test steps past repeated knots, so a Value that
  // is already a knot goes in after its last copy.
  int k = 0;
  while (k + 1 < n + Order - 1 && !(Net.Knot(S, k) <= Value && Value < Net.Knot(S, k + 1))) ++k;

  auto R = Net.NewLike(S, n + 1);
  std::vector<double> Knots = Net.KnotRange(S, 0, k);
  Knots.push_back(Value);
  for (int i = k + 1; i <= n + Order - 1; ++i) Knots.push_back(Net.Knot(S, i));
  R->SetKnotType(ktNonUniform);
  Net.SetKnots(*R, std::move(Knots));
  Net.CopyOtherKnots(S, *R);
  // Only the rows k - p + 1 to k change. Rows up to k - p keep their index, and rows after k are
  // old rows moved up by one. For order 4, four rows, knots 0 0 0 0 1 1 1 1 and Value 0.5, k is 3:
  // row 0 stays, old row 3 becomes row 4, and rows 1 to 3 are blended, each with Alpha 0.5.
  for (int j = 0; j <= n; ++j)
    for (int v = 0; v < Across; ++v) {
      if (j <= k - p)
        Net.Point(*R, j, v)->Assign(Net.At(S, j, v));
      else if (j > k)
        Net.Point(*R, j, v)->Assign(Net.At(S, j - 1, v));
      else
        Net.Point(*R, j, v); // created at the origin, filled by the blending below
    }
  for (int j = k - p; j <= k; ++j) {
    // The range test above covers the whole knot vector, whose ends can lie outside the stretch
    // where Order rows act. There k is below p or at least n, a needed row does not exist, and the
    // exception leaves the old net in place.
    if (j < 0 || j >= n) throw Exception(Message);
    double Alpha = 0;
    if (j <= k - p)
      Alpha = 1;
    else if (j >= k + 1)
      Alpha = 0;
    else
      Alpha = (Value - Net.Knot(S, j)) / (Net.Knot(S, j + p) - Net.Knot(S, j));
    // Alpha weighs old row j against old row j - 1. The divisor above cannot be zero, because knot
    // j is at most Value and knot j + p is greater. Alpha is 0 when Value equals knot j, and the
    // row is then a plain copy.
    for (int v = 0; v < Across; ++v) {
      if (Alpha == 1)
        Net.Point(*R, j, v)->Assign(Net.At(S, j, v));
      else if (Alpha == 0)
        Net.Point(*R, j, v)->Assign(Net.At(S, j - 1, v));
      else
        BlendPoint(*Net.Point(*R, j, v), Net.At(S, j, v), Net.At(S, j - 1, v), Alpha);
    }
  }
  S.AssignTaking(*R);
}

// Refinement by the curve routine, row by row across the direction: the same knots go into every
// row, so the rows come back with one common knot vector.
void InsertManyKnots(TBSplineSurface& S, TTType Direction, std::span<const double> Values) {
  if (Values.empty()) return;
  const TDirectedNet Net{Direction};
  S.CalcKnots();
  const int n = Net.Num(S), Order = Net.Order(S), Across = Net.Across(S);
  // Across must be at least 1, since the new row count is read from the first entry of Rows.
  if (n < 1 || Order < 1 || Across < 1) return;
  std::vector<double> Knots = Net.KnotRange(S, 0, n + Order - 1);
  // Rows is indexed by the position across first, so each entry is one complete curve along the
  // direction, the form the curve routine refines.
  std::vector<std::vector<TPointValues>> Rows(static_cast<size_t>(Across), std::vector<TPointValues>(static_cast<size_t>(n)));
  for (int v = 0; v < Across; ++v)
    for (int i = 0; i < n; ++i) {
      const TRPoint& P = Net.At(S, i, v);
      Rows[static_cast<size_t>(v)][static_cast<size_t>(i)] = {P.X, P.Y, P.Z, P.R, P.T, P.N};
    }
  // Knots and Rows are both replaced by their refined form here, so the new count has to be read
  // after this call.
  InsertKnotsIntoRows(Order, Knots, Rows, Values);
  const int NewCount = static_cast<int>(Rows.front().size());
  auto R = Net.NewLike(S, NewCount);
  R->SetKnotType(ktNonUniform);
  Knots.resize(static_cast<size_t>(NewCount + Order));
  Net.SetKnots(*R, std::move(Knots));
  Net.CopyOtherKnots(S, *R);
  for (int v = 0; v < Across; ++v)
    for (int i = 0; i < NewCount; ++i) {
      const TPointValues& From = Rows[static_cast<size_t>(v)][static_cast<size_t>(i)];
      TRPoint* Target = Net.Point(*R, i, v);
      Target->X = From.X;
      Target->Y = From.Y;
      Target->Z = From.Z;
      Target->R = From.R;
      Target->T = From.T;
      Target->N = From.N;
    }
  S.AssignTaking(*R);
}

// Splits a copy at Value by raising that knot to multiplicity Order, after which no row acts on
// both sides. For order 4 and knots 0 0 0 0 1 1 1 1 split at 0.5, four copies go in and four rows
// become eight. The first piece takes rows 0 to 3 with knots 0 to 7, the second rows 4 to 7 with
// knots 4 to 11.
void Subdivide(const TBSplineSurface& Source, TTType Direction, double Value, std::unique_ptr<TBSplineSurface>& S1,
               std::unique_ptr<TBSplineSurface>& S2) {
  const TDirectedNet Net{Direction};
  auto C = Source.Copy();
  C->CalcKnots();
  const int Order = Net.Order(*C);
  int Multiplicity = 0;
  // Copies already present are counted by exact equality, the same test that finds c below, and
  // only the remainder is inserted.
  for (int i = 0; i <= Net.Num(*C) + Order - 1; ++i) Multiplicity += Net.Knot(*C, i) == Value;
  const int r = Order - Multiplicity;
  if (r > 0) {
    const std::vector<double> Copies(static_cast<size_t>(r), Value);
    InsertManyKnots(*C, Direction, Copies);
  }
  const int n = Net.Num(*C), Across = Net.Across(*C);
  // c is the index of the first knot equal to Value and also the number of rows in the first
  // piece. The Order copies starting there close the first piece and open the second, so both
  // pieces use them.
  int c = 0;
  while (c <= n + Order - 1 && Net.Knot(*C, c) != Value) ++c;
  // With Value at the end knot of full multiplicity c equals n, so the second piece has no rows;
  // at such a start knot the first piece has none.
  c = std::min(c, n);

  auto Piece = [&](int FirstRow, int Rows) {
    auto R = Net.NewLike(*C, Rows);
    R->SetKnotType(ktNonUniform);
    Net.SetKnots(*R, Net.KnotRange(*C, FirstRow, FirstRow + Rows + Order - 1));
    Net.CopyOtherKnots(*C, *R);
    for (int i = 0; i < Rows; ++i)
      for (int v = 0; v < Across; ++v) Net.Point(*R, i, v)->Assign(Net.At(*C, FirstRow + i, v));
    return R;
  };
  S1 = Piece(0, c);
  S2 = Piece(c, n - c);
}

// Maps the knots linearly and leaves the points alone, so the shape stays and only its parameters
// change. Order 4 knots 0 0 0 0 2 4 4 4 4 mapped to 0..1 become 0 0 0 0 0.5 1 1 1 1.
void Reparameterise(TBSplineSurface& S, TTType Direction, double AMin, double AMax) {
  const TDirectedNet Net{Direction};
  S.CalcKnots();
  const int Order = Net.Order(S), m = Net.Num(S) + Order;
  const double a = Net.Knot(S, Order - 1), L = Net.Knot(S, m - 1);
  // An empty range has nothing to map.
  if (!(L - a > 0)) return;
  std::vector<double> Knots = Net.Knots(S);
  if (static_cast<int>(Knots.size()) < m) Knots.resize(static_cast<size_t>(m), 0.0);
  for (int i = 0; i < m; ++i) Knots[static_cast<size_t>(i)] = AMin + (Knots[static_cast<size_t>(i)] - a) * (AMax - AMin) / (L - a);
  Net.SetKnots(S, std::move(Knots));
  S.SetKnotType(ktNonUniform);
}

bool RowsCoincide(const TBSplineSurface& S, const TDirectedNet& Net, int A, int B) {
  for (int v = 0; v < Net.Across(S); ++v)
    if (!SamePoint(Net.At(S, A, v), Net.At(S, B, v))) return false;
  return true;
}

// A knuckle is a run of Order - 1 coinciding rows, three for order 4. Asking for the state that
// already holds does nothing, so setting a knuckle twice adds no further rows.
void SetKnuckle(TBSplineSurface& S, TTType Direction, int Index, bool Val) {
  if (S.KnotType() != ktOpen) return;
  const TDirectedNet Net{Direction};
  const TKnuckleRun Run = TBSplineSurface::FindKnuckle(S, Direction, Index);
  if (Run.Found == Val) return;
  const int Order = Net.Order(S);
  if (!Val) {
    // Each removal moves the later rows down by one, so the same index is removed every time.
    // Order - 2 rows go and the first row of the run remains.
    for (int k = 0; k < Run.Last - Run.First; ++k) {
      if (Direction == ttU)
        S.RemoveU(Run.First + 1);
      else
        S.RemoveV(Run.First + 1);
    }
    return;
  }
  // The first and last rows cannot be knuckled, and below order 3 there would be no row to add.
  if (Order < 3 || Index < 1 || Index > Net.Num(S) - 2) return;
  for (int k = 0; k < Order - 2; ++k) {
    if (Direction == ttU)
      S.InsertU(Index + 1, 0.5);
    else
      S.InsertV(Index + 1, 0.5);
  }
  // The positions of the added rows are overwritten with that of row Index, so the 0.5 given at
  // insertion does not decide where they lie. Only X, Y and Z are copied; the other point values
  // stay as the insertion left them.
  for (int i = Index + 1; i <= Index + Order - 2; ++i)
    for (int v = 0; v < Net.Across(S); ++v) {
      const TRPoint& From = Net.At(S, Index, v);
      TRPoint* To = Net.Point(S, i, v);
      To->X = From.X;
      To->Y = From.Y;
      To->Z = From.Z;
    }
}

} // namespace

void TBSplineSurface::InsertKnotU(double U) {
  InsertOneKnot(*this, ttU, U, "TBSplineSurface.InsertKnotU - Unable to insert Knot, Index outside of range was accessed");
}

void TBSplineSurface::InsertKnotV(double V) {
  InsertOneKnot(*this, ttV, V, "TBSplineSurface.InsertKnotV - Unable to insert Knot, Index outside of range was accessed");
}

void TBSplineSurface::InsertKnotsU(std::span<const double> NewUKnots) { InsertManyKnots(*this, ttU, NewUKnots); }

void TBSplineSurface::InsertKnotsV(std::span<const double> NewVKnots) { InsertManyKnots(*this, ttV, NewVKnots); }

// Works on a copy, so this surface keeps its own knots and net.
void TBSplineSurface::SubdivideU(double U, std::unique_ptr<TBSplineSurface>& ASurface1,
                                 std::unique_ptr<TBSplineSurface>& ASurface2) const {
  Subdivide(*this, ttU, U, ASurface1, ASurface2);
}

void TBSplineSurface::SubdivideV(double V, std::unique_ptr<TBSplineSurface>& ASurface1,
                                 std::unique_ptr<TBSplineSurface>& ASurface2) const {
  Subdivide(*this, ttV, V, ASurface1, ASurface2);
}

void TBSplineSurface::NormaliseKnotVectorU() { Reparameterise(*this, ttU, 0, 1); }
void TBSplineSurface::NormaliseKnotVectorV() { Reparameterise(*this, ttV, 0, 1); }

void TBSplineSurface::ReparameteriseKnotVectorU(double AMinUNew, double AMaxUNew) {
  Reparameterise(*this, ttU, AMinUNew, AMaxUNew);
}

void TBSplineSurface::ReparameteriseKnotVectorV(double AMinVNew, double AMaxVNew) {
  Reparameterise(*this, ttV, AMinVNew, AMaxVNew);
}

// Looks for a run of Order - 1 coinciding rows that contains row Index and returns the first one
// found. Below order 3 none is reported.
TKnuckleRun TBSplineSurface::FindKnuckle(const TBSplineSurface& Surface, TTType Direction, int Index) {
  TKnuckleRun Result;
  if (Direction != ttU && Direction != ttV) return Result;
  const TDirectedNet Net{Direction};
  const int Order = Net.Order(Surface), n = Net.Num(Surface);
  if (Order < 3) return Result;
  // These bounds keep Index inside every run tried and leave out the first and last rows. For
  // order 4, Index 5 and ten rows, lo is 3 and hi is 7, so the runs 3 to 5, 4 to 6 and 5 to 7 are
  // compared.
  const int lo = std::max(1, Index - Order + 2), hi = std::min(Index + Order - 2, n - 2);
  for (int e = lo; e + Order - 2 <= hi; ++e) {
    bool Found = true;
    for (int i = e + 1; i <= e + Order - 2 && Found; ++i) Found = RowsCoincide(Surface, Net, e, i);
    if (Found) return {true, e, e + Order - 2};
  }
  return Result;
}

bool TBSplineSurface::GetCanKnuckleU(int UIndex) const {
  return KnotType() == ktOpen && UIndex >= 1 && UIndex <= NumU() - 2;
}

bool TBSplineSurface::GetCanKnuckleV(int VIndex) const {
  return KnotType() == ktOpen && VIndex >= 1 && VIndex <= NumV() - 2;
}

// True for any row of the run, not just its first, so every row of a knuckle reports it.
bool TBSplineSurface::GetKnuckleU(int UIndex) const {
  return KnotType() == ktOpen && FindKnuckle(*this, ttU, UIndex).Found;
}

bool TBSplineSurface::GetKnuckleV(int VIndex) const {
  return KnotType() == ktOpen && FindKnuckle(*this, ttV, VIndex).Found;
}

void TBSplineSurface::SetKnuckleU(int UIndex, bool Val) { SetKnuckle(*this, ttU, UIndex, Val); }

void TBSplineSurface::SetKnuckleV(int VIndex, bool Val) { SetKnuckle(*this, ttV, VIndex, Val); }

} // namespace hulvane
