#pragma once
// Space divisions: one deck, longitudinal bulkhead or transverse bulkhead that divides the hull
// into spaces. A division is placed by a position (one plane) or by a shape (a stepped or cambered
// profile of points), bounded on its sides by limits (numbers, frame positions or the names of
// other entities) and by a Within reference naming the geometry whose section bounds it. It holds
// the outline it was last rebuilt to and reaches its document only through ISpaceManager.
//
// Ownership: a division owns its references, its shape (with the shape's points and their
// references), its panels, its outline and its debug stages. The manager is not owned; it must
// outlive the division. References keep names, not pointers: they are resolved through the
// manager each time they are asked, so a deleted entity simply makes its reference unset.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "entities/curves/Frames.h"
#include "foundation/Geom.h"
#include "foundation/ObjectBase.h"
#include "foundation/ScreenGeometry.h"
#include "foundation/ZtColors.h"
#include "foundation/ZtMaths.h"

namespace hulvane {

class TFrames;
class TPolyline;
class TPolylineList;
class TSpaceDivision;
class TOpenGLBRep;
class TSpaceBoundary;
class TSpaceIntersections;
class TSpaceModellingDebug;
class IGraphics;

// The services of the document that owns a division.
class ISpaceManager {
public:
  virtual ~ISpaceManager() = default;
  // Told after a division has rebuilt.
  virtual void DivisionUpdated(TSpaceDivision* ADivision) = 0;
  // The text of a typed name: AKind 3 for an empty text, 2 for a number (AText its value as text),
  // 1 for the name of an entity. Divisions do not call it.
  virtual void ResolveText(const std::string& AName, std::string& AText, uint8_t& AKind) = 0;
  // The geometry object of the entity of that name (a hull representation, a plane, a division);
  // false when there is none or it offers no such object.
  virtual bool FindReference(const std::string& AName, TObject*& AObject) = 0;
  // A box around the model; every axis has Max > Min.
  virtual void GetExtents(TMaxMin& AExtents) = 0;
  // The frame table, or nullptr.
  virtual TFrames* GetFrames() = 0;
};

enum TSpaceReferenceType : uint8_t { rtUnset, rtValue, rtFrame, rtReference };
using TSpaceReferenceTypes = uint8_t; // a set: bit (1 << kind)
constexpr TSpaceReferenceTypes SpaceReferenceSet(std::initializer_list<TSpaceReferenceType> Kinds) {
  TSpaceReferenceTypes S = 0;
  for (auto K : Kinds) S = static_cast<TSpaceReferenceTypes>(S | (1u << K));
  return S;
}

enum TSpaceDivisionType : uint8_t { sdUnknown, sdDeck, sdTransverseBulkhead, sdLongitudinalBulkhead };

// The base of divisions (and of what a division is made of that is told of changes).
class TSpaceElement : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TSpaceElement", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TSpaceElement() = default;
  TSpaceElement(const TSpaceElement&) = delete;
  TSpaceElement& operator=(const TSpaceElement&) = delete;

  ISpaceManager* Manager() const { return FManager; }
  void SetManager(ISpaceManager* AManager) { FManager = AManager; }
  const std::string& Name() const { return FName; }
  void SetName(const std::string& AName) { FName = AName; }
  bool IsInvalidated() const { return FInvalidated; }

  virtual TMaxMin Size() const = 0;
  virtual TMaxMin DefinitionSize() const = 0;
  virtual void Rebuild() {}
  // Called when the element becomes invalid.
  virtual void Invalidated() {}
  virtual void Invalidate() = 0;
  virtual void WriteDataToFile(std::ostream& F) const = 0;
  virtual void ReadDataFromFile(std::istream& F) = 0;

  // The element alone in a new text file: its header line, then its block.
  void SaveToFile(const std::string& AFileName) const;

protected:
  ISpaceManager* FManager = nullptr; // not owned
  bool FInvalidated = true;
  std::string FName;
};

// A position, limit or Within of a division: a number, a frame position or an entity name.
class TSpaceReference {
public:
  TSpaceReference(TSpaceElement* AOwner, TSpaceReferenceTypes AAllowedTypes)
      : FOwner(AOwner), FAllowedTypes(AAllowedTypes) {}
  TSpaceReference(const TSpaceReference&) = delete;
  TSpaceReference& operator=(const TSpaceReference&) = delete;

