#include "kernel/PolygonList.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <cmath>
#include <limits>
#include <numbers>
#include <fstream>
#include <ostream>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "foundation/Exception.h"
#include "foundation/VectorArithmetic.h"
#include "foundation/ZtWinTools.h"
#include "kernel/Curve.h"
#include "kernel/PolylineList.h"
#include "kernel/TextBlocks.h"

namespace hulvane {

namespace {

// A face as plain corner positions: three for a triangle, four for a quad.
struct TCorners {
  TMVector P[4];
  int Count = 3;
};

TCorners CornersOf(const TPolygon& Polygon) {
  TCorners C;
  C.Count = Polygon.Count();
  for (int I = 0; I < C.Count; ++I) {
    const TRPoint* Q = Polygon.GetPoint(I);
    if (!Q) throw Exception("TPolygon - Polygon has no corners");
    C.P[I] = {Q->X, Q->Y, Q->Z};
  }
  return C;
}

// The mirror image in Y = 0 with P1 and P3 exchanged, so that it keeps its outward side.
TCorners Mirrored(const TCorners& C) {
  TCorners M = C;
  for (int I = 0; I < C.Count; ++I) M.P[I].Y = -M.P[I].Y;
  std::swap(M.P[0], M.P[2]);
  return M;
}

using namespace vecmath;

// The surface integrals of a closed (or lid-in-z=0) surface that give its volume and centroid.
struct TVolumeIntegrals {
  double I0 = 0, I1 = 0, I2 = 0, I3 = 0;

  // n = (P2 - P1) x (P3 - P1) is returned for callers that need the area as well.
  TMVector Add(const TMVector& P1, const TMVector& P2, const TMVector& P3) {
    const TMVector N = Cross(Sub(P2, P1), Sub(P3, P1));
    auto F = [](double C1, double C2, double C3, double& F1, double& F2) {
      const double T0 = C1 + C2;
      F1 = T0 + C3;
      F2 = C1 * C1 + C2 * T0 + C3 * F1;
    };
    double F1x, F2x, F1y, F2y, F1z, F2z;
    F(P1.X, P2.X, P3.X, F1x, F2x);
    F(P1.Y, P2.Y, P3.Y, F1y, F2y);
    F(P1.Z, P2.Z, P3.Z, F1z, F2z);
    I0 += N.X * F1x;
    I1 += N.X * F2x;
    I2 += N.Y * F2y;
    I3 += N.Z * F2z;
    return N;
  }
  double Volume() const { return std::abs(I0) / 6; }
  // The signed I0 keeps the centroid right whichever way the faces turn.
  TMVector Centroid() const {
    if (I0 == 0) return ZeroVector;
    return {I1 / (4 * I0), I2 / (4 * I0), I3 / (4 * I0)};
  }
};

// Calls Visit(P1, P2, P3) for the triangles of a face: a quad as (P1, P2, P3) and (P1, P3, P4).
template <typename Visit> void ForTriangles(const TCorners& C, Visit&& V) {
  V(C.P[0], C.P[1], C.P[2]);
  if (C.Count == 4) V(C.P[0], C.P[2], C.P[3]);
}

// A waterplane with a unit normal; false for a normal that has no direction.
bool UnitWaterplane(const TMPlane& Waterplane, TMPlane& Plane) {
  const double L = VectorLength(Waterplane.Normal);
  if (!(L > 0) || !std::isfinite(L) || !std::isfinite(Waterplane.Offset)) return false;
  Plane.Normal = {Waterplane.Normal.X / L, Waterplane.Normal.Y / L, Waterplane.Normal.Z / L};
  Plane.Offset = Waterplane.Offset / L;
  return true;
}

// Moves the waterplane to z = 0 with its normal along +Z, the immersed side at z < 0.
// The frame is a rotation and a translation, so its inverse is built from the rotation's
// transpose: a general inverse picks the first usable pivot, and a rounding residue of a normal
// lying in the XY plane (heel 90 degrees) became that pivot and threw B far out of the body.
struct TWaterplaneFrame {
  TMMatrix M, Inverse;
  explicit TWaterplaneFrame(const TMPlane& Plane) {
    TMMatrix R = RotationBetweenVectors(Plane.Normal, ZAxis);
    // A normal straight down has no axis to turn about: half a turn about X (a heel of 180
    // degrees) instead of the reflection the general formula would give.
    if (VectorLength(CrossProduct(Plane.Normal, ZAxis)) == 0 && Plane.Normal.Z < 0)
      R = AxisRotationMatrix(XAxis, std::numbers::pi);
    const TMMatrix T = TranslationMatrix(VectorScale(Plane.Normal, -Plane.Offset));
    M = MatrixMultiply(R, T);
    Inverse = MatrixMultiply(TranslationMatrix(VectorScale(Plane.Normal, Plane.Offset)), MatrixTranspose(R));
  }
  TMVector ToFrame(const TMVector& P) const { return TransformPoint(M, P); }
  TMVector ToWorld(const TMVector& P) const { return TransformPoint(Inverse, P); }
};

// The sums a waterplane's results are made of, over the immersed pieces of some triangles in
// the waterplane frame.
struct TWaterplaneSums {
  TVolumeIntegrals I;
  double W = 0, S = 0, WP = 0, Mx = 0, My = 0, Jxx = 0, Jyy = 0;
  // The extents of the pieces' corners; Lo above Hi while there are none.
  static constexpr double Huge = std::numeric_limits<double>::max();
  TMVector Lo{Huge, Huge, Huge}, Hi{-Huge, -Huge, -Huge};

  bool Empty() const { return Lo.X > Hi.X; }
  void Widen(const TMVector& P) {
    Lo = {std::min(Lo.X, P.X), std::min(Lo.Y, P.Y), std::min(Lo.Z, P.Z)};
    Hi = {std::max(Hi.X, P.X), std::max(Hi.Y, P.Y), std::max(Hi.Z, P.Z)};
  }
  void Add(const TWaterplaneSums& O) {
    I.I0 += O.I.I0, I.I1 += O.I.I1, I.I2 += O.I.I2, I.I3 += O.I.I3;
    W += O.W, S += O.S, WP += O.WP, Mx += O.Mx, My += O.My, Jxx += O.Jxx, Jyy += O.Jyy;
    if (!O.Empty()) {
      Widen(O.Lo);
      Widen(O.Hi);
    }
  }

