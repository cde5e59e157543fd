#pragma once
// The attributes window's models: the three-state summary of one display switch over the selected
// entities, the review of a multiple selection, the entries of the "Selection:" list and what
// choosing one does, and the choice of the frame the window shows.
#include <functional>
#include <string>
#include <vector>

#include "foundation/ZtColors.h"
#include "model/Geometry.h"
#include "model/GeometryClasses.h"
#include "model/GeometryList.h"

namespace hulvane {

// How a check box shows a reviewed switch.
struct TCheckBoxState {
  bool Enabled = false;
  bool Grayed = false;
  bool Checked = false;
  bool operator==(const TCheckBoxState&) const = default;
};

class TStateReview {
public:
  TStateReview() { Initialise(); }
  void Initialise() {
    FStarted = false;
    FMulti = false;
  }
  // The first value is stored; a later different value marks the review mixed for good.
  void SetBool(bool Value);
  void SetColor(TColor Value);
  void SetInt(int Value);
  bool Started() const { return FStarted; }
  bool Multi() const { return FMulti; }
  bool Bool() const { return FBool; }
  TColor Color() const { return FColor; }
  int Int() const { return FInteger; }
  // Not started: disabled. Started: enabled, grayed when mixed, else checked as the first value.
  TCheckBoxState CheckBox() const;

private:
  bool FStarted = false;
  bool FMulti = false;
  bool FBool = false;
  TColor FColor = 0;
  int FInteger = 0;
};

// The eight display switches of the multiple-selection frame, in the frame's order.
enum TMultiSelectSwitch {
  msMirrored,
  msCurveCurvature,
  msCompartment,
  msParameters,
  msContours,
  msSurfaceCurvature,
  msNormal,
  msOutline
};
constexpr int MultiSelectSwitchCount = 8;
// "Mirrored", "Curve Porcupines/Tufts", ... "Surface Outline".
const char* MultiSelectSwitchCaption(TMultiSelectSwitch ASwitch);

struct TMultiSelectReview {
  // The common colour, white when the colours differ (or nothing is selected).
  TColor Color = 0xFFFFFF;
  TCheckBoxState Switches[MultiSelectSwitchCount];
};

// Reviews the selected entities of the list.
TMultiSelectReview ReviewSelection(const TGeometryList& AList);
// Sets one switch on every selected entity in one document update. Contours first run
// "Contours.EditContours" when the document has no contour set-up or an empty one.
void ApplyMultiSelectSwitch(TGeometryList& AList, TMultiSelectSwitch ASwitch, bool Value);
// Recolours every selected entity in one document update.
void ApplyMultiSelectColor(TGeometryList& AList, TColor AColor);

// One entry of the "Selection:" list: "All (5)" (no object), a class with its count, or an entity.
struct TSelectionEntry {
  std::string Text;
  TGeometryClassReference* ClassReference = nullptr;
  TGeometry* Entity = nullptr;
};
// Entity entries are left out from this many entities on.
constexpr int SelectionEntryEntityLimit = 500;
std::vector<TSelectionEntry> SelectionEntries(const TGeometryList* AList);
// Choosing an entry: a class narrows the selection to it; an entity becomes the only selected
// one; the "All" entry keeps the whole selection.
void ChooseSelectionEntry(TGeometryList& AList, const TSelectionEntry& AEntry);

// Which frame the attributes window shows.
enum TAttributesFrame {
  afOptions,      // the program options
  afOperation,    // the running operation's own frame
  afEntity,       // the one selected entity's own frame
  afMultiOperation, // a multiple-selection operation the registry makes
  afMultiSpaceDivision, // spaces edited together, through the registered test
  afMultiSelect   // the common display switches
};
// Spaces of a space arrangement can be edited together; the space-division subsystem installs the
// test of a selection and the start of that operation (empty functions remove them).
using TMultiSpaceDivisionTest = std::function<bool(TGeometryList& AList)>;
using TMultiSpaceDivisionStart = std::function<void(TGeometryList& AList)>;
void RegisterMultiSpaceDivision(TMultiSpaceDivisionTest ATest, TMultiSpaceDivisionStart AStart);
// Starts the operation when the test is registered; false when not.
bool StartMultiSpaceDivision(TGeometryList& AList);
// AFromMessage: the choice after a document message, where deselecting everything keeps a running
// operation's frame (AShowingOperation).
TAttributesFrame ChooseAttributesFrame(TGeometryList* AList, bool AFromMessage, bool AShowingOperation);

} // namespace hulvane
