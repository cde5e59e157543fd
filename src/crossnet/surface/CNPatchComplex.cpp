#include "crossnet/surface/CNPatchComplex.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <vector>

#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetEdge.h"
#include "crossnet/network/CrossnetSegments.h"
#include "crossnet/surface/CNDecomposition.h"
#include "crossnet/surface/CNRegularSubDivision.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/VectorArithmetic.h"
#include "foundation/ZtMaths.h"

namespace hulvane {

namespace {

using namespace vecmath;

// A corner whose projected angle exceeds this (155 degrees) makes a face unfit for regular
// subdivision: the spokes near it would fold.
constexpr double ComplexMaxRegularAngle = 2.7052603405912108;

TCNEdge* ComplexCurveEdge(TEdge* AEdge) {
  auto* E = dynamic_cast<TCNEdge*>(AEdge);
  return (E != nullptr && E->CNCurve() != nullptr) ? E : nullptr;
}

// Two edges on one curve may become one unless a segment joint between them is a knuckle or an
// end (edges within one segment always may).
bool ComplexMayJoin(TCNEdge* A, TCNEdge* B) {
  if (A == nullptr || B == nullptr || A == B || A->CNCurve() != B->CNCurve()) return false;
  const int Lo = std::min(A->Bead1().SegmentIndex, B->Bead1().SegmentIndex);
  const int Hi = std::max(A->Bead1().SegmentIndex, B->Bead1().SegmentIndex);
  TCNSegments& Segments = A->CNCurve()->Segments();
  for (int S = Lo; S < Hi; ++S) {
    if (S < 0 || S >= Segments.Count()) return false;
    TCNSegment* Segment = Segments.GetSegment(S);
    if (Segment->Count() == 0 || Segment->Last()->State() > psTangent) return false;
  }
  return true;
}

bool ComplexSameCurve(TFin* A, TFin* B) {
  TCNEdge* EA = ComplexCurveEdge(A->Edge());
  TCNEdge* EB = ComplexCurveEdge(B->Edge());
  return EA != nullptr && EB != nullptr && EA != EB && EA->CNCurve() == EB->CNCurve();
}

TMVector ComplexProject(const TMVector& V, const TMVector& N) { return Sub(V, Mul(N, Dot(V, N))); }

TMVector ComplexChordMid(const TFin* F) {
  const TFin* A = F->Adjacent();
  const TMVector Start = A != nullptr ? A->Position() : F->Position();
  return Mul(Add(Start, F->Position()), 0.5);
}

TMVector ComplexChord(const TFin* F) {
  const TFin* A = F->Adjacent();
  return A != nullptr ? Sub(F->Position(), A->Position()) : TMVector{};
}

TMPlane ComplexBisector(const TFin* F) { return PlaneFromNormalAndPoint(Unit(ComplexChord(F)), ComplexChordMid(F)); }

bool ComplexSamePosition(const TMVector& A, const TMVector& B) {
  return std::fabs(A.X - B.X) < 1e-4 && std::fabs(A.Y - B.Y) < 1e-4 && std::fabs(A.Z - B.Z) < 1e-4;
}

std::vector<TFin*> ComplexLoop(const TFace& AFace) {
  std::vector<TFin*> Loop;
  for (auto It = AFace.GetEnumerator(); It.MoveNext();) Loop.push_back(It.Current());
  return Loop;
}

// An internal vertex that lies on a curve edge of the internal manifold.
bool ComplexOnCurve(const TVertex* V) {
  if (V == nullptr) return false;
  for (TEdge* E : V->Edges())
    if (ComplexCurveEdge(E) != nullptr) return true;
  return false;
}

} // namespace

TCNPatchComplex::TCNPatchComplex(TManifold* AManifold) : TCNPatchFace(AManifold) {}

TCNPatchComplex::~TCNPatchComplex() = default;

std::unique_ptr<TManifold> TCNPatchComplex::NewInternalManifold() {
  auto M = std::make_unique<TManifold>();
  M->SetEdgeFactory([](TManifold* AM) -> std::unique_ptr<TEdge> { return std::make_unique<TCNEdge>(AM); });
  M->SetFinFactory([](TManifold* AM, TEdge* E) -> std::unique_ptr<TFin> { return std::make_unique<TCNFin>(AM, E); });
  M->SetFaceFactory([](TManifold* AM) -> std::unique_ptr<TFace> { return std::make_unique<TCNPatchFace>(AM); });
  return M;
}

TFace* TCNPatchComplex::InternalFace() const {
  if (!FInternalManifold) return nullptr;
  for (TFace* F : FInternalManifold->Faces())
    if (!F->TFace::Boundary()) return F;
  return nullptr;
}

void TCNPatchComplex::Assign(const TFace& AFace) {
  TCNPatchFace::Assign(AFace);
  const auto* Source = dynamic_cast<const TCNPatchComplex*>(&AFace);
  if (Source == nullptr || Source == this) return;
  FInternalManifold.reset();
  if (Source->FInternalManifold) {
    FInternalManifold = NewInternalManifold();
    FInternalManifold->Assign(*Source->FInternalManifold);
  }
}

void TCNPatchComplex::ReverseOrientation() {
  TCNPatchFace::ReverseOrientation();
  if (FInternalManifold) FInternalManifold->ReverseFaceOrientation();
}

void TCNPatchComplex::Draw(IGraphics& View) {
  if (!FInternalManifold) return TCNPatchFace::Draw(View);
  for (TFace* F : FInternalManifold->Faces()) F->Draw(View);
}

void TCNPatchComplex::DrawWithOptions(IGraphics& View, TCNSurfaceDrawOptions Options, double IndicatorLength) {
  if (FInternalManifold) {
    for (TFace* F : FInternalManifold->Faces())
      if (auto* PF = dynamic_cast<TCNPatchFace*>(F)) PF->DrawWithOptions(View, Options, IndicatorLength);
  } else {
    TCNPatchFace::DrawWithOptions(View, Options, IndicatorLength);
  }
  if (Options.Contains(sdoGlobalFacePolygons)) DrawPolygon(View);
}

void TCNPatchComplex::Parameters(TPolylineList& APolylineList, int GroupCount) {
  if (!FInternalManifold) return TCNPatchFace::Parameters(APolylineList, GroupCount);
  for (TFace* F : FInternalManifold->Faces())
    if (auto* PF = dynamic_cast<TCNPatchFace*>(F)) PF->Parameters(APolylineList, GroupCount);
}

void TCNPatchComplex::Polygons(TPolygonList& APolygonList, TDigitisationQuality Quality) {
  if (!FInternalManifold) return TCNPatchFace::Polygons(APolygonList, Quality);
  for (TFace* F : FInternalManifold->Faces())
    if (auto* PF = dynamic_cast<TCNPatchFace*>(F)) PF->Polygons(APolygonList, Quality);
}

void TCNPatchComplex::CollectFaces(TFaces& AFaces) {
  if (!FInternalManifold) return TCNPatchFace::CollectFaces(AFaces);
  // The sub-faces stand in for the complex; the copy's boundary face is no part of the surface.
  for (TFace* F : FInternalManifold->Faces())
    if (auto* PF = dynamic_cast<TCNPatchFace*>(F); PF != nullptr && !PF->TFace::Boundary()) PF->CollectFaces(AFaces);
}

bool TCNPatchComplex::IsRegular(TFace& AFace) const {
  AFace.CalculateFaceNormalandCentre();
  if (AFace.Count() == 3) return true;
  const TMVector Normal = Unit(AFace.Normal());
  const TMVector Centre = AFace.FaceCentre();
  const std::vector<TFin*> Loop = ComplexLoop(AFace);
  if (Loop.empty()) return false;
  for (TFin* F : Loop) {
    TFin* Out = F->Next() != nullptr ? F->Next()->Adjacent() : nullptr;
    if (Out == nullptr) return false;
    const TMVector A = ComplexProject(F->Tangent(), Normal);
    const TMVector B = ComplexProject(Out->Tangent(), Normal);
    const double Angle = std::atan2(Len(Cross(A, B)), Dot(A, B));
    if (std::fabs(Angle) > ComplexMaxRegularAngle) return false;
  }
  double R = std::numeric_limits<double>::max();
  for (TFin* F : ComplexLoop(*this)) R = std::min(R, 0.5 * Len(Sub(Centre, ComplexChordMid(F))));
  const TMPlane P = PlaneFromNormalAndPoint(Normal, Centre);
  TMPlane Previous = ComplexBisector(Loop.back());
  for (TFin* F : Loop) {
    const TMPlane Q = ComplexBisector(F);
    if (std::fabs(Dot(Previous.Normal, Q.Normal)) == 1) return false;
    // Nearly parallel bisectors meet far away, if at all: the face is not regular, and the
    // intersection, which would refuse them, is not asked.
    if (!(std::fabs(Dot(P.Normal, Cross(Previous.Normal, Q.Normal))) > 1e-9)) return false;
    const TMVector X = IntersectionOfThreePlanes(P, Previous, Q);
    if (Len(Sub(X, Centre)) > R) return false;
    Previous = Q;
  }
  return true;
}

void TCNPatchComplex::JoinFaceEdges(TFace& AFace) {
  TFin* Start = AFace.First();
  if (Start == nullptr) return;
  // Back to the beginning of a run of edges on one curve (a closed run stops where it started).
  for (int Guard = AFace.Count(); Guard > 0 && Start->Last() != nullptr && ComplexSameCurve(Start->Last(), Start); --Guard)
    Start = Start->Last();
  TFin* Fin = Start;
  for (int Steps = AFace.Count(); Steps > 0 && Fin != nullptr; --Steps) {
    while (AFace.Count() > 2 && Fin->Next() != nullptr && ComplexSameCurve(Fin, Fin->Next()) &&
           ComplexMayJoin(ComplexCurveEdge(Fin->Edge()), ComplexCurveEdge(Fin->Next()->Edge())) &&
           Fin->Vertex() != nullptr && Fin->Vertex()->Count() == 2) {
      const int Before = AFace.Count();
      Fin->Edge()->JoinToNext(Fin);
      if (AFace.Count() == Before) break; // refused
    }
    Fin = Fin->Next();
    if (Fin == Start) break;
  }
}

bool TCNPatchComplex::SubDivideRegularly(TFace& F, const TTrackInfoEvent& ATrackInfo) {
  const TCNRegularSubDivider& SubDivide = CNPatchBuilders().RegularSubDivision;
  if (!SubDivide) {
    FInternalManifold.reset();
    Report(ATrackInfo, "Regular subdivision is not available");
    return false;
  }
  if (SubDivide(F)) {
    FInternalManifold.reset();
    Report(ATrackInfo, "Regular Subdivision Failed");
    return false;
  }
  return true;
}

namespace {

// The options a triangle or a piece of a split face is built with: when the surface asks for
// smooth joins, the bicubic blend gives way to the Coons-Gregory patch. The blend takes one twist
// per corner, and at a collapsed corner or beside a cut the twists of the two sides disagree: its
// derivative across a side then leaves the one the neighbour uses, and the two crease.
TCNSurfaceGenerationOptions SplitFaceOptions(const TCNSurfaceGenerationOptions& Options) {
  TCNSurfaceGenerationOptions Result = Options;
  if (Options.SmoothSplitFaces && Options.PatchType == sptCubicCoonsBezier) {
    Result.PatchType = sptCoonsGregory;
    // The Coons-Gregory patch takes each side's own twist: averaging them would move the sides'
    // control points apart from those of the neighbour across, and the tessellations would open.
    Result.ForceAverageTwist = false;
  }
  return Result;
}

} // namespace

void TCNPatchComplex::ProcessInternalFaces(const TCNSurfaceGenerationOptions& Options, const TTrackInfoEvent& ATrackInfo) {
  std::vector<TCNPatchFace*> Faces;
  for (TFace* F : FInternalManifold->Faces())
    if (auto* PF = dynamic_cast<TCNPatchFace*>(F)) Faces.push_back(PF);
  const TCNSurfaceGenerationOptions PieceOptions = SplitFaceOptions(Options);
  for (TCNPatchFace* PF : Faces) PF->TCNPatchFace::Process(PieceOptions, ATrackInfo);
}

void TCNPatchComplex::Process(const TCNSurfaceGenerationOptions& Options, const TTrackInfoEvent& ATrackInfo) {
  if (Boundary()) return;
  const int N = Count();
  if (N == 4 || (N == 3 && Options.AllowTriangles) || N == 2) {
    FInternalManifold.reset();
    TCNPatchFace::Process(N == 4 ? Options : SplitFaceOptions(Options), ATrackInfo);
    return;
  }
  ClearRepresentations();
  FInternalManifold = NewInternalManifold();
  FInternalManifold->CreateFromFace(*this);
  TFace* F = InternalFace();
  if (F == nullptr) {
    FInternalManifold.reset();
    return;
  }
  if (Options.JoinEdges) JoinFaceEdges(*F);
  F->Validate();
  const int M = F->Count();
  if (M == 4 || (M == 3 && Options.AllowTriangles)) return ProcessInternalFaces(Options, ATrackInfo);

  const bool Regular = Options.PerformRegularSubdivision;
  const bool Irregular = Options.PerformIrregularSubdivision;
  const TCNDecompositionBuilder& Decomposition = CNPatchBuilders().Decomposition;
  auto DecompositionMissing = [&] {
    FInternalManifold.reset();
    Report(ATrackInfo, "Decomposition is not available");
  };
  if (Regular && Irregular) {
    if (M < 4 || IsRegular(*F)) {
      if (!SubDivideRegularly(*F, ATrackInfo)) return;
    } else {
      if (!Decomposition) return DecompositionMissing();
      std::unique_ptr<ICNDecomposition> D = Decomposition();
      bool Failed = false;
      bool Restart = false;
      try {
        Failed = D->GenerateDecomposition(*F);
        if (!Failed && D->Decompose()) {
          // The cuts stopped half way: the face is divided regularly instead of being lost.
          const TMVector Axis = D->SelectedDirection();
          Report(ATrackInfo, "Decomposition Failed " + Format("[%g, %g, %g]", Axis.X, Axis.Y, Axis.Z));
          Failed = Restart = true;
        }
      } catch (const std::exception& E) {
        // A face whose sides all continue one smooth curve has no corner to cut from: it is
        // divided regularly instead, and the user is told why.
        Report(ATrackInfo, E.what());
        Failed = Restart = true;
      }
      if (Restart) {
        // The decomposition may have left half-made faces behind: start again from the face.
        D.reset();
        FInternalManifold = NewInternalManifold();
        FInternalManifold->CreateFromFace(*this);
        F = InternalFace();
        if (F == nullptr) {
          FInternalManifold.reset();
          return;
        }
        if (Options.JoinEdges) JoinFaceEdges(*F);
      }
      if (Failed && !SubDivideRegularly(*F, ATrackInfo)) return;
    }
  } else if (Regular) {
    if (!SubDivideRegularly(*F, ATrackInfo)) return;
  } else if (Irregular) {
    if (!Decomposition) return DecompositionMissing();
    std::unique_ptr<ICNDecomposition> D = Decomposition();
    bool Failed = true;
    try {
      Failed = D->GenerateDecomposition(*F) || D->Decompose();
    } catch (const std::exception& E) {
      Report(ATrackInfo, E.what());
      D.reset();
      FInternalManifold.reset();
    }
    if (Failed) {
      Report(ATrackInfo, "Decomposition Failed");
      return;
    }
  }
  ProcessInternalFaces(Options, ATrackInfo);
}

TFace* TCNPatchComplex::FreshInternalFace(const TCNSurfaceGenerationOptions& Options) {
  FInternalManifold = NewInternalManifold();
  FInternalManifold->CreateFromFace(*this);
  TFace* F = InternalFace();
  if (F == nullptr) return nullptr;
  if (Options.JoinEdges) JoinFaceEdges(*F);
  const int N = F->Count();
  return (N == 4 || (N == 3 && Options.AllowTriangles)) ? nullptr : F;
}

std::unique_ptr<TCNRegularSubDivision> TCNPatchComplex::RegularSubDivisionDebug(const TCNSurfaceGenerationOptions& Options) {
  TFace* F = FreshInternalFace(Options);
  return F != nullptr ? std::make_unique<TCNRegularSubDivision>(F) : nullptr;
}

std::unique_ptr<TCNDecomposition> TCNPatchComplex::DecompositionDebug(const TCNSurfaceGenerationOptions& Options) {
  TFace* F = FreshInternalFace(Options);
  if (F == nullptr) return nullptr;
  auto D = std::make_unique<TCNDecomposition>();
  D->GenerateDecomposition(*F);
  return D;
}

void TCNPatchComplex::RemoveSubManifolds() {
  if (!FInternalManifold) return;
  TManifold& Inner = *FInternalManifold;
  TManifold* Outer = Manifold();
  std::vector<TEdge*> Splitting;
  for (TEdge* E : Inner.Edges())
    if (ComplexCurveEdge(E) == nullptr) Splitting.push_back(E);
  if (Splitting.empty() || Outer == nullptr) {
    if (TFace* F = InternalFace()) {
      std::unique_ptr<TManifold> Keep = std::move(FInternalManifold);
      Assign(*F);
    }
    FInternalManifold.reset();
    return;
  }

  // The outer vertex at an internal vertex: a corner of this face at the same place, or a new
  // vertex where an outer edge on the same curve is split at the internal vertex's bead.
  auto Match = [&](TVertex* IV) -> TVertex* {
    for (TFin* O : ComplexLoop(*this))
      if (ComplexSamePosition(O->Position(), IV->Position())) return O->Vertex();
    for (TEdge* IE : IV->Edges()) {
      TCNEdge* ICE = ComplexCurveEdge(IE);
      if (ICE == nullptr) continue;
      const TCNBeadAddress Bead = ICE->Fin1()->Vertex() == IV ? ICE->Bead1() : ICE->Bead2();
      for (TFin* O : ComplexLoop(*this)) {
        TCNEdge* OE = ComplexCurveEdge(O->Edge());
        if (OE == nullptr || OE->CNCurve() != ICE->CNCurve()) continue;
        const bool Ascending = BeadAddressLessOrEqual(OE->Bead1(), OE->Bead2());
        const TCNBeadAddress Lo = Ascending ? OE->Bead1() : OE->Bead2();
        const TCNBeadAddress Hi = Ascending ? OE->Bead2() : OE->Bead1();
        if (!BeadAddressLess(Lo, Bead) || !BeadAddressLess(Bead, Hi)) continue;
        const TEdgeSubDivisionResult R = OE->SubDivide(Bead);
        if (R.NewVertex == nullptr) continue;
        R.NewVertex->Assign(*IV);
        return R.NewVertex;
      }
    }
    throw Exception("TCNPatchComplex.RemoveSubManifolds - Internal vertex does not match the face");
  };
  // The face of the outer manifold that holds both vertices (this face or one split from it).
  std::vector<TFace*> Pieces{this};
  auto FaceOf = [&](TVertex* A, TVertex* B) -> TFace* {
    for (TFace* F : Pieces)
      if (F->Contains(A) && F->Contains(B)) return F;
    throw Exception("TCNPatchComplex.RemoveSubManifolds - No face holds both ends of a splitting edge");
  };

  std::vector<std::pair<TEdge*, TEdge*>> Made; // outer edge, internal edge
  bool BetweenBoundaryPoints = true;
  for (TEdge* E : Splitting)
    BetweenBoundaryPoints = BetweenBoundaryPoints && ComplexOnCurve(E->Fin1()->Vertex()) && ComplexOnCurve(E->Fin2()->Vertex());
  if (BetweenBoundaryPoints) {
    for (TEdge* E : Splitting) {
      TVertex* A = Match(E->Fin1()->Vertex());
      TVertex* B = Match(E->Fin2()->Vertex());
      const TFaceSubdivisionResult R = FaceOf(A, B)->Subdivide(A, B);
      Pieces.push_back(R.NewFace);
      Made.emplace_back(R.NewEdge, E);
    }
  } else {
    // The splitting edges meet at one interior point: a strut to it, then a split per edge.
    TVertex* Centre = nullptr;
    TVertex* InnerCentre = nullptr;
    for (TEdge* E : Splitting) {
      const bool FirstInside = !ComplexOnCurve(E->Fin1()->Vertex());
      TVertex* IC = FirstInside ? E->Fin1()->Vertex() : E->Fin2()->Vertex();
      TVertex* IB = FirstInside ? E->Fin2()->Vertex() : E->Fin1()->Vertex();
      TVertex* B = Match(IB);
      if (Centre == nullptr) {
        InnerCentre = IC;
        Centre = Outer->AddVertex(IC->Position());
        Centre->Assign(*IC);
        Made.emplace_back(AddStrut(Centre, B), E);
      } else {
        TFace* Host = FaceOf(Centre, B);
        const TFaceSubdivisionResult R = FirstInside ? Host->Subdivide(Centre, B) : Host->Subdivide(B, Centre);
        Pieces.push_back(R.NewFace);
        Made.emplace_back(R.NewEdge, E);
      }
    }
    (void)InnerCentre;
  }
  for (auto& [OuterEdge, InnerEdge] : Made) {
    OuterEdge->Assign(*InnerEdge);
    for (int K = 0; K < 2; ++K) {
      TFin* OF = OuterEdge->GetFinbyIndex(K);
      TFin* IF = InnerEdge->GetFinbyIndex(K);
      OF->Assign(*IF);
      if (OF->Face() != nullptr && IF->Face() != nullptr) OF->Face()->Assign(*IF->Face());
    }
  }
  FInternalManifold.reset();
}

} // namespace hulvane
