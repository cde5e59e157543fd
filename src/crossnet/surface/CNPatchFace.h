#pragma once
// A face of a network surface's manifold that builds and keeps the patch filling it. By the
// surface's patch type and its number of sides it picks a builder: the four-sided builders read
// the face's four patch edges, the n-sided and subdivision builders come from the registry. It
// keeps whichever representation the builder made (a surface, an n-sided patch or a subdivision
// patch, the last two with their polygons) and draws, meshes and copies it. Faces that cannot be
// patched report one information message and stay empty.
//
// The Coons-Brown and Coons-Gregory surfaces evaluate the face's patch edges directly, so the face
// owns both and frees the surface first.
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "crossnet/network/CrossnetOptions.h"
#include "crossnet/network/SurfaceManifold.h"
#include "crossnet/surface/CNBorderSamples.h"
#include "crossnet/surface/CNPatchBuilders.h"
#include "crossnet/surface/CNPatchEdges.h"
#include "foundation/Geom.h"

namespace hulvane {

class TMesh;
class TNPatch;
class TPolygonList;
class TPolylineList;

// The caption of the message for a face that the four-sided builders cannot take.
inline constexpr const char* CNPatchFaceTooManyEdges =
    "Unable to form patch, face has more than 4 edges. Check and Simplify definition.";

class TCNPatchFace : public TSurfaceFace {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNPatchFace", &TSurfaceFace::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // No representation and no patch edges yet.
  explicit TCNPatchFace(TManifold* AManifold);
  ~TCNPatchFace() override;

  // The surface, else the n-sided patch, else the subdivision patch, else the bare face.
  void Draw(IGraphics& View) override;
  // The own flag, or every edge of the loop on a curve that bounds the surface.
  bool Boundary() const override;
  // Turns the patch round with the loop (see the implementation for each kind).
  void ReverseOrientation() override;
  // The face data, then the patch edges, a copy of the patch by kind, the polygons and a new
  // subdivision patch. Raises "TCNPatchFace.Assign - Not implemented for NPatches" for a source
  // holding an n-sided patch (after everything but the subdivision patch was copied).
  void Assign(const TFace& AFace) override;
  using TSurfaceFace::Assign;
  TSurface* Surface() const override { return FSurfaceRepresentation.get(); }
  // Stores a copy of a B-spline or Gregory surface (other kinds cannot be copied and are ignored);
  // nullptr frees the surface.
  void SetSurface(TSurface* Value) override;
  // Takes the surface over, freeing the previous one.
  void SetSurface(std::unique_ptr<TSurface> Value);

  // Builds the patch for the options; messages go to ATrackInfo.
  virtual void Process(const TCNSurfaceGenerationOptions& Options, const TTrackInfoEvent& ATrackInfo);
  virtual void DrawWithOptions(IGraphics& View, TCNSurfaceDrawOptions Options, double IndicatorLength);
  // The patch's parameter lines; a surface's at the default quality with that group count.
  virtual void Parameters(TPolylineList& APolylineList, int GroupCount);
  // New polygons of the patch moved into the list; a surface's at that quality.
  virtual void Polygons(TPolygonList& APolygonList, TDigitisationQuality Quality);
  // The point meshes of an n-sided or subdivision patch, new, covering its polygons; none for a
  // surface or a face without a patch.
  std::vector<std::unique_ptr<TMesh>> PatchMeshes() const;
  // Adds the face itself.
  virtual void CollectFaces(TFaces& AFaces);
  // The position curves of the loop's edges in loop order, to a geometry text file.
  void SaveToFile(const std::string& FileName);

  // The four patch edges the patch was built from (empty for a face the four-sided builders did
  // not take). A face whose patch is a surface of its own lets them go once it is built and builds
  // them again, as the builder left them, when asked.
  TCNPatchEdges& PatchEdges() const;
  TNPatch* NPatch() const { return FNPatchRepresentation.get(); }
  ICNSubDivisionPatch* SubDivisionPatch() const { return FSubDivisionPatch.get(); }
  TPolygonList* PolygonRepresentation() const { return FPolygonRepresentation.get(); }
  // The points the patch's tessellations add on its border to meet their neighbours' (see
  // CNBorderSamples.h): kept by a surface that takes them, else by the face for the polygons of an
  // n-sided patch, which take them at once.
  void SetBorderRuns(TCNBorderRuns ARuns);
  // The density an n-sided patch's sides are tessellated with at medium quality (its polygons
  // are made once, at that density).
  static int NPatchSideDensity();
  // The density a surface's sides are tessellated with at a quality, which an n-sided patch of a
  // new surface follows (one of a surface stored without smooth joins keeps the medium density).
  static int NPatchSideDensity(TDigitisationQuality AQuality);
  bool NPatchFollowsQuality() const { return FNPatchFollowsQuality; }
  // The subdivision steps a patch of AIterations steps (each doubling the segments along a side)
  // is tessellated with at a quality: as few as give the sides the density of the quality, never
  // more than its own.
  static int SubDivisionSteps(int AIterations, TDigitisationQuality AQuality);
  // Some representation is present.
  bool HasPatch() const { return FSurfaceRepresentation || FNPatchRepresentation || FSubDivisionPatch; }

protected:
  // Frees every representation.
  void ClearRepresentations();
  // An information message with the caption and the face's box, without graphic.
  void Report(const TTrackInfoEvent& ATrackInfo, const std::string& ACaption) const;

private:
  void BuildNPatch(const TCNNPatchBuilder& ABuilder, const char* AName, const TTrackInfoEvent& ATrackInfo);
  void BuildSubDivisionPatch(int AIterations, const TTrackInfoEvent& ATrackInfo);
  void DrawSurfaceNormals(IGraphics& View, double IndicatorLength);

  // The edges of a whole surface's faces, each face's kept with its patch, would be most of
  // what a generation holds, and a larger generation is slower per face to build and to free:
  // they are kept only while a patch reads them (Coons-Brown, Coons-Gregory) or someone asks.
  mutable std::unique_ptr<TCNPatchEdges> FPatchEdges;
  // The options the let-go edges were built with.
  mutable std::optional<TCNSurfaceGenerationOptions> FEdgesLetGo;
  std::unique_ptr<TSurface> FSurfaceRepresentation;
  std::unique_ptr<TNPatch> FNPatchRepresentation;
  std::unique_ptr<ICNSubDivisionPatch> FSubDivisionPatch;
  // The subdivision patch after fewer steps, made when a lower quality first asks for it.
  std::map<int, std::unique_ptr<ICNSubDivisionPatch>> FCoarserSubDivisions;
  std::unique_ptr<TPolygonList> FPolygonRepresentation;
  // The border runs of an n-sided patch's polygons.
  TCNBorderRuns FNPatchBorderRuns;
  bool FNPatchFollowsQuality = false;
};

// The faces a surface collects; it only refers to them.
class TCNPatchFaces : public TFaces {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNPatchFaces", &TFaces::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  using TFaces::TFaces;

  TCNPatchFace* GetFace(int Index) const { return static_cast<TCNPatchFace*>(TFaces::GetFace(Index)); }
};

} // namespace hulvane
