/*
 * Edits a macro's text, keeps it in a file and runs that file on the active document. The toolbar
 * and menu actions go to the file manager, whose events load and store the text control's
 * contents, or straight to the control. RunMacro saves first and runs what is on disk, then lists
 * the messages and jumps to the last one. FLoading keeps loaded text from counting as an edit, and
 * FFirstRun decides whether a run asks before it overwrites a named file. The single window is
 * reached through a guarded pointer, and the server function must be set before the window is
 * first made.
 */
#include "app/ui/TextEditorFloatForm.h"

#include <QAction>
#include <QCloseEvent>
#include <QColorDialog>
#include <QFontDialog>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSplitter>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <fstream>
#include <sstream>

#include "model/document/GeometryServer.h"
#include "app/HulvaneSettings.h"
#include "app/ToolWindowRules.h"
#include "controls/ui/Fileman.h"
#include "controls/ui/ZtDockPanel.h"
#include "controls/ui/ZtStatusBar.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/PlatformServices.h"
#include "foundation/ui/ZtControls.h"
#include "model/document/GeometryInterface.h"
#include "script/MacroFile.h"

namespace hulvane {

namespace {

// The pointer turns null by itself when the window is destroyed, so GetTextEditorFloatForm can
// tell a closed editor from an open one.
QPointer<TTextEditorFloatForm>& TextEditorPointer() {
  static QPointer<TTextEditorFloatForm> Form;
  return Form;
}

// Empty until SetTextEditorServer is called; the editor is then made without a server.
std::function<TGeometryServer*()>& TextEditorServer() {
  static std::function<TGeometryServer*()> Server;
  return Server;
}

const char* const NoActiveDocument = "No active document";
const char* const FirstRunQuestion =
    "This file is being run for the first time since opened and modified and will be saved under the current "
    "file name.\nDo you wish to save the file under an new name?";

// A size of zero or less becomes 10 points, since QFont takes only positive point sizes. Each
// style flag is a bit at the position of its enum value, the same layout SpecOfFont writes.
QFont FontOfSpec(const TFontSpec& ASpec) {
  QFont Font(QString::fromStdString(ASpec.Name));
  Font.setPointSize(ASpec.Size > 0 ? ASpec.Size : 10);
  Font.setBold(ASpec.Style & (1 << fsBold));
  Font.setItalic(ASpec.Style & (1 << fsItalic));
  Font.setUnderline(ASpec.Style & (1 << fsUnderline));
  Font.setStrikeOut(ASpec.Style & (1 << fsStrikeOut));
  return Font;
}

// The colour comes in separately because a QFont holds none. A font sized in pixels reports a
// point size of -1, which FontOfSpec later turns into 10.
TFontSpec SpecOfFont(const QFont& AFont, int32_t AColor) {
  TFontSpec Spec;
  Spec.Name = AFont.family().toStdString();
  Spec.Size = AFont.pointSize();
  Spec.Style = static_cast<TFontStyles>((AFont.bold() ? 1 << fsBold : 0) | (AFont.italic() ? 1 << fsItalic : 0) |
                                        (AFont.underline() ? 1 << fsUnderline : 0) |
                                        (AFont.strikeOut() ? 1 << fsStrikeOut : 0));
  Spec.Color = AColor;
  return Spec;
}

} // namespace

// Builds the controls first, then the actions that use them, then the file manager's events. The
// first New() comes after all of these, because its event clears the text control and sets
// FFirstRun.
TTextEditorFloatForm::TTextEditorFloatForm(TGeometryServer* AServer, QWidget* AParent)
    : QDockWidget(AParent), FFileManager(new TFileManager(this)) {
  setObjectName("TextEditorFloatForm");
  setWindowTitle("Macro Editor");
  // Closing destroys the window, so no caller may keep a plain pointer to it past a close.
  setAttribute(Qt::WA_DeleteOnClose);
  setFloating(true);
  auto* Panel = new TZtDockPanel(this);
  auto* Layout = new QVBoxLayout(Panel);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->setSpacing(0);
  FToolBar = new QToolBar(Panel);
  FToolBar->setObjectName("ToolBar1");
  FToolBar->setIconSize(QSize(16, 16));
  FEdit = new QPlainTextEdit(Panel);
  FEdit->setObjectName("RichEdit1");
  FEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
  FEdit->setTabChangesFocus(false);
  FList = new QListWidget(Panel);
  FList->setObjectName("ListBox1");
  FSplitter = new QSplitter(Qt::Vertical, Panel);
  FSplitter->setObjectName("Splitter1");
  FSplitter->addWidget(FEdit);
  FSplitter->addWidget(FList);
  FSplitter->setHandleWidth(3);
  FSplitter->setStretchFactor(0, 4);
  FSplitter->setStretchFactor(1, 1);
  FStatusBar = new TZtStatusBar(Panel);
  FStatusBar->setObjectName("StatusBar1");
  const int Widths[] = {100, 70, 50};
  for (int I = 0; I < 3; ++I) {
    TZtStatusPanel* P = FStatusBar->AddPanel();
    P->SetWidth(Widths[I]);
    if (I < 2) P->SetAlignment(saCenter);
  }
  FStatusBar->Loaded();
  Layout->addWidget(FToolBar);
  Layout->addWidget(FSplitter, 1);
  Layout->addWidget(FStatusBar);

  // Actions and toolbar.
  auto Make = [this](const char* AName, const char* ACaption, const QKeySequence& AShortcut = {}) {
    auto* A = new QAction(ACaption, this);
    A->setObjectName(AName);
    if (!AShortcut.isEmpty()) {
      A->setShortcut(AShortcut);
      // The shortcut works only while the focus is inside this window, so Ctrl+Z or Ctrl+C pressed
      // elsewhere in the program does not reach the macro text.
      A->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    // An action's shortcut needs a widget that holds the action; this covers those that stand only
    // in a menu, such as Select All.
    addAction(A);
    return A;
  };
  QAction* FileNew = Make("FileNewAction", "&New");
  QAction* FileOpen = Make("FileOpenAction", "&Open...");
  QAction* FileSave = Make("FileSaveAction", "&Save");
  QAction* FileSaveAs = Make("FileSaveAsAction", "Save &as...");
  QAction* Undo = Make("EditUndo1", "&Undo", QKeySequence("Ctrl+Z"));
  QAction* Cut = Make("EditCut1", "Cu&t", QKeySequence("Ctrl+X"));
  QAction* Copy = Make("EditCopy1", "&Copy", QKeySequence("Ctrl+C"));
  QAction* Paste = Make("EditPaste1", "&Paste", QKeySequence("Ctrl+V"));
  QAction* Delete = Make("EditDelete1", "&Delete", QKeySequence("Ctrl+Del"));
  QAction* SelectAll = Make("EditSelectAll1", "Select &All", QKeySequence("Ctrl+A"));
  FFindAction = Make("FindAction", "&Find...", QKeySequence("Ctrl+F"));
  FFindNextAction = Make("FindNextAction", "Find &Next", QKeySequence("F3"));
  FReplaceAction = Make("FindReplaceAction", "&Replace...", QKeySequence("Ctrl+R"));
  QAction* FontAction = Make("FontAction", "Font...");
  QAction* ColorAction = Make("BackgroundColorAction", "Background Color...");
  FRunAction = Make("RunBut", "Run Macro");
  connect(FileNew, &QAction::triggered, this, [this] { FFileManager->New(); });
  connect(FileOpen, &QAction::triggered, this, [this] { FFileManager->Open(); });
  connect(FileSave, &QAction::triggered, this, [this] {
    FFileManager->Save();
    FFirstRun = false;
  });
  connect(FileSaveAs, &QAction::triggered, this, [this] { FFileManager->SaveAs(); });
  connect(Undo, &QAction::triggered, FEdit, &QPlainTextEdit::undo);
  connect(Cut, &QAction::triggered, FEdit, &QPlainTextEdit::cut);
  connect(Copy, &QAction::triggered, FEdit, &QPlainTextEdit::copy);
  connect(Paste, &QAction::triggered, FEdit, &QPlainTextEdit::paste);
  connect(Delete, &QAction::triggered, FEdit, [this] { FEdit->textCursor().removeSelectedText(); });
  connect(SelectAll, &QAction::triggered, FEdit, &QPlainTextEdit::selectAll);
  connect(FFindAction, &QAction::triggered, this, [this] {
    // The prompt edits a copy, so a cancelled prompt leaves the last search as it was.
    std::string Text = FSearch.Text;
    if (PlatformServices().InputQuery("Find", "Find what:", Text)) {
      FSearch.Text = Text;
      UpdateFindActions();
      FindNext();
    }
  });
  connect(FFindNextAction, &QAction::triggered, this, [this] { FindNext(); });
  connect(FReplaceAction, &QAction::triggered, this, [this] {
    std::string Text = FSearch.Text, With = FSearch.Replacement;
    // Both prompts must be accepted before FSearch changes; cancelling the first one skips the
    // second.
    if (PlatformServices().InputQuery("Replace", "Find what:", Text) &&
        PlatformServices().InputQuery("Replace", "Replace with:", With)) {
      FSearch.Text = Text;
      FSearch.Replacement = With;
      UpdateFindActions();
      Replace();
    }
  });
  connect(FontAction, &QAction::triggered, this, [this] {
    THulvaneSettings* Settings = HulvaneSettings();
    if (Settings == nullptr) return;
    bool Ok = false;
    const QFont Chosen = QFontDialog::getFont(&Ok, FontOfSpec(Settings->MacroFont), this);
    if (!Ok) return;
    // The font dialog returns no colour, so the stored text colour is carried over.
    Settings->MacroFont = SpecOfFont(Chosen, Settings->MacroFont.Color);
    Settings->Save();
    UpdateSettings();
  });
  connect(ColorAction, &QAction::triggered, this, [this] {
    THulvaneSettings* Settings = HulvaneSettings();
    if (Settings == nullptr) return;
    const QColor Chosen = QColorDialog::getColor(ToQColor(Settings->MacroBackColor), this);
    if (!Chosen.isValid()) return;
    Settings->MacroBackColor = FromQColor(Chosen);
    Settings->Save();
    UpdateSettings();
  });
  connect(FRunAction, &QAction::triggered, this, [this] { RunMacro(); });
  FToolBar->addAction(FileNew);
  FToolBar->addAction(FileOpen);
  FToolBar->addAction(FileSave);
  // Open drops down the recent files, Save drops down Save and Save as.
  auto* RecentFiles = new QMenu(this);
  RecentFiles->setObjectName("PopupMenu4");
  FFileManager->SetPopUpMRUMenu(RecentFiles);
  // The toolbar makes the button when the action is added, so the menu can be attached only after
  // that.
  if (auto* OpenButton = qobject_cast<QToolButton*>(FToolBar->widgetForAction(FileOpen))) {
    OpenButton->setMenu(RecentFiles);
    OpenButton->setPopupMode(QToolButton::MenuButtonPopup);
  }
  auto* SaveMenu = new QMenu(this);
  SaveMenu->setObjectName("PopupMenu3");
  SaveMenu->addAction(FileSave);
  SaveMenu->addAction(FileSaveAs);
  if (auto* SaveButton = qobject_cast<QToolButton*>(FToolBar->widgetForAction(FileSave))) {
    SaveButton->setMenu(SaveMenu);
    SaveButton->setPopupMode(QToolButton::MenuButtonPopup);
  }
  FToolBar->addSeparator();
  FToolBar->addAction(Undo);
  FToolBar->addSeparator();
  for (QAction* A : {Cut, Copy, Paste, Delete}) FToolBar->addAction(A);
  FToolBar->addSeparator();
  for (QAction* A : {FFindAction, FFindNextAction, FReplaceAction}) FToolBar->addAction(A);
  FToolBar->addSeparator();
  FToolBar->addAction(FRunAction);

  auto* Popup1 = new QMenu(this);
  Popup1->setObjectName("PopupMenu1");
  Popup1->addAction(Undo);
  Popup1->addSeparator();
  QAction* InsertNames = Popup1->addAction("Insert Selected Entity Names");
  InsertNames->setObjectName("In1");
  connect(InsertNames, &QAction::triggered, this, [this] { InsertSelectedNames(); });
  Popup1->addSeparator();
  for (QAction* A : {Cut, Copy, Paste, Delete}) Popup1->addAction(A);
  Popup1->addSeparator();
  Popup1->addAction(SelectAll);
  Popup1->addSeparator();
  QAction* ViewErrors = Popup1->addAction("View Error Messages");
  // isHidden() tells whether the list itself was hidden, even while the whole window is not on
  // screen; isVisible() would then be false for a list that is switched on.
  connect(ViewErrors, &QAction::triggered, this, [this] { ShowMessages(FList->isHidden()); });
  Popup1->addAction(FontAction);
  Popup1->addAction(ColorAction);
  FEdit->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FEdit, &QWidget::customContextMenuRequested, this,
          [this, Popup1](const QPoint& P) { Popup1->popup(FEdit->mapToGlobal(P)); });
  auto* Popup2 = new QMenu(this);
  Popup2->setObjectName("PopupMenu2");
  connect(Popup2->addAction("Hide"), &QAction::triggered, this, [this] { ShowMessages(false); });
  FList->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FList, &QWidget::customContextMenuRequested, this,
          [this, Popup2](const QPoint& P) { Popup2->popup(FList->mapToGlobal(P)); });
  connect(FList, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* Item) { JumpToMessage(Item->text().toStdString()); });

  // The file manager keeps the text's file.
  FFileManager->SetUnSavedName("untitled.cmd");
  FFileManager->SetAutoSaveEnabled(false);
  FFileManager->SetRegistryKey("CommandFiles");
  FFileManager->OpenDialog = TFileDialogOptions{"Open Command File", "", "", "cmd",
                                                {{"Macro Command Files (*.cmd)", "*.cmd"}, {"Any File (*.*)", "*.*"}}};
  FFileManager->SaveDialog =
      TFileDialogOptions{"Save Command File", "", "", "cmd", {{"Macro Command Files (*.cmd)", "*.cmd"}}};
  FFileManager->OnNewFile = [this](TCustomFileManager*) {
    // Clearing fires textChanged; the flag keeps that handler from marking the new text as
    // modified.
    FLoading = true;
    FEdit->clear();
    FLoading = false;
    FFirstRun = true;
  };
  FFileManager->OnOpenFile = [this](TCustomFileManager*, const std::string& AFileName) {
    // Read as binary, so the line ends arrive unchanged and the carriage returns are removed
    // below. A file that cannot be opened throws before the text control is touched, so the old
    // text stays.
    std::ifstream In(AFileName, std::ios::binary);
    if (!In) throw Exception("Cannot open file " + AFileName);
    std::stringstream Text;
    Text << In.rdbuf();
    FLoading = true;
    FEdit->setPlainText(QString::fromStdString(Text.str()).remove('\r'));
    FLoading = false;
    // Opened text counts as not yet run, so the first run after an edit asks before it overwrites
    // the file.
    FFirstRun = true;
    FFileManager->SetModified(false);
    UpdateStatusPanels();
  };
  FFileManager->OnSaveFile = [this](TCustomFileManager*, const std::string& AFileName) {
    // The control separates lines with a single line feed, while the file gets carriage return and
    // line feed, with the last line ended too: "a\nb" is written as "a\r\nb\r\n". Empty text gives
    // an empty file.
    std::ofstream Out(AFileName, std::ios::binary);
    if (!Out) throw Exception("Cannot create file " + AFileName);
    QString Text = FEdit->toPlainText();
    Text.replace("\n", "\r\n");
    if (!Text.isEmpty() && !Text.endsWith("\r\n")) Text += "\r\n";
    Out << Text.toStdString();
    if (!Out) throw Exception("Cannot write file " + AFileName);
    // Reached only when no error was thrown. RunMacro relies on this: text still marked modified
    // after a save means that nothing may run.
    FFileManager->SetModified(false);
    UpdateStatusPanels();
  };
  FFileManager->OnUpDateFileName = [this](TCustomFileManager*, const std::string&, const std::string& AShortName) {
    setWindowTitle(QString::fromStdString(MacroEditorCaption(AShortName)));
  };

  connect(FEdit, &QPlainTextEdit::textChanged, this, [this] {
    // Text set by New or Open passes through here as well and must not count as the user's change.
    if (FLoading) return;
    FFileManager->SetModified(true);
    UpdateStatusPanels();
  });
  connect(FEdit, &QPlainTextEdit::cursorPositionChanged, this, [this] { UpdateStatusPanels(); });
  // Insert has to be caught before the text control handles it, which eventFilter does.
  FEdit->installEventFilter(this);

  ShowMessages(false);
  FOverwrite = false;
  UpdateSettings();
  FGeometryClient = std::make_unique<TGeometryClient>(AServer);
  FFileManager->Loaded();
  FFileManager->SetModified(false);
  // Starts with empty untitled text; the events must already be in place, as OnNewFile does the
  // clearing.
  FFileManager->New();
  UpdateFindActions();
  UpdateStatusPanels();
  resize(1049, 737);
}

