/*
 * Derives extents, areas, meshes, plane cuts, contours and drawings from hull data it does not
 * own: section polylines, a face mesh or a box. Results are built on first request and kept in
 * pointers or behind FHas flags, so a method asks for what it needs and the first caller pays for
 * it. PolygonRepresentation is the centre: areas of sections and meshes, plane cuts and contours
 * are all taken from its faces. For sections and meshes the size and area are cached for the side
 * as defined, and mirroring is applied to the returned value. CalculateAll resets first and then
 * fills the mesh, the contours and the calculation sections.
 */
#include "hydrostatics/representation/HullRepresentations.h"

#include <algorithm>
#include <cmath>

#include "foundation/Smoothing.h"
#include "kernel/Contours.h"
#include "kernel/PolygonIntersections.h"
#include "kernel/PolylineListCutting.h"
#include "kernel/PolylineMeshing.h"
#include "kernel/SectionPolylines.h"
#include "kernel/Welds.h"

namespace hulvane {

namespace {

// Sections are meshed with knuckles above 25 degrees kept and points spaced by a fortieth of the
// sections' height or breadth, whichever is larger (half a unit for a ship of 20 m in metres), so
// that a body costs the same whatever the unit it is modelled in; sections without extent take
// half a unit.
constexpr double SectionMeshKnuckleAngle = 0.4363323129985824;
constexpr double SectionMeshDivisions = 40;
constexpr double DefaultSectionMeshSpacing = 0.5;

double SectionMeshSpacing(const TPolylineList& ASections) {
  const TMaxMin B = ASections.MaxMin();
  const double Extent = std::max(B.MaxY - B.MinY, B.MaxZ - B.MinZ);
  // The same body modelled in millimetres, 20000 broad and 10000 high, gets 20000 / 40 = 500.
  // Infinite, NaN or zero extents fail the test and take the default, so the mesher is not handed
  // a zero or non-finite spacing.
  return std::isfinite(Extent) && Extent > 0 ? Extent / SectionMeshDivisions : DefaultSectionMeshSpacing;
}

// The plane cut shared by the section-set and face-mesh representations: the faces are cut when
// the plane meets the extents (as defined or mirrored), their mirror image when ioReflected asks
// for it and the plane meets the reflected extents.
void CutFaceMesh(THullRepresentation& ARepresentation, TPolygonList* AMesh, const TMPlane& APlane,
                 TPolygonIntersections& AIntersection, TIntersectionOptions AOptions) {
  if (!AMesh) return;
  const TMaxMin B = ARepresentation.Size();
  if (B.Unassigned()) return;
  // A mirrored hull is tested whatever the options say; an unmirrored one only when ioAsDefined is
  // asked for. The test decides just whether the mesh is cut at all: which sides are cut is left
  // to Intersect, which receives the options unchanged.
  bool Cut = (ARepresentation.Mirrored() || AOptions.Contains(ioAsDefined)) && PlaneIntersectsMaxMin(APlane, B, 0);
  if (!Cut && AOptions.Contains(ioReflected)) {
    TMaxMin Reflected = B;
    // Negating Y swaps the ends of the range: 2 to 5 becomes -5 to -2, so the new minimum comes
    // from the old maximum.
    Reflected.MinY = -B.MaxY;
    Reflected.MaxY = -B.MinY;
    Cut = PlaneIntersectsMaxMin(APlane, Reflected, 0);
  }
  if (Cut) AIntersection.Intersect(APlane, *AMesh, AOptions);
}

TAreaSummary MeshArea(TPolygonList* AMesh) { return AMesh ? AMesh->Area() : TAreaSummary{}; }

} // namespace

// ---------------------------------------------------------------------------------------------
// TPolylistRepresentation

TPolylistRepresentation::~TPolylistRepresentation() = default;

// The extents come from the sections themselves, so asking for the size does not build the mesh.
// FSize keeps the unmirrored box, which is why a mirror change needs no new calculation.
TMaxMin TPolylistRepresentation::CalculateSize() {
  if (!FHasSize) {
    FSize = FPolylineList ? FPolylineList->MaxMin() : TMaxMin{};
    FHasSize = true;
  }
  return SymmetricSize(FSize);
}

TAreaSummary TPolylistRepresentation::SurfaceArea() {
  if (!FHasSurfaceArea) {
    FSurfaceArea = MeshArea(PolygonRepresentation());
    FHasSurfaceArea = true;
  }
  return MirroredArea(FSurfaceArea);
}

void TPolylistRepresentation::SetMirrored(bool Value) {
  // The compartment lines are built with the mirror flag and go stale when it changes; the mesh is
  // built without it and stays. The comparison has to come before the base call, while Mirrored()
  // still gives the old value.
  if (Value != Mirrored()) FCompartmentRepresentation.reset();
  THullRepresentation::SetMirrored(Value);
}

// Returns nullptr without sections or when they are an empty list, so callers must test the
// result. A failed build is not remembered and is tried again on the next call.
TPolygonList* TPolylistRepresentation::PolygonRepresentation() {
  if (!FPolygonRepresentation && FPolylineList && FPolylineList->Count() > 0) {
    // Sorting and moving start points alter the polylines, so they work on a copy and leave the
    // entity's sections as they were.
    std::unique_ptr<TPolylineList> Sections = FPolylineList->Copy();
    Sections->XSort();
    for (int i = 0; i < Sections->Count(); ++i) DefineSectionStartPoint(*Sections->GetPolyline(i));
    FPolygonRepresentation = MeshRedistributedPolylines(*Sections, SectionMeshKnuckleAngle, SectionMeshSpacing(*Sections));
    if (FPolygonRepresentation) FPolygonRepresentation->MakeAllTriangles();
  }
  return FPolygonRepresentation.get();
}

void TPolylistRepresentation::GenerateIntersection(double, TPolygonIntersections&) {}

void TPolylistRepresentation::GenerateIntersection(const TMPlane& APlane, TPolygonIntersections& AIntersection,
                                                   TIntersectionOptions AIntersectionOptions) {
  CutFaceMesh(*this, PolygonRepresentation(), APlane, AIntersection, AIntersectionOptions);
}

std::unique_ptr<TPolylineList> TPolylistRepresentation::DoGenerateIntersections(const TContours& AContours) {
  TPolygonList* Mesh = PolygonRepresentation();
  // The mesh already holds triangles only, so it goes to the contour builder without the extra
  // copy that the face mesh class makes.
  return Mesh ? CreateContoursFromPolygons(*Mesh, AContours) : nullptr;
}

// Without sections the result is an empty list, not nullptr.
std::unique_ptr<TPolylineList> TPolylistRepresentation::DoGenerateCalculationSections() {
  if (!FPolylineList) return std::make_unique<TPolylineList>();
  return PrepareCalculationSections(*FPolylineList);
}

void TPolylistRepresentation::ClearCalculations() {
  THullRepresentation::ClearCalculations();
  FPolygonRepresentation.reset();
  FCompartmentRepresentation.reset();
}

void TPolylistRepresentation::CalculateAll() {
  Reset();
  PolygonRepresentation();
  Intersections();
  CalculationSections();
}

void TPolylistRepresentation::DrawOutline(IGraphics& View) {
  if (FPolylineList) FPolylineList->Draw(View);
}

void TPolylistRepresentation::DrawParameters(IGraphics& View) {
  if (FPolylineList) FPolylineList->Draw(View);
}

void TPolylistRepresentation::Render(IGraphics& View) {
  if (FPolylineList) FPolylineList->Draw(View);
}

std::unique_ptr<TPolyline> TPolylistRepresentation::GenerateCalculationSection(double X) {
  if (!FPolylineList) return nullptr;
  bool AllClosed = true;
  // The loop stops at the first open section; one open section is enough to make the hull a
  // candidate for mirroring. An empty list counts as all closed.
  for (int i = 0; i < FPolylineList->Count() && AllClosed; ++i)
    AllClosed = FPolylineList->GetPolyline(i)->Closed();
  const int Side = ClassifyCentrelineExtents(Size());
  const bool Mirror = !AllClosed && (Side == 0 || Side == 1);
  std::unique_ptr<TPolyline> Section = InterpolateSectionAtX(*FPolylineList, X);
  if (Section) {
    // The mirror decision is noted and applied only when a section was found at X, and the same
    // flag goes to both calls.
    NoteCalculationSection(Mirror);
    CloseSection(Section.get(), Mirror);
  }
  return Section;
}

void TPolylistRepresentation::DrawPolygons(IGraphics& View) {
  if (TPolygonList* Mesh = PolygonRepresentation()) Mesh->Draw(View);
}

TPolylineList* TPolylistRepresentation::CompartmentRepresentation() {
  if (!FCompartmentRepresentation && FPolylineList && FPolylineList->Count() >= 2)
    FCompartmentRepresentation = SectionsCompartmentOutline(*FPolylineList, Mirrored());
  return FCompartmentRepresentation.get();
}

void TPolylistRepresentation::DrawCompartment(IGraphics& View) {
  if (TPolylineList* Lines = CompartmentRepresentation()) Lines->Draw(View);
}

// ---------------------------------------------------------------------------------------------
// TPolygonRepresentation

TPolygonRepresentation::~TPolygonRepresentation() = default;

void TPolygonRepresentation::AcceptGeometry(TObject& AGeometry) {
  // The class test must come first, because static_cast checks nothing at run time. Only the
  // pointer is kept, so the faces must outlive this object.
  if (AGeometry.InheritsFrom(TPolygonList::ClassInfo))
    FPolygonList = static_cast<TPolygonList*>(&AGeometry);
  else
    THullRepresentation::AcceptGeometry(AGeometry);
}

TMaxMin TPolygonRepresentation::CalculateSize() {
  if (!FHasSize) {
    // The cast to const means that only a const Size() can be called on the entity's faces.
    FSize = FPolygonList ? static_cast<const TPolygonList*>(FPolygonList)->Size() : TMaxMin{};
    FHasSize = true;
  }
  return SymmetricSize(FSize);
}

TAreaSummary TPolygonRepresentation::SurfaceArea() {
  if (!FHasSurfaceArea) {
    FSurfaceArea = MeshArea(PolygonRepresentation());
    FHasSurfaceArea = true;
  }
  return MirroredArea(FSurfaceArea);
}

TPolygonList* TPolygonRepresentation::PolygonRepresentation() {
  // Callers get a copy they can work on without touching the entity's mesh. Quads stay quads here,
  // unlike in the section and box classes.
  if (!FPolygonRepresentation && FPolygonList) FPolygonRepresentation = FPolygonList->Copy();
  return FPolygonRepresentation.get();
}

void TPolygonRepresentation::GenerateIntersection(double X, TPolygonIntersections& AIntersection) {
  const TMaxMin B = Size();
  TPolygonList* Mesh = PolygonRepresentation();
  // Both ends count as inside: with extents from 0 to 100, X = 100 is cut and X = 100.1 adds
  // nothing.
  if (!Mesh || B.Unassigned() || X < B.MinX || X > B.MaxX) return;
  AIntersection.Intersect(MPlane(opYZ, X), *Mesh);
}

void TPolygonRepresentation::GenerateIntersection(const TMPlane& APlane, TPolygonIntersections& AIntersection,
                                                  TIntersectionOptions AIntersectionOptions) {
  CutFaceMesh(*this, PolygonRepresentation(), APlane, AIntersection, AIntersectionOptions);
}

std::unique_ptr<TPolylineList> TPolygonRepresentation::DoGenerateIntersections(const TContours& AContours) {
  TPolygonList* Mesh = PolygonRepresentation();
  if (!Mesh) return nullptr;
  // The kept mesh may hold quads, so the contours are taken from a triangulated copy. That
  // temporary lives until the call has returned.
  return CreateContoursFromPolygons(*Mesh->CopyAsTriangles(), AContours);
}

void TPolygonRepresentation::ClearCalculations() {
  THullRepresentation::ClearCalculations();
  FRender.reset();
}

void TPolygonRepresentation::CalculateAll() {
  Reset();
  PolygonRepresentation();
  Intersections();
  CalculationSections();
}

void TPolygonRepresentation::DrawParameters(IGraphics& View) { DrawPolygons(View); }

void TPolygonRepresentation::Render(IGraphics& View) {
  // The buffer is built once from its own copy, since triangulating and smoothing change the faces
  // and PolygonRepresentation must keep them as given. Without faces nothing is drawn.
  if (!FRender) {
    if (!FPolygonList) return;
    std::unique_ptr<TPolygonList> Faces = FPolygonList->Copy();
    Faces->MakeAllTriangles();
    if (FSmoothShading) SmoothPolygonNormals(*Faces, FSmoothingAngle);
    FRender = CreateShadingBuffer(*Faces);
  }
  // The flag is set at each draw, so that a mirror change needs no new buffer.
  FRender->Mirrored = Mirrored();
  View.Draw(*FRender);
}

void TPolygonRepresentation::DrawPolygons(IGraphics& View) {
  TPolygonList* Mesh = PolygonRepresentation();
  if (!Mesh) return;
  // The second pass runs only when mirrored and negates Y while drawing: a corner at (10, 3, 2) is
  // drawn again at (10, -3, 2). The mesh itself is not changed.
  for (int Side = 0; Side < (Mirrored() ? 2 : 1); ++Side) {
    const double S = Side == 0 ? 1 : -1;
    for (int i = 0; i < Mesh->Count(); ++i) {
      const TPolygon& P = *Mesh->GetPolygon(i);
      View.LineStart(P.P1()->X, S * P.P1()->Y, P.P1()->Z);
      View.LineNext(P.P2()->X, S * P.P2()->Y, P.P2()->Z);
      View.LineNext(P.P3()->X, S * P.P3()->Y, P.P3()->Z);
      // Only quads have a fourth corner to visit; the line then returns to the first corner to
      // close the outline.
      if (P.PolygonType() == ptQuad) View.LineNext(P.P4()->X, S * P.P4()->Y, P.P4()->Z);
      View.LineNext(P.P1()->X, S * P.P1()->Y, P.P1()->Z);
      View.LineFinish();
    }
  }
}

void TPolygonRepresentation::SetSmoothShading(bool Value) {
  // Setting the same value returns early and keeps the caches. A new one needs the reset because
  // the normals in the shading buffer depend on it; the same holds for the smoothing angle.
  if (Value == FSmoothShading) return;
  FSmoothShading = Value;
  Reset();
}

void TPolygonRepresentation::SetSmoothingAngle(double Value) {
  if (Value == FSmoothingAngle) return;
  FSmoothingAngle = Value;
  Reset();
}

void TPolygonRepresentation::DrawNormals(IGraphics& View) { DrawFaceNormals(View); }

// ---------------------------------------------------------------------------------------------
// TBoxRepresentation

void TBoxRepresentation::AcceptGeometry(TObject& AGeometry) {
  if (AGeometry.InheritsFrom(TBox::ClassInfo))
    FBox = static_cast<TBox*>(&AGeometry);
  else
    TPolygonRepresentation::AcceptGeometry(AGeometry);
}

TMaxMin TBoxRepresentation::CalculateSize() {
  if (!FHasSize) {
    FSize = FBox ? FBox->Size() : TMaxMin{};
    FHasSize = true;
  }
  // No symmetric extension is applied, unlike in the base class, because SetMirrored keeps a box
  // unmirrored.
  return FSize;
}

// Asked of the box directly, so neither the mesh nor the area cache is involved.
TAreaSummary TBoxRepresentation::SurfaceArea() { return FBox ? FBox->Area() : TAreaSummary{}; }

TVolumeSummary TBoxRepresentation::Volume() { return FBox ? FBox->Volume() : TVolumeSummary{}; }

// The argument is ignored, and false is passed on whatever the caller asks for.
void TBoxRepresentation::SetMirrored(bool) { TPolygonRepresentation::SetMirrored(false); }

TPolygonList* TBoxRepresentation::PolygonRepresentation() {
  if (!FPolygonRepresentation && FBox) {
    FPolygonRepresentation = FBox->Polygons();
    FPolygonRepresentation->MakeAllTriangles();
  }
  return FPolygonRepresentation.get();
}

void TBoxRepresentation::Render(IGraphics& View) {
  // The box is drawn as a whole, so the smoothing settings have no effect and no shading buffer is
  // built.
  if (FBox) View.Draw(*FBox);
}

} // namespace hulvane
