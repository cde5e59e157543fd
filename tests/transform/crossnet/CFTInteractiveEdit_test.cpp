// Picking and dragging the transformation points of a Crossnet hull, as the 3D view does it: a
// click selects every point within 5 pixels and the drag starts from the later one; moving the
// mouse lets only the curves follow, the release makes the state "Interactive Edit".
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "controls/ZtParameterGridModel.h"
#include "foundation/ApplicationSettings.h"
#include "crossnet/entities/GCNSurface.h"
#include "hydrostatics/ZtHydro.h"
#include "model/document/GeometryInterface.h"
#include "model/operations/GeoOperation.h"
#include "support/RecordingGraphics.h"
#include "transform/HullTransformationAnalyses.h"
#include "transform/crossnet/CFTHullDocument.h"
#include "transform/crossnet/CFTHullTransformation.h"
#include "transform/crossnet/CFTManager.h"
#include "transform/crossnet/CFTTransformation.h"
#include "transform/crossnet/GeoCFTTransformation.h"

namespace {
using namespace hulvane;
using namespace hulvane::testing;

double Distance(const TMVector& A, const TMVector& B) {
  return std::sqrt((A.X - B.X) * (A.X - B.X) + (A.Y - B.Y) * (A.Y - B.Y) + (A.Z - B.Z) * (A.Z - B.Z));
}

// The view of the tests looks down the Z axis at Scale pixels a metre.
double PixelDistance(const TMVector& A, int X, int Y, double Scale = 10) {
  const double Px = Scale * A.X, Py = -Scale * A.Y;
  return std::hypot(std::lround(Px) - X, std::lround(Py) - Y);
}

struct TOperationOnDocument {
  CFTHullDocument D;
  std::unique_ptr<TGeoCFTTransformation> Operation;
  explicit TOperationOnDocument(CFTDocumentHull AKind)
      : D(AKind), Operation(CreateOperation<TGeoCFTTransformation>(&D.Doc)) {}
  TCFTTransformationManager& Manager() { return Operation->Transformation().Manager(); }
  TCFTTransformationPoints& Points() { return Manager().Points(); }
  std::vector<int> Selected() {
    std::vector<int> Result;
    for (int I = 0; I < Points().Count(); ++I)
      if (Points().GetPoint(I)->Selected()) Result.push_back(I);
    return Result;
  }
};

// Two points (the earlier first) and a click within 5 pixels of both and of no other point.
struct TTwoPointClick {
  int First = -1, Second = -1, X = 0, Y = 0;
};

TTwoPointClick FindTwoPointClick(TCFTTransformationPoints& APoints, double Scale) {
  for (int I = 0; I < APoints.Count(); ++I)
    for (int J = I + 1; J < APoints.Count(); ++J) {
      const TMVector& A = APoints.GetPoint(I)->OriginalPosition();
      const TMVector& B = APoints.GetPoint(J)->OriginalPosition();
      const int X = static_cast<int>(std::lround(Scale * (A.X + B.X) / 2));
      const int Y = static_cast<int>(std::lround(-Scale * (A.Y + B.Y) / 2));
      if (PixelDistance(A, X, Y, Scale) >= 5 || PixelDistance(B, X, Y, Scale) >= 5) continue;
      bool Alone = true;
      for (int K = 0; K < APoints.Count() && Alone; ++K)
        Alone = K == I || K == J || PixelDistance(APoints.GetPoint(K)->OriginalPosition(), X, Y, Scale) >= 5;
      if (Alone) return {I, J, X, Y};
    }
  return {};
}

TEST(CFTInteractiveEdit, AClickPicksEveryPointWithinFivePixelsAndDragsFromTheLaterOne) {
  TOperationOnDocument T(dhBulbousShip);
  RecordingGraphics View;
  ASSERT_GT(T.Points().Count(), 4);
  // Zoomed out until two points lie within 5 pixels of one click and no other does.
  TTwoPointClick Click;
  for (double Scale : {10.0, 5.0, 2.0, 1.0, 0.5}) {
    Click = FindTwoPointClick(T.Points(), Scale);
    View.Scale = Scale;
    if (Click.First >= 0) break;
  }
  ASSERT_GE(Click.First, 0) << "the ship has two points close together in plan";

  TSelectAction Action = saDoNothing;
  T.Operation->SelectPoint(View, Click.X, Click.Y, {}, Action);
  EXPECT_EQ(saMouseDrag, Action);
  EXPECT_EQ((std::vector<int>{Click.First, Click.Second}), T.Selected());
  const TMVector Later = T.Points().GetPoint(Click.Second)->OriginalPosition();
  EXPECT_EQ(0.0, Distance(Later, T.Operation->LastWorldPoint())) << "the drag starts at the later point";
  TMVector Origin;
  T.Operation->GetHandleOrigin(Origin);
  EXPECT_EQ(0.0, Distance(Later, Origin));

  // A point exactly 5 pixels away is not picked; the click elsewhere deselects both, unless Ctrl
  // is held.
  const TMVector& Single = T.Points().GetPoint(0)->OriginalPosition();
  const int SX = static_cast<int>(std::lround(View.Scale * Single.X));
  const int SY = static_cast<int>(std::lround(-View.Scale * Single.Y));
  struct TCase {
    int X, Y;
    TShiftState Shift;
    TSelectAction Action;
    size_t Selected;
  };
  for (const TCase& C : std::vector<TCase>{{Click.X, Click.Y + 200000, {}, saDragRectangle, 0},
                                           {Click.X, Click.Y, {}, saMouseDrag, 2},
                                           {Click.X, Click.Y + 200000, {ssCtrl}, saDragRectangle, 2}}) {
    Action = saDoNothing;
    T.Operation->SelectPoint(View, C.X, C.Y, C.Shift, Action);
    EXPECT_EQ(C.Action, Action) << C.Y;
    EXPECT_EQ(C.Selected, T.Selected().size()) << C.Y;
  }
  bool Alone = true;
  for (int K = 1; K < T.Points().Count(); ++K)
    Alone = Alone && PixelDistance(T.Points().GetPoint(K)->OriginalPosition(), SX + 5, SY, View.Scale) >= 5;
  if (Alone && PixelDistance(Single, SX + 5, SY, View.Scale) == 5) {
    Action = saDoNothing;
    T.Operation->SelectPoint(View, SX + 5, SY, {}, Action);
    EXPECT_EQ(saDragRectangle, Action);
    EXPECT_TRUE(T.Selected().empty());
  }
}

TEST(CFTInteractiveEdit, ADragMovesThePickedVertexAndEndsAsInteractiveEdit) {
  for (CFTDocumentHull Kind : {dhBulbousShip, dhFormCurves}) {
    TOperationOnDocument T(Kind);
    RecordingGraphics View;
    // The point farthest forward, picked alone.
    int Picked = 0;
    for (int I = 1; I < T.Points().Count(); ++I)
      if (T.Points().GetPoint(I)->OriginalPosition().X > T.Points().GetPoint(Picked)->OriginalPosition().X) Picked = I;
    const TMVector Start = T.Points().GetPoint(Picked)->OriginalPosition();
    std::vector<TMVector> Before;
    for (int I = 0; I < T.Points().Count(); ++I) Before.push_back(T.Points().GetPoint(I)->OriginalPosition());
    TSelectAction Action = saDoNothing;
    T.Operation->SelectPoint(View, static_cast<int>(std::lround(10 * Start.X)), static_cast<int>(std::lround(-10 * Start.Y)),
                             {}, Action);
    ASSERT_EQ(saMouseDrag, Action);
    ASSERT_FALSE(T.Selected().empty());
    const std::vector<int> Moved = T.Selected();

    // While dragging only the curves follow: no state is made yet, and a drag that goes on is
    // measured from its start each time, not added up.
    const TMVector Delta{1.5, 0, 0.75};
    T.Operation->DoEdit({}, {}, TMVector{0.5, 0, 0.25}, {}, View);
    EXPECT_TRUE(T.Operation->Transformation().Dragging());
    T.Operation->DoEdit({}, {}, Delta, {}, View);
    EXPECT_EQ(0.0, Distance(Delta, T.Points().GetPoint(Picked)->Transformation()));
    T.Operation->EndEdit({}, {}, Delta, {}, View);
    EXPECT_FALSE(T.Operation->Transformation().Dragging());
    ASSERT_EQ(2, T.Operation->Transformation().StateCount());
    EXPECT_EQ(1, T.Operation->Transformation().CurrentStateIndex());
    EXPECT_EQ("Interactive Edit", T.Operation->Transformation().CurrentStateName().substr(0, 16));

    // The new state's topology starts where the step left each vertex: the picked ones moved by
    // the drag; a vertex that shares no constraining plane with them stays where it was.
    TCFTTransformationPoints& After = T.Points();
    ASSERT_EQ(static_cast<int>(Before.size()), After.Count());
    auto NearestAfter = [&After](const TMVector& P) {
      double Best = 1e300;
      for (int I = 0; I < After.Count(); ++I) Best = std::min(Best, Distance(P, After.GetPoint(I)->OriginalPosition()));
      return Best;
    };
    for (int I : Moved) {
      const TMVector Target{Before[I].X + Delta.X, Before[I].Y + Delta.Y, Before[I].Z + Delta.Z};
      EXPECT_LT(NearestAfter(Target), 1e-4) << "moved point " << I;
      EXPECT_GT(NearestAfter(Before[I]), 0.1) << "nothing is left where the moved point was";
    }
    int Kept = 0;
    for (size_t I = 0; I < Before.size(); ++I)
      if (NearestAfter(Before[I]) < 1e-6) ++Kept;
    EXPECT_GE(Kept, static_cast<int>(Before.size() - Moved.size()) / 2) << "the far vertices stay";

    // A click that moves nothing makes no state.
    T.Operation->EndEdit({}, {}, Delta, {}, View);
    EXPECT_EQ(2, T.Operation->Transformation().StateCount());
    // Back to the parent: its points are where they were.
    T.Operation->Transformation().SetCurrentStateIndex(0);
    EXPECT_LT(Distance(Start, T.Points().GetPoint(Picked)->OriginalPosition()), 1e-9);
  }
}

// Every point is drawn as a circle at its position, the selected one in the select colour; the
// parent's curves are drawn only while another state is current.
TEST(CFTInteractiveEdit, BothStatesAndThePointsAreDrawn) {
  TOperationOnDocument T(dhBulbousShip);
  EXPECT_EQ((TGeoCFTTransformationDrawStates{TGeoCFTTransformation::dsCurves, TGeoCFTTransformation::dsContours}),
            T.Operation->OriginalDrawState());
  EXPECT_EQ((TGeoCFTTransformationDrawStates{TGeoCFTTransformation::dsCurves, TGeoCFTTransformation::dsContours,
                                             TGeoCFTTransformation::dsWaterplane}),
            T.Operation->DerivedDrawState());
  T.Operation->SetOriginalDrawState({TGeoCFTTransformation::dsCurves});
  T.Operation->SetDerivedDrawState({TGeoCFTTransformation::dsCurves});
  T.Points().GetPoint(0)->SetSelected(true);
  auto Count = [](const RecordingGraphics& V, RecordingGraphics::Kind AKind, TColor AColor) {
    int N = 0;
    for (const auto& I : V.Items) N += I.What == AKind && I.Color == AColor;
    return N;
  };
  const TColor Draw = 0xFFFFFF, Select = 0x00FFFF;
  const int Entities = T.D.Doc.Count();
  RecordingGraphics Parent;
  T.Operation->DrawOperation(Parent);
  EXPECT_EQ(Entities, T.D.Doc.Count()) << "drawing the contours makes no stations in the document";
  int Handles = 0;
  for (const auto& I : Parent.Items) Handles += I.What == RecordingGraphics::kHandle && I.Icon == eiCircle;
  EXPECT_EQ(T.Points().Count(), Handles);
  EXPECT_EQ(1, Count(Parent, RecordingGraphics::kHandle, Select));
  const size_t OneState = Parent.Items.size();
  // After a change the parent's curves come too.
  T.Operation->Transformation().Translate(0, 0, 1);
  RecordingGraphics Both;
  T.Operation->DrawOperation(Both);
  EXPECT_GT(Both.Items.size(), OneState + OneState / 2);
  EXPECT_GT(Count(Both, RecordingGraphics::kHandle, Draw), 0);
  // Nothing of either hull without draw states: only the points.
  T.Operation->SetOriginalDrawState({});
  T.Operation->SetDerivedDrawState({});
  RecordingGraphics Points;
  T.Operation->DrawOperation(Points);
  for (const auto& I : Points.Items) EXPECT_EQ(RecordingGraphics::kHandle, I.What);
  EXPECT_EQ(Entities, T.D.Doc.Count());
}

// The hydrostatics window lists the parent alone, then parent and derived hull; a GeoSim scaling
// by 1.2 gives 1.728 times the volume, and the draught the window shows scales with the hull.
TEST(CFTInteractiveEdit, TheHydrostaticsWindowShowsTheParentAndTheDerivedHull) {
  TOperationOnDocument T(dhBulbousShip);
  std::vector<std::pair<std::string, double>> Listed;
  HullTransformationAnalysisHooks().ListHydrostatics = [&](const THydrostaticsSummary& S, const std::string& Name,
                                                           TZtParameterGridModel&) { Listed.emplace_back(Name, S.Volume); };
  // The parent's volume as its parameters measure it (the document measures this small fixture
  // on sections of its own; on a real ship the journey compares with the document).
  const double Document = T.Operation->Transformation().Parameter("Volume");
  ASSERT_GT(Document, 0);
  TZtParameterGridModel Grid;
  T.Operation->UpdateHydrostaticParameters(Grid);
  ASSERT_EQ(1u, Listed.size());
  EXPECT_EQ("Parent Hull", Listed[0].first);
  EXPECT_NEAR(Document, Listed[0].second, 5e-3 * Document);
  EXPECT_FALSE(Grid.HasOption(goShowColumnHeaders));
  EXPECT_NEAR(T.D.Draught, T.Operation->AnalysisDraught(), 1e-9);

  T.Operation->Transformation().GeoSimScale(1.2);
  Listed.clear();
  T.Operation->UpdateHydrostaticParameters(Grid);
  ASSERT_EQ(2u, Listed.size());
  EXPECT_EQ("Parent Hull", Listed[0].first);
  EXPECT_EQ("Derived Hull", Listed[1].first);
  EXPECT_NEAR(Document, Listed[0].second, 5e-3 * Document);
  EXPECT_NEAR(1.728 * Listed[0].second, Listed[1].second, 5e-3 * Listed[1].second);
  EXPECT_TRUE(Grid.HasOption(goShowColumnHeaders));
  EXPECT_NEAR(1.2 * T.D.Draught, T.Operation->AnalysisDraught(), 1e-6 * T.D.Draught);
  HullTransformationAnalysisHooks() = {};
}

// The variation's tolerances and rules outlive the operation: a new one starts with what the
// settings store holds (a missing value keeps its default) and writes its own back when it ends.
TEST(CFTInteractiveEdit, ANewOperationStartsWithTheStoredSettingsAndStoresItsOwnWhenItEnds) {
  const std::string File =
      (std::filesystem::temp_directory_path() / ("cft_settings_" + std::to_string(::getpid()) + ".settings")).string();
  std::filesystem::remove(File);
  TCFTTransformationSettings::SetFileName(File);
  {
    // As a previous session left them.
    TApplicationSettings Store(File);
    TApplicationSettingsGroup& G = Store.Database().FindOrAddGroup("CFTTransformation");
    G.WriteInteger("DisplacementTolerance", 25000);
    G.WriteInteger("EndTransformationRule", 1);
    G.WriteInteger("DeckTransformationRule", 2);
    Store.Save();
  }
  {
    TOperationOnDocument T(dhBulbousShip);
    TCFTTransformationSettings& S = T.Operation->Transformation().Settings();
    EXPECT_DOUBLE_EQ(2.5, S.DisplacementTolerance);
    EXPECT_EQ(erLackenby, S.EndsTransformationRule);
    EXPECT_EQ(drFixedToPMB, S.DeckTransformationRule);
    EXPECT_DOUBLE_EQ(0.01, S.CBTolerance);
    EXPECT_DOUBLE_EQ(0.1, S.LCBTolerance);
    EXPECT_EQ(vrDisplacement, S.VolumetricToleranceRule);
    // The stored ends rule is the one a change works by: this hull has no regions for its ends,
    // so only Lackenby's distortion can vary it.
    const int States = T.Operation->Transformation().StateCount();
    const double D = T.Operation->Transformation().Parameter("Displacement");
    EXPECT_TRUE(T.Operation->Transformation().ChangeHydrostatics(D * 1.02, 0, 0, 0, {}));
    EXPECT_EQ(States + 1, T.Operation->Transformation().StateCount());
    EXPECT_NEAR(D * 1.02, T.Operation->Transformation().Parameter("Displacement"), 2.5);
    S.LCBTolerance = 0.25;
    S.VolumetricToleranceRule = vrCB;
  }
  {
    const TApplicationSettings Store(File);
    EXPECT_EQ(2500, Store.ReadInteger("CFTTransformation", "LCBTolerance", -1));
    EXPECT_EQ(1, Store.ReadInteger("CFTTransformation", "DisplacementToleranceRule", -1));
    EXPECT_EQ(25000, Store.ReadInteger("CFTTransformation", "DisplacementTolerance", -1));
  }
  {
    TOperationOnDocument T(dhBulbousShip);
    const TCFTTransformationSettings& S = T.Operation->Transformation().Settings();
    EXPECT_DOUBLE_EQ(0.25, S.LCBTolerance);
    EXPECT_EQ(vrCB, S.VolumetricToleranceRule);
    EXPECT_EQ(erLackenby, S.EndsTransformationRule);
  }
  TCFTTransformationSettings::SetFileName({});
  std::filesystem::remove(File);
}

} // namespace
