/*
 * Translates between surface generation options and the choices that present them, and writes
 * edited point coordinates back to a surface. CNSurfaceShownPreset recognises a preset by building
 * each candidate with CNSurfacePresetOptions and comparing, so the option values of a preset are
 * kept in one place. The two patch type functions are each other's inverse for the four listed
 * types and must be changed together.
 */
#include "crossnet/entities/CNSurfaceFrameRules.h"

#include "crossnet/entities/GCNSurface.h"
#include "crossnet/network/CrossnetPoints.h"

namespace hulvane {

TCNSurfaceGenerationOptions CNSurfacePresetOptions(TCNSurfacePreset APreset) {
  TCNSurfaceGenerationOptions O;
  O.PerformRegularSubdivision = true;
  O.PerformIrregularSubdivision = true;
  O.SubdivisionIterations = 0;
  O.AverageTwistTolerance = 0.017453292519943295;
  switch (APreset) {
  case cspBiLinearBezierBlend:
    O.PatchType = sptLinearCoonsBezier;
    O.AllowTriangles = true;
    break;
  case cspCoonsBezier:
    O.PatchType = sptCoons;
    O.BezierEdges = true;
    break;
  case cspGregoryBezier:
    O.PatchType = sptGregory;
    O.BezierEdges = true;
    break;
  // cspBiCubicBezierBlend has no case of its own and ends here, as does cspCustomised.
  default:
    O.PatchType = sptCubicCoonsBezier;
    O.AllowTriangles = true;
    break;
  }
  return O;
}

TCNSurfacePreset CNSurfaceShownPreset(const TCNSurfaceGenerationOptions& AOptions) {
  // cspCustomised is not tried because its options equal those of the bicubic preset; it is the
  // answer when no comparison holds.
  for (TCNSurfacePreset P : {cspBiLinearBezierBlend, cspBiCubicBezierBlend, cspCoonsBezier, cspGregoryBezier})
    if (SameSurfaceGenerationOptions(AOptions, CNSurfacePresetOptions(P))) return P;
  return cspCustomised;
}

int CNSurfacePatchTypeIndex(TCNSurfacePatchType AType) {
  switch (AType) {
  case sptLinearCoonsBezier:
    return 0;
  case sptCubicCoonsBezier:
    return 1;
  case sptCoons:
    return 2;
  case sptGregory:
    return 3;
  default:
    // An unlisted type does not survive the round trip: CNSurfacePatchTypeAt turns -1 into
    // sptCubicCoonsBezier.
    return -1;
  }
}

TCNSurfacePatchType CNSurfacePatchTypeAt(int AIndex) {
  // The order must match CNSurfacePatchTypeIndex, where sptCoons is 2 as it is here, and the bound
  // 4 below must follow the array's length.
  static constexpr TCNSurfacePatchType Types[] = {sptLinearCoonsBezier, sptCubicCoonsBezier, sptCoons, sptGregory};
  return AIndex >= 0 && AIndex < 4 ? Types[AIndex] : sptCubicCoonsBezier;
}

const std::array<TCNSurfaceOverlayBox, 14>& CNSurfaceOverlayBoxes() {
  // Built on the first call and kept, so the returned reference stays valid. The size is part of
  // the return type, so a new entry means changing the count in the declaration as well.
  static const std::array<TCNSurfaceOverlayBox, 14> Boxes{{
      {"Vertices", sdoVertices},
      {"Vertex Normals", sdoVertexNormals},
      {"Edges", sdoEdges},
      {"Edge Tangents", sdoEdgeTangents},
      {"Edge Surface Tangents", sdoEdgeSurfaceTangents},
      {"Edge Surface Normals", sdoEdgeSurfaceNormals},
      {"Face Polygons", sdoGlobalFacePolygons},
      {"Final Face Polygons", sdoLocalFacePolygons},
      {"Final Edges", sdoLocalEdges},
      {"Final Surface Tangents", sdoLocalEdgeTangents},
      {"Final Surface Derivatives", sdoLocalEdgeDerivatives},
      {"Final Surface Normals", sdoLocalEdgeNormals},
      {"Actual Surface Normals", sdoSurfaceNormals},
      {"Surface Polygons", sdoSurfacePolygons},
  }};
  return Boxes;
}

bool CNSurfaceSetPointCells(TGeoCNSurface& ASurface, const std::vector<TCNSurfacePointCell>& ACells) {
  TCNEditPoints& Points = ASurface.Editor().Points();
  bool Any = false;
  for (const TCNSurfacePointCell& Cell : ACells) {
    // Rows count from 1 and points from 0, so row 1 is point 0; columns 1 to 3 are X, Y and Z. A
    // cell in another column is skipped without stopping the rest.
    TCNPoint* P = Cell.Column >= 1 && Cell.Column <= 3 ? Points.GetPoint(Cell.Row - 1) : nullptr;
    if (P == nullptr) continue;
    // ModifyUndo must come before the first coordinate is written, and it runs once however many
    // cells follow.
    if (!Any) {
      ASurface.ModifyUndo();
      Any = true;
    }
    if (Cell.Column == 1)
      P->SetX(Cell.Value);
    else if (Cell.Column == 2)
      P->SetY(Cell.Value);
    else
      P->SetZ(Cell.Value);
  }
  // Without an accepted cell there is neither an undo call nor a geometry change. A cell that
  // repeats the present value still counts as accepted.
  if (!Any) return false;
  ASurface.GeometryChange(true);
  ASurface.Redraw();
  return true;
}

} // namespace hulvane
