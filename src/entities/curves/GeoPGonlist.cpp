/*
 * Shows, edits, analyses and stores a list of three- and four-cornered faces. Editing works on the
 * Selected flags of polygons and corners: SelectPoint fills FEditPoints with the corners to drag,
 * and RebuildVisiblePoints groups the corners of the selected polygons into the rows a side panel
 * edits. Both lists hold plain pointers into FPolygonList, so they must be cleared or rebuilt
 * whenever faces are replaced or removed. Hydrostatics, contours and drawing outside editing go
 * through Representation(), made on demand and reset by ChangeHook. The structure edits record
 * undo, erase, change the faces, refresh the point lists and draw again.
 */
#include "entities/curves/GeoPGonlist.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>

#include "controls/ZtActions.h"
#include "entities/curves/GeoBoxCreators.h"
#include "entities/curves/GeoPList.h"
#include "entities/curves/GeoPlane.h"
#include "entities/curves/HullObjectActions.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/ScreenGeometry.h"
#include "foundation/ZtColors.h"
#include "foundation/ZtMaths.h"
#include "hydrostatics/representation/HullRepresentations.h"
#include "kernel/Curve.h"
#include "kernel/PolylineList.h"
#include "kernel/PolylineMeshing.h"
#include "model/GeometryFile.h"
#include "model/GeometryList.h"
#include "model/GeometryMenu.h"
#include "model/GeometryMessages.h"
#include "model/GeometryQuery.h"
#include "model/GeometrySetTexts.h"
#include "model/GeometrySnapInfo.h"
#include "model/document/GeometryInterface.h"
#include "script/Parser.h"
#include "view3d/GLRoutines.h"
#include "view3d/OpenGLView.h"

namespace hulvane {

namespace {

// Keys with these virtual-key numbers merge and split while editing.
constexpr uint16_t PGonKeyM = 77;
constexpr uint16_t PGonKeyK = 75;

// The unsigned char parameter keeps bytes above 127 from reaching std::toupper as negative values,
// for which it is undefined.
std::string PGonUpper(std::string S) {
  std::transform(S.begin(), S.end(), S.begin(), [](unsigned char C) { return static_cast<char>(std::toupper(C)); });
  return S;
}

std::string PGonTrim(const std::string& S) {
  const size_t B = S.find_first_not_of(" \t\r\n");
  // A text of blanks alone has no first character to keep; substr would throw for a start of npos.
  if (B == std::string::npos) return "";
  const size_t E = S.find_last_not_of(" \t\r\n");
  return S.substr(B, E - B + 1);
}

TMVector PGonVector(const TRPoint& P) { return {P.X, P.Y, P.Z}; }

bool PGonIsList(const TGeometry* G) { return G != nullptr && G->InheritsFrom(TGeoPGonlist::ClassInfo); }

// True when the entity's class or an ancestor has that name (surface classes live in a later
// library).
bool PGonClassNamed(const TGeometry* G, const char* AName) {
  // Compares names up the parent chain, so no header of the classes is needed and derived classes
  // match too. The names must agree exactly with those in the class descriptors.
  for (const TClassDescriptor* C = &G->ClassType(); C != nullptr; C = C->Parent)
    if (std::string_view(C->Name) == AName) return true;
  return false;
}

bool PGonIntersectable(const TGeometry* G) {
  return PGonClassNamed(G, "TGeoDraggableSurface") || PGonClassNamed(G, "TGeoSurface") ||
         PGonClassNamed(G, "TGeoPGonlist") || PGonClassNamed(G, "TGeoBox") || PGonClassNamed(G, "TGeoPlane");
}

void PGonInstallOperation(TGeometryList& AList, TGeoOperation* AOperation) {
  InstallOperationInView(AList, AOperation);
}

class TGeoPGonlistClass : public TGeometryClassOf<TGeoPGonlist> {
public:
  std::string DataClassName() const override { return TPolygonList::ClassInfo.Name; }
  int IconIndex() const override { return TGeoPGonlist::Icon; }

  void CreateEntity(TGeometryList& AGeometryList) const override {
    // The selection is dropped before the creator starts; the new polygons are then drawn by the
    // operation and no entity is made here yet.
    AGeometryList.SelectNone();
    PGonInstallOperation(AGeometryList, CreateOperation<TGeoPolygonCreator>(&AGeometryList));
  }

  void EvaluateClass(TCommand& ACommand, TGeometryList& GeoList) const override {
    if (ACommand.Processed()) return;
    if (ACommand.Match("cmdCreateTGeoPGonList") == cmMatchAll) {
      CreateEntity(GeoList);
      ACommand.Return();
    }
  }

