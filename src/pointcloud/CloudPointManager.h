#pragma once
// One open point-cloud dataset: the reader of its PCDB file, its spatial map when the file has
// one, the drawn subset from the companion ".visualisation" file and the dataset's clip box.
// Everything that takes points out of a dataset goes through its Select operations, which read
// only the map leaves meeting the region when there is a map and scan every point otherwise. All
// coordinates given to and delivered by the manager are model coordinates.
//
// A dataset file is only ever replaced by renaming a completed new file over it, so a failure at
// any step leaves the old file whole.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Geom.h"
#include "foundation/Progress.h"
#include "foundation/ScreenGeometry.h"
#include "foundation/ZtMaths.h"
#include "pointcloud/CloudPointTreeMap.h"
#include "pointcloud/CloudPointVisualisation.h"
#include "pointcloud/CloudPoints.h"

namespace hulvane {

// 0 when the boxes are apart (touching is not apart), 2 when B lies strictly inside A, else 1.
int MaxMinRelation(const TMaxMin& A, const TMaxMin& B);

struct TCloudPointInformation {
  int64_t PointCount = 0;
  int64_t CellCount = 0;
  int64_t VisualisationPoints = 0;
  bool HasColor = false;
  bool HasTransformation = false;
};

class TCloudPointManager : public TCloudPoints, public ICloudPointDataset {
public:
  TCloudPointManager();
  ~TCloudPointManager() override;
  TCloudPointManager(const TCloudPointManager&) = delete;
  TCloudPointManager& operator=(const TCloudPointManager&) = delete;

  // Closes the dataset; the clip volume and the remembered settings stay.
  void Clear();
  // Opens a dataset: its map, extents, clip box (when not yet a box), drawn subset, and the
  // question whether to upgrade an old file (not asked when AOfferUpgrade is false: a second
  // view of a dataset already open). Errors of the file propagate after the previous dataset was
  // closed.
  void Load(const std::string& AFilename, IProgress* AProgress, bool AOfferUpgrade = true);
  // Rewrites an old dataset (and its drawn subset) as the current version, keeping its points,
  // map, colour flag, transformation and stored extents. A cancel leaves the dataset as it was
  // and removes the partly written file.
  void Upgrade(IProgress* AProgress);
  // Rewrites the dataset sorted into AMap's order (AMap laid out and grown over the dataset's
  // points) and reopens it with that map. A cancel leaves the dataset as it was and removes the
  // partly written file; AMap's building flag is cleared on every way out. AMap is not kept.
  void BuildMap(TCloudPointTreeMap& AMap, IProgress* AProgress);
  // Moves the dataset: clip box, file header and drawn subset.
  void Transform(const TMMatrix& AMatrix);
  void ResetTransformation();
  // Without opening a dataset; the reader's errors propagate.
  static TCloudPointInformation FileInformation(const std::string& AFilename);
  static uint64_t MaxVisualisationCount() { return TCloudPointVisualisation::GetMaxVisualisationCount(); }

  // Every point in file order (transformed, as GetPoint gives them), a block at a time: one
  // sequential read of the file instead of the page reader's look-up per point. AVisit gets each
  // block and the number of points read so far, and ends the scan by answering false; false then.
  bool ScanPoints(const std::function<bool(const std::vector<TCloudPoint>& ABlock, uint64_t ARead)>& AVisit);

  // --- Selections: points are delivered with Add in the order they are read; AProgress may be nullptr.
  void Select(const TMaxMin& ASize, ICloudPointsCollector& ACloudContainer, IProgress* AProgress);
  void Select(const TOrientatedBox& ABox, ICloudPointsCollector& ACloudContainer, IProgress* AProgress);
  // The points closer to the plane than AThickness (the half-width of the slab).
  void Select(const TMPlane& APlane, double AThickness, ICloudPointsCollector& ACloudContainer, IProgress* AProgress);
  void Select(const TMPlane& APlane, double AThickness, const TMaxMin& ASize, ICloudPointsCollector& ACloudContainer,
              IProgress* AProgress);
  // Every (count div ACount)-th point from the first; all points of a smaller dataset; none for 0.
  void Select(uint64_t ACount, ICloudPointsCollector& ACloudContainer, IProgress* AProgress);
  // Every step-th point of the points inside the region, with step = their number div ACount.
  void Select(uint64_t ACount, const TMaxMin& ASize, ICloudPointsCollector& ACloudContainer, IProgress* AProgress);
  void Select(uint64_t ACount, const TOrientatedBox& AOrientatedBox, ICloudPointsCollector& ACloudContainer,
              IProgress* AProgress);
  // The point nearest the mouse ray among those of the leaf the ray enters first and within
  // AMinScreenDistance pixels; false with coordinates 0 without a map or when the ray meets no leaf.
  bool Select(const TPoint& AScreenPoint, double AMinScreenDistance, IGraphics& AView, TCloudPoint& ASelectedPoint,
              TCloudPointTreeVolume*& ASelectedVolume);
  // Selecting by a screen rectangle delivers nothing.
  void Select(const TRect& ARect, IGraphics& AView, ICloudPointsCollector& ACloudContainer);

