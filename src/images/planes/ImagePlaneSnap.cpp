// The snap map (the picture's lines, thresholded and thinned to one pixel) and the search for the
// line pixel nearest to the cursor on screen.
#include <cmath>
#include <limits>

#include "foundation/Console.h"
#include "foundation/ZtWinTools.h"
#include "images/planes/ImagePlane.h"

namespace hulvane::images {

// Puts the cut away from the mean, on the side opposite the bulk of the picture: a bright page of
// mean 200 cuts at 100, a dark one of mean 100 at 177. A mean of exactly 128 takes the dark branch
// and gives 191.
uint8_t SnapMapThreshold(uint8_t AMeanIntensity, bool ABlackWhite, int AThreshold) {
  if (ABlackWhite) return static_cast<uint8_t>(std::clamp(AThreshold, 0, 255));
  return AMeanIntensity > 128 ? AMeanIntensity / 2 : static_cast<uint8_t>((AMeanIntensity + 255) / 2);
}

// P0 is the cursor's point on the picture and P1 and P2 the points one screen pixel right and
// down, so their differences give picture units per screen pixel. With P0 (10, 20), steps of 0.5,
// a distance of 4 and a height of 100, the window is columns 8 to 12 and rows 78 to 82.
TSnapWindow SnapSearchWindow(const TMVector& P0, const TMVector& P1, const TMVector& P2, double MaxPixelDistance,
                             int AMapWidth, int AMapHeight) {
  const TMVector DU{P1.X - P0.X, P1.Y - P0.Y, 0};
  const TMVector DV{P2.X - P0.X, P2.Y - P0.Y, 0};
  const double SX = (std::fabs(DU.X) + std::fabs(DV.X)) * MaxPixelDistance;
  const double SY = (std::fabs(DU.Y) + std::fabs(DV.Y)) * MaxPixelDistance;
  auto N = [](double T) -> int64_t {
    // Far-off cursors give huge windows; they are clipped to the map below.
    const double Clamped = std::clamp(T, -1e9, 1e9);
    return RoundToInteger(static_cast<float>(Clamped));
  };
  TSnapWindow W;
  W.FirstColumn = static_cast<int>(std::max<int64_t>(N(P0.X - SX), 0));
  W.LastColumn = static_cast<int>(std::min<int64_t>(N(P0.X + SX), AMapWidth - 1));
  // Rows count down from the top while Y counts up, so the larger Y gives the first row. A cursor
  // off the map leaves a first index above the last, and the caller's loops then do nothing.
  W.FirstRow = static_cast<int>(std::max<int64_t>(N(AMapHeight - (P0.Y + SY)), 0));
  W.LastRow = static_cast<int>(std::min<int64_t>(N(AMapHeight - (P0.Y - SY)), AMapHeight - 1));
  return W;
}

void TImagePlane::UpdateSnapMap() {
  if (!FSnapMapInvalidated || !FBitmap) return;
  GlobalConsole->Writeln("TImagePlane.UpdateSnapMap - Begin");
  TImageColorMap Colours;
  Colours.Assign(*FBitmap);
  Colours.Threshold(SnapMapThreshold(Colours.AveragePixelIntensity(), FBlackWhite, FThreshold), false);
  if (!FSnapmap) FSnapmap = std::make_unique<TImageIntensityMap>();
  FSnapmap->Assign(Colours);
  FSnapmap->Thinning_Guo();
  // The paper is the majority: it ends as 0 and the lines as 255.
  if (FSnapmap->Count(0) < FSnapmap->Count(255)) FSnapmap->Invert();
  // Cleared last, so an exception in a step above leaves the map due for rebuilding.
  FSnapMapInvalidated = false;
  GlobalConsole->Writeln("TImagePlane.UpdateSnapMap - End");
}

// Returns false when there is no map or the plane is seen edge-on; true does not promise a visit.
// The window is a box, so AVisit can receive distances above MaxPixelDistance.
template <typename Visit>
bool TImagePlane::ScanSnapWindow(const TPoint& AScreenPoint, IGraphics& AViewer, double MaxPixelDistance,
                                 Visit AVisit) {
  if (FTransformationInvalidated) UpdateTransformation();
  UpdateSnapMap();
  if (!FSnapmap || !FBitmap || FSnapmap->Empty()) return false;
  const TMPlane PixelPlane{{0, 0, 1}, 0};
  TMVector P[3];
  const TPoint At[3] = {AScreenPoint, {AScreenPoint.X + 1, AScreenPoint.Y}, {AScreenPoint.X, AScreenPoint.Y + 1}};
  for (int K = 0; K < 3; ++K) {
    const TLinePlaneIntersection I =
        LinePlaneIntersection(TransformLine(FInverseTransformation, AViewer.MouseRay(At[K].X, At[K].Y)), PixelPlane);
    if (I.Parallel) return false;
    P[K] = I.Point;
  }
  const int H = FSnapmap->Height();
  const TSnapWindow W = SnapSearchWindow(P[0], P[1], P[2], MaxPixelDistance, FSnapmap->Width(), H);
  for (int C = W.FirstColumn; C <= W.LastColumn; ++C)
    for (int R = W.FirstRow; R <= W.LastRow; ++R) {
      if (FSnapmap->GetPixel(C, R) != 255) continue;
      // Takes the pixel's centre with the row flipped back: row 78 of 100 lies at Y 21.5.
      const TMVector World = TransformPoint(FTransformation, {C + 0.5, H - R - 0.5, 0});
      AVisit(World, ScreenPointDistance(AViewer.WorldToScreen(World), AScreenPoint));
    }
  return true;
}

// The strict comparison rejects a pixel exactly at MaxPixelDistance and keeps the first of equals.
// APoint is zeroed on failure.
bool TImagePlane::SnapToImage(const TPoint& AScreenPoint, IGraphics& AViewer, double MaxPixelDistance,
                              TMVector& APoint) {
  double Best = MaxPixelDistance;
  bool Found = false;
  TMVector Nearest{0, 0, 0};
  ScanSnapWindow(AScreenPoint, AViewer, MaxPixelDistance, [&](const TMVector& World, double Distance) {
    if (Distance < Best) {
      Best = Distance;
      Nearest = World;
      Found = true;
    }
  });
  APoint = Found ? Nearest : TMVector{0, 0, 0};
  return Found;
}

// The largest double means that no line pixel was met.
double TImagePlane::SelectImage(const TPoint& AScreenPoint, IGraphics& AViewer, double MaxPixelDistance) {
  double Best = std::numeric_limits<double>::max();
  ScanSnapWindow(AScreenPoint, AViewer, MaxPixelDistance, [&](const TMVector&, double Distance) {
    if (Distance < Best) Best = Distance;
  });
  return Best;
}

} // namespace hulvane::images
