// The menus of the curve entity: its object menu, the context actions of the minibar, the
// selection menu for several curves, and the edits of its side panel that need no window.
#include <cmath>
#include <string_view>
#include <vector>

#include "controls/ZtActions.h"
#include "crossnet/entities/CNLoftGenerationHooks.h"
#include "crossnet/entities/GCNCurve.h"
#include "crossnet/entities/GCNCurveFairing.h"
#include "crossnet/entities/GCNLofting.h"
#include "crossnet/entities/GCNSurface.h"
#include "crossnet/entities/CNLofting.h"
#include "crossnet/network/CrossnetConstraints.h"
#include "crossnet/network/CrossnetReferencePoints.h"
#include "crossnet/surface/CNSurface.h"
#include "foundation/ZtMaths.h"
#include "model/GeometryClasses.h"
#include "model/GeometryList.h"
#include "model/GeometryMenu.h"
#include "model/document/GeometryInterface.h"
#include "model/operations/GeoOperation.h"
#include "view3d/OpenGLView.h"

namespace hulvane {

namespace {

// Used where options or ribbon types of a whole selection change and where curves are replaced by
// conversions. Toggling constraints and inserting into a surface or loft pass empty options
// instead.
const TGeometryUpdateOptions CNCurveMenuWideUpdate{uoFinishEditing, uoShowHourGlass};

// Runs the work inside one update of the list (one undo group in a document).
template <typename F>
void CNCurveMenuInListUpdate(TGeometryList& AList, TGeometryUpdateOptions AOptions, F&& AWork) {
  // BeginUpdate stands outside the try, so EndUpdate is called only after a begin that succeeded.
  // The closing EndUpdate stands outside it as well: if that one throws, the handler does not end
  // the update a second time.
  AList.BeginUpdate(AOptions);
  try {
    AWork();
  } catch (...) {
    AList.EndUpdate(false);
    throw;
  }
  AList.EndUpdate(false);
}

// The list of a clicked selection-menu item; nullptr for any other sender.
TGeometryList* CNCurveMenuList(TObject* Sender) {
  // The group handlers have no curve of their own. They reach the document through the list stored
  // in the clicked item, which is why their items are made with CreateGeoMenuItem and a list.
  auto* Item = dynamic_cast<TGMenuItem*>(Sender);
  return Item == nullptr ? nullptr : Item->FList;
}

// The selected curve entities of the list, in list order.
std::vector<TGeoCNCurve*> CNCurveMenuSelection(TGeometryList& AList) {
  // The result is a snapshot of pointers the list still owns. Callers can loop over it while their
  // work changes the list, as long as no curve in it is deleted before its turn.
  std::vector<TGeoCNCurve*> Result;
  for (int I = 0; I < AList.Count(); ++I) {
    TGeometry* G = AList.GetObject(I);
    if (G == nullptr || !G->Selected()) continue;
    if (auto* C = dynamic_cast<TGeoCNCurve*>(G)) Result.push_back(C);
  }
  return Result;
}

// Every selected entity is a curve entity, and there is at least one.
bool CNCurveMenuOnlyCurvesSelected(TGeometryList& AList) {
  bool Any = false;
  for (int I = 0; I < AList.Count(); ++I) {
    TGeometry* G = AList.GetObject(I);
    if (G == nullptr || !G->Selected()) continue;
    // One selected entity of another kind is enough to refuse, so a mixed selection gets none of
    // the curve group items.
    if (dynamic_cast<TGeoCNCurve*>(G) == nullptr) return false;
    Any = true;
  }
  // With nothing selected Any is still false. PopUpMenu relies on this when it takes the front of
  // the selection without testing for an empty one.
  return Any;
}

// Counts over all points, end points included; UpdateObjectMenu needs it to tell an empty
// selection from one whose points all pass its tests.
int CNCurveMenuSelectedCount(TCNCurve& ACurve) {
  int N = 0;
  for (int I = 0; I < ACurve.Count(); ++I)
    if (ACurve.GetPoint(I)->Selected()) ++N;
  return N;
}

// The index of the one selected point when it is an inner point, else -1.
int CNCurveMenuSingleInnerPoint(TCNCurve& ACurve) {
  int Found = -1;
  for (int I = 0; I < ACurve.Count(); ++I) {
    if (!ACurve.GetPoint(I)->Selected()) continue;
    // A second selected point settles the answer, because the relaxed tangents are offered for a
    // single point only.
    if (Found >= 0) return -1;
    Found = I;
  }
  // The first and last points are refused. With five points the accepted indices are 1 to 3, so a
  // selected point 0 or 4 gives -1, as does no selection. A curve of two points can never pass,
  // since its upper bound is 0.
  return Found >= 1 && Found <= ACurve.Count() - 2 ? Found : -1;
}

// The existing tangent constraint's type at the selection, when there is one.
bool CNCurveMenuTangentType(TCNCurve& ACurve, TCNTangentConstraintType& AType) {
  // AType is written only when true is returned. Callers set it to a starting value and must
  // combine it with the result before they compare it, or that starting value would look like a
  // real type.
  if (TCNTangentConstraint::Class().StatusQuery(ACurve) != csqAlready) return false;
  TCNTangentConstraint* C = TCNTangentConstraint::FindConstraint(ACurve);
  if (C == nullptr) return false;
  AType = C->TangentType();
  return true;
}

// Gives access to the curve references inside a surface or a lofting, which remain owned by that
// entity. Any other entity gives nullptr, and so does a null pointer, because a dynamic_cast of
// null yields null; AddSelectionToSurfaceLoft depends on that for a target it could not find.
TCNCurveReferences* CNCurveMenuTargetCurves(TGeometry* G) {
  if (auto* S = dynamic_cast<TGeoCNSurface*>(G)) return &S->Surface().Curves();
  if (auto* L = dynamic_cast<TGeoCNLofting*>(G)) return &L->Lofting().Curves();
  return nullptr;
}

// The curve is handed over by name through the entity's own AddCurve, not by adding to the
// references that CNCurveMenuTargetCurves returns. An entity that is neither surface nor lofting
// is left alone.
void CNCurveMenuAddToTarget(TGeometry* ATarget, const std::string& ACurveName) {
  if (auto* S = dynamic_cast<TGeoCNSurface*>(ATarget))
    S->AddCurve(ACurveName);
  else if (auto* L = dynamic_cast<TGeoCNLofting*>(ATarget))
    L->AddCurve(ACurveName);
}

// Counterpart of CNCurveMenuAddToTarget with the same two kinds of target; both must accept the
// same kinds as CNCurveMenuTargets, which supplies the entries of the submenus.
void CNCurveMenuRemoveFromTarget(TGeometry* ATarget, const std::string& ACurveName) {
  if (auto* S = dynamic_cast<TGeoCNSurface*>(ATarget))
    S->DeleteCurve(ACurveName);
  else if (auto* L = dynamic_cast<TGeoCNLofting*>(ATarget))
    L->DeleteCurve(ACurveName);
}

// Surfaces first, then loftings, as the submenus list them.
std::vector<TGeometry*> CNCurveMenuTargets(TGeometryList& AList) {
  std::vector<TGeometry*> Surfaces, Loftings;
  for (int I = 0; I < AList.Count(); ++I) {
    TGeometry* G = AList.GetObject(I);
    // A null entry fails both casts and is skipped. Each entity returned is therefore a surface or
    // a lofting, so CNCurveMenuTargetCurves gives a non-null result for it.
    if (dynamic_cast<TGeoCNSurface*>(G) != nullptr)
      Surfaces.push_back(G);
    else if (dynamic_cast<TGeoCNLofting*>(G) != nullptr)
      Loftings.push_back(G);
  }
  Surfaces.insert(Surfaces.end(), Loftings.begin(), Loftings.end());
  return Surfaces;
}

// Sets the ticks and enabling of a status-driven item.
void CNCurveMenuShowStatus(TGMenuItem* AItem, TCNConstraintQuery AStatus) {
  // The item pointers are members filled by PopulateObjectMenu, so an item that was not created is
  // passed over here and the callers need no test of their own.
  if (AItem == nullptr) return;
  // An item whose constraint is already present stays enabled, since choosing it again is how the
  // constraint is removed.
  AItem->Enabled = AStatus != csqCannotApply;
  AItem->Checked = AStatus == csqAlready;
}

// The position of a caption is cast to the ribbon tangent type when the item is chosen and
// compared with the type when the ticks are set. The order must follow the enumeration, and the
// loops that use it count to 7, so a new caption needs both loops changed. The relaxed types have
// no caption here.
const char* const CNCurveRibbonCaptions[] = {"None", "Knuckle Line", "X", "Y", "Z", "Normal to Curve",
                                             "Parallel to Curve"};

// The conversions of several curves: every copy first, then the curves, last one first.
void CNCurveMenuReplaceAll(TObject* Sender, TGeometry* (TGeoCNCurve::*AConversion)()) {
  TGeometryList* List = CNCurveMenuList(Sender);
  if (List == nullptr) return;
  CNCurveMenuInListUpdate(*List, CNCurveMenuWideUpdate, [&] {
    // The selection is collected before the first conversion runs, so whatever the conversions do
    // to the list does not alter which curves are converted.
    for (TGeoCNCurve* C : CNCurveMenuSelection(*List)) (C->*AConversion)();
    // The menu that runs this belongs to the document, not to a curve; still, a curve is deleted
    // only after every copy has been made from the network it is part of.
    for (int I = List->Count() - 1; I >= 0; --I) {
      auto* C = dynamic_cast<TGeoCNCurve*>(List->GetObject(I));
      if (C != nullptr && C->Selected()) C->DeleteSelf();
    }
  });
}

// The option flags of several curves: cleared on all when the item was ticked, else set.
void CNCurveMenuGroupOption(TObject* Sender, TCNCurveOption AOption) {
  TGeometryList* List = CNCurveMenuList(Sender);
  if (List == nullptr) return;
  // The plain cast is allowed because CNCurveMenuList has already proved that the sender is a
  // TGMenuItem. The tick was set by PopUpMenu and is true only if the whole selection had the
  // option. With two of three curves having it, the item is unticked and a click sets it on all
  // three; only then does the item clear it.
  const bool Ticked = static_cast<TGMenuItem*>(Sender)->Checked;
  CNCurveMenuInListUpdate(*List, CNCurveMenuWideUpdate, [&] {
    for (TGeoCNCurve* C : CNCurveMenuSelection(*List)) {
      // The options are read per curve and changed in that one flag, so the other options of each
      // curve survive a group change.
      TCNCurveOptions Options = C->CNCurve().CurveOptions();
      if (Ticked)
        Options.Exclude(AOption);
      else
        Options.Include(AOption);
      C->CNCurve().SetCurveOptions(Options);
      C->GeometryChange(false);
    }
  });
}

void CNCurveMenuGroupConstraint(TObject* Sender, const TCNCurveConstraintClass& AClass) {
  TGeometryList* List = CNCurveMenuList(Sender);
  if (List == nullptr) return;
  CNCurveMenuInListUpdate(*List, {}, [&] {
    for (TGeoCNCurve* C : CNCurveMenuSelection(*List)) {
      // The status is asked for each curve on its own, so the handler toggles curve by curve.
      // PopUpMenu offers the item only when all selected curves have the same status, which is
      // what makes the group change in one direction.
      const TCNConstraintQuery Status = AClass.StatusQuery(C->CNCurve());
      if (Status == csqCannotApply) continue;
      // The undo state is recorded before the change and only after the status test, so a curve
      // that cannot take the constraint is not recorded.
      C->ModifyUndo();
      if (Status == csqCanApply)
        AClass.AddConstraint(C->CNCurve());
      else
        AClass.DeleteConstraint(C->CNCurve());
      C->GeometryChange(true);
    }
  });
  List->Redraw();
}

// A new entity made from the selected curves is added, drawn and selected.
void CNCurveMenuAddMade(TGeometryList& AList, std::unique_ptr<TGeometry> AEntity) {
  if (!AEntity) return;
  // Ownership passes to the list here and AEntity is empty afterwards, so the entity has to be
  // reached through the pointer that Add returns.
  TGeometry* Added = AList.Add(std::move(AEntity));
  Added->Draw();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Object menu

void TGeoCNCurve::PopulateObjectMenu(TGMenuItem& AObjectMenu) {
  // The base class puts its items in first. Items whose state changes are kept in members for
  // UpdateObjectMenu, while the others need no later access.
  TGeoDraggableCurve::PopulateObjectMenu(AObjectMenu);
  AddMenuItem("Create Crossnet Curves", [](TObject* S) { OnCreate(S); });
  // Both submenus are created empty. UpdateObjectMenu fills them, because the surfaces and
  // loftings of the document change between two openings of the menu.
  FInsertToSurfaceMenu = AddMenuItem("Insert into Surface / Loft", {});
  FRemoveFromSurfaceMenu = AddMenuItem("Remove from Surface / Loft", {});
  AddMenuItem("Crossnet Curve Fairing", [this](TObject*) {
    if (FOwner == nullptr) return;
    TGeometryList& List = *FOwner;
    TGeoOperation* Fairing = CreateOperation<TGeoCNCurveFairing>(&List, this);
    // Fairing edits a curve the user drags in the view; without one it ends at once.
    if (auto* Document = dynamic_cast<TGeometryInterface*>(&List); Document && Document->Window())
      InstallOperationInView(List, Fairing);
    else
      Fairing->Finish();
  });
  AddMenuItem("-", {});
  FOverrideSurfaceTangent = AddMenuItem("Override Point Tangent Condition", [this](TObject*) {
    TogglePointConstraint(TCNOverrideSurfaceTangentConstraint::Class());
  });
  FKnuckleMenu =
      AddMenuItem("Knuckle Point", [this](TObject*) { TogglePointConstraint(TCNKnuckleConstraint::Class()); });
  FInterpolateMenu = AddMenuItem("Interpolation Point",
                                 [this](TObject*) { TogglePointConstraint(TCNInterpolateConstraint::Class()); });
  // AddSubMenuItem adds to the item created last by AddMenuItem, so the entries below must follow
  // it directly. UpdateObjectMenu finds them by position, separators counted: the types are at 0,
  // 1, 2, 4 and 5, and Remove is at 7. Moving or inserting an entry means changing those numbers
  // as well.
  FTangentMenu = AddMenuItem("Tangent Through Point", {});
  AddSubMenuItem("X", [this](TObject*) { SetSelectedTangentType(tcX); });
  AddSubMenuItem("Y", [this](TObject*) { SetSelectedTangentType(tcY); });
  AddSubMenuItem("Z", [this](TObject*) { SetSelectedTangentType(tcZ); });
  AddSubMenuItem("-", {});
  AddSubMenuItem("Relaxed In", [this](TObject*) { SetSelectedTangentType(tcRelaxedIn); });
  AddSubMenuItem("Relaxed Out", [this](TObject*) { SetSelectedTangentType(tcRelaxedOut); });
  AddSubMenuItem("-", {});
  // Toggling removes the constraint only where it is already present. UpdateObjectMenu therefore
  // enables this entry only in that state, since otherwise the same action would add one.
  AddSubMenuItem("Remove", [this](TObject*) { TogglePointConstraint(TCNTangentConstraint::Class()); });
  AddMenuItem("-", {});
  FStraightMenu =
      AddMenuItem("Straight Segment", [this](TObject*) { ToggleRangeConstraint(TCNStraightConstraint::Class()); });
  FBlendMenu = AddMenuItem("Blended Segment", [this](TObject*) { ToggleRangeConstraint(TCNBlendConstraint::Class()); });
  FPolylineMenu =
      AddMenuItem("Polyline Curve", [this](TObject*) { ToggleCurveConstraint(TCNPolylineConstraint::Class()); });
  FCubicSplineMenu = AddMenuItem("Cubic Spline Curve",
                                 [this](TObject*) { ToggleCurveConstraint(TCNCubicSplineConstraint::Class()); });
  AddMenuItem("-", {});
  FRibbonTangentMenu = AddMenuItem("Surface Tangent Constraint", {});
  // K is captured by value, so each entry keeps its own number. The seven entries fill positions 0
  // to 6, the positions UpdateObjectMenu reads back for the ticks.
  for (int K = 0; K < 7; ++K)
    AddSubMenuItem(CNCurveRibbonCaptions[K],
                   [this, K](TObject*) { ChangeRibbonTangentType(static_cast<TCNRibbonTangentType>(K)); });
  AddSubMenuItem("-", {});
  FAbsoluteSurfaceTangent = AddSubMenuItem("Force Curves along Surface Tangent",
                                           [this](TObject*) { ToggleCurveOption(coAbsoluteSurfaceTangent); });
  FFitChordLengthMenu = AddMenuItem("Cubic Spline Knot Vector based on Chord Length",
                                    [this](TObject*) { ToggleCurveOption(coFitChordLength); });
  FSurfaceBoundaryMenu =
      AddMenuItem("Force Curve to be Surface Boundary", [this](TObject*) { ToggleCurveOption(coSurfaceBoundary); });
  AddMenuItem("-", {});
  FLinkMenu = AddMenuItem("Link Point", [this](TObject*) { LinkSelectedPoints(); });
  FUnlinkMenu = AddMenuItem("Unlink Point", [this](TObject*) { UnlinkSelectedPoints(); });
  AddMenuItem("Reverse Point Order", [this](TObject*) { ReversePointOrder(); });
  FConvertToInterpolationMenu = AddMenuItem("Convert Cubic Spline to Interpolation Points",
                                            [this](TObject*) { ConvertCubicSplineToInterpolationPoints(); });
  FConvertToBSplineMenu = AddMenuItem("Convert Cubic Spline to BSpline Control Polygon",
                                      [this](TObject*) { ConvertCubicSplineToBSplinePolygon(); });
  AddMenuItem("-", {});
  // These items belong to the curve's own menu, which goes with the curve: TGMenuItem::Click runs
  // a copy of the handler, and the curve is deleted only after the conversion has returned.
  AddMenuItem("Convert to BSpline Curve",
              [this](TObject*) { ReplaceByConversion(*this, &TGeoCNCurve::ConvertToBSplines); });
  AddMenuItem("Convert to Polyline Curve",
              [this](TObject*) { ReplaceByConversion(*this, &TGeoCNCurve::ConvertToPolyline); });
  AddMenuItem("-", {});
  FDrawFullControlPolygonMenu =
      AddMenuItem("Show Control Polygon", [this](TObject*) { SetDrawFullControlPolygon(!DrawFullControlPolygon()); });
  FCurvatureMenu = AddMenuItem("Show Curvature", [this](TObject*) { SetDrawCurveCurvature(!DrawCurveCurvature()); });
}

void TGeoCNCurve::UpdateObjectMenu(TGMenuItem& AObjectMenu) {
  TGeoDraggableCurve::UpdateObjectMenu(AObjectMenu);
  TCNCurve& Curve = *FCNCurve;

  // The surface submenus, rebuilt from the owner list.
  for (TGMenuItem* Sub : {FInsertToSurfaceMenu, FRemoveFromSurfaceMenu}) {
    if (Sub == nullptr) continue;
    // Emptied on every update, otherwise each opening of the menu would add the same targets
    // again.
    Sub->Clear();
    if (FOwner == nullptr) continue;
    for (TGeometry* Target : CNCurveMenuTargets(*FOwner)) {
      TCNCurveReferences* Refs = CNCurveMenuTargetCurves(Target);
      const bool Insert = Sub == FInsertToSurfaceMenu;
      // Insert lists only the targets that can take this curve, and Remove only those that hold
      // it. A surface that already has the curve can thus appear under Remove, whatever CanAdd
      // says about a second reference.
      if (Insert ? !Refs->CanAdd(&Curve) : !Refs->Contains(&Curve)) continue;
      // Only the names are kept: the targets may be gone by the time the item is chosen.
      const std::string TargetName = Target->GetName();
      Sub->Add(CreateGeoMenuItem(TargetName, FOwner, [this, TargetName, Insert](TObject*) {
        if (FOwner == nullptr) return;
        for (TGeometry* T : CNCurveMenuTargets(*FOwner)) {
          // The target is searched again by name at the time of the click, and the return after
          // the first match ends the search. If no entity has the name any more, the loop runs out
          // and nothing changes.
          if (T->GetName() != TargetName) continue;
          if (Insert)
            CNCurveMenuAddToTarget(T, GetName());
          else
            CNCurveMenuRemoveFromTarget(T, GetName());
          return;
        }
      }));
    }
    // A submenu without entries is disabled rather than opened empty.
    Sub->Enabled = Sub->Count() > 0;
  }

  // Linking: every selected point plain, or every one a reference point.
  const int Selected = CNCurveMenuSelectedCount(Curve);
  bool AllPlain = true, AllReference = true;
  for (int I = 0; I < Curve.Count(); ++I) {
    TCNPoint* P = Curve.GetPoint(I);
    if (!P->Selected()) continue;
    // The exact class name is compared because a test by inheritance would also accept the classes
    // derived from TCNPoint. One selected point of a derived class is enough to rule out linking.
    if (std::string_view(P->ClassType().Name) != "TCNPoint") AllPlain = false;
    if (!P->InheritsFrom(TCNReferencePoint::ClassInfo)) AllReference = false;
  }
  // With nothing selected both flags above are still true, so the count is needed to keep the two
  // items disabled. A selection of one plain and one reference point clears both flags and
  // disables both items.
  const bool CanLink = Selected > 0 && Editing();
  if (FLinkMenu) FLinkMenu->Enabled = CanLink && AllPlain;
  if (FUnlinkMenu) FUnlinkMenu->Enabled = CanLink && AllReference;

  CNCurveMenuShowStatus(FOverrideSurfaceTangent, TCNOverrideSurfaceTangentConstraint::Class().StatusQuery(Curve));
  CNCurveMenuShowStatus(FKnuckleMenu, TCNKnuckleConstraint::Class().StatusQuery(Curve));
  CNCurveMenuShowStatus(FInterpolateMenu, TCNInterpolateConstraint::Class().StatusQuery(Curve));
  CNCurveMenuShowStatus(FStraightMenu, TCNStraightConstraint::Class().StatusQuery(Curve));
  CNCurveMenuShowStatus(FBlendMenu, TCNBlendConstraint::Class().StatusQuery(Curve));
  CNCurveMenuShowStatus(FPolylineMenu, TCNPolylineConstraint::Class().StatusQuery(Curve));
  const TCNConstraintQuery CubicSpline = TCNCubicSplineConstraint::Class().StatusQuery(Curve);
  CNCurveMenuShowStatus(FCubicSplineMenu, CubicSpline);

  if (FTangentMenu != nullptr) {
    const TCNConstraintQuery Tangent = TCNTangentConstraint::Class().StatusQuery(Curve);
    CNCurveMenuShowStatus(FTangentMenu, Tangent);
    TCNTangentConstraintType Type = tcX;
    // Type keeps its starting value tcX when there is no constraint. HasType stops the X entry
    // from being ticked for that reason alone.
    const bool HasType = Tangent == csqAlready && CNCurveMenuTangentType(Curve, Type);
    // Submenu positions: X, Y, Z, -, Relaxed In, Relaxed Out, -, Remove.
    const int TypeAt[] = {0, 1, 2, 4, 5};
    // T serves both as index into TypeAt and as the value compared with the type, so the
    // enumeration has to start with X, Y, Z, Relaxed In, Relaxed Out in that order. Relaxed Out,
    // for instance, is value 4 and sits at submenu position 5.
    for (int T = 0; T < 5; ++T)
      if (TGMenuItem* Item = FTangentMenu->Items(TypeAt[T])) Item->Checked = HasType && Type == T;
    if (TGMenuItem* Remove = FTangentMenu->Items(7)) Remove->Enabled = Tangent == csqAlready;
    // Relaxed tangents make sense only where a curve runs on on both sides of one point.
    const bool Relaxable = CNCurveMenuSingleInnerPoint(Curve) >= 0;
    for (int At : {4, 5})
      if (TGMenuItem* Item = FTangentMenu->Items(At)) Item->Enabled = Relaxable;
  }

  // The curve can carry ribbon types beyond the seven in the menu, the relaxed ones set from the
  // side panel. No entry matches then, and all seven are unticked.
  const TCNRibbonTangentType Ribbon = Curve.RibbonTangentType();
  if (FRibbonTangentMenu != nullptr)
    for (int K = 0; K < 7; ++K)
      if (TGMenuItem* Item = FRibbonTangentMenu->Items(K)) Item->Checked = K == static_cast<int>(Ribbon);
  const TCNCurveOptions Options = Curve.CurveOptions();
  if (FAbsoluteSurfaceTangent) {
    FAbsoluteSurfaceTangent->Checked = Options.Contains(coAbsoluteSurfaceTangent);
    // The flag can stay ticked while the item is disabled: changing the ribbon type does not clear
    // the option, it only decides whether the menu lets it be changed.
    FAbsoluteSurfaceTangent->Enabled = CNCurveRibbonTakesAbsoluteTangent(Ribbon);
  }
  if (FFitChordLengthMenu) FFitChordLengthMenu->Checked = Options.Contains(coFitChordLength);
  if (FSurfaceBoundaryMenu) FSurfaceBoundaryMenu->Checked = Options.Contains(coSurfaceBoundary);
  if (FConvertToInterpolationMenu) FConvertToInterpolationMenu->Enabled = CubicSpline == csqAlready;
  if (FConvertToBSplineMenu) FConvertToBSplineMenu->Enabled = Curve.CanConvertToBSpline();
  if (FCurvatureMenu) FCurvatureMenu->Checked = DrawCurveCurvature();
  if (FDrawFullControlPolygonMenu) FDrawFullControlPolygonMenu->Checked = FDrawFullControlPolygon;
}

// ---------------------------------------------------------------------------------------------
// Context actions

void TGeoCNCurve::CollectContextActions(TZtContextActions& AContextActions, TZtContextPopupOptions& AContextOptions,
                                        bool& AExclusiveActions) {
  TGeoDraggableCurve::CollectContextActions(AContextActions, AContextOptions, AExclusiveActions);
  TCNCurve& Curve = *FCNCurve;
  // Unlike the object menu, which greys an item out, the minibar leaves out an action that cannot
  // be applied. An action whose constraint is already present is added in its checked state, and
  // choosing it removes the constraint.
  auto AddStatus = [&](const char* Caption, int Image, TCNConstraintQuery Status, TZtNotifyEvent Action) {
    if (Status == csqCannotApply) return;
    AContextActions.Add(Caption, Image, std::move(Action), Status == csqAlready);
  };
  AddStatus("Knuckle through Point", 104, TCNKnuckleConstraint::Class().StatusQuery(Curve),
            [this](TObject*) { TogglePointConstraint(TCNKnuckleConstraint::Class()); });
  AddStatus("Straight between Points", 112, TCNStraightConstraint::Class().StatusQuery(Curve),
            [this](TObject*) { ToggleRangeConstraint(TCNStraightConstraint::Class()); });
  AddStatus("Blend between Points", 113, TCNBlendConstraint::Class().StatusQuery(Curve),
            [this](TObject*) { ToggleRangeConstraint(TCNBlendConstraint::Class()); });
  AddStatus("Interpolate through Point", 105, TCNInterpolateConstraint::Class().StatusQuery(Curve),
            [this](TObject*) { TogglePointConstraint(TCNInterpolateConstraint::Class()); });

  const TCNConstraintQuery Tangent = TCNTangentConstraint::Class().StatusQuery(Curve);
  // Ends the whole method, not just a block. An action that has nothing to do with tangents must
  // be added above this line, or it would be missing wherever a tangent cannot be applied.
  if (Tangent == csqCannotApply) return;
  TCNTangentConstraintType Type = tcX;
  const bool HasType = Tangent == csqAlready && CNCurveMenuTangentType(Curve, Type);
  auto AddTangent = [&](const char* Caption, int Image, TCNTangentConstraintType AType) {
    AContextActions.Add(Caption, Image, [this, AType](TObject*) { SetSelectedTangentType(AType); },
                        HasType && Type == AType);
  };
  AddTangent("Tangent through point in X", 106, tcX);
  AddTangent("Tangent through point in Y", 107, tcY);
  AddTangent("Tangent through point in Z", 108, tcZ);
  // The same condition that enables the relaxed entries in the object menu, so both places offer
  // them for the same selections.
  if (CNCurveMenuSingleInnerPoint(Curve) >= 0) {
    AddTangent("Relaxed Tangent into Point", 109, tcRelaxedIn);
    AddTangent("Relaxed Tangent out of Point", 110, tcRelaxedOut);
  }
  if (Tangent == csqAlready)
    AContextActions.Add(111, [this](TObject*) { TogglePointConstraint(TCNTangentConstraint::Class()); });
}

// ---------------------------------------------------------------------------------------------
// Constraint and option actions

template <typename TConstraintClass>
void TGeoCNCurve::ToggleConstraint(const TConstraintClass& AClass) {
  // Shared body of the point, range and curve toggles, which differ only in the class object
  // passed in. The status decides the direction: csqCanApply adds the constraint, csqAlready
  // deletes it. A refused click returns before ModifyUndo and so records nothing.
  const TCNConstraintQuery Status = AClass.StatusQuery(*FCNCurve);
  if (Status == csqCannotApply) return;
  ModifyUndo();
  if (Status == csqCanApply)
    AClass.AddConstraint(*FCNCurve);
  else
    AClass.DeleteConstraint(*FCNCurve);
  GeometryChange(true);
  Redraw();
}

// The three wrappers fix the class type for the template, so the menu handlers can name the kind
// of constraint they toggle.
void TGeoCNCurve::TogglePointConstraint(const TCNPointConstraintClass& AClass) { ToggleConstraint(AClass); }
void TGeoCNCurve::ToggleRangeConstraint(const TCNRangeConstraintClass& AClass) { ToggleConstraint(AClass); }
void TGeoCNCurve::ToggleCurveConstraint(const TCNCurveConstraintClass& AClass) { ToggleConstraint(AClass); }

void TGeoCNCurve::SetSelectedTangentType(TCNTangentConstraintType AType) {
  const TCNPointConstraintClass& Class = TCNTangentConstraint::Class();
  const TCNConstraintQuery Status = Class.StatusQuery(*FCNCurve);
  if (Status == csqCannotApply) return;
  ModifyUndo();
  // AddConstraint runs only when no tangent constraint is present; the type is assigned in both
  // cases. Choosing Y on a point that has an X tangent therefore changes the existing constraint,
  // and choosing the ticked type again does not remove it.
  if (Status == csqCanApply) Class.AddConstraint(*FCNCurve);
  TCNTangentConstraint::AssignTangentType(*FCNCurve, AType);
  GeometryChange(true);
  Redraw();
}

void TGeoCNCurve::ChangeRibbonTangentType(TCNRibbonTangentType AType) {
  // Choosing the type that is already set leaves no undo step behind.
  if (FCNCurve->RibbonTangentType() == AType) return;
  ModifyUndo();
  FCNCurve->SetRibbonTangentType(AType);
  GeometryChange(true);
  Redraw();
}

void TGeoCNCurve::ToggleCurveOption(TCNCurveOption AOption) {
  // Recorded before the option is flipped. There is no early return, because flipping a flag
  // changes something each time.
  ModifyUndo();
  TCNCurveOptions Options = FCNCurve->CurveOptions();
  if (Options.Contains(AOption))
    Options.Exclude(AOption);
  else
    Options.Include(AOption);
  // Only this option goes through GeometryChange here. The other two options of the menu are set
  // between Undraw and Redraw, so the old picture is taken away while the curve still has its old
  // options.
  if (AOption == coAbsoluteSurfaceTangent) {
    FCNCurve->SetCurveOptions(Options);
    GeometryChange(true);
    Redraw();
    return;
  }
  Undraw();
  FCNCurve->SetCurveOptions(Options);
  Redraw();
}

void TGeoCNCurve::ReversePointOrder() {
  // The recorded state has the old order, so undo restores it; reversing a second time would do
  // the same for the points but adds another step.
  ModifyUndo();
  FCNCurve->ReversePoints();
  GeometryChange(true);
  Redraw();
}

void TGeoCNCurve::ConvertCubicSplineToInterpolationPoints() {
  TCNCurve& Curve = *FCNCurve;
  // Converting makes sense only for a curve that carries the cubic spline constraint. The menu
  // item is disabled otherwise, and this test keeps the same rule for other callers.
  if (TCNCubicSplineConstraint::Class().StatusQuery(Curve) != csqAlready) return;
  ModifyUndo();
  TCNCubicSplineConstraint::Class().DeleteConstraint(Curve);
  const TCNPointConstraintClass& Interpolate = TCNInterpolateConstraint::Class();
  // The end points are left out. A curve of five points gets constraints at indices 1 to 3 at
  // most, and a curve of two points gets none, because the upper bound 0 is below the start.
  for (int I = 1; I <= Curve.Count() - 2; ++I) {
    if (Curve.GetPoint(I)->InheritsFrom(TCNCurveReferencePoint::ClassInfo)) continue;
    // The plain point-constraint rule: an inner point that carries no point constraint yet.
    if (Interpolate.FindConstraint(Curve, I) != nullptr) continue;
    Interpolate.AddConstraint(Curve, I, true);
  }
  GeometryChange(true);
  Redraw();
}

void TGeoCNCurve::ConvertCubicSplineToBSplinePolygon() {
  // Records the dependants together with the curve, unlike the constraint toggles, which record
  // the curve alone. Whether the curve can be converted is tested by UpdateObjectMenu when it
  // enables the item, not here.
  ModifyUndoWithDescendants();
  FCNCurve->ConvertToBSpline();
  GeometryChange(true);
  Redraw();
}

void TGeoCNCurve::ReplaceByConversion(TGeoCNCurve& ACurve, TGeometry* (TGeoCNCurve::*AConversion)()) {
  // Taken from the curve before anything happens to it. The closing EndUpdate runs on this pointer
  // after the curve may have been freed, so it must not be fetched through the curve again.
  TGeometryList* List = ACurve.Owner();
  if (List == nullptr) return;
  CNCurveMenuInListUpdate(*List, CNCurveMenuWideUpdate, [&] {
    // A conversion that returns nullptr leaves the original curve in the list, so the user does
    // not lose it without a replacement.
    TGeometry* Made = (ACurve.*AConversion)();
    if (Made != nullptr) ACurve.DeleteSelf(); // frees the curve: nothing of it is used below
  });
}

// ---------------------------------------------------------------------------------------------
// Selection menu

void TGeoCNCurve::PopUpMenu(TGMenuItem& SubMenu, TGeometryList& GeoList) {
  if (!CNCurveMenuOnlyCurvesSelected(GeoList)) return;
  const std::vector<TGeoCNCurve*> Curves = CNCurveMenuSelection(GeoList);
  // These start as true and are narrowed curve by curve. The tick they lead to also tells the
  // group handlers what to do: ticked clears the setting on the selection, unticked sets it on
  // all.
  bool AllBoundary = true, AllChord = true, AllKnuckle = true;
  for (TGeoCNCurve* C : Curves) {
    const TCNCurveOptions O = C->CNCurve().CurveOptions();
    AllBoundary = AllBoundary && O.Contains(coSurfaceBoundary);
    AllChord = AllChord && O.Contains(coFitChordLength);
    AllKnuckle = AllKnuckle && C->CNCurve().RibbonTangentType() == rtcKnuckle;
  }
  // The first curve gives the reference status that the others are compared with. A constraint
  // item is shown only if all agree, because one tick could not describe a selection in which some
  // curves have the constraint and others do not.
  const TCNConstraintQuery Polyline = TCNPolylineConstraint::Class().StatusQuery(Curves.front()->CNCurve());
  const TCNConstraintQuery Cubic = TCNCubicSplineConstraint::Class().StatusQuery(Curves.front()->CNCurve());
  bool SamePolyline = true, SameCubic = true;
  for (TGeoCNCurve* C : Curves) {
    SamePolyline = SamePolyline && TCNPolylineConstraint::Class().StatusQuery(C->CNCurve()) == Polyline;
    SameCubic = SameCubic && TCNCubicSplineConstraint::Class().StatusQuery(C->CNCurve()) == Cubic;
  }

  TGeometryList* List = &GeoList;
  // Each item gets the list of this menu, from which CNCurveMenuList recovers it on a click. The
  // new item is returned so that the caller can set its tick or add entries to it.
  auto Add = [&](const std::string& Caption, TNotifyEvent Handler) {
    return SubMenu.Add(CreateGeoMenuItem(Caption, List, std::move(Handler)));
  };
  // A separator is needed only when other items already stand above these.
  if (SubMenu.Count() > 0) Add("-", {});
  Add("Create Crossnet Surface", OnCreateCNSurface);
  Add("Create Crossnet Lofting", OnCreateCNLofting);
  // Both conditions are needed: the class has to be registered and a maker has to be installed,
  // since the handler does its work through that hook alone.
  if (GeometryClasses().GetClassByName("TGeoCNLoftGeneration") != nullptr && CNLoftGenerationHooks().Create)
    Add("Create Crossnet Loft Generation", OnCreateCNLoftGeneration);
  Add("-", {});

  std::vector<TGeometry*> Candidates;
  for (TGeometry* Target : CNCurveMenuTargets(GeoList)) {
    TCNCurveReferences* Refs = CNCurveMenuTargetCurves(Target);
    bool TakesAll = true;
    // A target is offered only if it can take every selected curve. If a surface can take two of
    // three, it is missing from the submenu, although the handler would be able to add curves one
    // at a time.
    for (TGeoCNCurve* C : Curves) TakesAll = TakesAll && Refs->CanAdd(&C->CNCurve());
    if (TakesAll) Candidates.push_back(Target);
  }
  if (!Candidates.empty()) {
    TGMenuItem* Insert = Add("Insert into Surface / Loft", {});
    for (TGeometry* Target : Candidates) {
      // The caption is the only thing that identifies the target to AddSelectionToSurfaceLoft, so
      // it must remain the plain name without any addition.
      Insert->Add(CreateGeoMenuItem(Target->GetName(), List, AddSelectionToSurfaceLoft));
    }
    Add("-", {});
  }

  Add("Force Curves to be Surface Boundary", OnGroupSurfaceBoundary)->Checked = AllBoundary;
  Add("Cubic Spline Knot Vector based on Chord Length", OnGroupChordLength)->Checked = AllChord;
  Add("Knuckle Surface Tangent Constraint", OnGroupSurfaceTangent)->Checked = AllKnuckle;
  if (SamePolyline && Polyline != csqCannotApply)
    Add("Polyline Curves", OnGroupPolyline)->Checked = Polyline == csqAlready;
  if (SameCubic && Cubic != csqCannotApply)
    Add("Cubic Spline Curves", OnGroupCubicSpline)->Checked = Cubic == csqAlready;
  Add("-", {});
  Add("Convert CNCurves to BSplines", AllToBSplines);
  Add("Convert CNCurves to Polylines", AllToPolylines);
}

void TGeoCNCurve::OnCreate(TObject* Sender) {
  // Works on the list of the clicked item and not on a curve, which lets it be a static handler; a
  // sender without a list does nothing.
  if (TGeometryList* List = CNCurveMenuList(Sender)) GeoCNCurveClass().CreateEntity(*List);
}

void TGeoCNCurve::OnGroupSurfaceBoundary(TObject* Sender) { CNCurveMenuGroupOption(Sender, coSurfaceBoundary); }

void TGeoCNCurve::OnGroupChordLength(TObject* Sender) { CNCurveMenuGroupOption(Sender, coFitChordLength); }

void TGeoCNCurve::OnGroupSurfaceTangent(TObject* Sender) {
  TGeometryList* List = CNCurveMenuList(Sender);
  if (List == nullptr) return;
  // The ticked item returns the selection to rtcNone, not to the types the curves had before. With
  // a mixed selection the item is unticked, so the first click gives all curves the knuckle type.
  const TCNRibbonTangentType Type = static_cast<TGMenuItem*>(Sender)->Checked ? rtcNone : rtcKnuckle;
  CNCurveMenuInListUpdate(*List, CNCurveMenuWideUpdate, [&] {
    for (TGeoCNCurve* C : CNCurveMenuSelection(*List)) {
      C->CNCurve().SetRibbonTangentType(Type);
      C->GeometryChange(false);
    }
  });
}

void TGeoCNCurve::OnGroupPolyline(TObject* Sender) {
  CNCurveMenuGroupConstraint(Sender, TCNPolylineConstraint::Class());
}

void TGeoCNCurve::OnGroupCubicSpline(TObject* Sender) {
  CNCurveMenuGroupConstraint(Sender, TCNCubicSplineConstraint::Class());
}

// The list of copies and the deletion of the originals are handled by CNCurveMenuReplaceAll; the
// two conversions differ only in the member function given to it.
void TGeoCNCurve::AllToPolylines(TObject* Sender) { CNCurveMenuReplaceAll(Sender, &TGeoCNCurve::ConvertToPolyline); }

void TGeoCNCurve::AllToBSplines(TObject* Sender) { CNCurveMenuReplaceAll(Sender, &TGeoCNCurve::ConvertToBSplines); }

void TGeoCNCurve::AddSelectionToSurfaceLoft(TObject* Sender) {
  TGeometryList* List = CNCurveMenuList(Sender);
  if (List == nullptr) return;
  // The item names its target (names are unique in a document); it may have gone since the menu
  // was built, and then nothing happens.
  const std::string& TargetName = static_cast<TGMenuItem*>(Sender)->Caption;
  TGeometry* Target = nullptr;
  // The first entity with the name wins, and the null test keeps later ones from replacing it.
  // Surfaces come before loftings in this search, as in the submenu.
  for (TGeometry* T : CNCurveMenuTargets(*List))
    if (Target == nullptr && T->GetName() == TargetName) Target = T;
  TCNCurveReferences* Refs = CNCurveMenuTargetCurves(Target);
  // Covers a target that was not found as well, because CNCurveMenuTargetCurves returns nullptr
  // for a null entity.
  if (Refs == nullptr) return;
  CNCurveMenuInListUpdate(*List, {}, [&] {
    // CanAdd is asked again right before each insertion. The selection or the target may have
    // changed since the menu was built, and each curve added can change the answer for the next
    // one; refused curves are skipped.
    for (TGeoCNCurve* C : CNCurveMenuSelection(*List))
      if (Refs->CanAdd(&C->CNCurve())) CNCurveMenuAddToTarget(Target, C->GetName());
  });
}

void TGeoCNCurve::OnCreateCNSurface(TObject* Sender) {
  TGeometryList* List = CNCurveMenuList(Sender);
  if (List == nullptr) return;
  auto Surface = std::make_unique<TGeoCNSurface>();
  // The references are filled, in list order, before the surface goes into the document, so it is
  // complete when it is first drawn. The selection order of the user plays no part.
  for (TGeoCNCurve* C : CNCurveMenuSelection(*List)) Surface->Surface().Curves().Add(&C->CNCurve());
  Surface->SetDrawParameters(true);
  CNCurveMenuAddMade(*List, std::move(Surface));
}

void TGeoCNCurve::OnCreateCNLofting(TObject* Sender) {
  TGeometryList* List = CNCurveMenuList(Sender);
  if (List == nullptr) return;
  auto Lofting = std::make_unique<TGeoCNLofting>();
  for (TGeoCNCurve* C : CNCurveMenuSelection(*List)) Lofting->Lofting().Curves().Add(&C->CNCurve());
  // Comes after the loop so that it sees all the curves; called earlier, it would work on an
  // incomplete set.
  Lofting->Lofting().InitialiseIntersects();
  CNCurveMenuAddMade(*List, std::move(Lofting));
}

void TGeoCNCurve::OnCreateCNLoftGeneration(TObject* Sender) {
  TGeometryList* List = CNCurveMenuList(Sender);
  // PopUpMenu has tested the hook already, but the handler may run later or from elsewhere, and
  // calling an empty function object would throw.
  if (List == nullptr || !CNLoftGenerationHooks().Create) return;
  std::vector<TCNCurve*> Curves;
  for (TGeoCNCurve* C : CNCurveMenuSelection(*List)) Curves.push_back(&C->CNCurve());
  // The maker adds and draws the new entity itself.
  CNLoftGenerationHooks().Create(*List, Curves);
}

// ---------------------------------------------------------------------------------------------
// The edit frame's rules

bool CNCurveRibbonTakesAbsoluteTangent(TCNRibbonTangentType AType) {
  // Decides whether the option to force curves along the surface tangent is available. The five
  // types listed qualify; none, knuckle and the relaxed types do not.
  return AType == rtcX || AType == rtcY || AType == rtcZ || AType == rtcNormalToCurve ||
         AType == rtcTangentialToCurve;
}

bool CNCurveFrameRibbonType(int ATag, TCNRibbonTangentType& AType) {
  static constexpr TCNRibbonTangentType Types[] = {
      rtcNone,        rtcKnuckle,    rtcX,           rtcY,          rtcZ,
      rtcNormalToCurve, rtcTangentialToCurve, rtcRelaxedXin, rtcRelaxedXout, rtcRelaxedYin,
      rtcRelaxedYout, rtcRelaxedZin, rtcRelaxedZOut};
  // Tags 10 to 22 cover the 13 entries of the table, so tag 12 becomes index 2 and gives rtcX. Any
  // other tag returns false and leaves AType untouched. A new type at the end of the table needs
  // the upper limit raised with it.
  if (ATag < 10 || ATag > 22) return false;
  AType = Types[ATag - 10];
  return true;
}

TCNPlaneType CNCurveFramePlaneType(int ATag) {
  static constexpr TCNPlaneType Types[] = {ptX, ptY, ptZ, ptRoll, ptPitch, ptYaw};
  // Tag 5 becomes index 4 and gives ptPitch. Tags outside 1 to 6 give ptNone, which
  // CNCurveFrameSetPlaneType refuses, so a stray tag changes nothing.
  return ATag >= 1 && ATag <= 6 ? Types[ATag - 1] : ptNone;
}

TCNCurveFramePlane CNCurveFramePlane(TGeoCNCurve& ACurve) {
  TCNCurveFramePlane Result;
  TCNCurve& Curve = ACurve.CNCurve();
  const TCNConstraintQuery Status = TCNPlaneConstraint::StatusQuery(Curve);
  // The default result stands for a curve that cannot take a plane; the panel can tell this from a
  // curve that merely has none by CanApply.
  if (Status == csqCannotApply) return Result;
  Result.CanApply = true;
  TCNPlaneConstraint* Plane = Curve.Constraints().Plane();
  // A plane without a type holds nothing: it goes.
  if (Plane != nullptr && Plane->PlaneType() == ptNone) {
    // Reading the state can thus change the curve: the constraint is deleted without an undo
    // record and without GeometryChange.
    TCNPlaneConstraint::DeleteConstraint(Curve);
    Plane = nullptr;
  }
  if (Plane == nullptr) return Result;
  Result.Present = true;
  Result.PlaneType = Plane->PlaneType();
  Result.SpinEnabled = Result.PlaneType == ptX || Result.PlaneType == ptY || Result.PlaneType == ptZ;
  Result.LabelEnabled = true;
  Result.SpinValue = Plane->Parameter();
  // The spin is enabled only for the X, Y and Z planes, whose parameter is shown as it is. For the
  // roll, pitch and yaw types the parameter is converted from radians to degrees: a value of about
  // 0.5236 is shown as 30.
  if (!Result.SpinEnabled) Result.SpinValue = Result.SpinValue * 180 / M_PI;
  Result.Label = Plane->ParameterLabel() + " =";
  return Result;
}

void CNCurveFrameSetPlaneType(TGeoCNCurve& ACurve, TCNPlaneType AType) {
  TCNCurve& Curve = ACurve.CNCurve();
  const TCNConstraintQuery Status = TCNPlaneConstraint::StatusQuery(Curve);
  // ptNone is not a way to remove the plane; CNCurveFrameRemovePlane does that. Returning here
  // keeps a constraint without a type from being created.
  if (Status == csqCannotApply || AType == ptNone) return;
  ACurve.BeginUpdate({});
  try {
    ACurve.ModifyUndo();
    // Added only when missing. With a plane already present just its type changes, so its other
    // settings are not reset by a delete and a new constraint.
    if (Status == csqCanApply) TCNPlaneConstraint::AddConstraint(Curve);
    ACurve.Undraw();
    // The constraint is looked up again because it may have been created two lines above, and it
    // is tested in case none came into being.
    if (TCNPlaneConstraint* Plane = Curve.Constraints().Plane()) Plane->SetPlaneType(AType);
    ACurve.GeometryChange(true);
  } catch (...) {
    ACurve.EndUpdate(false);
    throw;
  }
  ACurve.EndUpdate(false);
}

void CNCurveFrameRemovePlane(TGeoCNCurve& ACurve) {
  TCNCurve& Curve = ACurve.CNCurve();
  // Without a plane there is no update and no undo step.
  if (Curve.Constraints().Plane() == nullptr) return;
  ACurve.BeginUpdate({});
  try {
    ACurve.ModifyUndo();
    ACurve.Undraw();
    TCNPlaneConstraint::DeleteConstraint(Curve);
    ACurve.GeometryChange(true);
  } catch (...) {
    ACurve.EndUpdate(false);
    throw;
  }
  ACurve.EndUpdate(false);
}

void CNCurveFrameSetPlaneParameter(TGeoCNCurve& ACurve, double AValue) {
  TCNPlaneConstraint* Plane = ACurve.CNCurve().Constraints().Plane();
  if (Plane == nullptr) return;
  ACurve.ModifyUndo();
  // The value is passed on as it is. For roll, pitch and yaw this means radians, while
  // CNCurveFramePlane reports degrees, so a caller that shows its SpinValue must convert back
  // first.
  Plane->SetParameter(AValue);
  ACurve.GeometryChange(true);
  ACurve.Redraw();
}

void CNCurveFrameSetRibbon(TGeoCNCurve& ACurve, TCNRibbonTangentType AType) {
  // Records and applies the type even if it equals the current one, unlike
  // ChangeRibbonTangentType, so a caller that wants no empty undo step has to compare first.
  ACurve.ModifyUndo();
  ACurve.CNCurve().SetRibbonTangentType(AType);
  ACurve.GeometryChange(true);
  ACurve.Redraw();
}

namespace {

// AIndex is the index the new point will have, from 0 up to Count for a point behind the last one.
// The position is passed in finished, because it is worked out from neighbours whose indices shift
// once the point is inserted.
void CNCurveFrameInsert(TGeoCNCurve& ACurve, int AIndex, const TMVector& AAt) {
  ACurve.ModifyUndo();
  ACurve.Undraw();
  ACurve.CNCurve().Insert(AIndex, AAt);
  ACurve.GeometryChange(true);
  ACurve.Redraw();
}

TMVector CNCurveFramePosition(TGeoCNCurve& ACurve, int AIndex) { return ACurve.CNCurve().GetPoint(AIndex)->Position(); }

// Returns a reference into V so that one component can be overwritten. Anything other than 0 or 1
// means Z, so callers check the range beforehand.
double& CNCurveFrameComponent(TMVector& V, int ACoordinate) {
  return ACoordinate == 0 ? V.X : ACoordinate == 1 ? V.Y : V.Z;
}

} // namespace

void CNCurveFrameInsertAbove(TGeoCNCurve& ACurve, int ARow) {
  const int Count = ACurve.CNCurve().Count();
  // Rows count from 1 and points from 0. Above the first row there is no neighbour on one side, so
  // the first segment is extended by its own length: with points at X 0 and 2 the new one lies at
  // 2 * 0 - 2 = -2. A single point gives no direction, and nothing is inserted.
  if (ARow == 1 && Count >= 2) {
    const TMVector P0 = CNCurveFramePosition(ACurve, 0), P1 = CNCurveFramePosition(ACurve, 1);
    CNCurveFrameInsert(ACurve, 0, TMVector{2 * P0.X - P1.X, 2 * P0.Y - P1.Y, 2 * P0.Z - P1.Z});
  } else if (ARow > 1 && ARow <= Count) {
    // The new point goes halfway between the row and the one above. For row 3 these are points 1
    // and 2, and the insertion at index 2 puts it between them.
    const TMVector A = CNCurveFramePosition(ACurve, ARow - 2), B = CNCurveFramePosition(ACurve, ARow - 1);
    CNCurveFrameInsert(ACurve, ARow - 1, TMVector{(A.X + B.X) / 2, (A.Y + B.Y) / 2, (A.Z + B.Z) / 2});
  }
}

void CNCurveFrameInsertBelow(TGeoCNCurve& ACurve, int ARow) {
  const int Count = ACurve.CNCurve().Count();
  // Mirror image of the first row above: the last segment is extended beyond its end. With the
  // last two points at X 3 and 5 the new one lies at 2 * 5 - 3 = 7 and gets index Count.
  if (ARow == Count && Count >= 2) {
    const TMVector A = CNCurveFramePosition(ACurve, Count - 2), B = CNCurveFramePosition(ACurve, Count - 1);
    CNCurveFrameInsert(ACurve, Count, TMVector{2 * B.X - A.X, 2 * B.Y - A.Y, 2 * B.Z - A.Z});
  } else if (ARow > 0 && ARow < Count) {
    // Row 2 of 4 uses points 1 and 2 and inserts at index 2, the same result as inserting above
    // row 3. Rows below 1 or beyond the last one fall through and change nothing.
    const TMVector A = CNCurveFramePosition(ACurve, ARow - 1), B = CNCurveFramePosition(ACurve, ARow);
    CNCurveFrameInsert(ACurve, ARow, TMVector{(A.X + B.X) / 2, (A.Y + B.Y) / 2, (A.Z + B.Z) / 2});
  }
}

bool CNCurveFrameSetCells(TGeoCNCurve& ACurve, const std::vector<TCNCurvePointCell>& ACells) {
  TCNCurve& Curve = ACurve.CNCurve();
  bool Recorded = false;
  for (const TCNCurvePointCell& Cell : ACells) {
    // Cells outside the three coordinate columns or the existing rows are skipped without stopping
    // the rest, so a pasted block that is too large still fills the part that fits.
    if (Cell.Column < 1 || Cell.Column > 3 || Cell.Row < 1 || Cell.Row > Curve.Count()) continue;
    if (!std::isfinite(Cell.Value)) continue;
    // Undo and Undraw wait for the first usable cell and happen once. A block of nothing but
    // unusable cells leaves the curve and the undo list as they were and returns false.
    if (!Recorded) {
      ACurve.ModifyUndo();
      ACurve.Undraw();
      Recorded = true;
    }
    TCNPoint* P = Curve.GetPoint(Cell.Row - 1);
    // The position is read again for each cell, so two cells of the same row add up: after X has
    // been set, the cell for Y starts from the point with the new X. Of two cells for the same
    // place the later one counts.
    TMVector At = P->Position();
    CNCurveFrameComponent(At, Cell.Column - 1) = Cell.Value;
    // Goes through the curve entity instead of writing to the point, so the constrained position
    // is applied and the point may end up elsewhere than the cell says.
    ACurve.SetConstrainedPosition(P, At);
  }
  if (!Recorded) return false;
  ACurve.GeometryChange(true);
  ACurve.Redraw();
  return true;
}

void CNCurveFrameFillCoordinate(TGeoCNCurve& ACurve, int ACoordinate, double AValue) {
  if (ACoordinate < 0 || ACoordinate > 2 || !std::isfinite(AValue)) return;
  std::vector<TCNCurvePointCell> Cells;
  // Builds one cell per point and leaves undo, drawing and constraints to CNCurveFrameSetCells.
  // For coordinate 2 on three points these are column 3 in rows 1 to 3. A curve without points
  // gives no cells and no change.
  for (int I = 0; I < ACurve.CNCurve().Count(); ++I) Cells.push_back({ACoordinate + 1, I + 1, AValue});
  CNCurveFrameSetCells(ACurve, Cells);
}

void CNCurveFrameCopyValue(TGeoCNCurve& ACurve, int ACoordinate, double AValue) {
  if (ACoordinate < 0 || ACoordinate > 2 || !std::isfinite(AValue)) return;
  TCNCurve& Curve = ACurve.CNCurve();
  // Here the points get the value directly, without SetConstrainedPosition; that is the difference
  // from CNCurveFrameFillCoordinate, which takes the same arguments.
  ACurve.ModifyUndo();
  for (int I = 0; I < Curve.Count(); ++I) {
    TCNPoint* P = Curve.GetPoint(I);
    if (ACoordinate == 0)
      P->SetX(AValue);
    else if (ACoordinate == 1)
      P->SetY(AValue);
    else
      P->SetZ(AValue);
  }
  ACurve.GeometryChange(true);
  // The whole list is drawn again, not just this curve, and a curve without an owner is accepted.
  if (ACurve.Owner() != nullptr) ACurve.Owner()->Redraw();
}

void CNCurveFrameSelectRows(TGeoCNCurve& ACurve, int ATop, int ABottom) {
  TCNCurve& Curve = ACurve.CNCurve();
  // The rows count from 1 and both ends are included: rows 2 to 3 select points 1 and 2. Points
  // outside the range are deselected, so the old selection is replaced, and a top below the bottom
  // row number's reach, such as 4 to 3, clears it entirely.
  for (int I = 0; I < Curve.Count(); ++I) Curve.GetPoint(I)->SetSelected(I + 1 >= ATop && I + 1 <= ABottom);
}

} // namespace hulvane
