/*
 * Checks two panels for frame schemes: one edits the scheme a document already holds, the other
 * prepares a new one and adds it on request. In both, the definition text and the reverse box are
 * separate inputs that combine into one scheme string, the box adding REV. Edits on the first
 * panel reach the entity at once, while the second changes only its creator until Create is
 * clicked. Class and panel registration happens once, in a global test environment.
 */
#include "entities/curves/ui/FramesFrame.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "entities/curves/CurveEntities.h"
#include "entities/curves/GeoFrames.h"
#include "model/document/GeometryInterface.h"
#include "support/WidgetScreens.h"

namespace hulvane {
namespace {

class FramesFrameEnvironment : public testing::GuiApplicationEnvironment {
public:
  // The base set-up goes first, then the entity classes and their panels are registered for the
  // tests below.
  void SetUp() override {
    GuiApplicationEnvironment::SetUp();
    RegisterCurveEntityClasses();
    RegisterFramesFrames();
  }
};

// Initialising this at namespace scope adds the environment before the tests are run. GoogleTest
// takes ownership of the object, so nothing here deletes it.
[[maybe_unused]] ::testing::Environment* const FramesFrameEnv =
    ::testing::AddGlobalTestEnvironment(new FramesFrameEnvironment);

// Call once per host, since a widget holds a single layout. Adding the frame makes it a child of
// the host, and the zero margins let it fill the whole picture.
QImage ShowInHost(QWidget& AHost, QWidget* AFrame) {
  auto* Layout = new QVBoxLayout(&AHost);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->addWidget(AFrame);
  return testing::ShowWidget(AHost, QSize(300, 230));
}

QRect AreaOf(QWidget& AHost, QWidget* AChild) { return QRect(AChild->mapTo(&AHost, QPoint(0, 0)), AChild->size()); }

TEST(FramesFrame, ShowsAndEditsTheDocumentScheme) {
  TGeometryInterface Document;
  TGeoFrames* Frames = TGeoFrames::DocumentFrames(Document);
  Frames->SetDefinition("0 0.6 10 0.7");
  // The low byte is red: 0x0000FF is expected as QColor(255, 0, 0) in the swatch below.
  Frames->SetColor(0x0000FF);
  QWidget Host;
  auto* Frame = dynamic_cast<TFramesFrame*>(Frames->EditFrame(&Host));
  ASSERT_NE(Frame, nullptr);
  const QImage Image = ShowInHost(Host, Frame);
  testing::SaveScreen(Image, "frames_frame");
  EXPECT_EQ(Frame->EntityClass->text(), "Frames");
  EXPECT_EQ(Frame->NameEdit->text(), "Frames");
  EXPECT_EQ(Frame->DefinitionEdit->text(), "0 0.6 10 0.7");
  EXPECT_FALSE(Frame->ReverseCheck->isChecked());
  // The caption in blue, the colour swatch red, the definition written dark on light.
  EXPECT_GT(testing::PixelsNear(Image, AreaOf(Host, Frame->EntityClass), QColor(0, 0, 255), 120), 20);
  // Three pixels are trimmed from each side so that the swatch's border does not count.
  EXPECT_GT(testing::PixelsNear(Image, AreaOf(Host, Frame->ColorPanel).adjusted(3, 3, -3, -3), QColor(255, 0, 0), 10), 100);
  EXPECT_GT(testing::PixelsNear(Image, AreaOf(Host, Frame->DefinitionEdit), QColor(0, 0, 0), 150), 10);

  Frame->ReverseCheck->setChecked(true);
  EXPECT_EQ(Frames->Frames().AsString(), "0 0.6 10 0.7 REV");
  Frame->DefinitionEdit->setText("0 1");
  // REV survives although the new text lacks it, because it comes from the box and not from the
  // edit.
  EXPECT_EQ(Frames->Frames().AsString(), "0 1 REV");
  // A zone half typed: refused, and the edit shows the scheme again.
  Frame->DefinitionEdit->setText("0 1 10");
  EXPECT_EQ(Frames->Frames().AsString(), "0 1 REV");
  EXPECT_EQ(Frame->DefinitionEdit->text(), "0 1");
}

TEST(CreateFramesFrame, PreviewsAndCreatesTheScheme) {
  TGeometryInterface Document;
  auto* Creator = CreateOperation<TGeoFramesCreator>(&Document);
  QWidget Host;
  auto* Frame = dynamic_cast<TCreateFramesFrame*>(Creator->EditFrame(&Host));
  ASSERT_NE(Frame, nullptr);
  const QImage Image = ShowInHost(Host, Frame);
  testing::SaveScreen(Image, "create_frames_frame");
  EXPECT_EQ(Frame->EntityClass->text(), "Create Frames");
  EXPECT_EQ(Frame->DefinitionEdit->text(), "0 1");
  EXPECT_EQ(Frame->CreateButton->text(), "Create");
  EXPECT_EQ(Frame->CancelButton->text(), "Cancel");
  EXPECT_GT(testing::PixelsNear(Image, AreaOf(Host, Frame->EntityClass), QColor(0, 0, 255), 120), 20);
  EXPECT_GT(testing::PixelsNear(Image, AreaOf(Host, Frame->CreateButton), QColor(0, 0, 0), 150), 5);

  // Editing while reversed keeps the preview reversed.
  Frame->ReverseCheck->setChecked(true);
  Frame->DefinitionEdit->setText("0 0.6 10 0.7");
  EXPECT_EQ(Creator->Frames().AsString(), "0 0.6 10 0.7 REV");
  // The preview belongs to the creator alone; nothing enters the document before the click.
  EXPECT_EQ(Document.Count(), 0);
  Frame->CreateButton->click();
  ASSERT_EQ(Document.Count(), 1);
  // The new entity is the document's first, so it is found at index 0, and it is left selected.
  auto* Created = dynamic_cast<TGeoFrames*>(Document.GetObject(0));
  ASSERT_NE(Created, nullptr);
  EXPECT_EQ(Created->Frames().AsString(), "0 0.6 10 0.7 REV");
  EXPECT_TRUE(Created->Selected());
}

} // namespace
} // namespace hulvane
