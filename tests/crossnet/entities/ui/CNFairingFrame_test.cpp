/*
 * Tests the fairing panel together with the operation it controls, on a zigzag curve of seven
 * points. SetUp builds the curve, starts the operation, asks it for its panel and places a preview
 * beside it. Slider, list and box changes go from the panel to the operation, while UpdateFrame
 * carries the operation's values back to the widgets. The curve in the document is compared before
 * and after: Cancel must leave it alone, and Apply must change it in a single undo step. The
 * preview paints through a small side-view canvas, so the result can be checked without a 3D view.
 */
#include "crossnet/entities/ui/CNFairingFrame.h"

#include <gtest/gtest.h>

#include <cmath>

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSlider>

#include "crossnet/entities/CNEntityFixtures.h"
#include "crossnet/network/CrossnetConstraints.h"
#include "model/document/UndoManager.h"
#include "support/WidgetScreens.h"
#include "view3d/ui/CanvasInterface.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// Adds the registrations this file needs to the usual GUI setup. They are made once for the whole
// test program, not for each test.
class CNFairingFrameEnvironment : public GuiApplicationEnvironment {
public:
  void SetUp() override {
    // The base class comes first, so that the GUI application is set up before anything is
    // registered.
    GuiApplicationEnvironment::SetUp();
    RegisterGeometryClass(GeoCNCurveClass());
    RegisterCNFairingFrame();
  }
};

const auto* const CNFairingFrameEnv = ::testing::AddGlobalTestEnvironment(new CNFairingFrameEnvironment);

// A side view of the XY plane: X to the right, Y up, the curve's box filling the widget.
class FairingSideCanvas : public TCanvasInterface {
public:
  FairingSideCanvas(QPainter& APainter, int AWidth, int AHeight) : TCanvasInterface(APainter, AWidth, AHeight) {}
  using TCanvasInterface::ScreenToWorld;
  using TCanvasInterface::WorldToScreen;
  // Z is dropped, and Y = 1 falls on the middle of the widget. Y is subtracted because screen rows
  // count downwards. In a widget 420 wide the scale is 380 / 12, so X = 0 lands at pixel 20 and X
  // = 12 at pixel 400.
  TPoint WorldToScreen(double X, double Y, double) override {
    return {int(std::lround(20 + X * Scale())), int(std::lround(FHeight / 2.0 - (Y - 1) * Scale()))};
  }
  // The inverse of WorldToScreen for points with Z = 0, apart from the rounding to whole pixels.
  // The two must be changed together.
  TMVector ScreenToWorld(int X, int Y) override { return {(X - 20) / Scale(), 1 - (Y - FHeight / 2.0) / Scale(), 0}; }

private:
  // Fits the curve's 12 units of X between margins of 20 pixels on each side. The same factor
  // serves Y, so shapes are not distorted.
  double Scale() const { return (FWidth - 40) / 12.0; }
};

// The preview of the operation, as the 3D view shows it from the side.
class FairingPreview : public QWidget {
public:
  // Holds a reference and does not own the operation, which must still exist whenever the widget
  // paints.
  explicit FairingPreview(TGeoCNCurveFairing& AOperation) : FOperation(AOperation) { setMinimumSize(420, 300); }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter Painter(this);
    Painter.fillRect(rect(), Qt::white);
    FairingSideCanvas Canvas(Painter, width(), height());
    FOperation.DrawOperation(Canvas);
  }

private:
  TGeoCNCurveFairing& FOperation;
};

class CNFairingFrameTest : public ::testing::Test {
protected:
  // Done here and not in a constructor, because ASSERT_NE needs a function that returns void. If
  // it fails, GoogleTest skips the test body.
  void SetUp() override {
    Curve = CNEntityAddCurve(
        Doc, "Sheer", {{0, 0, 0}, {2, 1.5, 0}, {4, 0.2, 0}, {6, 1.8, 0}, {8, 0.1, 0}, {10, 1.2, 0}, {12, 0, 0}});
    // Puts an interpolation constraint on the five inner points, indices 1 to 5. The end points, 0
    // and 6, get none.
    for (int I = 1; I <= 5; ++I) TCNInterpolateConstraint::Class().AddConstraint(Curve->CNCurve(), I);
    Doc.BeginUpdate({});
    Doc.EndUpdate(false);
    Op = CreateOperation<TGeoCNCurveFairing>(&Doc, Curve);
    Frame = dynamic_cast<TCNFairingFrame*>(Op->EditFrame(&Host));
    ASSERT_NE(nullptr, Frame);
    auto* Layout = new QHBoxLayout(&Host);
    Layout->setContentsMargins(0, 0, 0, 0);
    Preview = new FairingPreview(*Op);
    // The stretch factor gives the preview the spare width.
    Layout->addWidget(Preview, 1);
    Layout->addWidget(Frame);
  }
  void TearDown() override {
    // Apply and Cancel finish the operation themselves, so only one still open is cancelled. The
    // panel is freed next, through the operation, and so before the editors are.
    if (!Op->FinishedWithMe()) Op->CancelFairing();
    Op->FreeFrame();
    Doc.FreeEditors();
  }
  std::vector<TMVector> Points() const {
    std::vector<TMVector> Result;
    for (int I = 0; I < Curve->CNCurve().Count(); ++I) Result.push_back(Curve->CNCurve().GetPoint(I)->Position());
    return Result;
  }
  // Compares exactly, without a tolerance: cancelling or undoing has to bring back the very same
  // coordinates.
  static bool SamePoints(const std::vector<TMVector>& A, const std::vector<TMVector>& B) {
    if (A.size() != B.size()) return false;
    for (size_t I = 0; I < A.size(); ++I)
      if (A[I].X != B[I].X || A[I].Y != B[I].Y || A[I].Z != B[I].Z) return false;
    return true;
  }

