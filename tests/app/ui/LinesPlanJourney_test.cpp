// A user opens a document holding a vee-bottomed hull, picks it in the Entities tree and asks for
// its lines plan from the ribbon (Analysis and Output ▸ Generate Lines Plan...). The window shows
// the plan; the user turns the border on, adds waterlines through the range dialog, exports the
// plan to DXF, prints it to a PDF file through the print dialog and closes the window by its title
// bar. The settings then stay in the document's hidden lines plan entity; the same plan opens
// again with them and turns its drawing into polylines of the document.
#include "app/ui/MainForm.h"

#include <QDoubleSpinBox>
#include "app/ui/ShellDriving.h"
#include "app/ui/ShellJourney.h"
#include "app/ui/Viewform.h"
#include "drawings/GLinesPlan.h"
#include "drawings/ui/LinesPlanForm.h"
#include "entities/curves/GeoPList.h"
#include "model/document/GeometryInterface.h"
#include "support/WidgetScreens.h"
#include "view3d/ui/OpenGLViewWidget.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QListWidget>
#include <QPrinterInfo>
#include <QToolBar>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace hulvane::testing {
namespace lines_plan_journey {

// The hull: a prism of length L whose section is a vee, the keel at z = 0 on the centre line and
// the deck edges at (±B/2, T). Its half-breadth at height z is z B / (2 T), whatever the x.
constexpr double L = 12, B = 4, T = 2;

void WriteVeeHull(const std::string& APath) {
  using P = std::array<double, 3>;
  std::vector<std::array<P, 3>> Faces;
  const auto Quad = [&Faces](P A, P B1, P C, P D) {
    Faces.push_back({A, B1, C});
    Faces.push_back({A, C, D});
  };
  const P K0{0, 0, 0}, K1{L, 0, 0}, Port0{0, -B / 2, T}, Port1{L, -B / 2, T}, Stb0{0, B / 2, T},
      Stb1{L, B / 2, T};
  Quad(K0, K1, Port1, Port0);
  Quad(K0, Stb0, Stb1, K1);
  Quad(Port0, Port1, Stb1, Stb0);
  Faces.push_back({Port0, Stb0, K0});
  Faces.push_back({Port1, K1, Stb1});
  std::ofstream F(APath);
  F << "[TPolygonList]\nNumberofPolygons=" << Faces.size() << "\n";
  for (const auto& Face : Faces) {
    F << 3;
    for (const P& Q : Face) F << " " << Q[0] << " " << Q[1] << " " << Q[2];
    F << "\n";
  }
  F << "Name=Vee\nDesignDraught=1.000\nMirrored=FALSE\n\n";
}

// The DXF's polylines by layer, each as its vertices' (x, y), read as group pairs by the test.
using TDxfLayers = std::map<std::string, std::vector<std::vector<std::array<double, 2>>>>;

TDxfLayers ReadDxfPolylines(const std::string& APath) {
  std::ifstream F(APath, std::ios::binary);
  std::vector<std::string> Lines;
  for (std::string Line; std::getline(F, Line);) {
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    Lines.push_back(Line);
  }
  TDxfLayers Layers;
  std::string Entity, Layer;
  std::vector<std::array<double, 2>>* Current = nullptr;
  for (size_t I = 0; I + 1 < Lines.size(); I += 2) {
    const int Code = std::stoi(Lines[I]);
    const std::string& Value = Lines[I + 1];
    if (Code == 0) {
      Entity = Value;
      if (Entity == "SEQEND") Current = nullptr;
    } else if (Code == 8 && Entity == "POLYLINE") {
      Layers[Value].emplace_back();
      Current = &Layers[Value].back();
    } else if (Code == 10 && Entity == "VERTEX" && Current != nullptr) {
      Current->push_back({std::stod(Value), 0});
    } else if (Code == 20 && Entity == "VERTEX" && Current != nullptr) {
      Current->back()[1] = std::stod(Value);
    }
  }
  return Layers;
}

struct TExtent {
  double Width = 0, Height = 0;
};

TExtent ExtentOf(const std::vector<std::array<double, 2>>& ALine) {
  double MinX = 1e300, MaxX = -1e300, MinY = 1e300, MaxY = -1e300;
  for (const auto& P : ALine) {
    MinX = std::min(MinX, P[0]);
    MaxX = std::max(MaxX, P[0]);
    MinY = std::min(MinY, P[1]);
    MaxY = std::max(MaxY, P[1]);
  }
  return {MaxX - MinX, MaxY - MinY};
}

// The entity's row in the Entities tree, clicked.
bool ClickInEntitiesTree(const QString& AStart) {
  QTreeWidget* Tree = ShowEntitiesTree();
  if (Tree == nullptr) return false;
  QTreeWidgetItem* Item = FindEntityItem(Tree, AStart);
  if (Item == nullptr) return false;
  Tree->scrollToItem(Item);
  QTest::qWait(50);
  QTest::mouseClick(Tree->viewport(), Qt::LeftButton, {}, Tree->visualItemRect(Item).center());
  QTest::qWait(200);
  return true;
}

TGeoLinesPlan* FindLinesPlan(TGeometryList& ADocument) {
  for (int I = 0; I < ADocument.Count(); ++I)
    if (auto* Plan = dynamic_cast<TGeoLinesPlan*>(ADocument.GetObject(I))) return Plan;
  return nullptr;
}

TEST(LinesPlanJourney, TheRibbonOpensTheLinesPlanOfThePickedHullWhichExportsAndPrints) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_lines_plan_journey");
  const std::filesystem::path& Folder = Shell.Folder;
  const std::string File = (Folder / "vee.geo").string();
  const std::string Dxf = (Folder / "vee_lines.dxf").string();
  const std::string Pdf = (Folder / "vee_lines.pdf").string();
  WriteVeeHull(File);
  TMainForm Main;
  TViewform* Form = StartShell(Main, File);
  ASSERT_NE(Form, nullptr);
  ASSERT_EQ(Form->Document().Count(), 1);
  ASSERT_TRUE(ClickInEntitiesTree("Vee"));
  ASSERT_EQ(Form->Document().NumSelected(), 1);
  Main.Actions()->UpdateActions();

