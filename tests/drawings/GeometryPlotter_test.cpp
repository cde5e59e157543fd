// Printing at scale: the scale text read and written, model lengths measured on paper against
// the ratio and the unit's millimetres, scaling to fit (also of entities flat in the projection),
// the landscape turn on paper, and which entities get pages.
#include <gtest/gtest.h>

#include <cmath>

#include "drawings/GLinesPlan.h"
#include "drawings/GeometryPlotter.h"
#include "PageMetricsFixture.h"
#include "entities/curves/GeoBox.h"
#include "entities/curves/GeoPline.h"
#include "foundation/Exception.h"
#include "model/GeometryClasses.h"
#include "model/document/GeometryInterface.h"
#include "support/RecordingGraphics.h"

namespace hulvane {
namespace {

TPrinterPageMetrics A4() { return testing::A4Sheet(600); }

double Distance(const TMVector& A, const TMVector& B) { return std::hypot(A.X - B.X, A.Y - B.Y); }

class ScalePlotting : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterGeometryClass(GeoBoxClass());
    RegisterGeometryClass(GeoPlineClass());
    RegisterLinesPlanClasses();
  }
  TGeometry* AddBox(double L, double B, double T) {
    auto Box = std::make_unique<TGeoBox>();
    Box->Box().SetBox(L, B, T, L / 2, 0, T / 2);
    return Doc.Add(std::move(Box));
  }
  TGeometry* AddLine(const TMVector& A, const TMVector& B) {
    auto Line = std::make_unique<TGeoPline>();
    Line->Polyline().Add(A.X, A.Y, A.Z);
    Line->Polyline().Add(B.X, B.Y, B.Z);
    return Doc.Add(std::move(Line));
  }
  TGeometryInterface Doc;
  TGeometryPlotter Plotter{A4()};
};

TEST_F(ScalePlotting, ScaleTextsReadBackAndRefusalsKeepTheFactor) {
  struct Case {
    const char* Text;
    double Factor;
    const char* ReadBack;
  };
  for (const Case& C : {Case{"1:50", 0.02, "1:50"}, Case{"2:1", 2, "2:1"}, Case{"1:1", 1, "1:1"},
                        Case{"1:2.5", 0.4, "1:2.5"}, Case{" 3 : 1 ", 3, "3:1"}}) {
    TGeometryPage Page(&Plotter);
    Page.SetScaleFactorStr(C.Text);
    EXPECT_DOUBLE_EQ(Page.UnitsScaleFactor(), C.Factor) << C.Text;
    EXPECT_EQ(Page.ScaleFactorStr(), C.ReadBack) << C.Text;
  }
  struct Refusal {
    const char* Text;
    const char* Message;
  };
  const char* Format = "Scale Factor should be in the format \"number:number\"";
  const char* Range = "Both numbers in the scale factor should be 1 or greater";
  for (const Refusal& R : {Refusal{"0.5:1", Range}, Refusal{"1:0.5", Range}, Refusal{"50", Format},
                           Refusal{"x:y", Format}, Refusal{"1:", Format}, Refusal{"", Format}}) {
    TGeometryPage Page(&Plotter);
    Page.SetScaleFactorStr("1:20");
    try {
      Page.SetScaleFactorStr(R.Text);
      ADD_FAILURE() << "accepted " << R.Text;
    } catch (const Exception& E) {
      EXPECT_EQ(E.Message(), R.Message) << R.Text;
    }
    EXPECT_DOUBLE_EQ(Page.UnitsScaleFactor(), 0.05) << R.Text;
  }
}

TEST_F(ScalePlotting, DesignUnitsAreTheirMillimetres) {
  const std::pair<TDesignUnits, double> Cases[] = {{duMetres, 1000},
                                                   {duCentimetres, 10},
                                                   {duMilliMetres, 1},
                                                   {duFeet, 304.799999536704},
                                                   {duInches, 25.399999961392}};
  for (const auto& [Units, Millimetres] : Cases) EXPECT_EQ(MillimetresPerDesignUnit(Units), Millimetres);
}

