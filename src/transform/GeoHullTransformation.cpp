/*
 * Derives new hull forms from a selected hull and keeps them as a stack of states, the first being
 * an untransformed copy. Each change transforms a copy of the current state, by plain scaling, by
 * an iterated shift of volume or by altering the parallel middle body, and the result is tested
 * for faults before it is pushed. Key positions, in contrast, are moved within the current state.
 * The hull in the document stays as it was until a state is written back over it or added as a new
 * entity. InitialiseOperation has to run first, since it makes the first state on which the
 * changes, drawings and analyses work.
 */
#include "transform/GeoHullTransformation.h"

#include <algorithm>
#include <cmath>

#include "controls/ZtGraph.h"
#include "controls/ZtParameterGridModel.h"
#include "entities/curves/GeoPGonlist.h"
#include "entities/curves/GeoPList.h"
#include "entities/surfaces/GeoSurface.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/PlatformServices.h"
#include "hydrostatics/representation/HullRepresentation.h"
#include "kernel/Plane.h"
#include "model/GeometryList.h"
#include "model/GeometryMessages.h"
#include "model/GeometrySnapInfo.h"
#include "model/operations/OperationUpdate.h"
#include "transform/McNaullTransformation.h"
#include "transform/VariationReach.h"
#include "view3d/OpenGLView.h"

