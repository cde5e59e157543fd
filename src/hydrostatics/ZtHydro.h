#pragma once
// The floating-body contract and its results. The engine never looks at a body's geometry: a
// body reports what lies below a waterplane (IVolume, IHydrostatics) and the engine turns that
// into hydrostatic results. Heel and trim are carried only by the waterplane; a body is always
// evaluated in its own model axes (X forward, Y transverse, Z up from the baseline).
//
// Waterplanes: the points P with Normal . P = Offset. The water lies on the side opposite to
// the normal, so P is immersed when Normal . P < Offset.
//
// Units: lengths in the design length unit, areas in its square, volumes in its cube, masses in
// the design mass unit, angles in radians, densities in kg/m3 unless said otherwise.
#include "foundation/Geom.h"
#include "foundation/ZtMaths.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace hulvane {

// ---------------------------------------------------------------------------------------------
// Program-wide hydrostatic settings (settings group "Hydrostatics": "DesignUnits",
// "DesignMassUnit", "WaterDensity"). The settings loader and the options dialog write them.

inline constexpr double DefaultWaterDensity = 1025.0; // kg/m3

TDesignUnits DesignUnits();
void SetDesignUnits(TDesignUnits Value);
TDesignMassUnits DesignMassUnits();
void SetDesignMassUnits(TDesignMassUnits Value);
double WaterDensity(); // kg/m3
void SetWaterDensity(double Value);

// ---------------------------------------------------------------------------------------------
// Result records

// The lowest and highest value of Normal . P over a body's points (the Offset not subtracted):
// a plane with that normal is clear of the body for Offset <= Min and swallows it for >= Max.
struct TImmersionLimits {
  double Min = 0, Max = 0;
};

// An added weight (floodwater of a damage case, a load) and its centre.
struct TWeightSummary {
  double Weight = 0, X = 0, Y = 0, Z = 0;
  TMVector Position() const { return {X, Y, Z}; }
  void Clear() { *this = {}; }
};

// Weight and centre of gravity of a loaded vessel.
struct TLoadingConditionSummary {
  double Weight = 0, X = 0, Y = 0, Z = 0, FreeSurfaceMoment = 0;
  operator TMVector() const { return {X, Y, Z}; }
};

// Hydrostatic results at one waterplane.
struct THydrostaticsSummary {
  bool Sunk = false; // the body cannot float at the asked displacement
  TMPlane Waterplane{{0, 0, 1}, 0};
  double MinX = 0, MinY = 0, MinZ = 0; // immersed extents
  double MaxX = 0, MaxY = 0, MaxZ = 0;
  double Loa = 0;
  double BMax = 0;
  double Lwl = 0;
  double Bwl = 0;
  double Draught = 0;
  double Depth = 0;
  double ImmersedDraught = 0; // deepest point below the waterplane
  double Displacement = 0;
  double Volume = 0;
  double Weight = 0;
  double X = 0, Y = 0, Z = 0; // centre of buoyancy
  double XPercent = 0;
  double Cb = 0;
  double Cm = 0;
  double Cp = 0;
  double Cwp = 0;
  double CmImmersed = 0;
  double CbImmersed = 0;
  double I4X = 0; // second moments of the waterplane area about the centre of flotation
  double I4Y = 0;
  double SurfArea = 0;
  double WettedArea = 0;
  double MaxSecArea = 0;
  double WpArea = 0;
  double Tpc = 0; // mass per immersion step, see TPCUnitsLabel
  double Mct = 0;
  double BMT = 0;
  double BML = 0;
  double KMT = 0;
  double KML = 0;
  double GMT = 0;
  double GML = 0;
  double Lcf = 0; // measured along the waterplane
  double Tcf = 0;
  double LcfPercent = 0;
  double XG = 0, YG = 0, ZG = 0;
  double Heel = 0;
  double Trim = 0; // TF - TA
  double TrimAngle = 0;
  double TF = 0;
  double TA = 0;
  double FreeSurfaceMoment = 0;
  double GZLever = 0;
  double GZArea = 0; // length x radian

  // Sunk false, every number zero, the default waterplane.
  void Clear() { *this = {}; }
};

// ---------------------------------------------------------------------------------------------
// Contracts. Interface pointers never own the object behind them.

class IVolume {
public:
  virtual ~IVolume() = default;
  // The immersed volume below the waterplane and its centroid, the centre of buoyancy.
  virtual TVolumeSummary EvaluateVolume(const TMPlane& Waterplane) = 0;
};

class IHydrostatics : public IVolume {
public:
  virtual THydrostaticsSummary EvaluateHydrostatics(const TMPlane& Waterplane) = 0;
  // Only the waterplane's normal is used.
  virtual TImmersionLimits EvaluateImmersionLimits(const TMPlane& Waterplane) = 0;
  virtual TMaxMin Size() = 0; // the body's box in model axes
};

class ILoadingCondition {
public:
  virtual ~ILoadingCondition() = default;
  // The waterplane is passed because floodwater and liquids depend on it.
  virtual TLoadingConditionSummary Load(const TMPlane& Waterplane) = 0;
};

class IDamageCondition {
public:
  virtual ~IDamageCondition() = default;
  virtual TWeightSummary Damage(const TMPlane& Waterplane) = 0; // the floodwater
};

// ---------------------------------------------------------------------------------------------
// Reportable values

