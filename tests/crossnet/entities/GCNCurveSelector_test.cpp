#include "crossnet/entities/GCNCurveSelector.h"

#include <gtest/gtest.h>

#include <memory>

#include "crossnet/entities/CNEntityFixtures.h"
#include "crossnet/entities/CNLofting.h"
#include "crossnet/entities/GCNLofting.h"
#include "crossnet/entities/GCNSurface.h"
#include "entities/curves/GeoPline.h"
#include "model/GeometryMenu.h"
#include "model/operations/OperationFixtures.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// Three network curves running along X at Y = -6, 0 and 6 (A, B, C), and a polyline at Y = 3.
// The view looks down Z at 10 pixels a unit; the creators' hooks are installed.
class CNCurveSelectorTest : public ::testing::Test, public OperationDocument {
protected:
  CNCurveSelectorTest() {
    RegisterGeometryClass(GeoCNCurveClass());
    RegisterGeometryClass(GeoCNSurfaceClass());
    RegisterGeometryClass(GeoCNLoftingClass());
    InstallCNCurveSelectors();
    for (auto [Name, Y] : {std::pair{"A", -6.0}, std::pair{"B", 0.0}, std::pair{"C", 6.0}})
      CNEntityAddCurve(Doc, Name, {{-8, Y, 0}, {0, Y, 1}, {8, Y, 2}})->CNCurve().Update();
    auto Pline = std::make_unique<TGeoPline>();
    Pline->SetName("Outline");
    Pline->Polyline().Add(-8, 3, 0);
    Pline->Polyline().Add(8, 3, 0);
    Polyline = Doc.Add(std::move(Pline));
  }
  ~CNCurveSelectorTest() override {
    if (auto* Op = dynamic_cast<TGeoOperation*>(Doc.OperationEditor()); Op && !Op->FinishedWithMe())
      Op->ResetOperation(dfrFinish);
    Doc.FreeEditors();
    CNSurfaceCreatorHooks().Creator = nullptr;
    CNLoftingCreatorHook() = nullptr;
  }

  template <class T> T* Running() { return dynamic_cast<T*>(Doc.OperationEditor()); }
  // A click over the world point; with Ctrl it adds to (or takes from) the picks.
  void Click(TGeoCNCurveSelector* S, double X, double Y, TShiftState Shift = {}) {
    const TPoint P = At(X, Y);
    TSelectAction Action = saDoNothing;
    S->SelectPoint(View, P.X, P.Y, Shift, Action);
  }
  void SelectCurves(std::initializer_list<const char*> ANames) {
    for (const char* Name : ANames) Doc.GetObjectByName(Name)->SetSelected(true);
  }
  TCNCurve* Curve(const char* AName) { return &static_cast<TGeoCNCurve*>(Doc.GetObjectByName(AName))->CNCurve(); }

  TGeometry* Polyline = nullptr;
};

TEST_F(CNCurveSelectorTest, TooFewSelectedCurvesStartTheCreatorsWithThoseCurvesPicked) {
  SelectCurves({"A", "B"});
  Doc.Command("cmdCreateTGeoCNSurface");
  auto* Surface = Running<TGeoCNSurfaceCreator>();
  ASSERT_NE(Surface, nullptr);
  EXPECT_EQ(Surface->OperationName(), "Crossnet Surface Creation");
  EXPECT_TRUE(Surface->IsViewEditor());
  ASSERT_EQ(Surface->SelectedObjects().Count(), 2);
  // A surface needs three curves: nothing is built from two.
  EXPECT_FALSE(Surface->CanCreate());
  EXPECT_EQ(Surface->CreateEntity(), nullptr);
  EXPECT_FALSE(Surface->FinishedWithMe());
  EXPECT_EQ(Doc.Count(), 4);

  // The loft command with one selected curve ends the surface creator and starts its own with
  // that curve picked; two picks are enough for a loft.
  SelectCurves({"C"});
  Doc.Command("cmdCreateTGeoCNLofting");
  EXPECT_TRUE(Surface->FinishedWithMe());
  auto* Loft = Running<TGeoCNLoftCreator>();
  ASSERT_NE(Loft, nullptr);
  EXPECT_EQ(Loft->OperationName(), "Crossnet Loft Creation");
  ASSERT_EQ(Loft->SelectedObjects().Count(), 1);
  EXPECT_FALSE(Loft->CanCreate());
  Loft->AddGeometry("b");
  EXPECT_TRUE(Loft->CanCreate());
  EXPECT_EQ(Doc.Count(), 4);
}

