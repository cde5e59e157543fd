/*
 * Implements small widgets that tie Qt's events to some state of their own. The colour list stores
 * a colour with its item and its delegate paints it. The two font boxes write the chosen entry
 * into their own font, and signal blockers keep filling the list or following the font from
 * setting the font again. The tiled background and the file catcher are no widgets: they watch
 * their form or owner through an event filter and step in at show, paint or drag and drop.
 */
#include "controls/ui/ZtSmallControls.h"

#include <QColorDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontDatabase>
#include <QMainWindow>
#include <QMdiArea>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QUrl>

#include "foundation/ZtWinTools.h"

namespace hulvane {

namespace {

// The role under which an item keeps its colour. It lies in the user range, so it can't collide
// with Qt's own roles such as the text.
constexpr int ColorSwatchRole = Qt::UserRole + 7;

class TColorListDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return QSize(100, 16);
  }
  void paint(QPainter* P, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    const QRect R = Option.rect;
    const bool Selected = Option.state & QStyle::State_Selected;
    P->fillRect(R, Option.palette.color(Selected ? QPalette::Highlight : QPalette::Base));
    P->setPen(Option.palette.color(Selected ? QPalette::HighlightedText : QPalette::Text));
    // The text starts past the swatch, which is as wide as the row is high: in a row of 16 it
    // begins 18 pixels from the left.
    P->drawText(QRect(R.left() + R.height() + 2, R.top(), R.width() - R.height() - 2, R.height()),
                Qt::AlignLeft | Qt::AlignVCenter, Index.data(Qt::DisplayRole).toString());
    // A square one pixel inside the item's height.
    P->setPen(Qt::black);
    P->setBrush(Index.data(ColorSwatchRole).value<QColor>());
    P->drawRect(QRect(QPoint(R.left() + 1, R.top() + 1),
                      QPoint(R.left() + R.height() - 2, R.bottom() - 1)));
  }
};

// Shows entries in the font they stand for. In style mode it varies the combo's font by row;
// otherwise it takes the entry's text as the family name.
class TFontItemDelegate : public QStyledItemDelegate {
public:
  TFontItemDelegate(QComboBox* ACombo, bool AStyles) : QStyledItemDelegate(ACombo), FCombo(ACombo), FStyles(AStyles) {}
  void paint(QPainter* P, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    const QRect R = Option.rect;
    const bool Selected = Option.state & QStyle::State_Selected;
    P->fillRect(R, Option.palette.color(Selected ? QPalette::Highlight : QPalette::Base));
    P->setPen(Option.palette.color(Selected ? QPalette::HighlightedText : QPalette::Text));
    QFont F = FCombo->font();
    if (FStyles) {
      // The row number carries the meaning: 1 is bold, 2 italic, 3 both. This must match the order
      // in which TZtFontStyleComboBox fills its items.
      F.setBold(Index.row() == 1 || Index.row() == 3);
      F.setItalic(Index.row() == 2 || Index.row() == 3);
    } else {
      F = QFont(Index.data().toString());
    }
    F.setUnderline(false);
    F.setStrikeOut(false);
    // Text is sized to the row, not to the combo's font: a row of 20 gives 16 pixels, and a row
    // under 10 stays at 6.
    F.setPixelSize(std::max(R.height() - 4, 6));
    P->setFont(F);
    P->drawText(R.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, Index.data().toString());
  }

private:
  QComboBox* FCombo;
  bool FStyles;
};

} // namespace

// ---------------------------------------------------------------------------------------------

TZtColorListBox::TZtColorListBox(QWidget* AParent) : QListWidget(AParent) {
  // A view doesn't take ownership of its delegate, so the list is made its parent to have it
  // deleted along with the list.
  setItemDelegate(new TColorListDelegate(this));
  // Fits the delegate's fixed size hint; the view may measure one row and use it for the rest.
  setUniformItemSizes(true);
}

void TZtColorListBox::AddColor(const std::string& AName, QColor AColor) {
  // Creating the item with the list as parent appends it and hands it over. Names aren't checked
  // for duplicates; the lookup by name finds the first.
  auto* Item = new QListWidgetItem(QString::fromStdString(AName), this);
  Item->setData(ColorSwatchRole, AColor);
}

int TZtColorListBox::IndexOfColorName(const std::string& AName) const {
  for (int i = 0; i < count(); ++i)
    if (SameText(item(i)->text().toStdString(), AName)) return i;
  return -1;
}

QColor TZtColorListBox::GetColor(int AIndex) const {
  // item gives null for an index out of range, which then reads as black.
  const QListWidgetItem* Item = item(AIndex);
  return Item ? Item->data(ColorSwatchRole).value<QColor>() : QColor(Qt::black);
}

