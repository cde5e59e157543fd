/*
 * Exercises the behaviour entities share through TGeometry: naming, colours, invalidation and
 * updates, references, undo, menus, picking, drawing and edit frames. Most tests put a
 * TPointEntity into a TRecordingList, act on it, and read back what the list recorded, such as
 * message class names, undone names and redraw counts. Setting up an entity can send messages of
 * its own, so tests that count messages clear the record before the step they measure. Settings
 * and edit frame factories are shared by the whole process, so a test that changes them puts them
 * back before it ends.
 */
#include "model/Geometry.h"

#include <gtest/gtest.h>

#include <set>

#include "foundation/PlatformServices.h"
#include "foundation/TestSupport.h"
#include "hydrostatics/SectionsSummary.h"
#include "hydrostatics/ZtHydro.h"
#include "kernel/BSpline.h"
#include "kernel/Contours.h"
#include "kernel/Curve.h"
#include "kernel/SurfaceList.h"
#include "model/GeometrySettings.h"
#include "model/ModelFixtures.h"
#include "support/RecordingGraphics.h"

using namespace hulvane;
using namespace hulvane::testing;

namespace {

// SetUp runs before every test, so registering the same two classes again must do no harm. The
// delivery log is a static that outlives a test and has to be emptied here.
class GeometryTest : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterTestEntityClasses();
    DeliveryLog().clear();
  }
};

// A dependant that counts what its target reports.
struct TReportCounter {
  // The callbacks capture this, so a counter must stay where it was made and not be copied. Only
  // the owner is fixed here; nothing is reported until a test binds Reference with SetGeometry.
  explicit TReportCounter(TGeometryObject* AOwner) : Reference(AOwner) {
    Reference.OnInvalidating = [this](TGeometry*, TGeometryReference*) { ++Invalidating; };
    Reference.OnUpdating = [this](TGeometry*, TGeometryReference*) { ++Updating; };
    Reference.OnChanging = [this](TGeometry*, TGeometryReference*) { ++Changing; };
    Reference.OnDeleting = [this](TGeometry* G, TGeometryReference* R) {
      ++Deleting;
      // The name has to be taken while the callback runs, because the reference is unbound once
      // the deletion is over.
      DeletedName = R->DeletingName();
      EXPECT_EQ(G, R->DeletingGeometry());
    };
  }
  TGeometryReference Reference;
  int Invalidating = 0, Updating = 0, Changing = 0, Deleting = 0;
  std::string DeletedName;
};

} // namespace

TEST_F(GeometryTest, ANewEntityIsInvalidatedUnnamedShownUnselectedAndUncoloured) {
  TPointEntity E;
  EXPECT_TRUE(E.Invalidated());
  EXPECT_FALSE(E.HasName());
  EXPECT_EQ(E.Visible(), vmShow);
  EXPECT_FALSE(E.Selected());
  EXPECT_FALSE(E.HasColor());
  // Without a colour of its own the entity answers the DrawColor setting, although HasColor is
  // false.
  EXPECT_EQ(E.Color(), GeometrySettings().DrawColor);
  EXPECT_EQ(E.Colors().LineColor(), GeometrySettings().DrawColor);
  EXPECT_TRUE(E.State().Empty());
  // The default styles are read from a plain TGeometry, as the TPointEntity constructor adds
  // gsCopy and gsEdit.
  TGeometry Base;
  EXPECT_EQ(Base.Style(), (TGeomStyles{gsSelectPoint, gsSelectRect, gsMultiplePointSelect,
                                        gsDimNonEditGeometry, gsContextMenu}));
}

TEST_F(GeometryTest, SerialIdsAreNeverReused) {
  std::set<uint64_t> Seen;
  for (int I = 0; I < 20; ++I) {
    // Each entity dies at the end of its pass and the next may sit at the same address, so an id
    // derived from the address would fail the insertion.
    TPointEntity E;
    EXPECT_TRUE(Seen.insert(E.SerialId()).second);
  }
}

