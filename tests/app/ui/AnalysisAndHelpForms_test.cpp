/*
 * Works the tuft scale, isophote and help windows through their controls and checks what reaches
 * the settings, the apply callback and the settings file. The fixture gives the settings a file in
 * a folder of its own, and the two analysis forms get Apply, which counts its calls in Applied.
 * Applying and saving are separate: some controls change only the settings in memory, others also
 * write the file. The help tests use the same folder for their pages.
 */
#include "app/HulvaneSettings.h"
#include "app/ui/HelpForm.h"
#include "app/ui/IsophotesForm.h"
#include "controls/ui/ZtColorPanel.h"
#include "controls/ui/ZtVectorPanel.h"
#include "support/WidgetScreens.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QTextBrowser>
#include <QToolButton>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace hulvane::testing {
namespace {

class AnalysisFormsTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The folder carries the test's name, so two tests of this fixture do not share files.
    Folder = std::filesystem::temp_directory_path() /
             ("hulvane_analysis_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // A settings file left by a run that broke off would make SettingsWritten true too early, so
    // the folder is emptied before the scope opens.
    std::filesystem::remove_all(Folder);
    std::filesystem::create_directories(Folder);
    Scope = std::make_unique<THulvaneSettingsScope>(SettingsFile());
  }
  void TearDown() override {
    Scope.reset();
    std::filesystem::remove_all(Folder);
  }
  std::string SettingsFile() const { return (Folder / "analysis.settings").string(); }
  // Only the file's existence is asked, so this tells that something was saved since the file was
  // last removed, not what.
  bool SettingsWritten() const { return std::filesystem::exists(SettingsFile()); }
  THulvaneSettings& Settings() { return Scope->Settings(); }

  std::filesystem::path Folder;
  std::unique_ptr<THulvaneSettingsScope> Scope;
  int Applied = 0;
  // The callback holds this, so a form that uses it must not outlive the fixture. The forms here
  // are locals of the test bodies.
  TApplySettings Apply = [this] { ++Applied; };
};

TEST_F(AnalysisFormsTest, TrackPositionsGiveTheTuftScalesAndTheirLabels) {
  TPorcupineForm Form(Apply);
  struct TCase {
    int Position;
    double Scale;
    const char* Label;
  };
  for (const TCase& C : {TCase{0, 100, "100.00"}, {25, 10, "10.00"}, {50, 1, "1.00"}, {75, 0.1, "0.10"},
                         {100, 0.01, "0.01"}}) {
    Form.TrackBar(2)->setValue(C.Position);
    EXPECT_NEAR(Settings().CurvatureOptions.WaterlineTuftScale, C.Scale, C.Scale * 1e-9) << C.Position;
    EXPECT_EQ(Form.ValueLabel(2)->text().toStdString(), C.Label) << C.Position;
  }
  // One call for each position. QSlider signals only a changed value, so the count also relies on
  // the bar not starting at 0.
  EXPECT_EQ(Applied, 5);
  // The scales are applied but never saved.
  EXPECT_FALSE(SettingsWritten());
  // The opposite of the stored value is taken, because setChecked with the present state would
  // signal nothing.
  const bool Connect = !Settings().CurvatureOptions.ConnectingLine;
  Form.CheckBox13()->setChecked(Connect);
  EXPECT_EQ(Settings().CurvatureOptions.ConnectingLine, Connect);
  EXPECT_TRUE(SettingsWritten());
}

TEST_F(AnalysisFormsTest, StoredScalesOutsideTheRangeSitAtTheEnds) {
  // The scales are stored before the form is made, since it fills its bars while being built.
  Settings().CurvatureOptions.GeneralTuftScale = 0.005;
  Settings().CurvatureOptions.SectionTuftScale = 500;
  Settings().CurvatureOptions.ButtockTuftScale = 1;
  TPorcupineForm Form(Apply);
  // Bars 0, 1 and 3 show the general, section and buttock scales. 0.005 lies below the smallest
  // scale, 0.01, and sits at 100; 500 lies above the largest, 100, and sits at 0.
  EXPECT_EQ(Form.TrackBar(0)->value(), 100);
  EXPECT_EQ(Form.TrackBar(1)->value(), 0);
  EXPECT_EQ(Form.TrackBar(3)->value(), 50);
  EXPECT_EQ(Form.ValueLabel(3)->text(), "1.00");
  // Filling fires nothing.
  EXPECT_EQ(Applied, 0);
  // The bar can show no less than 0.01, but merely opening the window must not write that limit
  // over the stored 0.005.
  EXPECT_EQ(Settings().CurvatureOptions.GeneralTuftScale, 0.005);
  const QImage Image = ShowWidget(Form, QSize(253, 296));
  SaveScreen(Image, "porcupine_form");
  // Dark pixels stand for drawn text. Their number depends on the font, so only a lower bound is
  // tested.
  EXPECT_GT(PixelsNear(Image, QRect(0, 0, 253, 80), QColor(0, 0, 0)), 20) << "the titles";
}

