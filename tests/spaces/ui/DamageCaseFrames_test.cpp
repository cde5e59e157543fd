// The damage case creator's panel and the damage case's panel, driven by mouse and keys on their
// widgets over a document of a barge's compartments, and the space contents window with its
// records; each shown at its size and saved as a picture.
#include "spaces/ui/DamageCaseFrames.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <memory>
#include <string>

#include "controls/ui/ZtGrid.h"
#include "controls/ui/ZtGridEditors.h"
#include "entities/curves/CurveEntities.h"
#include "entities/curves/GeoBox.h"
#include "entities/curves/GeoPlane.h"
#include "kernel/Box.h"
#include "model/document/GeometryInterface.h"
#include "spaces/GeoDamageCase.h"
#include "spaces/GeoMaterials.h"
#include "spaces/GeoSpaceArrangement.h"
#include "spaces/ui/SpaceContentsForms.h"
#include "support/FakeOpenGLView.h"
#include "support/WidgetScreens.h"

namespace hulvane {
namespace damage_case_frames_test {

using namespace hulvane::testing;

// The first key goes to the grid, which opens the cell's editor; the text is then typed over
// whatever that key left there, so "80" ends as 80 and not 880. Return commits it. A cell that
// does not start editing gets the one key only. AText must not be empty, as its first character is
// read.
void TypeIntoCell(TZtGrid& AGrid, int32_t ACol, int32_t ARow, const QString& AText) {
  const TZtPixelRect R = AGrid.CellRect(ACol, ARow);
  QTest::mouseClick(AGrid.viewport(), Qt::LeftButton, {}, QPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2));
  QTest::qWait(20);
  QTest::keyClick(&AGrid, AText.at(0).toLatin1());
  if (AGrid.Editing()) {
    AGrid.InplaceEdit().selectAll();
    QTest::keyClicks(&AGrid.InplaceEdit(), AText);
    QTest::keyClick(&AGrid.InplaceEdit(), Qt::Key_Return);
  }
  QTest::qWait(30);
}

std::string CellText(TZtGrid& AGrid, int32_t ACol, int32_t ARow) { return GridValueText(AGrid.GetCell(ACol, ARow).Value()); }

class DamageCaseFramesTest : public ::testing::Test {
protected:
  DamageCaseFramesTest() {
    // The static initialiser runs once in the process, so the classes and frames are registered a
    // single time although the fixture is built anew for each test.
    static const bool Registered = [] {
      RegisterCurveEntityClasses();
      RegisterSpaceContentsClasses();
      RegisterDamageCaseFrames();
      return true;
    }();
    (void)Registered;
    Doc.SetWindow(&View);
    // A box is written as three upper limits and then three lower ones: Hold runs from 6 to 12 in
    // X, -4 to 4 in Y and 0 to 3 in Z.
    AddSpace("Hold", {12, 4, 3, 6, -4, 0});
    AddSpace("WingTank", {16, 4, 2.5, 12, 1, 0.5});
    AddSpace("Void", {20, 4, 3, 16, -4, 0});
    Doc.Add(std::make_unique<TGeoPlane>());
  }
  // View is declared after Doc and is destroyed first, so the document must let go of its editors
  // and its window here, while the view still exists.
  ~DamageCaseFramesTest() override {
    Doc.SetEditObject(nullptr);
    Doc.FreeEditors();
    Doc.SetWindow(nullptr);
  }
  void AddSpace(const char* AName, const TMaxMin& ABox) {
    auto Box = std::make_unique<TGeoBox>();
    Box->Box().SetSize(ABox);
    Box->SetName(AName);
    Doc.Add(std::move(Box));
  }
  int Cases() {
    int N = 0;
    for (int I = 0; I < Doc.Count(); ++I) N += dynamic_cast<TGeoDamageCase*>(Doc.GetObject(I)) != nullptr;
    return N;
  }
  // The Add button's menu, opened by a click, and its item of that caption chosen.
  void AddFromMenu(TDamageSpaceSelectFrame& AFrame, const QString& ACaption, QStringList* ACaptions = nullptr) {
    // The choice is queued before the click, because the click may not return while the menu is
    // open. The lambda holds AFrame by reference and the caller's list by pointer; the wait of 200
    // ms at the end keeps both alive past the 50 ms timer.
    QTimer::singleShot(50, [&AFrame, ACaption, ACaptions] {
      QMenu* Menu = AFrame.AddMenu;
      if (ACaptions != nullptr)
        for (QAction* A : Menu->actions()) ACaptions->append(A->text());
      for (QAction* A : Menu->actions())
        if (A->text() == ACaption) {
          const QRect R = Menu->actionGeometry(A);
          QTest::mouseClick(Menu, Qt::LeftButton, {}, R.center());
          return;
        }
      // Without a matching item the menu is closed, or it would stay open and hold up the test.
      Menu->close();
    });
    QTest::mouseClick(AFrame.AddButton, Qt::LeftButton);
    QTest::qWait(200);
  }

