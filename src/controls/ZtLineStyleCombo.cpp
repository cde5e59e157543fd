/*
 * Keeps the item list and the selection of a line-style combo in step with style, layer style,
 * state and options. The list is built lazily: SetOptions marks it stale, and Rebuild refills it
 * and derives the index anew when either is next needed. With poByLayer, item 0 stands for the
 * layer and the five styles move up by one index. Changes are reported through OnInvalidate.
 */
#include "controls/ZtLineStyleCombo.h"

#include <array>

namespace hulvane {

const std::string& PenStyleName(TPenStyle Style) {
  static const std::array<std::string, 5> Names{"Solid", "Dash", "Dot", "DashDot", "DashDotDot"};
  // A style beyond the five names reads as "Solid".
  return Names[Style < Names.size() ? Style : 0];
}

void TZtLineStyleModel::Rebuild() {
  if (!FInvalidateList)
    return;
  FInvalidateList = false;
  FItems.clear();
  if (HasOption(poByLayer))
    FItems.push_back("By Layer");
  for (int s = psSolid; s <= psDashDotDot; ++s)
    FItems.push_back(PenStyleName(static_cast<TPenStyle>(s)));
  FItemIndex = HasOption(poByLayer) && FState == psByLayer ? 0 : StyleItem(FSelectedStyle);
}

const std::vector<std::string>& TZtLineStyleModel::Items() {
  Rebuild();
  return FItems;
}

int TZtLineStyleModel::ItemIndex() {
  Rebuild();
  return FItemIndex;
}

TPenStyle TZtLineStyleModel::ItemStyle(int Index) {
  Rebuild();
  if (HasOption(poByLayer)) {
    if (Index == 0)
      return FLayerStyle;
    --Index;
  }
  // With the layer item, index 3 has become 2 here, "Dot"; an index out of range draws solid.
  return Index >= psSolid && Index <= psDashDotDot ? static_cast<TPenStyle>(Index) : psSolid;
}

void TZtLineStyleModel::Select(int Index) {
  if (FItemIndex != Index) {
    FItemIndex = Index;
    Invalidate();
  }
}

void TZtLineStyleModel::SetSelectedStyle(int AValue) {
  // Brought up to date first, or Select would compare with an index from the old options.
  Rebuild();
  if (AValue >= psSolid && AValue <= psDashDotDot) {
    FSelectedStyle = static_cast<TPenStyle>(AValue);
    Select(StyleItem(FSelectedStyle));
  }
  FState = psStyle;
}

void TZtLineStyleModel::SetLayerStyle(TPenStyle AValue) {
  Rebuild();
  if (AValue == FLayerStyle)
    return;
  FLayerStyle = AValue;
  if (HasOption(poByLayer) && FItemIndex == 0)
    Invalidate();
}

void TZtLineStyleModel::SetState(TZtPenStyleState AValue) {
  if (AValue == FState)
    return;
  switch (AValue) {
  case psVarious:
    if (!HasOption(poVarious))
      return;
    FState = AValue;
    Invalidate();
    break;
  case psByLayer:
    if (!HasOption(poByLayer))
      return;
    FState = AValue;
    Rebuild();
    Select(0);
    // Select is silent when item 0 is already selected, so the new state is reported here.
    Invalidate();
    break;
  default:
    FState = AValue;
    Rebuild();
    Select(StyleItem(FSelectedStyle));
    break;
  }
}

void TZtLineStyleModel::SetOptions(TZtPenStyleComboBoxOptions AValue) {
  if (AValue == FOptions)
    return;
  const bool ByLayerChanges = ((AValue ^ FOptions) & PenStyleOption(poByLayer)) != 0;
  if (ByLayerChanges) {
    // A state must not outlive its option, so by-layer falls back to psStyle, as psVarious does
    // below.
    if (FState == psByLayer && (AValue & PenStyleOption(poByLayer)) == 0)
      FState = psStyle;
    FInvalidateList = true;
  }
  if (FState == psVarious && (AValue & PenStyleOption(poVarious)) == 0) {
    FState = psStyle;
    FInvalidateList = true;
  }
  FOptions = AValue;
  Invalidate();
}

void TZtLineStyleModel::Choose(int Index) {
  Rebuild();
  FItemIndex = Index;
  if (!HasOption(poByLayer)) {
    if (Index >= psSolid && Index <= psDashDotDot)
      FSelectedStyle = static_cast<TPenStyle>(Index);
    FState = psStyle;
  } else if (Index == 0) {
    // The layer's style is taken over, so a later change to psStyle selects it.
    FSelectedStyle = FLayerStyle;
    FState = psByLayer;
  } else {
    if (Index - 1 >= psSolid && Index - 1 <= psDashDotDot)
      FSelectedStyle = static_cast<TPenStyle>(Index - 1);
    FState = psStyle;
  }
  Invalidate();
}

} // namespace hulvane
