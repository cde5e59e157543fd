/*
 * Checks the menus and the edit-frame functions of crossnet curves against a real document. Each
 * menu test builds curves, sets what is selected or edited, gets either the curve's own object
 * menu or the class's selection menu, and clicks items found by caption. The result is read back
 * from the curve, the document and the undo stack. Selection and editing state must be in place
 * before a menu is read, because they decide which items exist, are enabled or are ticked. The
 * last tests call the edit-frame functions directly, with no menu between.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "controls/ZtActions.h"
#include "crossnet/entities/CNEntityFixtures.h"
#include "crossnet/entities/CNLoftGenerationHooks.h"
#include "crossnet/entities/GCNCurve.h"
#include "crossnet/entities/GCNSurface.h"
#include "crossnet/network/CrossnetConstraints.h"
#include "crossnet/network/CrossnetReferencePoints.h"
#include "crossnet/surface/CNSurface.h"
#include "entities/curves/GeoBSpline.h"
#include "entities/curves/GeoPline.h"
#include "model/GeometryMenu.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// Fixture shared by the tests below. The document owns the curves, so the raw pointers the helpers
// return are good only while the entity stays in it; after a conversion, a test has to look the
// entity up again by name or index.
class CNCurveMenuTest : public ::testing::Test {
protected:
  // Registers just the curve and surface classes. Tests that convert to polylines or B-splines
  // register those classes themselves.
  CNCurveMenuTest() {
    RegisterGeometryClass(GeoCNCurveClass());
    RegisterGeometryClass(GeoCNSurfaceClass());
  }

  // An update bracket with no edit inside, so that whatever the document does when an update ends
  // has happened before a test reads menus, positions or undo counts.
  void Settle() {
    Doc.BeginUpdate({});
    Doc.EndUpdate(false);
  }

  // Set-up may record steps of its own, so the tests compare this count before and after an action
  // instead of expecting an absolute number.
  int UndoSteps() const { return Doc.UndoManager()->UndoStack().Count(); }

  // The item of that caption in the menu (or its submenu, when a path of two is given).
  static TGMenuItem* Item(TGMenuItem* AMenu, const std::string& ACaption) {
    // A null menu skips the loop and gives null, which lets the lookups below be nested. The first
    // match wins, so a repeated caption such as the separator "-" finds its first occurrence only.
    for (int I = 0; AMenu != nullptr && I < AMenu->Count(); ++I)
      if (AMenu->Items(I)->Caption == ACaption) return AMenu->Items(I);
    return nullptr;
  }
  static TGMenuItem* Item(TGeometry& AEntity, const std::string& ACaption) {
    // Asks the entity for its menu on each call, so a test that looks an item up again after a
    // click sees the state that follows the click.
    return Item(AEntity.ObjectMenu(), ACaption);
  }
  static TGMenuItem* Item(TGeometry& AEntity, const std::string& ASubmenu, const std::string& ACaption) {
    // If the submenu does not exist, the inner lookup gives null and so does this one. Tests that
    // dereference the result directly rely on both captions being there.
    return Item(Item(AEntity, ASubmenu), ACaption);
  }

  static void SelectOnly(TGeoCNCurve& ACurve, const std::vector<int>& AIndexes) {
    // Clears every point first, so that exactly the given indexes end up selected; an empty list
    // leaves nothing selected. Indexes are zero based and must lie within the curve.
    for (int I = 0; I < ACurve.CNCurve().Count(); ++I) ACurve.CNCurve().GetPoint(I)->SetSelected(false);
    for (int I : AIndexes) ACurve.CNCurve().GetPoint(I)->SetSelected(true);
  }

  TGeoCNCurve* Five(const std::string& AName, double AY = 0) {
    // Points 0 and 4 are the ends and 1 to 3 the inner points, which is what the end and inner
    // point cases rely on. Z rises to 0.7 and falls again, so the curve is not straight. A
    // different AY keeps several curves apart.
    return CNEntityAddCurve(Doc, AName, {{0, AY, 0}, {1, AY, 0.5}, {2, AY, 0.7}, {3, AY, 0.5}, {4, AY, 0}});
  }

  TGeometryInterface Doc;
};

TEST_F(CNCurveMenuTest, TheObjectMenuListsTheCurveItemsInOrder) {
  TGeoCNCurve* C = Five("C");
  Settle();
  TGMenuItem* Menu = C->ObjectMenu();
  ASSERT_NE(nullptr, Menu);
  std::vector<std::string> Captions;
  for (int I = 0; I < Menu->Count(); ++I) Captions.push_back(Menu->Items(I)->Caption);
  // Only the end of the menu is pinned, including order and separators. Items placed before these
  // may change without failing the test.
  const std::vector<std::string> Tail = {
      "Create Crossnet Curves", "Insert into Surface / Loft", "Remove from Surface / Loft", "Crossnet Curve Fairing",
      "-", "Override Point Tangent Condition", "Knuckle Point", "Interpolation Point", "Tangent Through Point", "-",
      "Straight Segment", "Blended Segment", "Polyline Curve", "Cubic Spline Curve", "-", "Surface Tangent Constraint",
      "Cubic Spline Knot Vector based on Chord Length", "Force Curve to be Surface Boundary", "-", "Link Point",
      "Unlink Point", "Reverse Point Order", "Convert Cubic Spline to Interpolation Points",
      "Convert Cubic Spline to BSpline Control Polygon", "-", "Convert to BSpline Curve", "Convert to Polyline Curve",
      "-", "Show Control Polygon", "Show Curvature"};
  // Must stop the test when the menu is too short: the iterator arithmetic on the next line would
  // otherwise start before the first caption.
  ASSERT_GE(Captions.size(), Tail.size());
  EXPECT_EQ(Tail, std::vector<std::string>(Captions.end() - Tail.size(), Captions.end()));
  TGMenuItem* Tangent = Item(*C, "Tangent Through Point");
  // The count is asserted before items are read by position, so indexes 4 and 7 are known to
  // exist.
  ASSERT_EQ(8, Tangent->Count());
  EXPECT_EQ("Relaxed In", Tangent->Items(4)->Caption);
  EXPECT_EQ("Remove", Tangent->Items(7)->Caption);
  TGMenuItem* Ribbon = Item(*C, "Surface Tangent Constraint");
  ASSERT_EQ(9, Ribbon->Count());
  EXPECT_EQ("Parallel to Curve", Ribbon->Items(6)->Caption);
  EXPECT_EQ("Force Curves along Surface Tangent", Ribbon->Items(8)->Caption);

  // Without a window the fairing operation finishes at once and the curve stays as it was.
  Item(*C, "Crossnet Curve Fairing")->Click();
  Settle();
  EXPECT_EQ(1, Doc.Count());
  EXPECT_EQ(5, C->CNCurve().Count());
  // The display switches flip and tick.
  Item(*C, "Show Control Polygon")->Click();
  EXPECT_TRUE(C->DrawFullControlPolygon());
  EXPECT_TRUE(Item(*C, "Show Control Polygon")->Checked);
}

TEST_F(CNCurveMenuTest, LinkingFollowsTheKindOfTheSelectedPoints) {
  TGeoCNCurve* Host = Five("Host");
  TGeoCNCurve* C = CNEntityAddCurve(Doc, "C", {{0, 3, 0}, {1, 3, 0}});
  // The curve has two points so far, so the bead lands at index 2. The point added after it makes
  // the bead an inner point rather than the end.
  CNEntityAddBead(*C, "Host", 1, 0.5);
  C->CNCurve().Add(TMVector{3, 3, 0});
  Settle();
  // The case table addresses points by index, so it means something only if index 2 really is the
  // bead.
  ASSERT_TRUE(C->CNCurve().GetPoint(2)->InheritsFrom(TCNBead::ClassInfo));
  // Linking is offered only while the curve is being edited; the last check of this test switches
  // editing off to show that.
  C->SetEditing(true);
  struct Case {
    std::vector<int> Points;
    bool Link, Unlink;
  };
  // Each row gives the selected points and then the expected Enabled state of Link and Unlink. A
  // mixed selection disables both, since one of its points is already linked and the other has
  // nothing to unlink.
  const std::vector<std::pair<const char*, Case>> Cases = {
      {"nothing selected", {{}, false, false}},
      {"plain point", {{1}, true, false}},
      {"bead", {{2}, false, true}},
      {"plain point and bead", {{1, 2}, false, false}},
  };
  for (const auto& [Name, Expect] : Cases) {
    SelectOnly(*C, Expect.Points);
    EXPECT_EQ(Expect.Link, Item(*C, "Link Point")->Enabled) << Name;
    EXPECT_EQ(Expect.Unlink, Item(*C, "Unlink Point")->Enabled) << Name;
  }
  // Not editing: nothing to link, whatever is selected.
  C->SetEditing(false);
  SelectOnly(*C, {1});
  EXPECT_FALSE(Item(*C, "Link Point")->Enabled);
  (void)Host;
}

TEST_F(CNCurveMenuTest, UnlinkTurnsTheSelectedReferencesIntoPlainPoints) {
  Five("Host");
  TGeoCNCurve* C = CNEntityAddCurve(Doc, "C", {{0, 3, 0}});
  CNEntityAddBead(*C, "Host", 1, 0.5);
  Settle();
  C->SetEditing(true);
  SelectOnly(*C, {1});
  // Copied before the click, because unlinking puts another object at index 1. The point is
  // fetched anew afterwards for the same reason.
  const TMVector At = C->CNCurve().GetPoint(1)->Position();
  const int Before = UndoSteps();
  Item(*C, "Unlink Point")->Click();
  // Compares the exact class name, so a point of a derived class would fail here, which an
  // InheritsFrom check would let through.
  EXPECT_EQ("TCNPoint", std::string(C->CNCurve().GetPoint(1)->ClassType().Name));
  EXPECT_NEAR(At.X, C->CNCurve().GetPoint(1)->X(), 1e-9);
  EXPECT_EQ(Before + 1, UndoSteps());
}

TEST_F(CNCurveMenuTest, TheRibbonTypeTicksItsItemAndGatesTheAbsoluteTangent) {
  TGeoCNCurve* C = Five("C");
  // Set directly on the curve instead of through the menu, so the first checks show that the menu
  // reads the curve's state and does not merely remember clicks.
  C->CNCurve().SetRibbonTangentType(rtcKnuckle);
  Settle();
  EXPECT_TRUE(Item(*C, "Surface Tangent Constraint", "Knuckle Line")->Checked);
  EXPECT_FALSE(Item(*C, "Surface Tangent Constraint", "None")->Checked);
  EXPECT_FALSE(Item(*C, "Surface Tangent Constraint", "Force Curves along Surface Tangent")->Enabled);

  // The ticked item changes nothing and records nothing.
  const int Before = UndoSteps();
  // Captions select a type here and do not toggle it: clicking the ticked one must leave the
  // knuckle type in place, not fall back to none.
  Item(*C, "Surface Tangent Constraint", "Knuckle Line")->Click();
  EXPECT_EQ(Before, UndoSteps());
  EXPECT_EQ(rtcKnuckle, C->CNCurve().RibbonTangentType());

  // Moving from the knuckle type to this one also enables the absolute tangent item, which the
  // next clicks depend on.
  Item(*C, "Surface Tangent Constraint", "Normal to Curve")->Click();
  EXPECT_EQ(Before + 1, UndoSteps());
  EXPECT_EQ(rtcNormalToCurve, C->CNCurve().RibbonTangentType());
  EXPECT_TRUE(Item(*C, "Surface Tangent Constraint", "Force Curves along Surface Tangent")->Enabled);
  Item(*C, "Surface Tangent Constraint", "Force Curves along Surface Tangent")->Click();
  EXPECT_TRUE(C->CNCurve().CurveOptions().Contains(coAbsoluteSurfaceTangent));
  EXPECT_TRUE(Item(*C, "Surface Tangent Constraint", "Force Curves along Surface Tangent")->Checked);
}

TEST_F(CNCurveMenuTest, RelaxedTangentsNeedOneInnerPoint) {
  TGeoCNCurve* C = Five("C");
  Settle();
  C->SetEditing(true);
  // The rows cover the first point, the last point, two inner points together and a single inner
  // point. Only the last of them may enable the relaxed tangents.
  const std::vector<std::pair<std::vector<int>, bool>> Cases = {
      {{0}, false}, {{4}, false}, {{1, 2}, false}, {{2}, true}};
  for (const auto& [Points, Enabled] : Cases) {
    SelectOnly(*C, Points);
    EXPECT_EQ(Enabled, Item(*C, "Tangent Through Point", "Relaxed In")->Enabled) << Points.front();
    EXPECT_EQ(Enabled, Item(*C, "Tangent Through Point", "Relaxed Out")->Enabled) << Points.front();
  }
}

TEST_F(CNCurveMenuTest, ConstraintItemsToggleByTheirStatus) {
  TGeoCNCurve* C = Five("C");
  Settle();
  C->SetEditing(true);
  // Point 2 is the middle of five, so the end point rule tested further down does not get in the
  // way.
  SelectOnly(*C, {2});
  TGMenuItem* Knuckle = Item(*C, "Knuckle Point");
  EXPECT_TRUE(Knuckle->Enabled);
  EXPECT_FALSE(Knuckle->Checked);
  Knuckle->Click();
  EXPECT_NE(nullptr, TCNKnuckleConstraint::Class().FindConstraint(C->CNCurve(), 2));
  EXPECT_TRUE(Item(*C, "Knuckle Point")->Checked);
  // The item is looked up again rather than clicked through the earlier pointer. The second click
  // on a ticked item takes the constraint off.
  Item(*C, "Knuckle Point")->Click();
  EXPECT_EQ(nullptr, TCNKnuckleConstraint::Class().FindConstraint(C->CNCurve(), 2));

  // A tangent changes type in place and ticks the type's item.
  Item(*C, "Tangent Through Point", "Y")->Click();
  // The point already has the Y tangent from the click before, so this exercises the change of an
  // existing constraint. Afterwards only the new type may be ticked.
  Item(*C, "Tangent Through Point", "Relaxed Out")->Click();
  TCNTangentConstraint* T = TCNTangentConstraint::FindConstraint(C->CNCurve(), 2);
  ASSERT_NE(nullptr, T);
  EXPECT_EQ(tcRelaxedOut, T->TangentType());
  EXPECT_TRUE(Item(*C, "Tangent Through Point")->Checked);
  EXPECT_TRUE(Item(*C, "Tangent Through Point", "Relaxed Out")->Checked);
  EXPECT_FALSE(Item(*C, "Tangent Through Point", "Y")->Checked);
  EXPECT_TRUE(Item(*C, "Tangent Through Point", "Remove")->Enabled);
  Item(*C, "Tangent Through Point", "Remove")->Click();
  EXPECT_EQ(nullptr, TCNTangentConstraint::FindConstraint(C->CNCurve(), 2));
  EXPECT_FALSE(Item(*C, "Tangent Through Point", "Remove")->Enabled);

  // An end point cannot be a knuckle: the item is disabled and clicking it records nothing.
  SelectOnly(*C, {0});
  EXPECT_FALSE(Item(*C, "Knuckle Point")->Enabled);
  const int Before = UndoSteps();
  // Calls the toggle itself, past the disabled item, so the refusal is shown to sit in the method
  // and not only in the menu's Enabled flag.
  C->TogglePointConstraint(TCNKnuckleConstraint::Class());
  EXPECT_EQ(Before, UndoSteps());

  // A range of two points takes a straight segment.
  SelectOnly(*C, {1, 2});
  Item(*C, "Straight Segment")->Click();
  EXPECT_TRUE(C->CNCurve().Constraints().Contains(TCNStraightConstraint::ClassInfo));
  EXPECT_TRUE(Item(*C, "Straight Segment")->Checked);
}

// The conversion drops the cubic spline constraint and gives an interpolation constraint to each
// plain inner point. A curve with only two points therefore ends with no constraints at all.
TEST_F(CNCurveMenuTest, CubicSplineToInterpolationPointsSkipsEndsAndReferences) {
  Five("Host", 5);
  TGeoCNCurve* Two = CNEntityAddCurve(Doc, "Two", {{0, 0, 0}, {1, 0, 0}});
  TGeoCNCurve* Four = CNEntityAddCurve(Doc, "Four", {{0, 1, 0}, {1, 1, 0.3}});
  // Four ends up as plain end 0, plain point 1, bead 2 and plain end 3. With the ends and the bead
  // skipped, only index 1 is left to become an interpolation point.
  CNEntityAddBead(*Four, "Host", 1, 0.5);
  Four->CNCurve().Add(TMVector{3, 1, 0});
  for (TGeoCNCurve* C : {Two, Four}) TCNCubicSplineConstraint::Class().AddConstraint(C->CNCurve());
  Settle();
  EXPECT_TRUE(Item(*Two, "Convert Cubic Spline to Interpolation Points")->Enabled);
  Item(*Two, "Convert Cubic Spline to Interpolation Points")->Click();
  EXPECT_EQ(0, Two->CNCurve().Constraints().Count());
  EXPECT_FALSE(Item(*Two, "Convert Cubic Spline to Interpolation Points")->Enabled);

  Item(*Four, "Convert Cubic Spline to Interpolation Points")->Click();
  TCNConstraints& List = Four->CNCurve().Constraints();
  EXPECT_FALSE(List.IsCubicSpline());
  // A count of one proves two things together: the spline constraint is gone, and neither the bead
  // nor an end received an interpolation constraint.
  ASSERT_EQ(1, List.Count());
  EXPECT_NE(nullptr, TCNInterpolateConstraint::Class().FindConstraint(Four->CNCurve(), 1));
}

TEST_F(CNCurveMenuTest, ContextActionsCarryTheirImagesAndTicks) {
  TGeoCNCurve* C = Five("C");
  Settle();
  C->SetEditing(true);
  // Starts from an empty action list on each call and reduces it to image index and tick, in menu
  // order. Comparing whole lists catches missing, extra and reordered actions alike.
  auto Collect = [&] {
    TZtContextActions Actions;
    TZtContextPopupOptions Options;
    bool Exclusive = false;
    C->CollectContextActions(Actions, Options, Exclusive);
    std::vector<std::pair<int, bool>> Result;
    for (int I = 0; I < Actions.Count(); ++I)
      Result.emplace_back(Actions.GetAction(I)->ImageIndex(), Actions.GetAction(I)->Checked());
    return Result;
  };
  using Row = std::pair<int, bool>;
  SelectOnly(*C, {2});
  EXPECT_EQ((std::vector<Row>{{104, false}, {105, false}, {106, false}, {107, false}, {108, false}, {109, false},
                              {110, false}}),
            Collect());
  // Giving the point a Z tangent ticks 108 and adds one more action, 111, at the end; the other
  // rows stay as they were.
  C->SetSelectedTangentType(tcZ);
  EXPECT_EQ((std::vector<Row>{{104, false}, {105, false}, {106, false}, {107, false}, {108, true}, {109, false},
                              {110, false}, {111, false}}),
            Collect());
  // Two points: a range, no relaxed tangents.
  SelectOnly(*C, {0, 1});
  const std::vector<Row> Range = Collect();
  EXPECT_EQ((std::vector<Row>{{112, false}, {113, false}, {106, false}, {107, false}, {108, false}}), Range);
  // A polyline curve offers nothing.
  SelectOnly(*C, {2});
  // Works on the tangent that the tcZ step left on point 2, before the polyline constraint is
  // added for the last check.
  C->TogglePointConstraint(TCNTangentConstraint::Class());
  TCNPolylineConstraint::Class().AddConstraint(C->CNCurve());
  EXPECT_TRUE(Collect().empty());
}

// --- the selection menu

TEST_F(CNCurveMenuTest, ASelectionWithOtherEntitiesAddsNoCurveItems) {
  TGeoCNCurve* C = Five("C");
  auto* P = Doc.Add(std::make_unique<TGeoPline>());
  C->SetSelected(true);
  P->SetSelected(true);
  TGMenuItem Sub;
  GeoCNCurveClass().PopUpMenu(Sub, Doc);
  EXPECT_EQ(0, Sub.Count());
  P->SetSelected(false);
  // The same item can be filled again because the first call added nothing to it. The only change
  // in between is that the polyline is no longer selected.
  GeoCNCurveClass().PopUpMenu(Sub, Doc);
  EXPECT_NE(nullptr, Item(&Sub, "Create Crossnet Surface"));
  // Without the hull library's loft generation there is no item for it.
  EXPECT_EQ(nullptr, Item(&Sub, "Create Crossnet Loft Generation"));
}

// The kind item goes through three states: present and unticked while neither curve is a polyline,
// absent while only A is one, present and ticked once both are. Each state gets a new TGMenuItem,
// so no entries from an earlier one remain.
TEST_F(CNCurveMenuTest, CurveKindItemsShowOnlyForAgreeingCurves) {
  TGeoCNCurve* A = Five("A");
  TGeoCNCurve* B = Five("B", 2);
  A->SetSelected(true);
  B->SetSelected(true);
  TGMenuItem Plain;
  GeoCNCurveClass().PopUpMenu(Plain, Doc);
  ASSERT_NE(nullptr, Item(&Plain, "Polyline Curves"));
  EXPECT_FALSE(Item(&Plain, "Polyline Curves")->Checked);
  ASSERT_NE(nullptr, Item(&Plain, "Cubic Spline Curves"));
  TCNPolylineConstraint::Class().AddConstraint(A->CNCurve());
  TGMenuItem Mixed;
  GeoCNCurveClass().PopUpMenu(Mixed, Doc);
  EXPECT_EQ(nullptr, Item(&Mixed, "Polyline Curves"));

  TCNPolylineConstraint::Class().AddConstraint(B->CNCurve());
  TGMenuItem Both;
  GeoCNCurveClass().PopUpMenu(Both, Doc);
  ASSERT_NE(nullptr, Item(&Both, "Polyline Curves"));
  EXPECT_TRUE(Item(&Both, "Polyline Curves")->Checked);
  // The ticked item takes the constraint off every curve, in one undo step.
  const int Before = UndoSteps();
  Item(&Both, "Polyline Curves")->Click();
  EXPECT_FALSE(A->CNCurve().Constraints().IsPolyline());
  EXPECT_FALSE(B->CNCurve().Constraints().IsPolyline());
  EXPECT_EQ(Before + 1, UndoSteps());

  // The option items tick only when every curve has the option.
  TCNCurveOptions Options = A->CNCurve().CurveOptions();
  Options.Include(coSurfaceBoundary);
  A->CNCurve().SetCurveOptions(Options);
  TGMenuItem Options1;
  GeoCNCurveClass().PopUpMenu(Options1, Doc);
  EXPECT_FALSE(Item(&Options1, "Force Curves to be Surface Boundary")->Checked);
  // Clicking the unticked item turns the option on for the whole selection, which here means B.
  // The next menu then shows a tick, and clicking that one turns the option off again.
  Item(&Options1, "Force Curves to be Surface Boundary")->Click();
  EXPECT_TRUE(B->CNCurve().CurveOptions().Contains(coSurfaceBoundary));
  TGMenuItem Options2;
  GeoCNCurveClass().PopUpMenu(Options2, Doc);
  EXPECT_TRUE(Item(&Options2, "Force Curves to be Surface Boundary")->Checked);
  Item(&Options2, "Force Curves to be Surface Boundary")->Click();
  EXPECT_FALSE(A->CNCurve().CurveOptions().Contains(coSurfaceBoundary));
  TGMenuItem Knuckle;
  GeoCNCurveClass().PopUpMenu(Knuckle, Doc);
  // Unlike the boundary option, this sets a type: both curves must end up with the knuckle type
  // from a single click.
  Item(&Knuckle, "Knuckle Surface Tangent Constraint")->Click();
  EXPECT_EQ(rtcKnuckle, A->CNCurve().RibbonTangentType());
  EXPECT_EQ(rtcKnuckle, B->CNCurve().RibbonTangentType());
}

TEST_F(CNCurveMenuTest, ConvertingSeveralCurvesIsOneUndoStep) {
  RegisterGeometryClass(GeoPlineClass());
  // This curve is never selected, so it must survive at index 0. The two polylines are then
  // expected at indexes 1 and 2.
  Five("Other", 9);
  TGeoCNCurve* A = Five("A");
  TGeoCNCurve* B = Five("B", 2);
  Settle();
  A->SetSelected(true);
  B->SetSelected(true);
  const int Before = UndoSteps();
  TGMenuItem Sub;
  GeoCNCurveClass().PopUpMenu(Sub, Doc);
  Item(&Sub, "Convert CNCurves to Polylines")->Click();
  // Two curves leave and two polylines arrive, so the count stays at three both after the
  // conversion and after the undo. The lookups by name tell the two situations apart.
  ASSERT_EQ(3, Doc.Count());
  EXPECT_EQ(nullptr, Doc.GetObjectByName("A"));
  EXPECT_EQ(nullptr, Doc.GetObjectByName("B"));
  EXPECT_NE(nullptr, dynamic_cast<TGeoPline*>(Doc.GetObject(1)));
  EXPECT_NE(nullptr, dynamic_cast<TGeoPline*>(Doc.GetObject(2)));
  EXPECT_EQ(Before + 1, UndoSteps());
  // A and B may no longer point at live entities after the conversion, so the curves are checked
  // by name and not through those pointers.
  Doc.Undo();
  EXPECT_EQ(3, Doc.Count());
  EXPECT_NE(nullptr, Doc.GetObjectByName("A"));
  EXPECT_NE(nullptr, Doc.GetObjectByName("B"));
}

TEST_F(CNCurveMenuTest, TheSelectionGoesIntoASurfaceThatTakesEveryCurve) {
  TGeoCNCurve* A = Five("A");
  TGeoCNCurve* B = Five("B", 2);
  auto Surface = std::make_unique<TGeoCNSurface>();
  Surface->SetName("S");
  // The document takes ownership of the surface; S is kept only to look into it. Its name "S" is
  // also the caption under which both submenus list it.
  auto* S = static_cast<TGeoCNSurface*>(Doc.Add(std::move(Surface)));
  Settle();
  A->SetSelected(true);
  B->SetSelected(true);
  TGMenuItem Sub;
  GeoCNCurveClass().PopUpMenu(Sub, Doc);
  TGMenuItem* Into = Item(Item(&Sub, "Insert into Surface / Loft"), "S");
  ASSERT_NE(nullptr, Into);
  Into->Click();
  EXPECT_EQ(2, S->Surface().Curves().Count());
  // The curve's own menu now offers removal only.
  EXPECT_FALSE(Item(*A, "Insert into Surface / Loft")->Enabled);
  // A is already in S, the document's only surface, so there is nothing left to insert into, while
  // removal lists S by name.
  TGMenuItem* Out = Item(*A, "Remove from Surface / Loft", "S");
  ASSERT_NE(nullptr, Out);
  Out->Click();
  EXPECT_EQ(1, S->Surface().Curves().Count());
  EXPECT_TRUE(Item(*A, "Insert into Surface / Loft")->Enabled);

  // A new surface from the selection references both curves.
  TGMenuItem Again;
  GeoCNCurveClass().PopUpMenu(Again, Doc);
  // Both curves are still selected here, although S now holds only B. The count of two below
  // therefore comes from the selection and not from the existing surface.
  Item(&Again, "Create Crossnet Surface")->Click();
  auto* Made = dynamic_cast<TGeoCNSurface*>(Doc.GetObject(Doc.Count() - 1));
  ASSERT_NE(nullptr, Made);
  EXPECT_EQ(2, Made->Surface().Curves().Count());
  EXPECT_TRUE(Made->DrawParameters());
}

// The hull library's loft generation: offered once its class is registered and its maker installed,
// which then gets the selected curves.
class CNCurveMenuLoftGenerationStandIn : public TGeoCNSurface {
public:
  // The descriptor carries the class name the menu looks for instead of this C++ name, and names
  // the surface as its parent.
  static constexpr TClassDescriptor ClassInfo{"TGeoCNLoftGeneration", &TGeoCNSurface::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
};

TEST_F(CNCurveMenuTest, LoftGenerationGoesThroughTheHullLibrarysMaker) {
  TGeoCNCurve* A = Five("A");
  TGeoCNCurve* B = Five("B", 2);
  A->SetSelected(true);
  B->SetSelected(true);
  // Static, because the registration is not taken back at the end of the test and the class object
  // should outlive it.
  static const TGeometryClassOf<CNCurveMenuLoftGenerationStandIn> StandInClass;
  RegisterGeometryClass(StandInClass);
  // The class is registered but no maker is installed yet, so the item must still be missing: one
  // of the two conditions is not enough.
  TGMenuItem NoMaker;
  GeoCNCurveClass().PopUpMenu(NoMaker, Doc);
  EXPECT_EQ(nullptr, Item(&NoMaker, "Create Crossnet Loft Generation"));

  std::vector<TCNCurve*> Given;
  // The maker has to add the entity to the list itself and return it. It records the curves it was
  // given by reference to Given, so it must not be called once this test has ended.
  CNLoftGenerationHooks().Create = [&Given](TGeometryList& AList, const std::vector<TCNCurve*>& ACurves) {
    Given = ACurves;
    return AList.Add(std::make_unique<CNCurveMenuLoftGenerationStandIn>());
  };
  TGMenuItem Sub;
  GeoCNCurveClass().PopUpMenu(Sub, Doc);
  TGMenuItem* Create = Item(&Sub, "Create Crossnet Loft Generation");
  ASSERT_NE(nullptr, Create);
  Create->Click();
  // The hooks are shared beyond this test, and the lambda refers to a local variable, so the maker
  // is taken out as soon as the click is done.
  CNLoftGenerationHooks().Create = nullptr;
  // Compares addresses, so the maker must receive the selected curves themselves, with A before B.
  EXPECT_EQ((std::vector<TCNCurve*>{&A->CNCurve(), &B->CNCurve()}), Given);
  EXPECT_NE(nullptr, dynamic_cast<CNCurveMenuLoftGenerationStandIn*>(Doc.GetObject(Doc.Count() - 1)));
}

// Handlers of the selection menu ignore senders that are not menu items.
TEST_F(CNCurveMenuTest, HandlersIgnoreOtherSenders) {
  TGeoCNCurve* A = Five("A");
  A->SetSelected(true);
  TObject NotAnItem;
  // The handlers are static functions that get only a sender, so each must check what it was
  // handed. Both a foreign object and null are tried, and the count of one afterwards shows that
  // no entity was made or removed.
  for (void (*Handler)(TObject*) :
       {&TGeoCNCurve::AllToPolylines, &TGeoCNCurve::AllToBSplines, &TGeoCNCurve::OnGroupSurfaceBoundary,
        &TGeoCNCurve::OnCreateCNSurface, &TGeoCNCurve::AddSelectionToSurfaceLoft}) {
    Handler(&NotAnItem);
    Handler(nullptr);
  }
  EXPECT_EQ(1, Doc.Count());
}

// The conversion items sit in the curve's own menu: the curve goes only after the conversion
// has returned, in the same undo step, and stays when nothing was made.
TEST_F(CNCurveMenuTest, SingleConversionsReplaceTheCurveAfterTheyReturn) {
  // Undo is part of this test as well as conversion; both target classes are registered here
  // because the fixture leaves them out.
  RegisterGeometryClass(GeoPlineClass());
  RegisterGeometryClass(GeoBSplineClass());
  for (const char* Caption : {"Convert to BSpline Curve", "Convert to Polyline Curve"}) {
    TGeoCNCurve* C = Five("C");
    Settle();
    C->SetSelected(true);
    C->SetEditing(true);
    const int Before = UndoSteps();
    Item(*C, Caption)->Click(); // the item goes with the curve while it runs
    // C may be gone at this point, so the remaining checks go through the document. One object
    // left and one undo step more mean that the new curve took the old one's place in a single
    // step.
    EXPECT_EQ(nullptr, Doc.GetObjectByName("C")) << Caption;
    ASSERT_EQ(1, Doc.Count()) << Caption;
    EXPECT_EQ(Before + 1, UndoSteps()) << Caption;
    Doc.Undo();
    EXPECT_NE(nullptr, Doc.GetObjectByName("C")) << Caption;
    // Empties the document so the second caption starts from the same state; otherwise the count
    // of one would fail.
    Doc.Clear();
  }
  // This curve belongs to no document, so there is nowhere to put a converted curve. It must come
  // through unchanged, with both its points.
  TGeoCNCurve Loose;
  Loose.CNCurve().Add(0, 0, 0);
  Loose.CNCurve().Add(1, 0, 0);
  TGeoCNCurve::ReplaceByConversion(Loose, &TGeoCNCurve::ConvertToPolyline); // no list: nothing
  EXPECT_EQ(2, Loose.CNCurve().Count());
}

// --- the edit frame's rules

TEST_F(CNCurveMenuTest, APlaneWithoutTypeGoesWhenTheFrameReadsIt) {
  TGeoCNCurve* C = Five("C");
  C->CNCurve().Constraints().Add(std::make_unique<TCNPlaneConstraint>());
  ASSERT_EQ(ptNone, C->CNCurve().Constraints().Plane()->PlaneType());
  // Reading the frame's state has a side effect: a plane constraint of type ptNone is removed from
  // the curve. The values returned then describe a curve without a plane, to which one can still
  // be applied.
  const TCNCurveFramePlane Shown = CNCurveFramePlane(*C);
  EXPECT_EQ(nullptr, C->CNCurve().Constraints().Plane());
  EXPECT_TRUE(Shown.CanApply);
  EXPECT_FALSE(Shown.Present);
  EXPECT_FALSE(Shown.SpinEnabled);
  EXPECT_FALSE(Shown.LabelEnabled);
  EXPECT_EQ("Parameter =", Shown.Label);
}

TEST_F(CNCurveMenuTest, ARollPlaneShowsItsAngleInDegreesWithTheSpinDisabled) {
  // All three points lie on a line through the origin that is turned by 0.5 radians in Y and Z, so
  // the plane's parameter comes out as 0.5. The frame shows it in degrees: 0.5 * 180 / pi =
  // 28.648.
  const double A = 0.5;
  TGeoCNCurve* C = CNEntityAddCurve(
      Doc, "C", {{0, 0, 0}, {1, std::cos(A), std::sin(A)}, {2, 2 * std::cos(A), 2 * std::sin(A)}});
  CNCurveFrameSetPlaneType(*C, ptRoll);
  Settle();
  TCNPlaneConstraint* Plane = C->CNCurve().Constraints().Plane();
  ASSERT_NE(nullptr, Plane);
  ASSERT_NEAR(A, Plane->Parameter(), 1e-9);
  const TCNCurveFramePlane Shown = CNCurveFramePlane(*C);
  EXPECT_TRUE(Shown.Present);
  EXPECT_EQ(ptRoll, Shown.PlaneType);
  EXPECT_NEAR(28.648, Shown.SpinValue, 5e-4);
  EXPECT_FALSE(Shown.SpinEnabled);
  EXPECT_TRUE(Shown.LabelEnabled);
  EXPECT_EQ("Roll =", Shown.Label);

  CNCurveFrameRemovePlane(*C);
  EXPECT_EQ(nullptr, C->CNCurve().Constraints().Plane());
}

TEST_F(CNCurveMenuTest, TagsMapToPlaneAndRibbonTypes) {
  // Tags 1 to 6 each have a plane type; 0 and 7 lie just outside and give ptNone instead of an
  // error.
  const std::vector<std::pair<int, TCNPlaneType>> Planes = {{1, ptX}, {2, ptY},    {3, ptZ},   {4, ptRoll},
                                                            {5, ptPitch}, {6, ptYaw}, {0, ptNone}, {7, ptNone}};
  for (const auto& [Tag, Type] : Planes) EXPECT_EQ(Type, CNCurveFramePlaneType(Tag)) << Tag;
  const std::vector<std::pair<int, TCNRibbonTangentType>> Ribbons = {
      {10, rtcNone},          {11, rtcKnuckle},     {14, rtcZ},
      {16, rtcTangentialToCurve}, {17, rtcRelaxedXin}, {22, rtcRelaxedZOut}};
  for (const auto& [Tag, Type] : Ribbons) {
    // Starts with a type that none of the rows expects, so a call that returns true without
    // writing the result would fail.
    TCNRibbonTangentType Got = rtcTangentialToJunction;
    EXPECT_TRUE(CNCurveFrameRibbonType(Tag, Got)) << Tag;
    EXPECT_EQ(Type, Got) << Tag;
  }
  TCNRibbonTangentType Unused = rtcNone;
  // 9 and 23 are the neighbours of the range 10 to 22. Unlike the plane mapping, this one reports
  // an unknown tag through its return value.
  EXPECT_FALSE(CNCurveFrameRibbonType(9, Unused));
  EXPECT_FALSE(CNCurveFrameRibbonType(23, Unused));
}

TEST_F(CNCurveMenuTest, InsertingExtrapolatesAtTheEndsAndTakesMidpointsBetween) {
  TGeoCNCurve* C = CNEntityAddCurve(Doc, "C", {{0, 0, 0}, {1, 0, 0}});
  auto X = [&](int I) { return C->CNCurve().GetPoint(I)->X(); };
  // Rows count from 1 while points count from 0. Above the first row the new point mirrors the
  // next one: 0 - (1 - 0) = -1, giving X values -1, 0, 1.
  CNCurveFrameInsertAbove(*C, 1);
  ASSERT_EQ(3, C->CNCurve().Count());
  EXPECT_DOUBLE_EQ(-1, X(0));
  EXPECT_DOUBLE_EQ(0, C->CNCurve().GetPoint(0)->Y());
  CNCurveFrameInsertBelow(*C, 3); // the last row extrapolates
  ASSERT_EQ(4, C->CNCurve().Count());
  EXPECT_DOUBLE_EQ(2, X(3));
  // X is now -1, 0, 1, 2. Row 3 is point 2, so the new point falls halfway between 0 and 1, at
  // 0.5, and takes index 2.
  CNCurveFrameInsertAbove(*C, 3); // between points 1 and 2
  EXPECT_DOUBLE_EQ(0.5, X(2));
  CNCurveFrameInsertBelow(*C, 1); // between points 0 and 1
  EXPECT_DOUBLE_EQ(-0.5, X(1));
  // Rows outside the points do nothing.
  CNCurveFrameInsertAbove(*C, 0);
  CNCurveFrameInsertBelow(*C, 99);
  // Four insertions on two points make six, with X at -1, -0.5, 0, 0.5, 1, 2. The two calls with
  // rows 0 and 99 added none.
  EXPECT_EQ(6, C->CNCurve().Count());
}

// A sits in the plane Y = 0 with its middle point referenced by the section B, which holds it in
// the plane X = 1 (B's plane follows its first vertex, on the curve H at X = 1).
TEST_F(CNCurveMenuTest, CopyingAValueIgnoresTheDependantsPlanesAndFillingKeepsThem) {
  const auto [A, B] = CNEntityAddHeldSection(Doc);
  // Confirms the set-up: without the reference on the middle point and the plane on B, nothing
  // would hold that point and the checks below would prove nothing.
  ASSERT_TRUE(A->CNCurve().GetPoint(1)->Node());
  ASSERT_NE(nullptr, B->CNCurve().Constraints().Plane());

  // Coordinate 0 is X. Filling sets all three points to 4, but the middle one is brought back to 1
  // by B's plane.
  CNCurveFrameFillCoordinate(*A, 0, 4);
  EXPECT_DOUBLE_EQ(4, A->CNCurve().GetPoint(0)->X()); // the first point is never held
  EXPECT_NEAR(1, A->CNCurve().GetPoint(1)->X(), 1e-9);
  EXPECT_DOUBLE_EQ(4, A->CNCurve().GetPoint(2)->X());

  // The same value, written by copying, does reach the held point: all three now have X = 4, which
  // the next step starts from.
  CNCurveFrameCopyValue(*A, 0, 4);
  for (int I = 0; I < 3; ++I) EXPECT_DOUBLE_EQ(4, A->CNCurve().GetPoint(I)->X()) << I;

  // Typed cells go through the same holding; cells off the grid are skipped.
  EXPECT_TRUE(CNCurveFrameSetCells(*A, {{1, 2, 7}, {2, 3, 2.5}}));
  EXPECT_NEAR(1, A->CNCurve().GetPoint(1)->X(), 1e-9);
  EXPECT_DOUBLE_EQ(2.5, A->CNCurve().GetPoint(2)->Y());
  // The first two cells have a column outside 1 to 3, the third has a row past the last point, and
  // the fourth is on the grid but not a number. With no usable cell the call returns false.
  EXPECT_FALSE(CNCurveFrameSetCells(*A, {{0, 1, 3}, {4, 1, 3}, {1, 9, 3}, {1, 1, std::nan("")}}));
}

} // namespace
