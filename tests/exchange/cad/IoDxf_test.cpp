/*
 * Drives ExportDXF end to end: a test fills the fixture's document with entities, exports it to a
 * temporary folder and compares the DXF entities parsed back from the text. Most tests go through
 * Export, which checks the section frame and strips it, so index 0 is the first exported entity
 * and later indexes follow the order in which entities were added. Expected points for the cubic
 * curve, the bicubic surface and the circles are worked out here rather than by the kernel, so a
 * shared error cannot hide. Tests that loop over several cases clear the shared document before
 * each one.
 */
#include "exchange/cad/IoDxf.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>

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
#include "exchange/DxfGroups.h"
#include "kernel/BSpline.h"
#include "kernel/BSplineSurface.h"
#include "kernel/CircleArc.h"
#include "kernel/PolygonList.h"
#include "model/GeometrySettings.h"
#include "model/document/GeometryInterface.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;
namespace fs = std::filesystem;

// Bernstein polynomials of degree 3: the open cubic with four control points is the Bezier curve,
// evaluated here without the kernel.
double Bernstein3(int I, double T) {
  // Binomial coefficients of degree 3. At T = 0.5 the four weights are 1/8, 3/8, 3/8 and 1/8; at T
  // = 0 the first is 1 because pow(0, 0) gives 1, so the curve starts on its first control point.
  const double C[4] = {1, 3, 3, 1};
  return C[I] * std::pow(T, I) * std::pow(1 - T, 3 - I);
}

