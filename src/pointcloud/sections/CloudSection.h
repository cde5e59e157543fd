#pragma once
// A cloud section: the points of a dataset lying in a thin slab around a plane, flattened into the
// plane's own coordinates (U, V) and sorted into a regular grid of rectangular cells. Only U and V
// are kept; model positions come back through the plane's frame. Every list other than the
// section's own point list refers to the section's records, so a selection flag set through a
// cell or a collection is the section's.
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Geom.h"
#include "foundation/ObjectBase.h"
#include "foundation/Progress.h"
#include "foundation/ScreenGeometry.h"
#include "foundation/ZtColors.h"
#include "foundation/ZtMaths.h"
#include "pointcloud/CloudPoints.h"
#include "pointcloud/CloudPointVisualisation.h"
#include "view3d/contracts/Graphics.h"
#include "view3d/contracts/ScreenTypes.h"

namespace hulvane {

class TCloudPointManager;
class TPolyline;
class TCloudSection;
class TCloudSectionRectangleGrid;
class TCloudSectionRoute;
class TCloudSectionFitSequences;

struct TCloudSectionPoint {
  float U = 0, V = 0;
  bool Selected = false;

  TCloudSectionPoint() = default;
  TCloudSectionPoint(float aU, float aV) : U(aU), V(aV) {}

  double Dot(const TCloudSectionPoint& B) const { return double(U) * B.U + double(V) * B.V; }
  double Length() const;
  // Divided by its length when that is above 0; a zero direction stays zero.
  TCloudSectionPoint Normalise() const;
  double Distance(const TCloudSectionPoint& B) const;
};
TCloudSectionPoint operator+(const TCloudSectionPoint& A, const TCloudSectionPoint& B);
TCloudSectionPoint operator-(const TCloudSectionPoint& A, const TCloudSectionPoint& B);
TCloudSectionPoint operator*(const TCloudSectionPoint& A, float S);
TCloudSectionPoint operator*(float S, const TCloudSectionPoint& A);
TCloudSectionPoint operator/(const TCloudSectionPoint& A, float S);

// An axis-aligned rectangle in the plane; cleared it holds +inf minima and -inf maxima.
struct TCloudSectionSize {
  float MinU, MinV, MaxU, MaxV;

  TCloudSectionSize() { Clear(); }
  TCloudSectionSize(float AMinU, float AMinV, float AMaxU, float AMaxV)
      : MinU(AMinU), MinV(AMinV), MaxU(AMaxU), MaxV(AMaxV) {}
  void Clear();
  void Add(float U, float V);
  void Add(const TCloudSectionPoint& P) { Add(P.U, P.V); }
  void Add(const TCloudSectionSize& S);
  bool Assigned() const { return MinU <= MaxU && MinV <= MaxV; }
  // Bounds included.
  bool Inside(float U, float V) const { return MinU <= U && U <= MaxU && MinV <= V && V <= MaxV; }
  bool Inside(const TCloudSectionPoint& P) const { return Inside(P.U, P.V); }
  TCloudSectionPoint Centre() const;
  // The outline at Z = 0 of the plane coordinates.
  void Draw(IGraphics& View) const;
};

// A rectangle turned in the plane: centre, the direction of its local U axis and its full lengths.
struct TCloudSectionOrientation {
  TCloudSectionPoint Centre;
  TCloudSectionPoint Orientation;
  float ExtentU = 0, ExtentV = 0;

  // Local to plane coordinates.
  TCloudSectionPoint Map(float U, float V) const;
  // Plane to local coordinates.
  TCloudSectionPoint UnMap(const TCloudSectionPoint& P) const;
  bool Inside(const TCloudSectionPoint& P) const;
  TCloudSectionSize Bounds() const;
  void Draw(IGraphics& View) const;
};

// A list of references to section points; it owns none of them.
class TCloudSectionPoints {
public:
  TCloudSectionPoints() = default;
  virtual ~TCloudSectionPoints() = default;
  TCloudSectionPoints(const TCloudSectionPoints&) = delete;
  TCloudSectionPoints& operator=(const TCloudSectionPoints&) = delete;

