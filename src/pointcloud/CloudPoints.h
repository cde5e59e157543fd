#pragma once
// Points seen through one random-access sequence (TCloudPoints), whatever holds them: a list in
// memory, a point-cloud database file read page by page, or a small window over such a file. The
// buffered writer makes the files; collectors receive the points a selection delivers.
//
// Files are never read whole: a page file keeps one page of points, a window at most 100,000. A
// file whose header claims more points, or a map further away, than its size holds is refused
// when it is opened, before any page is allocated.
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Geom.h"
#include "foundation/Progress.h"
#include "foundation/ZtMaths.h"
#include "pointcloud/CloudPoint.h"
#include "pointcloud/PointStream.h"

namespace hulvane {

class IGraphics;
class TCloudPointClipVolume;
class TCloudPointTreeMap;

enum TCloudPointFileSeparator { fsComma, fsSpace };

// The longest list of points kept in memory.
inline constexpr uint64_t MaxCloudPointListCount = 2147483646;
// The page of the file readers and the buffer of the writers, in points.
inline constexpr uint32_t DefaultCloudPointPageSize = 1000000;
// The longest window over a file (the points of one map cell).
inline constexpr uint64_t MaxCloudPointWindowSize = 100000;

class TCloudPoints {
public:
  virtual ~TCloudPoints() = default;
  virtual uint64_t Count() = 0;
  // The caller keeps the index below Count.
  virtual TCloudPoint GetPoint(uint64_t Index) = 0;
  // Told by an owned clip volume that it changed.
  virtual void ClipVolumeChanged(TCloudPointClipVolume* /*AClipVolume*/) {}

  class iterator {
  public:
    using iterator_category = std::input_iterator_tag;
    using value_type = TCloudPoint;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = TCloudPoint;
    iterator(TCloudPoints* APoints, uint64_t AIndex) : FPoints(APoints), FIndex(AIndex) {}
    TCloudPoint operator*() const { return FPoints->GetPoint(FIndex); }
    iterator& operator++() {
      ++FIndex;
      return *this;
    }
    bool operator==(const iterator& AOther) const { return FIndex == AOther.FIndex; }

  private:
    TCloudPoints* FPoints;
    uint64_t FIndex;
  };
  iterator begin() { return {this, 0}; }
  iterator end() { return {this, Count()}; }

  // Writes every point as "x,y,z" (fsComma) or "x y z" (fsSpace) with three decimals, one line each.
  // A cancel stops the output; the file is closed in every case. Raises EInOutError when the file
  // cannot be written.
  void OutputToTextFile(const std::string& AFileName, TCloudPointFileSeparator ASeparator,
                        IProgress* AProgress);
};

// The receiver of the points a selection delivers.
class ICloudPointsCollector {
public:
  virtual void Add(const TCloudPoint& APoint) = 0;
  virtual void Add(TCloudPoints& APoints) = 0;

protected:
  ~ICloudPointsCollector() = default;
};

// Points in memory.
class TCloudPointList : public TCloudPoints, public ICloudPointsCollector {
public:
  uint64_t Count() override { return FList.size(); }
  // EListError for an index outside the list.
  TCloudPoint GetPoint(uint64_t Index) override;
  void Add(const TCloudPoint& APoint) override { FList.push_back(APoint); }
  // Nothing is added when the sequence holds more than MaxCloudPointListCount points.
  void Add(TCloudPoints& APoints) override;
  // An index outside the list does nothing.
  void Delete(int64_t Index);
  void Clear() { FList.clear(); }
  // The points as point primitives in the current OpenGL context (coordinates only).
  void Draw(IGraphics& View);
  // Every point of the file, transformed when the file has a transformation.
  void LoadFromFile(const std::string& AFileName);
  // A file with a header; its colour flag stays off.
  void SaveToFile(const std::string& AFileName);
  // The point-list text file: "[TCloudPointList]", "NumPoints=<n>", then n lines "x y z".
  // Reading raises EReadError naming the line for a missing count, a line that is not three
  // numbers, or fewer lines than the count; the list is left as it was.
  void LoadFromPointList(const std::string& AFileName);
  void LoadFromPointListText(const std::string& AText);
  void SaveToPointList(const std::string& AFileName);

private:
  std::vector<TCloudPoint> FList;
};

// The reader of one point-cloud database file, keeping one page of points in memory.
class TCloudPointPageFile : public TCloudPoints {
public:
  // Opens the file for reading and writing (EInOutError when it cannot), reads its header and
  // loads the first page. Raises EReadError for a header that the file's size contradicts.
  TCloudPointPageFile(const std::string& AFileName, uint32_t APageSize = DefaultCloudPointPageSize);
  // The same over a stream (owned).
  TCloudPointPageFile(std::unique_ptr<TPointStream> AStream, uint32_t APageSize = DefaultCloudPointPageSize);
  TCloudPointPageFile(const TCloudPointPageFile&) = delete;
  TCloudPointPageFile& operator=(const TCloudPointPageFile&) = delete;

