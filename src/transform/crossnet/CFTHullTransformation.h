#pragma once
// The Crossnet hull transformation of a document's selected network hull, without a view: it
// copies the hull into a transformation manager and offers the hull-level changes (a parameter,
// GeoSim scaling, translation, adding or removing a parallel middle body), each one new named
// state of the manager. Nothing reaches the document until the current state is merged back
// over the hull's entities (one undo step) or copied out as new entities. The interactive
// operation of the 3D view and batch scripts both work through it.
//
// A change that fails part of the way abandons its transformation, so that no half-changed hull
// becomes a state and the next change does not run inside the failed one.
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "crossnet/network/CrossnetNode.h"
#include "foundation/ObjectBase.h"
#include "foundation/ZtMaths.h"
#include "transform/crossnet/CFTHullVariation.h"
#include "transform/crossnet/CFTManager.h"

namespace hulvane {

class IConsoleInterface;
class TApplicationSettingsGroup;
class TCNMonohullTopology;
class TGeometryList;
struct TClassMembers;


// The iteration tolerances and rules of the hydrostatic variation, as kept between sessions.
struct TCFTTransformationSettings {
  double DisplacementTolerance = 1.0;
  double CBTolerance = 0.01;
  double LCBTolerance = 0.1;
  TCFTVolumetricToleranceRule VolumetricToleranceRule = vrDisplacement;
  TCFTDeckTransformationRule DeckTransformationRule = drProportional;
  // The regions where the hull has them; a hull without regions for its ends is varied by
  // Lackenby's rule instead (see TCFTHullTransformation::ChangeHydrostatics).
  TCFTEndsTransformationRule EndsTransformationRule = erRegions;

  // The settings group's name.
  static constexpr const char* GroupName = "CFTTransformation";
  // Integers: tolerances times 10^4 rounded (ties to even), rules by ordinal. A value missing
  // or out of range leaves the present one.
  void Read(const TApplicationSettingsGroup& AGroup);
  void Write(TApplicationSettingsGroup& AGroup) const;
  // The group of the user's settings store (or of the file set by SetFileName): read when an
  // interactive transformation starts, a missing group or value leaving the defaults; written
  // back when it ends. Save raises when the store cannot be written.
  void Load();
  void Save() const;
  // Another settings file than the user's; empty for the user's own.
  static void SetFileName(const std::string& AFileName);
};

class TCFTHullTransformation : public TObject {
public:
  static const TClassMembers& Published();
  static constexpr TClassDescriptor ClassInfo{"TCFTHullTransformation", &TObject::ClassInfo, &Published};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // Selected network surfaces and no surface group, or exactly one surface group and no surface.
  static bool IsTransformable(const TGeometryList& AList);

  // The selected hull copied into the first state. Raises "The selection holds no Crossnet hull
  // to transform" when the list is not transformable and "The Crossnet hull could not be
  // copied for its transformation" when the manager takes no surface.
  explicit TCFTHullTransformation(TGeometryList& AList);
  ~TCFTHullTransformation() override;
  TCFTHullTransformation(const TCFTHullTransformation&) = delete;
  TCFTHullTransformation& operator=(const TCFTHullTransformation&) = delete;

  TCFTTransformationManager& Manager() { return *FTransformation; }
  TCFTTransformationSettings& Settings() { return FSettings; }
  TCNNodeList& OriginalSurfaces() { return FOriginalSurfaces; }
  double Draught() const { return FDraught; }

  int StateCount() { return FTransformation->States().Count(); }
  int CurrentStateIndex() const { return FTransformation->CurrentStateIndex(); }
  // An index equal to the current one or outside the states does nothing.
  void SetCurrentStateIndex(int Value);
  std::string CurrentStateName();
  // "" outside the states.
  std::string StateName(int AIndex);
  // The current state's parameter of that name; raises "No transformation parameter <name>".
  double Parameter(const std::string& AName);
  bool HasParameter(const std::string& AName);
  // The current state has that parameter and it can change the hull (a measure-only one
  // withdraws every request).
  bool CanChangeParameter(const std::string& AName);
  // The monohull form topology holds a parallel middle body.
  bool HasParallelMiddleBody();
  // What makes the current state's hull unfit to keep, "" when nothing does: no volume, calculation
  // stations out of order, a negative section area, a prismatic coefficient above 1, the ends of
  // its parallel middle body crossed or outside the hull's ends, or two of its curves that cross
  // (pass within a centimetre) without being connected where they did not when the
  // transformation started, or a curve its surface leaves out (that it did not leave out then).
  std::string StateFault();
  bool IsMonohull();

