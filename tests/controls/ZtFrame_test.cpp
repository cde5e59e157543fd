#include "controls/ZtFrame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace hulvane;

namespace {

// A frame that records its hooks.
struct TRecordingFrame : TZtFrameBase {
  std::vector<std::string>& Log;
  explicit TRecordingFrame(std::vector<std::string>& ALog) : Log(ALog) {
    OnAttach = [this](TZtFrameBase*) { Log.push_back("OnAttach"); };
    OnDetach = [this](TZtFrameBase*) { Log.push_back("OnDetach"); };
  }
  ~TRecordingFrame() override { ReleaseAllLinks(); }
  void UpdateFrame() override { Log.push_back("UpdateFrame"); }
  void ObjectAttached(TObject*) override { Log.push_back("ObjectAttached"); }
  void ObjectDetached(TObject* O) override { Log.push_back(O ? "ObjectDetached" : "ObjectDetached(none)"); }
};

// A scroller of a 200-pixel client in a 202-pixel window.
TZtFrameScroller FrameScroller(int Range) {
  TZtFrameScroller S;
  S.SetClientHeight(200);
  S.SetControlHeight(202);
  S.SetRange(Range);
  return S;
}

} // namespace

TEST(ZtFrame, DetachDoesNotCallItsInitiatorAndKeepsTheOtherLinks) {
  std::vector<std::string> Log;
  // The objects and counters outlive the frame, whose end tells the links still attached.
  TObject Hull, Deck;
  int HullTold = 0, DeckTold = 0;
  TRecordingFrame Frame(Log);
  TZtFrameLink* HullLink = Frame.Attach(&Hull, [&](TZtFrameBase* S) { HullTold += S == &Frame; });
  Frame.Attach(&Deck, [&](TZtFrameBase*) { ++DeckTold; });
  EXPECT_EQ(HullLink->Frame(), &Frame);
  EXPECT_EQ(HullLink->LinkedObject(), &Hull);
  HullLink->UpdateFrame();
  HullLink->Detach();
  EXPECT_EQ(HullTold, 0);
  EXPECT_EQ(DeckTold, 0);
  EXPECT_EQ(Frame.LinkCount(), 1);
  EXPECT_EQ(Log, (std::vector<std::string>{"ObjectAttached", "OnAttach", "ObjectAttached", "OnAttach", "UpdateFrame",
                                           "ObjectDetached(none)", "OnDetach"}));
}

TEST(ZtFrame, DestroyingAFrameTellsEveryLinkedObject) {
  std::vector<std::string> Log;
  TObject Hull, Deck;
  std::vector<std::string> Told;
  {
    TRecordingFrame Frame(Log);
    Frame.Attach(&Hull, [&](TZtFrameBase*) { Told.push_back("Hull"); });
    Frame.Attach(&Deck, [&](TZtFrameBase*) { Told.push_back("Deck"); });
  }
  EXPECT_EQ(Told, (std::vector<std::string>{"Hull", "Deck"}));
}

TEST(ZtFrame, ClosingThroughOneLinkTellsTheOthersOnly) {
  std::vector<std::string> Log;
  TRecordingFrame Frame(Log);
  TObject Hull, Deck;
  std::vector<std::string> Told;
  TZtFrameLink* HullLink = Frame.Attach(&Hull, [&](TZtFrameBase*) { Told.push_back("Hull"); });
  Frame.Attach(&Deck, [&](TZtFrameBase*) { Told.push_back("Deck"); });
  int LinksWhenClosed = -1;
  Frame.OnClose = [&](TZtFrameBase* S) { LinksWhenClosed = S == &Frame ? S->LinkCount() : -2; };
  HullLink->Close();
  EXPECT_EQ(Told, std::vector<std::string>{"Deck"});
  EXPECT_EQ(Frame.LinkCount(), 0);
  EXPECT_EQ(LinksWhenClosed, 0); // the owner hears of it once every link is gone
}