TTextEditorFloatForm::~TTextEditorFloatForm() {
  // The file manager's events reach into the controls: none may fire while they go.
  FFileManager->OnNewFile = nullptr;
  FFileManager->OnOpenFile = nullptr;
  FFileManager->OnSaveFile = nullptr;
  FFileManager->OnUpDateFileName = nullptr;
}

// Without settings the text control keeps the look it has. Base is the background of the text area
// and Text the colour of the letters, so both colours change without touching the rest of the
// palette.
void TTextEditorFloatForm::UpdateSettings() {
  const THulvaneSettings* Settings = HulvaneSettings();
  if (Settings == nullptr) return;
  FEdit->setFont(FontOfSpec(Settings->MacroFont));
  QPalette Palette = FEdit->palette();
  Palette.setColor(QPalette::Base, ToQColor(Settings->MacroBackColor));
  Palette.setColor(QPalette::Text, ToQColor(Settings->MacroFont.Color));
  FEdit->setPalette(Palette);
}

// The result is null when there is no client, when the client has no objects and when its objects
// are of another kind. RunMacro and InsertSelectedNames test for this and list a message instead.
TGeometryInterface* TTextEditorFloatForm::ActiveDocument() const {
  return FGeometryClient ? dynamic_cast<TGeometryInterface*>(FGeometryClient->Objects()) : nullptr;
}

