#pragma once
// The Crossnet hull transformation as the 3D view's editor: it starts the transformation of the
// selected network hull (Crossnet surfaces without a group, or one surface group), offers its
// side panel, draws the transformed curves over the document's hull, and ends by merging the
// current state back, copying it out as new entities, or cancelling. The changes themselves are
// the headless transformation's.
#include <memory>
#include <string>

#include "model/operations/GeoDraggableModifier.h"

namespace hulvane {

class TCFTHullTransformation;

class TGeoCFTTransformation : public TGeoDraggableModifier {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoCFTTransformation", &TGeoDraggableModifier::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // Kept free of the transformation's own declarations: the shell includes this beside the
  // section-based transformation.
  static bool IsTransformable(const TGeometryList& AList);

  // The selection's hull copied into the first state; raises when it cannot be.
  explicit TGeoCFTTransformation(TGeometryList* AList);
  ~TGeoCFTTransformation() override;

  TCFTHullTransformation& Transformation() { return *FTransformation; }

  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;
  void InitialiseOperation() override;
  void DrawOperation(IGraphics& View) override;
  std::string OperationName() override { return "Crossnet Hull Transformation"; }

  // The panel's three ways out; each finishes the operation.
  void MergeBack();
  void CopyBack();
  void Cancel();

private:
  std::unique_ptr<TCFTHullTransformation> FTransformation;
};

} // namespace hulvane
