#pragma once
// How far a point cloud lies from a designed surface. Each surface patch is sampled on a grid of
// analysis points (a mesh); around every point a small box along the surface normal, its sample
// window, catches the cloud points whose signed distances along the normal give the point's count,
// extremes, mean and sample standard deviation. The meshes and the whole analysis keep area-
// weighted statistics of the point means. The cloud is read only through the dataset's spatial
// map: a leaf is read when a sample window meets its box, once, and its points are offered only to
// the analysis points whose windows meet it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Geom.h"

namespace hulvane {

class IGraphics;
class IProgress;
struct TPoint;
struct TRect;
class TCloudPointManager;
class TSurface;
class TSurfaces;
struct TCloudPoint;
class TSurfaceFitAnalysis;
class TSurfaceFitAnalysisMesh;

enum TSurfaceFitAnalysisMeasure : uint8_t {
  amAbsoluteDistance,
  amSidedDistance,
  amAbsoluteStandardDeviation,
  amSidedStandardDeviation,
  amAbsoluteWithinCloud,
  amSidedWithinCloud
};
enum TSurfaceFitAnalysisShading : uint8_t { asSingleTolerance, asMultiBand };
enum TSurfaceFitAnalysisColor : uint8_t { acHLS, acRGB, acRYB, acContrasting, acTwoColor };

class TSurfaceFitAnalysisPoint {
public:
  explicit TSurfaceFitAnalysisPoint(TSurfaceFitAnalysisMesh* AMesh) : FMesh(AMesh) {}

  // ARow is the point's U index, AColumn its V index. Rebuilds the window and forgets every
  // sample, including an earlier run's mean and deviation: a point that catches nothing in this
  // run must count as 0 in the statistics, not with stale values.
  void InitialiseSampling(int ARow, int AColumn);
  // Adds the point's offset when the window holds it.
  void Sample(const TCloudPoint& APoint);
  // Mean, sample point and sample standard deviation; nothing without samples, and a finished
  // point is not finished again.
  void FinaliseSampling();
  void CalculateWindow(int U, int V);
  bool InWindow(const TMVector& P) const;

  // The unit normal as a vector; the twelve edges of the window; the statistics along the normal
  // (a line to each extreme with marks at them, at mean +- SD and at the mean; or, without a
  // deviation, a line to a non-zero mean and a dot there).
  void DrawNormal(IGraphics& View) const;
  void DrawWindow(IGraphics& View) const;
  void DrawSample(IGraphics& View) const;

  bool HasStatistics() const { return FSampleCount > 0; }
  int SampleCount() const { return FSampleCount; }
  double MinimumOffset() const { return FMinimumOffset; }
  double MaximumOffset() const { return FMaximumOffset; }
  const TMVector& SurfacePoint() const { return FSurfacePoint; }
  const TMVector& SurfaceNormal() const { return FSurfaceNormal; }
  const TMVector& SamplePoint() const { return FSamplePoint; }
  double MeanOffset() const { return FMeanOffset; }
  double StandardDeviationOffset() const { return FStandardDeviationOffset; }
  double AreaWeight() const { return FAreaWeight; }
  const TOrientatedBox& Window() const { return FWindow; }
  double WindowLength() const { return FWindowLength; }
  double WindowWidth() const { return FWindowWidth; }

private:
  friend class TSurfaceFitAnalysisMesh;
  friend class TSurfaceFitAnalysis;
  TSurfaceFitAnalysisMesh* FMesh;
  TOrientatedBox FWindow{};
  double FWindowLength = 0, FWindowWidth = 0;
  int FSampleCount = 0;
  bool FFinalised = false;
  double FMinimumOffset = 0, FMaximumOffset = 0;
  double FSumSample = 0, FSumSampleSqr = 0;
  TMVector FSurfacePoint{}, FSurfaceNormal{}, FSamplePoint{};
  double FMeanOffset = 0, FStandardDeviationOffset = 0;
  double FAreaWeight = 0;
};

// References analysis points without owning them.
class TSurfaceFitAnalysisPoints {
public:
  int Count() const { return static_cast<int>(FList.size()); }
  TSurfaceFitAnalysisPoint* GetPoint(int Index) const { return FList[Index]; }
  void Add(TSurfaceFitAnalysisPoint* APoint) { FList.push_back(APoint); }
  void Clear() { FList.clear(); }

private:
  std::vector<TSurfaceFitAnalysisPoint*> FList;
};

class TSurfaceFitAnalysisMesh {
public:
  TSurfaceFitAnalysisMesh() = default;
  TSurfaceFitAnalysisMesh(TSurface& ASurface, const TDigitisationParameters& UArray,
                          const TDigitisationParameters& VArray, TSurfaceFitAnalysis* AAnalysis);
  TSurfaceFitAnalysisMesh(const TSurfaceFitAnalysisMesh&) = delete;
  TSurfaceFitAnalysisMesh& operator=(const TSurfaceFitAnalysisMesh&) = delete;

