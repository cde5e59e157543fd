/*
 * Tests the operation that fits a B-spline to the points of a chosen entity. Start creates it on
 * the document, where it takes a single selected entity as its source and fits it at once; the
 * tests then change the control point count or order, or generate the curve, and end with Finish.
 * A polyline is fitted from its own points, while a B-spline source is sampled first. Because the
 * selection is read at creation, a source meant to be picked up has to be added and selected
 * before Start.
 */
#include "entities/curves/LeastSquaresFit.h"

#include <gtest/gtest.h>

#include <memory>

#include "entities/curves/CurveFixtures.h"
#include "entities/curves/GeoBSpline.h"
#include "entities/curves/GeoCSpline.h"
#include "foundation/TestSupport.h"
#include "model/operations/GeoOperation.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

class LeastSquaresFit : public ::testing::Test, public CurveDocument {
protected:
  TGeoLeastSquaresBSplineCreator* Start() { return CreateOperation<TGeoLeastSquaresBSplineCreator>(&Doc); }
  // Resets only an operation that has not finished by itself, then lets the document free its
  // editors; C must not be used afterwards.
  void Finish(TGeoLeastSquaresBSplineCreator* C) {
    if (!C->FinishedWithMe()) C->ResetOperation(dfrFinish);
    Doc.FreeEditors();
  }
  TGeoBSpline* AddBSpline(int APoints) {
    auto B = std::make_unique<TGeoBSpline>();
    for (int I = 0; I < APoints; ++I) B->BSpline().Add(I, std::sin(I * 0.5), 0);
    auto* Added = static_cast<TGeoBSpline*>(Doc.Add(std::move(B)));
    Added->SetSelected(true);
    return Added;
  }
};

TEST_F(LeastSquaresFit, OneSelectedPolylineFitsAtOnce) {
  AddPline(Doc, {{0, 0, 0}, {1, 1, 0}, {2, 1.5, 0}, {3, 1, 0}, {4, 0, 0}});
  TGeoLeastSquaresBSplineCreator* C = Start();
  ASSERT_NE(C->CurveEntity(), nullptr);
  EXPECT_TRUE(C->IsPolyline());
  ASSERT_NE(C->FittedCurve(), nullptr);
  EXPECT_EQ(C->SampledPoints(), nullptr);
  // The control points run from the order to the point count.
  EXPECT_EQ(C->MinControlPointCount(), 4);
  EXPECT_EQ(C->MaxControlPointCount(), 5);
  EXPECT_LE(C->FittedCurve()->Count(), 5);
  // The selection was taken over and cleared.
  EXPECT_EQ(Doc.NumSelected(), 0);
  Finish(C);
}

TEST_F(LeastSquaresFit, NoOrSeveralSelectedStartsWithoutASource) {
  for (int Selected : {0, 2}) {
    Doc.Clear();
    // The last argument selects the polyline: with 0 neither is selected, with 2 both are, and
    // neither case names a single source.
    for (int I = 0; I < 2; ++I) AddPline(Doc, {{0, 0, double(I)}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}}, I < Selected);
    TGeoLeastSquaresBSplineCreator* C = Start();
    EXPECT_EQ(C->CurveEntity(), nullptr);
    EXPECT_EQ(C->FittedCurve(), nullptr);
    EXPECT_EQ(C->GenerateNewCurve(), nullptr);
    // Choosing an entity fits it.
    C->SetCurveEntity(Doc.GetObject(1));
    EXPECT_NE(C->FittedCurve(), nullptr);
    Finish(C);
  }
}

// The source may be deleted while the fit is open; a curve added after it (which may take the
// freed one's address) is not taken for it, and a refit reads nothing of it.
TEST_F(LeastSquaresFit, ADeletedSourceIsNotTakenForANewCurve) {
  AddPline(Doc, {{0, 0, 0}, {1, 1, 0}, {2, 1.5, 0}, {3, 1, 0}, {4, 0, 0}});
  TGeoLeastSquaresBSplineCreator* C = Start();
  ASSERT_NE(C->CurveEntity(), nullptr);
  Doc.Delete(C->CurveEntity());
  EXPECT_EQ(C->CurveEntity(), nullptr);
  AddPline(Doc, {{0, 0, 1}, {1, 1, 1}, {2, 1.5, 1}, {3, 1, 1}, {4, 0, 1}}, false);
  EXPECT_EQ(C->CurveEntity(), nullptr);
  EXPECT_FALSE(C->IsPolyline());
  // Asks for a refit while the source is gone; the curve fitted earlier has to survive it, since
  // it is generated below.
  C->SetControlPointCount(4);
  EXPECT_EQ(C->SampledBSplineText(), "");
  // Generating then adds the curve fitted before, and deletes nothing.
  ASSERT_NE(C->GenerateAndDeleteSource(), nullptr);
  // The polyline added later plus the generated curve; the first polyline is already deleted.
  EXPECT_EQ(Doc.Count(), 2);
  Finish(C);
}

