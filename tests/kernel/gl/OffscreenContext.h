#pragma once
// A small OpenGL context on an offscreen GLX pixel buffer, current while the object lives, so
// that the kernel's rendering can be checked pixel by pixel without a window or a toolkit. Xlib
// stays in the source file: its macros (Status, None, ...) clash with the program's names.
#include <array>
#include <memory>
#include <string>

namespace hulvane::testing {

class OffscreenContext {
public:
  static constexpr int Size = 64;

  // The context of the test process, made on first use and kept to the end: closing the display
  // unloads the driver, whose remaining allocations would then read as leaks.
  static OffscreenContext& Shared();

  OffscreenContext();
  ~OffscreenContext();
  OffscreenContext(const OffscreenContext&) = delete;
  OffscreenContext& operator=(const OffscreenContext&) = delete;

  bool HasDisplay() const;
  bool Ready() const { return FError.empty(); }
  const std::string& Error() const { return FError; }
  // Leaves the thread without a current context, and makes this one current again.
  void Release();
  void MakeCurrent();

  // A black frame looking down -Z at the square -2..2 in X and Y, no lighting, depth test on.
  static void BeginFrame();
  // Red, green and blue of a pixel of the finished frame.
  static std::array<int, 3> Pixel(int X, int Y);
  static std::array<int, 3> Centre() { return Pixel(Size / 2, Size / 2); }
  // How many pixels of the frame are not black.
  static int LitPixels();

private:
  struct TGLX;
  std::unique_ptr<TGLX> FGLX;
  std::string FError;
};

} // namespace hulvane::testing
