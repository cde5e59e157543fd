#include "entities/curves/ui/CurveEntityFrames.h"

#include "entities/curves/ui/PlineFrame.h"
#include "entities/curves/ui/PlistFrame.h"
#include "entities/curves/ui/VertexForm.h"

namespace hulvane {

void RegisterCurveEntityFrames() {
  RegisterPlineFrame();
  RegisterPlistFrame();
  SetVertexDialogHooks(ExecuteVertexFormDialog, ExecuteVertexFormDialogForList);
}

} // namespace hulvane
