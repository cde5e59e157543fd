/*
 * Checks that TFormSave writes a window's placement to a settings file and puts it back on a later
 * start. The first half of each test shows a form, then deletes it, and the file is read only
 * after that. The second half reads the file through TApplicationSettings or attaches a new
 * TFormSave to another widget and calls Loaded(), which applies the stored values. The group name
 * and the file path must be the same on both sides, since they are the only link between them.
 */
#include "controls/ui/FormSave.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "foundation/ApplicationSettings.h"
#include "support/WidgetScreens.h"

namespace hulvane {
namespace {

// The file name is fixed for each test, so a file left by an aborted run is removed first;
// otherwise its old values could be read as new ones.
std::string FormSaveFile(const char* Name) {
  const std::filesystem::path P =
      std::filesystem::temp_directory_path() / (std::string("hulvane_formsave_") + Name + ".settings");
  std::filesystem::remove(P);
  return P.string();
}

std::string FormSaveText(const std::string& File) {
  std::ifstream In(File);
  std::stringstream S;
  S << In.rdbuf();
  return S.str();
}

TEST(FormSaveQt, KeysAreWrittenInOrderAndRestoredOnTheNextStart) {
  const std::string File = FormSaveFile("order");
  {
    // The form is on the heap so that the test can choose the moment it dies; the TFormSave gets
    // no delete of its own, and the file is examined only after the form is gone.
    auto* Form = new QWidget;
    auto* Save = new TFormSave(Form, "ImageEditorFormSave", File);
    Form->setGeometry(60, 70, 320, 200);
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form, 5000));
    EXPECT_TRUE(Save->Visibility());
    delete Form;
  }
  const std::string Text = FormSaveText(File);
  size_t At = 0;
  for (const char* Key : {"FormSaveVersion", "FormLeft", "FormTop", "FormWidth", "FormHeight",
                          "WindowState", "FormStyle", "Visible"}) {
    // Each search starts where the previous key was found, so a key written too early gives npos:
    // with "FormTop" before "FormLeft", the search for "FormTop" would begin behind it. The quotes
    // keep a key from matching inside a longer name.
    const size_t Found = Text.find(std::string("\"") + Key + "\"", At);
    ASSERT_NE(Found, std::string::npos) << Key;
    At = Found;
  }
  TApplicationSettings Settings(File);
  EXPECT_EQ(Settings.ReadInteger("ImageEditorFormSave", "FormSaveVersion", 0), 2);
  EXPECT_EQ(Settings.ReadInteger("ImageEditorFormSave", "FormWidth", 0), 320);
  EXPECT_TRUE(Settings.ReadBoolean("ImageEditorFormSave", "Visible", false));

  QWidget Again;
  TFormSave Restore(&Again, "ImageEditorFormSave", File);
  // The options are a bit set in which the so constants are bit numbers, hence the shifts.
  Restore.SetSaveOptions((1u << soPosition) | (1u << soSize));
  // Differs from the stored rectangle in position and size, so the match below can only come from
  // Loaded().
  Again.setGeometry(0, 0, 100, 100);
  Restore.Loaded();
  EXPECT_EQ(Again.geometry(), QRect(60, 70, 320, 200));
  EXPECT_FALSE(Again.isVisible()); // visibility was not asked for
  std::filesystem::remove(File);
}

TEST(FormSaveQt, MaximisedWindowStoresItsNormalRectangleAndState2) {
  const std::string File = FormSaveFile("maximised");
  {
    auto* Form = new QWidget;
    new TFormSave(Form, "MainFormPosition", File);
    Form->setGeometry(40, 50, 300, 180);
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form, 5000));
    // The stored rectangle must be the one from before this call, 300 by 180 at (40, 50), or the
    // window could not return to its normal size after a restore.
    Form->showMaximized();
    QTest::qWait(50);
    delete Form;
  }
  TApplicationSettings Settings(File);
  // The default of -1 differs from the expected values, so a missing key fails the check.
  EXPECT_EQ(Settings.ReadInteger("MainFormPosition", "WindowState", -1), 2);
  EXPECT_EQ(Settings.ReadInteger("MainFormPosition", "FormLeft", -1), 40);
  EXPECT_EQ(Settings.ReadInteger("MainFormPosition", "FormTop", -1), 50);
  EXPECT_EQ(Settings.ReadInteger("MainFormPosition", "FormWidth", -1), 300);
  EXPECT_EQ(Settings.ReadInteger("MainFormPosition", "FormHeight", -1), 180);
  std::filesystem::remove(File);
}

TEST(FormSaveQt, MdiFrameWritesNoStyleAndOffDesktopPositionIsPulledBack) {
  const std::string File = FormSaveFile("mdi");
  {
    auto* Form = new QWidget;
    auto* Save = new TFormSave(Form, "MainFormPosition", File);
    Save->SetMdiFrame(true);
    Form->setGeometry(10, 10, 200, 100);
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form, 5000));
    delete Form;
  }
  {
    TApplicationSettings Settings(File);
    // Getting the default back shows that the key was not written for an MDI frame.
    EXPECT_EQ(Settings.ReadInteger("MainFormPosition", "FormStyle", -1), -1);
    // A monitor since removed.
    Settings.WriteInteger("MainFormPosition", "FormLeft", 50000);
    Settings.WriteInteger("MainFormPosition", "FormTop", 40000);
    Settings.WriteBoolean("MainFormPosition", "Visible", false);
    // The changed values must be in the file before the second TFormSave reads it.
    Settings.Save();
  }
  QWidget Again;
  TFormSave Restore(&Again, "MainFormPosition", File);
  Restore.Loaded();
  QRect Desktop;
  // united() builds the bounding box around the screens, so the check also holds with several
  // monitors or with one left of the main screen.
  for (QScreen* S : QGuiApplication::screens()) Desktop = Desktop.united(S->geometry());
  // frameGeometry() includes the title bar, the part a user needs in order to drag the window.
  EXPECT_TRUE(Desktop.contains(Again.frameGeometry().topLeft()));
  EXPECT_LT(Again.x(), 50000);

  // A form whose group has no settings keeps what it was designed with.
  QWidget Fresh;
  Fresh.setGeometry(30, 40, 150, 90);
  TFormSave None(&Fresh, "NoSuchGroup", File);
  None.Loaded();
  EXPECT_EQ(Fresh.geometry(), QRect(30, 40, 150, 90));
  std::filesystem::remove(File);
}

} // namespace
} // namespace hulvane
