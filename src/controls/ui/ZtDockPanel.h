#pragma once
// The docking framework over Qt's dock system. Tool windows are QDockWidgets whose content is a
// dock panel in floating-site style holding the window's own controls; the main window's left,
// right and bottom sizing sites are dock panels standing for its dock areas. A tabbed site is a
// dock window whose inner main window (the page control) holds its clients tabified; a conjoined
// site a floating dock window whose inner main window holds them side by side. The docking
// manager knows every panel and site, writes and reads the desktop file, and shows the
// "Docking Manager" information window.
#include <QDockWidget>
#include <QMainWindow>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "controls/ZtDockFile.h"
#include "controls/ZtDockPanel.h"

class QMenu;
class QTabBar;
class QTimer;
class QTreeWidget;

namespace hulvane {

class TZtDockSiteForm;
class TZtTabbedDockSiteform;

// Asked for a control a saved layout names: the handler gives the tool window of that name
// (creating it if needed) or leaves it none.
using TZtReloadDockedControl =
    std::function<void(void* Sender, const std::string& AControlName, QDockWidget*& AControl)>;

class TZtDockPanel : public QWidget {
public:
  // A tool window's own panel: the dock window's content, holding the window's own controls.
  explicit TZtDockPanel(QDockWidget* AOwnerForm, const std::string& AName = "ZtDockPanel1");
  // A sizing site of a main window: its dock area on the given edge (left, right, bottom, top).
  TZtDockPanel(QMainWindow* AOwnerForm, TZtDockAlign AAlignCustom, const std::string& AName);
  ~TZtDockPanel() override;

  int32_t Group() const { return FGroup; }
  void SetGroup(int32_t Value) { FGroup = Value; }
  TZtDockPanelStyle DockStyle() const { return FDockStyle; }
  TZtDockAlign AlignCustom() const { return FAlignCustom; }
  int32_t SplitterSize() const { return FSplitterSize; }
  bool Loading() const { return FLoading; }
  bool EnableInheritedDockDrop() const { return FEnableInheritedDockDrop; }
  TZtReloadDockedControl OnReloadDockedControl;

  // The dock window (tool window) or main window the panel belongs to.
  QWidget* GetOwnerForm() const { return FOwnerForm; }
  // The owner form's name, ".", the panel's name: the panel's identity in a layout.
  std::string GetIdSaveName() const;
  bool IsSizingSite() const;
  bool IsOpen() const;
  // It holds controls that were not docked into it (a tool window's own controls).
  bool HasOwnContent() const { return FDockStyle == dsFloatingSite; }
  bool AllowsCentreDrop() const;
  // The dock windows docked in this panel, in the owner's child order.
  std::vector<QDockWidget*> DockClients() const;
  // The panel's extent: the union of its visible clients (0 when collapsed).
  int32_t PanelWidth() const;
  int32_t PanelHeight() const;

  // Collapse remembers the size (the dock area closes by itself when nothing shows in it);
  // Expand sizes the area for the control's undock size, or the remembered one.
  void Collapse();
  void Expand(QDockWidget* Control);
  int32_t VisibleWidth() const { return FVisibleWidth; }
  int32_t VisibleHeight() const { return FVisibleHeight; }
  void UpdateCollapsed();

  // Docks a tool window or a tabbed site into this sizing site, on a side of the panel.
  void DockControl(QDockWidget* Control, TZtDockAlign Side = alNone);
  // Which drags the panel accepts.
  bool CanAcceptClient(QDockWidget* Dragged) const;
  // A tool window or site dropped at the point (client coordinates of the panel): tabs,
  // conjoined sites or docking beside, as the zone under the point says.
  void DockDrop(QDockWidget* Dragged, TPoint P);

  // The panel's data in a layout: empty when it has nothing to store.
  std::vector<uint8_t> SaveToStream() const;
  void LoadFromStream(std::span<const uint8_t> Data);
  // The control a loading layout names: tabbed sites by name, other names from the application.
  QDockWidget* ReloadDockedControl(const std::string& Name);
  virtual void DoReloadDockedControl(const std::string& Name, QDockWidget*& Control);

private:
  QMainWindow* OwnerMainWindow() const;
  Qt::DockWidgetArea Area() const;
  void Register();