  int CountU() const { return FCountU; }
  int CountV() const { return FCountV; }
  int PointCount() const { return static_cast<int>(FList.size()); }
  TSurfaceFitAnalysisPoint* GetPoint(int U, int V) const { return FList[U + V * FCountU].get(); }
  TSurfaceFitAnalysis* Analysis() const { return FAnalysis; }
  const TMaxMin& Size() const { return FSize; }
  const TOrientatedBox& Window() const { return FWindow; }
  int StartIndex() const { return FStartIndex; }
  double MeanOffset() const { return FMeanOffset; }
  double StandardDeviationOffset() const { return FStandardDeviationOffset; }
  double MinimumOffset() const { return FMinimumOffset; }
  double MaximumOffset() const { return FMaximumOffset; }

  void Clear();
  // The collection window: the principal box of every sample window's corners.
  void CalculateWindow();
  void CalculateAreaWeights();
  void SaveToText(std::vector<std::string>& ALines) const;
  // The grid through the surface points (each U line, then each V line); the same through the
  // sample points, broken where points lack statistics; the boundary; the collection window; and
  // every point's window, normal or statistics.
  void Draw(IGraphics& View) const;
  void DrawMeanSurface(IGraphics& View) const;
  void DrawOutline(IGraphics& View) const;
  void DrawWindow(IGraphics& View) const;
  void DrawWindows(IGraphics& View) const;
  void DrawNormals(IGraphics& View) const;
  void DrawSamples(IGraphics& View) const;
  // The smallest pixel distance of a projected surface point (MaxDouble without points).
  double MinimumScreenDistance(const TPoint& AScreenPoint, IGraphics& View) const;
  // The point strictly nearer than AScreenDistance pixels and nearest, the first of equals; -1, -1
  // without one.
  void NearestPoint(const TPoint& AScreenPoint, IGraphics& View, int AScreenDistance, int& U, int& V) const;
  // Reads from ALines[ALine] on and advances ALine; bad text raises an EReadError naming the line.
  void LoadFromText(const std::vector<std::string>& ALines, size_t& ALine);

private:
  friend class TSurfaceFitAnalysis;
  friend class TSurfaceFitAnalysisPoint;
  template <class F> void ForEachPoint(F AFunction) const;
  void GenerateMesh(TSurface& ASurface, const TDigitisationParameters& UArray, const TDigitisationParameters& VArray);

  TSurfaceFitAnalysis* FAnalysis = nullptr;
  std::vector<std::unique_ptr<TSurfaceFitAnalysisPoint>> FList;
  int FCountU = 0, FCountV = 0;
  TMaxMin FSize = [] {
    TMaxMin B;
    B.Clear();
    return B;
  }();
  TOrientatedBox FWindow{};
  double FMeanOffset = 0, FMaximumOffset = 0, FMinimumOffset = 0, FStandardDeviationOffset = 0;
  int FStartIndex = 0;
};

class TSurfaceFitAnalysis {
public:
  static constexpr const char* NoMapMessage =
      "TSurfaceFitAnalysis.Analyse - CloudPoint Dataset has no map, cannot analyse.";

