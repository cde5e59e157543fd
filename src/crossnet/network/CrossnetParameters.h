#pragma once
// The two small node classes of the network that other nodes follow: a named number (a
// parameter) and a free point whose coordinates are formulas naming parameters and other
// topology points ("LENGTH/2", "P1.X + 0.5"). Changing a parameter reshapes every curve whose
// reference points follow a point that uses it. Both read and write their own node blocks.
#include <iosfwd>
#include <memory>
#include <string>

#include "crossnet/network/CrossnetNode.h"
#include "foundation/Geom.h"

namespace hulvane {

// A named number. A new value waits as the pending value until the next update takes it over.
class TCNParameter : public TCNNode {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNParameter", &TCNNode::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // The current value, after an update when one is pending.
  double Value();
  // Nothing happens for the current value, even when another one is pending; otherwise the value
  // becomes pending and the dependants are invalidated.
  void SetValue(double AValue);
  // Name, current and pending value.
  void Assign(const TCNParameter& AParameter);
  double CurrentValue() const { return FCurrentValue; }
  double PendingValue() const { return FPendingValue; }

  // The current value equals the pending one (exactly).
  bool Updated() override;
  void DoUpdate() override;
  // "Name=", then "Value=" with three decimals. Reading takes the text after the first "=" of two
  // lines without testing the keys; the value becomes current and pending.
  void ReadDataFromFile(std::istream& F) override;
  void WriteDataToFile(std::ostream& F) override;

private:
  double FCurrentValue = 0;
  double FPendingValue = 0;
};

// A free point whose X, Y and Z are formulas. It never counts as up to date: every read of its
// position evaluates the formulas again, so it always follows the parameters and points it names.
// A name that resolves to nothing counts -1.
class TCNTopologyPoint : public TCNNode {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNTopologyPoint", &TCNNode::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TCNTopologyPoint();
  ~TCNTopologyPoint() override;

  // Name, position and the three formulas; not the references.
  void Assign(const TCNTopologyPoint& APoint);
  // Evaluate first (the evaluator's errors pass through: "No expression to evaluate" for an
  // empty formula).
  TMVector Position();
  double X();
  double Y();
  double Z();
  // The coordinate written as a number formula (general format, up to 15 significant digits, "."
  // as decimal separator, the only one the evaluator reads); a change only when the text differs.
  void SetX(double Value);
  void SetY(double Value);
  void SetZ(double Value);
  void SetPosition(const TMVector& Value);
  const std::string& DefinitionX() const { return FDefinitionX; }
  const std::string& DefinitionY() const { return FDefinitionY; }
  const std::string& DefinitionZ() const { return FDefinitionZ; }
  void SetDefinitionX(const std::string& Value);
  void SetDefinitionY(const std::string& Value);
  void SetDefinitionZ(const std::string& Value);
  // The parameters the formulas have used.
  TCNNodeReferences& References() { return *FReferences; }
  // The position last evaluated (or read), without evaluating.
  const TMVector& StoredPosition() const { return FPosition; }

  void DoUpdate() override;
  void Invalidate() override { FUpdated = false; }
  bool Updated() override { return FUpdated; }
  // Seven lines: "Name=", "X=", "Y=", "Z=" (three decimals), "DefinitionX=", "DefinitionY=",
  // "DefinitionZ=". Reading takes the text after each line's first "=" (at most 255 characters)
  // without testing the keys.
  void ReadDataFromFile(std::istream& F) override;
  void WriteDataToFile(std::ostream& F) override;
  // An edit handle at the evaluated position.
  void Draw(IGraphics& View) override;

private:
  // The value of a name the evaluator does not know: "NAME" or "NAME.COMPONENT".
  double NameValue(const std::string& AName);
  void SetDefinition(std::string& ADefinition, const std::string& Value);

  bool FUpdated = false;
  std::unique_ptr<TCNNodeReferences> FReferences;
  TMVector FPosition{};
  std::string FDefinitionX;
  std::string FDefinitionY;
  std::string FDefinitionZ;
};

} // namespace hulvane