TEST_F(ScalePlotting, AHullAtFiftyToOneSpansItsLengthOverFiftyOnPaper) {
  struct Case {
    double Length;
    TDesignUnits Units;
    const char* Scale;
    double Millimetres; // worked by hand: length x unit / ratio
  };
  const Case Cases[] = {{10, duMetres, "1:50", 200}, {25, duMetres, "1:200", 125}, {10, duFeet, "1:50", 60.96},
                        {40, duInches, "1:4", 254}};
  for (const Case& C : Cases) {
    TGeometryInterface Document;
    auto Box = std::make_unique<TGeoBox>();
    Box->Box().SetBox(C.Length, 3, 2, C.Length / 2, 0, 1);
    Document.Add(std::move(Box));
    TGeometryPlotter P(A4());
    P.SetDesignUnits(C.Units);
    P.AddGeometry(Document, pgSinglePage);
    ASSERT_EQ(P.Count(), 1);
    TGeometryPage& Page = *P.ActivePage();
    Page.SetScaleFactorStr(C.Scale);
    const TMVector Bow = Page.PagePoint({C.Length, 0, 1}, true), Stern = Page.PagePoint({0, 0, 1}, true);
    EXPECT_NEAR(Distance(Bow, Stern), C.Millimetres, 1e-6) << C.Length << " " << C.Scale;
    // Portrait: the length runs across the sheet, centred on the printable area.
    EXPECT_NEAR((Bow.X + Stern.X) / 2, 100, 1e-9);
    EXPECT_NEAR(Bow.Y, 143.5, 1e-9);
    // Landscape on paper: turned by 90 degrees, the length runs up the sheet.
    Page.SetPageOrientation(ppLandscape);
    const TMVector TurnedBow = Page.PagePoint({C.Length, 0, 1}, true);
    const TMVector TurnedStern = Page.PagePoint({0, 0, 1}, true);
    EXPECT_NEAR(TurnedBow.X, TurnedStern.X, 1e-9);
    EXPECT_NEAR(TurnedBow.Y - TurnedStern.Y, C.Millimetres, 1e-6);
  }
}

TEST_F(ScalePlotting, ScaleToFitKeepsSlackAndRecentres) {
  struct Case {
    double L, B, T;
    TGeometryModelOrientation Orientation;
    TPlotterPageOrientation Paper;
    double Scale; // the limiting axis: printable size over extent, less 0.1 per cent
  };
  const Case Cases[] = {
      {10, 3, 2, moXY, ppPortrait, 200.0 / 10 * 0.999},  // length limits across
      {10, 3, 40, moYZ, ppPortrait, 287.0 / 40 * 0.999}, // height limits up
      {50, 3, 2, moXZ, ppLandscape, 287.0 / 50 * 0.999}, // landscape: 287 mm across
  };
  for (const Case& C : Cases) {
    TGeometryInterface Document;
    auto Box = std::make_unique<TGeoBox>();
    Box->Box().SetBox(C.L, C.B, C.T, 0, 0, 0);
    Document.Add(std::move(Box));
    TGeometryPlotter P(A4());
    P.AddGeometry(Document, pgSinglePage);
    TGeometryPage& Page = *P.ActivePage();
    Page.SetModelOrientation(C.Orientation);
    Page.SetPageOrientation(C.Paper);
    Page.SetScaleToFit(true);
    Page.SetPageOffset({30, -12, 0});
    EXPECT_NEAR(Page.PageScale(), C.Scale, 1e-12) << C.L << " " << C.T;
    EXPECT_EQ(Page.PageOffset().X, 0);
    EXPECT_EQ(Page.PageOffset().Y, 0);
  }
}

TEST_F(ScalePlotting, AnEntityFlatInTheProjectionFitsByItsOtherAxis) {
  // A vertical line 5 high in the body plan has no breadth: its height fits the 287 mm up.
  AddLine({0, 0, 0}, {0, 0, 5});
  Plotter.AddGeometry(Doc, pgSinglePage);
  TGeometryPage& Page = *Plotter.ActivePage();
  Page.SetModelOrientation(moYZ);
  Page.SetScaleToFit(true);
  EXPECT_NEAR(Page.PageScale(), 287.0 / 5 * 0.999, 1e-12);
  // Seen in plan it has no extent at all: the factor stays.
  Page.SetModelOrientation(moXY);
  Page.SetScaleFactorStr("1:50");
  const double Scale = Page.PageScale();
  EXPECT_TRUE(std::isfinite(Scale));
  EXPECT_DOUBLE_EQ(Scale, 1000 * 0.02);
  const TMVector P = Page.PagePoint({0, 0, 5}, true);
  EXPECT_TRUE(std::isfinite(P.X) && std::isfinite(P.Y));
}

TEST_F(ScalePlotting, DataEntitiesGetNoPage) {
  TGeometry* Hull = AddBox(10, 3, 2);
  AddBox(4, 1, 1);
  TGeoDataAssociation::FindOrAdd<TGeoLinesPlan>(Doc, *Hull);
  ASSERT_EQ(Doc.Count(), 3);
  TGeometryPlotter Multi(A4());
  Multi.AddGeometry(Doc, pgMultiPage);
  EXPECT_EQ(Multi.Count(), 2);
  TGeometryPlotter Single(A4());
  Single.AddGeometry(Doc, pgSinglePage);
  ASSERT_EQ(Single.Count(), 1);
  EXPECT_EQ(Single.GetPage(0)->Count(), 2);
  TGeometryPage Page(&Plotter);
  Page.Add(Doc.GetObject(2));
  EXPECT_EQ(Page.Count(), 0);
}

