// A user opens a document with two box hulls, opens "Hydrostatics" and "Section Area Curve" from
// the Hull Generation ribbon page and models: picks a hull in the Entities window and presses
// "Select", types a draught, moves and lengthens the hull in its side panel, undoes the change.
// The docks' figures follow every step and match the boxes' closed-form hydrostatics.
#include "analysis/AnalysisDocks.h"
#include "analysis/ui/AnalysisDockForms.h"
#include "app/ui/MainForm.h"
#include "app/ui/ParameterGridDriving.h"
#include "app/ui/SectionAreaDockDriving.h"
#include "app/ui/ShellDriving.h"
#include "app/ui/ShellJourney.h"
#include "app/ui/Viewform.h"
#include "controls/ZtGraph.h"
#include "controls/ui/ZtGraph.h"
#include "controls/ui/ZtParameterGrid.h"
#include "controls/ui/ZtSpin.h"
#include "entities/curves/GeoBSpline.h"
#include "entities/curves/GeoBox.h"
#include "entities/curves/GeoPList.h"
#include "entities/curves/ui/BoxFrames.h"
#include "hydrostatics/ZtHydro.h"
#include "transform/TransformFixtures.h"
#include "transform/crossnet/ui/CFTTransformationFrame.h"
#include "transform/ui/HullTransformFrame.h"
#include "crossnet/entities/GCNSurface.h"
#include "app/ui/EntityForm.h"
#include "view3d/ui/OpenGLViewWidget.h"
#include "model/document/GeometryInterface.h"
#include "support/WidgetScreens.h"

#include <QComboBox>
#include <QMenu>
#include <QTreeWidget>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <variant>

