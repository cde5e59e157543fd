/*
 * Edits the minibar's action sets in place: changes go straight to the loaded TZtMinibarActionSet,
 * and the lists are then refilled from it. List items carry no text or data; the delegate uses the
 * row number to look up the command or entry to draw, so a list must have as many rows as its
 * model has entries. Drops and buttons end in the form's insert, move and delete steps, which call
 * RefreshSet. The QAction wrapper supplies the commands' captions and states, and a small second
 * dialog asks for the name of a new set.
 */
#include "controls/ui/ZtActionSetForm.h"

#include <QApplication>
#include <QComboBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QToolButton>

#include "controls/ui/ZtImageList.h"
#include "foundation/PlatformServices.h"
#include "foundation/ZtWinTools.h"

namespace hulvane {

namespace {

QString SetFormQt(const std::string& Text) { return QString::fromStdString(Text); }

// The delegate gives every row this height; the image column in paint is 25 pixels wide as well.
constexpr int ActionSetItemHeight = 25;
// The entry a list item stands for.
constexpr int ActionSetEntryRole = Qt::UserRole + 1;

void CentreOnScreen(QWidget& W) {
  if (QScreen* S = QGuiApplication::primaryScreen()) {
    // Uses the current size of the window, so the fixed size has to be set before the call. A form
    // 603 wide starts 301 pixels left of the centre.
    const QRect A = S->availableGeometry();
    W.move(A.center() - QPoint(W.width() / 2, W.height() / 2));
  }
}

// Draws a command or an entry: its image and text, or a break's word between etched lines.
class TActionSetItemDelegate : public QStyledItemDelegate {
public:
  // The form is the delegate's parent and so deletes it; an item view does not take ownership of
  // its delegate.
  TActionSetItemDelegate(TActionSetForm* AForm, bool ASetList)
      : QStyledItemDelegate(AForm), FForm(AForm), FSetList(ASetList) {}

  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return QSize(100, ActionSetItemHeight);
  }

  // Looks the row up anew on each paint: in the current set for the right list, in the chosen
  // category's commands for the left one. Where nothing is loaded or the row has no entry, only
  // the background is drawn.
  void paint(QPainter* P, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    const QRect R = Option.rect;
    const bool Selected = Option.state & QStyle::State_Selected;
    const QPalette& Pal = Option.palette;
    P->fillRect(R, Selected ? Pal.color(QPalette::Highlight) : Pal.color(QPalette::Base));
    P->setPen(Selected ? Pal.color(QPalette::HighlightedText) : Pal.color(QPalette::Text));
    const TZtMinibarActionSet* Sets = FForm->ActionSets();
    if (!Sets) return;
    const IZtListedAction* Action = nullptr;
    TZtActionSequenceBreak Break = sbNone;
    if (FSetList) {
      const TZtActionSet* Set = FForm->CurrentSet();
      const TZtAction* Entry = Set ? Set->GetAction(Index.row()) : nullptr;
      if (!Entry) return;
      Break = Entry->SequenceBreak();
      // An entry can hold an action that is not a listed one; the cast then gives null and the row
      // stays blank unless the entry is a break.
      Action = dynamic_cast<const IZtListedAction*>(Entry->Action());
    } else if (const TZtActionsList* L = FForm->CurrentCommands()) {
      Action = L->GetAction(Index.row());
    }
    if (Break != sbNone) {
      const QString Text = Break == sbGroupBreak ? "Break" : "Wraparound";
      const int TW = P->fontMetrics().horizontalAdvance(Text);
      // TL is where the centred word begins. With a row from 0 to 220 (width 221) and a word 31
      // wide, TL is 95, so the lines run from 2 to 93 and from 128 to 218.
      const int TL = R.left() + (R.width() - TW) / 2, Mid = R.top() + R.height() / 2;
      P->drawText(R, Qt::AlignCenter, Text);
      for (const auto& [A, B] : {std::pair{R.left() + 2, TL - 2}, std::pair{TL + TW + 2, R.right() - 2}}) {
        // In a row too narrow for the word there is no room for a line on this side.
        if (B <= A) continue;
        P->setPen(Pal.color(QPalette::Mid));
        P->drawLine(A, Mid, B, Mid);
        P->setPen(Pal.color(QPalette::Light));
        P->drawLine(A, Mid + 1, B, Mid + 1);
      }
      return;
    }
    if (!Action) return;
    if (const auto* Qt = dynamic_cast<const TQtListedAction*>(Action);
        Qt && Qt->Images() && Action->ImageIndex() >= 0) {
      const TZtImageList* Images = Qt->Images();
      // Centres the image in a 25 pixel column that starts 2 pixels in: an image 16 wide is drawn
      // at 2 + (25 - 16) / 2 = 6 from the left edge.
      Qt->Images()->Draw(*P, R.left() + 2 + (25 - Images->Width()) / 2,
                         R.top() + (R.height() - Images->Height()) / 2, Action->ImageIndex());
    }
    // The text starts at 29 with or without an image, so the captions of all commands line up.
    P->drawText(QRect(R.left() + 29, R.top(), R.width() - 29, R.height()),
                Qt::AlignLeft | Qt::AlignVCenter, SetFormQt(Sets->ActionText(*Action)));
  }

private:
  TActionSetForm* FForm;
  bool FSetList;
};

} // namespace

