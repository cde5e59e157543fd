#pragma once
// A body described by transverse sections computes its hydrostatics in two stages: each section
// is cut by the waterplane and summarised (this unit), then the summaries are integrated along
// the length (TSectionsSummary).
//
// Builder contract: for each section in increasing X, a TUnderwaterSectionIterator feeds
// EvaluateSectionSummary, SectionWettedGirth (WettedArea) and CalculateWaterlineSummary
// (Waterline); X is the section's station and Immersion is MaxDepthBelowPlane of all the
// section's points.
#include "foundation/Geom.h"
#include "foundation/MVectorIterator.h"
#include "foundation/ZtMaths.h"

#include <memory>

namespace hulvane {

// The intersection of one section with the waterplane.
struct TWaterlineSummary {
  double Length = 0;     // summed length of the waterline segments (the section's breadth)
  double X = 0;          // station: X of the first underwater point
  double Arm = 0;        // lateral centre of the waterline
  double ArmSum = 0;     // first moment of the segments about the centreline
  double Arm2Sum = 0;    // second moment of the segments about the centreline
  double Multiplier = 0; // integration weight along the waterplane
  double Bwl = 0;        // largest minus smallest lateral coordinate
  TMVector Origin;       // where the waterline meets the centre plane

  void Clear() { *this = {}; }
};

// One section at one waterplane.
struct TSectionSummary {
  double Area = 0; // underwater area
  double X = 0;    // the station, set by the builder
  double Y = 0, Z = 0; // centroid of the underwater area
  double Multiplier = 0; // integration weight along X
  TMaxMin Size;          // box of the underwater outline
  TWaterlineSummary Waterline;
  double Immersion = -1; // deepest point below the waterplane; negative when clear of the water
  double WettedArea = 0; // wetted girth, a length
  double Beam = 0;
  double Depth = 0;

  void Clear() { *this = {}; }
};
using PSectionSummary = TSectionSummary*;

// Walks the part of a closed section (last point equal to the first) below the waterplane: a run
// of points above the water is replaced by the straight waterline segment between its two
// crossings, and the points returned close on the first one. A section clear of the water gives
// one point: its station projected onto the waterplane.
class TUnderwaterSectionIterator : public TDummyInterfacedObject, public IMVectorIterator {
public:
  static constexpr TClassDescriptor ClassInfo{"TUnderwaterSectionIterator",
                                              &TDummyInterfacedObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // Walks the points the section's own iterator gives.
  TUnderwaterSectionIterator(const TMPlane& AWaterplane, const IHasMVectorIterator& ASection);
  // ASection iterates the section's own points; it is owned from here on.
  TUnderwaterSectionIterator(const TMPlane& AWaterplane,
                             std::unique_ptr<IMVectorIterator> ASection);

  // Some section point lies at or below the waterplane.
  bool Immersed() const { return FImmersed; }
  const TMPlane& Waterplane() const { return FWaterplane; }

  TMVector First() override;
  TMVector Next() override;
  TMVector Current() override { return FCurrentPoint; }
  bool Done() override;

private:
  void AdvanceUnderwater();
  TMVector Crossing(const TMVector& A, const TMVector& B) const;

  std::unique_ptr<IMVectorIterator> FSectionIterator;
  TMVector FCurrentPoint;
  TMVector FSectionPoint; // the last point read from the section
  TMVector FLastPoint;    // the section point before it: the start of the segment examined
  TMVector FFirstPoint;   // where the polygon closes
  TMPlane FWaterplane;
  bool FImmersed = false;
  bool FClosed = false; // the walk has come back to its first point
  bool FAtSectionPoint = false; // the point returned last is the section point after a crossing
};

// Clears the record, then fills Area, Y, Z, Size, Beam and Depth from the outline in the Y-Z
// plane. The outline is not closed here: the underwater iterator ends on its first point and a
// plain closed loop repeats it. Beam and Depth are measured in the waterplane's axes when the
// iterator is a TUnderwaterSectionIterator, else as the extents in Y and Z.
void EvaluateSectionSummary(IMVectorIterator& AIterator, TSectionSummary& ASection);
TWaterlineSummary CalculateWaterlineSummary(TUnderwaterSectionIterator& AIterator);
// The summed length of the underwater outline without its waterline segments.
double SectionWettedGirth(TUnderwaterSectionIterator& AIterator);
// The largest Offset - Normal . P over the points returned (-MaxDouble to start with).
double SectionImmersion(TUnderwaterSectionIterator& AIterator);
double MaxDepthBelowPlane(IMVectorIterator& AIterator, const TMPlane& APlane);

} // namespace hulvane
