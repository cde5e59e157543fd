/*
 * Shows the document's entities in a dockable window, either as a flat table or as a tree of
 * classes, entities and their children, and passes selection, renaming, visibility, reordering and
 * deletion back to the document. Document messages arrive in HandleMessage, which refreshes the
 * view in use, while user actions in either view call the document or the entity directly. Because
 * each direction triggers the other, two guards break the loop: FGesture.State for the table and
 * FUpdating for the tree. Code that writes into a view must set its guard first and restore it
 * afterwards, also when an exception passes through.
 */
#include "app/ui/SelectionForm.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QAbstractTableModel>
#include <QEvent>
#include <QHeaderView>
#include <QIODevice>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <map>

#include "app/HulvaneSettings.h"
#include "app/ui/ToolWindows.h"
#include "controls/ui/ZtDockPanel.h"
#include "foundation/ApplicationSettings.h"
#include "model/GeometryClasses.h"
#include "model/document/GeometryInterface.h"
#include "model/ui/ObjectPopupMenu.h"

namespace hulvane {

namespace {

// A tree node carries either EntityRole or ClassRole, and that is how the handlers tell entity
// nodes from class nodes. Reading a role that was not set gives an invalid QVariant, which
// converts to 0 and so to a null pointer.
constexpr int EntityRole = Qt::UserRole;
constexpr int ClassRole = Qt::UserRole + 1;
constexpr int NameRole = Qt::UserRole + 2;
// The payload is the dragged row's number as decimal text, so it has meaning only against the
// current contents of the form's own list.
const char* const SelectionMime = "application/x-hulvane-entity-row";

// Returned by reference so that GetSelectionForm can fill the slot and the destructor can empty it
// again.
TSelectionForm*& SelectionFormInstance() {
  static TSelectionForm* Instance = nullptr;
  return Instance;
}

// The pointer is stored as a plain integer and does not keep the entity alive. Nodes must
// therefore be cleared before their entities go, as HandleMessage does on TGeoClearActiveList.
TGeometry* EntityOf(const QTreeWidgetItem* AItem) {
  return AItem == nullptr ? nullptr : reinterpret_cast<TGeometry*>(AItem->data(0, EntityRole).value<quintptr>());
}

TGeometryClass ClassOf(const QTreeWidgetItem* AItem) {
  return AItem == nullptr ? nullptr
                          : reinterpret_cast<TGeometryClass>(AItem->data(0, ClassRole).value<quintptr>());
}

// Counts the ancestors: a class node gives 0, an entity under it 1 and a child of that entity 2.
// PopulateNode, renaming and the context menu depend on these numbers.
int LevelOf(const QTreeWidgetItem* AItem) {
  int Level = 0;
  for (const QTreeWidgetItem* P = AItem->parent(); P != nullptr; P = P->parent()) ++Level;
  return Level;
}

// Renaming starts from the entity's name, not from the tree name the node shows.
class TEntityNameDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Only the filling of the editor is replaced. The inherited write-back still puts the typed text
  // into the node, which raises itemChanged and so reaches TreeItemEdited.
  void setEditorData(QWidget* Editor, const QModelIndex& Index) const override {
    if (auto* Line = qobject_cast<QLineEdit*>(Editor)) Line->setText(Index.data(NameRole).toString());
    else QStyledItemDelegate::setEditorData(Editor, Index);
  }
};

} // namespace

