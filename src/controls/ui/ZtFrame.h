#pragma once
// The base of every side-panel edit frame: links to the edited objects (controls/ZtFrame.h), the
// refresh hook, and scrolling of its own for content taller than the panel: the content is
// dragged with the hand, and a slim bar painted on the right shows and sets the position. Qt's
// own scroll bars are never shown. A layout set on the frame is placed over the content's full
// height, shifted up by the position.
#include <QWidget>

#include "controls/ZtFrame.h"

namespace hulvane {

class TZtFrame : public QWidget, public TZtFrameBase {
public:
  // 320 x 240, the open hand, no links.
  explicit TZtFrame(QWidget* AParent = nullptr);
  ~TZtFrame() override;

  int vPosition() const { return FScroller.vPosition(); }
  void SetvPosition(int Value);
  int vRange() const { return FScroller.vRange(); }
  const TZtFrameScroller& Scroller() const { return FScroller; }
  // The area left to the content: the frame without the bar.
  QRect ClientRect() const;
  // Recomputes the content's height from the children and keeps the position within it.
  void UpdateRange();

  QSize sizeHint() const override { return {320, 240}; }
  QSize minimumSizeHint() const override { return {ZtFrameBarWidth, 0}; }

protected:
  bool event(QEvent* Event) override;
  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void leaveEvent(QEvent* Event) override;

private:
  void SetRange(int Value);
  void MoveChildren(int Shift);
  void PlaceLayout();
  void ReleaseLayoutConstraint();
  bool OverBar(int X) const { return X >= width() - ZtFrameBarWidth; }
  void SetHover(bool Value);
  void ApplyCursor();

  TZtFrameScroller FScroller;
  bool FPlacing = false;
  // The position the layout's widgets were last moved up by.
  int FPlacedOffset = 0;
};

} // namespace hulvane
