#pragma once
// The scale manipulator: an axis-aligned box (at first the box of what is to be scaled) with a
// handle at its centre, one at each corner and, optionally, a translucent square zone on each
// face. Dragging a corner stretches the three faces that meet there, dragging a face zone moves
// that face along its axis, and typed factors scale the initial box about the centre handle. Its
// matrix maps the initial box onto the current box, axis by axis.
//
// Corner numbering (box coordinates):
//   0 (MinX, MinY, MinZ)  1 (MinX, MaxY, MinZ)  2 (MinX, MaxY, MaxZ)  3 (MinX, MinY, MaxZ)
//   4 (MaxX, MinY, MinZ)  5 (MaxX, MaxY, MinZ)  6 (MaxX, MaxY, MaxZ)  7 (MaxX, MinY, MaxZ)
#include <array>
#include <cstdint>
#include <memory>

#include "model/GeometryTypes.h"
#include "model/transforms/TransformationManager.h"

namespace hulvane {

enum TScaleManagerOption : uint8_t { soCentre, soCorners, soFaceZones };
using TScaleManagerOptions = TEnumSet<TScaleManagerOption, uint8_t>;
// The axes along which the box may be scaled.
enum TScaleDirection : uint8_t { sdX, sdY, sdZ };
using TScaleDirections = TEnumSet<TScaleDirection, uint8_t>;
enum TScaleManagerZoneIdent : uint8_t { ziXMin, ziXMax, ziYMin, ziYMax, ziZMin, ziZMax };

class TScaleManager;

// One face zone: a square on a face of the current box.
class TScaleManagerZone {
public:
  TScaleManagerZone(TScaleManagerZoneIdent AIdent, TScaleManager* AScaleManager);

  // The square's corners from the current box.
  void Update();
  void Draw(TOpenGLView& View);
  // Where the line meets the square, and its line parameter there.
  bool HitTest(const TMVectorLine& Ray, double& T, TMVector& Point) const;

  TScaleManagerZoneIdent Ident() const { return FIdent; }
  bool Hot() const { return FHot; }
  void SetHot(bool Value) { FHot = Value; }
  const TMVector& P1() const { return FP1; }
  const TMVector& P2() const { return FP2; }
  const TMVector& P3() const { return FP3; }
  const TMVector& P4() const { return FP4; }
  // The zone's centre, outward normal and in-face axes from the current box.
  TMVector Centre() const;
  TMVector Normal() const;
  // 0, 1 or 2: the world axis the face moves along.
  int Axis() const { return FIdent / 2; }
  bool IsMinimum() const { return FIdent % 2 == 0; }

private:
  void AxesOf(TMVector& U, TMVector& V) const;
  void DrawArrows(TOpenGLView& View);
  void DrawFace(TOpenGLView& View);

  TScaleManager* FScaleManager = nullptr;
  TMVector FP1, FP2, FP3, FP4;
  TScaleManagerZoneIdent FIdent;
  bool FHot = false;
};

// The six face zones in identifier order.
class TScaleManagerZones {
public:
  explicit TScaleManagerZones(TScaleManager* AScaleManager);

  int Count() const { return static_cast<int>(FZones.size()); }
  TScaleManagerZone* GetZone(int Index) const;
  TScaleManagerZone* GetZoneByIdent(TScaleManagerZoneIdent Ident) const { return FZones[Ident].get(); }
  void Draw(TOpenGLView& View);
  void Update();
  // The nearest zone the mouse ray meets becomes the only hot one; true when that changed.
  bool HotTrack(int X, int Y, TOpenGLView& View);
  // The nearest zone the line meets (the first in identifier order at equal distance), or nullptr.
  TScaleManagerZone* Pick(const TMVectorLine& Ray, TMVector& Point) const;

private:
  std::array<std::unique_ptr<TScaleManagerZone>, 6> FZones;
};

class TScaleManager : public TTransformationManager {
public:
  TScaleManager();
  ~TScaleManager() override;

