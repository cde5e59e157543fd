/*
 * Checks the edit frame of a polyline and the dialog that asks how the points of polylines are to
 * be spaced anew. The frame tests put a polyline in a document, take its frame through EditFrame
 * and compare the point grid and the buttons with the entity, in one case after an insert. The
 * dialog tests load a list or a single section into TVertexForm, change its options and read the
 * choice from ModType, which OkClick fills in and CancelClick resets.
 */
#include "entities/curves/ui/CurveEntityFrames.h"
#include "entities/curves/ui/PlineFrame.h"
#include "entities/curves/ui/VertexForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/ui/ZtGrid.h"
#include "controls/ui/ZtSpin.h"
#include "entities/curves/CurveEntities.h"
#include "entities/curves/GeoPline.h"
#include "kernel/PolylineList.h"
#include "model/document/GeometryInterface.h"
#include "support/WidgetScreens.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

class CurveFramesEnvironment : public GuiApplicationEnvironment {
public:
  void SetUp() override {
    GuiApplicationEnvironment::SetUp();
    RegisterCurveEntityClasses();
    RegisterCurveEntityFrames();
  }
};

// The variable exists so that the environment is registered during static initialisation, ahead of
// the test run; the framework takes over the object and deletes it.
const auto* const CurveFramesEnv = ::testing::AddGlobalTestEnvironment(new CurveFramesEnvironment);

TEST(PlineFrame, ShowsTheSixPointsOfAPolyline) {
  TGeometryInterface Doc;
  auto Made = std::make_unique<TGeoPline>();
  for (int I = 0; I < 6; ++I) Made->Polyline().Add(I * 2.0, I * 0.5, -1.25);
  Made->SetName("Chine");
  auto* Pline = static_cast<TGeoPline*>(Doc.Add(std::move(Made)));

  QWidget Host;
  auto* Layout = new QVBoxLayout(&Host);
  Layout->setContentsMargins(0, 0, 0, 0);
  auto* Frame = dynamic_cast<TPlineFrame*>(Pline->EditFrame(&Host));
  ASSERT_NE(Frame, nullptr);
  Layout->addWidget(Frame);

  EXPECT_EQ(Frame->EntityClass->text(), "Polyline");
  EXPECT_EQ(Frame->ZtGroupBox2->title(), "Points (6)");
  // isVisibleTo tells whether the group would appear along with Host; isVisible would be false in
  // either case, as Host is not shown yet.
  EXPECT_FALSE(Frame->CurveOrderGroupBox->isVisibleTo(&Host));
  EXPECT_EQ(Frame->ZtEdit1->text(), "Chine");
  ASSERT_EQ(Frame->ZtGrid1->RowCount(), 7);
  EXPECT_EQ(Frame->ZtGrid1->GetCell(1, 0).ValueAsString(), "X");
  // Row 0 is the heading, so row 6 is the point made with I = 5, and its X is 5 * 2.0 = 10.
  EXPECT_EQ(Frame->ZtGrid1->GetCell(1, 6).ValueAsString(), "10.000");
  EXPECT_EQ(Frame->ZtGrid1->GetCell(3, 1).ValueAsString(), "-1.250");

  const QImage Image = ShowWidget(Host, QSize(300, 360));
  SaveScreen(Image, "pline_frame");
  // The kind is written in blue in the top panel.
  const QRect Label(Frame->EntityClass->mapTo(&Host, QPoint(0, 0)), Frame->EntityClass->size());
  EXPECT_GT(PixelsNear(Image, Label, QColor(0, 0, 255), 120), 20);
  // The grid shows dark text in its data rows.
  const QRect Grid(Frame->ZtGrid1->mapTo(&Host, QPoint(0, 0)), Frame->ZtGrid1->size());
  EXPECT_GT(PixelsNear(Image, Grid, QColor(0, 0, 0), 200), 100);

  // Inserting above the first row extrapolates one segment before it.
  Frame->ZtGrid1->FocusCell(1, 1);
  Frame->InsAboveButClick();
  EXPECT_EQ(Pline->Polyline().Count(), 7);
  // The first segment goes from X 0 to X 2, so the new point is at 0 - 2 = -2.
  EXPECT_DOUBLE_EQ(Pline->Polyline().GetPoint(0)->X, -2);
  Pline->FreeFrame();
}

