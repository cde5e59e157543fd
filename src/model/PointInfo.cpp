/*
 * Fills point descriptions for a view, picks entity colours from the settings at each call, and
 * controls when cached drawable forms are rebuilt. Size, Draw and ForceDraw go through Update
 * first, which calls the derived class's DoUpdate only while the form is invalidated.
 */
#include "model/PointInfo.h"

#include "model/Geometry.h"
#include "model/GeometryList.h"
#include "model/GeometrySettings.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

void TPointInfo::Assign(const TMVector& AWorld, bool ASelected, IGraphics* View, bool ACanSelect) {
  FWorld = AWorld;
  FSelected = ASelected;
  FCanSelect = ACanSelect;
  if (View != nullptr) FScreen = View->WorldToScreen(AWorld);
}

void TRPointInfo::SetSelected(bool Value) {
  if (FPoint != nullptr) FPoint->Selected = Value;
}

void TRPointInfo::Assign(TRPoint* APoint, IGraphics* View, bool ACanSelect) {
  FPoint = APoint;
  if (APoint != nullptr)
    TPointInfo::Assign(TMVector{APoint->X, APoint->Y, APoint->Z}, APoint->Selected, View, ACanSelect);
  else
    TPointInfo::Assign(TMVector{0, 0, 0}, false, View, false);
}

TColor TGeometryColors::LineColor() const {
  const TGeometrySettings& Settings = GeometrySettings();
  const bool Editing = FOwner->Editing();
  // Comes before the dimming test, so a highlighted entity stands out even while the others are
  // greyed.
  if (FOwner->Highlighted() && !Editing) return Settings.SelectColor;
  if (!Editing && FOwner->Owner() != nullptr) {
    const TGeometry* EditObject = FOwner->Owner()->EditObject();
    if (EditObject != nullptr && EditObject->Style().Contains(gsDimNonEditGeometry))
      return Settings.NonEditColor;
  }
  return FOwner->HasColor() ? FOwner->Color() : Settings.DrawColor;
}

TColor TGeometryColors::BackColor() const { return GeometrySettings().BackColor; }
TColor TGeometryColors::ControlColor() const { return GeometrySettings().ControlPolygonColor; }
TColor TGeometryColors::StartColor() const { return GeometrySettings().StartColor; }
TColor TGeometryColors::SelectColor() const { return GeometrySettings().SelectColor; }
TColor TGeometryColors::GrayedColor() const { return GeometrySettings().NonEditColor; }

void TGeometryRepresentation::SetVisible(bool Value) {
  if (Value == FVisible) return;
  // The owner is erased while the old visibility still holds, because Undraw skips a hidden form.
  if (FOwner != nullptr) FOwner->Undraw();
  FVisible = Value;
  FInvalidated = true;
  if (FOwner != nullptr) FOwner->Draw();
}

void TGeometryRepresentation::Update() {
  // FUpdating stops recursion when DoUpdate itself asks for Size or Draw while the form is still
  // marked invalidated.
  if (!FInvalidated || FUpdating) return;
  FUpdating = true;
  try {
    DoUpdate();
  } catch (...) {
    // Cleared on failure too, so a failing rebuild is not repeated at every draw but waits for the
    // next Invalidate.
    FInvalidated = false;
    FUpdating = false;
    throw;
  }
  FInvalidated = false;
  FUpdating = false;
}

const TMaxMin& TGeometryRepresentation::Size() {
  if (FInvalidated) Update();
  return FSize;
}

void TGeometryRepresentation::Draw(IGraphics& View) {
  if (FInvalidated) Update();
  if (FVisible) DoDraw(View);
}

void TGeometryRepresentation::Undraw(IGraphics& View) {
  // No rebuild here: erasing needs the form as it was last drawn.
  if (FVisible) DoUndraw(View);
}

void TGeometryRepresentation::ForceDraw(IGraphics& View) {
  if (FInvalidated) Update();
  DoDraw(View);
}

} // namespace hulvane
