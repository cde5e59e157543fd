#pragma once
// A list of equally sized images that buttons draw by index (toolbar, minibar, grid buttons).
#include <string_view>
#include <vector>

#include <QColor>
#include <QPixmap>

class QPainter;

namespace hulvane {

class TZtImageList {
public:
  TZtImageList(int AWidth = 16, int AHeight = 16) : FWidth(AWidth), FHeight(AHeight) {}
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  int Count() const { return static_cast<int>(FImages.size()); }
  // Scaled to the list's size when it differs; returns the new index.
  int Add(const QPixmap& Image);
  const QPixmap& Image(int Index) const { return FImages.at(static_cast<size_t>(Index)); }
  // Draws image Index with its top-left corner at (X, Y), greyed when not enabled; an index
  // outside the list draws nothing.
  void Draw(QPainter& Canvas, int X, int Y, int Index, bool Enabled = true) const;

private:
  int FWidth;
  int FHeight;
  std::vector<QPixmap> FImages;
};

// A stand-in picture for a command without its own: a rounded tile of the colour with the
// caption's first letter or digit in white.
QPixmap StandInImage(std::string_view ACaption, const QColor& AColour, int ASize);

} // namespace hulvane
