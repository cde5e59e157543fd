/*
 * Scales pictures once, when they are added, so that drawing by index needs no scaling, and paints
 * letter tiles that can stand in a list like other pixmaps.
 */
#include "controls/ui/ZtImageList.h"

#include <QApplication>
#include <QFont>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <cctype>

namespace hulvane {

int TZtImageList::Add(const QPixmap& Image) {
  // The aspect ratio is not kept: in a 16 x 16 list a 32 x 16 picture is squeezed to half its
  // width.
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
  // The application's style greys the image with this palette at each disabled draw; the list
  // keeps only the coloured one.
  QStyleOption Option;
  Option.palette = QApplication::palette();
  Canvas.drawPixmap(X, Y, QApplication::style()->generatedIconPixmap(QIcon::Disabled, Image, &Option));
}

QPixmap StandInImage(std::string_view ACaption, const QColor& AColour, int ASize) {
  QPixmap Image(ASize, ASize);
  Image.fill(Qt::transparent);
  QPainter P(&Image);
  P.setRenderHint(QPainter::Antialiasing);
  // The inset leaves room for the outer half of the outline: size 32 gives inset 2 and pen width
  // 2.
  const double Inset = ASize / 16.0;
  P.setPen(QPen(AColour.darker(140), std::max(1.0, ASize / 16.0)));
  P.setBrush(AColour);
  P.drawRoundedRect(QRectF(Inset, Inset, ASize - 2 * Inset, ASize - 2 * Inset), ASize / 6.0, ASize / 6.0);
  QString Letter;
  // "&Open" gives O; a caption without letter or digit leaves the tile blank.
  for (char C : ACaption)
    if (std::isalnum(static_cast<unsigned char>(C))) {
      Letter = QString(QChar(C)).toUpper();
      break;
    }
  QFont Font = P.font();
  Font.setBold(true);
  Font.setPixelSize(std::max(8, ASize * 5 / 8));
  P.setFont(Font);
  P.setPen(Qt::white);
  P.drawText(QRectF(0, 0, ASize, ASize), Qt::AlignCenter, Letter);
  return Image;
}

} // namespace hulvane
