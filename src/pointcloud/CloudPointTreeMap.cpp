/*
 * Keeps a spatial map of a point dataset: a regular grid of cells created on demand, each the root
 * of an octree whose leaves hold index ranges into the dataset. BuildMap lays out the grid and has
 * to run before GrowTree, which passes over the points twice, once to shape the tree and once to
 * count the points of each leaf. Lookups go from the grid cell down through the octants, and the
 * iterator and visitor walk the same structure. One page of points, held by the map, serves the
 * reads of its volumes. Saving writes the tree depth first, and loading rebuilds it in that order,
 * checking each record before it is used.
 */
#include "pointcloud/CloudPointTreeMap.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/InOutError.h"
#include "foundation/ZtWinTools.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

namespace {

const char* const OutsideVolume = "TCloudPointTreeVolume.CollectPoint - Point is outside of Volume";
const char* const FindOutside = "TCloudPointTreeVolume.FindVolume - Point is outside of Volume";
const char* const FindNotInTree = "TCloudPointTreeVolume.FindVolume - Point is Volume Map Extents but not in Tree";
const char* const SectionEnds = "TCloudPointTreeMap.LoadFromStream - The map section ends early";

// True if no bound is NaN or infinite. Size comparisons alone would not do, since a comparison
// with NaN is false and could slip past a check.
bool BoxIsFinite(const TMaxMin& B) {
  return std::isfinite(B.MaxX) && std::isfinite(B.MaxY) && std::isfinite(B.MaxZ) && std::isfinite(B.MinX) &&
         std::isfinite(B.MinY) && std::isfinite(B.MinZ);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Node

TCloudPointTreeNode::TCloudPointTreeNode() { FSize.Clear(); }
TCloudPointTreeNode::~TCloudPointTreeNode() = default;

// The point view is made on first use and kept by the node. It refers back to the node, so it must
// not outlive it.
TCloudPointTreeNodePoints& TCloudPointTreeNode::Points() {
  if (!FPoints) FPoints = std::make_unique<TCloudPointTreeNodePoints>(*this);
  return *FPoints;
}

// The length comes from the node's index range, not from the collect count that GrowTree fills.
uint64_t TCloudPointTreeNodePoints::Count() { return FNode.RangeLength(); }

// A node without a map answers a point at the origin. Otherwise Index counts from the start of the
// node's own range, and the map adds the first index.
TCloudPoint TCloudPointTreeNodePoints::GetPoint(uint64_t Index) {
  TCloudPointTreeMap* Map = FNode.Root();
  if (!Map) return TCloudPoint(0.0f, 0.0f, 0.0f);
  return Map->GetVolumePoint(FNode, Index);
}

// The minimum belongs to the box and the maximum does not, so two nodes sharing a face never both
// contain a point on it. IndexOf differs: it accepts the maximum too, so a point at x = 10 in a
// box from 0 to 10 has an octant there but is not contained here.
bool TCloudPointTreeNode::Contains(double Ax, double Ay, double Az) const {
  return FSize.MinX <= Ax && Ax < FSize.MaxX && FSize.MinY <= Ay && Ay < FSize.MaxY && FSize.MinZ <= Az &&
         Az < FSize.MaxZ;
}

namespace {
// The node's box in model coordinates when the dataset moves it there.
bool TransformedBox(const TCloudPointTreeNode& ANode, TOrientatedBox& ABox) {
  // False leaves ABox as it was and sends the callers to their axis-aligned test on the
  // untransformed box.
  const TCloudPointTreeMap* Map = ANode.Root();
  if (!Map || !Map->HasSelectionTransformation()) return false;
  ABox = TOrientatedBox(ANode.Size());
  ABox.Transform(Map->GetSelectionTransformation());
  return true;
}
} // namespace

// The node's box is moved and the argument is not, so ABox is taken in model coordinates. A moved
// box may no longer lie along the axes, hence the test between oriented boxes.
bool TCloudPointTreeNode::Intersects(const TMaxMin& ABox) const {
  TOrientatedBox Box;
  if (TransformedBox(*this, Box)) return Box.Intersects(TOrientatedBox(ABox));
  return MaxMinOverlap(FSize, ABox);
}

bool TCloudPointTreeNode::Intersects(const TOrientatedBox& ABox) const {
  TOrientatedBox Box;
  if (TransformedBox(*this, Box)) return Box.Intersects(ABox);
  return ABox.Intersects(FSize);
}

bool TCloudPointTreeNode::Intersects(const TMPlane& APlane, double AThickness) const {
  TOrientatedBox Box;
  if (TransformedBox(*this, Box)) return Box.Intersects(APlane, AThickness);
  return PlaneIntersectsMaxMin(APlane, FSize, AThickness);
}

bool TCloudPointTreeNode::Intersects(const TMVectorLine& ALine) const {
  TOrientatedBox Box;
  if (TransformedBox(*this, Box)) return Box.Intersects(ALine);
  return LineIntersectsMaxMin(ALine, FSize);
}

// As in the other tests, a moving dataset has its box transformed first, so ASegment is then cut
// from the line by the moved box.
bool TCloudPointTreeNode::Intersects(const TMVectorLine& ALine, TMSegment& ASegment) const {
  TOrientatedBox Box;
  if (TransformedBox(*this, Box)) return Box.Intersects(ALine, ASegment);
  return IntersectionOfLineAndMaxMin(ALine, FSize, ASegment);
}

// Parents come before their children. A false from the visitor cuts off the whole subtree, which
// is how a search skips regions it does not meet.
void TCloudPointTreeNode::Visit(TCloudPointTreeVisitor& AVisitor) {
  if (!AVisitor.Visit(*this) || !HasChildren()) return;
  for (TCloudPointTreeVolume* Child : Children()) Child->Visit(AVisitor);
}

// First pass of GrowTree: a leaf counts points up to MaxPointCount and the next point divides it.
// With a limit of 2, the third point finds the count at 2, resets it and goes on into an octant.
// With a limit of zero or less, division goes on until MaxLevels.
void TCloudPointTreeNode::CollectPoint(const TCloudPoint& APoint, const TCloudPointMapGenerationOptions& AOptions) {
  TCloudPointTreeNode* Node = this;
  for (;;) {
    if (!Node->HasChildren()) {
      if (Node->FLevel >= AOptions.MaxLevels ||
          (AOptions.MaxPointCount > 0 && Node->FCollectCount < static_cast<uint64_t>(AOptions.MaxPointCount))) {
        ++Node->FCollectCount;
        return;
      }
      // The points counted so far are not handed down to the octants, so the counts after this
      // pass are incomplete and GrowTree counts again.
      Node->FCollectCount = 0;
      Node->AllocateChildren();
    }
    const int Place = Node->IndexOf(APoint);
    if (Place < 0) throw Exception(OutsideVolume);
    Node = Node->CreateChild(Place);
  }
}

// Second pass: leaves are not divided any more, but a missing octant is still created, since
// points counted before a division may fall where the first pass made no child. The leaf is
// returned so that the caller can use its tag.
TCloudPointTreeVolume* TCloudPointTreeNode::CollectPoint(const TCloudPoint& APoint) {
  TCloudPointTreeNode* Node = this;
  for (;;) {
    const int Place = Node->IndexOf(APoint);
    if (Place < 0) throw Exception(OutsideVolume);
    if (!Node->HasChildren()) {
      ++Node->FCollectCount;
      return static_cast<TCloudPointTreeVolume*>(Node); // the map always has places
    }
    Node = Node->CreateChild(Place);
  }
}

// A pure lookup that creates nothing. It tells two failures apart: a point outside the box, and a
// point inside it whose octant holds no volume.
TCloudPointTreeVolume* TCloudPointTreeNode::FindVolume(const TCloudPoint& APoint) {
  TCloudPointTreeNode* Node = this;
  for (;;) {
    const int Place = Node->IndexOf(APoint);
    if (Place < 0) throw Exception(FindOutside);
    if (!Node->HasChildren()) return static_cast<TCloudPointTreeVolume*>(Node);
    TCloudPointTreeVolume* Child = Node->GetVolume(Place);
    if (!Child) throw Exception(FindNotInTree);
    Node = Child;
  }
}

// ---------------------------------------------------------------------------------------------
// Volume

TCloudPointTreeVolume::TCloudPointTreeVolume(TCloudPointTreeMap* ARoot, TCloudPointTreeVolume* AParent, int ALevel,
                                             int AIndex, const TMaxMin& ASize)
    : FIndex(AIndex), FRoot(ARoot), FParent(AParent) {
  FLevel = ALevel;
  FSize = ASize;
  // The centre is stored because IndexOf and ChildExtents must divide at the very same value;
  // otherwise a point could be sent to a child whose box excludes it.
  FCentre = {(ASize.MaxX + ASize.MinX) / 2, (ASize.MaxY + ASize.MinY) / 2, (ASize.MaxZ + ASize.MinZ) / 2};
}

// Null stands for an undivided volume, an index outside 0..7 or an empty octant alike. The map's
// own GetVolume throws for an index beyond its grid instead.
TCloudPointTreeVolume* TCloudPointTreeVolume::GetVolume(int Index) const {
  if (!FVolumes || Index < 0 || Index > 7) return nullptr;
  return (*FVolumes)[static_cast<size_t>(Index)].get();
}

// Makes eight empty places and no child. Calling it again keeps the children already there.
void TCloudPointTreeVolume::AllocateChildren() {
  if (!FVolumes) FVolumes = std::make_unique<std::array<std::unique_ptr<TCloudPointTreeVolume>, 8>>();
}

// Returns the existing child if the octant is taken, so repeated calls are harmless. The new child
// is one level deeper and gets its box from ChildExtents.
TCloudPointTreeVolume* TCloudPointTreeVolume::CreateChild(int Index) {
  if (Index < 0 || Index > 7) return nullptr;
  AllocateChildren();
  auto& Place = (*FVolumes)[static_cast<size_t>(Index)];
  if (!Place) Place = std::make_unique<TCloudPointTreeVolume>(FRoot, this, FLevel + 1, Index, ChildExtents(Index));
  return Place.get();
}

// Gives the octant of a location, or -1 outside the box. Both ends of each axis are inside, so
// points on the outer faces of the map find a place. The negated condition also turns away NaN,
// which fails each comparison.
int TCloudPointTreeVolume::IndexOf(float Ax, float Ay, float Az) const {
  const double x = Ax, y = Ay, z = Az;
  if (!(x >= FSize.MinX && x <= FSize.MaxX && y >= FSize.MinY && y <= FSize.MaxY && z >= FSize.MinZ &&
        z <= FSize.MaxZ))
    return -1;
  // Bit 0 is the upper half in X, bit 1 in Y and bit 2 in Z, with the centre itself in the upper
  // half. In a box from 0 to 10 on each axis, (7, 3, 5) gives 1 + 0 + 4 = 5.
  return (x >= FCentre.X ? 1 : 0) | (y >= FCentre.Y ? 2 : 0) | (z >= FCentre.Z ? 4 : 0);
}

int TCloudPointTreeVolume::PopulatedCount() const {
  if (!FVolumes) return 0;
  return static_cast<int>(std::count_if(FVolumes->begin(), FVolumes->end(), [](const auto& V) { return V != nullptr; }));
}

// The existing children in ascending octant order, empty octants left out. The pointers are
// borrowed; the volume stays the owner.
std::vector<TCloudPointTreeVolume*> TCloudPointTreeVolume::Children() const {
  std::vector<TCloudPointTreeVolume*> Result;
  if (FVolumes)
    for (const auto& V : *FVolumes)
      if (V) Result.push_back(V.get());
  return Result;
}

// The reverse of IndexOf: octant 5 of a box from 0 to 10 on each axis spans X 5..10, Y 0..5 and Z
// 5..10. An index outside 0..7 gives a cleared box.
TMaxMin TCloudPointTreeVolume::ChildExtents(int Index) const {
  TMaxMin B;
  if (Index < 0 || Index > 7) {
    B.Clear();
    return B;
  }
  const bool UpX = Index & 1, UpY = Index & 2, UpZ = Index & 4;
  return MakeMaxMin(UpX ? FCentre.X : FSize.MinX, UpY ? FCentre.Y : FSize.MinY, UpZ ? FCentre.Z : FSize.MinZ,
               UpX ? FSize.MaxX : FCentre.X, UpY ? FSize.MaxY : FCentre.Y, UpZ ? FSize.MaxZ : FCentre.Z);
}

// Tests the leaf's stored points one by one and stops at the first outside the box. A divided
// volume passes untested, because its points belong to its leaves, which Validate visits
// themselves.
bool TCloudPointTreeVolume::ValidatePoints() {
  if (HasChildren()) return true;
  const uint64_t N = RangeLength();
  if (N > 0) {
    ICloudPointDataset* Dataset = FRoot ? FRoot->Dataset() : nullptr;
    if (!Dataset) throw Exception("TCloudPointTreeMap.Validate - The map has no dataset");
    // The boxes are in file coordinates: the stored points are tested, not the transformed ones.
    for (uint64_t i = 0; i < N; ++i)
      if (!VectorInMaxMin(static_cast<TMVector>(Dataset->FilePoint(FFirstIndex + i)), FSize)) return false;
  }
  GlobalConsole->Writeln("Valid");
  return true;
}

// Only leaves are drawn; a divided volume hands the call on to its children.
void TCloudPointTreeVolume::Draw(IGraphics& View) const {
  if (HasChildren()) {
    for (TCloudPointTreeVolume* Child : Children()) Child->Draw(View);
    return;
  }
  const auto C = MaxMinCorners(FSize);
  // Each step draws an edge of one face, the matching edge of the opposite face and the edge
  // joining them, 12 edges in four steps. This counts on corners 0..3 running round one face and
  // corner 4 + i lying opposite corner i. At i = 3 the modulo closes the ring back to corners 0
  // and 4.
  for (int i = 0; i < 4; ++i) {
    const TMVector& A = C[static_cast<size_t>(i)];
    const TMVector& B = C[static_cast<size_t>((i + 1) % 4)];
    const TMVector& D = C[static_cast<size_t>(4 + i)];
    const TMVector& E = C[static_cast<size_t>(4 + (i + 1) % 4)];
    View.Line(A.X, A.Y, A.Z, B.X, B.Y, B.Z);
    View.Line(D.X, D.Y, D.Z, E.X, E.Y, E.Z);
    View.Line(A.X, A.Y, A.Z, D.X, D.Y, D.Z);
  }
}

void TCloudPointTreeVolumes::Draw(IGraphics& View) const {
  for (TCloudPointTreeVolume* V : FList) V->Draw(View);
}

// ---------------------------------------------------------------------------------------------
// Iterator

TCloudPointTreeMapIterator::TCloudPointTreeMapIterator(const TCloudPointTreeMap& AMap, bool ALeavesOnly)
    : FMap(AMap), FLeavesOnly(ALeavesOnly) {}

namespace {
// The first occupied octant from AFrom on, or -1 if none is left.
int NextChild(const TCloudPointTreeVolume& AVolume, int AFrom) {
  for (int i = std::max(AFrom, 0); i < AVolume.Count(); ++i)
    if (AVolume.GetVolume(i)) return i;
  return -1;
}
} // namespace

// Moves to the next node, parents before children. FStack holds the octant taken at each level
// below the current grid cell, so an empty stack means FVolume is the cell itself. A null FVolume
// marks the end, and later calls keep returning false. The grid must not be changed during a walk,
// since FGrid points into it.
bool TCloudPointTreeMapIterator::StepNode() {
  if (!FStarted) {
    FStarted = true;
    FGrid = FMap.Grid().begin();
    FStack.clear();
    FVolume = FGrid == FMap.Grid().end() ? nullptr : FGrid->second.get();
    return FVolume != nullptr;
  }
  if (!FVolume) return false;
  // Down to the first child.
  const int First = NextChild(*FVolume, 0);
  if (First >= 0) {
    FStack.push_back(First);
    FVolume = FVolume->GetVolume(First);
    return true;
  }
  // On to the next sibling, going up as far as needed.
  for (;;) {
    // The whole tree of this cell is done, so the walk goes on with the next cell of the grid.
    if (FStack.empty()) {
      ++FGrid;
      FVolume = FGrid == FMap.Grid().end() ? nullptr : FGrid->second.get();
      return FVolume != nullptr;
    }
    TCloudPointTreeVolume* Parent = FVolume->Parent();
    // With a stack of 2, 5 the search starts at octant 6. If nothing is found, the 5 is dropped,
    // the parent becomes current and the next round looks from octant 3 one level up.
    const int Next = NextChild(*Parent, FStack.back() + 1);
    if (Next >= 0) {
      FStack.back() = Next;
      FVolume = Parent->GetVolume(Next);
      return true;
    }
    FStack.pop_back();
    FVolume = Parent;
  }
}

// With FLeavesOnly set, divided nodes are stepped through but not reported.
bool TCloudPointTreeMapIterator::MoveNext() {
  while (StepNode())
    if (!FLeavesOnly || !FVolume->HasChildren()) return true;
  return false;
}

// ---------------------------------------------------------------------------------------------
// Visitor

bool TCloudPointTreeVisitor::Visit(TCloudPointTreeNode& ANode) {
  // The result tells the node's Visit whether to go down. A node that fails Meets ends its branch,
  // and a leaf that passes is handed to AddVolume. FVisits counts rejected nodes as well, so it
  // measures the work of a search.
  ++FVisits;
  if (!Meets(ANode)) return false;
  if (ANode.HasChildren()) return true;
  if (auto* Volume = dynamic_cast<TCloudPointTreeVolume*>(&ANode)) AddVolume(Volume);
  return false;
}

// ---------------------------------------------------------------------------------------------
// Map

TCloudPointTreeMap::TCloudPointTreeMap(ICloudPointDataset* ADataset) : FDataset(ADataset) {}

TCloudPointTreeMap::~TCloudPointTreeMap() { ClearMap(); }

// The page was made for the old dataset's page file, so it is dropped here and GetVolumePoint
// makes a new one when needed. The volumes and their ranges stay as they are.
void TCloudPointTreeMap::SetDataset(ICloudPointDataset* ADataset) {
  FDataset = ADataset;
  FCurrentVolume = nullptr;
  FCurrentVolumePoints.reset();
}

// A negative index gives null, so the -1 of a failed IndexOf may be passed straight in. A cell
// inside the grid that was never created is null as well.
TCloudPointTreeVolume* TCloudPointTreeMap::GetVolume(int Index) const {
  if (Index < 0) return nullptr;
  if (Index >= Count()) throw EListError(Format("List index out of bounds (%d)", Index));
  const auto It = FList.find(Index);
  return It == FList.end() ? nullptr : It->second.get();
}

std::vector<TCloudPointTreeVolume*> TCloudPointTreeMap::Children() const {
  std::vector<TCloudPointTreeVolume*> Result;
  Result.reserve(FList.size());
  for (const auto& [Index, Cell] : FList) Result.push_back(Cell.get());
  return Result;
}

TCloudPointTreeVolume* TCloudPointTreeMap::CreateChild(int Index) {
  if (Index < 0) return nullptr;
  if (Index >= Count()) throw EListError(Format("List index out of bounds (%d)", Index));
  // This lookup inserts an empty place for a new cell, so the index has to be checked before it.
  auto& Place = FList[Index];
  if (!Place) {
    int IX = 0, IY = 0, IZ = 0;
    IndexOf(Index, IX, IY, IZ);
    Place = std::make_unique<TCloudPointTreeVolume>(this, nullptr, 1, Index, CellExtents(IX, IY, IZ));
  }
  return Place.get();
}

int TCloudPointTreeMap::AxisCount(int Axis) const { return Axis == 0 ? FCountX : Axis == 1 ? FCountY : FCountZ; }

// The size is rounded to single precision, so the cells need not add up exactly to the extents. A
// length of 10 in 3 cells gives about 3.33333325, and three of those end just short of 10. CellMax
// and IndexOf make up for the difference.
double TCloudPointTreeMap::CellSize(int Axis) const {
  const double Length = Axis == 0 ? FSize.MaxX - FSize.MinX : Axis == 1 ? FSize.MaxY - FSize.MinY : FSize.MaxZ - FSize.MinZ;
  return static_cast<float>(Length / AxisCount(Axis));
}

double TCloudPointTreeMap::CellMin(int Axis, int I) const {
  const double Min = Axis == 0 ? FSize.MinX : Axis == 1 ? FSize.MinY : FSize.MinZ;
  return Min + I * CellSize(Axis);
}

double TCloudPointTreeMap::CellMax(int Axis, int I) const {
  // The last cell ends at the maximum itself, whatever the rounding of the cell size.
  if (I >= AxisCount(Axis) - 1) return Axis == 0 ? FSize.MaxX : Axis == 1 ? FSize.MaxY : FSize.MaxZ;
  // Taking the next cell's minimum makes neighbours share one exact border, without gap or
  // overlap.
  return CellMin(Axis, I + 1);
}

TMaxMin TCloudPointTreeMap::CellExtents(int IndexX, int IndexY, int IndexZ) const {
  return MakeMaxMin(CellMin(0, IndexX), CellMin(1, IndexY), CellMin(2, IndexZ), CellMax(0, IndexX), CellMax(1, IndexY),
               CellMax(2, IndexZ));
}

// X runs fastest, then Y, then Z. In a grid of 4 x 3 x 2, cell (1, 2, 1) is 1 + 4 * (2 + 3 * 1) =
// 21. Outside the grid the answer is -1. BuildMap keeps the number of cells within 32 bits, so the
// narrowing loses nothing.
int TCloudPointTreeMap::IndexOf(int IndexX, int IndexY, int IndexZ) const {
  if (IndexX < 0 || IndexX >= FCountX || IndexY < 0 || IndexY >= FCountY || IndexZ < 0 || IndexZ >= FCountZ)
    return -1;
  return static_cast<int>(IndexX + static_cast<int64_t>(FCountX) * (IndexY + static_cast<int64_t>(FCountY) * IndexZ));
}

// Finds the grid cell of a location. A false result, for an empty grid or a location outside the
// extents, leaves the three indexes untouched. A location at the maximum goes into the last cell.
bool TCloudPointTreeMap::IndexOf(double Ax, double Ay, double Az, int& IndexX, int& IndexY, int& IndexZ) const {
  if (Count() == 0 || !InMaxMin(FSize, Ax, Ay, Az)) return false;
  const double C[3] = {Ax, Ay, Az};
  const double Min[3] = {FSize.MinX, FSize.MinY, FSize.MinZ};
  const double Max[3] = {FSize.MaxX, FSize.MaxY, FSize.MaxZ};
  int* Out[3] = {&IndexX, &IndexY, &IndexZ};
  for (int Axis = 0; Axis < 3; ++Axis) {
    const int N = AxisCount(Axis);
    int I = 0;
    if (C[Axis] <= Min[Axis]) I = 0;
    else if (C[Axis] >= Max[Axis]) I = N - 1;
    else {
      const double Size = CellSize(Axis);
      // The cell number is held within the grid while still a double, because converting an
      // out-of-range double to int is undefined. A size that rounded down to zero gives cell 0
      // instead of a division by zero.
      const double Cell = Size > 0 ? std::floor((C[Axis] - Min[Axis]) / Size) : 0;
      I = Cell <= 0 ? 0 : Cell >= N - 1 ? N - 1 : static_cast<int>(Cell);
      // The rounded cell size may put the location just beside the cell it computes.
      while (I > 0 && C[Axis] < CellMin(Axis, I)) --I;
      while (I < N - 1 && C[Axis] > CellMax(Axis, I)) ++I;
    }
    *Out[Axis] = I;
  }
  return true;
}

// Takes a cell index apart again: in a grid of 4 x 3 x 2 a layer has 12 cells, so 21 gives Z = 1,
// Y = 9 / 4 = 2 and X = 21 - 12 - 8 = 1. A grid without cells gives -1 three times and avoids
// dividing by zero.
void TCloudPointTreeMap::IndexOf(int Index, int& IndexX, int& IndexY, int& IndexZ) const {
  const int64_t Layer = static_cast<int64_t>(FCountX) * FCountY;
  if (Layer <= 0) {
    IndexX = IndexY = IndexZ = -1;
    return;
  }
  IndexZ = static_cast<int>(Index / Layer);
  IndexY = static_cast<int>((Index - IndexZ * Layer) / FCountX);
  IndexX = static_cast<int>(Index - IndexZ * Layer - static_cast<int64_t>(IndexY) * FCountX);
}

int TCloudPointTreeMap::IndexOf(float Ax, float Ay, float Az) const {
  int IX = 0, IY = 0, IZ = 0;
  if (!IndexOf(static_cast<double>(Ax), static_cast<double>(Ay), static_cast<double>(Az), IX, IY, IZ)) return -1;
  return IndexOf(IX, IY, IZ);
}

// Finds or creates the grid cell, then lets that cell's octree take the point and divide if it
// must.
void TCloudPointTreeMap::CollectPoint(const TCloudPoint& APoint, const TCloudPointMapGenerationOptions& AOptions) {
  const int Place = IndexOf(APoint);
  if (Place < 0)
    throw Exception(FormatWithDecimalPoint("TCloudPointTreeMap.CollectPoint - Point (%g, %g, %g) is outside of the map extents",
                                           APoint.X, APoint.Y, APoint.Z));
  CreateChild(Place)->CollectPoint(APoint, AOptions);
}

// The counting form: the grid cell is created if missing, and the leaf that took the point is
// returned.
TCloudPointTreeVolume* TCloudPointTreeMap::CollectPoint(const TCloudPoint& APoint) {
  const int Place = IndexOf(APoint);
  if (Place < 0) throw Exception(OutsideVolume);
  return CreateChild(Place)->CollectPoint(APoint);
}

// Looks up the leaf without creating anything. A grid cell that was never created is reported as
// not in the tree.
TCloudPointTreeVolume* TCloudPointTreeMap::FindVolume(const TCloudPoint& APoint) {
  const int Place = IndexOf(APoint);
  if (Place < 0) throw Exception(FindOutside);
  TCloudPointTreeVolume* Cell = GetVolume(Place);
  if (!Cell) throw Exception(FindNotInTree);
  return Cell->FindVolume(APoint);
}

// Suggests a round cell size near the side of a cube holding one ACellCount-th of the box.
double TCloudPointTreeMap::SuggestCellSize(const TMaxMin& ASize, int ACellCount) {
  const double s = std::cbrt(ASize.Volume() / ACellCount);
  // A flat box has volume zero and so a side of zero, whose logarithm below would be minus
  // infinity.
  if (ACellCount <= 0 || !std::isfinite(s) || s <= 0)
    throw Exception("TCloudPointTreeMap.SuggestCellSize - The box has no volume to divide into cells");
  const double e = std::floor(std::log10(s));
  const double r = s / std::pow(10.0, e);
  static const double Steps[] = {1, 2, 2.5, 3, 5, 6, 7, 7.5, 8, 9, 10};
  double n = 1;
  // Takes the first step that lies at most 0.5 below the leading figure. A side of 34 gives r =
  // 3.4 and e = 1; 1, 2 and 2.5 are too low, 3 + 0.5 reaches it, and the result is 30. A side of
  // 40 passes 3 and becomes 50.
  for (double Step : Steps)
    if (Step + 0.5 >= r) {
      n = Step;
      break;
    }
  return n * std::pow(10.0, e);
}

// The side of a cube holding one FMaxSuggestedCellCount-th of the map's volume, not rounded to a
// handy number as SuggestCellSize does.
double TCloudPointTreeMap::MaxSuggestedCellSize() const { return std::cbrt(FSize.Volume() / FMaxSuggestedCellCount); }

// Sets the extents and the grid but creates no cell; CreateChild does that when one is needed. The
// checks come before ClearMap, so a refused grid leaves the current map intact. The product is
// taken in floating point because an int product could overflow before it was compared.
void TCloudPointTreeMap::BuildMap(int ACountX, int ACountY, int ACountZ, const TMaxMin& AExtents) {
  if (ACountX < 0 || ACountY < 0 || ACountZ < 0 ||
      static_cast<long double>(ACountX) * ACountY * ACountZ > std::numeric_limits<int32_t>::max())
    throw Exception(Format("TCloudPointTreeMap.BuildMap - A grid of %d x %d x %d cells is not possible", ACountX,
                           ACountY, ACountZ));
  ClearMap();
  FSize = AExtents;
  FCountX = ACountX;
  FCountY = ACountY;
  FCountZ = ACountZ;
}

// Divides the extents into whole numbers of cells, so the cells seldom have exactly the size asked
// for: a length of 26 at size 10 gives 2.6, rounded to 3 cells of about 8.67. A flat axis still
// gets one cell.
void TCloudPointTreeMap::BuildMap(double AMapSize, const TMaxMin& AExtents) {
  if (!(AMapSize > 0) || !std::isfinite(AMapSize))
    throw Exception(FormatWithDecimalPoint("TCloudPointTreeMap.BuildMap - The cell size %g is not above zero", AMapSize));
  if (AExtents.Unassigned() || !BoxIsFinite(AExtents))
    throw Exception("TCloudPointTreeMap.BuildMap - The extents of the map are not set");
  const double Lengths[3] = {AExtents.MaxX - AExtents.MinX, AExtents.MaxY - AExtents.MinY, AExtents.MaxZ - AExtents.MinZ};
  int Counts[3];
  for (int Axis = 0; Axis < 3; ++Axis) {
    const double Cells = Lengths[Axis] / AMapSize;
    // Checked before the conversion to int, which would be undefined for larger values. The
    // negated form refuses NaN too.
    if (!(Cells < std::numeric_limits<int32_t>::max()))
      throw Exception(FormatWithDecimalPoint("TCloudPointTreeMap.BuildMap - The cell size %g makes too many cells", AMapSize));
    Counts[Axis] = std::max<int>(1, static_cast<int>(RoundHalfEven(Cells)));
  }
  // The other BuildMap checks the product as well, but here the message can name the cell size
  // that caused it.
  if (static_cast<long double>(Counts[0]) * Counts[1] * Counts[2] > std::numeric_limits<int32_t>::max())
    throw Exception(FormatWithDecimalPoint("TCloudPointTreeMap.BuildMap - The cell size %g makes too many cells", AMapSize));
  BuildMap(Counts[0], Counts[1], Counts[2], AExtents);
}

// Needs a grid laid out by BuildMap whose extents cover the points after the dataset's
// transformation, since a point outside makes CollectPoint throw. The first pass fixes where the
// leaves are and the second counts what each one holds. After a cancel or an exception the map has
// no volumes left.
TCloudPointMapStatistics TCloudPointTreeMap::GrowTree(int MaxLevels, int MaxPointCount, IProgress* AProgress) {
  if (MaxLevels < 1 || MaxLevels > MaxCloudPointMapLevels)
    throw Exception(Format("TCloudPointTreeMap.GrowTree - The number of levels must lie between 1 and %d (it is %d)",
                           MaxCloudPointMapLevels, MaxLevels));
  if (!FDataset) throw Exception("TCloudPointTreeMap.GrowTree - The map has no dataset");
  TCloudProgressRun Run(AProgress, "Sorting Cloud into Volume Map", "Processing...", false);
  if (AProgress) AProgress->SetCaption("Growing Spatial Map");
  TCloudPointMapGenerationOptions Options;
  Options.MaxLevels = MaxLevels;
  Options.MaxPointCount = MaxPointCount;
  const uint64_t N = FDataset->PointCount();
  // A single point must not divide by zero.
  const uint64_t Divisor = N > 1 ? N - 1 : 1;
  // Each pass covers half of the progress. With 2001 points, point 1000 stands at 1000 * 50 / 2000
  // = 25 in the first pass and 75 in the second, and the last point reaches 50 and 100.
  const auto Percent = [Divisor](uint64_t i) {
    return static_cast<int64_t>(static_cast<long double>(i) * 50 / static_cast<long double>(Divisor));
  };
  // A grown map is the map of the file the sort writes next, and the sort stores the points as the
  // dataset gives them, with its transformation applied: the tree grows from those points.
  const bool Moved = FDataset->HasTransformation();
  const TMMatrix Matrix = Moved ? FDataset->Transformation() : IdentityMatrix;
  const auto Point = [&](uint64_t i) {
    const TCloudPoint P = FDataset->FilePoint(i);
    return Moved ? P.Transform(Matrix) : P;
  };
  try {
    for (uint64_t i = 0; i < N; ++i) {
      CollectPoint(Point(i), Options);
      if (i % 1000 == 0) {
        if (AProgress) AProgress->SetMessage(Format("Pass 1 of 2 - Processing Point %d of %d...", i, N));
        if (Run.Poll(Percent(i))) {
          // The result of a cancel is an empty set of statistics, so a caller has to ask the
          // progress to tell it from a dataset without points.
          ClearMap();
          return {};
        }
      }
    }
    // Keeps the shape of the tree but discards the counts of the first pass, which lost points at
    // each division.
    ClearContents();
    for (uint64_t i = 0; i < N; ++i) {
      CollectPoint(Point(i));
      if (i % 1000 == 0) {
        if (AProgress) AProgress->SetMessage(Format("Pass 2 of 2 - Processing Point %d of %d...", i, N));
        if (Run.Poll(50 + Percent(i))) {
          ClearMap();
          return {};
        }
      }
    }
  } catch (...) {
    // No half-grown tree is left behind.
    ClearMap();
    throw;
  }
  return Statistics();
}

// Resets counts and ranges and numbers the nodes from 1 in walking order. Ascending tags therefore
// follow the order of the walk, so points sorted by tag come out grouped by leaf in that order. A
// node created afterwards gets its number at the next call.
void TCloudPointTreeMap::ClearContents() {
  int Tag = 0;
  for (TCloudPointTreeVolume* V : Nodes()) {
    V->SetCollectCount(0);
    V->SetRange(0, 0);
    V->SetTag(++Tag);
  }
}

// Leaves without points are left out of the leaf count, the deepest level and the mean, though
// NodeCount includes them.
TCloudPointMapStatistics TCloudPointTreeMap::Statistics() {
  TCloudPointMapStatistics S;
  for (TCloudPointTreeVolume* V : Nodes()) {
    ++S.NodeCount;
    if (V->HasChildren()) continue;
    // A map just grown has collect counts; a map loaded from a stream has ranges instead.
    const uint64_t Points = V->CollectCount() != 0 ? V->CollectCount() : V->RangeLength();
    if (Points == 0) continue;
    // The largest count is kept as an int, so a bigger leaf is capped there, while the total adds
    // the full number.
    const int Clamped = static_cast<int>(std::min<uint64_t>(Points, std::numeric_limits<int32_t>::max()));
    S.MaxPointCount = std::max(S.MaxPointCount, Clamped);
    S.MaxLevel = std::max(S.MaxLevel, V->Level());
    S.TotalPointCount += Points;
    ++S.LeafCount;
  }
  // A total above zero means at least one leaf was counted, so the division is sound. The mean is
  // cut to a whole number: 10 points in 3 leaves give 3.
  if (S.TotalPointCount != 0) S.MeanPointCount = static_cast<int>(S.TotalPointCount / S.LeafCount);
  return S;
}

int TCloudPointTreeMap::NodeCount() {
  int N = 0;
  for ([[maybe_unused]] TCloudPointTreeVolume* V : Nodes()) ++N;
  return N;
}

// Walks the whole tree on each call and counts empty leaves too, so it can exceed the LeafCount of
// Statistics.
int TCloudPointTreeMap::LeafCount() {
  int N = 0;
  for ([[maybe_unused]] TCloudPointTreeVolume* V : Leaves()) ++N;
  return N;
}

// Index counts from the start of the volume, while the page is asked by index in the file. The
// volumes of the map share one page: reading on in the same volume reuses it, and going to another
// loads that volume's range. Reading volume by volume is therefore much cheaper than alternating
// between them.
TCloudPoint TCloudPointTreeMap::GetVolumePoint(TCloudPointTreeNode& AVolume, uint64_t Index) {
  if (&AVolume != FCurrentVolume) {
    if (!FCurrentVolumePoints) {
      TCloudPointPageFile* File = FDataset ? FDataset->PageFile() : nullptr;
      if (!File) throw Exception("TCloudPointTreeMap.GetVolumePoint - The map has no dataset");
      // The page is sized once for the largest leaf, up to the window limit, so it can serve the
      // other leaves without being made again. Starting at 1 keeps its size above zero when the
      // leaves are empty.
      uint64_t Largest = 1;
      for (TCloudPointTreeVolume* Leaf : Leaves()) Largest = std::max(Largest, std::min(Leaf->RangeLength(), MaxCloudPointWindowSize));
      FCurrentVolumePoints = std::make_unique<TCloudPointPageFilePage>(Largest, *File);
    }
    FCurrentVolume = static_cast<TCloudPointTreeVolume*>(&AVolume);
    FCurrentVolumePoints->LoadRange(AVolume.RangeLength(), AVolume.FirstIndex());
  }
  return FCurrentVolumePoints->GetPoint(AVolume.FirstIndex() + Index);
}

// The current volume is forgotten along with the volumes, as a later volume could be allocated at
// the same address and pass for the one already loaded. The extents and the grid counts stay.
void TCloudPointTreeMap::ClearMap() {
  FCurrentVolume = nullptr;
  FCurrentVolumePoints.reset();
  FList.clear();
}

// Checks that the leaves, in walking order, take up the points without gap or overlap: after a
// leaf ending at index 4 the next must begin at 5. Problems are reported by exceptions, so a
// normal return is true.
bool TCloudPointTreeMap::Validate() {
  bool First = true;
  uint64_t Previous = 0;
  const uint64_t Points = FDataset ? FDataset->PointCount() : 0;
  for (TCloudPointTreeVolume* Leaf : Leaves()) {
    if (First && Leaf->FirstIndex() != 0)
      throw Exception("TCloudPointTreeMap.Validate - First Populated Volume Index is not zero");
    if (!First && Leaf->FirstIndex() != Previous + 1)
      throw Exception("TCloudPointTreeMap.Validate - Populated Volume Index is not in sequence with last populated volume");
    // Comes before ValidatePoints, which reads the dataset at these indexes.
    if (Leaf->RangeLength() > 0 && (Leaf->LastIndex() >= Points || Leaf->LastIndex() < Leaf->FirstIndex()))
      throw Exception(Format("TCloudPointTreeMap.Validate - The points %d to %d lie beyond the %d points of the dataset",
                             Leaf->FirstIndex(), Leaf->LastIndex(), Points));
    if (!Leaf->ValidatePoints()) throw Exception("TCloudPointTreeMap.Validate - All points are not within volume");
    First = false;
    Previous = Leaf->LastIndex();
  }
  return true;
}

void TCloudPointTreeMap::Draw(IGraphics& View) const {
  for (const auto& [Index, Cell] : FList) Cell->Draw(View);
}

// Appends one record and then those of the children, depth first: index at 0, number of children
// at 4, first point at 8, last point at 16. The child count is what lets ReadMapNode find the end
// of each subtree. Boxes are not stored, since they follow from the extents and the indexes.
void TCloudPointTreeMap::WriteMapNode(std::vector<uint8_t>& ABytes, const TCloudPointTreeVolume& AVolume,
                                      int AIndex) const {
  // Kept as an offset rather than a pointer, because growing the vector may move its bytes.
  const size_t At = ABytes.size();
  ABytes.resize(At + MapNodeSize);
  pcdb::PutI32(&ABytes[At], AIndex);
  pcdb::PutI32(&ABytes[At + 4], AVolume.PopulatedCount());
  pcdb::PutU64(&ABytes[At + 8], AVolume.FirstIndex());
  pcdb::PutU64(&ABytes[At + 16], AVolume.LastIndex());
  for (TCloudPointTreeVolume* Child : AVolume.Children()) WriteMapNode(ABytes, *Child, Child->Index());
}

// The header has the extents in its first 48 bytes, then the three grid counts and the number of
// populated cells. The section is put together in memory and goes out in one write, and a short
// write counts as a failure.
void TCloudPointTreeMap::SaveToStream(TPointStream& AStream) const {
  std::vector<uint8_t> Bytes(MapHeaderSize);
  pcdb::PutMaxMin(Bytes.data(), FSize);
  pcdb::PutI32(&Bytes[48], FCountX);
  pcdb::PutI32(&Bytes[52], FCountY);
  pcdb::PutI32(&Bytes[56], FCountZ);
  pcdb::PutI32(&Bytes[60], PopulatedCount());
  for (const auto& [Index, Cell] : FList) WriteMapNode(Bytes, *Cell, Index);
  if (AStream.Write(Bytes.data(), Bytes.size()) != Bytes.size()) throw EInOutError(LastIOResultMessage());
}

// Reads and checks the header before anything is built from it. ARecordSize is the size of one
// cell record in the format being read, which differs between the two versions.
TMaxMin TCloudPointTreeMap::ReadMapHeader(TPointStream& AStream, int& ACountX, int& ACountY, int& ACountZ,
                                          int& APopulated, int ARecordSize) {
  uint8_t Header[MapHeaderSize];
  AStream.ReadExactly(Header, sizeof Header, SectionEnds);
  const TMaxMin Extents = pcdb::GetMaxMin(Header);
  ACountX = pcdb::GetI32(Header + 48);
  ACountY = pcdb::GetI32(Header + 52);
  ACountZ = pcdb::GetI32(Header + 56);
  APopulated = pcdb::GetI32(Header + 60);
  const long double Cells = static_cast<long double>(ACountX) * ACountY * ACountZ;
  if (ACountX < 0 || ACountY < 0 || ACountZ < 0 || Cells > std::numeric_limits<int32_t>::max())
    throw EReadError(Format("TCloudPointTreeMap.LoadFromStream - A grid of %d x %d x %d cells is not possible", ACountX,
                            ACountY, ACountZ));
  // A grid without cells may have unset extents, as a map saved before it was built would.
  if (Cells > 0 && (!BoxIsFinite(Extents) || Extents.Unassigned()))
    throw EReadError("TCloudPointTreeMap.LoadFromStream - The extents of the map are not a box");
  if (APopulated < 0 || APopulated > Cells)
    throw EReadError(Format("TCloudPointTreeMap.LoadFromStream - %d populated cells in a grid of %d cells", APopulated,
                            static_cast<int64_t>(Cells)));
  // Keeps a damaged count from asking for more memory or records than the stream can supply.
  // Records of deeper nodes are not part of this sum; they are checked as they are read.
  if (static_cast<uint64_t>(APopulated) * ARecordSize > AStream.Remaining())
    throw EReadError(Format("TCloudPointTreeMap.LoadFromStream - %d populated cells do not fit in the rest of the file",
                            APopulated));
  return Extents;
}

// Reads the children of one volume in the order WriteMapNode wrote them, each followed at once by
// its own subtree. The level limit also bounds the depth of this recursion.
void TCloudPointTreeMap::ReadMapNode(TPointStream& AStream, TCloudPointTreeVolume& AVolume, int APopulated) {
  if (APopulated < 0 || APopulated > 8)
    throw EReadError(Format("TCloudPointTreeMap.LoadFromStream - A volume with %d children", APopulated));
  if (APopulated == 0) return;
  if (AVolume.Level() >= MaxCloudPointMapLevels)
    throw EReadError(Format("TCloudPointTreeMap.LoadFromStream - The map is nested deeper than %d levels",
                            MaxCloudPointMapLevels));
  AVolume.AllocateChildren();
  for (int k = 0; k < APopulated; ++k) {
    uint8_t Record[MapNodeSize];
    AStream.ReadExactly(Record, sizeof Record, SectionEnds);
    const int Octant = pcdb::GetI32(Record);
    // A repeated octant is refused because CreateChild would return the child already there and
    // its range would be overwritten.
    if (Octant < 0 || Octant > 7 || AVolume.GetVolume(Octant))
      throw EReadError(Format("TCloudPointTreeMap.LoadFromStream - %d is not a free octant", Octant));
    TCloudPointTreeVolume* Child = AVolume.CreateChild(Octant);
    Child->SetRange(pcdb::GetU64(Record + 8), pcdb::GetU64(Record + 16));
    ReadMapNode(AStream, *Child, pcdb::GetI32(Record + 4));
  }
}

// The old map goes first, and a failed load leaves no volumes behind, so a partly read tree is not
// kept.
void TCloudPointTreeMap::LoadFromStream(TPointStream& AStream) {
  ClearMap();
  try {
    int CX = 0, CY = 0, CZ = 0, Populated = 0;
    const TMaxMin Extents = ReadMapHeader(AStream, CX, CY, CZ, Populated, MapNodeSize);
    BuildMap(CX, CY, CZ, Extents);
    for (int k = 0; k < Populated; ++k) {
      uint8_t Record[MapNodeSize];
      AStream.ReadExactly(Record, sizeof Record, SectionEnds);
      const int Index = pcdb::GetI32(Record);
      // The range is tested before GetVolume, which would otherwise throw a list error for an
      // index beyond the grid instead of a read error.
      if (Index < 0 || Index >= Count() || GetVolume(Index))
        throw EReadError(Format("TCloudPointTreeMap.LoadFromStream - %d is not a free cell of the grid", Index));
      TCloudPointTreeVolume* Cell = CreateChild(Index);
      Cell->SetRange(pcdb::GetU64(Record + 8), pcdb::GetU64(Record + 16));
      ReadMapNode(AStream, *Cell, pcdb::GetI32(Record + 4));
    }
  } catch (...) {
    ClearMap();
    throw;
  }
}

// In this format a cell is named by its three grid indexes, followed by its range at bytes 12 and
// 20. There are no deeper nodes, so each cell loads as a leaf.
void TCloudPointTreeMap::LoadFromStreamVersion1(TPointStream& AStream) {
  ClearMap();
  try {
    int CX = 0, CY = 0, CZ = 0, Populated = 0;
    const TMaxMin Extents = ReadMapHeader(AStream, CX, CY, CZ, Populated, MapCellVersion1Size);
    BuildMap(CX, CY, CZ, Extents);
    std::vector<uint8_t> Records(static_cast<size_t>(Populated) * MapCellVersion1Size);
    AStream.ReadExactly(Records.data(), Records.size(), SectionEnds);
    for (int k = 0; k < Populated; ++k) {
      const uint8_t* R = &Records[static_cast<size_t>(k) * MapCellVersion1Size];
      // Indexes outside the grid come back as -1, so one test below covers both a bad position
      // and, with GetVolume, a repeated cell.
      const int Index = IndexOf(pcdb::GetI32(R), pcdb::GetI32(R + 4), pcdb::GetI32(R + 8));
      if (Index < 0 || GetVolume(Index))
        throw EReadError(Format("TCloudPointTreeMap.LoadFromStreamVersion1 - Cell (%d, %d, %d) is not a free cell of the grid",
                                pcdb::GetI32(R), pcdb::GetI32(R + 4), pcdb::GetI32(R + 8)));
      CreateChild(Index)->SetRange(pcdb::GetU64(R + 12), pcdb::GetU64(R + 20));
    }
  } catch (...) {
    ClearMap();
    throw;
  }
}

void TCloudPointTreeMap::SaveToFile(const std::string& AFileName) const {
  TPointFileStream Stream(AFileName, TPointFileStream::fmCreate);
  SaveToStream(Stream);
}

void TCloudPointTreeMap::LoadFromFile(const std::string& AFileName) {
  TPointFileStream Stream(AFileName, TPointFileStream::fmOpenReadWrite);
  LoadFromStream(Stream);
}

// Identity when nothing is to be moved, so the result can be applied without asking first.
TMMatrix TCloudPointTreeMap::GetSelectionTransformation() const {
  return HasSelectionTransformation() ? FDataset->Transformation() : IdentityMatrix;
}

// While FBuildingMap is set the dataset counts as unmoved, so the node tests work on the boxes as
// they stand.
bool TCloudPointTreeMap::HasSelectionTransformation() const {
  return FDataset && !FBuildingMap && FDataset->HasTransformation();
}

} // namespace hulvane
