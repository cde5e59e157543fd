#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crossnet/entities/CNEntityFixtures.h"
#include "crossnet/entities/GCNCurveFairing.h"
#include "crossnet/network/CrossnetConstraints.h"
#include "crossnet/network/CrossnetSegments.h"
#include "entities/curves/CurveFixtures.h"
#include "foundation/VectorArithmetic.h"
#include "model/GeometrySettings.h"
#include "model/document/UndoManager.h"
#include "support/RecordingGraphics.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

class CNCurveFairingOperationTest : public ::testing::Test {
protected:
  CNCurveFairingOperationTest() { RegisterGeometryClass(GeoCNCurveClass()); }
  ~CNCurveFairingOperationTest() override { Doc.FreeEditors(); }

  void Settle() {
    Doc.BeginUpdate({});
    Doc.EndUpdate(false);
  }

  // A wavy curve through its inner points and a curve that follows its point 3.
  TGeoCNCurve* Wavy() {
    TGeoCNCurve* C = CNEntityAddCurve(
        Doc, "A", {{0, 0, 0}, {2, 1.5, 0}, {4, 0.2, 0}, {6, 1.8, 0}, {8, 0.1, 0}, {10, 1.2, 0}, {12, 0, 0}});
    for (int I = 1; I <= 5; ++I) TCNInterpolateConstraint::Class().AddConstraint(C->CNCurve(), I);
    TGeoCNCurve* B = CNEntityAddCurve(Doc, "B", {{5, 6, 0}});
    CNEntityAddVertex(*B, "A", 3);
    Settle();
    return C;
  }

  static std::vector<TMVector> Points(TCNCurve& C) {
    std::vector<TMVector> Result;
    for (int I = 0; I < C.Count(); ++I) Result.push_back(C.GetPoint(I)->Position());
    return Result;
  }

  static double MaxDistance(const std::vector<TMVector>& A, const std::vector<TMVector>& B) {
    EXPECT_EQ(A.size(), B.size());
    double D = 0;
    for (size_t I = 0; I < A.size() && I < B.size(); ++I) D = std::max(D, vecmath::Len(vecmath::Sub(A[I], B[I])));
    return D;
  }

  int UndoCount() const { return Doc.UndoManager()->UndoStack().Count(); }

  TGeometryInterface Doc;
};

TEST_F(CNCurveFairingOperationTest, StartsWithTheDefaultsAndNoFairing) {
  TGeoCNCurve* C = Wavy();
  auto* Op = CreateOperation<TGeoCNCurveFairing>(&Doc, C);
  EXPECT_EQ(C, Op->Curve());
  EXPECT_EQ(&C->CNCurve(), Op->CNCurve());
  EXPECT_TRUE(Op->Style().Contains(gsKeyEvents));
  EXPECT_EQ(fmSecondOrder, Op->Model());
  EXPECT_EQ(0, Op->Bias());
  EXPECT_EQ(1.0, Op->TuftLength());
  EXPECT_TRUE(Op->DrawOriginalCurve());
  EXPECT_FALSE(Op->DrawOriginalControlPolygon());
  EXPECT_FALSE(Op->DrawOriginalPoints());
  EXPECT_FALSE(Op->DrawOriginalCurvature());
  EXPECT_TRUE(Op->DrawFairedCurve());
  EXPECT_FALSE(Op->DrawFairedControlPolygon());
  EXPECT_TRUE(Op->DrawFairedPoints());
  EXPECT_TRUE(Op->DrawFairedCurvature());
  ASSERT_EQ(1, Op->Fairing().Segments().Count());
  EXPECT_FALSE(Op->Fairing().Segments().GetSegment(0)->Updated());

  // Choosing the current model refairs nothing; another model refairs the curve.
  Op->SetModel(fmSecondOrder);
  EXPECT_FALSE(Op->Fairing().Segments().GetSegment(0)->Updated());
  Op->SetModel(fmThirdOrder);
  EXPECT_TRUE(Op->Fairing().Segments().GetSegment(0)->Updated());
  EXPECT_EQ(fmThirdOrder, Op->Fairing().Model());
  Op->SetBias(0.25);
  EXPECT_EQ(0.25, Op->Fairing().Bias());
  Op->CancelFairing();
}

TEST_F(CNCurveFairingOperationTest, CancelLeavesTheCurveAndTheUndoStackUntouched) {
  TGeoCNCurve* C = Wavy();
  const std::vector<TMVector> Before = Points(C->CNCurve());
  const int Undos = UndoCount();
  auto* Op = CreateOperation<TGeoCNCurveFairing>(&Doc, C);
  Op->SetBias(0.8);
  Op->SetModel(fmSmoothing);
  Op->SetBias(0.3);
  Op->SetModel(fmThirdOrder);
  Op->CancelFairing();
  EXPECT_TRUE(Op->FinishedWithMe());
  EXPECT_EQ(0, MaxDistance(Before, Points(C->CNCurve())));
  EXPECT_EQ(Undos, UndoCount());
  EXPECT_TRUE(C->Selected());
}

