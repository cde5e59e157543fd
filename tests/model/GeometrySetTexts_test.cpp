/*
 * Checks the conversions between sets of geometry options and their bracketed texts, and the tests
 * of whether an object belongs to one of several entity classes. Writers list the names in a fixed
 * order, whatever order the set was built in. Readers pick out the names they know and give an
 * empty set when there are none. Matching differs by kind: project options depend on letter case,
 * highlight groups need the whole name, and visibility ignores case and falls back to vmShow.
 */
#include "model/GeometrySetTexts.h"

#include <gtest/gtest.h>

#include "model/ModelFixtures.h"

using namespace hulvane;
using namespace hulvane::testing;

TEST(GeometrySetTexts, ProjectOptionsAreWrittenInTheirOrderAndReadBack) {
  // Built in a different order from the expected text, to show that the order comes from the
  // writer.
  const TProjectOptions All{poHighlight, po3DEditing, poObjectSnap, poGridSnap};
  EXPECT_EQ(ProjectOptionsToText(All), "[poGridSnap, poObjectSnap, po3DEditing, poHighlight]");
  EXPECT_EQ(TextToProjectOptions(ProjectOptionsToText(All)), All);
  EXPECT_EQ(ProjectOptionsToText({}), "[]");
  EXPECT_TRUE(TextToProjectOptions("[]").Empty());
  EXPECT_EQ(ProjectOptionsToText({po3DEditing}), "[po3DEditing]");
  EXPECT_TRUE(TextToProjectOptions("[PoGridSnap]").Empty()) << "letter case counts";
  EXPECT_EQ(TextToProjectOptions("poObjectSnap,po3DEditing"), (TProjectOptions{poObjectSnap, po3DEditing}))
      << "brackets and separators are not needed";
}

TEST(GeometrySetTexts, SnapOptionsWriteThePointKindsAndReadTheNetworkKindsWithThem) {
  EXPECT_EQ(SnapOptionsToText({stPoint}), "[stPoint]");
  // Reading stPoint also adds stCrossnetPoint, and stCurve adds stCrossnetCurve, while the writer
  // leaves both network kinds out. A text therefore survives a round trip, but a set holding only
  // stPoint comes back with two members.
  EXPECT_EQ(TextToSnapOptions("[stPoint]"), (TGeometrySnapOptions{stCrossnetPoint, stPoint}));
  EXPECT_EQ(TextToSnapOptions("[stCurve]"), (TGeometrySnapOptions{stCrossnetCurve, stCurve}));
  EXPECT_EQ(SnapOptionsToText({stCrossnetPoint, stCrossnetCurve, stPlaneIntersection}), "[]");
  EXPECT_TRUE(TextToSnapOptions("[]").Empty());

  const TGeometrySnapOptions All{stPoint,        stCentre,      stMidpoint, stCurve,
                                 stSurfaceEdge,  stSurfaceList, stPolylineList,
                                 stPolygonList,  stImage,       stCloudPoint, stProjectSnapPoints};
  const std::string Text = SnapOptionsToText(All);
  EXPECT_EQ(Text, "[stPoint, stCentre, stMidpoint, stCurve, stSurfaceEdge, stSurfaceList, "
                  "stPolylineList, stPolygonList, stImage, stCloudPoint, stProjectSnapPoints]");
  // Compares texts, not sets, because reading adds the network kinds to the set.
  EXPECT_EQ(SnapOptionsToText(TextToSnapOptions(Text)), Text);
  // Each kind is tried alone, so a reader that lost it or added another written kind would change
  // the text.
  for (TGeometrySnapType Kind : {stCentre, stMidpoint, stSurfaceEdge, stImage, stCloudPoint}) {
    const std::string One = SnapOptionsToText({Kind});
    EXPECT_EQ(SnapOptionsToText(TextToSnapOptions(One)), One);
  }
}

