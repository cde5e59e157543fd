/*
 * Checks reading and writing of VRML scenes, first on TVRMLFile alone and then through ExportVRML
 * and ImportVRML with a document. The reading tests feed scene text to LoadFromText and inspect
 * the polylines and polygon meshes it yields, with their colours, placement and errors. The
 * writing tests look for exact fragments of the saved text, and the exchange tests send entities
 * out and back to see what rounding and sorting do to them. The last test writes scenes together
 * with their shape counts for use by a separate loader.
 */
#include "exchange/cad/VRMLFile.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "entities/curves/CurveEntities.h"
#include "entities/curves/GeoPGonlist.h"
#include "entities/curves/GeoPline.h"
#include "exchange/cad/IoVRML.h"
#include "foundation/Exception.h"
#include "foundation/Geom.h"
#include "foundation/TestSupport.h"
#include "foundation/ZtColors.h"
#include "kernel/Curve.h"
#include "kernel/PolygonList.h"
#include "model/document/GeometryInterface.h"

namespace {

using namespace hulvane;
namespace fs = std::filesystem;

// An empty result means that no Exception was raised.
std::string VRMLErrorOf(const std::function<void()>& ACall) {
  try {
    ACall();
  } catch (const Exception& E) {
    return E.Message();
  }
  return "";
}

std::string Shape(const std::string& AGeometry, const std::string& APoints, const std::string& AIndices,
                  const std::string& AName = "") {
  return (AName.empty() ? "Shape {\n" : "DEF " + AName + " Shape {\n") + " geometry " + AGeometry +
         " {\n  coord Coordinate { point [ " + APoints + " ] }\n  coordIndex [ " + AIndices + " ]\n }\n}\n";
}

// The corners of a unit square and one point away from it, so indices 0 to 4 are valid.
const std::string FivePoints = "0 0 0, 1 0 0, 1 1 0, 0 1 0, 2 2 2";

TEST(VRMLFileReading, LineSetsTakeTheirFirstListAndFaceSetsEveryFace) {
  TVRMLFile Scene;
  Scene.LoadFromText("#VRML V2.0 utf8\n" + Shape("IndexedLineSet", FivePoints, "0, 1, 2, -1, 3, 4, -1") +
                     Shape("IndexedFaceSet", FivePoints, "0, 1, 2, -1, 2, 3, 0, -1") +
                     // The last face ends without its -1.
                     Shape("IndexedFaceSet", FivePoints, "0 1 2 3 -1 1 2 4"));
  ASSERT_EQ(Scene.Elements().Count(), 3);
  auto* Line = dynamic_cast<TVRMLPolyline*>(Scene.Elements().GetElement(0));
  ASSERT_TRUE(Line);
  // The index text holds two lists, but the polyline takes just 0, 1, 2 and leaves out 3, 4 after
  // the first -1.
  ASSERT_EQ(Line->Polyline().Count(), 3);
  EXPECT_DOUBLE_EQ(Line->Polyline().GetPoint(2)->Y, 1);
  auto* Faces = dynamic_cast<TVRMLPolygons*>(Scene.Elements().GetElement(1));
  ASSERT_TRUE(Faces);
  const TPolyMesh& Mesh = Faces->PolyMesh();
  // All five points become vertices, including number 4, which neither face uses.
  EXPECT_EQ(Mesh.Vertices().Count(), 5);
  ASSERT_EQ(Mesh.Faces().Count(), 2);
  const TPolyMeshFace& A = *Mesh.Faces().GetFace(0);
  const TPolyMeshFace& B = *Mesh.Faces().GetFace(1);
  // The two faces share vertices 0 and 2: the very same vertex objects.
  EXPECT_EQ(A.GetVertex(0), B.GetVertex(2));
  EXPECT_EQ(A.GetVertex(2), B.GetVertex(0));
  EXPECT_EQ(B.Count(), 3);
  auto* Open = dynamic_cast<TVRMLPolygons*>(Scene.Elements().GetElement(2));
  ASSERT_EQ(Open->PolyMesh().Faces().Count(), 2);
  EXPECT_EQ(Open->PolyMesh().Faces().GetFace(1)->Count(), 3);
}

// Two materials stand before the first shape, and the later one wins, giving blue. Some opening
// braces stand on the line after their keyword to show that a block may begin there.
TEST(VRMLFileReading, MaterialsColourWhatFollowsAndBracesMayStandOnTheNextLine) {
  TVRMLFile Scene;
  Scene.LoadFromText("Transform { children [\n"
                     "Material { diffuseColor 1 0.5 0 }\nMaterial\n{\n diffuseColor 0 0 1\n}\n"
                     "Shape { geometry IndexedLineSet\n{\n coord Coordinate { point [ 0 0 0, 1 1 1 ] }\n"
                     " coordIndex [ 0 1 ] } }\n" +
                     Shape("IndexedLineSet", "0 0 0, 1 1 1", "1 0") + "] }\nWorldInfo { title \"x\" }\n");
  ASSERT_EQ(Scene.Elements().Count(), 2);
  auto* First = dynamic_cast<TVRMLPolyline*>(Scene.Elements().GetElement(0));
  auto* Second = dynamic_cast<TVRMLPolyline*>(Scene.Elements().GetElement(1));
  ASSERT_TRUE(First && Second);
  EXPECT_EQ(First->Color(), RGBColor(0, 0, 255));
  ASSERT_EQ(First->Polyline().Count(), 2);
  EXPECT_DOUBLE_EQ(First->Polyline().GetPoint(1)->Z, 1);
  // This set lists its indices as 1, 0, so its first point is (1, 1, 1); the order of the indices
  // decides, not the order of the points.
  EXPECT_DOUBLE_EQ(Second->Polyline().GetPoint(0)->Z, 1);

  TVRMLFile Plain;
  Plain.LoadFromText(Shape("IndexedLineSet", "0 0 0, 1 1 1", "0 1") + "Material { diffuseColor 1 0.5 0 }\n" +
                     Shape("IndexedLineSet", "0 0 0, 1 1 1", "0 1"));
  ASSERT_EQ(Plain.Elements().Count(), 2);
  // A shape before the first material is white, and a later material does not reach back to it.
  EXPECT_EQ(dynamic_cast<TVRMLPolyline*>(Plain.Elements().GetElement(0))->Color(), RGBColor(255, 255, 255));
  // The green channel is 0.5 · 255 = 127.5, which rounds up to 128.
  EXPECT_EQ(dynamic_cast<TVRMLPolyline*>(Plain.Elements().GetElement(1))->Color(), RGBColor(255, 128, 0));
}

TEST(VRMLFileReading, KeywordsAreWholeWords) {
  // Shapes named like a part of a keyword are shapes, not keywords that swallow their neighbour.
  TVRMLFile Scene;
  Scene.LoadFromText("#VRML V2.0 utf8\n" + Shape("IndexedLineSet", "0 0 0, 1 0 0", "0 1", "Line") +
                     Shape("IndexedFaceSet", "0 0 0, 1 0 0, 1 1 0", "0 1 2", "Face") +
                     Shape("IndexedLineSet", "0 0 0, 2 0 0", "0 1", "Set") + "\n");
  ASSERT_EQ(Scene.Elements().Count(), 3);
  EXPECT_TRUE(dynamic_cast<TVRMLPolyline*>(Scene.Elements().GetElement(0)));
  EXPECT_TRUE(dynamic_cast<TVRMLPolygons*>(Scene.Elements().GetElement(1)));
  // The far point at X = 2 identifies this as the shape named Set and not the first one, whose
  // line ends at 1.
  EXPECT_DOUBLE_EQ(dynamic_cast<TVRMLPolyline*>(Scene.Elements().GetElement(2))->Polyline().GetPoint(1)->X, 2);
}

TEST(VRMLFileReading, AWholeSceneOnOneLineIsReadWhole) {
  TVRMLFile Scene;
  Scene.LoadFromText("Group { children [ Shape { geometry IndexedLineSet { coord Coordinate { point [ 0 0 0, 1 0 0 ] } "
                     "coordIndex [ 0 1 ] } } Shape { geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, "
                     "1 0 0, 0 1 0 ] } coordIndex [ 0 1 2 ] } } ] }");
  // A block ends its line: the face set after the line set's closing brace is not searched.
  ASSERT_EQ(Scene.Elements().Count(), 1);
  TVRMLFile Last;
  // The text stops right after the last brace, without a line end, and the block on that last line
  // must still be read.
  Last.LoadFromText("#VRML V2.0 utf8\n\nShape { geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] } "
                    "coordIndex [ 0 1 2 ] } }");
  ASSERT_EQ(Last.Elements().Count(), 1);
  EXPECT_EQ(dynamic_cast<TVRMLPolygons*>(Last.Elements().GetElement(0))->PolyMesh().Faces().Count(), 1);
}

// Transform nodes move what they hold: translation, then the rotation and the scale about the
// centre, the outer node's after the inner one's. Worked out by hand: a quarter turn about Z maps
// (x, y, z) to (-y, x, z).
TEST(VRMLFileReading, TransformNodesPlaceTheirChildren) {
  TVRMLFile Scene;
  Scene.LoadFromText("Transform {\n translation 10 0 0\n rotation 0 0 1 1.5707963267948966\n children [\n" +
                     Shape("IndexedLineSet", "0 0 0, 1 0 0", "0 1") +
                     " Transform {\n  translation 0 0 3 center 1 0 0\n  scale 2 2 2\n  children [\n" +
                     Shape("IndexedLineSet", "1 0 0, 2 0 0", "0 1") + "  ]\n }\n ]\n}\n" +
                     Shape("IndexedLineSet", "5 5 5, 6 6 6", "0 1"));
  ASSERT_EQ(Scene.Elements().Count(), 3);
  // For the second line, the inner node scales (2, 0, 0) about (1, 0, 0) to (3, 0, 0) and lifts it
  // to (3, 0, 3). The outer one turns that to (0, 3, 3) and moves it to (10, 3, 3). The third line
  // stands outside both nodes and stays as written.
  const TMVector Expected[3][2] = {{{10, 0, 0}, {10, 1, 0}}, {{10, 1, 3}, {10, 3, 3}}, {{5, 5, 5}, {6, 6, 6}}};
  for (int I = 0; I < 3; ++I) {
    auto* Line = dynamic_cast<TVRMLPolyline*>(Scene.Elements().GetElement(I));
    ASSERT_TRUE(Line);
    ASSERT_EQ(Line->Polyline().Count(), 2);
    for (int K = 0; K < 2; ++K) {
      const TRPoint& P = *Line->Polyline().GetPoint(K);
      // A quarter turn given in radians leaves tiny remainders where the exact result is 0, so the
      // coordinates are compared within a tolerance.
      EXPECT_NEAR(P.X, Expected[I][K].X, 1e-12) << I << " " << K;
      EXPECT_NEAR(P.Y, Expected[I][K].Y, 1e-12) << I << " " << K;
      EXPECT_NEAR(P.Z, Expected[I][K].Z, 1e-12) << I << " " << K;
    }
  }
}

TEST(VRMLFileReading, BadSetsRaiseNamingTheKeywordLine) {
  const struct {
    std::string Text;
    std::string Error;
    // The number of elements left after the failure. Loading a TVRMLFile is not all or nothing:
    // earlier shapes stay. A line set whose indices fail is itself still counted, hence 2 after
    // one good shape, while bad points or a failing face set leave no element of their own.
    int Kept;
  } Cases[] = {
      {"\n\nShape { geometry IndexedFaceSet {\n coord Coordinate { point [ 0 0 0 ] }\n coordIndex [ 0 1 ] } }\n",
       "VRMLFILE: Point index out of range (Block on Line 3)", 0},
      {Shape("IndexedLineSet", "0 0 0, 1 0 0", "0 1") + "Shape { geometry IndexedLineSet { coord Coordinate { point [ 0 0 0 ] } coordIndex [ 0 5 ] } }\n",
       "VRMLFILE: Point index out of range (Block on Line 7)", 2},
      {"\nIndexedLineSet { }\n", "VRMLFile: Block does not contain anything (Block on Line: 2)", 0},
      {Shape("IndexedLineSet", "0 0 0, 1 zero 0", "0 1"), "Unable to convert string to number (zero)", 0},
      {Shape("IndexedLineSet", "0 0 0, 1 0", "0 1"), "Unable to convert string to number ()", 0},
      {Shape("IndexedLineSet", "0 0 0, 1 0 0", "0 one"), "'one' is not a valid integer value", 1},
  };
  for (const auto& Case : Cases) {
    TVRMLFile Scene;
    EXPECT_EQ(VRMLErrorOf([&] { Scene.LoadFromText(Case.Text); }), Case.Error) << Case.Text;
    EXPECT_EQ(Scene.Elements().Count(), Case.Kept) << Case.Text;
  }
}

TEST(VRMLFileWriting, ShapesAndGroupsSortedByNameWithIdentifierNames) {
  TVRMLFile Scene;
  TPolygonList Square;
  Square.Add(MakeQuad(TMVector{0, 0, 0}, TMVector{1, 0, 0}, TMVector{1, 1, 0}, TMVector{0, 1, 0}));
  Scene.AddPolygons(Square)->SetName("Hull");
  TPolyline Line;
  Line.Add(TMVector{0, 0, 0});
  Line.Add(TMVector{0.5, 0.25, 1.0 / 3});
  TVRMLPolyline* L = Scene.AddPolyline(Line);
  // An identifier may not begin with a digit, so this name is written as n1abc.
  L->SetName("1abc");
  L->SetColor(RGBColor(255, 0, 128));
  TVRMLCollection* Group = Scene.AddCollection();
  // Each character that does not fit an identifier becomes one underscore, without merging
  // neighbours, which gives deck__2___aft_.
  Group->SetName("deck #2, {aft}");
  Group->Elements().AddPolyline(Line)->SetName("z");
  Group->Elements().AddPolyline(Line)->SetName("A");
  const std::string Name = (fs::temp_directory_path() / ("hulvane_vrml_" + std::to_string(getpid()) + ".wrl")).string();
  Scene.SaveToFile(Name);
  const std::string Text = ReadFile(Name);
  // Removed as soon as it has been read, so failed expectations below leave no file behind.
  fs::remove(Name);
  EXPECT_EQ(Text.substr(0, 16), "#VRML V2.0 utf8\n");
  const auto At = [&](const std::string& S) { return Text.find(S); };
  EXPECT_NE(At("DEF n1abc Shape\n{\n"), std::string::npos);
  // The order follows the names as set, ignoring case: 1abc, deck, Hull. Sorting by the written
  // identifiers would put n1abc last, and a case-sensitive sort would put Hull before deck.
  EXPECT_LT(At("DEF n1abc Shape"), At("DEF deck__2___aft_ Group"));
  EXPECT_LT(At("DEF deck__2___aft_ Group"), At("DEF Hull Shape"));
  // The children of a group are sorted in the same way: z was added first, yet A is written first.
  EXPECT_LT(At("        DEF A Shape"), At("        DEF z Shape"));
  // Colour channels are written as fractions with two decimals, so 128/255 = 0.502 becomes 0.50.
  // Coordinates have three, so one third becomes 0.333.
  EXPECT_NE(At("            diffuseColor 1.00 0.00 0.50\n"), std::string::npos);
  EXPECT_NE(At("                0.000 0.000 0.000,\n                0.500 0.250 0.333\n            ]\n"), std::string::npos);
  EXPECT_NE(At("            0, 1, -1\n        ]\n    }\n}\n"), std::string::npos);
  EXPECT_NE(At("            0, 1, 2, 3, -1\n        ]\n        solid FALSE\n"), std::string::npos);
  EXPECT_EQ(VRMLIdentifier("-x"), "_x");
  EXPECT_EQ(VRMLIdentifier("9"), "n9");
}

class VRMLExchangeTest : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterCurveEntityClasses();
    Name = (fs::temp_directory_path() / ("hulvane_vrmlx_" + std::to_string(getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".wrl"))
               .string();
  }
  // Removing a file that does not exist is no error, which matters for the test in which the
  // export writes none.
  void TearDown() override { fs::remove(Name); }
  TGeometryInterface Doc;
  std::string Name;
};

