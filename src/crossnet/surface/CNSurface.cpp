/*
 * Turns a list of referenced curves into a patched surface. Generation cuts the curves where
 * others meet them, makes the pieces edges of a manifold, has a finder close loops of edges into
 * faces, computes tangents across the edges and then patches each face. The lists of faces and
 * patches only point into that manifold, so they are emptied before it is cleared and refilled
 * once it is complete. Accessors that hand out generated geometry call Update first, while the
 * extents come straight from the curves. The rest reads and writes the definition as text blocks,
 * keeps collections of surfaces, and turns constraint queries into menu states and actions.
 */
#include "crossnet/surface/CNSurface.h"

#include <algorithm>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "controls/ZtActions.h"
#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetEdge.h"
#include "crossnet/network/CrossnetReferencePoints.h"
#include "crossnet/network/CrossnetSegments.h"
#include "crossnet/network/Manifold.h"
#include "crossnet/surface/CNCrossBoundaryTangent.h"
#include "crossnet/surface/CNBorderSamples.h"
#include "crossnet/surface/CNCoonsBrownPatch.h"
#include "crossnet/surface/CNCoonsGregoryPatch.h"
#include "crossnet/surface/CNCoonsPatch.h"
#include "crossnet/surface/CNPatchComplex.h"
#include "crossnet/surface/CNSubDivisionPatch.h"
#include "crossnet/surface/WaggensPack.h"
#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/ProcessTiming.h"
#include "foundation/VectorArithmetic.h"
#include "foundation/ValueLists.h"
#include "foundation/ZtWinTools.h"
#include "kernel/BSpline.h"
#include "kernel/BSplineClosestPoint.h"
#include "kernel/PolygonList.h"
#include "kernel/PolylineList.h"
#include "kernel/TextBlocks.h"