TEST(GeometrySetTexts, HighlightGroupsMatchWholeNamesSoRoundTripsAddNothing) {
  // The name begins with hgPolyline, so a plain substring search would add that group too.
  EXPECT_EQ(TextToHighlightGroups("[hgPolylineList]"), (TGeometryHighlightGroups{hgPolylineList}));
  // hgNone leaves no trace in the text, and hgCrossnetCurve is written with a final s.
  EXPECT_EQ(HighlightGroupsToText({hgCrossnetCurve, hgPolyline, hgNone}), "[hgPolyline, hgCrossnetCurves]");
  const TGeometryHighlightGroups All{hgPolyline, hgCurve,          hgBSplineCurve, hgCrossnetCurve,
                                     hgSurface,  hgMesh,           hgBSplineSurface,
                                     hgPolylineList, hgPolygons};
  const std::string Text = HighlightGroupsToText(All);
  EXPECT_EQ(Text, "[hgPolyline, hgCurve, hgBSplineCurve, hgCrossnetCurves, hgSurface, hgMesh, "
                  "hgBSplineSurface, hgPolylineList, hgPolygons]");
  EXPECT_EQ(TextToHighlightGroups(Text), All);
  for (const TGeometryHighlightGroups Groups :
       {TGeometryHighlightGroups{hgPolylineList}, TGeometryHighlightGroups{hgBSplineSurface},
        TGeometryHighlightGroups{hgSurface, hgPolygons}}) {
    TGeometryHighlightGroups Read = Groups;
    // Three trips, because a group wrongly added by one reading would be written out and carried
    // into the next.
    for (int Trip = 0; Trip < 3; ++Trip) Read = TextToHighlightGroups(HighlightGroupsToText(Read));
    EXPECT_EQ(Read, Groups) << HighlightGroupsToText(Groups);
  }
  EXPECT_TRUE(TextToHighlightGroups("[hgCrossnetCurve]").Empty()) << "the group is named with its final s";
}

TEST(GeometrySetTexts, VisibilityTextsReadInAnyLetterCase) {
  const struct {
    TGeometryVisibility Value;
    const char* Text;
  } Cases[] = {{vmShow, "vmShow"}, {vmHide, "vmHide"}, {vmBoundsBox, "vmBoundsBox"}, {vmRender, "vmRender"}};
  for (const auto& C : Cases) {
    EXPECT_EQ(VisibilityToText(C.Value), C.Text);
    EXPECT_EQ(TextToVisibility(C.Text), C.Value);
  }
  EXPECT_EQ(TextToVisibility("VMBOUNDSBOX"), vmBoundsBox);
  // Spaces around the word are ignored.
  EXPECT_EQ(TextToVisibility("  vmrender "), vmRender);
  // A text that is not one of the names, or is empty, gives vmShow, not an error.
  EXPECT_EQ(TextToVisibility("invisible"), vmShow);
  EXPECT_EQ(TextToVisibility(""), vmShow);
}

TEST(GeometrySetTexts, ClassSetsTestEntitiesAndOtherObjects) {
  TPointEntity Point;
  TSurfaceEntity Surface;
  const TGeometryClassSetArray Surfaces = MakeGeometryClassSetArray({&SurfaceEntityClass});
  ASSERT_EQ(Surfaces.size(), 1u);
  EXPECT_TRUE(GeometryIsOneOf(&Surface, {&SurfaceEntityClass}));
  EXPECT_TRUE(GeometryIsOneOf(&Surface, {&PointEntityClass})) << "a descendant counts";
  EXPECT_FALSE(GeometryIsOneOf(&Point, {&SurfaceEntityClass}));
  EXPECT_FALSE(GeometryIsOneOf(nullptr, {&PointEntityClass}));
  // An empty class list matches nothing, and a null entity matches no class.
  EXPECT_FALSE(GeometryIsOneOf(&Point, {}));
  EXPECT_TRUE(ObjectIsOneOf(&Surface, Surfaces));
  EXPECT_FALSE(ObjectIsOneOf(&Point, Surfaces));
  // An object that is not an entity may be passed to ObjectIsOneOf, which answers false for it.
  TRecordingList NotAnEntity;
  EXPECT_FALSE(ObjectIsOneOf(&NotAnEntity, MakeGeometryClassSetArray({&PointEntityClass})));
  EXPECT_FALSE(ObjectIsOneOf(nullptr, Surfaces));
}
