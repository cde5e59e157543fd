/*
 * Exercises a loft, which generates section, waterline and buttock lines from a set of named
 * network curves. Lines are made on demand: asking for a list runs three stages in order when the
 * loft is out of date, and later stages can pass through the lines of earlier ones. A split curve
 * divides the result into an aft and a forward end, each with its own stage sequence; without one,
 * the forward end holds everything. The tests also cover the text block a loft is stored in, cuts
 * through the finished lines, and copying. Generation reports to the global console, so output is
 * captured during those tests.
 */
#include "crossnet/entities/CNLofting.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "crossnet/network/CrossnetConstraints.h"
#include "crossnet/network/CrossnetCurveFixture.h"
#include "crossnet/network/CrossnetCurveRelations.h"
#include "foundation/Console.h"
#include "foundation/Exception.h"

namespace {

using namespace hulvane;
using hulvane::testing::CrossnetAddCurve;
using hulvane::testing::CrossnetFakeManager;

// Replaces the global console's output procedure for its lifetime and keeps the lines for
// checking. The procedure captures this object's address, so the object must stay where it was
// built.
struct CNLoftingQuietConsole {
  TConsoleProcedure Previous;
  std::vector<std::string> Lines;
  // The old procedure is saved in the initialiser, before the body replaces it, so the destructor
  // has the right one to put back.
  CNLoftingQuietConsole() : Previous(GlobalConsole->WritelnProc()) {
    GlobalConsole->SetWritelnProc([this](const std::string& S) { Lines.push_back(S); });
  }
  ~CNLoftingQuietConsole() { GlobalConsole->SetWritelnProc(Previous); }
};

// A hull 100 long, 10 high and up to 10 wide: keel, sheer, stem, the midship section at X = 50
// and the transom at X = 100, lofted by L1 at a few stations of each family.
struct CNLoftingHull {
  // Members are built in this order and destroyed in reverse. The console is therefore redirected
  // before any curve or loft exists and is restored after they are gone, and the manager is ready
  // before the curves are added to it.
  CNLoftingQuietConsole Quiet;
  CrossnetFakeManager Manager;
  TCNCurve* Keel = CrossnetAddCurve(Manager, "Keel", {{0, 0, 0}, {50, 0, 0}, {100, 0, 0}});
  TCNCurve* Sheer = CrossnetAddCurve(Manager, "Sheer", {{0, 0, 10}, {50, 10, 10}, {100, 6, 10}});
  TCNCurve* Stem = CrossnetAddCurve(Manager, "Stem", {{0, 0, 0}, {0, 0, 5}, {0, 0, 10}});
  TCNCurve* Midship = CrossnetAddCurve(Manager, "Midship", {{50, 0, 0}, {50, 8, 3}, {50, 10, 10}});
  TCNCurve* Transom = CrossnetAddCurve(Manager, "Transom", {{100, 0, 0}, {100, 5, 4}, {100, 6, 10}});
  TCNLofting* Loft = Manager.Add<TCNLofting>("L1");

