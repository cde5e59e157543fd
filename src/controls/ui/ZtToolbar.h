#pragma once
// The ribbon toolbar on Qt: tab pages of captioned groups of buttons and other controls, one
// continuous gradient behind all its parts, a tab strip in a band at the top, a logo at the right
// end and, over a QMdiArea, the caption buttons of a maximised child window and a menu of window
// commands. The layout and the reduction run display-free (controls/ZtToolbarLayout.h); the
// buttons' part states and clicks are controls/ZtToolbarModel.h.
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "controls/ZtToolbarLayout.h"
#include "controls/ZtToolbarModel.h"

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPainter;

namespace hulvane {

class TZtImageList;
class TZtToolbar;
class TZtToolbarGroup;
class TZtToolbarPage;

// The pages of a toolbar, in tab order (not owned).
class TZtToolbarPages {
public:
  int Count() const { return static_cast<int>(FList.size()); }
  TZtToolbarPage* GetPage(int Index) const;
  std::string GetName(int Index) const;
  bool GetVisible(int Index) const;
  void Add(TZtToolbarPage* APage) { FList.push_back(APage); }
  void Delete(TZtToolbarPage* APage);
  void Clear() { FList.clear(); }
  void Sort();
  void MoveTo(int FromIndex, int ToIndex);
  int IndexOf(const TZtToolbarPage* APage) const;
  bool Contains(const TZtToolbarPage* APage) const { return IndexOf(APage) >= 0; }
  TZtToolbarPage* First() const { return FList.empty() ? nullptr : FList.front(); }
  TZtToolbarPage* Last() const { return FList.empty() ? nullptr : FList.back(); }

private:
  std::vector<TZtToolbarPage*> FList;
};

class TZtToolbarPage : public QWidget {
public:
  explicit TZtToolbarPage(QWidget* AParent = nullptr);
  ~TZtToolbarPage() override;
  int PageIndex() const { return FPageIndex; }
  void SetPageIndex(int AValue);
  std::string Caption() const { return FCaption; }
  void SetCaption(const std::string& AValue);
  bool TabVisible() const { return FTabVisible; }
  void SetTabVisible(bool AValue);
  bool Active() const;
  TZtToolbar* Toolbar() const;
  // Puts the page on a toolbar (or takes it off with none).
  void SetToolbar(TZtToolbar* AToolbar);

private:
  friend class TZtToolbar;
  int FPageIndex = -1;
  bool FTabVisible = true;
  std::string FCaption;
};

class TZtToolbarGroup : public QWidget {
public:
  explicit TZtToolbarGroup(QWidget* AParent = nullptr);
  std::string Caption() const { return FCaption; }
  void SetCaption(const std::string& AValue);
  bool SizeReduced() const { return FSizeReduced; }
  TZtToolbarPage* ToolbarPage() const;
  TZtToolbar* Toolbar() const;
  void RequestReorganise();
  // A group is always 95 pixels high.
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);

protected:
  void paintEvent(QPaintEvent* Event) override;
  void changeEvent(QEvent* Event) override;
  void childEvent(QChildEvent* Event) override;

private:
  friend class TZtToolbar;
  bool FSizeReduced = false;
  std::string FCaption;
};

// A control that stands in the toolbar's columns.
class TZtToolbarControl : public QWidget {
public:
  using QWidget::QWidget;
  virtual TZtToolbarColumnType GetColumnType() const = 0;
  virtual int GetRequiredWidth() = 0;
};

class TZtToolbarButton : public TZtToolbarControl {
public:
  explicit TZtToolbarButton(QWidget* AParent = nullptr);
  ~TZtToolbarButton() override;

  TZtToolbarButtonType ButtonType() const { return FButtonType; }
  void SetButtonType(TZtToolbarButtonType AValue);
  TZtToolbarButtonType SizedButtonType() const { return FSizedButtonType; }
  void SetSizedButtonType(TZtToolbarButtonType AValue);
  TZtToolbarButtonType DisplayedButtonType() const;
  std::string Caption() const { return FCaption; }
  void SetCaption(const std::string& AValue);
  const std::string& CaptionLine1() const { return FCaptionLine1; }
  const std::string& CaptionLine2() const { return FCaptionLine2; }
  int CaptionWidth() const { return FCaptionWidth; }
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int AValue);
  int AltSmallImageIndex() const { return FAltSmallImageIndex; }
  void SetAltSmallImageIndex(int AValue) { FAltSmallImageIndex = AValue; update(); }
  int AltMediumImageIndex() const { return FAltMediumImageIndex; }
  void SetAltMediumImageIndex(int AValue) { FAltMediumImageIndex = AValue; update(); }
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int AValue) { FGroupIndex = AValue; }
  bool Checked() const { return FParts.Checked; }
  void SetChecked(bool AValue);
  bool AutoCheck() const { return FAutoCheck; }
  void SetAutoCheck(bool AValue) { FAutoCheck = AValue; }
  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool AValue) { FAllowAllUp = AValue; }
  QMenu* DropDownMenu() const { return FDropDownMenu; }
  void SetDropDownMenu(QMenu* AValue) { FDropDownMenu = AValue; }
  // Binds the button to an action, whose caption, checked and enabled state, visibility and
  // hint it follows; a click runs it.
  QAction* Action() const { return FAction; }
  void SetAction(QAction* AAction);

  const TZtImageList* Images() const;
  int DisplayedImageIndex() const;
  TZtToolbarGroup* ToolbarGroup() const;
  TZtToolbar* Toolbar() const;
  const TZtToolbarButtonParts& Parts() const { return FParts; }
  TZtToolbarPartState GetMainState() const;
  TZtToolbarPartState GetExtendedState() const;
  int SmallCaptionWidth() const;
  void SplitCaption();
  void RequestReorganise();
  void ShowDropDown();
  // The click of a button: auto-check, then the drop-down or the action.
  void Click(int X, int Y);

  TZtToolbarColumnType GetColumnType() const override { return ButtonColumnType(FButtonType); }
  int GetRequiredWidth() override;

  // Called when a drop-down menu is about to show (tests watch it).
  std::function<void(TZtToolbarButton*)> OnDropDown;
  std::function<void(TZtToolbarButton*)> OnClick;

