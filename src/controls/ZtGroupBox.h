#pragma once
// The display-free half of the collapsible group box: its geometry from the font height and the
// border, and the program-wide memory of collapsed groups per form (or frame) and group name,
// kept for the program run only.
#include <memory>
#include <string>
#include <vector>

#include "foundation/ScreenGeometry.h"

namespace hulvane {

enum TZtGroupBoxState : uint8_t { gsExpanded, gsCollapsed };

// H is the font height in the platform's sign convention (negative for fonts given in points).
struct TZtGroupBoxGeometry {
  TRect Strip;     // the caption strip, drawn as a push button
  TRect TextRect;  // the caption text (themed look)
  TRect GlyphRect; // the arrow glyph
  TRect Frame;
};
// Width and Height are the group box's; Pressed moves the text one pixel; VisualStyles off makes
// the strip two pixels lower.
TZtGroupBoxGeometry GroupBoxGeometry(int Width, int Height, int FontHeight, int Border,
                                     bool VisualStyles, bool Pressed);
// The height of a collapsed group box.
int GroupBoxCollapsedHeight(int FontHeight, int Border);
// The children's area: the platform's client area with its top 4 pixels lower, shrunk by Border.
TRect GroupBoxClientRect(const TRect& PlatformClient, int Border);

// A group box as the state registry sees it.
class IZtGroupBoxStateHolder {
public:
  virtual std::string GroupName() const = 0; // the group box's component name
  virtual std::string OwnerName() const = 0; // the owning form's or frame's name
  virtual TZtGroupBoxState State() const = 0;
  virtual void SetState(TZtGroupBoxState AState) = 0;
  virtual TZtGroupBoxState InitialState() const = 0;

protected:
  ~IZtGroupBoxStateHolder() = default;
};

class TZtGroupBoxSavedState {
public:
  TZtGroupBoxSavedState(std::string AName, TZtGroupBoxState AState)
      : FName(std::move(AName)), FState(AState) {}
  const std::string& Name() const { return FName; }
  TZtGroupBoxState State() const { return FState; }
  void SetState(TZtGroupBoxState AState) { FState = AState; }

private:
  std::string FName;
  TZtGroupBoxState FState;
};

// The groups of one form. Names are compared without regard to case.
class TZtGroupBoxFormSavedState {
public:
  explicit TZtGroupBoxFormSavedState(std::string AName) : FName(std::move(AName)) {}
  const std::string& Name() const { return FName; }
  int Count() const { return static_cast<int>(FList.size()); }
  const TZtGroupBoxSavedState& Item(int Index) const { return *FList.at(Index); }
  // The remembered state sets the group box's state; a group without one gets its initial state,
  // which is remembered.
  void RetrieveGroupBoxState(IZtGroupBoxStateHolder& AGroupBox);
  // Remembers the group box's current state.
  void StoreGroupBoxState(const IZtGroupBoxStateHolder& AGroupBox);

private:
  TZtGroupBoxSavedState* Find(const std::string& AName) const;

  std::vector<std::unique_ptr<TZtGroupBoxSavedState>> FList;
  std::string FName;
};

// All forms.
class TZtGroupBoxFormStates {
public:
  int Count() const { return static_cast<int>(FList.size()); }
  const TZtGroupBoxFormSavedState& Item(int Index) const { return *FList.at(Index); }
  void RetrieveGroupBoxState(IZtGroupBoxStateHolder& AGroupBox);
  void StoreGroupBoxState(const IZtGroupBoxStateHolder& AGroupBox);
  void Clear() { FList.clear(); }

private:
  TZtGroupBoxFormSavedState& Entry(const std::string& AOwnerName);

  std::vector<std::unique_ptr<TZtGroupBoxFormSavedState>> FList;
};

// The program-wide registry, made on first use.
TZtGroupBoxFormStates& GroupBoxFormStates();

} // namespace hulvane
