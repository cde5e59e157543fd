/*
 * Converts between client pixels and image pixels for a zoomed, scrolled image with rulers at its
 * left and top, and manages the guide lines laid over it. The conversions share one state: Zoom,
 * FX, FY and the ruler sizes. Zooming and panning change that state without clamping it or
 * refreshing the displayed extent, so UpdateDisplayedPixels has to run before the source and
 * destination rectangles are used. Guide lines store image positions and get client coordinates
 * through their list's mapping; a moved line reports back to its list, which re-sorts and calls
 * OnInvalidate.
 */
#include "controls/ZtCanvasViewer.h"

#include <algorithm>
#include <cmath>

#include "foundation/ZtMaths.h"
#include "foundation/ZtWinTools.h"

namespace hulvane {

// Zoom 2 gives 3 client pixels per image pixel, and Zoom -3 gives 1/4.
double TZtViewerMapping::Scale() const {
  if (Zoom > 0) return Zoom + 1.0;
  if (Zoom < 0) return 1.0 / (1.0 - Zoom);
  return 1.0;
}

int TZtViewerMapping::ToImage(int clientPixels) const {
  if (Zoom > 0) return clientPixels / (Zoom + 1);
  if (Zoom < 0) return clientPixels * (1 - Zoom);
  return clientPixels;
}

int TZtViewerMapping::ToClient(int imagePixels) const {
  if (Zoom > 0) return imagePixels * (Zoom + 1);
  if (Zoom < 0) return imagePixels / (1 - Zoom);
  return imagePixels;
}

// The float overloads go through Scale and RoundToInteger, while the int ones truncate. At Zoom 2
// an int 5 pixels past the ruler gives FX + 1, but a float passes FX + 1.67 on to be rounded, so
// the argument type matters.
int TZtViewerMapping::ClientToBitmapX(float x) const {
  return RoundToInteger(static_cast<float>(FX + (x - RulerWidth) / Scale()));
}
int TZtViewerMapping::ClientToBitmapY(float y) const {
  return RoundToInteger(static_cast<float>(FY + (y - RulerHeight) / Scale()));
}
int TZtViewerMapping::BitmapToClientX(float x) const {
  return RoundToInteger(static_cast<float>(RulerWidth + (x - FX) * Scale()));
}
int TZtViewerMapping::BitmapToClientY(float y) const {
  return RoundToInteger(static_cast<float>(RulerHeight + (y - FY) * Scale()));
}
TPointF TZtViewerMapping::ClientToBitmapF(TPoint p) const {
  return {FX + (p.X - RulerWidth) / Scale(), FY + (p.Y - RulerHeight) / Scale()};
}

bool TZtViewerMapping::SetZoom(int zoom) {
  if (zoom == Zoom || zoom < ZtMinZoom || zoom > ZtMaxZoom) return false;
  Zoom = zoom;
  return true;
}

// The translation puts image column FX exactly at RulerWidth and row FY at RulerHeight.
TZtMatrix TZtViewerMapping::Transformation() const {
  const double s = Scale();
  return TZtMatrix::ScaleTranslate(s, s, RulerWidth - FX * s, RulerHeight - FY * s);
}

void TZtViewerMapping::UpdateDisplayedPixels(int clientWidth, int clientHeight, int imageWidth, int imageHeight) {
  int a = clientWidth - RulerWidth;
  int b = clientHeight - RulerHeight;
  if (Zoom > 0) {
    // An image narrower than the area when scaled is pinned to column 0, and a shrinks to the
    // scaled width so that no columns beyond it are counted as area.
    if (imageWidth * (Zoom + 1) < a) FX = 0, a = imageWidth * (Zoom + 1);
    if (imageHeight * (Zoom + 1) < b) FY = 0, b = imageHeight * (Zoom + 1);
    DisplayedWidth = a / (Zoom + 1);
    DisplayedHeight = b / (Zoom + 1);
  } else if (Zoom < 0) {
    if (imageWidth / (1 - Zoom) < a) FX = 0, a = imageWidth / (1 - Zoom);
    if (imageHeight / (1 - Zoom) < b) FY = 0, b = imageHeight / (1 - Zoom);
    DisplayedWidth = a * (1 - Zoom);
    DisplayedHeight = b * (1 - Zoom);
  } else {
    if (imageWidth < a) FX = 0, a = imageWidth;
    if (imageHeight < b) FY = 0, b = imageHeight;
    DisplayedWidth = a;
    DisplayedHeight = b;
  }
  // A partly visible column or row at the far edge counts.
  if (DisplayedWidth < a) ++DisplayedWidth;
  if (DisplayedHeight < b) ++DisplayedHeight;
  // The far limit leaves room for one column past the image, because the last displayed column may
  // be cut off. With Zoom 2, a 100-pixel area and an image 50 wide, 33 whole columns plus a
  // partial one make 34, so FX stops at 17 and column 49 is still shown whole.
  if (imageWidth >= DisplayedWidth && imageWidth + 1 < FX + DisplayedWidth) FX = imageWidth - DisplayedWidth + 1;
  if (imageHeight >= DisplayedHeight && imageHeight + 1 < FY + DisplayedHeight) FY = imageHeight - DisplayedHeight + 1;
  // Pan and WheelZoom can leave FX and FY negative; this is where they return to 0. The extents go
  // negative when the rulers are larger than the client area.
  FX = std::max(FX, 0);
  FY = std::max(FY, 0);
  DisplayedWidth = std::max(DisplayedWidth, 0);
  DisplayedHeight = std::max(DisplayedHeight, 0);
}

TRect TZtViewerMapping::SourceRect() const { return {FX, FY, FX + DisplayedWidth, FY + DisplayedHeight}; }

// The rectangle can reach past the client area, since a partial column is given its full width: 34
// columns at Zoom 2 take 102 pixels of a 100-pixel area.
TRect TZtViewerMapping::DestinationRect() const {
  return {RulerWidth, RulerHeight, RulerWidth + ToClient(DisplayedWidth), RulerHeight + ToClient(DisplayedHeight)};
}

bool TZtViewerMapping::WheelZoom(int wheelDelta, TPoint p, int clientWidth, int clientHeight) {
  if (!PointInRect(p, DisplayRect(clientWidth, clientHeight))) return false;
  // The image point must be read before Zoom changes, and ToImage below must run after it. From
  // Zoom 0 and FX 0 without a ruler, pixel 100 shows column 100; at Zoom 1 ToImage gives 50, so FX
  // becomes 50 and column 100 stays put.
  const TPoint image = ClientToBitmap(p);
  int zoom = Zoom;
  if (wheelDelta < 0 && zoom > ZtMinZoom) --zoom;
  if (wheelDelta > 0 && zoom < ZtMaxZoom) ++zoom;
  if (zoom == Zoom) return false;
  Zoom = zoom;
  FX = image.X - ToImage(p.X - RulerWidth);
  FY = image.Y - ToImage(p.Y - RulerHeight);
  return true;
}

// With no travel the result is anchorImagePoint, so it serves as the FX, FY from which the drag
// starts. Working from the fixed anchor on each call keeps rounding errors from adding up. At
// scale 3, moving 30 pixels left raises FX by 10.
void TZtViewerMapping::Pan(TPoint anchorImagePoint, TPoint anchorClient, TPoint clientPoint) {
  FX = anchorImagePoint.X + RoundToInteger(static_cast<float>((anchorClient.X - clientPoint.X) / Scale()));
  FY = anchorImagePoint.Y + RoundToInteger(static_cast<float>((anchorClient.Y - clientPoint.Y) / Scale()));
}

int TZtRulerScale::PixelOf(double value) const {
  return RoundToInteger(static_cast<float>(value * PixelScale + Origin));
}

std::optional<TZtRulerScale> ComputeRulerScale(double w0, double w1, int p0, int p1, double pixelsPerMm) {
  // Written as negated comparisons so that a NaN argument is rejected too.
  if (!(p1 > p0) || !(w1 > w0) || !(pixelsPerMm > 0) || !std::isfinite(w0) || !std::isfinite(w1)) return std::nullopt;
  TZtRulerScale r;
  // The world length covered by 20 mm of screen.
  const double span = pixelsPerMm * 20.0 * (w1 - w0) / (p1 - p0);
  r.Major = NiceNumber(true, span);
  // Minor never drops below one world unit but Major can, so a Major under 0.5 yields a MinorCount
  // of 0.
  r.Minor = std::max(1.0, NiceNumber(true, span / 5.0));
  if (!(r.Major > 0) || !std::isfinite(r.Major)) return std::nullopt;
  r.MinorCount = static_cast<int>(std::lround(r.Major / r.Minor));
  // Rounding outward makes the ticks enclose w0..w1, so the end ticks may fall outside p0..p1.
  // With Major 100 and w0 130, First is 1, the tick at 100.
  r.First = static_cast<int>(std::floor(w0 / r.Major));
  r.Last = static_cast<int>(std::ceil(w1 / r.Major));
  r.PixelScale = (p1 - p0) / (w1 - w0);
  // Chosen so that PixelOf(w0) lands on p0.
  r.Origin = p0 - w0 * r.PixelScale;
  return r;
}

// --- guide lines ----------------------------------------------------------------------------

TZtCanvasViewerGridLineDirection TZtCanvasViewerGridLine::Direction() const { return FGridLines.Direction(); }

void TZtCanvasViewerGridLine::SetPosition(float position) {
  if (position == FPosition) return;
  FPosition = position;
  FGridLines.Changed();
}

float TZtCanvasViewerGridLine::SelectByPoint(TPoint p) const {
  const TZtViewerMapping& m = FGridLines.Mapping();
  if (Direction() == TZtCanvasViewerGridLineDirection::glVertical)
    return static_cast<float>(std::abs(m.BitmapToClientX(FPosition) - p.X));
  return static_cast<float>(std::abs(m.BitmapToClientY(FPosition) - p.Y));
}

// The list owns the line. Sorting moves only the owning pointers, so the returned address stays
// valid until that line is deleted or the list is cleared.
TZtCanvasViewerGridLine* TZtCanvasViewerGridLines::Add(float position) {
  const int existing = IndexOf(position);
  if (existing >= 0) return FList[existing].get();
  FList.push_back(std::make_unique<TZtCanvasViewerGridLine>(*this));
  TZtCanvasViewerGridLine* line = FList.back().get();
  line->SetPosition(position); // re-sorts and repaints
  return line;
}

void TZtCanvasViewerGridLines::Delete(const TZtCanvasViewerGridLine* line) {
  // Returns right after the erase, as the indices have shifted; a line not in this list is
  // ignored.
  for (int i = 0; i < Count(); ++i)
    if (FList[i].get() == line) return Delete(i);
}

void TZtCanvasViewerGridLines::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  FList.erase(FList.begin() + index);
  Changed();
}