TEST_F(ScalePlotting, PageIndexStaysWithinThePages) {
  EXPECT_EQ(Plotter.PageIndex(), -1);
  EXPECT_EQ(Plotter.ActivePage(), nullptr);
  AddBox(10, 3, 2);
  AddBox(4, 1, 1);
  AddBox(2, 1, 1);
  Plotter.AddGeometry(Doc, pgMultiPage);
  for (const auto& [Asked, Got] : {std::pair{1, 1}, {7, 2}, {-3, 0}, {2, 2}}) {
    Plotter.SetPageIndex(Asked);
    EXPECT_EQ(Plotter.PageIndex(), Got) << Asked;
    EXPECT_EQ(Plotter.ActivePage(), Plotter.GetPage(Got));
  }
}

TEST_F(ScalePlotting, SettingsForAllPagesReachEveryPageOrNone) {
  AddBox(10, 3, 2);
  AddBox(4, 1, 1);
  Plotter.AddGeometry(Doc, pgMultiPage);
  EXPECT_TRUE(Plotter.SettingsForAllPages()) << "a new plotter sets every page";
  Plotter.SetSettingsForAllPages(false);
  Plotter.SetScaleFactorStr("1:10");
  EXPECT_EQ(Plotter.GetPage(0)->ScaleFactorStr(), "1:10");
  EXPECT_EQ(Plotter.GetPage(1)->ScaleFactorStr(), "1:1") << "only the active page";
  Plotter.SetSettingsForAllPages(true);
  Plotter.SetScaleFactorStr("1:25");
  EXPECT_THROW(Plotter.SetScaleFactorStr("1:0.5"), Exception);
  for (int I = 0; I < Plotter.Count(); ++I) EXPECT_EQ(Plotter.GetPage(I)->ScaleFactorStr(), "1:25");
  Plotter.SetModelOrientation(moXZ);
  for (int I = 0; I < Plotter.Count(); ++I) EXPECT_EQ(Plotter.GetPage(I)->ModelOrientation(), moXZ);
}

// The page's placement as one matrix is the placement point by point, for every projection and
// orientation, on the screen and on paper, also with an offset and scaled to fit.
TEST_F(ScalePlotting, ThePageMatrixPlacesPointsAsThePageDoes) {
  AddBox(10, 3, 2);
  AddLine({-2, 1, 0.5}, {12, -4, 3});
  Plotter.AddGeometry(Doc, pgSinglePage);
  TGeometryPage& Page = *Plotter.ActivePage();
  const TMVector Points[] = {{0, 0, 0}, {10, 1.5, 2}, {-2, 1, 0.5}, {7.25, -0.5, 1.75}};
  for (const bool Fit : {false, true})
    for (const auto Model : {moXY, moYZ, moXZ})
      for (const auto Orientation : {ppPortrait, ppLandscape})
        for (const bool OnPaper : {false, true}) {
          Page.SetScaleToFit(Fit);
          Page.SetUnitsScaleFactor(0.02);
          Page.SetModelOrientation(Model);
          Page.SetPageOrientation(Orientation);
          Page.SetPageOffset({7, -3, 0});
          const TMMatrix M = Page.PageTransformation(OnPaper);
          for (const TMVector& P : Points) {
            Page.SetPageOffset({7, -3, 0});
            const TMVector Want = Page.PagePoint(P, OnPaper);
            const TMVector Got = TransformPoint(M, P);
            EXPECT_NEAR(Got.X, Want.X, 1e-9) << Fit << Model << Orientation << OnPaper;
            EXPECT_NEAR(Got.Y, Want.Y, 1e-9) << Fit << Model << Orientation << OnPaper;
            EXPECT_NEAR(Got.Z, 0, 1e-9);
          }
        }
}

