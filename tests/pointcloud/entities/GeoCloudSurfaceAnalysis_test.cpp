// The cloud/surface comparison: its block with defaults and loose reading, the statistics text
// measured against the geometry the clouds were made from (offset planes in metres and feet,
// a partly covered patch whose shares are summed here from the analysis points), the dataset
// without a map, deletion with its references and undo, the creator's choices and the command.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>

#include "../SortedDatasets.h"
#include "OffsetClouds.h"
#include "PcdbFiles.h"
#include "entities/surfaces/GeoBSurf.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/PlatformServices.h"
#include "hydrostatics/ZtHydro.h"
#include "kernel/BSplineSurface.h"
#include "model/GeometryClasses.h"
#include "model/GeometryList.h"
#include "model/document/GeometryInterface.h"
#include "pointcloud/TempFiles.h"
#include "pointcloud/entities/GeoCloudSurfaceAnalysis.h"
#include "script/Parser.h"
#include "script/Scripter.h"

namespace hulvane {
namespace {

using test::TStoredPoint;
using test::TTestFolder;

// Checks a comparison entity end to end: small clouds at known offsets from a plane are written to
// a temporary dataset file, loaded into a document beside B-spline planes, analysed, and the
// resulting text compared with figures worked out here. A document fixture owns the files and
// entities, while scope guards swap the global platform services and design units and must outlive
// the code that relies on them. Tests reach an analysis either by adding the entity and calling
// Analyse, or through the creator, which runs it itself. Results are read only after HasAnalysis
// has been asserted.
class TMessageRecorder : public THeadlessPlatformServices {
public:
  // Answers mrOk at once, so code that shows a message carries on without a user. Text and type
  // are pushed together, so the same index in both vectors belongs to one message.
  TModalResult MessageDlg(const std::string& AText, TMsgDlgType AType, TMsgDlgButtons, TModalResult) override {
    Messages.push_back(AText);
    Types.push_back(AType);
    return mrOk;
  }
  std::vector<std::string> Messages;
  std::vector<TMsgDlgType> Types;
};

struct TServicesScope {
  // Keeps only a raw pointer, so the services object must be declared before the scope:
  // destruction runs in reverse, and the global pointer is cleared before the object goes. Leaving
  // the scope sets null rather than what was installed earlier, so these scopes do not nest.
  explicit TServicesScope(IPlatformServices* A) { SetPlatformServices(A); }
  ~TServicesScope() { SetPlatformServices(nullptr); }
};

struct TUnitsScope {
  // Previous is initialised before the body runs, so it holds the old units and not the ones being
  // set.
  explicit TUnitsScope(TDesignUnits A) : Previous(DesignUnits()) { SetDesignUnits(A); }
  ~TUnitsScope() { SetDesignUnits(Previous); }
  TDesignUnits Previous;
};

// A document with a dataset entity "Scan" and B-spline surface entities.
struct TComparisonDocument {
  // Runs for every document, several times in some tests, so the same three classes are registered
  // repeatedly within one process.
  TComparisonDocument() {
    RegisterGeometryClass(GeoCloudPointsClass());
    RegisterGeometryClass(GeoCloudSurfaceAnalysisClass());
    RegisterGeometryClass(GeoBSurfClass());
  }
  // The file name is fixed, so a document has room for one dataset: a second call would write over
  // the first one's file. The returned pointer is borrowed, since the entity moves into Doc.
  TGeoCloudPoints* AddDataset(const std::vector<TStoredPoint>& APoints, bool AMapped = true) {
    const std::string Name = Folder.PathOf("scan.pcdb");
    if (AMapped) {
      test::WriteSortedDataset(APoints, 0.25, 4, 200, Name);
    } else {
      // The file without a map is put together by hand, so its header bounds have to be gathered
      // from the points first.
      TMaxMin B;
      B.Clear();
      for (const auto& P : APoints) B.Add(P.X, P.Y, P.Z);
      test::THeaderFields F;
      F.MinX = B.MinX, F.MinY = B.MinY, F.MinZ = B.MinZ, F.MaxX = B.MaxX, F.MaxY = B.MaxY, F.MaxZ = B.MaxZ;
      test::WriteFile(Name, test::PcdbFile(2, APoints, {}, F));
    }
    auto Entity = std::make_unique<TGeoCloudPoints>();
    Entity->LoadDataset(Name);
    Entity->SetName("Scan");
    return static_cast<TGeoCloudPoints*>(Doc.Add(std::move(Entity)));
  }
  // The plane z = Slope x over [0, 1]^2; unnamed when AName is empty.
  TGeoBSurf* AddPlane(double Slope, const std::string& AName = "Plane") {
    auto Entity = std::make_unique<TGeoBSurf>();
    TBSplineSurface S(2, 2);
    // Order 2 in both directions on a 2 by 2 net is bilinear, so the four corner points give the
    // plane exactly. With Slope 0.5 the edge at x = 1 lies at z = 0.5.
    S.SetOrderU(2);
    S.SetOrderV(2);
    S.GetPoint(0, 0)->XYZ(0, 0, 0);
    S.GetPoint(1, 0)->XYZ(1, 0, Slope);
    S.GetPoint(0, 1)->XYZ(0, 1, 0);
    S.GetPoint(1, 1)->XYZ(1, 1, Slope);
    // Knots depend on the orders and the number of points, so they are calculated after both are
    // set and before the surface is copied into the entity.
    S.CalcKnots();
    Entity->Surface().Assign(S);
    if (!AName.empty()) Entity->SetName(AName);
    return static_cast<TGeoBSurf*>(Doc.Add(std::move(Entity)));
  }
  // Gives the first comparison in document order, or null when there is none; the creator tests
  // use it to see whether anything was added.
  TGeoCloudSurfaceAnalysis* Comparison() const {
    for (int I = 0; I < Doc.Count(); ++I)
      if (auto* A = dynamic_cast<TGeoCloudSurfaceAnalysis*>(Doc.GetObject(I))) return A;
    return nullptr;
  }
  // The order of these members matters: destruction runs from the bottom up, so the document and
  // its entities go first, while the folder and the temporary file manager still exist.
  TTempFileManagerScope TempFiles;
  TTestFolder Folder;
  TGeometryInterface Doc;
};

std::string SavedBlock(TGeometry& A) {
  std::ostringstream S;
  A.Save(S);
  return S.str();
}

TEST(GeoCloudSurfaceAnalysisBlock, DefaultsAreWrittenAndReadBack) {
  TGeoCloudSurfaceAnalysis A;
  const std::string Expected =
      "[TCloudSurfaceAnalysis]\r\nDataset=\r\nSurface=\r\nMeasure=amAbsoluteDistance\r\nShading=asSingleTolerance\r\n"
      "ColorModel=acTwoColor\r\nBandCount=13\r\nTolerance=0.0200\r\nColor1=clLime\r\nColor2=clRed\r\n"
      "SampleWindowLength=0.5000\r\nSampleWindowWidth=0.0500\r\nSampleAcrossCL=True\r\n"
      "SampleAcrossCLNormalAngle=30.0\r\nDrawMesh=True\r\nDrawAnalysisTexture=True\r\nDrawMeanSurface=False\r\n"
      "DrawSamples=False\r\n\r\n";
  // An exact match, so a change in key order, number of decimals, line ends or the closing blank
  // line fails here.
  EXPECT_EQ(SavedBlock(A), Expected);
  // Read into an entity whose settings all differ from the defaults.
  TGeoCloudSurfaceAnalysis B;
  B.SetMeasurement(amSidedWithinCloud);
  B.SetDisplay(asMultiBand);
  B.SetColorModel(acHLS);
  B.SetBandCount(5);
  B.SetTolerance(0.5f);
  B.SetColor1(0x123456);
  B.SetColor2(0x654321);
  B.SetSampleWindowLength(2);
  B.SetSampleWindowWidth(0.3);
  B.SetSampleAcrossCL(false);
  B.SetSampleAcrossCLNormalAngle(1);
  B.SetDrawMesh(false);
  B.SetDrawMeanSurface(true);
  // Load is given the lines after the class name. The header is 23 characters long, so the text
  // passed on starts at position 25, with "Dataset=".
  std::istringstream In(Expected.substr(Expected.find("\r\n") + 2));
  B.Load(In);
  EXPECT_EQ(SavedBlock(B), Expected);
  // The block holds degrees and the entity radians: 30.0 in the text becomes pi / 6, about 0.5236.
  EXPECT_NEAR(B.SampleAcrossCLNormalAngle(), std::numbers::pi / 6, 1e-12);
  EXPECT_FLOAT_EQ(B.Tolerance(), 0.02f);
}

TEST(GeoCloudSurfaceAnalysisBlock, LooseValuesReadAsTheirSettings) {
  struct TCase {
    const char* Lines;
    std::function<bool(const TGeoCloudSurfaceAnalysis&)> Holds;
  };
  // Enumeration values are accepted without their two-letter prefix, in any case and after a
  // space, and an unknown one gives the default. A boolean is different: "Yes" turns DrawMesh off
  // although its default is on, so only a form of "true" counts as true. A decimal comma is read
  // as a point, and an unknown key does not stop the reading.
  const TCase Cases[] = {
      {"Measure= AbsoluteWithinCloud\r\n", [](auto& A) { return A.Measurement() == amAbsoluteWithinCloud; }},
      {"measure=SIDEDdistance\r\n", [](auto& A) { return A.Measurement() == amSidedDistance; }},
      {"Measure=nonsense\r\n", [](auto& A) { return A.Measurement() == amAbsoluteDistance; }},
      {"Shading=MultiBand\r\nColorModel=acrgb\r\n",
       [](auto& A) { return A.Display() == asMultiBand && A.ColorModel() == acRGB; }},
      {"DrawMesh=Yes\r\n", [](auto& A) { return !A.DrawMesh(); }},
      {"DrawMesh= true \r\nDrawSamples=TRUE\r\n", [](auto& A) { return A.DrawMesh() && A.DrawSamples(); }},
      {"Tolerance=0,25\r\nSampleAcrossCLNormalAngle=90.0\r\n",
       [](auto& A) { return A.Tolerance() == 0.25f && std::fabs(A.SampleAcrossCLNormalAngle() - std::numbers::pi / 2) < 1e-12; }},
      {"Name=Check\r\nVisible=vmHide\r\nUnknown=1\r\n", [](auto& A) { return A.GetName() == "Check" && A.Visible() == vmHide; }},
      // The block ends at the first line without a key: what follows is not read.
      {"BandCount=7\r\n\r\nBandCount=9\r\n", [](auto& A) { return A.BandCount() == 7; }},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Lines);
    // A new entity for each case, so that a setting the text leaves out or garbles is seen at its
    // default and not at the value of the case before.
    TGeoCloudSurfaceAnalysis A;
    std::istringstream In(C.Lines);
    A.Load(In);
    EXPECT_TRUE(C.Holds(A));
  }
  // A bad number names its text; what was read before it stays.
  TGeoCloudSurfaceAnalysis A;
  std::istringstream In("BandCount=4\r\nTolerance=abc\r\nBandCount=6\r\n");
  try {
    A.Load(In);
    FAIL() << "no error";
  } catch (const Exception& E) {
    EXPECT_EQ(std::string(E.what()), "Unable to convert string to number (abc)");
  }
  // The value 4 shows two things: the line before the error was kept (the default is 13), and the
  // line after it, which says 6, was never reached.
  EXPECT_EQ(A.BandCount(), 4);
  std::istringstream BadCount("BandCount=x\r\n");
  EXPECT_THROW(A.Load(BadCount), Exception);
}

// The share of the area weight beyond each threshold, summed from the analysis points: below -t for
// the first 13 lines, above +t for the last 13.
std::vector<double> SharesBeyond(const TSurfaceFitAnalysis& A) {
  // Thresholds in the length unit of the model, not in millimetres; the order must match the lines
  // of the statistics text.
  const double T[] = {0.001, 0.002, 0.003, 0.005, 0.007, 0.01, 0.02, 0.03, 0.05, 0.1, 0.2, 0.3, 0.5};
  std::vector<double> Below(13, 0), Above(13, 0);
  double Total = 0;
  for (int M = 0; M < A.Count(); ++M)
    for (int U = 0; U < A.GetMesh(M)->CountU(); ++U)
      for (int V = 0; V < A.GetMesh(M)->CountV(); ++V) {
        const TSurfaceFitAnalysisPoint& P = *A.GetMesh(M)->GetPoint(U, V);
        // Each point adds to the total, also one with offset 0 that falls beyond no threshold, so
        // uncovered area lowers the shares. The total must not end at zero, as it is the divisor
        // below.
        Total += P.AreaWeight();
        for (int I = 0; I < 13; ++I) {
          // The counts are cumulative and strict: an offset of 0.015 adds its weight above 0.001
          // up to 0.01, six thresholds in all, and a point exactly on a threshold is not beyond
          // it.
          if (P.MeanOffset() < -T[I]) Below[I] += P.AreaWeight();
          if (P.MeanOffset() > T[I]) Above[I] += P.AreaWeight();
        }
      }
  std::vector<double> Shares;
  // The lower half is pushed in reverse, so the result runs from below -0.5 at index 0 to below
  // -0.001 at index 12, then from above 0.001 at 13 to above 0.5 at 25.
  for (int I = 12; I >= 0; --I) Shares.push_back(100 * Below[I] / Total);
  for (int I = 0; I < 13; ++I) Shares.push_back(100 * Above[I] / Total);
  return Shares;
}

TEST(GeoCloudSurfaceAnalysisStatistics, OffsetCloudsGiveTheirOffsetInMillimetresOfTheLengthUnit) {
  struct TCase {
    const char* Name;
    double Slope;
    std::vector<double> Layers;
    double Width; // the part of the patch the cloud covers, along x
    TDesignUnits Units;
    // Millimetres in one length unit. An offset of 0.015 is 15.0 mm in metres, but 0.015 x 304.8 =
    // 4.572, printed as 4.6 mm, in feet.
    double ToMillimetres;
  };
  const TCase Cases[] = {
      {"flat, 15 mm above", 0, {0.015}, 1, duMetres, 1000},
      {"tilted, two layers below", 0.5, {-0.02, -0.06}, 1, duMetres, 1000},
      {"flat, in feet", 0, {0.015}, 1, duFeet, 304.8},
      {"half covered", 0, {0.004}, 0.5, duMetres, 1000},
  };
  const double T[] = {0.001, 0.002, 0.003, 0.005, 0.007, 0.01, 0.02, 0.03, 0.05, 0.1, 0.2, 0.3, 0.5};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Declared ahead of the document, so the units are in force while it is built and analysed,
    // and are put back at the end of each round, even when an ASSERT leaves the test early.
    TUnitsScope Units(C.Units);
    TComparisonDocument D;
    TGeoCloudPoints* Scan = D.AddDataset(test::OffsetCloud(C.Slope, C.Layers, C.Width));
    TGeoBSurf* Plane = D.AddPlane(C.Slope);
    auto* A = static_cast<TGeoCloudSurfaceAnalysis*>(
        D.Doc.Add(std::make_unique<TGeoCloudSurfaceAnalysis>(Scan, Plane)));
    A->Analyse();
    ASSERT_TRUE(A->HasAnalysis());
    EXPECT_FALSE(A->IsAnalysisChanged());
    const std::vector<std::string>& S = A->Statistics();
    // Seven leading lines (mean, minimum, maximum, blank, deviation, confidence range, blank),
    // then 13 lines below and 13 above the thresholds.
    ASSERT_EQ(S.size(), 7u + 26u);
    // Every analysis point of a covered patch catches each layer equally: its mean is the layers'.
    const double Mean = test::MeanOffset(C.Layers);
    // With full cover every point has the same mean, so the extremes equal it, the deviation is
    // zero and both ends of the confidence range coincide. Layers at -0.02 and -0.06 give -0.04,
    // printed as -40.0mm.
    if (C.Width == 1) {
      const double K = C.ToMillimetres;
      EXPECT_EQ(S[0], Format("Mean Error: %0.1fmm", Mean * K));
      EXPECT_EQ(S[1], Format("Min  Error: %0.1fmm", Mean * K));
      EXPECT_EQ(S[2], Format("Max  Error: %0.1fmm", Mean * K));
      EXPECT_EQ(S[4], "Standard Deviation: 0.0mm");
      EXPECT_EQ(S[5], Format("95%% Confidence Interface: %0.1fmm - %0.1fmm", Mean * K, Mean * K));
    } else {
      // Uncovered points count as 0: the weighted mean lies between 0 and the offset, and the
      // extremes are 0 and the offset.
      double Sum = 0, Weight = 0;
      const TSurfaceFitAnalysisMesh& M = *A->Analysis()->GetMesh(0);
      for (int U = 0; U < M.CountU(); ++U)
        for (int V = 0; V < M.CountV(); ++V) {
          Sum += M.GetPoint(U, V)->MeanOffset() * M.GetPoint(U, V)->AreaWeight();
          Weight += M.GetPoint(U, V)->AreaWeight();
        }
      // The expected text below is built from this same sum, so the sum needs bounds of its own;
      // otherwise an analysis that found nothing would agree with itself at 0.
      EXPECT_GT(Sum / Weight, 0.001);
      EXPECT_LT(Sum / Weight, 0.004);
      EXPECT_EQ(S[0], Format("Mean Error: %0.1fmm", Sum / Weight * 1000));
      EXPECT_EQ(S[1], "Min  Error: 0.0mm");
      EXPECT_EQ(S[2], "Max  Error: 4.0mm");
    }
    EXPECT_EQ(S[3], "");
    EXPECT_EQ(S[6], "");
    const std::vector<double> Shares = SharesBeyond(*A->Analysis());
    for (int I = 0; I < 26; ++I) {
      const bool Negative = I < 13;
      // Follows the order of SharesBeyond: I = 0 gives -0.5, I = 12 gives -0.001, I = 13 gives
      // 0.001 and I = 25 gives 0.5.
      const double Threshold = Negative ? -T[12 - I] : T[I - 13];
      EXPECT_EQ(S[7 + I], Format(Negative ? "< %4.0fmm: %5.1f%%" : "> %4.0fmm: %5.1f%%", Threshold * C.ToMillimetres,
                                 Shares[I]));
      // Clouds on one side of the patch put nothing beyond the thresholds on the other side.
      if ((Mean > 0) == Negative) {
        EXPECT_EQ(Shares[I], 0);
      }
    }
    if (C.Width == 1) {
      // The whole weight lies beyond every threshold nearer than the offset, none beyond the farther.
      for (int I = 0; I < 13; ++I) {
        // Both indexes reach threshold T[I] on the cloud's own side. For a mean of -0.04, I = 7
        // (0.03) reads Shares[5], which is 100, and I = 8 (0.05) reads Shares[4], which is 0,
        // although one layer lies at -0.06: the shares go by each point's mean, not by single
        // layers.
        const double Share = Mean > 0 ? Shares[13 + I] : Shares[12 - I];
        EXPECT_NEAR(Share, std::fabs(Mean) > T[I] ? 100 : 0, 1e-9) << T[I];
      }
    }
  }
  // The literal lines of one case, as a reader sees them.
  TComparisonDocument D;
  // C++ leaves open which of the two arguments is evaluated first, so the dataset and the plane
  // may enter the document in either order; nothing below depends on it.
  auto* A = static_cast<TGeoCloudSurfaceAnalysis*>(
      D.Doc.Add(std::make_unique<TGeoCloudSurfaceAnalysis>(D.AddDataset(test::OffsetCloud(0, {0.015})), D.AddPlane(0))));
  A->Analyse();
  ASSERT_EQ(A->Statistics().size(), 33u);
  EXPECT_EQ(A->Statistics()[0], "Mean Error: 15.0mm");
  EXPECT_EQ(A->Statistics()[7], "< -500mm:   0.0%");
  EXPECT_EQ(A->Statistics()[19], "<   -1mm:   0.0%");
  EXPECT_EQ(A->Statistics()[20], ">    1mm: 100.0%");
  EXPECT_EQ(A->Statistics()[25], ">   10mm: 100.0%");
  EXPECT_EQ(A->Statistics()[26], ">   20mm:   0.0%");
}

