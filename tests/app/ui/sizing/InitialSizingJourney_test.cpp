// Compiled on its own: the network headers it needs clash with the chart's in the batches.
// A user starts with an empty document, makes a monohull initial sizing from the ribbon, types a
// new length into its side panel, switches the panel to "Generate Hull Form" and saves. The
// lofted hull is measured as a designer would (sections cut through it, their underwater areas
// integrated by Simpson's rule) and compared with the volume worked out from the typed length and
// the sizing's default ratios; the saved document reopens at the hull-form level.
#include "app/ui/EntityForm.h"
#include "app/ui/MainActions.h"
#include "app/ui/MainForm.h"
#include "app/ui/ParameterGridDriving.h"
#include "app/ui/SectionAreaDockDriving.h"
#include "app/ui/SelectionForm.h"
#include "app/ui/ShellDriving.h"
#include "app/ui/ShellJourney.h"
#include "app/ui/Viewform.h"
#include "controls/ui/ZtGroupBox.h"
#include "controls/ui/ZtParameterGrid.h"
#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetCurves.h"
#include "hullgen/monohull/GCNMonohullInitialSizing.h"
#include "hullgen/monohull/MonohullFormCurves.h"
#include "hullgen/monohull/SectionOutlineArea.h"
#include "hullgen/monohull/ui/CNMonohullInitialSizingFrame.h"
#include "model/document/GeometryInterface.h"
#include "support/WidgetScreens.h"
#include "view3d/OpenGLView.h"
#include "view3d/ui/OpenGLViewWidget.h"

#include <QCheckBox>
#include <QDockWidget>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace hulvane::testing {
namespace initial_sizing_journey {

// Displacement volume of the lofted hull below ADraught over its box, by Simpson's rule over 200
// intervals of sections cut by the generator; and the waterline's aft end found by bisection.
struct THullMeasure {
  double Volume = 0;
  double AftEnd = 0;
};

THullMeasure MeasureHull(TCNMonohullGenerator& AGenerator, const TMaxMin& ABox, double ADraught, double AXMid) {
  auto Area = [&](double X) {
    std::unique_ptr<TPolyline> Section = AGenerator.GenerateSection(X);
    return Section ? ClosedSectionAreaBelow(*Section, ADraught) : 0.0;
  };
  const int Intervals = 200;
  const double H = (ABox.MaxX - ABox.MinX) / Intervals;
  THullMeasure M;
  for (int I = 0; I <= Intervals; ++I) {
    const double W = (I == 0 || I == Intervals) ? 1 : (I % 2 == 1 ? 4 : 2);
    M.Volume += W * Area(ABox.MinX + I * H);
  }
  M.Volume *= H / 3;
  const double Midship = Area(AXMid);
  double Inside = AXMid, Outside = ABox.MinX;
  for (int I = 0; I < 40; ++I) {
    const double X = (Inside + Outside) / 2;
    (Area(X) > 1e-6 * Midship ? Inside : Outside) = X;
  }
  M.AftEnd = (Inside + Outside) / 2;
  return M;
}

// How the view shows a box: the corners it leaves out (outside its client area), and the share of
// the view's width or height, the larger, that the picture of the box spans.
struct TInView {
  int Outside = 0;
  double Fill = 0;
  bool Fits() const { return Outside == 0 && Fill > 0.5; }
};

TInView BoxInView(TOpenGLView& AView, const TMaxMin& ABox) {
  TInView Result;
  const int W = AView.ClientWidth(), H = AView.ClientHeight();
  int Left = W, Right = -1, Top = H, Bottom = -1;
  for (double X : {ABox.MinX, ABox.MaxX})
    for (double Y : {ABox.MinY, ABox.MaxY})
      for (double Z : {ABox.MinZ, ABox.MaxZ}) {
        const TPoint S = AView.WorldToScreen({X, Y, Z});
        if (S.X < 0 || S.X >= W || S.Y < 0 || S.Y >= H) ++Result.Outside;
        Left = std::min(Left, S.X);
        Right = std::max(Right, S.X);
        Top = std::min(Top, S.Y);
        Bottom = std::max(Bottom, S.Y);
      }
  Result.Fill = std::max(double(Right - Left) / W, double(Bottom - Top) / H);
  return Result;
}

// The principal-dimension box of a hull of the length with the default ratios, on both sides of
// the centreline: what the basic level draws.
TMaxMin DimensionBox(double ALength) {
  const double B = ALength / 7.6, D = B / 1.34;
  TMaxMin Box;
  Box.Add(0, -B / 2, 0);
  Box.Add(ALength, B / 2, D);
  return Box;
}

// The box of what each level draws, gathered here from its own geometry: the principal-dimension
// box on both sides of the centreline (from the length and the default ratios), the form curves'
// polylines, and for the hull form also sections cut through the lofted hull every fortieth of
// its length.
TMaxMin DrawnBox(TCNMonohullInitialSizing& ANode) {
  ANode.Update();
  if (ANode.Options().Output() == soBasicDimensions) return DimensionBox(ANode.Length());
  TMaxMin Box;
  if (TCNMonohullFormCurves* Form = ANode.FormCurves())
    for (int I = 0; I < Form->Curves().Count(); ++I)
      if (TCNCurve* Curve = Form->Curves().GetCurve(I))
        for (int J = 0; J < Curve->Representation().Count(); ++J) Box.Add(*Curve->Representation().GetPoint(J));
  if (ANode.Options().Output() == soHullForm && ANode.FormGenerator() != nullptr) {
    const TMaxMin Curves = Box;
    for (int I = 0; I <= 40; ++I) {
      const double X = Curves.MinX + (Curves.MaxX - Curves.MinX) * (0.001 + 0.998 * I / 40);
      if (std::unique_ptr<TPolyline> Section = ANode.FormGenerator()->GenerateSection(X))
        for (int J = 0; J < Section->Count(); ++J) Box.Add(*Section->GetPoint(J));
    }
  }
  return Box;
}

// Ribbon ▸ Hull Generation ▸ Initial Sizing, clicked as a user does; the sizing it makes.
TGeoCNMonohullInitialSizing* SizingFromTheRibbon(TMainForm& AMain, TGeometryList& ADoc) {
  ClickRibbonPage(AMain, "Hull Generation");
  AMain.Actions()->UpdateActions();
  ClickRibbonAction(AMain, "CreateCNInitialSizing");
  QTest::qWait(300);
  return dynamic_cast<TGeoCNMonohullInitialSizing*>(ADoc.GetObjectByName("CNMonohullInitialSizing1"));
}

TEST(InitialSizingJourney, MadeFromTheRibbonSizedInItsPanelLoftedAndSaved) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_initial_sizing_journey");
  TModalAnswers Answers;
  TMainForm Main;
  TViewform* Form = StartShell(Main, {}, QSize(1260, 1000));
  ASSERT_NE(Form, nullptr);
  TGeometryList& Doc = Form->Document();
  ASSERT_EQ(Doc.Count(), 0);

