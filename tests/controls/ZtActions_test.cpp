/*
 * Exercises action lists, their items, popup options and the standard edit actions through their
 * public calls. The list tests rest on one rule: the first list an item is added to owns and frees
 * it, while a later list merely refers to it. An item may wrap a platform action; its getters and
 * Execute then go to that action, and its own stored values show again once the link is gone.
 * Small recording subclasses count or store what reaches them. The action target finder outlives a
 * single test, so the test that installs one has to clear it again.
 */
#include "controls/ZtActions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/InOutError.h"
#include "foundation/TestSupport.h"

namespace hulvane {
namespace {

// An item that records its end.
class TTrackedAction : public TZtAction {
public:
  explicit TTrackedAction(bool* destroyed) : Destroyed(destroyed) {}
  // Writes through the borrowed flag, so the bool must be declared before whatever owns the item;
  // otherwise the flag would be gone when the item is freed.
  ~TTrackedAction() override { *Destroyed = true; }
  void Changed() override { ++ChangeNotices; }
  bool* Destroyed;
  // Counts calls of Changed(), the hook through which an item hears that the action it wraps has
  // changed state.
  int ChangeNotices = 0;
};

// Collects captions in index order. A break has no caption and shows up as an empty string, so one
// comparison checks both the order of the items and the places of the breaks.
std::vector<std::string> Captions(const TZtActions& list) {
  std::vector<std::string> result;
  for (int i = 0; i < list.Count(); ++i) result.push_back(list.GetAction(i)->Caption());
  return result;
}

TEST(ZtActions, ClearLeavesAnItemOwnedByAnotherListAlive) {
  bool destroyed = false;
  auto owner = std::make_unique<TZtActions>();
  auto* item = new TTrackedAction(&destroyed);
  owner->Add(item);
  EXPECT_EQ(item->Owner(), owner.get());

  TZtActions other;
  // The second Add must leave Owner() alone. If it took ownership, Clear() would free the item
  // here and the first list would be left with a dangling pointer.
  other.Add(item);
  EXPECT_EQ(item->Owner(), owner.get()) << "an owned item is only referenced";
  other.Clear();
  EXPECT_EQ(other.Count(), 0);
  EXPECT_FALSE(destroyed);

  // Destroying the owning list is what finally frees the item. The other list has already been
  // cleared, so it holds no pointer to it by then.
  owner.reset();
  EXPECT_TRUE(destroyed);
}

TEST(ZtActions, DeleteOutsideTheListDoesNothingAndFreesOnlyOwnedItems) {
  bool ownedGone = false, foreignGone = false;
  // Declared before the second list and therefore destroyed after it, so the borrowed item is
  // still alive for as long as that list can refer to it.
  TZtActions foreignOwner;
  auto* foreign = new TTrackedAction(&foreignGone);
  foreignOwner.Add(foreign);

  TZtActions list;
  list.Add(new TTrackedAction(&ownedGone));
  list.Add(foreign);
  // With two items, Count() is 2, one past the last index. Delete ignores this and -1 silently,
  // unlike GetAction, which raises for a bad index.
  list.Delete(list.Count());
  list.Delete(-1);
  EXPECT_EQ(list.Count(), 2);

  // The cast picks the overload that takes an item pointer. A null item is dropped instead of
  // stored, so loops over the list need no null check.
  list.Add(static_cast<TZtAction*>(nullptr));
  EXPECT_EQ(list.Count(), 2) << "no holes";

  // Removal by pointer takes out index 1 and leaves the borrowed item alive. The owned item is
  // still at index 0, so the next Delete removes and frees it.
  list.Delete(foreign);
  EXPECT_FALSE(foreignGone);
  list.Delete(0);
  EXPECT_TRUE(ownedGone);
  EXPECT_EQ(list.Count(), 0);
}

TEST(ZtActions, IndexErrorsAreListErrors) {
  TZtContextActions list;
  // On an empty list First() asks for index 0 and Last() for Count() - 1, which is -1; the number
  // in the message is the index that was really looked up.
  ExpectMessage("List index out of bounds (0)", [&] { list.First(); });
  ExpectMessage("List index out of bounds (-1)", [&] { list.Last(); });
  list.Add("A", nullptr);
  ExpectMessage("List index out of bounds (1)", [&] { list.GetAction(1); });
  ExpectMessage("List index out of bounds (2)", [&] { list.InsertGroupBreak(2); });
  // The target of a move has to be an existing index. With one item that is only 0, so 1 is
  // rejected even though it is where an appended item would go.
  ExpectMessage("List index out of bounds (1)", [&] { list.Move(0, 1); });
  TZtActions source;
  // The index is checked even though the source list is empty and nothing would be inserted.
  ExpectMessage("List index out of bounds (-1)", [&] { list.Insert(-1, source); });
  // None of the rejected calls may leave a partial change behind; the single item "A" is still all
  // there is.
  EXPECT_EQ(list.Count(), 1);
}

TEST(ZtContextActions, InsertingAListAtTheStartKeepsItsOrder) {
  TZtContextActions source;
  source.Add("A", nullptr);
  source.Add("B", 3, nullptr, true);
  source.AddGroupBreak();
  source.Add("C", nullptr);
  TZtContextActions list;
  list.Add("X", nullptr);

  // The source items have to land at 0, 1, 2 and 3 in turn. Inserting each of them at index 0
  // would reverse them to C, break, B, A.
  list.Insert(0, source);
  EXPECT_EQ(Captions(list), (std::vector<std::string>{"A", "B", "", "C", "X"}));
  EXPECT_EQ(list.GetAction(1)->ImageIndex(), 3);
  EXPECT_TRUE(list.GetAction(1)->Checked());
  EXPECT_EQ(list.GetAction(2)->SequenceBreak(), sbGroupBreak);
  // Indexes 0 to 3 are the inserted copies; index 4 is "X", which was there before. Distinct
  // pointers matter because both lists free what they own.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(list.GetAction(i)->Owner(), &list) << "copies belong to the list";
    EXPECT_NE(list.GetAction(i), source.GetAction(i));
  }
}

TEST(ZtContextActions, BuildersMakeOwnedItems) {
  int runs = 0;
  TZtContextActions list;
  TZtAction* withImage = list.Add("Cut", 4, [&](TObject*) { ++runs; }, true);
  TZtAction* captionOnly = list.Add("Copy", nullptr);
  TZtAction* imageOnly = list.Add(7, nullptr);
  TZtAction* wrap = list.AddWraparound();
  // Inserting at 1 gives the order Cut, group break, Copy, image 7, wraparound: five items, with
  // the later ones shifted up by one.
  TZtAction* group = list.InsertGroupBreak(1);

  EXPECT_EQ(withImage->ImageIndex(), 4);
  EXPECT_TRUE(withImage->Checked());
  EXPECT_EQ(captionOnly->ImageIndex(), -1);
  EXPECT_FALSE(captionOnly->Checked());
  EXPECT_EQ(imageOnly->Caption(), "");
  EXPECT_EQ(imageOnly->ImageIndex(), 7);
  // Both kinds of break are ordinary items without caption, image or handler; only SequenceBreak()
  // tells them apart from each other and from a normal item.
  for (TZtAction* brk : {wrap, group}) {
    EXPECT_EQ(brk->Caption(), "");
    EXPECT_EQ(brk->ImageIndex(), -1);
    EXPECT_FALSE(brk->OnExecute());
  }
  EXPECT_EQ(wrap->SequenceBreak(), sbWrapAround);
  EXPECT_EQ(list.IndexOf(group), 1);
  EXPECT_EQ(captionOnly->SequenceBreak(), sbNone);

  withImage->Execute();
  EXPECT_EQ(runs, 1);
  captionOnly->Execute(); // no handler: nothing happens

  // Index 4 is the last of five items. Cut moves there, the others close up by one, and the group
  // break from index 1 becomes the first.
  list.Move(0, 4);
  EXPECT_EQ(list.Last(), withImage);
  EXPECT_EQ(list.First(), group);
}

TEST(ZtContextActions, AddingAListCopiesItsItems) {
  TZtContextActions list;
  list.Add("A", nullptr);
  // The list grows while it is its own source, so the number of items to copy must be settled
  // beforehand; a loop that kept rereading Count() would never reach the end.
  list.Add(static_cast<const TZtActions&>(list)); // a list added to itself gets one copy each
  EXPECT_EQ(Captions(list), (std::vector<std::string>{"A", "A"}));
}

TEST(ZtAction, AWrapperReportsItsPlatformActionUntilItLetsGo) {
  TZtCustomAction platform;
  platform.SetCaption("Fair");
  platform.SetImageIndex(12);
  platform.SetHint("Fairs the curve");
  platform.SetChecked(true);
  platform.SetEnabled(false);
  int platformRuns = 0;
  platform.SetOnExecute([&](TObject*) { ++platformRuns; });

  TZtAction item;
  // From here on the setters below fill the item's own fields while the getters keep answering
  // with the platform action's values. Each pair of values differs, so a getter reading the wrong
  // side is noticed.
  item.SetAction(&platform);
  item.SetCaption("Own");
  item.SetImageIndex(1);
  item.SetHint("Own hint");
  item.SetChecked(false);
  item.SetEnabled(true);
  int ownRuns = 0;
  item.SetOnExecute([&](TObject*) { ++ownRuns; });

  EXPECT_EQ(item.Caption(), "Fair");
  EXPECT_EQ(item.ImageIndex(), 12);
  EXPECT_EQ(item.Hint(), "Fairs the curve");
  EXPECT_TRUE(item.Checked());
  EXPECT_FALSE(item.Enabled());
  // Enabled again first, so that a disabled state cannot be the reason why a handler does not run.
  platform.SetEnabled(true);
  item.Execute();
  EXPECT_EQ(platformRuns, 1);
  EXPECT_EQ(ownRuns, 0);

  // Dropping the link brings back the values stored while it was in place, and Execute runs the
  // item's own handler again.
  item.SetAction(nullptr);
  EXPECT_EQ(item.ActionLink(), nullptr);
  EXPECT_EQ(item.Caption(), "Own");
  EXPECT_EQ(item.ImageIndex(), 1);
  EXPECT_EQ(item.Hint(), "Own hint");
  EXPECT_FALSE(item.Checked());
  EXPECT_TRUE(item.Enabled());
  item.Execute();
  EXPECT_EQ(ownRuns, 1);
}

TEST(ZtAction, StateChangesOfTheWrappedActionReachTheItem) {
  bool destroyed = false;
  TZtCustomAction platform;
  TTrackedAction item(&destroyed);
  item.SetAction(&platform);
  platform.SetChecked(true);
  platform.SetEnabled(false);
  platform.SetEnabled(false); // unchanged: no notice
  // One notice for the checked change and one for the enabled change. The total also shows that
  // SetAction sent none itself.
  EXPECT_EQ(item.ChangeNotices, 2);
}

// The item must not keep a dangling reference when the wrapped action goes first.
TEST(ZtAction, AWrappedActionThatGoesLeavesTheItemReadingItsOwnFields) {
  TZtContextActions list;
  auto platform = std::make_unique<TZtCustomAction>();
  platform->SetCaption("Gone soon");
  TZtAction* item = list.Add(platform.get());
  item->SetCaption("Own");
  // IndexOf also accepts a platform action and finds the item that wraps it.
  EXPECT_EQ(list.IndexOf(platform.get()), 0);
  platform.reset();
  EXPECT_EQ(item->Action(), nullptr);
  EXPECT_EQ(item->Caption(), "Own");
  // The item has no handler of its own and its link is gone, so this must simply return without
  // touching the destroyed action.
  item->Execute();
}

TEST(ZtAction, AssignCopiesStoredFieldsAndWrapsWithALinkOfItsOwn) {
  TZtCustomAction platform;
  platform.SetCaption("Platform");
  TZtContextActions list;
  TZtAction* source = list.AddGroupBreak();
  source->SetCaption("Stored");
  source->SetImageIndex(5);
  source->SetAction(&platform);

  TZtAction copy;
  copy.Assign(*source);
  EXPECT_EQ(copy.Action(), &platform);
  ASSERT_NE(copy.ActionLink(), nullptr);
  // Each item needs its own link. With a shared one, detaching or destroying one item would also
  // affect the other.
  EXPECT_NE(copy.ActionLink(), source->ActionLink());
  EXPECT_EQ(copy.SequenceBreak(), sbGroupBreak);
  // Ownership is not copied. This copy lives on the stack, and a list that believed it owned the
  // copy would try to delete it.
  EXPECT_EQ(copy.Owner(), nullptr);
  // While wrapped, Caption() would answer "Platform"; only after detaching can the copied stored
  // fields be seen.
  copy.SetAction(nullptr);
  EXPECT_EQ(copy.Caption(), "Stored");
  EXPECT_EQ(copy.ImageIndex(), 5);
}

// Records what the popup was asked to show.
class TRecordingPopup : public TZtContextPopup {
public:
  // This override would hide the base class's other Popup overloads; the using declaration below
  // keeps the two-argument call available on this type.
  void Popup(int32_t X, int32_t Y, const TZtContextPopupStyle& APopupStyle) override {
    Shown.push_back({X, Y});
    Style = APopupStyle;
  }
  using TZtContextPopup::Popup;
  void Hide() override { ++Hides; }
  std::vector<std::pair<int, int>> Shown;
  TZtContextPopupStyle Style;
  int Hides = 0;
};

TEST(ZtContextPopup, PopupAtAPointUsesTheDefaultStyle) {
  TRecordingPopup popup;
  // The short form supplies the default style and ends up in the three-argument override, which is
  // why the recorder sees it.
  popup.Popup(30, 40);
  ASSERT_EQ(popup.Shown.size(), 1u);
  EXPECT_EQ(popup.Shown[0].first, 30);
  EXPECT_EQ(popup.Shown[0].second, 40);
  EXPECT_TRUE(popup.Style.AllowMultiLine);
  EXPECT_EQ(popup.Style, DefaultContextPopupStyle);
  EXPECT_TRUE(popup.Style.Rules.Contains(poPositionWithPopupMenu));
  EXPECT_FALSE(TZtContextPopupOptions().AllowMultiLine());
}

TEST(ZtContextPopupOptions, StartsWithTheDefaultsAndCopiesAllSixValues) {
  TZtContextPopupOptions options;
  EXPECT_TRUE(options.Rules().Empty());
  EXPECT_EQ(options.InsideDistance(), 20);
  EXPECT_EQ(options.OutsideDistance(), 40);
  EXPECT_EQ(options.TimerDelay(), 5000);
  EXPECT_EQ(options.GestureRepeats(), 5);

  options.SetStyle(FadingContextPopupStyle);
  EXPECT_EQ(options.Style(), FadingContextPopupStyle);
  TZtContextPopupOptions other;
  // Changed after the preset was applied, so the 100 found in the other object can only have come
  // through AssignTo.
  options.SetTimerDelay(100);
  options.AssignTo(other);
  EXPECT_EQ(other.TimerDelay(), 100);
  EXPECT_EQ(other.Rules(), FadingContextPopupStyle.Rules);
  // Bits holds one bit per rule, at the position given by the rule's enumerator. The value 0x3E
  // below therefore means rules 1 to 5 are set and rule 0 is not.
  EXPECT_EQ(TimedContextPopupStyle.Rules.Bits, (1u << poCloseOnTimer) | (1u << poCloseOnGuesture));
  EXPECT_EQ(FadingContextPopupStyle.Rules.Bits, 0x3Eu);
}

// A window control that records the edit messages it was sent.
class TRecordingTarget : public IZtActionTarget {
public:
  void Perform(TZtEditMessage message) override { Messages.push_back(message); }
  std::vector<TZtEditMessage> Messages;
};

TEST(ZtEditActions, CarryTheirCaptionShortcutAndHint) {
  TZtCopyAction copy;
  TZtPasteAction paste;
  TZtDeleteAction del;
  EXPECT_EQ(copy.Caption(), "&Copy");
  EXPECT_EQ(copy.ShortCut(), "Ctrl+C");
  EXPECT_EQ(copy.Hint(), "Copy|Copies the selection and puts it on the Clipboard");
  EXPECT_EQ(paste.Caption(), "&Paste");
  EXPECT_EQ(paste.ShortCut(), "Ctrl+V");
  EXPECT_EQ(paste.Hint(), "Paste|Inserts Clipboard contents");
  EXPECT_EQ(del.Caption(), "&Delete");
  EXPECT_EQ(del.ShortCut(), "Del");
  EXPECT_EQ(del.Hint(), "Delete|Deletes the selection");
  EXPECT_TRUE(copy.HandlesTarget(nullptr));
}

TEST(ZtEditActions, SendTheirMessageUnlessAHandlerTakesOver) {
  TZtCopyAction copy;
  TZtPasteAction paste;
  TZtDeleteAction del;
  TRecordingTarget target;
  copy.ExecuteTarget(&target);
  paste.ExecuteTarget(&target);
  del.ExecuteTarget(&target);
  EXPECT_EQ(target.Messages, (std::vector<TZtEditMessage>{emCopy, emPaste, emClear}));

  IZtActionTarget* seen = nullptr;
  // Setting handled to true suppresses the edit message, so the count stays at the three sent
  // above. The handler below leaves it false, and a fourth message, emCopy, goes out.
  copy.SetOnExecute([&](TObject* sender, IZtActionTarget* t, bool& handled) {
    EXPECT_EQ(sender, &copy);
    seen = t;
    handled = true;
  });
  copy.ExecuteTarget(&target);
  EXPECT_EQ(seen, &target);
  EXPECT_EQ(target.Messages.size(), 3u);

  copy.SetOnExecute([](TObject*, IZtActionTarget*, bool&) {}); // looks, does not handle
  copy.ExecuteTarget(&target);
  EXPECT_EQ(target.Messages.back(), emCopy);
  copy.ExecuteTarget(nullptr); // no window control: nothing to send to
}

TEST(ZtEditActions, RunningOneOffersItToTheFocusedTarget) {
  auto* target = new TRecordingTarget;
  std::unique_ptr<TRecordingTarget> keep(target);
  // The finder gives away ownership of what it returns, so it builds a new forwarder on each call.
  // Returning the recorder itself would destroy it after the first use.
  SetActionTargetFinder([&]() -> std::unique_ptr<IZtActionTarget> {
    struct Forward : IZtActionTarget {
      TRecordingTarget* To;
      void Perform(TZtEditMessage m) override { To->Perform(m); }
    };
    auto f = std::make_unique<Forward>();
    f->To = target;
    return f;
  });
  TZtPasteAction paste;
  TZtContextActions list;
  TZtAction* item = list.Add(&paste);
  // The call runs from the item to the wrapped paste action, then to the finder, and through the
  // forwarder into the recorder.
  item->Execute();
  EXPECT_EQ(target->Messages, (std::vector<TZtEditMessage>{emPaste}));
  paste.SetEnabled(false);
  EXPECT_FALSE(paste.Execute());
  // The finder captures a local variable by reference and must not outlive this test; a later
  // Execute would otherwise call into a dead stack frame.
  SetActionTargetFinder(nullptr);
  paste.SetEnabled(true);
  EXPECT_TRUE(paste.Execute()); // no target: the handler-less action runs on nothing
  EXPECT_EQ(target->Messages.size(), 1u);
}

} // namespace
} // namespace hulvane
