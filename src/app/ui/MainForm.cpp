#include "app/ui/MainForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDockWidget>
#include <QDropEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QOpenGLWidget>
#include <QGuiApplication>
#include <QScreen>
#include <QStatusBar>
#include <QTimerEvent>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "app/Connextion3D.h"
#include "app/HulvaneSettings.h"
#include "app/ui/AboutBox.h"
#include "app/ui/EntityForm.h"
#include "app/ui/SelectionForm.h"
#include "app/ui/MainActions.h"
#include "app/ui/MainRibbon.h"
#include "app/ui/ShellToolWindows.h"
#include "app/ui/ToolWindows.h"
#include "app/ui/Viewform.h"
#include "controls/ui/Fileman.h"
#include "controls/ui/FormSave.h"
#include "controls/ui/ZtDockPanel.h"
#include "controls/ui/ZtDockingDesktops.h"
#include "controls/ui/ZtStatusBar.h"
#include "controls/ui/ZtToolbar.h"
#include "crossnet/network/CrossnetOptions.h"
#include "foundation/ApplicationSettings.h"
#include "foundation/PlatformServices.h"
#include "view3d/OpenGLViewCore.h"
#include "view3d/ui/OpenGLViewWidget.h"

namespace hulvane {

namespace {

const char* const StatusPanelHints[StatusPanelCount] = {
    "", "", "", "Toggle Grid  (Double-Click)", "Toggle Snap to Grid (Double-Click)",
    "Toggle Snap to Objects (Double-Click), Right Click for more options...",
    "Toggle 3D Enhanced Editing (Double-Click)",
    "Toggle Object Highlighting (Double-Click), Right Click for more options...", "", ""};

// Idle work of the document windows runs this often.
constexpr int IdleIntervalMilliseconds = 250;

} // namespace

TMainForm::TMainForm(QWidget* AParent)
    : QMainWindow(AParent), FMdiArea(new QMdiArea), FStatusBar(new TZtStatusBar) {
  setObjectName("MainForm");
  setWindowTitle(QApplication::applicationDisplayName().isEmpty() ? QString("Hulvane")
                                                                  : QApplication::applicationDisplayName());
  setAcceptDrops(true);
  auto* Centre = new QWidget(this);
  auto* Layout = new QVBoxLayout(Centre);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->setSpacing(0);
  FMdiArea->setObjectName("MdiClient");
  Layout->addWidget(FMdiArea, 1);
  setCentralWidget(Centre);
  // The document windows draw with OpenGL. Were the first of them to come once this window is
  // shown, the window system's window would be made again for OpenGL and a window manager would
  // map it without the maximised state it was shown with: a hidden OpenGL child makes it an
  // OpenGL window from the start.
  const QString Platform = QGuiApplication::platformName();
  if (Platform != "offscreen" && Platform != "minimal") {
    auto* Surface = new QOpenGLWidget(Centre);
    Surface->setObjectName("OpenGLSurfaceKeeper");
    Surface->setFixedSize(1, 1);
    Surface->hide();
  }
  // The status bar runs along the window's whole bottom edge, below the dock sites.
  FStatusBar->setObjectName("ZtStatusBar1");
  auto* StatusHost = new QStatusBar(this);
  StatusHost->setObjectName("StatusBarHost");
  StatusHost->setSizeGripEnabled(false);
  StatusHost->setContentsMargins(0, 0, 0, 0);
  StatusHost->addWidget(FStatusBar, 1);
  FStatusBar->setMinimumHeight(FStatusBar->sizeHint().height());
  setStatusBar(StatusHost);
  CreateStatusBar();
  // After the status bar: its mode panels get the actions' popup menus.
  CreateMenus();
  CreateRecentFiles();
  RegisterShellToolWindows(*this);
  // This build has no 3D-mouse driver: the component reports none installed.
  FConnextion3D = std::make_unique<TConnextion3D>(std::make_unique<TNull3DMouseDriver>());
  FConnextion3D->SetTranslateInputs(true);
  FConnextion3D->SetSignalRange(2000);
  FConnextion3D->SetScreenPlaneGain(75);
  FConnextion3D->SetDepthGain(100);
  FConnextion3D->SetRotationGain(100);
  FConnextion3D->OnConnextion3D = [](const T3DMouseTransformation& MouseTransformation, T3DMouseEvent AState) {
    TOpenGLViewCore::Dispatch3DMouseTransformation(MouseTransformation, AState);
  };
  FConnextion3D->Loaded();
  FGeometryServer.SetOnGeometry([this](TGeometryList*& AList) { ActiveDocumentRequest(AList); });
  // The selection and attributes tool windows, known by name.
  RegisterSelectionForm(&FGeometryServer);
  TEntityFormHost EntityHost;
  EntityHost.Options.UpdateSettings = [this] { UpdateSettings(); };
  EntityHost.Options.GlobalMessage = [this](const std::function<std::unique_ptr<TGeoMessage>()>& AMake) {
    GlobalMessage(AMake);
  };
  // The options' minibar controls edit and list the active document window's command sets.
  EntityHost.Options.MinibarProperties = [this] {
    if (TViewform* Form = EditWindow()) Form->MinibarProperties();
  };
  EntityHost.Options.MinibarFile = MinibarProfileFileName();
  EntityHost.Options.Mouse3D = FConnextion3D.get();
  EntityHost.ActiveView = [this]() -> TOpenGLView* { return EditWindow() ? &EditWindow()->View() : nullptr; };
  RegisterEntityForm(&FGeometryServer, std::move(EntityHost));
  // The layout (saved or default) makes the tool windows: they are registered with their host
  // first, so that the attributes window made now carries the options' links to this window.
  CreateDocking();
  connect(FMdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* Window) {
    if (Window == nullptr) {
      ClearStatusBar();
      return;
    }
    if (auto* Form = dynamic_cast<TViewform*>(Window->widget())) Form->Activated();
  });
  UpdateSettings();
  FIdleTimer = startTimer(IdleIntervalMilliseconds);
  // The place, size and state of the last run; the program shows its main window whatever the
  // last run left, so visibility is kept but not restored.
  FPosition = new TFormSave(this, "MainFormPosition", HulvaneSettings() != nullptr ? HulvaneSettings()->FileName() : "");
  FPosition->SetMdiFrame(true);
  FPosition->SetSaveOptions((1u << soPosition) | (1u << soSize) | (1u << soState));
  FPosition->Loaded();
}