void TTextEditorFloatForm::ShowMessages(bool AShow) { FList->setVisible(AShow); }

// Appends to the list without clearing it, so a caller that wants this message alone clears first.
// The new row becomes the current one, which also scrolls it into view.
void TTextEditorFloatForm::ListMessage(const std::string& AText) {
  FList->addItem(QString::fromStdString(AText));
  ShowMessages(true);
  FList->setCurrentRow(FList->count() - 1);
  FList->setToolTip(QString::fromStdString(AText));
}

// The old messages go first, so the list holds only this run's. A modified text that has a file
// name and has not run since it was opened leads to the question: Yes saves under another name, No
// overwrites the file, and Cancel leaves both file and document alone. In the other cases the text
// is saved without asking.
void TTextEditorFloatForm::RunMacro() {
  FList->clear();
  TGeometryInterface* Document = ActiveDocument();
  // Nothing to run on: say so rather than save and run into a missing document.
  if (Document == nullptr) {
    ListMessage(NoActiveDocument);
    return;
  }
  const bool Modified = FFileManager->Modified();
  const std::string& Name = FFileManager->FileName();
  // Worked out before saving, because the save may give the text its first name.
  const bool Untitled = Name.empty() || Name == FFileManager->UnSavedName();
  if (Modified && FFirstRun && !Untitled) {
    const TModalResult Answer = MessageDlg(FirstRunQuestion, mtWarning, mbYesNoCancel, mrNo);
    if (Answer == mrCancel || Answer == mrNone) return;
    if (Answer == mrYes) {
      FFileManager->SaveAs();
    } else {
      FFileManager->Save();
      FFirstRun = false;
    }
  } else {
    FFileManager->Save();
    if (Modified && Untitled) FFirstRun = false;
  }
  // The save was cancelled or failed: nothing runs.
  if (FFileManager->Modified()) return;
  // Declared outside the try block, so that messages gathered before a failure can still be
  // listed.
  TMacroFile Macro;
  std::string Failure;
  bool Failed = false;
  try {
    // The macro is read back from the saved file, not from the control, so messages that name this
    // file and a line match the text shown.
    Macro.LoadFromFile(FFileManager->FileName());
    Document->Macro(Macro);
  } catch (const std::exception& E) {
    Failed = true;
    Failure = E.what();
  }
  for (const std::string& Line : Macro.Messages()) FList->addItem(QString::fromStdString(Line));
  // The failure goes last, after the macro's own messages, so it becomes the current row and the
  // one jumped to.
  if (Failed) FList->addItem(QString::fromStdString(Failure));
  // A run without messages hides the list, so an old run's list does not linger.
  if (FList->count() == 0) {
    ShowMessages(false);
    return;
  }
  ShowMessages(true);
  FList->setCurrentRow(FList->count() - 1);
  JumpToMessage(FList->currentItem()->text().toStdString());
}