  // One triangle of a piece; only the volume integrals unless Full, and the waterplane terms only
  // with Waterplane.
  template <bool Full, bool Waterplane = true>
  void Triangle(const TMVector& P1, const TMVector& P2, const TMVector& P3) {
    const TMVector Nv = I.Add(P1, P2, P3);
    if constexpr (Full) {
      // Kept without their constant factors, which Finish applies once: W and S twice the
      // wetted and frontal areas, WP twice the projected area, Mx and My six times its moments,
      // Jxx and Jyy twelve times its second moments. The frontal area a u.x of a face with unit
      // normal u is n.x / 2.
      W += std::sqrt(Dot(Nv, Nv));
      if (Nv.X > 0) S += Nv.X;
    }
    if constexpr (Full && Waterplane) {
      const double x1 = P1.X, y1 = P1.Y, x2 = P2.X, y2 = P2.Y, x3 = P3.X, y3 = P3.Y;
      const double k1 = x1 * y2 - x2 * y1, k2 = x2 * y3 - x3 * y2, k3 = x3 * y1 - x1 * y3;
      const double Ap2 = k1 + k2 + k3;
      WP += Ap2;
      Mx += Ap2 * (x1 + x2 + x3);
      My += Ap2 * (y1 + y2 + y3);
      Jxx += k1 * (x1 * x1 + x1 * x2 + x2 * x2) + k2 * (x2 * x2 + x2 * x3 + x3 * x3) + k3 * (x3 * x3 + x3 * x1 + x1 * x1);
      Jyy += k1 * (y1 * y1 + y1 * y2 + y2 * y2) + k2 * (y2 * y2 + y2 * y3 + y3 * y3) + k3 * (y3 * y3 + y3 * y1 + y1 * y1);
    }
  }

  // The waterplane terms of one edge from A to B: the triangle's terms are the sums over its three
  // edges. Written so that the edge from B to A gives exactly their negatives, so that edges two
  // faces share cancel to the bit.
  void Edge(const TMVector& A, const TMVector& B) {
    const double k = A.X * B.Y - B.X * A.Y;
    WP += k;
    Mx += k * (A.X + B.X);
    My += k * (A.Y + B.Y);
    Jxx += k * ((A.X * A.X + B.X * B.X) + A.X * B.X);
    Jyy += k * ((A.Y * A.Y + B.Y * B.Y) + A.Y * B.Y);
  }

