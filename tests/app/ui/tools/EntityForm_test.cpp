/*
 * Drives the attributes window through its own widgets, with no user and no main window, and
 * checks both what it shows and what it changes. The usual path is to fill a document, call
 * Activate, build a TEntityForm from the server and Host, then alter the selection or a control
 * and read back the document, the settings, or what the host callbacks recorded. Settings and Host
 * are prepared before the form is built, because the options frame fills itself from them at that
 * point. Design units and water density are shared by the whole process, so the fixture puts them
 * back after each test.
 */
#include "app/ui/EntityForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <filesystem>
#include <fstream>

#include "app/NoSelectionOptions.h"
#include "app/ui/ToolWindows.h"
#include "app/ui/tools/ToolWindowFixtures.h"
#include "controls/ui/ZtColorPanel.h"
#include "controls/ui/ZtSmallControls.h"
#include "hydrostatics/ZtHydro.h"
#include "support/WidgetScreens.h"

namespace hulvane::testing {
namespace {

class EntityFormTest : public TToolWindowTest {
protected:
  // Runs before a test builds its form, so the callbacks and the minibar path are already in Host
  // when the form receives it. A test that needs another file or a scheme callback changes Host
  // before its own construction of the form.
  void SetUp() override {
    TToolWindowTest::SetUp();
    Host.Options.UpdateSettings = [this] { ++Applied; };
    // Make is called here, so the message really is built, but only its class name is kept. Tests
    // can then compare Broadcast as a list of names in sending order.
    Host.Options.GlobalMessage = [this](const std::function<std::unique_ptr<TGeoMessage>()>& Make) {
      Broadcast.push_back(Make()->ClassName());
    };
    Host.Options.MinibarFile = (Folder / "absent.minibar").string();
  }
  void TearDown() override {
    SetDesignUnits(Units);
    SetWaterDensity(Density);
    TToolWindowTest::TearDown();
  }
  std::vector<std::string> Texts(QComboBox* Box) const {
    std::vector<std::string> T;
    for (int I = 0; I < Box->count(); ++I) T.push_back(Box->itemText(I).toStdString());
    return T;
  }
  // A settings file that can't be opened reads as empty text, so the answer is false for a
  // non-empty AText and not an error.
  bool SettingsFileHas(const std::string& AText) const {
    std::ifstream F(SettingsFile);
    const std::string All((std::istreambuf_iterator<char>(F)), {});
    return All.find(AText) != std::string::npos;
  }

