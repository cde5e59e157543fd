/*
 * Shows pen styles in a combo box whose items and selection are held by FModel, with Qt's own item
 * list as a copy. SyncItems brings that copy up to date after a setter, before the popup opens and
 * at each paint. A user's choice travels the other way, from the activated signal into the model
 * and then to OnChange. Both the closed box and the open list are painted by DrawItem, the latter
 * through the delegate.
 */
#include "controls/ui/ZtLineStyleCombo.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QStylePainter>

namespace hulvane {

namespace {

Qt::PenStyle LineStyleQtPen(TPenStyle Style) {
  switch (Style) {
  case psDash: return Qt::DashLine;
  case psDot: return Qt::DotLine;
  case psDashDot: return Qt::DashDotLine;
  case psDashDotDot: return Qt::DashDotDotLine;
  // Any value outside the four broken patterns is drawn as a solid line.
  default: return Qt::SolidLine;
  }
}

// Draws the list's items through the combo box.
class TLineStyleItemDelegate : public QStyledItemDelegate {
public:
  // The combo box is also the QObject parent, so it deletes the delegate with itself.
  explicit TLineStyleItemDelegate(TZtLineStyleComboBox* ACombo)
      : QStyledItemDelegate(ACombo), FCombo(ACombo) {}
  void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
             const QModelIndex& Index) const override {
    // EditPart is false here, so a row in the list shows its own style even while the closed box
    // shows "<different>".
    FCombo->DrawItem(*Painter, Index.row(), Option.rect,
                     (Option.state & QStyle::State_Selected) != 0, false);
  }
  QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    QSize S = QStyledItemDelegate::sizeHint(Option, Index);
    S.setHeight(std::max(S.height(), 16));
    return S;
  }

private:
  TZtLineStyleComboBox* FCombo;
};

} // namespace

TZtLineStyleComboBox::TZtLineStyleComboBox(QWidget* AParent) : QComboBox(AParent) {
  setEditable(false);
  setItemDelegate(new TLineStyleItemDelegate(this));
  // A model change only requests a repaint; paintEvent then copies the items.
  FModel.OnInvalidate = [this] { update(); };
  QObject::connect(this, &QComboBox::activated, this, [this](int Index) {
    if (FSyncing)
      return;
    // The model takes the choice before OnChange runs, so a handler already reads the new
    // SelectedStyle.
    FModel.Choose(Index);
    update();
    if (OnChange)
      OnChange(this);
  });
  SyncItems();
}

void TZtLineStyleComboBox::SyncItems() {
  const std::vector<std::string>& Items = FModel.Items();
  FSyncing = true;
  // The list is rebuilt only if the count or a text differs, which spares needless clearing on
  // each paint.
  bool Same = count() == static_cast<int>(Items.size());
  for (int i = 0; Same && i < count(); ++i)
    Same = itemText(i).toStdString() == Items[i];
  if (!Same) {
    clear();
    for (const std::string& S : Items)
      addItem(QString::fromStdString(S));
  }
  // Compared after the rebuild, since clear and addItem move Qt's current index themselves.
  if (currentIndex() != FModel.ItemIndex())
    setCurrentIndex(FModel.ItemIndex());
  FSyncing = false;
}

void TZtLineStyleComboBox::SetPictureWidth(int Value) {
  if (Value <= 0 || Value == FPictureWidth)
    return;
  FPictureWidth = Value;
  update();
}

void TZtLineStyleComboBox::SetSelectedStyle(TPenStyle Value) {
  FModel.SetSelectedStyle(Value);
  SyncItems();
}

void TZtLineStyleComboBox::SetState(TZtPenStyleState Value) {
  FModel.SetState(Value);
  SyncItems();
}

void TZtLineStyleComboBox::showPopup() {
  SyncItems();
  QComboBox::showPopup();
}

void TZtLineStyleComboBox::DrawItem(QPainter& Canvas, int Index, QRect Rect, bool Selected,
                                    bool EditPart) {
  const QPalette& P = palette();
  Canvas.fillRect(Rect, Selected ? P.color(QPalette::Highlight) : P.color(QPalette::Base));
  const QColor Ink = Selected ? P.color(QPalette::HighlightedText) : P.color(QPalette::Text);
  Canvas.setPen(Ink);
  Canvas.setFont(font());
  if (EditPart && FModel.ShowsVarious()) {
    Canvas.drawText(Rect, Qt::AlignLeft | Qt::AlignVCenter, "<different>");
  } else if (Index >= 0 && Index < static_cast<int>(FModel.Items().size())) {
    // For a rectangle at 0, 0 of 100 by 20 and a picture width of 32, the sample line runs from x
    // 3 to 34 at y 10, and the text starts at 43.
    Rect.adjust(3, 0, -3, 0);
    QRect TextRect = Rect;
    if (FPictureWidth > 0) {
      const QRect Sample(Rect.left(), Rect.top() + 2, FPictureWidth, Rect.height() - 4);
      const int Y = Sample.top() + Sample.height() / 2;
      Canvas.setPen(QPen(Ink, 1, LineStyleQtPen(FModel.ItemStyle(Index))));
      Canvas.drawLine(Sample.left(), Y, Sample.right(), Y);
      Canvas.setPen(Ink);
      TextRect.setLeft(Sample.right() + 1 + 8);
    }
    Canvas.drawText(TextRect, Qt::AlignLeft | Qt::AlignVCenter,
                    QString::fromStdString(FModel.Items()[Index]));
    if (OnDrawItem)
      OnDrawItem(this, Index, TextRect, Selected);
  }
}

void TZtLineStyleComboBox::paintEvent(QPaintEvent*) {
  SyncItems();
  QStylePainter Painter(this);
  QStyleOptionComboBox Option;
  initStyleOption(&Option);
  Option.currentText.clear();
  // The style draws just the frame and arrow; the content follows from DrawItem.
  Painter.drawComplexControl(QStyle::CC_ComboBox, Option);
  const QRect Edit = style()->subControlRect(QStyle::CC_ComboBox, &Option,
                                             QStyle::SC_ComboBoxEditField, this);
  DrawItem(Painter, currentIndex(), Edit, false, true);
}

} // namespace hulvane