  // Adds entries according to the whole selection. Two selected polygon lists bring both entries,
  // a polygon list with a plane brings only the intersection, and three lists bring only the
  // combination.
  void PopUpMenu(TGMenuItem& SubMenu, TGeometryList& GeoList) const override {
    bool AllLists = true;
    int Intersectable = 0;
    for (int I = 0; I < GeoList.Count(); ++I) {
      TGeometry* G = GeoList.GetObject(I);
      if (!G->Selected()) continue;
      if (!PGonIsList(G)) AllLists = false;
      if (PGonIntersectable(G)) ++Intersectable;
    }
    // With nothing selected the loop never clears AllLists, so it is done here; otherwise the
    // combine entry would appear for an empty selection.
    if (GeoList.NumSelected() == 0) AllLists = false;
    if (!AllLists && Intersectable != 2) return;
    // The handlers run after this method has returned, so they capture this pointer by value. The
    // document has to outlive the menu.
    TGeometryList* List = &GeoList;
    // A separator is placed only when the menu already has entries, so it never comes first.
    if (SubMenu.Count() > 0) SubMenu.Add(CreateGeoMenuItem("-", List, TNotifyEvent()));
    if (AllLists)
      SubMenu.Add(CreateGeoMenuItem("Combine Polygon Groups", List,
                                    [List](TObject*) { CombineSelectedPolygonLists(*List); }));
    if (Intersectable == 2)
      SubMenu.Add(CreateGeoMenuItem("Intersection of Two Surfaces/Planes...", List,
                                    [List](TObject*) { List->Command("cmdSurfaceSurfaceIntersection"); }));
  }
};

} // namespace

const TGeometryClassDescriptor& GeoPGonlistClass() {
  static const TGeoPGonlistClass Class;
  return Class;
}

const TGeometryClassDescriptor& TGeoPGonlist::GeometryClass() const { return GeoPGonlistClass(); }

// Gathers the polygons of the selected lists in one new entity, in document order. The source
// entities are not removed, and selected entities of other classes are passed over.
TGeometry* CombineSelectedPolygonLists(TGeometryList& AList) {
  auto Combined = std::make_unique<TGeoPGonlist>();
  for (int I = 0; I < AList.Count(); ++I) {
    TGeometry* G = AList.GetObject(I);
    if (G->Selected() && PGonIsList(G)) {
      // A copy is added, so the sources keep their own polygons.
      std::unique_ptr<TPolygonList> Copy = static_cast<TGeoPGonlist*>(G)->PolygonList().Copy();
      Combined->PolygonList().AddList(Copy.get());
    }
  }
  TGeometry* Added = nullptr;
  InHullObjectUpdate(AList, [&] {
    // Cleared only after the loop above has read the selection.
    AList.ClearSelection();
    Added = AList.Add(std::move(Combined));
  });
  Added->Draw();
  return Added;
}

// ---------------------------------------------------------------------------------------------
// Shared points

void TRPointList::AssignTo(TPolyline& APolyline) const {
  APolyline.Clear();
  for (TRPoint* P : FList) APolyline.AddPoint(P);
}

// Takes only the position of the corner. The corner itself joins the group through a separate Add.
TSharedPoint::TSharedPoint(const TRPoint& AFirst) : FPoint(PGonVector(AFirst)) {}

// The first corner answers for the group, which holds as long as the flags are set through
// SetSelected. An empty group counts as not selected.
bool TSharedPoint::Selected() const { return !FList.empty() && FList.front()->Selected; }

void TSharedPoint::SetSelected(bool Value) {
  for (TRPoint* P : FList) P->Selected = Value;
}

void TSharedPoint::SetCoordinate(int ACoord, double Value) {
  // Index 0 is X, 1 is Y and any other value is Z, so callers have to check the range. Writing to
  // all corners of the group keeps neighbouring faces joined.
  for (TRPoint* P : FList) (ACoord == 0 ? P->X : ACoord == 1 ? P->Y : P->Z) = Value;
  (ACoord == 0 ? FPoint.X : ACoord == 1 ? FPoint.Y : FPoint.Z) = Value;
}

void TSharedPoint::SetX(double Value) { SetCoordinate(0, Value); }
void TSharedPoint::SetY(double Value) { SetCoordinate(1, Value); }
void TSharedPoint::SetZ(double Value) { SetCoordinate(2, Value); }

void TSharedPoint::SetPoint(const TMVector& Value) {
  for (TRPoint* P : FList) {
    P->X = Value.X;
    P->Y = Value.Y;
    P->Z = Value.Z;
  }
  FPoint = Value;
}

// Reads the group's position back from its first corner, for use after the corners were moved
// directly, as in a drag. An empty group keeps its last position.
void TSharedPoint::Update() {
  if (!FList.empty()) FPoint = PGonVector(*FList.front());
}

// Puts a corner into the first group at the same position or opens a new group. Two triangles with
// a common edge have six corners but give four groups. Each corner is compared with the groups
// found so far, so the time grows quickly with many selected faces.
void TSharedPointList::Add(TRPoint* APoint) {
  if (APoint == nullptr) return;
  const TMVector P = PGonVector(*APoint);
  for (auto& Shared : FList)
    if (IdenticalVectors(Shared->Point(), P)) {
      // The qualified name calls the plain list's Add on the group, which stores the pointer and
      // does not own the corner.
      Shared->TRPointList::Add(APoint);
      return;
    }
  auto Shared = std::make_unique<TSharedPoint>(*APoint);
  Shared->TRPointList::Add(APoint);
  FList.push_back(std::move(Shared));
}

void TSharedPointList::Add(const TPolygons& APolygons) {
  // The groups are built from nothing each time; without this, pointers to deleted faces would
  // remain.
  Clear();
  for (TPolygon* Polygon : APolygons)
    if (Polygon->Selected)
      for (int I = 0; I < Polygon->Count(); ++I) Add(Polygon->GetPoint(I));
}

void TSharedPointList::Update() {
  for (auto& Shared : FList) Shared->Update();
}

void TSharedPointList::Fill(TCoordComponent ACoord, double AValue) {
  // The component's number is used below as the coordinate index, so the three accepted values
  // have to number 0, 1 and 2. Any other component changes nothing.
  if (ACoord != ccX && ACoord != ccY && ACoord != ccZ) return;
  for (auto& Shared : FList) Shared->SetCoordinate(static_cast<int>(ACoord), AValue);
}

// ---------------------------------------------------------------------------------------------
// The entity

TGeoPGonlist::TGeoPGonlist() : FPolygonList(std::make_unique<TPolygonList>()) {
  // gsAddPoint is set here only as a start: UpdateAddPointStyle takes it away or gives it back as
  // the selection changes.
  TGeomStyles Styles = FStyle;
  for (TGeomStyle S : {gsCopy, gsTransform, gsAddPoint, gsRender, gsHasMirrored, gsHasContours, gsHasRepresentation,
                       gsHasHydrostatics, gsHasSectionArea})
    Styles.Include(S);
  SetStyle(Styles);
  FEditMessage = "Standard Select Options + Delete to remove polygons/points, Ctrl+M to Merge Polygons, Ctrl+K to "
                 "Split Polygons, 'A' to Add Points to indivual Polygons";
}

TGeoPGonlist::~TGeoPGonlist() {
  // The representation and the shared points refer to the faces: they go first.
  FRepresentation.reset();
  FVisiblePoints.Clear();
  FEditPoints.Clear();
}

// Makes the representation on first use. It refers to FPolygonList itself, which stays the same
// object for the entity's lifetime, so later changes need a Reset and no new representation.
TPolygonRepresentation& TGeoPGonlist::Representation() {
  if (!FRepresentation) {
    FRepresentation = std::make_unique<TPolygonRepresentation>(FPolygonList.get());
    // A list in no document has no contour settings: it gives no contours.
    FRepresentation->OnRequestContours = [this](THullRepresentation*, TContours*& AContours) {
      AContours = FOwner != nullptr ? FOwner->Contours() : nullptr;
    };
    FRepresentation->SetMirrored(Mirrored());
    // A draught that was stored before the representation existed is handed over once. After that
    // the representation holds the value, and the flag is cleared so that it is not counted twice.
    if (FHasStoredDesignDraught) {
      FRepresentation->SetDraught(FStoredDesignDraught);
      FHasStoredDesignDraught = false;
    }
  }
  return *FRepresentation;
}

// Counts a draught that still waits for its representation as well as one already handed over, so
// Save and Assign can ask without building anything.
bool TGeoPGonlist::HasStoredDesignDraught() const {
  return FHasStoredDesignDraught || (FRepresentation && FRepresentation->HasDraught());
}

double TGeoPGonlist::GetStoredDesignDraught() const {
  // The representation's value comes first, since it is the one the calculations use.
  if (FRepresentation && FRepresentation->HasDraught()) return FRepresentation->Draught();
  if (FHasStoredDesignDraught) return FStoredDesignDraught;
  return 0;
}

void TGeoPGonlist::SetStoredDesignDraught(double Value) {
  FHasStoredDesignDraught = true;
  FStoredDesignDraught = Value;
}

void TGeoPGonlist::SetPolygons(bool Value) {
  // The old picture is erased while the switch still has its old value, because UnDraw reads the
  // same switch.
  Undraw();
  FDrawPolygons = Value;
  Draw();
  UpdateFrame();
}

void TGeoPGonlist::SetNormals(bool Value) {
  Undraw();
  // The switch is kept in two places and both must agree: DrawEditing and the menu ask the polygon
  // list, DrawRepresentation asks FDrawNormals.
  FPolygonList->SetDrawNormals(Value);
  FDrawNormals = Value;
  Draw();
  UpdateFrame();
}

void TGeoPGonlist::RebuildVisiblePoints() { FVisiblePoints.Add(*FPolygonList); }

// Finds the one face that can take a new corner. No selected polygon, more than one, or a single
// four-cornered one all give nullptr.
TPolygon* TGeoPGonlist::SingleSelectedTriangle() const {
  TPolygon* Found = nullptr;
  for (TPolygon* P : *FPolygonList) {
    if (!P->Selected) continue;
    if (Found != nullptr) return nullptr;
    Found = P;
  }
  return Found != nullptr && Found->Count() == 3 ? Found : nullptr;
}

bool TGeoPGonlist::CanMergePolygons() const {
  // The count is tested first, so the two GetPolygon calls below always have a polygon to return.
  if (FPolygonList->CountSelected() != 2) return false;
  std::unique_ptr<TPolygons> Selected = FPolygonList->SelectedPolygons();
  return PolygonEdgesCross(*Selected->GetPolygon(0), *Selected->GetPolygon(1));
}

double TGeoPGonlist::NormalLength() {
  const TMaxMin& B = BoundsBox();
  if (B.Unassigned()) return 0;
  // One hundredth of the longest side of the bounds box: a box of 120 by 20 by 10 gives normals
  // 1.2 long. The 0.0 keeps the result from going negative.
  return std::max({B.MaxX - B.MinX, B.MaxY - B.MinY, B.MaxZ - B.MinZ, 0.0}) / 100;
}

void TGeoPGonlist::UpdateAddPointStyle() {
  TGeomStyles Styles = FStyle;
  if (SingleSelectedTriangle() != nullptr)
    Styles.Include(gsAddPoint);
  else
    Styles.Exclude(gsAddPoint);
  // SetStyle is called only for a real difference, so repeated selection changes of the same kind
  // do not set the style again.
  if (!(Styles == FStyle)) SetStyle(Styles);
}

void TGeoPGonlist::RefreshFramePoints() {
  // Only the positions are read again and the groups stay as they are, so the rows of the panel
  // keep their order during a drag even when corners come to lie on each other.
  FVisiblePoints.Update();
  // The cast also gives null when there is no frame or one of another kind.
  if (auto* Frame = dynamic_cast<IGGonFrame*>(FFrame)) Frame->UpdatePoints();
}

// ---------------------------------------------------------------------------------------------
// Shared-point editing from the frame

void TGeoPGonlist::SetSharedPointCoordinate(int ARow, int ACoord, double Value) {
  // Checked before ModifyUndo, so a cell outside the table leaves no undo step. Rows count the
  // shared points and coordinates run from 0 for X to 2 for Z.
  if (ARow < 0 || ARow >= FVisiblePoints.Count() || ACoord < 0 || ACoord > 2) return;
  ModifyUndo();
  Undraw();
  FVisiblePoints.GetPoint(ARow)->SetCoordinate(ACoord, Value);
  FPolygonList->Changed();
  GeometryChange(true);
  Redraw();
}

// Writes a pasted block of values as one undo step. With top row 2 and left coordinate 1, the
// value at R = 1, C = 1 goes to Z of row 3.
void TGeoPGonlist::SetSharedPointBlock(int ATopRow, int ALeftCoord, const std::vector<std::vector<double>>& AValues) {
  ModifyUndo();
  Undraw();
  for (size_t R = 0; R < AValues.size(); ++R)
    for (size_t C = 0; C < AValues[R].size(); ++C) {
      const int Row = ATopRow + static_cast<int>(R), Coord = ALeftCoord + static_cast<int>(C);
      // Cells that fall outside the table are skipped one by one, so a block that is too large
      // still fills the part that fits.
      if (Row < 0 || Row >= FVisiblePoints.Count() || Coord < 0 || Coord > 2) continue;
      FVisiblePoints.GetPoint(Row)->SetCoordinate(Coord, AValues[R][C]);
    }
  FPolygonList->Changed();
  GeometryChange(true);
  Redraw();
}

void TGeoPGonlist::SelectSharedPointRows(int AFirst, int ALast) {
  if (!Editing()) return;
  // Both ends belong to the range, and rows outside it are deselected. A first row above the last
  // one therefore deselects all rows.
  for (int I = 0; I < FVisiblePoints.Count(); ++I) FVisiblePoints.GetPoint(I)->SetSelected(I >= AFirst && I <= ALast);
  Draw();
}

void TGeoPGonlist::FillSharedPoints(TCoordComponent ACoord, double AValue) {
  // All rows change in one undo step. The whole document is redrawn afterwards, and without an
  // owner only that redraw is left out.
  ModifyUndo();
  Undraw();
  FVisiblePoints.Fill(ACoord, AValue);
  FPolygonList->Changed();
  GeometryChange(true);
  if (FOwner != nullptr) FOwner->Redraw();
  UpdateFrame();
}

// ---------------------------------------------------------------------------------------------
// Picking and selecting while editing

void TGeoPGonlist::SelectPoint(IGraphics& View, int X, int Y, TShiftState Shift, TSelectAction& Action) {
  if (!Editing()) return;
  const TPoint Click{X, Y};
  const bool Ctrl = Shift.Contains(ssCtrl);
  FEditPoints.Clear();
  bool Changed = false;
  // Doubles as the sign that no corner was hit: the second stage below runs only if it is still
  // set.
  Action = saDragRectangle;
  for (TPolygon* Polygon : *FPolygonList) {
    if (!Polygon->Selected) continue;
    for (int I = 0; I < Polygon->Count(); ++I) {
      TRPoint* Corner = Polygon->GetPoint(I);
      if (ScreenPointDistance(Click, View.WorldToScreen(*Corner)) < PointPickDistance) {
        if (!Corner->Selected) Changed = true;
        Action = saMouseDrag;
        Corner->Selected = true;
        // All corners within reach are collected, so coinciding corners of neighbouring selected
        // faces move together.
        FEditPoints.Add(Corner);
      } else if (Corner->Selected) {
        if (Ctrl) {
          // With Ctrl the corners selected earlier stay and join the drag; without it they are
          // deselected.
          FEditPoints.Add(Corner);
        } else {
          Corner->Selected = false;
          Changed = true;
        }
      }
    }
  }
  if (Action == saDragRectangle) {
    bool Erased = Changed;
    // Undraw runs at most once in this branch, ahead of the first change to a polygon's flag;
    // further calls only keep Changed set.
    auto EraseOnce = [&] {
      if (!Erased) Undraw();
      Erased = true;
      Changed = true;
    };
    // Without Ctrl the selection is emptied first, so the toggle below always selects the face
    // that was hit. With Ctrl the same toggle adds a face or takes it out.
    if (!Ctrl)
      for (TPolygon* Polygon : *FPolygonList)
        if (Polygon->Selected) {
          EraseOnce();
          Polygon->Selected = false;
          for (int I = 0; I < Polygon->Count(); ++I) Polygon->GetPoint(I)->Selected = false;
        }
    for (TPolygon* Polygon : *FPolygonList) {
      const TPoint P1 = View.WorldToScreen(*Polygon->P1()), P2 = View.WorldToScreen(*Polygon->P2()),
                   P3 = View.WorldToScreen(*Polygon->P3());
      bool Inside = PointInTriangle(Click, P1, P2, P3);
      // A four-cornered face is tested as two triangles that meet along the line from P1 to P3.
      if (!Inside && Polygon->Count() == 4) Inside = PointInTriangle(Click, P1, P3, View.WorldToScreen(*Polygon->P4()));
      if (!Inside) continue;
      EraseOnce();
      Polygon->Selected = !Polygon->Selected;
      for (int I = 0; I < Polygon->Count(); ++I) Polygon->GetPoint(I)->Selected = false;
      // When a face ends up selected the click is used up. A click that hits nothing, or only
      // deselects, leaves the rectangle drag in force.
      if (Polygon->Selected) Action = saDoNothing;
    }
  }
  UpdateAddPointStyle();
  if (Changed) Draw();
  // The rows depend on the selected polygons, so they are collected again before the frame is
  // updated.
  RebuildVisiblePoints();
  UpdateFrame();
}

void TGeoPGonlist::SelectRect(IGraphics& View, const TRect& Rect, TShiftState Shift, TSelectAction& Action) {
  if (!Editing()) return;
  Undraw();
  // Ctrl adds to the selection; without it the rectangle replaces the old one.
  if (!Shift.Contains(ssCtrl))
    for (TPolygon* Polygon : *FPolygonList) Polygon->Selected = false;
  for (TPolygon* Polygon : *FPolygonList)
    for (int I = 0; I < Polygon->Count(); ++I) {
      const TPoint S = View.WorldToScreen(*Polygon->GetPoint(I));
      // One corner inside is enough and the border counts as inside. A face that covers the
      // rectangle with all its corners outside is not selected.
      if (S.X >= Rect.Left && S.X <= Rect.Right && S.Y >= Rect.Top && S.Y <= Rect.Bottom) {
        Polygon->Selected = true;
        Action = saShowContextMenu;
        // The face is already selected, so its other corners need no test.
        break;
      }
    }
  UpdateAddPointStyle();
  RebuildVisiblePoints();
  Draw();
  UpdateFrame();
}

void TGeoPGonlist::SelectAll() {
  if (!Editing()) return;
  for (TPolygon* Polygon : *FPolygonList) Polygon->Selected = true;
  RebuildVisiblePoints();
  UpdateAddPointStyle();
  UpdateFrame();
  Draw();
}

void TGeoPGonlist::SelectNone() {
  for (TPolygon* Polygon : *FPolygonList) Polygon->Selected = false;
  // No polygon is selected any more, so both point lists are emptied directly and need no
  // rebuilding.
  FVisiblePoints.Clear();
  FEditPoints.Clear();
  UpdateAddPointStyle();
  UpdateFrame();
}

TMaxMin TGeoPGonlist::SelectedPointsBounds(IGraphics*) {
  TMaxMin Box;
  Box.Clear();
  // Whole faces are measured, whichever of their corners are selected. Without a selected polygon
  // the box stays cleared.
  for (TPolygon* Polygon : *FPolygonList)
    if (Polygon->Selected) Box.Add(Polygon->MaxMin());
  return Box;
}

// The points offered for editing are those SelectPoint collected, not all corners of the list.
// Outside editing there are none.
int TGeoPGonlist::GetNumPoints() const { return Editing() ? FEditPoints.Count() : 0; }

TRPoint* TGeoPGonlist::GetPointObject(int Index) const {
  if (!Editing() || Index < 0 || Index >= FEditPoints.Count()) return nullptr;
  return FEditPoints.GetPoint(Index);
}

// ---------------------------------------------------------------------------------------------
// Dragging and adding corners

void TGeoPGonlist::BeginEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
                             IGraphics& View) {
  TGeoDraggable::BeginEdit(Screen, World, dWorld, Shift, View);
  FEditPoly = std::make_unique<TPolyline>();
  // Records where the corners stand as the drag begins; DragSelectedCorners measures from these
  // positions.
  FEditPoints.AssignTo(*FEditPoly);
}

