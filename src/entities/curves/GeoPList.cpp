/*
 * Implements a document entity that holds a set of polylines, such as hull sections, and draws,
 * edits and measures them. FPolyList owns the lines; a hull representation built over that same
 * list on first use supplies contours, calculation sections and hydrostatics, and ChangeHook
 * resets it after a geometry change. Menu edits of the lines that keep the entity call ModifyUndo
 * before touching the list and report GeometryChange afterwards. Actions that swap the entity for
 * others go through ReplaceSelf, after which no member may be used. Files, macros and script
 * commands work on the same list and settings.
 */
#include "entities/curves/GeoPList.h"
#include "entities/curves/GeoPlane.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>

#include "entities/curves/GeoPline.h"
#include "entities/curves/HullObjectActions.h"
#include "entities/curves/VertexMod.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/PlatformServices.h"
#include "foundation/ZtMaths.h"
#include "hydrostatics/representation/HullRepresentations.h"
#include "kernel/PolylineAlgorithms.h"
#include "kernel/PolygonList.h"
#include "kernel/PolylineListCutting.h"
#include "kernel/PolylineMeshing.h"
#include "kernel/PolylineResampling.h"
#include "kernel/SectionPolylines.h"
#include "kernel/Welds.h"
#include "model/GeometryFile.h"
#include "model/GeometryList.h"
#include "model/GeometryMenu.h"
#include "model/GeometryMessages.h"
#include "model/GeometryQuery.h"
#include "model/GeometrySnapInfo.h"
#include "script/MacroFile.h"
#include "script/Parser.h"
#include "script/kernel/KernelScripting.h"

namespace hulvane {

namespace {

std::string PListUpper(std::string S) {
  // The character is taken as unsigned because std::toupper is undefined for negative values,
  // which a plain char can hold for letters outside ASCII.
  std::transform(S.begin(), S.end(), S.begin(), [](unsigned char C) { return static_cast<char>(std::toupper(C)); });
  return S;
}

// Copies the points, so the source line stays with its list and may be deleted afterwards. The
// caller owns the new entity until it is added to a document.
std::unique_ptr<TGeometry> PListPlineOf(const TPolyline& APolyline) {
  auto Pline = std::make_unique<TGeoPline>();
  Pline->Polyline().Assign(APolyline);
  return Pline;
}

// Accepts derived classes as well, which is enough for the static_cast in SelectedPLists.
bool IsPList(const TGeometry* G) { return G != nullptr && G->InheritsFrom(TGeoPList::ClassInfo); }
// Compares the address of the class descriptor, so an entity derived from TGeoPline does not
// count. The callers rely on this to leave specialised polylines alone.
bool IsExactPline(const TGeometry* G) { return G != nullptr && &G->ClassType() == &TGeoPline::ClassInfo; }

// Takes a snapshot in document order. Callers can therefore add and delete entities while walking
// the result, which would shift the indexes of AList. The pointers are not owned.
std::vector<TGeoPList*> SelectedPLists(TGeometryList& AList) {
  std::vector<TGeoPList*> Result;
  for (int I = 0; I < AList.Count(); ++I)
    if (AList.GetObject(I)->Selected() && IsPList(AList.GetObject(I)))
      Result.push_back(static_cast<TGeoPList*>(AList.GetObject(I)));
  return Result;
}

// Describes the entity to the document: its data class and icon, the popup menu for a selection,
// and the macro lines and script commands that can create one.
class TGeoPListClass : public TGeometryClassOf<TGeoPList> {
public:
  std::string DataClassName() const override { return TGeoPList::DataClass; }
  int IconIndex() const override { return TGeoPList::Icon; }

  void PopUpMenu(TGMenuItem& SubMenu, TGeometryList& GeoList) const override {
    // The three counts are exclusive and decide the menu. Two lists alone get the list actions;
    // one list with three polylines gets only the add action; one list, one polyline and one other
    // entity get nothing.
    int Lists = 0, Plines = 0, Others = 0;
    for (int I = 0; I < GeoList.Count(); ++I) {
      TGeometry* G = GeoList.GetObject(I);
      if (!G->Selected()) continue;
      if (IsPList(G))
        ++Lists;
      else if (IsExactPline(G))
        ++Plines;
      else
        ++Others;
    }
    if (Lists + Plines + Others == 0) return;
    TGeometryList* List = &GeoList;
    auto Item = [&](const std::string& Caption, std::function<void()> Action) {
      // The action is captured by value because the menu item outlives this call. An empty action
      // gives an empty event, as used for the "-" separators.
      SubMenu.Add(CreateGeoMenuItem(Caption, List, Action ? TNotifyEvent([Action](TObject*) { Action(); }) : TNotifyEvent()));
    };
    if (Plines == 0 && Others == 0) {
      // The separator is needed only when earlier entries exist, otherwise the submenu would start
      // with one.
      if (SubMenu.Count() > 0) Item("-", {});
      Item("Show as Sections", [List] { ShowSelectedPolylineListsAsCompartments(*List, false); });
      Item("Show as Compartments", [List] { ShowSelectedPolylineListsAsCompartments(*List, true); });
      Item("-", {});
      Item("Show Polyline Directions", [List] { ShowSelectedPolylineListDirections(*List, true); });
      Item("Hide Polyline Directions", [List] { ShowSelectedPolylineListDirections(*List, false); });
      Item("-", {});
      Item("Combine Polyline Lists", [List] { CombineSelectedPolylineLists(*List); });
      Item("Explode Polyline Lists", [List] { ExplodeSelectedPolylineLists(*List); });
    } else if (Lists == 1 && Plines >= 1 && Others == 0) {
      // Exactly one list is required here because the polylines need a single target;
      // AddSelectedPolylinesToPolylineList checks the same condition again.
      if (SubMenu.Count() > 0) Item("-", {});
      Item("Add Polylines to Polyline List", [List] { AddSelectedPolylinesToPolylineList(*List); });
    }
  }

  std::vector<std::string> MacroBlocks() const override { return {"COMPARTMENT", "POLYLIST", "CMIRROR"}; }
  bool ProcessMacroClass(TMacroFile& Macro, TGeometryList& GeoList) const override {
    // Only the copy used for matching is in upper case; the readers receive the macro itself and
    // see the line as it was written.
    const std::string Line = PListUpper(Macro.CurrentLine());
    TPolylineListMacroReaders& Readers = PolylineListMacroReaders();
    // rfind with position 0 tests for a prefix, so the keyword has to start the line. The result
    // is true only when a reader was registered and has run; false leaves the line unhandled.
    if (Line.rfind("COMPARTMENT", 0) == 0 || Line.rfind("POLYLIST", 0) == 0) {
      if (!Readers.CreateCompartment) return false;
      Readers.CreateCompartment(Macro, GeoList);
      return true;
    }
    if (Line.rfind("CMIRROR", 0) == 0) {
      if (!Readers.CompartmentMirror) return false;
      Readers.CompartmentMirror(Macro, GeoList);
      return true;
    }
    return false;
  }

