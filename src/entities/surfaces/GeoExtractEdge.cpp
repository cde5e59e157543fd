/*
 * Turns picked boundary edges of B-spline surfaces into curve entities, and supplies the surface
 * collecting and edge picking that the edge extension tool also uses. The constructor copies the
 * selected surfaces, mouse moves find the current edge among the copies, and left clicks build up
 * the selection. A right click extracts the picked edges, welds them if asked, adds them as
 * polylines or B-splines and ends the operation. The selection refers to the copies in FSurfaces,
 * so these must stay in place while edges are picked.
 */
#include "entities/surfaces/GeoExtractEdge.h"

#include <limits>
#include <utility>

#include "entities/curves/GeoBSpline.h"
#include "entities/curves/GeoPline.h"
#include "entities/surfaces/GeoSurface.h"
#include "foundation/ScreenGeometry.h"
#include "kernel/BSpline.h"
#include "kernel/BSplineSurfaceConstruction.h"
#include "kernel/PolylineList.h"
#include "kernel/Welds.h"
#include "model/GeometryList.h"
#include "model/GeometryQuery.h"
#include "model/GeometrySettings.h"
#include "model/document/GeometryInterface.h"
#include "view3d/OpenGLView.h"

namespace hulvane {

namespace {

// Largest gap, in model units, that the weld calls in ExtractEdges are told to bridge.
constexpr double ExtractWeldTolerance = 0.001;

void ExtractEdgeLineWidth(IGraphics& View, float Width) {
  if (auto* GL = dynamic_cast<TOpenGLView*>(&View)) GL->SetLineWidth(Width);
}

} // namespace

void CollectSelectedBSplineSurfaces(TGeometryList& AList, TBSplineSurfaceList& ASurfaces) {
  for (int I = 0; I < AList.Count(); ++I) {
    TGeometry* G = AList.GetObject(I);
    if (!G->Selected()) continue;
    if (!IsSurfaceEntityObject(G)) continue;
    TGeometryQuery Query;
    Query.Purpose = gpExportData;
    Query.Formats.Include(gfBSplineSurface);
    Query.Formats.Include(gfBSplineSurfaces);
    // An entity may answer with single surfaces or with whole lists, so both formats are requested
    // and both types are unpacked below. Copies are stored, which lets the tools change segments
    // and knots without altering the entities.
    G->Query(Query);
    for (int J = 0; J < Query.Count(); ++J) {
      TObject* Data = Query.GetItem(J)->Data();
      if (auto* Surface = dynamic_cast<TBSplineSurface*>(Data)) {
        ASurfaces.Append(Surface->Copy());
      } else if (auto* Surfaces = dynamic_cast<TBSplineSurfaces*>(Data)) {
        for (int K = 0; K < Surfaces->Count(); ++K) ASurfaces.Append(Surfaces->GetSurface(K)->Copy());
      }
    }
  }
  // This covers the whole list, including surfaces that were in it before the call.
  for (int I = 0; I < ASurfaces.Count(); ++I) ASurfaces.GetSurface(I)->SetISegments(100);
  // The selection is cleared only after the loop, which reads Selected() to find its input. It is
  // cleared even when no surface was found.
  AList.SelectNone();
}

bool PickSurfaceEdgeAtMouse(const TPoint& AMouse, TBSplineSurfaceList& ASurfaces, IGraphics& AView, double ADistance,
                            TBSplineSurface*& ASurface, TSurfaceEdge& AEdge) {
  ASurface = nullptr;
  AEdge = seUMin;
  // Best starts at the pick distance and must be beaten, so an edge exactly that far away is not
  // picked, and of two equally near surfaces the earlier one wins. With a limit of 8 and distances
  // of 8, 5 and 5, the second surface is chosen.
  double Best = ADistance;
  for (int I = 0; I < ASurfaces.Count(); ++I) {
    TBSplineSurface* S = ASurfaces.GetSurface(I);
    S->CalcKnots();
    TMVector Point;
    double T = 0;
    TSurfaceEdge Edge = seUMin;
    NearestBSplineSurfaceEdgeToMouse(AMouse, *S, AView, Point, T, Edge);
    const double D = ScreenPointDistance(AView.WorldToScreen(Point), AMouse);
    if (D < Best) {
      Best = D;
      ASurface = S;
      AEdge = Edge;
    }
  }
  return ASurface != nullptr;
}

// --- the picked set

void TEdgesSelection::Select(TBSplineSurface* ASurface, TSurfaceEdge AEdge) {
  // Picking works as a toggle: a pair already in the list is removed, so no edge appears twice and
  // none is extracted twice.
  for (auto It = FList.begin(); It != FList.end(); ++It)
    if ((*It)->Surface == ASurface && (*It)->Edge == AEdge) {
      FList.erase(It);
      return;
    }
  auto Item = std::make_unique<TEdgeSelection>();
  Item->Surface = ASurface;
  Item->Edge = AEdge;
  FList.push_back(std::move(Item));
}

void TEdgesSelection::Draw(IGraphics& View) {
  for (auto& Item : FList)
    if (Item->Surface != nullptr) Item->Surface->DrawEdge(Item->Edge, View);
}

// --- the tool

TGeoExtractEdge::TGeoExtractEdge(TGeometryList* AList)
    : TGeoOperation(AList), FSurfaces(std::make_unique<TBSplineSurfaceList>()) {
  FStyle.Include(gsMouseEvents);
  FStyle.Include(gsKeyEvents);
  if (AList != nullptr) CollectSelectedBSplineSurfaces(*AList, *FSurfaces);
}

TGeoExtractEdge::~TGeoExtractEdge() = default;

void TGeoExtractEdge::OperationHintInformation() {
  if (FViewer != nullptr) FViewer->HelpInformation(EdgeToolHint);
}

IGeometryEditFrame* TGeoExtractEdge::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TExtractEdgeFrame", *this, AOwner);
}