void TGeoPGonlist::DragSelectedCorners(const TMVector& dWorld) {
  // A caller that did not go through BeginEdit gets its starting positions here.
  if (!FEditPoly) {
    FEditPoly = std::make_unique<TPolyline>();
    FEditPoints.AssignTo(*FEditPoly);
  }
  // The two lists are matched by index, and the smaller count keeps both within range.
  const int N = std::min(FEditPoints.Count(), FEditPoly->Count());
  for (int I = 0; I < N; ++I) {
    TRPoint* P = FEditPoints.GetPoint(I);
    if (!P->Selected) continue;
    const TRPoint& O = *FEditPoly->GetPoint(I);
    P->X = O.X + dWorld.X;
    P->Y = O.Y + dWorld.Y;
    P->Z = O.Z + dWorld.Z;
  }
  FPolygonList->Changed();
  RefreshFramePoints();
}

void TGeoPGonlist::DoEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
                          IGraphics& View) {
  TGeoDraggable::DoEdit(Screen, World, dWorld, Shift, View);
  DragSelectedCorners(dWorld);
}

void TGeoPGonlist::EndEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
                           IGraphics& View) {
  TGeoDraggable::EndEdit(Screen, World, dWorld, Shift, View);
  // The recorded positions belong to one drag; kept longer, they would be the start of the next
  // one.
  FEditPoly.reset();
  // The full change notice is given once at the end. While dragging, only the polygon list is told
  // of the moved corners.
  GeometryChange(true);
}

