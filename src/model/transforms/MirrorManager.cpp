/*
 * Holds a mirror plane as an origin point and an orientation whose third axis is the plane's
 * normal, and lets the user turn or move it with the mouse. SelectPoint turns a hit into a drag
 * style, BeginMouseDrag records the start, DoMouseDrag fills FNewOrientation or FNewOrigin, and
 * EndMouseDrag commits the one in use. Until then drawing and the preview use the new value, while
 * Transformation uses the committed ones. FStyle ties these steps together, as it tells which
 * handle is grabbed.
 */
#include "model/transforms/MirrorManager.h"

#include <cmath>
#include <numbers>

#include "foundation/ScreenGeometry.h"
#include "foundation/VectorArithmetic.h"
#include "view3d/OpenGLView.h"

namespace hulvane {

namespace {

using namespace vecmath;

constexpr double MirrorPi = std::numbers::pi;
// 20 degrees: how near a handle axis the arc must be grabbed for snapping to work.
constexpr double MirrorSnapAngle = MirrorPi / 9;
constexpr double MirrorCtrlStep = MirrorPi / 36;

// Column Index (0 U, 1 V, 2 N) of the frame as a unit world vector.
TMVector MirrorFrameAxis(const TMMatrix& M, int Index) {
  // The matrix is stored by rows, so a column is read in steps of 4: index 2 takes M[2], M[6] and
  // M[10].
  return Unit(TMVector{M[Index], M[4 + Index], M[8 + Index]});
}

} // namespace

TMirrorManager::TMirrorManager() : FOrigin(std::make_unique<TTransformationPoint>(this)) {}

TMVector TMirrorManager::Normal() const { return TransformPoint(FOrientation, {0, 0, 1}); }

void TMirrorManager::SetNormal(const TMVector& Value) {
  const double L = Len(Value);
  // Written as a negation so that NaN is refused along with zero; the old orientation then stays.
  if (!(L > 0) || !std::isfinite(L)) return;
  const TMVector N = Mul(Value, 1 / L);
  TMVector U, V;
  // Only the normal is given, so U and V are chosen anew and an earlier turn about the normal is
  // lost.
  PlaneAxes(N, U, V);
  FOrientation = MatrixFromAxes(U, V, N, {0, 0, 0});
}

TMPlane TMirrorManager::Plane() const { return PlaneFromNormalAndPoint(Normal(), FOrigin->Position()); }

void TMirrorManager::SetPlane(const TMPlane& Value) {
  // The squared length lets a normal of any length work: (0, 0, 2) with offset 6 gives 6 / 4 = 1.5
  // and the point (0, 0, 3), where the dot product is again 6.
  const double L2 = Dot(Value.Normal, Value.Normal);
  if (!(L2 > 0) || !std::isfinite(L2)) return;
  // For a unit normal this is the normal times the offset.
  FOrigin->SetPosition(Mul(Value.Normal, Value.Offset / L2));
  SetNormal(Value.Normal);
}

void TMirrorManager::MirrorXY() {
  SetNormal({0, 0, 1});
  // Only Z changes: the plane does not depend on the origin's X and Y, so the handle keeps them.
  FOrigin->SetZ(0);
}

void TMirrorManager::MirrorYZ() {
  SetNormal({1, 0, 0});
  FOrigin->SetX(0);
}

void TMirrorManager::MirrorXZ() {
  SetNormal({0, 1, 0});
  FOrigin->SetY(0);
}

TMMatrix TMirrorManager::Transformation() { return PlaneMirrorMatrix(Plane()); }

TMPlane TMirrorManager::GetRotationPlane(const TMVector& Position, const TMMatrix& Orientation, TMirrorIcon Icon) {
  switch (Icon) {
  case miHighlightU:
  case miRotateU: return PlaneFromNormalAndPoint(MirrorFrameAxis(Orientation, 1), Position);
  case miHighlightV:
  case miRotateV: return PlaneFromNormalAndPoint(MirrorFrameAxis(Orientation, 0), Position);
  default: return TMPlane{};
  }
}

bool TMirrorManager::GetMouseVector(const TMVector& Position, const TMMatrix& Orientation, IGraphics& View, int X,
                                    int Y, TMirrorIcon Icon, TMVector& Vector) {
  const TLinePlaneIntersection Hit = LinePlaneIntersection(View.MouseRay(X, Y), GetRotationPlane(Position, Orientation, Icon));
  // One sum tests all three coordinates, as an infinity or NaN in any of them makes it non-finite.
  // Vector is left untouched on failure.
  if (Hit.Parallel || !std::isfinite(Hit.Point.X + Hit.Point.Y + Hit.Point.Z)) return false;
  Vector = Sub(Hit.Point, Position);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Picking

bool TMirrorManager::HotTrack(int X, int Y, TOpenGLView& View, int MinScreenDistance) {
  const TMirrorIcon Was = FStyle;
  const TMVector O = FOrigin->Position();
  // The same radius as in DrawIcon, 100 times the view's scale at the origin, so the arcs tested
  // lie on the arcs drawn.
  const double R = 5 * 20 * View.Camera().ScaleAt(O);
  const TMMatrix M = MatrixMultiply(TranslationMatrix(O), FOrientation);
  auto At = [&](double x, double y, double z) { return TransformPoint(M, {x, y, z}); };
  const TMArc Arcs[2] = {ArcThroughThreePoints(At(-R, 0, 0), At(0, 0, -R), At(R, 0, 0)),
                         ArcThroughThreePoints(At(0, -R, 0), At(0, 0, -R), At(0, R, 0))};
  const TMirrorIcon Highlights[2] = {miHighlightU, miHighlightV};
  const TMVectorLine Ray = View.MouseRay(X, Y);
  FStyle = miDraw;
  // Starting at the limit lets one comparison serve both the pick distance and the search for the
  // nearest arc; at equal distances the U arc wins.
  double Best = MinScreenDistance;
  for (int i = 0; i < 2; ++i) {
    const TCircleLineClosestPoint Near = PointOnArcClosestToLine(Arcs[i], Ray);
    if (Near.Parallel) continue;
    const TMVector OnRay = PointOnLineClosestToPoint(Ray, Near.Point);
    // The point on the ray projects to the mouse position, so this is the distance from the mouse
    // to the arc on the screen.
    const double D = ScreenPointDistance(View.WorldToScreen(OnRay), View.WorldToScreen(Near.Point));
    if (D < Best) {
      Best = D;
      FStyle = Highlights[i];
      FInitialEditPoint = Near.Point;
    }
  }
  return FStyle != Was;
}

bool TMirrorManager::SelectPoint(int X, int Y, TOpenGLView& View, int MinScreenDistance) {
  // The origin is tested first and wins where an arc passes close to it on the screen.
  if (ScreenPointDistance(TPoint{X, Y}, View.WorldToScreen(FOrigin->Position())) < MinScreenDistance) {
    FStyle = miMoveOrigin;
    FNewOrigin = FInitialEditPoint = FOrigin->Position();
    return true;
  }
  // The result is ignored because it reports a changed highlight, not a hit.
  HotTrack(X, Y, View, MinScreenDistance);
  if (FStyle == miHighlightU) FStyle = miRotateU;
  else if (FStyle == miHighlightV) FStyle = miRotateV;
  else return false;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Dragging

void TMirrorManager::BeginMouseDrag(const TPoint& Screen, const TMVector&, const TMVector&, TShiftState, bool,
                                    IGraphics& View) {
  if (InArcDrag()) {
    const TMVector O = FOrigin->Position();
    // A ray along the arc's plane meets it nowhere: the grabbed arc point gives the direction.
    if (!GetMouseVector(O, FOrientation, View, Screen.X, Screen.Y, FStyle, FInitialVector))
      FInitialVector = Sub(FInitialEditPoint, O);
    const TMVector Axis = MirrorFrameAxis(FOrientation, FStyle == miRotateU ? 0 : 1);
    FHasSnapAxis = false;
    // For a grab 15 degrees from -U, +U is 165 degrees away and fails, while -U passes and becomes
    // the snap axis; a grab midway along the arc finds none, and the drag then ignores snapping.
    for (const TMVector& Candidate : {Axis, Mul(Axis, -1)})
      if (AngleBetweenVectors(Candidate, FInitialVector) < MirrorSnapAngle) {
        FSnapAxis = Candidate;
        FHasSnapAxis = true;
        break;
      }
    // A release without any movement thus commits the orientation unchanged.
    FNewOrientation = FOrientation;
  } else if (FStyle == miMoveOrigin) {
    FNewOrigin = FOrigin->Position();
  }
}

void TMirrorManager::DoMouseDrag(const TPoint& Screen, const TMVector& World, const TMVector&, TShiftState Shift,
                                 bool Snapping, IGraphics& View) {
  if (InArcDrag()) {
    const TMVector O = FOrigin->Position();
    const TMVector Normal = GetRotationPlane(O, FOrientation, FStyle).Normal;
    double Angle = 0;
    if (Snapping && FHasSnapAxis) {
      Angle = SignedAngleBetweenVectors(FSnapAxis, Sub(World, O), Normal);
    } else {
      TMVector Current;
      // Seen edge-on the arc gives no new angle: the last orientation stays.
      if (!GetMouseVector(O, FOrientation, View, Screen.X, Screen.Y, FStyle, Current)) return;
      Angle = SignedAngleBetweenVectors(FInitialVector, Current, Normal);
      // Truncation goes towards zero: with steps of 5 degrees, 12.7 gives 10 and -12.7 gives -10.
      if (Shift.Contains(ssCtrl)) Angle = std::trunc(Angle / MirrorCtrlStep) * MirrorCtrlStep;
    }
    if (!std::isfinite(Angle)) return;
    // Each move turns the committed orientation by the whole angle since the grab, so rounding
    // does not build up. The rotation stands on the left because Normal is a world vector.
    FNewOrientation = MatrixMultiply(AxisRotationMatrix(Normal, Angle), FOrientation);
  } else if (FStyle == miMoveOrigin) {
    FNewOrigin = World;
  }
}

void TMirrorManager::EndMouseDrag(const TPoint&, const TMVector&, const TMVector&, TShiftState, bool, IGraphics&) {
  if (InArcDrag()) {
    FOrientation = FNewOrientation;
  } else if (FStyle == miMoveOrigin) {
    FOrigin->SetPosition(FNewOrigin);
  } else {
    return;
  }
  FStyle = miDraw;
}

void TMirrorManager::ApplyTransformationToOpenGL(TOpenGLView& View) {
  const TMVector N = TransformPoint(InArcDrag() ? FNewOrientation : FOrientation, {0, 0, 1});
  const TMVector P = FStyle == miMoveOrigin ? FNewOrigin : FOrigin->Position();
  View.MultModelView(PlaneMirrorMatrix(PlaneFromNormalAndPoint(N, P)));
}

// ---------------------------------------------------------------------------------------------
// Drawing

void TMirrorManager::DrawIcon(const TMVector& Position, const TMMatrix& Orientation, TOpenGLView& View,
                              TMirrorIcon Icon) {
  const double u = 5 * View.Camera().ScaleAt(Position);
  const double r = 20 * u;
  BeginHandleLines(View);
  View.PushModelView();
  View.MultModelView(MatrixMultiply(TranslationMatrix(Position), Orientation));
  // The plane square and the normal arrow.
  View.LineStart(-r, -r, 0);
  View.LineNext(r, -r, 0);
  View.LineNext(r, r, 0);
  View.LineNext(-r, r, 0);
  View.LineNext(-r, -r, 0);
  View.LineFinish();
  View.Line(0, 0, 0, 0, 0, 10 * u);
  for (double s : {1.0, -1.0}) {
    View.Line(0, 0, 10 * u, 0, s * 3 * u, 4 * u);
    View.Line(0, 0, 10 * u, s * 3 * u, 0, 4 * u);
  }
  const double Deg = MirrorPi / 180;
  // The U arc in the U-N plane, the V arc in the V-N plane, each with an arrowhead at both ends
  // turned 15 degrees back along the arc.
  auto Arc = [&](bool AlongU, bool Wide) {
    View.SetLineWidth(Wide ? 3 : 2);
    // Runs from -15 to 195 degrees, 15 beyond each end of the half circle, where the arrowheads
    // sit; k = 6 is 90 degrees, the point at -r along N.
    for (int k = -1; k <= 13; ++k) {
      const double g = k * 15 * Deg;
      const TMVector P = AlongU ? TMVector{r * std::cos(g), 0, -r * std::sin(g)} : TMVector{0, r * std::cos(g), -r * std::sin(g)};
      k == -1 ? View.LineStart(P) : View.LineNext(P);
    }
    View.LineFinish();
    View.SetLineWidth(2);
    const TMVector Turn = AlongU ? TMVector{0, 1, 0} : TMVector{1, 0, 0};
    for (double End : {1.0, -1.0}) {
      View.PushModelView();
      // About V the U arc's +U end turns by -15 degrees; about U the V arc's +V end by +15.
      View.MultModelView(AxisRotationMatrix(Turn, (AlongU ? -End : End) * 15 * Deg));
      const TMVector Tip = AlongU ? TMVector{End * r, 0, 0} : TMVector{0, End * r, 0};
      for (double s : {1.0, -1.0}) {
        if (AlongU) {
          View.Line(Tip, {End * r, s * u, -3 * u});
          View.Line(Tip, {End * r + s * u, 0, -3 * u});
        } else {
          View.Line(Tip, {0, End * r + s * u, -3 * u});
          View.Line(Tip, {s * u, End * r, -3 * u});
        }
      }
      View.PopModelView();
    }
  };
  // During a turn only the grabbed arc is drawn; a highlighted one gets the wider line.
  if (Icon != miRotateV) Arc(true, Icon == miHighlightU);
  if (Icon != miRotateU) Arc(false, Icon == miHighlightV);
  View.PopModelView();
  EndHandleLines(View);
  // The comparison relies on the enum listing the rotate styles after the drawing and highlight
  // ones.
  if (Icon < miRotateU || Icon == miMoveOrigin) View.EditHandle(Position.X, Position.Y, Position.Z, eiCircle);
  View.SetLineWidth(1);
  View.SetLineColor(clWhite);
}

void TMirrorManager::DrawPicture(TOpenGLView& View) {
  if (InArcDrag())
    DrawIcon(FOrigin->Position(), FNewOrientation, View, FStyle);
  else
    DrawIcon(FStyle == miMoveOrigin ? FNewOrigin : FOrigin->Position(), FOrientation, View, FStyle);
}

void TMirrorManager::Draw(TOpenGLView& View) {
  View.SetLineColor(FColor);
  DrawPicture(View);
}

void TMirrorManager::Undraw(TOpenGLView& View) {
  // Erasing repaints the same lines in the background colour, so style, origin and orientation
  // must still be those of the last Draw.
  View.SetLineColor(View.GetBackColor());
  DrawPicture(View);
}

} // namespace hulvane
