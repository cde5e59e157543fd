// A user exports a pontoon of panels as a panel model deck: the pontoon picked among a pontoon
// and a sheer line, the export command opens the model window on the pontoon alone, which the
// user looks at and closes with its Close button.
#include "app/ui/MainActions.h"
#include "app/ui/MainForm.h"
#include "app/ui/ShellDriving.h"
#include "app/ui/ShellJourney.h"
#include "app/ui/Viewform.h"
#include "controls/ui/ZtSpin.h"
#include "entities/curves/GeoPline.h"
#include "entities/curves/GeoPGonlist.h"
#include "exchange/ship/AQWA.h"
#include "exchange/ship/ui/AQWADlg.h"
#include "kernel/PolygonList.h"
#include "model/document/GeometryInterface.h"
#include "support/WidgetScreens.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QTimer>
#include <QToolBar>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace hulvane::testing {
namespace aqwa_export_journey {

void AddQuad(TPolygonList& AList, const std::vector<TMVector>& P) {
  auto Face = std::make_unique<TPolygon>(ptQuad);
  Face->New(ptQuad);
  for (int I = 0; I < 4; ++I) {
    Face->GetPoint(I)->X = P[static_cast<size_t>(I)].X;
    Face->GetPoint(I)->Y = P[static_cast<size_t>(I)].Y;
    Face->GetPoint(I)->Z = P[static_cast<size_t>(I)].Z;
  }
  AList.Add(std::move(Face));
}

// A closed box 8 x 4 x 2 of six faces, normals outwards, and a line beside it.
void WritePontoonAndSheer(const std::string& APath) {
  TGeometryInterface Doc;
  auto Pontoon = std::make_unique<TGeoPGonlist>();
  TPolygonList& L = Pontoon->PolygonList();
  const double X = 8, Y = 4, Z = 2;
  AddQuad(L, {{0, 0, 0}, {0, Y, 0}, {X, Y, 0}, {X, 0, 0}});
  AddQuad(L, {{0, 0, Z}, {X, 0, Z}, {X, Y, Z}, {0, Y, Z}});
  AddQuad(L, {{0, 0, 0}, {X, 0, 0}, {X, 0, Z}, {0, 0, Z}});
  AddQuad(L, {{0, Y, 0}, {0, Y, Z}, {X, Y, Z}, {X, Y, 0}});
  AddQuad(L, {{0, 0, 0}, {0, 0, Z}, {0, Y, Z}, {0, Y, 0}});
  AddQuad(L, {{X, 0, 0}, {X, Y, 0}, {X, Y, Z}, {X, 0, Z}});
  Pontoon->SetName("Pontoon");
  Doc.Add(std::move(Pontoon));
  auto Sheer = std::make_unique<TGeoPline>();
  for (const TMVector& P : {TMVector{0, 6, 2}, {4, 6.5, 2.2}, {8, 6, 2.5}}) Sheer->Polyline().Add(P);
  Sheer->SetName("Sheer");
  Doc.Add(std::move(Sheer));
  Doc.SaveToFile(APath);
}

TEST(AqwaExportJourney, TheModelWindowOpensOnTheSelectedPolygonListOnly) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_aqwa_export_journey");
  const std::string File = (Shell.Folder / "pontoon.geo").string();
  WritePontoonAndSheer(File);
  TMainForm Main;
  TViewform* Form = StartShell(Main, File);
  ASSERT_NE(Form, nullptr);
  ASSERT_EQ(Form->Document().Count(), 2);
  QAction* Export = Main.Actions()->Action("ExportAqwaDatAction");
  ASSERT_NE(Export, nullptr);

  // The program keeps the panel model entries out of its menus and ribbon; the command behind
  // File ▸ Export ▸ AQWA DAT File... is run as that entry would run it.
  Main.Actions()->UpdateActions();
  EXPECT_FALSE(Export->isVisible());
  PressKey(Main, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(Form->Document().NumSelected(), 2);
  // Select None, then the pontoon picked in the Entities list.
  PressKey(Main, Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(Form->Document().NumSelected(), 0);
  ASSERT_TRUE(SelectInEntitiesList({"Pontoon"}));
  ASSERT_EQ(Form->Document().NumSelected(), 1);
  ASSERT_TRUE(Form->Document().GetObject(0)->Selected());

  bool Looked = false;
  TModalAnswers Answers;
  Answers.Then([&](QWidget& ADialog) {
    auto* Model = dynamic_cast<TAQWAForm*>(&ADialog);
    if (Model == nullptr) {
      ADD_FAILURE() << "not the model window: " << ADialog.windowTitle().toStdString();
      QTest::keyClick(&ADialog, Qt::Key_Escape);
      return;
    }
    QTest::qWait(300);
    // One structure of the pontoon's six faces, measured over its box.
    EXPECT_FALSE(Model->StructureList->isVisible());
    ASSERT_NE(Model->Structure(), nullptr);
    EXPECT_EQ(Model->Structure()->Elements().Count() - (Model->Structure()->PointMass() != nullptr ? 1 : 0), 6);
    EXPECT_NEAR(Model->LengthEdit->Value(), 8, 1e-6);
    EXPECT_NEAR(Model->BreadthEdit->Value(), 4, 1e-6);
    EXPECT_FALSE(Model->OpenAction->isVisible());
    SaveScreen(ADialog.grab().toImage(), "aqwa_export_journey_window");
    Looked = true;
    QWidget* Close = Model->ToolBar->widgetForAction(Model->CloseAction);
    if (Close != nullptr && Close->isVisible()) QTest::mouseClick(Close, Qt::LeftButton);
    else Model->CloseAction->trigger();
  });
  QTimer::singleShot(0, &Main, [&Main] { Main.RunCommand("Objects.ExportAqwaDAT", false); });
  ASSERT_TRUE(QTest::qWaitFor([&] { return Answers.AllUsed() && QApplication::activeModalWidget() == nullptr; }, 15000));
  QTest::qWait(200);
  EXPECT_TRUE(Looked);
  ASSERT_EQ(Answers.Seen.size(), 1u);
  EXPECT_EQ(Answers.Seen[0].Title, "AQWA DAT");
  // The window changes nothing in the document.
  EXPECT_EQ(Form->Document().Count(), 2);
  SaveScreen(Main.grab().toImage(), "aqwa_export_journey_main_window");
}

} // namespace aqwa_export_journey
} // namespace hulvane::testing
