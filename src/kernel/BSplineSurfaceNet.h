#pragma once
// The net of a B-spline surface seen along one direction, for the routines that work on the rows
// of either direction (knot insertion, refinement, degree raising, splitting).
#include <memory>
#include <utility>
#include <vector>

#include "kernel/BSplineSurface.h"

namespace hulvane {

// The net read or written with the direction's own index first, so that one routine serves both
// directions: (I, J) is the point of row I across the direction D.
struct TDirectedNet {
  TTType D;
  int Num(const TBSplineSurface& S) const { return D == ttU ? S.NumU() : S.NumV(); }
  int Across(const TBSplineSurface& S) const { return D == ttU ? S.NumV() : S.NumU(); }
  int Order(const TBSplineSurface& S) const { return D == ttU ? S.OrderU() : S.OrderV(); }
  const std::vector<double>& Knots(const TBSplineSurface& S) const { return D == ttU ? S.KnotsU() : S.KnotsV(); }
  double Knot(const TBSplineSurface& S, int Index) const { return D == ttU ? S.KnotU(Index) : S.KnotV(Index); }
  const TRPoint& At(const TBSplineSurface& S, int I, int J) const { return D == ttU ? S.PointAt(I, J) : S.PointAt(J, I); }
  TRPoint* Point(TBSplineSurface& S, int I, int J) const { return D == ttU ? S.GetPoint(I, J) : S.GetPoint(J, I); }
  void SetOrder(TBSplineSurface& S, int Value) const {
    if (D == ttU)
      S.SetOrderU(Value);
    else
      S.SetOrderV(Value);
  }
  void SetKnots(TBSplineSurface& S, std::vector<double> Value) const {
    if (D == ttU)
      S.SetKnotsU(std::move(Value));
    else
      S.SetKnotsV(std::move(Value));
  }
  // The other direction's knots, all of them.
  void CopyOtherKnots(const TBSplineSurface& From, TBSplineSurface& To) const {
    if (D == ttU)
      To.SetKnotsV(From.KnotsV());
    else
      To.SetKnotsU(From.KnotsU());
  }
  // Knots First..Last of the direction.
  std::vector<double> KnotRange(const TBSplineSurface& S, int First, int Last) const {
    std::vector<double> Result;
    for (int i = First; i <= Last; ++i) Result.push_back(Knot(S, i));
    return Result;
  }
  // A new surface with Rows rows in this direction, the other count and both orders of S.
  std::unique_ptr<TBSplineSurface> NewLike(const TBSplineSurface& S, int Rows) const {
    auto R = D == ttU ? std::make_unique<TBSplineSurface>(Rows, S.NumV())
                      : std::make_unique<TBSplineSurface>(S.NumU(), Rows);
    R->SetOrderU(S.OrderU());
    R->SetOrderV(S.OrderV());
    return R;
  }
};

} // namespace hulvane
