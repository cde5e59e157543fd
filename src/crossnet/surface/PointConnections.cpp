/*
 * Builds a tree of related points by following index references up to what a point depends on and
 * down through dependent curves, then edits the network while keeping the tree in step. The info
 * is itself a node; it owns the other nodes, and the links between nodes are plain pointers.
 * Detach and Attach change the curve first, then record the point that comes back. The curve-level
 * class builds one info per point and per bead on the curve and sorts them by address.
 */
#include "crossnet/surface/PointConnections.h"

#include <algorithm>
#include <string>

#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetReferencePoints.h"
#include "crossnet/network/CrossnetSnapQuery.h"
#include "foundation/Exception.h"

namespace hulvane {

namespace {

// Reference trees are acyclic; the bound guards the recursion against damaged references.
constexpr int ConnMaxDepth = 10000;

TCNCurve* ConnHost(TCNPoint* APoint) {
  auto* Ref = dynamic_cast<TCNCurveReferencePoint*>(APoint);
  return Ref != nullptr ? Ref->ReferencedCurve() : nullptr;
}

void ConnRemoveChild(TCNPointConnection* AParent, TCNPointConnection* AChild) {
  if (AParent != nullptr) AParent->Descendants().Remove(AChild);
}

// Root first, each connection before its children.
template <typename F>
void ConnWalk(TCNPointConnection* ANode, F&& AVisit, int ADepth = 0) {
  if (ANode == nullptr || ADepth > ConnMaxDepth) return;
  AVisit(ANode);
  for (int I = 0; I < ANode->Descendants().Count(); ++I) ConnWalk(ANode->Descendants().GetPoints(I), AVisit, ADepth + 1);
}

TCNPointConnection* ConnRootOf(TCNPointConnection* ANode) {
  for (int Step = 0; ANode != nullptr && ANode->Ancestor() != nullptr && Step < ConnMaxDepth; ++Step) ANode = ANode->Ancestor();
  return ANode;
}

} // namespace

// ---------------------------------------------------------------------------------------------

bool TCNConnectionList::Contains(const TObject* AObject) const {
  return std::find(FList.begin(), FList.end(), AObject) != FList.end();
}

void TCNConnectionList::Remove(const TObject* AObject) {
  auto It = std::find(FList.begin(), FList.end(), AObject);
  if (It != FList.end()) FList.erase(It);
}

TObject* TCNConnectionList::Item(int Index) const {
  if (Index < 0 || Index >= Count()) throw Exception("List index out of bounds (" + std::to_string(Index) + ")");
  return FList[size_t(Index)];
}

TCNPointConnection* TCNPointConnections::GetPoints(int Index) const { return static_cast<TCNPointConnection*>(Item(Index)); }

TCNPointConnection* TCNPointConnections::GetPointOnCurve(const TCNCurveRepresentation* ACurve) const {
  for (int I = 0; I < Count(); ++I)
    if (GetPoints(I)->Curve() == ACurve) return GetPoints(I);
  return nullptr;
}

TCNPoint* TCNPointAssociations::GetPoint(int Index) const { return static_cast<TCNPoint*>(Item(Index)); }

// ---------------------------------------------------------------------------------------------

TCNPointConnection::TCNPointConnection(TCNPoint* APoint)
    : FPoint(APoint), FDescendants(std::make_unique<TCNPointConnections>()) {
  // Without a point the record stays ctNormal with a null address; code that makes a bead
  // reference passes nullptr and fills the fields in afterwards.
  if (APoint == nullptr) return;
  FCurve = APoint->Curve();
  if (APoint->InheritsFrom(TCNBead::ClassInfo))
    FPointType = ctBead;
  else if (APoint->InheritsFrom(TCNPointIndexReference::ClassInfo))
    FPointType = ctPointReference;
  else if (APoint->InheritsFrom(TCNParametricReferencePoint::ClassInfo))
    FPointType = ctParametricPoint;
  // For a bead this is its place on its own curve; its place on the host is kept in the bead
  // reference above it.
  if (FCurve != nullptr) FBeadAddress = FCurve->F(APoint->Index());
}

TCNPointConnection::~TCNPointConnection() = default;

TCNCurveRepresentation* TCNPointConnection::Curve() const {
  if (FPointType == ctBeadReference) {
    // Exactly one child gives its live host; with none or several the remembered FCurve answers,
    // so an emptied bead position still knows its curve.
    if (FDescendants->Count() == 1)
      if (TCNCurve* Host = ConnHost(FDescendants->GetPoints(0)->Point())) return Host;
    return FCurve;
  }
  if (FPointType == ctParametricPoint) return nullptr;
  return FPoint != nullptr ? FPoint->Curve() : nullptr;
}

int TCNPointAllConnections::Count() const { return FConnections.Owned().Count() + 1; }

TCNPointConnection* TCNPointAllConnections::GetConnection(int Index) const {
  if (Index == 0) return &FConnections;
  return FConnections.Owned().GetPoints(Index - 1);
}

// ---------------------------------------------------------------------------------------------

TCNPointConnectionInfo::TCNPointConnectionInfo(TCNPoint* APoint)
    : TCNPointConnection(APoint), FOwned(std::make_unique<TCNPointConnections>()),
      FConnections(std::make_unique<TCNPointAllConnections>(*this)) {
  if (APoint != nullptr) BuildConnections(nullptr, this, 0);
}

TCNPointConnectionInfo::TCNPointConnectionInfo(FromBeadTag, TCNBead* ABead)
    : TCNPointConnection(nullptr), FOwned(std::make_unique<TCNPointConnections>()),
      FConnections(std::make_unique<TCNPointAllConnections>(*this)) {
  // The info stands for the position on the host and has no point of its own. Passing it as Parent
  // makes BuildConnections link the bead upward and fill in FCurve.
  FPointType = ctBeadReference;
  FBeadAddress = ABead->BeadAddress();
  TCNPointConnection* C = NewOwned(ABead);
  FDescendants->Add(C);
  BuildConnections(this, C, 0);
}

std::unique_ptr<TCNPointConnectionInfo> TCNPointConnectionInfo::CreateFromBead(TCNBead* ABead) {
  if (ABead == nullptr) return nullptr;
  return std::unique_ptr<TCNPointConnectionInfo>(new TCNPointConnectionInfo(FromBeadTag{}, ABead));
}

TCNPointConnectionInfo::~TCNPointConnectionInfo() {
  FConnections.reset();
  FPoints.reset();
  FCurves.reset();
  // Records own their child lists but not the children, so each is deleted once from here. The
  // info itself is never in FOwned.
  for (int I = 0; I < FOwned->Count(); ++I) delete FOwned->GetPoints(I);
  FOwned->Clear();
}

TCNPointConnection* TCNPointConnectionInfo::NewOwned(TCNPoint* APoint) {
  auto* C = new TCNPointConnection(APoint);
  FOwned->Add(C);
  return C;
}

// Links from a parent's list must be gone before this call; Unlink removes them first.
void TCNPointConnectionInfo::FreeOwned(TCNPointConnection* AConnection) {
  FOwned->Remove(AConnection);
  delete AConnection;
}

// Parent is the node the walk came from, above or below Node. Say Q refers to P, and R to Q.
// Starting at Q, the walk makes P as Q's ancestor and enters it with Q as Parent; P finds Q among
// its followers and links the existing record. Back in Q, R is added as a child.
void TCNPointConnectionInfo::BuildConnections(TCNPointConnection* Parent, TCNPointConnection* Node, int ADepth) {
  if (ADepth > ConnMaxDepth) return;
  // A bead at the start gets a bead reference above it to carry host and address, and the walk
  // ends there. A bead from CreateFromBead has a Parent and goes on below.
  if (Parent == nullptr && Node->FPointType == ctBead) {
    TCNPointConnection* R = NewOwned(nullptr);
    R->FPointType = ctBeadReference;
    auto* Bead = static_cast<TCNBead*>(Node->FPoint);
    R->FBeadAddress = Bead->BeadAddress();
    R->FCurve = Bead->ReferencedCurve();
    Node->FAncestor = R;
    R->FDescendants->Clear();
    R->FDescendants->Add(Node);
    return;
  }
  if (auto* Ref = dynamic_cast<TCNPointIndexReference*>(Node->FPoint)) {
    TCNPoint* Referenced = Ref->ReferencedPoint();
    // Coming from above, the referenced point already has its record in Parent; making another
    // would double it and send the walk back up.
    if (Parent != nullptr && Referenced == Parent->FPoint) {
      Node->FAncestor = Parent;
    } else if (Referenced != nullptr) {
      TCNPointConnection* A = NewOwned(Referenced);
      Node->FAncestor = A;
      BuildConnections(Node, A, ADepth + 1);
    }
  }
  if (Parent != nullptr && Parent->FPointType == ctBeadReference && Node->FPointType == ctBead) {
    Node->FAncestor = Parent;
    Parent->FCurve = ConnHost(Node->FPoint);
  }
  TCNPoint* Own = Node->FPoint;
  TCNCurveRepresentation* OwnCurve = Own != nullptr ? Own->Curve() : nullptr;
  if (Own == nullptr || OwnCurve == nullptr) return;
  TCNNodeList Dependants;
  OwnCurve->CollectDescendants(Dependants, &TCNCurve::ClassInfo);
  for (int I = 0; I < Dependants.Count(); ++I) {
    auto* Curve = dynamic_cast<TCNCurve*>(Dependants.GetNode(I));
    if (Curve == nullptr) continue;
    for (int J = 0; J < Curve->Count(); ++J) {
      auto* Q = dynamic_cast<TCNPointIndexReference*>(Curve->GetPoint(J));
      if (Q == nullptr || Q->ReferencedPoint() != Own) continue;
      // Coming from below, this follower is where the walk started from: its record is reused and
      // not entered again, or the walk would go back and forth between the two.
      if (Parent != nullptr && Q == Parent->FPoint) {
        Node->FDescendants->Add(Parent);
      } else {
        TCNPointConnection* X = NewOwned(Q);
        Node->FDescendants->Add(X);
        BuildConnections(Node, X, ADepth + 1);
      }
    }
  }
}

TMVector TCNPointConnectionInfo::Position() const {
  if (FPointType == ctBeadReference && FDescendants->Count() > 0 && FDescendants->GetPoints(0)->Point() != nullptr)
    return FDescendants->GetPoints(0)->Point()->Position();
  if (FPoint != nullptr) return FPoint->Position();
  return {};
}

void TCNPointConnectionInfo::SetPosition(const TMVector& Value) {
  for (int I = 0; I < FConnections->Count(); ++I) {
    TCNPointConnection* C = FConnections->GetConnection(I);
    if (C->PointType() != ctBeadReference && C->Point() != nullptr) C->Point()->SetPosition(Value);
  }
}

TCNPointConnection* TCNPointConnectionInfo::Root() { return ConnRootOf(this); }

TCNPointAssociations& TCNPointConnectionInfo::Points() {
  if (!FPoints) {
    FPoints = std::make_unique<TCNPointAssociations>();
    // The walk begins at the root because the info may sit anywhere in the tree; from the info
    // itself, ancestors and siblings would be missed.
    ConnWalk(Root(), [&](TCNPointConnection* C) {
      if (C->Point() != nullptr && C->Point() != FPoint && !FPoints->Contains(C->Point())) FPoints->Add(C->Point());
    });
  }
  return *FPoints;
}

TCNCurves& TCNPointConnectionInfo::Curves() {
  if (!FCurves) {
    FCurves = std::make_unique<TCNCurves>();
    TCNCurveRepresentation* Own = Curve();
    ConnWalk(Root(), [&](TCNPointConnection* C) {
      TCNCurveRepresentation* K = C->Curve();
      if (K != nullptr && K != Own && !FCurves->Contains(K)) FCurves->Add(K);
    });
  }
  return *FCurves;
}

// Picks one child P of C and ties the others to it; P stays in C's list for Detach to lift. C
// needs at least one child, since GetPoints(N - 1) raises on an empty list.
TCNPointConnection* TCNPointConnectionInfo::MovePointsDownALevel(TCNPointConnection* C) {
  TCNPointConnections& Children = C->Descendants();
  const int N = Children.Count();
  TCNPointConnection* P = Children.GetPoints(N - 1);
  for (int I = 0; I < N; ++I) {
    TCNCurveRepresentation* Mine = Children.GetPoints(I)->Curve();
    bool Depends = false;
    // A child whose curve depends on a later sibling's is passed over, as tying that sibling to it
    // would close a circle. With curves A, B and C where only A depends on C, A is skipped and B
    // taken. The last child has no later sibling, so a choice is always found.
    for (int J = I + 1; J < N && !Depends; ++J) {
      TCNCurveRepresentation* Later = Children.GetPoints(J)->Curve();
      Depends = Mine != nullptr && Later != nullptr && Mine != Later && Later->IsDescendant(Mine);
    }
    if (!Depends) {
      P = Children.GetPoints(I);
      break;
    }
  }
  // Runs backwards because removing X shifts the entries after it, which are already handled.
  for (int I = N - 1; I >= 0; --I) {
    TCNPointConnection* X = Children.GetPoints(I);
    if (X == P) continue;
    auto* XCurve = dynamic_cast<TCNCurve*>(X->Point() != nullptr ? X->Point()->Curve() : nullptr);
    if (XCurve == nullptr || P->Point() == nullptr) continue;
    TCNRelationshipQuery Q;
    Q.RelationshipType = rtqPoint;
    Q.Node = P->Curve();
    Q.PointIndex = P->Point()->Index();
    Q.Point = X->Point();
    Q.WorldPoint = X->Point()->Position();
    // The record must take the returned point, because the curve frees the one it replaces.
    if (TCNPoint* New = ChangeRelationship(*XCurve, Q)) X->FPoint = New;
    X->FAncestor = P;
    P->FDescendants->Add(X);
    Children.Remove(X);
  }
  return P;
}

// The curve is changed while the record still holds the point, then the parent lets go, then the
// record is freed. C is invalid afterwards unless it is the info itself, which belongs to the
// caller.
void TCNPointConnectionInfo::Unlink(TCNPointConnection* C) {
  if (auto* Curve = dynamic_cast<TCNCurve*>(C->Point() != nullptr ? C->Point()->Curve() : nullptr)) {
    TCNRelationshipQuery Q;
    Q.RelationshipType = rtqUnlink;
    Q.Point = C->Point();
    Q.WorldPoint = C->Point()->Position();
    if (TCNPoint* New = ChangeRelationship(*Curve, Q)) C->FPoint = New;
  }
  ConnRemoveChild(C->FAncestor, C);
  if (C != this) FreeOwned(C);
}

void TCNPointConnectionInfo::Detach(TCNPoint* APoint) {
  FCurves.reset();
  // The points cache would keep the replaced points, which the curves free: it goes as well.
  FPoints.reset();
  TCNPointConnection* C = nullptr;
  // A null APoint must match nothing: bead references have null points too and would otherwise be
  // found.
  for (int I = 0; I < FConnections->Count() && C == nullptr; ++I)
    if (APoint != nullptr && FConnections->GetConnection(I)->Point() == APoint) C = FConnections->GetConnection(I);
  if (C == nullptr) return;
  if (C->Descendants().Count() == 0) {
    if (C->PointType() != ctNormal) Unlink(C);
    return;
  }
  TCNPointConnection* Above = C->Ancestor();
  if (Above == nullptr) return;
  if (C->PointType() != ctBead && C->PointType() != ctPointReference) return;
  TCNPointConnection* P = MovePointsDownALevel(C);
  auto* PCurve = dynamic_cast<TCNCurve*>(P->Point() != nullptr ? P->Point()->Curve() : nullptr);
  if (PCurve != nullptr) {
    TCNRelationshipQuery Q;
    Q.Point = P->Point();
    Q.WorldPoint = P->Point()->Position();
    // Read before P joins Above's list: a bead reference takes its curve from an only child, but
    // falls back to the remembered one when it has two.
    Q.Node = Above->Curve();
    // P inherits the kind of tie C had. With R above C, and X and Y following C, choosing X leaves
    // X under R and Y under X.
    if (C->PointType() == ctBead) {
      Q.RelationshipType = rtqBead;
      Q.BeadAddress = Above->BeadAddress();
    } else {
      Q.RelationshipType = rtqPoint;
      Q.PointIndex = Above->Point() != nullptr ? Above->Point()->Index() : -1;
    }
    if (TCNPoint* New = ChangeRelationship(*PCurve, Q)) P->FPoint = New;
  }
  P->FAncestor = Above;
  Above->FDescendants->Add(P);
  C->Descendants().Remove(P);
  Unlink(C);
}

TCNPointConnection* TCNPointConnectionInfo::Target() {
  const bool EmptyBeadReference = FPointType == ctBeadReference && FDescendants->Count() == 0;
  // A root with followers yields its first follower, any other node itself. Attach picks its
  // parent by the same rule, so CanAttach tests the curve that Attach would tie to; the two must
  // change together.
  if (!EmptyBeadReference && FAncestor == nullptr && FDescendants->Count() > 0) return FDescendants->GetPoints(0);
  return this;
}

bool TCNPointConnectionInfo::CanAttach(TCNPoint* APoint) {
  if (APoint == nullptr || APoint->Curve() == nullptr) return false;
  TCNCurveRepresentation* TargetCurve = Target()->Curve();
  // No curve to tie to: nothing can be attached.
  if (TargetCurve == nullptr) return false;
  // Attaching makes APoint's curve depend on TargetCurve, which would be a loop if TargetCurve
  // already depended on it.
  return !APoint->Curve()->IsDescendant(TargetCurve);
}

void TCNPointConnectionInfo::Attach(TCNPoint* APoint) {
  auto* PointCurve = dynamic_cast<TCNCurve*>(APoint != nullptr ? APoint->Curve() : nullptr);
  if (PointCurve == nullptr) return;
  FPoints.reset();
  TCNRelationshipQuery Q;
  TCNPointConnection* Parent = this;
  // Detaching the only bead of an info made by CreateFromBead leads here: host and address are
  // still remembered, and the new point becomes a bead there.
  if (FPointType == ctBeadReference && FDescendants->Count() == 0) {
    Q.RelationshipType = rtqBead;
    Q.Node = Curve();
    Q.BeadAddress = FBeadAddress;
  } else {
    Parent = (FAncestor != nullptr || FDescendants->Count() == 0) ? this : FDescendants->GetPoints(0);
    Q.RelationshipType = rtqPoint;
    Q.Node = Parent->Curve();
    Q.PointIndex = Parent->Point() != nullptr ? Parent->Point()->Index() : -1;
  }
  Q.Point = APoint;
  Q.WorldPoint = APoint->Position();
  TCNPoint* New = ChangeRelationship(*PointCurve, Q);
  if (New == nullptr) return;
  // The record is built on New, since the curve may have replaced APoint. When the change fails,
  // the return above leaves the tree's links as they were.
  TCNPointConnection* X = NewOwned(New);
  X->FAncestor = Parent;
  Parent->FDescendants->Add(X);
}

// ---------------------------------------------------------------------------------------------

int CompareConnectionBeadAddresses(const TCNBeadAddress& A, const TCNBeadAddress& B) {
  // T is compared exactly and decides only within one segment: segment 1 at T 0.9 comes before
  // segment 2 at T 0.1.
  if (A.SegmentIndex == B.SegmentIndex && A.T == B.T) return 0;
  if (A.SegmentIndex < B.SegmentIndex || (A.SegmentIndex == B.SegmentIndex && A.T < B.T)) return -1;
  return 1;
}

TCNCurveConnectionInfo::TCNCurveConnectionInfo(TCNCurve* ACurve) : FCurve(ACurve) { Recreate(); }

TCNCurveConnectionInfo::~TCNCurveConnectionInfo() = default;

TCNPointConnectionInfo* TCNCurveConnectionInfo::GetPoint(int Index) const {
  if (Index < 0 || Index >= Count()) throw Exception("List index out of bounds (" + std::to_string(Index) + ")");
  return FList[size_t(Index)].get();
}

void TCNCurveConnectionInfo::Recreate() {
  // Frees every info, so pointers obtained from GetPoint, First or Last are invalid after a
  // rebuild.
  FList.clear();
  FCurves.reset();
  if (FCurve == nullptr) return;
  for (int I = 0; I < FCurve->Count(); ++I) FList.push_back(std::make_unique<TCNPointConnectionInfo>(FCurve->GetPoint(I)));
  TCNNodeList Dependants;
  FCurve->CollectDescendants(Dependants, &TCNCurve::ClassInfo);
  for (int I = 0; I < Dependants.Count(); ++I) {
    auto* Curve = dynamic_cast<TCNCurve*>(Dependants.GetNode(I));
    if (Curve == nullptr) continue;
    for (int J = 0; J < Curve->Count(); ++J) {
      auto* Bead = dynamic_cast<TCNBead*>(Curve->GetPoint(J));
      // Made from the bead, the info carries an address on FCurve, not on the bead's own curve, so
      // it can be sorted among FCurve's points.
      if (Bead != nullptr && Bead->ReferencedCurve() == FCurve) FList.push_back(TCNPointConnectionInfo::CreateFromBead(Bead));
    }
  }
  // Being stable, the sort keeps the curve's own points ahead of beads at an equal address.
  std::stable_sort(FList.begin(), FList.end(), [](const auto& A, const auto& B) {
    return CompareConnectionBeadAddresses(A->BeadAddress(), B->BeadAddress()) < 0;
  });
}

TCNCurves& TCNCurveConnectionInfo::Curves() {
  if (!FCurves) {
    FCurves = std::make_unique<TCNCurves>();
    for (const auto& Info : FList)
      ConnWalk(ConnRootOf(Info.get()), [&](TCNPointConnection* C) {
        TCNCurveRepresentation* K = C->Curve();
        if (K != nullptr && K != FCurve && !FCurves->Contains(K)) FCurves->Add(K);
      });
  }
  return *FCurves;
}

std::unique_ptr<TCNPointConnectionInfo> TCNCurveConnectionInfo::Extract(int Index) {
  // Called only for its bounds check; the indexing below has none.
  GetPoint(Index);
  std::unique_ptr<TCNPointConnectionInfo> Info = std::move(FList[size_t(Index)]);
  FList.erase(FList.begin() + Index);
  FCurves.reset();
  return Info;
}

std::unique_ptr<TCNPointConnectionInfo> ExtractPointConnection(TCNCurve* ACurve, TCNNode* ANode) {
  if (ACurve == nullptr) return nullptr;
  // The extracted info owns its records and so outlives this local list, which frees the other
  // infos on return.
  TCNCurveConnectionInfo Info(ACurve);
  for (int I = 0; I < Info.Count(); ++I)
    if (Info.GetPoint(I)->Curves().Contains(ANode)) return Info.Extract(I);
  return nullptr;
}

} // namespace hulvane