// Doesn't report the change: OnChange is called through DoChange after an edit, not when code sets
// a colour.
void TZtColorListBox::SetColor(int AIndex, QColor AValue) {
  if (QListWidgetItem* Item = item(AIndex)) Item->setData(ColorSwatchRole, AValue);
  viewport()->update();
}

QColor TZtColorListBox::GetColorByName(const std::string& AName) const {
  const int I = IndexOfColorName(AName);
  return I >= 0 ? GetColor(I) : QColor(Qt::black);
}

void TZtColorListBox::SetColorByName(const std::string& AName, QColor AValue) {
  const int I = IndexOfColorName(AName);
  if (I >= 0)
    SetColor(I, AValue);
  else
    viewport()->update();
}

void TZtColorListBox::DoChange(int AIndex, const std::string& AName, QColor AColor) {
  if (OnChange) OnChange(this, AIndex, AName, AColor);
}

void TZtColorListBox::EditColor() {
  const int I = currentRow();
  if (I < 0 || !item(I)) return;
  QColor C = GetColor(I);
  bool Ok;
  // When set, ChooseColor stands in for the dialog and changes C in place. The dialog signals a
  // cancel by returning an invalid colour.
  if (ChooseColor) {
    Ok = ChooseColor(C);
  } else {
    C = QColorDialog::getColor(C, this);
    Ok = C.isValid();
  }
  if (!Ok) return;
  // The colour is stored before the change is reported, so a handler that calls GetColor already
  // sees the new one.
  SetColor(I, C);
  DoChange(I, item(I)->text().toStdString(), C);
}

void TZtColorListBox::mouseDoubleClickEvent(QMouseEvent* Event) {
  QListWidget::mouseDoubleClickEvent(Event);
  if (!FReadOnly) EditColor();
}

// ---------------------------------------------------------------------------------------------

TZtFontStyleCustomComboBox::TZtFontStyleCustomComboBox(QWidget* AParent) : QComboBox(AParent) {}

TZtFontTypefaceComboBox::TZtFontTypefaceComboBox(QWidget* AParent)
    : TZtFontStyleCustomComboBox(AParent) {
  setItemDelegate(new TFontItemDelegate(this, false));
  connect(this, &QComboBox::currentIndexChanged, this, [this](int I) {
    // No selection keeps the present font.
    if (I < 0) return;
    QFont F = font();
    F.setFamily(itemText(I));
    // setFont sends a FontChange event at once. With signals blocked, changeEvent leaves the
    // selection alone and doesn't look the family up again.
    const QSignalBlocker Block(this);
    setFont(F);
  });
}

void TZtFontTypefaceComboBox::FillItems() {
  // Adding items to an empty combo selects the first one, and without the blocker that would make
  // it the control's typeface. The selection is taken from the font instead, or is none when its
  // family isn't listed.
  const QSignalBlocker Block(this);
  clear();
  addItems(QFontDatabase::families());
  setCurrentIndex(findText(font().family()));
}

void TZtFontTypefaceComboBox::SelectTypeface(const QString& AName) {
  int Index = AName.isEmpty() ? -1 : findText(AName, Qt::MatchFixedString);
  if (Index < 0 && !AName.isEmpty()) {
    // Finds the first entry not sorting before the name, letter case aside. In Arial, Courier,
    // Times the name Georgia goes to index 2, before Times.
    Index = 0;
    while (Index < count() && QString::compare(itemText(Index), AName, Qt::CaseInsensitive) < 0) ++Index;
    insertItem(Index, AName);
  }
  // Signals are open here, so a new selection also puts the typeface into the control's font
  // through the handler set in the constructor.
  setCurrentIndex(Index);
}

void TZtFontTypefaceComboBox::changeEvent(QEvent* Event) {
  // Follows a font set from outside. The check for blocked signals passes over changes the control
  // makes itself, and the blocker inside keeps the new selection from setting the font once more.
  if (Event->type() == QEvent::FontChange && !signalsBlocked()) {
    const QSignalBlocker Block(this);
    setCurrentIndex(findText(font().family()));
  }
  QComboBox::changeEvent(Event);
}

TZtFontStyleComboBox::TZtFontStyleComboBox(QWidget* AParent) : TZtFontStyleCustomComboBox(AParent) {
  setItemDelegate(new TFontItemDelegate(this, true));
  // Index 0 and no selection both give the regular style. Underline and strikeout are cleared, as
  // the list has no entry for them.
  connect(this, &QComboBox::currentIndexChanged, this, [this](int I) {
    QFont F = font();
    F.setBold(I == 1 || I == 3);
    F.setItalic(I == 2 || I == 3);
    F.setUnderline(false);
    F.setStrikeOut(false);
    setFont(F);
  });
}

