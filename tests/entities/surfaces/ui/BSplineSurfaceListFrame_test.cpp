/*
 * Checks the edit panel of a B-spline surface list in both directions: entity state shows in the
 * controls, and clicks on the controls reach the entity. A host fixture builds a document holding
 * a two-patch list, asks that entity for its panel and lays the panel out in a plain widget. One
 * test reads the initial controls and the rendered picture; the other works the controls and reads
 * the entity back.
 */
#include "entities/surfaces/ui/BSplineSurfaceListFrame.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/ui/ZtColorPanel.h"
#include "controls/ui/ZtSpin.h"
#include "entities/surfaces/SurfaceFixtures.h"
#include "entities/surfaces/ui/SurfaceEntityFrames.h"
#include "support/WidgetScreens.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// Registration comes first, before the entity is asked for its panel through EditFrame. Members
// are destroyed in reverse order, so Host and its child widgets go before Doc.
struct SurfListFrameHost {
  SurfListFrameHost() {
    RegisterSurfaceEntityClasses();
    RegisterSurfaceEntityFrames();
    auto Made = std::make_unique<TGeoBSurfList>();
    for (double X0 : {0.0, 4.0}) {
      auto Patch = std::make_unique<TBSplineSurface>(4, 3);
      FillFlatNet(*Patch, 1, 1, X0);
      Made->SurfList().Add(std::move(Patch));
    }
    Made->SetName("Hull");
    Made->GeometryChange(false);
    List = static_cast<TGeoBSurfList*>(Doc.Add(std::move(Made)));
    auto* Layout = new QVBoxLayout(&Host);
    Layout->setContentsMargins(0, 0, 0, 0);
    Frame = dynamic_cast<TBSplineSurfaceListFrame*>(List->EditFrame(&Host));
    if (Frame != nullptr) Layout->addWidget(Frame);
  }
  // Runs while Host still exists, so FreeFrame is called before Host deletes its children.
  ~SurfListFrameHost() {
    if (List != nullptr) List->FreeFrame();
  }
  TGeometryInterface Doc;
  TGeoBSurfList* List = nullptr;
  QWidget Host;
  TBSplineSurfaceListFrame* Frame = nullptr;
};

TEST(BSplineSurfaceListFrame, ShowsNameAndViewOptions) {
  SurfListFrameHost H;
  ASSERT_NE(H.Frame, nullptr);
  EXPECT_EQ(H.Frame->EntityClass->text(), "BSpline Surface List");
  EXPECT_EQ(H.Frame->NameGroup->title(), "Name and Color");
  EXPECT_EQ(H.Frame->ViewGroup->title(), "View Options");
  EXPECT_EQ(H.Frame->ZtEdit1->text(), "Hull");
  EXPECT_TRUE(H.Frame->SurfacesCheck->isChecked());
  EXPECT_TRUE(H.Frame->OutlinesCheck->isChecked());
  EXPECT_FALSE(H.Frame->OutlinesCheck->isEnabled()) << "outlines are a choice only for contours alone";
  EXPECT_FALSE(H.Frame->ContoursCheck->isChecked());
  EXPECT_FALSE(H.Frame->MirroredCheck->isChecked());

  const QImage Image = ShowWidget(H.Host, QSize(300, 320));
  SaveScreen(Image, "bspline_surface_list_frame");
  const QRect Label(H.Frame->EntityClass->mapTo(&H.Host, QPoint(0, 0)), H.Frame->EntityClass->size());
  EXPECT_GT(PixelsNear(Image, Label, QColor(0, 0, 255), 120), 20);
  const QRect Checks(H.Frame->SurfacesCheck->mapTo(&H.Host, QPoint(0, 0)), H.Frame->SurfacesCheck->size());
  EXPECT_GT(PixelsNear(Image, Checks, QColor(0, 0, 0), 200), 10);
}

TEST(BSplineSurfaceListFrame, ControlsSetTheEntity) {
  SurfListFrameHost H;
  ASSERT_NE(H.Frame, nullptr);
  H.Frame->MirroredCheck->click();
  EXPECT_TRUE(H.List->Mirrored());
  H.Frame->NormalsCheck->click();
  EXPECT_TRUE(H.List->DrawNormal());
  H.Frame->SurfacesCheck->click();
  EXPECT_FALSE(H.List->DrawParameters());
  H.Frame->ZtEdit1->setText("Deck");
  // The handler is called by hand after setText, with the edit as its sender, before the name is
  // read.
  H.Frame->ZtEdit1->OnChange(H.Frame->ZtEdit1);
  EXPECT_EQ(H.List->GetName(), "Deck");
  // The earlier click left the box checked, so an unchecked box after UpdateFrame shows that the
  // panel rereads the entity.
  H.List->SetMirrored(false);
  H.Frame->UpdateFrame();
  EXPECT_FALSE(H.Frame->MirroredCheck->isChecked());
}

} // namespace