namespace hulvane {

namespace {

// The least distance kept between an end of the hull and the nearer end of the middle body. It is
// also the body length above which both body ends are drawn.
constexpr double PositionGap = 1e-4;
// ChangePMB raises shorter requests to this length, so the body never vanishes entirely there.
constexpr double ShortestBody = 0.02;

// Climbs from the entity's own class through its parents and compares names, so a derived class
// matches the name of its base too.
bool InheritsClass(const TGeometry& AGeometry, const char* AName) {
  for (const TClassDescriptor* C = &AGeometry.ClassType(); C != nullptr; C = C->Parent)
    if (std::string_view(AName) == C->Name) return true;
  return false;
}

// The share of a prism that a volume fills: 6000 in a prism of length 100 and section 80 gives
// 6000 / 8000 = 0.75. A prism of no volume gives 0 instead of a division by zero.
double Part(double AValue, double ALength, double AArea) {
  const double D = ALength * AArea;
  return D != 0 ? AValue / D : 0;
}

// The surface entity's outline, parameter and contour curves, whichever of the two surface
// kinds it is.
template <class TAction> bool WithSurface(TGeometry& AGeometry, TAction Action) {
  // The casts lead to different types, so Action has to be a generic lambda. An entity that fits
  // none of them gives false and Action is not called.
  if (auto* S = dynamic_cast<TSurfaceEntityOf<TGeometry, false>*>(&AGeometry)) {
    Action(*S);
    return true;
  }
  if (auto* S = dynamic_cast<TSurfaceEntityOf<TGeoDraggable, true>*>(&AGeometry)) {
    Action(*S);
    return true;
  }
  if (auto* S = dynamic_cast<TSurfaceEntityOf<TGeoDraggable, false>*>(&AGeometry)) {
    Action(*S);
    return true;
  }
  return false;
}

} // namespace

// The tests run in order and the first match wins. 4 stands for a kind that none of the names
// covers.
int HullRepresentationType(const TGeometry& AGeometry) {
  if (InheritsClass(AGeometry, "TGeoPList")) return 0;
  if (InheritsClass(AGeometry, "TGeoPGonlist")) return 1;
  if (InheritsClass(AGeometry, "TGeoBSurfList") || InheritsClass(AGeometry, "TGeoSurface")) return 2;
  if (InheritsClass(AGeometry, "TGeoBSurf") || InheritsClass(AGeometry, "TGeoDraggableSurface")) return 3;
  return 4;
}

// One shared set, made on the first call. The analyses test a hook before they call it, so an
// uninstalled one leaves their output empty.
THullTransformationAnalysisHooks& HullTransformationAnalysisHooks() {
  static THullTransformationAnalysisHooks Hooks;
  return Hooks;
}

// ---------------------------------------------------------------------------------------------
// A hull state

TGeoHullFormState::TGeoHullFormState(const TGeometry& AGeometry) {
  // The state works on its own copy, so later changes to it do not reach the entity it was made
  // from.
  FGeometry = AGeometry.Copy();
  if (FGeometry == nullptr) throw Exception("TGeoHullFormState - The hull cannot be copied");
  FGeometry->SetOwner(AGeometry.Owner());
  FGeometry->Update(true);
  const TSectionsSummary Sections = FGeometry->GetSectionArea();
  double Aft = 0, Fwd = 0;
  // The body ends are identified from the sections only here. Derived states carry them along
  // through their transformation instead.
  Sections.IdentifyPMB(Aft, Fwd);
  // Without sections there is no first or last station, and the hull's ends keep their default
  // values.
  if (Sections.Count() > 0) {
    FSectionAreaSummary.XAft = Sections.First()->X;
    FSectionAreaSummary.XFwd = Sections.Last()->X;
  }
  FSectionAreaSummary.XPMBAft = Aft;
  FSectionAreaSummary.XPMBFwd = Fwd;
  Recompute();
}

TGeoHullFormState::~TGeoHullFormState() = default;

// The four positions along X are the input and stay as they are; the other figures are worked out
// again from them and the geometry. Whatever moves a position or the geometry has to call this
// afterwards, or the coefficients no longer fit.
void TGeoHullFormState::Recompute() {
  TSectionAreaSummary& S = FSectionAreaSummary;
  TSectionsSummary Sections = FGeometry->GetSectionArea();
  double Largest = 0;
  for (int I = 0; I < Sections.Count(); ++I) Largest = std::max(Largest, Sections.GetSection(I)->Area);
  S.MaxSectionArea = Largest;
  TVolumeSummary Run, Body, Entrance;
  // A single section cannot be split into run, body and entrance, so their summaries stay at their
  // defaults.
  if (Sections.Count() > 1) Sections.HullComponents(S.XPMBAft, S.XPMBFwd, Run, Body, Entrance);
  const THydrostaticsSummary H = FGeometry->GetHydrostatics();
  S.Volume = H.Volume;
  S.LCB = H.X;
  S.Cp = Part(S.Volume, S.XFwd - S.XAft, S.MaxSectionArea);
  S.VolumeRun = Run.Volume;
  S.VolumePMB = Body.Volume;
  S.VolumeEntrance = Entrance.Volume;
  S.LCBRun = Run.X;
  S.LCBPMB = Body.X;
  S.LCBEntrance = Entrance.X;
  // The three parts are measured against the largest section of the whole hull, not their own. A
  // run of volume 1200 over a length of 30 with a largest section of 80 gives 1200 / 2400 = 0.5.
  S.CpRun = Part(Run.Volume, S.XPMBAft - S.XAft, S.MaxSectionArea);
  S.CpPMB = Part(Body.Volume, S.XPMBFwd - S.XPMBAft, S.MaxSectionArea);
  S.CpEntrance = Part(Entrance.Volume, S.XFwd - S.XPMBFwd, S.MaxSectionArea);
  S.XMid = (S.XPMBAft + S.XPMBFwd) / 2;
}

// Moves the position only, not the surface, so the total volume stays while the coefficients
// change. With the body starting at 30, a value of 35 is cut to 29.9999.
void TGeoHullFormState::SetXAft(double Value) {
  FSectionAreaSummary.XAft = std::min(Value, XPMBAft() - PositionGap);
  Recompute();
}

void TGeoHullFormState::SetXPMBAft(double Value) {
  // std::clamp is undefined when its upper bound lies below the lower one, so the upper is raised
  // where the ends are too close. With the aft end at 0 and the body ending at 70, a value of 80
  // becomes 70 and -5 becomes 0.0001.
  FSectionAreaSummary.XPMBAft = std::clamp(Value, XAft() + PositionGap, std::max(XAft() + PositionGap, XPMBFwd()));
  Recompute();
}

void TGeoHullFormState::SetXPMBFwd(double Value) {
  // Unlike the hull's ends, the two body ends may coincide, which leaves a body of length 0.
  FSectionAreaSummary.XPMBFwd = std::clamp(Value, XPMBAft(), std::max(XPMBAft(), XFwd() - PositionGap));
  Recompute();
}

void TGeoHullFormState::SetXFwd(double Value) {
  FSectionAreaSummary.XFwd = std::max(Value, XPMBFwd() + PositionGap);
  Recompute();
}

std::unique_ptr<TGeoHullFormState> TGeoHullFormState::Transform(const TMMatrix& ATransformation,
                                                                const std::string& NewStateName) const {
  // The lambda refers to the caller's matrix, which is enough because the function is used up
  // before this call returns.
  return Transform(TTransformationFunction([&](const TMVector& P) { return TransformPoint(ATransformation, P); }),
                   NewStateName);
}

std::unique_ptr<TGeoHullFormState> TGeoHullFormState::Transform(const TTransformationFunction& ATransformation,
                                                                const std::string& NewStateName) const {
  std::unique_ptr<TGeoHullFormState> State(new TGeoHullFormState);
  State->FGeometry = FGeometry->Copy();
  // Transformed while it has no owner: a state's copy records no undo and tells the list nothing.
  State->FGeometry->SetOwner(nullptr);
  State->FGeometry->Transform(ATransformation);
  State->FGeometry->SetOwner(FGeometry->Owner());
  State->FGeometry->Update(true);
  State->FName = NewStateName;
  State->FSectionAreaSummary = FSectionAreaSummary;
  TSectionAreaSummary& S = State->FSectionAreaSummary;
  // The positions travel as points on the X axis, with Y and Z at 0. Scaling X by 1.1 takes a body
  // end from 50 to 55. Nothing is clamped here, so a transformation may leave the ends crossed;
  // HullStateFault looks for that.
  S.XAft = ATransformation({S.XAft, 0, 0}).X;
  S.XPMBAft = ATransformation({S.XPMBAft, 0, 0}).X;
  S.XPMBFwd = ATransformation({S.XPMBFwd, 0, 0}).X;
  S.XFwd = ATransformation({S.XFwd, 0, 0}).X;
  // Has to follow both the moved geometry and the moved positions, since it reads the two
  // together.
  State->Recompute();
  return State;
}

void TGeoHullFormState::HandleMessage(TGeoMessage& AMessage) {
  if (AMessage.InheritsFrom(TGeoContoursChange::ClassInfo)) FGeometry->GeometryChange(true);
}

void TGeoHullFormState::DrawOutline(IGraphics& View) {
  // The result is ignored: a hull that is none of the surface kinds simply has no outline to draw.
  WithSurface(*FGeometry, [&](auto& S) { S.DrawOutlineCurves(View); });
}

void TGeoHullFormState::DrawParameters(IGraphics& View) {
  if (auto* List = dynamic_cast<TGeoPList*>(FGeometry.get())) {
    List->PolyList().Draw(View);
    if (List->Mirrored()) {
      // The mirrored half is made from a copy, so the stored points do not move.
      auto Mirror = List->PolyList().Copy();
      Mirror->Transform(MirrorMatrix(opZX, 0));
      Mirror->Draw(View);
    }
    return;
  }
  if (auto* Polygons = dynamic_cast<TGeoPGonlist*>(FGeometry.get())) {
    Polygons->PolygonList().Draw(View);
    return;
  }
  WithSurface(*FGeometry, [&](auto& S) { S.DrawParametersCurves(View); });
}

void TGeoHullFormState::DrawContours(IGraphics& View) {
  WithSurface(*FGeometry, [&](auto& S) { S.DrawContourCurves(View); });
}

void TGeoHullFormState::UndrawContours(IGraphics& View) {
  WithSurface(*FGeometry, [&](auto& S) { S.UndrawContourCurves(View); });
}

void TGeoHullFormState::DrawCalculationSections(IGraphics& View) { FGeometry->DrawCalculationSectionCurves(View); }
void TGeoHullFormState::DrawCentreOfBuoyancy(IGraphics& View) { FGeometry->DrawCentreOfBuoyancy(View); }
void TGeoHullFormState::DrawWaterplane(IGraphics& View) { FGeometry->DrawWaterplane(View); }

void TGeoHullFormState::DrawKeyPositions(IGraphics& View) {
  const TMaxMin Box = FGeometry->BoundsBox();
  std::vector<double> Positions{XAft()};
  // A body of noticeable length shows both its ends, four planes in all. Otherwise the two would
  // fall together, and one plane at the middle stands for them.
  if (PMBLength() > PositionGap) {
    Positions.push_back(XPMBAft());
    Positions.push_back(XPMBFwd());
  } else {
    Positions.push_back(XMid());
  }
  Positions.push_back(XFwd());
  for (double X : Positions) DrawTranslucentPlane(TMPlane{{1, 0, 0}, X}, Box, View, 0.5, clRed);
}

// ---------------------------------------------------------------------------------------------
// The stack

TGeoHullFormState* TGeoHullFormStates::GetState(int Index) const {
  // An index outside the stack gives nullptr, so callers can ask without checking the range first.
  return Index >= 0 && Index < Count() ? FList[Index].get() : nullptr;
}

// The stack owns the state. The returned pointer survives further pushes, because the list holds
// pointers, but not the pop that removes the state.
TGeoHullFormState* TGeoHullFormStates::Push(std::unique_ptr<TGeoHullFormState> AState) {
  FList.push_back(std::move(AState));
  return FList.back().get();
}

void TGeoHullFormStates::Pop() {
  if (!FList.empty()) FList.pop_back();
}

// Compares addresses, not names, so two states with the same name stay distinct.
int TGeoHullFormStates::IndexOf(const TGeoHullFormState* AState) const {
  for (int I = 0; I < Count(); ++I)
    if (FList[I].get() == AState) return I;
  return -1;
}

std::vector<std::string> TGeoHullFormStates::EnumerateStates() const {
  std::vector<std::string> Names;
  for (const auto& S : FList) Names.push_back(S->Name());
  return Names;
}

void TGeoHullFormStates::HandleMessage(TGeoMessage& AMessage) {
  for (const auto& S : FList) S->HandleMessage(AMessage);
}

// ---------------------------------------------------------------------------------------------
// The operation

TGeoHullTransformation::TGeoHullTransformation(TGeometryList* AList, TGeometry* AEditGeometry)
    : TGeoSelector(AList, AEditGeometry) {}

TGeoHullTransformation::~TGeoHullTransformation() = default;

bool TGeoHullTransformation::IsTransformable(const TGeometry& AGeometry) {
  // A single surface qualifies only if its style offers a section area; the list kinds below
  // qualify by class alone.
  if (InheritsClass(AGeometry, "TGeoBSurf")) return AGeometry.Style().Contains(gsHasSectionArea);
  return InheritsClass(AGeometry, "TGeoBSurfList") || InheritsClass(AGeometry, "TGeoPList") ||
         InheritsClass(AGeometry, "TGeoPGonlist");
}

bool TGeoHullTransformation::IsTransformable(const TGeometryList& AList) {
  // Exactly one selected entity is needed; with two the choice of hull would be open.
  return AList.NumSelected() == 1 && AList.SelectObject() != nullptr && IsTransformable(*AList.SelectObject());
}

bool TGeoHullTransformation::ValidPMB(TGeometry& AGeometry) {
  // The class is tested first, so sections are asked only of a hull that can be transformed.
  return IsTransformable(AGeometry) && AGeometry.GetSectionArea().CanIdentifyPMB();
}

bool TGeoHullTransformation::ValidPMB(const TGeometryList& AList) {
  return IsTransformable(AList) && ValidPMB(*AList.SelectObject());
}

TGeometry* TGeoHullTransformation::Hull() const {
  // Asked again at each use, because the hull can leave the list while the operation runs. Callers
  // have to expect nullptr.
  return FOwner != nullptr && FHull.HeldBy(*FOwner) ? static_cast<TGeometry*>(FHull) : nullptr;
}

void TGeoHullTransformation::InitialiseOperation() {
  FExclusiveGraphics = true;
  // A given entity that cannot be transformed is dropped in favour of the current selection, which
  // has to pass the same test.
  if (FEditGeometry == nullptr || !IsTransformable(*FEditGeometry)) {
    FEditGeometry = nullptr;
    if (FOwner != nullptr && IsTransformable(*FOwner)) FEditGeometry = FOwner->SelectObject();
  }
  FHull = FEditGeometry;
  if (FEditGeometry != nullptr) {
    // State 0 remains the parent hull with which the drawings and analyses compare the current
    // one.
    auto First = std::make_unique<TGeoHullFormState>(*FEditGeometry);
    First->SetName("Original Hull Form");
    FStates.Push(std::move(First));
    FCurrentStateIndex = 0;
    // The parent starts with nothing switched on, while the derived hull takes over the display
    // settings of the entity.
    FOriginalDrawState = {};
    FDerivedDrawState = {};
    if (FEditGeometry->DrawOutline()) FDerivedDrawState.Include(dsOutline);
    // Point and polygon lists, types 0 and 1, show their lines whatever the entity's setting, as
    // DrawParameters is what draws them.
    if (RepresentationType() <= 1 || FEditGeometry->DrawParameters()) FDerivedDrawState.Include(dsParameters);
    if (FEditGeometry->DrawContours()) FDerivedDrawState.Include(dsContours);
    FDerivedDrawState.Include(dsWaterplane);
  }
  TGeoSelector::InitialiseOperation();
}

int TGeoHullTransformation::RepresentationType() const {
  return FEditGeometry != nullptr ? HullRepresentationType(*FEditGeometry) : 4;
}

IGeometryEditFrame* TGeoHullTransformation::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("THullTransformFrame", *this, AOwner);
}

