/*
 * Checks how constraints attach to a curve's points and spans, and how they follow when points are
 * added, deleted or reversed. The tests build small curves in a fake manager, add constraints
 * through the class objects returned by Class(), and read the result from the curve's constraint
 * list, point tangents and segments. Calls without an index work from the selected points, so the
 * selection is set first. Geometry is read after Update or BuildTangents, while the pending work
 * shows in Status. The later tests cover the text form of the constraints and their sort order.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "crossnet/network/CrossnetCurveFixture.h"
#include "crossnet/network/CrossnetConstraints.h"
#include "foundation/TestSupport.h"

namespace {

using namespace hulvane;
using hulvane::testing::CrossnetAddCurve;
using hulvane::testing::CrossnetAddRowCurve;
using hulvane::testing::CrossnetFakeManager;
using hulvane::testing::CrossnetSelect;

// Accepts only point or range constraints: whatever is not a point constraint is cast to a range
// constraint unchecked. For a range the result is the first point of its span.
int ConstraintIndexOf(TCNConstraint* C) {
  if (C->InheritsFrom(TCNPointConstraint::ClassInfo)) return static_cast<TCNPointConstraint*>(C)->PointIndex();
  return static_cast<TCNRangeConstraint*>(C)->PointIndex();
}

TEST(CrossnetConstraintsTest, AStraightSpanOverASelectedRunDeletesTheInnerPoints) {
  CrossnetFakeManager Manager;
  TCNCurve* Curve = CrossnetAddRowCurve(Manager, "C1", 8);
  // Four constraints lie inside the coming span and one, at 6, lies beyond it, so the test sees
  // both the dropping and the renumbering.
  for (int I : {2, 3, 4, 5}) TCNInterpolateConstraint::Class().AddConstraint(*Curve, I);
  TCNInterpolateConstraint::Class().AddConstraint(*Curve, 6);
  CrossnetSelect(*Curve, {2, 3, 4, 5});
  // Copied before the span is applied, because point 5 moves to index 3 once points 3 and 4 are
  // deleted.
  const TMVector Fifth = Curve->GetPoint(5)->Position();
  ASSERT_EQ(csqCanApply, TCNStraightConstraint::Class().StatusQuery(*Curve));
  TCNStraightConstraint::Class().AddConstraint(*Curve);
  // The selection 2 to 5 keeps its two ends and loses points 3 and 4, so 8 points become 6.
  ASSERT_EQ(6, Curve->Count());
  ExpectVector(Fifth, Curve->GetPoint(3)->Position());
  TCNConstraints& List = Curve->Constraints();
  // The interpolate constraints at 2, 3, 4 and 5 are gone, the ends of the span included. What
  // stays is the one from 6 and the new straight constraint.
  ASSERT_EQ(2, List.Count());
  EXPECT_TRUE(List.GetConstraint(0)->InheritsFrom(TCNInterpolateConstraint::ClassInfo));
  EXPECT_EQ(4, ConstraintIndexOf(List.GetConstraint(0))); // was at 6
  EXPECT_TRUE(List.GetConstraint(1)->InheritsFrom(TCNStraightConstraint::ClassInfo));
  EXPECT_EQ(2, ConstraintIndexOf(List.GetConstraint(1)));
  // The span is straight and its end handles point along it.
  Curve->Update();
  const TMVector D = NormaliseVector(VectorSubtract(Curve->GetPoint(2)->Position(), Curve->GetPoint(3)->Position()));
  ExpectVector(D, Curve->GetPoint(2)->NextTangent().Vector(), 1e-12);
  // Segment 0 ends where the straight span begins, at point 2, so the span itself is segment 1.
  TCNSegment* Span = Curve->Segments().GetSegment(1);
  ASSERT_EQ(Curve->GetPoint(2), Span->First());
  ASSERT_EQ(Curve->GetPoint(3), Span->Last());
  EXPECT_TRUE(Span->IsStraight());
}

// A class refuses an index by answering the query, not by raising. On this curve of five points
// the valid indices are 0 to 4, so 5 tests the first index past the end.
TEST(CrossnetConstraintsTest, PointQueriesAtTheEnds) {
  CrossnetFakeManager Manager;
  TCNCurve* Curve = CrossnetAddRowCurve(Manager, "C1", 5);
  struct Case {
    const TCNPointConstraintClass* Class;
    int Index;
    TCNConstraintQuery Expected;
  };
  // A knuckle or an interpolate constraint is refused on an end point, while a tangent or an
  // override surface tangent is accepted there.
  const std::vector<Case> Cases = {
      {&TCNKnuckleConstraint::Class(), 0, csqCannotApply},
      {&TCNKnuckleConstraint::Class(), 4, csqCannotApply},
      {&TCNKnuckleConstraint::Class(), 2, csqCanApply},
      {&TCNTangentConstraint::Class(), 0, csqCanApply},
      {&TCNTangentConstraint::Class(), 4, csqCanApply},
      {&TCNTangentConstraint::Class(), 5, csqCannotApply},
      {&TCNInterpolateConstraint::Class(), 0, csqCannotApply},
      {&TCNOverrideSurfaceTangentConstraint::Class(), 0, csqCanApply},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(C.Expected, C.Class->StatusQuery(*Curve, C.Index)) << C.Class->Descriptor.Name << " " << C.Index;
  // The same query at point 2 answered csqCanApply in the table above; once the knuckle exists it
  // must answer csqAlready.
  TCNKnuckleConstraint::Class().AddConstraint(*Curve, 2);
  EXPECT_EQ(csqAlready, TCNKnuckleConstraint::Class().StatusQuery(*Curve, 2));
  // One point constraint per point: a tangent replaces the knuckle.
  TCNTangentConstraint::AddConstraint(*Curve, 2, tcY);
  ASSERT_EQ(1, Curve->Constraints().Count());
  EXPECT_NE(nullptr, TCNTangentConstraint::FindConstraint(*Curve, 2));
  // Looking up an index far past the last point gives null, so a caller need not check the range
  // first.
  EXPECT_EQ(nullptr, TCNTangentConstraint::Class().FindConstraint(*Curve, 9));
  // A polyline constraint covers the whole curve. From then on it blocks an interpolate constraint
  // on an inner point and a cubic spline on the curve.
  TCNPolylineConstraint::Class().AddConstraint(*Curve);
  EXPECT_EQ(csqCannotApply, TCNInterpolateConstraint::Class().StatusQuery(*Curve, 1));
  EXPECT_EQ(csqAlready, TCNPolylineConstraint::Class().StatusQuery(*Curve));
  EXPECT_EQ(csqCannotApply, TCNCubicSplineConstraint::Class().StatusQuery(*Curve));
}

TEST(CrossnetConstraintsTest, ReversalMirrorsIndicesAndRelaxedTangents) {
  CrossnetFakeManager Manager;
  TCNCurve* Curve = CrossnetAddRowCurve(Manager, "C1", 8);
  TCNTangentConstraint::AddConstraint(*Curve, 4, tcRelaxedIn);
  TCNBlendConstraint::Class().AddConstraint(*Curve, 1, 2);
  Curve->ReversePoints();
  auto* Tangent = TCNTangentConstraint::FindConstraint(*Curve, Curve->Count() - 5);
  ASSERT_NE(nullptr, Tangent);
  EXPECT_EQ(tcRelaxedOut, Tangent->TangentType());
  // The blend covers points 1 and 2, which become 6 and 5. A range is known by its lower end, so
  // the last point decides the new index.
  EXPECT_EQ(5, ConstraintIndexOf(Curve->Constraints().GetConstraint(1))); // 8 - 1 - 2
}

TEST(CrossnetConstraintsTest, DeletingAnEndPointDropsConstraintsThatWouldLandOnIt) {
  CrossnetFakeManager Manager;
  struct Case {
    const TCNPointConstraintClass* Class;
    bool Survives;
  };
  // Deleting point 0 would move a constraint from 1 to the new end point 0. The tangent is dropped
  // there even though a tangent may be added to an end point directly.
  const std::vector<Case> Cases = {
      {&TCNInterpolateConstraint::Class(), false},
      {&TCNTangentConstraint::Class(), false},
      {&TCNOverrideSurfaceTangentConstraint::Class(), true},
  };
  for (const Case& C : Cases) {
    TCNCurve* Curve = CrossnetAddRowCurve(Manager, C.Class->Descriptor.Name, 5);
    C.Class->AddConstraint(*Curve, 1, true);
    Curve->Delete(0);
    ASSERT_EQ(C.Survives ? 1 : 0, Curve->Constraints().Count()) << C.Class->Descriptor.Name;
    if (C.Survives) {
      EXPECT_EQ(0, ConstraintIndexOf(Curve->Constraints().GetConstraint(0)));
    }
  }
  TCNCurve* Curve = CrossnetAddRowCurve(Manager, "Range", 6);
  // The span 3 to 4 becomes 2 to 3 when point 1 goes. Deleting point 3 then removes one end of the
  // span, and the constraint goes with it.
  TCNStraightConstraint::Class().AddConstraint(*Curve, 3, 4);
  Curve->Delete(1);
  EXPECT_EQ(2, ConstraintIndexOf(Curve->Constraints().GetConstraint(0)));
  Curve->Delete(3);
  EXPECT_EQ(0, Curve->Constraints().Count());
}

TEST(CrossnetConstraintsTest, AxisTangentsFollowTheWayTheCurveRuns) {
  CrossnetFakeManager Manager;
  // X falls from 3 to 1 along this curve, so an X tangent has to leave point 1 towards -X. An axis
  // type fixes the line of the tangent, and the run of the curve picks its sign.
  TCNCurve* Curve = CrossnetAddCurve(Manager, "C1", {{3, 0, 0}, {2, 1, 0}, {1, 0, 0}});
  TCNTangentConstraint::AddConstraint(*Curve, 1, tcX);
  Curve->Update();
  TCNPoint* P = Curve->GetPoint(1);
  EXPECT_EQ(psTangent, P->State());
  EXPECT_EQ(tsDirection, P->NextTangent().State());
  ExpectVector({-1, 0, 0}, P->NextTangent().Vector());
  ExpectVector({1, 0, 0}, P->LastTangent().Vector());
  // The tangent point splits the three-point curve into two segments.
  EXPECT_EQ(2, Curve->Segments().Count());
}

TEST(CrossnetConstraintsTest, RelaxedAndBlendTangents) {
  CrossnetFakeManager Manager;
  TCNCurve* Curve = CrossnetAddCurve(Manager, "C1", {{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}});
  TCNTangentConstraint::AddConstraint(*Curve, 1, tcRelaxedIn);
  Curve->BuildTangents();
  TCNPoint* P = Curve->GetPoint(1);
  EXPECT_EQ(tsFixed, P->LastTangent().State());
  EXPECT_EQ(tsDirection, P->NextTangent().State());
  // The chord from (0,0) to (1,1) has the unit direction (R, R). The incoming handle looks back
  // along it and the outgoing one continues it, so the point stays smooth.
  const double R = std::sqrt(0.5);
  ExpectVector({-R, -R, 0}, P->LastTangent().Vector(), 1e-12);
  ExpectVector({R, R, 0}, P->NextTangent().Vector(), 1e-12);
  // A blend over the whole of a two-point curve has no neighbours to take handles from.
  TCNCurve* Two = CrossnetAddCurve(Manager, "C2", {{0, 0, 0}, {1, 0, 0}});
  TCNBlendConstraint::Class().AddConstraint(*Two, 0, 1);
  Two->BuildTangents();
  EXPECT_EQ(tsFree, Two->GetPoint(0)->NextTangent().State());
  EXPECT_EQ(tsFree, Two->GetPoint(1)->LastTangent().State());
}

TEST(CrossnetConstraintsTest, AddingAndDeletingConstraintsRebuildsSegments) {
  CrossnetFakeManager Manager;
  TCNCurve* Curve = CrossnetAddRowCurve(Manager, "C1", 4);
  // Brings the curve up to date first, so that the status checked below comes from adding the
  // knuckle and not from building the curve.
  Curve->Update();
  TCNKnuckleConstraint::Class().AddConstraint(*Curve, 1);
  EXPECT_EQ(csUpdateSegments, Curve->Status());
  Curve->Update();
  // The knuckle at 1 divides the four points into the segments 0 to 1 and 1 to 3.
  EXPECT_EQ(2, Curve->Segments().Count());
  // DeleteConstraint gets no index, so the selection tells it which point is meant.
  CrossnetSelect(*Curve, {1});
  TCNKnuckleConstraint::Class().DeleteConstraint(*Curve);
  EXPECT_EQ(0, Curve->Constraints().Count());
  EXPECT_EQ(csUpdateSegments, Curve->Status());
  TCNTangentConstraint::AddConstraint(*Curve, 1, tcX);
  Curve->Update();
  CrossnetSelect(*Curve, {1});
  TCNTangentConstraint::AssignTangentType(*Curve, tcZ);
  EXPECT_EQ(tcZ, TCNTangentConstraint::FindConstraint(*Curve)->TangentType());
  // Changing the type leaves the division into segments as it was, so the curve asks for
  // csUpdateCurve and not for csUpdateSegments.
  EXPECT_EQ(csUpdateCurve, Curve->Status());
}

TEST(CrossnetConstraintsTest, BlockLinesAndUnknownClasses) {
  CrossnetFakeManager Manager;
  TCNCurve* Curve = CrossnetAddRowCurve(Manager, "C1", 6);
  // Added out of index order, at 3, 2 and 4: the lines must keep the order of the list. The
  // straight constraint writes only its first point, 4, and its end is not in the text.
  TCNInterpolateConstraint::Class().AddConstraint(*Curve, 3);
  TCNTangentConstraint::AddConstraint(*Curve, 2, tcRelaxedOut);
  TCNStraightConstraint::Class().AddConstraint(*Curve, 4, 5);
  std::ostringstream Out;
  Curve->Constraints().WriteDataToFile(Out);
  const std::string Text = Out.str();
  EXPECT_EQ("NumConstraints=3\nTCNInterpolateConstraint\n  Vertex=3\nTCNTangentConstraint\n  Vertex=2\n"
            " Direction=tcRelaxedOut\nTCNStraightConstraint\n  Vertex=4\n",
            Text);
  TCNCurve* Copy = CrossnetAddRowCurve(Manager, "C2", 6);
  std::istringstream In(Text);
  Copy->Constraints().ReadDataFromFile(In);
  std::ostringstream Again;
  Copy->Constraints().WriteDataToFile(Again);
  EXPECT_EQ(Text, Again.str());

  // The name is trimmed and upper-cased before the lookup, as the message shows.
  // TCNRangeConstraint is a type in the code but cannot be created by name.
  ExpectMessage("Constraint TCNRANGECONSTRAINT not found",
                [] { TCNConstraints::CreateConstraint(" TCNRangeConstraint "); });
  std::istringstream Bad("NumConstraints=2\nTCNKnuckleConstraint\n  Vertex=1\nTCNRangeConstraint\n  Vertex=1\n");
  TCNCurve* Partial = CrossnetAddRowCurve(Manager, "C3", 4);
  ExpectMessage("Constraint TCNRANGECONSTRAINT not found", [&] { Partial->Constraints().ReadDataFromFile(Bad); });
  // The knuckle read before the unknown name stays in the list; a failed read does not roll back.
  EXPECT_EQ(1, Partial->Constraints().Count());
  std::ostringstream Axis;
  TCNTangentConstraint(3, tcX).WriteDataToFile(Axis);
  EXPECT_EQ("  Vertex=3\n Direction=tcX\n", Axis.str());
  EXPECT_TRUE(TCNConstraints::CreateConstraint("tcnplaneconstraint")->InheritsFrom(TCNPlaneConstraint::ClassInfo));
}

TEST(CrossnetConstraintsTest, ThePlaneConstraintKeepsTypeAndParameterInItsLines) {
  TCNPlaneConstraint Plane;
  Plane.SetPlaneType(ptYaw);
  Plane.SetStoredParameter(0.25);
  std::ostringstream Out;
  Plane.WriteDataToFile(Out);
  EXPECT_EQ(" Direction=YAW\n Parameter=0.2500000000\n", Out.str());
  TCNPlaneConstraint Back;
  // The writer uses a point and ten decimals, but the reader must take a decimal comma as well, so
  // 0,5 reads as 0.5.
  std::istringstream In(" Direction=YAW\n Parameter=0,5\n");
  Back.ReadDataFromFile(In);
  EXPECT_EQ(ptYaw, Back.PlaneType());
  EXPECT_DOUBLE_EQ(0.5, Back.StoredParameter());
}

TEST(CrossnetConstraintsTest, SortOrderPutsBlendsLast) {
  CrossnetFakeManager Manager;
  TCNCurve* Curve = CrossnetAddRowCurve(Manager, "C1", 6);
  // Added in exactly the reverse of the expected order, so a Sort that does nothing fails. Kind
  // decides before index: the override at 5 comes ahead of the knuckle at 2.
  TCNBlendConstraint::Class().AddConstraint(*Curve, 0, 1);
  TCNStraightConstraint::Class().AddConstraint(*Curve, 3, 4);
  TCNKnuckleConstraint::Class().AddConstraint(*Curve, 2);
  TCNOverrideSurfaceTangentConstraint::Class().AddConstraint(*Curve, 5);
  Curve->Constraints().Sort();
  std::vector<std::string> Names;
  for (int I = 0; I < Curve->Constraints().Count(); ++I) Names.push_back(Curve->Constraints().GetConstraint(I)->ClassName());
  EXPECT_EQ((std::vector<std::string>{"TCNOverrideSurfaceTangentConstraint", "TCNKnuckleConstraint",
                                      "TCNStraightConstraint", "TCNBlendConstraint"}),
            Names);
}

} // namespace
