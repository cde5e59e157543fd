/*
 * Covers circle and arc entities: conversion to polylines, splines, circles and meshes, dragging,
 * drawing, snapping, saving and creation from clicks. The shape is set on the kernel object inside
 * the entity and read back from it after an operation on the entity. An edit needs its point
 * chosen first and then runs through BeginEdit, DoEdit and EndEdit. Conversions act on the
 * document and put the result in the source's place, so tests go on with the returned entity;
 * meshing keeps the source.
 */
#include "entities/curves/GeoCircle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "entities/curves/CurveFixtures.h"
#include "entities/curves/GeoBSpline.h"
#include "entities/curves/GeoPGonlist.h"
#include "entities/curves/GeoPline.h"
#include "kernel/BSpline.h"
#include "model/GeometryClasses.h"
#include "model/GeometryMenu.h"
#include "model/GeometrySnapInfo.h"
#include "support/RecordingGraphics.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// Lets a test grab a point as the view's drag would.
class GrabbedCircle : public TGeoCircle {
public:
  // Stands in for picking and has to be called before BeginEdit. In these tests index 0 is the
  // centre, and 1 and 3 are the opposite ends of the diameter along the first axis.
  void Grab(int Index) { FInitialPointIndex = Index; }
};

// A creator whose clicks a test places directly.
template <class TCreator>
class ClickingCreator : public TCreator {
public:
  using TCreator::TCreator;
  // The base class depends on the template parameter, so without this-> the compiler would not
  // find the member.
  void Click(const TMVector& P) { this->FClickedPoints->Add(P); }
};

// Centred on the origin in the XY plane, with U, V and Normal forming a right-handed frame. Point
// 0 of the drawn curve therefore lies at (R, 0, 0), and a radius of 0 gives a circle with nothing
// to draw.
TMCircle CircleOfRadius(double R) {
  TMCircle C;
  C.Centre = {0, 0, 0};
  C.U = {1, 0, 0};
  C.V = {0, 1, 0};
  C.Normal = {0, 0, 1};
  C.Radius = R;
  return C;
}

void ExpectPointAt(const TRPoint& P, const TMVector& Expected) {
  EXPECT_NEAR(P.X, Expected.X, 1e-9);
  EXPECT_NEAR(P.Y, Expected.Y, 1e-9);
  EXPECT_NEAR(P.Z, Expected.Z, 1e-9);
}

class CircleEntity : public ::testing::Test, public CurveDocument {};

TEST_F(CircleEntity, PolylineRunsOnceRoundFromTheFirstAxis) {
  TGeoCircle Circle;
  Circle.Circle().SetCircle(CircleOfRadius(2));
  TPolyline Line;
  Circle.AsPolyline(Line);
  ASSERT_EQ(Line.Count(), 101);
  ExpectPointAt(*Line.GetPoint(0), {2, 0, 0});
  // 101 points make 100 steps, so point 25 is a quarter turn on. Point 100 falls on point 0 again
  // and closes the curve.
  ExpectPointAt(*Line.GetPoint(25), {0, 2, 0});
  ExpectPointAt(*Line.GetPoint(100), {2, 0, 0});
  // Outside editing the entity's points are the drawn ones.
  EXPECT_EQ(Circle.GetNumPoints(), 101);

  // A circle without axes has no polyline, and converting it would lose it.
  auto* Empty = static_cast<TGeoCircle*>(Doc.Add(std::make_unique<TGeoCircle>()));
  Empty->Circle().SetCircle(CircleOfRadius(0));
  Empty->AsPolyline(Line);
  // Line still held the 101 points of the first circle, so the call must empty it and not just
  // leave it alone.
  EXPECT_EQ(Line.Count(), 0);
  // A failed conversion returns null and leaves the circle in the document, as the count below
  // confirms.
  EXPECT_EQ(Empty->ConvertToPolyline(), nullptr);
  EXPECT_EQ(Doc.Count(), 1);
}

