#pragma once
// Decks, transverse bulkheads and longitudinal bulkheads as document entities. Each wraps one
// space division (its position or shape, its limits and Within) and keeps every limit that names
// another entity bound to that entity through a reference, so that a rename flows into the limit
// text and a deletion clears it. The entity is the division's manager: it finds the named
// entities' geometry, the frame table and the extents of the document for it.
//
// While a limit is being picked, the next click in the view on an entity the limit accepts
// chooses it; Esc or the right button ends the pick without a change.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/operations/GeoDraggableCurve.h"
#include "spaces/SpaceDivision.h"

namespace hulvane {

class TGeometryList;
class TGeometryReference;
class TGeoSpaceDivision;

enum TGeoDivisionLimit : uint8_t { dlWithin, dlForward, dlAft, dlPort, dlStarboard, dlLower, dlUpper };

enum TGeoDivisionEnumeration : uint8_t {
  deSurface,
  deDevelopableSurface,
  dePolygons,
  dePolylist,
  dePlane,
  deBox,
  deDeck,
  deBulkhead,
  deLongitudinal,
  deNamed
};
using TGeoDivisionEnumerations = uint16_t; // a set: bit (1 << element)
constexpr TGeoDivisionEnumerations DivisionSet(std::initializer_list<TGeoDivisionEnumeration> AElements) {
  TGeoDivisionEnumerations S = 0;
  for (auto E : AElements) S = static_cast<TGeoDivisionEnumerations>(S | (1u << E));
  return S;
}
// The entities each limit accepts.
constexpr TGeoDivisionEnumerations WithinSet = DivisionSet({deSurface, deDevelopableSurface, dePolygons, dePolylist, deBox});
constexpr TGeoDivisionEnumerations LongitudinalLimitSet = DivisionSet({deSurface, deDevelopableSurface, dePlane, deBulkhead});
constexpr TGeoDivisionEnumerations TransverseLimitSet = DivisionSet({deSurface, deDevelopableSurface, dePlane, deLongitudinal});
constexpr TGeoDivisionEnumerations VerticalLimitSet = DivisionSet({deSurface, deDevelopableSurface, dePlane, deDeck});

enum TGeoSpaceParameterType : uint8_t { ptPosition, ptWithin, ptForward, ptAft, ptPort, ptStarboard, ptLower, ptUpper };

// One shape point of a division, by index; a write invalidates the division.
class TGeoSpaceShapePoint {
public:
  explicit TGeoSpaceShapePoint(TGeoSpaceDivision* ADivision) : FDivision(ADivision) {}
  std::string Position() const;
  void SetPosition(const std::string& AValue);
  std::string Offset() const;
  void SetOffset(const std::string& AValue);
  bool ValidatePosition(const std::string& AValue) const;
  bool ValidateOffset(const std::string& AValue) const;
  int Index() const { return FIndex; }

private:
  friend class TGeoSpaceShapePoints;
  TSpaceDivisionOffset& Data() const;
  TGeoSpaceDivision* FDivision; // not owned
  int FIndex = 0;
};

// The shape of a division. One point accessor is reused for every index: a caller uses one
// point at a time.
class TGeoSpaceShapePoints {
public:
  explicit TGeoSpaceShapePoints(TGeoSpaceDivision* ADivision) : FDivision(ADivision), FPoint(ADivision) {}
  int Count() const;
  TGeoSpaceShapePoint* GetPoint(int Index);
  TGeoSpaceShapePoint* First() { return Count() == 0 ? nullptr : GetPoint(0); }
  TGeoSpaceShapePoint* Last() { return Count() == 0 ? nullptr : GetPoint(Count() - 1); }
  // Numbers are written "0.####" with a full stop, so that they read back as the same number.
  void Add(double APosition, double AOffset);
  void Add(const std::string& APosition, const std::string& AOffset);
  void Delete(int Index);
  void Clear();

private:
  TGeoSpaceDivision* FDivision; // not owned
  TGeoSpaceShapePoint FPoint;
};

class TGeoSpaceDivision : public TGeoDraggableCurve, public ISpaceManager {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoSpaceDivision", &TGeoDraggableCurve::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  ~TGeoSpaceDivision() override;

  TSpaceDivision& Division() const { return *FDivision; }
  TObject* GetData() const override { return FDivision.get(); }
  TGeoSpaceShapePoints& Shape() { return *FShape; }

