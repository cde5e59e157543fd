#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "crossnet/network/CrossnetConstraints.h"
#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetReferencePoints.h"
#include "foundation/Exception.h"
#include "foundation/ZtMaths.h"
#include "transform/crossnet/CFTCurves.h"
#include "transform/crossnet/CFTTransformation.h"
#include "transform/crossnet/CrossnetTransformFixtures.h"

namespace hulvane {
namespace {

using testing::CFTFormCurvesHull;

std::string MessageOf(const std::function<void()>& AAction) {
  try {
    AAction();
  } catch (const Exception& E) {
    return E.Message();
  }
  return {};
}

// The X of the forward end of the parallel middle body: the furthest forward midship curve.
double ForwardMiddleBodyEnd(CFTFormCurvesHull& AHull) {
  double Result = -1e30;
  for (TCNCurve* C : AHull.FormCurves)
    if (C->Name().find("Midship") != std::string::npos && C->Count() > 0)
      Result = std::max(Result, C->GetPoint(0)->Position().X);
  return Result;
}

// The crossing of the host with the plane X = AX nearest APoint, found by bisection on a dense
// sampling of the host's own parameter rather than through the repair's crossings.
TMVector HostCrossing(TCNCurve& AHost, double AX, const TMVector& APoint) {
  AHost.Update();
  TMVector Best{1e30, 1e30, 1e30};
  const int Samples = 400;
  for (int S = 0; S < AHost.Segments().Count(); ++S) {
    auto Value = [&](double T) { return AHost.F(MakeBeadAddress(S, T)); };
    for (int I = 0; I < Samples; ++I) {
      double A = double(I) / Samples, B = double(I + 1) / Samples;
      double FA = Value(A).X - AX, FB = Value(B).X - AX;
      if ((FA > 0) == (FB > 0) && FA != 0) continue;
      for (int K = 0; K < 60; ++K) {
        const double M = (A + B) / 2;
        const double FM = Value(M).X - AX;
        if ((FM > 0) == (FA > 0)) A = M, FA = FM;
        else B = M;
      }
      const TMVector Q = Value((A + B) / 2);
      if (DistanceBetweenPoints(Q, APoint) < DistanceBetweenPoints(Best, APoint)) Best = Q;
    }
  }
  return Best;
}

// Moving the forward end of the middle body forward reshapes the entrance: the entrance section
// keeps its plane's direction and its beads must sit where that plane now crosses their hosts.
// The section lies in the entrance panel, whose face carries it: its plane follows the face by
// the same share of every move (0.739 here), and stays between the moved body end and the stem.
TEST(CFTCurveRepair, AMovedMiddleBodyEndLeavesTheSectionsOnTheirPlanesAndCurves) {
  std::vector<double> Shares;
  for (const double Move : {2.0, -1.5, 0.6}) {
    CFTFormCurvesHull Hull;
    TCFTTransformation T;
    ASSERT_TRUE(T.Initialise(Hull.Manifold(), Hull.Topology.get()));
    const double Forward = ForwardMiddleBodyEnd(Hull);
    std::vector<TMVector> RunBefore;
    for (int I = 0; I < Hull.RunSection->Count(); ++I) RunBefore.push_back(Hull.RunSection->GetPoint(I)->Position());
    int Moved = 0;
    for (int I = 0; I < T.Points().Count(); ++I) {
      TCFTTransformationPoint* P = T.Points().GetPoint(I);
      if (std::fabs(P->OriginalPosition().X - Forward) < 1e-6) {
        P->SetTransformation({Move, 0, 0});
        ++Moved;
      }
    }
    ASSERT_GT(Moved, 0) << Move;
    T.Preview();

    TCNCurve& Entrance = *Hull.EntranceSection;
    Entrance.Update();
    const int Constraining = Entrance.Constraints().Plane()->ConstrainingPointIndex();
    const double PlaneX = Entrance.GetPoint(Constraining)->Position().X;
    Shares.push_back((PlaneX - Hull.EntranceX) / Move);
    EXPECT_GT(Shares.back(), 0) << Move;
    EXPECT_LT(Shares.back(), 1) << Move;
    int Beads = 0;
    for (int I = 0; I < Entrance.Count(); ++I) {
      TCNPoint* P = Entrance.GetPoint(I);
      EXPECT_NEAR(PlaneX, P->Position().X, 1e-4) << "entrance point " << I << " move " << Move;
      if (auto* Bead = dynamic_cast<TCNBead*>(P)) {
        ASSERT_NE(nullptr, Bead->ReferencedCurve());
        const TMVector Crossing = HostCrossing(*Bead->ReferencedCurve(), PlaneX, P->Position());
        EXPECT_LT(DistanceBetweenPoints(Crossing, P->Position()), 1e-4)
            << "entrance bead " << I << " move " << Move << " on " << Bead->ReferencedCurve()->Name();
        ++Beads;
      }
    }
    EXPECT_GE(Beads, 3);
    // The move ends forward of the run: the run section keeps its points.
    ASSERT_EQ(RunBefore.size(), static_cast<size_t>(Hull.RunSection->Count()));
    for (int I = 0; I < Hull.RunSection->Count(); ++I)
      EXPECT_LT(DistanceBetweenPoints(RunBefore[static_cast<size_t>(I)], Hull.RunSection->GetPoint(I)->Position()), 1e-4)
          << "run point " << I << " move " << Move;
  }
  for (const double Share : Shares) EXPECT_NEAR(Shares.front(), Share, 1e-3);
}

TEST(CFTCurveRepair, TopologyCurvesComeFirstAndCurvesFollowWhatTheyDependOn) {
  CFTFormCurvesHull Hull;
  TCFTTransformation T;
  T.OnRepairCurves = nullptr;
  ASSERT_TRUE(T.Initialise(Hull.Manifold(), Hull.Topology.get()));
  TCFTCurves Curves;
  Curves.BuildCurvesFromTopology(T.Manifold());
  ASSERT_GT(Curves.Count(), 2);
  bool SeenOther = false;
  for (int I = 0; I < Curves.Count(); ++I) {
    TCFTCurve* C = Curves.GetCurve(I);
    if (C->CurveType() != ctTopology) SeenOther = true;
    else EXPECT_FALSE(SeenOther) << C->CNCurve()->Name() << " comes after a curve of lower rank";
    for (int J = I + 1; J < Curves.Count(); ++J)
      EXPECT_FALSE(Curves.GetCurve(J)->CNCurve()->IsDescendant(C->CNCurve()) &&
                   Curves.GetCurve(J)->CNCurve() != C->CNCurve())
          << C->CNCurve()->Name() << " depends on " << Curves.GetCurve(J)->CNCurve()->Name() << " but comes first";
  }
  ASSERT_NE(nullptr, Curves.GetCurveByCNCurve(Hull.EntranceSection));
  // Every network point of a curve has its curve point, in index order.
  for (int I = 0; I < Curves.Count(); ++I) {
    TCFTCurve* C = Curves.GetCurve(I);
    ASSERT_EQ(C->CNCurve()->Count(), C->Count()) << C->CNCurve()->Name();
    for (int J = 0; J < C->Count(); ++J) EXPECT_EQ(J, C->GetPoint(J)->Index()) << C->CNCurve()->Name();
  }
}

// A small network: a straight curve along X and a second one crossing it.
struct CFTCrossingCurves : testing::CNEntityNodeStore {
  TCNCurve* Along = Node<TCNCurve>("Along");
  TCNCurve* Across = Node<TCNCurve>("Across");
  CFTCrossingCurves() {
    Along->Add(TMVector{0, 0, 0});
    Along->Add(TMVector{5, 0, 0});
    Along->Add(TMVector{10, 0, 0});
    Across->Add(TMVector{5, -5, 0});
    Across->Add(TMVector{5, 5, 0});
    Along->Update();
    Across->Update();
  }
};

TEST(CFTCurveRepair, CrossingsAreFoundOnlyWithinTheCurveAndNearestIsTheFirstOfEquals) {
  CFTCrossingCurves N;
  struct Case {
    double X;
    size_t Count;
  } Cases[] = {{2.5, 1}, {5, 1}, {9.99, 1}, {10.5, 0}, {-1, 0}};
  for (const Case& C : Cases) {
    const std::vector<TCFTCrossing> X = CurveCrossings(*N.Along, TMPlane{{1, 0, 0}, C.X});
    ASSERT_EQ(C.Count, X.size()) << C.X;
    for (const TCFTCrossing& K : X) {
      EXPECT_NEAR(C.X, K.Position.X, 1e-9) << C.X;
      EXPECT_LT(DistanceBetweenPoints(K.Position, N.Along->F(K.Bead)), 1e-9) << C.X;
    }
  }
  const std::vector<TCFTCrossing> Two = {{{0, 1, 0}, {0, 0}}, {{0, -1, 0}, {0, 0.5}}, {{0, 3, 0}, {0, 0.7}}};
  EXPECT_EQ(0, NearestCrossing(Two, {0, 0, 0}));
  EXPECT_EQ(1, NearestCrossing(Two, {0, -0.5, 0}));
  EXPECT_EQ(-1, NearestCrossing({}, {0, 0, 0}));
}

TEST(CFTCurveRepair, UpdateStatesAreTheSameLinkOnlyForTheSameNodeOrANearBead) {
  TCNCurve A, B;
  TCFTCurvePoint P1, P2;
  struct Case {
    TCFTUpdateStateChange C1, C2;
    TCNCurve *Curve1, *Curve2;
    TCFTCurvePoint *Point1, *Point2;
    TCNBeadAddress Bead1, Bead2;
    bool Same;
  } Cases[] = {
      {rcPoint, rcPoint, &A, &A, &P1, &P1, {0, 0}, {0, 0}, true},
      {rcPoint, rcPoint, &A, &A, &P1, &P2, {0, 0}, {0, 0}, false},
      {rcPoint, rcPoint, &A, &B, &P1, &P1, {0, 0}, {0, 0}, false},
      {rcBead, rcBead, &A, &A, nullptr, nullptr, {1, 0.5}, {1, 0.50009}, true},
      {rcBead, rcBead, &A, &A, nullptr, nullptr, {1, 0.5}, {1, 0.5002}, false},
      {rcBead, rcBead, &A, &A, nullptr, nullptr, {1, 0.5}, {2, 0.5}, false},
      {rcBead, rcPoint, &A, &A, &P1, &P1, {1, 0.5}, {1, 0.5}, false},
      {rcDelete, rcDelete, &A, &A, nullptr, nullptr, {0, 0}, {0, 0}, false},
      {rcUpdate, rcUpdate, &A, &A, nullptr, nullptr, {0, 0}, {0, 0}, false},
  };
  for (size_t I = 0; I < std::size(Cases); ++I) {
    const Case& C = Cases[I];
    TCFTUpdateState S1, S2;
    S1.Change = C.C1, S1.Curve = C.Curve1, S1.Point = C.Point1, S1.Bead = C.Bead1;
    S2.Change = C.C2, S2.Curve = C.Curve2, S2.Point = C.Point2, S2.Bead = C.Bead2;
    EXPECT_EQ(C.Same, S1.SameState(S2)) << "case " << I;
  }
}

TEST(CFTCurveRepair, SortingAlongTheCurveStartsAtABoxCornerOrAtTheFirstPointOnTies) {
  TCNCurve Curve;
  struct Case {
    std::vector<TMVector> Points;
    std::vector<int> Order; // by the original positions
  } Cases[] = {
      // A section in an X plane: the corner (MinY, MinZ) starts the chain.
      {{{5, 1, 2}, {5, 0, 0}, {5, 1, 1}, {5, 0.2, 0.5}}, {1, 3, 2, 0}},
      // Equal extents in every direction: the first point starts.
      {{{1, 1, 1}, {0, 0, 0}, {0.9, 0.9, 0.9}}, {0, 2, 1}},
      // Equal smallest extents in two directions (a line along X): the first point starts.
      {{{3, 0, 0}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {0, 3, 2, 1}},
  };
  for (size_t K = 0; K < std::size(Cases); ++K) {
    TCFTCurve C(&Curve);
    for (const TMVector& P : Cases[K].Points) {
      TCFTCurvePoint* Q = C.AddCrossing();
      Q->UpdateState().Change = rcBead;
      Q->UpdateState().Position = P;
    }
    C.SortPosition();
    ASSERT_EQ(Cases[K].Order.size(), static_cast<size_t>(C.Count()));
    for (size_t I = 0; I < Cases[K].Order.size(); ++I) {
      const TMVector& Want = Cases[K].Points[static_cast<size_t>(Cases[K].Order[I])];
      EXPECT_EQ(0, DistanceBetweenPoints(Want, C.GetPoint(static_cast<int>(I))->TransformedPosition()))
          << "case " << K << " position " << I;
    }
  }
}

TEST(CFTCurveRepair, ParallelPlanesAndPlanesBesideTheCurveGiveNoCrossing) {
  CFTCrossingCurves N;
  // The curve along X held in the plane Z = 0: a plane Z = 0 touches it everywhere but gives
  // nothing, as does a plane beside its box.
  TCNPlaneConstraint::AddConstraint(*N.Along);
  N.Along->Constraints().Plane()->SetPlaneType(ptZ);
  N.Along->Update();
  struct Case {
    TMPlane Plane;
    int Count;
  } Cases[] = {{{{0, 0, 1}, 0}, 0}, {{{1, 0, 0}, 20}, 0}, {{{1, 0, 0}, 2.5}, 1}};
  for (const Case& C : Cases) {
    TCFTCurve Along(N.Along), Crossings(N.Across);
    Along.Intersections(Crossings, C.Plane);
    EXPECT_EQ(C.Count, Crossings.Count()) << C.Plane.Offset;
    for (int I = 0; I < Crossings.Count(); ++I) {
      EXPECT_EQ(rcBead, Crossings.GetPoint(I)->UpdateState().Change);
      EXPECT_EQ(N.Along, Crossings.GetPoint(I)->UpdateState().Curve);
    }
  }
}

// A curve tied to another's node by an index reference crosses a plane through that node at the
// same place as the other curve: one crossing remains.
TEST(CFTCurveRepair, TwoCurvesMeetingAtOneNodeGiveOneCrossing) {
  CFTCrossingCurves N;
  TCNCurve* Tied = N.Node<TCNCurve>("Tied");
  Tied->Add(TMVector{4, 0, -1});
  auto Reference = std::make_unique<TCNPointIndexReference>(Tied);
  Reference->SetReferencedCurve(N.Along);
  Reference->SetPointIndex(1);
  Reference->SetPosition(TMVector{5, 0, 0});
  Tied->Add(std::move(Reference));
  Tied->Add(TMVector{6, 0, 1});
  N.Store.Update();
  TCFTCurve Along(N.Along), TiedCurve(Tied), Crossings(N.Across);
  for (int I = 0; I < N.Along->Count(); ++I) Along.Insert(I, nullptr, N.Along->GetPoint(I));
  for (int I = 0; I < Tied->Count(); ++I) TiedCurve.Insert(I, nullptr, Tied->GetPoint(I));
  const TMPlane Plane{{1, 0, 0}, 5};
  Along.Intersections(Crossings, Plane);
  TiedCurve.Intersections(Crossings, Plane);
  ASSERT_EQ(2, Crossings.Count());
  for (int I = 0; I < 2; ++I) EXPECT_EQ(rcPoint, Crossings.GetPoint(I)->UpdateState().Change);
  Crossings.RemoveDuplicateIntersections(Plane);
  ASSERT_EQ(1, Crossings.Count());
  EXPECT_LT(DistanceBetweenPoints(TMVector{5, 0, 0}, Crossings.GetPoint(0)->UpdateState().Point->CurvePoint()->Position()), 1e-9);
}

TEST(CFTCurveRepair, FailuresNameWhatWentWrong) {
  CFTCrossingCurves N;
  TCFTCurvePoint Plain;
  Plain.UpdateState().Change = rcBead;
  struct Case {
    std::function<void()> Action;
    std::string Message;
  } Cases[] = {
      {[&] { TCFTCurvePoint P; P.CreateTopologyPoint(); },
       "TCFTCurvePoint.CreateTopologyPoint - Attempting to create a new Topology point but no update information "
       "exists"},
      {[&] {
         TCFTCurvePoint P;
         P.UpdateAlongFaceEdge(nullptr, TMPlane{{1, 0, 0}, 1});
       },
       "TCFTCurvePoint.UpdateAlongFaceEdge - Point does not lie on a edge"},
      {[&] {
         TCFTCurve C(N.Along);
         TCFTCurvePoint* P = C.AddCrossing();
         (void)P;
         TCFTCurvePoint::ValidateConnection(*P, TMPlane{{1, 0, 0}, 1});
       },
       "TCFTCurvePoint.ValidateConnection - Point is not a reference point"},
      {[&] {
         TCNPlaneConstraint::AddConstraint(*N.Across);
         TCFTCurve C(N.Across);
         C.Plane();
       },
       "TCFTCurve.GetPlane - Constraining Plane Point Not Found(Across)"},
  };
  for (const Case& C : Cases) EXPECT_EQ(C.Message, MessageOf(C.Action));
}

// The hull-level failures: a second topology point, a vertex point that is its curve's own, a
// vertex that left its plane.
TEST(CFTCurveRepair, TopologyPointFailuresOnTheHull) {
  CFTFormCurvesHull Hull;
  TCFTTransformation T;
  T.OnRepairCurves = nullptr;
  ASSERT_TRUE(T.Initialise(Hull.Manifold(), Hull.Topology.get()));
  TCFTCurves Curves;
  Curves.BuildCurvesFromTopology(T.Manifold());
  TCFTCurvePoint* AtVertex = nullptr;
  TCFTCurve* Owner = nullptr;
  for (int I = 0; I < Curves.Count() && !AtVertex; ++I)
    for (int J = 0; J < Curves.GetCurve(I)->Count(); ++J) {
      TCFTCurvePoint* P = Curves.GetCurve(I)->GetPoint(J);
      if (P->TopologyPoint() && P->Topology() && P->Topology()->InheritsFrom(TCFTVertex::ClassInfo) &&
          !dynamic_cast<TCNReferencePoint*>(P->CurvePoint()) &&
          P->TopologyPoint()->Curve() == Curves.GetCurve(I)->CNCurve()) {
        AtVertex = P;
        Owner = Curves.GetCurve(I);
        break;
      }
    }
  ASSERT_NE(nullptr, AtVertex);
  EXPECT_EQ("TCFTCurvePoint.CreateTopologyPoint - Topology Point already exists",
            MessageOf([&] { AtVertex->CreateTopologyPoint(); }));
  EXPECT_EQ("TCFTCurvePoint.DeleteTopologyPoint - Attempting to delete an owned topology point at a vertex",
            MessageOf([&] { AtVertex->DeleteTopologyPoint(Owner->CNCurve()); }));
}

} // namespace
} // namespace hulvane