void TZtFontStyleComboBox::FillItems() {
  // Without the blocker, filling the list would select the first entry and reset the font to
  // regular before its style is read below.
  const QSignalBlocker Block(this);
  clear();
  addItems({"Regular", "Bold", "Italic", "Bold Italic"});
  const QFont F = font();
  setCurrentIndex(FontStyleIndex(F.bold(), F.italic(), F.underline(), F.strikeOut()));
}

// ---------------------------------------------------------------------------------------------

TZtPaintFormClient::TZtPaintFormClient(QWidget* AForm) : QObject(AForm), FForm(AForm) {
  if (AForm) AForm->installEventFilter(this);
}

void TZtPaintFormClient::Install() {
  // Installs once. A first show without a usable picture leaves the flag unset, so a later show
  // tries again.
  if (FHandlerAssigned || !FForm || FImage.isNull() || FImage.width() <= 0 || FImage.height() <= 0)
    return;
  QWidget* Window = FForm;
  // In an MDI main window the area's viewport covers the form, so the tiles have to go there to be
  // seen.
  if (auto* Main = qobject_cast<QMainWindow*>(FForm.data()))
    if (auto* Mdi = qobject_cast<QMdiArea*>(Main->centralWidget())) Window = Mdi->viewport();
  FPainted = Window;
  // The form already has the filter from the constructor; only another window needs it added.
  if (Window != FForm) Window->installEventFilter(this);
  FHandlerAssigned = true;
  Window->update();
}

bool TZtPaintFormClient::PaintTiles(QWidget* AWindow) {
  // A picture emptied after installing paints nothing: its zero size cannot be tiled.
  if (!AWindow || FImage.isNull() || FImage.width() <= 0 || FImage.height() <= 0) return false;
  // Qt allows painting on a widget only while it handles a paint event, which is when eventFilter
  // calls this.
  QPainter P(AWindow);
  for (const TZtTileRect& T :
       hulvane::PaintTiles(FImage.width(), FImage.height(), AWindow->width(), AWindow->height(), FTileOptions))
    P.drawPixmap(T.Left, T.Top, FImage);
  return true;
}

bool TZtPaintFormClient::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == FForm && Event->type() == QEvent::Show) Install();
  if (FHandlerAssigned && Watched == FPainted && Event->type() == QEvent::Paint) {
    // The tiles are the window's background: a form with its own painting draws over them; the
    // MDI area's background would cover them, so its painting is replaced.
    const bool Painted = PaintTiles(FPainted);
    // True stops the event, which keeps the MDI area from painting itself. With an empty picture
    // the result is false, and the area paints its usual background.
    return Painted && FPainted != FForm;
  }
  return QObject::eventFilter(Watched, Event);
}

// ---------------------------------------------------------------------------------------------

TZtCatchFile::TZtCatchFile(QWidget* AOwner) : QObject(AOwner), FMyOwner(AOwner) {
  if (!AOwner) return;
  // Remembered so that the destructor can put the owner back as it was found.
  FOwnerAcceptedDrops = AOwner->acceptDrops();
  AOwner->setAcceptDrops(true);
  AOwner->installEventFilter(this);
}

TZtCatchFile::~TZtCatchFile() {
  // The pointer clears itself when the owner is destroyed, and then there is nothing left to
  // restore.
  if (!FMyOwner) return;
  FMyOwner->removeEventFilter(this);
  FMyOwner->setAcceptDrops(FOwnerAcceptedDrops);
}

bool TZtCatchFile::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched != FMyOwner) return QObject::eventFilter(Watched, Event);
  // Collects the names of local files and skips other links: two files and a web address give two
  // names. An empty result lets the event go on to the owner's own handling.
  auto LocalFiles = [](const QMimeData* Data) {
    std::vector<std::string> Names;
    if (Data)
      for (const QUrl& U : Data->urls())
        if (U.isLocalFile()) Names.push_back(U.toLocalFile().toStdString());
    return Names;
  };
  if (Event->type() == QEvent::DragEnter || Event->type() == QEvent::DragMove) {
    // QDragEnterEvent derives from QDragMoveEvent, so the cast holds for both event types.
    auto* Drag = static_cast<QDragMoveEvent*>(Event);
    if (!LocalFiles(Drag->mimeData()).empty()) {
      Drag->acceptProposedAction();
      return true;
    }
  } else if (Event->type() == QEvent::Drop) {
    auto* Drop = static_cast<QDropEvent*>(Event);
    const std::vector<std::string> Names = LocalFiles(Drop->mimeData());
    if (!Names.empty()) {
      // The drop is accepted and goes no further even when no handler is set, in line with what
      // the drag events promised.
      Drop->acceptProposedAction();
      if (OnCatchFiles) OnCatchFiles(this, Names);
      return true;
    }
  }
  return QObject::eventFilter(Watched, Event);
}

} // namespace hulvane