// Called for a double-clicked message and at the end of a run. The tooltip is set even when the
// message names no place to jump to.
void TTextEditorFloatForm::JumpToMessage(const std::string& AMessage) {
  FList->setToolTip(QString::fromStdString(AMessage));
  const std::optional<TMessageJump> Jump = MessageJumpTarget(AMessage);
  if (!Jump) return;
  // The file already in the editor is not opened again, which would load its text anew and set
  // FFirstRun. Names are compared as plain strings.
  if (Jump->FileName != FFileManager->FileName()) FFileManager->Open(Jump->FileName);
  const QTextBlock Block = FEdit->document()->findBlockByNumber(Jump->Line - 1);
  if (!Block.isValid()) return;
  QTextCursor Cursor(Block);
  // Keeping the anchor at the block's start selects the line without its line end.
  Cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  FEdit->setTextCursor(Cursor);
  FEdit->centerCursor();
  FEdit->setFocus();
}

// Writes one name per line above the line that holds the caret, wherever in that line the caret
// stands. Nothing selected leaves the text as it was.
void TTextEditorFloatForm::InsertSelectedNames() {
  TGeometryInterface* Document = ActiveDocument();
  if (Document == nullptr) {
    FList->clear();
    ListMessage(NoActiveDocument);
    return;
  }
  const int Line = FEdit->textCursor().blockNumber();
  QTextCursor At(FEdit->document()->findBlockByNumber(Line));
  // Groups the insertions, so that one Undo takes back all the names.
  At.beginEditBlock();
  // In document order before the caret's line.
  for (int I = 0; I < Document->Count(); ++I) {
    const TGeometry* Entity = Document->GetObject(I);
    if (Entity != nullptr && Entity->Selected()) At.insertText(QString::fromStdString(Entity->GetName()) + "\n");
  }
  At.endEditBlock();
}

