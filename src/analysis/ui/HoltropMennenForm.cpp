#include "analysis/ui/HoltropMennenForm.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "analysis/GHoltropMennen.h"
#include "controls/ZtGridClipboard.h"
#include "controls/ui/ZtGraph.h"
#include "controls/ui/ZtGrid.h"
#include "foundation/Formatting.h"
#include "foundation/ZtMaths.h"
#include "hydrostatics/ZtHydro.h"

namespace hulvane {

namespace {

QToolBar* HMToolBar(QWidget* AParent, std::initializer_list<const char*> ACaptions, std::vector<QAction*>& AActions) {
  auto* Bar = new QToolBar(AParent);
  for (const char* Caption : ACaptions) AActions.push_back(Bar->addAction(QString::fromUtf8(Caption)));
  return Bar;
}

} // namespace

THoltropMennenForm::THoltropMennenForm(QWidget* AParent) : QDialog(AParent) {
  setWindowTitle("Holtrop & Mennen - Ship Resistance and Powering");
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
  std::vector<QAction*> ChartActions;
  RightLayout->addWidget(HMToolBar(Right, {"Copy Chart", "Print Chart"}, ChartActions));
  CopyChartAction = ChartActions[0];
  PrintChartAction = ChartActions[1];
  ChartPages = new QTabWidget(Right);
  ChartPages->setObjectName("ChartPages");
  const auto AddChart = [&](const char* ACaption) {
    auto* Chart = new TZtGraph(ChartPages);
    ChartPages->addTab(Chart, ACaption);
    return Chart;
  };
  ResistanceChart = AddChart("Resistance");
  OpenWaterChart = AddChart("Propellor Open Water Diagram");
  PoweringSpeedChart = AddChart("Powering vs. Speed");
  PoweringRPMChart = AddChart("Powering vs. RPM");
  SpeedRPMChart = AddChart("Speed vs. RPM");
  RightLayout->addWidget(ChartPages, 3);
  std::vector<QAction*> GridActions;
  RightLayout->addWidget(HMToolBar(Right, {"Copy Grid"}, GridActions));
  CopyGridAction = GridActions[0];
  GridPages = new QTabWidget(Right);
  GridPages->setObjectName("GridPages");
  const auto AddGrid = [&](const char* ACaption) {
    auto* Grid = new TZtGrid(GridPages);
    GridPages->addTab(Grid, ACaption);
    return Grid;
  };
  ResistanceGrid = AddGrid("Resistance");
  PoweringGrid = AddGrid("Powering");
  CoefficientsGrid = AddGrid("Coefficients");
  RightLayout->addWidget(GridPages, 2);
  Split->addWidget(Right);
  Split->setStretchFactor(1, 3);
  Split->setSizes({580, 700});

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
  connect(CopyGridAction, &QAction::triggered, this, [this] {
    if (TZtGrid* Grid = ActiveGrid()) CopyGridToClipboard(*Grid, true);
  });
}

TZtGraph* THoltropMennenForm::ActiveChart() const { return dynamic_cast<TZtGraph*>(ChartPages->currentWidget()); }

TZtGrid* THoltropMennenForm::ActiveGrid() const { return dynamic_cast<TZtGrid*>(GridPages->currentWidget()); }

void THoltropMennenForm::LoadObject(TGeoHoltropMennen& AEntity) {
  FHoltropMennen = &AEntity;
  AEntity.PrepareAndEvaluate();
  UpdateForm();
}

void THoltropMennenForm::FillParameters() {
  TGeoHoltropMennen& E = *FHoltropMennen;
  const THydrostaticsSummary& H = E.Hydrostatics();
  const std::string L = DesignUnitsToString(DesignUnits());
  const int D = H.Displacement >= 100 ? 1 : 3;
  const THoltropMennenValidation V = E.Data().Validation();
  const auto Check = [](bool AOk, double AValue) { return AOk ? std::string("OK") : Format("Exceeded (%0.2f)", AValue); };
  struct TRow {
    std::string Category, Parameter, Unit, Value;
  };
  const TPropellorParameters& P = E.Data().Propellor();
  const std::vector<TRow> Rows = {
      {"Condition", "Design Draught", L, FloatToStrFixed(E.GetDesignDraught(), 3)},
      {"Condition", "Speeds", "Knots", E.Speeds()},
      {"Hydrostatics", "Design Waterline Length", L, FloatToStrFixed(H.Lwl, 3)},
      {"Hydrostatics", "Design Waterline Breadth", L, FloatToStrFixed(H.Bwl, 3)},
      {"Hydrostatics", "Immersed Draught", L, FloatToStrFixed(H.ImmersedDraught, 3)},
      {"Hydrostatics", "Displacement", DesignMassUnitsToString(DesignMassUnits()), FloatToStrFixed(H.Displacement, D)},
      {"Hydrostatics", "Moulded Volume", L + "\xC2\xB3", FloatToStrFixed(H.Volume, D)},
      {"Hydrostatics", "LCB", L, FloatToStrFixed(H.X, 3)},
      {"Hydrostatics", "LCB% aft of Lwl/2", "%", FloatToStrFixed(50 - H.XPercent, 2)},
      {"Hydrostatics", "Wetted Surface Area", L + "\xC2\xB2", FloatToStrFixed(H.WettedArea, D)},
      {"Hydrostatics", "Waterplane Area", L + "\xC2\xB2", FloatToStrFixed(H.WpArea, D)},
      {"Hydrostatics", "Entrance Half Angle", "\xC2\xB0", FloatToStrFixed(E.EntranceHalfAngle(), D)},
      {"Coefficients", "Cb", "", FloatToStrFixed(H.Cb, 3)},
      {"Coefficients", "Cp", "", FloatToStrFixed(H.Cp, 3)},
      {"Coefficients", "Cwp", "", FloatToStrFixed(H.Cwp, 3)},
      {"Coefficients", "Cm", "", FloatToStrFixed(H.Cm, 3)},
      {"Features", "Bulb Area", L + "\xC2\xB2", FloatToStrFixed(E.BulbArea(), D)},
      {"Features", "Bulb Area Centroid Height", L, FloatToStrFixed(E.BulbCentroid(), 3)},
      {"Features", "Immersed Transom Area", L + "\xC2\xB2", FloatToStrFixed(E.TransomArea(), D)},
      {"Features", "Stern Coefficient (CStern)", "", FloatToStrFixed(E.CStern(), 0)},
      {"Propellor", "Design Speed", "Knots", FloatToStrFixed(E.PropellorDesignSpeed(), 1)},
      {"Propellor", "Configuration", "", PropellorConfigurationToString(E.PropellorConfiguration())},
      {"Propellor", "Series", "", PropellorSeriesToString(E.PropellorSeries())},
      {"Propellor", "Optimisation", "", PropellorOptimisationToString(E.PropellorOptimisation())},
      {"Propellor", "Shaft Height", L, FloatToStrFixed(E.PropellorShaftHeight(), 3)},
      {"Propellor", "Number of Blades", "", std::to_string(E.PropellorBladeCount())},
      {"Propellor", "Diameter", L, FloatToStrFixed(E.PropellorDiameter(), 3)},
      {"Propellor", "Pitch", L, FloatToStrFixed(P.Pitch(), 2)},
      {"Propellor", "Pitch Ratio", "", FloatToStrFixed(P.PitchRatio(), 3)},
      {"Propellor", "Expanded Area Ratio", "", FloatToStrFixed(P.ExpandedAreaRatio(), 3)},
      {"Validation", "Froude Number \xE2\x89\xA4 0.65", "", V.FroudeNumber ? "OK" : "Exceeded"},
      {"Validation", "0.55 \xE2\x89\xA4 Cp \xE2\x89\xA4 0.85", "", Check(V.Cp, V.CpValue)},
      {"Validation", "2.10 \xE2\x89\xA4 Breadth/Draught \xE2\x89\xA4 4.00", "",
       Check(V.Breadth_Draught, V.Breadth_DraughtValue)},
      {"Validation", "3.90 \xE2\x89\xA4 Length/Breadth \xE2\x89\xA4 14.90", "",
       Check(V.Length_Breadth, V.Length_BreadthValue)},
      {"Environment Properties", "Water Density", "Tonnes/m\xC2\xB3", FloatToStrFixed(E.WaterDensity() / 1000, 3)},
      {"Environment Properties", "Water Viscosity", "m\xC2\xB2/s", FloatToStrF(E.WaterViscosity(), ffExponent, 5, 2)}};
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
  const int32_t Widths[] = {150, 220, 80, 110};
  for (int32_t C = 0; C < 4; ++C) G.GetColumn(C).SetWidth(Widths[C]);
  G.EndUpdate();
}

void THoltropMennenForm::UpdateForm() {
  if (FHoltropMennen == nullptr) return;
  TGeoHoltropMennen& E = *FHoltropMennen;
  FillParameters();
  FillHoltropMennenResistanceGrid(E, *ResistanceGrid);
  FillHoltropMennenCoefficientsGrid(E, *CoefficientsGrid);
  PlotHoltropMennenResistance(E, ResistanceChart->Model());
  PlotHoltropMennenPoweringSpeed(E, PoweringSpeedChart->Model());
  for (TZtGrid* Grid : {ResistanceGrid, CoefficientsGrid, PoweringGrid}) Grid->AutoSizeColumns();
  const bool Propellor = E.PropellorSeries() != psNone;
  GridPages->setTabVisible(GridPages->indexOf(PoweringGrid), Propellor);
  for (TZtGraph* Chart : {OpenWaterChart, PoweringRPMChart, SpeedRPMChart})
    ChartPages->setTabVisible(ChartPages->indexOf(Chart), Propellor);
  if (!Propellor) return;
  FillHoltropMennenPoweringGrid(E, *PoweringGrid);
  PlotHoltropMennenOpenWater(E, OpenWaterChart->Model());
  PlotHoltropMennenPoweringRPM(E, PoweringRPMChart->Model());
  PlotHoltropMennenSpeedRPM(E, SpeedRPMChart->Model());
  PoweringGrid->AutoSizeColumns();
}

void ShowHoltropMennenForm(TGeoHoltropMennen& AEntity) {
  THoltropMennenForm Form;
  Form.LoadObject(AEntity);
  Form.exec();
}

} // namespace hulvane
