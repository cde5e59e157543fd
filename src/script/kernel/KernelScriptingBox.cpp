// Script access to boxes.
#include "script/kernel/KernelScripting.h"

#include "foundation/Formatting.h"
#include "kernel/Box.h"
#include "script/kernel/KernelScriptingTools.h"

namespace hulvane {

using namespace kernelscripting;

namespace {

// The box dimension ADimension (1 to 6) as a number under APattern, assigned with ".=". True when
// the pattern took the command; AChanged when the dimension was assigned.
bool EvaluateDimension(TCommand& ACommand, TBox& ABox, const char* APattern, int ADimension,
                       bool& AChanged) {
  if (!ACommand.Match(APattern, vtFloat, true))
    return false;
  AChanged = ACommand.Format() == cfDotEquals;
  if (!AChanged) {
    ACommand.Return(ABox.GetDimension(ADimension));
    return true;
  }
  ABox.SetDimension(ADimension, ACommand.AssignedValue()->FloatValue());
  ACommand.Return();
  return true;
}

} // namespace

bool EvaluateBox(TCommand& ACommand, TBox& ABox) {
  if (ACommand.Processed() || ACommand.Count() == 0)
    return false;
  // Length, Width and Height are the dimensions 4 to 6 of the box, the centre's X, Y, Z 1 to 3.
  bool changed = false;
  static constexpr const char* Sizes[] = {"*.Length", "*.Width", "*.Height"};
  for (int d = 0; d < 3; ++d)
    if (EvaluateDimension(ACommand, ABox, Sizes[d], 4 + d, changed))
      return changed;
  if (ACommand.Match("*.Centre", vtVector, true)) {
    if (ACommand.Format() != cfDotEquals) {
      ACommand.Return(TMVector{ABox.X(), ABox.Y(), ABox.Z()});
      return false;
    }
    const TMVector centre = ACommand.AssignedValue()->VectorValue();
    ABox.SetX(centre.X);
    ABox.SetY(centre.Y);
    ABox.SetZ(centre.Z);
    ACommand.Return();
    return true;
  }
  static constexpr const char* Centre[] = {"*.Centre.X", "*.Centre.Y", "*.Centre.Z"};
  for (int d = 0; d < 3; ++d)
    if (EvaluateDimension(ACommand, ABox, Centre[d], 1 + d, changed))
      return changed;
  for (int corner = 1; corner <= 8; ++corner) {
    const std::string name = Format("*.P%d", corner);
    if (ACommand.Match(name, true)) {
      ACommand.Return(PointToVector(*ABox.P(corner)));
      return false;
    }
    if (ACommand.Match(name + ".*", false)) {
      EvaluatePoint(CommandFrom(ACommand, 1), *ABox.P(corner), true);
      return false;
    }
  }
  if (ACommand.Match("*.Volume", true)) {
    ACommand.Return(ABox.Volume().Volume);
    return false;
  }
  if (ACommand.Match("*.Area", true)) {
    ACommand.Return(ABox.Area().Area);
    return false;
  }
  if (EvaluateTransform(ACommand, [&ABox](const TMMatrix& AMatrix) { ABox.Transform(AMatrix); }))
    return true;
  return false;
}

} // namespace hulvane
