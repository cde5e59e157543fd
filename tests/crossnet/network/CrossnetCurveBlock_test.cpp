/*
 * Checks that a curve survives being written as a text block and read back, including points that
 * refer to other curves. Two helpers turn a curve into text and text into a curve, and the tests
 * compare the text of both passes as well as the restored fields. Beads get the closest look:
 * their address on the host, not their rounded position, must decide where they sit after a build.
 * Hosts are therefore added to the manager before the curves that name them. The last tests cover
 * blocks without a version and blocks that fail part of the way.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "crossnet/network/CrossnetConstraints.h"
#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetCurveFixture.h"
#include "crossnet/network/CrossnetReferencePoints.h"
#include "foundation/TestSupport.h"

namespace {

using namespace hulvane;
using hulvane::testing::CrossnetAddCurve;
using hulvane::testing::CrossnetFakeManager;

std::string CurveBlockText(TCNCurve& ACurve) {
  std::ostringstream S;
  ACurve.WriteDataToFile(S);
  return S.str();
}

// Reading only fills the curve; a caller that needs built geometry has to call Update afterwards.
void CurveBlockRead(TCNCurve& ACurve, const std::string& AText) {
  std::istringstream S(AText);
  ACurve.ReadDataFromFile(S);
}

// Update is not called on either curve, so the positions compared are the ones set here or read
// from the lines, not ones worked out from the references.
TEST(CrossnetCurveBlockTest, ACurveWithEveryReferenceKindWritesAndReadsBack) {
  CrossnetFakeManager Manager;
  CrossnetAddCurve(Manager, "C1", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
  TCNCurve* Curve = Manager.Add<TCNCurve>("C2");
  Curve->SetCurveOptions({coFitChordLength, coAbsoluteSurfaceTangent});
  Curve->SetRibbonTangentType(rtcZ);
  auto Bead = std::make_unique<TCNBead>(Curve);
  Bead->SetPosition({2.5, 0, 0});
  // The text holds segment index and parameter, here 2 and 0.5, then the name of the host. C1 is
  // already in the manager, and the copy read below must resolve to that same node.
  Bead->SetAsString("Bead at Address 2:0.500000 on Curve C1");
  Curve->Add(std::move(Bead));
  Curve->Add(2.5, 1, 0);
  auto Vertex = std::make_unique<TCNPointIndexReference>(Curve);
  Vertex->SetPosition({3, 0, 0});
  Vertex->SetAsString("Vertex 3 on Curve C1");
  Curve->Add(std::move(Vertex));
  auto Parametric = std::make_unique<TCNParametricReferencePoint>(Curve);
  Parametric->SetPosition({4, 2, 0});
  // This test adds no node called P1, yet the reference text must still come through the round
  // trip.
  Parametric->SetAsString("Referencing P1");
  Curve->Add(std::move(Parametric));
  TCNInterpolateConstraint::Class().AddConstraint(*Curve, 1);

  const std::string Text = CurveBlockText(*Curve);
  EXPECT_NE(std::string::npos, Text.find("Name=C2\nVersion=2\nCurveOptions=[coFitChordLength,coAbsoluteSurfaceTangent]\n"));
  EXPECT_NE(std::string::npos, Text.find("\n2.500000 0.000000 0.000000 (Bead at Address 2:0.500000 on Curve C1)\n"));
  // A plain point has no bracketed text after its coordinates, and that is how a reader tells it
  // from a reference point.
  EXPECT_NE(std::string::npos, Text.find("\n2.500000 1.000000 0.000000\n"));
  EXPECT_NE(std::string::npos, Text.find("\n3.000000 0.000000 0.000000 (Vertex 3 on Curve C1)\n"));
  EXPECT_NE(std::string::npos, Text.find("\n4.000000 2.000000 0.000000 (Referencing P1)\n"));

  // Added under another name to show that the block's Name line replaces it.
  TCNCurve* Copy = Manager.Add<TCNCurve>("Other");
  CurveBlockRead(*Copy, Text);
  EXPECT_EQ("C2", Copy->Name());
  // Reading leaves the whole build pending: the segments are marked for an update and all four
  // points are listed, the plain one included.
  EXPECT_EQ(csUpdateSegments, Copy->Status());
  EXPECT_EQ(4, Copy->UpdatePoints().Count());
  ASSERT_EQ(4, Copy->Count());
  // Has to stop the test on failure, because the cast on the next line relies on the type.
  ASSERT_TRUE(Copy->GetPoint(0)->InheritsFrom(TCNBead::ClassInfo));
  auto* ReadBead = static_cast<TCNBead*>(Copy->GetPoint(0));
  EXPECT_EQ(2, ReadBead->SegmentIndex());
  EXPECT_DOUBLE_EQ(0.5, ReadBead->T());
  EXPECT_EQ(Manager.FindNode("C1"), ReadBead->ReferencedCurve());
  EXPECT_EQ(3, static_cast<TCNPointIndexReference*>(Copy->GetPoint(2))->PointIndex());
  EXPECT_TRUE(Copy->GetPoint(3)->InheritsFrom(TCNParametricReferencePoint::ClassInfo));
  EXPECT_EQ(Text, CurveBlockText(*Copy));
}

// A bead's address comes from its line: the host's first build keeps it. Finding it again from
// the position, which the line holds to six decimals only, moved the bead a little along its host
// on every load and save.
TEST(CrossnetCurveBlockTest, AReadBeadKeepsItsAddressAndWritesTheSameTextAgain) {
  CrossnetFakeManager Manager;
  TCNCurve* Host = CrossnetAddCurve(Manager, "C1", {{0, 0, 0}, {5, 1, 0}, {10, 1.5, 0}});
  const std::string Block = "Name=C3\nVersion=2\nCurveOptions=[coFitChordLength]\nTangentRibbon=None\n"
                            "NumConstraints=0\nNumPoints=2\n"
                            "5.018315 0.877746 0.000000 (Bead at Address 0:0.501832 on Curve C1)\n"
                            "5.000000 4.000000 0.000000\n";
  // Each round reads what the round before wrote, so a small drift would add up and show in the
  // text.
  std::string Text = Block;
  for (int Round = 1; Round <= 3; ++Round) {
    SCOPED_TRACE("round " + std::to_string(Round));
    TCNCurve* Curve = Manager.Add<TCNCurve>("Read" + std::to_string(Round));
    CurveBlockRead(*Curve, Text);
    // The build places the bead on the host from its address, which replaces the rounded
    // coordinates of the line.
    Curve->Update();
    ASSERT_TRUE(Curve->GetPoint(0)->InheritsFrom(TCNBead::ClassInfo));
    auto* Bead = static_cast<TCNBead*>(Curve->GetPoint(0));
    EXPECT_EQ(Bead->SegmentIndex(), 0);
    // The parameter has six decimals in the text, so a bead that keeps its address gives back
    // exactly 0.501832.
    EXPECT_DOUBLE_EQ(Bead->T(), 0.501832);
    // The bead sits on the host at that address.
    const TMVector OnHost = Host->F(Bead->BeadAddress());
    EXPECT_NEAR(Bead->Position().X, OnHost.X, 1e-12);
    EXPECT_NEAR(Bead->Position().Y, OnHost.Y, 1e-12);
    const std::string Written = CurveBlockText(*Curve);
    // The first round reads the handwritten block, which need not match the writer's output to the
    // last digit. From the second round on the input is the writer's own text and must be repeated
    // exactly.
    if (Round > 1) {
      EXPECT_EQ(Written, Text);
    }
    Text = Written;
  }
}

// A host restored as a whole (assigned from a copy of itself, as an undo does) rebuilds under its
// beads unchanged: they keep their addresses and positions exactly. Finding the address again
// from the position is a closest-point search that moved them by about 1e-8.
TEST(CrossnetCurveBlockTest, ABeadKeepsItsPlaceWhenItsHostIsRestoredUnchanged) {
  CrossnetFakeManager Manager;
  TCNCurve* Host = CrossnetAddCurve(Manager, "C1", {{0, 0, 0}, {5, 1, 0}, {10, 1.5, 0}, {12, 4, 0}});
  TCNCurve* Curve = Manager.Add<TCNCurve>("C3");
  CurveBlockRead(*Curve, "Name=C3\nVersion=2\nCurveOptions=[coFitChordLength]\nTangentRibbon=None\n"
                         "NumConstraints=0\nNumPoints=2\n"
                         "5.018315 0.877746 0.000000 (Bead at Address 1:0.471995 on Curve C1)\n"
                         "5.000000 4.000000 0.000000\n");
  Curve->Update();
  auto* Bead = static_cast<TCNBead*>(Curve->GetPoint(0));
  // Address and position are copied before the loop, so every round is compared with the first
  // build and not with the round before.
  const TCNBeadAddress Address = Bead->BeadAddress();
  const TMVector Position = Bead->Position();
  for (int Round = 1; Round <= 3; ++Round) {
    SCOPED_TRACE("round " + std::to_string(Round));
    TCNCurve Copy;
    Copy.Assign(*Host);
    // Assigning back into the same host object keeps the bead's reference to it valid while all
    // its points are replaced.
    Host->Assign(Copy);
    // The host is built before the curve that carries the bead, so the bead is placed on finished
    // geometry.
    Host->Update();
    Curve->Update();
    // The comparisons are exact on purpose: a tolerance could hide the small shift of a new
    // search.
    EXPECT_EQ(Address.SegmentIndex, Bead->SegmentIndex());
    EXPECT_EQ(Address.T, Bead->T());
    EXPECT_EQ(Position.X, Bead->Position().X);
    EXPECT_EQ(Position.Y, Bead->Position().Y);
  }
  // A host that really changes still carries its bead along.
  Host->GetPoint(1)->SetPosition({5, 2, 0});
  Host->Update();
  Curve->Update();
  const TMVector OnHost = Host->F(Bead->BeadAddress());
  EXPECT_NEAR(OnHost.X, Bead->Position().X, 1e-12);
  EXPECT_NEAR(OnHost.Y, Bead->Position().Y, 1e-12);
  // Shows that the bead really moved. Without this line, the checks above could also pass for a
  // change that never reached the curve.
  EXPECT_GT(std::fabs(Bead->Position().Y - Position.Y), 1e-3);
}

TEST(CrossnetCurveBlockTest, ABlockWithoutVersionIsVersionOneAndWritesItBack) {
  TCNCurve Curve;
  // Neither Version nor CurveOptions is present, so the version becomes 1 and the options become
  // coFitChordLength alone. Writing then puts the version in as a line of its own.
  CurveBlockRead(Curve, "Name=Old\nTangentRibbon=Knuckle\nNumConstraints=0\nNumPoints=2\n0 0 0\n1.5 2 3\n");
  EXPECT_EQ(1, Curve.Version());
  EXPECT_EQ(TCNCurveOptions{coFitChordLength}, Curve.CurveOptions());
  EXPECT_EQ(rtcKnuckle, Curve.RibbonTangentType());
  ASSERT_EQ(2, Curve.Count());
  ExpectVector({1.5, 2, 3}, Curve.GetPoint(1)->Position());
  EXPECT_NE(std::string::npos, CurveBlockText(Curve).find("\nVersion=1\n"));
}

TEST(CrossnetCurveBlockTest, BadBlocksRaiseAndKeepWhatWasRead) {
  struct Case {
    const char* Text;
    const char* Message;
  };
  // The first block goes from CurveOptions straight to NumConstraints, so the missing
  // TangentRibbon line raises. The second has that line with an empty value, which is accepted,
  // and fails only at the bracketed text of its second point.
  const Case Cases[] = {
      {"Name=A\nVersion=2\nCurveOptions=[]\nNumConstraints=0\n", "old format curve file: Ribbon Tangent into not present"},
      {"Name=A\nVersion=2\nTangentRibbon=\nNumConstraints=0\nNumPoints=2\n0 0 0\n1 0 0 (Anchored to C1)\n",
       "Unhandled reference point (Anchored to C1)"},
  };
  for (const Case& C : Cases) {
    TCNCurve Curve;
    ExpectMessage(C.Message, [&] { CurveBlockRead(Curve, C.Text); });
    // The name was read before the failure and stays; the read does not restore the earlier state.
    EXPECT_EQ("A", Curve.Name());
  }
  TCNCurve Curve;
  // A lone opening bracket does not make a reference, so the line gives a plain point. An empty
  // option list also differs from a missing one: it clears the options instead of leaving
  // coFitChordLength.
  CurveBlockRead(Curve, "Name=A\nVersion=2\nCurveOptions=[]\nTangentRibbon=\nNumConstraints=0\nNumPoints=1\n1 2 3 no brackets (\n");
  EXPECT_TRUE(Curve.CurveOptions().Empty());
  EXPECT_EQ("TCNPoint", Curve.GetPoint(0)->ClassName());
  // Only the fact that a version which is not a number raises is checked, not the wording of the
  // message.
  EXPECT_NE("(no exception)", MessageOf([&] { CurveBlockRead(Curve, "Name=A\nVersion=x\n"); }));
}

} // namespace
