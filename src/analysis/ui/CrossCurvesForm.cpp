/*
 * Turns two typed value lists, draughts and angles, and a VCG into one result set, shown as a
 * table and two charts. The constructor only lays out and connects the controls; the first show
 * queues InitialiseAnalysis, which finds the hull, fills the fields from its settings entity and
 * starts the first calculation. After that a committed edit runs CalculateCrossCurves, which
 * refills FCrossCurveData and then refreshes the views from it. LoadInformation has to be called
 * before the window shows, because the queued start reads the document it hands over.
 */
#include "analysis/ui/CrossCurvesForm.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

#include "controls/ui/ZtGraph.h"
#include "controls/ui/ZtGrid.h"
#include "controls/ui/ZtGridPrintPreview.h"
#include "controls/ui/ZtPrintPreview.h"
#include "controls/ui/ZtSpin.h"
#include "controls/ui/ZtStatusBar.h"
#include "controls/ui/ZtToolbar.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/PlatformServices.h"
#include "foundation/ValueLists.h"
#include "foundation/ZtMaths.h"
#include "hydrostatics/representation/HullRepresentation.h"
#include "model/GeometryList.h"

namespace hulvane {

namespace {

QLabel* ParameterLabel(const char* AText, QWidget* AParent) { return new QLabel(QString::fromUtf8(AText), AParent); }

} // namespace

TCrossCurvesForm::TCrossCurvesForm(QWidget* AParent)
    : QDialog(AParent), FCrossCurveData(std::make_unique<TCrossCurveData>()),
      ZtPrintPreview1(std::make_unique<TZtPrintPreview>()),
      ZtGridPrintPreview1(std::make_unique<TZtGridPrintPreview>()) {
  const TStabilityCurveFrame Frame = BuildStabilityCurveForm(*this, "CrossCurvesForm", "Cross Curves", 1120, 480);
  QVBoxLayout* Layout = Frame.Layout;
  ZtToolbar1 = Frame.Toolbar;
  FActions = Frame.Actions;
  ZtEdit1 = Frame.DraughtEdit;
  ZtEdit1->setToolTip("Comma separated draught values i.e, 1, 2, 3, 4, 5\n"
                      "Draught ranges defined in brackets (start draught, end draught, step draught), e.g. "
                      "(1, 10, 0.5)\nBoth methods can be combined");
  QWidget* Panel = ZtEdit1->parentWidget();
  Frame.ParameterGrid->addWidget(ParameterLabel("Angles:", Panel), 1, 0);
  ZtEdit2 = NewValueListEdit(*Panel, "ZtEdit2", DefaultCrossCurveAngles);
  Frame.ParameterGrid->addWidget(ZtEdit2, 1, 1);
  Frame.ParameterGrid->addWidget(ParameterLabel("VCG:", Panel), 2, 0);
  ZtSpinEdit1 = new TZtSpinEdit(Panel);
  ZtSpinEdit1->setObjectName("ZtSpinEdit1");
  ZtSpinEdit1->SetSpinType(spFloat);
  ZtSpinEdit1->SetPrecision(3);
  ZtSpinEdit1->SetIncrement(1);
  ZtSpinEdit1->SetEnableButtons(false);
  ZtSpinEdit1->SetEnabledDragging(false);
  ZtSpinEdit1->setMaximumWidth(100);
  Frame.ParameterGrid->addWidget(ZtSpinEdit1, 2, 1, Qt::AlignLeft);

  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");
  ZtGrid1 = new TZtGrid;
  ZtGrid1->setObjectName("ZtGrid1");
  ZtGrid1->SetFixedRows(1);
  ZtGrid1->SetFixedColumns(2);
  ZtGrid1->FloatFormat().SetFormat(ffFixed);
  ZtGrid1->FloatFormat().SetDigits(3);
  ZtGrid1->SetOptions(ZtGrid1->Options() | GridOptionBit(loColorAlternateRows));
  ZtGrid1->SetAlternateColor(clAqua);
  ZtGrid1->SetRowHeight(18);
  ZtGraph1 = new TZtGraph;
  ZtGraph1->setObjectName("ZtGraph1");
  ZtGraph1->Model().SetTitle("KN Curves");
  SetStabilityChartLook(*ZtGraph1, true);
  ZtGraph2 = new TZtGraph;
  ZtGraph2->setObjectName("ZtGraph2");
  ZtGraph2->Model().SetTitle("GZ Curves");
  ZtGraph2->XAxis().SetTitle("Heel Angle - Degrees");
  SetStabilityChartLook(*ZtGraph2, true);
  // The tab order is a contract: the copy, print and preview commands switch on index 0 for the
  // table, 1 for the KN chart and 2 for the GZ chart, and the HTML action is tied to index 0. A
  // tab moved or inserted here needs the same change there.
  PageControl1->addTab(ZtGrid1, "Tabulation");
  PageControl1->addTab(ZtGraph1, "Cross Curves");
  PageControl1->addTab(ZtGraph2, "GZ Curves");
  PageControl1->setCurrentIndex(0);
  Layout->addWidget(PageControl1, 1);
  ZtStatusBar1 = NewStabilityCurveStatusBar(*this);
  Layout->addWidget(ZtStatusBar1);

  connect(PageControl1, &QTabWidget::currentChanged, this,
          [this](int Index) { FActions.HTMLDocumentAction->setEnabled(Index == 0); });
  connect(FActions.CopyAction, &QAction::triggered, this, [this] { CopyActionExecute(); });
  connect(FActions.PrintAction, &QAction::triggered, this, [this] { PrintActionExecute(); });
  connect(FActions.PrintPreviewAction, &QAction::triggered, this, [this] { PrintPreviewActionExecute(); });
  connect(FActions.PrintSettingsAction, &QAction::triggered, this, [this] { ShowPrinterSetup(*this); });
  connect(FActions.HTMLDocumentAction, &QAction::triggered, this, [this] { ShowGridAsHTML(*ZtGrid1, "Cross Curves"); });
  // Calculate commits the draught field instead of calling CalculateCrossCurves; the run is
  // started by that field's OnChange handler, set below.
  connect(FActions.CalculateAction, &QAction::triggered, this, [this] { ZtEdit1->CommitChange(); });
  for (TZtEdit* Edit : {ZtEdit1, ZtEdit2}) {
    Edit->OnChanging = [this](TZtEdit* Sender) { EditChanging(Sender); };
    Edit->OnValidate = [this](TZtEdit*, const std::string& Value, bool& Accept) { EditValidate(Value, Accept); };
    Edit->OnChange = [this](TZtEdit*) { CalculateCrossCurves(); };
  }
}

// Defined here, where the two preview classes are complete types. The header only declares them,
// and a unique_ptr cannot delete an incomplete type.
TCrossCurvesForm::~TCrossCurvesForm() = default;

void TCrossCurvesForm::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  if (FActivated) return;
  FActivated = true;
  CentreOnScreen(*this);
  // The analysis starts once the window shows, as its first activation.
  QTimer::singleShot(0, this, [this] {
    // The zero timer fires once control is back in the event loop, so the window can appear before
    // the slow preparation. With this form as its context, the call is dropped if the form is
    // destroyed first.
    if (FEntity == nullptr) InitialiseAnalysis();
  });
}

