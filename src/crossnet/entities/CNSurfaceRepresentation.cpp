/*
 * Makes network geometry usable as hull representations, in two ways, and registers both. For a
 * patch node the representation is a member list filled on demand: ClearCalculations empties it
 * and raises FRequiresSurfaces, and the next query refills it through EnsureSurfaces. For a loft
 * surface there are no members; its contours, calculation sections and plane cuts are lines taken
 * from the loft's own curves, and a loft whose generation failed yields no sections or cuts. Both
 * refer to geometry they do not own.
 */
#include "crossnet/entities/CNSurfaceRepresentation.h"

#include <utility>
#include <vector>

#include "crossnet/surface/CNLoftCurves.h"
#include "crossnet/surface/CNSurface.h"
#include "foundation/Exception.h"
#include "foundation/Geom.h"
#include "kernel/BSpline.h"
#include "kernel/Contours.h"
#include "kernel/PolygonList.h"
#include "kernel/PolylineAlgorithms.h"
#include "kernel/PolylineList.h"
#include "kernel/Welds.h"

namespace hulvane {

// ---------------------------------------------------------------------------------------------
// TCNSurfaceRepresentation

namespace {

// A member for a patch that is no surface (an n-sided or a subdivision patch): its shape is the
// tessellation the patch made, whatever quality is asked, so that its extents, area, contours and
// calculation sections count with the surfaces'. It keeps a copy: the node frees its own when it
// regenerates.
class TCNMeshPatchRepresentation : public TSurfaceRepresentation {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNMeshPatchRepresentation", &TSurfaceRepresentation::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TCNMeshPatchRepresentation(const TPolygonList& AMesh) : FMesh(AMesh.Copy()) {}

