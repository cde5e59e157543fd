/*
 * Turns the curves and patch surfaces of a Napa definition into named nodes of a crossnet manager.
 * Curves come first and in list order, because a curve that refers to another finds it in the
 * manager by name; surfaces then collect the finished curves the same way. Problems are recorded
 * as messages that carry the Napa curve as their reference, and a curve with such a record is not
 * added. Dropped curves are gathered in a shared list, so that whatever depends on them is
 * reported as well.
 */
#include "exchange/ship/CNNapa.h"

#include <cmath>
#include <memory>
#include <vector>

#include "crossnet/entities/CNManager.h"
#include "crossnet/network/CrossnetConstraints.h"
#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetCurves.h"
#include "crossnet/network/CrossnetOptions.h"
#include "crossnet/network/CrossnetSnapQuery.h"
#include "crossnet/surface/CNSurface.h"
#include "crossnet/surface/PointConnections.h"
#include "exchange/ship/Napa.h"
#include "exchange/ship/ShipExchange.h"
#include "kernel/Curve.h"
#include "kernel/PolylineAlgorithms.h"
#include "model/TrackInfo.h"

namespace hulvane {

namespace {

using TNapaIntersectionPoints = TPlaneCuts;

// An unknown plane gives 0, which is no real coordinate; AddPoint therefore checks the plane
// before it compares the result.
double AlongNormal(TOrthogonalPlane APlane, const TMVector& P) {
  switch (APlane) {
  case opXY: return P.Z;
  case opYZ: return P.X;
  case opZX: return P.Y;
  default: return 0;
  }
}

// Carries the state of one translation: the manager serves as the lookup table for finished
// curves, and FInvalidCurves grows while the curves are worked through.
class TTranslation {
public:
  TTranslation(TCNManager& AManager, TNapa& ANapa) : FManager(AManager), FNapa(ANapa), FInfo(AManager.Info()) {}

  void Run() {
    // This pass is finished before any curve is translated, so a reference to a curve with a
    // curved location is recognised wherever that curve stands in the list.
    for (int I = 0; I < FNapa.Curves().Count(); ++I) {
      TNapaCurve* Curve = FNapa.Curves().GetCurve(I);
      if (Curve->LocationSurface().Kind() == skCurve) {
        FInvalidCurves.Add(Curve);
        TrackNapaCurveMessage(FInfo, Curve,
                              "Curve has a curved location surface, cannot translate definition into an crossnet curve");
      }
      if (HasUnsupportedTangent(*Curve))
        TrackNapaCurveMessage(FInfo, Curve,
                              "Curve tangents which are neither 0\xC2\xB0 or 90\xC2\xB0, these are not supported by "
                              "crossnet and will be ignored");
    }
    for (int I = 0; I < FNapa.Curves().Count(); ++I) {
      TNapaCurve* Curve = FNapa.Curves().GetCurve(I);
      if (!FInvalidCurves.Contains(Curve)) TranslateCurve(*Curve);
    }
    for (int I = 0; I < FNapa.Surfaces().Count(); ++I) {
      TNapaSurface* Surface = FNapa.Surfaces().GetSurface(I);
      if (Surface->SurfaceType() == stPatch) TranslateSurface(*Surface);
    }
  }

private:
  static bool HasUnsupportedTangent(const TNapaCurve& ACurve) {
    const TNapaPoints& Points = ACurve.Points();
    for (int I = 0; I < Points.Count(); ++I)
      for (const TNapaPointTangent* T : {&Points.GetPoint(I)->LastTangent(), &Points.GetPoint(I)->NextTangent()})
        if (T->Kind() == ntAngle && !T->IsOrthogonal()) return true;
    return false;
  }

  // True once a message has been recorded with this curve as its reference. This also catches
  // failures that don't enter FInvalidCurves themselves, such as a referenced curve that was not
  // found.
  bool Drew(const TNapaCurve& ACurve) const { return FInfo.GetObjectByReference(&ACurve) != nullptr; }

