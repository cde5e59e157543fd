// The yacht-hull generator as a whole: the hull generated for several sets of parameters measured
// against the targets it was asked for by computations of our own (section areas clipped and
// integrated here, the surface's displacement integrated over its parameter grid), the limits,
// the invalidation rules, the lines inside the form, the bound on the hydrostatic match and the
// failed-generation state.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "MarluneFixtures.h"
#include "foundation/Exception.h"
#include "foundation/TestSupport.h"
#include "hullgen/parametric/Marlune.h"
#include "kernel/BSpline.h"
#include "support/RecordingGraphics.h"

namespace hulvane {
namespace {

using namespace marlune_testing;
using hulvane::testing::RecordingGraphics;

// The section areas of the 20-segment polygons the generator measures, clipped and summed here.
TVolumeAndCentre PolygonVolume(const TMarlune& M) {
  std::vector<double> Areas, Moments;
  for (int I = 0; I < M.SectionCount(); ++I) {
    std::unique_ptr<TPolyline> Half = M.GetSection(I).Curve().ResultLine();
    std::vector<TYZ> Full;
    for (int K = Half->Count() - 1; K >= 1; --K)
      Full.push_back({Half->GetPoint(K)->Y, Half->GetPoint(K)->Z});
    for (int K = 0; K < Half->Count(); ++K)
      Full.push_back({-Half->GetPoint(K)->Y, Half->GetPoint(K)->Z});
    const double A = ShoelaceArea(ClipBelow(Full, M.Tc()));
    Areas.push_back(A);
    Moments.push_back(A * (M.AftOverhang() + I * M.Lwl() / 20));
  }
  TVolumeAndCentre R;
  R.Volume = Simpson(Areas, M.Lwl() / 20);
  R.X = Simpson(Moments, M.Lwl() / 20) / R.Volume;
  return R;
}

struct THullCase {
  const char* Name;
  std::function<void(TMarlune&)> Set;
};

const THullCase HullCases[] = {
    {"defaults", [](TMarlune&) {}},
    {"fuller, centre further aft",
     [](TMarlune& M) {
       M.SetCp(0.6);
       M.SetLCB(51);
       M.SetLwl(9);
     }},
    {"deeper and beamier",
     [](TMarlune& M) {
       M.SetTc(0.7);
       M.SetBwl(3.4);
       M.SetBMax(3.6);
       M.SetCm(0.7);
     }},
    {"finer, long overhangs",
     [](TMarlune& M) {
       M.SetLoa(14);
       M.SetFwdOverhang(1.6);
       M.SetCp(0.54);
       M.SetLCB(54);
       M.SetFlareAngle(10);
     }},
};

TEST(MarluneGenerator, HullMatchesTheDisplacementAndCentreAskedFor) {
  for (const THullCase& C : HullCases) {
    SCOPED_TRACE(C.Name);
    TMarlune M;
    C.Set(M);
    const double Vt = M.Lwl() * M.Tc() * M.Bwl() * M.Cp() * M.Cm();
    const double Xt = M.AftOverhang() + (1 - M.LCB() / 100) * M.Lwl();
    TConsoleLines Console;
    M.Update();
    ASSERT_TRUE(Console.Lines.empty()) << Console.Lines.front();
    EXPECT_TRUE(M.Updated());

    // The match converged: the generator's own sums are within 1e-4 of the targets.
    EXPECT_NEAR(M.CalculatedVolume(), Vt, 1e-4);
    EXPECT_NEAR(M.CalculatedLCB(), Xt, 1e-4);
    // The same polygons clipped and integrated here (the engine takes points within a millimetre
    // of the waterplane as on it, which the plain clip does not).
    const TVolumeAndCentre P = PolygonVolume(M);
    EXPECT_NEAR(P.Volume, Vt, 1e-4 * Vt);
    EXPECT_NEAR(P.X, Xt, 1e-4 * M.Lwl());
    // The sections' true curves are a little fuller than their 20-segment polygons.
    const TVolumeAndCentre S = SectionVolume(M);
    EXPECT_NEAR(S.Volume, Vt, 0.006 * Vt);
    EXPECT_NEAR(S.X, Xt, 0.002 * M.Lwl());
    // The generated surface, which passes near but not through every section.
    const TVolumeAndCentre F = SurfaceVolume(M, M.Tc());
    EXPECT_NEAR(F.Volume, Vt, 0.02 * Vt);
    EXPECT_NEAR(F.X, Xt, 0.01 * M.Lwl());
    // The parameters show the values reached.
    EXPECT_EQ(M.LCB(), M.CalculatedLCBPercentage());
    EXPECT_EQ(M.Cp(), M.CalculatedCP());
    EXPECT_NEAR(M.CalculatedCP(), Vt / (M.Lwl() * M.Bwl() * M.Tc() * M.Cm()), 2e-5);
  }
}

TEST(MarluneGenerator, ProfileAndSheerMeetTheirTargetsInTheHull) {
  for (const THullCase& C : HullCases) {
    SCOPED_TRACE(C.Name);
    TMarlune M;
    C.Set(M);
    M.Update();
    EXPECT_NEAR(ZAtX(SampleCurve(M.Profile().Curve(), 4000), M.AftOverhang()), M.Tc(), 2e-4);
    EXPECT_NEAR(MaxY(SampleCurve(M.SheerLine().Curve(), 6000)), M.BMax() / 2, 2e-4);
  }
}

TEST(MarluneGenerator, LinesLieInsideTheForm) {
  for (const THullCase& C : HullCases) {
    SCOPED_TRACE(C.Name);
    TMarlune M;
    C.Set(M);
    M.Update();
    const TMaxMin Box = M.Size();
    for (int I = 0; I < M.SectionCount(); ++I) {
      SCOPED_TRACE(I);
      const TSection& S = M.GetSection(I);
      const std::vector<TMVector> Samples = SampleCurve(S.Curve(), 400);
      const double X = M.AftOverhang() + I * M.Lwl() / 20;
      for (const TMVector& P : Samples) {
        // The diagonals' points are found on their curves to the curves' accuracy (1e-4).
        EXPECT_NEAR(P.X, X, 1e-4);
        EXPECT_GE(P.Y, -1e-12);
        EXPECT_GE(P.Z, -1e-9);
        EXPECT_LE(P.Z, M.Tc() + M.FreeBow() + 1e-9);
        EXPECT_TRUE(P.X >= Box.MinX - 1e-4 && P.X <= Box.MaxX + 1e-4);
        EXPECT_TRUE(P.Z >= Box.MinZ - 1e-9 && P.Z <= Box.MaxZ + 1e-9);
      }
      // From the keel line on the centre plane to the sheer line.
      EXPECT_NEAR(Samples.front().Y, 0, 1e-12);
      EXPECT_NEAR(Samples.front().Z, M.Profile().GetPosition(I).Z, 1e-12);
      EXPECT_NEAR(Samples.back().Y, M.SheerLine().GetPosition(I).Y, 1e-12);
      EXPECT_NEAR(Samples.back().Z, M.SheerLine().GetPosition(I).Z, 1e-12);
      // Where the section meets the waterplane it stays within the waterline beam (only the
      // midship section is solved to the design waterline; the others follow the diagonals).
      double Cross = -1;
      for (size_t K = 1; K < Samples.size() && Cross < 0; ++K)
        if ((Samples[K - 1].Z - M.Tc()) * (Samples[K].Z - M.Tc()) <= 0 && Samples[K].Z != Samples[K - 1].Z)
          Cross = Samples[K - 1].Y +
                  (Samples[K].Y - Samples[K - 1].Y) * (M.Tc() - Samples[K - 1].Z) / (Samples[K].Z - Samples[K - 1].Z);
      if (I > 0 && I < 20) {
        EXPECT_GT(Cross, 0);
        EXPECT_LE(Cross, 1.05 * M.Bwl() / 2);
      }
    }
    // The midship section is solved to the waterline's half-breadth.
    EXPECT_NEAR(M.MidSection().CalculatedBwl() / 2, M.Waterline().GetPosition(10).Y, 2e-4);
  }
}

TEST(MarluneGenerator, SurfaceNetRunsThroughTheCurvesPoints) {
  TMarlune M;
  M.Update();
  ASSERT_EQ(M.NumU(), 7);
  ASSERT_EQ(M.NumV(), 6);
  const TBSpline& P = M.Profile().Curve();
  const TMVector Ends[6] = {PointToVector(*P.GetPoint(9)),
                            PointToVector(*P.GetPoint(12)),
                            PointToVector(*P.GetPoint(13)),
                            {M.Diagonal2().BowX(), 0, M.Diagonal2().BaseZ()},
                            {M.Diagonal3().BowX(), 0, M.Diagonal3().BaseZ()},
                            PointToVector(*P.GetPoint(P.Count() - 1))};
  for (int V = 0; V < 6; ++V) {
    // A row's interpolating cubic starts and ends on its first and last points.
    const TMVector First = M.VectorAt(0, V), Last = M.VectorAt(6, V);
    const TRPoint* T = M.Transom().Curve().GetPoint(V);
    EXPECT_NEAR(First.X, T->X, 1e-9);
    EXPECT_NEAR(First.Y, T->Y, 1e-9);
    EXPECT_NEAR(First.Z, T->Z, 1e-9);
    EXPECT_NEAR(Last.X, Ends[V].X, 1e-9);
    EXPECT_NEAR(Last.Y, Ends[V].Y, 1e-9);
    EXPECT_NEAR(Last.Z, Ends[V].Z, 1e-9);
  }
  // The surface's corner is the net's: the transom bottom on the centre plane.
  const TMVector Corner = M.Fuv(M.MinU(), M.MinV());
  EXPECT_NEAR(Corner.Z, M.Transom().Curve().GetPoint(0)->Z, 1e-9);
}

TEST(MarluneGenerator, LengthsOutsideTheirBoundsAreRefusedNamingTheBound) {
  // The defaults: LOA 12, LWL 10, forward overhang 0.9.
  struct {
    const char* Name;
    double Value;
    const char* Refusal; // empty: taken
  } const Cases[] = {
      {"LWL", 20, "Waterline Length 20.000 m refused: it must be at most the Length Overall less the Fwd Overhang (11.100 m)"},
      {"LWL", 11.1, ""},
      {"LWL", 0, "Waterline Length 0.000 m refused: it must be more than 0 m"},
      {"LOA", 10, "Length Overall 10.000 m refused: it must be at least the Waterline Length plus the Fwd Overhang (10.900 m)"},
      {"LOA", 10.9, ""},
      {"LOA", -1, "Length Overall -1.000 m refused: it must be more than 0 m"},
      {"FwdOverhang", 3, "Fwd Overhang 3.000 m refused: it must be at most the Length Overall less the Waterline Length (2.000 m)"},
      {"FwdOverhang", -0.5, "Fwd Overhang -0.500 m refused: it must be at least 0 m"},
      {"FwdOverhang", 0, ""},
  };
  for (const auto& C : Cases) {
    TMarlune Yacht;
    std::string Refused;
    try {
      Yacht.SetParameterValue(C.Name, TParameterValue{C.Value});
    } catch (const Exception& E) {
      Refused = E.what();
    }
    EXPECT_EQ(Refused, C.Refusal) << C.Name << " = " << C.Value;
    // A refused value changes nothing; a taken one is the parameter's value.
    const double Expected[3] = {std::string(C.Name) == "LOA" && Refused.empty() ? C.Value : 12,
                                std::string(C.Name) == "LWL" && Refused.empty() ? C.Value : 10,
                                std::string(C.Name) == "FwdOverhang" && Refused.empty() ? C.Value : 0.9};
    EXPECT_DOUBLE_EQ(Yacht.Loa(), Expected[0]) << C.Name << " = " << C.Value;
    EXPECT_DOUBLE_EQ(Yacht.Lwl(), Expected[1]) << C.Name << " = " << C.Value;
    EXPECT_DOUBLE_EQ(Yacht.FwdOverhang(), Expected[2]) << C.Name << " = " << C.Value;
  }
}

TEST(MarluneGenerator, BeamsFreeboardsAndCentresBeyondTheirLimitsAreRefusedNamingTheBound) {
  // The panel and scripts set parameters by name: a value the curve update would cut to its
  // limit is refused whole with the bound named, and the yacht keeps its value; the setters
  // themselves still hold the limits (above). Defaults: LWL 10, BWL 3.17, draught 0.57,
  // aft freeboard 1.3, transom beam 2.
  const struct {
    const char* Name;
    double Value;
    const char* Refusal; // empty: taken
  } Cases[] = {
      {"BWL", 9, "Waterline Beam 9.000 m refused: it must be at most the Waterline Length divided by 1.25 (8.000 m)"},
      {"BWL", 8, ""},
      {"FreeBow", 0.9, "Bow Freeboard 0.900 m refused: it must be at least a quarter of the Waterline Beam plus the Draught (1.362 m)"},
      {"FreeBow", 1.3625, ""},
      {"FreeAft", 7, "Aft Freeboard 7.000 m refused: it must be at most twice the Waterline Beam (6.340 m)"},
      {"FreeAft", 6.34, ""},
      {"BTransom", 0.5, "Transom Beam 0.500 m refused: it must be at least half the Aft Freeboard (0.650 m)"},
      {"BTransom", 3.5, "Transom Beam 3.500 m refused: it must be at most the Waterline Beam (3.170 m)"},
      {"BTransom", 3.17, ""},
      {"BMax", 1.5, "Maximum Beam 1.500 m refused: it must be at least the Transom Beam (2.000 m)"},
      {"BMax", 2, ""},
      {"LCF", 90, "LCF 90.000 % refused: it must be between 25 % and 75 %"},
      {"LCF", 10, "LCF 10.000 % refused: it must be between 25 % and 75 %"},
      {"LCF", 25, ""},
      {"Cp", 0.9, ""},
  };
  for (const auto& C : Cases) {
    TMarlune Yacht;
    const double Before = std::get<double>(Yacht.GetParameterValue(C.Name));
    std::string Refused;
    try {
      Yacht.SetParameterValue(C.Name, TParameterValue{C.Value});
    } catch (const Exception& E) {
      Refused = E.what();
    }
    EXPECT_EQ(Refused, C.Refusal) << C.Name << " = " << C.Value;
    EXPECT_DOUBLE_EQ(std::get<double>(Yacht.GetParameterValue(C.Name)), Refused.empty() ? C.Value : Before)
        << C.Name << " = " << C.Value;
  }
  // The limits follow the other parameters: a narrower waterline lowers the aft freeboard's.
  TMarlune Narrow;
  Narrow.SetParameterValue("BWL", TParameterValue{0.6});
  EXPECT_THROW(Narrow.SetParameterValue("FreeAft", TParameterValue{1.3}), Exception);
  // A value taken at its bound is built as typed: the limits have nothing to cut.
  TMarlune AtBounds;
  AtBounds.SetParameterValue("BWL", TParameterValue{8.0});
  AtBounds.SetParameterValue("FreeBow", TParameterValue{2.57});
  AtBounds.SetParameterValue("BTransom", TParameterValue{3.0});
  AtBounds.ApplyLimits();
  EXPECT_DOUBLE_EQ(AtBounds.Bwl(), 8);
  EXPECT_DOUBLE_EQ(AtBounds.FreeBow(), 2.57);
  EXPECT_DOUBLE_EQ(AtBounds.BTransom(), 3);
}

TEST(MarluneGenerator, LimitsApplyBeforeTheCurvesAreBuilt) {
  const struct {
    const char* Name;
    std::function<void(TMarlune&)> Set;
    std::function<void(const TMarlune&)> Check;
  } Cases[] = {
      {"Bwl 9 with Lwl 10 becomes 8", [](TMarlune& M) { M.SetBwl(9); },
       [](const TMarlune& M) { EXPECT_EQ(M.Bwl(), 8); }},
      {"FreeBow raised to Tc + Bwl/4", [](TMarlune& M) { M.SetFreeBow(0.9); },
       [](const TMarlune& M) { EXPECT_DOUBLE_EQ(M.FreeBow(), 3.17 / 4 + 0.57); }},
      {"FreeAft lowered to 2 Bwl", [](TMarlune& M) { M.SetFreeAft(7); M.SetFreeBow(7); },
       [](const TMarlune& M) { EXPECT_DOUBLE_EQ(M.FreeAft(), 2 * 3.17); }},
      {"FreeAft 5 raises BTransom 2 to 2.5", [](TMarlune& M) { M.SetFreeAft(5); M.SetFreeBow(5); },
       [](const TMarlune& M) { EXPECT_EQ(M.BTransom(), 2.5); }},
      {"BTransom above Bwl lowered to Bwl", [](TMarlune& M) { M.SetBTransom(3.5); },
       [](const TMarlune& M) { EXPECT_EQ(M.BTransom(), 3.17); }},
      {"within limits nothing moves", [](TMarlune&) {},
       [](const TMarlune& M) {
         EXPECT_EQ(M.Bwl(), 3.17);
         EXPECT_EQ(M.FreeBow(), 1.5);
         EXPECT_EQ(M.FreeAft(), 1.3);
         EXPECT_EQ(M.BTransom(), 2);
       }},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TMarlune M;
    C.Set(M);
    M.ApplyLimits();
    C.Check(M);
    // The curves are built with the limited values.
    M.UpdateCurves();
    EXPECT_EQ(M.Waterline().Bwl(), M.Bwl());
  }
}

// Every parameter setter with a value different from the defaults.
const struct {
  const char* Name;
  void (TMarlune::*Set)(double);
  double (TMarlune::*Get)() const;
  double Other;
} Setters[] = {
    {"Loa", &TMarlune::SetLoa, &TMarlune::Loa, 12.5},
    {"Lwl", &TMarlune::SetLwl, &TMarlune::Lwl, 10.2},
    {"FwdOverhang", &TMarlune::SetFwdOverhang, &TMarlune::FwdOverhang, 1.0},
    {"BMax", &TMarlune::SetBMax, &TMarlune::BMax, 3.3},
    {"Bwl", &TMarlune::SetBwl, &TMarlune::Bwl, 3.1},
    {"BTransom", &TMarlune::SetBTransom, &TMarlune::BTransom, 2.1},
    {"Tc", &TMarlune::SetTc, &TMarlune::Tc, 0.6},
    {"Cp", &TMarlune::SetCp, &TMarlune::Cp, 0.56},
    {"Cm", &TMarlune::SetCm, &TMarlune::Cm, 0.74},
    {"LCB", &TMarlune::SetLCB, &TMarlune::LCB, 52.5},
    {"Cwp", &TMarlune::SetCwp, &TMarlune::Cwp, 0.72},
    {"Lcf", &TMarlune::SetLcf, &TMarlune::Lcf, 54},
    {"FreeBow", &TMarlune::SetFreeBow, &TMarlune::FreeBow, 1.55},
    {"FreeMid", &TMarlune::SetFreeMid, &TMarlune::FreeMid, 1.3},
    {"FreeAft", &TMarlune::SetFreeAft, &TMarlune::FreeAft, 1.25},
    {"BowCurvature", &TMarlune::SetBowCurvature, &TMarlune::BowCurvature, 5},
    {"ForeFoot", &TMarlune::SetForeFoot, &TMarlune::ForeFoot, 0.25},
    {"TransomAngle", &TMarlune::SetTransomAngle, &TMarlune::TransomAngle, 25},
    {"FlareAngle", &TMarlune::SetFlareAngle, &TMarlune::FlareAngle, 5},
    {"Cx5", &TMarlune::SetCx5, &TMarlune::Cx5, 0.8},
    {"Cx15", &TMarlune::SetCx15, &TMarlune::Cx15, 0.7},
};

TEST(MarluneGenerator, AnEqualValueInvalidatesNothingAndAChangeInvalidatesOnce) {
  TMarlune M;
  M.Update();
  int Invalidations = 0;
  M.SetOnInvalidate([&](TMarlune*) { ++Invalidations; });
  for (const auto& S : Setters) {
    SCOPED_TRACE(S.Name);
    (M.*S.Set)((M.*S.Get)());
    EXPECT_TRUE(M.Updated());
    EXPECT_EQ(Invalidations, 0);
  }
  for (const auto& S : Setters) {
    SCOPED_TRACE(S.Name);
    TMarlune N;
    N.Update();
    int Count = 0;
    N.SetOnInvalidate([&](TMarlune*) { ++Count; });
    (N.*S.Set)(S.Other);
    EXPECT_EQ((N.*S.Get)(), S.Other);
    EXPECT_FALSE(N.Updated());
    EXPECT_EQ(Count, 1);
  }
}

TEST(MarluneGenerator, MirroringChangesNoGeometry) {
  TMarlune Plain, Mirrored;
  Mirrored.SetMirrored(true);
  Plain.Update();
  Mirrored.Update();
  EXPECT_TRUE(Mirrored.SheerLine().Mirrored());
  EXPECT_FALSE(Mirrored.Profile().Mirrored());
  for (int I = 0; I < 7; ++I)
    for (int J = 0; J < 6; ++J) {
      const TMVector A = Plain.VectorAt(I, J), B = Mirrored.VectorAt(I, J);
      EXPECT_EQ(A.X, B.X);
      EXPECT_EQ(A.Y, B.Y);
      EXPECT_EQ(A.Z, B.Z);
    }
  // Setting it on a generated hull leaves it generated.
  Plain.SetMirrored(true);
  EXPECT_TRUE(Plain.Updated());
}

TEST(MarluneGenerator, MidshipCoefficientClearsTheQuarterPointsOfTheDiagonals) {
  TMarlune M;
  M.Update();
  for (TDiagonal* D : {&M.Diagonal1(), &M.Diagonal2(), &M.Diagonal3()}) {
    ASSERT_GE(D->IndexOfStation(5), 0);
    ASSERT_GE(D->IndexOfStation(15), 0);
  }
  M.SetCm(0.74);
  for (TDiagonal* D : {&M.Diagonal1(), &M.Diagonal2(), &M.Diagonal3()}) {
    EXPECT_EQ(D->IndexOfStation(5), -1);
    EXPECT_EQ(D->IndexOfStation(15), -1);
    EXPECT_GE(D->IndexOfStation(10), 0);
  }
  EXPECT_FALSE(M.Updated());
  EXPECT_FALSE(M.MidSection().Updated());
  EXPECT_TRUE(M.Profile().Updated());
  EXPECT_TRUE(M.Waterline().Updated());
  // Regenerated, the hull meets the new coefficient.
  const double Vt = M.Lwl() * M.Tc() * M.Bwl() * M.Cp() * 0.74;
  M.Update();
  EXPECT_NEAR(PolygonVolume(M).Volume, Vt, 1e-4 * Vt);
}

TEST(MarluneGenerator, ProgressTextsReachTheHandler) {
  TMarlune M;
  std::vector<std::string> Texts;
  M.SetOnMessage([&](const std::string& T) {
    if (std::find(Texts.begin(), Texts.end(), T) == Texts.end())
      Texts.push_back(T);
  });
  M.Update();
  const std::vector<std::string> Expected = {"Update Profile",
                                             "Update Sheerline",
                                             "Update Waterline",
                                             "Updating Mid Section",
                                             "Update Ap",
                                             "Updating Aft Quarter Section",
                                             "Updating Forward Quarter Section",
                                             "Update Transom"};
  EXPECT_EQ(Texts, Expected);
}

TEST(MarluneGenerator, ParameterTable) {
  TMarlune M;
  const TParameters& P = M.Parameters();
  ASSERT_EQ(P.Count(), 19);
  const struct {
    const char *Name, *Caption, *Category, *Unit;
    double Default;
  } Rows[] = {{"LOA", "Length Overall", "Main Dimensions", "m", 12},
              {"LWL", "Waterline Length", "Main Dimensions", "m", 10},
              {"FwdOverhang", "Fwd Overhang", "Main Dimensions", "m", 0.9},
              {"BMax", "Maximum Beam", "Main Dimensions", "m", 3.25},
              {"BWL", "Waterline Beam", "Main Dimensions", "m", 3.17},
              {"BTransom", "Transom Beam", "Main Dimensions", "m", 2},
              {"Draught", "Draught", "Main Dimensions", "m", 0.57},
              {"Cp", "Cp", "Hydrostatics", "", 0.57},
              {"Cm", "Cm", "Hydrostatics", "", 0.752},
              {"Cwp", "Cwp", "Hydrostatics", "", 0.73},
              {"LCB", "LCB", "Hydrostatics", "%", 53},
              {"LCF", "LCF", "Hydrostatics", "%", 55},
              {"FreeBow", "Bow Freeboard", "Deck Freeboard", "m", 1.5},
              {"FreeMid", "Midship Freeboard", "Deck Freeboard", "m", 1.35},
              {"FreeAft", "Aft Freeboard", "Deck Freeboard", "m", 1.3},
              {"BowCurvature", "Bow Curvature", "Styling", "Deg", 0},
              {"ForefootLength", "Forefoot Length", "Styling", "m", 0.2},
              {"TransomAngle", "Transom Angle", "Styling", "Deg", 30},
              {"FlareAngleAP", "Flare Angle at AP", "Styling", "Deg", 0}};
  for (int I = 0; I < 19; ++I) {
    SCOPED_TRACE(Rows[I].Name);
    const TParameter* Q = P.GetParameter(I);
    EXPECT_EQ(Q->Name(), Rows[I].Name);
    EXPECT_EQ(Q->Caption(), Rows[I].Caption);
    EXPECT_EQ(Q->Category(), Rows[I].Category);
    EXPECT_EQ(Q->Units(), Rows[I].Unit);
    EXPECT_EQ(Q->DecimalPlaces(), 3);
    EXPECT_EQ(std::get<double>(Q->Value()), Rows[I].Default);
  }
  EXPECT_EQ(M.Cx5(), 0.75);
  EXPECT_EQ(M.Cx15(), 0.75);
  // Writing through the parameter reaches the setter and its invalidation.
  P.GetParameterByName("Draught")->SetValue(0.62);
  EXPECT_EQ(M.Tc(), 0.62);
  EXPECT_FALSE(M.Profile().Updated());
  EXPECT_EQ(std::get<std::string>(M.GetParameterValue("Keel")), "Keel not found");
  M.SetParameterValue("Keel", 3.0);
  EXPECT_EQ(M.Tc(), 0.62);
}

TEST(MarluneGenerator, CopyGeneratesTheSameHull) {
  TMarlune M;
  M.SetCp(0.58);
  M.SetFlareAngle(8);
  M.SetMirrored(true);
  M.Update();
  std::unique_ptr<TMarlune> C = M.CopyMarlune();
  EXPECT_EQ(C->Cp(), M.Cp());
  EXPECT_EQ(C->FlareAngle(), 8);
  EXPECT_TRUE(C->Mirrored());
  for (int I = 0; I < 7; ++I)
    for (int J = 0; J < 6; ++J)
      EXPECT_EQ(C->VectorAt(I, J).Z, M.VectorAt(I, J).Z);
}

TEST(MarluneHydrostaticMatch, StopsAtItsPassLimitAndMinimisesTheError) {
  for (int Limit : {1, 2}) {
    SCOPED_TRACE(Limit);
    TMarlune M;
    M.SetMatchPassLimit(Limit);
    int Iterations = 0;
    M.SetOnIteration([&](double, double, double, double, double) { ++Iterations; });
    const double Cp = M.Cp(), LCB = M.LCB();
    TConsoleLines Console;
    M.Update();
    ASSERT_EQ(Console.Lines.size(), 1u);
    EXPECT_EQ(Console.Lines[0], "Marlune hydrostatics not matched after " + std::to_string(Limit) +
                                    " passes: minimising the error instead");
    // The minimisation ran after the passes and left a hull close to what was asked for.
    EXPECT_GT(Iterations, 1 + Limit);
    EXPECT_NEAR(M.CalculatedCP(), Cp, 0.01);
    EXPECT_NEAR(M.CalculatedLCBPercentage(), LCB, 1.0);
    EXPECT_EQ(M.Cp(), M.CalculatedCP());
    EXPECT_EQ(M.LCB(), M.CalculatedLCBPercentage());
    // What the parameters show is what the hull measures.
    const TVolumeAndCentre P = PolygonVolume(M);
    EXPECT_NEAR(P.Volume, M.CalculatedVolume(), 1e-4 * P.Volume);
  }
  EXPECT_EQ(TMarlune().MatchPassLimit(), 50);
}

TEST(MarluneHydrostaticMatch, UnreachableCentreEndsInTheMinimisation) {
  // A centre of buoyancy far forward asks for negative areas aft: the quarters cannot follow.
  TMarlune M;
  M.SetLCB(20);
  TConsoleLines Console;
  M.Update();
  EXPECT_TRUE(Console.Lines.empty());
  EXPECT_TRUE(M.Updated());
  EXPECT_EQ(M.LCB(), M.CalculatedLCBPercentage());
  EXPECT_GT(M.LCB(), 20);
  EXPECT_NEAR(PolygonVolume(M).X, M.CalculatedLCB(), 1e-4 * M.Lwl());
}

TEST(MarluneFailedGeneration, StaysFailedUntilRetriedOrChanged) {
  TMarlune M;
  M.SetLwl(0);
  const std::string Message = MessageOf([&] { M.Update(); });
  ASSERT_NE(Message, "(no exception)");
  EXPECT_TRUE(M.Failed());
  EXPECT_FALSE(M.Updated());

  // Drawing shows what there is without generating again.
  int Texts = 0;
  M.SetOnMessage([&](const std::string&) { ++Texts; });
  RecordingGraphics View;
  M.DrawCurves(View);
  M.DrawConstruction(View);
  EXPECT_EQ(Texts, 0);
  EXPECT_TRUE(M.Failed());

  // An explicit update tries again and fails the same way.
  EXPECT_EQ(MessageOf([&] { M.Update(); }), Message);
  EXPECT_GT(Texts, 0);
  EXPECT_TRUE(M.Failed());

  // A parameter change clears the mark. The limits applied on the way lowered the beams and the
  // aft freeboard to nothing; sound values all round then generate.
  M.SetLwl(10);
  EXPECT_FALSE(M.Failed());
  EXPECT_EQ(M.Bwl(), 0);
  M.AssignMarlune(TMarlune());
  M.Update();
  EXPECT_TRUE(M.Updated());
  EXPECT_FALSE(M.Failed());
  const double Vt = 10 * 0.57 * 3.17 * 0.57 * 0.752;
  EXPECT_NEAR(PolygonVolume(M).Volume, Vt, 1e-4 * Vt);
}

TEST(MarluneFailedGeneration, DrawingThatMeetsTheFailureReportsItOnce) {
  TMarlune M;
  M.SetLwl(0);
  hulvane::testing::RecordingGraphics View;
  TConsoleLines Console;
  EXPECT_NO_THROW(M.DrawCurves(View));
  EXPECT_TRUE(M.Failed());
  ASSERT_EQ(Console.Lines.size(), 1u);
  EXPECT_NO_THROW(M.DrawCurves(View));
  EXPECT_NO_THROW(M.DrawConstruction(View));
  EXPECT_EQ(Console.Lines.size(), 1u);
  EXPECT_EQ(MessageOf([&] { M.Update(); }), Console.Lines[0]);
}

TEST(MarluneGenerator, DrawingShowsTheCurves) {
  TMarlune M;
  M.SetMirrored(true);
  RecordingGraphics View;
  M.DrawCurves(View);
  EXPECT_TRUE(M.MidSection().Updated());
  EXPECT_FALSE(M.Updated());
  const int Plain = static_cast<int>(View.Items.size());
  EXPECT_GT(Plain, 25);
  RecordingGraphics Construction;
  M.DrawConstruction(Construction);
  EXPECT_GT(Construction.Count(RecordingGraphics::kHandle), 0);
  RecordingGraphics Preview;
  M.PreviewDraw(Preview);
  EXPECT_EQ(Preview.Items.size() % 2, 0u);
  std::unique_ptr<TPolyline> Points = M.SelectPoints();
  EXPECT_EQ(Points->Count(), M.SheerLine().Curve().Count() + M.Profile().Curve().Count() +
                                 M.Waterline().Curve().Count() + 21 * 6 + 6 + M.Count());
}

} // namespace
} // namespace hulvane
