/*
 * Edits a rectangular net of points, as a whole or one line at a time, and provides the mesh
 * entity built on it. TGeoCustomMesh holds the shared part: selection, line insertion and removal,
 * drawing, dragging and the file block; TGeoMesh creates the net and adds script commands, the
 * object menu and conversions. FEditMode and FEditT choose the edited line, and while editing
 * GetNumPoints and GetPointObject narrow to it, so a point index means something different then.
 * Commands that alter the net record the undo and undraw the old shape first, then change the net,
 * announce it with GeometryChange and draw again.
 */
#include "entities/surfaces/GeoMesh.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "foundation/Formatting.h"
#include "foundation/ZtColors.h"
#include "kernel/BSplineSurface.h"
#include "kernel/Box.h"
#include "kernel/Curve.h"
#include "kernel/MeshConstruction.h"
#include "model/GeometryFile.h"
#include "model/GeometryList.h"
#include "model/GeometryMessages.h"
#include "model/GeometryQuery.h"
#include "kernel/PolygonList.h"
#include "foundation/Exception.h"
#include "entities/curves/GeoPline.h"
#include "entities/curves/GeoPList.h"
#include "entities/surfaces/GeoBSurf.h"
#include "entities/surfaces/GeoCreateLoftedMesh.h"
#include "entities/surfaces/GeoMeshCreator.h"
#include "kernel/PolylineList.h"
#include "model/document/GeometryInterface.h"
#include "view3d/OpenGLView.h"
#include "model/GeometrySetTexts.h"
#include "model/GeometrySnapInfo.h"
#include "script/Parser.h"
#include "script/kernel/KernelScripting.h"

namespace hulvane {

namespace {

// A restructured B-spline net gets open knots: owned knot vectors would no longer fit its counts.
void OpenKnotsOfNet(TMesh& Net) {
  // A plain mesh has no knots, so the cast fails and the net is left as it is.
  if (auto* Spline = dynamic_cast<TBSplineSurface*>(&Net)) Spline->SetKnotType(ktOpen);
}

std::string MeshUpper(std::string S) {
  // The step through unsigned char is needed because toupper is undefined for negative values,
  // which a plain char may hold.
  for (char& C : S) C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
  return S;
}

} // namespace

// --- TGeoCustomMesh

TGeoCustomMesh::TGeoCustomMesh() {
  FEditMessage =
      "Left Click to Select, Shift to Select by region, Ctrl to add to previous selection, 'A' to add row/columns";
}

TGeoCustomMesh::~TGeoCustomMesh() = default;

void TGeoCustomMesh::SetEditMode(TEditMode Value) {
  if (Value == FEditMode) return;
  Undraw();
  SelectNone();
  FEditMode = Value;
  FEditT = 0;
  Draw();
  UpdateFrame();
}

void TGeoCustomMesh::SetEditT(int Value) {
  // Limits the index to the lines of the current direction. On a 4 by 6 net in emU mode Top is 3,
  // so 9 becomes 3 and -2 becomes 0. When the whole net is edited Top is 0 and the index stays
  // there.
  const int Top = FEditMode == emU ? FMesh->NumU() - 1 : FEditMode == emV ? FMesh->NumV() - 1 : 0;
  Value = std::max(0, std::min(Value, std::max(0, Top)));
  if (Value == FEditT) return;
  Undraw();
  SelectNone();
  FEditT = Value;
  Draw();
  UpdateFrame();
}

IGeometryEditFrame* TGeoCustomMesh::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TMeshFrame", *this, AOwner);
}

// A line at fixed U runs across V, so its length is NumV: on a 4 by 6 net an emU line has 6 points
// and an emV line has 4. Zero means that no single line is being edited.
int TGeoCustomMesh::EditLineCount() const {
  if (FEditMode == emU) return FMesh->NumV();
  if (FEditMode == emV) return FMesh->NumU();
  return 0;
}

// Returns nullptr when the whole net is edited too, since EditLineCount is 0 then and no index
// passes the test.
TRPoint* TGeoCustomMesh::EditLinePoint(int Index) const {
  if (Index < 0 || Index >= EditLineCount()) return nullptr;
  return FEditMode == emU ? FMesh->GetPoint(FEditT, Index) : FMesh->GetPoint(Index, FEditT);
}

namespace {
// Returns a reference so that callers can assign through it. Any number other than 0 or 1 selects
// Z, which is why the callers check the range 0 to 2 first.
double& MeshCoordinate(TRPoint& P, int Coordinate) { return Coordinate == 0 ? P.X : Coordinate == 1 ? P.Y : P.Z; }
} // namespace

