// Offsets read from printed listings and compartment meshes read from XML.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "entities/curves/CurveEntities.h"
#include "entities/curves/GeoPGonlist.h"
#include "entities/curves/GeoPList.h"
#include "entities/curves/GeoPline.h"
#include "exchange/ship/CompartmentXML.h"
#include "exchange/ship/NapaOffset.h"
#include "foundation/Exception.h"
#include "foundation/TestSupport.h"
#include "kernel/Curve.h"
#include "kernel/PolygonList.h"
#include "kernel/PolylineList.h"
#include "model/document/GeometryInterface.h"

namespace offset_listings_tests {

using namespace hulvane;
namespace fs = std::filesystem;

// Copies the coordinates out in the polyline's own order, so that ExpectPoints can compare them
// with a braced list. An empty polyline gives an empty list.
std::vector<TMVector> PointsOf(const TPolyline& ALine) {
  std::vector<TMVector> Points;
  for (int I = 0; I < ALine.Count(); ++I) Points.push_back(TMVector{ALine.GetPoint(I)->X, ALine.GetPoint(I)->Y, ALine.GetPoint(I)->Z});
  return Points;
}

// The size is asserted first because the loop indexes both lists by the expected length. A failed
// ASSERT leaves this helper only, so the calling test goes on with its next check.
void ExpectPoints(const std::vector<TMVector>& AExpected, const std::vector<TMVector>& AActual) {
  ASSERT_EQ(AExpected.size(), AActual.size());
  for (size_t I = 0; I < AExpected.size(); ++I) {
    // Adds the point's index to a failure message, which would otherwise not tell which pair
    // differed.
    SCOPED_TRACE(I);
    ExpectVector(AExpected[I], AActual[I]);
  }
}

// Feeds listing text to the importer through a string stream, so these tests need no file on disk.
// GoogleTest builds a new fixture for each test, so Doc starts out new every time.
class ListingTest : public ::testing::Test {
protected:
  void SetUp() override { RegisterCurveEntityClasses(); }
  void Read(const std::string& AText) {
    // The line numbers in the expected error texts count from the first character of AText, blank
    // lines included.
    std::istringstream S(AText);
    ImportNapaOffset(S, Doc);
  }
  TGeometryInterface Doc;
};

TEST_F(ListingTest, TextWithoutKnownTablesAddsNothingAndSaysSo) {
  try {
    // These are near misses of the headings used in the tests below: "table for" has no colon,
    // "LIST POINTS" has no "OF", and the column letters come in an order that starts no table.
    Read("NAPA printout\n table for STEM\nLIST POINTS\n Y X\n  X\n\n1 2 3\nXY Y\n");
    // Reached only if Read did not throw. Without it a silent return would pass the message check
    // by never running it.
    ADD_FAILURE() << "no error";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "NAPA offset import - the file holds nothing to import");
  }
  EXPECT_EQ(Doc.Count(), 0);
}

TEST_F(ListingTest, PointTableJoinsItsTwoColumnGroups) {
  // Each row may hold two X Y Z groups side by side. The second row fills just the left one, and
  // "1,75" uses a decimal comma.
  Read("intro\n"
       "table for: STEM first part\n"
       "      X       Y       Z       X       Y       Z\n"
       "------------------------------------------------\n"
       "    1.0     0.0     0.5     2.0     0.0     1.5\n"
       "    1.5     0.0     1.0\n"
       "   1,75     0.1     1.2     2.5     0.2     2.5\n"
       "\n"
       "LIST OF POINTS DECK\n"
       "--- skipped ---\n"
       "      X       Y       Z\n"
       "   10.0     2.0     1.0\n"
       "                    2.0\n"
       "           -1.0        \n"
       "   11.5                \n"
       "\n"
       "trailing text\n");
  // Both headings yield an entity, and the text around the tables yields none. The count is
  // asserted because the objects at 0 and 1 are dereferenced next.
  ASSERT_EQ(Doc.Count(), 2);
  const auto& Stem = dynamic_cast<TGeoPline&>(*Doc.GetObject(0));
  EXPECT_EQ(Stem.GetName(), "STEM");
  // The left group comes first from top to bottom (1, 1.5, 1.75), then the right group (2, 2.5).
  // Of the heading "STEM first part" just the first word became the name.
  ExpectPoints({{1, 0, 0.5}, {1.5, 0, 1}, {1.75, 0.1, 1.2}, {2, 0, 1.5}, {2.5, 0.2, 2.5}}, PointsOf(Stem.Polyline()));
  // Later lines that give only some coordinates keep the others of the line above.
  const auto& Deck = dynamic_cast<TGeoPline&>(*Doc.GetObject(1));
  EXPECT_EQ(Deck.GetName(), "DECK");
  // The position under the heading decides which coordinate a lone number is: 2.0 ends under Z and
  // gives (10, 2, 2), -1.0 ends under Y and gives (10, -1, 2), and 11.5 ends under X and gives
  // (11.5, -1, 2).
  ExpectPoints({{10, 2, 1}, {10, 2, 2}, {10, -1, 2}, {11.5, -1, 2}}, PointsOf(Deck.Polyline()));
}

