/*
 * Takes a world point through the model-view and projection matrices, divides by the fourth
 * component and scales the result to the window.
 */
#include "entities/curves/WindowProjection.h"

#include <cmath>

#include "foundation/ZtMaths.h"
#include "view3d/Camera.h"

namespace hulvane {

bool ProjectCurvePointToWindow(const TCamera& ACamera, int AWidth, int AHeight, const TMVector& P, double& WX,
                               double& WY, double& WZ) {
  const TMMatrix& MV = ACamera.ModelViewMatrix();
  const TMMatrix& PR = ACamera.ProjectionMatrix();
  const double V[4] = {P.X, P.Y, P.Z, 1};
  double Eye[4] = {0, 0, 0, 0}, Clip[4] = {0, 0, 0, 0};
  // Matrices are read row by row and multiplied by a column vector.
  for (int I = 0; I < 4; ++I)
    for (int J = 0; J < 4; ++J) Eye[I] += MV[I * 4 + J] * V[J];
  for (int I = 0; I < 4; ++I)
    for (int J = 0; J < 4; ++J) Clip[I] += PR[I * 4 + J] * Eye[J];
  // Protects the divisions below; the outputs stay unwritten on this return.
  if (std::fabs(Clip[3]) < 1e-300) return false;
  // Maps -1..1 to 0..width: 0.5 in a window 800 wide gives 600.
  WX = (Clip[0] / Clip[3] + 1) / 2 * AWidth;
  WY = (Clip[1] / Clip[3] + 1) / 2 * AHeight;
  WZ = (Clip[2] / Clip[3] + 1) / 2;
  return std::isfinite(WX) && std::isfinite(WY) && std::isfinite(WZ);
}

} // namespace hulvane
