// Undo and redo of a document of mixed curve entities: every step gives back the document as it
// was, to the last bit of every entity's extent and to the last character of its saved text, and
// the document saved after undoing or redoing reads back as that state's text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#include "entities/curves/CurveFixtures.h"
#include "foundation/ZtMaths.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// One of each kind of curve entity with a file form: polyline (with its own colour), B-spline,
// circle, arc, point cloud, polygon list and box.
const char* const MixedDocument =
    "[TPolyline]\r\nNumPoints=3\r\n  0.000000   0.000000   1.000000\r\n  5.000000   0.500000   1.200000\r\n"
    " 10.000000   0.000000   1.500000\r\nName=Sheer\r\nColor=clRed\r\n\r\n"
    "[TBSpline]\r\nOrder=4\r\nNumPoints=4\r\n  0.000000   0.000000   0.000000\r\n  0.000000   1.200000   0.200000\r\n"
    "  0.000000   1.500000   1.000000\r\n  0.000000   1.500000   2.000000\r\nName=Station\r\n\r\n"
    "[TCircle]\r\nRadius=2\r\nCentre=(1,2,0)\r\nNormal=(0,0,1)\r\nName=Porthole\r\n\r\n"
    "[TArc]\r\nStartPoint=(3,0,0)\r\nMidPoint=(2,1,0)\r\nEndPoint=(1,0,0)\r\nName=Camber\r\n\r\n"
    "[TPointCloud]\r\nNumPoints=2\r\n     1.000      2.000      3.000\r\n     4.000      5.000      6.000\r\n"
    "Name=Marks\r\n\r\n"
    "[TPolygonList]\r\nNumberofPolygons=2\r\n3 0.000 0.000 0.000 1.000 0.000 0.000 0.000 1.000 0.000\r\n"
    "4 0.000 0.000 1.000 1.000 0.000 1.000 1.000 1.000 1.000 0.000 1.000 1.000\r\nName=Plate\r\n\r\n"
    "[TBox]\r\n     1.500      0.500      0.250\r\n     1.500      1.100      0.250\r\n     1.500      1.100      0.750\r\n"
    "     1.500      0.500      0.750\r\n     2.500      0.500      0.250\r\n     2.500      0.500      0.750\r\n"
    "     2.500      1.100      0.750\r\n     2.500      1.100      0.250\r\nName=Tank\r\n\r\n";

// What a state of the document is: its saved text, and every entity's class, name and extent to
// the bit, in list order.
struct TState {
  std::string Text;
  std::vector<std::string> Entities;
  bool operator==(const TState&) const = default;
};

TState StateOf(TGeometryInterface& Doc) {
  TState S;
  std::ostringstream Text;
  Doc.WriteDataToFile(Text);
  S.Text = Text.str();
  for (int I = 0; I < Doc.Count(); ++I) {
    TGeometry* G = Doc.GetObject(I);
    G->Update(false);
    const TMaxMin& B = G->BoundsBox();
    std::ostringstream Line;
    Line.precision(17);
    Line << G->ClassName() << " " << G->GetName() << " " << B.MinX << " " << B.MinY << " " << B.MinZ << " " << B.MaxX
         << " " << B.MaxY << " " << B.MaxZ;
    S.Entities.push_back(Line.str());
  }
  return S;
}

std::ostream& operator<<(std::ostream& Out, const TState& S) {
  for (const std::string& E : S.Entities) Out << E << "\n";
  return Out << S.Text;
}

class DocumentUndo : public ::testing::Test, public CurveDocument {
protected:
  void SetUp() override {
    Folder = std::filesystem::temp_directory_path() / ("hulvane-undo-" + std::to_string(::getpid()));
    std::filesystem::create_directories(Folder);
    std::ofstream(Path("mixed.geo"), std::ios::binary) << MixedDocument;
  }
  void TearDown() override { std::filesystem::remove_all(Folder); }
  std::string Path(const std::string& Name) const { return (Folder / Name).string(); }
  // The document as a fresh one reads it from the file.
  TState Reloaded(const std::string& File) {
    TGeometryInterface Other;
    Other.LoadFromFile(File);
    return StateOf(Other);
  }
  std::filesystem::path Folder;
};