namespace hulvane::testing {
namespace analysis_docks_journey {

// A box hull from X0 to X0 + L, breadth B, keel at Z = 0, floating at draught T (half its depth
// until the user types another: a box keeps no design draught in its file).
struct THull {
  const char* Name;
  double X0, L, B, D, T;
  double Volume() const { return L * B * T; }
  double LCB() const { return X0 + L / 2; }
  double VCB() const { return T / 2; }
  double WaterplaneArea() const { return L * B; }
  double KMT() const { return T / 2 + B * B / (12 * T); }
  double KML() const { return T / 2 + L * L / (12 * T); }
};

// The two hulls of the box journeys: a barge 10 x 3 x 2 from X = 0, a lighter 6 x 2 x 1.5 from
// X = 20.
const THull TwoBoxes[2] = {{"Barge", 0, 10, 3, 2, 1}, {"Lighter", 20, 6, 2, 1.5, 0.75}};

// The document of the hulls in the journey's folder; its path.
std::string WriteDocument(const TShellJourney& AShell, const THull (&AHulls)[2]) {
  const std::string Path = (AShell.Folder / "boxes.geo").string();
  TGeometryInterface Doc;
  for (const THull& H : AHulls) {
    auto Box = std::make_unique<TGeoBox>();
    Box->Box().SetBox(H.L, H.B, H.D, H.X0 + H.L / 2, 0, H.D / 2);
    Box->SetName(H.Name);
    Doc.Add(std::move(Box));
  }
  Doc.SaveToFile(Path);
  return Path;
}

double Figure(TZtParameterGrid& AGrid, const char* AName, int ADataSet = 0) {
  TZtParameter* P = AGrid.GetParameterByName(AName);
  if (P == nullptr || AGrid.GetDataSet(ADataSet) == nullptr) {
    ADD_FAILURE() << "no row " << AName;
    return 0;
  }
  const TParameterValue& V = AGrid.GetValue(AGrid.IndexOfParameter(P), ADataSet)->Value();
  if (const auto* D = std::get_if<double>(&V)) return *D;
  ADD_FAILURE() << AName << " holds no number";
  return 0;
}

// The dock's figures against the box's closed forms.
void ExpectHydrostatics(TZtParameterGrid& AGrid, const THull& H) {
  SCOPED_TRACE(H.Name);
  EXPECT_NEAR(Figure(AGrid, "Draught"), H.T, 1e-9);
  EXPECT_NEAR(Figure(AGrid, "Moulded Volume"), H.Volume(), 1e-6 * H.Volume());
  EXPECT_NEAR(Figure(AGrid, "LCB"), H.LCB(), 1e-6);
  EXPECT_NEAR(Figure(AGrid, "VCB"), H.VCB(), 1e-6);
  EXPECT_NEAR(Figure(AGrid, "TCB"), 0, 1e-6);
  EXPECT_NEAR(Figure(AGrid, "Cb"), 1, 1e-6);
  EXPECT_NEAR(Figure(AGrid, "Waterplane Area"), H.WaterplaneArea(), 1e-6 * H.WaterplaneArea());
  EXPECT_NEAR(Figure(AGrid, "LCF"), H.LCB(), 1e-6);
  EXPECT_NEAR(Figure(AGrid, "KMT"), H.KMT(), 1e-6 * H.KMT());
  EXPECT_NEAR(Figure(AGrid, "KML"), H.KML(), 1e-6 * H.KML());
}

// Every section of the curve inside the box has the area B x T; the curve spans the box and its
// integral is the volume.
void ExpectSectionAreas(TZtGraph& AGraph, const THull& H) {
  SCOPED_TRACE(H.Name);
  TZtSeries* Series = AGraph.Series().GetSeriesByName("Hydrostatics");
  ASSERT_NE(Series, nullptr);
  ASSERT_GE(Series->Count(), 3);
  double Integral = 0;
  for (int I = 0; I < Series->Count(); ++I) {
    const TZtDataPoint* P = Series->GetPoint(I);
    EXPECT_GE(P->X(), H.X0 - 1e-6);
    EXPECT_LE(P->X(), H.X0 + H.L + 1e-6);
    if (P->X() > H.X0 + 1e-6 && P->X() < H.X0 + H.L - 1e-6) EXPECT_NEAR(P->Y(), H.B * H.T, 1e-6) << "X " << P->X();
    if (I > 0) {
      const TZtDataPoint* Q = Series->GetPoint(I - 1);
      Integral += (P->X() - Q->X()) * (P->Y() + Q->Y()) / 2;
    }
  }
  EXPECT_NEAR(Integral, H.Volume(), 0.02 * H.Volume()) << "the area under the curve";
}

// The window of that name among the application's widgets, or nullptr.
template <class TForm> TForm* FindDock(const char* AName) {
  for (QWidget* W : QApplication::allWidgets())
    if (W->objectName() == AName)
      if (auto* Form = dynamic_cast<TForm*>(W)) return Form;
  return nullptr;
}

template <class TForm> TForm* OpenDock(TMainForm& AMain, const char* AAction, const char* AName) {
  ClickRibbonPage(AMain, "Hull Generation");
  ClickRibbonAction(AMain, AAction);
  TForm* Form = nullptr;
  (void)QTest::qWaitFor(
      [&] {
        Form = FindDock<TForm>(AName);
        return Form != nullptr && Form->isVisible();
      },
      3000);
  return Form;
}

void CloseDock(QDockWidget& ADock) {
  auto* Close = ADock.findChild<QAbstractButton*>("DockCloseButton");
  ASSERT_NE(Close, nullptr);
  QTest::mouseClick(Close, Qt::LeftButton, {}, Close->rect().center());
}

TEST(AnalysisDocksJourney, HydrostaticsDockFollowsTheBoxes) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_hydrostatics_dock_journey");
  THull Hulls[2] = {TwoBoxes[0], TwoBoxes[1]};
  TMainForm Main;
  TViewform* Form = StartShell(Main, WriteDocument(Shell, Hulls));
  ASSERT_NE(Form, nullptr);
  TGeometryList& Doc = Form->Document();
  ASSERT_EQ(Doc.Count(), 2);
  ASSERT_NE(PickEntityFrame<TBoxFrame>(Main, Doc, "Barge", "BoxFrame", 320), nullptr);

  auto* Dock = OpenDock<THydrostaticsFloatForm>(Main, "HydrostaticsAction", "HydrostaticsFloatForm");
  ASSERT_NE(Dock, nullptr);
  EXPECT_EQ(Dock->windowTitle(), "Hydrostatics");
  TZtParameterGrid& Grid = *Dock->ZtParameterGrid1;
  // The selected hull at opening.
  EXPECT_EQ(Dock->ComboBox1->currentText(), "Barge");
  EXPECT_FALSE(Dock->SelectButton->isEnabled());
  ExpectHydrostatics(Grid, Hulls[0]);
  QStringList Items;
  for (int I = 0; I < Dock->ComboBox1->count(); ++I) Items << Dock->ComboBox1->itemText(I);
  EXPECT_EQ(Items, (QStringList{"Barge", "Lighter", NoneSelectedText}));
  SaveScreen(Dock->grab().toImage(), "hydrostatics_dock_barge");

