#include "controls/ui/ZtColorPanel.h"
#include "controls/ui/ZtLineStyleCombo.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QVBoxLayout>

#include "foundation/ui/ZtControls.h"
#include "support/WidgetScreens.h"

namespace hulvane {
namespace {

using testing::CountPixelsNear;
using testing::PixelNear;
using testing::SaveScreen;
using testing::ShowWidget;

// The colour dialog's answer for the test's duration.
struct TChooserAnswer {
  // The lambda keeps this, so the object must stay in place until its destructor resets the hook.
  // The hook is shared by all panels, hence the separate scopes below.
  explicit TChooserAnswer(std::optional<TColor> Answer) {
    TZtColorPanel::SetColorChooser([this, Answer](TColor Current, QWidget*) {
      Asked = Current;
      return Answer;
    });
  }
  ~TChooserAnswer() { TZtColorPanel::SetColorChooser(nullptr); }
  // Empty until the chooser runs, so comparing it with a colour also proves that the click reached
  // the chooser.
  std::optional<TColor> Asked;
};

TEST(ColorPanelQt, ShowsItsColourInASunkenFrame) {
  QWidget Host;
  auto* Panel = new TZtColorPanel(&Host);
  Panel->move(10, 10);
  Panel->SetColor(0x0000FF); // red, stored BGR
  const QImage Image = ShowWidget(Host, QSize(41, 41));
  SaveScreen(Image, "color_panel");
  // The frame lies on rows and columns 10 and 30, which leaves 11 to 29, 19 pixels each way, for
  // the colour.
  EXPECT_EQ(CountPixelsNear(Image, QRect(11, 11, 19, 19), QColor(255, 0, 0)), 19 * 19);
  EXPECT_TRUE(PixelNear(Image, QPoint(10, 10), ToQColor(clBtnShadow), 20));
  EXPECT_TRUE(PixelNear(Image, QPoint(30, 30), ToQColor(clBtnHighlight), 20));
  Panel->setEnabled(false);
  const QImage Disabled = ShowWidget(Host, QSize(41, 41));
  EXPECT_EQ(CountPixelsNear(Disabled, QRect(11, 11, 19, 19), QColor(255, 0, 0)), 0);
}

TEST(ColorPanelQt, AClickAsksAndAConfirmedColourFiresOnChange) {
  TZtColorPanel Panel;
  Panel.SetColor(0x00FF00);
  int Changes = 0;
  Panel.OnChange = [&](TZtColorPanel*) { ++Changes; };
  {
    TChooserAnswer Cancelled(std::nullopt);
    QTest::mouseClick(&Panel, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(Cancelled.Asked, 0x00FF00);
    EXPECT_EQ(Panel.Color(), 0x00FF00);
    EXPECT_EQ(Changes, 0) << "a cancelled dialog changes nothing";
  }
  {
    TChooserAnswer Confirmed(0x123456);
    QTest::mouseClick(&Panel, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(Panel.Color(), 0x123456);
    EXPECT_EQ(Changes, 1);
  }
  Panel.SetColor(0x000000);
  EXPECT_EQ(Changes, 1) << "setting in code fires nothing";
}

TEST(LineStyleComboQt, ShowsSampleLinesAndByLayer) {
  QWidget Host;
  auto* L = new QVBoxLayout(&Host);
  L->setContentsMargins(8, 8, 8, 8);
  auto* Combo = new TZtLineStyleComboBox;
  L->addWidget(Combo);
  Combo->SetOptions(PenStyleOption(poByLayer) | PenStyleOption(poVarious));
  Combo->SetSelectedStyle(psDash);
  EXPECT_EQ(Combo->count(), 6);
  EXPECT_EQ(Combo->itemText(0), "By Layer");
  EXPECT_EQ(Combo->currentIndex(), 2);
  const QImage Image = ShowWidget(Host, QSize(180, 40));
  SaveScreen(Image, "line_style_combo");
  // The sample line runs through the middle of the edit part, dashed: dark and light pixels
  // alternate along it.
  const QPoint Origin = Combo->mapTo(&Host, QPoint(0, 0));
  const int Y = Origin.y() + Combo->height() / 2;
  int Dark = 0;
  // Takes the darkest of five rows, so the line may sit up to two pixels off the computed middle.
  // A solid line would fill all 32 pixels of the strip.
  for (int Y0 = Y - 2; Y0 <= Y + 2; ++Y0)
    Dark = std::max(Dark, CountPixelsNear(Image, QRect(Origin.x() + 6, Y0, 32, 1), QColor(0, 0, 0), 90));
  EXPECT_GE(Dark, 12);
  EXPECT_LT(Dark, 32) << "a dash line has gaps";

  int Changes = 0;
  Combo->OnChange = [&](TZtLineStyleComboBox*) { ++Changes; };
  Combo->SetLayerStyle(psDot);
  Combo->setCurrentIndex(0);
  // Qt emits activated only for a user's choice, not for setCurrentIndex, so the test emits it
  // itself. SelectedStyle then yields the layer's psDot, while State still tells that it came from
  // By Layer.
  emit Combo->activated(0);
  EXPECT_EQ(Combo->SelectedStyle(), psDot);
  EXPECT_EQ(Combo->State(), psByLayer);
  EXPECT_EQ(Changes, 1);

  Combo->SetState(psVarious);
  const QImage Various = ShowWidget(Host, QSize(180, 40));
  SaveScreen(Various, "line_style_combo_various");
  EXPECT_TRUE(Combo->Model().ShowsVarious());
}

} // namespace
} // namespace hulvane
