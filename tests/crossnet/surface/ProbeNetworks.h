#pragma once
// Curved probe networks for the Crossnet surface (body grids of a hull-like surface of
// revolution, a diagonal and a corner cut in one, a sphere of quarter arcs, a box, and awkward
// topologies), built in a fake manager, and measurements of the generated surface taken
// independently of the generator: distances from the tessellation's borders to the network's
// curves, normal jumps where two patches share a border, open tessellation edges and enclosed
// volume.
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "crossnet/network/CrossnetBSpline.h"
#include "crossnet/network/CrossnetConstraints.h"
#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetEdge.h"
#include "crossnet/network/CrossnetFixtures.h"
#include "crossnet/network/CrossnetReferencePoints.h"
#include "crossnet/network/Manifold.h"
#include "crossnet/surface/CNPatchComplex.h"
#include "crossnet/surface/CNSurface.h"
#include "foundation/Console.h"
#include "kernel/PolygonList.h"
#include "kernel/Surface.h"

namespace hulvane::probe {

constexpr double ProbePi = 3.14159265358979323846;

inline TMVector PAdd(const TMVector& A, const TMVector& B) { return {A.X + B.X, A.Y + B.Y, A.Z + B.Z}; }
inline TMVector PSub(const TMVector& A, const TMVector& B) { return {A.X - B.X, A.Y - B.Y, A.Z - B.Z}; }
inline TMVector PMul(double S, const TMVector& A) { return {S * A.X, S * A.Y, S * A.Z}; }
inline double PDot(const TMVector& A, const TMVector& B) { return A.X * B.X + A.Y * B.Y + A.Z * B.Z; }
inline TMVector PCross(const TMVector& A, const TMVector& B) {
  return {A.Y * B.Z - A.Z * B.Y, A.Z * B.X - A.X * B.Z, A.X * B.Y - A.Y * B.X};
}
inline double PLen(const TMVector& A) { return std::sqrt(PDot(A, A)); }

// A network in its own manager with a surface S over every curve added to it; the console lines
// of its generations are kept (and not shown).
struct ProbeNetwork {
  hulvane::testing::CrossnetFakeManager Manager;
  TCNSurface* Surface = nullptr;
  std::vector<std::string> Lines;
  TConsoleProcedure Previous;

  ProbeNetwork() : Previous(GlobalConsole->WritelnProc()) {
    Surface = Manager.Add<TCNSurface>("S");
    GlobalConsole->SetWritelnProc([this](const std::string& S) { Lines.push_back(S); });
  }
  ~ProbeNetwork() { GlobalConsole->SetWritelnProc(Previous); }
  ProbeNetwork(const ProbeNetwork&) = delete;
  ProbeNetwork& operator=(const ProbeNetwork&) = delete;