void TGeoHullTransformation::HandleMessage(TGeoMessage& AMessage) {
  TGeoSelector::HandleMessage(AMessage);
  if (AMessage.InheritsFrom(TGeoContoursChange::ClassInfo)) FStates.HandleMessage(AMessage);
}

void TGeoHullTransformation::CollectSnapInfo(TGeometrySnapInfo& ASnapInfo) {
  // Snapping works on the hull in the document, not on the derived state.
  if (TGeometry* H = Hull()) H->SnapInfo(ASnapInfo);
}

// The notice goes out once, after the change is complete. A change that throws sends none.
template <class TChange> void TGeoHullTransformation::ChangeInUpdate(TChange Change) {
  ChangeInViewUpdate(*this, Change);
  SendChangeNotice();
}

void TGeoHullTransformation::SendChangeNotice() {
  SendMessage(std::make_unique<TGeoChange>());
  RedrawList();
}

// States beyond the current one are dropped first, so the history stays a single line. With five
// states and index 2, states 3 and 4 go, the new one becomes number 3, and pointers to the dropped
// ones are no longer valid.
void TGeoHullTransformation::PushState(std::unique_ptr<TGeoHullFormState> AState) {
  while (FStates.Count() > FCurrentStateIndex + 1) FStates.Pop();
  FStates.Push(std::move(AState));
  FCurrentStateIndex = FStates.Count() - 1;
}