// Locks the toolbar while events are pumped during long work, so that a press on it cannot start a
// second run inside the first.
void TCrossCurvesForm::EnableControls(bool AEnable) { ZtToolbar1->setEnabled(AEnable); }

void TCrossCurvesForm::InitialiseAnalysis() {
  if (!HasSingleHydrostaticsSelection(FHullList)) return;
  SetStatusText(*ZtStatusBar1, 0, "Please Wait, Creating Calculation Sections... ");
  EnableControls(false);
  PlatformServices().ProcessMessages();
  try {
    FEntity = GetSingleHydrostaticsSelection(FHullList);
    const TMaxMin MainMM = FEntity->BoundsBox();
    const std::string L = DesignUnitsToString(DesignUnits());
    SetStatusText(*ZtStatusBar1, 2,
                  Format("Available Draught Range: %0.3f%s - %0.3f%s", MainMM.MinZ, L, MainMM.MaxZ, L));
    // The search asks for the TGeoCrossCurves class, which the unchecked downcast relies on. Null
    // means the hull has no settings yet.
    FDataAssociation = static_cast<TGeoCrossCurves*>(
        TGeoDataAssociation::Search(FHullList, TGeoCrossCurves::ClassInfo, FEntity));
    if (FDataAssociation != nullptr) {
      ZtEdit1->setText(QString::fromStdString(FDataAssociation->Draughts()));
      ZtEdit2->setText(QString::fromStdString(FDataAssociation->Angles()));
      ZtSpinEdit1->SetValue(FDataAssociation->VCG());
    } else {
      // A hull without settings starts from its design draught with three decimals, so 4.25
      // becomes the one-entry list 4.250. The new settings entity then supplies the angles and
      // VCG, and both branches end with the three fields filled.
      ZtEdit1->setText(QString::fromStdString(FloatToStrF(FEntity->GetDesignDraught(), ffFixed, 15, 3)));
      FDataAssociation = FindOrAddCrossCurves(*FHullList, *FEntity);
      ZtEdit2->setText(QString::fromStdString(FDataAssociation->Angles()));
      ZtSpinEdit1->SetValue(FDataAssociation->VCG());
    }
    PlatformServices().ProcessMessages();
  } catch (...) {
    EnableControls(true);
    throw;
  }
  EnableControls(true);
  SetStatusText(*ZtStatusBar1, 0, "");
  CalculateCrossCurves();
}

