/*
 * Draws a small grid of U and V lines and reports which of them a click chose. FState holds the
 * view, the counts, the selection and the colour, and the setters pass changes to it and repaint
 * when it reports one. Painting and clicking both work from FGridRect, which each computes afresh
 * from the control's size, so that a click is measured against the grid as drawn.
 */
#include "controls/ui/MeshEditSelector.h"

#include <QEvent>
#include <QPainter>
#include <QPalette>
#include <QPen>

#include "foundation/ui/ZtControls.h"

namespace hulvane {

namespace {

// The grid is measured over the whole control, so that an 80-pixel selector has a 40-pixel grid
// whatever the width of the style's border.
TRect SelectorClientRect(const QWidget& AWidget) { return {0, 0, AWidget.width(), AWidget.height()}; }

} // namespace

TMeshEditSelector::TMeshEditSelector(QWidget* AParent) : TZtBorderControl(AParent) {
  resize(80, 80);
  QPalette Palette = palette();
  Palette.setColor(QPalette::Window, Qt::white);
  setPalette(Palette);
  setAutoFillBackground(true);
  FGridRect = MeshSelectorGridRect(SelectorClientRect(*this));
}

// The setters hand in what FState answered, so setting a value it already has costs no repaint.
void TMeshEditSelector::Accepted(bool Changed) {
  if (Changed) update();
}

void TMeshEditSelector::SetGridView(TMeshEditSelectorView Value) { Accepted(FState.SetGridView(Value)); }
void TMeshEditSelector::SetGridUCount(int Value) { Accepted(FState.SetGridUCount(Value)); }
void TMeshEditSelector::SetGridVCount(int Value) { Accepted(FState.SetGridVCount(Value)); }
void TMeshEditSelector::SetGridUSelected(int Value) { Accepted(FState.SetGridUSelected(Value)); }
void TMeshEditSelector::SetGridVSelected(int Value) { Accepted(FState.SetGridVSelected(Value)); }
void TMeshEditSelector::SetGridColor(TColor Value) { Accepted(FState.SetGridColor(Value)); }

void TMeshEditSelector::changeEvent(QEvent* Event) {
  TZtBorderControl::changeEvent(Event);
  // The line colour depends on the enabled state, so the grid must be drawn again when that
  // changes.
  if (Event->type() == QEvent::EnabledChange) update();
}

void TMeshEditSelector::Paint(QPainter& Canvas) {
  const QRect Client = contentsRect();
  // Only the area inside the border is filled, although the grid is measured over the whole
  // control.
  Canvas.fillRect(Client, palette().color(QPalette::Window));
  FGridRect = MeshSelectorGridRect(SelectorClientRect(*this));
  const TRect& G = FGridRect;
  const int W = G.Width(), H = G.Height();
  const QColor LineColor = isEnabled() ? ToQColor(FState.GridColor()) : palette().color(QPalette::Disabled, QPalette::Text);
  const TMeshEditSelectorView View = FState.GridView();
  // Flat caps end the lines at the grid's edge; Qt's default square cap would let the 3 pixel line
  // stick out beyond it.
  auto Pen = [&](int Width) { Canvas.setPen(QPen(LineColor, Width, Qt::SolidLine, Qt::FlatCap)); };
  if (View == svUV || View == svU) {
    const int N = FState.GridUCount();
    Pen(1);
    for (int I = 0; I < N; ++I) {
      const int X = G.Left + MeshSelectorLineOffset(I, N, W);
      Canvas.drawLine(X, G.Top, X, G.Bottom);
    }
    // The selected line is drawn after the thin ones so that it lies on top. It appears only in
    // the single-direction view, and with a count of zero there is no line to mark.
    if (View == svU && N > 0) {
      Pen(3);
      const int X = G.Left + MeshSelectorLineOffset(FState.GridUSelected(), N, W);
      Canvas.drawLine(X, G.Top, X, G.Bottom);
    }
  }
  if (View == svUV || View == svV) {
    const int N = FState.GridVCount();
    Pen(1);
    for (int I = 0; I < N; ++I) {
      const int Y = G.Top + MeshSelectorLineOffset(I, N, H);
      Canvas.drawLine(G.Left, Y, G.Right, Y);
    }
    if (View == svV && N > 0) {
      Pen(3);
      // The selected row has its own offset function, unlike the selected column, so a change to
      // the row spacing must take both V functions into account.
      const int Y = G.Top + MeshSelectorVSelectedOffset(FState.GridVSelected(), N, H);
      Canvas.drawLine(G.Left, Y, G.Right, Y);
    }
  }
}

void TMeshEditSelector::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TZtBorderControl::MouseDown(Button, Shift, X, Y);
  // The control may have been resized since the last paint, so the rectangle is measured again
  // before the hit test.
  FGridRect = MeshSelectorGridRect(SelectorClientRect(*this));
  // Without a selection or a handler the click ends here. Otherwise the handler gets both the grid
  // index and the insert index and decides what to do with them.
  if (const auto Selection = MeshSelectorClick(FState, FGridRect, X, Y); Selection && OnMeshSelect)
    OnMeshSelect(this, FState.GridView(), Selection->GridIndex, Selection->InsertIndex);
}

} // namespace hulvane
