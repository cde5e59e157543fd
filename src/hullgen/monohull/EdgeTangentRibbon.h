#pragma once
// Prescribed cross-boundary tangents along one manifold edge. Every network edge carries on each
// fin a tangent curve: the direction in which the surface leaves the edge into that fin's face,
// as a vector-valued B-spline along the edge. A ribbon collects tangents the hull generator knows
// better (from sections generated through the waterline), ordered along the edge, and fits new
// tangent curves through them for both fins. Fin 1's curve of an ordinary edge is the negative of
// fin 2's; a knuckle edge keeps one tangent per side.
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/ZtMaths.h"
#include "foundation/ObjectBase.h"

namespace hulvane {

class IGraphics;
class TBSpline;
class TCNBSpline;
class TCNEdge;
class TCNEdgeTangentRibbon;
class TCNMonohullTopology;
class TCNSectionGenerator;
class TEdge;
class TManifold;

class TCNTangentPoint : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNTangentPoint", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TCNTangentPoint(TCNEdgeTangentRibbon* ATangentRibbon) : FTangentRibbon(ATangentRibbon) {}
  // The tangent at Position, or both knuckle tangents on a knuckled ribbon.
  void Draw(IGraphics& View);

  double X() const { return FTangent.X; }
  double Y() const { return FTangent.Y; }
  double Z() const { return FTangent.Z; }
  void SetX(double Value) { FTangent.X = Value; }
  void SetY(double Value) { FTangent.Y = Value; }
  void SetZ(double Value) { FTangent.Z = Value; }
  // The edge's point at MinT + T (MaxT - MinT) of the edge's B-spline.
  TMVector Position() const;

  TCNEdgeTangentRibbon* FTangentRibbon;
  double FT = 0;
  TMVector FTangent;
  TMVector FKnuckledTangent1, FKnuckledTangent2;
};

class TCNEdgeTangentRibbon : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNEdgeTangentRibbon", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // Loads the end tangents of the edge's fin tangent curves (making straight ones first where a
  // curve the ribbon reads is empty).
  explicit TCNEdgeTangentRibbon(TCNEdge* AEdge);
  ~TCNEdgeTangentRibbon() override;
  TCNEdgeTangentRibbon(const TCNEdgeTangentRibbon&) = delete;
  TCNEdgeTangentRibbon& operator=(const TCNEdgeTangentRibbon&) = delete;

  // By T, by the nearest edge point to a position, or at the edge's first crossing with a plane
  // (nothing without one). The single forms raise "TCNEdgeTangentRibbon.Add - Attempting to add
  // single tangent vector to knuckled edge, two tangents are required" on a knuckled edge, the pair
  // forms "TCNEdgeTangentRibbon.Add - Attempting to add tangent vector pair to edge, a single
  // tangent vector is required" on another. A T already present is dropped.
  void Add(double T, const TMVector& ATangent);
  void Add(const TMVector& APosition, const TMVector& ATangent);
  void Add(const TMPlane& APlane, const TMVector& ATangent);
  void Add(double T, const TMVector& AKnuckledTangent1, const TMVector& AKnuckledTangent2);
  void Add(const TMVector& APosition, const TMVector& AKnuckledTangent1, const TMVector& AKnuckledTangent2);
  void Add(const TMPlane& APlane, const TMVector& AKnuckledTangent1, const TMVector& AKnuckledTangent2);
  void Clear() { FList.clear(); }
  TCNTangentPoint* First() const { return FList.empty() ? nullptr : FList.front().get(); }
  TCNTangentPoint* Last() const { return FList.empty() ? nullptr : FList.back().get(); }
  // Raises "List index out of bounds (Index)" outside the list.
  TCNTangentPoint* GetTangent(int Index) const;
  // Fits the tangent points and assigns the fins' tangent curves.
  void Apply();
  void Draw(IGraphics& View);

  int Count() const { return static_cast<int>(FList.size()); }
  double MinT() const { return FList.empty() ? 0 : FList.front()->FT; }
  double MaxT() const { return FList.empty() ? 0 : FList.back()->FT; }
  TCNBSpline& Position() const;
  TCNEdge* Edge() const { return FEdge; }
  bool IsKnuckled() const;

private:
  void LoadEndTangents();
  void Insert(std::unique_ptr<TCNTangentPoint> APoint);
  // The ribbon T of an edge B-spline parameter.
  double RibbonT(double AEdgeT) const;
  void RequireSingle() const;
  void RequirePair() const;

  TCNEdge* FEdge;
  std::vector<std::unique_ptr<TCNTangentPoint>> FList;
};

enum TCNEdgeTangentRefineScheme : uint8_t { rfCentre, rfCentreAndQuarters, rfThirds };

// Cuts the sections of the scheme across the edge, generates each through the waterline at
// ADraught and feeds the ribbon of the edge with the direction in which the section leaves it;
// then applies the ribbon. A copy of every section curve goes to ASections when given. Edges
// that are not network edges are left alone.
void RefineEdgeTangents(TEdge* AEdge, TManifold& AManifold, TCNMonohullTopology& ATopology,
                        TCNEdgeTangentRefineScheme AScheme, double ADraught,
                        std::vector<std::unique_ptr<TBSpline>>* ASections = nullptr);
// The tangent the section has where the ribbon's edge crosses the plane, added to the ribbon.
void AddTangentFromSection(const TMPlane& APlane, TCNSectionGenerator& ASectionGenerator,
                           TCNEdgeTangentRibbon& ARibbon);

} // namespace hulvane
