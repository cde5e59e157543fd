#pragma once
// The preferences the entity model reads: drawing colours, what is shown while editing and
// dragging, the nudge step and the highlight groups. The application shell owns the full
// settings and fills this record from them; until it does, the defaults hold.
#include "foundation/ZtColors.h"
#include "kernel/CurveAnalysis.h"
#include "kernel/SurfaceAnalysis.h"
#include "model/GeometryTypes.h"
#include "view3d/contracts/ViewTypes.h"

namespace hulvane {

struct TGeometrySettings {
  // Colours are stored BGR: $FF0000 is blue.
  TColor BackColor = 0x000000;
  TColor DrawColor = 0xFFFFFF;
  TColor SelectColor = 0x00FFFF;
  TColor NonEditColor = 0x808080;
  TColor StartColor = 0xFF0000;
  TColor ControlPolygonColor = 0xFFFFFF;
  TColor SnapIconColor = 0x00FFFF;
  // The normal arrow of an opening (red).
  TColor OpeningNormalVectorColor = 0x0000FF;
  bool ShowCurveCurvatureWhileEditing = true;
  bool ShowSurfaceCurvatureWhileEditing = true;
  bool ShowSurfaceCurvatureWhileDragging = true;
  bool ShowSurfaceContoursWhileEditing = true;
  bool ShowSurfaceContoursWhileDragging = true;
  // World length of one arrow-key nudge.
  double KeyNudge = 0.01;
  TGeometryHighlightGroups HighlightGroups{hgPolyline, hgCurve, hgBSplineCurve};
  // The kinds object snapping looks for; the network kinds that the settings text adds with
  // stPoint and stCurve come in with the first saved and reloaded settings.
  TGeometrySnapOptions SnapOptions{stPoint, stCurve, stImage, stCloudPoint};
  // The mouse mode the view returns to while an operation asks nothing.
  TInteractionMode RotationMode = imRotateWorld;
  // How curvature combs of curves are drawn.
  TCurvatureDrawOptions CurvatureOptions;
  // How finely surfaces are sampled for display and analysis.
  TDigitisationQuality SurfaceRealisationQuality = sdoDefault;
  // The colours and bands of the surface analysis shading.
  TSurfaceAnalysisOptions SurfaceAnalysisOptions;
};

// The one program-wide instance.
TGeometrySettings& GeometrySettings();

} // namespace hulvane