void TGeoHullTransformation::SetCurrentStateIndex(int Value) {
  if (Value >= 0 && Value < FStates.Count()) {
    // Erasing reads the current state, so it has to happen before the index moves. The later
    // states stay on the stack, and stepping forward again is possible until the next push.
    Undraw();
    FCurrentStateIndex = Value;
  }
  Draw();
  SendChangeNotice();
}

void TGeoHullTransformation::SetCurrentState(TGeoHullFormState* Value) {
  // A state that is not on the stack is ignored.
  const int Index = FStates.IndexOf(Value);
  if (Index >= 0) SetCurrentStateIndex(Index);
}

double TGeoHullTransformation::XAft() const { return CurrentState() ? CurrentState()->XAft() : 0; }
double TGeoHullTransformation::XPMBAft() const { return CurrentState() ? CurrentState()->XPMBAft() : 0; }
double TGeoHullTransformation::XPMBFwd() const { return CurrentState() ? CurrentState()->XPMBFwd() : 0; }
double TGeoHullTransformation::XFwd() const { return CurrentState() ? CurrentState()->XFwd() : 0; }

// This and the next three setters alter the current state in place and push nothing, so a moved
// position is not a step that can be gone back to. The state itself clamps the value.
void TGeoHullTransformation::SetXAft(double Value) {
  if (!CurrentState()) return;
  ChangeInUpdate([&] { CurrentState()->SetXAft(Value); });
}
void TGeoHullTransformation::SetXPMBAft(double Value) {
  if (!CurrentState()) return;
  ChangeInUpdate([&] { CurrentState()->SetXPMBAft(Value); });
}
void TGeoHullTransformation::SetXPMBFwd(double Value) {
  if (!CurrentState()) return;
  ChangeInUpdate([&] { CurrentState()->SetXPMBFwd(Value); });
}
void TGeoHullTransformation::SetXFwd(double Value) {
  if (!CurrentState()) return;
  ChangeInUpdate([&] { CurrentState()->SetXFwd(Value); });
}

