/*
 * Follows clipboard text on its way to geometry: the text is read into a grid, the grid is split
 * into blocks of rows, the blocks decide which kinds are offered, the chosen kind is previewed,
 * and PasteGeometry adds the entities. The first tests run the grid analysis alone. The others put
 * text on the clipboard, start TGeoPaste as the view's editor and inspect the fake entities that
 * land in the document. The text must be on the clipboard before the operation is created, and the
 * kinds offered also depend on the registered geometry classes.
 */
#include "model/operations/GeoPaste.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/document/UndoManager.h"
#include "model/operations/OperationFixtures.h"
#include "model/operations/PasteFixtures.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// The rows of a grid as the analysis splits them: "top-bottom:columns" per block, "*" for an
// all-numeric one.
std::string PasteBlocksText(const std::string& Text, char Decimal = '.') {
  TZtDataGrid Grid;
  Grid.ReadText(Text, false, Decimal);
  const TZtDataGridAnalysis Analysis(Grid, Decimal);
  std::string Result;
  for (int I = 0; I < Analysis.Count(); ++I) {
    const TZtDataGridBlock& B = Analysis.GetBlock(I);
    if (!Result.empty()) Result += " ";
    // Top and bottom are both included: "0-1:3*" is rows 0 and 1 with three columns of numbers.
    Result += std::to_string(B.Top()) + "-" + std::to_string(B.Bottom()) + ":" + std::to_string(B.ColumnCount()) +
              (B.AllNumeric() ? "*" : "");
  }
  return Result;
}

// Rows of three numbers: block B row R is (B, R, 10 B + R).
std::string PasteTable(const std::vector<int>& RowsPerBlock, int Columns = 3) {
  std::string Text;
  for (size_t B = 0; B < RowsPerBlock.size(); ++B) {
    // An empty line goes between blocks but not before the first, so {2, 3} gives rows 0-1 and
    // 3-5.
    if (B > 0) Text += "\n";
    for (int R = 0; R < RowsPerBlock[B]; ++R) {
      Text += std::to_string(B) + "\t" + std::to_string(R);
      if (Columns == 3) Text += "\t" + std::to_string(10 * B + R);
      Text += "\n";
    }
  }
  return Text;
}

// Registered holds the fake geometry classes for the length of a test; without registered classes
// no kinds would be offered.
class GeoPasteTest : public ::testing::Test, public OperationDocument {
protected:
  TGeoPaste* Start(const std::string& ClipboardText, char Decimal = '.') {
    // Has to come before the creation, as later changes to the clipboard are not seen by the
    // operation.
    PlatformSetClipboardText(ClipboardText);
    TGeoPaste* Paste = CreateOperation<TGeoPaste>(&Doc, Decimal);
    View.SetEditorInterface(Paste);
    return Paste;
  }
  // Returns the fakes in document order and skips other entities. It counts what earlier pastes in
  // the same test added, so sizes grow from paste to paste.
  std::vector<TPastedFake*> Pasted() {
    std::vector<TPastedFake*> R;
    for (TGeometry* G : Doc)
      if (auto* F = dynamic_cast<TPastedFake*>(G)) R.push_back(F);
    return R;
  }
  void TearDown() override {
    // A paste still running is finished by detaching it, which puts it in the queue that the next
    // call frees.
    if (View.EditorInterface() != nullptr) View.SetEditorInterface(nullptr);
    Doc.FreeEditors();
  }
  PastedClassesRegistered Registered;
};

