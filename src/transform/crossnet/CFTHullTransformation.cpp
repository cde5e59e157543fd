#include "transform/crossnet/CFTHullTransformation.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "crossnet/entities/CNManager.h"
#include "crossnet/entities/CNSurfaceCombination.h"
#include "crossnet/entities/CNTopologyErrors.h"
#include "crossnet/entities/GCNCurve.h"
#include "crossnet/entities/GCNSurface.h"
#include "crossnet/entities/GCNSurfaceGroup.h"
#include "crossnet/network/CrossnetConstraints.h"
#include "crossnet/network/CrossnetOptions.h"
#include "crossnet/network/CrossnetReferencePoints.h"
#include "crossnet/surface/CNSurface.h"
#include "foundation/ApplicationSettings.h"
#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/RunTimeType.h"
#include "foundation/VectorArithmetic.h"
#include "hullgen/monohull/MonohullTopology.h"
#include "hydrostatics/SectionsSummary.h"
#include "hydrostatics/representation/HullRepresentation.h"
#include "model/Geometry.h"
#include "model/GeometryList.h"
#include "model/TrackInfo.h"
#include "transform/VariationReach.h"
#include "transform/crossnet/CFTParallelMiddleBody.h"
#include "transform/crossnet/CFTTransformation.h"

namespace hulvane {

namespace {

constexpr double Scale = 1e4;
// Closer than this, two unconnected curves of a hull have crossed.
constexpr double CrossingDistance = 0.01;

// The value times 10^4 rounded to the nearest integer, ties to even.
int32_t Stored(double AValue) { return static_cast<int32_t>(std::nearbyint(AValue * Scale)); }

template <class E>
void ReadRule(const TApplicationSettingsGroup& AGroup, const char* AName, E& ARule, int ACount) {
  const int32_t V = AGroup.ReadInteger(AName, static_cast<int32_t>(ARule));
  if (V >= 0 && V < ACount) ARule = static_cast<E>(V);
}

} // namespace

void TCFTTransformationSettings::Read(const TApplicationSettingsGroup& AGroup) {
  DisplacementTolerance = AGroup.ReadInteger("DisplacementTolerance", Stored(DisplacementTolerance)) / Scale;
  CBTolerance = AGroup.ReadInteger("CBTolerance", Stored(CBTolerance)) / Scale;
  LCBTolerance = AGroup.ReadInteger("LCBTolerance", Stored(LCBTolerance)) / Scale;
  ReadRule(AGroup, "DisplacementToleranceRule", VolumetricToleranceRule, 2);
  ReadRule(AGroup, "DeckTransformationRule", DeckTransformationRule, 3);
  ReadRule(AGroup, "EndTransformationRule", EndsTransformationRule, 2);
}

void TCFTTransformationSettings::Write(TApplicationSettingsGroup& AGroup) const {
  AGroup.WriteInteger("DisplacementTolerance", Stored(DisplacementTolerance));
  AGroup.WriteInteger("CBTolerance", Stored(CBTolerance));
  AGroup.WriteInteger("LCBTolerance", Stored(LCBTolerance));
  AGroup.WriteInteger("DisplacementToleranceRule", VolumetricToleranceRule);
  AGroup.WriteInteger("DeckTransformationRule", DeckTransformationRule);
  AGroup.WriteInteger("EndTransformationRule", EndsTransformationRule);
}

namespace {

std::string& SettingsFileName() {
  static std::string Name;
  return Name;
}

TApplicationSettings OpenSettings() {
  return SettingsFileName().empty() ? TApplicationSettings() : TApplicationSettings(SettingsFileName());
}

} // namespace

void TCFTTransformationSettings::SetFileName(const std::string& AFileName) { SettingsFileName() = AFileName; }

void TCFTTransformationSettings::Load() {
  TApplicationSettings Store = OpenSettings();
  if (const TApplicationSettingsGroup* G = Store.Database().GetGroupByName(GroupName)) Read(*G);
}

void TCFTTransformationSettings::Save() const {
  TApplicationSettings Store = OpenSettings();
  Write(Store.Database().FindOrAddGroup(GroupName));
  Store.Save();
}

// --- the transformation

bool TCFTHullTransformation::IsTransformable(const TGeometryList& AList) {
  int Surfaces = 0, Groups = 0;
  for (int I = 0; I < AList.Count(); ++I) {
    TGeometry* G = AList.GetObject(I);
    if (!G->Selected()) continue;
    if (dynamic_cast<TGeoCNSurface*>(G) != nullptr) ++Surfaces;
    if (dynamic_cast<TGeoCNSurfaceGroup*>(G) != nullptr) ++Groups;
  }
  return (Surfaces > 0 && Groups == 0) || (Surfaces == 0 && Groups == 1);
}

TCFTHullTransformation::TCFTHullTransformation(TGeometryList& AList)
    : FList(AList), FTransformation(std::make_unique<TCFTTransformationManager>()) {
  if (!IsTransformable(AList)) throw Exception("The selection holds no Crossnet hull to transform");
  for (int I = 0; I < AList.Count(); ++I) {
    TGeometry* G = AList.GetObject(I);
    if (!G->Selected()) continue;
    if (FHullName.empty()) FHullName = G->GetName();
    if (auto* S = dynamic_cast<TGeoCNSurface*>(G)) {
      FOriginalSurfaces.Add(&S->Surface());
      FDraught = S->GetDesignDraught();
    } else if (auto* Group = dynamic_cast<TGeoCNSurfaceGroup*>(G)) {
      TCNNodeReferences& Members = *Group->Members();
      for (int J = 0; J < Members.Count(); ++J)
        if (TCNNode* N = Members.GetNode(J)) FOriginalSurfaces.Add(N);
      FDraught = Group->GetDesignDraught();
    }
  }
  // Drawing the states' contours must not change the document: stations it does not hold yet
  // are not made for the drawing (that entity would also stay behind outside the undo history).
  FTransformation->OnRequestContours = [this](THullRepresentation*, TContours*& AContours) {
    AContours = FList.FindContours();
  };
  if (!FTransformation->Initialise(FOriginalSurfaces, &MakeFormTopology<TCNMonohullTopology>, FDraught))
    throw Exception("The Crossnet hull could not be copied for its transformation");
  FCarries.push_back({{}, [](const TMVector& V) { return V; }, {}, false});
  for (const auto& [Pair, Where] : NearMisses()) FOriginalNearMisses.insert(Pair);
  for (const auto& [Curve, What] : LeftOutPieces()) FOriginalLeftOut.insert(Curve);
  TCNNodes& Nodes = FTransformation->CurrentState()->Nodes();
  for (int I = 0; I < Nodes.Count(); ++I)
    if (auto* C = dynamic_cast<TCNCurve*>(Nodes.GetNode(I))) {
      FOriginalCurves.insert(CFTBaseName(C->Name()));
      if (C->Count() >= 2) FOriginalRuns[CFTBaseName(C->Name())] = C->Last()->Position().X - C->First()->Position().X;
    }
  RecordDependentCurves();
}

// The document's curves that are not part of the hull but hang on it by beads (sections or flats
// tied to its deck or stem) are not copied into the states: a merge back changes their hosts
// under them, each bead finds itself again on its host from where it sat, and the curve's free
// points follow their beads elastically. That search is a closest point and the elastic step
// is not its own inverse: over a host lengthened and then given back as it was, a deck bead at
// X 70 came back at 69.962 and the points beside it off theirs. A curve whose hosts a state gives
// back exactly as they were when the transformation started comes back as it was then.
void TCFTHullTransformation::RecordDependentCurves() {
  TCNNodeList Hull;
  for (int I = 0; I < FOriginalSurfaces.Count(); ++I) {
    TCNNode* N = FOriginalSurfaces.GetNode(I);
    if (!Hull.Contains(N)) Hull.Add(N);
    TCNNodeList Ancestors;
    N->CollectAncestors(Ancestors);
    for (int J = 0; J < Ancestors.Count(); ++J)
      if (!Hull.Contains(Ancestors.GetNode(J))) Hull.Add(Ancestors.GetNode(J));
  }
  // The hull's extent, grown by a hundredth of its diagonal: a curve without ties that reaches
  // into it hangs on the hull by its place alone.
  TMaxMin Reach;
  for (int I = 0; I < Hull.Count(); ++I)
    if (auto* C = dynamic_cast<TCNCurve*>(Hull.GetNode(I)))
      for (int J = 0; J < C->Count(); ++J) Reach.Add(C->GetPoint(J)->Position());
  if (!Reach.Unassigned()) InflateMaxMin(Reach, 0.01 * vecmath::Len(Reach.Extents()));
  const auto OnHull = [&Reach](const TMVector& P) { return VectorInMaxMin(P, Reach); };
  for (int I = 0; I < FList.Count(); ++I) {
    auto* G = dynamic_cast<TGeoCNCurve*>(FList.GetObject(I));
    if (G == nullptr || Hull.Contains(&G->CNCurve())) continue;
    TCNCurve& C = G->CNCurve();
    bool Tied = false, Reaches = false;
    for (int J = 0; J < C.Count(); ++J) {
      Tied = Tied || C.GetPoint(J)->InheritsFrom(TCNReferencePoint::ClassInfo);
      Reaches = Reaches || OnHull(C.GetPoint(J)->Position());
    }
    if (!Tied && Reaches) FLooseCurves.push_back(G->SerialId());
    TDependentCurve D{G->SerialId(), {}, {}, {}, {}, std::make_shared<TCNCurve>(), false};
    D.Shape->SetCurveOptions(C.CurveOptions());
    D.Shape->Constraints().Assign(C.Constraints());
    for (int J = 0; J < C.Count(); ++J) {
      D.Points.push_back(C.GetPoint(J)->Position());
      D.Ties.push_back(C.GetPoint(J)->InheritsFrom(TCNReferencePoint::ClassInfo));
      if (auto* Vertex = dynamic_cast<TCNPointIndexReference*>(C.GetPoint(J)))
        if (TCNCurve* Host = Vertex->ReferencedCurve(); Host != nullptr && Hull.Contains(Host))
          D.Vertices.push_back({J, Host->Name(), Vertex->PointIndex()});
      auto* Bead = dynamic_cast<TCNBead*>(C.GetPoint(J));
      TCNCurve* Host = Bead != nullptr ? Bead->ReferencedCurve() : nullptr;
      if (Host == nullptr || !Hull.Contains(Host) || !Host->ValidBeadAddress(Bead->BeadAddress())) continue;
      TDependentBead B{J, Host->Name(), Bead->BeadAddress(), {}};
      for (int K = 0; K < Host->Count(); ++K) B.HostPoints.push_back(Host->GetPoint(K)->Position());
      D.Beads.push_back(std::move(B));
    }
    if (!D.Beads.empty() || !D.Vertices.empty()) FDependentCurves.push_back(std::move(D));
  }
}

bool TCFTHullTransformation::ResetDependentShape(TDependentCurve& AD, TCNCurve& ACurve) {
  AD.Edited = false;
  const TCNElasticOff Elastic;
  int Ties = 0;
  for (int J = 0; J < ACurve.Count(); ++J) Ties += ACurve.GetPoint(J)->InheritsFrom(TCNReferencePoint::ClassInfo);
  if (Ties != std::count(AD.Ties.begin(), AD.Ties.end(), true)) return false;
  // Its own points go, its ties stay in their order, and its own points come back between them.
  for (int J = ACurve.Count() - 1; J >= 0; --J)
    if (!ACurve.GetPoint(J)->InheritsFrom(TCNReferencePoint::ClassInfo)) ACurve.Delete(J);
  for (size_t J = 0; J < AD.Ties.size(); ++J)
    if (!AD.Ties[J]) ACurve.Insert(static_cast<int>(J), AD.Points[J]);
  ACurve.Constraints().Assign(AD.Shape->Constraints());
  ACurve.SetCurveOptions(AD.Shape->CurveOptions());
  return true;
}

void TCFTHullTransformation::RestoreDependentCurves(TCFTTransformationState& AState) {
  TCNNodes& Nodes = AState.Nodes();
  FRestoredCurves.clear();
  const auto HostRestored = [&](const TDependentBead& B) {
    for (int I = 0; I < Nodes.Count(); ++I) {
      auto* C = dynamic_cast<TCNCurve*>(Nodes.GetNode(I));
      if (C == nullptr || CFTBaseName(C->Name()) != B.Host) continue;
      if (C->Count() != static_cast<int>(B.HostPoints.size())) return false;
      for (int K = 0; K < C->Count(); ++K)
        if (!VectorsEqual(C->GetPoint(K)->Position(), B.HostPoints[size_t(K)], 1e-9)) return false;
      return true;
    }
    return false;
  };
  for (TDependentCurve& D : FDependentCurves) {
    auto* G = dynamic_cast<TGeoCNCurve*>(FList.FindBySerialId(D.Entity));
    if (G == nullptr) continue;
    // Moved by its hosts or given back, the curve returns with the merge's undo.
    G->ModifyUndo();
    // A body an earlier merge cut it for is not in this state's hull unless the carry cuts it again.
    if (D.Edited && !ResetDependentShape(D, G->CNCurve())) continue;
    if (G->CNCurve().Count() != static_cast<int>(D.Points.size())) continue;
    TCNCurve& C = G->CNCurve();
    const bool Restored = std::all_of(D.Beads.begin(), D.Beads.end(), [&](const TDependentBead& B) {
      auto* Bead = dynamic_cast<TCNBead*>(C.GetPoint(B.Index));
      return Bead != nullptr && Bead->ReferencedCurve() != nullptr && Bead->ReferencedCurve()->Name() == B.Host &&
             HostRestored(B);
    });
    if (!Restored) continue;
    FRestoredCurves.insert(D.Entity);
    for (const TDependentBead& B : D.Beads) static_cast<TCNBead*>(C.GetPoint(B.Index))->GiveBeadAddress(B.Address);
    // The free points where they were: with them set, the beads' return moves no point
    // elastically.
    for (int J = 0; J < C.Count(); ++J) {
      TCNPoint* P = C.GetPoint(J);
      if (!P->InheritsFrom(TCNReferencePoint::ClassInfo) && !SameVector(P->Position(), D.Points[size_t(J)]))
        P->SetPosition(D.Points[size_t(J)]);
    }
    G->GeometryChange(false);
  }
}
TCFTHullTransformation::~TCFTHullTransformation() = default;

void TCFTHullTransformation::Changed() {
  if (OnChange) OnChange();
}

void TCFTHullTransformation::SetCurrentStateIndex(int Value) {
  if (Value == CurrentStateIndex() || Value < 0 || Value >= StateCount()) return;
  FTransformation->SetCurrentStateIndex(Value);
  Changed();
}

std::string TCFTHullTransformation::CurrentStateName() { return StateName(CurrentStateIndex()); }

std::string TCFTHullTransformation::StateName(int AIndex) {
  if (AIndex < 0 || AIndex >= StateCount()) return {};
  return FTransformation->States().GetState(AIndex)->Name();
}

bool TCFTHullTransformation::HasParameter(const std::string& AName) {
  TCFTParameters* Set = FTransformation->Parameters();
  return Set != nullptr && Set->GetParameterByName(AName) != nullptr;
}

bool TCFTHullTransformation::CanChangeParameter(const std::string& AName) {
  TCFTParameters* Set = FTransformation->Parameters();
  TCFTParameter* P = Set != nullptr ? Set->GetParameterByName(AName) : nullptr;
  return P != nullptr && P->CanChange();
}

double TCFTHullTransformation::Parameter(const std::string& AName) {
  TCFTParameters* Set = FTransformation->Parameters();
  TCFTParameter* P = Set != nullptr ? Set->GetParameterByName(AName) : nullptr;
  if (P == nullptr) throw Exception("No transformation parameter " + AName);
  return P->Value();
}

TCNMonohullTopology* TCFTHullTransformation::Monohull() {
  return dynamic_cast<TCNMonohullTopology*>(FTransformation->FormTopology());
}

bool TCFTHullTransformation::IsMonohull() { return Monohull() != nullptr; }

bool TCFTHullTransformation::HasParallelMiddleBody() {
  TCNMonohullTopology* T = Monohull();
  return T != nullptr && T->HasParallelMiddleBody();
}

namespace {

// The dimensions that only a positive value can have.
bool MustBePositive(const std::string& AName) {
  for (const char* Name : {"PMB", "LOA", "LBP", "BMax", "Depth", "Draught"})
    if (SameText(AName, Name)) return true;
  return false;
}

} // namespace

bool TCFTHullTransformation::ChangeParameter(const std::string& AParameter, double AValue) {
  TCFTParameters* Set = FTransformation->Parameters();
  TCFTParameter* P = Set != nullptr ? Set->GetParameterByName(AParameter) : nullptr;
  if (P == nullptr) return false;
  if (!std::isfinite(AValue)) throw Exception("The value of " + AParameter + " is not a number");
  if (SameText(AParameter, "PMB") && !(AValue > 0))
    throw Exception(Format("The length of the parallel middle body must be greater than 0 (%0.3f asked)", AValue));
  if (MustBePositive(AParameter) && !(AValue > 0))
    throw Exception(Format("%s must be greater than 0 (%0.3f asked)", AParameter, AValue));
  const std::string Operation = Format("Change of %s to %0.3f", AParameter, AValue);
  Checked(Operation, [&] {
    P->SetValue(AValue);
    FTransformation->UpdateFromParameters();
    Changed();
  });
  return true;
}

void TCFTHullTransformation::RunChange(const std::function<void()>& AStep, const std::function<std::string()>& AName,
                                       bool ANewTopology) {
  Checked(AName(), [&] {
    FTransformation->BeginTransformation();
    try {
      AStep();
    } catch (...) {
      FTransformation->AbandonTransformation();
      Changed();
      throw;
    }
    FTransformation->EndTransformation(AName());
    // A hull whose form changed (a body added or taken away) has other parameters than the one
    // it came from: those of its new form are offered.
    if (ANewTopology) FTransformation->CurrentState()->InitialiseParameters();
    Changed();
  });
}

// Near misses between curves, by the base names of the two curves; a near miss the hull had when
// the transformation started is its own and no fault of a change.
std::map<std::string, TMVector> TCFTHullTransformation::NearMisses() {
  std::map<std::string, TMVector> Result;
  TCFTTransformationState* State = FTransformation->CurrentState();
  if (State == nullptr) return Result;
  TCNNodes& Nodes = State->Nodes();
  for (int I = 0; I < Nodes.Count(); ++I)
    if (auto* S = dynamic_cast<TCNSurface*>(Nodes.GetNode(I))) {
      TCNTopologyErrors Errors;
      Errors.Check(*S, TGeoCNSurface::TopologyTolerance);
      for (int K = 0; K < Errors.Count(); ++K) {
        const TCNTopologyErrorLocation* E = Errors.GetError(K);
        // Curves that pass within a centimetre of each other without meeting have crossed: the
        // wider warnings of the surface are the designer's to judge.
        if (E->Distance() > CrossingDistance * CrossingDistance) continue;
        std::string A = CFTBaseName(E->Curve1()->Name()), B = CFTBaseName(E->Curve2()->Name());
        if (B < A) std::swap(A, B);
        Result.emplace(A + " and " + B, E->Position());
      }
    }
  return Result;
}

// The pieces of the hull's curves that its surface left out, by the curve's base name (a surface
// that could not be made at all by its own), each with what is wrong.
std::map<std::string, std::string> TCFTHullTransformation::LeftOutPieces() {
  std::map<std::string, std::string> Result;
  TCFTTransformationState* State = FTransformation->CurrentState();
  if (State == nullptr || State->Store() == nullptr) return Result;
  TTrackInfo& Info = State->Store()->Info();
  TCNNodes& Nodes = State->Nodes();
  const std::string Ignored = " ignored between ";
  for (int I = 0; I < Nodes.Count(); ++I) {
    auto* S = dynamic_cast<TCNSurface*>(Nodes.GetNode(I));
    TObjectInfo* Messages = S != nullptr ? Info.GetObjectByReference(S) : nullptr;
    if (Messages == nullptr) continue;
    for (int K = 0; K < Messages->Count(); ++K) {
      const std::string& Caption = Messages->GetItem(K)->Caption();
      const size_t At = Caption.find(Ignored);
      if (At != std::string::npos) {
        const std::string Curve = CFTBaseName(Caption.substr(0, At));
        Result.emplace(Curve, "its surface leaves out " + Curve + " between " + Caption.substr(At + Ignored.size()));
      } else if (Caption.rfind("Atleast three", 0) == 0 || Caption == "Waggenspack Failed") {
        Result.emplace("surface " + CFTBaseName(S->Name()), "its surface could not be made: " + Caption);
      }
    }
  }
  return Result;
}

// A transformation moves points, and nothing stops it from moving them past one another: a body
// longer than the hull, an end shifted further than it is long or a negative body leave a hull
// that folds over itself. Such a hull still has a volume; what gives it away is a section area
// below zero, more volume than the prism of its largest section (Cp above 1), body ends that
// crossed or left the hull, or curves that came apart.
std::string TCFTHullTransformation::StateFault() {
  TCFTTransformationState* State = FTransformation->CurrentState();
  THullRepresentation* R = State != nullptr ? State->Representation() : nullptr;
  if (R == nullptr) return "the hull has no surface";
  const THydrostaticsSummary H = R->Hydrostatics();
  if (!std::isfinite(H.Volume) || !(H.Volume > 0)) return Format("its volume is %0.3f", H.Volume);
  TSectionsSummary* Sections = R->SectionArea();
  if (Sections == nullptr || Sections->Count() == 0) return "its sections cannot be measured";
  double MaxArea = 0;
  for (int I = 0; I < Sections->Count(); ++I) {
    const TSectionSummary& S = *Sections->GetSection(I);
    if (!std::isfinite(S.Area)) return Format("its section at X %0.3f cannot be measured", S.X);
    MaxArea = std::max(MaxArea, S.Area);
    if (I > 0 && S.X < Sections->GetSection(I - 1)->X - 1e-9)
      return Format("its stations are out of order at X %0.3f", S.X);
  }
  for (int I = 0; I < Sections->Count(); ++I) {
    const TSectionSummary& S = *Sections->GetSection(I);
    if (S.Area < -1e-6 * std::max(MaxArea, 1.0))
      return Format("its section at X %0.3f has a negative area (%0.3f)", S.X, S.Area);
  }
  const double Length = H.MaxX - H.MinX;
  if (MaxArea > 0 && Length > 0) {
    const double Cp = H.Volume / (MaxArea * Length);
    if (Cp > 1.001) return Format("it folds over itself (Cp %0.3f)", Cp);
  }
  if (HasParameter("PMBA") && HasParameter("PMBF")) {
    TCFTParameters* Set = FTransformation->Parameters();
    TCFTParameter* A = Set->GetParameterByName("PMBA");
    TCFTParameter* F = Set->GetParameterByName("PMBF");
    if (A->Valid() && F->Valid()) {
      const double XA = A->Value(), XF = F->Value();
      if (!(XF > XA + 1e-6))
        return Format("the ends of its parallel middle body have crossed (aft %0.3f, forward %0.3f)", XA, XF);
      const double Tolerance = 1e-3;
      if (XA < H.MinX - Tolerance || XF > H.MaxX + Tolerance)
        return Format("its parallel middle body (X %0.3f to %0.3f) reaches outside its ends (X %0.3f to %0.3f)", XA,
                      XF, H.MinX, H.MaxX);
    }
  }
  // A curve moved past the curves it met (a body's end beyond the stern) is left out of the surface,
  // with the faces it bounded: the hull is broken although it still has a volume.
  for (const auto& [Curve, What] : LeftOutPieces())
    if (FOriginalLeftOut.count(Curve) == 0) return What;
  // A curve that ran a good way aft (or forward) from its first point to its last and now runs
  // the other way was turned over by the change: a body's aft end moved behind the stern drags
  // the stern's curves through themselves, the hull folds although its faces may still close.
  {
    const double Least = 0.05 * (H.MaxX - H.MinX);
    TCNNodes& Nodes = State->Nodes();
    for (int I = 0; I < Nodes.Count(); ++I) {
      auto* C = dynamic_cast<TCNCurve*>(Nodes.GetNode(I));
      if (C == nullptr || C->Count() < 2) continue;
      const auto Run = FOriginalRuns.find(CFTBaseName(C->Name()));
      if (Run == FOriginalRuns.end() || std::fabs(Run->second) < Least) continue;
      const double Now = C->Last()->Position().X - C->First()->Position().X;
      if (Now * Run->second < 0)
        return Format("its curve %s is turned over (from X %0.3f to %0.3f, it ran %0.3f along X)",
                      CFTBaseName(C->Name()), C->First()->Position().X, C->Last()->Position().X, Run->second);
    }
  }
  // Curves that now pass each other without meeting: the hull folded or came apart. Curves a change
  // made (the sections of a new body) have nothing to be compared with.
  for (const auto& [Pair, Where] : NearMisses()) {
    if (FOriginalNearMisses.count(Pair) > 0) continue;
    const size_t And = Pair.find(" and ");
    if (FOriginalCurves.count(Pair.substr(0, And)) == 0 || FOriginalCurves.count(Pair.substr(And + 5)) == 0) continue;
    return Format("its curves %s cross without being connected (at X %0.3f, Y %0.3f, Z %0.3f)", Pair, Where.X,
                  Where.Y, Where.Z);
  }
  return {};
}

void TCFTHullTransformation::DropStatesAfter(int APrevious) {
  if (CurrentStateIndex() == APrevious && StateCount() == APrevious + 1) return;
  FTransformation->States().Delete(APrevious + 1);
  if (CurrentStateIndex() != APrevious) FTransformation->SetCurrentStateIndex(APrevious);
  if (TCFTParameters* Set = FTransformation->Parameters()) Set->Recalculate();
  Changed();
}

void TCFTHullTransformation::Checked(const std::string& AOperation, const std::function<void()>& AChange,
                                     const std::function<std::string()>& ATargetFault,
                                     const std::function<std::string(const std::string&)>& ATranslate,
                                     const std::function<std::string(const std::string&)>& AStateFault) {
  const int Previous = CurrentStateIndex();
  try {
    AChange();
  } catch (const std::exception& E) {
    FPendingCarry = nullptr;
    if (CurrentStateIndex() != Previous) DropStatesAfter(Previous);
    if (ATranslate) throw Exception(ATranslate(E.what()));
    throw;
  }
  // A change that made nothing has nothing to check.
  if (CurrentStateIndex() == Previous) {
    FPendingCarry = nullptr;
    return;
  }
  std::string Fault = StateFault();
  if (!Fault.empty())
    Fault = AStateFault ? AStateFault(Fault) : CFTBaseName(AOperation) + " was refused: " + Fault;
  else if (ATargetFault)
    Fault = ATargetFault();
  if (Fault.empty()) {
    PushCarry(Previous, FPendingCarry);
    FPendingCarry = nullptr;
    return;
  }
  FPendingCarry = nullptr;
  DropStatesAfter(Previous);
  throw Exception(Fault);
}

void TCFTHullTransformation::PushCarry(int APrevious, const std::function<void(TCarry&)>& ACarry) {
  if (APrevious < 0 || APrevious >= static_cast<int>(FCarries.size())) {
    FCarries.clear();
    return;
  }
  TCarry Carry = FCarries[size_t(APrevious)];
  if (ACarry) {
    ACarry(Carry);
  } else {
    if (Carry.Function) Carry.KnownState = APrevious;
    Carry.Function = nullptr;
  }
  FCarries.resize(size_t(APrevious) + 1);
  FCarries.push_back(std::move(Carry));
}

namespace {

// Every curve's points of the nodes, by base name.
std::map<std::string, std::vector<TMVector>> CurvePoints(TCNNodes& ANodes) {
  std::map<std::string, std::vector<TMVector>> Result;
  for (int I = 0; I < ANodes.Count(); ++I)
    if (auto* C = dynamic_cast<TCNCurve*>(ANodes.GetNode(I))) {
      std::vector<TMVector>& Points = Result[CFTBaseName(C->Name())];
      for (int J = 0; J < C->Count(); ++J) Points.push_back(C->GetPoint(J)->Position());
    }
  return Result;
}

// Where each point of the curve before went in the curve after, the function taking it there:
// points are matched in order, a point after with no point before is one inserted, a point
// before with none after (-1) one removed.
std::vector<int> Align(const std::vector<TMVector>& ABefore, const std::vector<TMVector>& AAfter,
                       const TTransformationFunction& AFunction) {
  std::vector<int> Map(ABefore.size(), -1);
  size_t J = 0;
  for (size_t I = 0; I < ABefore.size(); ++I) {
    const TMVector P = AFunction(ABefore[I]);
    size_t K = J;
    while (K < AAfter.size() && !VectorsEqual(AAfter[K], P, 1e-3)) ++K;
    if (K < AAfter.size()) {
      Map[I] = static_cast<int>(K);
      J = K + 1;
    }
  }
  return Map;
}

// The move of the place on the hull where a free point of a hanging curve lies on one of the
// hull's curves as it was (ABefore): the same place on the same curve now (ANow); false when the
// point lies on none of them, or the curve came apart from the one it was.
bool HullCurveMove(TCNNodes& ABefore, const std::map<std::string, TCNCurve*>& ANow, const TMVector& APoint,
                   TMVector& AMove) {
  constexpr double OnCurve = 1e-4;
  double Best = OnCurve;
  bool Found = false;
  for (int I = 0; I < ABefore.Count(); ++I) {
    auto* Before = dynamic_cast<TCNCurve*>(ABefore.GetNode(I));
    if (Before == nullptr || Before->Count() < 2) continue;
    const auto Now = ANow.find(CFTBaseName(Before->Name()));
    if (Now == ANow.end() || Now->second->Count() != Before->Count()) continue;
    const TCNBeadAddress Address = Before->F(APoint);
    if (!Before->ValidBeadAddress(Address) || !Now->second->ValidBeadAddress(Address)) continue;
    const TMVector Was = Before->F(Address);
    const double Distance = vecmath::Len(vecmath::Sub(Was, APoint));
    if (!(Distance <= Best)) continue;
    Best = Distance;
    AMove = vecmath::Sub(Now->second->F(Address), Was);
    Found = true;
  }
  return Found;
}

} // namespace

void TCFTHullTransformation::AddStep(TCarry& ACarry, const std::map<std::string, std::vector<TMVector>>& ABefore,
                                     const std::map<std::string, std::vector<TMVector>>& AAfter,
                                     const TTransformationFunction& AFunction, int ABody, double AX,
                                     double ALength) {
  // The steps tell where the known changes took the points; after a change of unknown function
  // (a variation, a parameter) a later step does not start from where they left them.
  if (ACarry.Function)
    ACarry.Steps.push_back({AFunction, ABody, AX, ALength});
  else
    ACarry.AfterUnknown = true;
  for (const auto& [Name, Before] : ABefore) {
    const auto After = AAfter.find(Name);
    if (After == AAfter.end() || After->second.size() == Before.size()) continue;
    const std::vector<int> Step = Align(Before, After->second, AFunction);
    auto [It, New] = ACarry.Indices.try_emplace(Name);
    if (New) {
      It->second.resize(Before.size());
      for (size_t I = 0; I < Before.size(); ++I) It->second[I] = static_cast<int>(I);
    }
    for (int& Index : It->second) Index = Index >= 0 && Index < static_cast<int>(Step.size()) ? Step[size_t(Index)] : -1;
  }
  if (ACarry.Function) {
    TTransformationFunction Earlier = ACarry.Function;
    ACarry.Function = [Earlier, AFunction](const TMVector& V) { return AFunction(Earlier(V)); };
  }
}

std::vector<TMVector> TCFTHullTransformation::CarriedPoints(const TCarry& ACarry, TCNCurve& ACurve,
                                                            const std::vector<TMVector>& AStart) {
  // The curve's own shape at the start, free of its ties and of a plane that would hold its
  // points where the plane was.
  TCNCurve Model;
  Model.SetCurveOptions(ACurve.CurveOptions());
  for (const TMVector& P : AStart) Model.Add(P);
  Model.Constraints().Assign(ACurve.Constraints());
  while (TCNPlaneConstraint* Plane = Model.Constraints().Plane()) Model.Constraints().Delete(Plane);
  // The curve passes through its ties: the model through the points they held.
  for (int J = 0; J < ACurve.Count() && J < Model.Count(); ++J)
    if (ACurve.GetPoint(J)->InheritsFrom(TCNReferencePoint::ClassInfo))
      TCNInterpolateConstraint::Class().AddConstraint(Model, J, true);
  for (const TCarryStep& Step : ACarry.Steps) {
    if (Step.Body > 0)
      CutHangingCurve(Model, ACurve, Step.X, Step.Length);
    else if (Step.Body < 0)
      JoinHangingCurve(Model, ACurve, Step.X, Step.X + Step.Length);
    else
      Model.Transform(Step.Function);
  }
  std::vector<TMVector> Result;
  for (int J = 0; J < Model.Count(); ++J) Result.push_back(Model.GetPoint(J)->Position());
  return Result;
}

void TCFTHullTransformation::CarryDependentCurves() {
  // Each point is placed where it goes: a bead placed must not drag the free points beside it
  // elastically after they were placed.
  const TCNElasticOff Elastic;
  const bool Known = CurrentStateIndex() < static_cast<int>(FCarries.size()) && FCarries.size() == size_t(StateCount());
  const TCarry* Carry = Known ? &FCarries[size_t(CurrentStateIndex())] : nullptr;
  std::string Moved, Following, Left;
  // The hull's curves as the merge left them, by base name.
  std::map<std::string, TCNCurve*> HullNow;
  if (TCFTTransformationState* State = FTransformation->CurrentState()) {
    TCNNodes& Nodes = State->Nodes();
    for (int I = 0; I < Nodes.Count(); ++I)
      if (auto* HC = dynamic_cast<TCNCurve*>(Nodes.GetNode(I))) HullNow.emplace(CFTBaseName(HC->Name()), HC);
  }
  for (TDependentCurve& D : FDependentCurves) {
    auto* G = dynamic_cast<TGeoCNCurve*>(FList.FindBySerialId(D.Entity));
    if (G == nullptr) continue;
    TCNCurve& C = G->CNCurve();
    if (C.Count() != static_cast<int>(D.Points.size())) continue;
    bool Changed = false;
    // The vertex each tie followed when the transformation started, wherever a change put it.
    for (const TDependentVertex& V : D.Vertices) {
      auto* Point = dynamic_cast<TCNPointIndexReference*>(C.GetPoint(V.Index));
      if (Point == nullptr || Point->ReferencedCurve() == nullptr || Point->ReferencedCurve()->Name() != V.Host) continue;
      int Index = V.HostIndex;
      if (Carry != nullptr)
        if (const auto It = Carry->Indices.find(V.Host); It != Carry->Indices.end())
          Index = V.HostIndex >= 0 && V.HostIndex < static_cast<int>(It->second.size()) ? It->second[size_t(V.HostIndex)] : -1;
      if (Index >= 0 && Index != Point->PointIndex()) {
        Point->SetPointIndex(Index);
        Changed = true;
      }
    }
    // The free points carried by the hull's own function, or left where they were.
    const bool Carried = Carry != nullptr && Carry->Function;
    // A change of unknown function after known ones (a body inserted, then lengthened by its
    // parameter or the hull varied): the curve first goes where the known steps took it, cut by
    // a body as the hull's curves were, and then follows its ties from there. It once started
    // again from the curve as the transformation found it, and came back uncut with its forward
    // piece stretched over the body. Known steps after the unknown change started from a hull
    // that is not known: the curve then follows its ties from where the transformation found it.
    const bool Prefix = !Carried && Carry != nullptr && !Carry->Steps.empty() && !Carry->AfterUnknown;
    // Where the function takes each point; a curve passing through the section where a body went
    // in (or out) is cut (or joined) as the hull's curves were, instead of stretched over the body
    // with its pieces distorted (a flat of side tied to the midship section and ending 15 either
    // side of it once ran 15 aft and 25 forward with no straight span along the body); a body put
    // in and taken out again gives it back as it was.
    std::vector<TMVector> Targets;
    if (Carried || Prefix) {
      const bool Bodies = std::any_of(Carry->Steps.begin(), Carry->Steps.end(),
                                      [](const TCarryStep& S) { return S.Body != 0; });
      if (Bodies) {
        Targets = CarriedPoints(*Carry, C, D.Points);
        const bool Edited = C.Count() != static_cast<int>(D.Points.size()) ||
                            C.Constraints().Count() != D.Shape->Constraints().Count() ||
                            !(C.CurveOptions() == D.Shape->CurveOptions());
        D.Edited = Edited;
        Changed = Changed || Edited;
      } else {
        for (const TMVector& P : D.Points) {
          TMVector V = P;
          if (Carried)
            V = Carry->Function(P);
          else
            for (const TCarryStep& Step : Carry->Steps) V = Step.Function(V);
          Targets.push_back(V);
        }
      }
      if (static_cast<int>(Targets.size()) != C.Count()) continue;
    }
    // Where each point was before the change of unknown function.
    const auto StartOf = [&](int J) -> const TMVector& { return Prefix ? Targets[size_t(J)] : D.Points[size_t(J)]; };
    // Where no function is known (a variation, an edit of the hull's points) the curve's own ties
    // tell how the hull moved under it: they settle on the merged hull first (a section kept in a
    // plane slides its beads back into it), and each free point goes as the ties went, the nearer
    // ones counting more. A section whose ends went from X 20 to 18.15 and 18.02 once kept its
    // middle at 20.
    std::vector<std::pair<TMVector, TMVector>> Ties;
    // The hull as it was where the curve's points start from: as the known steps left it, else as
    // the transformation found it.
    TCNNodes* ReferenceHull = nullptr;
    if (!Carried) {
      const int Reference = Prefix ? Carry->KnownState : 0;
      if (Reference >= 0 && Reference < StateCount())
        ReferenceHull = &FTransformation->States().GetState(Reference)->Nodes();
    }
    if (!Carried) {
      C.Update();
      bool TiesMoved = false;
      for (int J = 0; J < C.Count(); ++J) {
        TCNPoint* P = C.GetPoint(J);
        if (!P->InheritsFrom(TCNReferencePoint::ClassInfo)) continue;
        const TMVector& Start = StartOf(J);
        const TMVector Now = P->Position();
        Ties.emplace_back(Start, TMVector{Now.X - Start.X, Now.Y - Start.Y, Now.Z - Start.Z});
        TiesMoved = TiesMoved || !SameVector(Start, Now);
      }
      // A free point lying on one of the hull's curves is tied there by its place: it goes where
      // that curve took its place, and the other free points count it as they count the ties. A
      // flat tied only at a body's aft section, through the point where the body ends forward,
      // once moved whole with that tie when the body was lengthened by its parameter, its point
      // at the forward end left short of it.
      if (ReferenceHull != nullptr)
        for (int J = 0; J < C.Count(); ++J) {
          if (C.GetPoint(J)->InheritsFrom(TCNReferencePoint::ClassInfo)) continue;
          TMVector Move{0, 0, 0};
          if (!HullCurveMove(*ReferenceHull, HullNow, StartOf(J), Move)) continue;
          Ties.emplace_back(StartOf(J), Move);
          TiesMoved = TiesMoved || vecmath::Len(Move) > 1e-9;
        }
      if (!TiesMoved) Ties.clear();
    }
    const auto FollowTies = [&Ties](const TMVector& AStart) {
      double Weights = 0, X = 0, Y = 0, Z = 0;
      for (const auto& [Q, Move] : Ties) {
        const double DX = AStart.X - Q.X, DY = AStart.Y - Q.Y, DZ = AStart.Z - Q.Z;
        const double D2 = DX * DX + DY * DY + DZ * DZ;
        if (D2 < 1e-18) return TMVector{AStart.X + Move.X, AStart.Y + Move.Y, AStart.Z + Move.Z};
        Weights += 1 / D2;
        X += Move.X / D2;
        Y += Move.Y / D2;
        Z += Move.Z / D2;
      }
      return TMVector{AStart.X + X / Weights, AStart.Y + Y / Weights, AStart.Z + Z / Weights};
    };
    for (int J = 0; J < C.Count(); ++J) {
      TCNPoint* P = C.GetPoint(J);
      // A bead goes with the function too, onto its host that went the same way: a curve kept in
      // a plane through its bead takes the plane along (the bead was once found again in the old
      // plane, and a section's ends stayed behind while its middle moved).
      // A curve given back as it was keeps its beads at the addresses it got back.
      if (P->InheritsFrom(TCNReferencePoint::ClassInfo) &&
          !(Carried && P->InheritsFrom(TCNBead::ClassInfo) && FRestoredCurves.count(D.Entity) == 0))
        continue;
      const TMVector Target = Carried ? Targets[size_t(J)] : !Ties.empty() ? FollowTies(StartOf(J)) : StartOf(J);
      if (!SameVector(P->Position(), Target)) {
        P->SetPosition(Target);
        Changed = true;
      }
    }
    std::string& Names = Carried || (Prefix && Ties.empty()) ? Moved : !Ties.empty() ? Following : Left;
    Names += (Names.empty() ? "" : ", ") + G->GetName();
    if (Changed) {
      C.Update();
      G->GeometryChange(false);
    }
  }
  if (!Moved.empty()) Console().Writeln("Curves hanging on the hull moved with it: " + Moved);
  if (!Following.empty())
    Console().Writeln("Curves hanging on the hull moved their own points as their ties moved: " + Following);
  if (!Left.empty()) Console().Writeln("Curves hanging on the hull kept their own points where they were: " + Left);
  // A curve on the hull with nothing tying it there cannot tell how the hull moved under it: it
  // stays as it was, and the user is told it did not follow.
  std::string Loose;
  for (const uint64_t Id : FLooseCurves)
    if (TGeometry* G = FList.FindBySerialId(Id)) Loose += (Loose.empty() ? "" : ", ") + G->GetName();
  if (!Loose.empty())
    Console().Writeln("Information: Curves on the hull without a tie to it did not follow it and were left as they "
                      "were: " + Loose);
}

namespace {

// The selected points take the vector; false when none is selected.
bool TranslateSelectedPoints(TCFTTransformationPoints& APoints, const TMVector& ADelta) {
  bool Any = false;
  for (int I = 0; I < APoints.Count(); ++I)
    if (TCFTTransformationPoint* P = APoints.GetPoint(I); P->Selected()) {
      P->SetTransformation(ADelta);
      Any = true;
    }
  return Any;
}

} // namespace

bool TCFTHullTransformation::DragSelectedPoints(const TMVector& ADelta) {
  if (!FTransformation->Transformation()) return false;
  if (!TranslateSelectedPoints(FTransformation->Points(), ADelta)) return false;
  if (!FDragging) {
    FTransformation->BeginTransformation();
    FDragging = true;
  }
  try {
    FTransformation->Transform(*FTransformation->Transformation(), true);
  } catch (...) {
    FDragging = false;
    FTransformation->AbandonTransformation();
    Changed();
    throw;
  }
  return true;
}

bool TCFTHullTransformation::EndDrag(const TMVector& ADelta) {
  if (!FDragging) return false;
  FDragging = false;
  try {
    TranslateSelectedPoints(FTransformation->Points(), ADelta);
    FTransformation->Transform(*FTransformation->Transformation(), false);
  } catch (...) {
    FTransformation->AbandonTransformation();
    Changed();
    throw;
  }
  FTransformation->EndTransformation("Interactive Edit");
  PushCarry(CurrentStateIndex() - 1, nullptr);
  Changed();
  return true;
}

void TCFTHullTransformation::CheckCanCarry(double ADisplacement) {
  TCFTTransformationState* State = FTransformation->CurrentState();
  THullRepresentation* R = State != nullptr ? State->Representation() : nullptr;
  TSectionsSummary* Sections = R != nullptr ? R->SectionArea() : nullptr;
  if (Sections != nullptr) CheckVariationCanCarry(*R, *Sections, FHullName, ADisplacement);
}

std::string TCFTHullTransformation::HydrostaticsChangeName(double ANewDisplacement, double ANewLCB, double ANewPMB,
                                                           double ANewXMid, TCFTHullTransformationConstraints AConstraints) {
  const double Displacement = Parameter("Displacement");
  const double LCB = HasParameter("LCB") ? Parameter("LCB") : 0;
  const double XMid = HasParameter("XMID") ? Parameter("XMID") : 0;
  const double PMB = HasParameter("PMB") ? Parameter("PMB") : 0;
  std::string Name = "Change ";
  if (std::fabs(Displacement - ANewDisplacement) > 0.1)
    Name += Format("Disp: %0.1f -> %0.1f; ", Displacement, ANewDisplacement);
  if (AConstraints.Contains(vcLCB) && std::fabs(LCB - ANewLCB) > 0.01)
    Name += Format("LCB: %0.3f -> %0.3f;", LCB, ANewLCB);
  if (AConstraints.Contains(vcPMB) && std::fabs(PMB - ANewPMB) > 1e-4)
    Name += Format("PMB: %0.3f -> %0.3f;", PMB, ANewPMB);
  if (AConstraints.Contains(vcXMid) && std::fabs(XMid - ANewXMid) > 1e-4)
    Name += Format("XMid: %0.3f -> %0.3f;", XMid, ANewXMid);
  return Name;
}

bool TCFTHullTransformation::ChangeHydrostatics(double ANewDisplacement, double ANewLCB, double ANewPMB,
                                                double ANewXMid, TCFTHullTransformationConstraints AConstraints) {
  // The targets are checked against the hull as it is before any trial moves it.
  const THydrostaticsSummary Now = FTransformation->Hydrostatics();
  if (!std::isfinite(ANewDisplacement) || !(ANewDisplacement > 0))
    throw Exception(Format("The displacement must be greater than 0 (%0.3f asked)", ANewDisplacement));
  CheckCanCarry(ANewDisplacement);
  if (AConstraints.Contains(vcLCB) && !(ANewLCB > Now.MinX && ANewLCB < Now.MaxX))
    throw Exception(Format("The LCB must lie within the waterline, between X %0.3f and %0.3f (%0.3f asked)", Now.MinX,
                           Now.MaxX, ANewLCB));
  if (AConstraints.Contains(vcPMB) && !(ANewPMB >= 0 && ANewPMB < Now.MaxX - Now.MinX))
    throw Exception(Format("The length of the parallel middle body must lie between 0 and the waterline's length "
                           "%0.3f (%0.3f asked)",
                           Now.MaxX - Now.MinX, ANewPMB));
  if (AConstraints.Contains(vcXMid)) {
    const double Half = AConstraints.Contains(vcPMB) ? ANewPMB / 2 : 0;
    if (!(ANewXMid - Half > Now.MinX && ANewXMid + Half < Now.MaxX))
      throw Exception(Format("The parallel middle body about X %0.3f must lie within the waterline, between X %0.3f "
                             "and %0.3f",
                             ANewXMid, Now.MinX, Now.MaxX));
  }
  const std::string Name = HydrostaticsChangeName(ANewDisplacement, ANewLCB, ANewPMB, ANewXMid, AConstraints);
  struct TellChange {
    TCFTHullTransformation& Owner;
    ~TellChange() { Owner.Changed(); }
  } Tell{*this};
  const bool WithLCB = AConstraints.Contains(vcLCB);
  // What was asked and what the hull reached, for the refusal.
  const auto NotMet = [&](double ADisplacement, double ALCB) {
    std::string Text = Format("The target was not met: displacement %0.3f asked, %0.3f reached", ANewDisplacement,
                              ADisplacement);
    if (WithLCB) Text += Format("; LCB %0.3f asked, %0.3f reached", ANewLCB, ALCB);
    return Text;
  };
  // A trial whose hull came apart measures anything (1.2e18 t, an LCB far outside the ship): what
  // a refusal quotes as reached the hull nearest the targets among the hull as it was and the
  // trials that measured a hull that floats within the ship's reach.
  const double Length = Now.MaxX - Now.MinX;
  const auto Sane = [&](const THydrostaticsSummary& H) {
    return std::isfinite(H.Displacement) && std::isfinite(H.X) && H.Displacement > 0 &&
           H.Displacement <= 10 * std::max(ANewDisplacement, Now.Displacement) && H.X >= Now.MinX - Length / 2 &&
           H.X <= Now.MaxX + Length / 2;
  };
  const auto Miss = [&](const THydrostaticsSummary& H) {
    return std::fabs(H.Displacement - ANewDisplacement) / ANewDisplacement +
           (WithLCB && Length > 0 ? std::fabs(H.X - ANewLCB) / Length : 0);
  };
  // The hull as it was is one of the hulls to quote: it is the one the refusal keeps, and a trial
  // farther from the targets than it (a variation of a ship with a body that swung away, quoted
  // at 1497 t for 1269 asked with its LCB 6 m off for 0.2 asked) was reached by nothing kept.
  const auto BestReached = [&](const TCFTHullVariation& AVariation, const THydrostaticsSummary* AFinal) {
    const THydrostaticsSummary* Best = &Now;
    if (AFinal != nullptr && Sane(*AFinal) && Miss(*AFinal) < Miss(*Best)) Best = AFinal;
    const TCFTHullVariationIterations& Trials = AVariation.Iterations();
    for (int I = 0; I < Trials.Count(); ++I) {
      const THydrostaticsSummary& H = Trials.GetIteration(I)->Hydrostatics;
      if (Sane(H) && Miss(H) < Miss(*Best)) Best = &H;
    }
    return NotMet(Best->Displacement, Best->X);
  };
  bool Stopped = false;
  const auto Vary = [&](TCFTEndsTransformationRule ARule) {
    TCFTHullVariation Variation(FTransformation.get());
    if (FConsole != nullptr) Variation.SetConsole(FConsole);
    Variation.SetVolumetricToleranceRule(FSettings.VolumetricToleranceRule);
    Variation.SetDeckTransformationRule(FSettings.DeckTransformationRule);
    Variation.SetEndsTransformationRule(ARule);
    Variation.SetDisplacementTolerance(FSettings.DisplacementTolerance);
    Variation.SetCBTolerance(FSettings.CBTolerance);
    Variation.SetLCBTolerance(FSettings.LCBTolerance);
    const auto Missed = [&] {
      const THydrostaticsSummary H = FTransformation->Hydrostatics();
      bool Met = Variation.TargetsMet();
      if (FSettings.VolumetricToleranceRule == vrDisplacement)
        Met = Met && std::fabs(H.Displacement - ANewDisplacement) <= FSettings.DisplacementTolerance;
      if (WithLCB) Met = Met && std::fabs(H.X - ANewLCB) <= FSettings.LCBTolerance;
      return Met ? std::string() : BestReached(Variation, &H);
    };
    // A search that fails on its way (a bracket it cannot keep, a trial hull it cannot measure)
    // has still reached a hull: its last trial, else the hull as it was.
    // The search's own reason (a bracket lost, a knot out of range) tells a designer nothing.
    const auto Failed = [&](const std::string&) {
      Console().Writeln("The variation stopped before it met its targets");
      return BestReached(Variation, nullptr);
    };
    // A last trial whose hull fails the checks (a body's ends crossed, curves left out) did not
    // meet the targets either: the refusal says so with the best trial, and the check's own
    // words, whose coordinates are those of a hull come apart, go to the console only.
    const auto Broken = [&](const std::string& AFault) {
      Console().Writeln("The varied hull was refused: " + AFault);
      return BestReached(Variation, nullptr);
    };
    Checked(
        Name,
        [&] {
          try {
            Variation.Change(ANewDisplacement, ANewLCB, ANewPMB, ANewXMid, AConstraints, Name);
          } catch (...) {
            Stopped = true;
            throw;
          }
        },
        Missed, Failed, Broken);
  };
  // The regions of a hull need not span what its ends can do: where their search stops on its
  // way, the ends are changed by Lackenby's rule instead. A target the regions only miss is
  // refused as it is.
  if (FSettings.EndsTransformationRule != erRegions) {
    Vary(FSettings.EndsTransformationRule);
    return true;
  }
  try {
    Vary(erRegions);
  } catch (const Exception&) {
    if (!Stopped) throw;
    Console().Writeln("The transformation regions could not vary the hull: its ends are changed by Lackenby's rule");
    Stopped = false;
    Vary(erLackenby);
  }
  return true;
}

IConsoleInterface& TCFTHullTransformation::Console() {
  return FConsole != nullptr ? *FConsole : static_cast<IConsoleInterface&>(GlobalConsole());
}

void TCFTHullTransformation::GeoSimScale(double AScaleFactor) {
  if (!std::isfinite(AScaleFactor) || !(AScaleFactor > 0))
    throw Exception(Format("The GeoSim scale factor must be greater than 0 (%0.3f asked)", AScaleFactor));
  if (!IsMonohull() || HasParallelMiddleBody()) return;
  RunChange(
      [&] {
        const TMMatrix M = ScaleMatrix(AScaleFactor, AScaleFactor, AScaleFactor);
        FTransformation->Transform(M, false);
        FPendingCarry = [M](TCarry& C) { AddStep(C, {}, {}, [M](const TMVector& V) { return TransformPoint(M, V); }); };
      },
            [&] { return Format("GeoSim Scaling (%0.5f)", AScaleFactor); });
}

void TCFTHullTransformation::Translate(double X, double Y, double Z) {
  if (!std::isfinite(X) || !std::isfinite(Y) || !std::isfinite(Z)) throw Exception("The translation is not a number");
  std::string Description;
  for (auto [Label, V] : {std::pair{"X", X}, std::pair{"Y", Y}, std::pair{"Z", Z}})
    if (std::fabs(V) > 1e-4) Description += (Description.empty() ? "" : "; ") + Format("%s: %0.3f", Label, V);
  if (Description.empty()) return;
  RunChange(
      [&] {
        const TMMatrix M = TranslationMatrix(X, Y, Z);
        FTransformation->Transform(M, false);
        FPendingCarry = [M](TCarry& C) { AddStep(C, {}, {}, [M](const TMVector& V) { return TransformPoint(M, V); }); };
      },
            [&] { return "Translation (" + Description + ")"; });
}

void TCFTHullTransformation::AddPMB(double ALength) {
  if (!std::isfinite(ALength) || !(ALength > 0))
    throw Exception(Format("The length of the parallel middle body must be greater than 0 (%0.3f asked)", ALength));
  if (!IsMonohull() || HasParallelMiddleBody()) return;
  RunChange(
      [&] {
        TCFTTransformationState* State = FTransformation->CurrentState();
        TCNCurve* Midship = Monohull()->Forward().FMidshipSection;
        if (Midship == nullptr) throw Exception("The hull's midship section was not found");
        TCNNodeList Created;
        const auto Before = CurvePoints(State->Nodes());
        const TTransformationFunction Shift = TLongitudinalShift{SectionPosition(*Midship) + 1e-4, ALength}.Function();
        AddParallelMiddleBody(*State->Store(), *Midship, &Created, ALength);
        const auto After = CurvePoints(State->Nodes());
        const double X = SectionPosition(*Midship);
        FPendingCarry = [Before, After, Shift, X, ALength](TCarry& C) { AddStep(C, Before, After, Shift, 1, X, ALength); };
        for (int I = 0; I < Created.Count(); ++I)
          if (auto* S = dynamic_cast<TCNSurface*>(Created.GetNode(I))) State->Combination()->Surfaces().Add(S);
        FTransformation->UpdateTransformationFromExternalChange();
      },
      [&] { return Format("Add Parallel Middle Body (%0.3f)", ALength); }, true);
}

void TCFTHullTransformation::RemovePMB() {
  if (!HasParallelMiddleBody()) return;
  RunChange(
      [&] {
        TCFTTransformationState* State = FTransformation->CurrentState();
        TCNMonohullTopology* T = Monohull();
        TCNCurve* Aft = nullptr;
        TCNCurve* Forward = T->Forward().FMidshipSection;
        TCNNodeList Query;
        T->QueryFormTopology(tiMidshipSectionAft, Query);
        if (Query.Count() > 0) Aft = dynamic_cast<TCNCurve*>(Query.GetNode(0));
        if (Aft == nullptr || Forward == nullptr) throw Exception("The hull's midship sections were not found");
        TCNNodeList Delete;
        const auto Before = CurvePoints(State->Nodes());
        const double XA = SectionPosition(*Aft), XF = SectionPosition(*Forward);
        const TTransformationFunction Shift = [XA, XF](const TMVector& V) {
          return V.X >= XF - 1e-4 ? TMVector{V.X - (XF - XA), V.Y, V.Z} : V;
        };
        RemoveParallelMiddleBody(*State->Store(), *Aft, *Forward, Delete);
        auto& Surfaces = State->Combination()->Surfaces();
        for (int I = 0; I < Delete.Count(); ++I)
          if (Surfaces.Contains(Delete.GetNode(I))) Surfaces.Remove(Delete.GetNode(I));
        for (int I = Delete.Count() - 1; I >= 0; --I) State->Store()->Delete(Delete.GetNode(I));
        const auto After = CurvePoints(State->Nodes());
        FPendingCarry = [Before, After, Shift, XA, XF](TCarry& C) { AddStep(C, Before, After, Shift, -1, XA, XF - XA); };
        FTransformation->UpdateTransformationFromExternalChange();
      },
      [] { return std::string("Remove Parallel Middle Body"); }, true);
}

void TCFTHullTransformation::MergeBack() {
  TCFTTransformationState* State = FTransformation->CurrentState();
  if (State == nullptr) return;
  if (const std::string Fault = StateFault(); !Fault.empty()) throw Exception("Merge back was refused: " + Fault);
  // One document update, and so one undo step, for the hull and the curves hanging on it.
  FList.BeginUpdate({});
  try {
    RestoreDependentCurves(*State);
    MergeBackDefinition(FOriginalSurfaces, State->Nodes(), FList);
    CarryDependentCurves();
  } catch (...) {
    FList.EndUpdate(false);
    throw;
  }
  FList.EndUpdate(false);
  if (TGeometry* Selected = FList.SelectObject()) Selected->SetDesignDraught(State->Draught());
}

void TCFTHullTransformation::CopyBack() {
  TCFTTransformationState* State = FTransformation->CurrentState();
  if (State == nullptr) return;
  CopyBackDefinition(State->Nodes(), FList, " (Copy)");
}

const TClassMembers& TCFTHullTransformation::Published() {
  using T = TCFTHullTransformation;
  static const TClassMembers Members =
      TPublish<T>()
          .Property("StateCount", &T::StateCount)
          .Property("CurrentStateIndex", &T::CurrentStateIndex, &T::SetCurrentStateIndex)
          .Property("CurrentStateName", &T::CurrentStateName)
          .Property("HasParallelMiddleBody", &T::HasParallelMiddleBody)
          .Property("Draught", &T::Draught)
          .Method("StateName", &T::StateName, {"AIndex"})
          .Method("Parameter", &T::Parameter, {"AName"})
          .Method("ChangeParameter", &T::ChangeParameter, {"AParameter", "AValue"})
          .Method("GeoSimScale", &T::GeoSimScale, {"AScaleFactor"})
          .Method("Translate", &T::Translate, {"X", "Y", "Z"})
          .Method("AddPMB", &T::AddPMB, {"ALength"})
          .Method("RemovePMB", &T::RemovePMB)
          .Method("MergeBack", &T::MergeBack)
          .Method("CopyBack", &T::CopyBack)
          .Members();
  return Members;
}

} // namespace hulvane