// Draws each 16 by 16 icon once and then serves it from the map. Numbers without a picture of
// their own get a coloured tile, so an unfamiliar index still yields a usable icon.
QIcon SelectionGlyph(int AIndex) {
  // Kept for the whole run: icons must not outlive the application object in a destructor at exit.
  static auto* const Icons = new std::map<int, QIcon>;
  if (const auto Found = Icons->find(AIndex); Found != Icons->end()) return Found->second;
  QPixmap Pixmap(16, 16);
  Pixmap.fill(Qt::transparent);
  QPainter P(&Pixmap);
  P.setRenderHint(QPainter::Antialiasing);
  switch (AIndex) {
  case 34: // shown: an open eye
    P.setPen(QPen(QColor(0, 110, 0), 1.5));
    P.drawEllipse(QRectF(1.5, 4.5, 13, 7));
    P.setBrush(QColor(0, 110, 0));
    P.drawEllipse(QRectF(6, 6, 4, 4));
    break;
  case 35: // hidden: a closed eye
    P.setPen(QPen(QColor(150, 150, 150), 1.5));
    // Qt measures arc angles in sixteenths of a degree, counter-clockwise from three o'clock.
    // Starting at 180 degrees and sweeping another 180 draws the lower half of the ellipse, the
    // closed lid.
    P.drawArc(QRectF(1.5, 2.5, 13, 9), 180 * 16, 180 * 16);
    break;
  case 36: // rendered: a shaded ball
    P.setPen(Qt::NoPen);
    P.setBrush(QColor(40, 90, 200));
    P.drawEllipse(QRectF(2, 2, 12, 12));
    break;
  case 41: // bounding box
    P.setPen(QPen(QColor(200, 120, 0), 1.2, Qt::DashLine));
    P.drawRect(QRectF(2.5, 2.5, 11, 11));
    break;
  case 148: // unchecked
  case 149: // checked
    P.setPen(QPen(Qt::black, 1));
    P.setBrush(Qt::white);
    P.drawRect(QRectF(2.5, 2.5, 11, 11));
    if (AIndex == 149) {
      P.setPen(QPen(QColor(0, 120, 0), 2));
      P.drawPolyline(QPolygonF({QPointF(4.5, 8), QPointF(7, 11), QPointF(12, 4.5)}));
    }
    break;
  default: { // a kind: a tile coloured by its number
    // Multiplying by 47 spreads neighbouring numbers around the colour circle: 142 gives 6674 %
    // 360 = 194, while 143 gives 6721 % 360 = 241.
    const QColor Tint = QColor::fromHsv((AIndex * 47) % 360, 120, 200);
    P.setPen(Tint.darker(150));
    P.setBrush(Tint);
    P.drawRoundedRect(QRectF(2.5, 2.5, 11, 11), 2, 2);
  }
  }
  // Painting has to end before the pixmap is copied into the icon.
  P.end();
  return Icons->emplace(AIndex, QIcon(Pixmap)).first->second;
}

// The list's rows, filled on demand from the form's entity list.
class TSelectionListModel : public QAbstractTableModel {
public:
  // The model keeps a reference to the form's list, not a copy, so the list must outlive the
  // model's use by the view. The document is fetched through a function because the current one
  // can change while the model lives.
  TSelectionListModel(TGeoList& AList, std::function<TGeometryList*()> ADocument, QObject* AParent)
      : QAbstractTableModel(AParent), FList(AList), FDocument(std::move(ADocument)) {}

  // The list has already been refilled or cleared by the caller; this only makes the view read it
  // anew. A reset also drops the view's selection, which is why RebuildRows calls RepaintSelection
  // afterwards.
  void Reset() {
    beginResetModel();
    endResetModel();
  }
  void RefreshRow(int ARow) { emit dataChanged(index(ARow, 0), index(ARow, 1)); }

