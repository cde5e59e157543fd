/*
 * Checks the DXF importer by composing small files from group-code and value pairs. Section, Line
 * and Vertex build the pairs, Join strings them together, and File frames them as a complete text,
 * which Import writes to disk and loads into Doc. Tests then fetch results by index through Entity
 * and compare coordinates with ExpectNear; messages of the reader are looked up in Console. The
 * later tests cover refused files, which must leave Doc empty, and a round trip through ExportDXF.
 * The last two drive TDXFFile and TDXFLayers without a document.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "entities/curves/CurveEntities.h"
#include "entities/curves/GeoBSpline.h"
#include "entities/curves/GeoCircle.h"
#include "entities/curves/GeoPGonlist.h"
#include "entities/curves/GeoPline.h"
#include "entities/curves/GeoPointList.h"
#include "entities/curves/PointCloud.h"
#include "entities/surfaces/GeoBSurf.h"
#include "entities/surfaces/GeoMesh.h"
#include "entities/surfaces/SurfaceEntities.h"
#include "exchange/cad/DXFFile.h"
#include "exchange/cad/IoDxf.h"
#include "foundation/Exception.h"
#include "foundation/TestSupport.h"
#include "foundation/ZtColors.h"
#include "kernel/BSpline.h"
#include "kernel/BSplineSurface.h"
#include "kernel/CircleArc.h"
#include "kernel/Curve.h"
#include "kernel/PolygonList.h"
#include "model/document/GeometryInterface.h"
#include "spaces/GeoGroups.h"

namespace {

using namespace hulvane;
namespace fs = std::filesystem;

using TPairs = std::vector<std::pair<int, std::string>>;

// DXF text of group-code and value lines.
std::string Dxf(const TPairs& APairs) {
  std::string Text;
  for (const auto& [Code, Value] : APairs) Text += std::to_string(Code) + "\n" + Value + "\n";
  return Text;
}

TPairs Section(const std::string& AName, const TPairs& AContent) {
  TPairs Result{{0, "SECTION"}, {2, AName}};
  Result.insert(Result.end(), AContent.begin(), AContent.end());
  Result.push_back({0, "ENDSEC"});
  return Result;
}

// Keeps the order of the parts, which matters because DXF attaches each group to the entity begun
// before it.
TPairs Join(std::initializer_list<TPairs> AParts) {
  TPairs Result;
  for (const TPairs& P : AParts) Result.insert(Result.end(), P.begin(), P.end());
  return Result;
}

// The extra groups go between the entity name and the coordinates. Without extras an entity is 7
// pairs, 14 lines of text.
TPairs Line(double X1, double Y1, double X2, double Y2, TPairs AExtra = {}) {
  TPairs Result{{0, "LINE"}};
  Result.insert(Result.end(), AExtra.begin(), AExtra.end());
  Result.insert(Result.end(), {{10, std::to_string(X1)}, {20, std::to_string(Y1)}, {30, "0"},
                               {11, std::to_string(X2)}, {21, std::to_string(Y2)}, {31, "0"}});
  return Result;
}

// Flags is the value of group 70, which tells the reader what kind of vertex this is. Extras
// follow the flags, as the corner numbers of polyface faces do.
TPairs Vertex(double X, double Y, double Z, int Flags, TPairs AExtra = {}) {
  TPairs Result{{0, "VERTEX"}, {8, "0"}, {10, std::to_string(X)}, {20, std::to_string(Y)}, {30, std::to_string(Z)},
                {70, std::to_string(Flags)}};
  Result.insert(Result.end(), AExtra.begin(), AExtra.end());
  return Result;
}

std::string File(const TPairs& AEntities, const TPairs& ABlocks = {}, const TPairs& ATables = {}) {
  TPairs All;
  if (!ATables.empty()) All = Join({All, Section("TABLES", ATables)});
  if (!ABlocks.empty()) All = Join({All, Section("BLOCKS", ABlocks)});
  All = Join({All, Section("ENTITIES", AEntities), {{0, "EOF"}}});
  return Dxf(All);
}

TMVector At(const TRPoint& P) { return {P.X, P.Y, P.Z}; }

void ExpectNear(const TMVector& A, const TMVector& B, const std::string& AWhat, double ATol = 1e-9) {
  EXPECT_NEAR(A.X, B.X, ATol) << AWhat;
  EXPECT_NEAR(A.Y, B.Y, ATol) << AWhat;
  EXPECT_NEAR(A.Z, B.Z, ATol) << AWhat;
}

// Registers the curve, surface and group classes, since an import can create entities from each of
// these families, and keeps a separate file per process and test.
class DXFImportTest : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterCurveEntityClasses();
    RegisterSurfaceEntityClasses();
    RegisterGroupClasses();
    Name = (fs::temp_directory_path() / ("hulvane_dxfimport_" + std::to_string(getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".dxf"))
               .string();
  }
  void TearDown() override { fs::remove(Name); }

  // Imports the text; the error text when the import raised, else empty.
  std::string Import(const std::string& AText) {
    // The unnamed stream is destroyed at the end of this statement, so the file is flushed and
    // closed before ImportDXF opens it.
    std::ofstream(Name, std::ios::binary) << AText;
    try {
      ImportDXF(Name, Doc);
    } catch (const Exception& E) {
      return E.Message();
    }
    return {};
  }
  // Gives null both when the index is past the end and when the entity is of another class. Tests
  // that dereference the result directly rely on a check of the count before.
  template <typename T>
  T* Entity(int AIndex) {
    if (AIndex >= Doc.Count()) return nullptr;
    return dynamic_cast<T*>(Doc.GetObject(AIndex));
  }

  TGeometryInterface Doc;
  std::string Name;
  TConsoleLines Console;
};

// The LTYPE table in front has to be passed over to reach the layers. Layer names match without
// regard to case. A group 62 on the entity wins over the layer even for 256 and 0, which both come
// out white, and a layer with a negative colour gives clNone.
TEST_F(DXFImportTest, ColoursComeFromGroup62ElseTheLayerElseStayTheEntitysOwn) {
  const TPairs Layers{{0, "TABLE"}, {2, "LTYPE"}, {0, "LTYPE"}, {2, "CONTINUOUS"}, {0, "ENDTAB"},
                      {0, "TABLE"}, {2, "LAYER"},
                      {0, "LAYER"}, {2, "Hull"}, {62, "1"},
                      {0, "LAYER"}, {2, "Off"}, {62, "-3"},
                      {0, "ENDTAB"}};
  // An untouched polyline supplies the colour to expect when the layer is unknown, so the test
  // does not depend on what that default is.
  TGeoPline Fresh;
  const struct {
    TPairs Groups;
    TColor Expected;
  } Cases[] = {
      {{{8, "Hull"}}, RGBColor(255, 0, 0)},
      {{{8, "HULL"}}, RGBColor(255, 0, 0)},
      {{{8, "Hull"}, {62, "256"}}, RGBColor(255, 255, 255)},
      {{{8, "Hull"}, {62, "0"}}, RGBColor(255, 255, 255)},
      {{{8, "Hull"}, {62, "3"}}, RGBColor(0, 255, 0)},
      {{{8, "Off"}}, clNone},
      {{{8, "Elsewhere"}}, Fresh.Color()},
  };
  TPairs Entities;
  for (const auto& Case : Cases) Entities = Join({Entities, Line(0, 0, 1, 1, Case.Groups)});
  ASSERT_EQ(Import(File(Entities, {}, Layers)), "");
  ASSERT_EQ(Doc.Count(), static_cast<int>(std::size(Cases)));
  for (size_t I = 0; I < std::size(Cases); ++I)
    EXPECT_EQ(Doc.GetObject(static_cast<int>(I))->Color(), Cases[I].Expected) << "line " << I;
  EXPECT_NE(std::find(Console.Lines.begin(), Console.Lines.end(), "DXF: Reading Layers..."), Console.Lines.end());
}

// The first arc has a start angle greater than its end angle and must pass through 0, not take the
// 340 degrees the other way. Its middle is then at angle 0, the point (3, 2, 0).
TEST_F(DXFImportTest, ArcsRunCounterClockwiseFromTheirStartAngle) {
  const auto Arc = [](double A0, double A1, const char* Nz) {
    return TPairs{{0, "ARC"}, {10, "1"}, {20, "2"}, {30, "0"}, {40, "2"}, {50, std::to_string(A0)},
                  {51, std::to_string(A1)}, {210, "0"}, {220, "0"}, {230, Nz}};
  };
  ASSERT_EQ(Import(File(Join({Arc(350, 10, "1"), Arc(0, 90, "-1")}))), "");
  ASSERT_EQ(Doc.Count(), 2);
  // Compares three points of an arc of radius 2 with the angles given. The middle point tells
  // apart the two arcs that share the same ends.
  const auto Expect = [](const TArc& A, double Cx, double Cy, double S, double M, double E, const char* What) {
    const auto P = [&](double Deg) {
      return TMVector{Cx + 2 * std::cos(Deg * std::numbers::pi / 180), Cy + 2 * std::sin(Deg * std::numbers::pi / 180), 0};
    };
    ExpectNear(At(*A.StartPoint()), P(S), std::string(What) + " start");
    ExpectNear(At(*A.MidPoint()), P(M), std::string(What) + " middle");
    ExpectNear(At(*A.EndPoint()), P(E), std::string(What) + " end");
  };
  // 350 to 10: a 20 degree arc through 0 degrees.
  Expect(Entity<TGeoArc>(0)->Arc(), 1, 2, 350, 0, 10, "350 to 10");
  // Extrusion downwards: object X is world -X, so the centre's X and the turn are mirrored.
  Expect(Entity<TGeoArc>(1)->Arc(), -1, 2, 180, 135, 90, "downward extrusion");
}

// The 100 points span 99 steps, so the last point falls on the first again and closes the
// polyline.
TEST_F(DXFImportTest, CirclesBecomeHundredPointPolylines) {
  ASSERT_EQ(Import(File({{0, "CIRCLE"}, {10, "3"}, {20, "4"}, {30, "5"}, {40, "1.5"}})), "");
  auto* Circle = Entity<TGeoPline>(0);
  ASSERT_TRUE(Circle);
  const TPolyline& L = Circle->Polyline();
  ASSERT_EQ(L.Count(), 100);
  // Steps of 11 visit points 0 to 99, both ends included. Point 33, for example, is at a third of
  // the turn, 120 degrees.
  for (int I = 0; I < 100; I += 11) {
    const double A = 2 * std::numbers::pi * I / 99;
    ExpectNear(At(*L.GetPoint(I)), {3 + 1.5 * std::cos(A), 4 + 1.5 * std::sin(A), 5}, "point " + std::to_string(I));
  }
  ExpectNear(At(*L.GetPoint(99)), At(*L.GetPoint(0)), "closing point");
}

TEST_F(DXFImportTest, LightweightAndVertexPolylines) {
  // Flag 1 closes the polyline, so four vertices become five points, and group 38 gives the Z of
  // them all. Group 42 in between adds no point.
  const TPairs Square{{0, "LWPOLYLINE"}, {90, "4"}, {70, "1"}, {38, "2.5"}, {10, "0"}, {20, "0"}, {10, "4"},
                      {20, "0"}, {42, "0.5"}, {10, "4"}, {20, "3"}, {10, "0"}, {20, "3"}};
  // A 2D polyline in a downward object system, and a closed 3D one that is not transformed.
  const TPairs Flat = Join({{{0, "POLYLINE"}, {66, "1"}, {70, "0"}, {230, "-1"}}, Vertex(1, 2, 0, 0),
                            {{0, "VERTEX"}, {10, "5"}}, {{0, "SEQEND"}}});
  // Flags 9 are 8 for a 3D polyline plus 1 for closed. The downward extrusion must have no effect
  // here, so X stays 4 in the second vertex instead of becoming -4.
  const TPairs Space = Join({{{0, "POLYLINE"}, {66, "1"}, {70, "9"}, {230, "-1"}}, Vertex(1, 2, 3, 32),
                             Vertex(4, 5, 6, 32), Vertex(7, 8, 10, 32), {{0, "SEQEND"}}});
  ASSERT_EQ(Import(File(Join({Square, Flat, Space}))), "");
  ASSERT_EQ(Doc.Count(), 3);
  const TPolyline& S = Entity<TGeoPline>(0)->Polyline();
  ASSERT_EQ(S.Count(), 5);
  ExpectNear(At(*S.GetPoint(2)), {4, 3, 2.5}, "third corner at the elevation");
  ExpectNear(At(*S.GetPoint(4)), At(*S.GetPoint(0)), "closed");
  const TPolyline& F = Entity<TGeoPline>(1)->Polyline();
  // Flags 0 leave the polyline open, so no closing point is added to the two vertices.
  ASSERT_EQ(F.Count(), 2);
  ExpectNear(At(*F.GetPoint(0)), {-1, 2, 0}, "2D vertex mirrored");
  // The second vertex gives only X: Y and Z stay the first vertex's.
  ExpectNear(At(*F.GetPoint(1)), {-5, 2, 0}, "2D vertex keeping Y");
  const TPolyline& P = Entity<TGeoPline>(2)->Polyline();
  ASSERT_EQ(P.Count(), 4);
  ExpectNear(At(*P.GetPoint(1)), {4, 5, 6}, "3D vertex as written");
}

// The line and the points stand among the faces to show that they do not split the polygon list.
// The line is entity 0, and the collected faces and collected points follow as entities 1 and 2.
TEST_F(DXFImportTest, FacesBecomeOnePolygonListAddedLast) {
  TPairs Entities;
  for (int I = 0; I < 20; ++I) {
    const std::string X = std::to_string(I);
    // Even faces repeat their third corner (triangles), odd ones are quadrilaterals.
    Entities = Join({Entities, {{0, "3DFACE"}, {10, X}, {20, "0"}, {30, "0"}, {11, X}, {21, "1"}, {31, "0"}, {12, X},
                                {22, "1"}, {32, "1"}, {13, X}, {23, I % 2 ? "0" : "1"}, {33, "1"}}});
    if (I == 10)
      Entities = Join({Entities, Line(0, 0, 1, 0), {{0, "POINT"}, {10, "7"}, {20, "8"}, {30, "9"}}, {{0, "POINT"}, {10, "1"}}});
  }
  // A fourth corner repeating the first makes a triangle as well.
  ASSERT_EQ(Import(File(Join({Entities, {{0, "3DFACE"}, {10, "5"}, {11, "6"}, {12, "6"}, {22, "1"}, {13, "5"}}}))), "");
  ASSERT_EQ(Doc.Count(), 3);
  EXPECT_TRUE(Entity<TGeoPline>(0));
  auto* Faces = Entity<TGeoPGonlist>(1);
  ASSERT_TRUE(Faces);
  // Twenty faces from the loop and the one after it.
  ASSERT_EQ(Faces->PolygonList().Count(), 21);
  EXPECT_EQ(Faces->PolygonList().GetPolygon(20)->Count(), 3);
  EXPECT_EQ(Faces->PolygonList().GetPolygon(0)->Count(), 3);
  EXPECT_EQ(Faces->PolygonList().GetPolygon(1)->Count(), 4);
  // Face 19 is odd, so its fourth corner is its own: X = 19, Y = 0 and Z = 1.
  ExpectNear(At(*Faces->PolygonList().GetPolygon(19)->P4()), {19, 0, 1}, "fourth corner");
  auto* Points = Entity<TGeoPointList>(2);
  ASSERT_TRUE(Points);
  ASSERT_EQ(Points->PointList().Count(), 2);
  ExpectNear(At(*Points->PointList().GetPoint(0)), {7, 8, 9}, "point");
}

// Group 71 holds M and group 72 holds N. N becomes the U direction and M the V direction, so NumU
// is 4 and NumV is 3.
TEST_F(DXFImportTest, APolygonMeshFillsItsNetNFastest) {
  // M = 3, N = 4: a net of 4 by 3 points; vertex k is point (k mod 4, k div 4). Two vertices
  // beyond the twelve, and a spline-frame vertex among them, have no place in the net.
  TPairs Mesh{{0, "POLYLINE"}, {66, "1"}, {70, "16"}, {71, "3"}, {72, "4"}};
  for (int K = 0; K < 14; ++K) {
    // Flag 16 marks a spline-frame vertex. It must not use up a place, otherwise each vertex from
    // 5 on would be moved along by one.
    if (K == 5) Mesh = Join({Mesh, Vertex(99, 99, 99, 16)});
    Mesh = Join({Mesh, Vertex(K, 10 * K, 0, 64)});
  }
  Mesh.push_back({0, "SEQEND"});
  // The same net closed in M (bit 1): a fourth row equal to the first.
  TPairs Closed{{0, "POLYLINE"}, {66, "1"}, {70, "17"}, {71, "2"}, {72, "2"}};
  for (int K = 0; K < 4; ++K) Closed = Join({Closed, Vertex(K, 0, 0, 64)});
  Closed.push_back({0, "SEQEND"});
  ASSERT_EQ(Import(File(Join({Mesh, Closed}))), "");
  auto* Net = Entity<TGeoMesh>(0);
  ASSERT_TRUE(Net);
  ASSERT_EQ(Net->Mesh().NumU(), 4);
  ASSERT_EQ(Net->Mesh().NumV(), 3);
  // Vertex 7, for example, is at (7 mod 4, 7 div 4) = (3, 1) and holds (7, 70, 0).
  for (int K = 0; K < 12; ++K)
    ExpectNear(At(Net->Mesh().PointAt(K % 4, K / 4)), {double(K), 10.0 * K, 0}, "vertex " + std::to_string(K));
  auto* Round = Entity<TGeoMesh>(1);
  ASSERT_TRUE(Round);
  // The file gives two rows, and closing in M adds a third.
  ASSERT_EQ(Round->Mesh().NumV(), 3);
  ExpectNear(At(Round->Mesh().PointAt(1, 2)), At(Round->Mesh().PointAt(1, 0)), "closing row");
}

TEST_F(DXFImportTest, PolyfaceMeshesSplineFramesAndSplineSurfaces) {
  // Flag 64 makes the polyline a polyface mesh. Its vertices come in two kinds: 192, which is 128
  // + 64, is a location, while 128 alone is a face that names locations by number in groups 71 to
  // 74.
  TPairs Polyface{{0, "POLYLINE"}, {66, "1"}, {70, "64"}, {71, "4"}, {72, "2"}};
  const double Corners[4][3] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 1}};
  for (const auto& C : Corners) Polyface = Join({Polyface, Vertex(C[0], C[1], C[2], 192)});
  // Faces: a triangle whose third edge is invisible (its number negative) and a quadrilateral.
  Polyface = Join({Polyface, Vertex(0, 0, 0, 128, {{71, "1"}, {72, "2"}, {73, "-3"}, {74, "0"}}),
                   Vertex(0, 0, 0, 128, {{71, "1"}, {72, "2"}, {73, "3"}, {74, "4"}}), {{0, "SEQEND"}}});
  // Flags 12 are 8 for 3D plus 4 for a fitted spline. The vertex flagged 8 is a point on the
  // fitted curve and is passed over, while those flagged 16 are the control points.
  TPairs Frame{{0, "POLYLINE"}, {66, "1"}, {70, "12"}, {75, "5"}};
  Frame = Join({Frame, Vertex(5, 5, 5, 8), Vertex(0, 0, 0, 16), Vertex(1, 1, 0, 16), Vertex(2, 0, 0, 16), {{0, "SEQEND"}}});
  // Flags 20 are 16 for a mesh plus 4 for a fitted spline. As with the curve, the control points
  // carry the 16 bit (80 = 64 + 16), and the fitted point (72 = 64 + 8) is left out.
  TPairs Surface{{0, "POLYLINE"}, {66, "1"}, {70, "20"}, {71, "2"}, {72, "3"}, {75, "6"}};
  Surface = Join({Surface, Vertex(9, 9, 9, 72)});
  for (int K = 0; K < 6; ++K) Surface = Join({Surface, Vertex(K, K * K, 1, 80)});
  Surface.push_back({0, "SEQEND"});
  ASSERT_EQ(Import(File(Join({Polyface, Frame, Surface}))), "");
  ASSERT_EQ(Doc.Count(), 3);
  const TPolygonList& Faces = Entity<TGeoPGonlist>(0)->PolygonList();
  ASSERT_EQ(Faces.Count(), 2);
  // Corner numbers count from 1, a negative sign hides the edge without changing the corner, and 0
  // means there is no fourth corner.
  EXPECT_EQ(Faces.GetPolygon(0)->Count(), 3);
  ExpectNear(At(*Faces.GetPolygon(0)->P3()), {2, 2, 0}, "triangle's corner behind its invisible edge");
  ExpectNear(At(*Faces.GetPolygon(1)->P4()), {0, 2, 1}, "quad's fourth corner");
  const TBSpline& Curve = Entity<TGeoBSpline>(1)->BSpline();
  // Type 5 in group 75 gives order 3, and type 6 on the surface below gives order 4.
  EXPECT_EQ(Curve.Order(), 3);
  ASSERT_EQ(Curve.Count(), 3);
  ExpectNear(At(*Curve.GetPoint(1)), {1, 1, 0}, "control point");
  const TBSplineSurface& Surf = Entity<TGeoBSurf>(2)->Surface();
  ASSERT_EQ(Surf.NumU(), 3);
  ASSERT_EQ(Surf.NumV(), 2);
  EXPECT_EQ(Surf.OrderU(), 4);
  // The sixth control vertex, K = 5, lands at (5 mod 3, 5 div 3) = (2, 1) and holds (5, 25, 1).
  ExpectNear(At(Surf.PointAt(2, 1)), {5, 25, 1}, "net point (2, 1)");
}

TEST_F(DXFImportTest, SplinesKeepOrderAndKnotsUntilTheirFiveHundredthKnot) {
  // Builds a spline of degree 2 with four control points and a chosen number of knots: 0, 0, 0, 3,
  // 4, 5 and so on. The fit point at (50, 50, 50) comes last and must not be counted among the
  // control points.
  const auto Spline = [](int AKnots) {
    TPairs S{{0, "SPLINE"}, {71, "2"}, {72, std::to_string(AKnots)}};
    for (int K = 0; K < AKnots; ++K) S.push_back({40, std::to_string(K < 3 ? 0 : K)});
    for (int P = 0; P < 4; ++P) S = Join({S, {{10, std::to_string(P)}, {20, std::to_string(P % 2)}, {30, "0"}}});
    S = Join({S, {{11, "50"}, {21, "50"}, {31, "50"}}});
    return S;
  };
  // Seven knots are what four points of order 3 need (4 + 3). With 500 knots the importer gives up
  // the spline and makes a polyline through the control points.
  ASSERT_EQ(Import(File(Join({Spline(7), Spline(500)}))), "");
  ASSERT_EQ(Doc.Count(), 2);
  const TBSpline& Curve = Entity<TGeoBSpline>(0)->BSpline();
  EXPECT_EQ(Curve.Order(), 3);
  ASSERT_EQ(Curve.Count(), 4);
  EXPECT_DOUBLE_EQ(Curve.Knot(4), 4);
  auto* Long = Entity<TGeoPline>(1);
  ASSERT_TRUE(Long);
  ASSERT_EQ(Long->Polyline().Count(), 4);
  ExpectNear(At(*Long->Polyline().GetPoint(3)), {3, 1, 0}, "last control point");
  // Counted and not merely found, so the short spline must not report the same.
  EXPECT_EQ(std::count(Console.Lines.begin(), Console.Lines.end(),
                       "Info: BSpline has too many points, polyline representation created"),
            1);
}

// A block of several entities arrives as a closed group, while a block holding a single entity
// arrives as that entity. Block names match without regard to case and without their leading star,
// so "pair" finds "*Pair".
TEST_F(DXFImportTest, InsertionsCopyBlocksScaledThenMoved) {
  const TPairs Blocks = Join({{{0, "BLOCK"}, {8, "0"}, {2, "*Pair"}, {70, "0"}}, Line(0, 0, 1, 0),
                              {{0, "CIRCLE"}, {10, "0"}, {20, "0"}, {30, "0"}, {40, "1"}}, {{0, "ENDBLK"}},
                              {{0, "BLOCK"}, {2, "One"}}, Line(0, 0, 0, 1), {{0, "ENDBLK"}},
                              // A block inserting itself while being read, and one inserting an earlier block.
                              {{0, "BLOCK"}, {2, "Self"}}, Line(0, 0, 1, 1), {{0, "INSERT"}, {2, "Self"}}, {{0, "ENDBLK"}},
                              {{0, "BLOCK"}, {2, "Outer"}}, {{0, "INSERT"}, {2, "One"}, {10, "5"}}, {{0, "ENDBLK"}}});
  // Groups 10, 20 and 30 give the insertion point, and 41 and 42 the X and Y scale. The insertions
  // of One carry no scale and keep their size.
  const TPairs Entities = {{0, "INSERT"}, {2, "pair"}, {10, "10"}, {20, "0"}, {30, "1"}, {41, "2"}, {42, "3"},
                           {0, "INSERT"}, {2, "One"}, {10, "1"},
                           {0, "INSERT"}, {2, "One"}, {10, "2"},
                           {0, "INSERT"}, {2, "B"},
                           {0, "INSERT"}, {2, "Self"},
                           {0, "INSERT"}, {2, "Outer"}, {20, "7"}};
  ASSERT_EQ(Import(File(Entities, Blocks)), "");
  // Six insertions less the one of B, which names no block and is skipped with a message instead
  // of ending the import.
  ASSERT_EQ(Doc.Count(), 5);
  auto* Group = Entity<TGeoClosedGroup>(0);
  ASSERT_TRUE(Group);
  ASSERT_EQ(Group->Count(), 2);
  const TPolyline& Moved = dynamic_cast<TGeoPline*>(Group->GetObjects(0))->Polyline();
  // Scaling comes first: X goes from 1 to 2 and then to 12. Moving first would give 22.
  ExpectNear(At(*Moved.GetPoint(1)), {12, 0, 1}, "line end scaled by 2 and moved");
  const TPolyline& Ring = dynamic_cast<TGeoPline*>(Group->GetObjects(1))->Polyline();
  ExpectNear(At(*Ring.GetPoint(0)), {12, 0, 1}, "circle at angle 0");
  // Point 33 of the ring is at 33/99 of a turn, 120 degrees. Its X is 10 + 2 * (-0.5) = 9 and its
  // Y is 3 * 0.866, about 2.6, so the circle is stretched into an ellipse.
  ExpectNear(At(*Ring.GetPoint(33)), {10 + 2 * std::cos(2 * std::numbers::pi / 3), 3 * std::sin(2 * std::numbers::pi / 3), 1},
             "circle at a third, scaled 2 by 3");
  // The two insertions of One end at different places, so each must own its copy of the block's
  // line.
  ExpectNear(At(*Entity<TGeoPline>(1)->Polyline().GetPoint(1)), {1, 1, 0}, "first copy of One");
  ExpectNear(At(*Entity<TGeoPline>(2)->Polyline().GetPoint(1)), {2, 1, 0}, "second copy of One");
  // Self holds only its line; Outer holds One moved twice.
  EXPECT_EQ(Entity<TGeoPline>(3)->Polyline().Count(), 2);
  // The end (0, 1, 0) of One is moved by 5 in X inside Outer, and then by 7 in Y with Outer
  // itself.
  ExpectNear(At(*Entity<TGeoPline>(4)->Polyline().GetPoint(1)), {5, 8, 0}, "nested insertion");
  for (const char* Wanted : {"Link to Block B unresolved, unable to import", "Link to Block Self unresolved, unable to import",
                             "DXF: Imported Block Pair"})
    EXPECT_NE(std::find(Console.Lines.begin(), Console.Lines.end(), Wanted), Console.Lines.end()) << Wanted;
}

TEST_F(DXFImportTest, NestedBlocksStopPastTheCopyLimit) {
  // Every level inserts the one below ten times: six levels would ask for a million lines.
  TPairs Blocks = Join({{{0, "BLOCK"}, {2, "L0"}}, Line(0, 0, 1, 0), {{0, "ENDBLK"}}});
  // Block L of level n holds 10 to the power n lines. Reading levels 1 to 4 makes 10 + 100 + 1000
  // + 10000 = 11110 line copies, and the first insertion of L4 into L5 adds 10000 more. No single
  // insertion up to there passes 20000, so the count has to run on across blocks.
  for (int L = 1; L <= 6; ++L) {
    Blocks = Join({Blocks, {{0, "BLOCK"}, {2, "L" + std::to_string(L)}}});
    for (int K = 0; K < 10; ++K) Blocks = Join({Blocks, {{0, "INSERT"}, {2, "L" + std::to_string(L - 1)}}});
    Blocks = Join({Blocks, {{0, "ENDBLK"}}});
  }
  const std::string Error = Import(File(Join({Line(0, 0, 2, 2), {{0, "INSERT"}, {2, "L6"}}}), Blocks));
  // The fifth level passes the limit while the blocks are read, with its first insertion.
  EXPECT_EQ(Error.rfind("DXF: Insertion of Block L4 stopped after more than 20000 entity copies, line ", 0), 0u)
      << Error;
  EXPECT_EQ(Doc.Count(), 0);
}

// The sample has one of each: a layer table, a block, a plain entity and a vertex sequence, so
// that cuts fall inside each kind of structure.
TEST_F(DXFImportTest, FilesCutShortAreRefusedNamingTheLineTheyEndOn) {
  const std::string Whole = File(Join({Line(0, 0, 1, 1), {{0, "POLYLINE"}, {70, "8"}}, Vertex(1, 2, 3, 32),
                                       Vertex(4, 5, 6, 32), {{0, "SEQEND"}}}),
                                 Join({{{0, "BLOCK"}, {2, "B"}}, Line(0, 0, 1, 0), {{0, "ENDBLK"}}}),
                                 {{0, "TABLE"}, {2, "LAYER"}, {0, "LAYER"}, {2, "A"}, {62, "1"}, {0, "ENDTAB"}});
  // Cut after every line: no cut may hold the reader. A cut inside a section is refused naming
  // the line the file ends on; one between sections before the entities found nothing; a cut
  // after the entities' section loses nothing that is read. Whatever fails takes nothing in.
  size_t Lines = 0;
  size_t Kept = 0;
  // At stops on each line feed in turn, and the text up to and including it is a file of Lines + 1
  // lines. Half of the cuts leave a group code without its value.
  for (size_t At = 0; (At = Whole.find('\n', At)) != std::string::npos; ++At, ++Lines) {
    Doc.Clear();
    const std::string Error = Import(Whole.substr(0, At + 1));
    const std::string Where = "cut after line " + std::to_string(Lines + 1);
    if (Error.empty()) {
      ++Kept;
      // The line and the polyline, which is everything the entities' section holds.
      EXPECT_EQ(Doc.Count(), 2) << Where;
      continue;
    }
    // The message has to end with the number of the last line present, which is where the cut was
    // made.
    const std::string Cut = ", line " + std::to_string(Lines + 1);
    const bool Named = Error.rfind("DXF: the file was cut short inside ", 0) == 0 && Error.ends_with(Cut);
    EXPECT_TRUE(Named || Error == "DXF import - the file holds nothing to import") << Where << ": " << Error;
    EXPECT_EQ(Doc.Count(), 0) << Where;
  }
  // These are the cuts after the value ENDSEC, after the code 0 of the end mark, and after EOF
  // itself.
  EXPECT_LE(Kept, 3u) << "only the cuts after the entities' section";
  // A cut inside the polyline's sequence: the vertices read before it are not taken in either.
  Doc.Clear();
  // The search finds the value SEQEND, so the cut text still ends with the code 0 that announced
  // it.
  const size_t Cut = Whole.find("SEQEND");
  const std::string Error = Import(Whole.substr(0, Cut));
  EXPECT_EQ(Error.rfind("DXF: the file was cut short inside its ENTITIES section (begun at line ", 0), 0u) << Error;
  EXPECT_EQ(Doc.Count(), 0);
}

TEST_F(DXFImportTest, BadValuesRaiseNamingTheLineAndTakeNothingIn) {
  const struct {
    TPairs Entities;
    std::string Error;
  } Cases[] = {
      {Join({Line(0, 0, 1, 1), {{0, "LINE"}, {10, "abc"}}}), "Unable to convert string to number (abc), line 22"},
      {Join({Line(0, 0, 1, 1), {{0, "LINE"}, {62, "red"}}}), "'red' is not a valid integer value, line 22"},
      {Join({Line(0, 0, 1, 1), {{0, "POLYLINE"}, {70, "16"}, {71, "100000"}, {72, "100000"}}}),
       "DXF: Polygon mesh of 100000 x 100000 vertices does not fit in the file, line 26"},
      {Join({Line(0, 0, 1, 1), {{0, "POLYLINE"}, {70, "64"}}, Vertex(0, 0, 0, 128, {{71, "1"}}), {{0, "SEQEND"}}}),
       "DXF: Polyface mesh face names no vertex 1, line 36"},
      {Join({Line(0, 0, 1, 1), {{0, "SPLINE"}, {71, "0"}}}), "DXF: SPLINE of degree 0 cannot be read, line 22"},
  };
  for (const auto& Case : Cases) {
    Doc.Clear();
    EXPECT_EQ(Import(File(Case.Entities)), Case.Error);
    // All or nothing: the line read before the bad value is not kept.
    EXPECT_EQ(Doc.Count(), 0);
  }
  Doc.Clear();
  std::ofstream(Name, std::ios::binary) << "0\nSECTION\nX\nENTITIES\n";
  try {
    ImportDXF(Name, Doc);
    ADD_FAILURE() << "a group code that is no number";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "'X' is not a valid integer value, line 3");
  }
}

// The source entities are added in the order in which the importer gives them back, with the faces
// and the points at the end, so the same indices serve on both sides.
TEST_F(DXFImportTest, EveryKindTheExportWritesReadsBackAsItsKind) {
  TGeometryInterface Source;
  auto Line = std::make_unique<TGeoPline>();
  for (const TMVector& P : {TMVector{0, 0, 0}, TMVector{1.5, 2, 0.25}, TMVector{3, -1, 1}}) Line->Polyline().Add(P);
  Source.Add(std::move(Line))->SetColor(RGBColor(255, 0, 0));
  auto Ring = std::make_unique<TGeoCircle>();
  // A circle through three points: centre (0, 0, 2) and radius 1, parallel to the XY plane.
  Ring->Circle().Assign(TCircle(TMVector{1, 0, 2}, TMVector{0, 1, 2}, TMVector{-1, 0, 2}));
  Source.Add(std::move(Ring));
  auto Bow = std::make_unique<TGeoArc>();
  // This arc lies in a tilted plane, so it depends on the conversion to and from the extrusion's
  // own axes. Its three points are equally far apart, which puts the second one exactly half way,
  // where the importer computes its middle point.
  Bow->Arc().Assign(TArc(TMVector{2, 0, 0}, TMVector{0, 0, -2}, TMVector{0, 2, 0}));
  Source.Add(std::move(Bow));
  auto Curve = std::make_unique<TGeoBSpline>();
  for (const TMVector& P : {TMVector{0, 0, 0}, TMVector{1, 2, 0}, TMVector{3, 2, 1}, TMVector{4, 0, 2}}) Curve->BSpline().Add(P);
  Curve->BSpline().SetOrder(4);
  Curve->BSpline().SetKnotType(ktOpen);
  Source.Add(std::move(Curve));
  auto Net = std::make_unique<TGeoMesh>();
  Net->Mesh().DefineSurface(3, 2);
  for (int I = 0; I < 3; ++I)
    for (int J = 0; J < 2; ++J) Net->Mesh().SetPoint(I, J, TRPoint(TMVector{double(I), 2.0 * J, I * J + 0.5}));
  Source.Add(std::move(Net));
  auto Faces = std::make_unique<TGeoPGonlist>();
  Faces->PolygonList().Add(MakeTriangle(TMVector{0, 0, 0}, TMVector{1, 0, 0}, TMVector{0, 1, 0}));
  Faces->PolygonList().Add(MakeQuad(TMVector{0, 0, 1}, TMVector{1, 0, 1}, TMVector{1, 1, 1}, TMVector{0, 1, 1}));
  Source.Add(std::move(Faces));
  auto Points = std::make_unique<TGeoPointList>();
  Points->PointList().Add(TMVector{5, 6, 7});
  Points->PointList().Add(TMVector{-5, 6, 7});
  Source.Add(std::move(Points));
  ExportDXF(Name, Source, false);
  ImportDXF(Name, Doc);
  ASSERT_EQ(Doc.Count(), 7);
  const TPolyline& L = Entity<TGeoPline>(0)->Polyline();
  ASSERT_EQ(L.Count(), 3);
  ExpectNear(At(*L.GetPoint(1)), {1.5, 2, 0.25}, "polyline");
  EXPECT_EQ(Doc.GetObject(0)->Color(), RGBColor(255, 0, 0));
  // The circle as a polyline of 100 points on the circle of radius 1 about (0, 0, 2).
  const TPolyline& C = Entity<TGeoPline>(1)->Polyline();
  ASSERT_EQ(C.Count(), 100);
  for (int I = 0; I < 100; I += 7) {
    const TRPoint& P = *C.GetPoint(I);
    // Tests the distance from the axis and the height, and leaves open at which angle the polyline
    // starts.
    EXPECT_NEAR(std::hypot(P.X, P.Y), 1, 1e-9) << I;
    EXPECT_NEAR(P.Z, 2, 1e-9) << I;
  }
  // The arc keeps its three points, start and end exchanged by the turn the file gives it.
  const TArc& A = Entity<TGeoArc>(2)->Arc();
  // The arc points use a wider tolerance than the rest, since they are rebuilt from a centre, a
  // radius and two angles instead of being read as coordinates.
  ExpectNear(At(*A.StartPoint()), {0, 2, 0}, "arc start", 1e-6);
  ExpectNear(At(*A.MidPoint()), {0, 0, -2}, "arc middle", 1e-6);
  ExpectNear(At(*A.EndPoint()), {2, 0, 0}, "arc end", 1e-6);
  const TBSpline& B = Entity<TGeoBSpline>(3)->BSpline();
  EXPECT_EQ(B.Order(), 4);
  ASSERT_EQ(B.Count(), 4);
  ExpectNear(At(*B.GetPoint(2)), {3, 2, 1}, "control point");
  // The net comes back with its directions exchanged: point (I, J) as (J, I).
  const TMesh& M = Entity<TGeoMesh>(4)->Mesh();
  ASSERT_EQ(M.NumU(), 2);
  ASSERT_EQ(M.NumV(), 3);
  for (int I = 0; I < 3; ++I)
    for (int J = 0; J < 2; ++J)
      ExpectNear(At(M.PointAt(J, I)), {double(I), 2.0 * J, I * J + 0.5}, "net " + std::to_string(I) + std::to_string(J));
  const TPolygonList& F = Entity<TGeoPGonlist>(5)->PolygonList();
  ASSERT_EQ(F.Count(), 2);
  EXPECT_EQ(F.GetPolygon(0)->Count(), 3);
  ExpectNear(At(*F.GetPolygon(1)->P3()), {1, 1, 1}, "quad corner");
  const TPointCloud& P = Entity<TGeoPointList>(6)->PointList();
  ASSERT_EQ(P.Count(), 2);
  ExpectNear(At(*P.GetPoint(1)), {-5, 6, 7}, "point");
}

TEST(DXFReader, LookAheadsLeaveThePositionAndSectionSearchesWrapToTheTop) {
  TDXFFile F;
  F.SetText(Dxf({{0, "SECTION"}, {2, "ENTITIES"}, {0, "LINE"}, {10, " 1.5 "}, {0, "endsec"}, {0, "ENDSEC"}, {0, "EOF"}}));
  // A search that fails goes back to the top, so the next one sees the whole file whatever the
  // order of the sections.
  EXPECT_FALSE(F.FindTablesSection());
  EXPECT_EQ(F.LineNumber(), 1u);
  ASSERT_TRUE(F.FindEntitiesSection());
  EXPECT_EQ(F.ReadEntity(), dxfLine);
  // Both look-aheads inspect the next pair without taking it, which is why the group 10 can still
  // be read afterwards.
  EXPECT_FALSE(F.EndOfSection());
  EXPECT_FALSE(F.EndOfEntity());
  EXPECT_EQ(F.ReadCode(), 10);
  // Both reads return the value that belongs to the code just read and do not go on to the next
  // pair. The number is converted without its blanks, and the string keeps them.
  EXPECT_DOUBLE_EQ(F.ReadFloat(), 1.5);
  EXPECT_EQ(F.ReadString(), " 1.5 ");
  // A lower-case end is an end to GetEntity only.
  EXPECT_TRUE(F.EndOfEntity());
  EXPECT_FALSE(F.EndOfSection());
  EXPECT_EQ(F.ReadEntity(), dxfEndSec);
  EXPECT_TRUE(F.EndOfSection());
  // Five pairs have been taken, ten lines, so the next line is 11, and asking for the end of the
  // section has not moved it.
  EXPECT_EQ(F.LineNumber(), 11u);
  EXPECT_FALSE(F.FindBlockSection());
  EXPECT_EQ(F.LineNumber(), 1u);
}

// Colour 5 is blue, while 256 and a negative number both give clNone. GetLayerByName ignores case,
// and IndexOf answers -1 for a name that is not there.
TEST(DXFReader, LayerColours) {
  TDXFFile F;
  F.SetText(Dxf(Section("TABLES", {{0, "TABLE"}, {2, "LAYER"}, {0, "LAYER"}, {2, "a"}, {62, "5"}, {0, "LAYER"},
                                   {2, "b"}, {62, "256"}, {0, "LAYER"}, {2, "c"}, {62, "-3"}, {0, "ENDTAB"}})));
  TDXFLayers Layers;
  Layers.ReadFromDXF(F);
  ASSERT_EQ(Layers.Count(), 3);
  EXPECT_EQ(Layers.GetLayerByName("A")->Color, RGBColor(0, 0, 255));
  EXPECT_EQ(Layers.GetLayerByName("b")->Color, clNone);
  EXPECT_EQ(Layers.GetLayerByName("c")->Color, clNone);
  EXPECT_EQ(Layers.IndexOf("d"), -1);
  TDXFFile Empty;
  Empty.SetText(Dxf(Section("ENTITIES", {})));
  // Emptied beforehand, so the zero count below shows that a file without tables adds no layers.
  Layers.Clear();
  Layers.ReadFromDXF(Empty);
  EXPECT_EQ(Layers.Count(), 0);
  // The failed search for tables leaves the reader at the top, ready for the sections that do
  // exist.
  EXPECT_EQ(Empty.LineNumber(), 1u);
}

} // namespace
