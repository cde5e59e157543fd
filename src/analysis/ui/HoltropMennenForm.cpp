/*
 * Edits and shows one ship resistance and powering analysis, with parameters and appendages on the
 * left and charts and result grids on the right. The settings entity is the single store; the form
 * holds a pointer to it, and UpdateForm copies its state to the controls. Edits arrive as text,
 * keyed by row name in EditParameter or by column and row in EditAppendage, and go to a setter
 * before the form is refreshed. Pages that depend on a propellor are hidden while no series is
 * chosen. LoadObject must come before any editing, as the handlers ignore edits without an entity.
 */
#include "analysis/ui/HoltropMennenForm.h"

#include <QAction>
#include <QPainter>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "analysis/GHoltropMennen.h"
#include "analysis/ui/ResistanceFormParts.h"
#include "controls/ZtGridClipboard.h"
#include "controls/ui/ZtGraph.h"
#include "controls/ui/ZtGrid.h"
#include "controls/ui/ZtGridPrintPreview.h"
#include "controls/ui/ZtParameterGrid.h"
#include "controls/ui/ZtPrintPreview.h"
#include "foundation/Formatting.h"
#include "foundation/PlatformServices.h"
#include "foundation/ZtWinTools.h"
#include "foundation/ValueLists.h"
#include "foundation/ZtMaths.h"
#include "hydrostatics/ZtHydro.h"

