#include "app/ui/EntityFrameRegistration.h"

#include "app/ActionTable.h"
#include "app/DocumentOperations.h"
#include "app/DocumentRoutines.h"
#include "model/document/GeometryInterface.h"

#include "controls/ExportSelection.h"
#include "controls/ui/ExportSelectionForm.h"
#include "crossnet/entities/ui/CNCurveCreatorFrames.h"
#include "crossnet/entities/ui/CNCurveFrame.h"
#include "crossnet/entities/ui/CNLSCurveFitFrame.h"
#include "crossnet/entities/ui/CNLeastSquaresIntersectionFrame.h"
#include "crossnet/entities/ui/CNFairingFrame.h"
#include "crossnet/entities/ui/CNSurfaceFrame.h"
#include "crossnet/entities/ui/CNSurfaceSetFrames.h"
#include "crossnet/entities/ui/CNLoftingFrame.h"
#include "crossnet/entities/ui/CNTopologyPointFrame.h"
#include "crossnet/entities/ui/CNCurveSelectFrame.h"
#include "entities/curves/ui/CurveEntityFrames.h"
#include "entities/curves/ui/FramesFrame.h"
#include "entities/surfaces/ui/SurfaceEntityFrames.h"
#include "exchange/cad/ui/IGESForm.h"
#include "exchange/ship/ui/AQWADlg.h"
#include "exchange/ship/ui/ExportSeasafeForm.h"
#include "exchange/ship/ui/LinesExportForm.h"
#include "exchange/ship/ui/GFExportDlg.h"
#include "exchange/ship/ui/BritFairForm.h"
#include "app/HulvaneSettings.h"
#include "exchange/ship/ui/OFFFileForm.h"
#include "exchange/ship/ui/NapaImportForm.h"
#include "exchange/ship/ui/SusPropForm.h"
#include "exchange/cad/ui/ViewPictures.h"
#include "hullgen/monohull/ui/CNLoftGenerationFrame.h"
#include "hullgen/monohull/ui/CNMonohullInitialSizingFrame.h"
#include "images/ui/ImageEditorForm.h"
#include "images/ui/ImagePlaneFrames.h"
#include "hullgen/parametric/entities/ui/HullGeneratorFrames.h"
#include "hullgen/parametric/entities/ui/WiroFrameRegistration.h"
#include "hullgen/monohull/ui/CNMonohullFormCurvesFrame.h"
#include "model/ui/DefaultGeometryFrame.h"
#include "pointcloud/ui/CloudPointFrames.h"
#include "app/ui/TreeSelectionDialog.h"
#include "spaces/GeoSpaceArrangement.h"
#include "spaces/ui/CreateDivisionFrame.h"
#include "spaces/ui/DamageCaseFrames.h"
#include "spaces/ui/DivisionFrame.h"
#include "spaces/ui/GroupFrame.h"
#include "spaces/ui/OpeningFrame.h"
#include "spaces/ui/MultiSpaceSelectFrame.h"
#include "spaces/ui/SpaceContentsForms.h"
#include "transform/crossnet/ui/CFTTransformationFrame.h"
#include "transform/ui/HullTransformFrame.h"

namespace hulvane {

void RegisterAllEntityFrames() {
  RegisterModelFrames();
  RegisterCurveEntityFrames();
  RegisterFramesFrames();
  RegisterSurfaceEntityFrames();
  RegisterCNLSCurveFitFrame();
  RegisterCNCurveCreatorFrames();
  RegisterCNLeastSquaresIntersectionFrame();
  RegisterCNFairingFrame();
  RegisterCNSurfaceFrames();
  RegisterCNSurfaceSetFrames();
  RegisterCNLoftingFrame();
  RegisterCNTopologyPointFrame();
  RegisterCNCurveSelectFrame();
  RegisterCNCurveFrame();
  RegisterCNLoftGenerationFrame();
  RegisterWiroFrames();
  RegisterHullGeneratorFrames();
  RegisterCNMonohullFormCurvesFrame();
  RegisterCNMonohullInitialSizingFrame();
  RegisterHullTransformFrame();
  RegisterCFTTransformationFrame();
  RegisterCloudPointFrames();
  // The sampling window and the text and E57 import wizards are installed with the frames: only
  // now can their commands be answered.
  ProvideActionNeed("cmCloudPointFromSurface");
  ProvideActionNeed("cmCloudPointConversion");
  ProvideActionNeed("cme57Conversion");
  RegisterDocumentTest("CreateCloudPointsFromSurfaceEnabled",
                       [](TGeometryInterface& ADocument) { return CreateCloudPointsFromSurfaceEnabled(ADocument); });
  RegisterDivisionFrame();
  RegisterGroupFrame();
  RegisterOpeningFrame();
  RegisterCreateDivisionFrame();
  RegisterMultiSpaceSelectFrame();
  // Damage cases and their creator; the material library and space contents windows, whose
  // spaces are chosen in the entity tree.
  RegisterDamageCaseFrames();
  RegisterSpaceContentsForms();
  TGeoSpaceArrangement::SelectSpacesHook() = [](TGeometryList& AList, TSpaceSelectionItems& AItems) {
    TTreeSelectionDialog Dialog(&AList, {&GeometryBaseClass()},
                                [](TGeometry& G) { return G.Style().Contains(gsHasHydrostatics); });
    for (const TSpaceSelectionItem& I : AItems) Dialog.Items().SetSelectionByGeometry(I.Space, I.Selected);
    if (!Dialog.Execute()) return false;
    for (TSpaceSelectionItem& I : AItems) I.Selected = Dialog.Items().GetSelectionByGeometry(I.Space);
    return true;
  };
  images::RegisterImagePlaneFrames();
  // The picture editor: the document window's command opens it empty, a plane's command on it.
  images::RegisterImageEditor();
  // The picture editor keeps its place in the program's settings file, as the main window does.
  images::TImageEditorForm::PositionSettingsFile() = [] {
    return HulvaneSettings() != nullptr ? HulvaneSettings()->FileName() : std::string();
  };
  ProvideActionNeed("ImageEditor");
  RegisterDocumentRoutine("ImageEditor", [](TGeometryInterface& ADocument) {
    images::TImageEditorForm::CreateImageEditor(&ADocument, nullptr);
  });
  // The exports of DXF, IGES and ACIS ask about the selection in this dialog.
  SetExportSelectionQuestion(ShowExportSelectionDialog);
  // The interactive IGES export asks for its units, author and organisation in this form.
  RegisterIGESForm();
  RegisterNapaImportForm();
  RegisterExportSeasafeForm();
  // The panel model export completes and saves the model in its window.
  RegisterAQWAForm();
  // The lines macro export draws in the program's view colours.
  RegisterLinesExportForm([] {
    const THulvaneSettings* Settings = HulvaneSettings();
    TLinesExportColors Colors;
    if (Settings != nullptr) {
      Colors.Back = Settings->BackColor;
      Colors.Select = Settings->SelectColor;
      Colors.Draw = Settings->DrawColor;
      Colors.NonEdit = Settings->NonEditColor;
    }
    return Colors;
  });
  RegisterGFExportDlg();
  // The fairing file's form shows the sections in the user's view colours.
  RegisterBritFairForm();
  BritFairViewerColorsSource() = [] { return HulvaneSettings()->ViewerColors(); };
  RegisterOFFFileForm();
  RegisterSusPropForm();
  // The pictures of the view need the document's window: only now can their commands run.
  RegisterViewPictureExports();
  ProvideActionNeed("Objects.ExportWindowsBitmap");
  ProvideActionNeed("Objects.ExportWindowsMetafile");
}

} // namespace hulvane