  uint64_t Count() override { return FCount; }
  // The point, transformed when the file has a transformation; EListError beyond the count.
  TCloudPoint GetPoint(uint64_t Index) override;
  // The stored point, untransformed.
  TCloudPoint GetFilePoint(uint64_t Index);

  // The stored extents, or the box of their eight transformed corners when there is a transformation.
  TMaxMin Size() const;
  TMaxMin StoredSize() const { return FSize; }
  // Composes AMatrix after the file's transformation and rewrites the header.
  void Transform(const TMMatrix& AMatrix);
  void ResetTransformation();
  // The extents of every (transformed) point; rewrites the header. A cancel stops the scan.
  TMaxMin CalculateSize(IProgress* AProgress);
  // Rewrites the header in place (only a file that has one).
  void WriteHeader();
  // Reads the file's map into AMap (only a file that has one).
  void ReadMap(TCloudPointTreeMap& AMap);
  // Fills the page from AIndex.
  void LoadPage(uint64_t AIndex);
  // Reads up to ACount records from point AIndex into ABuffer (ACount x 15 bytes); the number of
  // whole records read.
  uint64_t ReadPoints(uint64_t ACount, uint8_t* ABuffer, uint64_t AIndex);

  uint32_t PageSize() const { return FPageSize; }
  uint64_t PagePosition() const { return FPagePosition; }
  // Pages loaded since the file was opened (the first one included).
  uint64_t PageLoads() const { return FPageLoads; }
  uint64_t PointsStart() const { return FPointsStartIndex; }
  uint64_t MapStart() const { return FMapStartIndex; }
  bool HasColor() const { return FHasColor; }
  bool HasMap() const { return FHasMap; }
  bool HasHeader() const { return FHasHeader; }
  bool HasSize() const { return FHasSize; }
  bool HasTransformation() const { return FHasTransformation; }
  const TMMatrix& Transformation() const { return FTransformation; }
  const TMMatrix& InverseTransformation() const { return FInverseTransformation; }
  int32_t FormatVersionNumber() const { return FFormatVersionNumber; }
  TPointStream& Stream() { return *FStream; }

private:
  void ReadHeader();

