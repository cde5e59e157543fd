// A user makes a Crossnet surface over six arcs round a dome's rim, in the windows with clicks
// only: opens the document of curves, starts the ribbon's Crossnet surface creator, takes every
// curve from its "Add" popup and clicks its create button. The one six-sided face is split into
// pieces; with the new surface's default settings they join smoothly: the generated patches are
// measured by the test's own routines, their borders on the arcs and the normals of the pieces
// on either side of each cut inside the face within a twentieth of a degree. Saved under a new name and read
// again, the surface keeps asking for smooth joins.
#include "app/ui/EntityForm.h"
#include "app/ui/MainForm.h"
#include "app/ui/ShellDriving.h"
#include "app/ui/ShellJourney.h"
#include "app/ui/Viewform.h"
#include "crossnet/entities/GCNSurface.h"
#include "crossnet/entities/ui/CNCurveSelectFrame.h"
#include "crossnet/surface/CNPatchComplex.h"
#include "crossnet/surface/CNSurface.h"
#include "crossnet/surface/ProbeNetworks.h"
#include "model/document/GeometryInterface.h"
#include "support/WidgetScreens.h"

#include <QListWidget>
#include <QMenu>
#include <QPushButton>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace hulvane::testing {
namespace crossnet_split_face_journey {

TGeoCNSurface* SurfaceOf(TGeometryList& ADocument) {
  for (int I = 0; I < ADocument.Count(); ++I)
    if (auto* S = dynamic_cast<TGeoCNSurface*>(ADocument.GetObject(I))) return S;
  return nullptr;
}

TCNCurveSelectFrame* ShownCreator() {
  TEntityForm* Attributes = GetEntityForm();
  if (Attributes == nullptr) return nullptr;
  TCNCurveSelectFrame* Frame = nullptr;
  QTest::qWaitFor([&] {
    Frame = Attributes->findChild<TCNCurveSelectFrame*>("CNCurveSelectFrame");
    return Frame != nullptr && Frame->isVisible();
  }, 3000);
  return Frame;
}

TEST(CrossnetSplitFaceJourney, ASurfaceMadeByPickingCurvesJoinsItsSplitFaceSmoothly) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_crossnet_split_face_journey");
  const std::filesystem::path File = Shell.Folder / "dome_hexagon_curves.geo";
  std::filesystem::copy_file(std::filesystem::path(HULVANE_TEST_DATA) / "batch/document/dome_hexagon_curves.geo", File);
  const std::filesystem::path Saved = Shell.Folder / "dome_hexagon_surface.geo";
  {
    TModalAnswers Answers;
    TMainForm Main;
    TViewform* Form = StartShell(Main, File.string(), QSize(1260, 1000));
    ASSERT_NE(Form, nullptr);
    ASSERT_EQ(SurfaceOf(Form->Document()), nullptr);

    // The ribbon's Crossnet surface creator, and every curve from its "Add" popup.
    ClickRibbonPage(Main, "Crossnet Surface Modelling");
    ClickRibbonAction(Main, "CreateCNSurfaceAction");
    TCNCurveSelectFrame* Creator = ShownCreator();
    ASSERT_NE(Creator, nullptr) << "the creator's panel is in the Attributes window";
    EXPECT_FALSE(Creator->CreateButton->isEnabled());
    ClickWidget(Creator->AddButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Creator->PopupMenu1->isVisible(); }, 2000));
    QAction* All = nullptr;
    for (QAction* A : Creator->PopupMenu1->actions())
      if (A->text().remove('&') == "Add All") All = A;
    ASSERT_NE(All, nullptr);
    QTest::mouseClick(Creator->PopupMenu1, Qt::LeftButton, {}, Creator->PopupMenu1->actionGeometry(All).center());
    QTest::qWait(150);
    ASSERT_EQ(Creator->ListBox1->count(), 6);
    ASSERT_TRUE(Creator->CreateButton->isEnabled());
    SaveScreen(GetEntityForm()->grab().toImage(), "crossnet_split_face_00_creator");
    ClickWidget(Creator->CreateButton);
    QTest::qWait(300);

    TGeoCNSurface* Dome = SurfaceOf(Form->Document());
    ASSERT_NE(Dome, nullptr) << "the create button made the surface";
    TCNSurface& Surface = Dome->Surface();
    EXPECT_TRUE(Surface.SurfaceType().SmoothSplitFaces);
    ASSERT_GT(Surface.Patches().Count(), 1);
    SaveScreen(Main.grab().toImage(), "crossnet_split_face_01_surface");

    // The six-sided face, split into pieces along cuts of its own.
    std::vector<TCNPatchComplex*> Split;
    for (TFace* F : Surface.Manifold().Faces())
      if (auto* C = dynamic_cast<TCNPatchComplex*>(F); C && !F->TFace::Boundary() && C->InternalManifold()) Split.push_back(C);
    ASSERT_EQ(Split.size(), 1u);
    EXPECT_EQ(Split[0]->Count(), 6);
    EXPECT_LE(probe::BorderMiss(*Split[0]), 1e-9) << "the pieces' borders lie on the arcs and the cuts";
    std::vector<TSurface*> Patches;
    for (int I = 0; I < Surface.Patches().Count(); ++I) Patches.push_back(Surface.Patches().GetSurface(I));
    int Cuts = 0;
    double Jump = 0;
    for (TEdge* E : Split[0]->InternalManifold()->Edges())
      if (auto* Cut = dynamic_cast<TCNEdge*>(E); Cut && Cut->CNCurve() == nullptr) {
        ++Cuts;
        const std::vector<double> Jumps = probe::NormalJumpsAlong(Patches, Cut->Position(), 9);
        Jump = std::max(Jump, *std::max_element(Jumps.begin(), Jumps.end()));
      }
    EXPECT_GT(Cuts, 0);
    // Smooth joins take the pieces' cross derivatives from the arcs and meet within thousandths
    // of a degree; the bicubic blend's pieces creased by 0.15 degrees here (and by 2 to 3 beside
    // triangles and corner cuts).
    EXPECT_LE(Jump, 0.05) << "degrees across the cuts";
    EXPECT_TRUE(Answers.Seen.empty()) << "no box opened on the way";
    SaveAsFromMenu(Main, Answers, Saved.string());
    ASSERT_TRUE(std::filesystem::exists(Saved));
  }
  TGeometryInterface Reopened;
  Reopened.LoadFromFile(Saved.string());
  TGeoCNSurface* Dome = SurfaceOf(Reopened);
  ASSERT_NE(Dome, nullptr);
  EXPECT_TRUE(Dome->Surface().SurfaceType().SmoothSplitFaces);
}

} // namespace crossnet_split_face_journey
} // namespace hulvane::testing
