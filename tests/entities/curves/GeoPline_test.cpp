#include "entities/curves/GeoPline.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "entities/curves/CurveFixtures.h"
#include "foundation/TestSupport.h"
#include "model/GeometryClasses.h"
#include "model/operations/OperationFixtures.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

std::vector<TMVector> PointsOf(const TGeoPline& P) {
  std::vector<TMVector> Result;
  for (int I = 0; I < P.Polyline().Count(); ++I) {
    const TRPoint* Q = P.Polyline().GetPoint(I);
    Result.push_back({Q->X, Q->Y, Q->Z});
  }
  return Result;
}

void ExpectPoints(const TGeoPline& P, const std::vector<TMVector>& Expected) {
  const std::vector<TMVector> Got = PointsOf(P);
  ASSERT_EQ(Got.size(), Expected.size());
  for (size_t I = 0; I < Got.size(); ++I) {
    EXPECT_NEAR(Got[I].X, Expected[I].X, Tol) << I;
    EXPECT_NEAR(Got[I].Y, Expected[I].Y, Tol) << I;
    EXPECT_NEAR(Got[I].Z, Expected[I].Z, Tol) << I;
  }
}

class PlineWeld : public ::testing::Test, public CurveDocument {};

TEST_F(PlineWeld, TwoPolylinesJoinAtTheirNearestEnds) {
  struct Case {
    std::vector<TMVector> A, B, Expected;
  };
  const Case Cases[] = {
      {{{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {2, 0, 0}}, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}},
      {{{0, 0, 0}, {1, 0, 0}}, {{1.5, 0, 0}, {2, 0, 0}}, {{0, 0, 0}, {1, 0, 0}, {1.5, 0, 0}, {2, 0, 0}}},
      {{{5, 0, 0}, {1, 0, 0}}, {{0, 0, 0}, {-1, 0, 0}}, {{5, 0, 0}, {1, 0, 0}, {0, 0, 0}, {-1, 0, 0}}},
  };
  for (const Case& C : Cases) {
    Doc.Clear();
    auto* A = AddPline(Doc, {C.A[0], C.A[1]});
    A->SetName("A");
    AddPline(Doc, {C.B[0], C.B[1]});
    const std::vector<TGeometry*> New = WeldSelectedPolylines(Doc);
    ASSERT_EQ(New.size(), 1u);
    ASSERT_EQ(Doc.Count(), 1);
    // An entity made from several has no name of its own.
    EXPECT_NE(Doc.GetObject(0)->GetName(), "A");
    ExpectPoints(*static_cast<TGeoPline*>(Doc.GetObject(0)), C.Expected);
  }
}

TEST_F(PlineWeld, MultipleWithToleranceJoinsCloseEnds) {
  // Three polylines in a row; the gaps between them vary per case.
  struct Case {
    double Gap;
    int Polylines;
    int Points;
  };
  const Case Cases[] = {{0.00005, 1, 4}, {0.0005, 1, 6}, {0.002, 3, 6}};
  for (const Case& C : Cases) {
    Doc.Clear();
    AddPline(Doc, {{0, 0, 0}, {1, 0, 0}});
    AddPline(Doc, {{1 + C.Gap, 0, 0}, {2, 0, 0}});
    AddPline(Doc, {{2 + C.Gap, 0, 0}, {3, 0, 0}});
    WeldMultipleSelectedPolylines(Doc, 0.001);
    const std::vector<TGeoPline*> Plines = PlinesOf(Doc);
    ASSERT_EQ(static_cast<int>(Plines.size()), C.Polylines) << C.Gap;
    int Points = 0;
    for (TGeoPline* P : Plines) Points += P->Polyline().Count();
    EXPECT_EQ(Points, C.Points) << C.Gap;
  }
}

TEST_F(PlineWeld, ToleranceAskedThroughThePlatform) {
  AddPline(Doc, {{0, 0, 0}, {1, 0, 0}});
  AddPline(Doc, {{1.0005, 0, 0}, {2, 0, 0}});
  AddPline(Doc, {{5, 0, 0}, {6, 0, 0}});
  // The headless platform cancels the input box: nothing is welded.
  EXPECT_TRUE(WeldMultipleSelectedPolylinesWithTolerance(Doc).empty());
  EXPECT_EQ(Doc.Count(), 3);
}

