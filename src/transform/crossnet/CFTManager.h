#pragma once
// The history of a Crossnet form transformation. A state is a complete private copy of the hull:
// its network surfaces and the curves they depend on in a node store of their own, joined into
// one surface combination, with a hull representation (which carries the draught) and the
// parameters measured on it. The manager keeps the states in order; every change of the hull runs
// as one transformation between BeginTransformation and EndTransformation, which leaves a new
// named state, or AbandonTransformation, which drops it. The manager works on its current state;
// a state forwards to the manager, but only while it is the current one.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hydrostatics/representation/HullRepresentation.h"
#include "transform/crossnet/CFTParameters.h"
#include "transform/crossnet/CFTTransformation.h"

namespace hulvane {

class IGraphics;
class TCNIterativeTransformation;
class TCNManager;
class TCNSurfaceCombination;
class TCNSurfaceRepresentation;
class TCFTTransformationManager;

// Makes the form topology of a state's nodes; equal pointers are the same kind of topology.
using TCNFormTopologyTemplate = std::unique_ptr<TCNFormTopology> (*)(TCNNodes* ANodes);

template <class T>
std::unique_ptr<TCNFormTopology> MakeFormTopology(TCNNodes* ANodes) {
  return std::make_unique<T>(ANodes);
}

class TCFTTransformationState : public TCFTTransformationControl {
public:
  TCFTTransformationState(TCNNodes& ASurfaces, TCFTTransformationManager* AOwner, double ADraught);
  ~TCFTTransformationState() override;
  TCFTTransformationState(const TCFTTransformationState&) = delete;
  TCFTTransformationState& operator=(const TCFTTransformationState&) = delete;

  // A state of this one's nodes, name, draught and parameters (without pending requests).
  std::unique_ptr<TCFTTransformationState> CopyState();
  void InitialiseParameters();
  // The surface combination updated and the representation reset, elastic editing off meanwhile.
  void Regenerate();
  double Draught();

  const std::string& Name() const { return FName; }
  void SetName(const std::string& Value) { FName = Value; }
  TCFTParameters* Parameters() const { return FParameters.get(); }
  TCNManager* Store() const { return FManager.get(); }
  TCNSurfaceRepresentation* SurfaceRepresentation() const { return FRepresentation.get(); }
  TCNSurfaceCombination* Combination() const { return FSurface; }

  // TCFTTransformationControl
  TCNNodes& Nodes() override;
  TCNNode* Surface() override;
  THullRepresentation* Representation() override;
  TCFTTransformation* Transformation() override;
  TCNFormTopology* FormTopology() override;
  void ApplyTransformation(TCFTTransformation& ATransformation, const std::string& NewStateName) override;
  void ApplyTransformation(const TMMatrix& AMatrix, const std::string& NewStateName) override;
  void ApplyTransformation(const TTransformationFunction& ATransformationFunction,
                           const std::string& NewStateName) override;
  void BeginTransformation() override;
  void Transform(const TMMatrix& AMatrix, bool Iterative) override;
  void Transform(const TTransformationFunction& ATransformationFunction, bool Iterative) override;
  void Transform(TCFTTransformation& ATransformation, bool ACurvesOnly) override;
  void UpdateTransformationFromExternalChange() override;
  void AbandonTransformation() override;
  void EndTransformation(const std::string& NewStateName) override;

  void DrawCurves(IGraphics& View);
  void DrawOutline(IGraphics& View);
  void DrawParameters(IGraphics& View);
  void DrawIntersections(IGraphics& View);
  void DrawCalculationSections(IGraphics& View);
  void DrawWaterplane(IGraphics& View);
  void DrawCentreOfBuoyancy(IGraphics& View);
  void ContoursRequest(THullRepresentation* Sender, TContours*& AContours);

private:
  void Initialise(TCNNodes& ASurfaces, double ADraught);
  // The owner, when this state is its current one; raises the text otherwise.
  TCFTTransformationManager& CurrentOwner(const char* AOperation);

  std::string FName;
  TCFTTransformationManager* FOwner;
  std::unique_ptr<TCNManager> FManager;
  TCNSurfaceCombination* FSurface = nullptr;
  std::unique_ptr<TCFTParameters> FParameters;
  std::unique_ptr<TCNSurfaceRepresentation> FRepresentation;
};

class TCFTTransformationStates {
public:
  explicit TCFTTransformationStates(TCFTTransformationManager* AManager) : FManager(AManager) {}
  ~TCFTTransformationStates();
  TCFTTransformationStates(const TCFTTransformationStates&) = delete;
  TCFTTransformationStates& operator=(const TCFTTransformationStates&) = delete;

