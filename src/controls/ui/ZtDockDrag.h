#pragma once
// Moving and docking tool windows and sites with the mouse. Every tool window and site carries a
// title bar the program draws itself, so that a floating one is dragged by Qt's own mouse events
// and never by a window manager's frame (which Qt would not see, and which may not exist). While
// the title bar is dragged the window follows the mouse and a rectangle shows where it would go;
// on release it docks as the docking framework decides for the place under the mouse: a tab of
// the tool window there or a place beside it, a page or a place in a site, or a side of the main
// window when the mouse is at the edge of its document area.
#include <QPointer>
#include <QWidget>

#include "controls/ZtDockPanel.h"

class QDockWidget;
class QRubberBand;
class QToolButton;

namespace hulvane {

class TZtDockPanel;
class TZtDockSiteForm;

// Where a dragged window would go when dropped at a point of the screen.
struct TZtDockTarget {
  // Dropped on the panel at At (its client coordinates): the panel's drop decides.
  QPointer<TZtDockPanel> Panel;
  // Dropped into the site on the side (a tabbed site always adds a page).
  QPointer<TZtDockSiteForm> Site;
  TPoint At{0, 0};
  TZtDockAlign Side = alNone;
  // The preview in screen coordinates.
  QRect Preview;
  bool Valid() const { return !Panel.isNull() || !Site.isNull(); }
};

// The mouse is this far into the main window's document area from its left, right or bottom edge
// for a window dropped there to dock on that side.
inline constexpr int DockEdgeBand = 32;

// The target under the screen point for the dragged tool window or site: a floating tool window,
// then a site, then a docked tool window, then an edge of a main window's document area; none
// where nothing takes it (the window then stays floating where it was dropped).
TZtDockTarget FindDockTarget(QDockWidget* Dragged, QPoint Global);
// Docks the window at the target; false when there was none.
bool DropOnDockTarget(QDockWidget* Dragged, const TZtDockTarget& Target);

// The title bar of a tool window or site: its caption, a float button and a close button. A
// left-button drag on it moves a floating window and docks it where it is released; Escape while
// the button is held puts the window back where it was and ends the drag. On a docked window the
// drag is Qt's own (it floats the window out), as is a double click (float or dock).
class TZtDockTitleBar : public QWidget {
public:
  explicit TZtDockTitleBar(QDockWidget* ADock);
  ~TZtDockTitleBar() override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool Dragging() const { return FDragging; }
  // The preview shown while dragging over a target (a window of its own), none otherwise.
  QRubberBand* DropIndicator() const { return FIndicator.data(); }
  QToolButton* CloseButton() const { return FCloseButton; }
  QToolButton* FloatButton() const { return FFloatButton; }

protected:
  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  void ShowPreview(const TZtDockTarget& Target);
  void HidePreview();
  // Escape during a drag: the window goes back to where it was, nothing is docked.
  void CancelDrag();
  void UpdateButtons();

  QDockWidget* FDock;
  QToolButton* FFloatButton;
  QToolButton* FCloseButton;
  bool FPressed = false;
  bool FDragging = false;
  QPoint FPressAt;   // screen point of the press
  QPoint FStartPos;  // the window's place at the press
  QPointer<QRubberBand> FIndicator;
};

// Gives the dock window the program's title bar (tool windows and sites have it).
void InstallDockTitleBar(QDockWidget* Dock);

} // namespace hulvane
