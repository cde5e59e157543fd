/*
 * Builds and draws what the analysis window shows at each level of detail. The selection drives
 * the data: changing the patch rebuilds the cloud subset around it and samples its current point
 * again, while changing a point index only repeats the sampling. Mesh() is looked up from
 * FPatchIndex on each call, so the index must be stored before anything is regenerated. Picking
 * changes just the highlight, and Draw reads the state, the options and the prepared subsets
 * without rebuilding them.
 */
#include "pointcloud/analysis/SurfaceFitVisualisation.h"

#include <filesystem>

#include "foundation/Progress.h"
#include "pointcloud/CloudPointManager.h"
#include "pointcloud/CloudPointTreeMap.h"
#include "pointcloud/CloudPointVisualisation.h"
#include "pointcloud/CloudPoints.h"
#include "pointcloud/TempFiles.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

namespace {

// The box comes in by value, so the caller's own stays as it was. The margin gives a flat patch
// some thickness, without which cloud points slightly off the surface would fall outside.
TMaxMin Widened(TMaxMin ABox, double AMargin) {
  ABox.MinX -= AMargin, ABox.MinY -= AMargin, ABox.MinZ -= AMargin;
  ABox.MaxX += AMargin, ABox.MaxY += AMargin, ABox.MaxZ += AMargin;
  return ABox;
}

} // namespace

TSurfaceFitVisualisation::TSurfaceFitVisualisation(TSurfaceFitAnalysis& AAnalysis, TCloudPointManager& ACloudPoints,
                                                   IProgress* AProgress)
    : FProgress(AProgress), FAnalysis(AAnalysis), FCloudPoints(ACloudPoints) {
  // Must be set before GeneratePointSample, which does nothing without a point.
  FAnalysisPoint = Mesh()->GetPoint(0, 0);
  GenerateFullVisualisation();
  GeneratePatchVisualisation();
  GeneratePointSample();
}

// Defined here because the header only forward-declares the types held by the unique_ptr members,
// and deleting them needs the full types.
TSurfaceFitVisualisation::~TSurfaceFitVisualisation() = default;

void TSurfaceFitVisualisation::BuildSubset(TCloudPointVisualisation& AInto, const TMaxMin& ABox, int ACount,
                                           IProgress* ABuildProgress) {
  const TTempFileName File("tmp");
  if (FProgress != nullptr) FProgress->SetCaption("Generating Visualisation");
  FCloudPoints.BuildVisualisation(static_cast<uint64_t>(ACount), ABox, File.FileName(), ABuildProgress);
  // Leaves before AInto is touched, so a cancelled build keeps the previous subset on display.
  if (FProgress != nullptr && FProgress->GetCancel()) return;
  // A box without cloud points writes nothing: the subset is then empty, not an error.
  std::error_code Ignored;
  if (std::filesystem::file_size(File.FileName(), Ignored) > 0)
    AInto.LoadFromFile(File.FileName());
  else
    AInto.Clear();
}

void TSurfaceFitVisualisation::GenerateFullVisualisation() {
  if (!FFullVisualisation) FFullVisualisation = std::make_unique<TCloudPointVisualisation>();
  BuildSubset(*FFullVisualisation, Widened(FAnalysis.Size(), 0.1), FFullVisualisationCount, FProgress);
}

void TSurfaceFitVisualisation::GeneratePatchVisualisation() {
  // Created once and refilled afterwards, so a reference taken from PatchVisualisation() stays
  // valid when the patch changes.
  if (!FPatchVisualisation) FPatchVisualisation = std::make_unique<TCloudPointVisualisation>();
  BuildSubset(*FPatchVisualisation, Widened(Mesh()->Size(), 0.1), FPatchVisualisationCount, nullptr);
}

