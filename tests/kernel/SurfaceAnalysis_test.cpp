/*
 * Checks the vertices, normals, curvatures, isophotes and quad indices that TSurfaceAnalysis
 * computes against shapes whose values can be worked out by hand. The sphere, cylinder and plane
 * give exact derivatives, so no fitting error enters. Constructing the analysis does the sampling
 * and fills flat arrays, three numbers per position or normal and one per scalar, which the tests
 * then read by vertex index. B-spline nets of order two and plain meshes follow another path,
 * where spans or cells get vertices of their own. Colour bands, curvature map and sides are static
 * functions, tested without a surface.
 */
#include "kernel/SurfaceAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/BSplineSurface.h"
#include "kernel/Surface.h"

namespace hulvane {
namespace {

// Surfaces with exact derivatives over the default parameter square 0..1 x 0..1.
class SphereSurface : public TSurface {
public:
  explicit SphereSurface(double ARadius) : R(ARadius) {}
  double R;
  // Longitude a = u, latitude b = v - 0.5 (radians): clear of the poles.
  TSurfaceDerivatives Derivatives(double U, double V) override {
    const double ca = std::cos(U), sa = std::sin(U), cb = std::cos(V - 0.5), sb = std::sin(V - 0.5);
    TSurfaceDerivatives D;
    D.Q = {R * ca * cb, R * sa * cb, R * sb};
    D.Qu = {-R * sa * cb, R * ca * cb, 0};
    D.Qv = {-R * ca * sb, -R * sa * sb, R * cb};
    // Height does not depend on u, so Quu has no Z part, while Qvv below is exactly -Q.
    D.Quu = {-R * ca * cb, -R * sa * cb, 0};
    D.Qvv = {-R * ca * cb, -R * sa * cb, -R * sb};
    D.Quv = {R * sa * sb, -R * ca * sb, 0};
    return D;
  }
};

// Qvv and Quv are never assigned here, so the zero curvature along the axis relies on
// TSurfaceDerivatives starting out as zeros.
class CylinderSurface : public TSurface {
public:
  explicit CylinderSurface(double ARadius) : R(ARadius) {}
  double R;
  // Around Z: angle u, height 3 v.
  TSurfaceDerivatives Derivatives(double U, double V) override {
    TSurfaceDerivatives D;
    D.Q = {R * std::cos(U), R * std::sin(U), 3 * V};
    D.Qu = {-R * std::sin(U), R * std::cos(U), 0};
    D.Qv = {0, 0, 3};
    D.Quu = {-R * std::cos(U), -R * std::sin(U), 0};
    return D;
  }
};

// Qu x Qv is (0, 0, 2), so the unit normal is +Z, and the unassigned second derivatives must stay
// zero for the surface to count as flat.
class PlaneSurface : public TSurface {
public:
  TSurfaceDerivatives Derivatives(double U, double V) override {
    TSurfaceDerivatives D;
    D.Q = {2 * U, U + V, 5};
    D.Qu = {2, 1, 0};
    D.Qv = {0, 1, 0};
    return D;
  }
};

TEST(SurfaceAnalysis, SphereHasConstantCurvatureAtEveryVertex) {
  for (const double R : {0.5, 2.0, 30.0}) {
    SphereSurface Sphere(R);
    TSurfaceAnalysis A(Sphere, 8, 6);
    // Neighbouring cells share vertices: 8 x 6 cells need 9 x 7 = 63 of them, and each cell adds
    // one quad of four indices.
    ASSERT_EQ(A.VertexSize(), 9 * 7);
    ASSERT_EQ(A.IndexSize(), 4 * 8 * 6);
    for (int i = 0; i < A.VertexSize(); ++i) {
      // Scaling by R * R turns 1e-6 into a relative tolerance: the curvature itself is 4 for R =
      // 0.5 but only 1/900 for R = 30.
      EXPECT_NEAR(A.GaussianArray()[i] * R * R, 1, 1e-6) << R;
      // The sign of the mean curvature depends on which way the normal points, so just its size is
      // compared; the principal value below is expected positive as it stands.
      EXPECT_NEAR(std::fabs(A.MeanArray()[i]) * R, 1, 1e-6) << R;
      EXPECT_NEAR(A.PrincipleArray()[i] * R, 1, 1e-6) << R;
    }
  }
}

TEST(SurfaceAnalysis, SphereVerticesCarryUnitNormalsAndTheirReversal) {
  SphereSurface Sphere(2);
  TSurfaceAnalysis A(Sphere, 4, 4);
  for (int i = 0; i < A.VertexSize(); ++i) {
    const TMVector P{A.VertexArray()[3 * i], A.VertexArray()[3 * i + 1], A.VertexArray()[3 * i + 2]};
    const TMVector N{A.NormalArray()[3 * i], A.NormalArray()[3 * i + 1], A.NormalArray()[3 * i + 2]};
    EXPECT_NEAR(VectorLength(N), 1, 1e-6);
    // Qu x Qv points outwards on this parameterisation.
    EXPECT_NEAR(DotProduct(N, NormaliseVector(P)), 1, 1e-6);
    // Negation loses no bits in floating point, so the reversed normal can be compared exactly.
    EXPECT_EQ(A.Normal2Array()[3 * i + 2], -A.NormalArray()[3 * i + 2]);
    // The isophote under the default light (0, 0, 1): N.z / 2 + 0.5.
    EXPECT_NEAR(A.IsophoteArray()[i], N.Z / 2 + 0.5, 1e-6);
  }
  // The point (2, 0, 0) is reached at u = 0, v = 0.5, which four intervals in V sample exactly.
  EXPECT_NEAR(A.Size().MaxX, 2, 1e-6);
}

TEST(SurfaceAnalysis, PrincipalCurvatureOfAnUmbilicPointSurvivesRounding) {
  // K a rounding above H^2, as the two come out of a sphere's derivatives.
  const double H = 0.1, K = H * H * (1 + 1e-14);
  // Makes sure the 1e-14 survived rounding; otherwise the next line would no longer exercise a
  // negative radicand in H +- sqrt(H^2 - K).
  ASSERT_LT(H * H - K, 0);
  // The radicand is about -1e-16. Its plain root would be NaN, and the root of its absolute value
  // would add 1e-8, far beyond the tolerance, so it has to count as zero.
  EXPECT_NEAR(LargestPrincipalCurvature(H, K), 0.1, 1e-15);
  // A negative mean curvature still gives a positive result, since the value is a magnitude.
  EXPECT_NEAR(LargestPrincipalCurvature(-0.5, 0.25 * (1 + 1e-14)), 0.5, 1e-15);
  EXPECT_DOUBLE_EQ(LargestPrincipalCurvature(0.125, 0), 0.25); // a cylinder of radius 4
}

TEST(SurfaceAnalysis, PlaneIsFlatAndMapsToTheMiddle) {
  PlaneSurface Plane;
  TSurfaceAnalysis A(Plane, 3, 3);
  ASSERT_EQ(A.VertexSize(), 16);
  for (int i = 0; i < A.VertexSize(); ++i) {
    EXPECT_EQ(A.GaussianArray()[i], 0);
    EXPECT_EQ(A.MeanArray()[i], 0);
    EXPECT_EQ(A.PrincipleArray()[i], 0);
    // Zero curvature sits in the middle of the texture range, and 0.5f is exactly representable,
    // so no tolerance is needed.
    EXPECT_EQ(A.GaussianMap()[i], 0.5f);
    EXPECT_EQ(A.MeanMap()[i], 0.5f);
    EXPECT_EQ(A.PrincipleMap()[i], 0.5f);
  }
}

// With radius 4 the curvature is 1/4 around the axis and 0 along it, so the product is 0, the mean
// 1/8 and the largest principal value 1/4.
TEST(SurfaceAnalysis, CylinderHasNoGaussianCurvature) {
  CylinderSurface Cylinder(4);
  TSurfaceAnalysis A(Cylinder, 5, 2);
  for (int i = 0; i < A.VertexSize(); ++i) {
    EXPECT_NEAR(A.GaussianArray()[i], 0, 1e-9);
    EXPECT_NEAR(A.PrincipleArray()[i], 0.25, 1e-7);
    EXPECT_NEAR(std::fabs(A.MeanArray()[i]), 0.125, 1e-7);
  }
}

// Qu x Qv has no length here, so normalising must not divide by it. The isophote is expected to be
// 0 and not the 0.5 that a zero normal would give through N.L / 2 + 0.5.
TEST(SurfaceAnalysis, DegenerateDerivativesGiveZeroValues) {
  TSurface Nothing; // every derivative zero
  TSurfaceAnalysis A(Nothing, 2, 2);
  ASSERT_EQ(A.VertexSize(), 9);
  for (int i = 0; i < A.VertexSize(); ++i) {
    EXPECT_EQ(A.NormalArray()[3 * i + 2], 0);
    EXPECT_EQ(A.IsophoteArray()[i], 0);
    EXPECT_EQ(A.GaussianArray()[i], 0);
  }
}

TEST(SurfaceAnalysis, GridQuadsRunRoundEachCell) {
  PlaneSurface Plane;
  TSurfaceAnalysis A(Plane, 2, 1); // 3 x 2 vertices, V index major
  ASSERT_EQ(A.VertexSize(), 6);
  // Vertex (I, J) has index J * 3 + I. The first cell therefore runs (0, 0), (1, 0), (1, 1), (0,
  // 1), which is 0, 1, 4, 3.
  const std::vector<uint32_t> Expected{0, 1, 4, 3, 1, 2, 5, 4};
  EXPECT_EQ(std::vector<uint32_t>(A.IndexArray().begin(), A.IndexArray().end()), Expected);
}

// Builds a net whose middle row is raised by 1. Order 2 in U joins the three control rows by
// straight lines, which leaves a crease at I = 1; OrderV decides whether the V direction is
// curved. The knots are calculated last because they depend on both orders.
std::unique_ptr<TBSplineSurface> RuledSurface(int OrderV) {
  auto S = std::make_unique<TBSplineSurface>(3, 4);
  for (int I = 0; I < 3; ++I)
    for (int J = 0; J < 4; ++J) S->GetPoint(I, J)->XYZ(I, J, (I == 1) ? 1.0 + 0.1 * J * J : 0.1 * J * J);
  S->SetOrderU(2);
  S->SetOrderV(OrderV);
  S->CalcKnots();
  return S;
}

// The V density at which the surface digitises into 10 parameters.
int DensityForTenV(TBSplineSurface& S) {
  // The density is searched for rather than assumed, so the vertex numbers in the test below do
  // not depend on how a density turns into parameters. A result of -1 means that no density under
  // 50 fits.
  for (int D = 1; D < 50; ++D) {
    std::vector<double> U, V;
    S.Digitisation(2, D, U, V);
    if (V.size() == 10) return D;
  }
  return -1;
}

TEST(SurfaceAnalysis, RuledDirectionGivesEachSpanItsOwnRows) {
  auto S = RuledSurface(4);
  const int D = DensityForTenV(*S);
  ASSERT_GT(D, 0);
  TSurfaceAnalysis A(*S, 2, D);
  // Two spans of 10 rows with 2 vertices each make 40, and two spans of 9 quads make 72 indices.
  EXPECT_EQ(A.VertexSize(), 40);
  EXPECT_EQ(A.IndexSize(), 72);
  // The two spans meet at the middle control row: the same position, normals of their own.
  const auto V = A.VertexArray();
  // The index is (span * 10 + row) * 2 + end, so row 3 gives vertex 7 at the end of the first span
  // and vertex 26 at the start of the second.
  const int EndOfFirst = (0 * 10 + 3) * 2 + 1, StartOfSecond = (1 * 10 + 3) * 2 + 0;
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(V[3 * EndOfFirst + c], V[3 * StartOfSecond + c], 1e-6);
  EXPECT_NEAR(V[3 * EndOfFirst], 1, 1e-6);
  const auto N = A.NormalArray();
  // The first span climbs by 1 and the second falls by 1, so the X parts of the normals have
  // opposite signs. Shared vertices would have one normal and hide the crease.
  EXPECT_GT(std::fabs(N[3 * EndOfFirst] - N[3 * StartOfSecond]), 0.1);
  // A ruled span is straight across: no curvature along it, but Gaussian zero only where the
  // rows are parallel; the values stay finite.
  for (int i = 0; i < A.VertexSize(); ++i) EXPECT_TRUE(std::isfinite(A.GaussianArray()[i]));
}

TEST(SurfaceAnalysis, OrderTwoInBothDirectionsIsAPointMesh) {
  auto S = RuledSurface(2);
  TSurfaceAnalysis A(*S, 5, 5);
  // Each of the 2 x 3 net cells brings its own four corners; the density 5 is ignored, as a
  // sampled 5 x 5 grid would have 36 vertices.
  EXPECT_EQ(A.VertexSize(), 4 * 2 * 3);
  EXPECT_EQ(A.IndexSize(), 4 * 2 * 3);
}

TEST(SurfaceAnalysis, PointMeshGivesEachCellItsOwnCorners) {
  TMesh Mesh(3, 3);
  for (int I = 0; I < 3; ++I)
    for (int J = 0; J < 3; ++J) Mesh.GetPoint(I, J)->XYZ(I, J, I == 1 ? 0.5 : 0.0);
  // Cells follow one another with J running fastest: vertices 0 to 3 belong to cell (0, 0), 4 to 7
  // to (0, 1), and 8 starts cell (1, 0).
  TSurfaceAnalysis A(Mesh);
  ASSERT_EQ(A.VertexSize(), 16);
  ASSERT_EQ(A.IndexSize(), 16);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(A.IndexArray()[i], static_cast<uint32_t>(i));
  // The first cell (0..1 x 0..1) starts at (0, 0); its normals lean away from the raised row.
  const auto V = A.VertexArray();
  EXPECT_EQ(V[0], 0);
  EXPECT_EQ(V[1], 0);
  EXPECT_EQ(V[3], 1); // then (1, 0)
  EXPECT_EQ(V[6 + 1], 1); // then (1, 1)
  const auto N = A.NormalArray();
  // A rise of 0.5 per unit of X gives the normal (-0.5, 0, 1) / sqrt(1.25), whose parts are
  // sqrt(0.2) and sqrt(0.8).
  const double H = std::sqrt(0.2), L = std::sqrt(0.8);
  EXPECT_NEAR(N[0], -H, 1e-6);
  EXPECT_NEAR(N[2], L, 1e-6);
  // The second cell (I 1..2) leans the other way.
  EXPECT_NEAR(N[3 * 8], H, 1e-6);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(A.GaussianArray()[i], 0);
    EXPECT_EQ(A.GaussianMap()[i], 0.5f);
  }
  // A TMesh given as a surface takes the same path.
  TSurfaceAnalysis AsSurface(static_cast<TSurface&>(Mesh), 9, 9);
  // Sampling at density 9 would give 100 vertices, so 16 shows that the mesh was recognised behind
  // the base class reference.
  EXPECT_EQ(AsSurface.VertexSize(), 16);
}

TEST(SurfaceAnalysis, EmptySurfaceListGivesNoVertices) {
  std::vector<TSurface*> None;
  TSurfaceAnalysis A(None, sdoDefault);
  EXPECT_EQ(A.VertexSize(), 0);
  EXPECT_EQ(A.IndexSize(), 0);
  EXPECT_TRUE(A.GaussianMap().empty());
  // No point was ever added to the box, so it keeps its unassigned state instead of reporting a
  // box at the origin.
  EXPECT_TRUE(A.Size().Unassigned());
}

TEST(SurfaceAnalysis, SeveralSurfacesFollowOneAnother) {
  PlaneSurface Plane;
  SphereSurface Sphere(1);
  std::vector<TSurface*> Both{&Plane, &Sphere};
  TSurfaceAnalysis A(Both, sdoLow);
  // The 2 stands for the number of surfaces, which influences the density; without it this plane
  // might be sampled differently from the one inside A.
  TSurfaceAnalysis First(Plane, sdoLow, 2);
  ASSERT_GT(First.VertexSize(), 0);
  EXPECT_GT(A.VertexSize(), First.VertexSize());
  // The second surface's quads index its own vertices.
  const uint32_t Base = static_cast<uint32_t>(First.VertexSize());
  // The index just past the first surface's quads must be offset by that surface's vertex count,
  // or the sphere would be drawn with the plane's vertices.
  EXPECT_EQ(A.IndexArray()[First.IndexSize()], Base);
  for (const uint32_t I : A.IndexArray()) EXPECT_LT(I, static_cast<uint32_t>(A.VertexSize()));
}

TEST(SurfaceAnalysis, CurvatureMapUsesRobustFencesOnEachSide) {
  const std::vector<float> Values{-2, -1, 0, 0, 1, 2, 4};
  const auto Map = TSurfaceAnalysis::MapCurvatures(Values);
  // The ramp on either side of zero starts at this offset and not at zero itself.
  const double X = 1e-5;
  // Lower fence -2 (its quartiles coincide); upper fence 4 + 1.5 (4 - 1) = 8.5.
  EXPECT_NEAR(Map[0], std::max(-1.0, (-2 + X) / (X + 2)) / 2 + 0.5, 1e-7);
  EXPECT_NEAR(Map[1], (-1 + X) / (X + 2) / 2 + 0.5, 1e-7);
  EXPECT_EQ(Map[2], 0.5f);
  // For the value 1 this is 0.99999 / 8.49999 / 2 + 0.5, about 0.5588. The negative side is scaled
  // by its own fence, so -1 lands near 0.25.
  EXPECT_NEAR(Map[4], (1 - X) / (8.5 - X) / 2 + 0.5, 1e-7);
  EXPECT_NEAR(Map[6], (4 - X) / (8.5 - X) / 2 + 0.5, 1e-7);
  // All of one sign, a single value and values that are not numbers stay in range.
  for (const auto& Case : std::vector<std::vector<float>>{{3}, {-3}, {1, 2, 3}, {-1, -5}, {std::nanf(""), 1, -1}}) {
    // A NaN would fail both comparisons, so this also proves that a value which is not a number
    // gets a usable coordinate.
    for (const float T : TSurfaceAnalysis::MapCurvatures(Case)) {
      EXPECT_GE(T, 0);
      EXPECT_LE(T, 1);
    }
  }
  EXPECT_TRUE(TSurfaceAnalysis::MapCurvatures({}).empty());
}

TEST(SurfaceAnalysis, CurvatureBandsCentreOnZero) {
  const auto Bands = TSurfaceAnalysis::CurvatureBandColours(acmHSL, 16);
  ASSERT_EQ(Bands.size(), 48u);
  // Sixteen bands stand for the values -8 to 7, so band 8 is the colour of 0 and its three bytes
  // start at 24.
  const TColor Zero = ValueToHSLColor(-8, 7, 0);
  EXPECT_EQ(Bands[3 * 8], RedOf(Zero));
  EXPECT_EQ(Bands[3 * 8 + 1], GreenOf(Zero));
  EXPECT_EQ(Bands[3 * 8 + 2], BlueOf(Zero));
  // Texture coordinate 0.5 of 16 nearest-filtered bands picks band 8.
  EXPECT_EQ(static_cast<int>(0.5 * 16), 8);
  const auto Mono = TSurfaceAnalysis::CurvatureBandColours(acmMono, 16);
  EXPECT_EQ(Mono[0], RedOf(ValueToMonoColor(-8, 7, -8)));
  // A count of 0 still yields one band of three bytes.
  EXPECT_EQ(TSurfaceAnalysis::CurvatureBandColours(acmRGB, 0).size(), 3u);
}

TEST(SurfaceAnalysis, IsophoteBandsFollowTheirModel) {
  const auto Two = TSurfaceAnalysis::IsophoteBandColours(acmTwoColor, 4, clWhite, clBlue);
  // The second colour comes first: band 0 is blue and band 1 white.
  EXPECT_EQ(std::vector<uint8_t>(Two.begin(), Two.begin() + 6), (std::vector<uint8_t>{0, 0, 255, 255, 255, 255}));
  const auto Four = TSurfaceAnalysis::IsophoteBandColours(acmFourColor, 5, clWhite, clBlue);
  // The four colours blue, green, yellow and red repeat, so the fifth band is blue again.
  EXPECT_EQ(Four, (std::vector<uint8_t>{0, 0, 255, 0, 255, 0, 255, 255, 0, 255, 0, 0, 0, 0, 255}));
  const auto Rainbow = TSurfaceAnalysis::IsophoteBandColours(acmRainbow, 8, clWhite, clBlue);
  ASSERT_EQ(Rainbow.size(), 24u);
  EXPECT_EQ(std::vector<uint8_t>(Rainbow.begin() + 12, Rainbow.begin() + 15), (std::vector<uint8_t>{255, 128, 0}));
  EXPECT_EQ(std::vector<uint8_t>(Rainbow.begin() + 21, Rainbow.end()), (std::vector<uint8_t>{255, 0, 0}));
}

TEST(SurfaceAnalysis, SidesPickTheImagesByWhereTheSurfaceLies) {
  // The arguments are the three minima followed by the three maxima, so this box spans Y from -5
  // to -1; port lies at positive Y.
  const TMaxMin Starboard = MakeMaxMin(0, -5, 0, 1, -1, 1);
  const TMaxMin Port = MakeMaxMin(0, 1, 0, 1, 5, 1);
  const TMaxMin Across = MakeMaxMin(0, -1, 0, 1, 1, 1);
  const struct {
    TSurfaceAnalysisSide Side;
    TMaxMin Box;
    bool Defined, Mirror;
  } Cases[] = {{asPortSide, Starboard, false, true},      {asStarboardSide, Starboard, true, false},
               {asPortSide, Port, true, false},           {asStarboardSide, Port, false, true},
               {asPortSide, Across, false, false},        {asStarboardSide, Across, false, false},
               {asAsDefined, Across, true, false},        {asMirrored, Across, false, true},
               {asBoth, Starboard, true, true}};
  // A box that straddles Y = 0 belongs to neither side and gets no pass when one side is asked
  // for, while a box on the opposite side is shown through its mirror image.
  for (const auto& C : Cases) {
    const auto P = TSurfaceAnalysis::SidePasses(C.Side, C.Box);
    EXPECT_EQ(P.Defined, C.Defined) << int(C.Side);
    EXPECT_EQ(P.Mirror, C.Mirror) << int(C.Side);
  }
}

TEST(SurfaceAnalysis, NewLightRecomputesTheIsophotes) {
  SphereSurface Sphere(1);
  TSurfaceAnalysis A(Sphere, 3, 3);
  A.SetLightVector({2, 0, 0}); // normalised before use
  for (int i = 0; i < A.VertexSize(); ++i) EXPECT_NEAR(A.IsophoteArray()[i], A.NormalArray()[3 * i] / 2 + 0.5, 1e-6);
  TSurfaceAnalysisOptions O = A.Options();
  // The options keep the vector as it was given, so its length of 2 is still there although the
  // shading used a unit vector.
  EXPECT_EQ(O.IsophoteLightVector.X, 2);
  O.IsophoteLightVector = {0, -1, 0};
  // Setting options has to refresh the isophotes as well, not just SetLightVector.
  A.SetOptions(O);
  for (int i = 0; i < A.VertexSize(); ++i)
    EXPECT_NEAR(A.IsophoteArray()[i], -A.NormalArray()[3 * i + 1] / 2 + 0.5, 1e-6);
}

TEST(SurfaceAnalysis, DefaultOptions) {
  PlaneSurface Plane;
  // The options are copied out, as the analysis is a temporary that is gone after this statement.
  const TSurfaceAnalysisOptions O = TSurfaceAnalysis(Plane, 1, 1).Options();
  EXPECT_EQ(O.CurvatureColorModel, acmHSL);
  EXPECT_EQ(O.IsophoteColorModel, acmFourColor);
  EXPECT_EQ(O.CurvatureBands, 16);
  EXPECT_EQ(O.IsophoteBands, 32);
  EXPECT_EQ(O.IsophoteBand1Color, clWhite);
  EXPECT_EQ(O.IsophoteBand2Color, clBlue);
  EXPECT_EQ(O.IsophoteLightVector.Z, 1);
}

// A map without fences or centring, so its results cannot be confused with the built-in mapping.
struct Halving : ISurfaceCurvatureColorMapModel {
  double CurvatureToTextureCoordinate(float Curvature) override { return Curvature / 2; }
};

TEST(SurfaceAnalysis, CollectorsAndCustomMapSeeEveryVertex) {
  SphereSurface Sphere(2);
  TSurfaceAnalysis A(Sphere, 2, 2);
  std::vector<double> K, H;
  A.AnalyseGaussian([&](double V) { K.push_back(V); });
  A.AnalyseMean([&](double V) { H.push_back(V); });
  ASSERT_EQ(K.size(), 9u);
  ASSERT_EQ(H.size(), 9u);
  // Vertex 4 is the centre of the 3 x 3 grid; a sphere of radius 2 has 1/4 everywhere, which the
  // model halves to 0.125.
  EXPECT_NEAR(K[4], 0.25, 1e-6);
  Halving Model;
  A.MapGaussian(Model);
  for (const float T : A.GaussianMap()) EXPECT_NEAR(T, 0.125, 1e-6);
}

} // namespace
} // namespace hulvane