// Index and coordinate are checked before ModifyUndo, so rejected input leaves neither an undo
// record nor a redraw.
void TGeoCustomMesh::SetEditLineCoordinate(int Index, int Coordinate, double Value) {
  TRPoint* P = EditLinePoint(Index);
  if (P == nullptr || Coordinate < 0 || Coordinate > 2) return;
  ModifyUndo();
  Undraw();
  MeshCoordinate(*P, Coordinate) = Value;
  GeometryChange(true);
  Draw();
}

void TGeoCustomMesh::FillEditLineCoordinate(int Coordinate, double Value) {
  if (EditLineCount() == 0 || Coordinate < 0 || Coordinate > 2) return;
  ModifyUndo();
  Undraw();
  for (int I = 0; I < EditLineCount(); ++I) MeshCoordinate(*EditLinePoint(I), Coordinate) = Value;
  GeometryChange(true);
  Redraw();
}

// While a single line is edited this is the length of that line; otherwise, and in emUV mode, it
// is the size of the whole net.
int TGeoCustomMesh::GetNumPoints() const {
  if (!FMesh) return 0;
  if (Editing()) {
    if (FEditMode == emU) return FMesh->NumV();
    if (FEditMode == emV) return FMesh->NumU();
  }
  return FMesh->NumU() * FMesh->NumV();
}

// Must branch in the same way as GetNumPoints, because callers loop up to that count and pass the
// index here. The index itself is not checked in this method.
TRPoint* TGeoCustomMesh::GetPointObject(int Index) const {
  if (Editing()) {
    if (FEditMode == emU) return FMesh->GetPoint(FEditT, Index);
    if (FEditMode == emV) return FMesh->GetPoint(Index, FEditT);
  }
  return FMesh->GetIPoint(Index);
}

// In line mode this counts the selected points of the edited line, not those of the whole net.
// Outside editing the result is 0 whatever the points' own flags say.
int TGeoCustomMesh::SelectedCount() const {
  if (!Editing()) return 0;
  int Count = 0;
  for (int I = 0; I < GetNumPoints(); ++I)
    if (GetPointObject(I)->Selected) ++Count;
  return Count;
}

void TGeoCustomMesh::InsertU(int U) {
  if (!CanModifyPoints()) return;
  // The new line goes halfway between lines U - 1 and U, so both must exist: with four lines U may
  // be 1, 2 or 3. Nothing is recorded for other values.
  if (U <= 0 || U >= FMesh->NumU()) return;
  ModifyUndo();
  Undraw();
  OpenKnotsOfNet(*FMesh);
  FMesh->InsertU(U, 0.5);
  GeometryChange(true);
  Draw();
}

void TGeoCustomMesh::InsertV(int V) {
  if (!CanModifyPoints()) return;
  if (V <= 0 || V >= FMesh->NumV()) return;
  ModifyUndo();
  Undraw();
  OpenKnotsOfNet(*FMesh);
  FMesh->InsertV(V, 0.5);
  GeometryChange(true);
  Draw();
}

void TGeoCustomMesh::RemoveU(int U) {
  if (!CanModifyPoints()) return;
  ModifyUndo();
  Undraw();
  OpenKnotsOfNet(*FMesh);
  FMesh->RemoveU(U);
  FEditT = std::max(0, std::min(FEditT, FMesh->NumU() - 1));
  GeometryChange(true);
  Draw();
}

void TGeoCustomMesh::RemoveV(int V) {
  if (!CanModifyPoints()) return;
  ModifyUndo();
  Undraw();
  OpenKnotsOfNet(*FMesh);
  FMesh->RemoveV(V);
  FEditT = std::max(0, std::min(FEditT, FMesh->NumV() - 1));
  GeometryChange(true);
  Draw();
}

// False in emUV mode as well, since there is no single line to delete.
bool TGeoCustomMesh::CanDeleteRowColumn() const {
  if (FEditMode == emU) return FMesh->NumU() > 2;
  if (FEditMode == emV) return FMesh->NumV() > 2;
  return false;
}

void TGeoCustomMesh::OnDeleteRowColumn(TObject*) {
  if (!CanModifyPoints()) return;
  // A net keeps at least two lines each way.
  if (!CanDeleteRowColumn()) return;
  if (FEditMode == emU)
    RemoveU(FEditT);
  else if (FEditMode == emV)
    RemoveV(FEditT);
}

// Adds a polygon entity beside the mesh, which stays in the document. A missing owner, an empty
// polygon result or an entity that could not be made ends the command with nothing added.
void TGeoCustomMesh::OnGeneratePolygonMesh(TObject*) {
  if (Owner() == nullptr) return;
  std::unique_ptr<TPolygonList> Polygons = FMesh->Polygons();
  if (!Polygons) return;
  std::unique_ptr<TGeometry> Entity = MakeRegisteredEntity("TPolygonList", *Polygons);
  if (!Entity) return;
  TGeometry* Added = Owner()->Add(std::move(Entity));
  Added->Draw();
}