  TSurfaceFitAnalysis();
  // One mesh over the surface's parameters at those densities.
  TSurfaceFitAnalysis(TSurface& ASurface, int UCount, int VCount);
  TSurfaceFitAnalysis(TSurface& ASurface, TDigitisationQuality AQuality, int GroupCount);
  // One mesh per surface of the list, in order.
  TSurfaceFitAnalysis(const TSurfaces& ASurfaces, TDigitisationQuality AQuality);
  ~TSurfaceFitAnalysis();
  TSurfaceFitAnalysis(const TSurfaceFitAnalysis&) = delete;
  TSurfaceFitAnalysis& operator=(const TSurfaceFitAnalysis&) = delete;

  void Clear();
  int Count() const { return static_cast<int>(FList.size()); }
  TSurfaceFitAnalysisMesh* GetMesh(int Index) const { return FList[Index].get(); }
  const TMaxMin& Size();

  // Samples the cloud through its map. Without a map raises NoMapMessage and changes nothing; a
  // cancel leaves every point without samples and no analysis.
  void Analyse(TCloudPointManager& ACloudPoints, IProgress& AProgress);
  void CalculateStatistics();
  void BuildArrays();
  void RegenerateTexture() { FUpdateTextureMap = FUpdateTextureCoordinates = true; }

  void Draw(IGraphics& View) const;
  void DrawMeanSurface(IGraphics& View) const;
  void DrawNormals(IGraphics& View) const;
  void DrawWindows(IGraphics& View) const;
  void DrawSamples(IGraphics& View) const;
  // Picking by the projected vertices: the smallest pixel distance (1e33 without vertices); whether
  // one lies in the rectangle (left and top inclusive, right and bottom exclusive); the mesh nearest
  // and nearer than AScreenDistance, the first of equals, or -1.
  double SelectByPoint(const TPoint& AScreenPoint, IGraphics& View) const;
  bool SelectByRect(const TRect& ARegion, IGraphics& View) const;
  int SelectMesh(const TPoint& AScreenPoint, IGraphics& View, int AScreenDistance) const;

  // "Count=", per mesh "CountU=", "CountV=" and a line of eleven numbers per point.
  void SaveToFile(const std::string& AFileName) const;
  std::string SaveToText() const;
  void LoadFromFile(const std::string& AFileName);
  // Appends the meshes of the text; bad text raises an EReadError naming the line, the meshes
  // read before it staying.
  void LoadFromText(const std::string& AText);

  bool HasAnalysis() const { return FHasAnalysis; }
  double SampleWindowLength() const { return FSampleWindowLength; }
  double SampleWindowWidth() const { return FSampleWindowWidth; }
  void SetSampleWindowLength(double A) { FSampleWindowLength = A; }
  void SetSampleWindowWidth(double A) { FSampleWindowWidth = A; }
  bool SampleAcrossCL() const { return FSampleAcrossCL; }
  void SetSampleAcrossCL(bool A) { FSampleAcrossCL = A; }
  double SampleAcrossCLNormalAngle() const { return FSampleAcrossCLNormalAngle; }
  void SetSampleAcrossCLNormalAngle(double A) { FSampleAcrossCLNormalAngle = A; }
  double GlobalMeanOffset() const { return FGlobalMeanOffset; }
  double GlobalStandardDeviationOffset() const { return FGlobalStandardDeviationOffset; }
  double GlobalMaximumOffset() const { return FGlobalMaximumOffset; }
  double GlobalMinimumOffset() const { return FGlobalMinimumOffset; }

