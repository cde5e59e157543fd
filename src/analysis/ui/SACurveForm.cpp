/*
 * Runs the section area window from its first showing to the finished curves. The first show event
 * queues InitialiseAnalysis, which finds the selected hull, its calculation sections and its
 * stored settings, and then calls CalculateSectionAreaCurves to fill the grid and the chart model.
 * Later runs start from the draught field, the Calculate action or a change of curve type.
 * FDataAssociation and FCalculationSections stay null until the hull is loaded, and a calculation
 * without them does nothing. The slow steps let pending events through, so the toolbar is disabled
 * around them.
 */
#include "analysis/ui/SACurveForm.h"

#include <QActionGroup>
#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

#include "analysis/ui/AnalysisToolbar.h"
#include "analysis/ui/CrossCurvesForm.h"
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
#include "kernel/PolylineList.h"
#include "model/GeometryList.h"
#include "model/document/GeometryInterface.h"

namespace hulvane {

TSecAreaForm::TSecAreaForm(QWidget* AParent)
    : QDialog(AParent), ZtPrintPreview1(std::make_unique<TZtPrintPreview>()),
      ZtGridPrintPreview1(std::make_unique<TZtGridPrintPreview>()) {
  const TStabilityCurveFrame Frame = BuildStabilityCurveForm(*this, "SecAreaForm", "Section Area Curve", 1200, 600);
  QVBoxLayout* Layout = Frame.Layout;
  ZtToolbar1 = Frame.Toolbar;
  FActions = Frame.Actions;
  ZtEdit1 = Frame.DraughtEdit;
  // NewValueListEdit sets a minimum width of 160, so this fixes the field at 160 and leaves the
  // rest to the hint.
  ZtEdit1->setMaximumWidth(160);
  auto* Hint = new QLabel("Comma separated draught values i.e, 1, 2, 3, 4, 5. Draught ranges defined in brackets "
                          "(start draught, end draught, step draught), e.g. (1, 10, 0.5). Both methods can be "
                          "combined",
                          ZtEdit1->parentWidget());
  Hint->setObjectName("HintLabel");
  Hint->setWordWrap(true);
  Hint->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  // Columns 0 and 1 already hold the label and the draught field. The hint takes column 2 over
  // three rows, and the stretch gives it the spare width.
  Frame.ParameterGrid->addWidget(Hint, 0, 2, 3, 1);
  Frame.ParameterGrid->setColumnStretch(2, 1);
  TZtToolbarGroup* Calculation = AddToolbarGroup(*ZtToolbar1, "Calculation", 310);
  auto* Group = new QActionGroup(this);
  Group->setExclusive(true);
  int Place = 0;
  // Places the buttons in columns of three: the fourth, with Place 3, goes to x = 153, y = 3, the
  // top of the second column. AType is captured by value in the inner lambda because that one
  // outlives the constructor.
  auto AddType = [&](const char* AName, const char* ACaption, TGeoSectionAreaCurveType AType) {
    auto* Action = new QAction(ACaption, this);
    Action->setObjectName(AName);
    Action->setCheckable(true);
    Group->addAction(Action);
    AddToolbarButton(*Calculation, Action, 3 + (Place / 3) * 150, 3 + (Place % 3) * AnalysisToolbarRowStep);
    ++Place;
    // triggered comes from the user's click and not from setChecked, so UpdateActions can move the
    // tick without starting a calculation.
    connect(Action, &QAction::triggered, this, [this, AType] { SetType(AType); });
    return Action;
  };
  FullAreaAction = AddType("FullAreaAction", "Full Area", sacFullArea);
  LocalSectionAreaCoefficientAction = AddType("LocalSectionAreaCoefficientAction", "Local Area Coefficient", sacCx);
  MaxAreaCoefficientAction = AddType("MaxAreaCoefficientAction", "Max Area Coefficient", sacProportion);
  HalfAreaAction = AddType("HalfAreaAction", "Half Area", sacHalfArea);

  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");
  // Created without a parent; addTab below hands the graph and the grid to the tab widget, which
  // then owns them.
  ZtGraph1 = new TZtGraph;
  ZtGraph1->setObjectName("ZtGraph1");
  ZtGraph1->Model().SetTitle("Section Area Curve");
  SetStabilityChartLook(*ZtGraph1, false);
  ZtGrid1 = new TZtGrid;
  ZtGrid1->setObjectName("ZtGrid1");
  ZtGrid1->SetFixedRows(1);
  ZtGrid1->SetFixedColumns(1);
  ZtGrid1->SetOptions(GridOptionBit(loSelecting) | GridOptionBit(loRangeSelection) | GridOptionBit(loRowSizing) |
                      GridOptionBit(loColumnSizing) | GridOptionBit(loRowLines) | GridOptionBit(loColumnLines));
  ZtGrid1->FloatFormat().SetFormat(ffFixed);
  ZtGrid1->FloatFormat().SetDigits(3);
  // The graph must stay the first tab, because GraphTab recognises it by index 0.
  PageControl1->addTab(ZtGraph1, "Section Area Curves");
  PageControl1->addTab(ZtGrid1, "Section Area Data");
  Layout->addWidget(PageControl1, 1);
  ZtStatusBar1 = NewStabilityCurveStatusBar(*this);
  Layout->addWidget(ZtStatusBar1);

  connect(PageControl1, &QTabWidget::currentChanged, this, [this] { UpdateActions(); });
  connect(FActions.CopyAction, &QAction::triggered, this, [this] {
    if (GraphTab()) ZtGraph1->CopyToClipboard();
    else ZtGrid1->CopyToClipboard(true);
  });
  // The grid has no title of its own here and borrows the chart's.
  connect(FActions.PrintAction, &QAction::triggered, this, [this] {
    if (GraphTab()) PrintChart(*ZtGraph1, *ZtPrintPreview1, ZtGraph1->Model().Title());
    else ZtGrid1->Print(ZtPrintPreview1->Printer(), ZtGraph1->Model().Title());
  });
  connect(FActions.PrintPreviewAction, &QAction::triggered, this, [this] {
    if (GraphTab()) PreviewChart(*ZtGraph1, *ZtPrintPreview1, *this);
    else ZtGridPrintPreview1->Execute(*ZtGrid1, ZtGraph1->Model().Title(), this);
  });
  // As in the other analysis windows: the printer set-up.
  connect(FActions.PrintSettingsAction, &QAction::triggered, this, [this] { ShowPrinterSetup(*this); });
  connect(FActions.HTMLDocumentAction, &QAction::triggered, this, [this] { ShowGridAsHTML(*ZtGrid1, "Section Area"); });
  connect(FActions.CalculateAction, &QAction::triggered, this, [this] { CalculateSectionAreaCurves(); });
  // Follows the typing: Calculate is available only while the text is a valid list. This also
  // brings the action back after a finished calculation has disabled it.
  ZtEdit1->OnChanging = [this](TZtEdit* Sender) {
    FActions.CalculateAction->setEnabled(TDoubleArray::Validate(Sender->text().toStdString()));
  };
  // The message box appears here, when an entry is checked, and not at each keystroke as in
  // OnChanging.
  ZtEdit1->OnValidate = [](TZtEdit*, const std::string& Value, bool& Accept) {
    std::string Message;
    Accept = TDoubleSeries::Validate(Value, Message);
    if (!Accept) MessageDlg(Message, mtError, mbOKOnly);
  };
  ZtEdit1->OnChange = [this](TZtEdit*) { CalculateSectionAreaCurves(); };
  // The tabs were added before currentChanged was connected, so the first state of the actions has
  // to be set by hand.
  UpdateActions();
}

TSecAreaForm::~TSecAreaForm() = default;

void TSecAreaForm::EnableControls(bool AEnable) { ZtToolbar1->setEnabled(AEnable); }

bool TSecAreaForm::GraphTab() const { return PageControl1->currentIndex() == 0; }

// A window can be shown more than once; FActivated keeps the centring and the loading to the first
// time.
void TSecAreaForm::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  if (FActivated) return;
  FActivated = true;
  CentreOnScreen(*this);
  // The zero timer lets the show event finish before the slow loading starts. With this as
  // context, the call is dropped if the window is gone by then.
  QTimer::singleShot(0, this, [this] {
    if (FCalculationSections == nullptr) InitialiseAnalysis();
  });
}

