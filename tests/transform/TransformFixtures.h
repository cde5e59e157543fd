#pragma once
// Section-list hulls for the transformation tests, the iteration handler that applies a point
// function to a copy of such a hull and reports the copy's hydrostatics from the engine, and an
// independent measure of a section list's volume and centre (trapezoids over the box sections).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "kernel/PolylineList.h"
#include "transform/HullTransformation.h"

namespace hulvane::testing {

inline constexpr double HullDraught = 5;
inline constexpr double HullHalfBeam = 5;

// Area fraction of a fine end: 1 - (1 - u)^Power for u from 0 at the perpendicular to 1 at the
// body, never below 0.02 so that the end sections keep a width.
inline double EndFraction(double u, double Power) {
  return std::max(0.02, 1 - std::pow(1 - std::clamp(u, 0.0, 1.0), Power));
}

// A hull of box sections (depth 10, floating at draught 5) every Step from 0 to Length: the run
// from 0 to BodyAft with a parabolic area curve, a parallel middle body from BodyAft to BodyFwd
// (none when they are equal) and a finer entrance from BodyFwd to Length.
inline std::unique_ptr<TPolylineList> FineEndedHull(double Length, double BodyAft, double BodyFwd,
                                                     double Step = 1) {
  std::vector<double> Stations;
  for (double x = 0; x < Length - 1e-9; x += Step) Stations.push_back(x);
  Stations.push_back(Length);
  Stations.push_back(BodyAft);
  Stations.push_back(BodyFwd);
  std::sort(Stations.begin(), Stations.end());
  Stations.erase(std::unique(Stations.begin(), Stations.end(),
                             [](double a, double b) { return std::fabs(a - b) < 1e-9; }),
                 Stations.end());
  auto List = std::make_unique<TPolylineList>();
  for (double x : Stations) {
    double a = 1;
    if (x < BodyAft) a = EndFraction(x / BodyAft, 2);
    if (x > BodyFwd) a = EndFraction((Length - x) / (Length - BodyFwd), 1.5);
    const double b = HullHalfBeam * a;
    auto S = std::make_unique<TPolyline>();
    S->Add(x, 0, 0);
    S->Add(x, b, 0);
    S->Add(x, b, 10);
    S->Add(x, -b, 10);
    S->Add(x, -b, 0);
    S->Add(x, 0, 0);
    List->Add(std::move(S));
  }
  return List;
}

// Volume and centre along X of a list of box sections at the hull's draught, by trapezoids over
// the stations from From to To (each section's X taken from its last point, its area from its
// width).
struct TTrapezoidVolume {
  double Volume = 0, X = 0;
};
inline TTrapezoidVolume MeasureVolume(const TPolylineList& AHull, double From = -1e30,
                                      double To = 1e30) {
  std::vector<std::pair<double, double>> Areas;
  for (const auto& S : AHull) {
    const double Station = S->GetPoint(S->Count() - 1)->X;
    if (Station < From - 1e-9 || Station > To + 1e-9) continue;
    double MinY = 1e30, MaxY = -1e30;
    for (int i = 0; i < S->Count(); ++i) {
      MinY = std::min(MinY, S->GetPoint(i)->Y);
      MaxY = std::max(MaxY, S->GetPoint(i)->Y);
    }
    Areas.emplace_back(S->GetPoint(S->Count() - 1)->X, (MaxY - MinY) * HullDraught);
  }
  std::sort(Areas.begin(), Areas.end());
  double V = 0, Moment = 0;
  for (size_t i = 1; i < Areas.size(); ++i) {
    const auto [x0, a0] = Areas[i - 1];
    const auto [x1, a1] = Areas[i];
    const double h = x1 - x0;
    V += h * (a0 + a1) / 2;
    // The exact moment of the linear area between the two stations.
    Moment += h * (a0 * (2 * x0 + x1) + a1 * (x0 + 2 * x1)) / 6;
  }
  return {V, V > 0 ? Moment / V : 0};
}

// A section-list hull under transformation: its summary, and the iteration handler that builds
// the transformed copy and reports that copy's hydrostatics.
struct TSectionHull {
  explicit TSectionHull(std::unique_ptr<TPolylineList> AHull) : Hull(std::move(AHull)) {}

  TSectionAreaSummary Summary() const {
    return Hull->CalculateSectionSummary(Water)->SectionAreaSummary();
  }
  // The hull with a point function applied.
  std::unique_ptr<TPolylineList> Transformed(const TTransformationFunction& F) const {
    auto Copy = Hull->Copy();
    Copy->Transform(F);
    return Copy;
  }
  THullTransformationIteration Handler() {
    return [this](const TTransformationFunction& F, THydrostaticsSummary& H, bool& Cancel) {
      Last = Transformed(F);
      H = Last->EvaluateHydrostatics(Water);
      Reported.push_back(H);
      Cancel = false;
    };
  }
  // The stations (X of each section) of a hull.
  static std::vector<double> Stations(const TPolylineList& AHull) {
    std::vector<double> R;
    for (const auto& S : AHull) R.push_back(S->GetPoint(S->Count() - 1)->X);
    return R;
  }

  std::unique_ptr<TPolylineList> Hull;
  std::unique_ptr<TPolylineList> Last;
  std::vector<THydrostaticsSummary> Reported;
  TMPlane Water{{0, 0, 1}, HullDraught};
};

// A hull 100 long with a body from 40 to 60, and one 80 long without a body (fullest at 35).
inline TSectionHull BodyHull() { return TSectionHull(FineEndedHull(100, 40, 60)); }
inline TSectionHull NoBodyHull() { return TSectionHull(FineEndedHull(80, 35, 35)); }

} // namespace hulvane::testing