TEST(ZtDataGridAnalysis, RowsAreSplitIntoBlocksByEmptyRowsHolesAndWidth) {
  struct Case {
    const char* Text;
    const char* Blocks;
  };
  // In "4\t\t6" the empty cell in the middle takes the whole row out, leaving row 0 alone and rows
  // 2-3 together. A text header directly above numbers joins their block and costs it the mark for
  // all-numeric; an empty row between them keeps the numbers a block of their own.
  const Case Cases[] = {
      {"1 2 3\n4 5 6\n", "0-1:3*"},
      {"1 2 3\n4 5 6\n\n7 8 9\n1 2 3\n", "0-1:3* 3-4:3*"},
      // A row of another width closes the block and starts the next; as the last row it is a
      // block of its own.
      {"1\t2\t3\n4\t5\t6\n7\t8\n", "0-1:3* 2-2:2*"},
      {"1\t2\n3\t4\n5\t6\t7\n8\t9\t1\n", "0-1:2* 2-3:3*"},
      // A gap before a filled cell splits and belongs to no block.
      {"1\t2\t3\n4\t\t6\n7\t8\t9\n1\t2\t3\n", "0-0:3* 2-3:3*"},
      {"\t2\t3\n4\t5\t6\n", "1-1:3*"},
      {"x\ty\tz\n1\t2\t3\n4\t5\t6\n", "0-2:3"},
      {"x\ty\tz\n\n1\t2\t3\n4\t5\t6\n", "0-0:3 2-3:3*"},
      {"\n\n\n", ""},
      {"7\n", "0-0:1*"},
  };
  for (const Case& C : Cases) EXPECT_EQ(PasteBlocksText(C.Text), C.Blocks) << C.Text;
}

TEST(ZtDataGridAnalysis, SeparatorAndNumbersFollowTheDecimalSeparator) {
  TZtDataGrid Grid;
  Grid.ReadText("1, 2\n3, 4\n", false, '.');
  const TZtDataGridAnalysis Point(Grid, '.');
  ASSERT_EQ(Point.Count(), 1);
  EXPECT_EQ(Point.First().ColumnCount(), 2);
  EXPECT_TRUE(Point.First().AllNumeric());
  EXPECT_DOUBLE_EQ(Point.First().GetNumber(0, 0), 1);
  // The column comes first: (1, 0) is the second number of the first row.
  EXPECT_DOUBLE_EQ(Point.First().GetNumber(1, 0), 2);

  // With a decimal comma the semicolon separates the cells, so "1,5;2,5" is two numbers and not
  // four.
  Grid.ReadText("1,5;2,5\n3,5;4,5\n", false, ',');
  const TZtDataGridAnalysis Comma(Grid, ',');
  ASSERT_EQ(Comma.Count(), 1);
  EXPECT_EQ(Comma.First().ColumnCount(), 2);
  EXPECT_TRUE(Comma.First().AllNumeric());
  EXPECT_DOUBLE_EQ(Comma.First().GetNumber(0, 0), 1.5);
  EXPECT_DOUBLE_EQ(Comma.First().GetNumber(1, 0), 2.5);
  // There is one block, so index 1 is already out of range.
  EXPECT_THROW(Comma.GetBlock(1), Exception);
}

TEST_F(GeoPasteTest, TwoColumnsPasteAsPolylinesInXYAndXPutsThemIntoYZ) {
  TGeoPaste* Paste = Start("1\t2\n3\t4\n5\t6\n");
  EXPECT_EQ(Paste->OperationName(), "Paste Coordinate Geometry");
  EXPECT_TRUE(Paste->TwoDimensionalCoordinates());
  EXPECT_EQ(Paste->TwoDimensionalPlane(), opXY);
  // Two-column data offers neither mesh nor surface.
  EXPECT_EQ(Paste->GeometryTypes(), (TClipboardGeometryTypes{gtPoints, gtPolyline, gtPolylineList, gtBSplines}));
  EXPECT_EQ(Paste->GeometryType(), gtPolyline);
  ASSERT_NE(Paste->PolylinesPreview(), nullptr);
  // GetPoint(1) is the second row, (3, 4), with Z filled in as 0.
  EXPECT_TRUE(NearVector(vecmath::Vec(*Paste->PolylinesPreview()->First()->GetPoint(1)), {3, 4, 0}));

  const int RedrawsBefore = Redraws;
  Paste->SetTwoDimensionalPlane(opYZ);
  EXPECT_GT(Redraws, RedrawsBefore);
  // In YZ the first column goes to Y and the second to Z.
  EXPECT_TRUE(NearVector(vecmath::Vec(*Paste->PolylinesPreview()->First()->GetPoint(1)), {0, 3, 4}));
  Paste->SetTwoDimensionalPlane(opZX);
  // In ZX the first column goes to X and the second to Z, so (3, 4) becomes (3, 0, 4).
  EXPECT_TRUE(NearVector(vecmath::Vec(*Paste->PolylinesPreview()->First()->GetPoint(1)), {3, 0, 4}));
  // Leaves a plane other than the default, so the paste below shows that the choice reaches the
  // entity and not just the preview.
  Paste->SetTwoDimensionalPlane(opYZ);
  Paste->PasteGeometry();

  const std::vector<TPastedFake*> Entities = Pasted();
  ASSERT_EQ(Entities.size(), 1u);
  EXPECT_EQ(Entities[0]->ClassName(), "TGeoPline");
  EXPECT_EQ(Entities[0]->DataClass, "TPolyline");
  ASSERT_EQ(Entities[0]->Lines.size(), 1u);
  EXPECT_EQ(Entities[0]->Lines[0].size(), 3u);
  EXPECT_TRUE(NearVector(Entities[0]->Lines[0][2], {0, 5, 6}));
  EXPECT_TRUE(Paste->FinishedWithMe());
}

