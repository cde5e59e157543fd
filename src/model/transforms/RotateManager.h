#pragma once
// The rotate manipulator: a small frame of three axes with a quarter arc in each of its planes.
// Dragging an arc rotates about the axis normal to it, dragging the centre moves the centre of
// rotation. Committed rotations are kept in a history (consecutive ones about the same handle
// axis merge into one entry) so that the last can be removed. In align-handle mode rotations turn
// the handle itself, which can then rotate the object about skew axes; the handle can be turned
// back onto the world or onto the object's accumulated rotation.
//
// The object's rotation is T(O) Pre Post T(-O) (O the centre; in A B, B applies first); the
// handle's orientation is Pre Alignment.
#include <cstdint>
#include <memory>
#include <vector>

#include "model/transforms/TransformationManager.h"

namespace hulvane {

enum TRotateIcon : uint8_t {
  riDraw,       // idle
  riHighlightX, // an arc under the mouse
  riHighlightY,
  riHighlightZ,
  riRotateX, // an arc being dragged
  riRotateY,
  riRotateZ,
  riMoveOrigin, // the centre being dragged
  riAlign       // nothing drawn
};
enum TRotateManagerAxis : uint8_t { raNone, raX, raY, raZ, raAlignWorld, raAlignObject, raTransformWorld };

// raY for riRotateY, raZ for riRotateZ, raX for every other icon.
TRotateManagerAxis IconToAxis(TRotateIcon Icon);
// riRotateY for raY, riRotateZ for raZ, riAlign for the two alignments, riRotateX otherwise.
TRotateIcon AxisToIcon(TRotateManagerAxis Axis);

// One history entry: the matrices after the step.
struct TRotateManagerState {
  TMMatrix Orientation = IdentityMatrix; // the alignment
  TMMatrix PreTransformation = IdentityMatrix;
  TMMatrix PostTransformation = IdentityMatrix;
  bool AlignmentOperation = false; // made in align-handle mode
  TRotateManagerAxis Axis = raNone;
  double Angle = 0; // radians; 0 for the alignment steps
};

class TRotateManagerStates {
public:
  int Count() const { return static_cast<int>(FList.size()); }
  TRotateManagerState& GetState(int Index) { return *FList.at(static_cast<size_t>(Index)); }
  void Add(const TMMatrix& AOrientation, const TMMatrix& APreTransformation, const TMMatrix& APostTransformation,
           bool AAlignmentOperation, TRotateManagerAxis AAxis, double AAngle);
  // Nothing when empty.
  void Pop();
  void Clear() { FList.clear(); }
  TRotateManagerState& First() { return GetState(0); }
  TRotateManagerState& Last() { return GetState(Count() - 1); }

private:
  std::vector<std::unique_ptr<TRotateManagerState>> FList;
};

class TRotateManager : public TTransformationManager {
public:
  TRotateManager();

  // The committed rotations about the centre; a drag in progress is not included.
  TMMatrix Transformation() override;
  int GetCount() override { return 1; }
  TTransformationPoint* GetPoint(int Index) override { return Index == 0 ? FOrigin.get() : nullptr; }
  void Hold() override { FOrigin->Hold(); }
  // Includes the angle of an arc drag in progress (outside align-handle mode).
  void ApplyTransformationToOpenGL(TOpenGLView& View) override;
  // The centre first, then the arcs.
  bool SelectPoint(int X, int Y, TOpenGLView& View, int MinScreenDistance) override;
  // Highlights the arc nearest the mouse (YZ, XZ, XY order at equal distance); true when the
  // state changed.
  bool HotTrack(int X, int Y, TOpenGLView& View, int MinScreenDistance);
  void BeginMouseDrag(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
                      bool Snapping, IGraphics& View) override;
  void DoMouseDrag(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
                   bool Snapping, IGraphics& View) override;
  void EndMouseDrag(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
                    bool Snapping, IGraphics& View) override;
  void Draw(TOpenGLView& View) override;
  void Undraw(TOpenGLView& View) override;

  TTransformationPoint& Origin() { return *FOrigin; }
  void SetOrigin(const TTransformationPoint& APoint) { FOrigin->Assign(APoint); }
  // The live centre during a centre drag.
  const TMVector& MoveOrigin() const { return FNewOrigin; }
  TMMatrix GetOrientation() const;
  // The plane through the position normal to the icon's handle axis; the zero plane for icons
  // that rotate nothing.
  static TMPlane GetRotationPlane(const TMVector& Position, const TMMatrix& Orientation, TRotateIcon Icon);
  // From the position to where the mouse ray meets the rotation plane; false (and Vector
  // untouched) when the ray runs parallel to that plane.
  static bool GetMouseVector(const TMVector& Position, const TMMatrix& Orientation, IGraphics& View, int X, int Y,
                             TRotateIcon Icon, TMVector& Vector);

  TRotateManagerAxis RotationAxis();
  double RotationAngle();
  // The last rotation becomes the angle; nothing with an empty history.
  void SetRotationAngle(double Value);
  // A new rotation about the handle's axis (raNone: its X axis), merged into the last entry
  // when that was about the same axis in the same mode.
  void Rotate(TRotateManagerAxis AAxis, double AAngle);
  void ApplyRotation(TRotateIcon Icon, double Angle);
  // Back to the state before the last entry.
  void PopRotation();
  // The handle back on the world axes, keeping the object's rotation.
  void AlignWithWorld();
  // The handle onto the object's rotation, keeping that rotation.
  void AlignWithObject();
  void TransformToWorld();
  bool AlignIcon() const { return FAlignIcon; }
  // Switching the mode on discards the history and every rotation.
  void SetAlignIcon(bool Value);

  TRotateIcon Style() const { return FStyle; }
  bool InArcDrag() const { return FStyle >= riRotateX && FStyle <= riRotateZ; }
  double Angle() const { return FAngle; }
  bool HasSnapAxis() const { return FHasSnapAxis; }
  const TMVector& SnapAxis() const { return FSnapAxis; }
  const TMVector& InitialVector() const { return FInitialVector; }
  TRotateManagerStates& States() { return FStates; }
  const TMMatrix& Alignment() const { return FAlignment; }
  const TMMatrix& PreTransformation() const { return FPreTransformation; }
  const TMMatrix& PostTransformation() const { return FPostTransformation; }

private:
  void AddState(TRotateManagerAxis Axis, double Angle);
  void DrawIcon(const TMVector& Position, const TMMatrix& Orientation, double Angle, TOpenGLView& View,
                TRotateIcon Icon);
  void DrawAngle(const TMVector& S, const TMVector& Axis, double Theta, double u, TOpenGLView& View);

  bool FAlignIcon = false;
  TMVector FInitialVector;
  TMVector FNewOrigin;
  TMVector FSnapAxis;
  TMMatrix FAlignment = IdentityMatrix;
  TMMatrix FPreTransformation = IdentityMatrix;
  TMMatrix FPostTransformation = IdentityMatrix;
  std::unique_ptr<TTransformationPoint> FOrigin;
  double FAngle = 0;
  TRotateIcon FStyle = riDraw;
  TRotateIcon FLastDrawStyle = riDraw;
  TRotateManagerStates FStates;
  bool FHasSnapAxis = false;
};

} // namespace hulvane
