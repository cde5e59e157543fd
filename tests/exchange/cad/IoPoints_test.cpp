/*
 * Exercises the CSV, IDF and STL importers through real files. A case's text is written into a
 * scratch folder, read back by ImportCSV, ImportIDF, ImportSTL or ReadSTL, and the resulting
 * entities or polygons are compared with expected points, names, counts, areas and volumes. Broken
 * input is checked by its exact error message and by the document staying empty. The STL meshes
 * are built here from triangles whose corners run counter-clockwise seen from outside, so a signed
 * volume proves both shape and orientation. A last test passes such meshes through the admesh
 * program and reads its output back.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "entities/curves/CurveEntities.h"
#include "entities/curves/GeoPGonlist.h"
#include "entities/curves/GeoPList.h"
#include "entities/curves/GeoPline.h"
#include "exchange/cad/IoCSV.h"
#include "exchange/cad/IoSTL.h"
#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/Geom.h"
#include "kernel/Curve.h"
#include "kernel/PolygonList.h"
#include "kernel/PolylineList.h"
#include "model/document/GeometryInterface.h"

namespace {

using namespace hulvane;
namespace fs = std::filesystem;

// A plain aggregate, so that the expected points in the case tables can be written as nested
// braces.
struct TPoint3 {
  double X, Y, Z;
};
using TPoints = std::vector<TPoint3>;

// Google Test builds a new fixture for each test, so tests share neither document nor folder. The
// cases inside one test do share them, which is why the loops that import into Doc clear it first.
class PointImportTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Runs before each test of this fixture, so registering the same classes repeatedly in one
    // process has to be harmless.
    RegisterCurveEntityClasses();
    // The process id keeps simultaneous runs apart, and the test name keeps the tests of one run
    // apart.
    Folder = fs::temp_directory_path() / ("hulvane_points_" + std::to_string(getpid()) + "_" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(Folder);
  }
  void TearDown() override { fs::remove_all(Folder); }

  std::string Write(const char* AName, const std::string& AText) const {
    const std::string Name = (Folder / AName).string();
    // Binary mode keeps carriage returns and the bytes of binary STL as given. The temporary
    // stream is closed at the end of this statement, so the file is complete before its name is
    // handed to an importer. Writing the same name again replaces the earlier case's content.
    std::ofstream(Name, std::ios::binary) << AText;
    return Name;
  }

  // Picks the entities of type T in document order; the cast gives null for other types, which are
  // skipped. The pointers are borrowed from Doc.
  template <typename T>
  std::vector<T*> All() {
    std::vector<T*> Result;
    for (int I = 0; I < Doc.Count(); ++I)
      if (auto* E = dynamic_cast<T*>(Doc.GetObject(I))) Result.push_back(E);
    return Result;
  }

  static TPoints PointsOf(const TPolyline& ALine) {
    TPoints Result;
    for (int I = 0; I < ALine.Count(); ++I) {
      const TRPoint& P = *ALine.GetPoint(I);
      Result.push_back({P.X, P.Y, P.Z});
    }
    return Result;
  }

  static void ExpectPoints(const TPoints& AActual, const TPoints& AExpected, const std::string& AWhat) {
    // A fatal assertion leaves only this helper, not the calling test. It is needed before the
    // loop, which indexes both lists by the actual size.
    ASSERT_EQ(AActual.size(), AExpected.size()) << AWhat;
    for (size_t I = 0; I < AActual.size(); ++I) {
      EXPECT_DOUBLE_EQ(AActual[I].X, AExpected[I].X) << AWhat << " point " << I;
      EXPECT_DOUBLE_EQ(AActual[I].Y, AExpected[I].Y) << AWhat << " point " << I;
      EXPECT_DOUBLE_EQ(AActual[I].Z, AExpected[I].Z) << AWhat << " point " << I;
    }
  }

  // The error the work raised, or empty.
  static std::string MessageOf(const std::function<void()>& AWork) {
    // Only the program's own Exception becomes text. Another exception type passes through and
    // fails the test in Google Test's handler.
    try {
      AWork();
    } catch (const Exception& E) {
      return E.Message();
    }
    return {};
  }

  // Shared by the cases of one test, so whatever a case adds stays until Clear.
  TGeometryInterface Doc;
  fs::path Folder;
};

// Pins down which rows make points. A row of two numbers gets Z = 0, so "1,2" becomes (1, 2, 0),
// while a lone "7" ends the current polyline without adding a point. A word beside a number reads
// as zero, but a row of words alone acts as a separator.
TEST_F(PointImportTest, CSVRowsBecomePolylinesSplitWhereARowHoldsNoPoint) {
  const struct {
    const char* What;
    std::string Text;
    // An empty list also means that the import must raise the "nothing to import" error.
    std::vector<TPoints> Polylines;
  } Cases[] = {
      {"two blocks split by an empty line", "0,0,0\n1,0,0\n\n0,1,2\n0,2,3\n0,3,4\n",
       {{{0, 0, 0}, {1, 0, 0}}, {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}}}},
      {"a single number ends the polyline, adding nothing", "1,2\n2,3\n7\n3,4\n4,5\n",
       {{{1, 2, 0}, {2, 3, 0}}, {{3, 4, 0}, {4, 5, 0}}}},
      {"a word counts as zero", "1.5,word\n2.5,3\n", {{{1.5, 0, 0}, {2.5, 3, 0}}}},
      {"fields after the third are ignored", "1,2,3,4,5\n2,2,2,x\n", {{{1, 2, 3}, {2, 2, 2}}}},
      {"a header row adds no point at the origin", "x,y,z\n1,2,3\n4,5,6\n", {{{1, 2, 3}, {4, 5, 6}}}},
      {"a word row between blocks splits them", "1,2,3\n0,0,0\nnext,part\n4,5,6\n7,8,9\n",
       {{{1, 2, 3}, {0, 0, 0}}, {{4, 5, 6}, {7, 8, 9}}}},
      {"carriage returns and blank fields", "1, 2 ,3\r\n,5,\r\n", {{{1, 2, 3}, {0, 5, 0}}}},
      {"rows that each end in a comma, the last without its line end", "1,2,3,\n4,5,6,", {{{1, 2, 3}, {4, 5, 6}}}},
      {"a whole last row without its line end", "1,2,3\n4,5,6", {{{1, 2, 3}, {4, 5, 6}}}},
      {"nothing but separators: an error, not an import of nothing", "\n\n7\nheader\n", {}},
      {"an empty file", "", {}},
  };
  for (const auto& Case : Cases) {
    Doc.Clear();
    const std::string Error = MessageOf([&] { ImportCSV(Write("points.csv", Case.Text), Doc); });
    EXPECT_EQ(Error, Case.Polylines.empty() ? "CSV import - the file holds nothing to import" : "") << Case.What;
    const std::vector<TGeoPline*> Lines = All<TGeoPline>();
    // Fatal, because the loop below uses the same index for the polylines read and those expected.
    ASSERT_EQ(Lines.size(), Case.Polylines.size()) << Case.What;
    for (size_t I = 0; I < Lines.size(); ++I) ExpectPoints(PointsOf(Lines[I]->Polyline()), Case.Polylines[I], Case.What);
  }
}

// Builds a file with one part of one curve. The counts are fixed at one part, one curve and two
// points, so APoints has to hold exactly two point lines. ACoordinates lands between the entity
// kind and $GEOMETRY and may be empty.
std::string IDFSections(const std::string& ACoordinates, const std::string& APoints) {
  return "$IDF\nversion\n$ENTITY\nSECTIONS\n" + ACoordinates + "$GEOMETRY\n1\n$PART\nStation 3 \n1\n$CURVE\nname\nkind\n2\n" +
         APoints;
}

// The expected points follow (fx·x, fy·y, -fz·z), with factors of 1 where no coordinate system is
// given. With "-1 , 1 , 1" the point 1,2,3 becomes (-1, 2, -3); with "1,1,-1" the two sign changes
// cancel and Z stays 3.
TEST_F(PointImportTest, IDFPartsBecomeNamedPolylineListsWithTheFileZAxisDown) {
  const struct {
    const char* What;
    std::string Text;
    // One name per part, in file order. The trailing blank of "Station 3 " is part of the name and
    // must survive the import.
    std::vector<std::string> Names;
    // Nested as part, curve, point: the outer list pairs with Names, and the middle one with the
    // polylines of that part's list.
    std::vector<std::vector<TPoints>> Parts;
  } Cases[] = {
      {"the file's Z is turned over", IDFSections("", "1,2,3\n4,5,6,label\n"), {"Station 3 "}, {{{{1, 2, -3}, {4, 5, -6}}}}},
      {"a coordinate system of 1,1,-1 keeps Z", IDFSections("$COORDINATE SYSTEM\n1,1,-1\n", "1,2,3\n4,5,6\n"),
       {"Station 3 "}, {{{{1, 2, 3}, {4, 5, 6}}}}},
      {"blanks around the factors", IDFSections("  $coordinate system \n -1 , 1 , 1 \n", "1,2,3\n4,5,6\n"),
       {"Station 3 "}, {{{{-1, 2, -3}, {-4, 5, -6}}}}},
      {"a second block imports too",
       IDFSections("", "1,2,3\n4,5,6\n") + "$IDF\n$ENTITY\nSECTIONS\n$GEOMETRY\n1 parts\n$PART\nKeel\n2\n$CURVE\na\nb\n1\n0,0,1\n"
                                           "$CURVE\na\nb\n1\n0,0,2\n",
       {"Station 3 ", "Keel"},
       {{{{1, 2, -3}, {4, 5, -6}}}, {{{{0, 0, -1}}}, {{{0, 0, -2}}}}}},
      {"other kinds are passed over", "$IDF\n$ENTITY\nOTHER\n" + IDFSections("", "1,2,3\n4,5,6\n"), {"Station 3 "},
       {{{{1, 2, -3}, {4, 5, -6}}}}},
      {"a file ending before its entity is an error, not an import of nothing", "$IDF\nversion\n", {}, {}},
      {"a file of other kinds only is one too", "$IDF\n$ENTITY\nOTHER\n", {}, {}},
  };
  for (const auto& Case : Cases) {
    Doc.Clear();
    const std::string Error = MessageOf([&] { ImportIDF(Write("sections.idf", Case.Text), Doc); });
    EXPECT_EQ(Error, Case.Parts.empty() ? "IDF import - the file holds nothing to import" : "") << Case.What;
    const std::vector<TGeoPList*> Parts = All<TGeoPList>();
    ASSERT_EQ(Parts.size(), Case.Parts.size()) << Case.What;
    for (size_t P = 0; P < Parts.size(); ++P) {
      EXPECT_EQ(Parts[P]->GetName(), Case.Names[P]) << Case.What;
      // Guards the curve index below, as the assertion on the part count guards Names and Parts.
      ASSERT_EQ(Parts[P]->PolyList().Count(), static_cast<int>(Case.Parts[P].size())) << Case.What;
      for (int C = 0; C < Parts[P]->PolyList().Count(); ++C)
        ExpectPoints(PointsOf(*Parts[P]->PolyList()[C]), Case.Parts[P][C], Case.What);
    }
  }
}

TEST_F(PointImportTest, IDFStructureErrorsNameTheLineAndTakeNothingIn) {
  const std::string TwoParts = "$IDF\n$ENTITY\nSECTIONS\n$GEOMETRY\n2\n$PART\nA\n1\n$CURVE\n-\n-\n2\n1,2,3\n3,2,1\n";
  const struct {
    const char* What;
    std::string Text;
    std::string Message;
  } Cases[] = {
      {"a missing $PART", TwoParts + "$CURVE\n", "IDF Error: $PART expected but not found in file, line 15"},
      {"a file ending where a part should be", TwoParts, "IDF Error: $PART expected but not found in file, line 15"},
      {"a missing $CURVE", "$IDF\n$ENTITY\nSECTIONS\n$GEOMETRY\n1\n$PART\nA\n1\n1,2,3\n",
       "IDF Error: $CURVE expected but not found in file, line 9"},
      {"a count that is no integer", "$IDF\n$ENTITY\nSECTIONS\n$GEOMETRY\nmany\n",
       "'many' is not a valid integer value, line 5"},
      {"a coordinate that is no number", TwoParts + "$PART\nB\n1\n$CURVE\n-\n-\n1\n1,x,3\n",
       "Unable to convert string to number (x), line 22"},
      {"a point line of two numbers", TwoParts + "$PART\nB\n1\n$CURVE\n-\n-\n1\n1,2\n",
       "IDF Error: three coordinates expected, line 22"},
  };
  for (const auto& Case : Cases) {
    Doc.Clear();
    try {
      ImportIDF(Write("broken.idf", Case.Text), Doc);
      // Reached only when the import returns normally, so a missing error fails the case instead
      // of passing unnoticed.
      ADD_FAILURE() << Case.What << ": no error";
    } catch (const Exception& E) {
      EXPECT_EQ(E.Message(), Case.Message) << Case.What;
    }
    // All or nothing: the parts read before the failure are not kept.
    EXPECT_EQ(Doc.Count(), 0) << Case.What;
  }
}

// --- STL

struct TTriangle {
  // The corner order carries the orientation: the right-hand rule over A, B, C gives the outward
  // normal, so no normal is stored.
  TMVector A, B, C;
};

// Half the length of the cross product of two edges. The corners (0,0,0), (2,0,0), (0,3,0) give 3.
// The result is the same for either corner order, so it says nothing about orientation.
double Area(const TMVector& A, const TMVector& B, const TMVector& C) {
  const double Ux = B.X - A.X, Uy = B.Y - A.Y, Uz = B.Z - A.Z;
  const double Vx = C.X - A.X, Vy = C.Y - A.Y, Vz = C.Z - A.Z;
  return 0.5 * std::sqrt(std::pow(Uy * Vz - Uz * Vy, 2) + std::pow(Uz * Vx - Ux * Vz, 2) + std::pow(Ux * Vy - Uy * Vx, 2));
}

// Brings points read from a file into the vector type that Area takes.
TMVector V(const TRPoint& P) { return {P.X, P.Y, P.Z}; }

// Signed volume under the closed mesh by the divergence theorem, from the polygon corners.
double EnclosedVolume(const TPolygonList& AList) {
  double V = 0;
  for (int I = 0; I < AList.Count(); ++I) {
    const TPolygon& P = *AList.GetPolygon(I);
    // Cuts the polygon into a fan from corner 0: one triangle for three corners, two for four,
    // none for fewer than three.
    for (int K = 1; K + 1 < P.Count(); ++K) {
      const TRPoint &A = *P.GetPoint(0), &B = *P.GetPoint(K), &C = *P.GetPoint(K + 1);
      // One sixth of A · (B × C), the signed volume of the tetrahedron between the triangle and
      // the origin. For the 2 × 3 × 4 box the three faces through the origin add 0 and the other
      // three add 8 each, giving 24. Reversed facets would turn the sign.
      V += (A.X * (B.Y * C.Z - B.Z * C.Y) - A.Y * (B.X * C.Z - B.Z * C.X) + A.Z * (B.X * C.Y - B.Y * C.X)) / 6;
    }
  }
  return V;
}

// A closed box of twelve outward triangles.
std::vector<TTriangle> Box(double L, double B, double H) {
  // Corners 0 to 3 run round the bottom, and 4 to 7 lie above them in the same order; the face
  // table relies on this.
  const TMVector P[8] = {{0, 0, 0}, {L, 0, 0}, {L, B, 0}, {0, B, 0}, {0, 0, H}, {L, 0, H}, {L, B, H}, {0, B, H}};
  // Each row runs counter-clockwise seen from outside. The bottom goes 0, 3, 2, 1 so that its
  // normal points down.
  const int Faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
  std::vector<TTriangle> Result;
  for (const auto& F : Faces) {
    // Both halves start at the face's first corner and keep its direction, so 0, 3, 2, 1 becomes
    // 0, 3, 2 and 0, 2, 1, and neighbouring facets stay consistently oriented.
    Result.push_back({P[F[0]], P[F[1]], P[F[2]]});
    Result.push_back({P[F[0]], P[F[2]], P[F[3]]});
  }
  return Result;
}

void PutFloat(std::string& AOut, double AValue) {
  // Binary STL holds 32-bit floats. The box sizes used here, such as 1.5 and 0.5, are exact in
  // that type, which allows the tight tolerances in the comparisons.
  const float F = static_cast<float>(AValue);
  char Bytes[4];
  std::memcpy(Bytes, &F, 4);
  AOut.append(Bytes, 4);
}

// Lays out an 80-byte header, a 4-byte count and 50 bytes per triangle, so twelve triangles make
// 84 + 600 = 684 bytes. ACount is independent of the list so that a test can state a count that
// disagrees with the records.
std::string BinarySTL(const std::string& AHeader, const std::vector<TTriangle>& ATriangles, int32_t ACount) {
  std::string Out = AHeader;
  // Pads a short header with NUL bytes and cuts a long one, since the count must begin at byte 80.
  Out.resize(80, '\0');
  Out.append(reinterpret_cast<const char*>(&ACount), 4);
  for (const TTriangle& T : ATriangles) {
    // The normal is filled with 9, 9, 9, which fits none of the boxes. A reader that took it for a
    // corner would miss the expected area and volume.
    for (int K = 0; K < 3; ++K) PutFloat(Out, 9);
    for (const TMVector& V : {T.A, T.B, T.C}) {
      PutFloat(Out, V.X);
      PutFloat(Out, V.Y);
      PutFloat(Out, V.Z);
    }
    // The two attribute bytes complete the 50-byte record: 12 for the normal, 36 for the corners
    // and these 2.
    Out.append(2, '\0');
  }
  return Out;
}

// The facet's unit normal by the right-hand rule of its corners.
std::string NormalText(const TTriangle& T) {
  const double Ux = T.B.X - T.A.X, Uy = T.B.Y - T.A.Y, Uz = T.B.Z - T.A.Z;
  const double Vx = T.C.X - T.A.X, Vy = T.C.Y - T.A.Y, Vz = T.C.Z - T.A.Z;
  const double Nx = Uy * Vz - Uz * Vy, Ny = Uz * Vx - Ux * Vz, Nz = Ux * Vy - Uy * Vx;
  // Zero for a triangle without area, which would make the quotients not-a-number; the meshes in
  // these tests have no such facet.
  const double L = std::sqrt(Nx * Nx + Ny * Ny + Nz * Nz);
  return std::to_string(Nx / L) + " " + std::to_string(Ny / L) + " " + std::to_string(Nz / L);
}

// ASeparator stands between the coordinates only; the blank after "vertex" is fixed.
// std::to_string prints six decimals, enough to write the test coordinates exactly.
std::string AsciiSTL(const std::vector<TTriangle>& ATriangles, const char* ASeparator) {
  std::string Out = "solid box\n";
  for (const TTriangle& T : ATriangles) {
    Out += "  facet normal " + NormalText(T) + "\n    outer loop\n";
    for (const TMVector& V : {T.A, T.B, T.C})
      Out += "      vertex " + std::to_string(V.X) + ASeparator + std::to_string(V.Y) + ASeparator + std::to_string(V.Z) + "\n";
    Out += "    endloop\n  endfacet\n";
  }
  return Out + "endsolid box\n";
}

// Compares area and volume because they catch different errors: area ignores corner order, while
// the signed volume depends on it. The small box has area 2 · (6 + 8 + 12) = 52 and volume 24, the
// large one 41.5 and 7.5.
TEST_F(PointImportTest, STLFilesOfEitherKindGiveTheMeshesAreaAndVolume) {
  const std::vector<TTriangle> Small = Box(2, 3, 4), Large = Box(10, 1.5, 0.5);
  const struct {
    const char* What;
    std::string Text;
    // Points at Small or Large above, which must outlive the table.
    const std::vector<TTriangle>* Mesh;
    double Volume;
  } Cases[] = {
      {"binary box", BinarySTL("made by a test", Small, 12), &Small, 24},
      {"binary header starting with NUL, then solid", BinarySTL(std::string(1, '\0') + "solid", Large, 12), &Large, 7.5},
      // Many writers begin a binary header with "solid": the file's size tells it from text.
      {"binary header beginning with solid", BinarySTL("solid box written by a mesher", Small, 12), &Small, 24},
      {"ASCII box", AsciiSTL(Small, " "), &Small, 24},
      {"ASCII with runs of blanks and tabs", AsciiSTL(Large, " \t  "), &Large, 7.5},
  };
  for (const auto& Case : Cases) {
    const std::unique_ptr<TPolygonList> List = ReadSTL(Write("mesh.stl", Case.Text));
    ASSERT_TRUE(List) << Case.What;
    ASSERT_EQ(List->Count(), static_cast<int>(Case.Mesh->size())) << Case.What;
    double FileArea = 0, ReadArea = 0;
    for (int I = 0; I < List->Count(); ++I) {
      const TPolygon& P = *List->GetPolygon(I);
      // The area check below stays meaningful facet by facet because ReadSTL is expected to return
      // one polygon per facet; the asserted count keeps this index in range.
      const TTriangle& T = (*Case.Mesh)[I];
      ASSERT_EQ(P.Count(), 3) << Case.What;
      ReadArea += Area(V(*P.GetPoint(0)), V(*P.GetPoint(1)), V(*P.GetPoint(2)));
      FileArea += Area(T.A, T.B, T.C);
    }
    EXPECT_NEAR(ReadArea, FileArea, 1e-9) << Case.What;
    EXPECT_NEAR(EnclosedVolume(*List), Case.Volume, 1e-9) << Case.What;
  }
}

// An ASCII solid line long enough for the 80-byte kind test.
std::string Solid(const std::string& AName) { return "solid " + AName + std::string(80, ' ') + "\n"; }

TEST_F(PointImportTest, STLEdgeCasesImportWhatIsCompleteOrNothing) {
  const std::vector<TTriangle> Mesh = Box(1, 1, 1);
  std::string Truncated = BinarySTL("x", Mesh, 12);
  // Keeps the 84 bytes before the records, five whole records and 20 bytes of a sixth, although
  // the count still says 12. Five triangles must come back, and the torn record must not.
  Truncated.resize(84 + 50 * 5 + 20);
  // The first facet has four vertices and keywords in capitals, the second has three, and the
  // third has five and is dropped, leaving the corner counts 4 and 3.
  const std::string Mixed = Solid("mixed") + "FACET\nOUTER LOOP\nVERTEX 0 0 0\nVERTEX 1 0 0\nVERTEX 1 1 0\nVERTEX 0 1 0\nENDLOOP\n"
                            "ENDFACET\nfacet\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 0 1\nendloop\nendfacet\n"
                            "facet\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 1 1 0\nvertex 2 2 2\nvertex 3 3 3\n"
                            "endloop\nendfacet\nendsolid\n";
  const struct {
    const char* What;
    std::string Text;
    // Corner count of each polygon expected, in file order.
    std::vector<int> Corners;
  } Cases[] = {
      {"a count beyond the records", Truncated, {3, 3, 3, 3, 3}},
      {"a count of 0", BinarySTL("x", Mesh, 0), {}},
      {"a negative count", BinarySTL("x", Mesh, -3), {}},
      {"shorter than the header", "solid tiny\n", {}},
      {"a binary header with solid before NUL and no facets", BinarySTL("solid but binary", {}, 0), {}},
      {"triangles, quadrilaterals and a skipped five-vertex facet", Mixed, {4, 3}},
  };
  for (const auto& Case : Cases) {
    const std::unique_ptr<TPolygonList> List = ReadSTL(Write("edge.stl", Case.Text));
    std::vector<int> Corners;
    // A null list and a list without polygons both leave Corners empty, so the cases accept either
    // as nothing imported.
    if (List)
      for (int I = 0; I < List->Count(); ++I) Corners.push_back(List->GetPolygon(I)->Count());
    EXPECT_EQ(Corners, Case.Corners) << Case.What;
  }
}

TEST_F(PointImportTest, BrokenASCIISTLRaisesNamingTheLineAndAddsNothing) {
  const struct {
    const char* What;
    std::string Text;
    std::string Message;
  } Cases[] = {
      {"no outer loop", Solid("s") + "facet\nvertex 0 0 0\n", "STL File Import Error: OUTER LOOP expected, line 3"},
      {"a stray line in the loop", Solid("s") + "facet\nouter loop\nvertex 0 0 0\nnormal\n",
       "STL File Import Error: VERTEX expected, line 5"},
      {"no endfacet", Solid("s") + "facet\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nendloop\nendsolid\n",
       "STL File Import Error: ENDFACET expected, line 8"},
      {"a file ending inside a facet", Solid("s") + "facet\nouter loop\nvertex 0 0 0\n",
       "STL File Import Error: VERTEX expected, line 5"},
      {"a coordinate that is no number", Solid("s") + "facet\nouter loop\nvertex 0 y 0\n",
       "Unable to convert string to number (y)"},
      {"a missing coordinate", Solid("s") + "facet\nouter loop\nvertex 0 0\n", "Unable to convert string to number ()"},
  };
  for (const auto& Case : Cases) {
    Doc.Clear();
    try {
      ImportSTL(Write("broken.stl", Case.Text), Doc);
      ADD_FAILURE() << Case.What << ": no error";
    } catch (const Exception& E) {
      EXPECT_EQ(E.Message(), Case.Message) << Case.What;
    }
    EXPECT_EQ(Doc.Count(), 0) << Case.What;
  }
}

// The whole mesh becomes a single entity holding twelve polygons rather than one entity per facet.
TEST_F(PointImportTest, AnImportedSTLIsOnePolygonListEntity) {
  ImportSTL(Write("box.stl", AsciiSTL(Box(2, 3, 4), " ")), Doc);
  const std::vector<TGeoPGonlist*> Lists = All<TGeoPGonlist>();
  ASSERT_EQ(Lists.size(), 1u);
  EXPECT_EQ(Lists[0]->PolygonList().Count(), 12);
  EXPECT_NEAR(EnclosedVolume(Lists[0]->PolygonList()), 24, 1e-9);
}

// --- STL peer check: Debian's admesh reads the closed meshes the tests make, reports them whole,
// and writes them again as ASCII and binary STL, which the import must read with the same facets
// and volume. admesh is called without its -c option, which waits for ever.

// A closed hull: a prism of a convex five-sided section (keel, two bilges, two deck edges; area 6)
// from x = 0 to 8, with a flat transom and a bow drawn to a point at deck height at x = 11. Its
// volume is the prism's 6 × 8 plus the bow pyramid's 6 × 3 / 3: 54.
std::vector<TTriangle> PointedHull() {
  // Y and Z of the section's corners, in order round the outline so that neighbouring entries
  // share a side.
  const double Section[5][2] = {{0, 0}, {1.5, 0.5}, {2, 2}, {-2, 2}, {-1.5, 0.5}};
  // Inside must lie strictly within the body, since every facet is oriented against it; on a
  // facet's plane the test below would give 0 and decide nothing.
  const TMVector Apex{11, 0, 2}, Inside{4, 0, 1};
  std::vector<TTriangle> Result;
  // Takes the corners by value, because it may exchange two of them before storing the triangle.
  auto Add = [&](TMVector A, TMVector B, TMVector C) {
    // Outward: the inside point lies behind the facet (the body is convex).
    const double Ux = B.X - A.X, Uy = B.Y - A.Y, Uz = B.Z - A.Z, Vx = C.X - A.X, Vy = C.Y - A.Y, Vz = C.Z - A.Z;
    const double Nx = Uy * Vz - Uz * Vy, Ny = Uz * Vx - Ux * Vz, Nz = Ux * Vy - Uy * Vx;
    // A positive product means the normal points towards the inside point. Exchanging B and C
    // reverses the normal, so callers may pass the corners in either direction.
    if (Nx * (Inside.X - A.X) + Ny * (Inside.Y - A.Y) + Nz * (Inside.Z - A.Z) > 0) std::swap(B, C);
    Result.push_back({A, B, C});
  };
  // The index wraps round, so side 4 joins corner 4 to corner 0 and closes the ring.
  auto At = [&](double X, int I) { return TMVector{X, Section[I % 5][0], Section[I % 5][1]}; };
  // Each of the five sides gives two triangles along the prism and one to the bow point: 15, and
  // 18 with the transom.
  for (int I = 0; I < 5; ++I) {
    Add(At(0, I), At(8, I), At(8, I + 1));
    Add(At(0, I), At(8, I + 1), At(0, I + 1));
    // The section at x = 8 gets no facet of its own, since it lies inside the body where prism and
    // bow meet. A wall there would give its edges more than two facets.
    Add(Apex, At(8, I), At(8, I + 1));
  }
  // Closes the transom with a fan of three triangles from corner 0.
  for (int I = 1; I + 1 < 5; ++I) Add(At(0, 0), At(0, I), At(0, I + 1));
  return Result;
}

// The shell's "command -v" succeeds only when it can find the program; its output is thrown away.
bool AdmeshInstalled() { return std::system("command -v admesh >/dev/null 2>&1") == 0; }

// What admesh printed, and its exit code; bounded in time in case it waits for input.
std::pair<std::string, int> RunAdmesh(const std::string& AArguments) {
  std::string Output;
  // Standard error is joined to the output, so a failing run's messages appear in the test report
  // too.
  FILE* P = popen(("timeout 60 admesh " + AArguments + " 2>&1").c_str(), "r");
  // The code -1 fails the caller's comparison with 0, so a process that could not be started is
  // not taken for success.
  if (P == nullptr) return {"", -1};
  char Buffer[4096];
  for (size_t N; (N = fread(Buffer, 1, sizeof Buffer, P)) > 0;) Output.append(Buffer, N);
  // pclose returns the wait status, in which an exit code of 1 appears as 256 on Linux. Compare it
  // with 0 only; a run stopped by the time limit is non-zero as well.
  return {Output, pclose(P)};
}

// The first number after a caption of admesh's report ("Number of facets" has the original
// count first, then the final).
double ReportNumber(const std::string& AReport, const std::string& ACaption) {
  // The caption is the one followed by blanks and a colon (file names in the report may hold it too).
  for (size_t At = AReport.find(ACaption); At != std::string::npos; At = AReport.find(ACaption, At + 1)) {
    const size_t Colon = AReport.find_first_not_of(' ', At + ACaption.size());
    // strtod skips the blanks after the colon and stops after one number, so a line with two
    // counts yields the first.
    if (Colon != std::string::npos && AReport[Colon] == ':') return std::strtod(AReport.c_str() + Colon + 1, nullptr);
  }
  // Not-a-number fails both EXPECT_EQ and EXPECT_NEAR, so a caption missing from the report cannot
  // pass as a zero count.
  return std::nan("");
}

TEST_F(PointImportTest, AdmeshFindsTheClosedMeshesWholeAndItsFilesImportWithTheirFacetsAndVolume) {
  if (!AdmeshInstalled()) {
    // In CI every peer check must run.
    const char* CI = std::getenv("CI");
    if (CI && std::string(CI) == "true") FAIL() << "admesh is not installed: the peer check cannot run in CI";
    GTEST_SKIP() << "SKIPPED: admesh is not installed";
  }
  const struct {
    const char* What;
    std::vector<TTriangle> Mesh;
    double Volume;
  } Cases[] = {{"box 2 x 3 x 4", Box(2, 3, 4), 24}, {"pointed hull", PointedHull(), 54}};
  for (const auto& Case : Cases) {
    // Adds the mesh's name to failures reported in the rest of this pass through the loop.
    SCOPED_TRACE(Case.What);
    const std::string Made = Write("made.stl", AsciiSTL(Case.Mesh, " "));
    const std::string Ascii = (Folder / "admesh_ascii.stl").string(), Binary = (Folder / "admesh_binary.stl").string();
    // Removes the previous mesh's output, so that the reads below cannot pick up a stale file if
    // admesh writes none.
    fs::remove(Ascii);
    fs::remove(Binary);
    const auto [Report, Code] =
        RunAdmesh("--write-ascii-stl=\"" + Ascii + "\" --write-binary-stl=\"" + Binary + "\" \"" + Made + "\"");
    ASSERT_EQ(Code, 0) << Report;
    // admesh read every facet, found the mesh closed and consistently oriented, and had nothing to mend.
    EXPECT_EQ(ReportNumber(Report, "Number of facets"), double(Case.Mesh.size())) << Report;
    for (const char* Fault : {"Total disconnected facets", "Degenerate facets", "Edges fixed", "Facets removed",
                              "Facets added", "Facets reversed", "Backwards edges", "Normals fixed"})
      EXPECT_EQ(ReportNumber(Report, Fault), 0) << Fault << "\n" << Report;
    EXPECT_EQ(ReportNumber(Report, "Number of parts"), 1) << Report;
    // The tolerance is wider than the 1e-9 used elsewhere because these numbers have gone through
    // another program's arithmetic and printing.
    EXPECT_NEAR(ReportNumber(Report, "Volume"), Case.Volume, 1e-4) << Report;
    // Its own files, binary and ASCII with its two blanks between numbers, import whole.
    for (const std::string& File : {Ascii, Binary}) {
      const std::unique_ptr<TPolygonList> List = ReadSTL(File);
      ASSERT_TRUE(List) << File;
      EXPECT_EQ(List->Count(), static_cast<int>(Case.Mesh.size())) << File;
      EXPECT_NEAR(EnclosedVolume(*List), Case.Volume, 1e-4) << File;
    }
  }
}

} // namespace