TEST_F(ListingTest, OffsetTableBlocksFillTheSameSortedStations) {
  // The first column is the station X, the "Z=" headings give the heights, and the cells are the Y
  // values. The "STN" line between the rows is passed over without an error.
  Read("OFFSETS\n"
       " X      Y      Y      Y\n"
       "      Z=0.0  Z=1.0  Z=2.0\n"
       " --------------------------\n"
       " 5.0    1.0    -      3.0\n"
       " STN    a      b      c\n"
       " 0.0    0.5    0.6    0.7\n"
       "\n"
       " X      Y      Y\n"
       "      Z=3.0  Z=4,5\n"
       " -------------------\n"
       " 5.0    3.5    4.0\n"
       " 0.0    0.8    0.9\n"
       " 2.5    -      1.1\n");
  ASSERT_EQ(Doc.Count(), 1);
  const auto& Hull = dynamic_cast<TGeoPList&>(*Doc.GetObject(0));
  EXPECT_EQ(Hull.GetName(), "Hull");
  const TPolylineList& S = Hull.PolyList();
  // The rows come as 5, 0 and then 5, 0, 2.5, yet there are three stations in rising X. The second
  // block adds its points to the stations the first one made.
  ASSERT_EQ(S.Count(), 3);
  ExpectPoints({{0, 0.5, 0}, {0, 0.6, 1}, {0, 0.7, 2}, {0, 0.8, 3}, {0, 0.9, 4.5}}, PointsOf(*S.GetPolyline(0)));
  // Station 2.5 occurs in the second block alone. Its dash at Z=3 gives nothing, which leaves the
  // single point at Z=4.5, written "4,5" in the heading.
  ExpectPoints({{2.5, 1.1, 4.5}}, PointsOf(*S.GetPolyline(1)));
  // The dash gives no point; the last column is read.
  ExpectPoints({{5, 1, 0}, {5, 3, 2}, {5, 3.5, 3}, {5, 4, 4.5}}, PointsOf(*S.GetPolyline(2)));
}

TEST_F(ListingTest, BadNumberStopsAndTakesNothingIn) {
  try {
    Read("LIST OF POINTS A\n-\n   X   Y   Z\n   1   2   3\n\n X Y Y\n  Z=1 Z=two\n");
    ADD_FAILURE() << "no error";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "Unable to convert string to number (two), Line 7");
  }
  // All or nothing: the point table read before the bad number is not kept.
  EXPECT_EQ(Doc.Count(), 0);
  // A point field that is no number.
  try {
    Read("table for: T\n  X  Y  Z\n-\n  1  2  x\n");
    ADD_FAILURE() << "no error";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "Unable to convert string to number (x), Line 4");
  }
}

// Stations are told apart by address here, so a repeated call must return the very same polyline
// and not an equal copy.
TEST(NapaSections, FindOrAddSectionFindsTheExactStation) {
  TPolylineList List;
  TPolyline& A = FindOrAddSection(List, 2.0);
  A.Add(2.0, 1, 1);
  EXPECT_EQ(&FindOrAddSection(List, 2.0), &A);
  // A difference of 1e-7 already makes a new section, so nearby stations are not merged.
  TPolyline& B = FindOrAddSection(List, 2.0000001);
  EXPECT_NE(&B, &A);
  EXPECT_EQ(List.Count(), 2);
  // The new section holds no point yet, but it already knows its station.
  EXPECT_DOUBLE_EQ(B.X(), 2.0000001);
}