TEST_F(GeometryTest, AssignKeepsWhetherTheColourIsTheEntitysOwn) {
  TRecordingList L;
  TPointEntity* Source = AddEntity(L, "A");
  Source->SetColor(0x0000FF);
  // The copy belongs to the caller and is not in the list.
  std::unique_ptr<TGeometry> Clone = Source->Copy();
  ASSERT_NE(Clone, nullptr);
  EXPECT_TRUE(Clone->HasColor());
  EXPECT_EQ(Clone->Color(), 0x0000FF);
  EXPECT_EQ(Clone->Colors().LineColor(), 0x0000FF);
  // An entity without a colour of its own still copies as uncoloured.
  TPointEntity* Plain = AddEntity(L, "B");
  EXPECT_FALSE(Plain->Copy()->HasColor());
}

TEST_F(GeometryTest, AssignCopiesDrawSwitchesOnlyBetweenEntitiesOfOneClass) {
  TPointEntity Source;
  Source.SetName("S");
  // Five flags go in and three come out: gsMouseDown and gsCalculationSections stay behind even
  // between entities of one class.
  Source.SetState(TGeomStates{gsMirrored, gsOutline, gsContours, gsCalculationSections, gsMouseDown});
  TPointEntity Same;
  Same.Assign(Source);
  EXPECT_EQ(Same.GetName(), "S");
  EXPECT_EQ(Same.State(), (TGeomStates{gsMirrored, gsOutline, gsContours}));
  // TSurfaceEntity derives from TPointEntity and still counts as another class, so kinship is not
  // enough for the switches to be copied.
  TSurfaceEntity Other;
  Other.Assign(Source);
  EXPECT_TRUE(Other.State().Empty());
}

TEST_F(GeometryTest, CopyNeedsTheCopyCapability) {
  TPointEntity E;
  // The constructor of TPointEntity switches gsCopy on, so it is taken away here. Copy then
  // answers null rather than throwing.
  E.FStyle.Exclude(gsCopy);
  EXPECT_EQ(E.Copy(), nullptr);
}

TEST_F(GeometryTest, InvalidatingTwiceSendsOneMessage) {
  TRecordingList L;
  TPointEntity* E = AddEntity(L, "A");
  // A new entity starts out invalidated and a change to an invalidated entity sends nothing, so it
  // must be brought up to date before the first change can be counted.
  E->Update(false);
  L.Messages.clear();
  E->GeometryChange(false);
  E->GeometryChange(false);
  EXPECT_EQ(L.Count("TGeoGeometryInvalidated"), 1);
  EXPECT_TRUE(L.ListChange());
}

TEST_F(GeometryTest, UpdateWaitsForTheEndOfADrag) {
  TRecordingList L;
  TPointEntity* E = AddEntity(L, "A");
  // gsMouseDown stands for a drag in progress. Update then returns without calling DoUpdate and
  // leaves the entity invalidated, so the work is postponed and not lost.
  E->SetState(TGeomStates{gsMouseDown});
  E->Update(false);
  EXPECT_TRUE(E->Invalidated());
  EXPECT_EQ(E->Updates, 0);
  E->SetState({});
  // With the flag gone the postponed rebuild runs once; the call after it finds the entity valid
  // and leaves the count at 1.
  E->Update(false);
  EXPECT_FALSE(E->Invalidated());
  EXPECT_EQ(E->Updates, 1);
  E->Update(false);
  EXPECT_EQ(E->Updates, 1);
}

TEST_F(GeometryTest, AQuietUpdateStillTellsTheObservers) {
  TRecordingList L;
  TPointEntity* Target = AddEntity(L, "Target");
  TPointEntity* Dependant = AddEntity(L, "Dependant");
  TReportCounter Counter(Dependant);
  Counter.Reference.SetGeometry(Target);
  L.Messages.clear();
  // True keeps the change message from the list, yet the reference bound to Target still gets its
  // OnUpdating call.
  Target->Update(true);
  EXPECT_EQ(L.Count("TGeoGeometryChange"), 0);
  EXPECT_EQ(Counter.Updating, 1);
  // Target is valid after the quiet update and has to be invalidated again, or the next Update
  // would have nothing to do or report.
  Target->GeometryChange(false);
  Target->Update(false);
  EXPECT_EQ(L.Count("TGeoGeometryChange"), 1);
  EXPECT_EQ(Counter.Updating, 2);
}