  TGeometryInterface Doc;
  FakeOpenGLView View;
};

TEST_F(DamageCaseFramesTest, TheCreatorPanelPicksSpacesAndMakesOneCase) {
  Doc.Command("cmdCreateDamageCase");
  auto* Creator = dynamic_cast<TGeoDamageCaseCreator*>(View.EditorInterface());
  ASSERT_NE(Creator, nullptr);
  // The panel is made without a parent, so the test owns it and deletes it at the end.
  auto* Frame = dynamic_cast<TDamageSpaceSelectFrame*>(Creator->EditFrame(nullptr));
  ASSERT_NE(Frame, nullptr);
  ShowWidget(*Frame, QSize(260, 330));
  EXPECT_FALSE(Frame->CreateButton->isEnabled()) << "nothing picked yet";
  QStringList Offered;
  AddFromMenu(*Frame, "WingTank", &Offered);
  EXPECT_FALSE(Offered.contains("Plane1")) << "a plane is no space";
  EXPECT_TRUE(Offered.contains("Hold"));
  AddFromMenu(*Frame, "Void");
  AddFromMenu(*Frame, "Hold");
  ASSERT_EQ(Frame->SpaceList->count(), 3);
  EXPECT_TRUE(Frame->CreateButton->isEnabled());
  // Void taken out again and put back last.
  QTest::mouseClick(Frame->SpaceList->viewport(), Qt::LeftButton, {}, Frame->SpaceList->visualItemRect(Frame->SpaceList->item(1)).center());
  EXPECT_TRUE(Frame->RemoveButton->isEnabled());
  // Row 1 of WingTank, Void, Hold is the void. Its removal leaves no row chosen, so the button
  // goes off again. Picked once more, the void joins the end, and the case must keep the order
  // WingTank, Hold, Void.
  QTest::mouseClick(Frame->RemoveButton, Qt::LeftButton);
  EXPECT_EQ(Frame->SpaceList->count(), 2);
  EXPECT_FALSE(Frame->RemoveButton->isEnabled());
  AddFromMenu(*Frame, "Void");
  SaveScreen(Frame->grab().toImage(), "damage_space_select_frame");
  QTest::mouseClick(Frame->CreateButton, Qt::LeftButton);
  QTest::qWait(30);
  EXPECT_EQ(Cases(), 1);
  auto* Case = dynamic_cast<TGeoDamageCase*>(Doc.GetObjectByName("DamageCase1"));
  ASSERT_NE(Case, nullptr);
  ASSERT_EQ(Case->Spaces().Count(), 3);
  EXPECT_EQ(Case->Spaces().GetSpace(0)->Name(), "WingTank");
  EXPECT_EQ(Case->Spaces().GetSpace(1)->Name(), "Hold");
  EXPECT_EQ(Case->Spaces().GetSpace(2)->Name(), "Void");
  EXPECT_TRUE(Case->Selected());
  delete Frame;
}

TEST_F(DamageCaseFramesTest, CancelOnTheCreatorPanelMakesNothing) {
  Doc.Command("cmdCreateDamageCase");
  auto* Creator = dynamic_cast<TGeoDamageCaseCreator*>(View.EditorInterface());
  ASSERT_NE(Creator, nullptr);
  auto* Frame = dynamic_cast<TDamageSpaceSelectFrame*>(Creator->EditFrame(nullptr));
  ASSERT_NE(Frame, nullptr);
  ShowWidget(*Frame, QSize(260, 330));
  AddFromMenu(*Frame, "Hold");
  QTest::mouseClick(Frame->CancelButton, Qt::LeftButton);
  EXPECT_TRUE(Creator->FinishedWithMe());
  EXPECT_EQ(Cases(), 0);
  delete Frame;
}

TEST_F(DamageCaseFramesTest, TheCasePanelEditsPermeabilitiesAndAddsTheSelection) {
  TGeoMaterials::Materials(Doc);
  TGeoSpaceArrangement* Arrangement = TGeoSpaceArrangement::SpaceArrangement(Doc);
  // Only Hold gets a record in the arrangement. Its 60 shows in the grid until a value is typed
  // over it; the 80 then counts as an override and turns bold, while WingTank's 70 stays plain.
  Arrangement->Add(Doc.GetObjectByName("Hold"))->SetDamagePermeability(60);
  auto* Case = static_cast<TGeoDamageCase*>(Doc.Add(std::make_unique<TGeoDamageCase>()));
  Case->Add("Hold");
  Case->Add("WingTank");
  auto* Frame = dynamic_cast<TDamageCaseFrame*>(Case->EditFrame(nullptr));
  ASSERT_NE(Frame, nullptr);
  ShowWidget(*Frame, QSize(260, 360));
  TZtGrid& Grid = *Frame->Grid;
  // Row 0 is the heading, so row N stands for space N - 1: three rows for two spaces, four once
  // the void has joined.
  ASSERT_EQ(Grid.RowCount(), 3);
  EXPECT_EQ(CellText(Grid, 1, 1), "60");
  TypeIntoCell(Grid, 1, 1, "80");
  EXPECT_EQ(Case->Spaces().GetSpace(0)->Permeability(), 80);
  EXPECT_TRUE(Case->Spaces().GetSpace(0)->OverridePermeability());
  // FontStyle is a set of bits, one per style, so bold is tested by its own bit and other styles
  // do not matter.
  EXPECT_NE(Grid.GetCell(1, 1).FontStyle() & (1u << fsBold), 0u);
  TypeIntoCell(Grid, 1, 2, "70");
  EXPECT_EQ(Case->Spaces().GetSpace(1)->Permeability(), 70);
  EXPECT_EQ(Grid.GetCell(1, 2).FontStyle(), 0);
  // The void, selected in the document, joins by "Add Selected".
  Doc.SelectNone();
  Doc.GetObjectByName("Void")->SetSelected(true);
  QTest::mouseClick(Frame->AddSelectedButton, Qt::LeftButton);
  QTest::qWait(30);
  ASSERT_EQ(Case->Spaces().Count(), 3);
  Frame->UpdateFrame();
  EXPECT_EQ(Grid.RowCount(), 4);
  QImage Picture = Frame->grab().toImage();
  SaveScreen(Picture, "damage_case_frame");
  // A space row chosen enables the delete button, which takes that space out.
  const TZtPixelRect R = Grid.CellRect(0, 2);
  QTest::mouseClick(Grid.viewport(), Qt::LeftButton, {}, QPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2));
  EXPECT_TRUE(Frame->DeleteButton->isEnabled());
  QTest::mouseClick(Frame->DeleteButton, Qt::LeftButton);
  ASSERT_EQ(Case->Spaces().Count(), 2);
  EXPECT_EQ(Case->Spaces().GetSpace(1)->Name(), "Void");
  delete Frame;
}

