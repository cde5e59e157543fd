/*
 * Drives the Seasafe export options form with simulated clicks and keys. The first test walks one
 * form through a fixed sequence of checkbox clicks, each starting from the state the last one
 * left, and compares the reported options after every step. The second opens a form through its
 * hook for each case; that call blocks in a modal loop, so a timer armed beforehand gives the
 * answer from inside it.
 */
#include "exchange/ship/ui/ExportSeasafeForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "support/WidgetScreens.h"

namespace export_seasafe_form_tests {

using namespace hulvane;
using namespace hulvane::testing;

const auto* const SeasafeFormEnv = ::testing::AddGlobalTestEnvironment(new GuiApplicationEnvironment);

void Click(QCheckBox* ABox) {
  // The box's own indicator, where a user clicks.
  QTest::mouseClick(ABox, Qt::LeftButton, Qt::NoModifier, QPoint(6, ABox->height() / 2));
  // Runs what the click has queued, so that the checks after it see its effects.
  QApplication::processEvents();
}

TEST(ExportSeasafeForm, OpensEmptyAndSurfacesFollowCurves) {
  TExportSeasafeForm Form;
  QImage Opened = ShowWidget(Form);
  EXPECT_EQ(Form.windowTitle(), "Export Seasafe Lines");
  EXPECT_EQ(Form.size(), QSize(306, 135));
  EXPECT_EQ(Form.GroupBox1->title(), " Export Options ");
  for (QCheckBox* Box : {Form.CheckBox1, Form.CheckBox2, Form.CheckBox3, Form.CheckBox4}) EXPECT_FALSE(Box->isChecked());
  EXPECT_FALSE(Form.CheckBox4->isEnabled());
  EXPECT_TRUE(Form.Options().Empty());
  SaveScreen(Opened, "export_seasafe_opened");
  // Clicks, in order, and the options they leave.
  struct TStep {
    const char* Name;
    int Box; // 1 .. 4
    bool SurfacesEnabled;
    TExportSeasafeOptions Options;
  };
  // The order matters: each row holds the total after all clicks so far, not the change made by
  // its own click. The last row clicks only box 3 and still gets esoCNSurface back, because box 4
  // kept its tick while disabled and Options() merely left it out.
  const TStep Steps[] = {
      {"surfaces cannot be ticked while disabled", 4, false, {}},
      {"curves enable surfaces", 3, true, {esoCNCurve}},
      {"surfaces ticked", 4, true, {esoCNCurve, esoCNSurface}},
      {"curves cleared disable surfaces and drop both", 3, false, {}},
      {"polylines", 1, false, {esoPolyline}},
      {"groups", 2, false, {esoPolyline, esoPolylineList}},
      {"curves again bring the ticked surfaces back", 3, true, {esoPolyline, esoPolylineList, esoCNCurve, esoCNSurface}},
  };
  QCheckBox* Boxes[] = {Form.CheckBox1, Form.CheckBox2, Form.CheckBox3, Form.CheckBox4};
  for (const TStep& S : Steps) {
    SCOPED_TRACE(S.Name);
    // Box counts from 1 and the array from 0, so box 4 is Boxes[3].
    Click(Boxes[S.Box - 1]);
    EXPECT_EQ(Form.CheckBox4->isEnabled(), S.SurfacesEnabled);
    EXPECT_EQ(Form.Options(), S.Options);
  }
  SaveScreen(ShowWidget(Form), "export_seasafe_ticked");
  Form.close();
}

// OK gives the ticked kinds, Cancel and Escape none.
TEST(ExportSeasafeForm, AnswersFollowTheButtons) {
  RegisterExportSeasafeForm();
  struct TCase {
    const char* Name;
    int Action; // 1: OK, 2: Cancel, 0: Escape
    bool TickPolylines;
    TExportSeasafeOptions Expected;
  };
  const TCase Cases[] = {{"OK with nothing ticked", 1, false, {}},
                         {"OK with polylines", 1, true, {esoPolyline}},
                         {"Cancel", 2, true, {}},
                         {"Escape", 0, true, {}}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    bool Acted = false;
    // Armed before the hook is called, since nothing after that call runs until the form closes.
    // The captured C and Acted both outlive the call.
    QTimer::singleShot(0, [&] {
      auto* Form = dynamic_cast<TExportSeasafeForm*>(QApplication::activeModalWidget());
      if (Form == nullptr) return;
      Acted = true;
      if (C.TickPolylines) Click(Form->CheckBox1);
      if (C.Action == 1) QTest::mouseClick(Form->Button1, Qt::LeftButton);
      else if (C.Action == 2) QTest::mouseClick(Form->Button2, Qt::LeftButton);
      else QTest::keyClick(Form, Qt::Key_Escape);
    });
    EXPECT_EQ(ExportSeasafeFormHook()(), C.Expected);
    // Three of the four rows expect no options, which a hook that opened no form could also
    // return; this flag proves that the form was there.
    EXPECT_TRUE(Acted);
  }
  ExportSeasafeFormHook() = nullptr;
}

} // namespace export_seasafe_form_tests
