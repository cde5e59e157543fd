/*
 * Builds a modal plot dialog and four dockable windows that show a geometry document's
 * compartments, openings and groups and write the user's edits back to it. The tree windows share
 * a base class that turns document messages into deferred rebuilds, fills the tree from nodes its
 * subclasses build, and hands picks and renames back to them. The permeability grid runs the same
 * cycle on a table. In both, FUpdating marks changes made by the code itself, so that the signals
 * they raise are not taken for user input. The server function is read when a window is created,
 * so it has to be installed before the window is first asked for.
 */
#include "spaces/ui/CompartmentForms.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

#include "controls/ui/ZtDockPanel.h"
#include "entities/curves/GeoPList.h"
#include "foundation/ApplicationSettings.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/ui/ZtControls.h"
#include "foundation/ui/ZtSystemPrinter.h"
#include "kernel/PolylineList.h"
#include "model/GeometryClasses.h"
#include "model/GeometryList.h"
#include "model/GeometryMessages.h"
#include "model/document/GeometryInterface.h"
#include "model/document/GeometryServer.h"
#include "model/ui/ObjectPopupMenu.h"
#include "spaces/Arrangement.h"
#include "spaces/GeoGroups.h"
#include "spaces/GeoOpening.h"
#include "spaces/GeoSetup.h"
#include "spaces/ui/ViewWinAPIWidget.h"
#include "view3d/OpenGLView.h"
#include "view3d/OpenGLViewCore.h"