TEST_F(GeometryTest, ReferencedEntitiesAreUpdatedFirstAndCyclesDoNotRecurse) {
  TRecordingList L;
  TPointEntity* A = AddEntity(L, "A");
  TPointEntity* B = AddEntity(L, "B");
  std::vector<std::string> Order;
  class TOrderedEntity : public TPointEntity {
  public:
    // Must be set before the first update, as DoUpdate follows the pointer without a check.
    std::vector<std::string>* Order = nullptr;
    void DoUpdate() override { Order->push_back(GetName()); }
  };
  auto* C = static_cast<TOrderedEntity*>(L.Add(std::make_unique<TOrderedEntity>()));
  auto* D = static_cast<TOrderedEntity*>(L.Add(std::make_unique<TOrderedEntity>()));
  C->SetName("C");
  D->SetName("D");
  C->Order = D->Order = &Order;
  // C and D refer to each other, which makes the cycle. Both references are declared after the
  // list, so they are destroyed, and unbind, before the list frees the entities.
  TGeometryReference CtoD(C), DtoC(D);
  CtoD.SetGeometry(D);
  DtoC.SetGeometry(C);
  EXPECT_EQ(C->References()->Count(), 1);
  // Updating C first updates D, which it refers to. D in turn refers to C, but C is already being
  // updated and is not entered again, so D logs first and C second, each once.
  C->Update(false);
  EXPECT_EQ(Order, (std::vector<std::string>{"D", "C"}));
  EXPECT_FALSE(D->Invalidated());
  (void)A;
  (void)B;
}

TEST_F(GeometryTest, DeletingATargetUnbindsItsReferencesAndFreesItsObserverList) {
  TRecordingList L;
  TPointEntity* Target = AddEntity(L, "Target");
  TPointEntity* Dependant = AddEntity(L, "Dependant");
  TReportCounter Counter(Dependant);
  Counter.Reference.SetGeometry(Target);
  // Binding alone already reports one invalidation to the dependant, before the target has changed
  // at all.
  EXPECT_EQ(Counter.Invalidating, 1);
  EXPECT_NE(Target->Observers(), nullptr);
  L.Delete(Target);
  EXPECT_EQ(Counter.Deleting, 1);
  EXPECT_EQ(Counter.DeletedName, "Target");
  EXPECT_EQ(Counter.Reference.Geometry(), nullptr);
  EXPECT_EQ(Counter.Reference.Name(), "");
  // Once its last reference is unbound, the dependant has no reference list left: the answer is
  // null, not an empty list.
  EXPECT_EQ(Dependant->References(), nullptr);

  TPointEntity* Other = AddEntity(L, "Other");
  {
    // The inner scope ends the reference while both entities live on. Its destructor must take it
    // off the observers of Other, and the list of observers goes with the last one.
    TGeometryReference Passing(Dependant);
    Passing.SetGeometry(Other);
  }
  EXPECT_EQ(Other->Observers(), nullptr);
}

TEST_F(GeometryTest, ModifyUndoRecordsCopyableEntitiesAndWarnsObservers) {
  TRecordingList L;
  TPointEntity* A = AddEntity(L, "A");
  TPointEntity* B = AddEntity(L, "B");
  TReportCounter Counter(B);
  Counter.Reference.SetGeometry(A);
  A->ModifyUndo();
  // TRecordingList overrides PushUndo to note the name only, so Undone shows which entities were
  // offered for undo and in what order.
  EXPECT_EQ(L.Undone, (std::vector<std::string>{"A"}));
  EXPECT_EQ(Counter.Changing, 1);
  // An entity that cannot be copied cannot be recorded, so the count stays at 1.
  B->FStyle.Exclude(gsCopy);
  B->ModifyUndo();
  EXPECT_EQ(L.Undone.size(), 1u);
}

