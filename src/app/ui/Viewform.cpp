#include "app/ui/Viewform.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QVBoxLayout>

#include "app/DocumentOperations.h"
#include "app/GeometryServer.h"
#include "app/HulvaneSettings.h"
#include "app/ShellRules.h"
#include "app/ui/MainForm.h"
#include "model/GeometryMessages.h"
#include "view3d/ui/OpenGLViewWidget.h"

namespace hulvane {

TViewform::TViewform(TMainForm* AMainForm, QWidget* AParent)
    : QWidget(AParent), FMainForm(AMainForm),
      FHost(std::make_unique<TDocumentHost>(AMainForm != nullptr ? &AMainForm->GeometryServer() : nullptr)),
      FView(new TOpenGLViewWidget(this)) {
  setObjectName("Viewform");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->addWidget(FView);
  FView->setObjectName("OpenGLView1");
  BuildPopupMenu();
  FView->SetPopupMenu(FPopupMenu);

  TGeometryInterface& Doc = FHost->Document();
  if (HulvaneSettings() != nullptr) UpdateSettings(*HulvaneSettings());
  setWindowTitle(QString::fromStdString(FHost->Caption()));
  FHost->OnCaptionChange = [this](const std::string& Caption) { setWindowTitle(QString::fromStdString(Caption)); };
  FHost->OnOpened = [this] {
    FView->Render();
    FView->ZoomAll();
  };
  FHost->OnStatusChange = [this](TDocumentHost&) {
    if (FMainForm != nullptr) FMainForm->UpdateStatusBar(this);
  };
  FHost->OnDocumentMessage = [this](TGeoMessage& AMessage) {
    if (AMessage.InheritsFrom(TGeoClearHulvanePopup::ClassInfo)) RemoveObjectMenu();
    else if (AMessage.InheritsFrom(TGeoShowAttributesPanel::ClassInfo) && FMainForm != nullptr)
      FMainForm->ShowToolWindow("EntityForm");
  };
  FHost->IsLastDocument = [this] { return FMainForm == nullptr || FMainForm->DocumentWindowCount() <= 1; };
  Doc.OnRedraw = [this](TObject*) { FView->Invalidate(); };
  Doc.SetWindow(FView);
  Doc.OnDraw = [this](IGraphics& View) {
    if (FMainForm != nullptr) FMainForm->GeometryServer().Draw(View);
  };
  FView->OnRedraw = [this](TOpenGLViewCore&, IGraphics& View) { FHost->Document().Draw(View); };
  FView->OnPreviewRedraw = [this](TOpenGLViewCore&, IGraphics& View) { FHost->Document().PreviewDraw(View); };
  FView->OnMouseLocation = [this](TOpenGLViewCore&, double X, double Y, double Z) {
    FMouseLocation = TMVector{X, Y, Z};
    if (FMainForm != nullptr) FMainForm->MousePosition(this);
  };
  FView->OnHintInformation = [this](TOpenGLViewCore&, const std::string& Info) {
    if (FMainForm != nullptr) FMainForm->HintMessage(Info);
  };
  FView->OnMouseLeave = [this](TOpenGLViewCore&) { FHost->Document().ClearHighlightObject(); };
  FView->OnMouseMove = [this](TOpenGLViewCore&, TShiftState, int X, int Y) {
    if (HulvaneSettings() != nullptr && HulvaneSettings()->ProjectOptions.Contains(poHighlight))
      FHost->Document().HighlightLocation(TPoint{X, Y}, *FView);
  };
  FView->OnSelectionHint = [this](TOpenGLViewCore&, int X, int Y, std::string& Hint) {
    Hint = FHost->Document().SelectInformation(TPoint{X, Y}, *FView);
  };
  if (HulvaneSettings() != nullptr) FView->SetInteractionMode(HulvaneSettings()->RotationMode);
  FView->ZoomAll();
}

TViewform::~TViewform() {
  TGeometryInterface& Doc = FHost->Document();
  Doc.SetWindow(nullptr);
  Doc.OnRedraw = nullptr;
  Doc.OnDraw = nullptr;
  FView->OnRedraw = nullptr;
  FView->OnPreviewRedraw = nullptr;
  FView->OnMouseLocation = nullptr;
  FView->OnHintInformation = nullptr;
  FView->OnMouseLeave = nullptr;
  FView->OnMouseMove = nullptr;
  FView->OnSelectionHint = nullptr;
  FHost.reset();
  if (FMainForm != nullptr) FMainForm->DocumentWindowGone(this);
}

void TViewform::ZoomAll() {
  FHost->Document().ClearHighlightObject();
  FView->ZoomAll();
}

void TViewform::UpdateSettings(const THulvaneSettings& ASettings) {
  FView->SetBackColor(ASettings.BackColor);
  FView->SetLineColor(ASettings.DrawColor);
  FView->SetAxisIconColor(ASettings.AxisIconColor);
  FView->Grid().SetMajorColor(ASettings.MajorGridColor);
  FView->Grid().SetMinorColor(ASettings.MinorGridColor);
  FView->Grid().SetEnabled(ASettings.GridEnabled);
  if (ASettings.GridSize > 0) FView->Grid().SetGridSize(ASettings.GridSize);
  if (ASettings.MajorGridFrequency > 0) FView->Grid().SetMajorFrequency(ASettings.MajorGridFrequency);
  FView->SetAxisIcon(ASettings.AxisLocation);
  FHost->UpdateSettings(ASettings);
  if (FView->InteractionMode() == imRotateWorld || FView->InteractionMode() == imRotateView)
    FView->SetInteractionMode(ASettings.RotationMode);
  FView->SetMiddleMouseAction(ASettings.MiddleMouseAction);
  FView->Invalidate();
}

void TViewform::Activated() {
  if (FMainForm == nullptr) return;
  FMainForm->UpdateStatusBar(this);
  FMainForm->GeometryServer().Activate(&FHost->Document());
}

void TViewform::BuildPopupMenu() {
  FPopupMenu = new QMenu(this);
  FPopupMenu->setObjectName("PopupMenu1");
  FSelectMenu = FPopupMenu->addMenu("&Select");
  auto Run = [this](const char* ACommand) { return [this, ACommand] { FHost->Command(ACommand); }; };
  FSelectMenu->addAction("Select &All", this, Run("SELECT ALL"));
  FSelectMenu->addAction("Select &None", this, Run("SELECT NONE"));
  FSelectMenu->addAction("&Invert Selection", this, Run("SELECT INVERT"));
  FSelectMenu->addSeparator();
  QMenu* ByType = FSelectMenu->addMenu("By Type");
  ByType->addAction("Polylines", this, Run("SELECT POLYLINES"));
  ByType->addAction("B-Splines", this, Run("SELECT BSPLINES"));
  ByType->addAction("Curves", this, Run("SELECT CURVES"));
  ByType->addSeparator();
  ByType->addAction("Polyline Lists", this, Run("SELECT POLYLISTS"));
  ByType->addSeparator();
  ByType->addAction("Meshes", this, Run("SELECT MESHES"));
  ByType->addAction("B-Spline Surfaces", this, Run("SELECT BSPLINESURFACES"));
  ByType->addAction("Surfaces", this, Run("SELECT SURFACES"));
  ByType->addSeparator();
  ByType->addAction("Arcs", this, Run("SELECT ARCS"));
  ByType->addAction("Circles", this, Run("SELECT CIRCLES"));
  ByType->addAction("Polygons", this, Run("SELECT POLYGONS"));
  ByType->addSeparator();
  ByType->addAction("Open Groups", this, Run("SELECT OPENGROUPS"));
  ByType->addAction("Closed Groups", this, Run("SELECT CLOSEDGROUPS"));
  FPopupMenu->addSeparator();
  QMenu* View = FPopupMenu->addMenu("&View");
  View->addAction("Waterlines", this, [this] { FView->ViewXY(); });
  View->addAction("Sections", this, [this] { FView->ViewYZ(); });
  View->addAction("Buttocks", this, [this] { FView->ViewZX(); });
  FPopupMenu->addSeparator();
  QMenu* ShowHide = FPopupMenu->addMenu("Show / Hide");
  ShowHide->addAction("Show All", this, [this] { FHost->Document().ShowAll(); });
  ShowHide->addAction("Hide All", this, [this] { FHost->Document().HideAll(); });
  ShowHide->addSeparator();
  ShowHide->addAction("Hide Selected", this, [this] { FHost->Document().HideSelected(); });
  ShowHide->addAction("Hide Unselected", this, [this] { FHost->Document().HideUnselected(); });
  connect(FPopupMenu, &QMenu::aboutToShow, this, [this] {
    RemoveObjectMenu();
    FillSelectMenu();
  });
}

void TViewform::RemoveObjectMenu() {
  // The object menu, when one was inserted, stands before "&Select".
  const QList<QAction*> Items = FPopupMenu->actions();
  if (!Items.isEmpty() && Items.first() != FSelectMenu->menuAction()) {
    QAction* Object = Items.first();
    FPopupMenu->removeAction(Object);
    Object->deleteLater();
  }
}

void TViewform::FillSelectMenu(int AScreenHeight) {
  const QList<QAction*> Items = FSelectMenu->actions();
  for (int I = SelectMenuFixedItems; I < Items.size(); ++I) {
    FSelectMenu->removeAction(Items[I]);
    delete Items[I];
  }
  if (AScreenHeight <= 0) {
    const QScreen* Screen = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    AScreenHeight = Screen != nullptr ? Screen->geometry().height() : 0;
  }
  TGeometryInterface& Doc = FHost->Document();
  const std::vector<std::string> Names = SelectMenuEntityNames(Doc, Doc.EditObject() != nullptr, AScreenHeight);
  if (Names.empty()) return;
  FSelectMenu->addSeparator();
  for (const std::string& Name : Names) {
    QAction* Item = FSelectMenu->addAction(QString::fromStdString(Name));
    const TGeometry* Entity = Doc.GetObjectByName(Name);
    Item->setCheckable(true);
    Item->setChecked(Entity != nullptr && Entity->Selected());
    connect(Item, &QAction::triggered, this, [this, Item] {
      TGeometryInterface& Document = FHost->Document();
      if (TGeometry* Chosen = Document.GetObjectByName(EntityNameOfMenuCaption(Item->text().toStdString())))
        Document.Select(Chosen);
    });
  }
}

bool TViewform::QualifiedTarget(const QObject* ATarget) const {
  const bool Own = ATarget == this || ATarget == FView;
  return ClipboardTargetQualifies(Own, ATarget != nullptr ? ATarget->objectName().toStdString() : std::string());
}

bool TViewform::Copy(const QObject* ATarget) {
  if (!QualifiedTarget(ATarget)) return false;
  FHost->Copy();
  return true;
}

bool TViewform::Paste(const QObject* ATarget) {
  if (!QualifiedTarget(ATarget)) return false;
  FHost->Paste();
  TGeometryInterface& Doc = FHost->Document();
  if (Doc.NumSelected() > 0) FView->ZoomBoundBox(Doc.SelectedZoomExtents(*FView));
  else FView->ZoomAll();
  return true;
}

bool TViewform::Delete(const QObject* ATarget) {
  if (!QualifiedTarget(ATarget)) return false;
  FView->setFocus();
  DeleteSelection(FHost->Document());
  return true;
}

void TViewform::ZoomIn() {
  FHost->Document().ClearHighlightObject();
  FView->ZoomIn();
}

void TViewform::ZoomOut() {
  FHost->Document().ClearHighlightObject();
  FView->ZoomOut();
}

void TViewform::ZoomPrevious() {
  FHost->Document().ClearHighlightObject();
  FView->ZoomPrevious();
}

void TViewform::ZoomSelection() {
  TGeometryInterface& Doc = FHost->Document();
  if (Doc.NumSelected() > 0) FView->ZoomBoundBox(Doc.SelectedZoomExtents(*FView));
}

void TViewform::SetMode(TInteractionMode AMode) {
  FHost->Document().ClearHighlightObject();
  FView->SetInteractionMode(AMode);
}

void TViewform::Rotate() { SetMode(HulvaneSettings() != nullptr ? HulvaneSettings()->RotationMode : imRotateWorld); }

bool TViewform::Perspective() const { return FView->Camera().Mode() == cmPerspective; }

void TViewform::SetPerspective(bool Value) {
  if (Value == Perspective()) return;
  FView->SetProjection(Value ? cmPerspective : cmParallel);
  FView->ZoomAll();
}

void TViewform::PrintView() {
  FHost->Document().SelectNone();
  FView->Print(PrintTitle(FHost->Document().FileName().empty() ? FHost->Caption() : FHost->Document().FileName()));
}

void TViewform::SetEditor(TGeometryFrameObject* AOperation) {
  if (AOperation != nullptr) FView->SetEditorInterface(AOperation);
}

void TViewform::HullTransformations() { SetEditor(hulvane::HullTransformations(FHost->Document())); }

void TViewform::closeEvent(QCloseEvent* Event) {
  if (CloseQuery()) Event->accept();
  else Event->ignore();
}

} // namespace hulvane
