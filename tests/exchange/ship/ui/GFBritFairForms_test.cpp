/*
 * Exercises the GF export options dialog and the BritFair section editor through widget events.
 * The export tests measure a small document, switch units and read the answer back, or type a
 * number that cannot be read. The BritFair tests build a five-section file in memory and load it
 * into the form, which works on that same object, so edits made with buttons, grid and name box
 * are checked directly in the file. The file is declared before the form and so outlives it.
 */
#include "exchange/ship/ui/BritFairForm.h"
#include "exchange/ship/ui/GFExportDlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "controls/ui/MeshEditSelector.h"
#include "controls/ui/ZtGrid.h"
#include "controls/ui/ZtSpin.h"
#include "entities/curves/GeoPList.h"
#include "foundation/ZtColors.h"
#include "foundation/ZtDataGrid.h"
#include "kernel/Curve.h"
#include "model/document/GeometryInterface.h"
#include "support/WidgetScreens.h"
#include "view3d/ui/OpenGLViewWidget.h"

namespace gf_britfair_forms_tests {

using namespace hulvane;
using namespace hulvane::testing;

const auto* const FormsEnv = ::testing::AddGlobalTestEnvironment(new GlApplicationEnvironment);

void ClickButton(QAbstractButton* AButton) {
  QTest::mouseClick(AButton, Qt::LeftButton, Qt::NoModifier, QPoint(AButton->width() / 2, AButton->height() / 2));
  QApplication::processEvents();
}

// A radio button can be wider than its indicator and text, and a click on the blank rest would not
// toggle it, so this one lands 6 pixels from the left edge.
void ClickRadio(QAbstractButton* AButton) {
  QTest::mouseClick(AButton, Qt::LeftButton, Qt::NoModifier, QPoint(6, AButton->height() / 2));
  QApplication::processEvents();
}

// The cell's rectangle is used in viewport coordinates, so the click goes to the viewport and not
// to the grid widget around it. The 30 ms wait keeps the event loop running for work the grid puts
// off.
void ClickCell(TZtGrid& AGrid, int ACol, int ARow) {
  const TZtPixelRect R = AGrid.CellRect(ACol, ARow);
  QTest::mouseClick(AGrid.viewport(), Qt::LeftButton, {}, QPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2));
  QTest::qWait(30);
}

std::string CellText(TZtGrid& AGrid, int ACol, int ARow) { return GridValueText(AGrid.GetCell(ACol, ARow).Value()); }

TEST(GFExportDlg, UnitsDimensionsAndTheAnswer) {
  TGeometryInterface Doc;
  auto List = std::make_unique<TGeoPList>();
  for (const double X : {0.0, 25000.0}) {
    auto Line = std::make_unique<TPolyline>();
    Line->Add(X, 0, 0);
    Line->Add(X, 4000, 2000);
    List->PolyList().Add(std::move(Line));
  }
  Doc.Add(std::move(List));
  TGFExportDlg Dialog;
  Dialog.CalcDimensions(Doc);
  Dialog.Edit1->setText("hull.gf");
  QImage Opened = ShowWidget(Dialog);
  EXPECT_EQ(Dialog.windowTitle(), "Geometry File (GF) Export Options");
  EXPECT_TRUE(Dialog.RadioButton1->isChecked());
  EXPECT_TRUE(Dialog.RadioButton4->isChecked());
  EXPECT_TRUE(Dialog.RadioButton6->isChecked());
  EXPECT_EQ(Dialog.Edit2->text(), "Reference");
  EXPECT_FALSE(Dialog.Edit3->isEnabled());
  EXPECT_FALSE(Dialog.Edit4->isEnabled());
  SaveScreen(Opened, "gf_export_dialog_opened");
  // 25000 millimetres in a metres file: 25.000, the beam 4.000.
  ClickRadio(Dialog.RadioButton2);
  EXPECT_EQ(Dialog.Edit3->text(), "25.000");
  EXPECT_EQ(Dialog.Edit4->text(), "4.000");
  // In a feet file: 25 m = 82.021 ft.
  ClickRadio(Dialog.RadioButton5);
  // 25 * 3.2808399 = 82.0209975, shown with three decimals.
  EXPECT_EQ(Dialog.Edit3->text(), "82.021");
  // Back to metres, which the answer must report as gfuMetres at the end.
  ClickRadio(Dialog.RadioButton4);
  // This box governs the length alone: Edit3 opens for typing while the beam in Edit4 stays
  // locked, and the options later include only the length.
  ClickButton(Dialog.CheckBox1);
  EXPECT_TRUE(Dialog.Edit3->isEnabled());
  EXPECT_FALSE(Dialog.Edit4->isEnabled());
  // Takes over from RadioButton6, which was checked at the start, and so turns SternToBowPositiveX
  // off in the answer.
  ClickRadio(Dialog.RadioButton7);
  SaveScreen(ShowWidget(Dialog), "gf_export_dialog_millimetres");
  bool Accepted = false;
  QObject::connect(&Dialog, &QDialog::accepted, [&] { Accepted = true; });
  ClickButton(Dialog.Button1);
  EXPECT_TRUE(Accepted);
  const TGFExportOptions Options = Dialog.Options();
  EXPECT_EQ(Options.SourceUnits, gsuMillimetres);
  EXPECT_EQ(Options.FileUnits, gfuMetres);
  EXPECT_FALSE(Options.SternToBowPositiveX);
  EXPECT_TRUE(Options.IncludeLength);
  EXPECT_FALSE(Options.IncludeBeam);
  // The option holds feet although the file is in metres and the box shows 25.000, so the two must
  // not be compared directly.
  EXPECT_NEAR(Options.HullLength, 25 * 3.2808399, 1e-9);
  EXPECT_EQ(Options.Title, "hull.gf");
}

