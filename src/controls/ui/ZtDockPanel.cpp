#include "controls/ui/ZtDockPanel.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <QStyle>
#include <QStyleOptionDockWidget>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "controls/ui/ZtDockDrag.h"
#include "foundation/Exception.h"

namespace hulvane {

namespace {

// Empty until CreateDockingManager and again after FreeDockingManager, so callers of
// DockingManager have to expect null.
std::unique_ptr<TZtDockingManager>& DockingManagerHolder() {
  static std::unique_ptr<TZtDockingManager> Manager;
  return Manager;
}

std::string DockObjectName(const QObject* Object) { return Object->objectName().toStdString(); }

// Only the four edges have a dock area. alNone and alClient give NoDockWidgetArea, which
// DockClients and DockControl read as a panel without an area.
Qt::DockWidgetArea DockAreaOfAlign(TZtDockAlign Align) {
  switch (Align) {
  case alLeft:
    return Qt::LeftDockWidgetArea;
  case alRight:
    return Qt::RightDockWidgetArea;
  case alTop:
    return Qt::TopDockWidgetArea;
  case alBottom:
    return Qt::BottomDockWidgetArea;
  default:
    return Qt::NoDockWidgetArea;
  }
}

// The main window a dock window lives in (the main window or a site's inner one), or none.
QMainWindow* DockMainWindowOf(const QDockWidget* Dock) {
  // A floating dock window is still a child of its main window, so a result here does not mean
  // docked; DockIsDocked also asks isFloating.
  return Dock ? qobject_cast<QMainWindow*>(Dock->parentWidget()) : nullptr;
}

// The site whose inner main window holds the dock window, or none.
TZtDockSiteForm* DockSiteOf(const QDockWidget* Dock) {
  // A site's inner main window is the site's content widget, so its parent is the site. The
  // program's own main window fails the cast and gives null.
  QMainWindow* Host = DockMainWindowOf(Dock);
  return Host ? dynamic_cast<TZtDockSiteForm*>(Host->parentWidget()) : nullptr;
}

// Takes the dock window out of the main window it is in, so that another one can take it.
void DetachDock(QDockWidget* Dock) {
  if (QMainWindow* Host = DockMainWindowOf(Dock)) Host->removeDockWidget(Dock);
}

// Docked: in a dock area of a main window, not floating.
bool DockIsDocked(const QDockWidget* Dock) { return DockMainWindowOf(Dock) && !Dock->isFloating(); }

// The name of the window a docked dock window is docked to: its site, or its main window.
std::string DockHostName(const QDockWidget* Dock) {
  // Floating and parentless windows have no host, so the name is empty.
  if (!DockIsDocked(Dock)) return {};
  if (TZtDockSiteForm* Site = DockSiteOf(Dock)) return Site->Name();
  return DockObjectName(DockMainWindowOf(Dock));
}

TZtDskFormGeometry DockFormGeometry(const QWidget* Form, bool WithFormStyle) {
  TZtDskFormGeometry G;
  const QRect R = Form->geometry();
  G.Left = R.left();
  G.Top = R.top();
  G.Width = R.width();
  G.Height = R.height();
  const Qt::WindowStates States = Form->windowState();
  // The state is a set of flags and minimized is tested first: a window that is both minimized and
  // maximized is stored as minimized.
  G.WindowState = States & Qt::WindowMinimized   ? dwsMinimized
                  : States & Qt::WindowMaximized ? dwsMaximized
                                                 : dwsNormal;
  G.HasFormStyle = WithFormStyle;
  G.FormStyle = 3; // tool windows stay on top
  // isHidden asks whether the window itself was hidden, so one whose parent is not shown yet still
  // counts as visible here.
  G.Visible = !Form->isHidden();
  return G;
}

// Brings a window back to its stored place as a floating one. It has to float first, since inside
// a dock area the main window's layout decides the geometry. A stored size of 0 becomes 1.
void ApplyDockGeometry(QDockWidget* Form, const TZtDskFormGeometry& G) {
  if (!Form->isFloating() && DockMainWindowOf(Form)) Form->setFloating(true);
  Form->setGeometry(G.Left, G.Top, std::max(G.Width, 1), std::max(G.Height, 1));
  if (G.WindowState == dwsMinimized)
    Form->setWindowState(Qt::WindowMinimized);
  else if (G.WindowState == dwsMaximized)
    Form->setWindowState(Qt::WindowMaximized);
  // Visibility comes last, so that the window appears with its place and state already set.
  Form->setVisible(G.Visible);
}

// Values outside the named positions, such as one from stored data, fall back to tabs on top.
QTabWidget::TabPosition TabShapeOfPosition(int32_t Position) {
  switch (Position) {
  case dtpBottom:
    return QTabWidget::South;
  case dtpLeft:
    return QTabWidget::West;
  case dtpRight:
    return QTabWidget::East;
  default:
    return QTabWidget::North;
  }
}

// Posts a close request: the site closes after the current event.
void PostDockSiteClose(TZtDockSiteForm* Site) {
  // The site is the timer's context object, so a site deleted before the event loop runs again is
  // never called. Callers rely on the delay because they go on using the site after asking for the
  // close.
  QTimer::singleShot(0, Site, [Site] { Site->close(); });
}

std::vector<uint8_t> DockStateBytes(const QByteArray& State) {
  return std::vector<uint8_t>(State.begin(), State.end());
}

// Copies the bytes, so the result does not depend on the vector's lifetime.
QByteArray DockStateArray(const std::vector<uint8_t>& Bytes) {
  return QByteArray(reinterpret_cast<const char*>(Bytes.data()), static_cast<qsizetype>(Bytes.size()));
}

// Sets the flag for its lifetime, also when an exception leaves.
class TDockLoadingScope {
public:
  // The flag ends as false, not as its earlier value, so two scopes on one flag must not be
  // nested.
  explicit TDockLoadingScope(bool& AFlag) : FFlag(AFlag) { FFlag = true; }
  ~TDockLoadingScope() { FFlag = false; }
  TDockLoadingScope(const TDockLoadingScope&) = delete;
  TDockLoadingScope& operator=(const TDockLoadingScope&) = delete;

private:
  bool& FFlag;
};

} // namespace

// ---- panel --------------------------------------------------------------------------------------

TZtDockPanel::TZtDockPanel(QDockWidget* AOwnerForm, const std::string& AName)
    : QWidget(AOwnerForm), FOwnerForm(AOwnerForm), FDockStyle(dsFloatingSite) {
  setObjectName(QString::fromStdString(AName));
  // FindDockPanel recognises a tool window by this content widget; putting another widget in its
  // place would make the window unknown to the docking code.
  AOwnerForm->setWidget(this);
  InstallDockTitleBar(AOwnerForm);
  Register();
}

// Makes the panel that stands for a dock area. If the manager has no main window yet, this owner
// becomes it: new sites get it as parent, and clients leaving a site go to it.
TZtDockPanel::TZtDockPanel(QMainWindow* AOwnerForm, TZtDockAlign AAlignCustom,
                           const std::string& AName)
    : QWidget(AOwnerForm), FOwnerForm(AOwnerForm), FDockStyle(dsSizingSite),
      FAlignCustom(AAlignCustom) {
  setObjectName(QString::fromStdString(AName));
  // The dock area is the site; this widget only stands for it.
  hide();
  Register();
  if (TZtDockingManager* Manager = DockingManager(); Manager && !Manager->MainWindow())
    Manager->SetMainWindow(AOwnerForm);
}

// Without a manager nothing is listed here, and the panel is then missing from saved layouts, drop
// searches and FindToolWindow.
void TZtDockPanel::Register() {
  if (TZtDockingManager* Manager = DockingManager()) Manager->Panels().Add(this);
}

TZtDockPanel::~TZtDockPanel() {
  if (TZtDockingManager* Manager = DockingManager()) {
    // The panel leaves the list before the two checks, so that neither walks over an object being
    // destroyed.
    Manager->Panels().Remove(this);
    Manager->Panels().CheckStatus();
    Manager->Forms().CheckStatus();
  }
}

// The key under which a layout stores this panel, such as "MainForm.LeftPanel" for those two
// object names. After a rename, stored entries no longer match and loading skips them.
std::string TZtDockPanel::GetIdSaveName() const {
  return DockObjectName(FOwnerForm) + "." + DockObjectName(this);
}

bool TZtDockPanel::IsSizingSite() const {
  return IsEdgeAlign(FAlignCustom) && FDockStyle == dsSizingSite;
}

// The sizes count visible clients only, so an area whose clients are all hidden is not open, nor
// is one whose main window is not shown.
bool TZtDockPanel::IsOpen() const { return IsSizingSite() && PanelWidth() > 0 && PanelHeight() > 0; }

// A tool window can be paired with the dropped window, and so can the one client of an area. With
// no client or with several the answer is false.
bool TZtDockPanel::AllowsCentreDrop() const { return HasOwnContent() || DockClients().size() == 1; }

QMainWindow* TZtDockPanel::OwnerMainWindow() const {
  // A main window being destroyed has lost its layout before its children go; it is no main
  // window any more by then.
  if (FDockStyle != dsSizingSite || !FOwnerForm->layout()) return nullptr;
  // The sizing constructor takes a QMainWindow, so for this dock style the cast holds.
  return static_cast<QMainWindow*>(FOwnerForm);
}

Qt::DockWidgetArea TZtDockPanel::Area() const { return DockAreaOfAlign(FAlignCustom); }

// Reads the members from Qt at each call. Hidden clients are included, and the order is that of
// the main window's children, not of their places on screen.
std::vector<QDockWidget*> TZtDockPanel::DockClients() const {
  std::vector<QDockWidget*> Clients;
  QMainWindow* Main = OwnerMainWindow();
  if (!Main || Area() == Qt::NoDockWidgetArea) return Clients;
  // Direct children only, or windows inside a docked site would count as clients too. Floating
  // ones are children of the main window as well and have to be left out.
  for (QDockWidget* Dock : Main->findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (!Dock->isFloating() && Main->dockWidgetArea(Dock) == Area()) Clients.push_back(Dock);
  return Clients;
}

// The width of the rectangle around the visible clients, 0 when there are none. Two stacked
// clients at (0,0) 200x300 and (0,304) 200x100 give width 200, and PanelHeight gives 404.
int32_t TZtDockPanel::PanelWidth() const {
  QRect United;
  for (QDockWidget* Dock : DockClients())
    if (Dock->isVisible()) United = United.united(Dock->geometry());
  return United.width();
}

int32_t TZtDockPanel::PanelHeight() const {
  QRect United;
  for (QDockWidget* Dock : DockClients())
    if (Dock->isVisible()) United = United.united(Dock->geometry());
  return United.height();
}

// Hides nothing: it notes the present size for a later Expand. A measured 0 is not noted, so an
// area whose clients are already hidden keeps the value it had.
void TZtDockPanel::Collapse() {
  if (!IsSizingSite()) return;
  const int32_t W = PanelWidth(), H = PanelHeight();
  if (W > 0) FVisibleWidth = W;
  if (H > 0) FVisibleHeight = H;
}

// Sets the extent that matters for the edge: the width for left and right, the height for top and
// bottom. Control's size goes before the noted one, and ExpandedDockSize has the last word. A
// 240x500 control on the left puts 240 into it.
void TZtDockPanel::Expand(QDockWidget* Control) {
  QMainWindow* Main = OwnerMainWindow();
  if (!IsSizingSite() || !Main) return;
  const bool Across = FAlignCustom == alLeft || FAlignCustom == alRight;
  int32_t Size = Across ? FVisibleWidth : FVisibleHeight;
  if (Control) Size = Across ? Control->width() : Control->height();
  Size = ExpandedDockSize(Size);
  QList<QDockWidget*> Docks;
  QList<int> Sizes;
  // resizeDocks pairs the two lists by index, so one size is added for each dock window.
  for (QDockWidget* Dock : DockClients()) {
    Docks << Dock;
    Sizes << Size;
  }
  if (!Docks.isEmpty()) Main->resizeDocks(Docks, Sizes, Across ? Qt::Horizontal : Qt::Vertical);
}

void TZtDockPanel::UpdateCollapsed() {
  if (!IsSizingSite()) return;
  TZtDockingManager* Manager = DockingManager();
  int Count = 0;
  // Only a hidden tool window counts as gone. A hidden site still counts, because
  // IsInZtDockPanelSystem knows only the owners of panels; without a manager every client counts.
  for (QDockWidget* Dock : DockClients())
    if (!(Manager && Manager->Panels().IsInZtDockPanelSystem(Dock) && Dock->isHidden())) ++Count;
  if (Count <= 0) Collapse();
}

// Moves Control into this dock area, beside the first client when Side is one of the four sides
// and otherwise wherever Qt adds it. An area without clients ignores Side.
void TZtDockPanel::DockControl(QDockWidget* Control, TZtDockAlign Side) {
  QMainWindow* Main = OwnerMainWindow();
  if (!Main || !Control || Area() == Qt::NoDockWidgetArea) return;
  // Read before the move: once this main window has taken Control, its parent no longer leads to
  // the old site.
  TZtDockSiteForm* From = DockSiteOf(Control);
  // The size it had undocked: docking gives it the dock area's size at once.
  const QSize Undocked = Control->size();
  std::vector<QDockWidget*> Clients = DockClients();
  // Control may be a client already. Left in, it could be chosen as its own anchor and would make
  // a closed area look open.
  Clients.erase(std::remove(Clients.begin(), Clients.end(), Control), Clients.end());
  const bool WasOpen = std::any_of(Clients.begin(), Clients.end(),
                                   [](QDockWidget* Dock) { return !Dock->isHidden(); });
  if (DockMainWindowOf(Control) != Main) DetachDock(Control);
  const bool SideBySide = Side == alLeft || Side == alRight;
  const bool Stacked = Side == alTop || Side == alBottom;
  if (Clients.empty() || (!SideBySide && !Stacked)) {
    Main->addDockWidget(Area(), Control);
  } else {
    QDockWidget* Anchor = Clients.front();
    const Qt::Orientation Orientation = SideBySide ? Qt::Horizontal : Qt::Vertical;
    // splitDockWidget puts its first argument left of or above its second, so the order of the
    // arguments decides the side. For alLeft that is Control then Anchor, for alRight Anchor then
    // Control.
    if (Side == alLeft || Side == alTop) {
      Main->addDockWidget(Area(), Control);
      Main->splitDockWidget(Control, Anchor, Orientation);
    } else {
      Main->addDockWidget(Area(), Control);
      Main->splitDockWidget(Anchor, Control, Orientation);
    }
  }
  // removeDockWidget hides a window and addDockWidget leaves a floating one floating, so both
  // states have to be changed here.
  Control->setFloating(false);
  Control->show();
  // A collapsed panel opens for the control's own size.
  if (!WasOpen) {
    // Expand reads the size from Control, so the undocked size has to be put back first. An area
    // that was open already keeps its extent.
    Control->resize(Undocked);
    Expand(Control);
  }
  // The old site has lost a client: its caption and group are worked out again, and CheckClose may
  // post a close. The close runs later, so From stays usable through these lines.
  if (From) {
    From->UpdateCaption();
    From->UpdateGroup();
    From->CheckClose();
  }
}

// A tool window's panel counts as one child, an area counts its dock windows. A site is judged by
// its own kind and group, a tool window by its panel's group; any other dock window is refused.
bool TZtDockPanel::CanAcceptClient(QDockWidget* Dragged) const {
  if (!Dragged) return false;
  const int32_t ChildCount = HasOwnContent() ? 1 : static_cast<int32_t>(DockClients().size());
  if (auto* Site = dynamic_cast<TZtDockSiteForm*>(Dragged)) {
    const TZtDockDragKind Kind =
        dynamic_cast<TZtTabbedDockSiteform*>(Site) ? dkTabbedSite : dkConjoinedSite;
    return PanelAcceptsClient(Kind, ChildCount, FGroup, Site->Group());
  }
  if (TZtDockPanel* Panel = FindDockPanel(Dragged))
    return PanelAcceptsClient(dkToolWindow, ChildCount, FGroup, Panel->Group());
  return false;
}

// Carries out a drop. P is relative to this panel for a tool window, and to the rectangle of the
// visible clients for a dock area. The zone P falls in picks between sharing tabs, lying side by
// side and nothing at all.
void TZtDockPanel::DockDrop(QDockWidget* Dragged, TPoint P) {
  TZtDockingManager* Manager = DockingManager();
  if (!Dragged || !Manager || Dragged == FOwnerForm) return;
  auto* Tabbed = dynamic_cast<TZtTabbedDockSiteform*>(Dragged);
  auto* Conjoined = dynamic_cast<TZtConjoinDockSiteForm*>(Dragged);
  const bool ToolWindow = FormHasDockPanel(Dragged);
  TRect Zone;
  if (HasOwnContent()) {
    // Only tool windows and tabbed sites combine with a tool window; anything else is ignored.
    auto* Owner = static_cast<QDockWidget*>(FOwnerForm);
    if (!ToolWindow && !Tabbed) return;
    const TZtDockAlign Side = GetDockZone(width(), height(), P, Zone, !Tabbed);
    if (Side == alNone) return;
    if (Side == alClient) {
      // One floating tabbed site holding both windows, whether or not the owner was docked.
      TZtTabbedDockSiteform* Site = Manager->CreateTabbedSite();
      // A docked owner's geometry is relative to its main window, so it is turned into screen
      // coordinates. This has to precede DockClient, which takes the owner out of its place.
      Site->setGeometry(Owner->isFloating() ? Owner->geometry()
                                            : QRect(Owner->mapToGlobal(QPoint(0, 0)), Owner->size()));
      // The owner goes in first and is therefore the first page, with the dragged window after it.
      Site->DockClient(Owner, alClient);
      Site->DockClient(Dragged, alClient);
      Site->show();
      return;
    }
    if (DockIsDocked(Owner) && !DockSiteOf(Owner)) {
      // Docked in a panel of the main window: the dragged window joins that panel on the side.
      QMainWindow* Main = DockMainWindowOf(Owner);
      // Finds the panel that stands for the owner's own dock area. When no panel does, nothing is
      // moved.
      for (int i = 0; i < Manager->Panels().Count(); ++i) {
        TZtDockPanel* Host = Manager->Panels().GetDockPanel(i);
        if (Host->OwnerMainWindow() == Main && Host->Area() == Main->dockWidgetArea(Owner)) {
          // Detached only once the host is found, so that a search without a result leaves the
          // dragged window as it was.
          DetachDock(Dragged);
          const Qt::Orientation Orientation =
              Side == alLeft || Side == alRight ? Qt::Horizontal : Qt::Vertical;
          Main->addDockWidget(Host->Area(), Dragged);
          if (Side == alLeft || Side == alTop)
            Main->splitDockWidget(Dragged, Owner, Orientation);
          else
            Main->splitDockWidget(Owner, Dragged, Orientation);
          Dragged->show();
          break;
        }
      }
      return;
    }
    // The floating owner becomes the first client, and so the anchor for the dragged window: Side
    // alRight puts that one to the owner's right. An owner inside a site is left alone, as
    // FindDockTarget offers the site instead.
    if (!DockIsDocked(Owner)) {
      TZtConjoinDockSiteForm* Site = Manager->CreateConjoinedSite();
      Site->setGeometry(Owner->geometry());
      Site->DockClient(Owner, alNone);
      Site->DockClient(Dragged, Side);
      Site->show();
    }
    return;
  }
  if (!CanAcceptClient(Dragged)) return;
  const std::vector<QDockWidget*> Clients = DockClients();
  // With a single client the zone within the area decides between a shared tabbed site and a place
  // beside that client.
  if (Clients.size() == 1 && !Tabbed) {
    QDockWidget* Existing = Clients.front();
    const TZtDockAlign Side = GetDockZone(PanelWidth(), PanelHeight(), P, Zone, AllowsCentreDrop());
    if (Side == alClient) {
      // A tabbed site takes the existing client's place; both become its pages.
      TZtTabbedDockSiteform* Site = Manager->CreateTabbedSite();
      // This takes the existing client out of the area, so the DockControl call below finds it
      // empty and simply adds the site.
      Site->DockClient(Existing, alClient);
      Site->DockClient(Dragged, alClient);
      DockControl(Site, alNone);
      return;
    }
    FEnableInheritedDockDrop = false;
    DockControl(Dragged, Side);
    FEnableInheritedDockDrop = true;
    return;
  }
  if (Conjoined) {
    // A conjoined site dissolves into the panel, keeping its clients.
    const std::vector<QDockWidget*> Moved = Conjoined->DockClients();
    // Moved is a copy, since each call takes a client out of the site. The close that DockControl
    // may post for the emptying site is dropped when the site is deleted below.
    for (QDockWidget* Client : Moved) DockControl(Client, alBottom);
    Manager->Forms().Remove(Conjoined);
    delete Conjoined;
    return;
  }
  // Reached by a tool window over an area with no client or several, and by a tabbed site: the
  // window is added without a chosen neighbour.
  DockControl(Dragged, alNone);
}

std::vector<uint8_t> TZtDockPanel::SaveToStream() const {
  if (HasOwnContent()) {
    auto* Owner = static_cast<QDockWidget*>(FOwnerForm);
    // A tool window stores its geometry only while it floats on its own. Docked, it is listed by
    // the area or site that holds it, and its own entry stays empty.
    if (Owner->isFloating() && !DockSiteOf(Owner))
      return WriteOwnContentData(DockFormGeometry(Owner, true));
    return {};
  }
  const std::vector<QDockWidget*> Clients = DockClients();
  if (Clients.empty()) return {};
  TZtDskPanelData Data;
  Data.Width = PanelWidth();
  Data.Height = PanelHeight();
  Data.Visible = IsOpen();
  for (QDockWidget* Client : Clients) {
    // The names are what loading has to go on, so a client's object name must be the same when the
    // layout is read back.
    Data.Tree.Clients.push_back(DockObjectName(Client));
    if (auto* Site = dynamic_cast<TZtTabbedDockSiteform*>(Client))
      Data.TabbedSites.emplace_back(Site->Name(), Site->SavePages());
  }
  // Qt's state covers the whole main window and not just this area, so every panel that has
  // clients stores it in full.
  Data.Tree.State = DockStateBytes(OwnerMainWindow()->saveState());
  return WritePanelData(Data);
}

void TZtDockPanel::LoadFromStream(std::span<const uint8_t> Data) {
  TDockLoadingScope Loading(FLoading);
  TZtDskReader R(Data);
  if (HasOwnContent()) {
    ApplyDockGeometry(static_cast<QDockWidget*>(FOwnerForm), ReadFormGeometry(R, true));
    return;
  }
  QMainWindow* Main = OwnerMainWindow();
  // Both parts come from the one reader in the order they were stored. They are read before any
  // window is moved, so a read that throws leaves the docking as it was.
  const TZtDskPanelData Stored = ReadPanelData(R);
  const auto TabbedSites = ReadPanelTabbedSites(R);
  if (!Main) return;
  for (const std::string& Name : Stored.Tree.Clients) {
    QDockWidget* Control = ReloadDockedControl(Name);
    if (!Control) continue; // a name nobody resolves leaves that control out
    if (DockMainWindowOf(Control) != Main) DetachDock(Control);
    Main->addDockWidget(Area(), Control);
    Control->show();
  }
  // restoreState finds dock windows by object name among those the main window already has, which
  // is why the clients are added first.
  Main->restoreState(DockStateArray(Stored.Tree.State));
  // Asked again, because restoring the state can move windows between areas.
  const std::vector<QDockWidget*> Clients = DockClients();
  for (const auto& [Name, Pages] : TabbedSites) {
    TZtTabbedDockSiteform* Found = nullptr;
    for (QDockWidget* Client : Clients) {
      auto* Site = dynamic_cast<TZtTabbedDockSiteform*>(Client);
      if (Site && Site->Name() == Name) Found = Site;
    }
    if (!Found) break; // the first stored site not found ends this panel
    Found->LoadPages(Pages);
  }
}

// Finds or makes the window for a stored name. A name containing the tabbed site's class name
// gives the listed site or a new one; other names go to the handler. If that brings nothing, a
// registered tool window with the name is taken, else the result is null.
QDockWidget* TZtDockPanel::ReloadDockedControl(const std::string& Name) {
  QDockWidget* Control = nullptr;
  TZtDockingManager* Manager = DockingManager();
  if (Name.find(TabbedDockSiteClassName) != std::string::npos && Manager) {
    auto* Site = dynamic_cast<TZtTabbedDockSiteform*>(Manager->Forms().GetDockFormByName(Name));
    if (!Site) {
      Site = Manager->CreateTabbedSite();
      // The site comes with a fresh name; it gets the stored one so that later searches for that
      // name find it.
      Site->SetName(Name);
    }
    // The site gets this panel's handler, since LoadPages will have to resolve the names of its
    // pages.
    Site->OnReloadDockedControl = OnReloadDockedControl;
    Control = Site;
  } else {
    DoReloadDockedControl(Name, Control);
  }
  if (!Control && Manager) Control = Manager->FindToolWindow(Name);
  if (Control) Control->setVisible(true);
  return Control;
}

void TZtDockPanel::DoReloadDockedControl(const std::string& Name, QDockWidget*& Control) {
  if (OnReloadDockedControl) OnReloadDockedControl(this, Name, Control);
}

// Null for a null form, for a widget that is no dock window and for a site, whose content is a
// main window and not a panel.
TZtDockPanel* FindDockPanel(const QWidget* Form) {
  if (const auto* Dock = qobject_cast<const QDockWidget*>(Form))
    return dynamic_cast<TZtDockPanel*>(Dock->widget());
  return nullptr;
}

bool FormHasDockPanel(const QWidget* Form) { return FindDockPanel(Form) != nullptr; }

TZtTabbedDockSiteform* TabbedSiteOf(const QDockWidget* Form) {
  return dynamic_cast<TZtTabbedDockSiteform*>(DockSiteOf(Form));
}

void ShowDockableForm(QDockWidget* Form) {
  if (!FormHasDockPanel(Form)) return;
  Form->show();
  // A page can be seen only when its site is shown, so the site is shown before the page is
  // selected.
  if (TZtTabbedDockSiteform* Site = TabbedSiteOf(Form)) {
    Site->show();
    Site->SetActivePage(Form);
  }
  // Chosen again, a window that fell behind others comes to the front.
  if (Form->isFloating() || Form->isWindow()) {
    Form->raise();
    Form->activateWindow();
  }
}

// ---- site forms ---------------------------------------------------------------------------------

TZtDockSiteForm::TZtDockSiteForm(QWidget* Parent, const char* HostName)
    : QDockWidget(Parent), FHost(new QMainWindow) {
  FHost->setObjectName(HostName);
  // A QMainWindow is a window of its own by default; this flag makes it a plain widget that can
  // lie inside the site.
  FHost->setWindowFlags(Qt::Widget);
  FHost->setDockNestingEnabled(true);
  // Makes the site the parent of the inner main window. DockSiteOf relies on that parent to get
  // from a client to its site.
  setWidget(FHost);
  InstallDockTitleBar(this);
}

TZtDockSiteForm::~TZtDockSiteForm() {
  // Covers a site that is deleted directly. One already taken off the list is simply not found.
  if (TZtDockingManager* Manager = DockingManager()) Manager->Forms().Remove(this);
}

std::vector<QDockWidget*> TZtDockSiteForm::DockClients() const {
  std::vector<QDockWidget*> Clients;
  if (!static_cast<QWidget*>(FHost)->layout()) return Clients; // being destroyed
  // A client just floated out is still a child until UndockClient runs, so floating ones are left
  // out; hidden ones are kept.
  for (QDockWidget* Dock : FHost->findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (!Dock->isFloating()) Clients.push_back(Dock);
  return Clients;
}

bool TZtDockSiteForm::IsDocked() const { return DockIsDocked(this); }

void TZtDockSiteForm::WatchClient(QDockWidget* Control) {
  // A client the user floats out of the site leaves it for the main window.
  QObject::connect(Control, &QDockWidget::topLevelChanged, this, [this, Control](bool Floating) {
    // The connection outlives the client's stay in this site, so changes made while it lives in
    // another main window are ignored here.
    if (!Floating || DockMainWindowOf(Control) != FHost) return;
    // Runs after the current event, when Qt has finished changing the window, and checks again
    // because by then the client may be gone, moved or docked again. A client docked here twice is
    // connected twice; the second call finds it already moved out and does nothing.
    QTimer::singleShot(0, this, [this, Control = QPointer<QDockWidget>(Control)] {
      if (Control && DockMainWindowOf(Control) == FHost && Control->isFloating()) UndockClient(Control);
    });
  });
}

void TZtDockSiteForm::UndockClient(QDockWidget* Control) {
  // The number of clients with this one included. DockClients omits a floating one, so it is added
  // back: of two clients with one floated out, 1 + 1 gives 2.
  const int Before = static_cast<int>(DockClients().size()) + (Control->isFloating() ? 1 : 0);
  // Place and size are read before the removal, which hides the window, and are put back once it
  // floats.
  const QPoint At = Control->mapToGlobal(QPoint(0, 0));
  const QSize Size = Control->size();
  TZtDockingManager* Manager = DockingManager();
  QMainWindow* Main = Manager ? Manager->MainWindow() : nullptr;
  FHost->removeDockWidget(Control);
  if (Main) {
    // Adding it to an area makes the main window its parent; which area does not matter, as it
    // floats at once.
    Main->addDockWidget(Qt::LeftDockWidgetArea, Control);
    Control->setFloating(true);
  } else {
    Control->setParent(nullptr);
  }
  Control->setGeometry(QRect(At, Size));
  Control->show();
  // One client is left, and a site is not kept for a single window.
  if (Before == 2) PostDockSiteClose(this);
  UpdateCaption(Control);
  UpdateGroup();
}

// Hidden clients add nothing to the caption, so it has to be worked out again whenever a client
// comes, goes or is hidden.
void TZtDockSiteForm::UpdateCaption(QDockWidget* Exclude) {
  std::vector<std::string> Captions;
  for (QDockWidget* Client : DockClients())
    if (Client != Exclude && !Client->isHidden()) Captions.push_back(Client->windowTitle().toStdString());
  setWindowTitle(QString::fromStdString(DockSiteCaption(Captions)));
}

// A nested site passes on its own group and a tool window its panel's. A client that is neither
// has no say.
void TZtDockSiteForm::UpdateGroup() {
  std::vector<int32_t> Groups;
  for (QDockWidget* Client : DockClients()) {
    if (auto* Site = dynamic_cast<TZtDockSiteForm*>(Client))
      Groups.push_back(Site->Group());
    else if (TZtDockPanel* Panel = FindDockPanel(Client))
      Groups.push_back(Panel->Group());
  }
  FGroup = DockSiteGroup(Groups);
}

// Counts the clients that are not hidden: with three clients of which two are hidden the count is
// 1 and a close is posted. closeEvent then decides by the number of clients, hidden ones included.
void TZtDockSiteForm::CheckClose() {
  int Visible = 0;
  for (QDockWidget* Client : DockClients())
    if (!Client->isHidden()) ++Visible;
  if (Visible <= 1) PostDockSiteClose(this);
}

// Hands the single remaining client on before the site goes. Does nothing with no client or with
// more than one.
void TZtDockSiteForm::ReleaseLastClient() {
  const std::vector<QDockWidget*> Clients = DockClients();
  if (Clients.size() != 1) return;
  QDockWidget* Client = Clients.front();
  TZtDockingManager* Manager = DockingManager();
  QMainWindow* Main = DockMainWindowOf(this);
  // A site without a main window of its own falls back on the manager's, if that has one.
  if (!Main && Manager) Main = Manager->MainWindow();
  if (IsDocked() && Main) {
    // The client takes the site's place.
    const Qt::DockWidgetArea Area = Main->dockWidgetArea(this);
    FHost->removeDockWidget(Client);
    Main->addDockWidget(Area, Client);
    // Splits the site's own space, so the client lies directly below it and gets the whole place
    // once the site is gone.
    Main->splitDockWidget(this, Client, Qt::Vertical);
    Client->show();
    return;
  }
  const QPoint At = Client->mapToGlobal(QPoint(0, 0));
  const QSize Size = Client->size();
  FHost->removeDockWidget(Client);
  if (Main) {
    Main->addDockWidget(Qt::LeftDockWidgetArea, Client);
    Client->setFloating(true);
  } else {
    Client->setParent(nullptr);
  }
  Client->setGeometry(QRect(At, Size));
  Client->show();
}

// Empties the site before it is deleted, as Qt destroys a widget's children with it. It goes over
// the child list and not DockClients, so floating clients are moved out too. Without a main window
// they become parentless.
void TZtDockSiteForm::ReleaseClients() {
  TZtDockingManager* Manager = DockingManager();
  QMainWindow* Main = Manager ? Manager->MainWindow() : nullptr;
  for (QDockWidget* Client : FHost->findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    FHost->removeDockWidget(Client);
    if (Main) {
      Main->addDockWidget(Qt::LeftDockWidgetArea, Client);
      Client->hide();
    } else {
      Client->setParent(nullptr);
    }
  }
}

void TZtDockSiteForm::closeEvent(QCloseEvent* Event) {
  if (DockClients().size() != 1) {
    QDockWidget::closeEvent(Event); // only hidden
    return;
  }
  ReleaseLastClient();
  Event->accept();
  // Leaves the list at once, so that no walk over the sites meets it while it waits to be deleted.
  // deleteLater is needed because the site's own event is still running.
  if (TZtDockingManager* Manager = DockingManager()) Manager->Forms().Remove(this);
  hide();
  deleteLater();
}

void TZtDockSiteForm::DoReloadDockedControl(const std::string& Name, QDockWidget*& Control) {
  if (OnReloadDockedControl) OnReloadDockedControl(this, Name, Control);
}

// Asks the handler first and then the registered tool windows. Unlike the panel's method it
// creates no tabbed site for an unknown name.
QDockWidget* TZtDockSiteForm::ReloadDockedControl(const std::string& Name) {
  QDockWidget* Control = nullptr;
  DoReloadDockedControl(Name, Control);
  if (!Control)
    if (TZtDockingManager* Manager = DockingManager()) Control = Manager->FindToolWindow(Name);
  if (Control) Control->setVisible(true);
  return Control;
}

TZtDskSiteRecord TZtDockSiteForm::SaveToRecord() const {
  TZtDskSiteRecord Record;
  Record.Name = Name();
  Record.Geometry = DockFormGeometry(this, false);
  return Record;
}

void TZtDockSiteForm::LoadFromRecord(const TZtDskSiteRecord& Record) {
  ApplyDockGeometry(this, Record.Geometry);
}

TZtConjoinDockSiteForm::TZtConjoinDockSiteForm(QWidget* Parent)
    : TZtDockSiteForm(Parent, "DockSite1") {
  // A conjoined site floats; it dissolves into a panel instead of docking into one.
  setAllowedAreas(Qt::NoDockWidgetArea);
}

// Adds Control beside the first client on the given side; alNone, alClient or an empty site leave
// the place to Qt. The site Control came from is checked at the end, as it may be down to one
// client.
void TZtConjoinDockSiteForm::DockClient(QDockWidget* Control, TZtDockAlign Side) {
  TZtDockSiteForm* From = DockSiteOf(Control);
  const std::vector<QDockWidget*> Clients = DockClients();
  DetachDock(Control);
  FHost->addDockWidget(Qt::LeftDockWidgetArea, Control);
  if (!Clients.empty() && Side != alNone && Side != alClient) {
    QDockWidget* Anchor = Clients.front();
    const Qt::Orientation Orientation =
        Side == alLeft || Side == alRight ? Qt::Horizontal : Qt::Vertical;
    if (Side == alLeft || Side == alTop)
      FHost->splitDockWidget(Control, Anchor, Orientation);
    else
      FHost->splitDockWidget(Anchor, Control, Orientation);
  }
  Control->setFloating(false);
  Control->show();
  WatchClient(Control);
  UpdateCaption();
  UpdateGroup();
  if (From && From != this) From->CheckClose();
}

void TZtConjoinDockSiteForm::CheckClose() { TZtDockSiteForm::CheckClose(); }

TZtDskSiteRecord TZtConjoinDockSiteForm::SaveToRecord() const {
  TZtDskSiteRecord Record = TZtDockSiteForm::SaveToRecord();
  for (QDockWidget* Client : DockClients()) Record.Tree.Clients.push_back(DockObjectName(Client));
  // The state holds the arrangement by object name and the list above holds the names, so loading
  // needs both.
  Record.Tree.State = DockStateBytes(FHost->saveState());
  return Record;
}

// The clients are docked in no particular place first, because restoreState arranges only dock
// windows the host already has. A name that nobody resolves is left out.
void TZtConjoinDockSiteForm::LoadFromRecord(const TZtDskSiteRecord& Record) {
  TZtDockSiteForm::LoadFromRecord(Record);
  for (const std::string& Name : Record.Tree.Clients)
    if (QDockWidget* Control = ReloadDockedControl(Name)) DockClient(Control, alNone);
  FHost->restoreState(DockStateArray(Record.Tree.State));
}

TZtTabbedDockSiteform::TZtTabbedDockSiteform(QWidget* Parent)
    : TZtDockSiteForm(Parent, "PageControl1"), FPopupMenu1(new QMenu(this)) {
  FPopupMenu1->setObjectName("PopupMenu1");
  auto* Group = new QActionGroup(FPopupMenu1);
  const char* Captions[] = {"Top", "Bottom", "Left", "Right"};
  // Tag is the item's index in the menu and also the value given to SetTabPosition, so the order
  // of the captions has to follow the tab position constants.
  for (int Tag = 0; Tag < 4; ++Tag) {
    QAction* Item = FPopupMenu1->addAction(Captions[Tag]);
    Item->setCheckable(true);
    Item->setData(Tag);
    Group->addAction(Item);
    QObject::connect(Item, &QAction::triggered, FPopupMenu1, [this, Tag] { SetTabPosition(Tag); });
  }
  QObject::connect(FPopupMenu1, &QMenu::aboutToShow, FPopupMenu1, [this] {
    // The mark is set when the menu opens, since loading changes the position without touching the
    // menu. An out-of-range position moves no mark.
    const auto Items = FPopupMenu1->actions();
    if (FTabPosition >= 0 && FTabPosition < Items.size()) Items[FTabPosition]->setChecked(true);
  });
  FHost->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(FHost, &QWidget::customContextMenuRequested, FPopupMenu1,
                   [this](const QPoint& At) { FPopupMenu1->popup(FHost->mapToGlobal(At)); });
}

QTabBar* TZtTabbedDockSiteform::PageTabBar() const {
  // The main window keeps unused tab bars for later; the one in use holds the pages.
  QTabBar* Best = nullptr;
  // Qt makes a tab bar only for dock windows that share a place, so a single page gives null here.
  // ActivePage, SetActivePage and DockClients each handle that case.
  for (QTabBar* Bar : FHost->findChildren<QTabBar*>(QString(), Qt::FindDirectChildrenOnly))
    if (Bar->count() > 0 && (!Best || Bar->count() > Best->count())) Best = Bar;
  return Best;
}

// Lists the pages in tab order, then in the order they were docked, then any others in the host.
// With A and B on the bar and A, B and C noted in FPages the result is A, B, C.
std::vector<QDockWidget*> TZtTabbedDockSiteform::DockClients() const {
  const std::vector<QDockWidget*> Inside = TZtDockSiteForm::DockClients();
  auto IsInside = [&Inside](QDockWidget* Dock) {
    return std::find(Inside.begin(), Inside.end(), Dock) != Inside.end();
  };
  std::vector<QDockWidget*> Pages;
  if (QTabBar* Bar = PageTabBar()) {
    for (int i = 0; i < Bar->count(); ++i) {
      // Qt keeps the dock window's address as the tab's data. It is only compared with the windows
      // known to be inside, so an outdated address is never followed.
      auto* Dock = reinterpret_cast<QDockWidget*>(Bar->tabData(i).value<quintptr>());
      if (IsInside(Dock)) Pages.push_back(Dock);
    }
  }
  // Pages the tab bar does not show yet (or a single page) in the order they came. A page whose
  // window is being destroyed is no dock window any more: it is never taken for one.
  for (const QPointer<QWidget>& Page : FPages)
    for (QDockWidget* Dock : Inside)
      if (Page.data() == Dock && std::find(Pages.begin(), Pages.end(), Dock) == Pages.end()) Pages.push_back(Dock);
  for (QDockWidget* Dock : Inside)
    if (std::find(Pages.begin(), Pages.end(), Dock) == Pages.end()) Pages.push_back(Dock);
  return Pages;
}

// The side has no meaning for pages and is ignored. A window that is a page already stays where it
// is.
void TZtTabbedDockSiteform::DockClient(QDockWidget* Control, TZtDockAlign) {
  TZtDockSiteForm* From = DockSiteOf(Control);
  const std::vector<QDockWidget*> Pages = DockClients();
  if (std::find(Pages.begin(), Pages.end(), Control) != Pages.end()) return;
  DetachDock(Control);
  if (Pages.empty()) {
    FHost->addDockWidget(Qt::LeftDockWidgetArea, Control);
  } else {
    FHost->addDockWidget(Qt::LeftDockWidgetArea, Control);
    // Joined to the last page, so that the new one comes after it.
    FHost->tabifyDockWidget(Pages.back(), Control);
  }
  FPages.erase(std::remove_if(FPages.begin(), FPages.end(),
                              [](const QPointer<QWidget>& P) { return P.isNull(); }),
               FPages.end());
  // The entry stays when a page leaves the site. DockClients skips windows no longer inside and
  // lists a window noted twice only once.
  FPages.emplace_back(Control);
  Control->setFloating(false);
  Control->show();
  SetTabPosition(FTabPosition);
  WatchClient(Control);
  UpdateCaption();
  UpdateGroup();
  if (From && From != this) From->CheckClose();
}

// The value is kept as given, so an unknown one is shown as tabs on top but saved unchanged.
void TZtTabbedDockSiteform::SetTabPosition(int32_t Value) {
  FTabPosition = Value;
  FHost->setTabPosition(Qt::AllDockWidgetAreas, TabShapeOfPosition(Value));
}

// The current tab if there is a tab bar, otherwise the single page. Without a bar and with no page
// or several the answer is null.
QDockWidget* TZtTabbedDockSiteform::ActivePage() const {
  if (QTabBar* Bar = PageTabBar()) {
    const int Index = Bar->currentIndex();
    if (Index >= 0) return reinterpret_cast<QDockWidget*>(Bar->tabData(Index).value<quintptr>());
  }
  const std::vector<QDockWidget*> Pages = DockClients();
  return Pages.size() == 1 ? Pages.front() : nullptr;
}

void TZtTabbedDockSiteform::SetActivePage(QDockWidget* Page) {
  if (QTabBar* Bar = PageTabBar()) {
    for (int i = 0; i < Bar->count(); ++i)
      if (reinterpret_cast<QDockWidget*>(Bar->tabData(i).value<quintptr>()) == Page) {
        Bar->setCurrentIndex(i);
        return;
      }
  }
  // No tab stands for the page, as when it is the only one; it is raised instead, and a null page
  // does nothing.
  if (Page) Page->raise();
}

void TZtTabbedDockSiteform::CheckClose() { TZtDockSiteForm::CheckClose(); }

TZtDskPageSection TZtTabbedDockSiteform::SavePages() const {
  TZtDskPageSection Pages;
  Pages.TabPosition = FTabPosition;
  for (QDockWidget* Client : DockClients()) Pages.Clients.push_back(DockObjectName(Client));
  // Active stays empty when no page is known to be current, and loading then selects none.
  if (QDockWidget* Active = ActivePage()) Pages.Active = DockObjectName(Active);
  return Pages;
}

void TZtTabbedDockSiteform::LoadPages(const TZtDskPageSection& Pages) {
  SetTabPosition(Pages.TabPosition);
  std::vector<QDockWidget*> Loaded;
  for (const std::string& Name : Pages.Clients) {
    QDockWidget* Control = ReloadDockedControl(Name);
    // The handler may answer with this very site, which cannot be docked into itself.
    if (!Control || Control == this) continue;
    DockClient(Control, alClient);
    Loaded.push_back(Control);
  }
  // The active page is chosen once all the pages are docked, as its tab has to exist. If no page
  // has that name, the choice is left to Qt.
  for (QDockWidget* Control : Loaded)
    if (DockObjectName(Control) == Pages.Active) {
      SetActivePage(Control);
      break;
    }
}

TZtDskSiteRecord TZtTabbedDockSiteform::SaveToRecord() const {
  TZtDskSiteRecord Record = TZtDockSiteForm::SaveToRecord();
  Record.Pages = SavePages();
  return Record;
}

void TZtTabbedDockSiteform::LoadFromRecord(const TZtDskSiteRecord& Record) {
  TZtDockSiteForm::LoadFromRecord(Record);
  LoadPages(Record.Pages);
}

// ---- lists --------------------------------------------------------------------------------------

TZtDockSiteForm* TZtDockSiteForms::GetDockFormByName(const std::string& Name) const {
  for (TZtDockSiteForm* Form : FList)
    if (Form->Name() == Name) return Form;
  return nullptr;
}

std::string TZtDockSiteForms::UniqueName(const std::string& AName) const {
  std::vector<std::string> Taken;
  for (TZtDockSiteForm* Form : FList) Taken.push_back(Form->Name());
  return UniqueDockSiteName(Taken, AName);
}

// Only takes the site off the list and frees nothing. An unlisted site is ignored, so closeEvent,
// DockDrop and the destructor can each call this for the same site.
void TZtDockSiteForms::Remove(TZtDockSiteForm* AForm) {
  auto It = std::find(FList.begin(), FList.end(), AForm);
  if (It != FList.end()) FList.erase(It);
}

void TZtDockSiteForms::CheckStatus() {
  // Walks a copy, so that a change to the list during the checks does not upset the loop.
  const std::vector<TZtDockSiteForm*> Forms = FList;
  for (TZtDockSiteForm* Form : Forms) Form->CheckClose();
}

void TZtDockSitePanels::Remove(TZtDockPanel* APanel) {
  auto It = std::find(FList.begin(), FList.end(), APanel);
  if (It != FList.end()) FList.erase(It);
}

// True for windows that own a panel, which includes a main window with sizing panels. Sites are
// not in this list.
bool TZtDockSitePanels::IsInZtDockPanelSystem(const QWidget* AControl) const {
  return std::any_of(FList.begin(), FList.end(),
                     [AControl](TZtDockPanel* Panel) { return Panel->GetOwnerForm() == AControl; });
}

TZtDockPanel* TZtDockSitePanels::Find(const std::string& IdSaveName) const {
  for (TZtDockPanel* Panel : FList)
    if (Panel->GetIdSaveName() == IdSaveName) return Panel;
  return nullptr;
}

void TZtDockSitePanels::CheckStatus() {
  const std::vector<TZtDockPanel*> Panels = FList;
  for (TZtDockPanel* Panel : Panels) Panel->UpdateCollapsed();
}

// ---- manager ------------------------------------------------------------------------------------

TZtDockingManager::TZtDockingManager() = default;

// The information window reads the lists through the manager on a timer, so it must not outlive
// it. If the user closed it already, the pointer is null and the delete does nothing.
TZtDockingManager::~TZtDockingManager() { delete FInformationForm.data(); }

template <typename T>
T* TZtDockingManager::CreateSite(std::string_view ClassName) {
  QMainWindow* Main = FMainWindow;
  auto* Site = new T(Main);
  if (Main) {
    // The main window becomes the site's parent, so that Qt can dock it later; it floats at once
    // and takes no room in the left area.
    Main->addDockWidget(Qt::LeftDockWidgetArea, Site);
    Site->setFloating(true);
  }
  // Stays hidden until the caller has put clients in and shows it.
  Site->hide();
  FForms.Add(Site);
  std::vector<std::string> Taken;
  for (int i = 0; i < FForms.Count(); ++i) Taken.push_back(FForms.GetDockForm(i)->Name());
  // The site is on the list already, so the count includes it: the first one is named with a count
  // of 1.
  Site->SetName(NewDockSiteName(ClassName, FForms.Count(), Taken));
  return Site;
}

TZtConjoinDockSiteForm* TZtDockingManager::CreateConjoinedSite() {
  return CreateSite<TZtConjoinDockSiteForm>(ConjoinDockSiteClassName);
}

TZtTabbedDockSiteform* TZtDockingManager::CreateTabbedSite() {
  return CreateSite<TZtTabbedDockSiteform>(TabbedDockSiteClassName);
}

void TZtDockingManager::CloseAllDockers() {
  // Closing a tool window may free it (and its panel): the scan then starts again.
  int Index = 0;
  // With a sizing panel P0 and tool windows P1 and P2, closing P1 and freeing it drops the count
  // from 3 to 2, and the scan goes on from 0 to reach P2. The step limit ends the loop should
  // closing keep changing the count.
  for (int Step = 0; Index < FPanels.Count() && Step < 100000; ++Step) {
    TZtDockPanel* Panel = FPanels.GetDockPanel(Index);
    const int Before = FPanels.Count();
    // A sizing panel is passed over, because its owner is the main window itself.
    if (Panel->DockStyle() == dsFloatingSite) Panel->GetOwnerForm()->close();
    Index = FPanels.Count() != Before ? 0 : Index + 1;
  }
  // The sites go, last to first; their clients stay with the main window, hidden.
  for (int i = FForms.Count() - 1; i >= 0; --i) {
    TZtDockSiteForm* Site = FForms.GetDockForm(i);
    FForms.Remove(Site);
    Site->ReleaseClients();
    delete Site;
  }
}

void TZtDockingManager::ShowInformationForm() {
  // The window deletes itself when closed, which clears this pointer, so showing it again makes a
  // new one.
  if (!FInformationForm) FInformationForm = new TZtDockingInformationForm(this);
  FInformationForm->show();
  FInformationForm->raise();
}

std::vector<uint8_t> TZtDockingManager::SaveToStream() const {
  TZtDesktopLayout Layout;
  Layout.DesktopName = FDesktopName;
  for (int i = 0; i < FPanels.Count(); ++i) {
    TZtDockPanel* Panel = FPanels.GetDockPanel(i);
    const auto* Owner = qobject_cast<const QDockWidget*>(Panel->GetOwnerForm());
    // Tool windows that float on their own are listed by name only; their geometry is in the
    // panel's entry below.
    if (Panel->DockStyle() == dsFloatingSite && Owner && !DockIsDocked(Owner) && !DockSiteOf(Owner))
      Layout.Floaters.push_back(DockObjectName(Owner));
  }
  // A docked site is left out, as the panel of its area writes it with its pages.
  for (int i = 0; i < FForms.Count(); ++i)
    if (!FForms.GetDockForm(i)->IsDocked()) Layout.Sites.push_back(FForms.GetDockForm(i)->SaveToRecord());
  for (int i = 0; i < FPanels.Count(); ++i) {
    TZtDockPanel* Panel = FPanels.GetDockPanel(i);
    Layout.Panels.push_back({Panel->GetIdSaveName(), Panel->SaveToStream()});
  }
  return WriteDesktopLayout(Layout);
}

void TZtDockingManager::LoadFromStream(std::span<const uint8_t> Data) {
  const TZtDesktopLayout Layout = ReadDesktopLayout(Data);
  // Checked before anything is closed, so that data rejected here leaves the present layout
  // standing.
  for (const TZtDskPanelEntry& Entry : Layout.Panels)
    if (TZtDockPanel* Panel = FPanels.Find(Entry.IdSaveName))
      CheckPanelEntryData(Entry.Data, Panel->HasOwnContent());
  CloseAllDockers();
  FDesktopName = Layout.DesktopName;
  // Gives the handler the chance to create the missing tool windows, whose panels register
  // themselves and can then be found by the panel loop below.
  for (const std::string& Name : Layout.Floaters) {
    QDockWidget* Control = nullptr;
    DoReloadDockedControl(Name, Control); // its place comes with the panels
  }
  // Sites are rebuilt before the panels. The kind of a missing site is told from its stored name
  // alone.
  for (const TZtDskSiteRecord& Record : Layout.Sites) {
    TZtDockSiteForm* Site = FForms.GetDockFormByName(Record.Name);
    if (!Site) {
      if (DockSiteKindOfName(Record.Name) == dskTabbedSite)
        Site = CreateTabbedSite();
      else
        Site = CreateConjoinedSite();
      Site->SetName(Record.Name);
    }
    Site->OnReloadDockedControl = OnReloadDockedControl;
    Site->LoadFromRecord(Record);
  }
  for (const TZtDskPanelEntry& Entry : Layout.Panels) {
    TZtDockPanel* Panel = FPanels.Find(Entry.IdSaveName);
    if (!Panel) continue; // a panel that no longer exists
    // The panel uses the manager's handler while it loads; its own is put back both after a normal
    // load and after an exception.
    TZtReloadDockedControl Saved = Panel->OnReloadDockedControl;
    Panel->OnReloadDockedControl = OnReloadDockedControl;
    try {
      Panel->LoadFromStream(Entry.Data);
    } catch (...) {
      Panel->OnReloadDockedControl = Saved;
      throw;
    }
    Panel->OnReloadDockedControl = Saved;
  }
}

void TZtDockingManager::DoReloadDockedControl(const std::string& Name, QDockWidget*& Control) {
  if (OnReloadDockedControl) OnReloadDockedControl(this, Name, Control);
}

// Goes by the object name of the tool window, not of its panel. Sizing panels are skipped.
QDockWidget* TZtDockingManager::FindToolWindow(const std::string& Name) const {
  for (int i = 0; i < FPanels.Count(); ++i) {
    TZtDockPanel* Panel = FPanels.GetDockPanel(i);
    auto* Owner = qobject_cast<QDockWidget*>(Panel->GetOwnerForm());
    if (Panel->DockStyle() == dsFloatingSite && Owner && DockObjectName(Owner) == Name) return Owner;
  }
  return nullptr;
}

TZtDockingManager* DockingManager() { return DockingManagerHolder().get(); }

void CreateDockingManager() {
  // A second call keeps the existing manager with its lists.
  if (!DockingManagerHolder()) DockingManagerHolder() = std::make_unique<TZtDockingManager>();
}

// reset empties the holder before it deletes the manager, so code run by the manager's destructor
// already gets null from DockingManager.
void FreeDockingManager() { DockingManagerHolder().reset(); }

// ---- information window -------------------------------------------------------------------------

TZtDockingInformationForm::TZtDockingInformationForm(TZtDockingManager* AManager)
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint), FDockingManager(AManager),
      FTreeView1(new QTreeWidget(this)), FTimer(new QTimer(this)) {
  setObjectName("DockingInformationForm");
  // Closing frees the window, and the manager's pointer to it becomes null with that.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle("Docking Manager");
  resize(450, 200);
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->addWidget(FTreeView1);
  FTreeView1->setHeaderHidden(true);
  // The lists send no notice of changes, so the tree is read anew twice a second.
  FTimer->setInterval(500);
  QObject::connect(FTimer, &QTimer::timeout, this, [this] { Refresh(); });
  Refresh();
  FTimer->start();
}

TZtDockingInformationForm::~TZtDockingInformationForm() { FTimer->stop(); }

// Builds the whole tree again, so a selection or a folded branch does not last past the next
// refresh. Updates are off meanwhile to spare the eye the half-filled tree.
void TZtDockingInformationForm::Refresh() {
  FTreeView1->setUpdatesEnabled(false);
  FTreeView1->clear();
  auto* PanelsRoot = new QTreeWidgetItem(FTreeView1, {"ZtDockPanels"});
  TZtDockSitePanels& Panels = FDockingManager->Panels();
  for (int i = 0; i < Panels.Count(); ++i) {
    TZtDockPanel* Panel = Panels.GetDockPanel(i);
    // Null for a sizing panel, whose owner is a main window; its host name is then left empty.
    const auto* Owner = qobject_cast<const QDockWidget*>(Panel->GetOwnerForm());
    const std::string Text = DockPanelInfoText(
        DockObjectName(Panel), DockObjectName(Panel->GetOwnerForm()),
        Panel->DockStyle() == dsFloatingSite, Owner ? DockHostName(Owner) : std::string(),
        Panel->IsOpen(), static_cast<int32_t>(Panel->DockClients().size()));
    new QTreeWidgetItem(PanelsRoot, {QString::fromStdString(Text)});
  }
  auto* FormsRoot = new QTreeWidgetItem(FTreeView1, {"ZtDockForms"});
  TZtDockSiteForms& Forms = FDockingManager->Forms();
  for (int i = 0; i < Forms.Count(); ++i) {
    TZtDockSiteForm* Site = Forms.GetDockForm(i);
    new QTreeWidgetItem(FormsRoot,
                        {QString::fromStdString(DockSiteInfoText(Site->Name(), DockHostName(Site)))});
  }
  FTreeView1->expandAll();
  FTreeView1->setUpdatesEnabled(true);
}

void TZtDockingInformationForm::closeEvent(QCloseEvent* Event) {
  FTimer->stop();
  QWidget::closeEvent(Event);
}

// ---- dragging by the title bar ------------------------------------------------------------------

namespace {

// The order floating windows were brought up in (shown, activated or grabbed by the title bar):
// the higher lies over the lower.
const char* const DockStackProperty = "ZtDockStackOrder";

// A window that was never noted has no such property, which reads as 0 and puts it below the noted
// ones.
int64_t DockStackOrder(const QWidget* Window) { return Window->property(DockStackProperty).toLongLong(); }

void NoteDockBroughtUp(QWidget* Window) {
  // One counter serves all windows and only grows: A noted as 1, B as 2 and A again as 3 leaves A
  // above B.
  static int64_t Counter = 0;
  Window->setProperty(DockStackProperty, QVariant::fromValue<qlonglong>(++Counter));
}

QRect GlobalRect(const QWidget* Widget) { return QRect(Widget->mapToGlobal(QPoint(0, 0)), Widget->size()); }

// Moves a zone from a widget's coordinates to the screen: with Origin at (100, 50), a zone at (10,
// 20) measuring 50x60 lands at (110, 70) with the same size.
QRect ScreenRect(const QRect& Origin, const TRect& R) {
  return QRect(Origin.left() + R.Left, Origin.top() + R.Top, R.Width(), R.Height());
}

// A tool window's panel under the point takes the drag: tabs in its centre, a side elsewhere.
bool ToolWindowTarget(TZtDockPanel* Panel, QDockWidget* Dragged, QPoint Global, TZtDockTarget& Target) {
  const QRect Area = GlobalRect(Panel);
  // False lets the search go on to the windows below. True ends it, and if Target is still empty
  // the drop is refused.
  if (!Area.contains(Global)) return false;
  // The window under the mouse ends the search: a drop that it refuses goes nowhere.
  const bool Tabbed = dynamic_cast<TZtTabbedDockSiteform*>(Dragged) != nullptr;
  // A conjoined site is refused here just as DockDrop refuses it, so no preview appears for a drop
  // that would do nothing.
  if (!FormHasDockPanel(Dragged) && !Tabbed) return true;
  if (const TZtDockPanel* Own = FindDockPanel(Dragged); Own && !GroupsMatch(Panel->Group(), Own->Group()))
    return true;
  TRect Zone;
  const TPoint At{Global.x() - Area.left(), Global.y() - Area.top()};
  // The same zone call as in DockDrop's tool window part. The two have to agree, or the preview
  // would show another side than the drop takes.
  const TZtDockAlign Side = GetDockZone(Panel->width(), Panel->height(), At, Zone, !Tabbed);
  if (Side == alNone) return true;
  Target.Panel = Panel;
  Target.At = At;
  Target.Side = Side;
  Target.Preview = ScreenRect(Area, Zone);
  return true;
}

// A site under the point: a tabbed site adds a page, a conjoined one a place beside the client
// under the mouse.
bool SiteTarget(TZtDockSiteForm* Site, QDockWidget* Dragged, QPoint Global, TZtDockTarget& Target) {
  // Only the site's inner area counts; over its title bar the search goes on.
  const QRect Area = GlobalRect(Site->Host());
  if (!Area.contains(Global)) return false;
  TZtDockPanel* Own = FindDockPanel(Dragged);
  // A dragged site has no panel, so a site takes tool windows only, and only those of a matching
  // group.
  if (!Own || !GroupsMatch(Site->Group(), Own->Group())) return true;
  if (dynamic_cast<TZtTabbedDockSiteform*>(Site)) {
    Target.Site = Site;
    Target.Side = alClient;
    Target.Preview = Area;
    return true;
  }
  for (QDockWidget* Client : Site->DockClients()) {
    const QRect ClientArea = GlobalRect(Client);
    // A hidden client still has a geometry and must not catch the mouse.
    if (Client->isHidden() || !ClientArea.contains(Global)) continue;
    TRect Zone;
    const TPoint At{Global.x() - ClientArea.left(), Global.y() - ClientArea.top()};
    const TZtDockAlign Side = GetDockZone(Client->width(), Client->height(), At, Zone, false);
    if (Side == alNone) return true;
    Target.Site = Site;
    Target.Side = Side;
    Target.Preview = ScreenRect(ClientArea, Zone);
    return true;
  }
  // Between the clients nothing takes the window, yet the site still covers whatever lies below
  // it, so the search ends.
  return true;
}

// A sizing site takes a window dropped near its edge of the main window's document area; a
// collapsed one previews the window's own width (or height) along that edge, an open one itself.
bool EdgeTarget(TZtDockPanel* Panel, QDockWidget* Dragged, QPoint Global, TZtDockTarget& Target) {
  auto* Main = qobject_cast<QMainWindow*>(Panel->GetOwnerForm());
  if (!Main || !Main->isVisible() || !Main->centralWidget()) return false;
  // The edges are those of the central widget, so a main window without one offers none.
  const QRect Body = GlobalRect(Main->centralWidget());
  // The band is at most a third of either dimension, so a small area keeps a free middle: 1200x600
  // gives min(32, 400, 200) = 32, while 600x60 gives min(32, 200, 20) = 20.
  const int Band = std::min({DockEdgeBand, Body.width() / 3, Body.height() / 3});
  QRect Edge;
  TPoint Origin;
  switch (Panel->AlignCustom()) {
  case alLeft:
    Edge = QRect(Body.left(), Body.top(), Band, Body.height());
    Origin = {Body.left(), Body.top()};
    break;
  case alRight:
    // QRect's right() is the last pixel inside, hence the + 1. A body from 0 with width 1000 and a
    // band of 32 has its right edge strip at 968 to 999.
    Edge = QRect(Body.right() + 1 - Band, Body.top(), Band, Body.height());
    Origin = {Body.right() + 1, Body.top()};
    break;
  case alTop:
    Edge = QRect(Body.left(), Body.top(), Body.width(), Band);
    Origin = {Body.left(), Body.top()};
    break;
  case alBottom:
    Edge = QRect(Body.left(), Body.bottom() + 1 - Band, Body.width(), Band);
    Origin = {Body.left(), Body.bottom() + 1};
    break;
  default:
    return false;
  }
  if (!Edge.contains(Global) || !Panel->CanAcceptClient(Dragged)) return false;
  QRect Clients;
  // Gathered in screen coordinates, since both the mouse point and the preview are.
  for (QDockWidget* Client : Panel->DockClients())
    if (Client->isVisible()) Clients = Clients.united(GlobalRect(Client));
  Target.Panel = Panel;
  Target.Side = Panel->AlignCustom();
  if (Panel->IsOpen() && !Clients.isEmpty()) {
    // Relative to the visible clients as a whole, which is what DockDrop measures against
    // PanelWidth and PanelHeight.
    Target.At = {Global.x() - Clients.left(), Global.y() - Clients.top()};
    Target.Preview = Clients;
  } else {
    // A point outside every client: the panel adds the window to its side.
    Target.At = {-1, -1};
    // QRect's last pixel becomes the TRect's outer border: a strip from 968 to 999 has Left 968
    // and Right 1000.
    const TRect Drag{Edge.left(), Edge.top(), Edge.right() + 1, Edge.bottom() + 1};
    const TRect R = GetCollapsedDockRect(Panel->AlignCustom(), Origin, Body.width(), Body.height(),
                                         Dragged->width(), Dragged->height(), Drag);
    Target.Preview = QRect(R.Left, R.Top, R.Width(), R.Height());
  }
  return true;
}

} // namespace

TZtDockTarget FindDockTarget(QDockWidget* Dragged, QPoint Global) {
  TZtDockTarget Target;
  TZtDockingManager* Manager = DockingManager();
  if (!Manager || !Dragged) return Target;
  // The dragged window (and a dragged site's clients) move with the mouse: never their own target.
  const QWidget* Moving = Dragged->window();
  // Clients of a dragged site share its top-level window, so comparing windows excludes them
  // together with it.
  auto Shown = [Moving](const QWidget* Window) { return Window->isVisible() && Window->window() != Moving; };
  TZtDockSitePanels& Panels = Manager->Panels();
  // Floating tool windows and sites lie over the main window: the one brought up last is on top.
  // Then come sites and tool windows docked in the main window.
  std::vector<TZtDockPanel*> ToolWindows[2];
  std::vector<TZtDockSiteForm*> Sites[2];
  for (int i = 0; i < Panels.Count(); ++i) {
    TZtDockPanel* Panel = Panels.GetDockPanel(i);
    auto* Owner = qobject_cast<QDockWidget*>(Panel->GetOwnerForm());
    // A tool window inside a site is left out, because the site answers for its whole area.
    if (Panel->DockStyle() == dsFloatingSite && Owner && Shown(Owner) && !DockSiteOf(Owner))
      ToolWindows[Owner->isWindow() ? 0 : 1].push_back(Panel);
  }
  for (int i = 0; i < Manager->Forms().Count(); ++i) {
    TZtDockSiteForm* Site = Manager->Forms().GetDockForm(i);
    if (Site != Dragged && Shown(Site)) Sites[Site->isWindow() ? 0 : 1].push_back(Site);
  }
  for (int Layer = 0; Layer < 2; ++Layer) {
    // The tests are collected unrun. Each may fill Target, so they have to run in stacking order
    // and stop at the first that claims the point.
    std::vector<std::pair<int64_t, std::function<bool()>>> Tries;
    for (TZtDockPanel* Panel : ToolWindows[Layer])
      Tries.emplace_back(DockStackOrder(Panel->GetOwnerForm()),
                         [&, Panel] { return ToolWindowTarget(Panel, Dragged, Global, Target); });
    for (TZtDockSiteForm* Site : Sites[Layer])
      Tries.emplace_back(DockStackOrder(Site), [&, Site] { return SiteTarget(Site, Dragged, Global, Target); });
    // The highest number comes first: orders 5, 9 and 0 are tried as 9, 5, 0. Windows with equal
    // numbers keep their order here, tool windows before sites.
    std::stable_sort(Tries.begin(), Tries.end(), [](const auto& A, const auto& B) { return A.first > B.first; });
    for (const auto& Try : Tries)
      if (Try.second()) return Target;
  }
  // The edges come last, so a window lying over them has already had its say. In a corner two
  // bands overlap, and the panel earlier in the list wins.
  for (int i = 0; i < Panels.Count(); ++i) {
    TZtDockPanel* Panel = Panels.GetDockPanel(i);
    if (Panel->IsSizingSite() && EdgeTarget(Panel, Dragged, Global, Target)) return Target;
  }
  return Target;
}

// The target holds guarded pointers, so a panel or site destroyed since the search reads as null.
// True means the drop was handed on; DockDrop can still decide to do nothing.
bool DropOnDockTarget(QDockWidget* Dragged, const TZtDockTarget& Target) {
  if (!Dragged) return false;
  if (TZtDockPanel* Panel = Target.Panel.data()) {
    Panel->DockDrop(Dragged, Target.At);
    return true;
  }
  if (TZtDockSiteForm* Site = Target.Site.data()) {
    Site->DockClient(Dragged, Target.Side);
    Site->show();
    return true;
  }
  return false;
}

TZtDockTitleBar::TZtDockTitleBar(QDockWidget* ADock)
    : QWidget(ADock), FDock(ADock), FFloatButton(new QToolButton(this)), FCloseButton(new QToolButton(this)) {
  setObjectName("DockTitleBar");
  setAutoFillBackground(false);
  auto* Layout = new QHBoxLayout(this);
  Layout->setContentsMargins(4, 1, 2, 1);
  Layout->setSpacing(1);
  Layout->addStretch(1);
  // Three quarters of the style's small icon, so 16 becomes 12.
  const int Icon = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this) * 3 / 4;
  FFloatButton->setObjectName("DockFloatButton");
  FFloatButton->setToolTip("Float or dock");
  FFloatButton->setIcon(style()->standardIcon(QStyle::SP_TitleBarNormalButton, nullptr, this));
  FCloseButton->setObjectName("DockCloseButton");
  FCloseButton->setToolTip("Close");
  FCloseButton->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton, nullptr, this));
  for (QToolButton* Button : {FFloatButton, FCloseButton}) {
    Button->setAutoRaise(true);
    // A click on a button must not take the keyboard focus away from where the user was typing.
    Button->setFocusPolicy(Qt::NoFocus);
    Button->setIconSize(QSize(Icon, Icon));
    Layout->addWidget(Button);
  }
  QObject::connect(FFloatButton, &QToolButton::clicked, this, [this] { FDock->setFloating(!FDock->isFloating()); });
  QObject::connect(FCloseButton, &QToolButton::clicked, this, [this] { FDock->close(); });
  QObject::connect(FDock, &QDockWidget::featuresChanged, this, [this] { UpdateButtons(); });
  // The bar has no events of its own for the dock window's title, activation and showing, so it
  // watches them there.
  FDock->installEventFilter(this);
  UpdateButtons();
}