  struct TSeenInWindow {
    bool Opened = false;
    double Reflect = 0;
    std::vector<std::string> Sections, Waterlines, Buttocks, WaterlinesAfterAdd;
    bool BorderOn = false, InformationEnabledBefore = true, InformationEnabledAfter = false;
    int CurveCount = -1;
    // The drawn extents of the three views and of the border, as the plan placed them.
    std::vector<TMaxMin> Views;
    TMaxMin Border;
  } Seen;
  TModalAnswers Answers;
  const auto Rows = [](QListWidget* AList) {
    std::vector<std::string> Result;
    for (int I = 0; I < AList->count(); ++I) Result.push_back(AList->item(I)->text().toStdString());
    return Result;
  };
  Answers.Then([&](QWidget& ADialog) {
    auto* Window = dynamic_cast<TLinesPlanForm*>(&ADialog);
    if (Window == nullptr) {
      ADD_FAILURE() << "not the lines plan window: " << ADialog.windowTitle().toStdString();
      QTest::keyClick(&ADialog, Qt::Key_Escape);
      return;
    }
    Seen.Opened = true;
    QTest::qWait(300);
    SaveScreen(Window->grab().toImage(), "lines_plan_window_opened");
    Seen.Reflect = Window->ReflectEdit->value();
    Seen.Sections = Rows(Window->Stations[TLinesPlanForm::skSections].List);
    Seen.Waterlines = Rows(Window->Stations[TLinesPlanForm::skWaterlines].List);
    Seen.Buttocks = Rows(Window->Stations[TLinesPlanForm::skButtocks].List);
    Seen.CurveCount = Window->CurveTree->topLevelItemCount();
    Seen.InformationEnabledBefore = Window->InformationBox->isEnabled();

    // The border, by a click on its box.
    QCheckBox* Border = Window->BorderBox;
    QTest::mouseClick(Border, Qt::LeftButton, {}, QPoint(8, Border->height() / 2));
    QTest::qWait(100);
    Seen.BorderOn = Window->LinesPlan().Border();
    Seen.InformationEnabledAfter = Window->InformationBox->isEnabled();
    TLinesPlan& Plan = Window->LinesPlan();
    Plan.Update();
    for (TLinesPlanView* View : {&Plan.PlanView(), &Plan.Profile(), &Plan.BodyPlan()}) {
      TMaxMin Box;
      for (const auto& Line : View->Contours()) Box.Add(Line->Size());
      Seen.Views.push_back(Box);
    }
    Seen.Border = Plan.OutlineBorder().Size();
    SaveScreen(Window->View->FrameImage(), "lines_plan_view_opened");

    // Waterlines 0.5 to 1.5 by 0.5, typed into the range dialog.
    Answers.Then([](QWidget& ARange) {
      for (const auto& [Name, Text] : {std::pair{"Edit1", "0.5"}, std::pair{"Edit2", "1.5"}, std::pair{"Edit3", "0.5"}}) {
        auto* Edit = ARange.findChild<QLineEdit*>(Name);
        if (Edit == nullptr) {
          ADD_FAILURE() << "no " << Name << " in " << ARange.windowTitle().toStdString();
          QTest::keyClick(&ARange, Qt::Key_Escape);
          return;
        }
        QTest::mouseClick(Edit, Qt::LeftButton);
        QTest::keyClick(Edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(Edit, Text);
      }
      PressButton("OK")(ARange);
    });
    QTest::mouseClick(Window->Stations[TLinesPlanForm::skWaterlines].Add, Qt::LeftButton);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return Window->Stations[TLinesPlanForm::skWaterlines].List->count() >= 3; }, 8000));
    Seen.WaterlinesAfterAdd = Rows(Window->Stations[TLinesPlanForm::skWaterlines].List);

