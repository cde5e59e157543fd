// A user opens a document whose only entity is a small yacht's canoe body, selects it, and asks
// for its resistance by the Delft series from the ribbon (Analysis and Output ▸ Resistance ▸
// Delft Resistance Series): the analysis window opens with the hull's figures, the series' ranges,
// the result table and charts; each chart page is looked at, then the window is closed. The
// settings stay in the document.
#include "analysis/DelftSeries.h"
#include "analysis/GDelftSeries.h"
#include "app/ui/AnalysisWindows.h"
#include "analysis/ui/DelftSeriesForm.h"
#include "analysis/ui/ResistanceFormParts.h"
#include "app/ActionTable.h"
#include "app/EntityRegistration.h"
#include "app/HulvaneSettings.h"
#include "app/ui/EntityFrameRegistration.h"
#include "app/ui/MainForm.h"
#include "app/ui/ShellDriving.h"
#include "app/ui/ShellJourney.h"
#include "app/ui/ParameterGridDriving.h"
#include "app/ui/Viewform.h"
#include "controls/ui/ZtGraph.h"
#include "controls/ui/ZtGrid.h"
#include "controls/ui/ZtGridPrintPreview.h"
#include "controls/ui/ZtParameterGrid.h"
#include "controls/ui/ZtPrintPreview.h"
#include "controls/ui/ZtPrinting.h"
#include "hydrostatics/ZtHydro.h"
#include "foundation/PlatformServices.h"
#include "foundation/ui/QtPlatformServices.h"
#include "support/WidgetScreens.h"

#include <QPainter>
#include <QPrinterInfo>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