namespace hulvane {

namespace {

// The data role that ties a tree item to its entity. An id of 0 stands for no entity, which is
// also what a missing value reads as.
constexpr int EntityIdRole = Qt::UserRole + 1;

// The installed functions and the file name live in function-local statics, built on first use, so
// a setter can run during another file's static initialisation without depending on its order.
std::function<TGeometryServer*()>& FormsServer() {
  static std::function<TGeometryServer*()> Server;
  return Server;
}

std::function<QIcon(int)>& FormsGlyphs() {
  static std::function<QIcon(int)> Glyphs;
  return Glyphs;
}

std::string& FormsSettingsFile() {
  static std::string File;
  return File;
}

// Makes a new settings object per call. A tree window reads from one in its constructor and writes
// to another in its destructor, so a file name set in between redirects the write.
TApplicationSettings FormsSettings() {
  return FormsSettingsFile().empty() ? TApplicationSettings() : TApplicationSettings(FormsSettingsFile());
}

// Null when no server function is installed, otherwise what that function returns at this moment.
TGeometryServer* CurrentServer() { return FormsServer() ? FormsServer()() : nullptr; }

// Raises a flag for the length of a block and puts back the value it had before, not plain false.
// If one scope opens inside another, the flag is therefore still true after the inner one ends.
// The restore also happens when an exception leaves the block.
class TFlagScope {
public:
  explicit TFlagScope(bool& AFlag) : FFlag(AFlag), FOld(AFlag) { FFlag = true; }
  ~TFlagScope() { FFlag = FOld; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

private:
  // A reference, so the flag has to outlive the scope.
  bool& FFlag;
  bool FOld;
};

uint64_t ItemEntityId(const QTreeWidgetItem& AItem) { return AItem.data(0, EntityIdRole).toULongLong(); }

// Counts the item itself plus its descendants: a leaf gives 1, a root with two leaves gives 3.
int CountItems(QTreeWidgetItem* AItem) {
  int N = 1;
  for (int I = 0; I < AItem->childCount(); ++I) N += CountItems(AItem->child(I));
  return N;
}

void ShowError(QWidget* AParent, const std::string& AText) {
  QMessageBox Box(QMessageBox::Critical, QApplication::applicationName(), QString::fromStdString(AText), QMessageBox::Ok,
                  AParent);
  Box.exec();
}

} // namespace

void SetCompartmentFormsServer(std::function<TGeometryServer*()> AServer) { FormsServer() = std::move(AServer); }
void SetCompartmentFormsGlyphs(std::function<QIcon(int)> AGlyphs) { FormsGlyphs() = std::move(AGlyphs); }
void SetCompartmentFormsSettingsFile(const std::string& AFileName) { FormsSettingsFile() = AFileName; }

// ---------------------------------------------------------------------------------------------
// The plot

TPermForm::TPermForm(QWidget* AParent) : QDialog(AParent), FArrangement(std::make_unique<TArrangement>()) {
  setObjectName("PermForm");
  setWindowTitle("Permeability Plot");
  resize(869, 613);
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  auto* Top = new QWidget(this);
  auto* TopLayout = new QHBoxLayout(Top);
  TopLayout->setContentsMargins(4, 4, 4, 4);
  PrintButton = new QToolButton(Top);
  PrintButton->setObjectName("PrintButton");
  PrintButton->setText("Print");
  PrintButton->setAutoRaise(true);
  UpdateButton = new QToolButton(Top);
  UpdateButton->setObjectName("UpdateButton");
  UpdateButton->setText("Update");
  UpdateButton->setAutoRaise(true);
  SetupEdit = new QLineEdit(QString::fromLatin1(DefaultDrawingSetup), Top);
  SetupEdit->setObjectName("SetupEdit");
  TopLayout->addWidget(PrintButton);
  TopLayout->addWidget(UpdateButton);
  TopLayout->addWidget(new QLabel("Setup:", Top));
  TopLayout->addWidget(SetupEdit, 1);
  Layout->addWidget(Top);
  View = new TViewWinAPI(this);
  View->SetLineColor(0xFFFFFF);
  View->SetFillColor(0x000000);
  View->SetBackColor(0x000000);
  View->Core().SetInteractionMode(imPan);
  View->Core().SetProjection(Orthographic);
  View->Core().SetDrawAxes(true);
  Layout->addWidget(View, 1);
  StatusBar = new QStatusBar(this);
  Layout->addWidget(StatusBar);
  connect(UpdateButton, &QToolButton::clicked, this, [this] { UpdateDrawing(); });
  connect(PrintButton, &QToolButton::clicked, this, [this] { PrintPlot(); });
}

TPermForm::~TPermForm() {
  // The view is a child widget and is destroyed by the QWidget destructor, after FDrawing is gone.
  // Without this, a late redraw would call a lambda that reads a destroyed member.
  View->Core().OnRedraw = nullptr;
  View->Core().OnPreviewRedraw = nullptr;
}

void TPermForm::LoadObject(TGeometryList& AList) {
  // Kept before the setup is looked up, so that an entity of the wrong kind still leaves a
  // document to arrange and plot. FSetupId then keeps its initial 0, and UpdateDrawing writes no
  // text back.
  FGList = &AList;
  TGeoSetup* Setup = nullptr;
  if (FindOrCreateSetup(AList, Setup) == slWrongKind) {
    ShowError(this, WrongSetupEntityMessage);
    return;
  }
  // The id is kept, not the pointer: UpdateDrawing looks the setup up again and so notices when it
  // is no longer in the list.
  FSetupId = Setup->SerialId();
  SetupEdit->setText(QString::fromStdString(Setup->Setup()));
}

void TPermForm::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  // Later show events, such as after minimising, must not compute the arrangement again.
  if (!FShown) FirstDrawing();
}

void TPermForm::resizeEvent(QResizeEvent* Event) {
  QDialog::resizeEvent(Event);
  // Resize events that come before the first show are ignored, as there is no drawing to fit yet.
  if (FShown) View->ZoomAll();
}

void TPermForm::FirstDrawing() {
  // Set before the work, so that a failure below is not repeated by the next show event.
  FShown = true;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  StatusBar->showMessage("Please Wait, Surfacing Objects...");
  try {
    // The arrangement is computed once per dialog; UpdateDrawing reuses it and evaluates just the
    // setup text anew.
    if (FGList != nullptr) FArrangement->CreateArrangement(*FGList);
    BuildDrawing();
  } catch (...) {
    // Qt stacks override cursors, so each set needs its own restore, on the failing path too.
    QApplication::restoreOverrideCursor();
    throw;
  }
  StatusBar->clearMessage();
  const auto Draw = [this](IGraphics& AView) {
    if (FDrawing) FDrawing->Draw(AView);
  };
  // Hooked up after the first build. The lambda reads FDrawing at each redraw, so a drawing
  // replaced later needs no new hook, and a null one draws nothing.
  View->Core().OnRedraw = Draw;
  View->Core().OnPreviewRedraw = Draw;
  View->ZoomAll();
  QApplication::restoreOverrideCursor();
}

void TPermForm::BuildDrawing() {
  try {
    // FDrawing is assigned after the call has returned, so a throw leaves it untouched. Exceptions
    // of other types pass through to the caller, which restores the cursor and rethrows.
    FDrawing = FArrangement->DrawingFromSetup(SetupEdit->text().toStdString(), true);
  } catch (const Exception& E) {
    // A value that does not evaluate keeps the drawing there was.
    ShowError(this, E.what());
  }
}

void TPermForm::UpdateDrawing() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    // With no stored id, or a setup that can't be found, the text is still plotted but not saved
    // in the document.
    if (FGList != nullptr && FSetupId != 0)
      if (auto* Setup = dynamic_cast<TGeoSetup*>(FGList->FindBySerialId(FSetupId)))
        Setup->ChangeSetup(SetupEdit->text().toStdString());
    BuildDrawing();
    View->ZoomAll();
  } catch (...) {
    QApplication::restoreOverrideCursor();
    throw;
  }
  QApplication::restoreOverrideCursor();
}