// Stores valid input in the settings, recomputes and refreshes the views. Invalid input, or a
// missing hull, still reaches the refresh; the views then show what FCrossCurveData holds, since
// it is cleared only on the valid path.
void TCrossCurvesForm::CalculateCrossCurves() {
  EnableControls(false);
  const std::string DraughtText = ZtEdit1->text().toStdString();
  const std::string AngleText = ZtEdit2->text().toStdString();
  std::string DraughtMessage, AngleMessage;
  const bool DraughtsValid = !DraughtText.empty() && TDoubleArray::Validate(DraughtText, DraughtMessage);
  const bool AnglesValid = !AngleText.empty() && TDoubleArray::Validate(AngleText, AngleMessage);
  try {
    if (DraughtsValid && AnglesValid && FEntity != nullptr) {
      TBusyCursor Busy;
      if (FDataAssociation != nullptr) {
        // The settings are stored before the calculation, so they stay with the hull even if the
        // calculation throws.
        FDataAssociation->SetDraughts(DraughtText);
        FDataAssociation->SetAngles(AngleText);
        FDataAssociation->SetVCG(ZtSpinEdit1->Value());
      }
      FCrossCurveData->Clear();
      TArray Draughts(DraughtText), Angles(AngleText);
      THullRepresentation* Body = FEntity->GetHullRepresentation();
      TZtStatusBarProgress& Progress = ZtStatusBar1->Progress();
      Progress.BeginProgress();
      try {
        if (Body != nullptr)
          hulvane::CalculateCrossCurves(*Body, Draughts, Angles, ZtSpinEdit1->Value(), *FCrossCurveData,
                                        [&Progress](int I, int N, double D) {
                                          if (N >= 2) Progress.SetProgress(static_cast<int32_t>(std::lround(100.0 * I / (N - 1))));
                                          Progress.SetMessage(Format("Draught: %5.3f", D));
                                          // Pumping events repaints the progress but also lets
                                          // user input in, which is why the toolbar was disabled
                                          // first.
                                          PlatformServices().ProcessMessages();
                                        });
      } catch (...) {
        Progress.EndProgress();
        throw;
      }
      Progress.EndProgress();
    } else if (!DraughtsValid) {
      MessageDlg(DraughtMessage, mtError, mbOKOnly);
    } else if (!AnglesValid) {
      MessageDlg(AngleMessage, mtError, mbOKOnly);
    }
  } catch (const Exception& E) {
    // The toolbar is released before the message box opens. The return skips the refresh, so the
    // table and charts stay as they were although FCrossCurveData may by now be empty or partly
    // filled.
    EnableControls(true);
    MessageDlg(E.Message(), mtError, mbOKOnly);
    return;
  }
  EnableControls(true);
  UpdateTable();
  UpdateKNGraph();
  UpdateGZGraph();
}

