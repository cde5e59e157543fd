#include "app/EntityRegistration.h"

#include "crossnet/entities/CNLeastSquaresCurveFit.h"
#include "crossnet/entities/CNLeastSquaresIntersection.h"
#include "crossnet/entities/CNPlaneSections.h"
#include "crossnet/entities/CNSurfaceRepresentation.h"
#include "crossnet/entities/GCNCurve.h"
#include "crossnet/entities/GCNCurveCreator.h"
#include "crossnet/entities/GCNCurveSelector.h"
#include "crossnet/entities/GCNLofting.h"
#include "crossnet/entities/GCNParameter.h"
#include "crossnet/entities/GCNSurface.h"
#include "crossnet/entities/GCNSurfaceCombination.h"
#include "crossnet/entities/GCNSurfaceGroup.h"
#include "crossnet/entities/GCNSurfaceLoftFit.h"
#include "crossnet/entities/GCNTopologyPoint.h"
#include "entities/curves/CurveEntities.h"
#include "entities/surfaces/SurfaceEntities.h"
#include "hullgen/monohull/GCNLoftGeneration.h"
#include "hullgen/monohull/MonohullStoreKind.h"
#include "model/GeometryClasses.h"

namespace hulvane {

void RegisterAllEntityClasses() {
  // The curve-network entities keep this relative order, which decides which class sees a class
  // command first and the order of the selected-entities menu: lofting, loft generation, surface,
  // topology point, curve, surface combination, surface group, monohull initial sizing,
  // parameter, surface loft fit. The curve registers ahead of the curve entities.
  RegisterGeometryClass(GeoCNLoftingClass());
  RegisterGeometryClass(GeoCNLoftGenerationClass());
  RegisterGeometryClass(GeoCNSurfaceClass());
  RegisterGeometryClass(GeoCNTopologyPointClass());
  RegisterGeometryClass(GeoCNCurveClass());
  RegisterGeometryClass(GeoCNSurfaceCombinationClass());
  RegisterGeometryClass(GeoCNSurfaceGroupClass());
  RegisterGeometryClass(GeoCNParameterClass());
  RegisterGeometryClass(GeoCNSurfaceLoftFitClass());
  InstallCrossnetCurveConversions();
  InstallCNLeastSquaresCurveFit();
  InstallCNSplineIntersection();
  InstallCNCurveCreator();
  InstallCNLeastSquaresIntersection();
  InstallCNCurveSelectors();
  InstallCNLoftGeneration();
  RegisterCurveEntityClasses();
  RegisterSurfaceEntityClasses();
  RegisterCrossnetHullRepresentations();
  InstallCNManagerMonohullGenerator();
}

} // namespace hulvane