// ---------------------------------------------------------------------------------------------

TQtListedAction::TQtListedAction(QAction* AAction, std::string ACategory, int32_t AImageIndex,
                                 const TZtImageList* AImages)
    : FAction(AAction), FCategory(std::move(ACategory)), FImageIndex(AImageIndex),
      FImages(AImages), FLinks(std::make_unique<TZtActionLinks>()) {
  // Without a QAction there is nothing to connect; the getters then answer empty strings and
  // false.
  if (!FAction) return;
  FChecked = FAction->isChecked();
  FEnabled = FAction->isEnabled();
  FChanged = QObject::connect(FAction, &QAction::changed, [this] {
    // QAction::changed also fires for a new text, icon or tooltip; only a change of the checked or
    // enabled state is passed on to the links. The new state is stored before the links are told.
    if (FAction->isChecked() == FChecked && FAction->isEnabled() == FEnabled) return;
    FChecked = FAction->isChecked();
    FEnabled = FAction->isEnabled();
    FLinks->StateChanged();
  });
  // By the time destroyed is emitted the QPointer is already null, so the getters no longer touch
  // the QAction.
  FDestroyed = QObject::connect(FAction, &QObject::destroyed, [this] {
    // The links let go of the action; items read their own fields from now on.
    FLinks = std::make_unique<TZtActionLinks>();
  });
}

TQtListedAction::~TQtListedAction() {
  // The connected lambdas capture this and have no context object, so Qt would not cut them when
  // the wrapper goes; a QAction that outlives it would call into freed memory.
  QObject::disconnect(FChanged);
  QObject::disconnect(FDestroyed);
}

std::string TQtListedAction::Name() const {
  return FAction ? FAction->objectName().toStdString() : "";
}
std::string TQtListedAction::Caption() const {
  return FAction ? FAction->text().toStdString() : "";
}
std::string TQtListedAction::Hint() const {
  return FAction ? FAction->toolTip().toStdString() : "";
}
bool TQtListedAction::Checked() const { return FAction && FAction->isChecked(); }
bool TQtListedAction::Enabled() const { return FAction && FAction->isEnabled(); }
// True means that the QAction still existed and was triggered, not that the trigger had an effect:
// QAction ignores it while disabled.
bool TQtListedAction::Execute() {
  if (!FAction) return false;
  FAction->trigger();
  return true;
}

// ---------------------------------------------------------------------------------------------

