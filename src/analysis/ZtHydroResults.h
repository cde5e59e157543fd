#pragma once
// Hydrostatic results turned into what a user looks at: the table of the 34 result variables
// (caption, short name, units, decimals), the display that draws a floating body at one result
// in a 3D view, and the fillers that put results into the display-free models of a parameter
// grid, a grid, a chart's series list, a menu and a check-list combo. Lengths are in the design
// length unit, masses in the design mass unit.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ZtColors.h"
#include "foundation/ZtMaths.h"
#include "hydrostatics/ZtHydro.h"
#include "model/GeometryMenu.h"
#include "foundation/ZtWinTools.h"
#include "view3d/contracts/Graphics.h"
#include "view3d/contracts/ViewTypes.h"

namespace hulvane {

class TDeckImmersion;
class THydrostaticsData;
class TPointsOfInterest;
class TPolygonList;
class TPolylineList;
class TSectionAreaFunction;
class TSectionsSummary;
class TZtGraphModel;
class TZtGridBase;
class TZtParameterGridModel;
class TZtSeries;

// The 34 variables, in this order; VCB and TCB keep their "tb" prefix.
enum TZtHydrostaticTableValue : uint8_t {
  tvDraught, tvHeelAngle, tvGZ, tvGZArea, tvTrim, tvTrimAngle, tvDisplacement, tvVolume, tvLCB,
  tvLCBPercent, tbVCB, tbTCB, tvKMT, tvWaterplaneArea, tvMidshipSectionArea, tvLCF, tvLCFPercent,
  tvTCF, tvTPC, tvCb, tvCp, tvCwp, tvCm, tvBMT, tvBML, tvWettedSurfaceArea, tvMCT, tvImmersion,
  tvCbImmersion, tvCmImmersion, tvDraughtAft, tvDraughtFwd, tvWaterlineLength, tvWaterlineBreadth
};
inline constexpr int HydrostaticTableValueCount = tvWaterlineBreadth + 1;
extern const TOrdinalTypeInfo HydrostaticTableValueInfo;

// A set of TZtHydrostaticTableValue, bit n for the n-th value.
class TZtHydrostaticTableValues {
public:
  constexpr TZtHydrostaticTableValues() = default;
  constexpr TZtHydrostaticTableValues(std::initializer_list<TZtHydrostaticTableValue> Values) {
    for (TZtHydrostaticTableValue V : Values) Include(V);
  }
  static constexpr TZtHydrostaticTableValues All() {
    TZtHydrostaticTableValues Result;
    Result.FBits = (uint64_t{1} << HydrostaticTableValueCount) - 1;
    return Result;
  }
  constexpr bool Contains(TZtHydrostaticTableValue V) const {
    return V < HydrostaticTableValueCount && (FBits >> V & 1u) != 0;
  }
  constexpr void Include(TZtHydrostaticTableValue V) {
    if (V < HydrostaticTableValueCount) FBits |= uint64_t{1} << V;
  }
  constexpr void Exclude(TZtHydrostaticTableValue V) {
    if (V < HydrostaticTableValueCount) FBits &= ~(uint64_t{1} << V);
  }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr bool operator==(const TZtHydrostaticTableValues&) const = default;

private:
  uint64_t FBits = 0;
};

struct TZtHydrostaticTableValueDisplay {
  std::string Caption, Short, Units;
  int Digits = 0;
};

// The field the value names (angles in degrees); -9999 outside the enumeration.
double HydroVariableValue(const THydrostaticsSummary& Summary, TZtHydrostaticTableValue Value);
// Caption, short name, units of the current design units and decimals; "Unknown", "Unknown",
// "?" and 0 outside the enumeration.
TZtHydrostaticTableValueDisplay HydroVariableDisplay(TZtHydrostaticTableValue Value);

// ---------------------------------------------------------------------------------------------
// The display of a floating body

enum TZtStabilityOption : uint8_t {
  lsoRotate, lsoWaterplane, lsoCalculationSections, lsoUnderwaterGeometry, lsoDraughts, lsoGZ, lsoB,
  lsoG, lsoImmersed, lsoDeckImmersion, lsoPointsOfInterest, lsoUser
};
class TZtStabilityOptions {
public:
  constexpr TZtStabilityOptions() = default;
  constexpr TZtStabilityOptions(std::initializer_list<TZtStabilityOption> Options) {
    for (TZtStabilityOption O : Options) Include(O);
  }
  constexpr bool Contains(TZtStabilityOption O) const { return (FBits >> O & 1u) != 0; }
  constexpr void Include(TZtStabilityOption O) { FBits = static_cast<uint16_t>(FBits | 1u << O); }
  constexpr void Exclude(TZtStabilityOption O) { FBits = static_cast<uint16_t>(FBits & ~(1u << O)); }
  constexpr bool Empty() const { return FBits == 0; }

private:
  uint16_t FBits = 0;
};

class TZtStabilityDisplay {
public:
  using TDrawEvent = std::function<void(TZtStabilityDisplay& Sender, IGraphics& View)>;

  // The body's sections or polygons are shown, never owned.
  explicit TZtStabilityDisplay(TPolylineList* ACalculationSections);
  explicit TZtStabilityDisplay(TPolygonList* ACalculationPolygons);
  ~TZtStabilityDisplay();
  TZtStabilityDisplay(const TZtStabilityDisplay&) = delete;
  TZtStabilityDisplay& operator=(const TZtStabilityDisplay&) = delete;