namespace hulvane::testing {
namespace delft_series_journey {

// A canoe body 10 m long, 3 m wide and 1.5 m deep with its ends pointed over a quarter of the
// length, as a polygon list block, at a design draught of 0.5 m.
void WriteYacht(const std::string& APath) {
  const double L = 10, Y = 1.5, D = 1.5, A = 2.5;
  const double Plan[6][2] = {{0, 0}, {A, -Y}, {L - A, -Y}, {L, 0}, {L - A, Y}, {A, Y}};
  std::ofstream F(APath);
  auto Corner = [&](int I, double Z) {
    char Text[64];
    std::snprintf(Text, sizeof Text, " %.3f %.3f %.3f", Plan[I % 6][0], Plan[I % 6][1], Z);
    return std::string(Text);
  };
  F << "[TPolygonList]\nNumberofPolygons=14\n";
  for (int I = 1; I < 5; ++I) {
    F << "3" << Corner(0, D) << Corner(I, D) << Corner(I + 1, D) << "\n";
    F << "3" << Corner(0, 0) << Corner(I + 1, 0) << Corner(I, 0) << "\n";
  }
  for (int I = 0; I < 6; ++I) F << "4" << Corner(I, 0) << Corner(I + 1, 0) << Corner(I + 1, D) << Corner(I, D) << "\n";
  F << "Name=Yacht\nDesignDraught=0.500\n";
}

// The yacht with a keel fin 1.2 m long at the root and 1.5 m deep (0.9 m²) and a rudder 0.6 m
// long and 1 m deep (0.3 m²), both triangles in the centreplane hanging from the canoe body.
void WriteYachtWithAppendages(const std::string& APath) {
  WriteYacht(APath);
  std::ofstream F(APath, std::ios::app);
  F << "\n[TPolyline]\nNumPoints=4\n 4.0 0.0 0.0\n 5.2 0.0 0.0\n 4.0 0.0 -1.5\n 4.0 0.0 0.0\nName=Fin\n";
  F << "\n[TPolyline]\nNumPoints=4\n 0.5 0.0 0.0\n 1.1 0.0 0.0\n 0.5 0.0 -1.0\n 0.5 0.0 0.0\nName=Rudder\n";
}

// The upright resistance of the yacht computed without the window or the settings entity: the
// hull's own hydrostatics at 0.5 m fed to the calculation with the keel and rudder as measured
// by hand, at the speeds in knots.
std::vector<TDelftResistance> YachtResistance(TGeometry& AHull, double AKeelDraught, double AKeelArea,
                                              double AKeelChord, double ARudderArea, double ARudderChord,
                                              const std::vector<double>& AKnots) {
  const THydrostaticsSummary H = AHull.EvaluateHydrostatics(WaterplaneAtDraught(0.5));
  TDelftSeries D;
  D.FWaterlineLength = H.Lwl;
  D.FWaterlineBreadth = H.Bwl;
  D.FDraughtCanoe = H.ImmersedDraught;
  D.FVolumeCanoe = H.Volume;
  D.FLongitudinalCentreOfBuoyancy = H.XPercent - 50;
  D.FPrismaticCoefficient = H.Cp;
  D.FWettedArea = H.WettedArea;
  D.FWaterplaneArea = H.WpArea;
  D.FDraught = AKeelDraught;
  D.FKeelArea = AKeelArea;
  D.FKeelChord = AKeelChord;
  D.FRudderArea = ARudderArea;
  D.FRudderChord = ARudderChord;
  D.FWaterDensity = 1025;
  D.FWaterViscosity = 1.19e-6;
  std::vector<double> Froudes;
  for (double V : AKnots) Froudes.push_back(V * 0.5144 / std::sqrt(H.Lwl * 9.80665));
  D.Evaluate(Froudes);
  std::vector<TDelftResistance> Result;
  for (int I = 0; I < D.Resistances().Count(); ++I) Result.push_back(D.Resistances().GetResistance(I));
  return Result;
}

// The most strongly red pixels in one column of the picture, and that column: a vertical marker
// line fills much of its column, a curve only a few pixels of each.
std::pair<int, int> RedColumn(const QImage& AImage) {
  std::pair<int, int> Best{0, -1};
  for (int X = 0; X < AImage.width(); ++X) {
    int Count = 0;
    for (int Y = 0; Y < AImage.height(); ++Y) {
      const QColor C = AImage.pixelColor(X, Y);
      if (C.red() > 200 && C.green() < 90 && C.blue() < 90) ++Count;
    }
    if (Count > Best.first) Best = {Count, X};
  }
  return Best;
}

// The first page the preview recorded, played on a white image of its proportions.
QImage PreviewPage(TZtPrintPreviewForm& AForm) {
  TZtPrintPreviewPrinter& Printer = AForm.Previewer().Printer();
  if (Printer.PageCount() == 0) return {};
  const TZtRecordedPage& Page = Printer.RecordedPage(0);
  QImage Image(800, 800 * Page.height() / std::max(1, Page.width()), QImage::Format_RGB32);
  Image.fill(Qt::white);
  QPainter Painter(&Image);
  Painter.scale(double(Image.width()) / Page.width(), double(Image.height()) / Page.height());
  Painter.drawPicture(0, 0, Page);
  return Image;
}

// The tool bar button of the action, clicked.
void ClickAction(QAction* AAction) {
  ASSERT_NE(AAction, nullptr);
  for (QObject* Object : AAction->associatedObjects())
    if (auto* Bar = qobject_cast<QToolBar*>(Object)) {
      QWidget* Button = Bar->widgetForAction(AAction);
      ASSERT_NE(Button, nullptr);
      QTest::mouseClick(Button, Qt::LeftButton, {}, Button->rect().center());
      return;
    }
  ADD_FAILURE() << "no tool bar holds " << AAction->text().toStdString();
}

// The print dialog answered with a PDF file where the system has no printer.
TEST(DelftSeriesJourney, TheRibbonOpensTheAnalysisOfTheSelectedHull) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_delft_series_journey");
  const std::filesystem::path& Folder = Shell.Folder;
  const std::string File = (Folder / "yacht.geo").string();
  WriteYacht(File);
  {
    TMainForm Main;
    TViewform* Form = StartShell(Main, File);
    ASSERT_NE(Form, nullptr);
    ASSERT_EQ(Form->Document().Count(), 1);
    // Select All, as typed.
    PressKey(Main, Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(Form->Document().NumSelected(), 1);
    Main.Actions()->UpdateActions();

    int Results = 0;
    double FirstSpeed = 0;
    std::string Validation;
    std::vector<std::string> ChartTitles;
    std::vector<int> Points;
    TModalAnswers Answers;
    Answers.Then([&](QWidget& ADialog) {
      auto* Window = dynamic_cast<TDelftSeriesForm*>(&ADialog);
      if (Window == nullptr) {
        ADD_FAILURE() << "not the analysis window: " << ADialog.windowTitle().toStdString();
        QTest::keyClick(&ADialog, Qt::Key_Escape);
        return;
      }
      Results = Window->ResultsGrid->RowCount() - 1;
      FirstSpeed = GridValueToDouble(Window->ResultsGrid->GetCell(0, 1).Value());
      TZtParameterGrid& G = *Window->ParameterGrid;
      if (TZtParameterValue* Cp = G.GetValue(G.IndexOfParameterName("0.52 \xE2\x89\xA4 Cp \xE2\x89\xA4 0.60"), 0))
        Validation = Cp->ValueAsString();
      SaveScreen(Window->grab().toImage(), "delft_series_window");
      int Page = 0;
      for (const char* Caption : {"Resistance", "Heeled Resistance", "Lift Slope"}) {
        ClickTabCaption(*Window->ChartPages, Caption);
        auto* Chart = dynamic_cast<TZtGraph*>(Window->ChartPages->currentWidget());
        if (Chart != nullptr) {
          ChartTitles.push_back(Chart->Model().Title());
          Points.push_back(Chart->Model().Series().Count() > 0 ? Chart->Model().Series().GetSeries(0)->Count() : 0);
          SaveScreen(Chart->grab().toImage(), "delft_series_chart_" + std::to_string(++Page));
        }
      }
      SaveScreen(Window->ParameterGrid->grab().toImage(), "delft_series_parameters");
      SaveScreen(Window->ResultsGrid->grab().toImage(), "delft_series_results");
      QTest::mouseClick(DialogButton(ADialog, "Close"), Qt::LeftButton);
    });

    ClickRibbonPage(Main, "Analysis and Output");
    ClickRibbonMenuAction(Main, "RibbonResistanceMenu", "DelftAction");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Answers.AllUsed() && QApplication::activeModalWidget() == nullptr; },
                                20000));
    ASSERT_EQ(Answers.Seen.size(), 1u);
    EXPECT_EQ(Answers.Seen[0].Title, "Delft Series - Yacht Resistance");
    // 1 to 20 knots by 0.02 on a 10 m waterline: Fn 0.125 to 0.75 is 2.42 to 14.42 knots.
    EXPECT_EQ(Results, 601);
    EXPECT_NEAR(FirstSpeed, 2.42, 1e-9);
    EXPECT_EQ(Validation, "Exceeded (0.75)") << "a barge-like body is fuller than the series";
    EXPECT_EQ(ChartTitles, (std::vector<std::string>{"Upright Resistance vs. Speed",
                                                     "Total Resistance vs. Heel at 10.0 Knots",
                                                     "Lift Slope at 10.0 Knots"}));
    EXPECT_EQ(Points, (std::vector<int>{601, 31, 31}));
    // The settings entity stays in the document, hidden.
    TGeoDelftSeries* Settings = nullptr;
    for (int I = 0; I < Form->Document().Count(); ++I)
      if (auto* D = dynamic_cast<TGeoDelftSeries*>(Form->Document().GetObject(I))) Settings = D;
    ASSERT_NE(Settings, nullptr);
    EXPECT_EQ(Settings->AssociatedName(), "Yacht");
  }
  std::filesystem::remove_all(Folder);
}