  // The other hull picked in the Entities window: "Select" shows it.
  TBoxFrame* Frame = PickEntityFrame<TBoxFrame>(Main, Doc, "Lighter", "BoxFrame", 320);
  ASSERT_NE(Frame, nullptr);
  EXPECT_TRUE(Dock->SelectButton->isEnabled());
  EXPECT_EQ(Dock->ComboBox1->currentText(), "Barge") << "still the shown hull";
  ClickWidget(Dock->SelectButton);
  EXPECT_EQ(Dock->ComboBox1->currentText(), "Lighter");
  EXPECT_FALSE(Dock->SelectButton->isEnabled());
  ExpectHydrostatics(Grid, Hulls[1]);

  // A typed draught becomes the hull's design draught; the whole grid follows.
  TypeParameter(Grid, "Draught", "1.2");
  QTest::qWait(100);
  Hulls[1].T = 1.2;
  EXPECT_NEAR(Doc.GetObjectByName("Lighter")->GetDesignDraught(), 1.2, 1e-9);
  ExpectHydrostatics(Grid, Hulls[1]);

  // Moved aft and lengthened in its side panel: each edit an undo step, the dock follows.
  TypeIntoSpinEdit(Frame->SpinEdits[0], "30"); // the centre's X
  Hulls[1].X0 = 30 - Hulls[1].L / 2;
  ExpectHydrostatics(Grid, Hulls[1]);
  TypeIntoSpinEdit(Frame->SpinEdits[3], "8"); // the length about the centre
  const THull Moved = Hulls[1];
  Hulls[1].X0 = 30 - 4;
  Hulls[1].L = 8;
  ExpectHydrostatics(Grid, Hulls[1]);
  SaveScreen(Dock->grab().toImage(), "hydrostatics_dock_lighter_lengthened");
  // Undo on the ribbon (Ctrl+Z would undo the typing in the focused box).
  Main.Actions()->UpdateActions();
  ClickRibbonAction(Main, "UndoAction");
  QTest::qWait(200);
  ExpectHydrostatics(Grid, Moved);

  // A name typed into the combo and Enter shows that hull.
  QLineEdit* Edit = Dock->ComboBox1->lineEdit();
  QTest::mouseClick(Edit, Qt::LeftButton);
  QTest::keyClick(Edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(Edit, "barge");
  EXPECT_EQ(Dock->ShownEntity()->GetName(), "Lighter") << "typing alone applies nothing";
  QTest::keyClick(Edit, Qt::Key_Return);
  QTest::qWait(50);
  EXPECT_EQ(Dock->ComboBox1->currentText(), "Barge");
  ExpectHydrostatics(Grid, Hulls[0]);

  // Closing frees the window; the action makes a new one.
  QPointer<THydrostaticsFloatForm> Closed(Dock);
  CloseDock(*Dock);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Closed.isNull(); }, 3000));
}

