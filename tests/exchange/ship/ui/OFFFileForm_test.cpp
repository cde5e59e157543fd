/*
 * Drives the offsets export dialog with simulated mouse and key input and checks both the form and
 * the file it writes. The fixture builds a document of two stations, installs headless platform
 * services that collect messages and hand out queued file names, and registers the form. Export
 * starts the modal export and lets a timer run the test's callback while the dialog is open.
 * Checks on the widgets therefore belong inside the callback, and checks on the finished file come
 * after Export has returned.
 */
#include "exchange/ship/ui/OFFFileForm.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "entities/curves/CurveEntities.h"
#include "entities/curves/GeoPList.h"
#include "exchange/ship/IoOFF.h"
#include "exchange/ship/OFFFile.h"
#include "foundation/PlatformServices.h"
#include "kernel/Curve.h"
#include "kernel/PolylineList.h"
#include "model/document/GeometryInterface.h"
#include "support/WidgetScreens.h"

namespace off_file_form_tests {

using namespace hulvane;
using namespace hulvane::testing;
namespace fs = std::filesystem;

// googletest owns the environment from here on. The constant exists so that the registration runs
// during static initialisation, ahead of the tests.
const auto* const OFFFormEnv = ::testing::AddGlobalTestEnvironment(new GuiApplicationEnvironment);

// Empty fields between commas are kept, but a comma at the very end adds no further field.
std::vector<std::string> Split(const std::string& ALine) {
  std::vector<std::string> Fields;
  std::istringstream S(ALine);
  for (std::string F; std::getline(S, F, ',');) Fields.push_back(F);
  return Fields;
}

// A file that cannot be opened gives an empty list, so callers check the size before they index.
std::vector<std::string> LinesOf(const std::string& AName) {
  std::vector<std::string> Lines;
  std::ifstream F(AName);
  for (std::string L; std::getline(F, L);) Lines.push_back(L);
  return Lines;
}

// Goes through real key events instead of setText, so the edit reacts as it would to a user.
void Type(QLineEdit* AEdit, const QString& AText) {
  QTest::mouseClick(AEdit, Qt::LeftButton);
  AEdit->selectAll();
  QTest::keyClick(AEdit, Qt::Key_Backspace);
  QTest::keyClicks(AEdit, AText);
}

class OFFFileFormTest : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterCurveEntityClasses();
    SetPlatformServices(&Services);
    RegisterOFFFileForm();
    Folder = fs::temp_directory_path() / ("hulvane_off_form_" + std::to_string(getpid()));
    fs::create_directories(Folder);
    // Two stations at x 1 and 3.
    auto Entity = std::make_unique<TGeoPList>();
    // The second coordinate runs from 0 to half of x, so the station at x 3 ends at 1.5, the value
    // looked up in the written file.
    for (double X : {1.0, 3.0}) {
      auto Line = std::make_unique<TPolyline>();
      Line->Add(X, 0, 0);
      Line->Add(X, 0.5 * X, 1);
      Entity->PolyList().Add(std::move(Line));
    }
    Doc.Add(std::move(Entity));
  }
  // The services pointer refers to a member of this fixture, so it is withdrawn before the fixture
  // is destroyed.
  void TearDown() override {
    OFFFileFormHook() = nullptr;
    SetPlatformServices(nullptr);
    fs::remove_all(Folder);
  }
  // Runs the export with the form driven by AUse once it is open.
  bool Export(const std::function<void(TOFFFileForm&)>& AUse) {
    bool Opened = false;
    // Fires inside the modal event loop, while this function is still blocked in ExportIMS. That
    // keeps the references to Opened and AUse valid.
    QTimer::singleShot(0, [&] {
      auto* Form = dynamic_cast<TOFFFileForm*>(QApplication::activeModalWidget());
      if (Form == nullptr) return;
      Opened = true;
      EXPECT_TRUE(QTest::qWaitForWindowExposed(Form, 5000));
      AUse(*Form);
      // A form left open, for instance after an ASSERT returned early from AUse, would keep
      // ExportIMS from returning.
      if (Form->isVisible()) Form->reject();
    });
    ExportIMS(Doc);
    return Opened;
  }
  THeadlessPlatformServices Services;
  TGeometryInterface Doc;
  fs::path Folder;
};

