/*
 * A group box that collapses to its caption strip when the strip is clicked. Painting and hit
 * testing both use Geometry(), so the drawn strip and the clickable one agree. A press sets
 * FButtonDown, and the release calls SetState, which hides or shows the children, changes the
 * height limits and stores the new state. Loaded retrieves a stored state, at the latest when the
 * box is first shown.
 */
#include "controls/ui/ZtGroupBox.h"

#include <QApplication>
#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QStyle>
#include <QStyleOption>
#include <QVariant>

#include "controls/ZtControls.h"
#include "controls/ui/ZtControls.h"

namespace hulvane {

TZtGroupBox::TZtGroupBox(QWidget* AParent) : QWidget(AParent) {
  // Without tracking, moves arrive just while a button is held, and the hot state requires that
  // none is.
  setMouseTracking(true);
  UpdateMargins();
}

void TZtGroupBox::SetCaption(const QString& Value) {
  FCaption = Value;
  update();
}

// Negative, as Windows writes a font height that means the character size: 13 pixels give -13.
int TZtGroupBox::FontHeight() const { return -QFontInfo(font()).pixelSize(); }

TZtGroupBoxGeometry TZtGroupBox::Geometry() const {
  return GroupBoxGeometry(width(), height(), FontHeight(), FBorder, UxThemeActive(), FButtonDown);
}

std::string TZtGroupBox::OwnerName() const {
  if (!FOwnerName.empty())
    return FOwnerName;
  // Searches upwards from the parent for the nearest window or widget marked with the property.
  // Its object name is used, or its class name if it has none; with no match the result is empty.
  for (const QWidget* W = parentWidget(); W != nullptr; W = W->parentWidget()) {
    if (W->isWindow() || W->property("ztGroupBoxOwner").toBool()) {
      const QString Name = W->objectName();
      return Name.isEmpty() ? std::string(W->metaObject()->className()) : Name.toStdString();
    }
  }
  return {};
}

void TZtGroupBox::UpdateMargins() {
  // The platform's client area lies below a line of caption text, one pixel inside the edge.
  const int TextHeight = QFontMetrics(font()).height();
  const TRect Client =
      GroupBoxClientRect(TRect{1, TextHeight + 1, width() - 1, height() - 1}, FBorder);
  // Margins are distances from the edges, while Client holds coordinates, hence the subtractions:
  // with a width of 185 and Client.Right at 184 the right margin is 1.
  setContentsMargins(Client.Left, Client.Top, width() - Client.Right, height() - Client.Bottom);
}

void TZtGroupBox::SetBorder(int Value) {
  if (Value < 0)
    return;
  FBorder = Value;
  if (FState == gsCollapsed)
    setFixedHeight(CollapsedHeight());
  UpdateMargins();
  update();
}

QSize TZtGroupBox::sizeHint() const {
  // Without a layout QWidget gives an invalid hint, so a default size takes its place.
  QSize S = QWidget::sizeHint();
  if (!S.isValid())
    S = QSize(185, 105);
  if (FState == gsCollapsed)
    S.setHeight(CollapsedHeight());
  return S;
}

QSize TZtGroupBox::minimumSizeHint() const {
  if (FState == gsCollapsed)
    return QSize(0, CollapsedHeight());
  return QWidget::minimumSizeHint();
}

void TZtGroupBox::SetState(TZtGroupBoxState Value) {
  // Also protects the saved height: a second collapse would overwrite it with the collapsed one.
  if (Value == FState)
    return;
  FState = Value;
  const QObjectList Children = children();
  if (Value == gsCollapsed) {
    // Saved before setFixedHeight, which overwrites both the minimum and the maximum.
    FExpandedHeight = height();
    FExpandedMin = minimumHeight();
    FExpandedMax = maximumHeight();
    for (QObject* C : Children)
      if (auto* W = qobject_cast<QWidget*>(C); W && !W->isWindow())
        W->hide();
    setFixedHeight(CollapsedHeight());
  } else {
    // The limits are restored first, because the fixed height would otherwise clamp the resize.
    setMinimumHeight(FExpandedMin);
    setMaximumHeight(FExpandedMax);
    resize(width(), FExpandedHeight);
    for (QObject* C : Children)
      if (auto* W = qobject_cast<QWidget*>(C); W && !W->isWindow())
        W->show();
  }
  updateGeometry();
  GroupBoxFormStates().StoreGroupBoxState(*this);
}

void TZtGroupBox::Loaded() {
  // Set first, so that showEvent does not load the box a second time.
  FLoaded = true;
  if (!isEnabled())
    for (QObject* C : children())
      if (auto* W = qobject_cast<QWidget*>(C))
        W->setEnabled(false);
  GroupBoxFormStates().RetrieveGroupBoxState(*this);
}

void TZtGroupBox::showEvent(QShowEvent* Event) {
  QWidget::showEvent(Event);
  if (!FLoaded)
    Loaded();
}

void TZtGroupBox::changeEvent(QEvent* Event) {
  // The top margin includes a line of caption text, so it changes with the font.
  if (Event->type() == QEvent::FontChange)
    UpdateMargins();
  QWidget::changeEvent(Event);
}

void TZtGroupBox::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  UpdateMargins();
  // The parent (an edit frame) recomputes its layout and scroll range.
  if (QWidget* P = parentWidget())
    QApplication::postEvent(P, new QEvent(QEvent::LayoutRequest));
}