TEST_F(PlineWeld, BreakAtVisualCrossingsSplitsBoth) {
  // B lies behind A (lower Z) and crosses it only as seen from above.
  AddPline(Doc, {{0, 0, 1}, {2, 0, 1}});
  AddPline(Doc, {{1, -1, -1}, {1, 1, -1}});
  const TMPlane Top = PlaneFromNormalAndPoint(TMVector{0, 0, -1}, TMVector{0, 0, 10});
  const std::vector<TGeometry*> New = BreakSelectedPolylinesAtCrossings(Doc, Top);
  ASSERT_EQ(New.size(), 4u);
  ExpectPoints(*static_cast<TGeoPline*>(New[0]), {{0, 0, 1}, {1, 0, 1}});
  ExpectPoints(*static_cast<TGeoPline*>(New[3]), {{1, 0, -1}, {1, 1, -1}});
}

TEST_F(PlineWeld, ReverseSelected) {
  AddPline(Doc, {{0, 0, 0}, {1, 0, 0}});
  AddPline(Doc, {{5, 0, 0}, {6, 0, 0}}, false);
  ReverseSelectedPolylines(Doc);
  ExpectPoints(*PlinesOf(Doc)[0], {{1, 0, 0}, {0, 0, 0}});
  ExpectPoints(*PlinesOf(Doc)[1], {{5, 0, 0}, {6, 0, 0}});
}

class PlineEntity : public ::testing::Test, public CurveDocument {};

TEST_F(PlineEntity, PurgeKeepsNamedPolylineWithPoints) {
  // A single point has empty bounds: only its name keeps it.
  TGeometry* Named = Doc.Add(MakePline({{1, 2, 3}}, "Keep"));
  Named->Update(true);
  EXPECT_FALSE(Named->RequiresPurge());
  auto Empty = std::make_unique<TGeoPline>();
  Empty->Update(true);
  EXPECT_TRUE(Empty->RequiresPurge());
  Doc.Run({"P = NEW polyline"});
  Doc.Purge();
  EXPECT_EQ(PlinesOf(Doc).size(), 2u);
}

TEST_F(PlineEntity, RegisteredAndMadeByTag) {
  EXPECT_TRUE(GeometryClasses().Contains(&GeoPlineClass()));
  EXPECT_EQ(GeometryClasses().GetClassByName("TPolyline"), &GeoPlineClass());
  TPolyline Data;
  Data.Add(1, 2, 3);
  std::unique_ptr<TGeometry> Made = MakeRegisteredEntity("TPolyline", Data);
  ASSERT_NE(Made, nullptr);
  EXPECT_EQ(static_cast<TGeoPline&>(*Made).Polyline().Count(), 1);
  // Classes of other libraries are only offered once registered.
  EXPECT_EQ(MakeRegisteredEntity("TNoSuchClass", Data), nullptr);
}

// What a polyline entity holds that assigning or copying carries: the points to the bit with
// their names and selection, the polyline's colours and tag, the entity's name, colour,
// selection, drawing switches, direction marks and whether its drawn polyline shows.
std::string Carried(TGeoPline& P) {
  std::ostringstream S;
  S.precision(17);
  const TPolyline& L = P.Polyline();
  for (int I = 0; I < L.Count(); ++I) {
    const TRPoint& Q = *L.GetPoint(I);
    S << Q.X << " " << Q.Y << " " << Q.Z << " " << Q.R << " " << Q.T << " " << Q.N << " [" << Q.Name << "] "
      << Q.Selected << "\n";
  }
  S << L.Filled() << L.Colored() << " " << L.FillColor() << " " << L.DrawColor() << " " << L.Tag() << " " << L.X()
    << "\n";
  S << P.GetName() << " " << P.Color() << " " << P.HasColor() << " " << P.Selected() << " "
    << P.State().Contains(gsCurveCurvature) << P.State().Contains(gsOutline) << " " << P.DrawDirection() << " "
    << P.Representation()->Visible();
  return S.str();
}

