/*
 * Turns one surface, or a list of surfaces, into meshes, extents, areas, outlines, parameter
 * lines, plane cuts and a surface analysis, each built on first request and kept until a reset.
 * The common base class holds the quality, the analysis options and the mirrored line copies,
 * while the derived classes fill the caches. A member of a list takes its quality and surface
 * count from that list, so its results are only valid for the list as it stands, and a reset of
 * the list resets the members too. The list combines its members' sizes, areas, meshes and cuts,
 * but builds lines and analysis directly from their surfaces.
 */
#include "hydrostatics/representation/SurfaceRepresentation.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>

#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/ProcessTiming.h"

#include "hydrostatics/representation/HullRepresentations.h"
#include "kernel/BSplineSurface.h"
#include "kernel/Box.h"
#include "kernel/Contours.h"
#include "kernel/PolygonIntersections.h"

namespace hulvane {

namespace {

// Passes nullptr through, and transforms a copy so that the one-side lines stay as they are.
std::unique_ptr<TPolylineList> MirroredCopy(TPolylineList* ALines) {
  if (!ALines) return nullptr;
  std::unique_ptr<TPolylineList> Copy = ALines->Copy();
  Copy->Transform(MirrorYMatrix);
  return Copy;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TSurfaceAnalysisRepresentation

TSurfaceAnalysisRepresentation::TSurfaceAnalysisRepresentation() = default;
TSurfaceAnalysisRepresentation::~TSurfaceAnalysisRepresentation() = default;

void TSurfaceAnalysisRepresentation::SetMirrored(bool Value) {
  // Only the mirrored copies hang on the flag; they are rebuilt on demand. The one-side lines and
  // the analysis are kept, which spares digitising the surfaces again.
  if (Value != Mirrored()) {
    FOutlineMirrored.reset();
    FParametersMirrored.reset();
  }
  THullRepresentation::SetMirrored(Value);
}

void TSurfaceAnalysisRepresentation::ClearCalculations() {
  // The mirrored lines are copies of FOutline and FParameters and have to go with them, or they
  // would go on showing the old shape.
  FOutlineMirrored.reset();
  FParametersMirrored.reset();
  FSurfaceAnalysis.reset();
  FOutline.reset();
  FParameters.reset();
  // The count is asked for again after a reset, because the list it comes from may have grown.
  FHasSurfaceCount = false;
  FSurfaceCount = 0;
  THullRepresentation::ClearCalculations();
}

void TSurfaceAnalysisRepresentation::SetQuality(TDigitisationQuality Value) {
  // An unchanged quality keeps the caches. Otherwise the new value is stored before the reset, so
  // whatever is rebuilt afterwards uses it.
  if (Value == FQuality) return;
  FQuality = Value;
  Reset();
}

void TSurfaceAnalysisRepresentation::RequestSurfaceCount(THullRepresentation* Sender, int& ASurfaceCount) {
  // Members of a list get their handler in AddMember; a representation without one counts as a
  // single surface.
  if (OnRequestSurfaceCount)
    OnRequestSurfaceCount(Sender, ASurfaceCount);
  else
    ASurfaceCount = 1;
}

int TSurfaceAnalysisRepresentation::SurfaceCount() {
  if (!FHasSurfaceCount) {
    // Starting at 1 covers a handler that leaves the count alone, and the maximum covers one that
    // answers 0 or less: an answer of 0 becomes 1, an answer of 3 stays 3.
    int Count = 1;
    RequestSurfaceCount(this, Count);
    FSurfaceCount = std::max(1, Count);
    FHasSurfaceCount = true;
  }
  return FSurfaceCount;
}

TPolylineList* TSurfaceAnalysisRepresentation::OutlineMirrored() {
  // The copy is made only when it is needed. Without mirroring the result is nullptr, which
  // DrawOutline takes as nothing more to draw; ParametersMirrored works the same way.
  if (Mirrored() && !FOutlineMirrored) FOutlineMirrored = MirroredCopy(Outline());
  return Mirrored() ? FOutlineMirrored.get() : nullptr;
}

TPolylineList* TSurfaceAnalysisRepresentation::ParametersMirrored() {
  if (Mirrored() && !FParametersMirrored) FParametersMirrored = MirroredCopy(Parameters());
  return Mirrored() ? FParametersMirrored.get() : nullptr;
}

void TSurfaceAnalysisRepresentation::DrawOutline(IGraphics& View) {
  if (TPolylineList* Lines = Outline()) Lines->Draw(View);
  if (TPolylineList* Lines = OutlineMirrored()) Lines->Draw(View);
}

void TSurfaceAnalysisRepresentation::DrawParameters(IGraphics& View) {
  if (TPolylineList* Lines = Parameters()) Lines->Draw(View);
  if (TPolylineList* Lines = ParametersMirrored()) Lines->Draw(View);
}

void TSurfaceAnalysisRepresentation::Render(IGraphics& View) {
  // The mirror flag goes along with each draw and is not stored in the analysis, so changing it
  // needs no new analysis.
  if (TSurfaceAnalysis* A = SurfaceAnalysis()) A->Render(View, Mirrored());
}

void TSurfaceAnalysisRepresentation::DrawIsophotes(IGraphics& View) {
  if (TSurfaceAnalysis* A = SurfaceAnalysis()) A->Isophotes(View, false);
}

void TSurfaceAnalysisRepresentation::DrawGaussianCurvature(IGraphics& View) {
  if (TSurfaceAnalysis* A = SurfaceAnalysis()) A->GaussianCurvature(View, false);
}

void TSurfaceAnalysisRepresentation::DrawMeanCurvature(IGraphics& View) {
  if (TSurfaceAnalysis* A = SurfaceAnalysis()) A->MeanCurvature(View, false);
}

void TSurfaceAnalysisRepresentation::DrawPrincipleCurvature(IGraphics& View) {
  if (TSurfaceAnalysis* A = SurfaceAnalysis()) A->PrincipleCurvature(View, false);
}

void TSurfaceAnalysisRepresentation::OptionsChanged() {
  // An existing analysis takes the new options without being rebuilt. If there is none yet, the
  // stored options wait until KeepSurfaceAnalysis applies them to the next one.
  if (FSurfaceAnalysis) FSurfaceAnalysis->SetOptions(FSurfaceAnalysisOptions);
}

void TSurfaceAnalysisRepresentation::SetSurfaceAnalysisOptions(const TSurfaceAnalysisOptions& Value) {
  FSurfaceAnalysisOptions = Value;
  OptionsChanged();
}

void TSurfaceAnalysisRepresentation::SetIsophoteColorModel(TSurfaceAnalysisIsophoteColorModel Value) {
  // Like the setters that follow, this changes one field of the stored options and hands over the
  // whole set, so choices made earlier are kept.
  FSurfaceAnalysisOptions.IsophoteColorModel = Value;
  OptionsChanged();
}

void TSurfaceAnalysisRepresentation::SetCurvatureColorModel(TSurfaceAnalysisCurvatureColorModel Value) {
  FSurfaceAnalysisOptions.CurvatureColorModel = Value;
  OptionsChanged();
}

void TSurfaceAnalysisRepresentation::SetIsophoteLightVector(const TMVector& Value) {
  FSurfaceAnalysisOptions.IsophoteLightVector = Value;
  OptionsChanged();
}

void TSurfaceAnalysisRepresentation::SetIsophoteColor1(TColor Value) {
  FSurfaceAnalysisOptions.IsophoteBand1Color = Value;
  OptionsChanged();
}

void TSurfaceAnalysisRepresentation::SetIsophoteColor2(TColor Value) {
  FSurfaceAnalysisOptions.IsophoteBand2Color = Value;
  OptionsChanged();
}

TSurfaceAnalysis* TSurfaceAnalysisRepresentation::KeepSurfaceAnalysis(
    const std::function<std::unique_ptr<TSurfaceAnalysis>()>& ABuild) {
  const uint32_t Start = TProcessTiming::Now();
  // The builder runs before this method returns, so callers may pass a lambda that refers to their
  // local variables. Callers test FSurfaceAnalysis first, so the time is reported for real builds
  // and not for reuse.
  FSurfaceAnalysis = ABuild();
  // When the builder gives nullptr, no options are set, nothing is reported and the caller gets
  // nullptr.
  if (FSurfaceAnalysis) {
    FSurfaceAnalysis->SetOptions(FSurfaceAnalysisOptions);
    GlobalConsole->Writeln(Format("Surface Analysis (Render, Curvature) generated in %d msec",
                                  static_cast<int>(TProcessTiming::Now() - Start)));
  }
  return FSurfaceAnalysis.get();
}

// There is no surface at this level to take normals from; the derived classes draw their own.
void TSurfaceAnalysisRepresentation::DrawNormals(IGraphics&) {}

// ---------------------------------------------------------------------------------------------
// TSurfaceRepresentation

TSurfaceRepresentation::~TSurfaceRepresentation() = default;

// Keeps a pointer to the surface without taking ownership. Other kinds of geometry are left to the
// base class.
void TSurfaceRepresentation::AcceptGeometry(TObject& AGeometry) {
  if (AGeometry.InheritsFrom(TSurface::ClassInfo))
    FSurface = static_cast<TSurface*>(&AGeometry);
  else
    THullRepresentation::AcceptGeometry(AGeometry);
}

void TSurfaceRepresentation::SetSurface(TSurface* Value) {
  // What is cached belongs to the old surface, so it is dropped on a change; setting the same
  // surface again costs nothing.
  if (Value != FSurface) Reset();
  FSurface = Value;
}

TMaxMin TSurfaceRepresentation::CalculateSize() {
  if (!FHasSize) {
    // The extents are those of the digitised mesh, not of the exact surface, so they depend on the
    // quality, and asking for the size builds the mesh.
    TPolygonList* Mesh = PolygonRepresentation();
    FSize = Mesh ? static_cast<const TPolygonList*>(Mesh)->Size() : TMaxMin{};
    FHasSize = true;
  }
  return SymmetricSize(FSize);
}

TAreaSummary TSurfaceRepresentation::SurfaceArea() {
  if (!FHasSurfaceArea) {
    TPolygonList* Mesh = PolygonRepresentation();
    FSurfaceArea = Mesh ? Mesh->Area() : TAreaSummary{};
    FHasSurfaceArea = true;
  }
  return MirroredArea(FSurfaceArea);
}

TPolygonList* TSurfaceRepresentation::PolygonRepresentation() {
  // For a member of a list both arguments come from the list. Without a surface nothing is built
  // and the result is nullptr.
  if (!FPolygonRepresentation && FSurface) FPolygonRepresentation = FSurface->Polygons(Quality(), SurfaceCount());
  return FPolygonRepresentation.get();
}

void TSurfaceRepresentation::GenerateIntersection(double X, TPolygonIntersections& AIntersection) {
  const TMaxMin B = Size();
  TPolygonList* Mesh = PolygonRepresentation();
  // The end positions count as inside: with extents from 0 to 80, X = 80 is still cut, while X =
  // -0.1 adds nothing.
  if (!Mesh || B.Unassigned() || X < B.MinX || X > B.MaxX) return;
  AIntersection.Intersect(MPlane(opYZ, X), *Mesh);
}

void TSurfaceRepresentation::GenerateIntersection(const TMPlane& APlane, TPolygonIntersections& AIntersection,
                                                  TIntersectionOptions AIntersectionOptions) {
  TPolygonList* Mesh = PolygonRepresentation();
  const TMaxMin B = Size();
  if (!Mesh || B.Unassigned()) return;
  // A cheap test on the extents avoids walking the faces for a plane that misses them. When
  // mirrored it runs whatever the options say, otherwise only for ioAsDefined.
  bool Cut = (Mirrored() || AIntersectionOptions.Contains(ioAsDefined)) && PlaneIntersectsMaxMin(APlane, B, 0);
  if (!Cut && AIntersectionOptions.Contains(ioReflected)) {
    TMaxMin Reflected = B;
    // The ends change places with their sign: a Y range of 1 to 4 becomes -4 to -1, which keeps
    // the minimum below the maximum.
    Reflected.MinY = -B.MaxY;
    Reflected.MaxY = -B.MinY;
    Cut = PlaneIntersectsMaxMin(APlane, Reflected, 0);
  }
  if (Cut) AIntersection.Intersect(APlane, *Mesh, AIntersectionOptions);
}

std::unique_ptr<TPolylineList> TSurfaceRepresentation::DoGenerateIntersections(const TContours& AContours) {
  TPolygonList* Mesh = PolygonRepresentation();
  return Mesh ? CreateContoursFromPolygons(*Mesh, AContours) : nullptr;
}

void TSurfaceRepresentation::ClearCalculations() {
  TSurfaceAnalysisRepresentation::ClearCalculations();
  FPolygonRepresentation.reset();
}

void TSurfaceRepresentation::CalculateAll() {
  // The reset comes first, so that the calls after it build new results instead of returning kept
  // ones.
  Reset();
  Outline();
  Parameters();
  PolygonRepresentation();
  Intersections();
  CalculationSections();
  SurfaceAnalysis();
}

std::unique_ptr<TPolygonList> TSurfaceRepresentation::GeneratePolygons(TDigitisationQuality AQuality) {
  // The current quality is left to the base class. Any other quality is digitised afresh into a
  // list that the caller owns, and the cached mesh and the quality setting stay untouched.
  if (AQuality == Quality()) return THullRepresentation::GeneratePolygons();
  return FSurface ? FSurface->Polygons(AQuality, SurfaceCount()) : nullptr;
}

TDigitisationQuality TSurfaceRepresentation::Quality() const {
  // While the surface belongs to a list, its own stored quality is ignored, so that all members
  // are digitised alike.
  return FSurfacesRepresentation ? FSurfacesRepresentation->Quality() : TSurfaceAnalysisRepresentation::Quality();
}

void TSurfaceRepresentation::SetQuality(TDigitisationQuality Value) {
  // Setting the quality on one member therefore sets it for the whole list, not for this surface
  // alone.
  if (FSurfacesRepresentation)
    FSurfacesRepresentation->SetQuality(Value);
  else
    TSurfaceAnalysisRepresentation::SetQuality(Value);
}

TSurfaceAnalysis* TSurfaceRepresentation::SurfaceAnalysis() {
  if (!FSurfaceAnalysis && FSurface)
    KeepSurfaceAnalysis([&] { return std::make_unique<TSurfaceAnalysis>(*FSurface, Quality(), SurfaceCount()); });
  return FSurfaceAnalysis.get();
}

void TSurfaceRepresentation::DrawPolygons(IGraphics& View) {
  if (TPolygonList* Mesh = PolygonRepresentation()) Mesh->Draw(View);
}

TPolylineList* TSurfaceRepresentation::Outline() {
  if (!FOutline && FSurface) {
    FOutline = std::make_unique<TPolylineList>();
    // The knots of a B-spline surface are calculated before its lines are taken. Parameters does
    // the same, because either method may be the first to be called.
    if (FSurface->InheritsFrom(TBSplineSurface::ClassInfo)) static_cast<TBSplineSurface*>(FSurface)->CalcKnots();
    FSurface->Outline(*FOutline, Quality(), SurfaceCount());
  }
  return FOutline.get();
}

TPolylineList* TSurfaceRepresentation::Parameters() {
  if (!FParameters && FSurface) {
    FParameters = std::make_unique<TPolylineList>();
    if (FSurface->InheritsFrom(TBSplineSurface::ClassInfo)) static_cast<TBSplineSurface*>(FSurface)->CalcKnots();
    FSurface->SurfaceMesh(*FParameters, Quality(), SurfaceCount());
  }
  return FParameters.get();
}

void TSurfaceRepresentation::DrawNormals(IGraphics& View) {
  // Nothing is cached here; the length of the normals follows from the extents, and so from the
  // mesh.
  if (FSurface) FSurface->DrawNormal(View, NormalLength(Size()));
}

// ---------------------------------------------------------------------------------------------
// TSurfacesRepresentation

TSurfacesRepresentation::TSurfacesRepresentation() = default;

TSurfacesRepresentation::TSurfacesRepresentation(const TSurfaces* ASurfaces) {
  // Members join without a reset each (every reset clears every member: building a list of n
  // surfaces would cost n squared); one reset follows.
  if (ASurfaces)
    for (int i = 0; i < ASurfaces->Count(); ++i) AddMember(ASurfaces->GetSurface(i));
  // Comes after the last member has joined, so that each member digitises with the full count.
  Reset();
}

TSurfacesRepresentation::~TSurfacesRepresentation() = default;

void TSurfacesRepresentation::AcceptGeometry(TObject& AGeometry) {
  if (!AGeometry.InheritsFrom(TSurfaces::ClassInfo)) return THullRepresentation::AcceptGeometry(AGeometry);
  const TSurfaces& Surfaces = static_cast<const TSurfaces&>(AGeometry);
  // The surfaces are added to the members already present; none are removed.
  for (int i = 0; i < Surfaces.Count(); ++i) AddMember(Surfaces.GetSurface(i));
  Reset();
}

TSurfaceRepresentation* TSurfacesRepresentation::AddMember(TSurface* ASurface) {
  return AddMember(std::make_unique<TSurfaceRepresentation>(ASurface));
}

// Takes ownership and links the member to this list, but does not reset: the caller has to do that
// once it has added its last member.
TSurfaceRepresentation* TSurfacesRepresentation::AddMember(std::unique_ptr<TSurfaceRepresentation> AMember) {
  std::unique_ptr<TSurfaceRepresentation> Member = std::move(AMember);
  Member->FSurfacesRepresentation = this;
  // The handler reads the count when it is called, not when the member joins, so the first of five
  // members also gets 5. It holds a plain pointer to this list, which must therefore stay at its
  // address while the member is in use.
  Member->OnRequestSurfaceCount = [this](THullRepresentation* Sender, int& ACount) { RequestSurfaceCount(Sender, ACount); };
  FList.push_back(std::move(Member));
  // The pointer stays valid when FList grows, since the vector then moves the owning pointers and
  // not the members themselves.
  return FList.back().get();
}

TSurfaceRepresentation* TSurfacesRepresentation::Add(TSurface* ASurface) {
  // The members digitise with the member count as group count: all of them start again.
  TSurfaceRepresentation* Result = AddMember(ASurface);
  Reset();
  return Result;
}

// The pointers do not own the members and are good only as long as FList holds them.
std::vector<THullRepresentation*> TSurfacesRepresentation::Members() const {
  std::vector<THullRepresentation*> Result;
  for (const auto& M : FList) Result.push_back(M.get());
  return Result;
}

TSurfaceRepresentation* TSurfacesRepresentation::GetSurface(int Index) const {
  // With three members the indices 0 to 2 are accepted; -1 and 3 throw.
  if (Index < 0 || Index >= Count()) throw Exception(Format("List index out of bounds (%d)", Index));
  return FList[static_cast<size_t>(Index)].get();
}

void TSurfacesRepresentation::RequestSurfaceCount(THullRepresentation*, int& ASurfaceCount) { ASurfaceCount = Count(); }

TMaxMin TSurfacesRepresentation::CalculateSize() {
  if (!FHasSize) {
    FSize = CombinedMemberSize(Members());
    FHasSize = true;
  }
  return SymmetricSize(FSize);
}

TAreaSummary TSurfacesRepresentation::SurfaceArea() {
  if (!FHasSurfaceArea) {
    std::vector<TAreaSummary> Areas;
    for (auto& M : FList) Areas.push_back(M->SurfaceArea());
    // Without area the centroid is the centre of the one-side extents (the cached size).
    FSurfaceArea = CombinedArea(Areas, [this] {
      // Called only to fill FSize. Its return value has the mirror extension applied and is not
      // what is wanted here.
      CalculateSize();
      return FSize;
    });
    FHasSurfaceArea = true;
  }
  return MirroredArea(FSurfaceArea);
}

TPolygonList* TSurfacesRepresentation::PolygonRepresentation() {
  if (!FPolygonRepresentation) FPolygonRepresentation = JoinedMemberPolygons(Members());
  return FPolygonRepresentation.get();
}

void TSurfacesRepresentation::GenerateIntersection(double X, TPolygonIntersections& AIntersection) {
  // Each member checks X against its own extents, so those that do not reach X add nothing.
  for (auto& M : FList) M->GenerateIntersection(X, AIntersection);
}

void TSurfacesRepresentation::GenerateIntersection(const TMPlane& APlane, TPolygonIntersections& AIntersection,
                                                   TIntersectionOptions AIntersectionOptions) {
  for (auto& M : FList) M->GenerateIntersection(APlane, AIntersection, AIntersectionOptions);
}

std::unique_ptr<TPolylineList> TSurfacesRepresentation::DoGenerateIntersections(const TContours& AContours) {
  return GenerateMemberContours(Members(), AContours);
}

void TSurfacesRepresentation::ClearCalculations() {
  TSurfaceAnalysisRepresentation::ClearCalculations();
  // The members' caches were made with this list's quality and count, so they cannot outlast a
  // reset of the list.
  for (auto& M : FList) M->Reset();
}

void TSurfacesRepresentation::CalculateAll() {
  Reset();
  // Fills the members' own meshes; the list's joined mesh is not requested here.
  for (auto& M : FList) M->PolygonRepresentation();
  Outline();
  Parameters();
  Intersections();
  CalculationSections();
  SurfaceAnalysis();
}

std::unique_ptr<TPolygonList> TSurfacesRepresentation::GeneratePolygons(TDigitisationQuality AQuality) {
  if (AQuality == Quality()) return THullRepresentation::GeneratePolygons();
  auto Result = std::make_unique<TPolygonList>();
  for (auto& M : FList)
    if (std::unique_ptr<TPolygonList> Faces = M->GeneratePolygons(AQuality)) Result->TransferList(*Faces);
  return Result;
}

void TSurfacesRepresentation::DrawPolygons(IGraphics& View) {
  for (auto& M : FList) M->DrawPolygons(View);
}

std::unique_ptr<TPolylineList> TSurfacesRepresentation::MemberLines(bool AOutline) {
  auto Lines = std::make_unique<TPolylineList>();
  for (auto& M : FList) {
    // The lines are taken from the surfaces themselves and gathered in one list, leaving the
    // members' own outline and parameter caches unfilled. Members without a surface are skipped.
    TSurface* S = M->Surface();
    if (!S) continue;
    if (S->InheritsFrom(TBSplineSurface::ClassInfo)) static_cast<TBSplineSurface*>(S)->CalcKnots();
    if (AOutline)
      S->Outline(*Lines, Quality(), Count());
    else
      S->SurfaceMesh(*Lines, Quality(), Count());
  }
  return Lines;
}

TPolylineList* TSurfacesRepresentation::Outline() {
  // Without members this is an empty list, whereas a single representation without a surface
  // returns nullptr.
  if (!FOutline) FOutline = MemberLines(true);
  return FOutline.get();
}

TPolylineList* TSurfacesRepresentation::Parameters() {
  if (!FParameters) FParameters = MemberLines(false);
  return FParameters.get();
}

TSurfaceAnalysis* TSurfacesRepresentation::SurfaceAnalysis() {
  if (!FSurfaceAnalysis) {
    std::vector<TSurface*> Surfaces;
    for (auto& M : FList)
      if (M->Surface()) Surfaces.push_back(M->Surface());
    // Nothing is cached in this case, so an analysis is still built once a member with a surface
    // is there.
    if (Surfaces.empty()) return nullptr;
    // The span refers to the local vector, which still exists while the lambda runs inside
    // KeepSurfaceAnalysis.
    KeepSurfaceAnalysis([&] { return std::make_unique<TSurfaceAnalysis>(std::span<TSurface* const>(Surfaces), Quality()); });
  }
  return FSurfaceAnalysis.get();
}

void TSurfacesRepresentation::DrawNormals(IGraphics& View) {
  // One length from the extents of the whole list makes the normals of small and large members
  // equally long.
  const double Length = NormalLength(Size());
  for (auto& M : FList)
    if (M->Surface()) M->Surface()->DrawNormal(View, Length);
}

void TSurfacesRepresentation::AddPolygonSurfaces(TPolygonSurfaces& ASurfaces, const TMaxMin& ABox) {
  for (auto& M : FList) {
    const TMaxMin B = M->Size();
    // Members without extents, or whose extents miss ABox, are left out before their faces are
    // handed over.
    if (B.Unassigned() || !MaxMinOverlap(B, ABox)) continue;
    if (TPolygonList* Mesh = M->PolygonRepresentation()) ASurfaces.AddPolygons(*Mesh);
  }
}

// ---------------------------------------------------------------------------------------------
// Registrations

void RegisterStandardHullRepresentations() {
  // Ties each geometry class to the representation made for it. Each pair has to match the class
  // that the representation tests for in AcceptGeometry, because other geometry is passed on to
  // its base class there.
  THullRepresentationRegistry& Registry = HullRepresentationRegistry();
  Registry.Add(&TPolygonList::ClassInfo, HullRepresentationClass<TPolygonRepresentation>());
  Registry.Add(&TSurface::ClassInfo, HullRepresentationClass<TSurfaceRepresentation>());
  Registry.Add(&TSurfaces::ClassInfo, HullRepresentationClass<TSurfacesRepresentation>());
  // A box can be a member of a composite hull.
  Registry.Add(&TBox::ClassInfo, HullRepresentationClass<TBoxRepresentation>());
}

} // namespace hulvane