  // The validity step: false (and the curve made invalid) when C was dropped.
  bool Valid(TNapaCurve& ACurve, const TNapaCurve* C) {
    // A null reference passes here and is reported by Node instead. Invalidity spreads down the
    // list: if A is invalid, B that refers to A becomes invalid, and then so does a later curve
    // that refers to B.
    if (C == nullptr || !FInvalidCurves.Contains(C)) return true;
    TrackNapaCurveMessage(FInfo, &ACurve, "Invalid because Curve " + C->Name() + " is invalid");
    FInvalidCurves.Add(&ACurve);
    return false;
  }

  TCNCurve* Node(TNapaCurve& ACurve, const TNapaCurve* C) {
    // The cast makes a node of that name that is not a curve count as not found.
    TCNCurve* Found = C != nullptr ? dynamic_cast<TCNCurve*>(FManager.FindNode(C->Name())) : nullptr;
    if (Found == nullptr)
      TrackNapaCurveMessage(FInfo, &ACurve, "Referenced curve " + (C != nullptr ? C->Name() : std::string()) + " not found");
    return Found;
  }

  void TranslateCurve(TNapaCurve& ACurve) {
    auto Curve = std::make_unique<TCNCurve>();
    Curve->SetName(ACurve.Name());
    TCNCurveOptions Options = Curve->CurveOptions();
    Options.Include(coFitChordLength);
    Curve->SetCurveOptions(Options);
    TNapaLocationSurface& Location = ACurve.LocationSurface();
    const TNapaLocationSurfaceKind Kind = Location.Kind();
    // Has to come before the points, since AddPoint cuts referenced curves with the location
    // plane.
    if (Kind == skPrinciplePlaneXReference || Kind == skPrinciplePlaneYReference || Kind == skPrinciplePlaneZReference)
      ResolveReferenceLocation(ACurve);
    const TNapaPoints& Points = ACurve.Points();
    for (int I = 0; I < Points.Count() && !FInvalidCurves.Contains(&ACurve); ++I) AddPoint(ACurve, *Curve, *Points.GetPoint(I));
    // Constraints are set by point index, so they are only added when no point was left out. With
    // point 1 of four missing, a constraint meant for point 2 would land on what was point 3.
    if (!FInvalidCurves.Contains(&ACurve) && Curve->Count() == Points.Count()) AddTangentConstraints(Points, *Curve);
    AddPlaneConstraint(Location, *Curve);
    switch (ACurve.SideCondition()) {
    case Napa::scMainFrame: {
      Curve->SetRibbonTangentType(rtcX);
      // Starts from the options already set, so that coFitChordLength is kept.
      TCNCurveOptions WithTangent = Curve->CurveOptions();
      WithTangent.Include(coAbsoluteSurfaceTangent);
      Curve->SetCurveOptions(WithTangent);
      break;
    }
    case Napa::scParallel: Curve->SetRibbonTangentType(rtcTangentialToCurve); break;
    case Napa::scKnuckle: Curve->SetRibbonTangentType(rtcKnuckle); break;
    default: break;
    }
    // A curve with a recorded problem is discarded here and marked invalid, so that later curves
    // and surfaces that use it say why they lack it.
    if (Drew(ACurve)) {
      FInvalidCurves.Add(&ACurve);
      return;
    }
    // The manager is set and the curve updated while this function still owns it; after the move
    // the pointer is empty.
    Curve->SetManager(&FManager);
    Curve->Update();
    FManager.Add(std::move(Curve));
  }

  // Where two translated curves meet; a message on the curve when they do not (nothing when
  // either is not translated).
  template <typename TRef>
  std::unique_ptr<TCNPointConnectionInfo> CurvesCrossing(TNapaCurve& ACurve, TRef ARef1, TRef ARef2) {
    // Both curves are looked up before either is tested, so two missing curves give two messages.
    TCNCurve* C1 = Node(ACurve, ARef1);
    TCNCurve* C2 = Node(ACurve, ARef2);
    if (C1 == nullptr || C2 == nullptr) return nullptr;
    std::unique_ptr<TCNPointConnectionInfo> Connection = ExtractPointConnection(C1, C2);
    if (!Connection)
      TrackNapaCurveMessage(FInfo, &ACurve,
                            "Intersection between curves " + C1->Name() + " and " + C2->Name() + " not found");
    return Connection;
  }