void TPermForm::PrintPlot() {
  QPrinter Printer;
  QPrintDialog Dialog(&Printer, this);
  if (Dialog.exec() != QDialog::Accepted) return;
  // Job works on Printer, which is declared first and so is destroyed after it.
  TZtSystemPrinter Job(&Printer);
  View->Print("Hulvane - Permeability Plot", Job);
}

void ShowPermeabilityPlot(TGeometryInterface& ADocument) {
  TPermForm Form(QApplication::activeWindow());
  // Has to come before exec, because the first show event already arranges the document and draws
  // from the setup text.
  Form.LoadObject(ADocument);
  Form.exec();
}

// ---------------------------------------------------------------------------------------------
// The tree windows

TCompartmentTreeForm::TCompartmentTreeForm(const char* AName, const char* ACaption, TGeometryServer* AServer,
                                           bool AZoomButton, QWidget* AParent)
    : QDockWidget(AParent), FSettingsGroup(AName) {
  setObjectName(AName);
  setWindowTitle(ACaption);
  setAttribute(Qt::WA_DeleteOnClose);
  // The dock panel makes it a tool window that docks and tabs with the others.
  auto* Body = new TZtDockPanel(this);
  auto* Layout = new QVBoxLayout(Body);
  Layout->setContentsMargins(0, 0, 0, 0);
  ToolBar = new QToolBar(Body);
  ExpandAction = ToolBar->addAction("Expanded View");
  ExpandAction->setCheckable(true);
  CollapseAction = ToolBar->addAction("Collapsed View");
  CollapseAction->setCheckable(true);
  if (AZoomButton) {
    // Compared as std::string, since == on two char pointers would compare addresses and not the
    // text.
    ZoomAction = ToolBar->addAction(std::string(AName) == "OpeningsForm" ? "Zoom to Selected Opening" : "Zoom to Selected Groups");
    ZoomAction->setCheckable(true);
  }
  Layout->addWidget(ToolBar);
  Tree = new QTreeWidget(Body);
  Tree->setObjectName("TreeView1");
  Tree->setHeaderHidden(true);
  Tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
  Tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Layout->addWidget(Tree, 1);
  // Qt emits triggered for a user's click but not for setChecked, so the setChecked calls in
  // SetTreeMode don't come back here. The click has already flipped the action's check mark;
  // SetTreeMode then sets both marks from the mode.
  connect(ExpandAction, &QAction::triggered, this, [this] { SetTreeMode(ToggleTreeMode(FTreeMode, tmExpanded)); });
  connect(CollapseAction, &QAction::triggered, this, [this] { SetTreeMode(ToggleTreeMode(FTreeMode, tmCollapsed)); });
  if (ZoomAction != nullptr)
    connect(ZoomAction, &QAction::toggled, this, [this](bool AOn) { FZoomToSelection = AOn; });
  // Qt also emits this signal for selection changes made in code; TreeChange filters those out by
  // FUpdating.
  connect(Tree, &QTreeWidget::itemSelectionChanged, this, [this] { TreeChange(); });
  connect(Tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* Item, int) {
    // itemChanged fires for text, icon and data set by UpdateInfo as well, so what gets past this
    // test is an edit by the user.
    if (FUpdating || Item == nullptr) return;
    TGeometryList* List = ActiveList();
    TGeometry* Entity = List != nullptr ? List->FindBySerialId(ItemEntityId(*Item)) : nullptr;
    if (Entity == nullptr) return;
    // Renamed sets the item's text again, which would otherwise re-enter this handler.
    TFlagScope Guard(FUpdating);
    Renamed(*List, *Entity, *Item);
  });
  // Tree events while the window is docked or floated are not the user's.
  connect(this, &QDockWidget::topLevelChanged, this, [this] { FUpdating = false; });

  FGeometryClient = std::make_unique<TGeometryClient>(AServer);
  FGeometryClient->OnMessage = [this](TGeoMessage& AMessage) { GeometryMessage(AMessage); };
  // Holds to the end of the constructor. The tree can't be filled here, as BuildNodes is pure
  // virtual until the subclass is constructed; each subclass constructor calls UpdateInfo itself.
  TFlagScope Guard(FUpdating);
  const TApplicationSettings Settings = FormsSettings();
  const TTreeMode Stored = TreeModeFromSetting(Settings.ReadInteger(FSettingsGroup, "Mode", tmDefault));
  // A stored true emits toggled, and the connection above copies it to FZoomToSelection. A stored
  // false emits nothing and matches the member's initial value.
  if (ZoomAction != nullptr) ZoomAction->setChecked(Settings.ReadBoolean(FSettingsGroup, "Zoom", false));
  SetTreeMode(Stored);
}