  int Count() const { return static_cast<int>(FList.size()); }
  TCloudSectionPoint* GetPoint(int Index) const { return FList.at(static_cast<size_t>(Index)); }
  void Add(TCloudSectionPoint* APoint) { FList.push_back(APoint); }
  virtual void Delete(int Index);
  virtual void Clear() { FList.clear(); }
  // Every point inside the region.
  void Delete(const TCloudSectionSize& ARegion);
  void Delete(const TCloudSectionOrientation& ARegion);
  void DeleteSelected();
  void DeleteUnselected();
  TCloudSectionPoint* First() const { return FList.empty() ? nullptr : FList.front(); }
  TCloudSectionPoint* Last() const { return FList.empty() ? nullptr : FList.back(); }
  // Cleared when empty.
  TCloudSectionSize Size() const;
  // The arithmetic mean; (0, 0) when empty.
  TCloudSectionPoint Centre() const;
  // The principal rectangle of the points.
  TCloudSectionOrientation Orientation() const;
  // A new list of the selected ones.
  std::unique_ptr<TCloudSectionPoints> Selected() const;
  void SelectAll();
  void SelectNone();
  // The points at Z = 0 of the plane coordinates (the caller sets the plane's frame).
  void Draw(IGraphics& View) const;
  void Draw(IGraphics& View, TColor HighlightColor, TColor DrawColor) const;

  auto begin() const { return FList.begin(); }
  auto end() const { return FList.end(); }

protected:
  std::vector<TCloudSectionPoint*> FList;
};

// The section's own points: it owns the records (stable addresses while it lives).
class TCloudSectionPointList : public TCloudSectionPoints {
public:
  TCloudSectionPoint* Add(const TCloudSectionPoint& APoint);
  void Clear() override;

private:
  std::deque<TCloudSectionPoint> FRecords;
};

// One grid cell.
class TCloudSectionRectangle {
public:
  TCloudSectionRectangle(TCloudSectionRectangleGrid* AGrid, int AU, int AV, const TCloudSectionSize& ASize);
  ~TCloudSectionRectangle();
  TCloudSectionRectangle(const TCloudSectionRectangle&) = delete;
  TCloudSectionRectangle& operator=(const TCloudSectionRectangle&) = delete;

  int Count() const { return FPoints.Count(); }
  bool Empty() const { return FPoints.Count() == 0; }
  int SelectCount() const;
  // The midpoint of its rectangle, not the mean of its points.
  TCloudSectionPoint Centre() const { return FSize.Centre(); }
  TCloudSectionPoint* GetPoint(int Index) const { return FPoints.GetPoint(Index); }
  // Its place in the grid's order (U + V x columns): the identity sets order by.
  int Index() const;

  TCloudSectionRectangleGrid* Grid() const { return FGrid; }
  int U() const { return FU; }
  int V() const { return FV; }
  const TCloudSectionSize& Size() const { return FSize; }
  bool Selected() const { return FSelected; }
  void SetSelected(bool AValue) { FSelected = AValue; }
  TCloudSectionPoints& Points() { return FPoints; }
  const TCloudSectionPoints& Points() const { return FPoints; }
  TCloudSectionRoute* Route() const { return FRoute.get(); }
  void SetRoute(std::unique_ptr<TCloudSectionRoute> ARoute);

private:
  TCloudSectionRectangleGrid* FGrid;
  int FU, FV;
  TCloudSectionSize FSize;
  bool FSelected = false;
  TCloudSectionPoints FPoints;
  std::unique_ptr<TCloudSectionRoute> FRoute;
};

// A list of cells it does not own.
class TCloudSectionRectangles {
public:
  virtual ~TCloudSectionRectangles() = default;
  virtual void Add(TCloudSectionRectangle* ARectangle) { FList.push_back(ARectangle); }
  virtual void Clear() { FList.clear(); }
  int Count() const { return static_cast<int>(FList.size()); }
  TCloudSectionRectangle* GetRectangle(int Index) const { return FList.at(static_cast<size_t>(Index)); }
  TCloudSectionRectangle* First() const { return FList.empty() ? nullptr : FList.front(); }
  TCloudSectionRectangle* Last() const { return FList.empty() ? nullptr : FList.back(); }

protected:
  std::vector<TCloudSectionRectangle*> FList;
};

// The same as a set: no duplicates, kept in the cells' grid order and searched by bisection.
class TCloudSectionRectangleSet : public TCloudSectionRectangles {
public:
  void Add(TCloudSectionRectangle* ARectangle) override;
  void Remove(TCloudSectionRectangle* ARectangle);
  bool Contains(const TCloudSectionRectangle* ARectangle) const { return IndexOf(ARectangle) >= 0; }
  int IndexOf(const TCloudSectionRectangle* ARectangle) const;
};

// An owning list of cell lists.
class TCloudSectionRectangleSequences {
public:
  int Count() const { return static_cast<int>(FList.size()); }
  TCloudSectionRectangles* GetSequence(int Index) const { return FList.at(static_cast<size_t>(Index)).get(); }
  TCloudSectionRectangles* Add(std::unique_ptr<TCloudSectionRectangles> ASequence);
  void Clear() { FList.clear(); }

private:
  std::vector<std::unique_ptr<TCloudSectionRectangles>> FList;
};

class TCloudSectionRectangleGrid {
public:
  TCloudSectionRectangleGrid(int ACountU, int ACountV, const TCloudSectionSize& ASize);
  ~TCloudSectionRectangleGrid();
  TCloudSectionRectangleGrid(const TCloudSectionRectangleGrid&) = delete;
  TCloudSectionRectangleGrid& operator=(const TCloudSectionRectangleGrid&) = delete;

