#pragma once
// Plane cuts of the curve network. Every cut (a station, waterline or buttock; a local plane of a
// closest approach) collects its crossings as intersection points that remember where they came
// from (network curve, bead address, curve point, manifold edge), what kind of point they are and
// which tangents the surface has there. A list of them is cut, ordered into one chain, cleaned of
// duplicates, screened down to the run between two boundary curves and handed to the
// intersection segments, which fit curves through it. Nothing here is stored: the lists live for
// one generation or one interactive tool and must not outlive the network they were cut from.
//
// The surface nodes that depend on a curve are found through the dependency graph; the screen
// selection reads a surface's manifold and generation state to find where its boundary lies.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "crossnet/network/CrossnetOptions.h"
#include "crossnet/network/CrossnetPoints.h"
#include "foundation/ObjectBase.h"
#include "foundation/ScreenGeometry.h"
#include "foundation/ZtMaths.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

class TCNCurve;
class TCNNode;
class TCNNodes;
class TCNPoint;
class TCurve;
class TEdge;
class TEdges;
class TManifold;
class TPolyline;
class TPolylineList;
class TProcessTiming;
class TRPoint;
class TRPoints;

// A point that is not ipPoint is a "major" point: the chain may change direction or continuity
// there.
enum TCNIntersectionPointType : uint8_t { ipPoint, ipTangent, ipKnuckle, ipRelaxedIn, ipRelaxedOut };

// Which side of a transverse split X = AXSplit a cut keeps: esAft below it, esFwd above it.
enum TCNEndSelection : uint8_t { esAny, esAft, esFwd };

// lpX sections, lpY buttocks, lpZ waterlines.
enum TCNLoftPlaneType : uint8_t { lpX, lpY, lpZ };

// The axis-parallel plane Normal-coordinate = Offset.
struct TCNLoftPlane {
  TCNLoftPlaneType Normal = lpX;
  double Offset = 0;
};

// The tolerance of the end selection and of point equality in these lists.
inline constexpr double CNIntersectionTolerance = 1e-4;

class TCNIntersectionPoint : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNIntersectionPoint", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TCNIntersectionPoint() = default;
  TCNIntersectionPoint(const TCNIntersectionPoint&) = delete;
  TCNIntersectionPoint& operator=(const TCNIntersectionPoint&) = delete;

  // Everything but FdValue.
  void Assign(const TCNIntersectionPoint& APoint);
  // A point on the curve at the bead address; the ribbon tangent, when the curve has one that
  // gives a direction, meets the cutting plane in the point's tangent.
  void PopulateIntersection(const TMPlane& APlane, TCNCurve* ACurve, const TCNBeadAddress& ABeadAddress,
                            TCNFormTopology* ATopology);
  // A point standing exactly on curve point Index, carrying that point; the tangent also comes
  // from the curve a reference point lies on when the own curve has no ribbon rule.
  void PopulateIntersection(const TMPlane& APlane, TCNCurve* ACurve, int Index, TCNFormTopology* ATopology);
  // ipTangent: the tangent and eiSquare; ipKnuckle: both tangents and eiSquare; otherwise an edit
  // handle with Icon. The ident names are written beside the point.
  void Draw(IGraphics& View, TEditHandleIcon Icon);

  double X() const { return FPosition.X; }
  double Y() const { return FPosition.Y; }
  double Z() const { return FPosition.Z; }
  void SetX(double Value) { FPosition.X = Value; }
  void SetY(double Value) { FPosition.Y = Value; }
  void SetZ(double Value) { FPosition.Z = Value; }
  const TMVector& Tangent() const { return FTangentOut; }
  // Type ipTangent: the outgoing tangent unit(V), the incoming -V.
  void SetTangent(const TMVector& V);
  const TMVector& TangentIn() const { return FTangentIn; }
  // Type ipKnuckle with the one side set.
  void SetTangentIn(const TMVector& V);
  const TMVector& TangentOut() const { return FTangentOut; }
  void SetTangentOut(const TMVector& V);
  bool IsCNCurve() const;
  bool IsLoftCurve() const;
  // The source as a network curve, or nullptr.
  TCNCurve* CNCurve() const;
  // The source network curve's ribbon rule; rtcNone for other sources.
  TCNRibbonTangentType RibbonTangent() const;
  // On a network curve that bounds the surface, or exactly on the centre plane Y = 0.
  bool Boundary() const;
  bool IsMajor() const { return FPointType != ipPoint; }

  TMVector FPosition;
  TMVector FTangentIn;
  TMVector FTangentOut;
  TCNFormTopologyIdents FFormTopology;
  // A TCNCurve, a TCNLoftCurve or a kernel curve; nullptr for a free point.
  TObject* FCurve = nullptr;
  TCNBeadAddress FBeadAddress = NullBeadAddress;
  TCNPoint* FPoint = nullptr;
  TEdge* FEdge = nullptr;
  TCNIntersectionPointType FPointType = ipPoint;
  bool FHasTangent = false;
  bool FHasTangentIn = false;
  bool FHasTangentOut = false;
  // The sort key of SortAlongCNPoints.
  double FdValue = 0;
};