  // False, and nothing changed, when the current state has no parameter of that name.
  bool ChangeParameter(const std::string& AParameter, double AValue);
  // The hull varied to the displacement and, as the constraints ask, the LCB, body length and
  // midship position; the variation makes its own states, named "Change " and what changed.
  // Targets outside the hull (an LCB or a body beyond its waterline, a displacement not above 0)
  // are refused before any trial, and so is a displacement the hull cannot carry ("<hull> sinks
  // in the condition: displacement <asked> asked, it displaces <top> up to its top"). A variation
  // that ends without meeting its targets within the tolerances, or stops on its way, leaves no
  // state: it raises "The target was not met: displacement <asked> asked, <reached> reached" (and
  // the LCB likewise). True otherwise.
  bool ChangeHydrostatics(double ANewDisplacement, double ANewLCB, double ANewPMB, double ANewXMid,
                          TCFTHullTransformationConstraints AConstraints);
  // The name a hydrostatic change gives its state.
  std::string HydrostaticsChangeName(double ANewDisplacement, double ANewLCB, double ANewPMB, double ANewXMid,
                                     TCFTHullTransformationConstraints AConstraints);
  // Where the variation writes its messages (the panel's memo); the program console when none.
  void SetConsole(IConsoleInterface* Value) { FConsole = Value; }
  // Only on a monohull without parallel middle body: a uniform scaling about the origin.
  void GeoSimScale(double AScaleFactor);
  // Nothing when every component lies within 1e-4 of zero.
  void Translate(double X, double Y, double Z);
  // Only on a monohull without parallel middle body: a body of that length at the midship. A
  // length that is not greater than 0 raises "The length of the parallel middle body must be
  // greater than 0".
  void AddPMB(double ALength);
  // Only on a monohull with a parallel middle body.
  void RemovePMB();
  // The current state written over the document's hull in one undo step; the selected entity
  // takes the state's draught as its design draught. A state that fails StateFault is not
  // written: "Merge back was refused: <fault>".
  void MergeBack();
  // The current state added to the document as new entities named "<name> (Copy)".
  void CopyBack();

  // The view's dragging of transformation points. Every move of a drag sets the selected points'
  // translation to the vector from the drag's start and lets only the curves follow (the first
  // move begins a transformation); false when no point is selected.
  bool DragSelectedPoints(const TMVector& ADelta);
  // The end of a drag: the final vector carried out in full and kept as the state "Interactive
  // Edit". False, and nothing changed, when no drag moved the hull. A failing step abandons its
  // transformation.
  bool EndDrag(const TMVector& ADelta);
  bool Dragging() const { return FDragging; }

  // Told after every change of the hull or of the current state.
  std::function<void()> OnChange;

private:
  // Runs the step inside its own transformation; a failure abandons it and goes on. ANewTopology:
  // the step changes the hull's form, and the new state's parameters are those of its new form.
  void RunChange(const std::function<void()>& AStep, const std::function<std::string()>& AName,
                 bool ANewTopology = false);
  // Runs a change and checks the state it made: a fault (or the answer of ATargetFault, asked
  // only for a sound hull) drops every state after APrevious and raises. A change that raises
  // drops its states too; ATranslate, when given, turns its message into the one to raise.
  // AStateFault, when given, words the refusal of a state that fails the hull's checks (from the
  // check's own text) instead of naming the operation and the check.
  void Checked(const std::string& AOperation, const std::function<void()>& AChange,
               const std::function<std::string()>& ATargetFault = {},
               const std::function<std::string(const std::string&)>& ATranslate = {},
               const std::function<std::string(const std::string&)>& AStateFault = {});
  void DropStatesAfter(int APrevious);
  IConsoleInterface& Console();
  std::map<std::string, TMVector> NearMisses();
  std::map<std::string, std::string> LeftOutPieces();
  TCNMonohullTopology* Monohull();
  void Changed();