TEST(AnalysisDocksJourney, SectionAreaDockFollowsTheBoxes) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_section_area_dock_journey");
  THull Hulls[2] = {TwoBoxes[0], TwoBoxes[1]};
  TMainForm Main;
  TViewform* Form = StartShell(Main, WriteDocument(Shell, Hulls));
  ASSERT_NE(Form, nullptr);
  TGeometryList& Doc = Form->Document();

  // Opened with nothing selected: an empty graph, a read-only 0.
  auto* Dock = OpenDock<TSectionAreaFloatForm>(Main, "SectionAreaAction", "SectionAreaFloatForm");
  ASSERT_NE(Dock, nullptr);
  EXPECT_EQ(Dock->windowTitle(), "Section Area Curve");
  EXPECT_EQ(Dock->ComboBox1->currentText(), NoneSelectedText);
  EXPECT_EQ(Dock->ZtGraph1->Series().Count(), 0);
  EXPECT_TRUE(Dock->ZtSpinEdit1->ReadOnly());

  TBoxFrame* Frame = PickEntityFrame<TBoxFrame>(Main, Doc, "Barge", "BoxFrame", 320);
  ASSERT_NE(Frame, nullptr);
  EXPECT_TRUE(Dock->SelectButton->isEnabled());
  ClickWidget(Dock->SelectButton);
  EXPECT_EQ(Dock->ComboBox1->currentText(), "Barge");
  EXPECT_FALSE(Dock->ZtSpinEdit1->ReadOnly());
  EXPECT_NEAR(Dock->ZtSpinEdit1->Value(), 1, 1e-9);
  ExpectSectionAreas(*Dock->ZtGraph1, Hulls[0]);
  EXPECT_EQ(Dock->ZtGraph1->Model().XAxis().Title().rfind("X (", 0), 0u);

  // The draught typed into the box sets the hull's design draught.
  TypeIntoSpinEdit(Dock->ZtSpinEdit1, "1.5");
  Hulls[0].T = 1.5;
  EXPECT_NEAR(Doc.GetObjectByName("Barge")->GetDesignDraught(), 1.5, 1e-9);
  ExpectSectionAreas(*Dock->ZtGraph1, Hulls[0]);
  // Widened in its side panel: the areas follow.
  TypeIntoSpinEdit(Frame->SpinEdits[4], "4");
  Hulls[0].B = 4;
  ExpectSectionAreas(*Dock->ZtGraph1, Hulls[0]);
  SaveScreen(Dock->grab().toImage(), "section_area_dock_barge_widened");

  // The other hull chosen from the combo's list.
  QComboBox* Combo = Dock->ComboBox1;
  QTest::mouseClick(Combo, Qt::LeftButton, {}, QPoint(Combo->width() - 8, Combo->height() / 2));
  QTest::qWait(100);
  QTest::keyClick(Combo->view(), Qt::Key_Down);
  QTest::keyClick(Combo->view(), Qt::Key_Return);
  QTest::qWait(100);
  EXPECT_EQ(Combo->currentText(), "Lighter");
  EXPECT_NEAR(Dock->ZtSpinEdit1->Value(), 0.75, 1e-9);
  ExpectSectionAreas(*Dock->ZtGraph1, Hulls[1]);
  SaveScreen(Dock->grab().toImage(), "section_area_dock_lighter");

  QPointer<TSectionAreaFloatForm> Closed(Dock);
  CloseDock(*Dock);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Closed.isNull(); }, 3000));
}

// A running hull transformation takes the dock over with its parent and derived hull; its end
// gives the dock back to the hull, now changed.
TEST(AnalysisDocksJourney, AHullTransformationTakesTheHydrostaticsDockOver) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_hydrostatics_dock_transformation_journey");
  const std::string File = (Shell.Folder / "hull.geo").string();
  {
    TGeometryInterface Doc;
    auto List = std::make_unique<TGeoPList>();
    List->PolyList().Assign(*FineEndedHull(100, 40, 60));
    List->SetName("Hull");
    Doc.Add(std::move(List))->SetDesignDraught(HullDraught);
    Doc.SaveToFile(File);
  }
  TMainForm Main;
  TViewform* Form = StartShell(Main, File, QSize(1260, 1000));
  ASSERT_NE(Form, nullptr);
  TGeometry* Hull = Form->Document().GetObject(0);
  Form->View().setFocus();
  PressKey(Main, Qt::Key_A, Qt::ControlModifier);
  ASSERT_TRUE(Hull->Selected());
  Main.Actions()->UpdateActions();
  auto* Dock = OpenDock<THydrostaticsFloatForm>(Main, "HydrostaticsAction", "HydrostaticsFloatForm");
  ASSERT_NE(Dock, nullptr);
  TZtParameterGrid& Grid = *Dock->ZtParameterGrid1;
  EXPECT_EQ(Dock->ComboBox1->currentText(), "Hull");
  // The box sections' volume by trapezoids, independent of the program's integration.
  const double Parent = MeasureVolume(static_cast<TGeoPList*>(Hull)->PolyList()).Volume;
  EXPECT_NEAR(Figure(Grid, "Moulded Volume"), Parent, 1e-3 * Parent);

  ClickRibbonPage(Main, "Home");
  ClickRibbonAction(Main, "HullFormTransformationAction");
  QTest::qWait(200);
  auto* Frame = ShownAttributesPanel<THullTransformFrame>("HullTransformFrame");
  ASSERT_NE(Frame, nullptr);
  ASSERT_NE(Grid.GetDataSetByName("Parent Hull"), nullptr);
  EXPECT_EQ(Grid.GetDataSetByName("Derived Hull"), nullptr);
  EXPECT_FALSE(Dock->ComboBox1->isEnabled());
  EXPECT_FALSE(Dock->SelectButton->isEnabled());
  EXPECT_NEAR(Figure(Grid, "Moulded Volume"), Parent, 1e-3 * Parent);

  // The breadth scaled from 10 to 12: the derived hull holds 1.2 times the volume.
  TypeIntoSpinEdit(Frame->GeoSimEdits[3], "12");
  ASSERT_NE(Grid.GetDataSetByName("Derived Hull"), nullptr);
  EXPECT_NEAR(Figure(Grid, "Moulded Volume", 1), 1.2 * Parent, 1e-3 * Parent);
  EXPECT_NEAR(Figure(Grid, "Maximum Breadth", 1), 12, 1e-6);
  SaveScreen(Dock->grab().toImage(), "hydrostatics_dock_transformation");

  ClickWidget(Frame->ApplyOriginalButton);
  QTest::qWait(200);
  ASSERT_EQ(Form->View().EditorInterface(), nullptr) << "the transformation ended";
  EXPECT_TRUE(Dock->ComboBox1->isEnabled());
  EXPECT_EQ(Grid.GetDataSetByName("Parent Hull"), nullptr);
  EXPECT_NEAR(Figure(Grid, "Moulded Volume"), 1.2 * Parent, 1e-3 * Parent) << "the hull now widened";
  EXPECT_NEAR(Figure(Grid, "Maximum Breadth"), 12, 1e-6);
}