// Trading states leaves the entity as assigning the other would and the other as a copy of the
// entity would be, with the name look-up following; other kinds are not traded.
TEST_F(PlineEntity, ExchangeStateLeavesOneAsAssignedAndTheOtherAsACopy) {
  auto* Mine = static_cast<TGeoPline*>(Doc.Add(MakePline({{0.1, 0.2, 0.3}, {1.0 / 3, 2, 3}, {5, 6, 7.25}}, "Sheer")));
  Mine->SetColor(clRed);
  Mine->SetSelected(true);
  Mine->SetDrawCurveCurvature(true);
  Mine->SetDrawDirection(true);
  Mine->Polyline().SetTag(4);
  Mine->Polyline().GetPoint(1)->Name = "knuckle";
  // The other stands outside the document, as the copy an undo record keeps.
  std::unique_ptr<TGeoPline> Other = MakePline({{-1, -2, -3}, {0.7, 0.8, 1.0 / 7}}, "Keel");
  Other->Representation()->SetVisible(false);
  Other->Polyline().SetDrawColor(clBlue);
  std::unique_ptr<TGeometry> AsAssigned = Mine->Copy();
  AsAssigned->Assign(*Other);
  std::unique_ptr<TGeometry> AsCopied = Mine->Copy();
  const uint64_t Id = Mine->SerialId();
  ASSERT_TRUE(Mine->CanExchangeState(*Other));

  Mine->ExchangeState(*Other);
  EXPECT_EQ(Carried(*Mine), Carried(static_cast<TGeoPline&>(*AsAssigned)));
  EXPECT_EQ(Carried(*Other), Carried(static_cast<TGeoPline&>(*AsCopied)));
  EXPECT_EQ(Mine->SerialId(), Id);
  EXPECT_EQ(Doc.GetObjectByName("Keel"), Mine);
  EXPECT_EQ(Doc.GetObjectByName("Sheer"), nullptr);
  // The bounds follow the traded points once the entity is brought up to date.
  Mine->Invalidate();
  Mine->Update(false);
  EXPECT_EQ(Mine->BoundsBox().MinZ, -3);
  EXPECT_EQ(Mine->BoundsBox().MaxZ, 1.0 / 7);

  TGeometryClass BSplineClass = GeometryClasses().GetClassByName("TBSpline");
  ASSERT_NE(BSplineClass, nullptr);
  std::unique_ptr<TGeometry> BSpline = BSplineClass->Create();
  EXPECT_FALSE(Mine->CanExchangeState(*BSpline));
  EXPECT_FALSE(BSpline->CanExchangeState(*Mine));
}

TEST_F(PlineEntity, CopyAndTransform) {
  auto* P = static_cast<TGeoPline*>(Doc.Add(MakePline({{1, 2, 3}, {4, 5, 6}}, "C")));
  std::unique_ptr<TGeometry> Copy = P->Copy();
  ASSERT_NE(Copy, nullptr);
  ExpectPoints(static_cast<TGeoPline&>(*Copy), {{1, 2, 3}, {4, 5, 6}});
  P->Transform(TranslationMatrix(TMVector{1, 0, 0}));
  ExpectPoints(*P, {{2, 2, 3}, {5, 5, 6}});
}

// Moving every entity and undoing it gives the document back as it was, to the last digit of
// the saved text, with every entity still found by its name and its serial id; redoing gives the
// moved document again.
TEST_F(PlineEntity, MoveAllUndoAndRedoGiveBackEachStateExactly) {
  std::vector<TGeometry*> Added;
  for (int I = 0; I < 300; ++I)
    Added.push_back(Doc.Add(MakePline({{0.1 * I, 0.3, -0.7}, {1.0 / 3 + I, 2, 1e-9 * I}},
                                      I % 3 == 0 ? "P" + std::to_string(I) : I % 3 == 1 ? "Deck" : "")));
  auto Text = [this] {
    std::ostringstream S;
    Doc.WriteDataToFile(S);
    return S.str();
  };
  auto ExpectFound = [&] {
    for (TGeometry* G : Added) {
      ASSERT_EQ(Doc.FindBySerialId(G->SerialId()), G);
      if (G->HasName()) {
        ASSERT_EQ(Doc.GetObjectByName(G->GetName()), G) << G->GetName();
      }
    }
  };
  const std::string Before = Text();
  Doc.SelectAll();
  Doc.Transform(TranslationMatrix(0.25, -1.5, 1.0 / 7), false);
  const std::string Moved = Text();
  ASSERT_NE(Moved, Before);
  ExpectFound();
  for (int Round = 0; Round < 2; ++Round) {
    Doc.Undo();
    EXPECT_EQ(Text(), Before);
    ExpectFound();
    Doc.Redo();
    EXPECT_EQ(Text(), Moved);
    ExpectFound();
  }
}