// Finds the edge of the selected triangle that is nearest to the mouse and answers the index a new
// corner would take, or -1. WorldPoint is written only on success.
int TGeoPGonlist::AddPointIndex(const TPoint& ScreenPoint, IGraphics& View, TMVector& WorldPoint) {
  TPolygon* Triangle = SingleSelectedTriangle();
  if (Triangle == nullptr) return -1;
  // The nearest edge is found on the screen: a copy of the face in pixels.
  TPolygon Flat;
  Flat.New(Triangle->PolygonType());
  for (int I = 0; I < Triangle->Count(); ++I) {
    const TPoint S = View.WorldToScreen(*Triangle->GetPoint(I));
    TRPoint* F = Flat.GetPoint(I);
    F->X = S.X;
    F->Y = S.Y;
    F->Z = 0;
  }
  TRPoint Click;
  Click.X = ScreenPoint.X;
  Click.Y = ScreenPoint.Y;
  const TPolygonNearestEdge Edge = PolygonNearestEdge(Flat, Click);
  if (Edge.Index < 0) return -1;
  const int N = Triangle->Count();
  // The edge runs from corner Index - 1 to corner Index. The remainder closes the ring: for index
  // 3 of a triangle these are corners 2 and 0.
  const TMSegment Segment{PGonVector(*Triangle->GetPoint(Edge.Index - 1)),
                          PGonVector(*Triangle->GetPoint(Edge.Index % N))};
  // A screen position has no depth, so the point is taken on the edge in space where it passes
  // closest to the ray through the mouse.
  WorldPoint = PointOnLineClosestToSegment(View.MouseRay(ScreenPoint), Segment);
  return Edge.Index;
}

void TGeoPGonlist::GetAddIndex(const TPoint&, const TPoint& ScreenPoint, const TMVector& World, IGraphics& View,
                               int& Index) {
  // A local copy takes the point on the edge, since the caller gets only the index back.
  TMVector P = World;
  Index = AddPointIndex(ScreenPoint, View, P);
}

void TGeoPGonlist::DrawAdd(int Index, const TPoint&, const TMVector& World, TShiftState, IGraphics& View) {
  TPolygon* Triangle = SingleSelectedTriangle();
  // Index 0 is refused as well, because Index - 1 below would be negative and so would its
  // remainder.
  if (Triangle == nullptr || Index < 1) return;
  View.SetLineColor(FColors->SelectColor());
  const int N = Triangle->Count();
  View.Line(PGonVector(*Triangle->GetPoint((Index - 1) % N)), World);
  View.Line(PGonVector(*Triangle->GetPoint(Index % N)), World);
  View.EditHandle(World.X, World.Y, World.Z, eiCircle);
}