  // Copies the result and cuts the body at its waterplane.
  void SetHydrostatics(const THydrostaticsSummary& Value);
  const THydrostaticsSummary& Hydrostatics() const { return FHydrostatics; }
  // Draws what the options ask for, the body heeled and trimmed under a level waterplane with
  // lsoRotate.
  void Draw(IGraphics& View);

  const TPolylineList* UnderwaterSections() const { return FUnderwaterSections.get(); }
  const TPolygonList* UnderwaterPolygons() const { return FUnderwaterPolygons.get(); }
  const TMVector& ImmersionPoint() const { return FImmersionPoint; }
  const TMaxMin& Extents() const { return FExtents; }
  const TMVector& RotationOrigin() const { return FRotationOrigin; }

  // Set by the owner.
  TViewerColors ViewerColors;
  TZtStabilityOptions Options;
  TDrawEvent OnDraw;
  double AP = 0, FP = 0, XDraught = 0;
  TDeckImmersion* DeckImmersion = nullptr;
  TPointsOfInterest* PointsOfInterest = nullptr;
  bool CriticalPointsOnly = false;

private:
  void InitialiseExtents();
  void CalculateUnderwaterSections();
  void CalculateUnderwaterPolygons();
  void ConsiderImmersionPoint(const TMVector& P, double& Lowest);
  void DrawDraughtMark(IGraphics& View, double X, const std::string& AName, double AValue);
  void DrawCentreLabel(IGraphics& View, const TMVector& P, const std::string& AName);

  TPolylineList* FCalculationSections = nullptr;
  TPolygonList* FCalculationPolygons = nullptr;
  std::unique_ptr<TPolylineList> FUnderwaterSections;
  std::unique_ptr<TPolygonList> FUnderwaterPolygons;
  TMVector FRotationOrigin;
  THydrostaticsSummary FHydrostatics;
  TMaxMin FExtents;
  TMVector FImmersionPoint;
};

// ---------------------------------------------------------------------------------------------
// Fillers

// Options: 1 adds the stability rows, 2 the attitude rows, 4 the immersion rows.
inline constexpr int HydroGridStability = 1, HydroGridAttitude = 2, HydroGridImmersion = 4;
void FillHydroParameterGrid(const THydrostaticsSummary& Summary, const std::string& DatasetName,
                            TZtParameterGridModel& Grid, int Options);

// The named series (added when missing) cleared and filled; the legend shows with two series or
// more.
TZtSeries* PlotSectionAreaCurve(const TSectionsSummary& Sections, const std::string& SeriesName, TColor Color,
                                TZtGraphModel& Graph);
TZtSeries* PlotSectionAreaCurve(const TSectionAreaFunction& AreaFunction, const std::string& SeriesName,
                                TColor Color, TZtGraphModel& Graph);
TZtSeries* PlotGZCurve(const THydrostaticsData& Data, const std::string& SeriesName, TColor Color,
                       TZtGraphModel& Graph);
TZtSeries* PlotGZAreaCurve(const THydrostaticsData& Data, const std::string& SeriesName, TColor Color,
                           TZtGraphModel& Graph);

// A column per selected value, a row per record under the header row.
void FillHydroResultsGrid(const THydrostaticsData& Data, const TZtHydrostaticTableValues& Values, TZtGridBase& Grid);
void FillHydroSummaryGrid(const THydrostaticsData& Data, const THydrostaticSummaryValues& Values, TZtGridBase& Grid);

// A menu item that carries its variable's ordinal.
class THydroVariableMenuItem : public TGMenuItem {
public:
  static constexpr TClassDescriptor ClassInfo{"THydroVariableMenuItem", &TGMenuItem::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  int Tag = 0;
};
// "Caption - Short" for every available value in enumeration order, checked when in Checked.
void AddHydroVariableMenuItems(TGMenuItem& Menu, const TZtHydrostaticTableValues& Available,
                               const TZtHydrostaticTableValues& Checked, const TNotifyEvent& OnClick);

// The items of a check-list combo, display-free: the window shows them.
struct TZtCheckComboItem {
  std::string Text;
  int Object = 0;
  bool Checked = false;
};
struct TZtCheckComboItems {
  std::vector<TZtCheckComboItem> Items;
  int UpdateCount = 0; // inside a begin/end update of the items
};
// "Short - Caption" for every allowed summary value in enumeration order, the selected checked.
void FillSummaryValueCheckCombo(TZtCheckComboItems& Combo, const THydrostaticSummaryValues& Allowed,
                                const THydrostaticSummaryValues& Selected);
// The short names of the checked items joined by ", ".
std::string SummaryValueCheckComboText(const TZtCheckComboItems& Combo);
THydrostaticSummaryValues SummaryValueCheckComboSelection(const TZtCheckComboItems& Combo);

// A table's copy text (rows ended by CR LF) written to the console a line per row, as the
// analyses' batch commands print their tables.
void WriteTableTextToConsole(const std::string& AText);

// Installs the plotting hooks through which the hull generators reach these fillers.
void InstallHydroResultHooks();

} // namespace hulvane