namespace hulvane {

namespace {

// One constant names the row when it is built and finds it when it is filled.
constexpr const char* HMLcbPercent = "LCB% aft of Lwl/2";

// The rows a user can change; the others only show.
bool HMEditableRow(std::string_view AName) {
  // Rows missing from this list, such as Pitch, only show results. A numeric name added here also
  // needs its own branch in EditParameter, or the typed number is parsed and then dropped.
  static const char* const Names[] = {
      "Design Draught", "Speeds", "Entrance Half Angle", "Bulb Area", "Bulb Area Centroid Height",
      "Immersed Transom Area", "Stern Coefficient (CStern)", "Configuration", "Series", "Design Speed",
      "Number of Blades", "Diameter", "Expanded Area Ratio", "Shaft Height", "Water Density", "Water Viscosity"};
  for (const char* N : Names)
    if (AName == N) return true;
  return false;
}

// The override a row's reset button removes; false for rows without one.
bool HMRowOverride(std::string_view AName, TGeoHoltropMennenOverride& AOverride) {
  // AOverride is written only on a match, so a caller has to test the result before reading it.
  if (AName == "Entrance Half Angle") AOverride = hoEntranceHalfAngle;
  else if (AName == "Bulb Area") AOverride = hoBulbArea;
  else if (AName == "Bulb Area Centroid Height") AOverride = hoBulbCentroid;
  else return false;
  return true;
}

// Booleans become True and False here, the words EditAppendage compares with for the Double Sided
// column. Other values take the grid's usual text.
std::string HMGridText(const TZtGridValue& AValue) {
  if (const auto* B = std::get_if<bool>(&AValue)) return *B ? "True" : "False";
  return GridValueText(AValue);
}

} // namespace

// The callbacks set here run later, on painting and user input, and can find FHoltropMennen still
// null; that is why those that use the entity, or the methods they call, test it first.
THoltropMennenForm::THoltropMennenForm(QWidget* AParent)
    : QDialog(AParent), Output(new TAnalysisOutputBars(*this)) {
  setWindowTitle("Holtrop & Mennen - Ship Resistance and Powering");
  resize(1280, 780);
  auto* Layout = new QVBoxLayout(this);
  auto* Split = new QSplitter(Qt::Horizontal, this);
  Layout->addWidget(Split, 1);

  auto* Left = new QSplitter(Qt::Vertical, Split);
  ParameterGrid = NewAnalysisParameterGrid(Left);
  Left->addWidget(ParameterGrid);
  AppendageGrid = new TZtGrid(Left);
  AppendageGrid->setObjectName("AppendageGrid");
  Left->addWidget(AppendageGrid);
  Left->setStretchFactor(0, 4);
  Left->setStretchFactor(1, 1);
  Split->addWidget(Left);

  auto* Right = new QWidget(Split);
  auto* RightLayout = new QVBoxLayout(Right);
  RightLayout->setContentsMargins(0, 0, 0, 0);
  RightLayout->addWidget(Output->ChartBar);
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
  RightLayout->addWidget(Output->GridBar);
  GridPages = new QTabWidget(Right);
  GridPages->setObjectName("GridPages");
  const auto AddGrid = [&](const char* ACaption) {
    auto* Grid = new TZtGrid(GridPages);
    // The OR keeps the grid's other options, and the cast brings the result back to the option
    // type.
    Grid->SetOptions(static_cast<TZtGridOptions>(Grid->Options() | GridOptionBit(loAutoSizeColumns)));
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

  Output->ActiveChart = [this] { return dynamic_cast<TZtGraph*>(ChartPages->currentWidget()); };
  // Like the chart above, the grid is looked up at the moment of use, so copying and printing
  // follow the page in front.
  Output->ActiveGrid = [this] { return dynamic_cast<TZtGrid*>(GridPages->currentWidget()); };
  Output->GridTitle = [this] {
    return "Holtrop & Mennen - " + GridPages->tabText(GridPages->currentIndex()).toStdString();
  };
  // On paper the marker of the resistance, open-water and RPM charts is left out; the powering
  // and speed charts keep theirs.
  Output->MarkerOffOnPaper = [this](const TZtGraph& AChart) {
    return &AChart == ResistanceChart || &AChart == OpenWaterChart || &AChart == PoweringRPMChart;
  };

  // Charts 1, 3 and 5 run over the speed, 2 over the advance ratio, 4 over the revolutions.
  const auto Marker = [this](TZtGraph* AChart, int AQuantity) {
    // AQuantity is captured by value because the handler outlives this helper call; a reference to
    // the parameter would dangle at the first repaint.
    AChart->OnCustomDraw = [this, AQuantity](TZtGraph*, TZtGraph* Graph, QPainter& Canvas) {
      if (FHoltropMennen == nullptr || Output->MarkerOff(Graph)) return;
      const TPropellorParameters& P = FHoltropMennen->Data().Propellor();
      // The number has to suit the chart's horizontal axis: 0 gives the design speed, 1 the
      // optimal advance ratio, 2 the revolutions. A design speed of 12 knots drawn on the RPM
      // chart would mark 12 revolutions instead.
      const double X = AQuantity == 0 ? FHoltropMennen->PropellorDesignSpeed() : AQuantity == 1 ? P.OptimalJ() : P.RPM();
      DrawChartMarker(*Graph, Canvas, X, "Propellor Design Condition");
    };
  };
  Marker(ResistanceChart, 0);
  Marker(OpenWaterChart, 1);
  Marker(PoweringSpeedChart, 0);
  Marker(PoweringRPMChart, 2);
  Marker(SpeedRPMChart, 0);

  ParameterGrid->OnSelectParameter = [](TZtParameterGridBase&, TZtParameter* AParameter, TZtParameterDataset*,
                                        bool& Accept) {
    // Only the Optimisation row is refused outright. Other rows keep the grid's own answer, so
    // result rows can still be selected although the next handler refuses to edit them.
    if (AParameter != nullptr && AParameter->Name() == "Optimisation") Accept = false;
  };
  ParameterGrid->OnCanEditParameter = [](TZtParameterGridBase&, TZtParameter* AParameter, TZtParameterDataset*,
                                         bool& Accept) {
    Accept = AParameter != nullptr && HMEditableRow(AParameter->Name());
  };
  ParameterGrid->OnSelectDropDown = [](TZtParameterGridBase&, TZtParameter* AParameter, TZtParameterDataset*,
                                       std::vector<std::string>& Items) {
    // Rows without a list of choices return an empty one instead of what the caller passed in.
    Items.clear();
    if (AParameter == nullptr) return;
    if (AParameter->Name() == "Configuration") PropellorConfigurationList(Items);
    else if (AParameter->Name() == "Series") PropellorSeriesList(Items);
  };
  ParameterGrid->OnEditParameter = [this](TZtParameterGridBase&, TZtParameter* AParameter, TZtParameterDataset*,
                                          TZtParameterValue*, const TParameterValue& Value) {
    if (AParameter != nullptr) EditParameter(AParameter->Name(), ParameterValueText(Value));
  };
  ParameterGrid->OnParameterButton = [this](TZtParameterGridBase&, TZtParameter* AParameter, TZtParameterDataset*,
                                            TZtParameterValue*, TParameterValue&) {
    if (AParameter != nullptr) ResetOverride(AParameter->Name());
  };

  AppendageGrid->SetOptions(static_cast<TZtGridOptions>(AppendageGrid->Options() | GridOptionBit(loEditing)));
  AppendageGrid->OnSelectCell = [this](TZtGridBase&, int32_t ACol, int32_t ARow, bool& Accept) {
    if (FHoltropMennen == nullptr) return;
    // With two appendages, rows 1 and 2 hold them and row 3 is the adding row, where only the type
    // column can be entered. Cells that match neither test keep the grid's own answer.
    if (ARow > FHoltropMennen->Appendages().Count()) Accept = ACol == 0;
    // "N/A" is no value to edit.
    else if (ACol == 3 && ARow >= 1 && FHoltropMennen->Appendages().GetAppendage(ARow - 1).Geometry() == nullptr)
      Accept = false;
  };
  AppendageGrid->OnSelectDropDownCell = [this](TZtGridBase&, int32_t ACol, int32_t ARow,
                                               std::vector<std::string>& Items) {
    if (FHoltropMennen == nullptr) return;
    Items.clear();
    if (ACol == 0) {
      AppendageTypeList(Items);
      // Existing rows also offer removal; the adding row, at Count + 1, does not. EditAppendage
      // compares with this exact text, so the two must stay the same.
      if (ARow <= FHoltropMennen->Appendages().Count()) Items.push_back("<remove>");
    } else if (ACol == 1) {
      FHoltropMennen->EnumerateAreaGeometry(Items);
    }
  };
  // A list choice arrives here too, as its text.
  AppendageGrid->OnEditCell = [this](TZtGridBase&, int32_t ACol, int32_t ARow, TZtGridValue& Value) {
    EditAppendage(ACol, ARow, HMGridText(Value));
  };
}

THoltropMennenForm::~THoltropMennenForm() = default;

void THoltropMennenForm::LoadObject(TGeoHoltropMennen& AEntity) {
  FHoltropMennen = &AEntity;
  // The evaluation has to come before the display, because the refresh reads finished results.
  AEntity.PrepareAndEvaluate();
  UpdateForm();
}

void THoltropMennenForm::BuildParameters() {
  const THydrostaticsSummary& H = FHoltropMennen->Hydrostatics();
  const std::string L = DesignUnitsToString(DesignUnits());
  const std::string L2 = L + "\xC2\xB2";
  // D is taken from the hull's figures and sets the decimals of the areas and the entrance angle.
  // Rows such as Diameter or Pitch have theirs fixed.
  const int D = HydrostaticsDecimals(H);
  std::vector<TAnalysisParameterRow> Rows = {{"Condition", "Design Draught", L, pfNumeric, 3},
                                             {"Condition", "Speeds", "Knots", pfText, 0}};
  // The entrance angle is slotted in between the two shared row lists so that it follows the hull
  // figures. The rows are appended in the order of this list.
  for (auto&& Part : {HydrostaticsParameterRows(H, HMLcbPercent),
                      std::vector<TAnalysisParameterRow>{{"Hydrostatics", "Entrance Half Angle", "\xC2\xB0", pfNumeric, D}},
                      CoefficientParameterRows()})
    Rows.insert(Rows.end(), Part.begin(), Part.end());
  // The validation captions state the limits and are also the keys by which FillParameters places
  // the verdicts, so the text there has to match exactly, escapes included.
  const TAnalysisParameterRow Others[] = {
                       {"Features", "Bulb Area", L2, pfNumeric, D},
                       {"Features", "Bulb Area Centroid Height", L, pfNumeric, 3},
                       {"Features", "Immersed Transom Area", L2, pfNumeric, D},
                       {"Features", "Stern Coefficient (CStern)", "", pfNumeric, 0},
                       {"Propellor", "Design Speed", "Knots", pfNumeric, 1},
                       {"Propellor", "Configuration", "", pfText, 0},
                       {"Propellor", "Series", "", pfText, 0},
                       {"Propellor", "Optimisation", "", pfText, 0},
                       {"Propellor", "Shaft Height", L, pfNumeric, 3},
                       {"Propellor", "Number of Blades", "", pfNumeric, 0},
                       {"Propellor", "Diameter", L, pfNumeric, 3},
                       {"Propellor", "Pitch", L, pfNumeric, 2},
                       {"Propellor", "Pitch Ratio", "", pfNumeric, 3},
                       {"Propellor", "Expanded Area Ratio", "", pfNumeric, 3},
                       {"Validation", "Froude Number \xE2\x89\xA4 0.65", "", pfText, 0},
                       {"Validation", "0.55 \xE2\x89\xA4 Cp \xE2\x89\xA4 0.85", "", pfText, 0},
                       {"Validation", "2.10 \xE2\x89\xA4 Breadth/Draught \xE2\x89\xA4 4.00", "", pfText, 0},
                       {"Validation", "3.90 \xE2\x89\xA4 Length/Breadth \xE2\x89\xA4 14.90", "", pfText, 0},
                       {"Validation", "Inputs", "", pfText, 0},
                       {"Validation", "Form Factor 1 + k1", "", pfText, 0},
                       {"Environment Properties", "Water Density", "Tonnes/m\xC2\xB3", pfNumeric, 3},
                       // A text row: the numeric editor would refuse the exponent's letter.
                       {"Environment Properties", "Water Viscosity", "m\xC2\xB2/s", pfText, 5}};
  Rows.insert(Rows.end(), std::begin(Others), std::end(Others));
  BuildAnalysisParameters(*ParameterGrid, Rows, [](std::string_view AName) { return HMEditableRow(AName); },
                          {"Configuration", "Series"});
}

void THoltropMennenForm::FillParameters() {
  TGeoHoltropMennen& E = *FHoltropMennen;
  // The rows are built by the first fill; later ones only replace values, so the units shown stay
  // those of the first fill.
  if (ParameterGrid->ParameterCount() == 0) BuildParameters();
  const THydrostaticsSummary& H = E.Hydrostatics();
  const THoltropMennenValidation V = E.Data().Validation();
  const TPropellorParameters& P = E.Data().Propellor();
  // Each value finds its row by name. Water density is kept in kilograms per cubic metre and shown
  // in tonnes: 1025 / 1000 appears as 1.025, and EditParameter multiplies it by 1000 on the way
  // back.
  const std::pair<const char*, TParameterValue> Values[] = {
      {"Design Draught", E.GetDesignDraught()},
      {"Speeds", E.Speeds()},
      {"Entrance Half Angle", E.EntranceHalfAngle()},
      {"Bulb Area", E.BulbArea()},
      {"Bulb Area Centroid Height", E.BulbCentroid()},
      {"Immersed Transom Area", E.TransomArea()},
      {"Stern Coefficient (CStern)", E.CStern()},
      {"Design Speed", E.PropellorDesignSpeed()},
      {"Configuration", PropellorConfigurationToString(E.PropellorConfiguration())},
      {"Series", PropellorSeriesToString(E.PropellorSeries())},
      {"Optimisation", PropellorOptimisationToString(E.PropellorOptimisation())},
      {"Shaft Height", E.PropellorShaftHeight()},
      {"Number of Blades", int32_t{E.PropellorBladeCount()}},
      {"Diameter", E.PropellorDiameter()},
      {"Pitch", P.Pitch()},
      {"Pitch Ratio", P.PitchRatio()},
      {"Expanded Area Ratio", P.ExpandedAreaRatio()},
      {"Froude Number \xE2\x89\xA4 0.65", std::string(V.FroudeNumber ? "OK" : "Exceeded (rows in red)")},
      {"0.55 \xE2\x89\xA4 Cp \xE2\x89\xA4 0.85", ValidationText(V.Cp, V.CpValue)},
      {"2.10 \xE2\x89\xA4 Breadth/Draught \xE2\x89\xA4 4.00", ValidationText(V.Breadth_Draught, V.Breadth_DraughtValue)},
      {"3.90 \xE2\x89\xA4 Length/Breadth \xE2\x89\xA4 14.90", ValidationText(V.Length_Breadth, V.Length_BreadthValue)},
      {"Inputs", E.Data().UndefinedInput().empty() ? std::string("OK") : E.Data().UndefinedInput()},
      // The later form factor: on the method's 1982 example ship it gives 1.185 for the printed
      // 1.156, and a total resistance 1.3 % above the printed one.
      {"Form Factor 1 + k1", std::string("1984 re-analysis (1982 example: 1.185, Rt +1.3 %)")},
      {"Water Density", E.WaterDensity() / 1000},
      {"Water Viscosity", FloatToStrF(E.WaterViscosity(), ffExponent, 5, 2)}};
  SetAnalysisParameterValues(*ParameterGrid, Values);
  SetAnalysisParameterValues(*ParameterGrid, HullParameterValues(H, HMLcbPercent));
  for (const char* Name : {"Entrance Half Angle", "Bulb Area", "Bulb Area Centroid Height"}) {
    TGeoHoltropMennenOverride Override;
    // The mapping is shared with ResetOverride, so the row marked as typed and the override its
    // button removes cannot drift apart.
    if (HMRowOverride(Name, Override)) ShowParameterOverride(*ParameterGrid, Name, E.Overrides().Contains(Override));
  }
}

// Once there is an entity, every path ends in UpdateForm. A refused text is thereby replaced by
// the value still kept, and an accepted one is shown together with the results that depend on it.
void THoltropMennenForm::EditParameter(const std::string& AName, const std::string& AText) {
  if (FHoltropMennen == nullptr) return;
  TGeoHoltropMennen& E = *FHoltropMennen;
  if (AName == "Speeds") {
    if (!AcceptTypedSpeeds(AText)) {
      UpdateForm();
      return;
    }
    E.SetSpeeds(AText);
  } else if (AName == "Configuration") {
    // The drop-down delivers its choice as text. This conversion, and the one for the series,
    // reverse the ToString calls with which FillParameters shows the value.
    E.SetPropellorConfiguration(StringToPropellorConfiguration(AText));
  } else if (AName == "Series") {
    E.SetPropellorSeries(StringToPropellorSeries(AText));
  } else {
    // The remaining rows are all numbers. The number of blades is rounded to the nearest whole
    // one, so a typed 3.6 gives 4 and 4.4 gives 4 as well.
    double Number = 0;
    if (!TryTextToFloat(AText, Number)) {
      UpdateForm();
      return;
    }
    // If a setter throws, the message is shown here and control still goes on to the refresh, so
    // the cell does not keep a value the entity never took.
    try {
      if (AName == "Design Draught") E.SetDesignDraught(Number);
      else if (AName == "Entrance Half Angle") E.SetEntranceHalfAngle(Number);
      else if (AName == "Bulb Area") E.SetBulbArea(Number);
      else if (AName == "Bulb Area Centroid Height") E.SetBulbCentroid(Number);
      else if (AName == "Immersed Transom Area") E.SetTransomArea(Number);
      else if (AName == "Stern Coefficient (CStern)") E.SetCStern(Number);
      else if (AName == "Design Speed") E.SetPropellorDesignSpeed(Number);
      else if (AName == "Number of Blades") E.SetPropellorBladeCount(static_cast<int>(std::lround(Number)));
      else if (AName == "Diameter") E.SetPropellorDiameter(Number);
      else if (AName == "Expanded Area Ratio") E.SetPropellorExpandedBladeRatio(Number);
      else if (AName == "Shaft Height") E.SetPropellorShaftHeight(Number);
      // Typed in tonnes per cubic metre, kept in kilograms per cubic metre.
      else if (AName == "Water Density") E.SetWaterDensity(Number * 1000);
      else if (AName == "Water Viscosity") E.SetWaterViscosity(Number);
    } catch (const std::exception& Error) {
      PlatformServices().MessageDlg(Error.what(), mtError, mbOKOnly, mrOk);
    }
  }
  UpdateForm();
}

void THoltropMennenForm::ResetOverride(const std::string& AName) {
  TGeoHoltropMennenOverride Override;
  if (FHoltropMennen == nullptr || !HMRowOverride(AName, Override)) return;
  // Works on a copy of the set and hands the whole set back through the setter, so the other
  // overrides stay in force. With a typed bulb area and a typed entrance angle, resetting the area
  // leaves just the angle.
  TGeoHoltropMennenOverrides Overrides = FHoltropMennen->Overrides();
  Overrides.Exclude(Override);
  FHoltropMennen->SetOverrides(Overrides);
  UpdateForm();
}

// Rebuilds the table from the entity's list: a heading row, one row for each appendage and a last
// row for adding. Row R therefore shows appendage R - 1, the mapping that EditAppendage and the
// cell handlers rely on.
void THoltropMennenForm::FillAppendages() {
  TGeoHMAppendages& A = FHoltropMennen->Appendages();
  TZtGrid& G = *AppendageGrid;
  G.BeginUpdate();
  // Three appendages need 3 + 2 = 5 rows: headings in row 0, appendages in rows 1 to 3 and the
  // adding row in row 4. An empty list still gives two rows.
  G.SetGridSize(5, A.Count() + 2);
  G.SetFixedRows(1);
  G.SetFixedColumns(0);
  G.SetRowHeight(18);
  const char* Headers[] = {"Type", "Geometry", "Area", "Double Sided", "K2 + 1"};
  for (int32_t C = 0; C < 5; ++C) G.GetCell(C, 0).SetValue(TZtGridValue{std::string(Headers[C])});
  G.GetColumn(0).SetFormat(lfComboBox);
  G.GetColumn(0).SetAlignment(laLeftJustify);
  G.GetColumn(1).SetFormat(lfComboBox);
  for (int32_t C : {2, 4}) {
    G.GetColumn(C).SetFormat(lfNumeric);
    G.GetColumn(C).FloatFormat().SetFormat(ffFixed);
    G.GetColumn(C).FloatFormat().SetDigits(3);
  }
  for (int32_t I = 0; I < A.Count(); ++I) {
    TGeoHMAppendage& Item = A.GetAppendage(I);
    const int32_t Row = I + 1;
    G.GetCell(0, Row).SetValue(TZtGridValue{AppendageTypeToString(Item.AppendageType())});
    // Clears the italics this cell may have kept from when it was the adding row, before the list
    // grew.
    G.GetCell(0, Row).SetFontStyle(0);
    G.GetCell(1, Row).SetValue(TZtGridValue{Item.Name()});
    G.GetCell(2, Row).SetValue(TZtGridValue{Item.Area()});
    TZtCell& Sided = G.GetCell(3, Row);
    // The format belongs to the cell, and the same row can show another appendage after a removal.
    // Both branches therefore set format, alignment and value, so nothing of the other state is
    // left behind.
    if (Item.Geometry() != nullptr) {
      Sided.SetFormat(lfCheckBox);
      Sided.SetAlignment(laDefault);
      Sided.SetValue(TZtGridValue{Item.DoubleSided()});
    } else {
      Sided.SetFormat(lfText);
      Sided.SetAlignment(laCentre);
      Sided.SetValue(TZtGridValue{std::string("N/A")});
    }
    G.GetCell(4, Row).SetValue(TZtGridValue{Item.K2p1()});
  }
  const int32_t Last = A.Count() + 1;
  G.GetCell(0, Last).SetValue(TZtGridValue{std::string("Add Appendage...")});
  G.GetCell(0, Last).SetFontStyle(static_cast<TFontStyles>(1u << fsItalic));
  // Blanks the rest of the adding row and makes it plain text. After a removal this row may have
  // held an appendage, whose figures or tick box would otherwise remain.
  for (int32_t C = 1; C < 5; ++C) {
    G.GetCell(C, Last).SetFormat(lfText);
    G.GetCell(C, Last).SetValue(TZtGridValue{std::string()});
  }
  G.EndUpdate();
  // Each column as wide as its widest text; the list columns keep room for their button, and
  // the type column for the longest type name.
  const QFontMetrics Metrics(G.font());
  for (int32_t C = 0; C < 5; ++C) {
    int32_t Width = 0;
    for (int32_t R = 0; R < G.RowCount(); ++R)
      Width = std::max(Width, static_cast<int32_t>(Metrics.horizontalAdvance(
                                  QString::fromStdString(G.GetCell(C, R).ValueAsString()))));
    // A type text 90 pixels wide gives 90 + 28 = 118, an area text of 40 gives 40 + 12 = 52. The
    // minimum for the type column is applied after this, so a short list still leaves room for the
    // longest choice.
    Width += C <= 1 ? 28 : 12;
    if (C == 0) Width = std::max(Width, static_cast<int32_t>(Metrics.horizontalAdvance("  Spade Rudder (Twin Screw)  ")));
    G.GetColumn(C).SetWidth(Width);
  }
}

// Applies one edited cell. Row 0 is the heading and is ignored; rows 1 to Count edit appendage
// ARow - 1, so row 2 edits index 1; a row beyond that adds one. Text that names no type returns at
// once, with no change and no refresh.
void THoltropMennenForm::EditAppendage(int32_t ACol, int32_t ARow, const std::string& AText) {
  if (FHoltropMennen == nullptr || ARow < 1) return;
  TGeoHMAppendages& A = FHoltropMennen->Appendages();
  TGeoHMAppendageType Type;
  if (ARow > A.Count()) {
    if (ACol != 0 || !StringToAppendageType(AText, Type)) return;
    A.Add(Type);
    // The added appendage is evaluated first, because the refresh at the end only reads results.
    FHoltropMennen->PrepareAndEvaluate();
  } else {
    TGeoHMAppendage& Item = A.GetAppendage(ARow - 1);
    double Number = 0;
    switch (ACol) {
    case 0:
      // The removal text is tested before the type conversion, as it is a command in the type list
      // and not a type. After the delete, Item refers to an entry that is gone, so nothing further
      // down may read it.
      if (SameText(AText, "<remove>")) A.Delete(ARow - 1);
      else if (StringToAppendageType(AText, Type)) Item.SetAppendageType(Type);
      else return;
      FHoltropMennen->PrepareAndEvaluate();
      break;
    case 1: Item.SetName(AText); break;
    case 2:
      if (TryTextToFloat(AText, Number)) Item.SetArea(Number);
      break;
    case 3: Item.SetDoubleSided(SameText(AText, "True")); break;
    case 4:
      // A text that is no number leaves the switch without an evaluation; the refresh then puts
      // the kept factor back in the cell.
      if (!TryTextToFloat(AText, Number)) break;
      Item.SetK2p1(Number);
      FHoltropMennen->PrepareAndEvaluate();
      break;
    default: return;
    }
  }
  UpdateForm();
}

// Copies the entity's state to every visible control and is the common end of loading, editing and
// resetting. It does nothing before LoadObject.
void THoltropMennenForm::UpdateForm() {
  if (FHoltropMennen == nullptr) return;
  TGeoHoltropMennen& E = *FHoltropMennen;
  FillParameters();
  FillAppendages();
  FillHoltropMennenResistanceGrid(E, *ResistanceGrid);
  FillHoltropMennenCoefficientsGrid(E, *CoefficientsGrid);
  PlotHoltropMennenResistance(E, ResistanceChart->Model());
  PlotHoltropMennenPoweringSpeed(E, PoweringSpeedChart->Model());
  PoweringSpeedChart->Model().RandomiseColors();
  for (TZtGrid* Grid : {ResistanceGrid, CoefficientsGrid, PoweringGrid}) Grid->AutoSizeColumns();
  // The powering grid and three of the charts need a propellor. Their tabs are hidden and not
  // removed, so the page pointers stay valid and the pages return once a series is chosen.
  const bool Propellor = E.PropellorSeries() != psNone;
  GridPages->setTabVisible(GridPages->indexOf(PoweringGrid), Propellor);
  for (TZtGraph* Chart : {OpenWaterChart, PoweringRPMChart, SpeedRPMChart})
    ChartPages->setTabVisible(ChartPages->indexOf(Chart), Propellor);
  // The hidden pages keep their old contents, which cannot be seen. Choosing a series ends in this
  // method again, and they are then refilled below.
  if (!Propellor) return;
  FillHoltropMennenPoweringGrid(E, *PoweringGrid);
  PlotHoltropMennenOpenWater(E, OpenWaterChart->Model());
  PlotHoltropMennenPoweringRPM(E, PoweringRPMChart->Model());
  PlotHoltropMennenSpeedRPM(E, SpeedRPMChart->Model());
  for (TZtGraph* Chart : {OpenWaterChart, PoweringRPMChart, SpeedRPMChart}) Chart->Model().RandomiseColors();
  // Fitted here because the grid has only now received its new texts.
  PoweringGrid->AutoSizeColumns();
}

// The form lives on the stack and exec() blocks until it closes, so the entity has to outlive this
// call and no more. Loading comes before exec(), so the window opens already filled.
void ShowHoltropMennenForm(TGeoHoltropMennen& AEntity) {
  THoltropMennenForm Form;
  Form.LoadObject(AEntity);
  Form.exec();
}

} // namespace hulvane