    // Export to DXF through the save dialog.
    Answers.Then(TypeFileName(Dxf));
    ClickToolBarAction(Window->OutputBar, Window->ExportDxfAction);
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(Dxf); }, 8000));
    QTest::qWait(100);

    // Printed through the print dialog.
    Answers.Then(PrintToFile(Pdf));
    ClickToolBarAction(Window->OutputBar, Window->PrintAction);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return Answers.AllUsed() && QApplication::activeModalWidget() == Window; }, 15000));
    QTest::qWait(300);
    SaveScreen(Window->grab().toImage(), "lines_plan_window");
    SaveScreen(Window->View->FrameImage(), "lines_plan_view");
    // Closed by the title bar's button.
    Window->close();
  });
  ClickRibbonPage(Main, "Analysis and Output");
  ClickRibbonAction(Main, "LinesPlanAction");
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return Answers.AllUsed() && QApplication::activeModalWidget() == nullptr; }, 40000));
  QTest::qWait(200);
  std::vector<std::string> Titles;
  for (const auto& S : Answers.Seen) Titles.push_back(S.Class + ": " + S.Title);
  ASSERT_EQ(Answers.Seen.size(), 4u) << ::testing::PrintToString(Titles);
  EXPECT_EQ(Answers.Seen[0].Title, "Lines Plan");
  EXPECT_EQ(Answers.Seen[1].Title, "Define Waterline Positions");
  EXPECT_EQ(Answers.Seen[2].Title, "Export to DXF");
  EXPECT_EQ(Answers.Seen[3].Class, "QPrintDialog");
  SaveScreen(Answers.Seen[1].Image, "lines_plan_range_dialog");
  ASSERT_TRUE(Seen.Opened);

  // The first opening (no document stations): the reflection plane at mid-length, ten station
  // spaces over the length, the design waterline's family (four spaces from the keel up to the
  // design waterline at 1, carried on to the deck) and buttocks at fifths of the half-breadth.
  EXPECT_NEAR(Seen.Reflect, L / 2, 1e-9);
  EXPECT_EQ(Seen.Sections, (std::vector<std::string>{"0.000", "1.200", "2.400", "3.600", "4.800", "6.000", "7.200",
                                                      "8.400", "9.600", "10.800", "12.000"}));
  const std::vector<std::string> Family{"0.250", "0.500", "0.750", "1.000", "1.250", "1.500", "1.750"};
  EXPECT_EQ(Seen.Waterlines, Family);
  EXPECT_EQ(Seen.Buttocks, (std::vector<std::string>{"0.400", "0.800", "1.200", "1.600"}));
  // The three views stand apart, and the border holds the whole of each.
  ASSERT_EQ(Seen.Views.size(), 3u);
  for (size_t I = 0; I < 3; ++I) {
    const TMaxMin& A = Seen.Views[I];
    ASSERT_FALSE(A.Unassigned()) << "view " << I << " draws nothing";
    EXPECT_TRUE(A.MinX >= Seen.Border.MinX && A.MaxX <= Seen.Border.MaxX && A.MinY >= Seen.Border.MinY &&
                A.MaxY <= Seen.Border.MaxY)
        << "view " << I << " crosses the border";
    for (size_t K = I + 1; K < 3; ++K) {
      const TMaxMin& C = Seen.Views[K];
      const bool Apart = A.MaxX < C.MinX || C.MaxX < A.MinX || A.MaxY < C.MinY || C.MaxY < A.MinY;
      EXPECT_TRUE(Apart) << "views " << I << " and " << K << " overlap";
    }
  }
  EXPECT_EQ(Seen.CurveCount, 0);
  EXPECT_FALSE(Seen.InformationEnabledBefore);
  EXPECT_TRUE(Seen.BorderOn);
  EXPECT_TRUE(Seen.InformationEnabledAfter) << "the border enables the information box";
  // 0.5 to 1.5 by 0.5 are there already.
  EXPECT_EQ(Seen.WaterlinesAfterAdd, Family);

  // The DXF against the hull: each waterline is the hull's outline at its height, L long and
  // z B / T wide; the one section is the vee, B wide and T high (its half each side of the centre
  // line); every view's grid is there and the border is written.
  const TDxfLayers Layers = ReadDxfPolylines(Dxf);
  std::vector<std::string> Names;
  for (const auto& [Name, Lines] : Layers) Names.push_back(Name + " " + std::to_string(Lines.size()));
  ASSERT_EQ(Layers.count("Waterlines_Contours"), 1u) << ::testing::PrintToString(Names);
  std::vector<TExtent> Waterlines;
  for (const auto& Line : Layers.at("Waterlines_Contours")) Waterlines.push_back(ExtentOf(Line));
  std::sort(Waterlines.begin(), Waterlines.end(), [](TExtent A, TExtent C) { return A.Height < C.Height; });
  ASSERT_EQ(Waterlines.size(), Family.size()) << ::testing::PrintToString(Names);
  for (size_t I = 0; I < Waterlines.size(); ++I) {
    const double Z = 0.25 * double(I + 1);
    EXPECT_NEAR(Waterlines[I].Width, L, 1e-6) << "waterline " << Z;
    EXPECT_NEAR(Waterlines[I].Height, Z * B / T, 1e-6) << "waterline " << Z;
  }
  ASSERT_EQ(Layers.count("Stations_Contours"), 1u) << ::testing::PrintToString(Names);
  // Every section is the vee: at most B wide (its halves each side of the centre line) and T high.
  TExtent Section;
  for (const auto& Line : Layers.at("Stations_Contours")) {
    const TExtent E = ExtentOf(Line);
    EXPECT_LE(E.Width, B + 1e-6);
    Section.Width = std::max(Section.Width, E.Width);
    Section.Height = std::max(Section.Height, E.Height);
  }
  EXPECT_GE(Section.Width, B / 2 - 1e-6);
  EXPECT_NEAR(Section.Height, T, 1e-6);
  // The closed hull has no open edge, so no surface edge is drawn.
  for (const char* Layer : {"Stations_Grid", "Waterlines_Grid", "Buttocks_Grid", "Border"})
    EXPECT_EQ(Layers.count(Layer), 1u) << Layer << " in " << ::testing::PrintToString(Names);
  if (QPrinterInfo::availablePrinters().isEmpty()) {
    ASSERT_TRUE(std::filesystem::exists(Pdf));
    EXPECT_GT(std::filesystem::file_size(Pdf), 1000u);
    // The page as another reader renders it: the plan prints in dark ink on white paper.
    if (std::filesystem::exists("/usr/bin/pdftoppm")) {
      const std::string Page = (Folder / "vee_lines_page").string();
      ASSERT_EQ(std::system(("/usr/bin/pdftoppm -r 100 -gray -singlefile '" + Pdf + "' '" + Page + "'").c_str()), 0);
      std::ifstream Pgm(Page + ".pgm", std::ios::binary);
      std::string Magic;
      int Width = 0, Height = 0, Max = 0;
      Pgm >> Magic >> Width >> Height >> Max;
      Pgm.get();
      ASSERT_EQ(Magic, "P5");
      std::vector<unsigned char> Pixels(size_t(Width) * size_t(Height));
      Pgm.read(reinterpret_cast<char*>(Pixels.data()), std::streamsize(Pixels.size()));
      ASSERT_TRUE(Pgm.good());
      const auto Dark = std::count_if(Pixels.begin(), Pixels.end(), [](unsigned char P) { return P < 96; });
      const auto Paper = std::count_if(Pixels.begin(), Pixels.end(), [](unsigned char P) { return P > 240; });
      EXPECT_GT(Dark, 2000) << "the printed plan has hardly a dark pixel";
      EXPECT_GT(Paper, std::ptrdiff_t(Pixels.size() / 2)) << "the paper is not white";
    }
  }

  // Stored on close: the hidden entity bound to the hull, with what was chosen.
  TGeoLinesPlan* Plan = FindLinesPlan(Form->Document());
  ASSERT_NE(Plan, nullptr);
  EXPECT_TRUE(Plan->Initialised());
  EXPECT_TRUE(Plan->Settings().ShowBorder);
  EXPECT_NEAR(Plan->Settings().ReflectPlane, L / 2, 1e-9);
  EXPECT_EQ(Plan->Contours().ZContours().Count(), int(Family.size()));
  ASSERT_NE(Plan->Geometry(), nullptr);
  EXPECT_EQ(Plan->Geometry()->GetName(), "Vee");
  SaveScreen(Main.grab().toImage(), "lines_plan_main_window");

  // The same hull again: the plan reopens with the stored settings.
  bool ReopenedBorder = false;
  std::vector<std::string> ReopenedWaterlines;
  Answers.Then([&](QWidget& ADialog) {
    if (auto* Window = dynamic_cast<TLinesPlanForm*>(&ADialog)) {
      ReopenedBorder = Window->BorderBox->isChecked();
      ReopenedWaterlines = Rows(Window->Stations[TLinesPlanForm::skWaterlines].List);
      // The drawing as polylines of the document, which closes the window.
      ClickToolBarAction(Window->OutputBar, Window->PolylineAction);
      return;
    }
    QTest::keyClick(&ADialog, Qt::Key_Escape);
  });
  ClickRibbonAction(Main, "LinesPlanAction");
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return Answers.AllUsed() && QApplication::activeModalWidget() == nullptr; }, 20000));
  EXPECT_TRUE(ReopenedBorder);
  EXPECT_EQ(ReopenedWaterlines, Family);
  int Plans = 0;
  for (int I = 0; I < Form->Document().Count(); ++I) Plans += dynamic_cast<TGeoLinesPlan*>(Form->Document().GetObject(I)) != nullptr;
  EXPECT_EQ(Plans, 1) << "the second opening reuses the plan";
  // The polyline drawing holds what the DXF file held, line for line.
  TGeoPList* Drawing = nullptr;
  for (int I = 0; I < Form->Document().Count(); ++I)
    if (auto* Lines = dynamic_cast<TGeoPList*>(Form->Document().GetObject(I))) Drawing = Lines;
  ASSERT_NE(Drawing, nullptr) << "Polyline Lines Plan adds the drawing";
  size_t DxfLines = 0;
  for (const auto& [Name, Lines] : Layers) DxfLines += Lines.size();
  EXPECT_EQ(size_t(Drawing->PolyList().Count()), DxfLines);
}

