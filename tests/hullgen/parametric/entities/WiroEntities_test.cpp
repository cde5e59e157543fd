// The constraint-driven curve and surface entities in a document: names shared with their nodes,
// point deletion, the directions a drag may take under each constraint, the object menu's states,
// the earlier curve block, the surface's block keys, its definition curves as entities come and go,
// and the multiple-selection item that makes a surface.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "entities/curves/GeoBSpline.h"
#include "entities/curves/GeoPline.h"
#include "foundation/Console.h"
#include "hullgen/parametric/Constraints.h"
#include "hullgen/parametric/entities/GeoWiroCurve.h"
#include "hullgen/parametric/entities/GeoWiroCreators.h"
#include "hullgen/parametric/entities/GeoWiroHull.h"
#include "hullgen/parametric/entities/GeoWiroSurface.h"
#include "model/operations/GeoOperation.h"
#include "hullgen/parametric/entities/WiroEntities.h"
#include "hydrostatics/ZtHydro.h"
#include "kernel/BSpline.h"
#include "kernel/BSplineSurface.h"
#include "model/GeometryList.h"
#include "model/GeometryMenu.h"
#include "model/document/GeometryInterface.h"
#include "model/document/UndoManager.h"
#include "model/operations/GeoEditDirections.h"
#include "model/GeometrySnapInfo.h"
#include "support/RecordingGraphics.h"
#include "../SurfaceIntegral.h"

namespace hulvane {
namespace wiro_entity_tests {

// Console lines written while the capture lives.
class TConsoleLines {
public:
  TConsoleLines() {
    GlobalConsole().SetWritelnProc([this](const std::string& L) { Lines.push_back(L); });
  }
  ~TConsoleLines() { GlobalConsole().SetWritelnProc(nullptr); }
  bool Has(const std::string& L) const { return std::find(Lines.begin(), Lines.end(), L) != Lines.end(); }
  std::vector<std::string> Lines;
};

class WiroEntities : public ::testing::Test {
protected:
  void SetUp() override { RegisterWiroEntityClasses(); }

  // A named station at X: five points up from the keel.
  TGeoWiroCurve* AddStation(const std::string& Name, double X, double Breadth = 1) {
    auto C = std::make_unique<TGeoWiroCurve>();
    C->SetName(Name);
    for (int I = 0; I < 5; ++I) C->WiroCurve().Add(X, Breadth * (0.2 + 0.2 * I), 0.5 * I);
    return static_cast<TGeoWiroCurve*>(Doc.Add(std::move(C)));
  }

  TGeoWiroSurface* AddSurface(std::initializer_list<TGeoWiroCurve*> Curves) {
    Doc.SelectNone();
    for (TGeoWiroCurve* C : Curves) C->SetSelected(true);
    return TGeoWiroSurface::CreateEntityFromSelection(Doc);
  }

  std::string Saved(TGeometry& G) {
    std::ostringstream Out;
    G.Save(Out);
    return Out.str();
  }

