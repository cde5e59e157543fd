// The developable surface entity and what it stands on: its hull representation (mirrored
// drawings and areas, cuts, the registry), the analytics' pick and options, the entity's rebuilds,
// menus, bounds and block, and its creator.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "entities/curves/GeoBSpline.h"
#include "entities/surfaces/DevelopableFixtures.h"
#include "entities/surfaces/GeoDevelopableSurface.h"
#include "entities/surfaces/SurfaceFixtures.h"
#include "kernel/Contours.h"
#include "kernel/PolygonList.h"
#include "kernel/PolylineList.h"
#include "model/GeometryList.h"
#include "model/GeometryMenu.h"
#include "support/RecordingGraphics.h"

namespace hulvane {
namespace {

using testing::RecordingGraphics;
using testing::SurfaceDocument;

// A curve bulging in Y between Y = 1 and 1.5 at height Z, so that lines at two heights span a
// cylinder strip lying wholly on the positive side.
std::vector<TMVector> DevStripCurve(double Z, double DY = 0) {
  // Both end points sit at Y = 1 + DY and the inner two at 1.5 + DY. A B-spline stays within the
  // hull of its control points, so with DY = 0 the curve never drops below Y = 1. The bounds tests
  // below rely on that margin.
  return {{0, 1 + DY, Z}, {1, 1.5 + DY, Z}, {2, 1.5 + DY, Z}, {3, 1 + DY, Z}};
}

// The plain kernel curve for tests that build a surface without a document. The knots are
// calculated after the last point is added, because they depend on how many points there are.
std::unique_ptr<TBSpline> DevStripSpline(double Z, double DY = 0) {
  auto Curve = std::make_unique<TBSpline>(4);
  for (const TMVector& P : DevStripCurve(Z, DY)) Curve->Add(P);
  Curve->CalcKnot();
  return Curve;
}

// Adds a named curve entity to the document, which takes ownership; the returned pointer is for
// looking and editing only. Name may be empty, which the creator test uses to see unnamed curves
// get their names.
TGeoBSpline* AddDevSpline(TGeometryInterface& Doc, const std::string& Name, const std::vector<TMVector>& Points) {
  auto Spline = std::make_unique<TGeoBSpline>();
  for (const TMVector& P : Points) Spline->BSpline().Add(P.X, P.Y, P.Z);
  Spline->SetName(Name);
  Spline->GeometryChange(false);
  auto* Added = static_cast<TGeoBSpline*>(Doc.Add(std::move(Spline)));
  Added->Update(true); // as a document's curves stand once shown
  return Added;
}

// A plate refers to its curves by name, so both must already be in the document under these names
// for the update to build a surface. With a name that matches nothing, Surface() stays null.
TGeoDevelopableSurface* AddPlate(TGeometryInterface& Doc, const std::string& C1, const std::string& C2) {
  auto Entity = std::make_unique<TGeoDevelopableSurface>();
  Entity->Curve1().SetName(C1);
  Entity->Curve2().SetName(C2);
  auto* Added = static_cast<TGeoDevelopableSurface*>(Doc.Add(std::move(Entity)));
  Added->SetName("Plate");
  Added->Update(true);
  return Added;
}

// Gives the entity's saved text unchanged, with its header line, its CRLF line ends and the
// closing blank line, so a test can compare it byte for byte.
std::string DevBlockOf(TGeometry& Entity) {
  std::ostringstream Out;
  Entity.Save(Out);
  return Out.str();
}

// Drops the carriage return so that expectations can be written as plain strings. A closing blank
// line is kept as an empty entry: "a\r\n\r\n" gives {"a", ""}.
std::vector<std::string> DevLines(const std::string& Text) {
  std::vector<std::string> Lines;
  std::istringstream In(Text);
  std::string L;
  while (std::getline(In, L)) {
    if (!L.empty() && L.back() == '\r') L.pop_back();
    Lines.push_back(L);
  }
  return Lines;
}

// Every call draws into a new recorder, so counts from separate calls can be compared without
// adding up.
int DrawnItems(const std::function<void(IGraphics&)>& ADraw) {
  RecordingGraphics View;
  ADraw(View);
  return static_cast<int>(View.Items.size());
}

// --- the representation

TEST(DevelopableSurfaceRepresentation, MirroredDrawingsExtentsAndAreaIncludeTheOtherSide) {
  // The two curves are temporaries that end with this statement, so nothing later in the test may
  // rely on them; the representation in turn is given a pointer to Surface, which has to outlive
  // it.
  TDevelopableSurface Surface(*DevStripSpline(0), *DevStripSpline(1));
  ASSERT_GT(Surface.DevelopedRulings()->Count(), 1);
  TDevelopableSurfaceRepresentation Rep(&Surface);
  // Size and area are taken before mirroring, as the yardstick for everything measured afterwards.
  const TMaxMin Half = Rep.Size();
  const TAreaSummary HalfArea = Rep.SurfaceArea();
  EXPECT_GT(Half.MinY, 0.9);
  EXPECT_GT(HalfArea.Area, 0);
  using TDraw = void (TDevelopableSurfaceRepresentation::*)(IGraphics&);
  // Held as member pointers so that the same five drawings can be run unmirrored and mirrored; the
  // index into this list matches the one into Single.
  const std::vector<TDraw> Drawings{&TDevelopableSurfaceRepresentation::DrawOutline,
                                    &TDevelopableSurfaceRepresentation::DrawParameters,
                                    &TDevelopableSurfaceRepresentation::DrawRulingLines,
                                    &TDevelopableSurfaceRepresentation::DrawPolygons,
                                    &TDevelopableSurfaceRepresentation::DrawNormals};
  std::vector<int> Single;
  for (TDraw D : Drawings) Single.push_back(DrawnItems([&](IGraphics& V) { (Rep.*D)(V); }));

  Rep.SetMirrored(true);
  const TMaxMin Both = Rep.Size();
  // Reflection turns Y into -Y, so the largest Y of the half gives the smallest of the whole. A
  // half from 1 to 1.4 would become -1.4 to 1.4. Had the strip crossed Y = 0, these two checks
  // would not follow so simply.
  EXPECT_DOUBLE_EQ(Both.MinY, -Half.MaxY);
  EXPECT_DOUBLE_EQ(Both.MaxY, Half.MaxY);
  const TAreaSummary BothArea = Rep.SurfaceArea();
  // Two equal halves double the area. Their centroids lie at +y and -y, which average to exactly
  // 0, while X is the same on both sides and stays as it was.
  EXPECT_DOUBLE_EQ(BothArea.Area, 2 * HalfArea.Area);
  EXPECT_EQ(BothArea.Y, 0);
  EXPECT_DOUBLE_EQ(BothArea.X, HalfArea.X);
  for (size_t I = 0; I < Drawings.size(); ++I) {
    // Without this check a drawing that recorded nothing would pass the doubling test below, since
    // 2 * 0 is 0.
    EXPECT_GT(Single[I], 0) << "drawing " << I;
    EXPECT_EQ(DrawnItems([&](IGraphics& V) { (Rep.*Drawings[I])(V); }), 2 * Single[I]) << "drawing " << I;
  }
  RecordingGraphics View;
  Rep.DrawOutline(View);
  // The half's own points all have Y of about 1 or more, so a point below -0.9 can come from the
  // reflection alone. The count above shows twice as many items but not where they lie.
  bool NegativeSide = false;
  for (const auto& Item : View.Items)
    for (const TMVector& P : Item.Points) NegativeSide = NegativeSide || P.Y < -0.9;
  EXPECT_TRUE(NegativeSide) << "the mirrored outline lies at negative Y";

  // Going back must halve the results again, which would fail if mirrored values were kept from
  // the earlier calls.
  Rep.SetMirrored(false);
  EXPECT_DOUBLE_EQ(Rep.SurfaceArea().Area, HalfArea.Area);
  EXPECT_EQ(DrawnItems([&](IGraphics& V) { Rep.DrawOutline(V); }), Single[0]);
}

// The strip covers X from 0 to 3, so sections at -1 and 3.5 miss it and 1.5 cuts it midway. A miss
// is reported as null rather than as an empty result.
TEST(DevelopableSurfaceRepresentation, CutsOutsideTheExtentsGiveNothingUnlessTheReflectionIsCrossed) {
  TDevelopableSurface Surface(*DevStripSpline(0), *DevStripSpline(1));
  TDevelopableSurfaceRepresentation Rep(&Surface);
  EXPECT_EQ(Rep.GenerateCalculationSection(-1), nullptr);
  EXPECT_EQ(Rep.GenerateCalculationSection(3.5), nullptr);
  EXPECT_NE(Rep.GenerateCalculationSection(1.5), nullptr);

  // Y = 1.2 passes through the strip and Y = -1.2 through its mirror image. The representation is
  // not mirrored here, so it is the ioReflected option that brings the other side in; the plane at
  // -3 is beyond both.
  const TMPlane Inside = MPlane(opZX, 1.2);
  const TMPlane Reflected = MPlane(opZX, -1.2);
  EXPECT_NE(Rep.GenerateIntersection(Inside, {ioAsDefined}, false), nullptr);
  EXPECT_EQ(Rep.GenerateIntersection(Reflected, {ioAsDefined}, false), nullptr) << "the plane misses the surface";
  EXPECT_NE(Rep.GenerateIntersection(Reflected, {ioReflected}, false), nullptr) << "the reflected side is crossed";
  EXPECT_EQ(Rep.GenerateIntersection(MPlane(opZX, -3), {ioReflected}, false), nullptr)
      << "neither side is crossed";
}

// A surface without rulings must be harmless to ask: null polygons, zero area and no recorded
// items. The second half goes through the registry from a surface to its representation class and
// on to a representation.
TEST(DevelopableSurfaceRepresentation, WithoutRulingsEverythingIsEmptyAndTheRegistryMakesOne) {
  TDevelopableSurface Empty;
  TDevelopableSurfaceRepresentation Rep(&Empty);
  EXPECT_EQ(Rep.PolygonRepresentation(), nullptr);
  EXPECT_EQ(Rep.SurfaceArea().Area, 0);
  EXPECT_EQ(DrawnItems([&](IGraphics& V) {
              Rep.DrawOutline(V);
              Rep.DrawPolygons(V);
              Rep.Render(V);
            }),
            0);

  SurfaceDocument D; // registers the representation with the entity classes
  TDevelopableSurface Surface(*DevStripSpline(0), *DevStripSpline(1));
  const THullRepresentationClass* Class = HullRepresentationRegistry().Representation(Surface);
  ASSERT_NE(Class, nullptr);
  // Compares addresses, so it must be the very same descriptor object and not merely an equal one.
  EXPECT_EQ(&Class->Descriptor(), &TDevelopableSurfaceRepresentation::ClassInfo);
  std::unique_ptr<THullRepresentation> Made = Class->CreateFromGeometry(Surface);
  EXPECT_NEAR(Made->SurfaceArea().Area, TDevelopableSurfaceRepresentation(&Surface).SurfaceArea().Area, 1e-12);
}

// --- the analytics

TEST(DevelopableSurfaceAnalytics, ThePickNeedsTheLeftButtonAndATieGoesToCurveTwo) {
  // C2 lies straight above C1: seen along -Z both curves project onto the same pixels.
  TDevelopableSurface Surface(*DevStripSpline(0), *DevStripSpline(1));
  TDevelopableSurfaceAnalytics Analytics(&Surface);
  EXPECT_EQ(Analytics.Options(), TDevelopableSurfaceAnalytics::DefaultOptions());
  EXPECT_TRUE(Analytics.Options().Contains(doRepresentationParameters));
  EXPECT_TRUE(Analytics.Options().Contains(doRepresentationParameterShading));
  EXPECT_FALSE(Analytics.HasCurvePoint());
  EXPECT_EQ(Analytics.CurveIndex(), -1);
  // Counts notifications. The move with the button up must add none and the one with it down
  // exactly one.
  int Changes = 0;
  Analytics.OnChange = [&] { ++Changes; };
  RecordingGraphics View;
  const TPoint Near = View.WorldToScreen(TMVector{1.5, 1.4, 0});
  Analytics.MouseMove({false}, Near.X, Near.Y, View);
  EXPECT_FALSE(Analytics.HasCurvePoint());
  EXPECT_EQ(Changes, 0);
  Analytics.MouseMove({true}, Near.X, Near.Y, View);
  ASSERT_TRUE(Analytics.HasCurvePoint());
  // Both curves are equally far from the pixel, so the tie decides. The Z of 1 confirms that the
  // point really lies on curve 2, although the pixel was worked out from a point at Z = 0.
  EXPECT_EQ(Analytics.CurveIndex(), 2);
  EXPECT_NEAR(Analytics.CurvePoint().Z, 1, 1e-9);
  EXPECT_TRUE(Analytics.RulingLine().Valid);
  EXPECT_EQ(Changes, 1);

  RecordingGraphics Drawn;
  Analytics.Draw(Drawn);
  EXPECT_EQ(Drawn.Count(RecordingGraphics::kHandle), 1);
}

// Shifting the second curve by 3 in Y parts the two on screen: at 1.45 the pick is close to the
// first curve, while the second starts at Y = 4.
TEST(DevelopableSurfaceAnalytics, TheStrictlyNearerCurveWinsAndExtensionsReachAQuarterBeyond) {
  TDevelopableSurface Surface(*DevStripSpline(0), *DevStripSpline(1, 3));
  TDevelopableSurfaceAnalytics Analytics(&Surface);
  RecordingGraphics View;
  const TPoint OnFirst = View.WorldToScreen(TMVector{1.5, 1.45, 0});
  Analytics.MouseMove({true}, OnFirst.X, OnFirst.Y, View);
  EXPECT_EQ(Analytics.CurveIndex(), 1);
  for (int C : {1, 2})
    for (bool After : {false, true}) {
      TPolyline* E = Analytics.Extension(C, After);
      ASSERT_NE(E, nullptr);
      EXPECT_EQ(E->Count(), 101);
    }
  // The first point of each extension is the curve's own end.
  EXPECT_NEAR(Analytics.Extension(1, false)->GetPoint(0)->X, 0, 1e-9);
  EXPECT_NEAR(Analytics.Extension(1, true)->GetPoint(0)->X, 3, 1e-9);
  // An extension runs outwards from the curve's end, so its last point, index 100 of 101, lies
  // beyond it: X below 0 before the start and above 3 after the end.
  EXPECT_LT(Analytics.Extension(1, false)->GetPoint(100)->X, 0);
  EXPECT_GT(Analytics.Extension(1, true)->GetPoint(100)->X, 3);

  int Changes = 0;
  Analytics.OnChange = [&] { ++Changes; };
  // Setting the options already in force must stay silent, whereas the different set below
  // notifies once.
  Analytics.SetOptions(Analytics.Options());
  EXPECT_EQ(Changes, 0);
  TDevelopableSurfaceAnalyticsDrawOptions All;
  // Walks the options by value, so they must be consecutive, with doSurface first and
  // doRepresentationMirrored last. An option added outside that range would not be drawn here.
  for (int O = doSurface; O <= doRepresentationMirrored; ++O)
    All.Include(static_cast<TDevelopableSurfaceAnalyticsDrawOption>(O));
  Analytics.SetOptions(All);
  EXPECT_EQ(Changes, 1);
  RecordingGraphics Everything;
  EXPECT_NO_THROW(Analytics.Draw(Everything));
  // A line still open would mean that some drawing began a polyline and did not end it, which
  // could run on into whatever is drawn next.
  EXPECT_FALSE(Everything.LineOpen());
  EXPECT_TRUE(Analytics.Representation().Mirrored());
}

// --- the entity

TEST(DevelopableSurfaceEntity, CurveListsLeaveOutTheOtherCurveAndChildrenFollowTheReferences) {
  SurfaceDocument D;
  AddDevSpline(D.Doc, "C1", DevStripCurve(0));
  AddDevSpline(D.Doc, "C2", DevStripCurve(1));
  AddDevSpline(D.Doc, "C3", DevStripCurve(2));
  auto* Plate = AddPlate(D.Doc, "C1", "C2");
  ASSERT_NE(Plate->Surface(), nullptr);
  // Each list holds the curve's own current choice and the free curves, but not the one used on
  // the other side, so a plate cannot be given the same curve twice from these lists.
  EXPECT_EQ(Plate->EnumerateCurve1(), (std::vector<std::string>{"C1", "C3"}));
  EXPECT_EQ(Plate->EnumerateCurve2(), (std::vector<std::string>{"C2", "C3"}));
  EXPECT_EQ(Plate->GetChildren(0)->GetName(), "C1");
  EXPECT_EQ(Plate->GetChildren(1)->GetName(), "C2");
  EXPECT_EQ(Plate->GetData(), Plate->Surface());

  Plate->ChooseCurve(2, "C3");
  ASSERT_TRUE(D.Doc.CanUndo()) << "re-targeting records undo first";
  Plate->Update(true);
  EXPECT_EQ(Plate->Curve2().Name(), "C3");
  ASSERT_NE(Plate->Surface(), nullptr);
  // C3 lies at Z = 2 and C2 at Z = 1, so a top at 2 shows that the surface was rebuilt from the
  // new curve.
  EXPECT_NEAR(Plate->Surface()->Size().MaxZ, 2, 1e-6);
}

// Loading must not depend on both curves being there. The reference keeps its name, the entity
// shows nothing and is not up for purging, and the surface appears once a curve of that name
// exists and the entity is told of a change.
TEST(DevelopableSurfaceEntity, AMissingCurveLoadsShowsNothingAndRebuildsOnceItExists) {
  SurfaceDocument D;
  AddDevSpline(D.Doc, "C1", DevStripCurve(0));
  auto Entity = std::make_unique<TGeoDevelopableSurface>();
  auto* Plate = static_cast<TGeoDevelopableSurface*>(D.Doc.Add(std::move(Entity)));
  std::istringstream In("ExtensionOrder=seCubic\r\nCurve1=C1\r\nCurve2=Later\r\nName=Plate\r\n"
                        "DrawParameters=TRUE\r\n\r\n");
  EXPECT_NO_THROW(Plate->Load(In));
  Plate->Update(true);
  EXPECT_EQ(Plate->Surface(), nullptr);
  EXPECT_EQ(DrawnItems([&](IGraphics& V) { Plate->Draw(V); }), 0);
  RecordingGraphics Pick;
  // With nothing to hit, the pick distance is so large that it loses against any real one.
  EXPECT_GT(Plate->SelectByPoint({0, 0}, Pick), 1e300);
  EXPECT_FALSE(Plate->RequiresPurge());
  // The mend: a missing surface still writes the only extension the entity builds.
  EXPECT_EQ(DevLines(DevBlockOf(*Plate))[1], "ExtensionOrder=seQuadratic");

  AddDevSpline(D.Doc, "Later", DevStripCurve(1));
  Plate->GeometryChange(true);
  ASSERT_NE(Plate->Surface(), nullptr);
  EXPECT_EQ(Plate->Surface()->Extension(), seQuadratic) << "the file's extension is not applied";
  EXPECT_GT(DrawnItems([&](IGraphics& V) { Plate->Draw(V); }), 0);
}

// RegenerationCount tells a real rebuild from a mere refresh. A colour leaves it alone, while
// EditUpdate raises it by one per call, without GeometryChange or Update on the plate.
TEST(DevelopableSurfaceEntity, AColourChangeRebuildsNothingADraggedCurvePointRebuildsAtOnce) {
  SurfaceDocument D;
  auto* C1 = AddDevSpline(D.Doc, "C1", DevStripCurve(0));
  AddDevSpline(D.Doc, "C2", DevStripCurve(1));
  auto* Plate = AddPlate(D.Doc, "C1", "C2");
  const int Before = Plate->RegenerationCount();
  Plate->SetColor(clRed);
  Plate->Update(true);
  EXPECT_EQ(Plate->RegenerationCount(), Before);

  // Pulls down the inner control points and leaves the ends at Z = 0. The curve need not reach -1:
  // for a single cubic span the middle is at (0 - 3 - 3 + 0) / 8 = -0.75, hence the bound of -0.5.
  C1->BSpline().GetPoint(1)->Z = -1;
  C1->BSpline().GetPoint(2)->Z = -1;
  RecordingGraphics View;
  Plate->Curve1().EditUpdate(View);
  EXPECT_EQ(Plate->RegenerationCount(), Before + 1);
  ASSERT_NE(Plate->Surface(), nullptr);
  EXPECT_LT(Plate->Surface()->Size().MinZ, -0.5) << "rebuilt from the dragged point";
  EXPECT_FALSE(View.Items.empty());

  Plate->SetVisible(vmRender);
  RecordingGraphics Rendered;
  Plate->Curve1().EditUpdate(Rendered);
  EXPECT_EQ(Plate->RegenerationCount(), Before + 2) << "also rebuilt while rendered";
}

TEST(DevelopableSurfaceEntity, TheOutlineMenuNeedsRulingsOrContoursAndMirroredBoundsAreSymmetric) {
  SurfaceDocument D;
  AddDevSpline(D.Doc, "C1", DevStripCurve(0));
  AddDevSpline(D.Doc, "C2", DevStripCurve(1));
  auto* Plate = AddPlate(D.Doc, "C1", "C2");
  TGMenuItem* Menu = Plate->ObjectMenu();
  ASSERT_NE(Menu, nullptr);
  // The item pointers are read after ObjectMenu() has been called, and their enabled state is
  // brought up to date by UpdateObjectMenu, not by the setters' own checks here.
  ASSERT_NE(Plate->FOutlineMenu, nullptr);
  EXPECT_TRUE(Plate->FOutlineMenu->Enabled);
  EXPECT_TRUE(Plate->FShadeDevelopabilityMenu->Enabled);
  EXPECT_TRUE(Plate->FExtSurface->Enabled);
  // The plate draws no contours, so without rulings the outline is all that is left to see. Its
  // menu item is therefore disabled, and the outline is drawn even with its flag off.
  Plate->SetDrawParameters(false);
  Plate->UpdateObjectMenu(*Menu);
  EXPECT_FALSE(Plate->FOutlineMenu->Enabled);
  EXPECT_FALSE(Plate->FShadeDevelopabilityMenu->Enabled);
  Plate->SetDrawOutline(false);
  EXPECT_GT(DrawnItems([&](IGraphics& V) { Plate->Draw(V); }), 0) << "the outline is drawn anyway";

  const TMaxMin Plain = Plate->BoundsBox();
  EXPECT_GT(Plain.MinY, 0.9);
  Plate->SetMirrored(true);
  Plate->Update(true);
  const TMaxMin Mirrored = Plate->BoundsBox();
  EXPECT_DOUBLE_EQ(Mirrored.MinY, -Mirrored.MaxY);
  EXPECT_DOUBLE_EQ(Mirrored.MaxY, Plain.MaxY);
}

TEST(DevelopableSurfaceEntity, ExtractionsAddEntitiesAndNeedTheSurface) {
  SurfaceDocument D;
  AddDevSpline(D.Doc, "C1", DevStripCurve(0));
  AddDevSpline(D.Doc, "C2", DevStripCurve(1));
  auto* Plate = AddPlate(D.Doc, "C1", "C2");
  // Four of the five extractions succeed and add one entity each; the refused contours must add
  // none, hence Count + 4.
  const int Count = D.Doc.Count();
  EXPECT_NE(Plate->ExtractRulingLines(), nullptr);
  EXPECT_NE(Plate->ExtractDevelopment(), nullptr);
  EXPECT_NE(Plate->ExtractPolygons(), nullptr);
  EXPECT_NE(Plate->ExtractSurface(), nullptr);
  EXPECT_EQ(Plate->ExtractContours(), nullptr) << "contours are not drawn";
  EXPECT_EQ(D.Doc.Count(), Count + 4);

  // No curve bears this name, so the reference stays unresolved and the update leaves the plate
  // without a surface. Extractions and calculation sections then answer null.
  Plate->ChooseCurve(2, "Nothing");
  Plate->Update(true);
  EXPECT_EQ(Plate->Surface(), nullptr);
  TGMenuItem* Menu = Plate->ObjectMenu();
  Plate->UpdateObjectMenu(*Menu);
  for (TGMenuItem* Item : {Plate->FExtRulingLines, Plate->FExtDevelopment, Plate->FExtPolygon, Plate->FExtSurface})
    EXPECT_FALSE(Item->Enabled);
  EXPECT_EQ(Plate->ExtractSurface(), nullptr);
  EXPECT_EQ(Plate->CreateCalculationSections(), nullptr);
}

// One deletion takes both C1 and the plate, leaving C2 as the single entity. The undo record has
// to come first, or the plate could not be brought back with its reference intact.
TEST(DevelopableSurfaceEntity, DeletingACurveDeletesTheSurfaceAfterAnUndoRecord) {
  SurfaceDocument D;
  auto* C1 = AddDevSpline(D.Doc, "C1", DevStripCurve(0));
  AddDevSpline(D.Doc, "C2", DevStripCurve(1));
  auto* Plate = AddPlate(D.Doc, "C1", "C2");
  D.Doc.Delete(C1);
  // Plate serves as a bare address here and must not be dereferenced after the deletion; after the
  // undo the entity is looked up by name instead.
  EXPECT_EQ(D.Doc.IndexOf(Plate), -1);
  EXPECT_EQ(D.Doc.Count(), 1);
  ASSERT_TRUE(D.Doc.CanUndo());
  D.Doc.Undo();
  auto* Back = dynamic_cast<TGeoDevelopableSurface*>(D.Doc.GetObjectByName("Plate"));
  ASSERT_NE(Back, nullptr);
  EXPECT_EQ(Back->Curve1().Name(), "C1");
}

TEST(DevelopableSurfaceEntity, TheBlockWritesItsKeysInOrderAndReadsBackTheSame) {
  SurfaceDocument D;
  AddDevSpline(D.Doc, "C1", DevStripCurve(0));
  AddDevSpline(D.Doc, "C2", DevStripCurve(1));
  auto* Plate = AddPlate(D.Doc, "C1", "C2");
  const std::string Block = "[TDevelopableSurface]\r\nExtensionOrder=seQuadratic\r\nCurve1=C1\r\nCurve2=C2\r\n"
                            "Name=Plate\r\nColor=clRed\r\nDrawOutline=TRUE\r\nDrawParameters=TRUE\r\n"
                            "ShadeDevelopability=TRUE\r\nDrawContours=TRUE\r\nMirrored=TRUE\r\n\r\n";
  // Contours are drawn only while the document has stations.
  ASSERT_NE(D.Doc.Contours(), nullptr);
  D.Doc.Contours()->AddContour(ccX, 1.5);
  auto* Copy = static_cast<TGeoDevelopableSurface*>(D.Doc.Add(std::make_unique<TGeoDevelopableSurface>()));
  // Load expects the text after the header, so everything up to and including the first line feed
  // is cut off.
  std::istringstream In(Block.substr(Block.find('\n') + 1));
  Copy->Load(In);
  Copy->Update(true);
  ASSERT_NE(Copy->Surface(), nullptr);
  EXPECT_TRUE(Copy->Mirrored());
  EXPECT_EQ(DevBlockOf(*Copy), Block) << "the keys and flags in their order";
  EXPECT_NE(Copy->ExtractContours(), nullptr);
  // The untouched plate shows the defaults: outline, rulings and shading are on and written, while
  // contours and mirroring are off and leave no line at all.
  Plate->SetColor(clRed);
  EXPECT_EQ(DevLines(DevBlockOf(*Plate)),
            (std::vector<std::string>{"[TDevelopableSurface]", "ExtensionOrder=seQuadratic", "Curve1=C1", "Curve2=C2",
                                      "Name=Plate", "Color=clRed", "DrawOutline=TRUE", "DrawParameters=TRUE",
                                      "ShadeDevelopability=TRUE", ""}));

  // Without the extension line the first line is curve 1; flags off stay off.
  auto* Bare = static_cast<TGeoDevelopableSurface*>(D.Doc.Add(std::make_unique<TGeoDevelopableSurface>()));
  // Reading must do without the extension line, take FALSE in either case and pass over an unknown
  // key. DrawOutline is not mentioned and keeps its default of TRUE.
  std::istringstream Short("Curve1=C2\r\nCurve2=C1\r\nShadeDevelopability=FALSE\r\nDrawParameters=false\r\n"
                           "Unknown=1\r\n\r\n");
  Bare->Load(Short);
  EXPECT_EQ(Bare->Curve1().Name(), "C2");
  EXPECT_EQ(Bare->Curve2().Name(), "C1");
  EXPECT_FALSE(Bare->ShadeDevelopability());
  EXPECT_FALSE(Bare->DrawParameters());
  EXPECT_TRUE(Bare->DrawOutline());
}

TEST(DevelopableSurfaceEntity, ShadeDevelopabilityIsUndoableAndChoosesTheRulingColours) {
  SurfaceDocument D;
  AddDevSpline(D.Doc, "C1", DevStripCurve(0));
  AddDevSpline(D.Doc, "C2", DevStripCurve(1));
  auto* Plate = AddPlate(D.Doc, "C1", "C2");
  // The outline is switched off so that its items do not mix with the rulings whose colours are
  // checked.
  Plate->SetDrawOutline(false);
  RecordingGraphics Shaded;
  // Blue is the colour the drawing starts from. Shading replaces it by the developable colour on
  // at least one ruling; without shading each recorded item must still be blue.
  Shaded.SetLineColor(clBlue);
  Plate->Draw(Shaded);
  bool Green = false;
  for (const auto& I : Shaded.Items) Green = Green || I.Color == DevelopableRulingColor;
  EXPECT_TRUE(Green) << "developable rulings in green";
  Plate->SetShadeDevelopability(false);
  EXPECT_TRUE(D.Doc.CanUndo());
  RecordingGraphics Plain;
  Plain.SetLineColor(clBlue);
  Plate->Draw(Plain);
  for (const auto& I : Plain.Items) EXPECT_EQ(I.Color, clBlue);
}

// A rebuild replaces the surface's geometry, yet the design draught the user set has to be carried
// over to the new one.
TEST(DevelopableSurfaceEntity, TheDesignDraughtSurvivesARebuildFromAChangedCurve) {
  SurfaceDocument D;
  auto* C1 = AddDevSpline(D.Doc, "C1", DevStripCurve(0));
  AddDevSpline(D.Doc, "C2", DevStripCurve(1));
  auto* Plate = AddPlate(D.Doc, "C1", "C2");
  EXPECT_FALSE(Plate->GetHasDesignDraught());
  Plate->SetDesignDraught(0.25);
  EXPECT_TRUE(Plate->GetHasDesignDraught());
  const int Before = Plate->RegenerationCount();
  C1->BSpline().GetPoint(0)->X = -1;
  C1->GeometryChange(true);
  Plate->Update(true);
  EXPECT_EQ(Plate->RegenerationCount(), Before + 1);
  EXPECT_NEAR(Plate->GetDesignDraught(), 0.25, 1e-12);
  EXPECT_EQ(Plate->GetHullRepresentation(), &Plate->Representation());

  // A change made between the curve's invalidation and its update is followed as well.
  C1->GeometryChange(false);
  C1->BSpline().GetPoint(3)->X = 4;
  C1->Update(true);
  // A colour alone rebuilds nothing, so the second regeneration counted below must come from the
  // moved curve point. The new end at X = 4 shows that its latest position was used.
  Plate->SetColor(clBlue);
  Plate->Update(true);
  EXPECT_EQ(Plate->RegenerationCount(), Before + 2);
  EXPECT_NEAR(Plate->Surface()->Size().MaxX, 4, 1e-6);
}

// --- the creator

TEST(DevelopableSurfaceCreator, SelectionGivesAPreviewOneCurveOrNothing) {
  SurfaceDocument D;
  auto* A = AddDevSpline(D.Doc, "A", DevStripCurve(0));
  auto* B = AddDevSpline(D.Doc, "B", DevStripCurve(1));
  auto* C = AddDevSpline(D.Doc, "C", DevStripCurve(2));
  // Two selected curves fill both places at once, which is enough for a preview. The creator also
  // clears the selection, so the next case starts from nothing selected.
  A->SetSelected(true);
  B->SetSelected(true);
  auto* Two = CreateOperation<TGeoCreateDevelopableSurface>(&D.Doc);
  EXPECT_EQ(Two->Curve1(), A);
  EXPECT_EQ(Two->Curve2(), B);
  EXPECT_NE(Two->Preview(), nullptr);
  EXPECT_EQ(D.Doc.NumSelected(), 0);
  EXPECT_EQ(Two->EnumerateCurve(1).size(), 2u) << "A and C, not B";
  Two->Finish();

  A->SetSelected(true);
  auto* One = CreateOperation<TGeoCreateDevelopableSurface>(&D.Doc);
  EXPECT_EQ(One->Curve1(), A);
  EXPECT_EQ(One->Curve2(), nullptr);
  EXPECT_EQ(One->Preview(), nullptr);
  EXPECT_EQ(One->CreateDynamicSurface(), nullptr);
  One->Finish();

  // With three candidates there is no telling which two are meant, so neither place is filled.
  for (TGeoBSpline* S : {A, B, C}) S->SetSelected(true);
  auto* Three = CreateOperation<TGeoCreateDevelopableSurface>(&D.Doc);
  EXPECT_EQ(Three->Curve1(), nullptr);
  EXPECT_EQ(Three->Curve2(), nullptr);
  Three->Finish();
  D.Doc.FreeEditors();
}

// A command is marked processed by the class whose name it carries. One naming another class must
// be left unprocessed.
TEST(DevelopableSurfaceCreator, TheCreateCommandIsAnsweredByTheClassOnly) {
  SurfaceDocument D;
  TScriptParser Parser;
  TCommandInstance Line("cmdCreateTGeoDevelopableSurface", &Parser);
  Line.Evaluate();
  GeoDevelopableSurfaceClass().EvaluateClass(Line, D.Doc);
  EXPECT_TRUE(Line.Processed());
  // Without a view the creator waits for one.
  ASSERT_NE(D.Doc.OperationEditor(), nullptr);
  D.Doc.OperationEditor()->Finish();
  TCommandInstance Other("cmdCreateTGeoRuledSurface", &Parser);
  Other.Evaluate();
  GeoDevelopableSurfaceClass().EvaluateClass(Other, D.Doc);
  EXPECT_FALSE(Other.Processed());
  D.Doc.FreeEditors();
}

// The finished plate refers to its curves by name, so curves without one are given Curve1 and
// Curve2 when it is made.
TEST(DevelopableSurfaceCreator, UnnamedCurvesAreNamedOnCreation) {
  SurfaceDocument D;
  auto* A = AddDevSpline(D.Doc, "", DevStripCurve(0));
  auto* B = AddDevSpline(D.Doc, "", DevStripCurve(1));
  auto* Creator = CreateOperation<TGeoCreateDevelopableSurface>(&D.Doc);
  Creator->SetCurve1(A);
  // A already stands as curve 1 and is refused here, leaving curve 2 empty until B is set; the
  // preview is then available.
  Creator->SetCurve2(A);
  EXPECT_EQ(Creator->Curve2(), nullptr) << "one entity cannot be both curves";
  Creator->SetCurve2(B);
  ASSERT_NE(Creator->Preview(), nullptr);
  TGeometry* Made = Creator->CreateDynamicSurface();
  ASSERT_NE(Made, nullptr);
  EXPECT_EQ(A->GetName(), "Curve1");
  EXPECT_EQ(B->GetName(), "Curve2");
  auto* Plate = dynamic_cast<TGeoDevelopableSurface*>(Made);
  ASSERT_NE(Plate, nullptr);
  EXPECT_EQ(Plate->Curve1().Name(), "Curve1");
  EXPECT_TRUE(Plate->DrawOutline());
  EXPECT_TRUE(Plate->DrawParameters());
  D.Doc.FreeEditors();
}

} // namespace
} // namespace hulvane