TEST_F(DamageCaseFramesTest, TheSpaceContentsWindowEditsTheArrangementInPlace) {
  TGeoMaterials::Materials(Doc);
  TGeoSpaceArrangement* Arrangement = TGeoSpaceArrangement::SpaceArrangement(Doc);
  TSpaceArrangementForm Form;
  Form.LoadObject(*Arrangement);
  ShowWidget(Form, QSize(806, 350));
  TZtGrid& Grid = *Form.Grid;
  // An empty arrangement shows the heading and one row with a prompt. A name typed there makes a
  // record and a further row opens below it, which is why row 2 can be typed into next.
  ASSERT_EQ(Grid.RowCount(), 2);
  EXPECT_EQ(CellText(Grid, 0, 1), "Space Name...");
  TypeIntoCell(Grid, 0, 1, "Hold");
  TypeIntoCell(Grid, 0, 2, "WingTank");
  ASSERT_EQ(Arrangement->Count(), 2);
  TypeIntoCell(Grid, 1, 1, "FW");
  TypeIntoCell(Grid, 3, 1, "97.5");
  TypeIntoCell(Grid, 2, 2, "0.85");
  TypeIntoCell(Grid, 4, 2, "Fuel");
  EXPECT_EQ(Arrangement->GetSpaceInformation(0)->Contents(), "FW");
  EXPECT_EQ(Arrangement->GetSpaceInformation(0)->DamagePermeability(), 97.5);
  EXPECT_DOUBLE_EQ(Arrangement->GetSpaceInformation(1)->ContentsSpecificGravity(), 0.85);
  EXPECT_EQ(Arrangement->GetSpaceInformation(1)->Description(), "Fuel");
  // Nothing was typed into this cell; it must read 1.0 for the row whose contents are FW.
  EXPECT_DOUBLE_EQ(GridValueToDouble(Grid.GetCell(2, 1).Value()), 1.0);
  SaveScreen(Form.grab().toImage(), "space_arrangement_window");
  QTest::mouseClick(Form.CloseButton, Qt::LeftButton);
  EXPECT_FALSE(Form.isVisible());
}

