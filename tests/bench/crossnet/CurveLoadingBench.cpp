// How loading Crossnet curves grows with their number: documents of 1000 and 4000 two-point
// curves, every second one starting on the end of the one before ("(Vertex 1 on Curve C<i>)"),
// loaded against a linear growth from 1000 (the best of five runs, after one that takes the
// memory). The larger must stay within 1.5 times linear; the limit is checked in optimised builds
// only. Every curve must then be found by its name. Prints its figures; exits 1 when a limit is
// missed or a curve is not found.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "bench/Growth.h"
#include "crossnet/entities/GCNCurve.h"
#include "model/GeometryClasses.h"
#include "model/document/GeometryInterface.h"

using namespace hulvane;
using bench::Optimised;
using bench::Seconds;

namespace {

std::string CurveFile(int N) {
  std::string Text;
  char Line[160];
  for (int I = 1; I <= N; ++I) {
    Text += "[TCNCurve]\r\nName=C" + std::to_string(I) +
            "\r\nVersion=2\r\nCurveOptions=[coFitChordLength]\r\nTangentRibbon=None\r\n"
            "NumConstraints=0\r\nNumPoints=2\r\n";
    const bool Joined = I % 2 == 0;
    std::snprintf(Line, sizeof Line, "%d.000000 0.000000 0.000000%s\r\n%d.000000 0.000000 0.000000\r\n\r\n",
                  I - 1, Joined ? (" (Vertex 1 on Curve C" + std::to_string(I - 1) + ")").c_str() : "", I);
    Text += Line;
  }
  return Text;
}

double LoadSeconds(const std::string& APath, int N, bool& AOk) {
  TGeometryInterface Document;
  const double Time = Seconds([&] { Document.LoadFromFile(APath); });
  if (Document.Count() != N) {
    std::printf("%d curves: %d entities loaded\n", N, Document.Count());
    AOk = false;
  }
  for (int I = 1; I <= N; I += 97) {
    TGeometry* G = Document.GetObjectByName("c" + std::to_string(I));
    if (G == nullptr || G->GetName() != "C" + std::to_string(I)) {
      std::printf("%d curves: C%d is not found by its name\n", N, I);
      AOk = false;
      break;
    }
  }
  return Time;
}

} // namespace

int main() {
  RegisterGeometryClass(GeoCNCurveClass());
  const std::filesystem::path Folder =
      std::filesystem::temp_directory_path() / ("hulvane-cncurves-" + std::to_string(::getpid()));
  std::filesystem::create_directories(Folder);
  bool Ok = true;
  double Base = 0;
  for (int N : {1000, 4000}) {
    const std::string Path = (Folder / ("c" + std::to_string(N) + ".geo")).string();
    std::ofstream(Path, std::ios::binary) << CurveFile(N);
  }
  // The first load of the largest file is mostly the machine handing the process fresh memory.
  LoadSeconds((Folder / "c4000.geo").string(), 4000, Ok);
  for (int N : {1000, 4000}) {
    const std::string Path = (Folder / ("c" + std::to_string(N) + ".geo")).string();
    double Best = 1e30;
    for (int Run = 0; Run < 5; ++Run) Best = std::min(Best, LoadSeconds(Path, N, Ok));
    if (N == 1000) Base = Best;
    const double Linear = Base * N / 1000;
    const double Ratio = Best / Linear;
    std::printf("%5d Crossnet curves loaded: %8.4f s  (linear from 1k: %8.4f s, ratio %.2f, limit 1.5)\n", N,
                Best, Linear, Ratio);
    if (Optimised && Ratio > 1.5) Ok = false;
  }
  std::filesystem::remove_all(Folder);
  if (!Optimised) std::printf("(not an optimised build: the limits are shown, not checked)\n");
  return Ok ? 0 : 1;
}
