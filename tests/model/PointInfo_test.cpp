/*
 * Checks three helpers of the entity model: point records that carry a screen position and a
 * selection, the colours an entity takes from its state, and cached forms that rebuild on demand.
 * The colour test needs a list, since the entity being edited there changes how the others look.
 */
#include "model/PointInfo.h"

#include <gtest/gtest.h>

#include "foundation/Exception.h"
#include "model/GeometrySettings.h"
#include "model/ModelFixtures.h"
#include "support/RecordingGraphics.h"

using namespace hulvane;
using namespace hulvane::testing;

namespace {

// A cached form that counts its rebuilds and drawings and can be told to fail.
class TCountingRepresentation : public TGeometryRepresentation {
public:
  using TGeometryRepresentation::TGeometryRepresentation;
  int Rebuilds = 0, Draws = 0;
  bool Fail = false;

protected:
  void DoDraw(IGraphics&) override { ++Draws; }
  void DoUndraw(IGraphics&) override {}
  void DoUpdate() override {
    // Counted before the throw, so a failed attempt shows up too.
    ++Rebuilds;
    if (Fail) throw Exception("rebuild failed");
    FSize.Clear();
    FSize.Add(1, 2, 3);
  }
};

} // namespace

TEST(PointInfo, AssignProjectsOnlyWithAView) {
  RecordingGraphics View;
  TRPointInfo Info;
  // At 10 pixels a unit with Y turned over, (1, 2) becomes (10, -20). Without a view the old
  // position stays.
  Info.Assign(TMVector{1, 2, 0}, true, &View, true);
  EXPECT_EQ(Info.Screen(), (TPoint{10, -20}));
  Info.Assign(TMVector{5, 5, 0}, false, nullptr, false);
  EXPECT_EQ(Info.Screen(), (TPoint{10, -20}));
  EXPECT_FALSE(Info.CanSelect());
}

TEST(PointInfo, APointObjectCarriesItsSelection) {
  TRPoint P(TMVector{1, 2, 3});
  P.Selected = true;
  TRPointInfo Info;
  Info.Assign(&P, nullptr, true);
  EXPECT_TRUE(Info.Selected());
  EXPECT_TRUE(Info.CanSelect());
  // Written through to P, which must outlive the record.
  Info.SetSelected(false);
  EXPECT_FALSE(P.Selected);
  Info.Assign(nullptr, nullptr, true);
  EXPECT_FALSE(Info.CanSelect());
  EXPECT_FALSE(Info.Selected());
  Info.SetSelected(true); // no point: nothing to select, nothing breaks
  EXPECT_EQ(Info.Point(), nullptr);
}

TEST(GeometryColors, TheEditedEntityShowsItsOwnColourAndDimsTheOthers) {
  RegisterTestEntityClasses();
  const TGeometrySettings& S = GeometrySettings();
  TRecordingList L;
  TPointEntity* Edited = AddEntity(L, "Edited");
  TPointEntity* Other = AddEntity(L, "Other");
  TPointEntity* Chosen = AddEntity(L, "Chosen");
  Edited->SetColor(0x0000FF);
  EXPECT_EQ(Other->Colors().LineColor(), S.DrawColor);
  L.SetEditObject(Edited);
  Chosen->SetSelected(true);
  // Edited must be selected too, or the next line would not show that its own colour wins over
  // SelectColor.
  ASSERT_TRUE(Edited->Selected());
  EXPECT_EQ(Edited->Colors().LineColor(), 0x0000FF);
  EXPECT_EQ(Other->Colors().LineColor(), S.NonEditColor);
  EXPECT_EQ(Chosen->Colors().LineColor(), S.SelectColor);
  // Without the dimming style the others keep their colours.
  Edited->FStyle.Exclude(gsDimNonEditGeometry);
  EXPECT_EQ(Other->Colors().LineColor(), S.DrawColor);
  EXPECT_EQ(Other->Colors().GrayedColor(), S.NonEditColor);
  EXPECT_EQ(Other->Colors().StartColor(), S.StartColor);
}

TEST(GeometryRepresentation, DrawingRebuildsFirstAndDrawsOnlyWhenVisible) {
  TCountingRepresentation R(nullptr);
  RecordingGraphics View;
  R.SetVisible(false);
  // Even a hidden form is rebuilt; only the drawing is skipped. ForceDraw then finds it valid and
  // ignores visibility.
  R.Draw(View);
  EXPECT_EQ(R.Rebuilds, 1);
  EXPECT_EQ(R.Draws, 0);
  R.ForceDraw(View);
  EXPECT_EQ(R.Rebuilds, 1);
  EXPECT_EQ(R.Draws, 1);
  R.Invalidate();
  // Asking for the size rebuilds an invalidated form.
  EXPECT_DOUBLE_EQ(R.Size().MaxZ, 3);
  EXPECT_EQ(R.Rebuilds, 2);
}

TEST(GeometryRepresentation, AFailedRebuildLeavesNoFlagSet) {
  TCountingRepresentation R(nullptr);
  R.Fail = true;
  EXPECT_THROW(R.Update(), Exception);
  // The flag is cleared although the rebuild threw, so it does not prove success.
  EXPECT_FALSE(R.Invalidated());
  EXPECT_TRUE(R.CanDraw());
}