TEST_F(CircleEntity, DraggingAQuadrantResizesAboutTheOppositePoint) {
  GrabbedCircle Circle;
  Circle.Circle().SetCircle(CircleOfRadius(2));
  RecordingGraphics View;
  Circle.Grab(1);
  Circle.BeginEdit({}, {2, 0, 0}, {}, {}, View);
  // The drag plane holds the diameter and the normal.
  EXPECT_NEAR(std::fabs(Circle.FixedEditPlane().Normal.Y), 1, 1e-12);
  // Outward by 1, and a little off the plane, which the drag takes back onto it.
  Circle.DoEdit({}, {3, 0.4, 0}, {1, 0.4, 0}, {}, View);
  Circle.EndEdit({}, {3, 0, 0}, {1, 0, 0}, {}, View);
  // The opposite point stays at (-2, 0, 0) while the dragged one goes to X = 3. The diameter is 5,
  // the radius 2.5 and the centre (3 - 2) / 2 = 0.5; the 0.4 in Y has no effect.
  EXPECT_NEAR(Circle.Circle().Radius(), 2.5, 1e-9);
  ExpectPointAt(*Circle.Circle().GetPoint(0), {0.5, 0, 0});
  ExpectPointAt(*Circle.Circle().GetPoint(1), {3, 0, 0});
  ExpectPointAt(*Circle.Circle().GetPoint(3), {-2, 0, 0});
  // The circle keeps the side it faced.
  EXPECT_NEAR(Circle.Circle().Normal().Z, 1, 1e-9);

  // The centre goes where it is dragged, the circle with it.
  Circle.Grab(0);
  Circle.BeginEdit({}, {0.5, 0, 0}, {}, {}, View);
  // Dragging the centre takes the full offset, including Y and Z, and is not held to a plane as
  // the quadrant is.
  Circle.DoEdit({}, {1, 1, 1}, {0.5, 1, 1}, {}, View);
  Circle.EndEdit({}, {1, 1, 1}, {}, {}, View);
  ExpectPointAt(*Circle.Circle().GetPoint(0), {1, 1, 1});
  EXPECT_NEAR(Circle.Circle().Radius(), 2.5, 1e-9);
}

TEST_F(CircleEntity, BlockWritesAndReadsTheCentreMarkKey) {
  TGeoCircle Circle;
  Circle.Circle().SetCircle(CircleOfRadius(2));
  Circle.SetName("Port");
  Circle.SetDrawCentre(true);
  std::ostringstream Out;
  Circle.Save(Out);
  // The copy must carry the centre mark as well as the geometry, or duplicating a circle would
  // lose it.
  const std::unique_ptr<TGeometry> Copy = Circle.Copy();
  auto* Copied = dynamic_cast<TGeoCircle*>(Copy.get());
  ASSERT_NE(Copied, nullptr);
  EXPECT_TRUE(Copied->DrawCentre());
  EXPECT_NEAR(Copied->Circle().Radius(), 2, 1e-12);
  EXPECT_EQ(Out.str(),
            "[TCircle]\r\nRadius=2\r\nCentre=(0,0,0)\r\nNormal=(0,0,1)\r\nName=Port\r\nDrawCentre=True\r\n\r\n");

  struct Case {
    const char* Line;
    bool Mark;
    const char* Name;
  };
  // The key is matched in either case, and blanks around the value are dropped.
  const Case Cases[] = {{"DrawCentre=false", false, "A"},
                        {"drawcentre=TRUE", true, "A"},
                        {"DRAWCENTRE= true ", true, "A"},
                        // A blank before "=" makes the key none of the known ones.
                        {"DrawCentre =TRUE", false, "A"}};
  for (const Case& C : Cases) {
    TGeoCircle Loaded;
    // The varied line comes after Name, so an unknown key is shown to disturb neither the name
    // already read nor the end of the block.
    std::istringstream In(std::string("Radius=1\nCentre=(1,2,3)\nNormal=(0,0,1)\nName=A\n") + C.Line +
                          "\n\n[TArc]\n");
    Loaded.Load(In);
    EXPECT_EQ(Loaded.DrawCentre(), C.Mark) << C.Line;
    EXPECT_EQ(Loaded.GetName(), C.Name);
    ExpectPointAt(*Loaded.Circle().GetPoint(0), {1, 2, 3});
    std::string Rest;
    std::getline(In, Rest);
    EXPECT_EQ(Rest, "[TArc]") << "the block ends at its empty line";
  }
}

