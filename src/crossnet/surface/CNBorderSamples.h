#pragma once
// Points a patch's tessellation adds on its border so that it meets its neighbours point for
// point. Each patch samples its own sides evenly; where a face was split, a piece borders only a
// stretch of a curve the face across borders whole (or the two sides are split at different
// places), and the two tessellations would sample the curve at points that interleave, opening
// gaps as wide as the curve's sag between them. Each side then takes the other side's samples
// too: a run is the even sampling one neighbour makes of its stretch of the curve, and the points
// of the runs that fall inside this face's stretch split the border polygons they lie on. The
// patches themselves are not changed.
#include <memory>
#include <vector>

#include "foundation/Geom.h"
#include "kernel/Surface.h"

namespace hulvane {

class TBSpline;
class TPolygonList;

struct TCNBorderRun {
  // The curve piece both stretches lie on (a copy the face owns with its other runs).
  std::shared_ptr<TBSpline> Curve;
  // The neighbour's stretch, in the curve's parameters; it is sampled in Count equal steps, or in
  // as many as the tessellation asked for has when Count is 0.
  double From = 0, To = 0;
  int Count = 0;
  // This face's stretch: only the samples strictly inside it are added.
  double Lo = 0, Hi = 0;
};
using TCNBorderRuns = std::vector<TCNBorderRun>;

// The points of the runs for a tessellation of ADensity steps per side.
std::vector<TMVector> CNBorderRunPoints(const TCNBorderRuns& ARuns, int ADensity);

// Each point splits the open edge of the list (an edge one polygon alone uses) it lies along:
// the polygon becomes a fan of triangles from its opposite corner, or from its centre when more
// than one of its edges is split. A point on a corner of its edge, or along no open edge, is left
// out.
void CNInsertBorderPoints(TPolygonList& AList, const std::vector<TMVector>& APoints);

// A patch surface whose tessellations take the border runs of its face.
class ICNBorderSampled {
public:
  virtual ~ICNBorderSampled() = default;
  virtual const TCNBorderRuns& BorderRuns() const = 0;
  virtual void SetBorderRuns(TCNBorderRuns ARuns) = 0;
};

// The polygons of a surface (as Base made them for the quality and group count) with the runs'
// points added at the density the surfaces of a network are sampled with.
std::unique_ptr<TPolygonList> CNBorderSampledPolygons(std::unique_ptr<TPolygonList> Base, TSurface& ASurface,
                                                      const TCNBorderRuns& ARuns, TDigitisationQuality Quality,
                                                      int GroupCount);

} // namespace hulvane
