#pragma once
// A document entity that compares a point-cloud dataset entity with a surface entity: it keeps
// the two references and the settings of a deviation analysis, runs the analysis on demand, draws
// its grid, mean surface, marks and shading, and keeps a short statistics text. The analysis
// itself is not stored in the document; a loaded comparison has its settings and references and
// no analysis until it is run again.
//
// The creator lets the user choose the dataset and the surface (or pick the surface in the view)
// and makes the comparison with its first analysis.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ZtColors.h"
#include "model/Geometry.h"
#include "model/operations/GeoSelectors.h"
#include "pointcloud/analysis/SurfaceFitAnalysis.h"
#include "pointcloud/entities/GeoCloudPoints.h"

namespace hulvane {

class TGeometryReference;
class TCloudPointManager;

class TGeoCloudSurfaceAnalysis : public TGeometry {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoCloudSurfaceAnalysis", &TGeometry::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  static constexpr const char* NoMapMessage =
      "Cloud Point Dataset has no map, this is required for Analysis. Please generate.";

  TGeoCloudSurfaceAnalysis();
  TGeoCloudSurfaceAnalysis(TGeoCloudPoints* ADataset, TGeometry* ASurface);
  ~TGeoCloudSurfaceAnalysis() override;

  // With a dataset in the list the creator is installed in the list's view; the created creator,
  // nullptr without a dataset.
  static class TGeoCloudSurfaceAnalysisCreator* CreateEntity(TGeometryList& AGeometryList);
  // A surface entity of the kinds a comparison measures against.
  static bool IsComparedSurface(const TGeometry* AGeometry);

  // --- properties
  // The referenced dataset entity's points; nullptr without a dataset.
  TCloudPointManager* CloudDataset() const;
  TGeoCloudPoints* CloudDatasetReference() const;
  void SetCloudDatasetReference(TGeoCloudPoints* Value);
  TGeometry* SurfaceReference() const;
  // An unnamed surface gets a unique name starting from "Surface1".
  void SetSurfaceReference(TGeometry* Value);
  bool HasAnalysis() const { return FAnalysis != nullptr && FAnalysis->HasAnalysis(); }
  TSurfaceFitAnalysis* Analysis() const { return FAnalysis.get(); }
  bool IsAnalysisChanged() const { return FAnalysisChanged; }
  TSurfaceFitAnalysisMeasure Measurement() const { return FMeasure; }
  void SetMeasurement(TSurfaceFitAnalysisMeasure Value);
  TSurfaceFitAnalysisShading Display() const { return FShading; }
  void SetDisplay(TSurfaceFitAnalysisShading Value);
  TSurfaceFitAnalysisColor ColorModel() const { return FColorModel; }
  void SetColorModel(TSurfaceFitAnalysisColor Value);
  int BandCount() const { return FBandCount; }
  void SetBandCount(int Value);
  float Tolerance() const { return FTolerance; }
  void SetTolerance(float Value);
  TColor Color1() const { return FColor1; }
  void SetColor1(TColor Value);
  TColor Color2() const { return FColor2; }
  void SetColor2(TColor Value);
  bool SampleAcrossCL() const { return FSampleAcrossCL; }
  void SetSampleAcrossCL(bool Value);
  double SampleWindowLength() const { return FSampleWindowLength; }
  void SetSampleWindowLength(double Value);
  double SampleWindowWidth() const { return FSampleWindowWidth; }
  void SetSampleWindowWidth(double Value);
  // Radians.
  double SampleAcrossCLNormalAngle() const { return FSampleAcrossCLNormalAngle; }
  void SetSampleAcrossCLNormalAngle(double Value);
  bool DrawMesh() const { return FDrawMesh; }
  void SetDrawMesh(bool Value);
  bool DrawAnalysisTexture() const { return FDrawAnalysisTexture; }
  void SetDrawAnalysisTexture(bool Value);
  bool DrawMeanSurface() const { return FDrawMeanSurface; }
  void SetDrawMeanSurface(bool Value);
  bool DrawSamples() const { return FDrawSamples; }
  void SetDrawSamples(bool Value);
  // The statistics text; empty before an analysis has run.
  const std::vector<std::string>& Statistics() const { return FStatistics; }

  // --- operations
  // Runs the analysis of the surface against the dataset with a popup progress. A dataset
  // without a map shows NoMapMessage as an error and keeps the previous analysis.
  void Analyse();
  // The analysis window on the dataset and the analysis (through the user interface's hook);
  // afterwards the entity's shading settings apply to the analysis again.
  void ReviewAnalysis();
  void GenerateStatistics();
  void AnalysisChanged();

