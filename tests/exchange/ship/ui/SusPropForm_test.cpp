/*
 * Checks the form that edits the header and the division into ships of a TSusFile. The tests load
 * a small file from text, hand it to the form with SetSusFile and work the widgets with simulated
 * input. Edits reach the file while the form is still open, so options, name and ship sizes are
 * read from File right after the input. Messages land in process-wide headless services, and the
 * last test opens the form modally through File.Properties instead of constructing it.
 */
#include "exchange/ship/ui/SusPropForm.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "exchange/ship/Sus.h"
#include "foundation/PlatformServices.h"
#include "support/WidgetScreens.h"

namespace sus_prop_form_tests {

using namespace hulvane;
using namespace hulvane::testing;

const auto* const SusFormEnv = ::testing::AddGlobalTestEnvironment(new GuiApplicationEnvironment);

// A hull and six compartments in three ships of two.
const char* const ThreeShips = "Three ships\n100 20 10 1\n1 0 0\n1 10 1\n1 1\nA\n0\nB\n6 3 2 2 2\n"
                               "0 0.9 0 A1\n0 0.9 0 A2\n0 0.9 0 B1\n0 0.9 0 B2\n0 0.9 0 C1\n0 0.9 0 C2\n";

void Read(TSusFile& AFile, const std::string& AText) {
  std::istringstream S(AText);
  AFile.LoadFromStream(S);
}

std::string Text(const QLabel* ALabel) { return ALabel->text().toStdString(); }

// Picks an item of a closed list with the keyboard, as a user steps through it.
void Choose(QComboBox* ABox, int AIndex) {
  // Without focus the list would not be the natural target of the keys. The list must be enabled
  // and AIndex must exist, as the loops end only when that index is reached. The form also sees
  // the items in between: going from 5 to 3 passes through 4.
  ABox->setFocus();
  while (ABox->currentIndex() < AIndex) QTest::keyClick(ABox, Qt::Key_Down);
  while (ABox->currentIndex() > AIndex) QTest::keyClick(ABox, Qt::Key_Up);
  QApplication::processEvents();
}

// Empties the shared message list on entry and again on exit, so that an ASSERT leaving the test
// early does not hand its messages to the next test.
struct TMessages {
  TMessages() { HeadlessPlatformServices().Messages.clear(); }
  ~TMessages() { HeadlessPlatformServices().Messages.clear(); }
  static const std::vector<std::string>& Shown() { return HeadlessPlatformServices().Messages; }
};

TEST(SusPropForm, ThreeShipsFillTheFormAndAnEmptyShipKeepsItOpen) {
  TSusFile File;
  Read(File, ThreeShips);
  TSusPropForm Form;
  Form.SetSusFile(File);
  const QImage Opened = ShowWidget(Form);
  SaveScreen(Opened, "sus_properties_three_ships");
  EXPECT_EQ(Form.windowTitle(), "SUS File properties");
  EXPECT_EQ(Form.GroupBox1->title(), " Header Information ");
  EXPECT_EQ(Form.Edit1->text(), "Three ships");
  // The decimal separator may be a comma or a point, so it is normalised before the comparison.
  EXPECT_EQ(Form.Edit2->text().replace(',', '.'), "100.000");
  EXPECT_EQ(Text(Form.Label4), "Depth:");
  EXPECT_TRUE(Form.RadioButton1->isChecked());
  EXPECT_FALSE(Form.CheckBox1->isChecked());
  EXPECT_TRUE(Form.CheckBox2->isChecked());
  // Compartments, ships, then the size of each ship: six in three ships of two.
  EXPECT_EQ(Text(Form.Label10), "6 3 2 2 2 ");
  // Each list shows its ship's first compartment; item k is object k.
  EXPECT_EQ(Form.ComboBox1->currentText(), "A1");
  EXPECT_EQ(Form.ComboBox2->currentText(), "B1");
  EXPECT_EQ(Form.ComboBox3->currentText(), "C1");
  EXPECT_EQ(Form.ComboBox1->count(), 7);
  for (QComboBox* Box : {Form.ComboBox1, Form.ComboBox2, Form.ComboBox3}) EXPECT_TRUE(Box->isEnabled());

  // Ship three starting where ship two starts leaves ship two empty.
  Choose(Form.ComboBox3, 3);
  EXPECT_EQ(Text(Form.Label10), "ERROR: Ship2 is empty");
  SaveScreen(ShowWidget(Form), "sus_properties_ship2_empty");
  // Created just before the click, so the count of one below covers only the message from the
  // refused close.
  TMessages Messages;
  QTest::mouseClick(Form.Button1, Qt::LeftButton);
  EXPECT_TRUE(Form.isVisible());
  ASSERT_EQ(TMessages::Shown().size(), 1u);
  EXPECT_NE(TMessages::Shown().front().find("ERROR: Ship2 is empty"), std::string::npos);
  // Escape refuses as well.
  QTest::keyClick(&Form, Qt::Key_Escape);
  EXPECT_TRUE(Form.isVisible());

  // Ship three before ship two, then a consistent choice.
  Choose(Form.ComboBox3, 2);
  // Ship two still starts at 3, so a start at 2 for ship three breaks the ascending order.
  EXPECT_EQ(Text(Form.Label10), "ERROR: Ship3 starts at an invalid compartment");
  Choose(Form.ComboBox3, 6);
  // The starts are now 1, 3 and 6, which gives the sizes 3 - 1 = 2, 6 - 3 = 3 and one remaining
  // compartment.
  EXPECT_EQ(Text(Form.Label10), "6 3 2 3 1 ");
  EXPECT_EQ(File.NumShip2(), 3);
  EXPECT_EQ(File.NumShip3(), 1);
  // Ship two to <none> drops ship three and disables its list.
  Choose(Form.ComboBox2, 0);
  EXPECT_EQ(Form.ComboBox3->currentIndex(), 0);
  EXPECT_FALSE(Form.ComboBox3->isEnabled());
  // With no second start, ship one takes all six compartments and the other sizes fall to 0.
  EXPECT_EQ(Text(Form.Label10), "6 1 6 0 0 ");
  // A dimension typed with a comma is taken; Close then closes.
  Form.Edit3->setFocus();
  // Selecting the old text makes the typed digits replace it instead of joining it.
  Form.Edit3->selectAll();
  QTest::keyClicks(Form.Edit3, "21,5");
  QTest::mouseClick(Form.Button1, Qt::LeftButton);
  EXPECT_FALSE(Form.isVisible());
  // 21.5 has an exact binary form, so comparing for equality is sound here.
  EXPECT_EQ(File.Beam(), 21.5);
  EXPECT_EQ(File.NumShips(), 1);
  EXPECT_EQ(File.NumShip1(), 6);
}

TEST(SusPropForm, CompatibilityMarginLineAndShipInformation) {
  TSusFile File;
  Read(File, ThreeShips);
  // The loaded text leaves the margin line option off, so the line and its option are both added
  // before the form reads the file.
  File.CreateMarginLine().Add(0, 1, 2);
  File.Include(soMarginLine);
  TSusPropForm Form;
  Form.SetSusFile(File);
  ShowWidget(Form);
  EXPECT_TRUE(Form.CheckBox1->isChecked());
  EXPECT_TRUE(Form.CheckBox1->isEnabled());
  // The second radio button swaps soA for soCDE and locks the margin line box; the first one
  // reverses both. The clicks aim at the indicators near the left edge.
  QTest::mouseClick(Form.RadioButton2, Qt::LeftButton, Qt::NoModifier, QPoint(6, Form.RadioButton2->height() / 2));
  EXPECT_TRUE(File.Options().Contains(soCDE));
  EXPECT_FALSE(File.Options().Contains(soA));
  EXPECT_FALSE(Form.CheckBox1->isEnabled());
  QTest::mouseClick(Form.RadioButton1, Qt::LeftButton, Qt::NoModifier, QPoint(6, Form.RadioButton1->height() / 2));
  EXPECT_TRUE(File.Options().Contains(soA));
  EXPECT_TRUE(Form.CheckBox1->isEnabled());
  QTest::mouseClick(Form.CheckBox1, Qt::LeftButton, Qt::NoModifier, QPoint(6, Form.CheckBox1->height() / 2));
  EXPECT_FALSE(File.Options().Contains(soMarginLine));
  QTest::mouseClick(Form.CheckBox2, Qt::LeftButton, Qt::NoModifier, QPoint(6, Form.CheckBox2->height() / 2));
  EXPECT_FALSE(File.Options().Contains(soShipInfo));
  for (QComboBox* Box : {Form.ComboBox1, Form.ComboBox2, Form.ComboBox3}) EXPECT_FALSE(Box->isEnabled());
  // Without ship information the label shrinks to the number of compartments.
  EXPECT_EQ(Text(Form.Label10), "6 ");
  Form.Edit1->setFocus();
  Form.Edit1->selectAll();
  QTest::keyClicks(Form.Edit1, "Renamed");
  EXPECT_EQ(File.Name(), "Renamed");
  Form.close();
}

TEST(SusPropForm, ProteusLocksAndEmptyFileSaysSo) {
  TSusFile File;
  Read(File, ThreeShips);
  // With soProteus set, the depth label changes to draught and the controls that could alter these
  // options or the ship division are disabled.
  File.SetOptions({soShipInfo, soCDE, soProteus});
  TSusPropForm Form;
  Form.SetSusFile(File);
  SaveScreen(ShowWidget(Form), "sus_properties_proteus");
  EXPECT_EQ(Text(Form.Label4), "Draught:");
  EXPECT_TRUE(Form.RadioButton2->isChecked());
  EXPECT_FALSE(Form.RadioButton1->isEnabled());
  EXPECT_FALSE(Form.CheckBox1->isEnabled());
  EXPECT_TRUE(Form.CheckBox2->isChecked());
  EXPECT_FALSE(Form.CheckBox2->isEnabled());
  // Meaningful only because the form has been shown: a child of a hidden window reports itself
  // invisible anyway.
  EXPECT_FALSE(Form.Label10->isVisible());
  for (QComboBox* Box : {Form.ComboBox1, Form.ComboBox2, Form.ComboBox3}) EXPECT_FALSE(Box->isEnabled());
  Form.close();

  TSusFile Empty;
  TSusPropForm EmptyForm;
  EmptyForm.SetSusFile(Empty);
  ShowWidget(EmptyForm);
  EXPECT_EQ(Text(EmptyForm.Label10), "File has no hull or compartment definitions");
  EmptyForm.close();
}

TEST(SusPropForm, PropertiesShowTheFormModallyReadOnly) {
  RegisterSusPropForm();
  TSusFile File;
  Read(File, ThreeShips);
  File.SetDlgReadOnly(true);
  bool Acted = false;
  // Runs inside the modal loop of File.Properties. If no such form is open, Acted stays false and
  // the test fails below.
  QTimer::singleShot(0, [&] {
    auto* Form = dynamic_cast<TSusPropForm*>(QApplication::activeModalWidget());
    if (Form == nullptr) return;
    Acted = true;
    for (QWidget* W : std::initializer_list<QWidget*>{Form->Edit1, Form->Edit2, Form->RadioButton1, Form->CheckBox2,
                                                      Form->ComboBox1, Form->ComboBox3})
      EXPECT_FALSE(W->isEnabled());
    // The button has to keep working in read-only mode; this click closes the form and lets
    // Properties return.
    QTest::mouseClick(Form->Button1, Qt::LeftButton);
  });
  File.Properties();
  EXPECT_TRUE(Acted);
  // The hook is process-wide, so it is cleared for the tests that follow.
  SusPropertiesFormHook() = nullptr;
}

} // namespace sus_prop_form_tests