  // --- properties (a limit this kind lacks reads empty and ignores writes)
  std::string GetName() const override;
  void SetName(const std::string& Value) override;
  std::string GetTreeName() const override;
  void SetColor(TColor Value) override;
  std::string Position() const { return FDivision->Position(); }
  // Ignored while the division has shape points.
  void SetPosition(const std::string& AValue);
  std::string Limit(TGeoDivisionLimit ALimit) const;
  void SetLimit(TGeoDivisionLimit ALimit, const std::string& AValue);
  std::string Within() const { return Limit(dlWithin); }
  void SetWithin(const std::string& A) { SetLimit(dlWithin, A); }
  std::string Aft() const { return Limit(dlAft); }
  void SetAft(const std::string& A) { SetLimit(dlAft, A); }
  std::string Forwrd() const { return Limit(dlForward); }
  void SetForwrd(const std::string& A) { SetLimit(dlForward, A); }
  std::string Port() const { return Limit(dlPort); }
  void SetPort(const std::string& A) { SetLimit(dlPort, A); }
  std::string Starboard() const { return Limit(dlStarboard); }
  void SetStarboard(const std::string& A) { SetLimit(dlStarboard, A); }
  std::string Lower() const { return Limit(dlLower); }
  void SetLower(const std::string& A) { SetLimit(dlLower, A); }
  std::string Upper() const { return Limit(dlUpper); }
  void SetUpper(const std::string& A) { SetLimit(dlUpper, A); }
  TOrthogonalPlane ShapePlane() const { return FDivision->Shape().Plane(); }
  void SetShapePlane(TOrthogonalPlane AValue);
  bool AllowShapeSymmetry() const { return FDivision->Shape().AllowSymmetry(); }
  bool ShapeSymmetrical() const { return FDivision->Shape().Symmetrical(); }
  void SetShapeSymmetrical(bool AValue);
  TMaxMin DefinitionSize() const { return FDivision->DefinitionSize(); }
  // Binds the limits and rebuilds first when the division is invalid.
  TAreaSummary Area();
  // The limit's reference, nullptr for a limit this kind lacks.
  TGeometryReference* Reference(TGeoDivisionLimit ALimit) const;
  bool ReferencesRequireConnection() const { return FReferencesRequireConnection; }
  // Why the division could not be rebuilt; empty when it could.
  const std::string& UpdateError() const { return FUpdateError; }

  // Records the change for the undo list and redraws when the division became invalid.
  void DataChanged();
  // Binds the limit texts to references after a load, assign or paste (a paste clears texts
  // naming entities the document lacks); otherwise copies renamed targets' names into the texts.
  void ConnectReferences(bool AClearMissing);
  // Whether the entity is of a class that one of the elements admits.
  static bool AcceptsReference(const TGeometry& AGeometry, TGeoDivisionEnumerations AOptions);
  // The names of the list's entities a limit of that set accepts, in list order.
  void EnumerateReferences(TGeoDivisionEnumerations AOptions, std::vector<std::string>& AStrings) const;
  // Whether a typed text is valid for the parameter of a division of that class; an empty text
  // always is.
  static bool ValidateParameter(const TClassDescriptor& AClass, TGeoSpaceParameterType AParameter,
                                const std::string& AValue, const TGeometryList* Geometry);
  bool ValidateParameter(TGeoSpaceParameterType AParameter, const std::string& AValue) const {
    return ValidateParameter(ClassType(), AParameter, AValue, Owner());
  }

  // --- limit picking
  void StartLimitSelection(TGeoDivisionEnumerations AOptions, TGeoDivisionLimit ALimit);
  void EndLimitSelection();
  bool Selecting() const { return FSelecting; }
  TGeoDivisionLimit SelectionLimit() const { return FSelectionLimit; }
  TGeometry* HighlightObject() const;
  // The nearest admitted, visible, pickable entity within the threshold; nullptr when none.
  TGeometry* FindHighlightObject(const TPoint& Point, IGraphics& View, double DistanceThreshold) const;
  // The same search over a list for a pick whose admitted classes are AOptions.
  static TGeometry* FindLimitCandidate(const TGeometryList& AList, TGeoDivisionEnumerations AOptions,
                                       const TPoint& Point, IGraphics& View, double DistanceThreshold);
  void AssignPickedLimit(TGeometry& AGeometry);
  // Names an unnamed entity after its kind ("Polygons1", "Plane1", ...), unique in the list.
  static void EnsureReferenceName(TGeometry& AGeometry);

