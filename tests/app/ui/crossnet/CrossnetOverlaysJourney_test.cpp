// A user looks at how a Crossnet hull's patches were built: opens the ship, clicks the hull in the
// Entities tree, ticks "Final Edges" and "Final Surface Derivatives" in its panel and sees the
// edges each patch was made from and their cross-boundary derivatives drawn over the hull; the
// choice is saved with the document. The edges drawn are measured against the patches: each lies
// on a border of its face's patch.
#include "app/ui/EntityForm.h"
#include "app/ui/MainForm.h"
#include "app/ui/ShellDriving.h"
#include "app/ui/ShellJourney.h"
#include "app/ui/Viewform.h"
#include "crossnet/entities/GCNSurface.h"
#include "crossnet/entities/ui/CNSurfaceFrame.h"
#include "crossnet/surface/CNPatchFace.h"
#include "crossnet/surface/CNSurface.h"
#include "crossnet/surface/ProbeNetworks.h"
#include "model/document/GeometryInterface.h"
#include "support/WidgetScreens.h"
#include "view3d/ui/OpenGLViewWidget.h"

#include <QCheckBox>
#include <QScrollArea>

#include <filesystem>
#include <string>

namespace hulvane::testing {
namespace crossnet_overlays_journey {

TGeoCNSurface* HullOf(TGeometryList& ADocument) {
  for (int I = 0; I < ADocument.Count(); ++I)
    if (auto* S = dynamic_cast<TGeoCNSurface*>(ADocument.GetObject(I))) return S;
  return nullptr;
}

// Pixels of the view that are not its background.
int DrawnPixels(TOpenGLViewWidget& AView, const std::string& AScreen) {
  const QImage Shown = AView.grab().toImage().convertToFormat(QImage::Format_RGB32);
  SaveScreen(Shown, AScreen);
  const QColor Background = Shown.pixelColor(2, 2);
  int Drawn = 0;
  for (int Y = 0; Y < Shown.height(); ++Y)
    for (int X = 0; X < Shown.width(); ++X) Drawn += !ColorNear(Shown.pixelColor(X, Y), Background, 12);
  return Drawn;
}

QCheckBox* OverlayBox(TCNSurfaceFrame* AFrame, const char* ACaption) {
  for (QCheckBox* Box : AFrame->OverlayBoxes)
    if (Box != nullptr && Box->text() == ACaption) return Box;
  return nullptr;
}

TEST(CrossnetOverlaysJourney, TheEdgesEachPatchWasBuiltFromAreDrawnWhenTheUserTicksThem) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_crossnet_overlays_journey");
  const std::filesystem::path File = Shell.Folder / "cnship.geo";
  std::filesystem::copy_file(std::filesystem::path(HULVANE_TEST_DATA) / "batch/document/cnship.geo", File);
  const std::filesystem::path Saved = Shell.Folder / "cnship_overlays.geo";
  {
    TModalAnswers Answers;
    TMainForm Main;
    TViewform* Form = StartShell(Main, File.string(), QSize(1260, 1000));
    ASSERT_NE(Form, nullptr);
    TGeoCNSurface* Hull = HullOf(Form->Document());
    ASSERT_NE(Hull, nullptr);
    ASSERT_GT(Hull->Surface().Patches().Count(), 0);

    // The hull clicked in the Entities tree: its panel shows in the Attributes window.
    auto* Frame = PickEntityFrame<TCNSurfaceFrame>(Main, Form->Document(), QString::fromStdString(Hull->GetName()),
                                                   "CNSurfaceFrame", 420);
    ASSERT_NE(Frame, nullptr) << "the Crossnet surface's panel is in the Attributes window";
    ASSERT_TRUE(Hull->Selected());
    TEntityForm* Attributes = GetEntityForm();
    QCheckBox* Edges = OverlayBox(Frame, "Final Edges");
    QCheckBox* Derivatives = OverlayBox(Frame, "Final Surface Derivatives");
    ASSERT_TRUE(Edges && Derivatives);
    // The panel scrolled to the overlay boxes, as the user does.
    for (QWidget* W = Edges->parentWidget(); W != nullptr; W = W->parentWidget())
      if (auto* Scroll = qobject_cast<QScrollArea*>(W)) {
        Scroll->ensureWidgetVisible(Derivatives);
        Scroll->ensureWidgetVisible(Edges);
      }
    QTest::qWait(100);
    ASSERT_TRUE(Edges->isVisible() && Derivatives->isVisible());
    SaveScreen(Attributes->grab().toImage(), "crossnet_overlays_00_panel");
    ASSERT_FALSE(Edges->isChecked());
    ASSERT_FALSE(Derivatives->isChecked());

    TOpenGLViewWidget& View = Form->View();
    QTest::qWait(150);
    const int Plain = DrawnPixels(View, "crossnet_overlays_01_plain");
    // On the tick box itself (the box spans the panel; only its mark and caption take clicks).
    ClickWidget(Edges, QPoint(Edges->height() / 2, Edges->height() / 2));
    ClickWidget(Derivatives, QPoint(Derivatives->height() / 2, Derivatives->height() / 2));
    QTest::qWait(300);
    EXPECT_TRUE(Edges->isChecked());
    EXPECT_TRUE(Derivatives->isChecked());
    EXPECT_TRUE(Hull->DrawOptions().Contains(sdoLocalEdges));
    EXPECT_TRUE(Hull->DrawOptions().Contains(sdoLocalEdgeDerivatives));
    const int Overlaid = DrawnPixels(View, "crossnet_overlays_02_final_edges_and_derivatives");
    // The derivatives stand off the hull's curves: clearly more is drawn.
    EXPECT_GT(Overlaid, Plain + 500) << "plain " << Plain << ", with the overlays " << Overlaid;
    SaveScreen(Main.grab().toImage(), "crossnet_overlays_03_main_window");

    // What is drawn is what each patch was built from: every face's edges on its patch's border.
    TCNPatchFaces& Faces = Hull->Surface().Faces();
    ASSERT_GT(Faces.Count(), 0);
    int Patched = 0;
    for (int I = 0; I < Faces.Count(); ++I) {
      TCNPatchFace& Face = *Faces.GetFace(I);
      if (Face.Surface() == nullptr) continue;
      ++Patched;
      EXPECT_LE(probe::PatchEdgesOffPatch(Face), 1e-9) << "face " << I << " of " << Face.Count() << " sides";
    }
    EXPECT_EQ(Patched, Hull->Surface().Patches().Count());
    EXPECT_TRUE(Answers.Seen.empty()) << "no box opened on the way";

    SaveAsFromMenu(Main, Answers, Saved.string());
    ASSERT_TRUE(std::filesystem::exists(Saved));
  }
  // The overlays come back with the document.
  TGeometryInterface Reopened;
  Reopened.LoadFromFile(Saved.string());
  TGeoCNSurface* Hull = HullOf(Reopened);
  ASSERT_NE(Hull, nullptr);
  EXPECT_TRUE(Hull->DrawOptions().Contains(sdoLocalEdges));
  EXPECT_TRUE(Hull->DrawOptions().Contains(sdoLocalEdgeDerivatives));
}

} // namespace crossnet_overlays_journey
} // namespace hulvane::testing
