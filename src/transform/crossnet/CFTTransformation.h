#pragma once
// The engine of the Crossnet form transformation and its handles. From the sewn manifold of a
// Crossnet hull the transformation builds a coarser copy, the transformation topology: only the
// edges of topology curves remain, every curve point is attached to the vertex, edge or face it
// lies on, planar faces and planar curves become constraining planes, every vertex gets a
// transformation point the caller can move and every inner face with points a region whose
// magnitude the caller can set. A step spreads the translations of the moved vertices through the
// topology along its edges and planes and moves the curve points of vertices, edges and faces.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "crossnet/network/CrossnetCurves.h"
#include "crossnet/network/CrossnetOptions.h"
#include "crossnet/network/Manifold.h"
#include "foundation/Geom.h"
#include "foundation/ZtMaths.h"
#include "transform/crossnet/CFTPoints.h"
#include "transform/crossnet/CFTTopology.h"

namespace hulvane {

class IGraphics;
class TCNNode;
class TCNNodes;
class THullRepresentation;
class TSectionsSummary;
struct THydrostaticsSummary;
class TCFTTransformation;

// The handle of one vertex: setting its translation or position asks for the vertex to move.
class TCFTTransformationPoint {
public:
  explicit TCFTTransformationPoint(TCFTVertex* AVertex);

  TMVector Transformation() const;
  void SetTransformation(const TMVector& Value);
  double X() const { return FTransformedPosition.X; }
  double Y() const { return FTransformedPosition.Y; }
  double Z() const { return FTransformedPosition.Z; }
  void SetX(double Value);
  void SetY(double Value);
  void SetZ(double Value);
  void SetTransformedPosition(const TMVector& Value);
  void Reset();
  // Translates the vertex when transformed.
  void ApplyTransformation();
  void AcceptTransformation();
  void Draw(IGraphics& View, int Index) const;
  void Draw(IGraphics& View) const;

  TCFTVertex* Vertex() const { return FVertex; }
  const TMVector& OriginalPosition() const { return FOriginalPosition; }
  const TMVector& TransformedPosition() const { return FTransformedPosition; }
  bool Transformed() const { return FTransformed; }
  bool Selected() const { return FSelected; }
  void SetSelected(bool Value) { FSelected = Value; }

private:
  void DrawMarks(IGraphics& View, const std::string& ALabel) const;
  TCFTVertex* FVertex;
  TMVector FOriginalPosition;
  TMVector FTransformedPosition;
  bool FTransformed = false;
  bool FSelected = false;
};

class TCFTTransformationPoints {
public:
  TCFTTransformationPoints() = default;
  TCFTTransformationPoints(const TCFTTransformationPoints&) = delete;
  TCFTTransformationPoints& operator=(const TCFTTransformationPoints&) = delete;

  int Count() const { return static_cast<int>(FList.size()); }
  TCFTTransformationPoint* GetPoint(int Index) const;
  TCFTTransformationPoint* Add(TCFTVertex* AVertex);
  void Clear() { FList.clear(); }
  TCFTTransformationPoint* First() const { return FList.empty() ? nullptr : FList.front().get(); }
  TCFTTransformationPoint* Last() const { return FList.empty() ? nullptr : FList.back().get(); }
  void Reset();
  void ApplyTransformation();
  void AcceptTransformation();
  void Draw(IGraphics& View) const;
  bool HasTransformation() const;
  void SaveToFile(const std::string& FileName) const;

private:
  std::vector<std::unique_ptr<TCFTTransformationPoint>> FList;
};

// A working set of transformation points of one transformation, without duplicates.
class TCFTTransformationPointsSelection {
public:
  explicit TCFTTransformationPointsSelection(TCFTTransformation* ATransformation) : FTransformation(ATransformation) {}

