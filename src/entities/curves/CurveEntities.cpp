/*
 * Fills the entity class registry with the curve entities and wires up the interactive B-spline
 * editing that goes with them. It all happens in one pass through a single function: class objects
 * go to RegisterGeometryClass, frames have a registration function of their own, and the B-spline
 * hooks are set right after the B-spline class. The sequence of calls matters, because it fixes
 * where these classes fall in the program's class order.
 */
#include "entities/curves/CurveEntities.h"

#include "entities/curves/BSplineKnotOperations.h"
#include "entities/curves/Compartment.h"
#include "entities/curves/GeoAnnotations.h"
#include "entities/curves/GeoBSpline.h"
#include "entities/curves/GeoBox.h"
#include "entities/curves/GeoCircle.h"
#include "entities/curves/GeoCSpline.h"
#include "entities/curves/GeoContours.h"
#include "entities/curves/GeoFrames.h"
#include "entities/curves/GeoOutlineDimensions.h"
#include "entities/curves/GeoPGonlist.h"
#include "entities/curves/GeoPList.h"
#include "entities/curves/GeoPline.h"
#include "entities/curves/GeoPlane.h"
#include "entities/curves/GeoPointList.h"
#include "entities/curves/LeastSquaresFit.h"
#include "model/document/GeometryInterface.h"
#include "model/operations/GeoOperation.h"
#include "view3d/OpenGLView.h"
#include "model/GeometryClasses.h"

namespace hulvane {

void RegisterCurveEntityClasses() {
  RegisterGeometryClass(GeoBSplineClass());
  BSplineCurveHooks().InsertKnotInteractively = StartBSplineCurveSubdivide;
  BSplineCurveHooks().BreakInteractively = StartBSplineCurveSplit;
  // The hook gets the list alone, so the lambda builds the fit creator for that list and installs
  // it in the list's view as an operation.
  SetBSplineFitCreatorHook([](TGeometryList& AList) {
    auto* Creator = CreateOperation<TGeoLeastSquaresBSplineCreator>(&AList);
    InstallOperationInView(AList, Creator);
  });
  RegisterGeometryClass(GeoCSplineClass());
  RegisterGeometryClass(GeoCBSplineClass());
  RegisterGeometryClass(GeoPlaneClass());
  RegisterGeometryClass(GeoBoxClass());
  RegisterGeometryClass(GeoPGonlistClass());
  RegisterGeometryClass(GeoPlineClass());
  RegisterGeoFramesClass();
  RegisterGeometryClass(GeoOutlineDimensionsClass());
  RegisterGeometryClass(GeoPListClass());
  // Compartments add no entity class here: their macro readers attach to the polyline list, which
  // is registered just before.
  RegisterCompartmentMacroReaders();
  RegisterGeometryClass(GeoContoursClass());
  RegisterGeometryClass(GeoPointListClass());
  RegisterGeometryClass(GeoCircleClass());
  RegisterGeometryClass(GeoArcClass());
  // A "[TDimension]" block of an older document is read by the loader, which hands its linear
  // dimension to the list.
  RegisterGeometryClass(GeoLinearDimensionClass());
  RegisterGeometryClass(GeoOldDimensionLoaderClass());
  RegisterGeometryClass(GeoAngularDimensionClass());
  RegisterGeometryClass(GeoLeaderClass());
}

} // namespace hulvane
