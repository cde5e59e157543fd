#pragma once
// Curvature analysis of surfaces: one surface, or several, turned into a quad mesh ready for
// OpenGL vertex arrays, with per vertex its unit normal, an isophote value and the Gaussian, mean
// and largest principal curvature. It renders the mesh shaded, as isophote bands or coloured by a
// curvature through a one-dimensional texture, optionally mirrored in Y to show the other side of
// a hull, and hands the curvature values to histograms.
//
// Vertex layout: a surface sampled at nU parameters in U and nV in V has vertex (iu, iv) at number
// iv nU + iu; a quad is (iu, iv), (iu + 1, iv), (iu + 1, iv + 1), (iu, iv + 1). A point mesh gives
// every cell four vertices of its own, and a direction of order 2 gives every span two vertex rows
// of its own, so that the creases between cells or spans stay sharp. Several surfaces follow one
// another, each with its own vertex and index base.
#include <cstdint>
#include <span>
#include <vector>

#include "foundation/Geom.h"
#include "foundation/ObjectBase.h"
#include "foundation/ZtMaths.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

class TSurface;
class TMesh;

enum TSurfaceAnalysisCurvatureColorModel : uint8_t { acmMono, acmRGB, acmHSL, acmRYB };
enum TSurfaceAnalysisIsophoteColorModel : uint8_t { acmTwoColor, acmFourColor, acmRainbow };
enum TSurfaceAnalysisSide : uint8_t { asPortSide, asStarboardSide, asAsDefined, asMirrored, asBoth };

struct TSurfaceAnalysisOptions {
  TSurfaceAnalysisCurvatureColorModel CurvatureColorModel = acmHSL;
  uint16_t CurvatureBands = 16;
  TSurfaceAnalysisIsophoteColorModel IsophoteColorModel = acmFourColor;
  uint16_t IsophoteBands = 32;
  TMVector IsophoteLightVector{0, 0, 1};
  TColor IsophoteBand1Color = clWhite;
  TColor IsophoteBand2Color = clBlue;
};

// A caller's mapping of a curvature value onto a texture coordinate (0 to 1).
class ISurfaceCurvatureColorMapModel {
public:
  virtual double CurvatureToTextureCoordinate(float Curvature) = 0;

protected:
  ~ISurfaceCurvatureColorMapModel() = default;
};

// Which of the two images a sided rendering draws.
struct TSurfaceAnalysisPasses {
  bool Defined = false;
  bool Mirror = false;
};

// The larger of |H + r| and |H - r| with r = sqrt(H^2 - K); a difference that rounding takes just
// below zero counts as zero (an umbilic point such as any point of a sphere).
double LargestPrincipalCurvature(double H, double K);

