#pragma once
// Where a world point lands in a view's window, for labels drawn beside the curve entities.

namespace hulvane {

class TCamera;
struct TMVector;

// OpenGL window coordinates (Y up) and depth of a world point under the camera's matrices, in a
// window of the given size; false when the point is behind the eye or does not project to finite
// coordinates.
bool ProjectCurvePointToWindow(const TCamera& ACamera, int AWidth, int AHeight, const TMVector& P, double& WX,
                               double& WY, double& WZ);

} // namespace hulvane
