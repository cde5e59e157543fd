// Two image planes picked in the Entities list (a click, then a Ctrl+click) open their shared
// panel in the Attributes window; the Space key on "Invert Image Colours" inverts both, and one
// Ctrl+Z takes it back from both.
#include "app/ui/EntityForm.h"
#include "app/ui/MainActions.h"
#include "app/ui/MainForm.h"
#include "app/ui/ShellDriving.h"
#include "app/ui/ShellJourney.h"
#include "app/ui/Viewform.h"
#include "controls/ui/ZtColorPanel.h"
#include "images/planes/GImagePlane.h"
#include "images/planes/GMultiImage.h"
#include "images/ui/ImagePlaneFrames.h"
#include "model/document/GeometryInterface.h"
#include "support/WidgetScreens.h"
#include "view3d/ui/OpenGLViewWidget.h"

#include <QCheckBox>
#include <QLabel>

#include <filesystem>
#include <fstream>
#include <string>

namespace hulvane::testing {
namespace multi_image_plane_journey {

using images::TGeoImagePlane;
using images::TGeoMultiImagePlane;
using images::TMultiImageFrame;

// Two planes of the batch document's picture: "left" inverted and sky blue, "right" plain and
// dark blue.
void WriteTwoPlanes(const std::string& AFile) {
  std::ifstream In(std::string(HULVANE_TEST_DATA) + "/batch/document/image_planes.geo", std::ios::binary);
  std::string Picture, Line;
  bool InPicture = false;
  while (std::getline(In, Line)) {
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    if (Line.rfind("ImageData", 0) == 0) InPicture = true;
    if (InPicture) Picture += Line + "\n";
    if (InPicture && Line == "}") break;
  }
  std::ofstream Out(AFile, std::ios::binary);
  auto Plane = [&](const char* AName, double AOffset, bool AInvert, const char* AColour) {
    Out << "[TImagePlane]\nPlane=Y\nOffset=" << AOffset
        << "\nLockAspectRatio=FALSE\nLeft=0\nTop=10\nRight=20\nBottom=0\nInvert=" << (AInvert ? "TRUE" : "FALSE")
        << "\nBlacknWhite=FALSE\nTransparent=FALSE\nThinned=FALSE\nRecolor=FALSE\nColor=" << AColour
        << "\nThreshold=128\n"
        << Picture << "Name=" << AName << "\n\n";
  };
  Plane("left", 0, true, "clSkyBlue");
  Plane("right", 5, false, "$00400000");
}

TEST(MultiImagePlaneJourney, TwoPlanesPickedInTheEntitiesListShareOnePanelAndOneUndoStep) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_multi_image_plane_journey");
  const std::string File = (Shell.Folder / "two_planes.geo").string();
  WriteTwoPlanes(File);
  {
    TModalAnswers Answers;
    TMainForm Main;
    TViewform* Form = StartShell(Main, File, QSize(1260, 1000));
    ASSERT_NE(Form, nullptr);
    auto& Document = dynamic_cast<TGeometryInterface&>(Form->Document());
    auto Plane = [&](const char* AName) { return dynamic_cast<TGeoImagePlane*>(Document.GetObjectByName(AName)); };
    ASSERT_NE(Plane("left"), nullptr);
    ASSERT_NE(Plane("right"), nullptr);
    ASSERT_TRUE(Plane("left")->Invert());
    ASSERT_FALSE(Plane("right")->Invert());
    EXPECT_FALSE(Document.CanUndo());

    // A click on "left" in the Entities list, a Ctrl+click on "right".
    ASSERT_TRUE(SelectInEntitiesList({"left", "right"}));
    EXPECT_EQ(Document.NumSelected(), 2);
    Main.Actions()->UpdateActions();
    TEntityForm* Attributes = GetEntityForm();
    ASSERT_NE(Attributes, nullptr);
    TMultiImageFrame* Frame = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          Frame = Attributes->findChild<TMultiImageFrame*>("MultiImageFrame");
          return Frame != nullptr && Frame->isVisible();
        },
        3000))
        << "the shared panel is in the Attributes window";
    ASSERT_NE(dynamic_cast<TGeoMultiImagePlane*>(Form->View().EditorInterface()), nullptr)
        << "the shared operation runs in the view";
    Main.resizeDocks({Attributes}, {520}, Qt::Vertical);
    Main.resizeDocks({Attributes}, {360}, Qt::Horizontal);
    QTest::qWait(150);
    EXPECT_EQ(Frame->EntityClass->text(), "Multiple Image Planes");
    EXPECT_EQ(Frame->CheckBox1->checkState(), Qt::PartiallyChecked) << "one plane inverted, one not";
    EXPECT_EQ(Frame->CheckBox3->checkState(), Qt::Unchecked);
    EXPECT_EQ(Frame->ZtColorPanel1->Color(), TColor(0x808080)) << "the colours differ";
    SaveScreen(GrabWindows(Main, {}), "multi_image_plane_journey_01_selected");

    // The Space key on "Invert Image Colours": both planes inverted.
    QTest::keyClick(Frame->CheckBox1, Qt::Key_Space);
    QTest::qWait(150);
    EXPECT_EQ(Frame->CheckBox1->checkState(), Qt::Checked);
    EXPECT_TRUE(Plane("left")->Invert());
    EXPECT_TRUE(Plane("right")->Invert());
    // And again: both plain.
    QTest::keyClick(Frame->CheckBox1, Qt::Key_Space);
    QTest::qWait(150);
    EXPECT_EQ(Frame->CheckBox1->checkState(), Qt::Unchecked);
    EXPECT_FALSE(Plane("left")->Invert());
    EXPECT_FALSE(Plane("right")->Invert());
    SaveScreen(Frame->grab().toImage(), "multi_image_plane_journey_02_panel");

    // One Ctrl+Z gives both back their inversion of before the second key, a second one the
    // document as opened.
    Main.Actions()->UpdateActions();
    PressKey(Main, Qt::Key_Z, Qt::ControlModifier);
    QTest::qWait(150);
    EXPECT_TRUE(Plane("left")->Invert());
    EXPECT_TRUE(Plane("right")->Invert());
    Main.Actions()->UpdateActions();
    PressKey(Main, Qt::Key_Z, Qt::ControlModifier);
    QTest::qWait(150);
    EXPECT_TRUE(Plane("left")->Invert());
    EXPECT_FALSE(Plane("right")->Invert());
    EXPECT_FALSE(Document.CanUndo()) << "each key was one step";
    SaveScreen(GrabWindows(Main, {}), "multi_image_plane_journey_03_undone");
  }
}

} // namespace multi_image_plane_journey
} // namespace hulvane::testing
