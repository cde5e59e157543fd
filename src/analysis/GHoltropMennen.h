#pragma once
// The Holtrop and Mennen analysis of a ship hull kept in the document: a hidden settings entity
// bound to the hull ("[THoltropMennen]" block). It holds the design draught, the speeds, the hull
// features the hydrostatics do not give (transom, stern shape, optionally a typed bulb and entrance
// angle), the propeller choices, the water and a list of appendages; it measures the bulbous bow
// from the hull and recalculates whenever a setting changes. The command
// "cmdHoltropMennenResistance" makes (or finds) the entity of the one selected hull.
//
// The hull's lengths, areas and volume are handed to the calculation in metres, whatever the
// document's length unit; the entity's own typed lengths and areas are in the document's units.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/GeoDataAssociation.h"
#include "analysis/HoltropMennen.h"
#include "hydrostatics/ZtHydro.h"

namespace hulvane {

class TDoubleSeries;
class TPolyline;
class TZtGraphModel;
class TZtGridBase;
class TGeoHoltropMennen;

enum TGeoHoltropMennenOverride : uint8_t {
  hoBulbArea, hoBulbCentroid, hoWettedSurfaceArea, hoEntranceHalfAngle
};
using TGeoHoltropMennenOverrides = TEnumSet<TGeoHoltropMennenOverride, uint8_t>;

enum TGeoHoltropMennenPropellorOptimisation : uint8_t {
  poRPM, poPitchRPM, poAreaPitchRPM, poDiameterPitch, poAreaDiameterPitch
};

enum TGeoHoltropMennenTestCase : uint8_t { tcNone, tcHoltropMennen };

enum TGeoHMAppendageType : uint8_t {
  hmaRudderSingle, hmaSpadeRudderTwin, hmaSkegRudderTwin, hmaShaftBracket, hmaBossing, hmaBilgeKeel,
  hmaStabilizerFin, hmaShaft, hmaSonarDome
};
inline constexpr int HMAppendageTypeCount = hmaSonarDome + 1;

std::string PropellorOptimisationToString(TGeoHoltropMennenPropellorOptimisation AOptimisation);
// Without regard to case: with "RPM" the area, pitch or revolutions-only choice; else with
// "Diameter" one of the diameter choices; anything else is "Pitch, RPM".
TGeoHoltropMennenPropellorOptimisation StringToPropellorOptimisation(std::string_view AString);
// The five texts in their order (the list is replaced).
void PropellorOptimisationList(std::vector<std::string>& AList);
TPropellorOptimisations PropellorOptimisationToSet(TGeoHoltropMennenPropellorOptimisation AOptimisation);

std::string AppendageTypeToString(TGeoHMAppendageType AType);
// The type whose name equals the text in any case; false when none does.
bool StringToAppendageType(std::string_view AString, TGeoHMAppendageType& AType);
void AppendageTypeList(std::vector<std::string>& AList);
double AppendageTypeK2p1(TGeoHMAppendageType AType);

// One appendage: a type with its 1 + k2 and either a typed area or an entity of the document
// whose area is measured (doubled when double-sided).
class TGeoHMAppendage : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoHMAppendage", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TGeoHMAppendage(TGeoHoltropMennen* AHoltropMennen);
  ~TGeoHMAppendage() override;

  // The entity's current name (after an attempt to resolve it).
  std::string Name();
  // A name of an entity of the owner's list binds to it and clears a typed area; any other name
  // unbinds. The owner recalculates.
  void SetName(const std::string& Value);
  // The typed area when above 0; else the bound entity's measured area (doubled when
  // double-sided); else 0. Document units squared.
  double Area();
  void SetArea(double Value);
  TGeometry* Geometry();
  void SetGeometry(TGeometry* Value);
  bool DoubleSided() const { return FDoubleSided; }
  void SetDoubleSided(bool Value);
  TGeoHMAppendageType AppendageType() const { return FAppendageType; }
  // A change also takes the type's default 1 + k2.
  void SetAppendageType(TGeoHMAppendageType Value);
  double K2p1() const { return FK2p1; }
  // Stored as given; the owner recalculates on a change.
  void SetK2p1(double Value);
  double TypedArea() const { return FArea; }
  TGeometryReference& Reference() { return *FGeometryReference; }

private:
  friend class TGeoHMAppendages;
  friend class TGeoHoltropMennen;
  void Recalculate();

  TGeoHoltropMennen* FHoltropMennen;
  TGeoHMAppendageType FAppendageType = hmaRudderSingle;
  double FArea = 0;
  bool FDoubleSided = false;
  std::unique_ptr<TGeometryReference> FGeometryReference;
  double FK2p1 = 0;
};

