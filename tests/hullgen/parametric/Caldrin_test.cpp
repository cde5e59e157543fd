// The ship-hull generator: its named parameters, limits and change of length, the construction
// curves and column stations, the generated control net measured against the dimensions it was
// given, and its text block.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "foundation/Exception.h"
#include "foundation/TestSupport.h"
#include "foundation/ZtWinTools.h"
#include "hullgen/parametric/Caldrin.h"

namespace hulvane {
namespace caldrin_tests {

// Copies the names out in list order. The result is a snapshot: a change of bow shape alters the
// list, so tests that switch the bow have to call this again before looking names up.
std::vector<std::string> ParameterNames(const TCaldrin& C) {
  std::vector<std::string> R;
  for (int I = 0; I < C.Parameters().Count(); ++I)
    R.push_back(C.Parameters().GetParameter(I)->Name());
  return R;
}

// Adds a test failure and returns 0 when the value holds another type, such as the "not found"
// text of an unknown name, so the calling test runs on instead of ending in a variant exception.
double AsDouble(const TParameterValue& V) {
  if (const double* D = std::get_if<double>(&V))
    return *D;
  ADD_FAILURE() << "not a number";
  return 0;
}

// Calls the setters directly and reads the stored value back by name. A value past a limit is cut
// to that limit: bilge radius 15 becomes 9.5, because the depth 9.5 is less than half the beam,
// 10. Bulb length 10 becomes 3, which is 1.5 times the overhang of 2.
TEST(CaldrinParameters, SettersHoldTheirLimits) {
  struct TCase {
    const char* Name;
    double Value;
    double Stored;
  };
  // Beam 20, depth 9.5, overhang 2 and draught 4.172 from the defaults.
  const TCase Cases[] = {
      {"BilgeRadius", 15, 9.5},     {"BilgeRadius", 12, 9.5}, {"BilgeRadius", -1, 0},
      {"BilgeRadius", 3, 3},        {"BulbLength", 10, 3},     {"BulbLength", -2, 0},
      {"StemOverhang", 6, 4.172},   {"StemOverhang", -1, 0},   {"BowCurvature", -250, -100},
      {"BowCurvature", 250, 100},   {"BowCurvature", -40, -40}, {"ForeFootRadius", 9, 4.172},
      {"ForeFootRadius", -3, 0},    {"Beam", -5, -5},
  };
  // The setters themselves (as the change of length and other code call them) hold the limits.
  const std::map<std::string, void (TCaldrin::*)(double)> Setters = {
      {"BilgeRadius", &TCaldrin::SetBilgeRadius},   {"BulbLength", &TCaldrin::SetBulbLength},
      {"StemOverhang", &TCaldrin::SetForeOverHang}, {"BowCurvature", &TCaldrin::SetBowCurvature},
      {"ForeFootRadius", &TCaldrin::SetForeFootRadius}, {"Beam", &TCaldrin::SetBeam}};
  for (const TCase& C : Cases) {
    // A new ship for each row, since the limits depend on other dimensions and a value left by an
    // earlier row could move them.
    TCaldrin Ship;
    // The bow shape has to suit the row before the value is read by name: BulbLength is listed
    // only with a bulb, ForeFootRadius only without one.
    Ship.SetHasBulb(std::string(C.Name) == "BulbLength");
    (Ship.*Setters.at(C.Name))(C.Value);
    EXPECT_DOUBLE_EQ(AsDouble(Ship.GetParameterValue(C.Name)), C.Stored) << C.Name << " " << C.Value;
  }
}

TEST(CaldrinParameters, ValuesBeyondALimitAreRefusedByNameNamingTheBound) {
  // The panel and scripts set parameters by name: a value a setter would cut to its limit is
  // refused whole with the bound named, and the ship keeps its value. Beam 20, depth 9.5,
  // overhang 2 and draught 4.172 from the defaults.
  const struct {
    const char* Name;
    double Value;
    const char* Refusal; // empty: taken
  } Cases[] = {
      {"BilgeRadius", 12, "Bilge Radius 12.000 m refused: it must be at most the Depth (9.500 m)"},
      {"BilgeRadius", -1, "Bilge Radius -1.000 m refused: it must be at least 0 m"},
      {"BilgeRadius", 3, ""},
      {"StemOverhang", 6, "Stem Overhang 6.000 m refused: it must be at most the Draught (4.172 m)"},
      {"StemOverhang", 4.172, ""},
      {"BowCurvature", 250, "Bow Curvature 250.000 % refused: it must be between -100 % and 100 %"},
      {"BowCurvature", -100, ""},
      {"BulbLength", 10, "Bulb Length 10.000 m refused: it must be at most 1.5 times the Stem Overhang (3.000 m)"},
      {"BulbLength", -2, "Bulb Length -2.000 m refused: it must be at least 0 m"},
      {"ForeFootRadius", 9, "Forefoot Radius 9.000 m refused: it must be at most the Draught (4.172 m)"},
      {"Beam", -5, ""},
  };
  for (const auto& C : Cases) {
    TCaldrin Ship;
    Ship.SetHasBulb(std::string(C.Name) == "BulbLength");
    // Taken after the bow shape is set and before the write, so it is the value a refused write
    // must leave in place.
    const double Before = AsDouble(Ship.GetParameterValue(C.Name));
    // Stays empty when nothing is thrown, which is what a row with an empty refusal expects. One
    // comparison therefore covers both taken and refused values.
    std::string Refused;
    try {
      Ship.SetParameterValue(C.Name, TParameterValue{C.Value});
    } catch (const Exception& E) {
      Refused = E.what();
    }
    EXPECT_EQ(Refused, C.Refusal) << C.Name << " = " << C.Value;
    // A taken value must be stored exactly as given, and a refused one must leave the earlier
    // value. A value quietly cut to its limit would fail here even if the message were right.
    EXPECT_DOUBLE_EQ(AsDouble(Ship.GetParameterValue(C.Name)), Refused.empty() ? C.Value : Before) << C.Name;
  }
  // Half the beam bounds the bilge radius of a ship broader than deep.
  TCaldrin Narrow;
  // Half of 8 is 4, which is less than the depth of 9.5, so the beam now sets the limit and the
  // message has to name it instead of the depth.
  Narrow.SetBeam(8);
  // Checked apart from the message below, because the try block there would pass silently if
  // nothing were thrown.
  EXPECT_THROW(Narrow.SetParameterValue("BilgeRadius", TParameterValue{5.0}), Exception);
  try {
    Narrow.SetParameterValue("BilgeRadius", TParameterValue{5.0});
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "Bilge Radius 5.000 m refused: it must be at most half the Beam (4.000 m)");
  }
}

// Switching to a bulb puts BulbLength and BulbRadius in the list right after StemOverhang and
// takes ForeFootRadius out, so the count goes from 25 to 26. Switching back restores 25.
TEST(CaldrinParameters, TheListFollowsTheBowShape) {
  TCaldrin Ship;
  std::vector<std::string> Names = ParameterNames(Ship);
  ASSERT_EQ(Names.size(), 25u);
  // Captures Names by reference, so it searches the current contents after Names is reassigned. A
  // name that is absent gives Names.size(), which the checks for missing parameters rely on.
  const auto At = [&](const std::string& N) { return std::find(Names.begin(), Names.end(), N) - Names.begin(); };
  EXPECT_EQ(At("ForeFootRadius"), At("StemOverhang") + 1);
  EXPECT_EQ(At("BulbLength"), static_cast<long>(Names.size()));
  EXPECT_EQ(Ship.Parameters().GetParameter(At("HasBulb"))->ParameterType(), ptBoolean);

  Ship.SetParameterValue("HasBulb", true);
  Names = ParameterNames(Ship);
  ASSERT_EQ(Names.size(), 26u);
  EXPECT_EQ(At("BulbLength"), At("StemOverhang") + 1);
  EXPECT_EQ(At("BulbRadius"), At("StemOverhang") + 2);
  EXPECT_EQ(At("ForeFootRadius"), static_cast<long>(Names.size()));
  EXPECT_EQ(std::get<bool>(Ship.GetParameterValue("HasBulb")), true);
  EXPECT_EQ(Ship.BowShapeAsString(), "Bulb");

  // The same value again leaves the list (the very parameter objects) alone.
  TParameter* First = Ship.Parameters().GetParameter(0);
  Ship.SetParameterValue("HasBulb", true);
  // Compares addresses, not names: a caller holding a parameter pointer depends on the list not
  // being rebuilt when the bow shape does not change.
  EXPECT_EQ(Ship.Parameters().GetParameter(0), First);

  Ship.SetBowShapeAsString("nobulb");
  EXPECT_FALSE(Ship.HasBulb());
  EXPECT_EQ(ParameterNames(Ship).size(), 25u);
}

// Reading an unknown name yields a text value in place of a number, and writing one does nothing.
// The write is checked by comparing the ship's whole text block before and after, so a change to
// some other parameter would show too.
TEST(CaldrinParameters, UnknownNamesAreReportedOrIgnored) {
  TCaldrin Ship;
  EXPECT_EQ(std::get<std::string>(Ship.GetParameterValue("Freeboard")), "Freeboard not found");
  std::ostringstream Before, After;
  Ship.WriteDataToFile(Before);
  Ship.SetParameterValue("Freeboard", 3.0);
  Ship.WriteDataToFile(After);
  EXPECT_EQ(Before.str(), After.str());
  // Names are compared exactly.
  EXPECT_EQ(std::get<std::string>(Ship.GetParameterValue("beam")), "beam not found");
}

// The length goes from the default 100 to 200, so the listed dimensions must come out at twice
// those of an untouched ship. Old supplies the defaults, which keeps the table free of figures.
TEST(CaldrinParameters, DoublingTheLengthScalesAGeosim) {
  TCaldrin Ship, Old;
  Ship.SetLbp(200);
  struct TLength {
    const char* Name;
    double (TCaldrin::*Get)() const;
  };
  // Getters whose results scale with the length. StFullNess belongs here although
  // ParallelDeckFullNess, checked further down, does not scale.
  const TLength Lengths[] = {
      {"Beam", &TCaldrin::Beam},
      {"Depth", &TCaldrin::Depth},
      {"BilgeRadius", &TCaldrin::BilgeRadius},
      {"BowRadiusAtDeck", &TCaldrin::BowRadiusAtDeck},
      {"ParallelDeckF", &TCaldrin::ParallelDeckF},
      {"ParallelDeckA", &TCaldrin::ParallelDeckA},
      {"ParallelDeck", &TCaldrin::ParallelDeck},
      {"ForeOverHang", &TCaldrin::ForeOverHang},
      {"Draught", &TCaldrin::Draught},
      {"StemRadius", &TCaldrin::StemRadius},
      {"BulbLength", &TCaldrin::BulbLength},
      {"BulbRadius", &TCaldrin::BulbRadius},
      {"ForeFootRadius", &TCaldrin::ForeFootRadius},
      {"TransomImmersion", &TCaldrin::TransomImmersion},
      {"TransomBeam", &TCaldrin::TransomBeam},
      {"TransomRadius", &TCaldrin::TransomRadius},
      {"TransomBehindAP", &TCaldrin::TransomBehindAP},
      {"StRootHeight", &TCaldrin::StRootHeight},
      {"StShaftHeight", &TCaldrin::StShaftHeight},
      {"StBossToRoot", &TCaldrin::StBossToRoot},
      {"StFlatOfBottomStart", &TCaldrin::StFlatOfBottomStart},
      {"StBossRadius", &TCaldrin::StBossRadius},
      {"StIntermeadiateHeight", &TCaldrin::StIntermeadiateHeight},
      {"StBossStart", &TCaldrin::StBossStart},
      {"StFullNess", &TCaldrin::StFullNess},
  };
  for (const TLength& L : Lengths)
    EXPECT_NEAR((Ship.*L.Get)(), 2 * (Old.*L.Get)(), 1e-9) << L.Name;
  EXPECT_DOUBLE_EQ(Ship.StemRadius(), 0.2);
  // Curvatures and the deck fullness describe shape, not size, so they are held to fixed figures
  // instead of being doubled.
  EXPECT_DOUBLE_EQ(Ship.BowCurvature(), 15);
  EXPECT_DOUBLE_EQ(Ship.TransomCurvature(), 50);
  EXPECT_DOUBLE_EQ(Ship.ParallelDeckFullNess(), 8);
  EXPECT_DOUBLE_EQ(Ship.BeamAtTransom(), 12);
}

// The side deck keeps its proportion to the flat of side, measured from the nearer end of the
// ship. Forward that end is 100 + 2 = 102: the flat of side moves from 60 to 70, so the deck end
// at 76 moves to 102 - 32 * 26 / 42 = 82.19. The parallel deck is the difference of its two ends,
// 82.19 - 24 = 58.19.
TEST(CaldrinParameters, MovingTheFlatOfSideMovesTheSideDeck) {
  TCaldrin Ship;
  Ship.SetFlatOfSideBow(70);
  EXPECT_NEAR(Ship.ParallelDeckF(), (70 - 102.0) * ((76 - 102.0) / (60 - 102.0)) + 102, 1e-9);
  EXPECT_NEAR(Ship.ParallelDeckF(), 82.1904761904762, 1e-9);
  EXPECT_NEAR(Ship.ParallelDeck(), 58.1904761904762, 1e-9);
  TCaldrin Aft;
  Aft.SetFlatOfSideAft(30);
  // XMin = -5: (30 + 5) * (24 + 5) / (40 + 5) - 5.
  EXPECT_NEAR(Aft.ParallelDeckA(), 35.0 * 29 / 45 - 5, 1e-9);
  // The forward end stays at 76 when only the aft flat of side moves. The aft end goes from 24 to
  // about 17.56, which gives a parallel deck of about 58.44.
  EXPECT_NEAR(Aft.ParallelDeck(), 76 - Aft.ParallelDeckA(), 1e-9);
}

TEST(CaldrinStations, DefaultsGiveTheKnownStations) {
  TCaldrin Ship;
  EXPECT_NEAR(Ship.FOSAftVirtual(), 31.10143, 1e-5);
  EXPECT_NEAR(Ship.FOSBowVirtual(), 63.42429, 1e-5);
  EXPECT_EQ(Ship.FirstBowColumn(), 14);
  EXPECT_EQ(Ship.NumColumns(), 23);
  // Stops the test if the column list is shorter than expected, since the loops below index into
  // it.
  ASSERT_EQ(Ship.ColCount(), 23);
  // The even spacing of the columns that start at 2.83. Column 10, written as 40.975 in the table,
  // continues the same run: 2.83 + 7 * 5.44929 = 40.97503, within the tolerance.
  const double G = 5.44929;
  const double Expected[] = {-5, -2.385, 0.23, 2.83, 2.83 + G, 2.83 + 2 * G, 2.83 + 3 * G, 2.83 + 4 * G,
                             2.83 + 5 * G, 2.83 + 6 * G, 40.975};
  for (int I = 0; I <= 10; ++I)
    EXPECT_NEAR(Ship.GetColumn(I)->X(), Expected[I], 1e-4) << I;
  // Six evenly spaced stations from the first bow column, number 14, to 94.5. The step is (94.5 -
  // 64.44929) / 5 = 6.01014.
  const double Bow[] = {64.44929, 70.45943, 76.46957, 82.47971, 88.48986, 94.5};
  for (int K = 0; K < 6; ++K)
    EXPECT_NEAR(Ship.GetColumn(14 + K)->X(), Bow[K], 1e-4) << 14 + K;
  // The intermediate columns divide the run from column 10 to the first bow column evenly.
  for (int I = 11; I <= 14; ++I)
    EXPECT_NEAR(Ship.GetColumn(I)->X() - Ship.GetColumn(I - 1)->X(), (64.44929 - 40.975) / 4, 1e-4);
}

// The setters do not throw when the dimensions leave no room. They record the problem in
// CurvesError, and Calc is what throws, with the same text. Correcting the dimensions clears the
// error.
TEST(CaldrinStations, ANegativeColumnCountFailsTheGeneration) {
  TCaldrin Ship;
  // A long stern overhang and the flat of side shrunk to midships: the run's evenly spaced
  // columns reach past the start of the entrance.
  Ship.SetTransomBehindAP(40);
  Ship.SetFlatOfSideAft(50);
  // Checked before the last change to show that the first two settings still leave room and that
  // it is the forward flat of side that tips the balance.
  EXPECT_EQ(Ship.CurvesError(), "");
  Ship.SetFlatOfSideBow(50);
  EXPECT_NE(Ship.CurvesError().find("no room for the columns"), std::string::npos) << Ship.CurvesError();
  try {
    Ship.Calc();
    // FAIL records the failure and returns from the test, so reaching it is not mistaken for the
    // expected exception.
    FAIL() << "generated";
  } catch (const std::exception& E) {
    EXPECT_NE(std::string(E.what()).find("no room for the columns"), std::string::npos) << E.what();
  }
  // A sound value again generates.
  Ship.SetTransomBehindAP(5);
  // The aft flat of side stays at 50: restoring the stern overhang and the forward end is enough
  // to make room again.
  Ship.SetFlatOfSideBow(60);
  EXPECT_EQ(Ship.CurvesError(), "");
  EXPECT_NO_THROW(Ship.Calc());
}

// Varies overhang, curvature and bow type, and checks the points that must hold for each
// combination: point 6 on the waterline at the length, and point 11 at the deck, forward of it by
// the overhang.
TEST(CaldrinCurves, StemRunsFromTheWaterlineToTheDeck) {
  struct TCase {
    double Overhang, Curvature;
    bool Bulb;
  };
  const TCase Cases[] = {{2, 15, false}, {0, 15, false}, {0, -60, false}, {3, 0, true}, {1, 80, true}};
  for (const TCase& C : Cases) {
    TCaldrin Ship;
    Ship.SetHasBulb(C.Bulb);
    Ship.SetForeOverHang(C.Overhang);
    Ship.SetBowCurvature(C.Curvature);
    const TBSpline& S = Ship.Stem();
    ASSERT_EQ(S.Count(), 12);
    const int W = 6; // the waterline point, local origin
    EXPECT_NEAR(S.GetPoint(W)->X, 100, 1e-9);
    EXPECT_NEAR(S.GetPoint(W)->Z, 4.172, 1e-9);
    EXPECT_NEAR(S.GetPoint(11)->X, 100 + C.Overhang, 1e-9);
    EXPECT_NEAR(S.GetPoint(11)->Z, 9.5, 1e-9);
    for (int I = 0; I < 12; ++I)
      EXPECT_EQ(S.GetPoint(I)->Y, 0);
    // With no overhang or no curvature the upper part must be straight. For overhang 3 and
    // curvature 0, a point at Z 6.836, halfway from 4.172 to 9.5, has X 101.5. With overhang 0
    // each X is 100, whatever the curvature.
    if (C.Overhang == 0 || C.Curvature == 0) {
      for (int I = W; I <= 11; ++I) // straight: every upper point on the line from (L, T) to (XMax, H)
        EXPECT_NEAR(S.GetPoint(I)->X, 100 + C.Overhang * (S.GetPoint(I)->Z - 4.172) / (9.5 - 4.172), 1e-9) << I;
    }
    if (C.Bulb) {
      EXPECT_NEAR(S.GetPoint(1)->X, 100, 1e-9);
      EXPECT_NEAR(S.GetPoint(0)->Z, 0, 1e-9);
      // The lowest point lies where the straight line from the deck through the waterline point
      // meets the baseline. For overhang 3 that is 103 - 9.5 * 3 / 5.328 = 97.651.
      EXPECT_NEAR(S.GetPoint(0)->X, 100 + C.Overhang - 9.5 * C.Overhang / (9.5 - 4.172), 1e-9);
      // The bulb length is asked of the ship because its limit follows the overhang, which differs
      // between the two bulb rows.
      EXPECT_NEAR(S.GetPoint(2)->X, 100 + Ship.BulbLength(), 1e-9);
    }
  }
}

// The first seven points coincide on the centreline at the transom's lowest height, and the other
// five lead to the deck corner at half-breadth 6 and depth 9.5. Curvature moves the points between
// those ends to one side of the straight diagonal.
TEST(CaldrinCurves, TransomRunsFromItsLowestPointToTheDeckCorner) {
  for (double Curvature : {0.0, 50.0, -30.0}) {
    TCaldrin Ship;
    Ship.SetTransomCurvature(Curvature);
    const TBSpline& T = Ship.Transom();
    ASSERT_EQ(T.Count(), 12);
    for (int I = 0; I < 7; ++I) {
      EXPECT_NEAR(T.GetPoint(I)->Y, 0, 1e-12);
      EXPECT_NEAR(T.GetPoint(I)->Z, 5.032, 1e-12);
    }
    EXPECT_NEAR(T.GetPoint(11)->Y, 6, 1e-9);
    EXPECT_NEAR(T.GetPoint(11)->Z, 9.5, 1e-9);
    for (int I = 0; I < 12; ++I) {
      EXPECT_EQ(T.GetPoint(I)->X, -5);
      // Signed distance below the diagonal: 0 when straight, outwards-down when positive.
      const TRPoint& P = *T.GetPoint(I);
      // Cross product of the diagonal with the vector from its lower end, divided by the
      // diagonal's length. A point at Y 6, Z 5.032 lies straight below the corner and gives 6 *
      // 4.468 / 7.481 = 3.58, so positive means below and outwards.
      const double Side = (P.Y * (9.5 - 5.032) - (P.Z - 5.032) * 6) / std::hypot(6, 9.5 - 5.032);
      if (Curvature == 0) {
        EXPECT_NEAR(Side, 0, 1e-9);
      } else if (I > 7 && I < 11) {
        // The product is positive only when distance and curvature have the same sign, so one
        // check serves both directions. The coincident points and the deck corner are left out
        // because their distance is 0.
        EXPECT_GT(Side * Curvature, 0) << I;
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The generated surface against its dimensions

struct THull {
  const char* Name;
  double Lbp, Beam, Depth, Draught, Bilge;
  bool Bulb;
};

const THull Hulls[] = {
    {"defaults", 100, 20, 9.5, 4.172, 2.05, false},
    {"bulb", 100, 20, 9.5, 4.172, 2.05, true},
    {"beamier", 100, 24, 11, 6, 3, false},
    {"longer with bulb", 160, 26, 14, 8, 2.5, true},
};

// The order matters. Setting the length rescales the other dimensions, so it comes before them: at
// 160 the default beam of 20 becomes 32 and is then replaced by the row's 26. The bilge radius
// goes last because beam and depth limit it. Dimensions that are not set here, such as the stem
// overhang, keep their scaled values.
void Build(TCaldrin& Ship, const THull& H) {
  Ship.SetHasBulb(H.Bulb);
  Ship.SetLbp(H.Lbp);
  Ship.SetBeam(H.Beam);
  Ship.SetDepth(H.Depth);
  Ship.SetDraught(H.Draught);
  Ship.SetBilgeRadius(H.Bilge);
  Ship.Calc();
}

// Runs the visual generator for its messages and gauge steps, then a plain ship for the net. In
// the net, column 0 must match the transom, columns 21 and 22 the stem, and columns 9 to 14 the
// midship section.
TEST(CaldrinSurface, DefaultNetHoldsTheConstructionColumns) {
  TCaldrin Ship;
  std::vector<std::string> Messages;
  struct TProgress : TCaldrinVisual {};
  TCaldrinVisual Visual;
  std::vector<int> Gauges;
  // The callbacks have to be in place before Calc, since progress is reported while it runs.
  Visual.SetOnMessage([&](const std::string& S) { Messages.push_back(S); });
  Visual.SetOnGauge([&](int I) { Gauges.push_back(I); });
  Visual.Calc();
  EXPECT_EQ(Messages, (std::vector<std::string>{"Creating Curves", "Creating Columns", "Creating Mesh",
                                                "\u00AB\u00AB Hull Complete \u00BB\u00BB"}));
  EXPECT_EQ(Gauges, (std::vector<int>{0, 10, 15, 17, 19, 21, 23, 25, 27, 33, 38, 45, 50, 55, 60, 66, 80, 100}));

  Ship.Calc();
  ASSERT_EQ(Ship.NumU(), 23);
  ASSERT_EQ(Ship.NumV(), 12);
  EXPECT_EQ(Ship.OrderU(), 4);
  EXPECT_EQ(Ship.OrderV(), 4);
  // The transom's first seven points coincide, so the lower seven rows of column 0 collapse into
  // one point.
  for (int R = 0; R <= 6; ++R) {
    EXPECT_NEAR(Ship.PointAt(0, R).X, -5, 1e-9);
    EXPECT_NEAR(Ship.PointAt(0, R).Y, 0, 1e-9);
    EXPECT_NEAR(Ship.PointAt(0, R).Z, 5.032, 1e-9);
  }
  for (int R = 0; R < 12; ++R) {
    EXPECT_EQ(Ship.PointAt(22, R).X, Ship.Stem().GetPoint(R)->X);
    EXPECT_EQ(Ship.PointAt(22, R).Z, Ship.Stem().GetPoint(R)->Z);
    EXPECT_EQ(Ship.PointAt(21, R).X, Ship.Stem().GetPoint(R)->X);
    EXPECT_EQ(Ship.PointAt(21, R).Z, Ship.Stem().GetPoint(R)->Z);
    // Half-breadth just inside the stem: 0 at the foot and the stem radius 0.1 up to the waterline
    // row. Above that it grows with the square of the height fraction and reaches 0.1 + 2.6175 =
    // 2.7175 at the deck.
    EXPECT_NEAR(Ship.PointAt(21, R).Y, R == 0 ? 0 : R <= 6 ? 0.1 : 0.1 + 5.235 / 2 * std::pow((Ship.Stem().GetPoint(R)->Z - 4.172) / (9.5 - 4.172), 2), 1e-9) << R;
    for (int C = 9; C <= 14; ++C) {
      EXPECT_DOUBLE_EQ(Ship.PointAt(C, R).X, Ship.GetColumn(C)->X());
      EXPECT_DOUBLE_EQ(Ship.PointAt(C, R).Y, Ship.MidSection().GetPoint(R)->Y);
      EXPECT_DOUBLE_EQ(Ship.PointAt(C, R).Z, Ship.MidSection().GetPoint(R)->Z);
    }
  }
  // Each generation starts the blending splines afresh.
  const int Splines = Ship.BlendingSplines().Count();
  // Without this, the comparison after the second Calc would also hold for an empty list.
  EXPECT_GT(Splines, 0);
  Ship.Calc();
  EXPECT_EQ(Ship.BlendingSplines().Count(), Splines);
}

// Lengthening the bulb moves its column aft by three times the change but leaves its half-breadth
// alone. The two lengths lie at and below the limit of 3 that the default overhang gives.
TEST(CaldrinSurface, BulbColumnsSitAtTheBulbLength) {
  for (double Length : {1.8, 3.0}) {
    TCaldrin Ship;
    Ship.SetHasBulb(true);
    Ship.SetBulbLength(Length);
    Ship.Calc();
    // The fourth column from the bow end. Its expected X is the length less the stem radius 0.1
    // less three bulb lengths: 94.5 for a length of 1.8 and 90.9 for 3.
    const int Q = Ship.NumU() - 4;
    for (int R = 0; R <= 3; ++R)
      EXPECT_NEAR(Ship.PointAt(Q, R).X, 100 - 0.1 - 3 * Length, 1e-9) << R;
    EXPECT_NEAR(Ship.PointAt(Q, 2).Y, 1.92, 1e-9);
    EXPECT_NEAR(Ship.PointAt(Q, 3).Y, 1.92, 1e-9);
  }
}

// Samples a grid over the full parameter range and compares the extremes with the dimensions. A
// bulge past the beam or the baseline between control columns would show here, where checks on
// single net points would miss it.
TEST(CaldrinSurface, SampledSurfaceKeepsToItsDimensions) {
  for (const THull& H : Hulls) {
    SCOPED_TRACE(H.Name);
    TCaldrin Ship;
    ASSERT_NO_THROW(Build(Ship, H));
    // Both overhangs are asked of the ship because the change of length scales them: at 160 the
    // bow overhang of 2 becomes 3.2 and the stern's 5 becomes 8.
    const double XMin = -Ship.TransomBehindAP(), XMax = H.Lbp + Ship.ForeOverHang();
    double MinX = 1e9, MaxX = -1e9, MaxY = -1e9, MinZ = 1e9, MaxZ = -1e9, MinY = 1e9;
    const int N = 120;
    // Both loops include N, so the edges of the surface, where the extreme X and Z are expected,
    // are sampled exactly.
    for (int I = 0; I <= N; ++I)
      for (int J = 0; J <= N; ++J) {
        const TMVector P = Ship.Fuv(Ship.MinU() + Ship.dU() * I / N, Ship.MinV() + Ship.dV() * J / N);
        MinX = std::min(MinX, P.X), MaxX = std::max(MaxX, P.X);
        MinY = std::min(MinY, P.Y), MaxY = std::max(MaxY, P.Y);
        MinZ = std::min(MinZ, P.Z), MaxZ = std::max(MaxZ, P.Z);
      }
    EXPECT_NEAR(MinX, XMin, 1e-6);
    EXPECT_NEAR(MaxX, XMax, 1e-6); // the stem head
    EXPECT_GE(MinY, -1e-6);
    EXPECT_NEAR(MaxY, H.Beam / 2, 1e-6);
    EXPECT_NEAR(MinZ, 0, 1e-6);
    // The aft columns' crossings are rounded to the millimetre.
    EXPECT_NEAR(MaxZ, H.Depth, 5e-4);
    // The transom's lowest centreline point is the net's corner.
    const TMVector Corner = Ship.Fuv(Ship.MinU(), Ship.MinV());
    // Draught less immersion. In the default ship the immersion is negative, so the corner lies
    // above the waterline, at 5.032 against a draught of 4.172.
    EXPECT_NEAR(Corner.Z, H.Draught - Ship.TransomImmersion(), 1e-9);
  }
}

// The area below the draught of the surface's section along a V line at U, by the shoelace
// formula over finely sampled points clipped at Z = T.
double SectionAreaBelow(TCaldrin& Ship, double U, double T, double& X) {
  const int N = 2000;
  std::vector<TMVector> P;
  for (int J = 0; J <= N; ++J)
    P.push_back(Ship.Fuv(U, Ship.MinV() + Ship.dV() * J / N));
  X = P[0].X;
  double Area = 0;
  for (int J = 0; J < N; ++J) {
    TMVector A = P[J], B = P[J + 1];
    // Chords wholly at or above the waterline add no area. Skipping them also means that a chord
    // cut below has its ends on opposite sides of T, so neither division can be by zero.
    if (A.Z >= T && B.Z >= T)
      continue;
    if (B.Z > T) {
      // Fraction of the chord that lies below T. From Z 3 to Z 5 with T 4 it is 0.5, and the upper
      // end moves to the middle of the chord.
      const double F = (T - A.Z) / (B.Z - A.Z);
      B = TMVector{A.X + (B.X - A.X) * F, A.Y + (B.Y - A.Y) * F, T};
    } else if (A.Z > T) {
      const double F = (T - B.Z) / (A.Z - B.Z);
      A = TMVector{B.X + (A.X - B.X) * F, B.Y + (A.Y - B.Y) * F, T};
    }
    // Area between the curve and the line Z = T, integrated over Y.
    Area += (B.Y - A.Y) * (T - (A.Z + B.Z) / 2);
  }
  return Area;
}

TEST(CaldrinSurface, ParallelBodyHasTheMidshipSection) {
  for (const THull& H : Hulls) {
    SCOPED_TRACE(H.Name);
    TCaldrin Ship;
    ASSERT_NO_THROW(Build(Ship, H));
    const double B2 = H.Beam / 2, Rb = Ship.BilgeRadius();
    // Within the columns that all are the midship section, every V line is that section: full
    // beam from the bilge up, flat bottom, and its area between the rectangle less the control
    // polygon's corner (Rb^2/8) and the rectangle less the chord's triangle (Rb^2/2).
    int Checked = 0;
    for (double U = Ship.MinU(); U <= Ship.MaxU(); U += Ship.dU() / 200) {
      const TMVector P0 = Ship.Fuv(U, Ship.MinV());
      // The surface has order 4, so a point blends four neighbouring columns. The window therefore
      // starts and ends inside the run of equal midship columns, which is 9 to 14 in the default
      // net, to keep columns of another shape out of the blend.
      if (P0.X < Ship.GetColumn(11)->X() || P0.X > Ship.GetColumn(Ship.FirstBowColumn() - 1)->X())
        continue;
      double X = 0;
      const double A = SectionAreaBelow(Ship, U, H.Draught, X);
      // For the default hull the rectangle is 10 * 4.172 = 41.72 and the bilge radius 2.05, so the
      // area must lie between about 39.62 and 41.19, with a small margin for sampling.
      EXPECT_LE(A, B2 * H.Draught - Rb * Rb / 8 + 1e-3) << X;
      EXPECT_GE(A, B2 * H.Draught - Rb * Rb / 2 - 1e-3) << X;
      EXPECT_NEAR(Ship.Fuv(U, Ship.MaxV()).Y, B2, 1e-9);
      EXPECT_NEAR(Ship.Fuv(U, Ship.MinV()).Z, 0, 1e-9);
      ++Checked;
    }
    // The loop skips lines outside the window, so without this count the test could pass having
    // checked nothing.
    EXPECT_GT(Checked, 5);
  }
}

TEST(CaldrinSurface, SectionsStayWithinTheMidshipSection) {
  // Every section's area below the draught is at most the midship section's and falls off
  // towards both ends; the displacement, integrated over the sampled sections, gives a block
  // coefficient of a merchant form.
  for (const THull& H : Hulls) {
    SCOPED_TRACE(H.Name);
    TCaldrin Ship;
    ASSERT_NO_THROW(Build(Ship, H));
    // Found in a pass of its own because the second pass compares each section with it. If several
    // sampled sections lie within 2 m of midships, the last one is kept; if none does, it stays 0
    // and the assertion stops the test.
    double Mid = 0;
    {
      double X = 0;
      for (double U = Ship.MinU(); U <= Ship.MaxU(); U += Ship.dU() / 400) {
        const double A = SectionAreaBelow(Ship, U, H.Draught, X);
        if (std::abs(X - H.Lbp / 2) < 2)
          Mid = A;
      }
    }
    ASSERT_GT(Mid, 0);
    double Volume = 0, LastX = 0, LastA = 0;
    bool First = true;
    // The small allowance keeps the last section, at the bow end, from being lost to rounding in
    // the repeated additions to U.
    for (double U = Ship.MinU(); U <= Ship.MaxU() + 1e-12; U += Ship.dU() / 400) {
      double X = 0;
      const double A = SectionAreaBelow(Ship, U, H.Draught, X);
      EXPECT_LE(A, Mid * 1.001) << X;
      if (!First)
        Volume += (X - LastX) * (A + LastA) / 2;
      // The first section has no predecessor, so the trapezoid sum starts with the second one.
      First = false;
      LastX = X, LastA = A;
    }
    // The factor 2 is there because the sections cover one side of the hull. For the default hull
    // the enclosing box is 100 * 20 * 4.172 = 8344, so the accepted displacement lies between
    // about 4589 and 7510.
    const double Cb = 2 * Volume / (H.Lbp * H.Beam * H.Draught);
    EXPECT_GT(Cb, 0.55);
    EXPECT_LT(Cb, 0.9);
  }
}

// ---------------------------------------------------------------------------------------------
// The text block

std::vector<std::string> Lines(const std::string& Text) {
  std::vector<std::string> R;
  std::istringstream S(Text);
  for (std::string L; std::getline(S, L);)
    R.push_back(L);
  return R;
}

// The block is 27 parameter lines followed by the net. Reading goes by line position and ignores
// the keys, so adding, removing or reordering a parameter line would shift the values after it in
// existing files.
TEST(CaldrinData, BlockIsPositional) {
  TCaldrin Ship;
  std::ostringstream F;
  Ship.WriteDataToFile(F);
  std::vector<std::string> L = Lines(F.str());
  ASSERT_GT(L.size(), 27u);
  EXPECT_EQ(L[0], "BowShape=0");
  EXPECT_EQ(L[1], "Lbp=100.000");
  EXPECT_EQ(L[2], "Beam=20.000");
  EXPECT_EQ(L[3], "Depth=9.500");
  EXPECT_EQ(L[4], "Draught=4.172");
  EXPECT_EQ(L[26], "StFlatOfBottomStart=3.740");

  // Other keys, other values: read by position.
  std::string Text;
  // In block order, starting with the bow shape. The depth is written with a decimal comma and
  // must still read as 10.5.
  const char* Values[] = {"1", "120", "22", "10,5", "5", "80", "30", "70", "45", "6", "2.5", "4", "-1",
                          "13", "40", "20", "2", "2.5", "2", "1.5", "0.12", "3", "2", "1.4", "0.3",
                          "1.6", "4"};
  for (int I = 0; I < 27; ++I)
    Text += "Key" + std::to_string(I) + "=" + Values[I] + "\n";
  std::ostringstream Net;
  // The qualified call writes the net alone, without the parameter lines, so it can follow the
  // hand-made ones.
  Ship.TBSplineSurface::WriteDataToFile(Net);
  Text += Net.str();
  TCaldrin Read;
  std::istringstream In(Text);
  Read.ReadDataFromFile(In);
  EXPECT_TRUE(Read.HasBulb());
  EXPECT_EQ(Read.Lbp(), 120);
  EXPECT_EQ(Read.Beam(), 22);
  EXPECT_EQ(Read.Depth(), 10.5);
  EXPECT_EQ(Read.ParallelDeckA(), 30);
  EXPECT_EQ(Read.TransomImmersion(), -1);
  EXPECT_EQ(Read.ForeOverHang(), 2.5);
  EXPECT_EQ(Read.StFlatOfBottomStart(), 4);
  // Stored without limits.
  EXPECT_EQ(Read.BulbLength(), 2);
  // Reading the bow shape must bring the parameter list into line as well: 26 names with a bulb.
  EXPECT_EQ(ParameterNames(Read).size(), 26u);

  // Of the values tried here, 1 alone means a bulb; the others read as no bulb and raise no error.
  for (const char* First : {"2", "0", "-7"}) {
    std::string T = Text;
    T.replace(T.find("Key0=1"), 6, std::string("Key0=") + First);
    std::istringstream S(T);
    TCaldrin R;
    R.ReadDataFromFile(S);
    EXPECT_FALSE(R.HasBulb()) << First;
  }
}

// Net points are compared with a tolerance because the text holds rounded numbers. Writing the
// ship that was read must still give the identical text, so repeated saving and loading does not
// drift.
TEST(CaldrinData, GeneratedNetReadsBack) {
  TCaldrin Ship;
  Ship.SetHasBulb(true);
  Ship.Calc();
  std::ostringstream F;
  Ship.WriteDataToFile(F);
  TCaldrin Read;
  std::istringstream In(F.str());
  Read.ReadDataFromFile(In);
  ASSERT_EQ(Read.NumU(), Ship.NumU());
  ASSERT_EQ(Read.NumV(), 12);
  for (int I = 0; I < Ship.NumU(); ++I)
    for (int J = 0; J < 12; ++J)
      EXPECT_NEAR(Read.PointAt(I, J).X, Ship.PointAt(I, J).X, 1e-6);
  std::ostringstream Again;
  Read.WriteDataToFile(Again);
  EXPECT_EQ(Again.str(), F.str());
}

TEST(CaldrinData, BadInputIsReported) {
  TCaldrin Ship;
  std::ostringstream F;
  Ship.WriteDataToFile(F);
  std::string Text = F.str();
  Text.replace(Text.find("Depth=9.500"), 11, "Depth=deep");
  TCaldrin Read;
  std::istringstream In(Text);
  ExpectMessage("Unable to convert string to number (deep)", [&] { Read.ReadDataFromFile(In); });

  const std::string Path = (std::filesystem::temp_directory_path() / "hulvane_caldrin_header.geo").string();
  {
    std::ofstream Out(Path);
    // The block below the header is valid, so the header is the one reason for the refusal.
    Out << "[TMarlune]\n" << F.str();
  }
  TCaldrin Loaded;
  // A beam unlike both the default and the file's value shows afterwards whether the refused load
  // changed the ship.
  Loaded.SetBeam(30);
  ExpectMessage("File does not contain a Caldrin Definition", [&] { Loaded.LoadFromFile(Path); });
  EXPECT_EQ(Loaded.Beam(), 30);
  Ship.SetBeam(18);
  Ship.SaveToFile(Path);
  Loaded.LoadFromFile(Path);
  EXPECT_EQ(Loaded.Beam(), 18);
  std::filesystem::remove(Path);
}


// ---------------------------------------------------------------------------------------------
// Failures, copies, export and the visual generator

std::string FirstLine(const std::string& Path) {
  std::ifstream F(Path);
  std::string L;
  std::getline(F, L);
  return L;
}

// Each row sets one parameter that lets generation start but not finish, and expects the matching
// message. The visual generator is used so that the test can also see how far the progress
// messages got.
TEST(CaldrinFailures, GenerationStopsWithItsMessage) {
  struct TCase {
    const char* Parameter;
    double Value;
    const char* Message;
  };
  const TCase Cases[] = {
      // A deeply immersed transom: a vert meets an aft blender more than once.
      {"TransomImmersion", 3, "Error in intersections"},
      // A skeg root on the baseline: a vert does not reach the blender it is cut by.
      {"RootHeight", 0, "0 intersection(s) found"},
      // A boss far forward of the transom: the stern profile has no point at the first columns.
      {"BossToRoot", 9, "Caldrin: the stern profile has no point at X = -6.235"},
  };
  for (const TCase& C : Cases) {
    TCaldrinVisual Ship;
    std::vector<std::string> Messages;
    Ship.SetOnMessage([&](const std::string& S) { Messages.push_back(S); });
    Ship.SetParameterValue(C.Parameter, C.Value);
    const std::string L1 = TempFolder() + "LiError1.geo", L2 = TempFolder() + "LiError2.geo";
    // Files left by an earlier run would satisfy the first-line checks or break the check that no
    // file exists, so both are removed before Calc.
    std::filesystem::remove(L1);
    std::filesystem::remove(L2);
    ExpectMessage(C.Message, [&] { Ship.Calc(); });
    ASSERT_FALSE(Messages.empty());
    // At least one message was reported before the failure, but the last must not announce a
    // complete hull.
    EXPECT_NE(Messages.back(), "\u00AB\u00AB Hull Complete \u00BB\u00BB") << C.Parameter;
    // This failure leaves the two curves involved on disk, the spline in the first file and the
    // polyline in the second. For the other failures the first file must not appear.
    if (std::string(C.Message) == "Error in intersections") {
      EXPECT_EQ(FirstLine(L1), "[TBSpline]");
      EXPECT_EQ(FirstLine(L2), "[TPolyline]");
    } else
      EXPECT_FALSE(std::filesystem::exists(L1)) << C.Parameter;
  }
}

// The text block covers the parameters and the net. The parameter list and the transom curve are
// compared separately, since a copy could match in text and still have a list for the wrong bow
// shape or stale curves.
TEST(CaldrinCopies, AssignCarriesParametersCurvesAndNet) {
  TCaldrinVisual Ship;
  Ship.SetHasBulb(true);
  Ship.SetBeam(23);
  Ship.SetTransomCurvature(20);
  Ship.Calc();
  auto Copy = Ship.Copy();
  std::ostringstream A, B;
  Ship.WriteDataToFile(A);
  Copy->WriteDataToFile(B);
  EXPECT_EQ(A.str(), B.str());
  EXPECT_TRUE(Copy->HasBulb());
  EXPECT_EQ(ParameterNames(*Copy).size(), 26u);
  ASSERT_EQ(Copy->Transom().Count(), 12);
  for (int I = 0; I < 12; ++I)
    EXPECT_EQ(Copy->Transom().GetPoint(I)->Y, Ship.Transom().GetPoint(I)->Y);

  // Picking offers the boundary curves' control points, then the net.
  auto Points = Ship.SelectPoints();
  int Curves = 0;
  // The curves are named in the order the generator uses: the midship section supplies the first
  // pickable point, and the net's last point ends the list.
  for (const TBSpline* C : {&Ship.MidSection(), &Ship.Stem(), &Ship.Stern(), &Ship.AftFlatTangent(),
                            &Ship.BowFlatTangent(), &Ship.Transom(), &Ship.Deck()})
    Curves += C->Count();
  ASSERT_EQ(Points->Count(), Curves + Ship.NumU() * 12);
  EXPECT_EQ(Points->Last()->X, Ship.PointAt(Ship.NumU() - 1, 11).X);
  EXPECT_EQ(Points->GetPoint(0)->X, Ship.MidSection().GetPoint(0)->X);
  // Seven curves and the keel, flat-of-side and flat-of-bottom lines.
  auto B2 = Ship.Boundaries();
  ASSERT_EQ(B2->Count(), 10);
  EXPECT_EQ(B2->GetPolyline(7)->GetPoint(0)->X, Ship.Stem().GetPoint(0)->X);
  EXPECT_EQ(B2->GetPolyline(7)->GetPoint(1)->X, Ship.MidSection().GetPoint(0)->X);
}

// Checks the exported file by its bracketed header lines alone: which block comes first, which
// comes last, and how many there are of each kind.
TEST(CaldrinExport, WritesTheConstructionBlocksInOrder) {
  TCaldrin Ship;
  Ship.Calc();
  const std::string Path = (std::filesystem::temp_directory_path() / "hulvane_caldrin_export.geo").string();
  Ship.ExportToFile(Path);
  std::ifstream F(Path);
  std::vector<std::string> Headers;
  for (std::string L; std::getline(F, L);)
    if (!L.empty() && L[0] == '[')
      Headers.push_back(L);
  std::filesystem::remove(Path);
  // Makes sure there are headers before the first and last are looked at, as both calls need a
  // list that is not empty.
  ASSERT_GE(Headers.size(), 5u);
  EXPECT_EQ(Headers.front(), "[TBSpline]");
  EXPECT_EQ(Headers.back(), "[TBSplineSurface]");
  // The blender lists head their members themselves: 9 aft blenders, 11 bow blenders and one
  // blending spline for each half-breadth taken.
  const auto Count = [&](const std::string& H) { return std::count(Headers.begin(), Headers.end(), H); };
  EXPECT_EQ(Count("[TBSplineSurface]"), 1);
  EXPECT_EQ(Count("[TPolylineList]"), 2); // verts and columns
  // The count of blending splines depends on the generated hull, so it is asked of the same ship
  // after its Calc; the other terms are fixed.
  EXPECT_EQ(Count("[TBSpline]"), 12 + 9 + 11 + Ship.BlendingSplines().Count());
}

} // namespace caldrin_tests
} // namespace hulvane