// The area under a series by trapezoids, and its X extent.
struct TSeriesFigures {
  double Area = 0, MinX = 1e300, MaxX = -1e300;
};
TSeriesFigures Figures(TZtSeries* ASeries) {
  TSeriesFigures F;
  if (ASeries == nullptr) return F;
  for (int I = 0; I < ASeries->Count(); ++I) {
    const TZtDataPoint* P = ASeries->GetPoint(I);
    F.MinX = std::min(F.MinX, P->X());
    F.MaxX = std::max(F.MaxX, P->X());
    if (I > 0) {
      const TZtDataPoint* Q = ASeries->GetPoint(I - 1);
      F.Area += (P->X() - Q->X()) * (P->Y() + Q->Y()) / 2;
    }
  }
  return F;
}

// The section area window follows a Crossnet ship's transformation: the parent alone, then the
// parent and the hull lengthened by a body of 10, whose curve reaches 10 further.
TEST(AnalysisDocksJourney, ACrossnetTransformationTakesTheSectionAreaDockOver) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_section_area_dock_crossnet_journey");
  const std::string File = (Shell.Folder / "cnship.geo").string();
  std::filesystem::copy_file(std::filesystem::path(HULVANE_TEST_DATA) / "batch/document/cnship.geo", File);
  TMainForm Main;
  TViewform* Form = StartShell(Main, File, QSize(1260, 1000));
  ASSERT_NE(Form, nullptr);
  TGeoCNSurface* Hull = nullptr;
  for (int I = 0; I < Form->Document().Count() && Hull == nullptr; ++I)
    Hull = dynamic_cast<TGeoCNSurface*>(Form->Document().GetObject(I));
  ASSERT_NE(Hull, nullptr);
  const double Volume = Hull->GetHydrostatics().Volume;
  Form->View().setFocus();
  PressKey(Main, Qt::Key_A, Qt::ControlModifier);
  Main.Actions()->UpdateActions();
  auto* Dock = OpenDock<TSectionAreaFloatForm>(Main, "SectionAreaAction", "SectionAreaFloatForm");
  ASSERT_NE(Dock, nullptr);
  ClickRibbonPage(Main, "Home");
  ClickRibbonAction(Main, "HullFormTransformationAction");
  QTest::qWait(200);
  auto* Frame = ShownAttributesPanel<TCFTTransformationFrame>("CFTTransformationFrame");
  ASSERT_NE(Frame, nullptr);
  TZtGraphModel& Graph = Dock->ZtGraph1->Model();
  TZtSeries* Parent = Graph.Series().GetSeriesByName("Parent Hull");
  ASSERT_NE(Parent, nullptr);
  EXPECT_EQ(nullptr, Graph.Series().GetSeriesByName("Derived Hull"));
  EXPECT_FALSE(Graph.ShowLegend());
  const TSeriesFigures Before = Figures(Parent);
  // The area under the curve is the volume the document measures on its own sections.
  EXPECT_NEAR(Volume, Before.Area, 0.02 * Volume);

  TypeIntoSpinEdit(Frame->BodyLengthEdit, "10");
  ClickWidget(Frame->BodyButton);
  QTest::qWait(300);
  ASSERT_EQ(2, Frame->StateList->count());
  TZtSeries* Derived = Graph.Series().GetSeriesByName("Derived Hull");
  ASSERT_NE(Derived, nullptr);
  EXPECT_TRUE(Graph.ShowLegend());
  const TSeriesFigures After = Figures(Derived);
  const TSeriesFigures Kept = Figures(Graph.Series().GetSeriesByName("Parent Hull"));
  EXPECT_NEAR(Before.Area, Kept.Area, 1e-9 * Before.Area);
  EXPECT_NEAR(Before.MaxX - Before.MinX + 10, After.MaxX - After.MinX, 0.5) << "the body lengthens the curve by 10";
  EXPECT_GT(After.Area - Before.Area, 120) << "at most 10 times the midship area of about 20.9, clearly more than 0";
  EXPECT_LT(After.Area - Before.Area, 224);
  EXPECT_EQ(2, Frame->ParameterGrid->DatasetCount());
  SaveScreen(Dock->grab().toImage(), "section_area_dock_crossnet");
  ClickWidget(Frame->CancelButton);
  QTest::qWait(200);
  EXPECT_EQ(Form->View().EditorInterface(), nullptr);
}


