#pragma once
// Window tests: one application object for the test binary (the X server's display under
// xvfb-run, else offscreen), and a helper that shows a widget at its normal size, reads back what
// it drew and saves it as <name>.png in the build folder's screens/ for a person to look at.
// CTest names the folder in HULVANE_SCREENS_DIR (window and rendering tests, cmake/Hulvane.cmake);
// run by hand, a binary saves into screens/ of its working folder.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>

#include "foundation/ui/ZtExceptionHandling.h"

namespace hulvane::testing {

// The application object of a window-test binary, made before the first test.
class GuiApplicationEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    // Window tests need no session bus; a failed connection to a missing one leaves a buffer
    // of the bus library behind that the leak checker reports.
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    if (!std::getenv("QT_QPA_PLATFORM"))
      setenv("QT_QPA_PLATFORM", std::getenv("DISPLAY") ? "xcb" : "offscreen", 1);
    static int argc = 1;
    static char name[] = "hulvane-gui-tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) app = std::make_unique<hulvane::TZtApplication>(argc, argv);
  }
  void TearDown() override { app.reset(); }

private:
  std::unique_ptr<hulvane::TZtApplication> app;
};

// The OpenGL driver is unloaded when the display closes; what it keeps for itself would then be
// reported as leaks of an unknown module. Kept loaded, the leak checker can name (and skip) it.
inline void KeepGraphicsDriversLoaded() {
  dl_iterate_phdr(
      [](dl_phdr_info* Info, size_t, void*) {
        const std::string Name = Info->dlpi_name ? Info->dlpi_name : "";
        if (Name.find("_dri.so") != std::string::npos || Name.find("libgallium") != std::string::npos)
          dlopen(Name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
}

// The application object of a test binary whose windows draw with OpenGL.
class GlApplicationEnvironment : public GuiApplicationEnvironment {
public:
  void TearDown() override {
    KeepGraphicsDriversLoaded();
    GuiApplicationEnvironment::TearDown();
  }
};

// True when windows appear on a real (virtual) screen whose pixels are read back.
inline bool OnScreen() { return QGuiApplication::platformName() == "xcb"; }

// Shows the widget as a window at its normal size (its size hint unless a size is given), waits
// until it is exposed and painted, and returns its own pixels: the widget renders itself, so
// another window on the same screen (another test binary running at once, a dialog left open)
// can neither cover it nor be taken for it.
inline QImage ShowWidget(QWidget& widget, QSize size = {}) {
  widget.resize(size.isValid() ? size : widget.sizeHint().expandedTo(QSize(16, 16)));
  widget.show();
  widget.raise();
  widget.activateWindow();
  const bool exposed = QTest::qWaitForWindowExposed(&widget, 5000);
  EXPECT_TRUE(exposed) << "the window did not appear";
  QTest::qWait(100); // let the first paint reach the screen
  return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// One picture of the first window's area with the program's own windows over it (popups, bars,
// floating sites), each drawn by itself at its place on the screen and clipped to that area.
inline QImage GrabWindows(QWidget& first, std::initializer_list<QWidget*> others) {
  const QPoint origin = first.mapToGlobal(QPoint(0, 0));
  QImage image = first.grab().toImage().convertToFormat(QImage::Format_RGB32);
  QPainter painter(&image);
  for (QWidget* w : others)
    if (w && w->isVisible()) painter.drawImage(w->mapToGlobal(QPoint(0, 0)) - origin, w->grab().toImage());
  painter.end();
  return image;
}

// The folder the screens are saved in, made on first use.
inline QString ScreensFolder() {
  const char* named = std::getenv("HULVANE_SCREENS_DIR");
  const QString folder = named && *named ? QString::fromLocal8Bit(named) : QStringLiteral("screens");
  QDir().mkpath(folder);
  return folder;
}

// Saves the image as <name>.png in the screens folder and returns the file's path.
inline std::string SaveScreen(const QImage& image, const std::string& name) {
  const QString path = QDir(ScreensFolder()).filePath(QString::fromStdString(name) + ".png");
  EXPECT_TRUE(image.save(path)) << path.toStdString();
  return path.toStdString();
}

// Each channel within the tolerance.
inline bool ColorNear(QColor actual, QColor expected, int tolerance = 8) {
  return std::abs(actual.red() - expected.red()) <= tolerance &&
         std::abs(actual.green() - expected.green()) <= tolerance &&
         std::abs(actual.blue() - expected.blue()) <= tolerance;
}

inline ::testing::AssertionResult PixelNear(const QImage& image, QPoint at, QColor expected,
                                            int tolerance = 8) {
  if (!image.rect().contains(at))
    return ::testing::AssertionFailure() << "(" << at.x() << ", " << at.y() << ") is outside";
  const QColor actual = image.pixelColor(at);
  if (ColorNear(actual, expected, tolerance)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "pixel (" << at.x() << ", " << at.y() << ") is " << actual.name().toStdString()
         << ", expected " << expected.name().toStdString();
}

// How many pixels of the rectangle are near the colour.
inline int CountPixelsNear(const QImage& image, QRect area, QColor expected, int tolerance = 8) {
  int count = 0;
  const QRect r = area.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (ColorNear(image.pixelColor(x, y), expected, tolerance)) ++count;
  return count;
}

// How many pixels of the rectangle differ from the colour by at most the tolerance, summed over
// the three channels (for antialiased text and lines, whose shades vary together).
inline int PixelsNear(const QImage& image, const QRect& area, const QColor& colour, int sumTolerance = 40) {
  int count = 0;
  const QRect r = area.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
              std::abs(c.blue() - colour.blue()) <= sumTolerance)
        ++count;
    }
  return count;
}

} // namespace hulvane::testing
