/*
 * Checks the dialogs that set up contour stations along X, Y and Z. A form is loaded with a
 * TContours set and either a document or a bounding box. Its grids are a working copy of the
 * stations that OkClick writes back, while the generate buttons and DeleteAllClick change the set
 * at once. Input is parsed before the stations are replaced, so a bad number throws and the old
 * ones stay. TContourForm also remembers its spacing options in a settings file, here a temporary
 * one that the fixture removes.
 */
#include "entities/curves/ui/ContourForm.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "entities/curves/CurveEntities.h"
#include "entities/curves/GeoContours.h"
#include "entities/curves/GeoPList.h"
#include "foundation/ApplicationSettings.h"
#include "kernel/Contours.h"
#include "model/document/GeometryInterface.h"
#include "support/WidgetScreens.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// A selected list of closed box sections at the stations.
TGeoPList* ContourTestSections(TGeometryInterface& Doc, std::initializer_list<double> Stations) {
  auto Made = std::make_unique<TGeoPList>();
  for (double X : Stations) {
    auto Line = std::make_unique<TPolyline>();
    // The X of these corners is not used; each section is the same rectangle, 4 wide and 3 high,
    // moved to its station.
    for (const TMVector& P : {TMVector{0, -2, 0}, TMVector{0, 2, 0}, TMVector{0, 2, 3}, TMVector{0, -2, 3}})
      Line->Add(X, P.Y, P.Z);
    Line->SetClosed(true);
    Made->PolyList().Add(std::move(Line));
  }
  auto* Added = static_cast<TGeoPList*>(Doc.Add(std::move(Made)));
  // Generating from sections needs a selected list; with nothing selected its button is off, as
  // FilledXPageGroupsAndOk shows.
  Added->SetSelected(true);
  return Added;
}

// A row can be without an item; it then counts as an empty text, so that the number of texts
// equals the number of rows.
std::vector<std::string> ContourGridTexts(const QTableWidget* AGrid) {
  std::vector<std::string> Texts;
  for (int R = 0; R < AGrid->rowCount(); ++R)
    Texts.push_back(AGrid->item(R, 0) ? AGrid->item(R, 0)->text().toStdString() : "");
  return Texts;
}

std::vector<double> ContourSetValues(const TContourIntersections& ASet) {
  std::vector<double> Values;
  for (int I = 0; I < ASet.Count(); ++I) Values.push_back(ASet.GetValue(I));
  return Values;
}

QRect ContourAreaOf(QWidget& AForm, QWidget* AChild) { return QRect(AChild->mapTo(&AForm, QPoint(0, 0)), AChild->size()); }

class ContourFormEnvironment : public GuiApplicationEnvironment {
public:
  void SetUp() override {
    GuiApplicationEnvironment::SetUp();
    RegisterCurveEntityClasses();
  }
};

// Nothing reads this pointer, hence the attribute; the variable exists so that the environment is
// registered during static initialisation.
[[maybe_unused]] ::testing::Environment* const ContourFormEnv =
    ::testing::AddGlobalTestEnvironment(new ContourFormEnvironment);

class ContourFormTest : public ::testing::Test {
protected:
  void SetUp() override { RegisterCurveEntityClasses(); }
  void TearDown() override { std::filesystem::remove(SettingsFile); }

  // The process id keeps test processes that run at the same time from sharing one settings file.
  const std::string SettingsFile =
      (std::filesystem::temp_directory_path() / ("contour_form_" + std::to_string(::getpid()) + ".settings")).string();
  TGeometryInterface Doc;
};

