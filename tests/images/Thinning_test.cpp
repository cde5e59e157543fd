#include <gtest/gtest.h>

#include <cmath>
#include <queue>
#include <random>
#include <set>

#include "ImageTestSupport.h"
#include "images/ImageClusters.h"
#include "images/ImageMaps.h"

using namespace hulvane;
using namespace hulvane::images;
using hulvane::images::testing::Filled;
using hulvane::images::testing::MessageOf;

namespace {

void FillRect(TImageIntensityMap& AMap, int L, int T, int R, int B, uint8_t AValue) {
  for (int y = T; y < B; ++y)
    for (int x = L; x < R; ++x)
      AMap.SetPixel(x, y, AValue);
}

// Connected groups of pixels of AValue, 8- or 4-connected, found by a flood fill of the test's own.
int Components(const TImageIntensityMap& AMap, uint8_t AValue, bool AEight) {
  const int W = AMap.Width(), H = AMap.Height();
  std::vector<bool> Seen(size_t(W) * H, false);
  int Count = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      if (Seen[size_t(y) * W + x] || AMap.GetPixel(x, y) != AValue)
        continue;
      ++Count;
      std::queue<std::pair<int, int>> Open;
      Open.push({x, y});
      Seen[size_t(y) * W + x] = true;
      while (!Open.empty()) {
        const auto [cx, cy] = Open.front();
        Open.pop();
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            if ((!dx && !dy) || (!AEight && dx && dy))
              continue;
            const int nx = cx + dx, ny = cy + dy;
            if (nx < 0 || ny < 0 || nx >= W || ny >= H || Seen[size_t(ny) * W + nx] || AMap.GetPixel(nx, ny) != AValue)
              continue;
            Seen[size_t(ny) * W + nx] = true;
            Open.push({nx, ny});
          }
      }
    }
  return Count;
}

// No 2 × 2 block of AValue: the strokes are one pixel wide.
bool OnePixelWide(const TImageIntensityMap& AMap, uint8_t AValue) {
  for (int y = 0; y + 1 < AMap.Height(); ++y)
    for (int x = 0; x + 1 < AMap.Width(); ++x)
      if (AMap.GetPixel(x, y) == AValue && AMap.GetPixel(x + 1, y) == AValue && AMap.GetPixel(x, y + 1) == AValue &&
          AMap.GetPixel(x + 1, y + 1) == AValue)
        return false;
  return true;
}

bool InsideOf(const TImageIntensityMap& AThin, const TImageIntensityMap& AOriginal, uint8_t AValue) {
  for (int y = 0; y < AThin.Height(); ++y)
    for (int x = 0; x < AThin.Width(); ++x)
      if (AThin.GetPixel(x, y) == AValue && AOriginal.GetPixel(x, y) != AValue)
        return false;
  return true;
}

} // namespace

TEST(Thinning, ABarBecomesALineOnePixelWide) {
  TImageIntensityMap Map = Filled(40, 15, 255);
  FillRect(Map, 5, 5, 35, 10, 0); // black, 5 pixels high
  const TImageIntensityMap Original = Map;
  Map.Thinning_Guo();
  EXPECT_EQ(Map.Count(0) + Map.Count(255), 600); // black and white, black on white
  EXPECT_GT(Map.Count(255), Map.Count(0));
  EXPECT_TRUE(InsideOf(Map, Original, 0));
  EXPECT_TRUE(OnePixelWide(Map, 0));
  EXPECT_EQ(Components(Map, 0, true), 1);
  // Away from the ends every column of the bar holds exactly one black pixel, on its middle row.
  for (int x = 9; x < 31; ++x) {
    int Black = 0;
    for (int y = 0; y < 15; ++y)
      Black += Map.GetPixel(x, y) == 0;
    EXPECT_EQ(Black, 1) << x;
    EXPECT_EQ(Map.GetPixel(x, 7), 0) << x;
  }
}

