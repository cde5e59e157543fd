#pragma once
// The ship hull built through constraint-driven curves. A hull whose rows form three panels is
// read as entrance (forward body), parallel middle body (PMB) and run (aft body); X increases
// towards the bow. On top of the surface the hull inserts generated control curves (flat tangent
// controls setting the tangent length where a panel joins the PMB, volume controls setting the
// fullness of entrance and run), keeps a list of named form parameters that show its dimensions,
// hydrostatics and control settings and reshape it when edited, computes its hydrostatics at a
// draught after every generation, can merge a parametric bulb into its surface, and iterates its
// two volume controls to a target displacement and centre of buoyancy.
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Parameters.h"
#include "hullgen/parametric/WiroBulb.h"
#include "hullgen/parametric/WiroSurface.h"
#include "hydrostatics/ZtHydro.h"

namespace hulvane {

class TWiroHull;
class TFTParameters;

// Sets the tangent length (Percentage of the panel) with which the surface leaves the flat curve,
// in the direction from the shape curve's last point to the flat curve's last point.
class TWHFlatTangentControlCurve : public TWiroCurve {
public:
  static constexpr TClassDescriptor ClassInfo{"TWHFlatTangentControlCurve", &TWiroCurve::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TWHFlatTangentControlCurve();
  ~TWHFlatTangentControlCurve() override;
  TWiroCurve* ShapeCurve() const;
  TWiroCurve* FlatCurve() const;
  TWiroCurve* PanelEndCurve() const;
  void SetShapeCurve(TWiroCurve* Value);
  void SetFlatCurve(TWiroCurve* Value);
  void SetPanelEndCurve(TWiroCurve* Value);
  double Percentage() const { return FPercentage; }
  void SetPercentage(double Value);
  void HandleMessage(TNodeMessage& AMessage) override;

protected:
  void UpdateNode() override;

private:
  std::unique_ptr<TNodeReference> FShapeReference;
  std::unique_ptr<TNodeReference> FFlatReference;
  std::unique_ptr<TNodeReference> FPanelEndReference;
  double FPercentage = 20;
};

// Sets the fullness (Control, 0 to 1) of the region between a flat curve and an end curve.
class TWHVolumeControlCurve : public TWiroCurve {
public:
  static constexpr TClassDescriptor ClassInfo{"TWHVolumeControlCurve", &TWiroCurve::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TWHVolumeControlCurve();
  ~TWHVolumeControlCurve() override;
  TWiroCurve* EndCurve() const;
  TWiroCurve* FlatCurve() const;
  void SetEndCurve(TWiroCurve* Value);
  void SetFlatCurve(TWiroCurve* Value);
  double Control() const { return FControl; }
  void SetControl(double Value);
  void HandleMessage(TNodeMessage& AMessage) override;

protected:
  void UpdateNode() override;

private:
  std::unique_ptr<TNodeReference> FEndCurveReference;
  std::unique_ptr<TNodeReference> FFlatCurveReference;
  double FControl = 0.5;
};

// A named numeric form parameter; the name is compared without regard to case.
class TFTParameter : public TDummyInterfacedObject, public IParameter {
public:
  explicit TFTParameter(const std::string& AName);
  std::string Name() const override { return FName; }
  TParameterValue Value() const override { return FValue; }
  double AsDouble() const { return FValue; }
  // A different value is stored and reported to the owning list; an equal one does nothing.
  void SetValue(double AValue);
  // Stores without reporting: the owner filling in values it computed.
  void StoreValue(double AValue) { FValue = AValue; }
  std::string Units() const override { return FUnits; }
  std::string Caption() const override { return FCaption; }
  std::string Category() const override { return FCategory; }
  int32_t DecimalPlaces() const override { return FDecimalPlaces; }
  TParameterType ParameterType() const override { return ptDecimal; }
  TParameterHints Hints() const override { return 0; }
  void Enumerate(std::vector<std::string>&) const override {}
  // Name, value, caption, units, category and decimals; nothing is reported.
  void Assign(const TFTParameter& AParameter);

private:
  friend class TFTParameters;
  std::string FName;
  double FValue = 0;
  std::string FUnits;
  std::string FCaption;
  std::string FCategory;
  int32_t FDecimalPlaces = 0;
  TFTParameters* FParameters = nullptr;
};

class TFTParameters : public TDummyInterfacedObject, public IParameters {
public:
  explicit TFTParameters(TWiroHull* AOwner);
  ~TFTParameters() override;
  TFTParameters(const TFTParameters&) = delete;
  TFTParameters& operator=(const TFTParameters&) = delete;

