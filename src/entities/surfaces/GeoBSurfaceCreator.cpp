/*
 * Builds control nets for B-spline surfaces and turns them into entities along two paths. With a
 * template chosen, a changed count or dimension makes RebuildTemplate erase the old net, build the
 * next and draw it, and CreateFromTemplate copies the previewed net into an entity. With no
 * template, CreateFromRectangle makes an entity straight from the rectangle's corners. The four
 * template builders differ in the point function they hand to one shared net routine. Counts and
 * orders are static, so a change made through one creator is what the next one starts from.
 */
#include "entities/surfaces/GeoBSurfaceCreator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "entities/surfaces/GeoBSurf.h"
#include "kernel/BSplineSurfaceConstruction.h"
#include "model/GeometryList.h"
#include "model/GeometrySettings.h"
#include "view3d/OpenGLView.h"
#include "view3d/ViewCursors.h"

namespace hulvane {

namespace {

// A NumU x NumV net of the point function, orders lowered to the counts where they exceed them
// (a net with fewer points than its order has no valid knot vector).
template <class F>
std::unique_ptr<TBSplineSurface> BSurfTemplateNet(int NumU, int NumV, int OrderU, int OrderV, F Point) {
  // U and V divide by the count less one, so a count of 1 would divide by zero; two is the least
  // that works.
  NumU = std::max(NumU, 2);
  NumV = std::max(NumV, 2);
  auto Surface = std::make_unique<TBSplineSurface>(NumU, NumV);
  for (int I = 0; I < NumU; ++I)
    for (int J = 0; J < NumV; ++J) {
      const double U = static_cast<double>(I) / (NumU - 1), V = static_cast<double>(J) / (NumV - 1);
      Surface->GetPoint(I, J)->Assign(Point(I, J, U, V));
    }
  // Orders go in after the points, cut to the clamped counts: a 3 x 8 net asked for order 4 both
  // ways gets 3 in U and 4 in V.
  Surface->SetOrderU(std::min(OrderU, NumU));
  Surface->SetOrderV(std::min(OrderV, NumV));
  return Surface;
}

} // namespace

std::unique_ptr<TBSplineSurface> PlaneTemplateSurface(int NumU, int NumV, int OrderU, int OrderV, double L, double B) {
  return BSurfTemplateNet(NumU, NumV, OrderU, OrderV,
                          [&](int, int, double U, double V) { return TMVector{U * L, V * B, 0}; });
}

std::unique_ptr<TBSplineSurface> DiagonalPlaneTemplateSurface(int NumU, int NumV, int OrderU, int OrderV, double L,
                                                              double B, double D) {
  return BSurfTemplateNet(NumU, NumV, OrderU, OrderV,
                          [&](int, int, double U, double V) { return TMVector{U * L, V * B, V * D}; });
}

std::unique_ptr<TBSplineSurface> ChannelTemplateSurface(int NumU, int NumV, int OrderU, int OrderV, double L,
                                                        double B) {
  // Clamped here as well as in the net routine, because Span divides by NumV - 1 and Section is
  // indexed up to NumV - 1. The same value goes on to the net, so J stays inside Section.
  NumV = std::max(NumV, 2);
  const double R = B / 2;
  // The quarter circle of radius R has length pi * B / 4; Span is one equal share of it. It sets
  // how far the second point lies from each end along the end tangent, level at the keel and
  // upright at the side.
  const double Span = (std::numbers::pi * B / 4) / (NumV - 1);
  // The section as (Y, Z), assigned in this order so that with fewer than four points the later
  // assignments win.
  std::vector<std::pair<double, double>> Section(static_cast<size_t>(NumV), {0.0, 0.0});
  auto Set = [&Section](int Index, double Y, double Z) { Section[static_cast<size_t>(Index)] = {Y, Z}; };
  Set(0, 0, 0);
  Set(NumV - 1, R, R);
  Set(1, Span, 0);
  Set(NumV - 2, R, R - Span);
  // The remaining points lie on a smaller quarter circle of radius R - Span about (Span, R -
  // Span), which joins points 1 and NumV - 2. T stays strictly between 0 and 90 degrees. With five
  // rows K is just 1, T is 45 degrees and index 2 is filled; with four rows the loop does not run.
  for (int K = 1; K <= NumV - 4; ++K) {
    const double T = K * (std::numbers::pi / 2) / (NumV - 3);
    Set(K + 1, Span + (R - Span) * std::sin(T), (R - Span) * (1 - std::cos(T)));
  }
  return BSurfTemplateNet(NumU, NumV, OrderU, OrderV, [&](int, int J, double U, double) {
    const auto& P = Section[static_cast<size_t>(J)];
    return TMVector{U * L, P.first, P.second};
  });
}

std::unique_ptr<TBSplineSurface> YachtTemplateSurface(int NumU, int NumV, int OrderU, int OrderV, double L, double B,
                                                      double D) {
  return BSurfTemplateNet(NumU, NumV, OrderU, OrderV, [&](int, int, double U, double V) {
    // Half the breadth along the length: B / 3 at U = 0, the full B / 2 at U = 0.5 and 0 at U = 1,
    // where the hull closes on the centre plane.
    const double HalfBreadth = (B / 2) * (-(8.0 / 3) * U * U * U + (4.0 / 3) * U * U + (2.0 / 3) * U + 2.0 / 3);
    // The sheer climbs straight from 0.8 D to D. The keel runs from 0.35 D through 0 at mid-length
    // to 0.2 D, so it stays below the sheer at these stations when D is positive.
    const double Sheer = (D / 5) * (U + 4);
    const double Keel = D * (-0.6 * U * U * U + 2 * U * U - 1.55 * U + 0.35);
    // Y grows with V but Z with V squared, so each section leaves the keel level and steepens
    // towards the sheer.
    return TMVector{U * L, V * HalfBreadth, Keel + (Sheer - Keel) * V * V};
  });
}

// --- TGeoBSurfaceCreator

TGeoBSurfaceCreator::~TGeoBSurfaceCreator() = default;

void TGeoBSurfaceCreator::Initialise() {
  FUMeshCount = 4;
  FVMeshCount = 4;
  FUOrder = 4;
  FVOrder = 4;
}

// Clamping comes before the comparison, so a value that clamps to the current count causes no
// redraw. The static count changes for every creator, but just this one's preview is rebuilt.
void TGeoBSurfaceCreator::SetUMeshCount(int Value) {
  Value = std::clamp(Value, MinimumCount, MaximumCount);
  if (Value == FUMeshCount) return;
  FUMeshCount = Value;
  RebuildTemplate();
}

void TGeoBSurfaceCreator::SetVMeshCount(int Value) {
  Value = std::clamp(Value, MinimumCount, MaximumCount);
  if (Value == FVMeshCount) return;
  FVMeshCount = Value;
  RebuildTemplate();
}

void TGeoBSurfaceCreator::SetUOrder(int Value) { FUOrder = std::clamp(Value, MinimumOrder, MaximumOrder); }

void TGeoBSurfaceCreator::SetVOrder(int Value) { FVOrder = std::clamp(Value, MinimumOrder, MaximumOrder); }

void TGeoBSurfaceCreator::SetSurfaceTemplate(TGeoBSurfaceTemplate Value) {
  // FSurfaceTemplate changes before RebuildTemplate runs, so during the erase it already names the
  // new template while FTemplateSurface still holds the old net.
  if (Value > stYacht || Value == FSurfaceTemplate) return;
  FSurfaceTemplate = Value;
  SetClickStyle(Value == stNone ? csSecondClick : csNoClicks);
  RebuildTemplate();
}

namespace {
// Clamps and stores a dimension, and tells the caller whether a rebuild is needed. Non-finite
// values go first, as NaN would pass through the clamp and compare unequal to any field. 1500 is
// stored as 1000, and a second 1500 returns false.
bool BSurfDimensionChange(double& AField, double Value) {
  if (!std::isfinite(Value)) return false;
  Value = std::clamp(Value, 0.0, TGeoBSurfaceCreator::MaximumDimension);
  if (Value == AField) return false;
  AField = Value;
  return true;
}
} // namespace

void TGeoBSurfaceCreator::SetLength(double Value) {
  if (BSurfDimensionChange(FLength, Value)) RebuildTemplate();
}

void TGeoBSurfaceCreator::SetBreadth(double Value) {
  if (BSurfDimensionChange(FBreadth, Value)) RebuildTemplate();
}

void TGeoBSurfaceCreator::SetDepth(double Value) {
  if (BSurfDimensionChange(FDepth, Value)) RebuildTemplate();
}

void TGeoBSurfaceCreator::BuildTemplateSurface() {
  // Dropping the old net first means that stNone leaves a null pointer, which the drawing and
  // CreateFromTemplate test for.
  FTemplateSurface.reset();
  switch (FSurfaceTemplate) {
    case st2DPlane:
      FTemplateSurface = PlaneTemplateSurface(FUMeshCount, FVMeshCount, FUOrder, FVOrder, FLength, FBreadth);
      break;
    case stDiagonalPlane:
      FTemplateSurface =
          DiagonalPlaneTemplateSurface(FUMeshCount, FVMeshCount, FUOrder, FVOrder, FLength, FBreadth, FDepth);
      break;
    case stChannel:
      FTemplateSurface = ChannelTemplateSurface(FUMeshCount, FVMeshCount, FUOrder, FVOrder, FLength, FBreadth);
      break;
    case stYacht:
      FTemplateSurface = YachtTemplateSurface(FUMeshCount, FVMeshCount, FUOrder, FVOrder, FLength, FBreadth, FDepth);
      break;
    default:
      break;
  }
}

// The erase needs the old net, so Undraw has to come before BuildTemplateSurface replaces it.
void TGeoBSurfaceCreator::RebuildTemplate() {
  Undraw();
  BuildTemplateSurface();
  Draw();
  UpdateFrame();
}

// Copies the net, so the entity shares nothing with the preview. Ownership moves to the list, and
// Added is the pointer to use from then on. Returns null without an owner or a built template.
TGeoBSurf* TGeoBSurfaceCreator::CreateFromTemplate() {
  if (FOwner == nullptr || !FTemplateSurface) return nullptr;
  auto Entity = std::make_unique<TGeoBSurf>();
  Entity->Surface().Assign(*FTemplateSurface);
  Entity->GeometryChange(false);
  auto* Added = static_cast<TGeoBSurf*>(FOwner->Add(std::move(Entity)));
  Added->Draw();
  ResetOperation(dfrFinish);
  Added->SetSelected(true);
  return Added;
}

void TGeoBSurfaceCreator::SetCursor() {
  if (FSurfaceTemplate != stNone) {
    if (FViewer != nullptr) FViewer->SetCursor(crDefault);
    return;
  }
  TGeoDraggableRectCreator::SetCursor();
}

IGeometryEditFrame* TGeoBSurfaceCreator::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TCreateBSurfaceFrame", *this, AOwner);
}

