#include "entities/curves/ui/CurveEntityFrames.h"

#include "entities/curves/ui/PlineFrame.h"
#include "entities/curves/ui/VertexForm.h"

namespace hulvane {

void RegisterCurveEntityFrames() {
  RegisterPlineFrame();
  SetVertexDialogHooks(ExecuteVertexFormDialog, ExecuteVertexFormDialogForList);
}

} // namespace hulvane
