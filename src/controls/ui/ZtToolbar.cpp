/*
 * Provides a paged toolbar on Qt: a strip of tabs, pages that hold groups, groups that hold
 * buttons, and window buttons in the strip for an attached MDI area. Objects find their owners
 * through the Qt parent chain, so a change of caption, type, font or children travels up to the
 * toolbar, which queues one layout pass. That pass copies the widgets' geometry into plain items,
 * has the layout class arrange them and writes the result back. The toolbar's FPageIndex is a
 * position in FPages, while a page's own FPageIndex is its place in the order, so list changes
 * must keep both in step.
 */
#include "controls/ui/ZtToolbar.h"

#include <QAction>
#include <QApplication>
#include <QChildEvent>
#include <QEvent>
#include <QLinearGradient>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

#include "controls/ui/QtTextMetrics.h"
#include "controls/ui/ZtControls.h"
#include "controls/ui/ZtImageList.h"
#include "foundation/ZtColors.h"
#include "foundation/ui/ZtControls.h"

namespace hulvane {

namespace {

QString ToolbarText(const std::string& AText) { return QString::fromStdString(AText); }

// QRect is built from a size, so its right() is Left + Width() - 1 and not the sum; mixing the two
// conventions shifts edges by a pixel.
QRect ToolbarQRect(const TRect& R) { return QRect(R.Left, R.Top, R.Width(), R.Height()); }

// In these states the image and caption are drawn one pixel further right, which gives the
// pushed-in look.
bool ToolbarShiftedState(TZtToolbarPartState S) {
  return S == psPressed || S == psChecked || S == psCheckedHot;
}

// Text of a part in its state: grey when disabled.
QColor ToolbarTextColor(const QWidget* AWidget, TZtToolbarPartState AState) {
  return AState == psDisabled ? ToQColor(clGrayText) : AWidget->palette().color(QPalette::WindowText);
}

// The drop-down arrow: a small triangle pointing down.
void ToolbarArrow(QPainter& Canvas, int X, int Y, const QColor& AColor) {
  // X and Y are the top left corner of a shape 7 pixels wide and 4 high, with its tip at X + 3.5.
  QPainterPath Path;
  Path.moveTo(X, Y);
  Path.lineTo(X + 7, Y);
  Path.lineTo(X + 3.5, Y + 4);
  Path.closeSubpath();
  Canvas.fillPath(Path, AColor);
}

// Room kept for the arrow beside the second caption line: a gap of 1 pixel, the 7 pixels of the
// triangle and 1 pixel to spare.
constexpr int ToolbarArrowWidth = 9;

} // namespace

// ---- pages --------------------------------------------------------------------------------------

TZtToolbarPage* TZtToolbarPages::GetPage(int Index) const { return FList.at(Index); }

// Goes through GetPage, whose at() throws on a bad index, so callers must stay within 0 to Count()
// - 1.
std::string TZtToolbarPages::GetName(int Index) const { return GetPage(Index)->Caption(); }

bool TZtToolbarPages::GetVisible(int Index) const { return GetPage(Index)->TabVisible(); }

// Takes the page out of the list without freeing it; a page that is not listed leaves the list
// unchanged.
void TZtToolbarPages::Delete(TZtToolbarPage* APage) {
  FList.erase(std::remove(FList.begin(), FList.end(), APage), FList.end());
}

// The sort is stable, so pages that share a PageIndex keep the order in which they were added.
void TZtToolbarPages::Sort() {
  std::stable_sort(FList.begin(), FList.end(),
                   [](const TZtToolbarPage* A, const TZtToolbarPage* B) { return A->PageIndex() < B->PageIndex(); });
}

// ToIndex is the position the page has afterwards, counted once it has been taken out. With A, B,
// C, D, moving 0 to 2 first leaves B, C, D and then gives B, C, A, D. An index out of range
// changes nothing.
void TZtToolbarPages::MoveTo(int FromIndex, int ToIndex) {
  if (FromIndex < 0 || FromIndex >= Count() || ToIndex < 0 || ToIndex >= Count()) return;
  TZtToolbarPage* Page = FList[FromIndex];
  FList.erase(FList.begin() + FromIndex);
  FList.insert(FList.begin() + ToIndex, Page);
}

// The -1 for an unlisted page is relied on by callers: PageRemoved stops on it and SetPageIndex
// ignores it.
int TZtToolbarPages::IndexOf(const TZtToolbarPage* APage) const {
  const auto It = std::find(FList.begin(), FList.end(), APage);
  return It == FList.end() ? -1 : static_cast<int>(It - FList.begin());
}

TZtToolbarPage::TZtToolbarPage(QWidget* AParent) : QWidget(AParent) {
  // Pages draw nothing of their own: the toolbar's background shows through.
  setAttribute(Qt::WA_NoSystemBackground);
  // A page built directly on a toolbar registers itself and becomes the active page through
  // PageAdded; with another parent it stays unregistered until SetToolbar is called.
  if (auto* Bar = dynamic_cast<TZtToolbar*>(AParent)) Bar->PageAdded(this);
}

// The parent link still exists at this point, so the toolbar can drop its pointer and choose
// another page before this one is gone.
TZtToolbarPage::~TZtToolbarPage() {
  if (TZtToolbar* Bar = Toolbar()) Bar->PageRemoved(this);
}

// The owner is read from the parent and not stored, so reparenting alone changes the answer; the
// toolbar's list has to be updated separately.
TZtToolbar* TZtToolbarPage::Toolbar() const { return dynamic_cast<TZtToolbar*>(parentWidget()); }

bool TZtToolbarPage::Active() const {
  TZtToolbar* Bar = Toolbar();
  return Bar && Bar->ActivePage() == this;
}

// The old toolbar must be told before setParent, because Toolbar() follows the parent and would
// afterwards return the new one. Passing null leaves the page without a toolbar.
void TZtToolbarPage::SetToolbar(TZtToolbar* AToolbar) {
  if (TZtToolbar* Old = Toolbar()) Old->PageRemoved(this);
  setParent(AToolbar);
  if (AToolbar) AToolbar->PageAdded(this);
}

// Moves the page within its toolbar and renumbers the whole list. Without a toolbar, or with a
// number outside the list, the value is just remembered, and Sort can use it later.
void TZtToolbarPage::SetPageIndex(int AValue) {
  TZtToolbar* Bar = Toolbar();
  if (!Bar || AValue < 0 || AValue >= Bar->FPages.Count() || AValue == FPageIndex) {
    FPageIndex = AValue;
    return;
  }
  // The active page is held by pointer because its position may change. With A, B, C and B active
  // at 1, moving C to 0 gives C, A, B, and the toolbar's index must become 2 for B to stay active.
  TZtToolbarPage* Active = Bar->ActivePage();
  Bar->FPages.MoveTo(Bar->FPages.IndexOf(this), AValue);
  for (int i = 0; i < Bar->FPages.Count(); ++i) Bar->FPages.GetPage(i)->FPageIndex = i;
  Bar->FPageIndex = Bar->FPages.IndexOf(Active);
  Bar->update();
}

// Tab widths are computed from the captions whenever they are needed, so a repaint is enough to
// resize the tab.
void TZtToolbarPage::SetCaption(const std::string& AValue) {
  FCaption = AValue;
  if (TZtToolbar* Bar = Toolbar()) Bar->update();
}

void TZtToolbarPage::SetTabVisible(bool AValue) {
  if (FTabVisible == AValue) return;
  FTabVisible = AValue;
  TZtToolbar* Bar = Toolbar();
  if (!Bar) return;
  // Hiding the tab of the active page hands over to another page. A negative result leaves the
  // current page active, since SetPageIndex ignores it.
  if (!AValue && Active()) Bar->SetPageIndex(ToolbarPageAfterHidingTab(Bar->FPages.IndexOf(this)));
  Bar->update();
}

// ---- groups -------------------------------------------------------------------------------------

TZtToolbarGroup::TZtToolbarGroup(QWidget* AParent) : QWidget(AParent) {
  setAttribute(Qt::WA_NoSystemBackground);
  // The margins match the frame offsets that LayoutContainer subtracts and adds for child
  // positions.
  setContentsMargins(ZtToolbarGroupFrameLeft, ZtToolbarGroupFrameTop, ZtToolbarGroupFrameRight,
                     ZtToolbarGroupFrameBottom);
  resize(width(), ZtToolbarGroupHeight);
}

TZtToolbarPage* TZtToolbarGroup::ToolbarPage() const { return dynamic_cast<TZtToolbarPage*>(parentWidget()); }

// A group may stand directly on the toolbar or on one of its pages, so both parents are tried;
// null means it belongs to no toolbar.
TZtToolbar* TZtToolbarGroup::Toolbar() const {
  if (auto* Bar = dynamic_cast<TZtToolbar*>(parentWidget())) return Bar;
  if (TZtToolbarPage* Page = ToolbarPage()) return Page->Toolbar();
  return nullptr;
}

void TZtToolbarGroup::SetCaption(const std::string& AValue) {
  FCaption = AValue;
  RequestReorganise();
  update();
}

void TZtToolbarGroup::RequestReorganise() {
  if (TZtToolbar* Bar = Toolbar()) Bar->RequestReorganise();
}

// The height argument is ignored because groups have one fixed height. An unchanged geometry
// returns early and so does not ask for a layout.
void TZtToolbarGroup::SetBounds(int ALeft, int ATop, int AWidth, int) {
  const QRect New(ALeft, ATop, AWidth, ZtToolbarGroupHeight);
  if (geometry() == New) return;
  setGeometry(New);
  RequestReorganise();
}

void TZtToolbarGroup::changeEvent(QEvent* Event) {
  if (Event->type() == QEvent::EnabledChange) update();
  if (Event->type() == QEvent::FontChange) RequestReorganise();
  QWidget::changeEvent(Event);
}

// A child is announced while it is still being constructed. That is harmless here because the
// layout request is queued and runs after the constructor has finished.
void TZtToolbarGroup::childEvent(QChildEvent* Event) {
  if (Event->type() == QEvent::ChildAdded || Event->type() == QEvent::ChildRemoved) RequestReorganise();
  QWidget::childEvent(Event);
}

void TZtToolbarGroup::paintEvent(QPaintEvent*) {
  QPainter Canvas(this);
  // System background painting is switched off, so a group outside a toolbar has to fill itself;
  // on a toolbar the background behind it shows through.
  if (!Toolbar()) Canvas.fillRect(rect(), palette().color(QPalette::Window));
  // The raised edge on the top and right sides and the caption below the client area.
  const QColor Light = palette().color(QPalette::Light), Shadow = ToQColor(clBtnShadow);
  Canvas.setPen(Light);
  Canvas.drawLine(0, 0, width() - 2, 0);
  Canvas.setPen(Shadow);
  Canvas.drawLine(width() - 2, 1, width() - 2, height() - 3);
  Canvas.setPen(Light);
  Canvas.drawLine(width() - 1, 1, width() - 1, height() - 3);
  // The caption takes the bottom 16 pixels with 4 pixels free at either side: a group 100 wide
  // gives the text 92 pixels from x = 4.
  const QRect CaptionRect(4, height() - 16, width() - 8, 16);
  QString Text = ToolbarText(FCaption);
  // FSizeReduced is set by LayoutContainer when the layout has narrowed the group; otherwise the
  // caption is drawn uncut.
  if (FSizeReduced) Text = fontMetrics().elidedText(Text, Qt::ElideRight, CaptionRect.width());
  Canvas.setPen(ToQColor(clGrayText));
  Canvas.drawText(CaptionRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, Text);
}

// ---- buttons ------------------------------------------------------------------------------------

TZtToolbarButton::TZtToolbarButton(QWidget* AParent) : TZtToolbarControl(AParent) {
  setAttribute(Qt::WA_NoSystemBackground);
  // Without tracking, Qt sends moves only while a mouse button is held, and the hot state would
  // not follow the pointer.
  setMouseTracking(true);
}

TZtToolbarButton::~TZtToolbarButton() = default;

TZtToolbarGroup* TZtToolbarButton::ToolbarGroup() const { return dynamic_cast<TZtToolbarGroup*>(parentWidget()); }

TZtToolbar* TZtToolbarButton::Toolbar() const {
  TZtToolbarGroup* Group = ToolbarGroup();
  return Group ? Group->Toolbar() : nullptr;
}

void TZtToolbarButton::RequestReorganise() {
  if (TZtToolbarGroup* Group = ToolbarGroup()) Group->RequestReorganise();
}

// The type to show depends on the size chosen by the layout and on whether the action is disabled,
// so it can change without a call to SetButtonType or a resize.
TZtToolbarButtonType TZtToolbarButton::DisplayedButtonType() const {
  return hulvane::DisplayedButtonType(FSizedButtonType, FAction && !FAction->isEnabled());
}

void TZtToolbarButton::SetButtonType(TZtToolbarButtonType AValue) {
  // FButtonType is the type asked for and FSizedButtonType the one the layout settled on. Both are
  // set before SplitCaption, which reads both, and the next layout may shrink the button again.
  FButtonType = FSizedButtonType = AValue;
  SplitCaption();
  RequestReorganise();
  update();
}

void TZtToolbarButton::SetSizedButtonType(TZtToolbarButtonType AValue) {
  if (FSizedButtonType == AValue) return;
  FSizedButtonType = AValue; // the caption keeps its split: the layout only changes the size
  update();
}

void TZtToolbarButton::SetCaption(const std::string& AValue) {
  // ActionChanged calls this on every change of the action, so the early return keeps unrelated
  // changes from causing a new layout.
  if (FCaption == AValue) return;
  FCaption = AValue;
  SplitCaption();
  RequestReorganise();
  update();
}

void TZtToolbarButton::SetImageIndex(int AValue) {
  FImageIndex = AValue;
  update();
}

// Measures the caption in the current font and stores the width that the layout and the drawing
// use.
void TZtToolbarButton::SplitCaption() {
  const TQtTextMetrics Metrics(font());
  const TZtToolbarCaption Split = hulvane::SplitCaption(Metrics, FCaption, DisplayedButtonType(), FButtonType);
  FCaptionWidth = Split.Width;
  // The two lines are written for large types alone, since the others do not draw them. The paint
  // code splits again if a large button still has an empty first line.
  if (IsLargeButtonType(DisplayedButtonType())) {
    FCaptionLine1 = Split.Line1;
    FCaptionLine2 = Split.Line2;
  }
}

// Measures the caption on one line, independent of the split width: a text 40 pixels wide gives
// 73.
int TZtToolbarButton::SmallCaptionWidth() const { return TQtTextMetrics(font()).TextWidth(FCaption) + 33; }

int TZtToolbarButton::GetRequiredWidth() {
  // A width of 0 with a caption present means that the caption has not been measured yet.
  if (!FCaption.empty() && FCaptionWidth == 0) SplitCaption();
  return ButtonRequiredWidth(DisplayedButtonType(), FCaptionWidth);
}

// The list follows the type being shown, so a button that the layout has shrunk changes to the
// smaller images. Off a toolbar there is no list, and painting then leaves the image out.
const TZtImageList* TZtToolbarButton::Images() const {
  TZtToolbar* Bar = Toolbar();
  if (!Bar) return nullptr;
  switch (DisplayedButtonType()) {
  case tbMediumButton: return Bar->MediumImages();
  case tbSmallButton:
  case tbSmallButtonCaption: return Bar->SmallImages();
  default: return Bar->LargeImages();
  }
}

// The alternative indexes apply when the layout shows the button in another type than its own; a
// button that is small by design uses FImageIndex. A negative index draws no image.
int TZtToolbarButton::DisplayedImageIndex() const {
  const TZtToolbarButtonType Shown = DisplayedButtonType();
  if (Shown == FButtonType) return FImageIndex;
  if (Shown == tbMediumButton) return FAltMediumImageIndex;
  if (Shown == tbSmallButton || Shown == tbSmallButtonCaption) return FAltSmallImageIndex;
  return FImageIndex;
}

// Disabled is worked out from the button, its group and the toolbar and overrides the stored state
// without changing it, so the stored one shows again once all are enabled.
TZtToolbarPartState TZtToolbarButton::GetMainState() const {
  const TZtToolbarGroup* Group = ToolbarGroup();
  const TZtToolbar* Bar = Toolbar();
  if (!isEnabled() || (Group && !Group->isEnabled()) || (Bar && !Bar->isEnabled())) return psDisabled;
  return FParts.MainState;
}

TZtToolbarPartState TZtToolbarButton::GetExtendedState() const {
  return GetMainState() == psDisabled ? psDisabled : FParts.ExtendedState;
}

// Checking a button with a non-zero group index first unchecks its checked fellows of that index.
// Those calls pass false, so they skip the exclusion and cannot recurse any further.
void TZtToolbarButton::SetChecked(bool AValue) {
  if (AValue == FParts.Checked) return;
  if (AValue && FGroupIndex != 0) {
    // Exclusion reaches the groups that stand directly on the toolbar.
    if (TZtToolbar* Bar = Toolbar())
      for (QObject* Child : Bar->children())
        if (auto* Group = dynamic_cast<TZtToolbarGroup*>(Child))
          for (QObject* Item : Group->children())
            if (auto* Other = dynamic_cast<TZtToolbarButton*>(Item))
              if (Other != this && Other->FGroupIndex == FGroupIndex && Other->Checked())
                Other->SetChecked(false);
  }
  // The own state must be set before the action's. Setting the action makes it report a change,
  // ActionChanged then compares the two states, finds them equal and stops, which ends the round
  // trip.
  FParts.SetChecked(AValue);
  if (FAction && FAction->isCheckable() && FAction->isChecked() != AValue) FAction->setChecked(AValue);
  update();
}

// Old connections are cut first, so setting the same action again does not connect it twice.
// Setting null keeps the caption, tool tip and state last copied from the action.
void TZtToolbarButton::SetAction(QAction* AAction) {
  if (FAction) disconnect(FAction, nullptr, this, nullptr);
  FAction = AAction;
  if (!AAction) return;
  connect(AAction, &QAction::changed, this, [this] { ActionChanged(); });
  // Clears the pointer when the action is destroyed elsewhere, so the null checks on FAction stay
  // valid.
  connect(AAction, &QObject::destroyed, this, [this] { FAction = nullptr; });
  ActionChanged();
}

void TZtToolbarButton::ActionChanged() {
  if (!FAction) return;
  QString Text = FAction->text();
  // The mark for a keyboard mnemonic is removed because the button draws plain text: "&Open"
  // becomes "Open".
  Text.remove(QLatin1Char('&'));
  SetCaption(Text.toStdString());
  if (FAction->isChecked() != Checked()) SetChecked(FAction->isChecked());
  setToolTip(FAction->toolTip());
  // isHidden tells whether the button itself is hidden. isVisible would also be false on an
  // inactive page and would make every button there look changed.
  if (FAction->isVisible() != !isHidden()) {
    setVisible(FAction->isVisible());
    RequestReorganise();
  }
  // A split button stays enabled so that its drop-down part keeps working.
  if (FButtonType == tbLargeSplitDropDown) {
    update();
  } else if (isEnabled() != FAction->isEnabled()) {
    setEnabled(FAction->isEnabled());
  }
}

// Mouse input counts for groups directly on the toolbar and for groups on the active page. A
// button without a group is not showing and ignores the mouse.
bool TZtToolbarButton::GroupShowing() const {
  const TZtToolbarGroup* Group = ToolbarGroup();
  if (!Group) return false;
  if (dynamic_cast<TZtToolbar*>(Group->parentWidget())) return true;
  const TZtToolbarPage* Page = Group->ToolbarPage();
  return Page && Page->Active();
}

void TZtToolbarButton::ShowDropDown() {
  // The handler runs before the menu is looked at, so it can still fill or assign the menu that is
  // about to open.
  if (OnDropDown) OnDropDown(this);
  if (FDropDownMenu) FDropDownMenu->popup(mapToGlobal(QPoint(0, height())));
}

void TZtToolbarButton::Click(int X, int Y) {
  if (!GroupShowing()) return;
  // The check state is settled before the click is passed on, so an OnClick handler that reads
  // Checked() sees the new value.
  const bool NewChecked = AutoCheckedAfterClick(Checked(), FAutoCheck, FAllowAllUp, FGroupIndex);
  if (NewChecked != Checked()) SetChecked(NewChecked);
  // The part under the pointer decides the outcome: the drop-down part opens the menu, the main
  // part calls the handler and then triggers the action if it is enabled.
  switch (FParts.Click(X, Y, DisplayedButtonType(), FButtonType, true)) {
  case caToolbarDropDown: ShowDropDown(); break;
  case caToolbarAction:
    if (OnClick) OnClick(this);
    if (FAction && FAction->isEnabled()) FAction->trigger();
    break;
  default: break;
  }
}

void TZtToolbarButton::resizeEvent(QResizeEvent* Event) {
  FParts.Place(DisplayedButtonType(), width(), height());
  QWidget::resizeEvent(Event);
}

void TZtToolbarButton::mouseMoveEvent(QMouseEvent* Event) {
  if (!GroupShowing()) return;
  // The parts are placed again because the displayed type can change without a resize, for
  // instance when the action is disabled.
  FParts.Place(DisplayedButtonType(), width(), height());
  if (FParts.MouseMove(Event->position().toPoint().x(), Event->position().toPoint().y())) update();
}

void TZtToolbarButton::mousePressEvent(QMouseEvent* Event) {
  if (!GroupShowing() || Event->button() != Qt::LeftButton) return;
  const QPoint P = Event->position().toPoint();
  // Updates the part under the pointer first, as a press may arrive with no move before it.
  FParts.MouseMove(P.x(), P.y());
  if (FParts.MouseDown(P.x(), P.y())) update();
}

void TZtToolbarButton::mouseReleaseEvent(QMouseEvent* Event) {
  if (!GroupShowing() || Event->button() != Qt::LeftButton) return;
  const QPoint P = Event->position().toPoint();
  if (FParts.MouseUp(P.x(), P.y())) update();
  // The pressed state is released before the click runs, and a release outside the button cancels
  // the click.
  if (rect().contains(P)) Click(P.x(), P.y());
}

void TZtToolbarButton::leaveEvent(QEvent* Event) {
  if (FParts.MouseLeave()) update();
  QWidget::leaveEvent(Event);
}

void TZtToolbarButton::changeEvent(QEvent* Event) {
  // Qt also sends this event when a parent is enabled or disabled, so the parts follow the group
  // and the toolbar too.
  if (Event->type() == QEvent::EnabledChange) {
    FParts.EnabledChanged(isEnabled());
    update();
  } else if (Event->type() == QEvent::FontChange) {
    SplitCaption();
    RequestReorganise();
    update();
  }
  QWidget::changeEvent(Event);
}

void TZtToolbarButton::DrawCaptionLines(QPainter& Canvas, const TRect& R, TZtToolbarPartState AState,
                                        bool AArrow) {
  const QFontMetrics Metrics(font());
  const int h = Metrics.height();
  const int ArrowWidth = AArrow ? ToolbarArrowWidth : 0;
  const int Shift = ToolbarShiftedState(AState) ? 1 : 0;
  // Centres two lines in R. With R from 46 to 90 and a line height of 15 the first line starts at
  // (136 - 30) / 2 = 53 and the second at 68.
  const int Top = (R.Top + R.Bottom - 2 * h) / 2;
  Canvas.setPen(ToolbarTextColor(this, AState));
  const int Left1 = (R.Left + R.Right - FCaptionWidth) / 2 + Shift;
  Canvas.drawText(QRect(Left1, Top, FCaptionWidth, h), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                  ToolbarText(FCaptionLine1));
  const int Width2 = Metrics.horizontalAdvance(ToolbarText(FCaptionLine2));
  // The second line and its arrow are centred as one unit. In a width of 60 with a text of 30 and
  // an arrow, the text starts at (60 - 9 - 30) / 2 = 10 and the arrow at 41. With an empty second
  // line the arrow stands alone near the middle.
  const int Left2 = (R.Left + R.Right - ArrowWidth - Width2) / 2 + Shift;
  Canvas.drawText(QRect(Left2, Top + h, Width2, h), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                  ToolbarText(FCaptionLine2));
  if (AArrow) ToolbarArrow(Canvas, Left2 + Width2 + 1, Top + h + (h - 4) / 2, ToolbarTextColor(this, AState));
}

void TZtToolbarButton::paintEvent(QPaintEvent*) {
  QPainter Canvas(this);
  const int W = width(), H = height();
  const TZtToolbarButtonType Shown = DisplayedButtonType();
  const TZtImageList* List = Images();
  const int Index = DisplayedImageIndex();
  const int ImageWidth = List ? List->Width() : 0;
  const TZtToolbarPartState Main = GetMainState();
  const int Shift = ToolbarShiftedState(FParts.MainState) ? 1 : 0;
  // Keeps the hit areas equal to what is drawn now, since the displayed type may have changed
  // after the last resize.
  FParts.Place(Shown, W, H);
  // Shared by all button types; a missing list or a negative index leaves the image out.
  auto DrawImage = [&](int X, int Y) {
    if (List && Index >= 0) List->Draw(Canvas, X, Y, Index, Main != psDisabled);
  };
  switch (Shown) {
  case tbMediumButton:
  case tbSmallButton:
    DrawToolButton(Canvas, QRect(0, 0, W, H), Main, -1, nullptr);
    // The image width is used for both directions, so square images are assumed. A 24-pixel image
    // on a medium button gets a top of (37 - 24) / 2 = 6, a 16-pixel one on a small button gets 4.
    DrawImage((W - ImageWidth) / 2 + Shift, ((Shown == tbMediumButton ? 37 : 25) - ImageWidth) / 2);
    break;
  case tbSmallButtonCaption: {
    DrawToolButton(Canvas, QRect(0, 0, W, H), Main, -1, nullptr);
    // The same margin is used to the left and above. A 16-pixel image gives 4, and the text then
    // starts at 4 + 16 + 4 = 24; without an image list the text starts at 0.
    const int x = (25 - ImageWidth) / 2;
    DrawImage(x + Shift, x);
    const int TextLeft = List ? x + ImageWidth + 4 : 0;
    Canvas.setPen(ToolbarTextColor(this, Main));
    Canvas.drawText(QRect(TextLeft, 0, W - TextLeft, H), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    ToolbarText(FCaption));
    break;
  }
  case tbLargeButton:
  case tbLargeDropDown:
    // The lines can still be empty if the caption was last split while the button was shown in a
    // smaller type.
    if (!FCaption.empty() && FCaptionLine1.empty()) SplitCaption();
    DrawToolButton(Canvas, QRect(0, 0, W, H), GetMainState() == psDisabled ? psDisabled : FParts.MainState, -1, nullptr);
    DrawImage((W - ImageWidth) / 2 + (ToolbarShiftedState(Main) ? 1 : 0), (50 - ImageWidth) / 2);
    DrawCaptionLines(Canvas, {0, 46, W, H}, Main, Shown == tbLargeDropDown);
    break;
  case tbLargeSplitDropDown: {
    if (!FCaption.empty() && FCaptionLine1.empty()) SplitCaption();
    const TZtToolbarPartState Ext = GetExtendedState();
    auto Lit = [](TZtToolbarPartState S) { return S == psHot || S == psPressed || S == psCheckedHot; };
    // When either half is lit, one outline is drawn around both, so the two halves read as a
    // single button. A checked button without the pointer over it gets no outline.
    if (Lit(Main) || Lit(Ext)) {
      Canvas.setPen(ToQColor(clBtnShadow));
      Canvas.setBrush(Qt::NoBrush);
      Canvas.setRenderHint(QPainter::Antialiasing, true);
      Canvas.drawRoundedRect(QRectF(0.5, 1.5, W - 1, H - 3), 4, 4);
      Canvas.setRenderHint(QPainter::Antialiasing, false);
    }
    // The upper half covers rows 0 to 47 and the lower starts at 46, so they share two rows and
    // the lower half, painted second, lies on top there.
    DrawToolButton(Canvas, QRect(0, 0, W, 48), Main, -1, nullptr);
    DrawToolButton(Canvas, QRect(0, 46, W, H - 46), Ext, -1, nullptr);
    DrawImage((W - ImageWidth) / 2 + (ToolbarShiftedState(Main) ? 1 : 0), (50 - ImageWidth) / 2);
    // The caption lies in the lower half and therefore follows the state of the drop-down part,
    // while the image above follows the main state.
    DrawCaptionLines(Canvas, {0, 46, W, H}, Ext, true);
    break;
  }
  }
}

// ---- the toolbar --------------------------------------------------------------------------------

TZtToolbar::TZtToolbar(QWidget* AParent) : QWidget(AParent) {
  setMouseTracking(true);
  // Qt does not clear the background for a widget with this attribute, so paintEvent has to cover
  // the whole area itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Corners of -1 mark the window buttons as not placed; UpdateMDIButtons puts the same values
  // back when it hides them.
  FMDIRects = {{-1, -1, -1, -1}, {-1, -1, -1, -1}, {-1, -1, -1, -1}, {-1, -1, -1, -1}};
  setFixedHeight(ZtToolbarGroupHeight);
}

TZtToolbar::~TZtToolbar() {
  // The pages are children and go with the toolbar; they must not call back into it.
  std::vector<TZtToolbarPage*> Owned;
  for (int i = 0; i < FPages.Count(); ++i) Owned.push_back(FPages.GetPage(i));
  // With the list empty and the parent removed, the page's destructor finds no toolbar and does
  // not call PageRemoved on a half-destroyed object.
  FPages.Clear();
  for (TZtToolbarPage* Page : Owned) {
    Page->setParent(nullptr);
    delete Page;
  }
  // This menu is created without a parent, so Qt does not free it along with the toolbar.
  delete FInternalWindowMenu;
}

QSize TZtToolbar::sizeHint() const { return QSize(600, height()); }

QColor TZtToolbar::BaseColor() const { return palette().color(QPalette::Window); }

QColor TZtToolbar::BackgroundColor() const {
  if (!FGradientBackground) return BaseColor();
  const QColor Base = BaseColor();
  // Each channel is raised by 10 and capped at 255, so 240 becomes 250 and 250 becomes 255.
  return QColor(std::min(255, Base.red() + 10), std::min(255, Base.green() + 10), std::min(255, Base.blue() + 10));
}

// Recomputes the strip height, which depends on the font and the number of pages, and fits the
// toolbar and its pages to it. With FPageIndex at -1 every page ends up hidden.
void TZtToolbar::UpdateFrame() {
  FTabHeight = ToolbarTabHeight(TQtTextMetrics(font()), FPages.Count());
  setFixedHeight(FTabHeight + ZtToolbarGroupHeight);
  for (int i = 0; i < FPages.Count(); ++i) {
    TZtToolbarPage* Page = FPages.GetPage(i);
    Page->setGeometry(0, FTabHeight, width(), ZtToolbarGroupHeight);
    Page->setVisible(i == FPageIndex);
  }
  update();
}

void TZtToolbar::PageAdded(TZtToolbarPage* APage) {
  // A page may be reported more than once; without this check it would be listed twice.
  if (FPages.Contains(APage)) return;
  FPages.Add(APage);
  if (APage->FPageIndex < 0) APage->FPageIndex = FPages.Count() - 1;
  // The frame comes before the activation because SetPageIndex places the page with the current
  // FTabHeight. The page added last becomes the active one.
  UpdateFrame();
  SetPageIndex(FPages.IndexOf(APage));
}

// Drops a page from the list without freeing it and activates the follower. The follower is worked
// out before the deletion, while the old positions still hold.
void TZtToolbar::PageRemoved(TZtToolbarPage* APage) {
  const int Removed = FPages.IndexOf(APage);
  if (Removed < 0) return;
  const int Next = ToolbarPageAfterRemoving(Removed, FPageIndex, FPages.Count());
  FPages.Delete(APage);
  // Closes the gap in the page numbers: after removing 1 from 0, 1, 2, 3 the rest become 0, 1, 2.
  for (int i = 0; i < FPages.Count(); ++i)
    if (FPages.GetPage(i)->FPageIndex > APage->FPageIndex) --FPages.GetPage(i)->FPageIndex;
  // Resetting the index makes the following SetPageIndex take effect; if the follower slid into
  // the same position, the call would otherwise return as unchanged.
  FPageIndex = -1;
  UpdateFrame();
  if (Next >= 0) SetPageIndex(Next);
}

TZtToolbarPage* TZtToolbar::ActivePage() const {
  return FPageIndex >= 0 && FPageIndex < FPages.Count() ? FPages.GetPage(FPageIndex) : nullptr;
}

void TZtToolbar::SetActivePage(TZtToolbarPage* APage) { SetPageIndex(FPages.IndexOf(APage)); }

// Switches the shown page. Out-of-range values and the current index are ignored, and an empty
// toolbar resets the index to -1.
void TZtToolbar::SetPageIndex(int AValue) {
  if (FPages.Count() == 0) {
    FPageIndex = -1;
    return;
  }
  if (AValue < 0 || AValue >= FPages.Count() || AValue == FPageIndex) return;
  TZtToolbarPage* Old = ActivePage();
  const bool HadFocus = isAncestorOf(QApplication::focusWidget());
  // The toolbar holds the focus during the switch, because hiding a focused widget makes Qt pass
  // the focus on by itself. Afterwards focusNextChild moves it onwards from the toolbar.
  if (HadFocus) setFocus();
  TZtToolbarPage* Page = FPages.GetPage(AValue);
  Page->setGeometry(0, FTabHeight, width(), ZtToolbarGroupHeight);
  Page->raise();
  // The new page is shown before the old one is hidden, so the bare toolbar does not flash up in
  // between.
  Page->show();
  if (Old && Old != Page) Old->hide();
  FPageIndex = AValue;
  if (HadFocus) focusNextChild();
  if (FHotIndex == FPageIndex) FHotIndex = -1;
  // Must follow the change of FPageIndex, as it lays out the active page. Pages are not laid out
  // on a resize while inactive, so this is where they catch up with the current width.
  PositionControls(width(), true, false);
  update();
}

// Builds a fresh list on each call. Tab rectangles and hit tests both use it, so a new caption,
// visibility or font needs no cache to be cleared.
std::vector<TZtToolbarTab> TZtToolbar::Tabs() const {
  std::vector<TZtToolbarTab> Result;
  for (int i = 0; i < FPages.Count(); ++i) Result.push_back({FPages.GetName(i), FPages.GetVisible(i)});
  return Result;
}

TRect TZtToolbar::GetTabRect(int APage) const { return ToolbarTabRect(TQtTextMetrics(font()), Tabs(), APage); }

int TZtToolbar::TabAtPoint(int X, int Y) const { return ToolbarTabAtPoint(TQtTextMetrics(font()), Tabs(), X, Y); }

void TZtToolbar::RequestReorganise() {
  // FReorganising is set while a layout runs, so the changes it makes itself are not queued again;
  // FReorganise means that a request is already waiting. Many changes in a row thus lead to one
  // pass.
  if (FReorganising || FReorganise) return;
  // The queued call tests this flag again, because a direct PositionControls in the meantime does
  // the work and clears it.
  FReorganise = true;
  // Realigning runs the layout once the current events are done.
  QMetaObject::invokeMethod(this, [this] { if (FReorganise) PositionControls(width(), true, false); },
                            Qt::QueuedConnection);
  update();
}

// Lays out the groups that are direct children of a page or of the toolbar itself, in three steps:
// describe the widgets as plain items, compute, and apply. The Tag pointers lead from the items
// back to their widgets.
void TZtToolbar::LayoutContainer(QWidget* AContainer, int AWidth, bool AReduceToFit) {
  std::vector<TZtToolbarGroup*> Widgets;
  for (QObject* Child : AContainer->children())
    if (auto* Group = dynamic_cast<TZtToolbarGroup*>(Child)) Widgets.push_back(Group);
  std::vector<TZtToolbarGroupItem> Groups(Widgets.size());
  for (size_t g = 0; g < Widgets.size(); ++g) {
    TZtToolbarGroup* Group = Widgets[g];
    TZtToolbarGroupItem& Item = Groups[g];
    Item.Tag = Group;
    Item.Left = Group->x();
    Item.Top = Group->y();
    // isHidden reports the widget's own setting, so groups on a page that is not showing still
    // count as visible.
    Item.Visible = !Group->isHidden();
    Item.CaptionTextWidth = TQtTextMetrics(Group->font()).TextWidth(Group->Caption());
    for (QObject* Child : Group->children()) {
      auto* Control = qobject_cast<QWidget*>(Child);
      // Menus and dialogs can be children of a group too, but they are windows of their own and
      // take no place in it.
      if (!Control || Control->isWindow()) continue;
      TZtToolbarItem Entry;
      Entry.Tag = Control;
      // The layout works in coordinates inside the group's frame; the same offsets are added back
      // when the result is applied.
      Entry.Left = Control->x() - ZtToolbarGroupFrameLeft;
      Entry.Top = Control->y() - ZtToolbarGroupFrameTop;
      Entry.Width = Control->width();
      Entry.Height = Control->height();
      Entry.Visible = !Control->isHidden();
      if (auto* Button = dynamic_cast<TZtToolbarButton*>(Control)) {
        Entry.Kind = ikButton;
        Entry.ButtonType = Button->ButtonType();
        Entry.SizedButtonType = Button->SizedButtonType();
        Entry.ActionDisabled = Button->Action() && !Button->Action()->isEnabled();
        // The layout needs a measured width, so a caption that has not been split yet is split
        // now.
        if (!Button->Caption().empty() && Button->CaptionWidth() == 0) Button->SplitCaption();
        Entry.CaptionWidth = Button->CaptionWidth();
        Entry.SmallCaptionWidth = Button->SmallCaptionWidth();
      } else if (auto* Other = dynamic_cast<TZtToolbarControl*>(Control)) {
        Entry.Kind = ikToolbarControl;
        Entry.ColumnType = Other->GetColumnType();
        Entry.RequiredWidth = Other->GetRequiredWidth();
      } else {
        Entry.Kind = ikOther;
      }
      Item.Controls.push_back(Entry);
    }
  }
  {
    // The inner block ends the layout object's life before the results are read from Groups.
    TZtToolbarResizing Layout(Groups);
    Layout.PositionControls(AWidth, ZtToolbarGroupHeight, AReduceToFit);
  }
  for (TZtToolbarGroupItem& Item : Groups) {
    auto* Group = static_cast<TZtToolbarGroup*>(Item.Tag);
    Group->FSizeReduced = Item.SizeReduced;
    // For groups directly on the toolbar the tab strip's height is added; pages already start
    // below the strip.
    Group->setGeometry(Item.Left, Item.Top + (AContainer == this ? FTabHeight : 0), Item.Width, ZtToolbarGroupHeight);
    Group->setVisible(Item.Visible);
    for (TZtToolbarItem& Entry : Item.Controls) {
      auto* Control = static_cast<QWidget*>(Entry.Tag);
      // The type is set before the geometry, so that the resize event places the button's parts
      // for the new type. Hidden controls keep their old geometry.
      if (auto* Button = dynamic_cast<TZtToolbarButton*>(Control)) Button->SetSizedButtonType(Entry.SizedButtonType);
      if (Entry.Visible)
        Control->setGeometry(Entry.Left + ZtToolbarGroupFrameLeft, Entry.Top + ZtToolbarGroupFrameTop, Entry.Width,
                             Entry.Height);
    }
    Group->update();
  }
}

// Runs the layout at once. Without an active page the groups on the toolbar itself are arranged,
// otherwise the active page or, with AResizeAll, all pages. A nested call returns immediately.
void TZtToolbar::PositionControls(int AWidth, bool AReduceToFit, bool AResizeAll) {
  if (FReorganising) return;
  FReorganising = true;
  ++FLayoutCount;
  try {
    if (FPages.Count() == 0 || FPageIndex < 0 || FPageIndex >= FPages.Count()) {
      LayoutContainer(this, AWidth, AReduceToFit);
    } else if (AResizeAll) {
      for (int i = 0; i < FPages.Count(); ++i) LayoutContainer(FPages.GetPage(i), AWidth, AReduceToFit);
    } else {
      LayoutContainer(ActivePage(), AWidth, AReduceToFit);
    }
  } catch (...) {
    // Both flags must be cleared before the exception goes on, or later requests and layouts would
    // all return early.
    FReorganising = false;
    FReorganise = false;
    throw;
  }
  FReorganising = false;
  FReorganise = false;
}

// Meant to run once the pages and their numbers are set: it puts the pages in PageIndex order and
// arranges all of them without shrinking them to the width.
void TZtToolbar::Loaded() {
  FPages.Sort();
  PositionControls(width(), false, true);
}

void TZtToolbar::resizeEvent(QResizeEvent* Event) {
  for (int i = 0; i < FPages.Count(); ++i)
    FPages.GetPage(i)->setGeometry(0, FTabHeight, width(), ZtToolbarGroupHeight);
  // Inactive pages get their new size here but no new layout; SetPageIndex arranges them when they
  // are activated.
  if (width() > 0) PositionControls(width(), true, false);
  if (FShowMDIButtons) UpdateMDIButtons();
  QWidget::resizeEvent(Event);
}

bool TZtToolbar::event(QEvent* Event) {
  if (Event->type() == QEvent::ChildAdded || Event->type() == QEvent::ChildRemoved) RequestReorganise();
  return QWidget::event(Event);
}

void TZtToolbar::changeEvent(QEvent* Event) {
  if (Event->type() == QEvent::FontChange) {
    // The strip's height depends on the font, so the frame is fitted first and the groups are
    // arranged later by the queued layout.
    UpdateFrame();
    RequestReorganise();
  } else if (Event->type() == QEvent::EnabledChange) {
    update();
  }
  QWidget::changeEvent(Event);
}

void TZtToolbar::paintEvent(QPaintEvent*) {
  QPainter Canvas(this);
  const int W = width();
  const int Top = FTabHeight, Bottom = FTabHeight + ZtToolbarGroupHeight;
  if (!FGradientBackground) {
    Canvas.fillRect(0, Top, W, ZtToolbarGroupHeight, BaseColor());
  } else {
    // A light area above a 16-pixel band that fades into the base colour 8 pixels above the
    // bottom, the same picture behind every group and button.
    Canvas.fillRect(0, Top, W, ZtToolbarGroupHeight - 24, BackgroundColor());
    QLinearGradient Band(0, Bottom - 24, 0, Bottom - 8);
    Band.setColorAt(0, BackgroundColor());
    Band.setColorAt(1, BaseColor());
    Canvas.fillRect(0, Bottom - 24, W, 16, Band);
    Canvas.fillRect(0, Bottom - 8, W, 8, BaseColor());
  }
  // The height is the divisor below, so it must not be 0. The width scales with it: at a group
  // height of 90 a logo of 120 by 60 becomes 180 wide.
  if (!FLogo.isNull() && FLogo.height() > 0) {
    const int ClientHeight = ZtToolbarGroupHeight;
    const int LogoWidth = FLogo.width() * ClientHeight / FLogo.height();
    Canvas.drawPixmap(QRect(W - 4 - LogoWidth, Top + 4, LogoWidth, ClientHeight - 8), FLogo);
  }
  if (FTabHeight > 0) {
    Canvas.fillRect(0, 0, W, FTabHeight, BaseColor());
    // The window buttons are painted after the tabs, so they lie on top where a narrow toolbar
    // makes them overlap.
    PaintTabs(Canvas);
    PaintMDIButtons(Canvas);
  }
}

void TZtToolbar::PaintTabs(QPainter& Canvas) {
  const QColor Edge = ToQColor(clBtnShadow);
  const int StripRight = width() - 1;
  for (int i = 0; i < FPages.Count(); ++i) {
    if (!FPages.GetVisible(i)) continue;
    const TRect R = GetTabRect(i);
    const int l = R.Left, t = R.Top, r = R.Right, b = R.Bottom;
    Canvas.setPen(Edge);
    if (i == FPageIndex) {
      // The fill reaches one row below the tab's bottom edge, so no line separates the active tab
      // from its page.
      Canvas.fillRect(QRect(QPoint(l + 2, t), QPoint(r - 2, b + 1)), BackgroundColor());
      // One line runs from the left edge along the strip, up and around the active tab and on to
      // the right edge. The base line is therefore part of this outline and leaves a gap under the
      // tab.
      const QPoint Outline[] = {{0, b},         {l, b},         {l + 1, b - 1}, {l + 1, t + 1}, {l + 2, t},
                                {r - 2, t},     {r - 1, t + 1}, {r - 1, b - 1}, {r, b},         {StripRight, b}};
      Canvas.drawPolyline(Outline, 10);
    } else if (i == FHotIndex) {
      const QPoint Outline[] = {{l + 1, b - 2}, {l + 1, t + 1}, {l + 2, t}, {r - 2, t}, {r - 1, t + 1}, {r - 1, b - 1}};
      Canvas.drawPolyline(Outline, 6);
    }
    Canvas.setPen(i == FHotIndex ? palette().color(QPalette::Highlight) : palette().color(QPalette::WindowText));
    Canvas.drawText(QRect(l + 7, t + 4, R.Width() - 14, R.Height() - 8), Qt::AlignCenter | Qt::TextSingleLine,
                    ToolbarText(FPages.GetName(i)));
  }
}

void TZtToolbar::PaintMDIButtons(QPainter& Canvas) {
  if (!FShowMDIButtons) return;
  // This order of rectangles matches the indexes of FMDIStates and is repeated in the mouse
  // handlers, so a change has to be made in all of them.
  const TRect* Rects[] = {&FMDIRects.Close, &FMDIRects.Restore, &FMDIRects.Iconise, &FMDIRects.Window};
  for (int k = 0; k < 4; ++k) {
    const QRect R = ToolbarQRect(*Rects[k]);
    // A button at rest is drawn with the hot face, so its frame shows permanently; real hovering
    // is told apart by the highlight colour of the glyph.
    DrawToolButton(Canvas, R, FMDIStates[k] == psNormal ? psHot : FMDIStates[k], -1, nullptr);
    const QColor Ink = FMDIStates[k] == psHot ? palette().color(QPalette::Highlight) : palette().color(QPalette::WindowText);
    Canvas.setPen(QPen(Ink, 1.5));
    Canvas.setRenderHint(QPainter::Antialiasing, true);
    const QRectF G = QRectF(R).adjusted(6, 6, -6, -6);
    switch (k) {
    case 0: // close: a cross
      Canvas.drawLine(G.topLeft(), G.bottomRight());
      Canvas.drawLine(G.topRight(), G.bottomLeft());
      break;
    case 1: // restore: two overlapping windows
      Canvas.drawRect(G.adjusted(0, 3, -3, 0));
      Canvas.drawPolyline(QPolygonF({G.topLeft() + QPointF(3, 3), G.topLeft() + QPointF(3, 0), G.topRight(),
                                     G.bottomRight() - QPointF(0, 3), G.bottomRight() - QPointF(3, 3)}));
      break;
    case 2: // minimise: a bar at the bottom
      Canvas.drawLine(G.bottomLeft(), G.bottomRight());
      break;
    default: { // the window list: a framed list of dots and lines
      Canvas.setRenderHint(QPainter::Antialiasing, false);
      const QRect Inner = R.adjusted(4, 4, -4, -4);
      Canvas.setPen(Ink);
      Canvas.drawRect(Inner.adjusted(0, 0, -1, -1));
      // Lines stand two rows apart and stop short of the frame. A button 22 pixels square with its
      // top at 0 has an inner frame from row 4 to 17 and lines at 6, 8, 10, 12 and 14.
      for (int j = 1; j <= Inner.width() / 2 - 1 && Inner.top() + 2 * j < Inner.bottom() - 1; ++j) {
        const int y = Inner.top() + 2 * j;
        Canvas.drawLine(Inner.left() + 2, y, Inner.left() + 3, y);
        Canvas.drawLine(Inner.left() + 5, y, Inner.right() - 2, y);
      }
      break;
    }
    }
    // Switched off again so that the next button's frame is drawn with sharp edges.
    Canvas.setRenderHint(QPainter::Antialiasing, false);
  }
}

void TZtToolbar::mouseMoveEvent(QMouseEvent* Event) {
  const QPoint P = Event->position().toPoint();
  if (FShowMDIButtons) {
    const TRect* Rects[] = {&FMDIRects.Close, &FMDIRects.Restore, &FMDIRects.Iconise, &FMDIRects.Window};
    bool Changed = false;
    for (int k = 0; k < 4; ++k) {
      const TZtToolbarPartState S = ToolbarQRect(*Rects[k]).contains(P)
                                        ? (Event->buttons() & Qt::LeftButton ? psPressed : psHot)
                                        : psNormal;
      // All four states are updated, but the strip is repainted only if at least one differs,
      // which avoids a repaint on every mouse move.
      Changed |= S != FMDIStates[k];
      FMDIStates[k] = S;
    }
    if (Changed) update(0, 0, width(), FTabHeight);
  }
  if (Event->buttons() == Qt::NoButton && P.y() < FTabHeight) {
    int Hot = TabAtPoint(P.x(), P.y());
    // The active tab has its own look and is not treated as hot.
    if (Hot == FPageIndex) Hot = -1;
    if (Hot != FHotIndex) {
      FHotIndex = Hot;
      update(0, 0, width(), FTabHeight);
    }
  }
}

void TZtToolbar::mousePressEvent(QMouseEvent* Event) {
  const QPoint P = Event->position().toPoint();
  if (P.y() >= FTabHeight) return;
  // The window buttons share the strip with the tabs and are tested first, so a press on one does
  // not switch the page. Their command runs on release.
  if (FShowMDIButtons) {
    const TRect* Rects[] = {&FMDIRects.Close, &FMDIRects.Restore, &FMDIRects.Iconise, &FMDIRects.Window};
    for (int k = 0; k < 4; ++k)
      if (ToolbarQRect(*Rects[k]).contains(P)) {
        FMDIStates[k] = psPressed;
        update(0, 0, width(), FTabHeight);
        return;
      }
  }
  const int Tab = TabAtPoint(P.x(), P.y());
  if (Tab >= 0) SetPageIndex(Tab);
}

void TZtToolbar::mouseReleaseEvent(QMouseEvent* Event) {
  if (!FShowMDIButtons || !FMDIArea) return;
  const QPoint P = Event->position().toPoint();
  QMdiSubWindow* Child = FMDIArea->activeSubWindow();
  const TRect* Rects[] = {&FMDIRects.Close, &FMDIRects.Restore, &FMDIRects.Iconise, &FMDIRects.Window};
  int Hit = -1;
  for (int k = 0; k < 4; ++k)
    if (ToolbarQRect(*Rects[k]).contains(P)) Hit = k;
  // The states go back to normal before the command runs, so releasing outside a button cancels it
  // and leaves nothing pressed.
  for (auto& S : FMDIStates) S = psNormal;
  update(0, 0, width(), FTabHeight);
  if (Hit < 0) return;
  // The window list needs no active sub-window, so it is handled before the check for one.
  if (Hit == 3) {
    if (!FInternalWindowMenu) FInternalWindowMenu = new QMenu();
    PopulateWindowMenu(FInternalWindowMenu);
    const QRect R = ToolbarQRect(FMDIRects.Window);
    // The menu's right edge lines up with the button's. Its width is known only once it is filled:
    // with the button's right at 600 and a menu 180 wide it opens at x = 420.
    FInternalWindowMenu->popup(mapToGlobal(QPoint(R.right() - FInternalWindowMenu->sizeHint().width(), R.bottom())));
    return;
  }
  if (!Child) return;
  if (Hit == 0) Child->close();
  else if (Hit == 1) Child->showNormal();
  else Child->showMinimized();
}

void TZtToolbar::leaveEvent(QEvent* Event) {
  FHotIndex = -1;
  for (auto& S : FMDIStates) S = psNormal;
  update(0, 0, width(), FTabHeight);
  QWidget::leaveEvent(Event);
}

// ---- the MDI frame ------------------------------------------------------------------------------

void TZtToolbar::SetMDIArea(QMdiArea* AArea) {
  // The toolbar lets go of the old area first, so that its activations no longer reach the buttons
  // and the menu.
  if (FMDIArea) disconnect(FMDIArea, nullptr, this, nullptr);
  if (FMDIViewport) FMDIViewport->removeEventFilter(this);
  FMDIArea = AArea;
  FMDIViewport = AArea ? AArea->viewport() : nullptr;
  if (!AArea) return;
  // Sub-windows report their state changes through an event filter; the area reports
  // activation and new children.
  AArea->viewport()->installEventFilter(this); // the sub-windows are the viewport's children
  // The viewport's filter sees only children added from now on, so the sub-windows that already
  // exist are watched one by one.
  for (QMdiSubWindow* Child : AArea->subWindowList()) Child->installEventFilter(this);
  connect(AArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow*) {
    UpdateMDIButtons();
    if (FWindowMenu) PopulateWindowMenu(FWindowMenu);
  });
  UpdateMDIButtons();
}

