#include "model/document/GeometryInterface.h"

#include <gtest/gtest.h>

#include "foundation/TestSupport.h"
#include "model/GeometryClasses.h"
#include "model/GeometrySettings.h"
#include "support/FakeOpenGLView.h"
#include "support/RecordingGraphics.h"

namespace {

using namespace hulvane;

// An entity at a fixed screen distance from any click, hit or missed by every rectangle.
class TPickable : public TGeometry {
public:
  static constexpr TClassDescriptor ClassInfo{"TPickable", &TGeometry::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  TPickable() {
    FStyle.Include(gsSelectPoint);
    FStyle.Include(gsSelectRect);
    FStyle.Include(gsDoNotPurge);
    FStyle.Include(gsEdit);
  }
  double SelectByPoint(const TPoint&, IGraphics&) override { return Distance; }
  bool SelectByRegion(const TRect&, IGraphics&) override { return InRegion; }
  // The default is out of reach of a click: the tests below have 25 picked and 31 missed.
  double Distance = 100;
  bool InRegion = true;
};

class TPickableClass : public TGeometryClassOf<TPickable> {
public:
  std::string DataClassName() const override { return "TPickable"; }
};
const TPickableClass PickableClass;
// Defined out of line because it returns PickableClass, whose type can only be written once
// TPickable is complete.
const TGeometryClassDescriptor& TPickable::GeometryClass() const { return PickableClass; }

class GeometryPickingTest : public ::testing::Test {
protected:
  // Runs before each test, so the same descriptor is registered repeatedly in one process and the
  // call has to accept that.
  void SetUp() override { RegisterGeometryClass(PickableClass); }
  TPickable* Add(const std::string& Name, double Distance) {
    auto P = std::make_unique<TPickable>();
    P->SetName(Name);
    P->Distance = Distance;
    // The document takes ownership; the returned pointer is borrowed and serves to change the
    // distance later.
    return static_cast<TPickable*>(Doc.Add(std::move(P)));
  }
  TGeometryInterface Doc;
  hulvane::testing::RecordingGraphics View;
};

TEST_F(GeometryPickingTest, HighlightedEntityWinsWithinThePickRadius) {
  TPickable* Far = Add("Far", 25);
  TPickable* Near = Add("Near", 2);
  Doc.SetHighlightObject(Far);
  TSelectAction Action = saDoNothing;
  // Near is closer, 2 against 25, but Far is highlighted and 25 is still within reach, so Far is
  // taken.
  Doc.SelectByPoint({10, 10}, View, {}, Action);
  EXPECT_TRUE(Far->Selected());
  EXPECT_FALSE(Near->Selected());
  EXPECT_EQ(Action, saShowContextMenu);

  // Without a highlight the nearest one is taken; nothing within reach asks for a rectangle.
  Doc.SetHighlightObject(nullptr);
  Doc.SelectByPoint({10, 10}, View, {}, Action);
  EXPECT_TRUE(Near->Selected());
  EXPECT_FALSE(Far->Selected());
  // With 40 and 31 both entities are out of reach, so the click also drops the selection that Near
  // had.
  Near->Distance = 40;
  Far->Distance = 31;
  Doc.SelectByPoint({10, 10}, View, {}, Action);
  EXPECT_EQ(Action, saDragRectangle);
  EXPECT_EQ(Doc.NumSelected(), 0);
}

// A highlight under the mouse changes only the overlay: with a view the document asks it to draw
// the overlay again over its kept picture instead of a whole frame; the scene leaves the highlight
// to the overlay.
TEST_F(GeometryPickingTest, AHighlightChangeRedrawsTheOverlayNotTheScene) {
  // Counts raw draws, so the test can tell a draw made for the scene from one made for the
  // overlay.
  struct TDrawnRaw : TPickable {
    int Drawn = 0;
    void DrawRaw(IGraphics&) override { ++Drawn; }
    TGeometryHighlightGroup GetHighlightGroup() const override { return hgPolyline; }
  };
  auto* Line = static_cast<TDrawnRaw*>(Doc.Add(std::make_unique<TDrawnRaw>()));
  Line->Distance = 5;
  Line->SetVisible(vmShow);
  hulvane::testing::FakeOpenGLView Window;
  int SceneRedraws = 0;
  // Assigned after the entity is added and shown, so redraws caused by that setup are not counted.
  Doc.OnRedraw = [&](TObject*) { ++SceneRedraws; };

  // Without a view the document redraws as before.
  Doc.HighlightLocation({0, 0}, View);
  EXPECT_EQ(Doc.HighlightObject(), Line);
  EXPECT_EQ(SceneRedraws, 1);

  Doc.SetWindow(&Window);
  Doc.ClearHighlightObject();
  EXPECT_EQ(SceneRedraws, 1) << "no whole frame for a highlight";
  EXPECT_EQ(Window.Invalidations, 1) << "the fake view keeps no picture: its overlay redraw is a frame";
  Doc.HighlightLocation({0, 0}, View);
  EXPECT_EQ(Window.Invalidations, 2);
  Doc.HighlightLocation({0, 0}, View); // the same entity: nothing to draw
  EXPECT_EQ(Window.Invalidations, 2);
  EXPECT_EQ(SceneRedraws, 1);

  Line->Drawn = 0;
  Doc.Draw(View);
  // The scene's own count is the baseline; the highlight is still set here, and the overlay must
  // add exactly one draw to it.
  const int InScene = Line->Drawn;
  Doc.DrawOverlay(View);
  EXPECT_EQ(Line->Drawn, InScene + 1) << "the overlay draws the highlighted entity";
  Doc.ClearHighlightObject();
  Line->Drawn = 0;
  Doc.DrawOverlay(View);
  EXPECT_EQ(Line->Drawn, 0);
  Doc.SetWindow(nullptr);
  // The callback refers to the local SceneRedraws, which is gone by the time the fixture destroys
  // Doc.
  Doc.OnRedraw = nullptr;
}

TEST_F(GeometryPickingTest, CtrlClickAddsToTheSelection) {
  TPickable* A = Add("A", 50);
  TPickable* B = Add("B", 5);
  A->SetSelected(true);
  TSelectAction Action = saDoNothing;
  // A at 50 is out of reach of this click and stays selected only because Ctrl keeps the old
  // selection; B at 5 is hit and joins it.
  Doc.SelectByPoint({0, 0}, View, TShiftState{ssCtrl}, Action);
  EXPECT_TRUE(A->Selected());
  EXPECT_TRUE(B->Selected());
}

TEST_F(GeometryPickingTest, RectangleOfThreePixelsSelectsNothing) {
  TPickable* A = Add("A", 5);
  TSelectAction Action = saDoNothing;
  // InRegion is true, so it is the document that refuses: one side of 3 is enough, although the
  // other is 100, and Action is left as it was. A side of 4 is accepted.
  Doc.SelectByRect(TRect{0, 0, 3, 100}, View, {}, Action);
  EXPECT_FALSE(A->Selected());
  EXPECT_EQ(Action, saDoNothing);
  Doc.SelectByRect(TRect{0, 0, 4, 100}, View, {}, Action);
  EXPECT_TRUE(A->Selected());
  EXPECT_EQ(Action, saShowContextMenu);
}

TEST_F(GeometryPickingTest, FindObjectAndInformation) {
  Add("A", 10);
  TPickable* B = Add("B", 10);
  Add("C", 3)->SetVisible(vmHide);
  // C is nearest at 3 but hidden, so it is passed over. A and B tie at 10, and the one added first
  // wins.
  EXPECT_EQ(Doc.FindObject({0, 0}, View, 30)->GetName(), "A");
  B->Distance = 4;
  EXPECT_EQ(Doc.FindObject({0, 0}, View, 30), B);
  // The limit is exclusive: B at distance 4 is not found with a limit of 4.
  EXPECT_EQ(Doc.FindObject({0, 0}, View, 4), nullptr);
  EXPECT_EQ(Doc.SelectInformation({0, 0}, View), PickableClass.EntityName() + ": B");
}

TEST_F(GeometryPickingTest, ContextMenuOfTheSelection) {
  EXPECT_EQ(Doc.ObjectMenu(), nullptr);
  TPickable* A = Add("A", 10);
  TPickable* B = Add("B", 10);
  // Entities without a selection give no menu, just like the empty document above.
  EXPECT_EQ(Doc.ObjectMenu(), nullptr);
  A->SetSelected(true);
  B->SetSelected(true);
  TGMenuItem* Menu = Doc.ObjectMenu();
  ASSERT_NE(Menu, nullptr);
  EXPECT_EQ(Menu->Caption, "Multiple Selection");
  ASSERT_EQ(Menu->Count(), 1);
  EXPECT_EQ(Menu->Items(0)->Caption, "No Actions");
  EXPECT_FALSE(Menu->Items(0)->Enabled);
}

// With a view: the edit object becomes its editor, drawing outside the view's update brackets
// itself, and a finished macro zooms the view to everything.
TEST_F(GeometryPickingTest, ViewReceivesEditorDrawingAndZoom) {
  hulvane::testing::FakeOpenGLView Window;
  Doc.SetWindow(&Window);
  TPickable* A = Add("A", 10);
  Doc.SetEditObject(A);
  EXPECT_EQ(Window.EditorInterface(), A);
  Doc.SetEditObject(nullptr);
  EXPECT_EQ(Window.EditorInterface(), nullptr);

  // Another colour is set first, so finding DrawColor afterwards shows that Draw set it and also
  // closed the update it needed.
  Window.SetLineColor(0x123456);
  Doc.Draw(*A);
  EXPECT_FALSE(Window.InState(vsUpdating));
  EXPECT_EQ(Window.GetLineColor(), GeometrySettings().DrawColor);

  const int Renders = Window.Renders;
  Doc.ResizeAndRedraw();
  // Only growth is checked, which leaves open how many frames the zoom takes.
  EXPECT_GT(Window.Renders, Renders);
  Doc.SetWindow(nullptr);
}

} // namespace
