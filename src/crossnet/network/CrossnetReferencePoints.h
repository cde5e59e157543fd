#pragma once
// Points of a curve whose position comes from another node: a bead rides on another curve (its
// host) at a bead address, a vertex reference follows one vertex of its host, a parametric
// reference takes the position of a topology point. They keep following through edits of the
// host (insertions, removals, reversal, reparameterisation, deletion), are written as a short
// text after the point's coordinates in the curve block, and set the tangents of their own curve
// from the host's ribbon tangent where the curves meet.
#include <memory>
#include <string>

#include "crossnet/network/CrossnetPoints.h"

namespace hulvane {

class TCNCurve;
class TCNTopologyPoint;

class TCNReferencePoint : public TCNPoint {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNReferencePoint", &TCNPoint::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // AOwner is the curve that will hold the point: the reference belongs to it.
  explicit TCNReferencePoint(TCNNode* AOwner);
  ~TCNReferencePoint() override;

  virtual std::string AsString() = 0;
  virtual void SetAsString(const std::string& Value) = 0;
  // A plain point at the same position replaces this one in its list; this object is freed.
  virtual TCNPoint* ConvertToPoint();

  void ResolveReferencesPostCopy() override;
  void ResolveReferencesPostPaste() override;
  // Raises "TCNReferencePoint.ValidateReferences - Point Reference <name> could not be resolved
  // by <curve>".
  void ValidateReferences() override;
  void Assign(const TCNPoint& APoint) override;

  bool ForcedPosition() const { return FForcedPosition; }
  void SetForcedPosition(bool Value);
  void ForcePosition(const TMVector& APosition);
  TCNReference& Reference() { return *FReference; }
  bool RequireUpdate() const { return FRequireUpdate; }

protected:
  TCNCurve* OwnCurve() const;
  // The plain setter: store and signal a change.
  void StorePosition(const TMVector& Value) { TCNPoint::SetPosition(Value); }
  // Store without signalling a change.
  void PlacePosition(const TMVector& Value);
  // A named reference that the manager cannot find: one information message for this update, and
  // the point stays where it is (so the curve still builds).
  bool ReportUnresolved();
  // Replaces this point in its list; the caller must not touch this object afterwards.
  std::unique_ptr<TCNCurveElement> ReplaceBy(std::unique_ptr<TCNPoint> APoint);

  bool FForcedPosition = false;
  std::unique_ptr<TCNReference> FReference;
  bool FRequireUpdate = false;
};

// A reference point lying on another curve.
class TCNCurveReferencePoint : public TCNReferencePoint {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNCurveReferencePoint", &TCNReferencePoint::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  using TCNReferencePoint::TCNReferencePoint;

  virtual TCNBeadAddress BeadAddress() = 0;
  double T() { return BeadAddress().T; }
  int SegmentIndex() { return BeadAddress().SegmentIndex; }
  virtual void SetBeadAddress(const TCNBeadAddress& Value) = 0;
  virtual void SetT(double Value) = 0;
  virtual void SetSegmentIndex(int Value) = 0;
  virtual TCNRibbonTangent ReferenceRibbonTangent();
  virtual TCNRibbonTangent CrossingRibbonTangent();
  // The host: the referenced node when it is a curve.
  virtual TCNCurve* ReferencedCurve() const;
  virtual void SetReferencedCurve(TCNCurve* Value);

  // No host: no ribbon tangent.
  bool HasRibbonTangent() const override;
  TCNRibbonTangentType RibbonTangentType() const override;
  // The plain reset, then the state raised after the host: psKnuckle on a knuckle host, else at
  // least psInterpolated. Without a host the state stays as the plain reset leaves it.
  void ResetTangents() override;
  void ConstrainTangents() override;
  // Keeps the joint's character with a knuckle or interpolate constraint on the own curve.
  TCNPoint* ConvertToPoint() override;

protected:
  // The own curve has an override marker at this point.
  bool Overridden() const;
};

class TCNBead : public TCNCurveReferencePoint {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNBead", &TCNCurveReferencePoint::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  explicit TCNBead(TCNNode* AOwner);