  // A table has no rows below a cell, so a valid parent must report 0; otherwise Qt would treat
  // the cells as having children.
  int rowCount(const QModelIndex& Parent) const override { return Parent.isValid() ? 0 : FList.Count(); }
  int columnCount(const QModelIndex& Parent) const override { return Parent.isValid() ? 0 : 2; }
  QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override {
    if (Orientation == Qt::Horizontal && Role == Qt::DisplayRole) return Section == 0 ? "Name" : "Type";
    return {};
  }
  QVariant data(const QModelIndex& Index, int Role) const override {
    TGeometry* G = FList.GetEntity(Index.row());
    if (G == nullptr) return {};
    if (Index.column() == 0) {
      if (Role == Qt::DisplayRole) {
        const std::string Name = G->GetName();
        return QString::fromStdString(Name.empty() ? "unnamed" : Name);
      }
      // The editor gets the real name, which may be empty, so the placeholder "unnamed" is not
      // offered as text to edit.
      if (Role == Qt::EditRole) return QString::fromStdString(G->GetName());
      if (Role == Qt::DecorationRole) return SelectionGlyph(VisibilityGlyph(G->Visible()));
    } else {
      if (Role == Qt::DisplayRole) return QString::fromStdString(G->GeometryClass().EntityName());
      if (Role == Qt::DecorationRole) return SelectionGlyph(G->GeometryClass().IconIndex());
    }
    if (Role == EntityRole) return QVariant::fromValue(reinterpret_cast<quintptr>(G));
    return {};
  }
  Qt::ItemFlags flags(const QModelIndex& Index) const override {
    // Dropping is allowed at every index, even on an empty row or outside the rows; dropMimeData
    // does the actual refusing. Dragging needs an entity, and renaming also needs the name column.
    Qt::ItemFlags Flags = QAbstractTableModel::flags(Index) | Qt::ItemIsDropEnabled;
    if (FList.GetEntity(Index.row()) != nullptr) {
      Flags |= Qt::ItemIsDragEnabled;
      if (Index.column() == 0) Flags |= Qt::ItemIsEditable;
    }
    return Flags;
  }
  bool setData(const QModelIndex& Index, const QVariant& Value, int Role) override {
    TGeometry* G = FList.GetEntity(Index.row());
    if (G == nullptr || Role != Qt::EditRole) return false;
    G->SetUIName(Value.toString().toStdString()); // the document decides the resulting name
    RefreshRow(Index.row());
    return true;
  }
  Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
  QStringList mimeTypes() const override { return {SelectionMime}; }
  // A selected row contributes an index for each of its two columns, so just the first index's row
  // is sent. With several rows selected, a drag therefore moves one entity. An empty set is sent
  // as -1.
  QMimeData* mimeData(const QModelIndexList& Indexes) const override {
    auto* Data = new QMimeData;
    Data->setData(SelectionMime, QByteArray::number(Indexes.isEmpty() ? -1 : Indexes.first().row()));
    return Data;
  }
  // Rows dropped onto another row move to the document position of the entity shown there.
  bool dropMimeData(const QMimeData* Data, Qt::DropAction, int, int, const QModelIndex& Parent) override {
    // A valid parent means the drop landed on a row and not between rows or below them. The row
    // shown and the position in the document can differ, so DropTargetIndex translates one into
    // the other, and a negative result refuses the drop.
    TGeometryList* Doc = FDocument();
    if (Doc == nullptr || !Data->hasFormat(SelectionMime) || !Parent.isValid()) return false;
    TGeometry* Moved = FList.GetEntity(Data->data(SelectionMime).toInt());
    const int Target = DropTargetIndex(*Doc, FList, Parent.row());
    if (Moved == nullptr || Target < 0) return false;
    Doc->MoveIndex(Target, Moved);
    return false; // the document's list change rebuilds the rows; nothing is removed by the view
  }

private:
  TGeoList& FList;
  std::function<TGeometryList*()> FDocument;
};