TEST(GeoCloudSurfaceAnalysis, WithoutAMapTheCreatorMakesTheComparisonAndShowsTheMessage) {
  TComparisonDocument D;
  D.AddDataset(test::OffsetCloud(0, {0.015}), false);
  D.AddPlane(0);
  TMessageRecorder Messages;
  TServicesScope Scope(&Messages);
  // The document holds one dataset and one surface, so the creator has both preselected and can
  // create without a pick.
  TGeoCloudSurfaceAnalysisCreator* Creator = TGeoCloudSurfaceAnalysis::CreateEntity(D.Doc);
  ASSERT_NE(Creator, nullptr);
  TGeoCloudSurfaceAnalysis* A = Creator->CreateAnalysis();
  ASSERT_NE(A, nullptr);
  // The entity joins the document even though its analysis could not run; it stays there without a
  // result or statistics and still marked as changed.
  EXPECT_EQ(D.Comparison(), A);
  EXPECT_FALSE(A->HasAnalysis());
  EXPECT_TRUE(A->Statistics().empty());
  EXPECT_TRUE(A->IsAnalysisChanged());
  ASSERT_EQ(Messages.Messages.size(), 1u);
  EXPECT_EQ(Messages.Messages[0], "Cloud Point Dataset has no map, this is required for Analysis. Please generate.");
  EXPECT_EQ(Messages.Types[0], mtError);
  EXPECT_TRUE(A->Selected());
  D.Doc.FreeEditors();
}