TZtDockTitleBar::~TZtDockTitleBar() {
  qApp->removeEventFilter(this);
  // The preview has no parent, so nothing else would free it. A bar that goes in the middle of a
  // drag also has to stop watching the application.
  delete FIndicator.data();
}

// Room for a caption of about twelve characters and both buttons. With a font height of 15, a
// button of 18 and 7 per character the hint is 120 wide, and max(21, 20) = 21 high.
QSize TZtDockTitleBar::sizeHint() const {
  const int Button = FCloseButton->sizeHint().height();
  const int Height = std::max(fontMetrics().height() + 6, Button + 2);
  return QSize(fontMetrics().averageCharWidth() * 12 + 2 * Button, Height);
}

QSize TZtDockTitleBar::minimumSizeHint() const {
  const int Button = FCloseButton->sizeHint().height();
  return QSize(2 * Button + 12, sizeHint().height());
}

// Follows the dock window's features, which can change later; the constructor connects
// featuresChanged to this.
void TZtDockTitleBar::UpdateButtons() {
  FFloatButton->setVisible(FDock->features().testFlag(QDockWidget::DockWidgetFloatable));
  FCloseButton->setVisible(FDock->features().testFlag(QDockWidget::DockWidgetClosable));
}

bool TZtDockTitleBar::eventFilter(QObject* Watched, QEvent* Event) {
  // While a drag runs the whole application's keys pass here first: Escape goes to whichever
  // widget has the focus, and ends the drag wherever it goes.
  if (FPressed && Event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Escape) {
    // Holds from the press on, even before the window has moved. The key is swallowed, so the
    // focused widget does not act on Escape as well.
    CancelDrag();
    return true;
  }
  if (Watched != FDock) return QWidget::eventFilter(Watched, Event);
  // Keeps the stacking number current, on which FindDockTarget decides which floating window lies
  // on top.
  if (Event->type() == QEvent::Show || (Event->type() == QEvent::WindowActivate))
    NoteDockBroughtUp(FDock);
  // The caption and the active colour are painted by this bar, so a change of either needs a
  // repaint.
  if (Event->type() == QEvent::WindowTitleChange || Event->type() == QEvent::ActivationChange) update();
  return QWidget::eventFilter(Watched, Event);
}