// Handles contiguous selections as well as the multi ones in either direction; the query's status
// tells which kind the selected points form.
void TGeoCustomMesh::OnStraightenPoints(TObject*) {
  ModifyUndo();
  Undraw();
  const TMeshSelectionQuery Query = FMesh->SelectionQuery();
  if (Query.Status == mssContiguousU || Query.Status == mssContiguousV || Query.Status == mssMultiU ||
      Query.Status == mssMultiV)
    StraightenSelectedMeshPoints(*FMesh, Query);
  GeometryChange(true);
  Draw();
}

void TGeoCustomMesh::OnStraightenAndDistributePoints(TObject*) {
  ModifyUndo();
  Undraw();
  const TMeshSelectionQuery Query = FMesh->SelectionQuery();
  // Spacing points evenly needs one contiguous run, so the multi selections that straightening
  // accepts are left out here.
  if (Query.Status == mssContiguousU || Query.Status == mssContiguousV) SpaceSelectedMeshPointsEvenly(*FMesh, Query);
  GeometryChange(true);
  Draw();
}

void TGeoCustomMesh::OnReverseU(TObject*) {
  ModifyUndo();
  Undraw();
  FMesh->FlipU();
  GeometryChange(true);
  Draw();
  UpdateFrame();
}

void TGeoCustomMesh::OnReverseV(TObject*) {
  ModifyUndo();
  Undraw();
  FMesh->FlipV();
  GeometryChange(true);
  Draw();
  UpdateFrame();
}

void TGeoCustomMesh::OnSwapUV(TObject*) {
  ModifyUndo();
  Undraw();
  FMesh->FlipUV();
  GeometryChange(true);
  Draw();
  UpdateFrame();
}

// --- drawing

void TGeoCustomMesh::Draw(IGraphics& View) {
  // Editing replaces the normal display with the net and its handles; outline, parameter lines and
  // sections are not drawn then.
  if (Editing()) {
    DrawEditing(View);
    return;
  }
  // Fetches the representation before its curves are drawn. UnDraw has no such call, because it
  // has to go over the curves that are already on the screen.
  GetRepresentation();
  if (GetCanDrawOutline()) DrawOutlineCurves(View);
  if (DrawParameters()) DrawParametersCurves(View);
  if (GetCanDrawContours()) DrawContourCurves(View);
  if (DrawCalculationSections()) DrawCalculationSectionCurves(View);
}

// Mirrors Draw case by case, so that whatever was drawn is gone over once more. Mode, line index
// and net must still be those of the last drawing, which is why callers undraw before they change
// any of them.
void TGeoCustomMesh::UnDraw(IGraphics& View) {
  if (Editing()) {
    // DrawEditing shows contours for the whole net and not for a single line, so they are removed
    // under the same condition.
    if (FEditMode == emUV && GetCanDrawContours()) UndrawContourCurves(View);
    FMesh->Draw(View);
    if (FEditMode == emUV) {
      for (int I = 0; I < FMesh->Count(); ++I) View.EditHandle(*FMesh->GetIPoint(I), eiCircle);
    } else {
      std::unique_ptr<TPolyline> Line = FMesh->Polyline(FEditMode == emU ? ttU : ttV, FEditT);
      Line->Draw(View);
      for (int I = 0; I < Line->Count(); ++I) View.EditHandle(*Line->GetPoint(I), eiCircle);
    }
    return;
  }
  if (GetCanDrawOutline()) DrawOutlineCurves(View);
  if (DrawParameters()) DrawParametersCurves(View);
  if (GetCanDrawContours()) UndrawContourCurves(View);
  if (DrawCalculationSections()) DrawCalculationSectionCurves(View);
}

// In emUV mode each point gets a handle. In line mode the net is a backdrop and just the edited
// line has handles, with its segments drawn over the net in the line colour.
void TGeoCustomMesh::DrawEditing(IGraphics& View) {
  TGeometryColors& C = Colors();
  if (FEditMode == emUV) {
    if (GetCanDrawContours()) DrawContourCurves(View);
    View.SetLineColor(C.ControlColor());
    FMesh->Draw(View);
    for (int I = 0; I < FMesh->Count(); ++I) {
      TRPoint* P = FMesh->GetIPoint(I);
      View.SetLineColor(P->Selected ? C.SelectColor() : C.ControlColor());
      View.EditHandle(*P, eiCircle);
    }
    return;
  }
  View.SetLineColor(C.ControlColor());
  FMesh->Draw(View);
  const int Count = GetNumPoints();
  View.SetLineColor(C.LineColor());
  // Testing I + 1 against Count joins neighbouring points without reading past the end, and draws
  // nothing for a count of 0 or 1.
  for (int I = 0; I + 1 < Count; ++I) View.Line(*GetPointObject(I), *GetPointObject(I + 1));
  for (int I = 0; I < Count; ++I) {
    TRPoint* P = GetPointObject(I);
    View.SetLineColor(P->Selected ? C.SelectColor() : C.LineColor());
    View.EditHandle(*P, eiCircle);
  }
}

