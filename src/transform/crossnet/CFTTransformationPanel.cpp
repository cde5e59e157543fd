/*
 * Holds the values and enabled flags of a side panel and turns its edits into calls on a
 * TCFTHullTransformation. Volume, scale and translation edits change only the fields kept here
 * until the matching Apply method runs; grid edits, rules, tolerances and the body button act on
 * the transformation or its settings at once. Nearly all of these paths end in Refresh, which
 * reloads the fields from the current state. A pending scale factor or translation survives
 * Refresh, so the Apply methods reset those themselves. Refresh has to run before editing, because
 * the grid rows, coupling inputs and GeoSim bases come from it.
 */
#include "transform/crossnet/CFTTransformationPanel.h"

#include <cmath>

#include "hydrostatics/SectionsSummary.h"
#include "transform/crossnet/CFTManager.h"
#include "transform/crossnet/CFTParameters.h"

namespace hulvane {

namespace {

// Applying is offered once one axis moves by more than this; exactly 1e-4 on each axis still
// counts as no move.
constexpr double TranslationTolerance = 1e-4;
// A factor of 1.000005 differs from 1 by less than this and leaves scaling off, while 1.001 turns
// it on.
constexpr double ScaleTolerance = 1e-5;

// A missing parameter set and a name it does not hold both give 0, so a shown 0 can mean that the
// hull lacks the quantity.
double ValueOr0(TCFTParameters* AParameters, const char* AName) {
  TCFTParameter* P = AParameters != nullptr ? AParameters->GetParameterByName(AName) : nullptr;
  return P != nullptr ? P->Value() : 0;
}

} // namespace

// Indexes outside the present grid, such as -1 or a row beyond the end, answer false before any
// vector is read.
bool TCFTTransformationPanelState::CanEdit(int ADataset, int ARow) const {
  if (ADataset < 0 || ADataset >= static_cast<int>(Datasets.size())) return false;
  const TCFTGridDataset& D = Datasets[ADataset];
  return ARow >= 0 && ARow < static_cast<int>(D.Editable.size()) && D.Editable[ARow];
}

// Needs Rows filled first: both vectors get one entry per row, so one row number indexes every
// dataset alike. A row whose name these parameters lack stays 0 and locked. With AHighlight false
// the whole column is locked, even where CanChange would allow an edit.
void TCFTTransformationPanelState::AddDataset(TCFTParameters* AParameters, const char* AName, bool AHighlight) {
  TCFTGridDataset D;
  D.Name = AName;
  D.Values.assign(Rows.size(), 0);
  D.Editable.assign(Rows.size(), false);
  for (size_t R = 0; R < Rows.size(); ++R) {
    TCFTParameter* P = AParameters != nullptr ? AParameters->GetParameterByName(Rows[R].Name) : nullptr;
    if (P == nullptr) continue;
    D.Values[R] = P->Value();
    D.Editable[R] = AHighlight && P->CanChange();
  }
  Datasets.push_back(std::move(D));
}

// State 0 decides the rows, so a parameter found only in a derived state is not listed. Dataset 0
// is the parent and dataset 1, when there is one, the derived hull. Without state 0 or its
// parameters both lists stay empty and CanEdit refuses every index.
void TCFTTransformationPanelState::RefreshGrid(TCFTHullTransformation& ATransformation) {
  Rows.clear();
  Datasets.clear();
  TCFTTransformationStates& S = ATransformation.Manager().States();
  TCFTTransformationState* Initial = S.Count() > 0 ? S.GetState(0) : nullptr;
  TCFTParameters* InitialParameters = Initial != nullptr ? Initial->Parameters() : nullptr;
  if (InitialParameters == nullptr) return;
  for (int I = 0; I < InitialParameters->Count(); ++I) {
    const TCFTParameter* P = InitialParameters->GetParameter(I);
    Rows.push_back({P->Name(), P->Units(), P->Category(), P->DecimalPlaces()});
  }
  const bool OnInitial = ATransformation.CurrentStateIndex() == 0;
  ShowColumnHeaders = !OnInitial;
  // On the initial state its values are the ones to change; once there is a derived hull only
  // the derived hull's values are, the parent's stay for comparison.
  AddDataset(InitialParameters, ParentDataset, OnInitial);
  if (!OnInitial) AddDataset(ATransformation.Manager().Parameters(), DerivedDataset, true);
}

void TCFTTransformationPanelState::Refresh(TCFTHullTransformation& ATransformation) {
  States.clear();
  for (int I = 0; I < ATransformation.StateCount(); ++I) States.push_back(ATransformation.StateName(I));
  CurrentState = ATransformation.CurrentStateIndex();
  WriteBackEnabled = CurrentState > 0;

  RefreshGrid(ATransformation);

  TCFTTransformationManager& M = ATransformation.Manager();
  TCFTParameters* Current = M.Parameters();
  // Bases and flags must be set before UpdateGeoSimDimensions multiplies them by the pending
  // factor. With 1.1 still pending, a new base of 100 shows as 110.
  for (size_t I = 0; I < GeoSimParameters.size(); ++I) {
    TCFTParameter* P = Current != nullptr ? Current->GetParameterByName(GeoSimParameters[I]) : nullptr;
    GeoSimEnabled[I] = P != nullptr;
    GeoSimBase[I] = P != nullptr ? P->Value() : 0;
  }
  UpdateGeoSimDimensions();

  BodyGroupVisible = ATransformation.IsMonohull();
  HasBody = BodyGroupVisible && ATransformation.HasParallelMiddleBody();
  BodyCaption = HasBody ? "Remove Parallel Middle Body" : "Add Parallel Middle Body";
  BodyButton = HasBody ? "Remove" : "Add";
  BodyLength = 1;

  Displacement = ValueOr0(Current, "Displacement");
  Cb = ValueOr0(Current, "Cb");
  Cp = ValueOr0(Current, "Cp");
  // A constraint whose parameter this state lacks also loses its tick, so ApplyVolumetric cannot
  // include it. One that is still present keeps its tick through the refresh.
  for (TCFTConstraintField* F : {&XMid, &LCB, &PMB}) {
    F->Present = Current != nullptr && Current->GetParameterByName(F->Parameter) != nullptr;
    F->Value = ValueOr0(Current, F->Parameter);
    if (!F->Present) F->Checked = false;
  }

  const TCFTTransformationSettings& Settings = ATransformation.Settings();
  DisplacementTolerance = Settings.DisplacementTolerance;
  CBTolerance = Settings.CBTolerance;
  LCBTolerance = Settings.LCBTolerance;
  ToleranceRule = Settings.VolumetricToleranceRule;
  EndsRule = Settings.EndsTransformationRule;
  DeckRule = Settings.DeckTransformationRule;

  Coupling.L = ValueOr0(Current, "DWL");
  Coupling.B = ValueOr0(Current, "Bwl");
  Coupling.T = ValueOr0(Current, "Draught");
  // Zeroed before the attempt, so that a missing summary or an exception leaves 0 and not the area
  // of the state shown before.
  Coupling.Amax = 0;
  try {
    if (TSectionsSummary* Sections = M.SectionArea()) Coupling.Amax = Sections->SectionAreaSummary().MaxSectionArea;
  } catch (const std::exception&) {
    // A hull whose sections cannot be measured couples without its prismatic coefficient.
  }
}

void TCFTTransformationPanelState::ChooseState(TCFTHullTransformation& ATransformation, int AIndex) {
  // Picking the current state again skips the switch but still reloads the panel.
  if (AIndex != ATransformation.CurrentStateIndex()) ATransformation.SetCurrentStateIndex(AIndex);
  Refresh(ATransformation);
}

bool TCFTTransformationPanelState::EditGridValue(TCFTHullTransformation& ATransformation, int ADataset, int ARow,
                                                 double AValue) {
  // Passing this check also proves that Rows[ARow] exists, because each dataset's Editable has as
  // many entries as Rows. The dataset only decides whether the edit is allowed; the change itself
  // is addressed by parameter name.
  if (!CanEdit(ADataset, ARow)) return false;
  const bool Done = ATransformation.ChangeParameter(Rows[ARow].Name, AValue);
  Refresh(ATransformation);
  return Done;
}

// Takes all three values from one coupling result, so an edit of one keeps the other two in step
// with it.
void TCFTTransformationPanelState::SetVolumetric(const TVolumetricValues& AValues) {
  Displacement = AValues.Displacement;
  Cb = AValues.Cb;
  Cp = AValues.Cp;
  ApplyVolumetricEnabled = true;
}

void TCFTTransformationPanelState::EditDisplacement(double Value) { SetVolumetric(Coupling.FromDisplacement(Value)); }
void TCFTTransformationPanelState::EditCb(double Value) { SetVolumetric(Coupling.FromCb(Value)); }
void TCFTTransformationPanelState::EditCp(double Value) { SetVolumetric(Coupling.FromCp(Value)); }

void TCFTTransformationPanelState::EditConstraint(TCFTConstraintField& AField, double Value) {
  if (!AField.EditEnabled()) return;
  AField.Value = Value;
  ApplyVolumetricEnabled = true;
}

void TCFTTransformationPanelState::CheckConstraint(TCFTHullTransformation& ATransformation, TCFTConstraintField& AField,
                                                   bool AChecked) {
  AField.Checked = AChecked && AField.Present;
  const bool Apply = ApplyVolumetricEnabled;
  const double D = Displacement, B = Cb, P = Cp;
  Refresh(ATransformation);
  // Ticking a box does not throw away the values being edited.
  if (Apply) {
    Displacement = D;
    Cb = B;
    Cp = P;
    ApplyVolumetricEnabled = true;
  }
}

void TCFTTransformationPanelState::ApplyVolumetric(TCFTHullTransformation& ATransformation) {
  ApplyVolumetricEnabled = false;
  TCFTHullTransformationConstraints C;
  if (LCB.Checked) C.Include(vcLCB);
  if (PMB.Checked) C.Include(vcPMB);
  if (XMid.Checked) C.Include(vcXMid);
  // Of the coupled values only the displacement is handed over; Cb and Cp count through the
  // displacement they were coupled to. The three constraint values are passed in any case, and C
  // tells which of them were ticked.
  ATransformation.ChangeHydrostatics(Displacement, LCB.Value, PMB.Value, XMid.Value, C);
  Refresh(ATransformation);
}

void TCFTTransformationPanelState::SetEndsRule(TCFTHullTransformation& ATransformation, TCFTEndsTransformationRule ARule) {
  ATransformation.Settings().EndsTransformationRule = ARule;
  Refresh(ATransformation);
}

void TCFTTransformationPanelState::SetDeckRule(TCFTHullTransformation& ATransformation, TCFTDeckTransformationRule ARule) {
  ATransformation.Settings().DeckTransformationRule = ARule;
  Refresh(ATransformation);
}

void TCFTTransformationPanelState::SetToleranceRule(TCFTHullTransformation& ATransformation,
                                                    TCFTVolumetricToleranceRule ARule) {
  ATransformation.Settings().VolumetricToleranceRule = ARule;
  Refresh(ATransformation);
}

void TCFTTransformationPanelState::EditTolerances(TCFTHullTransformation& ATransformation, double ADisplacement, double ACB,
                                                  double ALCB) {
  TCFTTransformationSettings& S = ATransformation.Settings();
  // The settings and the panel's copies are written together, so they agree without a Refresh.
  S.DisplacementTolerance = DisplacementTolerance = ADisplacement;
  S.CBTolerance = CBTolerance = ACB;
  S.LCBTolerance = LCBTolerance = ALCB;
}

void TCFTTransformationPanelState::BodyButtonClicked(TCFTHullTransformation& ATransformation) {
  if (!ATransformation.IsMonohull()) return;
  // The transformation is asked afresh, so the action does not depend on HasBody from the last
  // refresh.
  if (ATransformation.HasParallelMiddleBody())
    ATransformation.RemovePMB();
  else
    ATransformation.AddPMB(BodyLength);
  Refresh(ATransformation);
}

void TCFTTransformationPanelState::UpdateGeoSimDimensions() {
  // The values come from the bases and not from the values shown before, so edits do not
  // accumulate: factors of 1.1 and then 1.2 on a base of 100 give 110 and then 120, not 132.
  for (size_t I = 0; I < GeoSimValues.size(); ++I) GeoSimValues[I] = GeoSimEnabled[I] ? ScaleFactor * GeoSimBase[I] : 0;
  GeoSimApplyEnabled = std::fabs(ScaleFactor - 1) > ScaleTolerance;
}

// One edited dimension sets the factor for all of them. With bases 100 and 20, entering 110 for
// the first gives 110 / 100 = 1.1, and the second follows to 22. An index out of range or a
// dimension the hull lacks is ignored.
void TCFTTransformationPanelState::EditGeoSimDimension(int AIndex, double Value) {
  if (AIndex < 0 || AIndex >= static_cast<int>(GeoSimValues.size()) || !GeoSimEnabled[AIndex]) return;
  // A dimension of zero gives no factor; the edit keeps the present one.
  if (GeoSimBase[AIndex] != 0 && Value > 0) ScaleFactor = Value / GeoSimBase[AIndex];
  UpdateGeoSimDimensions();
}

void TCFTTransformationPanelState::EditScaleFactor(double Value) {
  // Zero and negative input is dropped, and the update then shows the dimensions for the factor
  // still in force.
  if (Value > 0) ScaleFactor = Value;
  UpdateGeoSimDimensions();
}

void TCFTTransformationPanelState::ApplyGeoSim(TCFTHullTransformation& ATransformation) {
  // The factor moves to a local and the field goes back to 1 first, because Refresh multiplies the
  // new bases by the field. Left at 1.1, it would show a hull just scaled from 100 to 110 as 121.
  const double Factor = ScaleFactor;
  ScaleFactor = 1;
  ATransformation.GeoSimScale(Factor);
  Refresh(ATransformation);
}

void TCFTTransformationPanelState::EditTranslation(double X, double Y, double Z) {
  TranslateX = X;
  TranslateY = Y;
  TranslateZ = Z;
  TranslateApplyEnabled = std::fabs(X) > TranslationTolerance || std::fabs(Y) > TranslationTolerance ||
                          std::fabs(Z) > TranslationTolerance;
}

void TCFTTransformationPanelState::ApplyTranslation(TCFTHullTransformation& ATransformation) {
  // Copied before EditTranslation clears the fields and turns Apply off; otherwise the hull would
  // be moved by zero. Refresh does not clear them, so a move left there could be applied a second
  // time.
  const double X = TranslateX, Y = TranslateY, Z = TranslateZ;
  EditTranslation(0, 0, 0);
  ATransformation.Translate(X, Y, Z);
  Refresh(ATransformation);
}

} // namespace hulvane