  void ResolveReferenceLocation(TNapaCurve& ACurve) {
    TNapaLocationSurface& Location = ACurve.LocationSurface();
    // Each early return in this method follows a recorded message, so TranslateCurve will not add
    // a curve whose plane was never positioned.
    if (!Valid(ACurve, Location.RefCurve1()) || !Valid(ACurve, Location.RefCurve2())) return;
    const std::unique_ptr<TCNPointConnectionInfo> Connection =
        CurvesCrossing(ACurve, Location.RefCurve1(), Location.RefCurve2());
    if (!Connection) return;
    const TMVector P = Connection->Position();
    // Only the coordinate across the plane is taken: a crossing at (12, 3, 4) puts an X plane at
    // 12. The default branch is Z, as the caller passes only the three reference kinds.
    switch (Location.Kind()) {
    case skPrinciplePlaneXReference: Location.SetPosition(P.X); break;
    case skPrinciplePlaneYReference: Location.SetPosition(P.Y); break;
    default: Location.SetPosition(P.Z); break;
    }
  }

  // Adds at most one point, found according to the kind of reference. A point that can't be
  // determined is left out, which also makes TranslateCurve skip the tangent constraints.
  void AddPoint(TNapaCurve& ACurve, TCNCurve& ATarget, const TNapaPoint& APoint) {
    const TNapaCurveReference& R = APoint.Reference();
    const TNapaLocationSurface& Location = ACurve.LocationSurface();
    switch (R.Kind()) {
    case nrNone: ATarget.Add(APoint.Position()); return;
    case nrLocationSurface: {
      if (!Location.IsPlane() || !Valid(ACurve, R.Curve1())) return;
      if (TCNCurve* C = Node(ACurve, R.Curve1())) {
        const TNapaIntersectionPoints Cuts(*C, Location.Plane());
        // Several crossings cannot be told apart: the point is left out without a message.
        if (Cuts.Count() == 1) Cuts.First().AddToCurve(ATarget);
      }
      return;
    }
    case nrExplictPlane: {
      if (!Location.IsPlane() || !Valid(ACurve, R.Curve1())) return;
      if (TCNCurve* C = Node(ACurve, R.Curve1())) {
        // Cuts with the plane named in the reference, not with the curve's own location plane. No
        // crossing is reported, while two or more leave the point out silently.
        const TNapaIntersectionPoints Cuts(*C, R.IntersectionPlane());
        if (Cuts.Count() == 1) Cuts.First().AddToCurve(ATarget);
        else if (Cuts.Count() == 0) TrackNapaCurveMessage(FInfo, &ACurve, "Intersection with " + C->Name() + " not found");
      }
      return;
    }
    case nrLessThanPlane:
    case nrGreaterThanPlane: {
      if (!Location.IsPlane() || !Valid(ACurve, R.Curve1())) return;
      if (TCNCurve* C = Node(ACurve, R.Curve1())) {
        const TNapaIntersectionPoints Cuts(*C, Location.Plane());
        const bool Known = R.Plane() == opXY || R.Plane() == opYZ || R.Plane() == opZX;
        // Takes the first cut strictly on the wanted side. For "less than" X = 10 with cuts at X =
        // 12 and X = 8, the first is passed over and the second used. An unknown plane skips the
        // loop and ends in the message.
        for (int I = 0; Known && I < Cuts.Count(); ++I) {
          const double Along = AlongNormal(R.Plane(), Cuts.GetPoint(I).FPosition);
          if (R.Kind() == nrLessThanPlane ? Along < R.Position() : Along > R.Position()) {
            Cuts.GetPoint(I).AddToCurve(ATarget);
            return;
          }
        }
        TrackNapaCurveMessage(FInfo, &ACurve, "Intersection with " + C->Name() + " not found");
      }
      return;
    }
    case nrCurveIntersection: {
      if (!Valid(ACurve, R.Curve1()) || !Valid(ACurve, R.Curve2())) return;
      const std::unique_ptr<TCNPointConnectionInfo> Connection = CurvesCrossing(ACurve, R.Curve1(), R.Curve2());
      if (!Connection) return;
      // The point must exist in the curve before the connection can be attached to it.
      TCNPoint* Point = ATarget.Add(Connection->Position());
      Connection->Attach(Point);
      return;
    }
    }
  }

