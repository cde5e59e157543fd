/*
 * Tests the editor for toolbar action sets and the small form that asks for a new set's name.
 * SetEditorWorld builds the data, and LoadActionSets hands it to the editor: ComboBox1 filters the
 * available commands in ListBox1, ComboBox2 chooses a set, and ListBox2 shows that set's entries.
 * Drags are played by calling TrackDrag and then DropAt with a point and the source list. The
 * editor changes the sets in place, so results are read from the same objects; sets added from
 * outside need another LoadActionSets.
 */
#include "controls/ui/ZtActionSetForm.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <vector>

#include "controls/ui/ZtImageList.h"
#include "foundation/PlatformServices.h"
#include "support/WidgetScreens.h"

namespace hulvane {
namespace {

using testing::SaveScreen;
using testing::ShowWidget;

// Member order matters: the listed actions, the list and the sets are given raw pointers to
// members above them. Destruction runs in reverse, so Sets goes first and Images last.
struct SetEditorWorld {
  TZtImageList Images;
  std::vector<std::unique_ptr<QAction>> QActions;
  std::vector<std::unique_ptr<TQtListedAction>> Listed;
  TZtActionListSource List;
  TZtMinibarActionSet Sets;
  SetEditorWorld() {
    const struct { const char* Name; const char* Caption; const char* Category; QColor Color; } Defs[] = {
        {"FileOpen", "&Open...", "File", Qt::darkGreen}, {"FileSave", "&Save", "File", Qt::blue},
        {"ViewZoom", "&Zoom", "View", Qt::darkRed},      {"ViewPan", "&Pan", "View", Qt::darkCyan},
        {"EditUndo", "&Undo", "Edit", Qt::darkMagenta}};
    for (const auto& D : Defs) {
      // A plain colour for each action lets a test recognise its image by a single pixel.
      QPixmap Image(16, 16);
      Image.fill(D.Color);
      const int Index = Images.Add(Image);
      QActions.push_back(std::make_unique<QAction>(D.Caption));
      QActions.back()->setObjectName(D.Name);
      Listed.push_back(std::make_unique<TQtListedAction>(QActions.back().get(), D.Category, Index, &Images));
      List.push_back(Listed.back().get());
    }
    Sets.SetTextDisplay((1u << tsName) | (1u << tsCaption));
    Sets.AddActionList(&List);
    // Gathers the listed actions into Sets.Actions(), so it must come after AddActionList and
    // before the lookups by name below.
    Sets.RebuildActions();
    // The set ends up with five entries: 0 FileOpen, 1 the break, 2 FileSave, 3 the wraparound, 4
    // ViewZoom. The breaks count as entries, and the indexes in the tests rely on this.
    TZtActionSet* Set = Sets.ActionSets().Add("Standard");
    Set->Add(static_cast<IZtPlatformAction*>(Sets.Actions().GetActionByName("FileOpen")));
    Set->AddGroupBreak();
    Set->Add(static_cast<IZtPlatformAction*>(Sets.Actions().GetActionByName("FileSave")));
    Set->AddWraparound();
    Set->Add(static_cast<IZtPlatformAction*>(Sets.Actions().GetActionByName("ViewZoom")));
  }
};

TEST(ActionSetFormQt, EditorWithOneSetOfFiveEntries) {
  SetEditorWorld W;
  // Set before loading; with a handler in place, even an empty one, the reset button is not
  // hidden.
  W.Sets.SetOnDefaultSetup([] {});
  TActionSetForm Form;
  Form.LoadActionSets(&W.Sets);
  // Three categories, File, View and Edit, plus the entry "(no category)".
  EXPECT_EQ(Form.ComboBox1->count(), 4);
  EXPECT_EQ(Form.ComboBox1->currentText(), "(no category)");
  EXPECT_EQ(Form.ListBox1->count(), 5); // every collected action
  EXPECT_EQ(Form.ListBox2->count(), 5);
  EXPECT_FALSE(Form.ResetButton->isHidden());
  const QImage Image = ShowWidget(Form, Form.size());
  SaveScreen(Image, "action_set_editor");
  EXPECT_EQ(Image.size(), QSize(603, 341));
  // The break's etched line left of its word, and the first entry's image.
  const QRect Break = Form.ListBox2->visualItemRect(Form.ListBox2->item(1))
                          .translated(Form.ListBox2->viewport()->mapTo(&Form, QPoint()));
  EXPECT_GT(testing::CountPixelsNear(Image, QRect(Break.left() + 4, Break.top(), 30, Break.height()),
                                     Form.palette().color(QPalette::Mid), 24), 10);
  // visualItemRect() answers in viewport coordinates; the mapping turns them into those of the
  // form, which the picture uses.
  const QRect First = Form.ListBox2->visualItemRect(Form.ListBox2->item(0))
                          .translated(Form.ListBox2->viewport()->mapTo(&Form, QPoint()));
  // The offset lands inside the 16 by 16 image of FileOpen, which is filled with dark green.
  EXPECT_TRUE(testing::PixelNear(Image, First.topLeft() + QPoint(14, 12), Qt::darkGreen));
}

TEST(ActionSetFormQt, CommandsAreAddedDroppedAndMovedWithTheInsertionLine) {
  SetEditorWorld W;
  TActionSetForm Form;
  Form.LoadActionSets(&W.Sets);
  Form.ComboBox1->setCurrentIndex(2); // "Edit", "File", "View"
  // Only the two View commands remain. They are sorted, so ViewPan is at row 0 although ViewZoom
  // was defined first.
  ASSERT_EQ(Form.ListBox1->count(), 2);
  Form.ListBox1->setCurrentRow(0); // ViewPan
  // A command dropped below the last entry goes after it; over an entry, before it.
  const QPoint Below(10, 5 * 25 + 40);
  Form.ListBox2->TrackDrag(Below, Form.ListBox1);
  // With five rows 25 high the entries end at y = 125, and y = 165 lies below them, so the index
  // equals the count and the command is appended.
  EXPECT_EQ(Form.ListBox2->InsertIndex(), 5);
  Form.ListBox2->DropAt(Below, Form.ListBox1);
  // -1 means that no insertion line is shown; a drop must clear it.
  EXPECT_EQ(Form.ListBox2->InsertIndex(), -1);
  TZtActionSet* Set = W.Sets.ActionSets().GetActionSet(0);
  ASSERT_EQ(Set->Count(), 6);
  EXPECT_EQ(dynamic_cast<IZtListedAction*>(Set->GetAction(5)->Action())->Name(), "ViewPan");
  // The first entry moved onto the third: the line shows below the third.
  Form.ListBox2->setCurrentRow(0);
  const QPoint Third = Form.ListBox2->visualItemRect(Form.ListBox2->item(2)).center();
  Form.ListBox2->TrackDrag(Third, Form.ListBox2);
  EXPECT_EQ(Form.ListBox2->InsertIndex(), 3);
  Form.ListBox2->DropAt(Third, Form.ListBox2);
  // The insert index 3 was counted with the moved entry still at 0. Taking it out shifts the
  // others up by one, so it lands at 2: break, FileSave, FileOpen.
  EXPECT_EQ(dynamic_cast<IZtListedAction*>(Set->GetAction(2)->Action())->Name(), "FileOpen");

  // The only entry selected: no break may go before it.
  TZtActionSet* Single = W.Sets.ActionSets().Add("Single");
  Single->Add(static_cast<IZtPlatformAction*>(W.Listed[0].get()));
  Form.LoadActionSets(&W.Sets);
  Form.ComboBox2->setCurrentIndex(1);
  Form.ListBox2->setCurrentRow(0);
  Form.ListBox2->item(0)->setSelected(true);
  // Sends the signal that a mouse press would give, so that the buttons are brought up to date
  // with the selection.
  emit Form.ListBox2->itemPressed(Form.ListBox2->item(0));
  EXPECT_FALSE(Form.AddBreakButton->isEnabled());
  EXPECT_TRUE(Form.DeleteButton->isEnabled());
}

TEST(ActionSetFormQt, NewSetNameEmptyOrDuplicateShowsTheMessage) {
  SetEditorWorld W;
  THeadlessPlatformServices& Headless = HeadlessPlatformServices();
  // The headless services are shared, so messages from earlier tests would upset the count below.
  Headless.Messages.clear();
  TNewSetForm Form(&W.Sets);
  Form.show();
  Form.Edit1->setText("   ");
  Form.Confirm();
  Form.Edit1->setText(" standard ");
  Form.Confirm();
  ASSERT_EQ(Headless.Messages.size(), 2u);
  // The name is trimmed before it is judged, so three spaces become an empty name, which is
  // refused with the same message as a duplicate.
  EXPECT_EQ(Headless.Messages[0], "Action set name \"\" already exists");
  // " standard " is trimmed and then matches "Standard", so the comparison ignores case.
  EXPECT_EQ(Headless.Messages[1], "Action set name \"standard\" already exists");
  EXPECT_TRUE(Form.isVisible());
  // The text stays as typed, spaces included, and is selected so that the next key stroke replaces
  // it.
  EXPECT_EQ(Form.Edit1->selectedText(), " standard ");
  Form.Edit1->setText(" Mine ");
  Form.Confirm();
  EXPECT_EQ(Form.result(), QDialog::Accepted);

  TActionSetForm Editor;
  Editor.LoadActionSets(&W.Sets);
  // Takes the place of the modal name form, which would block the test.
  Editor.AskNewSetName = [] { return std::string("Mine"); };
  Editor.NewSet();
  EXPECT_EQ(Editor.ComboBox2->currentText(), "Mine");
  // "Standard" and the "Mine" just added by NewSet. The name form accepted "Mine" earlier without
  // adding a set; otherwise the name would already have been taken here.
  EXPECT_EQ(W.Sets.ActionSets().Count(), 2);
}

} // namespace
} // namespace hulvane