// GoogleTest builds a new fixture for each test, so Doc starts fresh and nothing carries over from
// one test to the next. Folder is set in SetUp and is not usable before it.
class DXFExportTest : public ::testing::Test {
protected:
  void SetUp() override {
    // SetUp runs before each test, so several tests in one process repeat these registrations;
    // they have to tolerate being called again.
    RegisterCurveEntityClasses();
    RegisterSurfaceEntityClasses();
    // The process id and the test name keep parallel runs and different tests out of each other's
    // folders, which matters because TearDown deletes the whole folder.
    Folder = fs::temp_directory_path() / ("hulvane_dxfexport_" + std::to_string(getpid()) + "_" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(Folder);
  }
  void TearDown() override { fs::remove_all(Folder); }

  // Exports the document and reads the file back as entities.
  std::vector<TDxfEntity> Export(bool SelectedOnly = false) {
    // Repeated calls within a test reuse this name, so the export must replace the old contents;
    // the entity counts in the selection test would be wrong if it appended.
    const std::string Name = (Folder / "out.dxf").string();
    ExportDXF(Name, Doc, SelectedOnly);
    const std::vector<TDxfEntity> All = ReadDxfEntities(ReadFile(Name));
    // The frame: one ENTITIES section, closed, then the end of file.
    EXPECT_GE(All.size(), 3u);
    // GoogleTest's ASSERT macros need a void function, so the size is expected above and the
    // function leaves here instead. Without this exit, size() - 2 below would wrap around for a
    // file with fewer than two entities.
    if (All.size() < 3) return {};
    EXPECT_EQ(All.front().Name, "SECTION");
    EXPECT_EQ(All.front().Value(2), "ENTITIES");
    EXPECT_EQ(All[All.size() - 2].Name, "ENDSEC");
    EXPECT_EQ(All.back().Name, "EOF");
    // Drops SECTION in front and ENDSEC and EOF at the back. A file with just those three gives an
    // empty list.
    return std::vector<TDxfEntity>(All.begin() + 1, All.end() - 2);
  }

  // Ownership moves into Doc, and the returned pointer merely borrows the entity, so it must not
  // be used after Doc is cleared.
  TGeoBSpline* AddBSpline(std::initializer_list<TMVector> Points, TKnotType Knots, int Order, int Segments) {
    auto Entity = std::make_unique<TGeoBSpline>();
    TBSpline& S = Entity->BSpline();
    for (const TMVector& P : Points) S.Add(P);
    S.SetOrder(Order);
    S.SetKnotType(Knots);
    S.SetSegments(Segments);
    return static_cast<TGeoBSpline*>(Doc.Add(std::move(Entity)));
  }

  TGeoPline* AddPline(std::initializer_list<TMVector> Points) {
    auto Entity = std::make_unique<TGeoPline>();
    for (const TMVector& P : Points) Entity->Polyline().Add(P);
    return static_cast<TGeoPline*>(Doc.Add(std::move(Entity)));
  }

  TGeometryInterface Doc;
  fs::path Folder;
};

// An export that finds nothing to write fails, and leaves no file that would pass for a drawing.
TEST_F(DXFExportTest, AnEmptyDocumentIsNothingToExportAndWritesNoFile) {
  const std::string Name = (Folder / "empty.dxf").string();
  // Stays empty if nothing is thrown, so a silent success fails the comparison below as well.
  std::string Message;
  try {
    ExportDXF(Name, Doc, false);
  } catch (const Exception& E) {
    Message = E.Message();
  }
  EXPECT_EQ(Message, "nothing to export");
  EXPECT_FALSE(fs::exists(Name));
}

TEST_F(DXFExportTest, AnOpenCubicWritesItsSamplesThenItsControlPoints) {
  const std::initializer_list<TMVector> Net = {{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 2}};
  // Order 4 with four control points makes a single Bezier piece, which is what lets Bernstein3
  // predict the samples. Eight segments give nine samples.
  AddBSpline(Net, ktOpen, 4, 8);
  const std::vector<TDxfEntity> E = Export();
  // One POLYLINE, nine samples, four control points and one SEQEND: 15 entities.
  ASSERT_EQ(E.size(), 1u + 9 + 4 + 1);
  EXPECT_EQ(E[0].Name, "POLYLINE");
  EXPECT_EQ(E[0].Integer(66), 1);
  // 12 is 8 for a 3D polyline plus 4 for spline-fitted vertices; 6 in group 75 marks a cubic
  // B-spline. The samples' 40 below is likewise 32 for a 3D polyline vertex plus 8 for one made by
  // spline fitting.
  EXPECT_EQ(E[0].Integer(70), 12);
  EXPECT_EQ(E[0].Integer(75), 6);
  EXPECT_FALSE(E[0].Has(5)) << "curves carry no handle";
  EXPECT_FALSE(E[0].Has(62)) << "the drawing colour is left to the layer";
  const std::vector<TMVector> P(Net);
  for (int K = 0; K <= 8; ++K) {
    const TDxfEntity& V = E[static_cast<size_t>(1 + K)];
    EXPECT_EQ(V.Name, "VERTEX");
    EXPECT_EQ(V.Value(8), "0");
    EXPECT_EQ(V.Integer(70), 40);
    // The nine samples are evenly spaced in the parameter. For K = 4, T is 0.5 and the expected
    // point is (2, 1.5, 0.625).
    const double T = K / 8.0;
    TMVector Expected{0, 0, 0};
    for (int I = 0; I < 4; ++I) {
      Expected.X += Bernstein3(I, T) * P[static_cast<size_t>(I)].X;
      Expected.Y += Bernstein3(I, T) * P[static_cast<size_t>(I)].Y;
      Expected.Z += Bernstein3(I, T) * P[static_cast<size_t>(I)].Z;
    }
    ExpectVector(Expected, DxfPoint(V), 1e-12);
  }
  // The control points follow the nine samples, hence the offset 10, and flag 16 marks them as the
  // spline frame. They are compared with zero tolerance, as the values must survive the text
  // unchanged.
  for (int I = 0; I < 4; ++I) {
    const TDxfEntity& V = E[static_cast<size_t>(10 + I)];
    EXPECT_EQ(V.Integer(70), 16);
    ExpectVector(P[static_cast<size_t>(I)], DxfPoint(V), 0);
  }
  EXPECT_EQ(E.back().Name, "SEQEND");
  EXPECT_FALSE(E.back().Has(8)) << "SEQEND carries no layer";
}

TEST_F(DXFExportTest, CurveModesFollowKnotTypeAndOrder) {
  // Open curves of order 3 and 4 are written as quadratic (5) and cubic (6) splines with their
  // frame. Order 5 is written as a Bezier curve (8) when it has exactly five points; with seven
  // points, or with periodic knots, there is just a plain 3D polyline (8 in group 70) of samples
  // without a frame.
  const struct {
    TKnotType Knots;
    int Order;
    int Points;
    int Flag70;
    const char* Type75; // empty: not written
    int VertexFlag;
  } Cases[] = {{ktOpen, 3, 5, 12, "5", 40}, {ktOpen, 4, 6, 12, "6", 40}, {ktPeriodic, 4, 6, 8, "", 32},
               {ktOpen, 5, 5, 12, "8", 40}, {ktOpen, 5, 7, 8, "", 32}};
  for (const auto& C : Cases) {
    // Without this, E[0] would still be the first case's curve.
    Doc.Clear();
    auto Entity = std::make_unique<TGeoBSpline>();
    TBSpline& S = Entity->BSpline();
    for (int I = 0; I < C.Points; ++I) S.Add(TMVector{double(I), std::sin(I), 0});
    S.SetOrder(C.Order);
    S.SetKnotType(C.Knots);
    S.SetSegments(6);
    Doc.Add(std::move(Entity));
    const std::vector<TDxfEntity> E = Export();
    ASSERT_FALSE(E.empty());
    EXPECT_EQ(E[0].Integer(70), C.Flag70) << C.Order << " " << C.Points;
    EXPECT_EQ(E[0].Value(75), C.Type75) << C.Order << " " << C.Points;
    // Any vertex without the expected sample flag counts as frame, so a wrong flag upsets both
    // totals. Six segments must give seven samples in each case.
    int Samples = 0, Frame = 0;
    for (const TDxfEntity& V : E)
      if (V.Name == "VERTEX") (V.Integer(70) == C.VertexFlag ? Samples : Frame) += 1;
    EXPECT_EQ(Samples, 7);
    EXPECT_EQ(Frame, C.Flag70 == 12 ? C.Points : 0);
  }
}

// Sampling runs over the curve's own parameter range, and a segment count below one still gives
// a first and last point instead of a division by zero.
TEST_F(DXFExportTest, SamplesSpanTheParameterRangeAndAtLeastOneInterval) {
  TGeoBSpline* Curve = AddBSpline({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}, {4, 0, 0}}, ktOpen, 3, 0);
  TBSpline& S = Curve->BSpline();
  // The knots are calculated first so that the natural range can be read; only then is the range
  // narrowed to the part from 30 to 80 percent. On a range of 0 to 1 that would be 0.3 to 0.8.
  S.CalcKnot();
  const double Low = S.MinT(), High = S.MaxT();
  S.SetKnotType(ktCustom);
  S.SetMinT(Low + 0.3 * (High - Low));
  S.SetMaxT(Low + 0.8 * (High - Low));
  // Reads the raw text instead of calling Export, because the search for a printed NaN needs the
  // characters of the file.
  const std::string Text = [&] {
    ExportDXF((Folder / "range.dxf").string(), Doc, false);
    return ReadFile(Folder / "range.dxf");
  }();
  EXPECT_EQ(Text.find("nan"), std::string::npos);
  EXPECT_EQ(Text.find("NAN"), std::string::npos);
  std::vector<TMVector> Vertices;
  for (const TDxfEntity& V : ReadDxfEntities(Text))
    if (V.Name == "VERTEX") Vertices.push_back(DxfPoint(V));
  ASSERT_EQ(Vertices.size(), 2u);
  const std::unique_ptr<TRPoint> First = S.Ft(S.MinT()), Last = S.Ft(S.MaxT());
  // Shows that the narrowed range is still in place after the export. Had the curve been reset to
  // its full range, the two comparisons below could still agree, since they take their end points
  // from the same curve.
  EXPECT_GT(S.MinT(), Low + 0.25 * (High - Low));
  ExpectVector({First->X, First->Y, First->Z}, Vertices[0], 1e-12);
  ExpectVector({Last->X, Last->Y, Last->Z}, Vertices[1], 1e-12);
}