TSelectionForm::TSelectionForm(TGeometryServer* AServer, const std::string& ASettingsFile, QWidget* AParent)
    : QDockWidget(AParent), FGeometryClient(std::make_unique<TGeometryClient>(AServer)),
      FSettingsFile(ASettingsFile) {
  setObjectName("SelectionForm");
  setWindowTitle("Entities");
  setFloating(true);
  // A file name given by the caller wins; the program's settings file is the fallback. If both are
  // missing the name stays empty, and the view mode is neither read nor saved.
  if (FSettingsFile.empty() && HulvaneSettings() != nullptr) FSettingsFile = HulvaneSettings()->FileName();
  FGeometryClient->OnMessage = [this](TGeoMessage& M) { HandleMessage(M); };

  // The window's controls stand on its dock panel.
  auto* Panel = new TZtDockPanel(this);
  auto* Layout = new QVBoxLayout(Panel);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->setSpacing(0);
  auto* Bar = new QToolBar(Panel);
  Bar->setIconSize(QSize(16, 16));
  Layout->addWidget(Bar);
  // Each button is also stored in FButtons under its name, where Button() and SetSelectionView
  // look it up. The name is thus a key, and changing "ToolButton10" here alone would break the
  // icon switch of the view toggle.
  auto AddButton = [&](const std::string& AName, const char* AHint, int AGlyph, std::function<void()> AClick) {
    auto* B = new QToolButton(Bar);
    B->setObjectName(QString::fromStdString(AName));
    B->setToolTip(AHint);
    B->setIcon(SelectionGlyph(AGlyph));
    B->setFixedSize(25, 25);
    connect(B, &QToolButton::clicked, this, std::move(AClick));
    Bar->addWidget(B);
    FButtons[AName] = B;
  };
  AddButton("ToolButton10", "Toggle List/Tree View", 142, [this] {
    SetSelectionView(FSelectionView == svListView ? svTreeView : svListView);
  });
  Bar->addSeparator();
  AddButton("ToolButton1", "Select All", 32, [this] {
    if (Document()) Document()->SelectAll();
  });
  AddButton("ToolButton2", "Select None", 33, [this] {
    if (Document()) Document()->SelectNone();
  });
  Bar->addSeparator();
  AddButton("ToolButton9", "Delete Selection", 9, [this] { DeleteSelection(); });
  Bar->addSeparator();
  AddButton("ToolButton5", "Show all entities", 34, [this] { VisibilityCommand(vmShow, false); });
  AddButton("ToolButton12", "Show all and Children", 167, [this] { VisibilityCommand(vmShow, true); });
  Bar->addSeparator();
  AddButton("ToolButton6", "Hide all entities", 35, [this] { VisibilityCommand(vmHide, false); });
  AddButton("ToolButton13", "Hide Selected and Children", 168, [this] { VisibilityCommand(vmHide, true); });
  Bar->addSeparator();
  AddButton("ToolButton7", "Render Entities", 36, [this] { VisibilityCommand(vmRender, false); });
  AddButton("ToolButton3", "Entities as bound boxes", 41, [this] { VisibilityCommand(vmBoundsBox, false); });

  FPages = new QStackedWidget(Panel);
  Layout->addWidget(FPages, 1);
  FListView = new QTableView(FPages);
  FListView->setObjectName("SelectionListView1");
  FListModel = new TSelectionListModel(FGeoList, [this] { return Document(); }, FListView);
  FListView->setModel(FListModel);
  FListView->setSelectionBehavior(QAbstractItemView::SelectRows);
  FListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FListView->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  FListView->setDragEnabled(true);
  FListView->setAcceptDrops(true);
  FListView->setDragDropMode(QAbstractItemView::InternalMove);
  FListView->setDefaultDropAction(Qt::MoveAction);
  // With overwrite mode on, Qt aims drops at a row instead of the gap between two rows, which
  // gives dropMimeData the valid parent it requires.
  FListView->setDragDropOverwriteMode(true);
  FListView->verticalHeader()->hide();
  FListView->verticalHeader()->setDefaultSectionSize(20);
  FListView->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  FListView->horizontalHeader()->setSectionsClickable(false);
  FListView->setShowGrid(false);
  FListView->setContextMenuPolicy(Qt::CustomContextMenu);
  FPages->addWidget(FListView);
  FTreeView = new QTreeWidget(FPages);
  FTreeView->setObjectName("SelectionTreeView1");
  FTreeView->setHeaderHidden(true);
  FTreeView->setIndentation(19);
  FTreeView->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FTreeView->setEditTriggers(QAbstractItemView::EditKeyPressed);
  FTreeView->setItemDelegate(new TEntityNameDelegate(FTreeView));
  FTreeView->setContextMenuPolicy(Qt::CustomContextMenu);
  FPages->addWidget(FTreeView);

  FPopup = new QMenu(this);
  AddSelectionItems(*FPopup, this, [this] { return Document(); });
  FPopup->addSeparator();
  FPopup->addAction("Delete", this, [this] { DeleteSelection(); });
  for (QWidget* W : {static_cast<QWidget*>(FListView), static_cast<QWidget*>(FTreeView)})
    connect(W, &QWidget::customContextMenuRequested, this, [this, W](const QPoint& P) {
      // Selecting comes first, since PreparePopup builds the object part of the menu from the
      // document, which must by then hold the entity under the pointer. The position is in
      // viewport coordinates, hence the mapping through the viewport.
      SelectEntityAt(W, P);
      PreparePopup()->popup(static_cast<QAbstractScrollArea*>(W)->viewport()->mapToGlobal(P));
    });

  // This connection must follow setModel, because the view creates its selection model there and a
  // later setModel would replace it.
  connect(FListView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this](const QItemSelection& Selected, const QItemSelection& Deselected) {
            // Under lvUpdating the form itself is copying the document's selection into the view,
            // and reporting that back would make the document react to its own change.
            if (FGesture.State == lvUpdating) return;
            // Deselected ranges are reported before selected ones: a plain click moving from row 2
            // to row 5 first takes row 2 out and then adds row 5.
            for (const QItemSelectionRange& R : Deselected)
              FGesture.DataStateChange(Document(), FGeoList, R.top(), R.bottom(), false);
            for (const QItemSelectionRange& R : Selected)
              FGesture.DataStateChange(Document(), FGeoList, R.top(), R.bottom(), true);
          });
  connect(FListView, &QTableView::doubleClicked, this, [this](const QModelIndex& I) { ListDoubleClicked(I.row()); });
  // A mouse press makes the node current before it selects it: the choice counts once the
  // current node is also selected, whichever of the two comes last.
  connect(FTreeView, &QTreeWidget::currentItemChanged, this, [this] { TreeCurrentChanged(); });
  connect(FTreeView, &QTreeWidget::itemSelectionChanged, this, [this] { TreeCurrentChanged(); });
  connect(FTreeView, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* I) { TreeDoubleClicked(I); });
  connect(FTreeView, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* I) { TreeItemEdited(I); });
  // Mouse events reach a scroll area's viewport while key events reach the view itself, so both
  // objects need the filter.
  for (QObject* O : {static_cast<QObject*>(FListView), static_cast<QObject*>(FListView->viewport()),
                     static_cast<QObject*>(FTreeView), static_cast<QObject*>(FTreeView->viewport())})
    O->installEventFilter(this);

  FUpdating = true;
  TSelectionView Saved = FSelectionView;
  if (!FSettingsFile.empty()) {
    TApplicationSettings Store(FSettingsFile);
    // The current mode is the default when nothing is stored, and any stored number other than
    // svTreeView is read as the list view, so a damaged entry cannot select a page that does not
    // exist.
    const int Mode = Store.ReadInteger("SelectionForm", "Mode", FSelectionView);
    Saved = Mode == svTreeView ? svTreeView : svListView;
  }
  FSelectionView = Saved == svListView ? svTreeView : svListView; // so that the setter applies it
  SetSelectionView(Saved);
  FUpdating = false;
  UpdateInfo();
  resize(260, 420);
}