// Keeps the preview cheap for dense nets. A net of 21 by 2 or 9 by 9 is shown as a box, while 20
// by 8 is still drawn in full.
bool TGeoCustomMesh::PreviewsAsBox() const {
  const int U = FMesh->NumU(), V = FMesh->NumV();
  return U > 20 || V > 20 || (U > 8 && V > 8);
}

void TGeoCustomMesh::PreviewDraw(IGraphics& View) {
  if (PreviewsAsBox()) {
    // The mirrored half needs no extra step here, because CalculateBoundsBox already takes it into
    // account.
    DrawMaxMinBox(BoundsBox(), View);
    return;
  }
  FMesh->Draw(View);
  if (Mirrored()) {
    // The mirror image is made on a copy, so the entity's own points are not moved.
    std::unique_ptr<TMesh> Image = FMesh->Copy();
    Image->Transform(MirrorYMatrix);
    Image->Draw(View);
  }
}

TMaxMin TGeoCustomMesh::CalculateBoundsBox() { return MirroredSurfaceBox(FMesh->Size(), Mirrored()); }

// --- file block

void TGeoCustomMesh::Save(std::ostream& F) {
  // The block is headed by the class name of the net, not that of the entity.
  WriteGeoLine(F, "[" + std::string(FMesh->ClassName()) + "]");
  // The net writes into a buffer first so that the line ends of the whole block can be converted
  // before it reaches the file.
  std::ostringstream Block;
  FMesh->WriteDataToFile(Block);
  F << GeoCRLFText(Block.str());
  WriteDraggableSurfaceKeys(F, *this, false);
}

// Reads in the order Save writes, the net and then the display keys. The bracketed class line is
// expected to have been read already.
void TGeoCustomMesh::Load(std::istream& F) {
  FMesh->ReadDataFromFile(F);
  ReadDraggableSurfaceKeys(F, *this, false);
  GeometryChange(false);
}

// --- adding a line with the A key

int TGeoCustomMesh::AddPointIndexFromRay(const TMVectorLine& Ray) {
  // Finds the boundary segment nearest to the mouse ray and stores the outcome in FAddT, FAddEdge
  // and FAddRow. AddLine and the preview drawing rely on these members, so this has to run before
  // them.
  const TMeshBoundaryEdgeHit Hit = NearestMeshBoundaryEdge(*FMesh, Ray);
  // Keeps the new line away from its neighbours: a hit at 0.01 becomes 0.05 and one at 0.99
  // becomes 0.95, so it cannot coincide with an existing line.
  FAddT = std::max(0.05, std::min(Hit.T, 0.95));
  if (!Hit.Found) {
    // A net without boundary segments (fewer than two lines each way) has nowhere to add a line.
    FAddRow.reset();
    return -1;
  }
  // The edges at the lowest and highest V run along U, so a hit there falls between two U lines
  // and the new line is a U line. Hits on the other two edges give a V line.
  FAddEdge = (Hit.Edge == seVMin || Hit.Edge == seVMax) ? ttU : ttV;
  FAddRow = FMesh->Polyline(FAddEdge, Hit.Index, FAddT);
  return Hit.Index;
}

int TGeoCustomMesh::AddPointIndex(const TPoint& ScreenPoint, IGraphics& View) {
  return AddPointIndexFromRay(View.MouseRay(ScreenPoint));
}

void TGeoCustomMesh::GetAddIndex(const TPoint&, const TPoint& ScreenPoint, const TMVector&, IGraphics& View,
                                 int& Index) {
  Index = AddPointIndex(ScreenPoint, View);
}

void TGeoCustomMesh::AddLine(int Index) {
  if (Index < 0) return;
  ModifyUndo();
  Undraw();
  if (FAddEdge == ttU)
    FMesh->InsertU(Index + 1, FAddT);
  else if (FAddEdge == ttV)
    FMesh->InsertV(Index + 1, FAddT);
  GeometryChange(true);
  Redraw();
}

void TGeoCustomMesh::DrawAdd(int, const TPoint&, const TMVector&, TShiftState, IGraphics& View) {
  // The proposed line is shown with handles like the existing points, although it is not part of
  // the net until AddLine runs.
  if (FAddRow) {
    FAddRow->Draw(View);
    for (int I = 0; I < FAddRow->Count(); ++I) View.EditHandle(*FAddRow->GetPoint(I), eiCircle);
  }
  DrawEntity(View);
  FMesh->DrawPolygon(View);
  for (int I = 0; I < FMesh->Count(); ++I) View.EditHandle(*FMesh->GetIPoint(I), eiCircle);
}