TZtActionSetListBox::TZtActionSetListBox(TActionSetForm* AForm)
    : QListWidget(AForm), FForm(AForm) {
  setAcceptDrops(true);
  setDragEnabled(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  // Qt's own drop indicator is off because paintEvent draws the red line instead.
  setDropIndicatorShown(false);
}

int TZtActionSetListBox::ItemAtPoint(const QPoint& APoint) const {
  // A point below the last entry or in an empty list gives -1.
  const QModelIndex I = indexAt(APoint);
  return I.isValid() ? I.row() : -1;
}

void TZtActionSetListBox::TrackDrag(const QPoint& APoint, QObject* ASource) {
  // Only a drag that began in this list has a dragged row; a command from the other list passes
  // -1. The viewport is repainted only when the index changes, as move events arrive in quick
  // succession.
  const int Dragged = ASource == this ? currentRow() : -1;
  const int Index = ActionSetInsertIndex(ItemAtPoint(APoint), count(), Dragged);
  if (Index != FInsertIndex) {
    FInsertIndex = Index;
    viewport()->update();
  }
}

void TZtActionSetListBox::EndDrag() {
  FInsertIndex = -1;
  viewport()->update();
}

// A drag from this list moves the entry, one from ListBox1 inserts the command that is current
// there, and another source changes nothing. The target index is worked out from count() before
// the form refills the list. In each case EndDrag removes the line.
void TZtActionSetListBox::DropAt(const QPoint& APoint, QObject* ASource) {
  const int At = ItemAtPoint(APoint);
  if (ASource == this) {
    const int From = currentRow();
    if (From >= 0) FForm->MoveEntry(From, ActionSetDropIndex(At, count(), From));
  } else if (ASource == FForm->ListBox1 && FForm->CurrentCommands()) {
    IZtListedAction* A = FForm->CurrentCommands()->GetAction(FForm->ListBox1->currentRow());
    if (A) FForm->InsertCommand(ActionSetDropIndex(At, count(), -1), A);
  }
  EndDrag();
}

void TZtActionSetListBox::dragEnterEvent(QDragEnterEvent* Event) {
  if (Event->source() == this || Event->source() == FForm->ListBox1) {
    Event->acceptProposedAction();
    TrackDrag(Event->position().toPoint(), Event->source());
  } else {
    Event->ignore();
  }
}

void TZtActionSetListBox::dragMoveEvent(QDragMoveEvent* Event) {
  if (Event->source() == this || Event->source() == FForm->ListBox1) {
    Event->acceptProposedAction();
    TrackDrag(Event->position().toPoint(), Event->source());
  } else {
    Event->ignore();
    // A source that is not accepted must not leave an earlier insertion line standing.
    EndDrag();
  }
}

void TZtActionSetListBox::dragLeaveEvent(QDragLeaveEvent*) { EndDrag(); }

void TZtActionSetListBox::dropEvent(QDropEvent* Event) {
  // An item view deletes the dragged rows from its list when a drag ends as a move. The drop has
  // already changed the set and refilled the list, so the action is forced to copy to keep Qt from
  // removing rows itself.
  Event->setDropAction(Qt::CopyAction);
  Event->accept();
  DropAt(Event->position().toPoint(), Event->source());
}

void TZtActionSetListBox::paintEvent(QPaintEvent* Event) {
  // The items are painted first so that the line lies on top of them.
  QListWidget::paintEvent(Event);
  // An empty list has no item to place the line by, so none is drawn, although a drop there still
  // inserts.
  if (FInsertIndex < 0 || count() == 0) return;
  QPainter P(viewport());
  // Along the top edge of the entry at the index, or the bottom edge of the last one.
  const bool After = FInsertIndex >= count();
  const QRect R = visualItemRect(item(After ? count() - 1 : FInsertIndex));
  // With three unscrolled entries 25 high, index 1 puts the line at 25, the top of the second
  // entry; index 3 uses the last entry, whose bottom is 74, and puts it at 73.
  const int Y = After ? R.bottom() - 1 : R.top();
  P.fillRect(QRect(R.left(), Y, R.width(), 3), Qt::red);
}

// ---------------------------------------------------------------------------------------------

TActionSetForm::TActionSetForm(QWidget* AParent) : QDialog(AParent) {
  setWindowTitle("Minibar Button Sets");
  setFixedSize(603, 341);
  auto* Label1 = new QLabel("Available Commands:", this);
  Label1->setGeometry(8, 8, 140, 13);
  auto* Label2 = new QLabel("Minibar Command Sets:", this);
  Label2->setGeometry(284, 8, 150, 13);
  ComboBox1 = new QComboBox(this);
  ComboBox1->setGeometry(8, 24, 225, 21);
  ListBox1 = new QListWidget(this);
  ListBox1->setGeometry(8, 51, 225, 279);
  ListBox1->setItemDelegate(new TActionSetItemDelegate(this, false));
  ListBox1->setDragEnabled(true);
  ListBox1->setDragDropMode(QAbstractItemView::DragOnly);
  AddButton = new QToolButton(this);
  AddButton->setText(">");
  AddButton->setGeometry(239, 51, 39, 25);
  AddButton->setEnabled(false);
  ListBox2 = new TZtActionSetListBox(this);
  ListBox2->setGeometry(284, 51, 225, 279);
  ListBox2->setItemDelegate(new TActionSetItemDelegate(this, true));
  ComboBox2 = new QComboBox(this);
  ComboBox2->setGeometry(284, 24, 225, 21);
  auto Button = [this](const char* Text, int Top) {
    auto* B = new QPushButton(Text, this);
    B->setGeometry(520, Top, 75, 25);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then press
    // one of them.
    B->setAutoDefault(false);
    return B;
  };
  NewSetButton = Button("New Set", 24);
  DeleteSetButton = Button("Delete Set", 55);
  AddBreakButton = Button("Add Break", 92);
  AddWrapButton = Button("Add Wrap", 123);
  DeleteButton = Button("Delete", 154);
  CloseButton = Button("Close", 190);
  // Placed at the foot of the lists, whose lower edge is at 51 + 279 = 330; the top comes to 306.
  ResetButton = Button("Reset", 51 + 279 - 24);
  AddBreakButton->setEnabled(false);
  AddWrapButton->setEnabled(false);
  DeleteButton->setEnabled(false);
  // Stays hidden until LoadActionSets finds a default setup to go back to.
  ResetButton->setVisible(false);
  setTabOrder(ComboBox1, ListBox1);
  setTabOrder(ListBox1, ListBox2);
  setTabOrder(ListBox2, ComboBox2);
  setTabOrder(ComboBox2, NewSetButton);
  setTabOrder(NewSetButton, DeleteSetButton);
  setTabOrder(DeleteSetButton, CloseButton);
  setTabOrder(CloseButton, AddBreakButton);
  setTabOrder(AddBreakButton, AddWrapButton);
  setTabOrder(AddWrapButton, DeleteButton);
  setTabOrder(DeleteButton, ResetButton);

  // Closing only ends the dialog; the edits are already in the sets, so there is nothing to apply
  // or to take back.
  connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { RefreshCommands(); });
  connect(ComboBox2, &QComboBox::currentIndexChanged, this, [this] { RefreshSet(); });
  // At most one of the two lists keeps a selection. The current row is cleared too, because
  // UpdateButtons and the button handlers go by currentRow().
  connect(ListBox1, &QListWidget::itemPressed, this, [this] {
    ListBox2->clearSelection();
    ListBox2->setCurrentRow(-1, QItemSelectionModel::Clear);
    UpdateButtons();
  });
  connect(ListBox2, &QListWidget::itemPressed, this, [this] {
    ListBox1->clearSelection();
    ListBox1->setCurrentRow(-1, QItemSelectionModel::Clear);
    UpdateButtons();
  });
  // The button appends: Count() is the index just past the last entry. A drop, by contrast, picks
  // its own place.
  connect(AddButton, &QToolButton::clicked, this, [this] {
    TZtActionSet* Set = CurrentSet();
    const TZtActionsList* L = CurrentCommands();
    if (Set && L && L->GetAction(ListBox1->currentRow()))
      InsertCommand(Set->Count(), L->GetAction(ListBox1->currentRow()));
  });
  connect(NewSetButton, &QPushButton::clicked, this, [this] { NewSet(); });
  connect(DeleteSetButton, &QPushButton::clicked, this, [this] {
    if (TZtActionSet* Set = CurrentSet()) FActionSets->ActionSets().Delete(Set);
    FillSetCombo(0);
  });
  auto InsertBreak = [this](TZtActionSequenceBreak Kind) {
    TZtActionSet* Set = CurrentSet();
    const int Row = ListBox2->currentRow();
    // A break goes in at a selected entry other than the first. With four entries the rows 1 to 3
    // are accepted and row 0 is refused, the same range for which UpdateButtons enables the two
    // buttons.
    if (!Set || Row <= 0 || Row >= Set->Count()) return;
    if (Kind == sbGroupBreak)
      Set->InsertGroupBreak(Row);
    else
      Set->InsertWraparound(Row);
    RefreshSet();
  };
  // InsertBreak is a local of the constructor, so the handler has to capture it by value to
  // outlive it.
  connect(AddBreakButton, &QPushButton::clicked, this, [=] { InsertBreak(sbGroupBreak); });
  connect(AddWrapButton, &QPushButton::clicked, this, [=] { InsertBreak(sbWrapAround); });
  connect(DeleteButton, &QPushButton::clicked, this, [this] {
    TZtActionSet* Set = CurrentSet();
    if (Set && ListBox2->currentRow() >= 0) Set->Delete(ListBox2->currentRow());
    RefreshSet();
  });
  connect(ResetButton, &QPushButton::clicked, this, [this] {
    if (!FActionSets) return;
    FActionSets->ResetActionSets();
    FillSetCombo(0);
    // The index after the last category stands for all commands, as in LoadActionSets.
    ComboBox1->setCurrentIndex(FActionSets->Actions().Categories().Count());
    RefreshSet();
  });
  CentreOnScreen(*this);
}

