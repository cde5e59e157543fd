#pragma once
// The operation that edits the display switches and the recolouring colour of several selected
// image planes at once. Every change to the group is one update of the document, so one undo step.
#include <vector>

#include "images/planes/GImagePlane.h"
#include "model/operations/GeoOperation.h"

namespace hulvane::images {

// The image planes an operation works on. The planes are the document's; each is held by a
// handle so that one deleted meanwhile (undo of its creation, Delete) is skipped, never touched.
class TGeoImagePlanes {
public:
  explicit TGeoImagePlanes(const TGeometryList* AOwner = nullptr) : FOwner(AOwner) {}
  // The planes still in the document, in the order they were added.
  int Count() const;
  TGeoImagePlane* GetImagePlane(int Index) const;
  void Add(TGeoImagePlane* AImagePlane) { FList.emplace_back(AImagePlane); }
  TGeoImagePlane* First() const;
  TGeoImagePlane* Last() const;

private:
  std::vector<TGeoImagePlane*> Live() const;
  const TGeometryList* FOwner;
  std::vector<TGeometryHandle> FList;
};

// A check box's three states: every plane off, every plane on, or the planes differ.
enum class TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

class TGeoMultiImagePlane : public TGeoOperation {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoMultiImagePlane", &TGeoOperation::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // Takes every selected image plane of the list, in list order.
  explicit TGeoMultiImagePlane(TGeometryList* AList);

  const TGeoImagePlanes& ImagePlanes() const { return FImagePlanes; }

  // Reads are grey when the planes differ or there are none; writing grey changes nothing.
  TCheckBoxState BlackWhite() const { return Combined(&TGeoImagePlane::BlackWhite); }
  void SetBlackWhite(TCheckBoxState Value) { SetAll(Value, &TGeoImagePlane::SetBlackWhite); }
  TCheckBoxState Invert() const { return Combined(&TGeoImagePlane::Invert); }
  void SetInvert(TCheckBoxState Value) { SetAll(Value, &TGeoImagePlane::SetInvert); }
  TCheckBoxState LockAspectRatio() const { return Combined(&TGeoImagePlane::LockAspectRatio); }
  void SetLockAspectRatio(TCheckBoxState Value) { SetAll(Value, &TGeoImagePlane::SetLockAspectRatio); }
  TCheckBoxState Thinned() const { return Combined(&TGeoImagePlane::Thinned); }
  void SetThinned(TCheckBoxState Value) { SetAll(Value, &TGeoImagePlane::SetThinned); }
  TCheckBoxState Transparent() const { return Combined(&TGeoImagePlane::Transparent); }
  void SetTransparent(TCheckBoxState Value) { SetAll(Value, &TGeoImagePlane::SetTransparent); }
  TCheckBoxState Recolor() const { return Combined(&TGeoImagePlane::ReColor); }
  void SetRecolor(TCheckBoxState Value) { SetAll(Value, &TGeoImagePlane::SetReColor); }

  // The common recolouring colour, or grey ($808080) when the planes' colours differ.
  TColor ImageColor() const;
  void SetImageColor(TColor Value);

  // A click in the view ends the operation; a left click then selects as usual.
  void SelectPoint(IGraphics& View, int X, int Y, TShiftState Shift, TSelectAction& Action) override;
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;

  static constexpr TColor MixedColor = 0x808080;

private:
  TCheckBoxState Combined(bool (TGeoImagePlane::*AGetter)() const) const;
  template <typename F>
  void ForEachInOneUpdate(F AChange);
  void SetAll(TCheckBoxState Value, void (TGeoImagePlane::*ASetter)(bool));

  TGeoImagePlanes FImagePlanes;
};

// True when more than one entity is selected and every selected one is an image plane.
bool HasImagePlaneMultiSelectOperation(const TGeometryList& AList);

} // namespace hulvane::images
