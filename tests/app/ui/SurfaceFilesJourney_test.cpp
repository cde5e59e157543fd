// A user reads a HullCAD net, ShipGEN patches and an ArchimedesMB hull into a document from
// File ▸ Import, writes its surfaces from File ▸ Export ▸ FastShip SRF..., reads that file back
// from File ▸ Import ▸ FastShip SRF... and saves with Ctrl+S. The saved document is read back and
// its nets and sections are measured against the files' own numbers.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/ui/MainForm.h"
#include "app/ui/ShellDriving.h"
#include "app/ui/ShellJourney.h"
#include "app/ui/Viewform.h"
#include "entities/curves/GeoPList.h"
#include "entities/surfaces/GeoBSurf.h"
#include "kernel/BSplineSurface.h"
#include "kernel/Curve.h"
#include "kernel/PolylineList.h"
#include "model/document/GeometryInterface.h"
#include "support/WidgetScreens.h"
#include "view3d/ui/OpenGLViewWidget.h"

namespace hulvane::testing {
namespace surface_files_journey {

// The HullCAD rows in millimetres (half-breadth, height, position), written point by point.
const double Rows[3][3][3] = {{{0, 0, 0}, {1500, 400, 0}, {2000, 1800, 0}},
                              {{0, 0, 4000}, {1800, 300, 4000}, {2400, 1900, 4000}},
                              {{0, 200, 8000}, {1200, 600, 8000}, {1600, 2000, 8000}}};

void WriteFile(const std::filesystem::path& APath, const std::string& AText) { std::ofstream(APath, std::ios::binary) << AText; }

void WriteInputs(const std::filesystem::path& AFolder) {
  std::string HullCAD = "HULLCAD\r\n\r\n\r\n\r\n\r\n\r\n\r\n3\r\n\r\n\r\n\r\n\r\n3\r\n";
  for (const auto& Row : Rows) {
    HullCAD += "3\r\n";
    for (const auto& P : Row) HullCAD += std::to_string(P[0]) + " " + std::to_string(P[1]) + " " + std::to_string(P[2]) + "\r\n";
  }
  WriteFile(AFolder / "hull.hcd", HullCAD);
  WriteFile(AFolder / "deck.pla", "PARCHE\r\nNS 1\r\nNP 1\r\nPUNTOS\r\n(0,0) 0 0 2.5\r\n(0,1) 0 2.5 2.5\r\n"
                                  "(1,0) 8 0 2.6\r\n(1,1) 8 2.2 2.6\r\n/PUNTOS\r\n/PARCHE\r\n");
  WriteFile(AFolder / "hull.hll", "<HULL><APPENDAGE><APPENDAGE_NAME>Hull</APPENDAGE_NAME>"
                                  "<SECTION><YCOORD>2</YCOORD><OFFSETS>0 0 1.7 0.4 2.2 1.9</OFFSETS></SECTION>"
                                  "<SECTION><YCOORD>6</YCOORD><OFFSETS>0 0.1 1.5 0.5 2.0</OFFSETS></SECTION>"
                                  "</APPENDAGE></HULL>");
}

void Import(TMainForm& AMain, TViewform& AForm, const char* ACaption, const std::filesystem::path& AFile, int ACount,
            const char* ATitle) {
  TModalAnswers Answers;
  Answers.Then(TypeFileName(AFile.string()));
  ClickMenuPath(AMain, {"File", "Import", ACaption});
  ASSERT_TRUE(QTest::qWaitFor([&] { return AForm.Document().Count() == ACount && Answers.AllUsed(); }, 10000))
      << ACaption << ": " << AForm.Document().Count();
  QTest::qWait(200);
  ASSERT_EQ(Answers.Seen.size(), 1u);
  EXPECT_EQ(Answers.Seen[0].Title, ATitle);
}

TMVector Vector(const TRPoint& P) { return {P.X, P.Y, P.Z}; }

void ExpectNear(const TMVector& AWant, const TMVector& AGot, const std::string& AWhat) {
  EXPECT_NEAR(AWant.X, AGot.X, 1e-6) << AWhat;
  EXPECT_NEAR(AWant.Y, AGot.Y, 1e-6) << AWhat;
  EXPECT_NEAR(AWant.Z, AGot.Z, 1e-6) << AWhat;
}

// The HullCAD net as the file stands for it: metres, X from the position, each row reversed.
void ExpectHullCADNet(const TBSplineSurface& S) {
  ASSERT_EQ(S.NumU(), 3);
  ASSERT_EQ(S.NumV(), 3);
  EXPECT_EQ(S.OrderU(), 3);
  for (int I = 0; I < 3; ++I)
    for (int J = 0; J < 3; ++J) {
      const auto& P = Rows[I][2 - J];
      ExpectNear({P[2] / 1000, P[0] / 1000, P[1] / 1000}, S.VectorAt(I, J), "HullCAD (" + std::to_string(I) + ", " + std::to_string(J) + ")");
    }
}

TEST(SurfaceFilesJourney, NetsAndSectionsComeInAndTheSurfacesGoOutAndBack) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_surface_files_journey");
  const std::filesystem::path& Folder = Shell.Folder;
  WriteInputs(Folder);
  const std::string File = (Folder / "ship.geo").string();
  {
    TGeometryInterface Empty;
    Empty.SaveToFile(File);
  }
  const std::filesystem::path Written = Folder / "surfaces.srf";
  {
    TMainForm Main;
    TViewform* Form = StartShell(Main, File);
    ASSERT_NE(Form, nullptr);
    Import(Main, *Form, "HullCAD...", Folder / "hull.hcd", 1, "Import HullCAD Hull");
    Import(Main, *Form, "Defcar - ShipGEN...", Folder / "deck.pla", 2, "Import ShipGEN File");
    Import(Main, *Form, "ArchimedesMB...", Folder / "hull.hll", 3, "Import ArchimedesMB Hull Definition File");
    {
      TModalAnswers Answers;
      Answers.Then(TypeFileName(Written.string()));
      ClickMenuPath(Main, {"File", "Export", "FastShip SRF..."});
      ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(Written) && Answers.AllUsed(); }, 10000));
      QTest::qWait(200);
      ASSERT_EQ(Answers.Seen.size(), 1u);
      EXPECT_EQ(Answers.Seen[0].Title, "Export FastShip Surface File");
    }
    Import(Main, *Form, "FastShip SRF...", Written, 5, "Import FastShip Surface File");
    SaveScreen(Main.grab().toImage(), "surface_files_main_window");
    Form->View().setFocus();
    PressKey(Main, Qt::Key_S, Qt::ControlModifier);
    QTest::qWait(200);
  }
  TGeometryInterface Read;
  Read.LoadFromFile(File);
  ASSERT_EQ(Read.Count(), 5);
  auto* HullCAD = dynamic_cast<TGeoBSurf*>(Read.GetObject(0));
  auto* Deck = dynamic_cast<TGeoBSurf*>(Read.GetObject(1));
  auto* Sections = dynamic_cast<TGeoPList*>(Read.GetObject(2));
  auto* HullCADBack = dynamic_cast<TGeoBSurf*>(Read.GetObject(3));
  auto* DeckBack = dynamic_cast<TGeoBSurf*>(Read.GetObject(4));
  ASSERT_TRUE(HullCAD && Deck && Sections && HullCADBack && DeckBack);
  ExpectHullCADNet(HullCAD->Surface());
  // Read back from the surface file, under the names the export gave the unnamed surfaces.
  ExpectHullCADNet(HullCADBack->Surface());
  EXPECT_EQ(HullCADBack->GetName(), "Surface0");
  EXPECT_EQ(DeckBack->GetName(), "Surface1");
  for (TGeoBSurf* S : {Deck, DeckBack}) {
    ASSERT_EQ(S->Surface().NumU(), 2);
    ASSERT_EQ(S->Surface().NumV(), 2);
    EXPECT_EQ(S->Surface().OrderU(), 2);
    ExpectNear({8, 2.2, 2.6}, S->Surface().VectorAt(1, 1), "deck (1, 1)");
    ExpectNear({0, 2.5, 2.5}, S->Surface().VectorAt(0, 1), "deck (0, 1)");
  }
  // The sections: X the section's place, Y the offset, Z the height; a lone offset at height 0.
  const TPolylineList& Lines = Sections->PolyList();
  ASSERT_EQ(Lines.Count(), 2);
  ASSERT_EQ(Lines.GetPolyline(1)->Count(), 3);
  ExpectNear({2, 2.2, 1.9}, Vector(*Lines.GetPolyline(0)->GetPoint(2)), "section 0 point 2");
  ExpectNear({6, 2.0, 0}, Vector(*Lines.GetPolyline(1)->GetPoint(2)), "section 1 point 2");
}

} // namespace surface_files_journey
} // namespace hulvane::testing
