#pragma once
// Rendering tests of the 3D view widget: bringing it up on the screen and reading back a frame.
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>

#include "view3d/ui/OpenGLViewWidget.h"

namespace hulvane::testing {

// Shows the view and waits (five seconds at most) until it has its OpenGL context; false when none
// came (no display, no driver), which the caller skips on.
inline bool ShowUntilInitialised(TOpenGLViewWidget& View) {
  View.show();
  QElapsedTimer Clock;
  Clock.start();
  while ((!View.InState(vsInitialised) || !View.isVisible()) && Clock.elapsed() < 5000)
    QApplication::processEvents();
  return View.InState(vsInitialised);
}

// Renders the view's scene and reads its framebuffer back.
inline QImage RenderAndGrab(TOpenGLViewWidget& View) {
  View.Render();
  for (int I = 0; I < 5; ++I) QApplication::processEvents();
  return View.grabFramebuffer().convertToFormat(QImage::Format_RGB32);
}

} // namespace hulvane::testing