TCompartmentTreeForm::~TCompartmentTreeForm() {
  // Dropped first, so that no document message reaches a half-destroyed window; ActiveList gives
  // null from here on.
  FGeometryClient.reset();
  try {
    TApplicationSettings Settings = FormsSettings();
    Settings.WriteInteger(FSettingsGroup, "Mode", FTreeMode);
    if (ZoomAction != nullptr) Settings.WriteBoolean(FSettingsGroup, "Zoom", FZoomToSelection);
    Settings.Save();
  } catch (const std::exception&) {
    // A settings file that cannot be written loses the window's mode, nothing else.
  }
}

void TCompartmentTreeForm::closeEvent(QCloseEvent* Event) { QDockWidget::closeEvent(Event); }

TGeometryList* TCompartmentTreeForm::ActiveList() const { return FGeometryClient ? FGeometryClient->Objects() : nullptr; }

void TCompartmentTreeForm::UpdateInfo() {
  // Clearing, filling and selecting items all emit tree signals. Without the flag they would be
  // taken for picks and renames and would change the document.
  TFlagScope Guard(FUpdating);
  Tree->setUpdatesEnabled(false);
  Tree->clear();
  if (TGeometryList* List = ActiveList()) {
    // The subclass states whether names can be edited through its edit triggers, so it has to set
    // them before its first UpdateInfo.
    const bool Editable = Tree->editTriggers() != QAbstractItemView::NoEditTriggers;
    const std::function<void(const TEntityTreeNode&, QTreeWidgetItem*)> AddNode = [&](const TEntityTreeNode& ANode,
                                                                                       QTreeWidgetItem* AParent) {
      // Built with its parent, so the item is already in the tree when setSelected is called; Qt
      // ignores a selection on an item that has no view.
      auto* Item = AParent != nullptr ? new QTreeWidgetItem(AParent) : new QTreeWidgetItem(Tree);
      Item->setText(0, QString::fromStdString(ANode.Text));
      Item->setData(0, EntityIdRole, QVariant::fromValue<qulonglong>(ANode.EntityId));
      if (ANode.Icon >= 0 && FormsGlyphs()) Item->setIcon(0, FormsGlyphs()(ANode.Icon));
      // Nodes without an entity stay read-only, since there is nothing to rename.
      if (Editable && ANode.EntityId != 0) Item->setFlags(Item->flags() | Qt::ItemIsEditable);
      Item->setSelected(ANode.Selected);
      for (const TEntityTreeNode& Child : ANode.Children) AddNode(Child, Item);
    };
    for (const TEntityTreeNode& Node : BuildNodes(*List)) AddNode(Node, nullptr);
    // New items start collapsed, so the default mode leaves the tree as Qt builds it. A rebuild
    // does not keep the branches the user had opened or closed.
    if (FTreeMode == tmExpanded) Tree->expandAll();
    if (FTreeMode == tmCollapsed) Tree->collapseAll();
  }
  Tree->setUpdatesEnabled(true);
  if (EmptyHint != nullptr) EmptyHint->setVisible(Tree->topLevelItemCount() == 0);
}