void TGeoPGonlist::UndrawAdd(int Index, const TPoint&, const TMVector& World, TShiftState, IGraphics& View) {
  // Goes over the same two lines and the handle as DrawAdd but sets no colour. Changes to one of
  // the two methods belong in the other too.
  TPolygon* Triangle = SingleSelectedTriangle();
  if (Triangle == nullptr || Index < 1) return;
  const int N = Triangle->Count();
  View.Line(PGonVector(*Triangle->GetPoint((Index - 1) % N)), World);
  View.Line(PGonVector(*Triangle->GetPoint(Index % N)), World);
  View.EditHandle(World.X, World.Y, World.Z, eiCircle);
}

void TGeoPGonlist::AddCorner(int Index, const TMVector& World) {
  TPolygon* Triangle = SingleSelectedTriangle();
  if (Triangle == nullptr || Index < 0 || Index > 3) return;
  ModifyUndo();
  Undraw();
  Triangle->Insert(Index, World);
  FPolygonList->Changed();
  // The face may no longer be a triangle after the insertion, so the rows and the add-point style
  // are worked out again.
  RebuildVisiblePoints();
  UpdateAddPointStyle();
  GeometryChange(true);
  Redraw();
  UpdateFrame();
}

void TGeoPGonlist::AddPoint(int Index, const TPoint&, const TMVector& World, TShiftState, IGraphics&) {
  AddCorner(Index, World);
}

// ---------------------------------------------------------------------------------------------
// Structure edits

void TGeoPGonlist::DeleteSelection() {
  TPolygon* Quad = nullptr;
  for (TPolygon* Polygon : *FPolygonList) {
    if (!Polygon->Selected) continue;
    int Selected = 0;
    for (int I = 0; I < Polygon->Count(); ++I)
      if (Polygon->GetPoint(I)->Selected) ++Selected;
    // Two or more selected corners in one face are no clear request, so nothing is deleted. The
    // return stands before ModifyUndo and leaves no undo step.
    if (Selected > 1) return;
    if (Quad != nullptr && Selected > 0) return;
    if (Quad == nullptr && Selected == 1 && Polygon->Count() == 4) Quad = Polygon;
  }
  ModifyUndo();
  Undraw();
  // The list points to corners that are about to disappear, so it is emptied before the deletion.
  FEditPoints.Clear();
  if (Quad != nullptr) {
    for (int I = 0; I < Quad->Count(); ++I)
      if (Quad->GetPoint(I)->Selected) {
        Quad->Delete(I);
        // The corner numbers have shifted after Delete, and there was only one to remove.
        break;
      }
    FPolygonList->Changed();
  } else {
    // Runs backwards, because a deletion moves the later polygons down and a forward loop would
    // pass over the next one.
    for (int I = FPolygonList->Count() - 1; I >= 0; --I)
      if (FPolygonList->GetPolygon(I)->Selected) FPolygonList->Delete(I);
  }
  RebuildVisiblePoints();
  UpdateAddPointStyle();
  GeometryChange(true);
  Draw();
  UpdateFrame();
}

void TGeoPGonlist::MergePolygons(TObject*) {
  if (!CanMergePolygons()) return;
  ModifyUndo();
  std::unique_ptr<TPolygons> Selected = FPolygonList->SelectedPolygons();
  TPolygon* A = Selected->GetPolygon(0);
  TPolygon* B = Selected->GetPolygon(1);
  // The new face is made from the two old ones while they still exist; only then are they deleted.
  std::unique_ptr<TPolygon> Merged = MergeAdjacentPolygons(*A, *B);
  if (!Merged) return;
  Undraw();
  FEditPoints.Clear();
  FPolygonList->Delete(A);
  FPolygonList->Delete(B);
  FPolygonList->Add(std::move(Merged));
  RebuildVisiblePoints();
  UpdateAddPointStyle();
  Draw();
  GeometryChange(true);
  UpdateFrame();
}

void TGeoPGonlist::SplitPolygons(TObject*) {
  if (FPolygonList->CountSelected() == 0) return;
  ModifyUndo();
  std::unique_ptr<TPolygons> Selected = FPolygonList->SelectedPolygons();
  // The pieces are made first, since the selected polygons they come from are deleted below.
  std::unique_ptr<TPolygonList> Pieces = SubdividePolygons(*Selected);
  Undraw();
  FEditPoints.Clear();
  // Selected is a collection of its own, so deleting from FPolygonList does not disturb this loop.
  for (TPolygon* P : *Selected) FPolygonList->Delete(P);
  if (Pieces) FPolygonList->TransferList(*Pieces);
  Draw();
  RebuildVisiblePoints();
  UpdateAddPointStyle();
  GeometryChange(true);
  UpdateFrame();
}

TGeometry* TGeoPGonlist::MoveToNewPolygonList(TObject*) {
  const int Selected = FPolygonList->CountSelected();
  // Moving all polygons is refused, so the source is never left empty.
  if (Selected == 0 || Selected >= FPolygonList->Count() || FOwner == nullptr) return nullptr;
  TGeometry* Added = nullptr;
  TGeometryList* List = FOwner;
  // Taken before the update: ending the edit deselects the polygons.
  std::vector<TPolygon*> Moving;
  for (TPolygon* P : *FPolygonList)
    if (P->Selected) Moving.push_back(P);
  InHullObjectUpdate(*List, [&] {
    ModifyUndo();
    Undraw();
    auto New = std::make_unique<TGeoPGonlist>();
    for (TPolygon* P : Moving) {
      // Remove takes the polygon out without destroying it, and the unique_ptr passes it on to the
      // new list. Delete would not do here.
      FPolygonList->Remove(P);
      New->PolygonList().Add(std::unique_ptr<TPolygon>(P));
    }
    FPolygonList->Changed();
    FEditPoints.Clear();
    RebuildVisiblePoints();
    // The source lost faces: its representation (hydrostatics, contours) is made again.
    GeometryChange(true);
    Added = List->Add(std::move(New));
  });
  return Added;
}

void TGeoPGonlist::AddPolygons(TObject*) {
  if (FOwner == nullptr) return;
  TGeometryList* List = FOwner;
  // Editing of this list ends before the creator starts; the creator is given this entity as the
  // target of its polygons.
  if (List->EditObject() == this) List->SetEditObject(nullptr);
  List->SelectNone();
  PGonInstallOperation(*List, CreateOperation<TGeoPolygonCreator>(List, this));
}

void TGeoPGonlist::FlipNormals(TObject*) {
  ModifyUndo();
  Undraw();
  // While editing, only the selected polygons are flipped, and none if nothing is selected.
  // Otherwise the whole list is flipped.
  if (Editing()) {
    for (TPolygon* P : *FPolygonList)
      if (P->Selected) P->FlipNormal();
    FPolygonList->Changed();
  } else {
    FPolygonList->FlipNormals();
  }
  GeometryChange(true);
  Draw();
}

void TGeoPGonlist::ConvertToTriangles(TObject*) {
  ModifyUndo();
  Undraw();
  // The conversion may replace faces, so the pointers to their corners are dropped first.
  FEditPoints.Clear();
  FPolygonList->MakeAllTriangles();
  RebuildVisiblePoints();
  UpdateAddPointStyle();
  GeometryChange(true);
  Draw();
  UpdateFrame();
}

std::vector<TGeometry*> TGeoPGonlist::Slice(TObject*) {
  TMPlane Plane;
  bool Close = false;
  // A dialog that is not confirmed gives an empty result and leaves the entity as it is.
  if (!ShowSliceDialog("Polygon List", FOwner, false, Close, Plane)) return {};
  return SliceByPlane(Plane);
}

