// The least-squares intersection cuts a point cloud through the program's cloud sections: a
// dataset entity on disk, a plane entity picked as the cutting plane, the samples the creator
// gathers from the cloud and the network curve made from them, measured against the analytic
// section of the surface the cloud was sampled on.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>

#include "app/CloudSectionIntersection.h"
#include "app/EntityRegistration.h"
#include "foundation/Exception.h"
#include "kernel/PolylineList.h"
#include "crossnet/entities/CNLeastSquaresIntersection.h"
#include "crossnet/entities/GCNCurve.h"
#include "entities/curves/GeoPlane.h"
#include "model/GeometryClasses.h"
#include "model/operations/OperationFixtures.h"
#include "pointcloud/entities/GeoCloudPoints.h"
#include "pointcloud/entities/GeoCloudVisualisation.h"
#include "pointcloud/sections/SectionSamples.h"

namespace hulvane {
namespace {

using test::TStoredPoint;

// One surface sampled as a cloud, the plane that cuts it, and a measure of how far a point lies
// from the exact curve where the two meet.
struct TCloudCase {
  const char* Name;
  std::vector<TStoredPoint> Points;
  TMPlane Plane;
  // The distance of a model point from the analytic section curve.
  std::function<double(double X, double Y, double Z)> Deviation;
};

class CloudSectionIntersectionTest : public ::testing::Test, public testing::OperationDocument {
protected:
  CloudSectionIntersectionTest() {
    RegisterGeometryClass(GeoCNCurveClass());
    RegisterGeometryClass(GeoCloudPointsClass());
    // These settings belong to the creator class and not to one creator, so they are reset before
    // and after each test to keep one test's values out of the next.
    TGeoCNLeastSquaresIntersection::ResetSharedSettings();
    InstallCloudSectionIntersection();
  }
  ~CloudSectionIntersectionTest() override {
    // An operation still running, for instance after a failed assertion, is finished before the
    // editors are freed. With no editor the cast gives null and the step is skipped.
    if (auto* Op = dynamic_cast<TGeoOperation*>(Doc.OperationEditor()); Op && !Op->FinishedWithMe())
      Op->ResetOperation(dfrFinish);
    Doc.FreeEditors();
    TGeoCNLeastSquaresIntersection::ResetSharedSettings();
    // The installed sections are program-wide, so they are taken out again for the tests that
    // follow.
    SetCNCloudSection(nullptr);
  }

  // Writes the points to a dataset on disk, then loads the entity from a text record naming that
  // file. The record's name, Cloud, is what the creator is later given to find it. The document
  // takes ownership, so the returned pointer is good only until the entity leaves it. The file
  // name is fixed: a second cloud in one test overwrites the first one's dataset.
  TGeoCloudPoints* AddCloud(const std::vector<TStoredPoint>& APoints) {
    const std::string File = Folder.PathOf("scan.pcdb");
    test::WriteSectionDataset(APoints, File);
    auto Entity = std::make_unique<TGeoCloudPoints>();
    std::istringstream F("Dataset=" + File + "\r\nClipped=FALSE\r\nName=Cloud\r\n\r\n");
    Entity->Load(F);
    return static_cast<TGeoCloudPoints*>(Doc.Add(std::move(Entity)));
  }

  TGeoPlane* AddPlane(const TMPlane& APlane) {
    auto P = std::make_unique<TGeoPlane>();
    P->SetMPlane(APlane);
    return static_cast<TGeoPlane*>(Doc.Add(std::move(P)));
  }