TEST_F(GeometryTest, HidingDeselectsWithoutASelectionMessageOfItsOwn) {
  TRecordingList L;
  TPointEntity* E = AddEntity(L, "A");
  E->SetSelected(true);
  L.Messages.clear();
  // Selection is dropped as part of hiding, so one message covers both changes.
  E->SetVisible(vmHide);
  EXPECT_FALSE(E->Selected());
  EXPECT_EQ(L.Messages.size(), 1u); // the one notification of the visibility change
  // A hidden entity refuses selection, so the call has no effect until it is shown again.
  E->SetSelected(true);
  EXPECT_FALSE(E->Selected());
  EXPECT_FALSE(E->CanScreenSelect(gsCanScreenSelectPoint));
}

TEST_F(GeometryTest, RenderingNeedsTheRenderCapability) {
  TRecordingList L;
  TPointEntity* E = AddEntity(L, "A");
  // Starting from vmBoundsBox makes the fallback visible: a refused vmRender gives vmShow, not the
  // previous mode. From the default vmShow the two could not be told apart.
  E->SetVisible(vmBoundsBox);
  E->SetVisible(vmRender);
  EXPECT_EQ(E->Visible(), vmShow);
  E->FStyle.Include(gsRender);
  const int Redraws = L.Redraws;
  E->SetVisible(vmRender);
  EXPECT_EQ(E->Visible(), vmRender);
  EXPECT_EQ(L.Redraws, Redraws + 1);
}

TEST_F(GeometryTest, RenamingToTheSameTextDoesNothing) {
  TRecordingList L;
  TPointEntity* E = AddEntity(L, "Hull");
  L.Messages.clear();
  E->SetName("Hull");
  EXPECT_TRUE(L.Messages.empty());
  EXPECT_TRUE(L.Undone.empty());
  // Names are compared with their letter case here, so HULL is a real change. The undo record
  // holds Hull because the entity is pushed before its name is replaced.
  E->SetName("HULL");
  EXPECT_EQ(E->GetName(), "HULL");
  EXPECT_EQ(L.Undone, (std::vector<std::string>{"Hull"}));
  EXPECT_EQ(L.Count("TGeoGeometryChange"), 1);
}

TEST_F(GeometryTest, AUserRenameToATakenNameIsAnnouncedAndIncremented) {
  auto& Headless = HeadlessPlatformServices();
  // The headless services are shared between tests, so messages left by an earlier one are dropped
  // first.
  Headless.Messages.clear();
  TRecordingList L;
  AddEntity(L, "Deck");
  TPointEntity* E = AddEntity(L, "Hull");
  // The clash is found without regard to case, DECK against Deck. The typed letters are kept and a
  // number is added, giving DECK1.
  E->SetUIName("DECK");
  EXPECT_EQ(E->GetName(), "DECK1");
  ASSERT_EQ(Headless.Messages.size(), 1u);
  EXPECT_EQ(Headless.Messages[0], "Name DECK already exists, name incremented to DECK1");
  // Changing only the letter case of its own name is no clash.
  E->SetUIName("deck1");
  EXPECT_EQ(E->GetName(), "deck1");
  EXPECT_EQ(Headless.Messages.size(), 1u);
}

TEST_F(GeometryTest, InitialiseNameUsesTheKindWithoutSpaces) {
  TRecordingList L;
  auto* E = static_cast<TSurfaceEntity*>(L.Add(std::make_unique<TSurfaceEntity>()));
  // The stem is the data class name TBSplineSurface without its T, followed by the first free
  // number: 1 here, then 2 for the next entity in the same list.
  EXPECT_EQ(E->InitialiseName(""), "BSplineSurface1");
  auto* F = static_cast<TSurfaceEntity*>(L.Add(std::make_unique<TSurfaceEntity>()));
  EXPECT_EQ(F->InitialiseName(""), "BSplineSurface2");
  // An entity that already has a name keeps it and the suggested one is not used.
  EXPECT_EQ(F->InitialiseName("Other"), "BSplineSurface2");
  TSurfaceEntity Loose;
  EXPECT_EQ(Loose.InitialiseName("X"), "");
}