// Takes a new mode, applies it to the present tree and brings the two buttons in line with it.
// Switching to the default mode leaves the branches as they are. UpdateInfo applies the mode again
// after each rebuild.
void TCompartmentTreeForm::SetTreeMode(TTreeMode Value) {
  if (Value != FTreeMode) {
    FTreeMode = Value;
    int Nodes = 0;
    for (int I = 0; I < Tree->topLevelItemCount(); ++I) Nodes += CountItems(Tree->topLevelItem(I));
    // A single node has nothing to open or close. One root with one child counts 2 and is handled.
    if (Nodes >= 2) {
      if (Value == tmExpanded) Tree->expandAll();
      if (Value == tmCollapsed) Tree->collapseAll();
    }
  }
  // Done even when the mode has not changed, because a click may have flipped a button that must
  // go back.
  ExpandAction->setChecked(FTreeMode == tmExpanded);
  CollapseAction->setChecked(FTreeMode == tmCollapsed);
}

void TCompartmentTreeForm::GeometryMessage(TGeoMessage& AMessage) {
  // List changes are scheduled even while FUpdating is up, because the rebuild runs after the flag
  // has dropped. Selection changes are skipped then: they come from this window's own pick, and
  // the tree already shows it.
  if (AMessage.InheritsFrom(TGeoListChange::ClassInfo) || AMessage.InheritsFrom(TGeoActiveListChange::ClassInfo)) {
    ScheduleUpdate();
  } else if (AMessage.InheritsFrom(TGeoSelectionChange::ClassInfo) && !FUpdating) {
    RefreshSelection();
  } else if (AMessage.InheritsFrom(TGeoClearHulvanePopup::ClassInfo) && Popup != nullptr) {
    RemoveObjectMenu(*Popup);
  }
}

void TCompartmentTreeForm::ScheduleUpdate() {
  // The window may be closed and deleted before the timer fires; the guarded pointer then reads
  // null.
  QPointer<TCompartmentTreeForm> Self(this);
  QTimer::singleShot(0, this, [Self] {
    if (Self.isNull()) return;
    // A name being typed in the tree is not thrown away: the rebuild waits for it.
    // The editor may not hold the focus (a window not yet active), so an open editor counts too.
    QWidget* Focus = QApplication::focusWidget();
    const bool Typing = (Focus != nullptr && Self->Tree->viewport()->isAncestorOf(Focus)) ||
                        Self->Tree->indexWidget(Self->Tree->currentIndex()) != nullptr;
    if (Typing) {
      // Looks again every 200 ms for as long as the editor stays open.
      QTimer::singleShot(200, Self, [Self] {
        if (!Self.isNull()) Self->ScheduleUpdate();
      });
      return;
    }
    Self->UpdateInfo();
  });
}

// Brings texts and selection up to date in the existing items, which keeps the open branches and
// the scroll position that a rebuild would lose.
void TCompartmentTreeForm::RefreshSelection() {
  TGeometryList* List = ActiveList();
  if (List == nullptr) return;
  TFlagScope Guard(FUpdating);
  QTreeWidgetItemIterator It(Tree);
  for (; *It != nullptr; ++It) {
    QTreeWidgetItem* Item = *It;
    if (TGeometry* Entity = List->FindBySerialId(ItemEntityId(*Item))) {
      Item->setText(0, QString::fromStdString(EntityTreeNode(*Entity).Text));
      Item->setSelected(Entity->Selected());
    }
  }
}

// Passes the user's tree selection on to the document. FUpdating stays up throughout, so the
// selection messages caused by Pick do not run RefreshSelection in the middle of the loop.
void TCompartmentTreeForm::TreeChange() {
  if (FUpdating) return;
  TGeometryList* List = ActiveList();
  if (List == nullptr) return;
  TFlagScope Guard(FUpdating);
  // Ids are collected before the first Pick, and each entity is looked up again in its turn, so
  // one that an earlier Pick removed from the list is skipped.
  std::vector<uint64_t> Picked;
  for (QTreeWidgetItem* Item : Tree->selectedItems())
    if (const uint64_t Id = ItemEntityId(*Item); Id != 0) Picked.push_back(Id);
  for (uint64_t Id : Picked) {
    TGeometry* Entity = List->FindBySerialId(Id);
    // Entities already selected are left alone: with A selected and B added by Ctrl+click, Pick
    // runs for B and not for A.
    if (Entity == nullptr || Entity->Selected()) continue;
    List->SetEditObject(nullptr);
    Pick(*List, *Entity);
  }
}

