/*
 * Edits a translation through its source, destination and displacement, all held by one
 * translation manager. Typed values go through SetPointPosition, while mouse drags are handed to
 * the manager directly.
 */
#include "model/transforms/GeoMoveGeometry.h"

namespace hulvane {

TGeoMoveGeometry::TGeoMoveGeometry(TGeometryList* AList) : TGeoTransformOperation(AList) {}

void TGeoMoveGeometry::SetPointPosition(TTransformationPoint& APoint, const TMVector& Value) {
  // An unchanged value returns early, so no update is started for it.
  if (SameVector(Value, APoint.Position())) return;
  ChangeInUpdate([&] { APoint.SetPosition(Value); });
}

void TGeoMoveGeometry::SetSource(const TMVector& Value) { SetPointPosition(FTranslationManager.Origin(), Value); }

void TGeoMoveGeometry::SetDestination(const TMVector& Value) {
  SetPointPosition(FTranslationManager.Destination(), Value);
}

void TGeoMoveGeometry::SetTranslation(const TMVector& Value) {
  SetPointPosition(FTranslationManager.Translation(), Value);
}

void TGeoMoveGeometry::MoveToEntitiesCentre() {
  if (FSelectedGeometrySize.Unassigned()) return;
  // Read before the source changes and put back afterwards: with a translation of (5, 0, 0) and a
  // centre of (2, 0, 0), the source becomes (2, 0, 0) and the translation is (5, 0, 0) again.
  const TMVector Kept = Translation();
  SetSource(FSelectedGeometrySize.Centre());
  SetTranslation(Kept);
}

void TGeoMoveGeometry::BeginEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld,
                                 TShiftState Shift, IGraphics& View) {
  FTranslationManager.BeginMouseDrag(Screen, World, dWorld, Shift, false, View);
}

void TGeoMoveGeometry::DoEdit(const TPoint&, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
                              IGraphics& View) {
  // Takes the operation's stored screen point, not the unnamed parameter.
  FTranslationManager.DoMouseDrag(FScreenPoint, World, dWorld, Shift, false, View);
  RefreshFrame();
}

void TGeoMoveGeometry::EndEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld,
                               TShiftState Shift, IGraphics& View) {
  FTranslationManager.EndMouseDrag(Screen, World, dWorld, Shift, FSnapping, View);
}

} // namespace hulvane
