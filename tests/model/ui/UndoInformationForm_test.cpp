/*
 * Feeds an undo manager with simple text records and checks the window that lists its undo stack,
 * its redo stack and its pointer map. The window is opened through the manager and must follow
 * each later change to the stacks without being asked to refresh. The test goes on to resizing,
 * closing and reopening the window, and ends by destroying the manager while the window is still
 * open. Qt's deferred deletions are delivered by hand so that the closed windows are really freed
 * within the test.
 */
#include "model/ui/UndoInformationForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>

#include "support/WidgetScreens.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// A record with a text that files a record with another text as its opposite.
class TTextUndo : public TUndo {
public:
  TTextUndo(std::string AText, std::string AOpposite) : FText(std::move(AText)), FOpposite(std::move(AOpposite)) {}
  std::string Description() const override { return FText; }
  // The texts are swapped in the opposite record, so executing that one would file a record with
  // the original text again.
  void Execute() override { PushOpposite(std::make_unique<TTextUndo>(FOpposite, FText)); }

private:
  std::string FText;
  std::string FOpposite;
};

std::unique_ptr<TTextUndo> TextUndo(const std::string& Text, const std::string& Opposite = "Redo it") {
  return std::make_unique<TTextUndo>(Text, Opposite);
}

std::vector<std::string> ListTexts(const QListWidget* List) {
  std::vector<std::string> Texts;
  for (int I = 0; I < List->count(); ++I) Texts.push_back(List->item(I)->text().toStdString());
  return Texts;
}

// Delivers pending deleteLater() requests at once. An ordinary processEvents() call outside a
// running event loop does not handle them.
void FlushDeferredDeletes() { QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

} // namespace

TEST(UndoInformationForm, ShowsBothStacksAndTheMapSideBySide) {
  // Held by pointer so that the test can destroy the manager at a chosen moment while its window
  // is open.
  auto Manager = std::make_unique<TUndoManager>();
  Manager->Push(TextUndo("Create TGeoBox.Box1"));
  // The two records pushed before EndUndo() form one undo step, listed as "UndoGroup(2)" with its
  // members indented below.
  Manager->BeginUndo();
  Manager->Push(TextUndo("Change TGeoBox.Box1"));
  Manager->Push(TextUndo("Change TGeoBox.Box2"));
  Manager->EndUndo();
  Manager->Push(TextUndo("Delete TGeoBox.Box3", "Create TGeoBox.Box3"));
  // Executes the last record, so "Delete TGeoBox.Box3" leaves the undo list and its opposite,
  // "Create TGeoBox.Box3", appears in the redo list.
  Manager->Undo();
  Manager->AddMap(0x1A, 0x2B);
  Manager->AddMap(0x3C, 0x4D);

  Manager->ShowInformationForm();
  auto* Form = dynamic_cast<TUndoInformationForm*>(Manager->InformationForm());
  ASSERT_NE(Form, nullptr);
  QApplication::processEvents();

  EXPECT_EQ(Form->windowTitle(), "Undo Debug Information");
  EXPECT_EQ(Form->size(), QSize(450, 200));
  EXPECT_TRUE(Form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_EQ(Form->windowType(), Qt::Tool);
  EXPECT_EQ(ListTexts(Form->UndoListBox), (std::vector<std::string>{"Create TGeoBox.Box1", "UndoGroup(2)",
                                                       "   Change TGeoBox.Box1", "   Change TGeoBox.Box2"}));
  EXPECT_EQ(ListTexts(Form->RedoListBox), std::vector<std::string>{"Create TGeoBox.Box3"});
  EXPECT_EQ(ListTexts(Form->PRMListBox), (std::vector<std::string>{"0000001A -> 0000002B", "0000003C -> 0000004D"}));
  // W = (450 - 6) / 3 = 148: the lists span 0-147, 150-297 and 300-447.
  EXPECT_EQ(Form->UndoListBox->geometry(), QRect(0, 0, 148, 200));
  EXPECT_EQ(Form->RedoListBox->geometry(), QRect(150, 0, 148, 200));
  EXPECT_EQ(Form->PRMListBox->geometry(), QRect(300, 0, 148, 200));

  const QImage Image = Form->grab().toImage();
  SaveScreen(Image, "undo_information_form");
  // Each list shows its lines in dark text on a light ground.
  for (const QListWidget* List : {Form->UndoListBox, Form->RedoListBox, Form->PRMListBox}) {
    // Trimmed by 2 pixels on each side to keep the list's border out of the counts.
    const QRect Area = List->geometry().adjusted(2, 2, -2, -2);
    EXPECT_GT(PixelsNear(Image, Area, QColor(0, 0, 0), 200), 30) << List->objectName().toStdString();
    EXPECT_GT(PixelsNear(Image, Area, QColor(255, 255, 255), 60), Area.width() * Area.height() / 3);
  }

  // Every change of the stacks shows at once: the next edit carries the map in its group.
  Manager->Push(TextUndo("Change TGeoBox.Box4"));
  const std::vector<std::string> Undo = ListTexts(Form->UndoListBox);
  // Four lines were there before. The push adds a group heading, two map lines and the change
  // itself, making 8.
  ASSERT_EQ(Undo.size(), 8u);
  EXPECT_EQ(std::vector<std::string>(Undo.begin() + 4, Undo.end()),
            (std::vector<std::string>{"UndoGroup(2)", "   PRM 0000001A -> 0000002B", "   PRM 0000003C -> 0000004D",
                                      "   Change TGeoBox.Box4"}));
  // A new edit empties the redo stack, and the map entries have moved into the new group.
  EXPECT_EQ(Form->RedoListBox->count(), 0);
  EXPECT_EQ(Form->PRMListBox->count(), 0);
  // A resize keeps the thirds.
  Form->resize(600, 300);
  QApplication::processEvents();
  // The width is (600 - 6) / 3 = 198, and with a gap of 2 the lists start at 0, 200 and 400.
  EXPECT_EQ(Form->RedoListBox->geometry(), QRect(200, 0, 198, 300));
  EXPECT_EQ(Form->PRMListBox->geometry(), QRect(400, 0, 198, 300));

  // Closing frees the window and detaches it; the manager makes a new one when asked again,
  // and frees that one with itself.
  Form->close();
  // The manager lets go of the window as soon as it closes, before the deferred deletion has run.
  EXPECT_EQ(Manager->InformationForm(), nullptr);
  FlushDeferredDeletes();
  // Pushing with no window open must work too, with nothing left to refresh.
  Manager->Push(TextUndo("After closing"));
  Manager->ShowInformationForm();
  ASSERT_NE(Manager->InformationForm(), nullptr);
  // The manager goes first this time, with the window still open, and the flush then completes any
  // deletion it has put off.
  Manager.reset();
  FlushDeferredDeletes();
}