// Samples the cloud for the selected point in two stages: the map narrows the search to the cells
// the window meets, then each cloud point in them is tested against the window itself. Without a
// map no cells are found and the sample ends empty.
void TSurfaceFitVisualisation::GeneratePointSample() {
  if (FAnalysisPoint == nullptr) return;
  if (!FSampleVolumes) FSampleVolumes = std::make_unique<TCloudPointTreeVolumes>();
  FSampleVolumes->Clear();
  FAnalysisPoint->InitialiseSampling(FPointIndexU, FPointIndexV);
  if (TCloudPointTreeMap* Map = FCloudPoints.Map()) {
    TCloudPointTreeOrientatedBoxVisitor Visitor(*FSampleVolumes, FAnalysisPoint->Window());
    Map->Visit(Visitor);
  }
  if (!FPointVisualisation) FPointVisualisation = std::make_unique<TCloudPointList>();
  FPointVisualisation->Clear();
  for (TCloudPointTreeVolume* Volume : *FSampleVolumes) {
    // LastIndex is inclusive, so an empty cell can't be expressed by the loop below and has to be
    // skipped here.
    if (Volume->RangeLength() == 0) continue;
    for (uint64_t I = Volume->FirstIndex(); I <= Volume->LastIndex(); ++I) {
      const TCloudPoint P = FCloudPoints.GetPoint(I);
      // A cell that meets the window can reach beyond it, so its points still need the exact test.
      // The points sampled and the points kept for drawing are therefore the same set.
      if (!FAnalysisPoint->InWindow(TMVector{P.X, P.Y, P.Z})) continue;
      FAnalysisPoint->Sample(P);
      FPointVisualisation->Add(P);
    }
  }
  // Runs even when nothing was caught, so that each InitialiseSampling is matched by its closing
  // call.
  FAnalysisPoint->FinaliseSampling();
}

void TSurfaceFitVisualisation::SetPatchIndex(int Value) {
  if (Value == FPatchIndex) return;
  // Stored first because Mesh() below, and inside GeneratePatchVisualisation, reads it.
  FPatchIndex = Value;
  GeneratePatchVisualisation();
  // Each index is kept if the new mesh has it, otherwise it returns to 0: moving from (8, 2) to a
  // 5 x 5 mesh selects (0, 2).
  if (FPointIndexU >= Mesh()->CountU()) FPointIndexU = 0;
  if (FPointIndexV >= Mesh()->CountV()) FPointIndexV = 0;
  FAnalysisPoint = Mesh()->GetPoint(FPointIndexU, FPointIndexV);
  GeneratePointSample();
}

void TSurfaceFitVisualisation::SetPointIndexU(int Value) {
  if (Value == FPointIndexU || Value < 0 || Value >= Mesh()->CountU()) return;
  FPointIndexU = Value;
  FAnalysisPoint = Mesh()->GetPoint(FPointIndexU, FPointIndexV);
  GeneratePointSample();
}

void TSurfaceFitVisualisation::SetPointIndexV(int Value) {
  if (Value == FPointIndexV || Value < 0 || Value >= Mesh()->CountV()) return;
  FPointIndexV = Value;
  FAnalysisPoint = Mesh()->GetPoint(FPointIndexU, FPointIndexV);
  GeneratePointSample();
}

// A miss also counts: it stores -1 and so clears the patch highlight. The selected patch index is
// not changed.
int TSurfaceFitVisualisation::SelectPatch(const TPoint& ScreenPoint, IGraphics& View, int ScreenDistance) {
  FHighlightedMesh = FAnalysis.SelectMesh(ScreenPoint, View, ScreenDistance);
  return FHighlightedMesh;
}

bool TSurfaceFitVisualisation::HighlightPatch(const TPoint& ScreenPoint, IGraphics& View, int ScreenDistance) {
  // Read before SelectPatch overwrites it. Callers can use the result to redraw only when the
  // highlight moved.
  const int Before = FHighlightedMesh;
  return SelectPatch(ScreenPoint, View, ScreenDistance) != Before;
}

// The returned TPoint holds mesh indices, U in X and V in Y, not a screen position. The old
// highlight is dropped first, so a miss leaves (-1, -1).
TPoint TSurfaceFitVisualisation::SelectPoint(const TPoint& ScreenPoint, IGraphics& View, int ScreenDistance) {
  FHighlightedPoint = {-1, -1};
  if (FPatchIndex >= 0 && FPatchIndex < FAnalysis.Count()) {
    int U = -1, V = -1;
    Mesh()->NearestPoint(ScreenPoint, View, ScreenDistance, U, V);
    if (U >= 0 && V >= 0 && U < Mesh()->CountU() && V < Mesh()->CountV()) FHighlightedPoint = {U, V};
  }
  return FHighlightedPoint;
}

