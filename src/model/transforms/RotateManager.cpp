/*
 * Turns mouse work on a three-arc handle into rotations about a movable centre, and draws that
 * handle. SelectPoint puts the picked arc or centre in FStyle, and the drag methods,
 * ApplyTransformationToOpenGL and the drawing code then branch on it, so a pick has to come before
 * a drag. While an arc is dragged only FAngle changes; EndMouseDrag passes it to ApplyRotation,
 * which updates the matrices and the history. Each history entry holds the matrices as they stand
 * after its step, and PopRotation goes back by copying the entry before. The plane from
 * GetRotationPlane serves both the mouse angle and the committed axis, which keeps the two in
 * agreement.
 */
#include "model/transforms/RotateManager.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "foundation/Exception.h"
#include "foundation/ScreenGeometry.h"
#include "foundation/VectorArithmetic.h"
#include "view3d/GLRoutines.h"
#include "view3d/OpenGLView.h"

namespace hulvane {

namespace {

using namespace vecmath;

constexpr double RotatePi = std::numbers::pi;
// A grab within this angle of a handle axis measures snapped drags from that axis.
constexpr double RotateSnapAngle = RotatePi / 9;
// The Ctrl step.
constexpr double RotateCtrlStep = RotatePi / 36;

constexpr TMVector RotateUnitAxes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

// 0, 1 or 2 for the icons of the X, Y and Z axes; -1 for the others.
int IconAxisIndex(TRotateIcon Icon) {
  switch (Icon) {
  case riHighlightX:
  case riRotateX: return 0;
  case riHighlightY:
  case riRotateY: return 1;
  case riHighlightZ:
  case riRotateZ: return 2;
  default: return -1;
  }
}

// The world direction of the handle axis with that index.
TMVector HandleAxis(const TMMatrix& Orientation, int Index) {
  return Unit(TransformPoint(Orientation, RotateUnitAxes[Index]));
}

// The plane of each arc, the axis it turns about first: YZ (X), XZ (Y), XY (Z).
struct TRotatePlaneAxes {
  TMVector P, Q, N;
};
// Indexed by IconAxisIndex, so the order must stay X, Y, Z. HotTrack builds its arcs in the same
// order.
constexpr TRotatePlaneAxes RotatePlanes[3] = {
    {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

// Maps in-plane coordinates p and q, and a height n off the plane, to the handle's frame. In the
// XZ entry p = 0, q = 10 gives (0, 0, 10).
TMVector PlanePoint(const TRotatePlaneAxes& A, double p, double q, double n = 0) {
  return Add(Add(Mul(A.P, p), Mul(A.Q, q)), Mul(A.N, n));
}

} // namespace

TRotateManagerAxis IconToAxis(TRotateIcon Icon) {
  switch (Icon) {
  case riRotateY: return raY;
  case riRotateZ: return raZ;
  default: return raX;
  }
}

// raNone and raTransformWorld also come out as riRotateX, so the result alone does not show that
// the axis was really X.
TRotateIcon AxisToIcon(TRotateManagerAxis Axis) {
  switch (Axis) {
  case raY: return riRotateY;
  case raZ: return riRotateZ;
  case raAlignWorld:
  case raAlignObject: return riAlign;
  default: return riRotateX;
  }
}

// ---------------------------------------------------------------------------------------------
// TRotateManagerStates

void TRotateManagerStates::Add(const TMMatrix& AOrientation, const TMMatrix& APreTransformation,
                               const TMMatrix& APostTransformation, bool AAlignmentOperation, TRotateManagerAxis AAxis,
                               double AAngle) {
  auto S = std::make_unique<TRotateManagerState>();
  S->Orientation = AOrientation;
  S->PreTransformation = APreTransformation;
  S->PostTransformation = APostTransformation;
  S->AlignmentOperation = AAlignmentOperation;
  S->Axis = AAxis;
  S->Angle = AAngle;
  FList.push_back(std::move(S));
}

void TRotateManagerStates::Pop() {
  if (!FList.empty()) FList.pop_back();
}

// ---------------------------------------------------------------------------------------------
// TRotateManager

TRotateManager::TRotateManager() : FOrigin(std::make_unique<TTransformationPoint>(this)) {}

// The centre is read at call time and not stored with the history, so moving it changes the pivot
// of the rotations already committed.
TMMatrix TRotateManager::Transformation() {
  const TMVector O = FOrigin->Position();
  return MatrixMultiply4(TranslationMatrix(O), FPreTransformation, FPostTransformation, TranslationMatrix(-O));
}

TMMatrix TRotateManager::GetOrientation() const { return MatrixMultiply(FPreTransformation, FAlignment); }

TMPlane TRotateManager::GetRotationPlane(const TMVector& Position, const TMMatrix& Orientation, TRotateIcon Icon) {
  const int Index = IconAxisIndex(Icon);
  // Without this check the index -1 would read before the start of RotateUnitAxes.
  if (Index < 0) return TMPlane{};
  const TMMatrix M = MatrixMultiply(TranslationMatrix(Position), Orientation);
  // Subtracting the position removes the translation again and leaves the pure direction of the
  // turned axis.
  const TMVector Normal = Unit(Sub(TransformPoint(M, RotateUnitAxes[Index]), Position));
  return PlaneFromNormalAndPoint(Normal, Position);
}

bool TRotateManager::GetMouseVector(const TMVector& Position, const TMMatrix& Orientation, IGraphics& View, int X,
                                    int Y, TRotateIcon Icon, TMVector& Vector) {
  const TLinePlaneIntersection Hit = LinePlaneIntersection(View.MouseRay(X, Y), GetRotationPlane(Position, Orientation, Icon));
  // Adding the coordinates tests all three at once: one infinity or NaN makes the sum non-finite,
  // and opposite infinities add up to NaN.
  if (Hit.Parallel || !std::isfinite(Hit.Point.X + Hit.Point.Y + Hit.Point.Z)) return false;
  Vector = Sub(Hit.Point, Position);
  return true;
}

void TRotateManager::AddState(TRotateManagerAxis Axis, double Angle) {
  FStates.Add(FAlignment, FPreTransformation, FPostTransformation, FAlignIcon, Axis, Angle);
}

void TRotateManager::ApplyRotation(TRotateIcon Icon, double Angle) {
  if (Icon != riRotateX && Icon != riRotateY && Icon != riRotateZ)
    throw Exception("TRotateManager.Rotate - Rotate style incorrect");
  // Taken before the merge below pops the last entry. A turn about an axis leaves that axis in
  // place, so it also fits the state the pop returns to.
  const TMVector Axis = GetRotationPlane(FOrigin->Position(), GetOrientation(), Icon).Normal;
  // Only a rotation about the same axis merges: an alignment step (transforming to the world
  // among them) stays a step of its own.
  if (FStates.Count() > 0 && FStates.Last().Axis == IconToAxis(Icon) && FStates.Last().AlignmentOperation == FAlignIcon) {
    // The old angle must be read before the pop removes its entry. A 10 degree turn after one of
    // 20 about the same axis becomes a single 30 degree turn, built from the state before the
    // first.
    Angle += FStates.Last().Angle;
    PopRotation();
  }
  const TMMatrix R = AxisRotationMatrix(Axis, Angle);
  if (FAlignIcon)
    FAlignment = MatrixMultiply(R, FAlignment);
  else
    FPreTransformation = MatrixMultiply(R, FPreTransformation);
  AddState(IconToAxis(Icon), Angle);
}

// An alignment value arrives as riAlign and makes ApplyRotation throw.
void TRotateManager::Rotate(TRotateManagerAxis AAxis, double AAngle) { ApplyRotation(AxisToIcon(AAxis), AAngle); }

void TRotateManager::PopRotation() {
  const int N = FStates.Count();
  if (N == 0) return;
  if (N >= 2) {
    // The entry to restore is the one below the last, because an entry describes the state after
    // its own step.
    const TRotateManagerState& Before = FStates.GetState(N - 2);
    FAlignment = Before.Orientation;
    FPreTransformation = Before.PreTransformation;
    FPostTransformation = Before.PostTransformation;
  } else {
    // With a single entry the state before it is the identity: an empty history goes with three
    // identity matrices, since the steps that change them add an entry and SetAlignIcon resets
    // both together.
    FAlignment = FPreTransformation = FPostTransformation = IdentityMatrix;
  }
  FStates.Pop();
}

void TRotateManager::AlignWithWorld() {
  // Pre moves into Post, so the product Pre Post, and with it the object's rotation, stays the
  // same. Post must be computed before Pre is reset, or the rotation would be lost.
  FPostTransformation = MatrixMultiply(FPreTransformation, FPostTransformation);
  FAlignment = IdentityMatrix;
  FPreTransformation = IdentityMatrix;
  AddState(raAlignWorld, 0);
}

void TRotateManager::AlignWithObject() {
  // The reverse of AlignWithWorld: the whole rotation gathers in Pre, which is also the factor
  // that turns the handle.
  FPreTransformation = MatrixMultiply(FPreTransformation, FPostTransformation);
  FAlignment = IdentityMatrix;
  FPostTransformation = IdentityMatrix;
  AddState(raAlignObject, 0);
}

void TRotateManager::TransformToWorld() {
  const TMMatrix M = MatrixMultiply(FAlignment, MatrixMultiply(FPreTransformation, FPostTransformation));
  FPreTransformation = MatrixMultiply(MatrixInverse(M), FPreTransformation);
  AddState(raTransformWorld, 0);
}

void TRotateManager::SetAlignIcon(bool Value) {
  if (Value == FAlignIcon) return;
  FAlignIcon = Value;
  if (!Value) return;
  FStates.Clear();
  FAlignment = FPreTransformation = FPostTransformation = IdentityMatrix;
}

TRotateManagerAxis TRotateManager::RotationAxis() {
  if (InArcDrag()) return IconToAxis(FStyle);
  return FStates.Count() > 0 ? FStates.Last().Axis : raNone;
}

double TRotateManager::RotationAngle() {
  if (!InArcDrag()) return FStates.Count() > 0 ? FStates.Last().Angle : 0;
  double A = FAngle;
  // Adds the committed angle about the same axis, so a drag of 10 degrees after one of 20 reads 30
  // and not 10.
  if (FStates.Count() > 0 && AxisToIcon(FStates.Last().Axis) == FStyle) A += FStates.Last().Angle;
  return A;
}

void TRotateManager::SetRotationAngle(double Value) {
  // With no entries Last() would ask for index -1 and the vector's range check would throw.
  if (FStates.Count() == 0) return;
  // Passes only the difference, because the merge in ApplyRotation adds the old angle back. With
  // 30 stored and 45 wanted it turns by 15, and the merged entry holds 45.
  Rotate(RotationAxis(), Value - FStates.Last().Angle);
}

// ---------------------------------------------------------------------------------------------
// Picking

bool TRotateManager::HotTrack(int X, int Y, TOpenGLView& View, int MinScreenDistance) {
  const TRotateIcon Was = FStyle;
  const TMVector O = FOrigin->Position();
  // The same radius as the arcs in DrawIcon, 35 units of 4 times the camera scale. Change both
  // together, or the arcs will be picked away from where they are drawn.
  const double R = 35 * 4 * View.Camera().ScaleAt(O);
  const TMMatrix M = MatrixMultiply(TranslationMatrix(O), GetOrientation());
  const TMVector A = TransformPoint(M, {R, 0, 0}), B = TransformPoint(M, {0, R, 0}), C = TransformPoint(M, {0, 0, R});
  const TMArc Arcs[3] = {ArcFromCentreAndTwoPoints(B, C, O), ArcFromCentreAndTwoPoints(A, C, O),
                         ArcFromCentreAndTwoPoints(A, B, O)};
  const TRotateIcon Highlights[3] = {riHighlightX, riHighlightY, riHighlightZ};
  const TMVectorLine Ray = View.MouseRay(X, Y);
  // Overwrites the style whatever it was, so a call during a drag would end that drag without
  // committing it.
  FStyle = riDraw;
  double Best = MinScreenDistance;
  for (int i = 0; i < 3; ++i) {
    const TCircleLineClosestPoint Near = PointOnArcClosestToLine(Arcs[i], Ray);
    if (Near.Parallel) continue;
    const TMVector OnRay = PointOnLineClosestToPoint(Ray, Near.Point);
    const double D = ScreenPointDistance(View.WorldToScreen(OnRay), View.WorldToScreen(Near.Point));
    // Starting from the limit, an arc has to be strictly nearer than MinScreenDistance to count.
    // The strict test also lets the earlier arc win a tie.
    if (D < Best) {
      Best = D;
      FStyle = Highlights[i];
      // Kept for BeginMouseDrag, which falls back on this point when the mouse ray misses the
      // arc's plane.
      FInitialEditPoint = Near.Point;
    }
  }
  return FStyle != Was;
}

bool TRotateManager::SelectPoint(int X, int Y, TOpenGLView& View, int MinScreenDistance) {
  if (ScreenPointDistance(TPoint{X, Y}, View.WorldToScreen(FOrigin->Position())) < MinScreenDistance) {
    FStyle = riMoveOrigin;
    FNewOrigin = FInitialEditPoint = FOrigin->Position();
    return true;
  }
  // The result is ignored because it only tells whether the highlight changed. An arc already
  // highlighted returns false and must still be selectable, so the style decides.
  HotTrack(X, Y, View, MinScreenDistance);
  switch (FStyle) {
  case riHighlightX: FStyle = riRotateX; return true;
  case riHighlightY: FStyle = riRotateY; return true;
  case riHighlightZ: FStyle = riRotateZ; return true;
  default: return false;
  }
}

// ---------------------------------------------------------------------------------------------
// Dragging

void TRotateManager::BeginMouseDrag(const TPoint& Screen, const TMVector&, const TMVector&, TShiftState, bool,
                                    IGraphics& View) {
  FHasSnapAxis = false;
  if (InArcDrag()) {
    const TMVector O = FOrigin->Position();
    const TMMatrix Orientation = GetOrientation();
    // A ray along the arc's plane meets it nowhere: the grabbed arc point gives the direction.
    if (!GetMouseVector(O, Orientation, View, Screen.X, Screen.Y, FStyle, FInitialVector))
      FInitialVector = Sub(FInitialEditPoint, O);
    const int Axis = IconAxisIndex(FStyle);
    // The two handle axes lying in each arc's plane. They are 90 degrees apart and the limit is
    // 20, so at most one can match and their order does not matter.
    const int Candidates[3][2] = {{1, 2}, {0, 2}, {0, 1}};
    for (int Candidate : Candidates[Axis]) {
      const TMVector Along = HandleAxis(Orientation, Candidate);
      if (AngleBetweenVectors(Along, FInitialVector) < RotateSnapAngle) {
        FSnapAxis = Along;
        FHasSnapAxis = true;
        break;
      }
    }
    FAngle = 0;
  } else if (FStyle == riMoveOrigin) {
    FNewOrigin = FOrigin->Position();
  }
}

void TRotateManager::DoMouseDrag(const TPoint& Screen, const TMVector& World, const TMVector&, TShiftState Shift,
                                 bool Snapping, IGraphics& View) {
  if (InArcDrag()) {
    const TMVector O = FOrigin->Position();
    // The orientation holds still during the drag, since the angle stays in FAngle until the end.
    // The initial vector and the normal therefore keep describing the same plane.
    const TMMatrix Orientation = GetOrientation();
    const TMVector Normal = GetRotationPlane(O, Orientation, FStyle).Normal;
    if (Snapping && FHasSnapAxis) {
      // Measured from the axis and not from the grabbed point, so the handle axis itself lands on
      // the snapped point instead of stopping a few degrees beside it.
      FAngle = SignedAngleBetweenVectors(FSnapAxis, Sub(World, O), Normal);
      return;
    }
    TMVector Current;
    // Seen edge-on the arc gives no new angle: the last one stays.
    if (!GetMouseVector(O, Orientation, View, Screen.X, Screen.Y, FStyle, Current)) return;
    double Angle = SignedAngleBetweenVectors(FInitialVector, Current, Normal);
    if (!std::isfinite(Angle)) return;
    // Rounds to whole steps of 5 degrees: 13 degrees is 2.6 steps, which becomes 3 steps or 15
    // degrees.
    if (Shift.Contains(ssCtrl)) Angle = std::nearbyint(static_cast<float>(Angle / RotateCtrlStep)) * RotateCtrlStep;
    FAngle = Angle;
  } else if (FStyle == riMoveOrigin) {
    FNewOrigin = World;
  }
}

void TRotateManager::EndMouseDrag(const TPoint&, const TMVector&, const TMVector&, TShiftState, bool, IGraphics&) {
  if (InArcDrag()) {
    // Copied first, because the reset to idle below clears both values before the rotation is
    // committed.
    const TRotateIcon Icon = FStyle;
    const double Angle = FAngle;
    FStyle = riDraw;
    FAngle = 0;
    ApplyRotation(Icon, Angle);
    return;
  }
  if (FStyle == riMoveOrigin) FOrigin->SetPosition(FNewOrigin);
  FStyle = riDraw;
}

void TRotateManager::ApplyTransformationToOpenGL(TOpenGLView& View) {
  const TMVector O = FOrigin->Position();
  TMMatrix Rotation = MatrixMultiply(FPreTransformation, FPostTransformation);
  if (InArcDrag() && !FAlignIcon) {
    const TMVector Axis = GetRotationPlane(O, GetOrientation(), FStyle).Normal;
    // The drag's turn goes in front of Pre, just where ApplyRotation puts it, so the object does
    // not jump when the drag is committed.
    Rotation = MatrixMultiply(AxisRotationMatrix(Axis, FAngle), Rotation);
  }
  View.MultModelView(MatrixMultiply3(TranslationMatrix(O), Rotation, TranslationMatrix(-O)));
}

// ---------------------------------------------------------------------------------------------
// Drawing

void TRotateManager::DrawAngle(const TMVector& S, const TMVector& Axis, double Theta, double u, TOpenGLView& View) {
  View.Line(TMVector{0, 0, 0}, Mul(S, 40 * u));
  if (!std::isfinite(Theta)) return;
  const double Degrees = std::fabs(Theta) * 180 / RotatePi;
  const TMVector E = TransformPoint(AxisRotationMatrix(Axis, Theta), S);
  // The angle of one drag lies within a turn either way; more steps would draw nothing new.
  auto Steps = [](double Count) { return static_cast<int>(std::fmin(std::lround(Count), 720)); };
  // Slerp takes the short way round and has no defined path between opposite vectors, so angles
  // near or beyond a half turn go to the other branch.
  if (std::fabs(Theta) <= RotatePi - 1e-4) {
    // One chord for every 5 degrees: 90 degrees gives 18. Below 2.5 degrees the count rounds to 0
    // and only the label is drawn.
    const int n = Steps(Degrees / 5);
    if (n > 0) {
      View.LineStart(Mul(S, 20 * u));
      for (int k = 1; k <= n; ++k) View.LineNext(Mul(SlerpVectors(S, E, double(k) / n), 20 * u));
      View.LineFinish();
    }
  } else {
    // Goes through the halfway direction so that each slerp spans at most a half turn. For 270
    // degrees the halves span 135 each, with 27 chords of 5 degrees apiece.
    const TMVector H = TransformPoint(AxisRotationMatrix(Axis, Theta / 2), S);
    const int n = Steps(Degrees / 10);
    if (n > 0) {
      View.LineStart(Mul(S, 20 * u));
      for (int k = 1; k <= n; ++k) View.LineNext(Mul(SlerpVectors(S, H, double(k) / n), 20 * u));
      for (int k = 1; k <= n; ++k) View.LineNext(Mul(SlerpVectors(H, E, double(k) / n), 20 * u));
      View.LineFinish();
    }
  }
  char Label[64];
  std::snprintf(Label, sizeof Label, "%.1f", Theta * 180 / RotatePi);
  TextOutAligned(Mul(SlerpVectors(S, E, 0.5), 20 * u), 10, 0, 0, 2, Label, View);
}

void TRotateManager::DrawIcon(const TMVector& Position, const TMMatrix& Orientation, double Angle, TOpenGLView& View,
                              TRotateIcon Icon) {
  const double u = 4 * View.Camera().ScaleAt(Position);
  BeginHandleLines(View);
  View.PushModelView();
  View.MultModelView(MatrixMultiply(TranslationMatrix(Position), Orientation));

  auto AxisLines = [&](const TRotatePlaneAxes& A) {
    View.LineStart(PlanePoint(A, 40 * u, 0));
    View.LineNext(TMVector{0, 0, 0});
    View.LineNext(PlanePoint(A, 0, 40 * u));
    View.LineFinish();
  };
  auto Handle = [&](const TRotatePlaneAxes& A, bool Wide) {
    AxisLines(A);
    View.LineStart(PlanePoint(A, 10 * u, 0));
    View.LineNext(PlanePoint(A, 10 * u, 10 * u));
    View.LineNext(PlanePoint(A, 0, 10 * u));
    View.LineFinish();
    if (Wide) View.SetLineWidth(3);
    // Twelve steps of 7.5 degrees make the quarter arc from P to Q.
    for (int k = 0; k <= 12; ++k) {
      const double a = k * 7.5 * RotatePi / 180;
      const TMVector P = PlanePoint(A, 35 * u * std::cos(a), 35 * u * std::sin(a));
      k == 0 ? View.LineStart(P) : View.LineNext(P);
    }
    const TMVector Tail = PlanePoint(A, -6 * u, 35 * u);
    View.LineNext(Tail);
    View.LineFinish();
    if (Wide) View.SetLineWidth(2);
    // The arrowhead gets strokes both across the plane and within it, so it still shows when the
    // arc is seen edge-on.
    for (double Sign : {1.0, -1.0}) {
      View.Line(Tail, PlanePoint(A, -u, 35 * u, Sign * 3 * u));
      View.Line(Tail, PlanePoint(A, -u, 35 * u + Sign * 3 * u));
    }
  };

  const int Axis = IconAxisIndex(Icon);
  if (Icon == riAlign) {
    // nothing
  } else if (Icon >= riRotateX && Icon <= riRotateZ) {
    const TRotatePlaneAxes& A = RotatePlanes[Axis];
    View.SetLineWidth(1);
    View.Line(Mul(A.N, -10 * u), Mul(A.N, 10 * u));
    // Drawn before the extra rotation is pushed, so the starting axes stay put as a reference
    // while the handle turns away from them.
    AxisLines(A);
    View.SetLineWidth(2);
    View.PushModelView();
    View.MultModelView(AxisRotationMatrix(A.N, Angle));
    Handle(A, false);
    View.PopModelView();
    DrawAngle(Axis == 0 ? RotateUnitAxes[1] : RotateUnitAxes[0], A.N, Angle, u, View);
  } else {
    // Idle and centre-drag icons have the index -1, which matches no arc, so none is drawn wide.
    for (int i = 0; i < 3; ++i) Handle(RotatePlanes[i], i == Axis);
  }

  View.PopModelView();
  EndHandleLines(View);
  if (Icon < riRotateX || Icon == riMoveOrigin) {
    // The position is in world coordinates, so the circle has to wait until the handle's matrix is
    // popped.
    View.EditHandle(Position.X, Position.Y, Position.Z, eiCircle);
    View.SetLineWidth(1);
  }
}

void TRotateManager::Draw(TOpenGLView& View) {
  View.SetLineColor(FColor);
  DrawIcon(FStyle == riMoveOrigin ? FNewOrigin : FOrigin->Position(), GetOrientation(), FAngle, View, FStyle);
  // Remembered because FStyle may change before Undraw, which must trace the same shape to erase
  // it.
  FLastDrawStyle = FStyle;
  View.SetLineColor(clWhite);
}

void TRotateManager::Undraw(TOpenGLView& View) {
  View.SetLineColor(View.GetBackColor());
  // The centre, orientation and angle are read as they are now, so call this before changing them;
  // otherwise the background colour is drawn in the wrong place.
  DrawIcon(FLastDrawStyle == riMoveOrigin ? FNewOrigin : FOrigin->Position(), GetOrientation(), FAngle, View,
           FLastDrawStyle);
}

} // namespace hulvane
