// The panels of the developable surface and of its creator, shown with typical content. The
// binary's application and frame registration come from MeshFrame_test.
#include "entities/surfaces/ui/DevelopableSurfaceFrames.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <filesystem>
#include <fstream>

#include "controls/ui/ZtSpin.h"
#include "entities/curves/GeoBSpline.h"
#include "entities/surfaces/SurfaceFixtures.h"
#include "entities/surfaces/DevelopableFixtures.h"
#include "entities/surfaces/ui/DevelopableSurfaceAnalysisForm.h"
#include "entities/surfaces/ui/ReferencedSurfaceFrames.h"
#include "foundation/PlatformServices.h"
#include "model/document/GeometryInterface.h"
#include "support/WidgetScreens.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// Adds a four-point spline at constant height: X runs from 0 to 3 and Y is 1, 1.5, 1.5, 1. Two
// such curves with different Z bound a plate. GeometryChange follows once the points are in and
// before the document takes the curve over; the returned pointer is borrowed from the document.
TGeoBSpline* DevFrameSpline(TGeometryInterface& Doc, const std::string& Name, double Z) {
  auto Spline = std::make_unique<TGeoBSpline>();
  for (double X : {0.0, 1.0, 2.0, 3.0}) Spline->BSpline().Add(X, (X == 1 || X == 2) ? 1.5 : 1, Z);
  Spline->SetName(Name);
  Spline->GeometryChange(false);
  return static_cast<TGeoBSpline*>(Doc.Add(std::move(Spline)));
}

// Opening the panel is a separate step from construction, because the entity or operation must
// first be created inside this host's own Doc. Frame stays null when EditFrame yields another
// class than TFrame, so each test asserts it before use.
template <class TFrame>
struct DevFrameHost {
  DevFrameHost() { Layout = new QVBoxLayout(&Host); }
  void Open(TGeometryFrameObject& AObject) {
    Object = &AObject;
    Layout->setContentsMargins(0, 0, 0, 0);
    Frame = dynamic_cast<TFrame*>(AObject.EditFrame(&Host));
    if (Frame != nullptr) Layout->addWidget(Frame);
  }
  // The panel is freed first, while its object is alive. An operation is then finished and the
  // document's editors are freed, after which Object is not touched again. If Open was never
  // called, Object is null, the cast gives null as well and both steps are skipped. The members
  // follow in reverse order, so Host is destroyed before Doc.
  ~DevFrameHost() {
    if (Object != nullptr) Object->FreeFrame();
    if (auto* Operation = dynamic_cast<TGeoOperation*>(Object)) {
      Operation->Finish();
      Doc.FreeEditors();
    }
  }
  // ATextArea must lie inside Host, since mapTo only accepts an ancestor. The picture is saved
  // before the check, so it can be looked at when the check fails.
  void ShowAndCheck(const std::string& AName, QWidget* ATextArea, int AHeight) {
    const QImage Image = ShowWidget(Host, QSize(320, AHeight));
    SaveScreen(Image, AName);
    const QRect Area(ATextArea->mapTo(&Host, QPoint(0, 0)), ATextArea->size());
    EXPECT_GT(PixelsNear(Image, Area, QColor(0, 0, 0), 200), 40) << AName << ": no text drawn";
  }
  TGeometryInterface Doc;
  QWidget Host;
  // Created with Host as its parent, so Qt deletes it together with Host.
  QVBoxLayout* Layout;
  TGeometryFrameObject* Object = nullptr;
  TFrame* Frame = nullptr;
};