// Must run while FAddRow still holds the line that was drawn; the next hit test replaces it.
void TGeoCustomMesh::UndrawAdd(int, const TPoint&, const TMVector&, TShiftState, IGraphics& View) {
  if (FAddRow) {
    FAddRow->Draw(View);
    for (int I = 0; I < FAddRow->Count(); ++I) View.EditHandle(*FAddRow->GetPoint(I), eiCircle);
  }
  FMesh->DrawPolygon(View);
  for (int I = 0; I < FMesh->Count(); ++I) View.EditHandle(*FMesh->GetIPoint(I), eiCircle);
}

void TGeoCustomMesh::AddPoint(int Index, const TPoint&, const TMVector&, TShiftState, IGraphics&) { AddLine(Index); }

// Dropping the proposed line keeps it from being drawn after the action has ended.
void TGeoCustomMesh::EndAddPoint(int, const TPoint&, const TMVector&, TShiftState, IGraphics&) { FAddRow.reset(); }

// --- dragging

void TGeoCustomMesh::BeginEdit(const TPoint&, const TMVector&, const TMVector&, TShiftState, IGraphics&) {
  // The copy holds the positions at the start of the drag, from which DoEdit measures.
  FEditMesh = FMesh->Copy();
}

void TGeoCustomMesh::DoEdit(const TPoint&, const TMVector&, const TMVector& dWorld, TShiftState, IGraphics&) {
  // Without a preceding BeginEdit there are no start positions, so the call has no effect.
  if (!FEditMesh) return;
  for (int I = 0; I < FMesh->Count() && I < FEditMesh->Count(); ++I) {
    TRPoint* P = FMesh->GetIPoint(I);
    if (!P->Selected) continue;
    const TRPoint* O = FEditMesh->GetIPoint(I);
    // Adds the displacement to the start position, not to the current one, so repeated calls do
    // not pile up. A point that starts at X = 1 stands at 3 for a displacement of 2 and at 6 for
    // one of 5, not at 8.
    P->X = O->X + dWorld.X;
    P->Y = O->Y + dWorld.Y;
    P->Z = O->Z + dWorld.Z;
  }
  // With no panel open the cast of a null frame is null as well, so the update is skipped.
  if (auto* Panel = dynamic_cast<IMeshEditFrame*>(FFrame)) Panel->UpdatePoints();
  GeometryChange(true);
}

void TGeoCustomMesh::EndEdit(const TPoint&, const TMVector&, const TMVector&, TShiftState, IGraphics&) {
  FEditMesh.reset();
}

void TGeoCustomMesh::DoSnapInfo(TGeometrySnapInfo& ASnapInfo) {
  if (!ASnapInfo.SnapOptions().Contains(stPoint)) return;
  for (int I = 0; I < FMesh->Count(); ++I) {
    TRPoint* P = FMesh->GetIPoint(I);
    // Selected points are the ones being dragged; offering them would let the cursor snap to the
    // very points it moves.
    if (!P->Selected) ASnapInfo.AddSnapPoint(*P, stPoint, this);
  }
}

// --- TGeoMesh

namespace {

// The document's view runs the operation; without one (batch runs) the list frees it.
void MeshInstallOperation(TGeometryList& AList, TGeoOperation* AOperation) {
  InstallOperationInView(AList, AOperation);
}

class TGeoMeshClass : public TGeometryClassOf<TGeoMesh> {
public:
  std::string DataClassName() const override { return "TMesh"; }
  int IconIndex() const override { return TGeoMesh::Icon; }

  void EvaluateClass(TCommand& ACommand, TGeometryList& GeoList) const override {
    if (ACommand.Processed()) return;
    // A query about an identifier is answered by name alone, in any letter case. The return that
    // follows keeps a query from falling through to the creating commands.
    if (ACommand.Format() == cfIdentifierQuery) {
      if (ACommand.First() != nullptr && MeshUpper(ACommand.First()->Name()) == "MESH") ACommand.Return(iqClass);
      return;
    }
    std::unique_ptr<TCommandInstance> Created;
    if (ACommand.MatchNew("mesh", Created, false)) {
      AddNew(ACommand, GeoList, std::make_unique<TGeoMesh>());
      return;
    }
    if (ACommand.Processed()) return;
    // The two integers become the numbers of U and V lines; the form without arguments above uses
    // the default net of 4 by 4. Processed is tested between the attempts so that a command
    // already dealt with is not matched again.
    if (ACommand.MatchNew("mesh(ii)", Created, false)) {
      const TVariables& P = Created->First()->Parameters();
      AddNew(ACommand, GeoList, std::make_unique<TGeoMesh>(P.GetVariable(0)->IntValue(), P.GetVariable(1)->IntValue()));
      return;
    }
    if (ACommand.Processed()) return;
    if (ACommand.Match("cmdCreateTGeoMesh", false)) {
      CreateEntity(GeoList);
      ACommand.Return();
    } else if (ACommand.Match("cmdCreateLoftedMesh", false)) {
      TGeoMesh::CreateLoftedMesh(GeoList);
      ACommand.Return();
    }
  }

