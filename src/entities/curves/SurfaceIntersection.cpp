/*
 * Holds two picked shapes, keeps a preview of the curves where they meet and turns that preview
 * into an entity of the list on request. The constructor fills the slots from the selection, and
 * later changes pass through the setters to Changed, which recomputes the preview and redraws.
 * UpdatePreview chooses the method by how many of the two are planes. DrawOperation and
 * CreatePolyline both read FPreview, which is null as long as a slot is empty or nothing was
 * found. The two shapes are plain pointers that this class does not delete.
 */
#include "entities/curves/SurfaceIntersection.h"

#include <cstring>
#include <utility>
#include <vector>

#include "entities/curves/GeoBox.h"
#include "entities/curves/GeoPGonlist.h"
#include "entities/curves/GeoPList.h"
#include "entities/curves/GeoPlane.h"
#include "entities/curves/GeoPline.h"
#include "hydrostatics/representation/HullRepresentation.h"
#include "kernel/PolylineAlgorithms.h"
#include "model/GeometryClasses.h"
#include "model/GeometryList.h"
#include "model/GeometrySettings.h"
#include "model/document/GeometryInterface.h"
#include "view3d/OpenGLView.h"
#include "view3d/ViewCursors.h"

namespace hulvane {

namespace {

// Climbs from the object's own class through its parents and compares class names as text, so a
// class derived from either of the two named ones counts as well.
bool IntersectIsSurfaceKind(const TGeometry& AGeometry) {
  for (const TClassDescriptor* C = &AGeometry.ClassType(); C != nullptr; C = C->Parent)
    if (std::strcmp(C->Name, "TGeoSurface") == 0 || std::strcmp(C->Name, "TGeoDraggableSurface") == 0) return true;
  return false;
}

// Offers each registered class to the pick; narrowing is left to the filter that StartSurfacePick
// passes along.
TGeometryClassSetArray IntersectAllClasses() {
  TGeometryClassSetArray Result;
  for (int I = 0; I < GeometryClasses().Count(); ++I) Result.push_back(GeometryClasses().GetClass(I));
  return Result;
}

} // namespace

bool TGeoIntersectSurfaces::IsIntersectable(const TGeometry& AGeometry) {
  return IntersectIsSurfaceKind(AGeometry) || dynamic_cast<const TGeoBox*>(&AGeometry) != nullptr ||
         dynamic_cast<const TGeoPGonlist*>(&AGeometry) != nullptr ||
         dynamic_cast<const TGeoPlane*>(&AGeometry) != nullptr;
}

// One suitable selected shape fills the first slot and two fill both, in list order. With three or
// more, as with none, both slots stay empty and the user has to pick.
TGeoIntersectSurfaces::TGeoIntersectSurfaces(TGeometryList* AList) : TGeoSelector(AList) {
  if (AList == nullptr) return;
  // Read once here and kept: a segment between two planes is bounded by these extents for the
  // whole life of the operation.
  FSize = AList->Size();
  std::vector<TGeometry*> Shapes;
  for (int I = 0; I < AList->Count(); ++I) {
    TGeometry* G = AList->GetObject(I);
    if (G->Selected() && IsIntersectable(*G)) Shapes.push_back(G);
  }
  if (Shapes.size() == 1) FSurface1 = Shapes[0];
  if (Shapes.size() == 2) {
    FSurface1 = Shapes[0];
    FSurface2 = Shapes[1];
    UpdatePreview();
  }
  // Has to follow the loop above, which reads the selection that this clears.
  AList->SelectNone();
}

TGeoIntersectSurfaces::~TGeoIntersectSurfaces() = default;

void TGeoIntersectSurfaces::SetCursor() {
  if (FViewer != nullptr) FViewer->SetCursor(SelectActive() ? crDefault : crNo);
}

IGeometryEditFrame* TGeoIntersectSurfaces::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TSurfaceIntersectionFrame", *this, AOwner);
}

// Two planes give at most one segment, two other shapes intersect their hull representations, and
// a mixed pair cuts the shape's representation with the plane. The old preview is dropped first,
// so an early return or a missing representation leaves none behind.
void TGeoIntersectSurfaces::UpdatePreview() {
  FPreview.reset();
  if (FSurface1 == nullptr || FSurface2 == nullptr) return;
  auto* Plane1 = dynamic_cast<TGeoPlane*>(FSurface1);
  auto* Plane2 = dynamic_cast<TGeoPlane*>(FSurface2);
  if (Plane1 != nullptr && Plane2 != nullptr) {
    std::unique_ptr<TPolyline> Segment =
        PlanePlaneIntersectionSegment(Plane1->GetMPlane(), Plane2->GetMPlane(), FSize);
    if (Segment) {
      FPreview = std::make_unique<TPolylineList>();
      FPreview->Add(std::move(Segment));
    }
    return;
  }
  if (Plane1 == nullptr && Plane2 == nullptr) {
    THullRepresentation* Rep1 = FSurface1->GetHullRepresentation();
    THullRepresentation* Rep2 = FSurface2->GetHullRepresentation();
    if (Rep1 != nullptr && Rep2 != nullptr) FPreview = Rep1->Intersection(*Rep2);
  } else {
    // Sorts the mixed pair, so it does not matter which slot holds the plane.
    TGeoPlane* Plane = Plane1 != nullptr ? Plane1 : Plane2;
    TGeometry* Shape = Plane1 != nullptr ? FSurface2 : FSurface1;
    if (THullRepresentation* Rep = Shape->GetHullRepresentation())
      FPreview = Rep->GenerateIntersection(Plane->GetMPlane(), TIntersectionOptions{ioAsDefined}, true);
  }
  // An empty result becomes null, so a preview that exists holds at least one polyline.
  if (FPreview && FPreview->Count() == 0) FPreview.reset();
}