TEST_F(DXFExportTest, AMeshWritesHandledVerticesRowByRow) {
  auto Entity = std::make_unique<TGeoMesh>();
  TMesh& M = Entity->Mesh();
  // Three rows by two columns: unequal sizes, so swapping the directions shows up in groups 71 and
  // 72 and in the vertex order.
  M.DefineSurface(3, 2);
  for (int I = 0; I < 3; ++I)
    for (int J = 0; J < 2; ++J) {
      TRPoint P;
      P.X = I;
      P.Y = J * 2;
      P.Z = I * J + 0.5;
      M.SetPoint(I, J, P);
    }
  Doc.Add(std::move(Entity));
  // A plain polyline after the mesh shows that handles belong to the mesh alone.
  AddPline({{0, 0, 0}, {1, 0, 0}});
  const std::vector<TDxfEntity> E = Export();
  ASSERT_EQ(DxfNames(E), (std::vector<std::string>{"POLYLINE", "VERTEX", "VERTEX", "VERTEX", "VERTEX", "VERTEX",
                                                   "VERTEX", "SEQEND", "POLYLINE", "VERTEX", "VERTEX", "SEQEND"}));
  EXPECT_EQ(E[0].Integer(70), 16);
  EXPECT_EQ(E[0].Integer(71), 3);
  EXPECT_EQ(E[0].Integer(72), 2);
  // The mesh header takes the first handle and its vertices the ones that follow, in the order
  // they are written.
  EXPECT_EQ(E[0].Value(5), "00030");
  const char* Handles[] = {"00031", "00032", "00033", "00034", "00035", "00036"};
  for (int K = 0; K < 6; ++K) {
    const TDxfEntity& V = E[static_cast<size_t>(1 + K)];
    EXPECT_EQ(V.Value(5), Handles[K]);
    EXPECT_EQ(V.Integer(70), 64);
    // The second index runs fastest. K = 3 gives I = 1 and J = 1, so the vertex is (1, 2, 1.5).
    const int I = K / 2, J = K % 2;
    ExpectVector({double(I), J * 2.0, I * J + 0.5}, DxfPoint(V), 0);
  }
  // The mesh fills entities 0 to 7, so 8 is the polyline's header and 9 its first vertex.
  EXPECT_FALSE(E[8].Has(5));
  EXPECT_FALSE(E[9].Has(5));
}