  QWidget* FOwnerForm;
  int32_t FGroup = 0;
  bool FEnableInheritedDockDrop = true;
  bool FLoading = false;
  TZtDockPanelStyle FDockStyle;
  TZtDockAlign FAlignCustom = alNone;
  int32_t FVisibleWidth = 0;
  int32_t FVisibleHeight = 0;
  int32_t FSplitterSize = 3;
};

// The dock panel of a tool window (none for other windows).
TZtDockPanel* FindDockPanel(const QWidget* Form);
bool FormHasDockPanel(const QWidget* Form);
// The tabbed site a tool window is a page of, or none.
TZtTabbedDockSiteform* TabbedSiteOf(const QDockWidget* Form);
// Shows the tool window and, when it is a page of a tabbed site, makes its page active.
void ShowDockableForm(QDockWidget* Form);

// A dock window hosting other dock windows in its inner main window.
class TZtDockSiteForm : public QDockWidget {
public:
  ~TZtDockSiteForm() override;

  int32_t Group() const { return FGroup; }
  TZtReloadDockedControl OnReloadDockedControl;
  std::string Name() const { return objectName().toStdString(); }
  void SetName(const std::string& AName) { setObjectName(QString::fromStdString(AName)); }
  QMainWindow* Host() const { return FHost; }
  // The clients in their order.
  virtual std::vector<QDockWidget*> DockClients() const;
  // Adds a tool window to the site on the side (tabbed sites always add a page).
  virtual void DockClient(QDockWidget* Control, TZtDockAlign Side) = 0;
  // Takes a client out (it floats in the main window at its place), as an undock does.
  void UndockClient(QDockWidget* Control);
  // The caption: the clients' captions but Exclude's.
  void UpdateCaption(QDockWidget* Exclude = nullptr);
  void UpdateGroup();
  virtual void CheckClose();
  // Docked in a main window's dock area (not floating).
  bool IsDocked() const;
  // Puts every client back into the main window, hidden (before the site is freed).
  void ReleaseClients();

  virtual void DoReloadDockedControl(const std::string& Name, QDockWidget*& Control);
  QDockWidget* ReloadDockedControl(const std::string& Name);
  virtual TZtDskSiteRecord SaveToRecord() const;
  virtual void LoadFromRecord(const TZtDskSiteRecord& Record);

protected:
  TZtDockSiteForm(QWidget* Parent, const char* HostName);
  void closeEvent(QCloseEvent* Event) override;
  // The one client left when the site closes: takes the site's place or floats at its own.
  void ReleaseLastClient();
  void WatchClient(QDockWidget* Control);

  QMainWindow* FHost;
  int32_t FGroup = 0;
};

// Clients side by side; floats, never docks into a panel.
class TZtConjoinDockSiteForm : public TZtDockSiteForm {
public:
  explicit TZtConjoinDockSiteForm(QWidget* Parent);
  void DockClient(QDockWidget* Control, TZtDockAlign Side) override;
  void CheckClose() override;
  TZtDskSiteRecord SaveToRecord() const override;
  void LoadFromRecord(const TZtDskSiteRecord& Record) override;
};

// Clients as pages; the page control is the inner main window "PageControl1".
class TZtTabbedDockSiteform : public TZtDockSiteForm {
public:
  explicit TZtTabbedDockSiteform(QWidget* Parent);
  QMainWindow* PageControl1() const { return FHost; }
  QMenu* PopupMenu1() const { return FPopupMenu1; }
  // The clients in page order.
  std::vector<QDockWidget*> DockClients() const override;
  void DockClient(QDockWidget* Control, TZtDockAlign Side) override;
  // Top 0, bottom 1, left 2, right 3.
  int32_t TabPosition() const { return FTabPosition; }
  void SetTabPosition(int32_t Value);
  QDockWidget* ActivePage() const;
  void SetActivePage(QDockWidget* Page);
  void CheckClose() override;
  TZtDskPageSection SavePages() const;
  void LoadPages(const TZtDskPageSection& Pages);
  TZtDskSiteRecord SaveToRecord() const override;
  void LoadFromRecord(const TZtDskSiteRecord& Record) override;

private:
  QTabBar* PageTabBar() const;

