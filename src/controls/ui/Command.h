#pragma once
// Two controls that show the console log or any other stream of text lines, both as
// IConsoleInterface: TVCLConsole, a light painted control that keeps the last 201 lines with the
// newest at the bottom once the view is full, and TMemoConsole, a plain-text edit that keeps
// everything written and continues an open line.
#include <QColor>
#include <QPlainTextEdit>

#include "controls/ConsoleLines.h"
#include "controls/ZtControls.h"
#include "controls/ui/ZtControls.h"
#include "foundation/Console.h"

namespace hulvane {

class TVCLConsole : public TZtGraphicControl, public IConsoleInterface {
public:
  // 80 x 80 pixels, a single (sunken) border, the window colour.
  explicit TVCLConsole(QWidget* AParent = nullptr);

  // Each line of S (split at CR LF pairs; an empty S is one space) becomes the newest line; the
  // control repaints at once.
  void Writeln(const std::string& S) override;
  // The same: the painted console has no open line.
  void Write(const std::string& S) override;
  // Forgets every line and starts filling from the top again.
  void Clear() override;

  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  QColor Color() const { return FColor; }
  void SetColor(const QColor& Value);

  const TConsoleKeptLines& Lines() const { return FLines; }
  // The height of "Hg" in the control's font.
  int LineHeight() const;
  int VisibleLineCount() const;
  // The client rectangle, inside the frame when there is one.
  QRect TextRect() const;

  QSize sizeHint() const override { return QSize(80, 80); }

protected:
  void paintEvent(QPaintEvent* Event) override;

private:
  void AddLine(const std::string& Line);

  TConsoleKeptLines FLines;
  TBorderStyle FBorderStyle = bsSingle;
  QColor FColor;
};

class TMemoConsole : public QPlainTextEdit, public IConsoleInterface {
public:
  explicit TMemoConsole(QWidget* AParent = nullptr);

  // Continues the open line and closes it, else adds S as a line.
  void Writeln(const std::string& S) override;
  // Continues the open line, else adds S as a line that stays open.
  void Write(const std::string& S) override;
  void Clear() override;

  bool InWrite() const { return FInWrite; }

private:
  void AppendToLastLine(const std::string& S);
  bool FInWrite = false;
};

} // namespace hulvane
