// Script access to boxes.
#include "script/kernel/KernelScripting.h"

#include "foundation/Formatting.h"
#include "kernel/Box.h"
#include "script/kernel/KernelScriptingTools.h"

namespace hulvane {

using namespace kernelscripting;

bool EvaluateBox(TCommand& ACommand, TBox& ABox) {
  if (ACommand.Processed() || ACommand.Count() == 0)
    return false;
  // Length, Width and Height are the dimensions 4 to 6 of the box, the centre's X, Y, Z 1 to 3.
  static constexpr const char* Sizes[] = {"*.Length", "*.Width", "*.Height"};
  for (int d = 0; d < 3; ++d)
    if (ACommand.Match(Sizes[d], vtFloat, true)) {
      if (ACommand.Format() != cfDotEquals) {
        ACommand.Return(ABox.GetDimension(4 + d));
        return false;
      }
      ABox.SetDimension(4 + d, ACommand.AssignedValue()->FloatValue());
      ACommand.Return();
      return true;
    }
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
    if (ACommand.Match(Centre[d], vtFloat, true)) {
      if (ACommand.Format() != cfDotEquals) {
        ACommand.Return(ABox.GetDimension(1 + d));
        return false;
      }
      ABox.SetDimension(1 + d, ACommand.AssignedValue()->FloatValue());
      ACommand.Return();
      return true;
    }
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
  if (ACommand.Match("*.Transform(m)", true)) {
    ABox.Transform(ACommand.GetComponent(1)->Parameters().GetVariable(0)->MatrixValue());
    ACommand.Return();
    return true;
  }
  return false;
}

} // namespace hulvane
