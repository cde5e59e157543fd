/*
 * Drives a polyline list's edit frame and three dialogs without user input: the tests set widget
 * values, call the click handlers directly, and read back the list, the results or the rendered
 * pixels. A builder hands the list to a document, which owns it from then on, so the tests keep
 * raw pointers. A frame comes either from the entity's EditFrame, ended with FreeFrame, or from
 * the stack, ended with ReleaseObject.
 */
#include "entities/curves/ui/PlistFrame.h"
#include "entities/curves/ui/PlistMeshForms.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <numbers>

#include "controls/ui/MeshEditSelector.h"
#include "controls/ui/ZtGrid.h"
#include "controls/ui/ZtSpin.h"
#include "entities/curves/GeoPList.h"
#include "kernel/PolylineList.h"
#include "model/document/GeometryInterface.h"
#include "support/WidgetScreens.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// A list of half-box sections at X = 0, 2, 4 ...
TGeoPList* AddSectionList(TGeometryInterface& Doc, int ASections) {
  auto Made = std::make_unique<TGeoPList>();
  for (int I = 0; I < ASections; ++I) {
    auto Line = std::make_unique<TPolyline>();
    // Only Y and Z of this profile are used. X comes from the section index, so section 2 lies at
    // X = 2 * 2.0 = 4.
    for (const TMVector& P : {TMVector{0, 0, 0}, TMVector{0, 1.5, 0.2}, TMVector{0, 2, 1.5}, TMVector{0, 2, 3}})
      Line->Add(I * 2.0, P.Y, P.Z);
    Made->PolyList().Add(std::move(Line));
  }
  Made->SetName("Sections");
  return static_cast<TGeoPList*>(Doc.Add(std::move(Made)));
}

TEST(PlistFrame, FiveSectionListAtSectionThree) {
  TGeometryInterface Doc;
  TGeoPList* List = AddSectionList(Doc, 5);
  // The index counts from zero and the title from one, so 2 reads as "Polyline 3 of 5".
  List->SetEditLine(2);
  QWidget Host;
  auto* Layout = new QVBoxLayout(&Host);
  Layout->setContentsMargins(0, 0, 0, 0);
  auto* Frame = dynamic_cast<TPlistFrame*>(List->EditFrame(&Host));
  ASSERT_NE(Frame, nullptr);
  Layout->addWidget(Frame);

  EXPECT_EQ(Frame->ZtGroupBox2->title(), "Polyline 3 of 5 - 4 Points");
  EXPECT_EQ(Frame->ZtEdit1->text(), "Sections");
  // Four points and the heading row make five rows. Row 1 is therefore the first point, and column
  // 1 its X.
  ASSERT_EQ(Frame->ZtGrid1->RowCount(), 5);
  EXPECT_EQ(Frame->ZtGrid1->GetCell(1, 1).ValueAsString(), "4.000");
  EXPECT_EQ(Frame->MeshEditSelector1->GridUCount(), 5);
  EXPECT_EQ(Frame->MeshEditSelector1->GridUSelected(), 2);
  EXPECT_TRUE(Frame->LeftBut->isEnabled());
  EXPECT_TRUE(Frame->RightBut->isEnabled());
  EXPECT_TRUE(Frame->DelBut->isEnabled());

  const QImage Image = ShowWidget(Host, QSize(300, 560));
  SaveScreen(Image, "plist_frame");
  const QRect Grid(Frame->ZtGrid1->mapTo(&Host, QPoint(0, 0)), Frame->ZtGrid1->size());
  EXPECT_GT(PixelsNear(Image, Grid, QColor(0, 0, 0), 200), 100);

  Frame->RightButClick();
  EXPECT_EQ(List->EditLine(), 3);
  EXPECT_EQ(Frame->ZtGroupBox2->title(), "Polyline 4 of 5 - 4 Points");
  // Deleting the last section moves the edit index back first.
  Frame->RightButClick();
  // The edit index is 4 here, the last of five. After the deletion that index would lie past the
  // end, so 3 is the highest one left.
  Frame->DelButClick();
  EXPECT_EQ(List->PolyList().Count(), 4);
  EXPECT_EQ(List->EditLine(), 3);
  // Host is destroyed before Doc and would delete the frame as its child, so the entity gives the
  // frame up first.
  List->FreeFrame();
}

TEST(PlistFrame, DeleteButtonDisabledAndInertWithThreeSections) {
  TGeometryInterface Doc;
  TGeoPList* List = AddSectionList(Doc, 3);
  TPlistFrame Frame(List);
  EXPECT_FALSE(Frame.DelBut->isEnabled());
  EXPECT_FALSE(Frame.LeftBut->isEnabled());
  // Calling the handler directly goes round the disabled button, so the handler itself must refuse
  // to delete one of three sections.
  Frame.DelButClick();
  EXPECT_EQ(List->PolyList().Count(), 3);
  // The view options follow the check boxes.
  Frame.CheckBox6->setChecked(true);
  EXPECT_TRUE(List->DrawCompartment());
  Frame.CheckBox22->setChecked(true);
  EXPECT_TRUE(List->Mirrored());
  Frame.ReleaseObject();
}