TEST(GFExportDlg, BadNumberKeepsTheDialogOpen) {
  TGFExportDlg Dialog;
  ShowWidget(Dialog);
  // The length box starts disabled, and keys reach it only after this click.
  ClickButton(Dialog.CheckBox1);
  Dialog.Edit3->clear();
  QTest::keyClicks(Dialog.Edit3, "12x");
  bool Accepted = false;
  QObject::connect(&Dialog, &QDialog::accepted, [&] { Accepted = true; });
  ClickButton(Dialog.Button1);
  EXPECT_FALSE(Accepted);
  EXPECT_TRUE(Dialog.isVisible());
}

// Five sections at X 0 .. 8: four of seven points with a chine at point 3 (a right angle), one of
// five points without.
std::unique_ptr<TBritFairFile> FiveSections() {
  auto File = std::make_unique<TBritFairFile>();
  for (int S = 0; S < 5; ++S) {
    TBritFairCurve* Curve = File->Add();
    Curve->SetW(2.0 * S);
    // The half breadth grows with the station: 1 at S = 0, 1.6 at S = 3 and 1.8 for the round
    // section at S = 4.
    const double B = 1 + 0.2 * S;
    if (S == 4) {
      // Angles from 0 to 90 degrees in steps of 22.5 trace a quarter ellipse from (0, 0) to (1.8,
      // 1).
      for (int I = 0; I < 5; ++I) Curve->Add(B * std::sin(I * std::numbers::pi / 8), 1 - std::cos(I * std::numbers::pi / 8));
      continue;
    }
    for (const auto& [U, V] : std::vector<std::pair<double, double>>{{0, 0}, {0.5 * B, 0.05}, {B, 0.1}, {B, 0.1}, {B, 1}, {B + 0.05, 2}, {B + 0.1, 3}})
      Curve->Add(U, V);
    // Takes out one of the doubled (B, 0.1) points, leaving six; the point added next brings the
    // count back to seven. Without this the turn at the chine would be split by a segment of zero
    // length.
    Curve->Delete(3);
    Curve->Add(B + 0.12, 3.5);
  }
  return File;
}

