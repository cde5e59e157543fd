#pragma once
// The Wageningen B-series propeller: the user's propeller choices (TPropellorParameters) and the
// open-water model that the powering calculation searches with (TPropellorModel).
//
// The model evaluates the published B-series regression polynomials of 1975 with their
// Reynolds-number corrections and the ITTC 1978 full-scale correction of the blade drag, finds
// the revolutions that deliver a required thrust loading and optimises pitch ratio and blade area
// ratio for the best open-water efficiency.
//
// Units: metres, m/s, revolutions per minute, m²/s for the viscosity; coefficients are
// non-dimensional.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/ObjectBase.h"
#include "model/GeometryTypes.h"

namespace hulvane {

enum TPropellorSeries : uint8_t { psNone, psWageningenB };
enum TPropellorOptimisation : uint8_t { optArea, optDiameter, optRPM };
using TPropellorOptimisations = TEnumSet<TPropellorOptimisation, uint8_t>;
enum TPropellorConfiguration : uint8_t { pcSingleScrew, pcTwinScrew };

struct TPropellorOpenWaterCharacteristics {
  double J = 0, Kt = 0, Kq = 0, Eta0 = 0;
};

// "Wageningen B" or "None".
std::string PropellorSeriesToString(TPropellorSeries ASeries);
// psWageningenB when the text contains "WAGENINGEN B" in any case, otherwise psNone.
TPropellorSeries StringToPropellorSeries(std::string_view AString);
// Replaces the list's contents with the series' texts in ordinal order.
void PropellorSeriesList(std::vector<std::string>& AList);
// "Twin Screw" or "Single Screw".
std::string PropellorConfigurationToString(TPropellorConfiguration AConfiguration);
// pcTwinScrew when the text contains "TWIN SCREW" in any case, otherwise pcSingleScrew.
TPropellorConfiguration StringToPropellorConfiguration(std::string_view AString);
// Replaces the list's contents with the configurations' texts in ordinal order.
void PropellorConfigurationList(std::vector<std::string>& AList);

class TPropellorModel;

// Whether a setter takes Value in place of the stored value: only a different value that
// compares at all; a NaN (such as the mean form factor of no appendages) counts as unchanged.
inline bool IsValueChange(double AStored, double AValue) {
  return AValue < AStored || AValue > AStored;
}

// The propeller as the user chose it; the design-point optimisation writes its results back
// through Update. Every setter stores only a different value and then fires OnChange.
class TPropellorParameters : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TPropellorParameters", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  using TChangeEvent = std::function<void(TObject* Sender)>;

  TPropellorParameters() = default;

  double DesignVelocity() const { return FDesignVelocity; } // m/s
  void SetDesignVelocity(double Value);
  TPropellorSeries Series() const { return FSeries; }
  void SetSeries(TPropellorSeries Value);
  TPropellorOptimisations Optimisations() const { return FOptimisations; }
  void SetOptimisations(TPropellorOptimisations Value);
  int Blades() const { return FBlades; }
  void SetBlades(int Value);
  double Diameter() const { return FDiameter; }
  void SetDiameter(double Value);
  double PitchRatio() const { return FPitchRatio; }
  void SetPitchRatio(double Value);
  double ExpandedAreaRatio() const { return FExpandedAreaRatio; }
  void SetExpandedAreaRatio(double Value);
  double RPM() const { return FRPM; }
  void SetRPM(double Value);
  double OptimalJ() const { return FOptimalJ; }
  double RoughnessKd() const { return FRoughnessKd; }
  void SetRoughnessKd(double Value);
  double Immersion() const { return FImmersion; }
  void SetImmersion(double Value);
  TPropellorConfiguration Configuration() const { return FConfiguration; }
  void SetConfiguration(TPropellorConfiguration Value);
  // Pitch ratio times diameter; written as a pitch ratio (value / diameter).
  double Pitch() const { return FPitchRatio * FDiameter; }
  void SetPitch(double Value);

  const TChangeEvent& OnChange() const { return FOnChange; }
  void SetOnChange(TChangeEvent Value) { FOnChange = std::move(Value); }

  // Takes the optimised values from the model without a change notification: the area ratio
  // with optArea, the diameter with optDiameter, the revolutions with optRPM; the pitch ratio
  // and the advance ratio always.
  void Update(const TPropellorModel& APropellorModel);

private:
  void Changed();
  template <typename T>
  void Store(T& AField, T Value);