// The undo texts name each polyline as it was in the state a record holds, through moves that
// trade states with their records and a rename between them, undone and redone twice over.
TEST_F(PlineEntity, UndoTextsNameThePolylineOfEachTradedState) {
  TGeometry* P = Doc.Add(MakePline({{0, 0, 0}, {1, 2, 0}}, "Fore"));
  Doc.Add(MakePline({{0, 1, 0}, {1, 3, 0}}, "Aft"));
  Doc.UndoManager()->Clear();
  Doc.SelectAll();
  Doc.Transform(TranslationMatrix(0, 0, 1), false);
  P->SetName("Stem");
  Doc.Transform(TranslationMatrix(0, 0, 2), false);
  auto Texts = [this] {
    TUndoStrings Undo, Redo;
    Doc.UndoManager()->UndoStackDefinition(Undo);
    Doc.UndoManager()->RedoStackDefinition(Redo);
    Undo.push_back("|");
    Undo.insert(Undo.end(), Redo.begin(), Redo.end());
    return Undo;
  };
  auto Group = [](const char* First, const char* Second) {
    return TUndoStrings{"UndoGroup(2)", std::string("   Change TGeoPline.") + First,
                        std::string("   Change TGeoPline.") + Second};
  };
  auto Join = [](std::initializer_list<TUndoStrings> Parts) {
    TUndoStrings All;
    for (const TUndoStrings& Part : Parts) All.insert(All.end(), Part.begin(), Part.end());
    return All;
  };
  // A group's opposite lists its records the other way round.
  const TUndoStrings Bar = {"|"};
  const TUndoStrings Moved = Group("Fore", "Aft"), Renamed = {"Change TGeoPline.Fore"},
                     MovedAgain = Group("Stem", "Aft");
  const TUndoStrings RedoMoved = Group("Aft", "Fore"), RedoRenamed = {"Change TGeoPline.Stem"},
                     RedoMovedAgain = Group("Aft", "Stem");
  const TUndoStrings States[] = {Join({Bar, RedoMovedAgain, RedoRenamed, RedoMoved}),
                                 Join({Moved, Bar, RedoMovedAgain, RedoRenamed}),
                                 Join({Moved, Renamed, Bar, RedoMovedAgain}), Join({Moved, Renamed, MovedAgain, Bar})};
  for (int Round = 0; Round < 2; ++Round) {
    EXPECT_EQ(Texts(), States[3]);
    for (int Step = 2; Step >= 0; --Step) {
      Doc.Undo();
      EXPECT_EQ(Texts(), States[Step]) << "undo to " << Step;
    }
    EXPECT_EQ(P->GetName(), "Fore");
    for (int Step = 1; Step <= 3; ++Step) {
      Doc.Redo();
      EXPECT_EQ(Texts(), States[Step]) << "redo to " << Step;
    }
    EXPECT_EQ(P->GetName(), "Stem");
  }
}