TEST_F(CircleEntity, CentreMarkIsACrossAtTheCentre) {
  TGeoCircle Circle;
  Circle.Circle().SetCircle(CircleOfRadius(2));
  RecordingGraphics Plain;
  Circle.Draw(Plain);
  EXPECT_EQ(Plain.Count(RecordingGraphics::kLine), 0);
  Circle.SetDrawCentre(true);
  RecordingGraphics Marked;
  Circle.Draw(Marked);
  ASSERT_EQ(Marked.Count(RecordingGraphics::kLine), 2);
  // Ten pixels across at scale 10: one world unit, centred on the origin.
  const auto& Across = Marked.Items[1].Points;
  EXPECT_NEAR(Across[0].X, -0.5, 1e-9);
  EXPECT_NEAR(Across[1].X, 0.5, 1e-9);
  EXPECT_EQ(Marked.Count(RecordingGraphics::kPolyline), 1);
}

TEST_F(CircleEntity, MultiSelectionItemsOnlyForCirclesAlone) {
  RegisterGeometryClass(GeoCircleClass());
  for (int I = 0; I < 2; ++I) {
    auto* C = static_cast<TGeoCircle*>(Doc.Add(std::make_unique<TGeoCircle>()));
    C->Circle().SetCircle(CircleOfRadius(1 + I));
    C->SetSelected(true);
  }
  TGMenuItem Items;
  GeoCircleClass().PopUpMenu(Items, Doc);
  ASSERT_EQ(Items.Count(), 3);
  EXPECT_EQ(Items.Items(0)->Caption, "Convert Circles to Polylines");
  EXPECT_EQ(Items.Items(2)->Caption, "Mesh Circles");

  // The added polyline is selected along with the circles. With such a mixed selection the menu
  // offers nothing and the conversion does nothing.
  AddPline(Doc, {{0, 0, 0}, {1, 0, 0}});
  TGMenuItem Mixed;
  GeoCircleClass().PopUpMenu(Mixed, Doc);
  EXPECT_EQ(Mixed.Count(), 0);
  ConvertSelectedCircularCurvesToPolylines(Doc, TGeoCircle::ClassInfo);
  EXPECT_EQ(PlinesOf(Doc).size(), 1u) << "nothing converted while a polyline is selected";

  // Index 2 is the polyline, added after the circles at 0 and 1. Deselecting it leaves a selection
  // of circles alone.
  Doc.GetObject(2)->SetSelected(false);
  ConvertSelectedCircularCurvesToPolylines(Doc, TGeoCircle::ClassInfo);
  const std::vector<TGeoPline*> Plines = PlinesOf(Doc);
  // The polyline from above and two converted circles. The new ones follow in the order of their
  // circles, so their first points lie at X = 1 and X = 2, the two radii.
  ASSERT_EQ(Plines.size(), 3u);
  EXPECT_EQ(Plines[1]->Polyline().Count(), 101);
  EXPECT_NEAR(Plines[1]->Polyline().GetPoint(0)->X, 1, 1e-9);
  EXPECT_NEAR(Plines[2]->Polyline().GetPoint(0)->X, 2, 1e-9);
}

