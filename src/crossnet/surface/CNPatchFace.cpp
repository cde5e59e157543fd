/*
 * Turns a face of the network into a drawable patch and hands out its polygons, meshes and
 * drawings. Process clears the old result, then fills one of three holders: a surface, an n-sided
 * patch or a subdivision patch. Draw, Parameters and Polygons use the first holder that is set, in
 * that order. Some surfaces read the face's patch edges for as long as they live, so those edges
 * stay; the others hold their own control points, and the edges are released and rebuilt by
 * PatchEdges on demand. Border runs must be set after Process, which drops them.
 */
#include "crossnet/surface/CNPatchFace.h"

#include <algorithm>

#include <string>
#include <vector>

#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetEdge.h"
#include "crossnet/surface/CNCoonsBrownPatch.h"
#include "crossnet/surface/CNCoonsGregoryPatch.h"
#include "crossnet/surface/CNCoonsPatch.h"
#include "crossnet/surface/GeometryFile.h"
#include "crossnet/surface/NPatch.h"
#include "foundation/Exception.h"
#include "foundation/VectorArithmetic.h"
#include "kernel/BSplineSurface.h"
#include "kernel/GregorySurface.h"
#include "kernel/PolygonList.h"
#include "kernel/PolylineList.h"

namespace hulvane {

namespace {

// A copy of the surfaces that can be copied on their own (not the ones over patch edges).
std::unique_ptr<TSurface> PatchFaceCopyOfSurface(const TSurface* ASurface) {
  // A null pointer fails all three casts and comes back as null. Assign relies on this when the
  // source face has no surface.
  if (const auto* C = dynamic_cast<const TCNBezierCoonsSurface*>(ASurface)) return C->CopySampled();
  if (const auto* B = dynamic_cast<const TBSplineSurface*>(ASurface)) return B->Copy();
  if (const auto* G = dynamic_cast<const TGregorySurface*>(ASurface)) return G->Copy();
  return nullptr;
}

// The patch of the four-sided kinds whose surface keeps no reference to the edges.
std::unique_ptr<TSurface> PatchFaceBuildOwnSurface(TCNPatchEdges& AEdges, TCNSurfacePatchType AType) {
  // AEdges is not const because the builders bring opposite sides to a common order and knot
  // vector in place. PatchEdges calls this just for that side effect.
  switch (AType) {
    case sptLinearCoonsBezier: return MakeBezierCoonsPatch(AEdges, ptBiLinear);
    case sptCubicCoonsBezier: return MakeBezierCoonsPatch(AEdges, ptBiCubic);
    case sptCoons: return MakeCoonsPatch(AEdges);
    case sptGregory: return MakeGregoryPatch(AEdges);
    default: throw Exception("TCNPatchFace - The patch type keeps its edges and has no surface of its own");
  }
}

// An edge of another kind, or one lying on no curve, does not count as boundary, so a single
// internal cut keeps the face a patch.
bool PatchFaceBoundaryEdge(const TEdge* AEdge) {
  const auto* E = dynamic_cast<const TCNEdge*>(AEdge);
  return E != nullptr && E->CNCurve() != nullptr && E->CNCurve()->CurveOptions().Contains(coSurfaceBoundary);
}

} // namespace

TCNPatchFace::TCNPatchFace(TManifold* AManifold)
    : TSurfaceFace(AManifold) {}

TCNPatchFace::~TCNPatchFace() {
  // The surfaces over the patch edges read them: they go first.
  ClearRepresentations();
}

// The coarser subdivisions are a cache that belongs to FSubDivisionPatch and must go with it. The
// patch edges and FEdgesLetGo are left alone; Process and Assign reset the latter themselves.
void TCNPatchFace::ClearRepresentations() {
  FNPatchBorderRuns.clear();
  FSurfaceRepresentation.reset();
  FNPatchRepresentation.reset();
  FSubDivisionPatch.reset();
  FCoarserSubDivisions.clear();
  FPolygonRepresentation.reset();
}

bool TCNPatchFace::Boundary() const {
  if (TSurfaceFace::Boundary()) return true;
  // Without this test a face with no fins would pass the loop below unchecked and count as
  // boundary.
  if (Count() == 0) return false;
  for (const TFin* F : Fins())
    if (!PatchFaceBoundaryEdge(F->Edge())) return false;
  return true;
}

// The caller keeps ownership of Value: the face stores a copy. A surface over patch edges cannot
// be copied on its own, so passing one leaves the present surface in place.
void TCNPatchFace::SetSurface(TSurface* Value) {
  if (Value == FSurfaceRepresentation.get()) return;
  if (Value == nullptr) {
    FSurfaceRepresentation.reset();
    return;
  }
  if (auto Copy = PatchFaceCopyOfSurface(Value)) FSurfaceRepresentation = std::move(Copy);
}

// Takes ownership without copying. The other representations stay, but Draw and Polygons prefer
// the surface to them.
void TCNPatchFace::SetSurface(std::unique_ptr<TSurface> Value) { FSurfaceRepresentation = std::move(Value); }

// With no listener it returns before the face's box is computed.
void TCNPatchFace::Report(const TTrackInfoEvent& ATrackInfo, const std::string& ACaption) const {
  if (!ATrackInfo) return;
  TInfoMessage Message;
  Message.Caption = ACaption;
  Message.SetExtents(Size());
  ATrackInfo(Message, nullptr);
}

// A missing builder is reported, while a foreign fin or a builder that returns nothing ends
// quietly. In each case the face is left without a patch, as Process has already cleared the old
// one.
void TCNPatchFace::BuildNPatch(const TCNNPatchBuilder& ABuilder, const char* AName, const TTrackInfoEvent& ATrackInfo) {
  if (!ABuilder) {
    Report(ATrackInfo, std::string(AName) + " is not available");
    return;
  }
  // Only faces whose loop is made of network fins carry the tangent curves the patches need.
  for (const TFin* F : Fins())
    if (dynamic_cast<const TCNFin*>(F) == nullptr) return;
  // A new surface (one with smooth joins) keeps the creases its corners force near them.
  std::unique_ptr<TFootprintNPatch> Patch = ABuilder(*this, FNPatchFollowsQuality);
  if (!Patch) return;
  // The polygons have to be taken before the next line moves the patch away.
  FPolygonRepresentation = Patch->Polygons();
  FNPatchRepresentation = std::move(Patch);
}

// The step count given here comes back through Iterations(), which Polygons uses as the upper
// limit and Assign uses to build the same patch again.
void TCNPatchFace::BuildSubDivisionPatch(int AIterations, const TTrackInfoEvent& ATrackInfo) {
  const TCNSubDivisionPatchBuilder& Builder = CNPatchBuilders().SubDivisionPatch;
  if (!Builder) {
    Report(ATrackInfo, "Subdivision patch is not available");
    return;
  }
  std::unique_ptr<ICNSubDivisionPatch> Patch = Builder(*this, AIterations);
  if (!Patch) return;
  FPolygonRepresentation = Patch->Polygons();
  FSubDivisionPatch = std::move(Patch);
}

// Edges already held are returned as they are. Edges that Process released are generated again
// from the face with the options saved then. If there are neither, an empty set is made. The
// members change although the method is const.
TCNPatchEdges& TCNPatchFace::PatchEdges() const {
  if (!FPatchEdges) {
    auto Edges = std::make_unique<TCNPatchEdges>();
    if (FEdgesLetGo) {
      Edges->Generate(*this, *FEdgesLetGo);
      // The builder changed the edges' curves in place (one order and knot vector per pair of
      // sides): its patch is built again for that and dropped.
      PatchFaceBuildOwnSurface(*Edges, FEdgesLetGo->PatchType);
      FEdgesLetGo.reset();
    }
    // Stored only once complete: if generating or building throws, the saved options are still
    // there and the next call starts over.
    FPatchEdges = std::move(Edges);
  }
  return *FPatchEdges;
}

void TCNPatchFace::Process(const TCNSurfaceGenerationOptions& Options, const TTrackInfoEvent& ATrackInfo) {
  if (Boundary()) return;
  // This comes before any work on the patch edges, because the old surface may still refer to
  // them.
  ClearRepresentations();
  FEdgesLetGo.reset();
  // Set before the switch, since BuildNPatch passes it to the builder. Polygons reads it later to
  // decide whether quality changes the density.
  FNPatchFollowsQuality = Options.SmoothSplitFaces;
  if (!FPatchEdges) FPatchEdges = std::make_unique<TCNPatchEdges>();
  const int N = Count();
  // The range that TCNPatchEdges::Generate accepts. A face of five edges is reported below and
  // ends up with no representation.
  const bool FourSided = N >= 2 && N <= 4;
  const TCNPatchBuilders& Builders = CNPatchBuilders();
  switch (Options.PatchType) {
    case sptLinearCoonsBezier:
    case sptCubicCoonsBezier:
    case sptCoons:
    case sptGregory:
    case sptCoonsBrown:
    case sptCoonsGregory:
      if (!FourSided) {
        Report(ATrackInfo, CNPatchFaceTooManyEdges);
        return;
      }
      FPatchEdges->Generate(*this, Options);
      // The Brown and Gregory variants are built over *FPatchEdges and keep reading it, so only
      // the default branch may release the edges.
      switch (Options.PatchType) {
        case sptCoonsBrown: FSurfaceRepresentation = std::make_unique<TCNCoonsBrownPatch>(*FPatchEdges); break;
        case sptCoonsGregory: FSurfaceRepresentation = std::make_unique<TCNCoonsGregoryPatch>(*FPatchEdges); break;
        default:
          FSurfaceRepresentation = PatchFaceBuildOwnSurface(*FPatchEdges, Options.PatchType);
          // The surface holds its own control points: the edges are built again when asked for.
          FPatchEdges.reset();
          // Keeps the options so that PatchEdges can generate the same sides again.
          FEdgesLetGo = Options;
          break;
      }
      break;
    case sptSubdivision: BuildSubDivisionPatch(Options.SubdivisionIterations, ATrackInfo); break;
    case sptLSqrsNPatch_C0: BuildNPatch(Builders.LSqrsNPatchC0, "Least-squares n-sided patch", ATrackInfo); break;
    case sptLSqrsNPatch_C1: BuildNPatch(Builders.LSqrsNPatchC1, "Least-squares n-sided patch", ATrackInfo); break;
    case sptGregoryNPatch:
      // A face of exactly four edges takes the Coons-Gregory surface over its patch edges; one of
      // three or five goes to the n-sided builder.
      if (N == 4) {
        FPatchEdges->Generate(*this, Options);
        FSurfaceRepresentation = std::make_unique<TCNCoonsGregoryPatch>(*FPatchEdges);
      } else {
        BuildNPatch(Builders.GregoryNPatch, "Gregory n-sided patch", ATrackInfo);
      }
      break;
    case sptBoundedPlane:
    case sptNone: break;
  }
}

// Surfaces with their own control points are flipped directly. Those over the patch edges are
// turned by swapping the sides they read, edges 0 and 1 and edges 2 and 3.
void TCNPatchFace::ReverseOrientation() {
  TSurface* S = FSurfaceRepresentation.get();
  if (auto* B = dynamic_cast<TBSplineSurface*>(S)) {
    B->FlipUV();
  } else if (auto* G = dynamic_cast<TGregorySurface*>(S)) {
    G->FlipUV();
  } else if (dynamic_cast<TCNCoonsBrownPatch*>(S) != nullptr) {
    FPatchEdges->FlipUV();
  } else if (auto* CG = dynamic_cast<TCNCoonsGregoryPatch*>(S)) {
    FPatchEdges->FlipUV();
    // Has to follow the flip, so that the patch is set up from the swapped sides.
    CG->Initialise();
  }
}

void TCNPatchFace::Assign(const TFace& AFace) {
  // The surface face's own Assign would hand over the source's surface pointer; this face owns its
  // patch and copies it by kind below.
  TFace::Assign(AFace);
  const auto* Source = dynamic_cast<const TCNPatchFace*>(&AFace);
  // A source of another kind gives only its base data. The self test matters because the next step
  // would destroy the very patch to be copied.
  if (Source == nullptr || Source == this) return;
  ClearRepresentations();
  FEdgesLetGo.reset();
  if (!FPatchEdges) FPatchEdges = std::make_unique<TCNPatchEdges>();
  // Asking the source for its edges may make it rebuild released ones. This face then holds a full
  // set of its own, so it needs no saved options.
  FPatchEdges->Assign(Source->PatchEdges());
  const TSurface* S = Source->FSurfaceRepresentation.get();
  // Surfaces over patch edges are made anew on this face's edges; a copy tied to the source's
  // edges would depend on the source's lifetime.
  if (dynamic_cast<const TCNCoonsBrownPatch*>(S) != nullptr)
    FSurfaceRepresentation = std::make_unique<TCNCoonsBrownPatch>(*FPatchEdges);
  else if (dynamic_cast<const TCNCoonsGregoryPatch*>(S) != nullptr)
    FSurfaceRepresentation = std::make_unique<TCNCoonsGregoryPatch>(*FPatchEdges);
  else
    FSurfaceRepresentation = PatchFaceCopyOfSurface(S);
  const auto* SourceRuns = dynamic_cast<const ICNBorderSampled*>(S);
  if (auto* Runs = dynamic_cast<ICNBorderSampled*>(FSurfaceRepresentation.get()); Runs && SourceRuns)
    Runs->SetBorderRuns(SourceRuns->BorderRuns());
  FNPatchBorderRuns = Source->FNPatchBorderRuns;
  FNPatchFollowsQuality = Source->FNPatchFollowsQuality;
  if (Source->FPolygonRepresentation) FPolygonRepresentation = Source->FPolygonRepresentation->Copy();
  if (Source->FNPatchRepresentation) throw Exception("TCNPatchFace.Assign - Not implemented for NPatches");
  // The subdivision patch is not copied but built from this face with the same number of steps,
  // which needs the base data assigned at the top.
  if (Source->FSubDivisionPatch) {
    if (const TCNSubDivisionPatchBuilder& Builder = CNPatchBuilders().SubDivisionPatch)
      FSubDivisionPatch = Builder(*this, Source->FSubDivisionPatch->Iterations());
  }
}

void TCNPatchFace::Draw(IGraphics& View) {
  if (FSurfaceRepresentation)
    FSurfaceRepresentation->Draw(View);
  else if (FNPatchRepresentation)
    FNPatchRepresentation->Draw(View);
  else if (FSubDivisionPatch)
    FSubDivisionPatch->Draw(View);
  else
    TSurfaceFace::Draw(View);
}

// Needs a surface, which the caller must check, as DrawWithOptions does.
void TCNPatchFace::DrawSurfaceNormals(IGraphics& View, double IndicatorLength) {
  TSurface& S = *FSurfaceRepresentation;
  TDigitisationParameters UParameters, VParameters;
  S.Digitisation(100, 100, UParameters, VParameters);
  const double MinU = S.MinU(), MaxU = S.MaxU(), MinV = S.MinV(), MaxV = S.MaxV();
  // Walks one border: APoint turns the running parameter into (U, V), a line is drawn along each
  // normal, and neighbouring tips are joined. Five parameters give five normals and four joining
  // lines.
  auto Border = [&](const TDigitisationParameters& AParameters, auto APoint) {
    bool HasLast = false;
    TMVector LastTip;
    for (double T : AParameters) {
      const auto [U, V] = APoint(T);
      const TSurfaceDerivatives D = S.Derivatives(U, V);
      const TMVector N = vecmath::Mul(vecmath::Unit(vecmath::Cross(D.Qu, D.Qv)), IndicatorLength);
      const TMVector Tip = vecmath::Add(D.Q, N);
      View.Line(D.Q, Tip);
      if (HasLast) View.Line(LastTip, Tip);
      LastTip = Tip;
      HasLast = true;
    }
  };
  using UV = std::pair<double, double>;
  // The borders at constant U run in V and so take the V parameters; the other two take the U
  // parameters.
  Border(VParameters, [&](double T) { return UV{MinU, T}; });
  Border(VParameters, [&](double T) { return UV{MaxU, T}; });
  Border(UParameters, [&](double T) { return UV{T, MinV}; });
  Border(UParameters, [&](double T) { return UV{T, MaxV}; });
}

// Each option adds its own layer. Unlike Draw, a face without any patch draws nothing for
// sdoSurfaces.
void TCNPatchFace::DrawWithOptions(IGraphics& View, TCNSurfaceDrawOptions Options, double IndicatorLength) {
  if (Options.Contains(sdoSurfaces)) {
    if (FSurfaceRepresentation)
      FSurfaceRepresentation->Draw(View);
    else if (FNPatchRepresentation)
      FNPatchRepresentation->Draw(View);
    else if (FSubDivisionPatch)
      FSubDivisionPatch->Draw(View);
  }
  if (Options.Contains(sdoSurfacePolygons) && FSurfaceRepresentation) FSurfaceRepresentation->DrawPolygon(View);
  if (Options.Contains(sdoSurfaceNormals) && FSurfaceRepresentation) DrawSurfaceNormals(View, IndicatorLength);
  if (Options.Contains(sdoLocalFacePolygons)) DrawPolygon(View);
  // An n-sided patch draws its own boundary. In the other cases PatchEdges is used, which may
  // first have to generate released edges.
  if (Options.Contains(sdoLocalEdges)) {
    if (FNPatchRepresentation)
      FNPatchRepresentation->DrawBoundary(View);
    else
      PatchEdges().Draw(View);
  }
  if (Options.Contains(sdoLocalEdgeTangents)) {
    if (FNPatchRepresentation)
      FNPatchRepresentation->DrawTangents(View, IndicatorLength);
    else
      PatchEdges().DrawTangent(View, IndicatorLength);
  }
  if (Options.Contains(sdoLocalEdgeDerivatives)) {
    if (FNPatchRepresentation)
      FNPatchRepresentation->DrawCrossBoundaryDerivative(View);
    else
      PatchEdges().DrawCrossDerivative(View);
  }
  if (Options.Contains(sdoLocalEdgeNormals)) PatchEdges().DrawNormal(View, IndicatorLength);
}

// GroupCount affects only a surface; the other two kinds produce their mesh without it.
void TCNPatchFace::Parameters(TPolylineList& APolylineList, int GroupCount) {
  if (FSurfaceRepresentation)
    FSurfaceRepresentation->SurfaceMesh(APolylineList, sdoDefault, GroupCount);
  else if (FNPatchRepresentation)
    FNPatchRepresentation->SurfaceMesh(APolylineList);
  else if (FSubDivisionPatch)
    FSubDivisionPatch->SurfaceMesh(APolylineList);
}

void TCNPatchFace::Polygons(TPolygonList& APolygonList, TDigitisationQuality Quality) {
  std::unique_ptr<TPolygonList> Made;
  if (FSurfaceRepresentation)
    Made = FSurfaceRepresentation->Polygons(Quality, 1);
  else if (FNPatchRepresentation) {
    // Segments along a whole side, two sectors long. High quality gives 32, hence 16 segments per
    // sector below.
    const int Density = FNPatchFollowsQuality ? NPatchSideDensity(Quality) : NPatchSideDensity();
    auto* Footprint = dynamic_cast<TFootprintNPatch*>(FNPatchRepresentation.get());
    if (Footprint != nullptr && Footprint->Segments() != Density / 2) {
      // Each sector spans half a side.
      const int Segments = Footprint->Segments();
      Footprint->SetSegments(Density / 2);
      Made = Footprint->Polygons();
      // The density was changed on the patch itself for this one call, so the former value is put
      // back for its other users.
      Footprint->SetSegments(Segments);
    } else {
      Made = FNPatchRepresentation->Polygons();
    }
    // The run points are computed for the density just used, and inserted into the fresh polygons
    // on every call.
    if (Made) CNInsertBorderPoints(*Made, CNBorderRunPoints(FNPatchBorderRuns, Density));
  } else if (FSubDivisionPatch) {
    // A new surface's subdivision patch is drawn no finer than the quality asks, as the other
    // patches are (each step quadruples the polygons); a stored surface's keeps all its steps.
    const int Steps = FSubDivisionPatch->Iterations();
    const int Asked = FNPatchFollowsQuality ? SubDivisionSteps(Steps, Quality) : Steps;
    ICNSubDivisionPatch* Patch = FSubDivisionPatch.get();
    if (Asked < Steps) {
      // Coarser patches are kept by step count until the representations are cleared. If none can
      // be built, the full patch is used and the next call tries again.
      std::unique_ptr<ICNSubDivisionPatch>& Coarser = FCoarserSubDivisions[Asked];
      if (!Coarser)
        if (const TCNSubDivisionPatchBuilder& Builder = CNPatchBuilders().SubDivisionPatch) Coarser = Builder(*this, Asked);
      if (Coarser) Patch = Coarser.get();
    }
    Made = Patch->Polygons();
  }
  if (Made) APolygonList.TransferList(*Made);
}

// Finds the smallest number of halvings that reaches the side density, then limits it to 1 up to
// AIterations. Low quality asks for 8 segments: 1, 2, 4, 8 takes 3 steps, so a patch of 5 steps is
// drawn with 3 and one of 2 keeps its 2.
int TCNPatchFace::SubDivisionSteps(int AIterations, TDigitisationQuality AQuality) {
  int Steps = 0;
  for (int Segments = 1; Segments < NPatchSideDensity(AQuality); Segments *= 2) ++Steps;
  return std::max(1, std::min(AIterations, Steps));
}

int TCNPatchFace::NPatchSideDensity() {
  // Two sectors of a patch's segments along each side.
  return 2 * TFootprintNPatch::DefaultSegments;
}

// The values must stay even, because Polygons halves them to get the segments of one sector.
int TCNPatchFace::NPatchSideDensity(TDigitisationQuality AQuality) {
  // As a surface of one group is sampled (TSurface::Digitisation), its own segments at the
  // default quality taken as medium.
  switch (AQuality) {
    case sdoLow: return 8;
    case sdoHigh:
    case sdoContoursHigh:
    case sdoHydrostatics: return 32;
    case sdoMeshing: return 64;
    default: return NPatchSideDensity();
  }
}

// A surface that samples its borders keeps the runs itself, while for an n-sided patch the face
// keeps them. With neither, the runs are dropped.
void TCNPatchFace::SetBorderRuns(TCNBorderRuns ARuns) {
  if (auto* Sampled = dynamic_cast<ICNBorderSampled*>(FSurfaceRepresentation.get())) {
    Sampled->SetBorderRuns(std::move(ARuns));
  } else if (FNPatchRepresentation) {
    FNPatchBorderRuns = std::move(ARuns);
    // The stored polygons were made when the patch was built, so they get the points at the
    // default density, independent of any quality.
    if (FPolygonRepresentation) CNInsertBorderPoints(*FPolygonRepresentation, CNBorderRunPoints(FNPatchBorderRuns, NPatchSideDensity()));
  }
}

// A face with a surface returns no meshes, even if another representation is also set.
std::vector<std::unique_ptr<TMesh>> TCNPatchFace::PatchMeshes() const {
  if (FSurfaceRepresentation) return {};
  if (FNPatchRepresentation) return FNPatchRepresentation->Meshes();
  if (FSubDivisionPatch) return FSubDivisionPatch->Meshes();
  return {};
}

void TCNPatchFace::CollectFaces(TFaces& AFaces) { AFaces.Add(this); }

// Writes the position curves of the face's network edges, not the patch itself; edges of other
// kinds are skipped.
void TCNPatchFace::SaveToFile(const std::string& FileName) {
  TGeometryFile File(FileName);
  for (auto It = GetEnumerator(); It.MoveNext();)
    if (auto* E = dynamic_cast<TCNEdge*>(It.Current()->Edge())) File.Add(&E->Position().BSpline());
}

} // namespace hulvane