  // Translates the pattern of tangents around each point into constraints. L is the kind on the
  // side towards the previous point, N the kind towards the next one. The first branch that fits
  // wins, so the patterns over a whole span are tested before those of a single point.
  static void AddTangentConstraints(const TNapaPoints& APoints, TCNCurve& ACurve) {
    const int Last = APoints.Count() - 1;
    // Beyond the ends there is no tangent: it counts as none.
    auto L = [&](int J) { return J >= 0 && J <= Last ? APoints.GetPoint(J)->LastTangent().Kind() : ntNone; };
    auto N = [&](int J) { return J >= 0 && J <= Last ? APoints.GetPoint(J)->NextTangent().Kind() : ntNone; };
    constexpr TNapaPointTangentkind R = ntRelaxed;
    for (int I = 0; I <= Last; ++I) {
      const TNapaPoint* P = APoints.GetPoint(I);
      // The span is relaxed at both of its inner ends. On a curve of two points with N(0) and L(1)
      // relaxed and nothing else set, this joins 0 and 1 with a straight.
      if (I > 0 && N(I - 1) == R && L(I) == R && (L(I - 1) != R || N(I) != R)) {
        TCNStraightConstraint::Class().AddConstraint(ACurve, I - 1, I);
      } else if (I > 0 && L(I - 1) == R && N(I) == R && (N(I - 1) != R || L(I) != R)) {
        // Here the relaxed sides lie outside the span: L(1) and N(2) relaxed, with nothing set
        // between them, blend points 1 and 2.
        TCNBlendConstraint::Class().AddConstraint(ACurve, I - 1, I);
      } else if (I > 0 && L(I) == R && N(I) == R && (N(I - 1) != R || L(I + 1) != R)) {
        // Relaxed on both sides of one point. With only the middle of three points set this way,
        // the knuckle goes on index 1.
        TCNKnuckleConstraint::Class().AddConstraint(ACurve, I, false);
      } else if (I > 0 && L(I) == R && N(I) == ntNone && N(I + 1) != R) {
        // If N(I + 1) were relaxed too, the next round would make the span a blend, so nothing is
        // set here in that case.
        TCNTangentConstraint::AddConstraint(ACurve, I, tcRelaxedIn);
      } else if (I > 0 && L(I) == ntNone && N(I) == R && L(I + 1) != R) {
        // Likewise, a relaxed L(I + 1) is left for the next round, which makes the span a
        // straight.
        TCNTangentConstraint::AddConstraint(ACurve, I, tcRelaxedOut);
      } else if (P->LastTangent().IsX() || P->NextTangent().IsX()) {
        // One axis per point, with X before Y before Z: a point that arrives along X and leaves
        // along Y gets tcX.
        TCNTangentConstraint::AddConstraint(ACurve, I, tcX);
      } else if (P->LastTangent().IsY() || P->NextTangent().IsY()) {
        TCNTangentConstraint::AddConstraint(ACurve, I, tcY);
      } else if (P->LastTangent().IsZ() || P->NextTangent().IsZ()) {
        TCNTangentConstraint::AddConstraint(ACurve, I, tcZ);
      } else if (I > 0 && I < Last && L(I) == ntNone && N(I) == ntNone) {
        // Inner points with no tangent on either side; the two ends are left without this
        // constraint.
        TCNInterpolateConstraint::Class().AddConstraint(ACurve, I, false);
      }
    }
  }

