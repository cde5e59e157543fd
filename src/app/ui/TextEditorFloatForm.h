#pragma once
// The macro editor tool window: writes macro command files (".cmd") and runs them on the active
// document. The text is kept through a file manager (new, open, save, save as, recent files);
// after a run the run's messages stand in a list below the text, and a message that names a
// file and a line opens that file and selects the line.
#include <QDockWidget>

#include <functional>
#include <memory>
#include <string>

class QAction;
class QListWidget;
class QPlainTextEdit;
class QSplitter;
class QToolBar;
class QMenu;

namespace hulvane {

class TFileManager;
class TGeometryClient;
class TGeometryInterface;
class TGeometryServer;
class TZtStatusBar;

// What a search looks for and how.
struct TEditorSearch {
  std::string Text;
  std::string Replacement;
  bool Down = true;
  bool MatchCase = false;
  bool WholeWord = false;
  bool ReplaceAll = false;
};

class TTextEditorFloatForm : public QDockWidget {
public:
  // AServer gives the active document (nullptr: there is none).
  explicit TTextEditorFloatForm(TGeometryServer* AServer, QWidget* AParent = nullptr);
  ~TTextEditorFloatForm() override;

  // The text control's font and colour from the settings.
  void UpdateSettings();

  // "Run Macro": saves as the first-run rule says, runs the saved file on the active document
  // and lists its messages; without an active document it lists "No active document".
  void RunMacro();
  // "Insert Selected Entity Names": the selected entities' names as lines before the caret's
  // line, in document order; without an active document it lists "No active document".
  void InsertSelectedNames();
  // Opens the file a message names and selects the line; a message naming none jumps nowhere.
  void JumpToMessage(const std::string& AMessage);
  // Searches the text from the selection; true (and the text found selected) when found.
  bool SearchEditText(const TEditorSearch& ASearch);
  // The find dialog's "Find Next": false and the "Text not found" box when nothing is found.
  bool FindNext();
  // The replace dialog's "Replace" / "Replace All" (ASearch.ReplaceAll).
  void Replace();
  // The text the find dialog holds (its edit, with the options).
  TEditorSearch& Search() { return FSearch; }
  // The find dialog's text changed: "Find Next" is enabled only with a text to find.
  void SetFindText(const std::string& AText);

  QPlainTextEdit* RichEdit1() const { return FEdit; }
  QListWidget* ListBox1() const { return FList; }
  TZtStatusBar* StatusBar1() const { return FStatusBar; }
  TFileManager& FileManager1() { return *FFileManager; }
  QAction* FindNextAction() const { return FFindNextAction; }
  QAction* RunAction() const { return FRunAction; }
  bool FirstRun() const { return FFirstRun; }
  bool Overwrite() const { return FOverwrite; }
  // Refreshes every panel of the status bar, as the editor's events do.
  void UpdateStatusPanels();

protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
  void closeEvent(QCloseEvent* Event) override;

private:
  TGeometryInterface* ActiveDocument() const;
  void ShowMessages(bool AShow);
  void ListMessage(const std::string& AText);
  void UpdateFindActions();

  std::unique_ptr<TGeometryClient> FGeometryClient;
  TFileManager* FFileManager;
  QPlainTextEdit* FEdit;
  QListWidget* FList;
  QSplitter* FSplitter;
  TZtStatusBar* FStatusBar;
  QToolBar* FToolBar;
  QAction* FFindAction = nullptr;
  QAction* FFindNextAction = nullptr;
  QAction* FReplaceAction = nullptr;
  QAction* FRunAction = nullptr;
  TEditorSearch FSearch;
  bool FFirstRun = false;
  bool FOverwrite = false;
  // Loading a file's text is no user change.
  bool FLoading = false;
};

// The one macro editor, made on first call over the server set by SetTextEditorServer; closing
// it frees it.
TTextEditorFloatForm* GetTextEditorFloatForm();
TTextEditorFloatForm* TextEditorFloatFormInstance();
void SetTextEditorServer(std::function<TGeometryServer*()> AServer);

} // namespace hulvane
