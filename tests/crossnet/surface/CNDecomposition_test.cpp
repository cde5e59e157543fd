// A many-sided face whose outline doubles back along one axis (a bow whose stem bulges beyond the
// deck's end: two peaks and a notch between them): its cuts along that axis stop half way. The
// face was once left out of the surface then, with only a message. It is divided regularly
// instead: the message stays, every piece is patched on its curves, and the tessellation covers
// the whole face.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "ProbeNetworks.h"

namespace hulvane {
namespace {

using namespace probe;

// The outline's area in the plane of its first two corners' axes (x and z here), by the shoelace.
double OutlineArea(const std::vector<TMVector>& P) {
  double A = 0;
  for (size_t K = 0; K < P.size(); ++K) {
    const TMVector& U = P[K];
    const TMVector& V = P[(K + 1) % P.size()];
    A += U.X * V.Z - V.X * U.Z;
  }
  return std::fabs(A) / 2;
}

double TessellatedArea(const std::vector<std::array<TMVector, 3>>& ATriangles) {
  double A = 0;
  for (const auto& T : ATriangles) A += PLen(PCross(PSub(T[1], T[0]), PSub(T[2], T[0]))) / 2;
  return A;
}

TEST(CNDecompositionTest, AFaceWhoseOutlineDoublesBackIsDividedRegularlyAndPatchedWhole) {
  // The forward side of a shallow hull seen from the side (x along the hull, z up): keel, stem
  // foot, stem bulge, stem notch, stem head, deck, and the section closing it aft. The loop runs
  // either way round, and the profile is placed at either end of the hull (mirrored in x).
  const std::vector<TMVector> Bow{{0, 0, 0}, {10, 0, 0}, {12, 0, 1.5}, {10, 0, 2.5}, {10.6, 0, 6}, {3, 0, 6}, {0, 0, 4}};
  struct Case {
    const char* Name;
    bool Reversed;
    double Mirror;
  };
  for (const Case& C : {Case{"bow", false, 1}, Case{"bow, loop reversed", true, 1}, Case{"stern", false, -1}}) {
    SCOPED_TRACE(C.Name);
    std::vector<TMVector> P = Bow;
    for (TMVector& X : P) X.X *= C.Mirror;
    if (C.Reversed) std::reverse(P.begin(), P.end());
    ProbeNetwork N;
    for (size_t K = 0; K < P.size(); ++K) N.Curve("S" + std::to_string(K + 1), {P[K], P[(K + 1) % P.size()]});
    const std::vector<TCNPatchComplex*> Faces = N.InnerFaces();
    ASSERT_EQ(1u, Faces.size());
    EXPECT_EQ(std::vector<std::string>{"Decomposition Failed [1, 0, 0]"}, N.Captions());
    TCNPatchComplex& F = *Faces[0];
    ASSERT_NE(nullptr, F.InternalManifold()) << "a seven-sided face is split";
    int Pieces = 0;
    for (TFace* Sub : F.InternalManifold()->Faces()) {
      auto* PF = dynamic_cast<TCNPatchFace*>(Sub);
      if (PF == nullptr || Sub->TFace::Boundary()) continue;
      ++Pieces;
      EXPECT_LE(PF->Count(), 4);
      EXPECT_NE(nullptr, PF->Surface()) << "every piece is patched";
    }
    EXPECT_GE(Pieces, 2);
    EXPECT_LE(BorderMiss(F), 1e-9);
    // Nothing of the face is lost: the flat tessellation covers at least its outline's area (the
    // regular pieces of a notched outline overlap by 4.6 % near the notch).
    const double Expected = OutlineArea(P);
    const double Covered = TessellatedArea(FaceTriangles(F));
    EXPECT_GE(Covered, Expected * (1 - 1e-6));
    EXPECT_LE(Covered, Expected * 1.05);
  }
}

} // namespace
} // namespace hulvane
