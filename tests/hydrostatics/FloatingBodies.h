#pragma once
// Floating bodies for the tests of floating, righting levers and loading conditions: prisms of
// closed sections integrated at each waterplane as every section-based body does it, and small
// analytic fakes for the cases real geometry cannot show.
#include "SectionFixtures.h"
#include "hydrostatics/ZtHydro.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <vector>

namespace hulvane::hydrotest {

// The box of the balance and loading tests: 20 long, 4 wide, 6 deep; at draught 2 it displaces
// 164 tonnes.
inline constexpr double L = 20, B = 4, D = 6, T = 2;
inline constexpr double BoxDisplacement = 1.025 * L * B * T;

// Count equally spaced closed sections from X = 0 to Length, each made by Shape(X).
class TSectionBody : public IHydrostatics {
public:
  TSectionBody(double Length, int Count, const std::function<TPointList(double)>& Shape) {
    for (int i = 0; i < Count; ++i)
      FSections.push_back(Shape(Length * i / (Count - 1)));
    for (const TPointList& s : FSections)
      for (const TMVector& p : s)
        FSize.Add(p);
  }

  TVolumeSummary EvaluateVolume(const TMPlane& Waterplane) override {
    ++VolumeCalls;
    return Summarise(Waterplane).Volume();
  }
  THydrostaticsSummary EvaluateHydrostatics(const TMPlane& Waterplane) override {
    ++HydrostaticsCalls;
    return Summarise(Waterplane).Hydrostatics();
  }
  TImmersionLimits EvaluateImmersionLimits(const TMPlane& Waterplane) override {
    TImmersionLimits limits{std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::lowest()};
    for (const TPointList& s : FSections)
      for (const TMVector& p : s) {
        const double d = DotProduct(Waterplane.Normal, p);
        limits.Min = std::min(limits.Min, d);
        limits.Max = std::max(limits.Max, d);
      }
    return limits;
  }
  TMaxMin Size() override { return FSize; }

  int VolumeCalls = 0;
  int HydrostaticsCalls = 0;

private:
  TSectionsSummary Summarise(const TMPlane& Waterplane) const {
    TSectionsSummary list(Waterplane);
    for (const TPointList& s : FSections)
      list.Add(SummariseSection(s, Waterplane));
    return list;
  }

  std::vector<TPointList> FSections;
  TMaxMin FSize;
};

// A box from (0, -Breadth/2, 0) to (Length, Breadth/2, Depth). Five sections integrate a box
// exactly, trimmed or heeled, as long as no end section comes clear of the water.
inline TSectionBody MakeBox(double Length, double Breadth, double Depth, int Count = 5) {
  return TSectionBody(Length, Count,
                      [=](double x) { return Rectangle(x, Breadth, Depth); });
}

// A body whose centre of buoyancy never moves from Centre while its volume grows with the
// plane's offset from 0 to Height: every lever about a G at Centre is exactly zero, as for a
// body of revolution with G on its axis.
class TNeutralBody : public IHydrostatics {
public:
  TNeutralBody(const TMVector& ACentre, double AArea, double AHeight)
      : Centre(ACentre), Area(AArea), Height(AHeight) {}

  TVolumeSummary EvaluateVolume(const TMPlane& Waterplane) override {
    ++VolumeCalls;
    const double depth = std::clamp(Waterplane.Offset, 0.0, Height);
    return {Area * depth, Centre.X, Centre.Y, Centre.Z};
  }
  THydrostaticsSummary EvaluateHydrostatics(const TMPlane& Waterplane) override {
    THydrostaticsSummary s;
    const TVolumeSummary v = EvaluateVolume(Waterplane);
    s.Waterplane = Waterplane;
    s.Volume = v.Volume;
    s.X = v.X;
    s.Y = v.Y;
    s.Z = v.Z;
    return s;
  }
  TImmersionLimits EvaluateImmersionLimits(const TMPlane&) override { return {0, Height}; }
  TMaxMin Size() override {
    TMaxMin box;
    box.Add(TMVector{0, -1, 0});
    box.Add(TMVector{2 * Centre.X, 1, Height});
    return box;
  }

  TMVector Centre;
  double Area, Height;
  int VolumeCalls = 0;
};

// TNeutralBody whose centre of buoyancy jumps by 2 Step along X as the plane's normal tips
// through upright in the XZ plane: its trim lever about G at Centre steps from one sign to the
// other and is never within any tolerance of zero, as a residual with a discontinuity.
class TSteppedBody : public TNeutralBody {
public:
  TSteppedBody(const TMVector& ACentre, double AArea, double AHeight, double AStep)
      : TNeutralBody(ACentre, AArea, AHeight), Step(AStep) {}
  TVolumeSummary EvaluateVolume(const TMPlane& Waterplane) override {
    TVolumeSummary v = TNeutralBody::EvaluateVolume(Waterplane);
    v.X += Waterplane.Normal.X > 0 ? Step : -Step;
    return v;
  }
  double Step;
};

} // namespace hulvane::hydrotest