// Loads the mixed document into Doc and takes it through three steps, each one undo step: a
// move of some of each kind (by amounts no decimal text holds exactly), copies moved beside their
// originals, and deletions of an original, a moved entity and a copy. The states before and after
// each step.
std::vector<TState> BuildHistory(TGeometryInterface& Doc, const std::string& File) {
  auto Select = [&Doc](std::initializer_list<const char*> Names) {
    Doc.SelectNone();
    for (const char* Name : Names) {
      TGeometry* G = Doc.GetObjectByName(Name);
      if (G == nullptr) throw std::runtime_error(std::string("no entity ") + Name);
      G->SetSelected(true);
    }
  };
  Doc.LoadFromFile(File);
  std::vector<TState> States{StateOf(Doc)};
  Select({"Sheer", "Porthole", "Marks", "Plate"});
  Doc.Transform(TranslationMatrix(0.25, -1.5, 1.0 / 7), false);
  States.push_back(StateOf(Doc));
  Select({"Station", "Camber", "Tank"});
  Doc.Transform(TranslationMatrix(1.0 / 3, 0, 0), true);
  States.push_back(StateOf(Doc));
  Doc.BeginUpdate(TGeometryUpdateOptions{});
  for (TGeometry* G : {Doc.GetObjectByName("Station"), Doc.GetObjectByName("Plate"), Doc.Last()})
    if (G != nullptr) Doc.Delete(G);
  Doc.EndUpdate(false);
  States.push_back(StateOf(Doc));
  return States;
}

TEST_F(DocumentUndo, MovesCopiesAndDeletionsOfMixedEntitiesUndoAndRedoToEachStateExactly) {
  const std::vector<TState> States = BuildHistory(Doc, Path("mixed.geo"));
  ASSERT_EQ(States.size(), 4u);
  ASSERT_EQ(States[0].Entities.size(), 7u);
  ASSERT_EQ(States[2].Entities.size(), 10u);
  ASSERT_EQ(States[3].Entities.size(), 7u);
  for (size_t I = 1; I < States.size(); ++I) ASSERT_NE(States[I], States[I - 1]) << I;
  std::map<std::string, uint64_t> Ids;
  for (const char* Name : {"Sheer", "Porthole", "Camber", "Marks"}) Ids[Name] = Doc.GetObjectByName(Name)->SerialId();

  for (int Round = 0; Round < 2; ++Round) {
    for (size_t I = States.size() - 1; I > 0; --I) {
      ASSERT_TRUE(Doc.CanUndo());
      Doc.Undo();
      EXPECT_EQ(StateOf(Doc), States[I - 1]) << "undo to state " << I - 1 << ", round " << Round;
    }
    EXPECT_FALSE(Doc.CanUndo());
    // The entities that never went are the same entities throughout.
    for (const auto& [Name, Id] : Ids) EXPECT_EQ(Doc.FindBySerialId(Id), Doc.GetObjectByName(Name)) << Name;
    for (size_t I = 1; I < States.size(); ++I) {
      ASSERT_TRUE(Doc.CanRedo());
      Doc.Redo();
      EXPECT_EQ(StateOf(Doc), States[I]) << "redo to state " << I << ", round " << Round;
    }
    EXPECT_FALSE(Doc.CanRedo());
    for (const auto& [Name, Id] : Ids) EXPECT_EQ(Doc.FindBySerialId(Id), Doc.GetObjectByName(Name)) << Name;
  }
}

// Saved after undoing to a state (or after redoing back to the last), the file reads back as that
// state's text. Saving ends the history, so each state is reached in a document of its own.
TEST_F(DocumentUndo, ADocumentSavedAfterUndoOrRedoReadsBackAsThatState) {
  for (int Target = 0; Target <= 3; ++Target) {
    TGeometryInterface Other;
    const std::vector<TState> States = BuildHistory(Other, Path("mixed.geo"));
    for (int I = 3; I > Target; --I) Other.Undo();
    if (Target == 3) {
      while (Other.CanUndo()) Other.Undo();
      while (Other.CanRedo()) Other.Redo();
    }
    ASSERT_EQ(StateOf(Other), States[Target]) << "state " << Target;
    const std::string File = Path("state" + std::to_string(Target) + ".geo");
    Other.SaveToFile(File);
    // The file holds six decimals: the text read back is the state's, the extents only to them.
    const TState Read = Reloaded(File);
    EXPECT_EQ(Read.Text, States[Target].Text) << "state " << Target;
    EXPECT_EQ(Read.Entities.size(), States[Target].Entities.size()) << "state " << Target;
  }
}