std::vector<TGeometry*> TGeoPGonlist::SliceByPlane(const TMPlane& APlane) {
  std::vector<TGeometry*> Added;
  if (FOwner == nullptr) return Added;
  // The document is kept in a local, because the entity deletes itself below.
  TGeometryList* List = FOwner;
  InHullObjectUpdate(*List, [&] {
    // Both sides are cut from the unchanged list, with 0 and 1 naming the side.
    std::unique_ptr<TPolygonList> A = ClipPolygonListByPlane(*FPolygonList, 0, APlane);
    std::unique_ptr<TPolygonList> B = ClipPolygonListByPlane(*FPolygonList, 1, APlane);
    // A side the plane leaves empty would be purged at once: it is not made.
    for (TPolygonList* Part : {A.get(), B.get()}) {
      if (Part == nullptr || Part->Count() == 0) continue;
      auto New = std::make_unique<TGeoPGonlist>();
      New->PolygonList().Assign(*Part);
      Added.push_back(List->Add(std::move(New)));
    }
    Undraw();
    // Comes last in the update: both parts have their own polygons by now, and after it only
    // locals are used.
    DeleteSelf();
  });
  return Added;
}

TGeometry* TGeoPGonlist::CreateCalculationSections(TObject*) {
  if (FOwner == nullptr) return nullptr;
  return AddCalculationSectionsAsPolylineList(*FOwner, Representation());
}

TGeometry* TGeoPGonlist::ExtractContours(TObject*) {
  if (!DrawContours() || FOwner == nullptr) return nullptr;
  return AddContoursAsPolylineList(*FOwner, Representation());
}

// ---------------------------------------------------------------------------------------------
// Drawing

void TGeoPGonlist::DrawEditing(IGraphics& View, bool AUndraw) {
  const double L = NormalLength();
  // When erasing no colour is set anywhere in this method, so the view's own colour stays in
  // force.
  if (!AUndraw) View.SetLineColor(FColors->LineColor());
  auto DrawFace = [&](TPolygon& P) {
    if (!AUndraw && P.Selected) View.SetLineColor(FColors->SelectColor());
    View.Line(*P.P1(), *P.P2());
    View.Line(*P.P2(), *P.P3());
    // The fourth corner exists only in a four-cornered face; a triangle closes from P3 back to P1.
    if (P.Count() == 4) {
      View.Line(*P.P3(), *P.P4());
      View.Line(*P.P4(), *P.P1());
    } else {
      View.Line(*P.P3(), *P.P1());
    }
    if (FPolygonList->DrawNormals()) {
      std::unique_ptr<TRPoint> Centre = P.Centre();
      std::unique_ptr<TRPoint> Normal = P.Normal();
      View.Vector(*Centre, *Normal, L, true);
    }
    if (P.Selected)
      for (int I = 0; I < P.Count(); ++I) {
        if (!AUndraw)
          View.SetLineColor(P.GetPoint(I)->Selected ? FColors->SelectColor() : FColors->LineColor());
        View.EditHandle(*P.GetPoint(I), eiCircle);
      }
    if (!AUndraw) View.SetLineColor(FColors->LineColor());
  };
  if (AUndraw) {
    for (TPolygon* P : *FPolygonList) DrawFace(*P);
    return;
  }
  // Selected faces come last, so their colour lies on top of the edges they share with unselected
  // neighbours.
  for (TPolygon* P : *FPolygonList)
    if (!P->Selected) DrawFace(*P);
  for (TPolygon* P : *FPolygonList)
    if (P->Selected) DrawFace(*P);
}

void TGeoPGonlist::DrawRepresentation(IGraphics& View, bool AUndraw) {
  TPolygonRepresentation& Rep = Representation();
  if (FDrawPolygons) Rep.DrawPolygons(View);
  if (FDrawNormals) Rep.DrawNormals(View);
  if (GetCanDrawContours()) {
    if (AUndraw)
      Rep.DrawIntersectionsNoColor(View);
    else
      Rep.DrawIntersections(View);
  }
  if (GetCanDrawCalculationSections()) Rep.DrawCalculationSections(View);
  // With polygons and contours both switched off the box is drawn, so the entity can still be
  // seen.
  if (!FDrawPolygons && !DrawContours()) DrawBoundsBox(View);
}

void TGeoPGonlist::Draw(IGraphics& View) {
  if (Editing())
    DrawEditing(View, false);
  else
    DrawRepresentation(View, false);
}

void TGeoPGonlist::UnDraw(IGraphics& View) {
  if (Editing())
    DrawEditing(View, true);
  else
    DrawRepresentation(View, true);
}

// Only the box is shown in a preview, which does not need the representation.
void TGeoPGonlist::PreviewDraw(IGraphics& View) { DrawBoundsBox(View); }

void TGeoPGonlist::Render(IGraphics& View) {
  if (dynamic_cast<TOpenGLView*>(&View) != nullptr) SetGLMaterial(Color(), 0xFFFFFF, 110);
  Representation().SetMirrored(Mirrored());
  Representation().Render(View);
}

void TGeoPGonlist::DrawContourCurves(IGraphics& View) { Representation().DrawIntersections(View); }
void TGeoPGonlist::UndrawContourCurves(IGraphics& View) { Representation().DrawIntersectionsNoColor(View); }

// Answers the distance in pixels to the nearest corner; a click in the middle of a large face is
// therefore far away. A hidden or empty list gives 1e33.
double TGeoPGonlist::SelectByPoint(const TPoint& ScreenPoint, IGraphics& View) {
  if (Visible() == vmHide) return 1e33;
  double Best = 1e33;
  const bool Mirror = Mirrored();
  for (TPolygon* P : *FPolygonList)
    for (int I = 0; I < P->Count(); ++I) {
      const TRPoint& C = *P->GetPoint(I);
      Best = std::min(Best, ScreenPointDistance(ScreenPoint, View.WorldToScreen(C.X, C.Y, C.Z)));
      // The mirrored half exists only in the display, so its corners are tested by changing the
      // sign of Y.
      if (Mirror) Best = std::min(Best, ScreenPointDistance(ScreenPoint, View.WorldToScreen(C.X, -C.Y, C.Z)));
    }
  return Best;
}

bool TGeoPGonlist::SelectByRegion(const TRect& Region, IGraphics& View) {
  if (Visible() == vmHide) return false;
  auto Inside = [&Region](const TPoint& S) {
    return S.X >= Region.Left && S.X <= Region.Right && S.Y >= Region.Top && S.Y <= Region.Bottom;
  };
  const bool Mirror = Mirrored();
  for (TPolygon* P : *FPolygonList)
    for (int I = 0; I < P->Count(); ++I) {
      const TRPoint& C = *P->GetPoint(I);
      // The first corner inside the region settles it, and the border counts as inside.
      if (Inside(View.WorldToScreen(C.X, C.Y, C.Z))) return true;
      if (Mirror && Inside(View.WorldToScreen(C.X, -C.Y, C.Z))) return true;
    }
  return false;
}

