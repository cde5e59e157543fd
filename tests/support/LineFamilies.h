#pragma once
// Lines of a lines plan measured from their drawn polylines alone: sections (constant X, axis 0),
// buttocks (constant Y, axis 1) and waterlines (constant Z, axis 2), and how closely two families
// meet where a line of one crosses the plane of a line of the other.
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "foundation/VectorArithmetic.h"
#include "kernel/Curve.h"

namespace hulvane::testing {

// One line of a family: the value its coordinate keeps, drawn as one or more polylines.
struct TFamilyLine {
  double Value;
  std::vector<std::unique_ptr<TPolyline>> Lines;
};

inline double LineCoordinate(const TRPoint& P, int AAxis) { return AAxis == 0 ? P.X : (AAxis == 1 ? P.Y : P.Z); }

// The points where the polylines cross the plane coordinate AAxis = AValue.
inline std::vector<TMVector> LineCrossings(const std::vector<std::unique_ptr<TPolyline>>& ALines, int AAxis,
                                           double AValue) {
  std::vector<TMVector> Result;
  for (const auto& Line : ALines)
    for (int I = 0; I + 1 < Line->Count(); ++I) {
      const TRPoint& P = *Line->GetPoint(I);
      const TRPoint& Q = *Line->GetPoint(I + 1);
      const double A = LineCoordinate(P, AAxis) - AValue, B = LineCoordinate(Q, AAxis) - AValue;
      if ((A < 0) == (B < 0) || A == B) continue;
      const double T = A / (A - B);
      Result.push_back({P.X + T * (Q.X - P.X), P.Y + T * (Q.Y - P.Y), P.Z + T * (Q.Z - P.Z)});
    }
  return Result;
}

// The distance from the point to the nearest segment of the polylines.
inline double DistanceToLines(const TMVector& APoint, const std::vector<std::unique_ptr<TPolyline>>& ALines) {
  double Best = std::numeric_limits<double>::max();
  for (const auto& Line : ALines)
    for (int I = 0; I + 1 < Line->Count(); ++I)
      Best = std::min(Best, vecmath::SegmentDistance(APoint, vecmath::Vec(*Line->GetPoint(I)),
                                                     vecmath::Vec(*Line->GetPoint(I + 1))));
  return Best;
}

// The largest distance from a crossing of a line of family A with the plane of a line of family
// B to that line, where line B crosses line A's plane as well (so that both reach the crossing).
// AWhere, when given, receives the place of the largest.
inline double FamilyCrossingMismatch(const std::vector<TFamilyLine>& A, int AAxis, const std::vector<TFamilyLine>& B,
                                     int BAxis, std::string* AWhere = nullptr) {
  double Worst = 0;
  for (const TFamilyLine& LA : A)
    for (const TFamilyLine& LB : B) {
      if (LineCrossings(LB.Lines, AAxis, LA.Value).empty()) continue;
      for (const TMVector& C : LineCrossings(LA.Lines, BAxis, LB.Value)) {
        const double D = DistanceToLines(C, LB.Lines);
        if (D <= Worst) continue;
        Worst = D;
        if (AWhere != nullptr)
          *AWhere = "at (" + std::to_string(C.X) + ", " + std::to_string(C.Y) + ", " + std::to_string(C.Z) + ")";
      }
    }
  return Worst;
}

// The largest FamilyCrossingMismatch between any two of the three families (sections, buttocks and
// waterlines, in that order). AWhere, when given, receives the two families and the place.
inline double FamiliesCrossingMismatch(const std::vector<TFamilyLine> (&AFamilies)[3], std::string* AWhere = nullptr) {
  static const char* const Names[3]{"sections", "buttocks", "waterlines"};
  double Worst = 0;
  for (int A = 0; A < 3; ++A)
    for (int B = 0; B < 3; ++B) {
      if (A == B) continue;
      std::string Where;
      const double D = FamilyCrossingMismatch(AFamilies[A], A, AFamilies[B], B, &Where);
      if (D <= Worst) continue;
      Worst = D;
      if (AWhere != nullptr) *AWhere = std::string(Names[A]) + " x " + Names[B] + " " + Where;
    }
  return Worst;
}

} // namespace hulvane::testing