TEST(DevelopableSurfaceFrames, EntityPanelOfAPlateBetweenTwoCurves) {
  DevFrameHost<TDevelopableSurfaceFrame> H;
  DevFrameSpline(H.Doc, "Chine", 0);
  DevFrameSpline(H.Doc, "Sheer", 1);
  DevFrameSpline(H.Doc, "Deck", 2);
  auto Entity = std::make_unique<TGeoDevelopableSurface>();
  Entity->Curve1().SetName("Chine");
  Entity->Curve2().SetName("Sheer");
  Entity->SetName("Topside");
  auto* S = static_cast<TGeoDevelopableSurface*>(H.Doc.Add(std::move(Entity)));
  // The curves were given by name before the entity joined the document; the update runs once it
  // is in there beside them, and before the panel reads it.
  S->Update(true);
  H.Open(*S);
  ASSERT_NE(H.Frame, nullptr);
  EXPECT_EQ(H.Frame->NameGroup->ZtEdit1->text(), "Topside");
  EXPECT_EQ(H.Frame->ComboBox1->currentText(), "Chine");
  EXPECT_EQ(H.Frame->ComboBox1->findText("Sheer"), -1) << "curve 2 is not offered as curve 1";
  EXPECT_EQ(H.Frame->ComboBox2->findText("Chine"), -1) << "curve 1 is not offered as curve 2";
  EXPECT_EQ(H.Frame->ComboBox2->currentText(), "Sheer");
  EXPECT_TRUE(H.Frame->RulingsBox->isChecked());
  EXPECT_TRUE(H.Frame->ShadeBox->isChecked());
  EXPECT_TRUE(H.Frame->ShadeBox->isEnabled());
  EXPECT_FALSE(H.Frame->OutlineBox->isEnabled()) << "the outline choice needs contours without rulings";
  EXPECT_TRUE(H.Frame->AnalyseButton->isEnabled()) << "the analysis window is installed";
  H.ShowAndCheck("developable_surface_frame", H.Frame->CurvesGroup, 520);

  // Rulings off: shading cannot be chosen; another curve re-targets with an undo record.
  H.Frame->RulingsBox->click();
  EXPECT_FALSE(S->DrawParameters());
  EXPECT_FALSE(H.Frame->ShadeBox->isEnabled());
  // A disabled button ignores click(), so the box is enabled by hand to let the click through.
  // Even then shading must not be on while the rulings are off.
  H.Frame->ShadeBox->setEnabled(true);
  H.Frame->ShadeBox->click();
  EXPECT_FALSE(S->ShadeDevelopability());
  // Qt sends textActivated only for a choice made by the user, so the test emits it itself.
  emit H.Frame->ComboBox2->textActivated("Deck");
  EXPECT_EQ(S->Curve2().Name(), "Deck");
  EXPECT_TRUE(H.Doc.CanUndo());
  // The choice in one box changes what the other offers: "Deck" is now curve 2 and has to leave
  // the list for curve 1.
  EXPECT_EQ(H.Frame->ComboBox1->findText("Deck"), -1);
}

TEST(DevelopableSurfaceFrames, CreatorPanelWithAPreview) {
  DevFrameHost<TCreateDevelopableSurfaceFrame> H;
  // The two selected curves are what the creator starts from, so they are selected before it is
  // made. "Deck" stays unselected and serves as the replacement for curve 2 below.
  DevFrameSpline(H.Doc, "Chine", 0)->SetSelected(true);
  DevFrameSpline(H.Doc, "Sheer", 1)->SetSelected(true);
  DevFrameSpline(H.Doc, "Deck", 2);
  auto* Creator = CreateOperation<TGeoCreateDevelopableSurface>(&H.Doc);
  H.Open(*Creator);
  ASSERT_NE(H.Frame, nullptr);
  EXPECT_EQ(H.Frame->ComboBox1->currentText(), "Chine");
  EXPECT_EQ(H.Frame->ComboBox2->currentText(), "Sheer");
  EXPECT_EQ(H.Frame->ComboBox1->findText("Sheer"), -1);
  EXPECT_TRUE(H.Frame->CreateButton->isEnabled());
  H.ShowAndCheck("create_developable_surface_frame", H.Frame->CreateGroup, 300);

  // Picking disables the curve choices and the create button; "Cancel" stays.
  H.Frame->PickButton1->click();
  EXPECT_FALSE(H.Frame->CurvesGroup->isEnabled());
  EXPECT_FALSE(H.Frame->CreateButton->isEnabled());
  EXPECT_TRUE(H.Frame->CancelButton->isEnabled());
  // Ending the pick changes the operation; the explicit UpdateFrame then brings the panel's
  // enabled states into line with it before they are checked.
  Creator->CancelSelection();
  Creator->UpdateFrame();
  EXPECT_TRUE(H.Frame->CurvesGroup->isEnabled());

  // Changing the index from code does not send activated, so the signal is emitted afterwards with
  // the same index. The box is set first so that its current entry and the signal agree.
  H.Frame->ComboBox2->setCurrentIndex(H.Frame->ComboBox2->findText("Deck"));
  emit H.Frame->ComboBox2->activated(H.Frame->ComboBox2->findText("Deck"));
  EXPECT_EQ(Creator->Curve2()->GetName(), "Deck");
  ASSERT_NE(Creator->Preview(), nullptr);
  H.Frame->CreateButton->click();
  // The document held three splines before; the created surface is expected as its last object.
  EXPECT_NE(dynamic_cast<TGeoDevelopableSurface*>(H.Doc.GetObject(H.Doc.Count() - 1)), nullptr);
}

