// The deviation analysis' text file: read, statistics, every point's window rebuilt, the shading's
// texels and coordinates, and a second write that must read back to the same text.
#include <cstdlib>

#include "FuzzSupport.h"
#include "pointcloud/analysis/SurfaceFitAnalysis.h"
#include "pointcloud/analysis/SurfaceFitShading.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Text = fuzz::InputText(Data, Size);
  TSurfaceFitAnalysis A;
  bool Read = false;
  fuzz::Answer([&] {
    A.LoadFromText(Text);
    Read = true;
  });
  if (!Read) return 0;
  for (int M = 0; M < A.Count(); ++M) {
    TSurfaceFitAnalysisMesh& Mesh = *A.GetMesh(M);
    for (int U = 0; U < Mesh.CountU(); ++U)
      for (int V = 0; V < Mesh.CountV(); ++V) {
        Mesh.GetPoint(U, V)->InitialiseSampling(U, V);
        (void)Mesh.GetPoint(U, V)->InWindow({0, 0, 0});
      }
    Mesh.CalculateWindow();
  }
  for (auto Measure : {amAbsoluteDistance, amSidedStandardDeviation, amSidedWithinCloud}) {
    A.SetMeasurement(Measure);
    A.SetDisplay(asMultiBand);
    A.GenerateTextureMap();
    A.GenerateTextureCoordinates();
  }
  const std::string Saved = A.SaveToText();
  TSurfaceFitAnalysis B;
  B.LoadFromText(Saved);
  if (B.SaveToText() != Saved) std::abort();
  return 0;
}
