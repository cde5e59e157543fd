/*
 * Holds the values and check boxes of the hull transformation panel, and decides which controls
 * are usable. Refresh loads the fields from the operation's current state; the edit methods then
 * change them in the panel alone, keeping dependent values in step, and each ends in Edited().
 * ApplyChange finally hands the fields to the operation, which makes the new hull state. A later
 * Refresh overwrites edits not yet applied whenever a current state exists.
 */
#include "transform/HullTransformPanel.h"

#include <algorithm>
#include <cmath>

#include "transform/GeoHullTransformation.h"

namespace hulvane {

namespace {

// A body must be longer than this to count as one; at or below it the panel speaks of a midship
// section.
constexpr double BodyTolerance = 1e-4;
constexpr double ClosestEnds = 0.02;

} // namespace

THullTransformPanelEnables THullTransformPanelState::Refresh(const TGeoHullTransformation& AOperation) {
  THullTransformPanelEnables E;
  E.Groups = !AOperation.SelectActive();
  const int Representation = AOperation.RepresentationType();
  E.ParametersRow = Representation == 0 ? "Section Curves" : Representation == 1 ? "Polygons" : "Parameters";
  const TGeoHullFormState* S = AOperation.CurrentState();
  const bool HasBody = S != nullptr && S->PMBLength() > BodyTolerance;
  E.PositionLabel = HasBody ? "Parallel Mid Body Position:" : "Midship Section Position:";
  if (S != nullptr) {
    Displacement = S->Displacement();
    Cb = S->Cb();
    Cp = S->Cp();
    LCB = S->LCB();
    PMBLength = S->PMBLength();
    PMBCentre = S->XMid();
    PMBAft = S->XPMBAft();
    PMBFwd = S->XPMBFwd();
    L = S->XFwd() - S->XAft();
    Amax = S->Summary().MaxSectionArea;
    B = S->Bwl();
    T = S->Draught();
    // The reference fields belong to the parent hull alone, while writing back needs a derived
    // state.
    E.ReferenceFields = S == AOperation.InitialState();
    E.WriteBack = S != AOperation.InitialState();
    E.LengthenField = HasBody;
  }
  if (Method == tmLackenby && DisplacementChecked) {
    E.DisplacementBox = E.LCBBox = true;
    E.ExtentsBox = HasBody;
    E.PositionBox = true;
    E.DisplacementFields = true;
    E.LCBField = LCBChecked;
    E.PMBLengthField = ExtentsChecked && E.ExtentsBox;
    E.PMBCentreField = PositionChecked;
    E.EndFields = ExtentsChecked || PositionChecked;
  } else if (Method == tmLackenby) {
    // Without a displacement target only the body's ends can move.
    LCBChecked = false;
    // Both flags are forced on, so Constraints() yields just tcPMB and tcXMid, and EditPMBEnd
    // holds the opposite end still.
    ExtentsChecked = PositionChecked = true;
    E.DisplacementBox = true;
    E.PMBLengthField = HasBody;
    E.PMBCentreField = E.EndFields = true;
  } else {
    E.DisplacementFields = E.LCBField = E.PMBCentreField = true;
    E.PMBLengthField = E.EndFields = HasBody;
  }
  return E;
}

void THullTransformPanelState::SetVolumetric(const TVolumetricValues& AValues) {
  Displacement = AValues.Displacement;
  Cb = AValues.Cb;
  Cp = AValues.Cp;
  Edited();
}

void THullTransformPanelState::EditDisplacement(double Value) { SetVolumetric(Coupling().FromDisplacement(Value)); }
void THullTransformPanelState::EditCb(double Value) { SetVolumetric(Coupling().FromCb(Value)); }
void THullTransformPanelState::EditCp(double Value) { SetVolumetric(Coupling().FromCp(Value)); }

// Length and centre are the master values and the ends follow: length 20 about 50 gives 40 and 60.
void THullTransformPanelState::EndsFromBody() {
  PMBAft = PMBCentre - PMBLength / 2;
  PMBFwd = PMBCentre + PMBLength / 2;
}

void THullTransformPanelState::EditLCB(double Value) {
  LCB = Value;
  EndsFromBody();
  Edited();
}

void THullTransformPanelState::EditPMBLength(double Value) {
  PMBLength = Value;
  EndsFromBody();
  Edited();
}

void THullTransformPanelState::EditPMBCentre(double Value) {
  PMBCentre = Value;
  EndsFromBody();
  Edited();
}

// With ends at 40 and 60, moving the aft end to 44 gives 44 to 64 when only the position is
// checked, 44 to 56 when only the extents are, and 44 to 60 otherwise. With extents only, an aft
// end dragged past the centre leaves the minimum length of 0.02.
void THullTransformPanelState::EditPMBEnd(double Value, double Side) {
  // Side is -1 for the aft end, +1 for the forward end; the other end is where the length and
  // centre fields put it.
  const double OldEnd = PMBCentre + Side * PMBLength / 2;
  const double OtherEnd = PMBCentre - Side * PMBLength / 2;
  // The ends cannot cross: an aft value of 65 against a forward end at 60 becomes 59.98.
  const double End = Side < 0 ? std::min(Value, OtherEnd - ClosestEnds) : std::max(Value, OtherEnd + ClosestEnds);
  if (PositionChecked && !ExtentsChecked) {
    // The body moves without changing its length.
    PMBCentre += End - OldEnd;
  } else if (ExtentsChecked && !PositionChecked) {
    // The centre stays: the body grows or shrinks symmetrically about it.
    PMBLength = std::max(2 * Side * (End - PMBCentre), ClosestEnds);
  } else {
    PMBLength = std::fabs(End - OtherEnd);
    PMBCentre = (OtherEnd + End) / 2;
  }
  EndsFromBody();
  Edited();
}

void THullTransformPanelState::EditPMBAft(double Value) { EditPMBEnd(Value, -1); }
void THullTransformPanelState::EditPMBFwd(double Value) { EditPMBEnd(Value, 1); }

THullTransformationConstraints THullTransformPanelState::Constraints() const {
  THullTransformationConstraints C;
  if (DisplacementChecked) C.Include(tcDisplacement);
  if (LCBChecked) C.Include(tcLCB);
  if (ExtentsChecked) C.Include(tcPMB);
  if (PositionChecked) C.Include(tcXMid);
  return C;
}

void THullTransformPanelState::ApplyChange(TGeoHullTransformation& AOperation) {
  // Cleared before the call, so it stays off even if the operation refuses the change by raising.
  ApplyEnabled = false;
  if (Method == tmLackenby)
    AOperation.ChangeVolumetricDistributionLackenby(Displacement, LCB, PMBLength, PMBCentre, Constraints());
  else
    AOperation.ChangeVolumetricDistributionMcNaull(Displacement, LCB, PMBLength, PMBCentre);
}

} // namespace hulvane
