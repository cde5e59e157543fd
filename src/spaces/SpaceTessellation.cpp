/*
 * Feeds each chain of a boundary to the GLU tessellator and collects the triangles that come back.
 * TessalateBoundary passes the manager as polygon data, so the callbacks can reach BeginPrimitive
 * and AddVertex, which slide a window of three vertices and hand complete triangles to Emit.
 * TSpaceBoundary::Polygons wraps this for one boundary. TSpaceModellingStage records copies of a
 * boolean step and uses Polygons to shade the result, and TSpaceModellingDebug owns the stages in
 * order.
 */
#include "spaces/SpaceTessellation.h"

#include <GL/glu.h>

#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "kernel/PolygonList.h"
#include "view3d/OpenGLBRep.h"
#include "view3d/OpenGLView.h"

namespace hulvane {

namespace {

// The tessellator's data callbacks: the polygon data is the manager of that polygon.
void GLAPIENTRY TessBeginCallback(GLenum AType, void* AManager) {
  static_cast<TTessalationManager*>(AManager)->BeginPrimitive(AType);
}

// AData is the last argument given to gluTessVertex and AManager the one given to
// gluTessBeginPolygon. The casts hold only while TessalateBoundary passes exactly these types.
void GLAPIENTRY TessVertexCallback(void* AData, void* AManager) {
  static_cast<TTessalationManager*>(AManager)->AddVertex(static_cast<TSpaceVertex*>(AData));
}

void GLAPIENTRY TessEndCallback(void* AManager) { static_cast<TTessalationManager*>(AManager)->EndPrimitive(); }

void GLAPIENTRY TessErrorCallback(GLenum AErrno, void* AManager) {
  static_cast<TTessalationManager*>(AManager)->Error(AErrno);
}

// Frees the tessellator whichever way the tessellation ends.
struct TTessellatorHandle {
  GLUtesselator* Tess = gluNewTess();
  ~TTessellatorHandle() {
    if (Tess) gluDeleteTess(Tess);
  }
};

} // namespace

void TTessalationManager::TessalateBoundary(const TSpaceBoundary& ABoundary) {
  const auto Sequences = ABoundary.Sequences();
  if (!Sequences || Sequences->Count() == 0) return;
  TTessellatorHandle Handle;
  // gluNewTess gives null when memory runs out; the boundary then simply adds no triangles.
  if (Handle.Tess == nullptr) return;
  GLUtesselator* Tess = Handle.Tess;
  // No combine callback is set, so GLU never gets a new vertex from this code, and the vertices it
  // hands back are those of the chain.
  gluTessCallback(Tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(&TessBeginCallback));
  gluTessCallback(Tess, GLU_TESS_END_DATA, reinterpret_cast<_GLUfuncptr>(&TessEndCallback));
  gluTessCallback(Tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(&TessVertexCallback));
  gluTessCallback(Tess, GLU_TESS_ERROR_DATA, reinterpret_cast<_GLUfuncptr>(&TessErrorCallback));
  for (int I = 0; I < Sequences->Count(); ++I) {
    const std::vector<TSpaceEdge*> Chain = Sequences->GetSequence(I)->Chain();
    if (Chain.empty() || Chain.front()->Vertex1() == nullptr) continue;
    // The tessellator keeps the coordinate pointers until the polygon ends.
    std::vector<TSpaceVertex*> Points{Chain.front()->Vertex1()};
    // The first edge gives its start and each edge its end, so a closed chain of four edges gives
    // five points, the last repeating the first.
    for (TSpaceEdge* E : Chain)
      if (E->Vertex2()) Points.push_back(E->Vertex2());
    std::vector<GLdouble> Coordinates;
    // All coordinates are stored before the first gluTessVertex call. Appending in between could
    // move the vector's storage and leave GLU with dangling pointers.
    Coordinates.reserve(3 * Points.size());
    for (TSpaceVertex* V : Points) Coordinates.insert(Coordinates.end(), {V->Position().X, V->Position().Y, V->Position().Z});
    gluTessBeginPolygon(Tess, this);
    gluTessBeginContour(Tess);
    // Point K starts at index 3 * K, so point 2 reads elements 6 to 8. The vertex pointer travels
    // along and returns in the callback.
    for (size_t K = 0; K < Points.size(); ++K) gluTessVertex(Tess, &Coordinates[3 * K], Points[K]);
    gluTessEndContour(Tess);
    // The triangles arrive during this call, so Points and Coordinates must live until it returns.
    gluTessEndPolygon(Tess);
  }
}

void TTessalationManager::BeginPrimitive(uint32_t AType) {
  // FVertices needs no clearing: the first three vertices of the new primitive push out whatever
  // the last one left.
  FCount = 0;
  FMode = AType;
}

void TTessalationManager::AddVertex(TSpaceVertex* AData) {
  // Shifts the whole window while it fills, and on every vertex for triangles and strips.
  if (FCount < 3 || FMode == GLTriangles || FMode == GLTriangleStrip) {
    FVertices[0] = FVertices[1];
    FVertices[1] = FVertices[2];
  } else if (FMode == GLTriangleFan) {
    // A full fan keeps its centre in slot 0. After A, B, C a fourth vertex D leaves A, C, D.
    FVertices[1] = FVertices[2];
  }
  FVertices[2] = AData;
  ++FCount;
  if (FCount < 3) return;
  switch (FMode) {
  case GLTriangles:
    Emit(FVertices[0], FVertices[1], FVertices[2]);
    FCount = 0;
    break;
  case GLTriangleStrip:
    // For a strip A, B, C, D the third vertex emits A, B, C. The fourth makes the window B, C, D
    // with an even count, and the swap emits B, D, C, which turns the same way.
    if (FCount % 2 == 1)
      Emit(FVertices[0], FVertices[1], FVertices[2]);
    else
      Emit(FVertices[0], FVertices[2], FVertices[1]);
    break;
  case GLTriangleFan: Emit(FVertices[0], FVertices[1], FVertices[2]); break;
  default: break;
  }
}

// Vertices are compared by pointer, so two distinct vertices at one position still make a
// triangle.
void TTessalationManager::Emit(TSpaceVertex* A, TSpaceVertex* B, TSpaceVertex* C) {
  // A closed chain hands its first vertex over again at its end; the tessellator's quick path for
  // convex contours fans over it unmerged, which would add a triangle without area.
  if (!A || !B || !C || A == B || B == C || A == C) return;
  auto Triangle = std::make_unique<TPolygon>(ptTri);
  Triangle->P1()->Assign(A->Position());
  Triangle->P2()->Assign(B->Position());
  Triangle->P3()->Assign(C->Position());
  FPolygons.Add(std::move(Triangle));
}

// Builds a new list at each call. It is never null, only empty when there is nothing to shade, and
// AddResult dereferences it on that basis.
std::unique_ptr<TPolygonList> TSpaceBoundary::Polygons() const {
  auto Result = std::make_unique<TPolygonList>();
  TTessalationManager Manager(*Result);
  Manager.TessalateBoundary(*this);
  return Result;
}

// ---------------------------------------------------------------------------------------------
// Stages

TSpaceModellingStage::TSpaceModellingStage() = default;
// Defined here because the header only declares TOpenGLBRep, and its unique_ptr needs the complete
// type to delete it.
TSpaceModellingStage::~TSpaceModellingStage() = default;

namespace {
std::unique_ptr<TSpaceBoundary> CopyOf(const TSpaceBoundary& ABoundary) {
  auto Copy = std::make_unique<TSpaceBoundary>();
  Copy->Assign(ABoundary);
  return Copy;
}
} // namespace

void TSpaceModellingStage::AddOriginal(const TSpaceBoundary& ABoundary) { FOriginal = CopyOf(ABoundary); }

void TSpaceModellingStage::AddTool(const TSpaceBoundary& ABoundary) { FTool = CopyOf(ABoundary); }

void TSpaceModellingStage::AddResult(const TSpaceBoundary& ABoundary) {
  FResult = CopyOf(ABoundary);
  // Dropped before the new triangles are made, so an exception on the way cannot leave the old
  // shading beside the new result.
  FResultRepresentation.reset();
  const auto Triangles = FResult->Polygons();
  FResultRepresentation = std::make_unique<TOpenGLBRep>(*Triangles, false, true);
}

void TSpaceModellingStage::DrawOriginal(IGraphics& View) const {
  if (FOriginal) FOriginal->Draw3D(View);
}

void TSpaceModellingStage::DrawTool(IGraphics& View) const {
  if (FTool) FTool->Draw3D(View);
}

void TSpaceModellingStage::DrawResult(IGraphics& View) const {
  if (!FResult) return;
  // Another kind of view gives null here and is drawn with its own line width. An OpenGL view is
  // left at width 1 afterwards, not at the width it had before.
  auto* GLView = dynamic_cast<TOpenGLView*>(&View);
  if (GLView) GLView->SetLineWidth(3);
  FResult->Draw3D(View);
  if (GLView) GLView->SetLineWidth(1);
}

TSpaceModellingStage* TSpaceModellingDebug::GetStage(int Index) const {
  if (Index < 0 || Index >= Count()) throw Exception(Format("List index out of bounds (%d)", Index));
  return FList[Index].get();
}

// The stage starts empty and stays owned by the list; the pointer remains valid as more stages are
// added, until Clear.
TSpaceModellingStage* TSpaceModellingDebug::Add() {
  FList.push_back(std::make_unique<TSpaceModellingStage>());
  return FList.back().get();
}

} // namespace hulvane