TEST(GeoCloudSurfaceAnalysis, AWindowChangeAfterAnAnalysisKeepsItUntilTheNextRun) {
  TComparisonDocument D;
  auto* A = static_cast<TGeoCloudSurfaceAnalysis*>(
      D.Doc.Add(std::make_unique<TGeoCloudSurfaceAnalysis>(D.AddDataset(test::OffsetCloud(0, {0.015})), D.AddPlane(0))));
  A->Analyse();
  ASSERT_TRUE(A->HasAnalysis());
  const TSurfaceFitAnalysis* Before = A->Analysis();
  // A copy, so that the later check compares with the old lines and not with the entity's own
  // current ones.
  const std::vector<std::string> Statistics = A->Statistics();
  A->SetSampleWindowWidth(0.02);
  EXPECT_TRUE(A->IsAnalysisChanged());
  EXPECT_EQ(A->Analysis(), Before);
  EXPECT_EQ(A->Statistics(), Statistics);
  // The new width can already be read from the kept analysis, although its result still comes from
  // the earlier run. IsAnalysisChanged is what tells that the two no longer match.
  EXPECT_DOUBLE_EQ(A->Analysis()->SampleWindowWidth(), 0.02);
  // Shading settings reach the analysis at once.
  A->SetMeasurement(amSidedDistance);
  EXPECT_EQ(A->Analysis()->Measure(), amSidedDistance);
  A->Analyse();
  EXPECT_FALSE(A->IsAnalysisChanged());
  // The new run keeps the measure chosen between the runs instead of falling back to the default.
  EXPECT_EQ(A->Analysis()->Measure(), amSidedDistance);
}

