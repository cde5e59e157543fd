/*
 * Measures how far a point cloud lies from a set of surfaces and prepares the result for display.
 * Each surface becomes a mesh of points with normals; each mesh point gets a box-shaped window,
 * and the cloud points inside it give a mean offset along the normal and its deviation. Area
 * weights combine these into figures per mesh and overall. Vertex, index and texture arrays follow
 * the mesh points in one shared order. Building the arrays also sets the area weights, so it has
 * to come before the statistics; texture data is marked stale by the setters and regenerated
 * separately.
 */
#include "pointcloud/analysis/SurfaceFitAnalysis.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <numbers>
#include <sstream>

#include "foundation/Exception.h"
#include "foundation/PlatformServices.h"
#include "foundation/Progress.h"
#include "kernel/Surface.h"
#include "kernel/SurfaceList.h"
#include "pointcloud/CloudPointManager.h"
#include "pointcloud/analysis/SurfaceFitShading.h"

namespace hulvane {

namespace surface_fit {

TMVector Minus(const TMVector& A, const TMVector& B) { return {A.X - B.X, A.Y - B.Y, A.Z - B.Z}; }
TMVector Plus(const TMVector& A, const TMVector& B) { return {A.X + B.X, A.Y + B.Y, A.Z + B.Z}; }
TMVector Times(const TMVector& A, double S) { return {A.X * S, A.Y * S, A.Z * S}; }
double Dot(const TMVector& A, const TMVector& B) { return A.X * B.X + A.Y * B.Y + A.Z * B.Z; }
TMVector Cross(const TMVector& A, const TMVector& B) {
  return {A.Y * B.Z - A.Z * B.Y, A.Z * B.X - A.X * B.Z, A.X * B.Y - A.Y * B.X};
}
double Distance(const TMVector& A, const TMVector& B) { return Minus(A, B).Length(); }

// A root of a value that rounding may have pushed just below zero.
double SafeRoot(double ARadicand) { return ARadicand > 0 && std::isfinite(ARadicand) ? std::sqrt(ARadicand) : 0; }

} // namespace surface_fit

using namespace surface_fit;

// --- TSurfaceFitAnalysisPoint

void TSurfaceFitAnalysisPoint::InitialiseSampling(int ARow, int AColumn) {
  // Taken afresh on each run, because the window sizes of the analysis may have changed since the
  // mesh was made.
  CalculateWindow(ARow, AColumn);
  FSampleCount = 0;
  FFinalised = false;
  // The limits start crossed over, so the first sample sets both.
  FMinimumOffset = MaxDouble;
  FMaximumOffset = -MaxDouble;
  FSumSample = FSumSampleSqr = 0;
  FMeanOffset = FStandardDeviationOffset = 0;
}

// Places the sampling box on the surface point, Axis1 along the normal and the other two across
// it. The extents are full edge lengths, which InWindow halves.
void TSurfaceFitAnalysisPoint::CalculateWindow(int U, int V) {
  FWindow.Centre = FSurfacePoint;
  FWindow.Axis1 = FSurfaceNormal.Normalised();
  PlaneAxes(FWindow.Axis1, FWindow.Axis2, FWindow.Axis3);
  const TSurfaceFitAnalysisMesh& M = *FMesh;
  // Straight distances between opposite edges of the mesh, through this point's row and column.
  // They need the end points to exist, so the mesh must be complete before this is called.
  const double D1 = Distance(M.GetPoint(U, 0)->FSurfacePoint, M.GetPoint(U, M.FCountV - 1)->FSurfacePoint);
  const double D2 = Distance(M.GetPoint(0, V)->FSurfacePoint, M.GetPoint(M.FCountU - 1, V)->FSurfacePoint);
  const double Shorter = D1 < D2 ? D1 : D2;
  const TSurfaceFitAnalysis* A = M.FAnalysis;
  FWindowLength = A ? A->SampleWindowLength() : 0;
  FWindowWidth = A ? A->SampleWindowWidth() : 0;
  // A window is at most a quarter of the shorter distance wide, and a narrowed one at most ten
  // times as long as wide. With a shorter distance of 2, a width of 1 and a length of 20 become
  // 0.5 and 5. A mesh with a single point in one direction has a distance of 0, and so a window of
  // no width.
  if (FWindowWidth > 0.25 * Shorter) {
    FWindowWidth = 0.25 * Shorter;
    if (10 * FWindowWidth < FWindowLength) FWindowLength = 10 * FWindowWidth;
  }
  FWindow.Extent1 = FWindowLength;
  FWindow.Extent2 = FWindow.Extent3 = FWindowWidth;
}

bool TSurfaceFitAnalysisPoint::InWindow(const TMVector& P) const {
  const TSurfaceFitAnalysis* A = FMesh ? FMesh->FAnalysis : nullptr;
  // Near the centre plane a window may reach across it onto the other side of a hull; a normal
  // pointing well into +Y refuses the points strictly beyond the plane.
  if (A && A->SampleAcrossCL() && FSurfaceNormal.Y > std::sin(A->SampleAcrossCLNormalAngle())) {
    // Points with Y exactly 0, on the surface or in the cloud, are not refused here.
    if ((P.Y > 0 && FSurfacePoint.Y < 0) || (P.Y < 0 && FSurfacePoint.Y > 0)) return false;
  }
  const TMVector D = Minus(P, FWindow.Centre);
  // The difference is projected on each axis in turn, so the test works for any orientation;
  // points on the faces count as inside.
  return std::abs(Dot(D, FWindow.Axis1)) <= FWindow.Extent1 / 2 &&
         std::abs(Dot(D, FWindow.Axis2)) <= FWindow.Extent2 / 2 &&
         std::abs(Dot(D, FWindow.Axis3)) <= FWindow.Extent3 / 2;
}

void TSurfaceFitAnalysisPoint::Sample(const TCloudPoint& APoint) {
  const TMVector P{APoint.X, APoint.Y, APoint.Z};
  if (!InWindow(P)) return;
  // Signed distance along the normal: positive on the side the normal points to.
  const double D = Dot(Minus(P, FSurfacePoint), FSurfaceNormal);
  // Only running sums are kept, so memory does not grow with the number of cloud points and they
  // may come in any order.
  FSumSample += D;
  FSumSampleSqr += D * D;
  if (D < FMinimumOffset) FMinimumOffset = D;
  if (D > FMaximumOffset) FMaximumOffset = D;
  ++FSampleCount;
}

// Turns the sums into mean, sample point and standard deviation. A point without samples keeps the
// mean of 0 set by InitialiseSampling.
void TSurfaceFitAnalysisPoint::FinaliseSampling() {
  const int N = FSampleCount;
  // FSumSampleSqr is scaled in place below, so a second pass would spoil the deviation; the flag
  // prevents it until sampling starts again.
  if (N <= 0 || FFinalised) return;
  FFinalised = true;
  FMeanOffset = FSumSample / N;
  FSamplePoint = Plus(FSurfacePoint, Times(FSurfaceNormal, FMeanOffset));
  if (N >= 2) {
    FSumSampleSqr *= N;
    // Sample deviation with N - 1. Offsets 1, 2, 3 have the sum 6 and squares 14: (3 x 14 - 36) /
    // (3 x 2) = 1, so the deviation is 1. A single sample has none and keeps 0.
    FStandardDeviationOffset = SafeRoot((FSumSampleSqr - FSumSample * FSumSample) / (double(N) * (N - 1)));
  }
}

// --- TSurfaceFitAnalysisMesh

TSurfaceFitAnalysisMesh::TSurfaceFitAnalysisMesh(TSurface& ASurface, const TDigitisationParameters& UArray,
                                                 const TDigitisationParameters& VArray,
                                                 TSurfaceFitAnalysis* AAnalysis)
    : FAnalysis(AAnalysis) {
  GenerateMesh(ASurface, UArray, VArray);
}

void TSurfaceFitAnalysisMesh::Clear() {
  FList.clear();
  FCountU = FCountV = 0;
}

// Evaluates the surface on the grid of parameters, U running fastest. The vertex and texture
// arrays are filled in the same order, so it cannot be changed here alone.
void TSurfaceFitAnalysisMesh::GenerateMesh(TSurface& ASurface, const TDigitisationParameters& UArray,
                                           const TDigitisationParameters& VArray) {
  FSize.Clear();
  FList.clear();
  FCountU = static_cast<int>(UArray.size());
  FCountV = static_cast<int>(VArray.size());
  // A B-spline surface's own derivatives sum the span's basis functions and their derivatives
  // over its control points; every surface answers the point and both first partials.
  for (double V : VArray)
    for (double U : UArray) {
      const TSurfaceDerivatives D = ASurface.Derivatives(U, V);
      auto P = std::make_unique<TSurfaceFitAnalysisPoint>(this);
      P->FSurfacePoint = D.Q;
      // The order of the two partials fixes the side the normal points to, and with it the sign of
      // the offsets.
      P->FSurfaceNormal = Cross(D.Qu, D.Qv).Normalised();
      FSize.Add(D.Q);
      FList.push_back(std::move(P));
    }
  // A second pass, because each window is limited by distances to the far ends of its row and
  // column, which have to be in the list already.
  for (int U = 0; U < FCountU; ++U)
    for (int V = 0; V < FCountV; ++V) GetPoint(U, V)->CalculateWindow(U, V);
  CalculateWindow();
}

// Builds one box from the eight corners of each point's window. Analyse tests it against a leaf
// first and looks at the single points only when it is met.
void TSurfaceFitAnalysisMesh::CalculateWindow() {
  TRPoints Corners;
  for (const auto& P : FList) {
    const TOrientatedBox& W = P->FWindow;
    for (int I = -1; I <= 1; I += 2)
      for (int J = -1; J <= 1; J += 2)
        for (int K = -1; K <= 1; K += 2) {
          const TMVector C = Plus(Plus(Plus(W.Centre, Times(W.Axis1, I * W.Extent1 / 2)), Times(W.Axis2, J * W.Extent2 / 2)),
                                  Times(W.Axis3, K * W.Extent3 / 2));
          Corners.Add(std::make_unique<TRPoint>(C));
        }
  }
  // Without points there are no corners to build a box from.
  FWindow = FList.empty() ? TOrientatedBox{} : TOrientatedBox(Corners);
}

// Gives each point a weight from the distances between its neighbours in both directions. Only
// ratios matter, since a common factor cancels in the mean and the deviation.
void TSurfaceFitAnalysisMesh::CalculateAreaWeights() {
  const bool Flat = FCountU < 2 || FCountV < 2;
  for (int I = 0; I < FCountU; ++I)
    for (int J = 0; J < FCountV; ++J) {
      TSurfaceFitAnalysisPoint* P = GetPoint(I, J);
      if (Flat) {
        P->FAreaWeight = 0;
        continue;
      }
      const int I0 = I > 0 ? I - 1 : I, I1 = I + 1 < FCountU ? I + 1 : I;
      const int J0 = J > 0 ? J - 1 : J, J1 = J + 1 < FCountV ? J + 1 : J;
      const double A = Distance(GetPoint(I0, J)->FSurfacePoint, GetPoint(I1, J)->FSurfacePoint);
      const double B = Distance(GetPoint(I, J0)->FSurfacePoint, GetPoint(I, J1)->FSurfacePoint);
      // At an edge the distance covers one step instead of two, and doubling makes up for it. With
      // steps of 1, an inner point gets 2 x 2 = 4 and a corner (2 x 1) x (2 x 1) = 4.
      const double FU = (I == 0 || I == FCountU - 1) ? 2 : 1;
      const double FV = (J == 0 || J == FCountV - 1) ? 2 : 1;
      P->FAreaWeight = FU * A * FV * B;
    }
}

void TSurfaceFitAnalysisMesh::SaveToText(std::vector<std::string>& ALines) const {
  ALines.push_back("CountU=" + std::to_string(FCountU));
  ALines.push_back("CountV=" + std::to_string(FCountV));
  // Each number on its own: "%0.6f" of a large value has hundreds of digits.
  char Buffer[400];
  for (const auto& P : FList) {
    // LoadFromText reads these eleven numbers back by position, so order and count must change in
    // both places. Six decimals are written, so finer detail is lost in the file.
    const double Values[11] = {P->FSurfacePoint.X,  P->FSurfacePoint.Y,  P->FSurfacePoint.Z, P->FSurfaceNormal.X,
                               P->FSurfaceNormal.Y, P->FSurfaceNormal.Z, P->FSamplePoint.X,  P->FSamplePoint.Y,
                               P->FSamplePoint.Z,   P->FMeanOffset,      P->FStandardDeviationOffset};
    std::string Line;
    for (double V : Values) {
      std::snprintf(Buffer, sizeof Buffer, "%0.6f", V);
      if (!Line.empty()) Line += ' ';
      Line += Buffer;
    }
    ALines.push_back(std::move(Line));
  }
}

namespace surface_fit {

// ALine counts from 0, the message from 1.
[[noreturn]] void BadLine(size_t ALine, const std::string& AWhat) {
  throw EReadError("Surface fit analysis file, line " + std::to_string(ALine + 1) + ": " + AWhat);
}

// Reading through this turns a file that ends early into an error with its line number, not an
// access past the end.
const std::string& LineAt(const std::vector<std::string>& ALines, size_t ALine) {
  if (ALine >= ALines.size()) BadLine(ALine, "the file ends early");
  return ALines[ALine];
}

// The whole number after the "=" of a "Name=" line.
int CountAfter(const std::vector<std::string>& ALines, size_t ALine, const std::string& AName) {
  const std::string& L = LineAt(ALines, ALine);
  const size_t Eq = L.find('=');
  if (Eq == std::string::npos) BadLine(ALine, "expected \"" + AName + "\"");
  std::istringstream In(L.substr(Eq + 1));
  long long N = -1;
  std::string Rest;
  // Refuses a missing number, text after it ("12 x" or "12x"), a negative count and one too large
  // for an int.
  if (!(In >> N) || (In >> Rest) || N < 0 || N > std::numeric_limits<int>::max())
    BadLine(ALine, "\"" + L.substr(Eq + 1) + "\" is not a valid count");
  return static_cast<int>(N);
}

} // namespace surface_fit

// Reads one mesh from ALine on and leaves ALine at the line after it, where the next mesh starts.
void TSurfaceFitAnalysisMesh::LoadFromText(const std::vector<std::string>& ALines, size_t& ALine) {
  const int NU = CountAfter(ALines, ALine++, "CountU=");
  const int NV = CountAfter(ALines, ALine++, "CountV=");
  // Every point has its own line: a count beyond the lines left cannot be met.
  if (NU != 0 && static_cast<uint64_t>(NV) > (ALines.size() - ALine) / NU) BadLine(ALine, "fewer point lines than the counts");
  // A mesh without points in one direction has none at all: the other count, whatever it says,
  // must not drive a loop over points that are not there.
  FCountU = NV == 0 ? 0 : NU;
  FCountV = NU == 0 ? 0 : NV;
  FList.clear();
  FSize.Clear();
  for (int K = 0; K < NU * NV; ++K, ++ALine) {
    std::istringstream In(LineAt(ALines, ALine));
    double V[11];
    // Reading stops at the first value that is missing or not finite.
    for (double& X : V)
      if (!(In >> X) || !std::isfinite(X)) BadLine(ALine, "expected eleven numbers");
    // The mesh's window is measured from the squares of its points' spread: a number whose square
    // is no longer finite leaves it unmeasurable.
    for (double X : V)
      if (std::fabs(X) > 1e100) BadLine(ALine, "a number beyond 1e100");
    // The windows and sample sums are not in the file; the points get them when Analyse
    // initialises the sampling.
    auto P = std::make_unique<TSurfaceFitAnalysisPoint>(this);
    P->FSurfacePoint = {V[0], V[1], V[2]};
    P->FSurfaceNormal = {V[3], V[4], V[5]};
    P->FSamplePoint = {V[6], V[7], V[8]};
    P->FMeanOffset = V[9];
    P->FStandardDeviationOffset = V[10];
    FSize.Add(P->FSurfacePoint);
    FList.push_back(std::move(P));
  }
}

// --- TSurfaceFitAnalysis

TSurfaceFitAnalysis::TSurfaceFitAnalysis() : FSampleAcrossCLNormalAngle(std::numbers::pi / 6) { FSize.Clear(); }

TSurfaceFitAnalysis::TSurfaceFitAnalysis(TSurface& ASurface, int UCount, int VCount) : TSurfaceFitAnalysis() {
  TDigitisationParameters U, V;
  ASurface.Digitisation(UCount, VCount, U, V);
  // Arrays can only be built once the meshes are there, as their sizes are summed over all of
  // them.
  AddMesh(ASurface, U, V);
  BuildArrays();
}

TSurfaceFitAnalysis::TSurfaceFitAnalysis(TSurface& ASurface, TDigitisationQuality AQuality, int GroupCount)
    : TSurfaceFitAnalysis() {
  int UDensity = 0, VDensity = 0;
  // Two steps: the quality and the group size give the densities, and these give the parameter
  // values.
  ASurface.Digitisation(AQuality, GroupCount, UDensity, VDensity);
  TDigitisationParameters U, V;
  ASurface.Digitisation(UDensity, VDensity, U, V);
  AddMesh(ASurface, U, V);
  BuildArrays();
}

TSurfaceFitAnalysis::TSurfaceFitAnalysis(const TSurfaces& ASurfaces, TDigitisationQuality AQuality)
    : TSurfaceFitAnalysis() {
  for (int I = 0; I < ASurfaces.Count(); ++I) {
    TSurface& S = *ASurfaces.GetSurface(I);
    TDigitisationParameters U, V;
    // The number of surfaces goes in as the group size, so the digitisation can take account of
    // how many are shown together.
    S.Digitisation(AQuality, ASurfaces.Count(), U, V);
    AddMesh(S, U, V);
  }
  BuildArrays();
}

TSurfaceFitAnalysis::~TSurfaceFitAnalysis() = default;

void TSurfaceFitAnalysis::AddMesh(TSurface& ASurface, const TDigitisationParameters& U,
                                  const TDigitisationParameters& V) {
  // The mesh keeps a plain pointer back to this analysis for the window settings, so the analysis
  // has to stay at its address while it has meshes.
  FList.push_back(std::make_unique<TSurfaceFitAnalysisMesh>(ASurface, U, V, this));
}

void TSurfaceFitAnalysis::Clear() {
  FSize.Clear();
  FVertexArray.clear();
  FColorArray.clear();
  FTextureArray.clear();
  FIndexArray.clear();
  FTextureDefinitionArray.clear();
  // A size of 0 makes GenerateTextureCoordinates build the texture again before using it.
  FTextureSize = 0;
  FVertexSize = FIndexSize = 0;
  FList.clear();
}

const TMaxMin& TSurfaceFitAnalysis::Size() {
  // Gathered from the meshes when first needed and then kept; adding the same boxes again would
  // not change it.
  if (!MaxMinHasTwoDimensions(FSize))
    for (const auto& M : FList) FSize.Add(M->FSize);
  return FSize;
}

// Visits U in the outer loop, unlike the arrays, so it suits work in which the order of points
// does not matter.
template <class F> void TSurfaceFitAnalysis::ForEachPoint(F AFunction) {
  for (const auto& M : FList)
    for (int U = 0; U < M->FCountU; ++U)
      for (int V = 0; V < M->FCountV; ++V) AFunction(*M, *M->GetPoint(U, V), U, V);
}

// Walks the map leaf by leaf, so that a cloud point is tested only against mesh points whose
// window meets its leaf. Needs a map. A cancelled run ends with unsampled points and no analysis,
// not with part of a result.
void TSurfaceFitAnalysis::Analyse(TCloudPointManager& ACloudPoints, IProgress& AProgress) {
  if (!ACloudPoints.HasMap()) throw Exception(NoMapMessage);
  TCloudPointTreeMap& Map = *ACloudPoints.Map();
  AProgress.SetCaption("Analysing Surface");
  AProgress.SetMessage("Processing Map Points");
  AProgress.BeginProgress();
  bool Cancelled = false;
  try {
    TSurfaceFitAnalysisPoints Candidates;
    const int L = Map.LeafCount();
    ForEachPoint([](TSurfaceFitAnalysisMesh&, TSurfaceFitAnalysisPoint& P, int U, int V) {
      P.InitialiseSampling(U, V);
    });
    // The mesh boxes are built from the points' windows, which the step above has just renewed.
    for (const auto& M : FList) M->CalculateWindow();
    int K = 0;
    for (TCloudPointTreeVolume* Leaf : Map.Leaves()) {
      Candidates.Clear();
      for (const auto& M : FList) {
        // A cheap refusal of the whole mesh before its points are tested one by one.
        if (!Leaf->Intersects(M->FWindow)) continue;
        for (int U = 0; U < M->FCountU; ++U)
          for (int V = 0; V < M->FCountV; ++V)
            if (Leaf->Intersects(M->GetPoint(U, V)->FWindow)) Candidates.Add(M->GetPoint(U, V));
      }
      // Skips reading points nobody wants, and an empty leaf, whose first and last index span no
      // points.
      if (Candidates.Count() > 0 && Leaf->RangeLength() > 0)
        for (uint64_t I = Leaf->FirstIndex(); I <= Leaf->LastIndex(); ++I) {
          const TCloudPoint P = ACloudPoints.GetPoint(I);
          // Meeting the leaf does not put a point inside the window; Sample makes that exact test
          // itself.
          for (int C = 0; C < Candidates.Count(); ++C) Candidates.GetPoint(C)->Sample(P);
        }
      ++K;
      // Every tenth leaf only, so that the display and message handling do not slow down the
      // sampling.
      if (K % 10 == 0) {
        char Buffer[80];
        std::snprintf(Buffer, sizeof Buffer, "Processing Points in Cell %d of %d", K, L);
        AProgress.SetMessage(Buffer);
        // 64 bits, because K x 100 would overflow an int from about 21.5 million leaves on.
        AProgress.SetProgress(L > 0 ? static_cast<int32_t>(int64_t(K) * 100 / L) : 100);
        // Lets pending input be handled, so that a request to cancel can be seen on the next line.
        PlatformServices().ProcessMessages();
        if (AProgress.GetCancel()) break;
      }
    }
    // Asked again after the loop, so a cancel that came after the last check still counts.
    Cancelled = AProgress.GetCancel();
    // A cancelled run clears the sums gathered so far; a complete one turns them into means and
    // deviations.
    ForEachPoint([Cancelled](TSurfaceFitAnalysisMesh&, TSurfaceFitAnalysisPoint& P, int U, int V) {
      if (Cancelled)
        P.InitialiseSampling(U, V);
      else
        P.FinaliseSampling();
    });
  } catch (...) {
    // Closes the progress display on the error path too, then passes the error on.
    AProgress.EndProgress();
    throw;
  }
  AProgress.EndProgress();
  // Done after a cancel as well, so that texture and statistics match the cleared points.
  RegenerateTexture();
  CalculateStatistics();
  FHasAnalysis = !Cancelled;
}

// Combines the points' mean offsets, weighted by area, once per mesh and once over all meshes. The
// weights come from BuildArrays, which must have run.
void TSurfaceFitAnalysis::CalculateStatistics() {
  struct TSums {
    // Without any point the limits stay crossed over, the minimum at MaxDouble and the maximum at
    // -MaxDouble.
    double Sw = 0, Sww = 0, Swd = 0, Swdd = 0, Min = MaxDouble, Max = -MaxDouble;
    void Add(double D, double W) {
      if (D < Min) Min = D;
      if (D > Max) Max = D;
      Sw += W;
      Sww += W * W;
      Swd += W * D;
      Swdd += W * D * D;
    }
    // No weight at all gives a mean of 0; weight on a single point (or rounding) gives an SD of 0.
    double Mean() const { return Sw > 0 ? Swd / Sw : 0; }
    double Deviation() const {
      // The weighted counterpart of N - 1. Offsets 1 and 3 with weight 1 each give Sw = 2, Sww =
      // 2, Swd = 4, Swdd = 10: (2 x 10 - 16) / (4 - 2) = 2, the usual sample variance. For one
      // point Sw x Sw equals Sww, and the denominator is 0.
      const double Denominator = Sw * Sw - Sww;
      return Denominator > 0 ? SafeRoot((Sw * Swdd - Swd * Swd) / Denominator) : 0;
    }
  };
  TSums All;
  for (const auto& M : FList) {
    TSums Mesh;
    for (int U = 0; U < M->FCountU; ++U)
      for (int V = 0; V < M->FCountV; ++V) {
        const TSurfaceFitAnalysisPoint& P = *M->GetPoint(U, V);
        Mesh.Add(P.FMeanOffset, P.FAreaWeight);
        All.Add(P.FMeanOffset, P.FAreaWeight);
      }
    M->FMeanOffset = Mesh.Mean();
    M->FStandardDeviationOffset = Mesh.Deviation();
    M->FMinimumOffset = Mesh.Min;
    M->FMaximumOffset = Mesh.Max;
  }
  FGlobalMeanOffset = All.Mean();
  FGlobalStandardDeviationOffset = All.Deviation();
  FGlobalMinimumOffset = All.Min;
  FGlobalMaximumOffset = All.Max;
}

// Lays all meshes end to end in shared arrays: three floats a vertex for the position, four for
// the colour, two for the texture, and four indices for each quadrilateral.
void TSurfaceFitAnalysis::BuildArrays() {
  if (FList.empty()) return;
  FVertexSize = FIndexSize = 0;
  for (const auto& M : FList) {
    FVertexSize += M->FCountU * M->FCountV;
    // A 3 x 3 mesh has 2 x 2 quadrilaterals and so 16 indices; a mesh of a single line has none.
    if (M->FCountU > 1 && M->FCountV > 1) FIndexSize += 4 * (M->FCountU - 1) * (M->FCountV - 1);
  }
  FVertexArray.assign(3 * size_t(FVertexSize), 0.0f);
  FColorArray.assign(4 * size_t(FVertexSize), 0.0f);
  FTextureArray.assign(2 * size_t(FVertexSize), 0.0f);
  FIndexArray.clear();
  FIndexArray.reserve(FIndexSize);
  uint32_t First = 0;
  size_t Vertex = 0;
  for (const auto& M : FList) {
    const int NU = M->FCountU, NV = M->FCountV;
    for (int V = 0; V < NV; ++V)
      for (int U = 0; U < NU; ++U, ++Vertex) {
        const TMVector& S = M->GetPoint(U, V)->FSurfacePoint;
        FVertexArray[3 * Vertex] = static_cast<float>(S.X);
        FVertexArray[3 * Vertex + 1] = static_cast<float>(S.Y);
        FVertexArray[3 * Vertex + 2] = static_cast<float>(S.Z);
        // A grid line of one parameter has no second vertex to run towards: its fraction is 0.
        const double A = NU > 1 ? double(U) / (NU - 1) : 0;
        const double B = NV > 1 ? double(V) / (NV - 1) : 0;
        // The colour blends over the mesh by its two fractions: the first corner is (1, 0, 0), the
        // opposite one (0, 1, 1).
        float* C = &FColorArray[4 * Vertex];
        C[0] = static_cast<float>(1 - A * B);
        C[1] = static_cast<float>(B);
        C[2] = static_cast<float>(A);
        C[3] = 1;
      }
    // Where this mesh's indices begin in the shared array; taken before any of them are added.
    M->FStartIndex = static_cast<int>(FIndexArray.size());
    for (int I = 0; I + 1 < NU; ++I)
      for (int J = 0; J + 1 < NV; ++J) {
        // The four corners in order around the quadrilateral. With NU = 4, I = 1 and J = 0 they
        // are 1, 2, 6, 5, each moved on by First, the vertices of the meshes before.
        FIndexArray.push_back(First + I + J * NU);
        FIndexArray.push_back(First + I + 1 + J * NU);
        FIndexArray.push_back(First + I + 1 + (J + 1) * NU);
        FIndexArray.push_back(First + I + (J + 1) * NU);
      }
    First += static_cast<uint32_t>(NU * NV);
    // Set here so that constructed and loaded meshes alike have weights before the statistics are
    // taken.
    M->CalculateAreaWeights();
  }
  FUpdateTextureCoordinates = true;
}

std::string TSurfaceFitAnalysis::SaveToText() const {
  // The count comes first, as LoadFromText needs it to know how many meshes to read.
  std::vector<std::string> Lines{"Count=" + std::to_string(FList.size())};
  for (const auto& M : FList) M->SaveToText(Lines);
  std::string Text;
  for (const auto& L : Lines) Text += L + "\n";
  return Text;
}

void TSurfaceFitAnalysis::SaveToFile(const std::string& AFileName) const {
  std::ofstream Out(AFileName, std::ios::binary);
  Out << SaveToText();
  // Also catches a file that could not be opened, since the stream has been in a failed state from
  // then on.
  if (!Out) throw Exception("Cannot write \"" + AFileName + "\".");
}

void TSurfaceFitAnalysis::LoadFromText(const std::string& AText) {
  std::vector<std::string> Lines;
  std::istringstream In(AText);
  for (std::string L; std::getline(In, L);) {
    // Accepts files whose lines end in carriage return and line feed.
    if (!L.empty() && L.back() == '\r') L.pop_back();
    Lines.push_back(L);
  }
  size_t Line = 0;
  const int N = CountAfter(Lines, Line++, "Count=");
  for (int I = 0; I < N; ++I) {
    auto M = std::make_unique<TSurfaceFitAnalysisMesh>();
    // The default constructor is given no analysis, and without one the windows would have size 0.
    M->FAnalysis = this;
    M->LoadFromText(Lines, Line);
    FList.push_back(std::move(M));
  }
  // Comes before the statistics because it sets the area weights, which are not stored in the
  // file.
  BuildArrays();
  CalculateStatistics();
}

void TSurfaceFitAnalysis::LoadFromFile(const std::string& AFileName) {
  std::ifstream In(AFileName, std::ios::binary);
  if (!In) throw Exception("Cannot open \"" + AFileName + "\".");
  std::ostringstream Text;
  Text << In.rdbuf();
  // An empty file arrives here as empty text and is refused for its missing first line.
  LoadFromText(Text.str());
}

// --- Display settings

void TSurfaceFitAnalysis::SetMeasurement(TSurfaceFitAnalysisMeasure A) {
  if (A == FMeasure) return;
  FMeasure = A;
  // These measures work with a single tolerance only; SetDisplay keeps to the same rule.
  if (IsWithinCloudMeasure(A)) FShading = asSingleTolerance;
  // The colour model has to suit the new measure and shading before the texture is made from all
  // three.
  ValidateColorModel();
  RegenerateTexture();
}

void TSurfaceFitAnalysis::SetDisplay(TSurfaceFitAnalysisShading A) {
  if (A == FShading) return;
  FShading = IsWithinCloudMeasure(FMeasure) ? asSingleTolerance : A;
  ValidateColorModel();
  RegenerateTexture();
}

void TSurfaceFitAnalysis::SetColorModel(TSurfaceFitAnalysisColor A) {
  if (A == FColorModel) return;
  FColorModel = A;
  // A colour change alters the texels but not where a point lies in the texture, so the
  // coordinates stay valid.
  FUpdateTextureMap = true;
}

void TSurfaceFitAnalysis::SetColor1(uint32_t A) {
  if (A == FColor1) return;
  FColor1 = A;
  // The two colours matter to the texture only in the two-colour model; otherwise they are just
  // stored.
  if (FColorModel == acTwoColor) FUpdateTextureMap = true;
}

void TSurfaceFitAnalysis::SetColor2(uint32_t A) {
  if (A == FColor2) return;
  FColor2 = A;
  if (FColorModel == acTwoColor) FUpdateTextureMap = true;
}

void TSurfaceFitAnalysis::SetBandCount(int A) {
  if (A == FBandCount) return;
  FBandCount = A;
  // The number of bands enters both the texels and the coordinates, so one flag would not be
  // enough.
  RegenerateTexture();
}

void TSurfaceFitAnalysis::SetTolerance(float A) {
  if (A == FTolerance) return;
  FTolerance = A;
  // The tolerance is no input of the texels; it only moves the points within the texture.
  FUpdateTextureCoordinates = true;
}

void TSurfaceFitAnalysis::ValidateColorModel() { FColorModel = ValidColorModel(FMeasure, FShading, FColorModel); }

void TSurfaceFitAnalysis::GenerateTextureMap() {
  TSurfaceFitTexture T = SurfaceFitTexels(FMeasure, FShading, FColorModel, FBandCount, FColor1, FColor2);
  FTextureSize = T.Size;
  FTextureDefinitionArray = std::move(T.Texels);
  FUpdateTextureMap = false;
}

// Gives each vertex its place in the texture from the measured offsets, with the texture itself
// brought up to date first if needed.
void TSurfaceFitAnalysis::GenerateTextureCoordinates() {
  if (FList.empty()) return;
  // Sided bands place their coordinates by the texture's width: the texture must be current.
  if (FUpdateTextureMap || FTextureSize == 0) GenerateTextureMap();
  // Filled in only now, because generating the texture may have changed FTextureSize.
  const TSurfaceFitSettings Settings{FMeasure, FShading, FTolerance, FBandCount, FTextureSize};
  FTextureArray.assign(2 * size_t(FVertexSize), 0.0f);
  size_t Vertex = 0;
  for (const auto& M : FList)
    for (int V = 0; V < M->FCountV; ++V)
      for (int U = 0; U < M->FCountU && Vertex < size_t(FVertexSize); ++U, ++Vertex) {
        const auto ST = SurfaceFitTextureCoordinate(Settings, *M->GetPoint(U, V));
        FTextureArray[2 * Vertex] = ST[0];
        FTextureArray[2 * Vertex + 1] = ST[1];
      }
  FUpdateTextureCoordinates = false;
}

} // namespace hulvane