  int Count() const { return static_cast<int>(FList.size()); }
  int CountU() const { return FCountU; }
  int CountV() const { return FCountV; }
  const TCloudSectionSize& Size() const { return FSize; }
  // Cell widths as 32-bit floats.
  float CellU() const;
  float CellV() const;
  TCloudSectionRectangle* GetRectangleByIndex(int Index) const { return FList.at(static_cast<size_t>(Index)).get(); }
  // nullptr outside the grid's columns and rows.
  TCloudSectionRectangle* GetRectangle(int U, int V) const;
  // Clamped into the grid: a position on an inner boundary belongs to the higher cell.
  void CellIndexOf(float U, float V, int& IU, int& IV) const;
  // nullptr outside the grid's rectangle.
  TCloudSectionRectangle* GetRectangleByPosition(float U, float V) const;
  TCloudSectionRectangle* GetRectangleByPoint(const TCloudSectionPoint& P) const {
    return GetRectangleByPosition(P.U, P.V);
  }
  // Inside the grid the containing cell (empty or not); outside the cell with the nearest centre.
  TCloudSectionRectangle* ClosestRectangleToPoint(const TCloudSectionPoint& APoint, bool AOnlyNonEmpty) const;
  // Appends the points strictly closer than the radius (32-bit distances); APoints is not cleared.
  void Collect(float U, float V, float ARadius, TCloudSectionPoints& APoints) const;
  void Collect(const TCloudSectionPoint& APoint, float ARadius, TCloudSectionPoints& APoints) const;
  // Appends the points inside the turned rectangle.
  void Collect(const TCloudSectionOrientation& AOrientation, TCloudSectionPoints& APoints) const;
  void ClearRectangles();
  // Route nodes for every non-empty cell, reset, freed.
  void CreateRoutes();
  void ResetRoutes();
  void FreeRoutes();

private:
  TCloudSectionSize FSize;
  int FCountU, FCountV;
  std::vector<std::unique_ptr<TCloudSectionRectangle>> FList;
};

class TCloudSectionPointIterator {
public:
  explicit TCloudSectionPointIterator(TCloudSection& ASection) : FSection(ASection) {}
  bool MoveNext();
  TCloudPoint Current() const;

private:
  TCloudSection& FSection;
  int FIndex = -1;
};


// An object, so that a section entity can hand its section to a data request of the document.
class TCloudSection : public TObject, public IRender, public ICloudPointsCollector {
public:
  static constexpr TClassDescriptor ClassInfo{"TCloudSection", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // A grid may hold at most this many cells; a finer cell size is refused.
  static constexpr int64_t MaximumCellCount = 4000000;

  TCloudSection();
  TCloudSection(const TMPlane& APlane, double AThickness, double ACellSize, const TMaxMin& AClipVolume,
                TCloudPointManager* ACloudPoints, IProgress* AProgress);
  TCloudSection(const TMPlane& APlane, double AThickness, double ACellSize, bool AClipped,
                TCloudPointManager* ACloudPoints, IProgress* AProgress);
  ~TCloudSection() override;
  TCloudSection(const TCloudSection&) = delete;
  TCloudSection& operator=(const TCloudSection&) = delete;

  void Generate(const TMPlane& APlane, double AThickness, double ACellSize, const TMaxMin& AClipVolume,
                TCloudPointManager* ACloudPoints, IProgress* AProgress);
  void Generate(const TMPlane& APlane, double AThickness, double ACellSize, bool AClipped,
                TCloudPointManager* ACloudPoints, IProgress* AProgress);
  // Collects the slab's points and builds the grid. A cell size that is not a positive finite
  // number raises before anything is read.
  void Generate(IProgress* AProgress);

  const TMPlane& Plane() const { return FPlane; }
  void SetPlane(const TMPlane& APlane);
  TCloudPointManager* CloudPoints() const { return FCloudPoints; }
  void SetCloudPoints(TCloudPointManager* ACloudPoints) { FCloudPoints = ACloudPoints; }
  double Thickness() const { return FThickness; }
  void SetThickness(double AValue) { FThickness = AValue; }
  double CellSize() const { return FCellSize; }
  void SetCellSize(double AValue) { FCellSize = AValue; }
  TCloudPointClipVolume& ClipVolume() { return *FClipVolume; }
  const TCloudPointClipVolume& ClipVolume() const { return *FClipVolume; }
  // Whether the clip box limits the slab: enabled and spanning at least two dimensions.
  bool ClipApplies() const;
  // The one test deciding whether a point (model coordinates) belongs to the section's slab.
  bool Accepts(const TCloudPoint& APoint) const;

  int Count() const { return FPoints ? FPoints->Count() : 0; }
  TCloudSectionPointList* Points() const { return FPoints.get(); }
  TCloudSectionRectangleGrid* Rectangles() const { return FRectangles.get(); }
  // The point at Index in model coordinates.
  TCloudPoint GetPoint(int Index) const;
  std::unique_ptr<TCloudSectionPointIterator> GetEnumerator() { return std::make_unique<TCloudSectionPointIterator>(*this); }

  TCloudSectionPoint Map(const TMVector& APoint) const;
  TCloudSectionPoint Map(const TRPoint& APoint) const;
  TCloudSectionPoint Map(float X, float Y, float Z) const { return Map(TMVector{X, Y, Z}); }
  TCloudSectionPoint Map(const TCloudPoint& APoint) const { return Map(TMVector{APoint.X, APoint.Y, APoint.Z}); }
  // White.
  TCloudPoint UnMap(const TCloudSectionPoint& APoint) const;
  TMVector UnMapVector(const TCloudSectionPoint& APoint) const;
  TPoint MapToScreen(const TCloudSectionPoint& APoint, IGraphics& View) const;
  TPoint MapToScreen(float U, float V, IGraphics& View) const;

  // Columns and rows from the points' spread (halves to even, at least 1). Raises for a cell
  // size that is not a positive finite number or that would give more than MaximumCellCount cells.
  void BuildMap(float AGridSize, IProgress* AProgress);
  void BuildMap(int ACountU, int ACountV, IProgress* AProgress);

  // --- ICloudPointsCollector
  void Add(const TCloudPoint& APoint) override;
  void Add(TCloudPoints& APoints) override;
  // Drops the points and the grid.
  void ClearPoints();

  // --- IRender
  // The model box of the current points; computed again after every regeneration.
  TMaxMin Size() override;
  void Render(IGraphics& Viewport) override;

  void Draw(IGraphics& View);
  void Draw(IGraphics& View, TColor HighlightColor, TColor DrawColor);
  void DrawGrid(IGraphics& View);
  void DrawGrid(IGraphics& View, TColor HighlightColor, TColor DrawColor);
  void DrawRoute(IGraphics& View);

  bool SelectByPoint(const TPoint& APoint, IGraphics& View);
  bool SelectByRect(const TRect& ARect, IGraphics& View);
  bool SelectPoint(const TPoint& APoint, IGraphics& View, TMVector& ACloudPoint);
  bool Select(const TPoint& APoint, TShiftState Shift, IGraphics& View);
  void Select(const TRect& ARect, TShiftState Shift, IGraphics& View);
  void SelectNone();

  // Raises the platform's file errors; the lines written so far stay after a cancel.
  void OutputToTextFile(const std::string& AFileName, TCloudPointFileSeparator ASeparator, IProgress* AProgress);
  std::unique_ptr<TPolyline> Centroids() const;
  // Fit-point sequences of the cells (nullptr without a grid or a qualifying cell).
  std::unique_ptr<TCloudSectionFitSequences> FitPoints(double AGap, bool ASelected);
  // The cheapest chain of cells along the guide (nullptr when no segment gave a point).
  std::unique_ptr<TPolyline> Route(const TPolyline& APolyline, IProgress* AProgress);

private:
  // The mouse ray's hit with the plane in plane coordinates; false when parallel.
  bool RayHit(const TPoint& APoint, IGraphics& View, TCloudSectionPoint& AHit) const;
  std::array<TPoint, 4> ScreenCorners(const TCloudSectionSize& ASize, IGraphics& View) const;
  void BeginPlaneFrame() const;
  void EndPlaneFrame() const;
  void DeselectCell(TCloudSectionRectangle& ACell);

  TCloudPointManager* FCloudPoints = nullptr;
  TMPlane FPlane;
  TMaxMin FSize;
  TMMatrix FMatrix3Dto2d;
  TMMatrix FMatrix2Dto3d;
  std::unique_ptr<TCloudSectionPointList> FPoints;
  std::unique_ptr<TCloudSectionRectangleGrid> FRectangles;
  bool FDrawColored = false;
  TColor FHighlightColour = 0, FDrawColor = 0;
  double FThickness = 0.001;
  double FCellSize = 0.1;
  std::unique_ptr<TCloudPointClipVolume> FClipVolume;
};

// The separating-axis test of two screen quadrilaterals; touching counts as overlap.
bool QuadsOverlap(const std::array<TPoint, 4>& A, const std::array<TPoint, 4>& B);

} // namespace hulvane
