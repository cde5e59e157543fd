// The user's road in batch: the real program runs a script on a document with one dataset; the
// visualisation command makes a visualisation of it and the script saves the document. The saved
// block names the dataset with the dataset's extents as its box; reopened with a box and a count
// of its own, the rebuilt sample is checked against the points written here.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <tuple>

#include "CloudSamples.h"
#include "PcdbFiles.h"
#include "ProgramRun.h"
#include "foundation/Formatting.h"
#include "model/GeometryClasses.h"
#include "model/GeometryList.h"
#include "pointcloud/TempFiles.h"
#include "pointcloud/entities/GeoCloudVisualisation.h"

#ifdef HULVANE_EXECUTABLE

namespace hulvane {
namespace {

using test::ReadText;
using test::RunHulvane;
using test::TRun;
using test::TStoredPoint;
using test::TTestFolder;
using test::WriteText;

struct TJourneyCase {
  const char* Name;
  std::vector<TStoredPoint> Points;
  // The box and count the reopened document is given.
  double Box[6]; // MinX, MaxX, MinY, MaxY, MinZ, MaxZ
  uint64_t Count;
};

std::string Bound(double AValue) { return Format("%0.3f", AValue); }

TEST(CloudVisualisationBatchJourney, TheCommandSavesAVisualisationOfTheDatasetThatReopensAndSamplesItsBox) {
  const TJourneyCase Cases[] = {
      {"random", test::RandomPoints(5000, 41), {0, 20, -5, 25, -10, 30}, 300},
      {"small", {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4.5f, -1, 8}, {-2, 6, 1.5f}}, {0.5, 4, -2, 4, 0, 9}, 100},
  };
  RegisterGeometryClass(GeoCloudPointsClass());
  RegisterGeometryClass(GeoCloudVisualisationClass());
  for (const TJourneyCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TTestFolder Folder;
    const std::string Pcdb = Folder.PathOf("scan.pcdb");
    TMaxMin Extents;
    Extents.Clear();
    for (const TStoredPoint& P : C.Points) Extents.Add(P.X, P.Y, P.Z);
    test::THeaderFields Fields;
    Fields.MinX = Extents.MinX, Fields.MinY = Extents.MinY, Fields.MinZ = Extents.MinZ;
    Fields.MaxX = Extents.MaxX, Fields.MaxY = Extents.MaxY, Fields.MaxZ = Extents.MaxZ;
    test::WriteFile(Pcdb, test::PcdbFile(2, C.Points, {}, Fields));
    WriteText(Folder.PathOf("doc.geo"), "[TCloudPointsDataset]\r\nDataset=" + Pcdb +
                                            "\r\nClipped=FALSE\r\nName=Cloud\r\n\r\n");
    WriteText(Folder.PathOf("run.txt"), "cmCreateCloudPointVisualisation\r\nObjects.Save(\"out.geo\")\r\n");

    const TRun Run = RunHulvane(Folder, "doc.geo", "run.txt", "--script");
    ASSERT_EQ(Run.ExitCode, 0) << Run.Output;
    EXPECT_NE(Run.Output.find("command: cmCreateCloudPointVisualisation"), std::string::npos) << Run.Output;
    EXPECT_NE(Run.Output.find("Saving out.geo..."), std::string::npos) << Run.Output;
    EXPECT_EQ(Run.Output.find("Error"), std::string::npos) << Run.Output;

    // The block as expected: the dataset's name and its extents, the default count, no clipping.
    const std::string Saved = ReadText(Folder.PathOf("out.geo"));
    const std::string Expected = "[TCloudPointVisualisation]\r\nDataset=Cloud\r\nCount=100000\r\nClipped=FALSE\r\n"
                                 "ClipMinX=" + Bound(Extents.MinX) + "\r\nClipMaxX=" + Bound(Extents.MaxX) +
                                 "\r\nClipMinY=" + Bound(Extents.MinY) + "\r\nClipMaxY=" + Bound(Extents.MaxY) +
                                 "\r\nClipMinZ=" + Bound(Extents.MinZ) + "\r\nClipMaxZ=" + Bound(Extents.MaxZ) +
                                 "\r\nEnableColor=FALSE\r\nColorizePoints=FALSE\r\nBrightness=0.000\r\n"
                                 "Contrast=0.000\r\nName=CloudPointsVisualisation1\r\n\r\n";
    EXPECT_NE(Saved.find(Expected), std::string::npos) << Saved;
    EXPECT_NE(Saved.find("[TCloudPointsDataset]\r\nDataset=" + Pcdb), std::string::npos) << Saved;

    // Reopened with a box and a count of its own, the sample is rebuilt at the first update.
    std::string Edited = Saved;
    const size_t At = Edited.find(Expected);
    ASSERT_NE(At, std::string::npos);
    const double* B = C.Box;
    Edited.replace(At, Expected.size(),
                   Format("[TCloudPointVisualisation]\r\nDataset=Cloud\r\nCount=%u\r\nClipped=TRUE\r\n"
                          "ClipMinX=%g\r\nClipMaxX=%g\r\nClipMinY=%g\r\nClipMaxY=%g\r\nClipMinZ=%g\r\nClipMaxZ=%g\r\n"
                          "Name=Dense\r\n\r\n",
                          C.Count, B[0], B[1], B[2], B[3], B[4], B[5]));
    WriteText(Folder.PathOf("edited.geo"), Edited);
    TTempFileManagerScope TempFiles;
    TGeometryList List;
    List.LoadFromFile(Folder.PathOf("edited.geo"));
    auto* V = dynamic_cast<TGeoCloudVisualisation*>(List.GetObjectByName("Dense"));
    ASSERT_NE(V, nullptr);
    ASSERT_NE(V->DatasetReference(), nullptr);
    V->Update(true);

    std::multiset<std::tuple<float, float, float>> InBox;
    for (const TStoredPoint& P : C.Points)
      if (P.X >= B[0] && P.X <= B[1] && P.Y >= B[2] && P.Y <= B[3] && P.Z >= B[4] && P.Z <= B[5])
        InBox.insert({P.X, P.Y, P.Z});
    ASSERT_FALSE(InBox.empty());
    const uint64_t N = V->Visualisation().Count();
    EXPECT_EQ(N, test::SteppedSampleCount(InBox.size(), C.Count)) << "as many as asked, or all in the box";
    if (InBox.size() <= C.Count) {
      EXPECT_EQ(N, InBox.size());
    }
    for (uint64_t I = 0; I < N; ++I) {
      const TCloudPoint P = V->Visualisation().GetPoint(I);
      EXPECT_TRUE(P.X >= B[0] && P.X <= B[1] && P.Y >= B[2] && P.Y <= B[3] && P.Z >= B[4] && P.Z <= B[5]) << I;
      EXPECT_EQ(InBox.count({P.X, P.Y, P.Z}), 1u) << "a point of the dataset inside the box: " << I;
    }
  }
}

TEST(CloudVisualisationBatchJourney, WithoutADatasetTheCommandFailsTheRunAndSavesNothing) {
  TTestFolder Folder;
  // A document with a surface and no dataset.
  WriteText(Folder.PathOf("doc.geo"), "[TBSplineSurface]\r\nOrderU=2\r\nOrderV=2\r\nNumU=2\r\nNumV=2\r\n"
                                      "0 0 0 1\r\n0 1 0 1\r\n1 0 0 1\r\n1 1 0 1\r\nName=Sheet\r\n\r\n");
  WriteText(Folder.PathOf("run.txt"), "cmCreateCloudPointVisualisation\r\nObjects.Save(\"out.geo\")\r\n");
  const TRun Run = RunHulvane(Folder, "doc.geo", "run.txt", "--script");
  EXPECT_NE(Run.ExitCode, 0) << Run.Output;
  EXPECT_NE(Run.Output.find("Error: There is no point cloud dataset to make a visualisation of"), std::string::npos)
      << Run.Output;
  EXPECT_FALSE(std::filesystem::exists(Folder.PathOf("out.geo")));
}

} // namespace
} // namespace hulvane

#endif
