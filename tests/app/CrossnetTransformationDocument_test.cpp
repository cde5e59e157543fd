// The Crossnet form transformation's history on a real document: the closed box of the batch
// tests read from its ".geo" file with the program's own registrations, copied into a manager,
// measured and transformed, with the box's volumes computed by hand and the document's own
// hydrostatics as the independent measures.
#include "app/EntityRegistration.h"
#include "crossnet/entities/GCNSurface.h"
#include "crossnet/surface/CNSurface.h"
#include "hullgen/monohull/MonohullTopology.h"
#include "hydrostatics/ZtHydro.h"
#include "model/document/GeometryInterface.h"
#include "transform/crossnet/CFTManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace hulvane::testing {
namespace {

TEST(CrossnetTransformationDocument, TheBoxOfADocumentIsMeasuredAndTransformedInItsOwnHistory) {
  const char* Documents = std::getenv("HULVANE_TEST_DOCUMENTS");
  if (Documents == nullptr) GTEST_SKIP() << "HULVANE_TEST_DOCUMENTS names the batch documents' folder";
  RegisterAllEntityClasses();
  TGeometryInterface Doc;
  Doc.LoadFromFile(std::string(Documents) + "/netbox.geo");
  auto* Hull = dynamic_cast<TGeoCNSurface*>(Doc.GetObjectByName("Hull"));
  ASSERT_NE(Hull, nullptr);
  // The box spans 4 x 2 x 1 below Z = 0; its design draught of 0.5 covers it whole.
  const double DesignDraught = Hull->GetDesignDraught();
  ASSERT_NEAR(0.5, DesignDraught, 1e-12);
  TCFTTransformationManager Manager;
  TCNNodeList Surfaces;
  Surfaces.Add(&Hull->Surface());
  ASSERT_TRUE(Manager.Initialise(Surfaces, &MakeFormTopology<TCNMonohullTopology>, DesignDraught));

  // The start-up registered the draught, the ship parameters and the hydrostatic parameters, in
  // that order; of the ship parameters a box has only its main dimensions.
  const std::vector<std::string> Names{"Draught", "LOA", "BMax", "BWL", "Depth", "Displacement", "Volume", "LCB", "LCB%", "VCB",
                                       "Cb", "Cp", "Cm", "Cwp", "WaterplaneArea", "LCF", "LCF%",
                                       "TPC", "MCT", "BMT", "BML", "WettedSurfaceArea"};
  TCFTParameters& Set = *Manager.Parameters();
  ASSERT_EQ(int(Names.size()), Set.Count());
  for (int I = 0; I < Set.Count(); ++I) EXPECT_EQ(Names[size_t(I)], Set.GetParameter(I)->Name());
  RegisterAllEntityClasses();
  Set.Initialise();
  EXPECT_EQ(int(Names.size()), Set.Count());

  auto Value = [&Manager](const char* AName) { return Manager.Parameters()->GetParameterByName(AName)->Value(); };
  const double DocumentVolume = Hull->EvaluateHydrostatics(WaterplaneAtDraught(DesignDraught)).Volume;
  EXPECT_NEAR(8, DocumentVolume, 1e-3);
  EXPECT_NEAR(DocumentVolume, Value("Volume"), 1e-3);
  EXPECT_NEAR(2, Value("LCB"), 1e-3);
  // The box's dimensions by hand: 4 long, 1 deep, and reaching Y = 2 from the centreline. A box
  // is a closed body, not one half of a hull: it is 2 broad (its volume, 8, is 4 x 2 x 1).
  EXPECT_NEAR(4, Value("LOA"), 1e-3);
  EXPECT_NEAR(2, Value("BMax"), 1e-3);
  EXPECT_NEAR(1, Value("Depth"), 1e-3);
  EXPECT_NEAR(-0.5, Value("VCB"), 1e-3);

  // Half immersed: 4 x 2 x 0.5.
  Manager.Parameters()->GetParameterByName("Draught")->SetValue(-0.5);
  Manager.UpdateFromParameters();
  EXPECT_EQ(1, Manager.States().Count());
  EXPECT_NEAR(4, Value("Volume"), 1e-3);
  EXPECT_NEAR(-0.75, Value("VCB"), 1e-3);
  EXPECT_NEAR(8, Value("WaterplaneArea"), 1e-3);
  EXPECT_NEAR(VolumeToDisplacement(4), Value("Displacement"), 1e-3);

  // Doubled in every direction the box is 8 x 4 x 2 below Z = 0 and the draught goes to -1.
  Manager.BeginTransformation();
  Manager.Transform(ScaleMatrix(2), false);
  Manager.EndTransformation("GeoSim 2");
  EXPECT_NEAR(-1, Value("Draught"), 1e-12);
  EXPECT_NEAR(32, Value("Volume"), 1e-2);
  EXPECT_NEAR(4, Value("LCB"), 1e-3);
  EXPECT_NEAR(32, Value("WaterplaneArea"), 1e-2);
  // Moved up by 0.25 at the same draught: 8 x 4 x 0.75 immersed.
  Manager.ApplyTransformation(TranslationMatrix(0, 0, 0.25), "Raise");
  EXPECT_NEAR(24, Value("Volume"), 1e-2);
  std::vector<std::pair<std::string, TCFTTransformationState*>> States;
  Manager.States().EnumerateStates(States);
  ASSERT_EQ(3u, States.size());
  EXPECT_EQ("Original Hull Form", States[0].first);
  EXPECT_EQ("GeoSim 2", States[1].first);
  EXPECT_EQ("Raise", States[2].first);

  // The document's hull is untouched.
  EXPECT_NEAR(DocumentVolume, Hull->EvaluateHydrostatics(WaterplaneAtDraught(DesignDraught)).Volume, 1e-9);
  EXPECT_NEAR(0.5, Hull->GetDesignDraught(), 1e-12);
}

} // namespace
} // namespace hulvane::testing
