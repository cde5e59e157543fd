#pragma once
// The window of one open document inside the main window: the document host, the 3D view that
// shows and edits the document, the view's popup menu with its "&Select" entity items, and the
// view's context bar (the minibar) with its named command sets drawn from the main window's
// actions.
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/DocumentHost.h"
#include "foundation/ZtMaths.h"
#include "view3d/contracts/ViewTypes.h"

class QMenu;

namespace hulvane {

class TMainActions;
class TMainForm;
class TOpenGLViewWidget;
class THulvaneSettings;
class TZtContextActions;
class TZtMinibar;
class TZtMinibarActionSet;
class TZtPrintPreview;
class TZtPrinter;

// The file that keeps the minibar's command sets: beside the settings file, named after the
// program ("<program>.minibar"), in the user's folder when there are no settings.
std::string MinibarProfileFileName();

class TViewform : public QWidget {
public:
  // A new document window of the main window (nullptr: a window alone, as in tests).
  explicit TViewform(TMainForm* AMainForm, QWidget* AParent = nullptr);
  ~TViewform() override;

  TDocumentHost& Host() { return *FHost; }
  // Tells this window from one opened after it, also one that takes a freed window's place.
  uint64_t SerialId() const { return FSerialId; }
  TGeometryInterface& Document() { return FHost->Document(); }
  TOpenGLViewWidget& View() { return *FView; }
  const TMVector& MouseLocation() const { return FMouseLocation; }
  QMenu* PopupMenu1() const { return FPopupMenu; }
  QMenu* SelectMenu() const { return FSelectMenu; }
  // The view's context bar and the command sets it opens with.
  TZtMinibar& ZtMinibar1() { return *FMinibar; }
  TZtMinibarActionSet& ZtMinibarActionSet1() { return *FActionSets; }
  // Shows the context bar at the screen point, as the view does after a selection that asks for
  // it: the running operation's actions and, unless it keeps them out, the command set that fits.
  void ShowContextBar(int AScreenX, int AScreenY);
  // The command set the bar opens with goes first into the collected actions: the editing set
  // while the document has an edit object, else the selection set (the settings name both).
  void InsertContextActionSet(TZtContextActions& AContextActions);
  // The command sets from the profile; when there is none, the default sets, saved there.
  void LoadMinibarSets();
  // The user edits the command sets (ACustomise instead of the editor when given); they are
  // saved, every window follows the settings, which are saved, and every document hears of a
  // selection change.
  void MinibarProperties(const std::function<void(TZtMinibarActionSet&)>& ACustomise = {});

  void Open(const std::string& AFileName) { FHost->Open(AFileName); }
  void Command(const std::string& ACommand) { FHost->Command(ACommand); }
  bool RunMacro(const std::string& AFileName) { return FHost->RunMacro(AFileName); }
  void ZoomAll();
  void UpdateSettings(const THulvaneSettings& ASettings);
  // Idle work: finished operations freed, a pending autosave written.
  void UpdateActions() { FHost->IdleWork(); }
  // The window became the active one.
  void Activated();
  // Rebuilds the "&Select" entity items, as when the popup opens. AScreenHeight 0: the screen's.
  void FillSelectMenu(int AScreenHeight = 0);
  // The file manager agrees (a modified document asks whether to save).
  bool CloseQuery() { return FHost->FileManager().Close(); }

  // Operations the main window's actions call.
  void Undo() { FHost->Document().Undo(); }
  void Redo() { FHost->Document().Redo(); }
  // The target is the focus widget of the action; only the view, this window and the selection
  // window's tree and list count. False for any other.
  bool Copy(const QObject* ATarget);
  bool Paste(const QObject* ATarget);
  bool Delete(const QObject* ATarget);
  void ZoomIn();
  void ZoomOut();
  void ZoomPrevious();
  void ZoomSelection();
  void ZoomWindow() { SetMode(imZoomWindow); }
  void ZoomReal() { SetMode(imZoom); }
  void Pan() { SetMode(imPan); }
  void Rotate();
  void Select() { SetMode(imUser); }
  bool Perspective() const;
  void SetPerspective(bool Value);
  // Deselects everything and prints the view titled "Hulvane - " and the file's name.
  void PrintView();
  // The page PrintView prints, shown in the modal print preview (deselected as for printing);
  // the preview keeps its margins for the next time.
  void PrintPreview();
  // Hands the operation to the view as its editor; nullptr changes nothing.
  void SetEditor(TGeometryFrameObject* AOperation);
  void HullTransformations();

protected:
  void closeEvent(QCloseEvent* Event) override;

private:
  // The document had no entity at its last change.
  bool FWasEmpty = true;
  class TViewContextControl;
  void BuildPopupMenu();
  void BuildActionPopupMenu(const TMainActions& AActions);
  void BuildOwnPopupMenu();
  void BuildMinibar();
  void RemoveObjectMenu();
  void SetMode(TInteractionMode AMode);
  bool QualifiedTarget(const QObject* ATarget) const;
  // The one page of the view, deselected, on the printer: the print and its preview alike.
  void PrintPage(TZtPrinter& APrinter);

  TMainForm* FMainForm;
  const uint64_t FSerialId;
  std::unique_ptr<TDocumentHost> FHost;
  TOpenGLViewWidget* FView;
  QMenu* FPopupMenu = nullptr;
  QMenu* FSelectMenu = nullptr;
  std::unique_ptr<TZtMinibarActionSet> FActionSets;
  std::unique_ptr<TViewContextControl> FContextControl;
  std::unique_ptr<TZtMinibar> FMinibar;
  std::unique_ptr<TZtPrintPreview> FPrintPreview;
  TMVector FMouseLocation{};
};

} // namespace hulvane
