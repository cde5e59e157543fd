#pragma once
// Sorting a dataset into the order of its spatial map: every point is tagged with the leaf that
// holds it and the file is written anew with each leaf's points together, leaves in map order, the
// map (with each leaf's index range) at its head. Below 1,000,000 points the sort runs in memory
// in one bucket; from there on the points are cut into 2^t buckets, each sorted in memory and
// written to a temporary bucket file, and all the buckets are merged at once straight into the new
// file (equal keys in the order a merge in pairs, level by level, would give). Memory stays bounded
// by one bucket (a contiguous array of records) and the merge's read windows (about 76 MB in all),
// whatever the size of the cloud.
//
// Points are read through the dataset's GetPoint (transformed) and written as read; the new file
// carries no transformation.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Progress.h"
#include "pointcloud/CloudPoint.h"
#include "pointcloud/PointStream.h"

namespace hulvane {

class TCloudPointManager;
class TCloudPointTreeMap;
class TTempFileName;

// A point with the tag of its leaf; stored as 19 bytes (the tag, then the point record).
struct TCloudPointVolumePoint {
  uint32_t VolumeIndex = 0;
  TCloudPoint Point;
};
inline constexpr int CloudPointVolumePointSize = 19;

// The buckets of a sort of N points: Levels 0 sorts in memory in one bucket; otherwise 2^Levels
// buckets, bucket j (from 0) taking the indexes First[j]..Last[j].
struct TCloudPointSortPlan {
  int Levels = 0;
  uint64_t BucketCount = 1;
  std::vector<uint64_t> First, Last;
};
TCloudPointSortPlan PlanCloudPointSort(uint64_t N);

enum TCloudPointVolumeIndexSelection { isExact, isNextAbove, isNextBelow };

class TCloudPointVolumePoints {
public:
  virtual ~TCloudPointVolumePoints() = default;
  virtual uint64_t Count() = 0;
  virtual TCloudPointVolumePoint GetPoint(uint64_t Index) = 0;
};

// The ascending distinct keys of a list.
class TCloudPointVolumePointIndex {
public:
  void Add(int32_t AInteger);
  // Every key of the sequence (in any order, repeats allowed).
  void AddAll(std::vector<int32_t> AKeys);
  void Clear() { FList.clear(); }
  int Count() const { return static_cast<int>(FList.size()); }
  int32_t GetInteger(int Index) const { return FList.at(static_cast<size_t>(Index)); }
  int32_t First() const;
  int32_t Last() const;
  // -1 below First, above Last, in an empty index, or for an absent value with isExact.
  int IndexOf(int32_t AInteger, TCloudPointVolumeIndexSelection ASelection) const;
  int32_t SelectValueOrBelow(int32_t AInteger) const;
  int32_t SelectValueOrAbove(int32_t AInteger) const;
  int32_t MidValue(int32_t ALowInteger, int32_t AHighInteger) const;
  void SaveToFile(const std::string& AFileName) const;

private:
  std::vector<int32_t> FList;
};

struct TPartitionSortStack {
  int64_t MinIndex = 0, MaxIndex = 0;
  // Positions in the key index: the range's smallest and largest possible key, and the pivot.
  int LowerValue = 0, PartitionValue = 0, UpperValue = 0;
};

// One bucket in memory: a contiguous array of records.
class TCloudPointVolumePointList : public TCloudPointVolumePoints {
public:
  uint64_t Count() override { return FList.size(); }
  TCloudPointVolumePoint GetPoint(uint64_t Index) override { return FList.at(Index); }
  void Add(uint32_t AVolumeIndex, const TCloudPoint& ACloudPoint) { FList.push_back({AVolumeIndex, ACloudPoint}); }
  void Add(const TCloudPointVolumePoint& APoint) { FList.push_back(APoint); }
  void Reserve(uint64_t ACount) { FList.reserve(ACount); }
  // Ascending keys: three-way partitions around the middle distinct key of each range, with an
  // explicit stack of at most log2(distinct keys) + 1 entries. Not stable.
  void PartitionSort();
  // False (with "Fails at <i>" lines on the console) when a key is below the one before it.
  bool ValidateSort();
  // One key per line ("%6d").
  void SaveToFile(const std::string& AFileName);
  // Of the last PartitionSort: the scans over a range and the deepest stack used.
  int Scans() const { return FScans; }
  int StackDepth() const { return FStackDepth; }
  const std::vector<TCloudPointVolumePoint>& Items() const { return FList; }

private:
  std::vector<TCloudPointVolumePoint> FList;
  int FScans = 0, FStackDepth = 0;
};

// Read access to a bucket file through one window of at most 1,000,000 records.
class TCloudPointVolumePointPageFile : public TCloudPointVolumePoints {
public:
  explicit TCloudPointVolumePointPageFile(const std::string& AFileName);
  uint64_t Count() override { return FCount; }
  TCloudPointVolumePoint GetPoint(uint64_t Index) override;

private:
  void LoadPage(uint64_t AStart);
  TPointFileStream FStream;
  std::vector<uint8_t> FPage;
  uint64_t FCount = 0, FPagePosition = 0;
  uint32_t FPageSize = 0;
};

// The buffered writer of a bucket file; the file is created (replacing one of that name) at the
// first write of the buffer.
class TCloudPointVolumeOutputFile {
public:
  explicit TCloudPointVolumeOutputFile(const std::string& AFileName);
  // Writes what waits; a failure here is lost, so callers that must know call WriteBuffer first.
  ~TCloudPointVolumeOutputFile();
  TCloudPointVolumeOutputFile(const TCloudPointVolumeOutputFile&) = delete;
  TCloudPointVolumeOutputFile& operator=(const TCloudPointVolumeOutputFile&) = delete;
  void Add(uint32_t AVolumeIndex, const TCloudPoint& ACloudPoint) { Add({AVolumeIndex, ACloudPoint}); }
  void Add(const TCloudPointVolumePoint& APoint);
  void Add(TCloudPointVolumePoints& APoints);
  void WriteBuffer();
  uint64_t Count() const { return FCount; }

private:
  std::string FFileName;
  std::unique_ptr<TPointFileStream> FStream;
  std::vector<uint8_t> FBuffer;
  uint64_t FBufferCount = 0, FCount = 0;
};

class TCloudPointsVolumeSortBucket {
public:
  TCloudPointsVolumeSortBucket();
  ~TCloudPointsVolumeSortBucket();
  TCloudPointsVolumeSortBucket(const TCloudPointsVolumeSortBucket&) = delete;
  TCloudPointsVolumeSortBucket& operator=(const TCloudPointsVolumeSortBucket&) = delete;

