/*
 * Evaluates the B-series polynomials for a propeller and searches revolutions, pitch and blade
 * area on top of them. The free functions in the unnamed namespace sum the term tables, and the
 * members of TPropellorModel feed them either the stored state or a trial value. The searches
 * nest: an area-ratio trial runs a pitch search, and a pitch trial runs a search for the advance
 * ratio that gives the thrust loading. They pass state through FOperatingPoint, FSearchPitchRatio
 * and FExpandedAreaRatio, so these must be set before the inner search starts.
 * TPropellorParameters holds the user's values and copies the results back in Update.
 */
#include "analysis/PropellorModel.h"

#include <cmath>
#include <numbers>
#include <span>
#include <type_traits>

#include "foundation/Console.h"
#include "foundation/Formatting.h"
#include "foundation/ZtMaths.h"
#include "foundation/ZtWinTools.h"

namespace hulvane {

namespace {

// One term of a B-series polynomial:
//   Coefficient · J^s · (P/D)^t · (AE/A0)^u · Z^v · (log10 Rn − 0.301)^w
struct TBSeriesTerm {
  // The row {-0.147581, 2, 0, 1, 0, 0} adds −0.147581·J²·(AE/A0), which at J = 0.5 and an area
  // ratio of 0.6 is about −0.0221.
  double Coefficient;
  int s, t, u, v, w;
};

// The open-water polynomials of the Wageningen B-series at Rn = 2·10⁶ and their Reynolds-number
// corrections, as published by M. W. C. Oosterveld and P. van Oossanen, "Further computer-analyzed
// data of the Wageningen B-screw series", International Shipbuilding Progress 22 (1975).
// One term a line.
// clang-format off
constexpr TBSeriesTerm KtTerms[] = {
    {0.00880496, 0, 0, 0, 0, 0},
    {-0.204554, 1, 0, 0, 0, 0},
    {0.166351, 0, 1, 0, 0, 0},
    {0.158114, 0, 2, 0, 0, 0},
    {-0.147581, 2, 0, 1, 0, 0},
    {-0.481497, 1, 1, 1, 0, 0},
    {0.415437, 0, 2, 1, 0, 0},
    {0.0144043, 0, 0, 0, 1, 0},
    {-0.0530054, 2, 0, 0, 1, 0},
    {0.0143481, 0, 1, 0, 1, 0},
    {0.0606826, 1, 1, 0, 1, 0},
    {-0.0125894, 0, 0, 1, 1, 0},
    {0.0109689, 1, 0, 1, 1, 0},
    {-0.133698, 0, 3, 0, 0, 0},
    {0.00638407, 0, 6, 0, 0, 0},
    {-0.00132718, 2, 6, 0, 0, 0},
    {0.168496, 3, 0, 1, 0, 0},
    {-0.0507214, 0, 0, 2, 0, 0},
    {0.0854559, 2, 0, 2, 0, 0},
    {-0.0504475, 3, 0, 2, 0, 0},
    {0.010465, 1, 6, 2, 0, 0},
    {-0.00648272, 2, 6, 2, 0, 0},
    {-0.00841728, 0, 3, 0, 1, 0},
    {0.0168424, 1, 3, 0, 1, 0},
    {-0.00102296, 3, 3, 0, 1, 0},
    {-0.0317791, 0, 3, 1, 1, 0},
    {0.018604, 1, 0, 2, 1, 0},
    {-0.00410798, 0, 2, 2, 1, 0},
    {-0.000606848, 0, 0, 0, 2, 0},
    {-0.0049819, 1, 0, 0, 2, 0},
    {0.0025983, 2, 0, 0, 2, 0},
    {-0.000560528, 3, 0, 0, 2, 0},
    {-0.00163652, 1, 2, 0, 2, 0},
    {-0.000328787, 1, 6, 0, 2, 0},
    {0.000116502, 2, 6, 0, 2, 0},
    {0.000690904, 0, 0, 1, 2, 0},
    {0.00421749, 0, 3, 1, 2, 0},
    {0.0000565229, 3, 6, 1, 2, 0},
    {-0.00146564, 0, 3, 2, 2, 0},
};
constexpr TBSeriesTerm KqTerms[] = {
    {0.00379368, 0, 0, 0, 0, 0},
    {0.00886523, 2, 0, 0, 0, 0},
    {-0.032241, 1, 1, 0, 0, 0},
    {0.00344778, 0, 2, 0, 0, 0},
    {-0.0408811, 0, 1, 1, 0, 0},
    {-0.108009, 1, 1, 1, 0, 0},
    {-0.0885381, 2, 1, 1, 0, 0},
    {0.188561, 0, 2, 1, 0, 0},
    {-0.00370871, 1, 0, 0, 1, 0},
    {0.00513696, 0, 1, 0, 1, 0},
    {0.0209449, 1, 1, 0, 1, 0},
    {0.00474319, 2, 1, 0, 1, 0},
    {-0.00723408, 2, 0, 1, 1, 0},
    {0.00438388, 1, 1, 1, 1, 0},
    {-0.0269403, 0, 2, 1, 1, 0},
    {0.0558082, 3, 0, 1, 0, 0},
    {0.0161886, 0, 3, 1, 0, 0},
    {0.00318086, 1, 3, 1, 0, 0},
    {0.015896, 0, 0, 2, 0, 0},
    {0.0471729, 1, 0, 2, 0, 0},
    {0.0196283, 3, 0, 2, 0, 0},
    {-0.0502782, 0, 1, 2, 0, 0},
    {-0.030055, 3, 1, 2, 0, 0},
    {0.0417122, 2, 2, 2, 0, 0},
    {-0.0397722, 0, 3, 2, 0, 0},
    {-0.00350024, 0, 6, 2, 0, 0},
    {-0.0106854, 3, 0, 0, 1, 0},
    {0.00110903, 3, 3, 0, 1, 0},
    {-0.000313912, 0, 6, 0, 1, 0},
    {0.0035985, 3, 0, 1, 1, 0},
    {-0.00142121, 0, 6, 1, 1, 0},
    {-0.00383637, 1, 0, 2, 1, 0},
    {0.0126803, 0, 2, 2, 1, 0},
    {-0.00318278, 2, 3, 2, 1, 0},
    {0.00334268, 0, 6, 2, 1, 0},
    {-0.00183491, 1, 1, 0, 2, 0},
    {0.000112451, 3, 2, 0, 2, 0},
    {-0.0000297228, 3, 6, 0, 2, 0},
    {0.000269551, 1, 0, 1, 2, 0},
    {0.00083265, 2, 0, 1, 2, 0},
    {0.00155334, 0, 2, 1, 2, 0},
    {0.000302683, 0, 6, 1, 2, 0},
    {-0.0001843, 0, 0, 2, 2, 0},
    {-0.000425399, 0, 3, 2, 2, 0},
    {0.0000869243, 3, 3, 2, 2, 0},
    {-0.0004659, 0, 6, 2, 2, 0},
    {0.0000554194, 1, 6, 2, 2, 0},
};
// Rows with w = 0 shift KT by an amount that does not depend on the Reynolds number; the rows with
// w of 1 or 2 bring in its logarithm.
constexpr TBSeriesTerm DeltaKtTerms[] = {
    {0.000353485, 0, 0, 0, 0, 0},
    {-0.00333758, 2, 0, 1, 0, 0},
    {-0.00478125, 1, 1, 1, 0, 0},
    {0.000257792, 2, 0, 1, 0, 2},
    {0.0000643192, 2, 6, 0, 0, 1},
    {-0.0000110636, 2, 6, 0, 0, 2},
    {-0.0000276305, 2, 0, 1, 1, 2},
    {0.0000954, 1, 1, 1, 1, 1},
    {0.0000032049, 1, 3, 1, 2, 1},
};
constexpr TBSeriesTerm DeltaKqTerms[] = {
    {-0.000591412, 0, 0, 0, 0, 0},
    {0.00696898, 0, 1, 0, 0, 0},
    {-0.0000666654, 0, 6, 0, 1, 0},
    {0.0160818, 0, 0, 2, 0, 0},
    {-0.000938091, 0, 1, 0, 0, 1},
    {-0.00059593, 0, 2, 0, 0, 1},
    {0.0000782099, 0, 2, 0, 0, 2},
    {0.0000052199, 2, 0, 1, 1, 1},
    {-0.00000088528, 1, 1, 1, 1, 2},
    {0.0000230171, 0, 6, 0, 1, 1},
    {-0.00000184341, 0, 6, 0, 1, 2},
    {-0.00400252, 0, 0, 2, 0, 1},
    {0.000220915, 0, 0, 2, 0, 2},
};
// clang-format on
static_assert(std::size(KtTerms) == 39 && std::size(KqTerms) == 47);
// The counts catch a row lost or doubled when a table is edited; a wrong digit within a row goes
// unnoticed.
static_assert(std::size(DeltaKtTerms) == 9 && std::size(DeltaKqTerms) == 13);

// A zero power counts as 1, also for a zero base (J = 0).
double BSeriesPower(double Base, int Exponent) {
  return Exponent == 0 ? 1.0 : std::pow(Base, Exponent);
}

// The span lets one loop serve four tables of different lengths. LogRn is the shifted logarithm
// from BSeriesCorrectionArgument, not the Reynolds number itself.
double BSeriesPolynomial(std::span<const TBSeriesTerm> Terms, double J, double PitchRatio,
                         double AreaRatio, double Blades, double LogRn) {
  double Result = 0;
  for (const TBSeriesTerm& Term : Terms)
    Result += Term.Coefficient * BSeriesPower(J, Term.s) * BSeriesPower(PitchRatio, Term.t) *
              BSeriesPower(AreaRatio, Term.u) * BSeriesPower(Blades, Term.v) *
              BSeriesPower(LogRn, Term.w);
  return Result;
}

// The corrections are written in powers of log10 Rn − 0.301.
double BSeriesCorrectionArgument(double Rn) { return std::log10(Rn) - 0.301; }

double BSeriesKt(double J, double PitchRatio, double AreaRatio, double Blades) {
  // The 0 for LogRn has no effect: the rows of KtTerms have w = 0, and BSeriesPower turns that
  // into a factor of 1. The same holds for KqTerms below.
  return BSeriesPolynomial(KtTerms, J, PitchRatio, AreaRatio, Blades, 0);
}
double BSeriesKq(double J, double PitchRatio, double AreaRatio, double Blades) {
  return BSeriesPolynomial(KqTerms, J, PitchRatio, AreaRatio, Blades, 0);
}
double BSeriesDeltaKt(double J, double PitchRatio, double AreaRatio, double Blades, double Rn) {
  // Rn must be positive for the logarithm. At Rn = 2·10⁶ the argument is 6.30103 − 0.301, about 6.
  return BSeriesPolynomial(DeltaKtTerms, J, PitchRatio, AreaRatio, Blades,
                           BSeriesCorrectionArgument(Rn));
}
double BSeriesDeltaKq(double J, double PitchRatio, double AreaRatio, double Blades, double Rn) {
  return BSeriesPolynomial(DeltaKqTerms, J, PitchRatio, AreaRatio, Blades,
                           BSeriesCorrectionArgument(Rn));
}

// Thrust power over shaft power, J/(2π)·KT/KQ. With J = 0.7, KT = 0.2 and KQ = 0.035 this is
// 0.1114·5.714, about 0.637. KQ must not be zero.
double OpenWaterEfficiency(double J, double Kt, double Kq) {
  return J / (2 * std::numbers::pi) * Kt / Kq;
}

// The advance-ratio range the revolutions are searched in, given high end first.
constexpr double BSeriesHighestJ = 2.0, BSeriesLowestJ = 0.05;
// OptimiseRPM and PitchEfficiency share these options and the range above, so both solve for J in
// the same way. The low end of the range must stay above zero, because KtOverJ2 and RnAtJ divide
// by J.
constexpr TFindValueOptions BSeriesJSearch = fvoGuardBrackets | fvoFinalEvaluation;

} // namespace

// ---------------------------------------------------------------------------------------------
// Texts

std::string PropellorSeriesToString(TPropellorSeries ASeries) {
  // The text survives the way back through StringToPropellorSeries, which looks for the same words
  // in upper case.
  return ASeries == psWageningenB ? "Wageningen B" : "None";
}

TPropellorSeries StringToPropellorSeries(std::string_view AString) {
  // A substring is enough, so a longer description that holds the name is recognised too; an empty
  // text gives psNone.
  return UpperCase(AString).find("WAGENINGEN B") != std::string::npos ? psWageningenB : psNone;
}

void PropellorSeriesList(std::vector<std::string>& AList) {
  // The position in the list equals the enum's ordinal, so a selected index can be turned into a
  // series and back. A new series must be added in that order.
  AList = {PropellorSeriesToString(psNone), PropellorSeriesToString(psWageningenB)};
}

std::string PropellorConfigurationToString(TPropellorConfiguration AConfiguration) {
  return AConfiguration == pcTwinScrew ? "Twin Screw" : "Single Screw";
}

TPropellorConfiguration StringToPropellorConfiguration(std::string_view AString) {
  // A text that names neither configuration falls back to a single screw, without an error.
  return UpperCase(AString).find("TWIN SCREW") != std::string::npos ? pcTwinScrew : pcSingleScrew;
}

void PropellorConfigurationList(std::vector<std::string>& AList) {
  AList = {PropellorConfigurationToString(pcSingleScrew),
           PropellorConfigurationToString(pcTwinScrew)};
}

// ---------------------------------------------------------------------------------------------
// TPropellorParameters

void TPropellorParameters::Changed() {
  // Calling an empty std::function throws, so parameters without a listener skip the notification.
  if (FOnChange) FOnChange(this);
}

// The common body of the setters. The field is written before the event fires, so a listener that
// reads the parameters sees the new value.
template <typename T>
void TPropellorParameters::Store(T& AField, T Value) {
  // The test is chosen at compile time: floating-point fields go through IsValueChange, which
  // turns a NaN away, while integers, enums and the optimisation set are compared with ==. Setting
  // a diameter of 6.0 to 6.0 again therefore fires nothing.
  if constexpr (std::is_floating_point_v<T>) {
    if (!IsValueChange(AField, Value)) return;
  } else if (Value == AField) {
    return;
  }
  AField = Value;
  Changed();
}

void TPropellorParameters::SetDesignVelocity(double Value) { Store(FDesignVelocity, Value); }
void TPropellorParameters::SetSeries(TPropellorSeries Value) { Store(FSeries, Value); }
void TPropellorParameters::SetOptimisations(TPropellorOptimisations Value) {
  Store(FOptimisations, Value);
}
void TPropellorParameters::SetBlades(int Value) { Store(FBlades, Value); }
void TPropellorParameters::SetDiameter(double Value) { Store(FDiameter, Value); }
void TPropellorParameters::SetPitchRatio(double Value) { Store(FPitchRatio, Value); }
void TPropellorParameters::SetExpandedAreaRatio(double Value) { Store(FExpandedAreaRatio, Value); }
void TPropellorParameters::SetRPM(double Value) { Store(FRPM, Value); }
void TPropellorParameters::SetRoughnessKd(double Value) { Store(FRoughnessKd, Value); }
void TPropellorParameters::SetImmersion(double Value) { Store(FImmersion, Value); }
void TPropellorParameters::SetConfiguration(TPropellorConfiguration Value) {
  Store(FConfiguration, Value);
}
// The ratio is stored, not the pitch, so the diameter must be non-zero and set first. A pitch of
// 4.8 at a diameter of 6 stores 0.8; if the diameter then becomes 5, Pitch() reads 4.0.
void TPropellorParameters::SetPitch(double Value) { SetPitchRatio(Value / FDiameter); }

// Writes the fields directly instead of through the setters, which is what keeps OnChange silent.
void TPropellorParameters::Update(const TPropellorModel& APropellorModel) {
  if (FOptimisations.Contains(optArea)) FExpandedAreaRatio = APropellorModel.ExpandedAreaRatio();
  if (FOptimisations.Contains(optDiameter)) FDiameter = APropellorModel.Diameter();
  FPitchRatio = APropellorModel.PitchRatio();
  if (FOptimisations.Contains(optRPM)) FRPM = APropellorModel.RPM();
  // This J comes from the model's own speed, revolutions and diameter, also when the user's
  // revolutions or diameter were kept above.
  FOptimalJ = APropellorModel.J();
}

// ---------------------------------------------------------------------------------------------
// TPropellorModel

double TPropellorModel::J() const { return FVa * 60 / (FRPM * FDiameter); }

// Combines the rotational speed at 0.75 of the radius with the speed of advance. At 120
// revolutions per minute and a diameter of 6 m, Vt is 2·0.75·π·6, about 28.3 m/s; with Va = 8 m/s
// the resultant is about 29.4 m/s.
double TPropellorModel::Rn() const {
  const double Vt = FRPM * 0.75 * std::numbers::pi / 60 * FDiameter;
  return C075() * std::sqrt(Vt * Vt + FVa * FVa) / FViscosity;
}

double TPropellorModel::C075() const { return 2.073 * FExpandedAreaRatio * FDiameter / FBlades; }

// For the same propeller this is 0.0135·6/1.866, about 0.043.
double TPropellorModel::tc075() const { return (0.0185 - 0.00125 * FBlades) * FDiameter / C075(); }

// The power term is the full-scale drag of a rough blade, and it grows with FRoughnessKd. For a
// chord of 1.866 m and a roughness of 0.00003 m it is about 0.00345, so the result is about
// 0.00033. A rough enough blade makes the result negative.
double TPropellorModel::dCD() const {
  // 0.003605 is the blade drag coefficient of the series model at Rn = 2·10⁶.
  return (0.003605 - std::pow(1.89 + 1.62 * std::log10(C075() / FRoughnessKd), -2.5)) *
         (2 + 4 * tc075());
}

// Uses the stored pitch, not FSearchPitchRatio, so the coefficients below do not follow the trial
// values of a running search.
double TPropellorModel::PitchRatio() const { return FPitch / FDiameter; }

// Works at the stored revolutions through J() and Rn(), so the revolutions, diameter, blades and
// speed must be set first.
double TPropellorModel::Kt_BSeries() const {
  const double AJ = J(), PD = PitchRatio();
  return BSeriesKt(AJ, PD, FExpandedAreaRatio, FBlades) +
         BSeriesDeltaKt(AJ, PD, FExpandedAreaRatio, FBlades, Rn());
}

double TPropellorModel::Kq_BSeries() const {
  const double AJ = J(), PD = PitchRatio();
  return BSeriesKq(AJ, PD, FExpandedAreaRatio, FBlades) +
         BSeriesDeltaKq(AJ, PD, FExpandedAreaRatio, FBlades, Rn());
}

// A positive dCD, meaning less drag than at model scale, raises KT here and lowers KQ in Kq_Ship,
// so both push the efficiency up. A negative one does the reverse.
double TPropellorModel::Kt_Ship() const {
  return Kt_BSeries() + 0.3 * dCD() * PitchRatio() * C075() * FBlades / FDiameter;
}

double TPropellorModel::Kq_Ship() const {
  return Kq_BSeries() - 0.25 * dCD() * C075() * FBlades / FDiameter;
}

double TPropellorModel::Eta0_BSeries() const {
  return OpenWaterEfficiency(J(), Kt_BSeries(), Kq_BSeries());
}

double TPropellorModel::Eta0_Ship() const { return OpenWaterEfficiency(J(), Kt_Ship(), Kq_Ship()); }

// J comes from the caller, so the result depends neither on the stored revolutions nor on the
// speed or viscosity.
TPropellorOpenWaterCharacteristics TPropellorModel::OpenWaterCharacteristics(double AJ) const {
  TPropellorOpenWaterCharacteristics Result;
  Result.J = AJ;
  Result.Kt = BSeriesKt(AJ, PitchRatio(), FExpandedAreaRatio, FBlades);
  Result.Kq = BSeriesKq(AJ, PitchRatio(), FExpandedAreaRatio, FBlades);
  Result.Eta0 = OpenWaterEfficiency(AJ, Result.Kt, Result.Kq);
  return Result;
}

// Gives the same number as Rn() when AJ equals J(), but needs no revolutions, which are still
// unknown during a search.
double TPropellorModel::RnAtJ(double AJ) const {
  // n = Va / (J·D), so the blade speed at 0.75 of the radius is 0.75π·Va / J.
  const double Vt = 0.75 * std::numbers::pi * FVa / AJ;
  return C075() * std::sqrt(FVa * FVa + Vt * Vt) / FViscosity;
}

// KT/J² equals T/(ρ·D²·Va²), in which the revolutions cancel. The required loading is thus a fixed
// number, and J can be searched against it.
double TPropellorModel::KtOverJ2(double AJ) const {
  const double Kt = BSeriesKt(AJ, FSearchPitchRatio, FExpandedAreaRatio, FBlades) +
                    BSeriesDeltaKt(AJ, FSearchPitchRatio, FExpandedAreaRatio, FBlades, RnAtJ(AJ));
  return Kt / (AJ * AJ);
}

// Reads FSearchPitchRatio and not FPitch, so that field must have been set by SetSearchPitchRatio
// or by an earlier pitch trial.
double TPropellorModel::OptimiseRPM(double Kt_J2) {
  const double AJ = FindValueBrent(BSeriesJSearch, BSeriesHighestJ, BSeriesLowestJ, Kt_J2,
                                   [this](double X) { return KtOverJ2(X); });
  // Turns the J found into revolutions: J = 0.7 with Va = 7 m/s and a diameter of 6 m gives
  // 420/4.2 = 100.
  FRPM = 60 * FVa / (AJ * FDiameter);
  return FRPM;
}

double TPropellorModel::PitchEfficiency(double APitchRatio) {
  // Must come before the search, because KtOverJ2 takes its pitch ratio from this field.
  FSearchPitchRatio = APitchRatio;
  const double AJ = FindValueBrent(BSeriesJSearch, BSeriesHighestJ, BSeriesLowestJ, FOperatingPoint,
                                   [this](double X) { return KtOverJ2(X); });
  const double ARn = RnAtJ(AJ);
  const double Kt = BSeriesKt(AJ, APitchRatio, FExpandedAreaRatio, FBlades) +
                    BSeriesDeltaKt(AJ, APitchRatio, FExpandedAreaRatio, FBlades, ARn);
  const double Kq = BSeriesKq(AJ, APitchRatio, FExpandedAreaRatio, FBlades) +
                    BSeriesDeltaKq(AJ, APitchRatio, FExpandedAreaRatio, FBlades, ARn);
  const double Eta0 = OpenWaterEfficiency(AJ, Kt, Kq);
  if (!FQuiet)
    GlobalConsole->Writeln(Format("Ear = %0.3f; PitchRatio = %0.3f; J = %0.3f; Eta0 = %0.4f",
                                  FExpandedAreaRatio, APitchRatio, AJ, Eta0));
  // The sign is turned because Brent looks for a minimum and the highest efficiency is wanted.
  return -Eta0;
}

double TPropellorModel::AreaRatioEfficiency(double AAreaRatio) {
  // Stored first, since the pitch trials inside read the area ratio from the field.
  FExpandedAreaRatio = AAreaRatio;
  double BestPitchRatio = 0;
  const double Result =
      Brent(BestPitchRatio, 1.4, 0.5, [this](double X) { return PitchEfficiency(X); });
  FPitch = BestPitchRatio * FDiameter;
  return Result;
}

double TPropellorModel::OptimisePitchRPM(double Kt_J2) {
  // Brent hands PitchEfficiency just a pitch ratio, so the loading travels in this field.
  FOperatingPoint = Kt_J2;
  double BestPitchRatio = 0;
  Brent(BestPitchRatio, 1.4, 0.5, [this](double X) { return PitchEfficiency(X); });
  FPitch = BestPitchRatio * FDiameter;
  // The revolutions are searched at the pitch ratio the minimiser tried last.
  OptimiseRPM(Kt_J2);
  return FPitch;
}

void TPropellorModel::OptimiseAreaRatioPitchRPM(double Kt_J2) {
  FOperatingPoint = Kt_J2;
  double BestAreaRatio = 0;
  Brent(BestAreaRatio, 1.05, 0.3, [this](double X) { return AreaRatioEfficiency(X); });
  // The trials overwrite the area ratio, and the last one tried need not be the best, so the best
  // is written back before the revolutions are searched.
  FExpandedAreaRatio = BestAreaRatio;
  OptimiseRPM(Kt_J2);
}

} // namespace hulvane
