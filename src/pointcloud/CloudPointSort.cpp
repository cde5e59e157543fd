/*
 * Rewrites a dataset so that the points of one map leaf stand together, ascending by the leaf's
 * tag, with the map stored ahead of them. A dataset under a million points is sorted in memory by
 * a single bucket; a larger one is cut into index ranges, each sorted into a bucket file, and all
 * bucket files are then merged in one pass. Collecting a point gives its sort key, and the leaves'
 * collect counts give their index ranges, so all points must be collected before the ranges are
 * assigned, and the ranges assigned before the map is written. No method returns whether it was
 * cancelled.
 */
#include "pointcloud/CloudPointSort.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/InOutError.h"
#include "foundation/PlatformServices.h"
#include "pointcloud/CloudPointManager.h"
#include "pointcloud/CloudPointTreeMap.h"
#include "pointcloud/CloudPoints.h"
#include "pointcloud/TempFiles.h"

namespace hulvane {

namespace {

// Records per bucket-file window and per bucket-writer buffer.
constexpr uint64_t BucketPageSize = 1000000;
// A unit for choosing the number of buckets, not a limit on their size: 1,499,999 points hold two
// whole units and give two buckets of about 750,000 points each.
constexpr uint64_t PointsPerBucketUnit = 500000;

const char* const MergeDatasets =
    "TCloudPointsVolumeSortBucket.Merge - Attempting to merge buckets from two different Cloud Point Datasets";

// An empty whole counts as finished, which also avoids dividing by zero. The product is formed in
// long double so that a large part times 100 cannot overflow; the fraction is cut off, so 2 of 3
// gives 66.
int64_t PercentOf(uint64_t APart, uint64_t AWhole) {
  if (AWhole == 0) return 100;
  return static_cast<int64_t>(static_cast<long double>(APart) * 100 / static_cast<long double>(AWhole));
}

// A bucket record is the key in four bytes, lowest byte first, followed by the encoded point.
// DecodeVolumePoint must keep to the same layout, and CloudPointVolumePointSize must cover both
// parts.
void EncodeVolumePoint(const TCloudPointVolumePoint& APoint, uint8_t* P) {
  for (int i = 0; i < 4; ++i) P[i] = static_cast<uint8_t>(APoint.VolumeIndex >> (8 * i));
  APoint.Point.Encode(P + 4);
}

TCloudPointVolumePoint DecodeVolumePoint(const uint8_t* P) {
  TCloudPointVolumePoint R;
  for (int i = 0; i < 4; ++i) R.VolumeIndex |= static_cast<uint32_t>(P[i]) << (8 * i);
  R.Point = TCloudPoint::Decode(P + 4);
  return R;
}

// Inside a run whose display is already open: sets the percentage, lets waiting window messages
// be handled; true when cancelled.
bool Poll(IProgress* AProgress, int64_t APercent) {
  // Without a progress display there is nobody to cancel, so the work runs to its end.
  if (!AProgress) return false;
  AProgress->SetProgress(static_cast<int32_t>(std::clamp<int64_t>(APercent, 0, 100)));
  PlatformServices().ProcessMessages();
  return AProgress->GetCancel();
}

// The leaves' index ranges in the new file, from their counts, leaves in map order.
void AssignLeafRanges(TCloudPointTreeMap& AMap) {
  uint64_t S = 0;
  // Ranges include both ends: leaves with 3 and 2 points get 0 to 2 and 3 to 4. They fit the
  // written points only if the leaves' tags ascend in the order of Leaves(), because the points
  // are sorted by tag.
  for (TCloudPointTreeVolume* Leaf : AMap.Leaves()) {
    Leaf->SetRange(S, S + Leaf->CollectCount() - 1);
    S += Leaf->CollectCount();
  }
}

// A list out of order would give the leaves wrong ranges in the new file: nothing is written then.
void RequireSorted(TCloudPointVolumePointList& AList) {
  // PartitionSort compares keys as signed numbers, while this check and the merges compare them as
  // unsigned. The two orders agree for keys below 2^31; a mix of keys from both sides of that
  // bound is stopped here.
  if (!AList.ValidateSort())
    throw Exception("TCloudPointsVolumeSortBucket - Internal error: the points of a bucket are not sorted");
}

// Reads the points AFirst to ALast, both included, and pairs each with the tag of its leaf. The
// map must already be grown over the dataset, since the leaf found is used directly. GetPoint
// gives transformed coordinates, so these are what the bucket and later the new file hold.
void CollectRange(TCloudPointManager& AManager, TCloudPointTreeMap& AMap, uint64_t AFirst, uint64_t ALast,
                  TCloudPointVolumePointList& AList) {
  AList.Reserve(ALast + 1 - AFirst);
  for (uint64_t i = AFirst; i <= ALast; ++i) {
    const TCloudPoint P = AManager.GetPoint(i);
    AList.Add(static_cast<uint32_t>(AMap.CollectPoint(P)->Tag()), P);
  }
}

// Two-way merge by unsigned key; equal keys take the second input's record first. AWrite returns
// false to stop.
template <class TWrite>
void MergeInputs(TCloudPointVolumePoints& A1, TCloudPointVolumePoints& A2, const TWrite& AWrite) {
  const uint64_t C1 = A1.Count(), C2 = A2.Count();
  uint64_t i1 = 0, i2 = 0;
  TCloudPointVolumePoint P1, P2;
  if (C1) P1 = A1.GetPoint(0);
  if (C2) P2 = A2.GetPoint(0);
  while (i1 < C1 || i2 < C2) {
    // An exhausted input leaves its last record in P1 or P2, so the ends are tested before the
    // keys are compared. Keys 2, 5 merged with 2, 3 come out as the second's 2, the first's 2,
    // then 3 and 5.
    bool First;
    if (i1 >= C1) First = false;
    else if (i2 >= C2) First = true;
    else First = P1.VolumeIndex < P2.VolumeIndex;
    if (First) {
      // The record is copied because the next read overwrites P1. The index moves on before the
      // write, so that i1 + i2 passed to AWrite already counts this record.
      const TCloudPointVolumePoint P = P1;
      if (++i1 < C1) P1 = A1.GetPoint(i1);
      if (!AWrite(P, i1 + i2)) return;
    } else {
      const TCloudPointVolumePoint P = P2;
      if (++i2 < C2) P2 = A2.GetPoint(i2);
      if (!AWrite(P, i1 + i2)) return;
    }
  }
}

// Records held in memory by all the readers of the one-pass merge together (about 76 MB).
constexpr uint64_t MergeWindowRecords = 4000000;

// A sorted bucket file read front to back through a window of its own.
class TBucketRun {
public:
  TBucketRun(const std::string& AFileName, uint64_t AWindow)
      : FStream(AFileName, TPointFileStream::fmOpenReadWrite) {
    // An empty file gets a window of one record that is never filled, as Advance answers false at
    // once.
    FCount = FStream.Size() / CloudPointVolumePointSize;
    FWindow = std::max<uint64_t>(1, std::min(AWindow, FCount));
    FPage.resize(static_cast<size_t>(FWindow) * CloudPointVolumePointSize);
  }
  // The next record into Head; false at the end of the file.
  bool Advance() {
    if (FRead >= FCount) return false;
    // Both counters start at 0, so the first call loads the first window. The last window may be
    // shorter than FWindow, and FPageCount then holds its true length.
    if (FInPage >= FPageCount) {
      FPageCount = std::min(FWindow, FCount - FRead);
      FStream.Seek(FRead * CloudPointVolumePointSize);
      const size_t Bytes = static_cast<size_t>(FPageCount) * CloudPointVolumePointSize;
      if (FStream.Read(FPage.data(), Bytes) != Bytes)
        throw EInOutError("TCloudPointsVolumeSortBucket - A bucket file reads short");
      FInPage = 0;
    }
    Head = DecodeVolumePoint(FPage.data() + FInPage * CloudPointVolumePointSize);
    ++FInPage;
    ++FRead;
    return true;
  }
  // Valid only after Advance has answered true; at the end of the file it still holds the last
  // record.
  TCloudPointVolumePoint Head;

private:
  TPointFileStream FStream;
  std::vector<uint8_t> FPage;
  uint64_t FCount = 0, FWindow = 1, FRead = 0, FPageCount = 0, FInPage = 0;
};

// Every sorted bucket merged at once, in one pass, into the new file: a heap of the buckets'
// next records, the smallest key first and, among equal keys, the later bucket first, which is
// the order that merging them in pairs level by level gave (each merge takes the second input's
// equal keys first). Each record is read and written once more, instead of once per level.
void MergeBuckets(TCloudPointsVolumeSortBuckets& ABuckets, TCloudPointManager& AManager, TCloudPointTreeMap& AMap,
                  const std::string& AFileName, IProgress* AProgress, uint64_t ADone, uint64_t AWork) {
  const int B = ABuckets.Count();
  std::vector<std::unique_ptr<TBucketRun>> Runs;
  // The window budget is shared out evenly: 4 buckets get 1,000,000 records each. From 1024
  // buckets on the share (3906) falls below the minimum of 4096, and the total then grows with the
  // number of buckets.
  const uint64_t Window = std::max<uint64_t>(4096, MergeWindowRecords / static_cast<uint64_t>(std::max(B, 1)));
  for (int k = 0; k < B; ++k) Runs.push_back(std::make_unique<TBucketRun>(ABuckets.GetBucket(k).FileName(), Window));
  // The standard heap keeps at its front the element that comes last under its comparison, so this
  // answers true when A is to be written after C. Among equal keys the lower bucket number counts
  // as after the higher.
  const auto After = [&Runs](int A, int C) {
    const uint32_t KA = Runs[size_t(A)]->Head.VolumeIndex, KC = Runs[size_t(C)]->Head.VolumeIndex;
    return KA > KC || (KA == KC && A < C);
  };
  std::vector<int> Heap;
  for (int k = 0; k < B; ++k)
    if (Runs[size_t(k)]->Advance()) Heap.push_back(k);
  std::make_heap(Heap.begin(), Heap.end(), After);
  TCloudPointOutputFile Output(AFileName, DefaultCloudPointPageSize, true);
  Output.SetHasColor(AManager.HasColor());
  // The leaves must have their ranges by now; this method does not compute them.
  Output.WriteMap(AMap);
  uint64_t Written = 0;
  while (!Heap.empty()) {
    // The comparison reads the runs' Head records, so a run may only advance while its number is
    // outside the heap. pop_heap moves the number to the back, the run advances, and push_heap
    // then places it by its new key; a finished run is dropped instead.
    std::pop_heap(Heap.begin(), Heap.end(), After);
    const int k = Heap.back();
    Output.Add(Runs[size_t(k)]->Head.Point);
    if (Runs[size_t(k)]->Advance())
      std::push_heap(Heap.begin(), Heap.end(), After);
    else
      Heap.pop_back();
    // A cancel ends the loop early and still closes the file, which then holds only part of the
    // points. Removing it is left to the caller.
    if (++Written % 1000 == 0 && Poll(AProgress, PercentOf(ADone + Written, AWork))) break;
  }
  Output.Close();
}

} // namespace

TCloudPointSortPlan PlanCloudPointSort(uint64_t N) {
  TCloudPointSortPlan Plan;
  // Whole units decide the split: 1,700,000 points give n = 3, log2 of 3 rounded up is L = 2, so 4
  // buckets of 425,000 points. Below 1,000,000 points n is 0 or 1 and L is 0; n = 0 is handled
  // apart because it has no logarithm.
  const uint64_t n = N / PointsPerBucketUnit;
  const int L = n == 0 ? 0 : static_cast<int>(std::ceil(std::log2(static_cast<float>(n))));
  if (L <= 0) {
    // Without levels the plan is one range over all points. An empty dataset gets no range, since
    // N - 1 would wrap around.
    if (N > 0) {
      Plan.First = {0};
      Plan.Last = {N - 1};
    }
    return Plan;
  }
  Plan.Levels = L;
  Plan.BucketCount = uint64_t{1} << L;
  // Each range ends just before the next one begins, so the ranges cover every index once even
  // when N does not divide evenly: 1,000,001 points in 2 buckets give 0 to 499,999 and 500,000 to
  // 1,000,000. The 128-bit product keeps j * N from overflowing.
  for (uint64_t j = 1; j <= Plan.BucketCount; ++j) {
    using U = unsigned __int128;
    Plan.First.push_back(static_cast<uint64_t>(static_cast<U>(j - 1) * N / Plan.BucketCount));
    Plan.Last.push_back(static_cast<uint64_t>(static_cast<U>(j) * N / Plan.BucketCount) - 1);
  }
  return Plan;
}

// ---------------------------------------------------------------------------------------------
// TCloudPointVolumePointIndex

void TCloudPointVolumePointIndex::Add(int32_t AInteger) {
  // Keeps the list ascending and free of duplicates, which the binary searches and the pivot
  // choice in PartitionSort depend on.
  const auto At = std::lower_bound(FList.begin(), FList.end(), AInteger);
  if (At == FList.end() || *At != AInteger) FList.insert(At, AInteger);
}

// Sorts the new keys together with the old ones once and removes the duplicates, which spares the
// shifting of the list that Add does for each insertion.
void TCloudPointVolumePointIndex::AddAll(std::vector<int32_t> AKeys) {
  AKeys.insert(AKeys.end(), FList.begin(), FList.end());
  std::sort(AKeys.begin(), AKeys.end());
  AKeys.erase(std::unique(AKeys.begin(), AKeys.end()), AKeys.end());
  FList = std::move(AKeys);
}

int32_t TCloudPointVolumePointIndex::First() const {
  if (FList.empty()) throw Exception("TCloudPointVolumeIndex.First - The index is empty");
  return FList.front();
}

int32_t TCloudPointVolumePointIndex::Last() const {
  if (FList.empty()) throw Exception("TCloudPointVolumeIndex.Last - The index is empty");
  return FList.back();
}

// For the list 2, 5, 9 the value 6 gives position 2 with isNextAbove, 1 with isNextBelow and -1
// otherwise. A value below the first or above the last key gives -1 whatever the selection. Past
// that test a missing value has a key on both sides, so Position - 1 cannot become negative.
int TCloudPointVolumePointIndex::IndexOf(int32_t AInteger, TCloudPointVolumeIndexSelection ASelection) const {
  if (FList.empty() || AInteger < FList.front() || AInteger > FList.back()) return -1;
  const auto At = std::lower_bound(FList.begin(), FList.end(), AInteger);
  const int Position = static_cast<int>(At - FList.begin());
  if (*At == AInteger) return Position;
  if (ASelection == isNextAbove) return Position;
  if (ASelection == isNextBelow) return Position - 1;
  return -1;
}

int32_t TCloudPointVolumePointIndex::SelectValueOrBelow(int32_t AInteger) const {
  const int I = IndexOf(AInteger, isNextBelow);
  if (I < 0) throw Exception("TCloudPointVolumeIndex.SelectValueOrBelow - Failed to select value, somethings gone wrong");
  return FList[static_cast<size_t>(I)];
}

int32_t TCloudPointVolumePointIndex::SelectValueOrAbove(int32_t AInteger) const {
  const int I = IndexOf(AInteger, isNextAbove);
  if (I < 0) throw Exception("TCloudPointVolumeIndex.SelectValueOrAbove - Failed to select value, somethings gone wrong");
  return FList[static_cast<size_t>(I)];
}

// Takes the middle by position, not by value: in 2, 5, 9, 12 the bounds 3 and 10 narrow to
// positions 1 and 2, and (1 + 2) / 2 selects 5. When a bound cannot be placed, the keys are listed
// on the console before the exception.
int32_t TCloudPointVolumePointIndex::MidValue(int32_t ALowInteger, int32_t AHighInteger) const {
  const int A = IndexOf(ALowInteger, isNextAbove);
  const int B = IndexOf(AHighInteger, isNextBelow);
  if (A < 0 || B < 0) {
    for (int32_t K : FList) GlobalConsole->Writeln(Format("%d", K));
    throw Exception("TVolumeIndex.MidValue - Range values not found in list");
  }
  return FList[static_cast<size_t>((A + B) / 2)];
}

void TCloudPointVolumePointIndex::SaveToFile(const std::string& AFileName) const {
  std::ofstream F(AFileName, std::ios::trunc);
  for (int32_t K : FList) F << K << '\n';
  if (!F) throw EInOutError(LastIOResultMessage());
}

// ---------------------------------------------------------------------------------------------
// TCloudPointVolumePointList

void TCloudPointVolumePointList::PartitionSort() {
  // A quicksort whose pivots are the medians of the distinct keys rather than of the records, so
  // many equal keys cannot unbalance it. Each stack entry holds a range of records and the range
  // of key positions that can occur in it. Records with equal keys may change their order.
  FScans = 0;
  FStackDepth = 0;
  if (FList.size() < 2) return;
  TCloudPointVolumePointIndex Index;
  {
    std::vector<int32_t> Keys;
    Keys.reserve(FList.size());
    for (const auto& P : FList) Keys.push_back(static_cast<int32_t>(P.VolumeIndex));
    Index.AddAll(std::move(Keys));
  }
  const int D = Index.Count();
  // Each entry above another covers at most half of its key positions.
  std::vector<TPartitionSortStack> Stack(static_cast<size_t>(std::ceil(std::log2(static_cast<double>(D)))) + 1);
  const auto Key = [this](int64_t i) { return static_cast<int32_t>(FList[static_cast<size_t>(i)].VolumeIndex); };
  const auto Entry = [](int64_t AMin, int64_t AMax, int ALower, int AUpper) {
    return TPartitionSortStack{AMin, AMax, ALower, (ALower + AUpper) / 2, AUpper};
  };
  Stack[0] = Entry(0, static_cast<int64_t>(FList.size()) - 1, 0, D - 1);
  int i = 0;
  FStackDepth = 1;
  while (i >= 0) {
    TPartitionSortStack& E = Stack[static_cast<size_t>(i)];
    const int32_t p = Index.GetInteger(E.PartitionValue);
    // Records up to lo are smaller than the pivot, those from hi on are larger, those between k
    // and hi equal it, and those between lo and k are still unread. Keys 3, 1, 2 with pivot 2
    // become 1, 3, 2 and then 1, 2, 3, with lo = 0 and hi = 2.
    int64_t lo = E.MinIndex - 1, hi = E.MaxIndex + 1, k = E.MaxIndex;
    ++FScans;
    while (k > lo) {
      const int32_t v = Key(k);
      if (v < p) {
        // k stays where it is, because the record swapped in from the front has not been looked at
        // yet.
        std::swap(FList[static_cast<size_t>(lo + 1)], FList[static_cast<size_t>(k)]);
        ++lo;
      } else if (v > p) {
        // Here k can move on: the record swapped in either equals the pivot or is the same one,
        // when k is hi - 1.
        std::swap(FList[static_cast<size_t>(hi - 1)], FList[static_cast<size_t>(k)]);
        --hi;
        --k;
      } else {
        --k;
      }
    }
    // A part needs work when it holds two records or more and may hold two keys or more.
    const bool LowerWork = lo - E.MinIndex >= 1 && E.PartitionValue - 1 > E.LowerValue;
    const bool UpperWork = E.MaxIndex - hi >= 1 && E.UpperValue > E.PartitionValue + 1;
    // Both parts are built as copies before E is overwritten below. The pivot's own key is left
    // out of both, since its records are already in their final place.
    const TPartitionSortStack Lower = Entry(E.MinIndex, lo, E.LowerValue, E.PartitionValue - 1);
    const TPartitionSortStack Upper = Entry(hi, E.MaxIndex, E.PartitionValue + 1, E.UpperValue);
    if (LowerWork && UpperWork) {
      // E refers into Stack, so it must be written before a resize could move the entries. The
      // upper part waits in the current slot while the lower part is worked off above it.
      E = Upper;
      ++i;
      if (static_cast<size_t>(i) >= Stack.size()) Stack.resize(Stack.size() + 1);
      Stack[static_cast<size_t>(i)] = Lower;
      FStackDepth = std::max(FStackDepth, i + 1);
    } else if (LowerWork) {
      E = Lower;
    } else if (UpperWork) {
      E = Upper;
    } else {
      --i;
    }
  }
}

bool TCloudPointVolumePointList::ValidateSort() {
  bool Sorted = true;
  for (size_t i = 1; i < FList.size(); ++i)
    if (FList[i].VolumeIndex < FList[i - 1].VolumeIndex) {
      // Reports every break in the order on the console instead of stopping at the first.
      GlobalConsole->Writeln(Format("Fails at %d", i));
      Sorted = false;
    }
  return Sorted;
}

void TCloudPointVolumePointList::SaveToFile(const std::string& AFileName) {
  std::ofstream F(AFileName, std::ios::trunc);
  for (const auto& P : FList) F << Format("%6d", static_cast<int32_t>(P.VolumeIndex)) << '\n';
  if (!F) throw EInOutError(LastIOResultMessage());
}

// ---------------------------------------------------------------------------------------------
// Bucket files

TCloudPointVolumePointPageFile::TCloudPointVolumePointPageFile(const std::string& AFileName)
    : FStream(AFileName, TPointFileStream::fmOpenReadWrite) {
  FCount = FStream.Size() / CloudPointVolumePointSize;
  // A file smaller than a page gets a page of its own size, so LoadPage never starts below record
  // 0.
  FPageSize = static_cast<uint32_t>(std::min<uint64_t>(FCount, BucketPageSize));
  FPage.resize(static_cast<size_t>(FPageSize) * CloudPointVolumePointSize);
  LoadPage(0);
}

void TCloudPointVolumePointPageFile::LoadPage(uint64_t AStart) {
  // Near the end the window is moved back so that it stays full: with 2,500,000 records and a page
  // of 1,000,000, a request for 2,000,000 loads from 1,500,000. The requested record is still
  // inside.
  if (AStart + FPageSize > FCount) AStart = FCount - FPageSize;
  FPagePosition = AStart;
  FStream.Seek(AStart * CloudPointVolumePointSize);
  FStream.Read(FPage.data(), FPage.size());
}

TCloudPointVolumePoint TCloudPointVolumePointPageFile::GetPoint(uint64_t Index) {
  if (Index >= FCount) throw EListError(Format("List index out of bounds (%d)", Index));
  if (Index < FPagePosition || Index >= FPagePosition + FPageSize) LoadPage(Index);
  return DecodeVolumePoint(FPage.data() + (Index - FPagePosition) * CloudPointVolumePointSize);
}

TCloudPointVolumeOutputFile::TCloudPointVolumeOutputFile(const std::string& AFileName) : FFileName(AFileName) {}

TCloudPointVolumeOutputFile::~TCloudPointVolumeOutputFile() {
  // An exception must not leave a destructor, so a failed write goes unreported here. Code that
  // needs to know calls WriteBuffer itself before the object ends.
  try {
    WriteBuffer();
  } catch (...) {
  }
}

void TCloudPointVolumeOutputFile::Add(const TCloudPointVolumePoint& APoint) {
  // The buffer grows with what is written, up to its size.
  const size_t Needed = static_cast<size_t>((FBufferCount + 1) * CloudPointVolumePointSize);
  // Doubles the buffer up to one full page, so a small bucket does not reserve a page's memory. A
  // full buffer is written at once, so Needed never exceeds that limit.
  if (FBuffer.size() < Needed)
    FBuffer.resize(std::min<size_t>(std::max(Needed, 2 * FBuffer.size()), BucketPageSize * CloudPointVolumePointSize));
  EncodeVolumePoint(APoint, FBuffer.data() + FBufferCount * CloudPointVolumePointSize);
  ++FBufferCount;
  ++FCount;
  if (FBufferCount >= BucketPageSize) WriteBuffer();
}

void TCloudPointVolumeOutputFile::Add(TCloudPointVolumePoints& APoints) {
  const uint64_t N = APoints.Count();
  for (uint64_t i = 0; i < N; ++i) Add(APoints.GetPoint(i));
}

void TCloudPointVolumeOutputFile::WriteBuffer() {
  if (FBufferCount == 0) return;
  // The file is created with the first records, so an output that received none does not create
  // it.
  if (!FStream) FStream = std::make_unique<TPointFileStream>(FFileName, TPointFileStream::fmCreate);
  const size_t Bytes = static_cast<size_t>(FBufferCount * CloudPointVolumePointSize);
  // Reset before the write: if that fails, the destructor finds the buffer empty and does not
  // write the same records again.
  FBufferCount = 0;
  if (FStream->Write(FBuffer.data(), Bytes) != Bytes)
    throw EInOutError(Format("TCloudPointVolumeOutputFile.WriteBuffer - Failed to write data correctly (%s), something serious is wrong",
                             std::strerror(errno)));
}

// ---------------------------------------------------------------------------------------------
// Buckets

TCloudPointsVolumeSortBucket::TCloudPointsVolumeSortBucket() = default;
TCloudPointsVolumeSortBucket::~TCloudPointsVolumeSortBucket() = default;

// Empty until Initialise or Merge has given the bucket a file.
std::string TCloudPointsVolumeSortBucket::FileName() const { return FFileName ? FFileName->FileName() : std::string(); }

// Sorts one index range in memory and leaves it in a bucket file that keeps the keys for the
// merge. It also adds to the leaves' collect counts, so these are complete only after the last
// range was initialised.
void TCloudPointsVolumeSortBucket::Initialise(TCloudPointManager& AManager, TCloudPointTreeMap& AMap,
                                              uint64_t AFirstIndex, uint64_t ALastIndex) {
  FManager = &AManager;
  FMap = &AMap;
  FFileName = std::make_unique<TTempFileName>("tmp");
  TCloudPointVolumePointList List;
  CollectRange(AManager, AMap, AFirstIndex, ALastIndex, List);
  List.PartitionSort();
  RequireSorted(List);
  TCloudPointVolumeOutputFile Output(FFileName->FileName());
  Output.Add(List);
  Output.WriteBuffer();
  FProcessCount = static_cast<int64_t>(Output.Count());
}

// Sorts the whole dataset in memory and writes the new file directly, without a bucket file. It
// needs room for all N records at once, which is why only plans without levels come here.
void TCloudPointsVolumeSortBucket::Sort(TCloudPointManager& AManager, TCloudPointTreeMap& AMap,
                                        const std::string& AFilename, IProgress* AProgress) {
  FManager = &AManager;
  FMap = &AMap;
  if (AProgress) AProgress->SetMessage("Indexing Points...");
  Poll(AProgress, 0);
  const uint64_t N = AManager.Count();
  const uint64_t Divisor = N > 1 ? N - 1 : 1;
  TCloudPointVolumePointList List;
  List.Reserve(N);
  for (uint64_t i = 0; i < N; ++i) {
    const TCloudPoint P = AManager.GetPoint(i);
    List.Add(static_cast<uint32_t>(AMap.CollectPoint(P)->Tag()), P);
    const uint64_t c = i + 1;
    if (c % 1000 == 0 && AProgress) {
      AProgress->SetMessage(Format("Indexing Point %d of %d...", c, N));
      // A cancel at this stage comes before the output object exists, so AFilename is untouched. A
      // cancel in the writing loop below leaves a file with part of the points.
      if (Poll(AProgress, PercentOf(c, Divisor))) return;
    }
  }
  // Has to stand between the collecting, which completes the counts, and WriteMap, which stores
  // the map.
  AssignLeafRanges(AMap);
  if (AProgress) AProgress->SetMessage("Sorting Points...");
  Poll(AProgress, 0);
  List.PartitionSort();
  RequireSorted(List);
  TCloudPointOutputFile Output(AFilename, DefaultCloudPointPageSize, true);
  Output.SetHasColor(AManager.HasColor());
  // The map goes first, while the file is still empty.
  Output.WriteMap(AMap);
  for (uint64_t i = 0; i < N; ++i) {
    Output.Add(List.Items()[i].Point);
    const uint64_t c = i + 1;
    if (c % 1000 == 0 && AProgress) {
      AProgress->SetMessage(Format("Sorting Point %d of %d...", c, N));
      if (Poll(AProgress, PercentOf(c, Divisor))) break;
    }
  }
  if (N == 0) {
    // An empty dataset still gets its map; the header is otherwise only written with points.
    Output.SetPlacement(AMap.Size(), false, IdentityMatrix);
    Output.WriteHeader();
  }
  Output.Close();
  FProcessCount = static_cast<int64_t>(Output.Count());
}

void TCloudPointsVolumeSortBucket::TakeDataset(TCloudPointsVolumeSortBucket& ABucket1,
                                               TCloudPointsVolumeSortBucket& ABucket2) {
  // Keys come from one map over one dataset and mean nothing across datasets, so buckets of
  // different managers are refused. The map is taken from the first bucket.
  if (ABucket1.FManager != ABucket2.FManager) throw Exception(MergeDatasets);
  FManager = ABucket1.FManager;
  FMap = ABucket1.FMap;
}

// Joins two bucket files into a third that keeps the keys, so the result can be merged again.
// FinalMerge writes bare points behind the map instead, and its result is a dataset file.
void TCloudPointsVolumeSortBucket::Merge(TCloudPointsVolumeSortBucket& ABucket1, TCloudPointsVolumeSortBucket& ABucket2) {
  TakeDataset(ABucket1, ABucket2);
  TCloudPointVolumePointPageFile In1(ABucket1.FileName()), In2(ABucket2.FileName());
  FFileName = std::make_unique<TTempFileName>("tmp");
  TCloudPointVolumeOutputFile Output(FFileName->FileName());
  MergeInputs(In1, In2, [&Output](const TCloudPointVolumePoint& P, uint64_t) {
    Output.Add(P);
    return true;
  });
  Output.WriteBuffer();
  FProcessCount = static_cast<int64_t>(Output.Count());
}

void TCloudPointsVolumeSortBucket::FinalMerge(TCloudPointsVolumeSortBucket& ABucket1,
                                              TCloudPointsVolumeSortBucket& ABucket2, const std::string& AFileName,
                                              IProgress* AProgress) {
  if (AProgress) AProgress->SetMessage("Processing Final Bucket...");
  TakeDataset(ABucket1, ABucket2);
  TCloudPointVolumePointPageFile In1(ABucket1.FileName()), In2(ABucket2.FileName());
  const uint64_t Total = In1.Count() + In2.Count();
  TCloudPointOutputFile Output(AFileName, DefaultCloudPointPageSize, true);
  Output.SetHasColor(FManager->HasColor());
  // The leaf ranges must have been assigned before this call, after the points of all buckets were
  // collected.
  Output.WriteMap(*FMap);
  MergeInputs(In1, In2, [&](const TCloudPointVolumePoint& P, uint64_t AWritten) {
    Output.Add(P.Point);
    // Poll answers true on a cancel and MergeInputs stops on false, hence the negation.
    if (AProgress && AWritten % 10 == 0) return !Poll(AProgress, PercentOf(AWritten, Total));
    return true;
  });
  Output.Close();
  FProcessCount = static_cast<int64_t>(Output.Count());
}

// Takes over the bucket. The reference is to the bucket itself, not to its place in the list, so
// it stays valid when more are added.
TCloudPointsVolumeSortBucket& TCloudPointsVolumeSortBuckets::Add(std::unique_ptr<TCloudPointsVolumeSortBucket> ABucket) {
  FList.push_back(std::move(ABucket));
  return *FList.back();
}

// ---------------------------------------------------------------------------------------------

void SortCloudPointsByVolume(TCloudPointManager& APoints, TCloudPointTreeMap& AMap, const std::string& AFileName,
                             IProgress* AProgress) {
  TCloudProgressRun Run(AProgress, "Sorting Cloud into Volume Map", "Processing...", false);
  // Must come before the first point is collected, because the leaves' ranges are computed from
  // what this run collects.
  AMap.ClearContents();
  const uint64_t N = APoints.Count();
  const TCloudPointSortPlan Plan = PlanCloudPointSort(N);
  if (Plan.Levels <= 0) {
    TCloudPointsVolumeSortBucket Bucket;
    Bucket.Sort(APoints, AMap, AFileName, AProgress);
    return;
  }
  const int t = Plan.Levels;
  const uint64_t B = Plan.BucketCount;
  // Each point is read and written twice: into its bucket, then in the merge.
  const uint64_t W = 2 * N;
  uint64_t R = 0, P = 0;
  const int Level = 1;
  bool Cancelled = false;
  const auto Report = [&](uint64_t ABucket, uint64_t ABuckets) {
    if (!AProgress) return false;
    AProgress->SetMessage(Format("Processing Bucket %d of %d - (Level %d/%d; Bucket: %d/%d)", R, 2 * B, Level, t,
                                 ABucket, ABuckets));
    return Run.Poll(PercentOf(P, W));
  };
  auto Buckets = std::make_unique<TCloudPointsVolumeSortBuckets>();
  for (uint64_t j = 1; j <= B && !Cancelled; ++j) {
    auto& Bucket = Buckets->Add(std::make_unique<TCloudPointsVolumeSortBucket>());
    Bucket.Initialise(APoints, AMap, Plan.First[j - 1], Plan.Last[j - 1]);
    ++R;
    P += static_cast<uint64_t>(Bucket.ProcessCount());
    Cancelled = Report(j, B);
  }
  // The new file has not been started at this point, so a cancel among the buckets leaves nothing
  // under AFileName.
  if (Cancelled) return;
  AssignLeafRanges(AMap);
  if (AProgress) {
    AProgress->SetMessage("Processing Final Bucket...");
    Poll(AProgress, PercentOf(P, W));
  }
  // Buckets must outlive this call, since each bucket owns the temporary file name that the merge
  // reads from.
  MergeBuckets(*Buckets, APoints, AMap, AFileName, AProgress, P, W);
}

} // namespace hulvane
