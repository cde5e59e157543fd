// Closed-mesh hydrostatics as packed over shared corners: the results equal those of the plain
// face-by-face integration, recorded below, and a mesh whose edges all run both ways (whose
// waterplane terms then come from the waterline pieces alone) equals the same mesh evaluated face by
// face, at heels, trims and waterplanes through rings of corners.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "kernel/MeshFixtures.h"
#include "kernel/PolygonList.h"

namespace hulvane {
namespace {

// A summary field and the size it is measured against (the sphere's radius is 10).
struct TField {
  const char* Name;
  double THydrostaticsSummary::*Member;
  double Scale;
};

const TField Fields[] = {
    {"Volume", &THydrostaticsSummary::Volume, 1e3},       {"X", &THydrostaticsSummary::X, 10},
    {"Y", &THydrostaticsSummary::Y, 10},                  {"Z", &THydrostaticsSummary::Z, 10},
    {"WettedArea", &THydrostaticsSummary::WettedArea, 1e2}, {"WpArea", &THydrostaticsSummary::WpArea, 1e2},
    {"MaxSecArea", &THydrostaticsSummary::MaxSecArea, 1e2}, {"Lcf", &THydrostaticsSummary::Lcf, 10},
    {"Tcf", &THydrostaticsSummary::Tcf, 10},              {"I4X", &THydrostaticsSummary::I4X, 1e4},
    {"I4Y", &THydrostaticsSummary::I4Y, 1e4},             {"Lwl", &THydrostaticsSummary::Lwl, 10},
    {"Bwl", &THydrostaticsSummary::Bwl, 10},              {"MinZ", &THydrostaticsSummary::MinZ, 10},
    {"MaxZ", &THydrostaticsSummary::MaxZ, 10},            {"BMT", &THydrostaticsSummary::BMT, 10},
    {"BML", &THydrostaticsSummary::BML, 10},
};

void ExpectSameSummary(const THydrostaticsSummary& A, const THydrostaticsSummary& B, const std::string& Where) {
  for (const TField& F : Fields) EXPECT_NEAR(A.*F.Member, B.*F.Member, 1e-12 * F.Scale) << Where << " " << F.Name;
}

struct TPlaneCase {
  const char* Name;
  TMPlane Plane;
};

// Level, heeled and trimmed waterplanes; one through a ring of corners (the sphere's ring J = 10 of
// 24 lies at 10 cos(75 degrees)) and one within the 1e-4 that counts as on it.
const TPlaneCase Planes[] = {
    {"level through the centre", {{0, 0, 1}, 0}},
    {"heeled and trimmed", {{0.05, 0.2, 1}, 1.5}},
    {"deep, heeled the other way", {{0.3, -0.1, 1}, -4.2}},
    {"on its side", {{0.9, 0.1, 0.2}, 2}},
    {"through a ring of corners", {{0, 0, 1}, 10 * std::cos(M_PI * 10 / 24)}},
    {"just off a ring of corners", {{0, 0, 1}, 10 * std::cos(M_PI * 10 / 24) + 5e-5}},
};

TEST(ClosedMeshHydrostatics, ResultsAreThoseOfTheFaceByFaceIntegration) {
  // Recorded from the face-by-face integration over each face's own corners, for the sphere of the
  // mesh fixtures (whose seam corners differ in the last bit, so its edges do not all pair up):
  // volume, centre of buoyancy, wetted, waterplane and frontal areas, centre of flotation, second
  // moments, waterline extents and the immersed depth.
  struct TRecorded {
    bool Half;
    TMPlane Plane;
    double Volume, X, Y, Z, WettedArea, WpArea, MaxSecArea, Lcf, Tcf, I4X, I4Y, Lwl, Bwl, MinZ, MaxZ;
  };
  const TRecorded Cases[] = {
      {false, {{0, 0, 1}, 0}, 2080.1851714253121, -9.5524483084866054e-16, -2.7599728298839673e-15, -3.7450716883215489, 626.18346146008184, 312.02777571379693, 156.66654195538015, -3.8700162948257507e-16, 1.0480429318187611e-15, 7747.7813551644294, 7747.7813551644222, 19.960534568565432, 19.960534568565432, -10, 0},
      {false, {{0.05, 0.2, 1}, 1.5}, 2535.9298728260678, -0.14359183575860451, -0.57436736398792099, -2.8800801517224732, 718.36405229960542, 305.73778224420039, 185.83742192463279, 0.071773257913480326, 0.2870935463947108, 7436.2390274614372, 7440.9064840696883, 19.997849344244493, 19.999014796726133, -11.457507718401772, 1.1102230246251565e-16},
      {false, {{0.3, -0.1, 1}, -4.2}, 895.92483702300035, -1.7467905671435806, 0.58226352696565464, -5.8391298234138551, 374.92531554988312, 262.20986810491718, 78.850709274300556, -1.1399110436291822, 0.37997016283255225, 5471.3104024060522, 5471.2673873468048, 18.286532537572356, 18.288705706950974, -5.9790163437293717, 1.1102230246251565e-16},
      {false, {{0.9, 0.1, 0.2}, 2}, 2744.4062553029439, -2.4995503304614988, -0.27772603855287914, -0.55703479875992068, 761.55451914482819, 298.2205641963975, 199.12392454351684, 2.0926518177237123, 0.23256156222487914, 7085.9385554134942, 7068.6290195554193, 19.998933148784729, 19.960181497290044, -12.150521043430908, 1.1102230246251565e-16},
      {true, {{0, 0, 1}, 0}, 2080.1851714253112, 1.1900237562031869e-15, -1.6971700060595241e-15, -3.7450716883215511, 626.1834614600815, 312.02777571379715, 156.66654195538035, -9.8849680690239622e-16, 1.5642699560065472e-15, 7747.7813551644276, 7747.7813551644203, 19.960534568565432, 19.960534568565432, -10, 0},
      {true, {{0.05, 0.2, 1}, 1.5}, 2535.9298728260678, -0.14359183575860401, -0.57436736398792432, -2.8800801517224812, 718.36405229960519, 305.7377822442005, 185.83742192463285, 0.071773257913482699, 0.28709354639471074, 7436.2390274614445, 7440.9064840696901, 19.997849344244493, 19.999014796726133, -11.457507718401772, 1.1102230246251565e-16},
      {true, {{0.3, -0.1, 1}, -4.2}, 895.92483702299978, -1.7467905671435791, 0.58226352696565553, -5.8391298234138516, 374.92531554988341, 262.20986810491723, 78.850709274300726, -1.1399110436291817, 0.37997016283255286, 5471.3104024060485, 5471.2673873468102, 18.286532537572356, 18.288705706950974, -5.9790163437293717, 1.1102230246251565e-16},
      {true, {{0.9, 0.1, 0.2}, 2}, 2744.4062553029448, -2.499550330461497, -0.27772603855287858, -0.55703479875992024, 761.55451914482785, 298.22056419639733, 199.12392454351667, 2.0926518177237128, 0.23256156222487775, 7085.9385554135042, 7068.6290195554311, 19.998933148784729, 19.960181497290041, -12.150521043430908, 1.1102230246251565e-16},
  };
  for (const bool Half : {false, true}) {
    const auto Mesh = testing::MakeSphereMesh(10, 48, 25, Half);
    for (const TRecorded& C : Cases) {
      if (C.Half != Half) continue;
      const THydrostaticsSummary H = Mesh->EvaluateHydrostatics(C.Plane);
      THydrostaticsSummary R = H;
      R.Volume = C.Volume, R.X = C.X, R.Y = C.Y, R.Z = C.Z, R.WettedArea = C.WettedArea, R.WpArea = C.WpArea;
      R.MaxSecArea = C.MaxSecArea, R.Lcf = C.Lcf, R.Tcf = C.Tcf, R.I4X = C.I4X, R.I4Y = C.I4Y, R.Lwl = C.Lwl;
      R.Bwl = C.Bwl, R.MinZ = C.MinZ, R.MaxZ = C.MaxZ;
      ExpectSameSummary(H, R, std::string(Half ? "half" : "whole") + " sphere at offset " + std::to_string(C.Plane.Offset));
      EXPECT_EQ(Mesh->EvaluateVolume(C.Plane).Volume, H.Volume);
    }
  }
}

TEST(ClosedMeshHydrostatics, AClosedMeshEqualsTheSameMeshEvaluatedFaceByFace) {
  for (const bool Half : {false, true}) {
    const auto Closed = testing::MakeClosedSphereMesh(10, 48, 24, Half);
    // One stray face far above every waterplane leaves the results alone but unpairs its edges,
    // so that this copy is integrated face by face.
    const auto Open = testing::MakeClosedSphereMesh(10, 48, 24, Half);
    Open->Add(MakeTriangle({0, 0, 100}, {1, 0, 100}, {0, Half ? 1.0 : 0.0, 101}));
    for (const TPlaneCase& C : Planes) {
      const std::string Where = std::string(Half ? "half" : "whole") + " sphere, " + C.Name;
      const THydrostaticsSummary A = Closed->EvaluateHydrostatics(C.Plane), B = Open->EvaluateHydrostatics(C.Plane);
      ExpectSameSummary(A, B, Where);
      EXPECT_GT(A.WpArea, 0) << Where;
    }
  }
}

TEST(ClosedMeshHydrostatics, AClosedBoxHasTheBoxsFigures) {
  // 10 x 3 x 2 across the centreline at a draught of 0.8.
  const auto Box = testing::MakeBoxMesh(0, -1.5, 0, 10, 1.5, 2);
  const THydrostaticsSummary H = Box->EvaluateHydrostatics({{0, 0, 1}, 0.8});
  EXPECT_NEAR(H.Volume, 24, 1e-12);
  EXPECT_NEAR(H.X, 5, 1e-12);
  EXPECT_NEAR(H.Z, 0.4, 1e-12);
  EXPECT_NEAR(H.WpArea, 30, 1e-12);
  EXPECT_NEAR(H.I4Y, 10 * 27.0 / 12, 1e-11);
  EXPECT_NEAR(H.I4X, 3 * 1000.0 / 12, 1e-10);
  EXPECT_NEAR(H.BMT, 22.5 / 24, 1e-12);
  EXPECT_NEAR(H.WettedArea, 30 + 2 * 0.8 * (10 + 3), 1e-12);
  EXPECT_NEAR(H.MaxSecArea, 3 * 0.8, 1e-12);
}

// Figures worked out here from the faces alone: a closed mesh wholly below the water (where every
// face is integrated whole) has the polyhedron's volume, centroid, surface area and forward-facing
// projected area, whatever the waterplane's heel and trim, also away from the origin.
TEST(ClosedMeshHydrostatics, AWhollyImmersedMeshHasThePolyhedronsFigures) {
  const auto Sphere = testing::MakeClosedSphereMesh(10, 48, 24);
  TPolygonList Moved; // the same sphere centred at (40, -3, -25)
  for (const TPolygon* P : *Sphere) {
    TMVector C[3];
    for (int K = 0; K < 3; ++K) C[K] = {P->GetPoint(K)->X + 40, P->GetPoint(K)->Y - 3, P->GetPoint(K)->Z - 25};
    Moved.Add(MakeTriangle(C[0], C[1], C[2]));
  }
  for (TPolygonList* Mesh : {Sphere.get(), &Moved}) {
    // Tetrahedra from the origin to each face, and each face's own area.
    double V = 0, Mx = 0, My = 0, Mz = 0, Area = 0, Frontal = 0;
    for (const TPolygon* P : *Mesh) {
      const TRPoint &A = *P->GetPoint(0), &B = *P->GetPoint(1), &C = *P->GetPoint(2);
      const double Det = A.X * (B.Y * C.Z - B.Z * C.Y) - A.Y * (B.X * C.Z - B.Z * C.X) + A.Z * (B.X * C.Y - B.Y * C.X);
      V += Det / 6;
      Mx += Det / 6 * (A.X + B.X + C.X) / 4;
      My += Det / 6 * (A.Y + B.Y + C.Y) / 4;
      Mz += Det / 6 * (A.Z + B.Z + C.Z) / 4;
      const double Ux = B.X - A.X, Uy = B.Y - A.Y, Uz = B.Z - A.Z, Vx = C.X - A.X, Vy = C.Y - A.Y, Vz = C.Z - A.Z;
      const double Nx = Uy * Vz - Uz * Vy, Ny = Uz * Vx - Ux * Vz, Nz = Ux * Vy - Uy * Vx;
      Area += std::sqrt(Nx * Nx + Ny * Ny + Nz * Nz) / 2;
      if (Nx > 0) Frontal += Nx / 2;
    }
    ASSERT_GT(V, 4000); // a 48 x 24 sphere of radius 10 holds a little under 4189
    for (const TMPlane& Plane : {TMPlane{{0, 0, 1}, 20}, TMPlane{{0.3, -0.2, 1}, 60}, TMPlane{{0.9, 0.1, 0.2}, 80}}) {
      const THydrostaticsSummary H = Mesh->EvaluateHydrostatics(Plane);
      const std::string Where = (Mesh == &Moved ? "moved sphere, offset " : "sphere, offset ") + std::to_string(Plane.Offset);
      EXPECT_NEAR(H.Volume, V, 1e-9) << Where;
      EXPECT_NEAR(H.X, Mx / V, 1e-11) << Where;
      EXPECT_NEAR(H.Y, My / V, 1e-11) << Where;
      EXPECT_NEAR(H.Z, Mz / V, 1e-11) << Where;
      EXPECT_NEAR(H.WettedArea, Area, 1e-10) << Where;
      EXPECT_NEAR(Mesh->EvaluateVolume(Plane).Volume, V, 1e-9) << Where;
      if (Plane.Normal.X == 0 && Plane.Normal.Y == 0) {
        EXPECT_NEAR(H.MaxSecArea, Frontal, 1e-10) << Where;
      }
      EXPECT_EQ(H.WpArea, 0) << Where;
    }
  }
}

// A box cut by a heeled and trimmed waterplane z = d + a x + b y that crosses its four walls: the
// immersed prism's volume, centre, wetted and waterplane areas are integrals over the base.
TEST(ClosedMeshHydrostatics, ABoxUnderAnInclinedWaterplaneHasThePrismsFigures) {
  const double L = 10, B = 3, H = 2, d = 0.8, a = 0.05, b = 0.2; // base [0, L] x [-B/2, B/2]
  const auto Box = testing::MakeBoxMesh(0, -B / 2, 0, L, B / 2, H);
  const THydrostaticsSummary R = Box->EvaluateHydrostatics({{-a, -b, 1}, d});
  // Over the base: the area, the first and second moments of x and y (those of y about 0).
  const double A = L * B, Sx = A * L / 2, Sxx = B * L * L * L / 3, Syy = L * B * B * B / 12;
  const double V = d * A + a * Sx;
  EXPECT_NEAR(R.Volume, V, 1e-12);
  EXPECT_NEAR(R.X, (d * Sx + a * Sxx) / V, 1e-12);
  EXPECT_NEAR(R.Y, b * Syy / V, 1e-12);
  EXPECT_NEAR(R.Z, (d * d * A + a * a * Sxx + b * b * Syy + 2 * d * a * Sx) / 2 / V, 1e-12);
  // The bottom, the ends (the draught along each, linear in y) and the sides (linear in x).
  const double Ends = B * d + B * (d + a * L), Sides = (L * (d - b * B / 2) + a * L * L / 2) + (L * (d + b * B / 2) + a * L * L / 2);
  EXPECT_NEAR(R.WettedArea, A + Ends + Sides, 1e-12);
  EXPECT_NEAR(R.WpArea, A * std::sqrt(1 + a * a + b * b), 1e-12);
}

} // namespace
} // namespace hulvane
