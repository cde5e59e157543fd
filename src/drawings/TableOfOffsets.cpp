/*
 * Computes tables of offsets: lines fixed by two stations are intersected with sampled surfaces,
 * and the remaining coordinate is stored per grid cell. TTableOfOffsets owns the stations, the
 * grids and the report style; its grids reach the stations through a back pointer. Stations and
 * grids must be in place before Generate sizes the cells and fills them through TSurfaceMeshs,
 * whose meshes find rough hits and refine them on the surface. Drawing, data grids and HTML then
 * read those cells. Saving stores stations, captions and style but no offsets, so a loaded table
 * has to be generated again.
 */
#include "drawings/TableOfOffsets.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <istream>
#include <ostream>
#include <sstream>

#include "controls/ZtGridToHTML.h"
#include "foundation/ApplicationSettings.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/InOutError.h"
#include "foundation/ProcessTiming.h"
#include "foundation/Progress.h"
#include "foundation/ZtDataGrid.h"
#include "kernel/SurfaceList.h"
#include "kernel/TextBlocks.h"

namespace hulvane {

namespace {

// The one length tolerance for results: it accepts unconverged points, catches lines grazing a
// border, widens bounding boxes and decides when two offsets are the same. Changing it moves all
// of these together.
constexpr double TooOffsetTolerance = 1e-4;
constexpr double TooTriangleTolerance = 1e-10;
// Tighter than TooOffsetTolerance: refinement aims for this distance, yet a candidate that stalls
// short of it is still kept when it lies within the wider tolerance.
constexpr double TooConvergedDistance = 1e-6;
constexpr int TooMaxRefinementSteps = 101;
// Applies to one grid, not to the whole table: 1000 x 1000 cells pass, 1001 x 1000 are refused.
constexpr long long TooMaxCells = 1000000;
constexpr const char* TooCrLf = "\r\n";

TMVector TooSub(const TMVector& A, const TMVector& B) { return {A.X - B.X, A.Y - B.Y, A.Z - B.Z}; }
TMVector TooCross(const TMVector& A, const TMVector& B) {
  return {A.Y * B.Z - A.Z * B.Y, A.Z * B.X - A.X * B.Z, A.X * B.Y - A.Y * B.X};
}
double TooDot(const TMVector& A, const TMVector& B) { return A.X * B.X + A.Y * B.Y + A.Z * B.Z; }
double TooNorm(const TMVector& A) { return std::sqrt(TooDot(A, A)); }

// The ray-triangle test of the coarse search; hits on the edges count, within 1e-10.
bool TooLineHitsTriangle(const TMVector& P, const TMVector& D, const TMVector& A, const TMVector& B, const TMVector& C) {
  // Solves for the barycentric coordinates a (along A-B) and b (along A-C) of the point where the
  // line meets the triangle's plane. The position along the line is not computed, so hits on both
  // sides of P count.
  const TMVector e1 = TooSub(B, A), e2 = TooSub(C, A);
  const TMVector h = TooCross(e2, D);
  const double det = TooDot(h, e1);
  // A determinant near zero means that the line runs parallel to the triangle's plane or that the
  // triangle has collapsed. The negated comparison also turns away NaN.
  if (!(std::fabs(det) > TooTriangleTolerance)) return false;
  const TMVector s = TooSub(P, A);
  const double a = TooDot(s, h) / det;
  const double b = TooDot(D, TooCross(e1, s)) / det;
  constexpr double Upper = 1.0000000001;
  return a >= -TooTriangleTolerance && a <= Upper && b >= -TooTriangleTolerance && b <= Upper && a + b <= Upper;
}

// The distance of Q from the infinite line through P along D (D not zero).
double TooPointLineDistance(const TMVector& P, const TMVector& D, const TMVector& Q) {
  const TMVector R = TooSub(Q, P);
  const double T = TooDot(R, D) / TooDot(D, D);
  return TooNorm({R.X - T * D.X, R.Y - T * D.Y, R.Z - T * D.Z});
}

// The shortest distance between the infinite line and the segment A-B. A collapsed edge (a bow or
// a keel drawn to a point) is a point, and an edge parallel to the line is as far as its start.
double TooLineSegmentDistance(const TMVector& P, const TMVector& D, const TMVector& A, const TMVector& B) {
  // R points from A to P. Minimising the distance between A + t * E and the line gives t in closed
  // form, and the denominator vanishes when E is parallel to D.
  const TMVector E = TooSub(B, A), R = TooSub(P, A);
  const double a = TooDot(D, D), e = TooDot(E, E), b = TooDot(D, E);
  const double Denominator = a * e - b * b;
  if (!(e > 1e-30) || !(Denominator > 1e-12 * a * e)) return TooPointLineDistance(P, D, A);
  // Clamping t gives the true nearest point because the squared distance is a parabola in t. With
  // the line along Z through (0.3, 5, 0) and the edge from (0, 0, 0) to (1, 0, 0), t is 0.3 and
  // the distance 5.
  const double t = std::clamp((a * TooDot(E, R) - b * TooDot(D, R)) / Denominator, 0.0, 1.0);
  return TooPointLineDistance(P, D, {A.X + t * E.X, A.Y + t * E.Y, A.Z + t * E.Z});
}

// The foot of the perpendicular from S onto the line and its line parameter.
TMVector TooFootOnLine(const TMVector& P, const TMVector& D, double DD, const TMVector& S, double& T) {
  // DD is D dotted with itself, computed once by the caller and required to be non-zero.
  T = TooDot(TooSub(S, P), D) / DD;
  return {P.X + T * D.X, P.Y + T * D.Y, P.Z + T * D.Z};
}

double TooCoordinate(const TMVector& V, TCoordComponent C) { return C == ccX ? V.X : C == ccY ? V.Y : V.Z; }

const char* TooBoolText(bool Value) { return Value ? "TRUE" : "FALSE"; }

std::string TooReportNumber(double Value) { return Format("%0.3f", Value); }

// The user's decimal separator in a written number.
std::string TooUserNumber(double Value, int Decimals) {
  // Decimals come from the caller, so they are limited to 0..15 before formatting.
  std::string Text = FloatToStrFixed(Value, std::clamp(Decimals, 0, 15));
  const char Separator = UserDecimalSeparator();
  if (Separator != '.') std::replace(Text.begin(), Text.end(), '.', Separator);
  return Text;
}

// Replaces the extension, or appends one when the last dot belongs to a folder: "out/hull.html"
// becomes "out/hull.css", while "v1.2/hull" becomes "v1.2/hull.css". Extension must bring its own
// dot.
std::string TooWithExtension(const std::string& FileName, const std::string& Extension) {
  const size_t Slash = FileName.find_last_of('/');
  const size_t Dot = FileName.find_last_of('.');
  if (Dot == std::string::npos || (Slash != std::string::npos && Dot < Slash)) return FileName + Extension;
  return FileName.substr(0, Dot) + Extension;
}

// The style sheet link uses this, so that it names a file beside the report and stays valid when
// both are moved together.
std::string TooWithoutFolder(const std::string& FileName) {
  const size_t Slash = FileName.find_last_of('/');
  return Slash == std::string::npos ? FileName : FileName.substr(Slash + 1);
}

// Style sheets, style files, reports and saved tables are all written through here. The text is
// complete before the file is created, so an error while building it leaves an existing file
// alone.
void TooWriteTextFile(const std::string& FileName, const std::string& Text) {
  std::ofstream F = CreateBlockFile(FileName);
  F << Text;
  FinishBlockFile(F, FileName);
}

// The line direction and measured coordinate of a pair of families; no direction for one family
// paired with itself.
struct TTooLineKind {
  // Stays zero for a family paired with itself. TSurfaceMesh::Intersection throws on a zero
  // direction, so callers must rule that pair out first.
  TMVector Direction;
  TCoordComponent Measured = ccX;
};

TTooLineKind TooLineKindOf(TContourIntersectionPlane A, TContourIntersectionPlane B) {
  // Makes the order of the pair irrelevant: sections with waterlines give the same line as
  // waterlines with sections.
  auto Has = [&](TContourIntersectionPlane P) { return A == P || B == P; };
  if (A == B) return {{0, 0, 0}, ccX};
  if (Has(ciSections) && Has(ciButtocks)) return {{0, 0, 1}, ccZ};
  if (Has(ciSections) && Has(ciWaterlines)) return {{0, 1, 0}, ccY};
  // What remains is buttocks with waterlines, which fix Y and Z and leave X to be measured.
  return {{1, 0, 0}, ccX};
}

// Places a station value into the coordinate of its family.
void TooSetStation(TMVector& Point, TContourIntersectionPlane Plane, double Value) {
  switch (Plane) {
  case ciSections: Point.X = Value; break;
  case ciButtocks: Point.Y = Value; break;
  case ciWaterlines: Point.Z = Value; break;
  }
}

void TooSetCoordinate(TMVector& Point, TCoordComponent C, double Value) {
  if (C == ccX) Point.X = Value;
  else if (C == ccY) Point.Y = Value;
  else Point.Z = Value;
}

// Ends a progress display however the work that began it ends.
class TTooProgressScope {
public:
  explicit TTooProgressScope(IProgress* AProgress) : FProgress(AProgress) {}
  ~TTooProgressScope() {
    if (FProgress) FProgress->EndProgress();
  }
  // A copy would call EndProgress a second time for the same display.
  TTooProgressScope(const TTooProgressScope&) = delete;
  TTooProgressScope& operator=(const TTooProgressScope&) = delete;

private:
  IProgress* FProgress;
};

std::string TooErrorInLine(const std::string& Context, const std::string& Line, const std::exception& E) {
  return Context + " - " + E.what() + " in the line \"" + Line + "\"";
}

} // namespace

// ---------------------------------------------------------------------------------------------

std::string ContourPlaneCaption(TContourIntersectionPlane APlane) {
  switch (APlane) {
  case ciWaterlines: return "Waterlines";
  case ciButtocks: return "Buttocks";
  default: return "Sections";
  }
}

// Matches a family name anywhere in the text, whatever its case. Text that names no family counts
// as sections, and ReadFromFile depends on that when it splits a caption.
TContourIntersectionPlane ContourPlaneFromText(std::string_view AText) {
  const std::string Text = UpperCase(AText);
  if (Text.find("SECTIONS") != std::string::npos) return ciSections;
  if (Text.find("WATERLINES") != std::string::npos) return ciWaterlines;
  if (Text.find("BUTTOCKS") != std::string::npos) return ciButtocks;
  return ciSections;
}

// ---------------------------------------------------------------------------------------------
// TSurfaceMesh

TSurfaceMesh::TSurfaceMesh(TSurface* ASurface) : TSurfaceMesh(ASurface, sdoDefault, 1) {}

TSurfaceMesh::TSurfaceMesh(TSurface* ASurface, TDigitisationQuality Option, int GroupCount) : FSurface(ASurface) {
  FSurface->Digitisation(Option, GroupCount, FUValues, FVValues);
  Build();
}

TSurfaceMesh::TSurfaceMesh(TSurface* ASurface, int UDensity, int VDensity) : FSurface(ASurface) {
  FSurface->Digitisation(UDensity, VDensity, FUValues, FVValues);
  Build();
}

// Samples the surface at every pair of U and V values, so both value lists must be filled first.
// Points are stored with U running fastest: point (i, j) sits at i + j * FCountU. The bounding box
// is gathered in the same pass and covers the sampled points.
void TSurfaceMesh::Build() {
  FSize.Clear();
  FCountU = static_cast<int>(FUValues.size());
  FCountV = static_cast<int>(FVValues.size());
  FVectors.assign(static_cast<size_t>(FCountU) * static_cast<size_t>(FCountV), TMVector{});
  for (int j = 0; j < FCountV; ++j)
    for (int i = 0; i < FCountU; ++i) {
      const TMVector P = FSurface->Fuv(FUValues[i], FVValues[j]);
      FSize.Add(P);
      FVectors[static_cast<size_t>(i) + static_cast<size_t>(j) * FCountU] = P;
    }
}

// Checks the index and throws, since the vector's own access would not. GetPoint depends on this
// check and the one in GetV, which run before it reads the point.
double TSurfaceMesh::GetU(int Index) const {
  if (Index < 0 || Index >= FCountU) throw EListError(Format("List index out of bounds (%d)", Index));
  return FUValues[Index];
}

double TSurfaceMesh::GetV(int Index) const {
  if (Index < 0 || Index >= FCountV) throw EListError(Format("List index out of bounds (%d)", Index));
  return FVValues[Index];
}

TSurfacePoint TSurfaceMesh::GetPoint(int UIndex, int VIndex) const {
  return {GetU(UIndex), GetV(VIndex), Vector(UIndex, VIndex)};
}

std::unique_ptr<TLineSurfaceIntersections> TSurfaceMesh::Intersection(const TMVectorLine& ALine,
                                                                      TProcessTiming* AProcessTiming) const {
  const TMVector P = ALine.Base, D = ALine.Direction;
  const double DD = TooDot(D, D);
  // The refinement divides by DD and normalises vectors built from D, so a zero direction is
  // refused here. The negated test also refuses NaN.
  if (!(DD > 0)) throw Exception("ZtMaths.PointOnLineClosestToPoint - Line has zero magnitude direction vector");
  TProcessTiming* Stage = nullptr;
  if (AProcessTiming) AProcessTiming->BeginStage("TSurfaceDerivativeMesh.Intersection", Stage);

  // Two planes whose intersection is the line: the refinement drives the surface point onto both.
  const TMVector W = std::fabs(D.X) > std::fabs(D.Y) && std::fabs(D.X) > std::fabs(D.Z) ? TMVector{D.Y, -D.X, 0}
                                                                                         : TMVector{0, D.Z, -D.Y};
  // W is perpendicular to D in both forms. The X-dominant form is needed because (0, D.Z, -D.Y)
  // would be zero for a line along X; in the other case Y or Z is non-zero. For D = (0, 0, 1) the
  // normals come out as Na = (0, 1, 0) and Nb = (1, 0, 0).
  const TMVector Na = W.Normalised();
  const double ca = TooDot(Na, P);
  const TMVector Nb = TooCross(Na, D).Normalised();
  const double cb = TooDot(Nb, P);

  auto Result = std::make_unique<TLineSurfaceIntersections>();
  // Records a starting guess with the size of its mesh cell. The position is only provisional, as
  // the refinement below overwrites it.
  auto AddCandidate = [&](double U, double V, double dU, double dV) {
    auto C = std::make_unique<TLineSurfaceIntersection>();
    C->U = U;
    C->V = V;
    C->dU = dU;
    C->dV = dV;
    C->Position = FSurface->Fuv(U, V);
    C->Surface = FSurface;
    Result->Add(std::move(C));
  };

  // Coarse search: each mesh cell is split along its P00-P11 diagonal into two triangles. A hit
  // starts from the middle of the cell rather than from the hit point, because the refinement
  // finds the exact parameters anyway.
  for (int i = 1; i < FCountU; ++i)
    for (int j = 1; j < FCountV; ++j) {
      const TMVector &P00 = Vector(i - 1, j - 1), &P10 = Vector(i, j - 1), &P01 = Vector(i - 1, j), &P11 = Vector(i, j);
      const double uA = FUValues[i - 1], uB = FUValues[i], vA = FVValues[j - 1], vB = FVValues[j];
      const double uM = (uA + uB) / 2, vM = (vA + vB) / 2, dU = uB - uA, dV = vB - vA;
      bool Found = false;
      if (TooLineHitsTriangle(P, D, P00, P10, P11)) {
        AddCandidate(uM, vM, dU, dV);
        Found = true;
      }
      // Both triangles would start from the same cell centre, so the second is tested only when
      // the first was missed.
      if (!Found && TooLineHitsTriangle(P, D, P00, P11, P01)) AddCandidate(uM, vM, dU, dV);
      // Lines that graze the border of the sampled patch are caught by its edges.
      if (!Found && i == 1 && TooLineSegmentDistance(P, D, P00, P01) < TooOffsetTolerance) {
        // The guess starts on the border itself, at uA, which is closer to a grazing hit than the
        // cell centre.
        AddCandidate(uA, vM, dU, dV);
        Found = true;
      }
      // The border tests run only for cells on the rim of the mesh; interior edges are already
      // shared by the triangles of two neighbouring cells.
      if (!Found && j == 1 && TooLineSegmentDistance(P, D, P00, P10) < TooOffsetTolerance) {
        AddCandidate(uM, vA, dU, dV);
        Found = true;
      }
      if (!Found && i == FCountU - 1 && TooLineSegmentDistance(P, D, P10, P11) < TooOffsetTolerance) {
        AddCandidate(uB, vM, dU, dV);
        Found = true;
      }
      if (!Found && j == FCountV - 1 && TooLineSegmentDistance(P, D, P01, P11) < TooOffsetTolerance)
        AddCandidate(uM, vB, dU, dV);
    }
  if (AProcessTiming) Stage->RecordStage("Search phase");

  // Runs backwards because rejected candidates are deleted on the way, which shifts the ones
  // behind them.
  for (int k = Result->Count() - 1; k >= 0; --k) {
    TLineSurfaceIntersection* C = Result->GetIntersection(k);
    double u = C->U, v = C->V;
    bool Converged = false;
    // Newton iteration on (u, v): each step evaluates the surface and its derivatives and moves
    // towards the point where both plane equations hold. The step limit ends candidates that
    // wander without settling.
    for (int Step = 0; Step < TooMaxRefinementSteps; ++Step) {
      const TSurfaceDerivatives S = FSurface->Derivatives(u, v);
      double t = 0;
      const TMVector F = TooFootOnLine(P, D, DD, S.Q, t);
      // Stored before testing and stepping, so that the candidate describes the last point
      // actually evaluated however the loop ends. The distance check after the loop relies on this
      // Position.
      C->U = u;
      C->V = v;
      C->T = t;
      C->Position = S.Q;
      if (TooNorm(TooSub(S.Q, F)) <= TooConvergedDistance) {
        Converged = true;
        break;
      }
      // The 2 x 2 system says how far a change in u or v moves the point across each plane. It is
      // solved by Cramer's rule, hence the determinant.
      const double a11 = TooDot(Na, S.Qu), a12 = TooDot(Na, S.Qv), a21 = TooDot(Nb, S.Qu), a22 = TooDot(Nb, S.Qv);
      const double det = a11 * a22 - a12 * a21;
      // Where the surface runs along the line (or its derivatives vanish) there is no step to take:
      // the candidate ends here and stays only if it already lies on the line.
      if (!(std::fabs(det) > 1e-30) || !std::isfinite(det)) break;
      // For the surface (10u, 10v, 0) and a line along Z through (3, 4, 0), u = v = 0.5 gives the
      // point (5, 5, 0). Then r1 = -1, r2 = -2 and det = -100, so du = -0.2 and dv = -0.1, which
      // lands on (3, 4, 0) in one step.
      const double r1 = -(TooDot(Na, S.Q) - ca), r2 = -(TooDot(Nb, S.Q) - cb);
      const double du = (a22 * r1 - a12 * r2) / det, dv = (a11 * r2 - a21 * r1) / det;
      if (!std::isfinite(du) || !std::isfinite(dv)) break;
      // A full step can leave the patch, so the parameters are held inside its range. A line that
      // misses the patch therefore ends up pinned at the border and fails the distance check
      // below.
      u = std::clamp(u + du, MinU(), MaxU());
      v = std::clamp(v + dv, MinV(), MaxV());
    }
    // Lines touching the surface tangentially may never meet the tight limit; they are kept when
    // the last point is within TooOffsetTolerance of the line. The negated comparison drops NaN
    // distances.
    if (!Converged && !(TooPointLineDistance(P, D, C->Position) <= TooOffsetTolerance)) Result->Delete(k);
  }
  if (AProcessTiming) {
    Stage->RecordStage("Accuracy phase");
    AProcessTiming->EndStage();
  }
  // No hits are reported as a null pointer, not as an empty list; TSurfaceMeshs::Intersection
  // tests for that.
  if (Result->Count() == 0) return nullptr;
  // Neighbouring cells often refine to the same point, for instance when the line passes through a
  // shared edge.
  Result->DeleteDuplicates(TooOffsetTolerance);
  return Result;
}

// Draws the sampled net as one polyline per U value and then one per V value. The count checks
// keep LineFinish from being called without a LineStart.
void TSurfaceMesh::Draw(IGraphics& View) const {
  for (int i = 0; i < FCountU; ++i) {
    for (int j = 0; j < FCountV; ++j)
      if (j == 0) View.LineStart(Vector(i, j));
      else View.LineNext(Vector(i, j));
    if (FCountV > 0) View.LineFinish();
  }
  for (int j = 0; j < FCountV; ++j) {
    for (int i = 0; i < FCountU; ++i)
      if (i == 0) View.LineStart(Vector(i, j));
      else View.LineNext(Vector(i, j));
    if (FCountU > 0) View.LineFinish();
  }
}

// ---------------------------------------------------------------------------------------------
// TSurfaceMeshs

TSurfaceMeshs::TSurfaceMeshs(TSurface* ASurface, TDigitisationQuality Option) {
  FSurfaces.push_back(std::make_unique<TSurfaceMesh>(ASurface, Option, 1));
}

TSurfaceMeshs::TSurfaceMeshs(const TSurfaces& ASurfaces, TDigitisationQuality Option) {
  for (int i = 0; i < ASurfaces.Count(); ++i)
    FSurfaces.push_back(std::make_unique<TSurfaceMesh>(ASurfaces.GetSurface(i), Option, 1));
}

TSurfaceMesh* TSurfaceMeshs::GetSurface(int Index) const {
  return Index >= 0 && Index < Count() ? FSurfaces[Index].get() : nullptr;
}

// Joins the hits of all meshes into one list, or returns null when no mesh is hit.
std::unique_ptr<TLineSurfaceIntersections> TSurfaceMeshs::Intersection(const TMVectorLine& ALine) const {
  std::unique_ptr<TLineSurfaceIntersections> Answer;
  for (const auto& Mesh : FSurfaces) {
    TMaxMin Box = Mesh->Size();
    // A mesh without sampled points has no box to test and cannot be hit.
    if (Box.Unassigned()) continue;
    // A flat surface has a box without thickness, and a grazing line may pass just outside it.
    // Widening by the tolerance of the edge tests keeps such lines from being discarded here.
    InflateMaxMin(Box, TooOffsetTolerance);
    if (!LineIntersectsMaxMin(ALine, Box)) continue;
    auto Hits = Mesh->Intersection(ALine, nullptr);
    if (!Hits) continue;
    // The first list is taken over whole; later ones are added to it.
    if (!Answer) Answer = std::move(Hits);
    else Answer->Add(*Hits);
  }
  // Each mesh has removed only its own duplicates. Two surfaces that share an edge can both report
  // the same point.
  if (Answer) Answer->DeleteDuplicates(TooOffsetTolerance);
  return Answer;
}

// ---------------------------------------------------------------------------------------------
// TTooOffset

double TTooOffset::GetValue(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(Format("List index out of bounds (%d)", Index));
  return FList[Index];
}

// Compares within the tolerance rather than exactly and returns -1 when nothing is close enough.
int TTooOffset::IndexOf(double AOffset) const {
  for (int i = 0; i < Count(); ++i)
    if (std::fabs(FList[i] - AOffset) < TooOffsetTolerance) return i;
  return -1;
}

// Keeps the offsets ascending and distinct: after 2.5, a value of 2.50005 is dropped because it
// differs by less than 1e-4, while 2.5002 is kept. The grid and the report list the values in this
// order.
void TTooOffset::Add(double AOffset) {
  if (IndexOf(AOffset) >= 0) return;
  FList.push_back(AOffset);
  std::sort(FList.begin(), FList.end());
}

// ---------------------------------------------------------------------------------------------
// TTooGridSelection

void TTooGridSelection::Validate(const TTooOffsetGrid& AGrid) {
  // Accepts corners in either order. With four stations, UMin = 5 and UMax = 2 become 2 and 5, and
  // the upper limit is then cut to 3.
  if (UMax < UMin) std::swap(UMin, UMax);
  if (VMax < VMin) std::swap(VMin, VMax);
  const TContourIntersections* U = AGrid.IntersectsU();
  const TContourIntersections* V = AGrid.IntersectsV();
  // The stations set the limit when the grid belongs to a table, since the report prints them as
  // headers. An empty set gives -1, which leaves UMax below UMin and makes the caller's loops run
  // zero times.
  const int LastU = (U ? U->Count() : AGrid.CountU()) - 1;
  const int LastV = (V ? V->Count() : AGrid.CountV()) - 1;
  if (UMax > LastU) UMax = LastU;
  if (VMax > LastV) VMax = LastV;
  // Negative minimums would index before the first station.
  UMin = std::max(UMin, 0);
  VMin = std::max(VMin, 0);
}

// ---------------------------------------------------------------------------------------------
// TTooOffsetGrid

TTooOffsetGrid::TTooOffsetGrid(TContourIntersectionPlane ADirectionU, TContourIntersectionPlane ADirectionV,
                               TTableOfOffsets* AOffsetTable)
    : FOffsetTable(AOffsetTable), FDirectionU(ADirectionU), FDirectionV(ADirectionV) {}

// Takes over the directions alone. Counts and cells stay as they were, so SetDimensions has to
// follow before the grid matches its new families.
void TTooOffsetGrid::Assign(const TTooOffsetGrid& AGrid) {
  FDirectionU = AGrid.FDirectionU;
  FDirectionV = AGrid.FDirectionV;
}

// Throws away all earlier offsets and creates empty cells. The old cells go first, so a refused
// size leaves an empty grid with both counts at zero. Negative counts are treated as zero.
void TTooOffsetGrid::SetDimensions(int ACountU, int ACountV) {
  FList.clear();
  FCountU = FCountV = 0;
  const long long CountU = std::max(ACountU, 0), CountV = std::max(ACountV, 0);
  // Each cell costs a line through the surface: station sets read from a file (up to a million
  // each) could otherwise ask for a trillion cells.
  if (CountU * CountV > TooMaxCells)
    throw Exception(Format("TTooOffsetGrid.SetDimensions - %d x %d offsets are too many", ACountU, ACountV));
  // Narrowing is safe here because both values started as int.
  FCountU = static_cast<int>(CountU);
  FCountV = static_cast<int>(CountV);
  const size_t N = static_cast<size_t>(FCountU) * static_cast<size_t>(FCountV);
  FList.reserve(N);
  for (size_t i = 0; i < N; ++i) FList.push_back(std::make_unique<TTooOffset>());
}

// Cells are stored with U running fastest, at U + V * FCountU. Returns null outside the grid, and
// also when the counts are set but the cells have been cleared, so readers can treat both as an
// empty cell.
const TTooOffset* TTooOffsetGrid::FindOffset(int U, int V) const {
  if (U < 0 || V < 0 || U >= FCountU || V >= FCountV) return nullptr;
  const size_t Index = static_cast<size_t>(U) + static_cast<size_t>(V) * FCountU;
  return Index < FList.size() ? FList[Index].get() : nullptr;
}

// The throwing counterpart of FindOffset, used where the cell must exist. The cast is legitimate
// because the cells are created as non-const objects and the grid merely holds pointers to them.
TTooOffset& TTooOffsetGrid::GetOffset(int U, int V) const {
  const TTooOffset* C = FindOffset(U, V);
  if (!C) throw EListError(Format("List index out of bounds (%d)", U + V * FCountU));
  return *const_cast<TTooOffset*>(C);
}

// Points into the table's own stations, so it reflects later edits at once and must not be
// deleted. It is null for a grid made without a table.
TContourIntersections* TTooOffsetGrid::IntersectsU() const {
  return FOffsetTable ? &FOffsetTable->Intersections(FDirectionU) : nullptr;
}

TContourIntersections* TTooOffsetGrid::IntersectsV() const {
  return FOffsetTable ? &FOffsetTable->Intersections(FDirectionV) : nullptr;
}

// Names V first: U sections with V waterlines gives "Waterlines on Sections". The saved file
// stores this text, so ReadFromFile must split it in the same order.
std::string TTooOffsetGrid::Caption() const {
  return ContourPlaneCaption(FDirectionV) + " on " + ContourPlaneCaption(FDirectionU);
}

// Only waterline and buttock rows can be reversed; rows of sections keep their order whatever the
// table's setting.
bool TTooOffsetGrid::ReverseRows() const {
  return (FDirectionV == ciWaterlines || FDirectionV == ciButtocks) && FOffsetTable &&
         FOffsetTable->ReverseButtockWaterlineRows();
}

void TTooOffsetGrid::Populate(TZtDataGridInterface& ADataGrid, int ADecimalPlaces) const {
  const TContourIntersections* U = IntersectsU();
  const TContourIntersections* V = IntersectsV();
  // Without cells the data grid is emptied, so no old contents remain.
  if (FCountU < 1 || FCountV < 1) {
    ADataGrid.SetColumnCount(0);
    ADataGrid.SetRowCount(0);
    return;
  }
  ADataGrid.SetColumnCount(FCountU + 1);
  ADataGrid.SetRowCount(FCountV + 1);
  const int RowCount = FCountV + 1;
  const bool Reverse = ReverseRows();
  // Row 0 holds the U stations, so data begins at row 1. With three V stations RowCount is 4, and
  // reversed rows map j = 0, 1, 2 to 3, 2, 1. Headers and cells both go through this mapping and
  // so stay aligned.
  auto RowOf = [&](int j) { return Reverse ? RowCount - (j + 1) : j + 1; };
  // Stations changed since the last generation can number fewer than the grid's cells.
  for (int i = 0; i < FCountU; ++i)
    if (U && i < U->Count()) ADataGrid.SetValue(i + 1, 0, TooUserNumber(U->GetValue(i), ADecimalPlaces));
  for (int j = 0; j < FCountV; ++j)
    if (V && j < V->Count()) ADataGrid.SetValue(0, RowOf(j), TooUserNumber(V->GetValue(j), ADecimalPlaces));
  for (int i = 0; i < FCountU; ++i)
    for (int j = 0; j < FCountV; ++j) {
      const TTooOffset* C = FindOffset(i, j);
      if (!C || C->Count() == 0) continue;
      std::string Text;
      for (int k = 0; k < C->Count(); ++k) {
        // A line can meet the surface several times; the offsets are stacked inside one cell.
        if (k > 0) Text += "\r\n";
        Text += TooUserNumber(C->GetValue(k), ADecimalPlaces);
      }
      ADataGrid.SetValue(i + 1, RowOf(j), Text);
    }
}

std::string TTooOffsetGrid::HtmlTable(const TTooGridSelection& ASelection) const {
  // Works on a copy, so the caller's selection is not changed by validation.
  TTooGridSelection S = ASelection;
  S.Validate(*this);
  const TContourIntersections* U = IntersectsU();
  const TContourIntersections* V = IntersectsV();
  auto Station = [](const TContourIntersections* Set, int Index) {
    // A station missing from the set becomes a blank header instead of an out-of-range read.
    return Set && Index < Set->Count() ? TooReportNumber(Set->GetValue(Index)) : std::string("&nbsp;");
  };
  const bool Reverse = ReverseRows();
  std::string Out = "<table>";
  Out += TooCrLf;
  Out += std::string("  <tr>") + TooCrLf + "    <th>&nbsp;</th>" + TooCrLf;
  for (int u = S.UMin; u <= S.UMax; ++u) Out += "    <th>" + Station(U, u) + "</th>" + TooCrLf;
  Out += std::string("  </tr>") + TooCrLf;
  for (int v = S.VMin; v <= S.VMax; ++v) {
    // Mirrors the order inside the selection: for rows 2 to 5, v = 2 shows row 5 and v = 5 shows
    // row 2. The header and the cells use the same Row.
    const int Row = Reverse ? S.VMax + S.VMin - v : v;
    Out += std::string("  <tr>") + TooCrLf + "    <th>" + Station(V, Row) + "</th>" + TooCrLf;
    for (int u = S.UMin; u <= S.UMax; ++u) {
      const TTooOffset* C = FindOffset(u, Row);
      const int N = C ? C->Count() : 0;
      if (N == 0) {
        Out += std::string("    <td>&nbsp;</td>") + TooCrLf;
        continue;
      }
      Out += "    <td>";
      for (int k = 0; k < N; ++k) {
        if (k > 0) Out += "<br>";
        Out += TooReportNumber(C->GetValue(k));
      }
      Out += std::string("</td>") + TooCrLf;
    }
    Out += std::string("  </tr>") + TooCrLf;
  }
  Out += std::string("</table>") + TooCrLf;
  return Out;
}

// Transposes the grid by moving its cells, so nothing has to be generated again.
void TTooOffsetGrid::FlipDirection() {
  std::vector<std::unique_ptr<TTooOffset>> Flipped;
  Flipped.reserve(FList.size());
  for (int u = 0; u < FCountU; ++u)
    for (int v = 0; v < FCountV; ++v) {
      // Reads with the old layout, which is why the counts are swapped only after the loops. In a
      // grid of 2 x 3, cell (1, 0) moves from index 1 to index 3, the place of (0, 1) in the new 3
      // x 2 layout.
      const size_t Index = static_cast<size_t>(u) + static_cast<size_t>(v) * FCountU;
      if (Index < FList.size()) Flipped.push_back(std::move(FList[Index]));
    }
  // A cleared grid keeps its counts but has no cells: it stays without cells.
  FList = std::move(Flipped);
  std::swap(FCountU, FCountV);
  std::swap(FDirectionU, FDirectionV);
}

// ---------------------------------------------------------------------------------------------
// TTooOffsetGrids

void TTooOffsetGrids::Assign(const TTooOffsetGrids& AGrids) {
  // Clearing first would empty the source as well.
  if (&AGrids == this) return;
  FList.clear();
  // The new grids are tied to this list's own table, not the source's, and start without cells.
  // Copying the pointer would make them read the stations of another table.
  for (const auto& G : AGrids.FList)
    FList.push_back(std::make_unique<TTooOffsetGrid>(G->DirectionU(), G->DirectionV(), FOffsetTable));
}

TTooOffsetGrid* TTooOffsetGrids::GetGrid(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(Format("List index out of bounds (%d)", Index));
  return FList[Index].get();
}

// Takes ownership and returns the plain pointer for further use; it stays valid until the grid is
// deleted or the list is reassigned.
TTooOffsetGrid* TTooOffsetGrids::Add(std::unique_ptr<TTooOffsetGrid> AGrid) {
  if (!AGrid) return nullptr;
  FList.push_back(std::move(AGrid));
  return FList.back().get();
}

// Destroys the grid, so pointers to it become invalid. An index out of range is ignored here,
// whereas GetGrid throws.
void TTooOffsetGrids::Delete(int Index) {
  if (Index < 0 || Index >= Count()) return;
  FList.erase(FList.begin() + Index);
}

// Looks the grid up by address; a pointer that is not in the list, null included, changes nothing.
void TTooOffsetGrids::Remove(TTooOffsetGrid* AGrid) {
  for (int i = 0; i < Count(); ++i)
    if (FList[i].get() == AGrid) {
      Delete(i);
      return;
    }
}

// The order of directions matters: waterlines on sections and sections on waterlines are different
// grids.
int TTooOffsetGrids::IndexOf(TContourIntersectionPlane ADirectionU, TContourIntersectionPlane ADirectionV) const {
  for (int i = 0; i < Count(); ++i)
    if (FList[i]->DirectionU() == ADirectionU && FList[i]->DirectionV() == ADirectionV) return i;
  return -1;
}

// ---------------------------------------------------------------------------------------------
// TTooReportStyle

TTooReportStyle::TTooReportStyle() {
  FValues.Font.Name = "Tahoma";
  FValues.Font.Size = 10;
  FValues.Font.Style = 0;
}

void TTooReportStyle::Changed() {
  if (OnChange) OnChange(*this);
}

// Fonts are compared through their text form, the same one WriteKeys stores, so setting an equal
// font raises no notification.
void TTooReportStyle::ApplyFont(const TFontSpec& Value, bool Notify) {
  if (FontToString(Value) == FontToString(FValues.Font)) return;
  FValues.Font = Value;
  if (Notify) Changed();
}

void TTooReportStyle::Assign(const TTooReportStyle& AReportStyle) {
  // Copies values only. The OnChange handler stays with its own object, and it is not called.
  FValues = AReportStyle.FValues;
  FBreakAfterGroup = AReportStyle.FBreakAfterGroup;
}

namespace {
// Stores a value and tells whether it differed. The setters notify on true alone, so writing back
// an unchanged value from a dialog does not trigger listeners.
template <typename T>
bool TooStoreChanged(T& Field, T Value) {
  if (Field == Value) return false;
  Field = Value;
  return true;
}
} // namespace

void TTooReportStyle::SetFont(const TFontSpec& Value) { ApplyFont(Value, true); }
void TTooReportStyle::SetTableBorderColor(TColor Value) {
  if (TooStoreChanged(FValues.TableBorderColor, Value)) Changed();
}
void TTooReportStyle::SetTableHeaderColor(TColor Value) {
  if (TooStoreChanged(FValues.TableHeaderColor, Value)) Changed();
}
void TTooReportStyle::SetTableCellColor(TColor Value) {
  if (TooStoreChanged(FValues.TableCellColor, Value)) Changed();
}
void TTooReportStyle::SetTableApplyAlternateCellColor(bool Value) {
  if (TooStoreChanged(FValues.TableApplyAlternateCellColor, Value)) Changed();
}
void TTooReportStyle::SetTableCellAlternateColor(TColor Value) {
  if (TooStoreChanged(FValues.TableCellAlternateColor, Value)) Changed();
}
void TTooReportStyle::SetMaxColumnCount(int32_t Value) {
  if (TooStoreChanged(FValues.MaxColumnCount, Value)) Changed();
}
void TTooReportStyle::SetTablesPerBreak(int32_t Value) {
  if (TooStoreChanged(FValues.TablesPerBreak, Value)) Changed();
}
void TTooReportStyle::SetBreakAfterTable(bool Value) {
  if (TooStoreChanged(FValues.BreakAfterTable, Value)) Changed();
}
void TTooReportStyle::SetBreakAfterGroup(bool Value) {
  if (TooStoreChanged(FBreakAfterGroup, Value)) Changed();
}
void TTooReportStyle::SetSeparateStyleSheet(bool Value) {
  if (TooStoreChanged(FValues.SeparateStyleSheet, Value)) Changed();
}

void TTooReportStyle::Initialise(bool LoadSettings) {
  if (LoadSettings) {
    const TApplicationSettings Settings;
    // Picks the overload taking settings, which in turn calls Initialise(false); the flag is what
    // stops the two from calling each other endlessly.
    Initialise(Settings);
    return;
  }
  // The user-facing defaults differ from a new style's in the font, the columns per table and the
  // separate style sheet.
  TZtReportStyleValues Defaults;
  // Starts from the current font, so font properties other than the name, size and style set below
  // survive the reset.
  Defaults.Font = FValues.Font;
  Defaults.Font.Name = "Segoe UI";
  Defaults.Font.Size = 10;
  Defaults.Font.Style = 0;
  Defaults.MaxColumnCount = 16;
  Defaults.SeparateStyleSheet = true;
  FValues = Defaults;
  FBreakAfterGroup = true;
  Changed();
}

void TTooReportStyle::Initialise(const TApplicationSettings& Settings) {
  // The handler is set aside while defaults and settings are applied, so that listeners see one
  // change with the final values instead of the intermediate ones. Moving alone need not empty the
  // source, hence the explicit null.
  const auto Notify = std::move(OnChange);
  OnChange = nullptr;
  Initialise(false);
  ReadFromApplicationSetting(Settings);
  OnChange = Notify;
  Changed();
}

std::string TTooReportStyle::StyleSheet() const { return ReportStyleSheet(FValues, false); }

void TTooReportStyle::SaveStyleSheetToCSSFile(const std::string& AFileName) const {
  TooWriteTextFile(AFileName, StyleSheet() + TooCrLf);
}

// BreakAfterGroup has to stay last, because ReadKeys stops after that key. New keys belong above
// it.
void TTooReportStyle::WriteKeys(std::ostream& F) const {
  F << "FontStyle=" << FontToString(FValues.Font) << "\n";
  F << "TableBorderColor=" << ColorToString(FValues.TableBorderColor) << "\n";
  F << "TableHeaderColor=" << ColorToString(FValues.TableHeaderColor) << "\n";
  F << "TableCellColor=" << ColorToString(FValues.TableCellColor) << "\n";
  F << "TableCellAlternateColor=" << ColorToString(FValues.TableCellAlternateColor) << "\n";
  F << "TableApplyAlternateCellColor=" << TooBoolText(FValues.TableApplyAlternateCellColor) << "\n";
  F << "MaxColumnCount=" << FValues.MaxColumnCount << "\n";
  F << "SeparateStyleSheet=" << TooBoolText(FValues.SeparateStyleSheet) << "\n";
  F << "TablesPerBreak=" << FValues.TablesPerBreak << "\n";
  F << "BreakAfterTable=" << TooBoolText(FValues.BreakAfterTable) << "\n";
  F << "BreakAfterGroup=" << TooBoolText(FBreakAfterGroup) << "\n";
}

void TTooReportStyle::ReadKeys(std::istream& F) {
  std::string Line;
  // Reads the style block from a stream that may hold more. Keys may come in any order before the
  // closing one, unknown keys are skipped, and settings without a line keep their present value.
  while (ReadBlockLine(F, Line)) {
    const size_t Eq = Line.find('=');
    // A line without "=" cannot belong to the style and ends the block.
    if (Eq == std::string::npos) return;
    const std::string Key = UpperCase(Trim(std::string_view(Line).substr(0, Eq)));
    const std::string Value = Trim(std::string_view(Line).substr(Eq + 1));
    try {
      // Turns an unreadable colour into an exception, which the catch below reports together with
      // the offending line.
      auto Colour = [&Value]() {
        const auto C = StringToColor(Value);
        if (!C) throw Exception("'" + Value + "' is not a valid colour");
        return *C;
      };
      if (Key == "FONTSTYLE") {
        TFontSpec Font = FValues.Font;
        StringToFont(Font, Value);
        ApplyFont(Font, true);
      } else if (Key == "TABLEBORDERCOLOR") FValues.TableBorderColor = Colour();
      else if (Key == "TABLEHEADERCOLOR") FValues.TableHeaderColor = Colour();
      else if (Key == "TABLECELLCOLOR") FValues.TableCellColor = Colour();
      else if (Key == "TABLECELLALTERNATECOLOR") FValues.TableCellAlternateColor = Colour();
      else if (Key == "MAXCOLUMNCOUNT") FValues.MaxColumnCount = StrToInt(Value);
      else if (Key == "TABLESPERBREAK") FValues.TablesPerBreak = StrToInt(Value);
      else if (Key == "TABLEAPPLYALTERNATECELLCOLOR") FValues.TableApplyAlternateCellColor = UpperCase(Value) == "TRUE";
      else if (Key == "SEPARATESTYLESHEET") FValues.SeparateStyleSheet = UpperCase(Value) == "TRUE";
      else if (Key == "BREAKAFTERTABLE") FValues.BreakAfterTable = UpperCase(Value) == "TRUE";
      else if (Key == "BREAKAFTERGROUP") {
        // BreakAfterGroup closes the block; returning here leaves the rest of the stream unread
        // for the caller.
        FBreakAfterGroup = UpperCase(Value) == "TRUE";
        return;
      }
    } catch (const Exception& E) {
      throw EReadError(TooErrorInLine("TTooReportStyle.ReadKeys", Line, E));
    }
  }
}

void TTooReportStyle::SaveToFile(const std::string& AFileName) const {
  std::ostringstream Out;
  Out << FileHeader << "\n";
  WriteKeys(Out);
  TooWriteTextFile(AFileName, Out.str());
}

void TTooReportStyle::LoadFromStream(std::istream& F) {
  std::string Line;
  // A missing or different header leaves the style as it was, without an error. The comparison
  // ignores case.
  if (!ReadBlockLine(F, Line) || UpperCase(Line) != UpperCase(FileHeader)) return;
  ReadKeys(F);
}

void TTooReportStyle::LoadFromFile(const std::string& AFileName) {
  std::ifstream In(AFileName, std::ios::binary);
  if (!In) throw EInOutError(LastIOResultMessage(2));
  LoadFromStream(In);
}

void TTooReportStyle::WriteToApplicationSettings(TApplicationSettings& Settings) const {
  WriteReportStyleSettings(Settings, SettingsGroup, FValues);
  // This flag is kept outside FValues, so the shared settings routine does not cover it.
  Settings.WriteBoolean(SettingsGroup, "BreakAfterGroup", FBreakAfterGroup);
}

void TTooReportStyle::ReadFromApplicationSetting(const TApplicationSettings& Settings) {
  if (ReadReportStyleSettings(Settings, SettingsGroup, FValues)) Changed();
  FBreakAfterGroup = Settings.ReadBoolean(SettingsGroup, "BreakAfterGroup", FBreakAfterGroup);
}

void TTooReportStyle::WriteToApplicationSettings() const {
  TApplicationSettings Settings;
  WriteToApplicationSettings(Settings);
  Settings.Save();
}

void TTooReportStyle::ReadFromApplicationSetting() {
  const TApplicationSettings Settings;
  ReadFromApplicationSetting(Settings);
}

// ---------------------------------------------------------------------------------------------
// TTableOfOffsets

TTableOfOffsets::TTableOfOffsets()
    : FGrids(std::make_unique<TTooOffsetGrids>(this)), FContours(std::make_unique<TContours>()),
      FReportStyle(std::make_unique<TTooReportStyle>()) {}

TTableOfOffsets::~TTableOfOffsets() = default;

void TTableOfOffsets::Assign(const TTableOfOffsets& ATableOfOffsets) {
  // Copies the settings, stations, grid directions and style. The computed offsets are not carried
  // over, so Generate must run on the copy.
  FReverseButtockWaterlineRows = ATableOfOffsets.FReverseButtockWaterlineRows;
  FContours->Assign(*ATableOfOffsets.FContours);
  FGrids->Assign(*ATableOfOffsets.FGrids);
  FReportStyle->Assign(*ATableOfOffsets.FReportStyle);
}

// Sections lie at constant X, buttocks at constant Y and waterlines at constant Z. The reference
// is writable even from a const table, since the table holds its contours through a pointer.
TContourIntersections& TTableOfOffsets::Intersections(TContourIntersectionPlane ADirection) const {
  switch (ADirection) {
  case ciWaterlines: return FContours->ZContours();
  case ciButtocks: return FContours->YContours();
  default: return FContours->XContours();
  }
}

// Returns the existing grid when the pair is already present, so adding twice gives no duplicate.
TTooOffsetGrid* TTableOfOffsets::Add(TContourIntersectionPlane ADirectionU, TContourIntersectionPlane ADirectionV) {
  const int Index = FGrids->IndexOf(ADirectionU, ADirectionV);
  if (Index >= 0) return FGrids->GetGrid(Index);
  return FGrids->Add(std::make_unique<TTooOffsetGrid>(ADirectionU, ADirectionV, this));
}

void TTableOfOffsets::Delete(int Index) { FGrids->Delete(Index); }
void TTableOfOffsets::Delete(TTooOffsetGrid* AGrid) { FGrids->Remove(AGrid); }

void TTableOfOffsets::Generate(TObject* ASurface, IProgress* AProgress) {
  TProcessTiming Timing;
  long long Total = 0;
  // First pass: sizes every grid and counts the lines to compute. An oversized grid throws here,
  // before the progress display opens or any surface is sampled. Earlier offsets are gone from
  // this point on, even if no usable surface follows.
  for (int g = 0; g < FGrids->Count(); ++g) {
    TTooOffsetGrid* Grid = FGrids->GetGrid(g);
    const int CountU = Intersections(Grid->DirectionU()).Count();
    const int CountV = Intersections(Grid->DirectionV()).Count();
    Grid->SetDimensions(CountU, CountV);
    Total += static_cast<long long>(CountU) * CountV;
  }
  if (AProgress) {
    AProgress->SetCaption("Table of Offsets");
    AProgress->BeginProgress();
  }
  // Must come after BeginProgress; it closes the display on the early return below as well as on
  // exceptions.
  const TTooProgressScope ProgressScope(AProgress);

  // Accepts a single surface or a collection. For anything else the grids stay sized but empty.
  std::unique_ptr<TSurfaceMeshs> Meshes;
  if (auto* Surface = dynamic_cast<TSurface*>(ASurface)) Meshes = std::make_unique<TSurfaceMeshs>(Surface, sdoHigh);
  else if (auto* Surfaces = dynamic_cast<TSurfaces*>(ASurface)) Meshes = std::make_unique<TSurfaceMeshs>(*Surfaces, sdoHigh);
  else return;
  Timing.RecordStage("CreateMesh");

  long long Done = 0;
  for (int g = 0; g < FGrids->Count(); ++g) {
    TTooOffsetGrid* Grid = FGrids->GetGrid(g);
    const TContourIntersectionPlane DU = Grid->DirectionU(), DV = Grid->DirectionV();
    if (AProgress) AProgress->SetMessage(ContourPlaneCaption(DU) + " / " + ContourPlaneCaption(DV));
    const TContourIntersections& U = Intersections(DU);
    const TContourIntersections& V = Intersections(DV);
    const TTooLineKind Kind = TooLineKindOf(DU, DV);
    // The counts were taken from these same station sets in the first pass, so the station indexes
    // below are in range.
    for (int i = 0; i < Grid->CountU(); ++i)
      for (int j = 0; j < Grid->CountV(); ++j) {
        // A family paired with itself gives no line: its cells stay empty.
        if (DU != DV) {
          // For section 10 and waterline 2 the base is (10, 0, 2) and the direction (0, 1, 0), so
          // each hit contributes its Y. The measured coordinate stays 0 in the base, as the line
          // is infinite.
          TMVector Base{0, 0, 0};
          TooSetStation(Base, DU, U.GetValue(i));
          TooSetStation(Base, DV, V.GetValue(j));
          if (auto Hits = Meshes->Intersection({Base, Kind.Direction})) {
            TTooOffset& Offset = Grid->GetOffset(i, j);
            for (int k = 0; k < Hits->Count(); ++k) Offset.Add(TooCoordinate(Hits->GetIntersection(k)->Position, Kind.Measured));
          }
        }
        // Counted for skipped pairs too, because Total includes them; otherwise the display would
        // not reach 100.
        ++Done;
        // Total cannot be zero here, since being inside the loops means that at least one cell was
        // counted.
        if (AProgress) AProgress->SetProgress(static_cast<int32_t>(Done * 100 / Total));
      }
  }
  Timing.RecordStage("Intersctions");
  Meshes.reset();
  Timing.Report();
}

void TTableOfOffsets::Draw(IGraphics& View, TEditHandleIcon Icon) const {
  for (int g = 0; g < FGrids->Count(); ++g) {
    const TTooOffsetGrid* Grid = FGrids->GetGrid(g);
    const TContourIntersectionPlane DU = Grid->DirectionU(), DV = Grid->DirectionV();
    // One family paired with itself defines no line, so there is no point to place.
    if (DU == DV) continue;
    const TContourIntersections& U = Intersections(DU);
    const TContourIntersections& V = Intersections(DV);
    const TTooLineKind Kind = TooLineKindOf(DU, DV);
    // Stations can be edited after Generate, so the loops stop at the smaller of the cell count
    // and the station count.
    for (int i = 0; i < std::min(Grid->CountU(), U.Count()); ++i)
      for (int j = 0; j < std::min(Grid->CountV(), V.Count()); ++j) {
        const TTooOffset* Offset = Grid->FindOffset(i, j);
        for (int k = 0; Offset && k < Offset->Count(); ++k) {
          TMVector P{0, 0, 0};
          TooSetStation(P, DU, U.GetValue(i));
          TooSetStation(P, DV, V.GetValue(j));
          // Rebuilds the point from its parts: section 10, waterline 2 and offset 3.5 give (10,
          // 3.5, 2).
          TooSetCoordinate(P, Kind.Measured, Offset->GetValue(k));
          View.EditHandle(P.X, P.Y, P.Z, Icon);
        }
      }
  }
}

std::string TTableOfOffsets::HTMLReportText(const std::string& AFileName) const {
  const TTooReportStyle& Style = *FReportStyle;
  // Out-of-range values can only come from a style file or the settings: a table holds at least
  // one column and at least one table goes on a page.
  const int Columns = std::max(Style.MaxColumnCount(), 0);
  // Also keeps the n % PerBreak below from dividing by zero.
  const int PerBreak = std::max(Style.TablesPerBreak(), 1);
  std::string Out;
  auto Line = [&Out](const std::string& Text) { Out += Text + TooCrLf; };
  Line("<html>");
  Line("<head>");
  Line("<title>Vazi Rizu</title>");
  if (Style.SeparateStyleSheet())
    Line(Format("<link href=\"%s\" rel=\"stylesheet\" type=\"text/css\">", TooWithoutFolder(TooWithExtension(AFileName, ".css"))));
  else {
    Line("<style>");
    Line(Style.StyleSheet());
    Line("</style>");
  }
  Line("</head>");
  Line("<body>");
  Line("<div class=\"report\">");
  Line("<header><h1>Vazi Rizu</h1></header>");
  for (int g = 0; g < FGrids->Count(); ++g) {
    const TTooOffsetGrid* Grid = FGrids->GetGrid(g);
    // The dereference needs grids that know their table. Those made by TTableOfOffsets::Add, or
    // copied by the list's Assign, do.
    const TContourIntersections& U = *Grid->IntersectsU();
    const TContourIntersections& V = *Grid->IntersectsV();
    // Grids that were not generated yet, or whose stations were removed since, get no article at
    // all.
    if (Grid->CountU() < 1 || Grid->CountV() < 1 || U.Count() < 1 || V.Count() < 1) continue;
    const std::string CaptionU = ContourPlaneCaption(Grid->DirectionU());
    const std::string CaptionV = ContourPlaneCaption(Grid->DirectionV());
    Line(Style.BreakAfterGroup() ? "<article style=\"page-break-after: always;\">" : "<article>");
    TTooGridSelection S;
    S.VMin = 0;
    S.VMax = V.Count() - 1;
    S.UMin = 0;
    // Splits a wide grid into consecutive column ranges, each in its own section with all rows. n
    // counts these tables and restarts for every grid.
    for (int n = 1; S.UMin <= U.Count() - 1; ++n) {
      // The sum is done in 64 bits because a very large column setting would overflow an int; the
      // last station then caps it.
      S.UMax = static_cast<int32_t>(std::min<long long>(static_cast<long long>(S.UMin) + Columns, U.Count() - 1));
      S.Validate(*Grid);
      // With two tables per break, the sections with n = 2, 4, 6 and so on carry the page break.
      Line(Style.BreakAfterTable() && n % PerBreak == 0 ? "<section style=\"page-break-after: always;\">" : "<section>");
      if (n == 1) Line("<h2>" + CaptionV + " on " + CaptionU + "</h2>");
      Line(Format("<p>%s: %0.3f to %0.3f</p>", CaptionV, V.GetValue(S.VMin), V.GetValue(S.VMax)));
      Line(Format("<p>%s: %0.3f to %0.3f</p>", CaptionU, U.GetValue(S.UMin), U.GetValue(S.UMax)));
      Out += Grid->HtmlTable(S);
      Line("</section>");
      // UMax is never below UMin at this point, so the range always advances and the loop ends.
      S.UMin = S.UMax + 1;
    }
    Line("</article>");
  }
  Line("</div>");
  Line("</body>");
  Line("</html>");
  return Out;
}

void TTableOfOffsets::HTMLReport(const std::string& AFileName) const {
  // Written next to the report under the same base name, which is the name the link in the HTML
  // refers to.
  if (FReportStyle->SeparateStyleSheet()) FReportStyle->SaveStyleSheetToCSSFile(TooWithExtension(AFileName, ".css"));
  TooWriteTextFile(AFileName, HTMLReportText(AFileName));
}

void TTableOfOffsets::WriteTofile(std::ostream& F) const {
  // The order is part of the format: the flag and the stations, then the grid count with one
  // caption per grid, then the style keys. ReadFromFile expects them in this sequence.
  F << "ReverseButtockWaterlineRows=" << TooBoolText(FReverseButtockWaterlineRows) << "\n";
  FContours->WriteToFile(F);
  F << "GridCount=" << FGrids->Count() << "\n";
  for (int g = 0; g < FGrids->Count(); ++g) F << FGrids->GetGrid(g)->Caption() << "\n";
  FReportStyle->WriteKeys(F);
}

void TTableOfOffsets::ReadFromFile(std::istream& F) {
  // The station lines are gathered and read as one block, which sorts each set once.
  std::string StationLines;
  std::string Line, Key, Value;
  bool LeftLoop = false;
  while (ReadBlockLine(F, Line)) {
    // An empty line ends the table. Nothing after it is read, so grids and style keep their
    // present state.
    if (Line.empty()) break;
    const size_t Eq = Line.find('=');
    if (Eq == std::string::npos) continue;
    Key = UpperCase(Trim(std::string_view(Line).substr(0, Eq)));
    Value = Trim(std::string_view(Line).substr(Eq + 1));
    if (Key == "REVERSEBUTTOCKWATERLINEROWS") FReverseButtockWaterlineRows = UpperCase(Value).find("TRUE") != std::string::npos;
    else if (Key == "X" || Key == "Y" || Key == "Z") StationLines += Key + "=" + Value + "\n";
    else {
      // The first key that is neither the flag nor a station leaves the loop with Key, Value and
      // Line still holding it, for use as the grid count below.
      LeftLoop = true;
      break;
    }
  }
  std::istringstream Stations(StationLines);
  // Done before the grid count is checked, so a block made of stations alone is still loaded.
  FContours->ReadFromfile(Stations);
  if (!LeftLoop || Key != "GRIDCOUNT") return;
  int Count = 0;
  try {
    Count = StrToInt(Value);
  } catch (const Exception& E) {
    throw EReadError(TooErrorInLine("TTableOfOffsets.ReadFromFile", Line, E));
  }
  // Grids are added to those already in the table, and repeated captions are merged by Add. The
  // new ones have no cells until Generate runs.
  for (int g = 0; g < Count; ++g) {
    std::string Caption;
    if (!ReadBlockLine(F, Caption))
      throw EReadError(Format("TTableOfOffsets.ReadFromFile - Grid %d of %d is missing", g + 1, Count));
    // "Sections on Buttocks" already splits inside the first word, into "Secti" and "s on
    // Buttocks". The pair still comes out right, because text without a family name counts as
    // sections and the rest still contains "Buttocks".
    const size_t On = UpperCase(Caption).find("ON");
    const std::string Before = On == std::string::npos ? Caption : Caption.substr(0, On);
    const std::string After = On == std::string::npos ? std::string() : Caption.substr(On + 2);
    // The caption names V before U, so the two halves are passed in swapped order.
    Add(ContourPlaneFromText(After), ContourPlaneFromText(Trim(Before)));
  }
  FReportStyle->ReadKeys(F);
}

void TTableOfOffsets::SavetoFile(const std::string& AFileName) const {
  // The text is built in memory first, so an exception while writing the parts does not touch the
  // file.
  std::ostringstream Out;
  WriteTofile(Out);
  TooWriteTextFile(AFileName, Out.str());
}

} // namespace hulvane
