/*
 * Answers what is asked of a hull by passing it to one member representation per geometry object
 * and joining the answers. BuildMembers makes the members through the registry on the first
 * request after a reset. It resets before building, so the methods fetch the members before they
 * fill a cache of their own. Member pointers handed out stay owned here and last until the next
 * reset. Calculation sections are laid out stretch by stretch along X when the members leave gaps.
 */
#include "hydrostatics/representation/CompositeHullRepresentation.h"

#include <algorithm>
#include <utility>

#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "kernel/Curve.h"
#include "kernel/PolygonIntersections.h"
#include "kernel/PolylineList.h"
#include "kernel/Welds.h"

namespace hulvane {

TCompositeHullRepresentation::TCompositeHullRepresentation() = default;
TCompositeHullRepresentation::~TCompositeHullRepresentation() = default;

void TCompositeHullRepresentation::BuildMembers() {
  // Built once per reset, also when no member came of it: an empty composite must not reset
  // (and free the caches in use) on every request.
  if (FMembersBuilt) return;
  Reset();
  // Has to follow Reset, which clears the flag through ClearCalculations; the other way round, the
  // next request would build the members again.
  FMembersBuilt = true;
  const THullRepresentationRegistry& Registry = HullRepresentationRegistry();
  for (TObject* Object : FSurfaces) {
    const THullRepresentationClass* Class = Registry.Representation(*Object);
    if (!Class) continue;
    std::unique_ptr<THullRepresentation> Member = Class->CreateFromGeometry(*Object);
    Member->SetMirrored(Mirrored());
    FRepresentations.push_back(std::move(Member));
  }
}

std::vector<THullRepresentation*> TCompositeHullRepresentation::Members() {
  BuildMembers();
  std::vector<THullRepresentation*> Result;
  for (auto& M : FRepresentations) Result.push_back(M.get());
  return Result;
}

TMaxMin TCompositeHullRepresentation::CalculateSize() {
  if (!FHasSize) {
    FSize = CombinedMemberSize(Members());
    FHasSize = true;
  }
  return SymmetricSize(FSize);
}

TAreaSummary TCompositeHullRepresentation::SurfaceArea() {
  if (!FHasSurfaceArea) {
    std::vector<TAreaSummary> Areas;
    for (THullRepresentation* M : Members()) Areas.push_back(M->SurfaceArea());
    // The size is passed as a function, so it is worked out here only if CombinedArea asks for it.
    FSurfaceArea = CombinedArea(Areas, [this] { return CalculateSize(); });
    FHasSurfaceArea = true;
  }
  return FSurfaceArea;
}

void TCompositeHullRepresentation::SetMirrored(bool Value) {
  // Loops over the members that exist instead of calling Members, so setting the flag does not
  // build them; BuildMembers hands the flag to those made later.
  if (Value != Mirrored())
    for (auto& M : FRepresentations) M->SetMirrored(Value);
  THullRepresentation::SetMirrored(Value);
}

TPolygonList* TCompositeHullRepresentation::PolygonRepresentation() {
  // Comes before the test of the cached list, because a first build resets and would drop a list
  // fetched earlier.
  std::vector<THullRepresentation*> List = Members();
  if (!FPolygonRepresentation) FPolygonRepresentation = JoinedMemberPolygons(List);
  return FPolygonRepresentation.get();
}

void TCompositeHullRepresentation::GenerateIntersection(double X, TPolygonIntersections& AIntersection) {
  for (THullRepresentation* M : Members()) M->GenerateIntersection(X, AIntersection);
}

void TCompositeHullRepresentation::GenerateIntersection(const TMPlane& APlane, TPolygonIntersections& AIntersection,
                                                        TIntersectionOptions AIntersectionOptions) {
  for (THullRepresentation* M : Members()) M->GenerateIntersection(APlane, AIntersection, AIntersectionOptions);
}

std::unique_ptr<TPolylineList> TCompositeHullRepresentation::DoGenerateIntersections(const TContours& AContours) {
  return GenerateMemberContours(Members(), AContours);
}

std::unique_ptr<TPolylineList> TCompositeHullRepresentation::DoGenerateCalculationSections() {
  const TMaxMin Whole = Size();
  if (Whole.Unassigned()) return std::make_unique<TPolylineList>();
  // The stretches along X that some member occupies; members that touch or overlap share one.
  constexpr double Touching = 1e-4;
  std::vector<std::pair<double, double>> Stretches;
  for (THullRepresentation* M : Members()) {
    const TMaxMin B = M->Size();
    if (B.Unassigned()) continue;
    Stretches.emplace_back(B.MinX, B.MaxX);
  }
  // Sorting by start lets one pass join the stretches. The larger end is kept because a member may
  // lie inside an earlier one: (0, 10), (2, 5) and (10.00005, 20) become (0, 20).
  std::sort(Stretches.begin(), Stretches.end());
  std::vector<std::pair<double, double>> Joined;
  for (const auto& S : Stretches) {
    if (!Joined.empty() && S.first <= Joined.back().second + Touching)
      Joined.back().second = std::max(Joined.back().second, S.second);
    else
      Joined.push_back(S);
  }
  if (Joined.size() < 2) return THullRepresentation::DoGenerateCalculationSections();

  auto Section = [this](double X) { return GenerateCalculationSection(X); };
  // An empty section: one point on the centre plane at the depth of the whole body's lowest
  // point, so that it lies under any upright waterplane that wets a member; it has no area, girth
  // or waterline. (Where it is dry the summary closes the gap with its own waterline ends.)
  auto Empty = [&Whole](double X) {
    auto P = std::make_unique<TPolyline>();
    P->Add(X, 0, Whole.MinZ);
    return P;
  };
  auto Result = std::make_unique<TPolylineList>();
  for (size_t I = 0; I < Joined.size(); ++I) {
    TMaxMin Box = Whole;
    Box.MinX = Joined[I].first;
    Box.MaxX = Joined[I].second;
    // The first start and the last end get no empty section. For stretches (0, 10) and (15, 20)
    // the list holds the sections from 0 to 10, empty ones at 10 and 15, then the sections from 15
    // to 20. The order matters, since an empty section shares its X with the end of a stretch.
    if (I > 0) Result->Add(Empty(Box.MinX));
    std::unique_ptr<TPolylineList> Part = GenerateCalculationSections(Box, Section);
    Result->Transfer(*Part);
    if (I + 1 < Joined.size()) Result->Add(Empty(Box.MaxX));
  }
  return Result;
}

void TCompositeHullRepresentation::ClearCalculations() {
  // The render buffer and the members are derived from FSurfaces, which is kept, so the next
  // request can build them again.
  FRender.reset();
  FRepresentations.clear();
  FMembersBuilt = false;
  THullRepresentation::ClearCalculations();
}

void TCompositeHullRepresentation::CalculateAll() {
  Reset();
  for (THullRepresentation* M : Members()) {
    M->PolygonRepresentation();
    M->Intersections();
    M->CalculationSections();
  }
}

void TCompositeHullRepresentation::DrawOutline(IGraphics& View) {
  for (THullRepresentation* M : Members()) M->DrawOutline(View);
}

void TCompositeHullRepresentation::DrawParameters(IGraphics& View) {
  for (THullRepresentation* M : Members()) M->DrawParameters(View);
}

void TCompositeHullRepresentation::DrawPolygons(IGraphics& View) {
  for (THullRepresentation* M : Members()) M->DrawPolygons(View);
}

void TCompositeHullRepresentation::Render(IGraphics& View) {
  if (!FRender) {
    TPolygonList* Mesh = PolygonRepresentation();
    if (!Mesh) return;
    FRender = CreateShadingBuffer(*Mesh);
  }
  // Set at each drawing, so a change of mirroring needs no new buffer.
  FRender->Mirrored = Mirrored();
  View.Draw(*FRender);
}

int TCompositeHullRepresentation::Count() {
  BuildMembers();
  return static_cast<int>(FRepresentations.size());
}

THullRepresentation* TCompositeHullRepresentation::GetSurface(int Index) {
  BuildMembers();
  // Tested before the cast, which would turn a negative index into a huge one.
  if (Index < 0 || Index >= static_cast<int>(FRepresentations.size()))
    throw Exception(Format("List index out of bounds (%d)", Index));
  return FRepresentations[static_cast<size_t>(Index)].get();
}

bool TCompositeHullRepresentation::CanRepresent(const TObject& AObject) {
  return HullRepresentationRegistry().Contains(AObject);
}

void TCompositeHullRepresentation::Add(TObject& ASurface) {
  if (!CanRepresent(ASurface))
    throw Exception("TCompositeHullRepresentation.Add - " + ASurface.ClassName() +
                    " not supported as part of a composite hull representation");
  // A refused object leaves the composite as it was, since the test comes first. The pointer is
  // kept without ownership or a check for duplicates: the object must outlive its entry here, and
  // adding it twice gives two members.
  FSurfaces.push_back(&ASurface);
  Reset();
}

void TCompositeHullRepresentation::Clear() {
  Reset();
  FSurfaces.clear();
}

void TCompositeHullRepresentation::DrawNormals(IGraphics& View) { DrawFaceNormals(View); }

} // namespace hulvane
