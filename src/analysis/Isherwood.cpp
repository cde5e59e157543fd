/*
 * Computes wind load coefficients for a vessel from outlines of its exposed areas, using a
 * regression table with one row per 10 degrees of heading. Outlines are gathered first, each
 * tagged with a type; the calculation then sums their areas, moments and extents, forms
 * dimensionless ratios from the totals and evaluates three linear fits per heading. The mast count
 * and perimeter are read when the calculation runs, so they and the outlines have to be in place
 * before it. Results stay in the calculation object until a later successful run overwrites them.
 */
#include "analysis/Isherwood.h"

#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/Geom.h"
#include "kernel/Curve.h"
#include "kernel/SectionPolylines.h"

namespace hulvane {

// The row position is the heading: row 0 is 0 degrees and row 18 is 180, so rows can't be
// reordered. Within a group the first value is the constant and the following ones multiply the
// ratios in the order Calculate uses. The last value of each group (A[7], B[7], C[6]) takes no
// part in the sums. The table is a function static, built once, so the returned reference stays
// valid.
const std::array<TIsherwoodRegressionRow, IsherwoodHeadingCount>& IsherwoodRegression() {
  // Zeros where the published table has no term.
  static const std::array<TIsherwoodRegressionRow, IsherwoodHeadingCount> Table = {{
      {{2.152, -5, 0.243, -0.164, 0, 0, 0, 0.086}, {0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}},
      {{1.714, -3.33, 0.145, -0.121, 0, 0, 0, 0.104},
       {0.096, 0.22, 0, 0, 0, 0, 0, 0.015},
       {0.0596, 0.061, 0, 0, 0, -0.074, 0.0048}},
      {{1.818, -3.97, 0.211, -0.143, 0, 0, 0.033, 0.096},
       {0.176, 0.71, 0, 0, 0, 0, 0, 0.023},
       {0.1106, 0.204, 0, 0, 0, -0.17, 0.0074}},
      {{1.965, -4.81, 0.243, -0.154, 0, 0, 0.041, 0.117},
       {0.225, 1.38, 0, 0.023, 0, -0.29, 0, 0.03},
       {0.2258, 0.245, 0, 0, 0, -0.38, 0.0105}},
      {{2.333, -5.99, 0.247, -0.19, 0, 0, 0.042, 0.115},
       {0.329, 1.82, 0, 0.043, 0, -0.59, 0, 0.054},
       {0.2017, 0.457, 0, 0.0067, 0, -0.472, 0.0137}},
      {{1.726, -6.54, 0.189, -0.173, 0.348, 0, 0.048, 0.109},
       {1.164, 1.26, 0.121, 0, -0.242, -0.95, 0, 0.055},
       {0.1759, 0.573, 0, 0.0118, 0, -0.523, 0.0149}},
      {{0.913, -4.68, 0, -0.104, 0.482, 0, 0.052, 0.082},
       {1.163, 0.96, 0.101, 0, -0.177, -0.88, 0, 0.049},
       {0.1925, 0.48, 0, 0.0115, 0, -0.546, 0.0133}},
      {{0.457, -2.88, 0, -0.068, 0.346, 0, 0.043, 0.077},
       {0.916, 0.53, 0.069, 0, 0, -0.65, 0, 0.047},
       {0.2133, 0.315, 0, 0.0081, 0, -0.526, 0.0125}},
      {{0.341, -0.91, 0, -0.031, 0, 0, 0.032, 0.09},
       {0.844, 0.55, 0.082, 0, 0, -0.54, 0, 0.046},
       {0.1827, 0.254, 0, 0.0053, 0, -0.433, 0.0123}},
      {{0.355, 0, 0, 0, -0.247, 0, 0.018, 0.094},
       {0.889, 0, 0.138, 0, 0, -0.66, 0, 0.051},
       {0.2627, 0, 0, 0, 0, -0.508, 0.0141}},
      {{0.601, 0, 0, 0, -0.372, 0, -0.02, 0.096},
       {0.799, 0, 0.155, 0, 0, -0.55, 0, 0.05},
       {0.2102, 0, -0.0195, 0, 0.0355, -0.492, 0.0146}},
      {{0.651, 1.29, 0, 0, -0.582, 0, -0.031, 0.09},
       {0.797, 0, 0.151, 0, 0, -0.55, 0, 0.049},
       {0.1567, 0, -0.0258, 0, 0.0497, -0.457, 0.0163}},
      {{0.564, 2.54, 0, 0, -0.748, 0, -0.024, 0.1},
       {0.996, 0, 0.184, 0, -0.212, -0.66, 0.34, 0.047},
       {0.0801, 0, -0.0311, 0, 0.074, -0.396, 0.0179}},
      {{-0.142, 3.58, 0, 0.047, -0.7, 0, -0.028, 0.105},
       {1.014, 0, 0.191, 0, -0.28, -0.69, 0.44, 0.051},
       {-0.0189, 0, -0.0488, 0.0101, 0.1128, -0.42, 0.0166}},
      {{-0.677, 3.64, 0, 0.069, -0.529, 0, -0.032, 0.123},
       {0.784, 0, 0.166, 0, -0.209, -0.53, 0.38, 0.06},
       {0.0256, 0, -0.0422, 0.01, 0.0889, -0.463, 0.0162}},
      {{-0.723, 3.14, 0, 0.064, -0.475, 0, -0.032, 0.128},
       {0.536, 0, 0.176, -0.029, -0.163, 0, 0.27, 0.055},
       {0.0552, 0, -0.0381, 0.0109, 0.0689, -0.476, 0.0141}},
      {{-2.148, 2.56, 0, 0.081, 0, 1.27, -0.027, 0.123},
       {0.251, 0, 0.106, -0.022, 0, 0, 0, 0.036},
       {0.0881, 0, -0.0306, 0.0091, 0.0366, -0.415, 0.0105}},
      {{-2.707, 3.97, -0.175, 0.126, 0, 1.81, 0, 0.115},
       {0.125, 0, 0.046, -0.012, 0, 0, 0, 0.022},
       {0.0851, 0, -0.0122, 0.0025, 0, -0.22, 0.0057}},
      {{-2.529, 3.76, -0.174, 0.128, 0, 1.55, 0, 0.112}, {0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}},
  }};
  return Table;
}

TIsherwoodArea::TIsherwoodArea() : FShape(std::make_unique<TPolyline>()) {}

// Destroying FShape needs the complete TPolyline type, which the includes here supply.
TIsherwoodArea::~TIsherwoodArea() = default;

// Worked out from the shape afresh on each call, so a changed outline is reflected at once;
// Calculate therefore keeps the result in a local.
TAreaSummary TIsherwoodArea::AreaSummary() const {
  TAreaSummary Result;
  PolygonAreaSummary(*FShape, Result);
  return Result;
}

TIsherwoodArea& TIsherwoodAreas::GetArea(int Index) const {
  // Checked while the index is still signed, because a negative value cast to size_t would become
  // a huge one.
  if (Index < 0 || Index >= Count()) throw Exception(Format("List index out of bounds (%d)", Index));
  return *FList[static_cast<size_t>(Index)];
}

void TIsherwoodAreas::Add(std::unique_ptr<TIsherwoodArea> AArea) {
  // A null pointer is dropped without an error, which lets GetArea dereference its entry
  // unchecked.
  if (AArea != nullptr) FList.push_back(std::move(AArea));
}

TIsherwoodWindageCalculation::TIsherwoodWindageCalculation() : FAreas(std::make_unique<TIsherwoodAreas>()) {}

TIsherwoodWindageCalculation::~TIsherwoodWindageCalculation() = default;

void TIsherwoodWindageCalculation::AddArea(const TPolyline& APolyline, TIsherwoodAreaType AAreaType) {
  auto Area = std::make_unique<TIsherwoodArea>();
  Area->Shape().Assign(APolyline);
  Area->SetAreaType(AAreaType);
  // The area is filled before this point, since the move leaves the local pointer empty.
  FAreas->Add(std::move(Area));
}

void TIsherwoodWindageCalculation::Calculate() {
  double AL = 0, AT = 0, ASS = 0, MX = 0;
  TMaxMin Box;
  Box.Clear();
  for (int I = 0; I < FAreas->Count(); ++I) {
    TIsherwoodArea& Area = FAreas->GetArea(I);
    const TAreaSummary Summary = Area.AreaSummary();
    switch (Area.AreaType()) {
    case atTransverse:
      AT += Summary.Area;
      Box.Add(Area.Shape().Size());
      break;
    case atLateral:
    // Both lateral types count towards AL and its moment; a superstructure is also summed in ASS,
    // making ASS a part of AL and not an addition to it.
    case atLateralSuperstructure:
      Box.Add(Area.Shape().Size());
      AL += Summary.Area;
      MX += Summary.Area * Summary.X;
      if (Area.AreaType() == atLateralSuperstructure) ASS += Summary.Area;
      break;
    default:
      break;
    }
  }
  const double B = Box.MaxY - Box.MinY;
  const double L = Box.MaxX - Box.MinX;
  // Distance from the largest X back to the lateral centroid: with MaxX 100 and a centroid at X
  // 45, C is 55. The guard is needed here because the check for a zero AL comes only afterwards.
  const double C = AL > 0 ? Box.MaxX - MX / AL : 0;
  // Without a length, breadth or lateral area the ratios would divide by zero, so the coefficients
  // keep their earlier values. The negated comparisons also catch NaN. A zero AT is accepted and
  // just makes its ratio 0.
  if (!(L > 0) || !(B > 0) || !(AL > 0)) return;
  const double M = FMastCount;
  const double S = FPerimeter;
  const double LateralRatio = 2 * AL / (L * L);
  const double TransverseRatio = 2 * AT / (B * B);
  const double Slenderness = L / B;
  const double PerimeterRatio = S / L;
  const double CentroidRatio = C / L;
  const double SuperstructureRatio = ASS / AL;
  const auto& Table = IsherwoodRegression();
  for (int R = 0; R < IsherwoodHeadingCount; ++R) {
    const TIsherwoodRegressionRow& Row = Table[static_cast<size_t>(R)];
    auto& Out = FWindCoefficients[static_cast<size_t>(R)];
    Out[0] = 10.0 * R;
    // For AL 1000, L 100, AT 200 and B 20 the first three ratios are 0.2, 1 and 5, so heading 0
    // gives 2.152 - 1 + 0.243 - 0.82 = 0.575; its other terms are zero.
    Out[1] = Row.A[0] + Row.A[1] * LateralRatio + Row.A[2] * TransverseRatio + Row.A[3] * Slenderness +
             Row.A[4] * PerimeterRatio + Row.A[5] * CentroidRatio + Row.A[6] * M;
    // The seventh term takes the superstructure share here, where the first fit takes the mast
    // count; the third fit has no such term.
    Out[2] = Row.B[0] + Row.B[1] * LateralRatio + Row.B[2] * TransverseRatio + Row.B[3] * Slenderness +
             Row.B[4] * PerimeterRatio + Row.B[5] * CentroidRatio + Row.B[6] * SuperstructureRatio;
    Out[3] = Row.C[0] + Row.C[1] * LateralRatio + Row.C[2] * TransverseRatio + Row.C[3] * Slenderness +
             Row.C[4] * PerimeterRatio + Row.C[5] * CentroidRatio;
  }
}

} // namespace hulvane
