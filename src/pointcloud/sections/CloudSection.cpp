/*
 * Holds a slice of a point cloud as flat points in the U, V axes of its plane, sorted into a grid
 * of cells for drawing, picking and neighbour searches. Generate has the point manager select the
 * points near the plane, Add flattens each one with Map, and BuildMap spreads pointers to them
 * over the cells. The section's point list owns the points; cells and collected lists only borrow
 * them, so the grid has to go before the points. UnMap and the plane frame lead back to 3D for
 * drawing and picking.
 */
#include "pointcloud/sections/CloudSection.h"

#include <GL/gl.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>

#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/InOutError.h"
#include "kernel/Curve.h"
#include "pointcloud/CloudPointManager.h"
#include "pointcloud/sections/CloudSectionFitPoints.h"
#include "pointcloud/sections/CloudSectionRoute.h"
#include "view3d/GLRoutines.h"

namespace hulvane {

namespace {

constexpr float FloatInfinity = std::numeric_limits<float>::infinity();

TCloudSectionPoint MeanOf(const TCloudSectionPoints& APoints) { return APoints.Centre(); }

// The row-major matrix in OpenGL's column order.
std::array<double, 16> GLMatrix(const TMMatrix& M) {
  // The element at row R and column C moves from R * 4 + C to C * 4 + R: the last element of the
  // first row, M[3], goes to G[12].
  std::array<double, 16> G{};
  for (int R = 0; R < 4; ++R)
    for (int C = 0; C < 4; ++C) G[static_cast<size_t>(C * 4 + R)] = M[static_cast<size_t>(R * 4 + C)];
  return G;
}

// The corners lie at height 0 of the plane frame, so BeginPlaneFrame must be in force.
void VertexLoop(const TCloudSectionSize& S) {
  glBegin(GL_LINE_LOOP);
  glVertex3f(S.MinU, S.MinV, 0);
  glVertex3f(S.MaxU, S.MinV, 0);
  glVertex3f(S.MaxU, S.MaxV, 0);
  glVertex3f(S.MinU, S.MaxV, 0);
  glEnd();
}

// Refuses a cell size that cannot make a grid.
void CheckCellSize(double ACellSize) {
  // Written as a negation so that NaN is refused together with zero, negative and infinite sizes.
  if (!(std::isfinite(ACellSize) && ACellSize > 0))
    throw Exception(Format("TCloudSection.BuildMap - The cell size %g is not a positive number", ACellSize));
}

// The counts come as doubles so that their product cannot overflow: 100000 by 100000 cells would
// not fit 32 bits.
void CheckCellCount(double ACountU, double ACountV) {
  if (ACountU * ACountV > static_cast<double>(TCloudSection::MaximumCellCount))
    throw Exception(Format("TCloudSection.BuildMap - The map would have %.0f cells, more than the %d allowed; "
                           "choose a larger cell size",
                           ACountU * ACountV, TCloudSection::MaximumCellCount));
}

// std::to_chars ignores the locale, so the decimal sign is a point and cannot be mistaken for the
// comma between fields.
std::string Fixed3(double V) {
  char Buffer[64];
  auto [End, Error] = std::to_chars(Buffer, Buffer + sizeof Buffer, V, std::chars_format::fixed, 3);
  if (Error != std::errc()) return "0.000";
  return std::string(Buffer, End);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Records

double TCloudSectionPoint::Length() const { return std::sqrt(Dot(*this)); }

// A vector of length 0 comes back unchanged rather than divided by zero, so the result is not of
// length 1 in every case.
TCloudSectionPoint TCloudSectionPoint::Normalise() const {
  const double L = Length();
  if (L > 0) return {static_cast<float>(U / L), static_cast<float>(V / L)};
  return {U, V};
}

double TCloudSectionPoint::Distance(const TCloudSectionPoint& B) const {
  // Widened before subtracting, so that the difference is not rounded to float.
  const double DU = double(U) - B.U, DV = double(V) - B.V;
  return std::sqrt(DU * DU + DV * DV);
}

TCloudSectionPoint operator+(const TCloudSectionPoint& A, const TCloudSectionPoint& B) { return {A.U + B.U, A.V + B.V}; }
TCloudSectionPoint operator-(const TCloudSectionPoint& A, const TCloudSectionPoint& B) { return {A.U - B.U, A.V - B.V}; }
TCloudSectionPoint operator*(const TCloudSectionPoint& A, float S) { return {A.U * S, A.V * S}; }
TCloudSectionPoint operator*(float S, const TCloudSectionPoint& A) { return {A.U * S, A.V * S}; }
TCloudSectionPoint operator/(const TCloudSectionPoint& A, float S) { return {A.U / S, A.V / S}; }

// The empty box is turned inside out: the first Add replaces all four bounds, and merging an empty
// box into another changes nothing.
void TCloudSectionSize::Clear() {
  MinU = MinV = FloatInfinity;
  MaxU = MaxV = -FloatInfinity;
}

void TCloudSectionSize::Add(float U, float V) {
  // With the running bound as first argument, a NaN coordinate compares false and leaves the bound
  // as it is.
  MinU = std::min(MinU, U);
  MinV = std::min(MinV, V);
  MaxU = std::max(MaxU, U);
  MaxV = std::max(MaxV, V);
}

void TCloudSectionSize::Add(const TCloudSectionSize& S) {
  MinU = std::min(MinU, S.MinU);
  MinV = std::min(MinV, S.MinV);
  MaxU = std::max(MaxU, S.MaxU);
  MaxV = std::max(MaxV, S.MaxV);
}

// Needs a box that has been filled: on a cleared one the infinities cancel to NaN.
TCloudSectionPoint TCloudSectionSize::Centre() const { return {(MinU + MaxU) / 2, (MinV + MaxV) / 2}; }

void TCloudSectionSize::Draw(IGraphics& View) const {
  View.LineStart(MinU, MinV, 0);
  View.LineNext(MaxU, MinV, 0);
  View.LineNext(MaxU, MaxV, 0);
  View.LineNext(MinU, MaxV, 0);
  // The first corner is repeated to close the outline.
  View.LineNext(MinU, MinV, 0);
  View.LineFinish();
}

// Orientation is the local U axis and P, the same vector turned a quarter to the left, the local V
// axis. With Centre (10, 5) and Orientation (0, 1), Map(2, 1) gives (10 - 1, 5 + 2) = (9, 7).
TCloudSectionPoint TCloudSectionOrientation::Map(float U, float V) const {
  const TCloudSectionPoint P{-Orientation.V, Orientation.U};
  return Centre + U * Orientation + V * P;
}

// The inverse of Map. Dividing by the squared length makes it hold for an Orientation that is not
// of length 1; without a direction the answer is (0, 0).
TCloudSectionPoint TCloudSectionOrientation::UnMap(const TCloudSectionPoint& APoint) const {
  const TCloudSectionPoint P{-Orientation.V, Orientation.U};
  const TCloudSectionPoint D = APoint - Centre;
  const double L2 = Orientation.Dot(Orientation);
  if (L2 <= 0) return {0, 0};
  return {static_cast<float>(D.Dot(Orientation) / L2), static_cast<float>(D.Dot(P) / L2)};
}

bool TCloudSectionOrientation::Inside(const TCloudSectionPoint& APoint) const {
  // A rectangle without a direction has no local axes to measure along: it holds nothing.
  if (Orientation.Dot(Orientation) <= 0) return false;
  const TCloudSectionPoint L = UnMap(APoint);
  // The extents are full widths, hence the halves, and a point on the edge is inside.
  return std::fabs(L.U) <= ExtentU / 2 && std::fabs(L.V) <= ExtentV / 2;
}

TCloudSectionSize TCloudSectionOrientation::Bounds() const {
  TCloudSectionSize S;
  // A turned rectangle is smaller than this box: a square of side 2 turned by 45 degrees gets a
  // box of side 2.83. Users of the box still have to test each point with Inside.
  for (float SU : {-0.5f, 0.5f})
    for (float SV : {-0.5f, 0.5f}) S.Add(Map(SU * ExtentU, SV * ExtentV));
  return S;
}

void TCloudSectionOrientation::Draw(IGraphics& View) const {
  const TCloudSectionPoint C[4] = {Map(-ExtentU / 2, -ExtentV / 2), Map(ExtentU / 2, -ExtentV / 2),
                                   Map(ExtentU / 2, ExtentV / 2), Map(-ExtentU / 2, ExtentV / 2)};
  View.LineStart(C[0].U, C[0].V, 0);
  for (int I = 1; I < 4; ++I) View.LineNext(C[I].U, C[I].V, 0);
  View.LineNext(C[0].U, C[0].V, 0);
  View.LineFinish();
}

// ---------------------------------------------------------------------------------------------
// Point lists

void TCloudSectionPoints::Delete(int Index) {
  // Only the pointer leaves the list; the point itself is not freed here, and later points move
  // down by one index.
  if (Index < 0 || Index >= Count()) throw Exception(Format("List index out of bounds (%d)", Index));
  FList.erase(FList.begin() + Index);
}

void TCloudSectionPoints::Delete(const TCloudSectionSize& ARegion) {
  // Walked from the end because Delete closes the gap: going forward, the point after each deleted
  // one would be skipped. The deletions below do the same.
  for (int I = Count() - 1; I >= 0; --I)
    if (ARegion.Inside(*FList[static_cast<size_t>(I)])) Delete(I);
}

void TCloudSectionPoints::Delete(const TCloudSectionOrientation& ARegion) {
  for (int I = Count() - 1; I >= 0; --I)
    if (ARegion.Inside(*FList[static_cast<size_t>(I)])) Delete(I);
}

void TCloudSectionPoints::DeleteSelected() {
  for (int I = Count() - 1; I >= 0; --I)
    if (FList[static_cast<size_t>(I)]->Selected) Delete(I);
}

void TCloudSectionPoints::DeleteUnselected() {
  for (int I = Count() - 1; I >= 0; --I)
    if (!FList[static_cast<size_t>(I)]->Selected) Delete(I);
}

TCloudSectionSize TCloudSectionPoints::Size() const {
  TCloudSectionSize S;
  for (const TCloudSectionPoint* P : FList) S.Add(*P);
  return S;
}

// The mean of the points, not the middle of their box, summed in double to limit rounding over
// long lists. An empty list gives (0, 0).
TCloudSectionPoint TCloudSectionPoints::Centre() const {
  if (FList.empty()) return {0, 0};
  double U = 0, V = 0;
  for (const TCloudSectionPoint* P : FList) U += P->U, V += P->V;
  const double N = static_cast<double>(FList.size());
  return {static_cast<float>(U / N), static_cast<float>(V / N)};
}

// Fits a rectangle along the main direction of the points: it sums their second moments about the
// middle of the box, takes the two principal axes, measures the points along them and centres the
// rectangle on the measured ranges.
TCloudSectionOrientation TCloudSectionPoints::Orientation() const {
  TCloudSectionOrientation R;
  if (FList.empty()) return R;
  const TCloudSectionPoint C = Size().Centre();
  double Suu = 0, Suv = 0, Svv = 0;
  for (const TCloudSectionPoint* P : FList) {
    const double DU = double(P->U) - C.U, DV = double(P->V) - C.V;
    Suu += DU * DU;
    Suv += DU * DV;
    Svv += DV * DV;
  }
  // B is the trace of the 2 by 2 moment matrix and the bracket its determinant; L1 and L2 are its
  // larger and smaller eigenvalues. The discriminant equals (Suu - Svv)² + 4 Suv², so only
  // rounding can make it negative. For points (0, 0) and (2, 2) all three sums are 2, B is 4, Disc
  // is 16, L1 is 4 and L2 is 0.
  const double B = Suu + Svv, Disc = B * B - 4 * (Suu * Svv - Suv * Suv);
  if (Disc < 0) return R;
  const double L1 = (B + std::sqrt(Disc)) / 2, L2 = (B - std::sqrt(Disc)) / 2;
  // A column of the matrix less one eigenvalue points along the axis of the other. In the example
  // O1 is (2, 2) made unit length, (0.707, 0.707), and O2 comes from (2, -2), at right angles to
  // it.
  const TCloudSectionPoint O1 = TCloudSectionPoint(static_cast<float>(Suu - L2), static_cast<float>(Suv)).Normalise();
  const TCloudSectionPoint O2 = TCloudSectionPoint(static_cast<float>(Suv), static_cast<float>(Svv - L1)).Normalise();
  double MinU = std::numeric_limits<double>::max(), MaxU = -MinU, MinV = MinU, MaxV = -MinU;
  for (const TCloudSectionPoint* P : FList) {
    // Measured from C, so that the middle of each range is the shift from C to the rectangle's
    // centre. The example gives ranges of -1.41 to 1.41 and 0 to 0, hence extents of 2.83 and 0
    // and no shift.
    const double U = O1.Dot(*P) - O1.Dot(C), V = O2.Dot(*P) - O2.Dot(C);
    MinU = std::min(MinU, U), MaxU = std::max(MaxU, U);
    MinV = std::min(MinV, V), MaxV = std::max(MaxV, V);
  }
  R.ExtentU = static_cast<float>(MaxU - MinU);
  R.ExtentV = static_cast<float>(MaxV - MinV);
  R.Centre = C + O1 * static_cast<float>((MinU + MaxU) / 2) + O2 * static_cast<float>((MinV + MaxV) / 2);
  R.Orientation = O1;
  return R;
}

// The new list borrows the same points, so changing one changes it here too, and the list must not
// outlive their owner.
std::unique_ptr<TCloudSectionPoints> TCloudSectionPoints::Selected() const {
  auto R = std::make_unique<TCloudSectionPoints>();
  for (TCloudSectionPoint* P : FList)
    if (P->Selected) R->Add(P);
  return R;
}

void TCloudSectionPoints::SelectAll() {
  for (TCloudSectionPoint* P : FList) P->Selected = true;
}

void TCloudSectionPoints::SelectNone() {
  for (TCloudSectionPoint* P : FList) P->Selected = false;
}

// Sets neither a colour nor a matrix: the caller provides both.
void TCloudSectionPoints::Draw(IGraphics& /*View*/) const {
  glBegin(GL_POINTS);
  for (const TCloudSectionPoint* P : FList) glVertex3f(P->U, P->V, 0);
  glEnd();
}

void TCloudSectionPoints::Draw(IGraphics& View, TColor HighlightColor, TColor DrawColor) const {
  bool Started = false, Run = false;
  for (const TCloudSectionPoint* P : FList) {
    // Each change of Selected closes the run of points and opens another, so the colour is set
    // once a run and outside glBegin and glEnd. An empty list opens none.
    if (!Started || P->Selected != Run) {
      if (Started) glEnd();
      View.SetLineColor(P->Selected ? HighlightColor : DrawColor);
      glBegin(GL_POINTS);
      Started = true;
      Run = P->Selected;
    }
    glVertex3f(P->U, P->V, 0);
  }
  if (Started) glEnd();
  View.SetLineColor(DrawColor);
}

// FList keeps the address of the new record, so FRecords must be a container whose elements stay
// in place as it grows at the end.
TCloudSectionPoint* TCloudSectionPointList::Add(const TCloudSectionPoint& APoint) {
  FRecords.push_back(APoint);
  TCloudSectionPoint* P = &FRecords.back();
  FList.push_back(P);
  return P;
}

// Frees the points themselves. Cells and collected lists that still hold their addresses must be
// dropped before.
void TCloudSectionPointList::Clear() {
  FList.clear();
  FRecords.clear();
}

// ---------------------------------------------------------------------------------------------
// Cells

TCloudSectionRectangle::TCloudSectionRectangle(TCloudSectionRectangleGrid* AGrid, int AU, int AV,
                                               const TCloudSectionSize& ASize)
    : FGrid(AGrid), FU(AU), FV(AV), FSize(ASize) {}

// Defined here because destroying the owned route needs TCloudSectionRoute to be a complete type.
TCloudSectionRectangle::~TCloudSectionRectangle() = default;

int TCloudSectionRectangle::SelectCount() const {
  int N = 0;
  for (const TCloudSectionPoint* P : FPoints) N += P->Selected ? 1 : 0;
  return N;
}

// Counts row by row, the order in which the grid stores its cells: with 10 cells across, the cell
// at U 2, V 3 has index 32.
int TCloudSectionRectangle::Index() const { return FU + FV * FGrid->CountU(); }

// The route held before is freed; passing null only frees it.
void TCloudSectionRectangle::SetRoute(std::unique_ptr<TCloudSectionRoute> ARoute) { FRoute = std::move(ARoute); }

namespace {
bool CellBefore(const TCloudSectionRectangle* A, const TCloudSectionRectangle* B) { return A->Index() < B->Index(); }
} // namespace

// Keeps the set sorted by Index and without duplicates, which the binary searches here and in
// IndexOf rely on. The cells must not be null and should all come from one grid, as the order
// looks at nothing but Index.
void TCloudSectionRectangleSet::Add(TCloudSectionRectangle* ARectangle) {
  auto It = std::lower_bound(FList.begin(), FList.end(), ARectangle, CellBefore);
  if (It != FList.end() && *It == ARectangle) return;
  FList.insert(It, ARectangle);
}

void TCloudSectionRectangleSet::Remove(TCloudSectionRectangle* ARectangle) {
  const int I = IndexOf(ARectangle);
  if (I >= 0) FList.erase(FList.begin() + I);
}

int TCloudSectionRectangleSet::IndexOf(const TCloudSectionRectangle* ARectangle) const {
  // CellBefore reads the cell, so null is answered before the search. Remove takes -1 as nothing
  // to do.
  if (ARectangle == nullptr) return -1;
  auto It = std::lower_bound(FList.begin(), FList.end(), ARectangle, CellBefore);
  return It != FList.end() && *It == ARectangle ? static_cast<int>(It - FList.begin()) : -1;
}

// The set keeps ownership. The pointer returned stays valid as the list grows, since only the
// owning pointers move.
TCloudSectionRectangles* TCloudSectionRectangleSequences::Add(std::unique_ptr<TCloudSectionRectangles> ASequence) {
  FList.push_back(std::move(ASequence));
  return FList.back().get();
}

// ---------------------------------------------------------------------------------------------
// Grid

TCloudSectionRectangleGrid::TCloudSectionRectangleGrid(int ACountU, int ACountV, const TCloudSectionSize& ASize)
    : FSize(ASize), FCountU(std::max(ACountU, 1)), FCountV(std::max(ACountV, 1)) {
  // Both counts are at least 1 by now, so the divisions hold. A width of 10 in 4 cells gives a
  // step of 2.5, and cell 2 runs from 5 to 7.5. Edges are multiplied out from the minimum instead
  // of added up, so neighbours compute their shared edge alike.
  const float DU = CellU(), DV = CellV();
  FList.reserve(static_cast<size_t>(FCountU) * static_cast<size_t>(FCountV));
  for (int R = 0; R < FCountV; ++R)
    for (int C = 0; C < FCountU; ++C)
      FList.push_back(std::make_unique<TCloudSectionRectangle>(
          this, C, R,
          TCloudSectionSize(FSize.MinU + C * DU, FSize.MinV + R * DV, FSize.MinU + (C + 1) * DU,
                            FSize.MinV + (R + 1) * DV)));
}

TCloudSectionRectangleGrid::~TCloudSectionRectangleGrid() = default;

float TCloudSectionRectangleGrid::CellU() const { return (FSize.MaxU - FSize.MinU) / static_cast<float>(FCountU); }
float TCloudSectionRectangleGrid::CellV() const { return (FSize.MaxV - FSize.MinV) / static_cast<float>(FCountV); }

// The test on U keeps an index beyond the row from landing in the next row.
TCloudSectionRectangle* TCloudSectionRectangleGrid::GetRectangle(int U, int V) const {
  if (U < 0 || U >= FCountU || V < 0 || V >= FCountV) return nullptr;
  return FList[static_cast<size_t>(U + V * FCountU)].get();
}

// Always answers with a cell of the grid, moving positions outside onto the border cells. With 4
// cells from 0 to 10, 7.6 gives 3, -5 gives 0 and 10 gives 3.
void TCloudSectionRectangleGrid::CellIndexOf(float U, float V, int& IU, int& IV) const {
  auto Axis = [](float X, float Min, float Max, float D, int N) {
    if (!(X > Min)) return 0; // also a NaN position
    // The upper edge belongs to the last cell; the division below would give N for it.
    if (X >= Max) return N - 1;
    // A box without width has a step of 0, which must not be divided by.
    if (!(D > 0)) return 0;
    const double I = std::floor((X - Min) / D);
    return static_cast<int>(std::clamp(I, 0.0, static_cast<double>(N - 1)));
  };
  IU = Axis(U, FSize.MinU, FSize.MaxU, CellU(), FCountU);
  IV = Axis(V, FSize.MinV, FSize.MaxV, CellV(), FCountV);
}

TCloudSectionRectangle* TCloudSectionRectangleGrid::GetRectangleByPosition(float U, float V) const {
  // Tested first because CellIndexOf would name a border cell for a position outside.
  if (!FSize.Inside(U, V)) return nullptr;
  int IU, IV;
  CellIndexOf(U, V, IU, IV);
  return GetRectangle(IU, IV);
}

TCloudSectionRectangle* TCloudSectionRectangleGrid::ClosestRectangleToPoint(const TCloudSectionPoint& APoint,
                                                                            bool AOnlyNonEmpty) const {
  if (FSize.Inside(APoint)) return GetRectangleByPoint(APoint);
  TCloudSectionRectangle* Best = nullptr;
  double BestDistance = std::numeric_limits<double>::max();
  // From outside the box all cells are compared by the distance to their centres. Of equal
  // distances the lower index wins, and the answer is null when no cell qualifies.
  for (const auto& Cell : FList) {
    if (AOnlyNonEmpty && Cell->Empty()) continue;
    const double D = Cell->Centre().Distance(APoint);
    if (D < BestDistance) BestDistance = D, Best = Cell.get();
  }
  return Best;
}

void TCloudSectionRectangleGrid::Collect(float U, float V, float ARadius, TCloudSectionPoints& APoints) const {
  int LU, LV, HU, HV;
  // Visits only the cells under the square around the circle. The indexes are held to the grid, so
  // a circle wholly outside still visits border cells, whose points the distance test then turns
  // down.
  CellIndexOf(U - ARadius, V - ARadius, LU, LV);
  CellIndexOf(U + ARadius, V + ARadius, HU, HV);
  for (int C = LU; C <= HU; ++C)
    for (int R = LV; R <= HV; ++R)
      for (TCloudSectionPoint* P : GetRectangle(C, R)->Points()) {
        const float DU = P->U - U, DV = P->V - V;
        // A point at exactly ARadius is left out. Found points are appended: APoints is not
        // emptied first.
        if (std::sqrt(DU * DU + DV * DV) < ARadius) APoints.Add(P);
      }
}

void TCloudSectionRectangleGrid::Collect(const TCloudSectionPoint& APoint, float ARadius,
                                         TCloudSectionPoints& APoints) const {
  Collect(APoint.U, APoint.V, ARadius, APoints);
}

void TCloudSectionRectangleGrid::Collect(const TCloudSectionOrientation& AOrientation,
                                         TCloudSectionPoints& APoints) const {
  // The upright box of the turned rectangle picks the cells; Inside then decides for each point,
  // as the box also covers corners the rectangle does not.
  const TCloudSectionSize B = AOrientation.Bounds();
  int LU, LV, HU, HV;
  CellIndexOf(B.MinU, B.MinV, LU, LV);
  CellIndexOf(B.MaxU, B.MaxV, HU, HV);
  for (int C = LU; C <= HU; ++C)
    for (int R = LV; R <= HV; ++R)
      for (TCloudSectionPoint* P : GetRectangle(C, R)->Points())
        if (AOrientation.Inside(*P)) APoints.Add(P);
}

void TCloudSectionRectangleGrid::ClearRectangles() { FList.clear(); }

void TCloudSectionRectangleGrid::CreateRoutes() {
  // Empty cells get no route, so whoever walks the cells must expect a null Route.
  for (const auto& Cell : FList)
    if (!Cell->Empty()) Cell->SetRoute(std::make_unique<TCloudSectionRoute>(Cell.get()));
}

void TCloudSectionRectangleGrid::ResetRoutes() {
  for (const auto& Cell : FList)
    if (Cell->Route() != nullptr) Cell->Route()->Reset();
}

void TCloudSectionRectangleGrid::FreeRoutes() {
  for (const auto& Cell : FList) Cell->SetRoute(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Iterator

bool TCloudSectionPointIterator::MoveNext() { return ++FIndex < FSection.Count(); }

TCloudPoint TCloudSectionPointIterator::Current() const { return FSection.GetPoint(FIndex); }

// ---------------------------------------------------------------------------------------------
// Section

TCloudSection::TCloudSection()
    : FMatrix3Dto2d(IdentityMatrix), FMatrix2Dto3d(IdentityMatrix),
      FClipVolume(std::make_unique<TCloudPointClipVolume>(nullptr)) {
  FSize.Clear();
}

TCloudSection::TCloudSection(const TMPlane& APlane, double AThickness, double ACellSize, const TMaxMin& AClipVolume,
                             TCloudPointManager* ACloudPoints, IProgress* AProgress)
    : TCloudSection() {
  Generate(APlane, AThickness, ACellSize, AClipVolume, ACloudPoints, AProgress);
}

TCloudSection::TCloudSection(const TMPlane& APlane, double AThickness, double ACellSize, bool AClipped,
                             TCloudPointManager* ACloudPoints, IProgress* AProgress)
    : TCloudSection() {
  Generate(APlane, AThickness, ACellSize, AClipped, ACloudPoints, AProgress);
}

TCloudSection::~TCloudSection() = default;

void TCloudSection::Generate(const TMPlane& APlane, double AThickness, double ACellSize, const TMaxMin& AClipVolume,
                             TCloudPointManager* ACloudPoints, IProgress* AProgress) {
  // Plane, thickness, cell size and box are stored so that Generate(AProgress) can later repeat
  // the selection with the same values.
  FCloudPoints = ACloudPoints;
  SetPlane(APlane);
  FThickness = AThickness;
  FCellSize = ACellSize;
  FClipVolume->SetSize(AClipVolume);
  FClipVolume->SetEnabled(true);
  Generate(AProgress);
}

void TCloudSection::Generate(const TMPlane& APlane, double AThickness, double ACellSize, bool AClipped,
                             TCloudPointManager* ACloudPoints, IProgress* AProgress) {
  // The box is the cloud's own clip box when clipping is asked for and switched on there,
  // otherwise the size of the whole cloud. Without a cloud it keeps its initial value, which does
  // not matter because Generate then returns early.
  TMaxMin Box;
  if (ACloudPoints != nullptr)
    Box = AClipped && ACloudPoints->ClipVolume().Enabled() ? ACloudPoints->ClipVolume().Size() : ACloudPoints->Size();
  Generate(APlane, AThickness, ACellSize, Box, ACloudPoints, AProgress);
}

bool TCloudSection::ClipApplies() const {
  // An enabled box that does not pass MaxMinHasTwoDimensions counts as no box at all.
  return FClipVolume->Enabled() && MaxMinHasTwoDimensions(FClipVolume->Size());
}

bool TCloudSection::Accepts(const TCloudPoint& APoint) const {
  if (ClipApplies() && !InMaxMin(FClipVolume->Size(), APoint.X, APoint.Y, APoint.Z)) return false;
  return DistanceFromPointToPlane(FPlane, APoint) < FThickness;
}

void TCloudSection::Generate(IProgress* AProgress) {
  // Without a cloud or a plane direction nothing happens and the present points stay. The cell
  // size is checked before ClearPoints for the same reason: a refused size leaves the old section
  // whole.
  if (FCloudPoints == nullptr || FPlane.Normal.Length() <= 1e-30) return;
  CheckCellSize(FCellSize);
  ClearPoints();
  // The dataset's two slab selections apply the same rule as Accepts, reading only the map's
  // leaves that meet the slab (and the box).
  if (ClipApplies())
    FCloudPoints->Select(FPlane, FThickness, FClipVolume->Size(), *this, AProgress);
  else
    FCloudPoints->Select(FPlane, FThickness, *this, AProgress);
  // After a cancel the points selected so far stay but there is no grid, so picking finds nothing
  // and DrawGrid draws nothing.
  if (AProgress != nullptr && AProgress->GetCancel()) return;
  BuildMap(static_cast<float>(FCellSize), AProgress);
}

void TCloudSection::SetPlane(const TMPlane& APlane) {
  FPlane = APlane;
  const TMVector N = APlane.Normal;
  // A plane without direction gets identity matrices, so Map simply drops Z.
  if (N.Length() <= 1e-30) {
    FMatrix3Dto2d = FMatrix2Dto3d = IdentityMatrix;
    return;
  }
  // P0, the normal times the offset, becomes the origin of U and V. One matrix moves P0 to the
  // origin and then turns the normal onto Z; the other undoes the steps in reverse order. With
  // normal (0, 0, 1) and offset 5, P0 is (0, 0, 5) and the point (3, 4, 6) maps to U 3, V 4.
  const TMVector P0{N.X * APlane.Offset, N.Y * APlane.Offset, N.Z * APlane.Offset};
  const TMVector Z{0, 0, 1};
  FMatrix3Dto2d = MatrixMultiply(RotationBetweenVectors(N, Z), TranslationMatrix(-P0));
  FMatrix2Dto3d = MatrixMultiply(TranslationMatrix(P0), RotationBetweenVectors(Z, N));
}

TCloudPoint TCloudSection::GetPoint(int Index) const {
  if (!FPoints || Index < 0 || Index >= FPoints->Count())
    throw Exception(Format("List index out of bounds (%d)", Index));
  return UnMap(*FPoints->GetPoint(Index));
}

TCloudSectionPoint TCloudSection::Map(const TMVector& APoint) const {
  // P.Z, the distance from the plane, is dropped here and cannot be recovered later.
  const TMVector P = TransformPoint(FMatrix3Dto2d, APoint);
  return {static_cast<float>(P.X), static_cast<float>(P.Y)};
}

TCloudSectionPoint TCloudSection::Map(const TRPoint& APoint) const { return Map(TMVector{APoint.X, APoint.Y, APoint.Z}); }

TMVector TCloudSection::UnMapVector(const TCloudSectionPoint& APoint) const {
  // Height 0 puts the result on the plane: mapping a cloud point there and back gives its foot on
  // the plane, not the point itself.
  return TransformPoint(FMatrix2Dto3d, TMVector{APoint.U, APoint.V, 0});
}

TCloudPoint TCloudSection::UnMap(const TCloudSectionPoint& APoint) const { return TCloudPoint(UnMapVector(APoint)); }

TPoint TCloudSection::MapToScreen(const TCloudSectionPoint& APoint, IGraphics& View) const {
  return View.WorldToScreen(UnMapVector(APoint));
}

TPoint TCloudSection::MapToScreen(float U, float V, IGraphics& View) const { return MapToScreen({U, V}, View); }

void TCloudSection::BuildMap(float AGridSize, IProgress* AProgress) {
  CheckCellSize(AGridSize);
  if (!FPoints || FPoints->Count() == 0) {
    // Without points the old grid goes as well, as its cells would describe points no longer
    // there.
    FRectangles.reset();
    return;
  }
  const TCloudSectionSize S = FPoints->Size();
  // Halves go to the even neighbour (the default rounding mode), in 32-bit arithmetic.
  const float QU = (S.MaxU - S.MinU) / AGridSize, QV = (S.MaxV - S.MinV) / AGridSize;
  // The cells stretch to fill the box exactly, so their size only comes near AGridSize: a width of
  // 10.4 with size 1 gives 10 cells of 1.04. A ratio of 2.5 gives 2, 3.5 gives 4, and a box
  // without width still gets one cell.
  const double CU = std::max(1.0, std::nearbyint(static_cast<double>(QU)));
  const double CV = std::max(1.0, std::nearbyint(static_cast<double>(QV)));
  // Checked while the counts are still doubles: converting one too large for an int would be
  // undefined.
  CheckCellCount(CU, CV);
  BuildMap(static_cast<int>(CU), static_cast<int>(CV), AProgress);
}

void TCloudSection::BuildMap(int ACountU, int ACountV, IProgress* AProgress) {
  FRectangles.reset();
  if (!FPoints || FPoints->Count() == 0) return;
  CheckCellCount(std::max(ACountU, 1), std::max(ACountV, 1));
  FRectangles = std::make_unique<TCloudSectionRectangleGrid>(ACountU, ACountV, FPoints->Size());
  TCloudProgressRun Run(AProgress, "Build Section Map", "Assigning Points to Map", true);
  const int N = FPoints->Count();
  for (int I = 0; I < N; ++I) {
    TCloudSectionPoint* P = FPoints->GetPoint(I);
    if (TCloudSectionRectangle* Cell = FRectangles->GetRectangleByPoint(*P)) Cell->Points().Add(P);
    // Computed in 64 bits, as I * 100 passes the range of a 32-bit int beyond 21 million points. A
    // cancel leaves the grid with the points assigned so far.
    if (I % 100 == 0 && Run.Poll(static_cast<int64_t>(I) * 100 / N)) return;
  }
}

// A new point is in no cell until BuildMap runs again, so build the map after the last Add.
void TCloudSection::Add(const TCloudPoint& APoint) {
  if (!FPoints) FPoints = std::make_unique<TCloudSectionPointList>();
  FPoints->Add(Map(APoint));
}

void TCloudSection::Add(TCloudPoints& APoints) {
  for (const TCloudPoint P : APoints) Add(P);
}

void TCloudSection::ClearPoints() {
  // The cells hold pointers into the point list, so the grid goes first.
  FRectangles.reset();
  FPoints.reset();
  // The box belongs to the points: the next request measures the new ones.
  FSize.Clear();
}

TMaxMin TCloudSection::Size() {
  // Measured on the first request and then kept until ClearPoints. It encloses the four corners of
  // the flat box carried back to 3D, so for a tilted plane it can be larger than the box of the
  // points.
  if (!MaxMinHasTwoDimensions(FSize) && FPoints && FPoints->Count() > 0) {
    const TCloudSectionSize S = FPoints->Size();
    for (float U : {S.MinU, S.MaxU})
      for (float V : {S.MinV, S.MaxV}) FSize.Add(UnMapVector({U, V}));
  }
  return FSize;
}

// Until EndPlaneFrame, vertices are given as U, V, 0 and the matrix carries them to 3D. Every call
// needs its EndPlaneFrame, or the matrix stack fills up; lighting stays off afterwards.
void TCloudSection::BeginPlaneFrame() const {
  glDisable(GL_LIGHTING);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  const auto M = GLMatrix(FMatrix2Dto3d);
  glMultMatrixd(M.data());
}

void TCloudSection::EndPlaneFrame() const {
  // Selected again so that the pop reaches the modelview stack even if the drawing between changed
  // the mode.
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
}

void TCloudSection::Render(IGraphics& Viewport) {
  if (!FPoints) return;
  BeginPlaneFrame();
  // The flag and the two colours are members because View.Draw takes only the section; the Draw
  // methods set them beforehand.
  if (FDrawColored) {
    // The current colour holds until the first selected point.
    bool Run = false;
    glBegin(GL_POINTS);
    for (const TCloudSectionPoint* P : *FPoints) {
      if (P->Selected != Run) {
        glEnd();
        Viewport.SetLineColor(P->Selected ? FHighlightColour : FDrawColor);
        glBegin(GL_POINTS);
        Run = P->Selected;
      }
      glVertex3f(P->U, P->V, 0);
    }
    glEnd();
    Viewport.SetLineColor(FDrawColor);
  } else {
    FPoints->Draw(Viewport);
  }
  EndPlaneFrame();
}

void TCloudSection::Draw(IGraphics& View) {
  FDrawColored = false;
  View.Draw(*this);
}

void TCloudSection::Draw(IGraphics& View, TColor HighlightColor, TColor DrawColor) {
  FDrawColored = true;
  FHighlightColour = HighlightColor;
  FDrawColor = DrawColor;
  View.Draw(*this);
  // Reset so that a later Render without colours leaves the current colour alone.
  FDrawColored = false;
}

void TCloudSection::DrawGrid(IGraphics& /*View*/) {
  if (!FRectangles) return;
  BeginPlaneFrame();
  for (int I = 0; I < FRectangles->Count(); ++I)
    if (const TCloudSectionRectangle* Cell = FRectangles->GetRectangleByIndex(I); !Cell->Empty()) VertexLoop(Cell->Size());
  EndPlaneFrame();
}

void TCloudSection::DrawGrid(IGraphics& View, TColor HighlightColor, TColor DrawColor) {
  if (!FRectangles) return;
  BeginPlaneFrame();
  for (int I = 0; I < FRectangles->Count(); ++I) {
    const TCloudSectionRectangle* Cell = FRectangles->GetRectangleByIndex(I);
    if (Cell->Empty()) continue;
    View.SetLineColor(Cell->Selected() ? HighlightColor : DrawColor);
    VertexLoop(Cell->Size());
  }
  EndPlaneFrame();
}

void TCloudSection::DrawRoute(IGraphics& View) {
  if (!FRectangles) return;
  for (int I = 0; I < FRectangles->Count(); ++I) {
    const TCloudSectionRoute* Node = FRectangles->GetRectangleByIndex(I)->Route();
    // The end of a route has no next node; it is drawn only as the target of the node before it.
    if (Node == nullptr || Node->FNext == nullptr) continue;
    // These are 3D positions, so the plane frame must not be in force here.
    const TMVector From = UnMapVector(Node->FCentre), To = UnMapVector(Node->FNext->FCentre);
    DrawDimensionLine(View, From, To, 20);
    View.EditHandle(To.X, To.Y, To.Z, eiCircle);
  }
}

bool TCloudSection::RayHit(const TPoint& APoint, IGraphics& View, TCloudSectionPoint& AHit) const {
  // The ray under the mouse is cut with the plane, which lets the picks below compare flat
  // coordinates. With a parallel ray AHit is left untouched.
  const TLinePlaneIntersection Hit = LinePlaneIntersection(View.MouseRay(APoint), FPlane);
  if (Hit.Parallel) return false;
  AHit = Map(Hit.Point);
  return true;
}

std::array<TPoint, 4> TCloudSection::ScreenCorners(const TCloudSectionSize& S, IGraphics& View) const {
  // Projected corner by corner, as a cell seen at an angle is no longer an upright rectangle. The
  // corners go round the outline, which QuadsOverlap needs to find the edges.
  return {MapToScreen(S.MinU, S.MinV, View), MapToScreen(S.MaxU, S.MinV, View), MapToScreen(S.MaxU, S.MaxV, View),
          MapToScreen(S.MinU, S.MaxV, View)};
}

namespace {
std::array<TPoint, 4> RectQuad(const TRect& R) {
  return {TPoint{R.Left, R.Bottom}, TPoint{R.Right, R.Bottom}, TPoint{R.Right, R.Top}, TPoint{R.Left, R.Top}};
}
} // namespace

bool TCloudSection::SelectByPoint(const TPoint& APoint, IGraphics& View) {
  TCloudSectionPoint Hit;
  if (!FRectangles || !RayHit(APoint, View, Hit)) return false;
  for (int I = 0; I < FRectangles->Count(); ++I) {
    const TCloudSectionRectangle* Cell = FRectangles->GetRectangleByIndex(I);
    // Empty cells are passed over, so a click in a gap of the section does not hit it.
    if (!Cell->Empty() && Cell->Size().Inside(Hit)) return true;
  }
  return false;
}

bool TCloudSection::SelectByRect(const TRect& ARect, IGraphics& View) {
  if (!FRectangles) return false;
  const auto Quad = RectQuad(ARect);
  for (int I = 0; I < FRectangles->Count(); ++I) {
    const TCloudSectionRectangle* Cell = FRectangles->GetRectangleByIndex(I);
    if (!Cell->Empty() && QuadsOverlap(ScreenCorners(Cell->Size(), View), Quad)) return true;
  }
  return false;
}

bool TCloudSection::SelectPoint(const TPoint& APoint, IGraphics& View, TMVector& ACloudPoint) {
  TCloudSectionPoint Hit;
  if (!FRectangles || !RayHit(APoint, View, Hit)) return false;
  for (int I = 0; I < FRectangles->Count(); ++I) {
    const TCloudSectionRectangle* Cell = FRectangles->GetRectangleByIndex(I);
    // Only the first filled cell under the hit is searched; a point of a neighbouring cell is not
    // considered even if it lies nearer on the screen.
    if (Cell->Empty() || !Cell->Size().Inside(Hit)) continue;
    const TCloudSectionPoint* Best = nullptr;
    double BestDistance = std::numeric_limits<double>::max();
    for (const TCloudSectionPoint* P : Cell->Points()) {
      const TPoint S = MapToScreen(*P, View);
      const double DX = double(S.X) - APoint.X, DY = double(S.Y) - APoint.Y;
      // The squared distance orders the points the same way and saves the root.
      const double D = DX * DX + DY * DY;
      if (D < BestDistance) BestDistance = D, Best = P;
    }
    // Best is set, because empty cells were passed over above.
    ACloudPoint = UnMapVector(*Best);
    return true;
  }
  return false;
}

void TCloudSection::DeselectCell(TCloudSectionRectangle& ACell) {
  ACell.SetSelected(false);
  ACell.Points().SelectNone();
}

bool TCloudSection::Select(const TPoint& APoint, TShiftState Shift, IGraphics& View) {
  if (!FRectangles) return false;
  const bool Ctrl = Shift.Contains(ssCtrl);
  const TLinePlaneIntersection Hit = LinePlaneIntersection(View.MouseRay(APoint), FPlane);
  // Runs before the test for a hit, so a click without Ctrl that misses the section still clears
  // the selected cells.
  if (!Ctrl)
    for (int I = 0; I < FRectangles->Count(); ++I)
      if (TCloudSectionRectangle* Cell = FRectangles->GetRectangleByIndex(I); Cell->Selected()) DeselectCell(*Cell);
  if (Hit.Parallel) return false;
  const TCloudSectionPoint P = Map(Hit.Point);
  bool Result = false;
  for (int I = 0; I < FRectangles->Count(); ++I) {
    TCloudSectionRectangle* Cell = FRectangles->GetRectangleByIndex(I);
    if (Cell->Empty() || !Cell->Size().Inside(P)) continue;
    // Ctrl switches the cell under the hit over. Without it the loop above has already cleared all
    // cells, so a hit answers true even on a cell that was selected before.
    if (Ctrl) {
      Cell->SetSelected(!Cell->Selected());
      Result = true;
    } else {
      Result = Result || !Cell->Selected();
      Cell->SetSelected(true);
    }
    // The points take over the state of their cell, including ones a rectangle had selected
    // singly.
    for (TCloudSectionPoint* Q : Cell->Points()) Q->Selected = Cell->Selected();
  }
  return Result;
}

void TCloudSection::Select(const TRect& ARect, TShiftState Shift, IGraphics& View) {
  if (!FRectangles) return;
  const bool Ctrl = Shift.Contains(ssCtrl);
  const auto Quad = RectQuad(ARect);
  // Works in two passes: the first selects whole cells that meet the rectangle, the second decides
  // for each of their points. A selected cell can therefore hold points that are not selected.
  std::vector<TCloudSectionRectangle*> Met;
  for (int I = 0; I < FRectangles->Count(); ++I) {
    TCloudSectionRectangle* Cell = FRectangles->GetRectangleByIndex(I);
    if (QuadsOverlap(ScreenCorners(Cell->Size(), View), Quad)) {
      Cell->SetSelected(true);
      Met.push_back(Cell);
    } else if (!Ctrl) {
      DeselectCell(*Cell);
    }
  }
  // The rectangle may have been dragged in any direction, so its sides are put in order before
  // points are compared with them.
  const int Left = std::min(ARect.Left, ARect.Right), Right = std::max(ARect.Left, ARect.Right);
  const int Top = std::min(ARect.Top, ARect.Bottom), Bottom = std::max(ARect.Top, ARect.Bottom);
  for (TCloudSectionRectangle* Cell : Met)
    for (TCloudSectionPoint* P : Cell->Points()) {
      const TPoint S = MapToScreen(*P, View);
      const bool Inside = S.X >= Left && S.X <= Right && S.Y >= Top && S.Y <= Bottom;
      // With Ctrl a rectangle only adds to the selection.
      if (!Ctrl || !P->Selected) P->Selected = Inside;
    }
}

void TCloudSection::SelectNone() {
  if (!FRectangles) return;
  for (int I = 0; I < FRectangles->Count(); ++I) FRectangles->GetRectangleByIndex(I)->SetSelected(false);
}

void TCloudSection::OutputToTextFile(const std::string& AFileName, TCloudPointFileSeparator ASeparator,
                                     IProgress* AProgress) {
  TCloudProgressRun Run(AProgress, "Outputting Points", "Writing Points to Text File...", true);
  // Binary mode writes the line ends as given on every platform; an existing file is emptied.
  std::ofstream F(AFileName, std::ios::binary | std::ios::trunc);
  if (!F) throw EInOutError(LastIOResultMessage());
  const char Separator = ASeparator == fsComma ? ',' : ' ';
  const int N = Count();
  for (int I = 0; I < N; ++I) {
    const TCloudPoint P = GetPoint(I);
    F << Fixed3(P.X) << Separator << Fixed3(P.Y) << Separator << Fixed3(P.Z) << "\r\n";
    if (!F) throw EInOutError(LastIOResultMessage());
    // A cancel stops the writing but keeps the file with the lines written so far.
    if (I % 1000 == 0 && Run.Poll(static_cast<int64_t>(I) * 100 / N)) break;
  }
  F.close();
  // The stream holds back text in a buffer, so a full disk may show only when closing writes out
  // the rest.
  if (F.fail()) throw EInOutError(LastIOResultMessage());
}

// Gives one smoothed point for each filled cell: the mean of its points is the centre of a search
// that also reaches into neighbouring cells, and the mean of what is found becomes the vertex.
// Vertices are in U, V with height 0, not in 3D, and follow the order of the cells.
std::unique_ptr<TPolyline> TCloudSection::Centroids() const {
  auto Result = std::make_unique<TPolyline>();
  if (!FRectangles) return Result;
  for (int I = 0; I < FRectangles->Count(); ++I) {
    const TCloudSectionRectangle* Cell = FRectangles->GetRectangleByIndex(I);
    if (Cell->Empty()) continue;
    TCloudSectionPoints Near;
    FRectangles->Collect(MeanOf(Cell->Points()), 0.05f, Near);
    // The mean can fall in a gap, for instance between two separate groups of points; a cell with
    // nothing within 0.05 of its mean adds no vertex.
    if (Near.Count() == 0) continue;
    const TCloudSectionPoint C = Near.Centre();
    Result->Add(C.U, C.V, 0);
  }
  return Result;
}

// Two convex quads are apart exactly when the direction across one of their edges separates them,
// so each edge of both is tried. The corners must go round the quad in order, in either sense.
bool QuadsOverlap(const std::array<TPoint, 4>& A, const std::array<TPoint, 4>& B) {
  auto Separates = [](const std::array<TPoint, 4>& Edges, const std::array<TPoint, 4>& P,
                      const std::array<TPoint, 4>& Q) {
    for (size_t I = 0; I < 4; ++I) {
      const TPoint& E1 = Edges[I];
      const TPoint& E2 = Edges[(I + 1) % 4];
      // The edge turned by a quarter, in 64 bits so that the products below do not overflow. An
      // edge of length 0 gives (0, 0), projects everything onto 0 and separates nothing.
      const int64_t NX = -(int64_t(E2.Y) - E1.Y), NY = int64_t(E2.X) - E1.X;
      int64_t MinP = INT64_MAX, MaxP = INT64_MIN, MinQ = INT64_MAX, MaxQ = INT64_MIN;
      for (const TPoint& V : P) {
        const int64_t D = NX * V.X + NY * V.Y;
        MinP = std::min(MinP, D), MaxP = std::max(MaxP, D);
      }
      for (const TPoint& V : Q) {
        const int64_t D = NX * V.X + NY * V.Y;
        MinQ = std::min(MinQ, D), MaxQ = std::max(MaxQ, D);
      }
      // Strict comparisons make quads that only touch overlap. For squares spanning X 0 to 10 and
      // 12 to 20, the edge from (10, 0) to (10, 10) has the normal (-10, 0) and gives -100 to 0
      // against -200 to -120, so they are apart.
      if (MaxP < MinQ || MaxQ < MinP) return true;
    }
    return false;
  };
  return !Separates(A, A, B) && !Separates(B, A, B);
}

} // namespace hulvane