  void EvaluateClass(TCommand& ACommand, TGeometryList& GeoList) const override {
    // A command that another class has already answered must not be answered twice.
    if (ACommand.Processed()) return;
    // An identifier query only asks whether the name is known, so it is answered or passed over
    // here and never creates an entity.
    if (ACommand.Format() == cfIdentifierQuery) {
      if (ACommand.First() != nullptr && PListUpper(ACommand.First()->Name()) == "POLYLINELIST")
        ACommand.Return(iqClass);
      return;
    }
    std::unique_ptr<TCommandInstance> Created;
    if (ACommand.MatchNew("polylinelist", Created, false)) {
      auto List = std::make_unique<TGeoPList>();
      TGeomStyles Styles = List->Style();
      // The style is set before the entity enters the document, so that it is never in the list
      // without this flag.
      Styles.Include(gsDoNotPurge);
      List->SetStyle(Styles);
      // Add takes ownership, so the alias is made from the pointer it returns and not from the
      // emptied unique_ptr.
      TGeometry* Added = GeoList.Add(std::move(List));
      ACommand.Return(MakeAlias(&GeoList, Added));
    }
  }
};

} // namespace

TPolylineListDialogHooks& PolylineListDialogHooks() {
  // One shared set of hooks, created on first call and empty until another unit fills it. Callers
  // test a hook before calling it, so a program without these dialogs simply does nothing.
  static TPolylineListDialogHooks Hooks;
  return Hooks;
}

TPolylineListMacroReaders& PolylineListMacroReaders() {
  // Shared in the same way as the dialog hooks; ProcessMacroClass declines a line whose reader is
  // empty.
  static TPolylineListMacroReaders Readers;
  return Readers;
}

const TGeometryClassDescriptor& GeoPListClass() {
  static const TGeoPListClass Class;
  return Class;
}

// ---------------------------------------------------------------------------------------------
// The entity

TGeoPList::TGeoPList() : FPolyList(std::make_unique<TPolylineList>()) {
  // Starts from the styles the base class has set and adds to them. The hydrostatics and section
  // area flags are provisional: DoUpdate keeps or removes them depending on the direction of the
  // lines.
  TGeomStyles Styles = FStyle;
  for (TGeomStyle S : {gsCopy, gsTransform, gsIntersectPlanePoints, gsHasMirrored, gsHasContours, gsHasRepresentation,
                       gsHasHydrostatics, gsHasSectionArea})
    Styles.Include(S);
  SetStyle(Styles);
}

TGeoPList::~TGeoPList() = default;

const TGeometryClassDescriptor& TGeoPList::GeometryClass() const { return GeoPListClass(); }

void TGeoPList::SetPermeability(double Value) {
  // An equal value returns early, so that it does not cause a geometry change and with it a reset
  // of the representation.
  if (Value == FPermeability) return;
  FPermeability = Value;
  GeometryChange(true);
}

void TGeoPList::SetDrawCompartment(bool Value) {
  if (Value == FDrawCompartment) return;
  FDrawCompartment = Value;
  // What is drawn switches between the sections and the outline from the representation, so the
  // entity is invalidated before it is redrawn. SetDrawDirection needs only the redraw.
  Invalidate();
  Redraw();
  RefreshFrame();
}

void TGeoPList::SetDrawDirection(bool Value) {
  if (Value == FDrawDirection) return;
  FDrawDirection = Value;
  Redraw();
  RefreshFrame();
}

int TGeoPList::EditLine() const {
  // FEditLine is kept as set and clamped when read, because lines can be deleted after it was
  // chosen. With FEditLine 7 and five lines the answer is 4. An empty list also gives 0, which is
  // then no valid index, so SelectLine tests for an empty list first.
  if (FEditLine < 0 || FPolyList->Count() == 0) return 0;
  return std::min(FEditLine, FPolyList->Count() - 1);
}

void TGeoPList::SetEditLine(int Value) {
  // An index outside the list is ignored and the present line stays chosen.
  if (Value < 0 || Value >= FPolyList->Count()) return;
  // The old line has to be erased before the index changes: DrawEditLines gives handles to the
  // chosen line only, so after the change it would erase the handles of the wrong line.
  if (Editing()) Undraw();
  FEditLine = Value;
  if (Editing()) Draw();
  RefreshFrame();
}

TPolyline* TGeoPList::SelectLine() const {
  // The edited line, or nullptr for an empty list. Point access, dragging and deletion all work
  // through this one, so they act on a single line at a time.
  if (FPolyList->Count() == 0) return nullptr;
  return FPolyList->GetPolyline(EditLine());
}

TPolylistRepresentation& TGeoPList::Representation() {
  // The representation keeps a pointer to the list object itself. Edits therefore change the
  // contents of FPolyList and do not replace the object while a representation exists.
  if (!FRepresentation) {
    FRepresentation = std::make_unique<TPolylistRepresentation>(FPolyList.get());
    FRepresentation->OnRequestContours = [this](THullRepresentation*, TContours*& AContours) {
      // The owner is looked up at each request and not when the representation is made, so an
      // entity outside a document gets no contours and one added later gets those of its document.
      AContours = FOwner != nullptr ? FOwner->Contours() : nullptr;
    };
    FRepresentation->SetMirrored(Mirrored());
    // A draught that was loaded or copied before the representation existed is handed over once.
    // Clearing the flag leaves the representation as the only holder of the value.
    if (FHasStoredDesignDraught) {
      FRepresentation->SetDraught(FStoredDesignDraught);
      FHasStoredDesignDraught = false;
    }
  }
  return *FRepresentation;
}

void TGeoPList::RefreshFrame() { UpdateFrame(); }

void TGeoPList::XSort() {
  // The undo state is recorded before the sort, since the old order cannot be recovered from the
  // sorted list.
  ModifyUndo();
  FPolyList->XSort();
  GeometryChange(true);
  Redraw();
  RefreshFrame();
}

void TGeoPList::XSortAndDefineSectionStartPoint() {
  // XSort records the undo step and reports the change for the new order. The start points are set
  // after that report, which is why SortByXAndStart reports a second change.
  XSort();
  for (int I = 0; I < FPolyList->Count(); ++I) DefineSectionStartPoint(*FPolyList->GetPolyline(I));
}

// ---------------------------------------------------------------------------------------------
// Drawing and picking

void TGeoPList::DrawEditLines(IGraphics& View, bool AUndraw) {
  // Draws the chosen line with a handle on each point and the other lines without handles. When
  // erasing, the same shapes are drawn but no colour is set, so the view's current colour applies.
  const TPolyline* Edit = SelectLine();
  for (int I = 0; I < FPolyList->Count(); ++I) {
    TPolyline& Line = *FPolyList->GetPolyline(I);
    if (&Line != Edit) {
      if (!AUndraw) View.SetLineColor(FColors->GrayedColor());
      Line.Draw(View);
      continue;
    }
    if (!AUndraw) View.SetLineColor(FColors->ControlColor());
    Line.Draw(View);
    for (int P = 0; P < Line.Count(); ++P) {
      // The colour is set per point because selected and unselected handles alternate along the
      // line.
      if (!AUndraw) View.SetLineColor(Line.GetPoint(P)->Selected ? FColors->SelectColor() : FColors->ControlColor());
      View.EditHandle(*Line.GetPoint(P), eiCircle);
    }
    // The first point is marked in its own colour by a second handle on top of the first, so that
    // the direction of the line can be seen. A selected first point keeps the selection colour.
    if (!AUndraw && Line.Count() > 0 && !Line.GetPoint(0)->Selected) {
      View.SetLineColor(FColors->StartColor());
      View.EditHandle(*Line.GetPoint(0), eiCircle);
    }
  }
  // The view is left with the entity's normal line colour and not with that of the last handle.
  if (!AUndraw) View.SetLineColor(FColors->LineColor());
}

void TGeoPList::DrawSections(IGraphics& View, bool ANoColor) {
  if (ANoColor)
    FPolyList->NoColorDraw(View);
  else
    FPolyList->Draw(View);
  if (FDrawDirection) FPolyList->DrawDirection(View);
  if (Mirrored()) {
    // The mirrored half is drawn from a transformed copy, so the stored points stay on their own
    // side.
    std::unique_ptr<TPolylineList> Copy = FPolyList->Copy();
    Copy->Transform(MirrorYMatrix);
    if (ANoColor)
      Copy->NoColorDraw(View);
    else
      Copy->Draw(View);
    if (FDrawDirection) Copy->DrawDirection(View);
  }
  // Contours and calculation sections come from the representation, which is told about mirroring
  // itself. They are therefore drawn once and outside the mirror block.
  if (DrawContours() && GetCanDrawContours()) {
    if (ANoColor)
      Representation().DrawIntersectionsNoColor(View);
    else
      Representation().DrawIntersections(View);
  }
  if (DrawCalculationSections() && GetCanDrawCalculationSections()) Representation().DrawCalculationSections(View);
}

void TGeoPList::Draw(IGraphics& View) {
  // Editing takes precedence over the outline, so the points of a compartment can be reached while
  // it is edited. UnDraw makes the same choices in the same order; a state they depend on has to
  // change between the two calls and not before the erase.
  if (Editing()) {
    DrawEditLines(View, false);
  } else if (FDrawCompartment) {
    Representation().DrawCompartment(View);
  } else {
    DrawSections(View, false);
  }
}

void TGeoPList::UnDraw(IGraphics& View) {
  if (Editing()) {
    DrawEditLines(View, true);
  } else if (FDrawCompartment) {
    Representation().DrawCompartment(View);
  } else {
    DrawSections(View, true);
  }
}

void TGeoPList::PreviewDraw(IGraphics& View) { DrawBoundsBox(View); }

namespace {

// Every point of the list, and its Y mirror when asked, in screen space.
template <typename F> void ForEachPListScreenPoint(const TPolylineList& AList, bool AMirrored, IGraphics& View, F Visit) {
  for (int I = 0; I < AList.Count(); ++I) {
    const TPolyline& Line = *AList.GetPolyline(I);
    for (int P = 0; P < Line.Count(); ++P) {
      const TRPoint& Point = *Line.GetPoint(P);
      // A visitor that answers true ends the whole walk, not just the current line. SelectByRegion
      // uses this to stop at the first hit, while SelectByPoint answers false to see them all.
      if (Visit(View.WorldToScreen(TMVector{Point.X, Point.Y, Point.Z}))) return;
      // The mirror point is formed from the negated Y, without copying the list. A point at Y 3 is
      // visited at 3 and at -3.
      if (AMirrored && Visit(View.WorldToScreen(TMVector{Point.X, -Point.Y, Point.Z}))) return;
    }
  }
}

} // namespace

// Returns a distance in screen units, with 1e33 standing for no hit. The compartment outline is
// measured by the distance to its lines, the sections by the distance to the nearest point, so a
// click midway along a long segment measures to its closer end.
double TGeoPList::SelectByPoint(const TPoint& ScreenPoint, IGraphics& View) {
  if (FDrawCompartment && !Editing()) {
    TPolylineList* Outline = Representation().CompartmentRepresentation();
    return Outline != nullptr ? PolylineListScreenDistance(ScreenPoint, *Outline, View, false) : 1e33;
  }
  if (Visible() == vmHide) return 1e33;
  double Best = 1e33;
  // Starting at 1e33 makes an empty list answer the same value as a hidden one.
  ForEachPListScreenPoint(*FPolyList, Mirrored(), View, [&](const TPoint& S) {
    Best = std::min(Best, std::hypot(double(S.X - ScreenPoint.X), double(S.Y - ScreenPoint.Y)));
    return false;
  });
  return Best;
}

bool TGeoPList::SelectByRegion(const TRect& Region, IGraphics& View) {
  // The edges of the rectangle count as inside, and the test expects Left not above Right and Top
  // not above Bottom.
  auto Inside = [&Region](const TPoint& S) {
    return S.X >= Region.Left && S.X <= Region.Right && S.Y >= Region.Top && S.Y <= Region.Bottom;
  };
  bool Found = false;
  if (FDrawCompartment && !Editing()) {
    TPolylineList* Outline = Representation().CompartmentRepresentation();
    if (Outline == nullptr) return false;
    // The assignment inside the return both records the hit and stops the walk, so Found cannot be
    // overwritten by a later point outside the region.
    ForEachPListScreenPoint(*Outline, false, View, [&](const TPoint& S) { return Found = Inside(S); });
    return Found;
  }
  if (Visible() == vmHide) return false;
  ForEachPListScreenPoint(*FPolyList, Mirrored(), View, [&](const TPoint& S) { return Found = Inside(S); });
  return Found;
}

void TGeoPList::DoSnapInfo(TGeometrySnapInfo& ASnapInfo) {
  const TGeometrySnapOptions Options = ASnapInfo.SnapOptions();
  // The polyline list option is the master switch; the point, curve and plane options below have
  // effect only together with it.
  if (!Options.Contains(stPolylineList)) return;
  if (Options.Contains(stPoint))
    for (int I = 0; I < FPolyList->Count(); ++I) {
      const TPolyline& Line = *FPolyList->GetPolyline(I);
      // Selected points are left out because they are the ones being dragged, and a dragged point
      // would otherwise snap to itself.
      for (int P = 0; P < Line.Count(); ++P)
        if (!Line.GetPoint(P)->Selected) ASnapInfo.AddSnapPoint(*Line.GetPoint(P), stPoint, this);
    }
  // Curve snapping is off during editing, as the nearest curve would often be the very line that
  // follows the mouse. A line needs two points to have a segment.
  if (Options.Contains(stCurve) && !Editing())
    for (int I = 0; I < FPolyList->Count(); ++I)
      if (FPolyList->GetPolyline(I)->Count() >= 2)
        if (std::unique_ptr<TRPoint> Near =
                PolylinePointAtMouse(ASnapInfo.ScreenPoint(), *FPolyList->GetPolyline(I), ASnapInfo.View()))
          ASnapInfo.AddSnapPoint(*Near, stCurve, this);
  if (Options.Contains(stPlaneIntersection)) {
    // Only the line being edited is left out of the plane crossings; the others stay available as
    // fixed references. Edit is nullptr outside editing, so then no line is skipped.
    const TPolyline* Edit = Editing() ? SelectLine() : nullptr;
    TMPlanes& Planes = ASnapInfo.IntersectionPlanes();
    for (int I = 0; I < FPolyList->Count(); ++I) {
      TPolyline* Line = FPolyList->GetPolyline(I);
      if (Line == Edit) continue;
      for (int J = 0; J < Planes.Count(); ++J) {
        std::unique_ptr<TPolyline> Crossings = PolylinePlaneIntersections(Planes.GetPlane(J), *Line);
        if (!Crossings) continue;
        for (int K = 0; K < Crossings->Count(); ++K)
          ASnapInfo.AddSnapPoint(*Crossings->GetPoint(K), stPlaneIntersection, this);
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Points and dragging

int TGeoPList::GetNumPoints() const {
  // The point count and GetPointObject both refer to the chosen line only, so point indexes change
  // their meaning when SetEditLine picks another.
  const TPolyline* Line = SelectLine();
  return Line != nullptr ? Line->Count() : 0;
}

TRPoint* TGeoPList::GetPointObject(int Index) const {
  TPolyline* Line = SelectLine();
  if (Line == nullptr || Index < 0 || Index >= Line->Count()) return nullptr;
  return Line->GetPoint(Index);
}

void TGeoPList::BeginEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
                          IGraphics& View) {
  TGeoDraggable::BeginEdit(Screen, World, dWorld, Shift, View);
  // Keeps a copy of the chosen line as the origin of the drag. DoEdit measures from this copy, and
  // EndEdit discards it.
  FEditPoly.reset();
  if (TPolyline* Line = SelectLine()) {
    FEditPoly = std::make_unique<TPolyline>();
    FEditPoly->Assign(*Line);
  }
}

void TGeoPList::DoEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
                       IGraphics& View) {
  TGeoDraggable::DoEdit(Screen, World, dWorld, Shift, View);
  TPolyline* Line = SelectLine();
  if (Line == nullptr || !FEditPoly) return;
  // The smaller count protects both lines should their lengths differ during the drag.
  const int N = std::min(Line->Count(), FEditPoly->Count());
  for (int I = 0; I < N; ++I) {
    TRPoint& P = *Line->GetPoint(I);
    if (!P.Selected) continue;
    const TRPoint& O = *FEditPoly->GetPoint(I);
    // dWorld is the whole movement since the start, so it is added to the origin and not to the
    // current position. From X 10, steps reporting 2 and then 3 end at 13; adding to the current
    // position would give 15.
    P.X = O.X + dWorld.X;
    P.Y = O.Y + dWorld.Y;
    P.Z = O.Z + dWorld.Z;
  }
  RefreshFrame();
}

void TGeoPList::EndEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
                        IGraphics& View) {
  TGeoDraggable::EndEdit(Screen, World, dWorld, Shift, View);
  FEditPoly.reset();
}

void TGeoPList::DeleteSelection() {
  TPolyline* Line = SelectLine();
  if (Line == nullptr) return;
  // The undo state and the erase both need the line as it still is, so they come before the first
  // removal.
  ModifyUndo();
  Undraw();
  // Each removal restarts the scan; a polyline never drops below two points.
  bool Removed = true;
  // With four points, all selected, index 0 is deleted twice and the last two points remain,
  // although they are selected. The scan restarts because a removal shifts the indexes behind it.
  while (Removed && Line->Count() > 2) {
    Removed = false;
    for (int I = 0; I < Line->Count(); ++I)
      if (Line->GetPoint(I)->Selected) {
        Line->Delete(I);
        Removed = true;
        break;
      }
  }
  Invalidate();
  Draw();
  RefreshFrame();
}

// ---------------------------------------------------------------------------------------------
// Hydrostatic slots

bool TGeoPList::GetHasDesignDraught() const { return FRepresentation && FRepresentation->HasDraught(); }
double TGeoPList::GetDesignDraught() { return Representation().Draught(); }
void TGeoPList::SetDesignDraught(double Value) {
  // Unlike the stored value, this goes straight to the representation and creates it when needed.
  Representation().SetDraught(Value);
  Invalidate();
  Redraw();
}
// This and the following slots pass the question to the representation and build it on demand, so
// even a query can cause the first construction.
THydrostaticsSummary TGeoPList::GetHydrostatics() { return Representation().Hydrostatics(); }
TSectionsSummary TGeoPList::GetSectionArea() { return RepresentationSectionArea(Representation()); }
TPolylineList* TGeoPList::GetCalculationSections() { return Representation().CalculationSections(); }
THullRepresentation* TGeoPList::GetHullRepresentation() { return &Representation(); }
THydrostaticsSummary TGeoPList::EvaluateHydrostatics(const TMPlane& Waterplane) {
  return Representation().EvaluateHydrostatics(Waterplane);
}
TSectionsSummary TGeoPList::EvaluateSectionArea(const TMPlane& Waterplane) {
  return RepresentationSectionAreaAt(Representation(), Waterplane);
}
void TGeoPList::DrawCalculationSectionCurves(IGraphics& View) { Representation().DrawCalculationSections(View); }
void TGeoPList::DrawWaterplane(IGraphics& View) { Representation().DrawWaterplane(View); }
void TGeoPList::DrawCentreOfBuoyancy(IGraphics& View) { Representation().DrawCentreOfBuoyancy(View); }

TGeometryHighlightGroup TGeoPList::GetHighlightGroup() const { return hgPolylineList; }

IGeometryEditFrame* TGeoPList::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TPlistFrame", *this, AOwner);
}

void TGeoPList::HandleMessage(TGeoMessage& AMessage) {
  TGeoDraggable::HandleMessage(AMessage);
  if (AMessage.InheritsFrom(TGeoSelectPolyLists::ClassInfo)) {
    SetSelected(true);
  } else if (AMessage.InheritsFrom(TGeoContoursChange::ClassInfo)) {
    // Only an existing representation has contours to forget; a new one asks the document for the
    // current contours when it needs them.
    if (FRepresentation) FRepresentation->ResetContours();
  } else if (AMessage.InheritsFrom(TGeoResetHydrostatics::ClassInfo)) {
    if (FRepresentation) {
      FRepresentation->ResetHydrostatics();
      FRepresentation->ResetDraught();
      // The stored value is dropped together with the one in the representation, otherwise Save
      // would still find it and write a DesignDraught key.
      FHasStoredDesignDraught = false;
      Invalidate();
      Update(false);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Updates and transforms

void TGeoPList::DoUpdate() {
  TGeoDraggable::DoUpdate();
  // Passes the mirror setting on at each update, since it may have changed after the
  // representation was made.
  Representation().SetMirrored(Mirrored());
  TGeomStyles Styles = FStyle;
  // Hydrostatics and section areas are offered only for a list whose lines are all transverse. The
  // flags are worked out again here because an edit can turn a line either way, and the menu reads
  // gsHasSectionArea.
  if (AllPolylinesTransverse(*FPolyList)) {
    Styles.Include(gsHasHydrostatics);
    Styles.Include(gsHasSectionArea);
  } else {
    Styles.Exclude(gsHasHydrostatics);
    Styles.Exclude(gsHasSectionArea);
  }
  // The style is set only when a flag really changed, so a plain update does not go through
  // SetStyle.
  if (!(Styles == FStyle)) SetStyle(Styles);
}

void TGeoPList::ChangeHook() {
  TGeoDraggable::ChangeHook();
  // The representation holds results derived from the lines, so these are discarded on a change.
  // The object itself survives, and with it pointers to it.
  if (FRepresentation) FRepresentation->Reset();
}

TMaxMin TGeoPList::CalculateBoundsBox() {
  TMaxMin Box = FPolyList->MaxMin();
  // Widens the Y range to the side reaching further out. A box from Y 0.5 to 4 becomes -4 to 4,
  // and one from -6 to 2 becomes -6 to 6. The empty list is left out because its box describes no
  // points.
  if (Mirrored() && FPolyList->Count() > 0) {
    if (std::fabs(Box.MinY) < std::fabs(Box.MaxY))
      Box.MinY = -Box.MaxY;
    else if (std::fabs(Box.MinY) > std::fabs(Box.MaxY))
      Box.MaxY = -Box.MinY;
  }
  return Box;
}

void TGeoPList::DoTransform(const TMMatrix& AMatrix) { FPolyList->Transform(AMatrix); }
void TGeoPList::DoTransformFunction(const TTransformationFunction& ATransformation) {
  FPolyList->Transform(ATransformation);
}

std::unique_ptr<TPolyline> TGeoPList::PlaneIntersectionPoints(const TMPlane& APlane) {
  // Collects the crossings of all lines into one polyline, which serves as a bag of points and not
  // as a curve. No crossing at all gives nullptr, so callers never receive an empty line.
  auto Result = std::make_unique<TPolyline>();
  for (int I = 0; I < FPolyList->Count(); ++I)
    if (std::unique_ptr<TPolyline> Crossings = PolylinePlaneIntersections(APlane, *FPolyList->GetPolyline(I)))
      Result->AddPoints(*Crossings);
  if (Result->Count() == 0) return nullptr;
  return Result;
}

void TGeoPList::Query(TGeometryQuery& AGeometryQuery) {
  // A query that accepts whole lists gets the list, even if it accepts single polylines too;
  // otherwise each line is offered on its own.
  const bool Lists = AGeometryQuery.Formats.Contains(gfPolylines);
  if (!Lists && !AGeometryQuery.Formats.Contains(gfPolyline)) return;
  // The first pass only asks whether the entity has something to offer and hands out no data.
  if (AGeometryQuery.QueryOnly) {
    AGeometryQuery.AddQuery(this);
  } else if (Lists) {
    // The references point to the entity's own data, so they are valid only while the entity and
    // its lines exist.
    AGeometryQuery.AddReference(this, FPolyList.get(), GetName(), "", clDefault, Selected());
  } else {
    for (int I = 0; I < FPolyList->Count(); ++I)
      AGeometryQuery.AddReference(this, FPolyList->GetPolyline(I), GetName(), "", Color(), Selected());
  }
}

void TGeoPList::Assign(const TGeometry& AGeometry) {
  TGeoDraggable::Assign(AGeometry);
  // The base class handles what all geometries share. An entity of another class supplies no
  // lines, so this one then keeps its own.
  const auto* Other = dynamic_cast<const TGeoPList*>(&AGeometry);
  if (Other == nullptr) return;
  FPolyList->Assign(*Other->FPolyList);
  SetMirrored(Other->Mirrored());
  SetPermeability(Other->FPermeability);
  // A copy, and the entity an undo or redo brings back, is drawn as a compartment as well.
  FDrawCompartment = Other->FDrawCompartment;
  // The lines have been replaced without passing through ChangeHook at this point, so results from
  // the old ones are discarded directly.
  if (FRepresentation) FRepresentation->Reset();
  // The draught in use sits in the other entity's representation if that has one; failing that,
  // the value still waiting there is copied. Either way it arrives here as a stored value.
  if (Other->FRepresentation && Other->FRepresentation->HasDraught()) {
    FHasStoredDesignDraught = true;
    FStoredDesignDraught = Other->FRepresentation->Draught();
  } else if (Other->FHasStoredDesignDraught) {
    FHasStoredDesignDraught = true;
    FStoredDesignDraught = Other->FStoredDesignDraught;
  }
}

void TGeoPList::AssignPastedData(const TObject& AData) {
  // The type is checked before anything is cleared, so data of the wrong kind throws and leaves
  // the present lines untouched.
  if (const auto* List = dynamic_cast<const TPolylineList*>(&AData)) {
    FPolyList->Assign(*List);
  } else if (const auto* Line = dynamic_cast<const TPolyline*>(&AData)) {
    FPolyList->Clear();
    // A single polyline is copied because the list owns its lines, while the pasted one belongs to
    // the caller.
    auto Copy = std::make_unique<TPolyline>();
    Copy->Assign(*Line);
    FPolyList->Add(std::move(Copy));
  } else {
    throw Exception("TGeoPList - Pasted data is not a polyline list");
  }
  GeometryChange(false);
}

// ---------------------------------------------------------------------------------------------
// The ".geo" block

void TGeoPList::Save(std::ostream& F) {
  // Writes the class name of the data in brackets, then the lines, then one key per line. Settings
  // at their default are left out, for example a permeability of 1.
  WriteGeoLine(F, "[" + std::string(FPolyList->ClassName()) + "]");
  std::ostringstream Block;
  // The list is written to a buffer first, so that its line ends can be converted for the file in
  // one place.
  FPolyList->WriteDataToFile(Block);
  F << GeoCRLFText(Block.str());
  if (Mirrored()) WriteGeoLine(F, "Mirrored=TRUE");
  if (!GetName().empty()) WriteGeoLine(F, "Name=" + GetName());
  if (FPermeability != 1.0) WriteGeoLine(F, "Permeability=" + FloatToFileReal(FPermeability));
  if (State().Contains(gsContours)) WriteGeoLine(F, "DrawContours=TRUE");
  // The draught in the representation wins over a stored one. Three decimals are kept, so 2.34567
  // is written as 2.346.
  if (FRepresentation && FRepresentation->HasDraught())
    WriteGeoLine(F, "DesignDraught=" + FloatToStrFixed(FRepresentation->Draught(), 3));
  else if (FHasStoredDesignDraught)
    WriteGeoLine(F, "DesignDraught=" + FloatToStrFixed(FStoredDesignDraught, 3));
  if (FDrawCompartment) WriteGeoLine(F, "ShowAsCompartment=TRUE");
  // Name was written above with the list's own keys; the shared writer adds colour and visibility.
  std::ostringstream Shared;
  WriteGeometryKeys(Shared, *this);
  std::istringstream SharedLines(Shared.str());
  std::string Line;
  // A line of the shared writer is passed on unless it is a Name key, which would otherwise appear
  // twice. Lines that do not split into key and value are kept as they are.
  while (ReadGeoLine(SharedLines, Line))
    if (!SplitGeoKeyLine(Line) || !SplitGeoKeyLine(Line)->Is("Name")) WriteGeoLine(F, Line);
  // The empty line ends the block.
  WriteGeoLine(F, "");
}

void TGeoPList::Load(std::istream& F) {
  // The points come first in the block and the keys after them, in the order in which Save writes
  // them.
  FPolyList->ReadDataFromFile(F);
  // A key the block does not know is passed over, so that the keys after it are not taken for
  // the start of the next block.
  ReadGeometryKeys(F, *this, [this](const TGeoKeyValue& AKey) {
    if (AKey.Is("Mirrored")) {
      // Presence of the key is enough, as Save writes it only for a mirrored list. The keys for
      // contours and the compartment outline are read by their value.
      SetMirrored(true);
    } else if (AKey.Is("DrawContours")) {
      SetDrawContours(PListUpper(AKey.Value).find("TRUE") != std::string::npos);
    } else if (AKey.Is("Permeability")) {
      FPermeability = TextToFloat(AKey.Value);
    } else if (AKey.Is("DesignDraught")) {
      // The draught is only stored here, so loading does not have to build a representation; the
      // first use of one takes it over.
      FStoredDesignDraught = TextToFloat(AKey.Value);
      FHasStoredDesignDraught = true;
    } else if (AKey.Is("ShowAsCompartment")) {
      FDrawCompartment = PListUpper(AKey.Value).find("TRUE") != std::string::npos;
    }
  });
  // Reported once at the end, when both lines and settings are in place, instead of after each
  // key.
  GeometryChange(false);
}

// ---------------------------------------------------------------------------------------------
// Commands

void TGeoPList::Evaluate(TCommand& ACommand) {
  if (ACommand.Processed()) return;
  // An alias to one of the lines, as returned for an index further down, comes back here with its
  // edit. Contains confirms that the line still belongs to this list before it is changed.
  if (ACommand.MatchAlias(this)) {
    auto* Line = dynamic_cast<TPolyline*>(ACommand.GetComponent(0)->Alias().Instance);
    if (Line != nullptr && FPolyList->Contains(Line)) {
      if (EvaluatePolylineEdit(ACommand, *Line)) GeometryChange(false);
      return;
    }
  }
  // The general commands of the base class go first, then the settings of this class, and the
  // commands on the list as a whole come last. Each stage stops once the command is marked as
  // processed.
  TGeoDraggable::Evaluate(ACommand);
  if (ACommand.Processed()) return;
  const bool Assignment = ACommand.IsAssignment();
  if (ACommand.Match("*.Permeability", vtFloat, true)) {
    if (Assignment) {
      FPermeability = ACommand.AssignedValue()->FloatValue();
      ACommand.Return();
      // The value is set directly and the change reported even when the value is equal, unlike in
      // SetPermeability.
      GeometryChange(true);
    } else {
      ACommand.Return(FPermeability);
    }
    return;
  }
  if (ACommand.Processed()) return;
  if (ACommand.Match("*.Mirrored", vtBoolean, true)) {
    if (Assignment) {
      SetMirrored(ACommand.AssignedValue()->BoolValue());
      ACommand.Return();
    } else {
      ACommand.Return(Mirrored());
    }
    return;
  }
  if (ACommand.Processed()) return;
  if (ACommand.Count() == 1 && ACommand.Match("*[i]") == cmMatchAll) {
    TCommandComponent& First = *ACommand.GetComponent(0);
    // Indexes start at 0, so a list of five lines accepts 0 to 4. A failed check ends the
    // evaluation here, and an empty list accepts no index, its upper bound being -1.
    if (!First.RangeCheck(int32_t{0}, int32_t{FPolyList->Count() - 1}, 0)) return;
    const int Index = static_cast<int>(First.Parameters().GetVariable(0)->IntValue());
    // The alias names this entity as the holder of the line, which is what the MatchAlias test
    // above recognises later.
    ACommand.Return(MakeAlias(this, FPolyList->GetPolyline(Index)));
    return;
  }
  if (ACommand.Match("*.DrawContours", vtBoolean, true)) {
    if (Assignment) {
      SetDrawContours(ACommand.AssignedValue()->BoolValue());
      ACommand.Return();
    } else {
      ACommand.Return(DrawContours());
    }
    return;
  }
  if (ACommand.Processed()) return;
  if (ACommand.Match("*.DrawCalculationSections", vtBoolean, true)) {
    if (Assignment) {
      SetDrawCalculationSections(ACommand.AssignedValue()->BoolValue());
      ACommand.Return();
    } else {
      ACommand.Return(DrawCalculationSections());
    }
    return;
  }
  if (ACommand.Processed()) return;
  if (EvaluatePolylineList(ACommand, *FPolyList)) GeometryChange(false);
}

bool TGeoPList::ProcessMacroObject(TMacroFile& Macro) {
  const std::string Line = Macro.CurrentLine();
  const std::string Upper = PListUpper(Line);
  // The keyword is looked for in the upper case copy, but the value is cut from the original line,
  // so names used in an expression keep their case.
  if (Upper.find("PERMEABILITY") != std::string::npos) {
    const size_t Eq = Line.find('=');
    std::string Value = Eq == std::string::npos ? std::string() : Line.substr(Eq + 1, 255);
    const size_t B = Value.find_first_not_of(" \t\r\n");
    const size_t E = Value.find_last_not_of(" \t\r\n");
    // Trims blanks at both ends: " 0.95 " has B at 1 and E at 4, and E - B + 1 gives the four
    // characters "0.95". A value of blanks only has no B and becomes empty.
    Value = B == std::string::npos ? std::string() : Value.substr(B, E - B + 1);
    // The owner evaluates the expression, so an entity outside a document cannot read this line.
    if (FOwner == nullptr) Macro.RaiseException("PERMEABILITY needs a document");
    FPermeability = FOwner->ProcessValue(Value, Macro);
    return true;
  }
  if (Upper.find("MIRRORED") != std::string::npos) {
    const size_t Eq = Upper.find('=');
    // TRUE must stand behind the equals sign. Any other value, or no equals sign, switches
    // mirroring off.
    SetMirrored(Eq != std::string::npos && Upper.find("TRUE", Eq + 1) != std::string::npos);
    return true;
  }
  return TGeoDraggable::ProcessMacroObject(Macro);
}

// ---------------------------------------------------------------------------------------------
// The object menu

namespace {

// The section edits of the menu, each on a whole list; the menu offers one only when it would
// change the list.
void CloseHullLines(TPolylineList& AList) {
  // Brings both ends of each line to Y = 0 at their own X and Z. The line (2,3,0), (2,4,5) becomes
  // (2,0,0), (2,3,0), (2,4,5), (2,0,5). An end already at exactly 0 gets no extra point, so a
  // second run changes nothing.
  for (int I = 0; I < AList.Count(); ++I) {
    TPolyline& Line = *AList.GetPolyline(I);
    if (Line.Count() == 0) continue;
    const TRPoint& First = *Line.GetPoint(0);
    if (First.Y != 0) Line.Insert(0, std::make_unique<TRPoint>(TMVector{First.X, 0, First.Z}));
    // The last point is read after the insertion, since the count may have grown by one.
    const TRPoint& Last = *Line.GetPoint(Line.Count() - 1);
    if (Last.Y != 0) Line.Add(Last.X, 0, Last.Z);
  }
}

void UnCloseHullLines(TPolylineList& AList) {
  for (int I = 0; I < AList.Count(); ++I) {
    TPolyline& Line = *AList.GetPolyline(I);
    // Removes at most one point from each end, and only where Y is exactly 0. The count is tested
    // again before the second removal because a line of one point may have just become empty.
    if (Line.Count() > 0 && Line.GetPoint(0)->Y == 0) Line.Delete(0);
    if (Line.Count() > 0 && Line.GetPoint(Line.Count() - 1)->Y == 0) Line.Delete(Line.Count() - 1);
  }
}

void UnCloseDeckLines(TPolylineList& AList) {
  for (int I = 0; I < AList.Count(); ++I) {
    TPolyline& Line = *AList.GetPolyline(I);
    if (Line.Count() == 0) continue;
    const int Last = Line.Count() - 1;
    // The end with the greater Z is taken as the deck end; at equal height it is the first point.
    // With ends (2,0,0) and (2,0,5) only the last point goes, so the lower end stays closed.
    if (Line.GetPoint(Last)->Z > Line.GetPoint(0)->Z) {
      if (Line.GetPoint(Last)->Y == 0) Line.Delete(Last);
    } else if (Line.GetPoint(0)->Y == 0) {
      Line.Delete(0);
    }
  }
}

void SetLinesClosed(TPolylineList& AList, bool AClosed) {
  for (int I = 0; I < AList.Count(); ++I) AList.GetPolyline(I)->SetClosed(AClosed);
}

void SortLinesByXAndStart(TPolylineList& AList) {
  // Sorting only reorders whole lines; the loop then works within each line, so the two steps do
  // not disturb each other.
  AList.XSort();
  for (int I = 0; I < AList.Count(); ++I) DefineSectionStartPoint(*AList.GetPolyline(I));
}

bool SameLines(const TPolylineList& A, const TPolylineList& B) {
  // Lines are compared by position with exact coordinates, so a mere change of order counts as a
  // difference. That is what lets the sort entries of the menu be tested in this way.
  if (A.Count() != B.Count()) return false;
  for (int I = 0; I < A.Count(); ++I) {
    const TPolyline& LA = *A.GetPolyline(I);
    const TPolyline& LB = *B.GetPolyline(I);
    if (LA.Count() != LB.Count() || LA.Closed() != LB.Closed()) return false;
    for (int P = 0; P < LA.Count(); ++P) {
      const TRPoint& PA = *LA.GetPoint(P);
      const TRPoint& PB = *LB.GetPoint(P);
      if (PA.X != PB.X || PA.Y != PB.Y || PA.Z != PB.Z) return false;
    }
  }
  return true;
}

} // namespace

void TGeoPList::PopulateObjectMenu(TGMenuItem& AObjectMenu) {
  TGeoDraggable::PopulateObjectMenu(AObjectMenu);
  AddMenuItem("-", {});
  // The stored entries point to items of an earlier menu, so they are dropped before new ones are
  // added. Each pairs a menu item with the edit that UpdateObjectMenu tries out to decide whether
  // to enable it.
  FLineEditItems.clear();
  AddMenuItem("Close / Unclose", {});
  FLineEditItems.push_back({AddSubMenuItem("Close Hull", [this](TObject* S) { CloseHull(S); }), CloseHullLines});
  FLineEditItems.push_back(
      {AddSubMenuItem("UnClose Hull", [this](TObject* S) { UnCloseHull(S); }), UnCloseHullLines});
  AddSubMenuItem("-", {});
  // The item runs the member function with its undo step, whereas the paired function is the bare
  // edit, which can run on a copy without touching the entity.
  FLineEditItems.push_back({AddSubMenuItem("Close Polylines", [this](TObject* S) { ClosePolylines(S); }),
                            [](TPolylineList& L) { SetLinesClosed(L, true); }});
  FLineEditItems.push_back({AddSubMenuItem("UnClose Polylines", [this](TObject* S) { UnClosePolylines(S); }),
                            [](TPolylineList& L) { SetLinesClosed(L, false); }});
  AddSubMenuItem("-", {});
  FLineEditItems.push_back(
      {AddSubMenuItem("UnClose Deck", [this](TObject* S) { UnCloseDeck(S); }), UnCloseDeckLines});
  AddMenuItem("Hull Section Sort", {});
  FLineEditItems.push_back(
      {AddSubMenuItem("By X Location", [this](TObject* S) { SortByX(S); }), [](TPolylineList& L) { L.XSort(); }});
  FLineEditItems.push_back({AddSubMenuItem("By X Location && Define Section Start Point",
                                           [this](TObject* S) { SortByXAndStart(S); }),
                            SortLinesByXAndStart});
  FLineEditItems.push_back({AddMenuItem("Make Unique Sections", [this](TObject* S) { MakeUniqueSections(S); }),
                            [](TPolylineList& L) { MergeSectionPieces(L); }});
  AddMenuItem("Reverse Points Order", [this](TObject* S) { ReversePoints(S); });
  AddMenuItem("-", {});
  AddMenuItem("Change Vertex Spacing...", [this](TObject* S) { ChangeVertexSpacing(S); });
  AddMenuItem("Change Section Spacing...", [this](TObject* S) { ChangeSectionSpacing(S); });
  if (HasSliceDialog()) AddMenuItem("Slice...", [this](TObject* S) { Slice(S); });
  AddMenuItem("Weld Polylines with Tolerance...", [this](TObject* S) { WeldWithTolerance(S); });
  AddMenuItem("Add Shell Thickness...", [this](TObject* S) { AddShellThickness(S); });
  AddMenuItem("Generate Web Frames...", [this](TObject* S) { GenerateWebFrames(S); });
  AddMenuItem("-", {});
  MExtractLine = AddMenuItem("Extract Selected Polyline", [this](TObject* S) { ExtractSelectedPolyline(S); });
  AddMenuItem("Explode", [this](TObject* S) { Explode(S); });
  AddMenuItem("Generate Polygon Mesh", [this](TObject* S) { GeneratePolygonMesh(S); });
  // Offered only when an entity class of that name is registered; the lookup answers the unknown
  // class for a name it does not find.
  if (GeometryClasses().GetClassByName("TPointCloud") != GeometryClasses().UnknownClass())
    AddMenuItem("Convert to PointCloud", [this](TObject* S) { ConvertToPointCloud(S); });
  MExtract = AddMenuItem("Extract Contours", [this](TObject* S) { ExtractContours(S); });
  AddMenuItem("-", {});
  MContours = AddMenuItem("Show Contours", [this](TObject* S) { ShowContoursClick(S); });
  MDirection = AddMenuItem("Show Direction", [this](TObject*) { SetDrawDirection(!FDrawDirection); });
  MCalSections = AddMenuItem("Show Calculation Sections", [this](TObject* S) { ShowCalculationSectionsClick(S); });
  MMirrored = AddMenuItem("Mirrored", [this](TObject* S) { MirroredClick(S); });
  MOutLine = AddMenuItem("Show Compartment Outline", [this](TObject*) { SetDrawCompartment(!FDrawCompartment); });
}

void TGeoPList::UpdateObjectMenu(TGMenuItem& AObjectMenu) {
  TGeoDraggable::UpdateObjectMenu(AObjectMenu);
  if (MCalSections) {
    // Depends on the style flag that DoUpdate keeps, so the entry is disabled as soon as a line is
    // no longer transverse.
    MCalSections->Checked = DrawCalculationSections();
    MCalSections->Enabled = FStyle.Contains(gsHasSectionArea);
  }
  // An edit that would leave the sections as they are is not offered.
  for (auto& [Item, Edit] : FLineEditItems) Item->Enabled = EditChangesLines(Edit);
  if (MExtractLine) MExtractLine->Enabled = Editing();
  if (MMirrored) MMirrored->Checked = Mirrored();
  if (MContours) MContours->Checked = DrawContours();
  if (MExtract) MExtract->Enabled = DrawContours();
  if (MOutLine) MOutLine->Checked = FDrawCompartment;
  if (MDirection) {
    MDirection->Checked = FDrawDirection;
    // Directions are drawn by DrawSections, which the compartment outline bypasses, so the switch
    // would have no visible effect there.
    MDirection->Enabled = !FDrawCompartment;
  }
}

bool TGeoPList::EditChangesLines(const std::function<void(TPolylineList&)>& AEdit) const {
  // The edit sees only the copy, which is why this can be const and leaves no undo step.
  std::unique_ptr<TPolylineList> Copy = FPolyList->Copy();
  AEdit(*Copy);
  return !SameLines(*Copy, *FPolyList);
}

void TGeoPList::CloseHull(TObject*) {
  ModifyUndo();
  CloseHullLines(*FPolyList);
  GeometryChange(true);
  Draw();
}

void TGeoPList::UnCloseHull(TObject*) {
  ModifyUndo();
  // Erased before points are removed, as the old shape cannot be drawn afterwards.
  Undraw();
  UnCloseHullLines(*FPolyList);
  GeometryChange(true);
  Draw();
}

void TGeoPList::UnCloseDeck(TObject*) {
  ModifyUndo();
  Undraw();
  UnCloseDeckLines(*FPolyList);
  GeometryChange(true);
  Draw();
}

void TGeoPList::ClosePolylines(TObject*) {
  ModifyUndo();
  SetLinesClosed(*FPolyList, true);
  GeometryChange(true);
  Draw();
}

void TGeoPList::UnClosePolylines(TObject*) {
  // Opening the polylines is undone like every other change of the menu.
  ModifyUndo();
  Undraw();
  SetLinesClosed(*FPolyList, false);
  GeometryChange(true);
  Draw();
}

void TGeoPList::SortByX(TObject*) {
  Undraw();
  // XSort records the undo step and reports the change, so neither is repeated here.
  XSort();
  Draw();
}

void TGeoPList::SortByXAndStart(TObject*) {
  XSortAndDefineSectionStartPoint();
  Redraw();
  // The start points were set after the report made inside XSort, so anything worked out from the
  // lines in between has to be renewed.
  GeometryChange(true);
}

void TGeoPList::MakeUniqueSections(TObject*) {
  // Works on a copy and leaves the undo step to ReplaceData, so the list is untouched until the
  // merged sections are ready.
  std::unique_ptr<TPolylineList> Copy = FPolyList->Copy();
  MergeSectionPieces(*Copy);
  ReplaceData(std::move(Copy));
}

void TGeoPList::ReversePoints(TObject*) {
  ModifyUndo();
  Undraw();
  // Only the order of points within each line is turned round; the order of the lines stays.
  for (int I = 0; I < FPolyList->Count(); ++I) FPolyList->GetPolyline(I)->ReversePointOrder();
  GeometryChange(true);
  Draw();
}

void TGeoPList::ReplaceData(std::unique_ptr<TPolylineList> AData) {
  // Common end of the edits prepared on a copy. Undo and erase need the old lines, so both come
  // before Clear. The list object is refilled and not exchanged, because the representation points
  // to it.
  ModifyUndo();
  Undraw();
  FPolyList->Clear();
  FPolyList->Transfer(*AData);
  GeometryChange(true);
  Draw();
  RefreshFrame();
}

std::vector<TGeometry*> TGeoPList::ReplaceSelf(std::vector<std::unique_ptr<TGeometry>> ANew) {
  std::vector<TGeometry*> Added;
  // Without a document there is nowhere to put the new entities; they are destroyed with ANew and
  // this entity stays.
  if (FOwner == nullptr) return Added;
  // The owner is copied to a local variable, and after DeleteSelf only locals are used, because
  // the entity may be gone by then. The callers likewise return without touching a member.
  TGeometryList* List = FOwner;
  InHullObjectUpdate(*List, [&] {
    Undraw();
    // The new entities are built from copies of the lines before this call, so they do not depend
    // on the entity being deleted.
    for (auto& New : ANew) Added.push_back(List->Add(std::move(New)));
    DeleteSelf();
  });
  return Added;
}

std::vector<TGeometry*> TGeoPList::ExtractSelectedPolyline(TObject* Sender) {
  if (!Editing() || FOwner == nullptr) return {};
  // Taking one of two lines would leave a list with a single line, so a list of fewer than three
  // is split up completely.
  if (FPolyList->Count() < 3) return Explode(Sender);
  TPolyline* Line = SelectLine();
  if (Line == nullptr) return {};
  std::vector<TGeometry*> Added;
  TGeometryList* List = FOwner;
  InHullObjectUpdate(*List, [&] {
    ModifyUndo();
    // The copy must be made before the deletion, since Line belongs to the list and is invalid
    // afterwards.
    std::unique_ptr<TGeometry> Pline = PListPlineOf(*Line);
    FPolyList->Delete(Line);
    GeometryChange(true);
    Added.push_back(List->Add(std::move(Pline)));
  });
  return Added;
}

std::vector<TGeometry*> TGeoPList::Explode(TObject*) {
  std::vector<std::unique_ptr<TGeometry>> New;
  for (int I = 0; I < FPolyList->Count(); ++I) New.push_back(PListPlineOf(*FPolyList->GetPolyline(I)));
  return ReplaceSelf(std::move(New));
}

TGeometry* TGeoPList::WeldWithTolerance(TObject*) {
  std::string Text = "0.001";
  // Cancelling gives nullptr, which the caller also gets when welding keeps this entity. Text that
  // is no number throws before anything is changed.
  if (!PlatformServices().InputQuery("Weld Polylines with Tolerance", "Max tolerance between lines:", Text))
    return nullptr;
  double Tolerance = 0;
  if (!TryTextToFloat(Text, Tolerance)) throw Exception("Unable to convert text to number");
  TGeometry* Replacement = nullptr;
  WeldWithTolerance(Tolerance, &Replacement);
  return Replacement;
}

void TGeoPList::WeldWithTolerance(double ATolerance, TGeometry** AReplacement) {
  // Cleared first, so that every early return leaves a defined answer.
  if (AReplacement != nullptr) *AReplacement = nullptr;
  std::unique_ptr<TPolylineList> Welded;
  {
    TBusyCursor Busy;
    Welded = WeldPolylineListWithTolerance(*FPolyList, ATolerance);
  }
  // No result from the weld means there is nothing to replace, and no undo step is made.
  if (!Welded) return;
  // A single remaining line no longer needs a list, so a polyline entity takes this one's place.
  // Three lines welded into two stay in this entity. Without an owner even a single line is kept
  // as a list.
  if (Welded->Count() == 1 && FOwner != nullptr) {
    std::vector<std::unique_ptr<TGeometry>> New;
    New.push_back(PListPlineOf(*Welded->GetPolyline(0)));
    std::vector<TGeometry*> Added = ReplaceSelf(std::move(New));
    if (AReplacement != nullptr && !Added.empty()) *AReplacement = Added.front();
    return;
  }
  ReplaceData(std::move(Welded));
}

void TGeoPList::ConvertToPointCloud(TObject*) {
  auto Points = std::make_unique<TPolyline>();
  // The points of all lines are gathered into one polyline purely as a carrier; where a line began
  // is lost.
  for (int I = 0; I < FPolyList->Count(); ++I) Points->AddPoints(*FPolyList->GetPolyline(I));
  std::unique_ptr<TGeometry> Cloud = MakeRegisteredEntity("TPointCloud", *Points);
  // If the class is not registered or cannot take the data, the entity is left as it was.
  if (!Cloud) return;
  std::vector<std::unique_ptr<TGeometry>> New;
  New.push_back(std::move(Cloud));
  ReplaceSelf(std::move(New));
}

void TGeoPList::ChangeSectionSpacing(TObject*) {
  const auto& Hook = PolylineListDialogHooks().SectionSpacing;
  if (!Hook) return;
  std::unique_ptr<TPolylineList> Copy = FPolyList->Copy();
  // The dialog edits the copy itself, so answering false, for example on cancel, discards its work
  // and leaves the list untouched.
  if (!Hook(*Copy)) return;
  ReplaceData(std::move(Copy));
}

void TGeoPList::ChangeVertexSpacing(TObject*) {
  const TVertexMod Mod = ExecuteVertexDialogForList(*FPolyList);
  // An option of zero or less means that no change was chosen.
  if (Mod.SpacingOption <= 0) return;
  std::unique_ptr<TPolylineList> Copy = FPolyList->Copy();
  {
    TBusyCursor Busy;
    ApplyVertexModToList(*Copy, Mod);
  }
  ReplaceData(std::move(Copy));
}

void TGeoPList::AddShellThickness(TObject*) {
  std::string Text = "0.000";
  if (!PlatformServices().InputQuery("Add Shell Thickness", "Shell Thickness:", Text)) return;
  double Thickness = 0;
  if (!TryTextToFloat(Text, Thickness)) throw Exception("Unable to convert text to number");
  AddShellThickness(Thickness);
}

void TGeoPList::AddShellThickness(double AThickness) {
  std::unique_ptr<TPolylineList> Copy = FPolyList->Copy();
  // Each section is offset within itself in the copy, and the result goes in as one undo step.
  for (int I = 0; I < Copy->Count(); ++I) OffsetSectionPolyline(*Copy->GetPolyline(I), AThickness);
  ReplaceData(std::move(Copy));
}

TGeometry* TGeoPList::GenerateWebFrames(TObject*) {
  const auto& Hook = PolylineListDialogHooks().WebFrames;
  double Depth = 0, Thickness = 0;
  // The order of the tests matters: the hook is checked before it is called, and the call fills
  // Depth and Thickness before they are compared with 0. The frames are added beside this entity,
  // which stays in the document.
  if (!Hook || !Hook(Depth, Thickness) || Depth == 0 || Thickness == 0 || FOwner == nullptr) return nullptr;
  std::unique_ptr<TPolygonList> Plates = SectionPlatesMesh(*FPolyList, Depth, Thickness);
  if (!Plates) return nullptr;
  std::unique_ptr<TGeometry> Mesh = MakeRegisteredEntity("TPolygonList", *Plates);
  if (!Mesh) return nullptr;
  TGeometry* Added = FOwner->Add(std::move(Mesh));
  Added->Draw();
  return Added;
}

TGeometry* TGeoPList::GeneratePolygonMesh(TObject*) {
  const auto& Hook = PolylineListDialogHooks().PolyMesh;
  double Length = 0, Knuckle = 0;
  bool CapStart = false, CapEnd = false;
  if (!Hook || !Hook(Length, Knuckle, CapStart, CapEnd) || FOwner == nullptr) return nullptr;
  std::unique_ptr<TPolygonList> Mesh = MeshRedistributedPolylines(*FPolyList, Knuckle, Length);
  // An empty mesh stands in when the lines give none, so that the caps can still be added to it.
  if (!Mesh) Mesh = std::make_unique<TPolygonList>();
  auto Cap = [&](const TPolyline& AEnd, bool AFlip) {
    // The end line is spread with the same knuckle and length values as the mesh, and closed,
    // before it is filled with triangles. It is a copy, so the section itself keeps its points.
    std::unique_ptr<TPolyline> Copy = AEnd.Copy();
    RedistributeBetweenKnuckles(*Copy, Knuckle, Length);
    Copy->SetClosed(true);
    std::unique_ptr<TPolygonList> Triangles = MeshPolyline(*Copy);
    if (!Triangles) return;
    // The two ends of the hull face opposite ways, so the start cap is turned round against the
    // end cap.
    if (AFlip) Triangles->FlipNormals();
    Mesh->TransferList(*Triangles);
  };
  // First and Last need at least one line. They are the ends of the list order, so the caps sit at
  // the ends of the hull only if the sections are in order.
  if (FPolyList->Count() > 0) {
    if (CapStart) Cap(*FPolyList->First(), true);
    if (CapEnd) Cap(*FPolyList->Last(), false);
  }
  std::unique_ptr<TGeometry> Entity = MakeRegisteredEntity("TPolygonList", *Mesh);
  if (!Entity) return nullptr;
  TGeometry* Added = FOwner->Add(std::move(Entity));
  Added->Draw();
  return Added;
}

std::vector<TGeometry*> TGeoPList::Slice(TObject*) {
  TMPlane Plane;
  bool Close = false;
  // The dialog fills Plane and Close; on cancel they are not used and the entity stays.
  if (!ShowSliceDialog("Polyline List", FOwner, true, Close, Plane)) return {};
  std::vector<std::unique_ptr<TGeometry>> New;
  // Each pass collects the pieces on one side of the plane. A side without pieces is skipped, so a
  // plane that misses the lines gives one new list and not an empty second one.
  for (int Side : {-1, 1}) {
    std::unique_ptr<TPolylineList> Pieces = SplitPolylinesByPlane(*FPolyList, Side, Plane, false, Close);
    if (!Pieces || Pieces->Count() == 0) continue;
    auto Part = std::make_unique<TGeoPList>();
    Part->PolyList().Transfer(*Pieces);
    New.push_back(std::move(Part));
  }
  return ReplaceSelf(std::move(New));
}

TGeometry* TGeoPList::ExtractContours(TObject*) {
  // Contours can only be extracted while they are shown, the same condition that enables the menu
  // entry.
  if (!DrawContours() || FOwner == nullptr) return nullptr;
  return AddContoursAsPolylineList(*FOwner, Representation());
}

// ---------------------------------------------------------------------------------------------
// Multi-selection actions

void ShowSelectedPolylineListsAsCompartments(TGeometryList& AList, bool ACompartment) {
  InHullObjectUpdate(AList, [&] {
    // The setter ignores lists that already have the wanted state, so only those that change are
    // redrawn.
    for (TGeoPList* L : SelectedPLists(AList)) L->SetDrawCompartment(ACompartment);
  });
}

void ShowSelectedPolylineListDirections(TGeometryList& AList, bool AShow) {
  InHullObjectUpdate(AList, [&] {
    for (TGeoPList* L : SelectedPLists(AList)) L->SetDrawDirection(AShow);
  });
}

TGeometry* CombineSelectedPolylineLists(TGeometryList& AList) {
  TGeometry* Added = nullptr;
  InHullObjectUpdate(AList, [&] {
    auto Combined = std::make_unique<TGeoPList>();
    // The lines have to be gathered before ClearSelection, because SelectedPLists finds its lists
    // by the selection.
    for (TGeoPList* L : SelectedPLists(AList)) Combined->PolyList().AddList(L->PolyList());
    AList.ClearSelection();
    Added = AList.Add(std::move(Combined));
    Added->Draw();
  });
  return Added;
}

std::vector<TGeometry*> ExplodeSelectedPolylineLists(TGeometryList& AList) {
  std::vector<TGeometry*> Added;
  InHullObjectUpdate(AList, [&] {
    // The loop runs over a snapshot, so neither the added polylines nor the deletions disturb it.
    // Each list is deleted only after its last line has been copied.
    for (TGeoPList* L : SelectedPLists(AList)) {
      for (int I = 0; I < L->PolyList().Count(); ++I) Added.push_back(AList.Add(PListPlineOf(*L->PolyList().GetPolyline(I))));
      AList.Delete(L);
    }
  });
  return Added;
}

void AddSelectedPolylinesToPolylineList(TGeometryList& AList) {
  // The target is fixed before the update starts; with no list or several selected nothing happens
  // and no undo step is made.
  std::vector<TGeoPList*> Lists = SelectedPLists(AList);
  if (Lists.size() != 1) return;
  TGeoPList* Target = Lists.front();
  InHullObjectUpdate(AList, [&] {
    Target->ModifyUndo();
    // The polylines are collected first, since deleting them inside a loop over AList would shift
    // the indexes and skip some.
    std::vector<TGeometry*> Plines;
    for (int I = 0; I < AList.Count(); ++I)
      if (AList.GetObject(I)->Selected() && IsExactPline(AList.GetObject(I))) Plines.push_back(AList.GetObject(I));
    for (TGeometry* G : Plines) {
      auto Copy = std::make_unique<TPolyline>();
      // The points are copied before the entity is deleted, as the target list must own its line.
      // The cast is sound because IsExactPline has checked the class.
      Copy->Assign(static_cast<TGeoPline*>(G)->Polyline());
      Target->PolyList().Add(std::move(Copy));
      AList.Delete(G);
    }
    // Reported once after the last line, so the target is updated a single time however many
    // polylines were added.
    Target->GeometryChange(true);
  });
}


} // namespace hulvane
