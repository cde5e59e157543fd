/*
 * Exercises the operation that fits a least-squares network curve to a source polyline. Each test
 * adds polylines to a document and starts the operation, which takes its source from the selection
 * at that moment. The source's vertices become samples, the samples give a fit, and CreateCurve
 * turns the fit into a curve entity and ends the operation. Settings such as attachment and the
 * typed count are shared by the operation class rather than held by one instance, so they are
 * reset around each test. Finish closes an operation before another one is started on the same
 * document.
 */
#include "crossnet/entities/CNLeastSquaresCurveFit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "crossnet/entities/CNEntityFixtures.h"
#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetReferencePoints.h"
#include "entities/curves/GeoPline.h"
#include "model/operations/GeoOperation.h"
#include "support/RecordingGraphics.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

class CNLeastSquaresFitOperation : public ::testing::Test {
protected:
  CNLeastSquaresFitOperation() {
    RegisterGeometryClass(GeoCNCurveClass());
    TGeoCNLeastSquaresCurveFit::ResetSharedSettings();
  }
  // The shared settings outlive both the operation and the document, so a value changed by one
  // test would otherwise be seen by whichever test runs next.
  ~CNLeastSquaresFitOperation() override { TGeoCNLeastSquaresCurveFit::ResetSharedSettings(); }

  // A wavy polyline from X = 0 to X = 10 (its ends on the X axis).
  TGeoPline* AddWave(const std::string& AName, bool ASelected = true, int APoints = 21) {
    auto Pline = std::make_unique<TGeoPline>();
    for (int I = 0; I < APoints; ++I) {
      // The 10.0 keeps the division in floating point. With 21 points the spacing is 0.5 and a
      // vertex falls on X = 5; with 20 points it is 10/19 and none does, which the attachment test
      // depends on.
      const double X = I * 10.0 / (APoints - 1);
      Pline->Polyline().Add(X, std::sin(X * 3.14159265358979 / 10) * 2 + 0.3 * std::sin(X * 1.7), 0);
    }
    Pline->SetName(AName);
    // Ownership moves to the document here; the returned pointer is borrowed and is valid until
    // the entity is deleted or the document cleared.
    auto* Added = static_cast<TGeoPline*>(Doc.Add(std::move(Pline)));
    Added->SetSelected(ASelected);
    return Added;
  }
  // Selection has to be set before this call, because the operation looks for its source while it
  // is being created.
  TGeoCNLeastSquaresCurveFit* Start() { return CreateOperation<TGeoCNLeastSquaresCurveFit>(&Doc); }
  // CreateCurve may already have ended the operation, so the reset is sent just to one that is
  // still open. Treat the pointer as dead after this call, since the editors are freed.
  void Finish(TGeoCNLeastSquaresCurveFit* C) {
    if (!C->FinishedWithMe()) C->ResetOperation(dfrFinish);
    Doc.FreeEditors();
  }

  TGeometryInterface Doc;
};

TEST_F(CNLeastSquaresFitOperation, OneSelectedSourceFitsTwoLeaveItOpen) {
  AddWave("Sheer");
  TGeoCNLeastSquaresCurveFit* C = Start();
  ASSERT_NE(C->CurveEntity(), nullptr);
  ASSERT_TRUE(C->HasFit());
  // One sample for each vertex of the 21-point wave.
  EXPECT_EQ(C->IntersectionPoints()->Count(), 21);
  EXPECT_EQ(C->CurveFit()->MaximumFitPoints(), 30);
  EXPECT_EQ(C->CurveFit()->First()->SegmentType(), fsFit);
  EXPECT_EQ(Doc.NumSelected(), 0);
  Finish(C);

  // The first operation has been finished and freed by now, so none is left holding an entity that
  // the clearing removes.
  Doc.Clear();
  AddWave("A");
  AddWave("B");
  C = Start();
  EXPECT_EQ(C->CurveEntity(), nullptr);
  EXPECT_FALSE(C->HasFit());
  EXPECT_EQ(C->IntersectionPoints(), nullptr);
  // The selection was cleared anyway; nothing can be created yet.
  EXPECT_EQ(Doc.NumSelected(), 0);
  EXPECT_EQ(C->CreateCurve(), nullptr);
  EXPECT_EQ(Doc.Count(), 2);
  // Choosing a source fits it.
  C->SetCurveEntity(Doc.GetObject(1));
  // Index 1 is the second polyline, "B". Setting the source by hand leads to the same fitted state
  // as starting with a single selected entity.
  EXPECT_TRUE(C->HasFit());
  Finish(C);
}

