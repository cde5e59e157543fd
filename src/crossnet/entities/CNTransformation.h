#pragma once
// Moving every point of a set of network curves by a matrix or a point function, so that a whole
// network hull can be scaled, stretched or morphed. Curves depend on each other (a point may be a
// bead on, or a vertex reference to, another curve), so they move one by one in dependency order,
// each brought up to date before the curves that depend on it move.
//
// The one-shot routines move the curves from where they are. The iterative transformation
// records the curves and their points' positions once and can then be applied again and again,
// each time from the recorded positions rather than compounding the previous moves.
#include <memory>
#include <vector>

#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetNode.h"
#include "foundation/ZtMaths.h"

namespace hulvane {

class TCNPoint;

// The curves among the nodes (other nodes are skipped) move in dependency order, every curve
// first brought up to date.
void TransformNodesByMatrix(TCNNodes& ANodes, const TMMatrix& AMatrix);
void TransformNodesByFunction(TCNNodes& ANodes, const TTransformationFunction& ATransformationFunction);

// One curve point and its position when it was recorded; the point is not owned and may be freed
// meanwhile, so it is told apart from a later point by its serial id.
class TCNIterativeTransformationPoint : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNIterativeTransformationPoint", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TCNIterativeTransformationPoint(TCNPoint* APoint);
  uint64_t PointId() const { return FPointId; }
  const TMVector& OriginalPosition() const { return FOriginalPosition; }

private:
  TMVector FOriginalPosition;
  uint64_t FPointId;
};

// One curve with a record per point, in point order. The curve is held by a node reference, so
// that a curve destroyed meanwhile is known to be gone.
class TCNIterativeTransformationCurve : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNIterativeTransformationCurve", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // AHolder is the node the reference belongs to (the transformation's own).
  TCNIterativeTransformationCurve(TCNCurve* ACurve, TCNNode* AHolder);
  ~TCNIterativeTransformationCurve() override;
  TCNIterativeTransformationCurve(const TCNIterativeTransformationCurve&) = delete;
  TCNIterativeTransformationCurve& operator=(const TCNIterativeTransformationCurve&) = delete;

  int Count() const { return static_cast<int>(FList.size()); }
  // nullptr outside 0..Count - 1.
  TCNIterativeTransformationPoint* GetPoint(int Index) const;
  // The curve while it exists; nullptr once it was destroyed.
  TCNCurve* Curve() const;
  // Every recorded point the curve still holds goes to the image of its recorded position; then
  // the curve is updated. Nothing once the curve is gone.
  void Apply(const TTransformationFunction& AImage);

private:
  std::vector<std::unique_ptr<TCNIterativeTransformationPoint>> FList;
  std::unique_ptr<TCNReference> FCurve;
};

class TCNIterativeTransformation : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNIterativeTransformation", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // Records the curves among the nodes, in dependency order, with their points' positions.
  explicit TCNIterativeTransformation(TCNNodes& ANodes);
  ~TCNIterativeTransformation() override;
  TCNIterativeTransformation(const TCNIterativeTransformation&) = delete;
  TCNIterativeTransformation& operator=(const TCNIterativeTransformation&) = delete;

  int Count() const { return static_cast<int>(FList.size()); }
  // nullptr outside 0..Count - 1.
  TCNIterativeTransformationCurve* GetCurve(int Index) const;
  // Every recorded point to the image of its recorded position, curve by curve in order.
  void Transform(const TMMatrix& AMatrix);
  void Transform(const TTransformationFunction& ATransformationFunction);

private:
  void Apply(const TTransformationFunction& AImage);

  // The node that holds the references to the recorded curves; it is in no manager.
  std::unique_ptr<TCNNode> FHolder;
  std::vector<std::unique_ptr<TCNIterativeTransformationCurve>> FList;
};

} // namespace hulvane
