#pragma once
// Display-free arithmetic of the light-vector sphere panel: the picked point on the unit sphere,
// pitch, yaw, angle snapping, the light vector and the band colours.
#include <array>
#include <optional>
#include <cstdint>
#include <string>
#include <vector>

#include "controls/ZtCanvas.h"
#include "foundation/ZtMaths.h"

namespace hulvane {

enum class TZtVectorColorModel { vcmTwoColor, vcmFourColor, vcmRainbow };

struct TZtSphereDirection {
  double PitchDeg = 0; // 0 looking straight out of the screen, 90 in the screen plane
  double YawDeg = 0; // polar angle of the picked point, -180..180
  TMVector Axis; // rotation axis in the screen plane (zero when the pitch is 0 without snapping)
  TMVector LightVector{0, 0, 1};
};

// Direction of the picked point (fx, fy) in sphere coordinates; a point outside the sphere counts
// as on its rim. With snapping, pitch and yaw are truncated toward zero to multiples of the snap
// angle (raised to 1 when smaller).
TZtSphereDirection SphereDirection(double fx, double fy, bool snapping, int snapAngle);

// Half extents of the orthographic view of a client of the given size: the sphere stays circular
// and fills 1 / 1.2 of the shorter side.
struct TZtSphereView {
  double HalfX = 1.2;
  double HalfY = 1.2;
  int Width = 1;
  int Height = 1;
};
TZtSphereView SphereView(int clientWidth, int clientHeight);
// The client pointer position unprojected to sphere coordinates (y up).
TPointF PointerToSphere(const TZtSphereView& view, int x, int y);
// The client pixel of a sphere point (inverse of PointerToSphere up to rounding).
TPointF SphereToPointer(const TZtSphereView& view, double sx, double sy);

// The orthographic projection of the view (column-major, as OpenGL holds it): x and y over the
// half extents, depth -40 to 40.
TMMatrix SphereProjection(const TZtSphereView& view);

using TZtViewport = std::array<int, 4>; // x, y, width, height

// A window point unprojected with a modelview and a projection (column-major) and a viewport, as
// OpenGL's utility library does it; window rows count from the bottom and the depth runs 0..1.
// None for a singular matrix product or an empty viewport.
std::optional<TMVector> VectorPanelUnProject(double winX, double winY, double winZ, const TMMatrix& model,
                                             const TMMatrix& projection, const TZtViewport& viewport);

// The text of an OpenGL error code, as the utility library words it.
std::string VectorPanelGlErrorText(uint32_t error);

// One colour per band, 0x00BBGGRR.
std::vector<TZtColor> VectorPanelBandColors(TZtVectorColorModel model, int bands, TZtColor band1, TZtColor band2);

// Caption lines drawn on the picture.
std::string VectorPanelPitchText(double pitchDeg);
std::string VectorPanelYawText(double yawDeg);

// The panel's state without its drawing.
class TZtVectorPanelModel {
 public:
  double FX = 0;
  double FY = 0;
  uint16_t PanelBands = 32;
  TZtVectorColorModel ColorModel = TZtVectorColorModel::vcmFourColor;
  TZtColor Band1Color = clZtWhite;
  TZtColor Band2Color = clZtBlack;
  bool EnableAngleSnapping = false;
  int SnapAngle = 5;

  TZtSphereDirection Direction() const { return SphereDirection(FX, FY, EnableAngleSnapping, SnapAngle); }
  TMVector LightVector() const { return Direction().LightVector; }
  // Normalises; false (nothing changes) when equal to the current vector within 0.0001 per
  // coordinate. Only the front half can be picked, so (0, 0, -1) reads back as (0, 0, 1).
  bool SetLightVector(TMVector v);
  // A picture is drawn only with at least one band.
  bool CanDraw() const { return PanelBands != 0; }

  // The matrices and viewport of the last drawing (until then those of the arithmetic view).
  TMMatrix Model = IdentityMatrix;
  TMMatrix Projection = IdentityMatrix;
  TZtViewport Viewport{0, 0, 0, 0};
  // Sets matrices and viewport as a drawing of the client size would leave them.
  void SetView(int clientWidth, int clientHeight);
  // The picked point from a client pointer position (rows from the top), unprojected with the
  // stored matrices at window depth 0; false (nothing changes) when they do not unproject.
  bool TakePoint(int x, int y);
};

} // namespace hulvane
