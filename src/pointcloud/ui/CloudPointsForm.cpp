/*
 * Dialog that divides a point cloud's extents into a grid of cells, subdivides crowded cells into
 * a tree and, on request, hands that tree to the cloud's manager. LoadObject must run first: it
 * supplies the manager and the extents that the rest works from. Changing an edit refreshes the
 * predicted grid figures at once, while the tree statistics and charts need a built map. Analyse
 * builds a tree owned by the form, and SortCloud passes it to the manager and closes the dialog as
 * accepted. The two are linked by the Sort button, which is enabled only while the last completed
 * analysis still matches the edits.
 */
#include "pointcloud/ui/CloudPointsForm.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

#include "controls/ui/ZtProgressPopup.h"
#include "foundation/Formatting.h"
#include "foundation/ZtMaths.h"
#include "pointcloud/CloudPointManager.h"
#include "pointcloud/analysis/SpatialMapStatistics.h"
#include "pointcloud/ui/BarChart.h"

namespace hulvane {

namespace {

// Placeholder in the statistics rows until a map with cells exists to fill them.
const char* const Pending = "Analyse";

QString Text(const std::string& S) { return QString::fromStdString(S); }

std::string Edges(double X, double Y, double Z) { return Format("%0.3f x %0.3f x %0.3f", X, Y, Z); }

// Replaces the chart's bars as one batch between BeginUpdate and EndUpdate, so the two calls must
// stay paired.
void FillChart(TBarChart& AChart, const std::vector<TBarChartBar>& ABars) {
  AChart.Bars().BeginUpdate();
  AChart.Bars().Clear();
  for (const TBarChartBar& B : ABars) {
    TBar& Bar = AChart.Bars().Add();
    Bar.SetName(B.Name);
    Bar.SetValue(B.Value);
  }
  AChart.Bars().EndUpdate();
}

TBarChart* MakeChart(const char* ATitle) {
  auto* Chart = new TBarChart;
  Chart->SetTitle(ATitle);
  Chart->SetShowValuesOnBars(true);
  QFont Title("Arial");
  Title.setPixelSize(13);
  Title.setBold(true);
  Chart->SetTitleFont(Title);
  QFont Labels("Arial");
  Labels.setPixelSize(11);
  Chart->setFont(Labels);
  return Chart;
}

} // namespace

TCloudPointsForm::TCloudPointsForm(QWidget* AParent) : QDialog(AParent) {
  setWindowTitle("Generate Cloud Point Spatial Map");
  resize(807, 536);
  auto* Top = new QHBoxLayout;
  auto* Parameters = new QGroupBox(" Octree Generation Parameters ");
  auto* Statistics = new QGroupBox(" Analysed Tree Statistics ");
  auto* ParameterGrid = new QGridLayout(Parameters);
  // Installs the layout on the group without keeping a pointer; AddRow fetches it back through
  // layout().
  new QGridLayout(Statistics);
  FCellSize = new QDoubleSpinBox;
  FCellSize->setDecimals(3);
  FCellSize->setMaximum(10);
  FCellSize->setSingleStep(0.01);
  FPointCount = new QSpinBox;
  FPointCount->setRange(10, 100000);
  FPointCount->setSingleStep(100);
  FLevels = new QSpinBox;
  FLevels->setRange(1, 12);
  int Row = 0;
  for (auto [Caption, Edit] : {std::pair<const char*, QWidget*>{"Approximate Initial Cell Size:", FCellSize},
                               {"Maximum Cell Point Count before Subdivision:", FPointCount},
                               {"Maximum Subdivision Levels:", FLevels}}) {
    ParameterGrid->addWidget(new QLabel(Caption), Row, 0);
    ParameterGrid->addWidget(Edit, Row++, 1);
  }
  // Each caption is also the key by which UpdateForm finds its value label, so a change of wording
  // here must be repeated there exactly.
  for (const char* Caption : {"Cloud Points Count:", "Map Extents:", "Initial Cell Count (Level 1):", "Initial Cell Grid:",
                              "Initial Cell Size:", "Max Level Cell Size:"})
    AddRow(Parameters, Caption);
  for (const char* Caption : {"Cell Node Count:", "Populated Cell Count:", "Deepest Level:", "Level 1 Cell Utilisation:",
                              "Level 1 Cell Size:", "Mean Cell Point Count:", "Max Cell Point Count:",
                              "Deepest Level Cell Size:"})
    AddRow(Statistics, Caption)->setText(Pending);
  Top->addWidget(Parameters);
  Top->addWidget(Statistics);
  auto* Buttons = new QVBoxLayout;
  FAnalyse = new QPushButton("Analyse Point Cloud");
  FSort = new QPushButton("Sort Point Cloud");
  FSort->setEnabled(false);
  auto* Close = new QPushButton("Close");
  Buttons->addWidget(FAnalyse);
  Buttons->addWidget(FSort);
  Buttons->addStretch();
  Buttons->addWidget(Close);
  Top->addLayout(Buttons);
  auto* Charts = new QHBoxLayout;
  FLevelChart = MakeChart("Cells per Level");
  FPointChart = MakeChart("Points per Cell");
  Charts->addWidget(FLevelChart);
  Charts->addWidget(FPointChart);
  auto* Main = new QVBoxLayout(this);
  Main->addLayout(Top);
  Main->addLayout(Charts, 1);
  connect(FAnalyse, &QPushButton::clicked, this, [this] { Analyse(); });
  connect(FSort, &QPushButton::clicked, this, [this] { SortCloud(); });
  connect(Close, &QPushButton::clicked, this, &QDialog::reject);
  // The edits are connected only after their ranges are set, because setRange(10, 100000) already
  // moves a value from 0 to 10 and would emit valueChanged.
  connect(FCellSize, &QDoubleSpinBox::valueChanged, this, [this] { EditChanged(); });
  connect(FPointCount, &QSpinBox::valueChanged, this, [this] { EditChanged(); });
  connect(FLevels, &QSpinBox::valueChanged, this, [this] { EditChanged(); });
}

TCloudPointsForm::~TCloudPointsForm() = default;

// Appends a caption and an empty value label below the existing rows. The group's layout must be a
// QGridLayout, since the cast is unchecked.
QLabel* TCloudPointsForm::AddRow(QWidget* AGroup, const char* ACaption) {
  auto* Grid = static_cast<QGridLayout*>(AGroup->layout());
  const int Row = Grid->rowCount();
  auto* Value = new QLabel;
  Value->setObjectName(ACaption);
  Grid->addWidget(new QLabel(ACaption), Row, 0);
  Grid->addWidget(Value, Row, 1);
  return Value;
}

// Returns null when no label carries exactly this caption, and callers use the result without a
// test.
QLabel* TCloudPointsForm::ValueLabel(const char* ACaption) const { return findChild<QLabel*>(ACaption); }

void TCloudPointsForm::LoadObject(TCloudPointManager& ACloudPoints) {
  FManager = &ACloudPoints;
  FSize = ACloudPoints.Size();
  // Only the form's own copy of the extents is enlarged; the manager's box stays as it was.
  InflateMaxMin(FSize, 1e-4);
  // setValue emits valueChanged, so the flag keeps EditChanged from refreshing three times on
  // half-loaded values; UpdateForm then runs once.
  FLoading = true;
  FCellSize->setValue(TCloudPointTreeMap::SuggestCellSize(FSize, 20000));
  FPointCount->setValue(10000);
  FLevels->setValue(8);
  FLoading = false;
  UpdateForm();
}

// Refreshes the predicted figures from the edits, then the statistics and charts from a map if
// there is one.
void TCloudPointsForm::UpdateForm() {
  if (!FManager) return;
  FLoading = true;
  // Raising the minimum can push the current value up and emit valueChanged, which without the
  // flag would re-enter this method. The cell size is read afterwards so that it is the adjusted
  // one.
  FCellSize->setMinimum(FManager->MaxMapCellSize());
  FLoading = false;
  const double s = FCellSize->value();
  const double Length = FSize.MaxX - FSize.MinX, Width = FSize.MaxY - FSize.MinY, Height = FSize.MaxZ - FSize.MinZ;
  ValueLabel("Cloud Points Count:")->setText(Text(Format("%d", FManager->Count())));
  ValueLabel("Map Extents:")->setText(Text(Edges(Length, Width, Height)));
  const TSpatialMapGrid G = SpatialMapGrid(FSize, s);
  // Widened before multiplying, as a grid of 2000 x 2000 x 2000 gives 8,000,000,000 cells, beyond
  // a 32-bit int.
  ValueLabel("Initial Cell Count (Level 1):")
      ->setText(Text(Format("%d", static_cast<int64_t>(G.CountX) * G.CountY * G.CountZ)));
  ValueLabel("Initial Cell Grid:")->setText(Text(Format("%d x %d x %d", G.CountX, G.CountY, G.CountZ)));
  ValueLabel("Initial Cell Size:")->setText(Text(Edges(G.SizeX, G.SizeY, G.SizeZ)));
  // Level 1 is the undivided cell and each further level halves the edges: 8 levels divide by 2^7
  // = 128, so a 1.000 edge becomes 0.008.
  const double Deep = std::pow(2.0, FLevels->value() - 1);
  ValueLabel("Max Level Cell Size:")->setText(Text(Edges(G.SizeX / Deep, G.SizeY / Deep, G.SizeZ / Deep)));

  // The form's own tree takes precedence over the map the manager already holds. The early return
  // leaves the statistics as they are and also keeps the divisions by Count() below from dividing
  // by zero.
  TCloudPointTreeMap* Map = FTree ? FTree.get() : FManager->Map();
  if (!Map || Map->Count() < 1) return;
  const TCloudPointMapStatistics S = Map->Statistics();
  ValueLabel("Cell Node Count:")->setText(Text(Format("%d", S.NodeCount)));
  ValueLabel("Populated Cell Count:")->setText(Text(Format("%d", S.LeafCount)));
  ValueLabel("Deepest Level:")->setText(Text(Format("%d", S.MaxLevel)));
  ValueLabel("Level 1 Cell Utilisation:")
      ->setText(Text(Format("%d / %d (%0.1f%%)", Map->PopulatedCount(), Map->Count(),
                                            100.0 * Map->PopulatedCount() / Map->Count())));
  // Measured from the map's own extents and counts, not from the edits, which may have changed
  // since it was built.
  const TMaxMin& E = Map->Size();
  const double Cx = (E.MaxX - E.MinX) / Map->CountX(), Cy = (E.MaxY - E.MinY) / Map->CountY(),
               Cz = (E.MaxZ - E.MinZ) / Map->CountZ();
  ValueLabel("Level 1 Cell Size:")->setText(Text(Edges(Cx, Cy, Cz)));
  ValueLabel("Mean Cell Point Count:")->setText(Text(Format("%d", S.MeanPointCount)));
  ValueLabel("Max Cell Point Count:")->setText(Text(Format("%d", S.MaxPointCount)));
  // A deepest level of 0 is treated as 1, giving a divisor of 1 rather than a half.
  const double Deepest = std::pow(2.0, std::max(S.MaxLevel, 1) - 1);
  ValueLabel("Deepest Level Cell Size:")->setText(Text(Edges(Cx / Deepest, Cy / Deepest, Cz / Deepest)));
  THistogram Levels, Points;
  CellsPerLevel(*Map, Levels);
  FillChart(*FLevelChart, HistogramBars(Levels, false));
  PointsPerCell(*Map, FPointCount->value(), Points);
  FillChart(*FPointChart, HistogramBars(Points, true));
}

void TCloudPointsForm::Analyse() {
  if (!FManager) return;
  // The tree is created once and rebuilt by later analyses.
  if (!FTree) FTree = std::make_unique<TCloudPointTreeMap>(FManager);
  TZtPopupProgress Progress;
  // The level 1 grid has to be in place before GrowTree subdivides its cells.
  FTree->BuildMap(FCellSize->value(), FSize);
  FTree->GrowTree(FLevels->value(), FPointCount->value(), &Progress);
  // A cancelled run returns before UpdateForm, so the displayed figures stay, and Sort is disabled
  // so that the incomplete tree cannot be handed on.
  if (Progress.GetCancel()) {
    FSort->setEnabled(false);
    return;
  }
  UpdateForm();
  FSort->setEnabled(true);
}

void TCloudPointsForm::SortCloud() {
  if (!FManager || !FTree) return;
  TZtPopupProgress Progress;
  FManager->BuildMap(*FTree, &Progress);
  // After a cancel the dialog stays open instead of reporting success.
  if (!Progress.GetCancel()) accept();
}

void TCloudPointsForm::EditChanged() {
  if (FLoading) return;
  // The tree was built with the former values, so a new analysis is required before sorting.
  FSort->setEnabled(false);
  UpdateForm();
}

// Runs the dialog modally and returns true only when a sort ran to completion; Close gives false,
// even after an analysis.
bool ShowSpatialMapForm(TCloudPointManager& ACloudPoints) {
  TCloudPointsForm Form;
  Form.LoadObject(ACloudPoints);
  return Form.exec() == QDialog::Accepted;
}

} // namespace hulvane
