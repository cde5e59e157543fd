#pragma once
// New curves of the network made by cutting it with a plane (a station, waterline or buttock) or by
// a polyline drawn across it. Each new point is tied to the curve it lies on, as a vertex reference
// where it falls on a vertex and as a bead otherwise, so that the new curve belongs to the network
// instead of merely touching it. Also: whether a plane cuts the network at all, where a plane
// cuts one curve, and where a point picked on screen goes into a curve.
#include <memory>

#include "crossnet/network/CrossnetNode.h"
#include "foundation/ScreenGeometry.h"
#include "foundation/ZtMaths.h"
#include "kernel/Curve.h"

namespace hulvane {

class TCNCurve;
class TCNPoint;

bool PlaneIntersectsTopology(TCNNodes& ANodes, const TMPlane& APlane);
// The crossings of every curve, in order along a chain from the point of smallest Y; nullptr
// when there are none.
std::unique_ptr<TPolyline> PlaneCutPoints(TCNNodes& ANodes, const TMPlane& APlane);
std::unique_ptr<TPolyline> IntersectCurveWithPlane(TCNCurve& ACurve, const TMPlane& APlane);
void AttachPointToNetworkAtPlane(TCNPoint* APoint, TCNNodes& ANodes, const TMPlane& APlane);
void AttachPointToNetwork(TCNPoint* APoint, TCNNodes& ANodes);
// The new curve is the caller's; nullptr when fewer than two points result.
std::unique_ptr<TCNCurve> GenerateCurveFromPlane(TCNNodes& ANodes, const TMPlane& APlane);
std::unique_ptr<TCNCurve> GenerateCurveFromPolyline(TCNNodes& ANodes, const TPolyline& APolyline);
// AIndex and APosition stay as they were when the curve has no segment on screen.
void FindPointInsertPosition(TCNCurve& ACurve, const TPoint& AScreen, IGraphics& AView, bool AOnCurve, int& AIndex,
                             TMVector& APosition);

} // namespace hulvane
