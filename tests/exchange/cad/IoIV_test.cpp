/*
 * Feeds short Open Inventor texts through a temporary file into the importer and checks the
 * entities, colours or error message that result. The importer works down the text with a current
 * set of points and a current colour, which apply to the line and face sets that follow. Line sets
 * are gathered into one polyline list and face sets into one polygon list. When a block is faulty
 * or cut short, the document stays empty, even if earlier blocks were good.
 */
#include "exchange/cad/IoIV.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "entities/curves/CurveEntities.h"
#include "entities/curves/GeoPGonlist.h"
#include "entities/curves/GeoPList.h"
#include "foundation/Exception.h"
#include "foundation/Geom.h"
#include "foundation/ZtColors.h"
#include "kernel/Curve.h"
#include "kernel/PolygonList.h"
#include "kernel/PolylineList.h"
#include "model/document/GeometryInterface.h"

namespace {

using namespace hulvane;
namespace fs = std::filesystem;

const std::string Square = "Coordinate3 {\n  point [ 0 0 0, 1 0 0,\n  1 1 0, 0 1 0 ]\n}\n";

class OpenInventorImportTest : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterCurveEntityClasses();
    File = (fs::temp_directory_path() / ("hulvane_iv_" + std::to_string(getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".iv"))
               .string();
  }
  void TearDown() override { fs::remove(File); }
  void Import(const std::string& AText) {
    // The unnamed stream is closed at the end of this statement, so the text is on disk before the
    // import opens the file. Opening it also empties the file, which lets a test import several
    // times.
    std::ofstream(File) << AText;
    ImportOpenInventor(File, Doc);
  }
  TGeometryInterface Doc;
  std::string File;
};

TEST_F(OpenInventorImportTest, LineAndFaceSetsBecomeOnePolylineListAndOnePolygonList) {
  Import("#Inventor V2.1 ascii\nSeparator {\n" + Square +
         "IndexedLineSet {\n coordIndex [ 0, 1, 2, 3, -1 ]\n}\nIndexedFaceSet { coordIndex [ 0, 1, 2, 3, -1 ] }\n}\n");
  ASSERT_EQ(Doc.Count(), 2);
  auto* Lines = dynamic_cast<TGeoPList*>(Doc.GetObject(0));
  auto* Faces = dynamic_cast<TGeoPGonlist*>(Doc.GetObject(1));
  // The line list comes first and the polygon list second; the casts fail if that order changes.
  ASSERT_TRUE(Lines && Faces);
  ASSERT_EQ(Lines->PolyList().Count(), 1);
  const TPolyline& Line = *Lines->PolyList()[0];
  ASSERT_EQ(Line.Count(), 4);
  EXPECT_DOUBLE_EQ(Line.GetPoint(2)->X, 1);
  EXPECT_DOUBLE_EQ(Line.GetPoint(2)->Y, 1);
  ASSERT_EQ(Faces->PolygonList().Count(), 1);
  const TPolygon& Quad = *Faces->PolygonList().GetPolygon(0);
  ASSERT_EQ(Quad.Count(), 4);
  // The unit square's area from its corners (shoelace), independent of the kernel.
  double Area = 0;
  for (int I = 0; I < 4; ++I) {
    const TRPoint &A = *Quad.GetPoint(I), &B = *Quad.GetPoint((I + 1) % 4);
    // The two edges leaving (1, 0) and (1, 1) give 0.5 each and the other two give 0. The sum
    // keeps its sign, so corners in reverse order would give -1 and fail.
    Area += 0.5 * (A.X * B.Y - B.X * A.Y);
  }
  EXPECT_DOUBLE_EQ(Area, 1);
}

TEST_F(OpenInventorImportTest, MaterialsColourAndCoordinatesReplaceTheSetsThatFollow) {
  Import(Square + "IndexedLineSet { coordIndex [ 0, 1 ] }\nMaterial { diffuseColor 1 0.5 0 }\n" +
         "IndexedLineSet { coordIndex [ 1, 2, -1, 3 ] }\nCoordinate3 { point [ 5 5 5, 6 6 6, 7 7 7 ] }\n" +
         "IndexedFaceSet { coordIndex [ 2, 1, 0 ] }\n");
  ASSERT_EQ(Doc.Count(), 2);
  const TPolylineList& Lines = static_cast<TGeoPList*>(Doc.GetObject(0))->PolyList();
  // Both line sets share one list, yet the first was read before the material and stays
  // uncoloured.
  ASSERT_EQ(Lines.Count(), 2);
  EXPECT_FALSE(Lines[0]->Colored());
  EXPECT_TRUE(Lines[1]->Colored());
  // The green part 0.5 * 255 = 127.5 is rounded up to 128.
  EXPECT_EQ(Lines[1]->DrawColor(), RGBColor(255, 128, 0));
  EXPECT_EQ(Lines[1]->Count(), 2) << "indices after -1 are ignored";
  const TPolygon& Triangle = *static_cast<TGeoPGonlist*>(Doc.GetObject(1))->PolygonList().GetPolygon(0);
  // Index 2 now means the third of the new points, (7, 7, 7). The colour is still in force, since
  // new coordinates replace the points and not the material.
  EXPECT_DOUBLE_EQ(Triangle.GetPoint(0)->X, 7);
  EXPECT_EQ(Triangle.FillColor(), RGBColor(255, 128, 0));
}

