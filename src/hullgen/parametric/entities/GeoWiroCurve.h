#pragma once
// The document entity of a constraint-driven curve: it stores the curve in the ".geo" document,
// draws it, drags its control points within what the constraints allow, toggles the constraints
// from its object menu and from script lines, converts the curve to a polyline or a B-spline, and
// is the node manager through which the curve and its constraints find the other nodes of the
// same document by name. Also the interactive creator of a new curve from clicked points and the
// reader of the earlier "[TCurve]" blocks.
#include <memory>
#include <string>

#include "entities/curves/GeoBSpline.h"
#include "hullgen/parametric/Constraints.h"
#include "hullgen/parametric/WiroCurve.h"
#include "model/GeometryClasses.h"
#include "model/operations/GeoDraggableCurve.h"

namespace hulvane {

class TGeoWiroCurve : public TGeoDraggableCurve, public INodeManager {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoWiroCurve", &TGeoDraggableCurve::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  static constexpr int Icon = 72;
  // Deleting points never takes the curve below this many.
  static constexpr int MinimumPoints = 4;

  TGeoWiroCurve();
  ~TGeoWiroCurve() override;

  TWiroCurve& WiroCurve() const { return *FWiroCurve; }

  // The node's name follows the entity's.
  std::string GetName() const override;
  void SetName(const std::string& Value) override;

  // --- INodeManager
  TNode* FindNode(const std::string& Name) override;
  std::unique_ptr<TNodes> AllNodes() override;

  TObject* GetData() const override;
  // While editing the control points, else the points of the drawn representation.
  int GetNumPoints() const override;
  TRPoint* GetPointObject(int Index) const override;
  void AsPolyline(TPolyline& APolyline) override;
  void AsBSpline(TBSpline& ABSpline) override;
  void AnalyseCurve(TCurveAnalysis& AAnalysis) override;
  void Assign(const TGeometry& AGeometry) override;
  void Save(std::ostream& F) override;
  // Raises the curve block's EReadError naming the field.
  void Load(std::istream& F) override;
  void Query(TGeometryQuery& AGeometryQuery) override;
  void DeleteSelection() override;
  void DoSnapInfo(TGeometrySnapInfo& ASnapInfo) override;
  void PopulateObjectMenu(TGMenuItem& AObjectMenu) override;
  void UpdateObjectMenu(TGMenuItem& AObjectMenu) override;
  void Evaluate(TCommand& ACommand) override;

  using TGeoDraggableCurve::Draw;
  void Draw(IGraphics& View) override;
  void UnDraw(IGraphics& View) override;

