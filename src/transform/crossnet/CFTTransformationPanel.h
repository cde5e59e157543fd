#pragma once
// What the Crossnet hull transformation's side panel decides without its widgets: the states it
// lists, the parameter grid (which datasets it shows and which values may be edited), the
// volumetric change with its coupled displacement, block and prismatic coefficients and its
// optional constraints, the rules and tolerances of the variation, adding or removing a parallel
// middle body, GeoSim scaling of the main dimensions and a translation. Every change goes
// through the transformation; Refresh re-reads everything from it and its current state.
#include <array>
#include <string>
#include <vector>

#include "transform/VolumetricCoupling.h"
#include "transform/crossnet/CFTHullTransformation.h"

namespace hulvane {

// One row of the parameter grid.
struct TCFTGridParameter {
  std::string Name, Units, Category;
  int DecimalPlaces = 3;
};

// One column of the parameter grid: a state's values, and per row whether that value may be
// edited (the editable ones are the highlighted ones).
struct TCFTGridDataset {
  std::string Name;
  std::vector<double> Values;
  std::vector<bool> Editable;
};

// An optional constraint of the volumetric change ("Long. Centre of Buoyancy:", "Mid. Body
// Extent (PMB):", "Mid. Body Location (XMid):"). A hull without the parameter shows 0 with box
// and edit disabled.
struct TCFTConstraintField {
  const char* Parameter = "";
  bool Present = false, Checked = false;
  double Value = 0;
  bool BoxEnabled() const { return Present; }
  bool EditEnabled() const { return Present && Checked; }
};

class TCFTTransformationPanelState {
public:
  static constexpr const char* ParentDataset = "Parent Hull";
  static constexpr const char* DerivedDataset = "Derived Hull";
  // The GeoSim dimension edits' parameters, top to bottom.
  static constexpr std::array<const char*, 7> GeoSimParameters{"LBP", "LOA", "DWL", "BMax", "Bwl", "Depth", "Draught"};

  // --- states
  std::vector<std::string> States;
  int CurrentState = 0;
  bool WriteBackEnabled = false; // "Apply Transformation to Original Hull", "Generate New Hull"

  // --- parameter grid
  std::vector<TCFTGridParameter> Rows;
  std::vector<TCFTGridDataset> Datasets;
  bool ShowColumnHeaders = false;
  bool CanEdit(int ADataset, int ARow) const;

  // --- volumetric changes
  double Displacement = 0, Cb = 0, Cp = 0;
  TCFTConstraintField LCB{"LCB"}, PMB{"PMB"}, XMid{"XMID"};
  bool ApplyVolumetricEnabled = false;

  // --- rules and tolerances
  TCFTEndsTransformationRule EndsRule = erRegions;
  TCFTDeckTransformationRule DeckRule = drProportional;
  TCFTVolumetricToleranceRule ToleranceRule = vrDisplacement;
  double DisplacementTolerance = 0, CBTolerance = 0, LCBTolerance = 0;
  // The deck buttons keep their choice while the ends rule disables them.
  bool DeckButtonsEnabled() const { return EndsRule == erRegions; }
  bool DisplacementToleranceEnabled() const { return ToleranceRule == vrDisplacement; }
  bool CBToleranceEnabled() const { return ToleranceRule == vrCB; }

  // --- parallel middle body
  bool BodyGroupVisible = false, HasBody = false;
  std::string BodyCaption = "Add Parallel Middle Body", BodyButton = "Add";
  double BodyLength = 1;
  bool BodyLengthEnabled() const { return !HasBody; }

  // --- GeoSim
  std::array<double, 7> GeoSimValues{};
  std::array<bool, 7> GeoSimEnabled{};
  double ScaleFactor = 1;
  bool GeoSimApplyEnabled = false;

  // --- translation
  double TranslateX = 0, TranslateY = 0, TranslateZ = 0;
  bool TranslateApplyEnabled = false;

  // Everything re-read from the transformation and its current state.
  void Refresh(TCFTHullTransformation& ATransformation);

  void ChooseState(TCFTHullTransformation& ATransformation, int AIndex);
  // False, and nothing changed, when the value may not be edited there.
  bool EditGridValue(TCFTHullTransformation& ATransformation, int ADataset, int ARow, double AValue);

  void EditDisplacement(double Value);
  void EditCb(double Value);
  void EditCp(double Value);
  void EditConstraint(TCFTConstraintField& AField, double Value);
  void CheckConstraint(TCFTHullTransformation& ATransformation, TCFTConstraintField& AField, bool AChecked);
  void ApplyVolumetric(TCFTHullTransformation& ATransformation);

  void SetEndsRule(TCFTHullTransformation& ATransformation, TCFTEndsTransformationRule ARule);
  void SetDeckRule(TCFTHullTransformation& ATransformation, TCFTDeckTransformationRule ARule);
  void SetToleranceRule(TCFTHullTransformation& ATransformation, TCFTVolumetricToleranceRule ARule);
  void EditTolerances(TCFTHullTransformation& ATransformation, double ADisplacement, double ACB, double ALCB);

  // "Add" or "Remove", only on a monohull.
  void BodyButtonClicked(TCFTHullTransformation& ATransformation);

  // A dimension edit sets the factor to the edited value over the dimension's present value.
  void EditGeoSimDimension(int AIndex, double Value);
  void EditScaleFactor(double Value);
  void ApplyGeoSim(TCFTHullTransformation& ATransformation);

  void EditTranslation(double X, double Y, double Z);
  void ApplyTranslation(TCFTHullTransformation& ATransformation);

  // The hull quantities of the last refresh (tests set them directly).
  TVolumetricCoupling Coupling;
  std::array<double, 7> GeoSimBase{};

private:
  void RefreshGrid(TCFTHullTransformation& ATransformation);
  void AddDataset(TCFTParameters* AParameters, const char* AName, bool AHighlight);
  void UpdateGeoSimDimensions();
  void SetVolumetric(const TVolumetricValues& AValues);
};

} // namespace hulvane