TEST_F(CNCurveSelectorTest, PicksCAndThenAAndBGiveASelectedSurfaceOnCAB) {
  Doc.Command("cmdCreateTGeoCNSurface");
  auto* S = Running<TGeoCNSurfaceCreator>();
  ASSERT_NE(S, nullptr);
  Click(S, 0, 6);
  Click(S, 0, -6, {ssCtrl});
  EXPECT_FALSE(S->CanCreate());
  Click(S, 0, 0, {ssCtrl});
  ASSERT_EQ(S->SelectedObjects().Count(), 3);
  ASSERT_TRUE(S->CanCreate());
  TGeometry* Made = S->CreateEntity();
  auto* Surface = dynamic_cast<TGeoCNSurface*>(Made);
  ASSERT_NE(Surface, nullptr);
  TCNCurveReferences& Refs = Surface->Surface().Curves();
  ASSERT_EQ(Refs.Count(), 3);
  EXPECT_EQ(Refs.GetCurve(0), Curve("C"));
  EXPECT_EQ(Refs.GetCurve(1), Curve("A"));
  EXPECT_EQ(Refs.GetCurve(2), Curve("B"));
  EXPECT_TRUE(Surface->DrawParameters());
  // The operation is over and the new surface is the one selected entity.
  EXPECT_TRUE(S->FinishedWithMe());
  EXPECT_FALSE(S->IsViewEditor());
  EXPECT_TRUE(Surface->Selected());
  for (TGeometry* G : Doc)
    EXPECT_EQ(G->Selected(), G == Surface) << G->GetName();
  // A second press (the panel may still show) builds nothing more.
  EXPECT_EQ(S->CreateEntity(), nullptr);
  EXPECT_EQ(Doc.Count(), 5);
  Doc.FreeEditors();
  // One undo step takes the surface away.
  ASSERT_TRUE(Doc.CanUndo());
  Doc.Undo();
  EXPECT_EQ(Doc.Count(), 4);
}

TEST_F(CNCurveSelectorTest, OnlyCrossnetCurvesCanBePicked) {
  // A selected polyline is not taken over as a pick.
  Polyline->SetSelected(true);
  SelectCurves({"A"});
  Doc.Command("cmdCreateTGeoCNSurface");
  auto* S = Running<TGeoCNSurfaceCreator>();
  ASSERT_NE(S, nullptr);
  ASSERT_EQ(S->SelectedObjects().Count(), 1);
  EXPECT_EQ(S->SelectedObjects().GetObject(0)->GetName(), "A");
  // Clicking on it, adding it by name or as an entity, or choosing all leaves it out.
  Click(S, 0, 3, {ssCtrl});
  S->AddGeometry(Polyline);
  S->AddGeometry("Outline");
  EXPECT_EQ(S->SelectedObjects().Count(), 1);
  EXPECT_FALSE(S->SelectedObjects().Contains(Polyline));
  TGMenuItem Menu("", &Doc, nullptr);
  S->EnumerateAvailable(Menu);
  // "Add All", a separator, B and C.
  ASSERT_EQ(Menu.Count(), 4);
  EXPECT_EQ(Menu.Items(0)->Caption, "Add All");
  EXPECT_EQ(Menu.Items(2)->Caption, "B");
  EXPECT_EQ(Menu.Items(3)->Caption, "C");
  Menu.Items(0)->Click();
  EXPECT_EQ(S->SelectedObjects().Count(), 3);
  EXPECT_FALSE(S->SelectedObjects().Contains(Polyline));
}

TEST_F(CNCurveSelectorTest, TheLoftCreatorLoftsThePicksWithDefaultStations) {
  Doc.Command("cmdCreateTGeoCNLofting");
  auto* L = Running<TGeoCNLoftCreator>();
  ASSERT_NE(L, nullptr);
  L->AddGeometry("C");
  L->AddGeometry("A");
  auto* Loft = dynamic_cast<TGeoCNLofting*>(L->CreateEntity());
  ASSERT_NE(Loft, nullptr);
  ASSERT_EQ(Loft->Lofting().Curves().Count(), 2);
  EXPECT_EQ(Loft->Lofting().Curves().GetCurve(0), Curve("C"));
  EXPECT_EQ(Loft->Lofting().Curves().GetCurve(1), Curve("A"));
  // Unlike the class command, the creator fills the stations: whole units strictly inside the
  // curves' box, X from -8 to 8.
  const TCNLoftIntersections& Sections = Loft->Lofting().SectionIntersects();
  ASSERT_EQ(Sections.Count(), 15);
  EXPECT_TRUE(Sections.Contains(-7));
  EXPECT_TRUE(Sections.Contains(7));
  EXPECT_FALSE(Sections.Contains(-8));
  EXPECT_TRUE(L->FinishedWithMe());
  EXPECT_TRUE(Loft->Selected());
  EXPECT_FALSE(Doc.GetObjectByName("C")->Selected());
}

TEST_F(CNCurveSelectorTest, CancelDropsThePicksFirstAndThenEndsTheCreator) {
  SelectCurves({"B"});
  Doc.Command("cmdCreateTGeoCNSurface");
  auto* S = Running<TGeoCNSurfaceCreator>();
  ASSERT_NE(S, nullptr);
  ASSERT_EQ(S->SelectedObjects().Count(), 1);
  S->ResetOperation(dfrDefault);
  EXPECT_FALSE(S->FinishedWithMe());
  EXPECT_EQ(S->SelectedObjects().Count(), 0);
  S->ResetOperation(dfrDefault);
  EXPECT_TRUE(S->FinishedWithMe());
  EXPECT_EQ(Doc.Count(), 4);
}

} // namespace
