#pragma once
// The spatial map of a point-cloud dataset: a regular grid of cells over the dataset's extents,
// each existing cell the root of an octree whose leaves own one contiguous range of the sorted
// point file. The tree holds counts and index ranges only, never points. It is laid out by
// BuildMap, grown by two passes over the points (GrowTree), given its ranges by the sort, stored
// in the file's map section, and queried by visitors that collect the leaves meeting a region.
//
// Boxes are in file coordinates. Every location inside the extents lies in the closed box of the
// grid cell the lookup gives (the last cell of an axis ends at the maximum), and in the closed
// box of the octant child it is sent to, so the second pass never rejects what the first took.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Geom.h"
#include "foundation/Progress.h"
#include "foundation/ZtMaths.h"
#include "pointcloud/CloudPoints.h"

namespace hulvane {

class IGraphics;
class TCloudPointTreeMap;
class TCloudPointTreeVolume;
class TCloudPointTreeVisitor;

// What the map needs of its dataset: the points in file coordinates, the reader the leaves' points
// are read through, and the transformation to model coordinates.
class ICloudPointDataset {
public:
  virtual uint64_t PointCount() = 0;
  // Untransformed.
  virtual TCloudPoint FilePoint(uint64_t Index) = 0;
  // nullptr when no file is open.
  virtual TCloudPointPageFile* PageFile() = 0;
  virtual bool HasTransformation() = 0;
  virtual TMMatrix Transformation() = 0;

protected:
  ~ICloudPointDataset() = default;
};

// A dataset that is one page file.
class TPageFileDataset : public ICloudPointDataset {
public:
  explicit TPageFileDataset(TCloudPointPageFile& AFile) : FFile(AFile) {}
  uint64_t PointCount() override { return FFile.Count(); }
  TCloudPoint FilePoint(uint64_t Index) override { return FFile.GetFilePoint(Index); }
  TCloudPointPageFile* PageFile() override { return &FFile; }
  bool HasTransformation() override { return FFile.HasTransformation(); }
  TMMatrix Transformation() override { return FFile.Transformation(); }

private:
  TCloudPointPageFile& FFile;
};

// The deepest level of a map (grid cells are level 1).
inline constexpr int MaxCloudPointMapLevels = 20;

struct TCloudPointMapGenerationOptions {
  double InitialSize = 0;
  int MaxLevels = 0;
  int MaxPointCount = 0;
};

struct TCloudPointMapStatistics {
  int NodeCount = 0;
  int LeafCount = 0;
  int MaxPointCount = 0;
  int MeanPointCount = 0;
  int MaxLevel = 0;
  uint64_t TotalPointCount = 0;
};

class TCloudPointTreeNode;

// The points of a node's range, read through the map's window (transformed).
class TCloudPointTreeNodePoints : public TCloudPoints {
public:
  explicit TCloudPointTreeNodePoints(TCloudPointTreeNode& ANode) : FNode(ANode) {}
  uint64_t Count() override;
  TCloudPoint GetPoint(uint64_t Index) override;
  // The points as point primitives in the current OpenGL context.
  void Draw(IGraphics& /*View*/) { DrawCloudPointsGL(*this); }

private:
  TCloudPointTreeNode& FNode;
};

class TCloudPointTreeNode {
public:
  TCloudPointTreeNode();
  virtual ~TCloudPointTreeNode();
  TCloudPointTreeNode(const TCloudPointTreeNode&) = delete;
  TCloudPointTreeNode& operator=(const TCloudPointTreeNode&) = delete;

  // Number of child places (map: grid cells; volume: 8 with children, else 0).
  virtual int Count() const = 0;
  // The child at a place; nullptr when absent or outside the places.
  virtual TCloudPointTreeVolume* GetVolume(int Index) const = 0;
  virtual TCloudPointTreeVolume* Parent() const { return nullptr; }
  virtual TCloudPointTreeMap* Root() const = 0;
  virtual bool HasChildren() const = 0;
  virtual void AllocateChildren() {}
  virtual TCloudPointTreeVolume* CreateChild(int Index) = 0;
  // The child place containing the position; -1 outside the node.
  virtual int IndexOf(float Ax, float Ay, float Az) const = 0;
  int IndexOf(const TCloudPoint& APoint) const { return IndexOf(APoint.X, APoint.Y, APoint.Z); }
  int IndexOf(const TMVector& APoint) const {
    return IndexOf(static_cast<float>(APoint.X), static_cast<float>(APoint.Y), static_cast<float>(APoint.Z));
  }
  // Existing children.
  virtual int PopulatedCount() const = 0;

