/*
 * Follows an interactive operation from its start as the view's editor to its end by key, right
 * click, undo, redo, replacement or deletion. Finishing detaches the operation and queues it in
 * the document, and Doc.FreeEditors frees it later, so tests may still read a finished operation
 * until that call. The example operation writes its resets and its finish to the shared
 * OperationLog and counts its drawing calls, which makes order and repetition visible.
 */
#include "model/operations/GeoOperation.h"

#include <gtest/gtest.h>

#include "model/GeometryMessages.h"
#include "model/document/UndoManager.h"
#include "model/operations/OperationFixtures.h"
#include "view3d/ViewCursors.h"

namespace {

using namespace hulvane;
using hulvane::testing::OperationDocument;
using hulvane::testing::OperationLog;

// An operation whose preview is one line; it reports its erasures, resets and finishing.
class TGeoExample : public TGeoOperation {
public:
  // OperationName is cut from this class name, so renaming the class changes the captions expected
  // below.
  static constexpr TClassDescriptor ClassInfo{"TGeoExample", &TGeoOperation::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  using TGeoOperation::TGeoOperation;

  void DrawOperation(IGraphics& View) override {
    ++Draws;
    View.Line(TMVector{0, 0, 0}, TMVector{1, 1, 0});
  }
  void UndrawOperation(IGraphics& View) override {
    ++Undraws;
    // Keeps the line colour in force during the erasure, so a test can tell that the preview was
    // drawn over in the background colour.
    UndrawColor = View.GetLineColor();
  }
  void ResetOperation(TGeoDraggableFinishRequest FinishRequest) override {
    // Logged before the base call, because the base reset goes on to Finish and the log has to
    // show them in that order.
    OperationLog().push_back("reset " + std::to_string(FinishRequest));
    TGeoOperation::ResetOperation(FinishRequest);
  }
  void Finish() override {
    // Finish may be called again on a finished operation; only the first call is logged.
    if (!FFinishedWithMe) OperationLog().push_back("finish");
    TGeoOperation::Finish();
  }
  void PopulateObjectMenu(TGMenuItem&) override {
    if (WithMenuItem) AddMenuItem("Do It", nullptr);
  }
  // Writes the style field directly, so tests can try combinations that this class does not set
  // up.
  void SetStyleForTest(TGeomStyles Styles) { FStyle = Styles; }

  int Draws = 0;
  int Undraws = 0;
  // Stays -1 until the first erasure.
  TColor UndrawColor = -1;
  bool WithMenuItem = false;
};

class TOperationUndoRecord : public TUndo {
public:
  // Leaves a mark in the log, so its place relative to the end of the operation can be compared.
  void Execute() override { OperationLog().push_back("undo record"); }
};

class GeoOperationTest : public ::testing::Test, public OperationDocument {
protected:
  // The caller does not own the result: once finished it is freed by Doc.FreeEditors. Making it
  // the view's editor ends the editor before it.
  TGeoExample* Start() {
    TGeoExample* Operation = CreateOperation<TGeoExample>(&Doc);
    View.SetEditorInterface(Operation);
    return Operation;
  }
};

TEST_F(GeoOperationTest, StartingTellsTheListAndTheViewTakesItAsEditor) {
  TGeoExample* Operation = Start();
  EXPECT_EQ(Doc.OperationEditor(), Operation);
  EXPECT_EQ(Operation->Viewer(), &View);
  EXPECT_EQ(View.HelpTexts.back(), "Right Click or Esc to Finish");
  Operation->Finish();
  Doc.FreeEditors();
  EXPECT_EQ(Doc.OperationEditor(), nullptr);
}

// Esc and the right button end a base operation alike.
TEST_F(GeoOperationTest, EscOrRightClickErasesRedrawsDetachesAndQueuesOnce) {
  for (bool ByKey : {true, false}) {
    SCOPED_TRACE(ByKey ? "Esc" : "right click");
    OperationLog().clear();
    TGeoExample* Operation = Start();
    // Starting may itself redraw, so redraws are counted from here.
    const int RedrawsBefore = Redraws;
    auto Press = [&] {
      if (ByKey) {
        uint16_t Key = KeyEscape;
        Operation->KeyDown(Key, {});
      } else {
        Operation->MouseDown(View, mbRight, {}, 10, 10);
      }
    };
    Press();
    EXPECT_EQ(Operation->Undraws, 1);
    EXPECT_EQ(Operation->UndrawColor, GeometrySettings().BackColor);
    EXPECT_EQ(Redraws, RedrawsBefore + 1);
    EXPECT_EQ(View.EditorInterface(), nullptr);
    EXPECT_EQ(Doc.FinishedEditorCount(), 1);
    // The operation is finished but still alive in the queue. A second press must not erase,
    // redraw or queue it again.
    Press();
    EXPECT_EQ(Operation->Undraws, 1);
    EXPECT_EQ(Redraws, RedrawsBefore + 1);
    EXPECT_EQ(Doc.FinishedEditorCount(), 1);
    EXPECT_EQ(OperationLog(), (std::vector<std::string>{"reset 0", "finish"}));
    Doc.FreeEditors();
    EXPECT_EQ(Doc.FinishedEditorCount(), 0);
    EXPECT_EQ(Doc.OperationEditor(), nullptr);
  }
}

TEST_F(GeoOperationTest, UndoWhileRunningFinishesTheOperationBeforeAnyRecordRuns) {
  Doc.BeginUpdate({});
  // Undo needs a record to run, or the order of finish and record could not be seen.
  Doc.PushUndo(std::make_unique<TOperationUndoRecord>());
  Doc.EndUpdate(false);
  ASSERT_TRUE(Doc.CanUndo());
  TGeoExample* Operation = Start();
  OperationLog().clear();
  Doc.Undo();
  // Undo ends the operation with request 2, where Esc and right click give 0, and the record runs
  // last.
  EXPECT_EQ(OperationLog(), (std::vector<std::string>{"reset 2", "finish", "undo record"}));
  EXPECT_TRUE(Operation->FinishedWithMe());
  EXPECT_EQ(View.EditorInterface(), nullptr);
  Doc.FreeEditors();
}

TEST_F(GeoOperationTest, BeforeRedoMessageFinishesTheOperation) {
  TGeoExample* Operation = Start();
  Doc.DispatchMessage(std::make_unique<TGeoBeforeRedo>());
  // The log is not cleared here, so this relies on each test starting with an empty one.
  EXPECT_EQ(OperationLog(), (std::vector<std::string>{"reset 2", "finish"}));
  EXPECT_TRUE(Operation->FinishedWithMe());
  Doc.FreeEditors();
}

// The first operation is queued, not freed, and freeing it later does not make the list forget
// the one that replaced it.
TEST_F(GeoOperationTest, ReplacingTheViewEditorFinishesTheFirstAndKeepsTheSecond) {
  TGeoExample* First = Start();
  TGeoExample* Second = Start();
  EXPECT_TRUE(First->FinishedWithMe());
  EXPECT_FALSE(Second->FinishedWithMe());
  EXPECT_EQ(Doc.FinishedEditorCount(), 1);
  EXPECT_EQ(View.EditorInterface(), static_cast<IEditorInterface*>(Second));
  Doc.FreeEditors();
  EXPECT_EQ(Doc.OperationEditor(), Second);
  // The message reaches the second operation, which shows that the document still knows it after
  // the first was freed.
  Doc.DispatchMessage(std::make_unique<TGeoBeforeUndo>());
  EXPECT_TRUE(Second->FinishedWithMe());
  Doc.FreeEditors();
}

TEST_F(GeoOperationTest, FreedWhileStillTheEditorItDetachesFirst) {
  TGeoExample* Operation = Start();
  // Deleted directly and not finished first, so it must leave view and document by itself and
  // never enter the queue.
  delete Operation;
  EXPECT_EQ(View.EditorInterface(), nullptr);
  EXPECT_EQ(Doc.OperationEditor(), nullptr);
  EXPECT_EQ(Doc.FinishedEditorCount(), 0);
}

TEST_F(GeoOperationTest, NameDropsTheFirstThreeCharactersOfTheClassName) {
  TGeoExample* Operation = CreateOperation<TGeoExample>(&Doc);
  // "TGeoExample" without "TGe" leaves "oExample".
  EXPECT_EQ(Operation->OperationName(), "oExample");
  // It never became an editor and was not finished, so no queue will free it.
  delete Operation;
}

TEST_F(GeoOperationTest, ObjectMenuOnlyWhenItemsWereAdded) {
  TGeoExample* Operation = Start();
  EXPECT_EQ(Doc.ObjectMenu(), nullptr);
  Operation->WithMenuItem = true;
  TGMenuItem* Menu = Doc.ObjectMenu();
  ASSERT_NE(Menu, nullptr);
  EXPECT_EQ(Menu->Caption, "oExample");
  ASSERT_EQ(Menu->Count(), 1);
  EXPECT_EQ(Menu->Items(0)->Caption, "Do It");
  Operation->Finish();
  Doc.FreeEditors();
}

TEST_F(GeoOperationTest, EditOptionsAndPopupFollowTheStyle) {
  TGeoExample* Operation = CreateOperation<TGeoExample>(&Doc);
  EXPECT_TRUE(Operation->EditOptions().Empty());
  EXPECT_FALSE(Operation->EnablePopupMenu());
  // Five styles give four options: gsContextMenu shows up in EnablePopupMenu instead.
  Operation->SetStyleForTest({gsSelectRect, gsEdit, gsMouseEvents, gsKeyEvents, gsContextMenu});
  EXPECT_EQ(Operation->EditOptions(),
            (TInterfaceOptions{ioSelect, ioMouseDrag, ioCaptureMouse, ioCaptureKeyboard}));
  EXPECT_TRUE(Operation->EnablePopupMenu());
  delete Operation;
}

TEST_F(GeoOperationTest, MouseEventsStyleTakesTheMouseAndMovesRedrawThePreview) {
  TGeoExample* Operation = CreateOperation<TGeoExample>(&Doc);
  // Set before the operation becomes the editor, since that is when the view's interaction mode is
  // switched.
  Operation->SetStyleForTest({gsMouseEvents});
  View.SetEditorInterface(Operation);
  EXPECT_EQ(View.InteractionMode(), imUser);
  // Becoming the editor may already have drawn the preview, so draws are counted from here. A move
  // then costs one erasure and one draw.
  const int Draws = Operation->Draws;
  Operation->MouseMove(View, {}, 5, 5);
  EXPECT_EQ(Operation->Undraws, 1);
  EXPECT_EQ(Operation->Draws, Draws + 1);
  Operation->Finish();
  Doc.FreeEditors();
}

TEST_F(GeoOperationTest, StartingEndsTheEditingOfAnEntity) {
  auto Entity = std::make_unique<TGeometry>();
  // The document takes ownership; E is kept only for looking at the entity.
  TGeometry* E = Doc.Add(std::move(Entity));
  TGeomStyles S = E->Style();
  // The entity is given the edit style before SetEditing, and the assertion below makes sure that
  // editing really began.
  S.Include(gsEdit);
  E->SetStyle(S);
  E->SetEditing(true);
  ASSERT_EQ(Doc.EditObject(), E);
  TGeoExample* Operation = Start();
  EXPECT_EQ(Doc.EditObject(), nullptr);
  EXPECT_FALSE(E->Editing());
  EXPECT_EQ(View.EditorInterface(), static_cast<IEditorInterface*>(Operation));
  Operation->Finish();
  Doc.FreeEditors();
}

} // namespace
