#pragma once
// The face that surface generation makes for every cycle of the network. It patches itself when
// it has two, three (triangles allowed) or four sides. Otherwise it copies itself into an internal
// manifold of its own, optionally joins edges there that lie on one curve, splits the face into
// three- and four-sided faces by regular subdivision or by decomposition (chosen by a regularity
// test) and patches every internal face. It draws, meshes and collects faces through the internal
// manifold, and can merge that manifold back into the surface's manifold.
#include <memory>

#include "crossnet/surface/CNPatchFace.h"

namespace hulvane {

class TCNDecomposition;
class TCNRegularSubDivision;

class TCNPatchComplex : public TCNPatchFace {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNPatchComplex", &TCNPatchFace::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TCNPatchComplex(TManifold* AManifold);
  ~TCNPatchComplex() override;

  void Draw(IGraphics& View) override;
  void ReverseOrientation() override;
  // As the patch face; a source complex's internal manifold is copied too.
  void Assign(const TFace& AFace) override;
  using TCNPatchFace::Assign;
  void Process(const TCNSurfaceGenerationOptions& Options, const TTrackInfoEvent& ATrackInfo) override;
  void DrawWithOptions(IGraphics& View, TCNSurfaceDrawOptions Options, double IndicatorLength) override;
  void Parameters(TPolylineList& APolylineList, int GroupCount) override;
  void Polygons(TPolygonList& APolygonList, TDigitisationQuality Quality) override;
  void CollectFaces(TFaces& AFaces) override;

  // Merges the internal manifold into this face's manifold and frees it.
  void RemoveSubManifolds();
  // The face is regular enough for regular subdivision: no projected corner above 155 degrees and
  // the bisector planes of neighbouring sides meeting near the centre.
  bool IsRegular(TFace& AFace) const;
  // Joins consecutive edges of AFace that lie on one curve across smooth points.
  static void JoinFaceEdges(TFace& AFace);

  // Inspection aids: the internal manifold becomes a fresh copy of the face (edges joined with
  // JoinEdges) and a splitter over it is returned for stepping; nullptr when the copy needs no
  // splitting (four sides, or three with AllowTriangles).
  std::unique_ptr<TCNRegularSubDivision> RegularSubDivisionDebug(const TCNSurfaceGenerationOptions& Options);
  std::unique_ptr<TCNDecomposition> DecompositionDebug(const TCNSurfaceGenerationOptions& Options);

  TManifold* InternalManifold() const { return FInternalManifold.get(); }
  // The internal face that was copied from this one (the first face that is not the boundary).
  TFace* InternalFace() const;

private:
  // The internal manifold as a fresh copy of the face; its face, or nullptr when that needs no
  // splitting.
  TFace* FreshInternalFace(const TCNSurfaceGenerationOptions& Options);
  // A manifold of network edges and fins whose faces are plain patch faces.
  static std::unique_ptr<TManifold> NewInternalManifold();
  void ProcessInternalFaces(const TCNSurfaceGenerationOptions& Options, const TTrackInfoEvent& ATrackInfo);
  // Regular subdivision of F; false (with the message) when it failed or is missing.
  bool SubDivideRegularly(TFace& F, const TTrackInfoEvent& ATrackInfo);

  std::unique_ptr<TManifold> FInternalManifold;
};

} // namespace hulvane
