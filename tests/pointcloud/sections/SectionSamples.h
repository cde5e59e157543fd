#pragma once
// Point clouds sampled on surfaces whose plane sections are known, and a dataset file written
// from them with its box in the header (sorted into a spatial map when asked).
#include <cmath>
#include <string>
#include <vector>

#include "pointcloud/PcdbFiles.h"
#include "pointcloud/SortedDatasets.h"

namespace hulvane::test {

// Points on the cylinder y^2 + z^2 = R^2 along X from X0 to X1: a ring every 0.02 in X, 0.01
// apart round it.
inline std::vector<TStoredPoint> CylinderPoints(double R, double X0 = 0, double X1 = 1) {
  constexpr double Pi = 3.14159265358979323846;
  std::vector<TStoredPoint> P;
  const int Around = static_cast<int>(2 * Pi * R / 0.01);
  for (double X = X0; X <= X1 + 1e-9; X += 0.02)
    for (int I = 0; I < Around; ++I) {
      const double A = 2 * Pi * I / Around;
      P.push_back({static_cast<float>(X), static_cast<float>(R * std::cos(A)), static_cast<float>(R * std::sin(A))});
    }
  return P;
}

// The height of the inclined plane the points below lie on.
inline double InclinedPlaneZ(double X, double Y) { return 0.3 * X + 0.1 * Y + 1; }

// Points on that plane over 0..2 in X (0.01 apart) and 0..1 in Y (0.05 apart).
inline std::vector<TStoredPoint> InclinedPlanePoints() {
  std::vector<TStoredPoint> P;
  for (double X = 0; X <= 2 + 1e-9; X += 0.01)
    for (double Y = 0; Y <= 1 + 1e-9; Y += 0.05)
      P.push_back({static_cast<float>(X), static_cast<float>(Y), static_cast<float>(InclinedPlaneZ(X, Y))});
  return P;
}

// Writes the dataset file, with the points' box in its header; a mapped one is sorted into a map
// of 0.5 cells.
inline void WriteSectionDataset(const std::vector<TStoredPoint>& APoints, const std::string& AFileName,
                                bool AMapped = false) {
  THeaderFields Fields;
  TMaxMin Box;
  for (const TStoredPoint& P : APoints) Box.Add(P.X, P.Y, P.Z);
  Fields.MinX = Box.MinX, Fields.MinY = Box.MinY, Fields.MinZ = Box.MinZ;
  Fields.MaxX = Box.MaxX, Fields.MaxY = Box.MaxY, Fields.MaxZ = Box.MaxZ;
  if (AMapped)
    WriteSortedDataset(APoints, 0.5, 4, 64, AFileName, Fields);
  else
    WriteFile(AFileName, PcdbFile(2, APoints, {}, Fields));
}

} // namespace hulvane::test