  TGeometryList& FList;
  TCFTTransformationSettings FSettings;
  // A document curve that is not part of the hull but hangs on it by beads, as the
  // transformation found it (by names: a merge replaces the entities' contents).
  struct TDependentBead {
    int Index = 0;
    std::string Host;
    TCNBeadAddress Address;
    std::vector<TMVector> HostPoints;
  };
  // A point of a document curve that follows a hull curve's vertex by its index.
  struct TDependentVertex {
    int Index = 0;
    std::string Host;
    int HostIndex = 0;
  };
  struct TDependentCurve {
    uint64_t Entity; // the curve entity's serial id
    std::vector<TMVector> Points;
    std::vector<TDependentBead> Beads;
    std::vector<TDependentVertex> Vertices;
    // Which of its points were ties, and its constraints and options, as the transformation found
    // it; set when a merge cut or joined it for a body, so that the next merge starts again from
    // the curve as it was found.
    std::vector<bool> Ties;
    std::shared_ptr<TCNCurve> Shape;
    bool Edited = false;
  };
  // The curve as the transformation found it again, its ties kept: false when it no longer holds
  // the ties it had.
  static bool ResetDependentShape(TDependentCurve& AD, TCNCurve& ACurve);
  // One step of a carry, for the curves a body cuts: a body inserted (Body 1) at the section at X
  // or taken out (Body -1) from between X and X + Length, or else only its function.
  struct TCarryStep {
    TTransformationFunction Function;
    int Body = 0;
    double X = 0, Length = 0;
  };
  // How the hull of a state came from the hull the transformation started with: where each point of
  // a hull curve whose points a change inserted or removed went (by base name; -1 for a point
  // removed), and the function that carried every point, while only functions moved them (a
  // translation, GeoSim scaling, a body added or removed), with its steps.
  struct TCarry {
    std::map<std::string, std::vector<int>> Indices;
    TTransformationFunction Function;
    std::vector<TCarryStep> Steps;
    // A known change came after one of unknown function: the steps no longer lead to the hull.
    bool AfterUnknown = false;
    // The state whose hull the steps lead to, once a change of unknown function followed them.
    int KnownState = 0;
  };
  // One a state; a change pushes its own (ACarry edits a copy of the state before's, else the
  // new state's function is unknown).
  void PushCarry(int APrevious, const std::function<void(TCarry&)>& ACarry);
  // Inside the merge's document update, after the hull: the curves hanging on the hull by a
  // vertex index follow the same vertex (a body once re-bound them by index to the wrong point),
  // and their free points go where the hull's function takes them from where they were when the
  // transformation started, or stay there when no function is known. Writes which on the console.
  void CarryDependentCurves();
  // A step that moved every point by the function and inserted or removed points of some curves
  // (found by comparing the curves' points before and after it).
  static void AddStep(TCarry& ACarry, const std::map<std::string, std::vector<TMVector>>& ABefore,
                      const std::map<std::string, std::vector<TMVector>>& AAfter,
                      const TTransformationFunction& AFunction, int ABody = 0, double AX = 0, double ALength = 0);
  // Where the carry takes a hanging curve's own points from where they were when the
  // transformation started (ACurve's count): a body cuts it as it cut the hull's curves, the
  // curve itself getting the same points inserted or removed.
  static std::vector<TMVector> CarriedPoints(const TCarry& ACarry, TCNCurve& ACurve,
                                             const std::vector<TMVector>& AStart);
  std::vector<TCarry> FCarries;
  std::function<void(TCarry&)> FPendingCarry;
  void RecordDependentCurves();
  // Inside the merge's document update: every dependent curve records its undo, and those whose
  // hosts the state gives back as they were come back as they were.
  void RestoreDependentCurves(TCFTTransformationState& AState);

  // Raises the sinks message for a displacement no variation of the current hull can reach: more
  // than it displaces up to its top and than the prism of its largest section over its length.
  void CheckCanCarry(double ADisplacement);

  std::unique_ptr<TCFTTransformationManager> FTransformation;
  TCNNodeList FOriginalSurfaces;
  // The entity the transformation started on, for its messages.
  std::string FHullName;
  std::vector<TDependentCurve> FDependentCurves;
  // The document's curves (serial ids) without any tie whose points reach into the hull's extent:
  // a merge leaves them as they were and says so.
  std::vector<uint64_t> FLooseCurves;
  // The curves (serial ids) the merge under way gave back as they were, beads at their addresses.
  std::set<uint64_t> FRestoredCurves;
  double FDraught = 1.0;
  // The near misses of the hull as the transformation found it, its curves and the curves its
  // surface left out (by base names).
  std::set<std::string> FOriginalNearMisses, FOriginalCurves, FOriginalLeftOut;
  // Each curve's run along X from its first point to its last, as the hull was started.
  std::map<std::string, double> FOriginalRuns;
  IConsoleInterface* FConsole = nullptr;
  bool FDragging = false;
};

} // namespace hulvane
