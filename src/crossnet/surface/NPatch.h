#pragma once
// N-sided patches: a closed loop of n boundary B-splines, each optionally with a cross-boundary
// tangent curve, filled with a surface. The base patch holds the loop (corners merged by position,
// edges oriented head to tail), builds per side a cross-boundary derivative curve that agrees with
// the neighbouring sides at the corners, and can watch the caller's curves for changes, pulling
// moved corner ends together. The footprint patch maps the loop onto a planar n-gon and gives every
// footprint point one (distance, parameter) pair per side; the concrete surfaces that blend the
// per-side interpolants derive from it.
#include <memory>
#include <span>
#include <vector>

#include "foundation/Geom.h"
#include "foundation/ZtMaths.h"
#include "kernel/BSpline.h"

namespace hulvane {

class IGraphics;
class TBSplineList;
class TMesh;
class TPolygonList;
class TPolylineList;
class TNPatch;
class TNPatchEdge;
class TFootprintNPatch;

struct TNPatchEdgePoint {
  TMVector Point, CrossBoundaryDerivative;
};

struct TNPatchEdgeDerivatives {
  TCurveDerivatives Point, CrossBoundaryDerivative;
};

struct TNPatchPoint {
  TMVector Position, Normal;
};

// Distance of a footprint point from a side and its position along it (0 at the side's start
// vertex, 1 at its end vertex).
struct TFootprintNPatchEdgeParameters {
  double Distance = 0;
  double T = 0;
};

enum TEdgeFootPrintType : uint8_t { eftProjection, eftParallel };
enum TFootprintType : uint8_t { fptUniform, fptNonUniform, fptProjected };

class TNPatchVertex {
public:
  explicit TNPatchVertex(TNPatch* APatch) : FPatch(APatch) {}
  virtual ~TNPatchVertex() = default;
  int Count() const { return (FEdge1 ? 1 : 0) + (FEdge2 ? 1 : 0); }
  bool IsValid() const { return FEdge1 && FEdge2; }
  // Into the first free slot; ignored with two edges.
  void AddEdge(TNPatchEdge* AEdge);
  TNPatchEdge* OtherEdge(const TNPatchEdge* AEdge) const;
  // With change detection on, keeps the corner closed in the caller's curves: a moved end drags
  // the other edge's end; two moved ends meet at their midpoint.
  virtual void Update();
  void Draw(IGraphics& View);

  const TMVector& Position() const { return FPosition; }
  void SetPosition(const TMVector& Value) { FPosition = Value; }
  TNPatchEdge* Edge1() const { return FEdge1; }
  TNPatchEdge* Edge2() const { return FEdge2; }

private:
  TNPatch* FPatch;
  TNPatchEdge* FEdge1 = nullptr;
  TNPatchEdge* FEdge2 = nullptr;
  TMVector FPosition;
};

class TNPatchEdge {
public:
  explicit TNPatchEdge(TNPatch* APatch);
  virtual ~TNPatchEdge();
  TNPatchEdge(const TNPatchEdge&) = delete;
  TNPatchEdge& operator=(const TNPatchEdge&) = delete;

  // Copies the boundary (and the tangent when given) into the edge's working curves; with change
  // detection on the boundary is also watched. A null boundary assigns nothing.
  void Assign(TBSpline* ABoundary, const TBSpline* ATangent);
  // The neighbouring edges of the loop: at Vertex1 and at Vertex2.
  TNPatchEdge* Last() const;
  TNPatchEdge* Next() const;
  TNPatchVertex* OtherVertex(const TNPatchVertex* AVertex) const;
  // Derivative1 at Vertex1, Derivative2 at Vertex2, else zero.
  TMVector GetDerivative(const TNPatchVertex* AVertex) const;
  // Boundary and tangent knots remapped to 0..1.
  void NormaliseCurves();
  void GenerateCrossBoundaryDerivative();
  // Boundary point and cross-boundary derivative at T (zero without the curves).
  TNPatchEdgePoint F(double T) const;
  TNPatchEdgeDerivatives Derivatives(double T) const;
  // Midpoint of the corners; with change detection on, the working boundary follows the caller's.
  virtual void Update();
  // Swaps the corners and reverses boundary, tangent and derivative.
  void Reverse();
  void Draw(IGraphics& View);
  void DrawTangent(IGraphics& View, double Length);
  void DrawCrossBoundaryDerivative(IGraphics& View);

