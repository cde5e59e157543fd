#pragma once
// Snapping a point of a curve onto the rest of the network while it is dragged or created: onto a
// vertex of another curve (a vertex reference), onto another curve between its vertices (a bead)
// or onto a topology point (a parametric reference), or cutting it loose from what it followed.
// The query lists the candidate relationships for the cursor, orders them (vertices first, then
// by distance), and refuses links that would make the dependency graph circular.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "crossnet/network/CrossnetOptions.h"
#include "crossnet/network/CrossnetPoints.h"
#include "foundation/ScreenGeometry.h"
#include "foundation/ZtMaths.h"

namespace hulvane {

class TCNCurve;
class TCNCurveRepresentation;

enum TCNSnapTypeOption : uint8_t { stoPoint, stoBead };
using TCNSnapTypeOptions = TCNSet<TCNSnapTypeOption, uint8_t>;

enum TCNRelationshipTypeQuery : uint8_t {
  rtqParametricPoint,
  rtqPoint,
  rtqBead,
  rtqNone,
  rtqUnlink,
  rtqHeirarchyViolation
};

struct TCNRelationshipQuery {
  TCNNode* Node = nullptr;   // the curve or topology point to link to
  TCNPoint* Point = nullptr; // the point of the edited curve that would change
  TPoint ScreenPoint;
  TMVector WorldPoint;
  TCNBeadAddress BeadAddress = NullBeadAddress;
  int PointIndex = -1; // the vertex index on Node
  TCNRelationshipTypeQuery RelationshipType = rtqNone;
  double WorldDistance = 1.7976931348623157e308;
  double ScreenDistance = 1.7976931348623157e308;
};
using PCNRelationshipQuery = TCNRelationshipQuery*;

// Vertices before beads; otherwise by increasing world distance. Negative, zero or positive.
int CompareRelationshipQueries(const TCNRelationshipQuery& A, const TCNRelationshipQuery& B);

// The handler answers through AllowSnap whether the node may be snapped to.
using TCNOnValidateSnap = std::function<void(TObject* Sender, TCNNode* SnapObject, bool& AllowSnap)>;

// APoint already follows the query's node as a bead or vertex reference.
bool IsAlreadyReferencing(TCNPoint* APoint, const TCNRelationshipQuery& AQuery);

class TCNSnapQuery : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNSnapQuery", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  static constexpr double SnapRadius = 30; // pixels
  static constexpr double PlaneTolerance = 0.005;

  TCNSnapQuery(TCNCurveRepresentation* ACurve, IGraphics* AView, TCNSnapTypeOptions ASnapOptions);
  ~TCNSnapQuery() override;
  TCNSnapQuery(const TCNSnapQuery&) = delete;
  TCNSnapQuery& operator=(const TCNSnapQuery&) = delete;

  TCNRelationshipQuery SnapQuery(const TPoint& Screen, const TMVector& World);
  // The view's cursor number for the last answer: link, unlink or the default.
  int Cursor() const;
  int NumSelectedPoints() const;
  int SelectedPointIndex() const;
  TCNPoint* SelectedPoint() const;
  int Count() const { return static_cast<int>(FList.size()); }
  PCNRelationshipQuery GetQuery(int Index) const;
  void Clear() { FList.clear(); }
  const TCNRelationshipQuery& LastSnap() const { return FLastSnap; }
  const TMVector& SelectedPointInitialPosition() const { return FSelectedPointInitialPosition; }
  void SetOnValidateSnap(TCNOnValidateSnap Value) { FValidateSnap = std::move(Value); }
  TCNSnapTypeOptions SnapOptions() const { return FSnapOptions; }
  // Applies from the next query on.
  void SetSnapOptions(TCNSnapTypeOptions Value) { FSnapOptions = Value; }

  // Redirects a vertex or parametric query to the reference that already follows the target, or
  // climbs a chain of vertex references to its second-highest link, then flags a link into ACurve
  // or a curve depending on it as a hierarchy violation.
  static void ResolvePointReferenceHierarchy(TCNCurveRepresentation* ACurve, TCNRelationshipQuery& QueryResult);

private:
  void BuildCandidates(const TPoint& Screen, const TMVector& World);
  void Evaluate(TCNRelationshipQuery& AQuery, const TPoint& Screen, const TMVector& World);
  TCNRelationshipTypeQuery BeadResult(TCNRelationshipQuery& R, const TPoint& Screen, const TMVector& World);
  TCNRelationshipTypeQuery PointResult(TCNRelationshipQuery& R, const TPoint& Screen, const TMVector& World);
  // The plane the edited curve is held in applies to this point; false without one.
  bool PlaneTestApplies(TMPlane& APlane) const;

  std::vector<std::unique_ptr<TCNRelationshipQuery>> FList;
  TMVector FSelectedPointInitialPosition;
  TCNCurveRepresentation* FCurve;
  IGraphics* FView;
  bool FUnSnap = false;
  TCNOnValidateSnap FValidateSnap;
  TCNSnapTypeOptions FSnapOptions;
  TCNRelationshipQuery FLastSnap;
};

// A small sortable list of candidate relationships, ordered as the snap query orders them.
class TCNRelationshipQueries : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNRelationshipQueries", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  int Count() const { return static_cast<int>(FList.size()); }
  TCNRelationshipQuery GetQuery(int Index) const;
  void Add(const TCNRelationshipQuery& AQuery);
  void Clear() { FList.clear(); }
  // A copy of the first entry; an empty list gives a fresh record of type rtqNone.
  TCNRelationshipQuery First() const;
  void Sort();

private:
  std::vector<std::unique_ptr<TCNRelationshipQuery>> FList;
};

// Applies a relationship query to ACurve: the query's point becomes a parametric reference, a
// vertex reference or a bead at the query's world point (rtqUnlink: a plain point there). Returns
// the new point, or nullptr for rtqNone and rtqHeirarchyViolation (and a point not on ACurve).
TCNPoint* ChangeRelationship(TCNCurve& ACurve, const TCNRelationshipQuery& AQuery);

} // namespace hulvane