  void Update() override;
  void HandleMessage(TCNMessage& AMessage) override;
  void ResolveReferencesPostPaste() override;
  void SetPosition(const TMVector& Value) override;
  void SetX(double Value) override;
  void SetY(double Value) override;
  void SetZ(double Value) override;
  std::unique_ptr<TCNPoint> NewInstance(TCNNode* NewOwner) const override;
  void Assign(const TCNPoint& APoint) override;
  // "Bead at Address %d:%0.6f on Curve %s".
  std::string AsString() override;
  void SetAsString(const std::string& Value) override;
  TCNBeadAddress BeadAddress() override { return FBeadAddress; }
  void SetBeadAddress(const TCNBeadAddress& Value) override { FBeadAddress = Value; }
  // An address that the host's next build keeps, as one read from a file, rather than finding
  // the bead again from its position.
  void GiveBeadAddress(const TCNBeadAddress& Value) {
    FBeadAddress = Value;
    FAddressGiven = true;
  }
  void SetT(double Value) override { FBeadAddress.T = Value; }
  void SetSegmentIndex(int Value) override { FBeadAddress.SegmentIndex = Value; }
  TCNRibbonTangent ReferenceRibbonTangent() override;
  TCNRibbonTangent CrossingRibbonTangent() override;

private:
  void ProjectOnHost(const TMVector& APoint);
  void SetCoordinate(TCoordComponent AComponent, double Value);
  TCNBeadAddress FBeadAddress = NullBeadAddress;
  // The address came from a description (a file line): the host's first build keeps it rather
  // than finding it again from the position, which a file holds to six decimals only (the bead
  // would creep along its host on every load and save).
  bool FAddressGiven = false;
};

class TCNPointIndexReference : public TCNCurveReferencePoint {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNPointIndexReference", &TCNCurveReferencePoint::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  using TCNCurveReferencePoint::TCNCurveReferencePoint;

  void Update() override;
  void HandleMessage(TCNMessage& AMessage) override;
  void ResolveReferencesPostPaste() override;
  bool HasRibbonTangent() const override;
  TCNRibbonTangentType RibbonTangentType() const override;
  void SetPosition(const TMVector& Value) override;
  std::unique_ptr<TCNPoint> NewInstance(TCNNode* NewOwner) const override;
  void Assign(const TCNPoint& APoint) override;
  // Inside the host's box it becomes a bead, outside a plain point; the new point is transformed.
  void Transform(const TMMatrix& AMatrix) override;
  using TCNPoint::Transform;
  // "Vertex %d on Curve %s".
  std::string AsString() override;
  void SetAsString(const std::string& Value) override;
  // The host's address of the followed vertex; null past the host's end.
  TCNBeadAddress BeadAddress() override;
  // The three setters raise: the address follows the vertex.
  void SetBeadAddress(const TCNBeadAddress& Value) override;
  void SetT(double Value) override;
  void SetSegmentIndex(int Value) override;
  TCNRibbonTangent ReferenceRibbonTangent() override;
  TCNRibbonTangent CrossingRibbonTangent() override;

  int PointIndex() const { return FPointIndex; }
  void SetPointIndex(int Value) { FPointIndex = Value; }
  // The host's vertex, or nullptr.
  TCNPoint* ReferencedPoint() const;
  // A bead on the host at the vertex's address, or a plain point when there is none.
  TCNPoint* ConvertToBead();

private:
  // The host vertex when it is itself a curve reference point.
  TCNCurveReferencePoint* ChainedPoint() const;
  int FPointIndex = -1;
};

class TCNParametricReferencePoint : public TCNReferencePoint {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNParametricReferencePoint", &TCNReferencePoint::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  using TCNReferencePoint::TCNReferencePoint;

  void Update() override;
  std::unique_ptr<TCNPoint> NewInstance(TCNNode* NewOwner) const override;
  // "Referencing %s".
  std::string AsString() override;
  void SetAsString(const std::string& Value) override;
  TCNTopologyPoint* ReferencedPoint() const;
  void SetReferencedPoint(TCNTopologyPoint* Value);
};

// The plane of a curve at one of its points: the plane constraint's plane, else the plane
// through the point and its neighbours; the zero plane for two points or fewer.
TMPlane CurvePlaneAtPoint(TCNCurve& ACurve, int AIndex);

} // namespace hulvane