  // Copies the source's kind and its datum when this reference accepts that kind.
  void Assign(const TSpaceReference& ASource);
  // The kind as seen from outside: a name counts only while the manager finds it, a frame
  // position only while the manager has a frame table; both are rtUnset otherwise.
  TSpaceReferenceType ReferenceType() const;
  TSpaceReferenceType StoredType() const { return FReferenceType; }
  double Value() const;
  // Stores the number and invalidates the owner; the kind is not changed.
  void SetValue(double AValue);
  // "0.####" with "." as decimal separator; frame positions in their frame text.
  std::string AsString() const;
  void SetAsString(const std::string& AText) { Parse(AText); }
  // As AsString with "0.###" and the user's decimal separator.
  std::string AsUIString() const;
  void SetAsUIString(const std::string& AText) { Parse(AText); }
  bool Validate(const std::string& AValue) const;
  TSpaceReferenceTypes AllowedTypes() const { return FAllowedTypes; }
  void SetAllowedTypes(TSpaceReferenceTypes ATypes);
  std::string ReferenceName() const { return FReferenceType == rtReference ? FReference : std::string(); }
  const TFrameOffset& Frame() const { return FFrame; }
  void Changed();

private:
  bool Allows(TSpaceReferenceType AKind) const { return (FAllowedTypes & (1u << AKind)) != 0; }
  void Parse(const std::string& AText);
  std::string Text(int ADecimals, char ADecimalSeparator) const;

  TSpaceElement* FOwner; // not owned
  mutable double FValue = 0;
  TSpaceReferenceType FReferenceType = rtUnset;
  TFrameOffset FFrame;
  std::string FReference;
  TSpaceReferenceTypes FAllowedTypes;
};

class TSpaceDivisionShape;

// One point of a shape: a position along the profile and an offset normal to the division.
class TSpaceDivisionOffset {
public:
  explicit TSpaceDivisionOffset(TSpaceDivisionShape* AShape);
  void Assign(const TSpaceDivisionOffset& AOffset);
  std::string Position() const { return FPosition.AsUIString(); }
  void SetPosition(const std::string& AValue) { FPosition.SetAsUIString(AValue); }
  std::string Offset() const { return FOffset.AsUIString(); }
  void SetOffset(const std::string& AValue) { FOffset.SetAsUIString(AValue); }
  TSpaceReference& PositionReference() { return FPosition; }
  TSpaceReference& OffsetReference() { return FOffset; }
  const TSpaceReference& PositionReference() const { return FPosition; }
  const TSpaceReference& OffsetReference() const { return FOffset; }
  TMVector Point() const;
  bool ValidatePosition(const std::string& AValue) const { return FPosition.Validate(AValue); }
  bool ValidateOffset(const std::string& AValue) const { return FOffset.Validate(AValue); }
  TSpaceDivision* Division() const;
  void UpdateAllowedTypes();
  bool HasFrameReference() const;

private:
  TSpaceDivisionShape* FShape; // not owned
  TSpaceReference FPosition;
  TSpaceReference FOffset;
};

// The profile of a shaped division, in one orthogonal plane.
class TSpaceDivisionShape {
public:
  explicit TSpaceDivisionShape(TSpaceDivision* ADivision) : FDivision(ADivision) {}
  TSpaceDivisionShape(const TSpaceDivisionShape&) = delete;
  TSpaceDivisionShape& operator=(const TSpaceDivisionShape&) = delete;

  void Assign(const TSpaceDivisionShape& AShape);
  int Count() const { return static_cast<int>(FList.size()); }
  TSpaceDivisionOffset* GetPosition(int Index) const;
  TSpaceDivisionOffset* First() const { return FList.empty() ? nullptr : FList.front().get(); }
  TSpaceDivisionOffset* Last() const { return FList.empty() ? nullptr : FList.back().get(); }
  TSpaceDivision* Division() const { return FDivision; }
  TMaxMin Size() const;
  // A profile on one side of the centre plane running across it, in a plane that can be
  // mirrored; never for a longitudinal bulkhead.
  bool AllowSymmetry() const;
  bool Symmetrical() const { return AllowSymmetry() && FSymmetrical; }
  void SetSymmetrical(bool AValue);
  TOrthogonalPlane Plane() const { return FPlane; }
  void SetPlane(TOrthogonalPlane APlane);
  void Add(const std::string& APosition, const std::string& AOffset);
  void Add(double APosition, double AOffset);
  void Delete(int Index);
  void Delete(const std::string& APosition);
  void Clear();
  int IndexOf(const std::string& APosition) const;
  bool HasFrameReference() const;
  // The points in order, after the mirror images in reverse order when symmetrical.
  std::unique_ptr<TPolyline> AsPolyline() const;
  void Changed();

private:
  TSpaceDivision* FDivision; // not owned
  bool FSymmetrical = false;
  TOrthogonalPlane FPlane = opXY;
  std::vector<std::unique_ptr<TSpaceDivisionOffset>> FList;
};

// The corners of one planar strip, in the order P1 -> P2 -> P3 -> P4.
struct TSpaceDivisionPanel {
  TMVector P1, P2, P3, P4;
};

