#include "hullgen/monohull/MonohullInitialSizing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "crossnet/network/CrossnetCurve.h"
#include "hullgen/monohull/SectionOutlineArea.h"

namespace hulvane {
namespace {

int CountChanges(TCNMonohullInitialSizing& N, const std::function<void()>& AAction) {
  int Changes = 0;
  N.OnChanged = [&](TCNNode*) { ++Changes; };
  AAction();
  N.OnChanged = nullptr;
  return Changes;
}

std::vector<std::string> Names(TParameters& L) {
  std::vector<std::string> R;
  for (int I = 0; I < L.Count(); ++I) R.push_back(L.GetParameter(I)->Name());
  return R;
}

TEST(MonohullInitialSizing, TheParameterListFollowsTheLevelAndTheEnds) {
  TCNMonohullInitialSizing N;
  EXPECT_EQ("CNFormGenerator", N.Name());
  EXPECT_EQ(soOutlineGeometry, N.Options().Output());
  ASSERT_EQ(46, N.Parameters().Count());
  const auto All = Names(N.Parameters());
  EXPECT_EQ("LBP", All.front());
  EXPECT_EQ("PMBF", All[23]);
  EXPECT_EQ("HasFlatOfSide", All[24]);
  EXPECT_EQ("HasBulb", All[29]);
  EXPECT_EQ("TransomAngle", All.back());
  EXPECT_EQ("Length BP", N.Parameters().GetParameter(0)->Caption());
  EXPECT_TRUE(N.Parameters().GetParameterByName("EntranceLength")->Options() & ParameterOption(poReadonly));
  EXPECT_TRUE(N.Parameters().GetParameterByName("KeelForward")->Options() & ParameterOption(poReadonly));

  N.Options().SetEndOptions({eoAftEnd});
  EXPECT_EQ(37, N.Parameters().Count());
  EXPECT_EQ(nullptr, N.Parameters().GetParameterByName("BowStyle"));
  N.Options().SetOutput(soBasicDimensions);
  EXPECT_EQ(24, N.Parameters().Count());
  EXPECT_TRUE(N.Options().EndOptions().Empty());
  N.Options().SetOutput(soHullForm);
  EXPECT_EQ(46, N.Parameters().Count()); // both ends whatever was stored
}

TEST(MonohullInitialSizing, SettersMarkOnlyRealChangesAndOverride) {
  TCNMonohullInitialSizing N;
  const double Cb = N.Cb();
  EXPECT_EQ(0, CountChanges(N, [&] { N.SetCb(Cb); }));
  EXPECT_FALSE(N.InitialSizing().Overrides().Contains(ovCb));
  EXPECT_EQ(1, CountChanges(N, [&] { N.SetCb(Cb + 0.01); }));
  EXPECT_TRUE(N.InitialSizing().Overrides().Contains(ovCb));
  EXPECT_DOUBLE_EQ(Cb + 0.01, N.Cb());
  // Knots and metres per second.
  N.SetSpeed(15);
  EXPECT_NEAR(15 * 0.5144, N.Velocity(), 1e-12);
  EXPECT_NEAR(15, N.Speed(), 1e-12);
  // The middle body ends against the length split.
  EXPECT_NEAR(N.LengthRun(), N.ParallelMiddleBodyAft(), 1e-9);
  EXPECT_NEAR(N.Length() - N.LengthEntrance(), N.ParallelMiddleBodyForward(), 1e-9);
}

TEST(MonohullInitialSizing, SetParameterReportsFailureAsTrue) {
  TCNMonohullInitialSizing N;
  const double Aft = N.ParallelMiddleBodyAft();
  int Changes = 0;
  N.OnChanged = [&](TCNNode*) { ++Changes; };
  EXPECT_FALSE(N.SetParameter("PMBA=3"));
  EXPECT_EQ(Aft, N.ParallelMiddleBodyAft());
  EXPECT_EQ(0, Changes);
  EXPECT_TRUE(N.SetParameter("LBP 150"));
  EXPECT_TRUE(N.SetParameter("NoSuchThing=1"));
  EXPECT_FALSE(N.SetParameter(" length bp = 150 ")); // by caption, any case
  EXPECT_DOUBLE_EQ(150, N.Length());
  EXPECT_NEAR(150 / 7.6, N.Breadth(), 1e-9);
  N.OnChanged = nullptr;

  // Form-curve values go through once the form curves exist; their own list answers the rest.
  N.Size();
  ASSERT_NE(nullptr, N.FormCurves());
  EXPECT_FALSE(N.SetParameters({"BowStyle=GooseneckBulb", "SurfaceTop=20", "Speed=14"}));
  EXPECT_EQ(bsGooseneckBulb, N.FormCurves()->BowStyle());
  EXPECT_NEAR(14, N.Speed(), 1e-12);
  EXPECT_TRUE(N.SetParameters({"Speed=13", "Bogus=1", "Speed=11"}));
  EXPECT_NEAR(13, N.Speed(), 1e-12);
  EXPECT_FALSE(N.SetParameters({}));
  EXPECT_EQ(std::string("Nothing not found"), std::get<std::string>(N.GetParameterValue("Nothing")));
}

TEST(MonohullInitialSizing, TransomAngleIsShownInDegrees) {
  TCNMonohullInitialSizing N;
  N.Size();
  N.SetTransomAngle(std::numbers::pi / 6);
  EXPECT_NEAR(30, std::get<double>(N.Parameters().GetParameterByName("TransomAngle")->Value()), 1e-9);
  EXPECT_FALSE(N.SetParameter("TransomAngle=45"));
  EXPECT_NEAR(std::numbers::pi / 4, N.TransomAngle(), 1e-12);
}

TEST(MonohullInitialSizing, StationRangeKeepsClearOfTheEnds) {
  const struct {
    double Min, Max, Step;
    std::vector<double> Expected;
  } Cases[] = {
      {0, 5, 1, {1, 2, 3, 4}},
      {0.00005, 3, 1, {1, 2}},
      {-2.5, 2.0002, 1, {-2, -1, 0, 1, 2}},
      {-2.5, 2.00005, 1, {-2, -1, 0, 1}},
      {-0.7, 1.3, 1, {0, 1}},
      {0, 3500, 1000, {1000, 2000, 3000}},
      {0, 0.5, 1, {}},
      {3, 1, 1, {}},
      {0, 1, 0, {}},
      {0, 1e12, 1, {}},
      {0, NAN, 1, {}},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(C.Expected, MonohullStationRange(C.Min, C.Max, C.Step)) << C.Min << " " << C.Max << " " << C.Step;
}

TEST(MonohullInitialSizing, GeneratorStationsFillTheBox) {
  for (const double Length : {120.0, 2400.0}) {
    TCNMonohullInitialSizing N;
    N.SetLength(Length);
    N.Size();
    N.InitialiseGeneratorCurves();
    EXPECT_EQ((std::vector<double>{-90, -75, -50, -25, -10, 10, 25, 50, 75, 90, 105, 150}), N.GenerationSections());
    const TMaxMin Box = N.SizeFromDimensions();
    const double Step = Box.MaxX - Box.MinX > 1000 ? 1000 : 1;
    EXPECT_EQ(Length > 1000 ? 1000 : 1, Step);
    ASSERT_FALSE(N.Sections().empty());
    for (size_t I = 0; I < N.Sections().size(); ++I) {
      const double X = N.Sections()[I];
      EXPECT_EQ(X, std::round(X / Step) * Step);
      EXPECT_GT(X, Box.MinX + 1e-4);
      EXPECT_LT(X, Box.MaxX - 1e-4);
      if (I > 0) {
        EXPECT_EQ(Step, X - N.Sections()[I - 1]);
      }
    }
    // Nothing left out at either end.
    EXPECT_LE(N.Sections().front() - Step, Box.MinX + 1e-4);
    EXPECT_GE(N.Sections().back() + Step, Box.MaxX - 1e-4);
    // Buttocks start at the centreline, so the first is one step out; the long box's half
    // breadth is shorter than its step of 1000 and has none.
    if (Length > 1000) {
      EXPECT_TRUE(N.Buttocks().empty());
    } else {
      ASSERT_FALSE(N.Buttocks().empty());
      EXPECT_EQ(1, N.Buttocks().front());
      EXPECT_LT(N.Buttocks().back(), N.Breadth() / 2);
      ASSERT_FALSE(N.Waterlines().empty());
      EXPECT_EQ(1, N.Waterlines().front());
      EXPECT_LT(N.Waterlines().back(), Box.MaxZ);
    }
  }
}

TEST(MonohullInitialSizing, BasicDimensionsGiveTaggedKeyPoints) {
  const struct {
    double Length, LB, BD, DT, PMBRatio;
  } Cases[] = {{120, 7.6, 1.34, 1.7, -1}, {80, 6, 1.5, 2, -1}, {80, 6, 1.5, 2, 0}};
  for (const auto& C : Cases) {
    TCNMonohullInitialSizing N;
    N.Size(); // form curves exist: the basic level must not consult them
    N.Options().SetOutput(soBasicDimensions);
    N.SetLength(C.Length);
    N.SetLengthBreadthRatio(C.LB);
    N.SetBreadthDepthRatio(C.BD);
    N.SetDraughtDepthRatio(C.DT);
    if (C.PMBRatio >= 0) N.SetPMBLengthRatio(C.PMBRatio);
    EXPECT_FALSE(N.HasBulb());
    EXPECT_EQ("None", N.BowStyleAsString());
    EXPECT_EQ("None", N.SternStyleAsString());
    EXPECT_EQ(4, N.BowStyle());
    const double B = C.Length / C.LB, D = B / C.BD, T = D / C.DT;
    const auto& P = N.KeyPoints();
    const bool PMB = N.ParallelMiddleBody() > 1e-4;
    EXPECT_EQ(C.PMBRatio != 0, PMB);
    ASSERT_EQ(PMB ? 16u : 12u, P.size());
    const double XA = N.LengthRun(), XF = C.Length - N.LengthEntrance();
    std::vector<std::array<double, 4>> Expected{{100, XA, 0, 0}};
    if (PMB) Expected.push_back({200, XF, 0, 0});
    Expected.push_back({101, XA, B / 2, N.RiseofFloor()});
    if (PMB) Expected.push_back({201, XF, B / 2, N.RiseofFloor()});
    Expected.push_back({102, XA, B / 2, D});
    if (PMB) Expected.push_back({202, XF, B / 2, D});
    Expected.push_back({103, XA, B / 2, T});
    if (PMB) Expected.push_back({203, XF, B / 2, T});
    for (auto E : std::vector<std::array<double, 4>>{{304, C.Length, 0, 0}, {302, C.Length, 0, D}, {303, C.Length, 0, T},
                                                     {305, C.Length, B / 2, D}, {404, 0, 0, 0}, {402, 0, 0, D},
                                                     {403, 0, 0, T}, {405, 0, B / 2, D}})
      Expected.push_back(E);
    for (size_t I = 0; I < P.size(); ++I) {
      EXPECT_EQ(int(Expected[I][0]), P[I]->N) << I;
      EXPECT_NEAR(Expected[I][1], P[I]->X, 1e-9) << P[I]->N;
      EXPECT_NEAR(Expected[I][2], P[I]->Y, 1e-9) << P[I]->N;
      EXPECT_NEAR(Expected[I][3], P[I]->Z, 1e-9) << P[I]->N;
    }
    const TMaxMin Box = N.Size();
    EXPECT_EQ(0, Box.MinX);
    EXPECT_NEAR(C.Length, Box.MaxX, 1e-12);
    EXPECT_NEAR(B / 2, Box.MaxY, 1e-9);
    EXPECT_NEAR(D, Box.MaxZ, 1e-9);
  }
}

TEST(MonohullInitialSizing, OutlineGeometryBuildsTheFormCurvesOfTheSizing) {
  for (const double Length : {120.0, 200.0}) {
    TCNMonohullInitialSizing N;
    N.SetLength(Length);
    N.Size();
    ASSERT_NE(nullptr, N.FormCurves());
    EXPECT_TRUE(N.KeyPoints().empty());
    EXPECT_NEAR(Length, N.FormCurves()->Length(), 1e-9);
    EXPECT_NEAR(Length / 7.6, N.FormCurves()->Breadth(), 1e-9);
    EXPECT_NEAR(Length / 7.6 / 1.34 / 1.7, N.FormCurves()->DesignDraught(), 1e-9);
    EXPECT_EQ(16, N.FormCurves()->Curves().Count());
    EXPECT_NE(N.TimingReport().end(),
              std::find_if(N.TimingReport().begin(), N.TimingReport().end(),
                           [](const std::string& S) { return S.find("Generate Form Curves") != std::string::npos; }));
    N.Options().SetEndOptions({eoAftEnd});
    N.Size();
    EXPECT_EQ(11, N.FormCurves()->Curves().Count());
    // A change of a form curve reaches the node.
    EXPECT_TRUE(N.Updated());
    N.FormCurves()->SetBowStyle(bsLowBulb);
    N.FormCurves()->Change();
    EXPECT_FALSE(N.Updated());
  }
}

TEST(MonohullInitialSizing, DataBlocksRoundTripAndReadTheLevelByContent) {
  TCNMonohullInitialSizing A;
  A.SetLength(95);
  A.SetCb(0.7);
  A.Size();
  A.FormCurves()->SetBowStyle(bsGooseneckBulb);
  A.Options().SetGenerateCurves(false);
  std::stringstream S;
  A.WriteDataToFile(S);
  const std::string Text = S.str();
  EXPECT_EQ(0u, Text.find("Output=soOutlineGeometry\nGenerateCurves=False\nLength=95"));
  int Lines = 0;
  for (char C : Text) Lines += C == '\n';
  EXPECT_EQ(2 + 14 + 23, Lines);

  TCNMonohullInitialSizing B;
  B.Options().SetOutput(soBasicDimensions);
  ASSERT_EQ(24, B.Parameters().Count());
  std::stringstream In(Text);
  B.ReadDataFromFile(In);
  EXPECT_EQ(soOutlineGeometry, B.Options().Output());
  EXPECT_FALSE(B.Options().GenerateCurves());
  // The list offers the level read.
  EXPECT_EQ(46, B.Parameters().Count());
  EXPECT_DOUBLE_EQ(95, B.Length());
  EXPECT_DOUBLE_EQ(0.7, B.Cb());
  ASSERT_NE(nullptr, B.FormCurves());
  EXPECT_EQ(bsGooseneckBulb, B.FormCurves()->BowStyle());
  std::stringstream Again;
  B.WriteDataToFile(Again);
  EXPECT_EQ(Text, Again.str());

  // Keys are not consulted; the level is found by content, any case.
  std::string Upper = Text;
  Upper.replace(0, Upper.find('\n'), "OUTPUT=SOHULLFORM");
  Upper.replace(Upper.find("GenerateCurves=False"), 20, "GenerateCurves=true");
  std::stringstream In2(Upper);
  TCNMonohullInitialSizing C;
  C.ReadDataFromFile(In2);
  EXPECT_EQ(soHullForm, C.Options().Output());
  EXPECT_TRUE(C.Options().GenerateCurves());

  // LoadFromFile looks for the header line; a file without it reads nothing.
  const auto Dir = std::filesystem::temp_directory_path();
  const std::string WithHeader = (Dir / "initialsizing_with.txt").string();
  const std::string Without = (Dir / "initialsizing_without.txt").string();
  std::ofstream(WithHeader) << "junk\n[TCNMonohullInitialSizing]\n" << Text;
  std::ofstream(Without) << "[TCNMonohullFormCurves]\n" << Text;
  TCNMonohullInitialSizing D;
  D.LoadFromFile(Without);
  EXPECT_DOUBLE_EQ(120, D.Length());
  D.LoadFromFile(WithHeader);
  EXPECT_DOUBLE_EQ(95, D.Length());
  EXPECT_THROW(D.LoadFromFile((Dir / "initialsizing_missing.txt").string()), std::exception);
  std::filesystem::remove(WithHeader);
  std::filesystem::remove(Without);
}

TEST(MonohullInitialSizing, ANodeNeverGeneratedWritesABlockThatReadsBack) {
  for (const auto Level : {soOutlineGeometry, soHullForm}) {
    TCNMonohullInitialSizing A;
    A.Options().SetOutput(Level);
    A.SetLength(70);
    std::stringstream S;
    A.WriteDataToFile(S);
    TCNMonohullInitialSizing B;
    B.ReadDataFromFile(S);
    EXPECT_EQ(Level, B.Options().Output());
    ASSERT_NE(nullptr, B.FormCurves());
    B.Size();
    EXPECT_DOUBLE_EQ(70, B.FormCurves()->Length());
    EXPECT_EQ(16, B.FormCurves()->Curves().Count());
  }
}

TEST(MonohullInitialSizing, TheBlockKeepsTheStationsAndLoftSequencesAtEveryLevel) {
  TCNMonohullInitialSizing A;
  A.Options().SetOutput(soHullForm);
  const std::vector<double> Generation{-50, 10, 25, 37.5, 50, 51}, Sections{5, 60.5}, Waterlines{2, 4}, Buttocks{1.5};
  A.SetStationList(3, Generation);
  A.SetStationList(0, Sections);
  A.SetStationList(1, Waterlines);
  A.SetStationList(2, Buttocks);
  A.SetSeparateLoftSequences(true);
  A.ForwardLoftSequence().Stage1().SetPlane(lpY);
  A.AftLoftSequence().Stage2().SetGenerateStage(false);
  A.AftLoftSequence().Stage3().SetGenerateStage(false);
  std::stringstream S;
  A.WriteDataToFile(S);
  const std::string Text = S.str();
  for (const char* Line : {"\nGenerationSections=", "\nSections=", "\nWaterlines=", "\nButtocks=",
                           "\nSeparateLoftSequences=TRUE\n", "\nForwardStage1Plane=Buttocks\n",
                           "\nAftGenerateStage2Curves=FALSE\n", "\nAftGenerateStage3Curves=FALSE\n"})
    EXPECT_NE(std::string::npos, Text.find(Line)) << Line;

  auto ExpectSame = [&](TCNMonohullInitialSizing& B) {
    EXPECT_EQ(Generation, B.GenerationSections());
    EXPECT_EQ(Sections, B.Sections());
    EXPECT_EQ(Waterlines, B.Waterlines());
    EXPECT_EQ(Buttocks, B.Buttocks());
    EXPECT_TRUE(B.SeparateLoftSequences());
    EXPECT_EQ(lpY, B.ForwardLoftSequence().Stage1().Plane());
    EXPECT_EQ(lpX, B.ForwardLoftSequence().Stage2().Plane());
    EXPECT_TRUE(B.ForwardLoftSequence().Stage3().GenerateStage());
    EXPECT_EQ(lpZ, B.AftLoftSequence().Stage1().Plane());
    EXPECT_FALSE(B.AftLoftSequence().Stage2().GenerateStage());
    EXPECT_FALSE(B.AftLoftSequence().Stage3().GenerateStage());
  };
  TCNMonohullInitialSizing B;
  B.ReadDataFromFile(S);
  ExpectSame(B);
  std::stringstream Again;
  B.WriteDataToFile(Again);
  EXPECT_EQ(Text, Again.str());

  // The level dropped to the outline and to the basic dimensions: the block still holds them,
  // and back at the hull form nothing was lost.
  for (const auto Level : {soOutlineGeometry, soBasicDimensions}) {
    B.Options().SetOutput(Level);
    std::stringstream Lower;
    B.WriteDataToFile(Lower);
    TCNMonohullInitialSizing C;
    C.ReadDataFromFile(Lower);
    EXPECT_EQ(Level, C.Options().Output());
    ExpectSame(C);
    C.Options().SetOutput(soHullForm);
    std::stringstream Back;
    C.WriteDataToFile(Back);
    EXPECT_EQ(Text, Back.str()) << MonohullInitialSizingOutputName(Level);
  }

  // A block written before these lines existed: the reader leaves the entity's line after it,
  // and a node read from it has no stations and the default sequences.
  std::string Old = Text.substr(0, Text.find("GenerationSections="));
  std::stringstream OldIn(Old + "Color=clRed\n\n");
  B.ReadDataFromFile(OldIn);
  std::string Next;
  std::getline(OldIn, Next);
  EXPECT_EQ("Color=clRed", Next);
  EXPECT_TRUE(B.GenerationSections().empty());
  EXPECT_TRUE(B.Sections().empty());
  EXPECT_FALSE(B.SeparateLoftSequences());
  EXPECT_EQ(lpZ, B.ForwardLoftSequence().Stage1().Plane());
  EXPECT_TRUE(B.AftLoftSequence().Stage3().GenerateStage());

  // A station line that does not read is refused naming it.
  std::string Bad = Text;
  Bad.replace(Bad.find("\nSections=") + 1, 9, "Sections=1,x,");
  std::stringstream BadIn(Bad);
  try {
    B.ReadDataFromFile(BadIn);
    ADD_FAILURE() << "a station that is no number was read";
  } catch (const std::exception& E) {
    EXPECT_NE(std::string::npos, std::string(E.what()).find("Sections=1,x,")) << E.what();
  }
}

TEST(MonohullInitialSizing, BasicBlockHasNoFormCurveLines) {
  TCNMonohullInitialSizing N;
  N.Options().SetOutput(soBasicDimensions);
  std::stringstream S;
  N.WriteDataToFile(S);
  int Lines = 0;
  for (char C : S.str()) Lines += C == '\n';
  EXPECT_EQ(2 + 14, Lines);
  EXPECT_EQ(0u, S.str().find("Output=soBasicDimensions\nGenerateCurves=True\n"));
}

} // namespace
} // namespace hulvane

// The area below ADraught of a midship section curve running from the keel up to the deck, both
// sides, from the curve's own polyline.
double MidshipAreaBelow(TCNCurve& ACurve, double ADraught) {
  TPolyline& Line = ACurve.Representation();
  std::vector<TMVector> Outline;
  for (int I = 0; I < Line.Count(); ++I) Outline.push_back({Line.GetPoint(I)->X, Line.GetPoint(I)->Y, Line.GetPoint(I)->Z});
  return hulvane::testing::OutlineAreaBelow(std::move(Outline), ADraught);
}

// The form curves are the sizing made visible: their midship section holds the midship area the
// sizing asks for (Cm x B x T, worked out here from the sizing's ratios) and spans its half
// breadth, for more than one length and speed.
TEST(MonohullInitialSizing, TheFormCurvesHoldTheSizingsMidshipSection) {
  struct Case {
    double Length, Speed;
  };
  for (const Case C : {Case{120, 12}, Case{200, 18}, Case{80, 10}}) {
    SCOPED_TRACE(C.Length);
    TCNMonohullInitialSizing N;
    N.SetLength(C.Length);
    N.SetSpeed(C.Speed);
    N.Size();
    ASSERT_NE(nullptr, N.FormCurves());
    const double B = C.Length / 7.6, D = B / 1.34, T = D / 1.7;
    EXPECT_NEAR(B * T * N.Cm(), N.MidshipSectionArea(), 1e-9 * B * T);
    TCNCurve* Midship = N.FormCurves()->FormCurve(TCNMonohullFormCurves::fcMidshipAft);
    ASSERT_NE(nullptr, Midship);
    // The bilge radius is fitted to the sizing's Cm.
    EXPECT_NEAR(B * T * N.Cm(), MidshipAreaBelow(*Midship, T), 0.001 * B * T * N.Cm());
    const TMaxMin Box = Midship->Representation().Size();
    EXPECT_NEAR(B / 2, Box.MaxY, 1e-6 * B);
    EXPECT_NEAR(0, Box.MinZ, 1e-9);
    // The sections run up to the surface top, 1.2 depths by default.
    EXPECT_NEAR(1.2 * D, Box.MaxZ, 1e-6 * D);
  }
}

// The hull-form level hands the staged generator the form curves, the sizing's draught, volume
// and centre and the station lists; the generator lives at that level only, and a hull it could
// not loft is said, never passed over in silence. The generator's Cp is of its own curve's length
// and largest section, so it is asked for the Cp that gives the sizing's volume over them.
TEST(MonohullInitialSizing, TheHullFormLevelDrivesTheGeneratorOrSaysWhy) {
  for (const double Length : {120.0, 200.0}) {
    SCOPED_TRACE(Length);
    TCNMonohullInitialSizing N;
    N.SetLength(Length);
    N.Options().SetOutput(soHullForm);
    N.Size();
    ASSERT_NE(nullptr, N.FormGenerator());
    TCNMonohullGenerator& G = *N.FormGenerator();
    EXPECT_EQ(16, G.Curves().Count());
    EXPECT_EQ(N.FormCurves()->Curves().Count(), G.Curves().Count());
    EXPECT_DOUBLE_EQ(N.DesignDraught(), G.Draught());
    // The sizing's volume, or, where the form is too full for a curve of that volume, the hull of
    // the sizing's Cp with a warning of the volume it holds.
    if (N.GenerationError().empty() && std::fabs(G.Volume() / N.Volume() - 1) > 1e-3) {
      EXPECT_DOUBLE_EQ(N.Cp(), G.Targets().Cp);
      EXPECT_NE(std::string::npos, N.GenerationWarning().find("the hull form holds a volume of"))
          << N.GenerationWarning();
    }
    EXPECT_DOUBLE_EQ(N.LCB(), G.Targets().LCB);
    EXPECT_TRUE(G.ConstrainAtForwardFlatOfSide());
    EXPECT_TRUE(G.ConstrainAtAftFlatOfSide());
    EXPECT_EQ(static_cast<int>(N.GenerationSections().size()), G.GenerationSectionIntersects().Count());
    EXPECT_EQ(static_cast<int>(N.Sections().size()), G.SectionIntersects().Count());
    EXPECT_EQ(static_cast<int>(N.Waterlines().size()), G.WaterlineIntersects().Count());
    EXPECT_EQ(static_cast<int>(N.Buttocks().size()), G.ButtockIntersects().Count());
    EXPECT_NE(N.TimingReport().end(),
              std::find_if(N.TimingReport().begin(), N.TimingReport().end(),
                           [](const std::string& S) { return S.find("Generate HullForm") != std::string::npos; }));
    // Lofted to its section area curve, or the node says why not.
    EXPECT_TRUE(G.SectionAreaCurve() != nullptr || !N.GenerationError().empty());

    for (const TCNMonohullInitialSizingOutput Level : {soOutlineGeometry, soBasicDimensions}) {
      N.Options().SetOutput(soHullForm);
      N.Size();
      ASSERT_NE(nullptr, N.FormGenerator());
      N.Options().SetOutput(Level);
      N.Size();
      EXPECT_EQ(nullptr, N.FormGenerator());
      EXPECT_TRUE(N.GenerationError().empty());
    }
  }
}

// The hull lofted at the hull-form level is measured as a designer measures a hull: sections cut
// through it at stations along its whole box, their underwater areas (shoelace over the clipped
// outline) integrated by Simpson's rule into displacement volume and its longitudinal centre,
// and the midship area giving Cp. The targets are worked out here from length, speed and the
// sizing's default ratios; the node's own numbers are only compared, never used as the measure.
TEST(MonohullInitialSizing, TheHullFormLevelLoftsAHullWithTheSizingsVolumeCentreAndCp) {
  struct Case {
    double Length, Speed;
  };
  for (const Case C : {Case{120, 12}, Case{200, 18}}) {
    SCOPED_TRACE(C.Length);
    TCNMonohullInitialSizing N;
    N.SetLength(C.Length);
    N.SetSpeed(C.Speed);
    N.Options().SetOutput(soHullForm);
    const TMaxMin Box = N.Size();
    ASSERT_TRUE(N.GenerationError().empty()) << N.GenerationError();
    ASSERT_NE(nullptr, N.FormGenerator());
    TCNMonohullGenerator& G = *N.FormGenerator();
    ASSERT_NE(nullptr, G.SectionAreaCurve());
    EXPECT_GT(G.SectionCurves().Count(), 0);
    const double B = C.Length / 7.6, D = B / 1.34, T = D / 1.7;
    const double Cb = N.Cb();
    const double TargetVolume = Cb * C.Length * B * T;
    EXPECT_NEAR(TargetVolume, N.Volume(), 1e-9 * TargetVolume);
    auto Area = [&](double X) {
      std::unique_ptr<TPolyline> Section = G.GenerateSection(X);
      return Section ? hulvane::testing::ClosedSectionAreaBelow(*Section, T) : 0.0;
    };
    const int Intervals = 200;
    const double H = (Box.MaxX - Box.MinX) / Intervals;
    double V = 0, M = 0;
    for (int I = 0; I <= Intervals; ++I) {
      const double X = Box.MinX + I * H;
      const double W = (I == 0 || I == Intervals) ? 1 : (I % 2 == 1 ? 4 : 2);
      const double A = Area(X);
      V += W * A;
      M += W * A * X;
    }
    V *= H / 3;
    M *= H / 3;
    const double Lcb = M / V;
    const double MidshipArea = Area(N.XMid());
    // The waterline's ends, where the sections stop reaching below the draught (by bisection).
    auto End = [&](double AInside, double AOutside) {
      for (int I = 0; I < 40; ++I) {
        const double X = (AInside + AOutside) / 2;
        (Area(X) > 1e-6 * MidshipArea ? AInside : AOutside) = X;
      }
      return (AInside + AOutside) / 2;
    };
    // The stem crosses the design waterline at the forward perpendicular (the bulb below reaches
    // further); aft the waterline runs past the perpendicular to the immersed transom. The hull
    // displaces the sizing's volume all the same: a designer sizes to one displacement.
    EXPECT_GT(End(N.XMid(), Box.MaxX), C.Length);
    EXPECT_NEAR(TargetVolume, V, 0.01 * TargetVolume);
    EXPECT_NEAR(N.LCB(), Lcb, 0.005 * C.Length);
    // And so does its midship section.
    EXPECT_NEAR(N.Cm() * B * T, MidshipArea, 0.01 * N.Cm() * B * T);
    // Nothing is said of its volume or midship section; where its sections depart from its section
    // area curve by more than a percent of the largest (the 200 m hull by its stem), the warning
    // names that section alone.
    const std::string& W = N.GenerationWarning();
    EXPECT_TRUE(W.empty() || W.rfind("The lofted hull's section at X ", 0) == 0) << W;
  }
}

namespace {

// Simpson's rule over the curve's own range: its volume and centre.
std::pair<double, double> CurveVolumeAndCentre(const hulvane::TSectionAreaFunction& ACurve) {
  const int Intervals = 400;
  const double H = (ACurve.MaxX() - ACurve.MinX()) / Intervals;
  double V = 0, M = 0;
  for (int I = 0; I <= Intervals; ++I) {
    const double X = ACurve.MinX() + I * H;
    const double W = (I == 0 || I == Intervals) ? 1 : (I % 2 == 1 ? 4 : 2);
    V += W * ACurve.Area(X);
    M += W * ACurve.Area(X) * X;
  }
  return {V * H / 3, M / V};
}

} // namespace

namespace hulvane {
namespace {

// The secondary section area curve, against measures taken here: at the basic level the box's
// volume Cb L B T (B, T from the default ratios) with its centre at LCB and the midship area
// Cm B T; at the outline level the volume of the hull the generator lofts from the same form
// curves (its sections cut and integrated here) and the area of the form curves' midship section
// (shoelace). At the hull-form level the graph's curve is the generator's; one end gives none.
TEST(MonohullInitialSizing, TheSecondarySectionAreaCurveHoldsTheSizingsAndTheHullsVolume) {
  struct Case {
    double Length, Speed;
  };
  for (const Case C : {Case{120, 12}, Case{200, 18}}) {
    SCOPED_TRACE(C.Length);
    const double B = C.Length / 7.6, D = B / 1.34, T = D / 1.7;
    TCNMonohullInitialSizing N;
    N.SetLength(C.Length);
    N.SetSpeed(C.Speed);

    N.Options().SetOutput(soBasicDimensions);
    N.Size();
    ASSERT_NE(nullptr, N.SecondarySectionAreaCurve());
    EXPECT_EQ(N.SecondarySectionAreaCurve(), N.GetSectionAreaCurve());
    const auto [BoxVolume, BoxCentre] = CurveVolumeAndCentre(*N.GetSectionAreaCurve());
    const double HandVolume = N.Cb() * C.Length * B * T;
    EXPECT_NEAR(HandVolume, BoxVolume, 0.005 * HandVolume);
    EXPECT_NEAR(N.LCB(), BoxCentre, 0.005 * C.Length);
    EXPECT_NEAR(N.Cm() * B * T, N.GetSectionAreaCurve()->Area((N.ParallelMiddleBodyAft() + N.ParallelMiddleBodyForward()) / 2),
                1e-6 * B * T);

    N.Options().SetOutput(soOutlineGeometry);
    N.Size();
    ASSERT_NE(nullptr, N.SecondarySectionAreaCurve());
    const TSectionAreaFunction& Outline = *N.GetSectionAreaCurve();
    TCNCurve* Midship = N.FormCurves()->FormCurve(TCNMonohullFormCurves::fcMidshipAft);
    ASSERT_NE(nullptr, Midship);
    const double MidshipArea = MidshipAreaBelow(*Midship, T);
    EXPECT_NEAR(MidshipArea, Outline.Area(N.XMid()), 0.005 * MidshipArea);
    const double OutlineVolume = CurveVolumeAndCentre(Outline).first;

    N.Options().SetOutput(soHullForm);
    const TMaxMin Box = N.Size();
    ASSERT_TRUE(N.GenerationError().empty()) << N.GenerationError();
    EXPECT_EQ(nullptr, N.SecondarySectionAreaCurve());
    ASSERT_NE(nullptr, N.FormGenerator());
    EXPECT_EQ(N.FormGenerator()->SectionAreaCurve(), N.GetSectionAreaCurve());
    const int Intervals = 200;
    const double H = (Box.MaxX - Box.MinX) / Intervals;
    double Hull = 0;
    for (int I = 0; I <= Intervals; ++I) {
      std::unique_ptr<TPolyline> Section = N.FormGenerator()->GenerateSection(Box.MinX + I * H);
      const double W = (I == 0 || I == Intervals) ? 1 : (I % 2 == 1 ? 4 : 2);
      if (Section) Hull += W * hulvane::testing::ClosedSectionAreaBelow(*Section, T);
    }
    Hull *= H / 3;
    // The outline's curve takes the sizing's Cp over the outline's waterline; the lofted hull holds
    // the sizing's own volume, which is smaller by the waterline's run past the perpendiculars.
    EXPECT_NEAR(N.Volume(), Hull, 0.01 * N.Volume());
    EXPECT_GT(OutlineVolume, Hull);

    N.Options().SetOutput(soOutlineGeometry);
    N.Options().SetEndOptions({eoForeEnd});
    N.Size();
    EXPECT_EQ(nullptr, N.GetSectionAreaCurve());
  }
}

} // namespace
} // namespace hulvane