  void SelectEditDirections(TGeoEditDirections& EditDirections) override;
  void SelectEditFrame(TEditFrame& EditFrame, TGeoEditDirections& EditDirections) override;
  void GetAddIndex(const TPoint& MousePoint, const TPoint& ScreenPoint, const TMVector& World, IGraphics& View,
                   int& Index) override;
  void BeginEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
                 IGraphics& View) override;
  void DoEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
              IGraphics& View) override;
  void EndEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
               IGraphics& View) override;
  using TGeoDraggable::EndEdit;
  void AddPoint(int Index, const TPoint& Screen, const TMVector& World, TShiftState Shift, IGraphics& View) override;

  // Another curve of the document depends on this one.
  bool HasDependants() const;
  // The kind's StatusQuery on the run, with a blend refused at either end of the curve (it needs
  // the legs just outside its run).
  TConstraintQuery RangeStatus(const TRangeConstraintClass& AKind, int AFirstIndex, int ALastIndex) const;
  // The same for the selected control points (csqCannotApply when they are not one run).
  TConstraintQuery SelectedRangeStatus(const TRangeConstraintClass& AKind) const;
  // Adds the kind's constraint on the run when it can be applied, deletes it when it is there;
  // false when neither (the run does not suit the kind).
  bool ToggleRangeConstraint(const TRangeConstraintClass& AKind, int AFirstIndex, int ALastIndex);
  // The same on the selected control points.
  void ToggleSelectedRange(const TRangeConstraintClass& AKind);
  // The plane of that type added, or the present plane constraint switched to it; false when the
  // curve cannot take a plane constraint.
  bool ApplyPlane(TPlaneConstraintType AType);
  // The frame's plane and offset buttons: the kind's constraint added when it can be; nothing else.
  bool AddCurveConstraint(const TCurveConstraintClass& AKind);
  // Deletes constraint Index of the list; nothing for an index outside it.
  void DeleteConstraint(int Index);
  void ClearConstraints();
  // The plane constraint's parameter (angles in radians); nothing without a plane constraint.
  void SetPlaneParameter(double Value);
  // The offset constraint's reference and direction; nothing without an offset constraint.
  void SetOffset(TWiroCurve* AReference, TOffsetConstraintDirection ADirection);
  void SetSurfaceOperation(TSurfaceOperation Value);
  // One coordinate (0 X, 1 Y, 2 Z) of control point Index.
  void SetPointCoordinate(int Index, int Coordinate, double Value);
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;
  // Changes the plane constraint's type; nothing without a plane constraint.
  void SetPlaneType(TPlaneConstraintType AType);
  // False when the curve cannot take an offset constraint.
  bool ApplyOffset(TWiroCurve* AReference, TOffsetConstraintDirection ADirection);
  void ReversePointsOrder(TObject* Sender = nullptr);
  TGeometry* ConvertToPolyline(TObject* Sender = nullptr);
  TGeometry* ControlPointsToPolyline(TObject* Sender = nullptr);
  TGeometry* ConvertToBSpline(TObject* Sender = nullptr);

protected:
  TMaxMin CalculateBoundsBox() override;
  void DoTransform(const TMMatrix& AMatrix) override;
  void ChangeHook() override;
  // The curve's points changed outside its own operations: it updates again.
  void CurveChanged();
  // The single selected control point, or -1.
  int SingleSelectedPoint() const;
  int SelectedCount() const;
  TGeometry* ReplaceBy(std::unique_ptr<TGeometry> ANew);

  std::unique_ptr<TWiroCurve> FWiroCurve;
  std::unique_ptr<TPolyline> FEditPoly;
  TGMenuItem* FStraightMenu = nullptr;
  TGMenuItem* FBlendMenu = nullptr;
  TGMenuItem* FKnuckleMenu = nullptr;
  TGMenuItem* FReverseMenu = nullptr;
  TGMenuItem* FCurvatureMenu = nullptr;
};

// Clicked points make a new curve entity.
class TGeoWiroCurveCreator : public TGeoBSplineCreator {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoWiroCurveCreator", &TGeoBSplineCreator::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  using TGeoBSplineCreator::TGeoBSplineCreator;
  void PerformAction(TShiftState Shift, TGeoDraggableCreateStatus& AStatus) override;
};

// Reads a block of the earlier curve format ("[TCurve]": the B-spline block, the constraints and a
// name line) into a new curve entity, which it hands to the document as soon as it joins one; it
// then asks to be purged, so that no "TCurve" entity stays.
class TGeoOldCurveLoader : public TGeometry {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoOldCurveLoader", &TGeometry::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  TGeoOldCurveLoader() = default;
  // A curve never handed over is freed with a console line saying so (a destructor cannot raise).
  ~TGeoOldCurveLoader() override;

  TGeoWiroCurve* Curve() const { return FCurve.get(); }
  void Load(std::istream& F) override;
  void SetOwner(TGeometryList* Value) override;
  bool RequiresPurge() override { return !FCurve; }

private:
  std::unique_ptr<TGeoWiroCurve> FCurve;
};

const TGeometryClassDescriptor& GeoWiroCurveClass();
const TGeometryClassDescriptor& GeoOldCurveLoaderClass();

} // namespace hulvane