  TCloudPointTreeNodePoints& Points();
  // Minimum included, maximum excluded.
  bool Contains(double Ax, double Ay, double Az) const;
  bool Contains(const TCloudPoint& APoint) const { return Contains(APoint.X, APoint.Y, APoint.Z); }
  bool Contains(const TMVector& APoint) const { return Contains(APoint.X, APoint.Y, APoint.Z); }

  // Region tests in model coordinates.
  bool Intersects(const TMaxMin& ABox) const;
  bool Intersects(const TOrientatedBox& ABox) const;
  bool Intersects(const TMPlane& APlane, double AThickness) const;
  bool Intersects(const TMVectorLine& ALine) const;
  bool Intersects(const TMVectorLine& ALine, TMSegment& ASegment) const;

  void Visit(TCloudPointTreeVisitor& AVisitor);
  // The existing children in place order.
  virtual std::vector<TCloudPointTreeVolume*> Children() const = 0;
  // Pass 1 of growing: counts the point, splitting a full leaf.
  virtual void CollectPoint(const TCloudPoint& APoint, const TCloudPointMapGenerationOptions& AOptions);
  // Pass 2: counts the point into its leaf and answers the leaf.
  virtual TCloudPointTreeVolume* CollectPoint(const TCloudPoint& APoint);
  // The leaf containing the point.
  virtual TCloudPointTreeVolume* FindVolume(const TCloudPoint& APoint);

  const TMaxMin& Size() const { return FSize; }
  int Level() const { return FLevel; }
  uint64_t CollectCount() const { return FCollectCount; }
  uint64_t FirstIndex() const { return FFirstIndex; }
  uint64_t LastIndex() const { return FLastIndex; }
  // LastIndex - FirstIndex + 1 (0 for an empty range).
  uint64_t RangeLength() const { return FLastIndex - FFirstIndex + 1; }
  void SetRange(uint64_t AFirst, uint64_t ALast) {
    FFirstIndex = AFirst;
    FLastIndex = ALast;
  }
  void SetCollectCount(uint64_t AValue) { FCollectCount = AValue; }

protected:
  std::unique_ptr<TCloudPointTreeNodePoints> FPoints;
  TMaxMin FSize;
  int FLevel = 0;
  uint64_t FCollectCount = 0;
  uint64_t FFirstIndex = 0;
  uint64_t FLastIndex = 0;
};

// An octree cell.
class TCloudPointTreeVolume : public TCloudPointTreeNode {
public:
  TCloudPointTreeVolume(TCloudPointTreeMap* ARoot, TCloudPointTreeVolume* AParent, int ALevel, int AIndex,
                        const TMaxMin& ASize);
  int Count() const override { return FVolumes ? 8 : 0; }
  TCloudPointTreeVolume* GetVolume(int Index) const override;
  TCloudPointTreeVolume* Parent() const override { return FParent; }
  TCloudPointTreeMap* Root() const override { return FRoot; }
  bool HasChildren() const override { return FVolumes != nullptr; }
  void AllocateChildren() override;
  TCloudPointTreeVolume* CreateChild(int Index) override;
  // Closed box; bit 0 set for x at or above the centre, bit 1 for y, bit 2 for z.
  int IndexOf(float Ax, float Ay, float Az) const override;
  int PopulatedCount() const override;
  std::vector<TCloudPointTreeVolume*> Children() const override;
  using TCloudPointTreeNode::IndexOf;

