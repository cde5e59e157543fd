#pragma once
// The tab page control on Qt: a band at the top of the control holds the tab strip, which the
// control paints itself in one of the tab looks, and the pages fill the area below it; only the
// active page is shown. The strip's logic (layout, scrolling, hit tests, reordering, the tab
// menu) is the display-free TZtPageControlModel; this half paints it, runs its scroll timer and
// shows, hides and frees the page widgets.
#include <QPointer>
#include <QWidget>

#include <memory>
#include <string>
#include <string_view>

#include "controls/ZtTabPages.h"
#include "controls/ui/QtTextMetrics.h"

class QMenu;
class QPainter;
class QTimer;

namespace hulvane {

class TZtImageList;
class TZtPageControl;

// The common base of the control and its pages: something shown in the tab strip changed.
class TZtTabCustomControl : public QWidget {
public:
  using QWidget::QWidget;
  virtual void Changed() = 0;
};

class TZtTabPage : public TZtTabCustomControl, public TZtTabPageModel {
public:
  explicit TZtTabPage(QWidget* Parent = nullptr);
  ~TZtTabPage() override;
  TZtPageControl* PageControlWidget() const;
  // Moves the page to another control (or out of any with none).
  void SetPageControl(TZtPageControl* Value);
  void Changed() override { TZtTabPageModel::Changed(); }
  // The page control's image list, or none.
  virtual const TZtImageList* Images() const;

  std::function<void(TZtTabPage*)> OnShow, OnHide, OnDestroy;

protected:
  bool IsPlainPage() const override;
  void Release() override { deleteLater(); }
  void ShowPage(bool Value) override;
  void showEvent(QShowEvent* Event) override;
  void hideEvent(QHideEvent* Event) override;
};

// A page designed as a frame of its own: it may carry its own image list.
class TZtTabFrame : public TZtTabPage {
public:
  explicit TZtTabFrame(QWidget* Parent = nullptr);
  const TZtImageList* Images() const override;
  void SetImages(const TZtImageList* Value);

private:
  const TZtImageList* FImages = nullptr;
};

class TZtPageControl : public TZtTabCustomControl, public TZtPageControlModel {
public:
  explicit TZtPageControl(QWidget* Parent = nullptr);
  ~TZtPageControl() override;

  // A new page of this control, owned by it; an empty caption is numbered.
  TZtTabPage* AddPage(std::string_view ACaption);
  // Takes over an existing page: it becomes a child of the control and the active page.
  void InsertPage(TZtTabPage* APage);
  // Removes the page; frees it when the control owns it.
  void DeletePage(TZtTabPage* APage);
  TZtTabPage* ActivePageWidget() const { return dynamic_cast<TZtTabPage*>(ActivePage()); }
  TZtTabPage* PageWidget(int Index) const { return dynamic_cast<TZtTabPage*>(GetPage(Index)); }

  const TZtImageList* Images() const { return FImages; }
  void SetImages(const TZtImageList* Value);
  QMenu* TabPopupMenu() const { return FTabPopupMenu; }
  void SetTabPopupMenu(QMenu* Value) { FTabPopupMenu = Value; }
  // The default tab menu as it was last opened (none before).
  QMenu* DefaultTabMenu() const { return FDefaultTabMenu; }
  // Fills the default tab menu from the tabs.
  void BuildDefaultTabMenuItems();

  void Changed() override { InvalidateTabs(); }
  const ITextMetrics* TextMetrics() const override { return &FMetrics; }
  int WindowWidth() const override { return width(); }
  QTimer* ScrollTimer() const { return FTimer; }
  QSize sizeHint() const override { return {400, 240}; }
  // The rectangle below the strip that the pages fill.
  QRect PageArea() const;

  // Paints the strip (tabs and scroll buttons) into the painter, strip origin at (0, 0).
  void PaintStrip(QPainter& Canvas);

protected:
  void InvalidateControl() override { update(); }
  void FrameChanged() override;
  void StartScrollTimer() override;
  void StopScrollTimer() override;
  void SetDragCursor(bool Dragging) override;
  void RepaintNow() override { repaint(); }
  bool PopupTabMenu() override;
  void PageChanging(TZtTabPageModel* OldPage, TZtTabPageModel* NewPage) override;

  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void changeEvent(QEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void leaveEvent(QEvent* Event) override;

private:
  void PlacePages();
  int FPageRunningNumber = 0;
  TQtTextMetrics FMetrics;
  const TZtImageList* FImages = nullptr;
  QPointer<QMenu> FTabPopupMenu;
  QMenu* FDefaultTabMenu = nullptr;
  QTimer* FTimer = nullptr;
};

// The drawing of a tab and of the scroll buttons, in the look of the style.
void DrawTab(const TZtTabStyle& Style, QPainter& Canvas, const std::string& Caption,
             const TRect& ATabRect, int CloseButtonState, const TZtImageList* Images,
             int ImageIndex, TZtTabStates AState, int ControlWidth);
void DrawLeftButton(const TZtTabStyle& Style, QPainter& Canvas, const TRect& ARect, int AState);
void DrawRightButton(const TZtTabStyle& Style, QPainter& Canvas, const TRect& ARect, int AState);

} // namespace hulvane
