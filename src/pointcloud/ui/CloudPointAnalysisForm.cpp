/*
 * Builds a dialog that shows a surface fit analysis in a 3D view beside panels for visibility,
 * statistics and shading. The visualisation's state, which is whole analysis, one patch or one
 * point, drives most of the form: a click, a step or a toolbar button changes it, after which the
 * zoom, the button checks and the statistics are brought in line. Shading controls write to the
 * analysis and redraw the view, while UpdateForm copies the analysis back into the controls with
 * FUpdating set. LoadObjects has to run before the view has anything to draw.
 */
#include "pointcloud/ui/CloudPointAnalysisForm.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

#include <exception>

#include "controls/ui/ZtColorPanel.h"
#include "controls/ui/ZtProgressPopup.h"
#include "foundation/Formatting.h"
#include "foundation/PlatformServices.h"
#include "pointcloud/CloudPointManager.h"
#include "pointcloud/analysis/SurfaceFitShading.h"
#include "view3d/ui/OpenGLViewWidget.h"

namespace hulvane {

namespace {

// Pixels within which the mouse highlights a patch or a point.
constexpr int ScreenDistance = 30;

// The order is shared with the row numbers in UpdateStatistics. The first four apply to a patch as
// well as a point; the last three are shown for a point only, so they have to stay at the end.
const char* const StatisticCaptionTexts[7] = {"Mean Offset:",  "Standard Deviation:", "Min Offset:",
                                              "Max Offset:",   "Sample Count:",       "Window Length:",
                                              "Window Width:"};

struct TViewOption {
  const char* Heading; // a heading above the box, or nullptr
  const char* Caption;
  TSurfaceFitVisualisationOption Option;
};
// A heading is given only on the first option of its group, and the boxes appear in this order.
// Each box is tied to its option by value, so rows can be moved without changing what a box
// switches.
const TViewOption ViewOptions[] = {
    {"Overview", "Cloud Points", voPoints},
    {nullptr, "Map Volumes", voMap},
    {nullptr, "Analysis Shading", voPatchAnalysis},
    {nullptr, "Mean Patch Surface", voPatchMeanSample},
    {"Patch", "Surface Normals", voPatchNormals},
    {nullptr, "Mesh Collection Window/Box", voPatchWindow},
    {nullptr, "Sample Collection Windows", voPatchSampleWindows},
    {nullptr, "Min/Max/Mean/Standard Deviation", voPatchSampleAnalysis},
    {"Point", "Min/Max/Mean/Standard Deviation", voSampleAnalysis},
    {nullptr, "Sample Collection Window", voSampleWindow},
    {nullptr, "Captured Map Volumes", voSampleVolumes},
    {nullptr, "Captured Cloud Points", voSamplePoints},
};

} // namespace

// Creates the widgets first and connects them afterwards. The form can exist before LoadObjects,
// so handlers that use the visualisation or the analysis test for it and do nothing while it is
// absent.
TCloudPointAnalysisForm::TCloudPointAnalysisForm(QWidget* AParent)
    : QDialog(AParent), FProgress(std::make_unique<TZtPopupProgress>()) {
  setObjectName("CloudPointAnalysisForm");
  setWindowTitle("Surface / Cloud Point Analysis");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(2, 2, 2, 2);
  auto* ToolBar = new QToolBar(this);
  ToolBar->setObjectName("ToolBar");
  Layout->addWidget(ToolBar);
  // An action group is exclusive by default, so choosing one mouse mode unchecks the one before
  // it.
  auto* Modes = new QActionGroup(this);
  auto Add = [&](const char* AName, const char* ACaption, const char* AHint, bool ARadio) {
    QAction* A = ToolBar->addAction(ACaption);
    A->setObjectName(AName);
    A->setToolTip(AHint);
    if (ARadio) {
      A->setCheckable(true);
      Modes->addAction(A);
    }
    return A;
  };
  // View Controls
  RotateViewAction = Add("RotateViewAction", "Rotate View", "Interactive Rotate View", true);
  PanAction = Add("PanAction", "Pan", "Interactive Pan", true);
  ZoomAction = Add("ZoomAction", "Zoom", "Interactive Zoom", true);
  ZoomAllAction = Add("ZoomAllAction", "Zoom All", "Zoom All", false);
  ZoomInAction = Add("ZoomInAction", "Zoom In", "Zoom In", false);
  ZoomOutAction = Add("ZoomOutAction", "Zoom Out", "Zoom Out", false);
  ZoomRectangleAction = Add("ZoomRectangleAction", "Zoom Window", "Drag Zoom Rectangle", true);
  ZoomPreviousAction = Add("ZoomPreviousAction", "Zoom Previous", "Zoom to Previous View", false);
  ToolBar->addSeparator();
  // Analysis Selection
  SelectPatchPointAction = Add("SelectPatchPointAction", "Select Patch/Point", "Select Patch or Select Point", true);
  PreviousPatchAction = Add("PreviousPatchAction", "Previous Patch", "Select Previous Patch", false);
  NextPatchAction = Add("NextPatchAction", "Next Patch", "Select Next Patch", false);
  VisualisePatchAction = Add("VisualisePatchAction", "Visualise Patch", "Visualise Selected Patch", false);
  // Checkable but left out of the mode group: the check shows the visualisation state and must not
  // uncheck the current mouse mode.
  VisualisePatchAction->setCheckable(true);
  VisualisePointAction = Add("VisualisePointAction", "Visualise Point", "Visualise Selected Point", false);
  VisualisePointAction->setCheckable(true);
  ToolBar->addSeparator();
  // Analyse
  AnalyseSurfaceCloudAction =
      Add("AnalyseSurfaceCloudAction", "Analyse Surface/Cloud", "Analyse Surface with respect to Cloud", false);
  RotateViewAction->setChecked(true);

  auto* Splitter = new QSplitter(this);
  Layout->addWidget(Splitter, 1);
  auto* Scroll = new QScrollArea(Splitter);
  Scroll->setWidgetResizable(true);
  Scroll->setMinimumWidth(268);
  auto* Side = new QWidget(Scroll);
  Side->setObjectName("SidePanel");
  auto* SideLayout = new QVBoxLayout(Side);
  Scroll->setWidget(Side);

  auto* ViewGroup = new QGroupBox(" View ", Side);
  ViewGroup->setObjectName("ViewGroup");
  auto* ViewLayout = new QVBoxLayout(ViewGroup);
  for (const TViewOption& O : ViewOptions) {
    if (O.Heading != nullptr) ViewLayout->addWidget(new QLabel(QString("<b>%1</b>").arg(O.Heading)));
    auto* Box = new QCheckBox(O.Caption, ViewGroup);
    Box->setObjectName(QString("ViewOption%1").arg(O.Option));
    // Only the cloud box starts checked, matching the option LoadObjects switches on. The signal
    // is connected afterwards, so this call reaches no handler.
    Box->setChecked(O.Option == voPoints);
    ViewLayout->addWidget(Box);
    const TSurfaceFitVisualisationOption Option = O.Option;
    connect(Box, &QCheckBox::toggled, this, [this, Option](bool On) {
      if (!FVisualisation) return;
      FVisualisation->SetOption(Option, On);
      View->Render();
    });
  }
  SideLayout->addWidget(ViewGroup);

  StatisticsGroup = new QGroupBox("Statistics (Point)", Side);
  StatisticsGroup->setObjectName("StatisticsGroup");
  auto* StatisticsLayout = new QGridLayout(StatisticsGroup);
  for (int I = 0; I < 7; ++I) {
    StatisticCaptions[I] = new QLabel(StatisticCaptionTexts[I], StatisticsGroup);
    StatisticValues[I] = new QLabel("0.0000", StatisticsGroup);
    StatisticValues[I]->setObjectName(QString("StatisticValue%1").arg(I));
    StatisticValues[I]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    StatisticsLayout->addWidget(StatisticCaptions[I], I, 0);
    StatisticsLayout->addWidget(StatisticValues[I], I, 1);
  }
  SideLayout->addWidget(StatisticsGroup);

  auto* ShadingGroup = new QGroupBox(" Analysis Shading", Side);
  ShadingGroup->setObjectName("ShadingGroup");
  auto* ShadingLayout = new QGridLayout(ShadingGroup);
  ShadingLayout->addWidget(new QLabel("Analysis:"), 0, 0);
  MeasureList = new QComboBox(ShadingGroup);
  MeasureList->setObjectName("MeasureList");
  ShadingLayout->addWidget(MeasureList, 0, 1);
  ToleranceCaption = new QLabel("Tolerance / Band Width:");
  ShadingLayout->addWidget(ToleranceCaption, 1, 0);
  ToleranceEdit = new QDoubleSpinBox(ShadingGroup);
  ToleranceEdit->setObjectName("ToleranceEdit");
  ToleranceEdit->setRange(0, 100);
  ToleranceEdit->setSingleStep(0.001);
  ToleranceEdit->setDecimals(3);
  // Without keyboard tracking, valueChanged comes when the entry is finished and not at each key,
  // so typing 0.125 does not redraw the view for 0.1 and 0.12 on the way.
  ToleranceEdit->setKeyboardTracking(false);
  ShadingLayout->addWidget(ToleranceEdit, 1, 1);
  BandedCheck = new QCheckBox("Banded", ShadingGroup);
  BandedCheck->setObjectName("BandedCheck");
  ShadingLayout->addWidget(BandedCheck, 2, 0, 1, 2);
  BandsCaption = new QLabel("Bands:");
  ShadingLayout->addWidget(BandsCaption, 3, 0);
  BandsEdit = new QSpinBox(ShadingGroup);
  BandsEdit->setObjectName("BandsEdit");
  BandsEdit->setRange(3, 100);
  BandsEdit->setKeyboardTracking(false);
  ShadingLayout->addWidget(BandsEdit, 3, 1);
  ShadingLayout->addWidget(new QLabel("Shading:"), 4, 0);
  ColorModelList = new QComboBox(ShadingGroup);
  ColorModelList->setObjectName("ColorModelList");
  ShadingLayout->addWidget(ColorModelList, 4, 1);
  ShadingLayout->addWidget(new QLabel("Colour 1:"), 5, 0);
  Colour1Panel = new TZtColorPanel(ShadingGroup);
  ShadingLayout->addWidget(Colour1Panel, 5, 1);
  ShadingLayout->addWidget(new QLabel("Colour 2:"), 6, 0);
  Colour2Panel = new TZtColorPanel(ShadingGroup);
  ShadingLayout->addWidget(Colour2Panel, 6, 1);
  SideLayout->addWidget(ShadingGroup);
  SideLayout->addStretch(1);

  View = new TOpenGLViewWidget(Splitter);
  View->setObjectName("View");
  View->setMinimumSize(400, 300);
  View->SetBackColor(0x000000);
  View->SetProjection(cmPerspective);
  Splitter->setStretchFactor(1, 1);

  View->OnRedraw = [this](TOpenGLViewCore&, IGraphics& G) {
    if (FVisualisation) FVisualisation->Draw(G);
  };
  View->OnMouseMove = [this](TOpenGLViewCore&, TShiftState, int X, int Y) {
    if (!FVisualisation) return;
    // The whole analysis highlights patches, while the patch and point states highlight points.
    // Rendering only when the highlight has changed saves a redraw on each mouse move.
    const bool Changed = FVisualisation->State() == vsAnalysis
                             ? FVisualisation->HighlightPatch({X, Y}, *View, ScreenDistance)
                             : FVisualisation->HighlightPoint({X, Y}, *View, ScreenDistance);
    if (Changed) View->Render();
  };
  View->OnMouseDown = [this](TOpenGLViewCore&, TMouseButton, TShiftState, int X, int Y) { ClickInView(X, Y); };

  const std::pair<QAction*, TInteractionMode> ModeActions[] = {{RotateViewAction, imRotateView},
                                                               {PanAction, imPan},
                                                               {ZoomAction, imZoom},
                                                               {ZoomRectangleAction, imZoomWindow},
                                                               {SelectPatchPointAction, imUser}};
  // Mode is copied into the lambda because the array it comes from is local to the constructor,
  // while the connection lasts as long as the form.
  for (const auto& [Action, Mode] : ModeActions)
    connect(Action, &QAction::triggered, this, [this, Mode = Mode] { View->SetInteractionMode(Mode); });
  connect(ZoomAllAction, &QAction::triggered, this, [this] { ZoomToLevel(); });
  connect(ZoomInAction, &QAction::triggered, this, [this] { View->ZoomIn(); });
  connect(ZoomOutAction, &QAction::triggered, this, [this] { View->ZoomOut(); });
  connect(ZoomPreviousAction, &QAction::triggered, this, [this] { View->ZoomPrevious(); });
  connect(PreviousPatchAction, &QAction::triggered, this, [this] { StepPatch(-1); });
  connect(NextPatchAction, &QAction::triggered, this, [this] { StepPatch(1); });
  connect(VisualisePatchAction, &QAction::triggered, this, [this] { VisualisePatch(); });
  connect(VisualisePointAction, &QAction::triggered, this, [this] { VisualisePoint(); });
  connect(AnalyseSurfaceCloudAction, &QAction::triggered, this, [this] {
    if (FAnalysis == nullptr || FCloudPoints == nullptr) return;
    // An exception must not travel out through Qt's event handling, so it becomes a message here.
    // The form and view are refreshed on both paths, since the analysis may have changed before it
    // failed.
    try {
      FAnalysis->Analyse(*FCloudPoints, *FProgress);
    } catch (const std::exception& E) {
      MessageDlg(E.what(), mtError, {mbOK});
    }
    UpdateForm();
    View->Render();
  });

  // Setting a check box or spin box from code emits the same signals as a user's change. This test
  // stops UpdateForm's own assignments from being written back to the analysis and from calling
  // UpdateForm again.
  auto Live = [this] { return !FUpdating && FAnalysis != nullptr; };
  connect(MeasureList, &QComboBox::activated, this, [this, Live](int Index) {
    if (!Live() || Index < 0) return;
    // The row serves directly as the measure because UpdateForm lists the measure names in full
    // and in order.
    FAnalysis->SetMeasurement(static_cast<TSurfaceFitAnalysisMeasure>(Index));
    UpdateForm();
    View->Render();
  });
  connect(BandedCheck, &QCheckBox::toggled, this, [this, Live](bool On) {
    if (!Live()) return;
    FAnalysis->SetDisplay(On ? asMultiBand : asSingleTolerance);
    // Whether the band count can be edited depends on this choice, so the controls are refreshed
    // too.
    UpdateForm();
    View->Render();
  });
  connect(ColorModelList, &QComboBox::activated, this, [this, Live](int Index) {
    if (!Live() || Index < 0) return;
    // The row is not the model number here, because models that are not allowed are left out of
    // the list. If only models 1 and 3 are allowed, row 1 holds model 3, which is read from the
    // item's data.
    FAnalysis->SetColorModel(static_cast<TSurfaceFitAnalysisColor>(ColorModelList->itemData(Index).toInt()));
    UpdateForm();
    View->Render();
  });
  connect(ToleranceEdit, &QDoubleSpinBox::valueChanged, this, [this, Live](double V) {
    if (!Live()) return;
    FAnalysis->SetTolerance(static_cast<float>(V));
    View->Render();
  });
  connect(BandsEdit, &QSpinBox::valueChanged, this, [this, Live](int V) {
    if (!Live()) return;
    FAnalysis->SetBandCount(V);
    View->Render();
    UpdateForm();
  });
  Colour1Panel->OnChange = [this, Live](TZtColorPanel* P) {
    if (!Live()) return;
    FAnalysis->SetColor1(P->Color());
    View->Render();
  };
  Colour2Panel->OnChange = [this, Live](TZtColorPanel* P) {
    if (!Live()) return;
    FAnalysis->SetColor2(P->Color());
    View->Render();
  };
  resize(1168, 803);
}

TCloudPointAnalysisForm::~TCloudPointAnalysisForm() {
  // The view is a child widget that Qt deletes in the base destructor, after this form's members
  // have gone. Its callbacks capture this form, so they are cut off first.
  View->OnRedraw = nullptr;
  View->OnMouseMove = nullptr;
  View->OnMouseDown = nullptr;
  // Released by hand so that it goes while the view still exists and before FProgress, whose raw
  // pointer it was given.
  FVisualisation.reset();
}

// Keeps pointers to both objects without owning them, so the caller has to keep them alive while
// the form uses them.
void TCloudPointAnalysisForm::LoadObjects(TCloudPointManager& ACloudPoints, TSurfaceFitAnalysis& AAnalysis) {
  FCloudPoints = &ACloudPoints;
  FAnalysis = &AAnalysis;
  FVisualisation = std::make_unique<TSurfaceFitVisualisation>(AAnalysis, ACloudPoints, FProgress.get());
  // The form's " View " boxes start with the cloud only; the grid stays drawn.
  FVisualisation->SetOption(voPoints, true);
  // With a single mesh there is no choice of patch to make, so the form opens on that patch. The
  // state is set before the calls below because they all read it.
  FVisualisation->SetState(AAnalysis.Count() == 1 ? vsPatch : vsAnalysis);
  UpdateActions();
  ZoomToLevel();
  UpdateForm();
}

// Derives the button checks from the state, never the other way round. setChecked does not emit
// triggered, so these calls do not run VisualisePatch or VisualisePoint.
void TCloudPointAnalysisForm::UpdateActions() {
  const TSurfaceFitVisualisationState State = FVisualisation ? FVisualisation->State() : vsAnalysis;
  VisualisePatchAction->setChecked(State != vsAnalysis);
  // A point belongs to a patch, so its button is available only once the form has left the whole
  // analysis.
  VisualisePointAction->setEnabled(VisualisePatchAction->isChecked());
  VisualisePointAction->setChecked(State == vsPoint);
}

// Fits the view to what the current state shows, so callers change the state or patch index first.
// It also renders, which spares them a separate redraw.
void TCloudPointAnalysisForm::ZoomToLevel() {
  if (!FVisualisation) return;
  TSurfaceFitAnalysisMesh* Mesh = FAnalysis->GetMesh(FVisualisation->PatchIndex());
  switch (FVisualisation->State()) {
    case vsAnalysis: View->ZoomBoundBox(FAnalysis->Size()); break;
    case vsPatch: View->ZoomBoundBox(Mesh->Size()); break;
    case vsPoint:
      // Without a selected point the camera stays where it is, and the view is still redrawn
      // below.
      if (TSurfaceFitAnalysisPoint* P = FVisualisation->SelectedPoint()) View->ZoomBoundBox(P->Window().Size());
      break;
  }
  View->Render();
}

// Copies the analysis into the controls. It rebuilds both lists each time because the allowed
// colour models depend on the measure and on the banding.
void TCloudPointAnalysisForm::UpdateForm() {
  if (FAnalysis == nullptr) return;
  // Must stay set until the last control has its value; see Live in the constructor.
  FUpdating = true;
  MeasureList->clear();
  for (const std::string& Name : SurfaceFitMeasureNames()) MeasureList->addItem(QString::fromStdString(Name));
  MeasureList->setCurrentIndex(FAnalysis->Measure());
  ColorModelList->clear();
  const uint32_t Allowed = AllowedColorModels(FAnalysis->Measure(), FAnalysis->Shading());
  for (int M = 0; M < static_cast<int>(SurfaceFitColorModelNames().size()); ++M) {
    // Bit M of the mask stands for model M. A mask of 5, binary 101, lets models 0 and 2 through
    // and skips 1, so model 2 lands in row 1.
    if ((Allowed & (1u << M)) == 0) continue;
    ColorModelList->addItem(QString::fromStdString(SurfaceFitColorModelNames()[M]), M);
    // The item was just appended, so its row is the count less one, which can be smaller than M.
    if (M == FAnalysis->ColorModel()) ColorModelList->setCurrentIndex(ColorModelList->count() - 1);
  }
  BandedCheck->setChecked(FAnalysis->Shading() == asMultiBand);
  Colour1Panel->SetColor(FAnalysis->Color1());
  Colour2Panel->SetColor(FAnalysis->Color2());
  // Tolerance and banding are offered only for measures outside the within-cloud group.
  const bool Distances = !IsWithinCloudMeasure(FAnalysis->Measure());
  ToleranceCaption->setEnabled(Distances);
  ToleranceEdit->setEnabled(Distances);
  BandedCheck->setEnabled(Distances);
  ToleranceEdit->setValue(FAnalysis->Tolerance());
  BandsEdit->setValue(FAnalysis->BandCount());
  // A disabled check box keeps its tick, so both tests are needed: a banded analysis switched to a
  // within-cloud measure must not leave the band count editable.
  const bool Bands = BandedCheck->isChecked() && BandedCheck->isEnabled();
  BandsCaption->setEnabled(Bands);
  BandsEdit->setEnabled(Bands);
  FUpdating = false;
  UpdateStatistics();
}

void TCloudPointAnalysisForm::UpdateStatistics() {
  const TSurfaceFitVisualisationState State = FVisualisation ? FVisualisation->State() : vsAnalysis;
  // Shows the first ARows rows and hides the rest, so the values of hidden rows need no reset.
  auto Show = [this](int ARows, bool AEnabled) {
    for (int I = 0; I < 7; ++I) {
      StatisticCaptions[I]->setVisible(I < ARows);
      StatisticValues[I]->setVisible(I < ARows);
      StatisticCaptions[I]->setEnabled(AEnabled);
      StatisticValues[I]->setEnabled(AEnabled);
    }
  };
  auto Value = [this](int I, const QString& AText) { StatisticValues[I]->setText(AText); };
  auto Fixed = [](double A) { return QString::fromStdString(Format("%0.4f", A)); };
  if (State == vsAnalysis || !FVisualisation) {
    StatisticsGroup->setTitle("Statistics");
    Show(4, false);
    // Figures belong to a patch or a point, so the whole analysis shows greyed zeros in place of
    // those left from an earlier selection.
    for (int I = 0; I < 4; ++I) Value(I, "0.0000");
  } else if (State == vsPatch) {
    StatisticsGroup->setTitle("Statistics (Patch)");
    Show(4, true);
    const TSurfaceFitAnalysisMesh& M = *FAnalysis->GetMesh(FVisualisation->PatchIndex());
    Value(0, Fixed(M.MeanOffset()));
    Value(1, Fixed(M.StandardDeviationOffset()));
    Value(2, Fixed(M.MinimumOffset()));
    Value(3, Fixed(M.MaximumOffset()));
  } else {
    StatisticsGroup->setTitle("Statistics (Point)");
    Show(7, true);
    const TSurfaceFitAnalysisPoint& P = *FVisualisation->SelectedPoint();
    Value(0, Fixed(P.MeanOffset()));
    Value(1, Fixed(P.StandardDeviationOffset()));
    Value(2, Fixed(P.MinimumOffset()));
    Value(3, Fixed(P.MaximumOffset()));
    Value(4, QString::number(P.SampleCount()));
    Value(5, Fixed(P.WindowLength()));
    Value(6, Fixed(P.WindowWidth()));
  }
}

void TCloudPointAnalysisForm::StepPatch(int ADelta) {
  if (!FVisualisation) return;
  const int Next = FVisualisation->PatchIndex() + ADelta;
  // Stepping stops at both ends and does not wrap. With 4 patches the indices are 0 to 3, so a
  // step forward from 3 gives 4 and is ignored.
  if (Next < 0 || Next > FAnalysis->Count() - 1) return;
  FVisualisation->SetPatchIndex(Next);
  // The state is kept, so while the whole analysis is shown a step changes the current patch but
  // the zoom still fits everything.
  ZoomToLevel();
  UpdateForm();
}

void TCloudPointAnalysisForm::VisualisePatch() {
  if (!FVisualisation) return;
  // With two or more patches the button goes back to the whole analysis from either a patch or a
  // point. With just one patch neither branch applies in those states, and UpdateActions restores
  // the check that the click has toggled.
  if (FAnalysis->Count() >= 2 && FVisualisation->State() != vsAnalysis) {
    FVisualisation->SetState(vsAnalysis);
    ZoomToLevel();
  } else if (FVisualisation->State() == vsAnalysis) {
    FVisualisation->SetState(vsPatch);
    ZoomToLevel();
  }
  UpdateActions();
  UpdateForm();
}

void TCloudPointAnalysisForm::VisualisePoint() {
  if (!FVisualisation) return;
  // Switches between the patch and its point without zooming, so the camera stays put and the view
  // has to be rendered here.
  if (FVisualisation->State() == vsPatch)
    FVisualisation->SetState(vsPoint);
  else if (FVisualisation->State() == vsPoint)
    FVisualisation->SetState(vsPatch);
  View->Render();
  UpdateActions();
  UpdateForm();
}

void TCloudPointAnalysisForm::ClickInView(int X, int Y) {
  // Only the selection mode treats a press as a choice; in the other modes the press is ignored
  // here.
  if (!FVisualisation || View->InteractionMode() != imUser) return;
  if (FVisualisation->State() == vsAnalysis) {
    const int Mesh = FVisualisation->SelectPatch({X, Y}, *View, ScreenDistance);
    // A negative index means no patch was near enough, so the state, zoom and mouse mode stay as
    // they were and the user can click again.
    if (Mesh < 0) return;
    FVisualisation->SetPatchIndex(Mesh);
    FVisualisation->SetState(vsPatch);
  } else {
    const TPoint Point = FVisualisation->SelectPoint({X, Y}, *View, ScreenDistance);
    // A miss is reported by a negative coordinate. Returning before the indices are set keeps the
    // earlier selection.
    if (Point.X < 0 || Point.Y < 0) return;
    FVisualisation->SetPointIndexU(Point.X);
    FVisualisation->SetPointIndexV(Point.Y);
    FVisualisation->SetState(vsPoint);
  }
  // Cleared before ZoomToLevel renders, so the mark that followed the mouse is not drawn in the
  // new view.
  FVisualisation->ClearHighlight();
  ZoomToLevel();
  UpdateActions();
  // Lets waiting events, repaints among them, be handled before the controls are refilled.
  QApplication::processEvents();
  UpdateForm();
  // One selection ends the selecting mode. The mode is set directly because setChecked alone does
  // not emit the triggered signal that would change it.
  View->SetInteractionMode(imRotateView);
  RotateViewAction->setChecked(true);
}

// Runs the dialog modally: exec returns only when it closes, so both references stay valid while
// the form uses them. An empty analysis is turned away because zooming asks for the current
// patch's mesh and there would be none.
void ShowCloudPointAnalysis(TCloudPointManager& ACloudPoints, TSurfaceFitAnalysis& AAnalysis) {
  if (AAnalysis.Count() == 0) return;
  TCloudPointAnalysisForm Form(QApplication::activeWindow());
  Form.LoadObjects(ACloudPoints, AAnalysis);
  Form.exec();
}

} // namespace hulvane