TEST(BritFairForm, FiveSectionsWithAKnuckleSelected) {
  std::unique_ptr<TBritFairFile> File = FiveSections();
  TBritFairForm Form;
  TViewerColors Colors = DefaultBritFairColors();
  Form.LoadData(*File, Colors);
  QImage Opened = ShowWidget(Form, QSize(980, 680));
  EXPECT_EQ(Form.windowTitle(), "BritFair Data");
  EXPECT_EQ(Form.ComboBox1->count(), 5);
  EXPECT_EQ(Form.ComboBox1->itemText(1), "2.000");
  EXPECT_EQ(CellText(*Form.ZtGrid1, 1, 0), "Y");
  EXPECT_EQ(CellText(*Form.ZtGrid1, 3, 0), "Knuckle");
  // Seven points and the header row.
  EXPECT_EQ(Form.ZtGrid1->RowCount(), 8);
  EXPECT_DOUBLE_EQ(Form.ZtSpinEdit2->Value(), 25.0);
  EXPECT_FALSE(Form.SpeedButton15->isEnabled());
  EXPECT_TRUE(Form.SpeedButton16->isEnabled());
  EXPECT_TRUE(Form.SpeedButton2->isEnabled()) << "five sections can lose one";
  SaveScreen(Opened, "britfair_form_opened");

  // The angle marks the chine: (B, 0.1) turns from along U to along V.
  ClickButton(Form.SpeedButton14);
  EXPECT_EQ(CellText(*Form.ZtGrid1, 3, 3), "Yes");
  EXPECT_EQ(CellText(*Form.ZtGrid1, 3, 2), "");
  EXPECT_TRUE(File->GetCurve(0)->GetPoint(2)->Knuckled());
  // The round section, stretched 1.8 times across, turns by 14, 19 and 31 degrees at its inner points.
  EXPECT_FALSE(File->GetCurve(4)->GetPoint(2)->Knuckled());
  EXPECT_TRUE(File->GetCurve(4)->GetPoint(3)->Knuckled());

  ClickButton(Form.SpeedButton16);
  EXPECT_EQ(Form.SelectedIndex(), 1);
  EXPECT_EQ(Form.ComboBox1->currentIndex(), 1);
  // Row 0 is the header, so row 3 is point 2, the chine.
  ClickCell(*Form.ZtGrid1, 1, 3);
  EXPECT_EQ(Form.SelectedPoint(), 2);
  EXPECT_TRUE(Form.SpeedButton1->isEnabled());
  QImage Selected = ShowWidget(Form, QSize(980, 680));
  SaveScreen(Selected, "britfair_form_knuckle_selected");
  if (OnScreen()) {
    // The selected knuckle is marked in the select colour (yellow) somewhere in the view.
    const QImage ViewPixels = Form.View->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_GT(CountPixelsNear(ViewPixels, ViewPixels.rect(), QColor(255, 255, 0), 40), 3);
  }

  // Deleting the selected section leaves four; then the button does nothing.
  ClickButton(Form.SpeedButton2);
  EXPECT_EQ(File->Count(), 4);
  // Section 1 at 2.0 is gone, and the one at 4.0 has moved up into its index.
  EXPECT_DOUBLE_EQ(File->GetCurve(1)->W(), 4.0);
  EXPECT_FALSE(Form.SpeedButton2->isEnabled());
  // Called directly, because a disabled button takes no clicks: the method itself must also keep
  // the minimum of four sections.
  Form.DeleteSelectedSection();
  EXPECT_EQ(File->Count(), 4);

  // The round section of five points loses one; at four the button does nothing.
  Form.ComboBox1->setCurrentIndex(3);
  Form.SelectSection(3);
  ASSERT_EQ(File->GetCurve(3)->Count(), 5);
  ClickCell(*Form.ZtGrid1, 1, 2);
  ClickButton(Form.SpeedButton1);
  EXPECT_EQ(File->GetCurve(3)->Count(), 4);
  // A point is selected again, so that the button is off because of the minimum of four points and
  // not for want of a selection.
  ClickCell(*Form.ZtGrid1, 1, 2);
  EXPECT_FALSE(Form.SpeedButton1->isEnabled());
  Form.DeleteSelectedPoint();
  EXPECT_EQ(File->GetCurve(3)->Count(), 4);

  // The name typed is the file's name.
  Form.Edit2->selectAll();
  QTest::keyClicks(Form.Edit2, "FAIRED");
  EXPECT_EQ(File->Name(), "FAIRED");
  bool Accepted = false;
  QObject::connect(&Form, &QDialog::accepted, [&] { Accepted = true; });
  Form.ExportAndCloseAction->trigger();
  EXPECT_TRUE(Accepted);
}

TEST(BritFairForm, RepeatedStationsAreListed) {
  std::unique_ptr<TBritFairFile> File = FiveSections();
  // Only 0.00005 away from section 1 at 2.0, so the two count as one station. The list shows the
  // pair once, and clicking it selects index 1, not 2.
  File->GetCurve(2)->SetW(2.00005);
  TBritFairForm Form;
  Form.LoadData(*File, DefaultBritFairColors());
  ShowWidget(Form, QSize(980, 680));
  ASSERT_EQ(Form.ListBox1->count(), 1);
  EXPECT_EQ(Form.ListBox1->item(0)->text(), "2.000");
  QListWidgetItem* Item = Form.ListBox1->item(0);
  QTest::mouseClick(Form.ListBox1->viewport(), Qt::LeftButton, {}, Form.ListBox1->visualItemRect(Item).center());
  EXPECT_EQ(Form.SelectedIndex(), 1) << "the first section at that station";
}

} // namespace gf_britfair_forms_tests
