#include "app/EntityRegistration.h"
#include "app/StateReview.h"
#include "app/BatchViewPicture.h"

#include "analysis/AnalysisDocks.h"
#include "analysis/HydroTable.h"
#include "analysis/CrossCurves.h"
#include "analysis/SACurve.h"
#include "analysis/GDelftSeries.h"
#include "analysis/GHoltropMennen.h"
#include "analysis/GIsherwood.h"
#include "analysis/GWeight.h"
#include "analysis/IntactStability.h"
#include "analysis/ZtHydroResults.h"
#include "app/ActionTable.h"
#include "app/CloudSectionIntersection.h"
#include "app/DocumentOperations.h"
#include "app/DocumentRoutines.h"
#include "app/MacroCommands.h"
#include "crossnet/entities/CNLeastSquaresCurveFit.h"
#include "drawings/GLinesPlan.h"
#include "transform/crossnet/CFTHydrostaticParameters.h"
#include "model/document/GeometryInterface.h"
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
#include "exchange/cad/IoDxf.h"
#include "exchange/cad/IoIGES.h"
#include "exchange/ship/IoAqwa.h"
#include "exchange/ship/IoNapa.h"
#include "exchange/ship/IoBritFair.h"
#include "exchange/ship/IoProteus.h"
#include "exchange/ship/ParseFileInterfaces.h"
#include "exchange/ship/IoLFH.h"
#include "drawings/GTableOfOffsets.h"
#include "hullgen/monohull/GCNLoftGeneration.h"
#include "hullgen/monohull/GCNMonohullFormCurves.h"
#include "hullgen/monohull/GCNMonohullInitialSizing.h"
#include "images/planes/GImagePlane.h"
#include "hullgen/monohull/MonohullStoreKind.h"
#include "hullgen/parametric/entities/HullGeneratorEntities.h"
#include "hullgen/parametric/entities/WiroEntities.h"
#include "model/GeometryClasses.h"
#include "pointcloud/entities/GeoCloudPoints.h"
#include "pointcloud/entities/GeoCloudSurfaceAnalysis.h"
#include "pointcloud/entities/GeoCloudSection.h"
#include "pointcloud/entities/GeoCloudVisualisation.h"
#include "spaces/GeoMultiSpaceDivision.h"
#include "spaces/GeoGroups.h"
#include "spaces/GeoOpening.h"
#include "spaces/GeoDamageCase.h"
#include "spaces/GeoSetup.h"
#include "spaces/GeoSpaceDivision.h"
#include "view3d/ShadingBuffers.h"