TEST_F(GeometryTest, MissingCapabilitiesRaiseNamingTheClass) {
  TPointEntity E;
  TPolyline Polyline;
  TBSpline BSpline;
  TSurfaces Surfaces;
  const TMPlane Plane{{0, 0, 1}, 0};
  // Each case pairs the exact text with the call that raises it. All but the last name the actual
  // class, TPointEntity, although the methods are those of TGeometry.
  const std::vector<std::pair<std::string, std::function<void()>>> Cases = {
      {"TGeometry.AsPolyline - TPointEntity does not implement AsPolyline", [&] { E.AsPolyline(Polyline); }},
      {"TGeometry.AsBSpline - TPointEntity does not implement AsBSpline", [&] { E.AsBSpline(BSpline); }},
      {"TGeometry.AsSurfaces - TPointEntity does not implement AsSurfaces", [&] { E.AsSurfaces(Surfaces); }},
      {"TGeometry.GetDesignDraught - TPointEntity does not implement design draught",
       [&] { E.GetDesignDraught(); }},
      {"TGeometry.SetDesignDraught - TPointEntity does not implement design draught",
       [&] { E.SetDesignDraught(1); }},
      {"TGeometry.GetHydrostatics - TPointEntity does not implement Hydrostatics Calculations",
       [&] { E.GetHydrostatics(); }},
      {"TGeometry.EvaluateHydrostatics - TPointEntity does not implement Hydrostatics Calculations",
       [&] { E.EvaluateHydrostatics(Plane); }},
      {"TGeometry.GetSectionArea - TPointEntity does not implement Section Area Calculations",
       [&] { E.GetSectionArea(); }},
      {"TGeometry.EvaluateSectionArea - TPointEntity does not implement Section Area Calculations",
       [&] { E.EvaluateSectionArea(Plane); }},
      {"TGeometry.GetCalculationSections - TPointEntity does not implement Calculation Sections",
       [&] { E.GetCalculationSections(); }},
      {"TGeometry.GetHullRepresentation - TPointEntity does not implement THullRepresentation",
       [&] { E.GetHullRepresentation(); }},
      {"Entry into TGeometry.Expression, This should not happen", [&] { E.Expression("x"); }},
  };
  for (const auto& [Message, Call] : Cases) ExpectMessage(Message, Call);
  // These two queries answer false and null instead of raising, so they can be called on an entity
  // of any capability.
  EXPECT_FALSE(E.GetHasDesignDraught());
  EXPECT_EQ(E.PlaneIntersectionPoints(Plane), nullptr);
}

TEST_F(GeometryTest, TheObjectMenuOfAPlainEntityOnlyShowsAttributes) {
  TRecordingList L;
  TPointEntity* E = AddEntity(L, "A");
  // With gsEdit in place an Edit item would come first, as the next test shows.
  E->FStyle.Exclude(gsEdit);
  TGMenuItem* Menu = E->ObjectMenu();
  ASSERT_NE(Menu, nullptr);
  ASSERT_EQ(Menu->Count(), 1);
  EXPECT_EQ(Menu->Items(0)->Caption, "Show Attributes...");
  EXPECT_TRUE(Menu->Items(0)->Default);
  EXPECT_EQ(Menu->Caption, "Point Entity");
  EXPECT_EQ(Menu->ImageIndex, 40);
  L.Messages.clear();
  Menu->Items(0)->Click();
  EXPECT_EQ(L.Messages, (std::vector<std::string>{"TGeoShowAttributesPanel"}));
  // Reading the menu again asks other popups to close.
  L.Messages.clear();
  E->ObjectMenu();
  EXPECT_EQ(L.Messages, (std::vector<std::string>{"TGeoClearHulvanePopup"}));
}