  // --- The visualisation file. The first three write a sample into AFileName (nothing for 0).
  void BuildVisualisation(uint64_t ACount, const std::string& AFileName, IProgress* AProgress);
  void BuildVisualisation(uint64_t ACount, const TMaxMin& ASize, const std::string& AFileName, IProgress* AProgress);
  void BuildVisualisation(uint64_t ACount, const TOrientatedBox& AOrientatedBox, const std::string& AFileName,
                          IProgress* AProgress);
  // Inside the clip volume's box when it is enabled, else over the whole dataset.
  void BuildVisualisation(uint64_t ACount, const TCloudPointClipVolume& AClipVolume, const std::string& AFileName,
                          IProgress* AProgress);
  // The dataset's own ".visualisation" file within its clip volume, then (re)loaded as the drawn subset.
  void BuildVisualisation(uint64_t ACount, IProgress* AProgress);
  // The same after the clip volume was set to the box and enabled.
  void BuildVisualisation(uint64_t ACount, const TMaxMin& AClipVolume, IProgress* AProgress);

  // The drawn subset with its colours when they are enabled, else the dataset's box.
  void Draw(IGraphics& View);
  void Undraw(IGraphics& View);

  // --- TCloudPoints: the reader's points, transformed (0 and zeros without a dataset).
  uint64_t Count() override;
  TCloudPoint GetPoint(uint64_t Index) override;
  void ClipVolumeChanged(TCloudPointClipVolume* AClipVolume) override;

  // --- ICloudPointDataset, for the map.
  uint64_t PointCount() override { return Count(); }
  TCloudPoint FilePoint(uint64_t Index) override;
  TCloudPointPageFile* PageFile() override { return FPoints.get(); }
  // False without a dataset.
  bool HasTransformation() override;
  // The identity without a transformation.
  TMMatrix Transformation() override;
  TMMatrix InverseTransformation();

  bool IsOpen() const { return FPoints != nullptr; }
  bool HasMap() const { return FMap != nullptr; }
  bool HasColor() const { return FPoints && FPoints->HasColor(); }
  TCloudPointTreeMap* Map() const { return FMap.get(); }
  TCloudPointVisualisation* Visualisation() const { return FVisualisation.get(); }
  TCloudPointClipVolume& ClipVolume() { return *FClipVolume; }
  const TMaxMin& Size() const { return FSize; }
  const std::string& FileName() const { return FFileName; }

  float Brightness();
  void SetBrightness(float AValue);
  float Contrast();
  void SetContrast(float AValue);
  bool EnableColor();
  void SetEnableColor(bool AValue);
  bool ColorisePoints();
  void SetColorisePoints(bool AValue);
  // The edge of a cube of a hundred-thousandth of the dataset's volume.
  double MaxMapCellSize() const;

  TCloudNotifyEvent OnClipBoxChange;

private:
  template <class TVisitor, class TTest>
  void SelectRegion(TVisitor& AVisitor, const TTest& ATest, ICloudPointsCollector& ACloudContainer,
                    IProgress* AProgress);
  // ABox is the region's box (nullptr for an orientated box, whose leaves all count as partial).
  template <class TVisitor, class TTest>
  void SampleRegion(uint64_t ACount, TVisitor& AVisitor, const TMaxMin* ABox, const TTest& ATest,
                    ICloudPointsCollector& ACloudContainer, IProgress* AProgress);
  template <class TTest>
  void SampleRegionWithoutMap(uint64_t ACount, const TTest& ATest, ICloudPointsCollector& ACloudContainer,
                              IProgress* AProgress);
  template <class TSample>
  void WriteSample(const std::string& AFileName, const TSample& ASample);
  TMaxMin ModelBox(const TCloudPointTreeVolume& AVolume);
  // A display setting: the subset's value when there is a subset (remembered), else the remembered
  // one; a value other than the current one is remembered and given to the subset.
  template <class T>
  T ReadSetting(T& ARemembered, T (TCloudPointVisualisation::*AGet)() const);
  template <class T>
  void WriteSetting(T& ARemembered, T AValue, T ACurrent, void (TCloudPointVisualisation::*ASet)(T));
  // With AReadMap the file's map, when it has one, becomes the dataset's map.
  void OpenReader(bool AReadMap = false);
  // Renames the completed new file over the dataset's and reopens it; when that fails the new file
  // is removed and the old one reopened.
  void PutNewFileInPlace(const std::string& ANewFile, bool AReadMap);
  // Loads the drawn subset, made with the remembered settings when there is none.
  void LoadVisualisation(const std::string& AFileName);

  std::unique_ptr<TCloudPointPageFile> FPoints;
  std::unique_ptr<TCloudPointTreeMap> FMap;
  TMaxMin FSize;
  std::string FFileName;
  std::unique_ptr<TCloudPointVisualisation> FVisualisation;
  std::unique_ptr<TCloudPointClipVolume> FClipVolume;
  float FBrightness = 0, FContrast = 0;
  bool FEnableColor = false, FColorizePoints = false;
};

// A list of managers that owns none of them.
class TCloudPointManagers {
public:
  int Count() const { return static_cast<int>(FList.size()); }
  TCloudPointManager* GetManager(int Index) const { return FList.at(static_cast<size_t>(Index)); }
  void Add(TCloudPointManager* AManager) { FList.push_back(AManager); }
  // The first occurrence.
  void Delete(TCloudPointManager* AManager);
  void Delete(int Index);
  void Clear() { FList.clear(); }
  // nullptr for an empty list.
  TCloudPointManager* First() const { return FList.empty() ? nullptr : FList.front(); }
  TCloudPointManager* Last() const { return FList.empty() ? nullptr : FList.back(); }
  int IndexOf(const TCloudPointManager* AManager) const;
  bool Contains(const TCloudPointManager* AManager) const { return IndexOf(AManager) >= 0; }

private:
  std::vector<TCloudPointManager*> FList;
};

} // namespace hulvane
