// The user's road in batch: the real program opens a document holding a dataset sampled on a
// vertical cylinder and two waterline sections of it, moves one section up and saves; then deletes
// the dataset and saves again. The saved blocks are read back, and the reopened sections are
// regenerated and measured against the cylinder's circle at their heights.
#include <gtest/gtest.h>

#include <cmath>

#include "PcdbFiles.h"
#include "kernel/Curve.h"
#include "ProgramRun.h"
#include "model/GeometryClasses.h"
#include "model/GeometryList.h"
#include "pointcloud/TempFiles.h"
#include "pointcloud/entities/GeoCloudSection.h"
#include "pointcloud/entities/GeoCloudVisualisation.h"
#include "sections/SectionSamples.h"

#ifdef HULVANE_EXECUTABLE

namespace hulvane {
namespace {

using test::ReadText;
using test::RunHulvane;
using test::TRun;
using test::TStoredPoint;
using test::TTestFolder;
using test::WriteText;

// Points on x^2 + y^2 = R^2 for z from 0 to 2: a ring every 0.02 in Z, 0.01 apart round it.
std::vector<TStoredPoint> VerticalCylinder(double R) {
  constexpr double Pi = 3.14159265358979323846;
  std::vector<TStoredPoint> P;
  const int Around = static_cast<int>(2 * Pi * R / 0.01);
  for (int K = 0; K <= 100; ++K)
    for (int I = 0; I < Around; ++I) {
      const double A = 2 * Pi * I / Around;
      P.push_back({static_cast<float>(R * std::cos(A)), static_cast<float>(R * std::sin(A)), static_cast<float>(0.02 * K)});
    }
  return P;
}

std::string SectionBlock(const std::string& AName, double AOffset) {
  return "[TCloudPointsSection]\r\nDataset=Cloud\r\nPlaneType=cspXY\r\nPlaneOffset=" + SectionNumberText(AOffset) +
         "\r\nThickness=0.011\r\nCellSize=0.020\r\nClipping=False\r\nName=" + AName + "\r\n\r\n";
}

// The plane offset a saved document gives the named section.
std::string SavedOffset(const std::string& ASaved, const std::string& AName) {
  const size_t Name = ASaved.find("Name=" + AName + "\r\n");
  const size_t Block = ASaved.rfind("[TCloudPointsSection]", Name);
  if (Name == std::string::npos || Block == std::string::npos) return "missing";
  const size_t Key = ASaved.find("PlaneOffset=", Block);
  return ASaved.substr(Key + 12, ASaved.find("\r\n", Key) - Key - 12);
}

TEST(CloudSectionBatchJourney, MovingOneSectionRaisesItAloneAndDeletingTheDatasetTakesItsSections) {
  struct TCase {
    double Radius;
    double S1, S2;
  } Cases[] = {{0.5, 0.5, 0.25}, {0.8, 0.3, 1.2}};
  RegisterGeometryClass(GeoCloudPointsClass());
  RegisterGeometryClass(GeoCloudVisualisationClass());
  RegisterCloudSectionClasses();
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Radius);
    TTestFolder Folder;
    const std::string Pcdb = Folder.PathOf("scan.pcdb");
    test::WriteSectionDataset(VerticalCylinder(C.Radius), Pcdb);
    WriteText(Folder.PathOf("doc.geo"), "[TCloudPointsDataset]\r\nDataset=" + Pcdb +
                                            "\r\nClipped=FALSE\r\nName=Cloud\r\n\r\n" + SectionBlock("S1", C.S1) +
                                            SectionBlock("S2", C.S2));
    WriteText(Folder.PathOf("run.cmd"), "SELECT S1\r\nMOVE Z=1\r\nSAVE out.geo\r\nDELETE Cloud\r\nSAVE gone.geo\r\n");

    const TRun Run = RunHulvane(Folder, "doc.geo", "run.cmd");
    ASSERT_EQ(Run.ExitCode, 0) << Run.Output;
    EXPECT_NE(Run.Output.find("Saving out.geo..."), std::string::npos) << Run.Output;
    EXPECT_NE(Run.Output.find("Saving gone.geo..."), std::string::npos) << Run.Output;
    EXPECT_EQ(Run.Output.find("Error"), std::string::npos) << Run.Output;

    const std::string Saved = ReadText(Folder.PathOf("out.geo"));
    EXPECT_EQ(SavedOffset(Saved, "S1"), SectionNumberText(C.S1 + 1)) << Saved;
    EXPECT_EQ(SavedOffset(Saved, "S2"), SectionNumberText(C.S2)) << Saved;

    const std::string Gone = ReadText(Folder.PathOf("gone.geo"));
    EXPECT_EQ(Gone.find("[TCloudPointsDataset]"), std::string::npos) << Gone;
    EXPECT_EQ(Gone.find("[TCloudPointsSection]"), std::string::npos) << Gone;

    // Reopened, each section is regenerated from the dataset: its fit points lie on the circle at
    // its height.
    TTempFileManagerScope TempFiles;
    TGeometryList List;
    List.LoadFromFile(Folder.PathOf("out.geo"));
    ASSERT_EQ(List.Count(), 3);
    for (const auto& [Name, Height] : {std::pair<std::string, double>{"S1", C.S1 + 1}, {"S2", C.S2}}) {
      SCOPED_TRACE(Name);
      auto* S = dynamic_cast<TGeoCloudSection*>(List.GetObjectByName(Name));
      ASSERT_NE(S, nullptr);
      S->Update(true);
      ASSERT_GT(S->CloudSection().Count(), 0);
      std::unique_ptr<TCloudSectionFitSequences> Fits = S->CloudSection().FitPoints(0.3, false);
      ASSERT_TRUE(Fits);
      int Checked = 0;
      for (int I = 0; I < Fits->Count(); ++I) {
        std::unique_ptr<TPolyline> Line = Fits->GetSequence(I)->Polyline();
        if (!Line) continue;
        for (int J = 0; J < Line->Count(); ++J, ++Checked) {
          const TRPoint& P = *Line->GetPoint(J);
          EXPECT_NEAR(P.Z, Height, 1e-4);
          EXPECT_NEAR(std::hypot(P.X, P.Y), C.Radius, 0.02 / 4);
        }
      }
      EXPECT_GT(Checked, 20);
    }
  }
}

} // namespace
} // namespace hulvane

#endif