  int32_t Count() const override { return static_cast<int32_t>(FList.size()); }
  IParameter* GetParameter(int32_t Index) const override;
  IParameter* GetParameterByName(std::string_view AName) const override;
  bool Contains(std::string_view AName) const override { return IndexOf(AName) >= 0; }
  TFTParameter* Item(int Index) const;
  double GetValue(int Index) const;
  void SetValue(int Index, double Val);
  // The first parameter whose name or caption equals AName, upper-cased; -1 when none.
  int IndexOf(std::string_view AName) const;
  int IndexOf(const TFTParameter* AParameter) const;
  // The parameter a macro line such as "H.LCB = 52" sets: the whole name before the line's first
  // "=" (without the entity name and its dot), case ignored, so "LCB" never falls to "CB" nor
  // "DISP" to "D"; -1 when the line names no parameter or has no "=".
  int IndexOfMacroLine(std::string_view ALine) const;
  // A missing parameter is added first (value 0).
  double GetValueByName(std::string_view AName);
  void SetValueByName(std::string_view AName, double Val);
  TFTParameter* GetNameParameter(std::string_view AName);
  TFTParameter* Add(const std::string& AName);
  TFTParameter* Add(std::unique_ptr<TFTParameter> AParameter);
  TFTParameter* Add(const std::string& AName, const std::string& ACaption, const std::string& AUnit,
                    const std::string& ACategory, int ADecimalPlaces);
  void Delete(std::string_view AName);
  void Delete(int Index);
  void Clear();
  void Assign(const TFTParameters& AParameters);
  void ParameterChanged(const std::string& Name, double OldValue, double NewValue);
  // "NumParameters=" and the count, then "name=value;caption" per parameter, the value with up to
  // 15 significant digits and "." for the decimal separator.
  void WriteToFile(std::ostream& F) const;
  // Appends the parameters of a block; a first line without "NumParameters=" ends the block there.
  // Raises EReadError for a count that is no integer and the number conversion error for a value.
  void ReadFromFile(std::istream& F);

private:
  std::vector<std::unique_ptr<TFTParameter>> FList;
  TWiroHull* FWiroHull;
};

// (run control, entrance control, displacement, LCB) after every hydrostatic evaluation.
using TWiroHullIterationEvent = std::function<void(double AftControl, double FwdControl, double Volume, double LCB)>;

class TWiroHull : public TWiroSurface {
public:
  static constexpr TClassDescriptor ClassInfo{"TWiroHull", &TWiroSurface::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TWiroHull();
  ~TWiroHull() override;

  TFTParameters& Parameters() const { return *FParameters; }
  const THydrostaticsSummary& Hydrostatics() const { return FHydrostatics; }
  TWiroBulb& Bulb() const { return *FBulb; }
  bool MorphBulb() const { return FMorphBulb; }
  void SetMorphBulb(bool Value);
  const TWiroHullIterationEvent& OnIteration() const { return FOnIteration; }
  void SetOnIteration(TWiroHullIterationEvent Value) { FOnIteration = std::move(Value); }
  // Definition lines of a legacy block, kept until the first generation applies them.
  bool HasLegacyDefinitions() const { return FLegacyDefinitions.has_value(); }

  // None unless the rows form exactly three panels.
  TWiroCurve* ParallelMiddleBodyCurve() const;
  TWHFlatTangentControlCurve* EntranceTangentControl() const;
  TWHFlatTangentControlCurve* RunTangentControl() const;
  TWHVolumeControlCurve* EntranceVolumeControl() const;
  TWHVolumeControlCurve* RunVolumeControl() const;
  // For a soTangent row: the row before it when the curve depends directly on it, else the row
  // after it when it depends on that; none otherwise.
  TWiroCurve* TangentNeighbour(const TWiroCurve* ACurve) const;

  // The hydrostatics at the "Draught" parameter, of the surface closed at the centreline.
  void UpdateHydrostatics();
  void DoIteration();
  void UpdateParameters(bool Fresh);
  void AddDefaultDraught();
  void ParameterChanged(const std::string& Name, double OldValue, double NewValue);
  // Why an edit of the named parameter cannot reshape this hull as it stands (it lacks the three
  // panels or the control curve the edit acts on), for the user to be told; empty when the edit
  // acts, and for names whose edit needs nothing of the kind.
  std::string ParameterWithoutEffect(const std::string& Name) const;
  void ShiftParallelMiddleBody(double Delta);
  void ScaleLength(double Factor);

  // Sets the two volume controls, rebuilds the net (with the bulb) and evaluates it.
  void EvaluateControls(double Fwd, double Aft);
  // Reaches the target displacement and LCB with the two volume controls. False (one console line,
  // the hull left as it was) when the hull has not both volume controls.
  bool OptimiseHydrostatics(double TargetDisplacement, double TargetLCB);

  void WriteDataToFile(std::ostream& F) const override;
  void ReadDataFromFile(std::istream& F) override;

protected:
  void GenerateSurface() override;
  void GenerateCurves() override;
  void PostProcessSurface() override;

private:
  friend class TWiroHullHydrostaticsModel;
  bool ThreePanels() const;
  void CreateFlatTangentControlCurves();
  void AddFlatTangentControlCurve(TWiroCurve* Flat, TWiroCurve* Shape, TWiroCurve* PanelEnd);
  void CreateVolumeControlCurves();
  void AddVolumeControlCurve(TWiroCurve* A, TWiroCurve* B, int Index);
  void ApplyControlParameters();
  void ApplyLegacyCurveDefinitions();
  bool IsDefinitionCurve(const TWiroCurve* C) const;
  double Parameter(std::string_view Name) { return FParameters->GetValueByName(Name); }
  void ChangeLength(double Old, double New);
  void ChangePMBLength(double Delta);
  void ChangeSideDeckLength(double New);
  void ShiftPanelRow(bool First, bool AboveOnly, bool FromMinimum, double Target, double Reference);

  std::optional<std::vector<std::string>> FLegacyDefinitions;
  std::unique_ptr<TFTParameters> FParameters;
  THydrostaticsSummary FHydrostatics;
  std::unique_ptr<TWiroBulb> FBulb;
  bool FMorphBulb = false;
  bool FUpdatingParameters = false;
  TWiroHullIterationEvent FOnIteration;
};

// The linear model of displacement and LCB against the two volume controls, measured from four
// evaluations of the hull, and the iteration that reaches targets with it.
class TWiroHullHydrostaticsModel : public TObject {
public:
  // Measures the range (four evaluations).
  explicit TWiroHullHydrostaticsModel(TWiroHull& AWiroHull);
  void PredictHydrostatics(double AftControl, double FwdControl, double& Displacement, double& LCB) const;
  // False when the model has no prediction (a control that adds no volume, or no lever between
  // the two).
  bool PredictControlCurves(double Displacement, double LCB, double& AftControl, double& FwdControl) const;
  void Iterate(double TargetDisplacement, double TargetLCB);
  double Objective() const;
  double AftObjective(double T);
  double ForwardObjective(double T);

  double MinDisplacement() const { return FMinDisplacement; }
  double MaxDisplacement() const { return FMaxDisplacement; }
  double MinLCB() const { return FMinLCB; }
  double MaxLCB() const { return FMaxLCB; }
  // The passes Iterate made before it stopped or turned to the search, and whether it searched.
  int Passes() const { return FPasses; }
  bool Searched() const { return FSearched; }

  static constexpr int MaximumPasses = 30;

private:
  void MeasureRange();
  // The search for the closest match: the control that the last prediction overshot less varies.
  void Search(double F, double A, double FClamped, double AClamped);

  TWiroHull& FWiroHull;
  double FMinDisplacement = 0, FMaxDisplacement = 0, FMinLCB = 0, FMaxLCB = 0;
  double FVf = 0, FVm = 0, FVa = 0, FXf = 0, FXm = 0, FXa = 0;
  double FTargetDisplacement = 0, FTargetLCB = 0;
  int FPasses = 0;
  bool FSearched = false;
};

} // namespace hulvane
