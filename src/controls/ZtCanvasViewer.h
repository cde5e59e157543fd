#pragma once
// Display-free arithmetic of the zoomable canvas viewer: the mapping between client pixels and
// image pixels at 41 integer zoom levels, the displayed extent, wheel zoom about the pointer,
// panning, ruler steps and the sorted guide-line lists.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "controls/ZtCanvas.h"
#include "foundation/ScreenGeometry.h"

namespace hulvane {

constexpr int ZtMinZoom = -20;
constexpr int ZtMaxZoom = 20;

struct TZtViewerMapping {
  int Zoom = 0;
  int RulerWidth = 0;
  int RulerHeight = 0;
  int FX = 0; // image column at the display area's left edge
  int FY = 0; // image row at its top edge
  int DisplayedWidth = 0; // image columns shown
  int DisplayedHeight = 0;

  // Client pixels per image pixel: z + 1 above zero, 1 / (1 - z) below.
  double Scale() const;
  // Integer conversions truncate toward zero.
  int ToImage(int clientPixels) const;
  int ToClient(int imagePixels) const;

  int ClientToBitmapX(int x) const { return FX + ToImage(x - RulerWidth); }
  int ClientToBitmapY(int y) const { return FY + ToImage(y - RulerHeight); }
  int ClientToBitmapX(float x) const;
  int ClientToBitmapY(float y) const;
  int BitmapToClientX(int x) const { return RulerWidth + ToClient(x - FX); }
  int BitmapToClientY(int y) const { return RulerHeight + ToClient(y - FY); }
  int BitmapToClientX(float x) const;
  int BitmapToClientY(float y) const;
  TPoint ClientToBitmap(TPoint p) const { return {ClientToBitmapX(p.X), ClientToBitmapY(p.Y)}; }
  TPointF ClientToBitmapF(TPoint p) const;

  // False (and nothing changes) for the current level or one outside -20..20.
  bool SetZoom(int zoom);
  // Image pixels to client pixels as of the current position and zoom.
  TZtMatrix Transformation() const;

  // Recomputes the displayed columns and rows and pulls the position back so that the image
  // fills the display area where it can; an image smaller than the area is shown from (0, 0).
  void UpdateDisplayedPixels(int clientWidth, int clientHeight, int imageWidth, int imageHeight);
  // Source rectangle in image pixels and destination rectangle in client pixels.
  TRect SourceRect() const;
  TRect DestinationRect() const;
  TRect DisplayRect(int clientWidth, int clientHeight) const {
    return {RulerWidth, RulerHeight, clientWidth, clientHeight};
  }

  // One wheel step about a client point inside the display area: the image pixel under the point
  // stays under it. Returns whether the level changed.
  bool WheelZoom(int wheelDelta, TPoint clientPoint, int clientWidth, int clientHeight);
  // Middle-button pan: the position the anchor image point takes for the pointer's travel.
  void Pan(TPoint anchorImagePoint, TPoint anchorClient, TPoint clientPoint);
};

// Major and minor steps of a ruler over world W0..W1 shown at pixels P0..P1.
struct TZtRulerScale {
  double Major = 0;
  double Minor = 0;
  int MinorCount = 0;
  int First = 0; // major ticks First..Last, value Major * i
  int Last = 0;
  double PixelScale = 0; // pixels per world unit
  double Origin = 0; // pixel of world 0
  int PixelOf(double value) const;
};
// None unless P1 > P0 and W1 > W0 and the device resolution is positive.
std::optional<TZtRulerScale> ComputeRulerScale(double w0, double w1, int p0, int p1, double pixelsPerMm);

enum class TZtCanvasViewerGridLineDirection { glHorizontal, glVertical };

class TZtCanvasViewerGridLines;

class TZtCanvasViewerGridLine {
 public:
  explicit TZtCanvasViewerGridLine(TZtCanvasViewerGridLines& owner) : FGridLines(owner) {}
  TZtCanvasViewerGridLineDirection Direction() const;
  float Position() const { return FPosition; }
  void SetPosition(float position);
  // Distance in client pixels from the point to the line.
  float SelectByPoint(TPoint screenPoint) const;

 private:
  TZtCanvasViewerGridLines& FGridLines;
  float FPosition = -1;
};

// Guide lines of one direction, kept sorted by ascending position.
class TZtCanvasViewerGridLines {
 public:
  TZtCanvasViewerGridLines(TZtCanvasViewerGridLineDirection direction, const TZtViewerMapping& mapping)
      : FDirection(direction), FMapping(mapping) {}
  TZtCanvasViewerGridLineDirection Direction() const { return FDirection; }
  const TZtViewerMapping& Mapping() const { return FMapping; }
  // The existing line within 0.005 of the position, or a new one.
  TZtCanvasViewerGridLine* Add(float position);
  void Delete(const TZtCanvasViewerGridLine* line);
  void Delete(int index);
  void Clear();
  int IndexOf(float position) const;
  bool Contains(float position) const { return IndexOf(position) >= 0; }
  // The nearest line strictly closer than 2 pixels, or none.
  TZtCanvasViewerGridLine* SelectByPoint(TPoint screenPoint) const;
  int Count() const { return static_cast<int>(FList.size()); }
  TZtCanvasViewerGridLine* GridLine(int index) const { return FList.at(index).get(); }
  void Changed();
  std::function<void()> OnInvalidate; // the viewer repaints

 private:
  TZtCanvasViewerGridLineDirection FDirection;
  const TZtViewerMapping& FMapping;
  std::vector<std::unique_ptr<TZtCanvasViewerGridLine>> FList;
};

// Whether a dragged guide line released at the client point is dropped: on its own ruler or
// beyond the image.
bool GridLineDroppedOff(const TZtCanvasViewerGridLine& line, const TZtViewerMapping& mapping, TPoint release,
                        int imageWidth, int imageHeight);

} // namespace hulvane