TEST_F(GeoPasteTest, MeshAndSurfaceOnlyForEqualThreeColumnBlocks) {
  // The third block has six rows where the others have five, so the blocks do not form a
  // rectangular net.
  TGeoPaste* Uneven = Start(PasteTable({5, 5, 6}));
  EXPECT_EQ(Uneven->GeometryTypes(), (TClipboardGeometryTypes{gtPoints, gtPolyline, gtPolylineList, gtBSplines}));
  EXPECT_FALSE(Uneven->TwoDimensionalCoordinates());
  EXPECT_EQ(Uneven->TwoDimensionalPlane(), opXYZ);
  Uneven->SetGeometryType(gtMesh); // not offered: ignored
  EXPECT_EQ(Uneven->GeometryType(), gtPolyline);
  // Ends this paste before the next one starts.
  Uneven->ResetOperation(dfrDefault);

  TGeoPaste* Even = Start(PasteTable({5, 5, 5}));
  EXPECT_EQ(Even->GeometryTypes(), (TClipboardGeometryTypes{gtPoints, gtPolyline, gtPolylineList, gtBSplines, gtMesh,
                                                             gtBSplineSurface}));
  Even->SetGeometryType(gtMesh);
  ASSERT_NE(Even->MeshPreview(), nullptr);
  EXPECT_EQ(Even->PolylinesPreview(), nullptr); // one preview at a time
  // U counts the blocks and V the rows in a block.
  EXPECT_EQ(Even->MeshPreview()->NumU(), 3);
  EXPECT_EQ(Even->MeshPreview()->NumV(), 5);
  // Point (u, v) is row v of block u.
  EXPECT_TRUE(NearVector(Even->MeshPreview()->VectorAt(2, 4), {2, 4, 24}));
  Even->SetGeometryType(gtBSplineSurface);
  ASSERT_NE(Even->SurfacePreview(), nullptr);
  EXPECT_EQ(Even->MeshPreview(), nullptr);
  Even->PasteGeometry();
  const std::vector<TPastedFake*> Entities = Pasted();
  ASSERT_EQ(Entities.size(), 1u);
  EXPECT_EQ(Entities[0]->ClassName(), "TGeoBSurf");
  EXPECT_EQ(Entities[0]->DataClass, "TBSplineSurface");
  EXPECT_EQ(Entities[0]->NumU, 3);
  EXPECT_EQ(Entities[0]->NumV, 5);
}

