/*
 * Runs the rotate and mirror operations through their side frames, on a document holding one
 * entity with two points. Each test starts an operation, puts its frame in a host window, and then
 * either changes the operation and reads the controls or works the controls and reads the
 * operation. Buttons that apply a transform are followed by checks on the moved points and on the
 * operation being finished. The expected values depend on the fixture's points, whose extents have
 * their centre at (5, 2, 1).
 */
#include "model/ui/MirrorFrame.h"
#include "model/ui/MoveFrame.h"
#include "model/ui/RotateFrame.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "controls/ui/ZtGroupBox.h"
#include "controls/ui/ZtSpin.h"
#include "foundation/TestSupport.h"
#include "model/transforms/GeoMirrorGeometry.h"
#include "model/transforms/GeoRotateGeometry.h"
#include "model/transforms/TransformFixtures.h"
#include "support/WidgetScreens.h"

namespace hulvane {
namespace {

using testing::NearVector;
using testing::TPointEntity;

class RotateMirrorFramesTest : public ::testing::Test, public testing::TransformDocument {
protected:
  void SetUp() override {
    RegisterTransformFrames();
    // The points span 0 to 10, 0 to 4 and 0 to 2. Changing them changes the origins, offsets and
    // transformed points expected below.
    Hull = AddTransformable("Hull", {{0, 0, 0}, {10, 4, 2}});
  }
  // Gives null when the operation's frame is of another type, so callers assert on the result
  // before using it. Call it once per host, since a widget takes only one layout.
  template <class TFrame> TFrame* FrameOf(TGeoTransformOperation& Op, QWidget& Host) {
    auto* Layout = new QVBoxLayout(&Host);
    Layout->setContentsMargins(0, 0, 0, 0);
    auto* Frame = dynamic_cast<TFrame*>(Op.EditFrame(&Host));
    if (Frame != nullptr) Layout->addWidget(Frame);
    return Frame;
  }
  // Setting the value is followed by the edit's own change handler, if there is one, to act as a
  // typed entry.
  static void TypeInto(TZtSpinEdit* Edit, double Value) {
    Edit->SetValue(Value);
    if (Edit->OnChange) Edit->OnChange(Edit);
  }
  static QStringList History(QListWidget* List) {
    QStringList Lines;
    for (int i = 0; i < List->count(); ++i) Lines << List->item(i)->text();
    return Lines;
  }
  // The label's area is mapped to host coordinates to match the picture. The wide tolerance also
  // accepts the blended edges of the letters.
  int CaptionBlue(const QImage& Image, QWidget& Host, QLabel* Label) {
    const QRect Area(Label->mapTo(&Host, QPoint(0, 0)), Label->size());
    return testing::PixelsNear(Image, Area, QColor(0, 0, 255), 120);
  }