void TGeoHullTransformation::SetOriginalDrawState(TGeoHullTransformationDrawStates Value) {
  if (Value == FOriginalDrawState) return;
  // What is on the screen was drawn with the old set, so it is erased before the new one is
  // stored.
  Undraw();
  FOriginalDrawState = Value;
  Draw();
}

void TGeoHullTransformation::SetDerivedDrawState(TGeoHullTransformationDrawStates Value) {
  if (Value == FDerivedDrawState) return;
  Undraw();
  FDerivedDrawState = Value;
  Draw();
}

// --- GeoSim

// A transformation moves points, and nothing stops it from moving them past one another: a body
// longer than the hull, an end shifted further than it is long. The hull that folds over itself
// still has a volume; what gives it away is a station behind the one before it, a section area
// below zero, more volume than the prism of its largest section (Cp above 1) or body ends that
// crossed or left the hull's ends.
std::string HullStateFault(const TGeoHullFormState& AState) {
  const THydrostaticsSummary H = AState.Hydrostatics();
  // Written as a negated comparison, which a volume that is not a number fails too.
  if (!std::isfinite(H.Volume) || !(H.Volume > 0)) return Format("its volume is %0.3f", H.Volume);
  const TSectionsSummary Sections = AState.SectionArea();
  double MaxArea = 0;
  for (int I = 0; I < Sections.Count(); ++I) {
    const TSectionSummary& S = *Sections.GetSection(I);
    if (!std::isfinite(S.Area)) return Format("its section at X %0.3f cannot be measured", S.X);
    MaxArea = std::max(MaxArea, S.Area);
    // Two stations at the same X are allowed; only a real step backwards counts as a fold.
    if (I > 0 && S.X < Sections.GetSection(I - 1)->X - 1e-9)
      return Format("its stations are out of order at X %0.3f", S.X);
  }
  for (int I = 0; I < Sections.Count(); ++I) {
    const TSectionSummary& S = *Sections.GetSection(I);
    // The margin grows with the hull and needs the largest area from the first loop. With 200 it
    // lets -0.0002 pass; below an area of 1 it stays at -0.000001.
    if (S.Area < -1e-6 * std::max(MaxArea, 1.0))
      return Format("its section at X %0.3f has a negative area (%0.3f)", S.X, S.Area);
  }
  const double Length = H.MaxX - H.MinX;
  // Uses the measured length of the hull, not the adjustable perpendiculars, so moving those
  // cannot cause this fault. A volume of 8100 in 80 x 100 gives 1.0125 and is refused, while 1.001
  // leaves room for rounding.
  if (MaxArea > 0 && Length > 0 && H.Volume / (MaxArea * Length) > 1.001)
    return Format("it folds over itself (Cp %0.3f)", H.Volume / (MaxArea * Length));
  const double Tolerance = 1e-3;
  if (AState.XPMBFwd() < AState.XPMBAft() - Tolerance)
    return Format("the ends of its parallel middle body have crossed (aft %0.3f, forward %0.3f)", AState.XPMBAft(),
                  AState.XPMBFwd());
  if (AState.XPMBAft() < AState.XAft() - Tolerance || AState.XPMBFwd() > AState.XFwd() + Tolerance)
    return Format("its parallel middle body (X %0.3f to %0.3f) reaches outside its perpendiculars (X %0.3f to %0.3f)",
                  AState.XPMBAft(), AState.XPMBFwd(), AState.XAft(), AState.XFwd());
  // An empty text means that no fault was found; the callers test for just that.
  return {};
}

void TGeoHullTransformation::PushCheckedState(std::unique_ptr<TGeoHullFormState> AState) {
  // Refused before the stack is touched, so the current state and the states after it survive a
  // failed change.
  if (const std::string Fault = HullStateFault(*AState); !Fault.empty())
    throw Exception(AState->Name() + " was refused: " + Fault);
  // The lambda moves the state out and can therefore run only once.
  ChangeInUpdate([&] { PushState(std::move(AState)); });
}

// Scales one axis by new over old and leaves the other two alone. An LBP of 100 changed to 110
// gives the factor 1.1 on X, and the state is named "Change LBP: 100.00 -> 110.00". The format
// therefore has to take the old value first.
void TGeoHullTransformation::GeoSim(double AOld, double ANew, int AAxis, const char* AFormat) {
  TGeoHullFormState* Current = CurrentState();
  if (Current == nullptr) return;
  if (AOld == 0) throw Exception("TGeoHullTransformation - The dimension to scale is 0");
  if (!std::isfinite(ANew) || !(ANew > 0))
    throw Exception(Format("The new dimension must be greater than 0 (%0.3f asked)", ANew));
  const double F = ANew / AOld;
  const TMMatrix M = ScaleMatrix(AAxis == 0 ? F : 1, AAxis == 1 ? F : 1, AAxis == 2 ? F : 1);
  PushCheckedState(Current->Transform(M, Format(AFormat, AOld, ANew)));
}