TSelectionForm::~TSelectionForm() {
  // The mode is saved while the form is still whole. The client is released before the base class
  // destroys the child widgets, so HandleMessage is not left with widgets that are already gone.
  SaveView();
  // The rows' list goes before the child widgets: while they go, a focus change may still ask the
  // list view for its rows, which must then find no model instead of the freed list.
  if (FListView != nullptr) FListView->setModel(nullptr);
  FGeometryClient.reset();
  // A form created directly, outside GetSelectionForm, is not the shared instance and must leave
  // the slot alone.
  if (SelectionFormInstance() == this) SelectionFormInstance() = nullptr;
}

// The destructor calls this, so a standard exception from the store has to be caught here; one
// leaving a destructor would end the program.
void TSelectionForm::SaveView() const {
  if (FSettingsFile.empty()) return;
  try {
    TApplicationSettings Store(FSettingsFile);
    Store.WriteInteger("SelectionForm", "Mode", FSelectionView);
    Store.Save();
  } catch (const std::exception&) {
    // A settings file that cannot be written keeps the window from remembering its view only.
  }
}

QToolButton* TSelectionForm::Button(const std::string& AName) const {
  const auto Found = FButtons.find(AName);
  return Found == FButtons.end() ? nullptr : Found->second;
}

// The enum value doubles as the page index, so svListView and svTreeView must match the order in
// which the constructor adds the table and the tree. The view not shown is left unrefreshed and is
// rebuilt by UpdateInfo when it is switched to.
void TSelectionForm::SetSelectionView(TSelectionView Value) {
  if (Value == FSelectionView) return;
  FSelectionView = Value;
  FButtons["ToolButton10"]->setIcon(SelectionGlyph(Value == svListView ? 143 : 142));
  FPages->setCurrentIndex(Value);
  UpdateInfo();
}

void TSelectionForm::UpdateInfo() {
  if (FSelectionView == svListView) RebuildRows();
  else RebuildTree();
}

void TSelectionForm::HandleMessage(TGeoMessage& M) {
  if (M.InheritsFrom(TGeoClearActiveList::ClassInfo)) {
    // The document goes: nothing may reach its entities any more.
    FGeoList.Clear();
    // Both views are emptied whichever is visible, since the hidden one also holds entity
    // pointers. FUpdating keeps the tree's clearing from arriving in TreeCurrentChanged as a
    // user's choice.
    FListModel->Reset();
    FUpdating = true;
    FTreeView->clear();
    FGeoTree.UpdateTree(nullptr);
    FUpdating = false;
    return;
  }
  if (M.InheritsFrom(TGeoListChange::ClassInfo) || M.InheritsFrom(TGeoActiveListChange::ClassInfo)) {
    // RebuildRows checks the table's guard itself, whereas RebuildTree does not check FUpdating,
    // so the test for the tree has to stand here.
    if (FSelectionView == svListView) RebuildRows();
    else if (!FUpdating) RebuildTree();
  } else if (M.InheritsFrom(TGeoSelectionChange::ClassInfo)) {
    if (FSelectionView == svListView) RepaintSelection();
    else if (!FUpdating) RefreshTreeSelection();
  } else if (M.InheritsFrom(TGeoGeometryChange::ClassInfo)) {
    auto* Entity = dynamic_cast<TGeometry*>(M.Sender);
    QTreeWidgetItem* Current = FTreeView->currentItem();
    // Only the current node is refreshed on a geometry change, which spares a rebuild of the tree
    // for every edit to an entity.
    if (FSelectionView == svTreeView && !FUpdating && Entity != nullptr && EntityOf(Current) == Entity) {
      FUpdating = true;
      PopulateNode(Current, Entity, LevelOf(Current));
      FUpdating = false;
    }
  } else if (M.InheritsFrom(TGeoClearHulvanePopup::ClassInfo)) {
    RemoveObjectMenu();
  }
}