// An owning list of intersection points.
class TCNIntersectionPoints : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNIntersectionPoints", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TCNIntersectionPoints() = default;
  ~TCNIntersectionPoints() override;
  TCNIntersectionPoints(const TCNIntersectionPoints&) = delete;
  TCNIntersectionPoints& operator=(const TCNIntersectionPoints&) = delete;

  int Count() const { return static_cast<int>(FList.size()); }
  // Raises "List index out of bounds (Index)" outside the list.
  TCNIntersectionPoint* GetPoint(int Index) const;
  TCNIntersectionPoint* operator[](int Index) const { return GetPoint(Index); }
  // nullptr when empty.
  TCNIntersectionPoint* First() const;
  TCNIntersectionPoint* Last() const;
  int IndexOf(const TCNIntersectionPoint* APoint) const;

  // esAny: always; esAft: X below the split + 1e-4; esFwd: X above the split - 1e-4.
  static bool IncludePoint(const TMVector& APoint, TCNEndSelection AEndSelection, double AXSplit);
  // Clears, then copies of all points of the other list.
  void Assign(const TCNIntersectionPoints& APoints);
  // New plain points.
  TCNIntersectionPoint* Add(const TMVector& APosition);
  TCNIntersectionPoint* Add(const TRPoint& APosition);
  // Copies of every point.
  void Add(const TCNIntersectionPoints& APoints);
  // A plain point per point; nothing for nullptr.
  void Add(const TRPoints* APoints);
  void Add(const TPolylineList* APoints);
  // The list takes the point over.
  TCNIntersectionPoint* Add(std::unique_ptr<TCNIntersectionPoint> APoint);
  // Frees and removes; an index outside the list does nothing.
  void Delete(int Index);
  void Delete(TCNIntersectionPoint* APoint);
  void Clear() { FList.clear(); }

  // The crossings of a plane, appended. ATopology may be nullptr (no idents), AProcessTiming too
  // (no stages timed). A network curve that is held in a plane parallel to the cut, and curves or
  // edges that lie wholly on the discarded side of the split, give nothing.
  void Intersect(TCNNode* ACurve, const TMPlane& APlane, TCNFormTopology* ATopology,
                 TCNEndSelection AEndSelection = esAny, double AXSplit = 0);
  void Intersect(TCNNodes& ACurves, const TMPlane& APlane, TCNFormTopology* ATopology,
                 TCNEndSelection AEndSelection = esAny, double AXSplit = 0);
  void Intersect(TCurve& ACurve, const TMPlane& APlane, TCNEndSelection AEndSelection = esAny, double AXSplit = 0);
  void Intersect(TEdge* AEdge, const TMPlane& APlane, TCNFormTopology* ATopology, TProcessTiming* AProcessTiming,
                 TCNEndSelection AEndSelection = esAny, double AXSplit = 0);
  void Intersect(const TEdges& AEdges, const TMPlane& APlane, TCNFormTopology* ATopology,
                 TProcessTiming* AProcessTiming, TCNEndSelection AEndSelection = esAny, double AXSplit = 0);
  void Intersect(TManifold& AManifold, const TMPlane& APlane, TCNFormTopology* ATopology,
                 TProcessTiming* AProcessTiming, TCNEndSelection AEndSelection = esAny, double AXSplit = 0);

  // By bead address (segment, then parameter). Raises "TCNIntersectionPoint.SortAlongCurve - All
  // points do not belong to the same curve" (before reordering) unless the points come from one
  // curve, or from one network curve and one loft curve made from it.
  void SortAlongCurve();
  // A nearest-neighbour chain grown at both ends from the point nearest a corner of the box.
  // Raises "TCNIntersectionPoints.ListSortNearest - No nearest sort point selected" for points
  // that are not numbers.
  void SortNearest();
  // Two neighbouring plain points inside the chain change places where that shortens it (a
  // nearest-neighbour chain that took the nearer of two points first doubles back to the other),
  // and a free end taken too early is joined where it is nearer, the rest of the chain turned
  // round; an end on the boundary stays an end.
  void ShortenChain();
  // The points on network curves make the chain; the others are placed along it, and those
  // beyond its ends go.
  void SortAlongCNPoints();
  // Reverse the order when the last point lies aft of (forward of, ...) the first.
  void ArrangeAftFirst();
  void ArrangeFwdFirst();
  void ArrangeStbdFirst();
  void ArrangePortFirst();
  void ArrangeBottomFirst();
  void ArrangeTopFirst();
  void ReversePointOrder();
  // Of two neighbours equal within 1e-4 a coordinate, the one on a network curve and the one with
  // a tangent stay.
  void RemoveDuplicates();
  // Equal within ATolerance a coordinate; only the tangent rule decides.
  void RemoveDuplicates(double ATolerance);

  // Keeps the run around the point nearest the pick, between the major points and the surface
  // boundaries on either side.
  void ScreenSelectSegmentBetweenMajorCurves(const TPoint& AScreenPoint, const TMVector& AWorldPoint, IGraphics& View);
  // Keeps the run between two picks (in chain order).
  void ScreenSelectSegmentBetweenMajorCurves(const TMVector& AInitialWorldPoint, const TMVector& ASecondaryWorldPoint);

  // The points where a network curve comes within ATolerance of the chain.
  void AddClosestApproach(TCNCurve* ACurve, double ATolerance);
  void AddClosestApproaches(TCNNodes& ACurves, double ATolerance, bool ARemovePointsBeyondEnds);
  // Sets the loft plane's coordinate of every point to its offset.
  void ProjectOntoPlane(const TCNLoftPlane& ALoftPlane);
  // The surface-topology nodes that depend on the points' curves, in order of discovery.
  void ExtractAssociatedSurfaces(TCNNodes& ANodes);
  // Those common to every point whose curve has any.
  void ExtractCommonSurfaces(TCNNodes& ANodes);
  // nullptr when empty.
  std::unique_ptr<TPolyline> Polyline() const;
  void Draw(IGraphics& View, TEditHandleIcon Icon);
  // One line through all positions.
  void DrawLine(IGraphics& View);
  // "[TPointCloud]", "NumPoints=" and one "%10.3f %10.3f %10.3f" line per point.
  void SaveToFile(const std::string& AFileName) const;
  void WriteDataToFile(std::ostream& F) const;

private:
  void IntersectCNCurve(TCNCurve& ACurve, const TMPlane& APlane, TCNFormTopology* ATopology,
                        TCNEndSelection AEndSelection, double AXSplit);
  void ClosestApproaches(TCNNodes& ACurves, double ATolerance);
  void Arrange(int AAxis, bool ALastBelowFirst);
  void DeleteOutside(int AFirst, int ALast);
  std::vector<std::unique_ptr<TCNIntersectionPoint>> FList;
};

// ---------------------------------------------------------------------------------------------
// The surface nodes as this unit sees them.

// A surface-topology node (a TCNSurfaceTopology or below it).
bool IsCNSurfaceTopologyNode(const TCNNode* ANode);
// A surface node (a TCNSurface or below it).
bool IsCNSurfaceNode(const TCNNode* ANode);
// The surface-topology nodes that depend directly on the curve, in the order of its dependants.
void CollectCurveSurfaceTopologies(TCNCurve* ACurve, std::vector<TCNNode*>& ANodes);

} // namespace hulvane
