// The text import wizard walked to its conversion page: "Finish" before a conversion asks whether
// to leave without a database; after a conversion it closes, importing only a database that the
// conversion made whole (a cancelled one deletes its file and imports nothing).
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>

#include "foundation/PlatformServices.h"
#include "pointcloud/CloudPoints.h"
#include "pointcloud/ui/TextImportWizard.h"

namespace hulvane {
namespace {

// Headless answers, but waiting window messages are let through as the program's are.
class TEventServices : public THeadlessPlatformServices {
public:
  void ProcessMessages() override { QApplication::processEvents(); }
};

TEST(TextImportWizard, FinishImportsOnlyADatabaseThatAConversionMadeWhole) {
  const std::filesystem::path Folder = std::filesystem::temp_directory_path() / "hulvane_text_import_wizard";
  std::filesystem::create_directories(Folder);
  const std::string Text = (Folder / "points.txt").string();
  {
    std::ofstream F(Text);
    for (int I = 0; I < 30000; ++I) F << I << ' ' << I * 0.5 << ' ' << -I << '\n';
  }
  struct TCase {
    const char* Name;
    bool CancelDuringConversion;
  } Cases[] = {{"completed", false}, {"cancelled", true}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string Database = (Folder / (std::string(C.Name) + ".pcdb")).string();
    std::filesystem::remove(Database);
    TEventServices Services;
    struct TInstalled {
      IPlatformServices& Before = PlatformServices();
      explicit TInstalled(IPlatformServices* A) { SetPlatformServices(A); }
      ~TInstalled() { SetPlatformServices(&Before); }
    } Installed(&Services);
    Services.QueuedFileNames = {Text, Database};
    Services.QueuedAnswers = {mrNo};
    {
      TCloudPointImportForm Form;
      Form.show();
      auto* Pages = Form.findChild<QStackedWidget*>();
      auto* Next = Form.findChild<QPushButton*>("NextButton");
      auto* Convert = Form.findChild<QPushButton*>("ConvertButton");
      QTest::mouseClick(Next, Qt::LeftButton);
      QTest::mouseClick(Form.findChild<QPushButton*>("BrowseTextButton"), Qt::LeftButton);
      ASSERT_TRUE(Next->isEnabled());
      QTest::mouseClick(Next, Qt::LeftButton);
      ASSERT_EQ(Pages->currentIndex(), 2);
      // X, Y, Z found on the three columns: no colour page.
      QTest::mouseClick(Next, Qt::LeftButton);
      ASSERT_EQ(Pages->currentIndex(), 4);
      ASSERT_EQ(Next->text(), "Finish");
      // Before a conversion, Finish asks; "No" stays.
      QTest::mouseClick(Next, Qt::LeftButton);
      ASSERT_EQ(Services.Messages.size(), 1u);
      EXPECT_EQ(Services.Messages[0], "Do you want to cancel without creating the Database?");
      EXPECT_TRUE(Form.isVisible());
      QTest::mouseClick(Form.findChild<QPushButton*>("BrowseDatabaseButton"), Qt::LeftButton);
      ASSERT_TRUE(Convert->isEnabled());
      // The button reads "Cancel" while the conversion runs; clicked then, it stops it.
      QString RunningCaption;
      if (C.CancelDuringConversion)
        QTimer::singleShot(0, &Form, [&] {
          RunningCaption = Convert->text();
          QTest::mouseClick(Convert, Qt::LeftButton);
        });
      QTest::mouseClick(Convert, Qt::LeftButton);
      EXPECT_EQ(Convert->text(), "Convert");
      // Finish no longer asks.
      QTest::mouseClick(Next, Qt::LeftButton);
      EXPECT_EQ(Services.Messages.size(), 1u);
      EXPECT_FALSE(Form.isVisible());
      if (C.CancelDuringConversion) {
        EXPECT_EQ(RunningCaption, "Cancel");
        EXPECT_FALSE(std::filesystem::exists(Database));
        EXPECT_EQ(Form.result(), QDialog::Rejected);
        EXPECT_TRUE(Form.MadeDatabase().empty());
      } else {
        EXPECT_EQ(Form.result(), QDialog::Accepted);
        EXPECT_EQ(Form.MadeDatabase(), Database);
        TCloudPointPageFile File(Database);
        EXPECT_EQ(File.Count(), 30000u);
      }
    }
  }
  std::filesystem::remove_all(Folder);
}

} // namespace
} // namespace hulvane
