/*
 * Tests how hull representations wrap boxes, face meshes, surfaces and section lists and derive
 * extents, hydrostatics, contours and drawings from them. The registry picks a representation
 * class for a geometry object; the representation then cuts the body into calculation sections,
 * closes and mirrors them where needed, and integrates up to the waterplane. Results are cached,
 * so geometry changed from outside shows up after Reset, while a new draught takes effect by
 * itself. Expected values come from simple bodies worked out by hand, and further cases feed in
 * empty, infinite or NaN geometry. Geometry and contour lists stay with the test and must outlive
 * the representation.
 */
#include <gtest/gtest.h>

#include "foundation/TestSupport.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <string>

#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "hydrostatics/representation/CompositeHullRepresentation.h"
#include "hydrostatics/representation/HullRepresentation.h"
#include "hydrostatics/representation/HullRepresentations.h"
#include "hydrostatics/representation/SurfaceRepresentation.h"
#include "hydrostatics/representation/HullFixtures.h"
#include "kernel/BSplineSurface.h"
#include "kernel/Box.h"
#include "kernel/KernelFixtures.h"
#include "kernel/PolygonIntersections.h"
#include "kernel/SurfaceList.h"
#include "support/RecordingGraphics.h"

namespace hulvane {
namespace {

using testing::RecordingGraphics;

std::unique_ptr<TPolyline> Line(std::initializer_list<TMVector> Points) { return testing::MakePolyline(Points); }

// Rectangular half sections (keel on the centreline, side at Y = B, deck at Z = D) at X = 0..L.
std::unique_ptr<TPolylineList> HalfBoxSections(double L, double B, double D, int Stations) {
  auto List = std::make_unique<TPolylineList>();
  for (int i = 0; i <= Stations; ++i) {
    // Stations counts the gaps, so there is one section more, and it must be above 0 because it
    // divides. HalfBoxSections(6, 1, 2, 3) gives sections at X = 0, 2, 4 and 6.
    const double X = L * i / Stations;
    List->Add(Line({{X, 0, 0}, {X, B, 0}, {X, B, D}}));
  }
  return List;
}

std::string Message(const std::function<void()>& F) { return testing::MessageOf<Exception>(F); }

// ---------------------------------------------------------------------------------------------
// Registry and class references

TEST(HullRepresentationRegistry, GivesSurfaceRepresentationToMeshAndBSplineSurface) {
  THullRepresentationRegistry& R = HullRepresentationRegistry();
  TMesh Mesh(2, 2);
  TBSplineSurface Surface(3, 3);
  TPolygonList Faces;
  TPolylineList Sections;
  EXPECT_EQ(R.Representation(Mesh), HullRepresentationClass<TSurfaceRepresentation>());
  EXPECT_EQ(R.Representation(Surface), HullRepresentationClass<TSurfaceRepresentation>());
  EXPECT_EQ(R.Representation(Faces), HullRepresentationClass<TPolygonRepresentation>());
  EXPECT_EQ(R.Representation(Sections), nullptr);
  EXPECT_EQ(R.IndexOf(&TObject::ClassInfo), -1);
  // The standard maps come first, in this order; a B-spline surface list is a surface list.
  EXPECT_EQ(R.IndexOf(&TPolygonList::ClassInfo), 0);
  EXPECT_EQ(R.IndexOf(&TSurface::ClassInfo), 1);
  EXPECT_EQ(R.IndexOf(&TSurfaces::ClassInfo), 2);
  EXPECT_EQ(R.GetMap(2).HullRepresentationClass, HullRepresentationClass<TSurfacesRepresentation>());
  TBSplineSurfaceList Patches;
  EXPECT_EQ(R.Representation(Patches), HullRepresentationClass<TSurfacesRepresentation>());
  EXPECT_FALSE(R.Contains(Sections));

  // The class reference works as a factory: it builds the representation around Mesh itself rather
  // than a copy, which the pointer comparison below confirms.
  std::unique_ptr<THullRepresentation> Rep = R.Representation(Mesh)->CreateFromGeometry(Mesh);
  ASSERT_NE(dynamic_cast<TSurfaceRepresentation*>(Rep.get()), nullptr);
  EXPECT_EQ(static_cast<TSurfaceRepresentation*>(Rep.get())->Surface(), &Mesh);
}

TEST(HullRepresentationRegistry, FirstMatchingMapWinsAndLookupsNeverAdd) {
  THullRepresentationRegistry R;
  R.Add(&TSurface::ClassInfo, HullRepresentationClass<TSurfaceRepresentation>());
  R.Add(&TMesh::ClassInfo, HullRepresentationClass<TPolygonRepresentation>());
  TMesh Mesh(1, 1);
  // A map matches objects of derived classes too. TMesh is a TSurface, so the map at index 0 takes
  // it although index 1 names TMesh exactly; a map for a special class therefore has to be added
  // before the general one.
  EXPECT_EQ(R.IndexOf(Mesh), 0);
  EXPECT_EQ(R.IndexOf(&TBSplineSurface::ClassInfo), 0);
  EXPECT_EQ(R.Count(), 2);
  EXPECT_EQ(Message([&] { R.GetMap(2); }), "List index out of bounds (2)");
  R.Clear();
  EXPECT_EQ(R.Representation(Mesh), nullptr);
}

TEST(HullRepresentationClass, UnsupportedGeometryRaisesWithBothClassNames) {
  TPolylineList Sections;
  TBox Box(1, 1, 1, 0, 0, 0);
  TPolygonList Faces;
  struct Case {
    const THullRepresentationClass* Class;
    TObject* Geometry;
    const char* Expected;
  } Cases[] = {
      {HullRepresentationClass<TBoxRepresentation>(), &Sections,
       "TBoxRepresentation.Create - This constructor is not supporting TPolylineList"},
      {HullRepresentationClass<TPolygonRepresentation>(), &Box,
       "TPolygonRepresentation.Create - This constructor is not supporting TBox"},
      {HullRepresentationClass<TPolylistRepresentation>(), &Sections,
       "TPolylistRepresentation.Create - This constructor is not supporting TPolylineList"},
      {HullRepresentationClass<TSurfaceRepresentation>(), &Faces,
       "TSurfaceRepresentation.Create - This constructor is not supporting TPolygonList"},
      {HullRepresentationClass<TCompositeHullRepresentation>(), &Faces,
       "TCompositeHullRepresentation.Create - This constructor is not supporting TPolygonList"},
  };
  // CreateFromGeometry must raise instead of returning an object; the message names the class
  // asked for first and the class of the refused object second.
  for (const Case& C : Cases)
    EXPECT_EQ(Message([&] { C.Class->CreateFromGeometry(*C.Geometry); }), C.Expected);
  // A box is a face mesh to the box representation's parent class, and a box to its own.
  auto Rep = HullRepresentationClass<TBoxRepresentation>()->CreateFromGeometry(Faces);
  EXPECT_EQ(static_cast<TPolygonRepresentation*>(Rep.get())->PolygonList(), &Faces);
  Rep = HullRepresentationClass<TBoxRepresentation>()->CreateFromGeometry(Box);
  EXPECT_EQ(static_cast<TBoxRepresentation*>(Rep.get())->Box(), &Box);
}

// ---------------------------------------------------------------------------------------------
// Box

TEST(BoxRepresentation, HydrostaticsEqualTheAnalyticBox) {
  const double L = 8, B = 2, H = 3, d = 1.2;
  TBox Box(L, B, H, 5, 0, H / 2); // X from 1 to 9, across the centreline, keel at Z = 0
  TBoxRepresentation Rep(&Box);
  Rep.SetDraught(d);
  const THydrostaticsSummary& S = Rep.Hydrostatics();
  EXPECT_NEAR(S.Volume, L * B * d, 1e-6 * L * B * d);
  EXPECT_NEAR(S.X, 5, 1e-6);
  EXPECT_NEAR(S.Y, 0, 1e-9);
  EXPECT_NEAR(S.Z, d / 2, 1e-6);
  EXPECT_NEAR(S.WpArea, L * B, 1e-6);
  // The waterplane's second moment L B^3 / 12 over the volume L B d leaves B^2 / (12 d), here 4 /
  // 14.4 = 0.278.
  EXPECT_NEAR(S.BMT, B * B / (12 * d), 1e-6);
  EXPECT_NEAR(S.Cb, 1, 1e-6);
  EXPECT_NEAR(S.Loa, L, 1e-12);
  EXPECT_NEAR(S.BMax, B, 1e-12); // across the centreline: its own width
  EXPECT_NEAR(S.Depth, H, 1e-12);
  // Without a waterplane the box's own volume and area.
  EXPECT_NEAR(Rep.Volume().Volume, L * B * H, 1e-9);
  EXPECT_NEAR(Rep.SurfaceArea().Area, 2 * (L * B + L * H + B * H), 1e-9);
}

TEST(BoxRepresentation, StaysUnmirrored) {
  TBox Box(2, 1, 1, 0, 0.5, 0.5); // on one side, touching the centreline
  TBoxRepresentation Rep(&Box);
  // The request is ignored: a box is closed by itself, so its extents, its area 2 x (2 + 2 + 1) =
  // 10 and its 12 faces must stay as they were.
  Rep.SetMirrored(true);
  EXPECT_FALSE(Rep.Mirrored());
  const TMaxMin S = Rep.Size();
  EXPECT_DOUBLE_EQ(S.MinY, 0);
  EXPECT_DOUBLE_EQ(S.MaxY, 1);
  EXPECT_NEAR(Rep.SurfaceArea().Area, 10, 1e-9);
  EXPECT_EQ(Rep.PolygonRepresentation()->Count(), 12);
  RecordingGraphics View;
  Rep.Render(View);
  EXPECT_EQ(View.Count(RecordingGraphics::kRender), 1);
}

// ---------------------------------------------------------------------------------------------
// Calculation sections

TEST(PolylistRepresentation, OpenHalfSectionsBecomeClosedFullSections) {
  const double L = 6, B = 1, D = 2;
  auto Sections = HalfBoxSections(L, B, D, 6);
  TPolylistRepresentation Rep(Sections.get());
  TPolylineList* Calc = Rep.CalculationSections();
  ASSERT_NE(Calc, nullptr);
  ASSERT_EQ(Calc->Count(), 7);
  for (int i = 0; i < Calc->Count(); ++i) {
    const TPolyline& S = *Calc->GetPolyline(i);
    EXPECT_TRUE(S.Closed());
    const TMaxMin E = S.Size();
    EXPECT_NEAR(E.MinY, -B, 1e-9);
    EXPECT_NEAR(E.MaxY, B, 1e-9);
  }
  Rep.SetDraught(1);
  const THydrostaticsSummary& H = Rep.Hydrostatics();
  EXPECT_NEAR(H.BMax, 2 * B, 1e-12); // one-sided hull: twice its width
  // The half width 1 counts on both sides: 6 x 2 x 1 = 12. Without mirroring the volume would be
  // 6.
  EXPECT_NEAR(H.Volume, L * 2 * B * 1, 1e-6);
  EXPECT_NEAR(H.Z, 0.5, 1e-6);
  // The interpolated calculation section is completed by its mirror as well.
  std::unique_ptr<TPolyline> Mid = Rep.GenerateCalculationSection(2.5);
  ASSERT_NE(Mid, nullptr);
  EXPECT_TRUE(Mid->Closed());
  EXPECT_NEAR(Mid->Size().MinY, -B, 1e-9);
  // X = 2.5 above falls between the stations at 2 and 3 and can be interpolated. Past the last
  // station at 6 there is no second neighbour, and the result is null.
  EXPECT_EQ(Rep.GenerateCalculationSection(L + 1), nullptr);
}

TEST(PolylistRepresentation, ClosedSectionsAreTakenAsTheyAre) {
  auto Sections = std::make_unique<TPolylineList>();
  // The fifth point repeats the first, which makes the section closed. It touches the centreline
  // just as a half section would, so being closed is what has to prevent the mirroring.
  for (double X : {0.0, 1.0, 2.0})
    Sections->Add(Line({{X, 0, 0}, {X, 1, 0}, {X, 1, 1}, {X, 0, 1}, {X, 0, 0}}));
  TPolylistRepresentation Rep(Sections.get());
  TPolylineList* Calc = Rep.CalculationSections();
  ASSERT_EQ(Calc->Count(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(Calc->GetPolyline(i)->Closed());
    EXPECT_NEAR(Calc->GetPolyline(i)->Size().MinY, 0, 1e-12); // not mirrored
  }
  std::unique_ptr<TPolyline> Mid = Rep.GenerateCalculationSection(0.5);
  ASSERT_NE(Mid, nullptr);
  EXPECT_NEAR(Mid->Size().MinY, 0, 1e-12);
}

// A representation whose cut at X is given by the test, to drive the base section function.
class TCutRepresentation : public TPolygonRepresentation {
public:
  using TPolygonRepresentation::GenerateIntersection;
  std::unique_ptr<TPolyline> Cut;
  // Ignores the station and feeds Cut in edge by edge, n points giving n - 1 edges, so the base
  // class has to join them into a line again. A null Cut adds no edge.
  void GenerateIntersection(double, TPolygonIntersections& AIntersection) override {
    if (Cut)
      for (int i = 1; i < Cut->Count(); ++i)
        AIntersection.AddEdge(PointToVector(*Cut->GetPoint(i - 1)), PointToVector(*Cut->GetPoint(i)));
  }
};

TEST(HullRepresentation, HalfCutTouchingTheCentrelineIsMirroredAndClosed) {
  TCutRepresentation Rep;
  // Runs from the deck down to the keel: the section is turned to start low and inside.
  Rep.Cut = Line({{3, 1, 2}, {3, 1, 0.5}, {3, 0.5, 0}, {3, 0, 0}});
  std::unique_ptr<TPolyline> S = Rep.GenerateCalculationSection(3);
  ASSERT_NE(S, nullptr);
  const TMVector Expected[] = {{3, 0, 0},  {3, 0.5, 0},  {3, 1, 0.5}, {3, 1, 2},
                               {3, -1, 2}, {3, -1, 0.5}, {3, -0.5, 0}, {3, 0, 0}};
  // Four cut points and their four reflections. Since the turned cut starts on the centreline, the
  // reflection of its first point coincides with it and closes the section as the eighth point.
  ASSERT_EQ(S->Count(), 8);
  for (int i = 0; i < 8; ++i) {
    EXPECT_NEAR(S->GetPoint(i)->X, Expected[i].X, 1e-9) << i;
    EXPECT_NEAR(S->GetPoint(i)->Y, Expected[i].Y, 1e-9) << i;
    EXPECT_NEAR(S->GetPoint(i)->Z, Expected[i].Z, 1e-9) << i;
  }
  EXPECT_TRUE(S->Closed());
}

TEST(HullRepresentation, CutsAcrossOrAwayFromTheCentrelineAreOnlyClosed) {
  TCutRepresentation Rep;
  // From Y0 = -1 the cut spans the centreline, from 0.5 it stays clear of it; neither is a half
  // section. Three points plus the closing one make four, and the smallest Y stays Y0, where
  // mirroring the second cut would give -2.5.
  for (double Y0 : {-1.0, 0.5}) {
    Rep.Cut = Line({{3, Y0, 0}, {3, Y0 + 2, 0}, {3, Y0 + 2, 1}});
    std::unique_ptr<TPolyline> S = Rep.GenerateCalculationSection(3);
    ASSERT_NE(S, nullptr);
    EXPECT_EQ(S->Count(), 4) << Y0;
    EXPECT_TRUE(S->Closed());
    EXPECT_NEAR(S->Size().MinY, Y0, 1e-9);
  }
}

TEST(HullRepresentation, CloseCutPointsAreThinnedButNotTheEnds) {
  TCutRepresentation Rep;
  Rep.Cut = Line({{3, 2, 0}, {3, 2.001, 0.005}, {3, 2.5, 1}, {3, 2, 2}, {3, 2.001, 2.004}});
  std::unique_ptr<TPolyline> S = Rep.GenerateCalculationSection(3);
  ASSERT_NE(S, nullptr);
  // 0.005 goes, the last point stays although it lies 0.004 from its predecessor; then closed.
  ASSERT_EQ(S->Count(), 5);
  EXPECT_NEAR(S->GetPoint(1)->Z, 1, 1e-12);
  // Index 3 is the kept end point of the cut; index 4 repeats point 0 to close the section.
  EXPECT_NEAR(S->GetPoint(3)->Z, 2.004, 1e-12);
}

TEST(HullRepresentation, EmptyCutGivesNoSection) {
  TCutRepresentation Rep;
  EXPECT_EQ(Rep.GenerateCalculationSection(1), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Draught, contours and caches

TEST(HullRepresentation, DraughtDefaultsToMidHeightAndFollowsTheEvent) {
  TBox Box(4, 2, 3, 0, 0, 2.5); // Z from 1 to 4
  TBoxRepresentation Rep(&Box);
  EXPECT_DOUBLE_EQ(Rep.Draught(), 2.5);
  Rep.SetDraught(1.5);
  EXPECT_DOUBLE_EQ(Rep.Draught(), 1.5);
  // ResetDraught brings back the state before a draught was set: the first query fills in the
  // default, and the second asks the event, which may change the value through its reference.
  Rep.ResetDraught();
  int Asked = 0;
  Rep.OnRequestDraught = [&](THullRepresentation*, double& D) {
    ++Asked;
    D = 2;
  };
  EXPECT_DOUBLE_EQ(Rep.Draught(), 2.5); // the default, without asking
  EXPECT_EQ(Asked, 0);
  EXPECT_DOUBLE_EQ(Rep.Draught(), 2);
  EXPECT_EQ(Asked, 1);
  EXPECT_NEAR(Rep.Waterplane().Offset, 2, 1e-12);
}

TEST(HullRepresentation, DraughtChangedByTheEventRecomputesHydrostatics) {
  TBox Box(4, 2, 3, 0, 0, 1.5);
  TBoxRepresentation Rep(&Box);
  double Wanted = 1;
  Rep.SetDraught(Wanted);
  // Wanted is captured by reference, so assigning it changes the event's next answer. There is no
  // Reset between the two volumes, 4 x 2 x 1 = 8 and 4 x 2 x 2 = 16: Hydrostatics itself has to
  // notice that the draught has moved.
  Rep.OnRequestDraught = [&](THullRepresentation*, double& D) { D = Wanted; };
  EXPECT_NEAR(Rep.Hydrostatics().Volume, 8, 1e-6);
  Wanted = 2;
  EXPECT_NEAR(Rep.Hydrostatics().Volume, 16, 1e-6);
}

TEST(HullRepresentation, ContoursComeFromEventAssignmentOrDefaults) {
  TBox Box(10, 2, 2, 5, 0, 1);
  TBoxRepresentation Rep(&Box);
  TContours* Default = Rep.Contours();
  ASSERT_NE(Default, nullptr);
  EXPECT_EQ(Rep.Contours(), Default); // made once

  TContours Assigned;
  Assigned.AddContour(ccX, 5);
  Assigned.AddContour(ccZ, 1);
  // The representation keeps a pointer to the caller's list, so Assigned has to live as long as it
  // is set.
  Rep.SetContours(&Assigned);
  EXPECT_EQ(Rep.Contours(), &Assigned);
  TPolylineList* Lines = Rep.Intersections();
  ASSERT_NE(Lines, nullptr);
  EXPECT_EQ(Lines->Count(), 2);
  EXPECT_EQ(Rep.Intersections(), Lines); // cached
  Rep.SetContours(nullptr);
  EXPECT_EQ(Rep.Contours(), Default); // the defaults were kept for this

  TContours FromEvent;
  // The event receives the pointer by reference and replaces it, and what it sets takes precedence
  // over the default list.
  Rep.OnRequestContours = [&](THullRepresentation*, TContours*& C) { C = &FromEvent; };
  EXPECT_EQ(Rep.Contours(), &FromEvent);

  TBoxRepresentation Empty;
  // Without a box there are no default contours, yet Intersections gives an empty list rather than
  // null.
  EXPECT_EQ(Empty.Contours(), nullptr);
  ASSERT_NE(Empty.Intersections(), nullptr);
  EXPECT_EQ(Empty.Intersections()->Count(), 0);
}

TEST(HullRepresentation, MovedGeometryGivesNewResultsAfterReset) {
  auto Faces = testing::WigleyMesh(testing::TWigley{}, 8, 4);
  TPolygonRepresentation Rep(Faces.get());
  Rep.SetDraught(0.8);
  const double Before = Rep.Hydrostatics().Volume;
  const double SizeBefore = Rep.Size().MaxZ;
  // Lift the whole mesh by 0.1: the body sinks less deep below the same waterplane.
  Faces->Transform(TranslationMatrix(0, 0, 0.1));
  EXPECT_DOUBLE_EQ(Rep.Hydrostatics().Volume, Before); // cached until the owner resets
  Rep.Reset();
  EXPECT_DOUBLE_EQ(Rep.Size().MaxZ, SizeBefore + 0.1);
  EXPECT_LT(Rep.Hydrostatics().Volume, Before - 0.01);
  // A new draught is a new result too.
  const double Lifted = Rep.Hydrostatics().Volume;
  Rep.SetDraught(0.9);
  EXPECT_GT(Rep.Hydrostatics().Volume, Lifted);
}

TEST(HullRepresentation, MirroredExtentsAndAreaOfAHalfMesh) {
  auto Faces = std::make_unique<TPolygonList>();
  auto F = std::make_unique<TPolygon>(ptTri);
  // A right triangle with legs 2 and 1 has the area 1 and spans Y from 0 to 1; mirrored it must
  // give the area 2 and Y from -1 to 1.
  const TMVector V[3] = {{0, 0, 0}, {2, 0, 0}, {0, 1, 0}};
  for (int k = 0; k < 3; ++k) {
    F->GetPoint(k)->X = V[k].X;
    F->GetPoint(k)->Y = V[k].Y;
    F->GetPoint(k)->Z = V[k].Z;
  }
  Faces->Add(std::move(F));
  TPolygonRepresentation Rep(Faces.get());
  EXPECT_NEAR(Rep.SurfaceArea().Area, 1, 1e-12);
  Rep.SetMirrored(true);
  const TAreaSummary A = Rep.SurfaceArea();
  EXPECT_NEAR(A.Area, 2, 1e-12);
  EXPECT_EQ(A.Y, 0);
  EXPECT_DOUBLE_EQ(Rep.Size().MinY, -1);
  EXPECT_DOUBLE_EQ(Rep.Size().MaxY, 1);
  Rep.SetMirrored(false);
  EXPECT_DOUBLE_EQ(Rep.Size().MinY, 0);
}

// ---------------------------------------------------------------------------------------------
// Plane cuts and the cut of two representations

TEST(PolygonRepresentation, PlaneCutsFollowExtentsAndOptions) {
  TBox Box(2, 2, 2, 0, 2, 0); // Y from 1 to 3
  TBoxRepresentation Rep(&Box);
  const TMPlane AtX = MPlane(opYZ, 0.0);
  EXPECT_EQ(Rep.GenerateIntersection(AtX, {}, true), nullptr); // neither mirrored nor asked
  // ioAsDefined asks for the body as modelled, whether or not mirroring is on; the plane X = 0
  // goes through the middle of the box and gives one line.
  std::unique_ptr<TPolylineList> Cut = Rep.GenerateIntersection(AtX, {ioAsDefined}, true);
  ASSERT_NE(Cut, nullptr);
  EXPECT_EQ(Cut->Count(), 1);
  // The reflected body only is met by Y = -2.
  EXPECT_EQ(Rep.GenerateIntersection(MPlane(opZX, -2.0), {ioAsDefined}, true), nullptr);
  // Reflection puts the box at Y from -3 to -1, so the plane Y = -2 meets it although mirroring is
  // off.
  Cut = Rep.GenerateIntersection(MPlane(opZX, -2.0), {ioReflected}, true);
  ASSERT_NE(Cut, nullptr);
  EXPECT_NEAR(Cut->First()->Size().MaxY, -2, 1e-9);
  // A station outside the mesh adds nothing and gives no calculation section.
  TPolygonIntersections Graph;
  // The mesh ends at X = 1. A miss leaves Graph without edges, and GenerateContours reports that
  // as null rather than as an empty list.
  Rep.GenerateIntersection(5.0, Graph);
  EXPECT_EQ(Graph.GenerateContours(true), nullptr);
  EXPECT_EQ(Rep.GenerateCalculationSection(5), nullptr);
}

TEST(HullRepresentation, IntersectionOfTwoRepresentations) {
  TBox A(2, 2, 2, 0, 0, 0);
  TBox B(2, 2, 2, 1, 0, 0); // overlapping in X from 0 to 1
  TBox Touching(2, 2, 2, 2, 0, 0);
  TBox Apart(2, 2, 2, 5, 0, 0);
  TBoxRepresentation RA(&A), RB(&B), RT(&Touching), RF(&Apart);
  std::unique_ptr<TPolylineList> Lines = RA.Intersection(RB);
  ASSERT_NE(Lines, nullptr);
  ASSERT_GE(Lines->Count(), 1);
  // A spans X from -1 to 1 and B from 0 to 2. The lines run where the end of B at 0 and the end of
  // A at 1 pass through the other box, so their extents are those two positions.
  TMaxMin All = Lines->MaxMin();
  EXPECT_NEAR(All.MinX, 0, 1e-9);
  EXPECT_NEAR(All.MaxX, 1, 1e-9);
  EXPECT_EQ(RA.Intersection(RF), nullptr);
  // Touching boxes proceed (the faces are then coplanar and give no crossing here).
  EXPECT_NO_THROW(RA.Intersection(RT));
}

// ---------------------------------------------------------------------------------------------
// Drawing

TEST(PolygonRepresentation, DrawsFacesNormalsAndShadingOnBothSidesWhenMirrored) {
  TBox Box(2, 1, 1, 0, 0.5, 0.5);
  auto Faces = Box.Polygons();
  TPolygonRepresentation Rep(Faces.get());
  RecordingGraphics View;
  Rep.DrawPolygons(View);
  EXPECT_EQ(View.Count(RecordingGraphics::kStrip), 12);
  EXPECT_EQ(View.Items[0].Points.size(), 4u); // closed triangle outline
  Rep.SetMirrored(true);
  View.Items.clear();
  Rep.DrawPolygons(View);
  EXPECT_EQ(View.Count(RecordingGraphics::kStrip), 24);
  View.Items.clear();
  Rep.DrawNormals(View);
  EXPECT_EQ(View.Count(RecordingGraphics::kVector), 24);
  View.Items.clear();
  Rep.Render(View);
  // Render builds the buffer and leaves it in place; changing a shading setting discards it, which
  // is why ShadingBuffer is null at the end of the test.
  ASSERT_NE(Rep.ShadingBuffer(), nullptr);
  EXPECT_TRUE(Rep.ShadingBuffer()->Mirrored);
  EXPECT_EQ(View.Count(RecordingGraphics::kPolygon), 24);
  // Smooth normals at 45 degrees by default; switching smoothing off rebuilds the buffer.
  EXPECT_TRUE(Rep.SmoothShading());
  EXPECT_NEAR(Rep.SmoothingAngle(), M_PI / 4, 1e-15);
  Rep.SetSmoothShading(false);
  EXPECT_EQ(Rep.ShadingBuffer(), nullptr);
}

TEST(HullRepresentation, DrawsWaterplaneCentreOfBuoyancyAndIntersections) {
  TBox Box(4, 2, 2, 0, 0, 1);
  TBoxRepresentation Rep(&Box);
  TContours C;
  C.AddContour(ccX, 0);
  Rep.SetContours(&C);
  RecordingGraphics View;
  View.SetLineColor(0x123456);
  Rep.DrawWaterplane(View);
  EXPECT_EQ(View.GetLineColor(), 0x123456);
  Rep.DrawCentreOfBuoyancy(View);
  // The view still holds what DrawWaterplane recorded, so exactly one handle also shows that the
  // waterplane draws none.
  ASSERT_EQ(View.Count(RecordingGraphics::kHandle), 1);
  EXPECT_EQ(View.Items.back().Icon, eiCentroid);
  // No draught was set: the default is mid height, Z = 1, and the centre of the immersed lower
  // half lies at 0.5.
  EXPECT_NEAR(View.Items.back().Points[0].Z, 0.5, 1e-6);
  View.Items.clear();
  Rep.DrawIntersections(View);
  EXPECT_GE(View.Items.size(), 1u);
}

TEST(HullRepresentation, EmptyOrBrokenGeometryGivesDefinedResults) {
  TPolygonList NoFaces;
  TPolygonRepresentation Empty(&NoFaces);
  // A list without faces differs from no list at all, which is tested at the end: here the extents
  // are unassigned and draught and volume are 0.
  EXPECT_TRUE(Empty.Size().Unassigned());
  EXPECT_EQ(Empty.Draught(), 0);
  EXPECT_EQ(Empty.Hydrostatics().Volume, 0);
  EXPECT_EQ(Empty.GenerateCalculationSection(0), nullptr);
  EXPECT_EQ(Empty.GenerateIntersection(MPlane(opXY, 0.0), {ioAsDefined}, true), nullptr);

  TBox Box(2, 2, 2, 0, 0, 1);
  auto Faces = Box.Polygons();
  // Ordered comparisons with NaN are false, so a loop that waits for one to come true might not
  // end; the hydrostatics below must still return.
  Faces->GetPolygon(0)->P1()->Z = std::nan("");
  TPolygonRepresentation Broken(Faces.get());
  Broken.SetDraught(1);
  const THydrostaticsSummary& H = Broken.Hydrostatics(); // must return, whatever it reports
  (void)H;
  TPolygonRepresentation Unset;
  EXPECT_EQ(Unset.Hydrostatics().Volume, 0);
  EXPECT_EQ(Unset.PolygonRepresentation(), nullptr);
}

TEST(PolylistRepresentation, CompartmentLinesOnOneOrBothSides) {
  auto Sections = HalfBoxSections(6, 1, 2, 3);
  TPolylistRepresentation Rep(Sections.get());
  TPolylineList* One = Rep.CompartmentRepresentation();
  ASSERT_NE(One, nullptr);
  const int OneSide = One->Count();
  EXPECT_GE(OneSide, 2);
  Rep.SetMirrored(true);
  TPolylineList* Both = Rep.CompartmentRepresentation();
  ASSERT_NE(Both, nullptr);
  // The sections span Y from 0 to 1, so negative Y can come from the reflected side alone.
  EXPECT_LT(Both->MaxMin().MinY, -0.5);
  RecordingGraphics View;
  Rep.DrawCompartment(View);
  EXPECT_EQ(View.Items.size(), static_cast<size_t>(Both->Count()));

  TPolylineList Single;
  Single.Add(Line({{0, 0, 0}, {0, 1, 0}}));
  TPolylistRepresentation Lone(&Single);
  // A single section has no neighbour to be joined to, so there are no compartment lines; drawing
  // has to accept the null.
  EXPECT_EQ(Lone.CompartmentRepresentation(), nullptr);
  EXPECT_NO_THROW(Lone.DrawCompartment(View));
}

TEST(PolylistRepresentation, FaceMeshContoursAndDrawing) {
  auto Sections = HalfBoxSections(6, 1, 2, 3);
  TPolylistRepresentation Rep(Sections.get());
  TPolygonList* Mesh = Rep.PolygonRepresentation();
  ASSERT_NE(Mesh, nullptr);
  ASSERT_GT(Mesh->Count(), 0);
  for (int i = 0; i < Mesh->Count(); ++i) EXPECT_EQ(Mesh->GetPolygon(i)->PolygonType(), ptTri);
  // Bottom and side of the half box: 6 x 1 + 6 x 2.
  EXPECT_NEAR(Rep.SurfaceArea().Area, 18, 1e-6);
  Rep.SetMirrored(true);
  EXPECT_NEAR(Rep.SurfaceArea().Area, 36, 1e-6);
  TContours C;
  C.AddContour(ccX, 3);
  C.AddContour(ccZ, 1);
  // This list is built for the caller, who owns it, in contrast to the cached one from
  // Intersections. The contours X = 3 and Z = 1 yield two lines in total, even with mirroring on.
  std::unique_ptr<TPolylineList> Lines = Rep.GenerateIntersections(C);
  ASSERT_NE(Lines, nullptr);
  EXPECT_EQ(Lines->Count(), 2);
  RecordingGraphics View;
  Rep.Render(View);
  // Three gaps give four sections; Render draws these rather than the faces and does not double
  // them for the mirrored side.
  EXPECT_EQ(View.Items.size(), 4u); // the sections themselves
  std::unique_ptr<TPolygonList> Copy = Rep.GeneratePolygons();
  ASSERT_NE(Copy, nullptr);
  EXPECT_EQ(Copy->Count(), Mesh->Count());
  TPolylistRepresentation Empty;
  EXPECT_EQ(Empty.PolygonRepresentation(), nullptr);
  EXPECT_EQ(Empty.GeneratePolygons(), nullptr);
  EXPECT_EQ(Empty.Hydrostatics().Volume, 0);
}

TEST(HullRepresentation, EvaluatedHydrostaticsThroughTheFloatingBodyContract) {
  auto Sections = HalfBoxSections(6, 1, 2, 6);
  TPolylistRepresentation Rep(Sections.get());
  // The interface takes the waterplane as an argument, so no draught is set on the representation:
  // 6 x 2 x 1.5 = 18 at draught 1.5 and 12 at draught 1.
  IHydrostatics& Body = Rep;
  const THydrostaticsSummary H = Body.EvaluateHydrostatics(WaterplaneAtDraught(1.5));
  EXPECT_NEAR(H.Volume, 6 * 2 * 1.5, 1e-6);
  EXPECT_NEAR(H.BMax, 2, 1e-12);
  EXPECT_NEAR(H.Loa, 6, 1e-12);
  EXPECT_NEAR(Body.EvaluateVolume(WaterplaneAtDraught(1)).Volume, 12, 1e-6);
  const TImmersionLimits L = Body.EvaluateImmersionLimits(WaterplaneAtDraught(0));
  EXPECT_NEAR(L.Min, 0, 1e-9);
  EXPECT_NEAR(L.Max, 2, 1e-9);
  std::unique_ptr<TSectionsSummary> Summary = Rep.EvaluateSectionArea(WaterplaneAtDraught(1));
  ASSERT_NE(Summary, nullptr);
  EXPECT_NEAR(Summary->Volume().Volume, 12, 1e-6);
  EXPECT_NEAR(Rep.Volume().Volume, 6 * 2 * 2, 1e-6);
}

TEST(HullRepresentation, ReportsItsTimedStepsOnTheConsole) {
  std::vector<std::string> Lines;
  TConsole& Console = GlobalConsole();
  // The console is shared by the whole process and the procedure set below captures the local
  // Lines, so the previous one is saved here and put back before Lines goes out of scope.
  const TConsoleProcedure Saved = Console.WritelnProc();
  Console.SetWritelnProc([&](const std::string& S) { Lines.push_back(S); });
  TBox Box(4, 2, 2, 0, 0, 1);
  TBoxRepresentation Rep(&Box);
  TContours C;
  C.AddContour(ccX, 0);
  Rep.SetContours(&C);
  Rep.SetDraught(1);
  Rep.Update();
  Rep.Hydrostatics();
  Console.SetWritelnProc(Saved);
  // Compares beginnings, as the timed messages end with a duration that differs from run to run.
  // rfind with position 0 can match at the very start and nowhere else.
  auto Has = [&](const std::string& Start) {
    for (const std::string& L : Lines)
      if (L.rfind(Start, 0) == 0) return true;
    return false;
  };
  EXPECT_TRUE(Has("Contours generated in "));
  EXPECT_TRUE(Has("Generating Calculation Sections..."));
  EXPECT_TRUE(Has("  Calculation Sections generated in "));
  EXPECT_TRUE(Has("Calculated Hydrostatics at 1.000m draught in "));
}

// ---------------------------------------------------------------------------------------------
// Hostile bodies: bounded time, an error or a result

// A face with coordinates read as infinity: the calculation sections cut from it must not walk
// for ever.
TEST(PolygonRepresentation, FacesWithInfiniteCoordinatesEndTheirVolume) {
  const double Inf = std::numeric_limits<double>::infinity();
  TPolygonList Faces;
  auto Face = std::make_unique<TPolygon>(ptTri);
  const TMVector Corners[3] = {{1, -Inf, 2}, {3, 1, -Inf}, {0, 4, 0}};
  // X stays finite, from 0 to 3, while Y and Z run to infinity, so stations can be laid out but
  // interpolating along the edges gives infinite or NaN coordinates.
  for (int k = 0; k < 3; ++k) Face->GetPoint(k)->XYZ(Corners[k].X, Corners[k].Y, Corners[k].Z);
  Faces.Add(std::move(Face));
  TPolygonRepresentation Rep(&Faces);
  const auto Start = TProcessClock::now();
  try {
    const TVolumeSummary V = Rep.EvaluateVolume({{0, 0, 1}, 0});
    (void)V;
  } catch (const Exception&) {
    // an error is a defined result as well
  }
  // Checked after the catch, so the limit of one second holds for a result and an error alike.
  EXPECT_LT(TProcessClock::now() - Start, std::chrono::seconds(1));
}

// Round half sections of Height at two stations Length apart, 200 points each.
std::unique_ptr<TPolylineList> RoundSections(double Length, double Height) {
  auto List = std::make_unique<TPolylineList>();
  for (double X : {0.0, Length}) {
    auto S = std::make_unique<TPolyline>();
    for (int j = 0; j <= 200; ++j) {
      // A runs from 0 to pi, both ends included, and traces a half circle from the keel to the
      // deck: with Height 3 the points go from (0, 0) over (1.5, 1.5) to (0, 3) in Y and Z.
      const double A = std::numbers::pi * j / 200;
      S->Add(X, Height / 2 * std::sin(A), Height / 2 * (1 - std::cos(A)));
    }
    List->Add(std::move(S));
  }
  return List;
}

// The face mesh spaces its points by the body's own size: the same hull modelled in millimetres
// gives the same faces as in metres, at the same cost.
TEST(PolylistRepresentation, FaceMeshCostsTheSameInAnyUnit) {
  auto Metres = RoundSections(1, 3);
  TPolylistRepresentation InMetres(Metres.get());
  const int Faces = InMetres.PolygonRepresentation()->Count();
  EXPECT_GT(Faces, 40);
  // The second factor, 3333.33, is no round number, so a spacing that rounds lengths could show up
  // as a different face count.
  for (double Scale : {1000.0, 10000.0 / 3}) {
    auto Millimetres = RoundSections(Scale, 3 * Scale);
    TPolylistRepresentation InMillimetres(Millimetres.get());
    const auto Start = TProcessClock::now();
    EXPECT_EQ(InMillimetres.PolygonRepresentation()->Count(), Faces) << Scale;
    EXPECT_LT(TProcessClock::now() - Start, std::chrono::seconds(1)) << Scale;
    // Areas grow with the square of the scale, so dividing by Scale * Scale makes them comparable
    // with the body in metres.
    EXPECT_NEAR(InMillimetres.SurfaceArea().Area / (Scale * Scale), InMetres.SurfaceArea().Area, 1e-6 * InMetres.SurfaceArea().Area);
  }
}

} // namespace
} // namespace hulvane