TEST_F(VRMLExchangeTest, ExportThenImportGivesOneEntityPerSetRoundedAsWritten) {
  auto Keel = std::make_unique<TGeoPline>();
  Keel->Polyline().Add(TMVector{0, 0, 0});
  Keel->Polyline().Add(TMVector{10.12345, 0, -1.0006});
  Keel->SetName("Keel");
  Keel->SetColor(RGBColor(10, 200, 128));
  // Hands the entity over to the document and leaves Keel empty, so its points, name and colour
  // have to be set before this line.
  Doc.Add(std::move(Keel));
  auto Deck = std::make_unique<TGeoPGonlist>();
  Deck->PolygonList().Add(MakeTriangle(TMVector{0, 0, 1}, TMVector{4, 0, 1}, TMVector{4, 2, 1}));
  Deck->PolygonList().Add(MakeTriangle(TMVector{0, 0, 1}, TMVector{4, 2, 1}, TMVector{0, 2, 1.5}));
  Deck->SetName("Deck");
  Doc.Add(std::move(Deck));
  ExportVRML(Name, Doc);
  // A second document, so that the entities counted below can only come from the file.
  TGeometryInterface Back;
  ImportVRML(Name, Back);
  // The file's order is the name order: Deck before Keel.
  ASSERT_EQ(Back.Count(), 2);
  auto* Faces = dynamic_cast<TGeoPGonlist*>(Back.GetObject(0));
  auto* Line = dynamic_cast<TGeoPline*>(Back.GetObject(1));
  ASSERT_TRUE(Faces && Line);
  ASSERT_EQ(Faces->PolygonList().Count(), 2);
  EXPECT_DOUBLE_EQ(Faces->PolygonList().GetPolygon(1)->P3()->Z, 1.5);
  ASSERT_EQ(Line->Polyline().Count(), 2);
  // Three decimals survive the file: 10.12345 comes back as 10.123 and -1.0006 as -1.001.
  EXPECT_DOUBLE_EQ(Line->Polyline().GetPoint(1)->X, 10.123);
  EXPECT_DOUBLE_EQ(Line->Polyline().GetPoint(1)->Z, -1.001);
  // Each channel at two decimals of 1: 10/255 = 0.04 gives 10, 200/255 = 0.78 gives 199, 128/255 = 0.50 gives 128.
  EXPECT_EQ(Line->Color(), RGBColor(10, 199, 128));
}