TEST(PlistFrame, CellEditsAndInsertsChangeTheEditPolyline) {
  TGeometryInterface Doc;
  TGeoPList* List = AddSectionList(Doc, 3);
  TPlistFrame Frame(List);
  Frame.SetCell(2, 2, 1.75);
  // Column 2 is Y and row 2 the second point, since row 0 holds the headings.
  EXPECT_DOUBLE_EQ(List->SelectLine()->GetPoint(1)->Y, 1.75);
  Frame.ZtGrid1->FocusCell(1, 1);
  // Nothing lies above the first point to interpolate with, so the new Y is extrapolated: 0 -
  // (1.75 - 0) = -1.75. The cell edit above feeds into it; the untouched 1.5 would give -1.5.
  Frame.InsAboveButClick();
  ASSERT_EQ(List->SelectLine()->Count(), 5);
  // The first segment extended backwards.
  EXPECT_DOUBLE_EQ(List->SelectLine()->GetPoint(0)->Y, -1.75);
  Frame.ReleaseObject();
}

TEST(SectionForm, PresentCountChangesNothingAndShowsAtNormalSize) {
  TPolylineList Sections;
  for (int I = 0; I < 4; ++I) {
    auto Line = std::make_unique<TPolyline>();
    Line->Add(I * 3.0, 0, 0);
    Line->Add(I * 3.0, 1 + I, 1);
    Sections.Add(std::move(Line));
  }
  TSectionForm Form;
  Form.LoadObject(Sections);
  EXPECT_EQ(Form.windowTitle(), "Section Spacing");
  EXPECT_EQ(Form.Edit1->text(), "4");
  // The sections run from X = 0 to 9, and the field shows 9 / 4 = 2.25: the length over the count,
  // not over the three gaps.
  EXPECT_EQ(Form.Edit2->text(), "2.250");
  EXPECT_TRUE(Form.RadioButton1->isChecked());
  EXPECT_FALSE(Form.Edit2->isEnabled());
  const QImage Image = ShowWidget(Form);
  SaveScreen(Image, "section_form");
  const QRect Ok(Form.Button1->mapTo(&Form, QPoint(0, 0)), Form.Button1->size());
  EXPECT_GT(PixelsNear(Image, Ok, QColor(0, 0, 0), 200), 5);

  Form.OkClick();
  ASSERT_EQ(Sections.Count(), 4);
  EXPECT_DOUBLE_EQ(Sections.GetPolyline(2)->GetPoint(1)->Y, 3);

  TSectionForm Bad;
  Bad.LoadObject(Sections);
  Bad.Edit1->setText("four");
  EXPECT_THROW(Bad.OkClick(), std::exception);
}

TEST(WebFramesForm, DefaultsAndResult) {
  TWebFramesForm Form;
  EXPECT_EQ(Form.windowTitle(), "Generate Web Frames from Sections");
  EXPECT_DOUBLE_EQ(Form.SpinEdit1->value(), 0.3);
  EXPECT_DOUBLE_EQ(Form.SpinEdit2->value(), 0.01);
  EXPECT_DOUBLE_EQ(Form.Parameters.Depth, 0);
  const QImage Image = ShowWidget(Form);
  SaveScreen(Image, "web_frames_form");
  const QRect Group(Form.GroupBox1->mapTo(&Form, QPoint(0, 0)), Form.GroupBox1->size());
  EXPECT_GT(PixelsNear(Image, Group, QColor(0, 0, 0), 200), 20);
  Form.OkClick();
  EXPECT_DOUBLE_EQ(Form.Parameters.Depth, 0.3);
  EXPECT_DOUBLE_EQ(Form.Parameters.Thickness, 0.01);
}

TEST(PolyMeshForm, ReadsDegreesAsRadians) {
  TPolyMeshForm Form;
  EXPECT_EQ(Form.windowTitle(), "Mesh Polylines");
  EXPECT_EQ(Form.KnuckleEdit->text(), "120.0");
  EXPECT_EQ(Form.SegmentEdit->text(), "0.5");
  // Cancel starts out true, so a form closed without a successful OK counts as cancelled. The
  // failed OkClick below must leave it so.
  EXPECT_TRUE(Form.Options.Cancel);
  const QImage Image = ShowWidget(Form);
  SaveScreen(Image, "poly_mesh_form");
  const QRect Group(Form.GenerationGroup->mapTo(&Form, QPoint(0, 0)), Form.GenerationGroup->size());
  EXPECT_GT(PixelsNear(Image, Group, QColor(0, 0, 0), 200), 20);
  Form.SegmentEdit->setText("x");
  EXPECT_THROW(Form.OkClick(), std::exception);
  EXPECT_TRUE(Form.Options.Cancel);
  Form.SegmentEdit->setText("0,25");
  Form.CapEndCheck->setChecked(true);
  Form.OkClick();
  EXPECT_FALSE(Form.Options.Cancel);
  // 120 degrees times pi / 180 is 2 pi / 3; the tolerance allows for rounding in the conversion.
  EXPECT_NEAR(Form.Options.KnuckleThreshold, 2 * std::numbers::pi / 3, 1e-12);
  EXPECT_DOUBLE_EQ(Form.Options.SegmentLength, 0.25);
  EXPECT_TRUE(Form.Options.CapEnd);
  EXPECT_FALSE(Form.Options.CapStart);
}

} // namespace
