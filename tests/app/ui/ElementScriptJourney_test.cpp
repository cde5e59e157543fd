// A user sends a document of a sheer line, a porthole circle and a deck plate mesh to a
// finite-element preprocessor from File ▸ Export ▸ ANSYS Element Script..., then reads the script
// back from File ▸ Import ▸ Ansys Element Script... and saves with Ctrl+S. The saved document is
// read back and the imported lines, arcs and elements are measured against the originals.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "app/ui/MainForm.h"
#include "app/ui/ShellDriving.h"
#include "app/ui/ShellJourney.h"
#include "app/ui/Viewform.h"
#include "entities/curves/GeoCircle.h"
#include "entities/curves/GeoPGonlist.h"
#include "entities/curves/GeoPline.h"
#include "entities/surfaces/GeoMesh.h"
#include "kernel/CircleArc.h"
#include "kernel/Curve.h"
#include "kernel/PolygonList.h"
#include "kernel/Surface.h"
#include "model/document/GeometryInterface.h"
#include "support/WidgetScreens.h"
#include "view3d/ui/OpenGLViewWidget.h"

namespace hulvane::testing {
namespace element_script_journey {

const TMVector Sheer[] = {{0, 0, 1}, {5, 0.5, 1.2}, {10, 0, 1.5}};
const TMVector PortholeCentre{1, 2, 0};
constexpr double PortholeRadius = 0.5;

TMVector Plate(int I, int J) { return {20.0 + 2 * I, 3.0 * J, 0.25 * I * J}; }

void WriteDocument(const std::string& APath) {
  TGeometryInterface Doc;
  auto Line = std::make_unique<TGeoPline>();
  for (const TMVector& P : Sheer) Line->Polyline().Add(P);
  Line->SetName("Sheer");
  Doc.Add(std::move(Line));
  auto Circle = std::make_unique<TGeoCircle>();
  Circle->Circle().SetCircle(MakeCircle(PortholeCentre, {0, 0, 1}, PortholeRadius));
  Circle->SetName("Porthole");
  Doc.Add(std::move(Circle));
  auto Mesh = std::make_unique<TGeoMesh>();
  Mesh->Mesh().DefineSurface(2, 3);
  for (int I = 0; I < 2; ++I)
    for (int J = 0; J < 3; ++J) Mesh->Mesh().SetPoint(I, J, TRPoint(Plate(I, J)));
  Mesh->SetName("Deckplate");
  Doc.Add(std::move(Mesh));
  Doc.SaveToFile(APath);
}

double Distance(const TMVector& A, const TMVector& B) { return std::hypot(A.X - B.X, A.Y - B.Y, A.Z - B.Z); }
TMVector At(const TRPoint& P) { return {P.X, P.Y, P.Z}; }

TEST(ElementScriptJourney, ADocumentGoesOutAsAScriptAndComesBackTheSame) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_element_script_journey");
  const std::filesystem::path& Folder = Shell.Folder;
  const std::string File = (Folder / "lines.geo").string();
  const std::string Script = (Folder / "lines.txt").string();
  WriteDocument(File);
  {
    TMainForm Main;
    TViewform* Form = StartShell(Main, File);
    ASSERT_NE(Form, nullptr);
    ASSERT_EQ(Form->Document().Count(), 3);
    {
      TModalAnswers Answers;
      Answers.Then(TypeFileName(Script));
      ClickMenuPath(Main, {"File", "Export", "ANSYS Element Script..."});
      ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(Script) && Answers.AllUsed(); }, 10000));
      QTest::qWait(200);
      ASSERT_EQ(Answers.Seen.size(), 1u);
      EXPECT_EQ(Answers.Seen[0].Title, "Export Ansys Element Script");
    }
    {
      TModalAnswers Answers;
      Answers.Then(TypeFileName(Script));
      ClickMenuPath(Main, {"File", "Import", "Ansys Element Script..."});
      // Two lines, four quarter arcs and one polygon list.
      ASSERT_TRUE(QTest::qWaitFor([&] { return Form->Document().Count() == 10 && Answers.AllUsed(); }, 10000))
          << Form->Document().Count();
      QTest::qWait(200);
      ASSERT_EQ(Answers.Seen.size(), 1u);
      EXPECT_EQ(Answers.Seen[0].Title, "Import Ansys Element Script File");
    }
    SaveScreen(Main.grab().toImage(), "element_script_main_window");
    Form->View().setFocus();
    PressKey(Main, Qt::Key_S, Qt::ControlModifier);
    QTest::qWait(200);
  }
  TGeometryInterface Read;
  Read.LoadFromFile(File);
  ASSERT_EQ(Read.Count(), 10);
  // The sheer's segments, one line each, between the same points.
  for (int I = 0; I < 2; ++I) {
    auto* Line = dynamic_cast<TGeoPline*>(Read.GetObject(3 + I));
    ASSERT_TRUE(Line) << I;
    EXPECT_EQ(Line->GetName(), "Line" + std::to_string(I + 1));
    ASSERT_EQ(Line->Polyline().Count(), 2);
    EXPECT_NEAR(Distance(At(*Line->Polyline().GetPoint(0)), Sheer[I]), 0, 1e-12);
    EXPECT_NEAR(Distance(At(*Line->Polyline().GetPoint(1)), Sheer[I + 1]), 0, 1e-12);
  }
  // The porthole: four arcs on its circle, turning a whole turn between them.
  double Turned = 0;
  for (int I = 0; I < 4; ++I) {
    auto* Arc = dynamic_cast<TGeoArc*>(Read.GetObject(5 + I));
    ASSERT_TRUE(Arc) << I;
    const TMVector S = At(*Arc->Arc().StartPoint()), M = At(*Arc->Arc().MidPoint()), E = At(*Arc->Arc().EndPoint());
    for (const TMVector& P : {S, M, E}) {
      EXPECT_NEAR(Distance(P, PortholeCentre), PortholeRadius, 1e-9);
      EXPECT_NEAR(P.Z, 0, 1e-12);
    }
    Turned += 2 * std::asin(Distance(S, E) / (2 * PortholeRadius));
  }
  EXPECT_NEAR(Turned, 2 * std::numbers::pi, 1e-9);
  // The plate: one quadrilateral per cell through the mesh's own points.
  auto* Faces = dynamic_cast<TGeoPGonlist*>(Read.GetObject(9));
  ASSERT_TRUE(Faces);
  ASSERT_EQ(Faces->PolygonList().Count(), 2);
  for (int J = 0; J < 2; ++J) {
    const TPolygon& Q = *Faces->PolygonList().GetPolygon(J);
    ASSERT_EQ(Q.Count(), 4);
    const TMVector Corners[] = {Plate(0, J), Plate(1, J), Plate(1, J + 1), Plate(0, J + 1)};
    for (int K = 0; K < 4; ++K) EXPECT_NEAR(Distance(At(*Q.GetPoint(K)), Corners[K]), 0, 1e-12) << J << " " << K;
  }
}

} // namespace element_script_journey
} // namespace hulvane::testing