TEST_F(VRMLExchangeTest, NothingToWriteWritesNoFileAndBadFilesAddNothing) {
  EXPECT_EQ(VRMLErrorOf([&] { ExportVRML(Name, Doc); }), "nothing to export");
  // The refusal must come before the file is created; otherwise an empty one would be left behind.
  EXPECT_FALSE(fs::exists(Name));
  std::ofstream(Name) << Shape("IndexedLineSet", "0 0 0, 1 0 0", "0 1") << Shape("IndexedLineSet", "0 0 0", "0 3");
  EXPECT_EQ(VRMLErrorOf([&] { ImportVRML(Name, Doc); }), "VRMLFILE: Point index out of range (Block on Line 8)");
  // Unlike TVRMLFile, which keeps what it read before an error, the import gives the document
  // nothing, not even the valid first set.
  EXPECT_EQ(Doc.Count(), 0);
}

// Scenes for the independent VRML loader: written into HULVANE_VRML_PEER_DIR when that is set
// (with "shapes.txt", one FILE=SHAPES line per scene), else into a scratch folder.
TEST_F(VRMLExchangeTest, PeerScenesAreWrittenWithTheirShapeCounts) {
  const char* PeerDir = std::getenv("HULVANE_VRML_PEER_DIR");
  const fs::path Folder = PeerDir ? fs::path(PeerDir) : fs::temp_directory_path() / ("hulvane_vrml_peer_" + std::to_string(getpid()));
  fs::create_directories(Folder);
  std::ofstream Manifest(Folder / "shapes.txt");
  // A hull of faces and lines whose names need the identifier rules.
  const char* Names[] = {"1abc", "deck #2, {aft}", "Line", "Face", "Set", ""};
  for (int I = 0; I < 6; ++I) {
    auto Line = std::make_unique<TGeoPline>();
    for (int K = 0; K < 4; ++K) Line->Polyline().Add(TMVector{double(K), I * 0.5, K * 0.1});
    Line->SetName(Names[I]);
    Line->SetColor(RGBColor(40 * I, 255 - 40 * I, 128));
    Doc.Add(std::move(Line));
    auto Faces = std::make_unique<TGeoPGonlist>();
    Faces->PolygonList().Add(MakeTriangle(TMVector{0, 0, double(I)}, TMVector{1, 0, double(I)}, TMVector{1, 1, double(I)}));
    // The fourth corner is half a unit above the other three, so this quadrilateral is not flat.
    Faces->PolygonList().Add(MakeQuad(TMVector{0, 0, double(I)}, TMVector{1, 1, double(I)}, TMVector{0, 1, double(I)},
                                      TMVector{-1, 0.5, I + 0.5}));
    Faces->SetName(std::string(Names[I]) + "_faces");
    Doc.Add(std::move(Faces));
  }
  ExportVRML((Folder / "document.wrl").string(), Doc);
  // Each entity is written as one shape, so the document's count of 12 is also the number of
  // shapes.
  Manifest << "document.wrl=" << Doc.Count() << "\n";
  // A scene of groups, nested.
  TVRMLFile Scene;
  TPolyline Line;
  Line.Add(TMVector{0, 0, 0});
  Line.Add(TMVector{1, 2, 3});
  TVRMLCollection* Group = Scene.AddCollection();
  Group->SetName("Frames 1-3");
  Group->Elements().AddPolyline(Line)->SetName("Frame.1");
  // This inner group is left without a name, as is the square it holds, so the scene also covers
  // unnamed nodes.
  TVRMLCollection* Inner = Group->Elements().AddCollection();
  Inner->Elements().AddPolyline(Line)->SetName("Frame 2");
  TPolygonList Square;
  Square.Add(MakeQuad(TMVector{0, 0, 0}, TMVector{1, 0, 0}, TMVector{1, 1, 0}, TMVector{0, 1, 0}));
  Inner->Elements().AddPolygons(Square);
  Scene.AddPolyline(Line);
  Scene.SaveToFile((Folder / "groups.wrl").string());
  // Four shapes: the line in the outer group, the line and the square in the inner one, and the
  // line at the top level. The groups themselves are not counted.
  Manifest << "groups.wrl=4\n";
  // Closed explicitly so that the list is complete on disk before the folder is used or removed.
  Manifest.close();
  EXPECT_TRUE(fs::exists(Folder / "document.wrl"));
  // Only the scratch folder is removed; one named by the environment variable keeps its scenes for
  // the other loader.
  if (!PeerDir) fs::remove_all(Folder);
}

} // namespace