// The user opens the yacht with its fin and rudder, picks the hull in the Entities window and
// opens the analysis. In the settings table the user types a heel speed and a speed list (a
// wrong list first, refused with its message), picks the fin as keel from the drop-down, doubles
// its area with the check box, types a keel area and takes it back with the row's reset button,
// and types the rudder's name; the results follow every edit and agree with the calculation fed
// by hand. Then the charts and the table go to the print preview, the printer set-up and the
// printer (a PDF file where the system has none).
TEST(DelftSeriesJourney, TheSettingsKeelAndRudderAreEditedAndPrintedInTheWindow) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_delft_series_edit");
  const std::filesystem::path& Folder = Shell.Folder;
  const std::string File = (Folder / "yacht.geo").string();
  WriteYachtWithAppendages(File);
  {
    TMainForm Main;
    TViewform* Form = StartShell(Main, File);
    ASSERT_NE(Form, nullptr);
    ASSERT_EQ(Form->Document().Count(), 3);
    TGeometry* Hull = Form->Document().GetObjectByName("Yacht");
    ASSERT_NE(Hull, nullptr);
    // The hull alone, clicked in the Entities window's tree.
    Form->Document().SelectNone();
    QTreeWidget* Tree = ShowEntitiesTree();
    ASSERT_NE(Tree, nullptr);
    QTreeWidgetItem* HullItem = nullptr;
    for (int C = 0; C < Tree->topLevelItemCount(); ++C)
      for (int I = 0; I < Tree->topLevelItem(C)->childCount(); ++I)
        if (Tree->topLevelItem(C)->child(I)->text(0) == "Yacht") HullItem = Tree->topLevelItem(C)->child(I);
    ASSERT_NE(HullItem, nullptr);
    if (!HullItem->parent()->isExpanded()) {
      // The class node's expand mark, clicked.
      const QRect Place = Tree->visualItemRect(HullItem->parent());
      ClickWidget(Tree->viewport(), QPoint(Place.left() - Tree->indentation() / 2, Place.center().y()));
      QTest::qWait(50);
    }
    ClickWidget(Tree->viewport(), Tree->visualItemRect(HullItem).center());
    QTest::qWait(100);
    ASSERT_EQ(Form->Document().NumSelected(), 1);
    ASSERT_TRUE(Hull->Selected());
    Main.Actions()->UpdateActions();

    struct TSeen {
      std::vector<double> Knots, RTotal, RfKeel, RfRudder;
      double KeelArea = -1, KeelChord = -1, KeelDraught = -1, RudderArea = -1, RudderChord = -1;
      std::string KeelName, Speeds;
      bool DoubleGrey = false, DoubleSelectable = false, AreaHinted = false;
    };
    TSeen AfterSpeeds, AfterFin, AfterDouble, AfterTypedArea, AfterReset, AfterRudder;
    std::string HeeledTitle, SpeedsError;
    bool CbBold = true, CbSelectable = true, HeelBold = false, ResetShown = false;
    bool DoubleRefusedWithoutKeel = false;
    int MarkerColumn = -1, MarkerPixels = 0, ChartHeight = 0, HeelSpeedColumn = -1;
    int PreviewPages = 0, PreviewRed = -1, GridPreviewPages = 0, MarkerBackAfterPreview = 0;
    std::string PreviewCaption, GridPreviewCaption;
    const std::string ChartPdf = (Folder / "chart.pdf").string();
    const std::string GridPdf = (Folder / "grid.pdf").string();
    TModalAnswers Answers;
    const auto Look = [](TDelftSeriesForm& W, TGeoDelftSeries& E, TSeen& S) {
      S = {};
      for (int32_t R = 1; R < W.ResultsGrid->RowCount(); ++R) {
        S.Knots.push_back(GridValueToDouble(W.ResultsGrid->GetCell(0, R).Value()));
        S.RfKeel.push_back(GridValueToDouble(W.ResultsGrid->GetCell(5, R).Value()));
        S.RfRudder.push_back(GridValueToDouble(W.ResultsGrid->GetCell(6, R).Value()));
        S.RTotal.push_back(GridValueToDouble(W.ResultsGrid->GetCell(9, R).Value()));
      }
      TZtParameterGrid& G = *W.ParameterGrid;
      const auto Value = [&](const char* AName) { return G.GetValue(G.IndexOfParameterName(AName), 0); };
      S.KeelName = Value("Keel Representation")->ValueAsString();
      S.Speeds = Value("Speeds")->ValueAsString();
      S.KeelArea = E.KeelArea();
      S.KeelChord = E.KeelMeanChord();
      S.KeelDraught = E.KeelDraught();
      S.RudderArea = E.RudderArea();
      S.RudderChord = E.RudderMeanChord();
      S.DoubleGrey = Value("Double Calculated Keel Area")->TextColor() == clGrayText;
      S.AreaHinted = (Value("Keel Surface Area")->Hints() & ParameterHint(phOverride)) != 0;
      // A click on the doubling row: taken only when the row is open.
      const int32_t Before = G.SelectedRow();
      const int32_t Row = ParameterRow(G, "Double Calculated Keel Area");
      const TZtPixelRect Cell = G.CellRect(Row, 0);
      // The left part of the cell: the check box sits at its right end.
      QTest::mouseClick(G.viewport(), Qt::LeftButton, {}, QPoint(Cell.Left + 8, (Cell.Top + Cell.Bottom) / 2));
      QTest::qWait(20);
      S.DoubleSelectable = G.SelectedRow() == Row && Before != Row;
    };
    Answers.Then([&](QWidget& ADialog) {
      auto* Window = dynamic_cast<TDelftSeriesForm*>(&ADialog);
      TGeoDelftSeries* E = nullptr;
      for (int I = 0; I < Form->Document().Count(); ++I)
        if (auto* D = dynamic_cast<TGeoDelftSeries*>(Form->Document().GetObject(I))) E = D;
      if (Window == nullptr || E == nullptr) {
        ADD_FAILURE() << "not the analysis window: " << ADialog.windowTitle().toStdString();
        QTest::keyClick(&ADialog, Qt::Key_Escape);
        return;
      }
      TZtParameterGrid& G = *Window->ParameterGrid;
      const auto Value = [&](const char* AName) { return G.GetValue(G.IndexOfParameterName(AName), 0); };
      CbBold = (Value("Cb")->FontStyle() & (1u << fsBold)) != 0;
      HeelBold = (Value("Heel Speed")->FontStyle() & (1u << fsBold)) != 0;
      // A shown figure is no setting: a click on it selects nothing.
      ClickParameterRow(G, ParameterRow(G, "Design Draught"));
      ClickParameterRow(G, ParameterRow(G, "Cb"));
      CbSelectable = G.SelectedRow() == ParameterRow(G, "Cb");

      TypeParameter(G, "Heel Speed", "8");
      HeeledTitle = Window->HeeledResistanceChart->Model().Title();
      // A list the series cannot read is refused with its message; the speeds stay.
      Answers.Then(PressButton("OK"));
      TypeParameter(G, "Speeds", "(2,x,1)");
      TypeParameter(G, "Speeds", "(2,12,1)");
      Look(*Window, *E, AfterSpeeds);
      DoubleRefusedWithoutKeel = !AfterSpeeds.DoubleSelectable;

      ClickTabCaption(*Window->ChartPages, "Resistance");
      QTest::qWait(60);
      const QImage Chart = Window->ResistanceChart->grab().toImage();
      SaveScreen(Chart, "delft_series_heel_marker");
      std::tie(MarkerPixels, MarkerColumn) = RedColumn(Chart);
      ChartHeight = Chart.height();
      const TZtGraphModel& M = Window->ResistanceChart->Model();
      HeelSpeedColumn = M.ClientPoint(8, M.YAxis().Min()).X;

      ChooseParameterItem(G, "Keel Representation", "Fin");
      Look(*Window, *E, AfterFin);
      // The doubling row is open now; a space toggles its box.
      PickParameter(G, "Double Calculated Keel Area");
      QTest::keyClick(&G, Qt::Key_Space);
      QTest::qWait(30);
      Look(*Window, *E, AfterDouble);
      SaveScreen(G.grab().toImage(), "delft_series_keel_doubled");

      TypeParameter(G, "Keel Surface Area", "2.4");
      Look(*Window, *E, AfterTypedArea);
      PickParameter(G, "Keel Surface Area");
      QTest::qWait(60); // the cell's button is placed when the grid paints
      SaveScreen(G.grab().toImage(), "delft_series_keel_area_typed");
      ResetShown = G.CellButton().isVisible();
      if (ResetShown) QTest::mouseClick(&G.CellButton(), Qt::LeftButton);
      Look(*Window, *E, AfterReset);

      TypeParameter(G, "Rudder Representation", "Rudder");
      Look(*Window, *E, AfterRudder);
      SaveScreen(Window->grab().toImage(), "delft_series_window_edited");

      // The upright chart in the print preview: on paper without the heel-speed marker.
      Answers.Then([&](QWidget& APreview) {
        if (auto* Preview = dynamic_cast<TZtPrintPreviewForm*>(&APreview)) {
          PreviewCaption = Preview->windowTitle().toStdString();
          PreviewPages = Preview->Previewer().PageCount();
          const QImage Page = PreviewPage(*Preview);
          SaveScreen(Page, "delft_series_chart_printed");
          SaveScreen(Preview->grab().toImage(), "delft_series_chart_preview");
          PreviewRed = RedColumn(Page).first;
        }
        QTest::keyClick(&APreview, Qt::Key_Escape);
      });
      ClickAction(Window->Output->PrintPreviewAction);
      QTest::qWait(60);
      MarkerBackAfterPreview = RedColumn(Window->ResistanceChart->grab().toImage()).first;
      // The printer set-up, cancelled.
      Answers.Then(PressButton("Cancel"));
      ClickAction(Window->Output->PrintSettingsAction);
      // Printed through the print dialog.
      Answers.Then(PrintToFile(ChartPdf));
      ClickAction(Window->Output->PrintChartAction);
      // The table's preview and print.
      Answers.Then([&](QWidget& APreview) {
        if (auto* Preview = dynamic_cast<TZtGridPrintPreviewForm*>(&APreview)) {
          GridPreviewCaption = Preview->windowTitle().toStdString();
          GridPreviewPages = Preview->Previewer().PageCount();
          SaveScreen(Preview->grab().toImage(), "delft_series_grid_preview");
        }
        QTest::keyClick(&APreview, Qt::Key_Escape);
      });
      ClickAction(Window->Output->PrintGridPreviewAction);
      Answers.Then(PrintToFile(GridPdf));
      ClickAction(Window->Output->PrintGridAction);
      QTest::mouseClick(DialogButton(ADialog, "Close"), Qt::LeftButton);
    });
    ClickRibbonPage(Main, "Analysis and Output");
    ClickRibbonMenuAction(Main, "RibbonResistanceMenu", "DelftAction");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Answers.AllUsed() && QApplication::activeModalWidget() == nullptr; },
                                60000));

    EXPECT_FALSE(CbBold);
    EXPECT_FALSE(CbSelectable) << "the hull's figures only show";
    EXPECT_TRUE(HeelBold);
    EXPECT_EQ(HeeledTitle, "Total Resistance vs. Heel at 8.0 Knots");
    ASSERT_GE(Answers.Seen.size(), 2u);
    EXPECT_EQ(Answers.Seen[1].Class, "QMessageBox");
    EXPECT_FALSE(Answers.Seen[1].Text.empty());
    SaveScreen(Answers.Seen[1].Image, "delft_series_speeds_refused");
    EXPECT_EQ(AfterSpeeds.Speeds, "(2, 12, 1)");
    // 2 to 12 knots on a 10 m waterline: Fn 0.125 and over from 3 knots on.
    ASSERT_EQ(AfterSpeeds.Knots.size(), 10u);
    for (size_t I = 0; I < 10; ++I) EXPECT_NEAR(AfterSpeeds.Knots[I], 3.0 + I, 1e-9);
    EXPECT_TRUE(DoubleRefusedWithoutKeel);
    EXPECT_TRUE(AfterSpeeds.DoubleGrey);
    // The heel-speed marker: a red dashed line over most of the chart's height at 8 knots.
    EXPECT_GT(MarkerPixels, ChartHeight / 3);
    EXPECT_NEAR(MarkerColumn, HeelSpeedColumn, 2);

    // No keel or rudder: friction of the hull alone.
    const auto Compare = [](const TSeen& S, const std::vector<TDelftResistance>& Want, const char* AWhen) {
      ASSERT_EQ(S.RTotal.size(), Want.size()) << AWhen;
      for (size_t I = 0; I < Want.size(); ++I) {
        EXPECT_NEAR(S.RTotal[I], Want[I].RTotal, 0.051) << AWhen << " row " << I;
        EXPECT_NEAR(S.RfKeel[I], Want[I].RfKeel, 0.051) << AWhen << " row " << I;
        EXPECT_NEAR(S.RfRudder[I], Want[I].RfRudder, 0.051) << AWhen << " row " << I;
      }
    };
    const std::vector<double> Knots{3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    Compare(AfterSpeeds, YachtResistance(*Hull, 0.5, 0, 0, 0, 0, Knots), "without appendages");

    // The fin: 0.9 m² measured (its choice clears the doubling), 0.6 m mean chord over its 1.5 m
    // height, reaching 2 m below the 0.5 m waterline.
    EXPECT_EQ(AfterFin.KeelName, "Fin");
    EXPECT_NEAR(AfterFin.KeelArea, 0.9, 1e-9);
    EXPECT_NEAR(AfterFin.KeelChord, 0.6, 1e-9);
    EXPECT_NEAR(AfterFin.KeelDraught, 2.0, 1e-9);
    EXPECT_FALSE(AfterFin.DoubleGrey);
    EXPECT_TRUE(AfterFin.DoubleSelectable);
    Compare(AfterFin, YachtResistance(*Hull, 2.0, 0.9, 0.6, 0, 0, Knots), "with the fin");
    EXPECT_GT(AfterFin.RfKeel.back(), 0);

    EXPECT_NEAR(AfterDouble.KeelArea, 1.8, 1e-9);
    EXPECT_NEAR(AfterDouble.KeelChord, 1.2, 1e-9);
    Compare(AfterDouble, YachtResistance(*Hull, 2.0, 1.8, 1.2, 0, 0, Knots), "with the doubled fin");

    // A typed area keeps the fin; the chord follows the typed area; the doubling no longer counts.
    EXPECT_EQ(AfterTypedArea.KeelName, "Fin");
    EXPECT_NEAR(AfterTypedArea.KeelArea, 2.4, 1e-9);
    EXPECT_NEAR(AfterTypedArea.KeelChord, 1.6, 1e-9);
    EXPECT_TRUE(AfterTypedArea.AreaHinted);
    EXPECT_TRUE(AfterTypedArea.DoubleGrey);
    EXPECT_FALSE(AfterTypedArea.DoubleSelectable);
    Compare(AfterTypedArea, YachtResistance(*Hull, 2.0, 2.4, 1.6, 0, 0, Knots), "with the typed keel area");

    EXPECT_TRUE(ResetShown) << "the typed keel area's reset button";
    EXPECT_NEAR(AfterReset.KeelArea, 1.8, 1e-9) << "measured and doubled again";
    EXPECT_FALSE(AfterReset.AreaHinted);
    Compare(AfterReset, YachtResistance(*Hull, 2.0, 1.8, 1.2, 0, 0, Knots), "after the reset");

    // The rudder: 0.3 m² over 1 m, chosen by its typed name.
    EXPECT_NEAR(AfterRudder.RudderArea, 0.3, 1e-9);
    EXPECT_NEAR(AfterRudder.RudderChord, 0.3, 1e-9);
    Compare(AfterRudder, YachtResistance(*Hull, 2.0, 1.8, 1.2, 0.3, 0.3, Knots), "with the rudder");
    EXPECT_GT(AfterRudder.RfRudder.back(), 0);

    EXPECT_EQ(PreviewCaption, "Print Preview [Upright Resistance vs. Speed]");
    EXPECT_EQ(PreviewPages, 1);
    EXPECT_GT(PreviewRed, 0) << "the page shows the red series";
    EXPECT_LT(PreviewRed, 60) << "but not the heel-speed marker";
    EXPECT_GT(MarkerBackAfterPreview, ChartHeight / 3) << "the marker is back on the screen";
    EXPECT_EQ(GridPreviewCaption, "Print Preview [Delft Series - Yacht Resistance]");
    EXPECT_GE(GridPreviewPages, 1);
    if (QPrinterInfo::availablePrinters().isEmpty()) {
      ASSERT_TRUE(std::filesystem::exists(ChartPdf));
      EXPECT_GT(std::filesystem::file_size(ChartPdf), 500u);
      ASSERT_TRUE(std::filesystem::exists(GridPdf));
      EXPECT_GT(std::filesystem::file_size(GridPdf), 500u);
    }
    std::vector<std::string> Titles;
    for (const auto& Seen : Answers.Seen) Titles.push_back(Seen.Class + ": " + Seen.Title);
    ASSERT_EQ(Answers.Seen.size(), 7u) << ::testing::PrintToString(Titles);
    EXPECT_EQ(Answers.Seen[3].Class, "QPageSetupDialog");
    EXPECT_EQ(Answers.Seen[4].Class, "QPrintDialog");
    EXPECT_EQ(Answers.Seen[6].Class, "QPrintDialog");
  }
}

} // namespace delft_series_journey
} // namespace hulvane::testing
