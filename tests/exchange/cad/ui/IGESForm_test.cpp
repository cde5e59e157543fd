#include "exchange/cad/ui/IGESForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "support/WidgetScreens.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// The binary's views draw with OpenGL too.
const auto* const IGESFormEnv = ::testing::AddGlobalTestEnvironment(new GlApplicationEnvironment);

// Clicks the button in the middle of its circle, as a user would.
void ClickRadio(QRadioButton& AButton) { QTest::mouseClick(&AButton, Qt::LeftButton, {}, QPoint(8, AButton.height() / 2)); }

TEST(IGESForm, UnitsAuthorAndOrganisationFromTheUsersInput) {
  TIGESForm Form;
  EXPECT_EQ(Form.windowTitle(), "IGES Properties");
  EXPECT_EQ(Form.Units(), iuMetres) << "Metres is checked at first";
  const QList<QGroupBox*> Groups = Form.findChildren<QGroupBox*>();
  ASSERT_EQ(Groups.size(), 2);
  EXPECT_EQ(Groups[0]->title(), " Units ");
  EXPECT_EQ(Groups[1]->title(), " User Details ");
  QStringList Captions;
  for (QRadioButton* B : Groups[0]->findChildren<QRadioButton*>()) Captions << B->text();
  EXPECT_EQ(Captions, (QStringList{"Kilometres", "Metres", "Centimetres", "Millimetres", "Miles", "Feet", "Inches",
                                   "Mils (0.001 Inch)"}));
  // No button for the units the form does not offer: none is checked, which reads as custom.
  Form.SetUnits(iuMicrons);
  EXPECT_EQ(Form.Units(), iuCustom);

  QImage Image = ShowWidget(Form);
  ClickRadio(*Form.UnitButton(iuMillimetres));
  EXPECT_EQ(Form.Units(), iuMillimetres);
  QTest::mouseClick(Form.AuthorEdit(), Qt::LeftButton);
  QTest::keyClicks(Form.AuthorEdit(), "A. Designer");
  QTest::mouseClick(Form.OrganisationEdit(), Qt::LeftButton);
  QTest::keyClicks(Form.OrganisationEdit(), "Yard & Co");
  EXPECT_EQ(Form.Author(), "A. Designer");
  EXPECT_EQ(Form.Organisation(), "Yard & Co");
  Image = Form.grab().toImage();
  SaveScreen(Image, "iges_properties");
  // The typed author is drawn in its edit box.
  const QRect Edit(Form.AuthorEdit()->mapTo(&Form, QPoint(0, 0)), Form.AuthorEdit()->size());
  EXPECT_GT(CountPixelsNear(Image, Edit, QColor(0, 0, 0), 120), 10);
  Form.close();
}

// The export's properties: whatever closes the form (Escape here), the author typed and the units
// checked are taken, and the units' name follows.
TEST(IGESForm, EscapeKeepsWhatWasTyped) {
  TIGESGlobalSection Global;
  Global.Author = "tester";
  bool Shown = false;
  QTimer::singleShot(0, [&] {
    auto* Form = dynamic_cast<TIGESForm*>(QApplication::activeModalWidget());
    ASSERT_NE(Form, nullptr);
    Shown = true;
    EXPECT_EQ(Form->Author(), "tester");
    EXPECT_EQ(Form->Units(), iuMetres);
    ClickRadio(*Form->UnitButton(iuFeet));
    Form->AuthorEdit()->selectAll();
    QTest::keyClicks(Form->AuthorEdit(), "Someone");
    QTest::keyClick(Form, Qt::Key_Escape);
  });
  RegisterIGESForm();
  TIGESFile File;
  File.GlobalSection = Global;
  File.Properties();
  SetIGESPropertiesHook(nullptr);
  EXPECT_TRUE(Shown);
  EXPECT_EQ(File.GlobalSection.Author, "Someone");
  EXPECT_EQ(File.GlobalSection.UnitsFlag, iuFeet);
  EXPECT_EQ(File.GlobalSection.UnitsString, "FT");
}

} // namespace