TEST_F(CircleEntity, ConversionsKeepNameAndColour) {
  auto* Circle = static_cast<TGeoCircle*>(Doc.Add(std::make_unique<TGeoCircle>()));
  Circle->Circle().SetCircle(CircleOfRadius(2));
  Circle->SetName("Hatch");
  Circle->SetColor(clRed);
  auto* Curve = dynamic_cast<TGeoBSpline*>(Circle->ConvertToBSpline());
  ASSERT_NE(Curve, nullptr);
  // The spline has taken the circle's place, so the old Circle pointer is not used from here on.
  EXPECT_EQ(Doc.Count(), 1);
  EXPECT_EQ(Curve->GetName(), "Hatch");
  EXPECT_EQ(Curve->Color(), clRed);
  // Four cubic quarter arcs.
  EXPECT_EQ(Curve->BSpline().Count(), 13);
  // Meshing adds a polygon list of the disc (found by its data class name) and keeps the circle.
  auto* Other = static_cast<TGeoCircle*>(Doc.Add(std::make_unique<TGeoCircle>()));
  Other->Circle().SetCircle(CircleOfRadius(1));
  auto* Mesh = dynamic_cast<TGeoPGonlist*>(Other->MeshCircle());
  ASSERT_NE(Mesh, nullptr);
  EXPECT_GT(Mesh->PolygonList().Count(), 0);
  // The whole unit disc is covered, not a few slivers of it.
  EXPECT_NEAR(Mesh->PolygonList().Area().Area, M_PI, 0.01);
  // The spline, the second circle and its mesh.
  EXPECT_EQ(Doc.Count(), 3);
}

TEST_F(CircleEntity, PlaneCutsAndSnapCandidates) {
  TGeoCircle Circle;
  Circle.Circle().SetCircle(CircleOfRadius(2));
  // At distance 1 the plane passes inside the radius of 2 and cuts the circle twice. At distance 5
  // it misses, and the result is null rather than an empty polyline.
  const std::unique_ptr<TPolyline> Cut = Circle.PlaneIntersectionPoints(TMPlane{{1, 0, 0}, 1});
  ASSERT_NE(Cut, nullptr);
  EXPECT_EQ(Cut->Count(), 2);
  EXPECT_EQ(Circle.PlaneIntersectionPoints(TMPlane{{1, 0, 0}, 5}), nullptr);

  RecordingGraphics View;
  // Pixel (20, 0) is the world point (2, 0, 0) at scale 10. It is a quadrant point and also lies
  // on the curve, so the test shows that the point wins over the curve.
  TGeometrySnapInfo Info({20, 0}, {2, 0, 0}, nullptr, View);
  Info.SetSnapOptions({stPoint, stCentre, stCurve});
  Circle.DoSnapInfo(Info);
  EXPECT_TRUE(Info.Snapped());
  EXPECT_EQ(Info.SnapPointMode(), stPoint);
}

// ---------------------------------------------------------------------------------------------

class ArcEntity : public ::testing::Test, public CurveDocument {};

TEST_F(ArcEntity, PolylineFromStartThroughMiddleToEnd) {
  TGeoArc Arc;
  Arc.Arc().SetStartPoint(TRPoint({1, 0, 0}));
  Arc.Arc().SetMidPoint(TRPoint({0, 1, 0}));
  Arc.Arc().SetEndPoint(TRPoint({-1, 0, 0}));
  TPolyline Line;
  Arc.AsPolyline(Line);
  ASSERT_EQ(Line.Count(), 101);
  ExpectPointAt(*Line.GetPoint(0), {1, 0, 0});
  // The middle point lies at 90 of the 180 degrees, so it coincides with point 50 of the 100
  // steps.
  ExpectPointAt(*Line.GetPoint(50), {0, 1, 0});
  ExpectPointAt(*Line.GetPoint(100), {-1, 0, 0});

  // Bezier segments of at most a quarter turn: 180 degrees two, 200 degrees three.
  TBSpline Half;
  Arc.AsBSpline(Half);
  // Two cubic segments give 2 * 3 + 1 = 7 control points, and the three segments of the wider arc
  // 3 * 3 + 1 = 10.
  EXPECT_EQ(Half.Count(), 7);
  const double End = 200 * M_PI / 180;
  Arc.Arc().SetEndPoint(TRPoint({std::cos(End), std::sin(End), 0}));
  TBSpline Wider;
  Arc.AsBSpline(Wider);
  EXPECT_EQ(Wider.Count(), 10);

  // Three points on a line: no arc, no polyline.
  Arc.Arc().SetMidPoint(TRPoint({0, 0, 0}));
  Arc.Arc().SetEndPoint(TRPoint({-1, 0, 0}));
  Arc.AsPolyline(Line);
  EXPECT_EQ(Line.Count(), 0);
}

