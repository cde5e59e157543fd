#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "drawings/Linesplan.h"
#include "exchange/DxfGroups.h"
#include "exchange/cad/DXFFile.h"
#include "exchange/cad/IGESFile.h"
#include "kernel/BSplineSurface.h"
#include "kernel/PolylineList.h"
#include "foundation/InOutError.h"
#include "kernel/Curve.h"
#include "LinesplanFixtures.h"
#include "support/RecordingGraphics.h"

namespace hulvane {
namespace {

using namespace hulvane::testing;
namespace fs = std::filesystem;

class LinesPlanDxf : public ::testing::Test {
protected:
  void SetUp() override {
    Folder = fs::temp_directory_path() / ("hulvane_linesplan_" + std::to_string(getpid()) + "_" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(Folder);
    Plan.Add(Vee.Mesh.get());
    for (double X : {1.0, 6.0, 11.0}) Plan.Stations().AddContour(ccX, X);
    for (double Y : {0.0, 1.2}) Plan.Stations().AddContour(ccY, Y);
    for (double Z : {0.4, 2.0}) Plan.Stations().AddContour(ccZ, Z);
    Plan.SetReflect(6);
  }
  void TearDown() override { fs::remove_all(Folder); }
  std::string PathOf(const std::string& Name) const { return (Folder / Name).string(); }

  // The entities of the written file as the tests' own reader sees them.
  std::vector<TDxfEntity> Saved(const std::string& Name = "plan.dxf") {
    Plan.SaveToDxf(PathOf(Name));
    return ReadDxfEntities(ReadFile(PathOf(Name)));
  }

  fs::path Folder;
  TVeeHull Vee;
  TLinesPlan Plan;
};

struct TWrittenPolyline {
  std::string Layer;
  int Color = 0;
  std::vector<TMVector> Points;
};

// Checks every item of the POLYLINE, VERTEX and SEQEND runs and returns the polylines.
std::vector<TWrittenPolyline> Polylines(const std::vector<TDxfEntity>& Entities) {
  std::vector<TWrittenPolyline> Result;
  for (size_t I = 0; I < Entities.size(); ++I) {
    const TDxfEntity& E = Entities[I];
    if (E.Name != "POLYLINE") continue;
    std::vector<int> Codes;
    for (const TDxfPair& P : E.Groups) Codes.push_back(P.Code());
    EXPECT_EQ(Codes, (std::vector<int>{8, 66, 62, 10, 20, 30, 70}));
    EXPECT_EQ(E.Integer(66), 1);
    EXPECT_EQ(E.Integer(70), 8);
    EXPECT_EQ(E.Value(10), "0");
    EXPECT_EQ(E.Value(20), "0");
    EXPECT_EQ(E.Value(30), "0");
    TWrittenPolyline Line{E.Value(8), E.Integer(62), {}};
    for (++I; I < Entities.size() && Entities[I].Name == "VERTEX"; ++I) {
      const TDxfEntity& V = Entities[I];
      Codes.clear();
      for (const TDxfPair& P : V.Groups) Codes.push_back(P.Code());
      EXPECT_EQ(Codes, (std::vector<int>{8, 62, 10, 20, 30, 70}));
      EXPECT_EQ(V.Value(8), Line.Layer);
      EXPECT_EQ(V.Integer(62), Line.Color);
      EXPECT_EQ(V.Value(30), "0");
      EXPECT_EQ(V.Integer(70), 32);
      Line.Points.push_back(DxfPoint(V));
    }
    EXPECT_LT(I, Entities.size());
    if (I < Entities.size()) {
      EXPECT_EQ(Entities[I].Name, "SEQEND");
    }
    Result.push_back(Line);
  }
  return Result;
}

// The polylines the plan's caches hold, in the order of the file, with their layers.
std::vector<TWrittenPolyline> Expected(TLinesPlan& Plan) {
  std::vector<TWrittenPolyline> Result;
  const auto Add = [&](const TPolylineList& List, const std::string& Layer, TColor Color) {
    for (const auto& Line : List) {
      TWrittenPolyline W{Layer, ColorToDXF(Color), {}};
      for (const TRPoint* P : *Line) W.Points.push_back({P->X, P->Y, 0});
      Result.push_back(W);
    }
  };
  const std::pair<TLinesPlanView*, std::string> Views[] = {
      {&Plan.BodyPlan(), "Stations"}, {&Plan.PlanView(), "Waterlines"}, {&Plan.Profile(), "Buttocks"}};
  for (const auto& [View, Prefix] : Views) {
    Add(View->SurfaceBorders(), Prefix + "_SurfaceEdge", Plan.SurfaceBorderColor());
    Add(View->Contours(), Prefix + "_Contours", View->Color());
    if (Plan.AdditionalCurves().Count() > 0) Add(View->AdditionalCurves(), Prefix + "_Curves", View->Color());
    if (Plan.ContourText()) Add(View->ContoursText(), Prefix + "_ContourText", View->Color());
    if (Plan.Grid()) Add(View->Grid().Representation(), Prefix + "_Grid", Plan.GridColor());
  }
  if (Plan.Border()) Add(Plan.OutlineBorder().BorderLines(), "Border", clWhite);
  return Result;
}

void ExpectSame(const std::vector<TWrittenPolyline>& Written, const std::vector<TWrittenPolyline>& Wanted) {
  ASSERT_EQ(Written.size(), Wanted.size());
  for (size_t I = 0; I < Written.size(); ++I) {
    SCOPED_TRACE(I);
    EXPECT_EQ(Written[I].Layer, Wanted[I].Layer);
    EXPECT_EQ(Written[I].Color, Wanted[I].Color);
    ASSERT_EQ(Written[I].Points.size(), Wanted[I].Points.size());
    for (size_t J = 0; J < Written[I].Points.size(); ++J) {
      EXPECT_NEAR(Written[I].Points[J].X, Wanted[I].Points[J].X, 1e-12);
      EXPECT_NEAR(Written[I].Points[J].Y, Wanted[I].Points[J].Y, 1e-12);
    }
  }
}

std::vector<std::string> LayersInOrder(const std::vector<TWrittenPolyline>& Lines) {
  std::vector<std::string> Result;
  for (const TWrittenPolyline& L : Lines)
    if (Result.empty() || Result.back() != L.Layer) Result.push_back(L.Layer);
  return Result;
}

TEST_F(LinesPlanDxf, APlanNeverDrawnWritesItsOutlinesAndContoursOnly) {
  Plan.SetGrid(false);
  Plan.SetBorder(false);
  Plan.SetContourText(false);
  const std::vector<TDxfEntity> Entities = Saved();
  const std::string Text = ReadFile(PathOf("plan.dxf"));
  const std::string Head = "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n", Tail = "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
  ASSERT_GT(Text.size(), Head.size() + Tail.size());
  EXPECT_EQ(Text.substr(0, Head.size()), Head);
  EXPECT_EQ(Text.substr(Text.size() - Tail.size()), Tail);
  const std::vector<TWrittenPolyline> Lines = Polylines(Entities);
  EXPECT_EQ(LayersInOrder(Lines),
            (std::vector<std::string>{"Stations_SurfaceEdge", "Stations_Contours", "Waterlines_SurfaceEdge",
                                      "Waterlines_Contours", "Buttocks_SurfaceEdge", "Buttocks_Contours"}));
  ExpectSame(Lines, Expected(Plan));
  // The file holds the drawing, not empty layers: three sections, two waterlines and two
  // buttocks, in the view colours (green 3, blue 5, red 1).
  std::map<std::string, int> Count, Color;
  for (const TWrittenPolyline& L : Lines) ++Count[L.Layer], Color[L.Layer] = L.Color;
  EXPECT_EQ(Count["Stations_Contours"], 3);
  EXPECT_EQ(Count["Waterlines_Contours"], 2);
  EXPECT_EQ(Count["Buttocks_Contours"], 2);
  EXPECT_EQ(Count["Waterlines_SurfaceEdge"], 4);
  EXPECT_EQ(Color["Stations_Contours"], 3);
  EXPECT_EQ(Color["Waterlines_Contours"], 5);
  EXPECT_EQ(Color["Buttocks_Contours"], 1);
  EXPECT_EQ(Color["Stations_SurfaceEdge"], 7);
  // Measured on the sheet: the waterline at z = 2 of the vee y = 0.75 z is the line y = 1.5 from
  // x = 0 to 12 in the plan view (offset 0).
  bool Found = false;
  for (const TWrittenPolyline& L : Lines)
    if (L.Layer == "Waterlines_Contours" && std::abs(L.Points.front().Y - 1.5) < 1e-9) {
      Found = true;
      for (const TMVector& P : L.Points) EXPECT_NEAR(P.Y, 1.5, 1e-9);
      EXPECT_NEAR(std::min(L.Points.front().X, L.Points.back().X), 0, 1e-9);
      EXPECT_NEAR(std::max(L.Points.front().X, L.Points.back().X), 12, 1e-9);
    }
  EXPECT_TRUE(Found);
}

TEST_F(LinesPlanDxf, AChangedPlanIsWrittenAsItNowStands) {
  Plan.SetGrid(false);
  RecordingGraphics View;
  Plan.Draw(View);
  Plan.Stations().AddContour(ccX, 3);
  const std::vector<TWrittenPolyline> Lines = Polylines(Saved());
  int Sections = 0;
  for (const TWrittenPolyline& L : Lines) Sections += L.Layer == "Stations_Contours";
  EXPECT_EQ(Sections, 4);
  ExpectSame(Lines, Expected(Plan));
}

TEST_F(LinesPlanDxf, EveryLayerIsWrittenWhenItsPartIsOn) {
  Plan.SetContourText(true);
  Plan.SetBorder(true);
  Plan.SetInformationBox(true);
  auto Curve = std::make_unique<TPolyline>();
  Curve->Add(2, 0.5, 0.5);
  Curve->Add(4, 0.6, 0.8);
  Plan.AdditionalCurves().Add(std::move(Curve));
  Plan.AdditionalCurves().Add(std::make_unique<TPolyline>()); // an empty curve
  const std::vector<TDxfEntity> Entities = Saved();
  const std::vector<TWrittenPolyline> Lines = Polylines(Entities);
  std::vector<std::string> Layers;
  for (const char* Prefix : {"Stations", "Waterlines", "Buttocks"})
    for (const char* Suffix : {"_SurfaceEdge", "_Contours", "_Curves", "_ContourText", "_Grid"})
      Layers.push_back(std::string(Prefix) + Suffix);
  Layers.push_back("Border");
  EXPECT_EQ(LayersInOrder(Lines), Layers);
  ExpectSame(Lines, Expected(Plan));
  EXPECT_EQ(Lines.back().Color, 7);
  // The empty curve (whole in the plan view) is a POLYLINE header followed by its SEQEND.
  bool Empty = false;
  for (size_t I = 0; I + 1 < Entities.size(); ++I)
    Empty |= Entities[I].Name == "POLYLINE" && Entities[I].Value(8) == "Waterlines_Curves" &&
             Entities[I + 1].Name == "SEQEND";
  EXPECT_TRUE(Empty);
}

TEST_F(LinesPlanDxf, AFileThatCannotBeCreatedRaises) {
  EXPECT_THROW(Plan.SaveToDxf((Folder / "missing" / "plan.dxf").string()), EInOutError);
}

// Writes a plan with every part on, and the polyline count of each layer, for the independent
// DXF reader of the peer test. Runs only when the peer test names the folder.
TEST_F(LinesPlanDxf, PeerFile) {
  const char* Out = std::getenv("HULVANE_LINESPLAN_PEER_DIR");
  if (Out == nullptr) GTEST_SKIP() << "written only for the peer test";
  Plan.SetContourText(true);
  Plan.SetBorder(true);
  Plan.SetInformationBox(true);
  auto Curve = std::make_unique<TPolyline>();
  Curve->Add(2, 0.5, 0.5);
  Curve->Add(9, 0.6, 0.8);
  Plan.AdditionalCurves().Add(std::move(Curve));
  Plan.SaveToDxf((fs::path(Out) / "linesplan.dxf").string());
  std::map<std::string, int> Count;
  for (const TWrittenPolyline& L : Expected(Plan)) ++Count[L.Layer];
  std::ofstream F(fs::path(Out) / "linesplan.layers");
  for (const auto& [Layer, N] : Count) F << Layer << "=" << N << "\n";
}

} // namespace
} // namespace hulvane

namespace hulvane {
namespace {

// Writes a hull surface as IGES and the points of the lines plan's sections, waterlines and
// buttocks cut from it, for the peer test in which OpenCASCADE measures the points against the
// surface it reads. Runs only when the peer test names the folder.
TEST(LinesPlanSections, PeerFiles) {
  const char* Out = std::getenv("HULVANE_LINESPLAN_SECTIONS_DIR");
  if (Out == nullptr) GTEST_SKIP() << "written only for the peer test";
  // A one-span patch over X 0 to 12, Y 0 to 3, a gentle camber in Z.
  TBSplineSurface Surface(4, 4);
  const double Z[4][4] = {{0, 0.143828, 0.252441, 0.299248},
                          {0.252441, 0.299248, 0.272789, 0.179542},
                          {0.272789, 0.179542, 0.042336, -0.105235},
                          {0.042336, -0.105235, -0.227041, -0.293259}};
  for (int I = 0; I < 4; ++I)
    for (int J = 0; J < 4; ++J) Surface.GetPoint(I, J)->Assign(TMVector{4.0 * I, 1.0 * J, Z[I][J]});
  Surface.CalcKnots();
  TIGESFile File;
  File.AddEntity(Surface);
  File.SaveToFile((fs::path(Out) / "surface.igs").string());
  TLinesPlan Plan;
  Plan.Add(&Surface);
  for (double X : {1.0, 3.0, 6.0, 9.0, 11.0}) Plan.Stations().AddContour(ccX, X);
  for (double Y : {0.5, 1.5, 2.5}) Plan.Stations().AddContour(ccY, Y);
  for (double H : {-0.1, 0.1, 0.2}) Plan.Stations().AddContour(ccZ, H);
  Plan.Update();
  std::ofstream Points(fs::path(Out) / "sections.txt");
  Points.precision(12);
  int Written = 0;
  const TLinesPlanSurface& S = Plan.GetSurface(0);
  for (const TPolylineList* Family : {&S.XContours(), &S.YContours(), &S.ZContours()})
    for (int L = 0; L < Family->Count(); ++L) {
      const TPolyline& Line = *Family->GetPolyline(L);
      for (int K = 0; K < Line.Count(); ++K, ++Written)
        Points << Line.GetPoint(K)->X << " " << Line.GetPoint(K)->Y << " " << Line.GetPoint(K)->Z << "\n";
    }
  EXPECT_GT(Written, 30);
  // The plan's own DXF file, and where each view stands on the drawing, for the peer that reads
  // the file's contours back into the model.
  Plan.SaveToDxf((fs::path(Out) / "plan.dxf").string());
  std::ofstream Placement(fs::path(Out) / "placement.txt");
  Placement.precision(17);
  const auto Place = [&Placement](const char* AName, const TLinesPlanView& AView, bool AFlip) {
    Placement << AName << " " << AView.Offset().X << " " << AView.Offset().Y << " " << (AFlip ? 1 : 0) << "\n";
  };
  Place("Stations", Plan.BodyPlan(), false);
  Place("Waterlines", Plan.PlanView(), Plan.FlipWaterLines());
  Place("Buttocks", Plan.Profile(), false);
  Placement << "X 1 3 6 9 11\nY 0.5 1.5 2.5\nZ -0.1 0.1 0.2\n";
}

} // namespace
} // namespace hulvane
