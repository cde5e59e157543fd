/*
 * Runs the move and scale operations through their side frames, on a document whose entity has
 * points at (0, 0, 0) and (10, 4, 2). Some tests set values on the operation first and then check
 * what the frame shows; others type and click in the frame and check the operation. An edit in one
 * field also has to update the fields that depend on it, such as the destination when the
 * translation changes. Applying a transform changes the entity's points and finishes the
 * operation.
 */
#include "model/ui/MoveFrame.h"
#include "model/ui/ScaleFrame.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/ui/ZtGroupBox.h"
#include "controls/ui/ZtSpin.h"
#include "model/transforms/GeoMoveGeometry.h"
#include "model/transforms/GeoScaleGeometry.h"
#include "model/transforms/TransformFixtures.h"
#include "support/WidgetScreens.h"

namespace hulvane {
namespace {

using testing::NearVector;
using testing::TPointEntity;

class TransformFramesTest : public ::testing::Test, public testing::TransformDocument {
protected:
  void SetUp() override {
    RegisterTransformFrames();
    Hull = AddTransformable("Hull", {{0, 0, 0}, {10, 4, 2}});
  }
  // The operation's frame in a host window of the side panel's size.
  template <class TFrame> TFrame* FrameIn(TGeoTransformOperation& Op, QWidget& Host) {
    // The host gets its layout here, so each host can be used for one frame only. A frame of
    // another type gives null and is left out of the layout.
    auto* Layout = new QVBoxLayout(&Host);
    Layout->setContentsMargins(0, 0, 0, 0);
    auto* Frame = dynamic_cast<TFrame*>(Op.EditFrame(&Host));
    if (Frame != nullptr) Layout->addWidget(Frame);
    return Frame;
  }
  // What a user's typing does: the value, then the edit's change event.
  static void Type(TZtSpinEdit* Edit, double Value) {
    Edit->SetValue(Value);
    if (Edit->OnChange) Edit->OnChange(Edit);
  }
  // Counts caption pixels in the host's picture, so the label's corner is mapped to the host
  // first.
  int BluePixels(const QImage& Image, QWidget& Host, QLabel* Label) {
    const QRect Area(Label->mapTo(&Host, QPoint(0, 0)), Label->size());
    return testing::PixelsNear(Image, Area, QColor(0, 0, 255), 120);
  }