  // Setting a corner also registers the edge there.
  void SetVertex1(TNPatchVertex* AVertex);
  void SetVertex2(TNPatchVertex* AVertex);
  TNPatchVertex* Vertex1() const { return FVertex1; }
  TNPatchVertex* Vertex2() const { return FVertex2; }
  bool IsValid() const { return FVertex1 && FVertex2 && FBoundary; }
  double Length() const;
  double MinT() const;
  double MaxT() const;
  // Unit directions from each corner into the edge along the control polygon.
  TMVector Tangent1() const;
  TMVector Tangent2() const;
  // Parametric end derivatives, both pointing from their corner into the edge; the chord without
  // a usable boundary.
  TMVector Derivative1() const;
  TMVector Derivative2() const;
  bool Reversed() const { return FReversed; }
  // The caller's curve watched for changes (change detection only).
  TBSpline* BoundaryReference() const { return FBoundaryReference; }
  TBSpline* BoundaryCopy() const { return FBoundaryCopy.get(); }
  TBSpline* Boundary() const { return FBoundary.get(); }
  TBSpline* Tangent() const { return FTangent.get(); }
  TBSpline* CrossBoundaryDerivative() const { return FCrossBoundaryDerivative.get(); }
  const TMVector& MidPoint() const { return FMidPoint; }
  TNPatch* Patch() const { return FPatch; }
  // The end point of the caller's curve at the corner; nullptr for another corner.
  TRPoint* ReferenceEndPoint(const TNPatchVertex* AVertex) const;
  // That end moved since the copy was taken (some coordinate differs by 1e-30 or more).
  bool ReferenceEndMoved(const TNPatchVertex* AVertex) const;

protected:
  bool FReversed = false;
  TNPatch* FPatch;
  TBSpline* FBoundaryReference = nullptr;
  std::unique_ptr<TBSpline> FBoundaryCopy;
  std::unique_ptr<TBSpline> FBoundary;
  std::unique_ptr<TBSpline> FTangent;
  std::unique_ptr<TBSpline> FCrossBoundaryDerivative;
  TNPatchVertex* FVertex1 = nullptr;
  TNPatchVertex* FVertex2 = nullptr;
  TMVector FMidPoint;
};

class TNPatchVertices {
public:
  explicit TNPatchVertices(TNPatch* APatch) : FPatch(APatch) {}
  int Count() const { return static_cast<int>(FList.size()); }
  TNPatchVertex* GetVertex(int Index) const { return FList.at(static_cast<size_t>(Index)).get(); }
  TNPatchVertex* First() const { return FList.empty() ? nullptr : FList.front().get(); }
  TNPatchVertex* Last() const { return FList.empty() ? nullptr : FList.back().get(); }
  bool IsValid() const;
  // The vertex at APoint (within 1e-4 per coordinate), made by the patch's factory when missing.
  TNPatchVertex* Add(const TMVector& APoint);
  TNPatchVertex* Add(std::unique_ptr<TNPatchVertex> AVertex);
  void Clear() { FList.clear(); }
  void Update();
  void Draw(IGraphics& View);

private:
  TNPatch* FPatch;
  std::vector<std::unique_ptr<TNPatchVertex>> FList;
};

class TNPatchEdges {
public:
  explicit TNPatchEdges(TNPatch* APatch) : FPatch(APatch) {}
  int Count() const { return static_cast<int>(FList.size()); }
  TNPatchEdge* GetEdge(int Index) const { return FList.at(static_cast<size_t>(Index)).get(); }
  TNPatchEdge* First() const { return FList.empty() ? nullptr : FList.front().get(); }
  TNPatchEdge* Last() const { return FList.empty() ? nullptr : FList.back().get(); }
  bool IsValid() const;
  // A new edge made by the patch's factory, appended.
  TNPatchEdge* Add();
  TNPatchEdge* Add(std::unique_ptr<TNPatchEdge> AEdge);
  void Clear() { FList.clear(); }
  void Update();
  void Draw(IGraphics& View);
  void DrawTangent(IGraphics& View, double Length);
  void DrawCrossBoundaryDerivative(IGraphics& View);

private:
  TNPatch* FPatch;
  std::vector<std::unique_ptr<TNPatchEdge>> FList;
};

class TNPatch {
public:
  TNPatch();
  virtual ~TNPatch();
  TNPatch(const TNPatch&) = delete;
  TNPatch& operator=(const TNPatch&) = delete;