// Does nothing while a gesture or another update is running. The state is put back on an exception
// too, as a state stuck at lvUpdating would block every later rebuild.
void TSelectionForm::RebuildRows() {
  if (FGesture.State != lvNone) return;
  FGesture.State = lvUpdating;
  try {
    FGeoList.Update(Document());
    FListModel->Reset();
    RepaintSelection();
  } catch (...) {
    FGesture.State = lvNone;
    throw;
  }
  FGesture.State = lvNone;
}

void TSelectionForm::RepaintSelection() {
  // Called from RebuildRows the state is already lvUpdating, and resetting it is left to that
  // caller. Called for a selection message it is lvNone, so this method sets and resets it. In any
  // other state the user is still selecting, and the view is left as it is.
  const bool Own = FGesture.State == lvNone;
  if (!Own && FGesture.State != lvUpdating) return;
  FGesture.State = lvUpdating;
  QItemSelection Selection;
  for (int Row = 0; Row < FGeoList.Count(); ++Row)
    if (FGeoList.GetEntity(Row)->Selected())
      Selection.select(FListModel->index(Row, 0), FListModel->index(Row, 1));
  FListView->selectionModel()->select(Selection, QItemSelectionModel::ClearAndSelect);
  FListView->viewport()->update();
  if (Own) FGesture.State = lvNone;
}

// Callers set FUpdating first, since each of these writes can raise itemChanged or a selection
// signal. Level 1 shows the visibility icon and can be renamed; level 2 shows the kind's icon,
// cannot be renamed and keeps its selection state untouched.
void TSelectionForm::PopulateNode(QTreeWidgetItem* ANode, TGeometry* AGeometry, int ALevel) {
  ANode->setText(0, QString::fromStdString(AGeometry->GetTreeName()));
  ANode->setData(0, NameRole, QString::fromStdString(AGeometry->GetName()));
  ANode->setIcon(0, SelectionGlyph(ALevel == 1 ? VisibilityGlyph(AGeometry->Visible())
                                               : AGeometry->GeometryClass().IconIndex()));
  ANode->setData(0, EntityRole, QVariant::fromValue(reinterpret_cast<quintptr>(AGeometry)));
  ANode->setFlags(ALevel == 1 ? ANode->flags() | Qt::ItemIsEditable : ANode->flags() & ~Qt::ItemIsEditable);
  if (ALevel < 2) ANode->setSelected(AGeometry->Selected());
}

void TSelectionForm::RebuildTree() {
  // The earlier value is restored rather than false, because the constructor runs this with
  // FUpdating already true and expects it to stay so.
  const bool WasUpdating = FUpdating;
  FUpdating = true;
  FTreeView->setUpdatesEnabled(false);
  try {
    // The model keeps what the user opened across the rebuild.
    for (int I = 0; I < FTreeView->topLevelItemCount() && I < FGeoTree.Count(); ++I) {
      QTreeWidgetItem* Node = FTreeView->topLevelItem(I);
      TGeoTreeClass* Class = FGeoTree.GetGeoClass(I);
      // Nodes and model entries are paired by position, which holds because FGeoTree still has the
      // contents the nodes were built from. This must therefore happen before UpdateTree; the loop
      // bounds cover differing lengths.
      Class->SetExpanded(Node->isExpanded());
      for (int J = 0; J < Node->childCount() && J < Class->Count(); ++J)
        Class->GetItem(J)->SetExpanded(Node->child(J)->isExpanded());
    }
    FTreeView->clear();
    FGeoTree.UpdateTree(Document());
    for (int I = 0; I < FGeoTree.Count(); ++I) {
      TGeoTreeClass* Class = FGeoTree.GetGeoClass(I);
      auto* Node = new QTreeWidgetItem(FTreeView);
      Node->setText(0, QString::fromStdString(Class->Caption()));
      Node->setIcon(0, SelectionGlyph(Class->IconIndex()));
      Node->setData(0, ClassRole, QVariant::fromValue(reinterpret_cast<quintptr>(Class->GeometryClass())));
      for (int J = 0; J < Class->Count(); ++J) {
        TGeometry* Entity = Class->GetItem(J)->Entity();
        auto* Child = new QTreeWidgetItem(Node);
        PopulateNode(Child, Entity, 1);
        for (int K = 0; K < Entity->GetChildCount(); ++K) {
          auto* Grand = new QTreeWidgetItem(Child);
          if (TGeometry* Sub = Entity->GetChildren(K)) PopulateNode(Grand, Sub, 2);
        }
        Child->setExpanded(Class->GetItem(J)->Expanded());
      }
      Node->setExpanded(Class->Expanded());
    }
  } catch (...) {
    FTreeView->setUpdatesEnabled(true);
    FUpdating = WasUpdating;
    throw;
  }
  FTreeView->setUpdatesEnabled(true);
  FUpdating = WasUpdating;
}

