#pragma once
// Small nodes, a name-keyed manager and stand-in constraint kinds for the parametric tests. The
// stand-ins take the built-in kinds' places while registered and do just enough to show the
// constraint protocol at work (the order of application, logged).
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/Exception.h"
#include "foundation/ZtWinTools.h"
#include "hullgen/parametric/Hierarchy.h"
#include "hullgen/parametric/WiroCurve.h"
#include "kernel/TextBlocks.h"

namespace hulvane::testing {

// A node that counts and logs its updates, can be told to fail, and holds references it owns.
class TestNode : public TNode {
public:
  explicit TestNode(std::string AName, std::vector<std::string>* ALog = nullptr) : FLog(ALog) { SetName(AName); }

  int Updates = 0;
  bool Fail = false;

  // A new reference owned by this node, linked to the target (unless that closes a cycle).
  TNodeReference* DependOn(TNode* ATarget) {
    TNodeReference* R = NewReference();
    R->SetNode(ATarget);
    return R;
  }
  TNodeReference* NewReference() {
    FReferences.push_back(std::make_unique<TNodeReference>(this));
    return FReferences.back().get();
  }
  void FreeReference(TNodeReference* R) {
    for (auto It = FReferences.begin(); It != FReferences.end(); ++It)
      if (It->get() == R) {
        FReferences.erase(It);
        return;
      }
  }

protected:
  void UpdateNode() override {
    ++Updates;
    if (FLog) FLog->push_back(Name());
    if (Fail) throw Exception("TestNode - update failed");
  }

private:
  std::vector<std::string>* FLog;
  std::vector<std::unique_ptr<TNodeReference>> FReferences;
};

// Finds nodes by name among those it was given, case ignored.
class NameManager : public INodeManager {
public:
  std::vector<TNode*> Nodes;
  TNode* FindNode(const std::string& Name) override {
    for (TNode* N : Nodes)
      if (SameText(N->Name(), Name)) return N;
    return nullptr;
  }
  std::unique_ptr<TNodes> AllNodes() override {
    auto List = std::make_unique<TNodes>();
    for (TNode* N : Nodes) List->Add(N);
    return List;
  }
};

// Known to the manager for its lifetime: out of it before the node is freed, whatever stops the
// run (declare it after the node).
class ManagedNode {
public:
  ManagedNode(NameManager& AManager, TNode& ANode) : FManager(AManager) { FManager.Nodes.push_back(&ANode); }
  ~ManagedNode() { FManager.Nodes.pop_back(); }
  ManagedNode(const ManagedNode&) = delete;
  ManagedNode& operator=(const ManagedNode&) = delete;

private:
  NameManager& FManager;
};

// Stand-in descriptors with the names of the real kinds, so that the factory and the lists can be
// exercised by name.
inline constexpr TClassDescriptor StubStraightInfo{"TStraightConstraint", &TPointsConstraint::ClassInfo};
inline constexpr TClassDescriptor StubBlendInfo{"TBlendConstraint", &TPointsConstraint::ClassInfo};
inline constexpr TClassDescriptor StubKnuckleInfo{"TKnuckleConstraint", &TPointsConstraint::ClassInfo};
inline constexpr TClassDescriptor StubOffsetInfo{"TOffsetConstraint", &TCurveConstraint::ClassInfo};
inline constexpr TClassDescriptor StubPlaneInfo{"TPlaneConstraint", &TCurveConstraint::ClassInfo};

// Every stand-in logs its ConstrainPoints calls here.
inline std::vector<std::string>& ConstrainLog() {
  static std::vector<std::string> Log;
  return Log;
}

// A range kind: interior points hidden, follows insertions before it, mirrors on reversal, and
// puts its interior points on the chord between its end points.
class StubRangeConstraint : public TPointsConstraint {
public:
  StubRangeConstraint(const TClassDescriptor& AInfo, int AWeight) : FInfo(AInfo), FWeight(AWeight) {}
  const TClassDescriptor& ClassType() const override { return FInfo; }
  int First = -1, Last = -1;
  int FirstIndex() const override { return First; }
  int LastIndex() const override { return Last; }
  int SortWeight() const override { return FWeight; }
  bool PointVisible(int Index) const override { return Index <= First || Index >= Last; }
  void Assign(const TConstraint& A) override {
    const auto& Other = static_cast<const StubRangeConstraint&>(A);
    First = Other.First;
    Last = Other.Last;
  }
  void WriteDataToFile(std::ostream& F) const override {
    F << " FirstIndex=" << First << "\n LastIndex=" << Last << '\n';
  }
  void ReadDataFromFile(std::istream& F) override {
    if (!TryBlockInteger(BlockFieldValue(ReadBlockLine(F)), First) ||
        !TryBlockInteger(BlockFieldValue(ReadBlockLine(F)), Last))
      throw EReadError("Stub range - bad index");
  }
  void HandleMessage(TNodeMessage& M) override {
    if (M.Sender != Curve() || !M.InheritsFrom(TWiroCurveInsertPointMessage::ClassInfo)) return;
    const int Index = static_cast<TWiroCurveInsertPointMessage&>(M).Index;
    if (Index <= First) ++First;
    if (Index <= Last) ++Last;
  }
  void ReversePointOrder() override {
    const int N = Curve()->Count();
    const int F = N - 1 - Last, L = N - 1 - First;
    First = F;
    Last = L;
  }
  void ConstrainPoints() override {
    ConstrainLog().push_back(ClassName());
    TWiroCurve* C = Curve();
    if (First < 0 || Last >= C->Count() || Last - First < 2) return;
    const TRPoint &P = *C->GetPoint(First), &Q = *C->GetPoint(Last);
    for (int I = First + 1; I < Last; ++I) {
      const double S = double(I - First) / (Last - First);
      C->GetPoint(I)->XYZ(P.X + S * (Q.X - P.X), P.Y + S * (Q.Y - P.Y), P.Z + S * (Q.Z - P.Z));
    }
  }

private:
  const TClassDescriptor& FInfo;
  int FWeight;
};

// A whole-curve kind; the plane stand-in flattens the curve onto Z = 0.
class StubPlaneConstraint : public TCurveConstraint {
public:
  const TClassDescriptor& ClassType() const override { return StubPlaneInfo; }
  int SortWeight() const override { return 2; }
  void ConstrainPoints() override {
    ConstrainLog().push_back(ClassName());
    for (int I = 0; I < Curve()->Count(); ++I) Curve()->GetPoint(I)->Z = 0;
  }
};

// The offset stand-in references another curve by name: its reference forwards the referenced
// curve's messages to the constrained curve (so that it follows point insertions and deletions),
// and the constraint deletes itself when the referenced curve goes.
class StubOffsetConstraint : public TCurveConstraint {
public:
  explicit StubOffsetConstraint(TWiroCurve* AOwner) : FReference(std::make_unique<TNodeReference>(AOwner)) {
    FReference->SetOnMessage([this](TNodeMessage& M) {
      TWiroCurve* Own = Curve();
      if (!Own) return;
      if (M.InheritsFrom(TDeleteNodeMessage::ClassInfo))
        Owner()->Delete(this);
      else
        Own->HandleMessage(M);
    });
  }
  const TClassDescriptor& ClassType() const override { return StubOffsetInfo; }
  int SortWeight() const override { return 1; }
  TNodeReference& Reference() { return *FReference; }
  void Assign(const TConstraint& A) override {
    FReference->SetName(const_cast<StubOffsetConstraint&>(static_cast<const StubOffsetConstraint&>(A)).FReference->Name());
  }
  void WriteDataToFile(std::ostream& F) const override { F << " Curve=" << FReference->Name() << '\n'; }
  void ReadDataFromFile(std::istream& F) override { FReference->SetName(BlockFieldText(ReadBlockLine(F))); }
  void ConstrainPoints() override { ConstrainLog().push_back(ClassName()); }

private:
  std::unique_ptr<TNodeReference> FReference;
};

template <typename Make>
class StubKind : public TCurveConstraintClass {
public:
  StubKind(const TClassDescriptor& AInfo, Make AMake) : TCurveConstraintClass(AInfo), FMake(AMake) {}
  std::unique_ptr<TConstraint> Create(TWiroCurve* AOwner) const override { return FMake(AOwner); }

private:
  Make FMake;
};

// Registers the five stand-in kinds for the lifetime of a test.
class StubKinds {
public:
  StubKinds() {
    ConstrainLog().clear();
    Add(StubStraightInfo, [](TWiroCurve*) -> std::unique_ptr<TConstraint> {
      return std::make_unique<StubRangeConstraint>(StubStraightInfo, 5);
    });
    Add(StubBlendInfo, [](TWiroCurve*) -> std::unique_ptr<TConstraint> {
      return std::make_unique<StubRangeConstraint>(StubBlendInfo, 6);
    });
    Add(StubKnuckleInfo, [](TWiroCurve*) -> std::unique_ptr<TConstraint> {
      return std::make_unique<StubRangeConstraint>(StubKnuckleInfo, 4);
    });
    Add(StubOffsetInfo, [](TWiroCurve* Owner) -> std::unique_ptr<TConstraint> {
      return std::make_unique<StubOffsetConstraint>(Owner);
    });
    Add(StubPlaneInfo, [](TWiroCurve*) -> std::unique_ptr<TConstraint> { return std::make_unique<StubPlaneConstraint>(); });
  }

private:
  using MakeFn = std::unique_ptr<TConstraint> (*)(TWiroCurve*);
  void Add(const TClassDescriptor& Info, MakeFn Make) {
    FKinds.push_back(std::make_unique<StubKind<MakeFn>>(Info, Make));
    FRegistrations.push_back(std::make_unique<TConstraintKindRegistration>(*FKinds.back()));
  }
  std::vector<std::unique_ptr<TConstraintClass>> FKinds;
  std::vector<std::unique_ptr<TConstraintKindRegistration>> FRegistrations;
};

} // namespace hulvane::testing