TEST(DevelopableSurfaceAnalysisForm, OpensASurfaceFileAndReportsAFileWithoutCurves) {
  // The services are shared by the whole process. The current ones are remembered and the headless
  // ones put in, whose recorded messages can be read back; clearing them makes the later count
  // cover this test alone.
  IPlatformServices* Previous = &PlatformServices();
  SetPlatformServices(&HeadlessPlatformServices());
  HeadlessPlatformServices().Messages.clear();
  const std::filesystem::path Folder = std::filesystem::temp_directory_path() / "hulvane_devanalysis_test";
  std::filesystem::create_directories(Folder);
  const std::string Good = (Folder / "strip.geo").string();
  const std::string Bad = (Folder / "nothing.geo").string();
  TDevelopableSurface Strip(*QuarterArc(4, 0), *QuarterArc(4, 2));
  Strip.SaveToFile(Good);
  // The file has a section but no spline. The temporary stream is closed at the end of the
  // statement, so the text is on disk before the form opens it.
  std::ofstream(Bad) << "[TPoint]\r\nX=1\r\n\r\n";
  {
    // The inner block destroys the form before the folder is removed and the services are switched
    // back.
    TDevelopableSurfaceAnalysisForm Form;
    EXPECT_FALSE(Form.SaveAction->isEnabled()) << "nothing to save yet";
    EXPECT_TRUE(Form.OpenFile(Good));
    ASSERT_NE(Form.Surface(), nullptr);
    EXPECT_EQ(Form.Surface()->DevelopedRulings()->Count(), Strip.DevelopedRulings()->Count());
    EXPECT_TRUE(Form.SaveAction->isEnabled());
    TDevelopableSurface* Before = Form.Surface();
    // The number is copied before the failing load, so the later comparison does not depend on the
    // form keeping the same surface object.
    const int Rulings = Before->DevelopedRulings()->Count();
    EXPECT_FALSE(Form.OpenFile(Bad));
    ASSERT_EQ(HeadlessPlatformServices().Messages.size(), 1u);
    EXPECT_EQ(HeadlessPlatformServices().Messages[0], "File does not contain any BSplines");
    EXPECT_EQ(Form.Surface()->DevelopedRulings()->Count(), Rulings) << "the failed file changes nothing";
    const std::string Copy = (Folder / "copy.geo").string();
    Form.SaveFile(Copy);
    // The saved copy is read by the loading function rather than by the form, which checks the
    // written file on its own. The second curve must survive the round trip too.
    std::unique_ptr<TDevelopableSurface> Back = LoadDevelopableSurfaceFromFile(Copy);
    ASSERT_NE(Back, nullptr);
    ASSERT_NE(Back->Curve2(), nullptr);
  }
  std::filesystem::remove_all(Folder);
  SetPlatformServices(Previous == &HeadlessPlatformServices() ? nullptr : Previous);
}

} // namespace