TEST_F(GeometryTest, TheEditItemFollowsTheEditingState) {
  TRecordingList L;
  TPointEntity* E = AddEntity(L, "A");
  TGMenuItem* Menu = E->ObjectMenu();
  ASSERT_EQ(Menu->Count(), 2);
  EXPECT_EQ(Menu->Items(0)->Caption, "Edit");
  // The click changes two places that must agree: the editing flag of the entity and the edit
  // object of its list.
  Menu->Items(0)->Click();
  EXPECT_TRUE(E->Editing());
  EXPECT_EQ(L.EditObject(), E);
  // The menu is asked for again after each click, so the caption read belongs to the current
  // state.
  EXPECT_EQ(E->ObjectMenu()->Items(0)->Caption, "Finish Editing");
  E->ObjectMenu()->Items(0)->Click();
  EXPECT_FALSE(E->Editing());
  EXPECT_EQ(E->ObjectMenu()->Items(0)->Caption, "Edit");
}

TEST_F(GeometryTest, EditOptionsFollowStylesAndTheAddingState) {
  TPointEntity E;
  E.FStyle = TGeomStyles{gsSelectPoint, gsEdit, gsAddPoint};
  EXPECT_EQ(E.EditOptions(), (TInterfaceOptions{ioSelect, ioMouseDrag, ioCaptureKeyboard}));
  // Adding a point swaps ioSelect for ioCaptureMouse, while dragging and the keyboard stay as they
  // were. The popup menu is off for as long as this state lasts.
  E.SetState(TGeomStates{gsAddingPoint});
  EXPECT_EQ(E.EditOptions(), (TInterfaceOptions{ioMouseDrag, ioCaptureKeyboard, ioCaptureMouse}));
  EXPECT_FALSE(E.EnablePopupMenu());
}

TEST_F(GeometryTest, PickingMeasuresScreenDistancesToThePoints) {
  RecordingGraphics View; // pixel = 10 x world, Y up
  TPointEntity E;
  E.AddPoint(0, 0, 0);
  E.AddPoint(10, 0, 0);
  // The points land on pixels (0, 0) and (100, 0), so a click at (100, 30) is 30 from the nearer
  // one.
  EXPECT_NEAR(E.SelectByPoint(TPoint{100, 30}, View), 30, 1e-9);
  EXPECT_TRUE(E.SelectByRegion(TRect{95, -5, 105, 5}, View));
  EXPECT_FALSE(E.SelectByRegion(TRect{101, -5, 110, 5}, View));
  // The right and bottom edges are outside.
  EXPECT_FALSE(E.SelectByRegion(TRect{90, -5, 100, 5}, View));
  TPointEntity Empty;
  // 1e33 is the answer for no hit, larger than any real pixel distance, so a search for the
  // nearest entity passes over it.
  EXPECT_EQ(Empty.SelectByPoint(TPoint{0, 0}, View), 1e33);
  E.SetVisible(vmHide);
  // A point lies exactly under this click and would measure 0 if the entity were shown.
  EXPECT_EQ(E.SelectByPoint(TPoint{0, 0}, View), 1e33);
  EXPECT_FALSE(E.SelectByRegion(TRect{-5, -5, 5, 5}, View));
}

TEST_F(GeometryTest, ZoomingToSelectedPointsFallsBackToTheBounds) {
  RecordingGraphics View;
  TPointEntity E;
  E.AddPoint(0, 0, 0);
  E.AddPoint(4, 2, 0);
  E.AddPoint(8, 6, 0);
  // Nothing is selected yet, so the box spans all three points and MaxX is 8. With the first two
  // selected it shrinks to (4, 2).
  TMaxMin Box = E.SelectionZoomExtents(View);
  EXPECT_DOUBLE_EQ(Box.MaxX, 8);
  E.GetPointObject(0)->Selected = true;
  E.GetPointObject(1)->Selected = true;
  Box = E.SelectionZoomExtents(View);
  EXPECT_DOUBLE_EQ(Box.MaxX, 4);
  EXPECT_DOUBLE_EQ(Box.MaxY, 2);
}