  // 1. Ribbon ▸ Hull Generation ▸ Initial Sizing: generated at the outline level and selected.
  auto* Entity = SizingFromTheRibbon(Main, Doc);
  ASSERT_NE(Entity, nullptr);
  EXPECT_EQ(Entity->Sizing().Options().Output(), soOutlineGeometry);
  // Zoomed to: both ends of the hull lie inside the view.
  {
    TOpenGLView& View = Form->View();
    const TMaxMin Box = Entity->BoundsBox();
    for (const TMVector& P : {TMVector{Box.MinX, 0, Box.MinZ}, TMVector{Box.MaxX, 0, Box.MaxZ}}) {
      const TPoint S = View.WorldToScreen(P);
      EXPECT_TRUE(S.X >= 0 && S.X < View.ClientWidth() && S.Y >= 0 && S.Y < View.ClientHeight())
          << P.X << " " << P.Z << " at " << S.X << "," << S.Y;
    }
  }

  auto* Frame = PickEntityFrame<TCNMonohullInitialSizingFrame>(Main, Doc, "CNMonohullInitialSizing1",
                                                                "CNMonohullInitialSizingFrame", 440);
  ASSERT_NE(Frame, nullptr) << "the sizing's panel is in the Attributes window";
  EXPECT_TRUE(Frame->Levels[1]->isChecked());
  EXPECT_EQ(Frame->ParameterGrid->ParameterCount(), 46);
  SaveScreen(Main.grab().toImage(), "initial_sizing_01_outline_window");

  // 2. The length typed into the grid: breadth, depth and draught follow the default ratios.
  TypeParameter(*Frame->ParameterGrid, "Length BP", "150");
  QTest::qWait(200);
  TCNMonohullInitialSizing& Node = Entity->Sizing();
  ASSERT_DOUBLE_EQ(Node.Length(), 150);
  const double B = 150 / 7.6, D = B / 1.34, T = D / 1.7;
  EXPECT_NEAR(Node.Breadth(), B, 1e-9);
  EXPECT_NEAR(Node.DesignDraught(), T, 1e-9);

