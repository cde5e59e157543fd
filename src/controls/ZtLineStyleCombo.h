#pragma once
// The display-free half of the line-style combo box: its items, the selected item, and how the
// style, the layer's style, the state and the options change one another.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "view3d/contracts/Graphics.h"

namespace hulvane {

enum TZtPenStyleState : uint8_t { psStyle, psByLayer, psVarious };
enum TZtPenStyleComboBoxOption : uint8_t { poByLayer, poVarious };
using TZtPenStyleComboBoxOptions = uint8_t; // bit n for the n-th option
constexpr TZtPenStyleComboBoxOptions PenStyleOption(TZtPenStyleComboBoxOption O) {
  return static_cast<TZtPenStyleComboBoxOptions>(1u << O);
}

// "Solid", "Dash", "Dot", "DashDot", "DashDotDot" for the five styles the combo offers.
const std::string& PenStyleName(TPenStyle Style);

class TZtLineStyleModel {
public:
  // The items and the selected item, rebuilt first when they are out of date.
  const std::vector<std::string>& Items();
  int ItemIndex();
  // The style an item draws with ("By Layer" draws the layer's style).
  TPenStyle ItemStyle(int Index);

  TPenStyle SelectedStyle() const { return FSelectedStyle; }
  // A style from 0 to 4 is stored and selected; the state becomes psStyle in any case.
  void SetSelectedStyle(int AValue);
  TPenStyle LayerStyle() const { return FLayerStyle; }
  void SetLayerStyle(TPenStyle AValue);
  TZtPenStyleState State() const { return FState; }
  // psVarious only with poVarious, psByLayer only with poByLayer.
  void SetState(TZtPenStyleState AValue);
  TZtPenStyleComboBoxOptions Options() const { return FOptions; }
  void SetOptions(TZtPenStyleComboBoxOptions AValue);
  bool HasOption(TZtPenStyleComboBoxOption O) const { return (FOptions & PenStyleOption(O)) != 0; }
  // The user chose an item.
  void Choose(int Index);
  // The edit part shows "<different>".
  bool ShowsVarious() const { return HasOption(poVarious) && FState == psVarious; }

  // Something visible changed.
  std::function<void()> OnInvalidate;

private:
  void Rebuild();
  void Select(int Index);
  void Invalidate() {
    if (OnInvalidate)
      OnInvalidate();
  }
  int StyleItem(TPenStyle Style) const { return Style + (HasOption(poByLayer) ? 1 : 0); }

  std::vector<std::string> FItems;
  int FItemIndex = -1;
  TPenStyle FSelectedStyle = psSolid;
  TPenStyle FLayerStyle = psSolid;
  TZtPenStyleState FState = psStyle;
  TZtPenStyleComboBoxOptions FOptions = 0;
  bool FInvalidateList = true;
};

} // namespace hulvane
