/*
 * Passes the points of network curves through a point function, taking the curves in hierarchy
 * order so that a host has moved and been updated before a curve resting on it is handled. A
 * matrix is wrapped as a point function and follows the same path. The one-shot routines read each
 * position as they reach it and keep nothing. The recording classes store positions keyed by
 * serial id, hold each curve through a reference owned by a private holder node, and write images
 * of the stored positions on every call.
 */
#include "crossnet/entities/CNTransformation.h"

#include <unordered_map>
#include <utility>

#include "crossnet/network/CrossnetPoints.h"

namespace hulvane {

namespace {

// The curves among the nodes, ancestors before their dependants.
std::vector<TCNCurve*> CNTransformationCurveOrder(TCNNodes& ANodes) {
  TCNNodeList Ordered;
  for (int I = 0; I < ANodes.Count(); ++I)
    if (TCNNode* Node = ANodes.GetNode(I); Node != nullptr && Node->InheritsFrom(TCNCurve::ClassInfo))
      Ordered.Add(Node);
  // The order fixed here is what both the immediate move and the recorded one rely on; neither
  // sorts again.
  Ordered.SortHierachy();
  std::vector<TCNCurve*> Curves;
  Curves.reserve(static_cast<size_t>(Ordered.Count()));
  for (TCNNode* Node : Ordered.Items()) Curves.push_back(static_cast<TCNCurve*>(Node));
  return Curves;
}

// Beads and references start consistent before anything moves.
void CNTransformationUpdateAll(const std::vector<TCNCurve*>& ACurves) {
  // Going through the list in order means a stale curve is updated after its hosts, not before
  // them.
  for (TCNCurve* Curve : ACurves)
    if (!Curve->Updated()) Curve->Update();
}

void CNTransformationMoveNow(TCNNodes& ANodes, const TTransformationFunction& AImage) {
  const std::vector<TCNCurve*> Curves = CNTransformationCurveOrder(ANodes);
  CNTransformationUpdateAll(Curves);
  // Each curve is updated inside the loop, not after it, because later curves in the list may take
  // their points from this one.
  for (TCNCurve* Curve : Curves) {
    for (int I = 0; I < Curve->Count(); ++I) {
      TCNPoint* Point = Curve->GetPoint(I);
      Point->SetPosition(AImage(Point->Position()));
    }
    Curve->Update();
  }
}

// The holder of the transformation's references: a node of its own, in no manager, that
// depends on the recorded curves and does nothing when they change.
class TCNIterativeTransformationHolder : public TCNNode {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNIterativeTransformationHolder", &TCNNode::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
};

} // namespace

void TransformNodesByMatrix(TCNNodes& ANodes, const TMMatrix& AMatrix) {
  CNTransformationMoveNow(ANodes, [&AMatrix](const TMVector& P) { return TransformPoint(AMatrix, P); });
}

void TransformNodesByFunction(TCNNodes& ANodes, const TTransformationFunction& ATransformationFunction) {
  // An empty function leaves everything untouched; the curves are not even updated.
  if (!ATransformationFunction) return;
  CNTransformationMoveNow(ANodes, ATransformationFunction);
}

// ---------------------------------------------------------------------------------------------
// Records

TCNIterativeTransformationPoint::TCNIterativeTransformationPoint(TCNPoint* APoint)
    : FOriginalPosition(APoint->Position()), FPointId(APoint->SerialId()) {}

TCNIterativeTransformationCurve::TCNIterativeTransformationCurve(TCNCurve* ACurve, TCNNode* AHolder)
    : FCurve(std::make_unique<TCNReference>(AHolder)) {
  // The reference belongs to the holder, so the holder must outlive this record.
  FCurve->SetNode(ACurve);
  FList.reserve(static_cast<size_t>(ACurve->Count()));
  for (int I = 0; I < ACurve->Count(); ++I)
    FList.push_back(std::make_unique<TCNIterativeTransformationPoint>(ACurve->GetPoint(I)));
}

TCNIterativeTransformationCurve::~TCNIterativeTransformationCurve() = default;

TCNIterativeTransformationPoint* TCNIterativeTransformationCurve::GetPoint(int Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  return FList[static_cast<size_t>(Index)].get();
}

TCNCurve* TCNIterativeTransformationCurve::Curve() const {
  // The reference lets go of its target when the target is destroyed.
  return static_cast<TCNCurve*>(FCurve->Target());
}

// Matches points by serial id, not by index, so points inserted or removed since the recording do
// not shift the others. With ids 5, 6 and 7 recorded and 5, 7 and 9 now on the curve, 5 and 7 are
// written, 6 is passed over and 9 is not written.
void TCNIterativeTransformationCurve::Apply(const TTransformationFunction& AImage) {
  TCNCurve* Target = Curve();
  if (Target == nullptr) return;
  // A recorded point that was deleted from the curve is freed: only the points the curve
  // still holds are written.
  std::unordered_map<uint64_t, TCNPoint*> Held;
  Held.reserve(static_cast<size_t>(Target->Count()));
  for (int I = 0; I < Target->Count(); ++I) Held.emplace(Target->GetPoint(I)->SerialId(), Target->GetPoint(I));
  // The image is taken from the recorded position: under a doubling, a point recorded at X = 3 is
  // sent to 6 on the first call and to 6 again on the second.
  for (const auto& Record : FList)
    if (auto It = Held.find(Record->PointId()); It != Held.end())
      It->second->SetPosition(AImage(Record->OriginalPosition()));
  Target->Update();
}

// ---------------------------------------------------------------------------------------------
// TCNIterativeTransformation

TCNIterativeTransformation::TCNIterativeTransformation(TCNNodes& ANodes)
    : FHolder(std::make_unique<TCNIterativeTransformationHolder>()) {
  // The holder already exists here because FHolder is declared before FList and so is initialised
  // first.
  for (TCNCurve* Curve : CNTransformationCurveOrder(ANodes))
    FList.push_back(std::make_unique<TCNIterativeTransformationCurve>(Curve, FHolder.get()));
}

TCNIterativeTransformation::~TCNIterativeTransformation() {
  // The references go before the node they belong to.
  FList.clear();
}

TCNIterativeTransformationCurve* TCNIterativeTransformation::GetCurve(int Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  return FList[static_cast<size_t>(Index)].get();
}

void TCNIterativeTransformation::Transform(const TMMatrix& AMatrix) {
  Apply([&AMatrix](const TMVector& P) { return TransformPoint(AMatrix, P); });
}

void TCNIterativeTransformation::Transform(const TTransformationFunction& ATransformationFunction) {
  if (!ATransformationFunction) return;
  Apply(ATransformationFunction);
}

void TCNIterativeTransformation::Apply(const TTransformationFunction& AImage) {
  // A separate pass, so that the whole set is consistent before the first point is written. Curves
  // destroyed since the recording are skipped.
  for (const auto& Record : FList)
    if (TCNCurve* Curve = Record->Curve(); Curve != nullptr && !Curve->Updated()) Curve->Update();
  for (const auto& Record : FList) Record->Apply(AImage);
}

} // namespace hulvane
