// The parametric bulb measured on its evaluated surface and against hull nets whose stems are known
// in closed form: where it is placed, its length ahead of the stem, its height, breadths and keel,
// and its text lines.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <sstream>
#include <string>

#include "foundation/Exception.h"
#include "foundation/ZtMaths.h"
#include "hullgen/parametric/WiroBulb.h"
#include "kernel/BSplineSurface.h"

namespace hulvane {
namespace wiro_bulb_tests {

// A hull net whose stem is a raked line X = StemX + Rake Z for Z from 0 to Depth. With Transposed
// the stem is the edge of the largest V index, else the edge of the largest U index.
std::unique_ptr<TMesh> Hull(double StemX, double Rake, double Depth, bool Transposed) {
  const int Along = 5, Up = 4;
  auto Net = std::make_unique<TMesh>(Transposed ? Up : Along, Transposed ? Along : Up);
  for (int A = 0; A < Along; ++A)
    for (int K = 0; K < Up; ++K) {
      const double Z = Depth * K / (Up - 1);
      const double Frac = double(A) / (Along - 1); // 0 aft, 1 at the stem
      TRPoint P;
      P.X = Frac * (StemX + Rake * Z);
      P.Y = (1 - Frac) * 3 * (0.3 + double(K) / Up);
      P.Z = Z;
      if (Transposed)
        Net->SetPoint(K, A, P);
      else
        Net->SetPoint(A, K, P);
    }
  return Net;
}

TEST(WiroBulb, ANewBulbWithoutHullKeepsItsDefaultsAndItsNet) {
  TWiroBulb B;
  EXPECT_EQ(B.X(), -MaxDouble);
  EXPECT_EQ(B.BulbLength(), 2.958);
  EXPECT_EQ(B.TailLength(), 14.35);
  EXPECT_EQ(B.Height(), 4.195);
  EXPECT_EQ(B.TailBeam(), 2.76);
  EXPECT_EQ(B.Beam(), 4.8);
  EXPECT_EQ(B.PointHeight(), 2.0975);
  EXPECT_EQ(B.TailHeight(), 2.0975);
  EXPECT_EQ(B.BeamPointSeparation(), 1.7);
  EXPECT_EQ(B.SoftNose(), 1.8);
  EXPECT_EQ(B.BarWidth(), 0.4);
  EXPECT_EQ(B.NumU(), 6);
  EXPECT_EQ(B.NumV(), 7);
  B.SetBeam(6); // cannot be placed: the net stays at the origin
  for (int I = 0; I < 6; ++I)
    for (int J = 0; J < 7; ++J) {
      const TRPoint& P = *B.GetPoint(I, J);
      EXPECT_EQ(P.X, 0);
      EXPECT_EQ(P.Y, 0);
      EXPECT_EQ(P.Z, 0);
    }
  EXPECT_EQ(B.FindStemEdge(), seUMin);
}

struct PlacementCase {
  const char* Name;
  double StemX, Rake, Depth;
  bool Transposed;
  TSurfaceEdge Stem;
};

TEST(WiroBulb, IsPlacedJustAheadOfTheStemAtItsHeightAndMeasuresAsItsLengths) {
  const PlacementCase Cases[] = {{"upright stem, U edge", 100, 0, 8, false, seUMax},
                                 {"raked stem, V edge", 62.5, 0.4, 9, true, seVMax},
                                 {"steep rake", 140, 1.3, 6, false, seUMax}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto Net = Hull(C.StemX, C.Rake, C.Depth, C.Transposed);
    TWiroBulb B(Net.get());
    EXPECT_EQ(B.X(), -MaxDouble); // not placed until the next rebuild
    B.HullSurfaceUpdate();
    EXPECT_EQ(B.HullSurfaceEdge(), C.Stem);
    const double H = B.Height();
    const double StemAtH = C.StemX + C.Rake * H;
    EXPECT_NEAR(B.X(), StemAtH + 1e-4, 1e-9);
    EXPECT_NEAR(B.GetPoint(4, 3)->X, B.X() + B.BulbLength(), 1e-9);
    // Measured on the evaluated surface: the top line at Z = H, the keel line on the centre plane
    // at Z = 0, the nose reaching BulbLength ahead of the stem, the tail TailLength behind it.
    TBSplineSurface& S = B.Surface();
    S.CalcKnots();
    double MaxX = -1e300, MinX = 1e300, MaxY = 0, MaxZ = -1e300;
    for (int K = 0; K <= 40; ++K)
      for (int M = 0; M <= 40; ++M) {
        const double U = S.MinU() + S.dU() * K / 40, V = S.MinV() + S.dV() * M / 40;
        const TMVector P = S.Fuv(U, V);
        MaxX = std::max(MaxX, P.X);
        MinX = std::min(MinX, P.X);
        MaxY = std::max(MaxY, P.Y);
        MaxZ = std::max(MaxZ, P.Z);
        if (M == 0) {
          EXPECT_NEAR(P.Y, 0, 1e-9);
          EXPECT_NEAR(P.Z, 0, 1e-9);
        }
        if (M == 40) {
          EXPECT_NEAR(P.Z, H, 1e-9);
        }
      }
    EXPECT_NEAR(MinX, B.X() - B.TailLength(), 1e-9);
    EXPECT_LE(MaxX, B.X() + B.BulbLength() + 1e-9);
    EXPECT_GT(MaxX, B.X() + 0.5 * B.BulbLength()); // the nose really runs ahead of the stem
    EXPECT_NEAR(MaxZ, H, 1e-9);
    EXPECT_LT(MaxY, B.Beam() / 2 + 1e-9);
    // The tail section is the tail breadth wide at its widest control points.
    EXPECT_NEAR(S.Fuv(S.MinU(), S.MinV()).X, B.X() - B.TailLength(), 1e-9);
    EXPECT_NEAR(B.GetPoint(0, 3)->Y, B.TailBeam() / 2, 1e-12);
  }
}

TEST(WiroBulb, ChangingTheHeightRebuildsTheNetButMovesXOnlyOnAHullUpdate) {
  auto Net = Hull(80, 0.5, 10, false);
  TWiroBulb B(Net.get());
  B.HullSurfaceUpdate();
  const double X0 = B.X();
  B.SetHeight(6);
  EXPECT_EQ(B.X(), X0);
  EXPECT_EQ(B.GetPoint(0, 6)->Z, 6); // the net follows the new height at once
  B.HullSurfaceUpdate();
  EXPECT_NEAR(B.X(), 80 + 0.5 * 6 + 1e-4, 1e-9);
  // A height the stem never reaches: the bulb cannot be placed and keeps its net.
  const double NoseX = B.GetPoint(4, 3)->X;
  B.SetHeight(50);
  B.HullSurfaceUpdate();
  EXPECT_EQ(B.X(), -MaxDouble);
  EXPECT_EQ(B.GetPoint(4, 3)->X, NoseX);
}

TEST(WiroBulb, CopiesCarryEveryLengthAndTheNet) {
  auto Net = Hull(70, 0.2, 8, true);
  TWiroBulb B(Net.get());
  B.SetSoftNose(2.2);
  B.HullSurfaceUpdate();
  auto C = B.Copy();
  EXPECT_EQ(C->HullSurface(), Net.get());
  EXPECT_EQ(C->HullSurfaceEdge(), seVMax);
  EXPECT_EQ(C->X(), B.X());
  EXPECT_EQ(C->SoftNose(), 2.2);
  for (int I = 0; I < 6; ++I)
    for (int J = 0; J < 7; ++J) EXPECT_EQ(C->GetPoint(I, J)->X, B.GetPoint(I, J)->X);
}

TEST(WiroBulb, TheElevenLinesRoundTripWithoutRebuildingTheNet) {
  auto Net = Hull(90, 0.3, 8, false);
  TWiroBulb B(Net.get());
  B.SetBeam(5.25);
  B.HullSurfaceUpdate();
  std::ostringstream Out;
  B.WriteDataToFile(Out);
  const std::string Text = Out.str();
  EXPECT_NE(Text.find("X=91.259\nBulbLength=2.958\nTailLength=14.350\nHeight=4.195\nTailBeam=2.760\nBeam=5.250\n"),
            std::string::npos)
      << Text;
  EXPECT_NE(Text.find("BeamPointSeparation=1.700\nSoftNose=1.800\nBarWidth=0.400\n"), std::string::npos);
  TWiroBulb R;
  std::istringstream In(Text);
  R.ReadDataFromFile(In);
  EXPECT_EQ(R.Beam(), 5.25);
  EXPECT_NEAR(R.X(), B.X(), 5e-4);
  EXPECT_EQ(R.GetPoint(4, 3)->X, 0); // reading leaves the net to the hull

  // Keys are ignored, "," reads as a decimal point.
  std::istringstream Comma("X=1\nA=2,5\nB=3\nC=4\nD=5\nE=6\nF=7\nG=8\nH=9\nI=10\nJ=11\n");
  R.ReadDataFromFile(Comma);
  EXPECT_EQ(R.BulbLength(), 2.5);
  EXPECT_EQ(R.BarWidth(), 11);

  // A value that is not a number raises and changes nothing.
  std::istringstream Bad("X=1\nBulbLength=2\nTailLength=abc\nHeight=4\nTailBeam=5\nBeam=6\nPointHeight=7\n"
                         "TailHeight=8\nBeamPointSeparation=9\nSoftNose=10\nBarWidth=11\n");
  try {
    R.ReadDataFromFile(Bad);
    ADD_FAILURE() << "no error";
  } catch (const Exception& E) {
    EXPECT_EQ(std::string(E.what()), "Unable to convert string to number (abc)");
  }
  EXPECT_EQ(R.BulbLength(), 2.5);
}

TEST(WiroBulb, ABulbNotPlacedYetStaysUnplacedThroughItsLines) {
  TWiroBulb B;
  std::ostringstream Out;
  B.WriteDataToFile(Out);
  TWiroBulb R;
  R.SetX(0);
  std::istringstream In(Out.str());
  R.ReadDataFromFile(In);
  EXPECT_EQ(R.X(), -MaxDouble);
}

} // namespace wiro_bulb_tests
} // namespace hulvane
