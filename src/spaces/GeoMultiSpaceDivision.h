#pragma once
// Several selected decks and bulkheads edited together: one colour for all, and the limits every
// selected kind shares. The divisions are held by serial id, so one deleted while the editor runs
// simply drops out.
#include <cstdint>
#include <string>
#include <vector>

#include "model/operations/GeoOperation.h"
#include "spaces/GeoSpaceDivision.h"

namespace hulvane {

// A set of division kinds: bit (1 << TSpaceDivisionType); only decks, transverse and
// longitudinal bulkheads are ever members.
using TGeoMultiSpaceSelection = uint8_t;
constexpr TGeoMultiSpaceSelection MultiSpaceKind(TSpaceDivisionType AType) {
  return static_cast<TGeoMultiSpaceSelection>(1u << AType);
}

// The text a limit reads when the selected divisions disagree; writing it changes nothing.
inline constexpr const char* DifferentLimitText = "<different>";

class TGeoMultiSpaceDivision : public TGeoOperation {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoMultiSpaceDivision", &TGeoOperation::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TGeoMultiSpaceDivision(TGeometryList* AList);

  // The kinds among the selected entities when something is selected and every selected entity
  // is a division; empty otherwise.
  static TGeoMultiSpaceSelection EvaluateSelection(const TGeometryList& AList);

  TGeoMultiSpaceSelection Selection() const { return FSelection; }
  std::vector<TGeoSpaceDivision*> Divisions() const;

  TColor Color() const;
  bool AllSameColor() const;
  void SetColor(TColor AValue);

  // The first division's text, or "<different>" when a later one (that has the limit) differs
  // other than in letter case.
  std::string Limit(TGeoDivisionLimit ALimit) const;
  // Writes the limit on every selected division whose kind has it, as one undoable change.
  void SetLimit(TGeoDivisionLimit ALimit, const std::string& AValue);
  // The names a limit box offers: entities admitted by AOptions, then the divisions' own texts
  // that are not among them, then "<different>" when they disagree.
  void EnumerateLimitChoices(TGeoDivisionEnumerations AOptions, TGeoDivisionLimit ALimit,
                             std::vector<std::string>& AStrings) const;
  // The limit rows the selection's shared limits give: Within, then the shared ones.
  std::vector<TDivisionLimitRow> LimitRows() const;
  // Rebuilds every selected division.
  void UpdateSelected();

  // --- picking a limit in the view for all the selected divisions
  void StartLimitSelection(TGeoDivisionEnumerations AOptions, TGeoDivisionLimit ALimit);
  void EndLimitSelection();
  bool Selecting() const { return FSelecting; }
  TGeoDivisionLimit SelectionLimit() const { return FSelectionLimit; }
  TGeometry* HighlightObject() const;
  TGeometry* FindHighlightObject(const TPoint& Point, IGraphics& View, double DistanceThreshold) const;
  // Names an unnamed entity after its kind, writes it as the picked limit of every selected
  // division that has it, and ends the pick.
  void AssignPickedLimit(TGeometry& AGeometry);

  void SelectPoint(IGraphics& View, int X, int Y, TShiftState Shift, TSelectAction& Action) override;
  void MouseMove(IGraphics& View, TShiftState Shift, int X, int Y) override;
  void MouseDown(IGraphics& View, TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  using TGeoOperation::Draw;
  void Draw(IGraphics& View) override;
  void SetCursor() override;
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;

private:
  std::vector<uint64_t> FSelected; // serial ids, in list order
  TGeoMultiSpaceSelection FSelection = 0;
  // The entity under the cursor while picking, by serial id: it may be deleted meanwhile.
  uint64_t FHighlightSerial = 0;
  bool FSelecting = false;
  TGeoDivisionEnumerations FSelectionOptions = 0;
  TGeoDivisionLimit FSelectionLimit = dlWithin;
};

// Whether the selected entities are all divisions (and there is at least one).
bool IsMultiSpaceDivisionSelection(const TGeometryList& AList);

} // namespace hulvane
