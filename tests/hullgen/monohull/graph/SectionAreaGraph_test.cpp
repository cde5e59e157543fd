// Compiled on its own: the chart's marker names clash with the network's plane-type names.
#include "hullgen/monohull/SectionAreaGraph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "controls/ZtGraph.h"
#include "hydrostatics/SectionsSummary.h"

namespace hulvane {
enum TCNMonohullInitialSizingOutput : uint8_t;
}
// In the sizing entity's test: a default sizing at that level fills the graph.
void MonohullSizingFillsGraph(hulvane::TZtGraphModel& AGraph, hulvane::TCNMonohullInitialSizingOutput ALevel);

namespace {

using namespace hulvane;

class SectionAreaGraphLine : public TSectionAreaFunction {
public:
  double MinX() const override { return 0; }
  double MaxX() const override { return 80; }
  double Area(double X) const override { return X / 10; }
};

class SectionAreaGraphTest : public ::testing::Test {
protected:
  ~SectionAreaGraphTest() override { SectionAreaPlotHooks() = {}; }

  TSectionAreaGraphData Data() {
    TSectionAreaGraphData D;
    D.Model = &Line;
    D.Nominal = {{10, 1}, {20, 2.5}, {30, 3}};
    D.Generated = {{10, 0.9}, {20, 2.4}, {30, 3.1}};
    D.Calculated = [this] {
      ++Asked;
      return TSectionsSummary();
    };
    return D;
  }

  // Stand-ins of the analyses' plotting: the named series made anew with the colour.
  void InstallStandIns() {
    SectionAreaPlotHooks().PlotFunction = [](const TSectionAreaFunction& F, const std::string& AName, TColor AColor,
                                             TZtGraphModel& AGraph) {
      AGraph.Series().Delete(AName);
      TZtSeries* S = AGraph.Series().Add(AName);
      for (double X = F.MinX(); X <= F.MaxX(); X += 10) S->Add(X, F.Area(X));
      S->SetColor(AColor);
      return S;
    };
    SectionAreaPlotHooks().PlotSummary = [](const TSectionsSummary&, const std::string& AName, TColor AColor,
                                            TZtGraphModel& AGraph) {
      AGraph.Series().Delete(AName);
      TZtSeries* S = AGraph.Series().Add(AName);
      S->Add(0, 0);
      S->SetColor(AColor);
      return S;
    };
  }

  SectionAreaGraphLine Line;
  int Asked = 0;
  TZtGraphModel Graph;
};

TEST_F(SectionAreaGraphTest, TheFourSeriesWithTheirColoursAndMarkers) {
  InstallStandIns();
  Graph.SetShowLegend(false);
  int Repaints = 0;
  Graph.OnInvalidate = [&Repaints] { ++Repaints; };
  FillSectionAreaGraph(Data(), Graph);
  EXPECT_TRUE(Graph.ShowLegend());
  EXPECT_GT(Repaints, 0);
  EXPECT_EQ(1, Asked);
  TZtSeriesList& L = Graph.Series();
  ASSERT_EQ(4, L.Count());
  TZtSeries* Model = L.GetSeriesByName("Section Area Model");
  TZtSeries* Nominal = L.GetSeriesByName("Nominal Section Area");
  TZtSeries* Generated = L.GetSeriesByName("Section Area Generated");
  TZtSeries* Calculated = L.GetSeriesByName("Calculated Section Area");
  ASSERT_TRUE(Model && Nominal && Generated && Calculated);
  EXPECT_EQ(TColor(0xFF0000), Model->Color());
  EXPECT_EQ(9, Model->Count());
  EXPECT_EQ(clBlack, Nominal->Color());
  EXPECT_EQ(ptSquare, Nominal->PointType());
  EXPECT_EQ(TColor(0x0000FF), Generated->Color());
  EXPECT_EQ(ptCircle, Generated->PointType());
  EXPECT_EQ(TColor(0x008000), Calculated->Color());
  ASSERT_EQ(3, Nominal->Count());
  EXPECT_DOUBLE_EQ(20, Nominal->GetPoint(1)->X());
  EXPECT_DOUBLE_EQ(2.5, Nominal->GetPoint(1)->Y());
  EXPECT_DOUBLE_EQ(3.1, Generated->GetPoint(2)->Y());
  EXPECT_FALSE(L.Updating());

  // A second fill replaces the points instead of adding to them.
  FillSectionAreaGraph(Data(), Graph);
  EXPECT_EQ(4, L.Count());
  EXPECT_EQ(3, L.GetSeriesByName("Nominal Section Area")->Count());
}

TEST_F(SectionAreaGraphTest, WithoutPlottingOrACurveTheCurvesAreLeftOut) {
  // Without the analyses' plotting the designed and the calculated curves are left out.
  FillSectionAreaGraph(Data(), Graph);
  ASSERT_EQ(2, Graph.Series().Count());
  EXPECT_EQ("Nominal Section Area", Graph.Series().GetSeries(0)->Name());
  EXPECT_EQ("Section Area Generated", Graph.Series().GetSeries(1)->Name());
  EXPECT_EQ(0, Asked);

  // A model series left from an earlier fill goes when the generator has no curve any more.
  InstallStandIns();
  FillSectionAreaGraph(Data(), Graph);
  ASSERT_EQ(4, Graph.Series().Count());
  TSectionAreaGraphData NoCurve = Data();
  NoCurve.Model = nullptr;
  FillSectionAreaGraph(NoCurve, Graph);
  EXPECT_EQ(3, Graph.Series().Count());
  EXPECT_EQ(nullptr, Graph.Series().GetSeriesByName("Section Area Model"));
}

TEST_F(SectionAreaGraphTest, AMonohullSizingPlotsOnlyAtTheHullFormLevel) {
  InstallStandIns();
  const auto Level = [](int I) { return static_cast<TCNMonohullInitialSizingOutput>(I); };
  // Below the hull form whatever the graph held goes.
  for (int I : {0, 1}) {
    Graph.Series().Add("Left over")->Add(1, 1);
    MonohullSizingFillsGraph(Graph, Level(I));
    EXPECT_EQ(0, Graph.Series().Count()) << I;
  }
  MonohullSizingFillsGraph(Graph, Level(2));
  for (const char* Name : {"Section Area Model", "Nominal Section Area", "Section Area Generated", "Calculated Section Area"})
    EXPECT_NE(nullptr, Graph.Series().GetSeriesByName(Name)) << Name;
  // The designed curve's largest area is the midship section of the default ship (length 120,
  // B = L / 7.6, T = B / 1.34 / 1.7): a full section with a bilge, a little less than B x T.
  const double B = 120 / 7.6, T = B / 1.34 / 1.7;
  TZtSeries* Model = Graph.Series().GetSeriesByName("Section Area Model");
  ASSERT_NE(nullptr, Model);
  double Largest = 0;
  for (int I = 0; I < Model->Count(); ++I) Largest = std::max(Largest, Model->GetPoint(I)->Y());
  EXPECT_GT(Largest, 0.9 * B * T);
  EXPECT_LT(Largest, B * T);
}

} // namespace