  int VertexSize() const { return FVertexSize; }
  int IndexSize() const { return FIndexSize; }
  const std::vector<float>& VertexArray() const { return FVertexArray; }
  const std::vector<float>& ColorArray() const { return FColorArray; }
  const std::vector<uint32_t>& IndexArray() const { return FIndexArray; }
  bool UpdateTextureMap() const { return FUpdateTextureMap; }
  bool UpdateTextureCoordinates() const { return FUpdateTextureCoordinates; }

  // Display settings; the shading's texels and coordinates are built from them.
  TSurfaceFitAnalysisMeasure Measure() const { return FMeasure; }
  TSurfaceFitAnalysisShading Shading() const { return FShading; }
  TSurfaceFitAnalysisColor ColorModel() const { return FColorModel; }
  int BandCount() const { return FBandCount; }
  float Tolerance() const { return FTolerance; }
  uint32_t Color1() const { return FColor1; }
  uint32_t Color2() const { return FColor2; }
  // Each setter does nothing for an unchanged value. A within-cloud measure forces a single
  // tolerance; the measure and the shading then validate the colour model.
  void SetMeasurement(TSurfaceFitAnalysisMeasure A);
  void SetDisplay(TSurfaceFitAnalysisShading A);
  void SetColorModel(TSurfaceFitAnalysisColor A);
  // Regenerates the texture only under the two-colour model, the one that shows them.
  void SetColor1(uint32_t A);
  void SetColor2(uint32_t A);
  void SetBandCount(int A);
  void SetTolerance(float A);
  void ValidateColorModel();
  // The texture and the texture coordinates (two Singles per vertex, in vertex order) from the
  // settings; each clears its update flag.
  void GenerateTextureMap();
  void GenerateTextureCoordinates();
  // Drawing in the current OpenGL context: the texture under the first name from 100 the context
  // does not know; the shaded surface of all meshes or of one (regenerating what is flagged); all
  // quads in their per-vertex colours. Nothing is drawn before the arrays exist.
  void BindTexture();
  void RenderTexture();
  void RenderMeshTexture(const TSurfaceFitAnalysisMesh& AMesh);
  void Render();
  uint32_t TextureName() const { return FIsophotesTextureName; }
  int TextureSize() const { return FTextureSize; }
  const std::vector<uint8_t>& TextureDefinitionArray() const { return FTextureDefinitionArray; }
  const std::vector<float>& TextureArray() const { return FTextureArray; }

private:
  void AddMesh(TSurface& ASurface, const TDigitisationParameters& U, const TDigitisationParameters& V);
  template <class F> void ForEachPoint(F AFunction);
  void DrawTexturedQuads(int AFirstIndex, int ACount);

  TMaxMin FSize{};
  std::vector<std::unique_ptr<TSurfaceFitAnalysisMesh>> FList;
  int FVertexSize = 0, FIndexSize = 0;
  std::vector<float> FVertexArray, FColorArray, FTextureArray;
  std::vector<uint32_t> FIndexArray;
  int FTextureSize = 0;
  std::vector<uint8_t> FTextureDefinitionArray;
  uint32_t FIsophotesTextureName = 0;
  bool FUpdateTextureMap = true, FUpdateTextureCoordinates = true;
  double FSampleWindowLength = 0.5, FSampleWindowWidth = 0.05;
  bool FSampleAcrossCL = true;
  double FSampleAcrossCLNormalAngle;
  bool FHasAnalysis = false;
  TSurfaceFitAnalysisMeasure FMeasure = amAbsoluteDistance;
  TSurfaceFitAnalysisShading FShading = asSingleTolerance;
  TSurfaceFitAnalysisColor FColorModel = acTwoColor;
  int FBandCount = 13;
  float FTolerance = 0.02f;
  uint32_t FColor1 = 0x00FF00, FColor2 = 0x0000FF;
  double FGlobalMeanOffset = 0, FGlobalStandardDeviationOffset = 0, FGlobalMaximumOffset = 0,
         FGlobalMinimumOffset = 0;
};

} // namespace hulvane
