/*
 * Computes the rectangles of a collapsible group box and remembers the state of each group. The
 * geometry is plain arithmetic on size, font height and border, where a negative border counts as
 * zero. The memory has two levels: the owner's name leads to a list, and the group's name to a
 * state in it, both found by linear search. Retrieving and storing each create a missing entry, so
 * either may come first.
 */
#include "controls/ZtGroupBox.h"

#include "foundation/ZtWinTools.h"

namespace hulvane {

TZtGroupBoxGeometry GroupBoxGeometry(int Width, int Height, int FontHeight, int Border,
                                     bool VisualStyles, bool Pressed) {
  const int H = FontHeight;
  const int B = Border < 0 ? 0 : Border;
  TZtGroupBoxGeometry G;
  // H is subtracted, so a negative height adds room: H = -11, B = 0 with visual styles ends the
  // strip at 11 + 7 = 18 and the text at 15.
  G.Strip = {B + 12, B, Width - B - 12, B - H + 7 - (VisualStyles ? 0 : 2)};
  G.TextRect = {B + 17, B + 2, Width - B - 37, B - H + 4};
  if (Pressed) {
    G.TextRect.Left += 1;
    G.TextRect.Top += 1;
  }
  G.GlyphRect = {G.Strip.Right - 16, G.TextRect.Top, G.Strip.Right - 3, G.TextRect.Bottom};
  G.Frame = {B, (5 - H) / 2 + B, Width - B, Height - B};
  return G;
}

int GroupBoxCollapsedHeight(int FontHeight, int Border) {
  // H = -11 without a border gives (15 + 33) / 2 = 24.
  return (15 - 3 * FontHeight) / 2 + 2 * (Border < 0 ? 0 : Border);
}

TRect GroupBoxClientRect(const TRect& PlatformClient, int Border) {
  const int B = Border < 0 ? 0 : Border;
  return {PlatformClient.Left + B, PlatformClient.Top + 4 + B, PlatformClient.Right - B,
          PlatformClient.Bottom - B};
}

TZtGroupBoxSavedState* TZtGroupBoxFormSavedState::Find(const std::string& AName) const {
  for (const auto& S : FList)
    if (SameText(S->Name(), AName))
      return S.get();
  return nullptr;
}

void TZtGroupBoxFormSavedState::RetrieveGroupBoxState(IZtGroupBoxStateHolder& AGroupBox) {
  const std::string Name = AGroupBox.GroupName();
  if (TZtGroupBoxSavedState* S = Find(Name)) {
    AGroupBox.SetState(S->State());
    return;
  }
  AGroupBox.SetState(AGroupBox.InitialState());
  // The state is read back from the group box, so the list holds what it took on.
  FList.push_back(std::make_unique<TZtGroupBoxSavedState>(Name, AGroupBox.State()));
}

void TZtGroupBoxFormSavedState::StoreGroupBoxState(const IZtGroupBoxStateHolder& AGroupBox) {
  const std::string Name = AGroupBox.GroupName();
  if (TZtGroupBoxSavedState* S = Find(Name))
    S->SetState(AGroupBox.State());
  else
    FList.push_back(std::make_unique<TZtGroupBoxSavedState>(Name, AGroupBox.State()));
}

TZtGroupBoxFormSavedState& TZtGroupBoxFormStates::Entry(const std::string& AOwnerName) {
  for (const auto& F : FList)
    if (SameText(F->Name(), AOwnerName))
      return *F;
  // The vector holds pointers, so a returned reference outlasts later growth, though not Clear.
  FList.push_back(std::make_unique<TZtGroupBoxFormSavedState>(AOwnerName));
  return *FList.back();
}

void TZtGroupBoxFormStates::RetrieveGroupBoxState(IZtGroupBoxStateHolder& AGroupBox) {
  Entry(AGroupBox.OwnerName()).RetrieveGroupBoxState(AGroupBox);
}

void TZtGroupBoxFormStates::StoreGroupBoxState(const IZtGroupBoxStateHolder& AGroupBox) {
  Entry(AGroupBox.OwnerName()).StoreGroupBoxState(AGroupBox);
}

TZtGroupBoxFormStates& GroupBoxFormStates() {
  static TZtGroupBoxFormStates States;
  return States;
}

} // namespace hulvane