// LBP, LOA and DWL all scale X and differ only in the length from which the factor is taken.
// Changing one changes the others in proportion.
void TGeoHullTransformation::ChangeLBP(double Value) {
  if (CurrentState()) GeoSim(CurrentState()->LBP(), Value, 0, "Change LBP: %0.2f -> %0.2f");
}
void TGeoHullTransformation::ChangeLOA(double Value) {
  if (CurrentState()) GeoSim(CurrentState()->LOA(), Value, 0, "Change LOA: %0.2f -> %0.2f");
}
void TGeoHullTransformation::ChangeDWL(double Value) {
  if (CurrentState()) GeoSim(CurrentState()->DWL(), Value, 0, "Change DWL: %0.2f -> %0.2f");
}
// Both beams scale Y in the same way, from different measures.
void TGeoHullTransformation::ChangeBMax(double Value) {
  if (CurrentState()) GeoSim(CurrentState()->BMax(), Value, 1, "Change BMax: %0.2f -> %0.2f");
}
void TGeoHullTransformation::ChangeBWL(double Value) {
  if (CurrentState()) GeoSim(CurrentState()->Bwl(), Value, 1, "Change BWL: %0.2f -> %0.2f");
}
// Depth and draught both scale Z, so either one carries the other along.
void TGeoHullTransformation::ChangeDepth(double Value) {
  if (CurrentState()) GeoSim(CurrentState()->Depth(), Value, 2, "Change Depth: %0.2f -> %0.2f");
}
void TGeoHullTransformation::ChangeDraught(double Value) {
  if (CurrentState()) GeoSim(CurrentState()->Draught(), Value, 2, "Change Draught: %0.2f -> %0.2f");
}

// --- volume distribution

THullTransformationIteration TGeoHullTransformation::IterationHandler() {
  // Each trial starts from the current state, not from the trial before, so errors do not add up.
  // The trial hull is kept in FIterationState, where FinishVolumetricChange picks up the last one
  // without transforming again.
  return [this](const TTransformationFunction& F, THydrostaticsSummary& H, bool& Cancel) {
    // Frees the previous trial before the next is built, so two trial hulls are not held at once.
    FIterationState.reset();
    FIterationState = CurrentState()->Transform(F, "");
    H = FIterationState->Hydrostatics();
    Cancel = false;
  };
}

void TGeoHullTransformation::FinishVolumetricChange(bool ANotConverged, const TTransformationFunction& AFunction,
                                                    const std::string& AName, double ANewDisplacement, double ANewLCB,
                                                    bool AWithLCB) {
  // Moving it out leaves the member empty for the next change.
  std::unique_ptr<TGeoHullFormState> State = std::move(FIterationState);
  // Without any trial there is no hull yet, and the function found is applied directly.
  if (State == nullptr) State = CurrentState()->Transform(AFunction, AName);
  State->SetName(AName);
  // Recorded before the throw below, so it can still be read after a failed change.
  FLastChangeConverged = !ANotConverged;
  // The hull of the last step is not what was asked for: it is not kept.
  if (ANotConverged) {
    std::string Text = Format("The target was not met: displacement %0.3f asked, %0.3f reached", ANewDisplacement,
                              State->Displacement());
    if (AWithLCB) Text += Format("; LCB %0.3f asked, %0.3f reached", ANewLCB, State->LCB());
    throw Exception(Text);
  }
  // Meeting the target does not prove a sound shape, so the converged hull passes the same test as
  // the others.
  PushCheckedState(std::move(State));
}

namespace {

void CheckCanCarry(const TGeoHullFormState& AState, double ADisplacement) {
  // Runs before the iteration, so a displacement the hull cannot carry stops the change early. A
  // hull without a representation is not tested.
  if (THullRepresentation* R = AState.Geometry().GetHullRepresentation())
    CheckVariationCanCarry(*R, AState.SectionArea(), AState.Geometry().GetName(), ADisplacement);
}

// Names only what is both constrained and visibly changed. Going from 5000 to 5200 displacement
// with the LCB moved by 0.005 gives "Change Disp: 5000.0 -> 5200.0; " and leaves out the LCB,
// whose threshold is 0.01.
std::string VolumetricHistory(const TGeoHullFormState& S, double ANewDisplacement, double ANewLCB, double ANewPMB,
                              double ANewXMid, THullTransformationConstraints Constraints) {
  std::string Text = "Change ";
  if (Constraints.Contains(tcDisplacement) && std::fabs(ANewDisplacement - S.Displacement()) > 0.1)
    Text += Format("Disp: %0.1f -> %0.1f; ", S.Displacement(), ANewDisplacement);
  if (Constraints.Contains(tcLCB) && std::fabs(ANewLCB - S.LCB()) > 0.01)
    Text += Format("LCB: %0.3f -> %0.3f;", S.LCB(), ANewLCB);
  if (Constraints.Contains(tcPMB) && std::fabs(ANewPMB - S.PMBLength()) > 1e-4)
    Text += Format("PMB: %0.3f -> %0.3f;", S.PMBLength(), ANewPMB);
  if (Constraints.Contains(tcXMid) && std::fabs(ANewXMid - S.XMid()) > 1e-4)
    Text += Format("XMid: %0.3f -> %0.3f;", S.XMid(), ANewXMid);
  return Text;
}

} // namespace

