/*
 * Turns the rulings of a developable surface into lines, a mesh and figures for a hull, and lets a
 * user probe that surface through an inspection tool. Area, plane cuts, contours and shading all
 * start from one mesh built from the rulings, while size, outline and ruling lines come straight
 * from the surface. The base caches describe the side as defined, and the mirrored side is added
 * when a result is returned or drawn. Getters hand back what is cached without checking the
 * surface, so changed rulings need ClearCalculations first. The inspection tool owns a
 * representation, stores the last picked ruling and combines its drawings by option set.
 */
#include "entities/surfaces/DevelopableSurfaceRepresentation.h"

#include <algorithm>
#include <cmath>

#include "entities/curves/GeoContours.h"
#include "kernel/BSpline.h"
#include "kernel/BSplineClosestPoint.h"
#include "kernel/Contours.h"
#include "kernel/Curve.h"
#include "kernel/PolygonIntersections.h"
#include "kernel/PolygonList.h"
#include "kernel/PolylineList.h"
#include "view3d/GLRoutines.h"
#include "view3d/OpenGLView.h"

namespace hulvane {

namespace {

// Points of each curve extension, and the share of the parameter range it reaches beyond the end.
constexpr int DevRepExtensionSteps = 100;
// With 100 steps this gives 101 points per extension. A curve running from 0 to 1 is continued to
// 1.25 and back to -0.25, in steps of 0.0025.
constexpr double DevRepExtensionReach = 0.25;

// Transforms a copy, because the list passed in is the cached unmirrored one and must stay as it
// is for the next drawing.
std::unique_ptr<TPolylineList> DevRepMirroredCopy(const TPolylineList& AList) {
  std::unique_ptr<TPolylineList> Copy = AList.Copy();
  Copy->Transform(MirrorYMatrix);
  return Copy;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TDevelopableSurfaceRepresentation

TDevelopableSurfaceRepresentation::TDevelopableSurfaceRepresentation(TDevelopableSurface* ADevelopableSurface)
    : FDevelopableSurface(ADevelopableSurface) {}

// Defined here, where the list types are complete, because a unique_ptr needs the full type to
// delete its object.
TDevelopableSurfaceRepresentation::~TDevelopableSurfaceRepresentation() = default;

// The class check makes the static_cast valid; a descendant of TDevelopableSurface is accepted
// too, and other geometry goes to the base class. The surface is stored as a plain pointer, so it
// has to outlive its use here.
void TDevelopableSurfaceRepresentation::AcceptGeometry(TObject& AGeometry) {
  if (AGeometry.InheritsFrom(TDevelopableSurface::ClassInfo))
    FDevelopableSurface = static_cast<TDevelopableSurface*>(&AGeometry);
  else
    THullRepresentation::AcceptGeometry(AGeometry);
}

// Null without a surface and also when the surface has no developed rulings, so callers test the
// pointer before the count.
TDevelopableSurfaceRulings* TDevelopableSurfaceRepresentation::Rulings() const {
  return FDevelopableSurface ? FDevelopableSurface->DevelopedRulings() : nullptr;
}

// FSize keeps the box of the surface itself. The symmetry step is applied to each returned value,
// so the cached box does not depend on the mirrored state.
TMaxMin TDevelopableSurfaceRepresentation::CalculateSize() {
  if (!FHasSize) {
    FSize = FDevelopableSurface ? FDevelopableSurface->Size() : TMaxMin{};
    FHasSize = true;
  }
  return SymmetricSize(FSize);
}

TAreaSummary TDevelopableSurfaceRepresentation::SurfaceArea() {
  if (!FHasSurfaceArea) {
    TPolygonList* Mesh = PolygonRepresentation();
    // A missing mesh gives an empty summary, which is cached as well: rulings generated later do
    // not change the area until FHasSurfaceArea is cleared.
    FSurfaceArea = Mesh ? Mesh->Area() : TAreaSummary{};
    FHasSurfaceArea = true;
  }
  return MirroredArea(FSurfaceArea);
}

void TDevelopableSurfaceRepresentation::SetMirrored(bool Value) {
  // Setting the same state again keeps the mirrored copies, so Draw can call this on every repaint
  // at no cost.
  if (Value == Mirrored()) return;
  FOutlineMirrored.reset();
  FParametersMirrored.reset();
  THullRepresentation::SetMirrored(Value);
}

// The null result is not cached, so a call made before the rulings exist does no harm and the next
// one tries again. The returned mesh stays owned by the representation.
TPolygonList* TDevelopableSurfaceRepresentation::PolygonRepresentation() {
  if (!FPolygonRepresentation) {
    TDevelopableSurfaceRulings* R = Rulings();
    if (R == nullptr || R->Count() == 0) return nullptr;
    FPolygonRepresentation = R->PolygonList();
  }
  return FPolygonRepresentation.get();
}

void TDevelopableSurfaceRepresentation::GenerateIntersection(double X, TPolygonIntersections& AIntersection) {
  const TMaxMin B = Size();
  // The box test comes before the mesh is requested, so a station outside the surface does not
  // cause it to be built. Both end positions count as inside.
  if (B.Unassigned() || X < B.MinX || X > B.MaxX) return;
  if (TPolygonList* Mesh = PolygonRepresentation()) AIntersection.Intersect(MPlane(opYZ, X), *Mesh);
}

void TDevelopableSurfaceRepresentation::GenerateIntersection(const TMPlane& APlane,
                                                             TPolygonIntersections& AIntersection,
                                                             TIntersectionOptions AIntersectionOptions) {
  const TMaxMin B = Size();
  if (B.Unassigned()) return;
  // The box as it stands counts only when the body is mirrored or the caller asks for the side as
  // defined. With neither of these nor ioReflected, nothing is cut.
  bool Cut = (Mirrored() || AIntersectionOptions.Contains(ioAsDefined)) && PlaneIntersectsMaxMin(APlane, B, 0);
  if (!Cut && AIntersectionOptions.Contains(ioReflected)) {
    TMaxMin Reflected = B;
    // Negating Y swaps the limits: a box from Y = 1 to 3 becomes -3 to -1. A plane at Y = -2
    // misses the first box but passes this one.
    Reflected.MinY = -B.MaxY;
    Reflected.MaxY = -B.MinY;
    Cut = PlaneIntersectsMaxMin(APlane, Reflected, 0);
  }
  if (!Cut) return;
  if (TPolygonList* Mesh = PolygonRepresentation()) AIntersection.Intersect(APlane, *Mesh, AIntersectionOptions);
}

std::unique_ptr<TPolylineList> TDevelopableSurfaceRepresentation::DoGenerateIntersections(const TContours& AContours) {
  TPolygonList* Mesh = PolygonRepresentation();
  if (!Mesh) return nullptr;
  // Contouring works on a triangle copy, which leaves the cached mesh unchanged.
  return CreateContoursFromPolygons(*Mesh->CopyAsTriangles(), AContours);
}

void TDevelopableSurfaceRepresentation::ClearCalculations() {
  THullRepresentation::ClearCalculations();
  // Only the caches added by this class are dropped here; the mesh, size and area members are
  // inherited.
  FRender.reset();
  FOutlineMirrored.reset();
  FParametersMirrored.reset();
  FOutline.reset();
  FParameters.reset();
}

void TDevelopableSurfaceRepresentation::CalculateAll() {
  // The getters below return an existing cache untouched, so the reset has to precede them. Their
  // results are ignored; they are called to fill the caches.
  Reset();
  Outline();
  Parameters();
  PolygonRepresentation();
  Intersections();
  CalculationSections();
}

// Never returns null, so the drawing methods use the result unchecked. Unlike the mesh, an empty
// list is cached: an outline requested before the rulings exist stays empty until
// ClearCalculations.
TPolylineList* TDevelopableSurfaceRepresentation::Outline() {
  if (!FOutline) {
    FOutline = std::make_unique<TPolylineList>();
    if (FDevelopableSurface && Rulings() && Rulings()->Count() > 0) FDevelopableSurface->Outline(*FOutline);
  }
  return FOutline.get();
}

TPolylineList* TDevelopableSurfaceRepresentation::Parameters() {
  if (!FParameters) {
    FParameters = std::make_unique<TPolylineList>();
    if (FDevelopableSurface && Rulings() && Rulings()->Count() > 0) FDevelopableSurface->RulingLines(*FParameters, true);
  }
  return FParameters.get();
}

// Null means that there is no second side to draw, which is how the drawing methods decide. The
// copy is made from Outline(), which builds the original first if needed.
TPolylineList* TDevelopableSurfaceRepresentation::OutlineMirrored() {
  if (!Mirrored()) return nullptr;
  if (!FOutlineMirrored) FOutlineMirrored = DevRepMirroredCopy(*Outline());
  return FOutlineMirrored.get();
}

TPolylineList* TDevelopableSurfaceRepresentation::ParametersMirrored() {
  if (!Mirrored()) return nullptr;
  if (!FParametersMirrored) FParametersMirrored = DevRepMirroredCopy(*Parameters());
  return FParametersMirrored.get();
}

void TDevelopableSurfaceRepresentation::DrawOutline(IGraphics& View) {
  Outline()->Draw(View);
  if (TPolylineList* M = OutlineMirrored()) M->Draw(View);
}

void TDevelopableSurfaceRepresentation::DrawParameters(IGraphics& View) {
  Parameters()->NoColorDraw(View);
  if (TPolylineList* M = ParametersMirrored()) M->NoColorDraw(View);
}

void TDevelopableSurfaceRepresentation::DrawRulingLines(IGraphics& View) {
  Parameters()->Draw(View);
  if (TPolylineList* M = ParametersMirrored()) M->Draw(View);
}

void TDevelopableSurfaceRepresentation::DrawPolygons(IGraphics& View) {
  TPolygonList* Mesh = PolygonRepresentation();
  if (!Mesh) return;
  for (int Side = 0; Side < (Mirrored() ? 2 : 1); ++Side) {
    // The second pass flips the sign of Y while drawing, so no mirrored mesh is stored: a corner
    // at (2, 1.5, 0) is drawn again at (2, -1.5, 0).
    const double S = Side == 0 ? 1 : -1;
    for (int i = 0; i < Mesh->Count(); ++i) {
      const TPolygon& P = *Mesh->GetPolygon(i);
      View.LineStart(P.P1()->X, S * P.P1()->Y, P.P1()->Z);
      View.LineNext(P.P2()->X, S * P.P2()->Y, P.P2()->Z);
      View.LineNext(P.P3()->X, S * P.P3()->Y, P.P3()->Z);
      // Triangles have no fourth corner to visit. The line after this returns to the first corner
      // and closes the face.
      if (P.PolygonType() == ptQuad) View.LineNext(P.P4()->X, S * P.P4()->Y, P.P4()->Z);
      View.LineNext(P.P1()->X, S * P.P1()->Y, P.P1()->Z);
      View.LineFinish();
    }
  }
}

void TDevelopableSurfaceRepresentation::DrawNormals(IGraphics& View) { DrawFaceNormals(View); }

void TDevelopableSurfaceRepresentation::Render(IGraphics& View) {
  if (!FRender) {
    TPolygonList* Mesh = PolygonRepresentation();
    if (!Mesh) return;
    FRender = CreateShadingBuffer(*Mesh->CopyAsTriangles());
  }
  // Set on every draw because the buffer outlives a change of the mirrored state; SetMirrored does
  // not drop it.
  FRender->Mirrored = Mirrored();
  View.Draw(*FRender);
}

void RegisterDevelopableSurfaceRepresentation() {
  THullRepresentationRegistry& Registry = HullRepresentationRegistry();
  // Compares descriptor addresses, so only an entry for exactly this class counts as already
  // registered, not one for an ancestor.
  for (int I = 0; I < Registry.Count(); ++I)
    if (Registry.GetMap(I).GeometryClass == &TDevelopableSurface::ClassInfo) return;
  Registry.Add(&TDevelopableSurface::ClassInfo, HullRepresentationClass<TDevelopableSurfaceRepresentation>());
}

// ---------------------------------------------------------------------------------------------
// TDevelopableSurfaceAnalytics

TDevelopableSurfaceAnalyticsDrawOptions TDevelopableSurfaceAnalytics::DefaultOptions() {
  // The shading option works only together with the parameters option, which is why both are
  // listed.
  return {doRepresentationParameters, doRepresentationParameterShading};
}

TDevelopableSurfaceAnalytics::TDevelopableSurfaceAnalytics(TDevelopableSurface* ASurface)
    : FSurface(ASurface), FOptions(DefaultOptions()) {
  BuildRepresentation();
  BuildCurveExtensions();
}

TDevelopableSurfaceAnalytics::~TDevelopableSurfaceAnalytics() = default;

void TDevelopableSurfaceAnalytics::BuildRepresentation() {
  // The old representation is replaced before the contour set it points to, so it is never left
  // holding a deleted set. A null surface is accepted and gives an unassigned box.
  FRepresentation = std::make_unique<TDevelopableSurfaceRepresentation>(FSurface);
  // One station in each direction through the middle of the surface, so that the contour
  // drawing shows something before any setup.
  FContours = std::make_unique<TContours>();
  const TMaxMin B = FRepresentation->Size();
  if (!B.Unassigned()) {
    // Midpoints of the box: a surface from X = 0 to 12 gets its station at 6. An unassigned box
    // has no middle, so the set then stays empty.
    FContours->AddContour(ccX, (B.MinX + B.MaxX) / 2);
    FContours->AddContour(ccY, (B.MinY + B.MaxY) / 2);
    FContours->AddContour(ccZ, (B.MinZ + B.MaxZ) / 2);
  }
  FRepresentation->SetContours(FContours.get());
}

void TDevelopableSurfaceAnalytics::SetSurface(TDevelopableSurface* Value) {
  ClearCurveExtensions();
  FRepresentation.reset();
  FSurface = Value;
  // The picked point belongs to the old surface. Clearing the flag is enough to stop Draw from
  // using it; the parameter and ruling keep their old values until the next pick.
  FHasCurvePoint = false;
  FCurveIndex = -1;
  BuildRepresentation();
  BuildCurveExtensions();
}

void TDevelopableSurfaceAnalytics::SetOptions(TDevelopableSurfaceAnalyticsDrawOptions Value) {
  if (Value == FOptions) return;
  FOptions = Value;
  Change();
}

void TDevelopableSurfaceAnalytics::Change() {
  // Calling an empty std::function throws, so the handler is tested first.
  if (OnChange) OnChange();
}

void TDevelopableSurfaceAnalytics::ClearCurveExtensions() {
  FExtendMin1.reset();
  FExtendMin2.reset();
  FExtendMax1.reset();
  FExtendMax2.reset();
}

// Samples the four extensions with the extension type in force now; after SetExtension on the
// surface they have to be built again. Without a surface the four pointers stay null, while a
// missing curve gives an empty polyline.
void TDevelopableSurfaceAnalytics::BuildCurveExtensions() {
  ClearCurveExtensions();
  if (FSurface == nullptr) return;
  auto Extend = [this](TBSpline* ACurve, bool AAfter) {
    auto Line = std::make_unique<TPolyline>();
    if (ACurve == nullptr) return Line;
    const double MinT = ACurve->MinT(), MaxT = ACurve->MaxT(), Range = MaxT - MinT;
    for (int i = 0; i <= DevRepExtensionSteps; ++i) {
      // The cast prevents integer division, which would give 0 for every i below 100. For a range
      // of 0 to 2, i = 50 gives a step of 0.25, so T is 2.25 or -0.25. Step 0 is the curve end
      // itself, so the extension joins the curve.
      const double Step = (static_cast<double>(i) / DevRepExtensionSteps) * DevRepExtensionReach * Range;
      Line->Add(FSurface->CurveDerivatives(*ACurve, AAfter ? MaxT + Step : MinT - Step).Q);
    }
    return Line;
  };
  FExtendMin1 = Extend(FSurface->Curve1(), false);
  FExtendMax1 = Extend(FSurface->Curve1(), true);
  FExtendMin2 = Extend(FSurface->Curve2(), false);
  FExtendMax2 = Extend(FSurface->Curve2(), true);
}

TPolyline* TDevelopableSurfaceAnalytics::Extension(int ACurve, bool AAfter) const {
  if (ACurve == 1) return AAfter ? FExtendMax1.get() : FExtendMin1.get();
  if (ACurve == 2) return AAfter ? FExtendMax2.get() : FExtendMin2.get();
  return nullptr;
}

// Returning early keeps the previous pick, so the ruling stays visible after the button is
// released.
void TDevelopableSurfaceAnalytics::MouseMove(const TAnalyticsMouseState& AShift, int X, int Y, IGraphics& View) {
  if (!AShift.LeftButton || FSurface == nullptr || FSurface->Curve1() == nullptr || FSurface->Curve2() == nullptr)
    return;
  const TMVectorLine Ray = View.MouseRay(X, Y);
  double T1 = 0, T2 = 0;
  const TMVector P1 = BSplineClosestPointToLine(*FSurface->Curve1(), Ray, T1);
  const TMVector P2 = BSplineClosestPointToLine(*FSurface->Curve2(), Ray, T2);
  // The curves are compared in screen pixels, not in space, so the choice follows what appears
  // nearest to the mouse whatever the depth.
  auto ScreenDistance = [&](const TMVector& P) {
    const TPoint S = View.WorldToScreen(P);
    return std::hypot(static_cast<double>(S.X - X), static_cast<double>(S.Y - Y));
  };
  const bool First = ScreenDistance(P1) < ScreenDistance(P2);
  FCurveIndex = First ? 1 : 2;
  FCurveT = First ? T1 : T2;
  FCurvePoint = First ? P1 : P2;
  FHasCurvePoint = true;
  // Curve numbers start at 1 here, as RulingLine expects. The ruling is solved before Change, so a
  // handler that repaints sees the new point and ruling together.
  FRulingLine = FSurface->RulingLine(FCurveIndex, FCurveT);
  Change();
}

void TDevelopableSurfaceAnalytics::Draw(IGraphics& View, TDevelopableSurfaceAnalyticsDrawOptions AOptions) {
  if (FSurface == nullptr) return;
  TDevelopableSurfaceRulings* Rulings = FSurface->DevelopedRulings();
  if (AOptions.Contains(doSurface)) FSurface->Draw(View);
  if (AOptions.Contains(doCurves)) FSurface->DrawCurves(View);
  if (AOptions.Contains(doNormals) && Rulings) Rulings->DrawNormals(View, 1, true);
  if (AOptions.Contains(doCurveExtensions))
    for (TPolyline* Line : {FExtendMin1.get(), FExtendMax1.get(), FExtendMin2.get(), FExtendMax2.get()})
      if (Line) Line->Draw(View);
  if (AOptions.Contains(doOutline) && Rulings) Rulings->DrawOutline(View);
  // Must precede the representation drawings, which read this state. The surface and ruling
  // drawings above do not use it and show only the side as defined.
  FRepresentation->SetMirrored(AOptions.Contains(doRepresentationMirrored));
  if (AOptions.Contains(doRepresentationOutline)) FRepresentation->DrawOutline(View);
  if (AOptions.Contains(doRepresentationParameters)) {
    if (AOptions.Contains(doRepresentationParameterShading))
      FRepresentation->DrawRulingLines(View);
    else
      FRepresentation->DrawParameters(View);
  }
  if (AOptions.Contains(doRepresentationContours)) FRepresentation->DrawIntersections(View);
  if (AOptions.Contains(doRepresentationPolygons)) {
    FRepresentation->DrawPolygons(View);
    if (AOptions.Contains(doRepresentationPolygonsNormals)) FRepresentation->DrawNormals(View);
  }
  if (AOptions.Contains(doRepresentationRender)) {
    // The material is OpenGL state, so it is set only when the view really is an OpenGL one; other
    // views go straight to Render.
    if (dynamic_cast<TOpenGLView*>(&View) != nullptr) SetGLMaterial(0xFF0000, clWhite, 110);
    FRepresentation->Render(View);
  }
  // The pick is drawn after everything else and does not depend on the options.
  if (FHasCurvePoint) {
    View.EditHandle(FCurvePoint.X, FCurvePoint.Y, FCurvePoint.Z, eiCircle);
    View.Line(FRulingLine.Line.P1, FRulingLine.Line.P2);
  }
}

bool TDevelopableSurfaceAnalytics::DefineContours() {
  if (!FContours) return false;
  const bool Confirmed = RunStandaloneContourDialog(*FContours, FRepresentation->Size());
  // Runs whether or not the dialog was confirmed; the return value alone tells the caller which it
  // was.
  FRepresentation->ResetContours();
  return Confirmed;
}

} // namespace hulvane
