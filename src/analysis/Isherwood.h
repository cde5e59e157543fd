#pragma once
// Wind forces on a ship from the projected areas and dimensions above the waterline, by the
// published regression of wind-tunnel tests: for 19 headings of the apparent wind, 0 (head wind)
// to 180 degrees (following wind), the longitudinal force coefficient Cx, the lateral force
// coefficient Cy and the yawing moment coefficient Cn.
#include <array>
#include <memory>
#include <vector>

#include "foundation/ObjectBase.h"
#include "foundation/ZtMaths.h"

namespace hulvane {

class TPolyline;

// What an outline stands for: the transverse projection, the lateral projection of the whole ship
// or a lateral projection of superstructure.
enum TIsherwoodAreaType : uint8_t { atTransverse, atLateral, atLateralSuperstructure };

// One row per heading: heading in degrees, Cx, Cy, Cn.
inline constexpr int IsherwoodHeadingCount = 19;
using TIsherwoodWindageCalculationCoefficients = std::array<std::array<double, 4>, IsherwoodHeadingCount>;

// The stored regression tables, one row per heading (10 degrees apart). The last column of each
// row is the published standard error; it is kept with the table and takes no part.
struct TIsherwoodRegressionRow {
  double A[8]; // A0..A6, SE (Cx)
  double B[8]; // B0..B6, SE (Cy)
  double C[7]; // C0..C5, SE (Cn)
};
const std::array<TIsherwoodRegressionRow, IsherwoodHeadingCount>& IsherwoodRegression();

// A closed planar outline and what it stands for.
class TIsherwoodArea : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TIsherwoodArea", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TIsherwoodArea();
  ~TIsherwoodArea() override;

  TIsherwoodAreaType AreaType() const { return FAreaType; }
  void SetAreaType(TIsherwoodAreaType Value) { FAreaType = Value; }
  TPolyline& Shape() { return *FShape; }
  // The outline's area and centroid; zero area for one that is not closed, straight or planar.
  TAreaSummary AreaSummary() const;

private:
  TIsherwoodAreaType FAreaType = atTransverse;
  std::unique_ptr<TPolyline> FShape;
};

class TIsherwoodAreas : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TIsherwoodAreas", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  int Count() const { return static_cast<int>(FList.size()); }
  // Raises "List index out of bounds (n)" outside the list.
  TIsherwoodArea& GetArea(int Index) const;
  void Add(std::unique_ptr<TIsherwoodArea> AArea);
  void Clear() { FList.clear(); }

private:
  std::vector<std::unique_ptr<TIsherwoodArea>> FList;
};

class TIsherwoodWindageCalculation : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TIsherwoodWindageCalculation", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TIsherwoodWindageCalculation();
  ~TIsherwoodWindageCalculation() override;

  // M: the number of distinct groups of masts seen in the lateral projection.
  int MastCount() const { return FMastCount; }
  void SetMastCount(int Value) { FMastCount = Value; }
  // S: the perimeter of the lateral projection without the waterline and slender bodies.
  double Perimeter() const { return FPerimeter; }
  void SetPerimeter(double Value) { FPerimeter = Value; }
  TIsherwoodAreas& Areas() { return *FAreas; }
  const TIsherwoodWindageCalculationCoefficients& WindCoefficients() const { return FWindCoefficients; }

  // Appends an area holding a copy of the polyline.
  void AddArea(const TPolyline& APolyline, TIsherwoodAreaType AAreaType);
  // Fills the coefficients; without a positive length, breadth (which only the transverse
  // outlines give) or lateral area nothing is computed and the rows stay as they were.
  void Calculate();

private:
  int FMastCount = 0;
  double FPerimeter = 0;
  std::unique_ptr<TIsherwoodAreas> FAreas;
  TIsherwoodWindageCalculationCoefficients FWindCoefficients{};
};

} // namespace hulvane