  // Applies the constant factors the sums were kept without.
  void Finish() {
    W /= 2, S /= 2, WP /= 2, Mx /= 6, My /= 6, Jxx /= 12, Jyy /= 12;
  }

};

// The waterplane (unit normal) and the rows of its frame's matrix.
struct TFrameRows {
  double Nx, Ny, Nz, Offset;
  double M[12];
  TFrameRows(const TMPlane& Plane, const TWaterplaneFrame& Frame)
      : Nx(Plane.Normal.X), Ny(Plane.Normal.Y), Nz(Plane.Normal.Z), Offset(Plane.Offset) {
    std::copy(Frame.M.begin(), Frame.M.begin() + 12, M);
  }
  // The frame's Z is the height above the waterplane, D.
  TMVector ToFrame(const double* P, double D) const {
    return {M[0] * P[0] + M[1] * P[1] + M[2] * P[2] + M[3], M[4] * P[0] + M[5] * P[1] + M[6] * P[2] + M[7], D};
  }
};

// The part below the waterplane of a triangle with corners P (in the waterplane frame), their
// heights D above it and their sides S, as ClippedPolygonArea cuts it: corners within 1e-4 of the
// plane count as on it, crossing edges add their crossing point. Calls Visit(Corners, Count,
// Below) when a piece remains; bit k of Below is set when corner k of the piece is a corner of the
// triangle below the plane (not on it, not a crossing point).
template <typename Visit> void ClipTriangle(const TMVector* P, const double* D, const int* S, Visit&& V) {
  TMVector Out[4];
  unsigned Below = 0;
  int N = 0;
  for (int I = 0; I < 3; ++I) {
    const int J = (I + 1) % 3;
    if (S[I] <= 0) {
      if (S[I] < 0) Below |= 1u << N;
      Out[N++] = P[I];
    }
    // A triangle has at most two crossing edges, and a crossing edge has a corner below.
    if (S[J] == -S[I] && S[I] != 0 && N < 4) {
      const double R = D[I] / (D[I] - D[J]);
      Out[N++] = {P[I].X + R * (P[J].X - P[I].X), P[I].Y + R * (P[J].Y - P[I].Y), P[I].Z + R * (P[J].Z - P[I].Z)};
    }
  }
  if (N >= 3) V(Out, N, Below);
}

// The packed faces as the integration reads them: the distinct corners (three coordinates each),
// the triangles (three corner indices each), and per corner its place in the waterplane frame and
// its side, written by FrameCorners.
struct TPackedView {
  const double* Vertices;
  const uint32_t* Corners;
  double* Frame;
  int8_t* Side;
};

// Two doubles worked on at once, in the lanes of one register: corners are placed in the
// waterplane frame and the terms of whole triangles formed two at a time, each lane exactly as
// one at a time would.
#if defined(__SSE2__)
using TLanes = __m128d;
inline TLanes LaneSquareRoot(TLanes V) { return _mm_sqrt_pd(V); }
// V where it is above 0, else 0 (NaN too).
inline TLanes LanePositivePart(TLanes V) { return _mm_max_pd(V, _mm_setzero_pd()); }
#else
using TLanes = double __attribute__((vector_size(16)));
inline TLanes LaneSquareRoot(TLanes V) { return TLanes{std::sqrt(V[0]), std::sqrt(V[1])}; }
inline TLanes LanePositivePart(TLanes V) { return TLanes{V[0] > 0 ? V[0] : 0.0, V[1] > 0 ? V[1] : 0.0}; }
#endif

// Each corner's place in the waterplane frame (X, Y and its height D above the plane, the frame's
// Z) and its side (ToleranceSign: 0 within 1e-4 of the plane), for the corners [Begin, End). The
// extents of the corners below are widened into Result: each is a corner of some piece.
void FrameCorners(const TPackedView& Packed, size_t Begin, size_t End, const TFrameRows& Rows, bool Extents,
                  TWaterplaneSums& Result) {
  // A local copy: the frame written below might otherwise alias the rows, which would then be
  // read again from memory for every corner.
  const TFrameRows F = Rows;
  TWaterplaneSums Sums;
  const double* V = Packed.Vertices;
  double* Frame = Packed.Frame;
  int8_t* Side = Packed.Side;
  // The extents as TWaterplaneSums::Widen forms them, kept in registers.
  double LoX = Sums.Lo.X, LoY = Sums.Lo.Y, LoZ = Sums.Lo.Z, HiX = Sums.Hi.X, HiY = Sums.Hi.Y, HiZ = Sums.Hi.Z;
  auto Place = [&](size_t K, double X, double Y, double D) {
    const int S = std::abs(D) < 1e-4 ? 0 : D > 0 ? 1 : -1;
    Frame[3 * K] = X;
    Frame[3 * K + 1] = Y;
    Frame[3 * K + 2] = D;
    Side[K] = static_cast<int8_t>(S);
    if (Extents && S < 0) {
      LoX = std::min(LoX, X), LoY = std::min(LoY, Y), LoZ = std::min(LoZ, D);
      HiX = std::max(HiX, X), HiY = std::max(HiY, Y), HiZ = std::max(HiZ, D);
    }
  };
  const TLanes Nx{F.Nx, F.Nx}, Ny{F.Ny, F.Ny}, Nz{F.Nz, F.Nz}, Offset{F.Offset, F.Offset};
  const TLanes M0{F.M[0], F.M[0]}, M1{F.M[1], F.M[1]}, M2{F.M[2], F.M[2]}, M3{F.M[3], F.M[3]};
  const TLanes M4{F.M[4], F.M[4]}, M5{F.M[5], F.M[5]}, M6{F.M[6], F.M[6]}, M7{F.M[7], F.M[7]};
  size_t K = Begin;
  for (; K + 1 < End; K += 2) {
    const double* C = V + 3 * K;
    const TLanes X{C[0], C[3]}, Y{C[1], C[4]}, Z{C[2], C[5]};
    const TLanes D = Nx * X + Ny * Y + Nz * Z - Offset;
    const TLanes Qx = M0 * X + M1 * Y + M2 * Z + M3, Qy = M4 * X + M5 * Y + M6 * Z + M7;
    Place(K, Qx[0], Qy[0], D[0]);
    Place(K + 1, Qx[1], Qy[1], D[1]);
  }
  if (K < End) {
    const double* C = V + 3 * K;
    const double D = F.Nx * C[0] + F.Ny * C[1] + F.Nz * C[2] - F.Offset;
    const TMVector Q = F.ToFrame(C, D);
    Place(K, Q.X, Q.Y, D);
  }
  Sums.Lo = {LoX, LoY, LoZ};
  Sums.Hi = {HiX, HiY, HiZ};
  Result = Sums;
}

// Triangles integrated at a time: the whole ones below the water among them are listed, their
// terms formed two by two, then added in turn.
constexpr size_t RunTriangles = 256;

// The terms of whole triangles below the water, with the formulas of TWaterplaneSums::Triangle,
// formed two triangles at a time and kept to be added in triangle order, so that the sums come out
// as those of one triangle after the other, to the bit. Only the volume integrals unless Full, the
// waterplane terms only with Waterplane.
template <bool Full, bool Waterplane> struct TWholeTriangleTerms {
  enum { I0, I1, I2, I3, W, S, WP, Mx, My, Jxx, Jyy };
  static constexpr int Count = Full ? (Waterplane ? 11 : 6) : 4;
  double Term[Count][RunTriangles];

  // The triangles whose corner indices start at Corners + 3 * Listed[K], K < Triangles, over the
  // corners' frame coordinates.
  void Form(const uint32_t* Corners, const double* Frame, const uint16_t* Listed, size_t Triangles) {
    // An odd triangle out is paired with one whose corners are all at the origin.
    static constexpr double Origin[3] = {0, 0, 0};
    for (size_t K = 0; K < Triangles; K += 2) {
      const uint32_t* A = Corners + 3 * size_t{Listed[K]};
      const uint32_t* B = K + 1 < Triangles ? Corners + 3 * size_t{Listed[K + 1]} : nullptr;
      TLanes X[3], Y[3], Z[3];
      for (int C = 0; C < 3; ++C) {
        const double* Pa = Frame + 3 * size_t{A[C]};
        const double* Pb = B ? Frame + 3 * size_t{B[C]} : Origin;
        X[C] = TLanes{Pa[0], Pb[0]};
        Y[C] = TLanes{Pa[1], Pb[1]};
        Z[C] = TLanes{Pa[2], Pb[2]};
      }
      TLanes T[Count];
      Triangle(X, Y, Z, T);
      for (int J = 0; J < Count; ++J) {
        if (B) {
          std::memcpy(&Term[J][K], &T[J], sizeof T[J]);
        } else {
          Term[J][K] = T[J][0];
        }
      }
    }
  }

  static void Triangle(const TLanes* X, const TLanes* Y, const TLanes* Z, TLanes* T) {
    const TLanes Ux = X[1] - X[0], Uy = Y[1] - Y[0], Uz = Z[1] - Z[0];
    const TLanes Vx = X[2] - X[0], Vy = Y[2] - Y[0], Vz = Z[2] - Z[0];
    const TLanes Nx = Uy * Vz - Uz * Vy, Ny = Uz * Vx - Ux * Vz, Nz = Ux * Vy - Uy * Vx;
    const TLanes Tx = X[0] + X[1], F1x = Tx + X[2];
    const TLanes F2x = X[0] * X[0] + X[1] * Tx + X[2] * F1x;
    const TLanes Ty = Y[0] + Y[1], F1y = Ty + Y[2];
    const TLanes F2y = Y[0] * Y[0] + Y[1] * Ty + Y[2] * F1y;
    const TLanes Tz = Z[0] + Z[1], F1z = Tz + Z[2];
    const TLanes F2z = Z[0] * Z[0] + Z[1] * Tz + Z[2] * F1z;
    T[I0] = Nx * F1x;
    T[I1] = Nx * F2x;
    T[I2] = Ny * F2y;
    T[I3] = Nz * F2z;
    if constexpr (Full) {
      T[W] = LaneSquareRoot(Nx * Nx + Ny * Ny + Nz * Nz);
      // Adding 0 leaves the sum as it was, as skipping a face that does not face forward does.
      T[S] = LanePositivePart(Nx);
    }
    if constexpr (Full && Waterplane) {
      const TLanes k1 = X[0] * Y[1] - X[1] * Y[0], k2 = X[1] * Y[2] - X[2] * Y[1], k3 = X[2] * Y[0] - X[0] * Y[2];
      const TLanes Ap2 = k1 + k2 + k3;
      T[WP] = Ap2;
      T[Mx] = Ap2 * (X[0] + X[1] + X[2]);
      T[My] = Ap2 * (Y[0] + Y[1] + Y[2]);
      T[Jxx] = k1 * (X[0] * X[0] + X[0] * X[1] + X[1] * X[1]) + k2 * (X[1] * X[1] + X[1] * X[2] + X[2] * X[2]) +
               k3 * (X[2] * X[2] + X[2] * X[0] + X[0] * X[0]);
      T[Jyy] = k1 * (Y[0] * Y[0] + Y[0] * Y[1] + Y[1] * Y[1]) + k2 * (Y[1] * Y[1] + Y[1] * Y[2] + Y[2] * Y[2]) +
               k3 * (Y[2] * Y[2] + Y[2] * Y[0] + Y[0] * Y[0]);
    }
  }

  // Adds the terms of the K-th listed triangle to Sums.
  void AddTo(TWaterplaneSums& Sums, size_t K) const {
    Sums.I.I0 += Term[I0][K], Sums.I.I1 += Term[I1][K], Sums.I.I2 += Term[I2][K], Sums.I.I3 += Term[I3][K];
    if constexpr (Full) Sums.W += Term[W][K], Sums.S += Term[S][K];
    if constexpr (Full && Waterplane) {
      Sums.WP += Term[WP][K], Sums.Mx += Term[Mx][K], Sums.My += Term[My][K];
      Sums.Jxx += Term[Jxx][K], Sums.Jyy += Term[Jyy][K];
    }
  }

  // Adds the terms of the first Triangles listed to Sums, one triangle after the other; the sums
  // are held in registers meanwhile.
  void AddAllTo(TWaterplaneSums& Sums, size_t Triangles) const {
    double Sum[Count];
    double* Into[11] = {&Sums.I.I0, &Sums.I.I1, &Sums.I.I2, &Sums.I.I3, &Sums.W,  &Sums.S,
                        &Sums.WP,   &Sums.Mx,   &Sums.My,   &Sums.Jxx,  &Sums.Jyy};
    for (int J = 0; J < Count; ++J) Sum[J] = *Into[J];
    for (size_t K = 0; K < Triangles; ++K)
      for (int J = 0; J < Count; ++J) Sum[J] += Term[J][K];
    for (int J = 0; J < Count; ++J) *Into[J] = Sum[J];
  }
};

// The waterplane sums of the triangles [Begin, End) over the corners placed by FrameCorners; the
// extents of the corners below are not widened here. With Balanced (every edge run both ways by
// the faces) an edge between two corners below cancels against its twin: the waterplane terms are
// then summed only over the pieces' other edges, the waterline and the edges reaching it.
template <bool Full, bool Balanced>
void IntegrateTriangles(const TPackedView& Packed, size_t Begin, size_t End, TWaterplaneSums& Result) {
  // Local sums stay in registers; the coordinates might otherwise alias them.
  TWaterplaneSums Sums, Whole;
  // Whole triangles below the water, the most, have their terms formed two at a time for each run
  // of triangles; the run is then summed in order. With Balanced they keep few sums of their own:
  // the rest stay out of the registers they need.
  TWholeTriangleTerms<Full, !Balanced> Terms;
  uint16_t Listed[RunTriangles]; // from the run's first triangle
  int8_t Kind[RunTriangles];     // the sum of the corners' sides, without Balanced
  const uint32_t* Corners = Packed.Corners;
  const double* Frame = Packed.Frame;
  const int8_t* Side = Packed.Side;
  auto At = [&](uint32_t K) { return TMVector{Frame[3 * K], Frame[3 * K + 1], Frame[3 * K + 2]}; };
  // The pieces below the water of a triangle the waterline crosses, with sides S.
  auto Clip = [&](const uint32_t* C, const int* S) {
    const TMVector P[3] = {At(C[0]), At(C[1]), At(C[2])};
    const double D[3] = {P[0].Z, P[1].Z, P[2].Z};
    ClipTriangle(P, D, S, [&](const TMVector* Q, int N, unsigned Below) {
      if constexpr (Full)
        for (int K = 0; K < N; ++K) Sums.Widen(Q[K]);
      Sums.Triangle<Full, !Balanced>(Q[0], Q[1], Q[2]);
      if (N == 4) Sums.Triangle<Full, !Balanced>(Q[0], Q[2], Q[3]);
      if constexpr (Full && Balanced)
        for (int K = 0; K < N; ++K) {
          const int L = (K + 1) % N;
          if (!((Below >> K) & 1u) || !((Below >> L) & 1u)) Sums.Edge(Q[K], Q[L]);
        }
    });
  };
  for (size_t First = Begin; First < End; First += RunTriangles) {
    const size_t Last = std::min(End, First + RunTriangles);
    size_t Count = 0;
    for (size_t T = First; T < Last; ++T) {
      const uint32_t* C = Corners + 3 * T;
      const int S[3] = {Side[C[0]], Side[C[1]], Side[C[2]]};
      const int Sum = S[0] + S[1] + S[2];
      if constexpr (!Balanced) Kind[T - First] = static_cast<int8_t>(Sum);
      if (Sum == -3)
        Listed[Count++] = static_cast<uint16_t>(T - First);
      else if (Balanced && Sum != 3)
        Clip(C, S); // the whole triangles have sums of their own: the order of the pieces is kept
    }
    Terms.Form(Corners + 3 * First, Frame, Listed, Count);
    if constexpr (Balanced) {
      Terms.AddAllTo(Whole, Count);
    } else {
      // The whole triangles are added in turn with the pieces of the others.
      size_t Next = 0;
      for (size_t T = First; T < Last; ++T) {
        const int Sum = Kind[T - First];
        if (Sum == 3) continue;
        if (Sum == -3) {
          Terms.AddTo(Sums, Next++);
          continue;
        }
        const uint32_t* C = Corners + 3 * T;
        const int S[3] = {Side[C[0]], Side[C[1]], Side[C[2]]};
        Clip(C, S);
      }
    }
  }
  if constexpr (Balanced) Sums.Add(Whole);
  Result = Sums;
}

std::atomic<int> ThreadCountSetting{0};

// Helper threads kept for the life of the program: waking one costs far less than starting one.
// Run calls Work on the calling thread and on those of up to Helpers of them that wake before the
// calling thread's call returns, and returns when every call has returned: Work must share its
// work out among the calls made, so that each call ends once nothing is left to take. Runs from
// different threads take turns.
class TWorkerPool {
public:
  static TWorkerPool& Instance() {
    static TWorkerPool Pool;
    return Pool;
  }
  TWorkerPool() = default;
  TWorkerPool(const TWorkerPool&) = delete;
  TWorkerPool& operator=(const TWorkerPool&) = delete;
  ~TWorkerPool() {
    {
      std::lock_guard<std::mutex> Lock(FMutex);
      FStop = true;
    }
    FWake.notify_all();
    for (std::thread& T : FThreads) T.join();
  }