// Undraw runs before the preview is replaced and Draw after it. A pick still running is cancelled
// too, so a surface set from elsewhere also ends it.
void TGeoIntersectSurfaces::Changed() {
  Undraw();
  UpdatePreview();
  RedrawList();
  if (SelectActive()) CancelSelection();
  Draw();
  UpdateFrame();
}

// A refused value clears the slot instead of keeping the old shape: with A as the second surface,
// SetSurface1(A) leaves the first one null and the preview disappears.
void TGeoIntersectSurfaces::SetSurface1(TGeometry* Value) {
  FSurface1 = Value != nullptr && Value != FSurface2 && IsIntersectable(*Value) ? Value : nullptr;
  Changed();
}

void TGeoIntersectSurfaces::SetSurface2(TGeometry* Value) {
  FSurface2 = Value != nullptr && Value != FSurface1 && IsIntersectable(*Value) ? Value : nullptr;
  Changed();
}

// Picks for the first slot when ASurface is 1 and for the second otherwise. The shape in the other
// slot is captured when the pick starts, and the filter rejects it.
void TGeoIntersectSurfaces::StartSurfacePick(int ASurface) {
  TGeometry* Other = ASurface == 1 ? FSurface2 : FSurface1;
  StartSelection(IntersectAllClasses(), [Other](TGeometry& G) { return &G != Other && IsIntersectable(G); },
                 [this, ASurface](TGeometry* G) {
                   if (ASurface == 1)
                     SetSurface1(G);
                   else
                     SetSurface2(G);
                 });
  UpdateFrame();
}

void TGeoIntersectSurfaces::DrawOperation(IGraphics& View) {
  TGeoSelector::DrawOperation(View);
  const TGeometrySettings& Settings = GeometrySettings();
  View.SetLineColor(Settings.DrawColor);
  for (TGeometry* G : {FSurface1, FSurface2})
    if (G != nullptr) G->DrawRaw(View);
  if (!FPreview) return;
  View.SetLineColor(Settings.SelectColor);
  auto* GL = dynamic_cast<TOpenGLView*>(&View);
  // Line width is set just on an OpenGL view and put back to 1 after the loop, so later drawing
  // does not inherit the thick line.
  if (GL != nullptr) GL->SetLineWidth(3);
  for (int I = 0; I < FPreview->Count(); ++I) FPreview->GetPolyline(I)->Draw(View);
  if (GL != nullptr) GL->SetLineWidth(1);
}

// A single curve needs at least two points to become a polyline; two or more curves become one
// list entity. Otherwise null is returned, and the operation and its preview stay as they were.
TGeometry* TGeoIntersectSurfaces::CreatePolyline() {
  if (!FPreview || FOwner == nullptr) return nullptr;
  TGeometry* Added = nullptr;
  if (FPreview->Count() == 1 && FPreview->GetPolyline(0)->Count() > 1) {
    auto Line = std::make_unique<TGeoPline>();
    Line->Polyline().Assign(*FPreview->GetPolyline(0));
    Line->GeometryChange(false);
    Added = FOwner->Add(std::move(Line));
  } else if (FPreview->Count() >= 2) {
    auto List = std::make_unique<TGeoPList>();
    for (int I = 0; I < FPreview->Count(); ++I) {
      // The points are copied because FPreview keeps its own polylines, while the new entity needs
      // some it can own.
      auto Copy = std::make_unique<TPolyline>();
      Copy->Assign(*FPreview->GetPolyline(I));
      List->PolyList().Add(std::move(Copy));
    }
    List->GeometryChange(false);
    Added = FOwner->Add(std::move(List));
  } else {
    return nullptr;
  }
  Added->Draw();
  // After the reset the code works with the local Added and no longer reads members of this
  // operation.
  ResetOperation(dfrDefault);
  Added->SetSelected(true);
  return Added;
}

void StartIntersectSurfaces(TGeometryList& AList) {
  auto* Operation = CreateOperation<TGeoIntersectSurfaces>(&AList);
  InstallOperationInView(AList, Operation);
}

} // namespace hulvane