void TZtCanvasViewerGridLines::Clear() {
  FList.clear();
  if (OnInvalidate) OnInvalidate();
}

int TZtCanvasViewerGridLines::IndexOf(float position) const {
  int best = -1;
  float bestDistance = 0;
  for (int i = 0; i < Count(); ++i) {
    const float d = std::abs(FList[i]->Position() - position);
    if (d < 0.005f && (best < 0 || d < bestDistance)) best = i, bestDistance = d;
  }
  return best;
}

TZtCanvasViewerGridLine* TZtCanvasViewerGridLines::SelectByPoint(TPoint p) const {
  TZtCanvasViewerGridLine* best = nullptr;
  float bestDistance = 0;
  for (const auto& line : FList) {
    const float d = line->SelectByPoint(p);
    if (d < 2 && (!best || d < bestDistance)) best = line.get(), bestDistance = d;
  }
  return best;
}

// Indices may refer to other lines after this call. The stable sort keeps lines at equal positions
// in their existing order.
void TZtCanvasViewerGridLines::Changed() {
  if (FList.size() > 1)
    std::stable_sort(FList.begin(), FList.end(),
                     [](const auto& a, const auto& b) { return a->Position() < b->Position(); });
  if (OnInvalidate) OnInvalidate();
}

bool GridLineDroppedOff(const TZtCanvasViewerGridLine& line, const TZtViewerMapping& m, TPoint release,
                        int imageWidth, int imageHeight) {
  // A vertical line is dropped on the left ruler, a horizontal one on the top ruler. A position
  // exactly on the far image edge still counts as inside.
  if (line.Direction() == TZtCanvasViewerGridLineDirection::glVertical)
    return release.X < m.RulerWidth || line.Position() > imageWidth;
  return release.Y < m.RulerHeight || line.Position() > imageHeight;
}

} // namespace hulvane
