/*
 * Checks how the curves of a hull are sorted into named roles by their shape, place and links. The
 * tests put curves, and in one case a surface, into a node list, build a TCNMonohullTopology over
 * it and read the outcome through role queries, station values or the text report. The
 * classification is complete when the constructor returns, so the nodes have to be in the list
 * before that. Small local builders supply plain sections, a deck in pieces and a surface with a
 * hand-made manifold, while the section sort and the choice of midship sections are also driven
 * directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "crossnet/network/CrossnetConstraints.h"
#include "crossnet/network/CrossnetEdge.h"
#include "crossnet/network/Manifold.h"
#include "crossnet/surface/CNSurface.h"
#include "crossnet/surface/CNIntersection.h"
#include "foundation/Exception.h"
#include "hullgen/monohull/MonohullTopology.h"
#include "hullgen/monohull/ShipNetworkFixture.h"

namespace {

using namespace hulvane;
using hulvane::testing::CrossnetFakeManager;
using hulvane::testing::ShipNetwork;

// Returns the names in the order the query gives them, so the expected lists pin the order too.
// The null entry planted first would come out as "?" if the query appended to the list instead of
// replacing its content.
std::vector<std::string> TopoNames(TCNMonohullTopology& ATopology, TCNFormTopologyIdent AIdent) {
  TCNNodeList Nodes;
  Nodes.Add(nullptr); // must be cleared
  ATopology.QueryFormTopology(AIdent, Nodes);
  std::vector<std::string> Names;
  for (int I = 0; I < Nodes.Count(); ++I) Names.push_back(Nodes.GetNode(I) != nullptr ? Nodes.GetNode(I)->Name() : "?");
  return Names;
}

std::string TopoReport(TCNMonohullTopology& ATopology) {
  std::ostringstream S;
  ATopology.SaveToStream(S);
  return S.str();
}

using Names = std::vector<std::string>;

TEST(MonohullTopologyTest, TheShipIsClassifiedRegionByRegion) {
  ShipNetwork Ship;
  TCNMonohullTopology Topology(&Ship.Nodes);
  EXPECT_TRUE(Topology.HasParallelMiddleBody());
  // The parallel middle body runs from MidshipAft at 40 to MidshipForward at 50, and its middle is
  // (40 + 50) / 2 = 45.
  EXPECT_DOUBLE_EQ(50, Topology.PMBF());
  EXPECT_DOUBLE_EQ(40, Topology.PMBA());
  EXPECT_DOUBLE_EQ(45, Topology.PMBMid());

  // With two midship sections the plain midship role stays empty and only its forward and aft
  // variants are filled. A curve that spans the middle body, such as Deck, is listed in all three
  // regions, while the sections left over after the midship choice go to tiSection.
  const struct {
    TCNFormTopologyIdent Ident;
    Names Expected;
  } Cases[] = {
      {tiMidshipSection, {}},
      {tiMidshipSectionForward, {"MidshipForward"}},
      {tiMidshipSectionAft, {"MidshipAft"}},
      {tiStem, {"Stem"}},
      {tiStern, {"Stern"}},
      {tiCentrelineMidship, {"Keel"}},
      {tiCentreline, {"Stem", "Keel", "Stern"}},
      {tiDeck, {"Deck"}},
      {tiDeckForward, {"Deck"}},
      {tiDeckMidship, {"Deck"}},
      {tiDeckAft, {"Deck"}},
      {tiFlatOfSide, {"FlatOfSide"}},
      {tiFlatOfSideForward, {"FlatOfSide"}},
      {tiFlatOfSideMidship, {"FlatOfSide"}},
      {tiFlatOfSideAft, {"FlatOfSide"}},
      {tiFlatOfBottom, {"FlatOfBottom"}},
      {tiFlatOfBottomForward, {"FlatOfBottom"}},
      {tiFlatOfBottomMidship, {"FlatOfBottom"}},
      {tiFlatOfBottomAft, {"FlatOfBottom"}},
      {tiTransom, {"Transom"}},
      {tiSection, {"SectionForward", "SectionAft"}},
      {tiSectionForward, {"SectionForward"}},
      {tiSectionAft, {"SectionAft"}},
      {tiKnuckle, {}},
      {tiWaterline, {}},
      {tiButtock, {}},
      {tiDesignWaterline, {}},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(C.Expected, TopoNames(Topology, C.Ident)) << FormTopologyIdentsToString({C.Ident});

  // The collected curves come in a fixed order by role, midship sections first. The two ordinary
  // sections are absent from it, which is why IsTopology is false for SectionForward below.
  EXPECT_EQ(
      Names({"MidshipForward", "MidshipAft", "Stem", "Keel", "Stern", "Deck", "Transom", "FlatOfBottom", "FlatOfSide"}),
      [&] {
        Names N;
        for (int I = 0; I < Topology.TopologyCurves().Count(); ++I)
          N.push_back(Topology.TopologyCurves().GetNode(I)->Name());
        return N;
      }());
  EXPECT_TRUE(Topology.IsTopology(Ship.Transom));
  EXPECT_FALSE(Topology.IsTopology(Ship.SectionForward));
  // The query in the other direction: from a curve to the full set of roles it fills. The sets
  // must agree with the table above, where Deck appears under four roles.
  EXPECT_EQ(TCNFormTopologyIdents({tiDeck, tiDeckForward, tiDeckMidship, tiDeckAft}),
            Topology.QueryTopologyIdent(Ship.Deck));
  EXPECT_EQ(TCNFormTopologyIdents({tiCentreline, tiCentrelineMidship}), Topology.QueryTopologyIdent(Ship.Keel));
  EXPECT_EQ(TCNFormTopologyIdents({tiMidshipSectionForward}), Topology.QueryTopologyIdent(Ship.MidshipForward));
  // An ordinary section still reports its roles here, although IsTopology does not count such a
  // curve.
  EXPECT_EQ(TCNFormTopologyIdents({tiSection, tiSectionAft}), Topology.QueryTopologyIdent(Ship.SectionAft));
  EXPECT_EQ(1, Topology.Transom().Count());
}

TEST(MonohullTopologyTest, KnucklesWaterlinesAndButtocksGoToTheirRegions) {
  ShipNetwork Ship;
  // The ends at 35 and 55 lie on either side of the middle body from 40 to 50, so this one curve
  // belongs to the aft, midship and forward regions at once.
  TCNCurve* Knuckle = Ship.Curve("KnuckleLine", {{35, 5, 5}, {45, 5, 5}, {55, 5, 5}});
  // The tangent type makes it a knuckle. Its height is constant at 5, yet it must not turn up
  // among the waterlines.
  Knuckle->SetRibbonTangentType(rtcKnuckle);
  // Constant Z of 3 from X = 60 to 80, wholly forward of the middle body's end at 50, so only the
  // forward waterline role is filled.
  Ship.Curve("WaterlineForward", {{60, 4.5, 3}, {70, 3.6, 3}, {80, 2, 3}});
  // Constant Y of 2 from X = 10 to 30, wholly aft of 40, so it is a buttock of the aft region
  // only.
  Ship.Curve("ButtockAft", {{10, 2, 3}, {20, 2, 0.8}, {30, 2, 0.2}});
  TCNMonohullTopology Topology(&Ship.Nodes);
  const struct {
    TCNFormTopologyIdent Ident;
    Names Expected;
  } Cases[] = {
      {tiKnuckle, {"KnuckleLine"}},
      {tiKnuckleForward, {"KnuckleLine"}},
      {tiKnuckleMidship, {"KnuckleLine"}},
      {tiKnuckleAft, {"KnuckleLine"}},
      {tiWaterline, {"WaterlineForward"}},
      {tiWaterlineForward, {"WaterlineForward"}},
      {tiWaterlineAft, {}},
      {tiButtock, {"ButtockAft"}},
      {tiButtockAft, {"ButtockAft"}},
      {tiButtockForward, {}},
      {tiSection, {"SectionForward", "SectionAft"}},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(C.Expected, TopoNames(Topology, C.Ident)) << FormTopologyIdentsToString({C.Ident});
  EXPECT_TRUE(Topology.IsTopology(Knuckle));
  // The knuckle closes the list of topology curves although the waterline and the buttock were
  // created after it: those two, like ordinary sections, are not collected there.
  EXPECT_EQ(Knuckle, Topology.TopologyCurves().GetNode(Topology.TopologyCurves().Count() - 1));
  EXPECT_EQ(TCNFormTopologyIdents({tiKnuckle, tiKnuckleForward, tiKnuckleMidship, tiKnuckleAft}),
            Topology.QueryTopologyIdent(Knuckle));
}

TEST(MonohullTopologyTest, TheReportListsEveryRole) {
  ShipNetwork Ship;
  TCNMonohullTopology Topology(&Ship.Nodes);
  // The whole text is compared at once, so headings, blank lines and the order of blocks are all
  // pinned. Stations and dimensions carry three decimals, an empty list reads "none", and the
  // midship block names the aft section before the forward one.
  EXPECT_EQ("Model Dimensions:\n"
            "  X: 5.000 - 90.000\n"
            "  Y: 0.000 - 5.000\n"
            "  Z: 0.000 - 6.000\n"
            "\n"
            "Boundary Curves:\n"
            "\n"
            "Midship Section: (Ship with Parallel Middlebody)\n"
            "   Midship Section Aft: MidshipAft at 40.000\n"
            "   Midship Section Forward: MidshipForward at 50.000\n"
            "\n"
            "Forward End Curves:\n"
            "  Midship Curve: MidshipForward\n"
            "  Flat of Bottom Curve: FlatOfBottom\n"
            "  Flat of Side Curve: FlatOfSide\n"
            "  Stem Curves: Stem\n"
            "  Deck Curves: Deck\n"
            "  Knuckle Curves: none\n"
            "  Section Curves: SectionForward\n"
            "  Buttock Curves: none\n"
            "  Waterline Curves: none\n"
            "\n"
            "Aft End Curves:\n"
            "  Midship Curve: MidshipAft\n"
            "  Flat of Bottom Curve: FlatOfBottom\n"
            "  Flat of Side Curve: FlatOfSide\n"
            "  Stern Curves: Stern\n"
            "  Deck Curves: Deck\n"
            "  Transom Curves: Transom\n"
            "  Knuckle Curves: none\n"
            "  Section Curves: SectionAft\n"
            "  Buttock Curves: none\n"
            "  Waterline Curves: none\n"
            "\n"
            "Midship Curves:\n"
            "  Midship Curve Aft: MidshipAft\n"
            "  Midship Curve Forward: MidshipForward\n"
            "  Flat of Bottom Curve: FlatOfBottom\n"
            "  Flat of Side Curve: FlatOfSide\n"
            "  Deck Curve: Deck\n"
            "  Knuckle Curves: none\n"
            "\n"
            "Overall Definition:\n"
            "  Centreline Curves: Stem Keel Stern\n"
            "  Deck Curves: Deck\n"
            "  Flat Of Side Curves: FlatOfSide\n"
            "  Flat Of Bottom Curves: FlatOfBottom\n"
            "  Transom Curves: Transom\n"
            "  Knuckle Curves: none\n"
            "  Section Curves: SectionForward SectionAft\n"
            "  Buttock Curves: none\n"
            "  Waterline Curves: none\n",
            TopoReport(Topology));
  // The file holds the same lines.
  const std::string File = ::testing::TempDir() + "monohull_topology.txt";
  // The file is read back straight after this call, so SaveToFile must have written everything out
  // by the time it returns.
  Topology.SaveToFile(File);
  std::ifstream F(File);
  std::stringstream Text;
  Text << F.rdbuf();
  EXPECT_EQ(TopoReport(Topology), Text.str());
  std::remove(File.c_str());
}

TEST(MonohullTopologyTest, OneMidshipSectionMeansNoParallelMiddleBody) {
  // The false asks the fixture for a ship with a single midship section, here at X = 45 and named
  // "Midship".
  ShipNetwork Ship(false, hulvane::testing::ShipBulbousStem(45));
  TCNMonohullTopology Topology(&Ship.Nodes);
  EXPECT_FALSE(Topology.HasParallelMiddleBody());
  // Without a middle body both of its ends fall on the one midship station, so code that uses them
  // as limits gets an interval of length zero.
  EXPECT_DOUBLE_EQ(45, Topology.PMBF());
  EXPECT_DOUBLE_EQ(45, Topology.PMBA());
  EXPECT_EQ(Names({"Midship"}), TopoNames(Topology, tiMidshipSection));
  EXPECT_EQ(Names({}), TopoNames(Topology, tiMidshipSectionForward));
  // Stem and stern meet at the one section, so no keel piece lies between them and the midship
  // centreline role is empty.
  EXPECT_EQ(Names({"Stem", "Stern"}), TopoNames(Topology, tiCentreline));
  EXPECT_EQ(Names({}), TopoNames(Topology, tiCentrelineMidship));
  EXPECT_EQ(Names({"Transom"}), TopoNames(Topology, tiTransom));
  // In this form of the fixture MidshipAft points to the single section, which carries the plain
  // midship role and neither of the sided ones.
  EXPECT_EQ(TCNFormTopologyIdents({tiMidshipSection}), Topology.QueryTopologyIdent(Ship.MidshipAft));
  const std::string Report = TopoReport(Topology);
  EXPECT_NE(std::string::npos, Report.find("Midship Section: (Ship without Parallel Middlebody)\n"
                                           "   Midship Section: Midship at 45.000\n"));
  // The midship block is written even with no middle body; its single curves then read "nil",
  // whereas the list of knuckles reads "none".
  EXPECT_NE(std::string::npos, Report.find("Midship Curves:\n"
                                           "  Midship Curve Aft: nil\n"
                                           "  Midship Curve Forward: nil\n"
                                           "  Flat of Bottom Curve: nil\n"
                                           "  Flat of Side Curve: nil\n"
                                           "  Deck Curve: nil\n"
                                           "  Knuckle Curves: none\n"));
}

// Transverse curves at the given stations, each through the given (Y, Z) points; straight
// between the points so that equal outlines have exactly equal areas.
struct TopoSections {
  // Declared before Nodes and therefore destroyed after it, so the list goes before the manager
  // that its curves were added to.
  CrossnetFakeManager Manager;
  TCNNodeList Nodes;
  TCNCurve* Add(const std::string& AName, double X, const std::vector<std::pair<double, double>>& AYZ) {
    TCNCurve* C = Manager.Add<TCNCurve>(AName);
    for (const auto& [Y, Z] : AYZ) C->Add(X, Y, Z);
    TCNPolylineConstraint::Class().AddConstraint(*C);
    Nodes.Add(C);
    return C;
  }
};

// A half section 2 wide and 2 high, starting on the centreline at Y = 0. The point (2, 1) lies on
// the straight side and does not alter the outline; it brings the count to the four points a
// midship candidate needs.
const std::vector<std::pair<double, double>> TopoBox{{0, 0}, {2, 0}, {2, 1}, {2, 2}};

TEST(MonohullTopologyTest, MidshipCandidatesNeedFourPointsATransversePlaneAndAnEndOnTheCentreline) {
  struct Case {
    const char* What;
    std::vector<TMVector> Points;
    bool Candidate;
  };
  // The two angles bracket the permitted tilt, which must lie between 4 and 6 degrees. Over the
  // half breadth of 2 they shift the side in X by 2 * tan(4°) = 0.140 and 2 * tan(6°) = 0.210.
  const double Tilt4 = std::tan(4 * M_PI / 180), Tilt6 = std::tan(6 * M_PI / 180);
  const Case Cases[] = {
      {"four points", {{10, 0, 0}, {10, 2, 0}, {10, 2, 1}, {10, 2, 2}}, true},
      {"three points", {{10, 0, 0}, {10, 2, 0}, {10, 2, 2}}, false},
      {"last end on the centreline", {{10, 2, 2}, {10, 2, 1}, {10, 2, 0}, {10, 0, 0}}, true},
      {"no end on the centreline", {{10, 0.5, 0}, {10, 2, 0}, {10, 2, 1}, {10, 1, 2}}, false},
      {"tilted 4 degrees", {{10, 0, 0}, {10 + 2 * Tilt4, 2, 0}, {10 + 2 * Tilt4, 2, 1}, {10 + 2 * Tilt4, 2, 2}}, true},
      {"tilted 6 degrees", {{10, 0, 0}, {10 + 2 * Tilt6, 2, 0}, {10 + 2 * Tilt6, 2, 1}, {10 + 2 * Tilt6, 2, 2}}, false},
  };
  // Each curve gets a manager and a node list of its own, so it is the only candidate: if it
  // qualifies it becomes the midship section, otherwise the role stays empty.
  for (const Case& C : Cases) {
    CrossnetFakeManager Manager;
    TCNNodeList Nodes;
    TCNCurve* Curve = Manager.Add<TCNCurve>("S");
    for (const TMVector& P : C.Points) Curve->Add(P);
    Nodes.Add(Curve);
    TCNMonohullTopology Topology(&Nodes);
    EXPECT_EQ(C.Candidate ? Names({"S"}) : Names({}), TopoNames(Topology, tiMidshipSection)) << C.What;
  }
}

TEST(MonohullTopologyTest, OfEqualAreasAndDifferentShapesTheSmallerStationWins) {
  TopoSections S;
  // The box raised by 1: the same width and height, hence the same area, but another position in
  // Z. That alone has to count as a different shape.
  TCNCurve* Shifted = S.Add("Shifted", 20, {{0, 1}, {2, 1}, {2, 2}, {2, 3}});
  TCNCurve* Box = S.Add("Box", 10, TopoBox);
  // A precondition of the rest: were the shapes held to be the same, the two sections would pair
  // up as the ends of a middle body.
  ASSERT_FALSE(SameSectionShape(*Shifted, *Box));
  // Exactly equal areas, given in node order (forward first) and sorted by station.
  TSectionSort Sort;
  // The arguments are curve, station and area. Sorting turns the order round: Box at 10 becomes
  // index 0 and Shifted at 20 index 1.
  Sort.Add(Shifted, 20, 8);
  Sort.Add(Box, 10, 8);
  Sort.Sort();
  // Both are indexes into the sorted list, not stations. Starting from -1, an invalid index, the
  // lookups below work only if the choice has set them; both naming Box means one section and no
  // middle body.
  int Forward = -1, Aft = -1;
  ASSERT_TRUE(ChooseMidshipSections(Sort, Forward, Aft));
  EXPECT_EQ(Box, Sort.GetCurve(Forward));
  EXPECT_EQ(Box, Sort.GetCurve(Aft));
  // Without any positive area there is no midship section.
  TSectionSort Flat;
  Flat.Add(Box, 10, 0);
  EXPECT_FALSE(ChooseMidshipSections(Flat, Forward, Aft));
  // The whole recognition over both: areas the same to rounding, one of them the midship section.
  TCNMonohullTopology Topology(&S.Nodes);
  EXPECT_FALSE(Topology.HasParallelMiddleBody());
  // Only the number is checked, since rounding in the computed areas may let either section win.
  EXPECT_EQ(1u, TopoNames(Topology, tiMidshipSection).size());
}

TEST(MonohullTopologyTest, ANeighbourOfAnotherShapeGivesNoParallelMiddleBody) {
  TopoSections S;
  S.Add("A", 10, {{0, 0}, {2.05, 0}, {2.05, 1}, {2.05, 2}}); // 2.5 % larger, another shape
  S.Add("B", 20, TopoBox);
  S.Add("C", 30, {{0, 0}, {1, 0}, {1, 1}, {1, 2}});
  TCNMonohullTopology Topology(&S.Nodes);
  EXPECT_FALSE(Topology.HasParallelMiddleBody());
  // Half areas are 4.1, 4 and 2, so A is the largest and is chosen. Its only neighbour B differs
  // by 0.05 in breadth, too much to pass as the same shape, so A stands alone and all three
  // stations are 10.
  EXPECT_EQ(Names({"A"}), TopoNames(Topology, tiMidshipSection));
  EXPECT_DOUBLE_EQ(10, Topology.PMBF());
  EXPECT_DOUBLE_EQ(Topology.PMBF(), Topology.PMBA());
  EXPECT_DOUBLE_EQ(Topology.PMBF(), Topology.PMBMid());
}

TEST(MonohullTopologyTest, MatchingNeighboursOnBothSidesAreAmbiguous) {
  TopoSections S;
  S.Add("A", 10, TopoBox);
  // Half areas are 4.0001 here against 4 for A and C, which makes B the starting point of the
  // search. A breadth difference of 0.00005 still passes as the same shape, so B could pair
  // forward or aft.
  S.Add("B", 20, {{0, 0}, {2.00005, 0}, {2.00005, 1}, {2.00005, 2}}); // the largest, the same shape
  S.Add("C", 30, TopoBox);
  try {
    // Recognition runs inside the constructor, so the error comes from this declaration and there
    // is no topology object afterwards. FAIL returns from the test, hence the second half runs
    // only after the expected exception.
    TCNMonohullTopology Topology(&S.Nodes);
    FAIL() << "no error";
  } catch (const Exception& E) {
    EXPECT_STREQ(
        "TCNHullTopology.ProcessMidshipSections - Midship section curve abiguous, unable to generate hull topology",
        E.what());
  }
  // One matching neighbour: a parallel middle body between them.
  TopoSections T;
  T.Add("A", 10, TopoBox);
  T.Add("B", 20, {{0, 0}, {2.00005, 0}, {2.00005, 1}, {2.00005, 2}});
  // C is half as wide and cannot match B, which leaves A as the one partner: the middle body runs
  // from A at 10 to B at 20.
  T.Add("C", 30, {{0, 0}, {1, 0}, {1, 1}, {1, 2}});
  TCNMonohullTopology Topology(&T.Nodes);
  EXPECT_TRUE(Topology.HasParallelMiddleBody());
  EXPECT_DOUBLE_EQ(20, Topology.PMBF());
  EXPECT_DOUBLE_EQ(10, Topology.PMBA());
}

TEST(MonohullTopologyTest, WithoutMidshipCandidatesEverythingIsEmpty) {
  CrossnetFakeManager Manager;
  TCNNodeList Nodes;
  for (const char* Name : {"L1", "L2"}) {
    TCNCurve* C = Manager.Add<TCNCurve>(Name);
    C->Add(0, 0, 0);
    // The digit in the name picks the height: L1 passes through Z = 0 and L2 through Z = 3, while
    // their end points coincide. With three points each, neither can be a midship candidate.
    C->Add(10, 1, Name[1] == '1' ? 0 : 3);
    C->Add(20, 0, 1);
    Nodes.Add(C);
  }
  TCNMonohullTopology Topology(&Nodes);
  for (int I = 0; I < Nodes.Count(); ++I) {
    EXPECT_TRUE(Topology.QueryTopologyIdent(Nodes.GetNode(I)).Empty());
    EXPECT_FALSE(Topology.IsTopology(Nodes.GetNode(I)));
  }
  // Steps through the roles by number, which relies on the enumerators from tiCentreline to
  // tiButtockAft being consecutive.
  for (int Ident = tiCentreline; Ident <= tiButtockAft; ++Ident)
    EXPECT_TRUE(TopoNames(Topology, static_cast<TCNFormTopologyIdent>(Ident)).empty()) << Ident;
  EXPECT_DOUBLE_EQ(0, Topology.PMBF());
  EXPECT_DOUBLE_EQ(0, Topology.PMBA());
  const std::string Report = TopoReport(Topology);
  // The boundary heading is followed by its empty list and then by an empty midship block, so only
  // blank lines separate it from the forward end.
  EXPECT_NE(std::string::npos, Report.find("Boundary Curves:\n\n\nForward End Curves:\n  Midship Curve: nil\n"));
  // The heading reads "Sections Curves" for this empty list, whereas the ship's filled list is
  // headed "Section Curves"; the search text has to follow the difference.
  EXPECT_NE(std::string::npos, Report.find("  Sections Curves: none\n"));
  EXPECT_NE(std::string::npos, Report.find("  Centreline Curves: none\n"));
  EXPECT_NE(std::string::npos, Report.find("  Stern Curves: none\n"));
}

TEST(MonohullTopologyTest, SectionSortOrdersByStationAndWritesItsLines) {
  CrossnetFakeManager Manager;
  TCNCurve* A = Manager.Add<TCNCurve>("A");
  TCNCurve* B = Manager.Add<TCNCurve>("B");
  TSectionSort Sort;
  Sort.Add(A, 12.5, 3);
  // Added second but at the smaller station, -1, so it must move to the front. Its larger area of
  // 40.25 has no say in the order.
  Sort.Add(B, -1, 40.25);
  Sort.Sort();
  ASSERT_EQ(2, Sort.Count());
  EXPECT_EQ(B, Sort.GetCurve(0));
  EXPECT_EQ(A, Sort.GetCurve(1));
  const std::string File = ::testing::TempDir() + "section_sort.txt";
  Sort.SaveToFile(File);
  std::ifstream F(File);
  std::stringstream Text;
  Text << F.rdbuf();
  // One line per section: name, station and area, the numbers with three decimals, in the sorted
  // order.
  EXPECT_EQ("B -1.000 40.250\nA 12.500 3.000\n", Text.str());
  std::remove(File.c_str());
}

// Stands in for a network surface: a surface-topology node whose manifold the test builds.
class TopoTestSurface : public TCNSurfaceTopology {
public:
  // The descriptor links to that of the base class, and ClassType returns it, so a type query at
  // run time finds this class together with its base.
  static constexpr TClassDescriptor ClassInfo{"TopoTestSurface", &TCNSurfaceTopology::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  TopoTestSurface() : FCurves(this) {}
  // Clears the references while the object is still a whole TopoTestSurface: the members are
  // destroyed only after this body, and a virtual call made during the clearing still resolves to
  // this class.
  ~TopoTestSurface() override { FCurves.Clear(); }
  TCNCurveReferences& Curves() override { return FCurves; }
  TSurfaces& Patches() override { return FPatches; }

private:
  TCNCurveReferences FCurves;
  TSurfaces FPatches;
};

TEST(MonohullTopologyTest, BoundaryCurvesComeFromTheSurfacesBoundaryEdges) {
  ShipNetwork Ship;
  auto* Surface = Ship.Manager.Add<TopoTestSurface>("Hull");
  // The topology sees only what is in this list, so the surface must join it before the topology
  // is built.
  Ship.Nodes.Add(Surface);
  TManifold& Manifold = Surface->Manifold();
  // Two interior triangles in a quad bounded by edges on Stem, Deck, Keel and Stern; the
  // diagonal on the midship section lies between the two and on no boundary.
  Manifold.SetEdgeFactory([](TManifold* M) -> std::unique_ptr<TEdge> { return std::make_unique<TCNEdge>(M); });
  Manifold.SetFinFactory(
      [](TManifold* M, TEdge* E) -> std::unique_ptr<TFin> { return std::make_unique<TCNFin>(M, E); });
  TVertex* V0 = Manifold.AddVertex(50, 0, 0);
  TVertex* V1 = Manifold.AddVertex(90, 0, 6);
  TVertex* V2 = Manifold.AddVertex(50, 5, 6);
  TVertex* V3 = Manifold.AddVertex(40, 0, 0);
  // Paired by index with the curves below: the first four pairs are the outer sides of the quad,
  // the fifth is the diagonal from V0 to V2. Both its ends lie at X = 50, the station of
  // MidshipForward.
  const std::pair<TVertex*, TVertex*> Ends[] = {{V0, V1}, {V1, V2}, {V2, V3}, {V3, V0}, {V0, V2}};
  TCNCurve* Curves[] = {Ship.Stem, Ship.Deck, Ship.Keel, Ship.Stern, Ship.MidshipForward};
  for (int I = 0; I < 5; ++I)
    static_cast<TCNEdge*>(Manifold.AddEdge(Ends[I].first, Ends[I].second))->SetCNCurve(Curves[I]);
  Manifold.AddFace(std::vector<TVertex*>{V0, V1, V2});
  Manifold.AddFace(std::vector<TVertex*>{V0, V2, V3});
  // The outer face goes round the other way, so each side is passed once in either direction: V0
  // to V1 in the first triangle, V1 to V0 here. The diagonal is used up by the two triangles and
  // touches no boundary face.
  Manifold.AddFace(std::vector<TVertex*>{V0, V3, V2, V1})->SetBoundary(true);
  TCNMonohullTopology Topology(&Ship.Nodes);
  // Four of the five edges border the face marked as boundary. The report lists their curves in
  // the order in which the edges were added.
  ASSERT_EQ(4, Topology.BoundaryCurves().Count());
  EXPECT_FALSE(Topology.BoundaryCurves().Contains(Ship.MidshipForward));
  EXPECT_NE(std::string::npos, TopoReport(Topology).find("Boundary Curves:\n  Stem\n  Deck\n  Keel\n  Stern\n\n"));
  // The surface node changes nothing else.
  EXPECT_EQ(Names({"Stem", "Keel", "Stern"}), TopoNames(Topology, tiCentreline));
}

// One midship section at X = 45 with deck edges in pieces. Forward, DeckA runs from the section to
// a junction at X = 70 where DeckB (rising or falling by ARise to the stem head) and a falling
// knuckle line start. Aft, DeckAft1 runs from X = 25 to the section through AAftMiddle, and
// DeckAft2 from the transom corner to DeckAft1's start.
struct DeckWalkNet {
  CrossnetFakeManager Manager;
  TCNNodeList Nodes;
  DeckWalkNet(double ARise, const TMVector& AAftMiddle) {
    using hulvane::testing::ShipTieToPoint;
    // Point 0 of this section is its keel end at (45, 0, 0) and point 4 its deck corner at (45, 5,
    // 6). The curves tied to them below have end points with just these coordinates.
    TCNCurve* Mid = Add("Midship", hulvane::testing::ShipMidshipPoints(45));
    // The head follows ARise so that DeckB can end on it: Z is 7 for a rise of 1 and 5 for -1.
    TCNCurve* Stem = Add("Stem", {{45, 0, 0}, {70, 0, 0}, {85, 0, 1}, {90, 0, 6 + ARise}});
    ShipTieToPoint(*Stem, 0, *Mid, 0);
    TCNCurve* Stern = Add("Stern", {{45, 0, 0}, {20, 0, 0.5}, {5, 0, 2}});
    ShipTieToPoint(*Stern, 0, *Mid, 0);
    TCNCurve* DeckA = Add("DeckA", {{45, 5, 6}, {60, 4.8, 6}, {70, 4, 6}});
    ShipTieToPoint(*DeckA, 0, *Mid, 4);
    // For a rise of 1 the heights are 6, 6.5 and 7, for -1 they are 6, 5.5 and 5. Only the sign
    // matters to the walk, as the plan view is the same.
    TCNCurve* DeckB = Add("DeckB", {{70, 4, 6}, {80, 2.5, 6 + ARise / 2}, {90, 0, 6 + ARise}});
    ShipTieToPoint(*DeckB, 0, *DeckA, 2);
    ShipTieToPoint(*DeckB, 2, *Stem, 3);
    // The rival at the junction: it heads forward like DeckB but drops from 6 to 3, so the climb
    // has to decide between them.
    TCNCurve* Knuckle = Add("KnuckleLine", {{70, 4, 6}, {80, 2, 4.5}, {90, 0, 3}});
    ShipTieToPoint(*Knuckle, 0, *DeckA, 2);
    // Its last chord shows how the end is judged. From (35, 5.6) to (45, 5) the product with (-1,
    // -1) is -10 + 0.6 = -9.4, so the walk goes on to the first point and DeckAft2. From (44.5, 8)
    // it is -0.5 + 3 = 2.5, and the walk stops at the section.
    TCNCurve* Aft1 = Add("DeckAft1", {{25, 6, 6}, AAftMiddle, {45, 5, 6}});
    ShipTieToPoint(*Aft1, 2, *Mid, 4);
    TCNCurve* Aft2 = Add("DeckAft2", {{5.5, 4, 6}, {15, 5.5, 6}, {25, 6, 6}});
    ShipTieToPoint(*Aft2, 2, *Aft1, 0);
  }
  TCNCurve* Add(const std::string& AName, const std::vector<TMVector>& APoints) {
    TCNCurve* C = Manager.Add<TCNCurve>(AName);
    for (const TMVector& P : APoints) C->Add(P);
    Nodes.Add(C);
    return C;
  }
};

TEST(MonohullTopologyTest, TheDeckWalksFollowTheDeckEdge) {
  const struct {
    const char* What;
    double Rise;
    TMVector AftMiddle;
    Names Forward, Aft;
  } Cases[] = {
      // Of the two curves at the junction the one heading forward and climbing continues.
      {"climbing", 1, {35, 5.6, 6}, {"DeckA", "DeckB"}, {"DeckAft1", "DeckAft2"}},
      // A continuation that does not climb is never taken.
      {"falling", -1, {35, 5.6, 6}, {"DeckA"}, {"DeckAft1", "DeckAft2"}},
      // Aft, the single curve's end is chosen by its tangent along (-1, -1, 0): meeting the section
      // while running forward but steeply inboard counts as heading towards its last point, so the
      // walk ends at the section.
      {"steeply inboard", 1, {44.5, 8, 6}, {"DeckA", "DeckB"}, {"DeckAft1"}},
  };
  for (const auto& C : Cases) {
    DeckWalkNet Net(C.Rise, C.AftMiddle);
    TCNMonohullTopology Topology(&Net.Nodes);
    // The stem stays a single curve in all cases: DeckB ends on its head but must not be counted
    // as part of it.
    EXPECT_EQ(Names({"Stem"}), TopoNames(Topology, tiStem)) << C.What;
    EXPECT_EQ(C.Forward, TopoNames(Topology, tiDeckForward)) << C.What;
    EXPECT_EQ(C.Aft, TopoNames(Topology, tiDeckAft)) << C.What;
  }
}

} // namespace
