/*
 * Runs the analysis window, in which one surface copy (FSurface) feeds one analytics object
 * (FAnalytics) that does the drawing for the 3D view. Check boxes change the analytics' options,
 * its OnChange leads to a render, and UpdateActions copies the options back onto the boxes.
 * SetSurface and OpenFile are the two ways in, and both end by refreshing the boxes and zooming.
 * Until one of them has succeeded FAnalytics is null, so each handler that needs it tests for
 * that.
 */
#include "entities/surfaces/ui/DevelopableSurfaceAnalysisForm.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include <exception>

#include "entities/surfaces/ui/DevelopableSurfaceFrames.h"
#include "foundation/PlatformServices.h"
#include "view3d/ui/OpenGLViewWidget.h"

namespace hulvane {

// The handlers reach View through this and need it only when they fire, so the toolbar can be
// built before it. UpdateActions reads the projection from View and every check box, and therefore
// has to come last.
TDevelopableSurfaceAnalysisForm::TDevelopableSurfaceAnalysisForm(QWidget* AParent) : QDialog(AParent) {
  setObjectName("DevelopableSurfaceAnalysisForm");
  setWindowTitle("Analyse Developable Surface");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  ToolBar = new QToolBar(this);
  Layout->addWidget(ToolBar);

  // File
  OpenAction = ToolBar->addAction("Open...");
  SaveAction = ToolBar->addAction("Save...");
  ToolBar->addSeparator();
  // Select and View
  auto* Modes = new QActionGroup(this);
  // A QActionGroup is exclusive by default, so the five modes replace one another, even though
  // Zoom Window sits apart among the plain zoom commands. AMode is captured by value because the
  // handler outlives this constructor.
  auto Mode = [&](const char* ACaption, TInteractionMode AMode) {
    QAction* A = ToolBar->addAction(ACaption);
    A->setCheckable(true);
    Modes->addAction(A);
    connect(A, &QAction::triggered, this, [this, AMode] { View->SetInteractionMode(AMode); });
    return A;
  };
  SelectAction = Mode("Select on Line", imUser);
  ZoomAction = Mode("Zoom", imZoom);
  PanAction = Mode("Pan", imPan);
  RotateAction = Mode("Rotate", imRotateView);
  ZoomAllAction = ToolBar->addAction("Zoom All");
  ZoomInAction = ToolBar->addAction("Zoom In");
  ZoomOutAction = ToolBar->addAction("Zoom Out");
  ZoomWindowAction = Mode("Zoom Window", imZoomWindow);
  SectionAction = ToolBar->addAction("View Section");
  ButtocksAction = ToolBar->addAction("View Buttocks");
  WaterlineAction = ToolBar->addAction("View Waterline");
  PerspectiveAction = ToolBar->addAction("Perspective");
  PerspectiveAction->setCheckable(true);

  auto* Body = new QHBoxLayout();
  auto* Side = new QVBoxLayout();
  SurfaceGroup = new QGroupBox(" Surface Information ", this);
  auto* SurfaceLayout = new QVBoxLayout(SurfaceGroup);
  RawSurfaceBox = OptionBox(SurfaceGroup, "Raw Surface", doSurface);
  CurvesBox = OptionBox(SurfaceGroup, "Curves", doCurves);
  NormalsBox = OptionBox(SurfaceGroup, "Normals", doNormals);
  ExtensionsBox = OptionBox(SurfaceGroup, "Curve Extensions", doCurveExtensions);
  OutlineBox = OptionBox(SurfaceGroup, "Outline", doOutline);
  for (QCheckBox* C : {RawSurfaceBox, CurvesBox, NormalsBox, ExtensionsBox, OutlineBox}) SurfaceLayout->addWidget(C);
  RepresentationGroup = new QGroupBox(" Representation ", this);
  auto* RepLayout = new QVBoxLayout(RepresentationGroup);
  RepOutlineBox = OptionBox(RepresentationGroup, "Outline", doRepresentationOutline);
  RulingsBox = OptionBox(RepresentationGroup, "Ruling Lines (Parameters)", doRepresentationParameters);
  ShadeBox = OptionBox(RepresentationGroup, "Shade Developability", doRepresentationParameterShading);
  ContoursBox = OptionBox(RepresentationGroup, "Contours", doRepresentationContours);
  PolygonsBox = OptionBox(RepresentationGroup, "Polygons", doRepresentationPolygons);
  PolygonNormalsBox = OptionBox(RepresentationGroup, "Normals", doRepresentationPolygonsNormals);
  RenderBox = OptionBox(RepresentationGroup, "Render", doRepresentationRender);
  MirroredBox = OptionBox(RepresentationGroup, "Mirrored", doRepresentationMirrored);
  for (QCheckBox* C : {RepOutlineBox, RulingsBox, ShadeBox, ContoursBox, PolygonsBox, PolygonNormalsBox, RenderBox,
                       MirroredBox})
    RepLayout->addWidget(C);
  ContoursButton = new QPushButton("Contours", RepresentationGroup);
  ContoursButton->setObjectName("ContoursButton");
  RepLayout->addWidget(ContoursButton);
  ShadeBox->setContentsMargins(16, 0, 0, 0);
  PolygonNormalsBox->setContentsMargins(16, 0, 0, 0);
  Side->addWidget(SurfaceGroup);
  Side->addWidget(RepresentationGroup);
  Side->addStretch();
  Body->addLayout(Side);
  View = new TOpenGLViewWidget(this);
  View->setObjectName("View");
  View->setMinimumSize(400, 300);
  Body->addWidget(View, 1);
  Layout->addLayout(Body, 1);

  // FAnalytics is looked up at each redraw, so SetSurface can replace the object without setting
  // this callback again.
  View->OnRedraw = [this](TOpenGLViewCore&, IGraphics& G) {
    if (FAnalytics) FAnalytics->Draw(G);
  };
  View->OnMouseMove = [this](TOpenGLViewCore&, TShiftState Shift, int X, int Y) {
    // Outside the Select on Line mode, moves aren't passed to the analytics.
    if (FAnalytics && View->InteractionMode() == imUser)
      FAnalytics->MouseMove({Shift.Contains(ssLeft)}, X, Y, *View);
  };
  connect(OpenAction, &QAction::triggered, this, [this] {
    TFileDialogOptions Options;
    Options.Title = "Open Developable Surface Geometry";
    Options.Filters = {{"Geometry Files (*.geo)", "*.geo"}};
    Options.DefaultExtension = "geo";
    const std::vector<std::string> Names = PlatformServices().OpenFileDialog(Options);
    // Only the first name is used; an empty list leaves the window as it was.
    if (!Names.empty()) OpenFile(Names.front());
  });
  connect(SaveAction, &QAction::triggered, this, [this] {
    if (!FSurface) return;
    TFileDialogOptions Options;
    Options.Title = "Save Developable Surface Geometry";
    Options.Filters = {{"Geometry File (*.geo)", "*.geo"}};
    Options.DefaultExtension = "geo";
    std::string Name;
    if (PlatformServices().SaveFileDialog(Options, Name)) SaveFile(Name);
  });
  connect(ZoomAllAction, &QAction::triggered, this, [this] { ZoomToSurface(); });
  connect(ZoomInAction, &QAction::triggered, this, [this] { View->ZoomIn(); });
  connect(ZoomOutAction, &QAction::triggered, this, [this] { View->ZoomOut(); });
  connect(SectionAction, &QAction::triggered, this, [this] { View->ViewYZ(); });
  connect(ButtocksAction, &QAction::triggered, this, [this] { View->ViewZX(); });
  connect(WaterlineAction, &QAction::triggered, this, [this] { View->ViewXY(); });
  // Unlike toggled, triggered isn't emitted by setChecked, so UpdateActions can set the mark
  // without ending up here again.
  connect(PerspectiveAction, &QAction::triggered, this, [this](bool On) {
    View->SetProjection(On ? cmPerspective : cmParallel);
    UpdateActions();
  });
  connect(ContoursButton, &QPushButton::clicked, this, [this] {
    if (!FAnalytics) return;
    FAnalytics->DefineContours();
    View->Render();
  });
  resize(900, 620);
  UpdateActions();
}

TDevelopableSurfaceAnalysisForm::~TDevelopableSurfaceAnalysisForm() {
  // View is a child widget, which Qt deletes in the base class destructor, after this class's
  // members are gone. With the callbacks cleared, a late redraw or mouse move can't reach those
  // members.
  View->OnRedraw = nullptr;
  View->OnMouseMove = nullptr;
  // The analytics hold a raw pointer to FSurface, so they go before the surface.
  FAnalytics.reset();
  FSurface.reset();
}

QCheckBox* TDevelopableSurfaceAnalysisForm::OptionBox(QGroupBox* AGroup, const char* ACaption,
                                                      TDevelopableSurfaceAnalyticsDrawOption AOption) {
  auto* Box = new QCheckBox(ACaption, AGroup);
  connect(Box, &QCheckBox::clicked, this, [this, AOption](bool On) {
    if (FUpdating || !FAnalytics) return;
    // The whole option set is read, changed in one option and written back, so the other switches
    // keep their state.
    TDevelopableSurfaceAnalyticsDrawOptions Options = FAnalytics->Options();
    Options.Set(AOption, On);
    FAnalytics->SetOptions(Options);
    // Needed for the dependent boxes: RulingsBox decides whether ShadeBox is enabled, and
    // PolygonsBox does the same for PolygonNormalsBox.
    UpdateActions();
  });
  return Box;
}

void TDevelopableSurfaceAnalysisForm::UpdateActions() {
  FUpdating = true;
  const TDevelopableSurfaceAnalyticsDrawOptions O =
      FAnalytics ? FAnalytics->Options() : TDevelopableSurfaceAnalytics::DefaultOptions();
  const std::pair<QCheckBox*, TDevelopableSurfaceAnalyticsDrawOption> Boxes[] = {
      {RawSurfaceBox, doSurface},
      {CurvesBox, doCurves},
      {NormalsBox, doNormals},
      {ExtensionsBox, doCurveExtensions},
      {OutlineBox, doOutline},
      {RepOutlineBox, doRepresentationOutline},
      {RulingsBox, doRepresentationParameters},
      {ShadeBox, doRepresentationParameterShading},
      {ContoursBox, doRepresentationContours},
      {PolygonsBox, doRepresentationPolygons},
      {PolygonNormalsBox, doRepresentationPolygonsNormals},
      {RenderBox, doRepresentationRender},
      {MirroredBox, doRepresentationMirrored}};
  for (const auto& [Box, Option] : Boxes) Box->setChecked(O.Contains(Option));
  // Disabling leaves the mark alone: with Ruling Lines off and the shading option set, ShadeBox is
  // grey but still checked.
  ShadeBox->setEnabled(O.Contains(doRepresentationParameters));
  PolygonNormalsBox->setEnabled(O.Contains(doRepresentationPolygons));
  PerspectiveAction->setChecked(View->Projection() == cmPerspective);
  SaveAction->setEnabled(FSurface != nullptr);
  FUpdating = false;
}

void TDevelopableSurfaceAnalysisForm::AnalyticsChange() { View->Render(); }

void TDevelopableSurfaceAnalysisForm::ZoomToSurface() {
  if (!FAnalytics) return;
  const TMaxMin B = FAnalytics->Representation().Size();
  // An unassigned box gives nothing to zoom to, yet the render still runs so that the view shows
  // the current state.
  if (!B.Unassigned()) View->ZoomBoundBox(B);
  View->Render();
}

void TDevelopableSurfaceAnalysisForm::SetSurface(const TDevelopableSurface& ASurface) {
  if (!FSurface) FSurface = std::make_unique<TDevelopableSurface>();
  // The surface object is created once and then refilled, so its address stays the same for the
  // analytics that point to it.
  FSurface->Assign(ASurface);
  TDevelopableSurfaceAnalyticsDrawOptions Options = TDevelopableSurfaceAnalytics::DefaultOptions();
  // The user's switches are carried over from the old analytics before the next line replaces
  // them.
  if (FAnalytics) Options = FAnalytics->Options();
  FAnalytics = std::make_unique<TDevelopableSurfaceAnalytics>(FSurface.get());
  FAnalytics->SetOptions(Options);
  // Set only after SetOptions, so restoring the options causes no render of its own; ZoomToSurface
  // renders once everything is in place.
  FAnalytics->OnChange = [this] { AnalyticsChange(); };
  UpdateActions();
  ZoomToSurface();
}

bool TDevelopableSurfaceAnalysisForm::OpenFile(const std::string& AFileName) {
  std::unique_ptr<TDevelopableSurface> Loaded;
  try {
    // The file is read into an object of its own, so a failed read leaves the surface on show
    // untouched.
    Loaded = LoadDevelopableSurfaceFromFile(AFileName);
  } catch (const std::exception& E) {
    ShowMessage(E.what());
    return false;
  }
  if (!Loaded) return false;
  if (!FSurface) FSurface = std::make_unique<TDevelopableSurface>();
  FSurface->Assign(*Loaded);
  if (FAnalytics) {
    // The analytics are kept here, and with them the OnChange callback, unlike in SetSurface,
    // which builds new ones.
    FAnalytics->SetSurface(FSurface.get());
  } else {
    FAnalytics = std::make_unique<TDevelopableSurfaceAnalytics>(FSurface.get());
    FAnalytics->OnChange = [this] { AnalyticsChange(); };
  }
  UpdateActions();
  ZoomToSurface();
  return true;
}

void TDevelopableSurfaceAnalysisForm::SaveFile(const std::string& AFileName) {
  if (!FSurface) return;
  try {
    FSurface->SaveToFile(AFileName);
  } catch (const std::exception& E) {
    // The failure ends in this message; the caller gets no result to test.
    ShowMessage(E.what());
  }
}

void ExecuteDevelopableSurfaceAnalysis(const TDevelopableSurface& ASurface) {
  // The form lives on the stack and exec returns only when the window is closed, so the copied
  // surface is dropped here and no change gets back to ASurface.
  TDevelopableSurfaceAnalysisForm Form;
  Form.SetSurface(ASurface);
  Form.exec();
}

void RegisterDevelopableSurfaceAnalysis() {
  // Assigns through the returned reference and so replaces the one shared hook. A panel already
  // open enables its AnalyseButton only at its next UpdateFrame.
  DevelopableSurfaceAnalysisHook() = [](TDevelopableSurface& ASurface) { ExecuteDevelopableSurfaceAnalysis(ASurface); };
}

} // namespace hulvane
