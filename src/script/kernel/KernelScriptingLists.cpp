// Script access to lists of kernel objects.
#include "script/kernel/KernelScripting.h"

#include "kernel/PolylineList.h"
#include "kernel/SurfaceList.h"
#include "script/kernel/KernelScriptingTools.h"

namespace hulvane {

using namespace kernelscripting;

bool EvaluatePolylineList(TCommand& ACommand, TPolylineList& AList) {
  return EvaluateList(
      ACommand, AList,
      {AList.Count(), "Polylines",
       [&AList](TCommand& AMember, int AIndex) {
         // The list's own polyline is passed by reference, so edits land in the list. A B-spline
         // held here is answered from the polyline level down, so "*.Order" or "*.InsertKnot(f)"
         // is not matched for it.
         return EvaluatePolylineEdit(AMember, *AList.GetPolyline(AIndex));
       },
       [&AList](int AIndex) { AList.Delete(AIndex); },
       [&AList](const TMMatrix& AMatrix) { AList.Transform(AMatrix); }});
}

bool EvaluateBSplineSurfaceList(TCommand& ACommand, TBSplineSurfaces& AList) {
  return EvaluateList(
      ACommand, AList,
      {AList.Count(), "Surfaces",
       [&AList](TCommand& AMember, int AIndex) {
         // Starts at the most special routine, so a member also answers the commands of a mesh and
         // of any surface.
         return EvaluateBSplineSurface(AMember, *AList.GetSurface(AIndex));
       },
       [&AList](int AIndex) { AList.Delete(AIndex); },
       [&AList](const TMMatrix& AMatrix) { AList.Transform(AMatrix); }});
}

} // namespace hulvane
