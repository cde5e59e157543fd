/*
 * Keeps a tree of the active document's messages in step with the model and turns the current node
 * into a selection, a marker or a zoom. Model messages reach GeometryMessage, which has
 * RefreshTree rebuild the tree; a new current node goes through TreeView1Change to the list's
 * Select. Drawing and zooming both start from SelectedItem. FUpdating is shared by the rebuild and
 * the selection, so that neither sets off the other through the tree's signals or a change
 * message. The server function has to be installed before the window is first made.
 */
#include "crossnet/entities/ui/ErrorsForm.h"

#include <QAction>
#include <QCloseEvent>
#include <QIcon>
#include <QMenu>
#include <QPointer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "model/document/GeometryServer.h"
#include "controls/ui/ZtDockPanel.h"
#include "controls/ui/ZtInfoViews.h"
#include "crossnet/entities/GCNCurve.h"
#include "crossnet/entities/GCNSurface.h"
#include "model/GeometryList.h"
#include "model/GeometryMessages.h"
#include "model/TrackInfo.h"
#include "model/document/GeometryInterface.h"
#include "view3d/OpenGLView.h"
#include "view3d/OpenGLViewCore.h"

namespace hulvane {

namespace {

// The image of message nodes in the shell's glyph list.
constexpr int ErrorsFormMessageImage = 78;

// The static lives inside the function, so it exists from the first call on, whichever of the
// setter and the reader comes first.
std::function<TGeometryServer*()>& ErrorsFormServer() {
  static std::function<TGeometryServer*()> Server;
  return Server;
}

std::function<QIcon(int)>& ErrorsFormGlyphs() {
  static std::function<QIcon(int)> Glyphs;
  return Glyphs;
}

// A QPointer turns null by itself when the window is deleted, so it cannot be left pointing at a
// dead one.
QPointer<TErrorsForm>& ErrorsFormPointer() {
  static QPointer<TErrorsForm> Form;
  return Form;
}

// Sets the flag for the scope, and clears it also when an error leaves the scope.
class TErrorsFormGuard {
public:
  // The old value is kept, not assumed to be false: a guard made while the flag is already set
  // puts back true and leaves the outer scope protected.
  explicit TErrorsFormGuard(bool& AFlag) : FFlag(AFlag), FOld(AFlag) { FFlag = true; }
  ~TErrorsFormGuard() { FFlag = FOld; }
  TErrorsFormGuard(const TErrorsFormGuard&) = delete;
  TErrorsFormGuard& operator=(const TErrorsFormGuard&) = delete;

private:
  bool& FFlag;
  bool FOld;
};

} // namespace

TErrorsForm::TErrorsForm(TGeometryServer* AServer, QWidget* AParent) : QDockWidget(AParent) {
  setObjectName("ErrorsForm");
  setWindowTitle("Modelling Errors");
  setAttribute(Qt::WA_DeleteOnClose);
  // The dock panel makes it a tool window that docks and tabs with the others.
  auto* Panel = new TZtDockPanel(this);
  auto* Layout = new QVBoxLayout(Panel);
  Layout->setContentsMargins(0, 0, 0, 0);
  FTree = new QTreeWidget(Panel);
  FTree->setObjectName("TreeView1");
  FTree->setHeaderHidden(true);
  FTree->setContextMenuPolicy(Qt::CustomContextMenu);
  Layout->addWidget(FTree);
  FMenu = new QMenu(this);
  FZoomAction = FMenu->addAction("Zoom to Error");
  FMenu->addSeparator();
  // Offered as the other tool windows' menus offer them; they have nothing to act on here.
  for (const char* Caption : {"Select All", "Select None", "Invert Selection", "Show All", "Hide All"})
    FMenu->addAction(Caption)->setEnabled(false);
  QObject::connect(FZoomAction, &QAction::triggered, this, [this] { ZoomToError(); });
  QObject::connect(FTree, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& At) {
    PopupMenu1Popup();
    FMenu->popup(FTree->viewport()->mapToGlobal(At));
  });
  QObject::connect(FTree, &QTreeWidget::currentItemChanged, this, [this] { TreeView1Change(); });
  QObject::connect(FTree, &QTreeWidget::itemDoubleClicked, this, [this] { ZoomToError(); });
  QObject::connect(this, &QDockWidget::topLevelChanged, this, [this] { FUpdating = false; });