TEST_F(OFFFileFormTest, FilledFormWritesTheFileWithTheStationsFlipped) {
  const std::string Name = (Folder / "yacht.off").string();
  bool Closed = false;
  EXPECT_TRUE(Export([&](TOFFFileForm& F) {
    EXPECT_EQ(F.windowTitle(), "Export IMS Offsets");
    EXPECT_EQ(F.GroupBox1->title(), " Identification ");
    EXPECT_EQ(F.GroupBox4->title(), " Tools ");
    EXPECT_EQ(F.Button1->text(), "&Save");
    EXPECT_EQ(F.Button2->text(), "&Cancel");
    EXPECT_EQ(F.ButtonFlip->text(), "Flip 'x' Orientation using LOA");
    EXPECT_TRUE(F.RadioMetric->isChecked());
    EXPECT_EQ(F.EditLOA->text(), "0");
    EXPECT_EQ(F.EditMeasurer->text(), "0");
    EXPECT_TRUE(F.EditLOA->toolTip().startsWith("Length Overall of the hull"));
    SaveScreen(F.grab().toImage(), "ims_offsets_form_opened");
    // No file name: refused, the form stays.
    QTest::mouseClick(F.Button1, Qt::LeftButton);
    EXPECT_TRUE(F.isVisible());
    ASSERT_EQ(Services.Messages.size(), 1u);
    EXPECT_EQ(Services.Messages.back(), "Enter the name of the file to write");
    // Browse fills the name from the save dialog.
    Services.QueuedFileNames = {Name};
    QTest::mouseClick(F.ButtonBrowse, Qt::LeftButton);
    EXPECT_EQ(F.EditFileName->text().toStdString(), Name);
    // A measurer that is no integer: reported, the form stays.
    Type(F.EditMeasurer, "4x");
    QTest::mouseClick(F.Button1, Qt::LeftButton);
    EXPECT_TRUE(F.isVisible());
    EXPECT_EQ(Services.Messages.back(), "Unable to convert text to number");
    Type(F.EditMeasurer, "42");
    Type(F.EditYachtName, "Sea Swallow");
    // Aims at the indicator near the left edge, since the centre of a wide radio button may lie
    // outside its clickable area.
    QTest::mouseClick(F.RadioImperial, Qt::LeftButton, Qt::NoModifier, QPoint(6, F.RadioImperial->height() / 2));
    Type(F.EditLOA, "10,5");
    Type(F.EditSFJ, "1.25");
    Type(F.EditSFBI, "4");
    QTest::mouseClick(F.ButtonFlip, Qt::LeftButton);
    SaveScreen(F.grab().toImage(), "ims_offsets_form_filled");
    QTest::mouseClick(F.Button1, Qt::LeftButton);
    // Recorded inside the callback, because Export rejects a form that is still open and a later
    // check would prove nothing.
    Closed = !F.isVisible();
  }));
  EXPECT_TRUE(Closed);
  // The file as another program would read it.
  const std::vector<std::string> Lines = LinesOf(Name);
  // Four header lines, then three lines for each station: one that starts with its x and one for
  // each of its two points.
  ASSERT_EQ(Lines.size(), 4u + 2 * 3);
  const std::vector<std::string> Header = Split(Lines[0]);
  ASSERT_EQ(Header.size(), 7u);
  // The padding is part of the comparison: the measurer fills five characters and the units flag
  // four.
  EXPECT_EQ(Header[2], "   42");
  EXPECT_EQ(Header[3], "   0") << "imperial";
  EXPECT_EQ(Header[4], "yacht.off");
  EXPECT_EQ(Header[5], "Sea Swallow             ");
  EXPECT_EQ(Lines[3], "      2,10.500 ,  1.250, 4.000");
  // x becomes LOA - x: 10.5 - 1 and 10.5 - 3, the points unchanged otherwise.
  EXPECT_DOUBLE_EQ(std::stod(Split(Lines[4])[0]), 9.5);
  EXPECT_DOUBLE_EQ(std::stod(Split(Lines[7])[0]), 7.5);
  EXPECT_DOUBLE_EQ(std::stod(Split(Lines[9])[1]), 1.5);
  // The document keeps its stations.
  EXPECT_DOUBLE_EQ(dynamic_cast<TGeoPList&>(*Doc.GetObject(0)).PolyList().GetPolyline(0)->X(), 1.0);
}

// The first round presses Cancel, the second Escape. The file name is filled in beforehand, so
// that a missing name cannot be the reason why nothing is written.
TEST_F(OFFFileFormTest, CancelAndEscapeWriteNothing) {
  for (int Way = 0; Way < 2; ++Way) {
    EXPECT_TRUE(Export([&](TOFFFileForm& F) {
      Type(F.EditFileName, QString::fromStdString((Folder / "never.off").string()));
      if (Way == 0)
        QTest::mouseClick(F.Button2, Qt::LeftButton);
      else
        QTest::keyClick(&F, Qt::Key_Escape);
      EXPECT_FALSE(F.isVisible());
    }));
  }
  EXPECT_TRUE(fs::is_empty(Folder));
}

} // namespace off_file_form_tests
