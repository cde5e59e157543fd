#pragma once
// The status bar of the main window and of the analysis windows: panels that draw themselves
// (own colour and font or the bar's, greyed text, hint, popup menu, click events, an embedded
// progress-bar control) and a progress reporter that paints a percentage bar into one panel and
// a message into another while a long calculation runs.
#include <QColor>
#include <QFont>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/ZtStatusBar.h"
#include "foundation/Progress.h"

#include <QMenu>
#include <QProgressBar>

class QPainter;

namespace hulvane {

class TZtStatusBar;
class TZtStatusPanel;

using TZtStatusPanelClick = std::function<void(TZtStatusBar* Sender, int AIndex, TZtStatusPanel* APanel)>;

class TZtStatusPanel {
public:
  explicit TZtStatusPanel(TZtStatusBar* ABar);
  int Index() const;
  const std::string& Text() const { return FText; }
  // Redraws the panel at once when the bar is on screen.
  void SetText(const std::string& Value);
  int32_t Width() const { return FWidth; }
  void SetWidth(int32_t Value);
  TZtStatusAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TZtStatusAlignment Value);
  // The bar's font and colour while the parent flags are set.
  QFont Font() const;
  void SetFont(const QFont& Value);
  QColor Color() const;
  void SetColor(const QColor& Value);
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool Value);
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool Value);
  bool Grayed() const { return FGrayed; }
  void SetGrayed(bool Value);
  const std::string& Hint() const { return FHint; }
  void SetHint(const std::string& Value) { FHint = Value; }
  QMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(QMenu* Value) { FPopupMenu = Value; }
  // Accepted only when its parent is the bar and no other panel holds it; none clears it.
  QProgressBar* ProgressBar() const { return FProgressBar; }
  void SetProgressBar(QProgressBar* Value);
  const TZtStatusPanelClick& OnClick() const { return FOnClick; }
  void SetOnClick(TZtStatusPanelClick Value) { FOnClick = std::move(Value); }
  const TZtStatusPanelClick& OnDblClick() const { return FOnDblClick; }
  void SetOnDblClick(TZtStatusPanelClick Value) { FOnDblClick = std::move(Value); }
  QRect PanelRect() const;
  // Copies text, width, alignment, font, colour, flags, popup menu, events, greyed and hint.
  void Assign(const TZtStatusPanel& Source);
  virtual void DrawPanel(const QRect& ARect, QPainter& ACanvas);
  virtual ~TZtStatusPanel() = default;

private:
  void Changed();
  TZtStatusBar* FBar;
  std::string FText;
  int32_t FWidth = 50;
  TZtStatusAlignment FAlignment = saLeft;
  QFont FFont;
  QColor FColor;
  bool FParentColor = true;
  bool FParentFont = true;
  bool FGrayed = false;
  std::string FHint;
  QPointer<QMenu> FPopupMenu;
  QPointer<QProgressBar> FProgressBar;
  TZtStatusPanelClick FOnClick, FOnDblClick;
};

class TZtStatusBarProgress : public IProgress {
public:
  explicit TZtStatusBarProgress(TZtStatusBar* AStatusBar);
  ~TZtStatusBarProgress() override;
  int32_t GetProgress() override { return FProgress; }
  // Clamped to 0..100; an unchanged value does nothing, a new one repaints the bar at once.
  void SetProgress(int32_t Value) override;
  std::string GetMessage() override { return FMessage; }
  void SetMessage(const std::string& Value) override;
  std::string GetCaption() override { return {}; }
  void SetCaption(const std::string&) override {}
  bool GetCancel() override { return false; }
  // Progress 0, no message, then enabled.
  void BeginProgress() override;
  void EndProgress() override { SetEnabled(false); }

  bool Enabled() const { return FEnabled; }
  // Enabled: the hourglass cursor; either way the bar repaints at once. There is no taskbar
  // progress on this platform.
  void SetEnabled(bool Value);
  int32_t BarPanelIndex() const { return FBarPanelIndex; }
  void SetBarPanelIndex(int32_t Value);
  int32_t MessagePanelIndex() const { return FMessagePanelIndex; }
  void SetMessagePanelIndex(int32_t Value);
  TZtStatusBarProgressStyle BarStyle() const { return FBarStyle; }
  void SetBarStyle(TZtStatusBarProgressStyle Value);
  QColor BarColor() const { return FBarColor; }
  void SetBarColor(const QColor& Value);
  QColor BarTextColor() const { return FBarTextColor; }
  void SetBarTextColor(const QColor& Value);
  QColor BarBorderColor() const { return FBarBorderColor; }
  void SetBarBorderColor(const QColor& Value);

private:
  void Invalidate();
  TZtStatusBar* FStatusBar;
  int32_t FBarPanelIndex = 1;
  int32_t FMessagePanelIndex = 0;
  TZtStatusBarProgressStyle FBarStyle = psBlock;
  QColor FBarColor, FBarTextColor, FBarBorderColor;
  std::string FMessage;
  int32_t FProgress = 0;
  bool FEnabled = false;
};

class TZtStatusBar : public QWidget {
public:
  explicit TZtStatusBar(QWidget* AParent = nullptr);
  ~TZtStatusBar() override;

  int PanelCount() const { return static_cast<int>(FPanels.size()); }
  TZtStatusPanel* Panel(int Index) const;
  TZtStatusPanel* AddPanel();
  QRect PanelRect(int Index) const;
  // Widens every panel narrower than its text plus 8 (after the panels were set up).
  void Loaded();
  TZtStatusBarProgress& Progress() { return *FProgress; }
  TZtStatusPanel* MousePanel() const { return FMousePanel; }
  QMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(QMenu* Value) { FPopupMenu = Value; }
  const std::string& Hint() const { return FHint; }
  void SetHint(const std::string& Value) { FHint = Value; }
  // The bar's own click handling after a panel's.
  std::function<void()> OnClick, OnDblClick;
  // How often the bar was painted (repaints are immediate during a calculation).
  int PaintCount() const { return FPaintCount; }
  // Draws one panel, as a paint does.
  void DrawPanel(int Index, QPainter& ACanvas);

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void contextMenuEvent(QContextMenuEvent* Event) override;
  bool event(QEvent* Event) override;

private:
  TZtStatusPanel* PanelAt(const QPoint& APoint) const;
  std::vector<std::unique_ptr<TZtStatusPanel>> FPanels;
  TZtStatusPanel* FMousePanel = nullptr;
  std::unique_ptr<TZtStatusBarProgress> FProgress;
  QPointer<QMenu> FPopupMenu;
  std::string FHint;
  int FPaintCount = 0;
  bool FPressed = false;
};

} // namespace hulvane