  TPolygonList* PolygonRepresentation() override {
    // The cached polygons are a second copy, made on first request, so FMesh stays the untouched
    // source for this and for GeneratePolygons.
    if (!FPolygonRepresentation) FPolygonRepresentation = FMesh->Copy();
    return FPolygonRepresentation.get();
  }
  std::unique_ptr<TPolygonList> GeneratePolygons(TDigitisationQuality) override { return FMesh->Copy(); }

private:
  std::unique_ptr<TPolygonList> FMesh;
};

} // namespace

TCNSurfaceRepresentation::~TCNSurfaceRepresentation() { FSurface = nullptr; }

void TCNSurfaceRepresentation::SetSurface(TCNSurfacePatches* Value) {
  if (Value != FSurface) FSurface = Value;
  // Reset runs even for the node already held, so assigning it again discards what was calculated
  // from it.
  Reset();
}

void TCNSurfaceRepresentation::AcceptGeometry(TObject& AGeometry) {
  // The class is tested first because the static_cast below checks nothing at run time; other
  // geometry is left to the base class.
  if (!AGeometry.InheritsFrom(TCNSurfacePatches::ClassInfo)) return TSurfacesRepresentation::AcceptGeometry(AGeometry);
  SetSurface(static_cast<TCNSurfacePatches*>(&AGeometry));
}

// Called by the queries below before the base class reads the member list. FPopulating keeps a
// query that arrives during a fill from starting a second one. Without a node, or with the list
// already filled, nothing happens.
void TCNSurfaceRepresentation::EnsureSurfaces() const {
  // The members are a cache of the node's patches: filling it does not change what the
  // representation stands for.
  if (FSurface != nullptr && FRequiresSurfaces && !FPopulating) const_cast<TCNSurfaceRepresentation*>(this)->PopulateSurfaces();
}

void TCNSurfaceRepresentation::PopulateSurfaces() {
  if (FSurface == nullptr) return;
  if (!FSurface->Updated()) FSurface->Update();
  // Patches and meshes are fetched before FPopulating is raised, so a reset that fetching might
  // cause still empties the list in the normal way.
  TSurfaces& Patches = FSurface->Patches();
  const std::vector<const TPolygonList*> Meshes = FSurface->MeshPatches();
  FPopulating = true;
  try {
    for (int I = 0; I < Patches.Count(); ++I) Add(Patches.GetSurface(I));
    for (const TPolygonList* Mesh : Meshes) AddMember(std::make_unique<TCNMeshPatchRepresentation>(*Mesh));
    // This has to run while FPopulating is still true: ClearCalculations then drops the calculated
    // results but keeps the members. Once the flag is down, the same reset would throw away the
    // list just built.
    if (!Meshes.empty()) Reset();
  } catch (...) {
    // Left raised, the flag would make EnsureSurfaces skip every later fill. FRequiresSurfaces is
    // still true here, so the next query tries again.
    FPopulating = false;
    throw;
  }
  FPopulating = false;
  FRequiresSurfaces = false;
}

void TCNSurfaceRepresentation::ClearCalculations() {
  // Adding a member resets the list; the members being added must stay.
  if (FPopulating) return TSurfacesRepresentation::ClearCalculations();
  TSurfacesRepresentation::ClearCalculations();
  // Outside a fill the members go as well, since they only mirror the node's patches; the flag
  // below makes the next query fetch them anew.
  ClearSurfaces();
  FRequiresSurfaces = true;
}

// This and the similar overrides below fill the list and then defer to the base class. A further
// base query that reads the members needs the same treatment, or after a reset it would work on an
// empty list.
int TCNSurfaceRepresentation::Count() const {
  EnsureSurfaces();
  return TSurfacesRepresentation::Count();
}

TSurfaceRepresentation* TCNSurfaceRepresentation::GetSurface(int Index) const {
  EnsureSurfaces();
  return TSurfacesRepresentation::GetSurface(Index);
}

TPolygonList* TCNSurfaceRepresentation::PolygonRepresentation() {
  EnsureSurfaces();
  return TSurfacesRepresentation::PolygonRepresentation();
}

TPolylineList* TCNSurfaceRepresentation::Outline() {
  EnsureSurfaces();
  return TSurfacesRepresentation::Outline();
}

TPolylineList* TCNSurfaceRepresentation::Parameters() {
  EnsureSurfaces();
  return TSurfacesRepresentation::Parameters();
}

TMaxMin TCNSurfaceRepresentation::CalculateSize() {
  EnsureSurfaces();
  return TSurfacesRepresentation::CalculateSize();
}

TAreaSummary TCNSurfaceRepresentation::SurfaceArea() {
  EnsureSurfaces();
  return TSurfacesRepresentation::SurfaceArea();
}

void TCNSurfaceRepresentation::GenerateIntersection(double X, TPolygonIntersections& AIntersection) {
  EnsureSurfaces();
  TSurfacesRepresentation::GenerateIntersection(X, AIntersection);
}

void TCNSurfaceRepresentation::GenerateIntersection(const TMPlane& APlane, TPolygonIntersections& AIntersection,
                                                    TIntersectionOptions AIntersectionOptions) {
  EnsureSurfaces();
  TSurfacesRepresentation::GenerateIntersection(APlane, AIntersection, AIntersectionOptions);
}

std::unique_ptr<TPolylineList> TCNSurfaceRepresentation::DoGenerateIntersections(const TContours& AContours) {
  EnsureSurfaces();
  return TSurfacesRepresentation::DoGenerateIntersections(AContours);
}

void TCNSurfaceRepresentation::CalculateAll() {
  // As the list's own, without its Reset after the members were built.
  Reset();
  // Count refills the list that Reset has just emptied, so the steps after this loop find their
  // members in place.
  for (int I = 0; I < Count(); ++I) GetSurface(I)->PolygonRepresentation();
  Outline();
  Parameters();
  Intersections();
  CalculationSections();
  SurfaceAnalysis();
}

std::unique_ptr<TPolygonList> TCNSurfaceRepresentation::GeneratePolygons(TDigitisationQuality AQuality) {
  EnsureSurfaces();
  return TSurfacesRepresentation::GeneratePolygons(AQuality);
}

void TCNSurfaceRepresentation::DrawPolygons(IGraphics& View) {
  EnsureSurfaces();
  TSurfacesRepresentation::DrawPolygons(View);
}

TSurfaceAnalysis* TCNSurfaceRepresentation::SurfaceAnalysis() {
  EnsureSurfaces();
  return TSurfacesRepresentation::SurfaceAnalysis();
}

void TCNSurfaceRepresentation::DrawNormals(IGraphics& View) {
  EnsureSurfaces();
  TSurfacesRepresentation::DrawNormals(View);
}

void TCNSurfaceRepresentation::AddPolygonSurfaces(TPolygonSurfaces& ASurfaces, const TMaxMin& ABox) {
  EnsureSurfaces();
  TSurfacesRepresentation::AddPolygonSurfaces(ASurfaces, ABox);
}

void TCNSurfaceRepresentation::DrawCurves(IGraphics& View) {
  // The curves come straight from the node, so the member list need not be filled for them.
  if (FSurface != nullptr) FSurface->Curves().Draw(View);
}

// ---------------------------------------------------------------------------------------------
// TCNLoftSurfaceRepresentation

namespace {

// A line in a family's colour, marked coloured whatever colour it had.
void CNLoftRepColour(TPolyline& ALine, TColor AColor) {
  // The colour setter marks the line coloured only when the colour changes.
  ALine.SetDrawColor(AColor ^ 1);
  // Flipping the lowest bit gives a colour sure to differ, so this call is a change whatever the
  // line had. For colour 6, a line already at 6 goes to 7 and back, while one at 7 changes only
  // here.
  ALine.SetDrawColor(AColor);
}

// Each segment becomes a polyline of its own; unlike AddLoftCut, nothing here joins the segments
// of one curve. Segments without a result line are skipped.
void CNLoftRepAddFamily(TCNLoftCurves& ACurves, TColor AColor, TPolylineList& AList) {
  for (int I = 0; I < ACurves.Count(); ++I) {
    TCNLoftCurve* Curve = ACurves.GetCurve(I);
    for (int S = 0; S < Curve->Count(); ++S) {
      std::unique_ptr<TPolyline> Line = Curve->GetSegment(S)->Curve().ResultLine();
      if (!Line) continue;
      CNLoftRepColour(*Line, AColor);
      AList.Add(std::move(Line));
    }
  }
}

} // namespace

void TCNLoftSurfaceRepresentation::SetLoftSurface(TCNLoftSurface* Value) {
  FLoftSurface = Value;
  Reset();
}

void TCNLoftSurfaceRepresentation::AcceptGeometry(TObject& AGeometry) {
  if (!AGeometry.InheritsFrom(TCNLoftSurface::ClassInfo)) return THullRepresentation::AcceptGeometry(AGeometry);
  SetLoftSurface(static_cast<TCNLoftSurface*>(&AGeometry));
}

TMaxMin TCNLoftSurfaceRepresentation::LoftSize() {
  // A separate flag is needed because an unassigned box is a valid answer: without a loft surface
  // the empty box is stored once and then reused.
  if (!FHasSize) {
    FSize = FLoftSurface != nullptr ? FLoftSurface->Size() : TMaxMin{};
    FHasSize = true;
  }
  return FSize;
}

// The reported size covers both sides of the hull, while the cuts and sections below work with the
// unmirrored LoftSize.
TMaxMin TCNLoftSurfaceRepresentation::CalculateSize() { return SymmetricSize(LoftSize()); }

bool TCNLoftSurfaceRepresentation::HoldsHull() {
  return FLoftSurface != nullptr && FLoftSurface->GenerationFailure().empty();
}

void TCNLoftSurfaceRepresentation::RequireMeasurable() {
  // Only a failed generation raises. With no loft surface set this passes silently, although
  // HoldsHull returns false in that case.
  if (FLoftSurface != nullptr && !FLoftSurface->GenerationFailure().empty())
    throw Exception(FLoftSurface->Name() + " was not generated");
}

// The area is a default summary, and the two overloads that follow leave their intersection
// argument untouched. Plane cuts come from the overload further down that returns a polyline list.
TAreaSummary TCNLoftSurfaceRepresentation::SurfaceArea() { return {}; }

void TCNLoftSurfaceRepresentation::GenerateIntersection(double, TPolygonIntersections&) {}

void TCNLoftSurfaceRepresentation::GenerateIntersection(const TMPlane&, TPolygonIntersections&, TIntersectionOptions) {}

// The contour positions passed in are ignored: the lines are the section, waterline and buttock
// curves the loft surface itself supplies, each family in its contour colour. Without a loft
// surface the list is empty, not null.
std::unique_ptr<TPolylineList> TCNLoftSurfaceRepresentation::DoGenerateIntersections(const TContours&) {
  auto List = std::make_unique<TPolylineList>();
  if (FLoftSurface == nullptr) return List;
  CNLoftRepAddFamily(FLoftSurface->SectionCurves(), XContourColor, *List);
  CNLoftRepAddFamily(FLoftSurface->WaterlineCurves(), ZContourColor, *List);
  CNLoftRepAddFamily(FLoftSurface->ButtockCurves(), YContourColor, *List);
  return List;
}

std::unique_ptr<TPolylineList> TCNLoftSurfaceRepresentation::DoGenerateCalculationSections() {
  const TMaxMin Box = LoftSize();
  // A missing or failed loft, or one without extent, gives an empty list, so GenerateSection is
  // never asked for a section from here in those cases. The single-section method below answers
  // null instead.
  if (!HoldsHull() || Box.Unassigned()) return std::make_unique<TPolylineList>();
  TCNLoftSurface* Loft = FLoftSurface;
  return GenerateCalculationSections(Box, [Loft](double X) { return Loft->GenerateSection(X); });
}

std::unique_ptr<TPolyline> TCNLoftSurfaceRepresentation::GenerateCalculationSection(double X) {
  if (!HoldsHull()) return nullptr;
  return FLoftSurface->GenerateSection(X);
}

void TCNLoftSurfaceRepresentation::CalculateAll() {
  Reset();
  Intersections();
  CalculationSections();
}

void TCNLoftSurfaceRepresentation::Render(IGraphics& View) { DrawIntersections(View); }

// Cuts the loft with one plane and appends the lines to AList, reflected in Y if asked.
// FLoftSurface must not be null; GenerateIntersection has checked that through HoldsHull.
void TCNLoftSurfaceRepresentation::AddLoftCut(const TMPlane& APlane, bool AReflect, TPolylineList& AList) {
  TCNIntersectionPoints Points;
  FLoftSurface->Intersect(APlane, Points);
  // Segments is handed the address of Points, so Points is declared first and outlives it.
  TCNLoftGeneratorSegments Segments(&Points);
  Segments.Update();
  // Each group joins only within itself.
  TPolyline* Previous = nullptr;
  for (int I = 0; I < Segments.Count(); ++I) {
    TBSpline* Curve = Segments.GetSegment(I)->Curve();
    if (Curve == nullptr) continue;
    std::unique_ptr<TPolyline> Line = Curve->ResultLine();
    if (!Line || Line->Count() == 0) continue;
    // Reflection comes before the join test, because Previous has already been reflected and end
    // points can only match on the same side.
    if (AReflect) Line->Transform(MirrorYMatrix);
    if (Previous != nullptr && Previous->Count() > 0 && SamePoint(*Previous->GetPoint(Previous->Count() - 1), *Line->GetPoint(0))) {
      // The shared point is already the end of Previous, so copying starts at 1: lines of 4 and 3
      // points that meet become one of 6. Previous stays the same, so a third segment can extend
      // it further.
      for (int K = 1; K < Line->Count(); ++K) {
        const TRPoint& P = *Line->GetPoint(K);
        Previous->Add(P.X, P.Y, P.Z);
      }
      continue;
    }
    // The pointer is taken before the move empties Line. The list owns the polyline from then on
    // and Previous only refers to it.
    Previous = Line.get();
    AList.Add(std::move(Line));
  }
}

// Null means there is no generated hull, no extent, or a plane that misses the boxes tested. A
// plane that meets a box but cuts no curve gives an empty list, so callers have to handle both.
std::unique_ptr<TPolylineList> TCNLoftSurfaceRepresentation::GenerateIntersection(
    const TMPlane& APlane, TIntersectionOptions AIntersectionOptions, bool ARemoveColinearPoints) {
  if (!HoldsHull()) return nullptr;
  const TMaxMin Box = LoftSize();
  if (Box.Unassigned()) return nullptr;
  const bool AsDefined = AIntersectionOptions.Contains(ioAsDefined);
  const bool Reflected = AIntersectionOptions.Contains(ioReflected);
  // If only the reflected half is wanted and FMirrored is false, the box as defined is not tested
  // and the mirrored box alone decides.
  bool Meets = (FMirrored || AsDefined) && PlaneIntersectsMaxMin(APlane, Box, 0);
  if (!Meets && Reflected) {
    TMaxMin Mirror = Box;
    // Negating Y also swaps the limits, which keeps the minimum below the maximum: a box from 1 to
    // 4 becomes -4 to -1.
    Mirror.MinY = -Box.MaxY;
    Mirror.MaxY = -Box.MinY;
    Meets = PlaneIntersectsMaxMin(APlane, Mirror, 0);
  }
  if (!Meets) return nullptr;

  std::unique_ptr<TPolylineList> List;
  if (AsDefined) {
    List = std::make_unique<TPolylineList>();
    AddLoftCut(APlane, false, *List);
  }
  if (Reflected) {
    TMPlane Plane = APlane;
    // The loft exists on its defined side only, so the plane is mirrored, the loft cut with it,
    // and the result reflected back. A cut wanted at Y = 3 is taken at Y = -3 and AddLoftCut
    // returns it to 3.
    Plane.Normal.Y = -Plane.Normal.Y;
    if (!List) List = std::make_unique<TPolylineList>();
    AddLoftCut(Plane, true, *List);
  }
  // Colinear points go last, after the segments are joined, so that points at the joints are
  // considered too.
  if (ARemoveColinearPoints && List)
    for (int I = 0; I < List->Count(); ++I) RemoveColinearPoints(*List->GetPolyline(I));
  return List;
}

// ---------------------------------------------------------------------------------------------
// Registration

void RegisterCrossnetHullRepresentations() {
  THullRepresentationRegistry& Registry = HullRepresentationRegistry();
  // The lookup lets registration run more than once without adding a second entry. It compares the
  // exact class descriptor, so an entry for a parent or derived class does not count.
  auto Registered = [&](const TClassDescriptor* AClass) {
    for (int I = 0; I < Registry.Count(); ++I)
      if (Registry.GetMap(I).GeometryClass == AClass) return true;
    return false;
  };
  if (!Registered(&TCNSurfacePatches::ClassInfo))
    Registry.Add(&TCNSurfacePatches::ClassInfo, HullRepresentationClass<TCNSurfaceRepresentation>());
  if (!Registered(&TCNLoftSurface::ClassInfo))
    Registry.Add(&TCNLoftSurface::ClassInfo, HullRepresentationClass<TCNLoftSurfaceRepresentation>());
}

} // namespace hulvane