  // --- overrides
  TObject* GetData() const override { return nullptr; }
  void Assign(const TGeometry& AGeometry) override;
  void Save(std::ostream& F) override;
  void Load(std::istream& F) override;
  double SelectByPoint(const TPoint& ScreenPoint, IGraphics& View) override;
  bool SelectByRegion(const TRect& Region, IGraphics& View) override;
  using TGeometry::Draw;
  void Draw(IGraphics& View) override;
  void UnDraw(IGraphics& View) override;
  void PreviewDraw(IGraphics& View) override;
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;
  void HandleMessage(TGeoMessage& AMessage) override;

protected:
  void DoUpdate() override;
  TMaxMin CalculateBoundsBox() override;

private:
  void ReferenceDeleting();
  // The shading settings handed to the analysis through its setters, in their order.
  void ApplyShading();
  // After a shading change: redraw and frame refresh.
  void ShadingChanged(bool ARefreshFrame);
  void SettingChanged();
  TPolylineList* SurfaceOutline() const;

  std::unique_ptr<TGeometryReference> FCloudDatasetReference;
  std::unique_ptr<TGeometryReference> FSurfaceReference;
  std::unique_ptr<TSurfaceFitAnalysis> FAnalysis;
  bool FAnalysisChanged = true;
  TSurfaceFitAnalysisMeasure FMeasure = amAbsoluteDistance;
  TSurfaceFitAnalysisShading FShading = asSingleTolerance;
  TSurfaceFitAnalysisColor FColorModel = acTwoColor;
  int FBandCount = 13;
  float FTolerance = 0.02f;
  TColor FColor1 = 0x00FF00;
  TColor FColor2 = 0x0000FF;
  bool FSampleAcrossCL = true;
  double FSampleWindowLength = 0.5;
  double FSampleWindowWidth = 0.05;
  double FSampleAcrossCLNormalAngle;
  bool FDrawMesh = true;
  bool FDrawAnalysisTexture = true;
  bool FDrawMeanSurface = false;
  bool FDrawSamples = false;
  std::vector<std::string> FStatistics;
};

const TGeometryClassDescriptor& GeoCloudSurfaceAnalysisClass();

// The block's enumeration names ("amAbsoluteDistance", "asMultiBand", "acTwoColor" ...).
std::string SurfaceFitMeasureIdent(TSurfaceFitAnalysisMeasure A);
std::string SurfaceFitShadingIdent(TSurfaceFitAnalysisShading A);
std::string SurfaceFitColorIdent(TSurfaceFitAnalysisColor A);

// The statistics text of an analysis, lengths shown in millimetres: AToMillimetres is the number
// of millimetres in one length unit of the document.
std::vector<std::string> SurfaceFitStatisticsText(const TSurfaceFitAnalysis& AAnalysis, double AToMillimetres);

// The creator: a dataset and a surface chosen in its frame (or the surface picked in the view),
// then "Create and Analyse".
class TGeoCloudSurfaceAnalysisCreator : public TGeoSelector {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoCloudSurfaceAnalysisCreator", &TGeoSelector::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TGeoCloudSurfaceAnalysisCreator(TGeometryList* AList);

  // One dataset and one surface in the list are chosen at the start.
  void InitialiseOperation() override;
  TGeometry* CloudDataset() const;
  void SetCloudDataset(TGeometry* Value);
  TGeometry* Surface() const;
  void SetSurface(TGeometry* Value);
  bool CanCreate() const { return CloudDataset() != nullptr && Surface() != nullptr; }
  void StartSurfaceSelection();
  void SurfaceSelected(TGeometry* Value);
  // The datasets (named ones, hidden included) and the surfaces (unnamed and hidden included).
  TGeometryEnumerationItems EnumerateDatasets() const;
  TGeometryEnumerationItems EnumerateSurfaces() const;
  // Adds the comparison, runs its analysis, finishes and selects it; nullptr without both choices.
  TGeoCloudSurfaceAnalysis* CreateAnalysis();
  void Cancel() { ResetOperation(dfrFinish); }
  bool CompleteWithoutView() override { return CreateAnalysis() != nullptr; }
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;

private:
  TGeometryHandle FCloudDataset;
  TGeometryHandle FSurface;
};

} // namespace hulvane
