/*
 * Exercises points of one curve whose position is tied to another, the host: beads, which sit at a
 * segment and parameter of the host, and vertex references, which follow a host point by index.
 * Most tests build a host and a dependent curve in a fake manager, insert a reference point,
 * change the host and look at the dependent curve after an update. A reference point that loses
 * its host, or no longer fits it, is replaced in its curve by a point of another class. The tests
 * therefore fetch such points again by index and compare class names. Problems that do not stop an
 * update are read from the manager's message list.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "crossnet/network/CrossnetConstraints.h"
#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetCurveFixture.h"
#include "crossnet/network/CrossnetCurves.h"
#include "crossnet/network/CrossnetReferencePoints.h"
#include "crossnet/network/CrossnetSegments.h"
#include "foundation/TestSupport.h"
#include "foundation/VectorArithmetic.h"

namespace {

using namespace hulvane;
using hulvane::testing::CrossnetAddCurve;
using hulvane::testing::CrossnetFakeManager;

// A bead on AHost at the host point nearest APosition, inserted into ACurve at AIndex.
TCNBead* RefPointAddBead(TCNCurve& ACurve, int AIndex, TCNCurve& AHost, const TMVector& APosition) {
  auto Bead = std::make_unique<TCNBead>(&ACurve);
  // The host is set before the position, because the position is taken to the nearest point of the
  // host. The curve owns the bead after Insert, so the returned pointer is for access and must not
  // be deleted.
  Bead->SetReferencedCurve(&AHost);
  Bead->SetPosition(APosition);
  return static_cast<TCNBead*>(ACurve.Insert(AIndex, std::move(Bead)));
}

TCNPointIndexReference* RefPointAddVertex(TCNCurve& ACurve, int AIndex, TCNCurve& AHost, int AVertex) {
  auto Vertex = std::make_unique<TCNPointIndexReference>(&ACurve);
  Vertex->SetReferencedCurve(&AHost);
  Vertex->SetPointIndex(AVertex);
  // The position is copied from the host point, so AVertex must already be a valid index in AHost.
  // Later changes to the host are picked up through the index.
  Vertex->SetPosition(AHost.GetPoint(AVertex)->Position());
  return static_cast<TCNPointIndexReference*>(ACurve.Insert(AIndex, std::move(Vertex)));
}

TEST(CrossnetReferencePointTest, NewReferencePoints) {
  TCNCurve Curve;
  TCNBead Bead(&Curve);
  EXPECT_EQ(nullptr, Bead.ReferencedCurve());
  EXPECT_EQ(-1, Bead.SegmentIndex());
  EXPECT_EQ(0, Bead.T());
  TCNPointIndexReference Vertex(&Curve);
  EXPECT_EQ(-1, Vertex.PointIndex());
  // A vertex reference takes its place from the point index, so setting a parameter on it is
  // refused with an exception.
  ExpectMessage("TCNPointIndexReference.SetT - Cannot set the BeadAddress of a Point Index reference point",
                [&] { Vertex.SetT(0.5); });
}

TEST(CrossnetReferencePointTest, ABeadKeepsItsPositionWhenTheHostIsReversedOrReparameterised) {
  CrossnetFakeManager Manager;
  TCNCurve* Host = CrossnetAddCurve(Manager, "C1", {{0, 0, 0}, {1, 1, 0}, {2, 1.5, 0}, {4, 1, 0}, {5, 0, 0}});
  TCNCurve* Curve = CrossnetAddCurve(Manager, "C2", {{1.5, 3, 1}, {1.5, 3, 4}});
  TCNBead* Bead = RefPointAddBead(*Curve, 1, *Host, {2.2, 1.4, 0});
  Curve->Update();
  // Read after the update, so that the comparison uses the settled place on the host and not the
  // raw position (2.2, 1.4, 0) given above.
  const TMVector Before = Bead->Position();
  const TCNBeadAddress AddressBefore = Bead->BeadAddress();
  ASSERT_TRUE(IsValidBeadAddress(AddressBefore));

  Host->ReversePoints();
  Curve->Update();
  ExpectVector(Before, Bead->Position(), 1e-6);
  // The position is kept by giving the bead a new address: after the reversal the host's segments
  // and parameters run from the other end, so the old address would name another place.
  EXPECT_FALSE(SameBeadAddress(AddressBefore, Bead->BeadAddress()));

}

TEST(CrossnetReferencePointTest, ABeadStaysWhereItWasWhenItsHostIsRebuilt) {
  CrossnetFakeManager Manager;
  TCNCurve* Host = CrossnetAddCurve(Manager, "C1", {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}});
  TCNPolylineConstraint::Class().AddConstraint(*Host);
  TCNCurve* Curve = CrossnetAddCurve(Manager, "C2", {{3, -1, 0}, {3, 1, 1}});
  TCNBead* Bead = RefPointAddBead(*Curve, 1, *Host, {3, 0, 0});
  Curve->Update();
  // The polyline host has one segment for each span, 0 to 2 and 2 to 4, so x = 3 lies in segment
  // 1.
  EXPECT_EQ(1, Bead->SegmentIndex());
  // A new vertex on the straight host: same shape, new segments.
  Host->Insert(1, 1, 0, 0);
  Curve->Update();
  // The spans are now 0 to 1, 1 to 2 and 2 to 4, which moves x = 3 into segment 2. A bead that
  // kept its old index would have jumped to the span from 1 to 2.
  EXPECT_EQ(2, Bead->SegmentIndex());
  ExpectVector({3, 0, 0}, Bead->Position(), 1e-9);
}

TEST(CrossnetReferencePointTest, AVertexReferenceFollowsInsertionsRemovalsAndReversal) {
  CrossnetFakeManager Manager;
  TCNCurve* Host = CrossnetAddCurve(Manager, "C1", {{0, 0, 0}, {1, 1, 0}, {2, 1.5, 0}, {4, 1, 0}});
  TCNCurve* Curve = CrossnetAddCurve(Manager, "C2", {{2, 3, 0}});
  TCNPointIndexReference* Vertex = RefPointAddVertex(*Curve, 1, *Host, 2);
  // An insertion before the followed vertex shifts its index from 2 to 3, while the next one, at
  // index 4, lies behind it and changes nothing. The index is corrected at once, without an update
  // of the dependent curve.
  Host->Insert(1, 0.5, 0.7, 0);
  EXPECT_EQ(3, Vertex->PointIndex());
  Host->Insert(4, 3, 1.3, 0);
  EXPECT_EQ(3, Vertex->PointIndex());
  Host->ReversePoints();
  // Reversal maps index i to Count - 1 - i: with six host points, 3 becomes 2. Deleting host point
  // 0 then brings it down to 1.
  EXPECT_EQ(Host->Count() - 3 - 1, Vertex->PointIndex());
  Host->Delete(0);
  EXPECT_EQ(1, Vertex->PointIndex());
  // Removing the followed vertex makes the point plain.
  Host->Delete(1);
  EXPECT_EQ("TCNPoint", Curve->GetPoint(1)->ClassName());
}

TEST(CrossnetReferencePointTest, DeletingTheHostLeavesPlainPointsWithTheJointsCharacter) {
  CrossnetFakeManager Manager;
  TCNCurve* Host = CrossnetAddCurve(Manager, "C1", {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}});
  Host->SetRibbonTangentType(rtcKnuckle);
  TCNCurve* Curve = CrossnetAddCurve(Manager, "C2", {{2, -2, 0}, {2, 2, 1}});
  RefPointAddBead(*Curve, 1, *Host, {2.2, 0, 0});
  Manager.DeleteNode(Host);
  EXPECT_EQ("TCNPoint", Curve->GetPoint(1)->ClassName());
  // The host's knuckle ribbon setting survives its deletion as a knuckle constraint on the point
  // left behind, so the curve keeps its corner there.
  EXPECT_NE(nullptr, TCNKnuckleConstraint::Class().FindConstraint(*Curve, 1));
}

TEST(CrossnetReferencePointTest, TextFormsReadBack) {
  TCNCurve Curve;
  TCNBead Bead(&Curve);
  Bead.SetAsString("Bead at Address 2:0.500000 on Curve C1");
  EXPECT_EQ(2, Bead.SegmentIndex());
  EXPECT_DOUBLE_EQ(0.5, Bead.T());
  EXPECT_EQ("C1", Bead.Reference().Name());
  EXPECT_EQ("Bead at Address 2:0.500000 on Curve C1", Bead.AsString());
  // Text of the other kind of reference is ignored by a bead as a whole: segment and host name
  // keep the values read before.
  Bead.SetAsString("Vertex 3 on Curve C9");
  EXPECT_EQ(2, Bead.SegmentIndex());
  EXPECT_EQ("C1", Bead.Reference().Name());
  // A comma is accepted as the decimal sign when reading, though the text written above uses a
  // point.
  Bead.SetAsString("Bead at Address 1:0,25 on Curve C7");
  EXPECT_DOUBLE_EQ(0.25, Bead.T());

  TCNPointIndexReference Vertex(&Curve);
  Vertex.SetAsString("Vertex 3 on Curve C9");
  EXPECT_EQ(3, Vertex.PointIndex());
  EXPECT_EQ("Vertex 3 on Curve C9", Vertex.AsString());
  TCNParametricReferencePoint Parametric(&Curve);
  Parametric.SetAsString("Referencing Stem Top");
  EXPECT_EQ("Referencing Stem Top", Parametric.AsString());
}

TEST(CrossnetReferencePointTest, AnUnresolvedHostGivesOneMessageAndTheCurveStillUpdates) {
  CrossnetFakeManager Manager;
  TCNCurve* Curve = Manager.Add<TCNCurve>("C2");
  // The middle point names a host that does not exist in the manager. Its stored coordinates (1,
  // 1, 0) are what the curve falls back on, so the update can finish and leave one message.
  std::istringstream Block("Name=C2\nVersion=2\nCurveOptions=[coFitChordLength]\nTangentRibbon=\nNumConstraints=0\n"
                           "NumPoints=3\n0 0 0\n1 1 0 (Bead at Address 0:0.5 on Curve Missing)\n2 0 0\n");
  Curve->ReadDataFromFile(Block);
  EXPECT_NO_THROW(Curve->Update());
  EXPECT_EQ(csUpdated, Curve->Status());
  ExpectVector({1, 1, 0}, Curve->GetPoint(1)->Position());
  ASSERT_EQ(1u, Manager.Infos.size());
  EXPECT_EQ("TCNReferencePoint.ValidateReferences - Point Reference Missing could not be resolved by C2",
            Manager.Infos[0].Message.Caption);
  EXPECT_NO_THROW(Curve->Representation());
}

TEST(CrossnetReferencePointTest, ABeadWhosePlaneSearchFailsStaysAndIsReported) {
  CrossnetFakeManager Manager;
  // Two hosts above and below Z = 0 give disjoint offset ranges: the roll plane Z = 0 meets
  // neither.
  TCNCurve* Upper = CrossnetAddCurve(Manager, "Upper", {{1, 1, 1}, {1, 1, 3}});
  TCNCurve* Lower = CrossnetAddCurve(Manager, "Lower", {{3, 1, -3}, {3, 1, -1}});
  TCNCurve* Curve = CrossnetAddCurve(Manager, "C2", {{0, 0, 0}, {4, 0, 0}});
  RefPointAddBead(*Curve, 1, *Upper, {1, 1, 1.5});
  RefPointAddBead(*Curve, 2, *Lower, {3, 1, -1.5});
  TCNPlaneConstraint::AddConstraint(*Curve);
  Curve->Constraints().Plane()->SetPlaneType(ptRoll);
  const TMVector Before = Curve->GetPoint(1)->Position();
  EXPECT_NO_THROW(Curve->Update());
  EXPECT_EQ(csUpdated, Curve->Status());
  // Reports are counted by their caption so that other messages do not disturb the result; two are
  // expected, one for each bead.
  int Reports = 0;
  for (const auto& I : Manager.Infos)
    if (I.Message.Caption == "TCNBead.Update - New Bead system failed now need to so something with this point")
      ++Reports;
  EXPECT_EQ(2, Reports);
  EXPECT_NEAR(Before.X, Curve->GetPoint(1)->X(), 1e-9);
}

TEST(CrossnetReferencePointTest, AVertexReferenceTransformedInsideItsHostsBoxBecomesABead) {
  CrossnetFakeManager Manager;
  TCNCurve* Host = CrossnetAddCurve(Manager, "C1", {{0, 0, 0}, {2, 1, 0}, {4, 0, 0}});
  TCNCurve* Curve = CrossnetAddCurve(Manager, "C2", {{2, 3, 0}, {5, 5, 5}});
  RefPointAddVertex(*Curve, 0, *Host, 2);
  RefPointAddVertex(*Curve, 1, *Host, 0);
  // Host point 2 is at (4, 0, 0), so the move gives (3.5, 0, 0). That is still inside the host's
  // box but no longer at a vertex, and the reference turns into a bead.
  Curve->GetPoint(0)->Transform(TranslationMatrix(-0.5, 0, 0));
  EXPECT_EQ("TCNBead", Curve->GetPoint(0)->ClassName());
  // Moving to z = 9 leaves the flat box of the host, so the link is dropped and the point stays at
  // the transformed position.
  Curve->GetPoint(1)->Transform(TranslationMatrix(0, 0, 9));
  EXPECT_EQ("TCNPoint", Curve->GetPoint(1)->ClassName());
  ExpectVector({0, 0, 9}, Curve->GetPoint(1)->Position());
}

TEST(CrossnetReferencePointTest, CurvesFindByNameWithoutLetterCase) {
  CrossnetFakeManager Manager;
  TCNCurve* C1 = CrossnetAddCurve(Manager, "C1", {{0, 0, 0}, {1, 0, 0}});
  TCNCurves Curves;
  EXPECT_TRUE(Curves.Size().Unassigned());
  Curves.Add(Manager.Add<TCNCurve>("C2"));
  Curves.Add(C1);
  EXPECT_EQ(C1, Curves.GetCurveByName("c1"));
  EXPECT_EQ(nullptr, Curves.GetCurveByName("c3"));
  auto It = Curves.GetEnumerator();
  int N = 0;
  while (It->MoveNext()) ++N;
  EXPECT_EQ(2, N);
}

} // namespace

namespace {

using namespace hulvane;
using hulvane::testing::CrossnetAddCurve;
using hulvane::testing::CrossnetFakeManager;

TEST(CrossnetReferencePointTest, APastedBeadPastItsHostsEndBecomesPlain) {
  CrossnetFakeManager Manager;
  TCNCurve* Host = CrossnetAddCurve(Manager, "C1", {{0, 0, 0}, {2, 1, 0}, {4, 0, 0}});
  TCNCurve* Curve = CrossnetAddCurve(Manager, "C2", {{2, 3, 0}, {2, 4, 1}});
  TCNBead* Kept = RefPointAddBead(*Curve, 0, *Host, {1, 0.6, 0});
  TCNBead* Lost = RefPointAddBead(*Curve, 1, *Host, {3, 0.6, 0});
  // The host has three free points and therefore the single segment 0, so segment 5 does not exist
  // on it. The address is set directly, as pasted data could bring it.
  Lost->SetBeadAddress(MakeBeadAddress(5, 0.5));
  Curve->ResolveReferencesPostPaste();
  EXPECT_EQ(Kept, Curve->GetPoint(0));
  EXPECT_EQ("TCNPoint", Curve->GetPoint(1)->ClassName());
}

TEST(CrossnetReferencePointTest, AVertexOnAFreeHostPointIsReported) {
  CrossnetFakeManager Manager;
  TCNCurve* Host = CrossnetAddCurve(Manager, "C1", {{0, 0, 0}, {2, 1, 0}, {4, 0, 0}});
  TCNCurve* Curve = CrossnetAddCurve(Manager, "C2", {{2, 3, 0}});
  RefPointAddVertex(*Curve, 1, *Host, 1);
  // The vertex reference copies the control point, (2, 2, 0) after this move, even though a free
  // control point does not lie on the host curve. That mismatch is what the message reports.
  Host->GetPoint(1)->SetY(2);
  Curve->Update();
  ExpectVector({2, 2, 0}, Curve->GetPoint(1)->Position());
  ASSERT_EQ(1u, Manager.Infos.size());
  EXPECT_EQ("Incorrect Referenced Control Point (Index: 1)", Manager.Infos[0].Message.Caption);
  // A vertex that passes through the host is not.
  TCNInterpolateConstraint::Class().AddConstraint(*Host, 1);
  // The update also withdraws the earlier message, so the list ends up empty and not merely
  // without a second entry.
  Curve->Update();
  EXPECT_TRUE(Manager.Infos.empty());
}

TEST(CrossnetReferencePointTest, AForcedBeadStaysWhereItIsPutAndReprojectsWhenReleased) {
  CrossnetFakeManager Manager;
  TCNCurve* Host = CrossnetAddCurve(Manager, "C1", {{0, 0, 0}, {4, 0, 0}});
  TCNCurve* Curve = CrossnetAddCurve(Manager, "C2", {{2, 3, 0}});
  TCNBead* Bead = RefPointAddBead(*Curve, 1, *Host, {1, 0, 0});
  Bead->ForcePosition({3, 1, 0});
  Curve->Update();
  // An update leaves a forced bead alone, here one unit off the host. Releasing it projects it
  // back at once, with no further update.
  ExpectVector({3, 1, 0}, Bead->Position());
  Bead->SetForcedPosition(false);
  ExpectVector({3, 0, 0}, Bead->Position(), 1e-6);
}

TEST(CrossnetReferencePointTest, OnAPlaneCurveTheTangentsRunAlongTheMeetingOfThePlanes) {
  CrossnetFakeManager Manager;
  TCNCurve* Host = CrossnetAddCurve(Manager, "Host", {{0, 0, 0}, {2, 0, 0.3}, {4, 0, 0}});
  Host->SetRibbonTangentType(rtcY);
  TCNCurve* Curve = CrossnetAddCurve(Manager, "C2", {{2, -2, 1}, {2, 2, 1.5}});
  RefPointAddBead(*Curve, 1, *Host, {2, 0, 0.3});
  TCNPlaneConstraint::AddConstraint(*Curve);
  Curve->Constraints().Plane()->SetPlaneType(ptX);
  Curve->Update();
  TCNCurveReferencePoint* Bead = static_cast<TCNCurveReferencePoint*>(Curve->GetPoint(1));
  const TCNRibbonTangent R = Bead->ReferenceRibbonTangent();
  // Two planes meet along the cross product of their normals; the curve's own plane, of type X,
  // has the normal (1, 0, 0).
  const TMVector Meeting = vecmath::Unit(vecmath::Cross(R.Plane.Normal, TMVector{1, 0, 0}));
  const TMVector Next = vecmath::Unit(Bead->NextTangent().Vector());
  // The sign of a cross product depends on the order of its factors, so this checks the line and
  // not the sense. The sense comes from the next check: the curve runs from y = -2 to y = 2, so
  // the next tangent must point towards larger y.
  EXPECT_NEAR(1, std::fabs(vecmath::Dot(Next, Meeting)), 1e-9);
  EXPECT_GT(Next.Y, 0);
  EXPECT_NEAR(0, Next.X, 1e-9);
}

} // namespace