TEST_F(CNLeastSquaresFitOperation, ASourceWithoutAPolylineFormGivesNoFit) {
  // A point-list entity that cannot give itself as a polyline.
  TGeoPline* Source = AddWave("Cloud");
  TGeomStyles Styles = Source->Style();
  Styles.Exclude(gsHasPolyline);
  Source->SetStyle(Styles);
  TGeoCNLeastSquaresCurveFit* C = Start();
  // The entity is still accepted as the source; what is missing is its polyline. Samples and fit
  // therefore stay null, and CreateCurve answers null instead of raising.
  EXPECT_NE(C->CurveEntity(), nullptr);
  EXPECT_EQ(C->CurveFit(), nullptr);
  EXPECT_EQ(C->IntersectionPoints(), nullptr);
  EXPECT_EQ(C->CreateCurve(), nullptr);
  Finish(C);
}

TEST_F(CNLeastSquaresFitOperation, ThePreviewFollowsTheDisplaySwitches) {
  AddWave("Sheer");
  TGeoCNLeastSquaresCurveFit* C = Start();
  ASSERT_TRUE(C->HasFit());
  const int Samples = C->IntersectionPoints()->Count();
  // Sample points are told from other handles by their cross icon. The comparison binds tighter
  // than +=, so each matching item adds 1 and any other adds 0.
  auto Crosses = [](const RecordingGraphics& View) {
    int N = 0;
    for (const auto& Item : View.Items) N += Item.What == RecordingGraphics::kHandle && Item.Icon == eiCross;
    return N;
  };
  RecordingGraphics Shown;
  C->DrawOperation(Shown);
  EXPECT_EQ(Crosses(Shown), Samples);
  EXPECT_GT(Shown.Count(RecordingGraphics::kHandle), Samples); // the control polygon's circles
  // Deviation on, samples and control points off: the porcupine's lines and the curve only.
  C->SetDrawSamplePoints(false);
  C->SetDrawControlPoints(false);
  C->SetDrawDeviation(true);
  RecordingGraphics Porcupine;
  C->DrawOperation(Porcupine);
  EXPECT_EQ(Porcupine.Count(RecordingGraphics::kHandle), 0);
  // With 21 samples the lower bound is 2 * 20 - 1 = 39 lines. It is a minimum because the curve
  // itself may add lines as well.
  EXPECT_GE(Porcupine.Count(RecordingGraphics::kLine), 2 * (Samples - 1) - 1);
  Finish(C);
  // A source without a fit draws nothing of its own.
  Doc.Clear();
  TGeoPline* Source = AddWave("Cloud");
  TGeomStyles Styles = Source->Style();
  Styles.Exclude(gsHasPolyline);
  Source->SetStyle(Styles);
  C = Start();
  RecordingGraphics Nothing;
  C->DrawOperation(Nothing);
  // Counts cannot be negative, so a sum of zero proves that handles, lines and strips are each
  // absent.
  EXPECT_EQ(Nothing.Count(RecordingGraphics::kHandle) + Nothing.Count(RecordingGraphics::kLine) +
                Nothing.Count(RecordingGraphics::kStrip),
            0);
  Finish(C);
}

TEST_F(CNLeastSquaresFitOperation, LosingTheSourceFreesSamplesAndFit) {
  AddWave("Sheer");
  TGeoCNLeastSquaresCurveFit* C = Start();
  ASSERT_TRUE(C->HasFit());
  C->SetCurveEntity(nullptr);
  EXPECT_EQ(C->CurveFit(), nullptr);
  EXPECT_EQ(C->IntersectionPoints(), nullptr);
  // Switching the attachment without a source rebuilds nothing.
  C->SetAttachToCNCurves(false);
  EXPECT_EQ(C->CurveFit(), nullptr);
  // The switch is still stored in the shared setting, even though there was no source to fit
  // again.
  EXPECT_FALSE(TGeoCNLeastSquaresCurveFit::SharedAttachToCNCurves());
  Finish(C);
}

