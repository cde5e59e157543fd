/*
 * Keeps a private working curve whose last point follows the pointer, and turns a copy of it into
 * a list entity when the action is performed. CollectSnapInfo asks what that last point could link
 * to and leaves the answer in FQuery; PointAdded applies it before appending the next point, so
 * the query has to run before the point is fixed. SetIntersectionPlane and ApplyPlaneConstraint
 * both carry FIntersectionPlane onto the curve, the first when the setting changes during drawing,
 * the second as points arrive.
 */
#include "crossnet/entities/GCNCurveCreator.h"

#include "crossnet/entities/CNPlaneSections.h"
#include "crossnet/entities/GCNCurve.h"
#include "crossnet/network/CrossnetConstraints.h"
#include "crossnet/network/CrossnetReferencePoints.h"
#include "model/GeometryList.h"
#include "model/GeometrySettings.h"
#include "model/GeometrySnapInfo.h"
#include "model/document/GeometryInterface.h"
#include "view3d/OpenGLView.h"

namespace hulvane {

namespace {

TCNPlaneType CurveCreatorPlaneType(TCNCurveIntersectionPlane APlane) {
  switch (APlane) {
  case ipX: return ptX;
  case ipY: return ptY;
  case ipZ: return ptZ;
  default: return ptNone;
  }
}

// Every field is set explicitly, so assigning this to FQuery drops the node and point pointers of
// an earlier query as well as its type.
TCNRelationshipQuery CurveCreatorNoRelationship() {
  TCNRelationshipQuery Query;
  Query.RelationshipType = rtqNone;
  Query.Node = nullptr;
  Query.Point = nullptr;
  Query.PointIndex = -1;
  Query.BeadAddress = NullBeadAddress;
  return Query;
}

} // namespace

TGeoCNCurveCreator::TGeoCNCurveCreator(TGeometryList* List)
    : TGeoDraggableCreator(List), FQuery(CurveCreatorNoRelationship()), FCNCurve(std::make_unique<TCNCurve>()) {
  // The creator acts as the curve's node manager, so names are looked up in the owner list
  // although the working curve itself is not in that list.
  FCNCurve->SetManager(this);
  FCNCurve->SetName(WorkingCurveName);
  FCNCurve->SetOverrideElastic(true);
}

TGeoCNCurveCreator::~TGeoCNCurveCreator() {
  // The snap query was built with the raw address of the curve, so it goes first. Left to the
  // members' own order, the curve would be destroyed before the query.
  FSnap.reset();
  FCNCurve.reset();
}

// --- the node manager

TGeometry* TGeoCNCurveCreator::EntityOfNode(const TCNNode* ANode) const {
  // Without the null test on the node, a null argument would match the first entity that holds no
  // data.
  if (FOwner == nullptr || ANode == nullptr) return nullptr;
  for (int I = 0; I < FOwner->Count(); ++I)
    if (TGeometry* G = FOwner->GetObject(I); G != nullptr && G->GetData() == ANode) return G;
  return nullptr;
}

// The name is matched against the entity, and only then is its data tested for being a node; a
// name carried by another kind of geometry gives nullptr.
TCNNode* TGeoCNCurveCreator::FindNode(const std::string& Name) {
  if (FOwner == nullptr) return nullptr;
  TGeometry* G = FOwner->GetObjectByName(Name);
  if (G == nullptr || G->GetData() == nullptr || !G->GetData()->InheritsFrom(TCNNode::ClassInfo)) return nullptr;
  return static_cast<TCNNode*>(G->GetData());
}

// Without an owner the result is nullptr, not an empty list, so a caller has to test it before
// counting.
std::unique_ptr<TCNNodes> TGeoCNCurveCreator::GetAllNodes() {
  if (FOwner == nullptr) return nullptr;
  auto Nodes = std::make_unique<TCNNodeList>();
  for (int I = 0; I < FOwner->Count(); ++I)
    if (TGeometry* G = FOwner->GetObject(I); G && G->GetData() && G->GetData()->InheritsFrom(TCNNode::ClassInfo))
      Nodes->Add(static_cast<TCNNode*>(G->GetData()));
  return Nodes;
}

void TGeoCNCurveCreator::TrackInfo(const TInfoMessage&, std::unique_ptr<TObject>) {}
void TGeoCNCurveCreator::ClearInfo(const TObject*) {}

// --- steps

void TGeoCNCurveCreator::ResetEntity() {
  TGeoDraggableCreator::ResetEntity();
  // The curve is emptied and not replaced, because FSnap keeps its address from one drawn curve to
  // the next.
  FCNCurve->Clear();
  // A link found for the cleared curve must not reach the next one.
  FQuery = CurveCreatorNoRelationship();
}

void TGeoCNCurveCreator::PerformAction(TShiftState, TGeoDraggableCreateStatus&) {
  if (FOwner == nullptr) return;
  // The entity gets a curve of its own, so clearing or extending the working curve afterwards
  // leaves the finished one alone.
  auto Copy = std::make_unique<TCNCurve>();
  Copy->Assign(*FCNCurve);
  Copy->SetName(CurveName);
  auto Entity = std::make_unique<TGeoCNCurve>();
  Entity->AssignCurve(std::move(Copy));
  TGeometry* Added = FOwner->Add(std::move(Entity));
  // The copy's links name their hosts: they resolve now that the curve has its manager.
  if (auto* Curve = dynamic_cast<TGeoCNCurve*>(Added)) Curve->CNCurve().ResolveReferencesPostCopy();
  Added->Draw();
}

// With fewer than two points only the setting is stored, and ApplyPlaneConstraint picks it up
// later. With more, going from ipZ to ipX on a constrained curve finds csqAlready and just turns
// the existing constraint to ptX.
void TGeoCNCurveCreator::SetIntersectionPlane(TCNCurveIntersectionPlane Value) {
  if (FCNCurve->Count() > 1 && Value != FIntersectionPlane) {
    if (Value != ipNone) {
      const TCNConstraintQuery Status = TCNPlaneConstraint::StatusQuery(*FCNCurve);
      if (Status == csqCanApply || Status == csqAlready) {
        // The figure is erased while it still has the shape it was drawn with; changing the
        // constraint first could leave remains of the old one in the view.
        Undraw();
        if (Status == csqCanApply) TCNPlaneConstraint::AddConstraint(*FCNCurve);
        if (TCNPlaneConstraint* Plane = FCNCurve->Constraints().Plane())
          Plane->SetPlaneType(CurveCreatorPlaneType(Value));
        Draw();
      }
    } else if (FCNCurve->Constraints().Plane() != nullptr) {
      Undraw();
      TCNPlaneConstraint::DeleteConstraint(*FCNCurve);
      Draw();
    }
  }
  // The value is kept even when the constraint could not be applied, so the next added point tries
  // again.
  FIntersectionPlane = Value;
}

void TGeoCNCurveCreator::ApplyPlaneConstraint() {
  // A constraint that already exists keeps its type here; turning it is left to
  // SetIntersectionPlane.
  if (FIntersectionPlane == ipNone || FCNCurve->Constraints().Plane() != nullptr) return;
  const TCNConstraintQuery Status = TCNPlaneConstraint::StatusQuery(*FCNCurve);
  if (Status != csqCanApply && Status != csqAlready) return;
  if (Status == csqCanApply) TCNPlaneConstraint::AddConstraint(*FCNCurve);
  if (TCNPlaneConstraint* Plane = FCNCurve->Constraints().Plane())
    Plane->SetPlaneType(CurveCreatorPlaneType(FIntersectionPlane));
}

void TGeoCNCurveCreator::CollectSnapInfo(TGeometrySnapInfo& ASnapInfo) {
  TCNSnapTypeOptions Options;
  const TGeometrySnapOptions& Settings = GeometrySettings().SnapOptions;
  if (Settings.Contains(stPoint)) Options.Include(stoPoint);
  if (Settings.Contains(stCurve)) Options.Include(stoBead);
  // The query keeps the options it was made with: a change of the settings makes a new one.
  if (!FSnap || Options != FSnapOptions) {
    FSnapOptions = Options;
    FSnap = std::make_unique<TCNSnapQuery>(FCNCurve.get(), &ASnapInfo.View(), Options);
    // A node is refused when no entity of the list holds it or when that entity is not shown, so a
    // link cannot go to something the user does not see.
    FSnap->SetOnValidateSnap([this](TObject*, TCNNode* ANode, bool& AllowSnap) {
      TGeometry* Entity = EntityOfNode(ANode);
      AllowSnap = Entity != nullptr && Entity->Visible() == vmShow;
    });
  }
  if (FCNCurve->Count() > 0) {
    TCNPoint* Last = FCNCurve->GetPoint(FCNCurve->Count() - 1);
    // SnapQuery is given no point, so the selection flag tells it which one is meant. The flag is
    // taken back straight after the call.
    Last->SetSelected(true);
    FQuery = FSnap->SnapQuery(ASnapInfo.ScreenPoint(), ASnapInfo.WorldPoint());
    Last->SetSelected(false);
    if (FQuery.Point != nullptr && FQuery.Point->InheritsFrom(TCNReferencePoint::ClassInfo)) return;
    TGeometry* Entity = EntityOfNode(FQuery.Node);
    // The network's own kinds answer to the point and curve switches, which the query already
    // applied: the snap request must not refuse them again.
    TGeometrySnapOptions Allowed = ASnapInfo.RequestedSnapOptions();
    if (Options.Contains(stoPoint)) Allowed.Include(stCrossnetPoint);
    if (Options.Contains(stoBead)) Allowed.Include(stCrossnetCurve);
    ASnapInfo.SetSnapOptions(Allowed);
    if (FQuery.RelationshipType == rtqParametricPoint || FQuery.RelationshipType == rtqPoint)
      ASnapInfo.AddSnapPoint(FQuery.WorldPoint, stCrossnetPoint, Entity);
    else if (FQuery.RelationshipType == rtqBead)
      ASnapInfo.AddSnapPoint(FQuery.WorldPoint, stCrossnetCurve, Entity);
    if (TCNPlaneConstraint* Plane = FCNCurve->Constraints().Plane()) ASnapInfo.SetConstraintPlane(Plane->Plane());
  }
  // The base class's candidates come on top of the link candidates, which is why PointAdded checks
  // which entity was finally snapped to.
  TGeoDraggableCreator::CollectSnapInfo(ASnapInfo);
}

void TGeoCNCurveCreator::AdjustEditDirections(TGeoEditDirections& EditDirections) {
  // Before the first click the directions stay as they came in; after it, the plane across X
  // leaves Y and Z, and likewise for the other two.
  if (ClickedCount() == 0) return;
  switch (FIntersectionPlane) {
  case ipX: EditDirections.Directions = TEditDirections{edYZ}; break;
  case ipY: EditDirections.Directions = TEditDirections{edZX}; break;
  case ipZ: EditDirections.Directions = TEditDirections{edXY}; break;
  default: break;
  }
}

void TGeoCNCurveCreator::AdjustEditDirection(TEditFrame& EditFrame, TGeoEditDirections&) {
  if (ClickedCount() == 0) return;
  switch (FIntersectionPlane) {
  case ipX: EditFrame.Direction = edYZ; break;
  case ipY: EditFrame.Direction = edZX; break;
  case ipZ: EditFrame.Direction = edXY; break;
  default: break;
  }
}

// The pending link belongs to the last existing point, while World is for the next one. With
// points 0 and 1, point 1 is linked if the snap landed on the queried node's entity, then point 2
// is appended and follows the mouse. An empty curve has nothing to link and just gets its point.
void TGeoCNCurveCreator::PointAdded(const TPoint&, const TMVector& World, bool&, IGraphics&) {
  const TCNRelationshipTypeQuery Type = FQuery.RelationshipType;
  if (SnapToObject() && (Type == rtqParametricPoint || Type == rtqPoint || Type == rtqBead) &&
      FCNCurve->Count() > 0 && FSnapEntity != nullptr && FSnapEntity == EntityOfNode(FQuery.Node))
    ChangeRelationship(*FCNCurve, FQuery);
  FCNCurve->Add(World);
  if (ClickedCount() >= 1) ApplyPlaneConstraint();
  UpdateFrame();
}

void TGeoCNCurveCreator::PointRemoved() {
  if (FCNCurve->Count() > 0) FCNCurve->Delete(FCNCurve->Count() - 1);
  UpdateFrame();
}

void TGeoCNCurveCreator::PointMoved(const TPoint&, const TMVector& World, IGraphics&) {
  // Earlier points are already fixed, so just the last one moves.
  if (FCNCurve->Count() > 0) FCNCurve->GetPoint(FCNCurve->Count() - 1)->SetPosition(World);
}

void TGeoCNCurveCreator::MouseLeave() {
  TGeoDraggableCreator::MouseLeave();
  FQuery = CurveCreatorNoRelationship();
}

void TGeoCNCurveCreator::SetCursor() {
  if (SnapToObject() && FSnap && FQuery.RelationshipType != rtqNone && FViewer != nullptr) {
    const int Cursor = FSnap->Cursor();
    if (FViewer->Cursor() != Cursor) FViewer->SetCursor(Cursor);
    return;
  }
  TGeoDraggableCreator::SetCursor();
}

void TGeoCNCurveCreator::DrawFigure(IGraphics& View, bool AErase) {
  if (!FCNCurve->Updated()) FCNCurve->Update();
  FCNCurve->Draw(View);
  // When erasing, the line colour is left as the caller set it; setting the polygon colour here
  // would draw the polygon again.
  if (!AErase) View.SetLineColor(GeometrySettings().ControlPolygonColor);
  FCNCurve->DrawPolygon(View);
  for (int I = 0; I < FCNCurve->Count(); ++I) {
    TCNPoint* P = FCNCurve->GetPoint(I);
    const TMVector At = P->Position();
    View.EditHandle(At.X, At.Y, At.Z, eiCircle);
    if (P->InheritsFrom(TCNReferencePoint::ClassInfo)) View.EditHandle(At.X, At.Y, At.Z, eiLink);
  }
}

void TGeoCNCurveCreator::DrawOperation(IGraphics& View) {
  if (ClickedCount() == 0) {
    TGeoDraggableCreator::DrawOperation(View);
    return;
  }
  DrawFigure(View, false);
}

void TGeoCNCurveCreator::UndrawOperation(IGraphics& View) {
  // This is the same test as in DrawOperation, so that the erase repeats what was drawn.
  if (ClickedCount() == 0) {
    TGeoDraggableCreator::UndrawOperation(View);
    return;
  }
  DrawFigure(View, true);
}

IGeometryEditFrame* TGeoCNCurveCreator::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TCNCreateCurveFrame", *this, AOwner);
}

void TGeoCNCurveCreator::RunDocumentCommand(const std::string& ACommand) {
  if (FOwner != nullptr) FOwner->Command(ACommand);
}

void InstallCNCurveCreator() {
  // The lambda captures nothing and takes the list as its argument, so the hook depends on no
  // object's lifetime.
  CNCurveCreatorHooks().Creator = [](TGeometryList& AList) {
    EndPendingCNOperation(AList);
    auto* Creator = CreateOperation<TGeoCNCurveCreator>(&AList);
    InstallOperationInView(AList, Creator);
  };
}

} // namespace hulvane