  // 3. "Generate Hull Form" clicked: the generator lofts the hull.
  ClickWidget(Frame->Levels[2], QPoint(6, Frame->Levels[2]->height() / 2));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Node.Options().Output() == soHullForm; }, 5000));
  Node.Update();
  QTest::qWait(300);
  ASSERT_TRUE(Node.GenerationError().empty()) << Node.GenerationError();
  ASSERT_NE(Node.FormGenerator(), nullptr);
  // The view shows the lofted hull whole, as it showed the new sizing.
  EXPECT_TRUE(BoxInView(Form->View(), DrawnBox(Node)).Fits());
  EXPECT_FALSE(Frame->ForeEnd->isEnabled());
  EXPECT_TRUE(Frame->GenerationGroup->isEnabled());
  SaveScreen(Frame->grab().toImage(), "initial_sizing_02_hull_form_panel");
  SaveScreen(Main.grab().toImage(), "initial_sizing_02_hull_form_window");

  // The hull's volume, integrated here, against the one worked out here: the hull form holds the
  // sizing's displacement, Cb x L x B x T, within one per cent.
  const THullMeasure M = MeasureHull(*Node.FormGenerator(), Node.Size(), T, Node.XMid());
  const double Target = Node.Cb() * 150 * B * T;
  EXPECT_NEAR(Node.Volume(), Target, 1e-9 * Target);
  EXPECT_NEAR(M.Volume, Target, 0.01 * Target);

  // 3a. Ribbon ▸ Section Area Curve with the sizing selected, then "Select": the window plots the
  // designed curve ("Section Area Model") and the lofted hull's own section areas. The area under
  // the designed curve is the sizing's displacement, and each plotted hull area is that of the
  // section cut here at its X.
  ASSERT_TRUE(Entity->Selected());
  QWidget* Dock = OpenSectionAreaDockOnSelection(Main);
  ASSERT_NE(Dock, nullptr) << "the Section Area Curve window takes the selected sizing";
  const std::vector<std::pair<double, double>> Designed = SectionAreaDockSeries("Section Area Model");
  const std::vector<std::pair<double, double>> Hull = SectionAreaDockSeries("Calculated Section Area");
  ASSERT_GE(Designed.size(), 100u);
  ASSERT_GE(Hull.size(), 10u);
  auto AreaUnder = [](const std::vector<std::pair<double, double>>& ACurve) {
    double Sum = 0;
    for (size_t I = 1; I < ACurve.size(); ++I)
      Sum += (ACurve[I].first - ACurve[I - 1].first) * (ACurve[I].second + ACurve[I - 1].second) / 2;
    return Sum;
  };
  EXPECT_NEAR(AreaUnder(Designed), Target, 0.01 * Target);
  double Largest = 0;
  for (const auto& P : Designed) Largest = std::max(Largest, P.second);
  for (const auto& P : Hull) {
    // The end sections are cut a hair inside the hull, where the cut meets its surface.
    const TMaxMin Box = Node.Size();
    const double Inside = 1e-6 * (Box.MaxX - Box.MinX);
    const double X = std::clamp(P.first, Box.MinX + Inside, Box.MaxX - Inside);
    std::unique_ptr<TPolyline> Section = Node.FormGenerator()->GenerateSection(X);
    const double Cut = Section ? ClosedSectionAreaBelow(*Section, T) : 0.0;
    EXPECT_NEAR(P.second, Cut, 0.01 * Largest) << "hull section at X " << P.first << " (hull from " << Box.MinX
                                               << " to " << Box.MaxX << ")";
  }
  EXPECT_NEAR(AreaUnder(Hull), M.Volume, 0.02 * Target);
  // Widened so that the curves can be told apart in the picture.
  if (auto* Docked = qobject_cast<QDockWidget*>(Dock); Docked != nullptr && !Docked->isFloating())
    Main.resizeDocks({Docked}, {900}, Qt::Horizontal);
  else
    Dock->resize(900, 640);
  QTest::qWait(200);
  SaveScreen(Dock->grab().toImage(), "initial_sizing_02_section_area_window");

  // 3b. A generation section added after the last row of the panel's grid (the last plus one);
  // the hull lofts again with it.
  Frame->GenerationGroup->SetState(gsExpanded);
  const int LastRow = Frame->GenerationGrid->rowCount() - 1;
  ASSERT_GE(LastRow, 0);
  const double Last = Node.GenerationSections().back();
  Frame->GenerationGrid->setCurrentCell(LastRow, 1);
  ASSERT_TRUE(Frame->InsertAfter->isEnabled());
  QTest::mouseClick(Frame->InsertAfter, Qt::LeftButton);
  ASSERT_DOUBLE_EQ(Node.GenerationSections().back(), Last + 1);
  Node.Update();
  ASSERT_TRUE(Node.GenerationError().empty()) << Node.GenerationError();
  const std::vector<double> Stations = Node.GenerationSections();
  const THullMeasure Edited = MeasureHull(*Node.FormGenerator(), Node.Size(), T, Node.XMid());

  // 4. File ▸ Save As...: the sizing reopens at the hull-form level with the typed length.
  std::filesystem::create_directories(Shell.Folder);
  const std::filesystem::path Saved = Shell.Folder / "sizing.geo";
  SaveAsFromMenu(Main, Answers, Saved.string());
  ASSERT_TRUE(std::filesystem::exists(Saved));
  TGeometryInterface Reopened;
  Reopened.LoadFromFile(Saved.string());
  auto* Back = dynamic_cast<TGeoCNMonohullInitialSizing*>(Reopened.GetObjectByName("CNMonohullInitialSizing1"));
  ASSERT_NE(Back, nullptr);
  EXPECT_DOUBLE_EQ(Back->Sizing().Length(), 150);
  EXPECT_EQ(Back->Sizing().Options().Output(), soHullForm);
  // The stations as edited, not the defaults made afresh.
  EXPECT_EQ(Back->Sizing().GenerationSections(), Stations);
  EXPECT_EQ(Back->Sizing().Sections(), Node.Sections());
  Back->Sizing().Update();
  ASSERT_TRUE(Back->Sizing().GenerationError().empty()) << Back->Sizing().GenerationError();
  ASSERT_NE(Back->Sizing().FormGenerator(), nullptr);
  const THullMeasure Again = MeasureHull(*Back->Sizing().FormGenerator(), Back->Sizing().Size(), T, Node.XMid());
  // Lofted afresh: the generator's iterations end within their own tolerance of the first hull.
  EXPECT_NEAR(Again.Volume, Edited.Volume, 1e-3 * Edited.Volume);
  EXPECT_NEAR(Edited.Volume, Target, 0.01 * Target);
}

