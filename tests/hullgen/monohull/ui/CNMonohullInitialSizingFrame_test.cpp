#include "hullgen/monohull/ui/CNMonohullInitialSizingFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <string>
#include <vector>

#include "controls/ui/ZtSpin.h"
#include "controls/ui/ZtGroupBox.h"
#include "controls/ui/ZtParameterGrid.h"
#include "foundation/Console.h"
#include "model/document/GeometryInterface.h"
#include "model/document/UndoManager.h"
#include "script/Parser.h"
#include "support/FrameHost.h"
#include "support/WidgetScreens.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

[[maybe_unused]] ::testing::Environment* const SizingFrameGuiEnvironment =
    ::testing::AddGlobalTestEnvironment(new GuiApplicationEnvironment);

class CNMonohullInitialSizingFrameTest : public ::testing::Test {
protected:
  CNMonohullInitialSizingFrameTest() : Previous(GlobalConsole->WritelnProc()) {
    GlobalConsole->SetWritelnProc([](const std::string&) {});
    RegisterGeometryClass(GeoCNMonohullInitialSizingClass());
    RegisterCNMonohullInitialSizingFrame();
    TCommandInstance Command;
    Command.Parse("cmdCreateTGeoCNMonohullInitialSizing");
    Doc.ExecuteCommand(Command);
    Entity = dynamic_cast<TGeoCNMonohullInitialSizing*>(Doc.GetObject(0));
    if (Entity != nullptr) Frame = dynamic_cast<TCNMonohullInitialSizingFrame*>(Entity->EditFrame(&H.Host));
    if (Frame != nullptr) H.Layout->addWidget(Frame);
  }
  ~CNMonohullInitialSizingFrameTest() override { GlobalConsole->SetWritelnProc(Previous); }

  int Undos() { return Doc.UndoManager()->UndoStack().Count(); }
  const std::vector<double>& Generation() { return Entity->Sizing().GenerationSections(); }
  std::vector<TZtGroupBox*> HullFormGroups() {
    return {Frame->GenerationGroup, Frame->ExtendedGroup,      Frame->Stations[0].Group, Frame->Stations[1].Group,
            Frame->Stations[2].Group, Frame->ViewGroup, Frame->Sequences[0].Group};
  }

  TConsoleProcedure Previous;
  TGeometryInterface Doc;
  TGeoCNMonohullInitialSizing* Entity = nullptr;
  FrameHost H;
  TCNMonohullInitialSizingFrame* Frame = nullptr;
};

TEST_F(CNMonohullInitialSizingFrameTest, AtTheOutlineLevelTheEndsAreChosenAndTheHullGroupsAreShut) {
  ASSERT_NE(nullptr, Frame);
  EXPECT_EQ("Crossnet Monohull Initial Sizing", Frame->Header->text());
  EXPECT_TRUE(Frame->Levels[1]->isChecked());
  for (QCheckBox* B : {Frame->GenerateCurves, Frame->ForeEnd, Frame->AftEnd}) {
    EXPECT_TRUE(B->isChecked()) << B->text().toStdString();
    EXPECT_TRUE(B->isEnabled()) << B->text().toStdString();
  }
  for (TZtGroupBox* G : HullFormGroups()) {
    EXPECT_FALSE(G->isEnabled()) << G->objectName().toStdString();
    EXPECT_EQ(gsCollapsed, G->State()) << G->objectName().toStdString();
  }
  EXPECT_EQ(46, Frame->ParameterGrid->ParameterCount());
  // Without the fore end the list loses the bow's nine parameters; one undo step.
  const int Before = Undos();
  QTest::mouseClick(Frame->ForeEnd, Qt::LeftButton);
  EXPECT_FALSE(Entity->Sizing().Options().EndOptions().Contains(eoForeEnd));
  EXPECT_TRUE(Entity->Sizing().Options().EndOptions().Contains(eoAftEnd));
  EXPECT_EQ(Before + 1, Undos());
  EXPECT_EQ(37, Frame->ParameterGrid->ParameterCount());
  QTest::mouseClick(Frame->ForeEnd, Qt::LeftButton);
  EXPECT_EQ(46, Frame->ParameterGrid->ParameterCount());

  // The basic level: the three boxes unticked and disabled, the list of the sizing alone.
  QTest::mouseClick(Frame->Levels[0], Qt::LeftButton);
  EXPECT_EQ(soBasicDimensions, Entity->Sizing().Options().Output());
  EXPECT_EQ(24, Frame->ParameterGrid->ParameterCount());
  for (QCheckBox* B : {Frame->GenerateCurves, Frame->ForeEnd, Frame->AftEnd}) {
    EXPECT_FALSE(B->isChecked());
    EXPECT_FALSE(B->isEnabled());
  }
  QTest::mouseClick(Frame->Levels[1], Qt::LeftButton);

  const QImage Image = ShowWidget(H.Host, QSize(440, 1000));
  SaveScreen(Image, "monohull_initial_sizing_frame_outline");
  EXPECT_GT(PixelsNear(Image, H.Area(Frame->Header), QColor(0, 0, 255), 120), 20);
  EXPECT_GT(PixelsNear(Image, H.Area(Frame->ParameterGrid), QColor(0, 0, 0), 200), 40);
}