TEST_F(ArcEntity, ConvertToCircleIsUnnamedWithTheCentreMark) {
  auto* Arc = static_cast<TGeoArc*>(Doc.Add(std::make_unique<TGeoArc>()));
  Arc->Arc().SetStartPoint(TRPoint({1, 0, 0}));
  Arc->Arc().SetMidPoint(TRPoint({0, 1, 0}));
  Arc->Arc().SetEndPoint(TRPoint({-1, 0, 0}));
  Arc->SetName("Bilge");
  Arc->SetColor(clRed);
  Arc->SetDrawCentre(true);
  auto* Circle = dynamic_cast<TGeoCircle*>(Arc->ConvertToCircle());
  ASSERT_NE(Circle, nullptr);
  EXPECT_EQ(Doc.Count(), 1);
  // Unlike the circle's conversion to a spline, this one drops name and colour; the centre mark is
  // carried over.
  EXPECT_EQ(Circle->GetName(), "");
  EXPECT_FALSE(Circle->HasColor());
  EXPECT_TRUE(Circle->DrawCentre());
  EXPECT_NEAR(Circle->Circle().Radius(), 1, 1e-9);
  ExpectPointAt(*Circle->Circle().GetPoint(0), {0, 0, 0});
}

TEST_F(ArcEntity, WhileEditedItSnapsItsCentreButNoCurvePoint) {
  auto* Arc = static_cast<TGeoArc*>(Doc.Add(std::make_unique<TGeoArc>()));
  Arc->Arc().SetStartPoint(TRPoint({10, 0, 0}));
  Arc->Arc().SetMidPoint(TRPoint({0, 10, 0}));
  Arc->Arc().SetEndPoint(TRPoint({-10, 0, 0}));
  RecordingGraphics View;
  // What snaps for the mouse at a pixel, with the arc edited or not.
  auto SnapAt = [&](const TPoint& Mouse, bool AEditing) {
    TGeomStates States = Arc->State();
    AEditing ? States.Include(gsEditing) : States.Exclude(gsEditing);
    Arc->SetState(States);
    TGeometrySnapInfo Info(Mouse, View.ScreenToWorld(Mouse), nullptr, View);
    Info.SetSnapOptions({stCentre, stCurve});
    Arc->DoSnapInfo(Info);
    return Info.Snapped() ? int(Info.SnapPointMode()) : -1;
  };
  // On the curve, far from every point and the centre.
  const TPoint OnCurve{71, -71};
  EXPECT_EQ(SnapAt(OnCurve, false), int(stCurve));
  EXPECT_EQ(SnapAt(OnCurve, true), -1);
  // Close to the centre at pixel (0, 0). The centre mode still answers during editing, so the -1
  // above comes from the curve being left out.
  EXPECT_EQ(SnapAt({2, 1}, true), int(stCentre));
}