enum THydrostaticSummaryValue : uint8_t {
  svDraught,
  svHeelAngle,
  svGZ,
  svGZArea,
  svTrim,
  svTrimAngle,
  svDisplacement,
  svVolume,
  svLCB,
  svLCBPercent,
  svVCB,
  svTCB,
  svKMT,
  svWaterplaneArea,
  svMidshipSectionArea,
  svLCF,
  svLCFPercent,
  svTCF,
  svTPC,
  svCb,
  svCp,
  svCwp,
  svCm,
  svBMT,
  svBML,
  svWettedSurfaceArea,
  svMCT,
  svImmersion,
  svCbImmersion,
  svCmImmersion,
  svDraughtAft,
  svDraughtFwd,
  svWaterlineLength,
  svWaterlineBreadth
};
inline constexpr int HydrostaticSummaryValueCount = svWaterlineBreadth + 1;

// A set of THydrostaticSummaryValue, bit n for the n-th value.
class THydrostaticSummaryValues {
public:
  constexpr THydrostaticSummaryValues() = default;
  constexpr THydrostaticSummaryValues(std::initializer_list<THydrostaticSummaryValue> Values) {
    for (THydrostaticSummaryValue v : Values)
      Include(v);
  }
  constexpr bool Contains(THydrostaticSummaryValue V) const {
    return V < HydrostaticSummaryValueCount && (FBits >> V & 1u) != 0;
  }
  constexpr void Include(THydrostaticSummaryValue V) {
    if (V < HydrostaticSummaryValueCount)
      FBits |= uint64_t{1} << V;
  }
  constexpr void Exclude(THydrostaticSummaryValue V) {
    if (V < HydrostaticSummaryValueCount)
      FBits &= ~(uint64_t{1} << V);
  }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr uint64_t Bits() const { return FBits; }
  constexpr bool operator==(const THydrostaticSummaryValues&) const = default;

private:
  uint64_t FBits = 0;
};

// How a value is shown: its caption, short name, units (of the current design units) and the
// number of decimals.
struct THydrostaticSummaryValueDetails {
  std::string Caption, Short, Units;
  int Digits = 0;

  THydrostaticSummaryValueDetails() = default;
  explicit THydrostaticSummaryValueDetails(THydrostaticSummaryValue AValue);
};

// The field a value names; heel and trim angles in degrees; -9999 for a value outside the
// enumeration.
double HydrostaticsSummaryValue(const THydrostaticsSummary& Summary,
                                THydrostaticSummaryValue Value);
// The unit text of the rate of immersion: per cm for metres and tonnes, per inch for feet and
// tons, per design length unit otherwise.
std::string TPCUnitsLabel();
// "[svDraught, svGZ]": members in enumeration order.
std::string HydrostaticSummaryValuesToString(const THydrostaticSummaryValues& Values);
// The inverse; never fails: unknown names are skipped, malformed brackets give the empty set.
THydrostaticSummaryValues StringToHydrostaticSummaryValues(std::string_view Text);

// ---------------------------------------------------------------------------------------------
// Unit and mass conversions

// The mass in the design mass unit of a volume in the design length unit cubed.
double VolumeToMass(double Volume, double Density);
double VolumeToDisplacement(double Volume); // at the water density
double DisplacementToVolume(double Displacement);
// A density in kg/m3 as design mass per design length cubed, and back.
double DensityToDesignUnits(double Density);
double DensityFromDesignUnits(double Value);

// ---------------------------------------------------------------------------------------------
// Waterplanes

double WaterplaneTolerance(); // 1 mm in the design length unit
// +1 above the water, -1 below, 0 on the waterplane within WaterplaneTolerance.
int SideOfWaterplane(const TMPlane& Plane, const TMVector& P);
bool IsOnWaterplane(const TMPlane& Plane, const TMVector& P);
TMPlane WaterplaneAtDraught(double Draught); // horizontal, at height Draught

// The loading-condition plane: (XRef, 0, 0) lies Offset below it; a positive Trim makes the
// plane higher at larger X (by the bow).
TMPlane WaterplaneFromHeelAndTrim(double Offset, double Heel, double Trim, double XRef);
// Trim is the difference of the draughts at the two perpendiculars.
TMPlane WaterplaneFromDraughtHeelTrim(double Draught, double Heel, double Trim, double XFwd,
                                      double XRef, double XAft);
// The balance plane through the box centre moved Distance along the normal; a positive Trim
// makes the plane lower at larger X (by the stern).
TMPlane WaterplaneThroughBoxCentre(const TMaxMin& Box, double Trim, double Heel, double Distance);

double HeelOfWaterplane(const TMPlane& Plane);
// Positive by the stern, the balance's convention.
double TrimOfWaterplane(const TMPlane& Plane);
double UpdateHeel(THydrostaticsSummary& Summary); // stores and returns Heel
double UpdateTrim(THydrostaticsSummary& Summary); // stores and returns TrimAngle

// Draughts at the perpendiculars and at XMid, Trim and TrimAngle (positive by the bow) and
// Heel, from the summary's waterplane.
void SetReferenceAttitude(THydrostaticsSummary& Summary, double AP, double XMid, double FP);

// A rotation about Origin into the frame of the waterplane (to draw a body in the axes of its
// waterplane).
TMMatrix WaterplaneAxesMatrix(const TMPlane& Plane, const TMVector& Origin);

} // namespace hulvane