  // Level 1: the points AFirstIndex..ALastIndex collected into the map, sorted, into a bucket file.
  void Initialise(TCloudPointManager& AManager, TCloudPointTreeMap& AMap, uint64_t AFirstIndex, uint64_t ALastIndex);
  // The one-bucket path: every point, sorted in memory, straight into the PCDB file.
  void Sort(TCloudPointManager& AManager, TCloudPointTreeMap& AMap, const std::string& AFilename, IProgress* AProgress);
  // Equal keys take the second bucket's records first.
  void Merge(TCloudPointsVolumeSortBucket& ABucket1, TCloudPointsVolumeSortBucket& ABucket2);
  void FinalMerge(TCloudPointsVolumeSortBucket& ABucket1, TCloudPointsVolumeSortBucket& ABucket2,
                  const std::string& AFileName, IProgress* AProgress);
  // Empty for the one-bucket path.
  std::string FileName() const;
  int64_t ProcessCount() const { return FProcessCount; }

private:
  void TakeDataset(TCloudPointsVolumeSortBucket& ABucket1, TCloudPointsVolumeSortBucket& ABucket2);
  TCloudPointManager* FManager = nullptr;
  TCloudPointTreeMap* FMap = nullptr;
  std::unique_ptr<TTempFileName> FFileName;
  int64_t FProcessCount = 0;
};

class TCloudPointsVolumeSortBuckets {
public:
  int Count() const { return static_cast<int>(FList.size()); }
  TCloudPointsVolumeSortBucket& GetBucket(int Index) const { return *FList.at(static_cast<size_t>(Index)); }
  TCloudPointsVolumeSortBucket& Add(std::unique_ptr<TCloudPointsVolumeSortBucket> ABucket);
  // Frees every bucket, deleting its file.
  void Clear() { FList.clear(); }

private:
  std::vector<std::unique_ptr<TCloudPointsVolumeSortBucket>> FList;
};

// Writes AFileName: the map (its leaves given their counts and index ranges) and every point of
// the dataset once, grouped by leaf in leaf order. A cancel is not returned: the caller asks the
// progress's GetCancel afterwards. A cancel before the final merge writes no file.
void SortCloudPointsByVolume(TCloudPointManager& APoints, TCloudPointTreeMap& AMap, const std::string& AFileName,
                             IProgress* AProgress);

} // namespace hulvane