  void Run(size_t Helpers, const std::function<void()>& Work) {
    std::lock_guard<std::mutex> Turn(FRunMutex);
    {
      std::lock_guard<std::mutex> Lock(FMutex);
      while (FThreads.size() < Helpers) {
        try {
          FThreads.emplace_back([this] { Serve(); });
        } catch (const std::system_error&) {
          break; // fewer helpers: the same blocks, the same sums
        }
      }
      FJob = &Work;
      FWanted = std::min(Helpers, FThreads.size());
      FTaken = FFinished = 0;
      ++FGeneration;
    }
    FWake.notify_all();
    Work();
    // Work returns when every block has been taken: a helper that has not woken by then would
    // find nothing left, so it is no longer awaited (on a busy machine waking it is the slowest
    // part). Only the helpers that took the job are waited for.
    std::unique_lock<std::mutex> Lock(FMutex);
    FWanted = FTaken;
    FDone.wait(Lock, [this] { return FFinished == FWanted; });
    FJob = nullptr;
  }

private:
  void Serve() {
    size_t Seen = 0;
    std::unique_lock<std::mutex> Lock(FMutex);
    for (;;) {
      FWake.wait(Lock, [&] { return FStop || (FGeneration != Seen && FTaken < FWanted); });
      if (FStop) return;
      Seen = FGeneration;
      ++FTaken;
      const std::function<void()>* Job = FJob;
      Lock.unlock();
      (*Job)();
      Lock.lock();
      if (++FFinished == FWanted) FDone.notify_one();
    }
  }

