#pragma once
// The texts of the entity model's option sets, as the settings store them, and of an entity's
// visibility, as its ".geo" block stores it; and small tests of an object against a set of
// entity classes.
//
// A set is written as "[" + the names of its members in a fixed order, separated by ", " + "]";
// the empty set is "[]". Reading does not parse brackets or separators: it looks for each known
// name in the text.
#include <initializer_list>
#include <string>

#include "model/Geometry.h"
#include "model/GeometryTypes.h"

namespace hulvane {

// "poGridSnap", "poObjectSnap", "po3DEditing", "poHighlight", in that order.
std::string ProjectOptionsToText(TProjectOptions Options);
// Every name found in the text (letter case counts) sets its option.
TProjectOptions TextToProjectOptions(const std::string& Text);

// stPoint, stCentre, stMidpoint, stCurve, stSurfaceEdge, stSurfaceList, stPolylineList,
// stPolygonList, stImage, stCloudPoint, stProjectSnapPoints: the network kinds and the plane
// crossings are never written.
std::string SnapOptionsToText(const TGeometrySnapOptions& Options);
// Every name found sets its kinds; "stPoint" also sets stCrossnetPoint and "stCurve"
// stCrossnetCurve.
TGeometrySnapOptions TextToSnapOptions(const std::string& Text);

// hgNone is never written; the curve-network group is written "hgCrossnetCurves".
std::string HighlightGroupsToText(TGeometryHighlightGroups Groups);
// Every group whose name stands whole in the text is set: "hgPolylineList" does not also set
// hgPolyline.
TGeometryHighlightGroups TextToHighlightGroups(const std::string& Text);

// "vmShow", "vmHide", "vmBoundsBox", "vmRender".
std::string VisibilityToText(TGeometryVisibility Value);
// Any letter case; looks for hide, then bounds box, then render; none gives vmShow.
TGeometryVisibility TextToVisibility(const std::string& Text);

TGeometryClassSetArray MakeGeometryClassSetArray(std::initializer_list<TGeometryClass> Classes);
// The entity is an instance of one of the classes (or of a descendant); false for nullptr.
bool GeometryIsOneOf(const TGeometry* AGeometry, std::initializer_list<TGeometryClass> Classes);
// Any object: an instance of one of the entity classes; false for nullptr.
bool ObjectIsOneOf(const TObject* AObject, const TGeometryClassSetArray& Classes);

} // namespace hulvane