  // A document with an undo history, as the program's.
  TGeometryInterface Doc;
};

TEST_F(WiroEntities, ANewCurveIsWiroCurve1AsEntityAndNodeAndFollowsRenames) {
  TGeoWiroCurve Alone;
  EXPECT_EQ(Alone.GetName(), "WiroCurve1");
  EXPECT_EQ(Alone.WiroCurve().Name(), "WiroCurve1");
  auto* First = static_cast<TGeoWiroCurve*>(Doc.Add(std::make_unique<TGeoWiroCurve>()));
  auto* Second = static_cast<TGeoWiroCurve*>(Doc.Add(std::make_unique<TGeoWiroCurve>()));
  EXPECT_NE(First->GetName(), Second->GetName()) << "the document makes the second name unique";
  EXPECT_EQ(Second->WiroCurve().Name(), Second->GetName());
  Second->SetName("Stem");
  EXPECT_EQ(Second->WiroCurve().Name(), "Stem");
  EXPECT_EQ(First->FindNode("stem"), &Second->WiroCurve()) << "found by the entity's name, case ignored";
  EXPECT_EQ(Alone.FindNode("Stem"), nullptr) << "without a document no node is found";
  std::unique_ptr<TNodes> All = First->AllNodes();
  ASSERT_NE(All, nullptr);
  EXPECT_EQ(All->Count(), 2);
}

TEST_F(WiroEntities, DeletingSelectedPointsStopsAtFourAndKeepsThemSelected) {
  TGeoWiroCurve* C = AddStation("S", 0);
  for (int I = 0; I < 5; ++I) C->WiroCurve().GetPoint(I)->Selected = true;
  C->DeleteSelection();
  ASSERT_EQ(C->WiroCurve().Count(), 4);
  for (int I = 0; I < 4; ++I) EXPECT_TRUE(C->WiroCurve().GetPoint(I)->Selected) << I;
  // The first point went: the curve now starts at the old second point.
  EXPECT_DOUBLE_EQ(C->WiroCurve().GetPoint(0)->Z, 0.5);
}

// The directions a drag may take, by the constraint on the curve and the points selected.
TEST_F(WiroEntities, DragDirectionsFollowTheConstraints) {
  TGeoWiroCurve* Reference = AddStation("R", 0);
  struct TCase {
    const char* Name;
    int Constraint; // 0 none, 1 offset in Y, 2 plane Z
    std::vector<int> Selected;
    TEditDirections Expected;
    int Vectors;
  };
  const TCase Cases[] = {
      {"offset in Y, two points", 1, {1, 2}, {edY}, 0},
      {"plane Z, two points", 2, {1, 2}, {edXY}, 0},
      {"plane Z, one inner point", 2, {2}, {edXY, edVector}, 2},
      {"no constraint, one inner point", 0, {2}, {edAll, edVector}, 2},
      {"no constraint, the last point", 0, {4}, {edAll, edVector}, 1},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    auto* C = AddStation(Case.Name, 3);
    if (Case.Constraint == 1) {
      ASSERT_TRUE(C->ApplyOffset(&Reference->WiroCurve(), omY));
    } else if (Case.Constraint == 2) {
      ASSERT_TRUE(C->ApplyPlane(pmZ));
    }
    for (int I : Case.Selected) C->WiroCurve().GetPoint(I)->Selected = true;
    TGeoEditDirections D;
    D.Directions = {edAll};
    C->SelectEditDirections(D);
    EXPECT_EQ(D.Directions, Case.Expected) << EditDirectionsToString(D.Directions);
    EXPECT_EQ(D.Vectors().Count(), Case.Vectors);
    Doc.Delete(C);
  }
}

TEST_F(WiroEntities, APlaneTypeWithoutAPlaneConstraintChangesNothing) {
  TGeoWiroCurve* C = AddStation("S", 2);
  const std::string Before = Saved(*C);
  C->SetPlaneType(pmY);
  EXPECT_EQ(Saved(*C), Before);
  EXPECT_EQ(C->WiroCurve().Constraints()->Count(), 0);
}

TEST_F(WiroEntities, ReversingIsOfferedOnlyWhileNoCurveDependsOnTheCurve) {
  TGeoWiroCurve* Base = AddStation("Base", 0);
  Base->CreateObjectMenu();
  TGMenuItem* Menu = Base->CurrentObjectMenu();
  ASSERT_NE(Menu, nullptr);
  auto Item = [&](const std::string& Caption) -> TGMenuItem* {
    for (int I = 0; I < Menu->Count(); ++I)
      if (Menu->Items(I)->Caption == Caption) return Menu->Items(I);
    return nullptr;
  };
  ASSERT_NE(Item("Reverse Points Order"), nullptr);
  Base->UpdateObjectMenu(*Menu);
  EXPECT_TRUE(Item("Reverse Points Order")->Enabled);
  TGeoWiroCurve* Follower = AddStation("Follower", 4);
  ASSERT_TRUE(Follower->ApplyOffset(&Base->WiroCurve(), omX));
  Base->UpdateObjectMenu(*Menu);
  EXPECT_FALSE(Item("Reverse Points Order")->Enabled);
  // A straight run on three selected points: offered, then ticked once applied.
  for (int I = 1; I <= 3; ++I) Base->WiroCurve().GetPoint(I)->Selected = true;
  Base->UpdateObjectMenu(*Menu);
  EXPECT_TRUE(Item("Straight Points")->Enabled);
  EXPECT_FALSE(Item("Straight Points")->Checked);
  Item("Straight Points")->Click();
  Base->UpdateObjectMenu(*Menu);
  EXPECT_TRUE(Item("Straight Points")->Checked);
  EXPECT_FALSE(Item("Knuckle Point")->Enabled) << "a knuckle over a straight run overlaps it";
}

// A blend leaves and enters its run along the legs outside it: a run reaching an end of the curve
// is refused (the curve could never update again), an inner run is applied and the curve updates.
TEST_F(WiroEntities, ABlendNeedsAPointOnEitherSideOfItsRun) {
  TGeoWiroCurve* C = AddStation("S", 0);
  C->WiroCurve().Add(0, 1.4, 2.5);
  EXPECT_EQ(C->RangeStatus(BlendConstraintKind(), 0, 3), csqCannotApply);
  EXPECT_EQ(C->RangeStatus(BlendConstraintKind(), 2, 5), csqCannotApply);
  EXPECT_FALSE(C->ToggleRangeConstraint(BlendConstraintKind(), 0, 3));
  for (int I = 0; I <= 3; ++I) C->WiroCurve().GetPoint(I)->Selected = true;
  EXPECT_EQ(C->SelectedRangeStatus(BlendConstraintKind()), csqCannotApply);
  C->ToggleSelectedRange(BlendConstraintKind());
  EXPECT_EQ(C->WiroCurve().Constraints()->Count(), 0);
  EXPECT_TRUE(C->ToggleRangeConstraint(BlendConstraintKind(), 1, 4));
  ASSERT_EQ(C->WiroCurve().Constraints()->Count(), 1);
  EXPECT_NO_THROW(C->WiroCurve().Update());
  EXPECT_TRUE(C->WiroCurve().Updated());
}

TEST_F(WiroEntities, AnEarlierCurveBlockBecomesACurveEntity) {
  const std::string Text =
      "[TCurve]\r\nOrder=4\r\nNumPoints=4\r\n 0 0 0\r\n 1 0 1\r\n 2 0 1\r\n 3 0 0\r\n"
      "NumConstraints=1\r\nTStraightModifier\r\n FirstIndex=0\r\n LastIndex=2\r\nName=Sheer\r\n\r\n";
  TConsoleLines Console;
  std::istringstream In(Text);
  Doc.ReadDataFromFile(In);
  ASSERT_EQ(Doc.Count(), 1) << "no TCurve entity stays";
  auto* C = dynamic_cast<TGeoWiroCurve*>(Doc.GetObject(0));
  ASSERT_NE(C, nullptr);
  EXPECT_EQ(C->GetName(), "Sheer");
  EXPECT_EQ(C->WiroCurve().Name(), "Sheer");
  ASSERT_EQ(C->WiroCurve().Constraints()->Count(), 1);
  EXPECT_EQ(C->WiroCurve().Constraints()->Constraint(0)->ClassName(), std::string("TStraightConstraint"));
  C->WiroCurve().Update();
  EXPECT_DOUBLE_EQ(C->WiroCurve().GetPoint(1)->Z, 0.5) << "the straight run holds point 1 on the chord";
  EXPECT_DOUBLE_EQ(C->WiroCurve().GetPoint(3)->X, 3);
  EXPECT_TRUE(Console.Has("Old format WiroCurve Loaded"));
  EXPECT_TRUE(Console.Has("Old format WiroCurve sucessfully imported"));
}

TEST_F(WiroEntities, AnEarlierCurveNeverHandedOverIsFreedWithAConsoleLine) {
  TConsoleLines Console;
  {
    TGeoOldCurveLoader Loader;
    std::istringstream In("Order=4\nNumPoints=2\n 0 0 0\n 1 0 0\nNumConstraints=0\nName=Lost\n");
    Loader.Load(In);
    ASSERT_NE(Loader.Curve(), nullptr);
    EXPECT_FALSE(Loader.RequiresPurge());
  }
  EXPECT_TRUE(Console.Has("Old format WiroCurve not imported properly"));
}

TEST_F(WiroEntities, SurfaceBlockWritesShownCurvesOnlyWhenShownAndReadsThemBack) {
  TGeoWiroSurface* S = AddSurface({AddStation("A", 0), AddStation("B", 5)});
  ASSERT_NE(S, nullptr);
  EXPECT_EQ(Saved(*S).find("DrawCurves"), std::string::npos);
  S->SetDrawCurves(true);
  const std::string Text = Saved(*S);
  EXPECT_NE(Text.find("DrawCurves=TRUE\r\n"), std::string::npos);
  TGeoWiroSurface Read;
  std::istringstream In(Text.substr(Text.find('\n') + 1));
  Read.Load(In);
  EXPECT_TRUE(Read.DrawCurves());
  EXPECT_FALSE(Read.DrawBlends());
  EXPECT_EQ(Read.GetName(), S->GetName());
  EXPECT_EQ(Read.Surface().Curves().Count(), 2);
}

TEST_F(WiroEntities, DeletingADefinitionCurveEntityDropsItFromTheSurface) {
  TGeoWiroCurve* A = AddStation("A", 0);
  TGeoWiroCurve* B = AddStation("B", 5);
  TGeoWiroCurve* C = AddStation("C", 10);
  TGeoWiroSurface* S = AddSurface({A, B, C});
  ASSERT_EQ(S->GetChildCount(), 3);
  EXPECT_EQ(S->GetChildren(1), B);
  Doc.Delete(B);
  EXPECT_EQ(S->GetChildCount(), 2);
  EXPECT_EQ(S->GetChildren(1), C);
  // The net now runs through the two that are left: its first and last rows are their polygons.
  auto* Net = static_cast<TBSplineSurface*>(S->PolySurface());
  EXPECT_EQ(Net->NumU(), 2);
  EXPECT_NO_THROW(S->EvaluateHydrostatics(WaterplaneAtDraught(1)));
  // With one curve left there is no surface: it is not measured as an empty one.
  Doc.Delete(C);
  try {
    S->EvaluateHydrostatics(WaterplaneAtDraught(1));
    ADD_FAILURE() << "a surface through one curve answered";
  } catch (const std::exception& E) {
    EXPECT_EQ(S->GetName() + " was not generated", std::string(E.what()));
  }
}

TEST_F(WiroEntities, OnlyCurvesThatCanJoinAreOffered) {
  TGeoWiroCurve* A = AddStation("A", 0);
  TGeoWiroCurve* B = AddStation("B", 5);
  AddStation("C", 10);
  TGeoWiroSurface* S = AddSurface({A, B});
  EXPECT_EQ(S->AddableCurveNames(), std::vector<std::string>{"C"});
  EXPECT_FALSE(S->AddCurve("A")) << "a definition curve already";
  EXPECT_FALSE(S->AddCurve("Nothing"));
  EXPECT_TRUE(S->AddCurve("c"));
  EXPECT_TRUE(S->AddableCurveNames().empty());
  EXPECT_TRUE(S->DeleteCurve("B"));
  EXPECT_FALSE(S->DeleteCurve("B"));
  EXPECT_EQ(S->GetChildCount(), 2);
}

TEST_F(WiroEntities, CreateWiroSurfaceIsOfferedForNothingOrOnlyCurvesSelected) {
  const struct {
    const TGeometryClassDescriptor& Class;
    const char* Caption;
  } Items[] = {{GeoWiroSurfaceClass(), "Create WiroSurface"}, {GeoWiroHullClass(), "Create WiroHull"}};
  for (const auto& Item : Items) {
    SCOPED_TRACE(Item.Caption);
    Doc.Clear();
    auto Offered = [&] {
      TGMenuItem Menu;
      Item.Class.PopUpMenu(Menu, Doc);
      for (int I = 0; I < Menu.Count(); ++I)
        if (Menu.Items(I)->Caption == Item.Caption) return true;
      return false;
    };
    EXPECT_TRUE(Offered()) << "nothing selected";
    TGeoWiroCurve* A = AddStation("A", 0);
    TGeoWiroCurve* B = AddStation("B", 5);
    A->SetSelected(true);
    B->SetSelected(true);
    EXPECT_TRUE(Offered());
    TGeometry* Line = Doc.Add(std::make_unique<TGeoPline>());
    Line->SetSelected(true);
    EXPECT_FALSE(Offered()) << "another class selected";
    Line->SetSelected(false);
    A->SetSelected(false);
  }
  EXPECT_EQ(TGeoWiroSurface::CreateEntityFromSelection(Doc), nullptr) << "one curve makes no surface";
  EXPECT_EQ(TGeoWiroHull::CreateEntityFromSelection(Doc), nullptr) << "one curve makes no hull";
}

// The definition curves of a surface entity by name, in order.
std::vector<std::string> CurveNames(const TGeoWiroSurface& S) {
  std::vector<std::string> Names;
  for (int I = 0; I < S.Surface().Curves().Count(); ++I) Names.push_back(S.Surface().Curves().GetCurve(I)->Name());
  return Names;
}

TEST_F(WiroEntities, AHullFromThreeSelectedCurvesTakesThemInListOrder) {
  TGeoWiroCurve* A = AddStation("A", 10);
  TGeoWiroCurve* B = AddStation("B", 5, 1.5);
  TGeoWiroCurve* C = AddStation("C", 0);
  AddStation("Spare", 20);
  Doc.SelectNone();
  for (TGeoWiroCurve* Curve : {C, A, B}) Curve->SetSelected(true);
  TGeoWiroHull* H = TGeoWiroHull::CreateEntityFromSelection(Doc);
  ASSERT_NE(H, nullptr);
  ASSERT_EQ(Doc.Count(), 5);
  EXPECT_EQ(Doc.GetObject(4), H);
  EXPECT_EQ(H->GetName(), "WiroHull1");
  EXPECT_EQ(CurveNames(*H), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_TRUE(H->Selected());
  EXPECT_EQ(Doc.NumSelected(), 1);
}

// Each creator takes the selected curves over, accepts only curves and makes its own kind of
// entity through the picks in picking order, never with fewer than two.
TEST_F(WiroEntities, CreatorsMakeTheirEntityThroughThePicksInPickingOrder) {
  const struct {
    bool Hull;
    const char* Operation;
    const char* Name;
  } Cases[] = {{false, "WiroSurface Creation", "WiroSurface1"}, {true, "WiroHull Creation", "WiroHull1"}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Operation);
    Doc.Clear();
    AddStation("A", 10);
    TGeoWiroCurve* B = AddStation("B", 5, 1.5);
    AddStation("C", 0);
    TGeometry* Line = Doc.Add(std::make_unique<TGeoPline>());
    Line->SetName("Line");
    Doc.SelectNone();
    B->SetSelected(true);
    Line->SetSelected(true);
    TGeoWiroSurfCreator* Creator = Case.Hull
                                       ? static_cast<TGeoWiroSurfCreator*>(CreateOperation<TGeoWiroHullCreator>(&Doc))
                                       : static_cast<TGeoWiroSurfCreator*>(CreateOperation<TGeoWiroSurfaceCreator>(&Doc));
    EXPECT_EQ(Creator->OperationName(), Case.Operation);
    EXPECT_EQ(Creator->MakesHull(), Case.Hull);
    ASSERT_EQ(Creator->SelectedObjects().Count(), 1) << "only the curve is taken over";
    EXPECT_FALSE(Creator->CanCreate());
    EXPECT_EQ(Creator->CreateEntity(), nullptr);
    EXPECT_FALSE(Creator->CompleteWithoutView()) << "one pick needs the view";
    EXPECT_EQ(Doc.Count(), 4);
    Creator->AddGeometry("Line");
    Creator->AddGeometry("c");
    Creator->AddGeometry("A");
    Creator->AddGeometry("B");
    ASSERT_EQ(Creator->SelectedObjects().Count(), 3);
    ASSERT_TRUE(Creator->CanCreate());
    TGeometry* Made = Creator->CreateEntity();
    ASSERT_NE(Made, nullptr);
    auto* S = dynamic_cast<TGeoWiroSurface*>(Made);
    ASSERT_NE(S, nullptr);
    EXPECT_EQ(dynamic_cast<TGeoWiroHull*>(Made) != nullptr, Case.Hull);
    EXPECT_EQ(S->GetName(), Case.Name);
    EXPECT_EQ(CurveNames(*S), (std::vector<std::string>{"B", "C", "A"}));
    EXPECT_TRUE(S->Selected());
    EXPECT_EQ(Doc.NumSelected(), 1);
    Doc.FreeEditors();
  }
}

TEST_F(WiroEntities, ABSplineConvertsToACurveWithItsPointsAndName) {
  auto Spline = std::make_unique<TGeoBSpline>();
  for (int I = 0; I < 4; ++I) Spline->BSpline().Add(I, I * I, 0);
  Spline->SetName("Chine");
  auto* Added = static_cast<TGeoBSpline*>(Doc.Add(std::move(Spline)));
  TGeometry* Converted = Added->ConvertToWiroCurve();
  auto* C = dynamic_cast<TGeoWiroCurve*>(Converted);
  ASSERT_NE(C, nullptr);
  EXPECT_EQ(Doc.Count(), 1);
  EXPECT_EQ(C->GetName(), "Chine");
  EXPECT_EQ(C->WiroCurve().Name(), "Chine");
  ASSERT_EQ(C->WiroCurve().Count(), 4);
  EXPECT_DOUBLE_EQ(C->WiroCurve().GetPoint(3)->Y, 9);
}

} // namespace wiro_entity_tests
} // namespace hulvane