  std::mutex FRunMutex, FMutex;
  std::condition_variable FWake, FDone;
  std::vector<std::thread> FThreads;
  const std::function<void()>* FJob = nullptr;
  size_t FGeneration = 0, FWanted = 0, FTaken = 0, FFinished = 0;
  bool FStop = false;
};

// Faces are integrated in blocks of this many triangles, whatever the number of threads.
constexpr size_t BlockTriangles = 4096;
// Handing work to a thread costs about as much as integrating this many triangles on a busy
// machine: unless a thread count is set, smaller meshes are integrated by fewer threads, the
// smallest by the calling thread alone.
constexpr size_t TrianglesPerThread = 16384;

// The sums of two passes in blocks, the second reading what the first wrote. On one thread, when
// Needed gives for each block of the second pass how many items of the first it reads, the passes
// take turns: each block of the second follows the blocks of the first it needs, which are then
// still in the cache. Otherwise every block of the first is finished before any block of the
// second starts, and both passes are handed to the helper threads at once: a thread that finds no
// block of the first left waits for the others to finish theirs and goes on with the second,
// rather than going back to sleep to be woken again (on a busy machine the waking is the slowest
// part). The block sums of each pass are added in block order,
// whatever the number of threads, so that every count gives the same bits.
template <typename TSums, typename First, typename Second>
std::pair<TSums, TSums> IntegrateTwoPasses(size_t FirstItems, First&& FirstBlock, size_t SecondItems,
                                           Second&& SecondBlock, const std::vector<uint32_t>& Needed) {
  const size_t FirstBlocks = (FirstItems + BlockTriangles - 1) / BlockTriangles;
  const size_t SecondBlocks = (SecondItems + BlockTriangles - 1) / BlockTriangles;
  std::vector<TSums> FirstPartial(FirstBlocks), SecondPartial(SecondBlocks);
  std::atomic<size_t> NextFirst{0}, FirstDone{0}, NextSecond{0};
  auto Work = [&] {
    for (size_t B = NextFirst++; B < FirstBlocks; B = NextFirst++) {
      FirstBlock(B * BlockTriangles, std::min(FirstItems, (B + 1) * BlockTriangles), FirstPartial[B]);
      FirstDone.fetch_add(1, std::memory_order_release);
    }
    while (FirstDone.load(std::memory_order_acquire) < FirstBlocks) std::this_thread::yield();
    for (size_t B = NextSecond++; B < SecondBlocks; B = NextSecond++)
      SecondBlock(B * BlockTriangles, std::min(SecondItems, (B + 1) * BlockTriangles), SecondPartial[B]);
  };
  const size_t Blocks = std::max(FirstBlocks, SecondBlocks);
  const size_t Threads = ThreadCountSetting > 0
                             ? std::min<size_t>(Blocks, static_cast<size_t>(ThreadCountSetting))
                             : std::min({Blocks, SecondItems / TrianglesPerThread, static_cast<size_t>(MeshThreadCount())});
  if (Threads > 1) {
    TWorkerPool::Instance().Run(Threads - 1, Work);
  } else if (Needed.size() == SecondBlocks) {
    size_t Done = 0;
    auto Through = [&](size_t Items) {
      for (; Done < FirstBlocks && Done * BlockTriangles < Items; ++Done)
        FirstBlock(Done * BlockTriangles, std::min(FirstItems, (Done + 1) * BlockTriangles), FirstPartial[Done]);
    };
    for (size_t B = 0; B < SecondBlocks; ++B) {
      Through(Needed[B]);
      SecondBlock(B * BlockTriangles, std::min(SecondItems, (B + 1) * BlockTriangles), SecondPartial[B]);
    }
    Through(FirstItems);
  } else {
    Work();
  }
  std::pair<TSums, TSums> Total;
  for (const TSums& P : FirstPartial) Total.first.Add(P);
  for (const TSums& P : SecondPartial) Total.second.Add(P);
  return Total;
}

constexpr const char* DeleteRangeMessage =
    "TPolygonList.Delete - Attempting to delete a Polygon with an Index outside the current range";

} // namespace

struct TPolygonList::TPackedFaces {
  // Every face's triangles in list order, then for a half mesh their mirror images, over shared
  // corners: each distinct corner position once (three coordinates), each triangle as three
  // corner indices. A corner is placed in a waterplane's frame once, however many faces meet there.
  std::vector<double> Vertices;
  std::vector<uint32_t> Corners;
  // Every edge that a triangle runs from corner A to corner B is run from B to A by as many
  // triangles (a closed mesh, or a half mesh closed by its mirror image).
  bool Balanced = false;
  // Per evaluation: each corner's frame coordinates and side (one list is evaluated from one
  // thread at a time).
  std::vector<double> Frame;
  std::vector<int8_t> Side;
  // For each block of triangles, how many corners from the first its triangles reach.
  std::vector<uint32_t> BlockCorners;

