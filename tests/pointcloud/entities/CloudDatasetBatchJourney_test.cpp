// The user's road in batch: the real program opens a document whose dataset block names a small
// PCDB file written here, selects the dataset, moves it up and saves. The file's header then holds
// the move, the saved document keeps the block, and the reloaded dataset lies one higher than the
// points written here.
#include <gtest/gtest.h>

#include <cstring>

#include "PcdbFiles.h"
#include "ProgramRun.h"
#include "model/GeometryClasses.h"
#include "model/GeometryList.h"
#include "pointcloud/entities/GeoCloudPoints.h"

#ifdef HULVANE_EXECUTABLE

namespace hulvane {
namespace {

using test::TStoredPoint;
using test::TTestFolder;

using test::ReadText;
using test::RunHulvane;
using test::TRun;
using test::WriteText;

double HeaderDouble(const std::vector<uint8_t>& ABytes, size_t AOffset) {
  uint64_t Bits = 0;
  for (int I = 0; I < 8; ++I) Bits |= static_cast<uint64_t>(ABytes.at(AOffset + I)) << (8 * I);
  double V;
  std::memcpy(&V, &Bits, 8);
  return V;
}

struct TCloudCase {
  const char* Name;
  std::vector<TStoredPoint> Points;
};

TEST(CloudDatasetBatchJourney, AMovedDatasetIsSavedInItsFileAndReopensOneHigher) {
  const TCloudCase Cases[] = {
      {"random", test::RandomPoints(3000, 31)},
      {"three", {{0, 0, 0}, {12.5f, -4, 2}, {3, 7.25f, -1.5f}}},
  };
  RegisterGeometryClass(GeoCloudPointsClass());
  for (const TCloudCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TTestFolder Folder;
    const std::string Pcdb = Folder.PathOf("scan.pcdb");
    test::THeaderFields Fields;
    TMaxMin Box;
    Box.Clear();
    for (const TStoredPoint& P : C.Points) Box.Add(P.X, P.Y, P.Z);
    Fields.MinX = Box.MinX, Fields.MinY = Box.MinY, Fields.MinZ = Box.MinZ;
    Fields.MaxX = Box.MaxX, Fields.MaxY = Box.MaxY, Fields.MaxZ = Box.MaxZ;
    test::WriteFile(Pcdb, test::PcdbFile(2, C.Points, {}, Fields));
    WriteText(Folder.PathOf("doc.geo"), "[TCloudPointsDataset]\r\nDataset=" + Pcdb +
                                            "\r\nClipped=FALSE\r\nName=Cloud\r\n\r\n");
    WriteText(Folder.PathOf("run.cmd"), "SELECT Cloud\r\nMOVE Z=1\r\nSAVE out.geo\r\n");

    const TRun Run = RunHulvane(Folder, "doc.geo", "run.cmd");
    ASSERT_EQ(Run.ExitCode, 0) << Run.Output;
    EXPECT_NE(Run.Output.find("Saving out.geo..."), std::string::npos) << Run.Output;
    EXPECT_EQ(Run.Output.find("Error"), std::string::npos) << Run.Output;

    // The header holds the move: the transformation flag and a Z translation of 1.
    const std::vector<uint8_t> Header = test::ReadFile(Pcdb);
    ASSERT_GT(Header.size(), 206u);
    EXPECT_EQ(Header[77], 1);
    EXPECT_DOUBLE_EQ(HeaderDouble(Header, 78 + 11 * 8), 1.0);
    EXPECT_DOUBLE_EQ(HeaderDouble(Header, 78 + 3 * 8), 0.0);

    // The saved document keeps the block with the same file.
    const std::string Saved = ReadText(Folder.PathOf("out.geo"));
    EXPECT_NE(Saved.find("[TCloudPointsDataset]\r\nDataset=" + Pcdb + "\r\nClipped=FALSE\r\n"), std::string::npos)
        << Saved;
    EXPECT_NE(Saved.find("Name=Cloud\r\n"), std::string::npos) << Saved;

    // Reopened, the dataset lies one higher than the points written here, point by point.
    TGeometryList List;
    List.LoadFromFile(Folder.PathOf("out.geo"));
    ASSERT_EQ(List.Count(), 1);
    auto* Cloud = dynamic_cast<TGeoCloudPoints*>(List.GetObject(0));
    ASSERT_NE(Cloud, nullptr);
    ASSERT_EQ(Cloud->Dataset().Count(), C.Points.size());
    const TMaxMin Size = Cloud->Dataset().Size();
    EXPECT_NEAR(Size.MinZ, Box.MinZ + 1, 1e-5);
    EXPECT_NEAR(Size.MaxZ, Box.MaxZ + 1, 1e-5);
    EXPECT_NEAR(Size.MinX, Box.MinX, 1e-5);
    EXPECT_NEAR(Size.MaxY, Box.MaxY, 1e-5);
    for (uint64_t I = 0; I < C.Points.size(); I += 97) {
      const TCloudPoint P = Cloud->Dataset().GetPoint(I);
      EXPECT_NEAR(P.Z, C.Points[I].Z + 1, 1e-5) << I;
      EXPECT_NEAR(P.X, C.Points[I].X, 1e-5) << I;
    }
  }
}

TEST(CloudDatasetBatchJourney, ADocumentWhoseDatasetIsMissingSavesItsFileNameBack) {
  TTestFolder Folder;
  const std::string Pcdb = Folder.PathOf("elsewhere.pcdb");
  WriteText(Folder.PathOf("doc.geo"), "[TCloudPointsDataset]\r\nDataset=" + Pcdb +
                                          "\r\nClipped=TRUE\r\nClipMinX=-1.000\r\nClipMaxX=2.500\r\nName=Cloud\r\n\r\n");
  WriteText(Folder.PathOf("run.cmd"), "SAVE out.geo\r\n");
  const TRun Run = RunHulvane(Folder, "doc.geo", "run.cmd");
  ASSERT_EQ(Run.ExitCode, 0) << Run.Output;
  const std::string Saved = ReadText(Folder.PathOf("out.geo"));
  EXPECT_NE(Saved.find("Dataset=" + Pcdb + "\r\nClipped=TRUE\r\nClipMinX=-1.000\r\nClipMaxX=2.500\r\n"),
            std::string::npos)
      << Saved;
}

TEST(CloudDatasetBatchJourney, CommandsThatNeedAWindowSaySoInABatchRun) {
  // The import creator works in the view; the text import and the sampling of a (selected)
  // surface work in their windows. None is there in a batch run, and no dataset may appear.
  const char* Commands[] = {"cmCreateCloudPointSet", "cmCloudPointConversion", "cmCloudPointFromSurface"};
  for (const char* Command : Commands) {
    TTestFolder Folder;
    WriteText(Folder.PathOf("doc.geo"), "[TBSplineSurface]\r\nOrderU=2\r\nOrderV=2\r\nNumU=2\r\nNumV=2\r\n"
                                        "0 0 0 1\r\n0 1 0 1\r\n1 0 0 1\r\n1 1 0 1\r\nName=Sheet\r\n\r\n");
    WriteText(Folder.PathOf("run.cmd"), std::string("SELECT Sheet\r\n") + Command + "\r\nSAVE out.geo\r\n");
    const TRun Run = RunHulvane(Folder, "doc.geo", "run.cmd");
    EXPECT_NE(Run.ExitCode, 0) << Command << ": " << Run.Output;
    EXPECT_NE(Run.Output.find("Error"), std::string::npos) << Command << ": " << Run.Output;
    EXPECT_FALSE(std::filesystem::exists(Folder.PathOf("out.geo")) &&
                 ReadText(Folder.PathOf("out.geo")).find("[TCloudPointsDataset]") != std::string::npos)
        << Command;
  }
}

} // namespace
} // namespace hulvane

#endif