  TGeometryInterface Doc;
  TGeoCNCurve* Curve = nullptr;
  TGeoCNCurveFairing* Op = nullptr;
  QWidget Host;
  TCNFairingFrame* Frame = nullptr;
  FairingPreview* Preview = nullptr;
};

TEST_F(CNFairingFrameTest, ModelListKeepsItsThreeItemsAndSetsTheModel) {
  // Refreshes repeatedly because a refresh that added its items again would leave more than three
  // in the list.
  for (int Refresh = 0; Refresh < 3; ++Refresh) Frame->UpdateFrame();
  ASSERT_EQ(3, Frame->ComboBox2->count());
  EXPECT_EQ("Curvature", Frame->ComboBox2->itemText(0));
  EXPECT_EQ("Energy", Frame->ComboBox2->itemText(1));
  EXPECT_EQ("Smoothing", Frame->ComboBox2->itemText(2));
  EXPECT_EQ(0, Frame->ComboBox2->currentIndex());
  struct Case {
    int Index;
    TCNCurveFairingModel Model;
  };
  // Index 0 is already current, and Qt reports no change when the same index is set. Visiting it
  // last makes each step a real change.
  for (const Case& C : {Case{1, fmThirdOrder}, Case{2, fmSmoothing}, Case{0, fmSecondOrder}}) {
    Frame->ComboBox2->setCurrentIndex(C.Index);
    EXPECT_EQ(C.Model, Op->Model()) << C.Index;
    Frame->UpdateFrame();
    EXPECT_EQ(3, Frame->ComboBox2->count());
    EXPECT_EQ(C.Index, Frame->ComboBox2->currentIndex());
  }
  // Choosing the current model refairs nothing.
  Op->Fairing().Segments().ResetStates();
  Frame->ComboBox2->setCurrentIndex(0);
  // Setting the index that is already current emits nothing, so the handler is called directly to
  // reach its own check for an unchanged model.
  Frame->ComboBox2Change();
  EXPECT_FALSE(Op->Fairing().Segments().GetSegment(0)->Updated());
}

TEST_F(CNFairingFrameTest, SlidersSetTuftLengthAndBias) {
  EXPECT_EQ("1.00", Frame->Label7->text());
  EXPECT_EQ(50, Frame->TrackBar1->value());
  EXPECT_EQ(0, Frame->TrackBar2->value());
  EXPECT_EQ(1000, Frame->TrackBar2->maximum());
  EXPECT_EQ(100, Frame->TrackBar1->maximum());
  struct Case {
    int Position;
    double Tuft;
    const char* Text;
  };
  // The slider is logarithmic: 50 stands for 1, and 25 steps either way change the length by a
  // factor of ten, giving 0.1 at 25 and 10 at 75.
  for (const Case& C : {Case{25, 0.1, "0.10"}, Case{50, 1, "1.00"}, Case{75, 10, "10.00"}}) {
    Frame->TrackBar1->setValue(C.Position);
    EXPECT_NEAR(C.Tuft, Op->TuftLength(), 1e-12) << C.Position;
    EXPECT_EQ(C.Text, Frame->Label7->text());
  }
  // Bias runs linearly over the slider's 1000 steps, so 333 gives 0.333.
  for (int Position : {0, 1, 333, 1000}) {
    Frame->TrackBar2->setValue(Position);
    EXPECT_DOUBLE_EQ(Position / 1000.0, Op->Bias());
  }
  // The refresh puts the values back without firing the handlers.
  Op->SetBias(0.2505);
  Op->SetTuftLength(10);
  Frame->UpdateFrame();
  EXPECT_EQ(250, Frame->TrackBar2->value());
  EXPECT_EQ(0.2505, Op->Bias());
  EXPECT_EQ(75, Frame->TrackBar1->value());
  EXPECT_EQ("10.00", Frame->Label7->text());
}

