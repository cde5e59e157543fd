/*
 * Drives the panels of the two edge tools through their widgets and checks that the tool follows,
 * and that the tool's state shows up in the widgets again. A host prepares a document with a
 * selected surface and a named plane, starts the operation on it and opens its panel. Classes and
 * frames are registered before anything is created, and the surface is selected before the tool
 * starts. On the way out the panel goes before the tool is finished, and the document's editors
 * are freed last.
 */
#include "entities/surfaces/ui/EdgeToolFrames.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/ui/ZtSpin.h"
#include "entities/curves/GeoPlane.h"
#include "entities/surfaces/GeoBSurf.h"
#include "entities/surfaces/SurfaceFixtures.h"
#include "entities/surfaces/ui/SurfaceEntityFrames.h"
#include "support/WidgetScreens.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// A document with a selected B-spline surface and a named plane, and the tool's panel.
template <class TTool, class TFrame>
struct EdgeToolFrameHost {
  // Registration runs again for each host, so the three functions have to bear being called
  // repeatedly in one process.
  EdgeToolFrameHost() {
    RegisterCurveEntityClasses();
    RegisterSurfaceEntityClasses();
    RegisterSurfaceEntityFrames();
    auto Surface = std::make_unique<TGeoBSurf>();
    FillFlatNet(Surface->Surface());
    Surface->GeometryChange(false);
    Doc.Add(std::move(Surface))->SetSelected(true);
    auto Plane = std::make_unique<TGeoPlane>();
    Plane->SetName("Transom");
    // The plane is not selected; it is there to give the plane list its single entry, "Transom".
    Doc.Add(std::move(Plane));
    Tool = CreateOperation<TTool>(&Doc);
    auto* Layout = new QVBoxLayout(&Host);
    Layout->setContentsMargins(0, 0, 0, 0);
    Frame = dynamic_cast<TFrame*>(Tool->EditFrame(&Host));
    if (Frame != nullptr) Layout->addWidget(Frame);
  }
  // Tool is used for the last time in Finish, so its panel has to be freed before that. Host is
  // declared after Doc and is therefore destroyed before it.
  ~EdgeToolFrameHost() {
    Tool->FreeFrame();
    Tool->Finish();
    Doc.FreeEditors();
  }
  TGeometryInterface Doc;
  TTool* Tool = nullptr;
  QWidget Host;
  TFrame* Frame = nullptr;
};

using ExtractHost = EdgeToolFrameHost<TGeoExtractEdge, TExtractEdgeFrame>;
using ExtendHost = EdgeToolFrameHost<TGeoExtendEdge, TExtendEdgeFrame>;

TEST(ExtractEdgeFrame, ChoosesTheCurveKindAndWelding) {
  ExtractHost H;
  ASSERT_NE(H.Frame, nullptr);
  EXPECT_EQ(H.Frame->EntityClass->text(), "Extract Surface Edges");
  EXPECT_EQ(H.Frame->GeometryGroup->title(), "Extraction Geometry");
  EXPECT_TRUE(H.Frame->BSplineRadio->isChecked());
  // Welding applies to polylines only, so the box is shut while B-splines are chosen, which is the
  // starting state.
  EXPECT_FALSE(H.Frame->WeldCheck->isEnabled());
  H.Frame->PolylineRadio->click();
  EXPECT_EQ(H.Tool->ExtractEdgeType(), etPolyline);
  EXPECT_TRUE(H.Frame->WeldCheck->isEnabled());
  H.Frame->WeldCheck->click();
  EXPECT_TRUE(H.Tool->WeldCurves());
  // Back to B-splines the box is disabled but keeps its tick, and the tool its flag.
  H.Frame->BSplineRadio->click();
  EXPECT_FALSE(H.Frame->WeldCheck->isEnabled());
  EXPECT_TRUE(H.Frame->WeldCheck->isChecked());
  EXPECT_TRUE(H.Tool->WeldCurves());
  // The picture is taken in polyline mode, where the weld box is enabled.
  H.Frame->PolylineRadio->click();

  const QImage Image = ShowWidget(H.Host, QSize(280, 220));
  SaveScreen(Image, "extract_edge_frame");
  const QRect Label(H.Frame->EntityClass->mapTo(&H.Host, QPoint(0, 0)), H.Frame->EntityClass->size());
  // The caption is looked for in blue, the button text further down in black.
  EXPECT_GT(PixelsNear(Image, Label, QColor(0, 0, 255), 120), 20);
  const QRect Button(H.Frame->ExtractButton->mapTo(&H.Host, QPoint(0, 0)), H.Frame->ExtractButton->size());
  EXPECT_GT(PixelsNear(Image, Button, QColor(0, 0, 0), 200), 10);
}