// Looks in one direction from the selection and does not wrap around at the end of the text. The
// match is left selected, which is what lets the next search go on behind it and lets Replace act
// on it.
bool TTextEditorFloatForm::SearchEditText(const TEditorSearch& ASearch) {
  if (ASearch.Text.empty()) return false;
  QTextDocument::FindFlags Flags;
  if (!ASearch.Down) Flags |= QTextDocument::FindBackward;
  if (ASearch.MatchCase) Flags |= QTextDocument::FindCaseSensitively;
  if (ASearch.WholeWord) Flags |= QTextDocument::FindWholeWords;
  const QTextCursor From = FEdit->textCursor();
  QTextCursor Start(FEdit->document());
  // Starting at the far side of the selection keeps the current match from being found again: in
  // "ab ab" with the first "ab" selected, a downward search starts at position 2 and finds 3 to 5.
  Start.setPosition(ASearch.Down ? From.selectionEnd() : From.selectionStart());
  const QTextCursor Found = FEdit->document()->find(QString::fromStdString(ASearch.Text), Start, Flags);
  if (Found.isNull()) return false;
  FEdit->setFocus();
  FEdit->setTextCursor(Found);
  FEdit->ensureCursorVisible();
  return true;
}

// An empty search text returns false without the box, since nothing was looked for.
bool TTextEditorFloatForm::FindNext() {
  if (SearchEditText(FSearch)) return true;
  if (!FSearch.Text.empty()) ShowMessage(Format("Text not found: \"%s\"", FSearch.Text));
  return false;
}

