// The constraint-driven curve and surface entities in a document: names shared with their nodes,
// point deletion, the directions a drag may take under each constraint, the object menu's states,
// the earlier curve block, the surface's block keys, its definition curves as entities come and go,
// and the multiple-selection item that makes a surface.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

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
#include "kernel/BSpline.h"
#include "kernel/BSplineSurface.h"
#include "model/GeometryList.h"
#include "model/GeometryMenu.h"
#include "model/document/GeometryInterface.h"
#include "model/document/UndoManager.h"
#include "model/operations/GeoEditDirections.h"
#include "model/GeometrySnapInfo.h"
#include "support/RecordingGraphics.h"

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

} // namespace wiro_entity_tests
} // namespace hulvane