void TZtDockTitleBar::paintEvent(QPaintEvent*) {
  QPainter Painter(this);
  // A bar of the window's own colours, a shade darker, with the caption elided before the buttons.
  const bool Active = FDock->isActiveWindow() && FDock->isWindow();
  Painter.fillRect(rect(), Active ? palette().color(QPalette::Highlight) : palette().color(QPalette::Window).darker(112));
  // Becomes the left end of the leftmost visible button; with both hidden the caption may use the
  // whole bar.
  int Right = width();
  for (const QToolButton* Button : {FFloatButton, FCloseButton})
    if (Button->isVisible()) Right = std::min(Right, Button->x());
  // Starts at 6 and ends 2 before the buttons: with Right at 160 the width is 152 and the text
  // ends at 158. A bar too narrow for text gets a width of 0.
  const QRect Text(6, 0, std::max(0, Right - 8), height());
  Painter.setPen(Active ? palette().color(QPalette::HighlightedText) : palette().color(QPalette::WindowText));
  Painter.drawText(Text, Qt::AlignVCenter | Qt::AlignLeft,
                   fontMetrics().elidedText(FDock->windowTitle(), Qt::ElideRight, Text.width()));
}

void TZtDockTitleBar::mousePressEvent(QMouseEvent* Event) {
  // A docked window is dragged out by Qt's own handling; only a floating one is moved here.
  if (Event->button() != Qt::LeftButton || !FDock->isWindow()) {
    // An ignored event goes on to the dock window, which is how Qt's own drag gets it.
    Event->ignore();
    return;
  }
  FPressed = true;
  FDragging = false;
  FPressAt = Event->globalPosition().toPoint();
  FStartPos = FDock->pos();
  // The application is watched only while the button is held; release, cancel and the destructor
  // each end it.
  qApp->installEventFilter(this);
  // Grabbed, it comes to the front as a window manager would bring it.
  FDock->raise();
  NoteDockBroughtUp(FDock);
  Event->accept();
}

