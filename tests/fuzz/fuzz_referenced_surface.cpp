// The blocks of the surfaces that follow referenced curves ("[TRuledSurface]",
// "[TLoftedSurface]", "[TExtrudedSurface]", "[TRevolvedSurface]",
// "[TCoonsPatch]", "[TCompositeSurface]", "[TSurfaceGroup]"; the input's first line picks the class, the rest is
// the block after its header), read in a document holding two polylines P1, P2 and three
// B-splines S1..S3 and the loop L1..L4 that the names may reach (and, for a surface group,
// a B-spline surface U1 and a mesh M1), the surface built from them, then written back.
#include "FuzzSupport.h"
#include "entities/curves/CurveEntities.h"
#include "entities/curves/GeoBSpline.h"
#include "entities/curves/GeoPline.h"
#include "entities/surfaces/GeoBlendedSurface.h"
#include "entities/surfaces/GeoCompositeSurface.h"
#include "entities/surfaces/GeoExtrudedSurface.h"
#include "entities/surfaces/GeoLoftedSurface.h"
#include "entities/surfaces/GeoRevolutionSurface.h"
#include "entities/surfaces/GeoRuledSurface.h"
#include "entities/surfaces/GeoBSurf.h"
#include "entities/surfaces/GeoMesh.h"
#include "entities/surfaces/GeoSurfaceGroup.h"
#include "entities/surfaces/SurfaceEntities.h"
#include "foundation/Console.h"
#include "model/GeometryQuery.h"
#include "kernel/BSpline.h"
#include "model/document/GeometryInterface.h"

using namespace hulvane;

namespace {

void AddFuzzCurves(TGeometryInterface& Doc) {
  for (int I = 1; I <= 2; ++I) {
    auto Pline = std::make_unique<TGeoPline>();
    for (int J = 0; J < 3 + I; ++J) Pline->Polyline().Add(TMVector{double(J), double(I), double(J % 2)});
    Pline->SetName("P" + std::to_string(I));
    Doc.Add(std::move(Pline));
  }
  for (int I = 1; I <= 3; ++I) {
    auto Spline = std::make_unique<TGeoBSpline>();
    for (int J = 0; J < 4; ++J) Spline->BSpline().Add(J, 2.0 * I, (J == 1 || J == 2) ? I % 2 : 0);
    Spline->SetName("S" + std::to_string(I));
    Doc.Add(std::move(Spline));
  }
  // L1..L4 meet at their ends around a square: a loop a Coons patch can fill.
  const TMVector Corners[5] = {{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {0, 3, 0}, {0, 0, 0}};
  for (int I = 0; I < 4; ++I) {
    auto Spline = std::make_unique<TGeoBSpline>();
    for (int J = 0; J < 4; ++J) {
      const double T = J / 3.0;
      Spline->BSpline().Add(Corners[I].X + T * (Corners[I + 1].X - Corners[I].X),
                            Corners[I].Y + T * (Corners[I + 1].Y - Corners[I].Y), (J == 1 || J == 2) ? 0.5 : 0);
    }
    Spline->SetName("L" + std::to_string(I + 1));
    Doc.Add(std::move(Spline));
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static const bool Registered = [] {
    RegisterCurveEntityClasses();
    RegisterSurfaceEntityClasses();
    // The reference messages and the kernel's failures are answers; keep the replay quiet.
    GlobalConsole->SetWritelnProc([](const std::string&) {});
    return true;
  }();
  (void)Registered;
  const std::string Text = fuzz::InputText(Data, Size);
  const size_t LineEnd = Text.find('\n');
  const std::string Header = Text.substr(0, LineEnd);
  std::istringstream In(LineEnd == std::string::npos ? std::string() : Text.substr(LineEnd + 1));
  TGeometryInterface Doc;
  AddFuzzCurves(Doc);
  std::unique_ptr<TGeometry> Made;
  if (Header.find("TLoftedSurface") != std::string::npos)
    Made = std::make_unique<TGeoLoftedSurface>();
  else if (Header.find("TCompositeSurface") != std::string::npos)
    Made = std::make_unique<TGeoCompositeSurface>();
  else if (Header.find("TSurfaceGroup") != std::string::npos) {
    auto Patch = std::make_unique<TGeoBSurf>();
    Patch->SetName("U1");
    Doc.Add(std::move(Patch));
    auto Net = std::make_unique<TGeoMesh>(3, 2);
    for (int I = 0; I < 3; ++I)
      for (int J = 0; J < 2; ++J) Net->Mesh().GetPoint(I, J)->Assign(TMVector{double(I), double(J), 0.5 * I});
    Net->SetName("M1");
    Doc.Add(std::move(Net));
    Made = std::make_unique<TGeoSurfaceGroup>();
  }
  else if (Header.find("TCoonsPatch") != std::string::npos)
    Made = std::make_unique<TGeoBlendedSurface>();
  else if (Header.find("TRevolvedSurface") != std::string::npos)
    Made = std::make_unique<TGeoRevolutionSurface>();
  else if (Header.find("TExtrudedSurface") != std::string::npos)
    Made = std::make_unique<TGeoExtrudedSurface>();
  else
    Made = std::make_unique<TGeoRuledSurface>();
  TGeometry* Surface = Doc.Add(std::move(Made));
  fuzz::Answer([&] {
    Surface->Load(In);
    Surface->Update(true);
    if (auto* Composite = dynamic_cast<TGeoCompositeSurface*>(Surface)) Composite->GetHydrostatics();
    if (auto* Group = dynamic_cast<TGeoSurfaceGroup*>(Surface)) {
      TGeometryQuery Query;
      Query.Formats.Include(gfSurface);
      Group->Query(Query);
    }
    std::ostringstream Out;
    Surface->Save(Out);
  });
  return 0;
}
