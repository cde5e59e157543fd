#include "analysis/ui/DelftSeriesForm.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "analysis/GDelftSeries.h"
#include "controls/ZtGridClipboard.h"
#include "controls/ui/ZtGraph.h"
#include "controls/ui/ZtGrid.h"
#include "foundation/Formatting.h"
#include "foundation/ZtMaths.h"
#include "hydrostatics/ZtHydro.h"

namespace hulvane {

TDelftSeriesForm::TDelftSeriesForm(QWidget* AParent) : QDialog(AParent) {
  setWindowTitle("Delft Series - Yacht Resistance");
  resize(1280, 780);
  auto* Layout = new QVBoxLayout(this);
  auto* Split = new QSplitter(Qt::Horizontal, this);
  Layout->addWidget(Split, 1);

  ParameterGrid = new TZtGrid(Split);
  ParameterGrid->setObjectName("ParameterGrid");
  Split->addWidget(ParameterGrid);

  auto* Right = new QWidget(Split);
  auto* RightLayout = new QVBoxLayout(Right);
  RightLayout->setContentsMargins(0, 0, 0, 0);
  auto* ChartBar = new QToolBar(Right);
  CopyChartAction = ChartBar->addAction("Copy Chart");
  PrintChartAction = ChartBar->addAction("Print Chart");
  RightLayout->addWidget(ChartBar);
  ChartPages = new QTabWidget(Right);
  ChartPages->setObjectName("ChartPages");
  const auto AddChart = [&](const char* ACaption) {
    auto* Chart = new TZtGraph(ChartPages);
    ChartPages->addTab(Chart, ACaption);
    return Chart;
  };
  ResistanceChart = AddChart("Resistance");
  HeeledResistanceChart = AddChart("Heeled Resistance");
  LiftSlopeChart = AddChart("Lift Slope");
  RightLayout->addWidget(ChartPages, 3);
  auto* GridBar = new QToolBar(Right);
  CopyGridAction = GridBar->addAction("Copy Grid");
  RightLayout->addWidget(GridBar);
  ResultsGrid = new TZtGrid(Right);
  ResultsGrid->setObjectName("ResultsGrid");
  RightLayout->addWidget(ResultsGrid, 2);
  Split->addWidget(Right);
  Split->setStretchFactor(1, 3);
  Split->setSizes({560, 720});

  auto* Close = new QPushButton("Close", this);
  connect(Close, &QPushButton::clicked, this, &QDialog::accept);
  auto* Buttons = new QHBoxLayout;
  Buttons->addStretch();
  Buttons->addWidget(Close);
  Layout->addLayout(Buttons);

  connect(CopyChartAction, &QAction::triggered, this, [this] {
    if (TZtGraph* Chart = ActiveChart()) Chart->CopyToClipboard();
  });
  connect(PrintChartAction, &QAction::triggered, this, [this] {
    if (TZtGraph* Chart = ActiveChart()) Chart->Print();
  });
  connect(CopyGridAction, &QAction::triggered, this, [this] { CopyGridToClipboard(*ResultsGrid, true); });
}

TZtGraph* TDelftSeriesForm::ActiveChart() const { return dynamic_cast<TZtGraph*>(ChartPages->currentWidget()); }

void TDelftSeriesForm::LoadObject(TGeoDelftSeries& AEntity) {
  FDelftSeries = &AEntity;
  AEntity.Recalculate();
  UpdateForm();
}

void TDelftSeriesForm::FillParameters() {
  TGeoDelftSeries& E = *FDelftSeries;
  const THydrostaticsSummary& H = E.Hydrostatics();
  const std::string L = DesignUnitsToString(DesignUnits());
  const int D = H.Displacement >= 100 ? 1 : 3;
  TDelftSeriesValidation V;
  if (const TDelftSeries* Series = E.Data()) V = Series->Validation();
  const auto Check = [](bool AOk, double AValue) { return AOk ? std::string("OK") : Format("Exceeded (%0.2f)", AValue); };
  const auto Yes = [](bool AValue) { return std::string(AValue ? "True" : "False"); };
  struct TRow {
    std::string Category, Parameter, Unit, Value;
  };
  const std::string Area = L + "\xC2\xB2";
  const std::vector<TRow> Rows = {
      {"Condition", "Design Draught", L, FloatToStrFixed(E.GetDesignDraught(), 3)},
      {"Condition", "Speeds", "Knots", E.Speeds()},
      {"Condition", "Heel Speed", "Knots", FloatToStrFixed(E.HeelSpeed(), 1)},
      {"Hydrostatics", "Design Waterline Length", L, FloatToStrFixed(H.Lwl, 3)},
      {"Hydrostatics", "Design Waterline Breadth", L, FloatToStrFixed(H.Bwl, 3)},
      {"Hydrostatics", "Immersed Draught", L, FloatToStrFixed(H.ImmersedDraught, 3)},
      {"Hydrostatics", "Displacement", DesignMassUnitsToString(DesignMassUnits()), FloatToStrFixed(H.Displacement, D)},
      {"Hydrostatics", "Moulded Volume", L + "\xC2\xB3", FloatToStrFixed(H.Volume, D)},
      {"Hydrostatics", "LCB", L, FloatToStrFixed(H.X, 3)},
      {"Hydrostatics", "LCB% aft of Midships", "%", FloatToStrFixed(50 - H.XPercent, 2)},
      {"Hydrostatics", "Wetted Surface Area", Area, FloatToStrFixed(H.WettedArea, D)},
      {"Hydrostatics", "Waterplane Area", Area, FloatToStrFixed(H.WpArea, D)},
      {"Coefficients", "Cb", "", FloatToStrFixed(H.Cb, 3)},
      {"Coefficients", "Cp", "", FloatToStrFixed(H.Cp, 3)},
      {"Coefficients", "Cwp", "", FloatToStrFixed(H.Cwp, 3)},
      {"Coefficients", "Cm", "", FloatToStrFixed(H.Cm, 3)},
      {"Validation", "2.76 \xE2\x89\xA4 Lwl / Bwl \xE2\x89\xA4 5.00", "", Check(V.Lwl_Bwl, V.Lwl_BwlValue)},
      {"Validation", "2.46 \xE2\x89\xA4 Bwl / Tc \xE2\x89\xA4 19.32", "", Check(V.Bwl_Tc, V.Bwl_TcValue)},
      {"Validation", "4.34 \xE2\x89\xA4 Lwl / \xC2\xB3\xE2\x88\x9AVolume \xE2\x89\xA4 8.50", "",
       Check(V.Lwl_Volume, V.Lwl_VolumeValue)},
      {"Validation", "-6.0% \xE2\x89\xA4 LCB% \xE2\x89\xA4 0.0%", "", Check(V.LCB, V.LCBValue)},
      {"Validation", "0.52 \xE2\x89\xA4 Cp \xE2\x89\xA4 0.60", "", Check(V.Cp, V.CpValue)},
      {"Keel", "Keel Representation", "", E.KeelName()},
      {"Keel", "Keel Immersed Draught", L, FloatToStrFixed(E.KeelDraught(), 3)},
      {"Keel", "Keel Surface Area", Area, FloatToStrFixed(E.KeelArea(), 3)},
      {"Keel", "Keel Mean Chord", L, FloatToStrFixed(E.KeelMeanChord(), 3)},
      {"Keel", "Double Calculated Keel Area", "", Yes(E.DoubleCalculatedKeelArea())},
      {"Rudder", "Rudder Representation", "", E.RudderName()},
      {"Rudder", "Rudder Surface Area", Area, FloatToStrFixed(E.RudderArea(), 3)},
      {"Rudder", "Rudder Mean Chord", L, FloatToStrFixed(E.RudderMeanChord(), 3)},
      {"Rudder", "Double Calculated Rudder Area", "", Yes(E.DoubleCalculatedRudderArea())}};
  TZtGrid& G = *ParameterGrid;
  G.BeginUpdate();
  G.SetGridSize(4, static_cast<int32_t>(Rows.size()) + 1);
  G.SetFixedRows(1);
  G.SetFixedColumns(0);
  G.SetRowHeight(18);
  const char* Headers[] = {"Category", "Parameter", "Unit", "Value"};
  for (int32_t C = 0; C < 4; ++C) G.GetCell(C, 0).SetValue(TZtGridValue{std::string(Headers[C])});
  for (size_t R = 0; R < Rows.size(); ++R) {
    const auto Row = static_cast<int32_t>(R) + 1;
    G.GetCell(0, Row).SetValue(TZtGridValue{Rows[R].Category});
    G.GetCell(1, Row).SetValue(TZtGridValue{Rows[R].Parameter});
    G.GetCell(2, Row).SetValue(TZtGridValue{Rows[R].Unit});
    G.GetCell(3, Row).SetValue(TZtGridValue{Rows[R].Value});
  }
  const int32_t Widths[] = {110, 230, 60, 130};
  for (int32_t C = 0; C < 4; ++C) G.GetColumn(C).SetWidth(Widths[C]);
  G.EndUpdate();
}

void TDelftSeriesForm::UpdateForm() {
  if (FDelftSeries == nullptr) return;
  TGeoDelftSeries& E = *FDelftSeries;
  FillParameters();
  FillDelftSeriesResultsGrid(E, *ResultsGrid);
  ResultsGrid->AutoSizeColumns();
  PlotDelftSeriesResistance(E, ResistanceChart->Model());
  PlotDelftSeriesHeeledResistance(E, HeeledResistanceChart->Model());
  PlotDelftSeriesLiftSlope(E, LiftSlopeChart->Model());
}

void RegisterDelftSeriesForm() {
  TGeoDelftSeries::FormHook() = [](TGeoDelftSeries& AEntity) {
    TDelftSeriesForm Form;
    Form.LoadObject(AEntity);
    Form.exec();
  };
}

} // namespace hulvane
