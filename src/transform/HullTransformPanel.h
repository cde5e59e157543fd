#pragma once
// What the hull transformation's side panel decides without its widgets: the values of its
// change fields and how editing one of them moves the others (displacement, block and prismatic
// coefficient drive each other; the body's length, centre and ends follow each other), which
// controls are enabled for the method, the check boxes and the current state, and the change
// that "Apply Change" asks of the operation.
#include <string>

#include "transform/HullTransformation.h"
#include "transform/VolumetricCoupling.h"

namespace hulvane {

class TGeoHullTransformation;

enum THullTransformMethod : uint8_t { tmLackenby, tmMcNaull };

// Which controls are enabled (and the captions that depend on the hull) after a refresh.
struct THullTransformPanelEnables {
  bool Groups = true;               // every group; off while a position is being picked
  bool ReferenceFields = false;     // the parent's reference positions and their pick buttons
  bool WriteBack = false;           // "Apply Transformation to Original Hull", "Generate New Hull"
  bool LengthenField = false;       // the lengthen/shorten field
  bool DisplacementBox = false, LCBBox = false, ExtentsBox = false, PositionBox = false;
  bool DisplacementFields = false;  // displacement, Cb and Cp
  bool LCBField = false, PMBLengthField = false, PMBCentreField = false, EndFields = false;
  std::string PositionLabel;        // "Parallel Mid Body Position:" or "Midship Section Position:"
  std::string ParametersRow;        // "Section Curves", "Polygons" or "Parameters"
};

class THullTransformPanelState {
public:
  // --- the change fields
  double Displacement = 0, Cb = 0, Cp = 0, LCB = 0;
  double PMBLength = 0, PMBCentre = 0, PMBAft = 0, PMBFwd = 0;
  // --- the check boxes and the method
  bool DisplacementChecked = false, LCBChecked = false;
  bool ExtentsChecked = true, PositionChecked = true;
  THullTransformMethod Method = tmLackenby;
  // "Apply Change": enabled by an edit of a change field, disabled by applying.
  bool ApplyEnabled = false;

  // The current state's values into the fields and the quantities the coupling needs (length
  // between the perpendiculars, largest section area, waterline breadth, draught). Also adjusts
  // the check boxes the method forces; returns what is enabled.
  THullTransformPanelEnables Refresh(const TGeoHullTransformation& AOperation);

  // --- edits of the change fields; each enables "Apply Change"
  void EditDisplacement(double Value);
  void EditCb(double Value);
  void EditCp(double Value);
  void EditLCB(double Value);
  void EditPMBLength(double Value);
  void EditPMBCentre(double Value);
  void EditPMBAft(double Value);
  void EditPMBFwd(double Value);

  // The constraints the check boxes choose.
  THullTransformationConstraints Constraints() const;
  // "Apply Change": disables itself and runs the method's change on the operation.
  void ApplyChange(TGeoHullTransformation& AOperation);

  // The hull quantities of the last refresh (tests set them directly).
  double L = 0, Amax = 0, B = 0, T = 0;

private:
  TVolumetricCoupling Coupling() const { return {L, Amax, B, T}; }
  void SetVolumetric(const TVolumetricValues& AValues);
  void EditPMBEnd(double Value, double Side);
  void EndsFromBody();
  void Edited() { ApplyEnabled = true; }
};

} // namespace hulvane