TEST_F(DXFExportTest, ABicubicSurfaceWritesItsEvaluatedGridThenItsNet) {
  auto Entity = std::make_unique<TGeoBSurf>();
  TBSplineSurface& S = Entity->Surface();
  S.DefineSurface(4, 4);
  // The extra 0.5 in row 1 breaks the symmetry of the net, so exchanging the two directions cannot
  // go unnoticed in Z. NetPoint(1, 2) is (1, 2, 0.7).
  auto NetPoint = [](int I, int J) { return TMVector{double(I), double(J), 0.1 * I * J + (I == 1 ? 0.5 : 0)}; };
  for (int I = 0; I < 4; ++I)
    for (int J = 0; J < 4; ++J) {
      const TMVector N = NetPoint(I, J);
      TRPoint P;
      P.X = N.X, P.Y = N.Y, P.Z = N.Z;
      S.SetPoint(I, J, P);
    }
  S.SetOrderU(4);
  S.SetOrderV(4);
  S.SetKnotType(ktOpen);
  // Different segment counts in U and V give 4 by 3 samples, which groups 73 and 74 must report,
  // while 71 and 72 hold the size of the net.
  S.SetUSegments(3);
  S.SetVSegments(2);
  S.CalcKnots();
  Doc.Add(std::move(Entity));
  const std::vector<TDxfEntity> E = Export();
  ASSERT_EQ(E.size(), 1u + 4 * 3 + 16 + 1);
  // 20 is 16 for a polygon mesh plus 4 for spline-fitted vertices. The vertices below follow the
  // same pattern: 72 is 64 + 8 for a sample, 80 is 64 + 16 for a net point.
  EXPECT_EQ(E[0].Integer(70), 20);
  EXPECT_EQ(E[0].Integer(71), 4);
  EXPECT_EQ(E[0].Integer(72), 4);
  EXPECT_EQ(E[0].Integer(73), 4);
  EXPECT_EQ(E[0].Integer(74), 3);
  EXPECT_EQ(E[0].Integer(75), 6);
  // K runs on through both loops: entities 1 to 12 are samples, 13 to 28 the net, and 29 the
  // SEQEND.
  size_t K = 1;
  for (int I = 0; I <= 3; ++I)
    for (int J = 0; J <= 2; ++J, ++K) {
      const double U = I / 3.0, V = J / 2.0;
      TMVector Expected{0, 0, 0};
      for (int A = 0; A < 4; ++A)
        for (int B = 0; B < 4; ++B) {
          // The surface point is a tensor product, so a net point's weight is its U weight times
          // its V weight. This holds because order 4 with four points makes a single Bezier patch
          // in both directions.
          const double W = Bernstein3(A, U) * Bernstein3(B, V);
          const TMVector N = NetPoint(A, B);
          Expected.X += W * N.X, Expected.Y += W * N.Y, Expected.Z += W * N.Z;
        }
      EXPECT_EQ(E[K].Integer(70), 72);
      ExpectVector(Expected, DxfPoint(E[K]), 1e-12);
    }
  for (int I = 0; I < 4; ++I)
    for (int J = 0; J < 4; ++J, ++K) {
      EXPECT_EQ(E[K].Integer(70), 80);
      ExpectVector(NetPoint(I, J), DxfPoint(E[K]), 1e-14);
    }
}

