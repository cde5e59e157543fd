#pragma once
// The interactive transformation of one hull given by sections (a B-spline surface with a
// section area, a surface list, a polyline list or a polygon list). The operation keeps a stack
// of hull states: the parent hull and every derived hull, each a private copy of the entity with
// its section area summary and a history text. The user scales main dimensions, changes the
// volume distribution, lengthens or shortens the parallel middle body, steps through the history
// and finally writes the chosen state back into the edited entity or adds it as a new entity.
// Nothing reaches the document until then.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hydrostatics/SectionsSummary.h"
#include "model/operations/GeoSelectors.h"
#include "transform/HullTransformation.h"
#include "transform/HullTransformationAnalyses.h"

namespace hulvane {

class TZtGraphModel;
class TZtParameterGridModel;
class TOpenGLView;

// 0 polyline list, 1 polygon list, 2 surface list or other surface, 3 B-spline surface or other
// draggable surface, 4 anything else.
int HullRepresentationType(const TGeometry& AGeometry);

class TGeoHullFormState {
public:
  // A copy of the entity, owned by this state, resolving references through the entity's list
  // without being in it; the reference positions are located on the copy's section area.
  explicit TGeoHullFormState(const TGeometry& AGeometry);
  ~TGeoHullFormState();
  TGeoHullFormState(const TGeoHullFormState&) = delete;
  TGeoHullFormState& operator=(const TGeoHullFormState&) = delete;

  // New states: this state's hull transformed, its reference positions carried by the same
  // transformation and the summary recomputed there.
  std::unique_ptr<TGeoHullFormState> Transform(const TMMatrix& ATransformation, const std::string& NewStateName) const;
  std::unique_ptr<TGeoHullFormState> Transform(const TTransformationFunction& ATransformation,
                                               const std::string& NewStateName) const;
  // Contour settings changed: the copy is brought up to date.
  void HandleMessage(TGeoMessage& AMessage);

  const std::string& Name() const { return FName; }
  void SetName(const std::string& Value) { FName = Value; }
  TGeometry& Geometry() const { return *FGeometry; }
  const TSectionAreaSummary& Summary() const { return FSectionAreaSummary; }
  int RepresentationType() const { return HullRepresentationType(*FGeometry); }
  TPolylineList* CalculationSections() const { return FGeometry->GetCalculationSections(); }
  THydrostaticsSummary Hydrostatics() const { return FGeometry->GetHydrostatics(); }
  TSectionsSummary SectionArea() const { return FGeometry->GetSectionArea(); }

  double LBP() const { return FSectionAreaSummary.XFwd; }
  double LOA() const { return Hydrostatics().Loa; }
  double DWL() const { return Hydrostatics().Lwl; }
  double BMax() const { return Hydrostatics().BMax; }
  double Bwl() const { return Hydrostatics().Bwl; }
  double Depth() const { return Hydrostatics().Depth; }
  double Draught() const { return Hydrostatics().Draught; }
  double Displacement() const { return Hydrostatics().Displacement; }
  double Cb() const { return Hydrostatics().Cb; }
  double Cp() const { return Hydrostatics().Cp; }
  double LCB() const { return Hydrostatics().X; }
  double XAft() const { return FSectionAreaSummary.XAft; }
  double XPMBAft() const { return FSectionAreaSummary.XPMBAft; }
  double XPMBFwd() const { return FSectionAreaSummary.XPMBFwd; }
  double XFwd() const { return FSectionAreaSummary.XFwd; }
  double XMid() const { return (XPMBAft() + XPMBFwd()) / 2; }
  double PMBLength() const { return XPMBFwd() - XPMBAft(); }
  // Each keeps the order of the four positions, 1e-4 apart at the ends, then recomputes.
  void SetXAft(double Value);
  void SetXPMBAft(double Value);
  void SetXPMBFwd(double Value);
  void SetXFwd(double Value);