// Takes the ticks from the settings entity and not from the last click. Until the entity exists no
// type is ticked, and the sacHalfArea fallback has no effect.
void TSecAreaForm::UpdateActions() {
  FActions.HTMLDocumentAction->setEnabled(!GraphTab());
  const bool Have = FDataAssociation != nullptr;
  const TGeoSectionAreaCurveType Type = Have ? FDataAssociation->AnalysisType() : sacHalfArea;
  HalfAreaAction->setChecked(Have && Type == sacHalfArea);
  FullAreaAction->setChecked(Have && Type == sacFullArea);
  MaxAreaCoefficientAction->setChecked(Have && Type == sacProportion);
  LocalSectionAreaCoefficientAction->setChecked(Have && Type == sacCx);
}

// The type is stored first because the calculation reads it back from the entity. Before the hull
// is loaded there is nowhere to store it, and UpdateActions takes the clicked tick away again.
void TSecAreaForm::SetType(TGeoSectionAreaCurveType AType) {
  if (FDataAssociation != nullptr) FDataAssociation->SetAnalysisType(AType);
  CalculateSectionAreaCurves();
  UpdateActions();
}

void TSecAreaForm::InitialiseAnalysis() {
  // ProcessMessages below can deliver events in the middle of loading; this flag turns away a
  // second entry.
  if (FCreatingHull) return;
  FCreatingHull = true;
  try {
    // Without exactly one suitable hull nothing is loaded and the window stays without curves.
    if (HasSingleHydrostaticsSelection(FHullList)) {
      SetStatusText(*ZtStatusBar1, 0, "Please Wait, Creating Calculation Sections... ");
      // Disabled before the events are processed, so that a waiting click cannot start an action,
      // while the message still gets painted.
      EnableControls(false);
      PlatformServices().ProcessMessages();
      try {
        TBusyCursor Busy;
        FEntity = GetSingleHydrostaticsSelection(FHullList);
        FCalculationSections = FEntity->GetCalculationSections();
        TMaxMin MainMM;
        MainMM.Clear();
        if (FCalculationSections != nullptr) MainMM = FCalculationSections->MaxMin();
        const std::string L = DesignUnitsToString(DesignUnits());
        SetStatusText(*ZtStatusBar1, 2, Format("Draught Range: %0.3f%s - %0.3f%s", MainMM.MinZ, L, MainMM.MaxZ, L));
        // Searched before anything is created, to tell a hull with stored draughts from a new one.
        // A new one starts at its design draught with 3 decimals, for instance 5.250, and that
        // text is stored by the calculation below.
        FDataAssociation = static_cast<TGeoSectionAreaCurves*>(
            TGeoDataAssociation::Search(FHullList, TGeoSectionAreaCurves::ClassInfo, FEntity));
        if (FDataAssociation != nullptr) {
          ZtEdit1->setText(QString::fromStdString(FDataAssociation->Draughts()));
        } else {
          ZtEdit1->setText(QString::fromStdString(FloatToStrF(FEntity->GetDesignDraught(), ffFixed, 15, 3)));
          FDataAssociation = FindOrAddSectionAreaCurves(*FHullList, *FEntity);
        }
      } catch (...) {
        // Gives the toolbar back before the error goes on to the outer handler, which shows it.
        EnableControls(true);
        throw;
      }
      EnableControls(true);
      SetStatusText(*ZtStatusBar1, 0, "");
      CalculateSectionAreaCurves();
    }
  } catch (const Exception& E) {
    FCreatingHull = false;
    MessageDlg(E.Message(), mtError, mbOKOnly);
    return;
  }
  FCreatingHull = false;
  UpdateActions();
}