  // Made after the tree and the menu, because its callbacks work on them.
  FGeometryClient = std::make_unique<TGeometryClient>(AServer);
  FGeometryClient->OnDraw = [this](IGraphics& View) { DrawSelected(View); };
  FGeometryClient->OnMessage = [this](TGeoMessage& AMessage) { GeometryMessage(AMessage); };
  UpdateInfo();
}

TErrorsForm::~TErrorsForm() {
  // The callbacks capture this window, so the client goes first, while the members they use still
  // exist.
  FGeometryClient.reset();
  // Closing deletes the window later, from the event loop. By then GetErrorsForm may have made a
  // new one, whose pointer must not be cleared here.
  if (ErrorsFormPointer() == this) ErrorsFormPointer() = nullptr;
}

void TErrorsForm::closeEvent(QCloseEvent* Event) {
  // The window goes when closed; the next GetErrorsForm makes a new one.
  ErrorsFormPointer() = nullptr;
  QDockWidget::closeEvent(Event);
}

TGeometryList* TErrorsForm::ActiveList() const {
  return FGeometryClient ? FGeometryClient->Objects() : nullptr;
}

const TObjectInfoItem* TErrorsForm::SelectedItem() const {
  QTreeWidgetItem* Node = FTree->currentItem();
  // A top-level node stands for an entity and carries a TObjectInfo; its children carry a
  // TObjectInfoItem. The data comes as an untyped pointer, so this level test is what makes the
  // cast below right.
  if (Node == nullptr || Node->parent() == nullptr) return nullptr;
  return static_cast<const TObjectInfoItem*>(InfoTreeItemData(*Node));
}

void TErrorsForm::RefreshTree() {
  TGeometryList* List = ActiveList();
  // A rebuild is skipped, not postponed: while the edited entity has a mouse button or a key down
  // the tree stays as it is, until a later message or call refreshes it.
  if (List != nullptr)
    if (TGeometry* Edited = List->EditObject())
      if (Edited->State().Contains(gsMouseDown) || Edited->State().Contains(gsKeyDown)) return;
  // Clearing and filling the tree can change its current node; with the flag set, TreeView1Change
  // ignores that and the document's selection stays as it was.
  TErrorsFormGuard Guard(FUpdating);
  if (List == nullptr) {
    // No document: nothing may keep pointing at a closed document's messages.
    FTree->clear();
    return;
  }
  TQtInfoTreeView View(*FTree);
  List->InfoMessages().PopulateTreeView(View);
  const std::function<QIcon(int)>& Glyphs = ErrorsFormGlyphs();
  // Without installed glyphs the tree is complete already; only the icons are left out.
  if (!Glyphs || FTree->topLevelItemCount() == 0) return;
  FTree->setUpdatesEnabled(false);
  for (int I = 0; I < FTree->topLevelItemCount(); ++I) {
    QTreeWidgetItem* Top = FTree->topLevelItem(I);
    const auto* Info = static_cast<const TObjectInfo*>(InfoTreeItemData(*Top));
    // An entry that refers to something other than a TGeometry gets no icon of its own, but its
    // messages below still do.
    if (Info != nullptr)
      if (const auto* Entity = dynamic_cast<const TGeometry*>(Info->Reference()))
        Top->setIcon(0, Glyphs(Entity->GeometryClass().IconIndex()));
    for (int J = 0; J < Top->childCount(); ++J) Top->child(J)->setIcon(0, Glyphs(ErrorsFormMessageImage));
  }
  FTree->setUpdatesEnabled(true);
}