TEST_F(GeometryTest, SelectAllSelectsEveryPointWhileEditing) {
  TRecordingList L;
  TPointEntity* E = AddEntity(L, "A", 3);
  // Outside editing the call leaves the points alone. The later call goes through the list and
  // reaches them because the entity is then being edited.
  E->SelectAll();
  EXPECT_FALSE(E->GetPointObject(0)->Selected);
  E->SetEditing(true);
  L.SelectAll();
  for (int I = 0; I < 3; ++I) EXPECT_TRUE(E->GetPointObject(I)->Selected);
}

TEST_F(GeometryTest, DrawingThroughTheListUsesTheEntityColourRules) {
  RecordingGraphics View;
  TRecordingList L;
  TPointEntity* E = AddEntity(L, "A");
  E->SetColor(0x123456);
  E->DrawEntity(View);
  // LastDrawColor is read from the view inside Draw, so this proves the line colour was set before
  // Draw was called.
  EXPECT_EQ(E->LastDrawColor, 0x123456);
  E->SetVisible(vmBoundsBox);
  View.Items.clear();
  E->DrawEntity(View);
  // A box has 12 edges. The entity's own Draw would add one line between its two points, so
  // exactly 12 shows that it was not called.
  EXPECT_EQ(View.Count(RecordingGraphics::kLine), 12);
  E->SetVisible(vmHide);
  View.Items.clear();
  E->DrawEntity(View);
  EXPECT_TRUE(View.Items.empty());
  E->SetVisible(vmShow);
  // The view starts with an unrelated colour, so the one seen by Draw can only come from the
  // argument. The entity's own colour must survive the call.
  View.SetLineColor(0x777777);
  E->DrawWithColor(0x00FF00, View);
  EXPECT_EQ(E->LastDrawColor, 0x00FF00);
  EXPECT_EQ(E->Color(), 0x123456);
}

TEST_F(GeometryTest, DrawSwitchesNeedTheirCapability) {
  TRecordingList L;
  TPointEntity* E = AddEntity(L, "A");
  E->SetDrawOutline(true);
  EXPECT_FALSE(E->DrawOutline());
  E->FStyle.Include(gsHasOutline);
  E->FStyle.Include(gsHasSurfaceCurvature);
  // The two switches refresh differently: the outline undraws this one entity, while surface
  // curvature redraws the whole list.
  const int Undraws = L.EntityUndraws;
  E->SetDrawOutline(true);
  EXPECT_TRUE(E->DrawOutline());
  EXPECT_EQ(L.EntityUndraws, Undraws + 1);
  const int Redraws = L.Redraws;
  E->SetDrawSurfaceCurvature(true);
  EXPECT_TRUE(E->DrawSurfaceCurvature());
  EXPECT_EQ(L.Redraws, Redraws + 1);
  // Contours switch on only when the document has some.
  E->FStyle.Include(gsHasContours);
  // ContoursToGive is still null, so the capability alone does not turn the switch on.
  E->SetDrawContours(true);
  EXPECT_FALSE(E->DrawContours());
}

TEST_F(GeometryTest, DrawContoursSwitchesOffWhenTheContoursAreGone) {
  TRecordingList L;
  TContours Contours;
  Contours.AddContour(ccX, 1.0);
  // The list only borrows the contours, which stay owned by this test.
  L.ContoursToGive = &Contours;
  TPointEntity* E = AddEntity(L, "A");
  E->FStyle.Include(gsHasContours);
  E->SetDrawContours(true);
  EXPECT_TRUE(E->DrawContours());
  EXPECT_TRUE(E->GetCanDrawContours());
  L.ContoursToGive = nullptr;
  // Nothing tells the entity that the contours went away. Asking DrawContours finds out and also
  // clears gsContours from the state, so this call has to come before the check of the state.
  EXPECT_FALSE(E->DrawContours());
  EXPECT_FALSE(E->State().Contains(gsContours));
}