  void CreateEntity(TGeometryList& AGeometryList) const override {
    MeshInstallOperation(AGeometryList, CreateOperation<TGeoMeshCreator>(&AGeometryList));
  }

private:
  // The style is extended before the mesh moves into the list. The script receives an alias to the
  // entity the list now owns, so the pointer must be the one Add returns.
  static void AddNew(TCommand& ACommand, TGeometryList& GeoList, std::unique_ptr<TGeoMesh> Mesh) {
    TGeomStyles Styles = Mesh->Style();
    Styles.Include(gsDoNotPurge);
    Mesh->SetStyle(Styles);
    TGeometry* Added = GeoList.Add(std::move(Mesh));
    ACommand.Return(MakeAlias(&GeoList, Added));
  }
};

} // namespace

const TGeometryClassDescriptor& GeoMeshClass() {
  static const TGeoMeshClass Class;
  return Class;
}

const TGeometryClassDescriptor& TGeoMesh::GeometryClass() const { return GeoMeshClass(); }

TGeoMesh::TGeoMesh() : TGeoMesh(4, 4) {}

TGeoMesh::TGeoMesh(int NumU, int NumV) {
  FMesh = std::make_unique<TMesh>(NumU, NumV);
  // Starts from the styles the base class has set and adds to them, so none of those is lost.
  TGeomStyles Styles = Style();
  for (TGeomStyle S : {gsCopy, gsTransform, gsAddPoint, gsRender}) Styles.Include(S);
  SetStyle(Styles);
}

void TGeoMesh::HandleMessage(TGeoMessage& AMessage) {
  TGeoCustomMesh::HandleMessage(AMessage);
  if (AMessage.InheritsFrom(TGeoSelectMeshes::ClassInfo) || AMessage.InheritsFrom(TGeoSelectSurfaces::ClassInfo))
    SetSelected(true);
}

// While editing, the net's unselected points are offered; otherwise its line segments are. A 4 by
// 4 net gives 4 times 3 segments in each direction, 24 in all, and the shorter inner loops stop
// before the last point, which has no successor.
void TGeoMesh::DoSnapInfo(TGeometrySnapInfo& ASnapInfo) {
  if (Editing()) {
    TGeoCustomMesh::DoSnapInfo(ASnapInfo);
    return;
  }
  const int NU = FMesh->NumU(), NV = FMesh->NumV();
  for (int I = 0; I < NU; ++I)
    for (int J = 0; J + 1 < NV; ++J) ASnapInfo.AddSnapPointEdge(FMesh->PointAt(I, J), FMesh->PointAt(I, J + 1), this);
  for (int J = 0; J < NV; ++J)
    for (int I = 0; I + 1 < NU; ++I) ASnapInfo.AddSnapPointEdge(FMesh->PointAt(I, J), FMesh->PointAt(I + 1, J), this);
}

void TGeoMesh::Evaluate(TCommand& ACommand) {
  TGeoDraggableSurface::Evaluate(ACommand);
  if (ACommand.Processed()) return;
  // EvaluateMesh works on the net directly, so its result decides whether the entity has to
  // announce a change.
  if (EvaluateMesh(ACommand, *FMesh)) GeometryChange(false);
}

void TGeoMesh::Assign(const TGeometry& AGeometry) {
  TGeoCustomMesh::Assign(AGeometry);
  if (const auto* Other = dynamic_cast<const TGeoMesh*>(&AGeometry)) FMesh->Assign(*Other->FMesh);
}

// The mesh format wins when both are asked for. The net is passed as a reference to the entity's
// own object, while polygons are generated for the request and handed over as a new instance. With
// QueryOnly set, the entity just reports itself and no geometry is built.
void TGeoMesh::Query(TGeometryQuery& AGeometryQuery) {
  const bool AsMesh = AGeometryQuery.Formats.Contains(gfMesh);
  if (!AsMesh && !AGeometryQuery.Formats.Contains(gfPolygons)) return;
  if (AGeometryQuery.QueryOnly) {
    AGeometryQuery.AddQuery(this);
  } else if (AsMesh) {
    AGeometryQuery.AddReference(this, FMesh.get(), GetName(), "", Color(), Selected());
  } else {
    AGeometryQuery.AddInstance(this, FMesh->Polygons(AGeometryQuery.DigitisationQuality(), 1), GetName(), "",
                               Color(), Selected());
  }
}

