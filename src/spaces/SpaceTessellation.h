#pragma once
// Triangles of a space boundary from the GLU polygon tessellator, and the modelling stages that
// record each boolean step of a boundary (the boundary before the step, the tool and the result).
//
// The tessellator runs on the CPU and needs no OpenGL context. Each chain of a boundary goes in as
// a polygon of its own with one contour, so a chain lying inside another is shaded as its own
// region (holes are not subtracted). The manager that assembles the triangles travels with each
// polygon as the tessellator's polygon data, so tessellations need no shared state.
#include <cstdint>
#include <memory>
#include <vector>

#include "spaces/SpaceBoundary.h"

namespace hulvane {

class TOpenGLBRep;
class TPolygonList;

// The primitive types the tessellator announces.
constexpr uint32_t GLTriangles = 4;
constexpr uint32_t GLTriangleStrip = 5;
constexpr uint32_t GLTriangleFan = 6;

class TTessalationManager {
public:
  // The triangles go into APolygons, which is not owned.
  explicit TTessalationManager(TPolygonList& APolygons) : FPolygons(APolygons) {}

  // One tessellator polygon per chain of the boundary; a boundary without edges gives nothing.
  // Tessellator errors are ignored: they only mean fewer triangles.
  void TessalateBoundary(const TSpaceBoundary& ABoundary);

  // The tessellator's callbacks, also driven directly by tests.
  void BeginPrimitive(uint32_t AType);
  // Triangles, strips and fans become triangles (TPolygon ptTri) on the vertices' 3D positions;
  // a strip alternates its winding so that every triangle keeps the strip's orientation. A
  // triangle that has one vertex twice is left out.
  void AddVertex(TSpaceVertex* AData);
  void EndPrimitive() {}
  void Error(uint32_t) {}

private:
  void Emit(TSpaceVertex* A, TSpaceVertex* B, TSpaceVertex* C);

  TPolygonList& FPolygons;
  uint32_t FMode = 0;
  int FCount = 0;
  TSpaceVertex* FVertices[3] = {nullptr, nullptr, nullptr}; // V0, V1, V2
};

// Copies of one boolean step: the boundary before it, the tool, and the result with its shaded
// form. Each is absent until set.
class TSpaceModellingStage {
public:
  TSpaceModellingStage();
  ~TSpaceModellingStage();
  TSpaceModellingStage(const TSpaceModellingStage&) = delete;
  TSpaceModellingStage& operator=(const TSpaceModellingStage&) = delete;

  const TSpaceBoundary* Original() const { return FOriginal.get(); }
  const TSpaceBoundary* Tool() const { return FTool.get(); }
  const TSpaceBoundary* Result() const { return FResult.get(); }
  TOpenGLBRep* ResultRepresentation() const { return FResultRepresentation.get(); }

  // Each replaces the previous copy by a new copy of the boundary.
  void AddOriginal(const TSpaceBoundary& ABoundary);
  void AddTool(const TSpaceBoundary& ABoundary);
  // Also makes the result's shaded form from its triangles.
  void AddResult(const TSpaceBoundary& ABoundary);

  // Draw3D of the copy when there is one; the result with lines three pixels wide.
  void DrawOriginal(IGraphics& View) const;
  void DrawTool(IGraphics& View) const;
  void DrawResult(IGraphics& View) const;

private:
  std::unique_ptr<TSpaceBoundary> FOriginal, FTool, FResult;
  std::unique_ptr<TOpenGLBRep> FResultRepresentation;
};

// The stages of one rebuild, in the order they were made.
class TSpaceModellingDebug {
public:
  int Count() const { return static_cast<int>(FList.size()); }
  TSpaceModellingStage* GetStage(int Index) const; // raises outside 0 .. Count - 1
  TSpaceModellingStage* Add();
  void Clear() { FList.clear(); }

private:
  std::vector<std::unique_ptr<TSpaceModellingStage>> FList;
};

} // namespace hulvane
