// The E57 wizard driven with the mouse: the scans of the chosen file listed with their check
// boxes ("Next >>" follows the checked records), the database page converting the checked scans
// (with cancel, and "Close" asking before any conversion), the text page dumping every scan, and a
// file that fails to load leaving no scan of the earlier one listed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "E57Writer.h"
#include "PcdbFiles.h"
#include "foundation/PlatformServices.h"
#include "foundation/ui/ZtExceptionHandling.h"
#include "import/WrittenDatabase.h"
#include "ItemCheckClick.h"
#include "pointcloud/ui/E57ImportWizard.h"
#include "support/WidgetScreens.h"

namespace hulvane {
namespace e57_wizard_tests {

using namespace testing::e57;

// Pumps the Qt event queue whenever the program asks for messages to be processed. The cancel test
// depends on it: the conversion runs inside a click handler, and a queued timer can fire meanwhile
// only through this call.
class TEventServices : public THeadlessPlatformServices {
public:
  void ProcessMessages() override { QApplication::processEvents(); }
};

// Installs platform services for a scope. Before is initialised ahead of the constructor body, so
// it still refers to the services in force earlier, and the destructor puts them back even when a
// failed ASSERT leaves the test early.
struct TInstalled {
  IPlatformServices& Before = PlatformServices();
  explicit TInstalled(IPlatformServices* A) { SetPlatformServices(A); }
  ~TInstalled() { SetPlatformServices(&Before); }
};

void ClickCheck(QTreeWidget& AList, int ARow) { testing::ClickItemCheck(AList, ARow); }

// The error boxes as they would be shown.
struct TRecordedErrors : TZtExceptionHandling {
  std::vector<std::string> Shown;
  void ShowErrorBox(const std::string&, const std::string& AText) override { Shown.push_back(AText); }
};

// Finds a button by its object name, so those names are relied on here. The result is null when no
// QPushButton has the name; the output choices are QToolButtons and need their own findChild.
QPushButton* Button(QWidget& AForm, const char* AName) { return AForm.findChild<QPushButton*>(AName); }

// From the introduction to the summary, the file chosen with "Browse...".
void OpenFile(QWidget& AForm) {
  QTest::mouseClick(Button(AForm, "NextButton"), Qt::LeftButton);
  // Browsing takes its answer from QueuedFileNames, so a test must fill that queue before calling
  // this.
  QTest::mouseClick(Button(AForm, "BrowseE57Button"), Qt::LeftButton);
}

std::string TextOf(const std::string& AName) {
  // Opened as binary so that the "\r\n" line ends reach the comparison unchanged on platforms that
  // translate them.
  std::ifstream F(AName, std::ios::binary);
  std::ostringstream S;
  S << F.rdbuf();
  return S.str();
}

// Member order matters: Installed needs a living Services when it is built and is destroyed before
// it, so the installed pointer does not dangle. The file is written in the constructor body, once
// Folder, Scans and E57 are ready.
struct TFixture {
  test::TTestFolder Folder;
  TEventServices Services;
  TInstalled Installed{&Services};
  std::vector<TScan> Scans = SurveyScans(3000, 1200);
  std::string E57 = Folder.PathOf("survey.e57");
  TFixture() { WriteE57(E57, Scans); }
};

// Walks the pages in order: introduction 0, summary 1, output choice 2, database 3. The output
// choice is left with its own button, since "Next >>" is disabled there.
TEST(E57ImportWizard, CheckedScansDecideNextAndBecomeTheDatabase) {
  TFixture F;
  F.Services.QueuedFileNames = {F.E57};
  // Answers the single question of this walk, the one asked when closing before a conversion.
  F.Services.QueuedAnswers = {mrNo};
  TImporte57Form Form;
  Form.show();
  auto* Pages = Form.findChild<QStackedWidget*>();
  QPushButton* Next = Button(Form, "NextButton");
  QPushButton* Back = Button(Form, "BackButton");
  EXPECT_FALSE(Back->isEnabled());
  QTest::mouseClick(Next, Qt::LeftButton);
  ASSERT_EQ(Pages->currentIndex(), 1);
  EXPECT_FALSE(Next->isEnabled()) << "no file yet";
  QTest::mouseClick(Button(Form, "BrowseE57Button"), Qt::LeftButton);
  QTreeWidget& List = *Form.ScanList();
  ASSERT_EQ(List.topLevelItemCount(), 2);
  EXPECT_EQ(List.topLevelItem(0)->text(1), "3000");
  EXPECT_EQ(List.topLevelItem(1)->text(1), "1200");
  EXPECT_TRUE(Next->isEnabled());
  // The output names follow the file.
  EXPECT_EQ(Form.findChild<QLineEdit*>("DatabaseEdit")->text().toStdString(), F.Folder.PathOf("survey.pcdb"));
  EXPECT_EQ(Form.findChild<QLineEdit*>("TextEdit")->text().toStdString(), F.Folder.PathOf("survey.txt"));
  // Unchecking every scan disables "Next >>"; checking one enables it again.
  ClickCheck(List, 0);
  // Row 1 is still checked with its 1200 points, and one checked scan is enough to go on.
  EXPECT_TRUE(Next->isEnabled());
  ClickCheck(List, 1);
  EXPECT_EQ(List.topLevelItem(1)->checkState(0), Qt::Unchecked);
  EXPECT_FALSE(Next->isEnabled());
  EXPECT_EQ(Form.CountSelectedPoints(), 0u);
  ClickCheck(List, 1);
  EXPECT_TRUE(Next->isEnabled());
  EXPECT_EQ(Form.CountSelectedPoints(), 1200u);
  ClickCheck(List, 0);
  // Both rows are checked again: 3000 + 1200 = 4200, the total that the conversion's progress
  // label must show later.
  EXPECT_EQ(Form.CountSelectedPoints(), 4200u);
  SaveScreen(Form.grab().toImage(), "e57_wizard_summary");

  QTest::mouseClick(Next, Qt::LeftButton);
  ASSERT_EQ(Pages->currentIndex(), 2);
  EXPECT_FALSE(Next->isEnabled()) << "the output is chosen with its buttons";
  QTest::mouseClick(Form.findChild<QToolButton*>("DatabaseOutputButton"), Qt::LeftButton);
  ASSERT_EQ(Pages->currentIndex(), 3);
  EXPECT_EQ(Next->text(), "Close");
  // Before a conversion "Close" asks; "No" stays.
  QTest::mouseClick(Next, Qt::LeftButton);
  ASSERT_EQ(F.Services.Messages.size(), 1u);
  EXPECT_EQ(F.Services.Messages[0], "Do you want to cancel without creating the Database?");
  EXPECT_TRUE(Form.isVisible());
  QPushButton* Convert = Button(Form, "ConvertButton");
  ASSERT_TRUE(Convert->isEnabled());
  // The click returns only when the conversion has ended, so the caption is already back to
  // "Convert" and the database can be read on the next lines.
  QTest::mouseClick(Convert, Qt::LeftButton);
  EXPECT_EQ(Convert->text(), "Convert");
  EXPECT_EQ(Form.findChild<QLabel*>("Label2")->text(), "Points Dataset 2 of 2, Points 4200 of 4200");
  SaveScreen(Form.grab().toImage(), "e57_wizard_database");
  const test::TWrittenDatabase D = test::ReadDatabase(F.Folder.PathOf("survey.pcdb"));
  const std::vector<TExpectedPoint> Expected = SurveyPoints(F.Scans);
  ASSERT_EQ(D.Points.size(), Expected.size());
  // Samples points 0, 97, 194 and so on instead of comparing each one. The sizes were asserted
  // equal just before, which keeps the index valid in both lists.
  for (size_t I = 0; I < Expected.size(); I += 97) {
    EXPECT_NEAR(D.Points[I].X, Expected[I].X, 1e-4);
    EXPECT_NEAR(D.Points[I].Z, Expected[I].Z, 1e-4);
    EXPECT_EQ(D.Points[I].G, Expected[I].G);
  }
  QTest::mouseClick(Next, Qt::LeftButton);
  EXPECT_EQ(Form.result(), QDialog::Accepted);
  EXPECT_EQ(Form.ConvertedFileName(), F.Folder.PathOf("survey.pcdb"));
}

// After a conversion, the import check box alone decides the result: a cancelled conversion keeps
// its partial database and is accepted, while a complete one with the box cleared is rejected
// though its file stays on disk.
TEST(E57ImportWizard, ACancelledConversionIsImportedAndAClearedBoxImportsNothing) {
  struct TCase {
    const char* Name;
    bool Cancel;
    bool Import;
    int Result;
  };
  const TCase Cases[] = {{"cancelled", true, true, QDialog::Accepted}, {"not imported", false, false, QDialog::Rejected}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TFixture F;
    F.Services.QueuedFileNames = {F.E57};
    TImporte57Form Form;
    Form.show();
    QPushButton* Next = Button(Form, "NextButton");
    OpenFile(Form);
    QTest::mouseClick(Next, Qt::LeftButton);
    QTest::mouseClick(Form.findChild<QToolButton*>("DatabaseOutputButton"), Qt::LeftButton);
    auto* Import = Form.findChild<QCheckBox*>("AutoImportCheck");
    // Clicks near the left edge because a check box reacts only on its indicator and label; the
    // default click at the centre could miss them when the widget is wider than its text.
    if (!C.Import) QTest::mouseClick(Import, Qt::LeftButton, {}, QPoint(8, Import->height() / 2));
    EXPECT_EQ(Import->isChecked(), C.Import);
    QPushButton* Convert = Button(Form, "ConvertButton");
    QString Running, Cancelling;
    // The cancelling click has to be queued before the conversion starts, because the click below
    // blocks until it ends. The zero timer then fires at the first message processing inside the
    // conversion.
    if (C.Cancel)
      QTimer::singleShot(0, &Form, [&] {
        Running = Convert->text();
        QTest::mouseClick(Convert, Qt::LeftButton);
        // Read while the conversion is still on the call stack, so it shows the state between the
        // request to cancel and the actual stop.
        Cancelling = Convert->text();
      });
    QTest::mouseClick(Convert, Qt::LeftButton);
    const test::TWrittenDatabase D = test::ReadDatabase(F.Folder.PathOf("survey.pcdb"));
    if (C.Cancel) {
      EXPECT_EQ(Running, "Cancel");
      EXPECT_EQ(Cancelling, "Cancelling...");
      // Together with the next check this proves a stop midway: some points were written, but not
      // all.
      EXPECT_LT(D.Points.size(), SurveyPoints(F.Scans).size());
      EXPECT_GT(D.Points.size(), 0u);
    } else {
      EXPECT_EQ(D.Points.size(), SurveyPoints(F.Scans).size());
    }
    EXPECT_TRUE(Next->isEnabled());
    QTest::mouseClick(Next, Qt::LeftButton);
    EXPECT_EQ(Form.result(), C.Result);
    // No answer is queued in this test, so closing has to go through without any question.
    EXPECT_TRUE(F.Services.Messages.empty()) << "no question after a conversion";
    EXPECT_TRUE(std::filesystem::exists(F.Folder.PathOf("survey.pcdb")));
  }
}

TEST(E57ImportWizard, TheTextDumpHoldsEveryScanCheckedOrNot) {
  TFixture F;
  F.Services.QueuedFileNames = {F.E57};
  TImporte57Form Form;
  Form.show();
  QPushButton* Next = Button(Form, "NextButton");
  OpenFile(Form);
  // Unchecks the 3000-point scan; the other one keeps "Next >>" enabled. The dump must
  // nevertheless begin with the unchecked scan.
  ClickCheck(*Form.ScanList(), 0);
  QTest::mouseClick(Next, Qt::LeftButton);
  QTest::mouseClick(Form.findChild<QToolButton*>("TextOutputButton"), Qt::LeftButton);
  QTest::mouseClick(Button(Form, "TextConvertButton"), Qt::LeftButton);
  const std::string Text = TextOf(F.Folder.PathOf("survey.txt"));
  // Calling rfind with position 0 can match only at the very start, so this is a "starts with"
  // test that does not search the whole text.
  EXPECT_EQ(Text.rfind("Points: 1 of 2; Count: 3000\r\nIndex,CartesianX,CartesianY,CartesianZ,ColorRed,ColorGreen,"
                       "ColorBlue,CartesianInvalidState\r\n0,-20.000000,-9.930000,10.000000,0,255,128,0\r\n",
                       0),
            0u);
  // Each scan gets its own column line built from its own fields: Cartesian with colours for the
  // first, spherical with intensity for the second.
  EXPECT_NE(Text.find("Points: 2 of 2; Count: 1200\r\nIndex,SphericalRange,SphericalAzimuth,SphericalElevation,"
                      "Intensity\r\n"),
            std::string::npos);
  EXPECT_EQ(Form.findChild<QLabel*>("Label18")->text(), "Points Dataset 2 of 2, Points 4200 of 4200");
  // "<< Back" returns to the output choice.
  QTest::mouseClick(Button(Form, "BackButton"), Qt::LeftButton);
  EXPECT_EQ(Form.Page(), 2);
}

TEST(E57ImportWizard, AFileThatFailsToLoadLeavesNoScanListed) {
  TFixture F;
  const std::string Broken = F.Folder.PathOf("broken.e57");
  // The temporary stream is closed at the end of this statement, so the whole file is on disk
  // before the wizard opens it.
  std::ofstream(Broken) << std::string(3000, 'x');
  // The first name is used up by OpenFile, the second by the later click on "Browse...".
  F.Services.QueuedFileNames = {F.E57, Broken};
  // Passed to nobody: being alive is enough for it to receive the wizard's error boxes. Declared
  // before the form, it also outlives it.
  TRecordedErrors Errors;
  TImporte57Form Form;
  Form.show();
  QPushButton* Next = Button(Form, "NextButton");
  OpenFile(Form);
  ASSERT_EQ(Form.ScanList()->topLevelItemCount(), 2);
  QTest::mouseClick(Button(Form, "BrowseE57Button"), Qt::LeftButton);
  ASSERT_EQ(Errors.Shown.size(), 1u);
  EXPECT_NE(Errors.Shown[0].find("TE57File.LoadFromFile - Not validated as e57 File format"), std::string::npos);
  // The two scans of the good file were listed a moment ago, so zero rows means that a failed load
  // clears the old list instead of keeping it.
  EXPECT_EQ(Form.ScanList()->topLevelItemCount(), 0);
  EXPECT_FALSE(Next->isEnabled());
  EXPECT_EQ(Form.CountSelectedPoints(), 0u);
}

} // namespace e57_wizard_tests
} // namespace hulvane
