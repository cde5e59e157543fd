// A user reads point and mesh files into a document from File ▸ Import: a CSV file of two blocks
// of rows, an IDF section file and a binary STL box; a damaged IDF file answers with an error
// naming its line and adds nothing more. The document is saved with Ctrl+S and read back, and the
// imported geometry is measured against the files' own numbers.
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/ui/MainForm.h"
#include "app/ui/ShellDriving.h"
#include "app/ui/ShellJourney.h"
#include "app/ui/Viewform.h"
#include "entities/curves/GeoPGonlist.h"
#include "entities/curves/GeoPList.h"
#include "entities/curves/GeoPline.h"
#include "foundation/Console.h"
#include "kernel/Curve.h"
#include "kernel/PolygonList.h"
#include "kernel/PolylineList.h"
#include "model/document/GeometryInterface.h"
#include "support/WidgetScreens.h"
#include "view3d/ui/OpenGLViewWidget.h"

namespace hulvane::testing {
namespace import_points_journey {

void WriteDocument(const std::string& APath) {
  TGeometryInterface Doc;
  auto Line = std::make_unique<TGeoPline>();
  for (const TMVector& P : {TMVector{0, 0, 1}, {5, 0.5, 1.2}, {10, 0, 1.5}}) Line->Polyline().Add(P);
  Line->SetName("Sheer");
  Doc.Add(std::move(Line));
  Doc.SaveToFile(APath);
}

// A closed box L × B × H as twelve outward triangles in a binary file.
void WriteBinaryBox(const std::string& APath, float L, float B, float H) {
  const float P[8][3] = {{0, 0, 0}, {L, 0, 0}, {L, B, 0}, {0, B, 0}, {0, 0, H}, {L, 0, H}, {L, B, H}, {0, B, H}};
  const int Faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
  std::string Out(80, '\0');
  const int32_t Count = 12;
  Out.append(reinterpret_cast<const char*>(&Count), 4);
  for (const auto& F : Faces) {
    const int Halves[2][3] = {{F[0], F[1], F[2]}, {F[0], F[2], F[3]}};
    for (const auto& T : Halves) {
      Out.append(12, '\0');
      for (int K = 0; K < 3; ++K) Out.append(reinterpret_cast<const char*>(P[T[K]]), 12);
      Out.append(2, '\0');
    }
  }
  std::ofstream(APath, std::ios::binary) << Out;
}

// The volume the triangles enclose, by the divergence theorem.
double EnclosedVolume(const TPolygonList& AList) {
  double V = 0;
  for (int I = 0; I < AList.Count(); ++I) {
    const TPolygon& P = *AList.GetPolygon(I);
    const TRPoint &A = *P.GetPoint(0), &B = *P.GetPoint(1), &C = *P.GetPoint(2);
    V += (A.X * (B.Y * C.Z - B.Z * C.Y) - A.Y * (B.X * C.Z - B.Z * C.X) + A.Z * (B.X * C.Y - B.Y * C.X)) / 6;
  }
  return V;
}

double Length(const TPolyline& ALine) {
  double L = 0;
  for (int I = 1; I < ALine.Count(); ++I) {
    const TRPoint &A = *ALine.GetPoint(I - 1), &B = *ALine.GetPoint(I);
    L += std::sqrt((B.X - A.X) * (B.X - A.X) + (B.Y - A.Y) * (B.Y - A.Y) + (B.Z - A.Z) * (B.Z - A.Z));
  }
  return L;
}

TEST(ImportPointsJourney, PointRowsSectionsAndAMeshComeInFromTheImportMenu) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_import_points_journey");
  const std::filesystem::path& Folder = Shell.Folder;
  const std::string File = (Folder / "lines.geo").string();
  const std::string Csv = (Folder / "rows.csv").string(), Idf = (Folder / "keel.idf").string(),
                    Stl = (Folder / "box.stl").string(), Broken = (Folder / "broken.idf").string();
  WriteDocument(File);
  std::ofstream(Csv) << "x,y,z\n0,0,0\n3,4,0\n\n1,1,1\n1,1,3\n1,1,6\n";
  std::ofstream(Idf) << "$IDF\n$ENTITY\nSECTIONS\n$COORDINATE SYSTEM\n1,1,-1\n$GEOMETRY\n1\n$PART\nKeel\n1\n$CURVE\n-\n-\n2\n"
                        "0,0,-2\n6,8,-2\n";
  std::ofstream(Broken) << "$IDF\n$ENTITY\nSECTIONS\n$GEOMETRY\n1\n$CURVE\n";
  WriteBinaryBox(Stl, 2, 3, 4);
  {
    TMainForm Main;
    TViewform* Form = StartShell(Main, File);
    ASSERT_NE(Form, nullptr);
    const struct {
      const char* Item;
      std::string Path;
      const char* Title;
      int Count;
    } Steps[] = {{"CSV (Polylines)...", Csv, "Import CSV Polyline Data", 3},
                 {"IMSA IDF...", Idf, "Import IDF File", 4},
                 {"Stereolithography STL...", Stl, "Import Stereolithography File", 5}};
    for (const auto& Step : Steps) {
      TModalAnswers Answers;
      Answers.Then(TypeFileName(Step.Path));
      ClickMenuPath(Main, {"File", "Import", Step.Item});
      ASSERT_TRUE(QTest::qWaitFor([&] { return Form->Document().Count() == Step.Count && Answers.AllUsed(); }, 10000))
          << Step.Item << ": " << Form->Document().Count();
      QTest::qWait(100);
      ASSERT_EQ(Answers.Seen.size(), 1u) << Step.Item;
      EXPECT_EQ(Answers.Seen[0].Title, Step.Title);
    }
    {
      // The command's error reaches the console; the document keeps what it had.
      std::vector<std::string> Console;
      const TConsoleProcedure Previous = GlobalConsole->WritelnProc();
      GlobalConsole->SetWritelnProc([&](const std::string& ALine) {
        Console.push_back(ALine);
        if (Previous) Previous(ALine);
      });
      TModalAnswers Answers;
      Answers.Then(TypeFileName(Broken));
      ClickMenuPath(Main, {"File", "Import", "IMSA IDF..."});
      const bool Used = QTest::qWaitFor([&] { return Answers.AllUsed(); }, 10000);
      QTest::qWait(200);
      GlobalConsole->SetWritelnProc(Previous);
      ASSERT_TRUE(Used);
      bool Told = false;
      for (const std::string& Line : Console)
        Told |= Line.find("IDF Error: $PART expected but not found in file, line 6") != std::string::npos;
      EXPECT_TRUE(Told) << ::testing::PrintToString(Console);
      EXPECT_EQ(Form->Document().Count(), 5);
    }
    SaveScreen(Main.grab().toImage(), "import_points_main_window");
    Form->View().setFocus();
    PressKey(Main, Qt::Key_S, Qt::ControlModifier);
    QTest::qWait(200);
  }
  TGeometryInterface Read;
  Read.LoadFromFile(File);
  ASSERT_EQ(Read.Count(), 5);
  auto* First = dynamic_cast<TGeoPline*>(Read.GetObject(1));
  auto* Second = dynamic_cast<TGeoPline*>(Read.GetObject(2));
  auto* Keel = dynamic_cast<TGeoPList*>(Read.GetObject(3));
  auto* Box = dynamic_cast<TGeoPGonlist*>(Read.GetObject(4));
  ASSERT_TRUE(First && Second && Keel && Box);
  // The header row added no point; the rows' lengths are 5 and 5 (3-4-5 triangle, 2 + 3 up).
  EXPECT_EQ(First->Polyline().Count(), 2);
  EXPECT_NEAR(Length(First->Polyline()), 5, 1e-9);
  EXPECT_EQ(Second->Polyline().Count(), 3);
  EXPECT_NEAR(Length(Second->Polyline()), 5, 1e-9);
  // The coordinate system 1,1,-1 keeps the file's Z.
  EXPECT_EQ(Keel->GetName(), "Keel");
  ASSERT_EQ(Keel->PolyList().Count(), 1);
  EXPECT_NEAR(Length(*Keel->PolyList()[0]), 10, 1e-9);
  EXPECT_DOUBLE_EQ(Keel->PolyList()[0]->GetPoint(1)->Z, -2);
  EXPECT_EQ(Box->PolygonList().Count(), 12);
  EXPECT_NEAR(EnclosedVolume(Box->PolygonList()), 24, 1e-5);
}

} // namespace import_points_journey
} // namespace hulvane::testing
