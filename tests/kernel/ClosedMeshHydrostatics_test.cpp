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

} // namespace
} // namespace hulvane
