/*
 * Wires one document window together: drawing, selection and mouse events of the 3D view are
 * forwarded to the document that the host owns, and the document's redraws, captions and status
 * changes come back to the view and the main window. The constructor installs these links as
 * callbacks that capture the window, so the destructor takes them off again before it frees the
 * host. The popup menu and the context bar are built once, but their entity items and command sets
 * are brought up to date as they open. Most view commands pass straight through to the view or the
 * document, and the main window may be absent, which the code checks before using it.
 */
#include "app/ui/Viewform.h"

#include "model/operations/GeoOperation.h"

#include "controls/ui/Fileman.h"

#include <QAction>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "app/DocumentOperations.h"
#include "model/document/GeometryServer.h"
#include "app/BatchViewPicture.h"
#include "app/HulvaneSettings.h"
#include "app/NoSelectionOptions.h"
#include "app/ShellRules.h"
#include "app/ui/MainActions.h"
#include "app/ui/MainForm.h"
#include "controls/ZtActionSets.h"
#include "controls/ui/ZtActionSetForm.h"
#include "controls/ui/ZtControls.h"
#include "controls/ui/ZtMinibar.h"
#include "controls/ui/ZtPrintPreview.h"
#include "foundation/Console.h"
#include "foundation/ZtWinTools.h"
#include "foundation/ui/ZtSystemPrinter.h"
#include "model/GeometryMessages.h"
#include "view3d/ui/OpenGLViewWidget.h"