// Does nothing without a document window or with an unassigned box, so callers can pass on
// whatever box they got. An OpenGL view core zooms itself; other windows zoom through their
// camera.
void TCompartmentTreeForm::ZoomView(TGeometryList& AList, const TMaxMin& ABox) {
  auto* Document = dynamic_cast<TGeometryInterface*>(&AList);
  if (Document == nullptr || Document->Window() == nullptr || ABox.Unassigned()) return;
  if (auto* Core = dynamic_cast<TOpenGLViewCore*>(Document->Window()))
    Core->ZoomBoundBox(ABox);
  else
    Document->Window()->Camera().ZoomBoundBox(ABox);
}

namespace {

// A rename as one undoable change; the item then shows the name the document gave.
void RenameEntity(TGeometryList& AList, TGeometry& AEntity, QTreeWidgetItem& AItem) {
  const std::string Wanted = AItem.text(0).toStdString();
  // An empty or unchanged name makes no undo step; the item just gets its proper text back below.
  if (!Wanted.empty() && Wanted != AEntity.GetName()) {
    // BeginUpdate must be matched by EndUpdate on both paths, so the failing one closes the update
    // before it rethrows.
    AList.BeginUpdate({uoFinishEditing});
    try {
      // Called before the name is set, so that the undo step can hold the old one.
      AEntity.ModifyUndo();
      AEntity.SetUIName(Wanted);
    } catch (...) {
      AList.EndUpdate(false);
      throw;
    }
    AList.EndUpdate(false);
  }
  AItem.setText(0, QString::fromStdString(EntityTreeNode(AEntity).Text));
}

} // namespace

THierarchyForm::THierarchyForm(TGeometryServer* AServer, QWidget* AParent)
    : TCompartmentTreeForm("HierarchyForm", "Hierarchy", AServer, false, AParent),
      FArrangement(std::make_unique<TArrangement>()) {
  resize(274, 575);
  Tree->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked |
                        QAbstractItemView::DoubleClicked);
  EmptyHint = new QLabel("Lists the compartments drawn as polyline lists; decks and bulkheads are not listed here.",
                         widget());
  EmptyHint->setObjectName("EmptyHint");
  EmptyHint->setWordWrap(true);
  widget()->layout()->addWidget(EmptyHint);
  // Runs last: it needs the arrangement, the edit triggers and the hint label to be in place.
  UpdateInfo();
}

// Defined here, where TArrangement is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
THierarchyForm::~THierarchyForm() = default;

std::vector<TEntityTreeNode> THierarchyForm::BuildNodes(TGeometryList& AList) {
  // Computed again for each rebuild, so the tree reflects the document as it is at that moment.
  FArrangement->CreateArrangement(AList);
  return HierarchyTree(*FArrangement);
}

void THierarchyForm::Pick(TGeometryList& AList, TGeometry& AEntity) { AList.Select(&AEntity); }

void THierarchyForm::Renamed(TGeometryList& AList, TGeometry& AEntity, QTreeWidgetItem& AItem) {
  RenameEntity(AList, AEntity, AItem);
}

TOpeningsForm::TOpeningsForm(TGeometryServer* AServer, QWidget* AParent)
    : TCompartmentTreeForm("OpeningsForm", "Openings", AServer, true, AParent) {
  UpdateInfo();
}

std::vector<TEntityTreeNode> TOpeningsForm::BuildNodes(TGeometryList& AList) { return OpeningsTree(&AList); }

void TOpeningsForm::Pick(TGeometryList& AList, TGeometry& AEntity) {
  // A group is just selected, without isolating or zooming; an entity that is neither group nor
  // opening is ignored.
  if (dynamic_cast<TGeoGroup*>(&AEntity) != nullptr) {
    AList.Select(&AEntity);
    return;
  }
  auto* Opening = dynamic_cast<TGeoOpening*>(&AEntity);
  if (Opening == nullptr) return;
  const TMaxMin Box = IsolateOpening(AList, *Opening);
  if (FZoomToSelection) ZoomView(AList, Box);
}

TGroupsForm::TGroupsForm(TGeometryServer* AServer, QWidget* AParent)
    : TCompartmentTreeForm("GroupsForm", "Groups", AServer, true, AParent) {
  Tree->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked |
                        QAbstractItemView::DoubleClicked);
  Popup = new QMenu(this);
  Popup->setObjectName("PopupMenu1");
  AddSelectionItems(*Popup, this, [this] { return ActiveList(); });
  Tree->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(Tree, &QWidget::customContextMenuRequested, this, [this](const QPoint& At) {
    // The entries for the current objects are put in at each opening. GeometryMessage takes them
    // out again when the message to clear the popup arrives.
    InsertObjectMenu(*Popup, ActiveList(), this);
    // The requested position is in viewport coordinates for a scroll area, so it has to be mapped
    // from the viewport and not from the tree.
    Popup->popup(Tree->viewport()->mapToGlobal(At));
  });
  UpdateInfo();
}