void TActionSetForm::LoadActionSets(TZtMinibarActionSet* AActionSets) {
  // Only the pointer is kept, so the sets must outlive their use by the form.
  FActionSets = AActionSets;
  std::vector<std::string> Names;
  FActionSets->Actions().Categories().Enumerate(Names);
  {
    // Adding the first item to an empty combo box changes its index and would call RefreshCommands
    // while the names are still being filled in. The signal is blocked and the refresh is made
    // once at the end.
    const QSignalBlocker Block(ComboBox1);
    ComboBox1->clear();
    for (const std::string& N : Names) ComboBox1->addItem(SetFormQt(N));
    // With three categories this is index 3, the entry after them, for which CurrentCommands
    // answers the whole list of actions.
    ComboBox1->setCurrentIndex(FActionSets->Actions().Categories().Count());
  }
  ResetButton->setVisible(bool(FActionSets->OnDefaultSetup()));
  FillSetCombo(0);
  RefreshCommands();
}

void TActionSetForm::FillSetCombo(int ASelect) {
  std::vector<std::string> Names;
  FActionSets->ActionSets().Enumerate(Names);
  {
    const QSignalBlocker Block(ComboBox2);
    ComboBox2->clear();
    for (const std::string& N : Names) ComboBox2->addItem(SetFormQt(N));
    // ASelect is limited to the names there are: 5 with two names becomes 1. The empty case is
    // tested first because std::clamp needs a lower bound no greater than the upper one, and 0 to
    // -1 would break that.
    ComboBox2->setCurrentIndex(Names.empty() ? -1 : std::clamp(ASelect, 0, int(Names.size()) - 1));
  }
  // Called directly because the blocked signal did not do it; the set can also be a different one
  // at an unchanged index.
  RefreshSet();
}