void TGeoPGonlist::DoSnapInfo(TGeometrySnapInfo& ASnapInfo) {
  const TGeometrySnapOptions Options = ASnapInfo.SnapOptions();
  if (!Options.Contains(stPolygonList)) return;
  const bool Midpoints = Options.Contains(stMidpoint);
  for (TPolygon* P : *FPolygonList) {
    const int N = P->Count();
    // Selected corners are left out, so a corner that is being dragged does not snap to itself.
    for (int I = 0; I < N; ++I)
      if (!P->GetPoint(I)->Selected) ASnapInfo.AddSnapPoint(*P->GetPoint(I), stPolygonList, this);
    if (!Midpoints) continue;
    for (int I = 0; I < N; ++I) {
      // Adding N before the remainder keeps the index from going negative: for I = 0 in a triangle
      // it gives 2, which is the closing edge.
      const TRPoint& A = *P->GetPoint((I + N - 1) % N);
      const TRPoint& B = *P->GetPoint(I);
      if (A.Selected || B.Selected) continue;
      const TPoint SA = ASnapInfo.View().WorldToScreen(A), SB = ASnapInfo.View().WorldToScreen(B);
      // Short edges get no midpoint: with 30 pixels or less between the corners it would lie too
      // close to them to be picked apart.
      if (ScreenPointDistance(SA, SB) > 30)
        ASnapInfo.AddSnapPoint(VectorMidPoint(PGonVector(A), PGonVector(B)), stMidpoint, this);
    }
  }
}

TMaxMin TGeoPGonlist::CalculateBoundsBox() {
  TMaxMin Box = FPolygonList->Size();
  // Widens the box to both sides by the Y that lies farther from the centre plane: 0 to 5 becomes
  // -5 to 5, and -3 to 1 becomes -3 to 3. An empty list is left alone, as its box has no usable
  // values.
  if (Mirrored() && FPolygonList->Count() > 0) {
    if (std::fabs(Box.MinY) < std::fabs(Box.MaxY))
      Box.MinY = -Box.MaxY;
    else if (std::fabs(Box.MinY) > std::fabs(Box.MaxY))
      Box.MaxY = -Box.MinY;
  }
  return Box;
}

void TGeoPGonlist::DoTransform(const TMMatrix& AMatrix) {
  FPolygonList->Transform(AMatrix);
  FPolygonList->Changed();
}

void TGeoPGonlist::DoTransformFunction(const TTransformationFunction& ATransformation) {
  FPolygonList->Transform(ATransformation);
  FPolygonList->Changed();
}

void TGeoPGonlist::DoUpdate() {
  TGeoDraggable::DoUpdate();
  Representation().SetMirrored(Mirrored());
}

void TGeoPGonlist::ChangeHook() {
  TGeoDraggable::ChangeHook();
  FPolygonList->Changed();
  // The representation is reset, not destroyed, because it still refers to the same polygon list.
  // If none was made yet, there is nothing to renew.
  if (FRepresentation) FRepresentation->Reset();
}

// ---------------------------------------------------------------------------------------------
// Hydrostatic slots

bool TGeoPGonlist::GetHasDesignDraught() const { return FRepresentation && FRepresentation->HasDraught(); }
double TGeoPGonlist::GetDesignDraught() { return Representation().Draught(); }
void TGeoPGonlist::SetDesignDraught(double Value) {
  // Setting the draught builds the representation if needed, since the value is kept there.
  Representation().SetDraught(Value);
  Invalidate();
  Redraw();
}
THydrostaticsSummary TGeoPGonlist::GetHydrostatics() { return Representation().Hydrostatics(); }
TSectionsSummary TGeoPGonlist::GetSectionArea() { return RepresentationSectionArea(Representation()); }
TPolylineList* TGeoPGonlist::GetCalculationSections() { return Representation().CalculationSections(); }
THullRepresentation* TGeoPGonlist::GetHullRepresentation() { return &Representation(); }
THydrostaticsSummary TGeoPGonlist::EvaluateHydrostatics(const TMPlane& Waterplane) {
  return Representation().EvaluateHydrostatics(Waterplane);
}
TSectionsSummary TGeoPGonlist::EvaluateSectionArea(const TMPlane& Waterplane) {
  return RepresentationSectionAreaAt(Representation(), Waterplane);
}
void TGeoPGonlist::DrawCalculationSectionCurves(IGraphics& View) { Representation().DrawCalculationSections(View); }
void TGeoPGonlist::DrawWaterplane(IGraphics& View) { Representation().DrawWaterplane(View); }
void TGeoPGonlist::DrawCentreOfBuoyancy(IGraphics& View) { Representation().DrawCentreOfBuoyancy(View); }