bool TZtGroupBox::InStrip(QPoint P) const {
  const TRect S = Geometry().Strip;
  // Right and bottom are exclusive: a strip from 0 to 20 contains y = 19 but not 20.
  return P.x() >= S.Left && P.x() < S.Right && P.y() >= S.Top && P.y() < S.Bottom;
}

void TZtGroupBox::mousePressEvent(QMouseEvent* Event) {
  if (Event->button() == Qt::LeftButton && InStrip(Event->position().toPoint())) {
    FButtonDown = true;
    update();
    Event->accept();
    return;
  }
  Event->ignore(); // the widget beneath takes it
}

void TZtGroupBox::mouseReleaseEvent(QMouseEvent* Event) {
  if (Event->button() == Qt::LeftButton && FButtonDown) {
    FButtonDown = false;
    update();
    // OnChanging still sees the old state, OnChange the new one.
    if (OnChanging)
      OnChanging(this);
    SetState(FState == gsExpanded ? gsCollapsed : gsExpanded);
    if (OnChange)
      OnChange(this);
    Event->accept();
    return;
  }
  Event->ignore();
}

void TZtGroupBox::SetButtonHot(bool Value) {
  // Moves arrive constantly, so an unchanged value must not cause a repaint.
  if (Value == FButtonHot)
    return;
  FButtonHot = Value;
  update();
}

void TZtGroupBox::mouseMoveEvent(QMouseEvent* Event) {
  if (UxThemeActive() && isEnabled())
    SetButtonHot(Event->buttons() == Qt::NoButton && Event->modifiers() == Qt::NoModifier &&
                 InStrip(Event->position().toPoint()));
  if (!FButtonDown)
    Event->ignore();
}

void TZtGroupBox::leaveEvent(QEvent* Event) {
  SetButtonHot(false);
  QWidget::leaveEvent(Event);
}

void TZtGroupBox::paintEvent(QPaintEvent*) {
  QPainter Canvas(this);
  const TZtGroupBoxGeometry G = Geometry();
  QStyleOptionFrame Frame;
  Frame.initFrom(this);
  Frame.rect = ToQRect(G.Frame);
  Frame.lineWidth = 1;
  Frame.features = QStyleOptionFrame::None;
  style()->drawPrimitive(QStyle::PE_FrameGroupBox, &Frame, &Canvas, this);

  // Pressed takes precedence over disabled, and disabled over hot.
  int State = zbsNormal;
  if (FButtonDown)
    State = zbsPressed;
  else if (!isEnabled())
    State = zbsDisabled;
  else if (FButtonHot)
    State = zbsHot;
  const QRect Strip = ToQRect(G.Strip);
  DrawPushButtonFrame(Canvas, Strip, State);

  const QColor Content = isEnabled() ? palette().color(QPalette::ButtonText)
                                     : palette().color(QPalette::Disabled, QPalette::ButtonText);
  const QRect Text = ToQRect(G.TextRect);
  Canvas.setPen(Content);
  Canvas.setFont(font());
  Canvas.drawText(Text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                  QFontMetrics(font()).elidedText(FCaption, Qt::ElideRight, Text.width()));
  // The glyph: up while expanded (a click collapses), down while collapsed.
  QPolygon Arrow;
  for (const TPoint& P :
       FlatArrowTriangle(G.GlyphRect, 3, FState == gsExpanded ? adUp : adDown))
    Arrow << QPoint(P.X, P.Y);
  // The glyph shifts by a pixel in both directions while the button is down.
  if (FButtonDown)
    Arrow.translate(1, 1);
  Canvas.setBrush(Content);
  Canvas.drawPolygon(Arrow);
}

} // namespace hulvane