TZtActionSet* TActionSetForm::CurrentSet() const {
  return FActionSets ? FActionSets->ActionSets().GetActionSet(ComboBox2->currentIndex()) : nullptr;
}

const TZtActionsList* TActionSetForm::CurrentCommands() const {
  if (!FActionSets) return nullptr;
  TZtAllActions& All = FActionSets->Actions();
  // No category at the chosen index means that the commands are not filtered.
  if (TZtActionsCategory* C = All.Categories().GetCategory(ComboBox1->currentIndex())) return C;
  return &All;
}

void TActionSetForm::RefreshCommands() {
  ListBox1->clear();
  // Only the number of rows matters; the delegate draws their content.
  if (const TZtActionsList* L = CurrentCommands())
    for (int i = 0; i < L->Count(); ++i) ListBox1->addItem(QString());
  UpdateButtons();
}

void TActionSetForm::RefreshSet() {
  // Has to be read before clear(), which resets it. The row is chosen again if it still exists:
  // after deleting row 2 of four entries, row 2 is the entry that followed, while deleting row 3
  // leaves nothing selected.
  const int Row = ListBox2->currentRow();
  ListBox2->clear();
  const TZtActionSet* Set = CurrentSet();
  ComboBox2->setEnabled(FActionSets && FActionSets->ActionSets().Count() > 0);
  if (Set)
    for (int i = 0; i < Set->Count(); ++i) ListBox2->addItem(QString());
  if (Set && Row >= 0 && Row < Set->Count()) ListBox2->setCurrentRow(Row);
  UpdateButtons();
}

