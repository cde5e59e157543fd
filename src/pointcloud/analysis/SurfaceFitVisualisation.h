#pragma once
// The display controller of the deviation analysis window: one analysis shown with the cloud it
// was measured against at three levels of detail (every patch, one patch, one analysis point with
// its window, the map cells the window meets and the cloud points it catches). It keeps the drawn
// subsets of the cloud around the analysis and around the selected patch, the selection, the
// highlight under the mouse and the set of things to draw. The analysis, the dataset and the
// progress belong to the window.
#include <cstdint>
#include <memory>

#include "foundation/ScreenGeometry.h"
#include "foundation/ZtColors.h"
#include "pointcloud/analysis/SurfaceFitAnalysis.h"

namespace hulvane {

class IProgress;
class TCloudPointList;
class TCloudPointTreeVolumes;
class TCloudPointVisualisation;

enum TSurfaceFitVisualisationState : uint8_t { vsAnalysis, vsPatch, vsPoint };

enum TSurfaceFitVisualisationOption : uint16_t {
  voPatch = 1,
  voPoints = 2,
  voMap = 4,
  voPatchAnalysis = 8,
  voPatchNormals = 16,
  voPatchWindow = 32,
  voPatchSampleWindows = 64,
  voPatchSampleAnalysis = 128,
  voPatchMeanSample = 256,
  voSampleWindow = 512,
  voSampleVolumes = 1024,
  voSampleAnalysis = 2048,
  voSamplePoints = 4096
};
// A set of the options: their bits or-ed together.
using TSurfaceFitVisualisationOptions = uint16_t;

class TSurfaceFitVisualisation {
public:
  static constexpr int SubsetCount = 100000;

  // AAnalysis must hold at least one mesh. The subsets around the analysis and around patch 0 are
  // built, and point (0, 0) of patch 0 is sampled.
  TSurfaceFitVisualisation(TSurfaceFitAnalysis& AAnalysis, TCloudPointManager& ACloudPoints, IProgress* AProgress);
  ~TSurfaceFitVisualisation();
  TSurfaceFitVisualisation(const TSurfaceFitVisualisation&) = delete;
  TSurfaceFitVisualisation& operator=(const TSurfaceFitVisualisation&) = delete;

  // The selected point, nullptr in vsAnalysis.
  TSurfaceFitAnalysisPoint* AnalysisPoint() const { return FState == vsAnalysis ? nullptr : FAnalysisPoint; }
  TSurfaceFitAnalysisPoint* SelectedPoint() const { return FAnalysisPoint; }
  int PatchIndex() const { return FPatchIndex; }
  // Callers keep the index within the meshes.
  void SetPatchIndex(int Value);
  int PointIndexU() const { return FPointIndexU; }
  int PointIndexV() const { return FPointIndexV; }
  // Ignored outside the selected mesh.
  void SetPointIndexU(int Value);
  void SetPointIndexV(int Value);
  TSurfaceFitVisualisationState State() const { return FState; }
  void SetState(TSurfaceFitVisualisationState Value) { FState = Value; }
  TSurfaceFitVisualisationOptions Options() const { return FOptions; }
  void SetOptions(TSurfaceFitVisualisationOptions Value) { FOptions = Value; }
  bool HasOption(TSurfaceFitVisualisationOption A) const { return (FOptions & A) != 0; }
  void SetOption(TSurfaceFitVisualisationOption A, bool AOn) {
    FOptions = static_cast<TSurfaceFitVisualisationOptions>(AOn ? FOptions | A : FOptions & ~A);
  }

  // The mesh under the screen point (-1 for none) made the highlight; HighlightPatch is true when
  // the highlight changed.
  int SelectPatch(const TPoint& ScreenPoint, IGraphics& View, int ScreenDistance);
  bool HighlightPatch(const TPoint& ScreenPoint, IGraphics& View, int ScreenDistance);
  // The point of the selected mesh under the screen point ((-1, -1) for none).
  TPoint SelectPoint(const TPoint& ScreenPoint, IGraphics& View, int ScreenDistance);
  bool HighlightPoint(const TPoint& ScreenPoint, IGraphics& View, int ScreenDistance);
  void ClearHighlight();
  int HighlightedMesh() const { return FHighlightedMesh; }
  TPoint HighlightedPoint() const { return FHighlightedPoint; }

  TCloudPointVisualisation& FullVisualisation() const { return *FFullVisualisation; }
  TCloudPointVisualisation& PatchVisualisation() const { return *FPatchVisualisation; }
  TCloudPointList& PointVisualisation() const { return *FPointVisualisation; }
  TCloudPointTreeVolumes& SampleVolumes() const { return *FSampleVolumes; }

  void Draw(IGraphics& View);

private:
  void GenerateFullVisualisation();
  void GeneratePatchVisualisation();
  void GeneratePointSample();
  // The subset of the points inside the box, at most ACount, into AInto; an empty box gives an
  // empty subset; a cancel leaves AInto as it was.
  void BuildSubset(TCloudPointVisualisation& AInto, const TMaxMin& ABox, int ACount, IProgress* ABuildProgress);
  TSurfaceFitAnalysisMesh* Mesh() const { return FAnalysis.GetMesh(FPatchIndex); }
  void DrawHighlight(IGraphics& View);

  IProgress* FProgress;
  TSurfaceFitAnalysis& FAnalysis;
  TCloudPointManager& FCloudPoints;
  int FPatchIndex = 0;
  int FPointIndexU = 0, FPointIndexV = 0;
  TSurfaceFitAnalysisPoint* FAnalysisPoint = nullptr;
  int FFullVisualisationCount = SubsetCount, FPatchVisualisationCount = SubsetCount;
  std::unique_ptr<TCloudPointVisualisation> FFullVisualisation, FPatchVisualisation;
  std::unique_ptr<TCloudPointList> FPointVisualisation;
  std::unique_ptr<TCloudPointTreeVolumes> FSampleVolumes;
  TSurfaceFitVisualisationState FState = vsAnalysis;
  TSurfaceFitVisualisationOptions FOptions = voPatch | voPoints;
  int FHighlightedMesh = -1;
  TPoint FHighlightedPoint{-1, -1};
  TColor FMeshColor = 0xFFFFFF, FPointsColor = 0x808080, FMeanColor = 0x00FF00, FMapColor = 0xFF0000;
};

} // namespace hulvane
