/*
 * Exercises the default edit frame of a geometry entity in live Qt widgets. A small entity class
 * defined here is added to a list, asked for its frame inside a host window, and then compared
 * with what the frame's controls hold and what a grabbed picture of the host shows. Data passes
 * both ways: the name box and colour panel write to the entity, and entity changes come back to
 * the controls. The last test destroys each side first in turn and checks that the survivor drops
 * its pointer.
 */
#include "model/ui/DefaultGeometryFrame.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "foundation/ui/ZtControls.h"
#include "foundation/ui/ZtExceptionHandling.h"
#include "model/GeometryClasses.h"
#include "model/GeometryList.h"
#include "support/WidgetScreens.h"

using namespace hulvane;

namespace {

using namespace hulvane::testing;

// The window tests' application, with the model's frames registered.
class FrameTestEnvironment : public GuiApplicationEnvironment {
public:
  // The base set-up runs before the frames are registered, so registration happens with the GUI
  // environment already prepared.
  void SetUp() override {
    GuiApplicationEnvironment::SetUp();
    RegisterModelFrames();
  }
};

// GoogleTest takes ownership of the environment, so nothing here deletes it. Initialising a
// namespace-scope constant makes the registration run before the tests start.
const auto* const FrameEnvironment = ::testing::AddGlobalTestEnvironment(new FrameTestEnvironment);

class TSurfaceLikeEntity : public TGeometry {
public:
  static constexpr TClassDescriptor ClassInfo{"TSurfaceLikeEntity", &TGeometry::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;
};

class TSurfaceLikeClass : public TGeometryClassOf<TSurfaceLikeEntity> {
public:
  // The first test expects the caption "BSpline Surface", which follows this name and not that of
  // the entity class.
  std::string DataClassName() const override { return "TBSplineSurface"; }
};

// The entity can only declare GeometryClass() in its body, because the definition returns this
// object and the object's class needs the entity type first.
const TSurfaceLikeClass SurfaceLikeClass;
const TGeometryClassDescriptor& TSurfaceLikeEntity::GeometryClass() const { return SurfaceLikeClass; }

} // namespace

TEST(DefaultGeometryFrame, ShowsTheEntitysKindNameAndColour) {
  TGeometryList List;
  auto* Entity = List.Add(std::make_unique<TSurfaceLikeEntity>());
  Entity->SetName("Hull");
  Entity->SetColor(0x0000FF); // red, stored BGR

  QWidget Host;
  auto* Layout = new QVBoxLayout(&Host);
  Layout->setContentsMargins(0, 0, 0, 0);
  auto* Frame = dynamic_cast<TDefaultGeometryFrame*>(Entity->EditFrame(&Host));
  ASSERT_NE(Frame, nullptr);
  EXPECT_EQ(Entity->Frame(), Frame);
  Layout->addWidget(Frame);
  Host.resize(280, 130);
  Host.show();
  QApplication::processEvents();

  EXPECT_EQ(Frame->EntityClass->text(), "BSpline Surface");
  EXPECT_EQ(Frame->Edit1->text(), "Hull");
  EXPECT_EQ(Frame->ZtColorPanel1->Color(), 0x0000FF);

  const QImage Image = Host.grab().toImage();
  SaveScreen(Image, "default_geometry_frame");
  // The swatch is filled with the entity's colour.
  const QRect Swatch(Frame->ZtColorPanel1->mapTo(&Host, QPoint(3, 3)), QSize(15, 15));
  // All 225 pixels must match. The square starts 3 pixels inside the panel to keep its edge out of
  // the count, and pure red corresponds to 0x0000FF because red sits in the low byte.
  EXPECT_EQ(PixelsNear(Image, Swatch, QColor(255, 0, 0), 10), 15 * 15);
  // The kind is written in blue in the top panel.
  const QRect Label(Frame->EntityClass->mapTo(&Host, QPoint(0, 0)), Frame->EntityClass->size());
  EXPECT_GT(PixelsNear(Image, Label, QColor(0, 0, 255), 120), 20);
  // The name is in the edit box, whose text is dark on light.
  const QRect Edit(Frame->Edit1->mapTo(&Host, QPoint(0, 0)), Frame->Edit1->size());
  EXPECT_GT(PixelsNear(Image, Edit, QColor(0, 0, 0), 150), 10);
}

TEST(DefaultGeometryFrame, EditsReachTheEntityAndEntityChangesReachTheFrame) {
  TGeometryList List;
  auto* Entity = List.Add(std::make_unique<TSurfaceLikeEntity>());
  Entity->SetName("Hull");
  QWidget Host;
  auto* Frame = dynamic_cast<TDefaultGeometryFrame*>(Entity->EditFrame(&Host));
  ASSERT_NE(Frame, nullptr);
  Frame->Edit1->setText("Keel");
  EXPECT_EQ(Entity->GetName(), "Keel");
  Frame->ZtColorPanel1->SetColor(0x00FF00);
  EXPECT_FALSE(Entity->HasColor()); // setting the swatch in code does not fire
  // The handler is called by hand, since SetColor left the entity without a colour.
  Frame->ZtColorPanel1->OnChange(Frame->ZtColorPanel1);
  EXPECT_TRUE(Entity->HasColor());
  EXPECT_EQ(Entity->Color(), 0x00FF00);
  Entity->SetName("Stem");
  EXPECT_EQ(Frame->Edit1->text(), "Stem");
  Entity->Update(false);
  EXPECT_EQ(Frame->ZtColorPanel1->Color(), 0x00FF00);
}

TEST(DefaultGeometryFrame, FrameAndEntityMayDieInEitherOrder) {
  TGeometryList List;
  auto* Entity = List.Add(std::make_unique<TSurfaceLikeEntity>());
  {
    // The inner scope destroys the host, and with it the child frame, while the entity lives on.
    QWidget Host;
    Entity->EditFrame(&Host);
    ASSERT_NE(Entity->Frame(), nullptr);
  }
  // The window took its frame along; the entity knows.
  EXPECT_EQ(Entity->Frame(), nullptr);

  QWidget Host;
  auto* Frame = dynamic_cast<TDefaultGeometryFrame*>(Entity->EditFrame(&Host));
  // The reverse order: the entity goes while the host still holds the frame. Entity must not be
  // used after this call.
  List.Delete(Entity);
  EXPECT_EQ(Frame->Entity(), nullptr);
  Frame->Edit1->setText("Nobody"); // reaches no entity
}
