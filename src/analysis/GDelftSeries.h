#pragma once
// The Delft yacht series analysis of a hull kept in the document: a hidden settings entity bound
// to the hull, written under the association's own "[TDataAssociation]" tag. It holds the design
// draught, the speeds, the speed of the heeled condition and the keel and rudder, each either an
// area entity of the document (measured) or typed values, and recalculates the series from the
// hull's hydrostatics whenever a setting changes. The command "cmdDelftSeriesResistance" makes (or
// finds) the entity of the one selected hull.
//
// The hull's lengths, areas and volume, and the keel's and rudder's, are handed to the
// calculation in metres whatever the document's length unit; the settings stay in its units.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/DelftSeries.h"
#include "analysis/GeoDataAssociation.h"
#include "hydrostatics/ZtHydro.h"

namespace hulvane {

class TDoubleSeries;
class TZtGraphModel;
class TZtGridBase;

enum TGeoDelftSeriesOverride : uint8_t { soArea, soMeanChord, soDouble, soDraught };
using TGeoDelftSeriesOverrides = TEnumSet<TGeoDelftSeriesOverride, uint8_t>;

class TGeoDelftSeries : public TGeoDataAssociation {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoDelftSeries", &TGeoDataAssociation::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  TGeoDelftSeries();
  ~TGeoDelftSeries() override;

  // The association of the hull, made and added to its list when there is none yet; nullptr
  // unless exactly one entity offering hydrostatics is selected.
  static TGeoDelftSeries* CreateEntity(TGeometryList& AList);

  bool GetHasDesignDraught() const override { return true; }
  double GetDesignDraught() override { return FDesignDraught; }
  void SetDesignDraught(double Value) override;
  std::string Speeds() const;
  // Only a text the series accepts and that differs from the present one.
  void SetSpeeds(const std::string& Value);
  double HeelSpeed() const { return FHeelSpeed; }
  void SetHeelSpeed(double Value);

  // The keel: an area entity of the document and/or typed values (with their overrides).
  std::string KeelName();
  void SetKeelName(const std::string& Value);
  double KeelDraught();
  void SetKeelDraught(double Value);
  double KeelArea();
  void SetKeelArea(double Value);
  double KeelMeanChord();
  void SetKeelMeanChord(double Value);
  bool DoubleCalculatedKeelArea();
  void SetDoubleCalculatedKeelArea(bool Value);
  TGeoDelftSeriesOverrides KeelOverrides() const { return FKeelOverrides; }
  // Whether the keel's reference finds an entity of the document.
  bool HasKeelEntity() const { return FKeelGeometryAssociation->Geometry() != nullptr; }
  // Removes a typed value (the reset of a typed row); recalculates.
  void ResetKeelOverride(TGeoDelftSeriesOverride AOverride);

  std::string RudderName();
  void SetRudderName(const std::string& Value);
  double RudderArea();
  void SetRudderArea(double Value);
  double RudderMeanChord();
  void SetRudderMeanChord(double Value);
  bool DoubleCalculatedRudderArea();
  void SetDoubleCalculatedRudderArea(bool Value);
  TGeoDelftSeriesOverrides RudderOverrides() const { return FRudderOverrides; }
  bool HasRudderEntity() const { return FRudderGeometryAssociation->Geometry() != nullptr; }
  void ResetRudderOverride(TGeoDelftSeriesOverride AOverride);

  // The names of the document's entities that can stand for a keel or rudder, then "<none>".
  void EnumerateAreaGeometry(std::vector<std::string>& AStrings);

  // The hull's hydrostatics at the design draught into the calculation, then every speed of the
  // series within the tables and the heeled condition. Nothing without the analysed hull.
  void Recalculate();
  // Null until the first recalculation.
  TDelftSeries* Data() { return FDelftSeries.get(); }
  const THydrostaticsSummary& Hydrostatics() const { return FHydrostatics; }

  // The window, when one is installed (nothing headless).
  void ShowForm();
  static std::function<void(TGeoDelftSeries&)>& FormHook();

  void DoUpdate() override;
  void Save(std::ostream& F) override;
  void Load(std::istream& F) override;
  void Evaluate(TCommand& ACommand) override;

protected:
  void InitialiseAssociation(TGeometry* AGeometry) override;

private:
  TGeometry* AreaEntity(TGeometryReference& AReference);
  double MeasuredArea(TGeometryReference& AReference, TGeoDelftSeriesOverrides AOverrides);
  double MeanChord(TGeometryReference& AReference, double AArea);
  void SetPartName(TGeometryReference& AReference, TGeoDelftSeriesOverrides& AOverrides, const std::string& Value);
  void Changed();

  double FDesignDraught = 0;
  double FHeelSpeed = 10;
  std::unique_ptr<TDoubleSeries> FSpeeds;
  std::unique_ptr<TDelftSeries> FDelftSeries;
  THydrostaticsSummary FHydrostatics;
  std::unique_ptr<TGeometryReference> FKeelGeometryAssociation;
  TGeoDelftSeriesOverrides FKeelOverrides;
  double FKeelArea = 0;
  double FKeelDraught = 0;
  double FKeelMeanChord = 0;
  std::unique_ptr<TGeometryReference> FRudderGeometryAssociation;
  TGeoDelftSeriesOverrides FRudderOverrides;
  double FRudderArea = 0;
  double FRudderMeanChord = 0;
  bool FEvaluating = false;
};

const TGeometryClassDescriptor& GeoDelftSeriesClass();

// The upright results, one row per evaluated Froude number below a header row: speed in knots,
// Fn, V, Cf and the hull's, keel's, rudder's and total friction, residuary and total resistance.
void FillDelftSeriesResultsGrid(TGeoDelftSeries& AEntity, TZtGridBase& AGrid);
// "Upright Resistance vs. Speed" (kN against knots), the heeled total resistance against heel and
// the side force per degree of leeway against heel, both at the heel speed.
void PlotDelftSeriesResistance(TGeoDelftSeries& AEntity, TZtGraphModel& AGraph);
void PlotDelftSeriesHeeledResistance(TGeoDelftSeries& AEntity, TZtGraphModel& AGraph);
void PlotDelftSeriesLiftSlope(TGeoDelftSeries& AEntity, TZtGraphModel& AGraph);

} // namespace hulvane
