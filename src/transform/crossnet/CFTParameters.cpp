/*
 * Builds, measures and changes the parameters of one hull state, reaching the hull through the
 * control of the owning set. Initialise creates a parameter from each registered class, measures
 * it and drops it if it turns out not valid. A request then waits in FChangedValue beside the
 * measured FValue until Execute runs the DoExecute of the class; a refusal sets the request back
 * to the measured value. Classes must be in the registry before Initialise or Assign runs, since
 * both create their parameters from it.
 */
#include "transform/crossnet/CFTParameters.h"

#include "crossnet/network/CrossnetCurves.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/ZtWinTools.h"
#include "hydrostatics/representation/HullRepresentation.h"
#include "transform/crossnet/CFTTransformation.h"

namespace hulvane {

// ---------------------------------------------------------------------------------------------
// TCFTParameter

TCFTParameter::TCFTParameter(TCFTParameters* AParameters) : FParameters(AParameters) {}

// The star takes the number of decimals as an argument, so a draught going from 5 to 5.5 with
// three decimals reads "Change Draught: 5.000 -> 5.500".
std::string TCFTParameter::ChangeDescription() const {
  return Format("Change %s: %0.*f -> %0.*f", FName, FDecimalPlaces, FValue, FDecimalPlaces, FChangedValue);
}

// The owner and FValid are not copied: the copy belongs to the set it was created for and keeps
// the validity its Define gave it.
void TCFTParameter::Assign(const TCFTParameter& AParameter) {
  FName = AParameter.FName;
  FUnits = AParameter.FUnits;
  FDecimalPlaces = AParameter.FDecimalPlaces;
  FDescription = AParameter.FDescription;
  FCategory = AParameter.FCategory;
  FSortTag = AParameter.FSortTag;
  FValue = AParameter.FValue;
  FChangedValue = AParameter.FValue;
  FCanChange = AParameter.FCanChange;
}

// Measuring also drops a pending request, so Changed() is false afterwards unless the measured
// value is not a number.
void TCFTParameter::Recalculate() {
  FValue = Measure();
  FChangedValue = FValue;
}

bool TCFTParameter::Execute() {
  const bool Result = DoExecute();
  if (!Result) FChangedValue = FValue;
  return Result;
}

TCFTTransformationControl* TCFTParameter::Control() const {
  return FParameters ? FParameters->TransformationControl() : nullptr;
}

TCNCurve* TCFTParameter::FindFormCurve(TCNFormTopologyIdent AIdent) {
  TCFTTransformationControl* C = Control();
  return C ? C->FindCurve(AIdent) : nullptr;
}

// The list is emptied before the checks, so a caller never sees curves left from an earlier query
// when the form topology is absent.
void TCFTParameter::FindFormCurves(TCNFormTopologyIdent AIdent, TCNNodes& ACurves) {
  ACurves.Clear();
  TCFTTransformationControl* C = Control();
  if (C && C->FormTopology()) C->FormTopology()->QueryFormTopology(AIdent, ACurves);
}

void TCFTParameter::CollectCurveVertices(TCNNodes& ACurves, TSortedVertices& AVertices) {
  TCFTTransformationControl* C = Control();
  if (C && C->Transformation()) hulvane::CollectCurveVertices(*C->Transformation(), ACurves, AVertices);
}

TVertex* TCFTParameter::FindCommonVertex(TCNFormTopologyIdent AIdent1, TCNFormTopologyIdent AIdent2) {
  TCFTTransformationControl* C = Control();
  if (!C || !C->Transformation() || !C->FormTopology()) return nullptr;
  return C->FindTransformationVertex(AIdent1, AIdent2);
}

TCFTTransformationPoint* TCFTParameter::FindCommonPoint(TCNFormTopologyIdent AIdent1, TCNFormTopologyIdent AIdent2) {
  TVertex* V = FindCommonVertex(AIdent1, AIdent2);
  return V ? PointOfVertex(V) : nullptr;
}

// Matches by vertex identity, not position: a different vertex at the same place finds nothing.
TCFTTransformationPoint* TCFTParameter::PointOfVertex(const TVertex* AVertex) {
  TCFTTransformationControl* C = Control();
  if (!C || !C->Transformation() || !AVertex) return nullptr;
  TCFTTransformationPoints& Points = C->Transformation()->Points();
  for (int I = 0; I < Points.Count(); ++I)
    if (Points.GetPoint(I)->Vertex() == AVertex) return Points.GetPoint(I);
  return nullptr;
}

void TCFTParameter::FindCommonPlanes(const TVertices& AVertices, TCFTPlanes& APlanes) {
  APlanes.Clear();
  TCFTTransformationControl* C = Control();
  if (!C || !C->Transformation()) return;
  for (TCFTPlane* P : C->Transformation()->Planes()) {
    // With no vertices given this stays true for each plane, so an empty list matches all planes
    // of the transformation.
    bool HoldsAll = true;
    for (TVertex* V : AVertices)
      if (!P->Vertices().Contains(V)) {
        HoldsAll = false;
        break;
      }
    if (HoldsAll) APlanes.Add(P);
  }
}

TCFTPlane* TCFTParameter::FindCommonPlane(const TVertices& AVertices) {
  TCFTPlanes Planes;
  FindCommonPlanes(AVertices, Planes);
  return Planes.Count() == 1 ? Planes.First() : nullptr;
}

// The hull moves between Begin and End, and either End or Abandon closes the step. The exception
// is passed on after the step is abandoned, so the caller still learns of the failure.
void TCFTParameter::TransformByMatrix(const TMMatrix& AMatrix) {
  TCFTTransformationControl* C = Control();
  if (!C) return;
  C->BeginTransformation();
  try {
    C->Transform(AMatrix, false);
  } catch (...) {
    // A hull moved only part of the way must not become a state of its own.
    C->AbandonTransformation();
    throw;
  }
  // The description is built before EndTransformation is entered, from the value measured before
  // the move and the requested one.
  C->EndTransformation(ChangeDescription());
}

// ---------------------------------------------------------------------------------------------
// TCFTDraughtParameter

const TCFTParameterClass& TCFTDraughtParameter::Class() {
  return CFTParameterClassOf<TCFTDraughtParameter>("TCFTDraughtParameter");
}

void TCFTDraughtParameter::Define() {
  FName = "Draught";
  FUnits = "m";
  FDecimalPlaces = 3;
  FDescription = "Draught";
  FCategory = "Main Dimensions";
  FSortTag = 0;
  FValid = true;
  FCanChange = true;
}

// Without a representation the draught reads 0 but the parameter stays valid, so Initialise still
// keeps it.
double TCFTDraughtParameter::Measure() {
  TCFTTransformationControl* C = Control();
  THullRepresentation* R = C ? C->Representation() : nullptr;
  return R ? R->Draught() : 0;
}

bool TCFTDraughtParameter::DoExecute() {
  TCFTTransformationControl* C = Control();
  THullRepresentation* R = C ? C->Representation() : nullptr;
  // Setting the draught it already has counts as no change and returns false.
  if (!R || !Changed()) return false;
  R->SetDraught(FChangedValue);
  // Other parameters are measured at this waterplane, so the whole set is measured again. No
  // transformation step is opened, as the hull itself does not move.
  FParameters->Recalculate();
  return true;
}

// ---------------------------------------------------------------------------------------------
// TCFTParameters

TCFTParameter* TCFTParameters::GetParameter(int Index) const {
  if (Index < 0 || Index >= Count()) throw Exception("List index out of bounds (" + std::to_string(Index) + ")");
  return FList[size_t(Index)].get();
}

TCFTParameter* TCFTParameters::GetParameterByName(const std::string& AName) const {
  const std::string Key = UpperCase(AName);
  for (const auto& P : FList)
    if (UpperCase(P->Name()) == Key) return P.get();
  return nullptr;
}

// Parameters are measured while the list is still being filled, so a Measure that looks up another
// parameter by name finds only those registered before its own class.
void TCFTParameters::Initialise() {
  Clear();
  const TCFTParameterRegistry& Registry = CFTParameterRegistry();
  for (int I = 0; I < Registry.Count(); ++I) {
    std::unique_ptr<TCFTParameter> P = Registry.GetParameterClass(I).Create(this);
    // Create has already run Define, so Measure has the last word on Valid, which is tested next.
    P->Recalculate();
    if (P->Valid()) FList.push_back(std::move(P));
  }
}

void TCFTParameters::Recalculate() {
  for (const auto& P : FList) P->Recalculate();
}

void TCFTParameters::Assign(const TCFTParameters& AParameters) {
  Clear();
  const TCFTParameterRegistry& Registry = CFTParameterRegistry();
  for (const auto& Source : AParameters.FList)
    for (int I = 0; I < Registry.Count(); ++I) {
      const TCFTParameterClass& Class = Registry.GetParameterClass(I);
      // IsInstance accepts descendants too and the first match wins. A derived class must
      // therefore be registered ahead of its base class to be copied as its own type.
      if (!Class.IsInstance(*Source)) continue;
      std::unique_ptr<TCFTParameter> P = Class.Create(this);
      P->Assign(*Source);
      FList.push_back(std::move(P));
      break;
    }
}

// ---------------------------------------------------------------------------------------------
// TCFTParameterRegistry

const TCFTParameterClass& TCFTParameterRegistry::GetParameterClass(int Index) const {
  if (Index < 0 || Index >= Count()) throw Exception("List index out of bounds (" + std::to_string(Index) + ")");
  return *FList[size_t(Index)];
}

// The local static is built on first use, so classes can be registered during static
// initialisation, whatever the order of the source files.
TCFTParameterRegistry& CFTParameterRegistry() {
  static TCFTParameterRegistry Registry;
  return Registry;
}

// Only the address is kept, so the class reference must outlive the registry's use of it; the
// statics made by CFTParameterClassOf do. A class registered twice gives two parameters in
// Initialise.
void RegisterParameter(const TCFTParameterClass& AClass) { CFTParameterRegistry().FList.push_back(&AClass); }

void RegisterParameters(const std::vector<const TCFTParameterClass*>& AClasses) {
  for (const TCFTParameterClass* C : AClasses) RegisterParameter(*C);
}

} // namespace hulvane
