#include "model/ui/GUnknownFrame.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <sstream>

#include "foundation/TestSupport.h"
#include "model/GeometryList.h"
#include "support/WidgetScreens.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// An unknown block of three lines, loaded as a file would load it.
TGeoUnknown* AddUnknownBlock(TGeometryList& List) {
  auto Unknown = std::make_unique<TGeoUnknown>();
  Unknown->SetObjectname("TNoSuchThing");
  std::istringstream Block("NumPoints=2\r\n  0.000000   1.000000   2.000000\r\nName=Fairing\r\n\r\n");
  TConsoleLines Console; // the warning is not wanted in the test's output
  Unknown->Load(Block);
  return static_cast<TGeoUnknown*>(List.Add(std::move(Unknown)));
}

} // namespace

TEST(GUnknownFrame, ShowsTheKindAndTheKeptBlock) {
  TGeometryList List;
  TGeoUnknown* Entity = AddUnknownBlock(List);

  QWidget Host;
  auto* Layout = new QVBoxLayout(&Host);
  Layout->setContentsMargins(0, 0, 0, 0);
  auto* Frame = dynamic_cast<TGUnknownFrame*>(Entity->EditFrame(&Host));
  ASSERT_NE(Frame, nullptr);
  EXPECT_EQ(Entity->UnknownFrame(), Frame);
  EXPECT_EQ(Frame->Entity(), Entity);
  Layout->addWidget(Frame);
  Host.resize(320, 200);
  Host.show();
  QApplication::processEvents();

  EXPECT_EQ(Frame->EntityClass->text(), "Unknown Data");
  EXPECT_EQ(Frame->GroupBox1->title(), "Data");
  EXPECT_EQ(Frame->Memo1->toPlainText(),
            "[TNoSuchThing]\nNumPoints=2\n  0.000000   1.000000   2.000000\nName=Fairing");
  EXPECT_TRUE(Frame->Memo1->isReadOnly());
  EXPECT_EQ(Frame->Memo1->lineWrapMode(), QPlainTextEdit::NoWrap);

  const QImage Image = Host.grab().toImage();
  SaveScreen(Image, "gunknown_frame");
  // The kind is written in blue in the top panel.
  const QRect Label(Frame->EntityClass->mapTo(&Host, QPoint(0, 0)), Frame->EntityClass->size());
  EXPECT_GT(PixelsNear(Image, Label, QColor(0, 0, 255), 120), 20);
  // The memo shows four lines of dark text: four bands of at least three rows with dark pixels
  // (descenders may leave a lone row below a line).
  QWidget* Viewport = Frame->Memo1->viewport();
  const QRect Memo(Viewport->mapTo(&Host, QPoint(0, 0)), Viewport->size());
  int Bands = 0;
  int BandRows = 0;
  for (int Y = Memo.top(); Y <= Memo.bottom() + 1; ++Y) {
    const bool Dark = Y <= Memo.bottom() &&
                      PixelsNear(Image, QRect(Memo.left(), Y, Memo.width(), 1), QColor(0, 0, 0), 200) > 0;
    if (Dark) {
      ++BandRows;
      continue;
    }
    if (BandRows >= 3) ++Bands;
    BandRows = 0;
  }
  EXPECT_EQ(Bands, 4);
}

TEST(GUnknownFrame, FrameAndEntityMayDieInEitherOrder) {
  TGeometryList List;
  TGeoUnknown* Entity = AddUnknownBlock(List);
  {
    QWidget Host;
    Entity->EditFrame(&Host);
    ASSERT_NE(Entity->UnknownFrame(), nullptr);
  }
  EXPECT_EQ(Entity->UnknownFrame(), nullptr);

  QWidget Host;
  auto* Frame = dynamic_cast<TGUnknownFrame*>(Entity->EditFrame(&Host));
  ASSERT_NE(Frame, nullptr);
  List.Delete(Entity);
  EXPECT_EQ(Frame->Entity(), nullptr);
  Frame->UpdateFrame(); // reaches no entity
  EXPECT_TRUE(Frame->Memo1->toPlainText().startsWith("[TNoSuchThing]"));
}
