#pragma once
// The interactive creation of decks and bulkheads: clicked points become a flat division (one
// point) or a shaped one (two or more, in one of the two planes that suit the kind), or a typed
// position makes a flat one at once. Limits preset by name or picked in the view are copied into
// every division made; the creator stays until it is cancelled.
#include <memory>
#include <string>

#include "model/operations/GeoDraggableCreator.h"
#include "spaces/GeoSpaceDivision.h"

namespace hulvane {

class TGeoSpaceDivisionCreator : public TGeoDraggablePolylineCreator {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoSpaceDivisionCreator", &TGeoDraggablePolylineCreator::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TGeoSpaceDivisionCreator(TGeometryList* AList);

  // --- the kind
  virtual std::unique_ptr<TGeoSpaceDivision> NewDivision() const = 0;
  virtual const TClassDescriptor& DivisionClass() const = 0;
  // The coordinate a clicked point gives the position (0 X, 1 Y, 2 Z).
  virtual int PositionAxis() const = 0;
  // The two shape planes of the minibar, in their order.
  virtual std::pair<TOrthogonalPlane, TOrthogonalPlane> ShapePlanes() const = 0;
  // "Create Deck", ...
  virtual std::string Heading() const = 0;
  // The kind's limits in the order they are copied (Within first).
  virtual std::vector<TGeoDivisionLimit> CopyOrder() const = 0;

  // --- creating (each returns the division added, or nullptr when the points do not fit)
  // One clicked point: a flat division through it.
  TGeoSpaceDivision* CreateFlat();
  // Two or more clicked points: a division shaped through them in the plane.
  TGeoSpaceDivision* CreateShaped(TOrthogonalPlane APlane);
  // A typed position: a flat division at once.
  TGeoSpaceDivision* CreateAtPosition(const std::string& APosition);
  bool ValidateParameter(TGeoSpaceParameterType AParameter, const std::string& AValue) const;

  // --- preset limits
  const std::string& LimitText(TGeoDivisionLimit ALimit) const { return FTexts[ALimit]; }
  TGeometry* LimitGeometry(TGeoDivisionLimit ALimit) const;
  // A name of an entity the limit admits binds it; of one it does not, clears the preset; any
  // other text stays as typed. An empty or unchanged text does nothing.
  void SetLimitText(TGeoDivisionLimit ALimit, const std::string& AText);
  // An admitted entity becomes the limit; its name (or "Unnamed " and its kind) the text.
  void SetLimitGeometry(TGeoDivisionLimit ALimit, TGeometry* AGeometry);
  void StartLimitSelection(TGeoDivisionEnumerations AOptions, TGeoDivisionLimit ALimit);
  void AssignPickedLimit(TGeometry* AGeometry);
  void EnumerateReferences(TGeoDivisionEnumerations AOptions, std::vector<std::string>& AStrings) const;
  bool Picking() const { return FClickStyle == csSingleSelect; }
  void Cancel() { ResetOperation(dfrFinish); }

  void InitialiseOptions() override;
  void ResetEntity() override;
  void ResetOperation(TGeoDraggableFinishRequest FinishRequest) override;
  void MouseUp(IGraphics& View, TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void CollectContextActions(TZtContextActions& AContextActions, TZtContextPopupOptions& AContextOptions,
                             bool& AExclusiveActions) override;
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;

private:
  TGeoSpaceDivision* Finish(std::unique_ptr<TGeoSpaceDivision> ADivision);
  double Coordinate(int AIndex, int AAxis) const;

  TGeoDivisionEnumerations FSelectionOptions = 0;
  TGeoDivisionLimit FSelectionLimit = dlWithin;
  std::string FTexts[7];
  // The picked entities by serial id: they may be deleted while the creator runs.
  uint64_t FGeometries[7] = {};
};

class TGeoSpaceDeckCreator : public TGeoSpaceDivisionCreator {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoSpaceDeckCreator", &TGeoSpaceDivisionCreator::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  using TGeoSpaceDivisionCreator::TGeoSpaceDivisionCreator;
  std::unique_ptr<TGeoSpaceDivision> NewDivision() const override { return std::make_unique<TGeoDeckDivision>(); }
  const TClassDescriptor& DivisionClass() const override { return TGeoDeckDivision::ClassInfo; }
  int PositionAxis() const override { return 2; }
  std::pair<TOrthogonalPlane, TOrthogonalPlane> ShapePlanes() const override { return {opZX, opYZ}; }
  std::string Heading() const override { return "Create Deck"; }
  std::vector<TGeoDivisionLimit> CopyOrder() const override { return {dlWithin, dlAft, dlForward, dlPort, dlStarboard}; }
};

class TGeoSpaceTransverseCreator : public TGeoSpaceDivisionCreator {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoSpaceTransverseCreator", &TGeoSpaceDivisionCreator::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  using TGeoSpaceDivisionCreator::TGeoSpaceDivisionCreator;
  std::unique_ptr<TGeoSpaceDivision> NewDivision() const override { return std::make_unique<TGeoTransverseDivision>(); }
  const TClassDescriptor& DivisionClass() const override { return TGeoTransverseDivision::ClassInfo; }
  int PositionAxis() const override { return 0; }
  std::pair<TOrthogonalPlane, TOrthogonalPlane> ShapePlanes() const override { return {opXY, opZX}; }
  std::string Heading() const override { return "Create Transverse Bulkhead"; }
  std::vector<TGeoDivisionLimit> CopyOrder() const override { return {dlWithin, dlPort, dlStarboard, dlLower, dlUpper}; }
};

class TGeoSpaceLongitudinalCreator : public TGeoSpaceDivisionCreator {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoSpaceLongitudinalCreator", &TGeoSpaceDivisionCreator::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  using TGeoSpaceDivisionCreator::TGeoSpaceDivisionCreator;
  std::unique_ptr<TGeoSpaceDivision> NewDivision() const override { return std::make_unique<TGeoLongitudinalDivision>(); }
  const TClassDescriptor& DivisionClass() const override { return TGeoLongitudinalDivision::ClassInfo; }
  int PositionAxis() const override { return 1; }
  std::pair<TOrthogonalPlane, TOrthogonalPlane> ShapePlanes() const override { return {opXY, opYZ}; }
  std::string Heading() const override { return "Create Longitudinal Bulkhead"; }
  std::vector<TGeoDivisionLimit> CopyOrder() const override { return {dlWithin, dlAft, dlForward, dlLower, dlUpper}; }
};

// The limit's accepted set (Within, Aft/Forward, Port/Starboard or Lower/Upper).
TGeoDivisionEnumerations LimitSet(TGeoDivisionLimit ALimit);
// The clicked coordinate as a position text: fixed, three decimals, a full stop.
std::string ClickedPositionText(double AValue);

} // namespace hulvane