void TErrorsForm::GeometryMessage(TGeoMessage& AMessage) {
  TGeometryList* List = ActiveList();
  // Messages that arrive while the list is updating are dropped here.
  if (List == nullptr || List->Updating()) return;
  if (AMessage.InheritsFrom(TGeoListChange::ClassInfo) || AMessage.InheritsFrom(TGeoActiveListChange::ClassInfo)) {
    UpdateInfo();
  } else if (AMessage.InheritsFrom(TGeoGeometryChange::ClassInfo) ||
             AMessage.InheritsFrom(TGeoSelectionChange::ClassInfo) ||
             AMessage.InheritsFrom(TGeoCNCurveUpdate::ClassInfo) ||
             AMessage.InheritsFrom(TGeoCNSurfaceUpdate::ClassInfo)) {
    // A selection change that TreeView1Change causes arrives with the flag set. Rebuilding then
    // would delete nodes while the tree is still reporting its current one. The list changes above
    // rebuild whatever the flag says.
    if (!FUpdating) RefreshTree();
  }
}

void TErrorsForm::DrawSelected(IGraphics& View) {
  const TObjectInfoItem* Item = SelectedItem();
  if (Item == nullptr || ActiveList() == nullptr) return;
  auto* GL = dynamic_cast<TOpenGLView*>(&View);
  View.SetLineColor(TColor(255));
  // Line width is set on an OpenGL view only; it goes back to 1 afterwards so that later drawing
  // is not widened.
  if (GL != nullptr) GL->SetLineWidth(8);
  Item->Draw(View);
  if (GL != nullptr) GL->SetLineWidth(1);
}

void TErrorsForm::ZoomToError() {
  const TObjectInfoItem* Item = SelectedItem();
  // A double click comes here without passing the menu, so the test that enables the menu entry is
  // repeated.
  if (Item == nullptr || !Item->HasExtents()) return;
  auto* Document = dynamic_cast<TGeometryInterface*>(ActiveList());
  if (Document == nullptr || Document->Window() == nullptr) return;
  // The view core's own zoom is preferred; a window of another kind is zoomed through its camera.
  if (auto* Core = dynamic_cast<TOpenGLViewCore*>(Document->Window()))
    Core->ZoomBoundBox(Item->Extents());
  else
    Document->Window()->Camera().ZoomBoundBox(Item->Extents());
}

void TErrorsForm::TreeView1Change() {
  if (FUpdating) return;
  TErrorsFormGuard Guard(FUpdating);
  TGeometryList* List = ActiveList();
  QTreeWidgetItem* Node = FTree->currentItem();
  // While an entity is being edited, moving through the tree leaves the selection alone.
  if (List == nullptr || Node == nullptr || List->EditObject() != nullptr) return;
  const void* Data = InfoTreeItemData(*Node);
  if (Data == nullptr) return;
  // The node's level decides the type, as in SelectedItem: an entity node gives the entity of its
  // TObjectInfo, a message node the one its own item refers to.
  const TObject* Reference = Node->parent() == nullptr ? static_cast<const TObjectInfo*>(Data)->Reference()
                                                       : static_cast<const TObjectInfoItem*>(Data)->Reference();
  // Only an entity that the document still holds is selected.
  for (int I = 0; I < List->Count(); ++I)
    if (List->GetObject(I) == Reference) {
      // Reference is only compared, never read, in this search; what gets selected is the list's
      // own pointer.
      List->Select(List->GetObject(I));
      break;
    }
}

void TErrorsForm::PopupMenu1Popup() {
  const TObjectInfoItem* Item = SelectedItem();
  FZoomAction->setEnabled(Item != nullptr && Item->HasExtents());
}

TErrorsForm* GetErrorsForm() {
  QPointer<TErrorsForm>& Form = ErrorsFormPointer();
  if (Form.isNull()) {
    // The server is asked for once per window. A function installed later takes effect with the
    // next window, whereas the glyph function is read at each refresh.
    TGeometryServer* Server = ErrorsFormServer() ? ErrorsFormServer()() : nullptr;
    Form = new TErrorsForm(Server);
  }
  return Form.data();
}

TErrorsForm* ErrorsFormInstance() { return ErrorsFormPointer().data(); }

void SetErrorsFormServer(std::function<TGeometryServer*()> AServer) { ErrorsFormServer() = std::move(AServer); }

void SetErrorsFormGlyphs(std::function<QIcon(int)> AGlyphs) { ErrorsFormGlyphs() = std::move(AGlyphs); }

} // namespace hulvane