TEST_F(LeastSquaresFit, HigherOrderRaisesTheControlPoints) {
  AddPline(Doc, {{0, 0, 0}, {1, 1, 0}, {2, 1.5, 0}, {3, 1, 0}, {4, 0, 0}, {5, -1, 0}, {6, -1, 0}, {7, 0, 0}});
  TGeoLeastSquaresBSplineCreator* C = Start();
  C->SetControlPointCount(4);
  ASSERT_EQ(C->ControlPointCount(), 4);
  C->SetDegree(6);
  // The count may not fall below the order, so raising the order to 6 lifts 4 to 6, and the eight
  // points leave room for that. The argument of SetDegree comes back as the order.
  EXPECT_EQ(C->ControlPointCount(), 6);
  ASSERT_NE(C->FittedCurve(), nullptr);
  EXPECT_EQ(C->FittedCurve()->Order(), 6);
  Finish(C);
}

TEST_F(LeastSquaresFit, BSplineSourceIsSampledAndNamed) {
  AddBSpline(12);
  TGeoLeastSquaresBSplineCreator* C = Start();
  EXPECT_FALSE(C->IsPolyline());
  EXPECT_EQ(C->SampledBSplineText(), "Sampled BSpline - Points: 12 Order: 4");
  ASSERT_NE(C->SampledPoints(), nullptr);
  EXPECT_EQ(C->SampledPoints()->Count(), 10);
  // The limit follows the 10 samples, not the 12 control points of the source.
  EXPECT_EQ(C->MaxControlPointCount(), 10);
  ASSERT_NE(C->FittedCurve(), nullptr);
  Finish(C);
  // A cubic spline source has no such line.
  Doc.Clear();
  auto S = std::make_unique<TGeoCSpline>();
  for (int I = 0; I < 5; ++I) S->Polyline().Add(I, I % 2, 0);
  Doc.Add(std::move(S))->SetSelected(true);
  C = Start();
  EXPECT_NE(C->CurveEntity(), nullptr);
  EXPECT_EQ(C->SampledBSplineText(), "");
  Finish(C);
}

TEST_F(LeastSquaresFit, GeneratingAddsACurveAndMayDeleteTheSource) {
  for (bool Delete : {false, true}) {
    Doc.Clear();
    AddPline(Doc, {{0, 0, 0}, {1, 1, 0}, {2, 1.5, 0}, {3, 1, 0}, {4, 0, 0}, {5, 1, 0}});
    TGeoLeastSquaresBSplineCreator* C = Start();
    TGeometry* New = Delete ? C->GenerateAndDeleteSource() : C->GenerateNewCurve();
    ASSERT_NE(New, nullptr);
    EXPECT_NE(dynamic_cast<TGeoBSpline*>(New), nullptr);
    // The document holds the source and the new curve, or the new curve alone.
    EXPECT_EQ(Doc.Count(), Delete ? 1 : 2);
    Finish(C);
  }
}

TEST_F(LeastSquaresFit, TheCommandStartsTheFit) {
  AddPline(Doc, {{0, 0, 0}, {1, 1, 0}, {2, 1.5, 0}, {3, 1, 0}, {4, 0, 0}});
  // Without a view the operation is made and waits; nothing is added.
  Doc.Command("cmdFitBSplineToPoints");
  // The cast gives null if the command opened another operation or none, and the assert then stops
  // the test before C is used.
  auto* C = dynamic_cast<TGeoLeastSquaresBSplineCreator*>(Doc.OperationEditor());
  ASSERT_NE(C, nullptr);
  EXPECT_NE(C->FittedCurve(), nullptr);
  EXPECT_EQ(Doc.Count(), 1);
  Finish(C);
}

} // namespace
