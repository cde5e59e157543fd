/*
 * Checks inserting a parallel middle body into a crossnet hull at its midship section and taking
 * it out again, by comparing curve points before and after. The helpers copy point positions by
 * curve name, compare them within a tolerance and collect node names by prefix, while one hull
 * fixture supplies the midship curve and its X position. Insertion has to run before removal,
 * because removal works from the forward section curve that insertion creates under a fixed name.
 * The elastic mode lives outside the fixture, so tests that set it also check that the call leaves
 * it as it was.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "crossnet/entities/CNManager.h"
#include "crossnet/entities/CNTransformation.h"
#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetOptions.h"
#include "foundation/Exception.h"
#include "transform/crossnet/CFTParallelMiddleBody.h"
#include "transform/crossnet/CrossnetTransformFixtures.h"

namespace {
using namespace hulvane;
using namespace hulvane::testing;

// Every point of every curve of the store, by curve name, in point order.
std::map<std::string, std::vector<TMVector>> CurvePoints(TCNManager& AStore) {
  // An entry appears only once a point is pushed, so a curve without points is absent from the
  // map. Curves sharing a name would run together in one entry.
  std::map<std::string, std::vector<TMVector>> Result;
  for (int I = 0; I < AStore.Nodes().Count(); ++I)
    if (auto* C = dynamic_cast<TCNCurve*>(AStore.Nodes().GetNode(I)))
      for (int J = 0; J < C->Count(); ++J) Result[C->Name()].push_back(C->GetPoint(J)->Position());
  return Result;
}

bool Near(const TMVector& A, const TMVector& B, double ATolerance) {
  return std::fabs(A.X - B.X) <= ATolerance && std::fabs(A.Y - B.Y) <= ATolerance && std::fabs(A.Z - B.Z) <= ATolerance;
}

bool Holds(const std::vector<TMVector>& APoints, const TMVector& P, double ATolerance) {
  // Order and multiplicity are ignored: one stored point can satisfy several lookups, and an empty
  // list holds nothing.
  for (const TMVector& Q : APoints)
    if (Near(P, Q, ATolerance)) return true;
  return false;
}

std::vector<std::string> NamesStartingWith(TCNManager& AStore, const std::string& APrefix) {
  // Names come out in store order, which the insertion test relies on when it expects the body
  // curve numbers to rise. Searching backwards from position 0 can match only at the very start,
  // so this is a prefix test.
  std::vector<std::string> Result;
  for (int I = 0; I < AStore.Nodes().Count(); ++I)
    if (AStore.Nodes().GetNode(I)->Name().rfind(APrefix, 0) == 0) Result.push_back(AStore.Nodes().GetNode(I)->Name());
  return Result;
}

TEST(CFTLongitudinalShift, MovesOnlyWhatLiesAtOrForwardOfTheCut) {
  // The cut itself belongs to the moving side: X 50 becomes 60, while 49.9999 stays. A cut with a
  // tolerance wider than 1e-4 would fail the first row.
  const TLongitudinalShift Shift(50, 10);
  struct Case {
    TMVector In, Out;
  };
  for (const Case& C : std::vector<Case>{{{49.9999, 1, 2}, {49.9999, 1, 2}},
                                         {{50, 1, 2}, {60, 1, 2}},
                                         {{80, -3, 4}, {90, -3, 4}},
                                         {{-5, 0, 0}, {-5, 0, 0}}})
    EXPECT_TRUE(Near(C.Out, Shift.Transformation(C.In), 1e-12)) << C.In.X;
}

TEST(CFTParallelMiddleBody, ClassifiesCurvePointsByTheirNeighbours) {
  CNEntityNodeStore S;
  TCNCurve* Forward = S.Curve("Forward", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  TCNCurve* Aft = S.Curve("Aft", {{2, 0, 0}, {1, 0, 0}, {0, 0, 0}});
  TCNCurve* Turn = S.Curve("Turn", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  struct Case {
    TCNCurve* Curve;
    int Index, Order, Side;
  };
  // Order is 0 where X rises with the index, 1 where it falls and 2 where it turns back. Side
  // tells where the neighbours are: 0 for an end whose only neighbour lies forward, 1 for an end
  // whose neighbour lies aft, 2 for an inner point. Reversing a curve therefore swaps Order but
  // not the Side of the same place: X 0 has Side 0 on both Forward and Aft.
  for (const Case& C : std::vector<Case>{{Forward, 0, 0, 0},
                                         {Forward, 1, 0, 2},
                                         {Forward, 2, 0, 1},
                                         {Aft, 0, 1, 1},
                                         {Aft, 1, 1, 2},
                                         {Aft, 2, 1, 0},
                                         {Turn, 1, 2, 2}}) {
    const TCurvePointClass K = ClassifyCurvePoint(*C.Curve, C.Index);
    EXPECT_EQ(C.Order, K.Order) << C.Curve->Name() << " " << C.Index;
    EXPECT_EQ(C.Side, K.Side) << C.Curve->Name() << " " << C.Index;
  }
}

struct CFTBodyHull {
  CFTFormCurvesHull Hull{false};
  TCNCurve* Midship = nullptr;
  double Xs = 0;
  // A constructor cannot use the fatal ASSERT macros, so a null midship is only recorded here and
  // Xs stays 0. Each test has to assert on Midship itself before dereferencing it.
  CFTBodyHull() {
    Midship = Hull.Topology->Forward().FMidshipSection;
    EXPECT_NE(nullptr, Midship);
    if (Midship != nullptr) Xs = SectionPosition(*Midship);
  }
};

TEST(CFTParallelMiddleBody, InsertionMovesTheForwardHullAndSpansTheBody) {
  CFTBodyHull B;
  ASSERT_NE(nullptr, B.Midship);
  // Insertion changes the store in place, so the positions have to be copied beforehand.
  const auto Before = CurvePoints(B.Hull.Store);
  SetElasticMode(emOnCurves);
  TCNNodeList Created;
  AddParallelMiddleBody(B.Hull.Store, *B.Midship, &Created, 10);
  EXPECT_EQ(emOnCurves, ElasticMode());
  const auto After = CurvePoints(B.Hull.Store);

  // Every old point forward of the section is 10 further forward, every other one stayed; a
  // curve that crossed the section holds them all, and one more point at the new section.
  for (const auto& [Name, Points] : Before) {
    ASSERT_TRUE(After.count(Name)) << Name;
    // A curve that only touches the section from forward moves onto the new section whole.
    bool LiesForward = Name != B.Midship->Name();
    // The midship curve starts out as false because all its points lie at Xs and would pass this
    // test, although the curve itself has to stay where it is.
    for (const TMVector& P : Points) LiesForward = LiesForward && P.X > B.Xs - 1e-4;
    for (const TMVector& P : Points) {
      // A point at Xs + 0.5 is expected at Xs + 10.5. One exactly at Xs is expected unmoved,
      // unless its whole curve lies forward, in which case it goes to Xs + 10.
      const TMVector Expected = P.X >= B.Xs + 1e-4 || LiesForward ? TMVector{P.X + 10, P.Y, P.Z} : P;
      EXPECT_TRUE(Holds(After.at(Name), Expected, 1e-4)) << Name << " at X " << P.X;
    }
  }
  TCNNode* Forward = B.Hull.Store.FindNode("CNForwardMidshipSection1");
  ASSERT_NE(nullptr, Forward);
  EXPECT_TRUE(Created.Contains(Forward));
  auto* ForwardCurve = dynamic_cast<TCNCurve*>(Forward);
  EXPECT_NEAR(B.Xs + 10, SectionPosition(*ForwardCurve), 1e-4);
  // The sizes must agree before old points are read by index below; the new section keeps the
  // point order of the midship curve.
  ASSERT_EQ(Before.at(B.Midship->Name()).size(), size_t(ForwardCurve->Count()));
  for (int I = 0; I < ForwardCurve->Count(); ++I) {
    const TMVector P = Before.at(B.Midship->Name())[size_t(I)];
    EXPECT_TRUE(Near({P.X + 10, P.Y, P.Z}, ForwardCurve->GetPoint(I)->Position(), 1e-4)) << I;
  }
  // Body curves run straight from the section to the new one.
  const auto BodyCurves = NamesStartingWith(B.Hull.Store, "CNPMBCurve");
  EXPECT_FALSE(BodyCurves.empty());
  for (size_t I = 0; I < BodyCurves.size(); ++I) {
    // Numbering starts at 1 and has no gaps.
    EXPECT_EQ("CNPMBCurve" + std::to_string(I + 1), BodyCurves[I]);
    auto* C = dynamic_cast<TCNCurve*>(B.Hull.Store.FindNode(BodyCurves[I]));
    // With exactly two points, equal Y and Z at the ends are enough to prove that the whole line
    // is parallel to the X axis.
    ASSERT_EQ(2, C->Count());
    EXPECT_NEAR(B.Xs, C->First()->Position().X, 1e-4);
    EXPECT_NEAR(B.Xs + 10, C->Last()->Position().X, 1e-4);
    EXPECT_NEAR(C->First()->Position().Y, C->Last()->Position().Y, 1e-4);
    EXPECT_NEAR(C->First()->Position().Z, C->Last()->Position().Z, 1e-4);
  }
  // The shorter prefix takes in other nodes named this way besides the body curves.
  for (const std::string& Name : NamesStartingWith(B.Hull.Store, "CNPMB"))
    EXPECT_TRUE(Created.Contains(B.Hull.Store.FindNode(Name))) << Name;
}

TEST(CFTParallelMiddleBody, RemovalRightAfterInsertionRestoresTheCurves) {
  CFTBodyHull B;
  ASSERT_NE(nullptr, B.Midship);
  const auto Before = CurvePoints(B.Hull.Store);
  AddParallelMiddleBody(B.Hull.Store, *B.Midship, nullptr, 10);
  auto* Forward = dynamic_cast<TCNCurve*>(B.Hull.Store.FindNode("CNForwardMidshipSection1"));
  ASSERT_NE(nullptr, Forward);
  // Removal reports the nodes to drop in this list and leaves deleting them to the caller, as done
  // below.
  TCNNodeList Delete;
  RemoveParallelMiddleBody(B.Hull.Store, *B.Midship, *Forward, Delete);
  EXPECT_TRUE(Delete.Contains(Forward));
  for (const std::string& Name : NamesStartingWith(B.Hull.Store, "CNPMB"))
    EXPECT_TRUE(Delete.Contains(B.Hull.Store.FindNode(Name))) << Name;
  // Counting down keeps the indexes still to come valid even if deleting a node takes it off the
  // list.
  for (int I = Delete.Count() - 1; I >= 0; --I) B.Hull.Store.Delete(Delete.GetNode(I));
  B.Hull.Store.Update();
  const auto After = CurvePoints(B.Hull.Store);
  ASSERT_EQ(Before.size(), After.size());
  for (const auto& [Name, Points] : Before) {
    ASSERT_TRUE(After.count(Name)) << Name;
    // Equal counts show that the extra points on curves crossing the section are gone too, and
    // allow the comparison by index below.
    ASSERT_EQ(Points.size(), After.at(Name).size()) << Name;
    // The two bead sections are held in their planes by their first bead, which is projected
    // onto its host anew at every move: a move forward and back alone drifts them by 1e-4.
    const double Tolerance = Name == "EntranceSection" || Name == "RunSection" ? 3e-4 : 1e-4;
    for (size_t I = 0; I < Points.size(); ++I)
      EXPECT_TRUE(Near(Points[I], After.at(Name)[I], Tolerance))
          << Name << " point " << I << ": " << Points[I].X << " " << Points[I].Y << " " << Points[I].Z << " now "
          << After.at(Name)[I].X << " " << After.at(Name)[I].Y << " " << After.at(Name)[I].Z;
  }
}

TEST(CFTParallelMiddleBody, TwoBodyCurvesAtOnePointFailAndKeepTheElasticMode) {
  CFTBodyHull B;
  ASSERT_NE(nullptr, B.Midship);
  AddParallelMiddleBody(B.Hull.Store, *B.Midship, nullptr, 10);
  auto* Forward = dynamic_cast<TCNCurve*>(B.Hull.Store.FindNode("CNForwardMidshipSection1"));
  auto* Body = dynamic_cast<TCNCurve*>(B.Hull.Store.FindNode("CNPMBCurve1"));
  ASSERT_NE(nullptr, Forward);
  ASSERT_NE(nullptr, Body);
  // A second straight curve between the same two section points.
  TCNCurve* Second = B.Hull.Node<TCNCurve>("SecondBodyCurve");
  Second->Add(Body->First()->Position());
  Second->Add(Body->Last()->Position());
  {
    // Attaching the ends to the section points at the same places makes this a body curve
    // alongside CNPMBCurve1. The block ends both connection objects before the store is updated.
    TCNCurveConnectionInfo A(B.Midship), F(Forward);
    for (int I = 0; I < A.Count(); ++I)
      if (Near(A.GetPoint(I)->Position(), Second->First()->Position(), 1e-4)) A.GetPoint(I)->Attach(Second->First());
    for (int I = 0; I < F.Count(); ++I)
      if (Near(F.GetPoint(I)->Position(), Second->Last()->Position(), 1e-4)) F.GetPoint(I)->Attach(Second->Last());
  }
  B.Hull.Store.Update();
  // Set just before the call that throws, so a mode changed on the way and not put back would show
  // in the check after the catch.
  SetElasticMode(emOnChange);
  TCNNodeList Delete;
  try {
    RemoveParallelMiddleBody(B.Hull.Store, *B.Midship, *Forward, Delete);
    ADD_FAILURE() << "no failure";
  } catch (const Exception& E) {
    EXPECT_STREQ("RemoveParallelMiddleBody - More than one parallel middle body curve found at a single point", E.what());
  }
  EXPECT_EQ(emOnChange, ElasticMode());
  // Puts the mode back by hand, since it would otherwise carry over into later tests.
  SetElasticMode(emOnCurves);
}

} // namespace
