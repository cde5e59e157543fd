#pragma once
// Fit-point sequences: connected groups of cells of a section, one smoothed point per cell,
// ordered along the curve, split at large gaps and given end points from the outer ends of their
// end cells.
#include <memory>
#include <vector>

#include "pointcloud/sections/CloudSection.h"

namespace hulvane {

class TCloudSectionFitPoint {
public:
  TCloudSectionFitPoint(TCloudSectionRectangle* ARectangle, const TCloudSectionPoint& ARectanglePointsCentroid,
                        const TCloudSectionPoint& APosition, const TCloudSectionOrientation& AOrientation)
      : FRectanglePointsCentroid(ARectanglePointsCentroid), FPosition(APosition), FOrientation(AOrientation),
        FRectangle(ARectangle) {}
  // Its cell's points, the cell's outline and its turned rectangle, in plane coordinates.
  void Draw(IGraphics& View) const;

  TCloudSectionPoint FRectanglePointsCentroid;
  TCloudSectionPoint FPosition;
  TCloudSectionOrientation FOrientation;
  TCloudSectionRectangle* FRectangle;
};

// One sequence, in curve order; it owns its fit points.
class TCloudSectionFitPoints {
public:
  explicit TCloudSectionFitPoints(TCloudSection* ASection) : FSection(ASection) {}
  TCloudSectionFitPoints(const TCloudSectionRectangles& ARectangleSequence, bool ASelected, TCloudSection* ASection);

  int Count() const { return static_cast<int>(FList.size()); }
  TCloudSectionFitPoint* GetPoint(int Index) const { return FList.at(static_cast<size_t>(Index)).get(); }
  TCloudSectionFitPoint* First() const { return FList.empty() ? nullptr : FList.front().get(); }
  TCloudSectionFitPoint* Last() const { return FList.empty() ? nullptr : FList.back().get(); }
  void Add(std::unique_ptr<TCloudSectionFitPoint> APoint) { FList.push_back(std::move(APoint)); }
  // Clears the sequence and makes one fit point per qualifying cell.
  void Add(const TCloudSectionRectangles& ARectangleSequence, bool ASelected);
  // Takes the fit point out; the caller gets it.
  std::unique_ptr<TCloudSectionFitPoint> Remove(TCloudSectionFitPoint* APoint);
  void Delete(int Index);
  void Delete(TCloudSectionFitPoint* APoint) { Remove(APoint); }
  void Clear() { FList.clear(); }
  void Sort();
  void IdentifyEnds(bool ASelected);
  // nullptr below two fit points; the positions in model coordinates.
  std::unique_ptr<TPolyline> Polyline() const;
  void Draw(IGraphics& View) const;
  void DrawLine(IGraphics& View) const;
  TCloudSection* Section() const { return FSection; }

private:
  friend class TCloudSectionFitSequences;
  TCloudSection* FSection;
  std::vector<std::unique_ptr<TCloudSectionFitPoint>> FList;
};

class TCloudSectionFitSequences {
public:
  int Count() const { return static_cast<int>(FList.size()); }
  TCloudSectionFitPoints* GetSequence(int Index) const { return FList.at(static_cast<size_t>(Index)).get(); }
  TCloudSectionFitPoints* Add(std::unique_ptr<TCloudSectionFitPoints> ASequence);
  TCloudSectionFitPoints* First() const { return FList.empty() ? nullptr : FList.front().get(); }
  TCloudSectionFitPoints* Last() const { return FList.empty() ? nullptr : FList.back().get(); }
  void Clear() { FList.clear(); }
  // A link longer than AGap ends a sequence; a gap at the last link drops the last fit point.
  void SplitAtGaps(double AGap);
  void Draw(IGraphics& View) const;

private:
  std::vector<std::unique_ptr<TCloudSectionFitPoints>> FList;
};

// The radius within which a fit point gathers points: the grid's mean cell size, at most 0.025.
double CloudSectionFitRadius(const TCloudSectionRectangleGrid& AGrid);

} // namespace hulvane