void TActionSetForm::UpdateButtons() {
  const TZtActionSet* Set = CurrentSet();
  const int Row = ListBox2->currentRow();
  // An item can be current without being selected, so both are checked. EntrySelected also implies
  // a set, which is why Set->Count() can be read after it below.
  const bool EntrySelected = Set && Row >= 0 && ListBox2->currentItem() &&
                             ListBox2->currentItem()->isSelected();
  AddButton->setEnabled(Set && ListBox1->currentRow() >= 0 && ListBox1->currentItem() &&
                        ListBox1->currentItem()->isSelected());
  AddBreakButton->setEnabled(EntrySelected && Row > 0 && Row < Set->Count());
  AddWrapButton->setEnabled(EntrySelected && Row > 0 && Row < Set->Count());
  DeleteButton->setEnabled(EntrySelected);
}

void TActionSetForm::InsertCommand(int AIndex, IZtListedAction* AAction) {
  TZtActionSet* Set = CurrentSet();
  if (!Set || !AAction) return;
  // Count() is a valid index here and appends; anything outside 0 to Count() is pulled to the
  // nearer end. The action goes in through its platform interface, and the delegate casts it back
  // to a listed action for drawing.
  Set->Insert(std::clamp(AIndex, 0, Set->Count()), static_cast<IZtPlatformAction*>(AAction));
  RefreshSet();
}

void TActionSetForm::MoveEntry(int AFrom, int ATo) {
  TZtActionSet* Set = CurrentSet();
  // Both indexes must name existing entries: with three entries 0 to 2 are accepted, and 3, which
  // InsertCommand would take, does nothing.
  if (!Set || AFrom < 0 || AFrom >= Set->Count() || ATo < 0 || ATo >= Set->Count()) return;
  Set->Move(AFrom, ATo);
  RefreshSet();
}

void TActionSetForm::NewSet() {
  if (!FActionSets) return;
  const std::string Name =
      AskNewSetName ? AskNewSetName() : TNewSetForm::Execute(FActionSets, this);
  // An empty name is how a cancelled dialog reports itself.
  if (Name.empty()) return;
  FActionSets->ActionSets().Add(Name);
  // The new set is the last one, so Count() - 1 selects it.
  FillSetCombo(FActionSets->ActionSets().Count() - 1);
}

// ---------------------------------------------------------------------------------------------

TNewSetForm::TNewSetForm(TZtMinibarActionSet* AActionSets, QWidget* AParent)
    : QDialog(AParent), FActionSets(AActionSets) {
  setWindowTitle("New Action Set");
  setFixedSize(281, 82);
  auto* Label = new QLabel("New Action Set Name:", this);
  Label->setGeometry(8, 19, 112, 13);
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName("NewActionSet");
  Edit1->setGeometry(121, 16, 152, 21);
  OkButton = new QPushButton("OK", this);
  OkButton->setGeometry(117, 48, 75, 25);
  OkButton->setDefault(true);
  auto* Cancel = new QPushButton("Cancel", this);
  Cancel->setGeometry(198, 48, 75, 25);
  connect(OkButton, &QPushButton::clicked, this, [this] { Confirm(); });
  connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
  CentreOnScreen(*this);
}

void TNewSetForm::Confirm() {
  const std::string Name = Trim(Edit1->text().toStdString());
  // Checks the trimmed name against the existing sets, so the pointer given to the constructor
  // must not be null.
  const std::string Error = NewActionSetNameError(Name, FActionSets->ActionSets());
  if (!Error.empty()) {
    MessageDlg(Error, mtError, mbOKOnly);
    // The rejected name is selected so that typing replaces it.
    Edit1->selectAll();
    return;
  }
  accept();
}

std::string TNewSetForm::Execute(TZtMinibarActionSet* AActionSets, QWidget* AParent) {
  TNewSetForm Form(AActionSets, AParent);
  if (Form.exec() != QDialog::Accepted) return {};
  // Trimmed the same way as in Confirm, so the caller gets exactly the name that was checked.
  return Trim(Form.Edit1->text().toStdString());
}

// Returns when the editor is closed. The result of exec() is not needed, since the sets were
// changed while it was open.
void CustomiseActionSets(TZtMinibarActionSet& AActionSets, const std::string& ACaption) {
  TActionSetForm Form(QApplication::activeWindow());
  Form.LoadActionSets(&AActionSets);
  if (!ACaption.empty()) Form.setWindowTitle(SetFormQt(ACaption));
  Form.exec();
}

} // namespace hulvane