// Both callers check that FTemplateSurface is set before coming here. With AColours false the same
// shapes are drawn without setting a line colour, for the erase.
void TGeoBSurfaceCreator::DrawTemplate(IGraphics& View, bool AColours) {
  const TGeometrySettings& Settings = GeometrySettings();
  if (AColours) View.SetLineColor(Settings.NonEditColor);
  FTemplateSurface->Draw(View);
  if (AColours) View.SetLineColor(Settings.DrawColor);
  FTemplateSurface->DrawPolygon(View);
  for (int I = 0; I < FTemplateSurface->Count(); ++I) View.EditHandle(*FTemplateSurface->GetIPoint(I), eiCircle);
}

void TGeoBSurfaceCreator::DrawOperation(IGraphics& View) {
  if (FSurfaceTemplate != stNone && FTemplateSurface)
    DrawTemplate(View, true);
  else
    TGeoDraggableRectCreator::DrawOperation(View);
}

void TGeoBSurfaceCreator::UndrawOperation(IGraphics& View) {
  // Tests the net and not FSurfaceTemplate: on a switch to stNone the template is already none,
  // yet the old net is still on screen and must be erased.
  if (FTemplateSurface)
    DrawTemplate(View, false);
  else
    TGeoDraggableRectCreator::UndrawOperation(View);
}

void TGeoBSurfaceCreator::CreateFromRectangle(const TMVectorRectangle& Rectangle, TShiftState,
                                              TGeoDraggableCreateStatus& AStatus) {
  // Success is reported even without an owner, when nothing is added. The operation is not reset
  // here, so further rectangles can follow.
  AStatus = csSuccess;
  if (FOwner == nullptr) return;
  std::unique_ptr<TBSplineSurface> Surface =
      BSplineSurfaceFromCorners(Rectangle.LeftBottom, Rectangle.RightBottom, Rectangle.RightTop, Rectangle.LeftTop,
                                FUOrder, FVOrder, FUMeshCount, FVMeshCount);
  auto Entity = std::make_unique<TGeoBSurf>();
  Entity->Surface().Assign(*Surface);
  Entity->GeometryChange(false);
  FOwner->Add(std::move(Entity))->Draw();
}

} // namespace hulvane