// The area below Z = AT of both sides of a section drawn in the plane X = const as one or more
// polylines on one side, from the polylines alone: the integral of Y dZ along each piece (turned
// to run upwards), clipped at the waterplane, twice.
double SectionAreaBelow(const std::vector<std::unique_ptr<TPolyline>>& APieces, double AT) {
  double Half = 0;
  for (const auto& Line : APieces) {
    const TPolyline& Piece = *Line;
    double Signed = 0;
    for (int I = 0; I + 1 < Piece.Count(); ++I) {
      const TRPoint& A = *Piece.GetPoint(I);
      const TRPoint& B = *Piece.GetPoint(I + 1);
      double PY = A.Y, PZ = A.Z, QY = B.Y, QZ = B.Z;
      if (PZ > AT && QZ > AT) continue;
      // The part above the waterplane cut off.
      if (PZ > AT) {
        PY = QY + (AT - QZ) / (PZ - QZ) * (PY - QY);
        PZ = AT;
      } else if (QZ > AT) {
        QY = PY + (AT - PZ) / (QZ - PZ) * (QY - PY);
        QZ = AT;
      }
      Signed += (PY + QY) / 2 * (QZ - PZ);
    }
    const bool Upwards = Piece.GetPoint(Piece.Count() - 1)->Z >= Piece.GetPoint(0)->Z;
    Half += Upwards ? Signed : -Signed;
  }
  return 2 * std::fabs(Half);
}

// The series' value at X (its points sorted by X), by the parabola through the two points around X
// and the next nearest, so that a curved stretch is not cut short by its chord; NaN outside.
double SeriesAt(const TZtSeries& ASeries, double AX) {
  const int N = ASeries.Count();
  for (int I = 0; I + 1 < N; ++I) {
    const TZtDataPoint* P = ASeries.GetPoint(I);
    const TZtDataPoint* Q = ASeries.GetPoint(I + 1);
    if (AX < P->X() - 1e-9 || AX > Q->X() + 1e-9) continue;
    if (Q->X() - P->X() < 1e-12 || N < 3) return P->Y();
    int First = I;
    if (I + 2 >= N || (I > 0 && AX - P->X() < Q->X() - AX)) First = I - 1;
    // A vertical step (a curve closed down to the axis at its end) is followed by its chord.
    if (ASeries.GetPoint(First + 2)->X() - ASeries.GetPoint(First + 1)->X() < 1e-9 ||
        ASeries.GetPoint(First + 1)->X() - ASeries.GetPoint(First)->X() < 1e-9)
      return P->Y() + (AX - P->X()) / (Q->X() - P->X()) * (Q->Y() - P->Y());
    double Value = 0;
    for (int J = First; J < First + 3; ++J) {
      double Weight = ASeries.GetPoint(J)->Y();
      for (int K = First; K < First + 3; ++K)
        if (K != J)
          Weight *= (AX - ASeries.GetPoint(K)->X()) / (ASeries.GetPoint(J)->X() - ASeries.GetPoint(K)->X());
      Value += Weight;
    }
    return Value;
  }
  return std::nan("");
}