TEST_F(GeoPasteTest, BSplineOrderIsTheRowCountUpToFour) {
  TGeoPaste* Paste = Start(PasteTable({3, 7, 2}));
  Paste->SetGeometryType(gtBSplines);
  ASSERT_NE(Paste->BSplinesPreview(), nullptr);
  Paste->PasteGeometry();
  const std::vector<TPastedFake*> Entities = Pasted();
  ASSERT_EQ(Entities.size(), 3u);
  // The order is the smaller of 4 and the number of rows: 3 rows give 3, 7 give 4 and 2 give 2.
  const int Orders[] = {3, 4, 2};
  for (size_t I = 0; I < 3; ++I) {
    EXPECT_EQ(Entities[I]->ClassName(), "TGeoBSpline");
    ASSERT_EQ(Entities[I]->Orders.size(), 1u);
    EXPECT_EQ(Entities[I]->Orders[0], Orders[I]);
  }
  // The limit applies to the order only; the curve keeps its seven points.
  EXPECT_EQ(Entities[1]->Lines[0].size(), 7u);
}

TEST_F(GeoPasteTest, AHeaderJoinedToItsNumbersOffersNothingAndAnEmptyRowBetweenFixesIt) {
  // Header and numbers form one block that is not all-numeric, so no kind can use it.
  TGeoPaste* Joined = Start("X\tY\tZ\n1\t2\t3\n4\t5\t6\n");
  EXPECT_TRUE(Joined->GeometryTypes().Empty());
  EXPECT_EQ(Joined->GeometryType(), gtNone);
  EXPECT_EQ(Joined->PolylinesPreview(), nullptr);
  Joined->PasteGeometry(); // nothing to add; the operation ends
  EXPECT_TRUE(Pasted().empty());
  EXPECT_TRUE(Joined->FinishedWithMe());

  TGeoPaste* Apart = Start("X\tY\tZ\n\n1\t2\t3\n4\t5\t6\n");
  EXPECT_TRUE(Apart->GeometryTypes().Contains(gtPolyline));
  Apart->PasteGeometry();
  // The count of one also shows that the first paste left nothing behind.
  EXPECT_EQ(Pasted().size(), 1u);
}

TEST_F(GeoPasteTest, TwoColumnBlocksAreIgnoredBesideThreeColumnOnesAndSingleRowsOnlyJoinPoints) {
  // Three blocks: three columns by two rows, two columns by two rows, and three columns by a
  // single row.
  TGeoPaste* Paste = Start("1\t2\t3\n4\t5\t6\n\n7\t8\n9\t10\n\n11\t12\t13\n");
  EXPECT_FALSE(Paste->TwoDimensionalCoordinates());
  EXPECT_EQ(Paste->PolylinesPreview()->Count(), 1); // the two-column and the one-row block left out
  Paste->SetGeometryType(gtPoints);
  ASSERT_NE(Paste->PointsPreview(), nullptr);
  ASSERT_EQ(Paste->PointsPreview()->Count(), 3); // the one-row block joins the cloud
  EXPECT_TRUE(NearVector(vecmath::Vec(*Paste->PointsPreview()->Last()), {11, 12, 13}));
  Paste->PasteGeometry();
  const std::vector<TPastedFake*> Entities = Pasted();
  ASSERT_EQ(Entities.size(), 1u);
  EXPECT_EQ(Entities[0]->ClassName(), "TGeoPointList");
  EXPECT_EQ(Entities[0]->DataClass, "TRPoints");
  // Two points from the first block and one from the last.
  EXPECT_EQ(Entities[0]->Lines[0].size(), 3u);
}