class TSurfaceAnalysis : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TSurfaceAnalysis", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // The net of a point mesh (each cell with its own four vertices; no curvature).
  explicit TSurfaceAnalysis(const TMesh& AMesh);
  // Sampled with the surface's own USegments and VSegments.
  explicit TSurfaceAnalysis(TSurface& ASurface);
  // Sampled with these densities (the surface's Digitisation).
  TSurfaceAnalysis(TSurface& ASurface, int ANumU, int ANumV);
  // Densities from the surface's digitisation for the use and group count.
  TSurfaceAnalysis(TSurface& ASurface, TDigitisationQuality AQuality, int GroupCount);
  // Every surface of the list, each digitised with the number of surfaces as group count.
  TSurfaceAnalysis(std::span<TSurface* const> ASurfaces, TDigitisationQuality AQuality);
  // Deletes the texture objects (needs the view's context when they were made).
  ~TSurfaceAnalysis() override;
  TSurfaceAnalysis(const TSurfaceAnalysis&) = delete;
  TSurfaceAnalysis& operator=(const TSurfaceAnalysis&) = delete;

  TMaxMin Size() const { return FSize; }
  int VertexSize() const { return FVertexSize; }
  int IndexSize() const { return static_cast<int>(FIndexArray.size()); }
  // Three floats a vertex: position, unit normal, reversed normal.
  std::span<const float> VertexArray() const { return FVertexArray; }
  std::span<const float> NormalArray() const { return FNormalArray; }
  std::span<const float> Normal2Array() const { return FNormal2Array; }
  std::span<const uint32_t> IndexArray() const { return FIndexArray; }
  // One float a vertex.
  std::span<const float> IsophoteArray() const { return FIsophoteArray; }
  std::span<const float> GaussianArray() const { return FGaussianArray; }
  std::span<const float> MeanArray() const { return FMeanArray; }
  std::span<const float> PrincipleArray() const { return FPrincipleArray; }
  // Texture coordinates of the curvatures: 0.5 for no curvature.
  std::span<const float> GaussianMap() const { return FGaussianMap; }
  std::span<const float> MeanMap() const { return FMeanMap; }
  std::span<const float> PrincipleMap() const { return FPrincipleMap; }
  // Band colours, three bytes (red, green, blue) a band; empty until first drawn.
  const std::vector<uint8_t>& IsophoteTexture() const { return FIsophoteTexture; }
  const std::vector<uint8_t>& CurvatureTexture() const { return FCurvatureTexture; }
  // The OpenGL texture objects; 0 while none is made.
  unsigned IsophotesTextureName() const { return FIsophotesTextureName; }
  unsigned CurvatureTextureName() const { return FCurvatureTextureName; }

  TSurfaceAnalysisOptions Options() const;
  // Rebuilds the band colours that change and recomputes the isophotes for a new light.
  void SetOptions(const TSurfaceAnalysisOptions& Value);
  void SetCurvatureColorModel(TSurfaceAnalysisCurvatureColorModel Value);
  void SetIsophoteColorModel(TSurfaceAnalysisIsophoteColorModel Value);
  void SetIsophoteColor1(TColor Value);
  void SetIsophoteColor2(TColor Value);
  // Ignored within 1e-4 of the present light; otherwise every isophote value is recomputed.
  void SetLightVector(const TMVector& Value);

  // Lit shading of both faces, and of the mirror image in Y when asked.
  void Render(IGraphics& Viewport, bool Mirrored);
  void Render(IGraphics& Viewport, TSurfaceAnalysisSide Sides);
  // Textured views: isophote bands, or the curvature bands.
  void Isophotes(IGraphics& Viewport, bool Mirrored);
  void MeanCurvature(IGraphics& Viewport, bool Mirrored);
  void GaussianCurvature(IGraphics& Viewport, bool Mirrored);
  void PrincipleCurvature(IGraphics& Viewport, bool Mirrored);
  // The quads unlit in the current colour.
  void DrawSolid(IGraphics& Viewport, bool Mirrored);
  // Every vertex normal as a unit vector through the viewport, lighting off.
  void DrawNormals(IGraphics& Viewport);

  // The collector is called once per vertex, in vertex order.
  void AnalyseGaussian(const TDoubleCollector& ACollector) const;
  void AnalyseMean(const TDoubleCollector& ACollector) const;
  // Replaces every Gaussian texture coordinate by the model's mapping of the vertex's curvature.
  void MapGaussian(ISurfaceCurvatureColorMapModel& AModel);

  // The band colours of the options as three bytes a band.
  static std::vector<uint8_t> CurvatureBandColours(TSurfaceAnalysisCurvatureColorModel Model, int Bands);
  static std::vector<uint8_t> IsophoteBandColours(TSurfaceAnalysisIsophoteColorModel Model, int Bands,
                                                  TColor Color1, TColor Color2);
  // The images a sided rendering draws for a mesh with the given extents.
  static TSurfaceAnalysisPasses SidePasses(TSurfaceAnalysisSide Sides, const TMaxMin& ASize);
  // Texture coordinates of curvature values: 0.5 within 1e-5 of zero, negative values below it
  // scaled by the robust lower fence of the negative values, positive ones above it likewise.
  static std::vector<float> MapCurvatures(std::span<const float> Values);

private:
  TSurfaceAnalysis();
  void AddSurface(TSurface& ASurface, int UDensity, int VDensity);
  void AddMesh(const TMesh& AMesh);
  void AddRuled(TSurface& ASurface, bool RuledInU, const std::vector<double>& Parameters);
  void AddGrid(TSurface& ASurface, const std::vector<double>& UParameters, const std::vector<double>& VParameters);
  // One vertex; a zero normal gives no curvature.
  void AddVertex(const TMVector& Position, const TMVector& Normal, double Gaussian, double Mean,
                 double Principle);
  void AddVertex(const TSurfaceDerivatives& D);
  void AddQuad(uint32_t A, uint32_t B, uint32_t C, uint32_t D);
  void Finish();
  double IsophoteValue(const TMVector& Normal) const;
  void RecomputeIsophotes();
  void DeleteIsophoteColours();
  void DeleteCurvatureColours();
  void EnsureColours();
  void DrawTextured(bool Isophote, std::span<const float> Coordinates, bool DepthTest, bool Mirrored);

  TMaxMin FSize;
  int FVertexSize = 0;
  std::vector<float> FVertexArray, FNormalArray, FNormal2Array;
  std::vector<uint32_t> FIndexArray;
  std::vector<float> FIsophoteArray, FGaussianArray, FMeanArray, FPrincipleArray;
  std::vector<float> FGaussianMap, FMeanMap, FPrincipleMap;
  TSurfaceAnalysisCurvatureColorModel FCurvatureColorModel = acmHSL;
  TSurfaceAnalysisIsophoteColorModel FIsophoteColorModel = acmFourColor;
  TColor FIsophoteColor1 = clWhite;
  TColor FIsophoteColor2 = clBlue;
  uint16_t FCurvatureBands = 16;
  uint16_t FIsophoteBands = 32;
  TMVector FLightVector{0, 0, 1};
  std::vector<uint8_t> FIsophoteTexture, FCurvatureTexture;
  unsigned FIsophotesTextureName = 0;
  unsigned FCurvatureTextureName = 0;
};

} // namespace hulvane