TMainForm::~TMainForm() {
  FClosing = true;
  // Freeing documents lets events through; the idle work must not run on a window going away.
  if (FIdleTimer != 0) killTimer(FIdleTimer);
  FIdleTimer = 0;
  // The place is saved while the whole window still stands.
  delete FPosition;
  FPosition = nullptr;
  // The tool windows this window took in go while it still stands; they may reach its server.
  for (const QPointer<QDockWidget>& Adopted : FAdopted) delete Adopted.data();
  // The selection and attributes windows follow this window's server: they go with it.
  delete GetSelectionForm();
  delete GetEntityForm();
  // The document windows go first: their documents leave the server they are known to.
  for (QMdiSubWindow* Window : FMdiArea->subWindowList()) delete Window;
  while (!FForms.empty()) delete FForms.back();
  if (FRecentStore) {
    SaveRecentFiles();
    if (FileManagerServer().Settings() == FRecentStore.get()) FileManagerServer().SetSettings(nullptr);
  }
  delete FFileManager;
  delete FDockingInterface;
  for (TZtDockPanel*& Panel : FDockPanels) {
    delete Panel;
    Panel = nullptr;
  }
  if (FOwnsDockingManager) FreeDockingManager();
  FConnextion3D.reset();
}

void TMainForm::CreateDocking() {
  if (DockingManager() == nullptr) {
    CreateDockingManager();
    FOwnsDockingManager = true;
  }
  FDockPanels[0] = new TZtDockPanel(this, alLeft, "ZtDockPanel1");
  FDockPanels[1] = new TZtDockPanel(this, alRight, "ZtDockPanel2");
  FDockPanels[2] = new TZtDockPanel(this, alBottom, "ZtDockPanel3");
  FDockingInterface = new TZtDockingInterface(this);
  FDockingInterface->setObjectName("ZtDockingInterface1");
  // The layout lives beside the settings file (the user's folder in the program).
  if (HulvaneSettings() != nullptr) {
    const std::filesystem::path Settings(HulvaneSettings()->FileName());
    if (Settings.has_parent_path()) FDockingInterface->SetFolder(Settings.parent_path().string() + "/");
  }
  FDockingInterface->SetOnReloadDockedControl([](void*, const std::string& AControlName, QDockWidget*& AControl) {
    QWidget* Window = AControl;
    hulvane::ReloadDockedControl(AControlName, Window);
    if (auto* Dockable = qobject_cast<QDockWidget*>(Window)) AControl = Dockable;
  });
  FDockingInterface->OnNoSavedLayout = [this] { DefaultDockLayout(); };
  FDockingInterface->SetAutoLoadSave(true);
  FDockingInterface->Loaded();
}