class TGeoHMAppendages : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoHMAppendages", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TGeoHMAppendages(TGeoHoltropMennen* AHoltropMennen) : FHoltropMennen(AHoltropMennen) {}
  ~TGeoHMAppendages() override;

  int Count() const { return static_cast<int>(FList.size()); }
  // Raises "List index out of bounds (n)" outside the list.
  TGeoHMAppendage& GetAppendage(int Index) const;
  // A new appendage of the type with the type's 1 + k2, appended.
  TGeoHMAppendage& Add(TGeoHMAppendageType AAppendageType);
  // Ignores an index outside the list.
  void Delete(int Index);
  void Clear();

private:
  TGeoHoltropMennen* FHoltropMennen;
  std::vector<std::unique_ptr<TGeoHMAppendage>> FList;
};

// The transverse area of a bulbous bow below the draught and the height of its centroid, in the
// document's units; zero when the hull has no representation or its profile shows no bulb.
TAreaSummary MeasureBulb(TGeometry& AHull, double ADraught);
// The profile walk of MeasureBulb: on a centreline profile (either direction), the X of the neck
// between a bulb and the stem below the waterplane at ADraught; false when there is no bulb.
bool FindBulbNeck(const TPolyline& AProfile, double ADraught, double& ANeckX);

class TGeoHoltropMennen : public TGeoDataAssociation {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoHoltropMennen", &TGeoDataAssociation::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  TGeoHoltropMennen();
  ~TGeoHoltropMennen() override;

  // The association of the hull, made and added to its list when there is none yet; nullptr
  // unless exactly one entity offering hydrostatics is selected.
  static TGeoHoltropMennen* CreateEntity(TGeometryList& AList);

  bool GetHasDesignDraught() const override { return true; }
  double GetDesignDraught() override { return FDesignDraught; }
  void SetDesignDraught(double Value) override;
  std::string Speeds() const;
  // Only a text the series accepts and that differs from the present one.
  void SetSpeeds(const std::string& Value);
  TDoubleSeries& SpeedSeries() { return *FSpeeds; }
  TGeoHoltropMennenOverrides Overrides() const { return FOverrides; }
  void SetOverrides(TGeoHoltropMennenOverrides Value);
  double EntranceHalfAngle() const { return FEntranceHalfAngle; }
  void SetEntranceHalfAngle(double Value);
  // Typed (with hoBulbArea / hoBulbCentroid) or measured.
  double BulbArea() const;
  void SetBulbArea(double Value);
  double BulbCentroid() const;
  void SetBulbCentroid(double Value);
  double TransomArea() const { return FTransomArea; }
  void SetTransomArea(double Value);
  TPropellorConfiguration PropellorConfiguration() const { return FPropellorConfiguration; }
  void SetPropellorConfiguration(TPropellorConfiguration Value);
  TPropellorSeries PropellorSeries() const { return FPropellorSeries; }
  void SetPropellorSeries(TPropellorSeries Value);
  TGeoHoltropMennenPropellorOptimisation PropellorOptimisation() const { return FPropellorOptimisation; }
  void SetPropellorOptimisation(TGeoHoltropMennenPropellorOptimisation Value);
  double PropellorDesignSpeed() const { return FPropellorDesignSpeed; }
  void SetPropellorDesignSpeed(double Value);
  int PropellorBladeCount() const { return FPropellorBladeCount; }
  void SetPropellorBladeCount(int Value);
  double PropellorDiameter() const { return FPropellorDiameter; }
  void SetPropellorDiameter(double Value);
  double PropellorShaftHeight() const { return FPropellorShaftHeight; }
  void SetPropellorShaftHeight(double Value);
  double PropellorExpandedBladeRatio() const { return FPropellorExpandedBladeRatio; }
  void SetPropellorExpandedBladeRatio(double Value);
  double CStern() const { return FCStern; }
  void SetCStern(double Value);
  double WaterDensity() const { return FWaterDensity; }
  void SetWaterDensity(double Value);
  double WaterViscosity() const { return FWaterViscosity; }
  void SetWaterViscosity(double Value);
  TGeoHoltropMennenTestCase TestCase() const { return FTestCase; }
  void SetTestCase(TGeoHoltropMennenTestCase Value);

