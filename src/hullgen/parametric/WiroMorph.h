#pragma once
// Merging a local B-spline surface (a bulb's control net) into a main one (a hull): the main net's
// points inside the local net are replaced by the local points outside the main net, after knots
// have been inserted into the main surface so that the replaced region has as many rows and
// columns as the local part; the points along the edge of the pasted region are then smoothed.
// Inside and outside are decided with BSP trees of the two nets.
//
// Nets are addressed as (I, J): I the U index (row), J the V index.
#include <memory>

#include "foundation/Geom.h"
#include "foundation/ZtMaths.h"

namespace hulvane {

class TMesh;
class TBSplineSurface;

// The extent of the selected points of a net; all -1 when nothing is selected.
struct TSelectionBox {
  int MinU = -1;
  int MaxU = -1;
  int MinV = -1;
  int MaxV = -1;
  bool Empty() const { return MaxU < 0 || MaxV < 0; }
  bool Contains(int I, int J) const { return I >= MinU && I <= MaxU && J >= MinV && J <= MaxV; }
};

// A new surface owned by the caller; neither input is changed. When either net selects nothing
// (the local net lies wholly inside the main one, or the main net has no point inside the local
// one) or the main surface cannot take the knots the local part needs, the result is an unchanged
// copy of the main surface.
std::unique_ptr<TBSplineSurface> MergeLocalSurface(const TBSplineSurface& MainSurface,
                                                   const TBSplineSurface& LocalSurface);

// Makes L's U and V run like M's: swaps L's directions when its U runs along M's V, then reverses
// whichever of its directions runs more than 90 degrees against M's.
void OrientLocalSurface(const TMesh& M, TMesh& L);
// The extent of the points whose Selected flag is set.
TSelectionBox SelectionExtent(const TMesh& S);
// Inserts knots into M in Direction (ttU or ttV) until MainBox's rows (columns) are as many as
// LocalBox's; each knot is placed where the local rows fall between the main rows, truncated to
// four decimals. False when a knot could not be inserted (M then holds the knots inserted so far).
bool InsertMatchingKnots(TBSplineSurface& M, const TSelectionBox& MainBox, const TMesh& L, TTType Direction,
                         const TSelectionBox& LocalBox);
// The plane through main row (column) Index of the box that holds the row's direction and the
// mean surface normal along it.
TMPlane RowPlane(const TMesh& M, const TSelectionBox& MainBox, TTType Direction, int Index);
// The signed distances from P of the two ends of local row (column) Row within the box, added.
double RowPlaneDistance(const TMesh& L, const TSelectionBox& LocalBox, TTType Direction, int Row, const TMPlane& P);
// The mean ChordRatio of local rows (columns) A, B and Best along the box's two edges.
double EdgeRatio(const TMesh& L, const TSelectionBox& LocalBox, TTType Direction, int A, int B, int Best);
// |A B| / (|A B| + |B C|); 0.5 when all three points coincide.
double ChordRatio(const TMVector& A, const TMVector& B, const TMVector& C);
// Moves an inner point that NeedsSmoothing to the mean of the cubic splines through its two
// neighbours on each side across U and across V.
void SmoothNetPoint(TMesh& S, int I, int J);
// True when a section curvature at (I, J) falls well outside the range its neighbours span.
bool NeedsSmoothing(const TMesh& S, int I, int J);
// The signed curvature of the net polygon at (I, J) across Direction (ttU: through the U
// neighbours), its sign taken against the surface normal.
double SectionCurvature(const TMesh& S, TTType Direction, int I, int J);
// -1 when A and B are more than 90 degrees apart, else +1.
int DirectionSign(const TMVector& A, const TMVector& B);
// The smoothing of the pasted region's edges: the point (3, 8), then from each side of the box the
// first selected point of every row and column, never one within two of the net's edges.
void SmoothSelectionEdges(TMesh& M, const TSelectionBox& MainBox);

} // namespace hulvane