// A generated hull: the Marlune yacht of a saved document, picked in the tree; its lines plan opens
// with the three views apart inside the border, each drawing the hull.
TEST(LinesPlanJourney, AGeneratedHullsPlanOpensWithItsViewsApartInsideTheBorder) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_lines_plan_generated");
  const std::filesystem::path File = Shell.Folder / "yacht.geo";
  std::filesystem::copy_file(std::filesystem::path(HULVANE_TEST_DATA) / "batch/document/marlune_yacht.geo", File);
  TMainForm Main;
  TViewform* Form = StartShell(Main, File.string());
  ASSERT_NE(Form, nullptr);
  ASSERT_TRUE(ClickInEntitiesTree("Yacht"));
  ASSERT_EQ(Form->Document().NumSelected(), 1);
  Main.Actions()->UpdateActions();
  std::vector<TMaxMin> Views;
  TMaxMin Border;
  int Sections = 0;
  TModalAnswers Answers;
  Answers.Then([&](QWidget& ADialog) {
    auto* Window = dynamic_cast<TLinesPlanForm*>(&ADialog);
    if (Window == nullptr) {
      QTest::keyClick(&ADialog, Qt::Key_Escape);
      return;
    }
    QTest::qWait(300);
    QCheckBox* BorderBox = Window->BorderBox;
    QTest::mouseClick(BorderBox, Qt::LeftButton, {}, QPoint(8, BorderBox->height() / 2));
    QTest::qWait(200);
    TLinesPlan& Plan = Window->LinesPlan();
    Plan.Update();
    Sections = Window->Stations[TLinesPlanForm::skSections].List->count();
    for (TLinesPlanView* View : {&Plan.PlanView(), &Plan.Profile(), &Plan.BodyPlan()}) {
      TMaxMin Box;
      for (const auto& Line : View->Contours()) Box.Add(Line->Size());
      Views.push_back(Box);
    }
    Border = Plan.OutlineBorder().Size();
    SaveScreen(Window->grab().toImage(), "lines_plan_generated_window");
    SaveScreen(Window->View->FrameImage(), "lines_plan_generated_view");
    Window->close();
  });
  ClickRibbonPage(Main, "Analysis and Output");
  ClickRibbonAction(Main, "LinesPlanAction");
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return Answers.AllUsed() && QApplication::activeModalWidget() == nullptr; }, 40000));
  EXPECT_EQ(Sections, 11);
  ASSERT_EQ(Views.size(), 3u);
  for (size_t I = 0; I < 3; ++I) {
    const TMaxMin& A = Views[I];
    ASSERT_FALSE(A.Unassigned()) << "view " << I << " draws nothing of the hull";
    EXPECT_TRUE(A.MinX >= Border.MinX && A.MaxX <= Border.MaxX && A.MinY >= Border.MinY && A.MaxY <= Border.MaxY)
        << "view " << I << " crosses the border";
    for (size_t K = I + 1; K < 3; ++K) {
      const TMaxMin& C = Views[K];
      EXPECT_TRUE(A.MaxX < C.MinX || C.MaxX < A.MinX || A.MaxY < C.MinY || C.MaxY < A.MinY)
          << "views " << I << " and " << K << " overlap";
    }
  }
}

} // namespace lines_plan_journey
} // namespace hulvane::testing