  size_t Triangles() const { return Corners.size() / 3; }
  size_t VertexCount() const { return Vertices.size() / 3; }
  TPackedView View() { return {Vertices.data(), Corners.data(), Frame.data(), Side.data()}; }
};

TPolygonList::TPolygonList() = default;

TPolygonList::~TPolygonList() { TPolygonList::Clear(); }

TPolygon* TPolygonList::Add(std::unique_ptr<TPolygon> APolygon) {
  TPolygon* P = APolygon.release();
  if (P) TPolygons::Add(P);
  return P;
}

TPolygon* TPolygonList::Insert(int Index, std::unique_ptr<TPolygon> APolygon) {
  if (!APolygon) return nullptr;
  TPolygons::Insert(Index, APolygon.get());
  return APolygon.release();
}

void TPolygonList::Delete(int Index) {
  if (Index < 0 || Index >= Count()) throw Exception(DeleteRangeMessage);
  TPolygon* P = FList[Index];
  FList.erase(FList.begin() + Index);
  delete P;
  Changed();
}

void TPolygonList::Delete(TPolygon* APolygon) {
  auto It = std::find(FList.begin(), FList.end(), APolygon);
  if (It == FList.end()) return;
  FList.erase(It);
  delete APolygon;
  Changed();
}

void TPolygonList::Clear() {
  for (TPolygon* P : FList) delete P;
  FList.clear();
  Changed();
}

void TPolygonList::Assign(const TPolygonList& AList) {
  if (&AList == this) return;
  Clear();
  FDrawNormals = AList.FDrawNormals;
  for (const TPolygon* P : AList) Add(P->Copy());
}

std::unique_ptr<TPolygonList> TPolygonList::Copy() const {
  auto Result = std::make_unique<TPolygonList>();
  Result->Assign(*this);
  return Result;
}

void TPolygonList::AddList(const TPolygons* AList) {
  if (!AList || AList == this) {
    if (AList == this) {
      const int N = Count();
      for (int I = 0; I < N; ++I) Add(FList[I]->Copy());
    }
    return;
  }
  for (const TPolygon* P : *AList) Add(P->Copy());
}

void TPolygonList::TransferList(TPolygonList& AList) {
  if (&AList == this) return;
  FList.reserve(FList.size() + AList.FList.size());
  FList.insert(FList.end(), AList.FList.begin(), AList.FList.end());
  AList.FList.clear();
  Changed();
  AList.Changed();
}

void TPolygonList::FlipNormals() {
  for (TPolygon* P : FList) P->FlipNormal();
  Changed();
}

int TPolygonList::CountSelected() const {
  return static_cast<int>(std::count_if(FList.begin(), FList.end(), [](const TPolygon* P) { return P->Selected; }));
}

std::unique_ptr<TPolygons> TPolygonList::SelectedPolygons() const {
  auto Result = std::make_unique<TPolygons>();
  for (TPolygon* P : FList)
    if (P->Selected) Result->Add(P);
  return Result;
}

std::unique_ptr<TPolygons> TPolygonList::SelectPolygons(const TMaxMin& MaxMin) const {
  auto Result = std::make_unique<TPolygons>();
  for (TPolygon* P : FList)
    if (PolygonInMaxMin(*P, MaxMin)) Result->Add(P);
  return Result;
}

std::unique_ptr<TPolygons> TPolygonList::SelectPolygonsInverse(const TMaxMin& MaxMin) const {
  auto Result = std::make_unique<TPolygons>();
  for (TPolygon* P : FList)
    if (!PolygonInMaxMin(*P, MaxMin)) Result->Add(P);
  return Result;
}

void TPolygonList::ZSort() {
  // The key is read once per face; a NaN key sorts last so the ordering stays strict and weak.
  std::vector<std::pair<double, TPolygon*>> Keyed;
  Keyed.reserve(FList.size());
  for (TPolygon* P : FList) Keyed.emplace_back(P->Z(pMax), P);
  std::sort(Keyed.begin(), Keyed.end(), [](const auto& A, const auto& B) {
    if (std::isnan(A.first)) return false;
    if (std::isnan(B.first)) return true;
    return A.first > B.first;
  });
  for (size_t I = 0; I < Keyed.size(); ++I) FList[I] = Keyed[I].second;
  Changed();
}

std::unique_ptr<TPolygonList> TPolygonList::CopyAsTriangles() const {
  auto Result = std::make_unique<TPolygonList>();
  Result->FDrawNormals = FDrawNormals;
  for (const TPolygon* P : FList) {
    if (P->PolygonType() != ptQuad) {
      Result->Add(P->Copy());
      continue;
    }
    for (int Half = 0; Half < 2; ++Half) {
      auto T = std::make_unique<TPolygon>();
      T->New(ptTri);
      T->P1()->Assign(*P->P1());
      T->P2()->Assign(Half == 0 ? *P->P2() : *P->P3());
      T->P3()->Assign(Half == 0 ? *P->P3() : *P->P4());
      T->Selected = P->Selected;
      Result->Add(std::move(T));
    }
  }
  return Result;
}

void TPolygonList::MakeAllTriangles() {
  for (int I = 0; I < Count(); ++I) {
    TPolygon* Q = FList[I];
    if (Q->PolygonType() != ptQuad) continue;
    auto Second = MakeTriangle(*Q->P1(), *Q->P3(), *Q->P4());
    Second->Selected = Q->Selected;
    TPolygon First;
    First.New(ptTri);
    First.P1()->Assign(*Q->P1());
    First.P2()->Assign(*Q->P2());
    First.P3()->Assign(*Q->P3());
    First.Selected = Q->Selected;
    Q->Assign(First);
    Insert(I + 1, std::move(Second));
    ++I;
  }
}

void TPolygonList::ConvertToTriangles() {
  auto Triangles = CopyAsTriangles();
  Assign(*Triangles);
}

double TPolygonList::DrawScale() const {
  if (FList.empty()) return 0;
  const TMaxMin B = Size();
  const double S = std::max({B.MaxX - B.MinX, B.MaxY - B.MinY, B.MaxZ - B.MinZ}) / 100;
  return S > 0 ? S : 0;
}

void TPolygonList::DrawFaceNormal(IGraphics& View, const TPolygon& Polygon, double Scale) {
  const auto C = Polygon.Centre();
  const auto N = Polygon.Normal();
  View.Vector(*C, *N, Scale, true);
}

void TPolygonList::DrawFaceVertexNormals(IGraphics& View, const TPolygon& Polygon, double Scale) {
  if (!Polygon.VertexNormals()) return;
  for (int I = 0; I < 3; ++I) {
    const TRPoint& P = *Polygon.GetPoint(I);
    const TRPoint& N = *Polygon.GetNormal(I);
    View.Line(P.X, P.Y, P.Z, P.X + Scale * N.X, P.Y + Scale * N.Y, P.Z + Scale * N.Z);
  }
}

void TPolygonList::Draw(IGraphics& View) {
  const double S = FDrawNormals ? DrawScale() : 0;
  for (const TPolygon* P : FList) {
    const int N = P->Count();
    for (int I = 0; I < N; ++I) {
      const TRPoint& A = *P->GetPoint(I);
      const TRPoint& B = *P->GetPoint((I + 1) % N);
      View.Line(A.X, A.Y, A.Z, B.X, B.Y, B.Z);
    }
    if (FDrawNormals) {
      DrawFaceNormal(View, *P, S);
      DrawFaceVertexNormals(View, *P, S);
    }
  }
}

void TPolygonList::DrawPolygons(IGraphics& View) {
  for (const TPolygon* P : FList) View.Polygon(*P);
}

void TPolygonList::DrawHidden(IGraphics& View) {
  // A recoloured copy is drawn, so the face keeps its colours and whether it had any.
  for (const TPolygon* P : FList) {
    const auto Hidden = P->Copy();
    Hidden->SetFillColor(View.GetBackColor());
    Hidden->SetEdgeColor(View.GetLineColor());
    View.Polygon(*Hidden);
  }
}

void TPolygonList::DrawFaceNormals(IGraphics& View) {
  const double S = DrawScale();
  for (const TPolygon* P : FList) DrawFaceNormal(View, *P, S);
}

void TPolygonList::DrawVertexNormals(IGraphics& View) {
  const double S = DrawScale();
  for (const TPolygon* P : FList) DrawFaceVertexNormals(View, *P, S);
}

void TPolygonList::SaveToFile(const std::string& FileName) const {
  auto F = CreateBlockFile(FileName);
  F << "[" << ClassType().Name << "]\n";
  WriteDataToFile(F);
  FinishBlockFile(F, FileName);
}

void TPolygonList::WriteDataToFile(std::ostream& F) const {
  F << "NumberofPolygons=" << Count() << "\n";
  for (const TPolygon* P : FList) P->WriteDataToFile(F);
}

void TPolygonList::ReadDataFromFile(std::istream& F) {
  std::string Line;
  if (!ReadBlockLine(F, Line)) throw EReadError("TPolygonList.ReadDataFromFile - Polygon count is missing");
  int Num = 0;
  try {
    Num = StrToInt(BlockFieldValue(Line));
  } catch (const Exception&) {
    throw EReadError("TPolygonList.ReadDataFromFile - Invalid polygon count in line \"" + Line + "\"");
  }
  for (int I = 0; I < Num; ++I) {
    auto P = std::make_unique<TPolygon>();
    P->ReadDataFromFile(F);
    Add(std::move(P));
  }
}

TAreaSummary TPolygonList::Area() const {
  TAreaSummary Result;
  double A = 0, X = 0, Y = 0, Z = 0;
  for (const TPolygon* P : FList) {
    const double Ai = P->Area();
    A += Ai;
    X += Ai * P->X(pCentre);
    Y += Ai * P->Y(pCentre);
    Z += Ai * P->Z(pCentre);
  }
  if (A == 0) return Result;
  Result.Area = A;
  Result.X = X / A;
  Result.Y = Y / A;
  Result.Z = Z / A;
  return Result;
}

TMaxMin TPolygonList::Size() const {
  TMaxMin B;
  B.Clear();
  for (const TPolygon* P : FList) {
    const int N = P->Count();
    for (int I = 0; I < N; ++I)
      if (const TRPoint* Q = P->GetPoint(I)) B.Add(Q->X, Q->Y, Q->Z);
  }
  return B;
}

TMaxMin TPolygonList::Size() { return static_cast<const TPolygonList&>(*this).Size(); }

bool TPolygonList::IsHalfMesh() const {
  if (FList.empty()) return false;
  const int Kind = ClassifyCentrelineExtents(Size());
  return Kind == 0 || Kind == 1;
}

TVolumeSummary TPolygonList::Volume() const {
  TVolumeSummary Result;
  if (FList.empty()) return Result;
  // Integrating about the box centre keeps the sums small for meshes far from the origin.
  const TMVector C = Size().Centre();
  const bool Half = IsHalfMesh();
  TVolumeIntegrals I;
  auto Integrate = [&](const TCorners& Face) {
    TCorners Local = Face;
    for (int K = 0; K < Local.Count; ++K) Local.P[K] = Sub(Local.P[K], C);
    ForTriangles(Local, [&](const TMVector& A, const TMVector& B, const TMVector& D) { I.Add(A, B, D); });
  };
  for (const TPolygon* P : FList) {
    const TCorners Face = CornersOf(*P);
    Integrate(Face);
    if (Half) Integrate(Mirrored(Face));
  }
  Result.Volume = I.Volume();
  if (Result.Volume > 0) {
    const TMVector G = I.Centroid();
    Result.X = G.X + C.X;
    Result.Y = G.Y + C.Y;
    Result.Z = G.Z + C.Z;
  }
  return Result;
}

void SetMeshThreadCount(int Count) { ThreadCountSetting = std::max(Count, 0); }

int MeshThreadCount() {
  const int Setting = ThreadCountSetting;
  if (Setting > 0) return Setting;
  return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 64u));
}