namespace hulvane {

namespace {

// The class commands (and the commands of the hooks installed with them) that the registered
// entity libraries answer: the main window offers an action only when its command is among them,
// so an action of a subsystem that is not built yet stays disabled instead of meeting "No
// match for ...". A library that answers a new command of the action table adds it here.
void ProvideEntityCommandNeeds() {
  static constexpr const char* Commands[] = {
      // The curve network and its hooks.
      "cmdCreateTGeoCNLofting", "cmdCreateTGeoCNSurface", "cmdCreateTGeoCNCurve", "cmdCreateTGeoCNTopologyPoint",
      "cmdCreateTGeoCNSurfaceCombination", "cmdCreateTGeoCNSurfaceGroup", "cmdCreateTGeoCNSurfaceLoftFit",
      "cmdCreateCNCurveLeastSquaresFit", "cmdCreateCNCurveIntersectionSplineFit",
      "cmdCreateCNCurveIntersectionLeastSquaresFit",
      // Hull generation.
      "cmdCreateTGeoCNLoftGeneration",
      // The constraint-driven curves and the surfaces through them.
      "cmdCreateTGeoWiroCurve", "cmdCreateTGeoWiroSurface", "cmdCreateTGeoWiroHull",
      // The parametric yacht and ship hulls.
      "cmdCreateTGeoMarlune", "cmdCreateTGeoCaldrin",
      // The curve entities.
      "cmdCreateTGeoArc", "cmdCreateCircleCentreRadius", "cmdCreateCircleThrough3Points", "cmdCreateTGeoBox",
      "cmdCreateTGeoBoxFromSelected", "cmdCreateTGeoBSpline", "cmdFitBSplineToPoints", "cmdCreateTGeoCSpline",
      "cmdCreateTGeoCBSpline", "cmdCreateTGeoPLine", "cmdProjectTwoCurves", "cmdProjectCurveOntoPlane",
      "cmdSurfaceSurfaceIntersection", "cmdCreateTGeoPGonList", "cmdCreateTGeoPointList", "cmdCreateTGeoPlane",
      "cmdFitPlaneToPoints", "cmdCreateTGeoFrames", "cmdCreateTGeoLinearDimension", "cmdCreateTGeoAngularDimension",
      "cmdCreateTGeoLeader", "cmdCreateOutlineDimensions", "cmdCreateOutlineDimensionsFromSelected",
      "Contours.EditContours",
      // The surface entities.
      "cmdCreateTGeoBSurf", "cmdCreateTGeoBlendedSurface", "cmdCreateTGeoExtrudedSurface",
      "cmdCreateTGeoGregorySurface", "cmdCreateTGeoRevolvedSurface", "cmdCreateTGeoRuledSurface",
      "cmdCreateLoftedSurface", "cmdCreateTGeoMesh", "cmdCreateLoftedMesh", "cmdCreateSurfaceGroup",
      // The naval-architecture analyses.
      "cmdHoltropMennenResistance", "cmdDelftSeriesResistance", "cmdIsherwood", "cmdWeightEstimate",
      // The lines plan.
      "cmdLinesPlan",
      // The table of offsets.
      "cmdCreateTableOfOffsets",
      // The point-cloud dataset's import creator and its visualisations.
      "cmCreateCloudPointSet", "cmCreateCloudPointVisualisation",
      // The cloud/surface comparison's creator.
      "cmdCreateCloudSurfaceAnalysis",
      // The cloud sections' creator, started by the dataset.
      "cmCreateCloudPointSection",
      // Decks and bulkheads.
      "cmdCreateTGeoDeckDivision", "cmdCreateTGeoTransverseDivision", "cmdCreateTGeoLongitudinalDivision",
      // The monohull initial sizing.
      "cmdCreateTGeoCNMonohullInitialSizing",
      // The material library, the space contents and the damage cases.
      "cmdEditMaterials", "cmdEditSpaceArrangement", "cmdCreateDamageCase",
      // Image planes drawn by two clicks.
      "cmdCreateTGeoImagePlane"};
  for (const char* Command : Commands) ProvideActionNeed(Command);
}

// The file formats built so far: the document's "Objects.*" commands, the macro keywords and
// the menu entries whose format can run.
void InstallFileExchange() {
  InstallFileInterfaces();
  // A run without windows pictures the view off-screen; the window program puts the copy of its
  // own view's pixels in its place.
  RegisterBatchViewPicture();
  MacroExchangeRoutines().ImportDXF = ImportDXF;
  MacroExchangeRoutines().ExportDXF = ExportDXF;
  MacroExchangeRoutines().ImportIGES = ImportIGES;
  MacroExchangeRoutines().ExportIGES = ExportIGES;
  MacroExchangeRoutines().ImportProteus = ImportProteus;
  // The macro word never shows the section file's form.
  MacroExchangeRoutines().ExportProteus = [](const std::string& AFileName, TGeometryList& AGeometry, bool) {
    ExportProteus(AFileName, AGeometry, false);
  };
  for (const std::string& Command : AvailableFileInterfaceCommands()) ProvideActionNeed(Command);
  // The ribbon spells the line export's command in capitals; the command itself ignores the case.
  if (FileInterfaceEntryAvailable("ExportAqwaLIN")) ProvideActionNeed("Objects.ExportAqwaLIN");
  // The menu's fairing export sends the command in another case than the front door's row.
  if (FileInterfaceEntryAvailable("ExportBritFair")) ProvideActionNeed("Objects.ExportBritFair");
}

} // namespace

void RegisterAllEntityClasses() {
  // The hull generators plot their section areas through the analyses' fillers.
  InstallHydroResultHooks();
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
  // The least-squares intersection cuts point clouds through the cloud sections.
  InstallCloudSectionIntersection();
  InstallCNCurveSelectors();
  InstallCNLoftGeneration();
  // The live section-area dock shows a loft generation's curve as the generator keeps it, and
  // a monohull initial sizing's at its hull-form level.
  AnalysisDockGeneratorCurve() = [](TGeometryFrameObject& AGenerator, TZtGraphModel& AGraph) {
    if (auto* Loft = dynamic_cast<TGeoCNLoftGeneration*>(&AGenerator))
      Loft->UpdateSectionAreaCurve(AGraph);
    else if (auto* Sizing = dynamic_cast<TGeoCNMonohullInitialSizing*>(&AGenerator))
      Sizing->UpdateSectionAreaCurve(AGraph);
  };
  RegisterCurveEntityClasses();
  RegisterSurfaceEntityClasses();
  RegisterWiroEntityClasses();
  RegisterHullGeneratorEntityClasses();
  // The analyses' settings, saved with the document.
  RegisterGeometryClass(images::GeoImagePlaneClass());
  RegisterGeometryClass(GeoHydrostaticCurvesClass());
  RegisterCrossnetHullRepresentations();
  // Shaded face meshes draw as lit vertex arrays in the view, not as outlines.
  InstallOpenGLShadingBuffers();
  InstallCNManagerMonohullGenerator();
  // The settings entities of the cross curves and the section area curves.
  RegisterCrossCurvesClasses();
  RegisterSectionAreaCurvesClasses();
  // The lines plan's settings: "cmdLinesPlan" and its block.
  RegisterLinesPlanClasses();
  RegisterDocumentTest("GenerateLinesPlanEnabled",
                       [](TGeometryInterface& ADocument) { return CanGenerateLinesPlan(&ADocument); });
  // The definition text export applies to documents with network curves.
  RegisterDocumentTest("CanExportNapaSurface",
                       [](TGeometryInterface& ADocument) { return CanExportNapaSurface(ADocument); });
  // The panel model exports: one entity giving polylines, or polygon lists only.
  RegisterDocumentTest("CanExportAqwaLIN", [](TGeometryInterface& ADocument) { return CanExportAqwaLIN(ADocument); });
  RegisterDocumentTest("CanExportAqwaDAT", [](TGeometryInterface& ADocument) { return CanExportAqwaDAT(ADocument); });
  // The fairing file export writes the one selected polyline list.
  RegisterDocumentTest("CanExportBritFair", [](TGeometryInterface& ADocument) { return CanExportBritFair(&ADocument); });
  // The offsets LFH export writes the sections of the one selected entity.
  RegisterDocumentTest("CanExportWolfsonLFH",
                       [](TGeometryInterface& ADocument) { return CanExportWolfsonLFH(&ADocument); });
  // The table of offsets: "cmdCreateTableOfOffsets" and its block.
  RegisterTableOfOffsetsClasses();
  RegisterDocumentTest("GenerateTableOfOffsetsEnabled",
                       [](TGeometryInterface& ADocument) { return CanGenerateTableOfOffsets(&ADocument); });
  // The free-floating stability configuration, made by its window or its batch command.
  RegisterIntactStabilityClasses();
  RegisterCrossnetHullTransformation();
  RegisterSectionHullTransformation();
  RegisterSelectionTransforms();
  // The Crossnet form transformation's parameter classes, in the order a state's set lists them.
  RegisterCrossnetTransformationParameters();
  ProvideEntityCommandNeeds();
  // The analyses' settings entities.
  RegisterGeometryClass(GeoHoltropMennenClass());
  RegisterGeometryClass(GeoIsherwoodClass());
  RegisterGeometryClass(GeoWeightEstimateClass());
  RegisterGeometryClass(GeoDelftSeriesClass());
  // The point-cloud entities: the visualisations and sections register ahead of their dataset.
  RegisterGeometryClass(GeoCloudVisualisationClass());
  RegisterCloudSectionClasses();
  RegisterGeometryClass(GeoCloudPointsClass());
  RegisterGeometryClass(GeoCloudSurfaceAnalysisClass());
  RegisterDocumentTest("CreateCloudPointVisualisationEnabled", [](TGeometryInterface& ADocument) {
    return CreateCloudPointVisualisationEnabled(ADocument);
  });
  RegisterDocumentTest("CreateCloudPointSurfaceComparisonEnabled", [](TGeometryInterface& ADocument) {
    return CreateCloudPointSurfaceComparisonEnabled(ADocument);
  });
  // A section is made of a dataset: the creator's action waits for one.
  RegisterDocumentTest("CreateCloudPointSectionEnabled",
                       [](TGeometryInterface& ADocument) { return CreateCloudPointSectionEnabled(ADocument); });
  // The monohull form curves come into a document by its block or a copy.
  RegisterGeometryClass(GeoCNMonohullFormCurvesClass());
  // Openings and groups of entities, then decks, transverse and longitudinal bulkheads.
  RegisterOpeningClass();
  RegisterGroupClasses();
  RegisterSpaceDivisionClasses();
  // Several selected decks and bulkheads share one editor in the attributes window.
  RegisterMultiSpaceDivision([](TGeometryList& AList) { return IsMultiSpaceDivisionSelection(AList); },
                             [](TGeometryList& AList) {
                               InstallOperationInView(AList, CreateOperation<TGeoMultiSpaceDivision>(&AList));
                             });
  // The monohull initial sizing: its creation command and its document block.
  RegisterGeometryClass(GeoCNMonohullInitialSizingClass());
  // The material library, the space contents and the damage cases.
  RegisterSpaceContentsClasses();
  // The permeability plot's drawing setup comes into a document by its block.
  RegisterSetupClass();
  InstallFileExchange();
}

} // namespace hulvane
