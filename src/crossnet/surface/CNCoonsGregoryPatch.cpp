#include "crossnet/surface/CNCoonsGregoryPatch.h"

#include <array>
#include <cmath>

#include "crossnet/surface/CNHermiteLoft.h"
#include "kernel/PolygonList.h"
#include "kernel/VectorOperators.h"

namespace hulvane {

namespace {

using namespace vecops;

constexpr double GregoryCornerTolerance = 1e-30;

// A twist entry w = N / D and its partial derivatives, from the numerator's derivatives and the
// constant slopes of the linear denominator.
struct TTwistEntry {
  TMVector W, Wu, Wv, Wuu, Wvv, Wuv;
};

struct TTwistNumerator {
  TMVector N, Nu, Nv, Nuu, Nvv, Nuv;
};

TTwistEntry RationalTwist(const TTwistNumerator& N, double D, double Du, double Dv) {
  TTwistEntry R;
  if (!(std::fabs(D) > GregoryCornerTolerance)) return R;
  R.W = N.N / D;
  R.Wu = (N.Nu - Du * R.W) / D;
  R.Wv = (N.Nv - Dv * R.W) / D;
  R.Wuu = (N.Nuu - 2 * Du * R.Wu) / D;
  R.Wvv = (N.Nvv - 2 * Dv * R.Wv) / D;
  R.Wuv = (N.Nuv - Dv * R.Wu - Du * R.Wv) / D;
  return R;
}

// The derivative of a cross derivative along its edge, and its first and second derivatives: the
// edge twists a, b, c, d with the sign each takes in the blend.
struct TEdgeTwist {
  TMVector T, Td, Tdd;
};

TEdgeTwist EdgeTwist(const TCNPatchEdgeDerivatives& E) {
  return {E.CrossDerivative.Qd, E.CrossDerivative.Qdd, E.CrossDerivative.Qddd};
}

// The four twist entries at (U, V): (0, 0), (0, 1), (1, 0), (1, 1); a is the twist of edge 0, b of
// edge 1, c and d minus those of edges 2 and 3, a and c functions of U, b and d of V.
std::array<TTwistEntry, 4> TwistEntries(double U, double V, const TEdgeTwist& a, const TEdgeTwist& b,
                                        const TEdgeTwist& c, const TEdgeTwist& d) {
  const TMVector Zero;
  std::array<TTwistEntry, 4> R;
  // (V a + U b) / (U + V)
  R[0] = RationalTwist({V * a.T + U * b.T, V * a.Td + b.T, a.T + U * b.Td, V * a.Tdd, U * b.Tdd, a.Td + b.Td},
                       U + V, 1, 1);
  // (U b + (1 - V) c) / (U + 1 - V)
  R[1] = RationalTwist({U * b.T + (1 - V) * c.T, b.T + (1 - V) * c.Td, U * b.Td - c.T, (1 - V) * c.Tdd, U * b.Tdd,
                        b.Td - c.Td},
                       U + 1 - V, 1, -1);
  // (V a + (1 - U) d) / (V + 1 - U)
  R[2] = RationalTwist({V * a.T + (1 - U) * d.T, V * a.Td - d.T, a.T + (1 - U) * d.Td, V * a.Tdd, (1 - U) * d.Tdd,
                        a.Td - d.Td},
                       V + 1 - U, -1, 1);
  // ((1 - V) c + (1 - U) d) / (2 - U - V)
  R[3] = RationalTwist({(1 - V) * c.T + (1 - U) * d.T, (1 - V) * c.Td - d.T, (1 - U) * d.Td - c.T, (1 - V) * c.Tdd,
                        (1 - U) * d.Tdd, Zero - c.Td - d.Td},
                       2 - U - V, -1, -1);
  return R;
}

// The matrix position of each twist entry, in the order of TwistEntries.
constexpr int TwistRow[4] = {2, 2, 3, 3};
constexpr int TwistColumn[4] = {2, 3, 2, 3};

} // namespace

TCNCoonsGregoryPatch::TCNCoonsGregoryPatch(TCNPatchEdges& APatchEdges) : FPatchEdges(APatchEdges) {
  FUSegments = 10;
  FVSegments = 10;
  FISegments = 25;
  Initialise();
}

TCNCoonsGregoryPatch::~TCNCoonsGregoryPatch() = default;

TMaxMin TCNCoonsGregoryPatch::Size() const { return FPatchEdges.Size(); }

TMVector TCNCoonsGregoryPatch::MatrixEntry(int Row, int Column) const {
  const size_t k = static_cast<size_t>(4 * Row + Column);
  return {FMx[k], FMy[k], FMz[k]};
}

void TCNCoonsGregoryPatch::SetMatrixEntry(int Row, int Column, const TMVector& Value) {
  const size_t k = static_cast<size_t>(4 * Row + Column);
  FMx[k] = Value.X;
  FMy[k] = Value.Y;
  FMz[k] = Value.Z;
}

void TCNCoonsGregoryPatch::Initialise() {
  FEdgesRevision = FPatchEdges.Revision();
  SavedU = SavedV = SavedUDerivatives = SavedVDerivatives = -1;
  TCurveDerivatives Start[4], End[4];
  for (int e = 0; e < 4; ++e) {
    TCNPatchEdge& Edge = FPatchEdges.GetEdgeGeometry(e);
    Start[e] = Edge.Derivatives(0).Position;
    End[e] = Edge.Derivatives(1).Position;
  }
  const TMVector Zero;
  const TMVector Rows[4][4] = {{Start[0].Q, Start[2].Q, Start[1].Qd, End[1].Qd},
                               {End[0].Q, End[2].Q, Start[3].Qd, End[3].Qd},
                               {Start[0].Qd, Start[2].Qd, Zero, Zero},
                               {End[0].Qd, End[2].Qd, Zero, Zero}};
  for (int Row = 0; Row < 4; ++Row)
    for (int Column = 0; Column < 4; ++Column) SetMatrixEntry(Row, Column, Rows[Row][Column]);
}

void TCNCoonsGregoryPatch::FollowEdges() {
  if (FEdgesRevision != FPatchEdges.Revision()) Initialise();
}

TMVector TCNCoonsGregoryPatch::Fuv(double U, double V) {
  FollowEdges();
  // A parameter is recorded only once its edges have been read.
  if (SavedU != U) {
    SavedU = -1;
    V0 = FPatchEdges.GetEdgeGeometry(0).Derivatives(U);
    V2 = FPatchEdges.GetEdgeGeometry(2).Derivatives(U);
    SavedU = U;
  }
  if (SavedV != V) {
    SavedV = -1;
    V1 = FPatchEdges.GetEdgeGeometry(1).Derivatives(V);
    V3 = FPatchEdges.GetEdgeGeometry(3).Derivatives(V);
    SavedV = V;
  }
  const std::array<double, 4> HU = HermiteBasis(U), HV = HermiteBasis(V);
  const auto Value = [](const TCNPatchEdgeDerivatives& E) {
    return TCNPatchEdgeVector{E.Position.Q, E.CrossDerivative.Q};
  };
  const TMVector Sa = HermiteLoftPoint(HV, Value(V0), NegatedCrossDerivative(Value(V2)));
  const TMVector Sb = HermiteLoftPoint(HU, Value(V1), NegatedCrossDerivative(Value(V3)));
  const TEdgeTwist a = EdgeTwist(V0), b = EdgeTwist(V1);
  const TEdgeTwist c = EdgeTwist(NegatedCrossDerivative(V2)), d = EdgeTwist(NegatedCrossDerivative(V3));
  const std::array<TTwistEntry, 4> Twists = TwistEntries(U, V, a, b, c, d);
  for (int k = 0; k < 4; ++k) SetMatrixEntry(TwistRow[k], TwistColumn[k], Twists[static_cast<size_t>(k)].W);
  TMVector T;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      T = T + (HU[static_cast<size_t>(i)] * HV[static_cast<size_t>(j)]) * MatrixEntry(i, j);
  return Sa + Sb - T;
}

TSurfaceDerivatives TCNCoonsGregoryPatch::Derivatives(double U, double V) {
  FollowEdges();
  if (SavedUDerivatives != U) {
    SavedUDerivatives = -1;
    UDerivatives0 = FPatchEdges.GetEdgeGeometry(0).Derivatives(U);
    UDerivatives2 = NegatedCrossDerivative(FPatchEdges.GetEdgeGeometry(2).Derivatives(U));
    HDerivativesU = HermiteBasisDerivatives(U);
  }
  if (SavedVDerivatives != V) {
    SavedVDerivatives = -1;
    VDerivatives1 = FPatchEdges.GetEdgeGeometry(1).Derivatives(V);
    VDerivatives3 = NegatedCrossDerivative(FPatchEdges.GetEdgeGeometry(3).Derivatives(V));
    HDerivativesV = HermiteBasisDerivatives(V);
  }
  SavedUDerivatives = U;
  SavedVDerivatives = V;
  const TSurfaceDerivatives Sa = HermiteLoftDerivatives(HDerivativesV, UDerivatives0, UDerivatives2);
  const TSurfaceDerivatives Sb = TransposedDerivatives(HermiteLoftDerivatives(HDerivativesU, VDerivatives1, VDerivatives3));

  // The tensor part T = sum of Hi(U) M[i, j](U, V) Hj(V), whose twist entries vary with U and V.
  const std::array<TTwistEntry, 4> Twists = TwistEntries(U, V, EdgeTwist(UDerivatives0), EdgeTwist(VDerivatives1),
                                                         EdgeTwist(UDerivatives2), EdgeTwist(VDerivatives3));
  TTwistEntry M[4][4];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) M[i][j].W = MatrixEntry(i, j);
  for (int k = 0; k < 4; ++k) M[TwistRow[k]][TwistColumn[k]] = Twists[static_cast<size_t>(k)];
  const THermiteComponentDerivatives &Hu = HDerivativesU, &Hv = HDerivativesV;
  const double F[4] = {Hu.H0, Hu.H1, Hu.H2, Hu.H3}, Fd[4] = {Hu.H0d, Hu.H1d, Hu.H2d, Hu.H3d},
               Fdd[4] = {Hu.H0dd, Hu.H1dd, Hu.H2dd, Hu.H3dd};
  const double G[4] = {Hv.H0, Hv.H1, Hv.H2, Hv.H3}, Gd[4] = {Hv.H0d, Hv.H1d, Hv.H2d, Hv.H3d},
               Gdd[4] = {Hv.H0dd, Hv.H1dd, Hv.H2dd, Hv.H3dd};
  TSurfaceDerivatives T;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      const TTwistEntry& m = M[i][j];
      T.Q = T.Q + (F[i] * G[j]) * m.W;
      T.Qu = T.Qu + (Fd[i] * G[j]) * m.W + (F[i] * G[j]) * m.Wu;
      T.Qv = T.Qv + (F[i] * Gd[j]) * m.W + (F[i] * G[j]) * m.Wv;
      T.Quu = T.Quu + (Fdd[i] * G[j]) * m.W + (2 * Fd[i] * G[j]) * m.Wu + (F[i] * G[j]) * m.Wuu;
      T.Qvv = T.Qvv + (F[i] * Gdd[j]) * m.W + (2 * F[i] * Gd[j]) * m.Wv + (F[i] * G[j]) * m.Wvv;
      T.Quv = T.Quv + (Fd[i] * Gd[j]) * m.W + (Fd[i] * G[j]) * m.Wv + (F[i] * Gd[j]) * m.Wu + (F[i] * G[j]) * m.Wuv;
    }
  return {Sa.Q + Sb.Q - T.Q,       Sa.Qu + Sb.Qu - T.Qu,   Sa.Qv + Sb.Qv - T.Qv,
          Sa.Quu + Sb.Quu - T.Quu, Sa.Qvv + Sb.Qvv - T.Qvv, Sa.Quv + Sb.Quv - T.Quv};
}

std::unique_ptr<TPolygonList> TCNCoonsGregoryPatch::Polygons(TDigitisationQuality Quality, int GroupCount) {
  return CNBorderSampledPolygons(TSurface::Polygons(Quality, GroupCount), *this, FBorderRuns, Quality, GroupCount);
}

} // namespace hulvane
