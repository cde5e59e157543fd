#include "controls/ui/ZtImageList.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace hulvane {

int TZtImageList::Add(const QPixmap& Image) {
  if (Image.width() == FWidth && Image.height() == FHeight)
    FImages.push_back(Image);
  else
    FImages.push_back(Image.scaled(FWidth, FHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  return Count() - 1;
}

void TZtImageList::Draw(QPainter& Canvas, int X, int Y, int Index, bool Enabled) const {
  if (Index < 0 || Index >= Count()) return;
  const QPixmap& Image = FImages[static_cast<size_t>(Index)];
  if (Enabled) {
    Canvas.drawPixmap(X, Y, Image);
    return;
  }
  QStyleOption Option;
  Option.palette = QApplication::palette();
  Canvas.drawPixmap(X, Y, QApplication::style()->generatedIconPixmap(QIcon::Disabled, Image, &Option));
}

} // namespace hulvane