namespace hulvane {
namespace wiro_entity_tests {

// The largest X of the evaluated surface, sampled finely (not the net's own numbers).
double SurfaceMaxX(TGeoWiroHull& H) {
  auto* S = static_cast<TBSplineSurface*>(H.PolySurface());
  S->CalcKnots();
  double Max = -1e30;
  for (int I = 0; I <= 100; ++I)
    for (int J = 0; J <= 100; ++J) Max = std::max(Max, S->Fuv(S->MinU() + S->dU() * I / 100, S->MinV() + S->dV() * J / 100).X);
  return Max;
}

class WiroHullEntity : public WiroEntities {
protected:
  TGeoWiroCurve* AddCurve(const std::string& Name, std::initializer_list<TMVector> Points) {
    auto C = std::make_unique<TGeoWiroCurve>();
    C->SetName(Name);
    for (const TMVector& P : Points) C->WiroCurve().Add(P.X, P.Y, P.Z);
    return static_cast<TGeoWiroCurve*>(Doc.Add(std::move(C)));
  }

  // A section at X of half breadth B: seven points from the keel round the bilge to the deck.
  TGeoWiroCurve* AddSection(const std::string& Name, double X, double B) {
    auto C = std::make_unique<TGeoWiroCurve>();
    C->SetName(Name);
    const double Ys[] = {0, 0.5, 0.9, 1, 1, 1, 1};
    const double Zs[] = {0, 0, 0.05, 0.25, 0.5, 0.75, 1};
    for (int I = 0; I < 7; ++I) C->WiroCurve().Add(X, B * Ys[I], 12 * Zs[I]);
    return static_cast<TGeoWiroCurve*>(Doc.Add(std::move(C)));
  }