void TGeoExtractEdge::MouseMove(IGraphics& View, TShiftState Shift, int X, int Y) {
  // While the left button is held the current edge stays as it was.
  if (Shift.Contains(ssLeft)) return;
  TBSplineSurface* Surface = nullptr;
  TSurfaceEdge Edge = seUMin;
  PickSurfaceEdgeAtMouse(TPoint{X, Y}, *FSurfaces, View, EdgePickDistance, Surface, Edge);
  if (Surface == FCurrentSurface && Edge == FCurrentEdge) return;
  // The old highlight is undrawn before the members change, because DrawItems reads them for both
  // drawing and undrawing.
  Undraw();
  FCurrentSurface = Surface;
  FCurrentEdge = Edge;
  Draw();
}

void TGeoExtractEdge::MouseDown(IGraphics&, TMouseButton Button, TShiftState Shift, int, int) {
  if (Button == mbLeft) {
    Undraw();
    if (!Shift.Contains(ssCtrl)) FSelection.Clear();
    // The click position is not used: what gets picked is the edge found by the last mouse move.
    if (FCurrentSurface != nullptr) FSelection.Select(FCurrentSurface, FCurrentEdge);
    Draw();
    UpdateFrame();
  } else if (Button == mbRight) {
    ExtractEdges();
  }
}

void TGeoExtractEdge::DrawItems(IGraphics& View, bool AColours) {
  // Picked and current edges are both drawn at width 3, and the width returns to 1 at the end for
  // whatever is drawn next.
  ExtractEdgeLineWidth(View, 3);
  if (AColours) View.SetLineColor(GeometrySettings().SelectColor);
  FSelection.Draw(View);
  if (FCurrentSurface != nullptr) {
    if (AColours) View.SetLineColor(GeometrySettings().DrawColor);
    FCurrentSurface->DrawEdge(FCurrentEdge, View);
  }
  ExtractEdgeLineWidth(View, 1);
}

void TGeoExtractEdge::DrawOperation(IGraphics& View) { DrawItems(View, true); }

void TGeoExtractEdge::UndrawOperation(IGraphics& View) { DrawItems(View, false); }

std::vector<TGeometry*> TGeoExtractEdge::ExtractEdges() {
  std::vector<TGeometry*> Added;
  TGeometryList* List = FOwner;
  if (List != nullptr && FSelection.Count() > 0) {
    TBSplineList Curves;
    for (int I = 0; I < FSelection.Count(); ++I) {
      TEdgeSelection* Item = FSelection.GetItem(I);
      Item->Surface->CalcKnots();
      Curves.Add(Item->Surface->ExtractEdge(Item->Edge));
    }
    // Both curve types share this loop, with Make building entity I. An exception still closes the
    // update before it travels on, so BeginUpdate is matched on either path.
    auto AddAll = [&](auto&& Make, int Count) {
      List->BeginUpdate({uoFinishEditing, uoShowHourGlass});
      try {
        for (int I = 0; I < Count; ++I) Added.push_back(List->Add(Make(I)));
      } catch (...) {
        List->EndUpdate(false);
        throw;
      }
      List->EndUpdate(false);
    };
    if (FExtractEdgeType == etPolyline) {
      TPolylineList Lines;
      for (int I = 0; I < Curves.Count(); ++I) Lines.Add(Curves.GetBSpline(I)->ResultLine());
      std::unique_ptr<TPolylineList> Welded;
      if (FWeldCurves) Welded = WeldPolylineListWithTolerance(Lines, ExtractWeldTolerance);
      // Made refers to the welded list if there is one, else to the unwelded lines. Both are
      // declared in this block and outlive the AddAll call that reads them. The count comes from
      // Made and not from the selection, since welding can join several edges into one.
      const TPolylineList& Made = Welded ? *Welded : Lines;
      AddAll(
          [&Made](int I) {
            auto Entity = std::make_unique<TGeoPline>();
            Entity->Polyline().Assign(*Made.GetPolyline(I));
            Entity->GeometryChange(false);
            return Entity;
          },
          Made.Count());
    } else {
      std::unique_ptr<TBSplineList> Welded;
      if (FWeldCurves) Welded = WeldBSplineListWithTolerance(Curves, ExtractWeldTolerance);
      const TBSplineList& Made = Welded ? *Welded : Curves;
      AddAll(
          [&Made](int I) {
            auto Entity = std::make_unique<TGeoBSpline>();
            Entity->BSpline().Assign(*Made.GetBSpline(I));
            Entity->GeometryChange(false);
            return Entity;
          },
          Made.Count());
    }
  }
  // The operation ends even with an empty selection, so a right click also serves to leave the
  // tool.
  ResetOperation(dfrDefault);
  return Added;
}

void StartExtractEdge(TGeometryList& AList) {
  auto* Tool = CreateOperation<TGeoExtractEdge>(&AList);
  InstallOperationInView(AList, Tool);
}

} // namespace hulvane