void TMainForm::DefaultDockLayout() {
  const TZtDockAlign Sides[2] = {alNone, alBottom};
  // Made by their registrations, so that each gets the links this window gave it.
  QWidget* Windows[2] = {nullptr, nullptr};
  hulvane::ReloadDockedControl("SelectionForm", Windows[0]);
  hulvane::ReloadDockedControl("EntityForm", Windows[1]);
  QList<QDockWidget*> Docked;
  for (int I = 0; I < 2; ++I) {
    if (Windows[I] == nullptr) continue;
    auto* Dockable = qobject_cast<QDockWidget*>(Windows[I]);
    if (Dockable != nullptr && FormHasDockPanel(Dockable)) {
      ShowDockableForm(Dockable);
      FDockPanels[1]->DockControl(Dockable, Sides[I]);
      Docked << Dockable;
    } else {
      // A tool window of its own (not a dock window) shows where it stands.
      Windows[I]->show();
    }
  }
  // The side column opens as wide as the Attributes window's panels need to show their names,
  // values and captions whole in the program's font (the hull generators' and the initial
  // sizing's panel take about seventy average characters), yet never more than a third of the
  // screen: the view keeps the most room.
  if (!Docked.isEmpty()) {
    int Width = 70 * fontMetrics().averageCharWidth();
    if (const QScreen* Screen = screen() != nullptr ? screen() : QGuiApplication::primaryScreen())
      Width = std::min(Width, Screen->availableGeometry().width() / 3);
    Width = std::max(Width, Docked.front()->width());
    resizeDocks(Docked, QList<int>(Docked.size(), Width), Qt::Horizontal);
  }
}

void TMainForm::CreateRecentFiles() {
  // The document windows' file managers add every file they open or save to the list in the
  // program's settings file; this manager only shows it.
  if (FileManagerServer().Settings() == nullptr && HulvaneSettings() != nullptr) {
    FRecentStore = std::make_unique<TApplicationSettings>(HulvaneSettings()->FileName());
    FileManagerServer().SetSettings(FRecentStore.get());
  }
  FFileManager = new TFileManager;
  FFileManager->setObjectName("FileManager1");
  FFileManager->SetRegistryKey("GeoFiles");
  FFileManager->SetAutoSaveEnabled(false);
  FFileManager->OnMRUOpenFile = [this](TCustomFileManager*, const std::string& FileName) { Load(FileName); };
  if (auto* File = menuBar()->findChild<QMenu*>("File1")) {
    // The hidden marker after "Export" is where the recent files go, before "Exit".
    const QList<QAction*> Items = File->actions();
    QAction* Before = nullptr;
    for (qsizetype I = 0; I < Items.size(); ++I)
      if (Items[I]->menu() != nullptr && Items[I]->menu()->objectName() == "ExportMenu" && I + 1 < Items.size())
        Before = Items[I + 1];
    auto* Marker = new QAction("MRU", File);
    Marker->setObjectName("MRUMarker");
    File->insertAction(Before, Marker);
    FFileManager->SetMRUMenu(File);
  }
  if (QMenu* Open = FActions != nullptr ? FActions->OpenMenu() : nullptr) {
    // The open button's drop-down holds only the recent files.
    auto* Marker = new QAction("MRU", Open);
    Marker->setObjectName("OpenMRUMarker");
    Open->addAction(Marker);
    FFileManager->SetPopUpMRUMenu(Open);
  }
  FFileManager->Loaded();
}

void TMainForm::SaveRecentFiles() const {
  // Only the list goes back: the rest of the settings file may have been saved since it was read.
  TApplicationSettings Fresh(FRecentStore->FileName());
  const std::string Key = "GeoFiles";
  const int Count = FRecentStore->ReadInteger(Key, "NumberOfFiles", 0);
  Fresh.WriteInteger(Key, "NumberOfFiles", Count);
  for (int I = 0; I < Count; ++I) {
    const std::string Name = "File" + std::to_string(I);
    Fresh.WriteString(Key, Name, FRecentStore->ReadString(Key, Name, ""));
  }
  try {
    Fresh.Save();
  } catch (const std::exception&) {
    // A settings folder that cannot be written costs the list, not the program's end.
  }
}