TEST(ExtendEdgeFrame, DirectionAndMagnitudeFollowEachOther) {
  ExtendHost H;
  ASSERT_NE(H.Frame, nullptr);
  EXPECT_EQ(H.Frame->EntityClass->text(), "Extend Surface Edges");
  // The radio arrays are indexed by the enum values themselves, so the order of the buttons must
  // match the order of the enums.
  EXPECT_TRUE(H.Frame->DirectionRadios[edTangential]->isChecked());
  EXPECT_TRUE(H.Frame->MagnitudeRadios[emConstant]->isChecked());
  EXPECT_TRUE(H.Frame->ExtensionSpin->isEnabled());
  EXPECT_FALSE(H.Frame->OffsetSpin->isEnabled());
  EXPECT_DOUBLE_EQ(H.Frame->ExtensionSpin->Value(), H.Tool->AbsoluteExtension());
  ASSERT_EQ(H.Frame->PlaneCombo->count(), 1);
  EXPECT_EQ(H.Frame->PlaneCombo->itemText(0), "Transom");

  H.Frame->MagnitudeRadios[emPrinciplePlaneX]->click();
  EXPECT_EQ(H.Frame->OffsetLabel->text(), "X =");
  EXPECT_TRUE(H.Frame->OffsetSpin->isEnabled());
  // An axis direction allows only the plane across the same axis. The magnitude stood on plane X;
  // choosing axis Y moves it to plane Y, changes the label from "X =" to "Y =" and shuts the X and
  // Z planes.
  H.Frame->DirectionRadios[edPrincipleAxisY]->click();
  EXPECT_EQ(H.Tool->ExtensionMagnitude(), emPrinciplePlaneY);
  EXPECT_TRUE(H.Frame->MagnitudeRadios[emPrinciplePlaneY]->isChecked());
  EXPECT_EQ(H.Frame->OffsetLabel->text(), "Y =");
  EXPECT_FALSE(H.Frame->MagnitudeRadios[emPrinciplePlaneX]->isEnabled());
  EXPECT_FALSE(H.Frame->MagnitudeRadios[emPrinciplePlaneZ]->isEnabled());

  H.Frame->PlaneCombo->setCurrentIndex(0);
  // Setting the index does not send activated, so the choice is announced by hand; only then does
  // the tool have a named plane.
  emit H.Frame->PlaneCombo->activated(0);
  EXPECT_NE(H.Tool->NamedPlane(), nullptr);
  H.Frame->GroupCheck->click();
  EXPECT_TRUE(H.Tool->GroupSurfaces());

  H.Frame->DirectionRadios[edTangential]->click();
  const QImage Image = ShowWidget(H.Host, QSize(300, 560));
  SaveScreen(Image, "extend_edge_frame");
  const QRect Label(H.Frame->EntityClass->mapTo(&H.Host, QPoint(0, 0)), H.Frame->EntityClass->size());
  EXPECT_GT(PixelsNear(Image, Label, QColor(0, 0, 255), 120), 20);
  const QRect Button(H.Frame->ExtendButton->mapTo(&H.Host, QPoint(0, 0)), H.Frame->ExtendButton->size());
  EXPECT_GT(PixelsNear(Image, Button, QColor(0, 0, 0), 200), 10);
}

TEST(ExtendEdgeFrame, MirroringDisablesEveryMagnitude) {
  ExtendHost H;
  ASSERT_NE(H.Frame, nullptr);
  H.Frame->DirectionRadios[edMirrorCL]->click();
  EXPECT_EQ(H.Tool->ExtensionDirection(), edMirrorCL);
  for (QRadioButton* R : H.Frame->MagnitudeRadios) EXPECT_FALSE(R->isEnabled()) << R->text().toStdString();
  EXPECT_FALSE(H.Frame->ExtensionSpin->isEnabled());
  EXPECT_FALSE(H.Frame->PlaneCombo->isEnabled());
  // The two pick buttons are the exception: they stay usable although the magnitudes and the plane
  // list are shut.
  EXPECT_TRUE(H.Frame->OffsetPointButton->isEnabled());
  EXPECT_TRUE(H.Frame->PlanePickButton->isEnabled());
  H.Frame->OffsetPointButton->click();
  EXPECT_EQ(H.Tool->ClickStyle(), csFirstClick);
}

} // namespace
