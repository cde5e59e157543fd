/*
 * Gathers from a geometry list the network curves a surface depends on, with the points of those
 * curves that may be dragged, and serves selection, undo, edit-frame and drawing requests on them.
 * CollectCurves fills the curve and point lists through AddCurveEntity, then puts the curves in
 * dependency order. CollectSelectedPoints derives both selection lists from the flags on the
 * points, and the edit-direction and edit-frame calls run it first. All lists hold plain pointers,
 * so UpdatePoints must run after curves or points are added or removed, before the lists are used
 * again.
 */
#include "crossnet/entities/CNCurvesEditor.h"

#include <string>

#include "crossnet/entities/GCNCurve.h"
#include "crossnet/network/CrossnetConstraints.h"
#include "crossnet/network/CrossnetReferencePoints.h"
#include "model/GeometryList.h"
#include "model/operations/GeoEditDirections.h"
#include "view3d/EditDirections.h"
#include "view3d/GLRoutines.h"

namespace hulvane {

// ---------------------------------------------------------------------------------------------
// TGeoCNCurves

TGeoCNCurve* TGeoCNCurves::GetCurve(int Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  return FList[static_cast<size_t>(Index)];
}

TCNCurve* TGeoCNCurves::GetCNCurve(int Index) const {
  TGeoCNCurve* Curve = GetCurve(Index);
  return Curve != nullptr ? &Curve->CNCurve() : nullptr;
}

TGeoCNCurve* TGeoCNCurves::First() const { return FList.empty() ? nullptr : FList.front(); }
TGeoCNCurve* TGeoCNCurves::Last() const { return FList.empty() ? nullptr : FList.back(); }

bool TGeoCNCurves::Contains(const TGeoCNCurve* ACurve) const {
  for (const TGeoCNCurve* C : FList)
    if (C == ACurve) return true;
  return false;
}

bool TGeoCNCurves::Contains(const TCNNode* ANode) const { return FindGeoCurveForNode(ANode) != nullptr; }

TGeoCNCurve* TGeoCNCurves::FindGeoCurveForNode(const TCNNode* ANode) const {
  if (ANode == nullptr) return nullptr;
  for (TGeoCNCurve* C : FList)
    if (&C->CNCurve() == ANode) return C;
  return nullptr;
}

void TGeoCNCurves::SortHeirachy() {
  // Items are taken from the end of the work list; each goes directly after the last entry it
  // depends on, or to the front when it depends on none of them.
  std::vector<TGeoCNCurve*> Work = FList;
  std::vector<TGeoCNCurve*> Result;
  Result.reserve(Work.size());
  while (!Work.empty()) {
    TGeoCNCurve* Item = Work.back();
    Work.pop_back();
    size_t At = 0;
    // The scan runs from the back, so the first hit is the last entry Item depends on. If S2
    // depends on S1 and the list is S2, S1, then S1 is placed first, S2 finds it at index 0 and
    // goes in at 1, giving S1, S2. A list without any dependencies keeps its order, because items
    // come off the end and each goes to the front.
    for (size_t I = Result.size(); I-- > 0;) {
      if (Result[I]->CNCurve().IsDescendant(&Item->CNCurve())) {
        At = I + 1;
        break;
      }
    }
    Result.insert(Result.begin() + static_cast<std::ptrdiff_t>(At), Item);
  }
  FList = std::move(Result);
}

// ---------------------------------------------------------------------------------------------
// TCNEditPoints

TCNPoint* TCNEditPoints::GetPoint(int Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  return FList[static_cast<size_t>(Index)];
}

// ---------------------------------------------------------------------------------------------
// TGeoCNCurvesEditor

TGeoCNCurvesEditor::TGeoCNCurvesEditor(TCNNode* ASurface, TGeometryList* AGeometryList) : FSurface(ASurface) {
  CollectCurves(AGeometryList);
}

void TGeoCNCurvesEditor::UpdatePoints(TGeometryList* AGeometryList) { CollectCurves(AGeometryList); }

void TGeoCNCurvesEditor::ClearAll() {
  FCurves.Clear();
  FPoints.Clear();
  FSelectedPoints.Clear();
  FSelectedCurves.Clear();
}

void TGeoCNCurvesEditor::CollectCurves(TGeometryList* AGeometryList) {
  // Clearing comes before the null test, so a missing list leaves the editor empty instead of
  // holding pointers from the last collection.
  ClearAll();
  if (AGeometryList == nullptr || FSurface == nullptr) return;
  for (int I = 0; I < AGeometryList->Count(); ++I) {
    auto* Curve = dynamic_cast<TGeoCNCurve*>(AGeometryList->GetObject(I));
    if (Curve == nullptr || &Curve->CNCurve() == FSurface) continue;
    if (Curve->CNCurve().IsDescendant(FSurface)) AddCurveEntity(Curve);
  }
  // The sort moves the curves alone. Edit points stay in geometry-list order, so a point's index
  // does not follow its curve's position in FCurves.
  FCurves.SortHeirachy();
}

void TGeoCNCurvesEditor::AddCurveEntity(TGeoCNCurve* ACurve) {
  if (ACurve == nullptr) return;
  TCNCurve& Curve = ACurve->CNCurve();
  // The points of a plane-constrained curve that carry a constraint state follow the plane; only
  // the free ones (and the first, which places the plane) are dragged.
  const bool InPlane = Curve.Constraints().IsPlane();
  for (int I = 0; I < Curve.Count(); ++I) {
    TCNPoint* P = Curve.GetPoint(I);
    if (P->InheritsFrom(TCNPointIndexReference::ClassInfo)) continue;
    // On a plane-constrained curve of five points where 2 and 3 carry a constraint state, points
    // 0, 1 and 4 are added. A first point that is a vertex reference has already been skipped
    // above.
    if (I == 0 || !InPlane || !P->Node()) FPoints.Add(P);
  }
  FCurves.Add(ACurve);
}

void TGeoCNCurvesEditor::CollectSelectedPoints() {
  FSelectedPoints.Clear();
  FSelectedCurves.Clear();
  for (int I = 0; I < FPoints.Count(); ++I) {
    TCNPoint* P = FPoints.GetPoint(I);
    if (!P->Selected()) continue;
    FSelectedPoints.Add(P);
    const TCNNode* Owner = P->Curve();
    // Each entity goes in once however many of its points are selected; the callers' test for a
    // count of 1 relies on this.
    if (!FSelectedCurves.Contains(Owner))
      if (TGeoCNCurve* Entity = FCurves.FindGeoCurveForNode(Owner)) FSelectedCurves.Add(Entity);
  }
}

void TGeoCNCurvesEditor::ModifyUnfo() {
  // The undo record goes through the curve's owner, so a curve without one is passed over, as is
  // one whose style lacks gsCopy.
  for (TGeoCNCurve* Curve : FCurves.Items())
    if (Curve->Style().Contains(gsCopy) && Curve->Owner() != nullptr) Curve->Owner()->PushUndo(*Curve);
}

void TGeoCNCurvesEditor::SelectEditDirections(TGeoEditDirections& EditDirections) {
  // Selection flags live on the points and may have changed since the last call, so the lists are
  // rebuilt before the count is tested.
  CollectSelectedPoints();
  if (FSelectedCurves.Count() == 1) FSelectedCurves.First()->SelectEditDirections(EditDirections);
}

void TGeoCNCurvesEditor::SelectEditFrame(TEditFrame& EditFrame, TGeoEditDirections& EditDirections) {
  CollectSelectedPoints();
  if (FSelectedCurves.Count() == 1) FSelectedCurves.First()->SelectEditFrame(EditFrame, EditDirections);
}

void TGeoCNCurvesEditor::DrawCurves(IGraphics& View) {
  for (TGeoCNCurve* Curve : FCurves.Items()) Curve->CNCurve().Draw(View);
}

void TGeoCNCurvesEditor::DrawCurvePolygons(IGraphics& View) {
  for (TGeoCNCurve* Curve : FCurves.Items()) Curve->CNCurve().DrawPolygon(View);
}

void TGeoCNCurvesEditor::DrawCurveCurvature(IGraphics& View) {
  for (TGeoCNCurve* Curve : FCurves.Items())
    if (Curve->CurvatureRepresentation().CanDraw()) Curve->CurvatureRepresentation().Draw(View);
}

void TGeoCNCurvesEditor::Draw(IGraphics& View) {
  for (TGeoCNCurve* Curve : FCurves.Items()) {
    Curve->CNCurve().Draw(View);
    Curve->CNCurve().DrawPolygon(View);
    if (Curve->CurvatureRepresentation().CanDraw()) Curve->CurvatureRepresentation().Draw(View);
  }
  for (int I = 0; I < FPoints.Count(); ++I) {
    const TMVector At = FPoints.GetPoint(I)->Position();
    View.EditHandle(At.X, At.Y, At.Z, eiCircle);
    TextOutAligned(At, 10, 10, 1, 1, std::to_string(I), View);
  }
}

} // namespace hulvane
