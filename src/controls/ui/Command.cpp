/*
 * Provides two text consoles: one that paints its own list of lines and one built on a plain text
 * edit. In the painted one, text is split into lines, added to FLines and drawn by paintEvent,
 * which asks FLines which lines to show and where. In the memo one, FInWrite remembers whether the
 * last line is still open, and that decides if new text joins it or starts a paragraph.
 */
#include "controls/ui/Command.h"

#include <QPainter>
#include <QTextCursor>

namespace hulvane {

// ---- the painted console ----------------------------------------------------------------------

TVCLConsole::TVCLConsole(QWidget* AParent)
    : TZtGraphicControl(AParent), FColor(palette().color(QPalette::Base)) {
  resize(80, 80);
}

int TVCLConsole::LineHeight() const { return fontMetrics().height(); }

// Computed anew at each call, so a resize or font change counts from the next line added or
// painted.
int TVCLConsole::VisibleLineCount() const {
  return ConsoleVisibleLineCount(height(), LineHeight());
}

QRect TVCLConsole::TextRect() const {
  return FBorderStyle == bsSingle ? rect().adjusted(2, 2, -2, -2) : rect();
}

void TVCLConsole::SetBorderStyle(TBorderStyle Value) {
  FBorderStyle = Value;
  repaint();
}

void TVCLConsole::SetColor(const QColor& Value) {
  FColor = Value;
  repaint();
}

void TVCLConsole::AddLine(const std::string& Line) {
  if (FLines.AddLine(Line, VisibleLineCount())) FLines.SetNotScrolled(false);
}

void TVCLConsole::Writeln(const std::string& S) {
  for (const std::string& Line : SplitConsoleText(S)) AddLine(Line);
  // One repaint after the whole text, not one per line.
  repaint();
}

// Ends the line as Writeln does, so two calls in a row do not join their text.
void TVCLConsole::Write(const std::string& S) { Writeln(S); }

void TVCLConsole::Clear() {
  FLines.Clear();
  repaint();
}

void TVCLConsole::paintEvent(QPaintEvent*) {
  QPainter Canvas(this);
  const QPalette& P = palette();
  if (FBorderStyle == bsSingle) {
    // A sunken frame of two rings.
    const QRect Outer = rect().adjusted(0, 0, -1, -1);
    const QRect Inner = Outer.adjusted(1, 1, -1, -1);
    // The second colour is drawn last and so wins the two corners that both pairs of lines share.
    auto Ring = [&Canvas](const QRect& R, const QColor& TopLeft, const QColor& BottomRight) {
      Canvas.setPen(TopLeft);
      Canvas.drawLine(R.topLeft(), R.topRight());
      Canvas.drawLine(R.topLeft(), R.bottomLeft());
      Canvas.setPen(BottomRight);
      Canvas.drawLine(R.bottomLeft(), R.bottomRight());
      Canvas.drawLine(R.topRight(), R.bottomRight());
    };
    Ring(Outer, P.color(QPalette::Mid), P.color(QPalette::Light));
    Ring(Inner, P.color(QPalette::Shadow), P.color(QPalette::Midlight));
  }
  const QRect R = TextRect();
  Canvas.fillRect(R, FColor);
  Canvas.setFont(font());
  Canvas.setPen(P.color(QPalette::Text));
  // Cuts off long lines and partly visible rows at the edge of the text area.
  Canvas.setClipRect(R);
  const int H = LineHeight();
  const int Visible = VisibleLineCount();
  // Painting changes the scroll state here, and it must do so before PaintLines is asked for
  // positions.
  if (FLines.Filling(Visible)) FLines.SetNotScrolled(true);
  // The bottom edge as the rectangle's outside edge.
  for (const TConsolePaintLine& Line : FLines.PaintLines(H, Visible, R.bottom() + 1)) {
    const QString Text = QString::fromStdString(ConsoleLineText(FLines.Line(Line.Index)));
    if (Text.isEmpty()) continue;
    // The width is held at 0 when the control is narrower than the left margin.
    Canvas.drawText(QRect(ConsoleLineLeft, Line.Y, std::max(R.right() + 1 - ConsoleLineLeft, 0), H),
                    Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, Text);
  }
}

// ---- the memo console -------------------------------------------------------------------------

TMemoConsole::TMemoConsole(QWidget* AParent) : QPlainTextEdit(AParent) {}

void TMemoConsole::AppendToLastLine(const std::string& S) {
  // A separate cursor leaves the user's selection in the widget from being replaced by the text.
  QTextCursor Cursor(document());
  Cursor.movePosition(QTextCursor::End);
  Cursor.insertText(QString::fromStdString(S));
}

// Write("a"), Write("b"), Writeln("c") produce the single line "abc"; the next call starts a new
// one.
void TMemoConsole::Write(const std::string& S) {
  if (FInWrite) {
    AppendToLastLine(S);
  } else {
    appendPlainText(QString::fromStdString(S));
    FInWrite = true;
  }
}

void TMemoConsole::Writeln(const std::string& S) {
  if (FInWrite) {
    AppendToLastLine(S);
    FInWrite = false;
  } else {
    appendPlainText(QString::fromStdString(S));
  }
}

void TMemoConsole::Clear() {
  clear();
  // The open line went with the text, so the next write starts afresh.
  FInWrite = false;
}

} // namespace hulvane