  TCloudPointTreeVolume* GetVolumeByPosition(float Ax, float Ay, float Az) const { return GetVolume(IndexOf(Ax, Ay, Az)); }
  TCloudPointTreeVolume* GetVolumeByPoint(const TCloudPoint& APoint) const { return GetVolume(IndexOf(APoint)); }
  // The half of the box on each axis's side of the centre; a cleared box outside 0..7.
  TMaxMin ChildExtents(int Index) const;
  void ResetCounts() { FCollectCount = 0; }
  // True with children; for a leaf whether each of its points lies in its box.
  bool ValidatePoints();
  // A leaf draws the twelve edges of its box.
  void Draw(IGraphics& View) const;

  int Index() const { return FIndex; }
  int Tag() const { return FTag; }
  void SetTag(int ATag) { FTag = ATag; }
  const TMVector& Centre() const { return FCentre; }

private:
  int FIndex = 0;
  int FTag = 0;
  TCloudPointTreeMap* FRoot;
  TCloudPointTreeVolume* FParent;
  TMVector FCentre;
  std::unique_ptr<std::array<std::unique_ptr<TCloudPointTreeVolume>, 8>> FVolumes;
};

// A non-owning list of volumes.
class TCloudPointTreeVolumes {
public:
  int Count() const { return static_cast<int>(FList.size()); }
  TCloudPointTreeVolume* GetVolume(int Index) const { return FList.at(static_cast<size_t>(Index)); }
  void Add(TCloudPointTreeVolume* AVolume) { FList.push_back(AVolume); }
  void Clear() { FList.clear(); }
  auto begin() const { return FList.begin(); }
  auto end() const { return FList.end(); }
  void Draw(IGraphics& View) const;

private:
  std::vector<TCloudPointTreeVolume*> FList;
};

// Walks a map depth first: grid cells in cell-index order, children in octant order.
class TCloudPointTreeMapIterator {
public:
  TCloudPointTreeMapIterator(const TCloudPointTreeMap& AMap, bool ALeavesOnly);
  bool MoveNext();
  TCloudPointTreeVolume* Current() const { return FVolume; }

  class iterator {
  public:
    explicit iterator(TCloudPointTreeMapIterator* AOwner) : FOwner(AOwner) {
      if (FOwner && !FOwner->MoveNext()) FOwner = nullptr;
    }
    TCloudPointTreeVolume* operator*() const { return FOwner->Current(); }
    iterator& operator++() {
      if (!FOwner->MoveNext()) FOwner = nullptr;
      return *this;
    }
    bool operator==(const iterator& AOther) const { return FOwner == AOther.FOwner; }

  private:
    TCloudPointTreeMapIterator* FOwner;
  };
  iterator begin() { return iterator(this); }
  iterator end() { return iterator(nullptr); }

private:
  bool StepNode();

