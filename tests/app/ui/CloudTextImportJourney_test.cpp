// A user converts a six-column text file of surveyed points into a point-cloud database: the
// ribbon's Cloud Point Surveys ▸ Import Text to Database opens the wizard, the file is chosen in
// the open dialog, the columns are given their roles in the grid's header row with the mouse, the
// colour mapping is chosen, the database file named in the save dialog and "Convert" pressed;
// "Finish" then imports the new dataset into the model. Its points, read back from the database
// file, are compared with the text file read here on its own. A file whose first line is a header
// of names stops the conversion: "Finish" then imports nothing.
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTextBlock>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/ActionTable.h"
#include "app/ui/MainForm.h"
#include "app/ui/ShellDriving.h"
#include "app/ui/ShellJourney.h"
#include "app/ui/Viewform.h"
#include "controls/ui/ZtGrid.h"
#include "controls/ui/ZtGridEditors.h"
#include "pointcloud/CloudPoints.h"
#include "pointcloud/entities/GeoCloudPoints.h"
#include "support/WidgetScreens.h"

namespace hulvane::testing {
namespace cloud_text_import_journey {

// X, Y, Z and the colour bytes of one point.
using TPointRow = std::tuple<float, float, float, int, int, int>;

struct TCase {
  const char* Name;
  char Separator;
  // The file's fields in order: the role of each ("X", "Red", ...).
  std::array<const char*, 6> Layout;
  // The colour range button and its ends.
  const char* RangeButton;
  double ColourMin, ColourMax;
  // A first line of names: the conversion stops on it and nothing is imported.
  bool HeaderLine;
};

const TCase Cases[] = {
    // Colours first, blanks between: every role has to be moved onto its column.
    {"blanks", ' ', {"Red", "Green", "Blue", "X", "Y", "Z"}, "RangeByteButton", 0, 255, false},
    // Coordinates first, commas, colours as fractions of one.
    {"commas", ',', {"X", "Y", "Z", "Blue", "Green", "Red"}, "RangeUnitButton", 0, 1, false},
    {"header", ' ', {"X", "Y", "Z", "Red", "Green", "Blue"}, "RangeByteButton", 0, 255, true},
};

std::string Field(double AValue) {
  std::ostringstream S;
  S.precision(9);
  S << AValue;
  return S.str();
}

// Writes the file: 260 points with random coordinates and colours in the case's range, a blank
// line and a short line among them.
void WriteFile(const TCase& C, const std::string& AName) {
  std::mt19937 Random(17);
  std::uniform_real_distribution<double> Coordinate(-50, 50);
  std::uniform_real_distribution<double> Colour(C.ColourMin, C.ColourMax);
  std::ofstream F(AName);
  if (C.HeaderLine) {
    for (size_t I = 0; I < C.Layout.size(); ++I) F << (I ? std::string(1, C.Separator) : "") << C.Layout[I];
    F << "\n";
  }
  for (int P = 0; P < 260; ++P) {
    if (P == 100) F << "\n";
    if (P == 150) F << "1" << C.Separator << "2\n";
    for (size_t I = 0; I < C.Layout.size(); ++I) {
      const std::string Role = C.Layout[I];
      const bool IsColour = Role == "Red" || Role == "Green" || Role == "Blue";
      double V = IsColour ? Colour(Random) : Coordinate(Random);
      if (IsColour && C.ColourMax == 255) V = std::round(V);
      F << (I ? std::string(1, C.Separator) : "") << Field(V);
    }
    F << "\n";
  }
}

// The points of the file read here: lines of six numbers, each role from its column, colours
// scaled from the range onto bytes, rounding halves to even.
std::vector<TPointRow> ReadFile(const TCase& C, const std::string& AName) {
  std::vector<TPointRow> Points;
  std::ifstream F(AName);
  std::string Line;
  while (std::getline(F, Line)) {
    std::replace(Line.begin(), Line.end(), ',', ' ');
    std::istringstream S(Line);
    std::vector<double> Values;
    double V;
    while (S >> V) Values.push_back(V);
    if (Values.size() != 6) continue;
    double X = 0, Y = 0, Z = 0;
    int RGB[3] = {};
    for (size_t I = 0; I < 6; ++I) {
      const std::string Role = C.Layout[I];
      auto Byte = [&](double AValue) {
        const double Scaled = std::clamp((AValue - C.ColourMin) / (C.ColourMax - C.ColourMin) * 255, 0.0, 255.0);
        return static_cast<int>(std::nearbyint(Scaled));
      };
      if (Role == "X") X = Values[I];
      else if (Role == "Y") Y = Values[I];
      else if (Role == "Z") Z = Values[I];
      else if (Role == "Red") RGB[0] = Byte(Values[I]);
      else if (Role == "Green") RGB[1] = Byte(Values[I]);
      else if (Role == "Blue") RGB[2] = Byte(Values[I]);
    }
    Points.emplace_back(static_cast<float>(X), static_cast<float>(Y), static_cast<float>(Z), RGB[0], RGB[1], RGB[2]);
  }
  std::sort(Points.begin(), Points.end());
  return Points;
}

// The header cell of grid column ACol clicked, its list dropped with its button and the role
// clicked in the list.
void ChooseRole(TZtGrid& AGrid, int32_t ACol, const QString& ARole) {
  const TZtPixelRect R = AGrid.CellRect(ACol, 0);
  QTest::mouseClick(AGrid.viewport(), Qt::LeftButton, {}, QPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2));
  QTest::qWait(30);
  TZtGridListButton& Button = AGrid.ListButton();
  ASSERT_TRUE(Button.isVisible()) << "column " << ACol;
  QTest::mouseClick(&Button, Qt::LeftButton, {}, QPoint(Button.width() / 2, Button.height() / 2));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Button.ListVisible(); }, 2000));
  TZtGridPopupList& List = Button.List();
  const QList<QListWidgetItem*> Items = List.findItems(ARole, Qt::MatchExactly);
  ASSERT_EQ(Items.size(), 1) << ARole.toStdString();
  const QPoint At = List.visualItemRect(Items.front()).center();
  QTest::mousePress(List.viewport(), Qt::LeftButton, {}, At);
  QTest::mouseRelease(List.viewport(), Qt::LeftButton, {}, At);
  QTest::qWait(30);
  EXPECT_FALSE(Button.ListVisible());
}

