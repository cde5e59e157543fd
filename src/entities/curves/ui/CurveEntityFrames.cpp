#include "entities/curves/ui/CurveEntityFrames.h"

#include "entities/curves/ui/CBSplineFrame.h"
#include "entities/curves/ui/ContourForm.h"
#include "entities/curves/ui/LeastSquaresFitFrame.h"
#include "entities/curves/ui/PlineFrame.h"
#include "entities/curves/ui/PlistFrame.h"
#include "entities/curves/ui/VertexForm.h"

namespace hulvane {

void RegisterCurveEntityFrames() {
  RegisterPlineFrame();
  RegisterCBSplineFrame();
  RegisterLeastSquaresFitFrame();
  RegisterPlistFrame();
  RegisterContourDialogs();
  SetVertexDialogHooks(ExecuteVertexFormDialog, ExecuteVertexFormDialogForList);
}

} // namespace hulvane
