#pragma once
// The surface loft fit: a node that rebuilds the B-spline patches of a network surface so that
// they follow the lines of a lofting. It copies the surface's manifold into its own manifold of
// loft-fit elements, gathers fit points from the loft lines, then refits vertices (a local moving
// least-squares fit at subdivision centres), edges (cubic least-squares curves through their fit
// points) and faces (a Coons boundary of the refitted edges with least-squares interior control
// points), and offers the faces' surfaces as its patches. It is regenerated only on request.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "crossnet/entities/Fitting.h"
#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetCurves.h"
#include "crossnet/network/SurfaceManifold.h"
#include "crossnet/surface/CNSurface.h"
#include "kernel/SurfaceList.h"

namespace hulvane {

class TCNIntersectionPoint;
class TCNIntersectionPoints;
class TCNLoftCurve;
class TCNLofting;
class TCNSurfaceLoftFit;
class TPolylineList;

enum TSLFVertexType : uint8_t { vtCurveIntersection, vtCentreRegularSubdivision, vtAddEdge };
enum TSLFEdgeType : uint8_t { etCurveEdge, etIrregularSubdivisionEdge, etRegularSubdivisionEdge };

enum TCNSurfaceLoftFitDrawOption : uint8_t {
  sfdoVertices,
  sfdoEdges,
  sfdoEdgeTangents,
  sfdoVertexNormals,
  sfdoFacePolygons,
  sfdoSurfaces,
  sfdoSurfacePolygons,
  sfdoSurfaceNormals,
  sfdoEdgePolygons,
  sfdoFitPoints,
  sfdoEdgeFitPoints,
  sfdoVertexFitPoints
};

// A set of draw options (bit 1 << option).
struct TCNSurfaceLoftFitDrawOptions {
  uint16_t Bits = 0;
  constexpr TCNSurfaceLoftFitDrawOptions() = default;
  constexpr TCNSurfaceLoftFitDrawOptions(std::initializer_list<TCNSurfaceLoftFitDrawOption> Options) {
    for (auto O : Options) Bits |= uint16_t(1u << O);
  }
  constexpr bool Contains(TCNSurfaceLoftFitDrawOption O) const { return (Bits >> O) & 1u; }
  constexpr void Include(TCNSurfaceLoftFitDrawOption O) { Bits |= uint16_t(1u << O); }
  friend constexpr bool operator==(TCNSurfaceLoftFitDrawOptions, TCNSurfaceLoftFitDrawOptions) = default;
};

// "[" + the names of the set options, ", " separated + "]".
std::string SurfaceLoftFitDrawOptionsToString(TCNSurfaceLoftFitDrawOptions Options);
// Every option whose name occurs in the text (case-sensitive).
TCNSurfaceLoftFitDrawOptions StringToSurfaceLoftFitDrawOptions(const std::string& Text);

class TSLFVertex : public TVertex {
public:
  static constexpr TClassDescriptor ClassInfo{"TSLFVertex", &TVertex::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  TSLFVertex(TManifold* AManifold, TCNSurfaceLoftFit* ASurfaceLoftFit);
  ~TSLFVertex() override;

  void Draw(IGraphics& View) override;
  void DrawWithOptions(IGraphics& View, TCNSurfaceLoftFitDrawOptions Options);
  // A subdivision centre has no edge on a network curve; a three-edge vertex whose subdivision edge
  // lies between two edges of one curve is an added-edge vertex.
  void IdentifyVertexType();
  // Subdivision centres move onto the local fit of the surrounding faces' fit points; centres and
  // added-edge vertices take its normal.
  void ResampleVertex();

  TSLFVertexType VertexType() const { return FVertexType; }
  void SetVertexType(TSLFVertexType Value) { FVertexType = Value; }
  TPolyline* Points() const { return FPoints.get(); }

private:
  TCNSurfaceLoftFit* FSurfaceLoftFit;
  std::unique_ptr<TPolyline> FPoints;
  TSLFVertexType FVertexType = vtCurveIntersection;
};

class TSLFEdge : public TCurveEdge {
public:
  static constexpr TClassDescriptor ClassInfo{"TSLFEdge", &TCurveEdge::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  TSLFEdge(TManifold* AManifold, TCNSurfaceLoftFit* ASurfaceLoftFit);
  ~TSLFEdge() override;

  void Draw(IGraphics& View) override;
  void DrawWithOptions(IGraphics& View, TCNSurfaceLoftFitDrawOptions Options);
  // From the first control point towards the second (end 0), from the last towards the one
  // before (end 1); the chord for a curve of fewer than two points.
  TMVector EndTangent(int AEnd) const override;
  // Raises "TSLFEdge.Assign - No edge representation curve assigned" when AEdge has no curve.
  void Assign(const TEdge& AEdge) override;
  // Raises "TSLFEdge.JoinToNext - Can only join to an edge on the same curve".
  void JoinToNext(TFin* AFin) override;
  TCurve* Curve() const override;
  // Only a B-spline is taken (copied).
  void SetCurve(TCurve* Value) override;

  // etCurveEdge on a network curve, else by the end vertices' types.
  void IdentifyEdgeType();
  // Adds the crossings of a loft line with the edge to the list (when given) and, for subdivision
  // edges and network crossings, to the edge's fit points. A loft line that lies in a plane crosses
  // a curve edge only when the edge's network curve is one of the lofting's control curves, and a
  // subdivision edge where the edge curve crosses that plane (the crossing taken on the loft line
  // where the edge's cutting plane meets it). A network curve out of any plane crosses a curve edge
  // where the network ties the two curves together, and a subdivision edge where the cutting plane
  // meets it close to the edge curve.
  void Intersect(TCNLoftCurve& ACurve, TCNIntersectionPoints* AIntersections);
  // Every inner control point lies within 1e-4 of the line through the two end vertices.
  bool IsStraight() const;
  // The plane that cuts loft lines across a subdivision edge: through a straight edge it stands
  // upright on the faces either side (their corner normals averaged); otherwise the least-squares
  // plane of the control points, which a regular-subdivision edge takes only when it is flat
  // (within 0.05) and stands upright (|normal . vertex normal| < 0.25) at its end that is not a
  // subdivision centre. False when the edge has none.
  bool CuttingPlane(TMPlane& APlane) const;
  // The quick reject: whether the loft line may cross the edge at all.
  bool MayCross(const TCNLoftCurve& ACurve) const;
  // Refits the edge curve through its fit points; a subdivision edge first gathers its crossings
  // with the loft lines again. Raises "TSLFEdge.ResampleEdge - Unable to create parameterisation
  // curve for edge".
  void ResampleEdge(const std::vector<TCNLoftCurve*>* ACurves = nullptr);

  // The network curve the edge was built on. The curve may be deleted while the edge lives on, and
  // a new curve may then take its address: the edge knows its curve by the serial id, and only
  // the edge's own generation, which runs while the curve lives, reaches through the pointer.
  TCNCurve* CNCurve() const { return FCNCurve; }
  uint64_t CNCurveId() const { return FCNCurveId; }
  void SetCNCurve(TCNCurve* Value);
  // Whether ACurve is the curve the edge was built on (false without either).
  bool OnCNCurve(const TCNCurve* ACurve) const;
  // Whether both edges lie on one network curve.
  bool SameCNCurve(const TSLFEdge& AOther) const;
  TBSpline* Position() const { return FPosition.get(); }
  TBSpline* Parameterisation() const { return FParameterisation.get(); }
  TPolyline& IntersectionPoints() { return *FIntersectionPoints; }
  const TCNBeadAddress& Bead1() const { return FBead1; }
  const TCNBeadAddress& Bead2() const { return FBead2; }
  void SetBeads(const TCNBeadAddress& A1, const TCNBeadAddress& A2) { FBead1 = A1, FBead2 = A2; }
  TSLFEdgeType EdgeType() const { return FEdgeType; }
  void SetEdgeType(TSLFEdgeType Value) { FEdgeType = Value; }
  bool Refitted() const { return FRefitted; }
  const TMaxMin& Size() const { return FSize; }

private:
  int ControlPoints() const;
  void SortFitPointsAlongCurve();
  bool StraightCuttingPlane(TMPlane& APlane) const;
  // The least-squares plane of the control points (false when they fix none); Flat when every inner
  // control point lies within 0.05 of it.
  bool LeastSquaresEdgePlane(TMPlane& APlane, bool& Flat) const;
  void IntersectThreeDimensional(TCNLoftCurve& ACurve, TCNIntersectionPoints* AIntersections);
  void IntersectPlanar(TCNLoftCurve& ACurve, TCNIntersectionPoints* AIntersections);
  // A copy of the crossing, on this edge, into the list (when given) and its position into the fit
  // points.
  void TakeCrossing(const TCNIntersectionPoint& ACrossing, TCNIntersectionPoints* AIntersections);

  TCNSurfaceLoftFit* FSurfaceLoftFit;
  TCNCurve* FCNCurve = nullptr;
  uint64_t FCNCurveId = 0;
  std::unique_ptr<TBSpline> FPosition;
  std::unique_ptr<TBSpline> FParameterisation;
  TMaxMin FSize;
  TCNBeadAddress FBead1;
  TCNBeadAddress FBead2;
  std::unique_ptr<TPolyline> FIntersectionPoints;
  TSLFEdgeType FEdgeType = etCurveEdge;
  bool FRefitted = false;
};

class TSLFFace : public TSurfaceFace {
public:
  static constexpr TClassDescriptor ClassInfo{"TSLFFace", &TSurfaceFace::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  TSLFFace(TManifold* AManifold, TCNSurfaceLoftFit* ASurfaceLoftFit);
  ~TSLFFace() override;

  void Draw(IGraphics& View) override;
  void DrawWithOptions(IGraphics& View, TCNSurfaceLoftFitDrawOptions Options, double IndicatorLength);
  TSurface* Surface() const override { return FSurface.get(); }
  // A B-spline surface is copied; anything else (or nullptr) frees the own surface.
  void SetSurface(TSurface* Value) override;
  // Appends the points to the fit points.
  void AddPoints(const TRPoints& APoints);
  // Planar when every loop vertex, edge control point and fit point lies within 1e-4 of the plane
  // through the face centre normal to the face normal.
  void DetermineIfPlanar();
  // The face refit (boundary faces are left alone).
  void RefitFace();

  bool IsPlanar() const { return FIsPlanar; }
  TPolyline* Points() const { return FPoints; }
  double SampleLength() const { return FSampleLength; }
  int SampleCount() const { return FSampleCount; }
  void AddSamples(double ALength, int ACount) { FSampleLength += ALength, FSampleCount += ACount; }
  TBSplineSurface* Blend() const { return FBlend.get(); }
  TBSplineSurface* ParameterisationSurface() const { return FParameterisation.get(); }
  TSurfaceParameterisationPointList& SurfacePoints() { return FSurfacePoints; }

private:
  // A face of more than four sides: its copy joins consecutive edges of one network curve and is
  // refitted in its place.
  void RefitReducedFace();

  TCNSurfaceLoftFit* FSurfaceLoftFit;
  bool FSubFace = false;
  std::unique_ptr<TBSplineSurface> FSurface;
  std::unique_ptr<TBSplineSurface> FBlend;
  std::unique_ptr<TBSplineSurface> FParameterisation;
  // Owned unless this is a sub-face.
  TPolyline* FPoints = nullptr;
  double FSampleLength = 0;
  int FSampleCount = 0;
  bool FIsPlanar = false;
  TMPlane FFacePlane{};
  TSurfaceParameterisationPointList FSurfacePoints;
};

class TCNSurfaceLoftFit : public TCNSurfaceTopology {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNSurfaceLoftFit", &TCNSurfaceTopology::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // Nameless, no definitions, an empty manifold of loft-fit elements, 8 edge control points,
  // smoothing on at 0.1; not updated.
  TCNSurfaceLoftFit();
  ~TCNSurfaceLoftFit() override;

