/*
 * Builds section area curves from a run, a parallel middle body and an entrance, and finds the end
 * coefficients that meet a wanted prismatic coefficient and LCB. The search varies the run
 * coefficient, derives the entrance coefficient from the fixed total volume and compares the
 * resulting centroid. GenerateFromEnds then stores the coefficients in the working summary, which
 * Area reads, so the curve follows the last generation. The second generator splits the same
 * volume into six components and also keeps a bulb cubic in step with the entrance. The bulb
 * diagrams stand apart as table lookups.
 */
#include "hullgen/monohull/VolkerSectionArea.h"

#include <cmath>

#include "foundation/ZtMaths.h"
#include "foundation/ZtMatrix.h"

namespace hulvane {

namespace {

// The end slope table and the bulb diagrams' digitised curves, transcribed once.
// (Cp, k)
constexpr TInterpolationPoint TanEndAngleData[] = {{0.5, 0.287}, {0.512, 0.301}, {0.524, 0.319}, {0.542, 0.358}, {0.554, 0.394}, {0.563, 0.429}, {0.574, 0.478}, {0.585, 0.534}, {0.592, 0.576}, {0.6, 0.629}, {0.612, 0.711}, {0.619, 0.775}, {0.637, 0.933}, {0.654, 1.127}, {0.666, 1.297}, {0.678, 1.491}, {0.689, 1.696}, {0.701, 1.917}, {0.712, 2.128}, {0.723, 2.374}, {0.732, 2.578}, {0.744, 2.881}, {0.75, 3}};
// The A and B curves of a pair have different X values, so each is interpolated by itself before
// the two are averaged. X must increase within a table, since lookups clamp on its first and last
// points.
constexpr TInterpolationPoint CbToCvprAData[] = {{0.539, 0.383}, {0.561, 0.383}, {0.588, 0.383}, {0.616, 0.381}, {0.65, 0.377}, {0.681, 0.37}, {0.706, 0.362}, {0.728, 0.35}, {0.749, 0.339}, {0.775, 0.319}, {0.795, 0.3}, {0.806, 0.287}, {0.818, 0.27}, {0.829, 0.251}, {0.84, 0.233}, {0.848, 0.22}};
constexpr TInterpolationPoint CbToCvprBData[] = {{0.54, 0.218}, {0.559, 0.218}, {0.58, 0.216}, {0.606, 0.213}, {0.627, 0.21}, {0.648, 0.206}, {0.668, 0.201}, {0.687, 0.195}, {0.708, 0.188}, {0.721, 0.182}, {0.739, 0.173}, {0.758, 0.162}, {0.777, 0.15}, {0.791, 0.138}, {0.806, 0.123}, {0.818, 0.109}, {0.829, 0.095}, {0.841, 0.078}, {0.85, 0.061}};
constexpr TInterpolationPoint CbToCzbAData[] = {{0.54, 0.638}, {0.561, 0.658}, {0.588, 0.682}, {0.617, 0.706}, {0.628, 0.714}, {0.642, 0.72}, {0.655, 0.726}, {0.669, 0.728}, {0.681, 0.73}, {0.694, 0.73}, {0.707, 0.728}, {0.72, 0.726}, {0.734, 0.716}, {0.743, 0.708}, {0.757, 0.692}, {0.768, 0.676}, {0.788, 0.64}, {0.808, 0.594}, {0.822, 0.55}, {0.833, 0.506}, {0.84, 0.47}};
constexpr TInterpolationPoint CbToCzbBData[] = {{0.54, 0.426}, {0.563, 0.434}, {0.599, 0.444}, {0.635, 0.446}, {0.659, 0.446}, {0.676, 0.444}, {0.692, 0.436}, {0.712, 0.426}, {0.728, 0.416}, {0.743, 0.402}, {0.761, 0.386}, {0.778, 0.358}, {0.794, 0.326}, {0.81, 0.294}, {0.821, 0.266}, {0.831, 0.23}, {0.84, 0.2}};
constexpr TInterpolationPoint CvprToCabtAData[] = {{0, 0}, {0.053, 0.054}, {0.093, 0.083}, {0.143, 0.107}, {0.194, 0.123}, {0.224, 0.131}, {0.255, 0.138}, {0.294, 0.143}, {0.341, 0.146}, {0.453, 0.148}, {0.566, 0.143}, {0.635, 0.136}};
constexpr TInterpolationPoint CvprToCabtBData[] = {{0, 0}, {0.064, 0.023}, {0.156, 0.049}, {0.266, 0.07}, {0.373, 0.086}, {0.458, 0.095}, {0.552, 0.098}, {0.635, 0.1}};
constexpr TInterpolationPoint CvprToCablAData[] = {{0, 0}, {0.036, 0.035}, {0.061, 0.057}, {0.098, 0.084}, {0.136, 0.11}, {0.177, 0.132}, {0.217, 0.15}, {0.259, 0.166}, {0.324, 0.184}, {0.384, 0.193}, {0.462, 0.2}, {0.549, 0.2}, {0.631, 0.191}};
constexpr TInterpolationPoint CvprToCablBData[] = {{0, 0}, {0.036, 0.014}, {0.107, 0.04}, {0.171, 0.062}, {0.248, 0.084}, {0.309, 0.1}, {0.377, 0.116}, {0.463, 0.13}, {0.531, 0.137}, {0.603, 0.141}, {0.632, 0.141}};
constexpr TInterpolationPoint CvprToClprAData[] = {{0, 0}, {0.035, 0.07}, {0.066, 0.13}, {0.101, 0.194}, {0.136, 0.247}, {0.182, 0.305}, {0.227, 0.353}, {0.273, 0.397}, {0.345, 0.447}, {0.438, 0.492}, {0.533, 0.524}, {0.614, 0.541}};
constexpr TInterpolationPoint CvprToClprBData[] = {{0, 0}, {0.032, 0.034}, {0.078, 0.089}, {0.123, 0.138}, {0.176, 0.193}, {0.257, 0.262}, {0.324, 0.309}, {0.417, 0.356}, {0.497, 0.387}, {0.561, 0.401}, {0.617, 0.406}};
constexpr TInterpolationPoint CvprToCbbAData[] = {{0, 0}, {0.021, 0.056}, {0.036, 0.081}, {0.063, 0.107}, {0.096, 0.135}, {0.139, 0.162}, {0.201, 0.185}, {0.27, 0.204}, {0.366, 0.221}, {0.462, 0.232}, {0.546, 0.238}, {0.623, 0.239}};
constexpr TInterpolationPoint CvprToCbbBData[] = {{0, 0}, {0.037, 0.037}, {0.085, 0.071}, {0.135, 0.099}, {0.243, 0.131}, {0.336, 0.152}, {0.412, 0.166}, {0.496, 0.175}, {0.57, 0.182}, {0.63, 0.184}};

// The weighted mean station of volume components; 0 when they hold no volume.
template <typename TRange>
double VolkerWeightedCentroid(const TRange& Components) {
  double Volume = 0, Moment = 0;
  for (const auto& C : Components) {
    Volume += C.Volume;
    Moment += C.Volume * C.Centroid;
  }
  // Volumes 2 at station 10 and 6 at station 30 give 200 / 8 = 25. The test keeps an empty set
  // from dividing zero by zero.
  return Volume != 0 ? Moment / Volume : 0.0;
}

// Bracketed search for the run coefficient that gives an LCB: a target outside the bracket gives
// the nearer end instead of an error.
constexpr TFindValueOptions VolkerSearchOptions = fvoGuardBrackets | fvoFinalEvaluation;

} // namespace

double InterpolateTable(TInterpolationTable Table, double X) {
  if (Table.empty()) return 0;
  if (X < Table.front().X) return Table.front().Y;
  if (X > Table.back().X) return Table.back().Y;
  for (size_t i = 1; i < Table.size(); ++i) {
    const TInterpolationPoint& P = Table[i - 1];
    const TInterpolationPoint& Q = Table[i];
    if (P.X <= X && X <= Q.X) {
      // Two points sharing an X would otherwise divide by zero.
      if (Q.X == P.X) return P.Y;
      // For X = 0.606 in the end slope table, the segment from 0.6 to 0.612 gives 0.629 + 0.5 *
      // 0.082 = 0.670.
      return P.Y + (X - P.X) / (Q.X - P.X) * (Q.Y - P.Y);
    }
  }
  return 0;
}

TInterpolationTable TanEndAngleTable() { return TanEndAngleData; }

double TanEndAngle(double Cp) { return InterpolateTable(TanEndAngleData, Cp); }

double VolkerEndShape(double U, double Cp, double K) {
  // The first term of the shape integrates to 8/15, u(1-u)^2 to 1/12 and u^2(1-u)^2 to 1/30.
  // Solving 8/15 + K/12 - a/30 = Cp gives this a, which is why the area under the curve stays Cp
  // for every K. EndCentroid must use the same formula.
  const double a = 2.5 * K + 16 - 30 * Cp;
  const double v = 1 - U;
  // The first term rises from 0 to 1 and is flat at both ends. The second adds the slope K at U =
  // 0 and, through v * v, vanishes with zero slope at U = 1, so the end meets the middle body
  // without a knuckle.
  return U * U * (2 - U) * (2 - U) + U * (K - a * U) * v * v;
}

double VolkerEndShape(double U, double Cp) { return VolkerEndShape(U, Cp, TanEndAngle(Cp)); }

double EndCentroid(double Cp, double K) {
  const double a = 2.5 * K + 16 - 30 * Cp;
  // First moment over area of VolkerEndShape, both multiplied by 60. The denominator reduces to 60
  // * Cp, so Cp must not be 0. With Cp = 0.6 and K = 0.629, a is -0.4275 and the result 23.6855 /
  // 36 = 0.658 of the end's length.
  return (2 * K + 22 - a) / (5 * K + 32 - 2 * a);
}

double EndCentroid(double Cp) { return EndCentroid(Cp, TanEndAngle(Cp)); }

// ---------------------------------------------------------------------------------------------
// Bulb diagrams

TInterpolationTable TKrachtBulbDiagrams::Curve(TKrachtCurve ACurve) {
  switch (ACurve) {
  case TKrachtCurve::CbToCvprA: return CbToCvprAData;
  case TKrachtCurve::CbToCvprB: return CbToCvprBData;
  case TKrachtCurve::CbToCzbA: return CbToCzbAData;
  case TKrachtCurve::CbToCzbB: return CbToCzbBData;
  case TKrachtCurve::CvprToCabtA: return CvprToCabtAData;
  case TKrachtCurve::CvprToCabtB: return CvprToCabtBData;
  case TKrachtCurve::CvprToCablA: return CvprToCablAData;
  case TKrachtCurve::CvprToCablB: return CvprToCablBData;
  case TKrachtCurve::CvprToClprA: return CvprToClprAData;
  case TKrachtCurve::CvprToClprB: return CvprToClprBData;
  case TKrachtCurve::CvprToCbbA: return CvprToCbbAData;
  case TKrachtCurve::CvprToCbbB: return CvprToCbbBData;
  }
  // A value outside the enumeration yields an empty table, which InterpolateTable reads as 0.
  return {};
}

double TKrachtBulbDiagrams::CbToCvpr(double ACb) {
  // Halves the sum for the mean and divides by 100, as the curves hold percentages. At Cb 0.54
  // this is (0.383 + 0.218) / 200 = 0.003005.
  return (InterpolateTable(CbToCvprAData, ACb) + InterpolateTable(CbToCvprBData, ACb)) / 200;
}

double TKrachtBulbDiagrams::CbToCzb(double ACb) {
  return (InterpolateTable(CbToCzbAData, ACb) + InterpolateTable(CbToCzbBData, ACb)) / 2;
}

double TKrachtBulbDiagrams::CvprToCabt(double ACvpr) {
  // The volume curves are tabulated against percent, so the fraction from CbToCvpr is scaled back:
  // 0.003 is looked up at 0.3. The same holds for the three functions below.
  const double x = 100 * ACvpr;
  return (InterpolateTable(CvprToCabtAData, x) + InterpolateTable(CvprToCabtBData, x)) / 2;
}

double TKrachtBulbDiagrams::CvprToCabl(double ACvpr) {
  const double x = 100 * ACvpr;
  return (InterpolateTable(CvprToCablAData, x) + InterpolateTable(CvprToCablBData, x)) / 2;
}

double TKrachtBulbDiagrams::CvprToClpr(double ACvpr) {
  const double x = 100 * ACvpr;
  // The divisor 20 takes the mean and a further factor of ten, because these two curves are drawn
  // at ten times the returned parameter.
  return (InterpolateTable(CvprToClprAData, x) + InterpolateTable(CvprToClprBData, x)) / 20;
}

double TKrachtBulbDiagrams::CvprToCbb(double ACvpr) {
  const double x = 100 * ACvpr;
  return (InterpolateTable(CvprToCbbAData, x) + InterpolateTable(CvprToCbbBData, x)) / 2;
}

// ---------------------------------------------------------------------------------------------
// Plain generator

TVolkerSectionAreaGenerator::TVolkerSectionAreaGenerator(const TSectionAreaSummary& ASectionAreaSummary)
    : FSectionAreaSummary(ASectionAreaSummary) {}

// Uses the end coefficients stored in the summary, so they must be set by the constructor's
// argument or by a generation first. At the shared stations the shape reaches 1, so neighbouring
// branches agree on Am; outside the hull the area is 0.
double TVolkerSectionAreaGenerator::Area(double X) const {
  const auto& S = FSectionAreaSummary;
  const double Am = S.MaxSectionArea;
  if (S.XAft <= X && X <= S.XPMBAft) return Am * VolkerEndShape((X - S.XAft) / (S.XPMBAft - S.XAft), S.CpRun);
  if (S.XPMBAft <= X && X <= S.XPMBFwd) return Am;
  // The entrance is measured backwards from XFwd, so that U is 0 at the extreme and 1 at the
  // middle body, as for the run.
  if (S.XPMBFwd <= X && X <= S.XFwd) return Am * VolkerEndShape((S.XFwd - X) / (S.XFwd - S.XPMBFwd), S.CpEntrance);
  return 0;
}

// Depends on FSearchCp, which GenerateFromDistribution sets before searching. It also writes XMid
// into the working summary, while the trial coefficients stay local.
double TVolkerSectionAreaGenerator::LCBFromRunCp(double ACpRun) {
  auto& S = FSectionAreaSummary;
  const double Am = S.MaxSectionArea;
  const double Lr = S.XPMBAft - S.XAft, Le = S.XFwd - S.XPMBFwd;
  // The total volume divided by Am is length times Cp; what the middle body and the run do not
  // take belongs to the entrance. For a length of 100 with ends of 40, a middle body of 20 and Cp
  // 0.7, a run of 0.6 leaves (70 - 20 - 24) / 40 = 0.65. The entrance length must not be 0.
  const double CpEntrance = ((S.XFwd - S.XAft) * FSearchCp - (S.XPMBFwd - S.XPMBAft) - ACpRun * Lr) / Le;
  const double Vr = ACpRun * Lr * Am, xr = S.XAft + EndCentroid(ACpRun) * Lr;
  const double Vp = Am * (S.XPMBFwd - S.XPMBAft);
  S.XMid = (S.XPMBFwd + S.XPMBAft) / 2;
  const double Ve = CpEntrance * Le * Am, xe = S.XFwd - EndCentroid(CpEntrance) * Le;
  return (Vr * xr + Vp * S.XMid + Ve * xe) / (Vr + Vp + Ve);
}

TSectionAreaSummary TVolkerSectionAreaGenerator::GenerateFromDistribution(double ACp, double ALCB) {
  // Must be set before the search starts, because each trial in LCBFromRunCp reads it.
  FSearchCp = ACp;
  FSearchLCB = ALCB;
  const double CpRun =
      FindValueBrent(VolkerSearchOptions, 0.35, 0.75, ALCB, [this](double Cp) { return LCBFromRunCp(Cp); });
  const auto& S = FSectionAreaSummary;
  // The search returns only the run coefficient, so its entrance partner is worked out again with
  // the balance LCBFromRunCp uses. When the LCB cannot be reached, Cp is still met.
  const double CpEntrance =
      ((S.XFwd - S.XAft) * FSearchCp - (S.XPMBFwd - S.XPMBAft) - CpRun * (S.XPMBAft - S.XAft)) / (S.XFwd - S.XPMBFwd);
  return GenerateFromEnds(CpRun, CpEntrance);
}

// Does not use the searched targets: the total Cp and LCB here are results of the two
// coefficients. The end and middle-body fields are filled first, since the totals are summed from
// them.
TSectionAreaSummary TVolkerSectionAreaGenerator::GenerateFromEnds(double ACpa, double ACpf) {
  auto& S = FSectionAreaSummary;
  const double Am = S.MaxSectionArea;
  const double Lr = S.XPMBAft - S.XAft, Le = S.XFwd - S.XPMBFwd;
  S.CpRun = ACpa;
  S.LCBRun = S.XAft + EndCentroid(ACpa) * Lr;
  S.VolumeRun = ACpa * Lr * Am;
  S.CpEntrance = ACpf;
  S.LCBEntrance = S.XFwd - EndCentroid(ACpf) * Le;
  S.VolumeEntrance = ACpf * Le * Am;
  S.VolumePMB = Am * (S.XPMBFwd - S.XPMBAft);
  S.LCBPMB = (S.XPMBFwd + S.XPMBAft) / 2;
  S.Volume = S.VolumeRun + S.VolumePMB + S.VolumeEntrance;
  // The volume-weighted mean of the three part centroids; the total volume must not be 0.
  S.LCB = (S.VolumeRun * S.LCBRun + S.VolumePMB * S.LCBPMB + S.VolumeEntrance * S.LCBEntrance) / S.Volume;
  S.Cp = S.Volume / (Am * (S.XFwd - S.XAft));
  return S;
}

namespace {

// Integrates the Area function itself instead of summing part volumes, which gives an independent
// check on the generated summary. The range follows MinX and MaxX, so a bulb ahead of XFwd counts
// in volume and moment, while the length and its coefficients still use XAft to XFwd.
THydrostaticsSummary VolkerValidationHydrostatics(const TSectionAreaFunction& Function,
                                                  const TSectionAreaSummary& S) {
  const double Volume = IntegrateRomberg(20, Function.MinX(), Function.MaxX(), [&](double X) { return Function.Area(X); });
  const double Moment =
      IntegrateRomberg(20, Function.MinX(), Function.MaxX(), [&](double X) { return X * Function.Area(X); });
  THydrostaticsSummary H;
  H.Volume = Volume;
  H.MinX = S.XAft;
  H.MaxX = S.XFwd;
  H.MinY = 0;
  H.MaxY = S.Breadth;
  H.MinZ = 0;
  H.MaxZ = S.Depth;
  H.Lwl = S.XFwd - S.XAft;
  H.BMax = S.Breadth;
  H.Bwl = S.Breadth;
  H.Draught = S.Draught;
  H.X = Moment / Volume;
  H.XPercent = H.X / H.Lwl * 100;
  H.Cb = Volume / (H.Lwl * S.Breadth * S.Draught);
  H.Cm = S.MaxSectionArea / (S.Breadth * S.Draught);
  H.Cp = Volume / (H.Lwl * S.MaxSectionArea);
  H.MaxSecArea = S.MaxSectionArea;
  return H;
}

} // namespace

THydrostaticsSummary TVolkerSectionAreaGenerator::ValidationHydrostatics() const {
  return VolkerValidationHydrostatics(*this, FSectionAreaSummary);
}

// ---------------------------------------------------------------------------------------------
// Bulb and transom generator

TVolkerBulbTransomSectionAreaGenerator::TVolkerBulbTransomSectionAreaGenerator(
    const TSectionAreaSummary& ASectionAreaSummary)
    : FSectionAreaSummary(ASectionAreaSummary) {
  // The bulb and transom sizes are still 0 here, so the bulb cubic stays 0 until the setters
  // supply a bulb.
  EvaluateComponents(FSectionAreaSummary.CpEntrance, FSectionAreaSummary.CpRun);
}

// Area, length and volume may be set in any order: each setter refits from the current values of
// all three, so the last call fits the complete bulb.
void TVolkerBulbTransomSectionAreaGenerator::SetBulbArea(double Value) {
  FBulbArea = Value;
  EvaluateComponents(FSectionAreaSummary.CpEntrance, FSectionAreaSummary.CpRun);
}

void TVolkerBulbTransomSectionAreaGenerator::SetBulbLength(double Value) {
  FBulbLength = Value;
  EvaluateComponents(FSectionAreaSummary.CpEntrance, FSectionAreaSummary.CpRun);
}

void TVolkerBulbTransomSectionAreaGenerator::SetBulbVolume(double Value) {
  FBulbVolume = Value;
  EvaluateComponents(FSectionAreaSummary.CpEntrance, FSectionAreaSummary.CpRun);
}

// Solves four linear equations for a cubic between XFwd and the bulb's tip. The coefficients are
// cleared first, so an early return leaves no cubic from a previous fit.
void TVolkerBulbTransomSectionAreaGenerator::FitBulb(double ACpEntrance) {
  const auto& S = FSectionAreaSummary;
  const double Am = S.MaxSectionArea;
  const double Le = S.XFwd - S.XPMBFwd;
  FBulbA = FBulbB = FBulbC = FBulbD = 0;
  FBulbCentroid = 0;
  // A bulb without volume is no bulb, whatever its length: nothing to fit and no centroid.
  if (FBulbVolume == 0) return;
  const double CpnE = EntranceShapeCp(ACpEntrance);
  const double X1 = S.XFwd, X2 = S.XFwd + FBulbLength;
  TZtMatrix M(4, 4), R(4, 1);
  // The rows demand, in order, the bulb's area at XFwd, zero area at the tip, the slope with which
  // the entrance arrives at XFwd, and an integral equal to the bulb's volume. The slope row makes
  // the curve pass XFwd without a kink. It depends on the entrance coefficient, so a new
  // coefficient needs a new fit.
  const double Rows[4][5] = {
      {X1 * X1 * X1, X1 * X1, X1, 1, FBulbArea},
      {X2 * X2 * X2, X2 * X2, X2, 1, 0},
      {3 * X1 * X1, 2 * X1, 1, 0, -TanEndAngle(CpnE) / Le * (Am - FBulbArea)},
      {(std::pow(X2, 4) - std::pow(X1, 4)) / 4, (X2 * X2 * X2 - X1 * X1 * X1) / 3, (X2 * X2 - X1 * X1) / 2, X2 - X1,
       FBulbVolume},
  };
  for (int i = 0; i < 4; ++i) {
    // The matrix elements count from 1, the array from 0.
    for (int j = 0; j < 4; ++j) M.SetElement(i + 1, j + 1, Rows[i][j]);
    R.SetElement(i + 1, 1, Rows[i][4]);
  }
  TLUDecomposition LU;
  LU.Decompose(M);
  // Singular or non-finite solutions are dropped before any coefficient is stored, so the cubic is
  // either complete or all 0.
  if (LU.Singular()) return;
  const auto C = LU.BackSubstitition(R);
  for (int i = 1; i <= 4; ++i)
    if (!std::isfinite(C->GetElement(i, 1))) return;
  FBulbA = C->GetElement(1, 1);
  FBulbB = C->GetElement(2, 1);
  FBulbC = C->GetElement(3, 1);
  FBulbD = C->GetElement(4, 1);
  // The integral of x * A(x) over the bulb, divided by its volume. The volume row of the system
  // makes the given volume equal to the cubic's own integral.
  FBulbCentroid = (FBulbA / 5 * (std::pow(X2, 5) - std::pow(X1, 5)) + FBulbB / 4 * (std::pow(X2, 4) - std::pow(X1, 4)) +
                   FBulbC / 3 * (X2 * X2 * X2 - X1 * X1 * X1) + FBulbD / 2 * (X2 * X2 - X1 * X1)) /
                  FBulbVolume;
}

// Splits the hull so that components 0 and 1 add up to the run's volume and 3 to 5 to the
// entrance's, whatever the transom and bulb sizes. Am must not be 0, and neither the transom nor
// the bulb area may equal Am. Besides returning the components it replaces the stored bulb cubic.
TVolkerBulbTransomSectionAreaGenerator::TComponents
TVolkerBulbTransomSectionAreaGenerator::EvaluateComponents(double ACpEntrance, double ACpRun) {
  const auto& S = FSectionAreaSummary;
  const double Am = S.MaxSectionArea;
  const double Lr = S.XPMBAft - S.XAft, Le = S.XFwd - S.XPMBFwd;
  const double d = FTransomArea / Am, e = FBulbArea / Am, f = FBulbVolume / (Le * Am);
  // The run's shape lies above the transom prism, so its fullness is taken within that remaining
  // band: a run of 0.6 over a transom of 0.1 Am gives 0.5 / 0.9 = 0.556.
  const double CpnR = (ACpRun - d) / (1 - d);
  const double CpnE = EntranceShapeCp(ACpEntrance);
  // Has to come before component 4, which reads the centroid found by the fit.
  FitBulb(ACpEntrance);
  TComponents C;
  C[0] = {Lr * FTransomArea, (S.XPMBAft + S.XAft) / 2};
  C[1] = {Lr * (ACpRun - d) * Am, S.XAft + EndCentroid(CpnR) * Lr};
  C[2] = {(S.XPMBFwd - S.XPMBAft) * Am, (S.XPMBFwd + S.XPMBAft) / 2};
  C[3] = {Le * FBulbArea, (S.XFwd + S.XPMBFwd) / 2};
  C[4] = {FBulbVolume, FBulbCentroid};
  C[5] = {Le * (ACpEntrance - e - f) * Am, S.XFwd - EndCentroid(CpnE) * Le};
  return C;
}

// Combines the coefficients in the summary with the stored cubic, which agree after a setter or
// GenerateFromEnds. At XFwd the entrance branch applies and returns the bulb's area, the value the
// cubic was fitted to start from.
double TVolkerBulbTransomSectionAreaGenerator::Area(double X) const {
  const auto& S = FSectionAreaSummary;
  const double Am = S.MaxSectionArea;
  const double Lr = S.XPMBAft - S.XAft, Le = S.XFwd - S.XPMBFwd;
  if (S.XAft <= X && X <= S.XPMBAft) {
    const double d = FTransomArea / Am;
    // The shape is scaled to the band between the transom's area and Am, so the curve starts at
    // the transom's area and ends at Am.
    return FTransomArea + (1 - d) * Am * VolkerEndShape((X - S.XAft) / Lr, (S.CpRun - d) / (1 - d));
  }
  if (S.XPMBAft <= X && X <= S.XPMBFwd) return Am;
  if (S.XPMBFwd <= X && X <= S.XFwd) {
    return FBulbArea + (Am - FBulbArea) * VolkerEndShape((S.XFwd - X) / Le, EntranceShapeCp(S.CpEntrance));
  }
  if (S.XFwd <= X && X <= S.XFwd + FBulbLength) return ((FBulbA * X + FBulbB) * X + FBulbC) * X + FBulbD;
  return 0;
}

double TVolkerBulbTransomSectionAreaGenerator::EntranceShapeCp(double ACpEntrance) const {
  // The entrance shape spans the band from the bulb's area up to Am and holds what the bulb-area
  // prism and the bulb leave of the entrance's volume; its fullness is taken within that band, so
  // that the curve holds exactly the volume its components report.
  const auto& S = FSectionAreaSummary;
  const double Am = S.MaxSectionArea;
  const double e = FBulbArea / Am, f = FBulbVolume / ((S.XFwd - S.XPMBFwd) * Am);
  // With an entrance of 0.65, a bulb area of 0.1 Am and a bulb volume of 0.02 of the entrance's
  // full prism, the shape's fullness is 0.53 / 0.9 = 0.589.
  return (ACpEntrance - e - f) / (1 - e);
}

// The same volume balance as in the plain generator. The result counts the bulb's volume as part
// of the entrance although it lies ahead of XFwd; EntranceShapeCp takes it out again.
double TVolkerBulbTransomSectionAreaGenerator::EntranceCpFor(double ACpRun) const {
  const auto& S = FSectionAreaSummary;
  return ((S.XFwd - S.XAft) * FSearchCp - (S.XPMBFwd - S.XPMBAft) - (S.XPMBAft - S.XAft) * ACpRun) /
         (S.XFwd - S.XPMBFwd);
}

// Each trial refits the bulb cubic for its own entrance coefficient and leaves the summary
// untouched, so after a direct call the cubic belongs to the trial and not to the stored
// coefficients.
double TVolkerBulbTransomSectionAreaGenerator::LCBFromRunCp(double ACpRun) {
  return VolkerWeightedCentroid(EvaluateComponents(EntranceCpFor(ACpRun), ACpRun));
}

TSectionAreaSummary TVolkerBulbTransomSectionAreaGenerator::GenerateFromDistribution(double ACp, double ALCB) {
  FSearchCp = ACp;
  FSearchLCB = ALCB;
  const double CpRun =
      FindValueBrent(VolkerSearchOptions, 0.5, 0.75, ALCB, [this](double Cp) { return LCBFromRunCp(Cp); });
  // Evaluates once more with the chosen pair, which brings the cubic back in line with the
  // coefficients being stored.
  return GenerateFromEnds(CpRun, EntranceCpFor(CpRun));
}

TSectionAreaSummary TVolkerBulbTransomSectionAreaGenerator::GenerateFromEnds(double ACpa, double ACpf) {
  // The arguments change places: this method takes the run first, EvaluateComponents the entrance.
  const TComponents C = EvaluateComponents(ACpf, ACpa);
  auto& S = FSectionAreaSummary;
  const double Am = S.MaxSectionArea;
  S.CpRun = ACpa;
  S.VolumeRun = C[0].Volume + C[1].Volume;
  // Transom prism and run shape together; the entrance below likewise joins its prism, the bulb
  // and its shape.
  S.LCBRun = VolkerWeightedCentroid(std::span(C).subspan(0, 2));
  S.CpEntrance = ACpf;
  S.VolumeEntrance = C[3].Volume + C[4].Volume + C[5].Volume;
  S.LCBEntrance = VolkerWeightedCentroid(std::span(C).subspan(3, 3));
  S.VolumePMB = C[2].Volume;
  S.LCBPMB = C[2].Centroid;
  S.Volume = S.VolumeRun + S.VolumePMB + S.VolumeEntrance;
  S.LCB = VolkerWeightedCentroid(C);
  // The bulb's volume is included but its length is not, matching the balance in EntranceCpFor, so
  // a searched Cp is reproduced.
  S.Cp = S.Volume / ((S.XFwd - S.XAft) * Am);
  return S;
}

THydrostaticsSummary TVolkerBulbTransomSectionAreaGenerator::ValidationHydrostatics() const {
  return VolkerValidationHydrostatics(*this, FSectionAreaSummary);
}

double TVolkerBulbTransomSectionAreaGenerator::TanEndAngleAP() const {
  const auto& S = FSectionAreaSummary;
  const double d = FTransomArea / S.MaxSectionArea;
  // The table's slope for the normalised run shape, not multiplied by area or divided by the run's
  // length, unlike the forward value below.
  return TanEndAngle((S.CpRun - d) / (1 - d));
}

double TVolkerBulbTransomSectionAreaGenerator::TanEndAngleFP() const {
  const auto& S = FSectionAreaSummary;
  const double Am = S.MaxSectionArea;
  const double Le = S.XFwd - S.XPMBFwd;
  // Turns the normalised slope into area per unit length over the band from the bulb's area to Am.
  // It is the size of the slope measured aft from XFwd; FitBulb uses the negative, as its X runs
  // forward.
  return TanEndAngle(EntranceShapeCp(S.CpEntrance)) / Le * (Am - FBulbArea);
}

} // namespace hulvane
