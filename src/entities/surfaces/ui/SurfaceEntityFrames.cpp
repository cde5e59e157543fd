/*
 * Gathers the start-up wiring of the surface user interface into one call. It runs the
 * registration function of each panel family, then fills the hooks through which B-spline surface
 * code can open the knot dialogs without depending on them.
 */
#include "entities/surfaces/ui/SurfaceEntityFrames.h"

#include "entities/curves/ui/KnotForms.h"
#include "entities/surfaces/GeoBSurf.h"
#include "entities/surfaces/ui/BSplineSurfaceListFrame.h"
#include "entities/surfaces/ui/EdgeToolFrames.h"
#include "entities/surfaces/ui/DevelopableSurfaceAnalysisForm.h"
#include "entities/surfaces/ui/DevelopableSurfaceFrames.h"
#include "entities/surfaces/ui/BlendedSurfaceFrames.h"
#include "entities/surfaces/ui/CompositeSurfaceFrame.h"
#include "entities/surfaces/ui/GregoryFrame.h"
#include "entities/surfaces/ui/SurfaceGroupFrame.h"
#include "entities/surfaces/ui/MeshFrame.h"
#include "entities/surfaces/ui/SurfaceCreatorFrames.h"
#include "entities/surfaces/ui/ReferencedSurfaceFrames.h"
#include "entities/surfaces/ui/RevolutionSurfaceFrames.h"

namespace hulvane {

void RegisterSurfaceEntityFrames() {
  RegisterMeshFrame();
  RegisterGregoryFrame();
  RegisterBSplineSurfaceListFrame();
  RegisterEdgeToolFrames();
  RegisterSurfaceCreatorFrames();
  RegisterReferencedSurfaceFrames();
  RegisterDevelopableSurfaceFrames();
  RegisterDevelopableSurfaceAnalysis();
  RegisterRevolutionSurfaceFrames();
  RegisterBlendedSurfaceFrames();
  RegisterSurfaceGroupFrame();
  RegisterCompositeSurfaceFrame();
  // Bound by reference, because the assignments must reach the shared hooks and not a local copy.
  TBSplineSurfaceHooks& Hooks = BSplineSurfaceHooks();
  // Only reorders the arguments; direction and limits are passed by reference, so the dialog can
  // hand back its choices.
  Hooks.KnotParameterisationDialog = [](TBSplineSurface& ASurface, TTType& ADirection, double& AMin, double& AMax) {
    return ExecuteKnotParameterisationDialog(ADirection, AMin, AMax, ASurface);
  };
  // The dialog takes a number for its mode: 1 when subdividing, otherwise 0.
  Hooks.KnotValueDialog = [](TBSplineSurface& ASurface, bool ASubdivide, TTType& ADirection, double& AValue) {
    return ExecuteKnotValueDialog(ASurface, ASubdivide ? 1 : 0, ADirection, AValue);
  };
  Hooks.RaiseDegreeDialog = [](TBSplineSurface& ASurface, TTType& ADirection, int& AOrder) {
    return ExecuteKnotRaiseDegreeDialog(ASurface, ADirection, AOrder);
  };
}

} // namespace hulvane
