/*
 * Exercises the monohull generator against a small fixture ship: how targets are stored and
 * converted, how stations and loft planes are chosen, how the definition survives copying and
 * text, and what a generation leaves behind. The setters only record a definition and mark the
 * node changed; Update or Generate then runs the stages up to the chosen update stage. Targets
 * such as Cb and volume are kept as Cp and read back through the current section area summary, so
 * their values depend on which summary is in force. Several tests stop at an early stage, so that
 * what that stage produces can be checked alone. The full runs follow the chain from design
 * waterline to section area curve, matched sections and lofted intersection curves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "crossnet/network/CrossnetEdge.h"
#include "crossnet/network/Manifold.h"
#include "foundation/Exception.h"
#include "foundation/TestSupport.h"
#include "hullgen/monohull/MonohullGenerator.h"
#include "hullgen/monohull/ShipNetworkFixture.h"
#include "hullgen/monohull/WaterlineGenerator.h"
#include "kernel/BSpline.h"

using namespace hulvane;
using namespace hulvane::testing;

namespace {

// The ship network with a generator over every curve (in the fixture's order).
struct MhgShip {
  // Declared ahead of the generator pointer because the constructor registers the generator with
  // this ship's manager and takes its curves from this ship's nodes. Nothing here deletes the
  // generator.
  ShipNetwork Ship;
  TCNMonohullGenerator* Generator;
  MhgShip() {
    Generator = Ship.Manager.Add<TCNMonohullGenerator>("Generator");
    // The order matters to the tests below: MidshipAft must come first in the written block, and
    // reference 3 must be the Stem.
    for (int I = 0; I < Ship.Nodes.Count(); ++I) Generator->Curves().Add(Ship.Nodes.GetNode(I));
  }
};

// A summary with round numbers to work with: length 85 - 5 = 80, run 40 - 5 = 35, entrance 85 - 50
// = 35, breadth times draught 20. An area of 16 therefore means Cm 0.8, and 18 means 0.9. Cb and
// Cp are deliberately not tied by that Cm (0.8 x 0.6 is 0.48, not 0.55), so a test can tell a
// value read from the summary from one derived through Cm.
TSectionAreaSummary MhgSummary(double AMaxSectionArea) {
  TSectionAreaSummary S;
  S.XAft = 5;
  S.XFwd = 85;
  S.XPMBAft = 40;
  S.XPMBFwd = 50;
  S.Breadth = 10;
  S.Draught = 2;
  S.MaxSectionArea = AMaxSectionArea;
  S.Cb = 0.55;
  S.Cp = 0.6;
  return S;
}

// Turns a thrown standard exception into its message. An action that does not throw gives an empty
// string, so a search for expected text in the result fails then as well. Exceptions of other
// types pass through.
std::string MhgMessage(const std::function<void()>& AAction) {
  try {
    AAction();
  } catch (const std::exception& E) {
    return E.what();
  }
  return "";
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Targets

TEST(MonohullGeneratorTargets, DefaultsAndBulbValuesReadMinusOneUntilSet) {
  TCNMonohullGenerator G;
  EXPECT_EQ("CNLoftGenerator", G.Name());
  EXPECT_EQ(gsAll, G.UpdateStages());
  EXPECT_EQ(rfCentre, G.TangentRefinementScheme());
  EXPECT_FALSE(G.HasDraught());
  EXPECT_FALSE(G.SeparateLoftSequences());
  EXPECT_TRUE(G.Constraints().Empty());
  EXPECT_EQ(nullptr, G.SectionAreaCurve());
  // Minus one stands for "no target"; setting a value also enters the constraint in the set, which
  // is checked after the setters.
  EXPECT_EQ(-1, G.BulbArea());
  EXPECT_EQ(-1, G.BulbVolume());
  G.SetBulbArea(3.5);
  G.SetBulbVolume(12);
  EXPECT_EQ(3.5, G.BulbArea());
  EXPECT_EQ(12, G.BulbVolume());
  EXPECT_TRUE(G.Constraints().Contains(gcBulbArea));
  EXPECT_TRUE(G.Constraints().Contains(gcBulbVolume));
}

TEST(MonohullGeneratorTargets, ConversionsGoThroughTheCurrentSummary) {
  TCNMonohullGenerator G;
  G.SetSectionAreaSummary(MhgSummary(16));
  // Without a target the summary's values are read.
  EXPECT_EQ(0.55, G.Cb());
  EXPECT_EQ(0.6, G.Cp());
  G.SetCb(0.64); // Cm = 16 / 20 = 0.8
  EXPECT_NEAR(0.8, G.Cp(), 1e-12);
  EXPECT_NEAR(0.64, G.Cb(), 1e-12);
  // Volume is Cp times length times the largest section: 0.8 x 80 x 16 = 1024.
  EXPECT_NEAR(80 * 0.8 * 16, G.Volume(), 1e-9);
  // A later summary with another midship area: Cp stays, Cb follows.
  G.SetSectionAreaSummary(MhgSummary(18));
  // Only Cp was stored by SetCb, so the new area leaves it alone while Cb becomes 0.9 x 0.8 =
  // 0.72.
  EXPECT_NEAR(0.8, G.Cp(), 1e-12);
  EXPECT_NEAR(18.0 / 20 * 0.8, G.Cb(), 1e-12);

  // 720 over the full prism of 80 x 18 = 1440 gives Cp 0.5, replacing the 0.8 that SetCb had left
  // there.
  G.SetVolume(80 * 18 * 0.5);
  EXPECT_NEAR(0.5, G.Cp(), 1e-12);
  // The aft and forward volumes are measured against their own part of the length, not the whole:
  // 441 / (35 x 18) = 0.7 here, and 409.5 / 630 = 0.65 for the entrance.
  G.SetVolumeAft(35 * 18 * 0.7);
  EXPECT_NEAR(0.7, G.CpAft(), 1e-12);
  G.SetVolumeForward(35 * 18 * 0.65);
  EXPECT_NEAR(0.65, G.CpForward(), 1e-12);
  EXPECT_NEAR(35 * 18 * 0.65, G.VolumeForward(), 1e-9);
  G.SetLCB(42);
  EXPECT_EQ(42, G.LCB());
  // Cb and volume have no constraint of their own in this list: both setters arrive as gcCp, so
  // the last one called decides the target.
  for (auto C : {gcCp, gcCpAft, gcCpFwd, gcLCB}) EXPECT_TRUE(G.Constraints().Contains(C));
}

TEST(MonohullGeneratorTargets, ConversionWithAZeroDivisorFailsNamingTheProperty) {
  TCNMonohullGenerator G; // the summary is all zero
  // The four actions share one generator by reference, so the check on the constraints after the
  // loop covers all of them together.
  const std::vector<std::pair<std::string, std::function<void()>>> Cases{
      {"SetVolume", [&] { G.SetVolume(100); }},
      {"SetCb", [&] { G.SetCb(0.5); }},
      {"SetVolumeAft", [&] { G.SetVolumeAft(10); }},
      {"SetVolumeForward", [&] { G.SetVolumeForward(10); }},
  };
  for (const auto& [Property, Action] : Cases) {
    const std::string Message = MhgMessage(Action);
    EXPECT_NE(std::string::npos, Message.find("TCNMonohullGenerator." + Property)) << Message;
  }
  // A conversion that fails must leave no half-set target behind, neither a constraint in the set
  // nor an infinite or NaN Cp.
  EXPECT_TRUE(G.Constraints().Empty());
  EXPECT_TRUE(std::isfinite(G.Cp()));
}

TEST(MonohullGeneratorTargets, SettersMarkTheNodeChanged) {
  MhgShip S;
  TCNMonohullGenerator& G = *S.Generator;
  // The topology stage is enough to make the node updated, and keeps the repeated updates in the
  // loop short.
  G.SetUpdateStates(gsTopology);
  G.Update();
  ASSERT_TRUE(G.Updated());
  // The last entry changes a stage nested inside a loft sequence, which has to pass its change on
  // to the generator. The fourth raises the update stage, so the updates after it run as far as
  // the manifold.
  const std::vector<std::function<void()>> Setters{
      [&] { G.SetCp(0.6); },
      [&] { G.SetConstrainAtForwardFlatOfSide(true); },
      [&] { G.SetDesignDraught(2.5); },
      [&] { G.SetUpdateStates(gsManifold); },
      [&] { G.SetTangentRefinementScheme(rfThirds); },
      [&] { G.ForwardLoftSequence().Stage1().SetGenerateStage(false); },
  };
  for (size_t I = 0; I < Setters.size(); ++I) {
    // Brings the node back to updated before each setter; otherwise the mark left by the previous
    // setter would hide one that fails to mark.
    G.Update();
    ASSERT_TRUE(G.Updated());
    Setters[I]();
    EXPECT_FALSE(G.Updated()) << I;
  }
}

TEST(MonohullGeneratorTargets, AssignCopiesTheDefinition) {
  MhgShip S;
  TCNMonohullGenerator& A = *S.Generator;
  A.InitialiseIntersects();
  A.SetSectionAreaSummary(MhgSummary(16));
  A.SetCp(0.62);
  A.SetLCB(44);
  A.SetBulbArea(1.5);
  A.SetDesignDraught(2.25);
  A.SetUpdateStates(gsRefineTangents);
  A.SetTangentRefinementScheme(rfThirds);
  A.SetSeparateLoftSequences(true);
  A.ForwardLoftSequence().Stage1().SetPlane(lpY);
  A.AftLoftSequence().Stage3().SetGenerateStage(false);

  // Starts from defaults, so the values set on the source above, which differ from them, can only
  // have arrived through Assign.
  TCNMonohullGenerator B;
  B.Assign(A);
  ASSERT_EQ(A.Curves().Count(), B.Curves().Count());
  EXPECT_EQ("Stem", B.Curves().GetReference(3)->Name());
  EXPECT_EQ(A.SectionIntersects().Values(), B.SectionIntersects().Values());
  EXPECT_EQ(A.GenerationSectionIntersects().Values(), B.GenerationSectionIntersects().Values());
  EXPECT_EQ(A.WaterlineIntersects().Values(), B.WaterlineIntersects().Values());
  EXPECT_EQ(A.ButtockIntersects().Values(), B.ButtockIntersects().Values());
  EXPECT_EQ(0.62, B.Cp());
  EXPECT_EQ(44, B.LCB());
  EXPECT_EQ(1.5, B.BulbArea());
  EXPECT_TRUE(B.HasDraught());
  EXPECT_EQ(2.25, B.Draught());
  EXPECT_EQ(gsRefineTangents, B.UpdateStages());
  EXPECT_EQ(rfThirds, B.TangentRefinementScheme());
  EXPECT_TRUE(B.SeparateLoftSequences());
  EXPECT_EQ(lpY, B.ForwardLoftSequence().Stage1().Plane());
  // Stage 3 was not set directly. It takes the plane the other two leave: with Y in stage 1 and
  // the default X in stage 2, that is Z.
  EXPECT_EQ(lpZ, B.ForwardLoftSequence().Stage3().Plane());
  EXPECT_FALSE(B.AftLoftSequence().Stage3().GenerateStage());
  // Assign brings over the definition, not a finished hull, so the copy still has to be updated.
  EXPECT_FALSE(B.Updated());
}

// ---------------------------------------------------------------------------------------------
// Stations

TEST(MonohullGeneratorStations, InitialiseIntersectsUsesMultiplesStrictlyInsideTheBox) {
  // Declared before the generator so that it is destroyed after it; the generator refers to curves
  // created through this manager.
  CrossnetFakeManager Manager;
  TCNMonohullGenerator G;
  TCNCurve* C = Manager.Add<TCNCurve>("Line");
  C->Add(TMVector{0, 0, 0});
  C->Add(TMVector{120, 3.5, 2});
  G.Curves().Add(C);
  G.InitialiseIntersects();
  // The generation sections are fixed percentages and do not depend on the box, unlike the other
  // three families.
  const std::vector<double> Percent{-90, -75, -50, -25, -10, 10, 25, 50, 75, 90, 105, 150};
  EXPECT_EQ(Percent, G.GenerationSectionIntersects().Values());
  // With a step of 1 in a box of 0 to 120, the multiples strictly inside are 1 to 119. In the same
  // way a half breadth of 3.5 gives 1, 2 and 3, and a height of 2 gives only 1, because 2 lies on
  // the edge.
  ASSERT_EQ(119, G.SectionIntersects().Count());
  EXPECT_EQ(1, G.SectionIntersects().First());
  EXPECT_EQ(119, G.SectionIntersects().Last());
  EXPECT_EQ((std::vector<double>{1, 2, 3}), G.ButtockIntersects().Values());
  EXPECT_EQ((std::vector<double>{1}), G.WaterlineIntersects().Values());

  // At a length of 1500 the step is 1000 for all three families, not just the sections. Only X =
  // 1000 fits; the breadth of 3.5 and the height of 2 are shorter than one step and get no
  // stations.
  TCNCurve* Long = Manager.Add<TCNCurve>("Long");
  Long->Add(TMVector{0, 0, 0});
  Long->Add(TMVector{1500, 3.5, 2});
  G.Curves().Clear();
  G.Curves().Add(Long);
  G.InitialiseIntersects();
  EXPECT_EQ((std::vector<double>{1000}), G.SectionIntersects().Values());
  EXPECT_EQ(0, G.ButtockIntersects().Count());
  EXPECT_EQ(0, G.WaterlineIntersects().Count());
}

TEST(MonohullGeneratorStations, InitialiseIntersectsWithoutCurvesLeavesFamiliesEmpty) {
  TCNMonohullGenerator G;
  // A station put in beforehand shows that the call clears the old lists even when there is no box
  // to fill them from.
  G.SectionIntersects().Add(5);
  G.InitialiseIntersects();
  EXPECT_EQ(12, G.GenerationSectionIntersects().Count());
  EXPECT_EQ(0, G.SectionIntersects().Count());
}

// ---------------------------------------------------------------------------------------------
// Loft sequences

TEST(MonohullGeneratorSequence, DefaultsAndPlaneRules) {
  TCNMonohullGenerator G;
  TCNMonoHullGeneratorLoftSequence& Q = G.ForwardLoftSequence();
  EXPECT_EQ(lpZ, Q.Stage1().Plane());
  EXPECT_EQ(lpX, Q.Stage2().Plane());
  EXPECT_EQ(lpY, Q.Stage3().Plane());

  Q.Stage1().SetPlane(lpX); // sections never come first
  EXPECT_EQ(lpZ, Q.Stage1().Plane());
  Q.Stage2().SetPlane(lpZ); // stage 1's plane
  EXPECT_EQ(lpX, Q.Stage2().Plane());
  // Stage 2 may take any plane but stage 1's; stage 3 is then moved to the one left over, here X.
  Q.Stage2().SetPlane(lpY);
  EXPECT_EQ(lpY, Q.Stage2().Plane());
  EXPECT_EQ(lpX, Q.Stage3().Plane());

  Q.Stage1().SetPlane(lpY); // stage 2 moves off the shared plane
  EXPECT_EQ(lpY, Q.Stage1().Plane());
  EXPECT_EQ(lpZ, Q.Stage2().Plane());
  EXPECT_EQ(lpX, Q.Stage3().Plane());
  // The planes offered for stage 2 follow stage 1's current plane, so Y is no longer among them.
  EXPECT_FALSE(Q.Stage2().AvailablePlanes().Contains(lpY));

  Q.Initialise();
  EXPECT_EQ(lpZ, Q.Stage1().Plane());
  EXPECT_EQ(lpX, Q.Stage2().Plane());
}

TEST(MonohullGeneratorSequence, LinesRoundTripAndReadWithoutRulesOrNotice) {
  TCNMonohullGenerator G;
  TCNMonoHullGeneratorLoftSequence& Q = G.ForwardLoftSequence();
  // Stage 1 has to move first. It starts on Z, and while it is there stage 2 would refuse Z.
  Q.Stage1().SetPlane(lpY);
  Q.Stage2().SetPlane(lpZ);
  Q.Stage2().SetGenerateStage(false);
  std::ostringstream Out;
  Q.WriteDataToFile(Out);
  // Stage 3 writes no plane line, since its plane follows from the other two.
  EXPECT_EQ("Stage1Plane=Buttocks\nGenerateStage1Curves=TRUE\nStage2Plane=Waterlines\nGenerateStage2Curves=FALSE\n"
            "GenerateStage3Curves=TRUE\n",
            Out.str());

  // The node must be updated before the read, so that the check after it can show that reading
  // sends no change notice.
  G.Update();
  ASSERT_TRUE(G.Updated());
  std::istringstream In("Stage1Plane=sections\nGenerateStage1Curves=TRUE\nStage2Plane=Sections\n"
                        "GenerateStage2Curves=true\nGenerateStage3Curves=FALSE\n");
  TCNMonoHullGeneratorLoftSequence& A = G.AftLoftSequence();
  A.ReadDataFromFile(In);
  EXPECT_EQ(lpX, A.Stage1().Plane()); // stored as read, the rules do not apply
  EXPECT_EQ(lpX, A.Stage2().Plane());
  EXPECT_TRUE(A.Stage1().GenerateStage());
  EXPECT_FALSE(A.Stage2().GenerateStage()); // only upper-case TRUE counts
  EXPECT_FALSE(A.Stage3().GenerateStage());
  EXPECT_TRUE(G.Updated());

  // One line where the block needs five: running out of input raises an error and does not fall
  // back on defaults.
  std::istringstream Short("Stage1Plane=Buttocks\n");
  EXPECT_NE(std::string::npos,
            MhgMessage([&] { A.ReadDataFromFile(Short); }).find("Unexpected end of file"));
}

// ---------------------------------------------------------------------------------------------
// Text blocks and project file

TEST(MonohullGeneratorBlock, RoundTripsNameDraughtCurvesAndStations) {
  MhgShip S;
  TCNMonohullGenerator& A = *S.Generator;
  A.SetName("Hull lines");
  A.InitialiseIntersects();
  // A fractional station among the whole ones, to show that stations keep their decimals in the
  // text.
  A.WaterlineIntersects().Add(2.125);
  A.SetUpdateStates(gsTopology);
  A.Update(); // derives nothing at this stage
  A.SetDesignDraught(2.3456);
  std::ostringstream Out;
  A.WriteDataToFile(Out);
  const std::string Text = Out.str();
  // The draught is written to three decimals, so 2.3456 comes back as 2.346; the comparison
  // further down uses the rounded value.
  EXPECT_NE(std::string::npos, Text.find("Draught=2.346\n"));
  EXPECT_NE(std::string::npos, Text.find("NumCurves=11\nMidshipAft\n"));

  TCNMonohullGenerator B;
  std::istringstream In(Text);
  B.ReadDataFromFile(In);
  EXPECT_EQ("Hull lines", B.Name());
  EXPECT_TRUE(B.HasDraught());
  EXPECT_NEAR(2.346, B.Draught(), 1e-12);
  // The block holds the curves by name only, and this reader has no ship behind it. Names and
  // their order are therefore what can be compared, not the curve objects.
  ASSERT_EQ(A.Curves().Count(), B.Curves().Count());
  for (int I = 0; I < A.Curves().Count(); ++I)
    EXPECT_EQ(A.Curves().GetReference(I)->Name(), B.Curves().GetReference(I)->Name());
  EXPECT_EQ(A.GenerationSectionIntersects().Values(), B.GenerationSectionIntersects().Values());
  EXPECT_EQ(A.SectionIntersects().Values(), B.SectionIntersects().Values());
  EXPECT_EQ(A.WaterlineIntersects().Values(), B.WaterlineIntersects().Values());
  EXPECT_EQ(A.ButtockIntersects().Values(), B.ButtockIntersects().Values());

  // The parameter block alone.
  std::ostringstream P;
  A.WriteParametersToFile(P);
  // This block starts directly with the stations, without name, draught or curves, so it can be
  // read into a generator independently of them.
  EXPECT_EQ(0u, P.str().find("GenerationSections="));
  TCNMonohullGenerator C;
  std::istringstream PIn(P.str());
  C.ReadParametersFromFile(PIn);
  EXPECT_EQ(A.WaterlineIntersects().Values(), C.WaterlineIntersects().Values());
}

TEST(MonohullGeneratorBlock, LongNamesBadNumbersAndShortBlocks) {
  TCNMonohullGenerator G;
  // Two lenient readings in one block: a name of 300 characters is cut to 255, and a comma is
  // taken as the decimal separator, so "1,5" reads as 1.5.
  std::istringstream Long("Name=" + std::string(300, 'n') + "\nDraught=1,5\nNumCurves=0\n");
  G.ReadDataFromFile(Long);
  EXPECT_EQ(std::string(255, 'n'), G.Name());
  EXPECT_EQ(1.5, G.Draught());

  // The first two cases are bad numbers, whose text must appear in the message. The third promises
  // three curve names and gives one; the fourth stops before the draught line.
  const std::vector<std::pair<std::string, std::string>> Cases{
      {"Name=a\nDraught=deep\nNumCurves=0\n", "Unable to convert string to number (deep)"},
      {"Name=a\nDraught=1\nNumCurves=many\n", "many"},
      {"Name=a\nDraught=1\nNumCurves=3\nStem\n", "TCNMonohullGenerator.ReadDataFromFile - Unexpected end of file"},
      {"Name=a\n", "TCNMonohullGenerator.ReadDataFromFile - Unexpected end of file"},
  };
  for (const auto& [Block, Expected] : Cases) {
    // A new generator for each case, so nothing read before one failure carries over into the
    // next.
    TCNMonohullGenerator H;
    std::istringstream In(Block);
    const std::string Message = MhgMessage([&] { H.ReadDataFromFile(In); });
    EXPECT_NE(std::string::npos, Message.find(Expected)) << Block << " -> " << Message;
  }
}

TEST(MonohullGeneratorBlock, ProjectFileHoldsCurvesThenTheGenerator) {
  const std::filesystem::path Dir = std::filesystem::temp_directory_path() / "hulvane_mhg_project";
  std::filesystem::create_directories(Dir);
  {
    TCNMonohullGenerator G;
    G.SetName("Empty");
    G.SaveProjectToFile((Dir / "empty.txt").string());
    const std::string Text = ReadFile(Dir / "empty.txt");
    // Position 0 shows that no curve block comes first when there are no curves. A draught that
    // was never set is written as 0.000.
    EXPECT_EQ(0u, Text.find("[TCNMonohullGenerator]\nName=Empty\nDraught=0.000\nNumCurves=0\nGenerationSections="))
        << Text;
  }
  {
    MhgShip S;
    S.Generator->SaveProjectToFile((Dir / "ship.txt").string());
    const std::string Text = ReadFile(Dir / "ship.txt");
    EXPECT_EQ(0u, Text.find("[TCNCurve]\n"));
    // The generator's block refers to curves by name, so the last curve header must still lie
    // before it.
    const size_t GeneratorAt = Text.find("[TCNMonohullGenerator]\n");
    ASSERT_NE(std::string::npos, GeneratorAt);
    EXPECT_LT(Text.rfind("[TCNCurve]"), GeneratorAt);
    EXPECT_NE(std::string::npos, Text.find("NumCurves=11\n", GeneratorAt));
  }
  std::filesystem::remove_all(Dir);
}

// ---------------------------------------------------------------------------------------------
// Generation

TEST(MonohullGeneratorGenerate, TopologyStageBuildsAndFreesTheTopologyOnly) {
  MhgShip S;
  TCNMonohullGenerator& G = *S.Generator;
  G.SetUpdateStates(gsTopology);
  G.Generate();
  // The topology and the manifold are working data of a run and are released at its end. The size
  // remains available, as the last check shows.
  EXPECT_FALSE(G.HasTopology());
  EXPECT_EQ(0, G.Manifold().Edges().Count());
  EXPECT_EQ(0, G.Manifold().Vertices().Count());
  EXPECT_EQ(nullptr, G.SectionAreaCurve());
  EXPECT_EQ(0, G.SectionInfo().Count());
  EXPECT_EQ(0, G.CurvesIntersections().Count());
  EXPECT_FALSE(G.HasDraught());
  EXPECT_NEAR(90, G.Size().MaxX, 1e-9);
}

TEST(MonohullGeneratorGenerate, InitialWaterlineStageMakesStraightWaterlineEdges) {
  MhgShip S;
  TCNMonohullGenerator& G = *S.Generator;
  G.SetUpdateStates(gsInitialWaterline);
  G.SetDesignDraught(2.5);
  G.Generate();
  int Curveless = 0;
  for (int I = 0; I < G.Manifold().Edges().Count(); ++I) {
    auto* E = dynamic_cast<TCNEdge*>(G.Manifold().Edges().GetEdge(I));
    ASSERT_NE(nullptr, E);
    // An edge that carries a network curve belongs to the ship's own lines. Those without one were
    // made by the generator, and only they are examined.
    if (E->CNCurve() != nullptr) continue;
    ++Curveless;
    auto* C = dynamic_cast<TBSpline*>(E->Curve());
    ASSERT_NE(nullptr, C);
    EXPECT_EQ(8, C->Count());
    // Straight: every control point on the chord.
    const TRPoint& P0 = *C->GetPoint(0);
    const TRPoint& P7 = *C->GetPoint(7);
    for (int J = 1; J < 7; ++J) {
      const TRPoint& P = *C->GetPoint(J);
      // The fraction along the chord is taken from X, which works because each half of the
      // waterline runs lengthwise and its ends differ in X. The same fraction must then give Y.
      const double T = (P.X - P0.X) / (P7.X - P0.X);
      EXPECT_NEAR(P0.Y + T * (P7.Y - P0.Y), P.Y, 1e-6);
      EXPECT_NEAR(2.5, P.Z, 1e-6);
    }
  }
  EXPECT_EQ(2, Curveless); // bow and stern halves of the design waterline
  EXPECT_EQ(nullptr, G.SectionAreaCurve());
  EXPECT_FALSE(G.HasTopology());
}

TEST(MonohullGeneratorGenerate, ANonFormCurveWithoutRibbonTangentStaysOutOfTheNetwork) {
  MhgShip S;
  TCNMonohullGenerator& G = *S.Generator;
  G.SetUpdateStates(gsManifold);
  G.Generate();
  // The count without the extra curve is the baseline; it must be above zero, or the comparison
  // after the second run would prove nothing.
  const int Edges = G.Manifold().Edges().Count();
  ASSERT_GT(Edges, 0);
  // A free-standing line across the midship faces, tied to nothing.
  TCNCurve* Extra = S.Ship.Curve("Extra", {{45, 2, 6}, {45, 4, 3}});
  ASSERT_EQ(rtcNone, Extra->RibbonTangentType());
  G.Curves().Add(Extra);
  // Generate rebuilds from the current curves. An unchanged edge count alone could hide a swap, so
  // the loop also checks that no edge refers to the extra curve.
  G.Generate();
  EXPECT_EQ(Edges, G.Manifold().Edges().Count());
  for (int I = 0; I < G.Manifold().Edges().Count(); ++I)
    EXPECT_NE(Extra, dynamic_cast<TCNEdge*>(G.Manifold().Edges().GetEdge(I))->CNCurve());
}

// Above the deck the waterplane makes no waterline and so no section area curve: the generation
// says so where it finds it, not later at the first section asked for its area.
TEST(MonohullGeneratorGenerate, NoSectionAreaCurveRaisesFromTheWaterlineStage) {
  MhgShip S;
  TCNMonohullGenerator& G = *S.Generator;
  G.InitialiseIntersects();
  G.SetDesignDraught(7);
  G.SetUpdateStates(gsGenerateSections);
  // Called directly, Generate lets the exception out. The test of a failing section area curve
  // further down goes through Update and reads the message from GenerationError.
  const std::string Message = MhgMessage([&] { G.Generate(); });
  EXPECT_EQ("TCNMonohullGenerator.Generate - The waterplane at the design draught 7.000 does not cut the form from "
            "its stern to its stem, so there is no section area curve to loft the hull to",
            Message);
  // The topology must be released on the failing path as well, and asking for an area without a
  // curve raises an error and does not return zero.
  EXPECT_FALSE(G.HasTopology());
  EXPECT_THROW(G.GetSectionArea(40), Exception);
}

TEST(MonohullGeneratorGenerate, FullGenerationWithACpTarget) {
  MhgShip S;
  TCNMonohullGenerator& G = *S.Generator;
  G.InitialiseIntersects();
  G.SetDesignDraught(2.5);
  G.SetCp(0.62);
  G.SetConstrainAtForwardFlatOfSide(true);
  // Must exist before the update so that the lines printed during the run are collected in it.
  TConsoleLines Console;
  G.Update();
  ASSERT_TRUE(G.Updated());
  EXPECT_FALSE(G.HasTopology());
  ASSERT_NE(nullptr, G.SectionAreaCurve());
  bool Investigated = false;
  for (const std::string& L : Console.Lines)
    if (L.rfind("Forward Section Investigation (", 0) == 0) Investigated = true;
  EXPECT_TRUE(Investigated);

  // One generation section per default station, and where the lofted hull departed from its
  // curve between two stations one more half way between them (six at the most), all in the order
  // of X; 105 and 150 lie forward of the waterline's end, over the stem, so their sections hold no
  // area below the draught.
  const TSectionAreaSummary& Sum = G.SectionAreaSummary();
  const int Count = G.SectionInfo().Count();
  // Twelve default stations, plus at most six half-way ones: 12 to 18.
  ASSERT_LE(12, Count);
  ASSERT_GE(18, Count);
  EXPECT_EQ(G.SectionInfo().Count(), G.GeneratedSections().Count());
  for (int I = 0; I < G.SectionInfo().Count(); ++I) {
    const TCNMonohullGeneratorSectionInfo& Info = G.SectionInfo().GetSection(I);
    // The curve's area, corrected for what the lofted hull loses or gains around the station.
    const double Curve = G.SectionAreaCurve()->Area(Info.FX);
    // The correction may move the requested area by at most half of the curve's value. The small
    // constant covers stations where the curve is zero and the allowance would vanish.
    EXPECT_LE(std::fabs(Info.FRequestedArea - Curve), 0.5 * Curve + 1e-9) << Info.FX;
    // The one percent match is relative, so it is asked only where the requested area exceeds a
    // hundredth of the largest section; near the ends the quotient would mean little, or divide by
    // zero.
    if (Info.FRequestedArea > 0.01 * Sum.MaxSectionArea) {
      EXPECT_NEAR(1, Info.FSectionArea / Info.FRequestedArea, 0.01) << Info.FX;
    }
    if (Info.FX < Sum.XFwd) {
      EXPECT_GT(Info.FSectionArea, 0) << Info.FX;
    }
    if (I > 0) {
      EXPECT_LT(G.SectionInfo().GetSection(I - 1).FX, Info.FX);
    }
    EXPECT_EQ(0, Info.FCx);
  }
  // The first station is -90: nine tenths of the way from the aft end of the middle body to the
  // aft end of the waterline.
  EXPECT_NEAR(Sum.XPMBAft + (Sum.XAft - Sum.XPMBAft) * 0.9, G.SectionInfo().GetSection(0).FX, 1e-9);
  // The last station is 150: half way between the waterline's forward end and the end of the box.
  // It is recorded although it holds no area below the draught.
  EXPECT_NEAR(Sum.XFwd + (G.Size().MaxX - Sum.XFwd) * 0.5, G.SectionInfo().GetSection(Count - 1).FX, 1e-6);
  // The document keeps the stations the user gave.
  EXPECT_EQ(12u, G.GenerationSectionIntersects().Values().size());
  EXPECT_GT(G.SectionList().Count(), 0);
  EXPECT_GT(G.WaterlineList().Count(), 0);
  EXPECT_GT(G.ButtockList().Count(), 0);
  EXPECT_EQ(G.SectionList().Count() + G.WaterlineList().Count() + G.ButtockList().Count(),
            G.CurvesIntersections().Count());
  // A section can still be cut through the finished hull although the topology is already gone.
  EXPECT_NE(nullptr, G.GenerateSection(45));
}

TEST(MonohullGeneratorGenerate, GenerationStationsOutsideTheTableAreSkipped) {
  MhgShip S;
  TCNMonohullGenerator& G = *S.Generator;
  G.SetDesignDraught(2.5);
  G.SetUpdateStates(gsGenerateSections);
  // Added out of order on purpose. Of the five, 0, -200 and 250 have no place along the ship, 200
  // falls on the forward end of the box, and only -150 gives a section.
  for (double P : {0.0, -200.0, 250.0, 200.0, -150.0}) G.GenerationSectionIntersects().Add(P);
  G.Generate();
  const TSectionAreaSummary& Sum = G.SectionAreaSummary();
  const TMaxMin Box = G.Curves().Size();
  // The list is sorted: -150 comes before 200.
  // 200 lands at the forward end of the box, where the hull closes to a point: no section.
  ASSERT_EQ(1, G.SectionInfo().Count());
  // -150 lies half way between the waterline's aft end and the aft end of the box.
  EXPECT_NEAR((Sum.XAft + Box.MinX) / 2, G.SectionInfo().GetSection(0).FX, 1e-9);
  // No target: interpolated sections, whose areas are recorded all the same.
  EXPECT_GE(G.SectionInfo().GetSection(0).FSectionArea, 0);
  // The chosen stage ends before lofting, so sections exist but no intersection curves.
  EXPECT_EQ(0, G.CurvesIntersections().Count());
}

TEST(MonohullGeneratorStations, GenerationStationTable) {
  const TSectionAreaSummary S = MhgSummary(16); // XAft 5, PMB 40..50, XFwd 85
  TMaxMin Box;
  Box.Clear();
  Box.Add(1, 0, 0);
  Box.Add(91, 5, 6);
  // Up to 100 the percentage runs from the middle body to the waterline's end, beyond it from
  // there to the end of the box. So -50 gives 40 - 0.5 x 35 = 22.5, 10 gives 50 + 0.1 x 35 = 53.5,
  // and -150 gives 5 - 0.5 x 4 = 3.
  const std::vector<std::pair<double, double>> Stations{{-150, 3}, {-100, 5},  {-50, 22.5}, {-10, 36.5},
                                                       {10, 53.5}, {100, 85}, {150, 88},   {200, 91}};
  for (const auto& [P, X] : Stations) {
    double At = 0;
    ASSERT_TRUE(MonohullGenerationStation(P, S, Box, At)) << P;
    EXPECT_NEAR(X, At, 1e-12) << P;
  }
  // Zero belongs to neither end and has no station. The limits are not symmetric: 200 is accepted
  // and gives the box's end at 91, while -200 is refused.
  for (double P : {0.0, -200.0, -250.0, 250.0, 200.5}) {
    double At = 0;
    EXPECT_FALSE(MonohullGenerationStation(P, S, Box, At)) << P;
  }
}

TEST(MonohullGeneratorGenerate, LoftSequencesDecideWhatIsLofted) {
  MhgShip S;
  TCNMonohullGenerator& G = *S.Generator;
  G.InitialiseIntersects();
  G.SetDesignDraught(2.5);
  // Switching off the first stage stops the later ones too: stages 2 and 3 are still enabled, yet
  // nothing is lofted. The twelve generation sections are made regardless.
  G.ForwardLoftSequence().Stage1().SetGenerateStage(false);
  G.Update();
  EXPECT_EQ(0, G.CurvesIntersections().Count());
  EXPECT_EQ(12, G.GeneratedSections().Count());

  // Separate ends: waterlines first forward, buttocks first aft.
  G.ForwardLoftSequence().Stage1().SetGenerateStage(true);
  G.ForwardLoftSequence().Stage2().SetGenerateStage(false);
  // With stage 2 off at both ends, only the first stages loft: waterlines forward and buttocks
  // aft. Stage 3 stays enabled but does not run, which is why no section curves are expected at
  // the end.
  G.AftLoftSequence().Stage1().SetPlane(lpY);
  G.AftLoftSequence().Stage2().SetGenerateStage(false);
  G.SetSeparateLoftSequences(true);
  G.Change();
  G.Update();
  // The two sequences meet at the aft end of the parallel middle body; the small tolerance allows
  // for curve ends lying on that plane.
  const double Split = G.SectionAreaSummary().XPMBAft;
  int ForwardWaterlines = 0, AftButtocks = 0;
  for (int I = 0; I < G.WaterlineList().Count(); ++I) {
    EXPECT_GE(G.WaterlineList().GetCurve(I)->Size().MinX, Split - 1e-3);
    // The counters make sure that the loops looked at something; with empty lists the position
    // checks would pass unseen.
    ++ForwardWaterlines;
  }
  for (int I = 0; I < G.ButtockList().Count(); ++I) {
    EXPECT_LE(G.ButtockList().GetCurve(I)->Size().MaxX, Split + 1e-3);
    ++AftButtocks;
  }
  EXPECT_GT(ForwardWaterlines, 0);
  EXPECT_GT(AftButtocks, 0);
  EXPECT_EQ(0, G.SectionList().Count());
}

TEST(MonohullGeneratorGenerate, AWaterlineStationAboveTheHullAddsNothing) {
  MhgShip S;
  TCNMonohullGenerator& G = *S.Generator;
  G.SetDesignDraught(2.5);
  G.WaterlineIntersects().Add(3);
  G.WaterlineIntersects().Add(40);
  // Leaves waterlines as the only lofted family, so the single curve counted below can only be the
  // one at 3; the station at 40 gives neither a curve nor an error.
  G.ForwardLoftSequence().Stage2().SetGenerateStage(false);
  G.Update();
  EXPECT_EQ(1, G.WaterlineList().Count());
  EXPECT_EQ(1, G.CurvesIntersections().Count());
}

TEST(MonohullGeneratorGenerate, ASectionAreaCurveThatFailsStopsTheGenerationAndKeepsTheSummary) {
  MhgShip S;
  TCNMonohullGenerator& G = *S.Generator;
  G.InitialiseIntersects();
  G.SetDesignDraught(2.5);
  // A generation that succeeds first: its summary is what the targets convert through.
  G.SetCp(0.62);
  G.Update();
  ASSERT_EQ("", G.GenerationError());
  // Taken as a copy, because the generator's own summary is what the failing run might change.
  const TSectionAreaSummary Before = G.SectionAreaSummary();
  ASSERT_NEAR(0.62, Before.Cp, 1e-3);

  // More volume targets than the curve can take: its generation fails at once.
  G.SetLCB(44);
  G.SetCpAft(0.7);
  G.SetCpForward(0.6);
  G.Update();
  EXPECT_EQ("TCNMonohullGenerator.GenerateSectionAreaCurve - The section area curve did not converge (draught "
            "2.500, Cp 0.620, LCB 44.000, run Cp 0.700, entrance Cp 0.600): the curve has more than two of the "
            "volume, run volume, entrance volume and LCB targets; the hull was not generated",
            G.GenerationError());
  // Nothing is generated from the failed curve, and the summary is the last sound one.
  EXPECT_EQ(nullptr, G.SectionAreaCurve());
  EXPECT_EQ(0, G.SectionInfo().Count());
  EXPECT_EQ(0, G.CurvesIntersections().Count());
  // Compared exactly: the earlier summary has to be kept as it was, not recalculated. The targets
  // go on converting through it, so Volume still answers with the earlier hull's value.
  EXPECT_EQ(Before.Cp, G.SectionAreaSummary().Cp);
  EXPECT_EQ(Before.LCB, G.SectionAreaSummary().LCB);
  EXPECT_EQ(Before.VolumeEntrance, G.SectionAreaSummary().VolumeEntrance);
  EXPECT_NEAR(Before.Volume, G.Volume(), 1e-3);
}

TEST(MonohullGeneratorTargets, CbReadsBackOtherwiseAfterARegenerationChangesTheMidshipArea) {
  MhgShip S;
  TCNMonohullGenerator& G = *S.Generator;
  // Going as far as the section area curve is enough to refresh the summary, without lofting a
  // hull.
  G.SetUpdateStates(gsSectionArea);
  G.SetDesignDraught(2.5);
  G.Update();
  ASSERT_GT(G.SectionAreaSummary().MaxSectionArea, 0);
  G.SetCb(0.5);
  const double Cp = G.Cp();
  EXPECT_NEAR(0.5, G.Cb(), 1e-12);
  // The deeper draught changes the midship coefficient. Cp is the stored target and stays exactly
  // the same, while Cb, worked out from it through the new summary, moves away from 0.5.
  G.SetDesignDraught(3.5);
  G.Update();
  EXPECT_EQ(Cp, G.Cp());
  EXPECT_GT(std::fabs(G.Cb() - 0.5), 1e-3);
}

// A draught above the deck gives no design waterline and so no section area curve: with form
// targets and no generation stations the generation ends without a hull to measure, and does not
// reach for the missing curve.
TEST(MonohullGeneratorGenerate, AnAreaMatchedRunWithoutACurveOrStationsLoftsWithoutMeasuring) {
  MhgShip S;
  TCNMonohullGenerator& G = *S.Generator;
  G.InitialiseIntersects();
  // InitialiseIntersects fills in the twelve default stations, so they have to be cleared after
  // it. With no station to ask for an area, the run can end without the curve.
  G.GenerationSectionIntersects().Clear();
  G.SetDesignDraught(10);
  G.SetCp(0.62);
  TConsoleLines Console;
  G.Update();
  EXPECT_TRUE(G.Updated());
  EXPECT_EQ(nullptr, G.SectionAreaCurve());
  EXPECT_EQ(0, G.SectionInfo().Count());
}
