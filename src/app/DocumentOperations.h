#pragma once
// The decisions of the document window's operations that do not need its window: which
// clipboard targets count, deleting through the running editor, toggling editing, showing and
// hiding by the selection, whether the selection may be transformed, the choice of the hull
// transformation, and the enabling tests that look at the document's entity classes. Operations
// and tests of other subsystems are reached through the document routine registries.
#include <string>
#include <string_view>

#include "controls/ZtActions.h"

namespace hulvane {

class TGeometryInterface;
class TGeometryFrameObject;
class TZtActionSet;
class TZtMinibarActionSet;

// The view, the document window itself, or the selection window's tree or list.
bool ClipboardTargetQualifies(bool AIsViewOrWindow, const std::string& AComponentName);

// The running editor (an entity being edited) gets the Delete key; otherwise the selected
// entities are deleted.
void DeleteSelection(TGeometryInterface& ADocument);
// Exactly one entity selected and no operation running: its editing switches on or off.
void ToggleEditing(TGeometryInterface& ADocument);
// With a selection the selected entities, else all of them.
void ShowEntities(TGeometryInterface& ADocument);
void RenderEntities(TGeometryInterface& ADocument);
void HideEntities(TGeometryInterface& ADocument);
// At least one entity selected and every selected one transformable.
bool CanTransform(const TGeometryInterface& ADocument);

// The registered names of the two hull transformations and their tests.
inline constexpr const char* CrossnetHullTransformationName = "CNHullSurfaceTransformation";
inline constexpr const char* HullTransformationName = "HullTransformation";
inline constexpr const char* CrossnetHullTransformationTest = "CNHullSurfaceTransformationEnabled";
inline constexpr const char* HullTransformationTest = "HullTransformationsEnabled";
inline constexpr const char* HullMidshipTest = "HullTransformationValidPMB";
// What the "Hull Transformation" action says of itself (its tool tip), so that a user whose
// selection keeps it grey learns which hulls it takes.
inline constexpr const char* HullTransformationHint =
    "Hull Transformation takes one selected hull: a B-spline surface, a surface list, a polyline list or a polygon "
    "list; or selected Crossnet hull surfaces, or one Crossnet surface group. A generated hull is taken once turned "
    "into a surface with its \"Convert to BSpline Surface\".";
inline constexpr const char* NoMidshipMessage =
    "Location of midship section/parallel middle body cannot be determined, unable to transform hull.";
// The Crossnet form transformation when its test holds, else the section-based one when its
// test holds and the midship section is found (else an information box); nullptr when nothing
// was made.
TGeometryFrameObject* HullTransformations(TGeometryInterface& ADocument);
// Registers the section-based hull transformation: its enabling test, its midship test, the
// operation itself and the analyses' listing and plotting it uses.
void RegisterSectionHullTransformation();
// The Crossnet transformation, tested ahead of the section-based one.
void RegisterCrossnetHullTransformation();
// The four transformations of the selection (moving, scaling, rotating, mirroring with their
// panels), made by the ribbon's actions as document operations.
void RegisterSelectionTransforms();
// The action names of those four operations.
bool IsSelectionTransform(std::string_view AName);

// The document holds an entity of the named class or of a descendant.
bool HoldsEntityOfClass(const TGeometryInterface& ADocument, const std::string& AClassName);
bool CreateCloudPointSectionEnabled(const TGeometryInterface& ADocument);
bool CreateCloudPointVisualisationEnabled(const TGeometryInterface& ADocument);
bool CreateCloudPointSurfaceComparisonEnabled(const TGeometryInterface& ADocument);
// Exactly one entity selected, a surface or a draggable surface (or a descendant).
bool CreateCloudPointsFromSurfaceEnabled(const TGeometryInterface& ADocument);

// The minibar's default sets: "DefaultMinibarSelection" (select, a group break, zoom, pan,
// rotate) and "DefaultMinibarEditing" (zoom, pan, rotate); actions not collected are left out.
void DefaultMinibarSetup(TZtMinibarActionSet& ASets);
// The set the context bar opens with: the editing set while an entity is edited, else the
// selection set; nullptr when the named set does not exist.
TZtActionSet* ContextActionSet(const TZtMinibarActionSet& ASets, bool AEditing, const std::string& AEditSet,
                               const std::string& ASelectionSet);

} // namespace hulvane