// Replaces the selection if it is the search text, then moves on to the next match. In "foo foo"
// with nothing selected, the first call only selects the first "foo"; the second call replaces it
// and selects the other.
void TTextEditorFloatForm::Replace() {
  if (FSearch.Text.empty()) return;
  auto ReplaceSelection = [this] {
    QTextCursor Cursor = FEdit->textCursor();
    if (Cursor.selectedText().compare(QString::fromStdString(FSearch.Text), Qt::CaseInsensitive) == 0) {
      Cursor.insertText(QString::fromStdString(FSearch.Replacement));
      // The caret ends up behind the inserted text, so a downward search does not meet the
      // replacement: changing "a" to "aa" does not find its own result.
      FEdit->setTextCursor(Cursor);
    }
  };
  ReplaceSelection();
  bool Found = SearchEditText(FSearch);
  // Each replacement lies behind the search's start: the loop ends with the text's occurrences.
  int Guard = FEdit->document()->characterCount() + 1;
  // Guard is taken once, before the first round, and bounds the rounds by the text's length at
  // that time.
  while (Found && FSearch.ReplaceAll && Guard-- > 0) {
    ReplaceSelection();
    Found = SearchEditText(FSearch);
  }
  // Replacing all normally ends with a search that finds nothing, so the box is kept for single
  // replacements.
  if (!Found && !FSearch.ReplaceAll) ShowMessage(Format("Text not found: \"%s\"", FSearch.Text));
}

