#include "kernel/BSplineSurfaceRefinement.h"

#include <algorithm>

#include "foundation/Exception.h"
#include "foundation/ValueLists.h"
#include "kernel/BSplineClosestPoint.h"
#include "kernel/BSplineOperations.h"
#include "kernel/BSplineSurfaceNet.h"

namespace hulvane {

namespace {

std::unique_ptr<TBSplineSurface> RaiseDegree(const TBSplineSurface& S, TTType D, int NewOrder) {
  const TDirectedNet Net{D};
  const int Order = Net.Order(S);
  if (NewOrder <= Order)
    throw Exception(D == ttU ? "BSplineSurfaceRaiseDegreeU - Order must be greater than existing BSpline Surface (U Order)"
                             : "BSplineSurfaceRaiseDegreeV - Order must be greater than existing BSpline Surface (V Order)");
  const int n = Net.Num(S), Across = Net.Across(S);
  const std::vector<double> Knots = Net.KnotRange(S, 0, n + Order - 1);
  // Degree elevation depends on the knots alone, so raising every row as a curve of its own gives
  // all rows the same new knot vector; the rows are raised together.
  std::vector<std::vector<TMVector>> RowPoints(static_cast<size_t>(std::max(Across, 0)));
  for (int v = 0; v < Across; ++v)
    for (int i = 0; i < n; ++i) RowPoints[static_cast<size_t>(v)].push_back(PointToVector(Net.At(S, i, v)));
  std::vector<double> NewKnots = Knots;
  if (BSplineRaiseDegreeRows(NewOrder, Order, NewKnots, RowPoints)) {
    const int NewCount = static_cast<int>(RowPoints.front().size());
    auto R = Net.NewLike(S, NewCount);
    R->SetKnotType(ktNonUniform);
    Net.SetOrder(*R, NewOrder);
    Net.SetKnots(*R, std::move(NewKnots));
    Net.CopyOtherKnots(S, *R);
    for (int v = 0; v < Across; ++v)
      for (int i = 0; i < NewCount; ++i) {
        TRPoint* Target = Net.Point(*R, i, v);
        const TMVector& From = RowPoints[static_cast<size_t>(v)][static_cast<size_t>(i)];
        Target->X = From.X;
        Target->Y = From.Y;
        Target->Z = From.Z;
      }
    return R;
  }
  std::vector<std::unique_ptr<TBSpline>> Rows;
  for (int v = 0; v < Across; ++v) {
    TBSpline Row(Order);
    Row.SetKnotType(ktNonUniform);
    for (int i = 0; i < n; ++i) Row.SetPoint(i, Net.At(S, i, v));
    Row.SetKnots(Knots);
    Rows.push_back(BSplineRaiseDegree(Row, NewOrder));
  }
  const int NewCount = Rows.empty() ? n : Rows.front()->Count();
  auto R = Net.NewLike(S, NewCount);
  R->SetKnotType(ktNonUniform);
  Net.SetOrder(*R, NewOrder);
  if (!Rows.empty()) Net.SetKnots(*R, Rows.front()->Knots());
  Net.CopyOtherKnots(S, *R);
  for (int v = 0; v < Across; ++v)
    for (int i = 0; i < NewCount; ++i) {
      TRPoint* Target = Net.Point(*R, i, v);
      const TRPoint& From = *Rows[static_cast<size_t>(v)]->GetPoint(i);
      Target->X = From.X;
      Target->Y = From.Y;
      Target->Z = From.Z;
    }
  return R;
}

// The refinement of a surface whose knots are not the open uniform ones of its counts: the Oslo
// formula below assumes them, so here every row is brought to its equivalent clamped form over the
// direction's valid range by inserting both ends to full multiplicity (dropping the rows outside),
// and then the middle of every non-empty span is inserted. The shape, the parameters, the other
// direction and the custom range stay as they were.
std::unique_ptr<TBSplineSurface> RefineByInsertion(TBSplineSurface& Surface, TTType Direction) {
  const TDirectedNet Net{Direction};
  const int n = Net.Num(Surface), Across = Net.Across(Surface), k = Net.Order(Surface);
  const std::vector<double> Knots = Net.KnotRange(Surface, 0, n + k - 1);
  const double Lo = Knots[static_cast<size_t>(k - 1)], Hi = Knots[static_cast<size_t>(n)];
  auto Missing = [&](double Value) {
    const auto Existing = static_cast<int>(std::count(Knots.begin(), Knots.end(), Value));
    return std::vector<double>(static_cast<size_t>(std::max(0, k - Existing)), Value);
  };
  std::vector<double> Ends = Missing(Lo);
  if (Hi > Lo) {
    const std::vector<double> Top = Missing(Hi);
    Ends.insert(Ends.end(), Top.begin(), Top.end());
  }
  std::vector<double> Middles;
  for (int i = k - 1; i < n; ++i) {
    const double a = Knots[static_cast<size_t>(i)], b = Knots[static_cast<size_t>(i + 1)];
    if (a != b) Middles.push_back((a + b) / 2);
  }
  std::vector<std::unique_ptr<TBSpline>> Rows;
  for (int v = 0; v < Across; ++v) {
    TBSpline Row(k);
    Row.SetKnotType(ktNonUniform);
    for (int i = 0; i < n; ++i) Row.SetPoint(i, Net.At(Surface, i, v));
    Row.SetKnots(Knots);
    Row.InsertKnots(Ends);
    // The clamped form: the last k knots equal to Lo begin it, the first k equal to Hi end it;
    // the basis functions before and after vanish over the range.
    const std::vector<double>& K = Row.Knots();
    const int Total = Row.Count() + k;
    int LastLo = Total - 1;
    while (LastLo > 0 && K[static_cast<size_t>(LastLo)] > Lo) --LastLo;
    int FirstHi = 0;
    while (FirstHi < Total - 1 && K[static_cast<size_t>(FirstHi)] < Hi) ++FirstHi;
    const int First = std::max(0, LastLo - k + 1);
    const int End = std::min(Total, std::max(FirstHi + k, First + k)); // one past the last knot kept
    auto Clamped = std::make_unique<TBSpline>(k);
    Clamped->SetKnotType(ktNonUniform);
    for (int i = First; i < End - k; ++i) Clamped->SetPoint(i - First, *Row.GetPoint(i));
    Clamped->SetKnots(std::vector<double>(K.begin() + First, K.begin() + End));
    if (!Middles.empty()) Clamped->InsertKnots(Middles);
    Rows.push_back(std::move(Clamped));
  }
  const int NewCount = Rows.empty() ? n : Rows.front()->Count();
  auto R = Net.NewLike(Surface, NewCount);
  R->SetKnotType(Surface.KnotType() == ktCustom ? ktCustom : ktNonUniform);
  R->SetCustomRangeU(Surface.CustomMinU(), Surface.CustomMaxU());
  R->SetCustomRangeV(Surface.CustomMinV(), Surface.CustomMaxV());
  if (!Rows.empty()) {
    const std::vector<double>& K = Rows.front()->Knots();
    Net.SetKnots(*R, std::vector<double>(K.begin(), K.begin() + NewCount + k));
  }
  Net.CopyOtherKnots(Surface, *R);
  for (int v = 0; v < Across; ++v)
    for (int i = 0; i < NewCount; ++i) {
      TRPoint* Target = Net.Point(*R, i, v);
      const TRPoint& From = *Rows[static_cast<size_t>(v)]->GetPoint(i);
      Target->X = From.X;
      Target->Y = From.Y;
      Target->Z = From.Z;
    }
  return R;
}

} // namespace

std::unique_ptr<TBSplineSurface> RefineBSplineSurfaceKnots(TBSplineSurface& Surface, TTType Direction) {
  Surface.CalcKnots();
  if (Direction != ttU && Direction != ttV) {
    auto R = std::make_unique<TBSplineSurface>(Surface.NumU(), Surface.NumV());
    R->SetOrderU(Surface.OrderU());
    R->SetOrderV(Surface.OrderV());
    for (int i = 0; i < Surface.NumU(); ++i)
      for (int j = 0; j < Surface.NumV(); ++j) R->GetPoint(i, j);
    return R;
  }
  const TDirectedNet Net{Direction};
  const int n = Net.Num(Surface), Across = Net.Across(Surface);
  const int k = Net.Order(Surface);
  // Only the open (and Bezier) types have the open uniform knots in both directions that the
  // formula below and its open result assume; any other surface would come out reshaped.
  if (Surface.KnotType() != ktOpen && Surface.KnotType() != ktBezier && n >= k && k >= 1 && Across >= 1)
    return RefineByInsertion(Surface, Direction);
  auto Knot = [&](int i) { return Net.Knot(Surface, i); };
  int Spans = 0;
  for (int i = 0; i <= n + k - 2; ++i) Spans += Knot(i) != Knot(i + 1);

  const int NewCount = n + Spans;
  auto R = Net.NewLike(Surface, NewCount);
  R->CalcKnots();
  if (n < 1 || k < 1) return R;

  // 1-based knots as the discrete B-spline recursion writes them: t(i) = 2 Knot[i - 1] and
  // tau(j) = R.Knot[j - 1].
  auto t = [&](int i) { return 2 * Knot(i - 1); };
  auto tau = [&](int j) { return Net.Knot(*R, j - 1); };
  const int Last = n + k; // the largest 1-based index of t used
  std::vector<double> Alpha(static_cast<size_t>(Last + 2)), Next(Alpha.size());
  for (int j = 1; j <= NewCount; ++j) {
    std::fill(Alpha.begin(), Alpha.end(), 0.0);
    for (int i = 1; i < Last; ++i) Alpha[static_cast<size_t>(i)] = t(i) <= tau(j) && tau(j) < t(i + 1) ? 1 : 0;
    for (int m = 2; m <= k; ++m) {
      std::fill(Next.begin(), Next.end(), 0.0);
      for (int i = 1; i + m <= Last; ++i) {
        double Value = 0;
        const double A0 = Alpha[static_cast<size_t>(i)], A1 = Alpha[static_cast<size_t>(i + 1)];
        if (A0 != 0) Value += (tau(j + m - 1) - t(i)) / (t(i + m - 1) - t(i)) * A0;
        if (A1 != 0) Value += (t(i + m) - tau(j + m - 1)) / (t(i + m) - t(i + 1)) * A1;
        Next[static_cast<size_t>(i)] = Value;
      }
      std::swap(Alpha, Next);
    }
    for (int v = 0; v < Across; ++v) {
      TMVector Sum;
      for (int c = 0; c < n; ++c) {
        const double a = Alpha[static_cast<size_t>(c + 1)];
        if (a == 0) continue;
        const TRPoint& P = Net.At(Surface, c, v);
        Sum.X += a * P.X;
        Sum.Y += a * P.Y;
        Sum.Z += a * P.Z;
      }
      TRPoint* Target = Net.Point(*R, j - 1, v);
      Target->X = Sum.X;
      Target->Y = Sum.Y;
      Target->Z = Sum.Z;
    }
  }
  return R;
}

std::unique_ptr<TBSplineSurface> BSplineSurfaceRaiseDegreeU(const TBSplineSurface& Surface, int NewOrder) {
  return RaiseDegree(Surface, ttU, NewOrder);
}

std::unique_ptr<TBSplineSurface> BSplineSurfaceRaiseDegreeV(const TBSplineSurface& Surface, int NewOrder) {
  return RaiseDegree(Surface, ttV, NewOrder);
}

std::unique_ptr<TArray> GrevilleAbscissas(TBSplineSurface& Surface, TTType Direction) {
  Surface.CalcKnots();
  if (Direction == ttU) return GrevilleAbscissae(Surface.NumU(), Surface.OrderU(), Surface.KnotsU());
  if (Direction == ttV) return GrevilleAbscissae(Surface.NumV(), Surface.OrderV(), Surface.KnotsV());
  throw Exception("BSurface.GrevilleAbscissas - Only defined for U and V");
}

void BreakBSplineSurface(const TBSplineSurface& Surface, TTType Direction, int Index,
                         std::unique_ptr<TBSplineSurface>& Surface1, std::unique_ptr<TBSplineSurface>& Surface2) {
  if (Direction != ttU && Direction != ttV) throw Exception("BSurface.BreakBSplineSurface - Invalid Mesh direction");
  const TDirectedNet Net{Direction};
  const int n = Net.Num(Surface), Across = Net.Across(Surface);
  if (Index <= 0 || Index >= n - 1)
    throw Exception(Direction == ttU ? "BSurface.BreakBSplineSurface - U Index is not an internal row of points"
                             : "BSurface.BreakBSplineSurface - V Index is not an internal row of points");
  auto Piece = [&](int First, int Rows) {
    auto R = Net.NewLike(Surface, Rows);
    Net.SetOrder(*R, std::min(Net.Order(Surface), Rows));
    for (int i = 0; i < Rows; ++i)
      for (int v = 0; v < Across; ++v) Net.Point(*R, i, v)->Assign(Net.At(Surface, First + i, v));
    return R;
  };
  auto S1 = Piece(0, Index + 1);
  auto S2 = Piece(Index, n - Index);
  Surface1 = std::move(S1);
  Surface2 = std::move(S2);
}

} // namespace hulvane