void TGeoMesh::AssignPastedData(const TObject& AData) {
  const auto* Net = dynamic_cast<const TMesh*>(&AData);
  // Thrown before the net is touched, so a wrong kind of data leaves the mesh as it was.
  if (Net == nullptr) throw Exception("TGeoMesh - Pasted data is not a mesh");
  FMesh->Assign(*Net);
  GeometryChange(false);
}

void TGeoMesh::DoTransform(const TMMatrix& AMatrix) { FMesh->Transform(AMatrix); }

void TGeoMesh::CreateLoftedMesh(TGeometryList& AGeometryList) {
  MeshInstallOperation(AGeometryList, CreateOperation<TGeoCreateLoftedMesh>(&AGeometryList));
}

// --- object menu

void TGeoMesh::PopulateObjectMenu(TGMenuItem& AObjectMenu) {
  TGeoCustomMesh::PopulateObjectMenu(AObjectMenu);
  AddMenuItem("-", {});
  MBreak = AddMenuItem("Break at selected row", [this](TObject* S) { OnBreakAtSelectedRow(S); });
  MStraighten = AddMenuItem("Straighten Points", [this](TObject* S) { OnStraightenPoints(S); });
  MStraighten->ImageIndex = 103;
  MStraightenDistribute =
      AddMenuItem("Straighten and Distribute Points", [this](TObject* S) { OnStraightenAndDistributePoints(S); });
  AddMenuItem("-", {});
  AddMenuItem("Reverse in U", [this](TObject* S) { OnReverseU(S); });
  AddMenuItem("Reverse in V", [this](TObject* S) { OnReverseV(S); });
  AddMenuItem("Flip U-V", [this](TObject* S) { OnSwapUV(S); });
  AddMenuItem("-", {});
  AddMenuItem("Extract Edges", [this](TObject* S) { OnExtractEdges(S); });
  AddMenuItem("Generate Polygon Mesh", [this](TObject* S) { OnGeneratePolygonMesh(S); });
  // This item has no action of its own; it is the parent of the three sub items that follow, so
  // the order of these calls matters.
  AddMenuItem("Explode to Polylines", {});
  AddSubMenuItem("U Mesh Lines", [this](TObject* S) { OnExplodeULines(S); });
  AddSubMenuItem("V Mesh Lines", [this](TObject* S) { OnExplodeVLines(S); });
  AddSubMenuItem("U/V Mesh Lines", [this](TObject* S) { OnExplodeUVLines(S); });
  AddMenuItem("Make a B-Spline surface", [this](TObject* S) { OnMakeBSplineSurface(S); });
  MExtractContours = AddMenuItem("Extract Contours", [this](TObject* S) { OnExtractContours(S); });
  AddMenuItem("-", {});
  MMesh = AddMenuItem("Show Mesh", [this](TObject* S) { ShowParametersClick(S); });
  MContours = AddMenuItem("Show Contours", [this](TObject* S) { ShowContoursClick(S); });
  MCalSections = AddMenuItem("Show Calculation Sections", [this](TObject* S) { ShowCalculationSectionsClick(S); });
  MMirrored = AddMenuItem("Mirrored", [this](TObject* S) { MirroredClick(S); });
}

// Only inner lines qualify, as each piece needs at least two lines. With four U lines, 1 and 2 can
// be broken at; 0 and 3 would leave a piece with a single line.
bool TGeoMesh::CanBreakAtSelectedRow() const {
  if (!Editing()) return false;
  if (FEditMode == emU) return FEditT > 0 && FEditT < FMesh->NumU() - 1;
  if (FEditMode == emV) return FEditT > 0 && FEditT < FMesh->NumV() - 1;
  return false;
}

void TGeoMesh::UpdateObjectMenu(TGMenuItem& AObjectMenu) {
  TGeoCustomMesh::UpdateObjectMenu(AObjectMenu);
  if (MBreak) MBreak->Enabled = CanBreakAtSelectedRow();
  if (Editing()) {
    const TMeshSelectionQuery Q = FMesh->SelectionQuery();
    const bool USpan = Q.UEndIndex - Q.UStartIndex > 1, VSpan = Q.VEndIndex - Q.VStartIndex > 1;
    if (MStraighten)
      MStraighten->Enabled = ((Q.Status == mssContiguousU || Q.Status == mssMultiU) && USpan) ||
                             ((Q.Status == mssContiguousV || Q.Status == mssMultiV) && VSpan);
    if (MStraightenDistribute)
      MStraightenDistribute->Enabled = (Q.Status == mssContiguousU && USpan) || (Q.Status == mssContiguousV && VSpan);
  } else {
    // Straightening works on points selected while editing.
    if (MStraighten) MStraighten->Enabled = false;
    if (MStraightenDistribute) MStraightenDistribute->Enabled = false;
  }
  if (MExtractContours) MExtractContours->Enabled = DrawContours();
  if (MMesh) MMesh->Checked = DrawParameters();
  if (MContours) MContours->Checked = DrawContours();
  if (MCalSections) MCalSections->Checked = DrawCalculationSections();
  if (MMirrored) MMirrored->Checked = Mirrored();
}