  void Assign(TCNSurfaceLoftFit& ASurfaceLoftFit);
  // Resolves both references; does not refit.
  void DoUpdate() override;
  void Invalidate() override { FUpdated = false; }
  bool Updated() override { return FUpdated; }
  void ValidateReferences() override;
  // The surface definition's curves, then the lofting's control curves not among them.
  TCNCurveReferences& Curves() override;
  TSurfaces& Patches() override { return FSurfaces; }
  // The refit; its console lines and information messages are described in the implementation.
  void Generate();

  void Draw(IGraphics& View) override;
  void DrawIntersections(IGraphics& View);
  void DrawWithOptions(IGraphics& View, TCNSurfaceLoftFitDrawOptions Options, double IndicatorLength);

  // "Name=" first (optional when reading), then the definition names, settings, vertices, edges
  // with their curves and faces with their loops, boundary flags and surfaces. Counts that do not
  // match the lines present and indices naming no vertex raise EReadError naming the line.
  void WriteDataToFile(std::ostream& F) override;
  void ReadDataFromFile(std::istream& F) override;
  void SaveToFile(const std::string& AFileName);
  // Raises "File does not contain a TCNSurfaceLoftFit" for a file of another kind.
  void LoadFromFile(const std::string& AFileName);

  TCNSurfaceTopology* SurfaceDefinition();
  void SetSurfaceDefinition(TCNSurfaceTopology* Value);
  TCNLofting* LoftingDefinition();
  void SetLoftingDefinition(TCNLofting* Value);
  TCNReference& SurfaceReference() { return *FSurfaceDefinition; }
  TCNReference& LoftingReference() { return *FLoftingDefinition; }
  int EdgeControlPoints() const { return FEdgeControlPoints; }
  void SetEdgeControlPoints(int Value) { FEdgeControlPoints = Value; }
  bool ApplySmoothing() const { return FApplySmoothing; }
  void SetApplySmoothing(bool Value) { FApplySmoothing = Value; }
  double SmoothingLevel() const { return FSmoothingLevel; }
  void SetSmoothingLevel(double Value) { FSmoothingLevel = Value; }
  TPolyline& Intersections() { return *FIntersections; }
  const TMaxMin& Size() const { return FSize; }
  std::function<void(TCNSurfaceLoftFit*)> OnUpdate;

private:
  void InstallFactories();
  void CollectPatches();
  void RunFit();

  std::unique_ptr<TCNCurveReferences> FCurves;
  TBSplineSurfaces FSurfaces;
  std::unique_ptr<TCNReference> FSurfaceDefinition;
  std::unique_ptr<TCNReference> FLoftingDefinition;
  int FEdgeControlPoints = 8;
  bool FApplySmoothing = true;
  double FSmoothingLevel = 0.1;
  std::unique_ptr<TPolyline> FIntersections;
  bool FUpdated = false;
  TMaxMin FSize;
};

} // namespace hulvane