  int Count() const { return static_cast<int>(FList.size()); }
  // Raises "List index out of bounds (Index)" outside the list.
  TCFTTransformationState* GetState(int Index) const;
  TCFTTransformationState* First() const { return FList.empty() ? nullptr : FList.front().get(); }
  TCFTTransformationState* Last() const { return FList.empty() ? nullptr : FList.back().get(); }
  int IndexOf(const TCFTTransformationState* AState) const;
  void Add(std::unique_ptr<TCFTTransformationState> AState);
  void Insert(int Index, std::unique_ptr<TCFTTransformationState> AState);
  void FreeStates();
  // Frees the states from the last down to Index (nothing for Index <= 0 or beyond the list);
  // a current index left outside the list moves onto the new last state.
  void Delete(int Index);
  // Each state's name with the state, in order.
  void EnumerateStates(std::vector<std::pair<std::string, TCFTTransformationState*>>& AStrings) const;

private:
  std::vector<std::unique_ptr<TCFTTransformationState>> FList;
  TCFTTransformationManager* FManager;
};

class TCFTTransformationManager : public TCFTTransformationControl {
public:
  TCFTTransformationManager();
  ~TCFTTransformationManager() override;
  TCFTTransformationManager(const TCFTTransformationManager&) = delete;
  TCFTTransformationManager& operator=(const TCFTTransformationManager&) = delete;

  // A first state "Original Hull Form" of the surfaces' copies; false, and nothing changed but the
  // template, when the nodes hold no network surface.
  bool Initialise(TCNNodes& ASurfaces, TCNFormTopologyTemplate ATopologyTemplate, double ADraught);
  void Clear();
  void Reset();
  void ResetToInitialState();
  void ResetContours();
  bool ActivateState(TCFTTransformationState* AState);
  // Executes the first changed parameter of the current state, timed on the console.
  void UpdateFromParameters();
  void RequestContours(THullRepresentation* Sender, TContours*& AContours);

  bool Initialised() const { return FInitialised; }
  bool Transforming() const { return FTransforming; }
  TCFTTransformationStates& States() { return *FStates; }
  TCFTTransformationState* InitialState() const { return FStates->First(); }
  TCFTTransformationState* CurrentState() const;
  TCFTTransformationState* LastState() const { return FStates->Last(); }
  int CurrentStateIndex() const { return FCurrentStateIndex; }
  void SetCurrentStateIndex(int Value);
  void SetCurrentState(TCFTTransformationState* Value);
  TCNFormTopologyTemplate TopologyTemplate() const { return FTopologyTemplate; }
  void SetTopologyTemplate(TCNFormTopologyTemplate Value);
  TCFTParameters* Parameters() const;
  void SetContours(TContours* Value) { FContours = Value; }
  TRepresentationRequestContours OnRequestContours;
  // The date-time text of new state names; the local date and time unless replaced.
  std::function<std::string()> DateTimeText;

  // TCFTTransformationControl
  TCNNodes& Nodes() override;
  TCNNode* Surface() override;
  THullRepresentation* Representation() override;
  TCFTTransformation* Transformation() override { return FTransformation.get(); }
  TCNFormTopology* FormTopology() override { return FTopology.get(); }
  void ApplyTransformation(TCFTTransformation& ATransformation, const std::string& NewStateName) override;
  void ApplyTransformation(const TMMatrix& AMatrix, const std::string& NewStateName) override;
  void ApplyTransformation(const TTransformationFunction& ATransformationFunction,
                           const std::string& NewStateName) override;
  void BeginTransformation() override;
  void Transform(const TMMatrix& AMatrix, bool Iterative) override;
  void Transform(const TTransformationFunction& ATransformationFunction, bool Iterative) override;
  void Transform(TCFTTransformation& ATransformation, bool ACurvesOnly) override;
  void UpdateTransformationFromExternalChange() override;
  void AbandonTransformation() override;
  void EndTransformation(const std::string& NewStateName) override;

private:
  friend class TCFTTransformationStates;
  // Runs the step between Begin and End; a step that raises abandons the transformation, so that
  // a hull changed only part of the way never becomes a state, and the failure goes on.
  void RunTransformation(const std::string& NewStateName, const std::function<void()>& AStep);
  void TransformPoints(const TTransformationFunction& AImage, const std::function<void()>& AThroughIterative,
                       bool Iterative);

  bool FInitialised = false;
  std::unique_ptr<TCNIterativeTransformation> FIterativeTransformation;
  // The draught when the iterative transformation recorded the hull.
  double FIterativeDraught = 0;
  std::unique_ptr<TCFTTransformation> FTransformation;
  TCNFormTopologyTemplate FTopologyTemplate = nullptr;
  std::unique_ptr<TCNFormTopology> FTopology;
  TContours* FContours = nullptr;
  int FCurrentStateIndex = 0;
  bool FTransforming = false;
  std::unique_ptr<TCFTTransformationStates> FStates;
};

// The local date and time as "dd/mm/yyyy hh:nn:ss".
std::string CFTDateTimeText();

// A state's copy keeps every tie of the document, a tie to a control point that its host passes
// beside included, so that the unchanged hull is the document's; such a tie follows its host's
// point when that point moves. It is no point a body can cut the network at: before a body is put
// in, these ties become beads where their host passes, at the address of the control point, so
// that the host is split where it was and the hull is cut as before; the curves are updated.
void CFTReleaseTiesBesideTheirHosts(TCNNodes& ANodes);

} // namespace hulvane