void TGeoPGonlist::HandleMessage(TGeoMessage& AMessage) {
  TGeoDraggable::HandleMessage(AMessage);
  if (AMessage.InheritsFrom(TGeoSelectPolygons::ClassInfo)) {
    SetSelected(true);
  } else if (AMessage.InheritsFrom(TGeoContoursChange::ClassInfo)) {
    Representation().ResetContours();
  } else if (AMessage.InheritsFrom(TGeoResetHydrostatics::ClassInfo)) {
    // The message resets results and draught only where a representation exists. The stored
    // draught is cleared with it, so a later Save does not write the old value.
    if (FRepresentation) {
      FRepresentation->ResetHydrostatics();
      FRepresentation->ResetDraught();
      FHasStoredDesignDraught = false;
      FStoredDesignDraught = 0;
      Invalidate();
      Update(false);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Menus and keys

IGeometryEditFrame* TGeoPGonlist::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TGGonFrame", *this, AOwner);
}

void TGeoPGonlist::PopulateObjectMenu(TGMenuItem& AObjectMenu) {
  TGeoDraggable::PopulateObjectMenu(AObjectMenu);
  AddMenuItem("-", {});
  // The pointers are kept for UpdateObjectMenu; entries that never change their state are added
  // without keeping one.
  MAdd = AddMenuItem("Add Polygons", [this](TObject* S) { AddPolygons(S); });
  MMerge = AddMenuItem("Merge Polygons", [this](TObject* S) { MergePolygons(S); });
  MSplit = AddMenuItem("Split Polygons", [this](TObject* S) { SplitPolygons(S); });
  MExtractPolygons = AddMenuItem("Move to new Polygon List", [this](TObject* S) { MoveToNewPolygonList(S); });
  AddMenuItem("-", {});
  AddMenuItem("Flip Normals", [this](TObject* S) { FlipNormals(S); });
  AddMenuItem("Convert to Triangles", [this](TObject* S) { ConvertToTriangles(S); });
  AddMenuItem("Slice...", [this](TObject* S) { Slice(S); });
  AddMenuItem("-", {});
  AddMenuItem("Create Calculation Sections", [this](TObject* S) { CreateCalculationSections(S); });
  MExtract = AddMenuItem("Extract Contours", [this](TObject* S) { ExtractContours(S); });
  AddMenuItem("-", {});
  MNormals = AddMenuItem("Show Normals", [this](TObject* S) { ToggleNormals(S); });
  MPolygons = AddMenuItem("Show Polygons", [this](TObject* S) { TogglePolygons(S); });
  MContours = AddMenuItem("Show Contours", [this](TObject* S) { ShowContoursClick(S); });
  MCalSections = AddMenuItem("Show Calculation Sections", [this](TObject* S) { ShowCalculationSectionsClick(S); });
  MMirrored = AddMenuItem("Mirrored", [this](TObject* S) { MirroredClick(S); });
}

void TGeoPGonlist::UpdateObjectMenu(TGMenuItem& AObjectMenu) {
  TGeoDraggable::UpdateObjectMenu(AObjectMenu);
  const bool Edit = Editing();
  const int Selected = FPolygonList->CountSelected();
  if (MAdd) MAdd->Enabled = Edit;
  // The commands for single polygons need editing, since only then can polygons be selected. The
  // tests match those the commands make themselves.
  if (MMerge) MMerge->Enabled = Edit && CanMergePolygons();
  if (MSplit) MSplit->Enabled = Edit && Selected > 0;
  if (MExtractPolygons) MExtractPolygons->Enabled = Edit && Selected > 0 && Selected < FPolygonList->Count();
  if (MExtract) MExtract->Enabled = DrawContours();
  if (MNormals) {
    MNormals->Checked = FPolygonList->DrawNormals();
    MNormals->Enabled = FDrawPolygons;
  }
  if (MPolygons) MPolygons->Checked = FDrawPolygons;
  if (MContours) MContours->Checked = DrawContours();
  if (MCalSections) {
    MCalSections->Checked = DrawCalculationSections();
    MCalSections->Enabled = FStyle.Contains(gsHasSectionArea);
  }
  if (MMirrored) MMirrored->Checked = Mirrored();
}

void TGeoPGonlist::CollectContextActions(TZtContextActions& AContextActions, TZtContextPopupOptions& AContextOptions,
                                         bool& AExclusiveActions) {
  TGeoDraggable::CollectContextActions(AContextActions, AContextOptions, AExclusiveActions);
  // The entries below are offered only while editing; outside it the base class's actions stand
  // alone.
  if (!Editing()) return;
  AContextActions.Add("Flip Normals", 171, [this](TObject* S) { FlipNormals(S); });
  if (FPolygonList->CountSelected() > 0)
    AContextActions.Add("Split Polygons", 172, [this](TObject* S) { SplitPolygons(S); });
  if (CanMergePolygons()) AContextActions.Add("Merge Polygons", 173, [this](TObject* S) { MergePolygons(S); });
}

void TGeoPGonlist::KeyDown(uint16_t& Key, TShiftState Shift) {
  if (Shift.Contains(ssCtrl) && Key == PGonKeyM) {
    if (Editing() && CanMergePolygons()) MergePolygons();
    // The key is taken even when there is nothing to merge, so Ctrl+M has no other effect on this
    // entity.
    Key = 0;
    return;
  }
  if (Shift.Contains(ssCtrl) && Key == PGonKeyK) {
    if (Editing() && FPolygonList->CountSelected() > 0) SplitPolygons();
    Key = 0;
    return;
  }
  TGeoDraggable::KeyDown(Key, Shift);
}

// ---------------------------------------------------------------------------------------------
// Copies, queries and the ".geo" block

void TGeoPGonlist::Assign(const TGeometry& AGeometry) {
  TGeoDraggable::Assign(AGeometry);
  const auto* Other = dynamic_cast<const TGeoPGonlist*>(&AGeometry);
  if (Other == nullptr) return;
  // Both lists point to corners of the polygons that the assignment below replaces, so they are
  // emptied first.
  FEditPoints.Clear();
  FVisiblePoints.Clear();
  FPolygonList->Assign(*Other->FPolygonList);
  if (FRepresentation) FRepresentation->Reset();
  // The draught travels as a stored value, so copying it does not build a representation here.
  if (Other->HasStoredDesignDraught()) SetStoredDesignDraught(Other->GetStoredDesignDraught());
}

void TGeoPGonlist::AssignPastedData(const TObject& AData) {
  const auto* List = dynamic_cast<const TPolygonList*>(&AData);
  // Checked before anything is cleared, so data of a wrong kind leaves the entity unchanged.
  if (List == nullptr) throw Exception("TGeoPGonlist - Pasted data is not a polygon list");
  FEditPoints.Clear();
  FVisiblePoints.Clear();
  FPolygonList->Assign(*List);
  GeometryChange(false);
}

void TGeoPGonlist::Query(TGeometryQuery& AGeometryQuery) {
  if (!AGeometryQuery.Formats.Contains(gfPolygons)) return;
  // A query that only asks who can answer gets the entity itself; otherwise it gets a reference to
  // the live polygon list, together with name, colour and selection.
  if (AGeometryQuery.QueryOnly)
    AGeometryQuery.AddQuery(this);
  else
    AGeometryQuery.AddReference(this, FPolygonList.get(), GetName(), "", Color(), Selected());
}

void TGeoPGonlist::Save(std::ostream& F) {
  WriteGeoLine(F, "[" + std::string(TPolygonList::ClassInfo.Name) + "]");
  // Written to a string first, so that the whole block passes through GeoCRLFText before it
  // reaches the file.
  std::ostringstream Block;
  FPolygonList->WriteDataToFile(Block);
  F << GeoCRLFText(Block.str());
  if (HasName()) WriteGeoLine(F, "Name=" + GetName());
  // The switch as set, whether or not the document has contour stations to draw now.
  if (State().Contains(gsContours)) WriteGeoLine(F, "DrawContours=TRUE");
  // Three decimals are kept, so a draught of 2.34567 comes back from the file as 2.346.
  if (HasStoredDesignDraught()) WriteGeoLine(F, "DesignDraught=" + FloatToStrFixed(GetStoredDesignDraught(), 3));
  if (HasColor()) WriteGeoLine(F, "Color=" + ColorToString(Color()));
  if (Visible() != vmShow) WriteGeoLine(F, "Visible=" + VisibilityToText(Visible()));
  if (Mirrored()) WriteGeoLine(F, "Mirrored=TRUE");
  // Load stops at this empty line; without it the next block would be read as keys of this one.
  WriteGeoLine(F, "");
}

void TGeoPGonlist::Load(std::istream& F) {
  // Reads the polygons first and leaves the stream at the key lines that follow them.
  FPolygonList->ReadDataFromFile(F);
  // Keys are upper-cased but not trimmed: "Name =x" is no name line. Lines without a key are
  // passed over; only an empty line ends the block.
  std::string Line;
  while (ReadGeoLine(F, Line)) {
    if (Line.empty()) break;
    const size_t Eq = Line.find('=');
    if (Eq == std::string::npos) continue;
    const std::string Key = PGonUpper(Line.substr(0, Eq));
    // Not trimmed here: a name keeps its blanks, while the number and the switches are trimmed
    // where they are used.
    const std::string Value = Line.substr(Eq + 1, GeoMaxValueLength);
    if (Key == "NAME") {
      SetName(Value);
    } else if (Key == "DESIGNDRAUGHT") {
      // Only stored for now; the representation receives it when it is first made.
      SetStoredDesignDraught(TextToFloat(PGonTrim(Value)));
    } else if (Key == "DRAWCONTOURS") {
      SetDrawContours(PGonUpper(PGonTrim(Value)) == "TRUE");
    } else if (Key == "MIRRORED") {
      SetMirrored(PGonUpper(PGonTrim(Value)) == "TRUE");
    } else if (Key == "COLOR") {
      const std::optional<TColor> C = StringToColor(Value);
      // An unreadable colour ends the loading with an error that shows the line, while unknown
      // keys are passed over.
      if (!C) throw EReadError("Invalid colour in line \"" + Line + "\"");
      SetColor(*C);
    } else if (Key == "VISIBLE") {
      SetVisible(TextToVisibility(Value));
    }
  }
  // One notice after all keys are read, so the entity is brought up to date with its final values.
  GeometryChange(false);
}

} // namespace hulvane
