#pragma once
// The mirror manipulator: a square lying in the mirror plane with an arrow along its normal and
// two half arcs below it. Dragging the centre moves the plane, dragging an arc tilts it about one
// of its in-plane axes (the U arc turns U and the normal about V, the V arc turns V and the
// normal about U). Its matrix mirrors space in the plane.
#include <cstdint>
#include <memory>

#include "model/transforms/TransformationManager.h"

namespace hulvane {

enum TMirrorIcon : uint8_t { miDraw, miHighlightU, miHighlightV, miRotateU, miRotateV, miMoveOrigin };

class TMirrorManager : public TTransformationManager {
public:
  TMirrorManager();

  // The mirror matrix of the plane.
  TMMatrix Transformation() override;
  int GetCount() override { return 1; }
  TTransformationPoint* GetPoint(int Index) override { return Index == 0 ? FOrigin.get() : nullptr; }
  void Hold() override { FOrigin->Hold(); }
  // The plane as the drag in progress has it.
  void ApplyTransformationToOpenGL(TOpenGLView& View) override;
  // The centre first, then the arcs.
  bool SelectPoint(int X, int Y, TOpenGLView& View, int MinScreenDistance) override;
  // Highlights the arc nearest the mouse (the U arc at equal distance); true when that changed.
  bool HotTrack(int X, int Y, TOpenGLView& View, int MinScreenDistance);
  void BeginMouseDrag(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
                      bool Snapping, IGraphics& View) override;
  void DoMouseDrag(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
                   bool Snapping, IGraphics& View) override;
  // Commits the new orientation or centre.
  void EndMouseDrag(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
                    bool Snapping, IGraphics& View) override;
  void Draw(TOpenGLView& View) override;
  void Undraw(TOpenGLView& View) override;

  TTransformationPoint& Origin() { return *FOrigin; }
  void SetOrigin(const TTransformationPoint& APoint) { FOrigin->Assign(APoint); }
  TMVector Normal() const;
  // Made a unit vector; the in-plane axes follow from it. A zero normal is ignored.
  void SetNormal(const TMVector& Value);
  TMPlane Plane() const;
  // The centre to the plane's point nearest the world origin, then the normal.
  void SetPlane(const TMPlane& Value);
  // The world planes: the normal along the axis and the centre moved onto the plane.
  void MirrorXY();
  void MirrorYZ();
  void MirrorXZ();

  // The plane through the position normal to the frame's V axis for the U icons, to its U axis
  // for the V icons; the zero plane for the others.
  static TMPlane GetRotationPlane(const TMVector& Position, const TMMatrix& Orientation, TMirrorIcon Icon);
  // From the position to where the mouse ray meets the rotation plane; false (Vector untouched)
  // when the ray runs parallel to it.
  static bool GetMouseVector(const TMVector& Position, const TMMatrix& Orientation, IGraphics& View, int X, int Y,
                             TMirrorIcon Icon, TMVector& Vector);

  TMirrorIcon Style() const { return FStyle; }
  bool InArcDrag() const { return FStyle == miRotateU || FStyle == miRotateV; }
  const TMMatrix& Orientation() const { return FOrientation; }
  const TMMatrix& NewOrientation() const { return FNewOrientation; }
  const TMVector& NewOrigin() const { return FNewOrigin; }
  bool HasSnapAxis() const { return FHasSnapAxis; }
  const TMVector& SnapAxis() const { return FSnapAxis; }

private:
  void DrawIcon(const TMVector& Position, const TMMatrix& Orientation, TOpenGLView& View, TMirrorIcon Icon);
  void DrawPicture(TOpenGLView& View);

  TMVector FInitialVector;
  TMVector FNewOrigin;
  TMVector FSnapAxis;
  TMMatrix FOrientation = IdentityMatrix;
  TMMatrix FNewOrientation = IdentityMatrix;
  std::unique_ptr<TTransformationPoint> FOrigin;
  TMirrorIcon FStyle = miDraw;
  bool FHasSnapAxis = false;
};

} // namespace hulvane