  virtual std::unique_ptr<TNPatchVertex> CreateVertex();
  virtual std::unique_ptr<TNPatchEdge> CreateEdge();
  // Orients the loop head to tail (reversing edges as needed) and finds the centre.
  virtual void UpdatePatch();
  virtual void SurfaceMesh(TPolylineList& APolylines);
  virtual std::unique_ptr<TPolygonList> Polygons();
  // The point meshes the polygons are made from, new; none here.
  virtual std::vector<std::unique_ptr<TMesh>> Meshes();
  virtual void Draw(IGraphics& View);

  // Edges, then vertices.
  void Clear();
  TNPatchEdge* FirstEdge() const { return FEdges.First(); }
  // One side; ignored when a corner already joins two sides or the boundary has no points.
  void AddEdge(TBSpline* ABoundary, const TBSpline* ATangent);
  // Clear, every curve without tangent, then Update when valid; the validity.
  // With change detection on the patch watches (and at corners writes into) the caller's curves.
  bool AddEdges(std::span<TBSpline* const> ABSplines);
  bool AddEdges(const TBSplineList& ABSplines);
  template <typename TPatch> static bool ValidEdges(std::span<TBSpline* const> ABSplines) {
    TPatch Scratch;
    return Scratch.AddEdges(ABSplines);
  }
  // Vertex updates, UpdatePatch, edge updates; true when change detection is on and some watched
  // curve had changed. Expects one closed loop.
  bool Update();
  void GenerateCrossBoundaryDerivative();
  void NormaliseCurves();
  void DrawBoundary(IGraphics& View);
  void DrawTangents(IGraphics& View, double Length);
  void DrawCrossBoundaryDerivative(IGraphics& View);

  bool IsValid() const { return FVertices.IsValid() && FEdges.IsValid(); }
  // Where a side's corner data leave the plane of its derivative and tangent, the part out of that
  // plane fades along the side: over the whole side, or over its quarter nearest the corner, so
  // that the crease such a corner forces on the patch across the side stays near the corner.
  bool CornerCreasesConfined() const { return FCornerCreasesConfined; }
  void SetCornerCreasesConfined(bool Value) { FCornerCreasesConfined = Value; }
  bool Changed() const;
  bool DetectChanges() const { return FDetectChanges; }
  // Only while the patch is empty; raises otherwise.
  void SetDetectChanges(bool Value);
  const TMVector& Center() const { return FCenter; }
  const TNPatchVertices& Vertices() const { return FVertices; }
  const TNPatchEdges& Edges() const { return FEdges; }
  TNPatchVertices& Vertices() { return FVertices; }
  TNPatchEdges& Edges() { return FEdges; }

protected:
  TNPatchVertices FVertices;
  TNPatchEdges FEdges;
  bool FDetectChanges = false;
  bool FCornerCreasesConfined = false;
  TMVector FCenter;
};

class TFootprintNPatchEdge : public TNPatchEdge {
public:
  explicit TFootprintNPatchEdge(TNPatch* APatch) : TNPatchEdge(APatch) {}
  // Distance and side parameter of the footprint point into EdgeParameters.
  virtual void CalculateParameters(const TMVector& PFootprint);
  // The side's interpolant; zero here.
  virtual TMVector F(const TFootprintNPatchEdgeParameters& T);
  virtual TNPatchPoint FNormal(const TFootprintNPatchEdgeParameters& T);
  using TNPatchEdge::F;