void TZtDockTitleBar::mouseDoubleClickEvent(QMouseEvent* Event) {
  // The dock window's own handling floats or docks it.
  Event->ignore();
}

void TZtDockTitleBar::mouseMoveEvent(QMouseEvent* Event) {
  if (!FPressed) {
    Event->ignore();
    return;
  }
  const QPoint At = Event->globalPosition().toPoint();
  // Small shifts during a click are no drag. With a start distance of 10, (4, 3) adds up to 7 and
  // does nothing, while (8, 5) gives 13 and starts it. Once started, coming back near the press
  // point still moves the window.
  if (!FDragging && (At - FPressAt).manhattanLength() < QApplication::startDragDistance()) return;
  FDragging = true;
  // Worked out from the press and not from the last move, so no error builds up: pressed at (500,
  // 300) with the window at (450, 290), a mouse at (520, 340) puts it at (470, 330).
  FDock->move(FStartPos + At - FPressAt);
  ShowPreview(FindDockTarget(FDock, At));
}

void TZtDockTitleBar::mouseReleaseEvent(QMouseEvent* Event) {
  if (!FPressed || Event->button() != Qt::LeftButton) {
    Event->ignore();
    return;
  }
  // Noted before the flags are cleared, as it tells a drop from a plain click, which docks
  // nothing.
  const bool Dropped = FDragging;
  FPressed = false;
  FDragging = false;
  qApp->removeEventFilter(this);
  HidePreview();
  if (!Dropped) return;
  const QPoint At = Event->globalPosition().toPoint();
  // The release can be at another point than the last move, so the window is brought to its final
  // place here.
  FDock->move(FStartPos + At - FPressAt);
  // Docking re-parents the window and may free a site (this bar with it): it runs once the
  // release has been handled.
  QTimer::singleShot(0, FDock, [Dock = QPointer<QDockWidget>(FDock), At] {
    // The target is searched anew, since windows may have changed since the last preview. By now
    // the dock window may also be gone or docked, and then nothing is done.
    if (Dock && Dock->isWindow()) DropOnDockTarget(Dock, FindDockTarget(Dock, At));
  });
}

