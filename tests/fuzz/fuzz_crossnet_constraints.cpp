// A curve's constraint list read from its block lines, applied to a small curve and written again:
// indices in a block may point anywhere.
#include "FuzzSupport.h"
#include "crossnet/network/CrossnetConstraints.h"
#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetSegments.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Text = fuzz::InputText(Data, Size);
  fuzz::Answer([&] {
    TCNCurve Curve;
    for (int I = 0; I < 6; ++I) Curve.Add(I, 0.2 * I * I, 0.1 * I);
    std::istringstream In(Text);
    try {
      Curve.Constraints().ReadDataFromFile(In);
    } catch (const Exception&) {
      // What was read before the fault is applied all the same.
    }
    std::ostringstream Out;
    Curve.Constraints().WriteDataToFile(Out);
    Curve.Update();
    Curve.ReversePoints();
    Curve.Insert(0, -1, 0, 0);
    Curve.Delete(0);
    Curve.Delete(Curve.Count() - 1);
    Curve.Update();
  });
  return 0;
}
