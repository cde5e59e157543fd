#pragma once
// The document entity of one curve of the curve network. It owns its network curve and is the
// curve's node manager: every network node that names another one resolves the name among the
// entities of the same document, in any loading order. It writes and reads the curve's ".geo"
// block, draws the curve with its handles, answers its class and object commands, the curve
// expressions and the exporters' queries, and turns itself into plain polylines and B-splines.
// Also the point information linked to a network point, a plain list of entities and the
// message sent after every update of an entity's curve.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetNode.h"
#include "model/GeometryClasses.h"
#include "model/GeometryMessages.h"
#include "model/PointInfo.h"
#include "model/operations/GeoDraggableCurve.h"

namespace hulvane {

class TCNPoint;
class TGeometryList;

// The point information of the network entities. Filled from a network point it stays linked to
// it, so that selecting the information selects the network point itself.
class TCNPointInfo : public TPointInfo {
public:
  // Links the point (nullptr: the origin, not selected, not selectable, unlinked).
  void Assign(TCNPoint* APoint, IGraphics* View, bool ACanSelect);
  // Unlinks and fills from a plain point (nullptr: as above).
  void Assign(TRPoint* APoint, IGraphics* View, bool ACanSelect);
  using TPointInfo::Assign;
  // Selects the linked network point; nothing while unlinked.
  void SetSelected(bool Value) override;
  TCNPoint* Point() const { return FPoint; }

private:
  TCNPoint* FPoint = nullptr;
};

// A plain list of entities: it never frees them.
class TGeoCNList : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoCNList", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  int Count() const { return static_cast<int>(FList.size()); }
  // nullptr outside 0..Count - 1.
  TGeometry* GetObject(int Index) const;
  void Add(TGeometry* AObject) { FList.push_back(AObject); }
  void Clear() { FList.clear(); }
  // Each entity's own drawing (or erasing) in the view, in list order.
  void Draw(IGraphics& View);
  void Undraw(IGraphics& View);

private:
  std::vector<TGeometry*> FList;
};

// Sent through the owner list after every update of a curve entity's network curve.
class TGeoCNCurveUpdate : public TGeoMessage {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoCNCurveUpdate", &TGeoMessage::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
};

class TGeoCNCurve : public TGeoDraggableCurve, public ICNManager {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoCNCurve", &TGeoDraggableCurve::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  static constexpr const char* EntityTitle = "Crossnet Curve";
  static constexpr int Icon = 75;
  static constexpr const char* DefaultName = "CNCurve1";
  static constexpr const char* EditHint =
      "Left Click to Select, Shift to Select by region, Ctrl to add to previous selection, Delete to "
      "remove points, 'A' to add points, ESC to cancel snapping";

  // A new empty curve named "CNCurve1"; it can be written as a polyline and as a B-spline.
  TGeoCNCurve();
  // Around a curve built elsewhere (the entity takes it over and its name); without the polyline
  // and B-spline capabilities.
  explicit TGeoCNCurve(std::unique_ptr<TCNCurve> ACNCurve);
  ~TGeoCNCurve() override;

  TCNCurve& CNCurve() const { return *FCNCurve; }
  // Frees the owned curve and takes the given one in its place.
  void AssignCurve(std::unique_ptr<TCNCurve> ACNCurve);

  // --- the node manager
  // The data of the first entity of the owner list of that name (letter case ignored) that is a
  // network node; nullptr without an owner or a match.
  TCNNode* FindNode(const std::string& Name) override;
  // Every network node of the owner list, in list order; nullptr without an owner.
  std::unique_ptr<TCNNodes> GetAllNodes() override;
  // The curve's modelling messages are filed under the entity.
  void TrackInfo(const TInfoMessage& AInfoMessage, std::unique_ptr<TObject> AGraphic) override;
  void ClearInfo(const TObject* AObjectReference) override;

  // --- naming and data: the entity's name is the node's
  std::string GetName() const override;
  void SetName(const std::string& Value) override;
  // Decorated with the plane of a plane-constrained curve.
  std::string GetTreeName() const override;
  TObject* GetData() const override;
  TGeometryHighlightGroup GetHighlightGroup() const override;

