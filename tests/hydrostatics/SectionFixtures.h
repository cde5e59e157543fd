#pragma once
// Sections for the hydrostatics tests: closed point lists of simple shapes, an iterator over
// them, and the section builder every section-based body runs.
#include "foundation/MVectorIterator.h"
#include "hydrostatics/SectionsSummary.h"
#include "hydrostatics/UnderwaterSections.h"

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

namespace hulvane::hydrotest {

using TPointList = std::vector<TMVector>;

// Walks a point list; at the last point Next stays there.
class TListIterator : public TMVectorIterator {
public:
  explicit TListIterator(TPointList APoints) : FPoints(std::move(APoints)) {}

protected:
  TMVector DoFirst() override {
    FIndex = 0;
    return FPoints[0];
  }
  TMVector DoNext() override {
    if (FIndex + 1 < FPoints.size())
      ++FIndex;
    return FPoints[FIndex];
  }
  bool DoDone() override { return FIndex + 1 >= FPoints.size(); }

private:
  TPointList FPoints;
  size_t FIndex = 0;
};

inline std::unique_ptr<IMVectorIterator> Iterate(const TPointList& APoints) {
  return std::make_unique<TListIterator>(APoints);
}

// A closed rectangle at station X, Breadth wide about the centreline, from Z = 0 to Height,
// starting at the keel's port corner.
inline TPointList Rectangle(double X, double Breadth, double Height) {
  const double h = Breadth / 2;
  return {{X, -h, 0}, {X, h, 0}, {X, h, Height}, {X, -h, Height}, {X, -h, 0}};
}

// A closed V section: keel at Z = 0, Breadth wide at Z = Height.
inline TPointList VSection(double X, double Breadth, double Height) {
  return {{X, 0, 0}, {X, Breadth / 2, Height}, {X, -Breadth / 2, Height}, {X, 0, 0}};
}

// A closed circle of Segments straight pieces, radius R, centre at Z = R, starting at the keel.
inline TPointList Circle(double X, double R, int Segments) {
  TPointList points;
  for (int i = 0; i <= Segments; ++i) {
    const double a = 2 * std::numbers::pi * (i % Segments) / Segments;
    points.push_back({X, R * std::sin(a), R - R * std::cos(a)});
  }
  return points;
}

// One section summarised at a waterplane as the section-based bodies do it.
inline TSectionSummary SummariseSection(const TPointList& APoints, const TMPlane& APlane) {
  TSectionSummary s;
  TUnderwaterSectionIterator it(APlane, Iterate(APoints));
  EvaluateSectionSummary(it, s);
  s.WettedArea = SectionWettedGirth(it);
  s.Waterline = CalculateWaterlineSummary(it);
  s.X = APoints[0].X;
  auto all = Iterate(APoints);
  s.Immersion = MaxDepthBelowPlane(*all, APlane);
  return s;
}

// Count equally spaced sections from X = 0 to Length, each made by Shape(X).
inline std::unique_ptr<TSectionsSummary>
BuildPrism(double Length, int Count, const TMPlane& APlane,
           const std::function<TPointList(double)>& Shape) {
  auto list = std::make_unique<TSectionsSummary>(APlane);
  for (int i = 0; i < Count; ++i)
    list->Add(SummariseSection(Shape(Length * i / (Count - 1)), APlane));
  return list;
}

// A bare record for integration tests: station, area and immersion only.
inline TSectionSummary Station(double X, double Area = 1, double Immersion = 1) {
  TSectionSummary s;
  s.X = X;
  s.Area = Area;
  s.Immersion = Immersion;
  s.Size.Add(TMVector{X, 0, 0});
  return s;
}

} // namespace hulvane::hydrotest