void TSelectionForm::RefreshTreeSelection() {
  FUpdating = true;
  for (int I = 0; I < FTreeView->topLevelItemCount(); ++I) {
    QTreeWidgetItem* Node = FTreeView->topLevelItem(I);
    // The document's selection is shown on the entity nodes alone, so a class node chosen earlier
    // loses its highlight. Nodes are refilled in place, which keeps the scroll position and open
    // branches.
    Node->setSelected(false);
    for (int J = 0; J < Node->childCount(); ++J)
      if (TGeometry* G = EntityOf(Node->child(J))) PopulateNode(Node->child(J), G, 1);
  }
  FUpdating = false;
}

void TSelectionForm::TreeCurrentChanged() {
  if (FUpdating) return;
  TGeometryList* Doc = Document();
  QTreeWidgetItem* Node = FTreeView->currentItem();
  // Pressing on a node can call this twice; the first call, with the node current but not yet
  // selected, ends here.
  if (Doc == nullptr || Node == nullptr || !Node->isSelected()) return;
  FUpdating = true;
  try {
    if (TGeometryClass Class = ClassOf(Node)) {
      Doc->SelectClass(Class);
      // The entity nodes follow the class's selection; the class node stays the chosen one.
      for (int I = 0; I < FTreeView->topLevelItemCount(); ++I)
        for (int J = 0; J < FTreeView->topLevelItem(I)->childCount(); ++J)
          if (TGeometry* G = EntityOf(FTreeView->topLevelItem(I)->child(J)))
            FTreeView->topLevelItem(I)->child(J)->setSelected(G->Selected());
    } else if (TGeometry* G = EntityOf(Node)) {
      // Editing of a single object is ended before the new selection is made, as in
      // SelectEntityAt. Child entities on level 2 can be selected this way too.
      Doc->SetEditObject(nullptr);
      Doc->Select(G);
      PopulateNode(Node, G, LevelOf(Node));
    }
  } catch (...) {
    FUpdating = false;
    throw;
  }
  FUpdating = false;
}

void TSelectionForm::TreeDoubleClicked(QTreeWidgetItem* AItem) {
  if (FUpdating) return;
  TGeometry* G = EntityOf(AItem);
  if (G == nullptr) return;
  // Visibility changes before FUpdating is set, so a message sent by the entity is still handled
  // normally. The node is then refilled to show the new icon.
  G->SetVisible(ToggledVisibility(G->Visible()));
  FUpdating = true;
  PopulateNode(AItem, G, LevelOf(AItem));
  FUpdating = false;
  if (TGeometryList* Doc = Document()) Doc->Redraw();
}

void TSelectionForm::TreeItemEdited(QTreeWidgetItem* AItem) {
  if (FUpdating) return;
  TGeometry* G = EntityOf(AItem);
  if (G == nullptr || LevelOf(AItem) != 1) return;
  const std::string Typed = AItem->text(0).toStdString();
  // itemChanged also fires for changes other than typing, and an editor may close with the tree
  // name unchanged; in both cases the entity is not renamed.
  if (Typed == G->GetTreeName()) return;
  G->SetUIName(Typed);
  FUpdating = true;
  // The node shows what the entity made of the typed name, which can differ from the text entered.
  // Without the guard, setText would call this handler again.
  AItem->setText(0, QString::fromStdString(G->GetTreeName()));
  AItem->setData(0, NameRole, QString::fromStdString(G->GetName()));
  FUpdating = false;
}