// Watches the area's viewport for new children and the sub-windows for changes, and leaves the
// events to the base class, so they still reach their targets.
bool TZtToolbar::eventFilter(QObject* Watched, QEvent* Event) {
  if (FMDIViewport && Watched == FMDIViewport && Event->type() == QEvent::ChildAdded) {
    // The child is announced while it is still being made, before it is a sub-window: watch
    // it now and tell sub-windows apart when their events come.
    if (QObject* Child = static_cast<QChildEvent*>(Event)->child(); Child && Child->isWidgetType())
      Child->installEventFilter(this);
  } else if (qobject_cast<QMdiSubWindow*>(Watched)) {
    switch (Event->type()) {
    case QEvent::WindowStateChange:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Close:
    case QEvent::WindowTitleChange:
    case QEvent::Destroy:
      // A filter sees the event before the window has handled it. The update is queued so that it
      // reads the state after the change, such as a closed window already being gone.
      QMetaObject::invokeMethod(this, [this] {
        UpdateMDIButtons();
        if (FWindowMenu) PopulateWindowMenu(FWindowMenu);
      }, Qt::QueuedConnection);
      break;
    default: break;
    }
  }
  return QWidget::eventFilter(Watched, Event);
}

void TZtToolbar::UpdateMDIButtons() {
  bool Maximised = false;
  if (FMDIArea)
    for (QMdiSubWindow* Child : FMDIArea->subWindowList())
      if (Child->isMaximized() && Child->isVisible()) Maximised = true;
  const bool Changed = Maximised != FShowMDIButtons;
  // The buttons live in the tab strip, so a maximised sub-window shows them only when the strip
  // has a height.
  FShowMDIButtons = Maximised && FTabHeight > 0;
  if (FShowMDIButtons)
    FMDIRects = ToolbarMDIButtonRects(0, width(), 0);
  else
    FMDIRects = {{-1, -1, -1, -1}, {-1, -1, -1, -1}, {-1, -1, -1, -1}, {-1, -1, -1, -1}};
  if (Changed) update();
}

