/*
 * Makes boxes by each route covered here (constructor, legacy macro block, script call, current
 * selection, interactive creator, saved block) and compares their extents with the expected
 * corners. Macro and script tests use a fixture that collects console messages and passes macro
 * text through a temporary file. The creator tests attach a fake view as the document's window,
 * start an operation by command and feed it points directly. The polygon creator is covered there
 * too, both when it makes a new list and when it extends an edited one.
 */
#include "entities/curves/GeoBox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "CurveFixtures.h"
#include "entities/curves/GeoBoxCreators.h"
#include "entities/curves/GeoPGonlist.h"
#include "foundation/Console.h"
#include "hydrostatics/representation/HullRepresentations.h"
#include "script/MacroFile.h"
#include "support/FakeOpenGLView.h"

namespace hulvane {
namespace {

using namespace hulvane::testing;

constexpr double BoxTol = 1e-9;

void ExpectBoxExtents(const TMaxMin& B, const TMVector& Min, const TMVector& Max) {
  EXPECT_NEAR(B.MinX, Min.X, BoxTol);
  EXPECT_NEAR(B.MinY, Min.Y, BoxTol);
  EXPECT_NEAR(B.MinZ, Min.Z, BoxTol);
  EXPECT_NEAR(B.MaxX, Max.X, BoxTol);
  EXPECT_NEAR(B.MaxY, Max.Y, BoxTol);
  EXPECT_NEAR(B.MaxZ, Max.Z, BoxTol);
}

// Returns the boxes in document order, so tests can index them in the order of creation. The
// pointers still belong to the document and are valid as long as it keeps the objects.
std::vector<TGeoBox*> BoxesOf(TGeometryInterface& Doc) {
  std::vector<TGeoBox*> Result;
  for (int I = 0; I < Doc.Count(); ++I)
    if (auto* B = dynamic_cast<TGeoBox*>(Doc.GetObject(I))) Result.push_back(B);
  return Result;
}

class BoxDocument : public ::testing::Test, public CurveDocument {
protected:
  void SetUp() override {
    SavedConsole = GlobalConsole->WritelnProc();
    GlobalConsole->SetWritelnProc([this](const std::string& S) { Console.push_back(S); });
  }
  void TearDown() override {
    // Must happen while the fixture is still alive, since the installed lambda writes into its
    // Console member.
    GlobalConsole->SetWritelnProc(SavedConsole);
    // Tests that ran no macro have no such file; remove then just returns false.
    std::filesystem::remove(File);
  }

  // Runs the text as a legacy macro on the document; the error text, empty when it ran.
  std::string RunMacro(const std::string& Text) {
    {
      // The inner scope closes the stream, so the text is flushed to disk before the macro loader
      // opens the file.
      std::ofstream Out(File);
      Out << Text;
    }
    TMacroFile Macro;
    Macro.LoadFromFile(File.string());
    try {
      Doc.Macro(Macro);
    } catch (const std::exception& E) {
      return E.what();
    }
    return "";
  }

  bool ConsoleHas(const std::string& AText) const {
    for (const std::string& S : Console)
      if (S.find(AText) != std::string::npos) return true;
    return false;
  }