TEST_F(ArcEntity, DraggingTheMiddleKeepsTheEnds) {
  TGeoArc Arc;
  Arc.Arc().SetStartPoint(TRPoint({1, 0, 0}));
  Arc.Arc().SetMidPoint(TRPoint({0, 1, 0}));
  Arc.Arc().SetEndPoint(TRPoint({-1, 0, 0}));
  // The drag moves the point marked as selected, so this must precede BeginEdit.
  Arc.Arc().MidPoint()->Selected = true;
  RecordingGraphics View;
  Arc.BeginEdit({}, {0, 1, 0}, {}, {}, View);
  Arc.DoEdit({}, {0, 3, 0}, {0, 2, 0}, {}, View);
  Arc.EndEdit({}, {0, 3, 0}, {}, {}, View);
  ExpectPointAt(*Arc.Arc().StartPoint(), {1, 0, 0});
  ExpectPointAt(*Arc.Arc().EndPoint(), {-1, 0, 0});
  // The centre lies at (0, k) with 1 + k * k = (3 - k) * (3 - k), which gives k = 4/3 and the
  // radius 3 - 4/3 = 5/3.
  EXPECT_NEAR(Arc.Arc().Arc().Radius, 10.0 / 6, 1e-9);

  std::ostringstream Out;
  Arc.Save(Out);
  EXPECT_EQ(Out.str(), "[TArc]\r\nStartPoint=(1,0,0)\r\nMidPoint=(0,3,0)\r\nEndPoint=(-1,0,0)\r\n\r\n");
}

TEST_F(ArcEntity, CreatorsMakeTheirEntitiesFromTheClicks) {
  auto* Arcs = CreateOperation<ClickingCreator<TGeoArcCreator>>(&Doc);
  EXPECT_EQ(Arcs->ClickStyle(), csThirdClick);
  for (const TMVector& P : {TMVector{1, 0, 0}, TMVector{0, 1, 0}, TMVector{-1, 0, 0}}) Arcs->Click(P);
  // Starts as a failure, so the success checked below must have been set by PerformAction.
  TGeoDraggableCreateStatus Status = csFailedFinish;
  Arcs->PerformAction({}, Status);
  EXPECT_EQ(Status, csSuccess);
  Arcs->ResetOperation(dfrFinish);
  ASSERT_EQ(Doc.Count(), 1);
  auto* Arc = dynamic_cast<TGeoArc*>(Doc.GetObject(0));
  ASSERT_NE(Arc, nullptr);
  ExpectPointAt(*Arc->Arc().MidPoint(), {0, 1, 0});

  auto* Circles = CreateOperation<ClickingCreator<TGeoCircleCentreRadiusCreator>>(&Doc);
  EXPECT_EQ(Circles->ClickStyle(), csSecondClick);
  EXPECT_EQ(Circles->PreviewCircle().Radius, 0) << "the zero circle before two points";
  Circles->Click({1, 1, 0});
  // The second click lies (3, 4) away from the first, so the radius is 5, and the first click is
  // the centre.
  Circles->Click({4, 5, 0});
  Circles->PerformAction({}, Status);
  Circles->ResetOperation(dfrFinish);
  auto* ByRadius = dynamic_cast<TGeoCircle*>(Doc.GetObject(1));
  ASSERT_NE(ByRadius, nullptr);
  EXPECT_NEAR(ByRadius->Circle().Radius(), 5, 1e-9);
  ExpectPointAt(*ByRadius->Circle().GetPoint(0), {1, 1, 0});

  auto* Through = CreateOperation<ClickingCreator<TGeoCircle3PointsCreator>>(&Doc);
  // Three points on the circle of radius 2 about the origin; here the clicks lie on the curve and
  // the centre has to be found from them.
  for (const TMVector& P : {TMVector{2, 0, 0}, TMVector{0, 2, 0}, TMVector{-2, 0, 0}}) Through->Click(P);
  Through->PerformAction({}, Status);
  Through->ResetOperation(dfrFinish);
  auto* ByPoints = dynamic_cast<TGeoCircle*>(Doc.GetObject(2));
  ASSERT_NE(ByPoints, nullptr);
  EXPECT_NEAR(ByPoints->Circle().Radius(), 2, 1e-9);
}

} // namespace
