#pragma once
// A 3D view without a window: its frames are drawn by the software OpenGL driver into an
// off-screen buffer of a fixed size and read back as pixels. A run without a display pictures a
// document's view with it: the context comes from EGL's surfaceless platform, which needs no
// window system; where the driver offers none the constructor says why.
#include <cstdint>
#include <memory>
#include <vector>

#include "view3d/OpenGLViewCore.h"

namespace hulvane {

// The largest side of an off-screen picture, in pixels.
inline constexpr int MaxOffscreenViewSide = 8192;

class TOffscreenView : public TOpenGLViewCore {
public:
  // Raises "<ACaller> - ..." when the size is out of range (1 to MaxOffscreenViewSide) or no
  // off-screen OpenGL context of that size can be made.
  TOffscreenView(int AWidth, int AHeight, const char* ACaller = "TOffscreenView");
  ~TOffscreenView() override;

  int ClientWidth() const override { return FWidth; }
  int ClientHeight() const override { return FHeight; }
  // Frames are drawn when asked (Render), never later.
  void Invalidate() override {}
  void UpdateScrollBarLocations() override {}
  int Cursor() const override { return 0; }
  void SetCursor(int) override {}

  // The buffer as it stands: rows from the top, three bytes a pixel (red, green, blue).
  std::vector<uint8_t> Pixels();

protected:
  bool MakeGLContextCurrent() override;
  void ShowImage() override {}
  // Nothing is drawn over a frame here (no rubber band), so there is nothing to keep.
  void SaveImage() override {}
  void RestoreImage() override {}

private:
  struct TContext;
  int FWidth = 0, FHeight = 0;
  std::unique_ptr<TContext> FContext;
};

} // namespace hulvane