std::vector<TEntityTreeNode> TGroupsForm::BuildNodes(TGeometryList& AList) { return GroupsTree(&AList); }

void TGroupsForm::Pick(TGeometryList& AList, TGeometry& AEntity) {
  AList.Select(&AEntity);
  if (FZoomToSelection) ZoomView(AList, AEntity.BoundsBox());
}

void TGroupsForm::Renamed(TGeometryList& AList, TGeometry& AEntity, QTreeWidgetItem& AItem) {
  RenameEntity(AList, AEntity, AItem);
}

// ---------------------------------------------------------------------------------------------
// Permeabilities

TPermeabilityForm::TPermeabilityForm(TGeometryServer* AServer, QWidget* AParent)
    : QDockWidget(AParent), FArrangement(std::make_unique<TArrangement>()) {
  setObjectName("PermeabilityForm");
  setWindowTitle("Permeabilities");
  setAttribute(Qt::WA_DeleteOnClose);
  resize(284, 575);
  // The dock panel makes it a tool window that docks and tabs with the others.
  auto* Body = new TZtDockPanel(this);
  auto* Layout = new QVBoxLayout(Body);
  Layout->setContentsMargins(0, 0, 0, 0);
  PermBut = new QToolButton(Body);
  PermBut->setObjectName("PermBut");
  PermBut->setText("Modify Child Compartment Permeabilities");
  PermBut->setCheckable(true);
  PermBut->setChecked(true);
  PermBut->setAutoRaise(true);
  Layout->addWidget(PermBut);
  Grid = new QTableWidget(0, 3, Body);
  Grid->setObjectName("Grid");
  Grid->setHorizontalHeaderLabels({"Name", "Permeability", "Actual Perm"});
  Grid->verticalHeader()->setVisible(false);
  Grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  Grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                        QAbstractItemView::AnyKeyPressed);
  Layout->addWidget(Grid, 1);
  // UpdateInfo writes cells through the same signal, hence the flag test.
  connect(Grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* Item) {
    if (!FUpdating && Item != nullptr) EditCell(Item->row(), Item->column());
  });
  connect(Grid, &QTableWidget::currentCellChanged, this, [this](int Row, int, int, int) {
    if (FUpdating || Row < 0) return;
    TGeometryList* List = ActiveList();
    // The name in column 0 is the row's link to the document; no entity id is stored in the grid.
    QTableWidgetItem* Name = Grid->item(Row, 0);
    if (List == nullptr || Name == nullptr) return;
    TFlagScope Guard(FUpdating);
    if (TGeometry* Entity = List->GetObjectByName(Name->text().toStdString())) List->Select(Entity);
  });
  FGeometryClient = std::make_unique<TGeometryClient>(AServer);
  FGeometryClient->OnMessage = [this](TGeoMessage& AMessage) { GeometryMessage(AMessage); };
  UpdateInfo();
}

// Ends the messages first. By member order alone the arrangement would be destroyed before the
// client whose callback leads to it.
TPermeabilityForm::~TPermeabilityForm() { FGeometryClient.reset(); }

void TPermeabilityForm::closeEvent(QCloseEvent* Event) { QDockWidget::closeEvent(Event); }

TGeometryList* TPermeabilityForm::ActiveList() const { return FGeometryClient ? FGeometryClient->Objects() : nullptr; }

void TPermeabilityForm::GeometryMessage(TGeoMessage& AMessage) {
  // Selection messages are not followed: the grid sends its current row to the document but does
  // not take the selection back.
  if (!AMessage.InheritsFrom(TGeoListChange::ClassInfo) && !AMessage.InheritsFrom(TGeoActiveListChange::ClassInfo))
    return;
  QPointer<TPermeabilityForm> Self(this);
  QTimer::singleShot(0, this, [Self] {
    if (!Self.isNull()) Self->UpdateInfo();
  });
}