// The source may be deleted while the fit is open: a polyline added after it (which may take the
// freed one's address) is not taken for it, and rebuilding the fit reads nothing of it.
TEST_F(CNLeastSquaresFitOperation, ADeletedSourceIsNotTakenForANewPolyline) {
  TGeoPline* Sheer = AddWave("Sheer");
  TGeoCNLeastSquaresCurveFit* C = Start();
  ASSERT_EQ(C->CurveEntity(), Sheer);
  // From here on Sheer is a dangling pointer and must not be read.
  Doc.Delete(Sheer);
  EXPECT_EQ(C->CurveEntity(), nullptr);
  // Left unselected, so the new polyline could become the source just by being mistaken for the
  // deleted one.
  TGeoPline* Other = AddWave("Other", false, 11);
  EXPECT_EQ(C->CurveEntity(), nullptr);
  // Negating the current value guarantees a real change whatever the default is, so the setter has
  // a reason to rebuild.
  C->SetAttachToCNCurves(!TGeoCNLeastSquaresCurveFit::SharedAttachToCNCurves());
  EXPECT_EQ(C->CurveFit(), nullptr);
  // The source list offers the new polyline but does not show it as the chosen source.
  TGeometryEnumerationItems Items;
  // The returned index may lie outside the list when no source is chosen, hence the range check
  // before it is used.
  const int Chosen = C->EnumerateCurveEntities(Items);
  if (Chosen >= 0 && Chosen < static_cast<int>(Items.size())) {
    EXPECT_NE(Items[Chosen].Object, Other);
  }
  Finish(C);
}

TEST_F(CNLeastSquaresFitOperation, ATypedCountIsSuggestedToEveryLaterFit) {
  AddWave("Sheer");
  // The second number is the expected fit count, with -1 meaning that no suggestion is expected. A
  // typed 7 is taken over as 7, while a typed 3 is not passed on as a suggestion.
  for (const auto& [Typed, Expected] : {std::pair{7, 7}, std::pair{3, -1}}) {
    TGeoCNLeastSquaresCurveFit::SetSharedLastPointCount(Typed);
    // Starting the operation clears the selection, so the second round would have no source
    // without this.
    Doc.GetObject(0)->SetSelected(true);
    TGeoCNLeastSquaresCurveFit* C = Start();
    ASSERT_TRUE(C->HasFit());
    EXPECT_EQ(C->CurveFit()->SegmentCountSuggested(), Expected > 0) << Typed;
    if (Expected > 0) {
      EXPECT_EQ(C->CurveFit()->First()->FitCount(), Expected);
    }
    Finish(C);
  }
}

TEST_F(CNLeastSquaresFitOperation, OptimiseResetsTheSmoothing) {
  AddWave("Sheer");
  TGeoCNLeastSquaresCurveFit* C = Start();
  ASSERT_TRUE(C->HasFit());
  TCNCurveFitSegment* Segment = C->CurveFit()->First();
  // No count was typed, so the count found at the start serves as the reference for the optimised
  // one.
  const int Optimal = Segment->FitCount();
  Segment->SetSmoothing(0.4);
  Segment->Update();
  EXPECT_DOUBLE_EQ(Segment->Smoothing(), 0.4);
  Segment->OptimiseFitCount();
  EXPECT_DOUBLE_EQ(Segment->Smoothing(), 0);
  EXPECT_EQ(Segment->FitCount(), Optimal);
  Finish(C);
}

TEST_F(CNLeastSquaresFitOperation, TheCurveIsNamedUniquelyAndEndsTheOperation) {
  AddWave("Sheer");
  // In the second round "CNCurveFit1" is already taken in the document, so the numbering has to
  // move on to 2.
  for (const char* Name : {"CNCurveFit1", "CNCurveFit2"}) {
    Doc.GetObjectByName("Sheer")->SetSelected(true);
    TGeoCNLeastSquaresCurveFit* C = Start();
    TGeometry* Added = C->CreateCurve();
    ASSERT_NE(Added, nullptr);
    EXPECT_EQ(Added->GetName(), Name);
    auto* Curve = dynamic_cast<TGeoCNCurve*>(Added);
    ASSERT_NE(Curve, nullptr);
    // The operation and its fit can still be read after CreateCurve; they go away in Finish. The
    // curve has as many points as the fitted count.
    EXPECT_EQ(Curve->CNCurve().Count(), C->CurveFit()->First()->FitCount());
    EXPECT_TRUE(C->FinishedWithMe());
    Finish(C);
  }
  // The source polyline plus one curve from each round.
  EXPECT_EQ(Doc.Count(), 3);
}