void TZtToolbar::SetWindowMenu(QMenu* AMenu) {
  FWindowMenu = AMenu;
  // Fills the menu at once if an area is set; later activations and sub-window changes fill it
  // again. Null just ends these updates.
  if (AMenu && FMDIArea) PopulateWindowMenu(AMenu);
}

void TZtToolbar::PopulateWindowMenu(QMenu* APopupMenu) {
  if (!APopupMenu) return;
  // Clearing also deletes the actions that the menu itself created, and their connections go with
  // them, so repeated filling does not pile up handlers.
  APopupMenu->clear();
  const QList<QMdiSubWindow*> Children = FMDIArea ? FMDIArea->subWindowList() : QList<QMdiSubWindow*>();
  const bool HasChildren = !Children.isEmpty();
  QAction* Cascade = APopupMenu->addAction(QStringLiteral("Cascade"));
  QAction* TileH = APopupMenu->addAction(QStringLiteral("Tile Horizontally"));
  QAction* TileV = APopupMenu->addAction(QStringLiteral("Tile Vertically"));
  for (QAction* A : {Cascade, TileH, TileV}) A->setEnabled(HasChildren);
  // The menu may outlive the area, so the handlers hold a guarded pointer that turns null when the
  // area is destroyed.
  QPointer<QMdiArea> Area = FMDIArea;
  connect(Cascade, &QAction::triggered, this, [Area] { if (Area) Area->cascadeSubWindows(); });
  connect(TileH, &QAction::triggered, this, [Area] { if (Area) Area->tileSubWindows(); });
  connect(TileV, &QAction::triggered, this, [Area] { if (Area) Area->tileSubWindows(); });
  // Without sub-windows the menu ends after the three disabled arranging commands.
  if (!HasChildren) return;
  QAction* Close = APopupMenu->addAction(QStringLiteral("Close"));
  Close->setShortcut(QKeySequence(QStringLiteral("Ctrl+F4")));
  connect(Close, &QAction::triggered, this, [Area] { if (Area) Area->closeActiveSubWindow(); });
  APopupMenu->addSeparator();
  for (QMdiSubWindow* Child : Children) {
    QAction* Item = APopupMenu->addAction(Child->windowTitle());
    Item->setCheckable(true);
    Item->setChecked(Child == FMDIArea->activeSubWindow());
    // A sub-window can be closed while the menu is open; its entry then does nothing.
    QPointer<QMdiSubWindow> Window = Child;
    connect(Item, &QAction::triggered, this, [Area, Window] {
      if (!Area || !Window) return;
      // Activation alone would leave a minimised window minimised, so it is restored first.
      if (Window->isMinimized()) Window->showNormal();
      Area->setActiveSubWindow(Window);
    });
  }
}

} // namespace hulvane