// A user opens a yacht the loft generator made, opens "Section Area Curve", picks the generator in
// the Entities tree and presses "Select": the dock plots the designed section area curve (the
// target), the nominal and generated areas of the generation stations and the generated hull's
// own section areas. Then the lines are extracted from the generator's object menu, and each
// extracted section, measured here from its polyline alone, has the area the dock plots at its X.
TEST(AnalysisDocksJourney, ALoftGenerationsSectionAreasArePlottedAgainstItsTarget) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_section_area_dock_loft_generation_journey");
  const std::string File = (Shell.Folder / "yacht_loftgen.geo").string();
  std::filesystem::copy_file(std::filesystem::path(HULVANE_TEST_DATA) / "batch/document/yacht_loftgen.geo", File);
  TMainForm Main;
  TViewform* Form = StartShell(Main, File, QSize(1260, 1000));
  ASSERT_NE(Form, nullptr);
  TGeometryList& Doc = Form->Document();
  auto* Dock = OpenDock<TSectionAreaFloatForm>(Main, "SectionAreaAction", "SectionAreaFloatForm");
  ASSERT_NE(Dock, nullptr);
  EXPECT_EQ(Dock->ZtGraph1->Series().Count(), 0);

  QTreeWidget* Tree = ShowEntitiesTree();
  ASSERT_NE(Tree, nullptr);
  QTreeWidgetItem* Item = FindEntityItem(Tree, "CNLoftGeneration1");
  ASSERT_NE(Item, nullptr);
  Tree->scrollToItem(Item);
  const QPoint At = Tree->visualItemRect(Item).center();
  ClickWidget(Tree->viewport(), At);
  QTest::qWait(200);
  Main.Actions()->UpdateActions();
  ASSERT_TRUE(Doc.GetObjectByName("CNLoftGeneration1")->Selected());
  ASSERT_TRUE(Dock->SelectButton->isEnabled());
  ClickWidget(Dock->SelectButton);
  QTest::qWait(200);
  EXPECT_EQ(Dock->ComboBox1->currentText(), "CNLoftGeneration1");
  const double T = Dock->ZtSpinEdit1->Value();
  EXPECT_NEAR(T, 4, 1e-6) << "the generator's design draught, read-only";
  EXPECT_TRUE(Dock->ZtSpinEdit1->ReadOnly());

  TZtSeriesList& Series = Dock->ZtGraph1->Series();
  TZtSeries* Model = Series.GetSeriesByName("Section Area Model");
  TZtSeries* Nominal = Series.GetSeriesByName("Nominal Section Area");
  TZtSeries* Generated = Series.GetSeriesByName("Section Area Generated");
  TZtSeries* Calculated = Series.GetSeriesByName("Calculated Section Area");
  ASSERT_NE(Model, nullptr);
  ASSERT_NE(Nominal, nullptr);
  ASSERT_NE(Generated, nullptr);
  ASSERT_NE(Calculated, nullptr);
  EXPECT_TRUE(Dock->ZtGraph1->Model().ShowLegend());
  ASSERT_GE(Model->Count(), 100);
  ASSERT_GE(Calculated->Count(), 10);
  // One nominal and one generated area per generation station of the file (inside the hull).
  EXPECT_GE(Generated->Count(), 5);
  EXPECT_EQ(Generated->Count(), Nominal->Count());
  // Widened so that the four curves can be told apart in the picture.
  if (Dock->isFloating())
    Dock->resize(900, 640);
  else
    Main.resizeDocks({Dock}, {900}, Qt::Horizontal);
  QTest::qWait(200);
  SaveScreen(Dock->grab().toImage(), "section_area_dock_loft_generation");
  SaveScreen(Main.grab().toImage(), "section_area_dock_loft_generation_main");

  // The generated hull against its target: the areas the generator reached at its stations lie
  // near the designed curve (within 5% of the largest area: the sections are fitted to the curve,
  // not interpolated through it).
  double MaxArea = 0;
  for (int I = 0; I < Model->Count(); ++I) MaxArea = std::max(MaxArea, Model->GetPoint(I)->Y());
  ASSERT_GT(MaxArea, 1);
  // The designed curve meets the file's target prismatic coefficient, 0.60: the area under it over
  // its largest area times its length.
  double Integral = 0;
  for (int I = 1; I < Model->Count(); ++I)
    Integral += (Model->GetPoint(I)->X() - Model->GetPoint(I - 1)->X()) *
                (Model->GetPoint(I)->Y() + Model->GetPoint(I - 1)->Y()) / 2;
  EXPECT_NEAR(Integral / (MaxArea * (Model->Last()->X() - Model->First()->X())), 0.60, 0.005);
  for (int I = 0; I < Generated->Count(); ++I) {
    const TZtDataPoint* P = Generated->GetPoint(I);
    const double Target = SeriesAt(*Model, P->X());
    if (!std::isnan(Target)) EXPECT_NEAR(P->Y(), Target, 0.05 * MaxArea) << "generation station X " << P->X();
  }

  // The lines extracted from the object menu; every section measured on its own.
  RightClickWidget(Tree->viewport(), At);
  ASSERT_TRUE(QTest::qWaitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }, 3000));
  auto* Menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  QAction* Extract = nullptr;
  for (QAction* A : Menu->actions())
    if (A->text() == "Extract Curves") Extract = A;
  ASSERT_NE(Extract, nullptr);
  const int Before = Doc.Count();
  QTest::mouseClick(Menu, Qt::LeftButton, {}, Menu->actionGeometry(Extract).center());
  QTest::qWait(300);
  std::map<double, std::vector<std::unique_ptr<TPolyline>>> Sections;
  for (int I = Before; I < Doc.Count(); ++I) {
    auto* Spline = dynamic_cast<TGeoBSpline*>(Doc.GetObject(I));
    if (Spline == nullptr) continue;
    TBSpline& Curve = Spline->BSpline();
    auto Line = std::make_unique<TPolyline>();
    TMaxMin Box;
    Box.Clear();
    const double T0 = Curve.MinT(), T1 = Curve.MaxT();
    for (int K = 0; K <= 2000; ++K) {
      const auto P = Curve.Ft(T0 + (T1 - T0) * K / 2000.0);
      Line->Add(P->X, P->Y, P->Z);
      Box.Add(*P);
    }
    if (Box.MaxX - Box.MinX > 1e-9) continue; // a waterline or a buttock
    Sections[std::round(Box.MinX * 1e6) / 1e6].push_back(std::move(Line));
  }
  int Measured = 0, Close = 0;
  for (const auto& [X, Pieces] : Sections) {
    // The hull's sections are plotted at the middles of its strips: the end stations lie outside.
    const double Plotted = SeriesAt(*Calculated, X);
    if (std::isnan(Plotted)) continue;
    const double Area = SectionAreaBelow(Pieces, T);
    // The plotted areas are the hull's at the middles of its calculation strips; where the lofted
    // hull's area changes sharply between two of them (the shoulder by X 20, the bump by X 57) the
    // interpolated value strays from the section's by up to 4% of the largest area.
    EXPECT_NEAR(Plotted, Area, 0.04 * MaxArea) << "section X " << X;
    if (std::fabs(Plotted - Area) < 0.005 * MaxArea) ++Close;
    ++Measured;
  }
  EXPECT_GE(Measured, 16) << "the sections every 5 from X 15 to 90";
  EXPECT_GE(Close, Measured - 2) << "all but two sections within half a percent of the largest area";
}

} // namespace analysis_docks_journey

