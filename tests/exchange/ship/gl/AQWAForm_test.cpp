#include "exchange/ship/ui/AQWADlg.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPolygon>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

#include <memory>
#include <vector>

#include "controls/ui/ZtSpin.h"
#include "foundation/Geom.h"
#include "foundation/PlatformServices.h"
#include "hydrostatics/ZtHydro.h"
#include "kernel/PolygonList.h"
#include "support/WidgetScreens.h"
#include "view3d/ui/OpenGLViewWidget.h"

namespace aqwa_form_tests {

using namespace hulvane;
using namespace hulvane::testing;

const auto* const AQWAFormEnv = ::testing::AddGlobalTestEnvironment(new GlApplicationEnvironment);

std::unique_ptr<TPolygon> Face(const std::vector<TMVector>& P) {
  auto Result = std::make_unique<TPolygon>(P.size() == 4 ? ptQuad : ptTri);
  Result->New(P.size() == 4 ? ptQuad : ptTri);
  for (size_t I = 0; I < P.size(); ++I) {
    Result->GetPoint(static_cast<int>(I))->X = P[I].X;
    Result->GetPoint(static_cast<int>(I))->Y = P[I].Y;
    Result->GetPoint(static_cast<int>(I))->Z = P[I].Z;
  }
  return Result;
}

// A half box of L x B/2 x D (open on Y = 0) in panels of one by one, normals outwards.
void AddHalfBox(TAQWAStructure& S, double X0, double L, double B2, double D) {
  TPolygonList List;
  for (double X = X0; X < X0 + L - 1e-9; X += 1)
    for (double Y = 0; Y < B2 - 1e-9; Y += 1) {
      List.Add(Face({{X, Y, 0}, {X, Y + 1, 0}, {X + 1, Y + 1, 0}, {X + 1, Y, 0}}));
      List.Add(Face({{X, Y, D}, {X + 1, Y, D}, {X + 1, Y + 1, D}, {X, Y + 1, D}}));
    }
  for (double X = X0; X < X0 + L - 1e-9; X += 1)
    for (double Z = 0; Z < D - 1e-9; Z += 1) List.Add(Face({{X, B2, Z}, {X, B2, Z + 1}, {X + 1, B2, Z + 1}, {X + 1, B2, Z}}));
  for (double Y = 0; Y < B2 - 1e-9; Y += 1)
    for (double Z = 0; Z < D - 1e-9; Z += 1) {
      List.Add(Face({{X0, Y, Z}, {X0, Y, Z + 1}, {X0, Y + 1, Z + 1}, {X0, Y + 1, Z}}));
      List.Add(Face({{X0 + L, Y, Z}, {X0 + L, Y + 1, Z}, {X0 + L, Y + 1, Z + 1}, {X0 + L, Y, Z + 1}}));
    }
  S.Add(List);
}

// The bar's button when it shows, else the action from the bar's extension menu.
void ClickToolBarActionForTest(QToolBar* ABar, QAction* AAction) {
  QWidget* Button = ABar->widgetForAction(AAction);
  if (Button != nullptr && Button->isVisible()) QTest::mouseClick(Button, Qt::LeftButton);
  else AAction->trigger();
  QTest::qWait(100);
}

void Type(TZtSpinEdit* AEdit, const QString& AText) {
  QLineEdit* Editor = AEdit->Editor();
  Editor->setFocus();
  Editor->selectAll();
  QTest::keyClicks(Editor, AText);
  QTest::keyClick(Editor, Qt::Key_Return);
  QApplication::processEvents();
}

QPoint ScreenOf(TOpenGLViewWidget& AView, const TMVector& P) {
  const TPoint S = AView.WorldToScreen(P);
  return {S.X, S.Y};
}

TEST(AQWAForm, TwoStructuresASelectedPanelAndTheWaterline) {
  TAQWAModel Model;
  TAQWAStructure* Pontoon = Model.Structures().Add();
  Pontoon->AddLocalNodes();
  AddHalfBox(*Pontoon, 0, 12, 3, 2);
  Pontoon->SetSymmetricalX(true);
  Pontoon->SetZLWL(1.0);
  Pontoon->SetDiffractionElementsDraught(1.0);
  Pontoon->AddPointMass()->SetPosition({6, 0, 1.2});
  TAQWAStructure* Float = Model.Structures().Add();
  Float->AddLocalNodes();
  AddHalfBox(*Float, 16, 4, 2, 2);
  Float->AddPointMass()->SetPosition({18, 0, 1});
  Float->SetTranslation({0.5, 0, 0});

  TAQWAForm Form;
  Form.LoadModel(Model);
  Form.SetAllowOpen(false);
  ShowWidget(Form, QSize(1000, 720));
  EXPECT_EQ(Form.windowTitle(), "AQWA DAT");
  EXPECT_FALSE(Form.OpenAction->isVisible());
  // Two structures: the list shows, each by its number.
  ASSERT_TRUE(Form.StructureList->isVisible());
  ASSERT_EQ(Form.StructureList->count(), 2);
  EXPECT_EQ(Form.StructureList->itemText(1), "Structure:2");
  EXPECT_EQ(Form.Structure(), Pontoon);
  EXPECT_TRUE(Form.SymmetricalXBox->isChecked());
  EXPECT_NEAR(Form.DraughtEdit->Value(), 1.0, 1e-6);
  EXPECT_NEAR(Form.LengthEdit->Value(), 12, 1e-6);
  EXPECT_NEAR(Form.BreadthEdit->Value(), 6, 1e-6);

  // The displacement of the whole box at its draught: 12 x 6 x 1 cubic metres.
  QTest::mouseClick(Form.DisplacementButton, Qt::LeftButton);
  const double Displacement = Form.DisplacementEdit->Value();
  EXPECT_NEAR(Displacement, VolumeToDisplacement(72.0), 0.05);
  // The inertia estimate from it, with the window's default coefficients.
  QTest::mouseClick(Form.EstimateButton, Qt::LeftButton);
  const double Mass = Pontoon->PointMass()->FMassDensity;
  EXPECT_NEAR(Pontoon->PointMass()->FIxx, Mass * (0.33 * 6) * (0.33 * 6), Mass * 1e-4);
  EXPECT_NEAR(Form.IyyEdit->Value(), Mass * (0.22 * 12) * (0.22 * 12), Mass * 1e-2);
  // A typed draught floats back from the displacement: twice the mass, twice the draught.
  Type(Form.DisplacementEdit, QString::number(2 * Displacement, 'f', 1));
  QTest::mouseClick(Form.DraughtButton, Qt::LeftButton);
  EXPECT_NEAR(Form.DraughtEdit->Value(), 2.0 * 1.0, 0.01);
  EXPECT_NEAR(Pontoon->Draught(), 2.0, 0.01);
  Type(Form.DraughtEdit, "1");
  EXPECT_NEAR(Pontoon->Draught(), 1.0, 1e-6);

  // Waterline and centre of gravity shown; a panel picked in the view.
  Form.SetDrawOption(aqWaterline, true);
  Form.SetDrawOption(aqCentreOfGravity, true);
  Form.View->ViewISOSE();
  Form.View->ZoomAll();
  QApplication::processEvents();
  QTest::qWait(200);
  ClickToolBarActionForTest(Form.ToolBar, Form.SelectAction);
  auto* Panel = static_cast<TAQWADiffractionElement*>(Pontoon->Elements().GetElement(14)); // a bottom panel, facing this camera
  const QPoint At = ScreenOf(*Form.View, Panel->Centre());
  QPolygon PanelOnScreen;
  for (int I = 0; I < Panel->Count(); ++I) PanelOnScreen << ScreenOf(*Form.View, Panel->GetNode(I)->Position());
  const QImage Unpicked = Form.View->FrameImage();
  QTest::mouseClick(Form.View, Qt::LeftButton, Qt::NoModifier, At);
  QApplication::processEvents();
  QTest::qWait(200);
  EXPECT_EQ(Pontoon->SelectionCount(), 1);
  EXPECT_TRUE(Panel->Selected());
  EXPECT_TRUE(Form.FlipSelectedAction->isEnabled());
  // The pick shows at once: the picked panel's outline turns yellow where nothing was yellow.
  const QImage Picked = Form.View->FrameImage();
  SaveScreen(Unpicked, "aqwa_form_before_pick");
  SaveScreen(Picked, "aqwa_form_picked_panel");
  ASSERT_EQ(Picked.size(), Unpicked.size());
  EXPECT_NE(Picked, Unpicked);
  const auto Yellow = [](const QImage& AImage, const QRect& AArea) {
    int N = 0;
    const QRect R = AArea.intersected(AImage.rect());
    for (int Y = R.top(); Y <= R.bottom(); ++Y)
      for (int X = R.left(); X <= R.right(); ++X) {
        const QColor C = AImage.pixelColor(X, Y);
        N += C.red() > 200 && C.green() > 200 && C.blue() < 80 ? 1 : 0;
      }
    return N;
  };
  EXPECT_EQ(Yellow(Unpicked, Unpicked.rect()), 0);
  const QRect PanelArea = PanelOnScreen.boundingRect().adjusted(-2, -2, 2, 2);
  const QRect Around = PanelArea.adjusted(-30, -30, 30, 30);
  SaveScreen(Picked.copy(Around).scaled(Around.size() * 4), "aqwa_form_picked_panel_closeup");
  SaveScreen(Unpicked.copy(Around).scaled(Around.size() * 4), "aqwa_form_before_pick_closeup");
  // The four edges and the normal: a good share of the outline's pixels, not a stray one, and
  // the yellow of the frame is this panel's (no neighbour took the colour).
  const int InPanel = Yellow(Picked, PanelArea);
  EXPECT_GT(InPanel, (PanelArea.width() + PanelArea.height()) / 2);
  EXPECT_GE(InPanel * 10, Yellow(Picked, Picked.rect()) * 9);
  // The other structure in the background.
  ClickToolBarActionForTest(Form.ToolBar, Form.AllStructuresAction);
  EXPECT_TRUE(Form.DrawAllStructures());
  // Selecting everything anew cleared the pick; pick it again for the picture.
  Panel->SetSelected(true);
  Form.Redraw();
  QTest::qWait(300);
  // Without the diffraction fill the translucent waterplane stands alone.
  Form.SetDrawOption(aqDiffraction, false);
  QTest::qWait(300);
  const QImage Waterline = Form.View->FrameImage();
  SaveScreen(Waterline, "aqwa_form_waterline");
  EXPECT_EQ(Pontoon->SelectionCount(), 1);
  // The translucent waterplane: blue blended over the black background.
  int Bluish = 0;
  for (int Y = 0; Y < Waterline.height(); ++Y)
    for (int X = 0; X < Waterline.width(); ++X) {
      const QColor C = Waterline.pixelColor(X, Y);
      Bluish += C.blue() > C.red() + 60 && C.blue() > C.green() + 60 ? 1 : 0;
    }
  EXPECT_GT(Bluish, 1000);
  Form.SetDrawOption(aqDiffraction, true);
  QTest::qWait(300);
  SaveScreen(Form.grab().toImage(), "aqwa_form_two_structures");
  const QImage Frame = Form.View->FrameImage();
  SaveScreen(Frame, "aqwa_form_view");
  // Grey of the mirror images and the other structure, blue of the diffraction panels.
  EXPECT_GT(CountPixelsNear(Frame, Frame.rect(), QColor(128, 128, 128), 20), 0);
  EXPECT_GT(CountPixelsNear(Frame, Frame.rect(), QColor(0, 0, 255), 60), 0);

  // The structure list switches to the float, whose draught has no waterline card.
  Form.StructureList->setCurrentIndex(1);
  QApplication::processEvents();
  EXPECT_EQ(Form.Structure(), Float);
  EXPECT_NEAR(Form.DraughtEdit->Value(), 0.5, 1e-6);
  EXPECT_FALSE(Form.SymmetricalXBox->isChecked());
  Form.close();
}

} // namespace aqwa_form_tests