  // A curve of plain points; with more than two points a cubic spline through them.
  TCNCurve* Curve(const std::string& AName, const std::vector<TMVector>& APoints) {
    TCNCurve* C = Manager.Add<TCNCurve>(AName);
    for (const TMVector& P : APoints) C->Add(P);
    if (APoints.size() > 2) {
      C->SetVersion(1);
      TCNCubicSplineConstraint::Class().AddConstraint(*C);
    }
    Surface->Curves().Add(C);
    return C;
  }
  // Point AIndex of ACurve becomes a reference to vertex AVertex of AHost.
  static void VertexReference(TCNCurve& ACurve, int AIndex, TCNCurve& AHost, int AVertex) {
    auto Vertex = std::make_unique<TCNPointIndexReference>(&ACurve);
    Vertex->SetReferencedCurve(&AHost);
    Vertex->SetPointIndex(AVertex);
    Vertex->SetPosition(AHost.GetPoint(AVertex)->Position());
    ACurve.Insert(AIndex, std::move(Vertex));
    ACurve.Delete(AIndex + 1);
  }
  // Point AIndex of ACurve becomes a bead on AHost at (the projection of) its position.
  static void Bead(TCNCurve& ACurve, int AIndex, TCNCurve& AHost) {
    auto B = std::make_unique<TCNBead>(&ACurve);
    B->SetReferencedCurve(&AHost);
    B->SetPosition(ACurve.GetPoint(AIndex)->Position());
    ACurve.Insert(AIndex, std::move(B));
    ACurve.Delete(AIndex + 1);
  }
  void Options(TCNSurfacePatchType AType) {
    TCNSurfaceGenerationOptions O = Surface->SurfaceType();
    O.PatchType = AType;
    Surface->SetSurfaceType(O);
  }
  std::vector<std::string> Captions() const {
    std::vector<std::string> Result;
    for (const auto& I : Manager.Infos) Result.push_back(I.Message.Caption);
    return Result;
  }
  std::vector<TCNPatchComplex*> InnerFaces() {
    Surface->Faces();
    std::vector<TCNPatchComplex*> Result;
    for (TFace* F : Surface->Manifold().Faces())
      if (!F->TFace::Boundary()) Result.push_back(static_cast<TCNPatchComplex*>(F));
    return Result;
  }
};

// ---------------------------------------------------------------------------------------------
// The networks

// The body: S(x, s) = (x, R cos s, -R sin s), s in [0, pi/2].
struct BodyShape {
  bool Harder = false;
  double Spacing = 1;
  double R(double X) const { return Harder ? 1 + 0.3 * X - 0.075 * X * X : 1 + 0.1 * X - 0.02 * X * X; }
  TMVector At(double X, double S) const { return {X, R(X) * std::cos(S), -R(X) * std::sin(S)}; }
  // The x of section I at s (the harder body's sections lean).
  double SectionX(int I, double S) const { return Spacing * (Harder ? I + 0.6 * (S / (ProbePi / 2) - 0.5) : I); }
};

struct BodyGrid {
  std::vector<TCNCurve*> Longitudinals; // L0 .. L_NS
  std::vector<TCNCurve*> Sections;      // T0 .. T_NX
};

// Longitudinals L0..L_NS with 2 NX + 1 points (the even ones on the sections) and sections
// T0..T_NX with 2 NS + 1 points (the even ones on the longitudinals); the sections' ends are
// vertex references to the outer longitudinals and the inner longitudinals refer to the sections.
// Sections are ASpacing apart (the body is 4 long at most: beyond, its radius shrinks to 0).
inline BodyGrid MakeBodyGrid(ProbeNetwork& N, int NX, int NS, bool Harder = false, double ASpacing = 1) {
  const BodyShape Body{Harder, ASpacing};
  BodyGrid G;
  const double SMax = ProbePi / 2;
  auto LongitudinalPoints = [&](int J) {
    const double S = SMax * J / NS;
    std::vector<TMVector> P;
    for (int K = 0; K <= 2 * NX; ++K) {
      const int I = K / 2;
      const double X = K % 2 == 0 ? Body.SectionX(I, S) : 0.5 * (Body.SectionX(I, S) + Body.SectionX(I + 1, S));
      P.push_back(Body.At(X, S));
    }
    return P;
  };
  G.Longitudinals.assign(static_cast<size_t>(NS + 1), nullptr);
  G.Longitudinals[0] = N.Curve("L0", LongitudinalPoints(0));
  G.Longitudinals[static_cast<size_t>(NS)] = N.Curve("L" + std::to_string(NS), LongitudinalPoints(NS));
  for (int I = 0; I <= NX; ++I) {
    std::vector<TMVector> P;
    for (int K = 0; K <= 2 * NS; ++K) {
      const double S = SMax * K / (2 * NS);
      P.push_back(Body.At(Body.SectionX(I, S), S));
    }
    TCNCurve* T = N.Curve("T" + std::to_string(I), P);
    ProbeNetwork::VertexReference(*T, 0, *G.Longitudinals[0], 2 * I);
    ProbeNetwork::VertexReference(*T, 2 * NS, *G.Longitudinals[static_cast<size_t>(NS)], 2 * I);
    G.Sections.push_back(T);
  }
  for (int J = 1; J < NS; ++J) {
    TCNCurve* L = N.Curve("L" + std::to_string(J), LongitudinalPoints(J));
    for (int I = 0; I <= NX; ++I) ProbeNetwork::VertexReference(*L, 2 * I, *G.Sections[static_cast<size_t>(I)], 2 * J);
    G.Longitudinals[static_cast<size_t>(J)] = L;
  }
  return G;
}

// Body grid 4 x 2 and a curve D across the quad x in [3, 4], s in [0, pi/4]: two triangles.
inline void MakeDiagonal(ProbeNetwork& N) {
  const BodyGrid G = MakeBodyGrid(N, 4, 2);
  const BodyShape Body;
  TCNCurve* D = N.Curve("D", {Body.At(3, 0), Body.At(3.5, ProbePi / 8), Body.At(4, ProbePi / 4)});
  ProbeNetwork::VertexReference(*D, 0, *G.Longitudinals[0], 6);
  ProbeNetwork::VertexReference(*D, 2, *G.Longitudinals[1], 8);
}

// Body grid 4 x 2 and a curve D from a bead on L0 at x = 2.5 to section T3's point at s = pi/8:
// one three-sided and two five-sided faces.
inline void MakeCornerCut(ProbeNetwork& N) {
  const BodyGrid G = MakeBodyGrid(N, 4, 2);
  const BodyShape Body;
  TCNCurve* D = N.Curve("D", {Body.At(2.5, 0), Body.At(2.75, ProbePi / 16), Body.At(3, ProbePi / 8)});
  ProbeNetwork::Bead(*D, 0, *G.Longitudinals[0]);
  ProbeNetwork::VertexReference(*D, 2, *G.Sections[3], 1);
}

// Six arcs round a dome's rim, (cos a, sin a, 0.3 (1 - 0.5 cos 2a)), meeting at a = k 60 degrees
// where they run on smoothly: one six-sided face with no corner to speak of, which is decomposed
// into two quads.
inline void MakeDomeHexagon(ProbeNetwork& N) {
  auto Rim = [](double A) { return TMVector{std::cos(A), std::sin(A), 0.3 * (1 - 0.5 * std::cos(2 * A))}; };
  for (int K = 0; K < 6; ++K) {
    std::vector<TMVector> P;
    for (int M = 0; M <= 4; ++M) P.push_back(Rim(ProbePi / 3 * (K + M / 4.0)));
    N.Curve("A" + std::to_string(K + 1), P);
  }
}

// The points of the twelve quarter arcs of a sphere between its six poles, seven points each.
inline std::vector<std::vector<TMVector>> SphereArcs(double Radius = 1) {
  const TMVector Poles[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  std::vector<std::vector<TMVector>> Arcs;
  for (int A = 0; A < 6; ++A)
    for (int B = A + 1; B < 6; ++B) {
      if (A / 2 == B / 2) continue; // antipodes
      std::vector<TMVector> P;
      for (int K = 0; K <= 6; ++K) {
        const double T = ProbePi / 2 * K / 6;
        P.push_back(PMul(Radius, PAdd(PMul(std::cos(T), Poles[A]), PMul(std::sin(T), Poles[B]))));
      }
      Arcs.push_back(P);
    }
  return Arcs;
}

// The twelve quarter arcs of the sphere as curves A1 .. A12.
inline void MakeSphere(ProbeNetwork& N, double Radius = 1) {
  int Count = 0;
  for (const std::vector<TMVector>& P : SphereArcs(Radius)) N.Curve("A" + std::to_string(++Count), P);
}

// The sphere seen as a cube: its eight corners (+-1, +-1, +-1) / sqrt 3 joined by the twelve great
// arcs between neighbouring corners, seven points each; six four-sided faces meeting three at a
// corner. Curves C1 .. C12.
inline void MakeCubeSphere(ProbeNetwork& N) {
  int Count = 0;
  for (int A = 0; A < 8; ++A)
    for (int Bit = 0; Bit < 3; ++Bit) {
      const int B = A ^ (1 << Bit);
      if (B < A) continue;
      auto Corner = [](int C) {
        const double K = 1 / std::sqrt(3.0);
        return TMVector{(C & 1) ? K : -K, (C & 2) ? K : -K, (C & 4) ? K : -K};
      };
      const TMVector P = Corner(A), Q = Corner(B);
      const double Angle = std::acos(PDot(P, Q));
      std::vector<TMVector> Points;
      for (int K = 0; K <= 6; ++K) {
        const double T = K / 6.0;
        Points.push_back(PAdd(PMul(std::sin((1 - T) * Angle) / std::sin(Angle), P), PMul(std::sin(T * Angle) / std::sin(Angle), Q)));
      }
      N.Curve("C" + std::to_string(++Count), Points);
    }
}

// The twelve straight edges of a 3 x 2 x 1 box.
inline void MakeBox(ProbeNetwork& N) {
  const double L[3] = {3, 2, 1};
  int Count = 0;
  for (int Axis = 0; Axis < 3; ++Axis)
    for (int K = 0; K < 4; ++K) {
      double C[3];
      const int U = (Axis + 1) % 3, V = (Axis + 2) % 3;
      C[Axis] = 0;
      C[U] = (K & 1) ? L[U] : 0;
      C[V] = (K & 2) ? L[V] : 0;
      TMVector A{C[0], C[1], C[2]};
      C[Axis] = L[Axis];
      TMVector B{C[0], C[1], C[2]};
      N.Curve("E" + std::to_string(++Count), {A, B});
    }
}

// ---------------------------------------------------------------------------------------------
// Measurements

// The closest distance from P to the curve G, by a dense sample refined by golden sections.
inline double DistanceToCurve(TCNBSpline& G, const TMVector& P) {
  const double T0 = G.MinT(), T1 = G.MaxT();
  constexpr int Samples = 200;
  int Best = 0;
  double BestD = 1e300;
  for (int K = 0; K <= Samples; ++K) {
    const double D = PLen(PSub(G.Ft(T0 + (T1 - T0) * K / Samples), P));
    if (D < BestD) BestD = D, Best = K;
  }
  double A = T0 + (T1 - T0) * std::max(0, Best - 1) / Samples;
  double B = T0 + (T1 - T0) * std::min(Samples, Best + 1) / Samples;
  const double Phi = (std::sqrt(5.0) - 1) / 2;
  for (int K = 0; K < 80; ++K) {
    const double C = B - Phi * (B - A), D = A + Phi * (B - A);
    if (PLen(PSub(G.Ft(C), P)) < PLen(PSub(G.Ft(D), P)))
      B = D;
    else
      A = C;
  }
  return std::min(BestD, PLen(PSub(G.Ft(0.5 * (A + B)), P)));
}

// Triangles of a polygon list (quads split along a diagonal).
inline std::vector<std::array<TMVector, 3>> Triangles(const TPolygonList& AList) {
  std::vector<std::array<TMVector, 3>> Result;
  for (int I = 0; I < AList.Count(); ++I) {
    const TPolygon* Poly = AList.GetPolygon(I);
    std::vector<TMVector> C;
    for (int K = 0; K < Poly->Count(); ++K) {
      const TRPoint* R = Poly->GetPoint(K);
      C.push_back({R->X, R->Y, R->Z});
    }
    for (size_t K = 1; K + 1 < C.size(); ++K) Result.push_back({C[0], C[K], C[K + 1]});
  }
  return Result;
}

// Vertices welded within a tolerance, and the edges of the triangles between welded vertices.
struct WeldedMesh {
  std::vector<TMVector> Points;
  std::map<std::pair<int, int>, int> EdgeUses;
  std::vector<std::array<int, 3>> Faces;

  explicit WeldedMesh(const std::vector<std::array<TMVector, 3>>& ATriangles, double ATolerance = 1e-7) {
    // A hashed grid: the ordered map of cells took two fifths of the probe networks' tests, each
    // vertex looking up its 27 neighbouring cells.
    using TCell = std::tuple<long long, long long, long long>;
    struct TCellHash {
      size_t operator()(const TCell& C) const {
        const auto H = std::hash<long long>{};
        return H(std::get<0>(C)) * 73856093u ^ H(std::get<1>(C)) * 19349663u ^ H(std::get<2>(C)) * 83492791u;
      }
    };
    std::unordered_map<TCell, std::vector<int>, TCellHash> Cells;
    auto Key = [&](const TMVector& P, int DX, int DY, int DZ) {
      return TCell(static_cast<long long>(std::floor(P.X / (4 * ATolerance))) + DX,
                   static_cast<long long>(std::floor(P.Y / (4 * ATolerance))) + DY,
                   static_cast<long long>(std::floor(P.Z / (4 * ATolerance))) + DZ);
    };
    auto Index = [&](const TMVector& P) {
      for (int DX = -1; DX <= 1; ++DX)
        for (int DY = -1; DY <= 1; ++DY)
          for (int DZ = -1; DZ <= 1; ++DZ) {
            auto It = Cells.find(Key(P, DX, DY, DZ));
            if (It == Cells.end()) continue;
            for (int I : It->second)
              if (PLen(PSub(Points[static_cast<size_t>(I)], P)) <= ATolerance) return I;
          }
      Points.push_back(P);
      const int I = static_cast<int>(Points.size()) - 1;
      Cells[Key(P, 0, 0, 0)].push_back(I);
      return I;
    };
    for (const auto& T : ATriangles) {
      const std::array<int, 3> F{Index(T[0]), Index(T[1]), Index(T[2])};
      if (F[0] == F[1] || F[1] == F[2] || F[2] == F[0]) continue; // collapsed corner
      Faces.push_back(F);
      for (int K = 0; K < 3; ++K) {
        const int A = F[static_cast<size_t>(K)], B = F[static_cast<size_t>((K + 1) % 3)];
        ++EdgeUses[{std::min(A, B), std::max(A, B)}];
      }
    }
  }
  // Points on edges that only one triangle uses.
  std::vector<TMVector> BorderPoints() const {
    std::vector<int> Marks(Points.size(), 0);
    for (const auto& [E, Uses] : EdgeUses)
      if (Uses == 1) Marks[static_cast<size_t>(E.first)] = Marks[static_cast<size_t>(E.second)] = 1;
    std::vector<TMVector> Result;
    for (size_t I = 0; I < Points.size(); ++I)
      if (Marks[I]) Result.push_back(Points[I]);
    return Result;
  }
  // The widest crack: the largest distance from the middle of an open edge to the nearest other
  // open edge (small where open edges of neighbours only sample one curve at other points).
  double WidestCrack() const {
    std::vector<std::pair<int, int>> Open;
    for (const auto& [E, Uses] : EdgeUses)
      if (Uses == 1) Open.push_back(E);
    double Worst = 0;
    for (size_t I = 0; I < Open.size(); ++I) {
      const TMVector X = PMul(0.5, PAdd(Points[static_cast<size_t>(Open[I].first)], Points[static_cast<size_t>(Open[I].second)]));
      double Nearest = 1e300;
      for (size_t J = 0; J < Open.size(); ++J) {
        if (J == I) continue;
        const TMVector& Q0 = Points[static_cast<size_t>(Open[J].first)];
        const TMVector D = PSub(Points[static_cast<size_t>(Open[J].second)], Q0);
        const double L2 = PDot(D, D);
        const double T = L2 > 0 ? std::clamp(PDot(PSub(X, Q0), D) / L2, 0.0, 1.0) : 0;
        Nearest = std::min(Nearest, PLen(PSub(X, PAdd(Q0, PMul(T, D)))));
      }
      Worst = std::max(Worst, Nearest);
    }
    return Worst;
  }
  int OpenEdges() const {
    int Count = 0;
    for (const auto& [E, Uses] : EdgeUses) Count += Uses == 1;
    return Count;
  }
};

// The tessellation of one face of the surface's manifold (its internal faces included).
inline std::vector<std::array<TMVector, 3>> FaceTriangles(TCNPatchComplex& AFace) {
  TPolygonList List;
  AFace.Polygons(List, sdoMedium);
  return Triangles(List);
}

// The largest distance from a border point of a face's tessellation to the nearest of the face's
// network curve pieces.
inline double BorderMiss(TCNPatchFace& AFace) {
  std::vector<std::array<TMVector, 3>> Triangles;
  if (auto* Complex = dynamic_cast<TCNPatchComplex*>(&AFace); Complex && Complex->InternalManifold()) {
    // A split face: every internal face against its own sides (network pieces and cuts).
    double Worst = 0;
    for (TFace* F : Complex->InternalManifold()->Faces())
      if (auto* PF = dynamic_cast<TCNPatchFace*>(F); PF && !F->TFace::Boundary()) Worst = std::max(Worst, BorderMiss(*PF));
    return Worst;
  }
  {
    TPolygonList List;
    AFace.TCNPatchFace::Polygons(List, sdoMedium);
    Triangles = probe::Triangles(List);
  }
  const WeldedMesh Mesh(Triangles);
  std::vector<TCNBSpline*> Curves;
  TFin* Fin = AFace.First();
  for (int K = 0; K < AFace.Count() && Fin; ++K, Fin = Fin->Next())
    if (auto* E = dynamic_cast<TCNEdge*>(Fin->Edge())) Curves.push_back(&E->Position());
  double Worst = 0;
  for (const TMVector& P : Mesh.BorderPoints()) {
    double Nearest = 1e300;
    for (TCNBSpline* G : Curves) Nearest = std::min(Nearest, DistanceToCurve(*G, P));
    Worst = std::max(Worst, Nearest);
  }
  return Mesh.Points.empty() ? 1e300 : Worst;
}

// The parameters (U, V) at the fraction T along border B of a patch: 0 at the least V, 1 at the
// least U, 2 at the most V, 3 at the most U, each run from its lower end.
inline std::pair<double, double> PatchBorderParameters(const TSurface& S, int B, double T) {
  const double U = S.MinU() + T * (S.MaxU() - S.MinU()), V = S.MinV() + T * (S.MaxV() - S.MinV());
  switch (B) {
    case 0: return {U, S.MinV()};
    case 1: return {S.MinU(), V};
    case 2: return {U, S.MaxV()};
    default: return {S.MaxU(), V};
  }
}

// How far a face's patch edges (as the face hands them out) lie off its patch: each side sampled
// at 11 places against each border of the patch, either way round; the border it lies on gives
// the side's distance, the worst side the face's. No patch, or a side without points, is 1e300.
inline double PatchEdgesOffPatch(TCNPatchFace& AFace) {
  TSurface* S = AFace.Surface();
  if (S == nullptr) return 1e300;
  auto Border = [&](int B, double T) {
    const auto [U, V] = PatchBorderParameters(*S, B, T);
    return S->Fuv(U, V);
  };
  double Worst = 0;
  for (int Side = 0; Side < 4; ++Side) {
    TBSpline& P = AFace.PatchEdges().GetEdgeGeometry(Side).Position();
    if (P.Count() < 1) return 1e300;
    double Best = 1e300;
    for (int B = 0; B < 4; ++B)
      for (bool Backwards : {false, true}) {
        double Off = 0;
        for (int K = 0; K <= 10; ++K) {
          const double T = K / 10.0;
          const std::unique_ptr<TRPoint> Q = P.Ft(P.MinT() + T * (P.MaxT() - P.MinT()));
          const TMVector D = Border(B, Backwards ? 1 - T : T);
          Off = std::max(Off, std::hypot(Q->X - D.X, Q->Y - D.Y, Q->Z - D.Z));
        }
        Best = std::min(Best, Off);
      }
    Worst = std::max(Worst, Best);
  }
  return Worst;
}

// The whole surface's tessellation, welded.
inline WeldedMesh SurfaceMesh(ProbeNetwork& N) {
  std::vector<std::array<TMVector, 3>> All;
  for (TCNPatchComplex* F : N.InnerFaces()) {
    auto T = FaceTriangles(*F);
    All.insert(All.end(), T.begin(), T.end());
  }
  return WeldedMesh(All);
}

// The volume the welded tessellation encloses around ACentre, for a surface every ray from the
// centre meets once (each triangle's cone counted whatever the triangle's orientation).
inline double EnclosedVolume(const WeldedMesh& AMesh, const TMVector& ACentre) {
  double V = 0;
  for (const auto& F : AMesh.Faces) {
    const TMVector A = PSub(AMesh.Points[static_cast<size_t>(F[0])], ACentre);
    const TMVector B = PSub(AMesh.Points[static_cast<size_t>(F[1])], ACentre);
    const TMVector C = PSub(AMesh.Points[static_cast<size_t>(F[2])], ACentre);
    V += std::fabs(PDot(A, PCross(B, C))) / 6;
  }
  return V;
}

// The unit normal of a patch at (U, V), from its first derivatives.
inline TMVector PatchNormal(TSurface& S, double U, double V) {
  const TSurfaceDerivatives D = S.Derivatives(U, V);
  const TMVector N = PCross(D.Qu, D.Qv);
  const double L = PLen(N);
  return L > 0 ? PMul(1 / L, N) : TMVector{};
}

// The largest acute angle (degrees) between the normals of two patches where a border of one
// lies on a border of another (within 1e-7), at 19 interior points of every border.
inline double LargestNormalJump(const std::vector<TSurface*>& APatches) {
  struct Border {
    TSurface* S;
    int Index;
  };
  std::vector<Border> Borders;
  for (TSurface* S : APatches)
    for (int B = 0; B < 4; ++B) Borders.push_back({S, B});
  auto Point = [&](const Border& B, double T) {
    const auto [U, V] = PatchBorderParameters(*B.S, B.Index, T);
    return B.S->Fuv(U, V);
  };
  auto Normal = [&](const Border& B, double T) {
    const auto [U, V] = PatchBorderParameters(*B.S, B.Index, T);
    return PatchNormal(*B.S, U, V);
  };
  double Worst = 0;
  for (size_t I = 0; I < Borders.size(); ++I) {
    const Border& A = Borders[I];
    if (PLen(PSub(Point(A, 0), Point(A, 1))) < 1e-9 && PLen(PSub(Point(A, 0), Point(A, 0.5))) < 1e-9) continue;
    for (size_t J = 0; J < Borders.size(); ++J) {
      const Border& B = Borders[J];
      if (B.S == A.S) continue;
      for (int K = 1; K <= 19; ++K) {
        const TMVector P = Point(A, K / 20.0);
        // The closest point of border B: sample, then golden sections.
        int Best = 0;
        double BestD = 1e300;
        for (int M = 0; M <= 100; ++M) {
          const double D = PLen(PSub(Point(B, M / 100.0), P));
          if (D < BestD) BestD = D, Best = M;
        }
        if (BestD > 0.05) continue;
        double Lo = std::max(0, Best - 1) / 100.0, Hi = std::min(100, Best + 1) / 100.0;
        const double Phi = (std::sqrt(5.0) - 1) / 2;
        for (int S = 0; S < 60; ++S) {
          const double C = Hi - Phi * (Hi - Lo), D = Lo + Phi * (Hi - Lo);
          if (PLen(PSub(Point(B, C), P)) < PLen(PSub(Point(B, D), P)))
            Hi = D;
          else
            Lo = C;
        }
        const double T = 0.5 * (Lo + Hi);
        if (PLen(PSub(Point(B, T), P)) > 1e-7) continue;
        const TMVector NA = Normal(A, K / 20.0), NB = Normal(B, T);
        if (PLen(NA) == 0 || PLen(NB) == 0) continue;
        const double Cos = std::min(1.0, std::fabs(PDot(NA, NB)));
        Worst = std::max(Worst, std::acos(Cos) * 180 / ProbePi);
      }
    }
  }
  return Worst;
}

// The closest parameters of a patch to P: a grid, then pattern steps that halve.
inline std::pair<double, double> ClosestParameters(TSurface& S, const TMVector& P) {
  const double U0 = S.MinU(), U1 = S.MaxU(), V0 = S.MinV(), V1 = S.MaxV();
  double BU = U0, BV = V0, BD = 1e300;
  for (int I = 0; I <= 40; ++I)
    for (int J = 0; J <= 40; ++J) {
      const double U = U0 + (U1 - U0) * I / 40, V = V0 + (V1 - V0) * J / 40;
      const double D = PLen(PSub(S.Fuv(U, V), P));
      if (D < BD) BD = D, BU = U, BV = V;
    }
  for (double Step = (U1 - U0) / 40; Step > 1e-14 * (U1 - U0);) {
    bool Moved = false;
    for (const auto& [DU, DV] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
      const double U = std::clamp(BU + DU * Step, U0, U1), V = std::clamp(BV + DV * Step * (V1 - V0) / (U1 - U0), V0, V1);
      const double D = PLen(PSub(S.Fuv(U, V), P));
      if (D < BD) BD = D, BU = U, BV = V, Moved = true;
    }
    if (!Moved) Step /= 2;
  }
  return {BU, BV};
}

// The unit normal of a patch at (U, V) by central differences of its points (one-sided at its
// borders), independent of the patch's own derivatives.
inline TMVector DifferenceNormal(TSurface& S, double U, double V, double H = 1e-5) {
  const double Ua = std::max(S.MinU(), U - H), Ub = std::min(S.MaxU(), U + H);
  const double Va = std::max(S.MinV(), V - H), Vb = std::min(S.MaxV(), V + H);
  const TMVector N = PCross(PSub(S.Fuv(Ub, V), S.Fuv(Ua, V)), PSub(S.Fuv(U, Vb), S.Fuv(U, Va)));
  const double L = PLen(N);
  return L > 0 ? PMul(1 / L, N) : TMVector{};
}

// The acute angles (degrees) between the normals of the patches that meet at points of the
// curve G, at the fractions K / (ASamples + 1) of its range: for each point the largest angle
// between any two patches within 1e-7 of it (0 where fewer than two are).
inline std::vector<double> NormalJumpsAlong(const std::vector<TSurface*>& APatches, TCNBSpline& G, int ASamples = 19) {
  std::vector<double> Result;
  for (int K = 1; K <= ASamples; ++K) {
    const TMVector P = G.Ft(G.MinT() + (G.MaxT() - G.MinT()) * K / (ASamples + 1));
    std::vector<TMVector> Normals;
    for (TSurface* S : APatches) {
      const auto [U, V] = ClosestParameters(*S, P);
      if (PLen(PSub(S->Fuv(U, V), P)) > 1e-7) continue;
      Normals.push_back(DifferenceNormal(*S, U, V));
    }
    double Worst = 0;
    for (size_t I = 0; I < Normals.size(); ++I)
      for (size_t J = I + 1; J < Normals.size(); ++J)
        Worst = std::max(Worst, std::acos(std::min(1.0, std::fabs(PDot(Normals[I], Normals[J])))) * 180 / ProbePi);
    Result.push_back(Normals.size() >= 2 ? Worst : 0);
  }
  return Result;
}

} // namespace hulvane::probe
