/*
 * Finds connected groups of foreground pixels by flood fill and clears the small ones from a
 * picture. ClusterImage builds the pixel grid, marks the foreground as unlabelled and spreads each
 * new label from a seed pixel through the queue. ClusterMap draws its mask from those labels and
 * rectangles, so a ClusterImage has to come first. RemoveClusters runs both on a working copy and
 * combines the mask with the picture. The queue holds pointers into the pixel vector, which must
 * not be resized during a fill.
 */
#include "images/ImageClusters.h"

#include <algorithm>

#include "foundation/Exception.h"

namespace hulvane::images {

void TImagePixelQueue::Push(TImageClusterPixel* APixel) {
  if (FWaiting.insert(APixel).second)
    FQueue.push_back(APixel);
}

void TImagePixelQueue::Pop(TImageClusterPixel*& APixel) {
  if (FQueue.empty())
    throw Exception("TImagePixelQueue.Pop - Queue is empty");
  APixel = FQueue.front();
  FQueue.pop_front();
  FWaiting.erase(APixel);
}

void TImagePixelQueue::Clear() {
  FQueue.clear();
  FWaiting.clear();
}

void TImageClusterFilter::Initialise(int AWidth, int AHeight) {
  FWidth = std::max(AWidth, 0);
  FHeight = std::max(AHeight, 0);
  FClusters.Clear();
  FPixels.assign(static_cast<size_t>(FWidth) * FHeight, TImageClusterPixel{});
  for (int j = 0; j < FHeight; ++j)
    for (int i = 0; i < FWidth; ++i) {
      // Each pixel carries its own place, because the fill gets only a pointer from the queue and
      // needs the coordinates to reach the neighbours.
      Pixel(i, j).I = i;
      Pixel(i, j).J = j;
    }
}

void TImageClusterFilter::ClusterImage(const TImageIntensityMap& AImage) {
  Initialise(AImage.Width(), AImage.Height());
  const int Black = AImage.Count(0), White = AImage.Count(255);
  if (Black + White != FWidth * FHeight)
    throw Exception("TImageClusters.ClusterImage - Clustering can only be processed on Black and White Images");
  // With 10 black and 90 white pixels the foreground is black. An all-white map also picks black,
  // finds no such pixel and ends with no clusters.
  const uint8_t Foreground = Black < White ? 0 : 255;
  for (int j = 0; j < FHeight; ++j)
    for (int i = 0; i < FWidth; ++i)
      if (AImage.Row(j)[i] == Foreground)
        Pixel(i, j).Flags = TImageClusterPixel::Unlabelled;
  TImagePixelQueue Queue;
  uint32_t Next = 1;
  for (int j = 0; j < FHeight; ++j)
    for (int i = 0; i < FWidth; ++i) {
      if (Pixel(i, j).Flags != TImageClusterPixel::Unlabelled)
        continue;
      TImageCluster Cluster{Next++, TRect{i, j, i, j}};
      Queue.Push(&Pixel(i, j));
      while (!Queue.Empty()) {
        TImageClusterPixel* P = nullptr;
        Queue.Pop(P);
        if (P->Flags != TImageClusterPixel::Unlabelled)
          continue;
        // The label is set before the neighbours are visited: the pixel has left the waiting set,
        // so without it a neighbour would queue it again and the fill would not end.
        P->Flags = Cluster.Index;
        Cluster.Range.Left = std::min(Cluster.Range.Left, P->I);
        Cluster.Range.Right = std::max(Cluster.Range.Right, P->I);
        Cluster.Range.Top = std::min(Cluster.Range.Top, P->J);
        Cluster.Range.Bottom = std::max(Cluster.Range.Bottom, P->J);
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int x = P->I + dx, y = P->J + dy;
            if ((dx || dy) && x >= 0 && x < FWidth && y >= 0 && y < FHeight &&
                Pixel(x, y).Flags == TImageClusterPixel::Unlabelled)
              Queue.Push(&Pixel(x, y));
          }
      }
      FClusters.Add(Cluster);
    }
}

void TImageClusterFilter::ClusterImage(const TImageIntensityMap& AImage, int AThreshold) {
  TImageIntensityMap Copy(AImage);
  // Clamped before the cast, as 300 would otherwise wrap to 44.
  Copy.Threshold(static_cast<uint8_t>(std::clamp(AThreshold, 0, 255)), false);
  ClusterImage(Copy);
}

void TImageClusterFilter::ClusterImage(const TImageColorMap& AImage, int AThreshold) {
  TImageIntensityMap Thresholded;
  AImage.Threshold(static_cast<uint8_t>(std::clamp(AThreshold, 0, 255)), false, Thresholded);
  ClusterImage(Thresholded);
}

void TImageClusterFilter::ClusterMap(int ASize, TImageIntensityMap& AImage) const {
  AImage.Resize(FWidth, FHeight);
  AImage.Clear();
  for (int k = 0; k < FClusters.Count(); ++k) {
    const TImageCluster C = FClusters.GetCluster(k);
    // The bounds are inclusive, so the difference is one less than the width: with ASize 3,
    // columns 5 to 7 give 2 and stay, 5 to 8 give 3 and are passed over.
    if (C.Range.Right - C.Range.Left >= ASize || C.Range.Bottom - C.Range.Top >= ASize)
      continue;
    // Rectangles of different clusters can overlap, hence the test of each pixel's label.
    for (int j = C.Range.Top; j <= C.Range.Bottom; ++j)
      for (int i = C.Range.Left; i <= C.Range.Right; ++i)
        if (FPixels[size_t(i) + size_t(j) * FWidth].Flags == C.Index)
          AImage.Row(j)[i] = 255;
  }
  AImage.Invert();
}

void TImageClusterFilter::RemoveClusters(TImageIntensityMap& AImage, int ASize) {
  TImageIntensityMap Copy(AImage);
  if (Copy.Count(0) + Copy.Count(255) != Copy.PixelCount())
    Copy.ThresholdAuto();
  TImageClusterFilter Filter;
  Filter.ClusterImage(Copy);
  TImageIntensityMap Mask;
  Filter.ClusterMap(ASize, Mask);
  TImageIntensityMap Result;
  // Light or dark by the picture itself: the automatic threshold turns a light grey page dark,
  // and judging by its copy would paint the specks black instead of removing them.
  if (AImage.AveragePixelIntensity() <= 128) {
    // ANDing with 0 blackens the small clusters, and ANDing with 255 leaves the other grey levels
    // as they are.
    ImageOperation(AImage, Mask, 0, Result);
  } else {
    TImageIntensityMap Inverted(AImage);
    Inverted.Invert();
    ImageOperation(Inverted, Mask, 0, Result);
    // The cleared pixels go from 0 to 255 here, the light background, while the others get their
    // own level back.
    Result.Invert();
  }
  AImage.Assign(Result);
}

} // namespace hulvane::images
