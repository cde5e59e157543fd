#pragma once
// The construction grid of a 3D view: lines or dots at a spacing that adapts to the zoom (so
// that drawn lines stay about 24 pixels apart), in the principal plane the view looks at or,
// in other views, in the XY plane around the scene; and the snapping of points to it.
#include <cstdint>
#include <vector>

#include "foundation/Geom.h"
#include "foundation/ZtColors.h"
#include "foundation/ZtMaths.h"
#include "view3d/EditDirections.h"

namespace hulvane {

class TOpenGLView;

enum TViewGridStyle : uint8_t { gsLines, gsDots };

// What one draw of the grid consists of, in world coordinates: line batches of one kind (minor or
// major) in drawing order, or dots.
struct TGridPicture {
  struct TBatch {
    bool Major = false;
    std::vector<TMSegment> Lines;
  };
  std::vector<TBatch> Batches;
  std::vector<TMVector> Dots;
};

class TViewGrid {
public:
  // The smallest spacing the grid computes with; a smaller (or zero) size counts as this.
  static constexpr double MinimumGridSize = 0.0001;
  // A grid that would need more lines than this across one direction, or more dots than
  // MaximumDots, draws nothing.
  static constexpr int MaximumLinesAcross = 4096;
  static constexpr long long MaximumDots = 1 << 20;

  explicit TViewGrid(TOpenGLView* AViewer);

  double GridSize() const { return FGridSize; }
  void SetGridSize(double Value);
  TViewGridStyle GridStyle() const { return FGridStyle; }
  void SetGridStyle(TViewGridStyle Value) { FGridStyle = Value; }
  int MajorFrequency() const { return FMajorGridFrequency; }
  void SetMajorFrequency(int Value);
  int MinorLineSize() const { return FMinorGridLineSize; }
  void SetMinorLineSize(int Value) { FMinorGridLineSize = Value; }
  int MajorLineSize() const { return FMajorGridLineSize; }
  void SetMajorLineSize(int Value) { FMajorGridLineSize = Value; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  TColor MinorColor() const { return FMinorColor; }
  void SetMinorColor(TColor Value);
  TColor MajorColor() const { return FMajorColor; }
  void SetMajorColor(TColor Value);
  // How many grid steps lie between two drawn lines (at least 1); refreshed at every draw.
  int PixelMultiplier() const { return FPixelMultiplier; }
  // The visible range of the grid plane's horizontal (X) and vertical (Y) coordinates.
  const TFloatRect& ViewRect() const { return FViewRect; }
  // The grid plane of the camera's view plane, through the origin.
  TMPlane Plane() const;

  void UpdatePixelMultiplier();
  // Updates the multiplier and the visible range and lays the grid out.
  TGridPicture Picture();
  // Draws the picture with OpenGL in the current context and restores the view's line colour.
  void Draw();

  // All three coordinates snapped to multiples of the grid size (halves toward zero).
  TMVector GridPoint(const TMVector& AVector) const;
  // Only the coordinates the direction frees are snapped.
  TMVector GridPoint(const TMVector& AVector, TEditDirection AEditDirection) const;
  // One coordinate snapped.
  double GridValue(double Value) const;

private:
  double EffectiveGridSize() const;

  int FPixelMultiplier = 1;
  TOpenGLView* FViewer = nullptr;
  TFloatRect FViewRect;
  double FGridSize = 2.0;
  TViewGridStyle FGridStyle = gsLines;
  int FMajorGridFrequency = 10;
  int FMajorGridLineSize = 2;
  int FMinorGridLineSize = 1;
  bool FEnabled = false;
  TColor FMinorColor = 0x808080;
  TColor FMajorColor = 0x808080;
};

} // namespace hulvane