  QMenu* FPopupMenu1;
  int32_t FTabPosition = 0;
  // Page order while no tab bar exists; held as widgets, since a page may be asked for while its
  // window is being destroyed (no dock window any more).
  std::vector<QPointer<QWidget>> FPages;
};

// Lists that do not own their items.
class TZtDockSiteForms {
public:
  int Count() const { return static_cast<int>(FList.size()); }
  TZtDockSiteForm* GetDockForm(int Index) const { return FList.at(Index); }
  // The first form of exactly that name, else none.
  TZtDockSiteForm* GetDockFormByName(const std::string& Name) const;
  std::string UniqueName(const std::string& AName) const;
  void Add(TZtDockSiteForm* AForm) { FList.push_back(AForm); }
  void Remove(TZtDockSiteForm* AForm);
  bool Contains(const std::string& AFormName) const { return GetDockFormByName(AFormName); }
  void CheckStatus();
  void Clear() { FList.clear(); }

private:
  std::vector<TZtDockSiteForm*> FList;
};

class TZtDockSitePanels {
public:
  int Count() const { return static_cast<int>(FList.size()); }
  TZtDockPanel* GetDockPanel(int Index) const { return FList.at(Index); }
  void Add(TZtDockPanel* APanel) { FList.push_back(APanel); }
  void Remove(TZtDockPanel* APanel);
  // The control is the owner form of a registered panel.
  bool IsInZtDockPanelSystem(const QWidget* AControl) const;
  // The first panel whose save name is exactly the text, else none.
  TZtDockPanel* Find(const std::string& IdSaveName) const;
  void CheckStatus();
  void Clear() { FList.clear(); }

private:
  std::vector<TZtDockPanel*> FList;
};

class TZtDockingInformationForm;

class TZtDockingManager {
public:
  TZtDockingManager();
  ~TZtDockingManager();
  TZtDockingManager(const TZtDockingManager&) = delete;
  TZtDockingManager& operator=(const TZtDockingManager&) = delete;

  TZtDockSiteForms& Forms() { return FForms; }
  TZtDockSitePanels& Panels() { return FPanels; }
  TZtReloadDockedControl OnReloadDockedControl;
  const std::string& DesktopName() const { return FDesktopName; }
  void SetDesktopName(const std::string& Value) { FDesktopName = Value; }
  // The main window whose docks the sites join: the owner of the first sizing site registered.
  QMainWindow* MainWindow() const { return FMainWindow; }
  void SetMainWindow(QMainWindow* Value) { FMainWindow = Value; }

  TZtConjoinDockSiteForm* CreateConjoinedSite();
  TZtTabbedDockSiteform* CreateTabbedSite();
  // Closes every tool window and frees every site form.
  void CloseAllDockers();
  void ShowInformationForm();
  TZtDockingInformationForm* InformationForm() const { return FInformationForm; }

  // The desktop file's bytes, and reading them: the whole file is checked before the current
  // layout is closed, so a damaged file leaves the layout as it was.
  std::vector<uint8_t> SaveToStream() const;
  void LoadFromStream(std::span<const uint8_t> Data);
  void DoReloadDockedControl(const std::string& Name, QDockWidget*& Control);
  // A registered tool window's dock window by name (the default lookup).
  QDockWidget* FindToolWindow(const std::string& Name) const;

private:
  friend class TZtDockingInformationForm;
  template <typename T>
  T* CreateSite(std::string_view ClassName);

  QPointer<TZtDockingInformationForm> FInformationForm;
  TZtDockSiteForms FForms;
  TZtDockSitePanels FPanels;
  std::string FDesktopName;
  QPointer<QMainWindow> FMainWindow;
};

// The program's docking manager; none before start-up and after the end.
TZtDockingManager* DockingManager();
void CreateDockingManager();
void FreeDockingManager();

// The "Docking Manager" window: every panel and site, refreshed every 500 ms.
class TZtDockingInformationForm : public QWidget {
public:
  explicit TZtDockingInformationForm(TZtDockingManager* AManager);
  ~TZtDockingInformationForm() override;
  QTreeWidget* TreeView1() const { return FTreeView1; }
  QTimer* Timer() const { return FTimer; }
  void Refresh();

protected:
  void closeEvent(QCloseEvent* Event) override;

private:
  TZtDockingManager* FDockingManager;
  QTreeWidget* FTreeView1;
  QTimer* FTimer;
};

} // namespace hulvane
