#pragma once
// Manifold objects that carry geometry: edges on curves (a B-spline of their own for model and
// sewing edges), faces on surfaces (a B-spline surface of their own for model faces), the sewing
// fin that records which boundary of its face's surface its edge lies on, and the manifolds and
// factories that make these classes.
//
// The curve and surface of an edge or face are read and written through virtual properties, so
// that subclasses (edges on network curves, patch faces) can answer from their own data; a write
// that a class cannot take is ignored.
#include <memory>

#include "crossnet/network/Manifold.h"
#include "kernel/Surface.h"

namespace hulvane {

class TCurve;
class TBSpline;
class TBSplineSurface;

class TCurveEdge : public TEdge {
public:
  static constexpr TClassDescriptor ClassInfo{"TCurveEdge", &TEdge::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  using TEdge::TEdge;

  // As TEdge, then the curve of a curve edge that has one.
  void Assign(const TEdge& AEdge) override;
  virtual TCurve* Curve() const = 0;
  virtual void SetCurve(TCurve* /*Value*/) {}
};

class TBSplineEdge : public TCurveEdge {
public:
  static constexpr TClassDescriptor ClassInfo{"TBSplineEdge", &TCurveEdge::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  using TCurveEdge::TCurveEdge;

  TCurve* Curve() const override;
  // Takes the value only when it is a B-spline.
  void SetCurve(TCurve* Value) override;
  virtual TBSpline* BSpline() const = 0;
  virtual void SetBSpline(const TBSpline* /*Value*/) {}
};

class TModelEdge : public TBSplineEdge {
public:
  static constexpr TClassDescriptor ClassInfo{"TModelEdge", &TBSplineEdge::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  explicit TModelEdge(TManifold* AManifold);
  ~TModelEdge() override;

  // The own curve when there is one, else the chord.
  void Draw(IGraphics& View) override;
  TBSpline* BSpline() const override { return FBSpline.get(); }
  // A copy of the value (nothing when it is the own curve); nullptr frees the own curve.
  void SetBSpline(const TBSpline* Value) override;

private:
  std::unique_ptr<TBSpline> FBSpline;
};

class TSewFin;

// An edge between sewn surfaces: its end tangents and its curve come from the boundaries of the
// surfaces on its two sides.
class TSewEdge : public TModelEdge {
public:
  static constexpr TClassDescriptor ClassInfo{"TSewEdge", &TModelEdge::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  using TModelEdge::TModelEdge;

  // From the sewing fins' boundary tangents where a side has a surface, else the chord.
  TMVector EndTangent(int AEnd) const override;
  // Splits the curve at the point nearest to APoint as well as the edge. Raises "TSewEdge.Subdivide
  // - Edge Curve does not match edge ends" when the curve does not run between the edge's ends.
  TEdgeSubDivisionResult SubDivide(const TMVector& APoint) override;
  void MatchFinsToSurfacEdges();
  // The curve becomes the piece of the surface boundary between the fin's two ends.
  void ExtractEdgeCurveFromSurfaceGeometry();
};

class TSurfaceFace : public TFace {
public:
  static constexpr TClassDescriptor ClassInfo{"TSurfaceFace", &TFace::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  using TFace::TFace;
  using TFace::Assign;

  // As TFace, then the surface and planar flag of a surface face that has a surface.
  void Assign(const TFace& AFace) override;
  virtual bool Planar() const { return false; }
  virtual void SetPlanar(bool /*Value*/) {}
  virtual TSurface* Surface() const = 0;
  virtual void SetSurface(TSurface* /*Value*/) {}
};

class TBSplineFace : public TSurfaceFace {
public:
  static constexpr TClassDescriptor ClassInfo{"TBSplineFace", &TSurfaceFace::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  using TSurfaceFace::TSurfaceFace;

  TSurface* Surface() const override;
  // Takes the value only when it is a B-spline surface.
  void SetSurface(TSurface* Value) override;
  virtual TBSplineSurface* BSpline() const = 0;
  virtual void SetBSpline(const TBSplineSurface* /*Value*/) {}
};

class TModelFace : public TBSplineFace {
public:
  static constexpr TClassDescriptor ClassInfo{"TModelFace", &TBSplineFace::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  explicit TModelFace(TManifold* AManifold);
  ~TModelFace() override;

  // The own surface when there is one, else the face polygon.
  void Draw(IGraphics& View) override;
  // Exchanges U and V of the own surface, which turns its normal round with the loop.
  void ReverseOrientation() override;
  bool Planar() const override { return FPlanar; }
  void SetPlanar(bool Value) override { FPlanar = Value; }
  TBSplineSurface* BSpline() const override { return FBSpline.get(); }
  // A copy of the value (nothing when it is the own surface); nullptr frees the own surface.
  void SetBSpline(const TBSplineSurface* Value) override;

private:
  bool FPlanar = false;
  std::unique_ptr<TBSplineSurface> FBSpline;
};

// A fin of a sewing edge. Which boundary of its face's B-spline surface the edge lies on, the
// boundary's parameters at the fin's start (the adjacent fin's vertex) and at its own vertex, and
// the unit boundary tangents there: at the start pointing along the fin towards its vertex, at
// its vertex pointing back towards the start.
class TSewFin : public TFin {
public:
  static constexpr TClassDescriptor ClassInfo{"TSewFin", &TFin::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  using TFin::TFin;

  // Copies the sewing fields of another sewing fin; resets them for a fin of another class.
  void Assign(const TFin& AFin) override;
  // Matches the fin's two ends to the nearest boundary of its face's B-spline surface; nothing
  // when the face has no B-spline surface.
  void PopulateEdgeInformation();

  bool FEdgeInformationPopulated = false;
  double FTMin = 0;
  double FTMax = 0;
  TSurfaceEdge FEdge = seUMin;
  TMVector FMinTangent;
  TMVector FMaxTangent;
};

// A manifold of model edges and model faces.
class TSurfaceManifold : public TManifold {
public:
  static constexpr TClassDescriptor ClassInfo{"TSurfaceManifold", &TManifold::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  std::unique_ptr<TEdge> NewEdge(TManifold* AManifold) override;
  std::unique_ptr<TFace> NewFace(TManifold* AManifold) override;
};

// The sewing classes: fins, edges and faces for building a manifold from surfaces. It needs no
// state, so its operations are static.
class TSurfacesManifoldFactory {
public:
  static std::unique_ptr<TFin> CreateFin(TManifold* AManifold, TEdge* AEdge);
  static std::unique_ptr<TEdge> CreateEdge(TManifold* AManifold);
  static std::unique_ptr<TFace> CreateFace(TManifold* AManifold);
  // Binds the manifold's fin, edge and face factories to these; the vertex factory stays.
  static void AssignFactory(TManifold& AManifold);
};

} // namespace hulvane
