#include <gtest/gtest.h>

#include "CrossnetTransformFixtures.h"
#include "crossnet/entities/CNSurfaceRepresentation.h"
#include "hydrostatics/ZtHydro.h"
#include "transform/crossnet/CFTHydrostaticParameters.h"
#include "transform/crossnet/CFTManager.h"

namespace hulvane {
namespace {
using namespace hulvane::testing;

TCNNodeList SurfacesOf(std::initializer_list<TCNNode*> ANodes) { return TCNNodeList(ANodes); }

TEST(CFTProbe, DISABLED_Wedge) {
  RegisterCrossnetTransformationParameters();
  CFTWedgeHull Hull(10, 2, 4, 3);
  TCFTTransformationManager Manager;
  Manager.DateTimeText = [] { return std::string("01/02/2026 10:00:00"); };
  TCNNodeList Surfaces{Hull.Surface};
  ASSERT_TRUE(Manager.Initialise(Surfaces, nullptr, 2));
  const THydrostaticsSummary& H = Manager.Hydrostatics();
  printf("V %g exp %g  X %g exp %g Z %g exp %g Wp %g exp %g BMT %g exp %g BML %g exp %g Cwp %g Cm %g WSA %g Disp %g mirrored %d\n",
         H.Volume, Hull.Volume(2), H.X, Hull.LCB(2), H.Z, Hull.VCB(2), H.WpArea, Hull.WaterplaneArea(2), H.BMT,
         Hull.BMT(2), H.BML, Hull.BML(2), H.Cwp, H.Cm, H.WettedArea, H.Displacement, Manager.Representation()->Mirrored());
  for (int I = 0; I < Manager.Parameters()->Count(); ++I)
    printf("%s = %g\n", Manager.Parameters()->GetParameter(I)->Name().c_str(), Manager.Parameters()->GetParameter(I)->Value());
  for (auto& L : Hull.Lines) printf("| %s\n", L.c_str());
}

} // namespace
} // namespace hulvane
