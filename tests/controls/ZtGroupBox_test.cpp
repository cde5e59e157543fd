#include "controls/ZtGroupBox.h"

#include <gtest/gtest.h>

#include <string>

namespace hulvane {
namespace {

// A group box of a named form.
struct TFakeGroupBox : IZtGroupBoxStateHolder {
  TFakeGroupBox(std::string AOwner, std::string AName, TZtGroupBoxState AInitial = gsExpanded)
      : Owner(std::move(AOwner)), Name(std::move(AName)), Initial(AInitial) {}
  std::string GroupName() const override { return Name; }
  std::string OwnerName() const override { return Owner; }
  TZtGroupBoxState State() const override { return Current; }
  void SetState(TZtGroupBoxState AState) override { Current = AState; }
  TZtGroupBoxState InitialState() const override { return Initial; }
  std::string Owner, Name;
  TZtGroupBoxState Initial;
  TZtGroupBoxState Current = gsExpanded;
};

TEST(GroupBoxGeometry, CollapsedHeightFromFontHeightAndBorder) {
  EXPECT_EQ(GroupBoxCollapsedHeight(-11, 0), 24); // an 8-point font at 96 dots per inch
  EXPECT_EQ(GroupBoxCollapsedHeight(-11, 2), 28);
  EXPECT_EQ(GroupBoxCollapsedHeight(-11, -3), 24) << "a negative border counts as none";
}

TEST(GroupBoxGeometry, StripTextGlyphAndFrame) {
  const TZtGroupBoxGeometry G = GroupBoxGeometry(200, 100, -11, 2, true, false);
  EXPECT_EQ(G.Strip, (TRect{14, 2, 186, 20}));
  EXPECT_EQ(G.TextRect, (TRect{19, 4, 161, 17}));
  EXPECT_EQ(G.GlyphRect, (TRect{170, 4, 183, 17}));
  EXPECT_EQ(G.Frame, (TRect{2, 10, 198, 98}));
  const TZtGroupBoxGeometry P = GroupBoxGeometry(200, 100, -11, 2, false, true);
  EXPECT_EQ(P.Strip.Bottom, 18) << "two pixels lower without visual styles";
  EXPECT_EQ(P.TextRect.Left, 20);
  EXPECT_EQ(P.TextRect.Top, 5);
  EXPECT_EQ(GroupBoxClientRect(TRect{0, 15, 200, 100}, 2), (TRect{2, 21, 198, 98}));
}

TEST(GroupBoxStates, RememberedPerFormAndGroupName) {
  TZtGroupBoxFormStates States;
  TFakeGroupBox A("EditFrameA", "GroupBox1");
  States.RetrieveGroupBoxState(A);
  EXPECT_EQ(A.Current, gsExpanded);
  A.SetState(gsCollapsed);
  States.StoreGroupBoxState(A);

  // Another frame class with a group of the same name keeps its own state.
  TFakeGroupBox B("EditFrameB", "GroupBox1");
  States.RetrieveGroupBoxState(B);
  EXPECT_EQ(B.Current, gsExpanded);
  // A second instance of the first frame class (same name) shares the state; case is ignored.
  TFakeGroupBox A2("editframea", "GROUPBOX1");
  States.RetrieveGroupBoxState(A2);
  EXPECT_EQ(A2.Current, gsCollapsed);

  EXPECT_EQ(States.Count(), 2);
  EXPECT_EQ(States.Item(0).Count(), 1);
}

TEST(GroupBoxStates, AnUnknownGroupTakesItsInitialStateWhichIsRecorded) {
  TZtGroupBoxFormStates States;
  TFakeGroupBox A("Form", "Options", gsCollapsed);
  States.RetrieveGroupBoxState(A);
  EXPECT_EQ(A.Current, gsCollapsed);
  ASSERT_EQ(States.Item(0).Count(), 1);
  EXPECT_EQ(States.Item(0).Item(0).State(), gsCollapsed);
  // Storing a group never retrieved appends it (and its form).
  TFakeGroupBox C("Other", "X");
  C.SetState(gsCollapsed);
  States.StoreGroupBoxState(C);
  EXPECT_EQ(States.Count(), 2);
  EXPECT_EQ(States.Item(1).Item(0).State(), gsCollapsed);
}

} // namespace
} // namespace hulvane