protected:
  void paintEvent(QPaintEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void leaveEvent(QEvent* Event) override;
  void changeEvent(QEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;

private:
  void ActionChanged();
  void DrawCaptionLines(QPainter& Canvas, const TRect& R, TZtToolbarPartState AState, bool AArrow);
  bool GroupShowing() const;
  void Repaint() { update(); }

  std::string FCaption, FCaptionLine1, FCaptionLine2;
  int FCaptionWidth = 0;
  QPointer<QMenu> FDropDownMenu;
  QPointer<QAction> FAction;
  bool FAutoCheck = true;
  bool FAllowAllUp = false;
  int FGroupIndex = 0;
  TZtToolbarButtonParts FParts;
  TZtToolbarButtonType FButtonType = tbLargeButton;
  TZtToolbarButtonType FSizedButtonType = tbLargeButton;
  int FImageIndex = -1;
  int FAltSmallImageIndex = -1;
  int FAltMediumImageIndex = -1;
};

class TZtToolbar : public QWidget {
public:
  explicit TZtToolbar(QWidget* AParent = nullptr);
  ~TZtToolbar() override;

  TZtToolbarPages& Pages() { return FPages; }
  int PageIndex() const { return FPageIndex; }
  void SetPageIndex(int AValue);
  TZtToolbarPage* ActivePage() const;
  void SetActivePage(TZtToolbarPage* APage);
  int TabHeight() const { return FTabHeight; }
  int HotIndex() const { return FHotIndex; }
  TRect GetTabRect(int APage) const;
  int TabAtPoint(int X, int Y) const;

  const TZtImageList* LargeImages() const { return FLargeImages; }
  const TZtImageList* MediumImages() const { return FMediumImages; }
  const TZtImageList* SmallImages() const { return FSmallImages; }
  void SetLargeImages(const TZtImageList* A) { FLargeImages = A; RequestReorganise(); }
  void SetMediumImages(const TZtImageList* A) { FMediumImages = A; update(); }
  void SetSmallImages(const TZtImageList* A) { FSmallImages = A; update(); }
  const QPixmap& Logo() const { return FLogo; }
  void SetLogo(const QPixmap& ALogo) { FLogo = ALogo; update(); }
  bool GradientBackground() const { return FGradientBackground; }
  void SetGradientBackground(bool A) { FGradientBackground = A; update(); }
  QColor BaseColor() const;
  QColor BackgroundColor() const;

  // The MDI area whose children's caption buttons the toolbar takes over when one is maximised.
  void SetMDIArea(QMdiArea* AArea);
  bool ShowMDIButtons() const { return FShowMDIButtons; }
  TZtToolbarMDIButtonRects MDIButtonRects() const { return FMDIRects; }
  void UpdateMDIButtons();
  void SetWindowMenu(QMenu* AMenu);
  void PopulateWindowMenu(QMenu* APopupMenu);

  void RequestReorganise();
  void PositionControls(int AWidth, bool AReduceToFit, bool AResizeAll);
  // Lays all pages out without reduction, as after loading a form.
  void Loaded();
  int LayoutCount() const { return FLayoutCount; }

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void leaveEvent(QEvent* Event) override;
  void changeEvent(QEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  bool event(QEvent* Event) override;

private:
  friend class TZtToolbarPage;
  void PageAdded(TZtToolbarPage* APage);
  void PageRemoved(TZtToolbarPage* APage);
  void UpdateFrame();
  void LayoutContainer(QWidget* AContainer, int AWidth, bool AReduceToFit);
  void PaintTabs(QPainter& Canvas);
  void PaintMDIButtons(QPainter& Canvas);
  std::vector<TZtToolbarTab> Tabs() const;
  QWidget* ContainerOfGroups() const;

  TZtToolbarPages FPages;
  int FTabHeight = 0;
  int FPageIndex = -1;
  int FHotIndex = -1;
  bool FReorganise = false;
  bool FReorganising = false;
  bool FGradientBackground = true;
  bool FShowMDIButtons = false;
  int FLayoutCount = 0;
  const TZtImageList* FLargeImages = nullptr;
  const TZtImageList* FMediumImages = nullptr;
  const TZtImageList* FSmallImages = nullptr;
  QPixmap FLogo;
  QPointer<QMdiArea> FMDIArea;
  // The area's viewport, kept apart: while the area is being destroyed its children still send
  // events, and the area itself may no longer be asked for its viewport.
  QPointer<QWidget> FMDIViewport;
  QPointer<QMenu> FWindowMenu;
  QMenu* FInternalWindowMenu = nullptr;
  TZtToolbarMDIButtonRects FMDIRects;
  TZtToolbarPartState FMDIStates[4] = {psNormal, psNormal, psNormal, psNormal};
};

} // namespace hulvane