void TSelectionForm::ListDoubleClicked(int ARow) {
  TGeometry* G = FGeoList.GetEntity(ARow);
  if (G == nullptr) return;
  G->SetVisible(ToggledVisibility(G->Visible()));
  FListModel->RefreshRow(ARow);
  if (TGeometryList* Doc = Document()) Doc->Redraw();
}

void TSelectionForm::VisibilityCommand(TGeometryVisibility AVisibility, bool WithChildren) {
  TGeometryClass Class = nullptr;
  // A class is passed on only when the tree is shown and a class node is current. Otherwise it
  // stays null, even if the hidden tree still has a class node as its current one.
  if (FSelectionView == svTreeView) Class = ClassOf(FTreeView->currentItem());
  ApplyVisibilityCommand(Document(), Class, AVisibility, WithChildren);
}

void TSelectionForm::DeleteSelection() {
  if (TGeometryList* Doc = Document()) Doc->ClearSelection();
}

bool TSelectionForm::EditorHasFocus() const {
  // The window's own focus child counts also while another window is active.
  const QWidget* Focus = focusWidget() != nullptr ? focusWidget() : QApplication::focusWidget();
  return qobject_cast<const QLineEdit*>(Focus) != nullptr || qobject_cast<const QAbstractSpinBox*>(Focus) != nullptr ||
         qobject_cast<const QTextEdit*>(Focus) != nullptr || qobject_cast<const QPlainTextEdit*>(Focus) != nullptr;
}

bool TSelectionForm::eventFilter(QObject* Watched, QEvent* Event) {
  switch (Event->type()) {
  case QEvent::MouseButtonPress:
  case QEvent::MouseButtonRelease:
  case QEvent::KeyRelease:
    // A press closes a gesture left open before the view starts the next one, and a release closes
    // the one just made. The event is still handed on, so the view's own handling is unaffected.
    if (Watched == FListView || Watched == FListView->viewport()) FGesture.EndGesture(Document());
    break;
  case QEvent::KeyPress:
    // Returning true swallows the key so that the view does not process it as well. The focus test
    // lets Delete keep its meaning inside a text or number editor.
    if (static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Delete && DeleteKeyDeletesEntities(EditorHasFocus())) {
      DeleteSelection();
      return true;
    }
    break;
  default: break;
  }
  return QDockWidget::eventFilter(Watched, Event);
}

// The namespace is needed because this method hides the free function of the same name.
void TSelectionForm::RemoveObjectMenu() { hulvane::RemoveObjectMenu(*FPopup); }

void TSelectionForm::SelectEntityAt(QWidget* AView, const QPoint& APoint) {
  TGeometryList* Doc = Document();
  if (Doc == nullptr) return;
  // A selection the right press began is complete before the menu reads it.
  FGesture.EndGesture(Doc);
  TGeometry* Entity = nullptr;
  if (AView == FListView) {
    const QModelIndex Index = FListView->indexAt(APoint);
    if (Index.isValid()) Entity = FGeoList.GetEntity(Index.row());
  } else if (QTreeWidgetItem* Node = FTreeView->itemAt(APoint)) {
    // Class nodes and child entities leave Entity null, so a right click on them opens the menu
    // with the selection unchanged.
    if (LevelOf(Node) == 1) Entity = EntityOf(Node);
  }
  // The menu acts on the row it was opened on: a row outside the selection becomes the selection.
  if (Entity == nullptr || Entity->Selected()) return;
  Doc->SetEditObject(nullptr);
  Doc->Select(Entity);
}

QMenu* TSelectionForm::PreparePopup() {
  InsertObjectMenu(*FPopup, Document(), this);
  return FPopup;
}

// Creates the form on first use and returns the same one until it is closed. Closing deletes it
// and its destructor empties the slot, so the next call builds a new form. With a null server it
// returns the existing form or null.
TSelectionForm* GetSelectionForm(TGeometryServer* AServer) {
  TSelectionForm*& Instance = SelectionFormInstance();
  if (Instance == nullptr && AServer != nullptr) {
    Instance = new TSelectionForm(AServer);
    Instance->setAttribute(Qt::WA_DeleteOnClose);
  }
  return Instance;
}

// The server pointer is captured as it is, so the server must live as long as the registered
// function can be called.
void RegisterSelectionForm(TGeometryServer* AServer) {
  RegisterToolWindow("SelectionForm", [AServer]() -> QWidget* { return GetSelectionForm(AServer); });
}

} // namespace hulvane