TEST(ZtFrame, AHandlerThatClosesTheFrameWhileALinkGoesIsSafe) {
  std::vector<std::string> Log;
  TRecordingFrame Frame(Log);
  TObject Hull, Deck;
  TZtFrameLink* DeckLink = nullptr;
  int DeckTold = 0;
  TZtFrameLink* HullLink = Frame.Attach(&Hull, nullptr);
  DeckLink = Frame.Attach(&Deck, [&](TZtFrameBase*) { ++DeckTold; });
  // The frame's own detach event closes everything through the other link.
  Frame.OnDetach = [&](TZtFrameBase*) { DeckLink->Close(); };
  HullLink->Detach();
  EXPECT_EQ(Frame.LinkCount(), 0);
  EXPECT_EQ(DeckTold, 0); // its own Close cleared the object first
}

TEST(ZtFrame, ContentShorterThanTheClientStaysAtTheTopWithAFullThumb) {
  for (int Range : {0, 150, 200}) {
    TZtFrameScroller S = FrameScroller(Range);
    S.PressClient(100);
    S.Move(20);
    EXPECT_EQ(S.vPosition(), 0) << Range;
    S.Release();
    EXPECT_EQ(S.Thumb().Top, 1);
    EXPECT_EQ(S.Thumb().Bottom, 201) << Range;
  }
}

TEST(ZtFrame, DraggingTheContentFollowsTheMouseWithinTheRange) {
  TZtFrameScroller S = FrameScroller(300);
  EXPECT_TRUE(S.PressClient(120));
  EXPECT_FALSE(S.PressBar(120)); // a press during a drag is ignored
  EXPECT_EQ(S.Move(70), -50);    // children move up by 50
  EXPECT_EQ(S.vPosition(), 50);
  S.Move(-200);
  EXPECT_EQ(S.vPosition(), 100);
  S.Move(500);
  EXPECT_EQ(S.vPosition(), 0);
  EXPECT_TRUE(S.Release());
  EXPECT_EQ(S.MouseState(), msNoMouse);
  // The thumb: a third of the bar's 200 inner rows, from the position's share of the range.
  S.SetvPosition(100);
  EXPECT_EQ(S.Thumb().Top, 100 * 200 / 300 + 1);
  EXPECT_EQ(S.Thumb().Bottom, 200 * 200 / 300 + S.Thumb().Top + 1);
}

TEST(ZtFrame, DraggingTheBarMovesByTheRangeShare) {
  TZtFrameScroller S = FrameScroller(404);
  S.SetvPosition(50);
  EXPECT_TRUE(S.PressBar(40)); // the grip offset: 40 - 50 * 200 / 404 - 1 = 15
  S.Move(40);
  EXPECT_EQ(S.vPosition(), (40 - 15) * 404 / 202);
  S.Move(1000);
  EXPECT_EQ(S.vPosition(), 204);
  S.Release();
  EXPECT_FALSE(S.ScrollBarHover());
}

TEST(ZtFrame, ShrinkingTheContentPullsThePositionBack) {
  TZtFrameScroller S = FrameScroller(300);
  S.SetvPosition(100);
  EXPECT_EQ(S.SetRange(250), 50); // children move down by 50
  EXPECT_EQ(S.vPosition(), 50);
  S.SetRange(120);
  EXPECT_EQ(S.vPosition(), 0);
}

TEST(ZtFrame, ContentRangeCountsTopAlignedAndTopAnchoredChildren) {
  const TZtFrameChild Children[] = {
      {true, true, true, true, false, 0, 40},     // aligned to the top
      {true, false, false, true, false, 50, 100}, // free, anchored to the top: bottom 150
      {true, false, false, true, true, 100, 400}, // anchored top and bottom: does not count
      {false, true, true, true, false, 0, 900},   // hidden
      {true, false, true, true, false, 0, 800},   // aligned otherwise (client, bottom)
  };
  EXPECT_EQ(ZtFrameContentRange(20, Children), 170);
  EXPECT_EQ(ZtFrameContentRange(20, std::span<const TZtFrameChild>()), 0);
}