TEST(GeoCloudSurfaceAnalysis, DeletingItsDatasetOrSurfaceDeletesItAndUndoRestoresBothStillComparing) {
  for (const bool DeleteSurface : {false, true}) {
    SCOPED_TRACE(DeleteSurface ? "surface" : "dataset");
    TComparisonDocument D;
    TGeoCloudPoints* Scan = D.AddDataset(test::OffsetCloud(0, {0.015}));
    TGeoBSurf* Plane = D.AddPlane(0);
    TGeoBSurf* Other = D.AddPlane(0.5, "Other");
    auto* A = static_cast<TGeoCloudSurfaceAnalysis*>(
        D.Doc.Add(std::make_unique<TGeoCloudSurfaceAnalysis>(Scan, Plane)));
    A->SetName("Compare");
    A->SetTolerance(0.05f);
    // The control case: it refers to the other plane and has no dataset, so neither deletion may
    // take it along.
    auto* Kept = static_cast<TGeoCloudSurfaceAnalysis*>(
        D.Doc.Add(std::make_unique<TGeoCloudSurfaceAnalysis>(nullptr, Other)));
    Kept->SetName("Kept");
    D.Doc.ClearSelection();
    // The cast gives both branches of the conditional a common pointer type.
    D.Doc.Select(DeleteSurface ? static_cast<TGeometry*>(Plane) : Scan);
    D.Doc.DeleteSelection();
    EXPECT_EQ(D.Doc.GetObjectByName("Compare"), nullptr);
    EXPECT_NE(D.Doc.GetObjectByName("Kept"), nullptr);
    ASSERT_TRUE(D.Doc.CanUndo());
    D.Doc.Undo();
    // Everything is looked up again by name after the undo, since the pointers taken before the
    // deletion need not be those of the restored entities.
    auto* Back = dynamic_cast<TGeoCloudSurfaceAnalysis*>(D.Doc.GetObjectByName("Compare"));
    ASSERT_NE(Back, nullptr);
    ASSERT_NE(D.Doc.GetObjectByName("Plane"), nullptr);
    auto* ScanBack = dynamic_cast<TGeoCloudPoints*>(D.Doc.GetObjectByName("Scan"));
    ASSERT_NE(ScanBack, nullptr);
    // Equal names would not be enough: the restored comparison must point at the very objects now
    // in the document.
    EXPECT_EQ(Back->SurfaceReference(), D.Doc.GetObjectByName("Plane"));
    EXPECT_EQ(Back->CloudDatasetReference(), ScanBack);
    // 0.05 differs from the default 0.02, so this shows that the setting itself came back.
    EXPECT_FLOAT_EQ(Back->Tolerance(), 0.05f);
    // The restored pair still compares: the cloud lies 15 mm above the plane.
    ASSERT_TRUE(ScanBack->Dataset().HasMap());
    Back->Analyse();
    ASSERT_TRUE(Back->HasAnalysis());
    EXPECT_EQ(Back->Statistics().at(0), "Mean Error: 15.0mm");
  }
}

