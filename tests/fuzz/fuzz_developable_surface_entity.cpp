// The developable surface entity's block (the text after "[TDevelopableSurface]"), read in a
// document holding a polyline P1 and three B-splines S1..S3 that the curve names may reach, the
// surface built from them, drawn into its representation's caches, then written back.
#include "FuzzSupport.h"
#include "entities/curves/CurveEntities.h"
#include "entities/curves/GeoBSpline.h"
#include "entities/curves/GeoPline.h"
#include "entities/surfaces/GeoDevelopableSurface.h"
#include "entities/surfaces/SurfaceEntities.h"
#include "foundation/Console.h"
#include "kernel/BSpline.h"
#include "model/document/GeometryInterface.h"

using namespace hulvane;

namespace {

void AddDevFuzzCurves(TGeometryInterface& Doc) {
  auto Pline = std::make_unique<TGeoPline>();
  for (int J = 0; J < 4; ++J) Pline->Polyline().Add(TMVector{double(J), 1, double(J % 2)});
  Pline->SetName("P1");
  Doc.Add(std::move(Pline));
  for (int I = 1; I <= 3; ++I) {
    auto Spline = std::make_unique<TGeoBSpline>();
    for (int J = 0; J < 4; ++J) Spline->BSpline().Add(J, (J == 1 || J == 2) ? 1.5 : 1, I - 1.0);
    Spline->SetName("S" + std::to_string(I));
    Doc.Add(std::move(Spline));
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static const bool Registered = [] {
    RegisterCurveEntityClasses();
    RegisterSurfaceEntityClasses();
    GlobalConsole->SetWritelnProc([](const std::string&) {});
    return true;
  }();
  (void)Registered;
  std::istringstream In(fuzz::InputText(Data, Size));
  TGeometryInterface Doc;
  AddDevFuzzCurves(Doc);
  auto* Surface = static_cast<TGeoDevelopableSurface*>(Doc.Add(std::make_unique<TGeoDevelopableSurface>()));
  fuzz::Answer([&] {
    Surface->Load(In);
    Surface->Update(true);
    if (Surface->Surface() != nullptr) {
      Surface->Representation().Outline();
      Surface->Representation().SurfaceArea();
    }
    std::ostringstream Out;
    Surface->Save(Out);
  });
  return 0;
}
