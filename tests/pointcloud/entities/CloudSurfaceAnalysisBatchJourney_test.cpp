// The user's road in batch for the cloud/surface comparison: the real program opens a document
// with a mapped dataset, a surface and a comparison block. Saving keeps the block; deleting the
// surface takes the comparison with it. The command makes a comparison of the one dataset and the
// one surface; the saved document, reopened and analysed here, gives the offset the cloud was
// made at. A dataset without a map fails the run with the message.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "OffsetClouds.h"
#include "PcdbFiles.h"
#include "ProgramRun.h"
#include "SortedDatasets.h"
#include "entities/surfaces/GeoBSurf.h"
#include "foundation/Formatting.h"
#include "model/GeometryClasses.h"
#include "model/GeometryList.h"
#include "pointcloud/TempFiles.h"
#include "pointcloud/entities/GeoCloudSurfaceAnalysis.h"

#ifdef HULVANE_EXECUTABLE

namespace hulvane {
namespace {

using test::ReadText;
using test::RunHulvane;
using test::TRun;
using test::TStoredPoint;
using test::TTestFolder;
using test::WriteText;

// One geometry for both sides of the comparison: the tests pass Slope to the cloud and to the
// surface alike, so Layers, in metres, is the only distance between them.
struct TComparisonJourney {
  const char* Name;
  double Slope;
  std::vector<double> Layers;
};

// The name Scan is fixed because the comparison blocks refer to their dataset by it.
std::string DatasetBlock(const std::string& AFile) {
  return "[TCloudPointsDataset]\r\nDataset=" + AFile + "\r\nClipped=FALSE\r\nName=Scan\r\n\r\n";
}

// The plane z = Slope x over [0, 1]^2 as a surface block.
std::string SurfaceBlock(double Slope, const std::string& AName) {
  // The two points at x = 1 carry the slope as their height and the two at x = 0 stay at zero: a
  // slope of 0.5 gives corners at 0, 0, 0.5 and 0.5.
  return Format("[TBSplineSurface]\r\nOrderU=2\r\nOrderV=2\r\nNumU=2\r\nNumV=2\r\n"
                "0 0 0 1\r\n0 1 0 1\r\n1 0 %g 1\r\n1 1 %g 1\r\nName=%s\r\n\r\n",
                Slope, Slope, AName);
}

const char* const ComparisonBlock =
    "[TCloudSurfaceAnalysis]\r\nDataset=Scan\r\nSurface=Surface1\r\nMeasure=amSidedDistance\r\n"
    "Shading=asMultiBand\r\nColorModel=acRGB\r\nBandCount=9\r\nTolerance=0.0100\r\nColor1=clLime\r\nColor2=clRed\r\n"
    "SampleWindowLength=0.5000\r\nSampleWindowWidth=0.0500\r\nSampleAcrossCL=False\r\n"
    "SampleAcrossCLNormalAngle=45.0\r\nDrawMesh=True\r\nDrawAnalysisTexture=False\r\nDrawMeanSurface=True\r\n"
    "DrawSamples=False\r\nName=Compare\r\n\r\n";

const TComparisonJourney ComparisonJourneys[] = {
    {"flat, 15 mm above", 0, {0.015}},
    {"tilted, two layers below", 0.5, {-0.02, -0.06}},
};

// The comparison of the reopened document, analysed here: its first statistics line.
std::string ReopenedMeanLine(const std::string& AFile, const std::string& AName) {
  // Declared before the list, so it is destroyed after it and outlives the loaded objects.
  TTempFileManagerScope TempFiles;
  TGeometryList List;
  List.LoadFromFile(AFile);
  auto* A = dynamic_cast<TGeoCloudSurfaceAnalysis*>(List.GetObjectByName(AName));
  // Returning a text lets the caller's EXPECT_EQ fail with a readable value instead of
  // dereferencing null.
  if (A == nullptr) return "no comparison";
  // Has to be an EXPECT: the ASSERT macros return without a value and would not compile in a
  // function returning a string.
  EXPECT_FALSE(A->HasAnalysis()) << "the analysis is not stored";
  A->Analyse();
  return A->Statistics().empty() ? "no statistics" : A->Statistics()[0];
}

// The documents are also reopened in the test's own process, apart from the program run, so the
// classes must be known here too. Two tests call this, so registration may be repeated within one
// process.
void RegisterComparisonClasses() {
  RegisterGeometryClass(GeoCloudPointsClass());
  RegisterGeometryClass(GeoCloudSurfaceAnalysisClass());
  RegisterGeometryClass(GeoBSurfClass());
}

TEST(CloudSurfaceAnalysisBatchJourney, SavingKeepsTheBlockAndDeletingTheSurfaceRemovesTheComparison) {
  RegisterComparisonClasses();
  for (const TComparisonJourney& C : ComparisonJourneys) {
    SCOPED_TRACE(C.Name);
    TTestFolder Folder;
    const std::string Pcdb = Folder.PathOf("scan.pcdb");
    test::WriteSortedDataset(test::OffsetCloud(C.Slope, C.Layers), 0.25, 4, 200, Pcdb);
    WriteText(Folder.PathOf("doc.geo"), DatasetBlock(Pcdb) + SurfaceBlock(C.Slope, "Surface1") + ComparisonBlock);
    // Saving on both sides of the deletion gives the two states to compare from a single run.
    WriteText(Folder.PathOf("run.cmd"), "SAVE out.geo\r\nDELETE Surface1\r\nSAVE deleted.geo\r\n");

    const TRun Run = RunHulvane(Folder, "doc.geo", "run.cmd");
    ASSERT_EQ(Run.ExitCode, 0) << Run.Output;
    EXPECT_EQ(Run.Output.find("Error"), std::string::npos) << Run.Output;

    const std::string Saved = ReadText(Folder.PathOf("out.geo"));
    EXPECT_NE(Saved.find(ComparisonBlock), std::string::npos) << Saved;
    const std::string Deleted = ReadText(Folder.PathOf("deleted.geo"));
    EXPECT_EQ(Deleted.find("[TCloudSurfaceAnalysis]"), std::string::npos) << Deleted;
    EXPECT_EQ(Deleted.find("Name=Surface1"), std::string::npos) << Deleted;
    // The deletion must stop at the comparison: the dataset it also referred to stays in the
    // document.
    EXPECT_NE(Deleted.find("[TCloudPointsDataset]"), std::string::npos) << Deleted;

    // The kept comparison measures the offset the cloud was made at.
    const double Mean = test::MeanOffset(C.Layers);
    // Both sides are text rounded to a tenth of a millimetre; a mean of 0.015 is expected as "Mean
    // Error: 15.0mm".
    EXPECT_EQ(ReopenedMeanLine(Folder.PathOf("out.geo"), "Compare"), Format("Mean Error: %0.1fmm", Mean * 1000));
  }
}

// The script selects nothing, so the command has to find the two objects by itself. The surface is
// called Hull here, which shows that the new block takes the name from the document.
TEST(CloudSurfaceAnalysisBatchJourney, TheCommandComparesTheOneDatasetWithTheOneSurface) {
  RegisterComparisonClasses();
  for (const TComparisonJourney& C : ComparisonJourneys) {
    SCOPED_TRACE(C.Name);
    TTestFolder Folder;
    const std::string Pcdb = Folder.PathOf("scan.pcdb");
    test::WriteSortedDataset(test::OffsetCloud(C.Slope, C.Layers), 0.25, 4, 200, Pcdb);
    WriteText(Folder.PathOf("doc.geo"), DatasetBlock(Pcdb) + SurfaceBlock(C.Slope, "Hull"));
    WriteText(Folder.PathOf("run.txt"), "cmdCreateCloudSurfaceAnalysis\r\nObjects.Save(\"out.geo\")\r\n");

    const TRun Run = RunHulvane(Folder, "doc.geo", "run.txt", "--script");
    ASSERT_EQ(Run.ExitCode, 0) << Run.Output;
    EXPECT_NE(Run.Output.find("command: cmdCreateCloudSurfaceAnalysis"), std::string::npos) << Run.Output;
    EXPECT_EQ(Run.Output.find("Error"), std::string::npos) << Run.Output;

    const std::string Saved = ReadText(Folder.PathOf("out.geo"));
    // The settings of a newly made comparison. The block ends right after DrawSamples, without a
    // Name line.
    const std::string Expected =
        "[TCloudSurfaceAnalysis]\r\nDataset=Scan\r\nSurface=Hull\r\nMeasure=amAbsoluteDistance\r\n"
        "Shading=asSingleTolerance\r\nColorModel=acTwoColor\r\nBandCount=13\r\nTolerance=0.0200\r\n"
        "Color1=clLime\r\nColor2=clRed\r\nSampleWindowLength=0.5000\r\nSampleWindowWidth=0.0500\r\n"
        "SampleAcrossCL=True\r\nSampleAcrossCLNormalAngle=30.0\r\nDrawMesh=True\r\nDrawAnalysisTexture=True\r\n"
        "DrawMeanSurface=False\r\nDrawSamples=False\r\n\r\n";
    // Must be an ASSERT, because the replacement below would throw if the block were not found.
    ASSERT_NE(Saved.find(Expected), std::string::npos) << Saved;

    // Name the comparison so that the reopened one can be found, then measure it.
    std::string Named = Saved;
    // Dropping the last two characters removes the blank line's CR LF but keeps the one ending
    // DrawSamples=False, so the Name line joins the block before a new blank line closes it.
    Named.replace(Named.find(Expected), Expected.size(),
                  Expected.substr(0, Expected.size() - 2) + "Name=Made\r\n\r\n");
    WriteText(Folder.PathOf("named.geo"), Named);
    const double Mean = test::MeanOffset(C.Layers);
    // The same mean is expected as for the stored block, although Measure is amAbsoluteDistance
    // here and amSidedDistance there.
    EXPECT_EQ(ReopenedMeanLine(Folder.PathOf("named.geo"), "Made"), Format("Mean Error: %0.1fmm", Mean * 1000));
  }
}

TEST(CloudSurfaceAnalysisBatchJourney, ADatasetWithoutAMapFailsTheRunWithTheMessage) {
  TTestFolder Folder;
  const std::string Pcdb = Folder.PathOf("scan.pcdb");
  // The points are written directly with PcdbFile rather than through WriteSortedDataset as in the
  // tests above, which leaves the file without a map.
  test::WriteFile(Pcdb, test::PcdbFile(2, test::OffsetCloud(0, {0.015}), {}, {}));
  WriteText(Folder.PathOf("doc.geo"), DatasetBlock(Pcdb) + SurfaceBlock(0, "Hull"));
  WriteText(Folder.PathOf("run.txt"), "cmdCreateCloudSurfaceAnalysis\r\n");
  const TRun Run = RunHulvane(Folder, "doc.geo", "run.txt", "--script");
  EXPECT_NE(Run.ExitCode, 0) << Run.Output;
  EXPECT_NE(Run.Output.find("Cloud Point Dataset has no map, this is required for Analysis. Please generate."),
            std::string::npos)
      << Run.Output;
}

// The script asks for a save after the command, so the absence of out.geo shows that the failure
// kept the later line from taking effect.
TEST(CloudSurfaceAnalysisBatchJourney, WithoutADatasetTheCommandFailsTheRun) {
  TTestFolder Folder;
  WriteText(Folder.PathOf("doc.geo"), SurfaceBlock(0, "Hull"));
  WriteText(Folder.PathOf("run.txt"), "cmdCreateCloudSurfaceAnalysis\r\nObjects.Save(\"out.geo\")\r\n");
  const TRun Run = RunHulvane(Folder, "doc.geo", "run.txt", "--script");
  EXPECT_NE(Run.ExitCode, 0) << Run.Output;
  EXPECT_NE(Run.Output.find("Error: There is no point cloud dataset to compare with a surface"), std::string::npos)
      << Run.Output;
  EXPECT_FALSE(std::filesystem::exists(Folder.PathOf("out.geo")));
}

} // namespace
} // namespace hulvane

#endif