  // A stem on the centre plane, a midship section and a transom, 100 long: a net the bulb
  // merges into.
  TGeoWiroHull* AddHull() {
    TGeoWiroCurve* A = AddSection("Bow", 100, 0);
    TGeoWiroCurve* B = AddSection("Mid", 50, 10);
    TGeoWiroCurve* C = AddSection("Stern", 0, 6);
    return HullThrough({A, B, C});
  }

  TGeoWiroHull* HullThrough(std::initializer_list<TGeoWiroCurve*> Curves) {
    Doc.SelectNone();
    for (TGeoWiroCurve* Curve : Curves) Curve->SetSelected(true);
    return TGeoWiroHull::CreateEntityFromSelection(Doc);
  }

  // Seven sections (bow, entrance, the middle body's forward end, midship, its aft end, run,
  // transom): the middle body's ends are panel breaks, so the rows form the three panels of
  // entrance, parallel middle body and run, with a volume control in each end panel; the ends are
  // offset copies of the midship section, which gives each end panel a flat tangent control too.
  TGeoWiroHull* AddThreePanelHull() {
    const struct {
      const char* Name;
      double X, B;
      TSurfaceOperation Operation;
    } Stations[] = {{"S1", 110, 0, soControl}, {"S2", 92, 5.6, soTangent}, {"S3", 72, 8, soPanelBreak},
                    {"S4", 55, 8, soControl},  {"S5", 38, 8, soPanelBreak},  {"S6", 17, 6, soTangent},
                    {"S7", 0, 4, soControl}};
    std::vector<TGeoWiroCurve*> Curves;
    for (const auto& S : Stations) {
      Curves.push_back(AddSection(S.Name, S.X, S.B));
      Curves.back()->WiroCurve().SetSurfaceOperation(S.Operation);
    }
    for (int End : {2, 4}) OffsetConstraintKind().AddConstraint(Curves[End]->WiroCurve(), &Curves[3]->WiroCurve(), omX);
    Doc.SelectNone();
    for (TGeoWiroCurve* Curve : Curves) Curve->SetSelected(true);
    return TGeoWiroHull::CreateEntityFromSelection(Doc);
  }

