/*
 * Samples network curves into the points of a lines package and then, on request, gives the
 * results their curve types. Process takes the curves one at a time: ConvertCurve settles the
 * measuring plane, ConvertSegment cuts and samples each segment, and SetPointProperties adds
 * directions and angles. The plane and the straight flag are members that hold for the curve in
 * hand, so they must be set before any angle is measured. Typing runs last, because it looks up
 * package curves by the node stored as their data and may join or split them.
 */
#include "exchange/ship/CNTribonLines.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "crossnet/network/CrossnetBSpline.h"
#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetCurveRelations.h"
#include "crossnet/network/CrossnetCurves.h"
#include "crossnet/network/CrossnetNode.h"
#include "crossnet/network/CrossnetPoints.h"
#include "crossnet/network/CrossnetReferencePoints.h"
#include "crossnet/network/CrossnetSegments.h"
#include "foundation/Geom.h"
#include "foundation/ValueLists.h"
#include "foundation/VectorArithmetic.h"
#include "hullgen/monohull/MonohullTopology.h"
#include "kernel/BSpline.h"
#include "kernel/Curve.h"
#include "kernel/PolylineResampling.h"

namespace hulvane {

namespace {

// Serves as a length, as a distance and as a margin on a cosine. In the last use, 1 - 1e-4 allows
// directions about 0.8 degrees apart.
constexpr double Tolerance = 1e-4;

bool IsCurve(TCNNode* ANode) { return ANode != nullptr && ANode->InheritsFrom(TCNCurve::ClassInfo); }

// The nodes that refer to ANode, each once.
std::vector<TCNNode*> Dependants(TCNNode& ANode) {
  // The result is a separate list, so the caller does not walk the reference list itself. A curve
  // that refers to ANode through several points appears once.
  std::vector<TCNNode*> Result;
  TCNReferences& Refs = ANode.Descendants();
  for (int I = 0; I < Refs.Count(); ++I) {
    TCNNode* Owner = Refs.GetOwner(I);
    if (Owner != nullptr && Owner != &ANode && std::find(Result.begin(), Result.end(), Owner) == Result.end())
      Result.push_back(Owner);
  }
  return Result;
}

void AddParameter(std::vector<double>& AList, const TCNBeadAddress& AAddress, int ASegment, double AMinT,
                  double AMaxT) {
  // Parameters equal to a segment end are dropped because the ends are put in later. The test
  // against the last entry catches only repeats in a row; the caller sorts and removes the others.
  if (AAddress.SegmentIndex != ASegment || AAddress.T == AMinT || AAddress.T == AMaxT) return;
  if (!AList.empty() && AList.back() == AAddress.T) return;
  AList.push_back(AAddress.T);
}

} // namespace

void TCNTribonLinesInterface::SetPlane(TOrthogonalPlane AKind, const TMVector& ANormal) {
  // PlaneAngle reads all three members, so they change together. FReference is the direction of
  // angle zero, and FNormal decides the sign.
  FPlaneKind = AKind;
  switch (AKind) {
  case opXY:
  case opZn:
    FReference = {1, 0, 0};
    FNormal = ANormal;
    break;
  case opZX:
  case opYn:
    // The normal is turned round for these two kinds alone, which reverses the sign of the angles
    // measured about it.
    FReference = {1, 0, 0};
    FNormal = -ANormal;
    break;
  case opYZ:
  case opXn:
    FReference = {0, 1, 0};
    FNormal = ANormal;
    break;
  default:
    // Without a plane there is no zero direction; PlaneAngle returns 0 for opXYZ before it would
    // use these vectors.
    FReference = {};
    FNormal = {};
    break;
  }
}

double TCNTribonLinesInterface::PlaneAngle(const TMVector& D) const {
  if (FPlaneKind == opXYZ) return 0;
  return SignedAngleBetweenVectors(FReference, D, FNormal);
}

void TCNTribonLinesInterface::Process(TCNNodes& ANodes, double ASampleChordLength, TCNTribonLinesExportOptions Options,
                                      TTribonLinesExportPackage& ALinesFile) {
  // The pointers stay set after the call, so ANodes and ALinesFile must outlive any further use of
  // this object.
  FNodes = &ANodes;
  FSampleChordLength = ASampleChordLength;
  FLinesFile = &ALinesFile;
  for (int I = 0; I < ANodes.Count(); ++I)
    if (IsCurve(ANodes.GetNode(I))) ConvertCurve(*static_cast<TCNCurve*>(ANodes.GetNode(I)));
  // All curves must be in the package by now, since groups are collected from it.
  if (!Options.Empty()) IdentifyCurves(Options);
}

void TCNTribonLinesInterface::ConvertCurve(TCNCurve& ACurve) {
  if (!ACurve.Updated()) ACurve.Update();
  // SetPointProperties reads this flag for each point and leaves out directions and angles on a
  // straight curve.
  FStraight = IsStraightCurve(&ACurve);
  if (FStraight) {
    SetPlane(opXYZ, {});
  } else {
    // A curve off any one plane takes the normal of its fitted plane all the same.
    TMPlane Plane;
    GetCurvePlane(&ACurve, Plane);
    SetPlane(NearestOrthogonalPlane(Plane.Normal), Plane.Normal);
  }
  TTribonLinesCurve* Lines = FLinesFile->Add();
  // This link back to the node is what IdentifyCurves later uses to find the curve's role in the
  // hull.
  Lines->SetData(&ACurve);
  Lines->SetViewPlane(FPlaneKind);
  Lines->SetName(ACurve.Name());
  Lines->SetModelName(ACurve.Name());
  for (int S = 0; S < ACurve.Segments().Count(); ++S) ConvertSegment(ACurve, S, *Lines);
}

// Fills AList with rising parameters from MinT to MaxT, between which ConvertSegment cuts its
// pieces. In a segment from 0 to 1, attachments at 0.5, 0.25 and 0.5 give 0, 0.25, 0.5, 1.
void TCNTribonLinesInterface::CollectSplitParameters(TCNCurve& ACurve, int ASegment, std::vector<double>& AList) {
  TCNSegment& Segment = *ACurve.Segments().GetSegment(ASegment);
  const double MinT = Segment.MinT();
  const double MaxT = Segment.MaxT();
  for (TCNNode* Node : Dependants(ACurve)) {
    if (!IsCurve(Node)) continue;
    auto* D = static_cast<TCNCurve*>(Node);
    // An exported dependant counts directly: its reference points on this curve mark the cuts.
    if (FNodes->Contains(D)) {
      for (int I = 0; I < D->Count(); ++I) {
        TCNPoint* P = D->GetPoint(I);
        if (!P->InheritsFrom(TCNCurveReferencePoint::ClassInfo)) continue;
        auto* Ref = static_cast<TCNCurveReferencePoint*>(P);
        if (Ref->ReferencedCurve() == &ACurve) AddParameter(AList, Ref->BeadAddress(), ASegment, MinT, MaxT);
      }
    } else {
      // A curve left out of the export still carries the beads other exported curves meet.
      for (TCNNode* ENode : Dependants(*D)) {
        if (!IsCurve(ENode) || !FNodes->Contains(ENode)) continue;
        auto* E = static_cast<TCNCurve*>(ENode);
        for (int I = 0; I < E->Count(); ++I) {
          TCNPoint* P = E->GetPoint(I);
          if (!P->InheritsFrom(TCNPointIndexReference::ClassInfo)) continue;
          auto* Ref = static_cast<TCNPointIndexReference*>(P);
          // The index belongs to another curve's point list, so it is checked against D before the
          // point is fetched.
          if (Ref->ReferencedCurve() != D || Ref->PointIndex() < 0 || Ref->PointIndex() >= D->Count()) continue;
          TCNPoint* Target = D->GetPoint(Ref->PointIndex());
          if (!Target->InheritsFrom(TCNBead::ClassInfo)) continue;
          auto* Bead = static_cast<TCNBead*>(Target);
          if (Bead->ReferencedCurve() == &ACurve) AddParameter(AList, Bead->BeadAddress(), ASegment, MinT, MaxT);
        }
      }
    }
  }
  TArray Own;
  Segment.SubDivisions(Own, FNodes);
  for (int I = 0; I < Own.Count(); ++I) AList.push_back(Own.GetValue(I));
  // The parameters come from several sources in no common order, and std::unique removes only
  // neighbouring repeats, so the sort has to come first.
  std::sort(AList.begin(), AList.end());
  AList.erase(std::unique(AList.begin(), AList.end()), AList.end());
  // Only parameters inside the segment cut it.
  std::erase_if(AList, [&](double T) { return T < MinT || T > MaxT; });
  // The test for empty guards front(), and the insertion makes back() valid on the next line. With
  // no cuts the list is MinT, MaxT, which makes one piece.
  if (AList.empty() || AList.front() > MinT) AList.insert(AList.begin(), MinT);
  if (MaxT > AList.back()) AList.push_back(MaxT);
}

// Each piece adds its inner samples and its end point, while the start is added only for the very
// first piece of the curve. Points shared by pieces or segments therefore appear once.
void TCNTribonLinesInterface::ConvertSegment(TCNCurve& ACurve, int ASegment, TTribonLinesCurve& ALines) {
  TCNSegment& Segment = *ACurve.Segments().GetSegment(ASegment);
  Segment.Update();
  std::vector<double> T;
  CollectSplitParameters(ACurve, ASegment, T);
  const int M = static_cast<int>(T.size()) - 1;
  for (int I = 1; I <= M; ++I) {
    const std::unique_ptr<TCNBSpline> Piece = Segment.BSpline().SubCurve(T[I - 1], T[I]);
    if (Piece->BSpline().Count() == 0) continue;
    if (I == 1 && ASegment == 0) {
      TTribonLinesPoint* L = ALines.Add(Segment.First()->Position(), lpOrdinary);
      SetPointProperties(*Segment.First(), Segment, *L);
    }
    // A straight segment needs no samples; its ends and cuts describe it fully.
    if (!Segment.IsStraight()) {
      const std::unique_ptr<TPolyline> Samples = ResampleCurveBySpacing(Piece->BSpline(), FSampleChordLength);
      // The first and last samples are skipped because the piece's ends are added separately.
      for (int J = 1; J + 1 < Samples->Count(); ++J) ALines.Add(*Samples->GetPoint(J), lpOrdinary);
    }
    // The segment's end takes the network point's own position and properties. An inner cut has no
    // such point, so it is evaluated on the piece and stays ordinary.
    if (I == M) {
      TTribonLinesPoint* L = ALines.Add(Segment.Last()->Position(), lpOrdinary);
      SetPointProperties(*Segment.Last(), Segment, *L);
    } else {
      ALines.Add(Piece->Ft(Piece->MaxT()), lpOrdinary);
    }
  }
}

// The point was added as ordinary and stays so unless its state is tangent, end or knuckle. For
// points other than the curve's first, ASegment is the segment that arrives at the point.
void TCNTribonLinesInterface::SetPointProperties(TCNPoint& APoint, TCNSegment& ASegment, TTribonLinesPoint& ALines) {
  using namespace vecmath;
  const TCNPointState State = APoint.State();
  const bool TangentDefined = APoint.LastTangent().State() != tsFree || APoint.NextTangent().State() != tsFree;
  TCNCurveRepresentation* Owner = APoint.Curve();
  const bool IsCurveLast = Owner != nullptr && Owner->Count() > 0 && Owner->GetPoint(Owner->Count() - 1) == &APoint;
  if (State == psTangent || State == psEnd) {
    // On a straight curve a tangent point keeps its type but gets no vector or angle, and an end
    // stays ordinary.
    if (FStraight) {
      if (State == psTangent) ALines.SetPointType(lpTangent);
      return;
    }
    ALines.SetPointType(lpTangent);
    TMVector D;
    if (TangentDefined)
      D = IsCurveLast ? -APoint.LastTangent().Vector() : APoint.NextTangent().Vector();
    else if (&APoint == ASegment.First())
      D = ASegment.Derivatives(ASegment.MinT()).Qd;
    else if (&APoint == ASegment.Last() && !ASegment.IsStraight())
      D = ASegment.Derivatives(ASegment.MaxT()).Qd;
    // A direction this short cannot be made a unit vector reliably, so the point then keeps the
    // type without vector or angle.
    if (Len(D) > Tolerance) {
      ALines.SetTangentVector(Unit(D));
      ALines.SetTangentAngle(PlaneAngle(D));
    }
  } else if (State == psKnuckle) {
    ALines.SetPointType(lpKnuckle);
    if (FStraight) return;
    // A knuckle has two directions, each stored only for a curved side. The arriving one comes
    // from the end of this segment, the leaving one from the start of the next.
    if (!ASegment.IsStraight()) {
      const TMVector In = APoint.LastTangent().State() != tsFree ? -APoint.LastTangent().Vector()
                                                                 : ASegment.Derivatives(ASegment.MaxT()).Qd;
      if (Len(In) > Tolerance) {
        ALines.SetKnuckleVectorIn(Unit(In));
        ALines.SetKnuckleAngleIn(PlaneAngle(In));
      }
    }
    // There is no next segment at the end of a curve, and then no outgoing direction is stored.
    TCNSegment* Next = ASegment.NextSegment();
    if (Next != nullptr && !Next->IsStraight()) {
      const TMVector Out =
          APoint.NextTangent().State() != tsFree ? APoint.NextTangent().Vector() : Next->Derivatives(Next->MinT()).Qd;
      if (Len(Out) > Tolerance) {
        ALines.SetKnuckleVectorOut(Unit(Out));
        ALines.SetKnuckleAngleOut(PlaneAngle(Out));
      }
    }
  }
}

bool TCNTribonLinesInterface::IsStraight(const TTribonLinesCurve& ACurve) {
  using namespace vecmath;
  // A line needs two points; fewer count as not straight.
  if (ACurve.Count() < 2) return false;
  const TMVector A = ACurve.First()->Position();
  const TMVector U = Unit(Sub(ACurve.Last()->Position(), A));
  const TMVectorLine Line{A, U};
  // The ends define the line, so only the points between them are measured against it.
  for (int I = 1; I + 1 < ACurve.Count(); ++I)
    if (DistanceFromPointToLine(ACurve.GetPoint(I)->Position(), Line) > Tolerance) return false;
  for (int I = 0; I < ACurve.Count(); ++I) {
    const TTribonLinesPoint* P = ACurve.GetPoint(I);
    // The absolute value accepts a direction along the line either way. A cosine of 0.9998 is off
    // the line, 0.99995 is not.
    auto Off = [&](const TMVector& V) { return std::fabs(Dot(Unit(V), U)) < 1 - Tolerance; };
    if (P->PointType() == lpTangent && Off(P->TangentVector())) return false;
    if (P->PointType() == lpKnuckle && (Off(P->KnuckleVectorIn()) || Off(P->KnuckleVectorOut()))) return false;
  }
  return true;
}

// Three or more points are fitted with a plane; two points need a tangent to span one with the
// chord. APlane may already be written when the result is false, so it must be used only after
// true.
bool TCNTribonLinesInterface::FindCurvePlane(const TTribonLinesCurve& ACurve, TMPlane& APlane) {
  using namespace vecmath;
  if (ACurve.Count() < 2 || IsStraight(ACurve)) return false;
  if (ACurve.Count() > 2) {
    TRPoints Points;
    for (int I = 0; I < ACurve.Count(); ++I) {
      const TMVector P = ACurve.GetPoint(I)->Position();
      auto Q = std::make_unique<TRPoint>();
      Q->X = P.X;
      Q->Y = P.Y;
      Q->Z = P.Z;
      Points.Add(std::move(Q));
    }
    LeastSquaresPlane(Points, fitOrthogonal, APlane);
    // The fit always yields some plane, so each point is tested against it with a tolerance of
    // 0.005, wider than the one for straightness.
    for (int I = 0; I < ACurve.Count(); ++I)
      if (SideOfPlane(APlane, ACurve.GetPoint(I)->Position(), 0.005) != 0) return false;
    return true;
  }
  const TTribonLinesPoint* P1 = ACurve.First();
  const TTribonLinesPoint* P2 = ACurve.Last();
  const TMVector U = Unit(Sub(P2->Position(), P1->Position()));
  auto NormalAt = [&](const TTribonLinesPoint* P) {
    // The normal is square to both the tangent and the chord. A point that is not a tangent point
    // gives a zero vector, which cannot pass the parallel test below.
    return P->PointType() == lpTangent ? NormaliseVector(CrossProduct(P->TangentVector(), U)) : TMVector{};
  };
  const TMVector N1 = NormalAt(P1);
  const TMVector N2 = NormalAt(P2);
  if (P1->HasTangentAngle() && P2->HasTangentAngle()) {
    // Both tangents must span the same plane with the chord. Normals that point opposite ways
    // still count as the same plane.
    if (std::fabs(Dot(N1, N2)) <= 1 - Tolerance) return false;
    APlane = PlaneFromNormalAndPoint(N1, P1->Position());
    return true;
  }
  // With one measured tangent there is nothing to contradict it, so it fixes the plane alone.
  if (P1->HasTangentAngle() && P1->PointType() == lpTangent) {
    APlane = PlaneFromNormalAndPoint(N1, P1->Position());
    return true;
  }
  if (P2->HasTangentAngle() && P2->PointType() == lpTangent) {
    APlane = PlaneFromNormalAndPoint(N2, P2->Position());
    return true;
  }
  return false;
}

void TCNTribonLinesInterface::SetPlaneAngles(TTribonLinesCurve& ACurve) {
  using namespace vecmath;
  TMPlane Plane;
  // Without a common plane the curve keeps the view plane and angles it had.
  if (!FindCurvePlane(ACurve, Plane)) return;
  // This replaces the plane left by the last converted curve. The stored vectors stay as they are;
  // only the angles are measured again from them.
  SetPlane(NearestOrthogonalPlane(Plane.Normal), Plane.Normal);
  ACurve.SetViewPlane(FPlaneKind);
  for (int I = 0; I < ACurve.Count(); ++I) {
    TTribonLinesPoint* P = ACurve.GetPoint(I);
    // A point without a measured direction (from a straight curve) has nothing to measure again.
    if (P->PointType() == lpTangent && P->HasTangentAngle()) P->SetTangentAngle(PlaneAngle(P->TangentVector()));
    if (P->PointType() == lpKnuckle) {
      if (P->HasKnuckleIn()) P->SetKnuckleAngleIn(PlaneAngle(P->KnuckleVectorIn()));
      if (P->HasKnuckleOut()) P->SetKnuckleAngleOut(PlaneAngle(P->KnuckleVectorOut()));
    }
  }
}

// Types are written in sequence and a later one replaces an earlier one. With both options set, a
// contour match therefore overrides a type given by the topology.
void TCNTribonLinesInterface::IdentifyCurves(TCNTribonLinesExportOptions Options) {
  TCNMonohullTopology Topology(FNodes);
  auto CurvesOf = [&](TCNNodes& AGroup) {
    TTribonLinesCurves Result;
    for (int I = 0; I < FLinesFile->Count(); ++I) {
      TTribonLinesCurve* C = FLinesFile->GetCurve(I);
      // Matching goes by the node behind a curve, not by its name, and keeps the package's order.
      if (C->Data() != nullptr && AGroup.Contains(static_cast<const TCNNode*>(C->Data()))) Result.Add(C);
    }
    return Result;
  };
  auto FirstOf = [&](const TCNCurve* ANode) -> TTribonLinesCurve* {
    if (ANode == nullptr) return nullptr;
    for (int I = 0; I < FLinesFile->Count(); ++I)
      if (FLinesFile->GetCurve(I)->Data() == ANode) return FLinesFile->GetCurve(I);
    return nullptr;
  };
  // One curve of the group: the single one or the join of several (not knuckled).
  auto Combined = [&](TTribonLinesCurves& ACurves) -> TTribonLinesCurve* {
    if (ACurves.Count() == 0) return nullptr;
    if (ACurves.Count() == 1) return ACurves.First();
    TTribonLinesCurve* Joined = FLinesFile->Join(ACurves, false);
    // The parts were measured each in its own plane, so their angles have no common base until the
    // joined curve is measured anew.
    if (Joined != nullptr) SetPlaneAngles(*Joined);
    return Joined;
  };
  if (Options.Contains(coIdentifyTopology)) {
    TCNCurve* Forward = Topology.Forward().FMidshipSection;
    TCNCurve* Aft = Topology.Aft().FMidshipSection;
    // One section serving both halves marks a single middle body curve. Otherwise each half's
    // section is typed for itself, and a null one is passed over by FirstOf.
    if (Forward != nullptr && Forward == Aft) {
      if (TTribonLinesCurve* C = FirstOf(Forward)) C->SetCurveType(lcPMBSingle);
    } else {
      if (TTribonLinesCurve* C = FirstOf(Forward)) C->SetCurveType(lcPMBFwd);
      if (TTribonLinesCurve* C = FirstOf(Aft)) C->SetCurveType(lcPMBAft);
    }
    const std::pair<TCNCurves*, TTribonLinesCurveType> Groups[] = {{&Topology.FlatOfSide(), lcFOS},
                                                                    {&Topology.FlatOfBottom(), lcFOB},
                                                                    {&Topology.Deck(), lcTOP},
                                                                    {&Topology.Transom(), lcTransom}};
    // Each group becomes one curve before it is typed; an empty group gives null and is skipped.
    for (const auto& [Group, Type] : Groups) {
      TTribonLinesCurves Curves = CurvesOf(*Group);
      if (TTribonLinesCurve* C = Combined(Curves)) {
        C->SetCurveType(Type);
        C->SetName("");
      }
    }
    TTribonLinesCurves CentreLine = CurvesOf(Topology.CentreLine());
    if (TTribonLinesCurve* C = Combined(CentreLine)) {
      // Combined measures angles again only after a join, so a single centre line curve is done
      // here. This must precede the split, which takes C apart.
      if (CentreLine.Count() == 1) SetPlaneAngles(*C);
      TTribonLinesCurve* New = nullptr;
      // The cutting plane stands square to X at the middle of the parallel body, so the centre
      // line falls into a fore and an aft part.
      FLinesFile->Split(C, TMPlane{{1, 0, 0}, Topology.PMBMid()}, New);
      if (New != nullptr && New->Count() > 0 && C->Count() > 0) {
        // The part further along X is the stem. If C starts at X = 0 and New ends at X = 120, New
        // is the stem and C the stern.
        const bool StemIsNew = New->Last()->X() >= C->First()->X();
        C->SetCurveType(StemIsNew ? lcStern : lcStem);
        New->SetCurveType(StemIsNew ? lcStem : lcStern);
        C->SetName("");
        New->SetName("");
      }
    }
    TTribonLinesCurves Knuckles = CurvesOf(Topology.Knuckles());
    // Coming after the groups, this also retypes a knuckle curve that was given another type
    // above.
    for (int I = 0; I < Knuckles.Count(); ++I) Knuckles.GetCurve(I)->SetCurveType(lcKnuckle);
  }
  if (Options.Contains(coIdentifyContours)) {
    for (int I = 0; I < FLinesFile->Count(); ++I) {
      TTribonLinesCurve* C = FLinesFile->GetCurve(I);
      const auto* Node = static_cast<const TCNNode*>(C->Data());
      // Without a node there is nothing to look up, so the curve keeps its type.
      if (Node == nullptr) continue;
      // The first match wins: a node listed as both section and waterline becomes a section.
      // Knuckles are tried last, and only when the topology pass has not typed them already.
      if (Topology.Sections().Contains(Node))
        C->SetCurveType(lcSection);
      else if (Topology.Waterlines().Contains(Node))
        C->SetCurveType(lcWaterline);
      else if (Topology.Buttocks().Contains(Node))
        C->SetCurveType(lcButtock);
      else if (!Options.Contains(coIdentifyTopology) && Topology.Knuckles().Contains(Node))
        C->SetCurveType(lcKnuckle);
    }
  }
}

void ConvertCNCurves(TCNNodes& ANodes, TTribonLinesExportPackage& ALinesFile, TCNTribonLinesExportOptions Options,
                     double ASampleChordLength) {
  // A new converter for each call means that no plane or pointer is carried over from an earlier
  // export.
  TCNTribonLinesInterface Interface;
  Interface.Process(ANodes, ASampleChordLength, Options, ALinesFile);
}

} // namespace hulvane