  TPointEntity* Hull = nullptr;
};

TEST_F(TransformFramesTest, MoveFrameShowsTheOperationsValues) {
  auto* Op = Start<TGeoMoveGeometry>();
  Op->SetTranslation({1.5, 0, 0});
  // Puts the origin at the centre of the extents, (5, 2, 1), while the translation stays at 1.5
  // along X.
  Op->MoveToEntitiesCentre();
  QWidget Host;
  TMoveFrame* Frame = FrameIn<TMoveFrame>(*Op, Host);
  ASSERT_NE(Frame, nullptr);
  EXPECT_EQ(Op->Frame(), Frame);
  // Shown once to check which groups start open, then again with the closed ones expanded for the
  // picture.
  testing::ShowWidget(Host, QSize(280, 640));
  EXPECT_EQ(Frame->TranslationGroup->State(), gsExpanded);
  EXPECT_EQ(Frame->OriginGroup->State(), gsCollapsed);
  // Everything expanded for the picture.
  for (TZtGroupBox* G : {Frame->OriginGroup, Frame->ArrayGroup, Frame->DestinationGroup}) G->SetState(gsExpanded);
  const QImage Image = testing::ShowWidget(Host, QSize(280, 640));
  testing::SaveScreen(Image, "move_frame");

  EXPECT_EQ(Frame->EntityClass->text(), "Move Geometry");
  EXPECT_GT(BluePixels(Image, Host, Frame->EntityClass), 20);
  EXPECT_DOUBLE_EQ(Frame->ZtSpinEdit3->Value(), 1.5);
  EXPECT_DOUBLE_EQ(Frame->ZtSpinEdit1->Value(), 5);
  EXPECT_DOUBLE_EQ(Frame->ZtSpinEdit2->Value(), 2);
  // The destination is the origin plus the translation: 5 + 1.5 = 6.5.
  EXPECT_DOUBLE_EQ(Frame->ZtSpinEdit8->Value(), 6.5);
  EXPECT_FALSE(Frame->ZtSpinEdit7->isEnabled());
  EXPECT_FALSE(Frame->SpeedButton1->isEnabled());
  EXPECT_EQ(Frame->SpeedButton7->text(), "Translate Selection");
  EXPECT_EQ(Frame->SpeedButton14->text(), "Move to Entities Centre");
}

TEST_F(TransformFramesTest, MoveFrameEditsReachTheOperation) {
  auto* Op = Start<TGeoMoveGeometry>();
  QWidget Host;
  TMoveFrame* Frame = FrameIn<TMoveFrame>(*Op, Host);
  ASSERT_NE(Frame, nullptr);
  Type(Frame->ZtSpinEdit4, 3);
  EXPECT_TRUE(NearVector(Op->Translation(), {0, 3, 0}, 1e-6));
  // The origin's Y is still 0, so a translation of 3 also gives a destination of 3.
  EXPECT_DOUBLE_EQ(Frame->ZtSpinEdit9->Value(), 3);
  Frame->SpeedButton13->click(); // origin to the world origin: nothing moves
  // Typing a destination works backwards to the translation: with the origin at 0, a destination X
  // of 5 means moving by 5. Y keeps its earlier 3.
  Type(Frame->ZtSpinEdit8, 5);
  EXPECT_TRUE(NearVector(Op->Destination(), {5, 3, 0}, 1e-6));
  // Zeroing one component leaves the others: (5, 3, 0) becomes (5, 0, 0).
  Frame->SpeedButton11->click(); // zero Y of the translation
  EXPECT_TRUE(NearVector(Op->Translation(), {5, 0, 0}, 1e-6));
  Frame->CheckBox1->setChecked(true);
  EXPECT_TRUE(Op->Arraying());
  EXPECT_TRUE(Frame->ZtSpinEdit7->isEnabled());
  EXPECT_TRUE(Frame->SpeedButton1->isEnabled());
  // Even with arraying on, this button moves the entity itself, taking its first point from (0, 0,
  // 0) to (5, 0, 0).
  Frame->SpeedButton7->click();
  EXPECT_TRUE(NearVector(PointOf(Hull, 0), {5, 0, 0}, 1e-6));
  EXPECT_TRUE(Op->FinishedWithMe());
}

TEST_F(TransformFramesTest, ScaleFrameShowsTheOperationsValues) {
  auto* Op = Start<TGeoScaleGeometry>();
  Op->SetScaleX(2);
  QWidget Host;
  TScaleFrame* Frame = FrameIn<TScaleFrame>(*Op, Host);
  ASSERT_NE(Frame, nullptr);
  testing::ShowWidget(Host, QSize(280, 660));
  EXPECT_EQ(Frame->OriginGroup->State(), gsExpanded);
  EXPECT_EQ(Frame->UnitsGroup->State(), gsCollapsed);
  Frame->UnitsGroup->SetState(gsExpanded);
  const QImage Image = testing::ShowWidget(Host, QSize(280, 660));
  testing::SaveScreen(Image, "scale_frame");

  EXPECT_EQ(Frame->EntityClass->text(), "Scale Geometry");
  EXPECT_GT(BluePixels(Image, Host, Frame->EntityClass), 20);
  EXPECT_DOUBLE_EQ(Frame->ZtSpinEdit1->Value(), 2);
  // Without the lock, the factor of 2 set for X does not spread to Y.
  EXPECT_DOUBLE_EQ(Frame->ZtSpinEdit2->Value(), 1);
  EXPECT_DOUBLE_EQ(Frame->ZtSpinEdit4->Value(), 5);
  EXPECT_DOUBLE_EQ(Frame->ZtSpinEdit5->Value(), 2);
  // The entity has depth along Z, from 0 to 2, so its Z factor can be edited, unlike that of the
  // flat entity in the locking test.
  EXPECT_TRUE(Frame->ZtSpinEdit3->isEnabled());
  EXPECT_EQ(Frame->SpeedButton5->text(), "Feet to Metres");
  EXPECT_EQ(Frame->SpeedButton2->text(), "Metres to Millimeters");
}

TEST_F(TransformFramesTest, LockingTakesTheLargestFactorAndAFlatAxisStaysOne) {
  // Hull is taken out of the selection so that the operation works on Deck alone, whose points all
  // lie at z = 3.
  Hull->SetSelected(false);
  AddTransformable("Deck", {{0, 0, 3}, {10, 4, 3}});
  auto* Op = Start<TGeoScaleGeometry>();
  QWidget Host;
  TScaleFrame* Frame = FrameIn<TScaleFrame>(*Op, Host);
  ASSERT_NE(Frame, nullptr);
  EXPECT_FALSE(Frame->ZtSpinEdit3->isEnabled());
  Type(Frame->ZtSpinEdit2, 2);
  Frame->ZtSpinEdit3->SetValue(1.5); // shown, though the flat axis ignores it
  // Locking takes the largest factor of the axes that can scale, max(1, 2) = 2, for both X and Y.
  // The flat Z axis keeps 1, and the 1.5 left in its edit is put back to 1.
  Frame->CheckBox1->setChecked(true);
  EXPECT_DOUBLE_EQ(Op->ScaleX(), 2);
  EXPECT_DOUBLE_EQ(Op->ScaleY(), 2);
  EXPECT_DOUBLE_EQ(Op->ScaleZ(), 1);
  EXPECT_DOUBLE_EQ(Frame->ZtSpinEdit3->Value(), 1);
  // Locked: a typed factor goes to every axis.
  Type(Frame->ZtSpinEdit1, 3);
  EXPECT_DOUBLE_EQ(Op->ScaleY(), 3);
  // Unlocking changes nothing.
  Frame->CheckBox1->setChecked(false);
  EXPECT_DOUBLE_EQ(Op->ScaleX(), 3);
}

TEST_F(TransformFramesTest, FeetToMetresScalesAboutTheWorldOriginAndEnds) {
  auto* Op = Start<TGeoScaleGeometry>();
  QWidget Host;
  TScaleFrame* Frame = FrameIn<TScaleFrame>(*Op, Host);
  ASSERT_NE(Frame, nullptr);
  // This factor must have no effect on the unit conversion below.
  Type(Frame->ZtSpinEdit1, 4);
  Frame->SpeedButton5->click();
  // Each coordinate of (10, 4, 2) is multiplied by 0.304799999536704, without the typed 4. Scaling
  // about the centre instead would give X of about 6.52. The tolerance is tight enough to notice a
  // factor of exactly 0.3048, which would shift X by about 4.6e-9.
  EXPECT_TRUE(NearVector(PointOf(Hull, 1), {3.04799999536704, 1.219199998146816, 0.609599999073408}, 1e-12));
  EXPECT_TRUE(Op->FinishedWithMe());
}

} // namespace
} // namespace hulvane