  TGeoWiroHull* AddBoxyHull() {
    TGeoWiroCurve* A = AddStation("A", 0);
    TGeoWiroCurve* B = AddStation("B", 5, 1.5);
    TGeoWiroCurve* C = AddStation("C", 10);
    Doc.SelectNone();
    for (TGeoWiroCurve* Curve : {A, B, C}) Curve->SetSelected(true);
    return TGeoWiroHull::CreateEntityFromSelection(Doc);
  }
};

// Each panel tag sets its own bulb dimension; the bulb shows the change at once while the hull
// keeps its surface until "Update Surface", and each edit is one undo step.
TEST_F(WiroHullEntity, BulbEditsReachTheHullOnUpdateSurfaceEachOneUndoStep) {
  TGeoWiroHull* H = AddHull();
  ASSERT_NE(H, nullptr);
  const double Plain = SurfaceMaxX(*H);
  H->EditApplyBulb(true);
  const double Length = H->Hull().Bulb().BulbLength();
  // The nose is an inner control point: the surface stops a little short of it.
  const double WithBulb = SurfaceMaxX(*H);
  EXPECT_GT(WithBulb, Plain + 0.9 * Length) << "the applied bulb stands ahead of the stem";
  EXPECT_LT(WithBulb, Plain + Length + 1e-9);

  Doc.UndoManager()->Clear();
  ASSERT_TRUE(H->EditBulb(1001, Length + 0.5));
  EXPECT_DOUBLE_EQ(H->Hull().Bulb().BulbLength(), Length + 0.5);
  EXPECT_TRUE(H->Hull().Updated()) << "no regeneration before Update Surface";
  EXPECT_NEAR(SurfaceMaxX(*H), WithBulb, 1e-9);
  H->UpdateSurface();
  EXPECT_NEAR(SurfaceMaxX(*H) - WithBulb, 0.5, 0.02) << "the nose half a metre further forward";
  ASSERT_TRUE(Doc.CanUndo());
  Doc.Undo();
  EXPECT_FALSE(Doc.CanUndo()) << "one edit, one undo step";
  auto* Back = dynamic_cast<TGeoWiroHull*>(Doc.GetObjectByName("WiroHull1"));
  ASSERT_NE(Back, nullptr);
  EXPECT_DOUBLE_EQ(Back->Hull().Bulb().BulbLength(), Length);

  const struct {
    int Tag;
    double (*Get)(const TWiroBulb&);
  } Tags[] = {{1001, [](const TWiroBulb& B) { return B.BulbLength(); }},
              {1002, [](const TWiroBulb& B) { return B.TailLength(); }},
              {1003, [](const TWiroBulb& B) { return B.TailBeam(); }},
              {1004, [](const TWiroBulb& B) { return B.Beam(); }},
              {1005, [](const TWiroBulb& B) { return B.PointHeight(); }},
              {1006, [](const TWiroBulb& B) { return B.TailHeight(); }},
              {1007, [](const TWiroBulb& B) { return B.BarWidth(); }},
              {1008, [](const TWiroBulb& B) { return B.BeamPointSeparation(); }},
              {1009, [](const TWiroBulb& B) { return B.SoftNose(); }}};
  double Value = 0.35;
  for (const auto& T : Tags) {
    SCOPED_TRACE(T.Tag);
    Value += 0.1;
    ASSERT_TRUE(Back->EditBulb(T.Tag, Value));
    EXPECT_DOUBLE_EQ(T.Get(Back->Hull().Bulb()), Value);
    EXPECT_DOUBLE_EQ(Back->BulbValue(T.Tag), Value);
  }
  EXPECT_FALSE(Back->EditBulb(1010, 1));
  EXPECT_FALSE(Back->EditBulb(1000, 1));
}

// A panel edit of a form parameter reshapes the hull in one undo step; the value it has already
// pushes nothing.
TEST_F(WiroHullEntity, AParameterEditReshapesTheHullInOneUndoStep) {
  TGeoWiroHull* H = AddHull();
  ASSERT_NE(H, nullptr);
  H->Hull().Update();
  const double Lbp = H->Hull().Parameters().GetValueByName("LBP");
  Doc.UndoManager()->Clear();
  EXPECT_EQ(H->EditParameter("LBP", Lbp), "");
  EXPECT_FALSE(Doc.CanUndo()) << "an unchanged value is no edit";
  EXPECT_EQ(H->EditParameter("LBP", 110), "");
  EXPECT_NEAR(SurfaceMaxX(*H), 110, 1e-3) << "the hull runs from 0 to the new length";
  ASSERT_TRUE(Doc.CanUndo());
  EXPECT_NE(H->EditParameter("NoSuchThing", 1), "");
  EXPECT_NE(H->EditParameter("DISP", 1), "") << "no volume controls: refused";
}

// "Show Bulb Surface" is offered only while the bulb is applied; the flag is written only when
// set and read back.
TEST_F(WiroHullEntity, TheBulbSurfaceFlagIsAMenuItemAndABlockLine) {
  TGeoWiroHull* H = AddHull();
  ASSERT_NE(H, nullptr);
  H->CreateObjectMenu();
  TGMenuItem* Menu = H->CurrentObjectMenu();
  ASSERT_NE(Menu, nullptr);
  TGMenuItem* Item = nullptr;
  for (int I = 0; I < Menu->Count(); ++I)
    if (Menu->Items(I)->Caption == "Show Bulb Surface") Item = Menu->Items(I);
  ASSERT_NE(Item, nullptr);
  H->UpdateObjectMenu(*Menu);
  EXPECT_FALSE(Item->Enabled);
  EXPECT_EQ(Saved(*H).find("DrawBulb"), std::string::npos);
  H->EditApplyBulb(true);
  H->SetDrawBulb(true);
  H->UpdateObjectMenu(*Menu);
  EXPECT_TRUE(Item->Enabled);
  EXPECT_TRUE(Item->Checked);
  const std::string Text = Saved(*H);
  EXPECT_NE(Text.find("DrawBulb=TRUE\r\n"), std::string::npos);
  TGeometryList Other;
  auto* Read = static_cast<TGeoWiroHull*>(Other.Add(std::make_unique<TGeoWiroHull>()));
  std::istringstream In(Text.substr(Text.find('\n') + 1));
  Read->Load(In);
  EXPECT_TRUE(Read->DrawBulb());
  EXPECT_TRUE(Read->Hull().MorphBulb());
}

// A net too coarse at the stem for the bulb's rows keeps its plain surface and says so on the
// console; drawing and updating go on.
TEST_F(WiroHullEntity, ABulbTheNetCannotTakeLeavesThePlainHullWithAConsoleLine) {
  TGeoWiroHull* H = AddBoxyHull();
  ASSERT_NE(H, nullptr);
  const double Plain = SurfaceMaxX(*H);
  TConsoleLines Console;
  EXPECT_NO_THROW(H->EditApplyBulb(true));
  EXPECT_NO_THROW(EXPECT_NEAR(SurfaceMaxX(*H), Plain, 1e-9));
  EXPECT_TRUE(std::any_of(Console.Lines.begin(), Console.Lines.end(), [](const std::string& L) {
    return L.starts_with("Error: The bulb cannot be merged into WiroHull1");
  }));
}

// While one of its definition curves is dragged the hull offers nothing to snap to; while another
// curve is dragged its net points are offered.
TEST_F(WiroHullEntity, ADraggedDefinitionCurveFindsNoSnapPointOnItsHull) {
  TGeoWiroHull* H = AddHull();
  ASSERT_NE(H, nullptr);
  TGeoWiroCurve* Spare = AddSection("Spare", 150, 3);
  auto* Mid = dynamic_cast<TGeoWiroCurve*>(Doc.GetObjectByName("Mid"));
  ASSERT_NE(Mid, nullptr);
  auto* Net = static_cast<TBSplineSurface*>(H->PolySurface());
  const TRPoint& Corner = *Net->GetPoint(0, 0);
  hulvane::testing::RecordingGraphics View;
  View.Scale = 1;
  View.OriginY = 200;
  const TPoint At = View.WorldToScreen(Corner.X, Corner.Y, Corner.Z);
  for (TGeoWiroCurve* Dragged : {Mid, Spare}) {
    SCOPED_TRACE(Dragged->GetName());
    TGeometrySnapInfo Info(At, TMVector{Corner.X, Corner.Y, Corner.Z}, Dragged, View);
    Info.SetSnapOptions(TGeometrySnapOptions{stPoint});
    H->DoSnapInfo(Info);
    EXPECT_EQ(Info.Snapped(), Dragged == Spare);
    EXPECT_EQ(Info.SnapObject(), Dragged == Spare ? static_cast<TGeometry*>(H) : nullptr);
  }
}

// The hull's control net, row by row.
std::vector<TMVector> NetPoints(TGeoWiroHull& H) {
  auto* Net = static_cast<TBSplineSurface*>(H.PolySurface());
  std::vector<TMVector> Points;
  for (int U = 0; U < Net->NumU(); ++U)
    for (int V = 0; V < Net->NumV(); ++V) {
      const TRPoint& P = *Net->GetPoint(U, V);
      Points.push_back({P.X, P.Y, P.Z});
    }
  return Points;
}

// A form parameter whose edit needs something the hull lacks (the three panels, or the control
// curve it sets) keeps the value given and says on the console that it has no effect; on a hull
// that has it the edit acts and nothing is said.
TEST_F(WiroHullEntity, AParameterWithNothingToActOnIsStoredWithAWarning) {
  TGeoWiroHull* Three = AddThreePanelHull();
  ASSERT_NE(Three, nullptr);
  Three->SetName("Three");
  TGeoWiroHull* One = AddHull();
  ASSERT_NE(One, nullptr);
  One->SetName("One");
  Three->Hull().Update();
  One->Hull().Update();
  ASSERT_EQ(Three->Hull().Panels().Count(), 3);
  ASSERT_NE(Three->Hull().EntranceTangentControl(), nullptr);
  ASSERT_NE(Three->Hull().RunTangentControl(), nullptr);
  ASSERT_EQ(One->Hull().Panels().Count(), 1);

  // The value the edit gives, how to read what it acted on on the hull that has it, and the
  // reason the other hull gives.
  using TAct = double (*)(TWiroHull&);
  const struct {
    const char* Name;
    double Value;
    TAct Acted;
    const char* Reason;
  } Cases[] = {
      {"TangentF%", 35, [](TWiroHull& H) { return H.EntranceTangentControl()->Percentage(); },
       "the hull has no entrance tangent control"},
      {"TangentA%", 45, [](TWiroHull& H) { return H.RunTangentControl()->Percentage(); },
       "the hull has no run tangent control"},
      {"VolumeF%", 70, [](TWiroHull& H) { return 100 * H.EntranceVolumeControl()->Control(); },
       "the hull has no entrance volume control"},
      {"VolumeA%", 30, [](TWiroHull& H) { return 100 * H.RunVolumeControl()->Control(); },
       "the hull has no run volume control"},
      {"PMB", 38, [](TWiroHull& H) {
         H.Update();
         return H.Parameters().GetValueByName("PMB");
       },
       "the hull has not the three panels of entrance, parallel middle body and run"},
  };
  for (const auto& C : Cases) {
    for (TGeoWiroHull* E : {Three, One}) {
      SCOPED_TRACE(std::string(C.Name) + " on " + E->GetName());
      TWiroHull& H = E->Hull();
      H.Update();
      const std::vector<TMVector> Before = NetPoints(*E);
      TConsoleLines Console;
      EXPECT_EQ(E->EditParameter(C.Name, C.Value), "") << "not refused";
      const std::string Warning =
          "Warning: " + std::string(C.Name) + " has no effect on " + E->GetName() + ": " + C.Reason;
      if (E == Three) {
        EXPECT_NEAR(C.Acted(H), C.Value, 1e-9);
        EXPECT_FALSE(Console.Has(Warning));
        EXPECT_EQ(E->WithoutEffect(C.Name), "");
      } else {
        EXPECT_EQ(H.Parameters().GetValueByName(C.Name), C.Value) << "the value is stored";
        EXPECT_TRUE(Console.Has(Warning)) << (Console.Lines.empty() ? "" : Console.Lines.back());
        const std::vector<TMVector> After = NetPoints(*E);
        ASSERT_EQ(After.size(), Before.size());
        for (size_t I = 0; I < After.size(); ++I)
          EXPECT_TRUE(After[I].X == Before[I].X && After[I].Y == Before[I].Y && After[I].Z == Before[I].Z)
              << "net point " << I << " moved";
      }
    }
  }
  // The side deck running to the stern leaves "PD" nothing to move (there is no "PDA").
  EXPECT_EQ(One->WithoutEffect("PD"), "PD has no effect on One: the hull has not the three panels of entrance, "
                                       "parallel middle body and run");
  EXPECT_EQ(Three->WithoutEffect("PD"), "");
  EXPECT_EQ(One->WithoutEffect("LBP"), "") << "the length acts on any hull";
}

// The object menus carry their items in the order and with the captions the program uses
// throughout: the hull shows its rows under "Show Curves", the surface under "Show Construction
// Curves"; "Show Calculation Sections" is ticked while they are drawn.
TEST_F(WiroHullEntity, ObjectMenusOfSurfaceAndHull) {
  TGeoWiroHull* Hull = AddHull();
  ASSERT_NE(Hull, nullptr);
  TGeoWiroSurface* Surface = AddSurface({AddStation("S1", 0), AddStation("S2", 5), AddStation("S3", 10)});
  ASSERT_NE(Surface, nullptr);
  const std::vector<std::string> Common = {"-", "Convert to Mesh", "Convert to BSpline Surface", "-",
                                           "Extract Contours", "Create Polygon Mesh", "Create Calculation Sections", "-"};
  const std::vector<std::string> Tail = {"-", "Show Outline", "Show Parameters", "Show Contours",
                                         "Show Calculation Sections"};
  for (TGeoWiroSurface* E : {static_cast<TGeoWiroSurface*>(Hull), Surface}) {
    SCOPED_TRACE(E->GetName());
    std::vector<std::string> Expected = Common;
    if (E == Hull)
      Expected.insert(Expected.end(), {"Show Curves", "Show Blends", "Show Bulb Surface"});
    else
      Expected.insert(Expected.end(), {"Show Construction Curves", "Show Blends"});
    Expected.insert(Expected.end(), Tail.begin(), Tail.end());
    E->CreateObjectMenu();
    TGMenuItem* Menu = E->CurrentObjectMenu();
    ASSERT_NE(Menu, nullptr);
    std::vector<std::string> Captions;
    TGMenuItem* Sections = nullptr;
    for (int I = 0; I < Menu->Count(); ++I) {
      Captions.push_back(Menu->Items(I)->Caption);
      if (Captions.back() == "Show Calculation Sections") Sections = Menu->Items(I);
    }
    const auto From = std::find(Captions.begin(), Captions.end(), "Convert to Mesh");
    ASSERT_NE(From, Captions.end());
    ASSERT_GE(Captions.end() - From, std::ptrdiff_t(Expected.size()));
    // The entity's own items after the surface entity's, then the analysis submenu and "Mirrored".
    EXPECT_EQ(std::vector<std::string>(From - 1, From - 1 + Expected.size()), Expected);
    EXPECT_EQ(Captions.back(), "Mirrored");
    EXPECT_EQ(Captions.end() - (From - 1), std::ptrdiff_t(Expected.size() + 2));
    ASSERT_NE(Sections, nullptr);
    E->SetDrawCalculationSections(true);
    E->UpdateObjectMenu(*Menu);
    EXPECT_TRUE(Sections->Checked);
    E->SetDrawCalculationSections(false);
    E->UpdateObjectMenu(*Menu);
    EXPECT_FALSE(Sections->Checked);
  }
}

// On the document's seven-station hull an entrance volume factor of 90 moves the entrance volume
// control and the displacement, measured against an integral of the hull's surface computed here;
// saved and reopened the hull reads 90 and displaces as much.
// A length of 0 is refused before it scales the definition curves to nothing. A hull whose
// generation fails all the same (its rows left without points) is not measured: its members fail
// naming it instead of answering from the net before, and the update at the end of the change
// reports the failure once instead of passing it on (which ended the program when the document
// closed).
TEST_F(WiroHullEntity, AHullWhoseGenerationFailsIsNotMeasured) {
  TGeometryInterface Seven;
  Seven.LoadFromFile(std::string(HULVANE_TEST_DATA) + "/batch/document/wirohull_seven.geo");
  auto* H = dynamic_cast<TGeoWiroHull*>(Seven.GetObjectByName("H"));
  ASSERT_NE(H, nullptr);
  const double Volume = H->GetHydrostatics().Volume;
  ASSERT_GT(Volume, 0);
  const double Lbp = H->Hull().Parameters().GetValueByName("LBP");
  EXPECT_EQ(H->EditParameter("LBP", 0), "LBP 0.000 refused on H: it must be more than 0");
  EXPECT_DOUBLE_EQ(H->Hull().Parameters().GetValueByName("LBP"), Lbp);
  EXPECT_NEAR(H->GetHydrostatics().Volume, Volume, 1e-9 * Volume);

  H->Hull().Parameters().SetValueByName("LBP", 0);
  const auto ExpectNotGenerated = [&](const std::function<void()>& AMeasure, const char* AWhat) {
    try {
      AMeasure();
      ADD_FAILURE() << AWhat << " answered";
    } catch (const std::exception& E) {
      EXPECT_EQ("H was not generated", std::string(E.what())) << AWhat;
    }
  };
  ExpectNotGenerated([&] { H->GetHydrostatics(); }, "the hydrostatics");
  ExpectNotGenerated([&] { H->GetSectionArea(); }, "the section areas");
  ExpectNotGenerated([&] { H->GetCalculationSections(); }, "the calculation sections");
  ExpectNotGenerated([&] { H->EvaluateHydrostatics(WaterplaneAtDraught(3)); }, "the hydrostatics at 3 m");
  ExpectNotGenerated([&] { H->EvaluateSectionArea(WaterplaneAtDraught(3)); }, "the section areas at 3 m");

  TConsoleLines Console;
  const auto Errors = [&] {
    return std::count_if(Console.Lines.begin(), Console.Lines.end(),
                         [](const std::string& L) { return L.starts_with("Error: H was not generated"); });
  };
  H->GeometryChange(false);
  EXPECT_NO_THROW(H->Update(false));
  EXPECT_EQ(Errors(), 1);
  H->GeometryChange(false);
  EXPECT_NO_THROW(H->Update(false));
  EXPECT_EQ(Errors(), 1) << "a repaint does not try the failed generation again";
  EXPECT_NO_THROW(Seven.Clear());
}

TEST_F(WiroHullEntity, TheEntranceVolumeFactorChangesTheDisplacementAndIsKept) {
  const std::string Source = std::string(HULVANE_TEST_DATA) + "/batch/document/wirohull_seven.geo";
  TGeometryInterface Seven;
  Seven.LoadFromFile(Source);
  auto* E = dynamic_cast<TGeoWiroHull*>(Seven.GetObjectByName("H"));
  ASSERT_NE(E, nullptr);
  TWiroHull& H = E->Hull();
  H.Update();
  ASSERT_NE(H.EntranceVolumeControl(), nullptr);
  const double Draught = H.Parameters().GetValueByName("Draught");
  auto Measured = [&](TWiroHull& Of) {
    Of.Update();
    return VolumeToDisplacement(hulvane::testing::IntegrateBelow(Of.Surface(), Draught).Volume);
  };
  const double Before = H.Parameters().GetValueByName("DISP");
  const double MeasuredBefore = Measured(H);
  EXPECT_NEAR(H.EntranceVolumeControl()->Control(), 0.4, 1e-12) << "the stored factor reached the control";

  TConsoleLines Console;
  EXPECT_EQ(E->EditParameter("VolumeF%", 90), "");
  EXPECT_TRUE(std::none_of(Console.Lines.begin(), Console.Lines.end(),
                           [](const std::string& L) { return L.starts_with("Warning"); }));
  ASSERT_NE(H.EntranceVolumeControl(), nullptr);
  EXPECT_NEAR(H.EntranceVolumeControl()->Control(), 0.9, 1e-12);
  const double After = H.Parameters().GetValueByName("DISP");
  const double MeasuredAfter = Measured(H);
  EXPECT_NEAR(H.Parameters().GetValueByName("VolumeF%"), 90, 1e-9);
  // A fuller entrance displaces more; the hull's own figure and the integral agree on both
  // forms and on the difference between them.
  EXPECT_GT(MeasuredAfter - MeasuredBefore, 5);
  EXPECT_NEAR(Before, MeasuredBefore, 0.01 * MeasuredBefore);
  EXPECT_NEAR(After, MeasuredAfter, 0.01 * MeasuredAfter);
  EXPECT_NEAR(After - Before, MeasuredAfter - MeasuredBefore, 0.15 * (MeasuredAfter - MeasuredBefore));

  const std::string Saved =
      (std::filesystem::temp_directory_path() / ("wirohull_volume_" + std::to_string(::getpid()) + ".geo")).string();
  Seven.SaveToFile(Saved);
  TGeometryInterface Reopened;
  Reopened.LoadFromFile(Saved);
  std::filesystem::remove(Saved);
  auto* R = dynamic_cast<TGeoWiroHull*>(Reopened.GetObjectByName("H"));
  ASSERT_NE(R, nullptr);
  R->Hull().Update();
  EXPECT_NEAR(R->Hull().Parameters().GetValueByName("VolumeF%"), 90, 1e-9);
  ASSERT_NE(R->Hull().EntranceVolumeControl(), nullptr);
  EXPECT_NEAR(R->Hull().EntranceVolumeControl()->Control(), 0.9, 1e-12);
  EXPECT_NEAR(R->Hull().Parameters().GetValueByName("DISP"), After, 1e-6 * After);
  EXPECT_NEAR(Measured(R->Hull()), MeasuredAfter, 1e-6 * MeasuredAfter);
  // The same net: the curves are written with six decimals.
  const std::vector<TMVector> Net = NetPoints(*E), Again = NetPoints(*R);
  ASSERT_EQ(Again.size(), Net.size());
  for (size_t I = 0; I < Net.size(); ++I) {
    EXPECT_NEAR(Again[I].X, Net[I].X, 1e-5) << I;
    EXPECT_NEAR(Again[I].Y, Net[I].Y, 1e-5) << I;
    EXPECT_NEAR(Again[I].Z, Net[I].Z, 1e-5) << I;
  }
}

} // namespace wiro_entity_tests
} // namespace hulvane
