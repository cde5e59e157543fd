#pragma once
// Labelling of the 8-connected groups of foreground pixels of a black-and-white intensity map,
// their bounding rectangles, the mask of the groups that fit in a square, and their removal
// (despeckling). The foreground is the minority colour; a tie makes white the foreground.
#include <cstdint>
#include <deque>
#include <unordered_set>
#include <vector>

#include "foundation/ScreenGeometry.h"
#include "images/ImageMaps.h"

namespace hulvane::images {

struct TImageClusterPixel {
  // Flags: 0 background, Unlabelled for foreground not yet labelled, else the cluster's index.
  static constexpr uint32_t Unlabelled = 0xFFFFFFFFu;
  int I = 0;
  int J = 0; // 0 at the top
  uint32_t Flags = 0;
};

struct TImageCluster {
  uint32_t Index = 0;  // 1 for the first cluster found
  TRect Range;         // inclusive bounds: a one-pixel cluster has Left = Right, Top = Bottom
};

class TImageClusters {
public:
  int Count() const { return static_cast<int>(FList.size()); }
  TImageCluster GetCluster(int AIndex) const { return FList.at(static_cast<size_t>(AIndex)); }
  void Add(const TImageCluster& ACluster) { FList.push_back(ACluster); }
  void Clear() { FList.clear(); }

private:
  std::vector<TImageCluster> FList;
};

// A first-in first-out queue of pixels that holds each pixel at most once at a time: a pixel
// already waiting is not queued again.
class TImagePixelQueue {
public:
  void Push(TImageClusterPixel* APixel);
  // Raises "TImagePixelQueue.Pop - Queue is empty" on an empty queue.
  void Pop(TImageClusterPixel*& APixel);
  bool Empty() const { return FQueue.empty(); }
  void Clear();

private:
  std::deque<TImageClusterPixel*> FQueue;
  std::unordered_set<TImageClusterPixel*> FWaiting;
};

class TImageClusterFilter {
public:
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  const TImageClusters& Clusters() const { return FClusters; }

  void Initialise(int AWidth, int AHeight);
  TImageClusterPixel& Pixel(int I, int J) { return FPixels[static_cast<size_t>(I) + static_cast<size_t>(J) * FWidth]; }

  // Labels a black-and-white map; raises "TImageClusters.ClusterImage - Clustering can only be
  // processed on Black and White Images" for any other.
  void ClusterImage(const TImageIntensityMap& AImage);
  // Labels a copy thresholded at AThreshold.
  void ClusterImage(const TImageIntensityMap& AImage, int AThreshold);
  void ClusterImage(const TImageColorMap& AImage, int AThreshold);
  // AImage becomes the filter's size: 0 on the pixels of clusters whose bounding box is at most
  // ASize pixels wide and high, 255 elsewhere.
  void ClusterMap(int ASize, TImageIntensityMap& AImage) const;
  // Sets the pixels of such clusters to the picture's background.
  static void RemoveClusters(TImageIntensityMap& AImage, int ASize);

private:
  int FWidth = 0;
  int FHeight = 0;
  std::vector<TImageClusterPixel> FPixels;
  TImageClusters FClusters;
};

} // namespace hulvane::images