TEST_F(CNLeastSquaresFitOperation, AttachmentAddsClosestApproachesAndReferencedEnds) {
  // Upright network curves through the polyline's ends and across its middle.
  CNEntityAddCurve(Doc, "Stem", {{0, -5, 0}, {0, 5, 0}});
  CNEntityAddCurve(Doc, "Mid", {{5, -5, 0}, {5, 5, 0}});
  CNEntityAddCurve(Doc, "Transom", {{10, -5, 0}, {10, 5, 0}});
  // Twenty points leave X = 5 between two vertices (the tenth is at 90/19, the eleventh at
  // 100/19), so the crossing with "Mid" is a new sample and not a duplicate.
  AddWave("Sheer", true, 20);
  // The attached round runs first, while the three upright curves are the only network curves in
  // the document. The second round already has the first one's result beside them.
  for (bool Attach : {true, false}) {
    // SetAttachToCNCurves writes a shared setting, so each round starts again from the defaults.
    TGeoCNLeastSquaresCurveFit::ResetSharedSettings();
    Doc.GetObjectByName("Sheer")->SetSelected(true);
    TGeoCNLeastSquaresCurveFit* C = Start();
    C->SetAttachToCNCurves(Attach);
    ASSERT_TRUE(C->HasFit());
    // Attached: the crossing of "Mid" joins the samples (the ends coincide with the source's).
    EXPECT_EQ(C->IntersectionPoints()->Count(), Attach ? 21 : 20);
    auto* Added = dynamic_cast<TGeoCNCurve*>(C->CreateCurve());
    ASSERT_NE(Added, nullptr);
    TCNCurve& Curve = Added->CNCurve();
    auto* First = dynamic_cast<TCNBead*>(Curve.GetPoint(0));
    auto* Last = dynamic_cast<TCNBead*>(Curve.GetPoint(Curve.Count() - 1));
    // An attached end is a bead that refers to another curve. Without attachment it is an ordinary
    // point, and the cast gives null.
    EXPECT_EQ(First != nullptr, Attach);
    EXPECT_EQ(Last != nullptr, Attach);
    if (First != nullptr) {
      // The bead refers to the network curve inside the entity, not to the entity, so the
      // addresses are compared one level down.
      EXPECT_EQ(First->ReferencedCurve(), &dynamic_cast<TGeoCNCurve*>(Doc.GetObjectByName("Stem"))->CNCurve());
    }
    Finish(C);
  }
}

TEST_F(CNLeastSquaresFitOperation, TheSourceListNamesCandidatesAndTheHiddenSource) {
  TGeoPline* Sheer = AddWave("Sheer");
  AddWave("Chine", false);
  TGeoPline* Hidden = AddWave("Hidden", false);
  Hidden->SetVisible(vmHide);
  CNEntityAddCurve(Doc, "Net", {{0, 0, 0}, {1, 1, 0}});
  TGeoCNLeastSquaresCurveFit* C = Start();
  TGeometryEnumerationItems Items;
  int Index = C->EnumerateCurveEntities(Items);
  // Two of the four entities are offered at first, the hidden polyline not being among them.
  ASSERT_EQ(Items.size(), 2u);
  EXPECT_EQ(Items[static_cast<size_t>(Index)].Object, Sheer);
  C->SetCurveEntity(Hidden);
  Index = C->EnumerateCurveEntities(Items);
  // Three and not five entries: the call refills the list instead of appending. The hidden
  // polyline is listed now because it is the chosen source.
  ASSERT_EQ(Items.size(), 3u);
  EXPECT_EQ(Items[static_cast<size_t>(Index)].Text, "Hidden");
  Finish(C);
}

TEST_F(CNLeastSquaresFitOperation, TheClassCommandStartsTheOperation) {
  // Puts the operation's starter into the creator hooks, through which the document command
  // reaches it.
  InstallCNLeastSquaresCurveFit();
  AddWave("Sheer");
  Doc.Command("cmdCreateCNCurveLeastSquaresFit");
  auto* C = dynamic_cast<TGeoCNLeastSquaresCurveFit*>(Doc.OperationEditor());
  ASSERT_NE(C, nullptr);
  EXPECT_TRUE(C->HasFit());
  // Starting adds no entity; the document still holds just the source.
  EXPECT_EQ(Doc.Count(), 1);
  Finish(C);
  // The hooks are global, so the entry is cleared to keep it from reaching other tests.
  CNCurveCreatorHooks().LeastSquaresFit = nullptr;
}

} // namespace