void TPolygonList::Changed() { FPacked.reset(); }

TPolygonList::TPackedFaces& TPolygonList::Packed() {
  if (FPacked) return *FPacked;
  auto Result = std::make_unique<TPackedFaces>();
  const bool Half = IsHalfMesh();
  size_t Triangles = 0;
  for (const TPolygon* P : FList) Triangles += P->Count() == 4 ? 2 : 1;
  if (Half) Triangles *= 2;
  Result->Corners.reserve(3 * Triangles);
  // Corners are the same when their coordinates are (a zero of either sign alike).
  using TKey = std::array<uint64_t, 3>;
  struct THash {
    size_t operator()(const TKey& K) const {
      uint64_t H = K[0] * 0x9E3779B97F4A7C15ull;
      H = (H ^ (H >> 29) ^ K[1]) * 0xBF58476D1CE4E5B9ull;
      H = (H ^ (H >> 32) ^ K[2]) * 0x94D049BB133111EBull;
      return static_cast<size_t>(H ^ (H >> 31));
    }
  };
  std::unordered_map<TKey, uint32_t, THash> Index;
  Index.reserve(Triangles);
  auto Bits = [](double V) {
    if (V == 0) V = 0;
    uint64_t B;
    std::memcpy(&B, &V, sizeof B);
    return B;
  };
  auto Corner = [&](const TMVector& Q) {
    const auto [It, Added] = Index.try_emplace(TKey{Bits(Q.X), Bits(Q.Y), Bits(Q.Z)}, 0u);
    if (Added) {
      if (Result->VertexCount() >= std::numeric_limits<uint32_t>::max())
        throw Exception("TPolygonList - The mesh has too many corners to evaluate");
      It->second = static_cast<uint32_t>(Result->VertexCount());
      Result->Vertices.insert(Result->Vertices.end(), {Q.X, Q.Y, Q.Z});
    }
    Result->Corners.push_back(It->second);
  };
  auto Pack = [&](const TCorners& C) {
    ForTriangles(C, [&](const TMVector& A, const TMVector& B, const TMVector& D) {
      Corner(A);
      Corner(B);
      Corner(D);
    });
  };
  for (const TPolygon* P : FList) Pack(CornersOf(*P));
  if (Half)
    for (const TPolygon* P : FList) Pack(Mirrored(CornersOf(*P)));
  // Balanced when the edges run one way are those run the other way, as many times.
  std::vector<uint64_t> Forward, Backward;
  Forward.reserve(Result->Corners.size());
  Backward.reserve(Result->Corners.size());
  for (size_t T = 0; T < Result->Triangles(); ++T)
    for (int K = 0; K < 3; ++K) {
      const uint64_t A = Result->Corners[3 * T + K], B = Result->Corners[3 * T + (K + 1) % 3];
      Forward.push_back(A << 32 | B);
      Backward.push_back(B << 32 | A);
    }
  std::sort(Forward.begin(), Forward.end());
  std::sort(Backward.begin(), Backward.end());
  Result->Balanced = Forward == Backward;
  for (size_t First = 0; First < Result->Triangles(); First += BlockTriangles) {
    const auto Begin = Result->Corners.begin() + 3 * First;
    const auto End = Result->Corners.begin() + 3 * std::min(Result->Triangles(), First + BlockTriangles);
    Result->BlockCorners.push_back(*std::max_element(Begin, End) + 1);
  }
  Result->Frame.resize(Result->Vertices.size());
  Result->Side.resize(Result->VertexCount());
  FPacked = std::move(Result);
  return *FPacked;
}