// The entities drawn through the page: a 10 m line at 1:50 is 200 mm long on the sheet, centred
// on the printable area, across a portrait sheet and up a landscape one turned on paper.
TEST_F(ScalePlotting, EntitiesAreDrawnInMillimetresOnThePage) {
  AddLine({0, 0, 0}, {10, 0, 0});
  Plotter.AddGeometry(Doc, pgSinglePage);
  Plotter.SetScaleFactorStr("1:50");
  struct Case {
    TPlotterPageOrientation Orientation;
    bool OnPaper;
    TMVector Start, End; // worked by hand on the 200 x 287 mm printable area
  };
  const Case Cases[] = {{ppPortrait, true, {0, 143.5, 0}, {200, 143.5, 0}},
                        {ppLandscape, false, {43.5, 100, 0}, {243.5, 100, 0}},
                        {ppLandscape, true, {100, 43.5, 0}, {100, 243.5, 0}}};
  for (const Case& C : Cases) {
    Plotter.SetPageOrientation(C.Orientation);
    testing::RecordingGraphics View;
    Plotter.ActivePage()->DrawEntities(View, C.OnPaper);
    // The line's own strokes (its end marks aside) run from the start to the end.
    TMaxMin Drawn;
    for (const auto& Item : View.Items)
      if (Item.What == testing::RecordingGraphics::kLine || Item.What == testing::RecordingGraphics::kStrip ||
          Item.What == testing::RecordingGraphics::kPolyline)
        for (const TMVector& P : Item.Points) Drawn.Add(P);
    EXPECT_NEAR(Drawn.MinX, std::min(C.Start.X, C.End.X), 1e-9) << C.Orientation << C.OnPaper;
    EXPECT_NEAR(Drawn.MaxX, std::max(C.Start.X, C.End.X), 1e-9) << C.Orientation << C.OnPaper;
    EXPECT_NEAR(Drawn.MinY, std::min(C.Start.Y, C.End.Y), 1e-9) << C.Orientation << C.OnPaper;
    EXPECT_NEAR(Drawn.MaxY, std::max(C.Start.Y, C.End.Y), 1e-9) << C.Orientation << C.OnPaper;
  }
}

// The sheet about the printable area, turned for a landscape page; the offset follows the
// world point dragged, and scaling to fit puts it back.
TEST_F(ScalePlotting, PageExtentsAndOffsetDrag) {
  AddBox(10, 3, 2);
  Plotter.AddGeometry(Doc, pgSinglePage);
  TGeometryPage& Page = *Plotter.ActivePage();
  const TMaxMin Portrait = Page.PageExtents();
  EXPECT_EQ(std::vector<double>({Portrait.MinX, Portrait.MinY, Portrait.MaxX, Portrait.MaxY}),
            std::vector<double>({-5, -5, 205, 292}));
  Page.SetPageOrientation(ppLandscape);
  const TMaxMin Landscape = Page.PageExtents();
  EXPECT_EQ(std::vector<double>({Landscape.MinX, Landscape.MinY, Landscape.MaxX, Landscape.MaxY}),
            std::vector<double>({-5, -5, 292, 205}));

  testing::RecordingGraphics View; // pixel = 10 x millimetres, y up
  Plotter.BeginEditOffset(View, 100, -50);
  Plotter.DoEditOffset(View, 160, -90);
  Plotter.EndEditOffset(View, 160, -90);
  EXPECT_NEAR(Page.PageOffset().X, 6, 1e-9);
  EXPECT_NEAR(Page.PageOffset().Y, 4, 1e-9);
  Plotter.BeginEditOffset(View, 0, 0);
  Plotter.DoEditOffset(View, -20, 0);
  EXPECT_NEAR(Page.PageOffset().X, 4, 1e-9) << "a second drag starts from where the first ended";
  Page.SetScaleToFit(true);
  (void)Page.PagePoint({0, 0, 0}, false);
  EXPECT_EQ(Page.PageOffset().X, 0);
  EXPECT_EQ(Page.PageOffset().Y, 0);
}

TEST_F(ScalePlotting, ScalePrintingNeedsAVisibleEntity) {
  EXPECT_FALSE(CanPrintToScale(nullptr));
  EXPECT_FALSE(CanPrintToScale(&Doc));
  Doc.Add(std::make_unique<TGeoLinesPlan>());
  EXPECT_FALSE(CanPrintToScale(&Doc)) << "settings alone print nothing";
  AddLine({0, 0, 0}, {1, 0, 0});
  EXPECT_TRUE(CanPrintToScale(&Doc));
}

} // namespace
} // namespace hulvane

namespace hulvane {
// What prints on white paper: light greys and white (the default entity colour among them) print
// black; a light colour keeps its hue at a readable darkness (luminance 100 of 255); dark colours
// print as they are.
TEST(PaperColor, LightColoursPrintDarkEnoughToRead) {
  EXPECT_EQ(PaperColor(clWhite), RGBColor(0, 0, 0));
  EXPECT_EQ(PaperColor(clSilver), RGBColor(0, 0, 0));
  EXPECT_EQ(PaperColor(RGBColor(200, 200, 210)), RGBColor(0, 0, 0));
  EXPECT_EQ(PaperColor(clBlack), clBlack);
  EXPECT_EQ(PaperColor(clBlue), clBlue);
  EXPECT_EQ(PaperColor(clRed), clRed);
  // Lime: luminance 0.587 x 255 = 149.7, scaled by 100 / 149.7 to green 170.
  EXPECT_EQ(PaperColor(clLime), RGBColor(0, 170, 0));
  // Yellow: luminance 0.886 x 255 = 225.9, each channel to 113.
  EXPECT_EQ(PaperColor(clYellow), RGBColor(113, 113, 0));
}
} // namespace hulvane
