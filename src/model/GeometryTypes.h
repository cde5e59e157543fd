#pragma once
// The enumerations and sets of the entity model: capabilities (styles) and run-time states of an
// entity, its visibility, highlight groups, the list's project and update options and copy
// modes. The element order is the stored order: ordinals and set bits appear in files and
// settings.
#include <bitset>
#include <cstdint>
#include <initializer_list>

namespace hulvane {

// A set of the values of an enumeration E, element n being bit 2^n of Bits.
template <typename E, typename Bits>
class TEnumSet {
public:
  constexpr TEnumSet() = default;
  constexpr TEnumSet(std::initializer_list<E> Elements) {
    for (E Element : Elements) Include(Element);
  }
  static constexpr TEnumSet FromBits(Bits ABits) {
    TEnumSet S;
    S.FBits = ABits;
    return S;
  }
  constexpr bool Contains(E Element) const { return (FBits >> Element) & Bits(1); }
  constexpr void Include(E Element) { FBits |= Bits(Bits(1) << Element); }
  constexpr void Exclude(E Element) { FBits &= Bits(~(Bits(1) << Element)); }
  constexpr void Set(E Element, bool On) { On ? Include(Element) : Exclude(Element); }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr Bits ToBits() const { return FBits; }
  constexpr TEnumSet operator+(TEnumSet Other) const { return FromBits(Bits(FBits | Other.FBits)); }
  constexpr TEnumSet operator-(TEnumSet Other) const { return FromBits(Bits(FBits & ~Other.FBits)); }
  constexpr TEnumSet operator*(TEnumSet Other) const { return FromBits(Bits(FBits & Other.FBits)); }
  constexpr bool operator==(const TEnumSet&) const = default;

private:
  Bits FBits = 0;
};

// Capabilities of an entity class, fixed in its constructor.
enum TGeomStyle : uint8_t {
  gsEdit,                 // can become the list's edit object
  gsCopy,                 // can be cloned and gets undo records
  gsTransform,            // the transformation tools may move it
  gsSelectPoint,          // can be picked by a click
  gsSelectRect,           // can be picked by a rectangle
  gsMouseEvents,          // wants the mouse while edited
  gsKeyEvents,            // wants the keyboard while edited
  gsAddPoint,             // points can be added
  gs3DEdit,               // points may be moved in 3D
  gsDoNotPurge,           // never removed by the purge of empty entities
  gsRender,               // may be shown rendered
  gsTransparent,          // takes part in the transparent drawing pass
  gsHiddenData,           // internal: kept out of trees, lists, extents and drawing pages
  gsGridSnap,             // grid snapping while edited
  gsObjectSnap,           // object snapping while edited
  gsHide3DIcon,           // no edit marker while edited
  gsMultiplePointSelect,  // set by default
  gsIntersectPlanePoints, // planes compute their intersection points with it
  gsHasMirrored,
  gsHasOutline,
  gsHasParameters,
  gsHasContours,
  gsHasCurveCurvature,
  gsHasRepresentation,
  gsHasSurfaceCurvature,
  gsHasHydrostatics,
  gsHasSectionArea,
  gsDimNonEditGeometry, // while it is edited, every other entity is drawn greyed
  gsContextMenu,
  gsHasPolyline,
  gsHasBSpline,
  gsHasBSplineSurface,
  gsHasCrossnet // its data is a curve-network node, transformed through the network
};
using TGeomStyles = TEnumSet<TGeomStyle, uint64_t>;

// Run-time states: the first five are interaction states, the last seven the draw switches that
// are saved with the entity.
enum TGeomState : uint8_t {
  gsEditing,
  gsMouseDown,
  gsKeyDown,
  gsCtrlDown,
  gsAddingPoint,
  gsMirrored,
  gsOutline,
  gsParameters,
  gsContours,
  gsCurveCurvature,
  gsSurfaceCurvature,
  gsCalculationSections
};
using TGeomStates = TEnumSet<TGeomState, uint16_t>;

enum TGeometryVisibility : uint8_t {
  vmShow,      // drawn
  vmHide,      // neither drawn nor selectable
  vmBoundsBox, // only its bounding box is drawn
  vmRender     // drawn shaded
};

enum TGeomScreenSelectQuery : uint8_t { gsCanScreenSelectPoint, gsCanScreenSelectRect };

// The group an entity belongs to for highlighting under the mouse.
enum TGeometryHighlightGroup : uint8_t {
  hgNone,
  hgPolyline,
  hgCurve,
  hgBSplineCurve,
  hgCrossnetCurve,
  hgSurface,
  hgMesh,
  hgBSplineSurface,
  hgPolylineList,
  hgPolygons
};
using TGeometryHighlightGroups = TEnumSet<TGeometryHighlightGroup, uint16_t>;

// The document's snapping and editing switches.
enum TProjectOption : uint8_t { poGridSnap, poObjectSnap, po3DEditing, poHighlight };
using TProjectOptions = TEnumSet<TProjectOption, uint8_t>;

enum TGeometryUpdateOption : uint8_t {
  uoFinishEditing, // the outermost update ends the editing of the edit object
  uoShowHourGlass  // the busy cursor while the update runs
};
using TGeometryUpdateOptions = TEnumSet<TGeometryUpdateOption, uint8_t>;

enum TGeomCopyMode : uint8_t { gcmCopyAll, gcmMoveAll, gcmCopySelected, gcmMoveSelected };

// The kinds of snap point, by importance (the ordinals are stored in the settings).
enum TGeometrySnapType : uint8_t {
  stCrossnetPoint = 0,     // a node or topology point of the curve network
  stPoint = 2,             // an entity's own point (vertex, control point, edge end)
  stCentre = 3,            // the centre of a circle or arc
  stMidpoint = 4,          // the midpoint of an edge
  stPolygonList = 5,       // a vertex of a polygon list
  stPlaneIntersection = 6, // where an edge crosses an intersection plane of the request
  stCrossnetCurve = 7,     // a point on a curve of the curve network
  stCurve = 8,             // the point of an edge nearest to the mouse ray
  stSurfaceEdge = 9,
  stSurfaceList = 10,
  stPolylineList = 11,
  stImage = 12,
  stCloudPoint = 99,
  // Not a kind of point: keeps point and curve snapping under a plane constraint.
  stProjectSnapPoints = 255
};

// A set of snap types (any ordinal 0 to 255).
class TGeometrySnapOptions {
public:
  TGeometrySnapOptions() = default;
  TGeometrySnapOptions(std::initializer_list<TGeometrySnapType> Types) {
    for (TGeometrySnapType T : Types) Include(T);
  }
  bool Contains(TGeometrySnapType T) const { return FBits.test(T); }
  void Include(TGeometrySnapType T) { FBits.set(T); }
  void Exclude(TGeometrySnapType T) { FBits.reset(T); }
  bool Empty() const { return FBits.none(); }
  bool operator==(const TGeometrySnapOptions&) const = default;

private:
  std::bitset<256> FBits;
};

} // namespace hulvane