TEST_F(DXFExportTest, FacesPointsAndColours) {
  auto Faces = std::make_unique<TGeoPGonlist>();
  auto Triangle = std::make_unique<TPolygon>(ptTri);
  // Sets just the coordinates that differ from zero; the checks below rely on a new polygon having
  // its points at the origin.
  Triangle->P2()->X = 1;
  Triangle->P3()->Y = 1;
  Faces->PolygonList().Add(std::move(Triangle));
  Faces->SetColor(RGBColor(255, 0, 0));
  Doc.Add(std::move(Faces));
  auto Points = std::make_unique<TGeoPointList>();
  Points->PointList().Add(1, 2, 3);
  Points->PointList().Add(4, 5, 6);
  Points->SetColor(RGBColor(255, 0, 0));
  Doc.Add(std::move(Points));
  TGeoPline* Red = AddPline({{0, 0, 0}, {1, 1, 1}});
  Red->SetColor(RGBColor(255, 0, 0));
  TGeoPline* Plain = AddPline({{0, 0, 0}, {2, 2, 2}});
  // This polyline has the drawing colour itself, so group 62 must be left out, while the red one
  // gets colour number 1.
  Plain->SetColor(GeometrySettings().DrawColor);
  const std::vector<TDxfEntity> E = Export();
  ASSERT_EQ(DxfNames(E), (std::vector<std::string>{"3DFACE", "POINT", "POINT", "POLYLINE", "VERTEX", "VERTEX", "SEQEND",
                                                   "POLYLINE", "VERTEX", "VERTEX", "SEQEND"}));
  EXPECT_EQ(E[0].Integer(62), 1);
  ExpectVector({0, 0, 0}, DxfPoint(E[0], 10), 0);
  ExpectVector({1, 0, 0}, DxfPoint(E[0], 11), 0);
  ExpectVector({0, 1, 0}, DxfPoint(E[0], 12), 0);
  // A 3DFACE has four corners and the triangle three points; the fourth corner is expected to
  // equal the first point.
  ExpectVector({0, 0, 0}, DxfPoint(E[0], 13), 0);
  EXPECT_FALSE(E[1].Has(62)) << "points never carry a colour";
  ExpectVector({4, 5, 6}, DxfPoint(E[2]), 0);
  EXPECT_EQ(E[3].Value(62), "1");
  EXPECT_EQ(E[3].Integer(70), 8);
  EXPECT_EQ(E[4].Integer(70), 32);
  EXPECT_FALSE(E[7].Has(62));
}