  int Count() const { return static_cast<int>(FList.size()); }
  TCFTTransformationPoint* GetPoint(int Index) const;
  TCFTTransformationPoint* First() const { return FList.empty() ? nullptr : FList.front(); }
  TCFTTransformationPoint* Last() const { return FList.empty() ? nullptr : FList.back(); }
  void Clear() { FList.clear(); }
  void Add(TCFTTransformationPoint* APoint);
  void Delete(TCFTTransformationPoint* APoint);
  bool Contains(const TCFTTransformationPoint* APoint) const;
  // Bounds included, in the transformation's point order.
  void AddPointsWithinBox(const TMaxMin& ABoundBox);
  void RemovePointsOutsideBox(const TMaxMin& ABoundBox);
  void RemovePointsInsideBox(const TMaxMin& ABoundBox);
  // The points of the vertices at both ends of every topology edge on the curve.
  void AddPointsOnCurve(TCNCurve* ACurve);
  void AddPointsOnCurves(TCNCurves& ACurves);
  void Translate(const TMVector& AVector);
  void Transform(const TMMatrix& AMatrix);
  void SaveToFile(const std::string& AFileName) const;

private:
  TCFTTransformation* FTransformation;
  std::vector<TCFTTransformationPoint*> FList;
};

// The handle of one inner face: its magnitude inflates the face through its patch.
class TCFTTransformationRegion {
public:
  explicit TCFTTransformationRegion(TCFTFace* AFace) : FFace(AFace) {}

  TCNCurves& InternalCurves() const { return FFace->Curves(); }
  TMVector Centre() const;
  double Transformation() const { return FTransformation; }
  // An equal value changes nothing.
  void SetTransformation(double Value);
  void ApplyTransformation();
  void AcceptTransformation();
  void Reset();
  void Draw(IGraphics& View) const { FFace->Draw(View); }

  TCFTFace* Face() const { return FFace; }
  bool Transformed() const { return FTransformed; }

private:
  TCFTFace* FFace;
  double FTransformation = 0;
  bool FTransformed = false;
};

class TCFTTransformationRegions {
public:
  TCFTTransformationRegions() = default;
  TCFTTransformationRegions(const TCFTTransformationRegions&) = delete;
  TCFTTransformationRegions& operator=(const TCFTTransformationRegions&) = delete;

  int Count() const { return static_cast<int>(FList.size()); }
  TCFTTransformationRegion* GetRegion(int Index) const;
  TCFTTransformationRegion* Add(TCFTFace* AFace);
  void Clear() { FList.clear(); }
  TCFTTransformationRegion* First() const { return FList.empty() ? nullptr : FList.front().get(); }
  TCFTTransformationRegion* Last() const { return FList.empty() ? nullptr : FList.back().get(); }
  bool HasTransformation() const;
  void ApplyTransformation();
  void AcceptTransformation();
  void Reset();
  void Draw(IGraphics& View) const;

private:
  std::vector<std::unique_ptr<TCFTTransformationRegion>> FList;
};

// The transformation topology's manifold: its objects are transformation objects.
class TCFTManifold : public TManifold {
public:
  std::unique_ptr<TVertex> NewVertex(TManifold* AManifold) override;
  std::unique_ptr<TEdge> NewEdge(TManifold* AManifold) override;
  std::unique_ptr<TFin> NewFin(TManifold* AManifold, TEdge* AEdge) override;
  std::unique_ptr<TFace> NewFace(TManifold* AManifold) override;
};

class TCFTTransformation {
public:
  TCFTTransformation();
  ~TCFTTransformation();
  TCFTTransformation(const TCFTTransformation&) = delete;
  TCFTTransformation& operator=(const TCFTTransformation&) = delete;

  // Builds the topology from a hull's manifold; the form topology, when given, tells which curves
  // are topology curves besides those with a ribbon tangent.
  bool Initialise(TManifold& AManifold, TCNFormTopology* AFormTopology);
  void Clear();
  void Reset();
  void Preview();
  // As Preview, but planes translated by an earlier step keep their translation.
  void Apply();
  void Accept();
  void DrawPoints(IGraphics& View);
  // The repair of plane-constrained curves after a full step; the curve repair unless replaced.
  std::function<void(TCFTTransformation&)> OnRepairCurves;

