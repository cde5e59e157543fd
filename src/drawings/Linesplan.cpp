/*
 * Turns surfaces into a flat drawing: each surface becomes polygons, the polygons are cut at the
 * plan's stations, and each view projects the family of cut lines it shows. TLinesPlan::Update
 * runs these stages in order, starting at the one FUpdateState names, and ends by giving the views
 * their offsets. Those offsets are baked into the points the views cache, so Update has to run
 * before a view's lines are read, as Prepare and Draw do. Option setters lower the plan's state,
 * raise flags in the views or just store a value, depending on what the option affects.
 */
#include "drawings/Linesplan.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/PlatformServices.h"
#include "kernel/BSpline.h"
#include "kernel/BSplineSurface.h"
#include "kernel/PolylineListCutting.h"
#include "kernel/Surface.h"
#include "kernel/SurfaceList.h"
#include "model/GeometryQuery.h"

namespace hulvane {

namespace {

void MapPoints(TPolyline& ALine, const std::function<TMVector(const TMVector&)>& AMap) {
  for (TRPoint* P : ALine) {
    // The image is complete before P is written, because Project moves coordinates between axes:
    // writing X first would lose a value that the third coordinate still needs.
    const TMVector Q = AMap({P->X, P->Y, P->Z});
    P->X = Q.X;
    P->Y = Q.Y;
    P->Z = Q.Z;
  }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Surfaces

void TLinesPlanSurface::GeneratePolygons() {
  // Dropped first, so that if building the new polygons throws, no outdated ones remain;
  // GenerateContours then finds none and leaves its lists empty.
  FPolygons.reset();
  GlobalConsole->Writeln("Generating Polygons for " + FSurface->ClassName());
  if (FSurface->InheritsFrom(TSurface::ClassInfo))
    FPolygons = static_cast<TSurface*>(FSurface)->Polygons(FLinesPlan->SurfaceRealisationQuality(), 1);
  else if (FSurface->InheritsFrom(TSurfaces::ClassInfo))
    FPolygons = static_cast<TSurfaces*>(FSurface)->Polygons(FLinesPlan->SurfaceRealisationQuality());
  else if (FSurface->InheritsFrom(TPolygonList::ClassInfo))
    FPolygons = static_cast<TPolygonList*>(FSurface)->CopyAsTriangles();
}

// Needs GeneratePolygons to have run. The lists are emptied before the check for polygons, so a
// surface without polygons shows no lines instead of those of an earlier run.
void TLinesPlanSurface::GenerateContours() {
  FXContours.Clear();
  FYContours.Clear();
  FZContours.Clear();
  if (!FPolygons) return;
  const struct {
    TCoordComponent Keep;
    TPolylineList* Into;
  } Families[] = {{ccX, &FXContours}, {ccY, &FYContours}, {ccZ, &FZContours}};
  // One cut per family, each with a copy of the stations from which the other two sets are
  // removed. The cut returns a single list, so cutting with all the stations at once would mix
  // sections, buttocks and waterlines. The plan's own stations stay untouched, and clearing the
  // copy's sets does not change them.
  for (const auto& F : Families) {
    const std::unique_ptr<TContours> Stations = FLinesPlan->Stations().Copy();
    if (F.Keep != ccX) Stations->XContours().Clear();
    if (F.Keep != ccY) Stations->YContours().Clear();
    if (F.Keep != ccZ) Stations->ZContours().Clear();
    // A cut may yield no list at all, and then the family stays empty.
    if (std::unique_ptr<TPolylineList> Cut = CreateContoursFromPolygons(*FPolygons, *Stations))
      F.Into->Transfer(*Cut);
  }
}

// Tests the same three kinds as GeneratePolygons, since FSurface is a plain TObject and each kind
// needs its own cast.
TMaxMin TLinesPlanSurface::Size() const {
  if (FSurface->InheritsFrom(TSurface::ClassInfo)) return static_cast<TSurface*>(FSurface)->Size();
  if (FSurface->InheritsFrom(TSurfaces::ClassInfo)) return static_cast<TSurfaces*>(FSurface)->Size();
  if (FSurface->InheritsFrom(TPolygonList::ClassInfo)) return static_cast<TPolygonList*>(FSurface)->Size();
  return {};
}

void TLinesPlanSurface::Border(TPolylineList& AList) const {
  // S must be a B-spline surface or a mesh, because the second branch casts to TMesh without a
  // test. The conditions below see to that before they call it.
  const auto AddEdges = [&AList](const TSurface& S) {
    for (const TSurfaceEdge Edge : {seUMin, seVMin, seUMax, seVMax}) {
      if (S.InheritsFrom(TBSplineSurface::ClassInfo))
        AList.Add(static_cast<const TBSplineSurface&>(S).ExtractEdge(Edge)->ResultLine());
      else
        AList.Add(static_cast<const TMesh&>(S).ExtractEdge(Edge));
    }
  };
  if (FSurface->InheritsFrom(TBSplineSurface::ClassInfo)) AddEdges(*static_cast<TSurface*>(FSurface));
  else if (FSurface->InheritsFrom(TMesh::ClassInfo) && static_cast<TSurface*>(FSurface)->IsPlainMesh())
    AddEdges(*static_cast<TSurface*>(FSurface));
  else if (FSurface->InheritsFrom(TBSplineSurfaces::ClassInfo)) {
    const auto& List = *static_cast<TBSplineSurfaces*>(FSurface);
    for (int I = 0; I < List.Count(); ++I) AddEdges(*List.GetSurface(I));
  }
}

// ---------------------------------------------------------------------------------------------
// Additional curves and grid lines

void TLinesPlanCurves::Add(std::unique_ptr<TPolyline> ACurve) {
  FList.Add(std::move(ACurve));
  FOwner->InvalidateAdditionalCurves();
}

void TLinesPlanCurves::Clear() {
  FList.Clear();
  FOwner->InvalidateAdditionalCurves();
}

void TLinesPlanGridLines::Changed() { FGrid->Invalidate(); }

void TLinesPlanGridLines::Add(double ALine) {
  // The first place whose value is not below ALine, found by binary search. With 2, 5, 9 in the
  // list, 4 goes in before the 5, while 5 finds its equal and returns without invalidating the
  // grid.
  const auto Place = std::lower_bound(FList.begin(), FList.end(), ALine);
  if (Place != FList.end() && *Place == ALine) return;
  FList.insert(Place, ALine);
  Changed();
}

void TLinesPlanGridLines::Delete(int Index) {
  if (Index < 0 || Index >= Count()) return;
  FList.erase(FList.begin() + Index);
  Changed();
}

// IndexOf gives -1 for an absent value, which Delete ignores, so removing an unknown line does
// nothing.
void TLinesPlanGridLines::DeleteLine(double ALine) { Delete(IndexOf(ALine)); }

void TLinesPlanGridLines::Clear() {
  FList.clear();
  Changed();
}

// Compares exactly, without tolerance, and relies on FList being ascending.
int TLinesPlanGridLines::IndexOf(double ALine) const {
  const auto Place = std::lower_bound(FList.begin(), FList.end(), ALine);
  return Place != FList.end() && *Place == ALine ? static_cast<int>(Place - FList.begin()) : -1;
}

// On an empty list First asks for index 0 and Last for index -1, so both raise this exception.
double TLinesPlanGridLines::GetLine(int Index) const {
  if (Index < 0 || Index >= Count()) throw Exception(Format("List index out of bounds (%d)", Index));
  return FList[size_t(Index)];
}

void TLinesPlanGridLines::GenerateContourLines(const TContours& Contours, TCoordComponent Direction) {
  FList.clear();
  if (Direction <= ccZ) {
    const TContourIntersections& Set = Direction == ccX ? Contours.XContours()
                                       : Direction == ccY ? Contours.YContours()
                                                          : Contours.ZContours();
    // Appended as they come, without the ordering and duplicate test of Add, so the set has to be
    // ascending and distinct for the binary searches to work.
    for (int I = 0; I < Set.Count(); ++I) FList.push_back(Set.GetValue(I));
  }
  Changed();
}

// ---------------------------------------------------------------------------------------------
// Views

TLinesPlanView::TLinesPlanView(TLinesPlan* ALinesPlan, TOrthogonalPlane AOrientation)
    : FLinesPlan(ALinesPlan), FOrientation(AOrientation) {
  // In each case the second label line is the first one mirrored about the middle of the box: its
  // X values are 1 minus those of the first, such as 0 and 0.45 against 1 and 0.55. In the body
  // plan this gives each half its own label line.
  switch (AOrientation) {
  case opYZ:
  case opXn:
    FTextIntersect1 = {0, 0.2, 0.45, 0.8};
    FTextIntersect2 = {1, 0.2, 0.55, 0.8};
    break;
  case opZX:
  case opYn:
    FTextIntersect1 = {0.1, 0, 0.45, 1};
    FTextIntersect2 = {0.9, 0, 0.55, 1};
    break;
  default:
    FTextIntersect1 = {0.45, 0, 0.1, 1};
    FTextIntersect2 = {0.55, 0, 0.9, 1};
    break;
  }
}

// The text flag is not raised here, because BuildContours raises it once the new lines exist.
void TLinesPlanView::Invalidate() {
  FInvalidatedLines = true;
  FInvalidatedBorder = true;
  FInvalidatedAdditionalCurves = true;
}

void TLinesPlanView::SetOffset(const TMVector& Value) {
  // ArrangeViews sets the offsets on each run. Returning when nothing moved keeps the caches,
  // which otherwise would be rebuilt although their points are still right.
  if (Value.X == FOffset.X && Value.Y == FOffset.Y && Value.Z == FOffset.Z) return;
  FOffset = Value;
  // The grid keeps its own offset and has to move together with the contours.
  FGrid.SetOffset(Value);
  Invalidate();
}

void TLinesPlanView::SetContourTextSize(double Value) {
  FContourTextSize = Value;
  FInvalidatedText = true;
}

void TLinesPlanView::SetShowContourText(bool Value) {
  FShowContourText = Value;
  FInvalidatedText = true;
}

void TLinesPlanView::SetShowSurfaceBorders(bool Value) {
  FShowSurfaceBorders = Value;
  FInvalidatedBorder = true;
}

// For example, with the offset (50, 20) the point (12, 3, 1.5) goes to (53, 21.5, 12) in the right
// half of the body plan and to (47, 21.5, 12) in the left. The third coordinate is not shifted, so
// BuildSurfaceBorders can compare it with Reflect.
TMVector TLinesPlanView::Project(const TMVector& P, bool Right) const {
  const double OX = FOffset.X, OY = FOffset.Y;
  switch (FOrientation) {
  case opYZ:
  case opXn:
    return {(Right ? P.Y : -P.Y) + OX, P.Z + OY, P.X};
  case opZX:
  case opYn:
    return {P.X + OX, P.Z + OY, P.Y};
  default:
    return {P.X + OX, (FLinesPlan->FlipWaterLines() ? -P.Y : P.Y) + OY, P.Z};
  }
}

// Works on a copy, because the source lines stay in model coordinates and serve more than one
// view. The copy loses its own colour so that the view's colour can apply.
void TLinesPlanView::ProjectInto(const TPolyline& ASource, TPolylineList& AList, bool Right) const {
  std::unique_ptr<TPolyline> Copy = ASource.Copy();
  MapPoints(*Copy, [&](const TMVector& P) { return Project(P, Right); });
  Copy->RemoveColor();
  AList.Add(std::move(Copy));
}

void TLinesPlanView::BuildContours() {
  FContours.Clear();
  const bool Body = FOrientation == opYZ || FOrientation == opXn;
  for (int I = 0; I < FLinesPlan->Count(); ++I) {
    const TLinesPlanSurface& S = FLinesPlan->GetSurface(I);
    const TPolylineList& Source = Body ? S.XContours()
                                  : FOrientation == opZX || FOrientation == opYn ? S.YContours()
                                                                                 : S.ZContours();
    for (const auto& Line : Source) {
      // A section lies at one X, so it goes into one half as a whole. With Reflect 50 and no flip,
      // the section at 20 goes right and the one at 80 left; one exactly at 50 is not below
      // Reflect and goes left. FlipSections swaps the halves.
      const bool Right = Body && ((Line->X() < FLinesPlan->Reflect()) != FLinesPlan->FlipSections());
      ProjectInto(*Line, FContours, !Body || Right);
    }
  }
  FInvalidatedLines = false;
  FInvalidatedText = true; // the labels name these contours
}

// Unlike sections, a free curve can run across Reflect, so for the body plan it is sorted by its X
// extent and cut in two when it lies on both sides.
void TLinesPlanView::BuildAdditionalCurves() {
  FAdditionalCurves.Clear();
  const bool Body = FOrientation == opYZ || FOrientation == opXn;
  const double Reflect = FLinesPlan->Reflect();
  const bool Flip = FLinesPlan->FlipSections();
  const TMPlane Plane{{1, 0, 0}, Reflect};
  TLinesPlanCurves& Curves = FLinesPlan->AdditionalCurves();
  for (int I = 0; I < Curves.Count(); ++I) {
    const TPolyline& Curve = *Curves.GetCurve(I);
    if (!Body) {
      ProjectInto(Curve, FAdditionalCurves, true);
      continue;
    }
    if (Curve.Count() == 0) continue;
    const TMaxMin Box = Curve.Size();
    // Tested before the two one-sided cases, since such a curve satisfies both and would land in
    // the lower half. The other two views still show it.
    if (Box.MinX >= Reflect && Box.MaxX <= Reflect) continue; // lies in the reflection plane
    if (Box.MaxX <= Reflect) ProjectInto(Curve, FAdditionalCurves, !Flip);
    else if (Box.MinX >= Reflect) ProjectInto(Curve, FAdditionalCurves, Flip);
    else {
      // With Reflect 50 and no flip, a curve from X 40 to 70 gives a part from 40 to 50 in the
      // right half and one from 50 to 70 in the left, the same sides that whole curves get.
      for (const int Side : {-1, 1}) {
        const std::unique_ptr<TPolylineList> Parts = SplitPolylineByPlane(Curve, Side, Plane, false, false);
        if (!Parts) continue;
        for (const auto& Part : *Parts) ProjectInto(*Part, FAdditionalCurves, (Side < 0) != Flip);
      }
    }
  }
  FInvalidatedAdditionalCurves = false;
}

void TLinesPlanView::BuildSurfaceBorders() {
  FSurfaceBorders.Clear();
  // Cleared before the early return too: with borders hidden the empty list is the valid result,
  // so callers can read it without asking whether borders are shown.
  FInvalidatedBorder = false;
  if (!FShowSurfaceBorders) return;
  TPolylineList Edges;
  for (int I = 0; I < FLinesPlan->Count(); ++I) FLinesPlan->GetSurface(I).Border(Edges);
  const bool Body = FOrientation == opYZ || FOrientation == opXn;
  if (!Body) {
    for (const auto& Edge : Edges) ProjectInto(*Edge, FSurfaceBorders, true);
    return;
  }
  TPolylineList Projected;
  // Every edge first goes into the half meant for X below Reflect; the parts beyond it are
  // mirrored afterwards.
  for (const auto& Edge : Edges) ProjectInto(*Edge, Projected, !FLinesPlan->FlipSections());
  // The third coordinate holds X: what lies beyond Reflect is mirrored into the other half.
  const TMPlane Plane{{0, 0, 1}, FLinesPlan->Reflect()};
  const double OX = FOffset.X;
  for (const auto& Line : Projected) {
    if (std::unique_ptr<TPolylineList> Below = SplitPolylineByPlane(*Line, -1, Plane, false, false))
      FSurfaceBorders.Transfer(*Below);
    if (std::unique_ptr<TPolylineList> Above = SplitPolylineByPlane(*Line, 1, Plane, false, false)) {
      // Mirrors about the view's centreline at OX. With OX 50, a point at 53 moves to 47, which is
      // where Project puts it for the other half.
      for (const auto& Part : *Above)
        MapPoints(*Part, [OX](const TMVector& P) { return TMVector{2 * OX - P.X, P.Y, P.Z}; });
      FSurfaceBorders.Transfer(*Above);
    }
  }
}

const TPolylineList& TLinesPlanView::Contours() {
  if (FInvalidatedLines) BuildContours();
  return FContours;
}

const TPolylineList& TLinesPlanView::ContoursText() {
  // Has to come before the text flag is read: rebuilding the contours raises that flag, and in the
  // other order labels of the former contours would be returned.
  Contours();
  if (FInvalidatedText) BuildContourText();
  return FContoursText;
}

const TPolylineList& TLinesPlanView::AdditionalCurves() {
  if (FInvalidatedAdditionalCurves) BuildAdditionalCurves();
  return FAdditionalCurves;
}

const TPolylineList& TLinesPlanView::SurfaceBorders() {
  if (FInvalidatedBorder) BuildSurfaceBorders();
  return FSurfaceBorders;
}

void TLinesPlanView::Refresh() {
  Contours();
  ContoursText();
  AdditionalCurves();
  SurfaceBorders();
}

// ---------------------------------------------------------------------------------------------
// The plan

TLinesPlan::TLinesPlan()
    : FStations(std::make_unique<TLinesPlanView>(this, opYZ)),
      FButtocks(std::make_unique<TLinesPlanView>(this, opZX)),
      FWaterlines(std::make_unique<TLinesPlanView>(this, opXY)),
      FOutlineBorder(std::make_unique<TLinesPlanBorder>(this)), FContours(std::make_unique<TContours>()) {
  // Any change to the stations makes the contours due again, so callers who edit Stations() need
  // not invalidate the plan themselves.
  FContours->OnChange = [this](TContours*) { InvalidateContours(); };
  // The views start with defaults of their own, such as white for their colours, so the plan's
  // values are passed on here. All members are initialised by now, including those declared after
  // the views.
  for (TLinesPlanView* V : {FStations.get(), FButtocks.get(), FWaterlines.get()}) {
    V->Grid().SetColor(FGridColor);
    V->Grid().SetTextSize(FGridTextSize);
    V->Grid().SetShowText(FGridText);
    V->SetContourTextSize(FContourTextSize);
    V->SetShowContourText(FContourText);
    V->SetSurfaceBorderColor(FSurfaceBorderColor);
  }
  FStations->SetColor(FStationColor);
  FWaterlines->SetColor(FWaterlineColor);
  FButtocks->SetColor(FButtockColor);
}

// The handler captures this, so it is removed before the members are destroyed and cannot call
// into a plan that is being taken down.
TLinesPlan::~TLinesPlan() { FContours->OnChange = nullptr; }

// These are the kinds that GeneratePolygons and Size know how to cast. Another kind accepted here
// would need a branch in both, or it would stay without polygons and extents.
bool TLinesPlan::ValidSurface(const TObject* ASurface) {
  return ASurface != nullptr &&
         (ASurface->InheritsFrom(TSurface::ClassInfo) || ASurface->InheritsFrom(TPolygonList::ClassInfo) ||
          ASurface->InheritsFrom(TSurfaces::ClassInfo));
}

void TLinesPlan::Add(TObject* ASurface) {
  InvalidatePolygons();
  if (!ValidSurface(ASurface)) throw Exception("Object is not a valid Surface");
  // Only the pointer is kept, and later updates read the surface again, so it must outlive its use
  // by the plan.
  FList.push_back(std::make_unique<TLinesPlanSurface>(ASurface, this));
}

std::unique_ptr<TGeometryQuery> TLinesPlan::GeometryQuery() {
  auto Query = std::make_unique<TGeometryQuery>();
  Query->Formats = TGeometryFormats{gfMesh, gfSurface, gfBSplineSurface, gfSurfaces, gfBSplineSurfaces, gfPolygons};
  Query->PreferredFormat = gfSurface;
  Query->Purpose = gpLinesPlan;
  return Query;
}

// With no surfaces the result is the cleared box, which ViewBox tests for before it uses the hull.
TMaxMin TLinesPlan::Size() const {
  TMaxMin Result;
  for (const auto& S : FList) Result.Add(S->Size());
  return Result;
}

void TLinesPlan::InvalidatePolygons() { FUpdateState = usPolygons; }

void TLinesPlan::InvalidateContours() {
  // The state is only ever lowered. At usPolygons it stays, because that run reaches the contours
  // anyway, and raising it to usContours would skip the polygons.
  if (FUpdateState > usPolygons) FUpdateState = usContours;
}

void TLinesPlan::InvalidateDrawing() {
  if (FUpdateState > usContours) FUpdateState = usDrawing;
}

void TLinesPlan::InvalidateViews() {
  FStations->Invalidate();
  FButtocks->Invalidate();
  FWaterlines->Invalidate();
  InvalidateDrawing();
}

// Also invalidates each view, since this runs right after the contours were cut and the views
// still cache the former ones.
void TLinesPlan::BuildGridLines() {
  FWaterlines->Grid().HorizontalLines().GenerateContourLines(*FContours, ccY);
  FWaterlines->Grid().VerticalLines().GenerateContourLines(*FContours, ccX);
  FWaterlines->Invalidate();
  FStations->Grid().HorizontalLines().GenerateContourLines(*FContours, ccZ);
  TLinesPlanGridLines& Breadths = FStations->Grid().VerticalLines();
  Breadths.Clear();
  const TContourIntersections& Buttocks = FContours->YContours();
  for (int I = 0; I < Buttocks.Count(); ++I) {
    const double Y = Buttocks.GetValue(I);
    if (Y < 0) continue; // the body plan shows both sides of the centreline
    Breadths.Add(Y);
    // Buttocks at 0, 3 and 5 give lines at -5, -3, 0, 3 and 5. For 0 the second call adds nothing,
    // as -0.0 equals 0.0.
    Breadths.Add(-Y);
  }
  FStations->Invalidate();
  FButtocks->Grid().HorizontalLines().GenerateContourLines(*FContours, ccZ);
  FButtocks->Grid().VerticalLines().GenerateContourLines(*FContours, ccX);
  FButtocks->Invalidate();
}

// Each axis is tested by itself: a minimum above the maximum means that no value was ever added to
// it.
TMaxMin PlacedGridBox(const TMaxMin& ABox) {
  TMaxMin B = ABox;
  if (B.MinX > B.MaxX) B.MinX = B.MaxX = 0;
  if (B.MinY > B.MaxY) B.MinY = B.MaxY = 0;
  return B;
}

// A view's box: its grid and the hull as the view shows it, so that views are set apart and the
// border drawn round what they hold, however few grid lines there are.
TMaxMin ViewBox(const TMaxMin& AGrid, const TMaxMin& AHull, TOrthogonalPlane AOrientation, bool AFlipY) {
  TMaxMin B = AGrid;
  if (!AHull.Unassigned()) {
    switch (AOrientation) {
    case opYZ:
    case opXn: {
      // Symmetrical, because a section may fall in either half. A hull modelled only from Y 0 to 6
      // still gets a box from -6 to 6.
      const double HalfBreadth = std::max(std::abs(AHull.MinY), std::abs(AHull.MaxY));
      B.Add(-HalfBreadth, AHull.MinZ, 0);
      B.Add(HalfBreadth, AHull.MaxZ, 0);
      break;
    }
    case opZX:
    case opYn:
      B.Add(AHull.MinX, AHull.MinZ, 0);
      B.Add(AHull.MaxX, AHull.MaxZ, 0);
      break;
    default:
      // Negating swaps the ends, so the maximum supplies the new minimum: Y from -1 to 4 becomes
      // -4 to 1.
      B.Add(AHull.MinX, AFlipY ? -AHull.MaxY : AHull.MinY, 0);
      B.Add(AHull.MaxX, AFlipY ? -AHull.MinY : AHull.MaxY, 0);
      break;
    }
  }
  return PlacedGridBox(B);
}

// The plan view stays at the origin and the others are placed from it. The boxes exclude offsets,
// so subtracting a box's minimum puts its edge where it is wanted. Take a gap of 2, a plan view up
// to Y 5, and a profile and body plan each from 0 to 8: with lpAbove the profile moves up 7 and
// spans 7 to 15, the body plan moves up 17 and spans 17 to 25, and the border ends at 27.
void TLinesPlan::ArrangeViews() {
  const TMaxMin Hull = Size();
  const TMaxMin W = ViewBox(FWaterlines->Size(), Hull, opXY, FFlipWaterLines);
  const TMaxMin S = ViewBox(FStations->Size(), Hull, opYZ, false);
  const TMaxMin B = ViewBox(FButtocks->Size(), Hull, opZX, false);
  const double G = FViewGap;
  FWaterlines->SetOffset({0, 0, 0});
  TMaxMin Box;
  Box.MinZ = Box.MaxZ = 0;
  Box.MinX = W.MinX;
  Box.MaxX = W.MaxX;
  Box.MinY = W.MinY;
  const TMVector Profile{0, W.MaxY - B.MinY + G, 0};
  switch (FLayout) {
  case lpAbove:
    FButtocks->SetOffset(Profile);
    FStations->SetOffset({(W.MinX + W.MaxX) / 2, B.MaxY - B.MinY + W.MaxY - S.MinY + 2 * G, 0});
    Box.MaxY = FStations->Offset().Y + S.MaxY;
    break;
  case lpOverlayed:
    FButtocks->SetOffset(Profile);
    FStations->SetOffset({(W.MinX + W.MaxX) / 2, W.MaxY - B.MinY + G, 0});
    Box.MaxY = FStations->Offset().Y + S.MaxY;
    break;
  case lpRight:
    FButtocks->SetOffset(Profile);
    FStations->SetOffset({B.MaxX - S.MinX + G, W.MaxY - B.MinY + G, 0});
    Box.MaxX = FStations->Offset().X + S.MaxX;
    Box.MaxY = FStations->Offset().Y + S.MaxY;
    break;
  case lpCentre:
    // The body plan sits between the other two, so the profile's offset adds the body plan's
    // height and a second gap.
    FStations->SetOffset({(W.MinX + W.MaxX) / 2, W.MaxY - S.MinY + G, 0});
    FButtocks->SetOffset({0, S.MaxY - S.MinY + W.MaxY - B.MinY + 2 * G, 0});
    Box.MaxY = FButtocks->Offset().Y + B.MaxY;
    break;
  }
  Box.MinX -= G;
  Box.MinY -= G;
  Box.MaxX += G;
  Box.MaxY += G;
  FOutlineBorder->SetSize(Box);
  // The title block follows the layout and the body plan's width even when the box stays.
  FOutlineBorder->SetShowInfoBox(FInformationBox);
  FOutlineBorder->GenerateBorder();
}

// Each stage sets the state of the next, so the tests run on from the first stage that is due to
// the last. The order is fixed: contours need polygons, and the placement needs the grid lines for
// the view boxes.
void TLinesPlan::Update() {
  if (FUpdateState == usUpToDate) return;
  TBusyCursor Busy;
  const TLinesPlanUpdateState Saved = FUpdateState;
  try {
    if (FUpdateState == usPolygons) {
      for (const auto& S : FList) S->GeneratePolygons();
      FUpdateState = usContours;
    }
    if (FUpdateState == usContours) {
      for (const auto& S : FList) S->GenerateContours();
      BuildGridLines();
      FUpdateState = usDrawing;
    }
    if (FUpdateState == usDrawing) ArrangeViews();
    FUpdateState = usUpToDate;
  } catch (...) {
    // Goes back to the state at entry, so the next call repeats every stage that was due,
    // including those that had finished.
    FUpdateState = Saved;
    throw;
  }
}

void TLinesPlan::Prepare() {
  // Must come first, because placing the views can change their offsets and so invalidate the
  // caches that the loop then rebuilds.
  Update();
  for (TLinesPlanView* V : {FStations.get(), FWaterlines.get(), FButtocks.get()}) {
    V->Refresh();
    V->Grid().Representation();
  }
  FOutlineBorder->BorderLines();
}

void TLinesPlan::Draw(IGraphics& View) {
  if (FUpdateState != usUpToDate) Update();
  FWaterlines->Draw(View);
  FStations->Draw(View);
  FButtocks->Draw(View);
  if (FBorder) FOutlineBorder->Draw(View);
}

void TLinesPlan::SelectNone() {
  FWaterlines->SelectNone();
  FStations->SelectNone();
  FButtocks->SelectNone();
}

// The former selection is dropped in all views first, and the search ends at the first view hit,
// so at most one view holds a selection for DoEdit to move.
void TLinesPlan::SelectPoint(IGraphics& View, int X, int Y, TShiftState, TSelectAction& Action) {
  SelectNone();
  for (TLinesPlanView* V : {FWaterlines.get(), FStations.get(), FButtocks.get()})
    if (V->SelectPoint(View, X, Y, Action)) return;
}

void TLinesPlan::DoEdit(int X, int Y, IGraphics& View) {
  for (TLinesPlanView* V : {FWaterlines.get(), FButtocks.get(), FStations.get()})
    if (V->DoEdit(X, Y, View)) return;
}

namespace {

void AddColoredCopies(const TPolylineList& AList, TColor AColor, TPolylineList& AResult) {
  for (const auto& Line : AList) {
    std::unique_ptr<TPolyline> Copy = Line->Copy();
    // Set through a different value so that the copy is flagged coloured whatever it held.
    Copy->SetDrawColor(AColor ^ 1);
    Copy->SetDrawColor(AColor);
    AResult.Add(std::move(Copy));
  }
}

} // namespace

std::unique_ptr<TPolylineList> TLinesPlan::GetDrawing() {
  Prepare();
  auto Result = std::make_unique<TPolylineList>();
  for (TLinesPlanView* V : {FStations.get(), FWaterlines.get(), FButtocks.get()}) {
    // Needs no test of the option, because the list is empty while borders are hidden.
    AddColoredCopies(V->SurfaceBorders(), FSurfaceBorderColor, *Result);
    AddColoredCopies(V->Contours(), V->Color(), *Result);
    if (FAdditionalCurves.Count() > 0) AddColoredCopies(V->AdditionalCurves(), V->Color(), *Result);
    if (FContourText) AddColoredCopies(V->ContoursText(), V->Color(), *Result);
    if (FGrid) AddColoredCopies(V->Grid().Representation(), FGridColor, *Result);
  }
  if (FBorder) {
    for (const auto& Line : FOutlineBorder->BorderLines()) {
      std::unique_ptr<TPolyline> Copy = Line->Copy();
      Copy->RemoveColor();
      Result->Add(std::move(Copy));
    }
  }
  for (const auto& Line : *Result)
    for (TRPoint* P : *Line) P->Z = 0;
  return Result;
}

// ---------------------------------------------------------------------------------------------
// Options

void TLinesPlan::SetLayout(TLinesPlanSectionsLayout Value) {
  if (Value == FLayout) return;
  FLayout = Value;
  InvalidateViews();
}

void TLinesPlan::SetSurfaceRealisationQuality(TDigitisationQuality Value) {
  if (Value == FSurfaceRealisationQuality) return;
  FSurfaceRealisationQuality = Value;
  // The quality is used when polygons are made, so everything from that stage on has to be redone.
  InvalidatePolygons();
}

void TLinesPlan::SetGridColor(TColor Value) {
  if (Value == FGridColor) return;
  FGridColor = Value;
  // Only stores the colour in the grids. The points do not depend on it, so nothing is
  // invalidated.
  for (TLinesPlanView* V : {FStations.get(), FButtocks.get(), FWaterlines.get()}) V->Grid().SetColor(Value);
}

void TLinesPlan::SetStationColor(TColor Value) {
  FStationColor = Value;
  FStations->SetColor(Value);
}

void TLinesPlan::SetWaterlineColor(TColor Value) {
  FWaterlineColor = Value;
  FWaterlines->SetColor(Value);
}

void TLinesPlan::SetButtockColor(TColor Value) {
  FButtockColor = Value;
  FButtocks->SetColor(Value);
}

void TLinesPlan::SetSurfaceBorderColor(TColor Value) {
  FSurfaceBorderColor = Value;
  for (TLinesPlanView* V : {FStations.get(), FButtocks.get(), FWaterlines.get()}) V->SetSurfaceBorderColor(Value);
}

void TLinesPlan::SetViewGap(double Value) {
  if (Value == FViewGap) return;
  FViewGap = Value;
  // Placing the views again is enough, as SetOffset invalidates just those that move.
  InvalidateDrawing();
}

void TLinesPlan::SetGrid(bool Value) {
  if (Value == FGrid) return;
  FGrid = Value;
  InvalidateViews();
}

void TLinesPlan::SetReflect(double Value) {
  if (Value == FReflect) return;
  FReflect = Value;
  // Reflect only decides which half of the body plan a line falls in. The box there is
  // symmetrical, so the placement holds and the plan's state is left alone.
  FStations->Invalidate();
}

void TLinesPlan::SetFlipSections(bool Value) {
  if (Value == FFlipSections) return;
  FFlipSections = Value;
  FStations->Invalidate();
}

void TLinesPlan::SetFlipWaterLines(bool Value) {
  if (Value == FFlipWaterLines) return;
  FFlipWaterLines = Value;
  // The flip mirrors the grid's box, which ArrangeViews reads, so the views have to be placed
  // again as well as redrawn.
  FWaterlines->Grid().SetFlipInY(Value);
  InvalidateViews();
}

void TLinesPlan::SetBorder(bool Value) {
  if (Value == FBorder) return;
  FBorder = Value;
  InvalidateDrawing();
}

void TLinesPlan::SetInformationBox(bool Value) {
  if (Value == FInformationBox) return;
  FInformationBox = Value;
  FOutlineBorder->SetShowInfoBox(Value);
  InvalidateDrawing();
}

void TLinesPlan::SetGridText(bool Value) {
  if (Value == FGridText) return;
  FGridText = Value;
  for (TLinesPlanView* V : {FStations.get(), FButtocks.get(), FWaterlines.get()}) V->Grid().SetShowText(Value);
}

void TLinesPlan::SetContourText(bool Value) {
  if (Value == FContourText) return;
  FContourText = Value;
  for (TLinesPlanView* V : {FStations.get(), FButtocks.get(), FWaterlines.get()}) V->SetShowContourText(Value);
}

void TLinesPlan::SetGridTextSize(double Value) {
  if (Value == FGridTextSize) return;
  FGridTextSize = Value;
  for (TLinesPlanView* V : {FStations.get(), FButtocks.get(), FWaterlines.get()}) V->Grid().SetTextSize(Value);
}

void TLinesPlan::SetContourTextSize(double Value) {
  if (Value == FContourTextSize) return;
  FContourTextSize = Value;
  for (TLinesPlanView* V : {FStations.get(), FButtocks.get(), FWaterlines.get()}) V->SetContourTextSize(Value);
}

void TLinesPlan::SetShowSurfaceBorders(bool Value) {
  if (Value == FShowSurfaceBorders) return;
  FShowSurfaceBorders = Value;
  for (TLinesPlanView* V : {FStations.get(), FButtocks.get(), FWaterlines.get()}) V->SetShowSurfaceBorders(Value);
}

} // namespace hulvane
