// The table of offsets' keyed text: the row order flag, the station lists, the grid captions and
// the report style's keys. What was read is written back and must read back to the same text; a
// table of a few stations is also measured on a small curved patch and reported, so that station
// values from a file (huge, tiny, repeated) reach the piercing and the report.
#include <cmath>

#include "FuzzSupport.h"
#include "drawings/TableOfOffsets.h"

using namespace hulvane;

namespace {

// A quarter of a cylinder of radius 2 along X, 4 long.
class TFuzzPatch : public TSurface {
public:
  TMVector Fuv(double U, double V) override { return {4 * U, 2 * std::cos(1.5 * V), 2 * std::sin(1.5 * V)}; }
  TSurfaceDerivatives Derivatives(double U, double V) override {
    TSurfaceDerivatives D;
    D.Q = Fuv(U, V);
    D.Qu = {4, 0, 0};
    D.Qv = {0, -3 * std::sin(1.5 * V), 3 * std::cos(1.5 * V)};
    return D;
  }
};

std::string Written(const TTableOfOffsets& Table) {
  std::ostringstream Out;
  Table.WriteTofile(Out);
  return Out.str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TTableOfOffsets Table;
  std::istringstream In(fuzz::InputText(Data, Size));
  bool Read = false;
  fuzz::Answer([&] {
    Table.ReadFromFile(In);
    Read = true;
  });
  if (!Read) return 0;
  const int Stations = Table.Sections().Count() + Table.Buttocks().Count() + Table.Waterlines().Count();
  if (Stations > 10000) return 0;
  const std::string Text = Written(Table);
  TTableOfOffsets Again;
  std::istringstream Back(Text);
  Again.ReadFromFile(Back);
  if (Written(Again) != Text) __builtin_trap();
  if (Stations <= 40) {
    TFuzzPatch Patch;
    fuzz::Answer([&] {
      Table.Generate(&Patch, nullptr);
      (void)Table.HTMLReportText("fuzz.html");
    });
  }
  return 0;
}
