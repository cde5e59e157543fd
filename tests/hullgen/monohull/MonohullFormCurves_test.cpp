/*
 * Checks the generator that turns a ship's dimensions and style choices into key points and named
 * form curves. Setters clamp against the dimensions they depend on, and the key points, curves and
 * box asked for afterwards belong to the new dimensions without an explicit update. Key points and
 * curves that the present options do not use come back as null. The same dimensions are also
 * reached through a parameter list and through two text blocks. Many expected figures follow from
 * the default ship, 100 long, 20 wide, 12 deep and 6 in draught.
 */
#include "hullgen/monohull/MonohullFormCurves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "crossnet/network/CrossnetConstraints.h"
#include "crossnet/network/CrossnetPoints.h"
#include "crossnet/network/CrossnetReferencePoints.h"
#include "foundation/Exception.h"
#include "hullgen/monohull/InitialSizing.h"
#include "hullgen/monohull/MonohullTopology.h"

namespace {

using namespace hulvane;
using FC = TCNMonohullFormCurves;

// Throws std::bad_variant_access when the value is not a double, so a "not found" text cannot slip
// into a numeric check.
double Num(const TParameterValue& V) { return std::get<double>(V); }

// Strips the generator's name, so "CNFormCurveGenerator.MidshipAft" gives ".MidshipAft". The cut
// is at the first dot; a name without one makes substr throw.
std::vector<std::string> CurveSuffixes(FC& A) {
  std::vector<std::string> Names;
  TCNCurves& Curves = A.Curves();
  for (int I = 0; I < Curves.Count(); ++I) {
    const std::string Name = Curves.GetNode(I)->Name();
    Names.push_back(Name.substr(Name.find('.')));
  }
  return Names;
}

// The assertion returns from this helper when P is null, which prevents the dereference below, but
// the calling test goes on.
void ExpectPoint(const TRPoint* P, double X, double Y, double Z, const std::string& What) {
  ASSERT_NE(nullptr, P) << What;
  EXPECT_NEAR(X, P->X, 1e-9) << What;
  EXPECT_NEAR(Y, P->Y, 1e-9) << What;
  EXPECT_NEAR(Z, P->Z, 1e-9) << What;
}

TMVector Pos(TCNPoint* P) { return P->Position(); }

// ---------------------------------------------------------------------------------------------
// Dimensions and their clamping setters

TEST(MonohullFormCurves, DefaultsAndDerivedDimensions) {
  // Several defaults are ratios of others: surface top 1.2 * 12 = 14.4, transom breadth 0.5 * 20 =
  // 10, bulb tip 0.6 * 6 = 3.6, transom immersion 6 / 3 = 2. The middle body runs from 40 to 60,
  // and the overhang of 5 takes XMax to 105.
  FC A;
  EXPECT_EQ("CNFormCurveGenerator", A.Name());
  EXPECT_DOUBLE_EQ(100, A.Length());
  EXPECT_DOUBLE_EQ(20, A.Breadth());
  EXPECT_DOUBLE_EQ(12, A.Depth());
  EXPECT_DOUBLE_EQ(6, A.DesignDraught());
  EXPECT_NEAR(14.4, A.SurfaceTop(), 1e-12);
  EXPECT_NEAR(20, A.ParallelMiddleBody(), 1e-12);
  EXPECT_NEAR(50, A.XMid(), 1e-12);
  EXPECT_NEAR(85, A.ParallelDeckForward(), 1e-12);
  EXPECT_NEAR(10, A.ParallelDeckAft(), 1e-12);
  EXPECT_NEAR(5, A.StemOverhang(), 1e-12);
  EXPECT_NEAR(105, A.XMax(), 1e-12);
  EXPECT_NEAR(-5, A.XMin(), 1e-12);
  EXPECT_NEAR(4, A.StemRadius(), 1e-12);
  EXPECT_NEAR(10, A.TransomBreadth(), 1e-12);
  EXPECT_NEAR(2, A.TransomImmersion(), 1e-12);
  EXPECT_NEAR(20, A.KeelAft(), 1e-12);
  EXPECT_NEAR(3.6, A.BulbTipHeight(), 1e-12);
  EXPECT_TRUE(A.HasParallelMiddleBody());
  EXPECT_EQ(bsKnuckledBulb, A.BowStyle());
  EXPECT_EQ(bsCentreline, A.SternStyle());
}

TEST(MonohullFormCurves, SettersClampAgainstTheDimensionsTheyDependOn) {
  {
    FC A;
    A.SetLength(0.5);
    EXPECT_DOUBLE_EQ(1, A.Length());
  }
  {
    FC A;
    // Length scales the ship through its ratios: doubling it to 200 gives 40, 24 and 12, while the
    // ratios stay exactly the same.
    const double BL = A.BreadthLengthRatio(), DB = A.DepthBreadthRatio();
    A.SetLength(200);
    EXPECT_NEAR(40, A.Breadth(), 1e-12);
    EXPECT_NEAR(24, A.Depth(), 1e-12);
    EXPECT_NEAR(12, A.DesignDraught(), 1e-12);
    EXPECT_EQ(BL, A.BreadthLengthRatio());
    EXPECT_EQ(DB, A.DepthBreadthRatio());
  }
  {
    FC A;
    A.SetBreadth(1);
    // Breadth 1 is raised to length / 30 = 3.33. Depth 60 is then cut to 50 in this narrowed ship.
    EXPECT_NEAR(100.0 / 30, A.Breadth(), 1e-12);
    A.SetDepth(60);
    EXPECT_NEAR(50, A.Depth(), 1e-12);
  }
  {
    FC A;
    // Moving the middle keeps the 20 of the middle body. Its forward end would land at 100 but
    // stops at 80, so the aft end comes to 60.
    A.SetXMid(90);
    EXPECT_NEAR(80, A.ParallelMiddleBodyForward(), 1e-12);
    EXPECT_NEAR(60, A.ParallelMiddleBodyAft(), 1e-12);
  }
  {
    FC A;
    // Without a middle body the two ends at 40 and 60 fall together at the middle, 50.
    A.SetHasParallelMiddleBody(false);
    EXPECT_NEAR(50, A.ParallelMiddleBodyAft(), 1e-12);
    EXPECT_NEAR(50, A.ParallelMiddleBodyForward(), 1e-12);
    EXPECT_EQ(0, A.ParallelMiddleBody());
  }
  {
    FC A;
    // Choosing a stern style moves the aft end of the keel as well: 20 for the default centreline
    // stern, 2 for the stern post, 6 for the single skeg.
    A.SetSternStyle(bsSternPost);
    EXPECT_NEAR(2, A.KeelAft(), 1e-12);
    A.SetSternStyle(bsSingleSkeg);
    EXPECT_NEAR(6, A.KeelAft(), 1e-12);
  }
  {
    FC A;
    A.SetBowStyleAsString("roundedbulb");
    EXPECT_EQ(bsRoundedBulb, A.BowStyle());
    // A text that names no style is ignored and the last valid choice stays.
    A.SetBowStyleAsString("NoSuchBow");
    EXPECT_EQ(bsRoundedBulb, A.BowStyle());
  }
  {
    // The transom's lower bound lies above the waterline by half the freeboard.
    FC A;
    // Immersion is measured down from the waterline, so a negative value lifts the transom above
    // it. The bound here is (6 - 12) / 2 = -3.
    A.SetTransomImmersion(-100);
    EXPECT_NEAR((6.0 - 12.0) / 2, A.TransomImmersion(), 1e-12);
    // The angle is in radians; 2 is cut to the upper limit of pi / 4.
    A.SetTransomAngle(2);
    EXPECT_NEAR(std::numbers::pi / 4, A.TransomAngle(), 1e-15);
  }
}

// ---------------------------------------------------------------------------------------------
// The parameter list

TEST(MonohullFormCurves, TheParameterListReadsAndWritesThroughTheDimensions) {
  FC A;
  TParameters& L = A.Parameters();
  // A fatal check, since the index 51 below needs the full list.
  ASSERT_EQ(52, L.Count());
  EXPECT_EQ("LBP", L.GetParameter(0)->Name());
  EXPECT_EQ("Length", L.GetParameter(0)->Caption());
  EXPECT_EQ("DeckRadiusRatio", L.GetParameter(51)->Name());
  EXPECT_EQ("Internal Ratios", L.GetParameter(51)->Category());
  EXPECT_NEAR(20, Num(L.GetParameterByName("PMB")->Value()), 1e-12);
  EXPECT_NEAR(50, Num(L.GetParameterByName("Midships Position")->Value()), 1e-12);
  EXPECT_EQ(TParameterValue(std::string("KnuckledBulb")), L.GetParameterByName("BowStyle")->Value());
  EXPECT_EQ(TParameterValue(true), L.GetParameterByName("HasBulb")->Value());

  A.SetTransomAngle(std::numbers::pi / 4);
  // The list shows the angle in degrees while the generator holds radians. Writing converts too:
  // 30 becomes pi / 6.
  EXPECT_NEAR(45, Num(L.GetParameterByName("TransomAngle")->Value()), 1e-12);
  L.GetParameterByName("TransomAngle")->SetValue(30.0);
  EXPECT_NEAR(std::numbers::pi / 6, A.TransomAngle(), 1e-12);

  EXPECT_EQ(TParameterValue(std::string("Foo not found")), A.GetParameterValue("Foo"));
  // A failed write reports through the value itself: the 3.0 handed in comes back as the text.
  // Nothing is thrown, so a caller has to look at it.
  TParameterValue Written = 3.0;
  A.SetParameterValue("Foo", Written);
  EXPECT_EQ(TParameterValue(std::string("Foo not found")), Written);
  // The forward end of the keel is computed: a write is not taken.
  const double Keel = Num(A.GetParameterValue("KeelForward"));
  TParameterValue KeelWrite = 1.0;
  A.SetParameterValue("KeelForward", KeelWrite);
  EXPECT_EQ(TParameterValue(std::string("KeelForward not found")), KeelWrite);
  EXPECT_EQ(Keel, Num(A.GetParameterValue("KeelForward")));

  // A write through the list rebuilds at once; the ratio clamps.
  EXPECT_FALSE(L.SetParameter("LBP=150"));
  EXPECT_TRUE(A.Updated());
  EXPECT_NEAR(30, A.Breadth(), 1e-12);
  EXPECT_FALSE(L.SetParameter("DeckRadiusRatio=0.9"));
  // DeckRadiusRatio in the list and StemRadiusRatio here are the same value, limited to 0.5.
  EXPECT_EQ(0.5, A.StemRadiusRatio());
  EXPECT_FALSE(L.SetParameter("SternStyle=SternPost"));
  EXPECT_EQ(bsSternPost, A.SternStyle());
}

// ---------------------------------------------------------------------------------------------
// Text formats

TEST(MonohullFormCurves, EndOptionTexts) {
  struct Case {
    TCNMonoHullFormCurvesEndOptions Options;
    const char* Text;
  };
  // Each case goes both ways, so writer and reader also agree on the empty set, which is a bare
  // pair of brackets.
  for (const Case& C : {Case{{eoAftEnd, eoForeEnd}, "[eoAftEnd,eoForeEnd]"}, Case{{}, "[]"},
                        Case{{eoForeEnd}, "[eoForeEnd]"}, Case{{eoAftEnd}, "[eoAftEnd]"}}) {
    EXPECT_EQ(C.Text, MonohullEndOptionsText(C.Options));
    EXPECT_EQ(C.Options, MonohullEndOptionsFromText(C.Text));
  }
  // The reader finds an option name behind a key and ignores its letter case.
  EXPECT_EQ(TCNMonoHullFormCurvesEndOptions({eoForeEnd}), MonohullEndOptionsFromText("EndOptions=[EOFOREEND]"));
}

// Counts line ends, so a last line without one is not included.
int LineCount(const std::string& AText) { return int(std::count(AText.begin(), AText.end(), '\n')); }

TEST(MonohullFormCurves, BlocksRoundTrip) {
  FC A;
  A.SetName("Ship");
  // Length comes first because it rescales the breadth: 20 becomes 27.5 at 137.5, and the next
  // call then sets 21.3.
  A.SetLength(137.5);
  A.SetBreadth(21.3);
  A.SetBowStyle(bsGooseneckBulb);
  A.SetSternStyle(bsSingleSkeg);
  A.SetHasFullWidthTransom(true);
  A.SetEndOptions({eoForeEnd});
  A.SetTransomAngle(0.3);
  std::ostringstream Node;
  A.WriteDataToFile(Node);
  EXPECT_EQ(29, LineCount(Node.str()));
  std::ostringstream Parameters;
  A.WriteParametersToFile(Parameters);
  // Six lines fewer than the node block; the length is among those left out, as C shows below.
  EXPECT_EQ(23, LineCount(Parameters.str()));
  EXPECT_EQ(0u, Parameters.str().find("EndOptions=[eoForeEnd]\n"));

  FC B;
  std::istringstream In(Node.str());
  B.ReadDataFromFile(In);
  std::ostringstream Again;
  B.WriteDataToFile(Again);
  EXPECT_EQ(Node.str(), Again.str());
  EXPECT_EQ("Ship", B.Name());
  // Reading does not build the curves: the object stays marked as not updated.
  EXPECT_FALSE(B.Updated());

  FC C;
  std::istringstream InParameters(Parameters.str());
  C.ReadParametersFromFile(InParameters);
  std::ostringstream ParametersAgain;
  C.WriteParametersToFile(ParametersAgain);
  EXPECT_EQ(Parameters.str(), ParametersAgain.str());
  // The sizing's dimensions are not in the parameter block.
  EXPECT_EQ(100, C.Length());

  // A number that is not one stops the reading with the conversion error.
  std::string Broken = Node.str();
  // Replaces the 14 characters of "Length=137.500"; digits that follow stay behind abc, which
  // still makes no number. Were the text not found, replace would throw and the test would fail
  // here.
  Broken.replace(Broken.find("Length=137.500"), 14, "Length=abc");
  std::istringstream BadIn(Broken);
  FC D;
  EXPECT_THROW(D.ReadDataFromFile(BadIn), Exception);
}

TEST(MonohullFormCurves, LoadFromFileWantsItsHeader) {
  const auto Dir = std::filesystem::temp_directory_path();
  const std::string Good = (Dir / "formcurves_good.txt").string(), Bad = (Dir / "formcurves_bad.txt").string();
  FC A;
  A.SetLength(77);
  {
    // The two files hold the same data and differ in the header, so the header alone decides. The
    // inner scope closes both streams, which writes out their text before it is loaded.
    std::ofstream F(Good, std::ios::binary);
    F << "[TCNMonohullFormCurves]\n";
    A.WriteDataToFile(F);
    std::ofstream G(Bad, std::ios::binary);
    G << "[TCNCurve]\n";
    A.WriteDataToFile(G);
  }
  FC B;
  B.LoadFromFile(Good);
  EXPECT_EQ(77, B.Length());
  try {
    B.LoadFromFile(Bad);
    // Reached when the load does not throw; without it the test would pass with no error raised.
    ADD_FAILURE() << "no error";
  } catch (const Exception& E) {
    EXPECT_EQ("File does not contain TCNMonohullFormCurves data", E.Message());
  }
  std::filesystem::remove(Good);
  std::filesystem::remove(Bad);
}

// ---------------------------------------------------------------------------------------------
// Construction

TEST(MonohullFormCurves, TheDefaultsBuildSixteenCurvesThroughTheKeyPoints) {
  FC A;
  // The order is part of the check: midship curves first, then forward, then aft. A middle body
  // gives two midship sections and the four curves between them.
  const std::vector<std::string> Expected{
      ".MidshipAft",       ".MidshipForward",     ".MidshipCL",  ".MidshipFlatOfBottom", ".MidshipFlatOfSide",
      ".MidshipDeck",      ".Stem",               ".ForwardDeck", ".ForwardFlatOfSide",  ".ForwardFlatOfBottom",
      ".StemTangent",      ".Stern",              ".AftDeck",    ".AftFlatOfSide",       ".AftFlatOfBottom",
      ".Transom"};
  EXPECT_EQ(Expected, CurveSuffixes(A));
  EXPECT_EQ("CNFormCurveGenerator.MidshipAft", A.Curves().GetNode(0)->Name());
  // With a bilge radius of 0.1 * 20 = 2, the flat bottom ends at Y = 10 - 2 = 8 and the side
  // starts at Z = 2.
  ExpectPoint(A.KeyPoint(3), 40, 8, 0, "K3");
  ExpectPoint(A.KeyPoint(4), 40, 10, 2, "K4");
  ExpectPoint(A.KeyPoint(14), 105, 0, 14.4, "K14");
  ASSERT_NE(nullptr, A.KeyPoint(18));
  // The deck radius point from the circle of radius 4 about (101, 0) and the line from h = 85.
  const double R = 4, H = 85, C = 105 - R, B2 = 10;
  // With these numbers F = -340 / -32 = 10.625, M is about 0.853 and R * sin(M) about 3.01, inside
  // the 0.02 that the second check allows around 3.
  const double F = (R * R - H * H + 2 * H * C - C * C - B2 * B2) / (2 * (H - C));
  const double M = std::numbers::pi - (std::asin(B2 / std::sqrt(R * R + F * F)) + std::atan(F / R));
  EXPECT_NEAR(R * std::sin(M), A.KeyPoint(18)->Y, 1e-9);
  EXPECT_NEAR(3.0, A.KeyPoint(18)->Y, 0.02);
  // Key points the default ship does not use are null and not points at the origin.
  EXPECT_EQ(nullptr, A.KeyPoint(19));
  for (int I = 26; I <= 30; ++I) EXPECT_EQ(nullptr, A.KeyPoint(I));

  // The curves share their end points: the stem starts at the forward section's keel point and
  // ends at the stem top, which the forward deck reaches too.
  TCNCurve* Stem = A.FormCurve(FC::fcStem);
  TCNCurve* Deck = A.FormCurve(FC::fcForwardDeck);
  ASSERT_NE(nullptr, Stem);
  ASSERT_NE(nullptr, Deck);
  EXPECT_NEAR(60, Pos(Stem->First()).X, 1e-9);
  EXPECT_NEAR(105, Pos(Stem->Last()).X, 1e-9);
  EXPECT_NEAR(14.4, Pos(Stem->Last()).Z, 1e-9);
  EXPECT_TRUE(Deck->Last()->InheritsFrom(TCNPointIndexReference::ClassInfo));
  EXPECT_NEAR(105, Pos(Deck->Last()).X, 1e-9);
  // The midship section holds its X.
  TCNCurve* Section = A.FormCurve(FC::fcMidshipAft);
  ASSERT_NE(nullptr, Section);
  // The points of the representation are checked and not those that define the curve, so a section
  // that left the plane X = 40 in between would show.
  Section->Update();
  for (int I = 0; I < Section->Representation().Count(); ++I)
    EXPECT_NEAR(40, Section->Representation().GetPoint(I)->X, 1e-6);
  const TMaxMin Box = A.Size();
  EXPECT_NEAR(-5, Box.MinX, 1e-6);
  EXPECT_NEAR(105, Box.MaxX, 1e-6);
  EXPECT_NEAR(14.4, Box.MaxZ, 1e-6);
}

// Independent values for other lengths: the key points follow the dimensions' formulas.
TEST(MonohullFormCurves, KeyPointsFollowThePrincipalDimensions) {
  for (double L : {60.0, 150.0, 240.0}) {
    FC A;
    A.SetLength(L);
    // Restates the default ratios, so at L = 150 the ship has B = 30, D = 18, T = 9 and ST = 21.6.
    // The overhang grows with the height above the waterline: 12.6 * 5 / 8.4 = 7.5, which puts
    // XMax at 157.5.
    const double B = 0.2 * L, D = 0.6 * B, T = 0.5 * D, ST = 1.2 * D;
    const double PMBA = 0.4 * L, PMBF = 0.6 * L, BR = 0.1 * B;
    const double XMax = L + (ST - T) * (5.0 / 8.4), XMin = -0.05 * L;
    const std::string What = "L " + std::to_string(L);
    ExpectPoint(A.KeyPoint(0), PMBA, 0, 0, What + " K0");
    ExpectPoint(A.KeyPoint(2), PMBA, B / 2, ST, What + " K2");
    ExpectPoint(A.KeyPoint(3), PMBA, B / 2 - BR, 0, What + " K3");
    ExpectPoint(A.KeyPoint(8), PMBF, B / 2, ST, What + " K8");
    ExpectPoint(A.KeyPoint(13), L, 0, T, What + " K13");
    ExpectPoint(A.KeyPoint(14), XMax, 0, ST, What + " K14");
    ExpectPoint(A.KeyPoint(16), L + 0.02 * L, 0, 0.6 * T, What + " K16");
    ExpectPoint(A.KeyPoint(24), XMin, 0, ST, What + " K24");
    ExpectPoint(A.KeyPoint(22), XMin, 0.25 * B, ST, What + " K22");
    // The lower end of the transom lies a third of the draught under the waterline, Z = 9 - 3 = 6
    // at L = 150.
    ExpectPoint(A.KeyPoint(23), XMin, 0, T - T / 3, What + " K23");
    EXPECT_EQ(16, A.Curves().Count()) << What;
  }
}

TEST(MonohullFormCurves, OptionsDecideWhichCurvesAreBuilt) {
  {
    FC A;
    A.SetHasParallelMiddleBody(false);
    const std::vector<std::string> Names = CurveSuffixes(A);
    EXPECT_EQ(".MidshipAft", Names[0]);
    // The second name is already the stem: the forward section and the four curves between the
    // sections drop out together.
    EXPECT_EQ(".Stem", Names[1]);
    // The stem starts from the single section's keel point.
    EXPECT_NEAR(50, Pos(A.FormCurve(FC::fcStem)->First()).X, 1e-9);
  }
  {
    FC A;
    // An empty set leaves the six midship curves, as the bow and stern curves depend on their
    // end's option.
    A.SetEndOptions({});
    EXPECT_EQ((std::vector<std::string>{".MidshipAft", ".MidshipForward", ".MidshipCL", ".MidshipFlatOfBottom",
                                        ".MidshipFlatOfSide", ".MidshipDeck"}),
              CurveSuffixes(A));
  }
  {
    FC A;
    A.SetEndOptions({eoAftEnd});
    for (auto C : {FC::fcStem, FC::fcForwardDeck, FC::fcStemTangent, FC::fcForwardFlatOfSide})
      EXPECT_EQ(nullptr, A.FormCurve(C));
    EXPECT_NE(nullptr, A.FormCurve(FC::fcTransom));
  }
  {
    FC A;
    A.SetKeelWidth(2);
    EXPECT_NE(nullptr, A.FormCurve(FC::fcMidshipKeel));
    // Y is measured from the centreline, so a keel width of 2 puts the point at 1.
    ExpectPoint(A.KeyPoint(5), 40, 1, 0, "K5");
  }
  {
    // Deck radius 0: no K18, the forward deck of the second form and no stem tangent.
    FC A;
    A.SetRatio("DeckRadiusRatio", 0);
    EXPECT_EQ(nullptr, A.KeyPoint(18));
    EXPECT_EQ(nullptr, A.FormCurve(FC::fcStemTangent));
    ASSERT_NE(nullptr, A.FormCurve(FC::fcForwardDeck));
    EXPECT_NEAR(105, Pos(A.FormCurve(FC::fcForwardDeck)->Last()).X, 1e-9);
  }
}

TEST(MonohullFormCurves, BowStyles) {
  auto StemPoints = [](TCNMonoHullFormCurveBowStyle AStyle) {
    FC A;
    A.SetBowStyle(AStyle);
    std::vector<TMVector> Points;
    TCNCurve* Stem = A.FormCurve(FC::fcStem);
    for (int I = 0; Stem && I < Stem->Count(); ++I) Points.push_back(Pos(Stem->GetPoint(I)));
    return Points;
  };
  const std::vector<TMVector> Straight = StemPoints(bsStraightBow);
  const std::vector<TMVector> Low = StemPoints(bsLowBulb);
  // Fatal, since the loop indexes both lists by the length of one.
  ASSERT_EQ(Straight.size(), Low.size());
  for (size_t I = 0; I < Low.size(); ++I) {
    EXPECT_EQ(Straight[I].X, Low[I].X);
    EXPECT_EQ(Straight[I].Z, Low[I].Z);
  }
  {
    FC A;
    A.SetBowStyle(bsLowBulb);
    // K16, the bulb tip of the default bow, is not set for this style, in line with a stem that
    // equals the straight bow's.
    EXPECT_EQ(nullptr, A.KeyPoint(16));
  }
  // Every style builds a stem from the keel to the stem top with finite points; those with a
  // blend point place it on the rake between the waterline and the stem top.
  for (int S = 0; S < 8; ++S) {
    FC A;
    A.SetBowStyle(static_cast<TCNMonoHullFormCurveBowStyle>(S));
    TCNCurve* Stem = A.FormCurve(FC::fcStem);
    ASSERT_NE(nullptr, Stem) << S;
    EXPECT_NEAR(105, Pos(Stem->Last()).X, 1e-9) << S;
    for (int I = 0; I < Stem->Count(); ++I) {
      EXPECT_TRUE(std::isfinite(Pos(Stem->GetPoint(I)).X)) << S;
      EXPECT_TRUE(std::isfinite(Pos(Stem->GetPoint(I)).Z)) << S;
    }
    if (S == bsSquareBulb || S == bsRoundedBulb || S == bsFlatTopBulb || S == bsGooseneckBulb) {
      // The blend point is the last but one, just before the stem top.
      const TMVector Blend = Pos(Stem->GetPoint(Stem->Count() - 2));
      EXPECT_GT(Blend.Z, 6) << S;
      EXPECT_LT(Blend.Z, 14.4) << S;
      EXPECT_NEAR(0, Blend.Y, 1e-12) << S;
    }
  }
  // A vertical bow with overhang touches the line from the stem top; without, a straight run.
  {
    FC A;
    A.SetBowStyle(bsVerticalBow);
    // The overhang accounts for the sixth point. At zero overhang the stem top falls back from 105
    // to the length, 100.
    EXPECT_EQ(6, A.FormCurve(FC::fcStem)->Count());
    A.SetStemOverhang(0);
    EXPECT_EQ(5, A.FormCurve(FC::fcStem)->Count());
    EXPECT_NEAR(100, Pos(A.FormCurve(FC::fcStem)->Last()).X, 1e-12);
  }
}

// A rounded bulb whose tip is right below the waterline point has a straight lower contour: it
// has no curvature to match, so the blend point is left out instead of dividing by zero.
TEST(MonohullFormCurves, DegenerateBlendLeavesTheBlendPointOut) {
  FC A;
  A.SetBowStyle(bsRoundedBulb);
  const int WithBlend = A.FormCurve(FC::fcStem)->Count();
  // A bulb length of 0 puts the tip at X = 100, right under the waterline point. The stem is
  // fetched again afterwards because the count has to be that of the changed ship.
  A.SetBulbLength(0);
  TCNCurve* Stem = A.FormCurve(FC::fcStem);
  EXPECT_EQ(WithBlend - 1, Stem->Count());
  for (int I = 0; I < Stem->Count(); ++I) EXPECT_TRUE(std::isfinite(Pos(Stem->GetPoint(I)).X));
}

// Without a flat of side and without a middle body the deck radius point has no forward section
// to start from: it takes the side deck's forward end, as it does with a flat of side.
TEST(MonohullFormCurves, DeckRadiusPointWithoutFlatOfSideOrMiddleBody) {
  FC Reference;
  Reference.SetHasParallelMiddleBody(false);
  // Differs from Reference in the flat of side alone, so equal coordinates show that both cases
  // start from the same point.
  FC A;
  A.SetHasParallelMiddleBody(false);
  A.SetHasFlatOfSide(false);
  ASSERT_NE(nullptr, A.KeyPoint(18));
  ASSERT_NE(nullptr, Reference.KeyPoint(18));
  EXPECT_DOUBLE_EQ(Reference.KeyPoint(18)->X, A.KeyPoint(18)->X);
  EXPECT_DOUBLE_EQ(Reference.KeyPoint(18)->Y, A.KeyPoint(18)->Y);
}

TEST(MonohullFormCurves, SternStyles) {
  struct Case {
    TCNMonoHullFormCurveSternStyle Style;
    int Points;
  };
  // The number of points tells the styles apart, while the ends are shared: X = 40 at the aft end
  // of the middle body, and the stern top at X = -5, Z = 14.4.
  for (const Case& C : {Case{bsCentreline, 4}, Case{bsSingleSkeg, 8}, Case{bsSternPost, 5}}) {
    FC A;
    A.SetSternStyle(C.Style);
    TCNCurve* Stern = A.FormCurve(FC::fcStern);
    ASSERT_NE(nullptr, Stern);
    EXPECT_EQ(C.Points, Stern->Count()) << int(C.Style);
    EXPECT_NEAR(40, Pos(Stern->First()).X, 1e-9);
    EXPECT_NEAR(-5, Pos(Stern->Last()).X, 1e-9);
    EXPECT_NEAR(14.4, Pos(Stern->Last()).Z, 1e-9);
  }
  FC Full;
  Full.SetHasFullWidthTransom(true);
  // The point sits at the half breadth of 10, and 60 percent of the way up from the transom's
  // lower end at Z = 6 - 2 = 4 to the surface top: 8.64 + 1.6 = 10.24.
  ExpectPoint(Full.KeyPoint(25), -5, 10, 0.6 * 14.4 + 0.4 * 4, "K25");
  EXPECT_EQ(nullptr, Full.KeyPoint(21));
  EXPECT_EQ(3, Full.FormCurve(FC::fcTransom)->Count());
}

TEST(MonohullFormCurves, AssignCopiesTheFormButNotTheChoices) {
  FC A;
  A.SetLength(150);
  A.SetBowStyle(bsVerticalBow);
  A.SetEndOptions({eoAftEnd});
  A.SetRatio("DeckRadiusRatio", 0.1);
  FC B;
  B.Assign(A);
  EXPECT_EQ(150, B.Length());
  // Bow style, end options and radius ratio keep the values of a new generator, so a caller who
  // wants these too has to set them after Assign.
  EXPECT_EQ(bsKnuckledBulb, B.BowStyle());
  EXPECT_EQ(TCNMonoHullFormCurvesEndOptions({eoAftEnd, eoForeEnd}), B.EndOptions());
  EXPECT_EQ(0.2, B.StemRadiusRatio());

  TInitialSizing S;
  FC C;
  C.Assign(S);
  EXPECT_EQ(S.Length(), C.Length());
  EXPECT_NEAR(S.Breadth(), C.Breadth(), 1e-9);
  EXPECT_NEAR(S.Depth(), C.Depth(), 1e-9);
  EXPECT_NEAR(S.Draught(), C.DesignDraught(), 1e-9);
  // The sizing's run ends where the middle body starts, at about 43.38, and its entrance begins
  // where the body stops, 120 - 32.95 = 87.05.
  EXPECT_NEAR(S.LengthRun(), C.ParallelMiddleBodyAft(), 1e-9);
  EXPECT_NEAR(S.Length() - S.LengthEntrance(), C.ParallelMiddleBodyForward(), 1e-9);
}

TEST(MonohullFormCurves, SavedCurvesFileHoldsEveryCurve) {
  const std::string Path = (std::filesystem::temp_directory_path() / "formcurves_curves.txt").string();
  FC A;
  A.SaveCurvesToFile(Path);
  std::ifstream F(Path);
  std::string Line;
  int Headers = 0;
  while (std::getline(F, Line))
    if (Line == "[TCNCurve]") ++Headers;
  // One header for each of the sixteen curves of the default ship.
  EXPECT_EQ(16, Headers);
  std::filesystem::remove(Path);
}

// The built curves are a network that knows who shares whose points: a hull's topology over them
// finds every deck line from the midship sections to the stem and the stern, whatever the bow.
TEST(MonohullFormCurvesNetwork, TheCurvesFindTheirNeighboursAndTheTopologyTheirRoles) {
  for (const TCNMonoHullFormCurveBowStyle Style : {bsKnuckledBulb, bsRoundedBulb, bsStraightBow}) {
    SCOPED_TRACE(static_cast<int>(Style));
    FC F;
    F.SetBowStyle(Style);
    TCNCurves& Curves = F.Curves();
    // The topology is given a pointer to the generator's curves, so F is declared first and
    // outlives it.
    TCNMonohullTopology Topology(&Curves);
    TCNNodeList Decks;
    Topology.QueryFormTopology(tiDeck, Decks);
    for (const FC::TFormCurve Deck : {FC::fcForwardDeck, FC::fcMidshipDeck, FC::fcAftDeck}) {
      ASSERT_NE(nullptr, F.FormCurve(Deck));
      EXPECT_TRUE(Decks.Contains(F.FormCurve(Deck))) << F.FormCurve(Deck)->Name();
      EXPECT_TRUE(Topology.IsTopology(F.FormCurve(Deck)));
    }
    ASSERT_NE(nullptr, F.FormCurve(FC::fcStem)->Manager());
    // Looks the deck up by name through the stem's manager, which proves that both curves are
    // known to one network.
    EXPECT_EQ(F.FormCurve(FC::fcForwardDeck),
              F.FormCurve(FC::fcStem)->Manager()->FindNode(F.FormCurve(FC::fcForwardDeck)->Name()));
  }
}

} // namespace