  // --- points
  std::unique_ptr<TPointInfo> CreatePointInfo() override;
  void AssignPointInfo(int Index, TPointInfo& APointInfo, IGraphics* View) override;
  // While editing the curve points, otherwise the points of the evaluated polyline.
  int GetNumPoints() const override;

  // --- forms of the curve
  std::unique_ptr<TPolyline> PlaneIntersectionPoints(const TMPlane& APlane) override;
  void AsPolyline(TPolyline& APolyline) override;
  void AsBSpline(TBSpline& ABSpline) override;
  void AnalyseCurve(TCurveAnalysis& AAnalysis) override;
  // New plain entities in the owner list; this one stays. nullptr without an owner.
  TGeometry* ConvertToPolyline();
  TGeometry* ConvertToBSplines();
  // "FX(v).Y" and the like: a coordinate of the point where the curve's B-spline reaches v.
  double Expression(const std::string& AExpression) override;
  // The whole B-spline when B-splines are asked for, else the evaluated polyline.
  void Query(TGeometryQuery& AGeometryQuery) override;

  // --- curves made from the document's network (nothing without an owner list)
  void GeneratePolylineCurveFromPolyline(const TPolyline& APolyline);
  void GenerateCublicSplineCurveFromPolyline(const TPolyline& APolyline);
  void GeneratePolylineCurveFromPlane(const TMPlane& APlane);
  void GenerateCublicSplineCurveFromPlane(const TMPlane& APlane);
  // The plane crosses a network curve of the list.
  static bool CheckPlaneIntersectionWithTopology(const TMPlane& APlane, TGeometryList& Owner);

  // --- file, scripts, messages, undo
  void Save(std::ostream& F) override;
  void Load(std::istream& F) override;
  void Evaluate(TCommand& ACommand) override;
  void Assign(const TGeometry& AGeometry) override;
  void HandleMessage(TGeoMessage& AMessage) override;
  // One undo group recording this entity and every curve entity that depends on it directly.
  void ModifyUndoWithDescendants();
  // Refreshes the edit frame's point grid.
  void UpdatePoints();
  // The "TCNCurveFrame" side panel from the frame factory; none headless.
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;

  // --- drawing
  using TGeoDraggableCurve::Draw;
  void Draw(IGraphics& View) override;
  void UnDraw(IGraphics& View) override;
  void PreviewDraw(IGraphics& View) override;
  void DrawRaw(IGraphics& View) override;
  bool DrawFullControlPolygon() const { return FDrawFullControlPolygon; }
  void SetDrawFullControlPolygon(bool Value);
  // Drawn live while points of this curve are dragged; nullptr when none.
  TGeoCNList* LiveDescendants() const { return FLiveDescendants.get(); }

protected:
  TMaxMin CalculateBoundsBox() override;
  void DoTransform(const TMMatrix& AMatrix) override;
  void DoTransformFunction(const TTransformationFunction& ATransformation) override;
  void DoUpdate() override;

  std::unique_ptr<TCNCurve> FCNCurve;
  std::unique_ptr<TGeoCNList> FLiveDescendants;
  bool FDrawFullControlPolygon = false;

private:
  void BindCurve();
  void ReleaseCurve();
  void CurveChanged();
  void CurveUpdated();
  // The figure the entity adds to the curve: polygons and handles.
  void DrawHandles(IGraphics& View, bool AErase);
  // Copies a generated curve in, with the constraint class and, for cubic splines, chord-length
  // fitting.
  void TakeGeneratedCurve(std::unique_ptr<TCNCurve> ACurve, bool ACubicSpline);
};

// The class descriptor that the program's start-up list registers.
const TGeometryClassDescriptor& GeoCNCurveClass();

// Offers the curve class to the polyline and B-spline entities, whose "Create Crossnet Curve"
// items make curve entities through it; the program installs it with the class.
void InstallCrossnetCurveConversions();

// The interactive creator and the fit and intersection creators belong to their own units, which
// install them here; a class command whose hook is empty is left for the next class.
struct TCNCurveCreatorHooks {
  std::function<void(TGeometryList&)> Creator;
  std::function<void(TGeometryList&)> LeastSquaresFit;
  std::function<void(TGeometryList&)> IntersectionSplineFit;
  std::function<void(TGeometryList&)> IntersectionLeastSquaresFit;
};
TCNCurveCreatorHooks& CNCurveCreatorHooks();

} // namespace hulvane