  // Drawing passes of the operation.
  void DrawOutline(IGraphics& View);
  void DrawParameters(IGraphics& View);
  void DrawContours(IGraphics& View);
  void UndrawContours(IGraphics& View);
  void DrawCalculationSections(IGraphics& View);
  void DrawCentreOfBuoyancy(IGraphics& View);
  void DrawWaterplane(IGraphics& View);
  // Red translucent transverse planes at the perpendiculars and the body ends (the midship
  // alone when there is no body).
  void DrawKeyPositions(IGraphics& View);

private:
  TGeoHullFormState() = default;
  // Volumes, centres and coefficients at the present reference positions.
  void Recompute();

  std::string FName;
  std::unique_ptr<TGeometry> FGeometry;
  TSectionAreaSummary FSectionAreaSummary;
};

class TGeoHullFormStates {
public:
  int Count() const { return static_cast<int>(FList.size()); }
  TGeoHullFormState* GetState(int Index) const;
  TGeoHullFormState* First() const { return FList.empty() ? nullptr : FList.front().get(); }
  TGeoHullFormState* Last() const { return FList.empty() ? nullptr : FList.back().get(); }
  TGeoHullFormState* Push(std::unique_ptr<TGeoHullFormState> AState);
  // Frees the last state; nothing when empty.
  void Pop();
  int IndexOf(const TGeoHullFormState* AState) const;
  std::vector<std::string> EnumerateStates() const;
  void HandleMessage(TGeoMessage& AMessage);

private:
  std::vector<std::unique_ptr<TGeoHullFormState>> FList;
};

enum TGeoHullTransformationDrawState : uint8_t {
  dsOutline,
  dsParameters,
  dsContours,
  dsCalculationSections,
  dsCentreOfBuoyancy,
  dsWaterplane
};
using TGeoHullTransformationDrawStates = TSmallSet<TGeoHullTransformationDrawState>;

// A marker of the section-area chart: a dashed vertical line at X with its label written upwards.
struct TSectionAreaMarker {
  double X = 0;
  std::string Label;
};


// What makes a state's hull unfit to keep, "" when nothing does: no volume, stations out of
// order, a negative section area, a prismatic coefficient above 1, or the ends of its parallel
// middle body crossed or outside its perpendiculars.
std::string HullStateFault(const TGeoHullFormState& AState);

class TGeoHullTransformation : public TGeoSelector, public IHullTransformationAnalyses {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoHullTransformation", &TGeoSelector::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // The list's single selected entity is the hull (or AEditGeometry when that one is given and
  // transformable).
  explicit TGeoHullTransformation(TGeometryList* AList, TGeometry* AEditGeometry = nullptr);
  ~TGeoHullTransformation() override;

  // --- the shell's queries
  static bool IsTransformable(const TGeometryList& AList);
  static bool IsTransformable(const TGeometry& AGeometry);
  static bool ValidPMB(const TGeometryList& AList);
  static bool ValidPMB(TGeometry& AGeometry);

  // --- overrides
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;
  void HandleMessage(TGeoMessage& AMessage) override;
  void InitialiseOperation() override;
  void UndrawOperation(IGraphics& View) override;
  void DrawOperation(IGraphics& View) override;
  // Only the hull being transformed offers snap points.
  void CollectSnapInfo(TGeometrySnapInfo& ASnapInfo) override;
  std::string OperationName() override { return "Hull Transformation"; }

  // --- states
  TGeoHullFormStates& States() { return FStates; }
  int RepresentationType() const;
  int CurrentStateIndex() const { return FCurrentStateIndex; }
  // Only 0 .. Count - 1 are taken; every call redraws and sends a change notice.
  void SetCurrentStateIndex(int Value);
  TGeoHullFormState* CurrentState() const { return FStates.GetState(FCurrentStateIndex); }
  // A state not in the stack changes nothing.
  void SetCurrentState(TGeoHullFormState* Value);
  TGeoHullFormState* InitialState() const { return FStates.First(); }
  bool HasStates() const { return FStates.Count() > 0; }
  double XAft() const;
  double XPMBAft() const;
  double XPMBFwd() const;
  double XFwd() const;
  void SetXAft(double Value);
  void SetXPMBAft(double Value);
  void SetXPMBFwd(double Value);
  void SetXFwd(double Value);
  TGeoHullTransformationDrawStates OriginalDrawState() const { return FOriginalDrawState; }
  TGeoHullTransformationDrawStates DerivedDrawState() const { return FDerivedDrawState; }
  void SetOriginalDrawState(TGeoHullTransformationDrawStates Value);
  void SetDerivedDrawState(TGeoHullTransformationDrawStates Value);