  TMMatrix Transformation() override;
  // 8 with the corners, plus 1 with the centre.
  int GetCount() override;
  // With the centre: 0 the centre, 1 to 8 the corners 0 to 7; without it, the corners.
  TTransformationPoint* GetPoint(int Index) override;
  void Hold() override;
  void ApplyTransformationToOpenGL(TOpenGLView& View) override;
  // The handle points first; when none is hit the face zones (with soFaceZones) by the ray.
  bool SelectPoint(int X, int Y, TOpenGLView& View, int MinScreenDistance) override;
  // Highlights the zone under the mouse without selecting anything: true over a handle point,
  // else whether the highlighted zone changed.
  bool HotTrack(int X, int Y, TOpenGLView& View, int MinScreenDistance);
  void BeginMouseDrag(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
                      bool Snapping, IGraphics& View) override;
  void DoMouseDrag(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
                   bool Snapping, IGraphics& View) override;
  void EndMouseDrag(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
                    bool Snapping, IGraphics& View) override;
  void Draw(TOpenGLView& View) override;
  void Undraw(TOpenGLView& View) override;

  TScaleManagerOptions Options() const { return FOptions; }
  void SetOptions(TScaleManagerOptions Value) { FOptions = Value; }
  TTransformationPoint& Origin() { return *FOrigin; }
  // Copies a point's position into the centre handle without notification.
  void SetOrigin(const TTransformationPoint& APoint) { FOrigin->Assign(APoint); }
  // The box to scale: the centre handle to its centre, the corners on it, every factor 1. An
  // unassigned box counts as an empty box at the world origin.
  void SetInitialSize(const TMaxMin& Value);
  const TMaxMin& InitialSize() const { return FInitialSize; }
  const TMaxMin& TransformedSize() const { return FTransformedSize; }
  TScaleDirections ScaleDirections() const { return FScaleDirections; }
  TTransformationPoint& Corner(int Index) { return *FPoints[Index]; }

  // The current extent over the initial one; 1 along an axis without extent.
  double ScaleX() const { return AxisScale(0); }
  double ScaleY() const { return AxisScale(1); }
  double ScaleZ() const { return AxisScale(2); }
  void SetScaleX(double Sx) { Scale(Sx, ScaleY(), ScaleZ()); }
  void SetScaleY(double Sy) { Scale(ScaleX(), Sy, ScaleZ()); }
  void SetScaleZ(double Sz) { Scale(ScaleX(), ScaleY(), Sz); }
  void Scale(double S) { Scale(S, S, S); }
  // The initial box scaled about the centre handle; replaces any dragging.
  void Scale(double Sx, double Sy, double Sz);
  // Every corner back on the initial box.
  void ResetScale();

  TScaleManagerZones& Zones() { return *FZones; }
  TScaleManagerZone* SelectedZone() const { return FSelectedZone; }
  void SelectZone(TScaleManagerZoneIdent Ident);

protected:
  void DoPointChanged(TTransformationPoint* APoint) override;

private:
  double AxisScale(int Axis) const;
  void UpdateTransformedSize();
  // Corners := Transformation applied to their initial corners (only while updating).
  void UpdatePoints();
  void ClearSelectedZone();
  void DrawPicture(TOpenGLView& View);

  TScaleManagerOptions FOptions{soCentre, soCorners, soFaceZones};
  std::unique_ptr<TTransformationPoint> FOrigin;
  TMaxMin FInitialSize;
  TMaxMin FTransformedSize;
  std::array<std::unique_ptr<TTransformationPoint>, 8> FPoints;
  double FMinDrag = 0, FMaxDrag = 0;
  TScaleManagerZone* FSelectedZone = nullptr; // not owned
  std::unique_ptr<TScaleManagerZones> FZones;
  TScaleDirections FScaleDirections;
};

// The corner of the box with that number.
TMVector ScaleBoxCorner(const TMaxMin& Box, int Index);

} // namespace hulvane
