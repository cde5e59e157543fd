/*
 * Checks the edit frames of a box and of a polygon list, and the frame of the interactive box
 * creator, against the objects behind them. The frame tests call EditFrame with a host widget as
 * parent, show the frame and compare its texts, numbers and painted pixels. They then work its
 * controls and read the result back from the entity or the document. The entity classes and their
 * frames have to be registered first, which the global environment does before the tests run.
 */
#include "entities/curves/ui/BoxFrames.h"
#include "entities/curves/ui/GGonFrame.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/ui/ZtColorPanel.h"
#include "controls/ui/ZtGrid.h"
#include "controls/ui/ZtSpin.h"
#include "entities/curves/CurveEntities.h"
#include "entities/curves/ui/CurveEntityFrames.h"
#include "foundation/ui/ZtControls.h"
#include "model/document/GeometryInterface.h"
#include "support/FakeOpenGLView.h"
#include "support/WidgetScreens.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// The base SetUp runs first; the classes and frames are registered after it, so that EditFrame and
// the create command can find them.
class BoxGonFramesEnvironment : public GuiApplicationEnvironment {
public:
  void SetUp() override {
    GuiApplicationEnvironment::SetUp();
    RegisterCurveEntityClasses();
    RegisterCurveEntityFrames();
  }
};

const auto* const BoxGonFramesEnv = ::testing::AddGlobalTestEnvironment(new BoxGonFramesEnvironment);

// The layout has no margins, so the frame fills the whole host. Adding the frame to the layout
// keeps it a child of the host, which deletes it together with the layout.
QImage ShowBoxGonFrame(QWidget& AHost, QWidget* AFrame, QSize ASize) {
  auto* Layout = new QVBoxLayout(&AHost);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->addWidget(AFrame);
  return ShowWidget(AHost, ASize);
}

QRect BoxGonAreaIn(QWidget& AHost, QWidget* AChild) { return QRect(AChild->mapTo(&AHost, QPoint(0, 0)), AChild->size()); }

TEST(BoxFrame, ShowsTheCentreAndSizeAndSetsThem) {
  TGeometryInterface Doc;
  auto* Box = static_cast<TGeoBox*>(Doc.Add(std::make_unique<TGeoBox>()));
  Box->Box().SetBox(10, 4, 2, 5, 0, 0);
  Box->SetName("Tank");
  Box->SetColor(0x0000FF);
  QWidget Host;
  auto* Frame = dynamic_cast<TBoxFrame*>(Box->EditFrame(&Host));
  ASSERT_NE(Frame, nullptr);
  const QImage Image = ShowBoxGonFrame(Host, Frame, QSize(280, 360));
  SaveScreen(Image, "box_frame");
  EXPECT_EQ(Frame->EntityClass->text(), "Box");
  EXPECT_EQ(Frame->ZtEdit1->text(), "Tank");
  EXPECT_EQ(Frame->CentreGroup->title(), "Centre");
  EXPECT_EQ(Frame->SizeGroup->title(), "Size");
  // The edits hold the centre X, Y, Z first and then the three sizes, while SetBox takes the sizes
  // before the centre.
  const double Expected[6] = {5, 0, 0, 10, 4, 2};
  for (int I = 0; I < 6; ++I) EXPECT_NEAR(Frame->SpinEdits[I]->Value(), Expected[I], 1e-9) << I;
  // 0x0000FF shows as red because the low byte is the red one; the 3 pixel inset leaves out the
  // panel's edge.
  EXPECT_GT(PixelsNear(Image, BoxGonAreaIn(Host, Frame->ZtColorPanel1).adjusted(3, 3, -3, -3), QColor(255, 0, 0), 10),
            100);
  EXPECT_GT(PixelsNear(Image, BoxGonAreaIn(Host, Frame->SizeGroup), QColor(0, 0, 0), 150), 30);

  // Height (tag 6) typed: the box keeps its centre and the other sizes.
  Frame->SpinEdits[5]->SetValue(6);
  Frame->SpinEdits[5]->OnChange(Frame->SpinEdits[5]);
  EXPECT_NEAR(Box->Height(), 6, 1e-9);
  EXPECT_NEAR(Box->Length(), 10, 1e-9);
  EXPECT_NEAR(Box->X(), 5, 1e-9);
}