QWidget* OpenSectionAreaDockOnSelection(TMainForm& AMain) {
  AMain.Actions()->UpdateActions();
  auto* Dock = analysis_docks_journey::OpenDock<TSectionAreaFloatForm>(AMain, "SectionAreaAction", "SectionAreaFloatForm");
  if (Dock == nullptr) return nullptr;
  // Opened on a selection the window may show it already; "Select" is then disabled.
  if (Dock->SelectButton->isEnabled()) {
    ClickWidget(Dock->SelectButton);
    QTest::qWait(200);
  }
  return Dock->ComboBox1->currentText() == NoneSelectedText ? nullptr : Dock;
}

std::vector<std::pair<double, double>> SectionAreaDockSeries(const std::string& AName) {
  std::vector<std::pair<double, double>> Points;
  auto* Dock = analysis_docks_journey::FindDock<TSectionAreaFloatForm>("SectionAreaFloatForm");
  if (Dock == nullptr) return Points;
  const TZtSeries* Series = Dock->ZtGraph1->Series().GetSeriesByName(AName);
  if (Series == nullptr) return Points;
  for (int I = 0; I < Series->Count(); ++I) Points.emplace_back(Series->GetPoint(I)->X(), Series->GetPoint(I)->Y());
  return Points;
}

} // namespace hulvane::testing