TEST_F(ContourFormTest, BuildPageWithADocument) {
  ContourTestSections(Doc, {1, 3, 5});
  TContours& Stations = *Doc.Contours();
  Stations.YContours().Add(0.5);
  Stations.ZContours().Add(1.5);
  TContourForm Form(nullptr, SettingsFile);
  Form.LoadObject(Stations, Doc);
  EXPECT_EQ(Form.windowTitle(), "Contour Setup");
  EXPECT_EQ(Form.Pages->currentWidget(), Form.BuildPage);
  EXPECT_EQ(Form.Pages->tabText(0), "X Contours");
  EXPECT_EQ(Form.Pages->tabText(3), "Build Contours");
  // The defaults of the settings.
  EXPECT_TRUE(Form.XSpacingCheck->isChecked());
  EXPECT_TRUE(Form.ZSpacingCheck->isChecked());
  EXPECT_EQ(Form.YSpacingEdit->text(), "1.000");
  EXPECT_FALSE(Form.SelectedObjectsCheck->isChecked());
  EXPECT_TRUE(Form.SelectedObjectsCheck->isEnabled());
  EXPECT_TRUE(Form.UpdateYZCheck->isChecked());
  EXPECT_TRUE(Form.PolylineListGenerateButton->isEnabled());
  EXPECT_EQ(Form.SpacingGroup->title(), " Contour Spacing ");
  EXPECT_EQ(Form.PolylineListGroup->title(), " Contours from Selected Polyline List Sections ");

  const QImage Image = ShowWidget(Form);
  SaveScreen(Image, "contour_form_build");
  EXPECT_GT(PixelsNear(Image, ContourAreaOf(Form, Form.SpacingGroup), QColor(0, 0, 0), 200), 40);
  EXPECT_GT(PixelsNear(Image, ContourAreaOf(Form, Form.PolylineListGroup), QColor(0, 0, 0), 200), 40);

  // From the lists without "Update Y and Z Contours": Y and Z stay.
  Form.UpdateYZCheck->setChecked(false);
  Form.GeneratePolylineListClick();
  EXPECT_EQ(ContourSetValues(Stations.XContours()), (std::vector<double>{1, 3, 5}));
  EXPECT_EQ(ContourGridTexts(Form.XGrid), (std::vector<std::string>{"1", "3", "5"}));
  EXPECT_EQ(ContourGridTexts(Form.YGrid), std::vector<std::string>{"0.5"});
  EXPECT_EQ(ContourGridTexts(Form.ZGrid), std::vector<std::string>{"1.5"});

  // A spacing generation over the document, remembered in the settings.
  Form.XSpacingEdit->setText("2,5");
  Form.YSpacingCheck->setChecked(false);
  Form.GenerateSpacingClick();
  // Multiples of 2.5 that reach one spacing past the sections: these run from 1 to 5, so 0 and 5
  // enclose them, and -2.5 and 7.5 are added outside.
  EXPECT_EQ(ContourSetValues(Stations.XContours()), (std::vector<double>{-2.5, 0, 2.5, 5, 7.5}));
  EXPECT_EQ(ContourSetValues(Stations.YContours()), std::vector<double>{0.5});
  // The sections reach from Z 0 to 3, so a spacing of 1 gives -1, 0, 1, 2, 3 and 4.
  EXPECT_EQ(Stations.ZContours().Count(), 6);
  const TApplicationSettings Saved(SettingsFile);
  // The spacing typed with a comma as "2,5" is stored as a whole number of thousandths: 2.5 * 1000
  // = 2500.
  EXPECT_EQ(Saved.ReadInteger("Contours", "XSpacing", 0), 2500);
  // The default passed is the opposite of the value expected, so a key that was never written
  // would fail the test.
  EXPECT_FALSE(Saved.ReadBoolean("Contours", "YSpacingOn", true));
  EXPECT_FALSE(Saved.ReadBoolean("Contours", "ClearXYContours", true));

  // The next dialog starts from them.
  TContourForm Next(nullptr, SettingsFile);
  Next.LoadObject(Stations, Doc);
  EXPECT_EQ(Next.XSpacingEdit->text(), "2.500");
  EXPECT_FALSE(Next.YSpacingCheck->isChecked());
  EXPECT_FALSE(Next.YSpacingEdit->isEnabled());

  // A bad spacing changes nothing.
  Next.ZSpacingEdit->setText("wide");
  EXPECT_THROW(Next.GenerateSpacingClick(), std::runtime_error);
  // The text is parsed before the old stations are cleared, so the six from the generation above
  // are still there.
  EXPECT_EQ(Stations.ZContours().Count(), 6);
}

