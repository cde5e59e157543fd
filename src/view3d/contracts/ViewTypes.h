#pragma once
// Small types that the view, its editors and the 3D-mouse handling exchange.
#include <cstdint>

#include "foundation/ZtColors.h"

namespace hulvane {

// The view's mouse mode; in imUser the active editor receives the input.
enum TInteractionMode : uint8_t {
  imNone,
  imPan,
  imZoom,
  imRotate,
  imRotateWorld,
  imRotateView,
  imRotateCamera,
  imFieldOfView,
  imFly,
  imUser,
  imZoomWindow,
  imDragBox,
  imEdit,
  imRotatePoint,
  im3DMouse
};

enum TProjection : uint8_t { Orthographic, Perspective };

// The phases of one 3D-mouse motion (the value names are kept as the device handlers know them).
enum T3DMouseEvent : uint8_t { c3DBeginInteraction, c3dDoInteraction, c3dEndInteration };

// One motion report of a six-degree-of-freedom mouse: a translation and a rotation by Angle about
// the axis (Rx, Ry, Rz).
struct T3DMouseTransformation {
  double Tx = 0, Ty = 0, Tz = 0;
  double Rx = 0, Ry = 0, Rz = 0;
  double Angle = 0;

  T3DMouseTransformation() = default;
  T3DMouseTransformation(double ATx, double ATy, double ATz, double ARx, double ARy, double ARz,
                         double AAngle)
      : Tx(ATx), Ty(ATy), Tz(ATz), Rx(ARx), Ry(ARy), Rz(ARz), Angle(AAngle) {}
};

// The colour scheme of a view.
struct TViewerColors {
  TColor BackgroundColor = 0;
  TColor DrawColor = 0;
  TColor SelectColor = 0;
  TColor NonEditColor = 0;
  TColor AxesColor = 0;
  TColor SnapColor = 0;
  TColor MajorGridColor = 0;
  TColor MinorGridColor = 0;
};

} // namespace hulvane
