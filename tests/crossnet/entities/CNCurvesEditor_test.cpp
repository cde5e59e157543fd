/*
 * Tests how a curves editor gathers the curves a surface depends on, orders them and offers their
 * points for editing. The tests build small networks in a geometry list, run an update so that
 * references by name resolve, and then hand surface and list to the editor or add curves to it one
 * at a time. Point indices in the checks run through the collected curves in sorted order, so they
 * rest on parents coming first. Selection, undo and drawing are checked against that same
 * collection.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "crossnet/entities/CNCurvesEditor.h"
#include "crossnet/entities/CNEntityFixtures.h"
#include "crossnet/entities/GCNCurve.h"
#include "crossnet/network/CrossnetConstraints.h"
#include "model/GeometryList.h"
#include "model/operations/GeoEditDirections.h"
#include "support/RecordingGraphics.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// A list that records the undo requests instead of keeping copies.
class CNEditorUndoList : public TGeometryList {
public:
  // Keeps only the address, so a test can compare by identity which entities asked for undo.
  void PushUndo(TGeometry& AGeometry) override { Pushed.push_back(&AGeometry); }
  std::vector<TGeometry*> Pushed;
};

std::vector<std::string> CNEditorNames(const TGeoCNCurves& ACurves) {
  std::vector<std::string> Names;
  for (TGeoCNCurve* C : ACurves.Items()) Names.push_back(C->GetName());
  return Names;
}

// An empty update cycle is enough to resolve hosts named by beads and vertex references. It must
// follow the last curve added, as a curve may name a host that enters the list later.
void CNEditorSettle(TGeometryList& AList) {
  AList.BeginUpdate({});
  AList.EndUpdate(false);
}

// A: a plain curve; B hangs on A by both ends; E stands apart. The surface depends on B only.
struct CNEditorNetwork {
  // Members are destroyed in reverse order, so the list holding the curves outlives Surface.
  CNEditorUndoList List;
  CNEntitySurfaceNode Surface;
  TGeoCNCurve* A = nullptr;
  TGeoCNCurve* B = nullptr;
  TGeoCNCurve* E = nullptr;

  // With ADependantFirst, B enters the list before the A it names, so document order and parent
  // order disagree.
  explicit CNEditorNetwork(bool ADependantFirst) {
    auto MakeA = [&] { A = CNEntityAddCurve(List, "A", {{0, 0, 0}, {5, 1, 0}, {10, 1.5, 0}}); };
    auto MakeB = [&] {
      B = CNEntityAddCurve(List, "B", {});
      // B gets three points: a bead at 0.2 on A's segment 0, a free point, and a bead at 0.8 on
      // the same segment.
      CNEntityAddBead(*B, "A", 0, 0.2);
      B->CNCurve().Add(5, 3, 0);
      CNEntityAddBead(*B, "A", 0, 0.8);
    };
    if (ADependantFirst) {
      MakeB();
      MakeA();
    } else {
      MakeA();
      MakeB();
    }
    E = CNEntityAddCurve(List, "E", {{0, 9, 0}, {10, 9, 0}});
    CNEditorSettle(List);
    Surface.Refs->Add(&B->CNCurve());
  }
  // Runs before any member is destroyed, so the reference to B is dropped while B still exists.
  ~CNEditorNetwork() { Surface.Refs->Clear(); }
};

TEST(CNCurvesEditorTest, CollectsTheCurvesTheSurfaceDependsOnParentsFirst) {
  for (bool DependantFirst : {false, true}) {
    CNEditorNetwork Net(DependantFirst);
    TGeoCNCurvesEditor Editor(&Net.Surface, &Net.List);
    // A is reached only through B, E not at all; A sorts before B whatever the document order.
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), CNEditorNames(Editor.Curves())) << DependantFirst;
    // Three points of A plus three of B; beads count as edit points.
    EXPECT_EQ(6, Editor.Points().Count()) << DependantFirst;
    EXPECT_TRUE(Editor.Curves().Contains(&Net.A->CNCurve()));
    EXPECT_FALSE(Editor.Curves().Contains(&Net.E->CNCurve()));
    EXPECT_EQ(Net.B, Editor.Curves().FindGeoCurveForNode(&Net.B->CNCurve()));
    EXPECT_EQ(nullptr, Editor.Curves().FindGeoCurveForNode(&Net.E->CNCurve()));
  }
}

TEST(CNCurvesEditorTest, WithoutAListOrASurfaceNothingIsCollected) {
  CNEditorNetwork Net(false);
  // A surface without a list collects nothing at construction; passing the list to UpdatePoints
  // later brings in A and B.
  TGeoCNCurvesEditor Editor(&Net.Surface, nullptr);
  EXPECT_EQ(0, Editor.Curves().Count());
  Editor.UpdatePoints(&Net.List);
  EXPECT_EQ(2, Editor.Curves().Count());
  TGeoCNCurvesEditor NoSurface(nullptr, &Net.List);
  EXPECT_EQ(0, NoSurface.Curves().Count());
}

TEST(CNCurvesEditorTest, SortHeirachyPutsEveryCurveAfterItsParents) {
  CNEditorUndoList List;
  TGeoCNCurve* A = CNEntityAddCurve(List, "A", {{0, 0, 0}, {10, 0, 0}});
  TGeoCNCurve* B = CNEntityAddCurve(List, "B", {{0, 5, 0}});
  // Builds the chain A, B, C: B refers to A's point 1 and C to B's point 0. D depends on nothing.
  CNEntityAddVertex(*B, "A", 1);
  TGeoCNCurve* C = CNEntityAddCurve(List, "C", {{0, 9, 0}});
  CNEntityAddVertex(*C, "B", 0);
  TGeoCNCurve* D = CNEntityAddCurve(List, "D", {{3, 3, 3}, {4, 4, 4}});
  CNEditorSettle(List);
  TGeoCNCurves Curves;
  Curves.SortHeirachy();
  EXPECT_EQ(0, Curves.Count());
  // Children go in before their parents, so insertion order alone would fail both comparisons
  // below. D's place is left open.
  for (TGeoCNCurve* G : {C, D, B, A}) Curves.Add(G);
  Curves.SortHeirachy();
  const std::vector<std::string> Sorted = CNEditorNames(Curves);
  auto At = [&](const char* N) { return std::find(Sorted.begin(), Sorted.end(), N) - Sorted.begin(); };
  ASSERT_EQ(4u, Sorted.size());
  EXPECT_LT(At("A"), At("B"));
  EXPECT_LT(At("B"), At("C"));
  TGeoCNCurves One;
  One.Add(D);
  One.SortHeirachy();
  EXPECT_EQ(D, One.First());
  EXPECT_EQ(D, One.Last());
}

TEST(CNCurvesEditorTest, EditablePointsFollowThePlaneAndSkipVertexReferences) {
  CNEditorUndoList List;
  TGeoCNCurve* Host = CNEntityAddCurve(List, "Host", {{0, 0, 0}, {10, 0, 0}});
  TGeoCNCurve* Free = CNEntityAddCurve(List, "Free", {{0, 5, 0}});
  // The reference becomes point 1 of Free, between two plain points, so the editor should offer
  // points 0 and 2 only.
  CNEntityAddVertex(*Free, "Host", 1);
  Free->CNCurve().Add(2, 6, 0);
  TGeoCNCurve* Flat = CNEntityAddCurve(List, "Flat", {{0, 0, 4}, {2, 1, 4}, {4, 2, 4}, {6, 1, 4}, {8, 0, 4}});
  TCNPlaneConstraint::AddConstraint(Flat->CNCurve());
  Flat->CNCurve().Constraints().Plane()->SetPlaneType(ptZ);
  TCNKnuckleConstraint::Class().AddConstraint(Flat->CNCurve(), 2);
  CNEditorSettle(List);

  // With neither surface nor list the editor starts empty, and AddCurveEntity alone decides what
  // it holds.
  TGeoCNCurvesEditor Editor(nullptr, nullptr);
  Editor.AddCurveEntity(Free);
  ASSERT_EQ(2, Editor.Points().Count());
  EXPECT_EQ(Free->CNCurve().GetPoint(0), Editor.Points().GetPoint(0));
  EXPECT_EQ(Free->CNCurve().GetPoint(2), Editor.Points().GetPoint(1));

  Editor.ClearAll();
  Editor.AddCurveEntity(Flat);
  // Point 0 is expected unconditionally; later points only if their Node() is null. Of the five, 2
  // and 4 drop out, leaving 0, 1 and 3.
  std::vector<int> Expected{0};
  for (int I = 1; I < Flat->CNCurve().Count(); ++I)
    if (!Flat->CNCurve().GetPoint(I)->Node()) Expected.push_back(I);
  // The knuckle and the last point carry a state: they follow the plane.
  EXPECT_EQ((std::vector<int>{0, 1, 3}), Expected);
  ASSERT_EQ(static_cast<int>(Expected.size()), Editor.Points().Count());
  for (size_t I = 0; I < Expected.size(); ++I)
    EXPECT_EQ(Flat->CNCurve().GetPoint(Expected[I]), Editor.Points().GetPoint(static_cast<int>(I)));
  (void)Host;
}

TEST(CNCurvesEditorTest, SelectionNamesTheCurvesCarryingSelectedPoints) {
  CNEditorNetwork Net(false);
  TGeoCNCurvesEditor Editor(&Net.Surface, &Net.List);
  // Indices 0 to 2 are A's points and 3 to 5 are B's, so 1 is A's middle point and 4 is B's free
  // point.
  Editor.Points().GetPoint(1)->SetSelected(true); // on A
  Editor.CollectSelectedPoints();
  ASSERT_EQ(1, Editor.SelectedPoints().Count());
  ASSERT_EQ(1, Editor.SelectedCurves().Count());
  EXPECT_EQ(Net.A, Editor.SelectedCurves().First());

  // One curve chooses the drag directions; two leave them to the surface.
  TGeoEditDirections Directions;
  // Emptied beforehand, so the last check shows that a selection across two curves adds no
  // direction.
  Directions.Directions = {};
  Editor.Points().GetPoint(4)->SetSelected(true); // on B
  // Also gathers the selection anew: the counts rise to two without another call to
  // CollectSelectedPoints.
  Editor.SelectEditDirections(Directions);
  EXPECT_EQ(2, Editor.SelectedPoints().Count());
  EXPECT_EQ((std::vector<std::string>{"A", "B"}), CNEditorNames(Editor.SelectedCurves()));
  EXPECT_TRUE(Directions.Directions == TEditDirections{});
}

TEST(CNCurvesEditorTest, UndoRecordsOnlyForCopyableCurves) {
  CNEditorNetwork Net(false);
  TGeomStyles NoCopy = Net.B->Style();
  NoCopy.Exclude(gsCopy);
  Net.B->SetStyle(NoCopy);
  TGeoCNCurvesEditor Editor(&Net.Surface, &Net.List);
  // Drops anything recorded during setup, so only the requests of the next call are compared.
  Net.List.Pushed.clear();
  Editor.ModifyUnfo();
  // B is collected too, but without gsCopy in its style it is passed over.
  EXPECT_EQ((std::vector<TGeometry*>{Net.A}), Net.List.Pushed);
}

TEST(CNCurvesEditorTest, DrawShowsTheCurvesAndAHandleAtEveryEditPoint) {
  CNEditorNetwork Net(false);
  TGeoCNCurvesEditor Editor(&Net.Surface, &Net.List);
  RecordingGraphics View;
  // The index labels are placed in pixel space, which needs a GL context; the handles do not.
  Editor.Draw(View);
  std::vector<TMVector> Handles;
  for (const auto& I : View.Items)
    if (I.What == RecordingGraphics::kHandle && I.Icon == eiCircle) Handles.push_back(I.Points[0]);
  // Must hold before the loop, which indexes Handles by edit point and expects the same order in
  // both.
  ASSERT_EQ(6u, Handles.size());
  for (int I = 0; I < Editor.Points().Count(); ++I) {
    EXPECT_DOUBLE_EQ(Editor.Points().GetPoint(I)->X(), Handles[static_cast<size_t>(I)].X);
    EXPECT_DOUBLE_EQ(Editor.Points().GetPoint(I)->Y(), Handles[static_cast<size_t>(I)].Y);
  }
  // More items than handles means something besides the handles was drawn.
  EXPECT_GT(View.Items.size(), Handles.size());
}

} // namespace
