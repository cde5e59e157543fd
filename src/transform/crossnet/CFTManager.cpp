/*
 * Keeps the history of a hull under transformation as a list of states, each with its own copies
 * of the surfaces and curves and a representation that measures them. Steps run only on the
 * current state: BeginTransformation slips a copy of it into the list, the Transform calls change
 * the live nodes, and EndTransformation names the result or AbandonTransformation drops it. The
 * manager holds one form topology and one transformation, both built by ActivateState from the
 * current state's nodes and discarded before those nodes go. A state's own transformation methods
 * forward to the manager and raise when the state is not the current one.
 */
#include "transform/crossnet/CFTManager.h"

#include <ctime>

#include "crossnet/entities/CNManager.h"
#include "crossnet/entities/CNSurfaceCombination.h"
#include "crossnet/entities/CNSurfaceRepresentation.h"
#include "crossnet/entities/CNTransformation.h"
#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetOptions.h"
#include "crossnet/network/CrossnetReferencePoints.h"
#include "crossnet/surface/CNSurface.h"
#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/ProcessTiming.h"
#include "foundation/ZtWinTools.h"
#include "model/GeometrySettings.h"

namespace hulvane {

namespace {

// The node's name without an earlier state suffix, with the new one.
std::string StateNodeName(const std::string& AName, const std::string& ADateTime) {
  // Names do not collect suffixes as states are copied from states: "Hull [*a*]" is cut back to
  // "Hull" and becomes "Hull [*b*]".
  std::string Base = AName;
  const size_t Suffix = Base.find("[*");
  if (Suffix != std::string::npos) Base = Trim(Base.substr(0, Suffix));
  return Base + Format(" [*%s*]", ADateTime);
}

} // namespace

// Looks through the points of every curve for index references whose referenced point is in state
// psFree, and converts those. The nodes are updated in one pass after the whole scan, not while
// curves are still being read.
void CFTReleaseTiesBesideTheirHosts(TCNNodes& ANodes) {
  bool Released = false;
  for (int I = 0; I < ANodes.Count(); ++I) {
    auto* C = dynamic_cast<TCNCurve*>(ANodes.GetNode(I));
    if (C == nullptr) continue;
    for (int J = 0; J < C->Count(); ++J) {
      auto* Tie = dynamic_cast<TCNPointIndexReference*>(C->GetPoint(J));
      TCNPoint* Host = Tie != nullptr ? Tie->ReferencedPoint() : nullptr;
      // An ordinary point fails the cast above and so has a null host, which lets this one test
      // skip it along with ties that refer to nothing.
      if (Host == nullptr || Host->State() != psFree) continue;
      // The host does not pass through the control point: the tie becomes a bead where the host
      // passes, which splits the host where the tie did, so that the hull is cut as before.
      Tie->ConvertToBead();
      Released = true;
    }
  }
  // With nothing converted, the nodes are left without an update.
  if (!Released) return;
  for (int I = 0; I < ANodes.Count(); ++I) ANodes.GetNode(I)->Update();
}

std::string CFTDateTimeText() {
  const std::time_t Now = std::time(nullptr);
  std::tm Local{};
  localtime_r(&Now, &Local);
  // The format gives 19 characters for a four-digit year, plus the terminator, so 32 bytes are
  // enough.
  char Text[32];
  std::strftime(Text, sizeof Text, "%d/%m/%Y %H:%M:%S", &Local);
  return Text;
}

// ---------------------------------------------------------------------------------------------
// TCFTTransformationState

TCFTTransformationState::TCFTTransformationState(TCNNodes& ASurfaces, TCFTTransformationManager* AOwner,
                                                 double ADraught)
    : FOwner(AOwner) {
  Initialise(ASurfaces, ADraught);
}

TCFTTransformationState::~TCFTTransformationState() {
  // Torn down from the dependants inward: the representation works on the combination, and the
  // combination belongs to the manager's nodes, so the manager goes last.
  FParameters.reset();
  FRepresentation.reset();
  FManager.reset();
}

// Builds the state's own hull in a fixed order: copy the surfaces, copy the curves they depend on,
// link the references, combine the surfaces, rename the nodes, then set up the representation. An
// empty input leaves the manager, surface and representation null, which is why the accessors and
// drawing methods test for them.
void TCFTTransformationState::Initialise(TCNNodes& ASurfaces, double ADraught) {
  if (ASurfaces.Count() == 0) return;
  FManager = std::make_unique<TCNManager>();
  // Hands ownership to the state's manager and returns a plain pointer, so that Assign is run on a
  // node already in its store.
  auto AddNode = [this](std::unique_ptr<TCNNode> ANode) {
    TCNNode* Node = ANode.get();
    Node->SetManager(FManager.get());
    FManager->Add(std::move(ANode));
    return Node;
  };
  std::vector<TCNSurface*> Sources;
  for (int I = 0; I < ASurfaces.Count(); ++I)
    if (auto* S = dynamic_cast<TCNSurface*>(ASurfaces.GetNode(I))) {
      Sources.push_back(S);
      static_cast<TCNSurface*>(AddNode(std::make_unique<TCNSurface>()))->Assign(*S);
    }
  // Only surfaces were taken from the input; the curves are looked up in the store of the first
  // surface, so the surfaces are expected to share one manager.
  if (!Sources.empty() && Sources.front()->Manager()) {
    std::unique_ptr<TCNNodes> All = Sources.front()->Manager()->GetAllNodes();
    for (int I = 0; I < All->Count(); ++I) {
      auto* C = dynamic_cast<TCNCurve*>(All->GetNode(I));
      if (!C) continue;
      // The flag is gathered over all sources before copying, so a curve used by several surfaces
      // is still copied once.
      bool Ancestor = false;
      for (TCNSurface* S : Sources)
        if (S->IsAncestor(C)) Ancestor = true;
      if (Ancestor) static_cast<TCNCurve*>(AddNode(std::make_unique<TCNCurve>()))->Assign(*C);
    }
  }
  TCNNodeList& Nodes = FManager->Nodes();
  // The copies link their references by name within the store, each point where its node holds
  // it. A tie to a control point its host does not pass through stays a tie (a paste would make it
  // a free point): the copy is the hull the document measures, and merging it back unchanged leaves
  // the document as it was.
  for (int I = 0; I < Nodes.Count(); ++I) Nodes.GetNode(I)->ResolveReferencesPostCopy();
  auto Combination = std::make_unique<TCNSurfaceCombination>();
  FSurface = Combination.get();
  // Collected before the combination joins the same store, so the list holds just the copied
  // surfaces.
  std::vector<TCNSurface*> Copies;
  for (int I = 0; I < Nodes.Count(); ++I)
    if (auto* S = dynamic_cast<TCNSurface*>(Nodes.GetNode(I))) Copies.push_back(S);
  AddNode(std::move(Combination));
  for (TCNSurface* S : Copies) FSurface->Surfaces().Add(S);
  FSurface->Update();
  // Taken once, so that all nodes of the state carry the same stamp even if the clock ticks over
  // during the loop.
  const std::string Stamp = FOwner && FOwner->DateTimeText ? FOwner->DateTimeText() : CFTDateTimeText();
  // Renaming has to wait until the references are linked above, since that linking goes by name.
  for (int I = 0; I < Nodes.Count(); ++I) Nodes.GetNode(I)->SetName(StateNodeName(Nodes.GetNode(I)->Name(), Stamp));
  FRepresentation = std::make_unique<TCNSurfaceRepresentation>(FSurface);
  // The hull is digitised as finely as the document digitises its surfaces, so that the
  // transformation and the document measure the same hull the same (at the default quality the
  // transformation found the repo's ship 0.24 % heavier than the document did).
  FRepresentation->SetQuality(GeometrySettings().SurfaceRealisationQuality);
  // The lambda keeps this state's address. States are held by unique_ptr, so the address stays the
  // same while the list around them grows or shrinks.
  FRepresentation->OnRequestContours = [this](THullRepresentation* Sender, TContours*& AContours) {
    ContoursRequest(Sender, AContours);
  };
  FRepresentation->SetDraught(ADraught);
}

// Goes through the constructor, so the copy gets its own nodes, combination and representation at
// the same draught and shares no geometry with this state. A state without a hull yields an
// equally empty copy.
std::unique_ptr<TCFTTransformationState> TCFTTransformationState::CopyState() {
  TCNNodeList Empty;
  auto Result = std::make_unique<TCFTTransformationState>(FManager ? static_cast<TCNNodes&>(FManager->Nodes()) : Empty,
                                                          FOwner, Draught());
  Result->FName = FName;
  // The parameter set is made against the copy and then filled from this one; a state without
  // parameters gives a copy without them.
  if (FParameters) {
    Result->FParameters = std::make_unique<TCFTParameters>(Result.get());
    Result->FParameters->Assign(*FParameters);
  }
  return Result;
}

// Creates the set on the first call and initialises the same object on later ones, so pointers to
// the set stay usable.
void TCFTTransformationState::InitialiseParameters() {
  if (!FParameters) FParameters = std::make_unique<TCFTParameters>(this);
  FParameters->Initialise();
}

void TCFTTransformationState::Regenerate() {
  // Elastic editing stays off while a state regenerates and comes back afterwards.
  TCNElasticOff ElasticOff;
  // The surface is updated before the representation is reset, so that the next measurement is
  // taken from the new shape.
  if (FSurface) FSurface->Update();
  if (FRepresentation) FRepresentation->Reset();
}

double TCFTTransformationState::Draught() { return FRepresentation ? FRepresentation->Draught() : 0; }

TCNNodes& TCFTTransformationState::Nodes() {
  if (!FManager) throw Exception("TCFTTransformationState.GetNodes - The state holds no hull");
  return FManager->Nodes();
}

TCNNode* TCFTTransformationState::Surface() { return FSurface; }

THullRepresentation* TCFTTransformationState::Representation() { return FRepresentation.get(); }

// The gate for the forwarding methods below. States in the history stay readable, but a change
// asked of one raises with the operation's name in the message instead of altering another state.
TCFTTransformationManager& TCFTTransformationState::CurrentOwner(const char* AOperation) {
  if (!FOwner || FOwner->CurrentState() != this)
    throw Exception(std::string("TCFTTransformationState.") + AOperation +
                    " - Cannot transform at this time, the state is not current");
  return *FOwner;
}

// The manager has a single transformation, made for the current state's nodes, so any other state
// has none to offer; FormTopology follows the same rule.
TCFTTransformation* TCFTTransformationState::Transformation() {
  if (!FOwner || FOwner->CurrentState() != this)
    throw Exception("TCFTTransformationState.GetTransformation - Cannot obtain the transformation at this time, the "
                    "state is not current");
  return FOwner->Transformation();
}

TCNFormTopology* TCFTTransformationState::FormTopology() {
  if (!FOwner || FOwner->CurrentState() != this)
    throw Exception("TCFTTransformationState.GetFormTopology - Cannot obtain the FormTopology at this time, the state "
                    "is not current");
  return FOwner->FormTopology();
}

void TCFTTransformationState::ApplyTransformation(TCFTTransformation& ATransformation, const std::string& NewStateName) {
  CurrentOwner("ApplyTransformation").ApplyTransformation(ATransformation, NewStateName);
}

void TCFTTransformationState::ApplyTransformation(const TMMatrix& AMatrix, const std::string& NewStateName) {
  CurrentOwner("ApplyTransformation").ApplyTransformation(AMatrix, NewStateName);
}

void TCFTTransformationState::ApplyTransformation(const TTransformationFunction& ATransformationFunction,
                                                  const std::string& NewStateName) {
  CurrentOwner("ApplyTransformation").ApplyTransformation(ATransformationFunction, NewStateName);
}

void TCFTTransformationState::BeginTransformation() { CurrentOwner("BeginTransformation").BeginTransformation(); }

void TCFTTransformationState::Transform(const TMMatrix& AMatrix, bool Iterative) {
  CurrentOwner("Transform").Transform(AMatrix, Iterative);
}

void TCFTTransformationState::Transform(const TTransformationFunction& ATransformationFunction, bool Iterative) {
  CurrentOwner("Transform").Transform(ATransformationFunction, Iterative);
}

void TCFTTransformationState::Transform(TCFTTransformation& ATransformation, bool ACurvesOnly) {
  CurrentOwner("Transform").Transform(ATransformation, ACurvesOnly);
}

void TCFTTransformationState::UpdateTransformationFromExternalChange() {
  CurrentOwner("UpdateTransformationFromExternalChange").UpdateTransformationFromExternalChange();
}

// During an open transformation this normally destroys the object it is called on, because the
// manager drops the changed state. Callers must fetch the current state from the manager
// afterwards.
void TCFTTransformationState::AbandonTransformation() { CurrentOwner("AbandonTransformation").AbandonTransformation(); }

void TCFTTransformationState::EndTransformation(const std::string& NewStateName) {
  CurrentOwner("EndTransformation").EndTransformation(NewStateName);
}

void TCFTTransformationState::DrawCurves(IGraphics& View) {
  if (!FManager) return;
  TCNNodeList& Nodes = FManager->Nodes();
  for (int I = 0; I < Nodes.Count(); ++I)
    if (auto* C = dynamic_cast<TCNCurve*>(Nodes.GetNode(I))) C->Draw(View);
}

void TCFTTransformationState::DrawOutline(IGraphics& View) {
  if (FRepresentation) FRepresentation->DrawOutline(View);
}

void TCFTTransformationState::DrawParameters(IGraphics& View) {
  if (FRepresentation) FRepresentation->DrawParameters(View);
}

void TCFTTransformationState::DrawIntersections(IGraphics& View) {
  if (FRepresentation) FRepresentation->DrawIntersections(View);
}

void TCFTTransformationState::DrawCalculationSections(IGraphics& View) {
  if (FRepresentation) FRepresentation->DrawCalculationSections(View);
}

void TCFTTransformationState::DrawWaterplane(IGraphics& View) {
  if (FRepresentation) FRepresentation->DrawWaterplane(View);
}

void TCFTTransformationState::DrawCentreOfBuoyancy(IGraphics& View) {
  if (FRepresentation) FRepresentation->DrawCentreOfBuoyancy(View);
}

void TCFTTransformationState::ContoursRequest(THullRepresentation* Sender, TContours*& AContours) {
  // Cleared first, so that a state without a hull or an owner answers with no contours rather than
  // with whatever the caller's pointer held.
  AContours = nullptr;
  if (FManager && FOwner) FOwner->RequestContours(Sender, AContours);
}

// ---------------------------------------------------------------------------------------------
// TCFTTransformationStates

TCFTTransformationStates::~TCFTTransformationStates() { FreeStates(); }

TCFTTransformationState* TCFTTransformationStates::GetState(int Index) const {
  if (Index < 0 || Index >= Count()) throw Exception("List index out of bounds (" + std::to_string(Index) + ")");
  return FList[size_t(Index)].get();
}

// Returns -1 for a state that is not in the list, which SetCurrentState uses to ignore foreign
// pointers.
int TCFTTransformationStates::IndexOf(const TCFTTransformationState* AState) const {
  for (size_t I = 0; I < FList.size(); ++I)
    if (FList[I].get() == AState) return static_cast<int>(I);
  return -1;
}

void TCFTTransformationStates::Add(std::unique_ptr<TCFTTransformationState> AState) {
  FList.push_back(std::move(AState));
}

void TCFTTransformationStates::Insert(int Index, std::unique_ptr<TCFTTransformationState> AState) {
  // An Index equal to Count is accepted and appends.
  if (Index < 0 || Index > Count()) throw Exception("List index out of bounds (" + std::to_string(Index) + ")");
  FList.insert(FList.begin() + Index, std::move(AState));
}

// Frees the newest state first and leaves the manager's index and topologies alone, so callers
// must drop whatever refers to the nodes beforehand, as Clear does.
void TCFTTransformationStates::FreeStates() {
  while (!FList.empty()) FList.pop_back();
}

// Removes the state at Index and all those after it, not just one. The initial state cannot be
// removed this way, since an Index of 0 or less returns at once. With four states and the current
// index at 2, Delete(1) leaves one state and makes index 0 current.
void TCFTTransformationStates::Delete(int Index) {
  if (Index <= 0 || Index > Count()) return;
  // The form topology and the transformation topology refer to the current state's nodes: they
  // go before the nodes do.
  if (FManager && FManager->FCurrentStateIndex >= Index && Index < Count()) {
    FManager->FTopology.reset();
    FManager->FTransformation->Clear();
  }
  while (Count() > Index) FList.pop_back();
  // A current index that fell off the end moves to the last remaining state, and setting it also
  // activates that state. An index still in range is left alone, with no activation.
  if (FManager && (FManager->FCurrentStateIndex < 0 || FManager->FCurrentStateIndex >= Count()))
    FManager->SetCurrentStateIndex(Count() - 1);
}

void TCFTTransformationStates::EnumerateStates(
    std::vector<std::pair<std::string, TCFTTransformationState*>>& AStrings) const {
  AStrings.clear();
  for (const auto& S : FList) AStrings.emplace_back(S->Name(), S.get());
}

// ---------------------------------------------------------------------------------------------
// TCFTTransformationManager

TCFTTransformationManager::TCFTTransformationManager()
    : FTransformation(std::make_unique<TCFTTransformation>()),
      FStates(std::make_unique<TCFTTransformationStates>(this)) {}

TCFTTransformationManager::~TCFTTransformationManager() {
  // The iterative transformation, the topology and the transformation work on nodes owned by the
  // states, so the states are released last.
  FIterativeTransformation.reset();
  FTopology.reset();
  FTransformation.reset();
  FStates.reset();
}

// Null when there are no states or the index is out of range, as after Clear, where it is -1.
TCFTTransformationState* TCFTTransformationManager::CurrentState() const {
  if (FCurrentStateIndex < 0 || FCurrentStateIndex >= FStates->Count()) return nullptr;
  return FStates->GetState(FCurrentStateIndex);
}

// An index out of range is ignored. A valid one activates its state even if it was already
// current, which rebuilds the topology and the transformation handles.
void TCFTTransformationManager::SetCurrentStateIndex(int Value) {
  if (Value < 0 || Value >= FStates->Count()) return;
  FCurrentStateIndex = Value;
  ActivateState(CurrentState());
}

void TCFTTransformationManager::SetCurrentState(TCFTTransformationState* Value) {
  const int Index = FStates->IndexOf(Value);
  if (Index < 0) return;
  FCurrentStateIndex = Index;
  ActivateState(Value);
}

void TCFTTransformationManager::SetTopologyTemplate(TCNFormTopologyTemplate Value) {
  if (Value == FTopologyTemplate) return;
  FTopology.reset();
  FTopologyTemplate = Value;
  FTransforming = false;
  FIterativeTransformation.reset();
  FTransformation->Clear();
  // Moved to 0 before the deletion so that Delete finds the index still valid and does not
  // activate a state itself; the activation below is then the only one.
  FCurrentStateIndex = 0;
  FStates->Delete(1);
  if (TCFTTransformationState* Initial = InitialState()) {
    ActivateState(Initial);
    Initial->InitialiseParameters();
  }
}

TCFTParameters* TCFTTransformationManager::Parameters() const {
  TCFTTransformationState* S = CurrentState();
  return S ? S->Parameters() : nullptr;
}

TCNNodes& TCFTTransformationManager::Nodes() {
  TCFTTransformationState* S = CurrentState();
  if (!S) throw Exception("TCFTTransformationManager.GetNodes - There is no current state");
  return S->Nodes();
}

TCNNode* TCFTTransformationManager::Surface() {
  TCFTTransformationState* S = CurrentState();
  return S ? S->Surface() : nullptr;
}

THullRepresentation* TCFTTransformationManager::Representation() {
  TCFTTransformationState* S = CurrentState();
  return S ? S->Representation() : nullptr;
}

bool TCFTTransformationManager::Initialise(TCNNodes& ASurfaces, TCNFormTopologyTemplate ATopologyTemplate,
                                           double ADraught) {
  FInitialised = false;
  FTopologyTemplate = ATopologyTemplate;
  bool HasSurface = false;
  for (int I = 0; I < ASurfaces.Count(); ++I)
    if (dynamic_cast<TCNSurface*>(ASurfaces.GetNode(I)) || dynamic_cast<TCNSurfaceCombination*>(ASurfaces.GetNode(I)))
      HasSurface = true;
  // Tested before Clear, so an input without a surface leaves the existing states in place,
  // although FInitialised is already false and the new template is kept.
  if (!HasSurface) return false;
  Clear();
  auto State = std::make_unique<TCFTTransformationState>(ASurfaces, this, ADraught);
  State->SetName("Original Hull Form");
  TCFTTransformationState* Initial = State.get();
  FStates->Add(std::move(State));
  FCurrentStateIndex = 0;
  // Reports whether the transformation could be set up on the hull; the state is in the list and
  // current either way.
  FInitialised = ActivateState(Initial);
  // Follows the activation, because a state gives out its transformation and form topology only
  // while it is current.
  Initial->InitialiseParameters();
  FTransforming = false;
  return FInitialised;
}

void TCFTTransformationManager::Clear() {
  FIterativeTransformation.reset();
  FTopology.reset();
  FTransformation->Clear();
  FStates->FreeStates();
  FCurrentStateIndex = -1;
  FTransforming = false;
}

void TCFTTransformationManager::Reset() { FTransformation->Reset(); }

// Also ends any open transformation. State 0 is then still the unchanged hull, because
// BeginTransformation leaves the untouched copy in the earlier place. Unlike a change of template,
// this does not initialise the parameters again.
void TCFTTransformationManager::ResetToInitialState() {
  FTransforming = false;
  FIterativeTransformation.reset();
  FTopology.reset();
  FTransformation->Clear();
  FCurrentStateIndex = 0;
  FStates->Delete(1);
  if (TCFTTransformationState* Initial = InitialState()) ActivateState(Initial);
}

void TCFTTransformationManager::ResetContours() {
  for (int I = 0; I < FStates->Count(); ++I)
    if (THullRepresentation* R = FStates->GetState(I)->Representation()) R->ResetContours();
}

// Makes AState's nodes the ones the handles refer to. The old topology and transformation are
// dropped first, even if AState turns out to be null or without a combination, in which case the
// result is false and no handles exist. Handles obtained before the call must not be used after
// it.
bool TCFTTransformationManager::ActivateState(TCFTTransformationState* AState) {
  FTopology.reset();
  FTransformation->Clear();
  if (!AState || !AState->Combination()) return false;
  // A hull changed by a step is regenerated before its topologies are made from it.
  AState->Regenerate();
  // Without a template the transformation is initialised with a null topology.
  if (FTopologyTemplate) FTopology = FTopologyTemplate(&AState->Nodes());
  return FTransformation->Initialise(AState->Combination()->Manifold(), FTopology.get());
}

// The last link of a request that starts in a representation and passes through its state. An
// installed handler takes precedence over FContours.
void TCFTTransformationManager::RequestContours(THullRepresentation* Sender, TContours*& AContours) {
  if (OnRequestContours)
    OnRequestContours(Sender, AContours);
  else
    AContours = FContours;
}

// Drops the states after the current one, then inserts the copy before it and moves the index up,
// so the original object stays current and is the one that changes. From states A, B with B
// current, the list becomes A, copy of B, B with index 2. The topology and transformation
// therefore remain bound to the nodes they were made from, and the copy serves as the record of
// the hull before the step.
void TCFTTransformationManager::BeginTransformation() {
  // Starting again inside an open transformation does nothing, so the steps that follow join the
  // one already running.
  if (FTransforming || !CurrentState()) return;
  FTransforming = true;
  FStates->Delete(FCurrentStateIndex + 1);
  FStates->Insert(FCurrentStateIndex, CurrentState()->CopyState());
  ++FCurrentStateIndex;
}

// Shared body of the matrix and function overloads. AImage maps a single point, and
// AThroughIterative applies the same mapping from the recorded positions; both must describe one
// transformation, since the nodes may take one route while the draught always takes AImage.
void TCFTTransformationManager::TransformPoints(const TTransformationFunction& AImage,
                                                const std::function<void()>& AThroughIterative, bool Iterative) {
  if (!FTransforming) return;
  TCFTTransformationState* State = CurrentState();
  // The first iterative call records the node positions and the draught; later ones in the same
  // transformation reuse that record.
  if (Iterative && !FIterativeTransformation) {
    FIterativeTransformation = std::make_unique<TCNIterativeTransformation>(State->Nodes());
    FIterativeDraught = State->Draught();
  }
  // The handles describe the geometry before this move, so they are dropped; EndTransformation
  // builds new ones.
  FTransformation->Clear();
  // An iterative transformation moves from the recorded positions, so the draught does too.
  double Draught = State->Draught();
  // Tests for the record rather than the flag, so once one call was iterative, the following ones
  // start from the recorded hull too. Scaling by 1.1 and then by 1.2 takes a draught of 10 to 11
  // and then to 12, not to 13.2.
  if (FIterativeTransformation) {
    AThroughIterative();
    Draught = FIterativeDraught;
  } else {
    TransformNodesByFunction(State->Nodes(), AImage);
  }
  // The draught is moved as a point on the vertical axis at X = Y = 0, so it follows both scaling
  // and shifting in Z: a Z scale of 0.9 turns 10 into 9.
  State->Representation()->SetDraught(AImage(TMVector{0, 0, Draught}).Z);
  State->Regenerate();
}

void TCFTTransformationManager::Transform(const TMMatrix& AMatrix, bool Iterative) {
  TransformPoints([AMatrix](const TMVector& P) { return TransformPoint(AMatrix, P); },
                  [this, AMatrix] { FIterativeTransformation->Transform(AMatrix); }, Iterative);
}

void TCFTTransformationManager::Transform(const TTransformationFunction& ATransformationFunction, bool Iterative) {
  TransformPoints(ATransformationFunction,
                  [this, ATransformationFunction] { FIterativeTransformation->Transform(ATransformationFunction); },
                  Iterative);
}

// The argument is not used: what is applied is the manager's own transformation, so the caller
// must have set its regions and points on the object returned by Transformation().
void TCFTTransformationManager::Transform(TCFTTransformation&, bool ACurvesOnly) {
  if (!FTransforming) return;
  TCFTTransformationState* State = CurrentState();
  if (ACurvesOnly) {
    // The preview moves only the curves, so the surface is taken away from the representation
    // until a full step or the end of the transformation gives it back.
    State->SurfaceRepresentation()->SetSurface(nullptr);
    FTransformation->Preview();
  } else {
    // A preview before this one left the representation without its surface; the hull measured
    // after a full step must be the regenerated one, not an empty hull.
    if (State->SurfaceRepresentation()->Surface() != State->Combination())
      State->SurfaceRepresentation()->SetSurface(State->Combination());
    FTransformation->Apply();
    State->Regenerate();
  }
}

// For nodes that were changed directly: the handles no longer match them and are cleared, and the
// surface is brought up to date. New handles come only with the next activation.
void TCFTTransformationManager::UpdateTransformationFromExternalChange() {
  if (!FTransforming) return;
  FTransformation->Clear();
  CurrentState()->Regenerate();
}

// Runs one whole step as a new state. If a transformation is already open, AStep joins it: success
// then ends that outer one under NewStateName, and an exception abandons all of it, including
// earlier changes, before being passed on.
void TCFTTransformationManager::RunTransformation(const std::string& NewStateName, const std::function<void()>& AStep) {
  BeginTransformation();
  try {
    AStep();
  } catch (...) {
    AbandonTransformation();
    throw;
  }
  // Stands outside the try block, so an exception raised while ending is not followed by an
  // abandon.
  EndTransformation(NewStateName);
}

// Changes the nodes in a single step and, unlike Transform, leaves the draught as it was.
void TCFTTransformationManager::ApplyTransformation(const TMMatrix& AMatrix, const std::string& NewStateName) {
  RunTransformation(NewStateName, [this, &AMatrix] {
    FTransformation->Clear();
    TransformNodesByMatrix(CurrentState()->Nodes(), AMatrix);
    CurrentState()->Regenerate();
  });
}

void TCFTTransformationManager::ApplyTransformation(const TTransformationFunction& ATransformationFunction,
                                                    const std::string& NewStateName) {
  RunTransformation(NewStateName, [this, &ATransformationFunction] {
    FTransformation->Clear();
    TransformNodesByFunction(CurrentState()->Nodes(), ATransformationFunction);
    CurrentState()->Regenerate();
  });
}

// As with Transform, the manager's own transformation is applied and not the argument. No
// Regenerate is needed here, because ending the step activates the state, which regenerates it.
void TCFTTransformationManager::ApplyTransformation(TCFTTransformation&, const std::string& NewStateName) {
  RunTransformation(NewStateName, [this] { FTransformation->Apply(); });
}

void TCFTTransformationManager::EndTransformation(const std::string& NewStateName) {
  if (!FTransforming) return;
  // Clears the flag on leaving the scope, so that an exception in the activation below does not
  // leave the manager stuck in a transformation.
  struct TTransformingOff {
    bool& Flag;
    ~TTransformingOff() { Flag = false; }
  } Off{FTransforming};
  FIterativeTransformation.reset();
  TCFTTransformationState* State = CurrentState();
  State->SetName(NewStateName);
  // Regenerates the hull and builds handles for its final shape; those held from before the end
  // are gone.
  ActivateState(State);
  // Reattached in case the last step was a preview, and before the parameters are recalculated,
  // since they measure through the representation.
  State->SurfaceRepresentation()->SetSurface(State->Combination());
  if (State->Parameters()) State->Parameters()->Recalculate();
}

// Afterwards the current state is the copy made at the beginning, not the object that was current
// until now. Pointers to the dropped state, its nodes or its parameters are no longer valid.
void TCFTTransformationManager::AbandonTransformation() {
  if (!FTransforming) return;
  struct TTransformingOff {
    bool& Flag;
    ~TTransformingOff() { Flag = false; }
  } Off{FTransforming};
  FIterativeTransformation.reset();
  // Deleting the changed state moves the current index back onto the state before it and
  // activates that one.
  FStates->Delete(FStates->Count() - 1);
  if (TCFTTransformationState* State = CurrentState())
    if (State->Parameters()) State->Parameters()->Recalculate();
}

void TCFTTransformationManager::UpdateFromParameters() {
  GlobalConsole->Writeln("Begin Transformation");
  const uint32_t Start = TProcessTiming::Now();
  if (TCFTParameters* Set = Parameters())
    for (int I = 0; I < Set->Count(); ++I)
      if (Set->GetParameter(I)->Changed()) {
        Set->GetParameter(I)->Execute();
        // One changed parameter is executed per call, the first in the set's order; any others
        // marked as changed are not executed here.
        break;
      }
  GlobalConsole->Writeln(Format("Transformation completed in %d msec", int(TProcessTiming::Now() - Start)));
}

} // namespace hulvane
