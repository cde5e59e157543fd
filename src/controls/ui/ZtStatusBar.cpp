/*
 * Paints a row of panels side by side and routes clicks, hints and popup menus to the panel under
 * the pointer. A paint clears the bar, frames each panel and lets it draw itself; while progress
 * is enabled, one panel shows the percentage bar and another the message instead of their own
 * text. Changes of look are queued with update(), but panel text and progress values repaint at
 * once, so they show even while a calculation holds up the event loop. The mouse, menu and tooltip
 * handlers share FMousePanel, the panel last found under the pointer.
 */
#include "controls/ui/ZtStatusBar.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QStyle>
#include <QStyleOptionProgressBar>
#include <QToolTip>

#include <algorithm>

namespace hulvane {

namespace {

QString StatusQt(const std::string& Text) { return QString::fromStdString(Text); }

// The text in the disabled look: embossed, a light copy one pixel down and right under a dark
// one.
void DrawStatusGrayedText(QPainter& P, const QPoint& At, const QString& Text,
                          const QPalette& Palette) {
  // drawText places the baseline, so the ascent turns the top-left position At into the point it
  // needs.
  const int Ascent = P.fontMetrics().ascent();
  P.setPen(Palette.color(QPalette::Light));
  P.drawText(At + QPoint(1, 1 + Ascent), Text);
  P.setPen(Palette.color(QPalette::Disabled, QPalette::WindowText));
  P.drawText(At + QPoint(0, Ascent), Text);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Panel

TZtStatusPanel::TZtStatusPanel(TZtStatusBar* ABar)
    : FBar(ABar), FFont(ABar->font()), FColor(ABar->palette().color(QPalette::Window)) {}

// Looks itself up in the bar's list, so no stored position can go stale. The answer is -1 while
// the bar does not hold the panel, and PanelRect turns that into an empty rectangle.
int TZtStatusPanel::Index() const {
  for (int i = 0; i < FBar->PanelCount(); ++i)
    if (FBar->Panel(i) == this) return i;
  return -1;
}

void TZtStatusPanel::Changed() { FBar->update(); }

void TZtStatusPanel::SetText(const std::string& Value) {
  // The idle timer sets every panel's text four times a second: an unchanged text costs nothing.
  if (Value == FText) return;
  FText = Value;
  // This paints just the panel's own area before returning. On a hidden bar the text is stored and
  // shows with the next paint.
  if (FBar->isVisible()) FBar->repaint(PanelRect());
}

void TZtStatusPanel::SetWidth(int32_t Value) {
  if (Value == FWidth) return;
  FWidth = Value;
  Changed();
}

void TZtStatusPanel::SetAlignment(TZtStatusAlignment Value) {
  FAlignment = Value;
  Changed();
}

// FFont is kept while the parent flag is set, so clearing the flag brings it back.
QFont TZtStatusPanel::Font() const { return FParentFont ? FBar->font() : FFont; }

void TZtStatusPanel::SetFont(const QFont& Value) {
  FFont = Value;
  FParentFont = false;
  Changed();
}

QColor TZtStatusPanel::Color() const {
  return FParentColor ? FBar->palette().color(QPalette::Window) : FColor;
}

void TZtStatusPanel::SetColor(const QColor& Value) {
  // An equal colour still has to go through while the bar's colour is in use: FColor starts as the
  // window colour, and setting that very colour must clear the parent flag.
  if (Value == FColor && !FParentColor) return;
  FColor = Value;
  FParentColor = false;
  Changed();
}

void TZtStatusPanel::SetParentColor(bool Value) {
  if (Value == FParentColor) return;
  FParentColor = Value;
  Changed();
}

void TZtStatusPanel::SetParentFont(bool Value) {
  if (Value == FParentFont) return;
  FParentFont = Value;
  Changed();
}

void TZtStatusPanel::SetGrayed(bool Value) {
  if (Value == FGrayed) return;
  FGrayed = Value;
  Changed();
}

void TZtStatusPanel::SetProgressBar(QProgressBar* Value) {
  if (!Value) {
    FProgressBar = nullptr;
    return;
  }
  // PanelRect is in the bar's coordinates, which fit a direct child of the bar.
  if (Value->parentWidget() != FBar) return;
  for (int i = 0; i < FBar->PanelCount(); ++i)
    if (FBar->Panel(i)->ProgressBar() == Value) return;
  FProgressBar = Value;
  Value->setGeometry(PanelRect().adjusted(2, 2, -2, -2));
}

QRect TZtStatusPanel::PanelRect() const { return FBar->PanelRect(Index()); }

// The embedded progress bar is not copied, because a control may belong to one panel at most; the
// panel also stays on its own bar.
void TZtStatusPanel::Assign(const TZtStatusPanel& Source) {
  FText = Source.FText;
  FWidth = Source.FWidth;
  FAlignment = Source.FAlignment;
  FFont = Source.FFont;
  FColor = Source.FColor;
  FParentColor = Source.FParentColor;
  FParentFont = Source.FParentFont;
  FPopupMenu = Source.FPopupMenu;
  FOnClick = Source.FOnClick;
  FOnDblClick = Source.FOnDblClick;
  FGrayed = Source.FGrayed;
  FHint = Source.FHint;
  Changed();
}

// Chooses between the percentage bar, the progress message and the panel's own text. If both
// progress indexes name the same panel, the bar wins, because its branch returns first.
void TZtStatusPanel::DrawPanel(const QRect& ARect, QPainter& ACanvas) {
  TZtStatusBarProgress& Progress = FBar->Progress();
  const QColor Background = FBar->palette().color(QPalette::Window);
  ACanvas.fillRect(ARect, Background);
  ACanvas.setFont(Font());
  const int MyIndex = Index();
  if (Progress.Enabled() && MyIndex == Progress.BarPanelIndex()) {
    const QString Text = StatusQt(StatusProgressText(Progress.GetProgress()));
    const QFontMetrics Fm(Font());
    const TZtStatusBarLayout L =
        StatusBarLayout(ARect.width(), ARect.height(), MyIndex, Progress.GetProgress(),
                        Fm.horizontalAdvance(Text), Fm.height());
    if (L.Width <= 0 || L.Height <= 0) return;
    // The bar is built in an image with its origin at 0,0, so the layout is used unshifted, and it
    // reaches the panel in one copy.
    QImage Bar(L.Width, L.Height, QImage::Format_RGB32);
    Bar.fill(Background);
    QPainter B(&Bar);
    B.setFont(Font());
    if (Progress.BarStyle() == psSystem) {
      QStyleOptionProgressBar Option;
      Option.initFrom(FBar);
      Option.rect = QRect(0, 0, L.Width, L.Height);
      Option.minimum = 0;
      Option.maximum = 100;
      Option.progress = Progress.GetProgress();
      Option.text = Text;
      Option.textVisible = true;
      Option.textAlignment = Qt::AlignCenter;
      Option.state |= QStyle::State_Horizontal;
      FBar->style()->drawControl(QStyle::CE_ProgressBar, &Option, &B, FBar);
    } else {
      // Both parts share this text position, so the two clipped halves join into one text. At 40
      // percent both are drawn, at 0 just the right one and at 100 just the left one.
      const QPoint TextAt(L.TextLeft, L.TextTop + Fm.ascent());
      // Each part writes the whole text clipped to itself, so the colour changes at the edge.
      if (Progress.GetProgress() > 0) {
        B.setClipRect(0, 0, L.Fill, L.Height);
        B.fillRect(0, 0, L.Fill, L.Height, Progress.BarColor());
        B.setPen(Background);
        B.drawText(TextAt, Text);
      }
      if (Progress.GetProgress() < 100) {
        B.setClipRect(L.Fill, 0, L.Width - L.Fill, L.Height);
        B.fillRect(L.Fill, 0, L.Width - L.Fill, L.Height, Background);
        B.setPen(Progress.BarTextColor());
        B.drawText(TextAt, Text);
      }
      B.setClipping(false);
      if (Progress.BarStyle() == psBorder) {
        B.setPen(Progress.BarBorderColor());
        B.setBrush(Qt::NoBrush);
        // With a one-pixel pen drawRect covers one pixel more than the size given, hence the minus
        // 1.
        B.drawRect(0, 0, L.Width - 1, L.Height - 1);
      }
    }
    B.end();
    ACanvas.drawImage(ARect.topLeft(), Bar);
    return;
  }
  // Placing the embedded control at each paint lets it follow changes of panel width and bar size.
  if (FProgressBar) FProgressBar->setGeometry(ARect.adjusted(2, 2, -2, -2));
  // The message stands in for FText, which stays untouched and returns when progress is disabled.
  const QString Text = StatusQt(Progress.Enabled() && MyIndex == Progress.MessagePanelIndex()
                                    ? Progress.GetMessage()
                                    : FText);
  if (!FParentColor) ACanvas.fillRect(ARect, FColor);
  const QFontMetrics Fm(ACanvas.font());
  // QRect::right() is the last pixel inside, so 1 is added to get the edge: a panel from 10 with
  // width 50 has right() 59 and passes 60.
  const QPoint At(StatusPanelTextLeft(FAlignment, ARect.left(), ARect.right() + 1,
                                      Fm.horizontalAdvance(Text)),
                  ARect.top() + 1);
  if (FGrayed) {
    DrawStatusGrayedText(ACanvas, At, Text, FBar->palette());
  } else {
    ACanvas.setPen(FBar->palette().color(QPalette::WindowText));
    ACanvas.drawText(At + QPoint(0, Fm.ascent()), Text);
  }
}

// ---------------------------------------------------------------------------------------------
// Progress

TZtStatusBarProgress::TZtStatusBarProgress(TZtStatusBar* AStatusBar)
    : FStatusBar(AStatusBar), FBarColor(AStatusBar->palette().color(QPalette::Mid)),
      FBarTextColor(AStatusBar->palette().color(QPalette::WindowText)),
      FBarBorderColor(AStatusBar->palette().color(QPalette::WindowText)) {}

// Override cursors form a stack, so a wait cursor still pushed has to be popped here, or the whole
// application would keep it.
TZtStatusBarProgress::~TZtStatusBarProgress() {
  if (FEnabled) QApplication::restoreOverrideCursor();
}

void TZtStatusBarProgress::SetProgress(int32_t Value) {
  Value = ClampStatusProgress(Value);
  if (Value == FProgress) return;
  FProgress = Value;
  if (FEnabled) FStatusBar->repaint();
}

void TZtStatusBarProgress::SetMessage(const std::string& Value) {
  if (Value == FMessage) return;
  FMessage = Value;
  if (FEnabled) FStatusBar->repaint();
}

// The reset comes before enabling, so on a fresh start neither setter repaints and the first paint
// shows 0 without an old message. If progress is already enabled, no second cursor is pushed.
void TZtStatusBarProgress::BeginProgress() {
  SetProgress(0);
  SetMessage({});
  SetEnabled(true);
}

void TZtStatusBarProgress::SetEnabled(bool Value) {
  // The early return keeps cursor pushes and pops in pairs.
  if (Value == FEnabled) return;
  FEnabled = Value;
  if (Value)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
  FStatusBar->repaint();
}

// While progress is disabled nothing on screen depends on these settings, so they wait for the
// repaint in SetEnabled.
void TZtStatusBarProgress::Invalidate() {
  if (FEnabled) FStatusBar->update();
}

void TZtStatusBarProgress::SetBarPanelIndex(int32_t Value) {
  if (Value == FBarPanelIndex) return;
  FBarPanelIndex = Value;
  Invalidate();
}

void TZtStatusBarProgress::SetMessagePanelIndex(int32_t Value) {
  if (Value == FMessagePanelIndex) return;
  FMessagePanelIndex = Value;
  Invalidate();
}

void TZtStatusBarProgress::SetBarStyle(TZtStatusBarProgressStyle Value) {
  if (Value == FBarStyle) return;
  FBarStyle = Value;
  Invalidate();
}

void TZtStatusBarProgress::SetBarColor(const QColor& Value) {
  if (Value == FBarColor) return;
  FBarColor = Value;
  Invalidate();
}

void TZtStatusBarProgress::SetBarTextColor(const QColor& Value) {
  if (Value == FBarTextColor) return;
  FBarTextColor = Value;
  Invalidate();
}

void TZtStatusBarProgress::SetBarBorderColor(const QColor& Value) {
  if (Value == FBarBorderColor) return;
  FBarBorderColor = Value;
  Invalidate();
}

// ---------------------------------------------------------------------------------------------
// Bar

TZtStatusBar::TZtStatusBar(QWidget* AParent)
    : QWidget(AParent), FProgress(std::make_unique<TZtStatusBarProgress>(this)) {
  // Without tracking, Qt sends moves just while a button is down, and FMousePanel would not follow
  // the pointer.
  setMouseTracking(true);
  // Qt no longer clears the background, so paintEvent must fill the whole bar.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

TZtStatusBar::~TZtStatusBar() = default;

TZtStatusPanel* TZtStatusBar::Panel(int Index) const {
  return Index >= 0 && Index < PanelCount() ? FPanels[size_t(Index)].get() : nullptr;
}

// The bar owns the panel. The returned pointer stays valid as the list grows, because growing
// moves the owning pointers and not the panels.
TZtStatusPanel* TZtStatusBar::AddPanel() {
  FPanels.push_back(std::make_unique<TZtStatusPanel>(this));
  update();
  return FPanels.back().get();
}

// Finds the area inside a panel's frame, which lies one pixel further out. With widths 50 and 80
// on a bar 200 wide and 20 high, panel 0 spans x 1 to 47 and panel 1, being last, x 51 to 198,
// both y 3 to 18.
QRect TZtStatusBar::PanelRect(int Index) const {
  if (!Panel(Index)) return {};
  int Left = 0;
  for (int i = 0; i < Index; ++i) Left += FPanels[size_t(i)]->Width();
  int Right = Left + FPanels[size_t(Index)]->Width() - 2;
  // The last panel takes the rest of the bar.
  if (Index == PanelCount() - 1) Right = std::max(Right, width() - 1);
  return QRect(QPoint(Left + 1, 3), QPoint(Right - 1, height() - 2));
}

void TZtStatusBar::Loaded() {
  for (const auto& P : FPanels) {
    const QFontMetrics Fm(P->Font());
    P->SetWidth(StatusPanelAutoWidth(P->Width(), Fm.horizontalAdvance(StatusQt(P->Text()))));
  }
}

QSize TZtStatusBar::sizeHint() const {
  int W = 0;
  for (const auto& P : FPanels) W += P->Width();
  return QSize(std::max(W, 100), QFontMetrics(font()).height() + 8);
}

void TZtStatusBar::DrawPanel(int Index, QPainter& ACanvas) {
  TZtStatusPanel* P = Panel(Index);
  if (!P) return;
  const QRect R = PanelRect(Index);
  // The sunken frame of the panel; the panel draws inside it.
  ACanvas.setPen(palette().color(QPalette::Mid));
  ACanvas.drawLine(R.topLeft() - QPoint(1, 1), R.topRight() + QPoint(1, -1));
  ACanvas.drawLine(R.topLeft() - QPoint(1, 1), R.bottomLeft() + QPoint(-1, 1));
  ACanvas.setPen(palette().color(QPalette::Light));
  ACanvas.drawLine(R.bottomLeft() + QPoint(-1, 1), R.bottomRight() + QPoint(1, 1));
  ACanvas.drawLine(R.topRight() + QPoint(1, -1), R.bottomRight() + QPoint(1, 1));
  // The clip and the font that a panel sets are undone afterwards, so they do not leak into the
  // next panel.
  ACanvas.save();
  ACanvas.setClipRect(R);
  P->DrawPanel(R, ACanvas);
  ACanvas.restore();
}

void TZtStatusBar::paintEvent(QPaintEvent*) {
  ++FPaintCount;
  QPainter P(this);
  P.fillRect(rect(), palette().color(QPalette::Window));
  for (int i = 0; i < PanelCount(); ++i) DrawPanel(i, P);
}

// The rectangle grows by one pixel to take in the frame. The one-pixel gap between panels and the
// top two rows belong to no panel and give null.
TZtStatusPanel* TZtStatusBar::PanelAt(const QPoint& APoint) const {
  for (int i = 0; i < PanelCount(); ++i)
    if (PanelRect(i).adjusted(-1, -1, 1, 1).contains(APoint)) return FPanels[size_t(i)].get();
  return nullptr;
}

void TZtStatusBar::mousePressEvent(QMouseEvent* Event) {
  if (Event->button() == Qt::LeftButton || Event->button() == Qt::RightButton)
    FMousePanel = PanelAt(Event->position().toPoint());
  FPressed = Event->button() == Qt::LeftButton;
  QWidget::mousePressEvent(Event);
}

void TZtStatusBar::mouseReleaseEvent(QMouseEvent* Event) {
  // A click needs a left press on the bar and a release inside it. The panel reported is the one
  // last under the pointer, since mouseMoveEvent changes FMousePanel during a drag too.
  const bool Click = FPressed && Event->button() == Qt::LeftButton &&
                     rect().contains(Event->position().toPoint());
  FPressed = false;
  if (Click) {
    if (FMousePanel && FMousePanel->OnClick())
      FMousePanel->OnClick()(this, FMousePanel->Index(), FMousePanel);
    if (OnClick) OnClick();
  }
  QWidget::mouseReleaseEvent(Event);
}

void TZtStatusBar::mouseDoubleClickEvent(QMouseEvent* Event) {
  // Qt sends press, release, double click, release; clearing the flag keeps the last release from
  // counting as a second click.
  FPressed = false;
  if (Event->button() == Qt::LeftButton) {
    FMousePanel = PanelAt(Event->position().toPoint());
    if (FMousePanel && FMousePanel->OnDblClick())
      FMousePanel->OnDblClick()(this, FMousePanel->Index(), FMousePanel);
    if (OnDblClick) OnDblClick();
  }
  QWidget::mouseDoubleClickEvent(Event);
}

void TZtStatusBar::mouseMoveEvent(QMouseEvent* Event) {
  TZtStatusPanel* Now = PanelAt(Event->position().toPoint());
  if (Now != FMousePanel) {
    FMousePanel = Now;
    QToolTip::hideText();
  }
  QWidget::mouseMoveEvent(Event);
}

void TZtStatusBar::contextMenuEvent(QContextMenuEvent* Event) {
  FMousePanel = PanelAt(Event->pos());
  // The panel's menu goes before the bar's. Both are guarded pointers, so a deleted menu counts as
  // none.
  QMenu* Menu = FMousePanel && FMousePanel->PopupMenu() ? FMousePanel->PopupMenu()
                                                        : FPopupMenu.data();
  if (Menu) Menu->popup(Event->globalPos());
}

bool TZtStatusBar::event(QEvent* Event) {
  if (Event->type() == QEvent::ToolTip) {
    auto* Help = static_cast<QHelpEvent*>(Event);
    FMousePanel = PanelAt(Help->pos());
    const std::string& Text =
        FMousePanel && !FMousePanel->Hint().empty() ? FMousePanel->Hint() : FHint;
    if (Text.empty())
      QToolTip::hideText();
    else
      QToolTip::showText(Help->globalPos(), StatusQt(Text), this);
    // Returning true marks the event as handled, so it does not go on to the parent for another
    // tooltip.
    return true;
  }
  return QWidget::event(Event);
}

} // namespace hulvane