// Circles and arcs are written in the object coordinates of their normal; the test maps them back
// to world coordinates with its own axes and compares with the entities' points.
TEST_F(DXFExportTest, CirclesAndArcsComeBackThroughTheirObjectCoordinates) {
  // The first two arcs lie in horizontal planes, the third in the plane X = 0, and the last in a
  // tilted one, with centre (2/3, 2/3, -2/3) and radius about 1.633. Together they use both
  // choices of the helper axis below.
  const struct {
    TMVector Start, Mid, End;
  } Arcs[] = {{{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}}, {{3, 1, 2}, {2, 2, 2}, {1, 1, 2}}, {{0, 1, 5}, {0, 0, 4}, {0, -1, 5}},
              {{2, 0, 0}, {0, 0, -2}, {0, 2, 0}}};
  for (const auto& A : Arcs) {
    Doc.Clear();
    auto Arc = std::make_unique<TGeoArc>();
    Arc->Arc().Assign(TArc(A.Start, A.Mid, A.End));
    Doc.Add(std::move(Arc));
    auto Circle = std::make_unique<TGeoCircle>();
    Circle->Circle().Assign(TCircle(A.Start, A.Mid, A.End));
    Doc.Add(std::move(Circle));
    const std::vector<TDxfEntity> E = Export();
    ASSERT_EQ(DxfNames(E), (std::vector<std::string>{"ARC", "CIRCLE"}));
    for (const TDxfEntity& X : E) {
      const TMVector N = DxfPoint(X, 210);
      // The object axes by the rule, computed here without the program's matrix.
      const double L = std::sqrt(N.X * N.X + N.Y * N.Y + N.Z * N.Z);
      const TMVector Az{N.X / L, N.Y / L, N.Z / L};
      // DXF's arbitrary axis rule: a normal close to the Z axis is crossed with Y, any other with
      // Z, so the helper is never parallel to the normal and Ax cannot vanish. For the normal (0,
      // 0, -1), Ax becomes (-1, 0, 0) and Ay (0, 1, 0).
      const TMVector W = std::fabs(Az.X) < 1.0 / 64 && std::fabs(Az.Y) < 1.0 / 64 ? TMVector{0, 1, 0} : TMVector{0, 0, 1};
      TMVector Ax{W.Y * Az.Z - W.Z * Az.Y, W.Z * Az.X - W.X * Az.Z, W.X * Az.Y - W.Y * Az.X};
      // The cross product of two unit vectors is shorter than one unless they are perpendicular,
      // so Ax has to be scaled before it can serve as an axis.
      const double LA = std::sqrt(Ax.X * Ax.X + Ax.Y * Ax.Y + Ax.Z * Ax.Z);
      Ax = {Ax.X / LA, Ax.Y / LA, Ax.Z / LA};
      const TMVector Ay{Az.Y * Ax.Z - Az.Z * Ax.Y, Az.Z * Ax.X - Az.X * Ax.Z, Az.X * Ax.Y - Az.Y * Ax.X};
      auto World = [&](double x, double y, double z) {
        return TMVector{Ax.X * x + Ay.X * y + Az.X * z, Ax.Y * x + Ay.Y * y + Az.Y * z, Ax.Z * x + Ay.Z * y + Az.Z * z};
      };
      // The centre is in object coordinates too, with its Z being the height of the plane along
      // the normal, so it must pass through World before it is compared with the entity's points.
      const TMVector C = DxfPoint(X);
      const double R = X.Number(40);
      // The three points lie on the written circle.
      for (const TMVector& P : {A.Start, A.Mid, A.End}) {
        const TMVector Centre = World(C.X, C.Y, C.Z);
        const double D = std::hypot(P.X - Centre.X, P.Y - Centre.Y, P.Z - Centre.Z);
        EXPECT_NEAR(D, R, 1e-9);
      }
      if (X.Name != "ARC") continue;
      // Group 50 (where the DXF arc starts, turning counter-clockwise) is the arc's end point, 51 its start.
      const double A50 = X.Number(50) * std::numbers::pi / 180, A51 = X.Number(51) * std::numbers::pi / 180;
      ExpectVector(A.End, World(C.X + R * std::cos(A50), C.Y + R * std::sin(A50), C.Z), 1e-9);
      ExpectVector(A.Start, World(C.X + R * std::cos(A51), C.Y + R * std::sin(A51), C.Z), 1e-9);
      // The middle point lies on the counter-clockwise sweep from 50 to 51.
      auto Sweep = [](double From, double To) { return std::fmod(To - From + 4 * std::numbers::pi, 2 * std::numbers::pi); };
      const TMVector M = A.Mid;
      const TMVector Centre = World(C.X, C.Y, C.Z);
      const TMVector D{M.X - Centre.X, M.Y - Centre.Y, M.Z - Centre.Z};
      // Projecting the offset on Ax and Ay gives the middle point's angle in the plane. atan2 can
      // return negative angles, which is why Sweep adds full turns before fmod.
      const double AM = std::atan2(D.X * Ay.X + D.Y * Ay.Y + D.Z * Ay.Z, D.X * Ax.X + D.Y * Ax.Y + D.Z * Ax.Z);
      EXPECT_LT(Sweep(A50, AM), Sweep(A50, A51));
    }
  }
}

