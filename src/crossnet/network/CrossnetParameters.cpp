/*
 * Holds named numbers and points defined by formulas, and reads and writes both as text lines. A
 * parameter keeps a newly set value pending until an update makes it current. Reading a point's
 * position runs DoUpdate, which hands the three formulas to the expression evaluator; names the
 * evaluator does not know come back to NameValue, which asks other parameters and points and may
 * so update them in turn. The setters of a point change formula text only, and the position
 * follows at the next read.
 */
#include "crossnet/network/CrossnetParameters.h"

#include <istream>
#include <ostream>

#include "foundation/Formatting.h"
#include "foundation/ZtWinTools.h"
#include "kernel/TextBlocks.h"
#include "script/ExpressionEvaluator.h"

namespace hulvane {

namespace {

// The coordinate of a topology point that a component ("X", "Y", "Z" or anything starting with
// them) names; -1 for any other component.
double TopologyPointComponent(TCNTopologyPoint& APoint, const std::string& AComponent) {
  // A point named without a component ("P1") ends here with -1; front() must not be called on an
  // empty string.
  if (AComponent.empty()) return -1;
  switch (AComponent.front()) {
  case 'X': return APoint.X();
  case 'Y': return APoint.Y();
  case 'Z': return APoint.Z();
  default: return -1;
  }
}

double ParameterBlockNumber(std::istream& F) { return TextToFloat(BlockFieldText(ReadBlockLine(F))); }

} // namespace

// ---------------------------------------------------------------------------------------------
// TCNParameter

double TCNParameter::Value() {
  if (!Updated()) Update();
  return FCurrentValue;
}

void TCNParameter::SetValue(double AValue) {
  if (AValue == FCurrentValue) return;
  // Stored before Change, so that whoever reads the value in response already finds it pending.
  FPendingValue = AValue;
  Change();
}

void TCNParameter::Assign(const TCNParameter& AParameter) {
  SetName(AParameter.Name());
  FCurrentValue = AParameter.FCurrentValue;
  FPendingValue = AParameter.FPendingValue;
}

bool TCNParameter::Updated() { return FCurrentValue == FPendingValue; }

void TCNParameter::DoUpdate() {
  if (!Updated()) FCurrentValue = FPendingValue;
}

void TCNParameter::ReadDataFromFile(std::istream& F) {
  SetName(BlockFieldText(ReadBlockLine(F)));
  const double Value = ParameterBlockNumber(F);
  FCurrentValue = Value;
  FPendingValue = Value;
}

void TCNParameter::WriteDataToFile(std::ostream& F) {
  F << "Name=" << Name() << '\n';
  F << "Value=" << FloatToStrFixed(FCurrentValue, 3) << '\n';
}

// ---------------------------------------------------------------------------------------------
// TCNTopologyPoint

TCNTopologyPoint::TCNTopologyPoint() : FReferences(std::make_unique<TCNNodeReferences>(this)) {}

TCNTopologyPoint::~TCNTopologyPoint() {
  // The references let go while the point is still whole (they mark it changed as they go).
  FReferences.reset();
}

void TCNTopologyPoint::Assign(const TCNTopologyPoint& APoint) {
  SetName(APoint.Name());
  FPosition = APoint.FPosition;
  FDefinitionX = APoint.FDefinitionX;
  FDefinitionY = APoint.FDefinitionY;
  FDefinitionZ = APoint.FDefinitionZ;
}

// X(), Y() and Z() each come through here and evaluate all three formulas, so a caller that needs
// the whole position should take it once.
TMVector TCNTopologyPoint::Position() {
  Update();
  return FPosition;
}

double TCNTopologyPoint::X() { return Position().X; }

double TCNTopologyPoint::Y() { return Position().Y; }

double TCNTopologyPoint::Z() { return Position().Z; }

// ADefinition is one of the three formula members, changed in place. Texts are compared, not
// values: "5" replaced by "5.0" counts as a change.
void TCNTopologyPoint::SetDefinition(std::string& ADefinition, const std::string& Value) {
  if (Value == ADefinition) return;
  ADefinition = Value;
  Change();
}

void TCNTopologyPoint::SetX(double Value) { SetDefinition(FDefinitionX, FloatToStr(Value)); }

void TCNTopologyPoint::SetY(double Value) { SetDefinition(FDefinitionY, FloatToStr(Value)); }

void TCNTopologyPoint::SetZ(double Value) { SetDefinition(FDefinitionZ, FloatToStr(Value)); }

// Replaces formulas by plain numbers: a point defined by "LENGTH/2" no longer follows LENGTH
// afterwards. Each coordinate whose text differs raises its own Change.
void TCNTopologyPoint::SetPosition(const TMVector& Value) {
  SetX(Value.X);
  SetY(Value.Y);
  SetZ(Value.Z);
}

void TCNTopologyPoint::SetDefinitionX(const std::string& Value) { SetDefinition(FDefinitionX, Value); }

void TCNTopologyPoint::SetDefinitionY(const std::string& Value) { SetDefinition(FDefinitionY, Value); }

void TCNTopologyPoint::SetDefinitionZ(const std::string& Value) { SetDefinition(FDefinitionZ, Value); }

double TCNTopologyPoint::NameValue(const std::string& AName) {
  std::string NodeName = AName;
  std::string Component;
  // Split at the first dot: "P1.X" gives node "P1" and component "X", "LENGTH" gives an empty
  // component.
  const size_t Dot = AName.find('.');
  if (Dot != std::string::npos) {
    NodeName = AName.substr(0, Dot);
    Component = AName.substr(Dot + 1);
  }
  // A bare component (".X") names no node; an unnamed node must not answer it.
  if (NodeName.empty()) return -1;
  // Nodes already referenced are tried first, so in "LENGTH+LENGTH/2" the first LENGTH adds the
  // reference and the second is answered here without adding it again. A parameter ignores the
  // component.
  for (int I = 0; I < FReferences->Count(); ++I) {
    TCNNode* Node = FReferences->GetNode(I);
    if (Node == nullptr || !SameText(Node->Name(), NodeName)) continue;
    if (auto* Parameter = dynamic_cast<TCNParameter*>(Node)) return Parameter->Value();
    if (auto* Point = dynamic_cast<TCNTopologyPoint*>(Node)) return TopologyPointComponent(*Point, Component);
  }
  TCNNode* Found = FindNode(NodeName);
  if (auto* Parameter = dynamic_cast<TCNParameter*>(Found)) {
    // From now on the point depends on the parameter: its change invalidates the point.
    FReferences->Add(Parameter);
    return Parameter->Value();
  }
  // A point is read but not added to the references. An unknown name leaves Found null, both casts
  // fail, and the result is -1.
  if (auto* Point = dynamic_cast<TCNTopologyPoint*>(Found)) return TopologyPointComponent(*Point, Component);
  return -1;
}

void TCNTopologyPoint::DoUpdate() {
  const TIdentifierCallback Callback = [this](void*, const std::string& Name, double) { return NameValue(Name); };
  // Collected in a local, so that an error in one formula leaves the stored position as it was.
  TMVector Evaluated;
  Evaluated.X = EvaluateExpression(FDefinitionX, Callback);
  Evaluated.Y = EvaluateExpression(FDefinitionY, Callback);
  Evaluated.Z = EvaluateExpression(FDefinitionZ, Callback);
  FPosition = Evaluated;
}

// The lines are taken purely by order, which must match WriteDataToFile. The position read here
// serves StoredPosition until the formulas are next evaluated.
void TCNTopologyPoint::ReadDataFromFile(std::istream& F) {
  SetName(BlockFieldText(ReadBlockLine(F)));
  TMVector Read;
  Read.X = ParameterBlockNumber(F);
  Read.Y = ParameterBlockNumber(F);
  Read.Z = ParameterBlockNumber(F);
  FPosition = Read;
  FDefinitionX = BlockFieldText(ReadBlockLine(F));
  FDefinitionY = BlockFieldText(ReadBlockLine(F));
  FDefinitionZ = BlockFieldText(ReadBlockLine(F));
}

// Writes the position last stored, without evaluating. The formulas go out verbatim, so a
// coordinate set to 1.23456 keeps its digits in DefinitionX although "X=" has three decimals.
void TCNTopologyPoint::WriteDataToFile(std::ostream& F) {
  F << "Name=" << Name() << '\n';
  F << "X=" << FloatToStrFixed(FPosition.X, 3) << '\n';
  F << "Y=" << FloatToStrFixed(FPosition.Y, 3) << '\n';
  F << "Z=" << FloatToStrFixed(FPosition.Z, 3) << '\n';
  F << "DefinitionX=" << FDefinitionX << '\n';
  F << "DefinitionY=" << FDefinitionY << '\n';
  F << "DefinitionZ=" << FDefinitionZ << '\n';
}

void TCNTopologyPoint::Draw(IGraphics& View) {
  const TMVector P = Position();
  View.EditHandle(P.X, P.Y, P.Z, eiCircle);
}

} // namespace hulvane