  // The sector of this edge (between its mid point, end vertex, the next side's mid point and the
  // centre) mapped from the unit square. Its two inner sides (U = 0 from the mid point to the
  // centre, V = 1 from the centre to the next mid point) are straight and uniform in their
  // parameter, so that neighbouring sectors sample the line they share at the same points.
  TMVector GenerateFootprintPoint(double U, double V) const;
  TMVector SurfacePoint(double U, double V);
  TNPatchPoint SurfacePointNormal(double U, double V);
  void DrawSurface(IGraphics& View);
  void DrawSurfaceNormals(IGraphics& View);

private:
  // The sector's projective map: lines through this side's star point meet lines through the
  // next side's.
  TMVector ProjectiveFootprintPoint(double U, double V) const;

public:

  TFootprintNPatchEdge* LastFP() const { return static_cast<TFootprintNPatchEdge*>(Last()); }
  TFootprintNPatchEdge* NextFP() const { return static_cast<TFootprintNPatchEdge*>(Next()); }
  TFootprintNPatch* FootprintPatch() const;

  TEdgeFootPrintType FootprintType() const { return FFootprintType; }
  const TMVector& VertexFP() const { return FVertexFP; }
  const TMVector& StellaFP() const { return FStellaFP; }
  const TMVector& MidPointFP() const { return FMidPointFP; }
  const TFootprintNPatchEdgeParameters& EdgeParameters() const { return FEdgeParameters; }

protected:
  friend class TFootprintNPatch;
  TEdgeFootPrintType FFootprintType = eftParallel;
  TMVector FVertexFP;
  TMVector FStellaFP;
  TMVector FMidPointFP;
  TFootprintNPatchEdgeParameters FEdgeParameters;
  double FBaryDistance = 0;
  TMVector FBaryPoint;
};

class TFootprintNPatch : public TNPatch {
public:
  TFootprintNPatch() = default;
  std::unique_ptr<TNPatchEdge> CreateEdge() override;
  // The loop, then the footprint: vertices, centre, per side its type, star point and mid point.
  void UpdatePatch() override;
  // Per sector the grid lines of constant U and of constant V through surface points.
  void SurfaceMesh(TPolylineList& APolylines) override;
  // The polygons of every sector's mesh.
  std::unique_ptr<TPolygonList> Polygons() override;
  // Per sector a point mesh of (S + 1) x (S + 1) surface points, point (i, j) at U = i/S, V = j/S.
  std::vector<std::unique_ptr<TMesh>> Meshes() override;
  void Draw(IGraphics& View) override;
  virtual void CalculateEdgeParameters(const TMVector& PFootprint);
  // The surface at a footprint point; zero here.
  virtual TMVector F(const TMVector& PFootprint);
  virtual TNPatchPoint FNormal(const TMVector& PFootprint);

  TFootprintNPatchEdge* FirstEdge() const { return static_cast<TFootprintNPatchEdge*>(TNPatch::FirstEdge()); }
  TFootprintNPatchEdge* FootprintEdge(int Index) const {
    return static_cast<TFootprintNPatchEdge*>(FEdges.GetEdge(Index));
  }
  // Lines from the surface point to every side's interpolant there.
  void Draw(IGraphics& View, const TMVector& P);
  void DrawFootprint(IGraphics& View);
  void DrawFootprintParameters(IGraphics& View);
  void DrawNormals(IGraphics& View);
  // The surface point near APoint by an iteration over the footprint (bounded); Parameter gets
  // the footprint point.
  TMVector ClosePoint(const TMVector& APoint);
  TMVector ClosePoint(const TMVector& APoint, TMVector& Parameter);

  // Each sector's mesh has Segments steps a side, so a side of the patch has twice as many, as
  // many as the four-sided patches beside it have at the medium quality: the two tessellations of
  // a curve they share then meet point for point.
  static constexpr int DefaultSegments = 8;
  int Segments() const { return FSegments; }
  void SetSegments(int Value) { FSegments = Value < 1 ? 1 : Value; }
  const TMVector& CenterFP() const { return FCenterFP; }
  TFootprintType FootprintType() const { return FFootprintType; }
  void SetFootprintType(TFootprintType Value) { FFootprintType = Value; }

protected:
  // The corner vertex whose footprint vertex is nearest PFootprint: the surface there when the
  // blend weights all vanish.
  TMVector CornerAt(const TMVector& PFootprint) const;

  int FSegments = DefaultSegments;
  TMVector FCenterFP;
  TFootprintType FFootprintType = fptUniform;
};

} // namespace hulvane
