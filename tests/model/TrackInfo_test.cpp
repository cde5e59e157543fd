/*
 * Checks a collector that groups messages by the object they are about and passes them on as text
 * lines, console output, drawings or tree nodes. The tests report messages through TrackInfo and
 * then look at group order, counts, captions and returned pointers. Ownership is followed with a
 * graphic that raises a counter in its destructor, and tree output with an in-memory tree whose
 * nodes keep the addresses of the collector's own groups and messages.
 */
#include "model/TrackInfo.h"

#include <gtest/gtest.h>

#include "foundation/TestSupport.h"
#include "kernel/Curve.h"
#include "support/RecordingGraphics.h"

using namespace hulvane;
using namespace hulvane::testing;

namespace {

// With a null Reference SetReference is not called at all; the tests expect such messages to share
// one group, which a lookup with a null reference finds.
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
  // Keeps a reference to the caller's counter, so the counter must outlive the graphic. The
  // clearing test therefore declares it before the collector.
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
  // Five messages make three groups in order of first report: two for Hull, one for Deck, two
  // without an object.
  ASSERT_EQ(Track.Count(), 3);
  EXPECT_EQ(Track.GetObject(0)->Count(), 2);
  EXPECT_EQ(Track.GetObject(0)->Caption(), "Hull");
  EXPECT_EQ(Track.GetObjectByReference(&Deck), Track.GetObject(1));
  EXPECT_EQ(Track.GetObjectByReference(nullptr)->Count(), 2);
  EXPECT_EQ(Track.GetObject(0)->GetItem(1)->Reference(), &Hull);
  // Valid indexes are 0 to 2; one past the end gives null instead of failing.
  EXPECT_EQ(Track.GetObject(3), nullptr);

  // The old content must go. Three headings and five messages give eight lines: messages are
  // indented by one space, and the group without an object caption has an empty heading.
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
  // Frees the graphic of the Hull message only; the one for Deck stays alive until Clear raises
  // the counter to 2.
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
  // The two corners span a box with 12 edges, and each edge arrives as one line item.
  Box.Add(1, 2, 3);
  Boxed.SetExtents(Box);
  TObjectInfoItem(Boxed, nullptr).Draw(View);
  EXPECT_EQ(View.Count(RecordingGraphics::kLine), 12);

  // The star marker is the 3D view's, drawn in its OpenGL context: nothing goes through the
  // drawing contract, and without a context nothing is drawn at all.
  View.Items.clear();
  TInfoMessage Placed = Plain;
  Placed.FPosition = {1, 1, 0};
  Placed.FHasPosition = true;
  TObjectInfoItem(Placed, nullptr).Draw(View);
  EXPECT_TRUE(View.Items.empty());

  // A curve graphic draws itself instead of the box, and is freed with its item.
  auto Curve = std::make_unique<TPolyline>();
  Curve->Add(TMVector{0, 0, 0});
  Curve->Add(TMVector{1, 0, 0});
  Curve->Add(TMVector{1, 1, 0});
  // Boxed still carries its extents, so a count of zero lines proves that the curve took the place
  // of the box, whose edges would have counted 12.
  TObjectInfoItem(Boxed, std::move(Curve)).Draw(View);
  EXPECT_FALSE(View.Items.empty());
  EXPECT_EQ(View.Count(RecordingGraphics::kLine), 0);

  // A graphic the item cannot draw shows nothing, not the box either.
  View.Items.clear();
  int Freed = 0;
  // The item is a temporary that dies at the end of this statement, so its graphic must already be
  // freed when the counter is read.
  TObjectInfoItem(Boxed, std::make_unique<TCountedGraphic>(Freed)).Draw(View);
  EXPECT_TRUE(View.Items.empty());
  EXPECT_EQ(Freed, 1);
}