TEST_F(CNFairingFrameTest, CheckBoxesSetTheDrawFlags) {
  EXPECT_TRUE(Frame->CheckBox10->isChecked());
  EXPECT_FALSE(Frame->CheckBox6->isChecked());
  EXPECT_TRUE(Frame->CheckBox8->isChecked());
  EXPECT_EQ("Fitted Curve Data Points", Frame->CheckBox8->text());
  struct Case {
    QCheckBox* Box;
    // A pointer to the getter of the flag that the box controls, so one loop can serve all the
    // boxes.
    bool (TGeoCNCurveFairing::*Flag)() const;
  };
  for (const Case& C :
       {Case{Frame->CheckBox10, &TGeoCNCurveFairing::DrawOriginalCurve},
        Case{Frame->CheckBox6, &TGeoCNCurveFairing::DrawOriginalControlPolygon},
        Case{Frame->CheckBox5, &TGeoCNCurveFairing::DrawOriginalPoints},
        Case{Frame->CheckBox2, &TGeoCNCurveFairing::DrawOriginalCurvature},
        Case{Frame->CheckBox11, &TGeoCNCurveFairing::DrawFairedCurve},
        Case{Frame->CheckBox7, &TGeoCNCurveFairing::DrawFairedControlPolygon},
        Case{Frame->CheckBox8, &TGeoCNCurveFairing::DrawFairedPoints},
        Case{Frame->CheckBox3, &TGeoCNCurveFairing::DrawFairedCurvature}}) {
    // Read before the click, since some flags start on and others off. The check is that the click
    // inverts the flag, whatever its first value.
    const bool Before = (Op->*C.Flag)();
    C.Box->click();
    EXPECT_EQ(!Before, (Op->*C.Flag)()) << C.Box->objectName().toStdString();
  }
}

TEST_F(CNFairingFrameTest, CancelAfterChangesLeavesCurveAndUndoUntouched) {
  const std::vector<TMVector> Before = Points();
  const int Undos = Doc.UndoManager()->UndoStack().Count();
  Frame->TrackBar2->setValue(800);
  Frame->ComboBox2->setCurrentIndex(2);
  // Several changes in a row, with a model change between two bias values, so that Cancel has more
  // than one refairing to discard.
  Frame->TrackBar2->setValue(300);
  Frame->SpeedButton2->click();
  EXPECT_TRUE(Op->FinishedWithMe());
  EXPECT_TRUE(SamePoints(Before, Points()));
  EXPECT_EQ(Undos, Doc.UndoManager()->UndoStack().Count());
}

TEST_F(CNFairingFrameTest, ApplyIsOneUndoStep) {
  const std::vector<TMVector> Before = Points();
  const int Undos = Doc.UndoManager()->UndoStack().Count();
  Frame->TrackBar2->setValue(900);
  Frame->SpeedButton5->click();
  EXPECT_TRUE(Op->FinishedWithMe());
  EXPECT_FALSE(SamePoints(Before, Points()));
  // One more entry than before, however much was changed in the panel before Apply.
  EXPECT_EQ(Undos + 1, Doc.UndoManager()->UndoStack().Count());
  Doc.Undo();
  // Looked up again by name instead of trusting the pointer from before the undo, because Points
  // reads through Curve.
  Curve = dynamic_cast<TGeoCNCurve*>(Doc.GetObjectByName("Sheer"));
  ASSERT_NE(nullptr, Curve);
  EXPECT_TRUE(SamePoints(Before, Points()));
}

TEST_F(CNFairingFrameTest, ScreenShowsTheFrameBesideAFairedCurveWithTufts) {
  Frame->TrackBar2->setValue(250);
  // On the logarithmic scale 80 gives 10^(30 / 25), a tuft length of about 15.8, long enough to
  // stand out in the preview.
  Frame->TrackBar1->setValue(80);
  const QImage Image = ShowWidget(Host, QSize(760, 560));
  SaveScreen(Image, "cn_fairing_frame");
  // The picture is of Host, so the positions of its children are translated into Host's
  // coordinates before pixels are counted.
  const QRect Caption(Frame->Header->mapTo(&Host, QPoint(0, 0)), Frame->Header->size());
  EXPECT_GT(PixelsNear(Image, Caption, QColor(0, 0, 255), 120), 20);
  const QRect Apply(Frame->SpeedButton5->mapTo(&Host, QPoint(0, 0)), Frame->SpeedButton5->size());
  EXPECT_GT(PixelsNear(Image, Apply, QColor(0, 0, 0), 200), 10);
  // The preview shows the faired curve in black and the unfaired one in grey.
  const QRect View(Preview->mapTo(&Host, QPoint(0, 0)), Preview->size());
  EXPECT_GT(PixelsNear(Image, View, QColor(0, 0, 0), 60), 300);
  EXPECT_GT(PixelsNear(Image, View, QColor(0x80, 0x80, 0x80), 40), 100);
}

} // namespace