TEST_F(GeometryTest, CanDrawRulesFollowEditingDraggingAndSettings) {
  TRecordingList L;
  TPointEntity* E = AddEntity(L, "A");
  E->FStyle.Include(gsHasSurfaceCurvature);
  E->FStyle.Include(gsHasCurveCurvature);
  E->FStyle.Include(gsHasSectionArea);
  // The flags are written directly, past the setters and their capability checks, so only the
  // drawing rules are under test.
  E->SetState(TGeomStates{gsSurfaceCurvature, gsCalculationSections});
  EXPECT_TRUE(E->GetCanDrawSurfaceCurvature());
  EXPECT_TRUE(E->GetCanDrawCalculationSections());
  EXPECT_FALSE(E->GetCanDrawCurveCurvature());
  EXPECT_TRUE(E->GetCanDrawOutline());
  // Editing turns curve curvature and parameters on and calculation sections off, with no change
  // to the flags set above.
  E->SetEditing(true);
  EXPECT_TRUE(E->GetCanDrawCurveCurvature());
  EXPECT_FALSE(E->GetCanDrawCalculationSections());
  EXPECT_TRUE(E->GetCanDrawParameters());
  TGeometrySettings& S = GeometrySettings();
  const TGeometrySettings Saved = S;
  S.ShowSurfaceCurvatureWhileDragging = false;
  // The drag flag is added to the state rather than replacing it, as losing gsSurfaceCurvature
  // would make the next check pass for the wrong reason.
  E->SetState(E->State() + TGeomStates{gsMouseDown});
  EXPECT_FALSE(E->GetCanDrawSurfaceCurvature());
  S.ShowSurfaceCurvatureWhileEditing = false;
  // The drag is over but editing goes on, so the editing setting now decides.
  E->SetState(E->State() - TGeomStates{gsMouseDown});
  EXPECT_FALSE(E->GetCanDrawSurfaceCurvature());
  // A failed EXPECT does not leave the test, so the settings are restored even then.
  S = Saved;
}

TEST_F(GeometryTest, InfoMessagesAreFiledUnderTheEntityInItsList) {
  TRecordingList L;
  TPointEntity* E = AddEntity(L, "Hull");
  TInfoMessage M;
  M.Caption = "Gap at the stem";
  E->TrackInfo(M, nullptr);
  TObjectInfo* Info = L.InfoMessages().GetObjectByReference(E);
  ASSERT_NE(Info, nullptr);
  EXPECT_EQ(Info->Caption(), "Hull");
  EXPECT_EQ(Info->Count(), 1);
  // Deleting the entity removes its entry from the messages as well, so Info must not be used
  // after this.
  L.Delete(E);
  EXPECT_EQ(L.InfoMessages().Count(), 0);
}

TEST_F(GeometryTest, WithoutAFrameFactoryNoFrameIsMade) {
  TPointEntity E;
  EXPECT_EQ(E.EditFrame(nullptr), nullptr);
  struct TFakeFrame : IGeometryEditFrame {
    int Updates = 0;
    TGeometryFrameObject* Object = nullptr;
    void UpdateFrame() override { ++Updates; }
    void ReleaseObject() override { Object = nullptr; }
  };
  TFakeFrame* Made = nullptr;
  RegisterEditFrameFactory("TDefaultGeometryFrame", [&](TGeometryFrameObject& O, void*) {
    Made = new TFakeFrame;
    Made->Object = &O;
    return Made;
  });
  // The null answered before the factory existed is not remembered; the next call tries again and
  // makes the frame.
  EXPECT_EQ(E.EditFrame(nullptr), Made);
  // A rename refreshes the open frame once.
  E.SetName("Renamed");
  EXPECT_EQ(Made->Updates, 1);
  E.FreeFrame();
  EXPECT_EQ(E.Frame(), nullptr);
  // The registry outlives this test and the factory refers to the local Made, so it has to be
  // unregistered before the test returns.
  RegisterEditFrameFactory("TDefaultGeometryFrame", nullptr);
}
