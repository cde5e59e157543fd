#pragma once
// Hydrostatic tables and charts: the upright hydrostatics of one hull-like entity at a list of
// draughts, shown as a table (a row per draught, a column per chosen quantity) and on any number
// of chart pages, each plotting its own choice of quantities against draught.
//
// The draught list, the table's quantities and every chart page's quantities live in a hidden
// settings entity bound to the analysed entity, saved with the document:
//
//   [THydrostaticCurvesDataAssociation]
//   Geometry=Hull
//   Draughts=(1, 3, 0.5)
//   TableOptions=[svDraught, svDisplacement, svCb]
//   ChartPages=1
//   ChartPage1=[svDisplacement, svVolume]
//
// Everything here is display-free: the window shows the grid and chart models it fills, and a
// batch run computes the same table through the class command "HydrostaticCurves".
#include <memory>
#include <string>
#include <vector>

#include "analysis/GeoDataAssociation.h"
#include "controls/ZtGrid.h"
#include "foundation/ValueLists.h"
#include "hydrostatics/HydrostaticsData.h"
#include "hydrostatics/ZtHydro.h"

namespace hulvane {

class IProgress;
class TGeoHydrostaticCurves;
class TZtGraphModel;

using PHydrostaticSummaryValues = THydrostaticSummaryValues*;

// The table's default quantities.
inline constexpr THydrostaticSummaryValues DefaultHydrostaticTableOptions{
    svDraught, svDisplacement, svVolume, svVCB, svKMT, svLCF, svTPC, svCb, svCp, svWettedSurfaceArea};
// What a table may show: draught and Displacement to MCT; a chart shows Displacement to MCT
// against draught.
THydrostaticSummaryValues HydrostaticTableValues();
THydrostaticSummaryValues HydrostaticChartValues();
// The short name and " [units]" (the short name alone without units).
std::string HydrostaticSummaryValueLabel(THydrostaticSummaryValue Value);

// One quantity set per chart page. Every set is allocated on its own and keeps its address for
// its whole life: a chart page of an open window points at it.
class TGeoHydrostaticChartOptions {
public:
  explicit TGeoHydrostaticChartOptions(TGeoHydrostaticCurves* ACurves);
  ~TGeoHydrostaticChartOptions();
  TGeoHydrostaticChartOptions(const TGeoHydrostaticChartOptions&) = delete;
  TGeoHydrostaticChartOptions& operator=(const TGeoHydrostaticChartOptions&) = delete;

  int Count() const { return static_cast<int>(FList.size()); }
  // A copy of the set; raises a list index error outside 0 .. Count - 1.
  THydrostaticSummaryValues GetOptions(int Index) const;
  // Stored in place when it differs, with a change of the settings entity.
  void SetOptions(int Index, const THydrostaticSummaryValues& Value);
  // A new set holding a copy, appended; the change is reported and the new set's address
  // returned.
  PHydrostaticSummaryValues Add(const THydrostaticSummaryValues& Value);
  void Delete(int Index);
  PHydrostaticSummaryValues OptionsItem(int Index) const;
  int IndexOf(const THydrostaticSummaryValues* Item) const;
  // Delete at the index of that address; nothing for an address not stored here.
  void Remove(const THydrostaticSummaryValues* Item);
  // Every set released, without a change report.
  void Clear();

private:
  void CheckIndex(int Index) const;
  TGeoHydrostaticCurves* FCurves;
  std::vector<std::unique_ptr<THydrostaticSummaryValues>> FList;
};

class TGeoHydrostaticCurves : public TGeoDataAssociation {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoHydrostaticCurves", &TGeoDataAssociation::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  TGeoHydrostaticCurves();
  ~TGeoHydrostaticCurves() override;

  // The draught list as range text in the user's separators.
  std::string Draughts() const;
  // Taken when the series' validator accepts the text and it differs from the present text; a
  // change of the entity is reported then. Otherwise nothing happens.
  void SetDraughts(const std::string& Value);
  const TDoubleSeries& DraughtSeries() const { return *FDraughts; }

  THydrostaticSummaryValues TableOptions() const { return FTableOptions; }
  void SetTableOptions(const THydrostaticSummaryValues& Value);
  TGeoHydrostaticChartOptions& ChartOptions() { return *FChartOptions; }
  const TGeoHydrostaticChartOptions& ChartOptions() const { return *FChartOptions; }

  // The change of a setting: the entity invalidated and the document told.
  void SettingsChanged();

  void Save(std::ostream& F) override;
  // Keyed lines up to an empty line or the end. "ChartPages=" must be a whole number, or the load
  // fails with the conversion error.
  void Load(std::istream& F) override;
  void Assign(const TGeometry& AGeometry) override;
  // ".Draughts" and ".TableOptions", read and written as text.
  void Evaluate(TCommand& ACommand) override;

private:
  std::unique_ptr<TDoubleSeries> FDraughts;
  THydrostaticSummaryValues FTableOptions = DefaultHydrostaticTableOptions;
  std::unique_ptr<TGeoHydrostaticChartOptions> FChartOptions;
};

const TGeometryClassDescriptor& GeoHydrostaticCurvesClass();

class THydrostaticGraphPages;

// One chart page of an open window: its tab (an opaque handle of the window), its chart and the
// very set stored in the settings entity, not a copy.
class THydrostaticGraphPage {
public:
  THydrostaticGraphPage(THydrostaticGraphPages* APages, const void* ATabSheet, TZtGraphModel* AGraph,
                        PHydrostaticSummaryValues AOptions);