TEST_F(CNMonohullInitialSizingFrameTest, AtTheHullFormLevelTheStationsAndSequencesAreEdited) {
  ASSERT_NE(nullptr, Frame);
  QTest::mouseClick(Frame->Levels[2], Qt::LeftButton);
  ASSERT_EQ(soHullForm, Entity->Sizing().Options().Output());
  for (QCheckBox* B : {Frame->GenerateCurves, Frame->ForeEnd, Frame->AftEnd}) {
    EXPECT_TRUE(B->isChecked());
    EXPECT_FALSE(B->isEnabled());
  }
  for (TZtGroupBox* G : HullFormGroups()) EXPECT_TRUE(G->isEnabled()) << G->objectName().toStdString();
  EXPECT_EQ(12, Frame->GenerationGrid->rowCount());

  // Every edit below regenerates the hull; lofted through every tenth of its hundred sections it
  // takes a tenth of the time, and the frame's edits are the same. The sizing's own generation
  // sections are kept: a hull made from three of them missed its curve, and the searches for a
  // closer one made each edit cost five to fifteen times as much.
  std::vector<double> Sparse;
  for (size_t I = 0; I < Entity->Sizing().Sections().size(); I += 10) Sparse.push_back(Entity->Sizing().Sections()[I]);
  ASSERT_GE(Sparse.size(), 5u);
  Entity->Sizing().SetStationList(0, Sparse);
  Frame->UpdateFrame();
  const std::vector<double> Initial = Generation();
  ASSERT_EQ(12u, Initial.size());
  const int Before = Undos();
  // After the last, before the first, between two.
  const int Last = static_cast<int>(Initial.size()) - 1;
  const struct {
    int Row;
    QToolButton* Button;
    double Added;
  } Cases[] = {{Last, Frame->InsertAfter, Initial[Last] + 1},
               {0, Frame->InsertBefore, Initial[0] - 1},
               {6, Frame->InsertAfter, (Initial[5] + Initial[6]) / 2}};
  int Steps = 0;
  for (const auto& C : Cases) {
    Frame->GenerationGrid->setCurrentCell(C.Row, 1);
    ASSERT_TRUE(C.Button->isEnabled());
    QTest::mouseClick(C.Button, Qt::LeftButton);
    ++Steps;
    const std::vector<double>& V = Generation();
    EXPECT_NE(V.end(), std::find(V.begin(), V.end(), C.Added)) << C.Added;
    EXPECT_TRUE(std::is_sorted(V.begin(), V.end()));
  }
  std::vector<double> Expected = Initial;
  for (const auto& C : Cases) Expected.push_back(C.Added);
  std::sort(Expected.begin(), Expected.end());
  EXPECT_EQ(Expected, Generation());
  EXPECT_EQ(Before + Steps, Undos());

  // Deleting waterlines follows the waterline list, whatever the section list has selected.
  const std::vector<double> Sections = Entity->Sizing().Sections();
  const std::vector<double> Waterlines = Entity->Sizing().Waterlines();
  ASSERT_GE(Waterlines.size(), 3u);
  Frame->Stations[0].List->item(0)->setSelected(true);
  Frame->Stations[1].List->item(1)->setSelected(true);
  Frame->Stations[1].List->item(2)->setSelected(true);
  ASSERT_TRUE(Frame->Stations[1].Delete->isEnabled());
  QTest::mouseClick(Frame->Stations[1].Delete, Qt::LeftButton);
  EXPECT_EQ(Sections, Entity->Sizing().Sections());
  Expected = Waterlines;
  Expected.erase(Expected.begin() + 1, Expected.begin() + 3);
  EXPECT_EQ(Expected, Entity->Sizing().Waterlines());
  EXPECT_EQ(static_cast<int>(Expected.size()), Frame->Stations[1].List->count());

  // "Add" offers the range of the sizing's hull: a step of 1 alone fills the buttocks from the
  // centreline out to the hull's widest (the flared deck), rounded to the step and one step beyond.
  QTimer::singleShot(0, [] {
    auto Answer = [] {
      QWidget* Dialog = QApplication::activeModalWidget();
      if (Dialog == nullptr) return false;
      Dialog->findChild<TZtEdit*>("Edit3")->setText("1");
      Dialog->findChild<QPushButton*>("Button1")->click();
      return true;
    };
    if (!Answer()) QTimer::singleShot(50, [Answer] { Answer(); });
  });
  const double Widest = Entity->BoundsBox().MaxY;
  QTest::mouseClick(Frame->Stations[2].Add, Qt::LeftButton);
  const std::vector<double>& Buttocks = Entity->Sizing().Buttocks();
  ASSERT_FALSE(Buttocks.empty());
  EXPECT_EQ(std::round(Widest) + 1, Buttocks.back());
  EXPECT_GT(Buttocks.back(), Entity->Sizing().Breadth() / 2 - 1);

  // "Tangent Ribbons" and "Edge Tangents" are one option.
  QTest::mouseClick(Frame->Extended[7], Qt::LeftButton);
  EXPECT_TRUE(Entity->ExtendedViewOptions().Contains(doSurfaceTangents));
  EXPECT_TRUE(Frame->Extended[3]->isChecked());
  QTest::mouseClick(Frame->Extended[3], Qt::LeftButton);
  EXPECT_FALSE(Frame->Extended[7]->isChecked());

  // Separate ends: the aft sequence is shown below the forward one.
  EXPECT_TRUE(Frame->Sequences[1].Group->isHidden());
  Frame->Sequences[0].Group->SetState(gsExpanded);
  QTest::mouseClick(Frame->Sequences[0].Separate, Qt::LeftButton);
  ASSERT_NE(nullptr, Entity->Sizing().FormGenerator());
  EXPECT_TRUE(Entity->Sizing().FormGenerator()->SeparateLoftSequences());
  EXPECT_EQ("Forward End Lofting Sequence", Frame->Sequences[0].Group->Caption());
  EXPECT_FALSE(Frame->Sequences[1].Group->isHidden());
  QTest::mouseClick(Frame->Sequences[1].Stage1Planes[1], Qt::LeftButton);
  EXPECT_EQ(lpY, Entity->Sizing().FormGenerator()->AftLoftSequence().Stage1().Plane());
  EXPECT_EQ("Waterlines", Frame->Sequences[1].Stage2Planes[1]->text().toStdString());

  // The level dropped to the outline and raised again: the stations and the sequences stay with
  // the sizing while the generator is gone, and the new generator lofts with them.
  const std::vector<double> Kept = Generation();
  QTest::mouseClick(Frame->Levels[1], Qt::LeftButton);
  Entity->Sizing().Update();
  EXPECT_EQ(nullptr, Entity->Sizing().FormGenerator());
  QTest::mouseClick(Frame->Levels[2], Qt::LeftButton);
  Entity->Sizing().Update();
  ASSERT_NE(nullptr, Entity->Sizing().FormGenerator());
  EXPECT_TRUE(Entity->Sizing().FormGenerator()->SeparateLoftSequences());
  EXPECT_EQ(lpY, Entity->Sizing().FormGenerator()->AftLoftSequence().Stage1().Plane());
  EXPECT_EQ(Kept, Generation());
  EXPECT_FALSE(Frame->Sequences[1].Group->isHidden());

  ShowWidget(H.Host, QSize(440, 1400));
  Frame->ParametersGroup->SetState(gsCollapsed);
  Frame->GenerationGroup->SetState(gsExpanded);
  Frame->Stations[1].Group->SetState(gsExpanded);
  Frame->Sequences[0].Group->SetState(gsExpanded);
  Frame->Sequences[1].Group->SetState(gsExpanded);
  const QImage Image = ShowWidget(H.Host, QSize(440, 1400));
  SaveScreen(Image, "monohull_initial_sizing_frame_hull_form");
  EXPECT_GT(PixelsNear(Image, H.Area(Frame->GenerationGrid), QColor(0, 0, 0), 200), 40);
  EXPECT_GT(PixelsNear(Image, H.Area(Frame->Sequences[1].Stage1), QColor(0, 0, 0), 200), 20);
  EXPECT_GE(Frame->Sequences[1].Group->y(), Frame->Sequences[0].Group->y() + Frame->Sequences[0].Group->height() - 4);
}

} // namespace