// ---------------------------------------------------------------------------------------------
// Compartment geometry

const char* const Compartments = R"(<?xml version="1.0" encoding="UTF-8"?>
<model version="12">
  <compartment id="c1" name="Tank1" type="tank" perm="0.98" damperm="0,95" buoyant="True" category="fuel">
    <mp volume="8" lcb="1" tcb="0" vcb="0.5"/>
    <vertex x="0" y="0" z="0"/>
    <vertex x="2" y="0" z="0"/>
    <vertex x="2" y="2"/>
    <min_extent><vertex x="-1" y="-2" z="-3"/></min_extent>
    <max_extent><vertex x="4" y="5" z="6"/></max_extent>
    <facet i0="1" i1="2"/>
    <facet i0="0" i1="1" i2="7"/>
  </compartment>
  <surface id="s1" name="Deck">
    <vertex x="0" y="0" z="3"/><vertex x="4" y="0" z="3"/><vertex x="4" y="2" z="3"/><vertex x="0" y="2" z="3"/>
    <facet i0="0" i1="1" i2="2"/>
    <facet i0="0" i1="2" i2="3"/>
  </surface>
  <other><vertex x="9" y="9" z="9"/></other>
  <compartment name="Tank2" buoyant="true">
    <min_extent><vertex x="0" y="0" z="0"/></min_extent>
    <vertices>
      <vertex x="1" y="1" z="1"/><vertex x="2" y="1" z="1"/><vertex x="2" y="2" z="1"/>
    </vertices>
    <facet i0="0" i1="1" i2="2"/>
  </compartment>
  <surface name="Bulkhead"/>
</model>
)";

// Writes the XML to a temporary file, since the import takes a file name. The process id in the
// name keeps test programs that run at the same time apart.
class CompartmentTest : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterCurveEntityClasses();
    Name = (fs::temp_directory_path() / ("hulvane_cxml_" + std::to_string(getpid()) + ".cxml")).string();
  }
  // Removing a file that does not exist is no error for fs::remove, so a test need not have
  // written one.
  void TearDown() override { fs::remove(Name); }
  std::string Write(const std::string& AText) const {
    // The stream is a temporary that ends with this statement, so the text is flushed and closed
    // before the caller gets the name. A second call replaces the earlier content.
    std::ofstream(Name, std::ios::binary) << AText;
    return Name;
  }
  std::string Name;
};

TEST_F(CompartmentTest, ModelKeepsPropertiesExtentsAndMeshes) {
  // Must exist before the load, because it collects the message about the skipped facet checked
  // further down.
  TConsoleLines Console;
  TTIDCompartments Model;
  Model.LoadFromFile(Write(Compartments));
  ASSERT_EQ(Model.FCompartments.Count(), 2);
  // The model keeps the empty "Bulkhead", which the import into a document leaves out.
  ASSERT_EQ(Model.FSurfaces.Count(), 2);
  const TTIDCompartment& T1 = *Model.FCompartments.GetCompartment(0);
  EXPECT_EQ(T1.Fid, "c1");
  EXPECT_EQ(T1.FType, "tank");
  EXPECT_EQ(T1.FCategory, "fuel");
  EXPECT_DOUBLE_EQ(T1.FPerm, 0.98);
  // The file writes this value as "0,95", so a decimal comma is accepted beside the point.
  EXPECT_DOUBLE_EQ(T1.FDamPerm, 0.95);
  EXPECT_FALSE(T1.FBuoyant) << "\"True\" is not the exact word";
  EXPECT_TRUE(Model.FCompartments.GetCompartment(1)->FBuoyant);
  EXPECT_DOUBLE_EQ(T1.FVolume, 8);
  EXPECT_DOUBLE_EQ(T1.FVCB, 0.5);
  // The size comes from the extent elements and not from the mesh, whose vertices all lie at Z 0
  // and reach no further than Y 2.
  EXPECT_DOUBLE_EQ(T1.FSize.MinZ, -3);
  EXPECT_DOUBLE_EQ(T1.FSize.MaxY, 5);
  // The extents' vertices are no mesh vertices; a missing coordinate is 0.
  ASSERT_EQ(T1.FMesh.Vertices().Count(), 3);
  ExpectVector(TMVector{2, 2, 0}, T1.FMesh.Vertices().GetVertexById(2)->Position());
  // The facet without "i2" closes at vertex 0; the one naming vertex 7 is left out and said so.
  ASSERT_EQ(T1.FMesh.Faces().Count(), 1);
  const TPolyMeshFace& Face = *T1.FMesh.Faces().First();
  ASSERT_EQ(Face.Count(), 3);
  EXPECT_EQ(Face.GetVertex(0)->Id(), 1);
  EXPECT_EQ(Face.GetVertex(1)->Id(), 2);
  EXPECT_EQ(Face.GetVertex(2)->Id(), 0);
  ASSERT_EQ(Console.Lines.size(), 1u);
  EXPECT_EQ(Console.Lines[0], "Info: Facet (0, 1, 7) of compartment \"Tank1\" names no vertex, skipped");
  // Vertices after "min_extent" count again once "vertices" opens.
  EXPECT_EQ(Model.FCompartments.GetCompartment(1)->FMesh.Vertices().Count(), 3);
  EXPECT_EQ(Model.FSurfaces.GetSurface(0)->FMesh.Faces().Count(), 2);
  EXPECT_EQ(Model.FSurfaces.GetSurface(1)->FMesh.Vertices().Count(), 0);
}