void TZtDockTitleBar::ShowPreview(const TZtDockTarget& Target) {
  // With no target the old preview has to go, or it would promise a place the window has already
  // left.
  if (!Target.Valid() || Target.Preview.isEmpty()) {
    HidePreview();
    return;
  }
  if (!FIndicator) {
    // A window of its own over every other, which the mouse passes through.
    FIndicator = new QRubberBand(QRubberBand::Rectangle);
    FIndicator->setObjectName("DockDropIndicator");
  }
  // One preview window serves the whole life of the bar; between targets it is hidden and not
  // destroyed.
  FIndicator->setGeometry(Target.Preview);
  FIndicator->show();
  FIndicator->raise();
}

void TZtDockTitleBar::HidePreview() {
  if (FIndicator) FIndicator->hide();
}

// With FPressed cleared, the moves and the release that still follow while the button is held are
// ignored, so nothing is docked.
void TZtDockTitleBar::CancelDrag() {
  const bool Moved = FDragging;
  FPressed = false;
  FDragging = false;
  qApp->removeEventFilter(this);
  HidePreview();
  // Without a move there is nothing to put back, as a press alone leaves the position as it was.
  if (Moved) FDock->move(FStartPos);
}

// A dock window that already has a title bar widget keeps it, so a second call changes nothing.
void InstallDockTitleBar(QDockWidget* Dock) {
  if (Dock && !Dock->titleBarWidget()) Dock->setTitleBarWidget(new TZtDockTitleBar(Dock));
}

} // namespace hulvane