TEST_F(CNCurveFairingOperationTest, ApplyIsOneUndoStepForTheCurveAndItsDependants) {
  TGeoCNCurve* C = Wavy();
  TGeoCNCurve* B = dynamic_cast<TGeoCNCurve*>(Doc.GetObjectByName("B"));
  const std::vector<TMVector> Before = Points(C->CNCurve());
  const std::vector<TMVector> BeadBefore = Points(B->CNCurve());
  const int Undos = UndoCount();
  auto* Op = CreateOperation<TGeoCNCurveFairing>(&Doc, C);
  Op->SetBias(0.9);
  std::vector<TMVector> Faired;
  for (int I = 0; I < Op->Fairing().Segments().GetSegment(0)->FairedPoints().Count(); ++I)
    Faired.push_back(vecmath::Vec(*Op->Fairing().Segments().GetSegment(0)->FairedPoints().GetPoint(I)));
  Op->ApplyFairing();
  EXPECT_TRUE(Op->FinishedWithMe());
  EXPECT_EQ(Undos + 1, UndoCount());
  EXPECT_LT(MaxDistance(Faired, Points(C->CNCurve())), 1e-12);
  EXPECT_TRUE(C->CNCurve().Updated());
  EXPECT_TRUE(C->Selected());
  // The vertex reference follows the faired point.
  B->CNCurve().Update();
  EXPECT_GT(MaxDistance(BeadBefore, Points(B->CNCurve())), 1e-3);

  Doc.Undo();
  auto* A2 = dynamic_cast<TGeoCNCurve*>(Doc.GetObjectByName("A"));
  auto* B2 = dynamic_cast<TGeoCNCurve*>(Doc.GetObjectByName("B"));
  ASSERT_NE(nullptr, A2);
  ASSERT_NE(nullptr, B2);
  Settle();
  EXPECT_LT(MaxDistance(Before, Points(A2->CNCurve())), 1e-9);
  EXPECT_LT(MaxDistance(BeadBefore, Points(B2->CNCurve())), 1e-9);
}

TEST_F(CNCurveFairingOperationTest, PreviewDrawsInTheNonEditAndDrawColours) {
  TGeoCNCurve* C = Wavy();
  auto* Op = CreateOperation<TGeoCNCurveFairing>(&Doc, C);
  Op->SetBias(0.5);
  RecordingGraphics View;
  Op->DrawOperation(View);
  ASSERT_GE(View.ColorHistory.size(), 2u);
  EXPECT_EQ(GeometrySettings().NonEditColor, View.ColorHistory[0]);
  EXPECT_EQ(GeometrySettings().DrawColor, View.ColorHistory[1]);
  // The faired points carry circle handles, one a faired point.
  int Circles = 0;
  for (const auto& I : View.Items) Circles += I.What == RecordingGraphics::kHandle && I.Icon == eiCircle ? 1 : 0;
  EXPECT_EQ(7, Circles);
  // Erasing draws the same items without colours.
  RecordingGraphics Erase;
  Op->UndrawOperation(Erase);
  EXPECT_TRUE(Erase.ColorHistory.empty());
  EXPECT_EQ(View.Items.size(), Erase.Items.size());
  Op->CancelFairing();
}

TEST_F(CNCurveFairingOperationTest, WithoutACurveItDrawsAndAppliesNothing) {
  TGeometry* Line = AddPline(Doc, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
  const int Undos = UndoCount();
  auto* Op = CreateOperation<TGeoCNCurveFairing>(&Doc, Line);
  EXPECT_EQ(nullptr, Op->Curve());
  EXPECT_EQ(nullptr, Op->CNCurve());
  EXPECT_EQ(0, Op->Fairing().Segments().Count());
  Op->SetBias(0.7);
  Op->SetDrawOriginalPoints(true);
  Op->SetDrawOriginalControlPolygon(true);
  Op->SetDrawOriginalCurvature(true);
  RecordingGraphics View;
  Op->DrawOperation(View);
  EXPECT_TRUE(View.Items.empty());
  Op->ApplyFairing();
  EXPECT_TRUE(Op->FinishedWithMe());
  EXPECT_EQ(Undos, UndoCount());
}

TEST_F(CNCurveFairingOperationTest, ChoosingAnotherCurveStartsAgain) {
  TGeoCNCurve* C = Wavy();
  TGeoCNCurve* B = dynamic_cast<TGeoCNCurve*>(Doc.GetObjectByName("B"));
  auto* Op = CreateOperation<TGeoCNCurveFairing>(&Doc, C);
  Op->SetBias(0.5);
  Op->SetCurve(B);
  EXPECT_EQ(B, Op->Curve());
  EXPECT_EQ(&B->CNCurve(), Op->Fairing().Curve());
  Op->SetCurve(nullptr);
  EXPECT_EQ(0, Op->Fairing().Segments().Count());
  Op->CancelFairing();
}

TEST_F(CNCurveFairingOperationTest, FollowsTheCurveWhenItChangesOrGoesMeanwhile) {
  TGeoCNCurve* C = Wavy();
  auto* Op = CreateOperation<TGeoCNCurveFairing>(&Doc, C);
  Op->SetBias(0.5);
  // The curve is edited elsewhere while the operation runs: its segments are rebuilt, and the
  // fairing starts again on the new ones with the chosen model and bias.
  C->CNCurve().GetPoint(3)->SetPosition({6, 3, 0});
  C->Update(false);
  ASSERT_EQ(1, Op->Fairing().Segments().Count());
  EXPECT_EQ(C->CNCurve().Segments().GetSegment(0), Op->Fairing().Segments().GetSegment(0)->Segment());
  EXPECT_TRUE(Op->Fairing().Segments().GetSegment(0)->Updated());
  EXPECT_EQ(3, Op->Fairing().Segments().GetSegment(0)->OriginalPoints().GetPoint(3)->Y);
  RecordingGraphics View;
  Op->DrawOperation(View);
  EXPECT_FALSE(View.Items.empty());

  // The curve is deleted: nothing is left to draw or apply.
  Doc.Delete(C);
  EXPECT_EQ(nullptr, Op->Curve());
  EXPECT_EQ(0, Op->Fairing().Segments().Count());
  RecordingGraphics After;
  Op->DrawOperation(After);
  EXPECT_TRUE(After.Items.empty());
  const int Undos = UndoCount();
  Op->ApplyFairing();
  EXPECT_EQ(Undos, UndoCount());
}

} // namespace