// What is drawn and picked, the entity's cached drawn polyline and the box made from it, follows
// a move, its undo and its redo: the cache is rebuilt from the restored points, and a copy made
// for undo that was never drawn takes nothing stale into the entity.
TEST_F(PlineEntity, DrawnShapeAndBoxFollowUndoAndRedo) {
  TGeometry* P = Doc.Add(MakePline({{0, 0, 0}, {1, 2, 0}, {3, 2, 1}}, "D"));
  auto Drawn = [P] {
    std::vector<TMVector> Result;
    for (int I = 0; I < P->GetNumPoints(); ++I) {
      const TRPoint* Q = P->GetPointObject(I);
      Result.push_back({Q->X, Q->Y, Q->Z});
    }
    return Result;
  };
  auto Expect = [&](const std::vector<TMVector>& Expected, double Shift) {
    const std::vector<TMVector> Got = Drawn();
    ASSERT_EQ(Got.size(), Expected.size());
    for (size_t I = 0; I < Got.size(); ++I) {
      // Restored exactly; moved up to the rounding of the densified points.
      EXPECT_NEAR(Got[I].X, Expected[I].X, Shift == 0 ? 0 : 1e-12) << I;
      EXPECT_NEAR(Got[I].Y, Expected[I].Y, Shift == 0 ? 0 : 1e-12) << I;
      EXPECT_NEAR(Got[I].Z, Expected[I].Z + Shift, Shift == 0 ? 0 : 1e-12) << I;
    }
    const TMaxMin& Box = P->BoundsBox();
    EXPECT_NEAR(Box.MinZ, Shift, 1e-12);
    EXPECT_NEAR(Box.MaxZ, 1 + Shift, 1e-12);
    EXPECT_NEAR(Box.MaxX, 3, 1e-12);
  };
  const std::vector<TMVector> Before = Drawn();
  // The drawn polyline is denser than the three points, and runs through them.
  ASSERT_GT(Before.size(), 3u);
  Expect(Before, 0);
  Doc.SelectAll();
  Doc.Transform(TranslationMatrix(0, 0, 4), false);
  Expect(Before, 4);
  for (int Round = 0; Round < 2; ++Round) {
    Doc.Undo();
    ASSERT_EQ(Doc.FindBySerialId(P->SerialId()), P);
    Expect(Before, 0);
    Doc.Redo();
    Expect(Before, 4);
  }
}

// One step of several changes of the same polylines: two moves with a point edited between
// them. Undoing and redoing it, twice over, gives every polyline the box of its own points (a
// polyline's drawn form runs straight between them), whichever of the step's records traded
// with it last.
TEST_F(PlineEntity, AStepOfSeveralChangesUndoesAndRedoesToTheBoxesOfThePoints) {
  std::vector<TGeoPline*> Lines;
  for (int I = 0; I < 3; ++I)
    Lines.push_back(static_cast<TGeoPline*>(
        Doc.Add(MakePline({{0.5 * I, 0, 0}, {1, 2.0 + I, -0.25}, {3, 2, 1.0 + I}}, "L" + std::to_string(I)))));
  auto ExpectBoxesOfThePoints = [&](const char* When) {
    for (TGeoPline* P : Lines) {
      TMaxMin Expected;
      Expected.Clear();
      for (const TMVector& V : PointsOf(*P)) Expected.Add(V);
      const TMaxMin& Box = P->BoundsBox();
      EXPECT_NEAR(Box.MinX, Expected.MinX, 1e-12) << When << " " << P->GetName();
      EXPECT_NEAR(Box.MaxX, Expected.MaxX, 1e-12) << When << " " << P->GetName();
      EXPECT_NEAR(Box.MinY, Expected.MinY, 1e-12) << When << " " << P->GetName();
      EXPECT_NEAR(Box.MaxY, Expected.MaxY, 1e-12) << When << " " << P->GetName();
      EXPECT_NEAR(Box.MinZ, Expected.MinZ, 1e-12) << When << " " << P->GetName();
      EXPECT_NEAR(Box.MaxZ, Expected.MaxZ, 1e-12) << When << " " << P->GetName();
    }
  };
  Doc.UndoManager()->Clear();
  const std::vector<TMVector> Before = PointsOf(*Lines[1]);
  Doc.SelectAll();
  Doc.BeginUpdate({});
  Doc.Transform(TranslationMatrix(0, 0, 4), false);
  Lines[1]->FillCoordinate(0, 9);
  Doc.Transform(TranslationMatrix(-1, 0.5, 0), false);
  Doc.EndUpdate(false);
  const std::vector<TMVector> After = PointsOf(*Lines[1]);
  ExpectPoints(*Lines[1], {{8, 0.5, 4}, {8, 3.5, 3.75}, {8, 2.5, 6}});
  ExpectBoxesOfThePoints("changed");
  for (int Round = 0; Round < 2; ++Round) {
    Doc.Undo();
    EXPECT_FALSE(Doc.CanUndo());
    ExpectPoints(*Lines[1], Before);
    ExpectBoxesOfThePoints("undone");
    Doc.Redo();
    ExpectPoints(*Lines[1], After);
    ExpectBoxesOfThePoints("redone");
  }
}

// A point of a polyline dragged in the view (the operation tests' top-down view: world X and Y
// map straight to pixels) moves it, and undo and redo give each state back exactly; the copy kept
// for undo carries none of the drag, and a second drag after the undo starts afresh.
class PlineDrag : public ::testing::Test, public OperationDocument {};