// Reads the draughts, stores them and recalculates both tabs. An unreadable text is reported
// before anything is changed, so the stored draughts and the old curves stay.
void TSecAreaForm::CalculateSectionAreaCurves() {
  const std::string Text = ZtEdit1->text().toStdString();
  TArray Draughts;
  std::string Message;
  if (!Draughts.FromString(Text, Message)) {
    MessageDlg(Message, mtError, mbOKOnly);
    return;
  }
  if (FDataAssociation == nullptr || FCalculationSections == nullptr) return;
  // Keeps the text as typed, so a range such as (1, 10, 0.5) comes back in that form when the
  // window is next opened.
  FDataAssociation->SetDraughts(Text);
  EnableControls(false);
  TZtStatusBarProgress& Progress = ZtStatusBar1->Progress();
  Progress.BeginProgress();
  Progress.SetMessage("Calculating Section Area Curves...");
  try {
    TBusyCursor Busy;
    // The namespace is needed: inside the class the plain name finds this method, not the free
    // function.
    hulvane::CalculateSectionAreaCurves(
        *FCalculationSections, Draughts, FDataAssociation->AnalysisType(), *ZtGrid1, ZtGraph1->Model(),
        [&Progress](int I, int N, double D) {
          Progress.SetProgress(N >= 2 ? static_cast<int32_t>(std::lround(100.0 * I / (N - 1))) : 100);
          Progress.SetMessage(Format("Calculating Section Area Curves (Draught: %0.3f)...", D));
          // Lets the progress show during the run; the disabled toolbar keeps its actions from
          // being clicked meanwhile.
          PlatformServices().ProcessMessages();
        });
  } catch (const Exception& E) {
    Progress.EndProgress();
    EnableControls(true);
    MessageDlg(E.Message(), mtError, mbOKOnly);
    return;
  }
  Progress.EndProgress();
  EnableControls(true);
  // The curves now match the text, so there is nothing to calculate until the field is edited.
  // After a failure this line is not reached and the action stays as it was.
  FActions.CalculateAction->setEnabled(false);
  ZtGraph1->update();
  // The grid paints on its viewport, so that is the widget to refresh.
  ZtGrid1->viewport()->update();
}

// The list must be handed over before exec, because loading starts from the first show event. exec
// returns when the window closes, and the form is destroyed with this call.
void ShowSectionAreaCurves(TGeometryList* AHullList) {
  TSecAreaForm Form(QApplication::activeWindow());
  Form.LoadInformation(AHullList);
  Form.exec();
}

// The same test as in InitialiseAnalysis, so a command enabled by it opens a window that has a
// hull to load.
bool SectionAreaCurvesEnabled(const TGeometryList* AHullList) { return HasSingleHydrostaticsSelection(AHullList); }

} // namespace hulvane
