#include "transform/crossnet/GeoCFTTransformation.h"

#include "crossnet/network/CrossnetCurve.h"
#include "model/GeometryList.h"
#include "model/operations/OperationUpdate.h"
#include "transform/crossnet/CFTHullTransformation.h"
#include "transform/crossnet/CFTManager.h"

namespace hulvane {

TGeoCFTTransformation::TGeoCFTTransformation(TGeometryList* AList)
    : TGeoDraggableModifier(AList), FTransformation(std::make_unique<TCFTHullTransformation>(*AList)) {
  FTransformation->OnChange = [this] { RedrawList(); };
}

TGeoCFTTransformation::~TGeoCFTTransformation() {
  // The panel lets go of the transformation (and takes its memo back) while both still exist.
  if (IGeometryEditFrame* F = Frame()) F->ReleaseObject();
}

bool TGeoCFTTransformation::IsTransformable(const TGeometryList& AList) {
  return TCFTHullTransformation::IsTransformable(AList);
}

IGeometryEditFrame* TGeoCFTTransformation::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TCFTTransformationFrame", *this, AOwner);
}

void TGeoCFTTransformation::InitialiseOperation() {
  // The document keeps drawing the original hull; the transformed one is drawn over it.
  FExclusiveGraphics = false;
  TGeoDraggableModifier::InitialiseOperation();
}

void TGeoCFTTransformation::DrawOperation(IGraphics& View) {
  TGeoDraggableModifier::DrawOperation(View);
  if (FTransformation->CurrentStateIndex() == 0) return;
  TCNNodes& Nodes = FTransformation->Manager().Nodes();
  for (int I = 0; I < Nodes.Count(); ++I)
    if (auto* Curve = dynamic_cast<TCNCurve*>(Nodes.GetNode(I))) Curve->Draw(View);
}

void TGeoCFTTransformation::MergeBack() {
  ChangeInViewUpdate(*this, [this] { FTransformation->MergeBack(); });
  ResetOperation(dfrFinish);
}

void TGeoCFTTransformation::CopyBack() {
  ChangeInViewUpdate(*this, [this] { FTransformation->CopyBack(); });
  ResetOperation(dfrFinish);
}

void TGeoCFTTransformation::Cancel() { ResetOperation(dfrFinish); }

} // namespace hulvane
