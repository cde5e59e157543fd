/*
 * Checks a section area curve built from a run, a parallel middle body and an entrance, from the
 * lookup tables up to the finished generators. The tables are tested first, because the default
 * end slopes and the bulb coefficients are read from them; then the normalized shape of one end;
 * then the plain generator; last the one with a transom and a bulb. Expected values come from hand
 * arithmetic on one common summary or from a Simpson integration independent of the code under
 * test. Each generator is built afresh from that summary, since generating and setting change the
 * state that later queries read.
 */
#include "hullgen/monohull/VolkerSectionArea.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "foundation/TestSupport.h"

namespace hulvane {
namespace {

// Simpson's rule with an even number of intervals.
double VolkerSimpson(const std::function<double(double)>& F, double A, double B, int Intervals = 400) {
  // Intervals must be even: the weights 4, 2, ..., 4 pair the intervals, and an odd number would
  // weight the last one wrongly without any error.
  const double h = (B - A) / Intervals;
  double Sum = F(A) + F(B);
  for (int i = 1; i < Intervals; ++i) Sum += (i % 2 ? 4 : 2) * F(A + i * h);
  return Sum * h / 3;
}

// Run 0 .. 40, middle body 40 .. 80, entrance 80 .. 120, largest section 100.
TSectionAreaSummary VolkerSummary() {
  // Only inputs are set here; volumes and centres are left for the generators to fill in. The
  // enclosing prism is 120 long with section 100, so 12000 is the divisor of every Cp expected
  // below.
  TSectionAreaSummary S;
  S.Breadth = 16;
  S.Depth = 12;
  S.Draught = 7;
  S.XAft = 0;
  S.XPMBAft = 40;
  S.XPMBFwd = 80;
  S.XFwd = 120;
  S.XMid = 60;
  S.MaxSectionArea = 100;
  S.CpRun = 0.6;
  S.CpEntrance = 0.65;
  return S;
}

TEST(VolkerTables, CountsAndEndsAsTranscribed) {
  const TInterpolationTable Tan = TanEndAngleTable();
  ASSERT_EQ(23u, Tan.size());
  EXPECT_EQ(0.5, Tan.front().X);
  EXPECT_EQ(0.287, Tan.front().Y);
  EXPECT_EQ(0.75, Tan.back().X);
  EXPECT_EQ(3.0, Tan.back().Y);
  const struct {
    TKrachtCurve Curve;
    size_t Count;
    TInterpolationPoint First, Last;
  } Curves[] = {
      {TKrachtCurve::CbToCvprA, 16, {0.539, 0.383}, {0.848, 0.22}},
      {TKrachtCurve::CbToCvprB, 19, {0.54, 0.218}, {0.85, 0.061}},
      {TKrachtCurve::CbToCzbA, 21, {0.54, 0.638}, {0.84, 0.47}},
      {TKrachtCurve::CbToCzbB, 17, {0.54, 0.426}, {0.84, 0.2}},
      {TKrachtCurve::CvprToCabtA, 12, {0, 0}, {0.635, 0.136}},
      {TKrachtCurve::CvprToCabtB, 8, {0, 0}, {0.635, 0.1}},
      {TKrachtCurve::CvprToCablA, 13, {0, 0}, {0.631, 0.191}},
      {TKrachtCurve::CvprToCablB, 11, {0, 0}, {0.632, 0.141}},
      {TKrachtCurve::CvprToClprA, 12, {0, 0}, {0.614, 0.541}},
      {TKrachtCurve::CvprToClprB, 11, {0, 0}, {0.617, 0.406}},
      {TKrachtCurve::CvprToCbbA, 12, {0, 0}, {0.623, 0.239}},
      {TKrachtCurve::CvprToCbbB, 10, {0, 0}, {0.63, 0.184}},
  };
  // A curve added to the diagrams stops the build until it has a row here. The check is on the
  // number only, so a row repeated in place of another would pass it.
  static_assert(std::size(Curves) == TKrachtBulbDiagrams::CurveCount);
  for (const auto& C : Curves) {
    const TInterpolationTable T = TKrachtBulbDiagrams::Curve(C.Curve);
    const int Index = static_cast<int>(C.Curve);
    ASSERT_EQ(C.Count, T.size()) << Index;
    EXPECT_EQ(C.First.X, T.front().X) << Index;
    EXPECT_EQ(C.First.Y, T.front().Y) << Index;
    EXPECT_EQ(C.Last.X, T.back().X) << Index;
    EXPECT_EQ(C.Last.Y, T.back().Y) << Index;
    // Strictly rising: two points at one X would leave a segment of zero width to interpolate
    // across.
    for (size_t i = 1; i < T.size(); ++i) EXPECT_LT(T[i - 1].X, T[i].X) << Index << " at " << i;
  }
  for (size_t i = 1; i < Tan.size(); ++i) EXPECT_LT(Tan[i - 1].X, Tan[i].X);
}

TEST(VolkerTables, InterpolationClampsAndFindsItsSegment) {
  // The segments differ in width and the second one falls, so a wrong segment or an assumed unit
  // spacing shows: at 3 the value is 20 + (3 - 2) / 2 * (0 - 20) = 10.
  const TInterpolationPoint Table[] = {{1, 10}, {2, 20}, {4, 0}};
  EXPECT_EQ(10, InterpolateTable(Table, 0));
  EXPECT_EQ(0, InterpolateTable(Table, 5));
  EXPECT_DOUBLE_EQ(15, InterpolateTable(Table, 1.5));
  EXPECT_DOUBLE_EQ(20, InterpolateTable(Table, 2));
  EXPECT_DOUBLE_EQ(10, InterpolateTable(Table, 3));
  EXPECT_EQ(0, InterpolateTable({}, 1));
  // NaN compares false with everything, so range checks alone do not catch it; the lookup must
  // still return 0.
  EXPECT_EQ(0, InterpolateTable(Table, NaN));
  EXPECT_EQ(0.287, TanEndAngle(0.45));
  EXPECT_EQ(3.0, TanEndAngle(0.8));
  EXPECT_DOUBLE_EQ(0.629, TanEndAngle(0.6));
}

TEST(VolkerTables, BulbDiagramsAverageTheirTwoCurves) {
  // A(0.7) between (0.681, 0.37) and (0.706, 0.362); B(0.7) between (0.687, 0.195) and
  // (0.708, 0.188).
  EXPECT_NEAR(0.0027729, TKrachtBulbDiagrams::CbToCvpr(0.7), 5e-8);
  // The tables hold 100 Cvpr, hence the 200 below: 2 for the mean and 100 for the percentage. Here
  // A = 0.36392 and B = 0.19067, giving 0.0027729.
  const double A = 0.37 + (0.7 - 0.681) / 0.025 * -0.008, B = 0.195 + (0.7 - 0.687) / 0.021 * -0.007;
  EXPECT_NEAR((A + B) / 200, TKrachtBulbDiagrams::CbToCvpr(0.7), 1e-15);
  // The area diagram is read at 100 Cvpr = 0.27729.
  const double Cvpr = (A + B) / 200;
  const double Ta = 0.138 + (100 * Cvpr - 0.255) / 0.039 * 0.005, Tb = 0.07 + (100 * Cvpr - 0.266) / 0.107 * 0.016;
  EXPECT_NEAR((Ta + Tb) / 2, TKrachtBulbDiagrams::CvprToCabt(Cvpr), 1e-12);
  // The abscissa is 100 * 0.01 = 1, past the last points at 0.614 and 0.617, so both end values
  // are held. The 20 is the mean together with a scale of one tenth: 0.04735.
  EXPECT_NEAR((0.541 + 0.406) / 20, TKrachtBulbDiagrams::CvprToClpr(0.01), 1e-12); // beyond both tables
  EXPECT_NEAR((0.638 + 0.426) / 2, TKrachtBulbDiagrams::CbToCzb(0.54), 1e-15);
  EXPECT_EQ(0, TKrachtBulbDiagrams::CvprToCabl(0));
  EXPECT_EQ(0, TKrachtBulbDiagrams::CvprToCbb(0));
}

TEST(VolkerEndShape, ReproducesItsPrismaticCoefficientForAnySlope) {
  const struct {
    double Cp, K;
  } Cases[] = {{0.5, 0.287}, {0.6, 0.629}, {0.6, 0}, {0.6, 3}, {0.7, 1.9}, {0.75, 5}, {0.45, 0.1}};
  // Several slopes are deliberately not the table's for their Cp: the shape has to meet Cp and
  // slope independently.
  for (const auto& C : Cases) {
    auto f = [&](double u) { return VolkerEndShape(u, C.Cp, C.K); };
    EXPECT_NEAR(0, f(0), 1e-15);
    EXPECT_NEAR(1, f(1), 1e-15);
    EXPECT_NEAR(C.K, (f(1e-7) - f(0)) / 1e-7, 1e-5);
    const double Integral = VolkerSimpson(f, 0, 1);
    EXPECT_NEAR(C.Cp, Integral, 1e-9) << C.Cp << " " << C.K;
    const double Moment = VolkerSimpson([&](double u) { return u * f(u); }, 0, 1);
    // The centroid is a fraction of the end's length measured from its tip (u = 0), not from the
    // middle body.
    EXPECT_NEAR(Moment / Integral, EndCentroid(C.Cp, C.K), 1e-9);
  }
  EXPECT_NEAR(0.657931, EndCentroid(0.6), 5e-7);
  // Without a slope the shape takes the table's, 0.629 at Cp 0.6.
  EXPECT_DOUBLE_EQ(VolkerEndShape(0.3, 0.6, 0.629), VolkerEndShape(0.3, 0.6));
}

TEST(VolkerSectionAreaGenerator, EndsGiveTheirVolumesAndCentres) {
  TVolkerSectionAreaGenerator G(VolkerSummary());
  const TSectionAreaSummary S = G.GenerateFromEnds(0.6, 0.65);
  EXPECT_DOUBLE_EQ(0.6 * 40 * 100, S.VolumeRun);
  EXPECT_DOUBLE_EQ(0.65 * 40 * 100, S.VolumeEntrance);
  EXPECT_DOUBLE_EQ(4000, S.VolumePMB);
  EXPECT_DOUBLE_EQ(60, S.LCBPMB);
  EXPECT_DOUBLE_EQ(40 * EndCentroid(0.6), S.LCBRun);
  // The entrance is the run's shape mirrored, so its centroid is taken back from the forward end
  // at 120.
  EXPECT_DOUBLE_EQ(120 - 40 * EndCentroid(0.65), S.LCBEntrance);
  EXPECT_DOUBLE_EQ(2400 + 4000 + 2600, S.Volume);
  EXPECT_DOUBLE_EQ(9000.0 / 12000, S.Cp);
  EXPECT_EQ(16, S.Breadth); // untouched
  // The area curve integrates to the same.
  const THydrostaticsSummary H = G.ValidationHydrostatics();
  // Wider tolerances than above: these figures are integrated from the curve, not summed from the
  // components.
  EXPECT_NEAR(S.Volume, H.Volume, 1e-3 * S.Volume);
  EXPECT_NEAR(S.LCB, H.X, 1e-2);
  EXPECT_NEAR(S.Cp, H.Cp, 1e-3);
  EXPECT_DOUBLE_EQ(100.0 / (16 * 7), H.Cm);
  EXPECT_EQ(120, H.Lwl);
  EXPECT_EQ(100, H.MaxSecArea);
  EXPECT_EQ(0, G.Area(-1));
  EXPECT_EQ(0, G.Area(121));
  EXPECT_EQ(100, G.Area(60));
  EXPECT_NEAR(0, G.Area(0), 1e-12);
  EXPECT_NEAR(100, G.Area(40), 1e-12);
}

TEST(VolkerSectionAreaGenerator, DistributionFindsTheEndsForCpAndLCB) {
  TVolkerSectionAreaGenerator G(VolkerSummary());
  const TSectionAreaSummary S = G.GenerateFromDistribution(0.75, 59);
  // Cp 0.75 means a volume of 9000, of which the middle body holds 4000. The ends share 5000, so
  // their coefficients add up to 1.25 and the search only moves volume between them; Cp is
  // therefore exact while LCB is met to the search's tolerance.
  EXPECT_NEAR(0.75, S.Cp, 1e-12);
  EXPECT_NEAR(59, S.LCB, 1e-3);
  EXPECT_GT(S.CpRun, S.CpEntrance); // the centre lies aft: the run is the fuller end
  EXPECT_EQ(60, S.XMid);
  // An LCB no run can give: the bracket end that comes nearest.
  TVolkerSectionAreaGenerator Far(VolkerSummary());
  EXPECT_NEAR(0.75, Far.GenerateFromDistribution(0.75, 10).CpRun, 1e-9);
}

TEST(VolkerBulbTransomGenerator, WithoutTransomAndBulbItIsThePlainCurve) {
  TVolkerSectionAreaGenerator Plain(VolkerSummary());
  TVolkerBulbTransomSectionAreaGenerator Bulb(VolkerSummary());
  const TSectionAreaSummary P = Plain.GenerateFromEnds(0.62, 0.68);
  const TSectionAreaSummary B = Bulb.GenerateFromEnds(0.62, 0.68);
  // Steps of 2.5 are exact in binary, so the loop lands on the joints at 0, 40, 80 and 120 and
  // also samples beyond both ends.
  for (double X = -5; X <= 125; X += 2.5) EXPECT_NEAR(Plain.Area(X), Bulb.Area(X), 1e-12) << X;
  EXPECT_EQ(120, Bulb.MaxX());
  EXPECT_NEAR(P.Volume, B.Volume, 1e-9);
  EXPECT_NEAR(P.LCB, B.LCB, 1e-9);
  EXPECT_NEAR(P.VolumeRun, B.VolumeRun, 1e-9);
  EXPECT_NEAR(P.LCBRun, B.LCBRun, 1e-9);
  EXPECT_NEAR(P.VolumeEntrance, B.VolumeEntrance, 1e-9);
  EXPECT_NEAR(P.LCBEntrance, B.LCBEntrance, 1e-9);
  EXPECT_NEAR(P.Cp, B.Cp, 1e-12);
  // The same search in the bulb generator's bracket finds the same ends.
  TVolkerSectionAreaGenerator Plain2(VolkerSummary());
  TVolkerBulbTransomSectionAreaGenerator Bulb2(VolkerSummary());
  EXPECT_NEAR(Plain2.GenerateFromDistribution(0.75, 59).CpRun, Bulb2.GenerateFromDistribution(0.75, 59).CpRun, 1e-4);
}

TEST(VolkerBulbTransomGenerator, BulbCubicMeetsItsFourConditions) {
  TVolkerBulbTransomSectionAreaGenerator G(VolkerSummary());
  G.SetTransomArea(8);
  G.SetBulbArea(10);
  G.SetBulbLength(5);
  G.SetBulbVolume(30);
  const TSectionAreaSummary S = G.GenerateFromEnds(0.62, 0.68);
  // The cubic is in absolute X, not in distance from the forward end. The lambda reads the
  // coefficients from G at each call, so its checks belong before the second generation below,
  // which can change the end slope the cubic is fitted to.
  auto A = [&](double X) { return ((G.BulbA() * X + G.BulbB()) * X + G.BulbC()) * X + G.BulbD(); };
  EXPECT_NEAR(10, A(120), 1e-6);
  EXPECT_NEAR(0, A(125), 1e-6);
  EXPECT_NEAR(30, VolkerSimpson(A, 120, 125), 1e-5);
  // Negative because the area falls going forward, while the tangent is given as a positive
  // number.
  EXPECT_NEAR(-G.TanEndAngleFP(), (A(120 + 1e-4) - A(120 - 1e-4)) / 2e-4, 1e-3);
  EXPECT_NEAR(VolkerSimpson([&](double X) { return X * A(X); }, 120, 125) / 30, G.BulbCentroid(), 1e-4);
  EXPECT_EQ(125, G.MaxX());
  EXPECT_NEAR(8, G.Area(0), 1e-12);
  EXPECT_NEAR(10, G.Area(120), 1e-9);
  EXPECT_NEAR(A(122), G.Area(122), 1e-12);
  // The entrance's slope at the forward end is the bulb's.
  EXPECT_NEAR(-G.TanEndAngleFP(), (G.Area(120) - G.Area(120 - 1e-5)) / 1e-5, 1e-2);
  // The transom's 8 of 100 is a constant share under the whole run. Taking it off leaves (0.62 -
  // 0.08) / 0.92 = 0.587 as the coefficient of the part that rises from zero, and the slope is
  // looked up for that.
  EXPECT_DOUBLE_EQ(TanEndAngle((0.62 - 0.08) / 0.92), G.TanEndAngleAP());
  // The components add up to what the curve integrates to.
  const THydrostaticsSummary H = G.ValidationHydrostatics();
  EXPECT_NEAR(S.Volume, H.Volume, 1e-3 * S.Volume);
  EXPECT_NEAR(S.LCB, H.X, 2e-2);
  EXPECT_NEAR(0.62, S.CpRun, 1e-15);
  EXPECT_NEAR(0.68, S.CpEntrance, 1e-15);
  // The bulb's volume counts in the total, but the divisor keeps the length of 120 without the
  // bulb's 5.
  EXPECT_NEAR(S.Volume / 12000, S.Cp, 1e-15);
  // Generated from a distribution, the total holds its Cp.
  const TSectionAreaSummary D = G.GenerateFromDistribution(0.76, 59.5);
  EXPECT_NEAR(0.76, D.Cp, 1e-9);
  EXPECT_NEAR(59.5, D.LCB, 1e-3);
}

TEST(VolkerBulbTransomGenerator, ABulbWithoutLengthOrVolumeIsNoBulb) {
  // No length: the fit is singular and leaves no cubic.
  TVolkerBulbTransomSectionAreaGenerator Short(VolkerSummary());
  Short.SetBulbVolume(30);
  Short.SetBulbArea(10);
  EXPECT_EQ(0, Short.BulbA());
  EXPECT_EQ(0, Short.BulbB());
  EXPECT_EQ(0, Short.BulbC());
  EXPECT_EQ(0, Short.BulbD());
  EXPECT_EQ(0, Short.BulbCentroid());
  EXPECT_EQ(120, Short.MaxX());
  // A length without volume: no cubic and no contribution, the curve of no bulb at all.
  TVolkerBulbTransomSectionAreaGenerator Empty(VolkerSummary());
  Empty.SetBulbLength(5);
  EXPECT_EQ(0, Empty.BulbA());
  EXPECT_EQ(0, Empty.BulbD());
  EXPECT_EQ(0, Empty.BulbCentroid());
  const TSectionAreaSummary S = Empty.GenerateFromEnds(0.6, 0.65);
  TVolkerSectionAreaGenerator Plain(VolkerSummary());
  const TSectionAreaSummary P = Plain.GenerateFromEnds(0.6, 0.65);
  // A centroid formed as moment over volume would be 0 / 0 here, and NaN times a zero volume is
  // still NaN, which would spread to the total LCB.
  EXPECT_TRUE(std::isfinite(S.LCB));
  EXPECT_NEAR(P.LCB, S.LCB, 1e-9);
  EXPECT_NEAR(P.LCBEntrance, S.LCBEntrance, 1e-9);
  // 122 lies within the bulb length that was set, yet the area there is 0 because no cubic was
  // fitted.
  EXPECT_EQ(0, Empty.Area(122));
}

} // namespace
} // namespace hulvane