TEST_F(DXFExportTest, CircleWithADownwardNormalNegatesTheWrittenX) {
  TMCircle Record;
  Record.Centre = {2, 3, 4};
  Record.U = {1, 0, 0};
  Record.V = {0, 1, 0};
  Record.Radius = 1.5;
  for (const double Z : {1.0, -1.0}) {
    Doc.Clear();
    Record.Normal = {0, 0, Z};
    // V flips together with the normal, so U, V and Normal stay a right-handed frame: U cross V is
    // (0, 0, Z).
    Record.V = {0, Z, 0};
    auto Circle = std::make_unique<TGeoCircle>();
    Circle->Circle().SetCircle(Record);
    Doc.Add(std::move(Circle));
    const std::vector<TDxfEntity> E = Export();
    ASSERT_EQ(E.size(), 1u);
    // With the normal pointing down, the object X axis is (-1, 0, 0) and Y is unchanged, so the
    // centre (2, 3, 4) is written as (-2, 3, -4).
    ExpectVector({2 * Z, 3, 4 * Z}, DxfPoint(E[0]), 1e-12);
    EXPECT_DOUBLE_EQ(E[0].Number(40), 1.5);
    EXPECT_DOUBLE_EQ(E[0].Number(230), Z);
  }
}

TEST_F(DXFExportTest, SelectedOnlyWritesTheSelectionOrEverythingWhenNothingIsSelected) {
  AddPline({{0, 0, 0}, {1, 0, 0}});
  TGeoPline* Second = AddPline({{0, 0, 0}, {2, 0, 0}, {3, 0, 0}});
  AddPline({{0, 0, 0}, {4, 0, 0}});
  // Nothing is selected yet, so the three polylines are written: three headers with two vertices
  // each, one extra vertex for the second, and three SEQENDs make 13.
  EXPECT_EQ(DxfNames(Export(true)).size(), 3u * 3 + 1 + 3);
  Second->SetSelected(true);
  const std::vector<TDxfEntity> Only = Export(true);
  ASSERT_EQ(DxfNames(Only), (std::vector<std::string>{"POLYLINE", "VERTEX", "VERTEX", "VERTEX", "SEQEND"}));
  ExpectVector({3, 0, 0}, DxfPoint(Only[3]), 0);
  // The second polyline is still selected here, so this shows that the selection is ignored when
  // the flag is off.
  EXPECT_EQ(DxfNames(Export(false)).size(), 3u * 3 + 1 + 3);
}

} // namespace
