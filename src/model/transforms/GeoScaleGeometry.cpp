/*
 * Passes typed factors and mouse drags to the scale manipulator, whose matrix the base class
 * previews and applies. Typed changes run inside ChangeInUpdate, which erases the preview before
 * the change and redraws it afterwards. The unit conversion bypasses the manipulator and
 * transforms the entities directly.
 */
#include "model/transforms/GeoScaleGeometry.h"

namespace hulvane {

TGeoScaleGeometry::TGeoScaleGeometry(TGeometryList* AList) : TGeoTransformOperation(AList) {
  FScaleManager.SetOptions({soCentre, soCorners});
  FScaleManager.SetInitialSize(FSelectedGeometrySize);
}

void TGeoScaleGeometry::SetScaleX(double Value) {
  // Compared exactly, so even a tiny difference redraws the preview.
  if (Value == FScaleManager.ScaleX()) return;
  ChangeInUpdate([&] { FScaleManager.SetScaleX(Value); });
}

void TGeoScaleGeometry::SetScaleY(double Value) {
  if (Value == FScaleManager.ScaleY()) return;
  ChangeInUpdate([&] { FScaleManager.SetScaleY(Value); });
}

void TGeoScaleGeometry::SetScaleZ(double Value) {
  if (Value == FScaleManager.ScaleZ()) return;
  ChangeInUpdate([&] { FScaleManager.SetScaleZ(Value); });
}

void TGeoScaleGeometry::SetScale(double Value) {
  ChangeInUpdate([&] { FScaleManager.Scale(Value); });
}

void TGeoScaleGeometry::SetOrigin(const TMVector& Value) {
  if (SameVector(Value, FScaleManager.Origin().Position())) return;
  ChangeInUpdate([&] { FScaleManager.Origin().SetPosition(Value); });
}

void TGeoScaleGeometry::ResetScale() {
  ChangeInUpdate([&] { FScaleManager.ResetScale(); });
}

// The matrix passed here replaces the manipulator's: a factor of 1000 takes a point at X = 2 to X
// = 2000, whatever box is on the screen.
void TGeoScaleGeometry::ChangeModelUnits(double Factor) { ApplyTransform(ScaleMatrix(Factor)); }

bool TGeoScaleGeometry::CanScaleAxis(int Axis) const {
  // The cast needs TScaleDirection to number X, Y and Z as 0, 1 and 2.
  return FScaleManager.ScaleDirections().Contains(static_cast<TScaleDirection>(Axis));
}

void TGeoScaleGeometry::BeginEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld,
                                  TShiftState Shift, IGraphics& View) {
  FScaleManager.BeginMouseDrag(Screen, World, dWorld, Shift, false, View);
}

void TGeoScaleGeometry::DoEdit(const TPoint&, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
                               IGraphics& View) {
  FScaleManager.DoMouseDrag(FScreenPoint, World, dWorld, Shift, false, View);
  RefreshFrame();
}

void TGeoScaleGeometry::EndEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld,
                                TShiftState Shift, IGraphics& View) {
  FScaleManager.EndMouseDrag(Screen, World, dWorld, Shift, false, View);
}

} // namespace hulvane