TEST(PlineFrame, InsertNeedsTwoPoints) {
  TGeometryInterface Doc;
  auto Made = std::make_unique<TGeoPline>();
  Made->Polyline().Add(1, 2, 3);
  auto* Pline = static_cast<TGeoPline*>(Doc.Add(std::move(Made)));
  QWidget Host;
  auto* Layout = new QVBoxLayout(&Host);
  auto* Frame = dynamic_cast<TPlineFrame*>(Pline->EditFrame(&Host));
  ASSERT_NE(Frame, nullptr);
  Layout->addWidget(Frame);
  Frame->ZtGrid1->FocusCell(1, 1);
  Frame->ZtGrid1->SetSelectedRange(TZtGridRect{1, 1, 1, 1});
  Frame->UpdateActions();
  // A new point is placed from an existing segment, and a single point has none; deleting the row
  // needs no neighbour and stays possible.
  EXPECT_FALSE(Frame->InsAboveBut->isEnabled());
  EXPECT_FALSE(Frame->InsBelowBut->isEnabled());
  EXPECT_TRUE(Frame->DelRowBut->isEnabled());
  Pline->FreeFrame();
}

TEST(VertexForm, ListFormAtNormalSize) {
  TPolylineList Sections;
  auto Line = std::make_unique<TPolyline>();
  for (int I = 0; I < 12; ++I) Line->Add(0, I, I);
  Sections.Add(std::move(Line));
  TVertexForm Form;
  Form.LoadSections(Sections);
  EXPECT_EQ(Form.windowTitle(), "Modify Polyline List Vertices");
  EXPECT_EQ(Form.MaxPointsEdit->text(), "12");
  EXPECT_FALSE(Form.DraughtEdit->isEnabled());
  Form.EnableCheck->setChecked(true);
  // Ticking the box replaces the 12 taken from the loaded section by 30, the number that OkClick
  // then puts in Numpoint.
  EXPECT_EQ(Form.MaxPointsEdit->text(), "30");
  EXPECT_TRUE(Form.DraughtEdit->isEnabled());
  EXPECT_FALSE(Form.ColinearCheck->isEnabled());

  const QImage Image = ShowWidget(Form);
  SaveScreen(Image, "vertex_form");
  const QRect Ok(Form.OkButton->mapTo(&Form, QPoint(0, 0)), Form.OkButton->size());
  EXPECT_GT(PixelsNear(Image, Ok, QColor(0, 0, 0), 200), 5);

  Form.OkClick();
  // 1 stands for the choice by number of points and 2 for the choice by spacing; 0 is what
  // CancelClick leaves.
  EXPECT_EQ(Form.ModType.SpacingOption, 1);
  EXPECT_EQ(Form.ModType.Numpoint, 30);
  EXPECT_TRUE(Form.ModType.DoZPlane);
  EXPECT_DOUBLE_EQ(Form.ModType.ZPlane, 100);
  EXPECT_EQ(Form.ModType.ZPoints, 10);
}

TEST(VertexForm, OptionsAndBadNumbers) {
  TPolyline Line;
  for (int I = 0; I < 6; ++I) Line.Add(I, 0, 0);
  TVertexForm Form;
  Form.LoadSection(Line);
  EXPECT_EQ(Form.windowTitle(), "Modify Polyline Vertices");
  EXPECT_FALSE(Form.WaterplaneGroup->isVisibleTo(&Form));
  EXPECT_EQ(Form.MaxPointsEdit->text(), "6");
  EXPECT_FALSE(Form.SpacingEdit->isEnabled());
  Form.SpacingRadio->setChecked(true);
  EXPECT_TRUE(Form.SpacingEdit->isEnabled());
  EXPECT_FALSE(Form.MaxPointsEdit->isEnabled());
  Form.MaintainShapeCheck->setChecked(true);
  // Keeping the shape goes with a number of points only, so ticking it moves the choice back from
  // spacing and locks the spacing and knuckle options.
  EXPECT_TRUE(Form.MaxPointsRadio->isChecked());
  EXPECT_FALSE(Form.SpacingRadio->isEnabled());
  EXPECT_FALSE(Form.KnuckleGroup->isEnabled());
  // The lock has to come off before spacing can be chosen again for the next check.
  Form.MaintainShapeCheck->setChecked(false);
  Form.SpacingRadio->setChecked(true);
  Form.SpacingEdit->setText("1,5");
  Form.OkClick();
  EXPECT_EQ(Form.ModType.SpacingOption, 2);
  // The comma typed in "1,5" is read as the decimal separator.
  EXPECT_DOUBLE_EQ(Form.ModType.Spacing, 1.5);
  Form.KnuckleEdit->setText("abc");
  try {
    Form.OkClick();
    ADD_FAILURE() << "a bad number was taken";
  } catch (const std::exception& E) {
    EXPECT_EQ(std::string(E.what()), "Unable to convert text to number");
  }
  Form.CancelClick();
  // The accepted OkClick had set this to 2; CancelClick puts it back to 0, so a choice made
  // earlier does not outlive the cancel.
  EXPECT_EQ(Form.ModType.SpacingOption, 0);
}

} // namespace