void TCrossCurvesForm::UpdateTable() {
  SetStatusText(*ZtStatusBar1, 0, "Updating table, Please Wait...");
  PlatformServices().ProcessMessages();
  if (FillCrossCurvesTable(*FCrossCurveData, *ZtGrid1)) {
    QFontMetrics Metrics(ZtGrid1->font());
    ZtGrid1->GetColumn(0).SetWidth(Metrics.horizontalAdvance(" Draught "));
    ZtGrid1->GetColumn(1).SetWidth(Metrics.horizontalAdvance(" Displacement "));
  }
  SetStatusText(*ZtStatusBar1, 0, "");
  ZtGrid1->update();
  // The cells are painted on the viewport, a widget of its own, so updating the grid alone would
  // not repaint them.
  ZtGrid1->viewport()->update();
}

void TCrossCurvesForm::UpdateKNGraph() {
  FillKNGraph(*FCrossCurveData, ZtGraph1->Model());
  ZtGraph1->update();
}

void TCrossCurvesForm::UpdateGZGraph() {
  FillGZGraph(*FCrossCurveData, ZtGraph2->Model());
  ZtGraph2->update();
}

// Enables Calculate only while the text being typed parses. It uses the overload without a
// message, so a half-typed range such as "(1, 10" greys the action but opens no dialog.
void TCrossCurvesForm::EditChanging(TZtEdit* AEdit) {
  FActions.CalculateAction->setEnabled(TDoubleArray::Validate(AEdit->text().toStdString()));
}

void TCrossCurvesForm::EditValidate(const std::string& AValue, bool& AAccept) {
  std::string Message;
  AAccept = TDoubleSeries::Validate(AValue, Message);
  if (!AAccept) MessageDlg(Message, mtError, mbOKOnly);
}

void TCrossCurvesForm::CopyActionExecute() {
  switch (PageControl1->currentIndex()) {
  case 0: ZtGrid1->CopyToClipboard(true); break;
  case 1: ZtGraph1->CopyToClipboard(); break;
  case 2: ZtGraph2->CopyToClipboard(); break;
  default: break;
  }
}

void TCrossCurvesForm::PrintActionExecute() {
  switch (PageControl1->currentIndex()) {
  case 0: ZtGrid1->Print(ZtPrintPreview1->Printer(), "Cross Curves Table"); break;
  case 1: PrintChart(*ZtGraph1, *ZtPrintPreview1, ZtGraph1->Model().Title()); break;
  case 2: PrintChart(*ZtGraph2, *ZtPrintPreview1, ZtGraph2->Model().Title()); break;
  default: break;
  }
}

void TCrossCurvesForm::PrintPreviewActionExecute() {
  switch (PageControl1->currentIndex()) {
  case 0: ZtGridPrintPreview1->Execute(*ZtGrid1, "Cross Curves Table", this); break;
  case 1: PreviewChart(*ZtGraph1, *ZtPrintPreview1, *this); break;
  case 2: PreviewChart(*ZtGraph2, *ZtPrintPreview1, *this); break;
  default: break;
  }
}

void ShowCrossCurves(TGeometryList* AHullList) {
  TCrossCurvesForm Form(QApplication::activeWindow());
  Form.LoadInformation(AHullList);
  Form.exec();
}

// Makes the same test as InitialiseAnalysis, so a command enabled by it finds its hull when the
// window opens.
bool CrossCurvesEnabled(const TGeometryList* AHullList) { return HasSingleHydrostaticsSelection(AHullList); }

} // namespace hulvane