namespace hulvane {

// A settings file given as a bare name has an empty parent path and so falls through to the
// default name too. With settings in "/cfg/a.ini" and a program called "prog" the result is
// "/cfg/prog.minibar".
std::string MinibarProfileFileName() {
  if (const THulvaneSettings* Settings = HulvaneSettings(); Settings != nullptr && !Settings->FileName().empty()) {
    const std::filesystem::path Folder = std::filesystem::path(Settings->FileName()).parent_path();
    if (!Folder.empty()) return (Folder / (ExecutableName() + ".minibar")).string();
  }
  return DefaultMinibarFileName();
}

namespace {

// Counts up for the life of the process and never goes back when a window closes: the first window
// gets 1, the next 2. The counter has no lock, so windows must be created on one thread, as Qt
// asks of widgets anyway.
uint64_t NextViewformSerialId() {
  static uint64_t Last = 0;
  return ++Last;
}

} // namespace

// The view as the control the context bar asks for its actions: the running operation's, and,
// unless the operation keeps them out, those the view's own event adds.
class TViewform::TViewContextControl : public IZtContextControl {
public:
  // Keeps a reference only, so the view must outlive this object. It does: the view is a child
  // widget, deleted by the QWidget base after the window's own members are gone.
  explicit TViewContextControl(TOpenGLViewWidget& AView) : FView(AView) {}
  void CollectContextActions(TZtContextActions& AContextActions, TZtContextPopupOptions& AOptions,
                             bool& AExclusiveActions) override {
    // The editor is asked first because it may set AExclusiveActions, and the next line reads that
    // flag to decide whether the view's own event still adds anything.
    if (IEditorInterface* Editor = FView.EditorInterface())
      Editor->CollectContextActions(AContextActions, AOptions, AExclusiveActions);
    if (!AExclusiveActions && FView.OnCollectContextActions) FView.OnCollectContextActions(FView, AContextActions, AOptions);
  }

private:
  TOpenGLViewWidget& FView;
};

// The order of the body matters: BuildMinibar creates the action sets that UpdateSettings loads
// into, and both menus and bar need the view, which the initialiser list has already made. Without
// a main window the host gets no geometry server.
TViewform::TViewform(TMainForm* AMainForm, QWidget* AParent)
    : QWidget(AParent), FMainForm(AMainForm), FSerialId(NextViewformSerialId()),
      FHost(std::make_unique<TDocumentHost>(AMainForm != nullptr ? &AMainForm->GeometryServer() : nullptr)),
      FView(new TOpenGLViewWidget(this)) {
  setObjectName("Viewform");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->addWidget(FView);
  FView->setObjectName("OpenGLView1");
  BuildMinibar();
  BuildPopupMenu();
  FView->SetPopupMenu(FPopupMenu);

  TGeometryInterface& Doc = FHost->Document();
  // The document's autosave runs on a timer of the window's event loop.
  UseQtAutosaveTimer(FHost->FileManager());
  // Also loads the minibar's sets, so it must stay after BuildMinibar. With no settings object
  // this call is left out and the profile is not read here.
  if (HulvaneSettings() != nullptr) UpdateSettings(*HulvaneSettings());
  setWindowTitle(QString::fromStdString(FHost->Caption()));
  FHost->OnCaptionChange = [this](const std::string& Caption) { setWindowTitle(QString::fromStdString(Caption)); };
  FHost->OnOpened = [this] {
    FView->Render();
    FView->ZoomAll();
  };
  FHost->OnStatusChange = [this](TDocumentHost& AHost) {
    // The first entity of an empty document is framed at once: the default scene may hide it
    // (beyond the view, or its edges on the grid's lines).
    const bool Empty = AHost.Document().Count() == 0;
    // Only the step from no entity to some zooms: counts of 0, 1, 2 zoom once, at 1. Deleting
    // everything sets FWasEmpty again, so the next first entity is framed as well.
    if (FWasEmpty && !Empty) FView->ZoomAll();
    FWasEmpty = Empty;
    // The status bar paints at once when its text changes; while the document is still telling
    // its windows of a change (entities just deleted), a paint then would also paint windows whose
    // rows still name the deleted entities. It follows once the change has been told.
    QTimer::singleShot(0, this, [this] {
      // Not while the window is going (its document already gone).
      if (FMainForm != nullptr && FHost != nullptr) FMainForm->UpdateStatusBar(this);
    });
  };
  FHost->OnDocumentMessage = [this](TGeoMessage& AMessage) {
    if (AMessage.InheritsFrom(TGeoClearHulvanePopup::ClassInfo)) RemoveObjectMenu();
    else if (AMessage.InheritsFrom(TGeoShowAttributesPanel::ClassInfo) && FMainForm != nullptr)
      FMainForm->ShowToolWindow("EntityForm");
  };
  // Skips this window itself, so the answer is the same whether or not the main window already
  // lists it. One other document window is enough for false.
  FHost->IsLastDocument = [this] {
    if (FMainForm == nullptr) return true;
    for (const TViewform* Other : FMainForm->DocumentWindows())
      if (Other != this) return false;
    return true;
  };
  // The document never paints from here; it invalidates the view, and the painting comes back
  // through the view's OnRedraw below, which calls the document's Draw.
  Doc.OnRedraw = [this](TObject*) { FView->Invalidate(); };
  Doc.SetWindow(FView);
  Doc.OnDraw = [this](IGraphics& View) {
    if (FMainForm != nullptr) FMainForm->GeometryServer().Draw(View);
  };
  FView->OnRedraw = [this](TOpenGLViewCore&, IGraphics& View) { FHost->Document().Draw(View); };
  FView->OnOverlayRedraw = [this](TOpenGLViewCore&, IGraphics& View) { FHost->Document().DrawOverlay(View); };
  FView->OnPreviewRedraw = [this](TOpenGLViewCore&, IGraphics& View) { FHost->Document().PreviewDraw(View); };
  // A left click selects through the document unless an entity is being edited (its editor has
  // the clicks); a rubber band selects what it encloses.
  FView->OnSelectPoint = [this](IGraphics&, int X, int Y, TShiftState Shift, TSelectAction& Action) {
    TGeometryInterface& Document = FHost->Document();
    if (Shift.Contains(ssLeft) && Document.EditObject() == nullptr) Document.SelectByPoint(TPoint{X, Y}, *FView, Shift, Action);
  };
  FView->OnSelectRect = [this](IGraphics&, const TRect& ARect, TShiftState Shift, TSelectAction& Action) {
    FHost->Document().SelectByRect(ARect, *FView, Shift, Action);
  };
  FView->OnMouseLocation = [this](TOpenGLViewCore&, double X, double Y, double Z) {
    // Stored before the main window is told, so that MouseLocation() already gives the new point
    // when MousePosition looks at this window.
    FMouseLocation = TMVector{X, Y, Z};
    if (FMainForm != nullptr) FMainForm->MousePosition(this);
  };
  FView->OnHintInformation = [this](TOpenGLViewCore&, const std::string& Info) {
    if (FMainForm != nullptr) FMainForm->HintMessage(Info);
  };
  FView->OnMouseLeave = [this](TOpenGLViewCore&) { FHost->Document().ClearHighlightObject(); };
  FView->OnMouseMove = [this](TOpenGLViewCore&, TShiftState, int X, int Y) {
    // The option is read at each move, so switching it takes effect without wiring the callback
    // again. With no settings nothing is highlighted.
    if (HulvaneSettings() != nullptr && HulvaneSettings()->ProjectOptions.Contains(poHighlight))
      FHost->Document().HighlightLocation(TPoint{X, Y}, *FView);
  };
  FView->OnSelectionHint = [this](TOpenGLViewCore&, int X, int Y, std::string& Hint) {
    Hint = FHost->Document().SelectInformation(TPoint{X, Y}, *FView);
  };
  // UpdateSettings changes the mode only when the view is already rotating, so the starting mode
  // has to be set here.
  if (HulvaneSettings() != nullptr) FView->SetInteractionMode(HulvaneSettings()->RotationMode);
  // Lines work wants true views: the window opens in parallel projection (field of view 35).
  FView->Camera().SetFieldOfView(35);
  FView->SetProjection(cmParallel);
  // Waits for the view's context when the window is not shown yet.
  FView->ZoomAll();
}

// Takes things down in dependency order: main window, running operation, context bar, callbacks,
// and the host last. A new callback that uses FHost or FMinibar needs its own line here.
TViewform::~TViewform() {
  // The frame stops counting this window first: freeing the document lets events through
  // (its progress), and the frame's idle work must not reach a window half taken down.
  if (FMainForm != nullptr) FMainForm->DocumentWindowGone(this);
  // An operation still running belongs to nobody until it finishes: finished, it goes with the
  // document. An entity being edited is the view's editor too, but the document owns it already.
  if (auto* Running = dynamic_cast<TGeoOperation*>(FView->EditorInterface())) Running->Finish();
  // Both callbacks reach into FMinibar, so they go before the bar is freed.
  FView->OnShowContextPopup = nullptr;
  FView->OnHideContextPopup = nullptr;
  FMinibar.reset();
  TGeometryInterface& Doc = FHost->Document();
  Doc.SetWindow(nullptr);
  Doc.OnRedraw = nullptr;
  Doc.OnDraw = nullptr;
  // The view is still alive after the host has gone, since the QWidget base deletes it later.
  // These callbacks dereference FHost, and an event let through while the document is being freed
  // would otherwise run them.
  FView->OnRedraw = nullptr;
  FView->OnOverlayRedraw = nullptr;
  FView->OnPreviewRedraw = nullptr;
  FView->OnSelectPoint = nullptr;
  FView->OnSelectRect = nullptr;
  FView->OnMouseLocation = nullptr;
  FView->OnHintInformation = nullptr;
  FView->OnMouseLeave = nullptr;
  FView->OnMouseMove = nullptr;
  FView->OnSelectionHint = nullptr;
  // reset() empties the pointer before it deletes the host, so the delayed status bar update,
  // which tests FHost for nullptr, already sees the document as gone while it is being freed.
  FHost.reset();
}

// The highlight was found for a cursor position in the old view, so it is dropped before the view
// changes. The other zoom steps and SetMode do the same.
void TViewform::ZoomAll() {
  FHost->Document().ClearHighlightObject();
  FView->ZoomAll();
}

void TViewform::UpdateSettings(const THulvaneSettings& ASettings) {
  LoadMinibarSets();
  ApplyViewSettings(*FView, ASettings);
  FView->SetAdaptiveDegradation(ASettings.AdaptiveDegradationOption);
  // Clamped before the cast: -5 becomes 0, whereas cast directly it would wrap to a huge
  // threshold.
  FView->SetAdaptiveDegradationThreshold(static_cast<unsigned>(std::max(ASettings.AdaptiveDegradationInterval, 0)));
  FHost->UpdateSettings(ASettings);
  // Follows a changed rotation mode only while the user is rotating; a window in pan, zoom or
  // select mode keeps its mode.
  if (FView->InteractionMode() == imRotateWorld || FView->InteractionMode() == imRotateView)
    FView->SetInteractionMode(ASettings.RotationMode);
  FView->SetMiddleMouseAction(ASettings.MiddleMouseAction);
  FView->UpdateCursor();
  FView->Invalidate();
}

void TViewform::Activated() {
  if (FMainForm == nullptr) return;
  FMainForm->UpdateStatusBar(this);
  FMainForm->GeometryServer().Activate(&FHost->Document());
}

// Runs before the popup menu is built and before settings are applied. Without a main window the
// sets get no action list and the bar no images, but the objects exist all the same, so later code
// can use them unchecked.
void TViewform::BuildMinibar() {
  FActionSets = std::make_unique<TZtMinibarActionSet>();
  FActionSets->SetExcludeNoImageActions(true);
  // The argument is a bit mask with one bit for each text style; only the caption's bit is set.
  FActionSets->SetTextDisplay(1u << tsCaption);
  FActionSets->SetOnDefaultSetup([this] { DefaultMinibarSetup(*FActionSets); });
  TMainActions* Actions = FMainForm != nullptr ? FMainForm->Actions() : nullptr;
  // The list has to be added before RebuildActions, which would otherwise work without the main
  // window's actions.
  if (Actions != nullptr) FActionSets->AddActionList(&Actions->ListedActions());
  FActionSets->RebuildActions();
  FContextControl = std::make_unique<TViewContextControl>(*FView);
  FMinibar = std::make_unique<TZtMinibar>(this);
  FMinibar->SetButtonWidth(25);
  FMinibar->SetButtonHeight(25);
  FMinibar->SetButtonWrap(8);
  if (Actions != nullptr) FMinibar->SetImageList(&Actions->Images());
  // Called while the bar gathers its actions; this is how the named command set joins those that
  // the context control collects.
  FMinibar->SetOnContextPopup([this](TObject*, TZtContextActions& AContextActions) {
    InsertContextActionSet(AContextActions);
  });
  // After a selection that asks for it the view shows the bar by the cursor; any press, key or
  // focus change in the view hides it again.
  FView->OnShowContextPopup = [this](TOpenGLViewCore&) {
    const QPoint P = QCursor::pos();
    ShowContextBar(P.x(), P.y());
  };
  FView->OnHideContextPopup = [this](TOpenGLViewCore&) {
    if (FMinibar) FMinibar->Hide();
  };
}

// Takes global screen coordinates, as QCursor::pos() delivers them, not positions inside the view.
// This path uses the fading style, while the bar that accompanies the popup menu uses the default
// one.
void TViewform::ShowContextBar(int AScreenX, int AScreenY) {
  FMinibar->SetContextControl(FContextControl.get());
  FMinibar->Popup(AScreenX, AScreenY, FadingContextPopupStyle);
}

void TViewform::InsertContextActionSet(TZtContextActions& AContextActions) {
  const THulvaneSettings* Settings = HulvaneSettings();
  if (Settings == nullptr) return;
  const bool Editing = FHost->Document().EditObject() != nullptr;
  // When no set fits, the pointer is null and the collected actions stay as they are. Without
  // settings the method has already returned, because the names of both sets come from there.
  if (TZtActionSet* Set = ContextActionSet(*FActionSets, Editing, Settings->EditActionSet, Settings->SelectionActionSet))
    AContextActions.Insert(0, *Set);
}

// Has three outcomes: a readable profile is loaded; one that fails to load gives the defaults and
// is not overwritten; a missing one gives the defaults and is then written. The sets must exist
// already, so BuildMinibar comes first.
void TViewform::LoadMinibarSets() {
  const std::string File = MinibarProfileFileName();
  std::error_code Ec;
  // The overload with an error code returns false instead of throwing, so a path that cannot be
  // examined is treated like a missing file.
  if (std::filesystem::is_regular_file(File, Ec)) {
    try {
      FActionSets->LoadFromFile(File);
      return;
    } catch (const std::exception& E) {
      // A damaged file costs the user's sets, not the window: the defaults apply, the file stays.
      GlobalConsole->Writeln(E.what());
      FActionSets->ResetActionSets();
      return;
    }
  }
  FActionSets->ResetActionSets();
  try {
    // A failure here is only noted in Ec, which nobody reads; it shows when SaveToFile cannot
    // write, and that exception is caught below.
    std::filesystem::create_directories(std::filesystem::path(File).parent_path(), Ec);
    FActionSets->SaveToFile(File);
  } catch (const std::exception&) {
    // A folder that cannot be written keeps the defaults for this session only.
  }
}

void TViewform::MinibarProperties(const std::function<void(TZtMinibarActionSet&)>& ACustomise) {
  if (ACustomise) ACustomise(*FActionSets);
  else CustomiseActionSets(*FActionSets, "");
  // Saved before the settings are spread, because a window's UpdateSettings reads the sets back
  // from this file. A failed save is written to the console and the remaining steps still run.
  try {
    FActionSets->SaveToFile(MinibarProfileFileName());
  } catch (const std::exception& E) {
    GlobalConsole->Writeln(E.what());
  }
  if (FMainForm == nullptr) return;
  FMainForm->UpdateSettings();
  if (HulvaneSettings() != nullptr) HulvaneSettings()->Save();
  // Passes a factory instead of a message, so a fresh message object is made whenever the callee
  // asks for one.
  FMainForm->GlobalMessage([] { return std::make_unique<TGeoSelectionChange>(); });
}

// The menu shares the main window's QAction objects and does not own them: their enabled and
// checked states show here without extra code, and they must not be deleted through this menu.
void TViewform::BuildActionPopupMenu(const TMainActions& AActions) {
  // Each item is the main window's action of that name; an empty name is a separator.
  auto Fill = [&AActions](QMenu* AMenu, std::initializer_list<const char*> ANames) {
    for (const char* Name : ANames) {
      // The separator test comes first, so an empty name is never looked up. A name for which no
      // action is found is left out silently.
      if (*Name == '\0') AMenu->addSeparator();
      else if (QAction* Action = AActions.Action(Name)) AMenu->addAction(Action);
    }
  };
  // Together with "By Type" this makes the fixed head of the menu. FillSelectMenu deletes whatever
  // stands from index SelectMenuFixedItems on, so a fixed entry added here or in BuildOwnPopupMenu
  // needs that constant changed as well.
  Fill(FSelectMenu, {"SelectAllAction", "SelectNoneAction", "SelectInvertAction", ""});
  Fill(FSelectMenu->addMenu("By Type"),
       {"SelectPolylineAction", "SelectBSplinesAction", "SelectCurvesAction", "", "SelectPolylistsAction", "",
        "SelectMeshesAction", "SelectBSplineSurfacesAction", "SelectSurfacesAction", "", "SelectPlanesAction",
        "SelectArcAction", "SelectCirclesAction", "SelectPolygonsAction", "", "SelectOpenGroupsAction",
        "SelectClosedGroupsAction"});
  FPopupMenu->addSeparator();
  Fill(FPopupMenu->addMenu("&View"), {"ViewWaterlinesActions", "ViewSectionsActions", "ViewButtocksActions", "",
                                      "ViewForeEndAction", "ViewAftEndAction", "", "PerspectiveAction"});
  FPopupMenu->addSeparator();
  Fill(FPopupMenu->addMenu("Show / Hide"),
       {"ShowAllAction", "HideAllObjectsAction", "", "HideSelectedObjectsAction", "HideUnselectedObjectsAction"});
  Fill(FPopupMenu->addMenu("Snap Options"), {"PointSnapAction", "MidPointSnapAction", "CurveSnapAction",
                                             "SurfaceEdgeSnapAction", "PolylineListSnapAction",
                                             "PolygonListSnapAction", "", "ProjectSnapPointsActions"});
  Fill(FPopupMenu->addMenu("Editor Tool Windows"),
       {"SelectionDockerAction", "PropertiesAction", "", "HydrostaticsAction", "SectionAreaAction", "",
        "IsophotesAction", "CurvatureScaleAction", "", "ErrorsAction", "GroupsAction", "ConsoleAction",
        "CalculatorAction", "MacroEditorAction", "", "HierarchyAction", "PermeabilitiesAction", "OpeningsAction", "",
        "HelpAction"});
}

void TViewform::BuildPopupMenu() {
  FPopupMenu = new QMenu(this);
  FPopupMenu->setObjectName("PopupMenu1");
  // Added first on purpose: RemoveObjectMenu takes any other first entry of the popup for an
  // object menu and removes it.
  FSelectMenu = FPopupMenu->addMenu("&Select");
  if (FMainForm != nullptr && FMainForm->Actions() != nullptr) {
    BuildActionPopupMenu(*FMainForm->Actions());
  } else {
    BuildOwnPopupMenu();
  }
  // Runs at each opening, before the menu is visible, so a left-over object menu is gone and the
  // entity items match the document as it is now.
  connect(FPopupMenu, &QMenu::aboutToShow, this, [this] {
    RemoveObjectMenu();
    FillSelectMenu();
    // The context bar comes with the menu, placed beside it.
    if (!FView->EnableContextPopup()) return;
    // A local wrapper around the popup that the bar knows only during Popup. The active popup is
    // set back to nullptr below, since the bar would otherwise keep a pointer to a dead object.
    TZtQtPopupMenu Menu;
    Menu.SetMenu(FPopupMenu);
    FMinibar->SetContextControl(FContextControl.get());
    FMinibar->SetActivePopup(&Menu);
    const QPoint P = QCursor::pos();
    FMinibar->Popup(P.x(), P.y(), DefaultContextPopupStyle);
    FMinibar->SetActivePopup(nullptr);
  });
  connect(FPopupMenu, &QMenu::aboutToHide, this, [this] { FMinibar->Hide(); });
}

// Without a main window (a window alone): the window's own items run commands on its document.
void TViewform::BuildOwnPopupMenu() {
  // Returns a closure that holds only the pointer to the command text. That works because the
  // callers pass string literals, which live as long as the program; a temporary string's buffer
  // would be gone by the time the item is clicked.
  auto Run = [this](const char* ACommand) { return [this, ACommand] { FHost->Command(ACommand); }; };
  FSelectMenu->addAction("Select &All", this, Run("SELECT ALL"));
  FSelectMenu->addAction("Select &None", this, Run("SELECT NONE"));
  FSelectMenu->addAction("&Invert Selection", this, Run("SELECT INVERT"));
  FSelectMenu->addSeparator();
  QMenu* ByType = FSelectMenu->addMenu("By Type");
  ByType->addAction("Polylines", this, Run("SELECT POLYLINES"));
  ByType->addAction("B-Splines", this, Run("SELECT BSPLINES"));
  ByType->addAction("Curves", this, Run("SELECT CURVES"));
  ByType->addSeparator();
  ByType->addAction("Polyline Lists", this, Run("SELECT POLYLISTS"));
  ByType->addSeparator();
  ByType->addAction("Meshes", this, Run("SELECT MESHES"));
  ByType->addAction("B-Spline Surfaces", this, Run("SELECT BSPLINESURFACES"));
  ByType->addAction("Surfaces", this, Run("SELECT SURFACES"));
  ByType->addSeparator();
  ByType->addAction("Arcs", this, Run("SELECT ARCS"));
  ByType->addAction("Circles", this, Run("SELECT CIRCLES"));
  ByType->addAction("Polygons", this, Run("SELECT POLYGONS"));
  ByType->addSeparator();
  ByType->addAction("Open Groups", this, Run("SELECT OPENGROUPS"));
  ByType->addAction("Closed Groups", this, Run("SELECT CLOSEDGROUPS"));
  FPopupMenu->addSeparator();
  QMenu* View = FPopupMenu->addMenu("&View");
  // The view and show/hide items call the view or the document directly, without going through the
  // command interpreter of the host.
  View->addAction("Waterlines", this, [this] { FView->ViewXY(); });
  View->addAction("Sections", this, [this] { FView->ViewYZ(); });
  View->addAction("Buttocks", this, [this] { FView->ViewZX(); });
  FPopupMenu->addSeparator();
  QMenu* ShowHide = FPopupMenu->addMenu("Show / Hide");
  ShowHide->addAction("Show All", this, [this] { FHost->Document().ShowAll(); });
  ShowHide->addAction("Hide All", this, [this] { FHost->Document().HideAll(); });
  ShowHide->addSeparator();
  ShowHide->addAction("Hide Selected", this, [this] { FHost->Document().HideSelected(); });
  ShowHide->addAction("Hide Unselected", this, [this] { FHost->Document().HideUnselected(); });
}

void TViewform::RemoveObjectMenu() {
  // The object menu, when one was inserted, stands before "&Select".
  const QList<QAction*> Items = FPopupMenu->actions();
  // An empty menu, or one that starts with "&Select", is left alone, so calling this repeatedly
  // does no harm. One call removes at most one entry.
  if (!Items.isEmpty() && Items.first() != FSelectMenu->menuAction()) {
    QAction* Object = Items.first();
    FPopupMenu->removeAction(Object);
    // Deletion waits for the event loop, because this may run inside a menu signal or a document
    // message whose callers could still be using the action.
    Object->deleteLater();
  }
}

void TViewform::FillSelectMenu(int AScreenHeight) {
  // A copy of the list, so the indexes stay valid while the loop removes actions from the menu
  // itself.
  const QList<QAction*> Items = FSelectMenu->actions();
  for (int I = SelectMenuFixedItems; I < Items.size(); ++I) {
    FSelectMenu->removeAction(Items[I]);
    delete Items[I];
  }
  // Zero or less means the height of this window's screen, then that of the primary screen; when
  // there is neither, 0 is passed on.
  if (AScreenHeight <= 0) {
    const QScreen* Screen = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    AScreenHeight = Screen != nullptr ? Screen->geometry().height() : 0;
  }
  TGeometryInterface& Doc = FHost->Document();
  const std::vector<std::string> Names = SelectMenuEntityNames(Doc, Doc.EditObject() != nullptr, AScreenHeight);
  if (Names.empty()) return;
  // Added only when names follow, so an empty document shows no dangling line. It stands after the
  // fixed items and is deleted with the entity items at the next fill.
  FSelectMenu->addSeparator();
  for (const std::string& Name : Names) {
    QAction* Item = FSelectMenu->addAction(QString::fromStdString(Name));
    const TGeometry* Entity = Doc.GetObjectByName(Name);
    Item->setCheckable(true);
    Item->setChecked(Entity != nullptr && Entity->Selected());
    // Looks the entity up again by name when clicked instead of capturing the pointer, which could
    // dangle if the entity were deleted in between; a name no longer found does nothing. The
    // connection ends when the item is deleted, so the captured Item stays valid.
    connect(Item, &QAction::triggered, this, [this, Item] {
      TGeometryInterface& Document = FHost->Document();
      if (TGeometry* Chosen = Document.GetObjectByName(EntityNameOfMenuCaption(Item->text().toStdString())))
        Document.Select(Chosen);
    });
  }
}

// This window and its view are recognised by address, any other widget by its object name, so
// renaming such a widget can change the answer. A null target is passed on with an empty name and
// is not dereferenced.
bool TViewform::QualifiedTarget(const QObject* ATarget) const {
  const bool Own = ATarget == this || ATarget == FView;
  return ClipboardTargetQualifies(Own, ATarget != nullptr ? ATarget->objectName().toStdString() : std::string());
}

bool TViewform::Copy(const QObject* ATarget) {
  if (!QualifiedTarget(ATarget)) return false;
  FHost->Copy();
  return true;
}

bool TViewform::Paste(const QObject* ATarget) {
  if (!QualifiedTarget(ATarget)) return false;
  FHost->Paste();
  TGeometryInterface& Doc = FHost->Document();
  // Frames the selection as it stands after the paste, or the whole scene when nothing is
  // selected.
  if (Doc.NumSelected() > 0) FView->ZoomBoundBox(Doc.SelectedZoomExtents(*FView));
  else FView->ZoomAll();
  return true;
}

bool TViewform::Delete(const QObject* ATarget) {
  if (!QualifiedTarget(ATarget)) return false;
  // Focus is asked for before the entities go, as the target may be a tree or list of the
  // selection window that shows them.
  FView->setFocus();
  DeleteSelection(FHost->Document());
  return true;
}

void TViewform::ZoomIn() {
  FHost->Document().ClearHighlightObject();
  FView->ZoomIn();
}

void TViewform::ZoomOut() {
  FHost->Document().ClearHighlightObject();
  FView->ZoomOut();
}

void TViewform::ZoomPrevious() {
  FHost->Document().ClearHighlightObject();
  FView->ZoomPrevious();
}

void TViewform::ZoomSelection() {
  TGeometryInterface& Doc = FHost->Document();
  // With nothing selected the view stays as it is, unlike Paste, which then zooms to everything.
  if (Doc.NumSelected() > 0) FView->ZoomBoundBox(Doc.SelectedZoomExtents(*FView));
}

void TViewform::SetMode(TInteractionMode AMode) {
  FHost->Document().ClearHighlightObject();
  FView->SetInteractionMode(AMode);
}

void TViewform::Rotate() { SetMode(HulvaneSettings() != nullptr ? HulvaneSettings()->RotationMode : imRotateWorld); }

bool TViewform::Perspective() const { return FView->Camera().Mode() == cmPerspective; }

void TViewform::SetPerspective(bool Value) {
  // Setting the projection that is already active returns here, so the user's current zoom is not
  // lost to the ZoomAll below.
  if (Value == Perspective()) return;
  FView->SetProjection(Value ? cmPerspective : cmParallel);
  FView->ZoomAll();
}

void TViewform::PrintView() {
  QPrinter Printer(QPrinter::HighResolution);
  QPrintDialog Dialog(&Printer, this);
  Dialog.setObjectName("PrintDialog1");
  // Cancelling leaves the selection intact, because deselecting happens only in PrintPage.
  if (Dialog.exec() != QDialog::Accepted) return;
  // The chosen printer prints this page; a printer that cannot begin it raises an error that
  // the user reads in the error box.
  TZtSystemPrinter Chosen(&Printer);
  PrintPage(Chosen);
}

void TViewform::PrintPreview() {
  // Created at the first use and kept as a member, which is what lets its margins last from one
  // preview to the next.
  if (!FPrintPreview) FPrintPreview = std::make_unique<TZtPrintPreview>();
  // The preview records the page as the printer would print it, and prints what it recorded.
  FPrintPreview->OnPrint = [this](void*, TZtPrinter& APrinter) { PrintPage(APrinter); };
  FPrintPreview->Execute(this);
}

void TViewform::PrintPage(TZtPrinter& APrinter) {
  FHost->Document().SelectNone();
  // A guard whose destructor takes the printer from the view again, also when Print throws.
  // PrintView's printer is a local object, so the view must not hold on to it after this method.
  struct TPrinterLend {
    TOpenGLViewWidget& View;
    ~TPrinterLend() { View.SetPrinter(nullptr); }
  } Lend{*FView};
  FView->SetPrinter(&APrinter);
  // A document without a file name is titled with the host's caption instead.
  FView->Print(PrintTitle(FHost->Document().FileName().empty() ? FHost->Caption() : FHost->Document().FileName()));
}

void TViewform::SetEditor(TGeometryFrameObject* AOperation) {
  if (AOperation != nullptr) FView->SetEditorInterface(AOperation);
}

// The qualifier is needed: inside the class the plain name finds this method, which takes no
// arguments, and hides the free function. Should that return nullptr, SetEditor leaves the present
// editor in place.
void TViewform::HullTransformations() { SetEditor(hulvane::HullTransformations(FHost->Document())); }

// An ignored close event keeps the window open, so a refusal by the file manager, for example when
// the user cancels the question about saving, stops the close.
void TViewform::closeEvent(QCloseEvent* Event) {
  if (CloseQuery()) Event->accept();
  else Event->ignore();
}

} // namespace hulvane