TEST_F(PlineDrag, ADraggedPointMovesAndUndoAndRedoGiveEachStateBack) {
  auto* P = static_cast<TGeoPline*>(Doc.Add(MakePline({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}}, "D")));
  Doc.UndoManager()->Clear();
  Doc.SetProjectOptions({po3DEditing});
  P->SetEditing(true);
  View.SetInteractionMode(imUser);
  auto Drag = [&](const TMVector& From, const TMVector& To) {
    TSelectAction Action = saDoNothing;
    const TPoint A = At(From.X, From.Y), B = At(To.X, To.Y);
    P->SelectPoint(View, A.X, A.Y, {}, Action);
    ASSERT_EQ(Action, saMouseDrag);
    P->MouseDown(View, mbLeft, {}, A.X, A.Y);
    P->MouseMove(View, {}, B.X, B.Y);
    P->MouseUp(View, mbLeft, {}, B.X, B.Y);
  };
  auto Same = [](const std::vector<TMVector>& A, const std::vector<TMVector>& B) {
    if (A.size() != B.size()) return false;
    for (size_t I = 0; I < A.size(); ++I)
      if (A[I].X != B[I].X || A[I].Y != B[I].Y || A[I].Z != B[I].Z) return false;
    return true;
  };
  const std::vector<TMVector> Before = PointsOf(*P);
  Drag({4, 0, 0}, {5, 1, 0});
  EXPECT_EQ(P->InitialPointIndex(), 1);
  const std::vector<TMVector> Dragged = PointsOf(*P);
  ExpectPoints(*P, {{0, 0, 0}, {5, 1, 0}, {4, 3, 0}});
  // The copy is as a new entity: a drag of its own would start from nothing.
  const std::unique_ptr<TGeometry> Copy = P->Copy();
  const auto& Copied = static_cast<const TGeoPline&>(*Copy);
  const TGeoPline Fresh;
  EXPECT_EQ(Copied.CurrentEditFrame().Direction, Fresh.CurrentEditFrame().Direction);
  EXPECT_EQ(Copied.AddIndex(), -1);
  EXPECT_FALSE(Copied.SnapCancelled());
  P->SetEditing(false);
  ASSERT_TRUE(Doc.CanUndo());
  for (int Round = 0; Round < 2; ++Round) {
    Doc.Undo();
    EXPECT_TRUE(Same(PointsOf(*P), Before));
    EXPECT_NEAR(P->BoundsBox().MaxX, 4, 1e-9);
    Doc.Redo();
    EXPECT_TRUE(Same(PointsOf(*P), Dragged));
    EXPECT_NEAR(P->BoundsBox().MaxX, 5, 1e-9);
  }
  Doc.Undo();
  P->SetEditing(true);
  Drag({0, 0, 0}, {-1, -2, 0});
  ExpectPoints(*P, {{-1, -2, 0}, {4, 0, 0}, {4, 3, 0}});
  EXPECT_EQ(P->InitialPointIndex(), 0);
}

TEST_F(PlineEntity, ScriptMakesAddsAndMeasures) {
  Doc.Run({"P = NEW polyline", "P.Add(1,2,3)", "P.Add(4,6,3)", "L = P.Length"});
  const std::vector<TGeoPline*> Plines = PlinesOf(Doc);
  ASSERT_EQ(Plines.size(), 1u);
  EXPECT_EQ(Plines[0]->Polyline().Count(), 2);
  EXPECT_TRUE(Plines[0]->Style().Contains(gsDoNotPurge));
  EXPECT_NEAR(Plines[0]->Polyline().Length(), 5, Tol);
}

} // namespace