TEST(BoxCreatorFrame, OffersTheOriginsAndCreatesTheTypedBox) {
  TGeometryInterface Doc;
  FakeOpenGLView View;
  Doc.SetWindow(&View);
  Doc.Command("cmdCreateTGeoBox");
  auto* Creator = dynamic_cast<TGeoBoxCreator*>(View.EditorInterface());
  ASSERT_NE(Creator, nullptr);
  {
    QWidget Host;
    auto* Frame = dynamic_cast<TBoxCreatorFrame*>(Creator->EditFrame(&Host));
    ASSERT_NE(Frame, nullptr);
    Frame->OriginButtons[gcAftCentreBaseline]->click();
    Frame->UpdateFrame();
    const QImage Image = ShowBoxGonFrame(Host, Frame, QSize(280, 520));
    SaveScreen(Image, "box_creator_frame");
    EXPECT_EQ(Frame->EntityClass->text(), "Create Box");
    EXPECT_EQ(Frame->OriginButtons[gcMidCentreBaseline]->text(), "Midship, Centerline, Baseline");
    EXPECT_EQ(Frame->OriginButtons[gcGiven]->text(), "Given:");
    EXPECT_TRUE(Frame->OriginButtons[gcAftCentreBaseline]->isChecked());
    EXPECT_EQ(Creator->Origin(), gcAftCentreBaseline);
    // The centre shown is the computed one and is typed only for "Given:".
    EXPECT_NEAR(Frame->SpinEdits[0]->Value(), 15, 1e-9);
    // The origin is at the aft end on the baseline, so the centre lies half a size away from it:
    // 30 / 2 = 15 along X, and half the height along Z.
    EXPECT_NEAR(Frame->SpinEdits[2]->Value(), 5, 1e-9);
    EXPECT_FALSE(Frame->SpinEdits[0]->isEnabled());
    EXPECT_NEAR(Frame->SpinEdits[3]->Value(), 30, 1e-9);
    EXPECT_GT(PixelsNear(Image, BoxGonAreaIn(Host, Frame->CreateButton), QColor(0, 0, 0), 150), 20);

    Frame->OriginButtons[gcGiven]->click();
    Frame->UpdateFrame();
    EXPECT_TRUE(Frame->SpinEdits[0]->isEnabled());
    EXPECT_NEAR(Frame->SpinEdits[0]->Value(), 15, 1e-9);
    Frame->SpinEdits[4]->SetValue(8);
    Frame->SpinEdits[4]->OnChange(Frame->SpinEdits[4]);
    Frame->CreateButton->click();
    ASSERT_EQ(Doc.Count(), 1);
    const TMaxMin B = static_cast<TGeoBox*>(Doc.GetObject(0))->Box().Size();
    // The centre stayed at 15 and the length at 30 when the origin was switched, so the box starts
    // at 15 - 30 / 2 = 0.
    EXPECT_NEAR(B.MinX, 0, 1e-9);
    EXPECT_NEAR(B.MaxY - B.MinY, 8, 1e-9);
  }
  // The operation is finished and the editors are freed before the window is taken away. View is
  // declared after Doc and is destroyed first, so Doc must not keep a pointer to it.
  Creator->ResetOperation(dfrFinish);
  Doc.FreeEditors();
  Doc.SetWindow(nullptr);
}

TEST(GGonFrame, ShowsSharedPointsOfTwoSelectedTriangles) {
  TGeometryInterface Doc;
  auto* List = static_cast<TGeoPGonlist*>(Doc.Add(std::make_unique<TGeoPGonlist>()));
  List->PolygonList().Add(MakeTriangle(TMVector{0, 0, 0}, TMVector{1, 0, 0}, TMVector{0, 1, 0}));
  List->PolygonList().Add(MakeTriangle(TMVector{1, 0, 0}, TMVector{1, 1, 0}, TMVector{0, 1, 0}));
  List->SetName("Deck plates");
  Doc.SetEditObject(List);
  for (TPolygon* P : List->PolygonList()) P->Selected = true;
  List->RebuildVisiblePoints();
  {
    QWidget Host;
    auto* Frame = dynamic_cast<TGGonFrame*>(List->EditFrame(&Host));
    ASSERT_NE(Frame, nullptr);
    Frame->UpdateFrame();
    const QImage Image = ShowBoxGonFrame(Host, Frame, QSize(300, 420));
    SaveScreen(Image, "ggon_frame");
    EXPECT_EQ(Frame->EntityClass->text(), "Polygon List");
    EXPECT_EQ(Frame->ZtEdit1->text(), "Deck plates");
    // Two triangles have six corners, but (1, 0, 0) and (0, 1, 0) occur in both: four distinct
    // points and the heading row make 5.
    ASSERT_EQ(Frame->ZtGrid1->RowCount(), 5);
    int Shared = 0;
    for (int R = 1; R < 5; ++R)
      if (Frame->ZtGrid1->GetCell(0, R).ValueAsString().find("(x2)") != std::string::npos) ++Shared;
    EXPECT_EQ(Shared, 2);
    // Row 2 holds the point with index 1, counted from 0, and two corners use it.
    EXPECT_EQ(Frame->ZtGrid1->GetCell(0, 2).ValueAsString(), "1 (x2)");
    EXPECT_TRUE(Frame->PolygonsBox->isChecked());
    EXPECT_FALSE(Frame->MirroredBox->isChecked());
    EXPECT_GT(PixelsNear(Image, BoxGonAreaIn(Host, Frame->ZtGrid1), QColor(0, 0, 0), 150), 40);

    // Editing X of the shared row moves the corner of both triangles.
    TZtGridValue Value(2.5);
    Frame->ZtGrid1->OnEditCell(*Frame->ZtGrid1, 1, 2, Value);
    // Point (1, 0, 0) is the second corner of the first triangle and the first corner of the
    // second, so one edit has to reach both.
    EXPECT_NEAR(List->PolygonList().GetPolygon(0)->P2()->X, 2.5, 1e-12);
    EXPECT_NEAR(List->PolygonList().GetPolygon(1)->P1()->X, 2.5, 1e-12);
  }
  Doc.SetEditObject(nullptr);
}

TEST(GGonFrame, RowLabels) {
  EXPECT_EQ(SharedPointRowLabel(3, 1), "3");
  EXPECT_EQ(SharedPointRowLabel(0, 4), "0 (x4)");
}

} // namespace