  // --- GeoSim scaling of one main dimension about the origin
  void ChangeLBP(double Value);
  void ChangeLOA(double Value);
  void ChangeDWL(double Value);
  void ChangeBMax(double Value);
  void ChangeBWL(double Value);
  void ChangeDepth(double Value);
  void ChangeDraught(double Value);

  // --- volume distribution and body length; each pushes a new state
  // Every change checks the hull it makes (HullStateFault): a hull that fails raises "<change>
  // was refused: <fault>" and the history stays as it was. A variation that stops without meeting
  // its targets keeps nothing either: "The target was not met: displacement <asked> asked,
  // <reached> reached" (and the LCB likewise). A displacement no variation can reach is refused
  // before any step with "<hull> sinks in the condition: ..." (CheckVariationCanCarry).
  void ChangeVolumetricDistributionLackenby(double ANewDisplacement, double ANewLCB, double ANewPMB, double ANewXMid,
                                            THullTransformationConstraints Constraints);
  void ChangeVolumetricDistributionMcNaull(double ANewDisplacement, double ANewLCB, double ANewPMB,
                                           double ANewXMid);
  // Lengths below 0.02 become 0.02; a negative length is refused.
  void ChangePMB(double ANewPMBLength);

  // --- writing back
  // A state that fails HullStateFault is never written: "Writing the hull back was refused: ...".
  // The current state into the edited entity (one undo step), then the operation ends.
  void ApplyToOriginal();
  // The same without ending.
  void ApplyChange();
  // A copy of the current state added as a new entity; the edited entity stays.
  void ApplyToCopy();

  // --- analyses
  void UpdateHydrostaticParameters(TZtParameterGridModel& AParameterGrid) override;
  void UpdateSectionAreaCurve(TZtGraphModel& AGraph) override;
  double AnalysisDraught() override { return CurrentState() != nullptr ? CurrentState()->Draught() : 0; }
  // The chart markers: "AP", "PMBA", "PMBF", "FP" while the parent is current, else none.
  std::vector<TSectionAreaMarker> SectionAreaMarkers() const;

  // --- picking a reference position on the hull (0 XAft, 1 XPMBAft, 2 XPMBFwd, 3 XFwd)
  void PickPosition(int APosition);
  // What a digitised point does: on the edited hull its X sets the position; elsewhere nothing.
  void PositionPicked(int APosition, const TMVector& AWorldPoint, TGeometry* AGeometry);

  // Whether the last change ended its iteration without meeting the targets.
  bool LastChangeConverged() const { return FLastChangeConverged; }

private:
  // The change inside one update of the view, followed by a change notice.
  template <class TChange> void ChangeInUpdate(TChange Change);
  void GeoSim(double AOld, double ANew, int AAxis, const char* AFormat);
  // Every state after the current one is freed; the new one becomes the last and current.
  void PushState(std::unique_ptr<TGeoHullFormState> AState);
  THullTransformationIteration IterationHandler();
  void FinishVolumetricChange(bool ANotConverged, const TTransformationFunction& AFunction, const std::string& AName,
                              double ANewDisplacement, double ANewLCB, bool AWithLCB);
  // The state checked (HullStateFault), then pushed inside one view update.
  void PushCheckedState(std::unique_ptr<TGeoHullFormState> AState);
  void SendChangeNotice();
  void DrawStates(IGraphics& View, bool AErase);
  void DrawState(TGeoHullFormState& AState, TGeoHullTransformationDrawStates ADraw, IGraphics& View, bool AErase,
                 bool AKeyPositions);

  // The edited hull while the list still holds it.
  TGeometry* Hull() const;

  TGeometryHandle FHull;
  TGeoHullFormStates FStates;
  int FCurrentStateIndex = -1;
  std::unique_ptr<TGeoHullFormState> FIterationState;
  TGeoHullTransformationDrawStates FOriginalDrawState;
  TGeoHullTransformationDrawStates FDerivedDrawState;
  bool FLastChangeConverged = true;
};

} // namespace hulvane