  TPointEntity* Hull = nullptr;
};

TEST_F(RotateMirrorFramesTest, RotateFrameShowsTheHistoryAndTheLastAxis) {
  auto* Op = Start<TGeoRotateGeometry>();
  Op->SetRotateAxis(raX);
  Op->SetRotateAngle(30 * Deg);
  // Choosing another axis begins a new rotation, so the history ends up with two entries instead
  // of one overwritten angle.
  Op->SetRotateAxis(raY);
  Op->SetRotateAngle(45 * Deg);
  QWidget Host;
  TRotateFrame* Frame = FrameOf<TRotateFrame>(*Op, Host);
  ASSERT_NE(Frame, nullptr);
  EXPECT_EQ(Op->Frame(), Frame);
  testing::ShowWidget(Host, QSize(300, 760));
  EXPECT_EQ(Frame->RotationsGroup->State(), gsExpanded);
  EXPECT_EQ(Frame->ArrayGroup->State(), gsCollapsed);
  // The group's initial state is checked first and only then changed, and the window is shown
  // again so that the picture has the group open.
  Frame->ArrayGroup->SetState(gsExpanded);
  const QImage Image = testing::ShowWidget(Host, QSize(300, 760));
  testing::SaveScreen(Image, "rotate_frame");

  EXPECT_EQ(Frame->EntityClass->text(), "Rotate Geometry");
  EXPECT_GT(CaptionBlue(Image, Host, Frame->EntityClass), 20);
  EXPECT_EQ(History(Frame->ListBox1), (QStringList{"1: about X: 30.00 deg", "2: about Y: 45.00 deg"}));
  EXPECT_EQ(Frame->ComboBox1->currentText(), "about Y");
  // The angle was set as 45 * Deg and is shown in degrees, so the comparison allows for the
  // conversion.
  EXPECT_NEAR(Frame->ZtSpinEdit8->Value(), 45, 1e-4);
  // The rotation origin starts at the centre of the entity: X = (0 + 10) / 2 = 5.
  EXPECT_DOUBLE_EQ(Frame->ZtSpinEdit4->Value(), 5);
  EXPECT_EQ(Frame->SpeedButton13->text(), QString::fromUtf8("90°"));
  EXPECT_EQ(Frame->SpeedButton19->text(), "Allign to Object");
  // The array count cannot be edited while arraying is off.
  EXPECT_FALSE(Frame->ZtSpinEdit7->isEnabled());
}

TEST_F(RotateMirrorFramesTest, RotateFrameTypedAnglesNegateAndRemoveLast) {
  auto* Op = Start<TGeoRotateGeometry>();
  QWidget Host;
  TRotateFrame* Frame = FrameOf<TRotateFrame>(*Op, Host);
  ASSERT_NE(Frame, nullptr);
  EXPECT_EQ(Frame->ComboBox1->currentIndex(), -1);
  Frame->ComboBox1->setCurrentIndex(0);
  EXPECT_EQ(Op->RotateAxis(), raX);
  TypeInto(Frame->ZtSpinEdit8, 30);
  EXPECT_EQ(History(Frame->ListBox1), QStringList{"1: about X: 30.00 deg"});
  // Negating changes the current rotation in place, from 30 to -30, and adds no entry.
  Frame->SpeedButton9->click();
  EXPECT_EQ(History(Frame->ListBox1), QStringList{"1: about X: -30.00 deg"});
  // A typed angle replaces the current rotation and is not added to it: the single entry goes from
  // -30 to 45.
  TypeInto(Frame->ZtSpinEdit8, 45);
  EXPECT_EQ(History(Frame->ListBox1), QStringList{"1: about X: 45.00 deg"});
  // The new axis leaves the X rotation as it is, so the 90 degrees that follow become a second
  // entry.
  Frame->ComboBox1->setCurrentIndex(1);
  Frame->SpeedButton13->click(); // 90 degrees about Y
  EXPECT_EQ(Frame->ListBox1->count(), 2);
  EXPECT_NEAR(Frame->ZtSpinEdit8->Value(), 90, 1e-4);
  Frame->SpeedButton3->click(); // "Remove last"
  EXPECT_EQ(History(Frame->ListBox1), QStringList{"1: about X: 45.00 deg"});
  // After the removal the frame falls back to the axis of the rotation that is now last.
  EXPECT_EQ(Frame->ComboBox1->currentText(), "about X");
  // Align-handle mode discards the rotations and forbids transforming to the world.
  Frame->SpeedButton20->click();
  EXPECT_EQ(Frame->ListBox1->count(), 0);
  EXPECT_TRUE(Frame->SpeedButton20->isChecked());
  EXPECT_FALSE(Frame->SpeedButton21->isEnabled());
  // The button is a toggle: the second click leaves the mode and allows the world transform again.
  Frame->SpeedButton20->click();
  EXPECT_TRUE(Frame->SpeedButton21->isEnabled());
}

TEST_F(RotateMirrorFramesTest, RotateFrameArraysAboutTheWorldOrigin) {
  auto* Op = Start<TGeoRotateGeometry>();
  QWidget Host;
  TRotateFrame* Frame = FrameOf<TRotateFrame>(*Op, Host);
  ASSERT_NE(Frame, nullptr);
  // Moves the origin from the entity's centre to the world origin, which the copies' expected
  // positions rely on.
  Frame->SpeedButton4->click();
  EXPECT_TRUE(NearVector(Op->Origin(), {0, 0, 0}));
  Frame->ComboBox1->setCurrentIndex(2);
  Frame->SpeedButton13->click();
  Frame->CheckBox1->setChecked(true);
  EXPECT_TRUE(Frame->SpeedButton1->isEnabled());
  // The value is set in code, so the handler is called next to pass the count to the operation.
  Frame->ZtSpinEdit7->SetValueI(4);
  Frame->ZtSpinEdit7->OnChange(Frame->ZtSpinEdit7);
  EXPECT_EQ(Op->ArrayCount(), 4);
  Frame->SpeedButton1->click();
  // The original stays and four copies are added: 1 + 4 = 5.
  ASSERT_EQ(Doc.Count(), 5);
  // Copy 1 is turned 90 degrees about Z, taking (x, y) to (-y, x): (10, 4, 2) becomes (-4, 10, 2).
  // Copy 4 has turned 360 degrees and lies on the original again.
  EXPECT_TRUE(NearVector(PointOf(Doc.GetObject(1), 1), {-4, 10, 2}, 1e-9));
  EXPECT_TRUE(NearVector(PointOf(Doc.GetObject(4), 1), {10, 4, 2}, 1e-9));
  EXPECT_TRUE(Op->FinishedWithMe());
}

TEST_F(RotateMirrorFramesTest, MirrorFrameWithANamedPlaneChosen) {
  // A plane is given by its normal and its offset along that normal, so these are y = 0 and x =
  // -1.
  AddPlane("Centreplane", TMPlane{{0, 1, 0}, 0});
  AddPlane("Transom", TMPlane{{1, 0, 0}, -1});
  auto* Op = Start<TGeoMirrorGeometry>();
  QWidget Host;
  TMirrorFrame* Frame = FrameOf<TMirrorFrame>(*Op, Host);
  ASSERT_NE(Frame, nullptr);
  ASSERT_EQ(Frame->ComboBox1->count(), 2);
  EXPECT_EQ(Frame->ComboBox1->currentIndex(), -1);
  Frame->ComboBox1->setCurrentIndex(0);
  // The test calls the change handler itself after setting the index in code.
  Frame->ComboBox1Change();
  EXPECT_EQ(Frame->ChosenPlane(), "Centreplane");
  EXPECT_TRUE(SamePlane(Op->Plane(), TMPlane{{0, 1, 0}, 0}));
  testing::ShowWidget(Host, QSize(300, 420));
  EXPECT_EQ(Frame->OriginGroup->State(), gsCollapsed);
  EXPECT_EQ(Frame->PlanesGroup->State(), gsExpanded);
  Frame->OriginGroup->SetState(gsExpanded);
  const QImage Image = testing::ShowWidget(Host, QSize(300, 560));
  testing::SaveScreen(Image, "mirror_frame");

  EXPECT_EQ(Frame->EntityClass->text(), "Mirror Geometry");
  EXPECT_GT(CaptionBlue(Image, Host, Frame->EntityClass), 20);
  EXPECT_EQ(Frame->ComboBox1->currentText(), "Centreplane");
  EXPECT_TRUE(Frame->RadioButton3->isChecked());
  EXPECT_FALSE(Frame->RadioButton1->isChecked());
  EXPECT_TRUE(Frame->ZtSpinEdit9->isEnabled());
  // Only the offset edit of the plane's own direction is enabled; here that is the one for Y.
  EXPECT_FALSE(Frame->ZtSpinEdit7->isEnabled());
  EXPECT_DOUBLE_EQ(Frame->ZtSpinEdit9->Value(), 0);
  // Moving the plane off the entity forgets the choice.
  TypeInto(Frame->ZtSpinEdit9, 3);
  EXPECT_TRUE(Frame->ChosenPlane().empty());
  EXPECT_EQ(Frame->ComboBox1->currentIndex(), -1);
  // The transom.
  Frame->ComboBox1->setCurrentIndex(1);
  Frame->ComboBox1Change();
  EXPECT_TRUE(NearVector(Op->Origin(), {-1, 0, 0}));
  EXPECT_TRUE(Frame->RadioButton2->isChecked());
  Frame->SpeedButton7->click();
  // Mirroring x = 10 in the plane x = -1 gives 2 * (-1) - 10 = -12, while Y and Z stay.
  EXPECT_TRUE(NearVector(PointOf(Hull, 1), {-12, 4, 2}, 1e-9));
}

TEST_F(RotateMirrorFramesTest, MirrorFrameWorldPlanesAndATiltedPlane) {
  auto* Op = Start<TGeoMirrorGeometry>();
  QWidget Host;
  TMirrorFrame* Frame = FrameOf<TMirrorFrame>(*Op, Host);
  ASSERT_NE(Frame, nullptr);
  EXPECT_TRUE(Frame->RadioButton3->isChecked());
  // With no plane chosen, the mirror plane starts square to Y through the entity's centre, at y =
  // 2.
  EXPECT_DOUBLE_EQ(Frame->ZtSpinEdit9->Value(), 2);
  Frame->RadioButton1->click();
  // Switching direction puts the new offset at zero: the origin goes from (5, 2, 1) to (5, 2, 0),
  // keeping X and Y.
  EXPECT_TRUE(NearVector(Op->Origin(), {5, 2, 0}));
  EXPECT_TRUE(Frame->RadioButton1->isChecked());
  EXPECT_FALSE(Frame->RadioButton3->isChecked());
  TypeInto(Frame->ZtSpinEdit7, 5);
  Frame->RadioButton1->click(); // already along Z: the offset stays
  EXPECT_TRUE(SamePlane(Op->Plane(), TMPlane{{0, 0, 1}, 5}));
  Frame->SpeedButton1->click(); // "Zero" beside it
  EXPECT_TRUE(SamePlane(Op->Plane(), TMPlane{{0, 0, 1}, 0}));
  // A tilted plane, as an arc drag leaves it: no world plane and no offset to type.
  Op->SetNormal({1, 0, 1});
  // The normal was set on the operation directly, so the frame is refreshed explicitly before its
  // controls are read.
  Frame->UpdateFrame();
  for (QRadioButton* B : {Frame->RadioButton1, Frame->RadioButton2, Frame->RadioButton3}) EXPECT_FALSE(B->isChecked());
  for (TZtSpinEdit* E : {Frame->ZtSpinEdit7, Frame->ZtSpinEdit8, Frame->ZtSpinEdit9}) EXPECT_FALSE(E->isEnabled());
}

} // namespace
} // namespace hulvane
