/*
 * Gives surface entities their shared behaviour: analysis, hydrostatics, drawing, picking, menus,
 * scripts, conversion, edge snapping and file keys. Most of it runs through one cached
 * representation, which GetRepresentation makes on demand from the data of PolySurface and which
 * ChangeHook resets when the geometry changes. The ADraggable flag decides how eager this is:
 * drawing and picking a draggable surface use a representation only if there is one, while the
 * other kinds update and build it when asked. A design draught read from a file or copied from
 * another entity waits in the entity until a representation is made to take it. The template
 * bodies live here, so the explicit instantiations fix which entity bases can be used.
 */
#include "entities/surfaces/GeoSurface.h"

#include <cmath>
#include <istream>
#include <limits>
#include <optional>
#include <ostream>
#include <stdexcept>

#include "entities/curves/GeoPline.h"
#include "entities/surfaces/GeoMesh.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/ZtColors.h"
#include "foundation/ZtWinTools.h"
#include "model/GeometryFile.h"
#include "model/GeometrySetTexts.h"
#include "kernel/Curve.h"
#include "kernel/PolygonList.h"
#include "kernel/PolylineAlgorithms.h"
#include "kernel/PolylineList.h"
#include "kernel/PolylineListCutting.h"
#include "kernel/BSpline.h"
#include "kernel/BSplineClosestPoint.h"
#include "kernel/BSplineSurface.h"
#include "kernel/GregorySurface.h"
#include "foundation/ScreenGeometry.h"
#include "kernel/Surface.h"
#include "model/GeometryClasses.h"
#include "model/GeometryMenu.h"
#include "kernel/SurfaceList.h"
#include "model/GeometryList.h"
#include "model/GeometryMessages.h"
#include "model/GeometrySettings.h"
#include "model/GeometrySnapInfo.h"
#include "script/Parser.h"
#include "view3d/GLRoutines.h"