std::vector<TGeometry*> TGeoMesh::OnBreakAtSelectedRow(TObject*) {
  std::vector<TGeometry*> Added;
  TGeometryList* List = Owner();
  if (List == nullptr || !CanBreakAtSelectedRow()) return Added;
  std::unique_ptr<TMesh> First, Second;
  // The split is made before BeginUpdate is given uoFinishEditing, because it depends on the
  // current edit mode and line.
  BreakMesh(*FMesh, FEditMode == emU ? ttU : ttV, FEditT, First, Second);
  if (!First || !Second) return Added;
  std::unique_ptr<TGeoMesh> Pieces[2] = {std::make_unique<TGeoMesh>(), std::make_unique<TGeoMesh>()};
  Pieces[0]->Mesh().Assign(*First);
  Pieces[1]->Mesh().Assign(*Second);
  List->BeginUpdate({uoFinishEditing, uoShowHourGlass});
  try {
    for (auto& Piece : Pieces) {
      Piece->GeometryChange(false);
      Added.push_back(List->Add(std::move(Piece)));
    }
    // The pieces are already in the list when the mesh removes itself. From here on the code uses
    // local variables only, since the entity may be gone.
    DeleteSelf();
  } catch (...) {
    // EndUpdate has to run on the failing path too, so that each BeginUpdate is matched before the
    // exception goes on.
    List->EndUpdate(false);
    throw;
  }
  List->EndUpdate(false);
  return Added;
}

std::vector<TGeometry*> TGeoMesh::OnExtractEdges(TObject*) {
  // The callback makes one polyline entity per edge, holding a copy of the edge points, so the new
  // curves are independent of the mesh.
  return AddSurfaceEdgeEntities(*this, [this](TSurfaceEdge AEdge) -> std::unique_ptr<TGeometry> {
    std::unique_ptr<TPolyline> Edge = FMesh->ExtractEdge(AEdge);
    auto Line = std::make_unique<TGeoPline>();
    Line->Polyline().Assign(*Edge);
    return Line;
  });
}

// AWhich picks the lines: 0 for U, 1 for V and any other value for both directions.
TGeometry* TGeoMesh::ExplodeToPolylines(int AWhich) {
  TGeometryList* List = Owner();
  if (List == nullptr) return nullptr;
  std::unique_ptr<TPolylineList> Lines = AWhich == 0   ? FMesh->Polylines(ttU)
                                         : AWhich == 1 ? FMesh->Polylines(ttV)
                                                       : FMesh->Polylines();
  auto Exploded = std::make_unique<TGeoPList>();
  // Lines, name and colour are all copied before the update begins, because the mesh deletes
  // itself inside it and cannot be read afterwards.
  Exploded->PolyList().AddList(*Lines);
  Exploded->AssignNameAndColor(*this);
  Exploded->GeometryChange(false);
  TGeometry* Added = nullptr;
  List->BeginUpdate({uoFinishEditing, uoShowHourGlass});
  try {
    // The mesh leaves first, so that the list keeps the name unchanged.
    DeleteSelf();
    Added = List->Add(std::move(Exploded));
  } catch (...) {
    List->EndUpdate(false);
    throw;
  }
  List->EndUpdate(false);
  return Added;
}

TGeometry* TGeoMesh::OnExplodeULines(TObject*) { return ExplodeToPolylines(0); }
TGeometry* TGeoMesh::OnExplodeVLines(TObject*) { return ExplodeToPolylines(1); }
TGeometry* TGeoMesh::OnExplodeUVLines(TObject*) { return ExplodeToPolylines(2); }

TGeometry* TGeoMesh::OnMakeBSplineSurface(TObject*) {
  TGeometryList* List = Owner();
  if (List == nullptr) return nullptr;
  auto Surface = std::make_unique<TGeoBSurf>();
  // The qualified call copies the net part alone, as a plain mesh has no orders or knots to give.
  // The orders are set from the counts right after it.
  Surface->Surface().TMesh::Assign(*FMesh);
  // Order 4 is a cubic, and a B-spline needs at least as many control points as its order. A net
  // with 3 lines in U therefore gets order 3, a quadratic, and one with 10 lines gets order 4.
  Surface->Surface().SetOrderU(std::min(FMesh->NumU(), 4));
  Surface->Surface().SetOrderV(std::min(FMesh->NumV(), 4));
  Surface->GeometryChange(false);
  TGeometry* Added = List->Add(std::move(Surface));
  Added->Draw();
  return Added;
}

} // namespace hulvane
