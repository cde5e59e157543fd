// The constraint-driven curve's text block (name, surface operation, constraints, B-spline), read,
// evaluated, written and read back, with the built-in constraint kinds. A reference curve named
// "Keel" is known to the curve's manager, so that offset constraints can resolve and move points
// (and plane constraints project along their lines); the curve is then copied, reversed and
// evaluated again.
#include "FuzzSupport.h"
#include "hullgen/parametric/Constraints.h"
#include "hullgen/parametric/WiroCurve.h"
// The name-keyed node manager of the parametric tests.
#include "../hullgen/parametric/ParametricTestNodes.h"

using namespace hulvane;

namespace {

void Evaluate(TWiroCurve& Curve) {
  fuzz::Answer([&] { Curve.Update(); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  testing::NameManager Manager;
  TWiroCurve Keel;
  Keel.SetName("Keel");
  for (int I = 0; I < 6; ++I) Keel.Add(I, 0.5 * I, 0.1 * I * I);
  Manager.Nodes.push_back(&Keel);
  fuzz::Answer([&] {
    TWiroCurve Curve;
    Curve.SetManager(&Manager);
    testing::ManagedNode Known(Manager, Curve);
    std::istringstream In(fuzz::InputText(Data, Size));
    fuzz::Answer([&] { Curve.ReadDataFromFile(In); });
    Evaluate(Curve);
    for (int I = 0; I < Curve.Constraints()->Count(); ++I) {
      TConstraint* C = Curve.Constraints()->Constraint(I);
      (void)C->Description();
      if (C->InheritsFrom(TOffsetConstraint::ClassInfo))
        (void)static_cast<TOffsetConstraint*>(C)->AvailableReferenceCurves();
      if (C->InheritsFrom(TPlaneConstraint::ClassInfo)) (void)static_cast<TPlaneConstraint*>(C)->Options();
    }
    std::ostringstream Out;
    Curve.WriteDataToFile(Out);
    TWiroCurve Again;
    Again.SetManager(&Manager);
    std::istringstream Back(Out.str());
    Again.ReadDataFromFile(Back);
    TWiroCurve Copy;
    Copy.SetManager(&Manager);
    Copy.Assign(Curve);
    Copy.ReversePointOrder();
    Evaluate(Copy);
    if (Copy.Count() > 0) Copy.Delete(Copy.Count() / 2);
    Evaluate(Copy);
    // The reference curve changes under the dependants.
    Keel.Insert(1, 0.5, 0.2, 0.0);
    Evaluate(Curve);
  });
  return 0;
}