  THydrostaticSummaryValues Options() const { return *FOptions; }
  // Written into the stored set and the chart rebuilt when it differs.
  void SetOptions(const THydrostaticSummaryValues& Value);
  PHydrostaticSummaryValues StoredOptions() const { return FOptions; }
  const void* TabSheet() const { return FTabSheet; }
  TZtGraphModel* Graph() const { return FGraph; }
  const THydrostaticsData& HydrostaticsData() const;
  // The caption the page's tab shows: "Curves - " and the short names.
  const std::string& Caption() const { return FCaption; }
  // One series per value of the set (tagged by the value, draught upwards), titles and caption.
  void UpdateGraph();

private:
  THydrostaticGraphPages* FPages;
  const void* FTabSheet;
  TZtGraphModel* FGraph;
  PHydrostaticSummaryValues FOptions;
  std::string FCaption;
};

class THydrostaticGraphPages {
public:
  explicit THydrostaticGraphPages(const THydrostaticsData* AHydrostaticsData);
  ~THydrostaticGraphPages();
  THydrostaticGraphPages(const THydrostaticGraphPages&) = delete;
  THydrostaticGraphPages& operator=(const THydrostaticGraphPages&) = delete;

  TGeoHydrostaticCurves* DataAssociation() const { return FDataAssociation; }
  void SetDataAssociation(TGeoHydrostaticCurves* Value) { FDataAssociation = Value; }
  const THydrostaticsData& HydrostaticsData() const { return *FHydrostaticsData; }

  int Count() const { return static_cast<int>(FList.size()); }
  // The page uses the given stored set; without one a new set of Displacement and Volume is added
  // to the settings entity's chart options. Raises when neither a set nor a settings entity is
  // there.
  THydrostaticGraphPage* Add(const void* ATabSheet, TZtGraphModel* AGraph,
                             PHydrostaticSummaryValues AOptions = nullptr);
  // The page freed and its set removed from the settings entity.
  void Delete(int Index);
  void Delete(const void* ATabSheet);
  // Every page freed; their sets stay in the settings entity.
  void Clear();
  bool Contains(const void* ATabSheet) const { return IndexOf(ATabSheet) >= 0; }
  int IndexOf(const void* ATabSheet) const;
  THydrostaticGraphPage* GetPageByIndex(int Index) const;
  THydrostaticGraphPage* GetPageByTabSheet(const void* ATabSheet) const;
  void SyncroniseGraphs();

private:
  TGeoHydrostaticCurves* FDataAssociation = nullptr;
  const THydrostaticsData* FHydrostaticsData;
  std::vector<std::unique_ptr<THydrostaticGraphPage>> FList;
};

// What the window computes and shows, without the window: the analysed entity, its settings
// entity, the summaries per draught, the table's grid model and the chart pages.
class THydrostaticTables {
public:
  THydrostaticTables();
  ~THydrostaticTables();
  THydrostaticTables(const THydrostaticTables&) = delete;
  THydrostaticTables& operator=(const THydrostaticTables&) = delete;

  // Binds the single selected entity with hydrostatics of the list and its settings entity,
  // creating the settings (from the design draught) and adding them to the list when missing.
  // False, and nothing bound, without such a selection.
  bool Bind(TGeometryList* AList);
  TGeometry* Entity() const { return FEntity; }
  TGeoHydrostaticCurves* DataAssociation() const { return FDataAssociation; }
  // The draught text the edit starts with: the stored draughts, or the design draught with three
  // decimals in the user's separator for new settings.
  const std::string& InitialDraughtText() const { return FInitialDraughtText; }
  // "Available Draught Range: <min><L> - <max><L>" of the entity's box.
  std::string DraughtRangeText() const;

  // Stores the text as the settings' draughts, then computes one summary per draught in
  // ascending order. An empty or invalid text leaves the table and charts without rows and
  // answers false with the validator's message (empty for an empty text).
  bool Calculate(const std::string& ADraughtText, std::string& AErrorMessage, IProgress* AProgress = nullptr);
  // The grid filled from the summaries and the settings' table quantities.
  void UpdateTable(IProgress* AProgress = nullptr);
  // Ticks the table's quantities from a selection; the table refilled.
  void SetTableOptions(const THydrostaticSummaryValues& Value);

  const THydrostaticsData& Hydrostatics() const { return FHydrostatics; }
  // The grid the table fills: its own, or the window's grid once given.
  TZtGridBase& Grid() { return *FGridTarget; }
  void SetGrid(TZtGridBase* AGrid) { FGridTarget = AGrid != nullptr ? AGrid : &FGrid; }
  THydrostaticGraphPages& Pages() const { return *FPages; }
  // The table as the clipboard gets it: tabs between cells, CR LF between rows, header included.
  std::string TableText() const;
  // Whether the row's draught lies below the entity's lowest point or above its highest: there
  // the row holds no hydrostatics of the hull, only what an empty or whole body gives. Such rows
  // are shown in red.
  bool RowOutsideHull(int ARow) const;
  // One line per such row, "draught <d> lies below the keel of <name> (<z>)" or "... above the
  // top of <name> (<z>)".
  std::vector<std::string> OutsideHullTexts() const;

private:
  TGeometry* FEntity = nullptr;
  TGeoHydrostaticCurves* FDataAssociation = nullptr;
  std::string FInitialDraughtText;
  THydrostaticsData FHydrostatics;
  std::vector<double> FDraughts; // the draught asked for each row
  TZtGridBase FGrid;
  TZtGridBase* FGridTarget = &FGrid;
  std::unique_ptr<THydrostaticGraphPages> FPages;
};

// Progress message of one computed draught: "Draught: %5.3f; Disp: %9.3f".
std::string HydrostaticTablesProgressText(const THydrostaticsSummary& ASummary);

} // namespace hulvane
