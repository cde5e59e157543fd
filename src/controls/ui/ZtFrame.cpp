#include "controls/ui/ZtFrame.h"

#include <algorithm>

#include <QChildEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

namespace hulvane {

namespace {

// The widgets a layout places, with those of its nested layouts.
std::vector<QWidget*> LayoutWidgets(QLayout* ALayout) {
  std::vector<QWidget*> Result;
  if (ALayout == nullptr) return Result;
  for (int I = 0; I < ALayout->count(); ++I) {
    QLayoutItem* Item = ALayout->itemAt(I);
    if (QWidget* W = Item->widget()) Result.push_back(W);
    else if (QLayout* Nested = Item->layout()) {
      const std::vector<QWidget*> Inner = LayoutWidgets(Nested);
      Result.insert(Result.end(), Inner.begin(), Inner.end());
    }
  }
  return Result;
}

} // namespace

TZtFrame::TZtFrame(QWidget* AParent) : QWidget(AParent) {
  resize(320, 240);
  setAutoFillBackground(true);
  setMouseTracking(true);
  ApplyCursor();
}

TZtFrame::~TZtFrame() { ReleaseAllLinks(); }

QRect TZtFrame::ClientRect() const { return {0, 0, std::max(0, width() - ZtFrameBarWidth), height()}; }

void TZtFrame::SetvPosition(int Value) {
  FScroller.SetClientHeight(height());
  MoveChildren(FScroller.SetvPosition(Value));
}

void TZtFrame::SetRange(int Value) {
  FScroller.SetClientHeight(height());
  MoveChildren(FScroller.SetRange(Value));
}

void TZtFrame::MoveChildren(int Shift) {
  if (Shift != 0) {
    const std::vector<QWidget*> Managed = LayoutWidgets(layout());
    for (QObject* Child : children())
      if (auto* W = qobject_cast<QWidget*>(Child); W != nullptr && !W->isWindow() &&
                                                   std::find(Managed.begin(), Managed.end(), W) == Managed.end())
        W->move(W->x(), W->y() + Shift);
    PlaceLayout();
  }
  update(); // the content and the bar
}

void TZtFrame::PlaceLayout() {
  QLayout* Layout = layout();
  if (Layout == nullptr || FPlacing) return;
  FPlacing = true;
  // The layout places the content over its full height, one pixel clear of the bar; its widgets
  // then move up by the position.
  const QRect Client = ClientRect();
  const int Height = std::max(Client.height(), Layout->sizeHint().height());
  const QRect Target(0, 0, std::max(0, Client.width() - 1), Height);
  // Qt places the widgets again only when the rectangle changed; else they still carry the
  // offset of the last placing.
  int Shift = FPlacedOffset - FScroller.vPosition();
  if (Layout->geometry() != Target) {
    Layout->setGeometry(Target);
    Shift = -FScroller.vPosition();
  }
  if (Shift != 0)
    for (QWidget* W : LayoutWidgets(Layout)) W->move(W->x(), W->y() + Shift);
  FPlacedOffset = FScroller.vPosition();
  FPlacing = false;
}

void TZtFrame::ReleaseLayoutConstraint() {
  // The content may be taller than the frame: its layout must not make the frame grow.
  QLayout* Layout = layout();
  if (Layout == nullptr || Layout->sizeConstraint() == QLayout::SetNoConstraint) return;
  Layout->setSizeConstraint(QLayout::SetNoConstraint);
  setMinimumSize(0, 0);
}

void TZtFrame::UpdateRange() {
  std::vector<TZtFrameChild> Children;
  for (QObject* Child : children()) {
    auto* W = qobject_cast<QWidget*>(Child);
    if (W == nullptr || W->isWindow()) continue;
    // Children of a layout are aligned to the top; free ones stay where they were put.
    TZtFrameChild C;
    C.Visible = !W->isHidden();
    C.AlignedTop = true;
    C.Aligned = true;
    C.Top = W->y();
    C.Height = W->height();
    Children.push_back(C);
  }
  SetRange(ZtFrameContentRange(FScroller.vPosition(), Children));
}

bool TZtFrame::event(QEvent* Event) {
  if (Event->type() == QEvent::Polish || Event->type() == QEvent::LayoutRequest) ReleaseLayoutConstraint();
  const bool Result = QWidget::event(Event);
  switch (Event->type()) {
  case QEvent::Resize:
  case QEvent::LayoutRequest:
  case QEvent::Show:
    // The layout has just placed the content over the client area: put it at the position.
    PlaceLayout();
    UpdateRange();
    break;
  case QEvent::ChildAdded:
  case QEvent::ChildRemoved:
    if (static_cast<QChildEvent*>(Event)->child()->isWidgetType() && isVisible()) UpdateRange();
    break;
  default:
    break;
  }
  return Result;
}

void TZtFrame::paintEvent(QPaintEvent*) {
  QPainter Canvas(this);
  FScroller.SetControlHeight(height());
  const TZtFrameThumb Thumb = FScroller.Thumb();
  const QColor Workspace = palette().color(QPalette::Mid);
  const int Left = width() - ZtFrameBarWidth;
  Canvas.fillRect(QRect(Left, 0, ZtFrameBarWidth, height()), Workspace);
  Canvas.fillRect(QRect(Left + 1, Thumb.Top, 5, std::max(0, Thumb.Bottom - Thumb.Top)), palette().color(QPalette::Button));
  if (FScroller.ScrollBarHover())
    Canvas.fillRect(QRect(Left + 3, Thumb.Top + 2, 1, std::max(0, Thumb.Bottom - Thumb.Top - 4)), Workspace);
}

void TZtFrame::SetHover(bool Value) {
  if (Value == FScroller.ScrollBarHover()) return;
  FScroller.SetScrollBarHover(Value);
  ApplyCursor();
  update(QRect(width() - ZtFrameBarWidth, 0, ZtFrameBarWidth, height()));
}

void TZtFrame::ApplyCursor() {
  if (FScroller.ScrollBarHover() && FScroller.MouseState() != msScrollClient) setCursor(Qt::PointingHandCursor);
  else if (FScroller.MouseState() == msScrollClient) setCursor(Qt::ClosedHandCursor);
  else setCursor(Qt::OpenHandCursor);
}

void TZtFrame::mousePressEvent(QMouseEvent* Event) {
  if (Event->button() != Qt::LeftButton) return QWidget::mousePressEvent(Event);
  const QPoint P = Event->position().toPoint();
  FScroller.SetControlHeight(height());
  FScroller.SetClientHeight(height());
  if (OverBar(P.x())) FScroller.PressBar(P.y());
  else FScroller.PressClient(P.y());
  ApplyCursor();
}

void TZtFrame::mouseMoveEvent(QMouseEvent* Event) {
  const QPoint P = Event->position().toPoint();
  if (FScroller.MouseState() == msNoMouse) {
    SetHover(OverBar(P.x()));
    return;
  }
  MoveChildren(FScroller.Move(P.y()));
}

void TZtFrame::mouseReleaseEvent(QMouseEvent* Event) {
  if (Event->button() != Qt::LeftButton || !FScroller.Release()) return QWidget::mouseReleaseEvent(Event);
  ApplyCursor();
  update();
}

void TZtFrame::leaveEvent(QEvent* Event) {
  QWidget::leaveEvent(Event);
  if (FScroller.MouseState() != msScrollBar) SetHover(false);
}

} // namespace hulvane