  TCFTManifold& Manifold() { return *FManifold; }
  TCFTPlaneList& Planes() { return *FPlanes; }
  TCFTTransformationPoints& Points() { return *FPoints; }
  TCFTTransformationRegions& Regions() { return *FRegions; }
  // The planarity of a curve: its constraint's plane, or the plane its points lie in within 0.005.
  static bool CurvePlane(TCNCurve& ACurve, TMPlane& APlane);

private:
  void Distribute();
  void Prune(TCNFormTopology* AFormTopology);
  void RemoveEdge(TCFTEdge* AEdge, TCFTVertex* ALoneVertex);
  void Dissolve();
  void IdentifyPlanes();
  void UndoPass(bool AResetPlanes);
  void Step();
  void TransformTopology(bool AFull);
  void SpreadWaves(std::vector<TCFTVertex*> AVertices);

  std::unique_ptr<TCFTManifold> FManifold;
  std::unique_ptr<TCFTPlaneList> FPlanes;
  std::unique_ptr<TCFTTransformationPoints> FPoints;
  std::unique_ptr<TCFTTransformationRegions> FRegions;
};

// A Crossnet hull under transformation, as the manager and each of its states present it.
class TCFTTransformationControl {
public:
  virtual ~TCFTTransformationControl() = default;
  virtual TCNNodes& Nodes() = 0;
  virtual TCNNode* Surface() = 0;
  virtual THullRepresentation* Representation() = 0;
  virtual TCFTTransformation* Transformation() = 0;
  virtual TCNFormTopology* FormTopology() = 0;
  virtual void ApplyTransformation(TCFTTransformation& ATransformation, const std::string& NewStateName) = 0;
  virtual void ApplyTransformation(const TMMatrix& AMatrix, const std::string& NewStateName) = 0;
  virtual void ApplyTransformation(const TTransformationFunction& ATransformationFunction,
                                   const std::string& NewStateName) = 0;
  virtual void BeginTransformation() = 0;
  virtual void Transform(const TMMatrix& AMatrix, bool Iterative) = 0;
  virtual void Transform(const TTransformationFunction& ATransformationFunction, bool Iterative) = 0;
  virtual void Transform(TCFTTransformation& ATransformation, bool ACurvesOnly) = 0;
  virtual void UpdateTransformationFromExternalChange() = 0;
  virtual void AbandonTransformation() = 0;
  virtual void EndTransformation(const std::string& NewStateName) = 0;

  TMaxMin Size();
  const THydrostaticsSummary& Hydrostatics();
  TSectionsSummary* SectionArea();
  TCFTTransformationPoints& Points();
  TCFTTransformationRegions& Regions();
  // The ident's one curve; nullptr without a form topology or unless there is exactly one.
  TCNCurve* FindCurve(TCNFormTopologyIdent AFormTopologyIdent);
  void FindCurves(TCNFormTopologyIdent AFormTopologyIdent, TCNCurves& ACurves);
  // The one vertex shared by the topology edges of both idents' curves; nullptr otherwise.
  TCFTVertex* FindTransformationVertex(TCNFormTopologyIdent AFormTopologyIdent1,
                                       TCNFormTopologyIdent AFormTopologyIdent2);
  TCFTTransformationPoint* FindTransformationPoint(TCNFormTopologyIdent AFormTopologyIdent1,
                                                   TCNFormTopologyIdent AFormTopologyIdent2);
};

// The end vertices of the topology edges on the curves.
void CollectCurveVertices(TCFTTransformation& ATransformation, TCNNodes& ACurves, TSortedVertices& AVertices);

} // namespace hulvane
