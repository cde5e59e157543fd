/*
 * Checks the panel of a Gregory surface: its point grid, its check boxes and the way back from an
 * edited cell to the patch. A host places a named patch made from four corners in a document and
 * opens its panel; the tests then read the widgets, or act on them and look at the patch. The
 * first test also renders the panel and counts coloured pixels, to prove that the caption and the
 * grid are really drawn.
 */
#include "entities/surfaces/ui/GregoryFrame.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/ui/ZtGrid.h"
#include "controls/ui/ZtSpin.h"
#include "entities/surfaces/SurfaceFixtures.h"
#include "support/WidgetScreens.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

struct GregoryFrameHost {
  GregoryFrameHost() {
    auto Made = std::make_unique<TGeoGregorySurface>();
    Made->Surface().Assign(*GregorySurfaceFromCorners({0, 0, 0}, {6, 0, 0}, {6, 3, 1}, {0, 3, 1}));
    Made->SetName("Patch");
    Patch = static_cast<TGeoGregorySurface*>(Doc.Add(std::move(Made)));
    auto* Layout = new QVBoxLayout(&Host);
    Layout->setContentsMargins(0, 0, 0, 0);
    Frame = dynamic_cast<TGregoryFrame*>(Patch->EditFrame(&Host));
    if (Frame != nullptr) Layout->addWidget(Frame);
  }
  // Frees the panel through the patch before the members go; Host is then destroyed before Doc,
  // which owns the patch.
  ~GregoryFrameHost() {
    if (Patch != nullptr) Patch->FreeFrame();
  }
  TGeometryInterface Doc;
  TGeoGregorySurface* Patch = nullptr;
  QWidget Host;
  TGregoryFrame* Frame = nullptr;
};

TEST(GregoryFrame, ShowsTheTwentyPointsAndTheViewOptions) {
  GregoryFrameHost H;
  ASSERT_NE(H.Frame, nullptr);
  EXPECT_EQ(H.Frame->EntityClass->text(), "GregorySurface");
  EXPECT_EQ(H.Frame->ZtEdit1->text(), "Patch");
  // One heading row and twenty points make 21 rows, so point N stands in row N + 1. Column 0 holds
  // the number and columns 1 to 3 hold X, Y and Z; cells are addressed column first.
  ASSERT_EQ(H.Frame->ZtGrid1->RowCount(), 21);
  EXPECT_EQ(H.Frame->ZtGrid1->GetCell(1, 0).ValueAsString(), "X");
  EXPECT_EQ(H.Frame->ZtGrid1->GetCell(3, 0).ValueAsString(), "Z");
  EXPECT_EQ(H.Frame->ZtGrid1->GetCell(0, 4).ValueAsString(), "3");
  EXPECT_EQ(H.Frame->ZtGrid1->GetCell(1, 4).ValueAsString(), "6.000") << "P3 is the second corner";
  EXPECT_EQ(H.Frame->ZtGrid1->GetCell(2, 16).ValueAsString(), "3.000") << "P15";
  EXPECT_TRUE(H.Frame->CheckBox3->isChecked());
  EXPECT_FALSE(H.Frame->CheckBox5->isEnabled()) << "the outline needs contours without parameter curves";

  // A typed cell moves its point with an undo record.
  TZtGridValue Typed(std::string("2,5"));
  // Column 3, row 6 is Z of point 5. The handler is called directly, without opening a cell
  // editor, and the decimal comma in "2,5" must be read as 2.5.
  H.Frame->ZtGrid1->OnEditCell(*H.Frame->ZtGrid1, 3, 6, Typed);
  EXPECT_DOUBLE_EQ(H.Patch->GetPointObject(5)->Z, 2.5);
  EXPECT_TRUE(H.Doc.CanUndo());

  const QImage Image = ShowWidget(H.Host, QSize(320, 640));
  SaveScreen(Image, "gregory_frame");
  const QRect Label(H.Frame->EntityClass->mapTo(&H.Host, QPoint(0, 0)), H.Frame->EntityClass->size());
  EXPECT_GT(PixelsNear(Image, Label, QColor(0, 0, 255), 120), 20);
  const QRect Grid(H.Frame->ZtGrid1->mapTo(&H.Host, QPoint(0, 0)), H.Frame->ZtGrid1->size());
  EXPECT_GT(PixelsNear(Image, Grid, QColor(0, 0, 0), 200), 100);
}

TEST(GregoryFrame, CheckBoxesSetTheFlags) {
  GregoryFrameHost H;
  ASSERT_NE(H.Frame, nullptr);
  H.Frame->CheckBox22->click();
  EXPECT_TRUE(H.Patch->Mirrored());
  // The parameter curves start switched on, so one click turns them off, whereas the click above
  // turns mirroring on.
  H.Frame->CheckBox3->click();
  EXPECT_FALSE(H.Patch->DrawParameters());
}

} // namespace