namespace hulvane {

namespace {

// The pick distance of a surface with no lines to pick: the largest double, so no real screen
// distance can lose against it.
constexpr double SurfaceNotHit = std::numeric_limits<double>::max();

// Only the prefix of an error text. It follows the template flag, so a draggable base instantiated
// with false reports itself as TGeoSurface.
const char* SurfaceBaseName(bool ADraggable) { return ADraggable ? "TGeoDraggableSurface" : "TGeoSurface"; }

bool IsSurfaceEntity(const TGeometry& G) {
  return G.InheritsFrom(TGeoSurface::ClassInfo) || G.InheritsFrom(TGeoDraggableSurface::ClassInfo);
}

} // namespace

template <class TBase, bool ADraggable>
TSurfaceEntityOf<TBase, ADraggable>::TSurfaceEntityOf() {
  // The styles are added to those the base constructor has set, not put in their place.
  TGeomStyles Styles = this->Style();
  for (TGeomStyle S : {gsHasMirrored, gsHasOutline, gsHasParameters, gsHasContours, gsHasRepresentation,
                       gsHasSurfaceCurvature, gsHasHydrostatics, gsHasSectionArea})
    Styles.Include(S);
  if (ADraggable) Styles.Include(gsHasBSplineSurface);
  this->SetStyle(Styles);
  // Parameter lines start switched on for draggable surfaces. WriteDraggableSurfaceKeys relies on
  // this default: it writes DrawParameters only when it is off.
  if (ADraggable) {
    TGeomStates States = this->State();
    States.Include(gsParameters);
    this->SetState(States);
  }
}

template <class TBase, bool ADraggable>
TSurfaceEntityOf<TBase, ADraggable>::~TSurfaceEntityOf() = default;

// Returns the cached representation or makes one from the entity's data. A single surface is tried
// first, then a representation the entity makes itself, then a list of surfaces. Without data a
// draggable surface throws and the others return null, so callers have to test the result.
template <class TBase, bool ADraggable>
TSurfaceAnalysisRepresentation* TSurfaceEntityOf<TBase, ADraggable>::GetRepresentation() {
  // DoUpdate calls this method, so the FUpdating test keeps an update from starting another one
  // inside itself.
  if (!ADraggable && this->Invalidated() && !this->FUpdating) this->Update(false);
  // From here on everything runs once per representation: quality, handlers and a waiting draught
  // are set only when a new one is made.
  if (FRepresentation) return FRepresentation.get();
  TObject* Data = PolySurface();
  if (auto* Surface = dynamic_cast<TSurface*>(Data)) {
    auto Rep = std::make_unique<TSurfaceRepresentation>(Surface);
    Rep->SetQuality(GeometrySettings().SurfaceRealisationQuality);
    Rep->OnRequestSurfaceCount = [this](THullRepresentation*, int& ACount) {
      ACount = SupplySurfaceCountToRepresentation();
    };
    FRepresentation = std::move(Rep);
  } else if (auto Own = MakeOwnRepresentation(); Own != nullptr || dynamic_cast<TSurfaces*>(Data) != nullptr) {
    auto Rep = Own ? std::move(Own) : std::make_unique<TSurfacesRepresentation>(dynamic_cast<TSurfaces*>(Data));
    Rep->SetQuality(GeometrySettings().SurfaceRealisationQuality);
    if (ADraggable)
      Rep->OnRequestSurfaceCount = [this](THullRepresentation*, int& ACount) {
        ACount = SupplySurfaceCountToRepresentation();
      };
    FRepresentation = std::move(Rep);
  } else if (Data != nullptr || ADraggable) {
    throw Exception(std::string(SurfaceBaseName(ADraggable)) +
                    ".GetRepresentation - Unassigned or incorrect surface for representation");
  } else {
    return nullptr;
  }
  // The callback holds a plain pointer to the entity, which is sound because the entity owns the
  // representation.
  FRepresentation->OnRequestContours = [this](THullRepresentation*, TContours*& AContours) {
    AContours = SupplyContoursToRepresentation();
  };
  // A waiting draught is handed over once and the flag cleared; after that the representation
  // holds the value. A file's DesignDraught=1.250 stays in FStoredDesignDraught until the first
  // call that gets here.
  if (FHasStoredDesignDraught) {
    FRepresentation->SetDraught(FStoredDesignDraught);
    FHasStoredDesignDraught = false;
  }
  return FRepresentation.get();
}

template <class TBase, bool ADraggable>
TContours* TSurfaceEntityOf<TBase, ADraggable>::SupplyContoursToRepresentation() {
  if (this->Owner() == nullptr) {
    // A draggable surface outside a document has no stations to offer.
    if (ADraggable) return nullptr;
    throw Exception("TGeoSurface.SupplyContoursToRepresentation - Owner not yet available");
  }
  return this->Owner()->Contours();
}

// Counts the surface entities of the document, hidden and unselected ones included. A draggable
// surface being edited answers 1 without walking the list, so in a document of ten surfaces the
// answer drops from 10 to 1 during the edit.
template <class TBase, bool ADraggable>
int TSurfaceEntityOf<TBase, ADraggable>::SupplySurfaceCountToRepresentation() {
  if (ADraggable && this->Editing()) return 1;
  if (this->Owner() == nullptr) return 0;
  int Count = 0;
  for (int I = 0; I < this->Owner()->Count(); ++I)
    if (IsSurfaceEntity(*this->Owner()->GetObject(I))) ++Count;
  return Count;
}

// --- design draught

template <class TBase, bool ADraggable>
bool TSurfaceEntityOf<TBase, ADraggable>::GetHasDesignDraught() const {
  // Looks only at an existing representation and never builds one. A draught still waiting is not
  // reported here; HasStoredDesignDraught covers both places.
  return FRepresentation && FRepresentation->HasDraught();
}

template <class TBase, bool ADraggable>
double TSurfaceEntityOf<TBase, ADraggable>::GetDesignDraught() {
  TSurfaceAnalysisRepresentation* Rep = GetRepresentation();
  return Rep != nullptr ? Rep->Draught() : 0.0;
}

// The waiting value is dropped before GetRepresentation is called, which would otherwise install
// it ahead of the new one.
template <class TBase, bool ADraggable>
void TSurfaceEntityOf<TBase, ADraggable>::SetDesignDraught(double Value) {
  FHasStoredDesignDraught = false;
  TSurfaceAnalysisRepresentation* Rep = GetRepresentation();
  if (Rep == nullptr) return;
  Rep->SetDraught(Value);
  this->Invalidate();
  this->Redraw();
}

// Keeps the draught without building a representation, which suits loading, when the surface may
// not be complete. The value is taken up only when GetRepresentation makes a new representation,
// not by one that already exists.
template <class TBase, bool ADraggable>
void TSurfaceEntityOf<TBase, ADraggable>::SetStoredDesignDraught(double Value) {
  FHasStoredDesignDraught = true;
  FStoredDesignDraught = Value;
}

template <class TBase, bool ADraggable>
bool TSurfaceEntityOf<TBase, ADraggable>::HasStoredDesignDraught() const {
  return FHasStoredDesignDraught || (FRepresentation && FRepresentation->HasDraught());
}

// A draught in the representation wins over a waiting one, since it is the one in use. Zero means
// there is neither; ask HasStoredDesignDraught to tell that from a draught of 0.
template <class TBase, bool ADraggable>
double TSurfaceEntityOf<TBase, ADraggable>::GetStoredDesignDraught() const {
  if (FRepresentation && FRepresentation->HasDraught()) return FRepresentation->Draught();
  if (FHasStoredDesignDraught) return FStoredDesignDraught;
  return 0.0;
}

// --- forwarded hull services

template <class TBase, bool ADraggable>
THydrostaticsSummary TSurfaceEntityOf<TBase, ADraggable>::GetHydrostatics() {
  // The check comes before the representation is fetched because it may regenerate the surface.
  RequireMeasurable();
  TSurfaceAnalysisRepresentation* Rep = GetRepresentation();
  return Rep != nullptr ? Rep->Hydrostatics() : THydrostaticsSummary{};
}

// Falls back to the base class both when there is no representation and when the representation
// returns no summary.
template <class TBase, bool ADraggable>
TSectionsSummary TSurfaceEntityOf<TBase, ADraggable>::GetSectionArea() {
  RequireMeasurable();
  TSurfaceAnalysisRepresentation* Rep = GetRepresentation();
  if (Rep == nullptr) return TBase::GetSectionArea();
  std::unique_ptr<TSectionsSummary> Summary = Rep->EvaluateSectionArea(Rep->Waterplane());
  if (!Summary) return TBase::GetSectionArea();
  return std::move(*Summary);
}

template <class TBase, bool ADraggable>
TPolylineList* TSurfaceEntityOf<TBase, ADraggable>::GetCalculationSections() {
  RequireMeasurable();
  TSurfaceAnalysisRepresentation* Rep = GetRepresentation();
  return Rep != nullptr ? Rep->CalculationSections() : nullptr;
}

template <class TBase, bool ADraggable>
THullRepresentation* TSurfaceEntityOf<TBase, ADraggable>::GetHullRepresentation() {
  return GetRepresentation();
}

template <class TBase, bool ADraggable>
THydrostaticsSummary TSurfaceEntityOf<TBase, ADraggable>::EvaluateHydrostatics(const TMPlane& Waterplane) {
  // The plane may belong to the surface that the check regenerates.
  const TMPlane Plane = Waterplane;
  RequireMeasurable();
  TSurfaceAnalysisRepresentation* Rep = GetRepresentation();
  return Rep != nullptr ? Rep->EvaluateHydrostatics(Plane) : THydrostaticsSummary{};
}

template <class TBase, bool ADraggable>
TSectionsSummary TSurfaceEntityOf<TBase, ADraggable>::EvaluateSectionArea(const TMPlane& Waterplane) {
  // Copied for the same reason as in EvaluateHydrostatics: the plane is still needed after the
  // check, here also for the two fallbacks.
  const TMPlane Plane = Waterplane;
  RequireMeasurable();
  TSurfaceAnalysisRepresentation* Rep = GetRepresentation();
  if (Rep == nullptr) return TBase::EvaluateSectionArea(Plane);
  std::unique_ptr<TSectionsSummary> Summary = Rep->EvaluateSectionArea(Plane);
  if (!Summary) return TBase::EvaluateSectionArea(Plane);
  return std::move(*Summary);
}

// The target is cleared only once usable data is found; with data of another kind, or none, it
// keeps its former contents.
template <class TBase, bool ADraggable>
void TSurfaceEntityOf<TBase, ADraggable>::AsSurfaces(TSurfaces& ASurfaces) {
  TObject* Data = PolySurface();
  if (auto* Surface = dynamic_cast<TSurface*>(Data)) {
    ASurfaces.Clear();
    ASurfaces.Add(Surface);
  } else if (auto* List = dynamic_cast<TSurfaces*>(Data)) {
    ASurfaces.Clear();
    for (int I = 0; I < List->Count(); ++I) ASurfaces.Add(List->GetSurface(I));
  }
}

// --- switches

template <class TBase, bool ADraggable>
void TSurfaceEntityOf<TBase, ADraggable>::SetDrawNormal(bool Value) {
  if (Value == FDrawNormal) return;
  // Undrawing goes by the current flags, so it has to happen before the flag changes; otherwise
  // the normals on screen would not be covered.
  this->Undraw();
  FDrawNormal = Value;
  this->Draw();
}

// Keeps the state flag and the mode in step: the flag is set exactly when the mode is not amOff.
// Switching on with no mode chosen picks isophotes, and switching off forgets the mode.
template <class TBase, bool ADraggable>
void TSurfaceEntityOf<TBase, ADraggable>::SetDrawSurfaceCurvature(bool Value) {
  if (!this->Style().Contains(gsHasSurfaceCurvature)) return;
  if (Value == this->State().Contains(gsSurfaceCurvature)) return;
  TGeomStates States = this->State();
  if (Value) {
    States.Include(gsSurfaceCurvature);
    if (FSurfaceAnalysisMode == amOff) FSurfaceAnalysisMode = amIsophotes;
  } else {
    States.Exclude(gsSurfaceCurvature);
    FSurfaceAnalysisMode = amOff;
  }
  this->SetState(States);
  this->Invalidate();
  this->Redraw();
}

// The other way into the same pair: the flag is derived from the mode, so amOff also switches the
// analysis off. Both are set before the redraw, which reads both.
template <class TBase, bool ADraggable>
void TSurfaceEntityOf<TBase, ADraggable>::SetSurfaceAnalysisMode(TGeoSurfaceAnalysisMode Value) {
  if (Value == FSurfaceAnalysisMode) return;
  if (!ADraggable) this->Undraw();
  TGeomStates States = this->State();
  if (Value != amOff)
    States.Include(gsSurfaceCurvature);
  else
    States.Exclude(gsSurfaceCurvature);
  this->SetState(States);
  FSurfaceAnalysisMode = Value;
  this->Invalidate();
  this->Redraw();
}

template <class TBase, bool ADraggable>
void TSurfaceEntityOf<TBase, ADraggable>::OnAnalysisOff(TObject*) {
  if (this->DrawSurfaceCurvature()) SetDrawSurfaceCurvature(false);
}

// --- drawing

template <class TBase, bool ADraggable>
void TSurfaceEntityOf<TBase, ADraggable>::DrawCurvatureRepresentation(IGraphics& View) {
  if (!FRepresentation) return;
  FRepresentation->SetSurfaceAnalysisOptions(GeometrySettings().SurfaceAnalysisOptions);
  switch (FSurfaceAnalysisMode) {
    case amIsophotes: FRepresentation->DrawIsophotes(View); break;
    case amGaussianCurvature: FRepresentation->DrawGaussianCurvature(View); break;
    case amMeanCurvature: FRepresentation->DrawMeanCurvature(View); break;
    case amPrincipleCurvature: FRepresentation->DrawPrincipleCurvature(View); break;
    case amOff: break;
  }
}

template <class TBase, bool ADraggable>
void TSurfaceEntityOf<TBase, ADraggable>::UndrawCurvatureRepresentation(IGraphics& View) {
  if (!FRepresentation) return;
  if (TSurfaceAnalysis* Analysis = FRepresentation->SurfaceAnalysis()) Analysis->DrawSolid(View, false);
}

template <class TBase, bool ADraggable>
void TSurfaceEntityOf<TBase, ADraggable>::DrawOutlineCurves(IGraphics& View) {
  if (FRepresentation) FRepresentation->DrawOutline(View);
}

template <class TBase, bool ADraggable>
void TSurfaceEntityOf<TBase, ADraggable>::DrawParametersCurves(IGraphics& View) {
  if (FRepresentation) FRepresentation->DrawParameters(View);
}

template <class TBase, bool ADraggable>
void TSurfaceEntityOf<TBase, ADraggable>::DrawContourCurves(IGraphics& View) {
  if (FRepresentation) FRepresentation->DrawIntersections(View);
}

template <class TBase, bool ADraggable>
void TSurfaceEntityOf<TBase, ADraggable>::UndrawContourCurves(IGraphics& View) {
  if (FRepresentation) FRepresentation->DrawIntersectionsNoColor(View);
}

template <class TBase, bool ADraggable>
void TSurfaceEntityOf<TBase, ADraggable>::DrawCalculationSectionCurves(IGraphics& View) {
  if (FRepresentation) FRepresentation->DrawCalculationSections(View);
}

template <class TBase, bool ADraggable>
void TSurfaceEntityOf<TBase, ADraggable>::DrawWaterplane(IGraphics& View) {
  if (FRepresentation) FRepresentation->DrawWaterplane(View);
}

template <class TBase, bool ADraggable>
void TSurfaceEntityOf<TBase, ADraggable>::DrawCentreOfBuoyancy(IGraphics& View) {
  if (FRepresentation) FRepresentation->DrawCentreOfBuoyancy(View);
}

template <class TBase, bool ADraggable>
void TSurfaceEntityOf<TBase, ADraggable>::DrawRaw(IGraphics& View) {
  if (FRepresentation) FRepresentation->DrawOutline(View);
}

template <class TBase, bool ADraggable>
void TSurfaceEntityOf<TBase, ADraggable>::Render(IGraphics& View) {
  // A draggable surface is rendered only from a representation it already has, and is drawn as
  // lines otherwise; the other kinds build theirs here.
  TSurfaceAnalysisRepresentation* Rep = ADraggable ? FRepresentation.get() : GetRepresentation();
  if (Rep == nullptr) {
    this->Draw(View);
    return;
  }
  SetGLMaterial(this->Color(), clWhite, 110);
  // Set on each call, because the mirror flag may have changed since DoUpdate last passed it on.
  Rep->SetMirrored(this->Mirrored());
  Rep->Render(View);
}

// --- menus

template <class TBase, bool ADraggable>
TGMenuItem* TSurfaceEntityOf<TBase, ADraggable>::AddSurfaceAnalysisMenu() {
  TGMenuItem* Item = this->AddMenuItem("Show Surface Analysis", nullptr);
  this->AddSubMenuItem("Gaussian Curvature", [this](TObject* S) { OnGaussianCurvature(S); });
  this->AddSubMenuItem("Mean Curvature", [this](TObject* S) { OnMeanCurvature(S); });
  this->AddSubMenuItem("Principle Curvature", [this](TObject* S) { OnPrincipleCurvature(S); });
  this->AddSubMenuItem("Zebra (Isophotes)", [this](TObject* S) { OnIsophotes(S); });
  this->AddSubMenuItem("Off", [this](TObject* S) { OnAnalysisOff(S); });
  return Item;
}

template <class TBase, bool ADraggable>
void TSurfaceEntityOf<TBase, ADraggable>::UpdateSurfaceAnalysisMenu(TGMenuItem& Item) {
  const bool On = this->DrawSurfaceCurvature();
  Item.Checked = On;
  // In the order in which AddSurfaceAnalysisMenu adds the items; "Off" follows as the fifth and
  // has no entry here.
  const TGeoSurfaceAnalysisMode Modes[] = {amGaussianCurvature, amMeanCurvature, amPrincipleCurvature,
                                           amIsophotes};
  for (int I = 0; I < Item.Count() && I < 5; ++I) {
    TGMenuItem* Sub = Item.Items(I);
    // With the analysis on and the mode amMeanCurvature only item 1 is ticked; with it off only
    // item 4 is. The I < 4 test also keeps the index inside Modes.
    Sub->Checked = I < 4 ? On && FSurfaceAnalysisMode == Modes[I] : !On;
    // "Off" only acts while an analysis is shown.
    if (I == 4) Sub->Enabled = On;
  }
}

// Adds the polygon form of the surface to the document as an entity of its own. Each missing piece
// ends the call quietly, and the entity is made before BeginUpdate, so no early return leaves an
// update open.
template <class TBase, bool ADraggable>
void TSurfaceEntityOf<TBase, ADraggable>::OnCreatePolygonMesh(TObject*) {
  TSurfaceAnalysisRepresentation* Rep = GetRepresentation();
  if (Rep == nullptr || this->Owner() == nullptr) return;
  TPolygonList* Polygons = Rep->PolygonRepresentation();
  if (Polygons == nullptr) return;
  std::unique_ptr<TGeometry> Entity = MakeRegisteredEntity("TPolygonList", *Polygons);
  if (!Entity) return;
  TGeometryList* List = this->Owner();
  List->BeginUpdate({uoFinishEditing, uoShowHourGlass});
  List->Add(std::move(Entity));
  List->EndUpdate(false);
}

template <class TBase, bool ADraggable>
void TSurfaceEntityOf<TBase, ADraggable>::OnExtractContours(TObject*) {
  TSurfaceAnalysisRepresentation* Rep = GetRepresentation();
  if (Rep == nullptr || this->Owner() == nullptr) return;
  TPolylineList* Intersections = Rep->Intersections();
  if (Intersections == nullptr) return;
  // The lines belong to the representation, which still draws them in colour, so the colour is
  // removed from a copy.
  TPolylineList Copy;
  Copy.Assign(*Intersections);
  Copy.RemoveColor();
  std::unique_ptr<TGeometry> Entity = MakeRegisteredEntity("TPolylineList", Copy);
  if (!Entity) return;
  TGeometryList* List = this->Owner();
  List->BeginUpdate({uoFinishEditing, uoShowHourGlass});
  List->Add(std::move(Entity));
  List->EndUpdate(false);
}

template <class TBase, bool ADraggable>
void TSurfaceEntityOf<TBase, ADraggable>::OnCreateCalculationSections(TObject*) {
  TSurfaceAnalysisRepresentation* Rep = GetRepresentation();
  if (Rep == nullptr || this->Owner() == nullptr) return;
  TPolylineList* Sections = Rep->CalculationSections();
  if (Sections == nullptr) return;
  std::unique_ptr<TGeometry> Entity = MakeRegisteredEntity("TPolylineList", *Sections);
  if (!Entity) return;
  TGeometryList* List = this->Owner();
  List->BeginUpdate({uoFinishEditing, uoShowHourGlass});
  List->Add(std::move(Entity));
  List->EndUpdate(false);
}

// --- messages, scripts, copying

template <class TBase, bool ADraggable>
void TSurfaceEntityOf<TBase, ADraggable>::HandleMessage(TGeoMessage& AMessage) {
  TBase::HandleMessage(AMessage);
  if (!ADraggable && AMessage.InheritsFrom(TGeoSelectSurfaces::ClassInfo)) {
    this->SetSelected(true);
  } else if (AMessage.InheritsFrom(TGeoContoursChange::ClassInfo)) {
    if (TSurfaceAnalysisRepresentation* Rep = GetRepresentation()) Rep->ResetContours();
  } else if (AMessage.InheritsFrom(TGeoChangeDigitisationQualityMessage::ClassInfo)) {
    if (TSurfaceAnalysisRepresentation* Rep = GetRepresentation())
      Rep->SetQuality(GeometrySettings().SurfaceRealisationQuality);
  } else if (AMessage.InheritsFrom(TGeoResetHydrostatics::ClassInfo)) {
    // A draggable surface without a representation is skipped whole, a waiting draught included.
    TSurfaceAnalysisRepresentation* Rep = ADraggable ? FRepresentation.get() : GetRepresentation();
    if (Rep != nullptr) {
      Rep->ResetHydrostatics();
      Rep->ResetDraught();
      // The waiting draught has to go too; otherwise HasStoredDesignDraught would still report it
      // and a save would write it back.
      FStoredDesignDraught = 0;
      FHasStoredDesignDraught = false;
      this->Invalidate();
      this->Update(false);
    }
  }
}

// Handles reading and assigning five display flags, after the base class has had its turn. The
// index in Specs selects the case below, so both must keep the same order.
template <class TBase, bool ADraggable>
void TSurfaceEntityOf<TBase, ADraggable>::Evaluate(TCommand& ACommand) {
  TBase::Evaluate(ACommand);
  if (ACommand.Processed()) return;
  const char* Specs[] = {"*.Mirrored", "*.DrawOutline", "*.DrawParameters", "*.DrawContours",
                         "*.DrawCalculationSections"};
  for (int I = 0; I < 5; ++I) {
    if (!ACommand.Match(Specs[I], vtBoolean, false)) {
      // A command can fail to match and still be marked as processed; the remaining specs are then
      // not tried.
      if (ACommand.Processed()) return;
      continue;
    }
    // With cfDotEquals the command assigns, and the value goes through the normal setter; any
    // other format reads the flag. An assignment returns without a value, a read returns the flag.
    const bool Assignment = ACommand.Format() == cfDotEquals;
    const bool Value = Assignment ? ACommand.AssignedValue()->BoolValue() : false;
    bool Current = false;
    switch (I) {
      case 0: if (Assignment) this->SetMirrored(Value); else Current = this->Mirrored(); break;
      case 1: if (Assignment) this->SetDrawOutline(Value); else Current = this->TGeometry::DrawOutline(); break;
      case 2: if (Assignment) this->SetDrawParameters(Value); else Current = this->DrawParameters(); break;
      case 3:
        // The flag itself: reading must not switch it off for want of a contour setup.
        if (Assignment) this->SetDrawContours(Value);
        else Current = this->Style().Contains(gsHasContours) && this->State().Contains(gsContours);
        break;
      default:
        if (Assignment) this->SetDrawCalculationSections(Value); else Current = this->DrawCalculationSections();
        break;
    }
    if (Assignment)
      ACommand.Return();
    else
      ACommand.Return(Current);
    return;
  }
}

template <class TBase, bool ADraggable>
void TSurfaceEntityOf<TBase, ADraggable>::Assign(const TGeometry& AGeometry) {
  TBase::Assign(AGeometry);
  const auto* Other = dynamic_cast<const TSurfaceEntityOf*>(&AGeometry);
  if (Other == nullptr) return;
  FSurfaceAnalysisMode = Other->FSurfaceAnalysisMode;
  // Dropped before the draught is copied: the old representation belongs to the former data, and
  // only a newly made one takes up a waiting draught.
  FRepresentation.reset();
  if (Other->HasStoredDesignDraught()) SetStoredDesignDraught(Other->GetStoredDesignDraught());
}

// --- picking

template <class TBase, bool ADraggable>
TPolylineList* TSurfaceEntityOf<TBase, ADraggable>::PickedLines(bool& AUseBase) {
  AUseBase = false;
  if (!ADraggable) {
    TSurfaceAnalysisRepresentation* Rep = GetRepresentation();
    if (Rep == nullptr) return nullptr;
    // Parameter lines come first, then contours, then the outline; a kind that is switched on but
    // has no lines falls through to the next.
    if (this->DrawParameters())
      if (TPolylineList* P = Rep->Parameters()) return P;
    if (this->DrawContours())
      if (TPolylineList* C = Rep->Intersections()) return C;
    // Matches Draw: the outline shows when it is switched on or when neither parameters nor
    // contours are. If one of those is on and the outline off, an invisible outline must not be
    // pickable.
    if ((this->DrawParameters() || this->DrawContours()) && !this->TGeometry::DrawOutline()) return nullptr;
    return Rep->Outline();
  }
  // Picking must never build a representation, and with many entities shown it stays cheap.
  if (this->Owner() == nullptr || this->Owner()->NumVisible() >= 500 || !FRepresentation) {
    AUseBase = true;
    return nullptr;
  }
  TSurfaceAnalysisRepresentation* Rep = FRepresentation.get();
  if (this->GetCanDrawParameters())
    if (TPolylineList* P = Rep->Parameters()) return P;
  if (this->GetCanDrawContours())
    if (TPolylineList* C = Rep->Intersections()) return C;
  if (this->GetCanDrawOutline())
    if (TPolylineList* O = Rep->Outline()) return O;
  AUseBase = true;
  return nullptr;
}

// Returns a screen distance, measured to the mirrored half as well when the entity is mirrored.
template <class TBase, bool ADraggable>
double TSurfaceEntityOf<TBase, ADraggable>::SelectByPoint(const TPoint& ScreenPoint, IGraphics& View) {
  bool UseBase = false;
  TPolylineList* Lines = PickedLines(UseBase);
  if (UseBase) return TBase::SelectByPoint(ScreenPoint, View);
  return Lines != nullptr ? PolylineListScreenDistance(ScreenPoint, *Lines, View, this->Mirrored()) : SurfaceNotHit;
}

template <class TBase, bool ADraggable>
bool TSurfaceEntityOf<TBase, ADraggable>::SelectByRegion(const TRect& Region, IGraphics& View) {
  bool UseBase = false;
  TPolylineList* Lines = PickedLines(UseBase);
  if (UseBase) return TBase::SelectByRegion(Region, View);
  return Lines != nullptr && PolylineListPointInRect(Region, *Lines, View, this->Mirrored());
}

// --- update hooks

template <class TBase, bool ADraggable>
void TSurfaceEntityOf<TBase, ADraggable>::DoUpdate() {
  TBase::DoUpdate();
  TSurfaceAnalysisRepresentation* Rep = GetRepresentation();
  if (Rep == nullptr) return;
  Rep->SetMirrored(this->Mirrored());
  Rep->SetSurfaceAnalysisOptions(GeometrySettings().SurfaceAnalysisOptions);
}

template <class TBase, bool ADraggable>
void TSurfaceEntityOf<TBase, ADraggable>::ChangeHook() {
  TBase::ChangeHook();
  // Points of a net may have been written through pointers kept by an edit: evaluation must not
  // read the coordinates it copied before. (Only the net entities' own data: the data of other
  // surfaces may be built when asked for.)
  if (auto* Own = dynamic_cast<TGeoCustomMesh*>(this))
    if (auto* Net = dynamic_cast<TMesh*>(Own->TGeoCustomMesh::GetData())) Net->PointsChanged();
  // Reset, not released: GetRepresentation goes on returning this object and does not install its
  // handlers again.
  if (FRepresentation) FRepresentation->Reset();
}

// The member bodies are only visible in this source file, so other files can link only against the
// combinations named here. A new base class needs its own line.
template class TSurfaceEntityOf<TGeometry, false>;
template class TSurfaceEntityOf<TGeoDraggable, true>;
template class TSurfaceEntityOf<TGeoDraggable, false>;

// --- generated surfaces

template <class TBase>
void TGeneratedSurfaceOf<TBase>::Draw(IGraphics& View) {
  // Called for its effect: the drawing helpers below use only an existing representation, so it
  // has to be made first.
  this->GetRepresentation();
  if (this->TGeometry::DrawOutline() || (!this->DrawParameters() && !this->DrawContours()))
    this->DrawOutlineCurves(View);
  if (this->DrawParameters()) this->DrawParametersCurves(View);
  if (this->DrawContours()) this->DrawContourCurves(View);
  if (this->DrawSurfaceCurvature()) this->DrawCurvatureRepresentation(View);
  if (this->DrawCalculationSections()) this->DrawCalculationSectionCurves(View);
  if (this->FDrawNormal && this->FRepresentation) this->FRepresentation->DrawNormals(View);
}

// Has to test the same conditions as Draw, or lines would stay on the screen. Only contours and
// curvature differ, using their undraw variants; the other parts repeat the drawing call.
template <class TBase>
void TGeneratedSurfaceOf<TBase>::UnDraw(IGraphics& View) {
  this->GetRepresentation();
  if (this->TGeometry::DrawOutline() || (!this->DrawParameters() && !this->DrawContours()))
    this->DrawOutlineCurves(View);
  if (this->DrawParameters()) this->DrawParametersCurves(View);
  if (this->DrawContours()) this->UndrawContourCurves(View);
  if (this->DrawSurfaceCurvature()) this->UndrawCurvatureRepresentation(View);
  if (this->DrawCalculationSections()) this->DrawCalculationSectionCurves(View);
  if (this->FDrawNormal && this->FRepresentation) this->FRepresentation->DrawNormals(View);
}

template <class TBase>
void TGeneratedSurfaceOf<TBase>::PreviewDraw(IGraphics& View) {
  this->DrawBoundsBox(View);
}

// Without a representation the result is a default box, so a surface that could not be built still
// gets an answer.
template <class TBase>
TMaxMin TGeneratedSurfaceOf<TBase>::CalculateBoundsBox() {
  TSurfaceAnalysisRepresentation* Rep = this->GetRepresentation();
  if (Rep == nullptr) return TMaxMin{};
  return Rep->Size();
}

template class TGeneratedSurfaceOf<TGeometry>;
template class TGeneratedSurfaceOf<TGeoDraggable>;

// Null is allowed and gives false, because a dynamic_cast of a null pointer is null.
bool IsSurfaceEntityObject(const TGeometry* AGeometry) {
  return dynamic_cast<const TGeoSurface*>(AGeometry) != nullptr ||
         dynamic_cast<const TGeoDraggableSurface*>(AGeometry) != nullptr ||
         dynamic_cast<const TGeoEditableSurface*>(AGeometry) != nullptr;
}

// PolySurface is reached through three separate class types, so each is tried in turn. Null means
// either that the entity is no surface or that its data is missing.
TObject* SurfaceEntityData(const TGeometry& AGeometry) {
  if (const auto* S = dynamic_cast<const TGeoSurface*>(&AGeometry)) return S->PolySurface();
  if (const auto* S = dynamic_cast<const TGeoDraggableSurface*>(&AGeometry)) return S->PolySurface();
  if (const auto* S = dynamic_cast<const TGeoEditableSurface*>(&AGeometry)) return S->PolySurface();
  return nullptr;
}

// --- TGeoSurface

namespace {

// The net of a generated surface entity (the draggable kinds convert themselves).
TMesh* GeneratedSurfaceNet(const TGeometry& AGeometry) {
  // Tested first, because SurfaceEntityData would return the data of a draggable surface as well.
  if (dynamic_cast<const TGeoDraggableSurface*>(&AGeometry) != nullptr) return nullptr;
  return dynamic_cast<TMesh*>(SurfaceEntityData(AGeometry));
}

} // namespace

bool TGeoSurface::CanConvertToSurface(const TGeometry& AGeometry) { return GeneratedSurfaceNet(AGeometry) != nullptr; }

// --- conversions of the selection

namespace {

// Replaces the entity by the new one, which takes its name and colour.
bool ReplaceSurfaceEntity(TGeometry& Entity, std::unique_ptr<TGeometry> Made) {
  // On failure the new entity is destroyed with Made and the old one stays in the list; the false
  // result tells the caller that nothing was replaced.
  if (!Made || Entity.Owner() == nullptr) return false;
  // Name and colour are taken over first, since Entity may no longer exist after ReplaceEntity.
  Made->AssignNameAndColor(Entity);
  ReplaceEntity(Entity, std::move(Made));
  return true;
}

TMesh* SurfaceNet(const TGeometry& Entity) { return GeneratedSurfaceNet(Entity); }

// Walks the selected convertible entities of the item's list; a converted entity leaves the list,
// so the index only advances past the others.
void ConvertSelectedSurfaces(TObject* Sender, bool (*Convert)(TGeometry&)) {
  auto* Item = dynamic_cast<TGMenuItem*>(Sender);
  if (Item == nullptr || Item->FList == nullptr) return;
  TGeometryList& List = *Item->FList;
  List.BeginUpdate({uoFinishEditing, uoShowHourGlass});
  try {
    int Index = 0;
    // A converted entity leaves the list (its replacement goes to the end, unselected), so the
    // index stays; every other entity advances it. Each step shortens what is left to walk.
    while (Index < List.Count()) {
      TGeometry* G = List.GetObject(Index);
      // The tests run left to right, so Convert only sees selected, convertible entities, and one
      // that fails still advances the index. For A, B, C with A and B selected, index 0 converts
      // A, leaving B, C, A'; index 0 then converts B, leaving C, A', B'; the three unselected ones
      // take the index to 3 and end the walk.
      if (!(G->Selected() && TGeoSurface::CanConvertToSurface(*G) && Convert(*G))) ++Index;
    }
  } catch (...) {
    // Each BeginUpdate needs its EndUpdate, so the update is closed here before the exception
    // travels on.
    List.EndUpdate(false);
    throw;
  }
  List.EndUpdate(false);
  List.Redraw();
}

} // namespace

bool ConvertEntityToSurface(TGeometry& Entity) {
  TMesh* Net = SurfaceNet(Entity);
  if (Net == nullptr) return false;
  // A B-spline surface is a TMesh too, so it must be tested for first; otherwise it would be
  // reduced to its net.
  if (auto* Spline = dynamic_cast<TBSplineSurface*>(Net))
    return ReplaceSurfaceEntity(Entity, MakeRegisteredEntity("TBSplineSurface", *Spline));
  return ReplaceSurfaceEntity(Entity, MakeRegisteredEntity("TMesh", *Net));
}

bool ConvertEntityToMesh(TGeometry& Entity) {
  TMesh* Net = SurfaceNet(Entity);
  if (Net == nullptr) return false;
  // A B-spline surface hands over its control net as a plain mesh.
  TMesh Plain(Net->NumU(), Net->NumV());
  // Only the points are carried over: a net of 4 by 3 gives 12 points and nothing of the spline's
  // other data.
  for (int I = 0; I < Net->NumU(); ++I)
    for (int J = 0; J < Net->NumV(); ++J) Plain.SetPoint(I, J, Net->PointAt(I, J));
  return ReplaceSurfaceEntity(Entity, MakeRegisteredEntity("TMesh", Plain));
}

void TGeoSurface::OnConvertToSurface(TObject* Sender) { ConvertSelectedSurfaces(Sender, ConvertEntityToSurface); }

void TGeoSurface::OnConvertToMesh(TObject* Sender) { ConvertSelectedSurfaces(Sender, ConvertEntityToMesh); }

void TGeoSurface::OnCreatePolygons(TObject* Sender) {
  auto* Item = dynamic_cast<TGMenuItem*>(Sender);
  if (Item == nullptr || Item->FList == nullptr) return;
  TGeometryList& List = *Item->FList;
  // Gathered before the loop that creates the polygons, because OnCreatePolygonMesh adds entities
  // to the same list.
  std::vector<TGeoSurface*> Surfaces;
  for (int I = 0; I < List.Count(); ++I)
    if (auto* S = dynamic_cast<TGeoSurface*>(List.GetObject(I)); S != nullptr && S->Selected()) Surfaces.push_back(S);
  List.BeginUpdate({uoFinishEditing, uoShowHourGlass});
  try {
    for (TGeoSurface* S : Surfaces) S->OnCreatePolygonMesh();
  } catch (...) {
    List.EndUpdate(false);
    throw;
  }
  List.EndUpdate(false);
  List.Redraw();
}

// Offers the conversions when each selected entity is convertible and of exactly this class, and
// the polygon item when the class alone matches. One selected entity of another class removes all
// of the items.
void PopUpSurfaceMenu(const TGeometryClassDescriptor& AClass, TGMenuItem& SubMenu, TGeometryList& GeoList) {
  bool AllOfClass = true;
  bool AllConvertible = true;
  for (int I = 0; I < GeoList.Count(); ++I) {
    TGeometry* G = GeoList.GetObject(I);
    if (!G->Selected()) continue;
    // Compares the class itself, not its ancestry, so an entity of a derived class does not count.
    const bool Exact = G->ClassType().Name == AClass.Info().Name;
    AllOfClass = AllOfClass && Exact;
    AllConvertible = AllConvertible && Exact && TGeoSurface::CanConvertToSurface(*G);
  }
  if (!AllOfClass && !AllConvertible) return;
  if (SubMenu.Count() > 0) SubMenu.Add(CreateGeoMenuItem("-", &GeoList, nullptr));
  if (AllConvertible) {
    SubMenu.Add(CreateGeoMenuItem("Convert to Surfaces", &GeoList, TGeoSurface::OnConvertToSurface));
    SubMenu.Add(CreateGeoMenuItem("Convert to Surfaces Meshes...", &GeoList, TGeoSurface::OnConvertToMesh));
  }
  if (AllOfClass) SubMenu.Add(CreateGeoMenuItem("Create Polygons", &GeoList, TGeoSurface::OnCreatePolygons));
}

// --- edge snapping

namespace {

// The edge's image in the centre plane Y = 0.
void MirrorEdgeInY(TPolyline& Edge) {
  // Changes the edge in place, so it may only be given an edge the caller owns.
  for (int I = 0; I < Edge.Count(); ++I) Edge.GetPoint(I)->Y = -Edge.GetPoint(I)->Y;
}

// Offers the candidate and, when it lies within the snap radius, the edge's crossings with the
// query's intersection planes.
void OfferEdgeSnapPoint(TPolyline& Edge, const TMVector& Candidate, TGeometrySnapInfo& ASnapInfo,
                        TGeometry& AEntity) {
  // The edge point is offered whatever its distance; only the crossings are limited to edges near
  // the cursor. With a snap distance of 10, an edge point 12 away on the screen adds no crossings,
  // which also saves the cutting.
  ASnapInfo.AddSnapPoint(Candidate, stSurfaceEdge, &AEntity);
  const TGeometrySnapOptions Options = ASnapInfo.SnapOptions();
  if (!Options.Contains(stPlaneIntersection)) return;
  const double Distance =
      ScreenPointDistance(ASnapInfo.View().WorldToScreen(Candidate), ASnapInfo.ScreenPoint());
  if (Distance >= ASnapInfo.MinSnapDistance()) return;
  TMPlanes& Planes = ASnapInfo.IntersectionPlanes();
  for (int P = 0; P < Planes.Count(); ++P) {
    std::unique_ptr<TPolyline> Crossings = CurvePlaneIntersections(Planes[P], Edge);
    if (!Crossings) continue;
    for (int I = 0; I < Crossings->Count(); ++I)
      ASnapInfo.AddSnapPoint(*Crossings->GetPoint(I), stPlaneIntersection, &AEntity);
  }
}

// An entity being edited offers its edges even when edge snapping is switched off.
bool EdgeSnappingWanted(TGeometrySnapInfo& ASnapInfo, TGeometry& AEntity) {
  return ASnapInfo.SnapOptions().Contains(stSurfaceEdge) || AEntity.Editing();
}

} // namespace

void AddMeshEdgeSnapPoints(const TMesh& AMesh, TGeometrySnapInfo& ASnapInfo, TGeometry& AEntity) {
  if (!EdgeSnappingWanted(ASnapInfo, AEntity)) return;
  for (TSurfaceEdge Edge : {seUMin, seVMin, seUMax, seVMax}) {
    std::unique_ptr<TPolyline> Polyline = AMesh.ExtractEdge(Edge);
    if (!Polyline || Polyline->Count() == 0) continue;
    // A mirrored entity gets a second pass with the edge reflected, so both visible halves can be
    // snapped to. The polyline is extracted anew for each edge, so the reflection does not carry
    // over to the next.
    const int Passes = AEntity.Mirrored() ? 2 : 1;
    for (int Pass = 0; Pass < Passes; ++Pass) {
      if (Pass == 1) MirrorEdgeInY(*Polyline);
      std::unique_ptr<TRPoint> Nearest = PolylinePointAtMouse(ASnapInfo.ScreenPoint(), *Polyline, ASnapInfo.View());
      if (Nearest) OfferEdgeSnapPoint(*Polyline, TMVector{Nearest->X, Nearest->Y, Nearest->Z}, ASnapInfo, AEntity);
    }
  }
}

namespace {

// Serves B-spline and Gregory surfaces alike, since all it needs is an ExtractEdge that returns a
// B-spline. Unlike the mesh version it looks for the curve point closest to the mouse ray in
// space, not on a drawn polyline.
template <class TSurfaceKind>
void AddEdgeCurveSnapPoints(const TSurfaceKind& ASurface, TGeometrySnapInfo& ASnapInfo, TGeometry& AEntity) {
  if (!EdgeSnappingWanted(ASnapInfo, AEntity)) return;
  const TMVectorLine Ray = ASnapInfo.View().MouseRay(ASnapInfo.ScreenPoint());
  for (TSurfaceEdge Edge : {seUMin, seVMin, seUMax, seVMax}) {
    std::unique_ptr<TBSpline> Curve = ASurface.ExtractEdge(Edge);
    if (!Curve || Curve->Count() < 2) continue;
    const int Passes = AEntity.Mirrored() ? 2 : 1;
    for (int Pass = 0; Pass < Passes; ++Pass) {
      // Negating Y of the control points reflects the whole curve, because a B-spline follows any
      // affine map of its control points.
      if (Pass == 1) MirrorEdgeInY(*Curve);
      OfferEdgeSnapPoint(*Curve, BSplineClosestPointToLine(*Curve, Ray), ASnapInfo, AEntity);
    }
  }
}

} // namespace

void AddSurfaceEdgeSnapPoints(const TBSplineSurface& ASurface, TGeometrySnapInfo& ASnapInfo, TGeometry& AEntity) {
  AddEdgeCurveSnapPoints(ASurface, ASnapInfo, AEntity);
}

void AddSurfaceEdgeSnapPoints(const TGregorySurface& ASurface, TGeometrySnapInfo& ASnapInfo, TGeometry& AEntity) {
  AddEdgeCurveSnapPoints(ASurface, ASnapInfo, AEntity);
}

// Adds the four edges to the surface's document as separate entities, made by the caller's
// function, and returns them in the order U min, V min, U max, V max. The list owns them; the
// returned pointers are only for use. Without an owner the result is empty.
std::vector<TGeometry*> AddSurfaceEdgeEntities(TGeometry& ASurface,
                                               const std::function<std::unique_ptr<TGeometry>(TSurfaceEdge)>& AMakeEdge) {
  std::vector<TGeometry*> Added;
  TGeometryList* List = ASurface.Owner();
  if (List == nullptr) return Added;
  // A surface named "Hull" gives "Hull.MinUEdge"; an unnamed one gives just "MinUEdge", without a
  // leading dot.
  const std::string Prefix = ASurface.GetName().empty() ? "" : ASurface.GetName() + ".";
  static constexpr const char* Names[4] = {"MinUEdge", "MinVEdge", "MaxUEdge", "MaxVEdge"};
  static constexpr TSurfaceEdge Edges[4] = {seUMin, seVMin, seUMax, seVMax};
  List->BeginUpdate({uoFinishEditing, uoShowHourGlass});
  try {
    for (int I = 0; I < 4; ++I) {
      // The function must return an entity for every edge, as the result is used without a null
      // test.
      std::unique_ptr<TGeometry> Entity = AMakeEdge(Edges[I]);
      Entity->SetName(Prefix + Names[I]);
      Entity->GeometryChange(false);
      TGeometry* G = List->Add(std::move(Entity));
      G->Draw();
      Added.push_back(G);
    }
  } catch (...) {
    // Edges added before the exception stay in the document; only the update is closed.
    List->EndUpdate(false);
    throw;
  }
  List->EndUpdate(false);
  return Added;
}

// Writes just what differs from the defaults, so an absent key means the default. That is why
// DrawParameters is written when off and the other flags when on.
void WriteDraggableSurfaceKeys(std::ostream& F, const TGeoDraggableSurface& ASurface, bool AWithOutline) {
  if (!ASurface.GetName().empty()) WriteGeoLine(F, "Name=" + ASurface.GetName());
  if (AWithOutline && ASurface.DrawOutline()) WriteGeoLine(F, "DrawOutline=TRUE");
  if (!ASurface.DrawParameters()) WriteGeoLine(F, "DrawParameters=FALSE");
  // Asks the stored flag and not DrawContours, whose answer can also depend on the document's
  // contour setup.
  if (ASurface.State().Contains(gsContours)) WriteGeoLine(F, "DrawContours=TRUE");
  if (ASurface.Mirrored()) WriteGeoLine(F, "Mirrored=TRUE");
  if (ASurface.HasStoredDesignDraught())
    WriteGeoLine(F, "DesignDraught=" + FloatToStrFixed(ASurface.GetStoredDesignDraught(), 3));
  if (ASurface.HasColor()) WriteGeoLine(F, "Color=" + ColorToString(ASurface.Color()));
  if (ASurface.Visible() != vmShow) WriteGeoLine(F, "Visible=" + VisibilityToText(ASurface.Visible()));
  // The empty line ends the block: ReadDraggableSurfaceKeys stops at the first line that is not a
  // key line.
  WriteGeoLine(F, "");
}

void ReadDraggableSurfaceKeys(std::istream& F, TGeoDraggableSurface& ASurface, bool AWithOutline) {
  std::string Line;
  while (ReadGeoLine(F, Line)) {
    const std::optional<TGeoKeyValue> Key = SplitGeoKeyLine(Line);
    if (!Key) break;
    // Keys match in any case, and a key that no branch knows is skipped without an error.
    const std::string Upper = UpperCase(Key->Key);
    // Only the word TRUE, in any case, switches a flag on; any other value, such as "1", switches
    // it off.
    const bool True = UpperCase(Key->Value) == "TRUE";
    auto SetFlag = [&](TGeomState AState) {
      TGeomStates States = ASurface.State();
      if (True)
        States.Include(AState);
      else
        States.Exclude(AState);
      // The state is set directly, without the display setters and the redraw they may bring, as
      // the surface is still being read.
      ASurface.SetState(States);
    };
    if (Upper == "NAME") {
      ASurface.SetName(Key->Value);
    } else if (AWithOutline && Upper == "DRAWOUTLINE") {
      SetFlag(gsOutline);
    } else if (Upper == "DRAWPARAMETERS") {
      SetFlag(gsParameters);
    } else if (Upper == "DRAWCONTOURS") {
      SetFlag(gsContours);
    } else if (Upper == "MIRRORED") {
      SetFlag(gsMirrored);
    } else if (Upper == "DESIGNDRAUGHT") {
      // Stored only, so that reading the keys does not build a representation.
      ASurface.SetStoredDesignDraught(TextToFloat(Key->Value));
    } else if (Upper == "COLOR" || Upper == "VISIBLE") {
      ReadGeometryKey(ASurface, *Key);
    }
  }
}

// Widens the Y range so that it covers both halves of a mirrored surface, taking the bound farther
// from Y = 0 and repeating it on the other side. A range of 1 to 5 becomes -5 to 5, and -6 to 2
// becomes -6 to 6. X and Z stay as they are.
TMaxMin MirroredSurfaceBox(TMaxMin ABox, bool AMirrored) {
  if (AMirrored) {
    if (std::fabs(ABox.MinY) < std::fabs(ABox.MaxY))
      ABox.MinY = -ABox.MaxY;
    else if (std::fabs(ABox.MinY) > std::fabs(ABox.MaxY))
      ABox.MaxY = -ABox.MinY;
  }
  return ABox;
}

} // namespace hulvane
