/*
 * Holds the program's actions as one constant table and answers which of them can be offered.
 * Small builder functions, one per sort of row, fill the table once; lookups by name, by index and
 * by kind then read it. Apart from the table there is changing state: the set of needs that
 * subsystems have registered, and a counter raised with each change to it. ActionAvailable joins
 * the two by looking up a row's need in that set. Subsystems therefore have to register before
 * their actions count as available, and the counter tells a caller that an earlier answer may be
 * out of date.
 */
#include "app/ActionTable.h"

#include <set>
#include <string>

namespace hulvane {

namespace {

// A command action: the command text is also what its subsystem registers as handled.
TActionInfo ActCommand(std::string_view AName, std::string_view ACaption, std::string_view ACategory,
                       std::string_view ACommand, bool AZoomAll = false, std::string_view ATest = {}) {
  // The values are positional, and most are text, so two swapped ones would still compile.
  // ACommand goes in twice, as the command to send and as the need: "cmdIsherwood" has to be
  // passed to ProvideActionNeed before IsherwoodAction is available. To give ATest a row must also
  // write out AZoomAll, which is why rows with a test carry an explicit false.
  return TActionInfo{AName, ACaption, ACategory, {}, ACommand, AZoomAll, akCommand, {}, ACommand, ATest, {}};
}
// A command the document already answers.
TActionInfo ActSelect(std::string_view AName, std::string_view ACaption, std::string_view ACommand) {
  // The need stays empty, so ActionAvailable is true for these rows without a registration. The
  // command holds a space, as in "Select Arcs", and differs from the action's name, so the two
  // cannot stand in for each other.
  return TActionInfo{AName, ACaption, "Selection", {}, ACommand, false, akCommand, {}, {}, {}, {}};
}
// Imports differ from plain commands in their fixed category, their own kind and the zoom-all
// flag, which is on unless a row says otherwise. The two AQWA rows pass false.
TActionInfo ActImport(std::string_view AName, std::string_view ACaption, std::string_view ACommand,
                      bool AZoomAll = true) {
  // As with ActCommand the command is also the need, so each import format becomes available by
  // itself when its command is registered. The test stays empty, as an import row has no way to
  // name one.
  return TActionInfo{AName, ACaption, "Import", {}, ACommand, AZoomAll, akImport, {}, ACommand, {}, {}};
}
// The reverse default of ActImport: the zoom-all flag is off, and ExportWolfsonLFHAction alone
// turns it on. AMenuCaption is a second, shorter text for the menu; that same row uses it to drop
// the leading "Export" from its caption.
TActionInfo ActExport(std::string_view AName, std::string_view ACaption, std::string_view ACommand,
                      std::string_view ATest = {}, std::string_view AMenuCaption = {}, bool AZoomAll = false) {
  // Captions follow Qt's rule that a single & marks the shortcut letter, so a visible ampersand is
  // written twice, as in "Proteus DAM && SUS...".
  return TActionInfo{AName, ACaption, "Export", {}, ACommand, AZoomAll, akExport, {}, ACommand, ATest, AMenuCaption};
}
// A document-window operation; ANeeds names a routine another subsystem registers.
TActionInfo ActDocument(std::string_view AName, std::string_view ACaption, std::string_view ACategory,
                        std::string_view AOperation, std::string_view AShortcut = {}, std::string_view ANeeds = {},
                        std::string_view ATest = {}) {
  // The command stays empty and the operation's name takes its place. ANeeds is separate from it
  // because many operations work without a registration: "Save" has no need, while
  // "SaveIncremental" gives its own name as need and is unavailable until that is provided. In the
  // rows that have a need it equals the operation, so a rename has to change both texts and the
  // registering call.
  return TActionInfo{AName, ACaption, ACategory, AShortcut, {}, false, akDocument, AOperation, ANeeds, ATest, {}};
}
// One row per way of using the mouse in a view. These rows carry no shortcut and no need, so they
// are available from the start.
TActionInfo ActMode(std::string_view AName, std::string_view ACaption, std::string_view AOperation) {
  return TActionInfo{AName, ACaption, "ToolBar", {}, {}, false, akMode, AOperation, {}, {}, {}};
}
// Every tool window is registered by its subsystem under its form name.
TActionInfo ActTool(std::string_view AName, std::string_view ACaption, std::string_view AForm,
                    std::string_view AShortcut = {}) {
  // The form name serves both as the window to open and as the need. PropertiesAction, for
  // example, becomes available once "EntityForm" is provided, not "PropertiesAction". Form names
  // and action names often differ, so the registering code has to use the form's.
  return TActionInfo{AName, ACaption, "Dockers", AShortcut, {}, false, akToolWindow, AForm, AForm, {}, {}};
}
// The snap kind travels as text, so this table does not depend on the type that defines it. The
// price is that a misspelt kind compiles and shows up only where the text is read.
TActionInfo ActSnap(std::string_view AName, std::string_view ACaption, std::string_view AKind) {
  return TActionInfo{AName, ACaption, "Snapping", {}, {}, false, akSnap, AKind, {}, {}, {}};
}
// Like ActSnap, but the text names a highlighting group. The switch for highlighting as a whole is
// not built here; it is a shell row in the same category.
TActionInfo ActHighlight(std::string_view AName, std::string_view ACaption, std::string_view AGroup) {
  return TActionInfo{AName, ACaption, "Highlighting", {}, {}, false, akHighlight, AGroup, {}, {}, {}};
}
// Three rows use this, one for each elastic mode listed in the table. They have no need, so the
// choice is offered without a registration.
TActionInfo ActElastic(std::string_view AName, std::string_view ACaption, std::string_view AMode) {
  return TActionInfo{AName, ACaption, "Elastic", {}, {}, false, akElastic, AMode, {}, {}, {}};
}
// For actions that are not tied to one document window. The category is free here, so shell rows
// also stand among the snapping and highlighting rows; code that wants those groups whole has to
// go by category rather than by kind.
TActionInfo ActShell(std::string_view AName, std::string_view ACaption, std::string_view ACategory,
                     std::string_view ATarget, std::string_view AShortcut = {}, std::string_view ANeeds = {}) {
  // No row passes ANeeds at present, so all shell actions count as available. Mind the shortcuts
  // when adding one: "Ctrl+N" already belongs to SelectNoneAction, and NewFileAction has none.
  return TActionInfo{AName, ACaption, ACategory, AShortcut, {}, false, akShell, ATarget, ANeeds, {}, {}};
}

// Called once, by ActionTable. Row order matters: it sets the numbers ActionIndex returns and the
// order in which ActionsOfKind lists names. Nothing checks the rows, so a new one needs a name not
// used before, or lookups by name would stop at the earlier row, and a shortcut that no other row
// has. Two actions may share a command: CreateCircleAction and CreateCircleCentreRadiusAction do,
// and one registration makes both available.
std::vector<TActionInfo> MakeActionTable() {
  return {
      // Command actions.
      ActCommand("DelftAction", "Delft Resistance Series", "Analysis", "cmdDelftSeriesResistance", false,
                 "DelftSeriesEnabled"),
      ActCommand("HoltropMennenResistanceAction", "Holtrop Mennen Resistance", "Analysis",
                 "cmdHoltropMennenResistance", false, "HoltropAndMennenEnabled"),
      ActCommand("IsherwoodAction", "Wind Drag Coefficients...", "Analysis", "cmdIsherwood"),
      ActCommand("LinesPlanAction", "Generate Lines Plan...", "Analysis", "cmdLinesPlan", false,
                 "GenerateLinesPlanEnabled"),
      ActCommand("WeightEstimateAction", "Weight Estimate...", "Analysis", "cmdWeightEstimate"),
      ActCommand("CloudPointConversionAction", "Import Text to Database", "Create", "cmCloudPointConversion"),
      ActCommand("CloudPointFromE57Action", "Import E57 to Points Database", "Create", "cme57Conversion"),
      ActCommand("CloudPointSurfaceGenerateAction", "Generate From Surface", "Create", "cmCloudPointFromSurface",
                 false, "CreateCloudPointsFromSurfaceEnabled"),
      ActCommand("CreateAnglularDimension", "Angle", "Create", "cmdCreateTGeoAngularDimension"),
      ActCommand("CreateArcAction", "Arc", "Create", "cmdCreateTGeoArc"),
      ActCommand("CreateBlendedSurfaceAction", "Blended Surface", "Create", "cmdCreateTGeoBlendedSurface"),
      ActCommand("CreateBoxAction", "Box", "Create", "cmdCreateTGeoBox"),
      ActCommand("CreateBoxFromSelectedAction", "Box from Selected", "Create", "cmdCreateTGeoBoxFromSelected"),
      ActCommand("CreateBSplineAction", "BSpline", "Create", "cmdCreateTGeoBSpline"),
      ActCommand("CreateBSplineSurfaceAction", "BSpline Surface", "Create", "cmdCreateTGeoBSurf"),
      ActCommand("CreateCaldrinAction", "Caldrin", "Create", "cmdCreateTGeoCaldrin", true),
      ActCommand("CreateCircle3PointsAction", "Circle through 3 Points", "Create", "cmdCreateCircleThrough3Points"),
      ActCommand("CreateCircleAction", "Circle", "Create", "cmdCreateCircleCentreRadius"),
      ActCommand("CreateCircleCentreRadiusAction", "Circle from Centre and Radius", "Create",
                 "cmdCreateCircleCentreRadius"),
      ActCommand("CreateCloudPointAction", "Cloud Point Dataset", "Create", "cmCreateCloudPointSet"),
      ActCommand("CreateCloudPointVisualisationAction", "Auxiliary Cloud Visualisation", "Create",
                 "cmCreateCloudPointVisualisation", false, "CreateCloudPointVisualisationEnabled"),
      ActCommand("CreateCloudSectionAction", "Cloud Point Section", "Create", "cmCreateCloudPointSection", false,
                 "CreateCloudPointSectionEnabled"),
      ActCommand("CreateCloudSurfaceAnalysisAction", "Cloud/Surface Comparison", "Create",
                 "cmdCreateCloudSurfaceAnalysis", false, "CreateCloudPointSurfaceComparisonEnabled"),
      ActCommand("CreateCNCurve2Action", "Crossnet Curve", "Create", "cmdCreateTGeoCNCurve"),
      ActCommand("CreateCNCurveAction", "Sketch", "Create", "cmdCreateTGeoCNCurve"),
      ActCommand("CreateCNCurveLeastSquaresAction", "Intersect Least Squares", "Create",
                 "cmdCreateCNCurveIntersectionLeastSquaresFit"),
      ActCommand("CreateCNCurvesSplineAction", "Intersect Spline Fit", "Create", "cmdCreateCNCurveIntersectionSplineFit"),
      ActCommand("CreateCNInitialSizing", "Initial Sizing", "Create", "cmdCreateTGeoCNMonohullInitialSizing"),
      ActCommand("CreateCNLoftAction", "Lofting", "Create", "cmdCreateTGeoCNLofting"),
      ActCommand("CreateCNPointAction", "Crossnet Point", "Create", "cmdCreateTGeoCNTopologyPoint"),
      ActCommand("CreateCNSurfaceAction", "Surface", "Create", "cmdCreateTGeoCNSurface"),
      ActCommand("CreateCNSurfaceCombinationAction", "Surface Union", "Create", "cmdCreateTGeoCNSurfaceCombination"),
      ActCommand("CreateCNSurfaceGroupAction", "Surface Group", "Create", "cmdCreateTGeoCNSurfaceGroup"),
      ActCommand("CreateCNSurfaceLoftFitAction", "Surface/Loft Fit", "Create", "cmdCreateTGeoCNSurfaceLoftFit"),
      ActCommand("CreateCubicBSplineAction", "Interpolating Cubic BSpline", "Create", "cmdCreateTGeoCBSpline"),
      ActCommand("CreateCubicSplineAction", "Cubic Spline", "Create", "cmdCreateTGeoCSpline"),
      ActCommand("CreateDamageCaseAction", "Create Damage Case", "Create", "cmdCreateDamageCase"),
      ActCommand("CreateDeckAction", "Deck", "Create", "cmdCreateTGeoDeckDivision"),
      ActCommand("CreateExtrudedSurfaceAction", "Extruded Surface", "Create", "cmdCreateTGeoExtrudedSurface"),
      ActCommand("CreateFramesAction", "Frames", "Create", "cmdCreateTGeoFrames"),
      ActCommand("CreateGregorySurfaceAction", "Gregory Surface", "Create", "cmdCreateTGeoGregorySurface"),
      ActCommand("CreateImagePlane", "Image Plane", "Create", "cmdCreateTGeoImagePlane"),
      ActCommand("CreateLeaderAction", "Leader", "Create", "cmdCreateTGeoLeader"),
      ActCommand("CreateLeastSquaresBSplineAction", "Fit BSpline to Curve Points", "Create", "cmdFitBSplineToPoints"),
      ActCommand("CreateLeastSquaresCNCurveFitAction", "Least Squares Curve Fit", "Create",
                 "cmdCreateCNCurveLeastSquaresFit"),
      ActCommand("CreateLeastSquaresPlaneAction", "Fit Plane to Curve Points", "Create", "cmdFitPlaneToPoints"),
      ActCommand("CreateLinearDimensionAction", "Linear", "Create", "cmdCreateTGeoLinearDimension"),
      ActCommand("CreateLoftedMeshAction", "Loft a Mesh from Polylines", "Create", "cmdCreateLoftedMesh"),
      ActCommand("CreateLoftedSurfaceAction", "Lofted Surface", "Create", "cmdCreateLoftedSurface"),
      ActCommand("CreateLoftGeneratorAction", "Hull Shape Generator", "Create", "cmdCreateTGeoCNLoftGeneration"),
      ActCommand("CreateLongitudinalAction", "Longitudinal Bulkhead", "Create", "cmdCreateTGeoLongitudinalDivision"),
      ActCommand("CreateMarluneAction", "Marlune", "Create", "cmdCreateTGeoMarlune", true),
      ActCommand("CreateMeshAction", "Mesh", "Create", "cmdCreateTGeoMesh"),
      ActCommand("CreateOutlineDimensionsAction", "Outline Dimensions", "Create", "cmdCreateOutlineDimensions"),
      ActCommand("CreateOutlineDimensionsFromSelectedAction", "Outline Dimensions from Selected", "Create",
                 "cmdCreateOutlineDimensionsFromSelected"),
      ActCommand("CreatePlaneAction", "Plane", "Create", "cmdCreateTGeoPlane"),
      ActCommand("CreatePointCloudAction", "Point Cloud", "Create", "cmdCreateTGeoPointList"),
      ActCommand("CreatePolygonsAction", "Polygons", "Create", "cmdCreateTGeoPGonList"),
      ActCommand("CreatePolylineAction", "Polyline", "Create", "cmdCreateTGeoPLine"),
      ActCommand("CreateProjectCurveCurve", "Project Two Polylines Together", "Create", "cmdProjectTwoCurves"),
      ActCommand("CreateProjectPlaneCurve", "Project Curve onto Plane", "Create", "cmdProjectCurveOntoPlane"),
      ActCommand("CreateRevolvedSurfaceAction", "Revolved Surface", "Create", "cmdCreateTGeoRevolvedSurface"),
      ActCommand("CreateRuledSurfaceAction", "Ruled Surface", "Create", "cmdCreateTGeoRuledSurface"),
      ActCommand("CreateSurfaceGroupAction", "Surface Group", "Create", "cmdCreateSurfaceGroup"),
      ActCommand("CreateSurfaceSurfaceIntersectionAction", "Intersection of Two Surfaces/Planes", "Create",
                 "cmdSurfaceSurfaceIntersection"),
      ActCommand("CreateTableOfOffsetsAction", "Table Of Offsets...", "Create", "cmdCreateTableOfOffsets", false,
                 "GenerateTableOfOffsetsEnabled"),
      ActCommand("CreateTransverseAction", "Transverse Bulkhead", "Create", "cmdCreateTGeoTransverseDivision"),
      ActCommand("CreateWiroCurveAction", "WiroCurve", "Create", "cmdCreateTGeoWiroCurve"),
      ActCommand("CreateWiroHullAction", "WiroHull", "Create", "cmdCreateTGeoWiroHull"),
      ActCommand("CreateWiroSurfaceAction", "WiroSurface", "Create", "cmdCreateTGeoWiroSurface"),
      ActCommand("EditMaterialsAction", "Define Materials...", "Create", "cmdEditMaterials"),
      ActCommand("EditSpaceArrangementAction", "Space Properties...", "Create", "cmdEditSpaceArrangement"),
      ActSelect("SelectArcAction", "Select all Arcs", "Select Arcs"),
      ActSelect("SelectBSplinesAction", "Select all BSplines", "Select BSplines"),
      ActSelect("SelectBSplineSurfacesAction", "Select all BSplines Surfaces", "Select BSplineSurfaces"),
      ActSelect("SelectCirclesAction", "Select all Circles", "Select Circles"),
      ActSelect("SelectClosedGroupsAction", "Select all Closed Groups", "Select ClosedGroups"),
      ActSelect("SelectCurvesAction", "Select all Curves", "Select Curves"),
      ActSelect("SelectMeshesAction", "Select all Meshes", "Select Meshes"),
      ActSelect("SelectOpenGroupsAction", "Select all Open Groups", "Select OpenGroups"),
      ActSelect("SelectPlanesAction", "Select all Planes", "Select Planes"),
      ActSelect("SelectPolygonsAction", "Select all Polygon Groups", "Select Polygons"),
      ActSelect("SelectPolylineAction", "Select all Polylines", "Select Polylines"),
      ActSelect("SelectPolylistsAction", "Select all Polyline Groups", "Select Polylists"),
      ActSelect("SelectSurfacesAction", "Select all Surfaces", "Select Surfaces"),
      ActCommand("EditContoursAction", "Contours", "ToolBar", "Contours.EditContours"),
      // Import menu, in menu order.
      ActImport("ImportImageAction", "Import Image...", "cmdImportImageToImagePlane"),
      ActImport("ImportGeometryAction", "Geometry...", "Objects.ImportGeometry"),
      ActImport("ImportHullCADAction", "HullCAD...", "Objects.ImportHullCAD"),
      ActImport("ImportSUSAction", "Hull Definition SUS...", "Objects.ImportSUS"),
      ActImport("ImportProteusDAMAction", "Proteus DAM...", "Objects.ImportProteus"),
      ActImport("ImportNapaOffsetAction", "NAPA Offset Table...", "Objects.ImportNapaOffset"),
      ActImport("ImportCSVAction", "CSV (Polylines)...", "Objects.ImportCSV"),
      ActImport("ImportAutoSHIPAction", "AutoSHIP/GHS GF...", "Objects.ImportGF"),
      ActImport("ImportAutoCADAction", "AutoCAD DXF...", "Objects.ImportDXF"),
      ActImport("ImportIGESAction", "IGES 5.0...", "Objects.ImportIGES"),
      ActImport("ImportDefcarAction", "Defcar - ShipGEN...", "Objects.ImportShipGEN"),
      ActImport("ImportStereolithographyAction", "Stereolithography STL...", "Objects.ImportSTL"),
      ActImport("ImportAnsysAction", "Ansys Element Script...", "Objects.ImportANSYS"),
      ActImport("ImportInventorAction", "Open Inventor IV (Basic)...", "Objects.ImportOpenInventor"),
      ActImport("ImportFastshipAction", "FastShip SRF...", "Objects.ImportFastShip"),
      ActImport("ImportIDFAction", "IMSA IDF...", "Objects.ImportIDF"),
      ActImport("ImportIMSOffsetsAction", "IMS Offsets OFF...", "Objects.ImportIMS"),
      ActImport("ImportTribonCompartmentsAction", "Tribon/AVEVA Marine 12 Compartments...", "Objects.ImportCXML"),
      ActImport("ImportBritfairAction", "Tribon/AVEVA Marine 12 Britfair...", "Objects.ImportBritFair"),
      ActImport("ImportACISAction", "ACIS (Autodesk/Tribon/AVEVA Initial Design)...", "Objects.ImportACIS"),
      ActImport("ImportArchimedesMBAction", "ArchimedesMB...", "Objects.ImportArchimedesMB"),
      ActImport("ImportSeasafeAction", "Seasafe Hull Surface Definition...", "Objects.ImportSeasafe"),
      ActImport("ImportNAPASurfaceAction", "NAPA Curve/Surface Definition...", "Objects.ImportNapaSurface"),
      ActImport("ImportVRMLAction", "VRML...", "Objects.ImportVRML"),
      ActImport("ImportMichletAction", "Michlet...", "Objects.ImportMichlet"),
      ActImport("ImportWolfsonLFHAction", "Wolfson Unit Offsets LFH...", "Objects.ImportWolfsonLFH"),
      ActImport("ImportAQWALinAction", "AQWA LIN File...", "Objects.ImportAqwaLIN", false),
      ActImport("ImportAQWADatAction", "AQWA DAT File...", "Objects.ImportAqwaDAT", false),
      // Export menu, in menu order.
      ActExport("ExportSUSAction", "Hull Definition SUS...", "Objects.ExportSUS"),
      ActExport("ExportProteusAction", "Proteus DAM && SUS...", "Objects.ExportProteus"),
      ActExport("ExportAutoShipGFAction", "AutoSHIP GF...", "Objects.ExportGF"),
      ActExport("ExportAutoCADDXFAction", "AutoCAD DXF...", "Objects.ExportDXF"),
      ActExport("ExportIGESAction", "IGES 5.0...", "Objects.ExportIGES"),
      ActExport("ExportFastShipAction", "FastShip SRF...", "Objects.ExportFastShip"),
      ActExport("ExportIMSOffsetAction", "IMS Offsets OFF...", "Objects.ExportIMS"),
      ActExport("ExportANSYSAction", "ANSYS Element Script...", "Objects.ExportANSYS"),
      ActExport("ExportGridGenAction", "GridGen Glyph...", "Objects.ExportGridGen"),
      ActExport("ExportBritfairAction", "Tribon/AVEVA Initial Design Britfair...", "Objects.ExportBritFair",
                "CanExportBritFair"),
      ActExport("ExportLinesMacroAction", "Tribon/AVEVA Initial Design Lines Macro...", "Objects.ExportLinesMacro"),
      ActExport("ExportACISAction", "ACIS (Autodesk/Tribon/AVEVA Initial Design)...", "Objects.ExportACIS"),
      ActExport("ExportSeasafeAction", "Seasafe Hull Surface Definition...", "Objects.ExportSeasafe"),
      ActExport("ExportNapaAction", "NAPA Curve/Surface Definition...", "Objects.ExportNapaSurface",
                "CanExportNapaSurface"),
      ActExport("ExportVRMLAction", "VRML...", "Objects.ExportVRML"),
      ActExport("ExportMichletAction", "Michlet...", "Objects.ExportMichlet"),
      ActExport("ExportWolfsonLFHAction", "Export Wolfson Unit Offsets LFH...", "Objects.ExportWolfsonLFH",
                "CanExportWolfsonLFH", "Wolfson Unit Offsets LFH...", true),
      ActExport("ExportAqwaLinAction", "AQWA LIN File...", "Objects.ExportAqwaLIN", "CanExportAqwaLIN"),
      ActExport("ExportAqwaDatAction", "AQWA DAT File...", "Objects.ExportAqwaDAT", "CanExportAqwaDAT"),
      ActExport("ExportWindowsBitmapAction", "Windows Bitmap...", "Objects.ExportWindowsBitmap"),
      ActExport("ExportWindowsMetafileAction", "Windows Metafile...", "Objects.ExportWindowsMetafile"),
      // Document-window operations.
      ActDocument("SaveAction", "&Save", "File", "Save", "Ctrl+S"),
      ActDocument("SaveAsAction", "Save &As...", "File", "SaveAs"),
      ActDocument("SaveIncrementalAction", "Increment and Save", "File", "SaveIncremental", {}, "SaveIncremental"),
      ActDocument("PrintAction", "Print...", "File", "PrintView", "Ctrl+P"),
      ActDocument("PrintPreviewAction", "Print Preview...", "File", "PrintPreview"),
      ActDocument("PrintToScaleAction", "Print to Scale...", "File", "PrintToScale", {}, "PrintToScale"),
      ActDocument("UndoAction", "Undo", "ToolBar", "Undo", "Ctrl+Z"),
      ActDocument("RedoAction", "Redo", "ToolBar", "Redo", "Shift+Ctrl+Z"),
      ActDocument("CopyAction", "&Copy", "ToolBar", "Copy", "Ctrl+C"),
      ActDocument("PasteAction", "&Paste", "ToolBar", "Paste", "Ctrl+V"),
      ActDocument("DeleteAction", "&Delete", "ToolBar", "Delete", "Del"),
      ActDocument("CopyToWindowsClipboardAction", "Copy View to Windows Clipboard", "Misc", "CopyViewToClipboard", {},
                  "CopyViewToClipboard"),
      ActDocument("PasteGeometryFromWindowsClipboardAction", "Paste Geometry From Windows Clipboard...", "Misc",
                  "PasteGeometryFromClipboard", {}, "PasteGeometryFromClipboard"),
      ActDocument("ZoomInAction", "Zoom In", "ToolBar", "ZoomIn"),
      ActDocument("ZoomOutAction", "Zoom Out", "ToolBar", "ZoomOut"),
      ActDocument("ZoomAllAction", "Zoom All", "ToolBar", "ZoomAll"),
      ActDocument("ZoomSelectionAction", "Zoom to Selection", "ToolBar", "ZoomSelection"),
      ActDocument("ZoomPreviousAction", "Zoom Previous", "ToolBar", "ZoomPrevious"),
      ActDocument("ViewWaterlinesActions", "View Waterlines", "ToolBar", "ViewXY", "Alt+W"),
      ActDocument("ViewSectionsActions", "Sections View", "ToolBar", "ViewYZ", "Alt+S"),
      ActDocument("ViewButtocksActions", "View Buttocks", "ToolBar", "ViewXZ", "Alt+B"),
      ActDocument("ViewForeEndAction", "View from Forward", "ToolBar", "ViewForward"),
      ActDocument("ViewAftEndAction", "View from Aft", "ToolBar", "ViewAft"),
      ActDocument("PerspectiveAction", "Toggle Parallel/Perspective View Projections", "ToolBar", "Perspective"),
      ActDocument("SelectAllAction", "Select All", "ToolBar", "SelectAll", "Ctrl+A"),
      ActDocument("SelectNoneAction", "Select None", "ToolBar", "SelectNone", "Ctrl+N"),
      ActDocument("SelectInvertAction", "Invert Selection", "ToolBar", "SelectInvert", "Ctrl+I"),
      ActDocument("ToggleEditAction", "ToggleEditAction", "ToolBar", "ToggleEditing", "F2"),
      ActDocument("ShowObjectAction", "Show Selected/All Elements", "ToolBar", "ShowEntities"),
      ActDocument("RenderObjectAction", "Render Selected/All Elements", "ToolBar", "RenderEntities"),
      ActDocument("HideObjectAction", "Hide Selected/All Elements", "ToolBar", "HideEntities"),
      ActDocument("ShowAllAction", "Show All Elements", "ToolBar", "ShowAll"),
      ActDocument("HideAllObjectsAction", "Hide All Elements", "ToolBar", "HideAll"),
      ActDocument("HideSelectedObjectsAction", "Hide Selected Elements", "ToolBar", "HideSelected", "Ctrl+H"),
      ActDocument("HideUnselectedObjectsAction", "Hide Unselected Elements", "ToolBar", "HideUnselected", "Ctrl+U"),
      ActDocument("TranslateAction", "Translate Selection", "ToolBar", "MoveTransform", {}, "MoveTransform"),
      ActDocument("ScaleAction", "Scale Selection", "ToolBar", "ScaleTransform", {}, "ScaleTransform"),
      ActDocument("RotateAction", "Rotate Selection", "ToolBar", "RotateTransform", {}, "RotateTransform"),
      ActDocument("MirrorAction", "Mirror Selection", "ToolBar", "MirrorTransform", {}, "MirrorTransform"),
      ActDocument("HydrostaticsCurvesAction", "Hydrostatic Curves...", "Analysis", "HydrostaticCurves", {},
                  "HydrostaticCurves", "HydrostaticsCurvesEnabled"),
      ActDocument("CrossCurvesAction", "Cross Curves...", "Analysis", "CrossCurves", {}, "CrossCurves",
                  "CrossCurvesEnabled"),
      ActDocument("SectionAreaCurvesAction", "Section Area Curves...", "Analysis", "SectionAreaCurves", {},
                  "SectionAreaCurves", "SectionAreaCurvesEnabled"),
      ActDocument("FreeBodyHydrostaticsAction", "Floating Position and GZ...", "Analysis",
                  "FreeFloatandGZHydrostatics", {}, "FreeFloatandGZHydrostatics",
                  "FreeFloatandGZHydrostaticsEnabled"),
      ActDocument("EntityExtentsAction", "Extents...", "Analysis", "EntityExtents", {}, "EntityExtents"),
      ActDocument("AreaCentreAction", "Areas and Centres...", "Analysis", "AreaAndCentres", {}, "AreaAndCentres"),
      ActDocument("VolumesCentresAction", "Volumes and Centres...", "Analysis", "VolumeAndCentres", {},
                  "VolumeAndCentres"),
      ActDocument("PermeabilityPlotAction", "Permeability Plot...", "Analysis", "PermeabilityPlot", {},
                  "PermeabilityPlot"),
      ActDocument("HullFormTransformationAction", "Hull Transformation", "Analysis", "HullTransformations"),
      ActDocument("ImageEditorAction", "Image Editor", "ImageEditor", "ImageEditor", {}, "ImageEditor"),
      ActDocument("MinibarPropertiesAction", "Minibar Properties", "Misc", "MinibarProperties", {},
                  "MinibarProperties"),
      // Interaction modes.
      ActMode("ZoomAction", "Zoom", "ZoomReal"),
      ActMode("ZoomWindowAction", "Zoom Window", "ZoomWindow"),
      ActMode("PanAction", "Pan", "Pan"),
      ActMode("RotateViewAction", "Rotate", "Rotate"),
      ActMode("SelectEditAction", "Select and Edit", "Select"),
      // Tool windows.
      ActTool("SelectionDockerAction", "Entities Selection", "SelectionForm", "F11"),
      ActTool("PropertiesAction", "Entity Attributes", "EntityForm", "F10"),
      ActTool("ConsoleAction", "Console", "ConsoleForm"),
      ActTool("CalculatorAction", "Calculator", "CalculatorForm"),
      ActTool("MacroEditorAction", "Macro Editor", "TextEditorFloatForm"),
      ActTool("HelpAction", "Help", "HelpForm"),
      ActTool("IsophotesAction", "Isophotes", "IsophotesForm"),
      ActTool("CurvatureScaleAction", "Curvature Scaling", "PorcupineForm"),
      ActTool("HydrostaticsAction", "Hydrostatics", "HydrostaticsFloatForm"),
      ActTool("SectionAreaAction", "Section Area Curve", "SectionAreaFloatForm"),
      ActTool("ErrorsAction", "Modelling Errors", "ErrorsForm"),
      ActTool("ParametersAction", "Crossnet Parameters", "ParametersForm"),
      ActTool("OpeningsAction", "Openings", "OpeningsForm"),
      ActTool("GroupsAction", "Groups", "GroupsForm"),
      ActTool("HierarchyAction", "Compartment Hierarchy", "HierarchyForm"),
      ActTool("PermeabilitiesAction", "Compartment Permeabilities", "PermeabilityForm"),
      ActTool("SpaceDivisionsAction", "Subdivision Arrangement...", "SpaceDivisionsForm"),
      // Snapping.
      ActSnap("PointSnapAction", "Snap to Points", "stPoint"),
      ActSnap("SnapCircleArcCentreAction", "Snap to Circle/Arc Centre", "stCentre"),
      ActSnap("MidPointSnapAction", "Snap to Line Segment Mid-Point", "stMidPoint"),
      ActSnap("CurveSnapAction", "Snap onto Curves", "stCurve"),
      ActSnap("SurfaceEdgeSnapAction", "Snap onto Surface Edges", "stSurfaceEdge"),
      ActSnap("SurfaceListSnapAction", "Snap to BSpline Surface List", "stSurfaceList"),
      ActSnap("PolylineListSnapAction", "Snap to Polyline List", "stPolylineList"),
      ActSnap("PolygonListSnapAction", "Snap to Polygon List Vertices", "stPolygonList"),
      ActSnap("ImageSnapAction", "Snap to Image Contents", "stImage"),
      ActSnap("CloudPointSnapAction", "Snap to Cloud Points", "stCloudPoint"),
      ActSnap("ProjectSnapPointsActions", "Project Snap Points on to Edit Plane", "stProjectSnapPoints"),
      ActShell("ToggleSnappingAction", "Toggle Snapping", "Snapping", "ToggleSnapping", "F3"),
      // Highlighting.
      ActHighlight("PolylineHighlightAction", "Highlight Polylines", "hgPolyline"),
      ActHighlight("CurveHighlightAction", "Highlight Curves", "hgCurve"),
      ActHighlight("BSplineCurveHighlightAction", "Highlight BSpline Curves", "hgBSplineCurve"),
      ActHighlight("CrossnetCurveHighlightAction", "Highlight Crossnet Curves", "hgCrossnetCurve"),
      ActHighlight("SurfaceHighlightAction", "Highlight Surfaces", "hgSurface"),
      ActHighlight("MeshHighlightAction", "Highlight Meshes", "hgMesh"),
      ActHighlight("BSplineSurfaceHighlightAction", "Highlight BSpline Surfaces", "hgBSplineSurface"),
      ActHighlight("PolylineListHighlightAction", "Highlight Polyline Lists", "hgPolylineList"),
      ActHighlight("PolygonHighlightAction", "Highlight Polygon Lists", "hgPolygons"),
      ActShell("ToggleHighlightingAction", "Toggle Highlighting", "Highlighting", "ToggleHighlighting"),
      // Elastic editing of the curve network.
      ActElastic("ElasticOffAction", "Elastic Off", "emOff"),
      ActElastic("ElasticCurvesAction", "Elastic Curves", "emOnCurves"),
      ActElastic("ElasticControlPointsAction", "Elastic Control Points", "emOnChange"),
      // File, window and help.
      ActShell("NewFileAction", "&New", "File", "New"),
      ActShell("OpenFileAction", "&Open...", "File", "Open", "Ctrl+O"),
      ActShell("ExitAction", "E&xit", "File", "Exit", "Alt+F4"),
      ActShell("PrinterSettingsAction", "Printer Settings...", "File", "PrinterSettings"),
      ActShell("WindowCascade1", "&Cascade", "Window", "Cascade"),
      ActShell("WindowTileHorizontal1", "Tile &Horizontally", "Window", "TileHorizontal"),
      ActShell("WindowTileVertical1", "&Tile Vertically", "Window", "TileVertical"),
      ActShell("WindowClose1", "C&lose", "Window", "Close", "Ctrl+F4"),
      ActShell("HelpContents", "Contents", "Help", "HelpContents"),
      ActShell("AboutAction", "About...", "Help", "About"),
      ActShell("WebsiteAction", "Hulvane Website...", "Help", "Website"),
      ActShell("HulvaneWebpageAction", "On the Web", "Hulvane", "Website"),
      ActShell("HelpOverviewAction", "Overview", "Help", {}),
      ActShell("UpdatesAction", "Hulvane Updates", "Hulvane", {}),
      ActShell("StatusBarAction", "Show Status Bar", "Misc", {}),
      ActShell("ShowDockersInformationAction", "ShowDockersInformation", "Debug", "ShowDockersInformation",
               "Shift+Ctrl+D"),
      ActShell("ShowUndoInformationAction", "ShowUndoInformationAction", "Debug", "ShowUndoInformation",
               "Shift+Ctrl+U"),
  };
}

// The needs registered so far. A static inside a function is built on its first use, so a
// subsystem can register while global objects are still being set up, whatever the order of the
// source files. Being a set, it keeps one entry for a need that is provided twice. Callers get the
// set itself, not a copy, and there is no lock around it.
std::set<std::string>& ProvidedNeeds() {
  static std::set<std::string> Needs;
  return Needs;
}

} // namespace

// The one table of the run. It is built on the first call and not changed afterwards, which is why
// references, pointers and indices taken from it stay good until the program ends.
const std::vector<TActionInfo>& ActionTable() {
  static const std::vector<TActionInfo> Table = MakeActionTable();
  return Table;
}

// Looks through the rows from the first one and compares names exactly, case included:
// "ImportAQWALinAction" is found, "ImportAqwaLinAction" is not, though the export row is spelled
// "ExportAqwaLinAction". The first row, DelftAction, has index 0, so a result must be tested
// against 0 with less-than and not for being zero. An index is no lasting identity: a row inserted
// in the table moves all those after it.
int ActionIndex(std::string_view AName) {
  const std::vector<TActionInfo>& Table = ActionTable();
  for (size_t I = 0; I < Table.size(); ++I)
    if (Table[I].Name == AName) return static_cast<int>(I);
  // Not an error here; the caller decides what an unknown name means.
  return -1;
}

// The same search as ActionIndex, giving the row instead of its number. The pointer goes into the
// shared table, so the caller must not delete it and may keep it, but has to test it for null
// first.
const TActionInfo* FindAction(std::string_view AName) {
  const int Index = ActionIndex(AName);
  // The test comes before the cast because -1 turned into size_t would be a huge index far beyond
  // the table.
  return Index < 0 ? nullptr : &ActionTable()[static_cast<size_t>(Index)];
}

// The menu's own order and grouping, kept apart from the table. The names must match table rows
// letter for letter, since a wrong one compiles and is noticed only when FindAction returns null.
// A new import therefore needs two entries: its ActImport row and its name here. The actions
// themselves stand in the same order in both places, which nothing enforces.
const std::vector<std::string_view>& ImportMenuItems() {
  static const std::vector<std::string_view> Items{
      "ImportImageAction", "", "ImportGeometryAction", "ImportHullCADAction", "ImportSUSAction",
      "ImportProteusDAMAction", "ImportNapaOffsetAction", "ImportCSVAction", "", "ImportAutoSHIPAction",
      "ImportAutoCADAction", "ImportIGESAction", "ImportDefcarAction", "ImportStereolithographyAction",
      "ImportAnsysAction", "ImportInventorAction", "ImportFastshipAction", "ImportIDFAction",
      "ImportIMSOffsetsAction", "ImportTribonCompartmentsAction", "ImportBritfairAction", "ImportACISAction",
      "ImportArchimedesMBAction", "ImportSeasafeAction", "ImportNAPASurfaceAction", "ImportVRMLAction",
      "ImportMichletAction", "ImportWolfsonLFHAction", "ImportAQWALinAction", "ImportAQWADatAction"};
  return Items;
}

// The export counterpart of ImportMenuItems, with the same duty to keep names equal to the table.
// Spellings do not carry over from the import side: it is "ImportAutoSHIPAction" there and
// "ExportAutoShipGFAction" here. The two Windows picture formats form the last group, after the
// file formats for geometry.
const std::vector<std::string_view>& ExportMenuItems() {
  static const std::vector<std::string_view> Items{
      "ExportSUSAction", "ExportProteusAction", "", "ExportAutoShipGFAction", "ExportAutoCADDXFAction",
      "ExportIGESAction", "ExportFastShipAction", "ExportIMSOffsetAction", "ExportANSYSAction",
      "ExportGridGenAction", "ExportBritfairAction", "ExportLinesMacroAction", "ExportACISAction",
      "ExportSeasafeAction", "ExportNapaAction", "ExportVRMLAction", "ExportMichletAction",
      "ExportWolfsonLFHAction", "ExportAqwaLinAction", "ExportAqwaDatAction", "", "ExportWindowsBitmapAction",
      "ExportWindowsMetafileAction"};
  return Items;
}

// A plain list of names which the other functions here do not consult. ImportMichletAction, for
// one, is still in ImportMenuItems, is still returned by ActionsOfKind(akImport) and can still be
// available, so code that builds menus or lists has to take these names out itself. Removing a
// name here is enough to stop the hiding; the table row needs no change.
const std::vector<std::string_view>& HiddenActions() {
  // The E57 import is not among them: its wizard answers "cme57Conversion" whenever the windows
  // are installed.
  static const std::vector<std::string_view> Names{
      "ImportMichletAction",   "ExportMichletAction", "CreateDamageCaseAction", "EditSpaceArrangementAction",
      "ImportAQWALinAction",   "ImportAQWADatAction", "ExportAqwaLinAction",    "ExportAqwaDatAction"};
  return Names;
}

// Goes by Kind and not by category, and keeps table order: akElastic gives ElasticOffAction,
// ElasticCurvesAction and ElasticControlPointsAction. ToggleSnappingAction has the category
// "Snapping" but is a shell action, so it comes with akShell and is absent from akSnap. A kind
// without rows gives an empty list. Hidden and unavailable actions are included. The vector
// belongs to the caller, while the names in it refer to text that lasts as long as the program.
std::vector<std::string_view> ActionsOfKind(TActionKind AKind) {
  std::vector<std::string_view> Names;
  for (const TActionInfo& Action : ActionTable())
    if (Action.Kind == AKind) Names.push_back(Action.Name);
  return Names;
}

namespace {

// Counts changes to the registrations, not the needs in the set: it also rises when a need is
// provided again or the set is cleared. A function static for the same reason as ProvidedNeeds,
// since registering touches both.
uint64_t& RegistrationsGeneration() {
  static uint64_t Generation = 0;
  return Generation;
}

} // namespace

// Meant for comparison with a value kept from before. If a caller saw 4 and now reads 5, something
// was registered or cleared in between and its results from ActionAvailable need working out
// again; the number says nothing about which action changed.
uint64_t ActionRegistrations() { return RegistrationsGeneration(); }

// Can be called without touching the set of needs, which makes callers that compare the count look
// again. It does not by itself change what ActionAvailable returns.
void NoteActionRegistrations() { ++RegistrationsGeneration(); }

// Called with the exact text a row holds as its need: the command for command, import and export
// rows, the form name for tool windows. A text that no row uses is accepted silently and makes
// nothing available, so a misspelling here leaves the action off without a message.
void ProvideActionNeed(const std::string& AName) {
  ProvidedNeeds().insert(AName);
  // Raised after the insert, so that whoever sees the new count also finds the new need in the
  // set. It rises even if the name was there already, which costs a caller one needless refresh.
  NoteActionRegistrations();
}

// The view is turned into a std::string because a std::set<std::string> with its default ordering
// looks up keys of that type only. The comparison is exact, with no folding of case.
bool ActionNeedProvided(std::string_view AName) { return ProvidedNeeds().count(std::string(AName)) > 0; }

// Withdraws all needs at once; there is no call to take back a single one. Rows with an empty
// need, such as SaveAction or the shell actions, stay available, while the others wait until their
// need is provided again.
void ClearActionNeeds() {
  ProvidedNeeds().clear();
  // The counter goes on rising and is not set back to 0 with the set. A reset could bring it back
  // to a number a caller has kept, and the change would then go unseen.
  NoteActionRegistrations();
}

// An empty need means the action depends on no subsystem. UndoAction is thus available at once,
// whereas MirrorAction has to wait for "MirrorTransform". The row's test, such as
// "CrossCurvesEnabled", is not evaluated here, nor is HiddenActions looked at: true means that the
// needed routine is registered, not that the action applies to the present document or should be
// shown.
bool ActionAvailable(const TActionInfo& AAction) { return AAction.Needs.empty() || ActionNeedProvided(AAction.Needs); }

} // namespace hulvane