namespace hulvane {

namespace {

// The next line of a block; a block that ends early is an error rather than empty fields.
std::string SurfaceBlockLine(std::istream& F) {
  std::string Line;
  if (!ReadBlockLine(F, Line)) throw EReadError("TCNSurface.ReadDataFromFile - Unexpected end of file");
  return Line;
}

// T is appended unless it is a segment end or repeats the last value exactly.
void SurfaceAppendSplit(TArray& AParameters, double T, double MinT, double MaxT) {
  // The ends are left out because SplitParameters puts MinT and MaxT back itself. Only the last
  // value is compared, so in 0.2, 0.5, 0.2 the second 0.2 gets through; the sort and sweep in
  // SplitParameters drop it.
  if (T == MinT || T == MaxT) return;
  if (AParameters.Count() > 0 && AParameters.GetValue(AParameters.Count() - 1) == T) return;
  AParameters.Add(T);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TCNSurfaceTopology

TCNSurfaceTopology::TCNSurfaceTopology() : FManifold(std::make_unique<TManifold>()) {}

TCNSurfaceTopology::~TCNSurfaceTopology() = default;

// ---------------------------------------------------------------------------------------------
// TCNSurface

TCNSurface::TCNSurface()
    : FCurves(std::make_unique<TCNCurveReferences>(this)),
      FSurfaces(std::make_unique<TSurfaces>()),
      FFaces(std::make_unique<TCNPatchFaces>()) {
  // The factories must be in place before the first edge is added, since BuildCurvePieces casts
  // what AddEdge returns to TCNEdge without a check.
  SetFactories(*FManifold);
  FSurfaceType.PatchType = sptCubicCoonsBezier;
  FSurfaceType.JoinEdges = false;
  FSurfaceType.BezierEdges = false;
  FSurfaceType.AllowTriangles = true;
  FSurfaceType.PerformRegularSubdivision = true;
  FSurfaceType.PerformIrregularSubdivision = true;
  FSurfaceType.SubdivisionIterations = 0;
  FSurfaceType.LinearEdgeTangents = false;
  FSurfaceType.ForceAverageTwist = false;
  FSurfaceType.AverageTwistTolerance = 0.017453292519943295;
  FSurfaceType.SmoothSplitFaces = true;
}

TCNSurface::~TCNSurface() {
  // The lists only refer to the faces and patches the manifold owns.
  FFaces->Clear();
  FSurfaces->Clear();
  // The manifold belongs to the base class and would otherwise outlive the members of this one; it
  // is emptied while the curves its edges refer to still exist.
  FManifold->Clear();
  FCurves.reset();
}

// Makes the manifold build the surface's own kinds of edge, fin and face, which the unchecked
// casts to TCNEdge rely on. The edge factory keeps a pointer to this surface and reads BezierEdges
// as each edge is made, so a later change of the option reaches only edges made after it, and the
// manifold must not make edges once the surface is gone.
void TCNSurface::SetFactories(TManifold& AManifold) {
  AManifold.SetEdgeFactory([this](TManifold* AM) -> std::unique_ptr<TEdge> {
    auto Edge = std::make_unique<TCNEdge>(AM);
    Edge->SetBezierEdgeShape(FSurfaceType.BezierEdges);
    return Edge;
  });
  AManifold.SetFinFactory([](TManifold* AM, TEdge* E) -> std::unique_ptr<TFin> { return std::make_unique<TCNFin>(AM, E); });
  AManifold.SetFaceFactory([](TManifold* AM) -> std::unique_ptr<TFace> { return std::make_unique<TCNPatchComplex>(AM); });
}

// The returned function holds a bare pointer to this surface, so it must not be called after the
// surface is destroyed.
TTrackInfoEvent TCNSurface::TrackInfoEvent() {
  return [this](const TInfoMessage& AMessage, std::unique_ptr<TObject> AGraphic) { TrackInfo(AMessage, std::move(AGraphic)); };
}

// The flag is set even when GenerateSurface gives up early, so curves that form no surface are not
// worked through again on each access. If generation throws, the flag is left as it was.
void TCNSurface::DoUpdate() {
  GenerateSurface();
  FUpdated = true;
}

void TCNSurface::SetSurfaceType(const TCNSurfaceGenerationOptions& Value) {
  FSurfaceType = Value;
  Change();
}

// Copies the generated manifold along with the definition, unlike AssignDefinition. The two lists
// are emptied first because they point at faces of the manifold about to be replaced, and they are
// refilled from this surface's own copy. FSurfaceType has to be copied before that last step,
// which reads the patch type.
void TCNSurface::Assign(TCNSurface& ASurface) {
  if (&ASurface == this) return;
  FFaces->Clear();
  FSurfaces->Clear();
  FCurves->Assign(*ASurface.FCurves);
  SetName(ASurface.Name());
  FSurfaceType = ASurface.FSurfaceType;
  FUpdated = ASurface.Updated();
  FManifold->Assign(*ASurface.FManifold);
  CollectFacesAndPatches();
}

// Takes over only the curve names and the options and leaves the geometry to be generated. The
// test for self-assignment must come before Clear, which would empty the source as well.
void TCNSurface::AssignDefinition(TCNSurface& ASurface) {
  if (&ASurface == this) return;
  Clear();
  for (int I = 0; I < ASurface.FCurves->Count(); ++I) FCurves->Add(ASurface.FCurves->GetReference(I)->Name());
  SetName(ASurface.Name());
  FSurfaceType = ASurface.FSurfaceType;
  Change();
}

// The lists go before the manifold, so that they never hold pointers to faces already gone.
void TCNSurface::Clear() {
  FFaces->Clear();
  FSurfaces->Clear();
  FManifold->Clear();
  FCurves->Clear();
}

TSurfaces& TCNSurface::Patches() {
  Update();
  return *FSurfaces;
}

// Gathers the polygon lists of faces that have no parametric surface, which Patches leaves out.
// The pointers refer to data the faces hold, so they last only until the surface is generated
// again or cleared.
std::vector<const TPolygonList*> TCNSurface::MeshPatches() {
  Update();
  std::vector<const TPolygonList*> Result;
  for (int I = 0; I < FFaces->Count(); ++I) {
    const TCNPatchFace* F = FFaces->GetFace(I);
    if (F->Surface() == nullptr && F->PolygonRepresentation() != nullptr && F->PolygonRepresentation()->Count() > 0)
      Result.push_back(F->PolygonRepresentation());
  }
  return Result;
}

// The counterpart of MeshPatches for point meshes: faces with a parametric surface are passed
// over, and the caller owns the meshes it receives.
std::vector<std::unique_ptr<TMesh>> TCNSurface::MeshPatchMeshes() {
  Update();
  std::vector<std::unique_ptr<TMesh>> Result;
  for (int I = 0; I < FFaces->Count(); ++I) {
    const TCNPatchFace* F = FFaces->GetFace(I);
    if (F->Surface() != nullptr) continue;
    for (std::unique_ptr<TMesh>& Mesh : F->PatchMeshes()) Result.push_back(std::move(Mesh));
  }
  return Result;
}

TCNPatchFaces& TCNSurface::Faces() {
  Update();
  return *FFaces;
}

// Measured on the curves, not the patches, so it needs no generation and works for a surface that
// could not be generated.
TMaxMin TCNSurface::Size() { return FCurves->Size(); }

void TCNSurface::ResolveReferencesPostCopy() { FCurves->ResolveReferencesPostCopy(); }
void TCNSurface::ResolveReferencesPostPaste() { FCurves->ResolveReferencesPostPaste(); }
void TCNSurface::ValidateReferences() { FCurves->ValidateReferences(); }

void TCNSurface::Draw(IGraphics& View) {
  Update();
  for (TFace* F : FManifold->Faces()) F->Draw(View);
}

void TCNSurface::DrawWithOptions(IGraphics& View, TCNSurfaceDrawOptions Options, double IndicatorLength) {
  Update();
  if (Options.Contains(sdoVertices))
    for (TVertex* V : FManifold->Vertices()) V->Draw(View);
  if (Options.Contains(sdoVertexNormals))
    for (TVertex* V : FManifold->Vertices()) V->DrawVertexNormal(View);
  // Each edge is visited once if at least one edge option is set, and picks out itself which of
  // them to draw.
  if (Options.Contains(sdoEdges) || Options.Contains(sdoEdgeTangents) || Options.Contains(sdoEdgeSurfaceTangents) ||
      Options.Contains(sdoEdgeSurfaceNormals))
    for (TEdge* E : FManifold->Edges())
      if (auto* CE = dynamic_cast<TCNEdge*>(E)) CE->DrawWithOptions(View, Options, IndicatorLength);
  static constexpr TCNSurfaceDrawOption FaceOptions[] = {
      sdoGlobalFacePolygons, sdoSurfaces,          sdoSurfacePolygons,      sdoSurfaceNormals,  sdoLocalEdges,
      sdoLocalEdgeTangents,  sdoLocalEdgeDerivatives, sdoLocalEdgeNormals, sdoLocalFacePolygons};
  if (std::any_of(std::begin(FaceOptions), std::end(FaceOptions), [&](auto O) { return Options.Contains(O); }))
    for (TFace* F : FManifold->Faces())
      if (auto* PF = dynamic_cast<TCNPatchFace*>(F)) PF->DrawWithOptions(View, Options, IndicatorLength);
}

// Update has to run first, as it also settles the patch count handed to each face.
void TCNSurface::Parameters(TPolylineList& APolylineList) {
  Update();
  for (TFace* F : FManifold->Faces())
    if (auto* PF = dynamic_cast<TCNPatchFace*>(F)) PF->Parameters(APolylineList, FSurfaces->Count());
}

void TCNSurface::Outline(TPolylineList& APolylineList) {
  Update();
  for (TEdge* E : FManifold->Edges())
    if (auto* CE = dynamic_cast<TCNEdge*>(E)) APolylineList.Add(CE->Position().BSpline().ResultLine());
}

void TCNSurface::Polygons(TPolygonList& APolygonList, TDigitisationQuality Quality) {
  Update();
  for (TFace* F : FManifold->Faces())
    if (auto* PF = dynamic_cast<TCNPatchFace*>(F)) PF->Polygons(APolygonList, Quality);
}

// ---------------------------------------------------------------------------------------------
// Generation

namespace {

// The stretch of a curve piece of the surface's manifold that one patched face (or one piece of a
// split face) borders, in the piece's parameters, and the steps its tessellation samples it in
// (0: as many as the tessellation asked for has).
struct TCNBorderStretch {
  TCNPatchFace* Face;
  // In the parameters of the manifold edge's curve, with Lo not above Hi whichever way the
  // bordering piece runs.
  double Lo, Hi;
  int Count;
};

// Whether the face's tessellation samples its sides evenly (as the border runs assume), and in
// how many steps.
bool BorderStretchCount(const TCNPatchFace& AFace, int& ACount) {
  TSurface* S = AFace.Surface();
  ACount = 0;
  if (dynamic_cast<TCNCoonsGregoryPatch*>(S) != nullptr || dynamic_cast<TCNCoonsBrownPatch*>(S) != nullptr) return true;
  // The answer depends on a flag that GenerateSurface may switch on after patching, which is one
  // reason why AssignBorderRuns comes after that switch.
  if (auto* B = dynamic_cast<TCNBezierCoonsSurface*>(S)) return B->SampleEvenly();
  if (S == nullptr && AFace.NPatch() != nullptr) {
    // An n-sided patch of a new surface samples its sides as a surface does at each quality.
    ACount = AFace.NPatchFollowsQuality() ? 0 : TCNPatchFace::NPatchSideDensity();
    return true;
  }
  return false;
}

// The stretches the faces on one side of an edge border: the face itself, or the pieces of a
// split face whose sides lie on the edge's curve within its range. Empty when some face there does
// not sample evenly.
std::vector<TCNBorderStretch> BorderStretches(TFin* AFin, TCNEdge& AEdge) {
  // A null fin, a fin without a face and a boundary face all give an empty result, which makes
  // AssignBorderRuns skip the edge.
  auto* Face = AFin != nullptr ? dynamic_cast<TCNPatchComplex*>(AFin->Face()) : nullptr;
  if (Face == nullptr || Face->Boundary()) return {};
  TBSpline& Curve = AEdge.Position().BSpline();
  std::vector<TCNBorderStretch> Result;
  int Count = 0;
  // A face that was not split borders the whole curve, so its one stretch is the full parameter
  // range.
  if (Face->InternalManifold() == nullptr) {
    if (!BorderStretchCount(*Face, Count)) return {};
    Result.push_back({Face, Curve.MinT(), Curve.MaxT(), Count});
    return Result;
  }
  // The tolerance grows with the curve but never falls below 1e-7: a curve whose extents have a
  // diagonal of 500 allows 5e-5, one of 0.1 still allows 1e-7.
  const double Tolerance = 1e-7 * std::max(1.0, vecmath::Len(Curve.Size().Extents()));
  // Finds the curve point closest to P, leaves its parameter in T, and tells whether P lies on the
  // curve within the tolerance.
  auto Place = [&](const TMVector& P, double& T) {
    return vecmath::Len(vecmath::Sub(BSplineClosestPoint(Curve, P, T), P)) <= Tolerance;
  };
  for (TEdge* E : Face->InternalManifold()->Edges()) {
    auto* IE = dynamic_cast<TCNEdge*>(E);
    if (IE == nullptr || IE->CNCurve() != AEdge.CNCurve() || E->Fin1() == nullptr || E->Fin2() == nullptr) continue;
    double T1 = 0, T2 = 0, TM = 0;
    TCNBSpline& Own = IE->Position();
    // Both ends and the middle must lie on the curve. The ends alone would also accept an inner
    // edge that starts and finishes on the curve but leaves it in between.
    if (!Place(E->Fin1()->Vertex()->Position(), T1) || !Place(E->Fin2()->Vertex()->Position(), T2) ||
        !Place(Own.Ft(0.5 * (Own.MinT() + Own.MaxT())), TM))
      continue;
    // One side of an inner edge on the rim is the inner manifold's boundary face; the fin on the
    // other side leads to the piece. The qualified call uses the base class's own test instead of
    // an override.
    TFin* Inner = E->Fin1()->Face() != nullptr && !E->Fin1()->Face()->TFace::Boundary() ? E->Fin1() : E->Fin2();
    auto* Piece = dynamic_cast<TCNPatchFace*>(Inner->Face());
    if (Piece == nullptr || Piece->TFace::Boundary()) continue;
    // A single piece that does not sample evenly discards the whole side, including the stretches
    // already gathered, because the runs could not be matched along all of it.
    if (!BorderStretchCount(*Piece, Count)) return {};
    // The inner edge may run against the curve: ends found at 0.7 and 0.2 are stored as 0.2 to
    // 0.7.
    Result.push_back({Piece, std::min(T1, T2), std::max(T1, T2), Count});
  }
  return Result;
}

// Where a split face's pieces border a stretch of a curve the face across borders otherwise (the
// split added a vertex partway along it), each side's tessellation takes the other's samples of
// the curve too (see CNBorderSamples.h), so that they meet point for point.
void AssignBorderRuns(TManifold& AManifold) {
  // Runs are gathered per face over all edges and handed over once at the end, since a face can
  // border several curves that need them.
  std::map<TCNPatchFace*, TCNBorderRuns> Runs;
  for (TEdge* E : AManifold.Edges()) {
    auto* CE = dynamic_cast<TCNEdge*>(E);
    if (CE == nullptr || CE->CNCurve() == nullptr || E->Fin1() == nullptr || E->Fin2() == nullptr) continue;
    auto Split = [](TFin* F) {
      auto* C = F->Face() != nullptr ? dynamic_cast<TCNPatchComplex*>(F->Face()) : nullptr;
      return C != nullptr && C->InternalManifold() != nullptr;
    };
    // Two unsplit faces both border the whole curve, so neither has samples to take from the
    // other.
    if (!Split(E->Fin1()) && !Split(E->Fin2())) continue;
    const std::vector<TCNBorderStretch> A = BorderStretches(E->Fin1(), *CE);
    const std::vector<TCNBorderStretch> B = BorderStretches(E->Fin2(), *CE);
    if (A.empty() || B.empty()) continue;
    TBSpline& Curve = CE->Position().BSpline();
    const double Range = Curve.MaxT() - Curve.MinT();
    // Each face gets one copy of the curve per edge, made on first use and shared by its runs
    // there. The shared pointer keeps the copy alive after this function returns.
    std::map<TCNPatchFace*, std::shared_ptr<TBSpline>> Copies;
    auto CurveFor = [&](TCNPatchFace* F) {
      std::shared_ptr<TBSpline>& C = Copies[F];
      if (!C) {
        C = Curve.Copy();
        C->CalcKnot();
      }
      return C;
    };
    // Each piece on one side is paired with each on the other. With one stretch 0 to 1 facing
    // pieces 0 to 0.4 and 0.4 to 1, both pairs count: the undivided face receives two runs and
    // each piece receives one.
    for (const TCNBorderStretch& SA : A)
      for (const TCNBorderStretch& SB : B) {
        // Stretches that merely touch are no pair: 0 to 0.5 and 0.5 to 1 overlap by 0. The limits
        // scale with the parameter range, so they hold for a curve of any parametrisation.
        if (std::min(SA.Hi, SB.Hi) - std::max(SA.Lo, SB.Lo) <= 1e-9 * Range) continue;
        // Equal stretches have the same ends, so there is no vertex partway along to make up for.
        if (std::fabs(SA.Lo - SB.Lo) <= 1e-12 * Range && std::fabs(SA.Hi - SB.Hi) <= 1e-12 * Range) continue;
        // A run names the other side's stretch and step count first, then the receiving face's own
        // stretch; the next line swaps the roles.
        Runs[SA.Face].push_back({CurveFor(SA.Face), SB.Lo, SB.Hi, SB.Count, SA.Lo, SA.Hi});
        Runs[SB.Face].push_back({CurveFor(SB.Face), SA.Lo, SA.Hi, SA.Count, SB.Lo, SB.Hi});
      }
  }
  for (auto& [Face, FaceRuns] : Runs) Face->SetBorderRuns(std::move(FaceRuns));
}

} // namespace

// Runs the whole generation from curves to patches. Each early return leaves FSurfaceGenerated
// false and both lists empty, though the manifold may already hold edges or faces; messages tell
// the user why.
void TCNSurface::GenerateSurface() {
  GlobalConsole->Writeln(Format("[%s] Begin Generating Surface: %s", TimeOfDayText(), Name()));
  const uint32_t Start = TProcessTiming::Now();
  ClearInfo(this);
  FFaces->Clear();
  FSurfaces->Clear();
  FSurfaceGenerated = false;
  FManifold->Clear();

  BuildCurvePieces(*FManifold);
  // Counts the pieces left once dangling ones are gone, not the curves: three open curves that
  // meet nowhere lose all their pieces and stop here.
  if (FManifold->Edges().Count() < 3) {
    TCNNode::TrackInfo("Atleast three curves/edges are required to generate a surface");
    return;
  }

  FRequestTopologyCheck = false;
  {
    TWaggensPack Finder;
    // A piece that bounds no face is lost to the surface: the user is told which, as for a
    // dangling piece.
    Finder.OnEdgeDropped = [this](TEdge* E) { ReportIgnoredEdge(*static_cast<TCNEdge*>(E)); };
    // GenerateManifold returns true when it fails, so this branch is the error path; the flag it
    // sets was reset just before the search.
    if (Finder.GenerateManifold(*FManifold, true)) {
      FRequestTopologyCheck = true;
      TCNNode::TrackInfo("Waggenspack Failed");
      return;
    }
  }
  if (FManifold->Faces().Count() == 0) {
    TCNNode::TrackInfo("Atleast three curves/edges are required to generate a surface");
    return;
  }

  const TTrackInfoEvent Sink = TrackInfoEvent();
  // Tangents make and drop no edges: the curves' edges are gathered once.
  const auto EdgesByCurve = CrossBoundaryEdgesByCurve(*FManifold);
  // Used for a curve without an entry in the map, for example one whose pieces were all dropped.
  // It is declared outside the loop because its address is passed to Generate.
  const std::vector<TCNEdge*> NoEdges;
  for (int I = 0; I < FCurves->Count(); ++I) {
    TCNCurve* Curve = FCurves->GetCurve(I);
    if (Curve == nullptr) continue;
    const auto Edges = EdgesByCurve.find(Curve);
    TCNCrossBoundaryTangent Tangents;
    Tangents.SetCarryAlongCurve(FSurfaceType.SmoothSplitFaces);
    Tangents.Generate(Curve, *FManifold, FSurfaceType.LinearEdgeTangents, Sink,
                      Edges != EdgesByCurve.end() ? &Edges->second : &NoEdges);
    // One curve whose tangents fail ends the generation before any face is patched, since the
    // patches are built on those tangents.
    if (Tangents.Failed()) return;
  }

  std::vector<TCNPatchFace*> Faces;
  for (TFace* F : FManifold->Faces())
    if (auto* PF = dynamic_cast<TCNPatchFace*>(F)) Faces.push_back(PF);
  // With smooth joins, triangles and split faces take the Coons-Gregory construction (see
  // TCNPatchComplex), and so do the quads beside them: the bicubic blend's derivative across a
  // side is not the one the Coons-Gregory patch across it takes from the curves.
  TCNSurfaceGenerationOptions BesideOptions = FSurfaceType;
  // Only the cubic Coons-Bezier choice mixes constructions; with another patch type all faces keep
  // the chosen options.
  const bool Smooth = FSurfaceType.SmoothSplitFaces && FSurfaceType.PatchType == sptCubicCoonsBezier;
  if (Smooth) {
    BesideOptions.PatchType = sptCoonsGregory;
    BesideOptions.ForceAverageTwist = false;
  }
  // True for a four-sided face with a neighbour across some side that is a real face and does not
  // have four sides. A triangle itself gives false and is processed with the unchanged options.
  auto BesideTriangleOrSplitFace = [](TCNPatchFace& AFace) {
    if (AFace.Count() != 4) return false;
    for (TFin* Fin : AFace.Fins()) {
      TEdge* E = Fin->Edge();
      // The fin on the other side of the same edge; its face is the neighbour. An edge with one
      // fin only has none and is passed over.
      TFin* Other = E == nullptr ? nullptr : (E->Fin1() == Fin ? E->Fin2() : E->Fin1());
      TFace* Neighbour = Other == nullptr ? nullptr : Other->Face();
      if (Neighbour != nullptr && Neighbour != &AFace && !Neighbour->TFace::Boundary() && !Neighbour->Boundary() &&
          Neighbour->Count() != 4)
        return true;
    }
    return false;
  };
  for (TCNPatchFace* PF : Faces) {
    // One face that cannot be patched leaves the others their patches; the message names why.
    try {
      PF->Process(Smooth && BesideTriangleOrSplitFace(*PF) ? BesideOptions : FSurfaceType, Sink);
    } catch (const std::exception& E) {
      TCNNode::TrackInfo(E.what());
    }
  }
  if (Smooth) {
    // The bicubic patches left beside Coons-Gregory ones sample as those do (evenly): a plane
    // through a curve that both tessellate would otherwise cut two lines whose points interleave.
    bool AnyCoonsGregory = false;
    // One quad beside a face of another count is enough to switch all bicubic patches of the
    // surface, not just those next to it.
    for (TCNPatchFace* PF : Faces) AnyCoonsGregory = AnyCoonsGregory || BesideTriangleOrSplitFace(*PF);
    if (AnyCoonsGregory)
      for (TCNPatchFace* PF : Faces)
        if (auto* Blend = dynamic_cast<TCNBezierCoonsSurface*>(PF->Surface())) Blend->SetSampleEvenly(true);
  }
  // Needs the finished patches and the even-sampling flags set above, because both decide which
  // faces can exchange samples.
  AssignBorderRuns(*FManifold);
  CollectFacesAndPatches();

  FSurfaceGenerated = true;
  const uint32_t Elapsed = TProcessTiming::Now() - Start;
  GlobalConsole->Writeln(Format("[%s] End Generating Surface: %s", TimeOfDayText(), Name()));
  GlobalConsole->Writeln(Format("Surface %s generated in %d msec", Name(), static_cast<int>(Elapsed)));
}

// Rebuilds both lists from the manifold. With subdivision chosen the patch list stays empty and
// only the faces are listed; otherwise a face without a parametric surface is left out of the
// patches and reached through MeshPatches.
void TCNSurface::CollectFacesAndPatches() {
  FSurfaces->Clear();
  FFaces->Clear();
  for (TFace* F : FManifold->Faces())
    if (auto* PF = dynamic_cast<TCNPatchFace*>(F)) PF->CollectFaces(*FFaces);
  if (FSurfaceType.PatchType == sptSubdivision) return;
  for (int I = 0; I < FFaces->Count(); ++I)
    if (TSurface* S = FFaces->GetFace(I)->Surface()) FSurfaces->Add(S);
}

namespace {
// The surface's curves, asked once for every point a curve holds on another: a lookup instead of a
// walk along the list, which made cutting the curves grow with the square of their number.
class TCNIndexedNodes : public TCNNodeList {
public:
  // The index is taken once, so it holds only while the curve list stays unchanged. As emplace
  // keeps an existing entry, a curve listed at 1 and 4 is found at 1, which PointsOnCurves uses to
  // skip the repeat.
  explicit TCNIndexedNodes(TCNNodes& ANodes) {
    for (int I = 0; I < ANodes.Count(); ++I) {
      TCNNode* N = ANodes.GetNode(I);
      Add(N);
      FFirst.emplace(N, I);
    }
  }
  using TCNNodes::IndexOf;
  int IndexOf(const TCNNode* ANode) override {
    const auto It = FFirst.find(ANode);
    return It == FFirst.end() ? -1 : It->second;
  }

private:
  std::unordered_map<const TCNNode*, int> FFirst;
};
} // namespace

// Maps each host curve to the addresses on it where points of the surface's curves sit. Going over
// all points once and looking hosts up spares SplitParameters a search through the other curves
// for each segment.
std::unordered_map<const TCNCurve*, std::vector<TCNBeadAddress>> TCNSurface::PointsOnCurves(TCNNodes& ASurfaceCurves) {
  std::unordered_map<const TCNCurve*, std::vector<TCNBeadAddress>> Result;
  for (int I = 0; I < FCurves->Count(); ++I) {
    TCNCurve* E = FCurves->GetCurve(I);
    // A curve listed twice is read once.
    if (E == nullptr || ASurfaceCurves.IndexOf(E) != I) continue;
    for (int P = 0; P < E->Count(); ++P) {
      auto* R = dynamic_cast<TCNCurveReferencePoint*>(E->GetPoint(P));
      if (R == nullptr) continue;
      TCNCurve* Host = R->ReferencedCurve();
      // A point that a curve holds on itself is not recorded here as a cut.
      if (Host == nullptr || Host == E) continue;
      if (ASurfaceCurves.IndexOf(Host) < 0) {
        // A surface curve that ends on a vertex of an intermediate curve splits the curve on
        // which that vertex is a bead, where the bead sits.
        auto* Vertex = dynamic_cast<TCNPointIndexReference*>(R);
        auto* Bead = Vertex != nullptr ? dynamic_cast<TCNBead*>(Vertex->ReferencedPoint()) : nullptr;
        // The bead's own curve need not belong to the surface either; such an entry does no harm,
        // as BuildCurvePieces looks up only curves it lists.
        if (Bead != nullptr && Bead->ReferencedCurve() != nullptr && Bead->ReferencedCurve() != Host)
          Result[Bead->ReferencedCurve()].push_back(Bead->BeadAddress());
        continue;
      }
      Result[Host].push_back(R->BeadAddress());
    }
  }
  return Result;
}

// Collects the parameters at which one segment is cut, sorted, without repeats and with both ends.
// On a segment from 0 to 1 with points at 0.6, 0.25 and 0.6 the result is 0, 0.25, 0.6, 1, which
// makes three pieces.
void TCNSurface::SplitParameters(TCNCurve& ACurve, int ASegmentIndex, const std::vector<TCNBeadAddress>* APointsOn,
                                 TCNNodes& ASurfaceCurves, TArray& AParameters) {
  TCNSegment* Segment = ACurve.Segments().GetSegment(ASegmentIndex);
  const double MinT = Segment->MinT();
  const double MaxT = Segment->MaxT();
  if (APointsOn)
    for (const TCNBeadAddress& A : *APointsOn)
      if (A.SegmentIndex == ASegmentIndex) SurfaceAppendSplit(AParameters, A.T, MinT, MaxT);
  Segment->SubDivisions(AParameters, &ASurfaceCurves);
  AParameters.Sort();
  // Walks from the back so that a deletion does not shift values still to be compared. Only exact
  // repeats go; nearly equal values remain, and the vertex lookup in BuildCurvePieces drops a
  // piece whose ends fall on one vertex.
  for (int I = AParameters.Count() - 1; I > 0; --I)
    if (AParameters.GetValue(I) == AParameters.GetValue(I - 1)) AParameters.Delete(I);
  // The end is inserted only if missing. An empty list is caught by the first test, and after this
  // line the list has at least one value, so reading the last one below is valid.
  if (AParameters.Count() == 0 || AParameters.GetValue(0) > MinT) AParameters.Insert(0, MinT);
  if (MaxT > AParameters.GetValue(AParameters.Count() - 1)) AParameters.Add(MaxT);
}

// Fills the manifold with one edge per curve piece, joined at shared vertices; no faces are made
// yet. Bringing all curves up to date comes first, in a pass of its own, because the cuts on one
// curve are read from points of the others.
void TCNSurface::BuildCurvePieces(TManifold& AManifold) {
  for (int I = 0; I < FCurves->Count(); ++I)
    if (TCNCurve* Curve = FCurves->GetCurve(I)) Curve->Update();
  TCNIndexedNodes SurfaceCurves(*FCurves);
  const auto PointsOn = PointsOnCurves(SurfaceCurves);
  TVertexLocator Locator(AManifold.Vertices());
  // Returns the vertex already at a place or makes one, so that pieces of different curves meeting
  // there share it. A new vertex must also go into the locator, or the next piece ending there
  // would make a second one and the loop would stay open.
  const auto VertexAt = [&](const TMVector& P) {
    TVertex* V = Locator.Find(P);
    if (V == nullptr) {
      V = AManifold.AddVertex(P);
      Locator.Add(V);
    }
    return V;
  };
  for (int I = 0; I < FCurves->Count(); ++I) {
    TCNCurve* Curve = FCurves->GetCurve(I);
    if (Curve == nullptr) continue;
    const auto On = PointsOn.find(Curve);
    for (int S = 0; S < Curve->Segments().Count(); ++S) {
      TArray Parameters;
      SplitParameters(*Curve, S, On != PointsOn.end() ? &On->second : nullptr, SurfaceCurves, Parameters);
      TCNSegment* Segment = Curve->Segments().GetSegment(S);
      for (int K = 0; K + 1 < Parameters.Count(); ++K) {
        const double T0 = Parameters.GetValue(K);
        const double T1 = Parameters.GetValue(K + 1);
        const TMVector P0 = Segment->Ft(T0);
        const TMVector P1 = Segment->Ft(T1);
        TVertex* V0 = VertexAt(P0);
        TVertex* V1 = VertexAt(P1);
        // A piece that starts and ends on one vertex, such as an uncut closed curve, makes no
        // edge. A vertex created for it may be left without edges; RemoveDanglingEdges clears that
        // away.
        if (V0 == V1) continue;
        auto* Edge = static_cast<TCNEdge*>(AManifold.AddEdge(V0, V1));
        Edge->SetCNCurve(Curve);
        // The two addresses tie the edge to its stretch of the curve, in the same order as its
        // vertices: the first belongs to V0 and the second to V1.
        Edge->SetBead1(MakeBeadAddress(S, T0));
        Edge->SetBead2(MakeBeadAddress(S, T1));
      }
    }
  }
  RemoveDanglingEdges(AManifold);
}

// Must be called while the edge still exists, because its ends, curve name and shape are read
// here. The graphic is a copy, so the message can outlast the edge.
void TCNSurface::ReportIgnoredEdge(TCNEdge& AEdge) {
  const TMVector A = AEdge.Fin1()->Position();
  const TMVector B = AEdge.Fin2()->Position();
  TInfoMessage Message;
  Message.Caption = Format("%s ignored between [%0.3f, %0.3f, %0.3f] - [%0.3f, %0.3f, %0.3f]",
                           AEdge.CNCurve() != nullptr ? AEdge.CNCurve()->Name() : std::string(), A.X, A.Y, A.Z, B.X,
                           B.Y, B.Z);
  TMaxMin Box;
  // The box is emptied before points are added, so that the extents cover just the two ends.
  Box.Clear();
  Box.Add(A);
  Box.Add(B);
  Message.SetExtents(Box);
  std::unique_ptr<TObject> Graphic = AEdge.Position().BSpline().Copy();
  TrackInfo(Message, std::move(Graphic));
}

// Strips edges with a free end until none is left, since such an edge cannot bound a face.
// Removing one can free the next: for a tail A-B-C hanging from a loop at C, A goes with A-B, then
// B with B-C, and C stays. On return each remaining vertex has at least two edges.
void TCNSurface::RemoveDanglingEdges(TManifold& AManifold) {
  bool Removed = true;
  while (Removed) {
    Removed = false;
    for (int I = AManifold.Vertices().Count() - 1; I >= 0; --I) {
      TVertex* V = AManifold.Vertices().GetVertex(I);
      if (V->Count() == 1) {
        ReportIgnoredEdge(*static_cast<TCNEdge*>(V->GetEdge(0)));
        AManifold.DeleteVertex(V);
        Removed = true;
        // The search starts again after each removal, because the vertex list and the edge counts
        // have changed.
        break;
      }
      if (V->Count() == 0) AManifold.DeleteVertex(V);
    }
  }
}

// Gives the curve pieces as they stand before faces are sought. They are built in a manifold of
// their own, so the surface's faces and patches stay untouched, though dangling pieces are
// reported as during generation.
void TCNSurface::ExtractInitialManifold(TManifold& AManifold) {
  TManifold Pieces;
  SetFactories(Pieces);
  BuildCurvePieces(Pieces);
  AManifold.Assign(Pieces);
}

// The lists may refer to pieces inside the inner manifolds being removed, so they are collected
// afresh afterwards.
void TCNSurface::RemoveSubManifolds() {
  std::vector<TCNPatchComplex*> Complexes;
  for (TFace* F : FManifold->Faces())
    if (auto* C = dynamic_cast<TCNPatchComplex*>(F)) Complexes.push_back(C);
  for (TCNPatchComplex* C : Complexes) C->RemoveSubManifolds();
  CollectFacesAndPatches();
}

// ---------------------------------------------------------------------------------------------
// Files

void TCNSurface::WriteDataToFile(std::ostream& F) {
  // ReadDataFromFile takes these lines by position, so the two must change together: name,
  // options, number of curves, then one name per line.
  F << "Name=" << Name() << "\n";
  F << "Options=" << SurfaceGenerationOptionsToString(FSurfaceType) << "\n";
  F << "NumCurves=" << FCurves->Count() << "\n";
  for (int I = 0; I < FCurves->Count(); ++I) F << FCurves->GetReference(I)->Name() << "\n";
}

void TCNSurface::ReadDataFromFile(std::istream& F) {
  SetName(BlockFieldText(SurfaceBlockLine(F)));
  std::string Line = SurfaceBlockLine(F);
  // The options line may be absent; the line just read is then already the curve count.
  if (Line.find("Options") != std::string::npos) {
    // Parsed into a copy, so that a refused value leaves the surface's options as they were.
    TCNSurfaceGenerationOptions Options = FSurfaceType;
    StringToSurfaceGenerationOptions(BlockFieldText(Line), Options);
    // More steps than a patch takes would be spent as its most, at the cost of the most: a number
    // no writer gives is refused before anything is generated.
    if (Options.SubdivisionIterations > CNSubDivisionMaxIterations)
      throw EReadError(Format("TCNSurface.ReadDataFromFile - %d subdivision iterations, more than %d",
                              Options.SubdivisionIterations, CNSubDivisionMaxIterations));
    FSurfaceType = Options;
    Line = SurfaceBlockLine(F);
  }
  const int Count = StrToInt(BlockFieldValue(Line));
  // The curves are added by name. If the block ends before the stated count, SurfaceBlockLine
  // raises, with the names read so far already added.
  for (int I = 0; I < Count; ++I) FCurves->Add(SurfaceBlockLine(F));
}

void TCNSurface::SaveToFile(const std::string& FileName) {
  std::ofstream F = CreateBlockFile(FileName);
  // The curves' blocks precede that of the surface that names them. A reference that resolves to
  // no curve gets no block, yet its name is still written with the surface.
  for (int I = 0; I < FCurves->Count(); ++I)
    if (TCNCurve* Curve = FCurves->GetCurve(I)) {
      F << "[" << Curve->ClassName() << "]\n";
      Curve->WriteDataToFile(F);
      F << "\n";
    }
  F << "[" << ClassName() << "]\n";
  WriteDataToFile(F);
  F << "\n";
  FinishBlockFile(F, FileName);
}

// ---------------------------------------------------------------------------------------------
// Collections

TCNSurface* TCNSurfaceReferences::GetSurface(int Index) { return dynamic_cast<TCNSurface*>(GetNode(Index)); }

TCNSurface* TCNSurfaceReferences::GetSurfaceByName(const std::string& AName) {
  const int Index = IndexOf(AName);
  return Index < 0 ? nullptr : GetSurface(Index);
}

// Nodes that are not surfaces are skipped. The box is cleared first, and with no surface in the
// list it is returned in that empty state.
TMaxMin TCNSurfaceReferences::Size() {
  TMaxMin Result;
  Result.Clear();
  for (int I = 0; I < Count(); ++I)
    if (TCNSurface* S = GetSurface(I)) Result.Add(S->Size());
  return Result;
}

TCNNode* TCNSurfaces::GetNode(int Index) {
  if (Index < 0 || Index >= Count()) throw Exception(Format("List index out of bounds (%d)", Index));
  return FList[static_cast<size_t>(Index)];
}

void TCNSurfaces::Delete(int Index) {
  // Called only for its range check, which raises before the erase could be given an invalid
  // position.
  GetNode(Index);
  FList.erase(FList.begin() + Index);
}

// Takes the pointer off the list without destroying the surface; one that is not listed changes
// nothing.
void TCNSurfaces::Delete(TCNSurface* ASurface) {
  auto It = std::find(FList.begin(), FList.end(), ASurface);
  if (It != FList.end()) FList.erase(It);
}

TCNSurface* TCNSurfaces::GetSurface(int Index) { return dynamic_cast<TCNSurface*>(GetNode(Index)); }

TCNSurface* TCNSurfaces::GetSurfaceByName(const std::string& AName) {
  const int Index = IndexOf(AName);
  return Index < 0 ? nullptr : GetSurface(Index);
}

TMaxMin TCNSurfaces::Size() {
  TMaxMin Result;
  Result.Clear();
  for (TCNNode* N : FList)
    if (auto* S = dynamic_cast<TCNSurface*>(N)) Result.Add(S->Size());
  return Result;
}

// ---------------------------------------------------------------------------------------------
// Constraint commands

TCNConstraintMenuState ConstraintMenuState(TCNConstraintQuery AQuery) {
  // The second value is set only when the constraint is already applied, the same condition
  // AddConstraintContextAction passes as its last argument. A constraint that cannot be applied
  // falls through to both values false.
  switch (AQuery) {
    case csqCanApply: return {true, false};
    case csqAlready: return {true, true};
    case csqCannotApply: break;
  }
  return {false, false};
}

TZtAction* AddConstraintContextAction(TCNConstraintQuery AQuery, const std::string& ACaption, int32_t AImageIndex,
                                      TZtContextActions& AActions, std::function<void(TObject* Sender)> AEvent) {
  // Nothing is added for a constraint that cannot be applied, so a caller that uses the returned
  // action has to allow for null.
  if (AQuery == csqCannotApply) return nullptr;
  return AActions.Add(ACaption, AImageIndex, std::move(AEvent), AQuery == csqAlready);
}

} // namespace hulvane