  const TCloudPointTreeMap& FMap;
  bool FLeavesOnly;
  bool FStarted = false;
  std::map<int32_t, std::unique_ptr<TCloudPointTreeVolume>>::const_iterator FGrid;
  // Child positions below the grid cell, one per level.
  std::vector<int> FStack;
  TCloudPointTreeVolume* FVolume = nullptr;
};

class TCloudPointTreeVisitor {
public:
  explicit TCloudPointTreeVisitor(TCloudPointTreeVolumes& AVolumes) : FVolumes(AVolumes) {}
  virtual ~TCloudPointTreeVisitor() = default;
  // Counts the visit; a node meeting the region descends when it has children, a leaf is added.
  bool Visit(TCloudPointTreeNode& ANode);
  int Visits() const { return FVisits; }

protected:
  virtual bool Meets(const TCloudPointTreeNode& ANode) const = 0;
  void AddVolume(TCloudPointTreeVolume* AVolume) { FVolumes.Add(AVolume); }

private:
  TCloudPointTreeVolumes& FVolumes;
  int FVisits = 0;
};

class TCloudPointTreeBoxVisitor : public TCloudPointTreeVisitor {
public:
  TCloudPointTreeBoxVisitor(TCloudPointTreeVolumes& AVolumes, const TMaxMin& AExtents)
      : TCloudPointTreeVisitor(AVolumes), FExtents(AExtents) {}

protected:
  bool Meets(const TCloudPointTreeNode& ANode) const override { return ANode.Intersects(FExtents); }

private:
  TMaxMin FExtents;
};

class TCloudPointTreeOrientatedBoxVisitor : public TCloudPointTreeVisitor {
public:
  TCloudPointTreeOrientatedBoxVisitor(TCloudPointTreeVolumes& AVolumes, const TOrientatedBox& ABox)
      : TCloudPointTreeVisitor(AVolumes), FOrientatedBox(ABox) {}

protected:
  bool Meets(const TCloudPointTreeNode& ANode) const override { return ANode.Intersects(FOrientatedBox); }

private:
  TOrientatedBox FOrientatedBox;
};

class TCloudPointTreePlaneVisitor : public TCloudPointTreeVisitor {
public:
  TCloudPointTreePlaneVisitor(TCloudPointTreeVolumes& AVolumes, const TMPlane& APlane, double AThickness)
      : TCloudPointTreeVisitor(AVolumes), FPlane(APlane), FThickness(AThickness) {}

protected:
  bool Meets(const TCloudPointTreeNode& ANode) const override { return ANode.Intersects(FPlane, FThickness); }

private:
  TMPlane FPlane;
  double FThickness;
};

class TCloudPointTreeBoxPlaneVisitor : public TCloudPointTreeVisitor {
public:
  TCloudPointTreeBoxPlaneVisitor(TCloudPointTreeVolumes& AVolumes, const TMPlane& APlane, double AThickness,
                                 const TMaxMin& AExtents)
      : TCloudPointTreeVisitor(AVolumes), FPlane(APlane), FThickness(AThickness), FExtents(AExtents) {}

protected:
  bool Meets(const TCloudPointTreeNode& ANode) const override {
    return ANode.Intersects(FExtents) && ANode.Intersects(FPlane, FThickness);
  }

private:
  TMPlane FPlane;
  double FThickness;
  TMaxMin FExtents;
};

class TCloudPointTreeLineVisitor : public TCloudPointTreeVisitor {
public:
  TCloudPointTreeLineVisitor(TCloudPointTreeVolumes& AVolumes, const TMVectorLine& ALine)
      : TCloudPointTreeVisitor(AVolumes), FLine(ALine) {}

protected:
  bool Meets(const TCloudPointTreeNode& ANode) const override { return ANode.Intersects(FLine); }

private:
  TMVectorLine FLine;
};

class TCloudPointTreeMap : public TCloudPointTreeNode {
public:
  // ADataset may be nullptr (a map only loaded, saved or laid out).
  explicit TCloudPointTreeMap(ICloudPointDataset* ADataset = nullptr);
  ~TCloudPointTreeMap() override;

  // At most 2^31 - 1: BuildMap refuses larger grids (a zero count makes an empty grid of any other).
  int Count() const override {
    return static_cast<int>(static_cast<int64_t>(FCountX) * FCountY * FCountZ);
  }
  TCloudPointTreeVolume* GetVolume(int Index) const override;
  TCloudPointTreeMap* Root() const override { return const_cast<TCloudPointTreeMap*>(this); }
  bool HasChildren() const override { return Count() > 0; }
  // The grid cell at a cell index (nullptr for a negative one, EListError beyond the grid).
  TCloudPointTreeVolume* CreateChild(int Index) override;
  int IndexOf(float Ax, float Ay, float Az) const override;
  int PopulatedCount() const override { return static_cast<int>(FList.size()); }
  std::vector<TCloudPointTreeVolume*> Children() const override;
  using TCloudPointTreeNode::IndexOf;
  void CollectPoint(const TCloudPoint& APoint, const TCloudPointMapGenerationOptions& AOptions) override;
  TCloudPointTreeVolume* CollectPoint(const TCloudPoint& APoint) override;
  TCloudPointTreeVolume* FindVolume(const TCloudPoint& APoint) override;

