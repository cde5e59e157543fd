/*
 * The constructor builds an EGL display, a pixel buffer and a context in that order, makes the
 * context current and only then lets the base class set up its OpenGL state. Pixels later reads
 * the buffer back, making the context current again if another has taken its place. The EGL
 * handles belong to TContext, whose destructor releases whatever had been made, also when the
 * constructor throws halfway.
 */
#include "view3d/OffscreenView.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "foundation/Exception.h"

namespace hulvane {

struct TOffscreenView::TContext {
  EGLDisplay Display = EGL_NO_DISPLAY;
  EGLSurface Surface = EGL_NO_SURFACE;
  EGLContext Context = EGL_NO_CONTEXT;

  ~TContext() {
    if (Display == EGL_NO_DISPLAY) return;
    // A context that is still current would only be marked for deletion by eglDestroyContext, so
    // it is released first.
    if (eglGetCurrentContext() == Context) eglMakeCurrent(Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (Context != EGL_NO_CONTEXT) eglDestroyContext(Display, Context);
    if (Surface != EGL_NO_SURFACE) eglDestroySurface(Display, Surface);
    // The display stays initialised for the rest of the run: terminating it unloads the driver,
    // and the next picture would load it again (and the leak checker could no longer name the
    // driver's own allocations that it never frees).
  }
};

namespace {

// eglGetError reports the latest EGL call of this thread and resets the code, so this must run
// before any further EGL call. EGL_BAD_ALLOC, for example, reads "0x3003".
std::string EGLErrorText() {
  char Code[16];
  std::snprintf(Code, sizeof Code, "0x%04X", unsigned(eglGetError()));
  return Code;
}

// The display of the surfaceless platform: rendering without any window system or device node.
EGLDisplay SurfacelessDisplay() {
  // Asked without a display, EGL lists its client extensions, or answers null if it does not
  // support such a query. The list is checked before the entry point is fetched, because
  // eglGetProcAddress may return an address even for a function that is not supported.
  const char* Extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (Extensions == nullptr || std::string(Extensions).find("EGL_MESA_platform_surfaceless") == std::string::npos)
    return EGL_NO_DISPLAY;
  auto GetPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (GetPlatformDisplay == nullptr) return EGL_NO_DISPLAY;
  return GetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

} // namespace

TOffscreenView::TOffscreenView(int AWidth, int AHeight, const char* ACaller)
    : FWidth(AWidth), FHeight(AHeight), FContext(std::make_unique<TContext>()) {
  const std::string Where = std::string(ACaller) + " - ";
  // The size is checked before any EGL call. The upper limit also bounds the arrays in Pixels:
  // 8192 x 8192 x 3 is 201,326,592 bytes each.
  if (AWidth < 1 || AHeight < 1 || AWidth > MaxOffscreenViewSide || AHeight > MaxOffscreenViewSide)
    throw Exception(Where + "A picture of " + std::to_string(AWidth) + " x " + std::to_string(AHeight) +
                    " pixels cannot be drawn: each side must be 1 to " + std::to_string(MaxOffscreenViewSide));
  TContext& C = *FContext;
  C.Display = SurfacelessDisplay();
  if (C.Display == EGL_NO_DISPLAY) throw Exception(Where + "No off-screen OpenGL driver (EGL surfaceless platform) is installed");
  // Initialising a display that is initialised already changes nothing.
  if (!eglInitialize(C.Display, nullptr, nullptr)) {
    // With the display reset, ~TContext returns at once and makes no calls on a display that never
    // started.
    C.Display = EGL_NO_DISPLAY;
    throw Exception(Where + "The off-screen OpenGL driver could not start (EGL error " + EGLErrorText() + ")");
  }
  // eglCreateContext makes a context for the API bound at that moment, which is OpenGL ES by
  // default, so this must come first.
  if (!eglBindAPI(EGL_OPENGL_API)) throw Exception(Where + "The off-screen OpenGL driver offers no desktop OpenGL");
  const EGLint ConfigAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                     EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_DEPTH_SIZE, 24,
                                     EGL_NONE};
  EGLConfig Config = nullptr;
  EGLint Found = 0;
  // The call can succeed and still match nothing, hence the separate test of the count.
  if (!eglChooseConfig(C.Display, ConfigAttributes, &Config, 1, &Found) || Found < 1)
    throw Exception(Where + "The off-screen OpenGL driver has no colour buffer with a depth buffer");
  const EGLint SurfaceAttributes[] = {EGL_WIDTH, AWidth, EGL_HEIGHT, AHeight, EGL_NONE};
  C.Surface = eglCreatePbufferSurface(C.Display, Config, SurfaceAttributes);
  if (C.Surface == EGL_NO_SURFACE)
    throw Exception(Where + "The off-screen OpenGL driver could not make a buffer of " + std::to_string(AWidth) +
                    " x " + std::to_string(AHeight) + " pixels (EGL error " + EGLErrorText() + ")");
  // The view's drawing routines are OpenGL 1.x immediate mode: a compatibility context.
  C.Context = eglCreateContext(C.Display, Config, EGL_NO_CONTEXT, nullptr);
  if (C.Context == EGL_NO_CONTEXT)
    throw Exception(Where + "The off-screen OpenGL driver could not make a context (EGL error " + EGLErrorText() + ")");
  if (!eglMakeCurrent(C.Display, C.Surface, C.Surface, C.Context) || glGetString(GL_VERSION) == nullptr)
    throw Exception(Where + "The off-screen OpenGL context cannot be used (EGL error " + EGLErrorText() + ")");
  // Both steps wait until the context is current, since setting up OpenGL state needs one.
  IncludeState(vsInitialised);
  InitialiseGLState();
}

// The body runs before FContext is destroyed, so the state is withdrawn while the context still
// exists, and the base class is destroyed after both.
TOffscreenView::~TOffscreenView() { ExcludeState(vsInitialised); }

bool TOffscreenView::MakeGLContextCurrent() {
  const TContext& C = *FContext;
  if (C.Context == EGL_NO_CONTEXT) return false;
  if (eglGetCurrentContext() == C.Context) return true;
  return eglMakeCurrent(C.Display, C.Surface, C.Surface, C.Context) == EGL_TRUE;
}

std::vector<uint8_t> TOffscreenView::Pixels() {
  std::vector<uint8_t> Rows(size_t(FWidth) * size_t(FHeight) * 3);
  // Without a context the caller still gets a full-sized picture, all zero bytes and so black.
  if (!MakeGLContextCurrent()) return Rows;
  glFinish();
  std::vector<uint8_t> Bottom(Rows.size());
  // By default OpenGL pads rows to a multiple of four bytes. A picture 5 pixels wide has rows of
  // 15 bytes, which would be written as 16 and overrun Bottom.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, FWidth, FHeight, GL_RGB, GL_UNSIGNED_BYTE, Bottom.data());
  // OpenGL counts rows from the bottom.
  const size_t RowBytes = size_t(FWidth) * 3;
  // With a height of 3, row 0 of the result comes from row 2 of the buffer, row 1 from 1 and row 2
  // from 0.
  for (int Y = 0; Y < FHeight; ++Y)
    std::copy_n(Bottom.data() + size_t(FHeight - 1 - Y) * RowBytes, RowBytes, Rows.data() + size_t(Y) * RowBytes);
  return Rows;
}

} // namespace hulvane