  TGeoHMAppendages& Appendages() { return *FAppendages; }
  THoltropMennen& Data() { return *FHoltropMennen; }
  const THydrostaticsSummary& Hydrostatics() const { return FHydrostatics; }
  double CalculatedBulbArea() const { return FCalculatedBulbArea; }
  double CalculatedBulbCentroid() const { return FCalculatedBulbCentroid; }
  // SAPP and the area-weighted 1 + k2 of the last recalculation (1 + k2 is 0 without area).
  double AppendageArea() const { return FAppendageArea; }
  double AppendageK2p1() const { return FAppendageK2p1; }

  // The names of the document's entities that can stand for an appendage, then "<none>".
  void EnumerateAreaGeometry(std::vector<std::string>& AStrings);

  // Measures, hands everything to the calculation and evaluates every speed.
  void PrepareAndEvaluate();
  // The window, when one is installed (nothing headless).
  void ShowForm();
  static std::function<void(TGeoHoltropMennen&)>& FormHook();

  void DoUpdate() override;
  void Save(std::ostream& F) override;
  void Load(std::istream& F) override;
  void Evaluate(TCommand& ACommand) override;

  // What a batch run is told about the last calculation: the input that leaves it undefined, or
  // one line per speed above the method's Froude-number range. Empty when all is well.
  std::string UndefinedInputMessage() const;
  std::vector<std::string> SpeedRangeWarnings() const;

protected:
  void InitialiseAssociation(TGeometry* AGeometry) override;

private:
  void ApplyTestCase();
  void EvaluateMember(TCommand& ACommand);
  // After a script changed a setting: fails the line on an undefined input, and writes the
  // speed-range warnings when they differ from those last written.
  void ReportCalculation(TCommand* ACommand);

  double FDesignDraught = 0;
  std::unique_ptr<TDoubleSeries> FSpeeds;
  std::unique_ptr<TGeoHMAppendages> FAppendages;
  std::unique_ptr<THoltropMennen> FHoltropMennen;
  THydrostaticsSummary FHydrostatics;
  double FCalculatedBulbArea = 0;
  double FCalculatedBulbCentroid = 0;
  double FAppendageArea = 0;
  double FAppendageK2p1 = 0;
  TPropellorConfiguration FPropellorConfiguration = pcSingleScrew;
  TPropellorSeries FPropellorSeries = psWageningenB;
  TGeoHoltropMennenPropellorOptimisation FPropellorOptimisation = poPitchRPM;
  double FEntranceHalfAngle = 0;
  double FBulbArea = 0;
  double FBulbCentroid = 0;
  double FTransomArea = 0;
  double FPropellorDiameter = 0;
  double FPropellorShaftHeight = 3.0;
  double FCStern = 10;
  double FPropellorDesignSpeed = 15;
  double FPropellorExpandedBladeRatio = 0.6;
  int FPropellorBladeCount = 4;
  TGeoHoltropMennenOverrides FOverrides;
  double FWaterDensity = 1025;
  double FWaterViscosity = 1.18831e-6;
  TGeoHoltropMennenTestCase FTestCase = tcNone;
  bool FEvaluating = false;
  std::vector<std::string> FReportedWarnings;
};

const TGeometryClassDescriptor& GeoHoltropMennenClass();

// The tables of the analysis' results, one row per speed below a header row.
void FillHoltropMennenResistanceGrid(TGeoHoltropMennen& AEntity, TZtGridBase& AGrid);
void FillHoltropMennenPoweringGrid(TGeoHoltropMennen& AEntity, TZtGridBase& AGrid);
void FillHoltropMennenCoefficientsGrid(TGeoHoltropMennen& AEntity, TZtGridBase& AGrid);

// The charts of the results, each with its vertical axis from 0: "Rt" against the speed in knots;
// the propeller's open-water curves "Kt", "Kq" (ten times KQ) and "ηo" at J = 0, 2/180, ... up to
// and including the first point of negative efficiency; "Pe" and (with a propeller) "Pd" against
// the speed; "Pe" and "Pd" against the revolutions; "RPM" against the speed.
void PlotHoltropMennenResistance(TGeoHoltropMennen& AEntity, TZtGraphModel& AGraph);
void PlotHoltropMennenOpenWater(TGeoHoltropMennen& AEntity, TZtGraphModel& AGraph);
void PlotHoltropMennenPoweringSpeed(TGeoHoltropMennen& AEntity, TZtGraphModel& AGraph);
void PlotHoltropMennenPoweringRPM(TGeoHoltropMennen& AEntity, TZtGraphModel& AGraph);
void PlotHoltropMennenSpeedRPM(TGeoHoltropMennen& AEntity, TZtGraphModel& AGraph);

} // namespace hulvane