void TMainForm::CreateMenus() {
  // Every action of the program, its menus and the ribbon come from the action table.
  FActions = new TMainActions(this);
  FToolbar = CreateMainRibbon(*this, *FActions);
  // The ribbon stands along the top above the dock sites; it cannot be moved or hidden.
  auto* Host = new QToolBar("Ribbon", this);
  Host->setObjectName("RibbonHost");
  Host->setMovable(false);
  Host->setFloatable(false);
  Host->setContentsMargins(0, 0, 0, 0);
  Host->layout()->setContentsMargins(0, 0, 0, 0);
  Host->layout()->setSpacing(0);
  Host->toggleViewAction()->setVisible(false);
  Host->setStyleSheet("QToolBar { border: 0px; padding: 0px; spacing: 0px; }");
  Host->addWidget(FToolbar);
  addToolBar(Qt::TopToolBarArea, Host);
}

void TMainForm::CreateStatusBar() {
  for (int I = 0; I < StatusPanelCount; ++I) {
    TZtStatusPanel* Panel = FStatusBar->AddPanel();
    Panel->SetWidth(StatusPanelWidths()[I]);
    Panel->SetHint(StatusPanelHints[I]);
    if (I == spModified || (I >= spGrid && I <= spElastic)) Panel->SetAlignment(saCenter);
    if (I >= spGrid && I <= spElastic)
      Panel->SetOnDblClick([this](TZtStatusBar*, int AIndex, TZtStatusPanel*) { StatusPanelDoubleClick(AIndex); });
  }
  // The mode panels' texts first, so that the bar widens a panel narrower than its text.
  ClearStatusBar();
  FStatusBar->Loaded();
}

TViewform* TMainForm::EditWindow() const {
  if (FClosing) return nullptr;
  QMdiSubWindow* Window = FMdiArea->currentSubWindow();
  if (Window == nullptr) Window = FMdiArea->activeSubWindow();
  if (Window == nullptr) return nullptr;
  // A window on its way out is no longer a document window.
  for (TViewform* Form : FForms)
    if (Form == Window->widget()) return Form;
  return nullptr;
}

std::vector<TViewform*> TMainForm::DocumentWindows() const { return FForms; }

int TMainForm::DocumentWindowCount() const { return static_cast<int>(FForms.size()); }

void TMainForm::RunCommand(const std::string& ACommand, bool AZoomAll) {
  TViewform* Form = EditWindow();
  if (Form == nullptr) return;
  Form->Command(ACommand);
  if (AZoomAll) Form->ZoomAll();
}

TViewform* TMainForm::AddDocumentWindow() {
  auto* Form = new TViewform(this);
  // Its file manager adds to the recent files it has read, not to a list of its own.
  Form->Host().FileManager().UpdateMRUMenus();
  FForms.push_back(Form);
  // A new window fills the document area, as the first one does, unless the user has set the
  // open windows side by side: then it joins them at its own size.
  QMdiSubWindow* Active = FMdiArea->activeSubWindow();
  const bool Fill = Active == nullptr || Active->isMaximized();
  QMdiSubWindow* Window = FMdiArea->addSubWindow(Form);
  Window->setAttribute(Qt::WA_DeleteOnClose);
  if (Fill) Window->showMaximized();
  else Window->show();
  FMdiArea->setActiveSubWindow(Window);
  Form->Activated();
  return Form;
}

TViewform* TMainForm::TargetWindow() {
  const QList<QMdiSubWindow*> Windows = FMdiArea->subWindowList();
  TViewform* Only = Windows.size() == 1 && FForms.size() == 1 && Windows.first()->widget() == FForms.front()
                        ? FForms.front()
                        : nullptr;
  if (ReuseDocumentWindow(static_cast<int>(Windows.size()), Only != nullptr,
                          Only != nullptr ? Only->Document().Count() : 0, Only != nullptr && Only->Host().Modified()))
    return Only;
  return AddDocumentWindow();
}

