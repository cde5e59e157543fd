/*
 * Implements curve control points that take their place from another node: a spot along a host
 * curve, a numbered vertex of a host curve, or a topology point. The link is held in FReference,
 * whose callbacks mark the point for update and pass node messages on to HandleMessage. Update
 * pulls the position from the host, HandleMessage keeps the stored address or index in step with
 * edits of the host, and ConstrainTangents turns the host's ribbon into tangent handles. When the
 * link can no longer hold, the point swaps itself in its owner for a plain point. That swap
 * destroys the object, so callers of ConvertToPoint and ConvertToBead must go on with the returned
 * pointer or with locals only.
 */
#include "crossnet/network/CrossnetReferencePoints.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "crossnet/network/CrossnetConstraints.h"
#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetParameters.h"
#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/VectorArithmetic.h"
#include "foundation/ZtWinTools.h"

namespace hulvane {

namespace {

using namespace vecmath;

// The range test relies on the relaxed kinds being contiguous in the enumeration, from
// rtkRelaxedXin to rtkRelaxedZOut; ConstrainTangents also does arithmetic on that order.
bool RefPointIsRelaxedKind(TCNRibbonTangentKind K) { return K >= rtkRelaxedXin && K <= rtkRelaxedZOut; }

bool RefPointHostGivesRibbon(TCNRibbonTangentType T) {
  switch (T) {
  case rtcX:
  case rtcY:
  case rtcZ:
  case rtcNormalToCurve:
  case rtcTangentialToCurve:
    return true;
  default:
    // A type not listed above gives a ribbon only when it lies in the relaxed range, so a new
    // enumerator placed outside that range counts as giving none until it gets a case here.
    return T >= rtcRelaxedXin && T <= rtcRelaxedZOut;
  }
}

// Unit vector, or the zero vector for one shorter than 1e-30.
TMVector RefPointUnit(const TMVector& V) {
  const double L = Len(V);
  return L < 1e-30 ? TMVector{} : Mul(V, 1.0 / L);
}

// Sets a handle to V, turned round when that would swing it more than 90 degrees from the sense
// it had.
void RefPointSetOriented(TCNTangent& ATangent, const TMVector& V) {
  const TMVector X = ATangent.Vector();
  // For two unit vectors the sum is shorter than sqrt(2) exactly when the angle between them is
  // over 90 degrees. With a handle along (1,0,0), V = (-1,0,0) sums to length 0 and is turned
  // round, while V = (0,1,0) sums to sqrt(2) and is kept. V must therefore be of unit length. A
  // handle of 1e-4 or less has no usable sense and takes V as given.
  if (Len(X) > 1e-4 && Len(Add(RefPointUnit(X), V)) < std::sqrt(2.0))
    ATangent.SetVector(Mul(V, -1));
  else
    ATangent.SetVector(V);
}

std::string RefPointCopy255(const std::string& S, size_t AFrom, size_t ACount = std::string::npos) {
  // A start beyond the end yields an empty string, where substr would throw. The parsers below
  // rely on this when the text stops right after a keyword.
  if (AFrom >= S.size()) return {};
  std::string R = S.substr(AFrom, ACount);
  if (R.size() > 255) R.resize(255);
  return R;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TCNReferencePoint

TCNReferencePoint::TCNReferencePoint(TCNNode* AOwner) : FReference(std::make_unique<TCNReference>(AOwner)) {
  // Both callbacks capture this, so they must not outlive the point. HandleMessage is looked up
  // when a message arrives, which lets the derived class's version run.
  FReference->OnChange = [this](TCNNode*) { FRequireUpdate = true; };
  FReference->OnMessage = [this](TCNMessage& AMessage) { HandleMessage(AMessage); };
}

TCNReferencePoint::~TCNReferencePoint() {
  // The callbacks are cleared before the reference goes, so that anything it announces while being
  // torn down cannot reach a point that is already partly destroyed.
  FReference->OnChange = nullptr;
  FReference->OnMessage = nullptr;
  FReference.reset();
}

TCNCurve* TCNReferencePoint::OwnCurve() const {
  // FCurve can be something other than a TCNCurve, so the class is checked before the cast, and
  // callers have to handle null.
  return FCurve != nullptr && FCurve->InheritsFrom(TCNCurve::ClassInfo) ? static_cast<TCNCurve*>(FCurve) : nullptr;
}

void TCNReferencePoint::PlacePosition(const TMVector& Value) {
  // Writes the coordinates without announcing a change. The setters that need the announcement
  // call Change() afterwards, whereas Update methods place the point silently.
  FX = Value.X;
  FY = Value.Y;
  FZ = Value.Z;
}

bool TCNReferencePoint::ReportUnresolved() {
  // Only a reference that has a name but no node counts as unresolved. One with neither returns
  // false here, and the caller's own test for a missing host then ends its update.
  if (FReference->Node() != nullptr || FReference->Name().empty()) return false;
  TInfoMessage Message;
  Message.Initialise();
  Message.Caption = "TCNReferencePoint.ValidateReferences - Point Reference " + FReference->Name() +
                    " could not be resolved by " + (FCurve != nullptr ? FCurve->Name() : std::string());
  TrackInfo(Message);
  return true;
}

std::unique_ptr<TCNCurveElement> TCNReferencePoint::ReplaceBy(std::unique_ptr<TCNPoint> APoint) {
  if (FOwner == nullptr) return nullptr;
  return FOwner->Replace(this, std::move(APoint));
}

TCNPoint* TCNReferencePoint::ConvertToPoint() {
  auto Plain = std::make_unique<TCNPoint>(FX, FY, FZ);
  TCNPoint* Result = Plain.get();
  // The curve is read before the swap because Self owns this object afterwards. Self.reset() then
  // destroys it, so from there on only locals may be used.
  TCNCurve* Curve = OwnCurve();
  std::unique_ptr<TCNCurveElement> Self = ReplaceBy(std::move(Plain));
  if (!Self) return Result;
  if (Curve != nullptr) Curve->SetStatus(csUpdateSegments);
  Self.reset();
  return Result;
}

void TCNReferencePoint::ResolveReferencesPostCopy() { FReference->Validate(); }

void TCNReferencePoint::ResolveReferencesPostPaste() { FReference->Validate(); }

void TCNReferencePoint::ValidateReferences() {
  // Raising here would stop every update and redraw of the curve for good; the point is reported
  // and stays where it is instead.
  ReportUnresolved();
}

void TCNReferencePoint::Assign(const TCNPoint& APoint) {
  TCNPoint::Assign(APoint);
  // A source that is not a reference point leaves the present reference as it is.
  if (APoint.InheritsFrom(TCNReferencePoint::ClassInfo))
    FReference->Assign(*const_cast<TCNReferencePoint&>(static_cast<const TCNReferencePoint&>(APoint)).FReference);
}

void TCNReferencePoint::SetForcedPosition(bool Value) {
  if (Value == FForcedPosition) return;
  FForcedPosition = Value;
  // Passes the current position through the virtual setter again, so the new mode takes effect at
  // once: released, a bead with a host snaps back onto it; pinned, the same coordinates are simply
  // stored.
  SetPosition(Position());
}

void TCNReferencePoint::ForcePosition(const TMVector& APosition) {
  // The flag is set directly rather than through SetForcedPosition, which would first store the
  // old position again. While it is set, the updates of beads and vertex references return early
  // and the given place stands.
  FForcedPosition = true;
  StorePosition(APosition);
}

// ---------------------------------------------------------------------------------------------
// TCNCurveReferencePoint

TCNCurve* TCNCurveReferencePoint::ReferencedCurve() const {
  TCNNode* N = FReference->Node();
  if (N == nullptr || !N->InheritsFrom(TCNCurve::ClassInfo)) return nullptr;
  // A curve cannot follow itself (only a damaged file names the point's own curve as its host):
  // such a reference has no host, rather than updating its curve from the curve's own update.
  if (N == OwnCurve()) return nullptr;
  return static_cast<TCNCurve*>(N);
}

void TCNCurveReferencePoint::SetReferencedCurve(TCNCurve* Value) { FReference->SetNode(Value); }

bool TCNCurveReferencePoint::Overridden() const {
  TCNCurve* Curve = OwnCurve();
  // The override constraint is looked up on the point's own curve by the point's index. It
  // switches off the host's ribbon but leaves the link and the position alone.
  return Curve != nullptr &&
         TCNOverrideSurfaceTangentConstraint::Class().FindConstraint(*Curve, Index()) != nullptr;
}

bool TCNCurveReferencePoint::HasRibbonTangent() const {
  TCNCurve* Host = ReferencedCurve();
  // A host whose type gives no ribbon, or an override on this point, makes ConstrainTangents
  // return without touching the handles.
  return Host != nullptr && RefPointHostGivesRibbon(Host->RibbonTangentType()) && !Overridden();
}

TCNRibbonTangentType TCNCurveReferencePoint::RibbonTangentType() const {
  TCNCurve* Host = ReferencedCurve();
  if (Host == nullptr || Overridden()) return rtcNone;
  return Host->RibbonTangentType();
}

TCNRibbonTangent TCNCurveReferencePoint::ReferenceRibbonTangent() { return {}; }

TCNRibbonTangent TCNCurveReferencePoint::CrossingRibbonTangent() { return {}; }

void TCNCurveReferencePoint::ResetTangents() {
  TCNPoint::ResetTangents();
  TCNCurve* Host = ReferencedCurve();
  if (Host == nullptr) return;
  // Host type decides the state: a knuckle host forces a knuckle. Otherwise a state below
  // psInterpolated is raised to it and a higher one is kept, which relies on the order of the
  // state enumeration.
  if (Host->RibbonTangentType() == rtcKnuckle)
    FState = psKnuckle;
  else if (FState < psInterpolated)
    FState = psInterpolated;
}

void TCNCurveReferencePoint::ConstrainTangents() {
  if (!HasRibbonTangent() || FOwner == nullptr) return;
  TCNCurve* Curve = OwnCurve();
  if (Curve == nullptr) return;
  const int I = Index();
  const int N = Curve->Count();
  const TMVector P = Position();
  auto At = [&](int K) { return Curve->GetPoint(K)->Position(); };
  // 1. Default tangents.
  if (FState > psInterpolated) {
    // Only handles that are still free get a default, aimed at the neighbour on their side. A
    // knuckle gets both sides, while at a curve end only the inward handle is filled, since there
    // is no neighbour beyond it.
    if ((FState == psKnuckle || I == 0) && FNextTangent->State() == tsFree && I < N - 1) {
      FNextTangent->SetState(tsDirection);
      FNextTangent->SetVector(RefPointUnit(Sub(At(I + 1), P)));
    }
    if ((FState == psKnuckle || I == N - 1) && FLastTangent->State() == tsFree && I >= 1) {
      FLastTangent->SetState(tsDirection);
      FLastTangent->SetVector(RefPointUnit(Sub(At(I - 1), P)));
    }
  } else if (I >= 1 && I + 1 < N) {
    // A smooth inner point takes the chord between its neighbours. With neighbours at (0,0,0) and
    // (2,0,0) the next handle becomes (1,0,0) and the last one (-1,0,0). The state moves to
    // psTangent, which the relaxed step below requires.
    const TMVector V = RefPointUnit(Sub(At(I + 1), At(I - 1)));
    FState = psTangent;
    FNextTangent->SetState(tsDirection);
    FNextTangent->SetVector(V);
    FLastTangent->SetState(tsDirection);
    FLastTangent->SetVector(Mul(V, -1));
  }
  // 2. The host's ribbon at the joint.
  TCNRibbonTangent R = ReferenceRibbonTangent();
  // 3. Relaxed ribbons pick a side by the next tangent's sense along the axis.
  if (RefPointIsRelaxedKind(R.Kind)) {
    if (FState != psTangent) return;
    const TMVector& NV = FNextTangent->Vector();
    // Kinds run in pairs per axis, the in kind before the out kind. An offset of 3 from
    // rtkRelaxedXin gives axis 3 / 2 = 1, so Y, and 3 % 2 = 1, so the out side. Reordering the
    // enumeration would break this decoding.
    const int Axis = (R.Kind - rtkRelaxedXin) / 2;
    const bool In = (R.Kind - rtkRelaxedXin) % 2 == 0;
    const double C = Axis == 0 ? NV.X : Axis == 1 ? NV.Y : NV.Z;
    const bool Incoming = In ? C > 0 : C <= 0;
    // One side is fixed along the straight line to its neighbour and the other is left as a
    // direction. For an in kind, a next handle pointing up the axis fixes the last side; for an
    // out kind it fixes the next side. Without a neighbour on the fixed side, its vector stays as
    // it was.
    if (Incoming) {
      FLastTangent->SetState(tsFixed);
      FNextTangent->SetState(tsDirection);
      if (I >= 1) FLastTangent->SetVector(RefPointUnit(Sub(At(I - 1), P)));
    } else {
      FLastTangent->SetState(tsDirection);
      FNextTangent->SetState(tsFixed);
      if (I + 1 < N) FNextTangent->SetVector(RefPointUnit(Sub(At(I + 1), P)));
    }
    return;
  }
  // 4. A plane-constrained own curve keeps the tangents in its plane.
  TCNPlaneConstraint* PlaneC = Curve->Constraints().Plane();
  if (PlaneC != nullptr && PlaneC->PlaneType() != ptNone) {
    const TMPlane Q = CurvePlaneAtPoint(*Curve, I);
    // When the referenced vertex is itself a knuckle, its tangent is kept and only loses its
    // component across the own curve's plane. It is then treated as a surface tangent, so both
    // handles follow that one line.
    if (R.ReferencePointKnuckled && (R.Kind == rtkCurveTangent || R.Kind == rtkSurfaceTangent)) {
      R.Tangent = RefPointUnit(Sub(R.Tangent, Mul(Q.Normal, Dot(Q.Normal, R.Tangent))));
      R.Kind = rtkSurfaceTangent;
    } else if ((R.Kind == rtkCurveTangent || R.Kind == rtkSurfaceTangent || R.Kind == rtkPlane) &&
               std::fabs(Dot(Q.Normal, R.Plane.Normal)) < 1 - 1e-4) {
      // The joint must lie both in the ribbon's plane and in the curve's own plane, so its
      // direction is their line of intersection: normals (0,0,1) and (0,1,0) give (-1,0,0). Nearly
      // parallel planes are left out by the test above, because their cross product is too short
      // to give a direction.
      R.Tangent = RefPointUnit(Cross(R.Plane.Normal, Q.Normal));
      R.Kind = rtkSurfaceTangent;
    }
  }
  const TMVector NPlane = R.Plane.Normal;
  // 5. A knuckle keeps each side, less its component across the host's ribbon plane.
  if (FState == psKnuckle && R.Kind != rtkSurfaceTangent) {
    auto Flatten = [&](TCNTangent& ATangent, const TMVector& AFallback) {
      ATangent.SetState(tsDirection);
      // Removes the part of the handle along the ribbon's normal: with normal (0,0,1) a handle
      // (1,0,2) becomes (1,0,0). The length is not brought back to 1. A handle standing straight
      // along the normal leaves nothing, and the ribbon's tangent is used in its place.
      TMVector V = Sub(ATangent.Vector(), Mul(NPlane, Dot(NPlane, ATangent.Vector())));
      if (Len(V) < 1e-30) V = AFallback;
      ATangent.SetVector(V);
    };
    Flatten(*FNextTangent, R.Tangent);
    Flatten(*FLastTangent, Mul(R.Tangent, -1));
    return;
  }
  // 6. By kind.
  switch (R.Kind) {
  case rtkPlane: {
    // The last point of the curve has no next segment, so its last handle is the one that leads;
    // elsewhere the next handle does.
    const TMVector T = I == N - 1 ? FLastTangent->Vector() : FNextTangent->Vector();
    // The double cross product drops T into the ribbon's plane but reverses it: with normal
    // (0,0,1) and T = (1,0,1) it gives (-1,0,0). RefPointSetOriented then turns it back to (1,0,0)
    // for a handle that pointed that way, so the sign of V does not matter here.
    TMVector V = RefPointUnit(Cross(NPlane, RefPointUnit(Cross(NPlane, T))));
    FNextTangent->SetState(tsDirection);
    FLastTangent->SetState(tsDirection);
    // T along the normal has no projection, so the ribbon's own tangent is taken.
    if (Len(V) < 1e-30) V = R.Tangent;
    RefPointSetOriented(*FNextTangent, V);
    RefPointSetOriented(*FLastTangent, V);
    break;
  }
  case rtkSurfaceTangent: {
    FNextTangent->SetState(tsDirection);
    FLastTangent->SetState(tsDirection);
    const TMVector V = R.Tangent;
    if (Len(V) < 1e-4)
      GlobalConsole->Writeln(std::string("TCNReferencePoint.ConstrainTangents - TangentConstraint is zero length "
                                            "(TangentInfo.Kind = rtkTangent)"));
    // Both calls get the same V. The handles end up on one line, and each keeps its own side
    // because the turning is judged against its previous vector.
    RefPointSetOriented(*FNextTangent, V);
    RefPointSetOriented(*FLastTangent, V);
    break;
  }
  case rtkCurveTangent: {
    FNextTangent->SetState(tsDirection);
    FLastTangent->SetState(tsDirection);
    for (TCNTangent* X : {FNextTangent.get(), FLastTangent.get()}) {
      // W is the normal of the plane through the handle and the host's tangent, and V below is the
      // line where that plane meets the ribbon's plane. A handle parallel to the host's tangent
      // spans no such plane and is left alone. RefPointUnit returns length 1 or 0, so both length
      // tests really ask whether the vector is zero.
      const TMVector W = RefPointUnit(Cross(X->Vector(), R.Tangent));
      if (Len(W) <= 1e-30) continue;
      const TMVector V = RefPointUnit(Cross(NPlane, W));
      if (Len(V) > 1e-30) RefPointSetOriented(*X, V);
    }
    break;
  }
  default:
    break;
  }
}

TCNPoint* TCNCurveReferencePoint::ConvertToPoint() {
  // Curve, host type and index are gathered first because the base call destroys this object.
  TCNCurve* Curve = OwnCurve();
  TCNCurve* Host = ReferencedCurve();
  const bool KnuckleHost = Host != nullptr && Host->RibbonTangentType() == rtcKnuckle;
  const int I = Index();
  TCNPoint* Result = TCNReferencePoint::ConvertToPoint();
  if (Curve != nullptr && I >= 0) {
    // The plain point has lost its link, so a constraint on the own curve stands in for it: a
    // knuckle after a knuckle host, otherwise interpolation. Interpolation is also tried when the
    // knuckle cannot be applied.
    if (KnuckleHost && TCNKnuckleConstraint::Class().StatusQuery(*Curve, I) == csqCanApply)
      TCNKnuckleConstraint::Class().AddConstraint(*Curve, I);
    else if (TCNInterpolateConstraint::Class().StatusQuery(*Curve, I) == csqCanApply)
      TCNInterpolateConstraint::Class().AddConstraint(*Curve, I);
  }
  return Result;
}

// ---------------------------------------------------------------------------------------------
// TCNBead

TCNBead::TCNBead(TCNNode* AOwner) : TCNCurveReferencePoint(AOwner) {}

namespace {
// How near its old position a bead's address must still put it on a rebuilt host to be kept.
constexpr double BeadKeepsAddress = 1e-10;
} // namespace

void TCNBead::ProjectOnHost(const TMVector& APoint) {
  // The host is used without a test, so callers must have made sure that there is one. Host->F
  // works both ways: a point gives an address, an address gives a point.
  TCNCurve* Host = ReferencedCurve();
  const TCNBeadAddress A = Host->F(APoint);
  // Without a valid address the bead takes the raw point and keeps its former address.
  if (!Host->ValidBeadAddress(A)) {
    PlacePosition(APoint);
    return;
  }
  FBeadAddress = A;
  PlacePosition(Host->F(A));
}

void TCNBead::SetPosition(const TMVector& Value) {
  if (FForcedPosition || ReferencedCurve() == nullptr) {
    StorePosition(Value);
    return;
  }
  // The bead lands on the host at the address found for Value, so Position() afterwards may differ
  // from what was passed in.
  ProjectOnHost(Value);
  Change();
}

void TCNBead::SetCoordinate(TCoordComponent AComponent, double Value) {
  TMVector P = Position();
  double& Coordinate = AComponent == ccX ? P.X : AComponent == ccY ? P.Y : P.Z;
  TCNCurve* Host = ReferencedCurve();
  // A coordinate set to the value it has leaves the bead where it is. Finding the address again is
  // a search good to about 1e-6 of the host's parameter, and a curve in a plane sets every point's
  // coordinate at each update: its first bead walked along its host at every update, and a copy of
  // a hull (a transformation's state) came out 2.5e-5 beside the original.
  if (Coordinate == Value && !FForcedPosition && Host != nullptr && Host->ValidBeadAddress(FBeadAddress)) return;
  // Coordinate refers into P, so this line changes P, which is then stored or projected as a
  // whole.
  Coordinate = Value;
  if (FForcedPosition || Host == nullptr) {
    StorePosition(P);
    return;
  }
  const TCNBeadAddress A = Host->F(P, AComponent);
  if (Host->ValidBeadAddress(A)) {
    FBeadAddress = A;
    // All three coordinates come from the address found, so setting X can also move Y and Z along
    // the host.
    PlacePosition(Host->F(A));
  } else {
    PlacePosition(P);
  }
  Change();
}

void TCNBead::SetX(double Value) { SetCoordinate(ccX, Value); }
void TCNBead::SetY(double Value) { SetCoordinate(ccY, Value); }
void TCNBead::SetZ(double Value) { SetCoordinate(ccZ, Value); }

void TCNBead::Update() {
  if (FForcedPosition) return;
  if (ReportUnresolved()) return;
  TCNCurve* Host = ReferencedCurve();
  if (Host == nullptr) return;
  // A given address holds on the host as it builds (see HandleMessage).
  if (FAddressGiven && !Host->Updated()) Host->Update();
  // Cleared only after the host has been brought up to date, because HandleMessage reads the flag
  // to keep a given address when the host announces its rebuild.
  FAddressGiven = false;
  TCNCurve* Curve = OwnCurve();
  TCNPlaneConstraint* PlaneC = Curve != nullptr ? Curve->Constraints().Plane() : nullptr;
  if (PlaneC != nullptr) {
    const TCNPlaneType PT = PlaneC->PlaneType();
    const int I = Index();
    const bool IsFirst = I == 0;
    const bool IsEnd = IsFirst || I == Curve->Count() - 1;
    // These points are placed where the host crosses the own curve's plane, and their stored
    // address is only passed in to that search. This covers the first point for X, Y and Z planes,
    // and the points between the ends for roll, pitch and yaw planes.
    if (((PT == ptX || PT == ptY || PT == ptZ) && IsFirst) || ((PT == ptRoll || PT == ptPitch || PT == ptYaw) && !IsEnd)) {
      TMVector Pos = Position();
      TCNBeadAddress A = FBeadAddress;
      // A true result means failure. The search works on the copies Pos and A, so a failed one
      // leaves both the stored address and the position untouched.
      if (Host->F(PlaneC->Plane(), Pos, A)) {
        // The host does not meet the plane: report it once for this update and keep the point,
        // so that the curve still builds.
        TInfoMessage Message;
        Message.Initialise();
        Message.Caption = "TCNBead.Update - New Bead system failed now need to so something with this point";
        TrackInfo(Message);
        return;
      }
      FBeadAddress = A;
      PlacePosition(Pos);
      return;
    }
    if (!IsValidBeadAddress(FBeadAddress)) ProjectOnHost(Position());
    return;
  }
  // Without a plane the address rules: the position is computed from it on the host's present
  // shape. Only when the host no longer accepts the address is a new one sought from the position.
  if (!Host->ValidBeadAddress(FBeadAddress)) {
    ProjectOnHost(Position());
    return;
  }
  PlacePosition(Host->F(FBeadAddress));
}

void TCNBead::HandleMessage(TCNMessage& AMessage) {
  // Only messages sent by the node this bead refers to matter; others are dropped.
  if (AMessage.Sender == nullptr || AMessage.Sender != FReference->Target()) return;
  if (AMessage.InheritsFrom(TCNDeleteNodeMessage::ClassInfo)) {
    // Deletes this bead, so the method has to return at once.
    ConvertToPoint();
    return;
  }
  TCNCurve* Host = ReferencedCurve();
  if (Host == nullptr) return;
  if (AMessage.InheritsFrom(TCNCurveReparameterisationMessage::ClassInfo) ||
      AMessage.InheritsFrom(TCNReversePointsMessage::ClassInfo)) {
    // A reversal comes before the host has rebuilt; its rebuild announces itself again.
    if (!Host->Updated()) return;
    // The exchange makes the flag count for a single announcement. Later rebuilds go through the
    // comparison of positions below.
    if (std::exchange(FAddressGiven, false) && Host->ValidBeadAddress(FBeadAddress)) return;
    // An address that still lands where the bead sits stays: finding it again from the position
    // is a closest-point search, good to about 1e-8, and a host restored as a whole (an undo, a
    // working copy) would otherwise drag its beads off the points they had.
    if (Host->ValidBeadAddress(FBeadAddress) && VectorsEqual(Host->F(FBeadAddress), Position(), BeadKeepsAddress))
      return;
    const TCNBeadAddress A = Host->F(Position());
    // A failed search keeps the old address.
    if (IsValidBeadAddress(A)) FBeadAddress = A;
  } else if (AMessage.InheritsFrom(TCNRibbonTangentChangeMessage::ClassInfo)) {
    // A change of the host's ribbon alters tangents but not places, so the own curve is only
    // marked to rebuild its segments.
    if (TCNCurve* Curve = OwnCurve()) Curve->SetStatus(csUpdateSegments);
  }
}

void TCNBead::ResolveReferencesPostPaste() {
  if (TCNCurve* Host = ReferencedCurve()) {
    // The host is built first because the address is judged against its finished shape. A bead
    // without a host, or with an address the host rejects, ends as a plain point.
    Host->Update();
    if (IsValidBeadAddress(FBeadAddress) && Host->ValidBeadAddress(FBeadAddress)) return;
  }
  ConvertToPoint();
}

std::unique_ptr<TCNPoint> TCNBead::NewInstance(TCNNode* NewOwner) const { return std::make_unique<TCNBead>(NewOwner); }

void TCNBead::Assign(const TCNPoint& APoint) {
  TCNReferencePoint::Assign(APoint);
  if (APoint.InheritsFrom(TCNBead::ClassInfo)) FBeadAddress = static_cast<const TCNBead&>(APoint).FBeadAddress;
}

std::string TCNBead::AsString() {
  char Buffer[96];
  // Writes for example "Bead at Address 2:0.250000 on Curve Deck", the form SetAsString reads
  // back. Only six decimals of the parameter survive the trip through text.
  std::snprintf(Buffer, sizeof Buffer, "Bead at Address %d:%0.6f on Curve ", FBeadAddress.SegmentIndex, FBeadAddress.T);
  return Buffer + FReference->Name();
}

void TCNBead::SetAsString(const std::string& Value) {
  // Text without the word "Bead" is ignored silently, while text that has it but lacks the
  // address, the colon or the curve raises an exception.
  if (Value.find("Bead") == std::string::npos) return;
  const size_t A = Value.find("Address");
  const size_t Colon = Value.find(':');
  const size_t CurveAt = Value.find("Curve");
  if (A == std::string::npos || Colon == std::string::npos || CurveAt == std::string::npos)
    throw Exception("'" + Value + "' is not a bead description");
  // In "Bead at Address 2:0.250000 on Curve Deck" the index is what lies between "Address" and the
  // colon, "2", and the parameter runs from the colon to the next blank. A decimal comma is
  // accepted and turned into a point below.
  const std::string IndexText = Trim(RefPointCopy255(Value, A + 7, Colon > A + 7 ? Colon - (A + 7) : 0));
  const size_t Space = Value.find(' ', Colon + 1);
  std::string TText = Trim(RefPointCopy255(Value, Colon + 1, Space == std::string::npos ? std::string::npos : Space - Colon - 1));
  for (char& C : TText)
    if (C == ',') C = '.';
  // Both numbers are converted before a field is written, so text that fails to convert leaves the
  // bead as it was.
  const int Index = StrToInt(IndexText);
  const double T = TextToFloat(TText);
  FBeadAddress = MakeBeadAddress(Index, T);
  // Makes the next rebuild of the host keep this address instead of searching for one from a
  // position that does not belong to it yet.
  FAddressGiven = true;
  FReference->SetName(Trim(RefPointCopy255(Value, CurveAt + 5)));
}

TCNRibbonTangent TCNBead::ReferenceRibbonTangent() {
  TCNCurve* Host = ReferencedCurve();
  if (Host == nullptr || !Host->ValidBeadAddress(FBeadAddress)) return {};
  return Host->RibbonTangent(FBeadAddress);
}

TCNRibbonTangent TCNBead::CrossingRibbonTangent() {
  TCNRibbonTangent R;
  TCNCurve* Host = ReferencedCurve();
  TCNCurve* Curve = OwnCurve();
  if (Host == nullptr || Curve == nullptr) return R;
  // Two knuckle curves crossing give a knuckle, with no plane to work out.
  if (Curve->RibbonTangentType() == rtcKnuckle && Host->RibbonTangentType() == rtcKnuckle) {
    R.Kind = rtkKnuckle;
    return R;
  }
  if (!Host->ValidBeadAddress(FBeadAddress)) return R;
  const TFrenetFrame H = Host->Frenet(FBeadAddress);
  const TCNBeadAddress Own = Curve->F(Index());
  if (!Curve->ValidBeadAddress(Own)) return R;
  const TFrenetFrame O = Curve->Frenet(Own);
  R.Kind = rtkPlane;
  R.Tangent = O.Tangent;
  // The ribbon's plane is spanned by both curves' tangents at the bead: own (1,0,0) and host
  // (0,1,0) give the normal (0,0,1). A vertex reference chained to this bead takes its tangent
  // plane from here. Parallel tangents span no plane and leave a zero normal.
  R.Plane.Normal = RefPointUnit(Cross(O.Tangent, H.Tangent));
  R.Plane.Offset = Dot(R.Plane.Normal, Position());
  R.Frenet = H;
  return R;
}

// ---------------------------------------------------------------------------------------------
// TCNPointIndexReference

TCNPoint* TCNPointIndexReference::ReferencedPoint() const {
  TCNCurve* Host = ReferencedCurve();
  // The index can be out of range after edits of the host, and is checked here before the vertex
  // is fetched.
  if (Host == nullptr || FPointIndex < 0 || FPointIndex >= Host->Count()) return nullptr;
  return Host->GetPoint(FPointIndex);
}

TCNCurveReferencePoint* TCNPointIndexReference::ChainedPoint() const {
  TCNPoint* P = ReferencedPoint();
  if (P == nullptr || !P->InheritsFrom(TCNCurveReferencePoint::ClassInfo)) return nullptr;
  // A loop of vertex references (a point naming itself, or points naming each other, as a damaged
  // file can have them) has no end to take the tangents from: such a point chains to nothing
  // instead of asking itself for ever.
  std::vector<const TCNPoint*> Seen{this};
  // Walks from link to link until a point that is not a vertex reference ends the chain. The walk
  // is only a test for loops: what is returned is the nearest link P, and deeper ones are reached
  // as P asks its own chained point in turn.
  for (const TCNPoint* Next = P; Next != nullptr;) {
    if (std::find(Seen.begin(), Seen.end(), Next) != Seen.end()) return nullptr;
    Seen.push_back(Next);
    const auto* Link = dynamic_cast<const TCNPointIndexReference*>(Next);
    Next = Link != nullptr ? Link->ReferencedPoint() : nullptr;
  }
  return static_cast<TCNCurveReferencePoint*>(P);
}

void TCNPointIndexReference::Update() {
  if (FForcedPosition) return;
  if (ReportUnresolved()) return;
  TCNCurve* Host = ReferencedCurve();
  if (Host == nullptr || !FRequireUpdate) return;
  if (FPointIndex < 0 || FPointIndex >= Host->Count()) {
    // An index outside the host ends the link. This object is gone after the call, hence the
    // immediate return.
    ConvertToPoint();
    return;
  }
  TCNPoint* V = Host->GetPoint(FPointIndex);
  PlacePosition(V->Position());
  // A free vertex is still followed, as its position has been taken already; it is only reported.
  if (V->State() == psFree) {
    char Buffer[64];
    std::snprintf(Buffer, sizeof Buffer, "Incorrect Referenced Control Point (Index: %d)", Index());
    TInfoMessage Message;
    Message.Initialise();
    Message.Caption = Buffer;
    TrackInfo(Message);
  }
}

void TCNPointIndexReference::HandleMessage(TCNMessage& AMessage) {
  if (AMessage.Sender == nullptr || AMessage.Sender != FReference->Target()) return;
  if (AMessage.InheritsFrom(TCNDeleteNodeMessage::ClassInfo)) {
    ConvertToPoint();
    return;
  }
  TCNCurve* Host = ReferencedCurve();
  if (Host == nullptr) return;
  if (AMessage.InheritsFrom(TCNInsertPointMessage::ClassInfo)) {
    // An insertion at or before the vertex shifts it up: with index 3, inserting at 3 gives 4,
    // while inserting at 4 changes nothing.
    if (FPointIndex >= static_cast<TCNInsertPointMessage&>(AMessage).Index) ++FPointIndex;
  } else if (AMessage.InheritsFrom(TCNRemovePointMessage::ClassInfo)) {
    const int I = static_cast<TCNRemovePointMessage&>(AMessage).Index;
    if (I < FPointIndex)
      --FPointIndex;
    else if (I == FPointIndex) {
      // The referenced vertex itself is gone, so no index can follow it and the own curve is asked
      // to reset this point.
      if (TCNCurve* Curve = OwnCurve()) Curve->ResetPoint(Index());
    }
  } else if (AMessage.InheritsFrom(TCNReversePointsMessage::ClassInfo)) {
    // Mirrors the index: on a host of 5 points, vertex 1 becomes vertex 3.
    FPointIndex = Host->Count() - FPointIndex - 1;
  } else if (AMessage.InheritsFrom(TCNRibbonTangentChangeMessage::ClassInfo)) {
    if (TCNCurve* Curve = OwnCurve()) Curve->SetStatus(csUpdateSegments);
  }
}

void TCNPointIndexReference::ResolveReferencesPostPaste() {
  TCNCurve* Host = ReferencedCurve();
  if (Host != nullptr && FPointIndex >= 0 && FPointIndex < Host->Count()) {
    TCNConstraints& C = Host->Constraints();
    // After a paste, a vertex reference is kept only where the host's vertex is marked out in some
    // way: an end, a point of a polyline or cubic spline, another reference point, or a point
    // under a constraint. Otherwise it becomes a plain point.
    bool Keep = FPointIndex == 0 || FPointIndex == Host->Count() - 1 || C.IsPolyline() || C.IsCubicSpline() ||
                Host->GetPoint(FPointIndex)->InheritsFrom(TCNReferencePoint::ClassInfo);
    // The loop must stop at the first match, because Keep is assigned anew for each point or range
    // constraint and a later one would wipe it out.
    for (int I = 0; !Keep && I < C.Count(); ++I) {
      TCNConstraint* K = C.GetConstraint(I);
      if (K->InheritsFrom(TCNPointConstraint::ClassInfo))
        Keep = static_cast<TCNPointConstraint*>(K)->PointIndex() == FPointIndex;
      else if (K->InheritsFrom(TCNRangeConstraint::ClassInfo)) {
        const int S = static_cast<TCNRangeConstraint*>(K)->PointIndex();
        // A range constraint starting at point S accounts for S and S + 1, so one at 2 keeps
        // references to vertices 2 and 3.
        Keep = S == FPointIndex || S == FPointIndex - 1;
      }
    }
    if (Keep) return;
  }
  ConvertToPoint();
}

bool TCNPointIndexReference::HasRibbonTangent() const {
  // For a chain the answer comes from the point further along, but an override on this point is
  // tested first and wins.
  if (TCNCurveReferencePoint* Chained = ChainedPoint()) return !Overridden() && Chained->HasRibbonTangent();
  return TCNCurveReferencePoint::HasRibbonTangent();
}

TCNRibbonTangentType TCNPointIndexReference::RibbonTangentType() const {
  if (TCNCurveReferencePoint* Chained = ChainedPoint()) return Overridden() ? rtcNone : Chained->RibbonTangentType();
  return TCNCurveReferencePoint::RibbonTangentType();
}

void TCNPointIndexReference::SetPosition(const TMVector& Value) {
  if (ReferencedCurve() != nullptr && !FForcedPosition) {
    // While a host is in force the given value is dropped, and the point is read from its vertex
    // again if an update is due.
    Update();
    return;
  }
  StorePosition(Value);
}

std::unique_ptr<TCNPoint> TCNPointIndexReference::NewInstance(TCNNode* NewOwner) const {
  return std::make_unique<TCNPointIndexReference>(NewOwner);
}

void TCNPointIndexReference::Assign(const TCNPoint& APoint) {
  TCNReferencePoint::Assign(APoint);
  if (APoint.InheritsFrom(TCNPointIndexReference::ClassInfo))
    FPointIndex = static_cast<const TCNPointIndexReference&>(APoint).FPointIndex;
}

void TCNPointIndexReference::Transform(const TMMatrix& AMatrix) {
  const TMVector P = TransformPoint(AMatrix, Position());
  TCNCurve* Host = ReferencedCurve();
  TCNPoint* NewPoint = nullptr;
  if (Host != nullptr) {
    const TMaxMin Box = Host->Size();
    const bool Inside = P.X >= Box.MinX && P.X <= Box.MaxX && P.Y >= Box.MinY && P.Y <= Box.MaxY &&
                        P.Z >= Box.MinZ && P.Z <= Box.MaxZ;
    // A vertex index cannot express a transformed place. If the new place falls inside the host's
    // bounding box the point becomes a bead, otherwise a plain point.
    NewPoint = Inside ? ConvertToBead() : ConvertToPoint();
  } else {
    NewPoint = ConvertToPoint();
  }
  // The replacement still stands at the untransformed position, so the matrix is applied to it
  // here. P served only for the test against the box.
  NewPoint->Transform(AMatrix);
}

std::string TCNPointIndexReference::AsString() { return "Vertex " + std::to_string(FPointIndex) + " on Curve " + FReference->Name(); }

void TCNPointIndexReference::SetAsString(const std::string& Value) {
  if (Value.find("Vertex") == std::string::npos) return;
  const size_t Space = Value.find(' ');
  const size_t On = Value.find("on");
  if (Space == std::string::npos || On == std::string::npos || On < Space)
    throw Exception("'" + Value + "' is not a vertex description");
  // In "Vertex 3 on Curve Deck" the index is the text between the first blank and "on". The curve
  // name is optional, and without it the reference keeps the name it has.
  FPointIndex = StrToInt(Trim(RefPointCopy255(Value, Space + 1, On - Space - 1)));
  const std::string Trimmed = Trim(Value);
  if (Trimmed.find("on ") != std::string::npos) {
    const size_t CurveAt = Trimmed.find("Curve ");
    if (CurveAt != std::string::npos) FReference->SetName(Trim(RefPointCopy255(Trimmed, CurveAt + 6)));
  }
}

TCNBeadAddress TCNPointIndexReference::BeadAddress() {
  TCNCurve* Host = ReferencedCurve();
  if (Host == nullptr || FPointIndex < 0 || FPointIndex >= Host->Count()) return NullBeadAddress;
  return Host->F(FPointIndex);
}

void TCNPointIndexReference::SetBeadAddress(const TCNBeadAddress&) {
  // The address follows from the vertex index, so it cannot be set by itself; the two setters
  // below refuse for the same reason.
  throw Exception("TCNPointIndexReference.SetBeadAddress - Cannot set the BeadAddress of a Point Index reference point");
}

void TCNPointIndexReference::SetT(double) {
  throw Exception("TCNPointIndexReference.SetT - Cannot set the BeadAddress of a Point Index reference point");
}

void TCNPointIndexReference::SetSegmentIndex(int) {
  throw Exception("TCNPointIndexReference.SetSegmentIndex - Cannot set the BeadAddress of a Point Index reference point");
}

TCNRibbonTangent TCNPointIndexReference::ReferenceRibbonTangent() {
  if (TCNCurveReferencePoint* Chained = ChainedPoint()) {
    const TCNRibbonTangentType T = RibbonTangentType();
    // A chained point's ribbon is passed on unchanged when it gives one that is not relaxed.
    // Otherwise the plane of the two curves meeting at the chained point is used.
    if (HasRibbonTangent() && T != rtcNone && !(T >= rtcRelaxedXin && T <= rtcRelaxedZOut))
      return Chained->ReferenceRibbonTangent();
    return Chained->CrossingRibbonTangent();
  }
  TCNPoint* V = ReferencedPoint();
  TCNCurve* Host = ReferencedCurve();
  if (V == nullptr || Host == nullptr || !V->Node()) return {};
  const TCNBeadAddress A = Host->F(FPointIndex);
  if (!Host->ValidBeadAddress(A)) return {};
  TCNRibbonTangent R = Host->RibbonTangent(A);
  // ConstrainTangents reads this flag to keep a knuckled vertex's own tangent when the curve is
  // bound to a plane.
  R.ReferencePointKnuckled = V->State() == psKnuckle;
  return R;
}

TCNRibbonTangent TCNPointIndexReference::CrossingRibbonTangent() {
  if (TCNCurveReferencePoint* Chained = ChainedPoint()) return Chained->CrossingRibbonTangent();
  return {};
}

TCNPoint* TCNPointIndexReference::ConvertToBead() {
  TCNCurve* Host = ReferencedCurve();
  TCNBeadAddress A = BeadAddress();
  if (Host == nullptr || !IsValidBeadAddress(A)) return ConvertToPoint();
  Host->RangeBeadAddress(A);
  TCNCurve* Curve = OwnCurve();
  auto Bead = std::make_unique<TCNBead>(Curve);
  TCNBead* Result = Bead.get();
  Bead->SetReferencedCurve(Host);
  Bead->SetBeadAddress(A);
  Bead->SetPosition(Position());
  // SetPosition searches the host for the nearest address and may overwrite the one given, so the
  // exact address of the vertex is set again.
  Bead->SetBeadAddress(A);
  std::unique_ptr<TCNCurveElement> Self = ReplaceBy(std::move(Bead));
  if (Curve != nullptr) Curve->SetStatus(csUpdateSegments);
  // Updated only once it sits in the curve, since a bead's update depends on its index and its own
  // curve. Self keeps this object alive until the next line.
  Result->Update();
  Self.reset();
  return Result;
}

// ---------------------------------------------------------------------------------------------
// TCNParametricReferencePoint

TCNTopologyPoint* TCNParametricReferencePoint::ReferencedPoint() const {
  TCNNode* N = FReference->Node();
  return N != nullptr && N->InheritsFrom(TCNTopologyPoint::ClassInfo) ? static_cast<TCNTopologyPoint*>(N) : nullptr;
}

void TCNParametricReferencePoint::SetReferencedPoint(TCNTopologyPoint* Value) { FReference->SetNode(Value); }

void TCNParametricReferencePoint::Update() {
  if (ReportUnresolved()) return;
  // Without a topology point behind the reference, the last position stays.
  if (TCNTopologyPoint* P = ReferencedPoint()) PlacePosition(P->Position());
}

std::unique_ptr<TCNPoint> TCNParametricReferencePoint::NewInstance(TCNNode* NewOwner) const {
  return std::make_unique<TCNParametricReferencePoint>(NewOwner);
}

std::string TCNParametricReferencePoint::AsString() { return "Referencing " + FReference->Name(); }

void TCNParametricReferencePoint::SetAsString(const std::string& Value) {
  const size_t At = Value.find("Referencing");
  if (At == std::string::npos) return;
  // The offset of 12 skips the 11 letters of "Referencing" and the blank after it.
  FReference->SetName(Trim(RefPointCopy255(Value, At + 12)));
}

// ---------------------------------------------------------------------------------------------

TMPlane CurvePlaneAtPoint(TCNCurve& ACurve, int AIndex) {
  TCNPlaneConstraint* PlaneC = ACurve.Constraints().Plane();
  // A plane constraint settles the answer for any index, before the range check below.
  if (PlaneC != nullptr && PlaneC->PlaneType() != ptNone) return PlaneC->Plane();
  const int N = ACurve.Count();
  // Fewer than three points cannot span a plane, so they give ZeroPlane, as does an index outside
  // the curve.
  if (N <= 2 || AIndex < 0 || AIndex >= N) return ZeroPlane;
  auto At = [&](int K) { return ACurve.GetPoint(K)->Position(); };
  TMVector A, B, C;
  if (AIndex == 0) {
    A = At(0), B = At(1), C = At(2);
  } else if (AIndex == N - 1) {
    // The ends have a neighbour on one side only, so three points are taken inward from the end.
    A = At(N - 1), B = At(N - 2), C = At(N - 3);
  } else {
    A = At(AIndex - 1), B = At(AIndex), C = At(AIndex + 1);
  }
  TMPlane Result;
  // Points (0,0,0), (1,0,0) and (1,1,0) give the normal (0,0,-1) and offset 0. Points on one line
  // give a zero normal, which callers have to expect.
  Result.Normal = RefPointUnit(Cross(Sub(C, A), Sub(B, A)));
  Result.Offset = Dot(Result.Normal, A);
  return Result;
}

} // namespace hulvane