void TTextEditorFloatForm::SetFindText(const std::string& AText) {
  FSearch.Text = AText;
  UpdateFindActions();
}

// Must run after each change of the search text; while the action is disabled, F3 does nothing
// either.
void TTextEditorFloatForm::UpdateFindActions() { FFindNextAction->setEnabled(FFindAction->isEnabled() && !FSearch.Text.empty()); }

void TTextEditorFloatForm::UpdateStatusPanels() {
  const QTextCursor Cursor = FEdit->textCursor();
  FStatusBar->Panel(0)->SetText(CaretPanelText(Cursor.blockNumber() + 1, Cursor.positionInBlock() + 1));
  FStatusBar->Panel(1)->SetText(ModifiedPanelText(FFileManager->Modified()));
  FStatusBar->Panel(2)->SetText(ModePanelText(FOverwrite));
}

// Returning true keeps a plain Insert from the text control. With Shift, Ctrl or Alt held the key
// passes through, so combinations such as Shift+Insert keep their usual meaning.
bool TTextEditorFloatForm::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AWatched == FEdit && AEvent->type() == QEvent::KeyPress) {
    auto* Key = static_cast<QKeyEvent*>(AEvent);
    // Insert only switches the mode shown; the text control keeps inserting.
    if (Key->key() == Qt::Key_Insert &&
        (Key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0) {
      FOverwrite = !FOverwrite;
      UpdateStatusPanels();
      return true;
    }
  }
  return QDockWidget::eventFilter(AWatched, AEvent);
}

// A refusal from the file manager keeps the window and its text open. An accepted close destroys
// the window, because of the delete-on-close attribute.
void TTextEditorFloatForm::closeEvent(QCloseEvent* Event) {
  if (!FFileManager->Close()) {
    Event->ignore();
    return;
  }
  QDockWidget::closeEvent(Event);
}

// The server function is asked only when a window is made, so an open editor keeps the server it
// got. After a close the next call makes a fresh window with empty text.
TTextEditorFloatForm* GetTextEditorFloatForm() {
  QPointer<TTextEditorFloatForm>& Form = TextEditorPointer();
  if (Form.isNull()) Form = new TTextEditorFloatForm(TextEditorServer() ? TextEditorServer()() : nullptr);
  return Form.data();
}

// Makes no window: null while no editor exists, so it suits callers that only want to refresh an
// open one.
TTextEditorFloatForm* TextEditorFloatFormInstance() { return TextEditorPointer().data(); }

// Takes effect for the next editor made, not for one already open.
void SetTextEditorServer(std::function<TGeometryServer*()> AServer) { TextEditorServer() = std::move(AServer); }

} // namespace hulvane
