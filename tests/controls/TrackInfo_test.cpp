#include "controls/TrackInfo.h"

#include <gtest/gtest.h>

#include "foundation/TestSupport.h"
#include "support/RecordingGraphics.h"

using namespace hulvane;
using namespace hulvane::testing;

namespace {

TInfoMessage MessageAbout(const TObject* Reference, const std::string& Caption,
                          const std::string& ObjectCaption = {}) {
  TInfoMessage M;
  M.Caption = Caption;
  M.ObjectCaption = ObjectCaption;
  if (Reference != nullptr) M.SetReference(Reference);
  return M;
}

// A graphic that counts how often it was freed.
struct TCountedGraphic : TObject {
  explicit TCountedGraphic(int& AFreed) : Freed(AFreed) {}
  ~TCountedGraphic() override { ++Freed; }
  int& Freed;
};

} // namespace

TEST(TrackInfo, MessagesAreGroupedByTheObjectTheyAreAbout) {
  TObject Hull, Deck;
  TTrackInfo Track;
  Track.TrackInfo(MessageAbout(&Hull, "Gap at stem", "Hull"), nullptr);
  Track.TrackInfo(MessageAbout(&Hull, "Kink at keel"), nullptr);
  Track.TrackInfo(MessageAbout(&Deck, "Open edge", "Deck"), nullptr);
  Track.TrackInfo(MessageAbout(nullptr, "General"), nullptr);
  Track.TrackInfo(MessageAbout(nullptr, "Also general"), nullptr);
  ASSERT_EQ(Track.Count(), 3);
  EXPECT_EQ(Track.GetObject(0)->Count(), 2);
  EXPECT_EQ(Track.GetObject(0)->Caption(), "Hull");
  EXPECT_EQ(Track.GetObjectByReference(&Deck), Track.GetObject(1));
  EXPECT_EQ(Track.GetObjectByReference(nullptr)->Count(), 2);
  EXPECT_EQ(Track.GetObject(0)->GetItem(1)->Reference(), &Hull);
  EXPECT_EQ(Track.GetObject(3), nullptr);

  std::vector<std::string> Lines{"old"};
  Track.PopulateListBox(Lines);
  EXPECT_EQ(Lines, (std::vector<std::string>{"Hull", " Gap at stem", " Kink at keel", "Deck", " Open edge",
                                             "", " General", " Also general"}));
  TConsoleLines Console;
  Track.PopulateConsole();
  EXPECT_EQ(Console.Lines, Lines);
}

TEST(TrackInfo, ClearingAnObjectFreesItsMessagesAndGraphics) {
  TObject Hull, Deck;
  int Freed = 0;
  TTrackInfo Track;
  Track.TrackInfo(MessageAbout(&Hull, "a"), std::make_unique<TCountedGraphic>(Freed));
  Track.TrackInfo(MessageAbout(&Deck, "b"), std::make_unique<TCountedGraphic>(Freed));
  Track.ClearInfo(&Hull);
  EXPECT_EQ(Freed, 1);
  ASSERT_EQ(Track.Count(), 1);
  EXPECT_EQ(Track.GetObject(0)->Reference(), &Deck);
  Track.ClearInfo(&Hull); // nothing left of it
  Track.Clear();
  EXPECT_EQ(Freed, 2);
  EXPECT_EQ(Track.Count(), 0);
}

TEST(TrackInfo, ItemsDrawTheirBoxOrTheirPositionOrNothing) {
  RecordingGraphics View;
  TInfoMessage Plain = MessageAbout(nullptr, "nothing to show");
  TObjectInfoItem(Plain, nullptr).Draw(View);
  EXPECT_TRUE(View.Items.empty());

  TInfoMessage Boxed = Plain;
  TMaxMin Box;
  Box.Clear();
  Box.Add(0, 0, 0);
  Box.Add(1, 2, 3);
  Boxed.SetExtents(Box);
  TObjectInfoItem(Boxed, nullptr).Draw(View);
  EXPECT_EQ(View.Count(RecordingGraphics::kLine), 12);

  View.Items.clear();
  TInfoMessage Placed = Plain;
  Placed.FPosition = {1, 1, 0};
  Placed.FHasPosition = true;
  TObjectInfoItem(Placed, nullptr).Draw(View);
  ASSERT_EQ(View.Count(RecordingGraphics::kLine), 4);
  // Each stroke of the star passes through the point, 24 pixels long.
  for (const auto& Item : View.Items) {
    const TPoint A = View.WorldToScreen(Item.Points[0]);
    const TPoint B = View.WorldToScreen(Item.Points[1]);
    EXPECT_EQ(A.X + B.X, 20);
    EXPECT_EQ(A.Y + B.Y, -20);
    EXPECT_NEAR(ScreenPointDistance(A, B), 24, 1.5);
  }

  // A graphic is drawn by the installed drawer, and by nothing else.
  View.Items.clear();
  int Drawn = 0;
  SetInfoGraphicDrawer([&](const TObject&, IGraphics&) { return ++Drawn > 0; });
  int Freed = 0;
  TObjectInfoItem(Boxed, std::make_unique<TCountedGraphic>(Freed)).Draw(View);
  SetInfoGraphicDrawer(nullptr);
  EXPECT_EQ(Drawn, 1);
  EXPECT_TRUE(View.Items.empty());
  EXPECT_EQ(Freed, 1);
}