  double FDesignVelocity = 0;
  TPropellorSeries FSeries = psWageningenB;
  TPropellorOptimisations FOptimisations{optDiameter};
  int FBlades = 4;
  double FDiameter = 6.0;
  double FPitchRatio = 1.0;
  double FExpandedAreaRatio = 0.6;
  double FRPM = 0;
  double FOptimalJ = 0;
  double FRoughnessKd = 0.00003;
  double FImmersion = 0;
  TPropellorConfiguration FConfiguration = pcSingleScrew;
  TChangeEvent FOnChange;
};

// The open-water model. Its owner sets blades, diameter, area ratio, roughness, viscosity and the
// speed of advance before a search; the searches change the pitch, the area ratio and the
// revolutions. The derived values are computed from the fields at every read.
class TPropellorModel : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TPropellorModel", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TPropellorModel() = default;

  int Blades() const { return FBlades; }
  void SetBlades(int Value) { FBlades = Value; }
  double Diameter() const { return FDiameter; }
  void SetDiameter(double Value) { FDiameter = Value; }
  double Pitch() const { return FPitch; } // the pitch itself, metres
  void SetPitch(double Value) { FPitch = Value; }
  double ExpandedAreaRatio() const { return FExpandedAreaRatio; }
  void SetExpandedAreaRatio(double Value) { FExpandedAreaRatio = Value; }
  double Va() const { return FVa; }
  void SetVa(double Value) { FVa = Value; }
  double Viscosity() const { return FViscosity; }
  void SetViscosity(double Value) { FViscosity = Value; }
  double RPM() const { return FRPM; }
  void SetRPM(double Value) { FRPM = Value; }
  double RoughnessKd() const { return FRoughnessKd; }
  void SetRoughnessKd(double Value) { FRoughnessKd = Value; }
  // The pitch ratio at which OptimiseRPM searches the revolutions.
  double SearchPitchRatio() const { return FSearchPitchRatio; }
  void SetSearchPitchRatio(double Value) { FSearchPitchRatio = Value; }

  double J() const;
  double Rn() const;    // at 0.75 of the radius
  double C075() const;  // chord at 0.75 of the radius
  double tc075() const; // thickness-chord ratio at 0.75 of the radius
  double dCD() const;   // series-model blade drag coefficient minus the full-scale one
  double PitchRatio() const;
  double Kt_BSeries() const; // the polynomials plus their Reynolds-number corrections
  double Kq_BSeries() const;
  double Kt_Ship() const; // full-scale
  double Kq_Ship() const;
  double Eta0_BSeries() const;
  double Eta0_Ship() const;

  // The polynomials alone (no Reynolds-number or full-scale correction) at J and the model's
  // pitch ratio, area ratio and blade number.
  TPropellorOpenWaterCharacteristics OpenWaterCharacteristics(double AJ) const;

  // KT/J² (KT with its Reynolds-number correction) at a trial advance ratio, the diameter fixed
  // and the pitch ratio SearchPitchRatio.
  double KtOverJ2(double AJ) const;
  // The revolutions at which the propeller delivers the thrust loading Kt_J2 = T/(ρ·D²·Va²);
  // a loading beyond J 0.05 … 2 takes the nearer end.
  double OptimiseRPM(double Kt_J2);
  // Minus the open-water efficiency at a trial pitch ratio and the stored operating point;
  // writes one console line.
  double PitchEfficiency(double APitchRatio);
  // Minus the best open-water efficiency over the pitch ratios 0.5 to 1.4 at a trial area ratio;
  // leaves the best pitch in Pitch.
  double AreaRatioEfficiency(double AAreaRatio);
  // The pitch (ratio 0.5 … 1.4) of the best efficiency at the thrust loading, then the
  // revolutions; returns the pitch.
  double OptimisePitchRPM(double Kt_J2);
  // As OptimisePitchRPM with the area ratio (0.3 … 1.05) optimised as well.
  void OptimiseAreaRatioPitchRPM(double Kt_J2);
  // While quiet, the trial lines of the pitch search are not written (a diameter search runs
  // many pitch searches; only the one at the diameter chosen is reported).
  bool Quiet() const { return FQuiet; }
  void SetQuiet(bool Value) { FQuiet = Value; }

private:
  // Reynolds number at 0.75 of the radius when the propeller runs at advance ratio AJ.
  double RnAtJ(double AJ) const;

  int FBlades = 0;
  double FDiameter = 0;
  double FPitch = 0;
  double FExpandedAreaRatio = 0;
  double FVa = 0;
  double FViscosity = 1.18831e-6;
  double FRPM = 0;
  double FRoughnessKd = 0.00003;
  double FOperatingPoint = 0;
  double FSearchPitchRatio = 0;
  bool FQuiet = false;
};

} // namespace hulvane
