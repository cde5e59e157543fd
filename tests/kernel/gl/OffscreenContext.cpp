/*
 * Opens an X display, picks a framebuffer configuration and makes a GLX context current on a small
 * pixel buffer. The constructor stops at the first step that fails and leaves its message in
 * FError, while TGLX keeps the handles obtained so far for the destructor to release. The frame
 * and pixel functions are static and act on whichever context is current on the calling thread, so
 * a context must be made current first, and BeginFrame must run before the drawing that is to be
 * read back.
 */
#include "kernel/gl/OffscreenContext.h"

#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <cstdint>
#include <vector>

namespace hulvane::testing {

// Null or zero marks a handle that was never obtained, which is how the destructor knows what to
// release.
struct OffscreenContext::TGLX {
  ::Display* Connection = nullptr;
  GLXPbuffer Buffer = 0;
  GLXContext Context = nullptr;
};

OffscreenContext::OffscreenContext() : FGLX(std::make_unique<TGLX>()) {
  FGLX->Connection = XOpenDisplay(nullptr);
  if (!FGLX->Connection) {
    FError = "no X display";
    return;
  }
  ::Display* D = FGLX->Connection;
  const int Attributes[] = {GLX_DRAWABLE_TYPE, GLX_PBUFFER_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT, GLX_RED_SIZE, 8,
                            GLX_GREEN_SIZE,    8,               GLX_BLUE_SIZE,   8,            GLX_DEPTH_SIZE, 16,
                            None};
  int Count = 0;
  GLXFBConfig* Configs = glXChooseFBConfig(D, DefaultScreen(D), Attributes, &Count);
  if (!Configs || Count == 0) {
    FError = "no pixel-buffer configuration";
    return;
  }
  // The array belongs to Xlib and is freed here; the configuration handle copied out of it stays
  // usable.
  const GLXFBConfig Config = Configs[0];
  XFree(Configs);
  const int BufferAttributes[] = {GLX_PBUFFER_WIDTH, Size, GLX_PBUFFER_HEIGHT, Size, None};
  FGLX->Buffer = glXCreatePbuffer(D, Config, BufferAttributes);
  FGLX->Context = glXCreateNewContext(D, Config, GLX_RGBA_TYPE, nullptr, True);
  if (!FGLX->Buffer || !FGLX->Context || !glXMakeContextCurrent(D, FGLX->Buffer, FGLX->Buffer, FGLX->Context)) {
    FError = "cannot make a pixel-buffer context current";
    return;
  }
  glViewport(0, 0, Size, Size);
}

OffscreenContext::~OffscreenContext() {
  ::Display* D = FGLX->Connection;
  if (!D) return;
  // GLX puts off destroying a context that is still current, so it is detached first.
  glXMakeContextCurrent(D, None, None, nullptr);
  if (FGLX->Context) glXDestroyContext(D, FGLX->Context);
  if (FGLX->Buffer) glXDestroyPbuffer(D, FGLX->Buffer);
  XCloseDisplay(D);
}

OffscreenContext& OffscreenContext::Shared() {
  static OffscreenContext* Context = new OffscreenContext();
  return *Context;
}

void OffscreenContext::Release() {
  if (FGLX->Connection) glXMakeContextCurrent(FGLX->Connection, None, None, nullptr);
}

void OffscreenContext::MakeCurrent() {
  if (FGLX->Connection && FGLX->Context)
    glXMakeContextCurrent(FGLX->Connection, FGLX->Buffer, FGLX->Buffer, FGLX->Context);
}

// True once the display has opened, even if a later step failed: the rendering tests skip without
// a display but fail on a context error.
bool OffscreenContext::HasDisplay() const { return FGLX->Connection != nullptr; }

void OffscreenContext::BeginFrame() {
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // The shared context keeps its matrices and switches from one test to the next, so each frame
  // sets them afresh.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // Four units span 64 pixels, 16 to the unit: X = -1 falls at pixel 16 and X = 1 at pixel 48.
  glOrtho(-2, 2, -2, 2, -10, 10);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_LIGHTING);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
}

std::array<int, 3> OffscreenContext::Pixel(int X, int Y) {
  glFinish();
  uint8_t P[4] = {};
  // OpenGL counts rows from the bottom, so Y = 0 is the lowest row.
  glReadPixels(X, Y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, P);
  return {P[0], P[1], P[2]};
}

int OffscreenContext::LitPixels() {
  glFinish();
  std::vector<uint8_t> Frame(Size * Size * 4);
  glReadPixels(0, 0, Size, Size, GL_RGBA, GL_UNSIGNED_BYTE, Frame.data());
  int N = 0;
  // Alpha is left out because the clear sets it to 1, which would make every background pixel
  // count as lit.
  for (int i = 0; i < Size * Size; ++i) N += (Frame[4 * i] | Frame[4 * i + 1] | Frame[4 * i + 2]) != 0;
  return N;
}

} // namespace hulvane::testing

// Xlib's macros must not reach the files compiled after this one in the same batch.
#undef Status
#undef None
#undef Bool
#undef True
#undef False
#undef Always
#undef Success