TEST(Thinning, ARingStaysAClosedLoop) {
  TImageIntensityMap Map = Filled(30, 30, 0);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x) {
      const double r = std::hypot(x - 14.5, y - 14.5);
      if (r >= 7 && r <= 11)
        Map.SetPixel(x, y, 255); // white ring on black
    }
  const TImageIntensityMap Original = Map;
  Map.Thinning_Guo();
  EXPECT_TRUE(InsideOf(Map, Original, 255));
  EXPECT_TRUE(OnePixelWide(Map, 255));
  EXPECT_EQ(Components(Map, 255, true), 1);
  // The loop still closes: the black inside is apart from the black outside.
  EXPECT_EQ(Components(Map, 0, false), 2);
  EXPECT_GT(Map.Count(255), 40);
}

TEST(Thinning, SmallAndDegeneratePictures) {
  // A lone pixel stays.
  TImageIntensityMap Lone = Filled(7, 7, 0);
  Lone.SetPixel(3, 3, 255);
  TImageIntensityMap Thin = Lone;
  Thin.Thinning_Guo();
  EXPECT_EQ(Thin.Count(255), 1);
  EXPECT_EQ(Thin.GetPixel(3, 3), 255);
  // Uniform maps are unchanged.
  for (uint8_t V : {uint8_t(0), uint8_t(255)}) {
    TImageIntensityMap U = Filled(5, 4, V);
    U.Thinning_Guo();
    EXPECT_EQ(U.Count(V), 20);
  }
  // Maps one and two pixels wide run; their strokes keep at least a pixel each.
  for (int W : {1, 2}) {
    TImageIntensityMap Narrow = Filled(W, 9, 255);
    FillRect(Narrow, 0, 2, W, 7, 0);
    Narrow.Thinning_Guo();
    EXPECT_EQ(Narrow.Width(), W);
    EXPECT_GT(Narrow.Count(0), 0);
    EXPECT_EQ(Narrow.Count(0) + Narrow.Count(255), W * 9);
  }
  TImageIntensityMap Empty;
  Empty.Thinning_Guo();
  EXPECT_TRUE(Empty.Empty());
  // A grey picture is thresholded first.
  TImageIntensityMap Grey = Filled(12, 9, 200);
  FillRect(Grey, 2, 3, 10, 6, 30);
  Grey.Thinning_Guo();
  EXPECT_EQ(Grey.Count(0) + Grey.Count(255), 108);
  // A pass on a picture narrower than 3 copies it.
  TImageIntensityMap Two = Filled(2, 5, 255), Pass;
  Two.ThinningPass1(Pass);
  EXPECT_EQ(Pass.Count(255), 10);
}

TEST(Clusters, DespeckleRemovesSmallGroupsOnly) {
  TImageIntensityMap Page = Filled(120, 40, 255);
  FillRect(Page, 5, 5, 7, 7, 0);
  FillRect(Page, 30, 20, 32, 22, 0);
  FillRect(Page, 60, 33, 62, 35, 0);
  FillRect(Page, 10, 12, 110, 13, 0); // the line, 100 pixels long
  TImageClusterFilter::RemoveClusters(Page, 3);
  EXPECT_EQ(Page.Count(0), 100);
  EXPECT_EQ(Page.GetPixel(5, 5), 255);
  EXPECT_EQ(Page.GetPixel(50, 12), 0);

  // Exactly ASize by ASize goes; one pixel wider stays.
  TImageIntensityMap Boxes = Filled(20, 10, 255);
  FillRect(Boxes, 1, 1, 4, 4, 0);   // 3 × 3
  FillRect(Boxes, 8, 1, 12, 4, 0);  // 4 × 3
  FillRect(Boxes, 14, 1, 17, 5, 0); // 3 × 4
  TImageClusterFilter::RemoveClusters(Boxes, 3);
  EXPECT_EQ(Boxes.GetPixel(2, 2), 255);
  EXPECT_EQ(Boxes.Count(0), 12 + 12);

  // A black page with white specks: they become black.
  TImageIntensityMap Dark = Filled(10, 10, 0);
  Dark.SetPixel(4, 4, 255);
  TImageClusterFilter::RemoveClusters(Dark, 2);
  EXPECT_EQ(Dark.CountNonZero(), 0);

  // A grey picture: its copy is thresholded, the grey picture's own speck pixels are set.
  TImageIntensityMap Grey = Filled(10, 10, 220);
  Grey.SetPixel(3, 3, 40);
  Grey.SetPixel(7, 7, 230);
  TImageClusterFilter::RemoveClusters(Grey, 2);
  EXPECT_EQ(Grey.GetPixel(3, 3), 255);
  EXPECT_EQ(Grey.GetPixel(7, 7), 230);
}

