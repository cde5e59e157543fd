#pragma once
// What the tests of the net and section imports share: a scratch folder per test, files written
// from text, and B-spline surfaces evaluated independently of the kernel (clamped uniform knots on
// 0..1, Cox-de Boor basis), so that an imported surface is measured by the points it passes
// through, not by the code that made it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/Geom.h"
#include "foundation/ZtMaths.h"
#include "kernel/BSplineSurface.h"

namespace surface_exchange_tests {

using Net = std::vector<std::vector<hulvane::TMVector>>; // [I in U][J in V]

class TScratchFolder {
public:
  TScratchFolder() {
    FPath = std::filesystem::temp_directory_path() /
            ("hulvane_surfaces_" + std::to_string(getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(FPath);
    std::filesystem::create_directories(FPath);
  }
  ~TScratchFolder() { std::filesystem::remove_all(FPath); }
  TScratchFolder(const TScratchFolder&) = delete;
  TScratchFolder& operator=(const TScratchFolder&) = delete;
  std::string PathOf(const std::string& AName) const { return (FPath / AName).string(); }
  std::string Write(const std::string& AName, const std::string& AText) const {
    std::ofstream(PathOf(AName), std::ios::binary) << AText;
    return PathOf(AName);
  }

private:
  std::filesystem::path FPath;
};

// The clamped uniform knot vector of N points of order K on 0..1.
inline std::vector<double> ReferenceKnots(int N, int K) {
  std::vector<double> Knots;
  const int Inner = N - K;
  for (int I = 0; I < K; ++I) Knots.push_back(0);
  for (int I = 1; I <= Inner; ++I) Knots.push_back(static_cast<double>(I) / (Inner + 1));
  for (int I = 0; I < K; ++I) Knots.push_back(1);
  return Knots;
}

// The N basis functions of order K at S (0 <= S <= 1).
inline std::vector<double> ReferenceBasis(int N, int K, double S) {
  const std::vector<double> T = ReferenceKnots(N, K);
  const int P = K - 1;
  int Span = P;
  while (Span < N - 1 && S >= T[static_cast<size_t>(Span + 1)]) ++Span;
  std::vector<double> Left(static_cast<size_t>(K)), Right(static_cast<size_t>(K)), B(static_cast<size_t>(K));
  B[0] = 1;
  for (int J = 1; J <= P; ++J) {
    Left[static_cast<size_t>(J)] = S - T[static_cast<size_t>(Span + 1 - J)];
    Right[static_cast<size_t>(J)] = T[static_cast<size_t>(Span + J)] - S;
    double Saved = 0;
    for (int R = 0; R < J; ++R) {
      const double Temp = B[static_cast<size_t>(R)] / (Right[static_cast<size_t>(R + 1)] + Left[static_cast<size_t>(J - R)]);
      B[static_cast<size_t>(R)] = Saved + Right[static_cast<size_t>(R + 1)] * Temp;
      Saved = Left[static_cast<size_t>(J - R)] * Temp;
    }
    B[static_cast<size_t>(J)] = Saved;
  }
  std::vector<double> All(static_cast<size_t>(N), 0.0);
  for (int J = 0; J <= P; ++J) All[static_cast<size_t>(Span - P + J)] = B[static_cast<size_t>(J)];
  return All;
}

inline hulvane::TMVector ReferencePoint(const Net& ANet, int AOrderU, int AOrderV, double S, double T) {
  const int NU = static_cast<int>(ANet.size()), NV = static_cast<int>(ANet[0].size());
  const std::vector<double> BU = ReferenceBasis(NU, AOrderU, S), BV = ReferenceBasis(NV, AOrderV, T);
  hulvane::TMVector P{0, 0, 0};
  for (int I = 0; I < NU; ++I)
    for (int J = 0; J < NV; ++J) {
      const double W = BU[static_cast<size_t>(I)] * BV[static_cast<size_t>(J)];
      const hulvane::TMVector& Q = ANet[static_cast<size_t>(I)][static_cast<size_t>(J)];
      P.X += W * Q.X;
      P.Y += W * Q.Y;
      P.Z += W * Q.Z;
    }
  return P;
}

// The surface at the fractions S and T of its parameter ranges.
inline hulvane::TMVector SurfaceAt(hulvane::TBSplineSurface& ASurface, double S, double T) {
  ASurface.CalcKnots();
  return ASurface.Fuv(ASurface.MinU() + S * ASurface.dU(), ASurface.MinV() + T * ASurface.dV());
}

// The surface passes through the reference points of the net on a grid of fractions.
inline void ExpectSurfaceThrough(hulvane::TBSplineSurface& ASurface, const Net& ANet, int AOrderU, int AOrderV,
                                 double ATolerance = 1e-9) {
  ASSERT_EQ(ASurface.NumU(), static_cast<int>(ANet.size()));
  ASSERT_EQ(ASurface.NumV(), static_cast<int>(ANet[0].size()));
  EXPECT_EQ(ASurface.OrderU(), AOrderU);
  EXPECT_EQ(ASurface.OrderV(), AOrderV);
  for (double S : {0.0, 0.13, 0.37, 0.5, 0.71, 0.94, 1.0})
    for (double T : {0.0, 0.21, 0.5, 0.66, 1.0}) {
      const hulvane::TMVector Got = SurfaceAt(ASurface, S, T);
      const hulvane::TMVector Want = ReferencePoint(ANet, AOrderU, AOrderV, S, T);
      EXPECT_NEAR(Got.X, Want.X, ATolerance) << "at " << S << ", " << T;
      EXPECT_NEAR(Got.Y, Want.Y, ATolerance) << "at " << S << ", " << T;
      EXPECT_NEAR(Got.Z, Want.Z, ATolerance) << "at " << S << ", " << T;
    }
}

// The net of a surface as read.
inline Net NetOf(const hulvane::TBSplineSurface& ASurface) {
  Net Result(static_cast<size_t>(ASurface.NumU()));
  for (int I = 0; I < ASurface.NumU(); ++I)
    for (int J = 0; J < ASurface.NumV(); ++J) Result[static_cast<size_t>(I)].push_back(ASurface.VectorAt(I, J));
  return Result;
}

// The same points to the last digit.
inline void ExpectSameNet(const Net& AExpected, const Net& AActual) {
  ASSERT_EQ(AExpected.size(), AActual.size());
  for (size_t I = 0; I < AExpected.size(); ++I) {
    ASSERT_EQ(AExpected[I].size(), AActual[I].size());
    for (size_t J = 0; J < AExpected[I].size(); ++J) {
      EXPECT_EQ(AExpected[I][J].X, AActual[I][J].X) << I << ", " << J;
      EXPECT_EQ(AExpected[I][J].Y, AActual[I][J].Y) << I << ", " << J;
      EXPECT_EQ(AExpected[I][J].Z, AActual[I][J].Z) << I << ", " << J;
    }
  }
}

} // namespace surface_exchange_tests