namespace {

// A two-level tree that remembers which top-level nodes were deleted.
struct TFakeInfoTree : IInfoTreeView {
  // Data and the second half of each child are addresses used for comparison; the tree neither
  // owns nor reads what they point to.
  struct Node {
    std::string Text;
    const void* Data = nullptr;
    std::vector<std::pair<std::string, const void*>> Children;
  };
  std::vector<Node> Nodes;
  std::vector<std::string> Deleted;
  // Open goes up with BeginUpdate and down with EndUpdate, so zero after a refresh means the calls
  // were balanced.
  int Expanded = 0, Open = 0;
  void BeginUpdate() override { ++Open; }
  void EndUpdate() override { --Open; }
  void FullExpand() override { ++Expanded; }
  int Count() const override { return static_cast<int>(Nodes.size()); }
  const void* Data(int N) const override { return Nodes[N].Data; }
  void SetNode(int N, const std::string& T, const void* D) override { Nodes[N].Text = T, Nodes[N].Data = D; }
  int Add(const std::string& T, const void* D) override {
    Nodes.push_back({T, D, {}});
    return Count() - 1;
  }
  // Notes the text before erasing, as the node is gone afterwards. Later nodes move down by one,
  // so a caller that deletes in a loop has to allow for shifted indexes.
  void Delete(int N) override {
    Deleted.push_back(Nodes[N].Text);
    Nodes.erase(Nodes.begin() + N);
  }
  int ChildCount(int N) const override { return static_cast<int>(Nodes[N].Children.size()); }
  // Appends a blank child; SetChild must then fill it and needs an index that already exists.
  void AddChild(int N) override { Nodes[N].Children.emplace_back(); }
  void DeleteChild(int N, int C) override { Nodes[N].Children.erase(Nodes[N].Children.begin() + C); }
  void SetChild(int N, int C, const std::string& T, const void* D) override { Nodes[N].Children[C] = {T, D}; }
};

} // namespace

TEST(TrackInfo, TreeShowsOneNodePerObjectAndKeepsTheNodesOfObjectsStillReported) {
  TObject Hull, Deck;
  TTrackInfo Track;
  Track.TrackInfo(MessageAbout(&Hull, "Gap at stem", "Hull"), nullptr);
  Track.TrackInfo(MessageAbout(&Hull, "Kink at keel"), nullptr);
  TFakeInfoTree Tree;
  Tree.Add("stale", &Tree); // a node of something the collector does not hold
  Track.PopulateTreeView(Tree);
  ASSERT_EQ(Tree.Count(), 1);
  EXPECT_EQ(Tree.Deleted, std::vector<std::string>{"stale"});
  EXPECT_EQ(Tree.Nodes[0].Text, "Hull");
  EXPECT_EQ(Tree.Nodes[0].Data, Track.GetObject(0));
  ASSERT_EQ(Tree.Nodes[0].Children.size(), 2u);
  EXPECT_EQ(Tree.Nodes[0].Children[1].first, "Kink at keel");
  // Compares addresses, not captions: a child must point at the very message held by the
  // collector.
  EXPECT_EQ(Tree.Nodes[0].Children[1].second, Track.GetObject(0)->GetItem(1));

  Track.TrackInfo(MessageAbout(&Deck, "Open edge", "Deck"), nullptr);
  Track.PopulateTreeView(Tree);
  ASSERT_EQ(Tree.Count(), 2);
  EXPECT_EQ(Tree.Nodes[1].Text, "Deck");

  // Clearing the hull drops only its node; the deck's node is refreshed in place.
  Tree.Deleted.clear();
  Track.ClearInfo(&Hull);
  // Deck now holds two messages, and with Hull gone its group has moved to index 0.
  Track.TrackInfo(MessageAbout(&Deck, "Thin panel"), nullptr);
  Track.PopulateTreeView(Tree);
  EXPECT_EQ(Tree.Deleted, std::vector<std::string>{"Hull"});
  ASSERT_EQ(Tree.Count(), 1);
  EXPECT_EQ(Tree.Nodes[0].Text, "Deck");
  EXPECT_EQ(Tree.Nodes[0].Children.size(), 2u);
  // One expansion for each of the three refreshes so far.
  EXPECT_EQ(Tree.Expanded, 3);
  EXPECT_EQ(Tree.Open, 0);

  // Fewer messages than children: the surplus children go from the end.
  Tree.Nodes[0].Children.emplace_back("extra", nullptr);
  // Refreshes one node from its own group: two messages against three children.
  Track.GetObject(0)->PopulateTreeView(Tree, 0);
  EXPECT_EQ(Tree.Nodes[0].Children.size(), 2u);
}

TEST(TrackInfo, IsTheCollectorProducersReportTo) {
  TObject Hull;
  TTrackInfo Track;
  // Reports go in through the interface and are counted on the concrete object, so both must reach
  // the same state.
  ITrackInfo& Collector = Track;
  Collector.TrackInfo(MessageAbout(&Hull, "a"), nullptr);
  EXPECT_EQ(Track.Count(), 1);
  Collector.ClearInfo(&Hull);
  EXPECT_EQ(Track.Count(), 0);
}