TEST_F(CompartmentTest, ImportAddsSurfacesThenCompartments) {
  TGeometryInterface Doc;
  TConsoleLines Console;
  ImportCXML(Write(Compartments), Doc);
  std::vector<std::string> Names;
  // The names are taken in document order. "Deck" comes first although "Tank1" stands before it in
  // the file.
  for (int I = 0; I < Doc.Count(); ++I) Names.push_back(Doc.GetObject(I)->GetName());
  // The empty "Bulkhead" has no extent: the document keeps no such entity.
  EXPECT_EQ(Names, (std::vector<std::string>{"Deck", "Tank1", "Tank2"}));
  // The deck's two triangles cover its 4 by 2 rectangle; each corner is a vertex of the file.
  const TPolygonList& Deck = dynamic_cast<TGeoPGonlist&>(*Doc.GetObject(0)).PolygonList();
  ASSERT_EQ(Deck.Count(), 2);
  double Area = 0;
  for (int I = 0; I < Deck.Count(); ++I) {
    const TPolygon& P = *Deck.GetPolygon(I);
    ASSERT_EQ(P.Count(), 3);
    const double Ax = P.P2()->X - P.P1()->X, Ay = P.P2()->Y - P.P1()->Y;
    const double Bx = P.P3()->X - P.P1()->X, By = P.P3()->Y - P.P1()->Y;
    // Half the cross product is a signed area, 4 for each triangle. A triangle with reversed
    // winding would subtract, so the total of 8 also checks the direction.
    Area += 0.5 * (Ax * By - Ay * Bx);
    for (int K = 0; K < 3; ++K) EXPECT_DOUBLE_EQ(P.GetPoint(K)->Z, 3);
  }
  EXPECT_DOUBLE_EQ(Area, 8);
  const TPolygonList& Tank1 = dynamic_cast<TGeoPGonlist&>(*Doc.GetObject(1)).PolygonList();
  ASSERT_EQ(Tank1.Count(), 1);
  // The third corner is vertex 0, the value used for the facet's absent "i2".
  ExpectVector(TMVector{0, 0, 0}, TMVector{Tank1.GetPolygon(0)->P3()->X, Tank1.GetPolygon(0)->P3()->Y, Tank1.GetPolygon(0)->P3()->Z});
}

TEST_F(CompartmentTest, BadNumberStopsTheImportAndKeepsTheDocument) {
  TGeometryInterface Doc;
  // A coordinate that is no number throws, and the count after it shows that no part of the
  // surface was added.
  EXPECT_THROW(ImportCXML(Write("<surface name=\"S\"><vertex x=\"1..0\"/></surface>"), Doc), Exception);
  EXPECT_EQ(Doc.Count(), 0);
  // A facet index is checked like a coordinate: a word in its place throws.
  EXPECT_THROW(ImportCXML(Write("<surface name=\"S\"><facet i0=\"one\"/></surface>"), Doc), Exception);
  // Nothing creates this path, so the load itself has to throw.
  EXPECT_THROW(ImportCXML(Name + ".missing", Doc), Exception);
}

} // namespace offset_listings_tests