// Undo and redo trade an entity's state with their record's (a polyline's, by value) or copy it (a
// B-spline's): over a rename, points added and a move of several kinds, undone, redone and undone
// again, every state comes back exactly, each entity stays the same entity under its serial id,
// found by its name as it is then, selected as it was when the step was recorded, and the records
// say what they would give back.
TEST_F(DocumentUndo, TradedAndCopiedRecordsGiveBackNamesSelectionAndPointsThroughUndoRedoUndo) {
  Doc.LoadFromFile(Path("mixed.geo"));
  auto Entity = [this](const char* Name) {
    TGeometry* G = Doc.GetObjectByName(Name);
    if (G == nullptr) throw std::runtime_error(std::string("no entity ") + Name);
    return G;
  };
  const uint64_t Sheer = Entity("Sheer")->SerialId(), Station = Entity("Station")->SerialId();
  const uint64_t Marks = Entity("Marks")->SerialId();
  std::vector<TState> States{StateOf(Doc)};
  // A rename, recorded on its own.
  Entity("Sheer")->SetUIName("Deck");
  States.push_back(StateOf(Doc));
  // Two points more on the polyline: the traded state has another number of points.
  Doc.BeginUpdate(TGeometryUpdateOptions{});
  auto* Deck = static_cast<TGeoPline*>(Entity("Deck"));
  Deck->ModifyUndo();
  Deck->Polyline().Add(12.5, 0.25, 1.0 / 3);
  Deck->Polyline().Add(15, -0.1, 1.75);
  Deck->GeometryChange(false);
  Doc.EndUpdate(false);
  States.push_back(StateOf(Doc));
  // A move of three kinds, recorded while they are selected; the selection then goes.
  Doc.SelectNone();
  for (uint64_t Id : {Sheer, Station, Marks}) Doc.FindBySerialId(Id)->SetSelected(true);
  Doc.Transform(TranslationMatrix(0.1, 1.0 / 3, -0.7), false);
  Doc.SelectNone();
  States.push_back(StateOf(Doc));
  for (size_t I = 1; I < States.size(); ++I) ASSERT_NE(States[I], States[I - 1]) << I;
  const std::map<uint64_t, TGeometry*> Same{{Sheer, Doc.FindBySerialId(Sheer)},
                                            {Station, Doc.FindBySerialId(Station)},
                                            {Marks, Doc.FindBySerialId(Marks)}};
  auto ExpectSameEntities = [&](const std::string& When) {
    for (const auto& [Id, G] : Same) EXPECT_EQ(Doc.FindBySerialId(Id), G) << When;
    EXPECT_EQ(Doc.Count(), 7) << When;
  };
  auto Selected = [&] {
    std::vector<bool> Flags;
    for (uint64_t Id : {Sheer, Station, Marks}) Flags.push_back(Doc.FindBySerialId(Id)->Selected());
    return Flags;
  };
  auto TopLine = [](const TUndoStack& Stack) {
    TUndoStrings Lines;
    Stack.Description(Lines);
    return Lines.empty() ? std::string() : Lines.back();
  };
  const std::vector<bool> AllSelected{true, true, true}, NoneSelected{false, false, false};

  for (int Round = 0; Round < 2; ++Round) {
    SCOPED_TRACE("round " + std::to_string(Round));
    // The move undone: the three come back selected, as the move found them.
    Doc.Undo();
    EXPECT_EQ(StateOf(Doc), States[2]);
    EXPECT_EQ(Selected(), AllSelected);
    ExpectSameEntities("move undone");
    Doc.Undo();
    EXPECT_EQ(StateOf(Doc), States[1]);
    EXPECT_EQ(static_cast<TGeoPline*>(Doc.FindBySerialId(Sheer))->Polyline().Count(), 3);
    EXPECT_EQ(TopLine(Doc.UndoManager()->RedoStack()), "Change TGeoPline.Deck");
    Doc.Undo();
    EXPECT_EQ(StateOf(Doc), States[0]);
    EXPECT_EQ(Doc.GetObjectByName("Sheer"), Same.at(Sheer));
    EXPECT_EQ(Doc.GetObjectByName("Deck"), nullptr);
    // The rename's record now holds the renamed state, and says so.
    EXPECT_EQ(TopLine(Doc.UndoManager()->RedoStack()), "Change TGeoPline.Deck");
    EXPECT_FALSE(Doc.CanUndo());
    ExpectSameEntities("all undone");

    Doc.Redo();
    EXPECT_EQ(StateOf(Doc), States[1]);
    EXPECT_EQ(Doc.GetObjectByName("Deck"), Same.at(Sheer));
    EXPECT_EQ(TopLine(Doc.UndoManager()->UndoStack()), "Change TGeoPline.Sheer");
    Doc.Redo();
    EXPECT_EQ(StateOf(Doc), States[2]);
    EXPECT_EQ(static_cast<TGeoPline*>(Doc.FindBySerialId(Sheer))->Polyline().Count(), 5);
    // The move redone: unselected, as the undo found them.
    Doc.Redo();
    EXPECT_EQ(StateOf(Doc), States[3]);
    EXPECT_EQ(Selected(), NoneSelected);
    EXPECT_FALSE(Doc.CanRedo());
    ExpectSameEntities("all redone");
  }
}

} // namespace
