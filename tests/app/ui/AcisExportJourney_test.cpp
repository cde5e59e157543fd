// A user sends a document of curves and a bicubic hull surface to a SAT file from
// File ▸ Export ▸ ACIS..., then reads that file back from File ▸ Import ▸ ACIS... into the same
// document: the hull comes back beside itself with the same orders and control net, the sheer
// through the same points.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/ui/MainForm.h"
#include "app/ui/ShellDriving.h"
#include "app/ui/ShellJourney.h"
#include "app/ui/Viewform.h"
#include "entities/curves/GeoPline.h"
#include "entities/surfaces/GeoBSurf.h"
#include "kernel/BSplineSurface.h"
#include "kernel/Curve.h"
#include "foundation/Geom.h"
#include "model/document/GeometryInterface.h"
#include "support/WidgetScreens.h"

namespace hulvane::testing {
namespace acis_export_journey {

template <typename T>
std::vector<T*> EntitiesOf(TGeometryInterface& ADocument) {
  std::vector<T*> Found;
  for (int I = 0; I < ADocument.Count(); ++I)
    if (auto* E = dynamic_cast<T*>(ADocument.GetObject(I))) Found.push_back(E);
  return Found;
}

TEST(AcisExportJourney, TheExportedFileReadsBackAsTheSameHullAndCurves) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_acis_export_journey");
  const std::filesystem::path& Folder = Shell.Folder;
  const std::string File = (Folder / "hull.geo").string();
  std::filesystem::copy_file(std::string(HULVANE_TEST_DATA) + "/batch/exchange/iges_hull.geo", File);
  const std::string Sat = (Folder / "hull.sat").string();
  TMainForm Main;
  TViewform* Form = StartShell(Main, File);
  ASSERT_NE(Form, nullptr);
  TGeometryInterface& Document = Form->Document();
  Document.SelectNone();
  const int Count = Document.Count();
  const char* Caption = "ACIS (Autodesk/Tribon/AVEVA Initial Design)...";
  {
    TModalAnswers Answers;
    Answers.Then(TypeFileName(Sat));
    Main.Actions()->UpdateActions();
    ClickMenuPath(Main, {"File", "Export", Caption});
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(Sat) && Answers.AllUsed(); }, 10000));
    QTest::qWait(200);
    ASSERT_EQ(Answers.Seen.size(), 1u);
    EXPECT_EQ(Answers.Seen[0].Title, "Export ACIS");
  }
  EXPECT_GT(std::filesystem::file_size(Sat), 500u);
  {
    TModalAnswers Answers;
    Answers.Then(TypeFileName(Sat));
    Main.Actions()->UpdateActions();
    ClickMenuPath(Main, {"File", "Import", Caption});
    ASSERT_TRUE(QTest::qWaitFor([&] { return Answers.AllUsed() && Document.Count() > Count; }, 20000))
        << Document.Count();
    QTest::qWait(200);
  }
  // The hull and its copy: same orders and net (the file holds six decimals).
  const std::vector<TGeoBSurf*> Surfaces = EntitiesOf<TGeoBSurf>(Document);
  ASSERT_EQ(Surfaces.size(), 2u);
  TBSplineSurface& Source = Surfaces[0]->Surface();
  TBSplineSurface& Copy = Surfaces[1]->Surface();
  EXPECT_EQ(Copy.OrderU(), Source.OrderU());
  EXPECT_EQ(Copy.OrderV(), Source.OrderV());
  ASSERT_EQ(Copy.NumU(), Source.NumU());
  ASSERT_EQ(Copy.NumV(), Source.NumV());
  for (int I = 0; I < Source.NumU(); ++I)
    for (int J = 0; J < Source.NumV(); ++J) {
      const TRPoint* A = Source.GetPoint(I, J);
      const TRPoint* B = Copy.GetPoint(I, J);
      EXPECT_NEAR(A->X, B->X, 1e-6) << I << "," << J;
      EXPECT_NEAR(A->Y, B->Y, 1e-6) << I << "," << J;
      EXPECT_NEAR(A->Z, B->Z, 1e-6) << I << "," << J;
    }
  // The sheer: a wire through the same points.
  const std::vector<TGeoPline*> Lines = EntitiesOf<TGeoPline>(Document);
  ASSERT_GE(Lines.size(), 2u);
  TPolyline Sheer;
  Lines.front()->AsPolyline(Sheer);
  bool Matched = false;
  for (size_t K = 1; K < Lines.size() && !Matched; ++K) {
    TPolyline P;
    Lines[K]->AsPolyline(P);
    if (P.Count() != Sheer.Count()) continue;
    Matched = true;
    for (int I = 0; I < P.Count(); ++I) {
      const TRPoint& A = *P.GetPoint(I);
      const TRPoint& B = *Sheer.GetPoint(I);
      Matched = Matched && std::abs(A.X - B.X) + std::abs(A.Y - B.Y) + std::abs(A.Z - B.Z) < 1e-6;
    }
  }
  EXPECT_TRUE(Matched) << "the sheer comes back through its points";
  SaveScreen(Main.grab().toImage(), "acis_export_journey_main_window");
}

} // namespace acis_export_journey
} // namespace hulvane::testing