  // --- the space manager of the division
  void DivisionUpdated(TSpaceDivision*) override {}
  // Raises when the list cannot evaluate the text as an expression.
  void ResolveText(const std::string& AName, std::string& AText, uint8_t& AKind) override;
  bool FindReference(const std::string& AName, TObject*& AObject) override;
  void GetExtents(TMaxMin& AExtents) override;
  TFrames* GetFrames() override;

  // --- entity
  void Assign(const TGeometry& AGeometry) override;
  void Save(std::ostream& F) override;
  void Load(std::istream& F) override;
  bool ActsOnInvalidations() const override { return true; }
  // Position, Within and the limits by name: queried as text, assigned a text, a number or (a
  // limit) an entity's alias.
  void Evaluate(TCommand& ACommand) override;
  void HandleMessage(TGeoMessage& AMessage) override;
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;
  using TGeoDraggableCurve::Draw;
  void Draw(IGraphics& View) override;
  void DrawRaw(IGraphics& View) override;
  void PreviewDraw(IGraphics& View) override;
  double SelectByPoint(const TPoint& ScreenPoint, IGraphics& View) override;
  bool SelectByRegion(const TRect& Region, IGraphics& View) override;
  void DoSnapInfo(TGeometrySnapInfo& ASnapInfo) override;

  // Inherited point editing is off: a division has no points of its own to drag.
  int GetNumPoints() const override { return 0; }
  TRPoint* GetPointObject(int) const override { return nullptr; }
  void GetAddIndex(const TPoint&, const TPoint&, const TMVector&, IGraphics&, int& Index) override { Index = -1; }
  void BeginEdit(const TPoint&, const TMVector&, const TMVector&, TShiftState, IGraphics&) override {}
  void DoEdit(const TPoint&, const TMVector&, const TMVector&, TShiftState, IGraphics&) override {}
  void EndEdit(const TPoint&, const TMVector&, const TMVector&, TShiftState, IGraphics&) override {}
  using TGeoDraggableCurve::EndEdit;
  void AddPoint(int, const TPoint&, const TMVector&, TShiftState, IGraphics&) override {}
  void DrawAdd(int, const TPoint&, const TMVector&, TShiftState, IGraphics&) override {}
  void UndrawAdd(int, const TPoint&, const TMVector&, TShiftState, IGraphics&) override {}
  void DeleteSelection() override {}
  double Expression(const std::string&) override { return 0; }
  bool RequiresPurge() override { return false; }