class TSpaceDivisionPanels {
public:
  explicit TSpaceDivisionPanels(TSpaceDivision* AOwner) : FOwner(AOwner) {}
  int Count() const { return static_cast<int>(FList.size()); }
  TSpaceDivisionPanel GetPanel(int Index) const;
  void Add(const TSpaceDivisionPanel& APanel) { FList.push_back(APanel); }
  void Clear() { FList.clear(); }
  TSpaceDivision* Owner() const { return FOwner; }

private:
  std::vector<TSpaceDivisionPanel> FList;
  TSpaceDivision* FOwner; // not owned
};

// Which of a division's references.
enum TSpaceLimit : uint8_t { slPosition, slForwrd, slAft, slPort, slStarboard, slLower, slUpper, slWithin };

class TSpaceDivision : public TSpaceElement {
public:
  static constexpr TClassDescriptor ClassInfo{"TSpaceDivision", &TSpaceElement::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  ~TSpaceDivision() override;

  virtual TSpaceDivisionType DivisionType() const = 0;

  // The reference, or nullptr when this kind has none of that kind.
  TSpaceReference* Reference(TSpaceLimit ALimit) const;
  // The reference's text for the user; empty for a reference this kind does not have.
  std::string ReferenceText(TSpaceLimit ALimit) const;
  // Writes a user text; ignored for a reference this kind does not have.
  void SetReferenceText(TSpaceLimit ALimit, const std::string& AText);
  std::string Position() const { return ReferenceText(slPosition); }
  void SetPosition(const std::string& A) { SetReferenceText(slPosition, A); }
  std::string Within() const { return ReferenceText(slWithin); }
  void SetWithin(const std::string& A) { SetReferenceText(slWithin, A); }
  std::string Forwrd() const { return ReferenceText(slForwrd); }
  void SetForwrd(const std::string& A) { SetReferenceText(slForwrd, A); }
  std::string Aft() const { return ReferenceText(slAft); }
  void SetAft(const std::string& A) { SetReferenceText(slAft, A); }
  std::string Port() const { return ReferenceText(slPort); }
  void SetPort(const std::string& A) { SetReferenceText(slPort, A); }
  std::string Starboard() const { return ReferenceText(slStarboard); }
  void SetStarboard(const std::string& A) { SetReferenceText(slStarboard, A); }
  std::string Lower() const { return ReferenceText(slLower); }
  void SetLower(const std::string& A) { SetReferenceText(slLower, A); }
  std::string Upper() const { return ReferenceText(slUpper); }
  void SetUpper(const std::string& A) { SetReferenceText(slUpper, A); }

  TColor Color() const { return FColor; }
  void SetColor(TColor AColor) { FColor = AColor; }
  int Translucency() const { return FTranslucency; }
  // Stored without invalidating: only the drawing changes.
  void SetTranslucency(int AValue) { FTranslucency = AValue; }
  TSpaceDivisionShape& Shape() const { return *FShape; }
  TSpaceDivisionPanels& Panels() const { return *FPanels; }
  const TPolylineList* Outline() const { return FOutline.get(); }
  TSpaceModellingDebug* DebugStages() const { return FDebugStages.get(); }
  bool Debug() const { return FDebugStages != nullptr; }
  void SetDebug(bool AValue);

  // Sum of the planar closed outline polygons' areas, centroid at their moment centre.
  TAreaSummary Area() const;
  bool HasFrameReference() const;
  TMaxMin Size() const override { return FSize; }
  TMaxMin DefinitionSize() const override;
  void Invalidate() override;
  // Rebuilds when invalid, then tells the manager.
  void Update();

  void WriteDataToFile(std::ostream& F) const override;
  void ReadDataFromFile(std::istream& F) override;

  // The outline, shaded triangles and size from the position or shape, Within and limits; a
  // flat division with neither a shape point nor a position keeps what it had.
  void Rebuild() override;
  // The region in the plane that Within bounds: its section, counter-clockwise; an empty region
  // when Within cuts nothing there; the rectangle of the extents when Within is unset.
  std::unique_ptr<TSpaceBoundary> WithinBoundary(const TMPlane& APlane, const TSpaceReference* AWithin,
                                                 TSpaceModellingDebug* ADebug, TSpaceIntersections& AIntersections,
                                                 const TMaxMin& AExtents) const;
  // Cuts the region back to the side of the limit that ALimitSide points to.
  void ApplyLimit(const TMVector& ALimitSide, const TSpaceReference* ALimit, TSpaceModellingDebug* ADebug,
                  TSpaceBoundary& ABoundary, TSpaceIntersections& AIntersections, const TMaxMin& AExtents) const;
  // Takes the region's outline, size and shaded form.
  void SetBoundary(const TSpaceBoundary& ABoundary);
  TOpenGLBRep* Representation() const { return FRepresentation.get(); }

  // The planar strips of the division across the manager's extents (1e-4 beyond them): one flat
  // panel at the position, or one per segment of the profile extended beyond the extents.
  void BuildPanels();
  // One strip of the raw profile (no mirrored half, no extension points): 0 from the running
  // axis's lower extent (or one below the first point when that lies lower still) to the first
  // point, i from point i - 1 to point i, Count from the last point to the upper extent (or one
  // beyond it); across the other axis over the extents, 1e-4 beyond them. Nothing for an index
  // outside 0..Count, a profile plane the kind has no strips in, no points or no manager.
  std::optional<TSpaceDivisionPanel> GetPanel(int Index) const;

  // The shaded form blended at the division's translucency, then the outline; rebuilds first when
  // invalid. The view's line colour is kept.
  void Draw(IGraphics& View);
  void DrawOutline(IGraphics& View) const;
  // The shaded form alone, as last rebuilt.
  void Render(IGraphics& View) const;
  // The pixel distance to the outline's segments; the largest double without outline.
  double SelectByPoint(const TPoint& ScreenPoint, IGraphics& View) const;
  bool SelectByRegion(const TRect& Region, IGraphics& View) const;
  // Where the division cuts the plane, as an open line in it, clipped to the extents; nullptr
  // when it does not cut it (or lies parallel to it).
  std::unique_ptr<TSpaceBoundary> Intersection(const TMPlane& AIntersectionPlane, const TMaxMin& AExtents);

protected:
  TSpaceDivision();
  // The plane kind of a flat division of this kind (deck opXY, longitudinal opZX, transverse opYZ).
  TOrthogonalPlane FlatPlane() const;
  // Copies the common data and the kind's limits; the manager, outline and panels stay.
  void AssignDivision(const TSpaceDivision& ADivision);
  // The axis this kind's Position is a coordinate of (0 X, 1 Y, 2 Z).
  virtual int NormalAxis() const = 0;
  // The limits in the order the kind writes, reads and applies them.
  virtual std::vector<TSpaceLimit> Limits() const = 0;
  // The key a limit is written under.
  static const char* LimitKey(TSpaceLimit ALimit);
  void CreateReference(TSpaceLimit ALimit, TSpaceReferenceTypes ATypes);

  TColor FColor = 0;
  int FTranslucency = 100;
  std::unique_ptr<TPolylineList> FOutline;
  std::unique_ptr<TOpenGLBRep> FRepresentation;
  std::unique_ptr<TSpaceDivisionShape> FShape;
  std::unique_ptr<TSpaceDivisionPanels> FPanels;
  std::unique_ptr<TSpaceReference> FReferences[8];
  std::unique_ptr<TSpaceModellingDebug> FDebugStages;
  TMaxMin FSize;
};

class TSpaceDeckSurface : public TSpaceDivision {
public:
  static constexpr TClassDescriptor ClassInfo{"TSpaceDeckSurface", &TSpaceDivision::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  TSpaceDeckSurface();
  void Assign(const TSpaceDeckSurface& ADivision) { AssignDivision(ADivision); }
  TSpaceDivisionType DivisionType() const override { return sdDeck; }

protected:
  int NormalAxis() const override { return 2; }
  std::vector<TSpaceLimit> Limits() const override { return {slAft, slForwrd, slPort, slStarboard}; }
};

class TSpaceLongitudinalSurface : public TSpaceDivision {
public:
  static constexpr TClassDescriptor ClassInfo{"TSpaceLongitudinalSurface", &TSpaceDivision::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  TSpaceLongitudinalSurface();
  void Assign(const TSpaceLongitudinalSurface& ADivision) { AssignDivision(ADivision); }
  TSpaceDivisionType DivisionType() const override { return sdLongitudinalBulkhead; }
  // Whether the position (or every shape offset) is a plain number that can change sign.
  bool CanMirror() const;
  // A copy on the other side of the centre plane, or nullptr when it cannot be mirrored.
  std::unique_ptr<TSpaceLongitudinalSurface> Mirrored() const;

protected:
  int NormalAxis() const override { return 1; }
  std::vector<TSpaceLimit> Limits() const override { return {slAft, slForwrd, slLower, slUpper}; }
};

class TSpaceTransverseSurface : public TSpaceDivision {
public:
  static constexpr TClassDescriptor ClassInfo{"TSpaceTransverseSurface", &TSpaceDivision::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  TSpaceTransverseSurface();
  void Assign(const TSpaceTransverseSurface& ADivision) { AssignDivision(ADivision); }
  TSpaceDivisionType DivisionType() const override { return sdTransverseBulkhead; }

protected:
  int NormalAxis() const override { return 0; }
  std::vector<TSpaceLimit> Limits() const override { return {slPort, slStarboard, slLower, slUpper}; }
};

} // namespace hulvane