  static void AddPlaneConstraint(const TNapaLocationSurface& ALocation, TCNCurve& ACurve) {
    TCNPlaneType Type = ptNone;
    switch (ALocation.Kind()) {
    case skPrinciplePlaneX:
    case skPrinciplePlaneXReference: Type = ptX; break;
    case skPrinciplePlaneY:
    case skPrinciplePlaneYReference: Type = ptY; break;
    case skPrinciplePlaneZ:
    case skPrinciplePlaneZReference: Type = ptZ; break;
    case skPlane: {
      const TMVector N = ALocation.Plane().Normal;
      // A normal without an X part belongs to a plane parallel to the X axis. The order matters
      // when two parts are zero: (0, 0, 1) gives ptRoll, while (0.6, 0, 0.8) gives ptPitch. A
      // normal with all three parts set keeps ptNone and adds no constraint.
      if (std::fabs(N.X) < 1e-30) Type = ptRoll;
      else if (std::fabs(N.Y) < 1e-30) Type = ptPitch;
      else if (std::fabs(N.Z) < 1e-30) Type = ptYaw;
      break;
    }
    default: break;
    }
    if (Type == ptNone) return;
    TCNPlaneConstraint::AddConstraint(ACurve);
    if (TCNPlaneConstraint* Plane = ACurve.Constraints().Plane()) Plane->SetPlaneType(Type);
  }

  // A surface is added even when some of its curves are invalid or not found; it is then built
  // from the remaining ones and carries a message for each curve it lacks. A curve listed twice is
  // entered once.
  void TranslateSurface(TNapaSurface& ASurface) {
    auto Surface = std::make_unique<TCNSurface>();
    Surface->SetName(ASurface.Name());
    // The surface's update clears what was recorded about it: its messages are recorded after.
    std::vector<std::string> Messages;
    const TNapaCurves& Curves = *ASurface.Curves();
    for (int I = 0; I < Curves.Count(); ++I) {
      const TNapaCurve* Curve = Curves.GetCurve(I);
      if (FInvalidCurves.Contains(Curve)) {
        Messages.push_back("Invalid because Curve " + Curve->Name() + " is invalid");
        FInvalidSurfaces.Add(&ASurface);
        continue;
      }
      TCNCurve* Node = dynamic_cast<TCNCurve*>(FManager.FindNode(Curve->Name()));
      if (Node == nullptr) Messages.push_back("Referenced Curve " + Curve->Name() + " not found");
      else if (!Surface->Curves().Contains(Node)) Surface->Curves().Add(Node);
    }
    Surface->SetManager(&FManager);
    Surface->Update();
    // Must run before the move below, after which Surface no longer points to the node.
    for (const std::string& M : Messages) TrackCNNodeMessage(FInfo, Surface.get(), M);
    FManager.Add(std::move(Surface));
  }

  TCNManager& FManager;
  TNapa& FNapa;
  TTrackInfo& FInfo;
  TNapaCurves FInvalidCurves;
  TNapaSurfaces FInvalidSurfaces;
};

} // namespace

// The reference set on the message is what ties it to the curve, and TTranslation later looks the
// curve up by it. A null curve gives an empty name.
void TrackNapaCurveMessage(TTrackInfo& AInfo, const TNapaCurve* ACurve, const std::string& AText) {
  TInfoMessage Message;
  Message.Caption = AText;
  Message.ObjectCaption = "Napa Curve: " + (ACurve != nullptr ? ACurve->Name() : std::string());
  Message.SetReference(ACurve);
  AInfo.TrackInfo(Message, nullptr);
}

void TrackCNNodeMessage(TTrackInfo& AInfo, const TCNNode* ANode, const std::string& AText) {
  TInfoMessage Message;
  Message.Caption = AText;
  const std::string Name = ANode != nullptr ? ANode->Name() : std::string();
  // The casts also accept a null node, which then ends up as unknown with an empty name.
  if (dynamic_cast<const TCNSurface*>(ANode) != nullptr) Message.ObjectCaption = "CNSurface: " + Name;
  else if (dynamic_cast<const TCNCurve*>(ANode) != nullptr) Message.ObjectCaption = "CNCurve: " + Name;
  else Message.ObjectCaption = "Unknown CN Node: " + Name;
  Message.SetReference(ANode);
  AInfo.TrackInfo(Message, nullptr);
}

void NapaToCNNodes(TCNManager& AManager, TNapa& ANapa) {
  // A named object, so that it lives until Run has returned or thrown; a temporary would be gone
  // before Run starts.
  const TCNElasticOff Off;
  TTranslation(AManager, ANapa).Run();
}

} // namespace hulvane