TEST_F(GeoPasteTest, APasteIsOneUndoStepAndEveryEntityGetsAUniqueName) {
  auto Existing = std::make_unique<TPastedPline>();
  // Takes the first name, so the pasted entities have to go on from 2.
  Existing->SetName("Polyline1");
  Doc.Add(std::move(Existing));
  // Adding the entity above must not remain as an undo step, or CanUndo would still be true after
  // the paste is undone.
  Doc.UndoManager()->Clear();

  TGeoPaste* Paste = Start(PasteTable({2, 3, 4}));
  Paste->PasteGeometry();
  std::vector<TPastedFake*> Entities = Pasted();
  // The existing polyline and one for each of the three blocks.
  ASSERT_EQ(Entities.size(), 4u);
  std::vector<std::string> Names;
  for (TPastedFake* E : Entities) Names.push_back(E->GetName());
  EXPECT_EQ(Names, (std::vector<std::string>{"Polyline1", "Polyline2", "Polyline3", "Polyline4"}));

  ASSERT_TRUE(Doc.CanUndo());
  Doc.Undo();
  // One undo takes back the three pasted entities together.
  EXPECT_EQ(Pasted().size(), 1u);
  EXPECT_FALSE(Doc.CanUndo());
  Doc.Redo();
  EXPECT_EQ(Pasted().size(), 4u);

  // A polyline list is one entity, named after its kind.
  TGeoPaste* AsList = Start(PasteTable({2, 3}));
  AsList->SetGeometryType(gtPolylineList);
  AsList->PasteGeometry();
  Entities = Pasted();
  ASSERT_EQ(Entities.size(), 5u);
  EXPECT_EQ(Entities.back()->ClassName(), "TGeoPList");
  // The list has a name of its own kind, so its numbering starts at 1 despite the four polylines.
  EXPECT_EQ(Entities.back()->GetName(), "PolylineList1");
  EXPECT_EQ(Entities.back()->Lines.size(), 2u);
}

TEST_F(GeoPasteTest, KindsWithoutARegisteredClassAreNotOffered) {
  // Empties the class registry and puts back only two kinds. The blocks below are equal and three
  // columns wide, so a surface is missing from the offer only because its class is not registered.
  GeometryClasses().Clear();
  RegisterGeometryClass(TPastedPointListDescriptor);
  RegisterGeometryClass(TPastedMeshDescriptor);
  TGeoPaste* Paste = Start(PasteTable({3, 3}));
  EXPECT_EQ(Paste->GeometryTypes(), (TClipboardGeometryTypes{gtPoints, gtMesh}));
  // Polylines are not offered, so the first offered kind is chosen and previewed.
  EXPECT_EQ(Paste->GeometryType(), gtPoints);
  EXPECT_NE(Paste->PointsPreview(), nullptr);
}

TEST_F(GeoPasteTest, EscEndsThePasteWithoutChangeAndTheClipboardIsReadOnce) {
  TGeoPaste* Paste = Start("1 2 3\n4 5 6\n");
  // Replaces the text after the start; polylines are still offered, so the operation works from
  // what it read at first.
  PlatformSetClipboardText("nothing");
  EXPECT_TRUE(Paste->GeometryTypes().Contains(gtPolyline));
  uint16_t Key = KeyEscape;
  Paste->KeyDown(Key, {});
  EXPECT_TRUE(Paste->FinishedWithMe());
  EXPECT_TRUE(Pasted().empty());
}

TEST_F(GeoPasteTest, ClipboardWithoutAGridOffersNothing) {
  for (const char* Text : {"", "\n\n", "one two"}) {
    TGeoPaste* Paste = Start(Text);
    EXPECT_TRUE(Paste->GeometryTypes().Empty()) << Text;
    EXPECT_EQ(Paste->GeometryType(), gtNone);
    // Ends the paste before the next text starts another.
    Paste->ResetOperation(dfrDefault);
  }
}

TEST(GeoPasteCanPaste, AnswersWhetherABlockOfTwoOrThreeNumbersOverSeveralRowsExists) {
  // This test has no fixture, so it registers the classes itself.
  PastedClassesRegistered Registered;
  struct Case {
    const char* Text;
    char Decimal;
    bool Expected;
  };
  // A single row, one column, four columns and plain text are each refused; two or three numeric
  // columns over at least two rows are accepted.
  const Case Cases[] = {
      {"1 2\n3 4\n", '.', true},        {"1 2 3\n4 5 6\n", '.', true}, {"1 2 3\n", '.', false},
      {"1 2 3 4\n5 6 7 8\n", '.', false}, {"a b\nc d\n", '.', false},  {"", '.', false},
      {"1,5;2,5\n3,5;4,5\n", ',', true}, {"1\n2\n", '.', false},
  };
  for (const Case& C : Cases) {
    PlatformSetClipboardText(C.Text);
    // Called on the class, so the answer needs no running operation.
    EXPECT_EQ(TGeoPaste::CanPaste(C.Decimal), C.Expected) << C.Text;
  }
}

} // namespace