TViewform* TMainForm::OpenInTargetWindow(const std::string& AFileName) {
  QMdiSubWindow* WasActive = FMdiArea->activeSubWindow();
  const bool WasMaximised = WasActive != nullptr && WasActive->isMaximized();
  const size_t Before = FForms.size();
  TViewform* Form = TargetWindow();
  if (FForms.size() == Before) {
    Form->Open(AFileName);
    return Form;
  }
  try {
    Form->Open(AFileName);
  } catch (...) {
    // A file that cannot be read leaves the windows as they were: the window made for it goes
    // at once, and the one the user worked in is the active one again.
    if (auto* Window = dynamic_cast<QMdiSubWindow*>(Form->parentWidget())) {
      FMdiArea->removeSubWindow(Window);
      delete Window;
    }
    std::erase(FForms, Form);
    if (WasActive != nullptr && FMdiArea->subWindowList().contains(WasActive)) {
      FMdiArea->setActiveSubWindow(WasActive);
      if (WasMaximised) WasActive->showMaximized();
    }
    throw;
  }
  return Form;
}

void TMainForm::Open() {
  const std::vector<std::string> Names = PlatformServices().OpenFileDialog(GeometryFileDialog(false));
  if (Names.empty()) return;
  OpenInTargetWindow(Names.front());
}

TViewform* TMainForm::Load(const std::string& AFileName) {
  TViewform* Form = OpenInTargetWindow(AFileName);
  const TInteractionMode Mode =
      ModeOfCheckedAction(FModeActions, HulvaneSettings() != nullptr ? HulvaneSettings()->RotationMode : imRotateWorld);
  if (Mode != imNone) Form->View().SetInteractionMode(Mode);
  return Form;
}

TViewform* TMainForm::New() {
  TViewform* Form = AddDocumentWindow();
  const TInteractionMode Mode =
      ModeOfCheckedAction(FModeActions, HulvaneSettings() != nullptr ? HulvaneSettings()->RotationMode : imRotateWorld);
  if (Mode != imNone) Form->View().SetInteractionMode(Mode);
  return Form;
}

void TMainForm::DropFiles(const std::vector<std::string>& AFileNames) {
  for (const std::string& Name : DroppedDocuments(AFileNames)) Load(Name);
}

void TMainForm::UpdateSettings() {
  UpdateStatusBar();
  UpdateShellToolWindows();
  if (HulvaneSettings() == nullptr) return;
  for (TViewform* Form : DocumentWindows()) Form->UpdateSettings(*HulvaneSettings());
  UpdateEntityForm();
}

void TMainForm::GlobalMessage(const std::function<std::unique_ptr<TGeoMessage>()>& AMake) {
  for (TViewform* Form : DocumentWindows()) Form->Host().GlobalMessage(AMake);
}

void TMainForm::MousePosition(TViewform* AActiveForm) {
  if (AActiveForm == nullptr) return;
  FStatusBar->Panel(spMouse)->SetText(MousePositionText(AActiveForm->MouseLocation()));
}

void TMainForm::UpdateStatusBar() {
  if (TViewform* Form = EditWindow()) UpdateStatusBar(Form);
  else ClearStatusBar();
}

void TMainForm::UpdateStatusBar(TViewform* AActiveForm) {
  const THulvaneSettings* Settings = HulvaneSettings();
  TStatusDocument Document{AActiveForm->Host().Modified(), AActiveForm->MouseLocation()};
  const TStatusPanels Panels = StatusPanelStates(&Document, Settings != nullptr && Settings->GridEnabled,
                                                 Settings != nullptr ? Settings->ProjectOptions : TProjectOptions{},
                                                 ElasticMode());
  for (int I = spModified; I <= spElastic; ++I) {
    FStatusBar->Panel(I)->SetText(Panels[I].Text);
    FStatusBar->Panel(I)->SetGrayed(Panels[I].Greyed);
  }
}

void TMainForm::ClearStatusBar() {
  const TStatusPanels Panels = StatusPanelStates(nullptr, false, {}, emOff);
  for (int I = spModified; I <= spHint; ++I) {
    FStatusBar->Panel(I)->SetText(Panels[I].Text);
    FStatusBar->Panel(I)->SetGrayed(Panels[I].Greyed);
  }
}

void TMainForm::HintMessage(const std::string& S) { FStatusBar->Panel(spHint)->SetText(S); }

void TMainForm::ActiveDocumentRequest(TGeometryList*& AList) {
  if (TViewform* Form = EditWindow()) AList = &Form->Document();
}

void TMainForm::SettingsChanged() {
  UpdateSettings();
  if (HulvaneSettings() != nullptr) HulvaneSettings()->Save();
}