namespace {

using namespace hulvane;
using namespace hulvane::testing;

class PlineEditDirections : public ::testing::Test, public CurveDocument {};

TEST_F(PlineEditDirections, AlongTheNeighbouringSegments) {
  auto* P = static_cast<TGeoPline*>(Doc.Add(MakePline({{0, 0, 0}, {2, 0, 0}, {2, 3, 0}}, "E")));
  Doc.SetEditObject(P);
  ASSERT_TRUE(P->Editing());
  struct Case {
    std::vector<int> Selected;
    int Vectors;
  };
  const Case Cases[] = {{{0}, 1}, {{1}, 2}, {{2}, 1}, {{0, 1}, 0}};
  for (const Case& C : Cases) {
    for (int I = 0; I < 3; ++I) P->Polyline().GetPoint(I)->Selected = false;
    for (int I : C.Selected) P->Polyline().GetPoint(I)->Selected = true;
    TGeoEditDirections Directions;
    P->SelectEditDirections(Directions);
    EXPECT_EQ(Directions.Vectors().Count(), C.Vectors) << C.Selected.size();
  }
  // Previous segment first.
  for (int I = 0; I < 3; ++I) P->Polyline().GetPoint(I)->Selected = I == 1;
  TGeoEditDirections Directions;
  P->SelectEditDirections(Directions);
  EXPECT_NEAR(Directions.Vectors().GetVector(0).X, 1, Tol);
  EXPECT_NEAR(Directions.Vectors().GetVector(1).Y, 1, Tol);
}

} // namespace

namespace {

// The polylines of the document as "name:points", in list order.
std::vector<std::string> PlineSummary(TGeometryInterface& Doc) {
  std::vector<std::string> Result;
  for (TGeoPline* P : PlinesOf(Doc)) Result.push_back(P->GetName() + ":" + std::to_string(P->Polyline().Count()));
  return Result;
}

} // namespace

// The list asks a polyline whether it needs purging only while its bounds lack an extent; every
// way of losing the extent (an edit, an undo or redo trading states, a rename of one that never had
// any, a read) must bring it back to the list's attention, and the purge be what it always was.
TEST_F(PlineEntity, APolylineThatLosesItsExtentIsPurgedAfterAnEditAnUndoARedoOrARead) {
  using TNames = std::vector<std::string>;
  AddPline(Doc, {{0, 0, 0}, {2, 0, 0}}, false)->SetName("Keep");
  TGeoPline* Loose = AddPline(Doc, {{0, 0, 0}, {1, 0, 0}}, false);
  // Brought up to date, as the end of any command leaves them: every one has an extent.
  Doc.BeginUpdate({});
  Doc.EndUpdate(false);
  ASSERT_EQ(PlineSummary(Doc), (TNames{"Keep:2", ":2"}));

  // An edit folds the unnamed polyline onto one point.
  Doc.BeginUpdate({});
  Loose->ModifyUndo();
  Loose->Polyline().GetPoint(1)->X = 0;
  Loose->GeometryChange(false);
  Doc.EndUpdate(false);
  EXPECT_EQ(PlineSummary(Doc), (TNames{"Keep:2"}));
  // Undone, it comes back whole; redone, the trade folds it again and it goes again.
  Doc.Undo();
  EXPECT_EQ(PlineSummary(Doc), (TNames{"Keep:2", ":2"}));
  EXPECT_DOUBLE_EQ(PlinesOf(Doc)[1]->BoundsBox().MaxX, 1.0);
  Doc.Redo();
  EXPECT_EQ(PlineSummary(Doc), (TNames{"Keep:2"}));

  // A single point never had an extent: only its name kept it.
  AddPline(Doc, {{0, 0, 0}}, false)->SetName("Dot");
  EXPECT_EQ(PlineSummary(Doc), (TNames{"Keep:2", "Dot:1"}));
  Doc.BeginUpdate({});
  Doc.GetObjectByName("Dot")->SetName("");
  Doc.EndUpdate(false);
  EXPECT_EQ(PlineSummary(Doc), (TNames{"Keep:2"}));

  // Read from a file: the unnamed folded polylines go, the named point stays.
  const std::string File = ::testing::TempDir() + "folded-polylines.geo";
  std::ofstream(File, std::ios::binary)
      << "[TPolyline]\r\nNumPoints=2\r\n1 1 1\r\n1 1 1\r\n\r\n"
         "[TPolyline]\r\nNumPoints=1\r\n1 1 1\r\nName=Dot\r\n\r\n"
         "[TPolyline]\r\nNumPoints=2\r\n1 1 1\r\n1 2 1\r\n\r\n"
         "[TPolyline]\r\nNumPoints=2\r\n1 1 1\r\n1 1 1\r\n\r\n";
  Doc.LoadFromFile(File);
  EXPECT_EQ(PlineSummary(Doc), (TNames{"Dot:1", ":2"}));
  std::remove(File.c_str());
}