TEST_F(ContourFormTest, FilledXPageGroupsAndOk) {
  TContours& Stations = *Doc.Contours();
  for (double X : {0.0, 1.5, 3.0, 4.5, 6.0}) Stations.XContours().Add(X);
  TContourForm Form(nullptr, SettingsFile);
  Form.LoadObject(Stations, Doc);
  // Nothing selected: the selection options are off.
  EXPECT_FALSE(Form.SelectedObjectsCheck->isEnabled());
  EXPECT_FALSE(Form.PolylineListGenerateButton->isEnabled());
  Form.ShowPage(0);
  EXPECT_EQ(Form.CurrentGrid(), Form.XGrid);
  EXPECT_FALSE(Form.DeleteButtons[0]->isEnabled());
  const QImage Image = ShowWidget(Form);
  SaveScreen(Image, "contour_form_x_page");
  EXPECT_EQ(ContourGridTexts(Form.XGrid), (std::vector<std::string>{"0", "1.5", "3", "4.5", "6"}));
  EXPECT_GT(PixelsNear(Image, ContourAreaOf(Form, Form.XGrid), QColor(0, 0, 0), 200), 30);

  Form.XGrid->setCurrentCell(1, 0);
  EXPECT_TRUE(Form.DeleteButtons[0]->isEnabled());
  // Removes the current row from the grid only; the set keeps its 1.5 until OkClick.
  Form.DeleteContourClick();
  EXPECT_EQ(ContourGridTexts(Form.XGrid), (std::vector<std::string>{"0", "3", "4.5", "6"}));
  Form.AddContourClick();
  // AddContourClick makes the new row the current one, which is how the test finds the cell to
  // fill.
  Form.XGrid->item(Form.XGrid->currentRow(), 0)->setText("9");

  // A group replaces the grid; one station is its start; an empty range adds nothing.
  Form.ApplyGroup(0, 10, 6);
  // Six stations have five steps between them: (10 - 0) / 5 = 2. The 9 typed before is gone.
  EXPECT_EQ(ContourGridTexts(Form.XGrid), (std::vector<std::string>{"0", "2", "4", "6", "8", "10"}));
  Form.ApplyGroup(2, 2, 4);
  // Start and end were both 2, so the grid keeps the six rows of the group before.
  EXPECT_EQ(Form.XGrid->rowCount(), 6);
  Form.ShowPage(1);
  Form.ApplyGroup(2.5, 7, 1);
  // A single station has no step to compute, so the end at 7 plays no part.
  EXPECT_EQ(ContourGridTexts(Form.YGrid), std::vector<std::string>{"2.5"});

  // "Ok" writes the grids back; a row that is no number keeps the dialog open and the sets.
  Form.ShowPage(2);
  Form.AddContourClick();
  Form.ZGrid->item(0, 0)->setText("x1");
  EXPECT_THROW(Form.OkClick(), std::runtime_error);
  EXPECT_EQ(Form.CurrentGrid(), Form.ZGrid);
  // The X grid has six good rows by now, yet its set still has the five stations it was loaded
  // with: a bad row on one page keeps the other pages from being written too.
  EXPECT_EQ(Stations.XContours().Count(), 5);
  Form.ZGrid->item(0, 0)->setText("1,25");
  Form.OkClick();
  EXPECT_EQ(Form.result(), QDialog::Accepted);
  EXPECT_EQ(ContourSetValues(Stations.XContours()), (std::vector<double>{0, 2, 4, 6, 8, 10}));
  EXPECT_EQ(ContourSetValues(Stations.YContours()), std::vector<double>{2.5});
  EXPECT_EQ(ContourSetValues(Stations.ZContours()), std::vector<double>{1.25});
}

TEST_F(ContourFormTest, CancelAfterDeleteAllKeepsTheDeletion) {
  TContours& Stations = *Doc.Contours();
  Stations.XContours().Add(1.0);
  Stations.YContours().Add(2.0);
  TContourForm Form(nullptr, SettingsFile);
  Form.LoadObject(Stations, Doc);
  Form.ShowPage(0);
  Form.DeleteAllClick();
  EXPECT_EQ(Form.XGrid->rowCount(), 0);
  Form.ShowPage(1);
  Form.YGrid->item(0, 0)->setText("7");
  Form.CancelButton->click();
  EXPECT_EQ(Form.result(), QDialog::Rejected);
  // Cancel does not bring this station back, because DeleteAllClick emptied the set itself; the 7
  // typed into the Y grid was only in the dialog and is lost.
  EXPECT_EQ(Stations.XContours().Count(), 0);
  EXPECT_EQ(ContourSetValues(Stations.YContours()), std::vector<double>{2});
}