  void MouseMove(IGraphics& View, TShiftState Shift, int X, int Y) override;
  void MouseDown(IGraphics& View, TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void SetCursor() override;

protected:
  TGeoSpaceDivision();
  // Makes the data object and the kind's references; each kind's constructor calls it.
  void Initialise(std::unique_ptr<TSpaceDivision> ADivision);
  // The limits of the kind, in the order they are bound.
  virtual std::vector<TGeoDivisionLimit> KindLimits() const = 0;
  // The position axis letter of the tree name.
  virtual char AxisLetter() const = 0;
  TMaxMin CalculateBoundsBox() override;
  void DoUpdate() override;

  void ReferenceInvalidating(TGeometry* AGeometry, TGeometryReference* AReference);
  void ReferenceDeleting(TGeometry* AGeometry, TGeometryReference* AReference);

  // Binds the limits and rebuilds when invalid; nothing while this division is being rebuilt.
  void UpdateData();

  bool FReferencesRequireConnection = false;
  bool FRebuilding = false;
  // The last rebuild's failure, said once.
  std::string FUpdateError;
  std::unique_ptr<TSpaceDivision> FDivision;
  std::unique_ptr<TGeoSpaceShapePoints> FShape;
  std::unique_ptr<TGeometryReference> FReferences[7]; // by TGeoDivisionLimit; nil for absent limits
  // The entity under the cursor while picking, by serial id: it may be deleted meanwhile.
  uint64_t FHighlightSerial = 0;
  bool FSelecting = false;
  bool FWasEditing = false;
  TGeoDivisionEnumerations FSelectionOptions = 0;
  TGeoDivisionLimit FSelectionLimit = dlWithin;
};

class TGeoDeckDivision : public TGeoSpaceDivision {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoDeckDivision", &TGeoSpaceDivision::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;
  TGeoDeckDivision();
  TSpaceDeckSurface& DeckSurface() const { return static_cast<TSpaceDeckSurface&>(*FDivision); }

protected:
  std::vector<TGeoDivisionLimit> KindLimits() const override { return {dlAft, dlForward, dlPort, dlStarboard}; }
  char AxisLetter() const override { return 'z'; }
};

class TGeoTransverseDivision : public TGeoSpaceDivision {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoTransverseDivision", &TGeoSpaceDivision::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;
  TGeoTransverseDivision();
  TSpaceTransverseSurface& TransverseSurface() const { return static_cast<TSpaceTransverseSurface&>(*FDivision); }

protected:
  std::vector<TGeoDivisionLimit> KindLimits() const override { return {dlLower, dlUpper, dlPort, dlStarboard}; }
  char AxisLetter() const override { return 'x'; }
};

class TGeoLongitudinalDivision : public TGeoSpaceDivision {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoLongitudinalDivision", &TGeoSpaceDivision::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;
  TGeoLongitudinalDivision();
  TSpaceLongitudinalSurface& LongitudinalSurface() const {
    return static_cast<TSpaceLongitudinalSurface&>(*FDivision);
  }
  // A mirrored copy added to the list; nothing when the bulkhead cannot be mirrored.
  void Reflect(TObject* Sender = nullptr);
  void PopulateObjectMenu(TGMenuItem& AObjectMenu) override;
  void UpdateObjectMenu(TGMenuItem& AObjectMenu) override;

protected:
  std::vector<TGeoDivisionLimit> KindLimits() const override { return {dlLower, dlUpper, dlAft, dlForward}; }
  char AxisLetter() const override { return 'y'; }
};

const TGeometryClassDescriptor& GeoDeckDivisionClass();
const TGeometryClassDescriptor& GeoTransverseDivisionClass();
const TGeometryClassDescriptor& GeoLongitudinalDivisionClass();
// Installs the interactive creator of the entity class on the document; false (the command is
// left unprocessed) for a list that is no document.
std::function<bool(const TClassDescriptor&, TGeometryList&)>& DivisionCreatorHook();
// Deck, transverse, longitudinal, in that order.
void RegisterSpaceDivisionClasses();

// --- the edit frame's rules, without a display

// One row of the limits group (rows 2 to 5; row 1 is always Within).
struct TDivisionLimitRow {
  TGeoDivisionLimit Limit;
  TGeoSpaceParameterType Parameter;
  TGeoDivisionEnumerations Options;
  const char* Caption;
};
// Row 1 (Within) then the kind's four limit rows.
std::vector<TDivisionLimitRow> DivisionLimitRows(const TGeoSpaceDivision& AEntity);
// "Z =", "X =" or "Y =".
const char* DivisionPositionCaption(const TGeoSpaceDivision& AEntity);
// The kind's primary and secondary shape planes.
std::pair<TOrthogonalPlane, TOrthogonalPlane> DivisionShapePlanes(const TGeoSpaceDivision& AEntity);
// The grid headings of the kind in that plane; empty for a plane the kind has no profile in.
std::vector<std::string> DivisionShapeHeadings(const TGeoSpaceDivision& AEntity, TOrthogonalPlane APlane);
// Whether the frame shows the symmetry button (not for a longitudinal bulkhead).
bool DivisionHasSymmetryButton(const TGeoSpaceDivision& AEntity);
// "Add Shape": one point at "0" whose offset is the current position.
void AddDivisionShape(TGeoSpaceDivision& AEntity);
// "Remove shape": the first point's offset becomes the position again.
void RemoveDivisionShape(TGeoSpaceDivision& AEntity);
// The shape grid's "Apply": the complete rows up to the first incomplete one become the points.
void ApplyDivisionShapeRows(TGeoSpaceDivision& AEntity, const std::vector<std::pair<std::string, std::string>>& ARows);
// A typed shape cell (column 0 position, 1 offset) of point AIndex: written with an undo step when
// the point accepts it; false (and nothing recorded) when it does not.
bool EditDivisionShapeCell(TGeoSpaceDivision& AEntity, int AIndex, int AColumn, const std::string& AText);
// The limits "Apply": Within from ATexts[0], the kind's rows 2 to 5 from ATexts[1..4].
void ApplyDivisionLimitTexts(TGeoSpaceDivision& AEntity, const std::vector<std::string>& ATexts);

} // namespace hulvane
