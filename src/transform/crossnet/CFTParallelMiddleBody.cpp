#include "transform/crossnet/CFTParallelMiddleBody.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "crossnet/entities/CNManager.h"
#include "crossnet/entities/CNTransformation.h"
#include "crossnet/entities/GCNCurve.h"
#include "crossnet/entities/GCNSurface.h"
#include "crossnet/network/CrossnetConstraints.h"
#include "crossnet/network/CrossnetEdge.h"
#include "crossnet/network/CrossnetOptions.h"
#include "crossnet/network/CrossnetPoints.h"
#include "crossnet/network/CrossnetReferencePoints.h"
#include "crossnet/network/CrossnetSegments.h"
#include "crossnet/network/CrossnetSnapQuery.h"
#include "crossnet/network/Manifold.h"
#include "crossnet/surface/CNSurface.h"
#include "transform/crossnet/CFTManager.h"
#include "foundation/Exception.h"
#include "foundation/VectorArithmetic.h"
#include "model/Geometry.h"
#include "model/GeometryList.h"

namespace hulvane {

namespace {

constexpr double PMBSamePoint = 1e-4;
constexpr int ReconnectPasses = 64;


TMVector Shifted(const TMVector& V, double AShift) { return {V.X + AShift, V.Y, V.Z}; }

// The connected point of the curve's info at the position, or nullptr.
TCNPointConnectionInfo* ConnectionAt(TCNCurveConnectionInfo& AInfo, const TMVector& APosition) {
  for (int I = 0; I < AInfo.Count(); ++I)
    if (VectorsEqual(AInfo.GetPoint(I)->Position(), APosition, PMBSamePoint)) return AInfo.GetPoint(I);
  return nullptr;
}

// The connected point whose own point is the curve's point at AIndex (bead references skipped).
TCNPointConnectionInfo* ConnectionOfPoint(TCNCurveConnectionInfo& AInfo, TCNCurve& ACurve, int AIndex) {
  TCNPoint* P = ACurve.GetPoint(AIndex);
  for (int I = 0; I < AInfo.Count(); ++I) {
    TCNPointConnectionInfo* C = AInfo.GetPoint(I);
    if (C->PointType() != ctBeadReference && C->Point() == P) return C;
  }
  return nullptr;
}

bool SharesCurve(TCNPointConnectionInfo& A, TCNPointConnectionInfo& B) {
  TCNCurves& CA = A.Curves();
  TCNCurves& CB = B.Curves();
  for (int I = 0; I < CA.Count(); ++I)
    if (CB.Contains(CA.GetNode(I))) return true;
  return false;
}

// The point at AIndex of the curve becomes a bead on the host at APosition.
void MakeBead(TCNCurve& ACurve, int AIndex, TCNCurve& AHost, const TMVector& APosition) {
  AHost.Update();
  TCNRelationshipQuery Q;
  Q.RelationshipType = rtqBead;
  Q.Node = &AHost;
  Q.Point = ACurve.GetPoint(AIndex);
  Q.WorldPoint = APosition;
  Q.BeadAddress = AHost.F(APosition);
  ChangeRelationship(ACurve, Q);
}

// The points tied to the connected point other than on the given curve, as (curve, index) pairs
// taken now, since detaching replaces points.
std::vector<std::pair<TCNCurve*, int>> TiedPoints(TCNPointConnectionInfo& AConnection, const TCNCurve* AExcept) {
  std::vector<std::pair<TCNCurve*, int>> Result;
  std::vector<TCNPoint*> Points;
  if (AConnection.Point() != nullptr) Points.push_back(AConnection.Point());
  TCNPointAssociations& Others = AConnection.Points();
  for (int I = 0; I < Others.Count(); ++I) Points.push_back(Others.GetPoint(I));
  for (TCNPoint* P : Points) {
    TCNCurve* C = CurveOf(P);
    if (C == nullptr || C == AExcept) continue;
    Result.emplace_back(C, C->Points().IndexOf(P));
  }
  return Result;
}

// A point of the curve lies at the position (the connection's curve list is not rebuilt after an
// attachment, so the curve's own points are asked).
bool PassesThrough(TCNCurve& ACurve, const TMVector& APosition) {
  for (int I = 0; I < ACurve.Count(); ++I)
    if (VectorsEqual(ACurve.GetPoint(I)->Position(), APosition, PMBSamePoint)) return true;
  return false;
}

bool HoldsCurve(TCNSurface& ASurface, TCNNode* ACurve) { return ASurface.Curves().Contains(ACurve); }

void AddCurveTo(TCNSurface& ASurface, TCNCurve* ACurve) {
  if (ACurve != nullptr && !HoldsCurve(ASurface, ACurve)) ASurface.Curves().Add(ACurve);
}

// A curve that crossed the section spans the body from its point on the aft section to the one
// on the forward section (AFirst and the next): the span is straight, as the body is parallel,
// and does not swing out between its ends; the curve's parts aft and forward keep their shape.
void KeepBodySpanStraight(TCNCurve& ACurve, int AFirst) {
  if (AFirst < 0 || AFirst + 1 >= ACurve.Count()) return;
  TCNStraightConstraint::Class().AddConstraint(ACurve, AFirst, AFirst + 1);
}

// The handles of a curve passing through the section: where the Bezier control points next to
// the section point lie on the curve's pieces before and after it (the point plus the one-sided
// derivative times its knot span over three). A body cuts the curve there; with the handles as
// control points and the cut points as knuckles, the pieces aft and forward keep the shape they
// had (exactly where the piece was one span), instead of being re-solved with end tangents along
// the body and lengths from their chords, which narrowed the run and the entrance by up to 4 %.
struct TSectionHandles {
  TCNCurve* Curve = nullptr;
  TMVector Point;
  bool HasPrevious = false, HasNext = false;
  TMVector Previous, Next;
};

// The handles of the curve (updated) at its point AIndex, when that point lies at the section and
// the curve passes through it there.
bool HandlesAt(TCNCurve& ACurve, int AIndex, double AX, TSectionHandles& H) {
  TCNPoint* P = ACurve.GetPoint(AIndex);
  if (std::fabs(P->Position().X - AX) > PMBSamePoint || P->State() == psKnuckle) return false;
  const TCurvePointClass K = ClassifyCurvePoint(ACurve, AIndex);
  if (K.Side != 2 || K.Order == 2) return false;
  const int I = AIndex;
  H.Curve = &ACurve;
  H.Point = P->Position();
  TCNSegments& Segments = ACurve.Segments();
  for (int S = 0; S < Segments.Count(); ++S) {
    TCNSegment* Segment = Segments.GetSegment(S);
    const int J = Segment->IndexOf(P);
    if (J < 0 || Segment->IsStraight()) continue;
    const TCNBeadAddress Bead = Segment->F(I);
    if (!IsValidBeadAddress(Bead)) continue;
    TBSpline& B = Segment->BSpline().BSpline();
    B.CalcKnot();
    const double T = Bead.T;
    // The one-sided derivative through the span's own end: the knots next to T.
    double Before = T, After = T;
    for (double Knot : B.Knots()) {
      if (Knot < T - 1e-12 && (Before == T || Knot > Before)) Before = Knot;
      if (Knot > T + 1e-12 && (After == T || Knot < After)) After = Knot;
    }
    const TMVector D = Segment->Derivatives(T).Qd;
    if (J > 0 && Before < T) {
      H.HasPrevious = true;
      H.Previous = vecmath::Sub(H.Point, vecmath::Mul(D, (T - Before) / 3));
    }
    if (J + 1 < Segment->Count() && After > T) {
      H.HasNext = true;
      H.Next = vecmath::Add(H.Point, vecmath::Mul(D, (After - T) / 3));
    }
  }
  return H.HasPrevious || H.HasNext;
}

std::vector<TSectionHandles> SectionHandles(TCNNodes& ANodes, TCNCurve& ASection, double AX) {
  std::vector<TSectionHandles> Result;
  // A curve that crosses the section without being tied to it is stretched over the body, not
  // cut: the ends beside it cannot keep their shape, and the curves cut keep their spans smooth
  // with them as before.
  TCNCurveConnectionInfo Ties(&ASection);
  TCNCurves& Tied = Ties.Curves();
  for (int N = 0; N < ANodes.Count(); ++N) {
    auto* Curve = dynamic_cast<TCNCurve*>(ANodes.GetNode(N));
    if (Curve == nullptr || Curve == &ASection || Tied.Contains(Curve)) continue;
    bool Aft = false, Forward = false;
    for (int I = 0; I < Curve->Count(); ++I) {
      const double X = Curve->GetPoint(I)->Position().X;
      Aft = Aft || X < AX - PMBSamePoint;
      Forward = Forward || X > AX + PMBSamePoint;
    }
    if (Aft && Forward) return Result;
  }
  for (int N = 0; N < ANodes.Count(); ++N) {
    auto* Curve = dynamic_cast<TCNCurve*>(ANodes.GetNode(N));
    if (Curve == nullptr || Curve->Count() < 3) continue;
    Curve->Update();
    for (int I = 1; I + 1 < Curve->Count(); ++I) {
      TSectionHandles H;
      if (HandlesAt(*Curve, I, AX, H)) Result.push_back(H);
    }
  }
  return Result;
}

// Gives the curve cut at the section its handles: the aft point at AAft and the forward point at
// AForward (its neighbour) become knuckles with the handles beside them on their far sides.
void KeepPiecesShape(TCNCurve& ACurve, int AAft, int AForward, const TSectionHandles& AHandles, double AShift) {
  const TSectionHandles* H = &AHandles;
  // The curve runs forward when the forward point follows the aft one.
  const bool Forward = AForward == AAft + 1;
  const bool HasAft = Forward ? H->HasPrevious : H->HasNext;
  const bool HasFwd = Forward ? H->HasNext : H->HasPrevious;
  TMVector AftHandle = Forward ? H->Previous : H->Next;
  TMVector FwdHandle = Forward ? H->Next : H->Previous;
  FwdHandle.X += AShift;
  int Aft = AAft, Fwd = AForward;
  if (Forward) {
    if (HasFwd) ACurve.Insert(Fwd + 1, FwdHandle);
    if (HasAft) {
      ACurve.Insert(Aft, AftHandle);
      ++Aft;
      ++Fwd;
    }
  } else {
    if (HasAft) ACurve.Insert(Aft + 1, AftHandle);
    if (HasFwd) {
      ACurve.Insert(Fwd, FwdHandle);
      ++Aft;
      ++Fwd;
    }
  }
  if (HasAft) TCNKnuckleConstraint::Class().AddConstraint(ACurve, Aft, true);
  if (HasFwd) TCNKnuckleConstraint::Class().AddConstraint(ACurve, Fwd, true);
  if (HasAft && HasFwd) {
    TCNCurveOptions Options = ACurve.CurveOptions();
    Options.Include(coBodySpans);
    ACurve.SetCurveOptions(Options);
  }
}

// The same with the handles found for the curve at its aft point.
void KeepPiecesShape(TCNCurve& ACurve, int AAft, int AForward, const std::vector<TSectionHandles>& AHandles,
                     double AShift) {
  const TMVector At = ACurve.GetPoint(AAft)->Position();
  for (const TSectionHandles& Candidate : AHandles)
    if (Candidate.Curve == &ACurve && VectorsEqual(Candidate.Point, At, PMBSamePoint)) {
      KeepPiecesShape(ACurve, AAft, AForward, Candidate, AShift);
      return;
    }
}

// Undoes KeepPiecesShape once the body is gone: the point at AIndex, a knuckle between two free
// handles that leave it in opposite directions (as the curve's pieces left it before the body
// cut it), goes back to the smooth point it was, the handles with its knuckle.
// The forward handle still lies ALength further forward (the forward hull moves back after).
// This tells whether the point's handles are such; DropPiecesHandlesAt takes them away.
bool PiecesHandlesToDrop(TCNCurve& ACurve, int AIndex, double ALength) {
  using namespace vecmath;
  if (AIndex < 1 || AIndex + 1 >= ACurve.Count()) return false;
  if (TCNKnuckleConstraint::Class().FindConstraint(ACurve, AIndex) == nullptr) return false;
  TCNPoint* P = ACurve.GetPoint(AIndex);
  TCNPoint* A = ACurve.GetPoint(AIndex - 1);
  TCNPoint* B = ACurve.GetPoint(AIndex + 1);
  for (TCNPoint* H : {A, B})
    if (H->InheritsFrom(TCNReferencePoint::ClassInfo) || H->State() != psFree) return false;
  const auto Back = [&](const TMVector& H) {
    return H.X > P->Position().X ? TMVector{H.X - ALength, H.Y, H.Z} : H;
  };
  const TMVector U = Sub(Back(A->Position()), P->Position());
  const TMVector V = Sub(Back(B->Position()), P->Position());
  return Len(U) > 0 && Len(V) > 0 && Len(Cross(Unit(U), Unit(V))) <= 1e-6 && Dot(U, V) < 0;
}

// The knuckle at the point and the handles beside it go.
void DropPiecesHandlesAt(TCNCurve& ACurve, int AIndex) {
  if (TCNPointConstraint* Knuckle = TCNKnuckleConstraint::Class().FindConstraint(ACurve, AIndex))
    ACurve.Constraints().Delete(Knuckle);
  ACurve.Delete(AIndex + 1);
  ACurve.Delete(AIndex - 1);
  TCNCurveOptions Options = ACurve.CurveOptions();
  Options.Exclude(coBodySpans);
  ACurve.SetCurveOptions(Options);
}

void DropPiecesHandles(TCNCurve& ACurve, int AIndex, double ALength) {
  if (PiecesHandlesToDrop(ACurve, AIndex, ALength)) DropPiecesHandlesAt(ACurve, AIndex);
}

std::string NextName(TCNManager& AStore, const std::string& ABase, int& ACounter) {
  std::string Name;
  do Name = ABase + std::to_string(++ACounter);
  while (AStore.FindNode(Name) != nullptr);
  return Name;
}

} // namespace

TCurvePointClass ClassifyCurvePoint(TCNCurve& ACurve, int AIndex) {
  const int N = ACurve.Count();
  const double X = ACurve.GetPoint(AIndex)->Position().X;
  if (AIndex == 0) {
    if (N > 1 && ACurve.GetPoint(1)->Position().X > X) return {0, 0};
    return {1, 1};
  }
  const double Previous = ACurve.GetPoint(AIndex - 1)->Position().X;
  if (AIndex == N - 1) {
    if (Previous >= X) return {1, 0};
    return {0, 1};
  }
  const double Next = ACurve.GetPoint(AIndex + 1)->Position().X;
  if (Previous < X && X < Next) return {0, 2};
  if (Next >= X) return {2, 2};
  if (Previous > X) return {1, 2};
  return {2, 2};
}

double SectionPosition(TCNCurve& ACurve) {
  if (TCNPlaneConstraint* Plane = ACurve.Constraints().Plane()) return Plane->Parameter();
  if (ACurve.Count() == 0) return 0;
  TCNPoint* Lower = ACurve.Last()->Position().Z > ACurve.First()->Position().Z ? ACurve.First() : ACurve.Last();
  return Lower->Position().X;
}

// --- connections

TCurveSurfaceConnections::TCurveSurfaceConnections(TCNCurveConnectionInfo& AMidshipCurveConnections,
                                                   TCNCurve& AMidshipCurve, TCNNodes& ANodes) {
  for (int I = 1; I < AMidshipCurveConnections.Count(); ++I) {
    auto C = std::make_unique<TCurveSurfaceConnection>();
    C->AftStartConnection = AMidshipCurveConnections.GetPoint(I - 1);
    C->AftEndConnection = AMidshipCurveConnections.GetPoint(I);
    FList.push_back(std::move(C));
  }
  auto IndexAt = [this](const TMVector& P, bool AStart) {
    for (int I = 0; I < Count(); ++I) {
      TCNPointConnectionInfo* C = AStart ? FList[size_t(I)]->AftStartConnection : FList[size_t(I)]->AftEndConnection;
      if (VectorsEqual(C->Position(), P, 0.005)) return I;
    }
    return -1;
  };
  for (int N = 0; N < ANodes.Count(); ++N) {
    auto* Surface = dynamic_cast<TCNSurface*>(ANodes.GetNode(N));
    if (Surface == nullptr || !HoldsCurve(*Surface, &AMidshipCurve)) continue;
    TEdgeContainer& Edges = Surface->Manifold().Edges();
    for (int E = 0; E < Edges.Count(); ++E) {
      auto* Edge = dynamic_cast<TCNEdge*>(Edges.GetEdge(E));
      if (Edge == nullptr || Edge->CNCurve() != &AMidshipCurve) continue;
      int From = IndexAt(Edge->Fin1()->Vertex()->Position(), true);
      int To = IndexAt(Edge->Fin2()->Vertex()->Position(), false);
      if (From < 0 || To < 0) {
        // An edge running against the section's point order.
        From = IndexAt(Edge->Fin2()->Vertex()->Position(), true);
        To = IndexAt(Edge->Fin1()->Vertex()->Position(), false);
      }
      if (From < 0 || To < 0 || To < From) continue;
      for (TFin* Fin : {Edge->Fin1(), Edge->Fin2()}) {
        if (Fin == nullptr || Fin->Face() == nullptr || Fin->Face()->Boundary()) continue;
        auto* CNFin = dynamic_cast<TCNFin*>(Fin);
        if (CNFin == nullptr || CNFin->TangentCurve().Count() == 0) continue;
        const double First = CNFin->TangentCurve().First().X;
        const double Last = CNFin->TangentCurve().Last().X;
        bool Aft;
        if (First < 0 && Last < 0)
          Aft = true;
        else if (First > 0 && Last > 0)
          Aft = false;
        else
          throw Exception("TCurveSurfaceConnections.GenerateConnections - Found a twisted edge");
        for (int I = From; I <= To; ++I) (Aft ? FList[size_t(I)]->AftSurface : FList[size_t(I)]->FwdSurface) = Surface;
      }
    }
  }
  for (auto& C : FList)
    if (C->AftSurface == C->FwdSurface) C->MidSurface = C->AftSurface;
  auto Inherit = [](TCurveSurfaceConnection& C, const TCurveSurfaceConnection& Neighbour) {
    if (C.MidSurface != nullptr || Neighbour.MidSurface == nullptr) return;
    if ((C.AftSurface == nullptr && Neighbour.MidSurface == C.FwdSurface) ||
        (C.FwdSurface == nullptr && Neighbour.MidSurface == C.AftSurface))
      C.MidSurface = Neighbour.MidSurface;
  };
  for (int I = 1; I < Count(); ++I) Inherit(*FList[size_t(I)], *FList[size_t(I - 1)]);
  for (int I = Count() - 2; I >= 0; --I) Inherit(*FList[size_t(I)], *FList[size_t(I + 1)]);
}

void TCurveSurfaceConnections::Attach(TCNCurve* ACurve, TCNPointConnectionInfo* AftPoint,
                                      TCNPointConnectionInfo* FwdPoint) {
  for (auto& C : FList) {
    if (C->AftStartConnection == AftPoint) {
      C->StartCurve = ACurve;
      C->FwdStartConnection = FwdPoint;
    }
    if (C->AftEndConnection == AftPoint) {
      C->EndCurve = ACurve;
      C->FwdEndConnection = FwdPoint;
    }
  }
}

void TCurveSurfaceConnections::Purge() {
  for (int I = Count() - 1; I >= 1; --I) {
    TCurveSurfaceConnection& C = *FList[size_t(I)];
    TCurveSurfaceConnection& Previous = *FList[size_t(I - 1)];
    if (C.StartCurve != nullptr || Previous.EndCurve != nullptr) continue;
    Previous.EndCurve = C.EndCurve;
    Previous.AftEndConnection = C.AftEndConnection;
    Previous.FwdEndConnection = C.FwdEndConnection;
    FList.erase(FList.begin() + I);
  }
}

// --- insertion

void AddParallelMiddleBody(TCNManager& AStore, TCNCurve& AMidshipCurve, TCNNodeList* ANewNodes, double AShift) {
  TCNNodes& Nodes = AStore.Nodes();
  CFTReleaseTiesBesideTheirHosts(Nodes);
  const double Xs = SectionPosition(AMidshipCurve);
  TCNElasticOff Elastic;
  TCNNodeList Created;

  const std::vector<TSectionHandles> Handles = SectionHandles(Nodes, AMidshipCurve, Xs);
  TransformNodesByFunction(Nodes, TLongitudinalShift{Xs + PMBSamePoint, AShift}.Function());

  // The forward section: a plain copy of the section, moved forward.
  auto ForwardOwned = std::make_unique<TCNCurve>();
  TCNCurve* Forward = ForwardOwned.get();
  Forward->Assign(AMidshipCurve);
  Forward->SetName("CNForwardMidshipSection1");
  Forward->SetManager(&AStore);
  Forward->SetRibbonTangentType(AMidshipCurve.RibbonTangentType());
  if (AMidshipCurve.CurveOptions().Contains(coAbsoluteSurfaceTangent)) {
    TCNCurveOptions Options = Forward->CurveOptions();
    Options.Include(coAbsoluteSurfaceTangent);
    Forward->SetCurveOptions(Options);
  }
  AStore.Add(std::move(ForwardOwned));
  Created.Add(Forward);
  for (int I = 0; I < Forward->Count(); ++I)
    if (auto* R = dynamic_cast<TCNReferencePoint*>(Forward->GetPoint(I))) R->ConvertToPoint();
  for (int I = 0; I < Forward->Count(); ++I) {
    TCNPoint* P = Forward->GetPoint(I);
    TMVector V = P->Position();
    V.X += AShift;
    P->SetPosition(V);
  }
  if (TCNPlaneConstraint* Plane = Forward->Constraints().Plane()) Plane->SetStoredParameter(Plane->StoredParameter() + AShift);
  Forward->Update();
  AMidshipCurve.Update();

  TCNCurveConnectionInfo F(Forward);
  TCNCurveConnectionInfo A(&AMidshipCurve);
  TCurveSurfaceConnections Connections(A, AMidshipCurve, Nodes);

  for (int S = 0; S < A.Count(); ++S) {
    TCNPointConnectionInfo* Aft = A.GetPoint(S);
    const TMVector Target = Shifted(Aft->Position(), AShift);
    TCNPointConnectionInfo* Fwd = ConnectionAt(F, Target);
    bool Changed = true;
    int Passes = 0;
    while (Changed) {
      Changed = false;
      // Every pass moves one point on: a point that will not move is a network this cannot cut.
      if (++Passes > ReconnectPasses)
        throw Exception("AddParallelMiddleBody - The curves at the section could not be reconnected");
      for (auto [Curve, Index] : TiedPoints(*Aft, &AMidshipCurve)) {
        if (Index < 0) continue;
        const TCurvePointClass K = ClassifyCurvePoint(*Curve, Index);
        if (K.Side == 0) {
          TCNPoint* P = Curve->GetPoint(Index);
          if (Fwd != nullptr) {
            Aft->Detach(P);
            Fwd->Attach(Curve->GetPoint(Index));
          } else {
            const TMVector Moved = Shifted(P->Position(), AShift);
            Aft->Detach(P);
            MakeBead(*Curve, Index, *Forward, Moved);
            F.Recreate();
            Fwd = ConnectionAt(F, Moved);
          }
          Changed = true;
        } else if (K.Side == 2) {
          const int At = K.Order == 0 ? Index + 1 : Index;
          if (Fwd == nullptr) {
            const TMVector Moved = Shifted(Curve->GetPoint(Index)->Position(), AShift);
            Curve->Insert(At, Moved);
            MakeBead(*Curve, At, *Forward, Moved);
            F.Recreate();
            Fwd = ConnectionAt(F, Moved);
            Connections.Attach(Curve, Aft, Fwd);
            KeepBodySpanStraight(*Curve, std::min(Index, At));
            KeepPiecesShape(*Curve, K.Order == 0 ? Index : Index + 1, At, Handles, AShift);
            Changed = true;
          } else if (!PassesThrough(*Curve, Fwd->Position())) {
            Curve->Insert(At, Fwd->Position());
            Fwd->Attach(Curve->GetPoint(At));
            KeepBodySpanStraight(*Curve, std::min(Index, At));
            KeepPiecesShape(*Curve, K.Order == 0 ? Index : Index + 1, At, Handles, AShift);
            Changed = true;
          }
        }
        if (Changed) break;
      }
    }
  }

  // Straight body curves from the section's nodes that have no longitudinal curve yet.
  int CurveNumber = 0;
  for (int I = 0; I < AMidshipCurve.Count(); ++I) {
    if (AMidshipCurve.GetPoint(I)->State() <= psInterpolated) continue;
    TCNPointConnectionInfo* Aft = ConnectionOfPoint(A, AMidshipCurve, I);
    TCNPointConnectionInfo* Fwd = ConnectionOfPoint(F, *Forward, I);
    if (Aft == nullptr || Fwd == nullptr || SharesCurve(*Aft, *Fwd)) continue;
    auto BodyOwned = std::make_unique<TCNCurve>();
    TCNCurve* Body = BodyOwned.get();
    Body->SetName(NextName(AStore, "CNPMBCurve", CurveNumber));
    Body->SetManager(AMidshipCurve.Manager());
    Body->Add(Aft->Position());
    Body->Add(Fwd->Position());
    AStore.Add(std::move(BodyOwned));
    Created.Add(Body);
    Aft->Attach(Body->First());
    Fwd->Attach(Body->Last());
    Connections.Attach(Body, Aft, Fwd);
  }
  Connections.Purge();

  // Surfaces of the body.
  int SurfaceNumber = 0;
  TCNSurface* Open = nullptr;
  for (int I = 0; I < Connections.Count(); ++I) {
    TCurveSurfaceConnection& C = *Connections.GetConnection(I);
    if (C.MidSurface != nullptr) {
      AddCurveTo(*C.MidSurface, Forward);
      AddCurveTo(*C.MidSurface, C.StartCurve);
      AddCurveTo(*C.MidSurface, C.EndCurve);
      Open = nullptr;
    } else {
      if (Open == nullptr && C.AftSurface != nullptr && C.FwdSurface != nullptr) {
        auto SurfaceOwned = std::make_unique<TCNSurface>();
        Open = SurfaceOwned.get();
        Open->SetName(NextName(AStore, "CNPMBSurface", SurfaceNumber));
        Open->SetManager(&AStore);
        Open->Curves().Add(&AMidshipCurve);
        Open->Curves().Add(Forward);
        AStore.Add(std::move(SurfaceOwned));
        Created.Add(Open);
      }
      if (Open != nullptr) {
        AddCurveTo(*Open, C.StartCurve);
        AddCurveTo(*Open, C.EndCurve);
      }
    }
    if (C.FwdSurface != nullptr) {
      if (C.AftSurface != nullptr && C.AftSurface != C.FwdSurface && HoldsCurve(*C.FwdSurface, &AMidshipCurve))
        C.FwdSurface->Curves().Remove(&AMidshipCurve);
      AddCurveTo(*C.FwdSurface, Forward);
    }
  }
  Connections.Clear();
  AStore.Update();
  if (ANewNodes != nullptr) ANewNodes->Add(Created);
}

// --- removal

void RemoveParallelMiddleBody(TCNManager& AStore, TCNCurve& AAftSection, TCNCurve& AForwardSection,
                              TCNNodeList& ADeleteList) {
  TCNNodes& Nodes = AStore.Nodes();
  const double Xf = SectionPosition(AForwardSection);
  const double Xa = SectionPosition(AAftSection);
  const double L = Xf - Xa;
  TCNCurveConnectionInfo F(&AForwardSection);
  TCNCurveConnectionInfo A(&AAftSection);
  TCNElasticOff Elastic;

  for (int S = 0; S < F.Count(); ++S) {
    TCNPointConnectionInfo* Fwd = F.GetPoint(S);
    TMVector Target = Fwd->Position();
    Target.X = Xa;
    TCNPointConnectionInfo* Aft = nullptr;
    TCNCurve* Body = nullptr;
    TCNCurves& Curves = Fwd->Curves();
    std::vector<TCNCurve*> FwdCurves;
    for (int I = 0; I < Curves.Count(); ++I) FwdCurves.push_back(Curves.GetCurve(I));
    for (TCNCurve* C : FwdCurves) {
      if (C == &AForwardSection || C == &AAftSection || !A.Curves().Contains(C)) continue;
      TCNPointConnectionInfo* Reached = nullptr;
      for (int J = 0; J < A.Count() && Reached == nullptr; ++J)
        if (A.GetPoint(J)->Curves().Contains(C)) Reached = A.GetPoint(J);
      if (Reached == nullptr) continue;
      if (Body != nullptr)
        throw Exception("RemoveParallelMiddleBody - More than one parallel middle body curve found at a single point");
      Body = C;
      Aft = Reached;
    }
    if (Body != nullptr && Body->Count() == 2) {
      ADeleteList.Add(Body);
      const bool FirstForward = Body->First()->Position().X > Body->Last()->Position().X;
      TCNPoint* ForwardEnd = FirstForward ? Body->First() : Body->Last();
      TCNPoint* AftEnd = FirstForward ? Body->Last() : Body->First();
      Fwd->Detach(ForwardEnd);
      Aft->Detach(AftEnd);
    }
    if (Aft == nullptr) Aft = ConnectionAt(A, Target);

    bool Changed = true;
    int Passes = 0;
    while (Changed) {
      Changed = false;
      if (Fwd->PointType() == ctBeadReference) break;
      if (++Passes > ReconnectPasses)
        throw Exception("RemoveParallelMiddleBody - The curves at the section could not be reconnected");
      for (auto [Curve, Index] : TiedPoints(*Fwd, &AForwardSection)) {
        if (Index < 0 || ADeleteList.Contains(Curve)) continue;
        const TCurvePointClass K = ClassifyCurvePoint(*Curve, Index);
        if (K.Side == 0) {
          Fwd->Detach(Curve->GetPoint(Index));
          if (Aft != nullptr) {
            Aft->Attach(Curve->GetPoint(Index));
          } else {
            MakeBead(*Curve, Index, AAftSection, Target);
            A.Recreate();
            Aft = ConnectionAt(A, Target);
          }
          Changed = true;
        } else if (K.Side == 2) {
          Fwd->Detach(Curve->GetPoint(Index));
          Curve->Delete(Index);
          DropPiecesHandles(*Curve, K.Order == 0 ? Index - 1 : Index, L);
          Changed = true;
        }
        if (Changed) break;
      }
    }
  }

  TransformNodesByFunction(Nodes, TLongitudinalShift{Xf + PMBSamePoint, -L}.Function());
  ADeleteList.Add(&AForwardSection);
  for (int I = 0; I < Nodes.Count(); ++I)
    if (auto* C = dynamic_cast<TCNCurve*>(Nodes.GetNode(I))) C->Update();

  for (int I = 0; I < Nodes.Count(); ++I) {
    auto* Surface = dynamic_cast<TCNSurface*>(Nodes.GetNode(I));
    if (Surface == nullptr) continue;
    if (HoldsCurve(*Surface, &AForwardSection) && !HoldsCurve(*Surface, &AAftSection)) {
      Surface->Curves().Remove(&AForwardSection);
      Surface->Curves().Add(&AAftSection);
    }
  }
  for (int I = 0; I < Nodes.Count(); ++I) {
    auto* Surface = dynamic_cast<TCNSurface*>(Nodes.GetNode(I));
    if (Surface == nullptr) continue;
    for (int J = 0; J < ADeleteList.Count(); ++J)
      if (HoldsCurve(*Surface, ADeleteList.GetNode(J))) Surface->Curves().Remove(ADeleteList.GetNode(J));
    if (Surface->Curves().Count() == 1 && Surface->Curves().GetNode(0) == &AAftSection && !ADeleteList.Contains(Surface))
      ADeleteList.Add(Surface);
  }
  AStore.Update();
}

// --- curves hanging on the hull

namespace {

// The cubic handles of the curve's piece between its points A and B (A < B, one segment): the
// inner control points of the cubic through the piece's ends nearest the piece along its own
// parameter, so that the piece drawn over its ends and these two is the piece as it was (exactly
// where it is a cubic or a quadratic between them).
bool PieceHandles(TCNCurve& ACurve, int A, int B, TMVector& AtA, TMVector& AtB) {
  TCNPoint* PA = ACurve.GetPoint(A);
  TCNPoint* PB = ACurve.GetPoint(B);
  TCNSegments& Segments = ACurve.Segments();
  for (int S = 0; S < Segments.Count(); ++S) {
    TCNSegment* Segment = Segments.GetSegment(S);
    if (Segment->IndexOf(PA) < 0 || Segment->IndexOf(PB) < 0 || Segment->IsStraight()) continue;
    const TCNBeadAddress BA = Segment->F(A), BB = Segment->F(B);
    if (!IsValidBeadAddress(BA) || !IsValidBeadAddress(BB) || !(BB.T > BA.T)) return false;
    const double H = (BB.T - BA.T) / 3;
    AtA = vecmath::Add(PA->Position(), vecmath::Mul(Segment->Derivatives(BA.T).Qd, H));
    AtB = vecmath::Sub(PB->Position(), vecmath::Mul(Segment->Derivatives(BB.T).Qd, H));
    return true;
  }
  return false;
}

} // namespace

bool CutHangingCurve(TCNCurve& AModel, TCNCurve& ACurve, double AX, double ALength) {
  TCNElasticOff Elastic;
  AModel.Update();
  int Index = -1;
  TSectionHandles Handles;
  for (int I = 1; I + 1 < AModel.Count() && Index < 0; ++I) {
    TCNPoint* P = AModel.GetPoint(I);
    if (std::fabs(P->Position().X - AX) > PMBSamePoint || P->State() == psKnuckle) continue;
    const TCurvePointClass K = ClassifyCurvePoint(AModel, I);
    if (K.Side != 2 || K.Order == 2) continue;
    Index = I;
    Handles = TSectionHandles{};
    HandlesAt(AModel, I, AX, Handles);
  }
  // A piece between the section and an end of the curve with no point of its own between them
  // keeps its shape by a handle at either end, both of the piece's own interval.
  const int Last = AModel.Count() - 1;
  TSectionHandles FirstEnd, LastEnd;
  if (Index == 1 && PieceHandles(AModel, 0, 1, FirstEnd.Next, Handles.Previous))
    FirstEnd.HasNext = Handles.HasPrevious = true;
  if (Index >= 1 && Index == Last - 1 && PieceHandles(AModel, Index, Last, Handles.Next, LastEnd.Previous))
    LastEnd.HasPrevious = Handles.HasNext = true;
  AModel.Transform(TLongitudinalShift{AX + PMBSamePoint, ALength}.Function());
  if (Index < 0 || AModel.Count() != ACurve.Count()) return false;
  const TCurvePointClass K = ClassifyCurvePoint(AModel, Index);
  const int At = K.Order == 0 ? Index + 1 : Index;
  const TMVector Moved = Shifted(AModel.GetPoint(Index)->Position(), ALength);
  const bool Pieces = Handles.HasPrevious || Handles.HasNext;
  // The curve's ends lie on either side of the section: the forward one went forward.
  const double FirstShift = K.Order == 0 ? 0 : ALength, LastShift = K.Order == 0 ? ALength : 0;
  for (TCNCurve* Curve : {&AModel, &ACurve}) {
    Curve->Insert(At, Moved);
    KeepBodySpanStraight(*Curve, std::min(Index, At));
    if (!Pieces) continue;
    KeepPiecesShape(*Curve, K.Order == 0 ? Index : Index + 1, At, Handles, ALength);
    if (LastEnd.HasPrevious) Curve->Insert(Curve->Count() - 1, Shifted(LastEnd.Previous, LastShift));
    if (FirstEnd.HasNext) Curve->Insert(1, Shifted(FirstEnd.Next, FirstShift));
  }
  AModel.Update();
  return true;
}

namespace {

// The end handle of a curve that DropPiecesHandles left with a point beside its end where the
// span's own handle would be without it: that point goes, the curve is as it was before a body
// cut it.
void DropEndHandles(TCNCurve& AModel, TCNCurve& ACurve) {
  for (int I = 0; I < AModel.Constraints().Count(); ++I)
    if (!AModel.Constraints().GetConstraint(I)->InheritsFrom(TCNInterpolateConstraint::ClassInfo)) return;
  const int N = AModel.Count();
  const auto Free = [&](int I) {
    return I > 0 && I + 1 < N && AModel.GetPoint(I)->State() == psFree &&
           !ACurve.GetPoint(I)->InheritsFrom(TCNReferencePoint::ClassInfo);
  };
  // The handles beside both ends (a curve cut once at one point), else beside one of them.
  for (const auto& [First, Last] : {std::pair{true, true}, std::pair{true, false}, std::pair{false, true}}) {
    if ((First && !Free(1)) || (Last && !Free(N - 2)) || N - int(First) - int(Last) < 3) continue;
    TCNCurve Trial;
    Trial.SetCurveOptions(AModel.CurveOptions());
    for (int J = 0; J < N; ++J)
      if (!(First && J == 1) && !(Last && J == N - 2)) {
        Trial.Add(AModel.GetPoint(J)->Position());
        if (ACurve.GetPoint(J)->InheritsFrom(TCNReferencePoint::ClassInfo))
          TCNInterpolateConstraint::Class().AddConstraint(Trial, Trial.Count() - 1, true);
      }
    Trial.Update();
    const int M = Trial.Count();
    TMVector A, B, C, D;
    if (First && !(PieceHandles(Trial, 0, 1, A, B) && VectorsEqual(A, AModel.GetPoint(1)->Position(), 1e-6)))
      continue;
    if (Last && !(PieceHandles(Trial, M - 2, M - 1, C, D) && VectorsEqual(D, AModel.GetPoint(N - 2)->Position(), 1e-6)))
      continue;
    for (TCNCurve* Curve : {&AModel, &ACurve}) {
      if (Last) Curve->Delete(N - 2);
      if (First) Curve->Delete(1);
    }
    return;
  }
}

} // namespace

bool JoinHangingCurve(TCNCurve& AModel, TCNCurve& ACurve, double AAftX, double AForwardX) {
  TCNElasticOff Elastic;
  const double L = AForwardX - AAftX;
  int Aft = -1, Fwd = -1;
  if (AModel.Count() == ACurve.Count())
    for (int I = 0; I + 1 < AModel.Count() && Fwd < 0; ++I) {
      const double X0 = AModel.GetPoint(I)->Position().X, X1 = AModel.GetPoint(I + 1)->Position().X;
      const bool Forward = std::fabs(X0 - AAftX) <= PMBSamePoint && std::fabs(X1 - AForwardX) <= PMBSamePoint;
      const bool Backward = std::fabs(X1 - AAftX) <= PMBSamePoint && std::fabs(X0 - AForwardX) <= PMBSamePoint;
      if (!Forward && !Backward) continue;
      Aft = Forward ? I : I + 1;
      Fwd = Forward ? I + 1 : I;
    }
  // The twin on the forward section goes when the curve holds it as a point of its own (a tie
  // the designer made there keeps it).
  bool Dropped = false;
  if (Fwd >= 0 && !ACurve.GetPoint(Fwd)->InheritsFrom(TCNReferencePoint::ClassInfo)) {
    const int AftAfter = Fwd > Aft ? Aft : Aft - 1;
    AModel.Delete(Fwd);
    ACurve.Delete(Fwd);
    if (PiecesHandlesToDrop(AModel, AftAfter, L) && PiecesHandlesToDrop(ACurve, AftAfter, L)) {
      DropPiecesHandlesAt(AModel, AftAfter);
      DropPiecesHandlesAt(ACurve, AftAfter);
      Dropped = true;
    }
  } else {
    Fwd = -1;
  }
  AModel.Transform([AForwardX, L](const TMVector& V) {
    return V.X >= AForwardX - PMBSamePoint ? TMVector{V.X - L, V.Y, V.Z} : V;
  });
  AModel.Update();
  // The end handles are measured on the curve put together again.
  if (Dropped) DropEndHandles(AModel, ACurve);
  return Fwd >= 0;
}

// --- back into the document

std::string CFTBaseName(const std::string& AName) {
  const size_t At = AName.find(" [*");
  return At == std::string::npos ? AName : AName.substr(0, At);
}

namespace {

void SortedCopy(TCNNodes& ANodes, TCNNodeList& AList) {
  AList.Clear();
  for (int I = 0; I < ANodes.Count(); ++I) AList.Add(ANodes.GetNode(I));
  AList.SortHierachy();
}

// A new document entity holding a copy of the curve or surface node; nullptr for other nodes.
std::unique_ptr<TGeometry> EntityCopy(TCNNode& ANode) {
  if (auto* C = dynamic_cast<TCNCurve*>(&ANode)) {
    auto Copy = std::make_unique<TCNCurve>();
    Copy->Assign(*C);
    Copy->SetName(C->Name());
    return std::make_unique<TGeoCNCurve>(std::move(Copy));
  }
  if (auto* S = dynamic_cast<TCNSurface*>(&ANode)) {
    auto Copy = std::make_unique<TCNSurface>();
    Copy->Assign(*S);
    Copy->SetName(S->Name());
    return std::make_unique<TGeoCNSurface>(std::move(Copy));
  }
  return nullptr;
}

void RecordUndo(TGeometryList& AList, const std::string& AName) {
  TGeometry* G = AList.GetObjectByName(AName);
  if (G == nullptr)
    throw Exception("GMergerDefinition.MergeBackDefinition - " + AName +
                    " not found while trying to store undo information");
  G->ModifyUndo();
}

// Ends the document update on every way out.
class DocumentUpdate {
public:
  explicit DocumentUpdate(TGeometryList& AList) : FList(AList) { FList.BeginUpdate({}); }
  ~DocumentUpdate() { FList.EndUpdate(false); }
  DocumentUpdate(const DocumentUpdate&) = delete;
  DocumentUpdate& operator=(const DocumentUpdate&) = delete;

private:
  TGeometryList& FList;
};

} // namespace

void MergeBackDefinition(TCNNodes& AOriginalNodes, TCNNodes& ANodes, TGeometryList& AGeometryList) {
  TCNNodeList O;
  for (int I = 0; I < AOriginalNodes.Count(); ++I) {
    TCNNode* N = AOriginalNodes.GetNode(I);
    if (!O.Contains(N)) O.Add(N);
    TCNNodeList Ancestors;
    N->CollectAncestors(Ancestors);
    for (int J = 0; J < Ancestors.Count(); ++J)
      if (!O.Contains(Ancestors.GetNode(J))) O.Add(Ancestors.GetNode(J));
  }
  O.SortHierachy();
  TCNNodeList W;
  SortedCopy(ANodes, W);

  DocumentUpdate Update(AGeometryList);
  for (int I = O.Count() - 1; I >= 0; --I) RecordUndo(AGeometryList, O.GetNode(I)->Name());
  for (int I = 0; I < W.Count(); ++I) {
    TCNNode* N = W.GetNode(I);
    if (dynamic_cast<TCNCurve*>(N) == nullptr && dynamic_cast<TCNSurface*>(N) == nullptr) continue;
    const std::string Base = CFTBaseName(N->Name());
    TCNNode* Original = O.GetNodeByName(Base);
    TGeometry* Entity = Original != nullptr ? AGeometryList.GetObjectByName(Base) : nullptr;
    bool Merged = false;
    if (auto* GC = dynamic_cast<TGeoCNCurve*>(Entity); GC != nullptr && &GC->CNCurve() == Original) {
      if (auto* C = dynamic_cast<TCNCurve*>(N)) {
        N->SetName(Base);
        GC->CNCurve().Assign(*C);
        GC->CNCurve().SetName(Base);
        O.Remove(Original);
        Merged = true;
      }
    } else if (auto* GS = dynamic_cast<TGeoCNSurface*>(Entity); GS != nullptr && &GS->Surface() == Original) {
      if (auto* S = dynamic_cast<TCNSurface*>(N)) {
        N->SetName(Base);
        GS->Surface().Assign(*S);
        GS->Surface().SetName(Base);
        O.Remove(Original);
        Merged = true;
      }
    }
    if (!Merged) {
      N->SetName(Base);
      AGeometryList.Add(EntityCopy(*N));
    }
  }
  for (int I = O.Count() - 1; I >= 0; --I)
    if (TGeometry* G = AGeometryList.GetObjectByName(O.GetNode(I)->Name())) G->DeleteSelf();
  for (int I = 0; I < W.Count(); ++I) {
    TCNNode* N = W.GetNode(I);
    if (dynamic_cast<TCNCurve*>(N) != nullptr || dynamic_cast<TCNSurface*>(N) != nullptr) {
      RecordUndo(AGeometryList, N->Name());
      if (TGeometry* G = AGeometryList.GetObjectByName(N->Name())) G->GeometryChange(false);
    }
  }
}

void CopyBackDefinition(TCNNodes& ANodes, TGeometryList& AGeometryList, const std::string& ASuffix) {
  TCNNodeList W;
  SortedCopy(ANodes, W);
  DocumentUpdate Update(AGeometryList);
  for (int I = 0; I < W.Count(); ++I) W.GetNode(I)->SetName(CFTBaseName(W.GetNode(I)->Name()) + ASuffix);
  for (int I = 0; I < W.Count(); ++I)
    if (std::unique_ptr<TGeometry> G = EntityCopy(*W.GetNode(I))) AGeometryList.Add(std::move(G));
}

} // namespace hulvane
