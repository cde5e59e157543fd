// How a script's time grows with the number of its variables: a script that sets 1k, 10k and 40k
// distinct variables ("Var<i> = <i>") and reads every one back in other case ("S = S + VAR<i>"),
// against a linear growth from 1k (the best of five runs, after one run that takes the memory).
// Each size must stay within 1.5 times linear; the limit is checked in optimised builds only.
// Prints its figures; exits 1 when a limit is missed or a value is read back wrong.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/Growth.h"
#include "script/Scripter.h"

using namespace hulvane;
using bench::Optimised;

namespace {

std::vector<std::string> ScriptOf(int N) {
  std::vector<std::string> Lines;
  Lines.reserve(2 * static_cast<size_t>(N) + 1);
  for (int I = 1; I <= N; ++I)
    Lines.push_back("Var" + std::to_string(I) + " = " + std::to_string(I));
  Lines.push_back("S = 0.0");
  for (int I = 1; I <= N; ++I)
    Lines.push_back("S = S + VAR" + std::to_string(I));
  return Lines;
}

// Seconds for one run of the script; false in AOk when a line failed or the sum is wrong.
double RunOnce(const std::vector<std::string>& Lines, int N, bool& AOk) {
  TScriptParser Parser;
  bool Failed = false;
  Parser.SetOnError([&Failed](const std::string& AMessage, const std::string&, int ALine) {
    if (!Failed)
      std::printf("line %d: %s\n", ALine, AMessage.c_str());
    Failed = true;
  });
  const double Time = bench::Seconds([&] {
    Parser.Assign(Lines);
    while (!Parser.EndProcessing()) {
      TCommand* Command = Parser.ReadCommand();
      if (Command != nullptr && !Command->Processed() && !Command->Command().empty())
        Command->Error("No match for " + Command->Command());
    }
  });
  const TVariable* Sum = Parser.Variables().GetVariableByName("s");
  const double Expected = 0.5 * N * (N + 1.0);
  if (Failed || Sum == nullptr || Sum->FloatValue() != Expected ||
      Parser.Variables().Count() != N + 1) {
    std::printf("%d variables: the script's sum is wrong or a line failed\n", N);
    AOk = false;
  }
  return Time;
}

} // namespace

int main() {
  const int Sizes[] = {1000, 10000, 40000};
  bool Ok = true;
  double Base = 0;
  // The first run of the largest size is mostly the machine handing the process fresh memory;
  // the runs that count come after it.
  RunOnce(ScriptOf(Sizes[2]), Sizes[2], Ok);
  for (int N : Sizes) {
    const std::vector<std::string> Lines = ScriptOf(N);
    std::vector<double> Times;
    for (int Run = 0; Run < 5; ++Run)
      Times.push_back(RunOnce(Lines, N, Ok));
    const double Time = *std::min_element(Times.begin(), Times.end());
    if (N == Sizes[0])
      Base = Time;
    const double Linear = Base * N / Sizes[0];
    const double Ratio = Time / Linear;
    std::printf("%6d variables set and read back: %8.4f s  (linear from 1k: %8.4f s, ratio %.2f, "
                "limit 1.5)\n",
                N, Time, Linear, Ratio);
    if (Optimised && Ratio > 1.5)
      Ok = false;
  }
  if (!Optimised)
    std::printf("(not an optimised build: the limits are shown, not checked)\n");
  return Ok ? 0 : 1;
}