TEST(GeoCloudSurfaceAnalysisCreator, PreselectsOnlyASingleDatasetAndSurfaceAndNamesAnUnnamedSurface) {
  {
    TComparisonDocument D;
    TGeoCloudPoints* Scan = D.AddDataset(test::OffsetCloud(0, {0.015}));
    TGeoBSurf* Plane = D.AddPlane(0, "");
    auto* C = TGeoCloudSurfaceAnalysis::CreateEntity(D.Doc);
    ASSERT_NE(C, nullptr);
    EXPECT_EQ(C->CloudDataset(), Scan);
    EXPECT_EQ(C->Surface(), Plane);
    EXPECT_TRUE(C->CanCreate());
    const TGeometryEnumerationItems Surfaces = C->EnumerateSurfaces();
    ASSERT_EQ(Surfaces.size(), 1u);
    EXPECT_EQ(Surfaces[0].Object, Plane);
    // rfind with start position 0 can match only at the beginning, so this tests the prefix alone.
    EXPECT_EQ(Surfaces[0].Text.rfind("Unnamed ", 0), 0u) << Surfaces[0].Text;
    TGeoCloudSurfaceAnalysis* A = C->CreateAnalysis();
    ASSERT_NE(A, nullptr);
    // Listing the surface left it unnamed; creating the comparison names it. The saved block
    // refers to its surface by name, so an empty name would leave that line blank.
    EXPECT_EQ(Plane->GetName(), "Surface1");
    EXPECT_TRUE(A->HasAnalysis());
    EXPECT_EQ(A->Statistics().at(0), "Mean Error: 15.0mm");
    EXPECT_NE(SavedBlock(*A).find("Dataset=Scan\r\nSurface=Surface1\r\n"), std::string::npos);
    D.Doc.FreeEditors();
  }
  {
    TComparisonDocument D;
    TGeoCloudPoints* Scan = D.AddDataset(test::OffsetCloud(0, {0.015}));
    TGeoBSurf* First = D.AddPlane(0, "First");
    D.AddPlane(0.5, "Second");
    auto* C = TGeoCloudSurfaceAnalysis::CreateEntity(D.Doc);
    ASSERT_NE(C, nullptr);
    EXPECT_EQ(C->CloudDataset(), Scan);
    // Each choice is preselected on its own: two surfaces leave this one open while the only
    // dataset is still taken.
    EXPECT_EQ(C->Surface(), nullptr);
    EXPECT_FALSE(C->CanCreate());
    // Without a surface the call returns null and leaves the document without a comparison, rather
    // than adding one with an empty reference.
    EXPECT_EQ(C->CreateAnalysis(), nullptr);
    EXPECT_EQ(D.Comparison(), nullptr);
    // A pick of another kind of entity is ignored; a surface is taken.
    C->SurfaceSelected(Scan);
    EXPECT_EQ(C->Surface(), nullptr);
    C->SurfaceSelected(First);
    EXPECT_EQ(C->Surface(), First);
    EXPECT_TRUE(C->CanCreate());
    // Cancelled with both choices made and CanCreate true, so the check that follows shows that
    // choosing alone adds nothing.
    C->Cancel();
    EXPECT_EQ(D.Comparison(), nullptr);
    D.Doc.FreeEditors();
  }
}