std::vector<std::string> HeaderRow(TZtGrid& AGrid) {
  std::vector<std::string> Row;
  for (int32_t Col = 1; Col < AGrid.ColCount(); ++Col) Row.push_back(GridValueText(AGrid.GetCell(Col, 0).Value()));
  return Row;
}

QPushButton* Button(QWidget& ADialog, const char* AName) { return ADialog.findChild<QPushButton*>(AName); }

TEST(CloudTextImportJourney, ColumnsAssignedInTheWizardBecomeTheImportedDataset) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TShellJourney Shell(std::string("hulvane_cloud_text_import_journey_") + C.Name);
    const std::string Text = (Shell.Folder / "survey.txt").string();
    const std::string Database = (Shell.Folder / "survey.pcdb").string();
    WriteFile(C, Text);
    TMainForm Main;
    TViewform* Form = StartShell(Main);
    ASSERT_NE(Form, nullptr);
    const int Before = Form->Document().Count();
    ClickRibbonPage(Main, "Cloud Point Surveys");
    ASSERT_TRUE(Main.Actions()->Action("CloudPointConversionAction")->isEnabled());

    bool Walked = false;
    std::string FinalMessage;
    TModalAnswers Answers;
    Answers.Then([&](QWidget& ADialog) {
      EXPECT_EQ(ADialog.windowTitle(), "Convert Point Cloud Text file to Point Cloud Database PCDB");
      auto* Pages = ADialog.findChild<QStackedWidget*>();
      QPushButton* Next = Button(ADialog, "NextButton");
      QPushButton* Back = Button(ADialog, "BackButton");
      EXPECT_FALSE(Back->isEnabled());
      ClickWidget(Next);
      ASSERT_EQ(Pages->currentIndex(), 1);
      EXPECT_FALSE(Next->isEnabled()); // nothing to preview yet

      // Page 1: the file chosen in the open dialog (the next answer).
      ClickWidget(Button(ADialog, "BrowseTextButton"));
      ASSERT_TRUE(QTest::qWaitFor([&] { return Next->isEnabled(); }, 5000));
      auto* Preview = ADialog.findChild<QPlainTextEdit*>("PreviewMemo");
      EXPECT_EQ(Preview->document()->blockCount(), 101); // 100 lines and the continuation
      EXPECT_EQ(Preview->document()->lastBlock().text(), "...File Continues...");
      ClickWidget(Next);
      ASSERT_EQ(Pages->currentIndex(), 2);

      // Page 2: X, Y, Z stand on the first three columns; every role is moved onto its column.
      auto* Grid = ADialog.findChild<TZtGrid*>("ColumnGrid");
      ASSERT_NE(Grid, nullptr);
      ASSERT_EQ(Grid->ColCount(), 7);
      EXPECT_EQ(HeaderRow(*Grid), (std::vector<std::string>{"X", "Y", "Z", "Select...", "Select...", "Select..."}));
      // The first point's fields, as the file has them.
      EXPECT_EQ(GridValueText(Grid->GetCell(0, 1).Value()), "1");
      // Moving a coordinate onto a colour column and giving Blue then Red to one column: each
      // column keeps one role.
      if (std::string(C.Layout[0]) != "X") {
        ChooseRole(*Grid, 4, "X");
        EXPECT_EQ(HeaderRow(*Grid), (std::vector<std::string>{"Select...", "Y", "Z", "X", "Select...", "Select..."}));
      }
      ChooseRole(*Grid, 6, "Blue");
      ChooseRole(*Grid, 6, "Red");
      EXPECT_EQ(HeaderRow(*Grid)[5], "Red");
      ChooseRole(*Grid, 6, "Not Used");
      EXPECT_EQ(HeaderRow(*Grid)[5], "Select...");
      for (int32_t I = 0; I < 6; ++I) ChooseRole(*Grid, I + 1, C.Layout[I]);
      std::vector<std::string> Expected(C.Layout.begin(), C.Layout.end());
      EXPECT_EQ(HeaderRow(*Grid), Expected);
      EXPECT_TRUE(Next->isEnabled());
      SaveScreen(ADialog.grab().toImage(), std::string("cloud_text_import_columns_") + C.Name);
      ClickWidget(Next);
      ASSERT_EQ(Pages->currentIndex(), 3);

      // Page 3: RGB conversion with the file's range.
      auto* RGB = ADialog.findChild<QRadioButton*>("ConvertRGBButton");
      EXPECT_TRUE(RGB->isEnabled());
      EXPECT_FALSE(ADialog.findChild<QRadioButton*>("ConvertIntensityButton")->isEnabled());
      ClickWidget(RGB, QPoint(8, RGB->height() / 2));
      auto* Range = ADialog.findChild<QRadioButton*>(C.RangeButton);
      ASSERT_TRUE(Range->isEnabled());
      ClickWidget(Range, QPoint(8, Range->height() / 2));
      EXPECT_TRUE(Range->isChecked());
      SaveScreen(ADialog.grab().toImage(), std::string("cloud_text_import_colours_") + C.Name);
      ClickWidget(Next);
      ASSERT_EQ(Pages->currentIndex(), 4);
      EXPECT_EQ(Next->text(), "Finish");

      // Page 4: the database named in the save dialog, then converted.
      QPushButton* Convert = Button(ADialog, "ConvertButton");
      EXPECT_FALSE(Convert->isEnabled());
      ClickWidget(Button(ADialog, "BrowseDatabaseButton"));
      ASSERT_TRUE(QTest::qWaitFor([&] { return Convert->isEnabled(); }, 5000));
      EXPECT_EQ(ADialog.findChild<QLineEdit*>("DatabaseEdit")->text().toStdString(), Database);
      ClickWidget(Convert);
      // A header line fails the conversion: its error box is answered by the answer after the
      // save dialog's.
      ASSERT_TRUE(QTest::qWaitFor([&] { return Convert->text() == "Convert" && Next->isEnabled(); }, 15000));
      FinalMessage = ADialog.findChild<QLabel*>("ProgressLabel")->text().toStdString();
      SaveScreen(ADialog.grab().toImage(), std::string("cloud_text_import_converted_") + C.Name);
      Walked = true;
      ClickWidget(Next); // Finish: no question after a conversion
    });
    Answers.Then(TypeFileName(Text));
    Answers.Then(TypeFileName(Database));
    if (C.HeaderLine) Answers.Then([](QWidget& ABox) { QTest::keyClick(&ABox, Qt::Key_Escape); });
    ClickRibbonAction(Main, "CloudPointConversionAction");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Walked && QApplication::activeModalWidget() == nullptr; }, 30000));
    QTest::qWait(300);
    EXPECT_TRUE(Answers.AllUsed());

    const std::vector<TPointRow> Expected = ReadFile(C, Text);
    if (C.HeaderLine) {
      bool Told = false;
      for (const TModalAnswers::TSeen& S : Answers.Seen)
        Told = Told || S.Text.find("Unable to convert string to number (X)") != std::string::npos;
      EXPECT_TRUE(Told);
      // The partial file is not imported.
      EXPECT_EQ(Form->Document().Count(), Before);
      continue;
    }
    EXPECT_EQ(FinalMessage, "Processed " + std::to_string(Expected.size()) + " points.");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->Document().Count() == Before + 1; }, 15000));
    auto* Dataset = dynamic_cast<TGeoCloudPoints*>(Form->Document().GetObject(Before));
    ASSERT_NE(Dataset, nullptr);
    EXPECT_EQ(Dataset->Dataset().Count(), Expected.size());
    TCloudPointPageFile File(Database);
    ASSERT_EQ(File.Count(), Expected.size());
    EXPECT_TRUE(File.HasColor());
    std::vector<TPointRow> Read;
    for (uint64_t I = 0; I < File.Count(); ++I) {
      const TCloudPoint P = File.GetFilePoint(I);
      Read.emplace_back(P.X, P.Y, P.Z, P.R, P.G, P.B);
    }
    std::sort(Read.begin(), Read.end());
    EXPECT_EQ(Read, Expected);
    SaveScreen(Main.grab().toImage(), std::string("cloud_text_import_main_") + C.Name);
  }
}

} // namespace cloud_text_import_journey
} // namespace hulvane::testing
