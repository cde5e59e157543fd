// A user opens a document with two polylines and exports it from File ▸ Export ▸ AutoCAD DXF...:
// with nothing selected the save dialog comes at once and the file holds both lines; with
// everything selected the program first asks whether to write the selection, and closing that
// question writes nothing and shows no save dialog.
#include "app/ui/MainForm.h"
#include "app/ui/ShellDriving.h"
#include "app/ui/ShellJourney.h"
#include "app/ui/Viewform.h"
#include "entities/curves/GeoPline.h"
#include "model/document/GeometryInterface.h"
#include "support/WidgetScreens.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace hulvane::testing {
namespace export_dxf_journey {

void WriteTwoLines(const std::string& APath) {
  TGeometryInterface Doc;
  for (const double Y : {0.0, 2.0}) {
    auto Line = std::make_unique<TGeoPline>();
    Line->Polyline().Add(TMVector{0, Y, 0});
    Line->Polyline().Add(TMVector{5, Y, 1});
    Line->SetName(Y == 0 ? "Lower" : "Upper");
    Doc.Add(std::move(Line));
  }
  Doc.SaveToFile(APath);
}

// The Y of every vertex in a DXF file, read as group pairs by the test itself.
std::vector<double> VertexYs(const std::string& APath) {
  std::ifstream F(APath, std::ios::binary);
  std::vector<std::string> Lines;
  for (std::string L; std::getline(F, L);) {
    if (!L.empty() && L.back() == '\r') L.pop_back();
    Lines.push_back(L);
  }
  std::vector<double> Ys;
  bool InVertex = false;
  for (size_t I = 0; I + 1 < Lines.size(); I += 2) {
    const int Code = std::stoi(Lines[I]);
    if (Code == 0) InVertex = Lines[I + 1] == "VERTEX";
    else if (Code == 20 && InVertex) Ys.push_back(std::stod(Lines[I + 1]));
  }
  return Ys;
}

TEST(ExportDxfJourney, TheExportMenuWritesTheFileTheSaveDialogNames) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_export_dxf_journey");
  const std::filesystem::path& Folder = Shell.Folder;
  const std::string File = (Folder / "lines.geo").string();
  const std::string Everything = (Folder / "everything.dxf").string();
  const std::string Selection = (Folder / "selection.dxf").string();
  const std::string Closed = (Folder / "closed.dxf").string();
  WriteTwoLines(File);
  {
    TMainForm Main;
    TViewform* Form = StartShell(Main, File);
    ASSERT_NE(Form, nullptr);
    ASSERT_EQ(Form->Document().Count(), 2);

    // Nothing selected: no question, the save dialog at once.
    {
      TModalAnswers Answers;
      Answers.Then(TypeFileName(Everything));
      ClickMenuPath(Main, {"File", "Export", "AutoCAD DXF..."});
      ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(Everything) && Answers.AllUsed(); }, 8000));
      QTest::qWait(200);
      ASSERT_EQ(Answers.Seen.size(), 1u);
      EXPECT_EQ(Answers.Seen[0].Title, "Export AutoCAD DXF");
      SaveScreen(Answers.Seen[0].Image, "export_dxf_save_dialog");
      EXPECT_EQ(VertexYs(Everything), (std::vector<double>{0, 0, 2, 2}));
    }

    // Everything selected: the question first, then the save dialog.
    PressKey(Main, Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(Form->Document().NumSelected(), 2);
    {
      TModalAnswers Answers;
      Answers.Then(PressButton("Export Selection"));
      Answers.Then(TypeFileName(Selection));
      ClickMenuPath(Main, {"File", "Export", "AutoCAD DXF..."});
      ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(Selection) && Answers.AllUsed(); }, 8000));
      QTest::qWait(200);
      ASSERT_EQ(Answers.Seen.size(), 2u);
      EXPECT_EQ(Answers.Seen[0].Title, "Export Selected Objects");
      EXPECT_EQ(Answers.Seen[1].Title, "Export AutoCAD DXF");
      SaveScreen(Answers.Seen[0].Image, "export_dxf_selection_question");
      EXPECT_EQ(VertexYs(Selection), (std::vector<double>{0, 0, 2, 2}));
    }

    // The question closed: no save dialog, nothing written.
    {
      TModalAnswers Answers;
      Answers.Then([](QWidget& ADialog) { ADialog.close(); });
      Answers.Then(TypeFileName(Closed));
      ClickMenuPath(Main, {"File", "Export", "AutoCAD DXF..."});
      ASSERT_TRUE(QTest::qWaitFor([&] { return Answers.Seen.size() == 1 && QApplication::activeModalWidget() == nullptr; }, 8000));
      QTest::qWait(600);
      EXPECT_EQ(Answers.Seen.size(), 1u);
      EXPECT_FALSE(std::filesystem::exists(Closed));
      EXPECT_FALSE(Answers.AllUsed()) << "no save dialog took the name";
    }
    SaveScreen(Main.grab().toImage(), "export_dxf_main_window");
    EXPECT_EQ(Form->Document().Count(), 2);
  }
}

} // namespace export_dxf_journey
} // namespace hulvane::testing