bool TSurfaceFitVisualisation::HighlightPoint(const TPoint& ScreenPoint, IGraphics& View, int ScreenDistance) {
  const TPoint Before = FHighlightedPoint;
  const TPoint After = SelectPoint(ScreenPoint, View, ScreenDistance);
  return After.X != Before.X || After.Y != Before.Y;
}

void TSurfaceFitVisualisation::ClearHighlight() {
  FHighlightedMesh = -1;
  FHighlightedPoint = {-1, -1};
}

void TSurfaceFitVisualisation::DrawHighlight(IGraphics& View) {
  View.SetLineColor(FMeshColor);
  if (FHighlightedPoint.X < 0 || FHighlightedPoint.Y < 0) return;
  const TMVector& P = Mesh()->GetPoint(FHighlightedPoint.X, FHighlightedPoint.Y)->SurfacePoint();
  View.EditHandle(P.X, P.Y, P.Z, eiCentroid);
}

// The state picks the level of detail and the options pick the parts. Line colour is set again
// before each group, because the groups share one view.
void TSurfaceFitVisualisation::Draw(IGraphics& View) {
  TSurfaceFitAnalysisMesh& M = *Mesh();
  switch (FState) {
    case vsAnalysis:
      if (HasOption(voPoints)) {
        View.SetLineColor(FPointsColor);
        View.Draw(*FFullVisualisation);
      }
      if (HasOption(voMap) && FCloudPoints.Map() != nullptr) {
        View.SetLineColor(FMapColor);
        FCloudPoints.Map()->Draw(View);
      }
      if (HasOption(voPatch)) {
        View.SetLineColor(FMeshColor);
        FAnalysis.Draw(View);
        if (HasOption(voPatchNormals)) FAnalysis.DrawNormals(View);
        // Set again so that the outline has the mesh colour whatever DrawNormals left behind.
        View.SetLineColor(FMeshColor);
        if (FHighlightedMesh >= 0 && FHighlightedMesh < FAnalysis.Count())
          FAnalysis.GetMesh(FHighlightedMesh)->DrawOutline(View);
      }
      if (HasOption(voPatchMeanSample)) {
        View.SetLineColor(FMeanColor);
        FAnalysis.DrawMeanSurface(View);
      }
      if (HasOption(voPatchAnalysis)) FAnalysis.RenderTexture();
      break;
    case vsPatch:
      if (HasOption(voPoints)) {
        View.SetLineColor(FPointsColor);
        View.Draw(*FPatchVisualisation);
      }
      if (HasOption(voPatch)) {
        View.SetLineColor(FMeshColor);
        M.Draw(View);
        if (HasOption(voPatchWindow)) M.DrawWindow(View);
        if (HasOption(voPatchSampleWindows)) M.DrawWindows(View);
        if (HasOption(voPatchSampleAnalysis)) M.DrawSamples(View);
        if (HasOption(voPatchNormals)) M.DrawNormals(View);
      }
      if (HasOption(voPatchMeanSample)) {
        View.SetLineColor(FMeanColor);
        M.DrawMeanSurface(View);
      }
      if (HasOption(voPatchAnalysis)) FAnalysis.RenderMeshTexture(M);
      DrawHighlight(View);
      break;
    case vsPoint:
      if (HasOption(voPoints)) {
        View.SetLineColor(FPointsColor);
        // The point level shows the subset of the whole patch; the points caught by the window are
        // drawn separately under voSamplePoints.
        View.Draw(*FPatchVisualisation);
      }
      // This check also covers FSampleVolumes and FPointVisualisation, which GeneratePointSample
      // creates only when there is a point.
      if (FAnalysisPoint != nullptr) {
        View.SetLineColor(FMeshColor);
        FAnalysisPoint->DrawNormal(View);
        if (HasOption(voSampleWindow)) FAnalysisPoint->DrawWindow(View);
        if (HasOption(voSampleVolumes)) FSampleVolumes->Draw(View);
        if (HasOption(voSampleAnalysis)) FAnalysisPoint->DrawSample(View);
        if (HasOption(voSamplePoints)) FPointVisualisation->Draw(View);
      }
      if (HasOption(voPatchMeanSample)) {
        View.SetLineColor(FMeanColor);
        M.DrawMeanSurface(View);
      }
      if (HasOption(voPatch)) {
        View.SetLineColor(FMeshColor);
        M.Draw(View);
      }
      DrawHighlight(View);
      break;
  }
}

} // namespace hulvane
