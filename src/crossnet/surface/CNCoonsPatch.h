#pragma once
// The builders that turn the four patch edges of a face into a kernel surface: the Bezier-Coons
// patch (Boolean sum of two lofts across opposite edges and a corner surface, bilinear or cubic),
// the Coons patch (the bicubic corner patch alone) and the Gregory patch. Each is short-lived: its
// factory routine creates it over the edges, generates, hands a copy of the result to the caller
// and frees the builder, also when generation raises. The Bezier-Coons and Gregory builders make
// opposite edges compatible in place, and the face keeps those changes.
#include <cstdint>
#include <memory>
#include <vector>

#include "crossnet/surface/CNBorderSamples.h"
#include "crossnet/surface/CNPatchEdges.h"
#include "kernel/BSplineSurface.h"
#include "kernel/GregorySurface.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

enum TCNBezierCoonsPatchType : uint8_t { ptBiLinear, ptBiCubic };

// The Bezier-Coons surface of a face, tessellated as if it had no knots but those of its sides.
// The knots the twist matching inserts near a corner of a side are this face's own: the face
// across the side need not have them, and sampling the shared curve at parameters that depend on
// them would leave the two tessellations meeting at different points (open edges, a crack). The
// surface's shape keeps every knot; only the choice of sample parameters leaves those out.
class TCNBezierCoonsSurface : public TBSplineSurface, public ICNBorderSampled {
public:
  TCNBezierCoonsSurface() : TBSplineSurface(0, 0) {}
  using TBSplineSurface::Digitisation;
  using TBSplineSurface::Polygons;
  // With the border runs' points added.
  std::unique_ptr<TPolygonList> Polygons(TDigitisationQuality Quality, int GroupCount) override;
  const TCNBorderRuns& BorderRuns() const override { return FBorderRuns; }
  void SetBorderRuns(TCNBorderRuns ARuns) override { FBorderRuns = std::move(ARuns); }
  void Digitisation(TDigitisationQuality Option, int GroupCount, int& UDensity, int& VDensity) override;
  void Digitisation(int UDensity, int VDensity, TDigitisationParameters& UParameters,
                    TDigitisationParameters& VParameters) override;
  void FlipU() override;
  void FlipV() override;
  void FlipUV() override;
  // The knot values (each once) that sampling leaves out in U and V.
  void SetSampleSkips(std::vector<double> U, std::vector<double> V);
  const std::vector<double>& SampleSkipsU() const { return FSkipU; }
  const std::vector<double>& SampleSkipsV() const { return FSkipV; }
  // A copy that keeps the skipped knots, the even sampling and the border runs.
  std::unique_ptr<TCNBezierCoonsSurface> CopySampled() const;
  // Sampled evenly in U and V, at the counts of any surface, instead of where the knots are: the
  // sampling of the Coons-Gregory patches beside it, so that the two tessellations of a curve they
  // share meet point for point.
  void SetSampleEvenly(bool Value) { FSampleEvenly = Value; }
  bool SampleEvenly() const { return FSampleEvenly; }

private:
  // The direction's first Count + Order knots without the skipped values found strictly inside
  // the range; Removed counts the knots taken out.
  std::vector<double> SampleKnots(bool InU, int& Removed) const;

  std::vector<double> FSkipU, FSkipV;
  bool FSampleEvenly = false;
  TCNBorderRuns FBorderRuns;
};

class TCNBezierCoonsPatch {
public:
  // The edges are referenced, never owned.
  TCNBezierCoonsPatch(TCNPatchEdges& APatchEdges, TCNBezierCoonsPatchType APatchType);
  ~TCNBezierCoonsPatch();
  TCNBezierCoonsPatch(const TCNBezierCoonsPatch&) = delete;
  TCNBezierCoonsPatch& operator=(const TCNBezierCoonsPatch&) = delete;

  // Discards the previous surfaces and builds the lofts, the corner surface and their sum.
  void Generate();
  void Draw(IGraphics& View);
  void DrawPolygon(IGraphics& View);

  TBSplineSurface* Surface() const { return FSurface.get(); }
  TBSplineSurface* SurfaceU() const { return FSurfaceU.get(); }
  TBSplineSurface* SurfaceV() const { return FSurfaceV.get(); }
  TBSplineSurface* SurfaceUV() const { return FSurfaceUV.get(); }
  TCNBezierCoonsPatchType PatchType() const { return FPatchType; }

private:
  // The loft across edges 0 and 2 (from V = 0 to V = 1), across edges 1 and 3, and the corners.
  std::unique_ptr<TBSplineSurface> GenerateSurfaceU();
  std::unique_ptr<TBSplineSurface> GenerateSurfaceV();
  std::unique_ptr<TBSplineSurface> GenerateSurfaceUV();

  TCNPatchEdges& FPatchEdges;
  std::unique_ptr<TBSplineSurface> FSurface;
  std::unique_ptr<TBSplineSurface> FSurfaceU;
  std::unique_ptr<TBSplineSurface> FSurfaceV;
  std::unique_ptr<TBSplineSurface> FSurfaceUV;
  TCNBezierCoonsPatchType FPatchType;
};

class TCNCoonsPatch {
public:
  explicit TCNCoonsPatch(TCNPatchEdges& APatchEdges);
  ~TCNCoonsPatch();
  TCNCoonsPatch(const TCNCoonsPatch&) = delete;
  TCNCoonsPatch& operator=(const TCNCoonsPatch&) = delete;

  // The bicubic corner patch of the edges' corner data.
  void Generate();
  void Draw(IGraphics& View);
  void DrawPolygon(IGraphics& View);
  TBSplineSurface* Surface() const { return FSurface.get(); }

private:
  TCNPatchEdges& FPatchEdges;
  std::unique_ptr<TBSplineSurface> FSurface;
};

class TCNGregoryPatch {
public:
  explicit TCNGregoryPatch(TCNPatchEdges& APatchEdges);
  ~TCNGregoryPatch();
  TCNGregoryPatch(const TCNGregoryPatch&) = delete;
  TCNGregoryPatch& operator=(const TCNGregoryPatch&) = delete;

  void Generate();
  void Draw(IGraphics& View);
  void DrawPolygon(IGraphics& View);
  TGregorySurface* Surface() const { return FSurface.get(); }

private:
  TCNPatchEdges& FPatchEdges;
  std::unique_ptr<TGregorySurface> FSurface;
};

// The single 4 x 4 bicubic Bezier patch through the four corners with the edges' cross derivatives
// as border tangents (1/3) and the averaged edge twists at the corners (1/9).
std::unique_ptr<TBSplineSurface> CornerCoonsPatch(TCNPatchEdges& APatchEdges);

// Create, generate, return a copy of the result (nullptr when there is none), free the builder.
std::unique_ptr<TBSplineSurface> MakeBezierCoonsPatch(TCNPatchEdges& APatchEdges, TCNBezierCoonsPatchType APatchType);
std::unique_ptr<TBSplineSurface> MakeCoonsPatch(TCNPatchEdges& APatchEdges);
std::unique_ptr<TGregorySurface> MakeGregoryPatch(TCNPatchEdges& APatchEdges);

} // namespace hulvane