  test::TTestFolder Folder;
};

TEST_F(CloudSectionIntersectionTest, TheProgramOffersItsCloudSectionsToTheIntersection) {
  // The program's start-up installs them.
  SetCNCloudSection(nullptr);
  // The constructor has already installed the sections, so they are removed above to show that the
  // registration does it by itself.
  RegisterAllEntityClasses();
  EXPECT_EQ(CNCloudSection(), &CloudSectionIntersection());
  TGeoCloudPoints Cloud;
  TGeoCloudVisualisation Visualisation;
  EXPECT_TRUE(CloudSectionIntersection().IsCloudPoints(Cloud));
  EXPECT_FALSE(CloudSectionIntersection().IsCloudPoints(Visualisation));
  EXPECT_TRUE(CloudSectionIntersection().IsCloudVisualisation(Visualisation));
}

TEST_F(CloudSectionIntersectionTest, APickedPlaneCutsTheCloudAlongItsAnalyticSection) {
  // The cylinder has radius 0.5 about the x axis, so at x = 0.5 a point with y = 0.3 and z = 0.4
  // deviates by 0. For the inclined plane, the vertical gap is divided by hypot(1, 0.3), about
  // 1.044, which turns it into the distance square to a line of slope 0.3.
  const TCloudCase Cases[] = {
      {"cylinder", test::CylinderPoints(0.5), {{1, 0, 0}, 0.5},
       [](double, double Y, double Z) { return std::fabs(std::hypot(Y, Z) - 0.5); }},
      {"inclined plane", test::InclinedPlanePoints(), {{0, 1, 0}, 0.5},
       [](double X, double, double Z) { return std::fabs(Z - test::InclinedPlaneZ(X, 0.5)) / std::hypot(1.0, 0.3); }},
  };
  for (const TCloudCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Doc.Clear();
    AddCloud(C.Points);
    TGeoPlane* Plane = AddPlane(C.Plane);
    auto* Creator = CreateOperation<TGeoCNLeastSquaresIntersection>(&Doc);
    View.SetEditorInterface(Creator);
    // The cloud, thickness and cell size are set before the plane is picked, because the pick
    // gathers the samples and takes the creator straight to reviewing.
    Creator->SetCloudPointsDatasetName("Cloud");
    Creator->SetCloudSectionThickness(0.011);
    Creator->SetCloudSectionCellSize(0.05);
    Creator->StartPlaneSelection();
    Creator->PickPlaneEntity(Plane);
    ASSERT_EQ(Creator->Stage(), fsReviewParameters);
    ASSERT_NE(Creator->IntersectionPoints(), nullptr);
    const TCNIntersectionPoints& Samples = *Creator->IntersectionPoints();
    // Without a least count the loop below would pass on an empty set of samples.
    ASSERT_GT(Samples.Count(), 10);
    for (int I = 0; I < Samples.Count(); ++I) {
      const TCNIntersectionPoint* P = Samples[I];
      // The section gathers points from a slab 0.011 thick, yet the samples must lie on the plane
      // itself.
      EXPECT_NEAR(DistanceFromPointToPlane(C.Plane, {P->X(), P->Y(), P->Z()}), 0, 1e-5);
      // The allowance is a quarter of the cell size of 0.05.
      EXPECT_LT(C.Deviation(P->X(), P->Y(), P->Z()), 0.0125) << P->X() << " " << P->Y() << " " << P->Z();
    }
    ASSERT_NE(Creator->CurveFit(), nullptr);
    ASSERT_GT(Creator->CurveFit()->Count(), 0);
    auto* Curve = dynamic_cast<TGeoCNCurve*>(Creator->CreateCurve());
    ASSERT_NE(Curve, nullptr);
    Doc.FreeEditors();
  }
}

TEST_F(CloudSectionIntersectionTest, ACellSizeThatCannotMakeAGridIsRefusedWithItsReason) {
  TGeoCloudPoints* Cloud = AddCloud(test::CylinderPoints(0.5));
  TPolyline Guide;
  TPolylineList Result;
  try {
    CloudSectionIntersection().Section(*Cloud, nullptr, {{1, 0, 0}, 0.5}, 0, 0.01, Guide, Result);
    // Reached only if nothing was thrown. The explicit try is used so that the message can be
    // examined as well as the type.
    ADD_FAILURE() << "no error";
  } catch (const Exception& E) {
    EXPECT_NE(std::string(E.what()).find("not a positive number"), std::string::npos) << E.what();
  }
  EXPECT_EQ(Result.Count(), 0);
}

TEST_F(CloudSectionIntersectionTest, TheSectionShowsAProgressWhoseCancelAddsNothing) {
  TGeoCloudPoints* Cloud = AddCloud(test::CylinderPoints(0.5));
  // The hook is shared by the program, so it is saved here and put back at the end.
  const auto SavedHook = CloudPointHooks().Progress;
  struct TCase {
    int CancelAfter;
    // With -1 the progress never cancels and the section completes; with 0 it cancels and the call
    // returns false.
    bool Done;
  } Cases[] = {{-1, true}, {0, false}};
  for (const TCase& C : Cases) {
    test::TRecordingProgress* Shown = nullptr;
    CloudPointHooks().Progress = [&](const std::string&) -> std::unique_ptr<IProgress> {
      auto P = std::make_unique<test::TRecordingProgress>();
      P->CancelAfter = C.CancelAfter;
      // The caller of the hook owns the progress, so Shown is afterwards only compared with null,
      // to prove that one was asked for.
      Shown = P.get();
      return P;
    };
    TPolyline Guide;
    TPolylineList Result;
    EXPECT_EQ(CloudSectionIntersection().Section(*Cloud, nullptr, {{1, 0, 0}, 0.5}, 0.05, 0.011, Guide, Result),
              C.Done);
    ASSERT_NE(Shown, nullptr);
    // A cancelled section must leave the result empty, not partly filled.
    EXPECT_EQ(Result.Count() > 0, C.Done);
  }
  CloudPointHooks().Progress = SavedHook;
}

} // namespace
} // namespace hulvane
