// A permeability drawing setup text: its tokens are read to the end in a bounded number of steps,
// and the drawing of a hull with one tank is made from it (a value that does not evaluate is an
// answer).
#include "FuzzSupport.h"
#include "entities/curves/CurveEntities.h"
#include "entities/curves/GeoPList.h"
#include "foundation/Console.h"
#include "kernel/Curve.h"
#include "kernel/PolylineList.h"
#include "model/GeometryList.h"
#include "spaces/Arrangement.h"

#include <memory>
#include <string>

using namespace hulvane;

namespace {

void AddBox(TGeometryList& AList, const char* AName, double X0, double X1, double HB, double Z1, double APerm) {
  auto C = std::make_unique<TGeoPList>();
  for (int I = 0; I < 3; ++I) {
    const double X = X0 + (X1 - X0) * I / 2;
    auto S = std::make_unique<TPolyline>();
    S->Add(X, 0, 0);
    S->Add(X, HB, 0);
    S->Add(X, HB, Z1);
    S->Add(X, -HB, Z1);
    S->Add(X, -HB, 0);
    S->Add(X, 0, 0);
    C->PolyList().Add(std::move(S));
  }
  C->SetName(AName);
  C->SetPermeability(APerm);
  AList.Add(std::move(C));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Text = fuzz::InputText(Data, Size);
  std::string Remaining = Text, Token;
  size_t Steps = 0;
  while (ReadSetupToken(Remaining, Token)) {
    if (++Steps > Text.size() + 1 || Remaining.size() > 255) __builtin_trap();
    for (const std::string& Word : SetupTokenWords(Token))
      if (Word.empty()) __builtin_trap();
  }
  if (Size > 200) return 0; // the drawing of long texts adds nothing the short ones do not
  const TConsoleProcedure Saved = GlobalConsole->WritelnProc();
  GlobalConsole->SetWritelnProc([](const std::string&) {});
  TGeometryList List;
  AddBox(List, "Hull", 0, 10, 2, 3, 1);
  AddBox(List, "Tank", 2, 6, 1, 2, -0.85);
  TArrangement Arrangement;
  Arrangement.CreateArrangement(List);
  fuzz::Answer([&] { Arrangement.DrawingFromSetup(Text, true); });
  GlobalConsole->SetWritelnProc(Saved);
  return 0;
}
