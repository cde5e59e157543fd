/*
 * Gathers the registration calls for the curve side panels, the contour dialogs, the vertex
 * dialogs and the knot dialogs behind one function, which runs them one after another and keeps no
 * state of its own.
 */
#include "entities/curves/ui/CurveOperationFrames.h"
#include "entities/curves/ui/CurveEntityFrames.h"

#include "entities/curves/ui/AnnotationFrames.h"
#include "entities/curves/ui/BoxFrames.h"
#include "entities/curves/ui/CBSplineFrame.h"
#include "entities/curves/ui/KnotForms.h"
#include "entities/curves/ui/CircleFrames.h"
#include "entities/curves/ui/ContourForm.h"
#include "entities/curves/ui/GGonFrame.h"
#include "entities/curves/ui/LeastSquaresFitFrame.h"
#include "entities/curves/ui/OutlineFrame.h"
#include "entities/curves/ui/PlaneFrames.h"
#include "entities/curves/ui/PlineFrame.h"
#include "entities/curves/ui/PointListFrame.h"
#include "entities/curves/ui/PlistFrame.h"
#include "entities/curves/ui/VertexForm.h"

namespace hulvane {

void RegisterCurveEntityFrames() {
  RegisterPlineFrame();
  RegisterCBSplineFrame();
  RegisterLeastSquaresFitFrame();
  RegisterPlistFrame();
  RegisterPlaneFrames();
  RegisterBoxFrames();
  RegisterGGonFrame();
  RegisterOutlineFrame();
  RegisterPointListFrame();
  RegisterCircleFrames();
  RegisterAnnotationFrames();
  RegisterCurveOperationFrames();
  RegisterContourDialogs();
  // The vertex form is not installed through a register function of its own: its two dialog
  // functions are passed straight to the hook setter.
  SetVertexDialogHooks(ExecuteVertexFormDialog, ExecuteVertexFormDialogForList);
  RegisterKnotDialogs();
}

} // namespace hulvane
