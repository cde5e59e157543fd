/*
 * Draws the program's logo as a pixmap and shows it in a frameless window that stays on top. The
 * constructor draws the picture first and sizes the label and then the window from it, so another
 * picture size needs no second change. ShowSplashFor blocks the calling thread, so that thread's
 * other windows do not respond until it returns.
 */
#include "app/ui/SplashForm.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <algorithm>
#include <chrono>
#include <thread>

#include "foundation/ZtWinTools.h"

namespace hulvane {

QPixmap HulvaneLogoPicture(const QSize& ASize) {
  QPixmap Picture(ASize);
  QPainter Painter(&Picture);
  Painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient Sky(0, 0, 0, ASize.height());
  Sky.setColorAt(0, QColor(16, 42, 84));
  Sky.setColorAt(1, QColor(40, 110, 170));
  Painter.fillRect(Picture.rect(), Sky);
  // A hull's half sections, the program's mark.
  const double W = ASize.width(), H = ASize.height();
  Painter.setPen(QPen(QColor(250, 250, 250), 2));
  for (int Station = 0; Station < 6; ++Station) {
    QPainterPath Section;
    // Both values grow with the station: at a width of 480, station 0 stands at x 249.6 with a
    // beam of 14.4, and station 5 at 417.6 with 43.2, still inside the picture.
    const double X = W * (0.52 + 0.07 * Station), Beam = W * (0.03 + 0.012 * Station);
    Section.moveTo(X, H * 0.25);
    Section.cubicTo(X + Beam, H * 0.3, X + Beam, H * 0.55, X, H * 0.62);
    Painter.drawPath(Section);
  }
  Painter.setPen(QColor(255, 255, 255));
  QFont Title = Painter.font();
  // Type scaled with the picture, so that a small logo holds the whole name.
  Title.setPixelSize(std::max(8, static_cast<int>(H * 0.16)));
  Title.setBold(true);
  Painter.setFont(Title);
  Painter.drawText(QRectF(W * 0.06, H * 0.2, W * 0.44, H * 0.3), Qt::AlignLeft | Qt::AlignVCenter, "Hulvane");
  QFont Small = Painter.font();
  Small.setPixelSize(std::max(6, static_cast<int>(H * 0.065)));
  Small.setBold(false);
  Painter.setFont(Small);
  Painter.drawText(QRectF(W * 0.06, H * 0.5, W * 0.5, H * 0.15), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromStdString("Hull design " + ProgramVersion()));
  return Picture;
}

TSplashForm::TSplashForm(QWidget* AParent)
    : QWidget(AParent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      FImage(new QLabel(this)) {
  setObjectName("SplashForm");
  FImage->setObjectName("Image1");
  FImage->setPixmap(HulvaneLogoPicture(QSize(480, 240)));
  FImage->resize(FImage->pixmap().size());
  // The window takes the picture's size.
  setFixedSize(FImage->size());
  // Centring reads rect(), so the fixed size must be set before it; without a screen the window is
  // not moved.
  if (const QScreen* Screen = QGuiApplication::primaryScreen())
    move(Screen->geometry().center() - rect().center());
}

void ShowSplashFor(TSplashForm& ASplash, int AMilliseconds) {
  const auto Start = std::chrono::steady_clock::now();
  ASplash.show();
  QApplication::processEvents();
  // The wait counts from before show(), so painting is part of it: 200 ms of painting leaves 1800
  // of 2000.
  std::this_thread::sleep_until(Start + std::chrono::milliseconds(AMilliseconds));
}

} // namespace hulvane