  TEntityFormHost Host;
  int Applied = 0;
  std::vector<std::string> Broadcast;
  // Member initialisers run when the fixture is constructed, before SetUp and the test body, so
  // Units and Density hold the values from before the test changed anything.
  TDesignUnits Units = DesignUnits();
  double Density = WaterDensity();
};

// Follows one selection as it narrows from five entities to two, to one and to none, checking the
// list and the frame along the way.
TEST_F(EntityFormTest, SeveralClassesListAllTheClassesAndTheNamesAndShowTheMultiSelectFrame) {
  for (const char* N : {"P1", "P2", "P3"}) AddNamed<TSelTestPolyline>(Doc, N);
  AddNamed<TSelTestSurface>(Doc, "S1");
  AddNamed<TSelTestSurface>(Doc, "S2");
  Activate();
  TEntityForm Form(&Server, Host);
  EXPECT_EQ(Form.windowTitle(), "Attributes");
  EXPECT_NE(dynamic_cast<TNoSelectionFrame*>(Form.Frame()), nullptr); // nothing selected: the options
  Doc.SelectAll();
  // "All" comes first, then the classes with their counts, then the entity names. With three
  // polylines and two surfaces, index 0 is "All (5)", index 2 is "Surface (2)" and the names start
  // at index 3.
  EXPECT_EQ(Texts(Form.SelectionList()), (std::vector<std::string>{"All (5)", "Polyline (3)", "Surface (2)", "P1",
                                                                   "P2", "P3", "S1", "S2"}));
  auto* Frame = dynamic_cast<TMultiSelectFrame*>(Form.Frame());
  ASSERT_NE(Frame, nullptr);
  EXPECT_EQ(Form.SelectionList()->currentIndex(), 0);

  // "All" keeps the selection; a class entry narrows it.
  Form.SelectionList()->setCurrentIndex(0);
  // Qt emits activated only for a user's choice, not for setCurrentIndex, so the test emits it by
  // hand after moving the index.
  emit Form.SelectionList()->activated(0);
  EXPECT_EQ(Doc.NumSelected(), 5);
  Form.SelectionList()->setCurrentIndex(2);
  emit Form.SelectionList()->activated(2);
  EXPECT_EQ(Doc.NumSelected(), 2);
  EXPECT_TRUE(Doc.GetObjectByName("S1")->Selected());
  // One entity: its own frame would show (the test classes make none) and its entry is chosen.
  emit Form.SelectionList()->activated(Form.SelectionList()->findText("P2"));
  EXPECT_EQ(Doc.SelectObject(), Doc.GetObjectByName("P2"));
  EXPECT_EQ(Form.FrameContainer(), Doc.GetObjectByName("P2"));
  // The test emitted activated for P2 without moving the current index itself, so this text shows
  // that the form chose the entry.
  EXPECT_EQ(Form.SelectionList()->currentText(), "P2");
  // Deleting it brings the options back.
  Doc.ClearSelection();
  EXPECT_EQ(Form.FrameContainer(), nullptr);
  EXPECT_NE(dynamic_cast<TNoSelectionFrame*>(Form.Frame()), nullptr);
}

// The two entities differ in mirroring and in colour, which leaves the frame no common value to
// show: the mirror switch is half checked and the colour panel turns white.
TEST_F(EntityFormTest, MultiSelectFrameGraysMixedMirroringDisablesMissingCapabilitiesAndShowsWhite) {
  auto* P = AddNamed<TSelTestPolyline>(Doc, "P");
  auto* S = AddNamed<TSelTestSurface>(Doc, "S");
  P->SetMirrored(true);
  P->SetColor(0x0000FF);
  S->SetColor(0x00FF00);
  Activate();
  TEntityForm Form(&Server, Host);
  Doc.SelectAll();
  auto* Frame = dynamic_cast<TMultiSelectFrame*>(Form.Frame());
  ASSERT_NE(Frame, nullptr);
  EXPECT_EQ(Frame->Switch(msMirrored)->checkState(), Qt::PartiallyChecked);
  EXPECT_TRUE(Frame->Switch(msMirrored)->isEnabled());
  EXPECT_FALSE(Frame->Switch(msSurfaceCurvature)->isEnabled());
  EXPECT_FALSE(Frame->Switch(msNormal)->isEnabled());
  EXPECT_EQ(Frame->ColorPanel()->Color(), 0xFFFFFF);

  const QImage Image = ShowWidget(Form, QSize(300, 400));
  SaveScreen(Image, "entity_form_multi_select");
  // The swatch is white.
  const QPoint Swatch = Frame->ColorPanel()->mapTo(&Form, Frame->ColorPanel()->rect().center());
  EXPECT_TRUE(PixelNear(Image, Swatch, Qt::white, 10));

  Frame->Switch(msMirrored)->click(); // grayed -> checked
  EXPECT_TRUE(P->Mirrored());
  EXPECT_TRUE(S->Mirrored());
  EXPECT_EQ(Frame->Switch(msMirrored)->checkState(), Qt::Checked);
  // The second click starts from a value both entities share, so it clears the mirroring that the
  // first click gave them.
  Frame->Switch(msMirrored)->click();
  EXPECT_FALSE(P->Mirrored());
  EXPECT_EQ(Frame->Switch(msMirrored)->checkState(), Qt::Unchecked);

  // Contours without a contour set-up: the set-up command first, then the switch.
  S->Log = &Doc.Log;
  // Emptied so that entries 0 and 1 below belong to the click. The surface writes to the
  // document's log too, which puts the command and the switch in one sequence.
  Doc.Log.clear();
  Frame->Switch(msContours)->click();
  ASSERT_GE(Doc.Log.size(), 2u);
  EXPECT_EQ(Doc.Log[0], "command Contours.EditContours");
  EXPECT_EQ(Doc.Log[1], "contours on");
}

TEST_F(EntityFormTest, OptionsFrameFillsQuietlyAndAppliesItsChanges) {
  THulvaneSettings& S = Scope->Settings();
  S.ProjectOptions.Include(po3DEditing);
  S.ProjectOptions.Include(poGridSnap);
  // Deliberately a count that has no button among the five checked below.
  S.SurfaceAnalysisOptions.IsophoteBands = 512;
  S.MajorGridFrequency = 5;
  Activate();
  TEntityForm Form(&Server, Host);
  auto* Frame = dynamic_cast<TNoSelectionFrame*>(Form.Frame());
  ASSERT_NE(Frame, nullptr);
  EXPECT_EQ(Applied, 0); // filling fired nothing
  EXPECT_TRUE(Broadcast.empty());

  // No minibar file: both lists empty.
  EXPECT_EQ(Frame->ControlAs<QComboBox>("ComboBox2")->count(), 0);
  EXPECT_EQ(Frame->ControlAs<QComboBox>("ComboBox3")->count(), 0);
  // 512 isophote bands: no band button is checked.
  for (int Bands : {16, 32, 64, 128, 256})
    EXPECT_FALSE(Frame->ControlAs<QRadioButton>("IsophoteBands" + std::to_string(Bands))->isChecked()) << Bands;

  EXPECT_TRUE(Frame->Control("CheckBox3")->isEnabled());
  Frame->ControlAs<QCheckBox>("CheckBox2")->click(); // untick 3D Enhanced Editing
  EXPECT_FALSE(S.ProjectOptions.Contains(po3DEditing));
  EXPECT_EQ(Applied, 1);
  // The host's UpdateSettings only counts here, so the refresh that would follow it has to be
  // called by hand before the dependent boxes turn grey.
  Frame->UpdateFrame(&Doc); // what applying the settings does through the window
  EXPECT_FALSE(Frame->Control("CheckBox3")->isEnabled());
  EXPECT_FALSE(Frame->Control("CheckBox4")->isEnabled());
  EXPECT_TRUE(S.ProjectOptions.Contains(poGridSnap)); // kept
  EXPECT_TRUE(SettingsFileHas("ProjectOptions") || std::filesystem::exists(SettingsFile));

  // Feet: every hull hears it, the unit is stored, the settings are not re-applied.
  Applied = 0;
  auto* Length = Frame->ControlAs<QComboBox>("ComboBox4");
  // The unit's enum value serves as the list index, so the entries must stay in the order of the
  // enum.
  Length->setCurrentIndex(duFeet);
  EXPECT_EQ(DesignUnits(), duFeet);
  // Broadcast has not been cleared since the form was built, so a single entry also proves that
  // unticking the editing box sent no message.
  EXPECT_EQ(Broadcast, (std::vector<std::string>{"TGeoResetHydrostatics"}));
  EXPECT_EQ(Applied, 0);
  EXPECT_TRUE(std::filesystem::exists(SettingsFile));

  // The spin edits refuse a major frequency below 1 and a water density not above 0.
  auto* Frequency = Frame->ControlAs<QSpinBox>("ZtSpinEdit3");
  // The spin box clamps 0 to its minimum of 1. As the frequency was 5, the value still changes and
  // reaches the settings.
  Frequency->setValue(0);
  EXPECT_EQ(Frequency->value(), 1);
  EXPECT_EQ(S.MajorGridFrequency, 1);
  auto* WaterDensitySpin = Frame->ControlAs<QDoubleSpinBox>("ZtSpinEdit6");
  const double Before = WaterDensity();
  WaterDensitySpin->setValue(-5);
  EXPECT_GT(WaterDensity(), 0);
  EXPECT_GE(WaterDensitySpin->value(), 1);
  (void)Before;

  // Unticking "Show Contours while Editing" disables its dragging switch at once.
  auto* Editing = Frame->ControlAs<QCheckBox>("CheckBox8");
  // Brings the box to ticked whatever its default, so that the next click is certain to untick it.
  if (!Editing->isChecked()) Editing->click();
  EXPECT_TRUE(Frame->Control("CheckBox12")->isEnabled());
  Editing->click();
  EXPECT_FALSE(Frame->Control("CheckBox12")->isEnabled());

  // A colour scheme changes the colour list at once.
  auto* Colors = Frame->ControlAs<TZtColorListBox>("ZtColorListBox1");
  ASSERT_EQ(Colors->count(), 15);
  EXPECT_EQ(Colors->item(14)->text(), "3DEdit Icons Color");
  auto ListShowsSettings = [&] {
    for (int I = 0; I < OptionsColorCount; ++I) {
      // A TColor keeps red in its lowest byte, then green, then blue: 0x00FF00 becomes QColor(0,
      // 255, 0).
      const TColor C = OptionsColor(S, I);
      if (Colors->GetColor(I) != QColor(C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF)) return false;
    }
    return true;
  };
  Frame->ControlAs<QPushButton>("SpeedButton8")->click();
  EXPECT_TRUE(ListShowsSettings());
  // Only the last message is compared, as the earlier steps of this test have broadcast too.
  EXPECT_EQ(Broadcast.back(), "TGeoContoursChange");


  const QImage Image = ShowWidget(Form, QSize(320, 640));
  SaveScreen(Image, "entity_form_options");
  // The blue header, below the window's title bar and the selection row.
  EXPECT_GT(CountPixelsNear(Image, QRect(0, 25, 320, 70), QColor(0, 0, 255), 60), 20);
}

TEST_F(EntityFormTest, MinibarSetsComeFromTheFileAndTheChosenSetIsShown) {
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // the form reads it.
  std::ofstream(Folder / "sets.minibar") << "<Minibar><ActionSet Name=\"Quick\"/><ActionSet Name=\"Full\"/></Minibar>";
  Host.Options.MinibarFile = (Folder / "sets.minibar").string();
  Scope->Settings().EditActionSet = "Full";
  Activate();
  TEntityForm Form(&Server, Host);
  auto* Frame = dynamic_cast<TNoSelectionFrame*>(Form.Frame());
  ASSERT_NE(Frame, nullptr);
  EXPECT_EQ(Frame->ControlAs<QComboBox>("ComboBox2")->count(), 2);
  EXPECT_EQ(Frame->ControlAs<QComboBox>("ComboBox3")->currentText(), "Full");
}

TEST_F(EntityFormTest, SchemeFileLoadsIntoTheColourListAndCancelChangesNothing) {
  THulvaneSettings& S = Scope->Settings();
  const std::string Scheme = (Folder / "mine.scheme").string();
  // The presentation scheme is saved first and the classic one set afterwards, so that loading the
  // file has a visible change to make.
  S.PresentationColorScheme();
  S.SaveColorScheme(Scheme);
  S.ClassicColorScheme();
  const TColor Classic = S.BackColor;
  std::string Answer;
  // Answer is captured by reference, which lets the same callback return the scheme's path once
  // the test assigns it.
  Host.Options.LoadSchemeFile = [&Answer] { return Answer; };
  Activate();
  TEntityForm Form(&Server, Host);
  auto* Frame = dynamic_cast<TNoSelectionFrame*>(Form.Frame());
  ASSERT_NE(Frame, nullptr);
  Frame->ControlAs<QPushButton>("SpeedButton9")->click(); // cancelled
  EXPECT_EQ(S.BackColor, Classic);
  EXPECT_TRUE(Broadcast.empty());
  Answer = Scheme;
  Frame->ControlAs<QPushButton>("SpeedButton9")->click();
  // Sets the scheme directly to learn the expected background colour. This overwrites what the
  // click loaded into the settings, so the check that follows rests on the colour list.
  S.PresentationColorScheme();
  const TColor Presentation = S.BackColor;
  EXPECT_EQ(Frame->ControlAs<TZtColorListBox>("ZtColorListBox1")->GetColor(0),
            QColor(Presentation & 0xFF, (Presentation >> 8) & 0xFF, (Presentation >> 16) & 0xFF));
  EXPECT_EQ(Broadcast, (std::vector<std::string>{"TGeoContoursChange"}));
}

// Activate is not called here, so the form has neither a frame nor list entries. The second half
// creates a window by its registered name and follows it until it is deleted.
TEST_F(EntityFormTest, WithoutADocumentNoFrameAndTheRegistryNamesTheWindow) {
  TEntityForm Form(&Server, Host);
  EXPECT_EQ(Form.Frame(), nullptr);
  EXPECT_EQ(Form.SelectionList()->count(), 0);
  RegisterEntityForm(&Server, Host);
  QWidget* Window = nullptr;
  ReloadDockedControl("EntityForm", Window);
  ASSERT_NE(Window, nullptr);
  // The local Form is still alive, so this shows that GetEntityForm returns the window made
  // through the registry.
  EXPECT_EQ(Window, GetEntityForm());
  UpdateEntityForm();
  // The test deletes the window itself, and the global lookup must then give null and not a
  // dangling pointer.
  delete Window;
  EXPECT_EQ(GetEntityForm(), nullptr);
  ClearToolWindows();
}

} // namespace
} // namespace hulvane::testing