TEST_F(DamageCaseFramesTest, TheMaterialWindowWorksOnACopyUntilOk) {
  TGeoMaterials* Library = TGeoMaterials::Materials(Doc);
  TMaterialsForm Form;
  Form.LoadObject(*Library);
  ShowWidget(Form, QSize(806, 350));
  TZtGrid& Grid = *Form.Grid;
  // Twelve rows are the heading, ten materials and one row beyond them.
  ASSERT_EQ(Grid.RowCount(), 12);
  // The typed 1.01 is stored as a density of 1.01 x 1000 = 1010, in the form's copy alone.
  TypeIntoCell(Grid, 2, 1, "1.01");
  EXPECT_EQ(Library->GetMaterial(0)->Density(), 1000) << "the document's library waits for OK";
  EXPECT_DOUBLE_EQ(Form.WorkingCopy().GetMaterial(0)->Density(), 1010);
  EXPECT_DOUBLE_EQ(GridValueToDouble(Grid.GetCell(3, 1).Value()), 1.01);
  // Rows 2 and 3 selected and deleted with the Del key.
  const TZtPixelRect A = Grid.CellRect(0, 2), B = Grid.CellRect(0, 3);
  const QPoint From((A.Left + A.Right) / 2, (A.Top + A.Bottom) / 2), To((B.Left + B.Right) / 2, (B.Top + B.Bottom) / 2);
  QTest::mousePress(Grid.viewport(), Qt::LeftButton, {}, From);
  // The move event is built by hand to say that the left button is held down, which makes it a
  // drag across rows. A move names no button that changed, hence NoButton.
  QMouseEvent Move(QEvent::MouseMove, QPointF(To), Grid.viewport()->mapToGlobal(QPointF(To)), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(Grid.viewport(), &Move);
  QTest::mouseRelease(Grid.viewport(), Qt::LeftButton, {}, To);
  EXPECT_EQ(Grid.SelectedRange().Top, 2);
  EXPECT_EQ(Grid.SelectedRange().Bottom, 3);
  // Rows 2 and 3 are materials 1 and 2, so ten become eight. Reset then brings the copy back to
  // ten.
  QTest::keyClick(&Form, Qt::Key_Delete);
  EXPECT_EQ(Form.WorkingCopy().Count(), 8);
  QTest::mouseClick(Form.ResetButton, Qt::LeftButton);
  EXPECT_EQ(Form.WorkingCopy().Count(), 10);
  TypeIntoCell(Grid, 5, 1, "Drinking water");
  // OK writes the working copy to the document's library; until then the typed description exists
  // only in the form.
  QTest::mouseClick(Form.OkButton, Qt::LeftButton);
  EXPECT_EQ(Library->GetMaterial(0)->Description(), "Drinking water");
}

} // namespace damage_case_frames_test
} // namespace hulvane