void TPermeabilityForm::UpdateInfo() {
  // Covers the whole refill, including a current-cell change that Qt reports when rows are
  // removed.
  TFlagScope Guard(FUpdating);
  TGeometryList* List = ActiveList();
  if (List == nullptr) {
    Grid->setRowCount(0);
    FArrangement->Clear();
    return;
  }
  // Must precede PermeabilityRows, which takes the arrangement as input. EditCell later works on
  // this same arrangement.
  FArrangement->CreateArrangement(*List);
  const std::vector<TPermeabilityRow> Rows = PermeabilityRows(*List, *FArrangement);
  // Cells are written in place, so that a change of the document while a cell is edited (a
  // selection from this grid) leaves its editor open.
  Grid->setRowCount(static_cast<int>(Rows.size()));
  // Returns the cell's item, creating it on first use. Flags and alignment are set just at
  // creation, which suffices because they depend on the column alone. The grid owns the items.
  const auto Cell = [this](int ARow, int ACol, bool AEditable) {
    QTableWidgetItem* Item = Grid->item(ARow, ACol);
    if (Item == nullptr) {
      Item = new QTableWidgetItem;
      if (!AEditable) Item->setFlags(Item->flags() & ~Qt::ItemIsEditable);
      if (ACol == 1) Item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      Grid->setItem(ARow, ACol, Item);
    }
    return Item;
  };
  for (int R = 0; R < static_cast<int>(Rows.size()); ++R) {
    const TPermeabilityRow& Row = Rows[R];
    Cell(R, 0, false)->setText(QString::fromStdString(Row.Name));
    // Three decimals, so 0.95 shows as 0.950. The actual value uses %g, which drops trailing
    // zeros: 0.5 shows as 0.5.
    Cell(R, 1, true)->setText(QString::fromStdString(Format("%0.3f", Row.Permeability)));
    QTableWidgetItem* Actual = Cell(R, 2, false);
    Actual->setText(Row.HasActual ? QString::fromStdString(Format("%g", Row.Actual)) : QString());
    Actual->setForeground(ToQColor(Row.HasActual ? Row.ActualColor : 0));
  }
}

// Writes an edited permeability to its compartment. Anything but column 1 is ignored, as are rows
// whose name does not lead to a polyline list. The button's state is read at the time of the edit,
// so toggling it affects later edits and not earlier ones.
void TPermeabilityForm::EditCell(int ARow, int ACol) {
  TGeometryList* List = ActiveList();
  QTableWidgetItem* Name = Grid->item(ARow, 0);
  QTableWidgetItem* Cell = Grid->item(ARow, ACol);
  if (List == nullptr || Name == nullptr || Cell == nullptr || ACol != 1) return;
  auto* Comp = dynamic_cast<TGeoPList*>(List->GetObjectByName(Name->text().toStdString()));
  double Value = 0;
  if (Comp != nullptr && TryTextToFloat(Cell->text().toStdString(), Value)) {
    TFlagScope Guard(FUpdating);
    EditCompartmentPermeability(*FArrangement, *Comp, Value, PermBut->isChecked());
  }
  // Shown again from the document, also after a text that is no number.
  QPointer<TPermeabilityForm> Self(this);
  // Deferred, because this runs inside the grid's itemChanged signal, where refilling the cells
  // would interfere with the edit being finished.
  QTimer::singleShot(0, this, [Self] {
    if (!Self.isNull()) Self->UpdateInfo();
  });
}

// ---------------------------------------------------------------------------------------------
// The single windows

namespace {

// Gives the one window of type T. Deleting the window clears the QPointer, so the next call makes
// a new one. It is made without a parent, leaving its placement to the caller, and takes the
// server as it is at that moment.
template <typename T>
T* SingleForm(QPointer<T>& APointer) {
  if (APointer.isNull()) APointer = new T(CurrentServer());
  return APointer.data();
}

QPointer<THierarchyForm> HierarchyFormPointer;
QPointer<TPermeabilityForm> PermeabilityFormPointer;
QPointer<TOpeningsForm> OpeningsFormPointer;
QPointer<TGroupsForm> GroupsFormPointer;

} // namespace

THierarchyForm* GetHierarchyForm() { return SingleForm(HierarchyFormPointer); }
TPermeabilityForm* GetPermeabilityForm() { return SingleForm(PermeabilityFormPointer); }
TOpeningsForm* GetOpeningsForm() { return SingleForm(OpeningsFormPointer); }
TGroupsForm* GetGroupsForm() { return SingleForm(GroupsFormPointer); }

} // namespace hulvane