  CNLoftingHull() {
    // The loft refers to its curves by name, so these must match the names given to the manager
    // above.
    for (const char* Name : {"Keel", "Sheer", "Stem", "Midship", "Transom"}) Loft->Curves().Add(Name);
    for (double X : {25.0, 50.0, 75.0}) Loft->SectionIntersects().Add(X);
    for (double Z : {3.0, 6.0}) Loft->WaterlineIntersects().Add(Z);
    for (double Y : {2.0, 4.0}) Loft->ButtockIntersects().Add(Y);
  }
  // Counts the lines of the three families in one end, leaving out the control curves. A full loft
  // of this hull has 3 + 2 + 2 = 7.
  int Lines(TCNLoftEnd& AEnd) { return AEnd.Sections().Count() + AEnd.Waterlines().Count() + AEnd.Buttocks().Count(); }
};

std::vector<double> CNLoftingValues(TCNLoftIntersections& AList) { return AList.Values(); }

TEST(CNLoftingTest, DefaultStationsAreTheWholeUnitsInsideTheBox) {
  CNLoftingQuietConsole Quiet;
  CrossnetFakeManager Manager;
  CrossnetAddCurve(Manager, "A", {{-0.3, 0, 0}, {6, 2.5, 1.5}, {12.0, 0.5, 3.0}});
  auto* Loft = Manager.Add<TCNLofting>("L");
  Loft->Curves().Add("A");
  Loft->InitialiseIntersects();
  // The box runs from -0.3 to 12 in X. Station 0 is inside, while 12 lies on the edge and is left
  // out; 0 and 3 drop out of the waterlines for the same reason.
  EXPECT_EQ(CNLoftingValues(Loft->SectionIntersects()),
            (std::vector<double>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  EXPECT_EQ(CNLoftingValues(Loft->ButtockIntersects()), (std::vector<double>{1, 2}));
  EXPECT_EQ(CNLoftingValues(Loft->WaterlineIntersects()), (std::vector<double>{1, 2}));

  CrossnetAddCurve(Manager, "B", {{0, 0, 0}, {700, 1, 200}, {1500, 0, 400}});
  auto* Big = Manager.Add<TCNLofting>("M");
  Big->Curves().Add("B");
  Big->InitialiseIntersects();
  // A larger box gets wider spacing: 1000 is the single station between 0 and 1500, and the height
  // of 400 is too small to hold one.
  EXPECT_EQ(CNLoftingValues(Big->SectionIntersects()), (std::vector<double>{1000}));
  EXPECT_TRUE(Big->WaterlineIntersects().Values().empty());
}

TEST(CNLoftingTest, TheDefaultSequenceLoftsEveryFamilyInTheForwardEndAlone) {
  CNLoftingHull H;
  // Nothing has asked for lines yet. The next call does, and so brings the whole loft up to date
  // and not just the waterlines.
  EXPECT_FALSE(H.Loft->Updated());
  EXPECT_EQ(H.Loft->WaterlineCurves().Count(), 2);
  EXPECT_TRUE(H.Loft->Updated());
  EXPECT_EQ(H.Loft->ButtockCurves().Count(), 2);
  EXPECT_EQ(H.Loft->SectionCurves().Count(), 3);
  EXPECT_EQ(H.Loft->ControlCurveLoftCurves().Count(), 5);
  // No split curve is set, so the aft end stays empty and all seven lines are in the forward one.
  EXPECT_EQ(H.Lines(H.Loft->AftEnd()), 0);
  EXPECT_EQ(H.Lines(H.Loft->FwdEnd()), 7);
  // Stage 3 (sections) passes through the waterlines and buttocks: without them the section at
  // 25 has only the keel and the sheer to go by, and still makes a line.
  TMaxMin Box = H.Loft->Size();
  EXPECT_NEAR(Box.MinX, 0, 1e-6);
  EXPECT_NEAR(Box.MaxX, 100, 1e-6);
  // Stops the test here if output is short, as the next checks index the first three lines.
  ASSERT_GE(H.Quiet.Lines.size(), 3u);
  EXPECT_NE(H.Quiet.Lines[0].find("] Begin Generating Loft: L1"), std::string::npos);
  EXPECT_NE(H.Quiet.Lines[1].find("] End Generating Loft: L1"), std::string::npos);
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix
  // and leaves the measured time open.
  EXPECT_EQ(H.Quiet.Lines[2].rfind("Loft L1 generated in ", 0), 0u);
}

TEST(CNLoftingTest, StageSwitchesCutTheSequenceShort) {
  CNLoftingHull H;
  TCNLoftSequence& Q = H.Loft->FwdSequence();
  // Stages 2 and 3 are still switched on, yet without stage 1 the sequence ends before reaching
  // them.
  Q.Stage1().SetGenerateStage1Curves(false);
  EXPECT_FALSE(H.Loft->Updated());
  EXPECT_EQ(H.Loft->SectionCurves().Count() + H.Loft->WaterlineCurves().Count() + H.Loft->ButtockCurves().Count(),
            0);
  // Changing a switch makes the loft out of date, so the next request for a list generates it
  // again without an explicit update.
  Q.Stage1().SetGenerateStage1Curves(true);
  Q.Stage2().SetGenerateStage2Curves(false);
  EXPECT_EQ(H.Loft->WaterlineCurves().Count(), 2);
  EXPECT_EQ(H.Loft->ButtockCurves().Count(), 0);
  // Stage 3 is switched on but follows stage 2, so cutting the sequence at stage 2 leaves out the
  // sections too.
  EXPECT_EQ(H.Loft->SectionCurves().Count(), 0);
}

TEST(CNLoftingTest, LaterStagesPassThroughTheEarlierLines) {
  CNLoftingHull H;
  TCNLoftSequence& Q = H.Loft->FwdSequence();
  // Buttocks from the waterlines alone, sections from the waterlines and buttocks alone.
  Q.Stage2().SetInterpolateControlCurves(false);
  Q.Stage3().SetInterpolateControlCurves(false);
  // The two waterlines from stage 1 are enough to carry both buttocks, with the control curves
  // left out.
  EXPECT_EQ(H.Loft->ButtockCurves().Count(), 2);
  EXPECT_EQ(H.Loft->SectionCurves().Count(), 3);
  // With nothing to cut, no line.
  Q.Stage2().SetInterpolateStage1Curves(false);
  // Stage 2 is still allowed to generate, but it has neither control curves nor stage 1 lines to
  // pass through.
  EXPECT_EQ(H.Loft->ButtockCurves().Count(), 0);
  Q.Stage3().SetInterpolateStage1Curves(false);
  Q.Stage3().SetInterpolateStage2Curves(false);
  EXPECT_EQ(H.Loft->SectionCurves().Count(), 0);
}

TEST(CNLoftingTest, StagePlanesStayDistinct) {
  TCNLofting Loft;
  TCNLoftSequence& Q = Loft.FwdSequence();
  EXPECT_EQ(Q.Stage1().Plane(), lpZ);
  EXPECT_EQ(Q.Stage2().Plane(), lpY);
  EXPECT_EQ(Q.Stage3().Plane(), lpX);
  // Stage 1 takes stage 2's plane: stage 2 goes to the first free of lpZ, lpY, lpX.
  Q.Stage1().SetPlane(lpY);
  EXPECT_EQ(Q.Stage2().Plane(), lpZ);
  EXPECT_EQ(Q.Stage3().Plane(), lpX);
  Q.Stage1().SetPlane(lpZ);
  // Before this the stages hold Z, Y and X. Giving X to stage 2 takes it from stage 3, which moves
  // to Y, so the order becomes Z, X, Y.
  Q.Stage2().SetPlane(lpX);
  // Stage 1 now takes X from stage 2, which goes to Z, the first one free. Stage 3 already holds Y
  // and is not disturbed.
  Q.Stage1().SetPlane(lpX);
  EXPECT_EQ(Q.Stage2().Plane(), lpZ);
  EXPECT_EQ(Q.Stage3().Plane(), lpY);
  // Stage 2 asked for stage 1's plane keeps its own.
  Q.Stage2().SetPlane(lpX);
  EXPECT_EQ(Q.Stage2().Plane(), lpZ);
  // The choices leave out the plane of stage 1 alone. Y is offered although stage 3 holds it,
  // because a later stage gives way to an earlier one.
  EXPECT_EQ(Q.Stage2().AvailablePlanes(), (std::vector<TCNLoftPlaneType>{lpY, lpZ}));
}

TEST(CNLoftingTest, ASplitCurveLoftsEachEndOnItsOwnSide) {
  CNLoftingHull H;
  // A split curve needs a ribbon rule in X as well as a transverse shape, so this comes before the
  // curve is chosen.
  H.Midship->SetRibbonTangentType(rtcX);
  H.Loft->SetSplitCurve(H.Midship);
  ASSERT_EQ(H.Loft->SplitCurve(), H.Midship);
  // Called for its effect: it generates the loft, so that both ends can be read below. The
  // returned list is not needed.
  H.Loft->SectionCurves();
  TCNLoftEnd& Fwd = H.Loft->FwdEnd();
  TCNLoftEnd& Aft = H.Loft->AftEnd();
  ASSERT_GT(H.Lines(Fwd), 0);
  ASSERT_GT(H.Lines(Aft), 0);
  // Forward is the side of larger X here. The 0.5 allows lines to stray slightly over the split at
  // X = 50.
  for (TCNLoftCurveList* L : {&Fwd.Sections(), &Fwd.Waterlines(), &Fwd.Buttocks()})
    for (int I = 0; I < L->Count(); ++I) EXPECT_GE(L->GetCurve(I)->Size().MinX, 50 - 0.5);
  for (TCNLoftCurveList* L : {&Aft.Sections(), &Aft.Waterlines(), &Aft.Buttocks()})
    for (int I = 0; I < L->Count(); ++I) EXPECT_LE(L->GetCurve(I)->Size().MaxX, 50 + 0.5);
  // The section at 75 is forward, the one at 25 aft.
  for (int I = 0; I < Fwd.Sections().Count(); ++I) EXPECT_NE(Fwd.Sections().GetCurve(I)->LoftPlane().Offset, 25);
  for (int I = 0; I < Aft.Sections().Count(); ++I) EXPECT_NE(Aft.Sections().GetCurve(I)->LoftPlane().Offset, 75);

  TCNLoftCurves All;
  H.Loft->ExtractCurves(All);
  ASSERT_EQ(All.Count(), H.Lines(Fwd) + H.Lines(Aft));
  const int AftCount = H.Lines(Aft);
  // The aft end comes first in the extracted list, and within an end the sections lead. When there
  // are no aft sections, the first waterline takes that place.
  EXPECT_EQ(All.GetCurve(0), Aft.Sections().Count() > 0 ? Aft.Sections().GetCurve(0) : Aft.Waterlines().GetCurve(0));
  // The forward lines follow directly after the aft ones, so the first of them is at the index
  // equal to the aft count.
  EXPECT_EQ(All.GetCurve(AftCount), Fwd.Sections().GetCurve(0));
}

TEST(CNLoftingTest, OnlyForwardFacingTransverseCurvesCanSplit) {
  CNLoftingHull H;
  H.Midship->SetRibbonTangentType(rtcX);
  H.Sheer->SetRibbonTangentType(rtcX); // not transverse
  std::vector<std::pair<std::string, TCNNode*>> Items;
  H.Loft->EnumerateSplitCurves(Items);
  // At least two entries are needed before the first two are read; the exact number is checked
  // afterwards.
  ASSERT_GE(Items.size(), 2u);
  EXPECT_EQ(Items[0].first, "<none>");
  EXPECT_EQ(Items[0].second, nullptr);
  EXPECT_EQ(Items[1].first, "Midship");
  // The transom is transverse but has no ribbon rule; the sheer has one but is not transverse.
  EXPECT_EQ(Items.size(), 2u);

  // Held in a yaw plane, a transverse curve running up and out faces aft (normal (-1, 0, 0)) and
  // is not offered; the same curve run the other way round faces forward and is.
  TCNCurve* Aft = CrossnetAddCurve(H.Manager, "AftFacing", {{100, 0, 0}, {100, 3, 5}, {100, 6, 10}});
  TCNCurve* Fwd = CrossnetAddCurve(H.Manager, "FwdFacing", {{90, 6, 10}, {90, 3, 5}, {90, 0, 0}});
  for (TCNCurve* C : {Aft, Fwd}) {
    // The constraint has to be added first, as the next line reaches it through the curve's
    // constraints.
    TCNPlaneConstraint::AddConstraint(*C);
    C->Constraints().Plane()->SetPlaneType(ptYaw);
    C->SetRibbonTangentType(rtcX);
    // Curves are offered from the loft's own list, so being known to the manager is not enough.
    H.Loft->Curves().Add(C->Name());
  }
  // Confirms the premise: the two curves differ in the direction of their points, and that alone
  // turns the plane's normal round.
  ASSERT_NEAR(Aft->Constraints().Plane()->Plane().Normal.X, -1, 1e-9);
  ASSERT_NEAR(Fwd->Constraints().Plane()->Plane().Normal.X, 1, 1e-9);
  H.Loft->EnumerateSplitCurves(Items);
  // The list is refilled on each call, so it holds three entries and not the earlier two plus
  // three.
  ASSERT_EQ(Items.size(), 3u);
  EXPECT_EQ(Items[0].first, "<none>");
  EXPECT_EQ(Items[1].first, "Midship");
  EXPECT_EQ(Items[2].first, "FwdFacing");
  EXPECT_EQ(Items[2].second, Fwd);
}

// The aft sequence comes first and the forward one second, with the same keys in both.
// Interpolation keys also repeat between stages 2 and 3, so a line's meaning depends on where it
// stands. Section stations are counted and given one to a line, while the other two families share
// a line each and may be empty.
const char* const CNLoftingBlock =
    "Name=L2\n"
    "SplitCurve=Midship\n"
    "NumCurves=2\n"
    "Keel\n"
    "Sheer\n"
    // aft
    "Stage1Plane=sections\n"
    "GenerateStage1Curves=true\n"
    "Stage2Plane=Waterlines\n"
    "GenerateStage2Curves=TRUE\n"
    "InterpolateControlCurves=FALSE\n"
    "InterpolateStage1Curves=TRUE\n"
    "GenerateStage3Curves=TRUE\n"
    "InterpolateControlCurves=TRUE\n"
    "InterpolateStage1Curves=FALSE\n"
    "InterpolateStage2Curves=TRUE\n"
    // forward
    "Stage1Plane=Buttocks\n"
    "GenerateStage1Curves=TRUE\n"
    "Stage2Plane=Sections\n"
    "GenerateStage2Curves=FALSE\n"
    "InterpolateControlCurves=TRUE\n"
    "InterpolateStage1Curves=FALSE\n"
    "GenerateStage3Curves=FALSE\n"
    "InterpolateControlCurves=FALSE\n"
    "InterpolateStage1Curves=TRUE\n"
    "InterpolateStage2Curves=FALSE\n"
    "COUNT=2\n"
    "12.5\n"
    "25\n"
    "Waterlines=1.000 2.000\n"
    "Buttocks=\n";

TEST(CNLoftingTest, TheTextBlockIsReadByPosition) {
  TCNLofting Loft;
  std::istringstream In(CNLoftingBlock);
  Loft.ReadDataFromFile(In);
  EXPECT_EQ(Loft.Name(), "L2");
  EXPECT_EQ(Loft.SplitCurveReference().Name(), "Midship");
  ASSERT_EQ(Loft.Curves().Count(), 2);
  EXPECT_EQ(Loft.Curves().GetReference(1)->Name(), "Sheer");
  TCNLoftSequence& A = Loft.AftSequence();
  // Plane names are read without regard to case: the text has "sections" in lower case.
  EXPECT_EQ(A.Stage1().Plane(), lpX);
  EXPECT_FALSE(A.Stage1().GenerateStage1Curves()); // "true" is not "TRUE"
  EXPECT_EQ(A.Stage2().Plane(), lpZ);
  // The first InterpolateControlCurves line of the aft part belongs to stage 2 and is FALSE; the
  // second, which is TRUE, belongs to stage 3.
  EXPECT_FALSE(A.Stage2().InterpolateControlCurves());
  EXPECT_TRUE(A.Stage3().InterpolateControlCurves());
  EXPECT_FALSE(A.Stage3().InterpolateStage1Curves());
  TCNLoftSequence& Fw = Loft.FwdSequence();
  EXPECT_EQ(Fw.Stage1().Plane(), lpY);
  EXPECT_EQ(Fw.Stage2().Plane(), lpX);
  EXPECT_FALSE(Fw.Stage2().GenerateStage2Curves());
  EXPECT_TRUE(Fw.Stage2().InterpolateControlCurves());
  EXPECT_FALSE(Fw.Stage3().InterpolateControlCurves());
  EXPECT_TRUE(Fw.Stage3().InterpolateStage1Curves());
  EXPECT_EQ(CNLoftingValues(Loft.SectionIntersects()), (std::vector<double>{12.5, 25}));
  EXPECT_EQ(CNLoftingValues(Loft.WaterlineIntersects()), (std::vector<double>{1, 2}));
  EXPECT_TRUE(Loft.ButtockIntersects().Values().empty());

  // Written and read again, the block is the same.
  std::ostringstream Out;
  // The comparison is between two written blocks, not with the text above, because writing
  // normalises it: "sections" comes out as "Sections" and the unaccepted "true" as "FALSE".
  Loft.WriteDataToFile(Out);
  TCNLofting Again;
  std::istringstream In2(Out.str());
  Again.ReadDataFromFile(In2);
  std::ostringstream Out2;
  Again.WriteDataToFile(Out2);
  EXPECT_EQ(Out2.str(), Out.str());
  EXPECT_NE(Out.str().find("Stage1Plane=Sections\nGenerateStage1Curves=FALSE\n"), std::string::npos);
}

TEST(CNLoftingTest, ABrokenBlockRaisesANamedError) {
  // The texts fail in different ways: a count that is not a number, three curves promised but one
  // given, and an end in the middle of the stages.
  for (const char* Text :
       {"Name=L\nNumCurves=x\n", "Name=L\nNumCurves=3\nA\n", "Name=L\nNumCurves=0\nStage1Plane=Sections\n"}) {
    // A fresh loft for each text, as a failed read may leave one partly filled.
    TCNLofting Loft;
    std::istringstream In(Text);
    EXPECT_ANY_THROW(Loft.ReadDataFromFile(In)) << Text;
  }
  TCNLofting Loft;
  // The count is a valid number but has no lines behind it. Reading must stop at the end of the
  // text, with an error that names the method.
  std::istringstream In("Name=L\nNumCurves=2000000000\n");
  try {
    Loft.ReadDataFromFile(In);
    FAIL();
  } catch (const Exception& E) {
    EXPECT_NE(std::string(E.what()).find("TCNLofting.ReadDataFromFile - Unexpected end of file"), std::string::npos);
  }
}

TEST(CNLoftingTest, CutsThroughTheLoftGiveOnePolyline) {
  CNLoftingHull H;
  // X = 60 is not one of the stations at 25, 50 and 75, so the section has to come from cutting
  // the generated lines.
  std::unique_ptr<TPolyline> Section = H.Loft->GenerateSection(60);
  ASSERT_NE(Section, nullptr);
  EXPECT_GE(Section->Count(), 3);
  // The hull ends at X = 100. A plane that meets nothing gives a null pointer and not an empty
  // polyline, so callers have to check.
  std::unique_ptr<TPolyline> Miss = H.Loft->Intersect(TCNLoftPlane{lpX, 500});
  EXPECT_EQ(Miss, nullptr);
  TCNIntersectionPoints Points;
  // This overload puts the cut points into the caller's list. Z = 5 lies between the waterlines at
  // 3 and 6.
  H.Loft->Intersect(TMPlane{{0, 0, 1}, 5}, Points);
  EXPECT_GT(Points.Count(), 3);
}

TEST(CNLoftingTest, AnEmptyLoftFallsBackToTheCurveBox) {
  CNLoftingQuietConsole Quiet;
  TCNLofting Loft;
  EXPECT_EQ(Loft.SectionCurves().Count(), 0);
  // With neither lines nor curves there is nothing to measure, and the box stays unassigned.
  EXPECT_TRUE(Loft.Size().Unassigned());
}

TEST(CNLoftingTest, AssignCopiesTheDefinitionNotTheLines) {
  CNLoftingHull H;
  // Moves stage 1 away from its default of lpZ, so a copy that kept its own defaults would be
  // noticed.
  H.Loft->FwdSequence().Stage1().SetPlane(lpX);
  // Generates the source's lines first, so there is something that Assign could have copied.
  H.Loft->SectionCurves();
  TCNLofting* Copy = H.Manager.Add<TCNLofting>("L3");
  Copy->Assign(*H.Loft);
  EXPECT_EQ(Copy->Curves().Count(), 5);
  EXPECT_EQ(Copy->FwdSequence().Stage1().Plane(), lpX);
  EXPECT_EQ(CNLoftingValues(Copy->SectionIntersects()), CNLoftingValues(H.Loft->SectionIntersects()));
  EXPECT_FALSE(Copy->Updated());
  // The copy makes its own lines on request. It belongs to the same manager, where the copied
  // curve names can be found.
  EXPECT_EQ(Copy->SectionCurves().Count(), H.Loft->SectionCurves().Count());
}

} // namespace