TEST(Clusters, LabelsInScanOrderWithCornerNeighbours) {
  TImageIntensityMap Map = Filled(8, 6, 255);
  Map.SetPixel(5, 0, 0);
  Map.SetPixel(1, 1, 0);
  Map.SetPixel(2, 2, 0); // touches (1, 1) at a corner
  Map.SetPixel(6, 4, 0);
  TImageClusterFilter Filter;
  Filter.ClusterImage(Map);
  ASSERT_EQ(Filter.Clusters().Count(), 3);
  const TImageCluster First = Filter.Clusters().GetCluster(0), Second = Filter.Clusters().GetCluster(1);
  EXPECT_EQ(First.Index, 1u);
  EXPECT_EQ(First.Range, (TRect{5, 0, 5, 0}));
  EXPECT_EQ(Second.Range, (TRect{1, 1, 2, 2}));
  EXPECT_EQ(Filter.Pixel(2, 2).Flags, 2u);
  EXPECT_EQ(Filter.Pixel(0, 0).Flags, 0u);
  TImageIntensityMap Mask;
  Filter.ClusterMap(1, Mask);
  EXPECT_EQ(Mask.GetPixel(5, 0), 0);
  EXPECT_EQ(Mask.GetPixel(1, 1), 255); // its box is 2 wide
  EXPECT_EQ(Mask.Count(0), 2);

  // On random black-and-white pictures the count agrees with an independent flood fill.
  for (unsigned Seed = 1; Seed <= 4; ++Seed) {
    std::mt19937 Random(Seed);
    TImageIntensityMap R(23, 17);
    for (int y = 0; y < 17; ++y)
      for (int x = 0; x < 23; ++x)
        R.SetPixel(x, y, (Random() % 100) < 30 ? 0 : 255);
    Filter.ClusterImage(R);
    EXPECT_EQ(Filter.Clusters().Count(), Components(R, 0, true)) << Seed;
  }
  // A tie makes white the foreground.
  TImageIntensityMap Tie = Filled(2, 1, 0);
  Tie.SetPixel(1, 0, 255);
  Filter.ClusterImage(Tie);
  EXPECT_EQ(Filter.Pixel(1, 0).Flags, 1u);
  EXPECT_EQ(Filter.Pixel(0, 0).Flags, 0u);
  // Thresholded forms.
  TImageColorMap Colour(3, 3);
  Colour.SetPixel(1, 1, clWhite);
  Filter.ClusterImage(Colour, 128);
  EXPECT_EQ(Filter.Clusters().Count(), 1);
}

TEST(Clusters, GreyMapsAndEmptyQueuesRaise) {
  TImageIntensityMap Grey = Filled(3, 3, 100);
  TImageClusterFilter Filter;
  EXPECT_EQ(MessageOf([&] { Filter.ClusterImage(Grey); }),
            "TImageClusters.ClusterImage - Clustering can only be processed on Black and White Images");
  Filter.ClusterImage(Grey, 50);
  EXPECT_EQ(Filter.Clusters().Count(), 0); // all white after the threshold: no minority
  TImagePixelQueue Queue;
  TImageClusterPixel A, B;
  Queue.Push(&A);
  Queue.Push(&B);
  Queue.Push(&A); // already waiting
  TImageClusterPixel* P = nullptr;
  Queue.Pop(P);
  EXPECT_EQ(P, &A);
  Queue.Pop(P);
  EXPECT_EQ(P, &B);
  EXPECT_TRUE(Queue.Empty());
  EXPECT_EQ(MessageOf([&] { Queue.Pop(P); }), "TImagePixelQueue.Pop - Queue is empty");
  Queue.Push(&A); // popped pixels may be queued again
  EXPECT_FALSE(Queue.Empty());
}
