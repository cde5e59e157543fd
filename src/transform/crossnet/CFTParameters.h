#pragma once
// Named parameters of a hull under Crossnet transformation. Each parameter measures its value on
// the hull of one transformation state, may be asked for a new value, and knows how to change the
// hull so that it takes that value. A state owns one set; the set is filled from the program-wide
// registry of parameter classes, keeping only the parameters that can be measured on its hull.
#include <memory>
#include <string>
#include <vector>

#include "crossnet/network/CrossnetOptions.h"
#include "foundation/ZtMaths.h"

namespace hulvane {

class TCFTParameters;
class TCFTParameter;
class TCFTPlane;
class TCFTPlanes;
class TCFTTransformationControl;
class TCFTTransformationPoint;
class TCNCurve;
class TCNNodes;
class TSortedVertices;
class TVertex;
class TVertices;

// The class reference of a parameter: makes one (running its Define) and recognises instances of
// the class and its descendants.
struct TCFTParameterClass {
  const char* ClassName;
  std::unique_ptr<TCFTParameter> (*Create)(TCFTParameters* AParameters);
  bool (*IsInstance)(const TCFTParameter& AParameter);
};

class TCFTParameter {
public:
  // The defaults of every parameter; the class reference runs Define afterwards.
  explicit TCFTParameter(TCFTParameters* AParameters);
  virtual ~TCFTParameter() = default;
  TCFTParameter(const TCFTParameter&) = delete;
  TCFTParameter& operator=(const TCFTParameter&) = delete;

  // The change text, with both values in the parameter's decimals; it names the new state.
  virtual std::string ChangeDescription() const;
  // Sets the descriptive fields, usually Valid and CanChange too.
  virtual void Define() {}
  // The value on the current hull; may clear Valid and set CanChange.
  virtual double Measure() { return 0; }
  // Changes the hull from Value to ChangedValue; true when a change was carried out.
  virtual bool DoExecute() { return false; }
  // The descriptive fields and the value; the copy's request is the source's value.
  virtual void Assign(const TCFTParameter& AParameter);

  void Recalculate();
  // A change that could not be carried out is withdrawn.
  bool Execute();

  const std::string& Name() const { return FName; }
  const std::string& Units() const { return FUnits; }
  int DecimalPlaces() const { return FDecimalPlaces; }
  const std::string& Description() const { return FDescription; }
  const std::string& Category() const { return FCategory; }
  int SortTag() const { return FSortTag; }
  bool CanChange() const { return FCanChange; }
  bool Valid() const { return FValid; }
  double Value() const { return FValue; }
  // Asks for a change to the value.
  void SetValue(double AValue) { FChangedValue = AValue; }
  double ChangedValue() const { return FChangedValue; }
  bool Changed() const { return FValue != FChangedValue; }
  TCFTParameters* Parameters() const { return FParameters; }

  // Queries on the hull of the owning set's control; nothing without the set, its control, the
  // control's transformation or form topology.
  TCNCurve* FindFormCurve(TCNFormTopologyIdent AIdent);
  void FindFormCurves(TCNFormTopologyIdent AIdent, TCNNodes& ACurves);
  void CollectCurveVertices(TCNNodes& ACurves, TSortedVertices& AVertices);
  // The one vertex where the curves of both idents meet; nullptr for none or several.
  TVertex* FindCommonVertex(TCNFormTopologyIdent AIdent1, TCNFormTopologyIdent AIdent2);
  TCFTTransformationPoint* FindCommonPoint(TCNFormTopologyIdent AIdent1, TCNFormTopologyIdent AIdent2);
  TCFTTransformationPoint* PointOfVertex(const TVertex* AVertex);
  // The one constraining plane holding every vertex; nullptr for none or several.
  TCFTPlane* FindCommonPlane(const TVertices& AVertices);
  void FindCommonPlanes(const TVertices& AVertices, TCFTPlanes& APlanes);
  // One step moving the whole hull, ended under the change description.
  void TransformByMatrix(const TMMatrix& AMatrix);

protected:
  // The control, when the set has one.
  TCFTTransformationControl* Control() const;

  TCFTParameters* FParameters;
  std::string FName = "AParameter";
  std::string FUnits;
  int FDecimalPlaces = 2;
  std::string FDescription = "Unassigned Parameters";
  std::string FCategory = "Uncategorised";
  int FSortTag = 0;
  double FValue = 0;
  double FChangedValue = 0;
  bool FValid = true;
  bool FCanChange = false;
};

// The class reference of T.
template <class T>
const TCFTParameterClass& CFTParameterClassOf(const char* AClassName) {
  static const TCFTParameterClass Class{
      AClassName,
      [](TCFTParameters* AParameters) -> std::unique_ptr<TCFTParameter> {
        auto Result = std::make_unique<T>(AParameters);
        Result->Define();
        return Result;
      },
      [](const TCFTParameter& AParameter) { return dynamic_cast<const T*>(&AParameter) != nullptr; }};
  return Class;
}

// The waterplane at which the other parameters are measured: changing it moves no curve.
class TCFTDraughtParameter : public TCFTParameter {
public:
  using TCFTParameter::TCFTParameter;
  static const TCFTParameterClass& Class();
  void Define() override;
  double Measure() override;
  bool DoExecute() override;
};

class TCFTParameters {
public:
  explicit TCFTParameters(TCFTTransformationControl* ATransformationControl)
      : FTransformationControl(ATransformationControl) {}
  TCFTParameters(const TCFTParameters&) = delete;
  TCFTParameters& operator=(const TCFTParameters&) = delete;

  void Clear() { FList.clear(); }
  int Count() const { return static_cast<int>(FList.size()); }
  // Raises "List index out of bounds (Index)" outside the list.
  TCFTParameter* GetParameter(int Index) const;
  // The first parameter of that name, letter case ignored; nullptr when none.
  TCFTParameter* GetParameterByName(const std::string& AName) const;
  bool Contains(const std::string& AParameterName) const { return GetParameterByName(AParameterName) != nullptr; }
  // One parameter per registered class that can be measured on the hull, in registration order.
  void Initialise();
  void Recalculate();
  // Copies of the source's parameters through their registered classes; unregistered ones are
  // skipped.
  void Assign(const TCFTParameters& AParameters);
  TCFTTransformationControl* TransformationControl() const { return FTransformationControl; }

private:
  std::vector<std::unique_ptr<TCFTParameter>> FList;
  TCFTTransformationControl* FTransformationControl;
};

// The program-wide ordered list of parameter classes.
class TCFTParameterRegistry {
public:
  int Count() const { return static_cast<int>(FList.size()); }
  const TCFTParameterClass& GetParameterClass(int Index) const;
  void Clear() { FList.clear(); }

private:
  friend void RegisterParameter(const TCFTParameterClass& AClass);
  std::vector<const TCFTParameterClass*> FList;
};

TCFTParameterRegistry& CFTParameterRegistry();
void RegisterParameter(const TCFTParameterClass& AClass);
void RegisterParameters(const std::vector<const TCFTParameterClass*>& AClasses);

} // namespace hulvane
