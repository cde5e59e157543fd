/*
 * Converts volumes to masses, labels and reads out the fields of a hydrostatics summary, and
 * builds waterplanes or reads heel and trim back from them. The unit settings and the water
 * density are shared state, looked up at the moment of a call, so a change of units affects later
 * results while numbers already in a summary keep their old scale. The builder functions give
 * waterplanes a unit normal, along which the side tests measure. The attitude functions need the
 * summary's Waterplane to be set before they run.
 */
#include "hydrostatics/ZtHydro.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "foundation/VectorArithmetic.h"
#include "foundation/ZtWinTools.h"

namespace hulvane {

namespace {

TDesignUnits GDesignUnits = duMetres;
TDesignMassUnits GDesignMassUnits = duTonnes;
double GWaterDensity = DefaultWaterDensity;

// Length factors to and from metres. The feet and inch factors are the reciprocals of
// 3.2808399 and 39.3700788, not 0.3048 and 0.0254, so that stored results stay comparable.
constexpr std::array<double, 5> ToMetres{1, 0.01, 0.001, 0.304799999536704, 0.025399999961392};
constexpr std::array<double, 5> FromMetres{1, 100, 1000, 3.2808399, 39.3700788};
// Mass factors from kilograms: tonnes, kg, long tons, lbs.
constexpr std::array<double, 4> FromKilograms{0.001, 1, 0.0009842065276110606,
                                              2.2046226218487757};

// A unit outside the table gives factor 1 and so counts as metres, instead of reading past the end
// of the array.
double LengthToMetres() {
  return GDesignUnits < ToMetres.size() ? ToMetres[GDesignUnits] : 1.0;
}
double LengthFromMetres() {
  return GDesignUnits < FromMetres.size() ? FromMetres[GDesignUnits] : 1.0;
}
double MassFromKilograms() {
  return GDesignMassUnits < FromKilograms.size() ? FromKilograms[GDesignMassUnits] : 1.0;
}

constexpr double DegreesPerRadian = 180.0 / std::numbers::pi;

// Rows are found by the number of the enumerator, so ValueTable must follow the order of
// THydrostaticSummaryValue. An enumerator added at the end without a row still compiles and leaves
// null pointers. Name is the text that the set conversions write and read back, so renaming one
// makes stored sets lose that member.
struct TValueEntry {
  const char* Name;
  const char* Caption;
  const char* Short;
  int Digits;
};

// Captions are shown and stored as they stand, spelling included.
constexpr std::array<TValueEntry, HydrostaticSummaryValueCount> ValueTable{{
    {"svDraught", "Draught", "T", 3},
    {"svHeelAngle", "Heel Angle", "Heel", 1},
    {"svGZ", "Righting Lever", "GZ", 3},
    {"svGZArea", "Righting Lever Area", "GZ Area", 3},
    {"svTrim", "Trim", "TR", 3},
    {"svTrimAngle", "Trim Angle", "TRa", 2},
    {"svDisplacement", "Displacement", "Disp", 1},
    {"svVolume", "Volume", "Vol", 1},
    {"svLCB", "Longitudinal Centre of Buoyancy", "LCB", 3},
    {"svLCBPercent", "Percentage Longitudinal Centre of Buoyancy", "LCB%", 2},
    {"svVCB", "Vertical Centre of Buoyancy", "VCB", 3},
    {"svTCB", "Transverse Centre of Buoyancy", "TCB", 3},
    {"svKMT", "Transverse Metacentre above Keel", "KMT", 3},
    {"svWaterplaneArea", "Waterplane Area", "WPA", 2},
    {"svMidshipSectionArea", "Midship Section Area", "AMID", 2},
    {"svLCF", "Longitudinal Centre of Floation", "LCF", 3},
    {"svLCFPercent", "Percentage Longitudinal Centre of FloationL", "LCF%", 2},
    {"svTCF", "Transverse Centre of Floatation", "TCF", 3},
    {"svTPC", "Rate of Immersion", "TPC", 2},
    {"svCb", "Block Coefficient", "Cb", 3},
    {"svCp", "Prismatic Coefficient", "Cp", 3},
    {"svCwp", "Waterplane Coefficient", "Cwp", 3},
    {"svCm", "Midship Section Coefficient", "Cm", 3},
    {"svBMT", "Transverse Metacentre above Centre of Buoyancy", "BMT", 3},
    {"svBML", "Longitudinal Metacentre above Centre of Buoyancy", "BML", 3},
    {"svWettedSurfaceArea", "Wetted Surface Area", "WSA", 3},
    {"svMCT", "Moment to change Trim", "MCT", 3},
    {"svImmersion", "Immersion Draught", "Imm", 3},
    {"svCbImmersion", "Block Coefficient by Immersion Draught", "CbImm", 3},
    {"svCmImmersion", "Midship Section Coefficient by Immersion Draught", "CmImm", 3},
    {"svDraughtAft", "Draught Aft", "Ta", 3},
    {"svDraughtFwd", "Draught Forward", "Tf", 3},
    {"svWaterlineLength", "Waterline Length", "Lwl", 3},
    {"svWaterlineBreadth", "Waterline Breadth", "Bwl", 3},
}};

// The signed distance above the plane, held at single precision so that points computed on the
// plane by different routes classify alike.
double RoundedDistance(const TMPlane& Plane, const TMVector& P) {
  // There is no division by the normal's length, so the result is a true distance when the normal
  // has unit length.
  return static_cast<float>(DotProduct(Plane.Normal, P) - Plane.Offset);
}

TMVector ZeroSmallComponents(TMVector V) {
  if (std::fabs(V.X) < 1e-6)
    V.X = 0;
  if (std::fabs(V.Y) < 1e-6)
    V.Y = 0;
  if (std::fabs(V.Z) < 1e-6)
    V.Z = 0;
  return V;
}

TMVector CleanAxis(const TMVector& V) {
  if (std::fabs(V.X) < 1e-6 || std::fabs(V.Y) < 1e-6 || std::fabs(V.Z) < 1e-6)
    return NormaliseVector(ZeroSmallComponents(V));
  return V;
}

// Cross products in the usual order (a x b); the maths unit's CrossProduct reverses it.
using vecmath::Cross;

} // namespace

// ---------------------------------------------------------------------------------------------
// Settings

TDesignUnits DesignUnits() { return GDesignUnits; }
void SetDesignUnits(TDesignUnits Value) { GDesignUnits = Value; }
TDesignMassUnits DesignMassUnits() { return GDesignMassUnits; }
void SetDesignMassUnits(TDesignMassUnits Value) { GDesignMassUnits = Value; }
double WaterDensity() { return GWaterDensity; }
void SetWaterDensity(double Value) { GWaterDensity = Value; }

// ---------------------------------------------------------------------------------------------
// Reportable values

THydrostaticSummaryValueDetails::THydrostaticSummaryValueDetails(THydrostaticSummaryValue AValue) {
  if (AValue >= HydrostaticSummaryValueCount) {
    Caption = "Unknown";
    Short = "Unknown";
    Units = "?";
    Digits = 0;
    return;
  }
  const TValueEntry& e = ValueTable[AValue];
  Caption = e.Caption;
  Short = e.Short;
  Digits = e.Digits;
  // The unit names are copied into the texts here, so details made before a change of design units
  // keep the old ones.
  const std::string L = DesignUnitsToString(GDesignUnits);
  const std::string M = DesignMassUnitsToString(GDesignMassUnits);
  switch (AValue) {
  case svDraught:
  case svGZ:
  case svTrim:
  case svLCB:
  case svVCB:
  case svTCB:
  case svKMT:
  case svLCF:
  case svTCF:
  case svBMT:
  case svBML:
  case svImmersion:
  case svDraughtAft:
  case svDraughtFwd:
  case svWaterlineLength:
  case svWaterlineBreadth:
    Units = L;
    break;
  case svHeelAngle:
  case svTrimAngle:
    Units = "Deg";
    break;
  case svGZArea:
    Units = L + "*rad";
    break;
  case svDisplacement:
    Units = M;
    break;
  case svVolume:
    Units = L + "³";
    break;
  case svLCBPercent:
  case svLCFPercent:
    Units = "%";
    break;
  case svWaterplaneArea:
  case svMidshipSectionArea:
  case svWettedSurfaceArea:
    Units = L + "²";
    break;
  case svTPC:
    Units = TPCUnitsLabel();
    break;
  case svMCT:
    Units = M + "-" + L;
    break;
  default: // the coefficients have no unit
    Units.clear();
    break;
  }
}

// Fields come back as stored except the two angles: a Heel of 0.1 gives about 5.73. The switch has
// no default label, so a compiler that checks enum switches can report a forgotten enumerator.
double HydrostaticsSummaryValue(const THydrostaticsSummary& S, THydrostaticSummaryValue Value) {
  switch (Value) {
  case svDraught: return S.Draught;
  case svHeelAngle: return S.Heel * DegreesPerRadian;
  case svGZ: return S.GZLever;
  case svGZArea: return S.GZArea;
  case svTrim: return S.Trim;
  case svTrimAngle: return S.TrimAngle * DegreesPerRadian;
  case svDisplacement: return S.Displacement;
  case svVolume: return S.Volume;
  case svLCB: return S.X;
  case svLCBPercent: return S.XPercent;
  case svVCB: return S.Z;
  case svTCB: return S.Y;
  case svKMT: return S.KMT;
  case svWaterplaneArea: return S.WpArea;
  case svMidshipSectionArea: return S.MaxSecArea;
  case svLCF: return S.Lcf;
  case svLCFPercent: return S.LcfPercent;
  case svTCF: return S.Tcf;
  case svTPC: return S.Tpc;
  case svCb: return S.Cb;
  case svCp: return S.Cp;
  case svCwp: return S.Cwp;
  case svCm: return S.Cm;
  case svBMT: return S.BMT;
  case svBML: return S.BML;
  case svWettedSurfaceArea: return S.WettedArea;
  case svMCT: return S.Mct;
  case svImmersion: return S.ImmersedDraught;
  case svCbImmersion: return S.CbImmersed;
  case svCmImmersion: return S.CmImmersed;
  case svDraughtAft: return S.TA;
  case svDraughtFwd: return S.TF;
  case svWaterlineLength: return S.Lwl;
  case svWaterlineBreadth: return S.Bwl;
  }
  return -9999;
}

// This chooses the text alone. HydrostaticsSummaryValue returns Tpc unscaled, so whatever fills
// Tpc must use the same immersion step as the label.
std::string TPCUnitsLabel() {
  const std::string M = DesignMassUnitsToString(GDesignMassUnits);
  if (GDesignMassUnits == duTonnes && GDesignUnits == duMetres)
    return M + " / cm";
  if (GDesignMassUnits == duTons && GDesignUnits == duFeet)
    return M + " / Inch";
  return M + " / " + DesignUnitsToString(GDesignUnits);
}

std::string HydrostaticSummaryValuesToString(const THydrostaticSummaryValues& Values) {
  std::string s = "[";
  bool first = true;
  for (int i = 0; i < HydrostaticSummaryValueCount; ++i) {
    if (!Values.Contains(static_cast<THydrostaticSummaryValue>(i)))
      continue;
    if (!first)
      s += ", ";
    s += ValueTable[i].Name;
    first = false;
  }
  return s + "]";
}

THydrostaticSummaryValues StringToHydrostaticSummaryValues(std::string_view Text) {
  THydrostaticSummaryValues result;
  const size_t open = Text.find('[');
  const size_t close = Text.find(']');
  if (open != std::string_view::npos || close != std::string_view::npos) {
    // With no brackets at all the whole text is taken as the list. A single bracket, or a closing
    // one before the opening one, ends here.
    if (open == std::string_view::npos || close == std::string_view::npos || close < open)
      return result;
    Text = Text.substr(open + 1, close - open - 1);
  }
  while (true) {
    const size_t comma = Text.find(',');
    // Without a further comma substr takes the rest, so the last name is handled before the loop
    // ends. Upper-casing both sides makes "svtrim" match svTrim.
    const std::string name = UpperCase(Trim(Text.substr(0, comma)));
    for (int i = 0; i < HydrostaticSummaryValueCount; ++i)
      if (name == UpperCase(ValueTable[i].Name)) {
        result.Include(static_cast<THydrostaticSummaryValue>(i));
        break;
      }
    if (comma == std::string_view::npos)
      break;
    Text.remove_prefix(comma + 1);
  }
  return result;
}

// ---------------------------------------------------------------------------------------------
// Unit and mass conversions

double VolumeToMass(double Volume, double Density) {
  // The cubed length factor brings the volume to cubic metres, and density then gives kilograms.
  // With centimetres and tonnes, 1,000,000 at 1025 kg/m3 is 1,000,000 x 0.000001 x 0.001 x 1025 =
  // 1.025.
  const double f = LengthToMetres();
  return Volume * (f * f * f) * MassFromKilograms() * Density;
}

double VolumeToDisplacement(double Volume) { return VolumeToMass(Volume, GWaterDensity); }

double DisplacementToVolume(double Displacement) {
  // Mass is proportional to volume, so the mass of one unit of volume is the divisor: 102.5 tonnes
  // / 1.025 = 100 cubic metres. The water density must not be zero.
  return Displacement / VolumeToMass(1, GWaterDensity);
}

double DensityToDesignUnits(double Density) {
  const double f = LengthToMetres();
  return Density * (f * f * f) * MassFromKilograms();
}

double DensityFromDesignUnits(double Value) {
  const double f = LengthToMetres();
  return Value / ((f * f * f) * MassFromKilograms());
}

// ---------------------------------------------------------------------------------------------
// Waterplanes

double WaterplaneTolerance() { return 0.001 * LengthFromMetres(); }

int SideOfWaterplane(const TMPlane& Plane, const TMVector& P) {
  const double d = RoundedDistance(Plane, P);
  // In metres the tolerance is 0.001: a distance of 0.0005 gives 0 and -0.02 gives -1. A rounded
  // distance equal to the tolerance counts as on the plane here, while IsOnWaterplane leaves it
  // out.
  const double tolerance = WaterplaneTolerance();
  if (d > tolerance)
    return 1;
  if (d < -tolerance)
    return -1;
  return 0;
}

bool IsOnWaterplane(const TMPlane& Plane, const TMVector& P) {
  return std::fabs(RoundedDistance(Plane, P)) < WaterplaneTolerance();
}

TMPlane WaterplaneAtDraught(double Draught) { return {{0, 0, 1}, Draught}; }

TMPlane WaterplaneFromHeelAndTrim(double Offset, double Heel, double Trim, double XRef) {
  TMPlane p;
  p.Normal = NormaliseVector(
      {-std::sin(Trim), std::sin(Heel), std::cos(Trim) * std::cos(Heel)});
  // Offset is measured along the normal, not vertically. With Trim 0.1, no heel and Offset 5, the
  // surface stands 5 / cos(0.1), about 5.025, above (XRef, 0, 0).
  p.Offset = DotProduct(p.Normal, {XRef, 0, 0}) + Offset;
  return p;
}

TMPlane WaterplaneFromDraughtHeelTrim(double Draught, double Heel, double Trim, double XFwd,
                                      double XRef, double XAft) {
  // The angle is found from its sine, so XFwd and XAft must differ and Trim may not exceed their
  // distance in size, or asin yields NaN. A Trim of 1 over 100 gives about 0.01 radians.
  return WaterplaneFromHeelAndTrim(Draught, Heel, std::asin(Trim / (XFwd - XAft)), XRef);
}

TMPlane WaterplaneThroughBoxCentre(const TMaxMin& Box, double Trim, double Heel, double Distance) {
  TMPlane p;
  // The X component has the opposite sign to the one in WaterplaneFromHeelAndTrim, so a trim angle
  // must be negated when carried from one function to the other.
  p.Normal = NormaliseVector(
      {std::sin(Trim), std::sin(Heel), std::cos(Heel) * std::cos(Trim)});
  const TMVector centre{(Box.MinX + Box.MaxX) / 2, (Box.MinY + Box.MaxY) / 2,
                        (Box.MinZ + Box.MaxZ) / 2};
  // With a unit normal this is Normal . centre + Distance: for a level plane, a centre at Z = 4
  // and Distance -1 give Z = 3.
  p.Offset = DotProduct(p.Normal, VectorAdd(centre, VectorScale(p.Normal, Distance)));
  return p;
}

double HeelOfWaterplane(const TMPlane& Plane) {
  // The direction of the waterplane's trace on the plane X = 0.
  const TMVector d = NormaliseVector(Cross(Plane.Normal, XAxis));
  // Here d is proportional to (0, Normal.Z, -Normal.Y), so the result is atan2(Normal.Y,
  // Normal.Z). For a plane from WaterplaneFromHeelAndTrim its tangent is tan(Heel) / cos(Trim),
  // which equals tan(Heel) while the trim is zero.
  return std::atan2(-d.Z, d.Y);
}

double TrimOfWaterplane(const TMPlane& Plane) {
  // The direction of the waterplane's trace on the plane Y = 0.
  const TMVector d = NormaliseVector(Cross(YAxis, Plane.Normal));
  // This amounts to atan2(Normal.X, Normal.Z). Without heel, a Trim of 0.1 given to
  // WaterplaneThroughBoxCentre comes back as 0.1, but given to WaterplaneFromHeelAndTrim as -0.1.
  return std::atan2(-d.Z, d.X);
}

double UpdateHeel(THydrostaticsSummary& Summary) {
  Summary.Heel = HeelOfWaterplane(Summary.Waterplane);
  return Summary.Heel;
}

double UpdateTrim(THydrostaticsSummary& Summary) {
  // The sign is by the stern, whereas SetReferenceAttitude stores TrimAngle positive by the bow,
  // so the field's sign depends on which of the two ran last.
  Summary.TrimAngle = TrimOfWaterplane(Summary.Waterplane);
  return Summary.TrimAngle;
}

void SetReferenceAttitude(THydrostaticsSummary& Summary, double AP, double XMid, double FP) {
  const TMPlane& plane = Summary.Waterplane;
  const double n = VectorLength(plane.Normal);
  // The distance along the normal from (X, 0, 0) to the plane, positive when that point is
  // immersed. Dividing by n keeps it a length for a normal of another size.
  auto depthBelow = [&](double X) {
    return (plane.Offset - DotProduct(plane.Normal, {X, 0, 0})) / n;
  };
  Summary.TA = depthBelow(AP);
  Summary.Draught = depthBelow(XMid);
  Summary.TF = depthBelow(FP);
  Summary.Trim = Summary.TF - Summary.TA;
  // The draughts are measured along the normal, so the matching run is taken within the plane. For
  // a trim of 0.1 over a length of 100 the difference is 9.983 and the run 99.5, and atan2 returns
  // 0.1. The run has no sign, so the bow convention relies on FP lying ahead of AP.
  const double l = DistanceBetweenPoints(ProjectPointOntoPlane(plane, {AP, 0, 0}),
                                         ProjectPointOntoPlane(plane, {FP, 0, 0}));
  Summary.TrimAngle = std::atan2(Summary.Trim, l);
  Summary.Heel = HeelOfWaterplane(plane);
}

TMMatrix WaterplaneAxesMatrix(const TMPlane& Plane, const TMVector& Origin) {
  const TMVector n = ZeroSmallComponents(Plane.Normal);
  TMVector u, v;
  PlaneAxes(n, u, v);
  u = CleanAxis(u);
  v = CleanAxis(v);
  const TMMatrix r = MatrixInverse(MatrixFromAxes(u, v, n, ZeroVector));
  // The two translations make Origin the fixed point: it is moved to zero, the rotation is
  // applied, and it is moved back.
  return MatrixMultiply3(TranslationMatrix(Origin), r, TranslationMatrix(VectorNegate(Origin)));
}

} // namespace hulvane