TEST_F(OpenInventorImportTest, BadSetsRaiseNamingTheKeywordLineAndAddNothing) {
  const std::string Lines = Square + "IndexedLineSet { coordIndex [ 0, 1, 2 ] }\n";
  // Indices run from 0 to 3 here, so 4 is the first one out of range. Face indices that go on
  // after -1 raise an error, whereas a line set ignores them. A bad number is reported by its
  // text, without a block line.
  const struct {
    const char* What;
    std::string Text;
    std::string Message;
  } Cases[] = {
      {"a fifth corner", Lines + "IndexedFaceSet { coordIndex [ 0, 1, 2, -1, 2, 3, 0, -1 ] }\n",
       "IoIV: Point index out of range (Block on Line 6)"},
      {"two corners", Lines + "IndexedFaceSet { coordIndex [ 0, 1 ] }\n",
       "IoIV: Polygon defintion not complete (Block on Line 6)"},
      {"a line index past the points", Square + "IndexedLineSet { coordIndex [ 0, 4 ] }\n",
       "IoIV: Point index out of range (Block on Line 5)"},
      {"a corner naming no point", Lines + "IndexedFaceSet { coordIndex [ 0, 1, 9 ] }\n",
       "IoIV: Point index out of range (Block on Line 6)"},
      {"an empty block", "Coordinate3 { }\n", "IoIV: Block does not contain anything (Block on Line: 1)"},
      {"a coordinate that is no number", "Coordinate3 { point [ 0 x 0 ] }\n", "Unable to convert string to number (x)"},
  };
  for (const auto& Case : Cases) {
    // Doc is shared by the cases, so it is emptied to make the final count speak for the current
    // case alone.
    Doc.Clear();
    try {
      Import(Case.Text);
      ADD_FAILURE() << Case.What << ": no error";
    } catch (const Exception& E) {
      EXPECT_EQ(E.Message(), Case.Message) << Case.What;
    }
    EXPECT_EQ(Doc.Count(), 0) << Case.What;
  }
}

TEST_F(OpenInventorImportTest, KeywordLinesAreReadWholeAndNeedTheirBlank) {
  // A coordinate list longer than 255 characters on the keyword's own line.
  std::string Long = "Coordinate3 { point [ ";
  // Forty points of at least 28 characters each make a line of more than 1100. Index 39 below
  // names the last point, whose X is 39, so a line read in part could not pass.
  for (int I = 0; I < 40; ++I) Long += std::to_string(I) + ".000000 0.000000 0.000000, ";
  Long += "] }\nIndexedLineSet { coordIndex [ 0, 39 ] }\n";
  Import(Long);
  ASSERT_EQ(Doc.Count(), 1);
  EXPECT_DOUBLE_EQ(static_cast<TGeoPList*>(Doc.GetObject(0))->PolyList()[0]->GetPoint(1)->X, 39);
  // A keyword alone on its line is not one: its block is not read, and a file without another
  // gives nothing, which is an error.
  Doc.Clear();
  try {
    Import(Square + "IndexedLineSet\n{ coordIndex [ 0, 1 ] }\n");
    ADD_FAILURE() << "no error";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "Open Inventor import - the file holds nothing to import");
  }
  EXPECT_EQ(Doc.Count(), 0);
}

// A file that ends inside a block was cut short: it is refused naming the block's line, and the
// whole line set read before it is not taken in.
TEST_F(OpenInventorImportTest, AFileCutInsideABlockIsRefusedAndTakesNothingIn) {
  try {
    Import(Square + "IndexedLineSet { coordIndex [ 0, 1, 2 ] }\nIndexedLineSet {\n coordIndex [ 0, 1");
    ADD_FAILURE() << "no error";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "IoIV: The file ends inside the block, it was cut short (Block on Line 6)");
  }
  EXPECT_EQ(Doc.Count(), 0);
}

} // namespace