void TMainForm::StatusPanelDoubleClick(int AIndex) {
  THulvaneSettings* Settings = HulvaneSettings();
  if (Settings == nullptr) return;
  switch (AIndex) {
  case spGrid:
    Settings->GridEnabled = !Settings->GridEnabled;
    SettingsChanged();
    FGeometryServer.UpdateClients();
    break;
  case spGridSnap:
    ToggleGridSnap(Settings->ProjectOptions);
    SettingsChanged();
    break;
  case spObjectSnap:
    ToggleSnapping();
    break;
  case sp3DEdit:
    Toggle3DEditing(Settings->ProjectOptions);
    SettingsChanged();
    break;
  case spHighlight:
    ToggleHighlighting();
    break;
  case spElastic:
    ElasticCurvesStatus(NextElasticMode(ElasticMode()));
    break;
  default:
    break;
  }
}

void TMainForm::ToggleSnapping() {
  if (HulvaneSettings() == nullptr) return;
  ToggleObjectSnap(HulvaneSettings()->ProjectOptions);
  SettingsChanged();
}

void TMainForm::ToggleHighlighting() {
  if (HulvaneSettings() == nullptr) return;
  ToggleHighlight(HulvaneSettings()->ProjectOptions);
  SettingsChanged();
}

void TMainForm::ElasticCurvesStatus(TCNElasticMode AStatus) {
  SetElasticMode(AStatus);
  SettingsChanged();
}

void TMainForm::AdoptToolWindow(QDockWidget* ADockable) {
  if (ADockable->parentWidget() != nullptr) return;
  // A dock window moves, docks and undocks only within a main window; it opens floating over
  // the document area, never over the menus, a little further down for each one opened.
  const bool Floating = ADockable->isFloating();
  addDockWidget(Qt::BottomDockWidgetArea, ADockable);
  FAdopted.emplace_back(ADockable);
  if (!Floating) return;
  ADockable->setFloating(true);
  const int Step = 24 * (static_cast<int>(findChildren<QDockWidget*>(Qt::FindDirectChildrenOnly).size()) % 8);
  const QRect Area(FMdiArea->mapToGlobal(QPoint(0, 0)), FMdiArea->size());
  QSize Size = ADockable->size().boundedTo(Area.size() - QSize(Step, Step));
  // Yet it opens as wide as its contents ask, reaching over the side column where the document
  // area is narrower: a tool bar cut short hides its last buttons (a macro editor's Run) behind
  // the extension arrow, where a user does not look for them.
  const int Room = frameGeometry().right() - (Area.left() + 16 + Step);
  Size.setWidth(std::max(Size.width(), std::min(ADockable->sizeHint().width(), Room)));
  ADockable->resize(Size.expandedTo(QSize(160, 100)));
  ADockable->move(Area.topLeft() + QPoint(16 + Step, 16 + Step));
}

void TMainForm::ShowToolWindow(const std::string& AName) {
  QWidget* Window = nullptr;
  hulvane::ReloadDockedControl(AName, Window);
  auto* Dockable = qobject_cast<QDockWidget*>(Window);
  if (Dockable != nullptr) AdoptToolWindow(Dockable);
  if (Dockable != nullptr && FormHasDockPanel(Dockable)) {
    ShowDockableForm(Dockable);
  } else if (Window != nullptr) {
    Window->show();
    Window->raise();
    Window->activateWindow();
  }
}

void TMainForm::ReloadDockedControl(const std::string& AControlName, QWidget*& AControl) {
  hulvane::ReloadDockedControl(AControlName, AControl);
}

void TMainForm::About() { TAboutBox().Execute(this); }

void TMainForm::DocumentWindowGone(TViewform* AForm) {
  std::erase(FForms, AForm);
  if (!FClosing) ClearStatusBar();
}

void TMainForm::closeEvent(QCloseEvent* Event) {
  for (TViewform* Form : DocumentWindows())
    if (!Form->CloseQuery()) {
      Event->ignore();
      return;
    }
  Event->accept();
}

void TMainForm::dragEnterEvent(QDragEnterEvent* Event) {
  if (Event->mimeData()->hasUrls()) Event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* Event) {
  std::vector<std::string> Names;
  for (const QUrl& Url : Event->mimeData()->urls())
    if (Url.isLocalFile()) Names.push_back(Url.toLocalFile().toStdString());
  DropFiles(Names);
  Event->acceptProposedAction();
}

void TMainForm::timerEvent(QTimerEvent* Event) {
  if (Event->timerId() != FIdleTimer) {
    QMainWindow::timerEvent(Event);
    return;
  }
  for (TViewform* Form : DocumentWindows()) Form->UpdateActions();
  if (FActions != nullptr) FActions->IdleUpdate();
}

} // namespace hulvane
