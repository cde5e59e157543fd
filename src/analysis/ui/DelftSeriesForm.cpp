/*
 * Shows one yacht resistance analysis and lets its settings be edited in place. The settings
 * entity holds the data and does the calculating; the form keeps a pointer to it, and UpdateForm
 * copies its state to the tables and charts. An edit goes the other way: the parameter table calls
 * EditParameter or ResetOverride with a row name, the matching setter runs, and UpdateForm reads
 * everything back. Row names are thus the keys that tie building, filling and editing together and
 * must be spelt alike in each. LoadObject has to come first, since edits do nothing without an
 * entity.
 */
#include "analysis/ui/DelftSeriesForm.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "analysis/GDelftSeries.h"
#include "analysis/ui/ResistanceFormParts.h"
#include "analysis/ui/StabilityCurveFormParts.h"
#include "controls/ui/ZtGraph.h"
#include "controls/ui/ZtGrid.h"
#include "controls/ui/ZtParameterGrid.h"
#include "foundation/Formatting.h"
#include "foundation/ZtColors.h"
#include "foundation/ZtMaths.h"
#include "hydrostatics/ZtHydro.h"

namespace hulvane {

namespace {

constexpr const char* DelftLcbPercent = "LCB% aft of Midships";
constexpr const char* DelftKeelDouble = "Double Calculated Keel Area";
constexpr const char* DelftRudderDouble = "Double Calculated Rudder Area";

// The rows a user can change: the condition and every keel and rudder row.
bool DelftEditableRow(std::string_view AName) {
  // A row left out of this list shows its value but refuses edits. A name added here also needs a
  // branch in EditParameter, or its typed value is dropped.
  static const char* const Names[] = {"Design Draught",        "Speeds",
                                      "Heel Speed",            "Keel Representation",
                                      "Keel Immersed Draught", "Keel Surface Area",
                                      "Keel Mean Chord",       DelftKeelDouble,
                                      "Rudder Representation", "Rudder Surface Area",
                                      "Rudder Mean Chord",     DelftRudderDouble};
  for (const char* N : Names)
    if (AName == N) return true;
  return false;
}

// The typed value behind a row with a reset button: its part and its override.
struct TDelftTypedRow {
  const char* Name;
  bool Keel;
  TGeoDelftSeriesOverride Override;
};
// FillParameters uses this table to show which rows carry a typed value, and ResetOverride to take
// one back. Keel picks the override set, because area and mean chord occur in both the keel's and
// the rudder's.
constexpr TDelftTypedRow DelftTypedRows[] = {{"Keel Immersed Draught", true, soDraught},
                                             {"Keel Surface Area", true, soArea},
                                             {"Keel Mean Chord", true, soMeanChord},
                                             {"Rudder Surface Area", false, soArea},
                                             {"Rudder Mean Chord", false, soMeanChord}};

} // namespace

// Output is made in the initialiser list because the layout below places its two bars and then
// fills in its callbacks.
TDelftSeriesForm::TDelftSeriesForm(QWidget* AParent) : QDialog(AParent), Output(new TAnalysisOutputBars(*this)) {
  setWindowTitle("Delft Series - Yacht Resistance");
  resize(1280, 780);
  auto* Layout = new QVBoxLayout(this);
  auto* Split = new QSplitter(Qt::Horizontal, this);
  Layout->addWidget(Split, 1);

  ParameterGrid = NewAnalysisParameterGrid(Split);
  Split->addWidget(ParameterGrid);

  auto* Right = new QWidget(Split);
  auto* RightLayout = new QVBoxLayout(Right);
  RightLayout->setContentsMargins(0, 0, 0, 0);
  RightLayout->addWidget(Output->ChartBar);
  ChartPages = new QTabWidget(Right);
  ChartPages->setObjectName("ChartPages");
  const auto AddChart = [&](const char* ACaption) {
    auto* Chart = new TZtGraph(ChartPages);
    SetStabilityChartLook(*Chart, false);
    ChartPages->addTab(Chart, ACaption);
    return Chart;
  };
  ResistanceChart = AddChart("Resistance");
  HeeledResistanceChart = AddChart("Heeled Resistance");
  LiftSlopeChart = AddChart("Lift Slope");
  RightLayout->addWidget(ChartPages, 3);
  RightLayout->addWidget(Output->GridBar);
  ResultsGrid = new TZtGrid(Right);
  ResultsGrid->setObjectName("ResultsGrid");
  RightLayout->addWidget(ResultsGrid, 2);
  Split->addWidget(Right);
  // The first argument is the pane's index, so the right pane takes up the extra width when the
  // window grows. The sizes on the next line only give the starting split.
  Split->setStretchFactor(1, 3);
  Split->setSizes({560, 720});

  auto* Close = new QPushButton("Close", this);
  connect(Close, &QPushButton::clicked, this, &QDialog::accept);
  auto* Buttons = new QHBoxLayout;
  Buttons->addStretch();
  Buttons->addWidget(Close);
  Layout->addLayout(Buttons);

  // Evaluated at the moment of use, so the chart commands follow the page in front. The
  // dynamic_cast yields null when no chart page is current.
  Output->ActiveChart = [this] { return dynamic_cast<TZtGraph*>(ChartPages->currentWidget()); };
  Output->ActiveGrid = [this] { return ResultsGrid; };
  Output->GridTitle = [] { return std::string("Delft Series - Yacht Resistance"); };
  Output->MarkerOffOnPaper = [this](const TZtGraph& AChart) { return &AChart == ResistanceChart; };

  // The upright chart marks the speed of the heeled condition.
  ResistanceChart->OnCustomDraw = [this](TZtGraph*, TZtGraph* Graph, QPainter& Canvas) {
    // Painting can happen before LoadObject has set the entity, hence the null test.
    if (FDelftSeries == nullptr || Output->MarkerOff(Graph)) return;
    DrawChartMarker(*Graph, Canvas, FDelftSeries->HeelSpeed(), "Heeled Resistance");
  };

  ParameterGrid->OnSelectParameter = [this](TZtParameterGridBase&, TZtParameter* AParameter, TZtParameterDataset*,
                                            bool& Accept) {
    // Ordinary editable rows are accepted at once; the two doubling rows must also pass
    // DoubleAreaSelectable. The keel doubling row, for example, is refused while a keel area is
    // typed in, though it is in the editable list.
    Accept = AParameter != nullptr && DelftEditableRow(AParameter->Name()) &&
             ((AParameter->Name() != DelftKeelDouble && AParameter->Name() != DelftRudderDouble) ||
              DoubleAreaSelectable(AParameter->Name()));
  };
  ParameterGrid->OnCanEditParameter = [](TZtParameterGridBase&, TZtParameter* AParameter, TZtParameterDataset*,
                                         bool& Accept) {
    Accept = AParameter != nullptr && DelftEditableRow(AParameter->Name());
  };
  ParameterGrid->OnSelectDropDown = [this](TZtParameterGridBase&, TZtParameter* AParameter, TZtParameterDataset*,
                                           std::vector<std::string>& Items) {
    Items.clear();
    if (FDelftSeries == nullptr || AParameter == nullptr) return;
    if (AParameter->Name() == "Keel Representation" || AParameter->Name() == "Rudder Representation")
      FDelftSeries->EnumerateAreaGeometry(Items);
  };
  ParameterGrid->OnEditParameter = [this](TZtParameterGridBase&, TZtParameter* AParameter, TZtParameterDataset*,
                                          TZtParameterValue*, const TParameterValue& Value) {
    if (AParameter != nullptr) EditParameter(AParameter->Name(), ParameterValueText(Value));
  };
  ParameterGrid->OnParameterButton = [this](TZtParameterGridBase&, TZtParameter* AParameter, TZtParameterDataset*,
                                            TZtParameterValue*, TParameterValue&) {
    if (AParameter != nullptr) ResetOverride(AParameter->Name());
  };
}

bool TDelftSeriesForm::DoubleAreaSelectable(const std::string& AName) {
  if (FDelftSeries == nullptr) return false;
  TGeoDelftSeries& E = *FDelftSeries;
  // With a keel entity chosen and no typed area the answer is true; typing an area of 3.5 makes it
  // false until that override is reset. Any name other than the keel row is answered for the
  // rudder, so callers must pass one of the two doubling names.
  if (AName == DelftKeelDouble) return E.HasKeelEntity() && !E.KeelOverrides().Contains(soArea);
  return E.HasRudderEntity() && !E.RudderOverrides().Contains(soArea);
}

void TDelftSeriesForm::LoadObject(TGeoDelftSeries& AEntity) {
  FDelftSeries = &AEntity;
  // The results are brought up to date before they are read; the form's own refresh only displays
  // what the entity holds.
  AEntity.Recalculate();
  UpdateForm();
}

// Lays out the rows in display order. The names given here are the keys FillParameters uses to
// place values, so a change of wording, including the escaped characters in the validation limits,
// has to be made in both methods.
void TDelftSeriesForm::BuildParameters() {
  const THydrostaticsSummary& H = FDelftSeries->Hydrostatics();
  const std::string L = DesignUnitsToString(DesignUnits());
  // The escape is the UTF-8 form of a superscript two, so a length unit of m gives the area unit
  // m².
  const std::string L2 = L + "\xC2\xB2";
  std::vector<TAnalysisParameterRow> Rows = {{"Condition", "Design Draught", L, pfNumeric, 3},
                                             {"Condition", "Speeds", "Knots", pfText, 0},
                                             {"Condition", "Heel Speed", "Knots", pfNumeric, 1}};
  for (auto&& Part : {HydrostaticsParameterRows(H, DelftLcbPercent), CoefficientParameterRows()})
    Rows.insert(Rows.end(), Part.begin(), Part.end());
  const TAnalysisParameterRow Others[] = {
      {"Validation", "2.76 \xE2\x89\xA4 Lwl / Bwl \xE2\x89\xA4 5.00", "", pfText, 0},
      {"Validation", "2.46 \xE2\x89\xA4 Bwl / Tc \xE2\x89\xA4 19.32", "", pfText, 0},
      {"Validation", "4.34 \xE2\x89\xA4 Lwl / \xC2\xB3\xE2\x88\x9AVolume \xE2\x89\xA4 8.50", "", pfText, 0},
      {"Validation", "-6.0% \xE2\x89\xA4 LCB% \xE2\x89\xA4 0.0%", "", pfText, 0},
      {"Validation", "0.52 \xE2\x89\xA4 Cp \xE2\x89\xA4 0.60", "", pfText, 0},
      // The entity names are texts: a name made of digits must not be read as a number.
      {"Keel", "Keel Representation", "", pfText, 0},
      {"Keel", "Keel Immersed Draught", L, pfNumeric, 3},
      {"Keel", "Keel Surface Area", L2, pfNumeric, 3},
      {"Keel", "Keel Mean Chord", L, pfNumeric, 3},
      {"Keel", DelftKeelDouble, "", pfBoolean, 0},
      {"Rudder", "Rudder Representation", "", pfText, 0},
      {"Rudder", "Rudder Surface Area", L2, pfNumeric, 3},
      {"Rudder", "Rudder Mean Chord", L, pfNumeric, 3},
      {"Rudder", DelftRudderDouble, "", pfBoolean, 0}};
  Rows.insert(Rows.end(), std::begin(Others), std::end(Others));
  BuildAnalysisParameters(*ParameterGrid, Rows, DelftEditableRow, {"Keel Representation", "Rudder Representation"});
}

void TDelftSeriesForm::FillParameters() {
  TGeoDelftSeries& E = *FDelftSeries;
  // Rows are built on the first fill only, so their length units are those in force at that
  // moment. Later fills just replace the values.
  if (ParameterGrid->ParameterCount() == 0) BuildParameters();
  const THydrostaticsSummary& H = E.Hydrostatics();
  TDelftSeriesValidation V;
  // Without calculated data, V keeps its default-constructed state and the validation rows are
  // filled from that.
  if (const TDelftSeries* Series = E.Data()) V = Series->Validation();
  const std::pair<const char*, TParameterValue> Values[] = {
      {"Design Draught", E.GetDesignDraught()},
      {"Speeds", E.Speeds()},
      {"Heel Speed", E.HeelSpeed()},
      {"2.76 \xE2\x89\xA4 Lwl / Bwl \xE2\x89\xA4 5.00", ValidationText(V.Lwl_Bwl, V.Lwl_BwlValue)},
      {"2.46 \xE2\x89\xA4 Bwl / Tc \xE2\x89\xA4 19.32", ValidationText(V.Bwl_Tc, V.Bwl_TcValue)},
      {"4.34 \xE2\x89\xA4 Lwl / \xC2\xB3\xE2\x88\x9AVolume \xE2\x89\xA4 8.50", ValidationText(V.Lwl_Volume, V.Lwl_VolumeValue)},
      {"-6.0% \xE2\x89\xA4 LCB% \xE2\x89\xA4 0.0%", ValidationText(V.LCB, V.LCBValue)},
      {"0.52 \xE2\x89\xA4 Cp \xE2\x89\xA4 0.60", ValidationText(V.Cp, V.CpValue)},
      {"Keel Representation", E.KeelName()},
      {"Keel Immersed Draught", E.KeelDraught()},
      {"Keel Surface Area", E.KeelArea()},
      {"Keel Mean Chord", E.KeelMeanChord()},
      {DelftKeelDouble, E.DoubleCalculatedKeelArea()},
      {"Rudder Representation", E.RudderName()},
      {"Rudder Surface Area", E.RudderArea()},
      {"Rudder Mean Chord", E.RudderMeanChord()},
      {DelftRudderDouble, E.DoubleCalculatedRudderArea()}};
  SetAnalysisParameterValues(*ParameterGrid, Values);
  SetAnalysisParameterValues(*ParameterGrid, HullParameterValues(H, DelftLcbPercent));
  // Each typed row shows whether its own override is set: a typed rudder chord marks Rudder Mean
  // Chord and leaves Keel Mean Chord unmarked. The choice of set by Row.Keel makes that
  // difference.
  for (const TDelftTypedRow& Row : DelftTypedRows)
    ShowParameterOverride(*ParameterGrid, Row.Name,
                          (Row.Keel ? E.KeelOverrides() : E.RudderOverrides()).Contains(Row.Override));
  // A doubled area means nothing without a measured area: the row greys out and cannot be chosen.
  for (const char* Name : {DelftKeelDouble, DelftRudderDouble})
    if (TZtParameterValue* Cell = ParameterGrid->GetValue(ParameterGrid->IndexOfParameterName(Name), 0))
      Cell->SetTextColor(DoubleAreaSelectable(Name) ? clWindowText : clGrayText);
}

// Takes every edit as text and picks the setter by row name. Once there is an entity it ends in
// UpdateForm, so a refused text is replaced by the value still kept, and an accepted one appears
// with the figures that follow from it.
void TDelftSeriesForm::EditParameter(const std::string& AName, const std::string& AText) {
  if (FDelftSeries == nullptr) return;
  TGeoDelftSeries& E = *FDelftSeries;
  // The speed list and the two entity names are handled before any number parsing, so an entity
  // named 12 stays a name.
  if (AName == "Speeds") {
    if (AcceptTypedSpeeds(AText)) E.SetSpeeds(AText);
  } else if (AName == "Keel Representation") {
    E.SetKeelName(AText);
  } else if (AName == "Rudder Representation") {
    E.SetRudderName(AText);
  } else if (AName == DelftKeelDouble) {
    // Only the text True sets the flag; any other text clears it.
    E.SetDoubleCalculatedKeelArea(SameText(AText, "True"));
  } else if (AName == DelftRudderDouble) {
    E.SetDoubleCalculatedRudderArea(SameText(AText, "True"));
  } else {
    double Number = 0;
    if (TryTextToFloat(AText, Number)) {
      if (AName == "Design Draught") E.SetDesignDraught(Number);
      else if (AName == "Heel Speed") E.SetHeelSpeed(Number);
      else if (AName == "Keel Immersed Draught") E.SetKeelDraught(Number);
      else if (AName == "Keel Surface Area") E.SetKeelArea(Number);
      else if (AName == "Keel Mean Chord") E.SetKeelMeanChord(Number);
      else if (AName == "Rudder Surface Area") E.SetRudderArea(Number);
      else if (AName == "Rudder Mean Chord") E.SetRudderMeanChord(Number);
    }
  }
  UpdateForm();
}

void TDelftSeriesForm::ResetOverride(const std::string& AName) {
  if (FDelftSeries == nullptr) return;
  // Each name occurs once in the table, so one override at most is reset. A name without an entry
  // changes nothing and only causes the refresh.
  for (const TDelftTypedRow& Row : DelftTypedRows) {
    if (AName != Row.Name) continue;
    if (Row.Keel) FDelftSeries->ResetKeelOverride(Row.Override);
    else FDelftSeries->ResetRudderOverride(Row.Override);
  }
  UpdateForm();
}

void TDelftSeriesForm::UpdateForm() {
  if (FDelftSeries == nullptr) return;
  TGeoDelftSeries& E = *FDelftSeries;
  FillParameters();
  FillDelftSeriesResultsGrid(E, *ResultsGrid);
  // The widths are fitted after filling because they depend on the new texts.
  ResultsGrid->AutoSizeColumns();
  PlotDelftSeriesResistance(E, ResistanceChart->Model());
  ResistanceChart->Model().RandomiseColors();
  PlotDelftSeriesHeeledResistance(E, HeeledResistanceChart->Model());
  PlotDelftSeriesLiftSlope(E, LiftSlopeChart->Model());
  ResistanceChart->update();
}

// The analysis code reaches this window only through the hook, so it needs no knowledge of the
// form class. The hook has to be set before a settings entity is opened. The form lives on the
// stack and exec() blocks, so the entity reference is held no longer than the call.
void RegisterDelftSeriesForm() {
  TGeoDelftSeries::FormHook() = [](TGeoDelftSeries& AEntity) {
    TDelftSeriesForm Form;
    Form.LoadObject(AEntity);
    Form.exec();
  };
}

} // namespace hulvane
