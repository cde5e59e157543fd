#pragma once
// The splash: a borderless window on top, centred, holding one picture and sized to it.
#include <QLabel>
#include <QWidget>

namespace hulvane {

class TSplashForm : public QWidget {
public:
  explicit TSplashForm(QWidget* AParent = nullptr);
  QLabel* Image1() const { return FImage; }

private:
  QLabel* FImage;
};

// The program's logo picture at the given size.
QPixmap HulvaneLogoPicture(const QSize& ASize);

// Shows the splash and keeps it up for AMilliseconds: pending events are processed once, so that
// it paints, then the thread waits.
void ShowSplashFor(TSplashForm& ASplash, int AMilliseconds);

} // namespace hulvane