  std::unique_ptr<TPointStream> FStream;
  uint64_t FPointsStartIndex = 0;
  uint64_t FMapStartIndex = 0;
  uint64_t FCount = 0;
  std::vector<uint8_t> FPage;
  uint64_t FPagePosition = 0;
  uint32_t FPageSize = 0;
  uint64_t FPageLoads = 0;
  TMaxMin FSize;
  TMMatrix FTransformation = IdentityMatrix;
  TMMatrix FInverseTransformation = IdentityMatrix;
  bool FHasColor = false, FHasMap = false, FHasHeader = false, FHasSize = false,
       FHasTransformation = false;
  int32_t FFormatVersionNumber = 0;
};

// A second, small window over a page file (at most 100,000 points), read directly from the file.
class TCloudPointPageFilePage : public TCloudPoints {
public:
  TCloudPointPageFilePage(uint64_t AMaxPageSize, TCloudPointPageFile& APageFile);
  uint64_t Count() override { return FPageFile.Count(); }
  // Transformed by the page file's transformation; EListError beyond the count.
  TCloudPoint GetPoint(uint64_t Index) override;
  void LoadPage(uint64_t AIndex);
  void LoadRange(uint64_t ACount, uint64_t AStart);
  uint64_t PagePosition() const { return FPagePosition; }
  uint64_t PageSize() const { return FPageSize; }
  uint64_t MaxPageSize() const { return FMaxPageSize; }
  uint64_t Loads() const { return FLoads; }

private:
  TCloudPointPageFile& FPageFile;
  uint64_t FPagePosition = 0;
  uint64_t FPageSize = 0;
  uint64_t FMaxPageSize = 0;
  uint64_t FLoads = 0;
  std::vector<uint8_t> FPage;
};

// The buffered writer of point-cloud database files. The file is created at the first write
// (points or map); a writer that receives nothing creates no file. Close (or the destructor)
// writes what is buffered and, when points were written, the final header.
class TCloudPointOutputFile : public ICloudPointsCollector {
public:
  TCloudPointOutputFile(const std::string& AFileName, uint32_t ABufferSize = DefaultCloudPointPageSize,
                        bool AHasHeader = true);
  // Closes; a failure here is lost, so callers that must know call Close first.
  ~TCloudPointOutputFile();
  TCloudPointOutputFile(const TCloudPointOutputFile&) = delete;
  TCloudPointOutputFile& operator=(const TCloudPointOutputFile&) = delete;

  void Add(double X, double Y, double Z);
  void Add(const TCloudPoint& APoint) override;
  void Add(TCloudPoints& APoints) override;
  // Copies the point records of a whole file as they are (its transformation is not applied).
  void Add(TCloudPointPageFile& APageFile, IProgress* AProgress);
  // Writes the map section; only before anything else.
  void WriteMap(TCloudPointTreeMap& AMap);
  void OpenFile();
  void WriteHeader();
  void WriteBuffer();
  // Writes what waits and the final header, then closes the file; raises on a failed write.
  void Close();

  uint64_t Count() const { return FHeader.PointsCount; }
  const TMaxMin& Size() const { return FHeader.Size; }
  bool HasColor() const { return FHeader.HasColor; }
  void SetHasColor(bool AValue) { FHeader.HasColor = AValue; }
  // The stored extents and transformation of a copy (the points added widen the extents in model
  // coordinates otherwise).
  void SetPlacement(const TMaxMin& AStoredSize, bool AHasTransformation, const TMMatrix& ATransformation) {
    FHeader.Size = AStoredSize;
    FHeader.HasTransformation = AHasTransformation;
    FHeader.Transformation = AHasTransformation ? ATransformation : IdentityMatrix;
  }
  const TCloudPointDatabaseHeader& Header() const { return FHeader; }

private:
  std::string FFileName;
  std::unique_ptr<TPointStream> FStream;
  std::vector<uint8_t> FBuffer;
  uint64_t FBufferSize = 0;
  uint64_t FBufferCount = 0;
  TCloudPointDatabaseHeader FHeader;
  bool FHasHeader = true;
  bool FClosed = false;
};

// Draws every point of the sequence as a point primitive in the current OpenGL context.
void DrawCloudPointsGL(TCloudPoints& APoints);

// Runs a long operation's progress: sets the caption (when still empty, or always) and message,
// begins it, and ends it on every way out.
class TCloudProgressRun {
public:
  TCloudProgressRun(IProgress* AProgress, const std::string& ACaption, const std::string& AMessage,
                    bool ACaptionOnlyWhenEmpty);
  ~TCloudProgressRun();
  TCloudProgressRun(const TCloudProgressRun&) = delete;
  TCloudProgressRun& operator=(const TCloudProgressRun&) = delete;
  // Sets the percentage, lets pending window messages be handled; true when cancelled.
  bool Poll(int64_t APercent);
  IProgress* Progress() const { return FProgress; }

private:
  IProgress* FProgress;
};

} // namespace hulvane
