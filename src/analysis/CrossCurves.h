#pragma once
// Cross curves of stability: for one hull-like entity, the righting levers over a list of heel
// angles at each of a list of draughts, with the centre of gravity at a given height (at 0 the
// levers are the KN levers measured from Z = 0). The draughts, angles and height live in a
// hidden settings entity bound to the analysed entity and saved with the document; the results
// fill the display-free grid and the two charts (cross curves against displacement, lever curves
// against heel) that the window shows.
//
// In a run without windows the command "CrossCurves", with the analysed entity selected, finds or
// makes the settings entity, calculates and writes the table's copy text on the console.
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "analysis/GeoDataAssociation.h"
#include "hydrostatics/HydrostaticsData.h"
#include "model/GeometryList.h"

namespace hulvane {

class IHydrostatics;
class TArray;
class TDoubleSeries;
class TZtGridBase;
class TZtGraphModel;

// The angle list of a new settings entity, in degrees.
inline constexpr const char* DefaultCrossCurveAngles = "0, 1, 3, 5, 7, 10, 12, 15, 20, 25, 30, 40";

class TGeoCrossCurves : public TGeoDataAssociation {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoCrossCurves", &TGeoDataAssociation::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  // No draughts, the default angles, the centre of gravity at 0.
  TGeoCrossCurves();
  ~TGeoCrossCurves() override;

  // The lists as range text (typed form: the user's decimal separator).
  std::string Draughts() const;
  std::string Angles() const;
  // A text the value-list syntax accepts and that differs from the present one replaces the list
  // and reports a change; anything else changes nothing.
  void SetDraughts(const std::string& Value);
  void SetAngles(const std::string& Value);
  double VCG() const { return FVCG; }
  void SetVCG(double Value);

  // "[TCrossCurvesDataAssociation]", "Geometry=", "Draughts=", "Angles=", "VCG=" (three decimals)
  // and an empty line; the lists with "." as decimal separator.
  void Save(std::ostream& F) override;
  // Key lines up to an empty line or the end of the block; unknown keys are passed over. A "VCG"
  // that is no number raises "Unable to convert string to number (<text>)".
  void Load(std::istream& F) override;
  // The script members Draughts, Angles (strings) and VCG (a number).
  void Evaluate(TCommand& ACommand) override;

private:
  std::unique_ptr<TDoubleSeries> FDraughts;
  std::unique_ptr<TDoubleSeries> FAngles;
  double FVCG = 0;
};

// Block tag "TCrossCurvesDataAssociation"; answers the command "CrossCurves".
const TGeometryClassDescriptor& GeoCrossCurvesClass();
// Registers the settings entity with the entity class registry.
void RegisterCrossCurvesClasses();

// The results of one calculation: per draught, in draught order, one summary per heel angle in
// angle order (Heel in radians, Draught, Displacement, GZLever). An entry may be empty.
class TCrossCurveData {
public:
  int Count() const { return static_cast<int>(FList.size()); }
  // A larger count appends empty entries; a smaller one frees entries from the end.
  void SetCount(int Value);
  // The entry, nullptr when empty or out of range.
  THydrostaticsData* GetDraught(int Index) const;
  // Stores the data at an index below Count, freeing what was there; beyond Count nothing.
  void SetDraught(int Index, std::unique_ptr<THydrostaticsData> Data);
  void Clear() { FList.clear(); }
  THydrostaticsData* First() const { return GetDraught(0); }
  THydrostaticsData* Last() const { return GetDraught(Count() - 1); }

private:
  std::vector<std::unique_ptr<THydrostaticsData>> FList;
};

// The number of angles every draught has; 0 without draughts, with an empty entry, or when the
// numbers differ.
int CommonAngleCount(const TCrossCurveData& Data);

// Called before each draught with its index, the number of draughts and the draught.
using TCrossCurveProgress = std::function<void(int Index, int Count, double Draught)>;

// For each draught (ascending) an upright condition at that draught, trim 0, the centre of
// gravity at VCG above the centre of buoyancy, balanced at every angle (ascending, degrees) with
// free trim and sinkage; the levers about that centre. A draught at which the body displaces
// nothing gets an empty entry.
void CalculateCrossCurves(IHydrostatics& Body, const TArray& Draughts, const TArray& Angles, double VCG,
                          TCrossCurveData& Data, const TCrossCurveProgress& Progress = {});

// The table: "Draught", "Displacement", then one lever column per angle headed "%0.1f°"; one row
// per draught. Left as it was when CommonAngleCount is 0 (answers false then).
bool FillCrossCurvesTable(const TCrossCurveData& Data, TZtGridBase& Grid);
// One series per angle ("%f°"), one point per draught: displacement against lever. Nothing when
// CommonAngleCount is 0.
void FillKNGraph(const TCrossCurveData& Data, TZtGraphModel& Graph);
// One series per draught ("%0.3f" and the length unit), one point per angle: heel in degrees
// against lever; drawn even when the angle counts differ.
void FillGZGraph(const TCrossCurveData& Data, TZtGraphModel& Graph);

// The batch command of a table analysis: unless the command is ACommandText, nothing; without one
// selected entity that offers hydrostatics, the error "<AWhat> need one selected entity that
// offers hydrostatics"; else ARun calculates into the grid, whose copy text (after ATitle when
// ARun sets one) goes on the console line by line. A failure is the command's error.
using TAnalysisTableRun = std::function<void(TGeometryList& AList, TGeometry& AEntity, TZtGridBase& AGrid,
                                             std::string& ATitle)>;
void RunAnalysisTableCommand(TCommand& ACommand, TGeometryList& AList, const char* ACommandText,
                             const std::string& AWhat, const TAnalysisTableRun& ARun);

// The entity's design draught as the first draught list of its settings ("%0.3f").
std::string DesignDraughtText(TGeometry& AEntity);
// The settings entity of class T (with a SetDraughts) of the analysed entity in the list; one
// made with the entity's design draught and added to the list when there is none.
template <class T>
T* FindOrAddDraughtSettings(TGeometryList& AList, TGeometry& AEntity) {
  return TGeoDataAssociation::FindOrAdd<T>(AList, AEntity, [&AEntity](T& ASettings) {
    ASettings.SetDraughts(DesignDraughtText(AEntity));
  });
}
// A list setter of the settings: only a valid text that differs from the list's present text
// replaces it, and the owner reports the change.
void SetSeriesText(TDoubleSeries& ASeries, const std::string& AValue, TGeometry& AOwner);

// The settings entity of the analysed entity in the list, made from the entity's design draught
// and added to the list when there is none.
TGeoCrossCurves* FindOrAddCrossCurves(TGeometryList& AList, TGeometry& AEntity);
// The calculation the settings ask for, on the analysed entity's hull representation. Raises
// with the validator's message when a list is empty or not valid.
void CalculateCrossCurves(TGeoCrossCurves& Settings, TGeometry& AEntity, TCrossCurveData& Data,
                          const TCrossCurveProgress& Progress = {});

} // namespace hulvane
