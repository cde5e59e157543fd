/*
 * Keeps an initial box and a current box, and derives the scaling matrix, the eight corner handles
 * and the six face zones from them. A moved corner is copied to the corners sharing its faces and
 * the current box is gathered from them; a dragged zone goes the other way, writing the box first
 * and then mapping the corners through the matrix. Zones read the current box through the manager,
 * so a change to it has to be followed by a zone update. A drag needs SelectPoint for the
 * selection and edit point, then BeginMouseDrag to hold the points.
 */
#include "model/transforms/ScaleManager.h"

#include <cmath>
#include <limits>

#include "foundation/ScreenGeometry.h"
#include "foundation/VectorArithmetic.h"
#include "view3d/OpenGLView.h"

namespace hulvane {

namespace {

using namespace vecmath;

// An axis has a scale direction when the initial box is longer than this along it.
constexpr double MinScaleExtent = 1e-30;
// Half the side of a zone's square, as a fraction of the shorter edge of its face.
constexpr double ZoneFraction = 0.2;
constexpr double ZoneAlpha = 0.33;

// The non-const overloads return references into the box, which DoMouseDrag uses to write a face
// coordinate in place. An axis other than 0 or 1 is taken as Z.
double& BoxMin(TMaxMin& B, int Axis) { return Axis == 0 ? B.MinX : Axis == 1 ? B.MinY : B.MinZ; }
double& BoxMax(TMaxMin& B, int Axis) { return Axis == 0 ? B.MaxX : Axis == 1 ? B.MaxY : B.MaxZ; }
double BoxMin(const TMaxMin& B, int Axis) { return Axis == 0 ? B.MinX : Axis == 1 ? B.MinY : B.MinZ; }
double BoxMax(const TMaxMin& B, int Axis) { return Axis == 0 ? B.MaxX : Axis == 1 ? B.MaxY : B.MaxZ; }
double& Coordinate(TMVector& V, int Axis) { return Axis == 0 ? V.X : Axis == 1 ? V.Y : V.Z; }
double Coordinate(const TMVector& V, int Axis) { return Axis == 0 ? V.X : Axis == 1 ? V.Y : V.Z; }
TMVector AxisVector(int Axis) { return {Axis == 0 ? 1.0 : 0.0, Axis == 1 ? 1.0 : 0.0, Axis == 2 ? 1.0 : 0.0}; }

// Whether the corner lies at the maximum end of the axis.
bool CornerAtMax(int Corner, int Axis) {
  // Corner 6 gives 6 >= 4 and 6 % 4 == 2, so it is at the maximum on all three axes; corner 3 is
  // at the maximum on Z only.
  switch (Axis) {
  case 0: return Corner >= 4;
  case 1: return Corner % 4 == 1 || Corner % 4 == 2;
  default: return Corner % 4 == 2 || Corner % 4 == 3;
  }
}

// Relies on sdX, sdY and sdZ having the values 0, 1 and 2, the same numbers as the axes.
TScaleDirection DirectionOf(int Axis) { return static_cast<TScaleDirection>(Axis); }

} // namespace

// Index has to be 0 to 7; it is not checked here.
TMVector ScaleBoxCorner(const TMaxMin& Box, int Index) {
  TMVector P;
  for (int Axis = 0; Axis < 3; ++Axis)
    Coordinate(P, Axis) = CornerAtMax(Index, Axis) ? BoxMax(Box, Axis) : BoxMin(Box, Axis);
  return P;
}

// ---------------------------------------------------------------------------------------------
// TScaleManagerZone

TScaleManagerZone::TScaleManagerZone(TScaleManagerZoneIdent AIdent, TScaleManager* AScaleManager)
    : FScaleManager(AScaleManager), FIdent(AIdent) {
  // Reads the manager's current box at once, so the manager must have set that box before it
  // creates its zones.
  Update();
}

TMVector TScaleManagerZone::Centre() const {
  const TMaxMin& B = FScaleManager->TransformedSize();
  TMVector C{(B.MinX + B.MaxX) / 2, (B.MinY + B.MaxY) / 2, (B.MinZ + B.MaxZ) / 2};
  // Starting from the middle of the box, only the coordinate along the zone's own axis is
  // replaced, which puts the point in the middle of the face.
  Coordinate(C, Axis()) = IsMinimum() ? BoxMin(B, Axis()) : BoxMax(B, Axis());
  return C;
}

TMVector TScaleManagerZone::Normal() const { return Mul(AxisVector(Axis()), IsMinimum() ? -1 : 1); }

// Two unit vectors lying in the face, parallel to its edges. Update spans the square with them and
// DrawArrows spreads the arrow heads along them.
void TScaleManagerZone::AxesOf(TMVector& U, TMVector& V) const {
  switch (FIdent) {
  case ziXMin: U = {0, -1, 0}; V = {0, 0, 1}; break;
  case ziXMax: U = {0, 1, 0}; V = {0, 0, 1}; break;
  case ziYMin: U = {1, 0, 0}; V = {0, 0, 1}; break;
  case ziYMax: U = {-1, 0, 0}; V = {0, 0, 1}; break;
  case ziZMin: U = {1, 0, 0}; V = {0, 1, 0}; break;
  case ziZMax: U = {1, 0, 0}; V = {0, -1, 0}; break;
  }
}

void TScaleManagerZone::Update() {
  const TMaxMin& B = FScaleManager->TransformedSize();
  const int A = Axis();
  // The two axes other than A, found cyclically, give the edge lengths of the face. For a 10 x 4 x
  // 6 box an X face has edges 4 and 6, so h is 0.2 * 4 = 0.8 and the square is 1.6 wide.
  const double E1 = BoxMax(B, (A + 1) % 3) - BoxMin(B, (A + 1) % 3);
  const double E2 = BoxMax(B, (A + 2) % 3) - BoxMin(B, (A + 2) % 3);
  const double Size = std::fmin(E1, E2);
  // A face with no extent, or one that is not finite, gets h = 0, and the square collapses to a
  // point at the face centre.
  const double h = ZoneFraction * (std::isfinite(Size) && Size > 0 ? Size : 0);
  TMVector U, V;
  AxesOf(U, V);
  // In this local frame the third coordinate runs along the normal, so corners with 0 there lie in
  // the plane of the face.
  const TMMatrix M = MatrixFromAxes(U, V, Normal(), Centre());
  FP1 = TransformPoint(M, {-h, -h, 0});
  FP2 = TransformPoint(M, {h, -h, 0});
  FP3 = TransformPoint(M, {h, h, 0});
  FP4 = TransformPoint(M, {-h, h, 0});
}

// The square is tested as two triangles sharing the diagonal from FP1 to FP3. The second is tried
// only if the first is missed, so T and Point come from the triangle that was hit.
bool TScaleManagerZone::HitTest(const TMVectorLine& Ray, double& T, TMVector& Point) const {
  return IntersectionOfLineAndTriangle(Ray, FP1, FP2, FP3, Point, T) ||
         IntersectionOfLineAndTriangle(Ray, FP1, FP3, FP4, Point, T);
}

void TScaleManagerZone::DrawArrows(TOpenGLView& View) {
  const TMVector C = Centre(), N = Normal();
  TMVector U, V;
  AxesOf(U, V);
  // The length follows the camera's scale at the zone centre instead of the box size. With L = 40
  // the shaft runs from -40 to 40 along the normal, and each head has four barbs ending 20 behind
  // the tip and 10 to the side.
  const double L = 40 * View.Camera().ScaleAt(C);
  View.Line(Sub(C, Mul(N, L)), Add(C, Mul(N, L)));
  for (double Sign : {1.0, -1.0}) {
    const TMVector D = Mul(N, Sign);
    const TMVector Tip = Add(C, Mul(D, L));
    const TMVector Back = Sub(Tip, Mul(D, L / 2));
    for (const TMVector& Side : {U, Mul(U, -1), V, Mul(V, -1)}) View.Line(Tip, Add(Back, Mul(Side, L / 4)));
  }
}

void TScaleManagerZone::DrawFace(TOpenGLView& View) {
  View.FillQuad(FP1, FP2, FP3, FP4, FScaleManager->Color(), ZoneAlpha);
  // The same square with its corners in reverse order, so that one of the two fills faces the
  // viewer from either side.
  View.FillQuad(FP4, FP3, FP2, FP1, FScaleManager->Color(), ZoneAlpha);
}

void TScaleManagerZone::Draw(TOpenGLView& View) {
  // The width and smoothing set here are put back before the fill, but the line colour stays at
  // the manager's colour.
  if (FHot) {
    View.SetLineWidth(2);
    View.SetLineColor(FScaleManager->Color());
    View.SetSmoothLines(true);
    DrawArrows(View);
    View.LineStart(FP1);
    View.LineNext(FP2);
    View.LineNext(FP3);
    View.LineNext(FP4);
    View.LineNext(FP1);
    View.LineFinish();
    View.SetSmoothLines(false);
    View.SetLineWidth(1);
  }
  View.SetBlending(true);
  DrawFace(View);
  View.SetBlending(false);
}

// ---------------------------------------------------------------------------------------------
// TScaleManagerZones

TScaleManagerZones::TScaleManagerZones(TScaleManager* AScaleManager) {
  // The array index equals the identifier value; GetZoneByIdent indexes with it directly, and the
  // minimum and maximum zones of an axis are neighbours.
  for (int i = 0; i < 6; ++i)
    FZones[i] = std::make_unique<TScaleManagerZone>(static_cast<TScaleManagerZoneIdent>(i), AScaleManager);
}

TScaleManagerZone* TScaleManagerZones::GetZone(int Index) const {
  return Index >= 0 && Index < Count() ? FZones[Index].get() : nullptr;
}

void TScaleManagerZones::Draw(TOpenGLView& View) {
  for (auto& Z : FZones) Z->Draw(View);
}

void TScaleManagerZones::Update() {
  for (auto& Z : FZones) Z->Update();
}

// Point is written only when a nearer zone is found, so it keeps the caller's value on a miss. The
// strict comparison is what lets the earlier zone win a tie.
TScaleManagerZone* TScaleManagerZones::Pick(const TMVectorLine& Ray, TMVector& Point) const {
  TScaleManagerZone* Best = nullptr;
  double BestT = std::numeric_limits<double>::max();
  for (const auto& Z : FZones) {
    double T = 0;
    TMVector P;
    if (Z->HitTest(Ray, T, P) && T < BestT) {
      Best = Z.get();
      BestT = T;
      Point = P;
    }
  }
  return Best;
}

bool TScaleManagerZones::HotTrack(int X, int Y, TOpenGLView& View) {
  // The previously hot zone has to be noted before the flags are cleared, or the change could not
  // be reported.
  TScaleManagerZone* WasHot = nullptr;
  for (auto& Z : FZones)
    if (Z->Hot()) WasHot = Z.get();
  for (auto& Z : FZones) Z->SetHot(false);
  TMVector Point;
  TScaleManagerZone* Hit = Pick(View.MouseRay(X, Y), Point);
  if (Hit != nullptr) Hit->SetHot(true);
  return Hit != WasHot;
}

// ---------------------------------------------------------------------------------------------
// TScaleManager

TScaleManager::TScaleManager() : FOrigin(std::make_unique<TTransformationPoint>(this)) {
  for (auto& P : FPoints) P = std::make_unique<TTransformationPoint>(this);
  // Both boxes must be set before the zones are created, because each zone computes its square
  // from the current box in its constructor.
  FInitialSize = TMaxMin{0, 0, 0, 0, 0, 0};
  FTransformedSize = FInitialSize;
  FZones = std::make_unique<TScaleManagerZones>(this);
}

TScaleManager::~TScaleManager() = default;

void TScaleManager::SetInitialSize(const TMaxMin& Value) {
  // A call made while the manager is already updating is ignored.
  if (FUpdating) return;
  FUpdating = true;
  FInitialSize = Value.Unassigned() ? TMaxMin{0, 0, 0, 0, 0, 0} : Value;
  FOrigin->PutPosition(FInitialSize.Centre());
  // An axis left out here keeps the factor 1 everywhere, which also keeps AxisScale from dividing
  // by a zero extent.
  FScaleDirections = {};
  for (int Axis = 0; Axis < 3; ++Axis)
    if (BoxMax(FInitialSize, Axis) - BoxMin(FInitialSize, Axis) > MinScaleExtent)
      FScaleDirections.Include(DirectionOf(Axis));
  for (int i = 0; i < 8; ++i) {
    const TMVector C = ScaleBoxCorner(FInitialSize, i);
    // The initial position is the fixed reference that Scale, ResetScale and UpdatePoints start
    // from; the current position is set silently, so no change is reported.
    FPoints[i]->SetInitialPosition(C);
    FPoints[i]->PutPosition(C);
  }
  FTransformedSize = FInitialSize;
  FZones->Update();
  FUpdating = false;
}

// Gives 9, 8, 1 or 0 depending on the two options; the face zones are not counted.
int TScaleManager::GetCount() { return (FOptions.Contains(soCorners) ? 8 : 0) + (FOptions.Contains(soCentre) ? 1 : 0); }

TTransformationPoint* TScaleManager::GetPoint(int Index) {
  if (FOptions.Contains(soCentre)) {
    if (Index == 0) return FOrigin.get();
    // With the centre shown the corners shift up by one, so index 3 is corner 2. With the centre
    // alone, index 1 falls through to nullptr.
    --Index;
  }
  if (FOptions.Contains(soCorners) && Index >= 0 && Index < 8) return FPoints[Index].get();
  return nullptr;
}

double TScaleManager::AxisScale(int Axis) const {
  if (!FScaleDirections.Contains(DirectionOf(Axis))) return 1;
  return (BoxMax(FTransformedSize, Axis) - BoxMin(FTransformedSize, Axis)) /
         (BoxMax(FInitialSize, Axis) - BoxMin(FInitialSize, Axis));
}

void TScaleManager::Scale(double Sx, double Sy, double Sz) {
  // Factors for axes without extent are overridden, whatever the caller passes.
  if (!FScaleDirections.Contains(sdX)) Sx = 1;
  if (!FScaleDirections.Contains(sdY)) Sy = 1;
  if (!FScaleDirections.Contains(sdZ)) Sz = 1;
  const TMVector O = FOrigin->Position();
  TMMatrix S = ScaleMatrix(Sx, Sy, Sz);
  // The offset O - O * S keeps the centre handle fixed. With O.X = 5 and Sx = 2 it is -5, so an
  // initial box from 0 to 10 becomes -5 to 15.
  S[3] = O.X - O.X * Sx;
  S[7] = O.Y - O.Y * Sy;
  S[11] = O.Z - O.Z * Sz;
  // Starting from the initial corners makes the factors absolute: scaling by 2 twice still gives
  // 2. The current box is then gathered from the corners, and the zones come last because they
  // read it.
  for (auto& P : FPoints) P->PutPosition(TransformPoint(S, P->InitialPosition()));
  UpdateTransformedSize();
  FZones->Update();
}

void TScaleManager::ResetScale() {
  for (auto& P : FPoints) P->PutPosition(P->InitialPosition());
  UpdateTransformedSize();
  FZones->Update();
}

TMMatrix TScaleManager::Transformation() {
  TMMatrix M = IdentityMatrix;
  for (int Axis = 0; Axis < 3; ++Axis) {
    const double F = AxisScale(Axis);
    // Elements 0, 5 and 10 are the diagonal and 3, 7 and 11 the translation. An initial X range of
    // 2 to 6 that is now 2 to 10 gives F = 2 and an offset of 2 - 2 * 2 = -2, which maps 2 to 2
    // and 6 to 10.
    M[Axis * 5] = F;
    M[Axis * 4 + 3] = BoxMin(FTransformedSize, Axis) - F * BoxMin(FInitialSize, Axis);
  }
  return M;
}

void TScaleManager::Hold() {
  FOrigin->Hold();
  for (auto& P : FPoints) P->Hold();
}

void TScaleManager::ApplyTransformationToOpenGL(TOpenGLView& View) { View.MultModelView(Transformation()); }

void TScaleManager::UpdateTransformedSize() {
  // Without clearing first the box could only grow, and shrinking by a corner would have no
  // effect.
  FTransformedSize.Clear();
  for (auto& P : FPoints) FTransformedSize.Add(P->Position());
}

void TScaleManager::UpdatePoints() {
  // The flag is already set when this is reached through PointChanged; DoMouseDrag has to set it
  // itself.
  if (!FUpdating) return;
  const TMMatrix M = Transformation();
  for (auto& P : FPoints) P->PutPosition(TransformPoint(M, P->InitialPosition()));
}

void TScaleManager::DoPointChanged(TTransformationPoint* APoint) {
  if (APoint == FOrigin.get()) {
    // Moving the centre handle discards the scaling so far: the box returns to its initial size,
    // and the next call of Scale works about the new centre.
    FTransformedSize = FInitialSize;
    UpdatePoints();
    FZones->Update();
    return;
  }
  int Moved = -1;
  for (int i = 0; i < 8; ++i)
    if (FPoints[i].get() == APoint) Moved = i;
  if (Moved < 0) return;
  // Works on a copy, so that coordinates along axes without extent can be put back before the
  // corner is stored again.
  TMVector P = APoint->Position();
  for (int Axis = 0; Axis < 3; ++Axis) {
    if (!FScaleDirections.Contains(DirectionOf(Axis))) {
      Coordinate(P, Axis) = Coordinate(APoint->InitialPosition(), Axis);
      continue;
    }
    for (int j = 0; j < 8; ++j) {
      // Corners with the same end of the axis lie on the same face and must share its coordinate,
      // or the shape would stop being a box. Moving corner 6 passes X to corners 4, 5 and 7, Y to
      // 1, 2 and 5, and Z to 2, 3 and 7.
      if (j == Moved || CornerAtMax(j, Axis) != CornerAtMax(Moved, Axis)) continue;
      TMVector Q = FPoints[j]->Position();
      Coordinate(Q, Axis) = Coordinate(P, Axis);
      FPoints[j]->PutPosition(Q);
    }
  }
  APoint->PutPosition(P);
  UpdateTransformedSize();
  FZones->Update();
}

void TScaleManager::ClearSelectedZone() {
  if (FSelectedZone != nullptr) FSelectedZone->SetHot(false);
  FSelectedZone = nullptr;
}

void TScaleManager::SelectZone(TScaleManagerZoneIdent Ident) {
  TScaleManagerZone* Zone = FZones->GetZoneByIdent(Ident);
  // The old zone loses its highlight before the new one gets it, so a drag that changes faces does
  // not leave two zones hot.
  if (Zone != FSelectedZone) {
    if (FSelectedZone != nullptr) FSelectedZone->SetHot(false);
    FSelectedZone = Zone;
  }
  Zone->SetHot(true);
}

bool TScaleManager::SelectPoint(int X, int Y, TOpenGLView& View, int MinScreenDistance) {
  const bool Hit = SelectPointsNear(X, Y, View, MinScreenDistance);
  // Handle points win over zones. A miss has also deselected the pickable points, so a following
  // zone drag moves no handle.
  if (Hit || !FOptions.Contains(soFaceZones)) {
    ClearSelectedZone();
    return Hit;
  }
  for (int i = 0; i < FZones->Count(); ++i) FZones->GetZone(i)->SetHot(false);
  TMVector Point;
  TScaleManagerZone* Zone = FZones->Pick(View.MouseRay(X, Y), Point);
  FSelectedZone = Zone;
  if (Zone == nullptr) return false;
  Zone->SetHot(true);
  // DoMouseDrag runs its axis line through this point on the face.
  FInitialEditPoint = Point;
  return true;
}

bool TScaleManager::HotTrack(int X, int Y, TOpenGLView& View, int MinScreenDistance) {
  const int N = GetCount();
  for (int Index = 0; Index < N; ++Index) {
    TTransformationPoint* P = GetPoint(Index);
    // The same strict distance test as in SelectPointsNear, but the Selected flags are left alone.
    if (P != nullptr && ScreenPointDistance(TPoint{X, Y}, View.WorldToScreen(P->Position())) < MinScreenDistance) {
      ClearSelectedZone();
      return true;
    }
  }
  TScaleManagerZone* Old = FSelectedZone;
  for (int i = 0; i < FZones->Count(); ++i) FZones->GetZone(i)->SetHot(false);
  TMVector Point;
  FSelectedZone = FZones->Pick(View.MouseRay(X, Y), Point);
  if (FSelectedZone != nullptr) FSelectedZone->SetHot(true);
  return FSelectedZone != Old;
}

void TScaleManager::BeginMouseDrag(const TPoint&, const TMVector&, const TMVector&, TShiftState, bool, IGraphics&) {
  // Translate adds to the held positions, so they must be saved before the first movement arrives.
  if (AnyPointSelected()) Hold();
  if (FSelectedZone != nullptr) {
    FMinDrag = BoxMin(FTransformedSize, FSelectedZone->Axis());
    FMaxDrag = BoxMax(FTransformedSize, FSelectedZone->Axis());
  }
}

void TScaleManager::DoMouseDrag(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState,
                                bool Snapping, IGraphics& View) {
  TranslateSelected(dWorld);
  if (FSelectedZone == nullptr) return;
  const int Axis = FSelectedZone->Axis();
  const TMVectorLine Ray = View.MouseRay(Screen);
  const TMVectorLine AxisLine{FInitialEditPoint, AxisVector(Axis)};
  TMVector Target = World;
  // Cosine of the angle between ray and axis. A ray without direction counts as parallel, which
  // avoids normalising a zero vector.
  const double Along = Len(Ray.Direction) > 0 ? std::fabs(Dot(Unit(Ray.Direction), AxisLine.Direction)) : 1;
  // When the ray runs almost along the axis, within about 0.8 degrees, the closest point is badly
  // determined, so World is used, as it is when snapping.
  if (!Snapping && Along < 1 - 1e-4) Target = PointOnLineClosestToLine(AxisLine, Ray);
  const double w = Coordinate(Target, Axis);
  double& CurMin = BoxMin(FTransformedSize, Axis);
  double& CurMax = BoxMax(FTransformedSize, Axis);
  const auto Ident = static_cast<int>(FSelectedZone->Ident());
  if (FSelectedZone->IsMinimum()) {
    // The minimum face was pulled past the maximum face, so the two swap roles. With a box from 0
    // to 10 and w = 12, the box becomes 10 to 12 and the drag continues with the maximum zone,
    // whose identifier is one higher. The old maximum must be copied before it is overwritten.
    if (w > CurMax) {
      CurMin = CurMax;
      CurMax = w;
      SelectZone(static_cast<TScaleManagerZoneIdent>(Ident + 1));
    } else {
      CurMin = w;
    }
  } else {
    if (w >= CurMin) {
      CurMax = w;
    } else {
      // The mirror case: a box from 0 to 10 with w = -3 becomes -3 to 0 and the minimum zone takes
      // over. At w equal to the minimum the box is merely flat and the zone stays.
      CurMax = CurMin;
      CurMin = w;
      SelectZone(static_cast<TScaleManagerZoneIdent>(Ident - 1));
    }
  }
  // UpdatePoints does nothing unless this flag is set. The corners then follow the box that was
  // just written.
  FUpdating = true;
  UpdatePoints();
  FZones->Update();
  FUpdating = false;
}

void TScaleManager::EndMouseDrag(const TPoint&, const TMVector&, const TMVector&, TShiftState, bool, IGraphics&) {}

void TScaleManager::DrawPicture(TOpenGLView& View) {
  BeginHandleLines(View);
  auto Loop = [&](int First) {
    View.LineStart(FPoints[First]->Position());
    for (int i = 1; i < 4; ++i) View.LineNext(FPoints[First + i]->Position());
    View.LineNext(FPoints[First]->Position());
    View.LineFinish();
  };
  // Corners 0 to 3 go round the minimum X face and 4 to 7 round the maximum X face in the same
  // order, so joining i to i + 4 adds the four edges along X.
  Loop(0);
  Loop(4);
  for (int i = 0; i < 4; ++i) View.Line(FPoints[i]->Position(), FPoints[i + 4]->Position());
  EndHandleLines(View);
  if (FOptions.Contains(soCentre)) {
    DrawOriginCircle(View, FOrigin->Position());
    View.EditHandle(FOrigin->X(), FOrigin->Y(), FOrigin->Z(), eiCircle);
  }
  if (FOptions.Contains(soCorners))
    for (auto& P : FPoints) View.EditHandle(P->X(), P->Y(), P->Z(), eiCircle);
}

void TScaleManager::Draw(TOpenGLView& View) {
  View.SetLineColor(FColor);
  DrawPicture(View);
  // The translucent zones are drawn after the box lines, so that they blend over them.
  if (FOptions.Contains(soFaceZones)) FZones->Draw(View);
  View.SetLineColor(clWhite);
}

void TScaleManager::Undraw(TOpenGLView& View) {
  const TColor Back = View.GetBackColor();
  View.SetLineColor(Back);
  DrawPicture(View);
  if (FOptions.Contains(soFaceZones)) {
    FZones->Draw(View);
    View.SetLineColor(Back);
  }
}

} // namespace hulvane