TEST(GeoCloudSurfaceAnalysisCreator, TheCommandNeedsADataset) {
  TComparisonDocument D;
  // Gives the error text, an empty string on success, or "unprocessed" when the command returned
  // without being marked as handled. Each call has its own parser and command, so the failed run
  // leaves no state in the next.
  auto Run = [&D]() -> std::string {
    TScriptParser Parser;
    TCommandInstance Command("cmdCreateCloudSurfaceAnalysis", &Parser);
    // Outside the try block, so an exception from evaluating the command itself fails the test
    // instead of being returned as the command's answer.
    Command.Evaluate();
    try {
      GeoCloudSurfaceAnalysisClass().EvaluateClass(Command, D.Doc);
    } catch (const Exception& E) {
      return E.what();
    }
    return Command.Processed() ? "" : "unprocessed";
  };
  D.AddPlane(0);
  // The plane is already there, so the missing dataset alone is what makes the command refuse.
  EXPECT_EQ(Run(), "There is no point cloud dataset to compare with a surface");
  D.AddDataset(test::OffsetCloud(0, {0.015}));
  EXPECT_EQ(Run(), "");
  // The creator waits for its choices in the view.
  auto* Creator = dynamic_cast<TGeoCloudSurfaceAnalysisCreator*>(D.Doc.OperationEditor());
  ASSERT_NE(Creator, nullptr);
  EXPECT_TRUE(Creator->CanCreate());
  Creator->Cancel();
  D.Doc.FreeEditors();
}

} // namespace
} // namespace hulvane