void TGeoHullTransformation::ChangeVolumetricDistributionLackenby(double ANewDisplacement, double ANewLCB,
                                                                  double ANewPMB, double ANewXMid,
                                                                  THullTransformationConstraints Constraints) {
  TGeoHullFormState* Current = CurrentState();
  if (Current == nullptr) return;
  // Without the displacement constraint the new value is not a target, so there is nothing to
  // check.
  if (Constraints.Contains(tcDisplacement)) CheckCanCarry(*Current, ANewDisplacement);
  // A trial can be left over from a change that threw halfway, and must not be taken for the
  // result of this one.
  FIterationState.reset();
  const std::string Name = VolumetricHistory(*Current, ANewDisplacement, ANewLCB, ANewPMB, ANewXMid, Constraints);
  THullTransformation Transformation(Current->Summary());
  Transformation.SetIteration(IterationHandler());
  const bool NotConverged = Transformation.Change(ANewDisplacement, ANewLCB, ANewPMB, ANewXMid, Constraints);
  FinishVolumetricChange(NotConverged, Transformation.TransformationFunction(), Name, ANewDisplacement, ANewLCB,
                         Constraints.Contains(tcLCB));
}

void TGeoHullTransformation::ChangeVolumetricDistributionMcNaull(double ANewDisplacement, double ANewLCB,
                                                                 double ANewPMB, double ANewXMid) {
  TGeoHullFormState* Current = CurrentState();
  if (Current == nullptr) return;
  CheckCanCarry(*Current, ANewDisplacement);
  FIterationState.reset();
  // This method has no choice of constraints: all four values are targets, so the name and the
  // final message consider them all.
  const std::string Name = VolumetricHistory(*Current, ANewDisplacement, ANewLCB, ANewPMB, ANewXMid,
                                             {tcDisplacement, tcLCB, tcPMB, tcXMid});
  const TSectionsSummary Sections = Current->SectionArea();
  TMcNaullTransformation Transformation(Current->Summary(), Sections);
  Transformation.SetIteration(IterationHandler());
  const bool NotConverged = Transformation.Change(ANewDisplacement, ANewLCB, ANewPMB, ANewXMid);
  FinishVolumetricChange(NotConverged, Transformation.TransformationFunction(), Name, ANewDisplacement, ANewLCB, true);
}

void TGeoHullTransformation::ChangePMB(double ANewPMBLength) {
  TGeoHullFormState* Current = CurrentState();
  if (Current == nullptr) return;
  // Zero is accepted here and raised to the shortest body below.
  if (!std::isfinite(ANewPMBLength) || ANewPMBLength < 0)
    throw Exception(Format("The length of the parallel middle body cannot be negative (%0.3f asked)", ANewPMBLength));
  const double Length = std::max(ANewPMBLength, ShortestBody);
  TAddRemovePMBTransformation Transformation(Current->Summary());
  Transformation.ChangePMBLength(Length);
  // Names the length actually used: asking for 0 on a body of 12.5 gives "Add/Remove PMB: 12.50 ->
  // 0.02".
  const std::string Name = Format("Add/Remove PMB: %0.2f -> %0.2f", Current->PMBLength(), Length);
  // The function follows directly from the length, so one transformation is enough and no
  // iteration runs.
  PushCheckedState(Current->Transform(Transformation.TransformationFunction(), Name));
}

// --- writing back

void TGeoHullTransformation::ApplyChange() {
  TGeometry* H = Hull();
  TGeoHullFormState* Current = CurrentState();
  if (H == nullptr || Current == nullptr) return;
  // Tested again because the first state was never checked and the key positions may have been
  // moved since.
  if (const std::string Fault = HullStateFault(*Current); !Fault.empty())
    throw Exception("Writing the hull back was refused: " + Fault);
  // The undo step has to be recorded while the entity still has its old shape, so it comes before
  // Assign.
  H->ModifyUndo();
  // Assigning into the existing entity keeps the object itself, so pointers to it stay valid.
  H->Assign(Current->Geometry());
  H->GeometryChange(true);
}

void TGeoHullTransformation::ApplyToOriginal() {
  // A refusal throws, so the operation stays open with its states. If the hull has left the list,
  // nothing is written and the operation still ends.
  ApplyChange();
  ResetOperation(dfrFinish);
}

void TGeoHullTransformation::ApplyToCopy() {
  TGeoHullFormState* Current = CurrentState();
  if (Current != nullptr)
    if (const std::string Fault = HullStateFault(*Current); !Fault.empty())
      throw Exception("Writing the hull back was refused: " + Fault);
  if (FOwner != nullptr && Current != nullptr) {
    std::unique_ptr<TGeometry> Copy = Current->Geometry().Copy();
    // The copy still carries the owner of its state; it is detached and deselected before the list
    // takes it over.
    Copy->SetOwner(nullptr);
    Copy->SetSelected(false);
    FOwner->Add(std::move(Copy));
  }
  ResetOperation(dfrFinish);
}

// --- drawing

