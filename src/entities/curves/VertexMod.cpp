/*
 * Applies one set of vertex settings to a polyline or to each polyline of a list, and obtains such
 * settings through two installable dialog hooks. Thinning out takes precedence, then the
 * waterplane form for lists, then resampling by count or spacing.
 */
#include "entities/curves/VertexMod.h"

#include "foundation/ZtMaths.h"
#include "kernel/Curve.h"
#include "kernel/PolylineAlgorithms.h"
#include "kernel/PolylineList.h"
#include "kernel/PolylineResampling.h"
#include "kernel/Welds.h"

namespace hulvane {

namespace {

// Settings hold degrees while the kernel calls get radians: 30 becomes about 0.5236.
constexpr double VertexModDegree = 3.14159265358979323846 / 180.0;

// A local static is built on first use, so hooks can be installed even during static
// initialisation.
TVertexDialogHook& VertexDialogHook() {
  static TVertexDialogHook Hook;
  return Hook;
}

TVertexListDialogHook& VertexListDialogHook() {
  static TVertexListDialogHook Hook;
  return Hook;
}

// Steps 2 and 3 of the single-polyline case: spacing or count, with or without knuckles.
void ResampleVertices(TPolyline& APolyline, const TVertexMod& AMod) {
  // Any other option, including 0 for cancelled, leaves the points as they are.
  if (AMod.SpacingOption == 2) {
    if (AMod.Knuckle)
      RedistributeBetweenKnuckles(APolyline, AMod.KnuckleT * VertexModDegree, AMod.Spacing);
    else
      RedistributePointsBySpacing(APolyline, AMod.Spacing);
  } else if (AMod.SpacingOption == 1) {
    if (AMod.Knuckle) {
      MarkKnucklePoints(APolyline, AMod.KnuckleT * VertexModDegree);
    } else {
      // Flags left by earlier work must not pin points that are no knuckles now.
      for (int I = 0; I < APolyline.Count(); ++I) APolyline.GetPoint(I)->N = 0;
    }
    RedistributePoints(AMod.Numpoint, APolyline);
  }
}

} // namespace

// MaintainShape is tested before SpacingOption and thins to Numpoint whatever the option says.
void ApplyVertexMod(TPolyline& APolyline, const TVertexMod& AMod) {
  if (AMod.MaintainShape) {
    DecimatePolyline(AMod.Numpoint, APolyline);
    return;
  }
  ResampleVertices(APolyline, AMod);
  // Runs after resampling, so the final count can be lower than Numpoint.
  if (AMod.Colinear && (AMod.SpacingOption == 1 || AMod.SpacingOption == 2)) RemoveColinearPoints(APolyline);
}

void ApplyVertexModToList(TPolylineList& AList, const TVertexMod& AMod) {
  if (AMod.MaintainShape) {
    for (int I = 0; I < AList.Count(); ++I) DecimatePolyline(AMod.Numpoint, *AList.GetPolyline(I));
    return;
  }
  if (AMod.SpacingOption == 1 && AMod.DoZPlane) {
    // A corner turns by at most 180 degrees, so a threshold of 360 means that no point counts as a
    // knuckle.
    const double Knuckle = AMod.Knuckle ? AMod.KnuckleT : 360.0;
    ReduceSectionPointsAtWaterline(AList, AMod.ZPoints, AMod.Numpoint, AMod.ExactNumberOfPoints,
                                   Knuckle * VertexModDegree, AMod.TrimAngle * VertexModDegree, AMod.ZPlane);
    return;
  }
  for (int I = 0; I < AList.Count(); ++I) ApplyVertexMod(*AList.GetPolyline(I), AMod);
}

void SetVertexDialogHooks(TVertexDialogHook ASingle, TVertexListDialogHook AList) {
  VertexDialogHook() = std::move(ASingle);
  VertexListDialogHook() = std::move(AList);
}

// With no hook installed the default record is returned, whose SpacingOption of 0 reads as
// cancelled.
TVertexMod ExecuteVertexDialog(const TPolyline& ASection) {
  if (!VertexDialogHook()) return TVertexMod{};
  return VertexDialogHook()(ASection);
}

TVertexMod ExecuteVertexDialogForList(const TPolylineList& ASections) {
  if (!VertexListDialogHook()) return TVertexMod{};
  return VertexListDialogHook()(ASections);
}

} // namespace hulvane