TEST_F(AnalysisFormsTest, TheIsophoteWindowEditsTheShadingSettings) {
  // This light has length 1, as 0.36 + 0.64 = 1, and leans away from Z, so the reset further down
  // has something to change.
  Settings().SurfaceAnalysisOptions.IsophoteLightVector = TMVector{0.6, 0, 0.8};
  Settings().SurfaceAnalysisOptions.IsophoteBands = 64;
  Settings().SurfaceAnalysisOptions.IsophoteColorModel = acmRainbow;
  TIsophotesForm Form(Apply);
  EXPECT_TRUE(Form.BandButton(2)->isChecked());
  EXPECT_TRUE(Form.ModelButton(2)->isChecked());
  // Filling the form calls nothing, so the count of 2 below belongs to the two clicks alone.
  EXPECT_EQ(Applied, 0);
  Form.BandButton(4)->click();
  EXPECT_EQ(Settings().SurfaceAnalysisOptions.IsophoteBands, 256);
  Form.ModelButton(0)->click();
  EXPECT_EQ(Settings().SurfaceAnalysisOptions.IsophoteColorModel, acmTwoColor);
  // The panel has a colour model of its own, which must follow the button along with the settings.
  EXPECT_EQ(Form.ZtVectorPanel1()->Model().ColorModel, TZtVectorColorModel::vcmTwoColor);
  EXPECT_EQ(Applied, 2);
  // "Reset" points the light straight along Z and saves.
  std::filesystem::remove(SettingsFile());
  Form.ResetButton()->click();
  const TMVector Light = Settings().SurfaceAnalysisOptions.IsophoteLightVector;
  EXPECT_NEAR(Light.X, 0, 1e-9);
  EXPECT_NEAR(Light.Y, 0, 1e-9);
  EXPECT_NEAR(Light.Z, 1, 1e-9);
  EXPECT_TRUE(SettingsWritten());
  // Dragging applies without saving; the drag's end saves.
  std::filesystem::remove(SettingsFile());
  Form.LightChanged(false);
  EXPECT_FALSE(SettingsWritten());
  Form.LightChanged(true);
  EXPECT_TRUE(SettingsWritten());
  // The snap buttons: one group, all may be up.
  Form.SnapButton(1)->click();
  EXPECT_FALSE(Form.SnapButton(0)->isChecked());
  EXPECT_EQ(Form.ZtVectorPanel1()->Model().SnapAngle, 5);
  // Clicking the pressed button releases it, which an exclusive Qt button group would not allow by
  // itself.
  Form.SnapButton(1)->click();
  EXPECT_FALSE(Form.SnapButton(1)->isChecked());
  // A band count without a button checks none.
  Settings().SurfaceAnalysisOptions.IsophoteBands = 8;
  // The settings were changed without the form's controls, so it has to be told to read them
  // again.
  Form.UpdateInfo();
  for (int I = 0; I < 5; ++I) EXPECT_FALSE(Form.BandButton(I)->isChecked()) << I;
  Settings().SurfaceAnalysisOptions.IsophoteBands = 32;
  Settings().SurfaceAnalysisOptions.IsophoteColorModel = acmFourColor;
  Form.UpdateInfo();
  const QImage Image = ShowWidget(Form, QSize(300, 420));
  SaveScreen(Image, "isophotes_form");
  EXPECT_GT(PixelsNear(Image, QRect(0, 0, 300, 420), QColor(0, 0, 0)), 40) << "captions";
}

TEST_F(AnalysisFormsTest, HelpShowsTheLocalPagesAndBackWaitsForALink) {
  std::filesystem::create_directories(Folder / "help");
  // The stream is a temporary that closes at the end of the statement, so the page is fully on
  // disk before the help window loads it.
  std::ofstream(Folder / "help" / "index.htm")
      << "<html><body><h1>Hull design</h1><p><a href=\"lines.htm\">Lines plans</a></p></body></html>";
  std::ofstream(Folder / "help" / "lines.htm") << "<html><body><h1>Lines plans</h1></body></html>";
  THelpForm Help((Folder / "help" / "index.htm").string());
  EXPECT_EQ(Help.windowTitle(), "Help");
  EXPECT_TRUE(Help.WebBrowser1()->toPlainText().contains("Hull design"));
  EXPECT_FALSE(Help.BrowseBackAction()->isEnabled());
  EXPECT_FALSE(Help.BrowseForwardAction()->isEnabled());
  const QImage Image = ShowWidget(Help, QSize(377, 500));
  SaveScreen(Image, "help_form");
  EXPECT_GT(PixelsNear(Image, QRect(0, 80, 377, 200), QColor(0, 0, 0)), 40) << "the page's heading";
  // Setting the source takes the place of clicking the link. It adds a step to the history, and
  // only then can Back be used.
  Help.WebBrowser1()->setSource(QUrl::fromLocalFile(QString::fromStdString((Folder / "help" / "lines.htm").string())));
  EXPECT_TRUE(Help.WebBrowser1()->toPlainText().contains("Lines plans"));
  EXPECT_TRUE(Help.BrowseBackAction()->isEnabled());
  Help.BrowseBackAction()->trigger();
  EXPECT_TRUE(Help.WebBrowser1()->toPlainText().contains("Hull design"));
  EXPECT_TRUE(Help.BrowseForwardAction()->isEnabled());
  SetBrowserEmulation();
}

TEST_F(AnalysisFormsTest, WithoutTheHelpFilesABuiltInPageShows) {
  THelpForm Help((Folder / "absent" / "index.htm").string());
  EXPECT_TRUE(Help.WebBrowser1()->toPlainText().contains("Hulvane Help"));
  EXPECT_FALSE(Help.BrowseBackAction()->isEnabled());
  // Home on the page already shown must not add a step, so Back stays disabled.
  Help.BrowseHomeAction()->trigger();
  EXPECT_FALSE(Help.BrowseBackAction()->isEnabled());
}

} // namespace
} // namespace hulvane::testing