  static double SuggestCellSize(const TMaxMin& ASize, int ACellCount);
  double MaxSuggestedCellSize() const;
  void BuildMap(int ACountX, int ACountY, int ACountZ, const TMaxMin& AExtents);
  void BuildMap(double AMapSize, const TMaxMin& AExtents);
  // Grows the tree for the file the sort writes next, which stores the points moved by the
  // dataset's transformation: the tree, like the extents it is laid over, is in model coordinates.
  TCloudPointMapStatistics GrowTree(int MaxLevels, int MaxPointCount, IProgress* AProgress);
  void ClearContents();
  TCloudPointMapStatistics Statistics();
  int NodeCount();
  int LeafCount();
  TCloudPointTreeMapIterator Leaves() const { return TCloudPointTreeMapIterator(*this, true); }
  TCloudPointTreeMapIterator Nodes() const { return TCloudPointTreeMapIterator(*this, false); }

  // The cell index, -1 when an index lies outside its count.
  int IndexOf(int IndexX, int IndexY, int IndexZ) const;
  // The grid position of a location; false outside the extents (bounds included).
  bool IndexOf(double Ax, double Ay, double Az, int& IndexX, int& IndexY, int& IndexZ) const;
  void IndexOf(int Index, int& IndexX, int& IndexY, int& IndexZ) const;
  TCloudPointTreeVolume* GetVolumeByPosition(float Ax, float Ay, float Az) const { return GetVolume(IndexOf(Ax, Ay, Az)); }
  TCloudPointTreeVolume* GetVolumeByPoint(const TCloudPoint& APoint) const { return GetVolume(IndexOf(APoint)); }
  TMaxMin CellExtents(int IndexX, int IndexY, int IndexZ) const;
  // Point Index of the volume's range, through the window over the dataset's file.
  TCloudPoint GetVolumePoint(TCloudPointTreeNode& AVolume, uint64_t Index);
  void ClearMap();
  bool Validate();
  void Draw(IGraphics& View) const;
  void SaveToStream(TPointStream& AStream) const;
  // Raise EReadError for a section that its bytes contradict (counts, indices, nesting, sizes);
  // nothing is allocated for what the stream cannot hold.
  void LoadFromStream(TPointStream& AStream);
  void LoadFromStreamVersion1(TPointStream& AStream);
  void SaveToFile(const std::string& AFileName) const;
  void LoadFromFile(const std::string& AFileName);
  TMMatrix GetSelectionTransformation() const;
  bool HasSelectionTransformation() const;

  int CountX() const { return FCountX; }
  int CountY() const { return FCountY; }
  int CountZ() const { return FCountZ; }
  ICloudPointDataset* Dataset() const { return FDataset; }
  void SetDataset(ICloudPointDataset* ADataset);
  bool BuildingMap() const { return FBuildingMap; }
  void SetBuildingMap(bool AValue) { FBuildingMap = AValue; }
  const std::map<int32_t, std::unique_ptr<TCloudPointTreeVolume>>& Grid() const { return FList; }

  // The size of the 64-byte map header and of a node record.
  static constexpr int MapHeaderSize = 64;
  static constexpr int MapNodeSize = 24;
  static constexpr int MapCellVersion1Size = 28;

private:
  double CellSize(int Axis) const;
  double CellMin(int Axis, int I) const;
  double CellMax(int Axis, int I) const;
  int AxisCount(int Axis) const;
  void ReadMapNode(TPointStream& AStream, TCloudPointTreeVolume& AVolume, int APopulated);
  void WriteMapNode(std::vector<uint8_t>& ABytes, const TCloudPointTreeVolume& AVolume, int AIndex) const;
  TMaxMin ReadMapHeader(TPointStream& AStream, int& ACountX, int& ACountY, int& ACountZ, int& APopulated,
                        int ARecordSize);

  ICloudPointDataset* FDataset;
  int FCountX = 0, FCountY = 0, FCountZ = 0;
  int FMaxSuggestedCellCount = 100000;
  // The existing grid cells by cell index; the empty places of the grid take no memory.
  std::map<int32_t, std::unique_ptr<TCloudPointTreeVolume>> FList;
  TCloudPointTreeVolume* FCurrentVolume = nullptr;
  std::unique_ptr<TCloudPointPageFilePage> FCurrentVolumePoints;
  bool FBuildingMap = false;
};

} // namespace hulvane