void TGeoHullTransformation::DrawState(TGeoHullFormState& AState, TGeoHullTransformationDrawStates ADraw,
                                       IGraphics& View, bool AErase, bool AKeyPositions) {
  if (ADraw.Contains(dsOutline)) AState.DrawOutline(View);
  if (ADraw.Contains(dsParameters)) AState.DrawParameters(View);
  if (ADraw.Contains(dsCalculationSections)) AState.DrawCalculationSections(View);
  if (ADraw.Contains(dsCentreOfBuoyancy)) AState.DrawCentreOfBuoyancy(View);
  // Contours have an erasing call of their own; the kinds above are drawn by the same call in both
  // passes.
  if (ADraw.Contains(dsContours)) AErase ? AState.UndrawContours(View) : AState.DrawContours(View);
  if (AErase) return;
  if (ADraw.Contains(dsWaterplane)) AState.DrawWaterplane(View);
  if (AKeyPositions) AState.DrawKeyPositions(View);
}

void TGeoHullTransformation::DrawStates(IGraphics& View, bool AErase) {
  TGeoHullFormState* Current = CurrentState();
  if (Current == nullptr) return;
  TGeometry* H = Hull();
  if (!AErase && H != nullptr) View.SetLineColor(H->Color());
  // While the parent is itself current it is drawn once, by the line below and with the derived
  // set.
  if (InitialState() != Current) DrawState(*InitialState(), FOriginalDrawState, View, AErase, false);
  // The key planes belong to the parent hull and are shown only while it is current, and only when
  // drawing.
  DrawState(*Current, FDerivedDrawState, View, AErase, !AErase && FCurrentStateIndex == 0);
}

void TGeoHullTransformation::DrawOperation(IGraphics& View) {
  TGeoSelector::DrawOperation(View);
  DrawStates(View, false);
}

void TGeoHullTransformation::UndrawOperation(IGraphics& View) { DrawStates(View, true); }

// --- analyses

void TGeoHullTransformation::UpdateHydrostaticParameters(TZtParameterGridModel& AParameterGrid) {
  // Cleared before the checks, so that without a state the grid does not keep old figures.
  AParameterGrid.Clear();
  TGeoHullFormState* Current = CurrentState();
  if (Current == nullptr) return;
  auto& List = HullTransformationAnalysisHooks().ListHydrostatics;
  TZtParameterGridOptions Options = AParameterGrid.Options();
  const bool Derived = Current != InitialState();
  // Headings are needed only to tell two hulls apart; with the parent alone they are switched off.
  Options = Derived ? (Options | GridOption(goShowColumnHeaders)) : (Options & ~GridOption(goShowColumnHeaders));
  AParameterGrid.SetOptions(Options);
  if (!List) return;
  List(InitialState()->Hydrostatics(), "Parent Hull", AParameterGrid);
  if (Derived) List(Current->Hydrostatics(), "Derived Hull", AParameterGrid);
}

void TGeoHullTransformation::UpdateSectionAreaCurve(TZtGraphModel& AGraph) {
  AGraph.Series().Clear();
  TGeoHullFormState* Current = CurrentState();
  if (Current == nullptr) return;
  const bool Derived = Current != InitialState();
  AGraph.SetShowLegend(Derived);
  auto& Plot = HullTransformationAnalysisHooks().PlotSectionArea;
  if (!Plot) return;
  Plot(InitialState()->SectionArea(), "Parent Hull", clBlack, AGraph);
  if (Derived) Plot(Current->SectionArea(), "Derived Hull", TColor(0xFF0000), AGraph);
  AGraph.SetShowLegend(Derived);
}

std::vector<TSectionAreaMarker> TGeoHullTransformation::SectionAreaMarkers() const {
  // As with the key planes, the markers appear only while the parent hull is current.
  if (FCurrentStateIndex != 0 || CurrentState() == nullptr) return {};
  const TGeoHullFormState& S = *CurrentState();
  return {{S.XAft(), "AP"}, {S.XPMBAft(), "PMBA"}, {S.XPMBFwd(), "PMBF"}, {S.XFwd(), "FP"}};
}

// --- picking

void TGeoHullTransformation::PickPosition(int APosition) {
  TGeometry* H = Hull();
  if (H == nullptr) return;
  // The pick ends later, through the callback, so the position number is captured by value.
  StartDigitisation(TGeometrySnapOptions{stPoint, stCurve, stPolylineList, stPolygonList, stSurfaceList,
                                         stSurfaceEdge},
                    &H->GeometryClass(), {},
                    [this, APosition](TObject*, TGeometrySnapType, const TMVector& P, TGeometry* G) {
                      PositionPicked(APosition, P, G);
                    });
}

void TGeoHullTransformation::PositionPicked(int APosition, const TMVector& AWorldPoint, TGeometry* AGeometry) {
  // A point on another entity is ignored. The null test is needed as well, because Hull() can also
  // be nullptr and the two would then compare equal.
  if (AGeometry == nullptr || AGeometry != Hull()) return;
  // 0 to 3 run from the aft end to the forward end. Only X of the point counts, and the setters
  // clamp it against the neighbouring positions.
  switch (APosition) {
  case 0: SetXAft(AWorldPoint.X); break;
  case 1: SetXPMBAft(AWorldPoint.X); break;
  case 2: SetXPMBFwd(AWorldPoint.X); break;
  case 3: SetXFwd(AWorldPoint.X); break;
  default: break;
  }
}

} // namespace hulvane