// The user makes a sizing, types another length into its panel (the view stays where it was, so
// the hull outgrows it or shrinks in it) and picks another level: the view shows all the level
// draws and is filled by it, as it was by the new sizing. Three times: down to the basic box, up
// to the form curves, down again with a shorter hull. (The journey above lofts the hull form and
// finds it shown whole too.)
TEST(InitialSizingJourney, AnotherLevelIsShownWhole) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_initial_sizing_levels_journey");
  TMainForm Main;
  TViewform* Form = StartShell(Main, {}, QSize(1260, 1000));
  ASSERT_NE(Form, nullptr);
  TGeometryList& Doc = Form->Document();
  auto* Entity = SizingFromTheRibbon(Main, Doc);
  ASSERT_NE(Entity, nullptr);
  TCNMonohullInitialSizing& Node = Entity->Sizing();
  TOpenGLView& View = Form->View();
  EXPECT_TRUE(BoxInView(View, DrawnBox(Node)).Fits()) << "the new sizing is shown whole";
  auto* Frame = PickEntityFrame<TCNMonohullInitialSizingFrame>(Main, Doc, "CNMonohullInitialSizing1",
                                                                "CNMonohullInitialSizingFrame", 440);
  ASSERT_NE(Frame, nullptr);

  const struct {
    const char* Length;
    TCNMonohullInitialSizingOutput Level;
  } Steps[] = {{"300", soBasicDimensions}, {"500", soOutlineGeometry}, {"120", soBasicDimensions}};
  int Number = 0;
  for (const auto& Step : Steps) {
    SCOPED_TRACE(MonohullInitialSizingOutputName(Step.Level));
    ++Number;
    TypeParameter(*Frame->ParameterGrid, "Length BP", Step.Length);
    QTest::qWait(200);
    ASSERT_DOUBLE_EQ(Node.Length(), std::stod(Step.Length));
    ASSERT_FALSE(BoxInView(View, DimensionBox(Node.Length())).Fits()) << "the view does not fit the typed length";
    QRadioButton* Button = Frame->Levels[int(Step.Level)];
    ClickWidget(Button, QPoint(6, Button->height() / 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Node.Options().Output() == Step.Level; }, 5000));
    QTest::qWait(300);
    ASSERT_TRUE(Node.GenerationError().empty()) << Node.GenerationError();
    const TMaxMin Drawn = DrawnBox(Node);
    ASSERT_FALSE(Drawn.Unassigned());
    EXPECT_GT(Drawn.Length(), 0.9 * Node.Length());
    const TInView Shown = BoxInView(View, Drawn);
    EXPECT_EQ(Shown.Outside, 0) << "X " << Drawn.MinX << ".." << Drawn.MaxX << " Y " << Drawn.MinY << ".."
                                << Drawn.MaxY << " Z " << Drawn.MinZ << ".." << Drawn.MaxZ;
    EXPECT_GT(Shown.Fill, 0.5);
    SaveScreen(Main.grab().toImage(), "initial_sizing_level_" + std::to_string(Number) + "_" +
                                          MonohullInitialSizingOutputName(Step.Level));
  }
}

} // namespace initial_sizing_journey
} // namespace hulvane::testing
