/*
 * Converts option sets and visibility to and from text, and tests objects against entity classes.
 * Each set kind has one table of element and name pairs that both directions walk: writing
 * collects the names of the elements present in table order and hands them to BracketedSetText,
 * while reading starts from an empty set and searches the text once per row. Order in the text is
 * therefore irrelevant, and unknown names are silently dropped.
 */
#include "model/GeometrySetTexts.h"

#include <cctype>
#include <span>

#include "foundation/ZtWinTools.h"
#include "model/GeometryClasses.h"

namespace hulvane {

namespace {

template <typename E>
struct TSetTextName {
  E Element;
  const char* Name;
};

constexpr TSetTextName<TProjectOption> ProjectOptionNames[] = {
    {poGridSnap, "poGridSnap"}, {poObjectSnap, "poObjectSnap"}, {po3DEditing, "po3DEditing"},
    {poHighlight, "poHighlight"}};

// The text for hgCrossnetCurve ends in "s", and since whole names are matched, "hgCrossnetCurve"
// without it is not read back.
constexpr TSetTextName<TGeometryHighlightGroup> HighlightGroupNames[] = {
    {hgPolyline, "hgPolyline"},           {hgCurve, "hgCurve"},
    {hgBSplineCurve, "hgBSplineCurve"},   {hgCrossnetCurve, "hgCrossnetCurves"},
    {hgSurface, "hgSurface"},             {hgMesh, "hgMesh"},
    {hgBSplineSurface, "hgBSplineSurface"}, {hgPolylineList, "hgPolylineList"},
    {hgPolygons, "hgPolygons"}};

// A snap option name: the kind whose presence writes it, and the kinds reading it sets.
struct TSnapOptionText {
  // Writing tests Written alone, while reading includes the first ReadCount entries of Read; rows
  // with one kind repeat it just to fill the second slot.
  const char* Name;
  TGeometrySnapType Written;
  TGeometrySnapType Read[2];
  int ReadCount;
};

// A round trip can widen a set: {stPoint} is written "[stPoint]" and read back as
// {stCrossnetPoint, stPoint}. A set holding only stCrossnetPoint is written "[]".
constexpr TSnapOptionText SnapOptionTexts[] = {
    {"stPoint", stPoint, {stCrossnetPoint, stPoint}, 2},
    {"stCentre", stCentre, {stCentre, stCentre}, 1},
    {"stMidpoint", stMidpoint, {stMidpoint, stMidpoint}, 1},
    {"stCurve", stCurve, {stCrossnetCurve, stCurve}, 2},
    {"stSurfaceEdge", stSurfaceEdge, {stSurfaceEdge, stSurfaceEdge}, 1},
    {"stSurfaceList", stSurfaceList, {stSurfaceList, stSurfaceList}, 1},
    {"stPolylineList", stPolylineList, {stPolylineList, stPolylineList}, 1},
    {"stPolygonList", stPolygonList, {stPolygonList, stPolygonList}, 1},
    {"stImage", stImage, {stImage, stImage}, 1},
    {"stCloudPoint", stCloudPoint, {stCloudPoint, stCloudPoint}, 1},
    {"stProjectSnapPoints", stProjectSnapPoints, {stProjectSnapPoints, stProjectSnapPoints}, 1}};

// Each name followed by ", ", the final separator taken off, in brackets.
std::string BracketedSetText(const std::string& Names) {
  // Trimming must come first, so that the comma is the last character: "stPoint, stImage, "
  // becomes "stPoint, stImage," and then loses the comma. An empty list skips the removal and
  // gives "[]".
  std::string Text = Trim(Names);
  if (!Text.empty() && Text.back() == ',') Text.pop_back();
  return "[" + Text + "]";
}

bool IsSetNameCharacter(char C) {
  // The cast is needed because isalnum is undefined for negative char values other than EOF.
  return std::isalnum(static_cast<unsigned char>(C)) != 0 || C == '_';
}

// The name occurs in the text with no other name character on either side.
bool ContainsWholeName(const std::string& Text, const std::string& Name) {
  // A rejected hit moves the search on by one character. In "[hgPolylineList, hgPolyline]",
  // hgPolyline is first found at 1 and refused for the "L" after it, then accepted at 17, between
  // a space and "]".
  for (size_t At = Text.find(Name); At != std::string::npos; At = Text.find(Name, At + 1)) {
    const size_t End = At + Name.size();
    const bool Before = At > 0 && IsSetNameCharacter(Text[At - 1]);
    const bool After = End < Text.size() && IsSetNameCharacter(Text[End]);
    if (!Before && !After) return true;
  }
  return false;
}

} // namespace

std::string ProjectOptionsToText(TProjectOptions Options) {
  std::string Names;
  for (const auto& N : ProjectOptionNames)
    if (Options.Contains(N.Element)) Names += std::string(N.Name) + ", ";
  return BracketedSetText(Names);
}

TProjectOptions TextToProjectOptions(const std::string& Text) {
  TProjectOptions Options;
  // A plain substring search is enough here because no name in this table lies inside another; a
  // new name must keep that true.
  for (const auto& N : ProjectOptionNames)
    if (Text.find(N.Name) != std::string::npos) Options.Include(N.Element);
  return Options;
}

std::string SnapOptionsToText(const TGeometrySnapOptions& Options) {
  std::string Names;
  for (const auto& N : SnapOptionTexts)
    if (Options.Contains(N.Written)) Names += std::string(N.Name) + ", ";
  return BracketedSetText(Names);
}

TGeometrySnapOptions TextToSnapOptions(const std::string& Text) {
  TGeometrySnapOptions Options;
  for (const auto& N : SnapOptionTexts)
    if (Text.find(N.Name) != std::string::npos)
      for (int I = 0; I < N.ReadCount; ++I) Options.Include(N.Read[I]);
  return Options;
}

std::string HighlightGroupsToText(TGeometryHighlightGroups Groups) {
  std::string Names;
  for (const auto& N : HighlightGroupNames)
    if (Groups.Contains(N.Element)) Names += std::string(N.Name) + ", ";
  return BracketedSetText(Names);
}

TGeometryHighlightGroups TextToHighlightGroups(const std::string& Text) {
  // Whole names only: a name found inside a longer one ("hgPolyline" in "hgPolylineList") would
  // switch on one more group at every round trip of the settings.
  TGeometryHighlightGroups Groups;
  for (const auto& N : HighlightGroupNames)
    if (ContainsWholeName(Text, N.Name)) Groups.Include(N.Element);
  return Groups;
}

std::string VisibilityToText(TGeometryVisibility Value) {
  switch (Value) {
  case vmHide:
    return "vmHide";
  case vmBoundsBox:
    return "vmBoundsBox";
  case vmRender:
    return "vmRender";
  // Leaves the switch to share the final return, which also covers a value outside the listed
  // ones.
  case vmShow:
    break;
  }
  return "vmShow";
}

TGeometryVisibility TextToVisibility(const std::string& Text) {
  const std::string Upper = UpperCase(Text);
  // The text is in upper case by now, so the searched names must be too.
  if (Upper.find("VMHIDE") != std::string::npos) return vmHide;
  if (Upper.find("VMBOUNDSBOX") != std::string::npos) return vmBoundsBox;
  if (Upper.find("VMRENDER") != std::string::npos) return vmRender;
  return vmShow;
}

TGeometryClassSetArray MakeGeometryClassSetArray(std::initializer_list<TGeometryClass> Classes) {
  return TGeometryClassSetArray(Classes);
}

bool GeometryIsOneOf(const TGeometry* AGeometry, std::initializer_list<TGeometryClass> Classes) {
  // The null test has to precede the member call.
  return AGeometry != nullptr && AGeometry->ClassIs(Classes);
}

bool ObjectIsOneOf(const TObject* AObject, const TGeometryClassSetArray& Classes) {
  if (AObject == nullptr) return false;
  // Null entries in the set are skipped, and an empty set matches nothing.
  for (TGeometryClass C : Classes)
    if (C != nullptr && AObject->InheritsFrom(C->Info())) return true;
  return false;
}

} // namespace hulvane