namespace {

// The sums of the triangles below the waterplane: the corners placed in its frame first, then the
// triangles integrated over them, both in blocks shared out among threads.
template <bool Full>
TWaterplaneSums WaterplaneSums(const TPackedView& View, size_t Vertices, size_t Triangles, bool Balanced,
                               const std::vector<uint32_t>& BlockCorners, const TFrameRows& Rows) {
  auto [Corners, Sums] = IntegrateTwoPasses<TWaterplaneSums>(
      Vertices, [&](size_t Begin, size_t End, TWaterplaneSums& S) { FrameCorners(View, Begin, End, Rows, Full, S); },
      Triangles, [&](size_t Begin, size_t End, TWaterplaneSums& S) {
        if (Balanced)
          IntegrateTriangles<Full, true>(View, Begin, End, S);
        else
          IntegrateTriangles<Full, false>(View, Begin, End, S);
      },
      BlockCorners);
  if (!Corners.Empty()) {
    Sums.Widen(Corners.Lo);
    Sums.Widen(Corners.Hi);
  }
  return Sums;
}

} // namespace

TVolumeSummary TPolygonList::EvaluateVolume(const TMPlane& Waterplane) {
  TVolumeSummary Result;
  TMPlane Plane;
  if (FList.empty() || !UnitWaterplane(Waterplane, Plane)) return Result;
  const TWaterplaneFrame Frame(Plane);
  const TFrameRows Rows(Plane, Frame);
  TPackedFaces& P = Packed();
  const TWaterplaneSums Sums = WaterplaneSums<false>(P.View(), P.VertexCount(), P.Triangles(), P.Balanced, P.BlockCorners, Rows);
  Result.Volume = Sums.I.Volume();
  if (Result.Volume > 0) {
    const TMVector G = Frame.ToWorld(Sums.I.Centroid());
    Result.X = G.X;
    Result.Y = G.Y;
    Result.Z = G.Z;
  }
  return Result;
}

THydrostaticsSummary TPolygonList::EvaluateHydrostatics(const TMPlane& Waterplane) {
  THydrostaticsSummary R;
  R.Clear();
  R.Waterplane = Waterplane;
  TMPlane Plane;
  if (FList.empty() || !UnitWaterplane(Waterplane, Plane)) return R;

  const TWaterplaneFrame Frame(Plane);
  const TFrameRows Rows(Plane, Frame);
  TPackedFaces& P = Packed();
  TWaterplaneSums Sums = WaterplaneSums<true>(P.View(), P.VertexCount(), P.Triangles(), P.Balanced, P.BlockCorners, Rows);
  Sums.Finish();
  const TVolumeIntegrals& I = Sums.I;
  TMaxMin E;
  E.Clear();
  if (!Sums.Empty()) {
    E.Add(Sums.Lo);
    E.Add(Sums.Hi);
  }
  const double W = Sums.W, S = Sums.S, WP = Sums.WP, Mx = Sums.Mx, My = Sums.My, Jxx = Sums.Jxx, Jyy = Sums.Jyy;

  // With nothing immersed the extents stay zero instead of the cleared box's +-MaxDouble.
  if (!E.Unassigned()) {
    R.MinX = E.MinX, R.MinY = E.MinY, R.MaxX = E.MaxX, R.MaxY = E.MaxY;
    R.MinZ = E.MinZ, R.MaxZ = E.MaxZ;
    R.Lwl = E.MaxX - E.MinX;
    R.Bwl = E.MaxY - E.MinY;
    R.ImmersedDraught = E.MaxZ - E.MinZ;
  }
  R.Draught = Waterplane.Offset;
  R.Volume = I.Volume();
  R.Displacement = VolumeToDisplacement(R.Volume);
  if (R.Volume > 0) {
    const TMVector G = Frame.ToWorld(I.Centroid());
    R.X = G.X, R.Y = G.Y, R.Z = G.Z;
    // From the aft end of the waterline, as every floating body reports it; measured in the
    // waterplane, where the length is.
    R.XPercent = R.Lwl > 0 ? (I.Centroid().X - R.MinX) / R.Lwl * 100 : 0;
  }
  R.WettedArea = W;
  R.WpArea = std::abs(WP);

  double F = 1;
  if (DesignUnits() == duMetres && DesignMassUnits() == duTonnes)
    F = 0.01;
  else if (DesignUnits() == duFeet && DesignMassUnits() == duTons)
    F = 1.0 / 12;
  R.Tpc = VolumeToDisplacement(R.WpArea * F);

  double Cx = 0, Cy = 0;
  if (R.WpArea > 0) {
    Cx = Mx / WP;
    Cy = My / WP;
    const TMVector Cf = Frame.ToWorld({Cx, Cy, 0});
    R.Lcf = Cf.X;
    R.Tcf = Cf.Y;
    R.LcfPercent = R.Lwl > 0 ? (Cx - R.MinX) / R.Lwl * 100 : 0;
  }
  R.MaxSecArea = S;
  R.I4X = std::abs(Jxx) - Cx * Cx * R.WpArea;
  R.I4Y = std::abs(Jyy) - Cy * Cy * R.WpArea;
  // A quotient by a zero volume or waterline length has no meaning: those results stay 0.
  if (R.Volume > 0) {
    R.BML = R.I4X / R.Volume;
    R.BMT = R.I4Y / R.Volume;
    R.KMT = R.Z + R.BMT;
    R.KML = R.Z + R.BML;
    R.GMT = R.Z + R.BMT - R.ZG;
    R.GML = R.Z + R.BML - R.ZG;
    if (R.Lwl > 0) R.Mct = R.Displacement * R.GML / (100 * R.Lwl);
  }
  constexpr double Eps = 1e-9;
  if (std::abs(R.Lwl) > Eps && std::abs(R.Bwl) > Eps && std::abs(R.ImmersedDraught) > Eps &&
      std::abs(R.MaxSecArea) > Eps) {
    R.Cp = R.Volume / (R.Lwl * R.MaxSecArea);
    R.Cwp = R.WpArea / (R.Lwl * R.Bwl);
    if (std::abs(R.Draught) > Eps) {
      R.Cb = R.Volume / (R.Lwl * R.Bwl * R.Draught);
      R.Cm = R.MaxSecArea / (R.Bwl * R.Draught);
    }
    R.CmImmersed = R.MaxSecArea / (R.Bwl * R.ImmersedDraught);
    R.CbImmersed = R.Volume / (R.Lwl * R.Bwl * R.ImmersedDraught);
  }
  return R;
}

TImmersionLimits TPolygonList::EvaluateImmersionLimits(const TMPlane& Waterplane) {
  TImmersionLimits L{MaxDouble, -MaxDouble};
  for (const TPolygon* P : FList) {
    const int N = P->Count();
    for (int I = 0; I < N; ++I) {
      const TRPoint* Q = P->GetPoint(I);
      if (!Q) continue;
      const double D = Waterplane.Normal.X * Q->X + Waterplane.Normal.Y * Q->Y + Waterplane.Normal.Z * Q->Z;
      if (D < L.Min) L.Min = D;
      if (D > L.Max) L.Max = D;
    }
  }
  return L;
}

} // namespace hulvane
