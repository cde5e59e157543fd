#pragma once
// The interactive drawing of a new network curve, point by point in the 3D view. Every click
// fixes the point that followed the mouse; a point can snap onto another curve's point, a position
// along another curve or a topology point and then stays linked to it, and the curve can be held
// in a section, buttock or waterline plane from its second point on. Finishing with two or more
// points hands a copy of the curve to a new curve entity and starts the next one.
#include <memory>
#include <string>

#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetNode.h"
#include "crossnet/network/CrossnetSnapQuery.h"
#include "model/operations/GeoDraggableCreator.h"

namespace hulvane {

enum TCNCurveIntersectionPlane : uint8_t { ipNone, ipX, ipY, ipZ };

class TGeoCNCurveCreator : public TGeoDraggableCreator, public ICNManager {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoCNCurveCreator", &TGeoDraggableCreator::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  static constexpr const char* WorkingCurveName = "CNCurveIntersection1";
  static constexpr const char* CurveName = "CNCurve1";

  explicit TGeoCNCurveCreator(TGeometryList* List);
  ~TGeoCNCurveCreator() override;

  // --- the node manager of the private curve: the owner list's nodes
  TCNNode* FindNode(const std::string& Name) override;
  std::unique_ptr<TCNNodes> GetAllNodes() override;
  // A creator shows no modelling messages.
  void TrackInfo(const TInfoMessage& AInfoMessage, std::unique_ptr<TObject> AGraphic) override;
  void ClearInfo(const TObject* AObjectReference) override;

  // --- the creator's steps
  void ResetEntity() override;
  void PerformAction(TShiftState Shift, TGeoDraggableCreateStatus& AStatus) override;
  void CollectSnapInfo(TGeometrySnapInfo& ASnapInfo) override;
  void AdjustEditDirections(TGeoEditDirections& EditDirections) override;
  void AdjustEditDirection(TEditFrame& EditFrame, TGeoEditDirections& EditDirections) override;
  void PointAdded(const TPoint& Screen, const TMVector& World, bool& AResult, IGraphics& View) override;
  void PointRemoved() override;
  void PointMoved(const TPoint& Screen, const TMVector& World, IGraphics& View) override;
  // Forgets the pending link.
  void MouseLeave() override;
  void SetCursor() override;
  void DrawOperation(IGraphics& View) override;
  void UndrawOperation(IGraphics& View) override;
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;

  // The plane the curve is held in from its second point on; a change with two or more points
  // puts, turns or takes away the curve's plane constraint.
  TCNCurveIntersectionPlane IntersectionPlane() const { return FIntersectionPlane; }
  void SetIntersectionPlane(TCNCurveIntersectionPlane Value);

  TCNCurve& CNCurve() const { return *FCNCurve; }
  const TCNRelationshipQuery& PendingQuery() const { return FQuery; }
  // Runs one of the curve class's document commands (the intersection creators).
  void RunDocumentCommand(const std::string& ACommand);

private:
  // The first entity of the owner list holding the node; nullptr when none.
  TGeometry* EntityOfNode(const TCNNode* ANode) const;
  void ApplyPlaneConstraint();
  void DrawFigure(IGraphics& View, bool AErase);

  std::unique_ptr<TCNSnapQuery> FSnap;
  TCNSnapTypeOptions FSnapOptions;
  TCNRelationshipQuery FQuery;
  std::unique_ptr<TCNCurve> FCNCurve;
  TCNCurveIntersectionPlane FIntersectionPlane = ipNone;
};

// Fills the curve class's "cmdCreateTGeoCNCurve" hook: the command makes the creator on the list
// and hands it to the document's view.
void InstallCNCurveCreator();

} // namespace hulvane