  // The process id keeps test programs running side by side from overwriting one another's macro.
  const std::filesystem::path File =
      std::filesystem::temp_directory_path() / ("box_macro_" + std::to_string(::getpid()) + ".cmd");
  std::vector<std::string> Console;
  TConsoleProcedure SavedConsole;
};

TEST(GeoBox, NewBoxIsATenCubeAtTheOrigin) {
  TGeoBox Box;
  ExpectBoxExtents(Box.Box().Size(), {-5, -5, -5}, {5, 5, 5});
  EXPECT_EQ(Box.GeometryClass().DataClassName(), "TBox");
  EXPECT_EQ(Box.GeometryClass().IconIndex(), 41);
  EXPECT_EQ(Box.GetNumPoints(), 8);
  // Past the last corner the last corner answers.
  EXPECT_EQ(Box.GetPointObject(7), Box.GetPointObject(20));
  for (TGeomStyle S : {gsCopy, gsTransform, gsRender, gsHasContours, gsHasHydrostatics, gsHasSectionArea})
    EXPECT_TRUE(Box.Style().Contains(S)) << int(S);
}

TEST(GeoBox, SettersKeepTheOtherDimensions) {
  TGeoBox Box;
  Box.SetLength(20);
  Box.SetX(3);
  Box.SetHeight(2);
  // The setters work about the centre: length 20 around X = 3 runs from -7 to 13, height 2 from -1
  // to 1, and the untouched width 10 stays at -5 to 5.
  ExpectBoxExtents(Box.Box().Size(), {-7, -5, -1}, {13, 5, 1});
  EXPECT_NEAR(Box.Width(), 10, BoxTol);
}

TEST_F(BoxDocument, MacroBlockMakesANamedBox) {
  // L, W and H are sizes and X is the centre, so X runs from 5 - 5 = 0 to 10. Y and Z are not
  // given and stay centred on 0.
  ASSERT_EQ(RunMacro("BOX Tank\nL 10\nW 4\nH 2\nX 5\nEND\n"), "");
  auto* Tank = dynamic_cast<TGeoBox*>(Doc.GetObjectByName("Tank"));
  ASSERT_NE(Tank, nullptr);
  ExpectBoxExtents(Tank->Box().Size(), {0, -2, -1}, {10, 2, 1});
  // LENGTH finds its L before its H, WIDTH its W; negative sizes are taken as given.
  ASSERT_EQ(RunMacro("BOX Long\nLENGTH 10\nWIDTH 4\nHEIGHT -2\nEND\n"), "");
  auto* Long = dynamic_cast<TGeoBox*>(Doc.GetObjectByName("Long"));
  ASSERT_NE(Long, nullptr);
  EXPECT_NEAR(Long->Box().Size().MaxX - Long->Box().Size().MinX, 10, BoxTol);
  EXPECT_NEAR(Long->Box().Size().MaxY - Long->Box().Size().MinY, 4, BoxTol);
}

TEST_F(BoxDocument, MacroBlockFaultsNameTheBoxLineAndAddNothing) {
  struct Case {
    std::string Text, Error;
  };
  const std::string Where = "(2): ";
  const Case Cases[] = {
      {"\nBOX Tank\nL 10\nW 4\nX 5\nEND\n", Where + "BOX Tank has no Height"},
      {"\nBOX Tank\nW 4\nH 2\nEND\n", Where + "BOX Tank has no Length"},
      {"\nBOX Tank\nL 10\nW 4\nH 2\n", Where + "No END for BOX Tank"},
      {"\nBOX Tank\nL 10\nQUIT 3\nEND\n", "(4): Unknown Command QUIT"},
      {"\nBOX Tank\nL\nEND\n", "(3): Missing value in BOX Tank"},
  };
  for (const Case& C : Cases) {
    const std::string Error = RunMacro(C.Text);
    EXPECT_NE(Error.find(C.Error), std::string::npos) << C.Text << " -> " << Error;
  }
  // None of the five failed blocks may leave a half-made box in the document.
  EXPECT_TRUE(BoxesOf(Doc).empty());
}

TEST_F(BoxDocument, ScriptFormsOfBox) {
  // No argument gives the default cube, one number a cube of that edge, three numbers length,
  // width and height. Setting X afterwards moves the centre of C to 5, hence its extent from 0 to
  // 10.
  Doc.Run({"A = NEW box", "B = NEW box(4)", "C = NEW box(10, 4, 2)", "V = C.Volume", "C.X = 5", "W = C.Width"});
  const std::vector<TGeoBox*> Boxes = BoxesOf(Doc);
  ASSERT_EQ(Boxes.size(), 3u);
  ExpectBoxExtents(Boxes[0]->Box().Size(), {-5, -5, -5}, {5, 5, 5});
  ExpectBoxExtents(Boxes[1]->Box().Size(), {-2, -2, -2}, {2, 2, 2});
  ExpectBoxExtents(Boxes[2]->Box().Size(), {0, -2, -1}, {10, 2, 1});
  // The first two forms carry gsDoNotPurge; the box made from three numbers, whose properties the
  // script goes on to use, does not.
  EXPECT_TRUE(Boxes[0]->Style().Contains(gsDoNotPurge));
  EXPECT_TRUE(Boxes[1]->Style().Contains(gsDoNotPurge));
  EXPECT_FALSE(Boxes[2]->Style().Contains(gsDoNotPurge));
  EXPECT_FALSE(ConsoleHas("Error"));
}

TEST_F(BoxDocument, ScriptBoxAroundAnEntityAndAroundNothing) {
  AddPline(Doc, {{1, 2, 3}, {4, 6, 5}})->SetName("P");
  // An entity as argument gives its bounding box. A null one is reported on the console instead of
  // raising out of Run, and adds no box.
  Doc.Run({"B = NEW box(P)", "N = null", "C = NEW box(N)"});
  const std::vector<TGeoBox*> Boxes = BoxesOf(Doc);
  ASSERT_EQ(Boxes.size(), 1u);
  ExpectBoxExtents(Boxes[0]->Box().Size(), {1, 2, 3}, {4, 6, 5});
  EXPECT_TRUE(ConsoleHas("Geometry expected but a null value was passed as a parameter"));
}

TEST_F(BoxDocument, BoxFromSelectedIsTheUnionOrNothing) {
  // With nothing selected the command leaves the document without a box.
  Doc.Command("cmdCreateTGeoBoxFromSelected");
  EXPECT_TRUE(BoxesOf(Doc).empty());
  AddPline(Doc, {{0, 0, 0}, {1, 1, 1}});
  AddPline(Doc, {{5, -2, 0}, {6, 0, 3}});
  Doc.Command("cmdCreateTGeoBoxFromSelected");
  const std::vector<TGeoBox*> Boxes = BoxesOf(Doc);
  ASSERT_EQ(Boxes.size(), 1u);
  // The union of both polylines: X from 0 to 6, Y from -2 to 1, Z from 0 to 3.
  ExpectBoxExtents(Boxes[0]->Box().Size(), {0, -2, 0}, {6, 1, 3});
  // The selection moves on to the new box, and the polylines it was made from lose theirs.
  EXPECT_EQ(Doc.NumSelected(), 1);
  EXPECT_TRUE(Boxes[0]->Selected());
}

TEST(GeoBox, BlockRoundTripsWithItsKeys) {
  TGeoBox Box;
  // Sizes first, then the centre. A box far from the origin puts a corner at -20000 - 5 = -20005,
  // which checks that long numbers are written and read back whole.
  Box.Box().SetBox(10, 4, 2, -20000, 0, 0);
  Box.SetName("Tank");
  std::ostringstream Out;
  Box.Save(Out);
  const std::string Text = Out.str();
  EXPECT_EQ(Text.rfind("[TBox]\r\n", 0), 0u);
  EXPECT_NE(Text.find("-20005.000"), std::string::npos);
  EXPECT_NE(Text.find("Name=Tank\r\n"), std::string::npos);
  std::istringstream In(Text.substr(Text.find('\n') + 1));
  TGeoBox Loaded;
  Loaded.Load(In);
  ExpectBoxExtents(Loaded.Box().Size(), {-20005, -2, -1}, {-19995, 2, 1});
  EXPECT_EQ(Loaded.GetName(), "Tank");
}

TEST(GeoBox, LoadTakesNameOnlyAsWrittenAndSkipsBlankLines) {
  // The kernel box writes its own corners, so the test need not repeat their format.
  std::ostringstream Corners;
  TBox Kernel(2, 2, 2, 0, 0, 0);
  Kernel.WriteDataToFile(Corners);
  // The upper-case NAME is passed over and Name is taken. The line of blanks does not end the
  // block but the empty one does, so Name=Next stays unread.
  std::istringstream In(Corners.str() + "NAME=Upper\r\n   \r\nDRAWCONTOURS=true\r\nName=Proper\r\n\r\nName=Next\r\n");
  TGeoBox Box;
  Box.Load(In);
  EXPECT_EQ(Box.GetName(), "Proper");
  std::string Rest;
  std::getline(In, Rest);
  // getline splits at the line feed, so the carriage return is still on the text.
  EXPECT_EQ(Rest, "Name=Next\r");
}

TEST(GeoBox, VolumeComesFromTheRepresentation) {
  TGeoBox Box;
  Box.Box().SetBox(10, 4, 2, 5, 0, 0);
  EXPECT_NEAR(Box.Representation().Volume().Volume, 80, 1e-6);
  Box.SetLength(5);
  // 10 * 4 * 2 = 80 before and 5 * 4 * 2 = 40 after. A representation kept from before the setter
  // would still answer 80.
  EXPECT_NEAR(Box.Representation().Volume().Volume, 40, 1e-6);
}

// ---------------------------------------------------------------------------------------------
// Creators

class BoxCreatorsTest : public ::testing::Test, public CurveDocument {
protected:
  void SetUp() override { Doc.SetWindow(&View); }
  void TearDown() override {
    // Editing ends and the editors are freed while the window is still attached. The window goes
    // last, but it must go: View is destroyed before the base class that holds Doc.
    Doc.SetEditObject(nullptr);
    Doc.FreeEditors();
    Doc.SetWindow(nullptr);
  }
  // Null both when no editor is open and when the open one is of another type.
  template <typename T> T* Editor() { return dynamic_cast<T*>(View.EditorInterface()); }
  FakeOpenGLView View;
};

TEST_F(BoxCreatorsTest, TypedBoxByOrigin) {
  Doc.Command("cmdCreateTGeoBox");
  auto* Creator = Editor<TGeoBoxCreator>();
  ASSERT_NE(Creator, nullptr);
  // The starting sizes are 30, 20 and 10 about the centre. The aft origin then puts X = 0 and Z =
  // 0 at the low ends, and the forward one puts X = 0 at the high end.
  ExpectBoxExtents(Creator->TypedBox(), {-15, -10, -5}, {15, 10, 5});
  Creator->SetOrigin(gcAftCentreBaseline);
  ExpectBoxExtents(Creator->TypedBox(), {0, -10, 0}, {30, 10, 10});
  Creator->SetOrigin(gcFwdCentreBaseline);
  ExpectBoxExtents(Creator->TypedBox(), {-30, -10, 0}, {0, 10, 10});
  // "Given" starts from the centre the previous origin gave.
  Creator->SetOrigin(gcCorner);
  // The corner origin spans (0, 0, 0) to (30, 20, 10), whose centre is (15, 10, 5). Setting X to 0
  // afterwards shifts that centre and leaves Y and Z as they were.
  Creator->SetOrigin(gcGiven);
  EXPECT_NEAR(Creator->X(), 15, BoxTol);
  EXPECT_NEAR(Creator->Y(), 10, BoxTol);
  EXPECT_NEAR(Creator->Z(), 5, BoxTol);
  Creator->SetX(0);
  ExpectBoxExtents(Creator->TypedBox(), {-15, 0, 0}, {15, 20, 10});
  TGeoBox* Made = Creator->CreateBox();
  ASSERT_NE(Made, nullptr);
  ExpectBoxExtents(Made->Box().Size(), {-15, 0, 0}, {15, 20, 10});
  EXPECT_TRUE(Made->Selected());
  // The creator keeps running after "Create Box".
  EXPECT_EQ(Editor<TGeoBoxCreator>(), Creator);
}

TEST_F(BoxCreatorsTest, TwoClicksSpanABox) {
  Doc.Command("cmdCreateTGeoBox");
  auto* Creator = Editor<TGeoBoxCreator>();
  ASSERT_NE(Creator, nullptr);
  // The larger corner is clicked first, so the box has to sort the coordinates into low and high
  // ends itself.
  Creator->AddPoint({4, 3, 2}, {});
  Creator->AddPoint({0, 0, 0}, {});
  ASSERT_EQ(BoxesOf(Doc).size(), 1u);
  ExpectBoxExtents(BoxesOf(Doc)[0]->Box().Size(), {0, 0, 0}, {4, 3, 2});
}

TEST_F(BoxCreatorsTest, PolygonCreatorAddsAQuadOnTheFourthClick) {
  Doc.Command("cmdCreateTGeoPGonList");
  auto* Creator = Editor<TGeoPolygonCreator>();
  ASSERT_NE(Creator, nullptr);
  // Three points could already form a triangle, but without a right click the creator waits for
  // the fourth.
  for (TMVector P : {TMVector{0, 0, 0}, TMVector{1, 0, 0}, TMVector{1, 1, 0}}) Creator->AddPoint(P, {});
  EXPECT_EQ(Doc.Count(), 0);
  Creator->AddPoint({0, 1, 0}, {});
  ASSERT_EQ(Doc.Count(), 1);
  auto* List = dynamic_cast<TGeoPGonlist*>(Doc.GetObject(0));
  ASSERT_NE(List, nullptr);
  ASSERT_EQ(List->PolygonList().Count(), 1);
  EXPECT_EQ(List->PolygonList().GetPolygon(0)->Count(), 4);
  // The points must be cleared after a polygon, or the next one would start with corners of the
  // last.
  EXPECT_EQ(Creator->ClickedCount(), 0);
  // A right click with two points adds nothing and clears them.
  Creator->AddPoint({5, 0, 0}, {});
  Creator->AddPoint({6, 0, 0}, {});
  Creator->MouseDown(View, mbRight, {}, 10, 10);
  EXPECT_EQ(List->PolygonList().Count(), 1);
}

TEST_F(BoxCreatorsTest, AddPolygonsAppendsToTheEditedList) {
  auto* List = static_cast<TGeoPGonlist*>(Doc.Add(std::make_unique<TGeoPGonlist>()));
  List->PolygonList().Add(MakeTriangle(TMVector{0, 0, 0}, TMVector{1, 0, 0}, TMVector{0, 1, 0}));
  Doc.SetEditObject(List);
  // Ends the editing of the list and opens a creator bound to it, so new polygons go into this
  // list.
  List->AddPolygons();
  EXPECT_FALSE(List->Editing());
  auto* Creator = Editor<TGeoPolygonCreator>();
  ASSERT_NE(Creator, nullptr);
  EXPECT_EQ(Creator->Polygons(), List);
  for (TMVector P : {TMVector{2, 0, 0}, TMVector{3, 0, 0}, TMVector{3, 1, 0}}) Creator->AddPoint(P, {});
  // A right click acts with three points.
  Creator->MouseDown(View, mbRight, {}, 10, 10);
  // Still one object: the triangle became the second polygon of the existing list instead of a new
  // entity.
  EXPECT_EQ(Doc.Count(), 1);
  ASSERT_EQ(List->PolygonList().Count(), 2);
  EXPECT_EQ(List->PolygonList().Last()->Count(), 3);
  EXPECT_NEAR(List->PolygonList().Last()->P1()->X, 2, BoxTol);
}

} // namespace
} // namespace hulvane