TEST_F(ContourFormTest, BoxInsteadOfADocument) {
  TContours Stations;
  TMaxMin Box;
  Box.Add(0, -1, 0);
  Box.Add(4, 1, 2);
  TContourForm Form(nullptr, SettingsFile);
  Form.LoadObject(Stations, Box);
  EXPECT_FALSE(Form.SelectedObjectsCheck->isEnabled());
  // Without a document there is no selection to choose, so the option is ticked and locked, and
  // the box given to LoadObject sets the range.
  EXPECT_TRUE(Form.SelectedObjectsCheck->isChecked());
  EXPECT_FALSE(Form.PolylineListGroup->isEnabled());
  Form.XSpacingEdit->setText("2");
  Form.GenerateSpacingClick();
  // The box runs from 0 to 4 along X: the multiples of 2 across it, with one more at each end.
  EXPECT_EQ(ContourSetValues(Stations.XContours()), (std::vector<double>{-2, 0, 2, 4, 6}));
}

TEST(ContourStepsDlg, ReadsTheGroup) {
  TContourStepsDlg Dialog;
  EXPECT_EQ(Dialog.windowTitle(), "Add Contour Group");
  EXPECT_EQ(Dialog.GroupBox->title(), " Group Setup ");
  EXPECT_EQ(Dialog.Edit1->text(), "0.000");
  EXPECT_EQ(Dialog.Edit2->text(), "0.000");
  EXPECT_EQ(Dialog.Edit3->text(), "0");
  Dialog.Edit1->setText("0");
  Dialog.Edit2->setText("10");
  Dialog.Edit3->setText("6");
  const QImage Image = ShowWidget(Dialog);
  SaveScreen(Image, "contour_steps_dlg");
  EXPECT_GT(PixelsNear(Image, ContourAreaOf(Dialog, Dialog.GroupBox), QColor(0, 0, 0), 200), 30);

  Dialog.Edit2->setText("-1");
  // The message is compared as well, which EXPECT_THROW does not do; ADD_FAILURE marks the case
  // where OkClick returns normally.
  try {
    Dialog.OkClick();
    ADD_FAILURE() << "an end below the start was taken";
  } catch (const std::exception& E) {
    EXPECT_STREQ(E.what(), "Start must be smaller than End");
  }
  Dialog.Edit3->setText("many");
  // The end is valid again, so the number of stations is the one field left that can fail.
  Dialog.Edit2->setText("10");
  try {
    Dialog.OkClick();
    ADD_FAILURE() << "a bad number was taken";
  } catch (const std::exception& E) {
    EXPECT_STREQ(E.what(), "Unable to convert text to number");
  }
  Dialog.Edit3->setText("6");
  Dialog.OkClick();
  EXPECT_EQ(Dialog.result(), QDialog::Accepted);
  EXPECT_DOUBLE_EQ(Dialog.StartC, 0);
  EXPECT_DOUBLE_EQ(Dialog.EndC, 10);
  EXPECT_EQ(Dialog.Number, 6);
}

TEST(StandaloneContourForm, GeneratesOverItsBox) {
  TContours Stations;
  Stations.ZContours().Add(0.25);
  TMaxMin Box;
  Box.Add(0, -2, 0);
  Box.Add(3, 2, 1);
  TStandaloneContourForm Form;
  Form.LoadObject(Stations, Box);
  EXPECT_EQ(Form.Pages->currentWidget(), Form.BuildPage);
  EXPECT_TRUE(Form.XSpacingCheck->isChecked());
  EXPECT_TRUE(Form.YSpacingCheck->isChecked());
  EXPECT_EQ(Form.XSpacingEdit->text(), "1.000");
  EXPECT_EQ(ContourGridTexts(Form.ZGrid), std::vector<std::string>{"0.25"});
  const QImage Image = ShowWidget(Form);
  SaveScreen(Image, "standalone_contour_form");
  EXPECT_GT(PixelsNear(Image, ContourAreaOf(Form, Form.SpacingGroup), QColor(0, 0, 0), 200), 40);

  Form.ZSpacingCheck->setChecked(false);
  Form.GenerateSpacingClick();
  EXPECT_EQ(ContourSetValues(Stations.XContours()), (std::vector<double>{-1, 0, 1, 2, 3, 4}));
  // Y runs from -2 to 2 in the box, so steps of 1 from -3 to 3 give 7 stations.
  EXPECT_EQ(Stations.YContours().Count(), 7);
  EXPECT_EQ(ContourSetValues(Stations.ZContours()), std::vector<double>{0.25});
  EXPECT_EQ(Form.XGrid->rowCount(), 6);
}

} // namespace
