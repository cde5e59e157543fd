/*
 * Checks the two editors of a parametric document: the window that lists the parameters, and the
 * frame that shows a point's coordinates with their formulas. Both are driven through their grids,
 * where row 0 is the header and data starts at row 1. An edit goes from the grid into the
 * document, which recalculates the dependent point and records an undo step, and the tests look at
 * all three. The fixture's point depends on both parameters, so a wrong value or a broken name
 * shows up in its coordinates.
 */
#include "crossnet/entities/ui/ParametersForm.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "model/document/GeometryServer.h"
#include "controls/ui/ZtGrid.h"
#include "crossnet/entities/GCNParameter.h"
#include "crossnet/entities/GCNTopologyPoint.h"
#include "crossnet/entities/ui/CNTopologyPointFrame.h"
#include "foundation/PlatformServices.h"
#include "model/document/GeometryInterface.h"
#include "model/document/UndoManager.h"
#include "support/WidgetScreens.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// A document with two parameters and a point whose X doubles the first, served as the active one.
class ParametersFormTest : public ::testing::Test {
protected:
  ParametersFormTest() {
    RegisterGeometryClass(GeoCNTopologyPointClass());
    RegisterGeometryClass(GeoCNParameterClass());
    Server.SetOnGeometry([this](TGeometryList*& AList) { AList = &Doc; });
    SetParametersFormServer([this] { return &Server; });
    P1 = AddParameter("P1", 3);
    AddParameter("Beam", 4.25);
    auto P = std::make_unique<TGeoCNTopologyPoint>();
    // With P1 = 3 and Beam = 4.25 the point starts at (6, 2.125, 0).
    P->Point().SetDefinitionX("P1*2");
    P->Point().SetDefinitionY("Beam/2");
    P->Point().SetDefinitionZ("0");
    Point = static_cast<TGeoCNTopologyPoint*>(Doc.Add(std::move(P)));
  }
  ~ParametersFormTest() override {
    // The window is deleted before the server is withdrawn and before the fixture's members go,
    // because its callback captures this fixture.
    delete GetParametersForm();
    SetParametersFormServer(nullptr);
  }
  // Name and value are set before the document takes the object over. The returned pointer is for
  // access only and does not own it.
  TGeoCNParameter* AddParameter(const std::string& AName, double AValue) {
    auto P = std::make_unique<TGeoCNParameter>();
    P->SetName(AName);
    P->Parameter().SetValue(AValue);
    return static_cast<TGeoCNParameter*>(Doc.Add(std::move(P)));
  }
  static std::string Text(TZtGrid& AGrid, int ACol, int ARow) { return GridValueText(AGrid.GetCell(ACol, ARow).Value()); }

  TGeometryServer Server;
  TGeometryInterface Doc;
  TGeoCNParameter* P1 = nullptr;
  TGeoCNTopologyPoint* Point = nullptr;
};

TEST_F(ParametersFormTest, ListsTheParametersAndEditsThem) {
  TParametersForm* Form = GetParametersForm();
  ASSERT_EQ(Form, GetParametersForm());
  EXPECT_EQ("Crossnet Parameters", Form->windowTitle().toStdString());
  EXPECT_EQ("ParametersForm", Form->objectName().toStdString());
  TZtGrid& Grid = *Form->ZtGrid1;
  ASSERT_EQ(3, Grid.RowCount());
  EXPECT_EQ("Name", Text(Grid, 0, 0));
  EXPECT_EQ("Value", Text(Grid, 1, 0));
  EXPECT_EQ("P1", Text(Grid, 0, 1));
  EXPECT_EQ("Beam", Text(Grid, 0, 2));
  EXPECT_EQ("4.250", Grid.GetCell(1, 2).ValueAsString());

  // The header row selects nothing; the delete button follows the selection.
  Form->SelectCell(0, 0);
  EXPECT_EQ(nullptr, Form->SelectedParameter());
  EXPECT_FALSE(Form->ToolButton2->isEnabled());
  // With the header selected, a typed 9 must reach no parameter, so P1 stays at 3.
  Form->EditCell(1, 0, "9");
  EXPECT_NEAR(3, P1->Value(), 1e-12);
  Form->SelectCell(1, 1);
  EXPECT_EQ(P1, Form->SelectedParameter());
  EXPECT_TRUE(Form->ToolButton2->isEnabled());

  // A typed value is one undo step and moves the dependent point.
  Doc.UndoManager()->Clear();
  Form->EditCell(1, 1, "2.5");
  EXPECT_NEAR(2.5, P1->Value(), 1e-12);
  EXPECT_EQ(1, Doc.UndoManager()->UndoStack().Count());
  // The formula P1*2 gives 2 * 2.5 = 5, without the point being touched directly.
  EXPECT_NEAR(5, Point->Point().X(), 1e-12);

  // A typed name is a user's rename: a taken one is announced and made unique, and the
  // parameter that had it keeps it (the point's Y still halves it); a free one is kept as typed.
  auto* Selected = Form->SelectedParameter();
  auto& Headless = HeadlessPlatformServices();
  // The message list is held by a shared object, so it is emptied to make the count below cover
  // this rename alone.
  Headless.Messages.clear();
  Form->EditCell(0, 1, "Beam");
  EXPECT_EQ("Beam1", Selected->GetName());
  EXPECT_EQ("Beam1", Selected->Parameter().Name());
  ASSERT_EQ(1u, Headless.Messages.size());
  EXPECT_EQ("Name Beam already exists, name incremented to Beam1", Headless.Messages[0]);
  EXPECT_EQ("Beam1", Text(Grid, 0, 1));
  EXPECT_NE(nullptr, dynamic_cast<TGeoCNParameter*>(Doc.GetObjectByName("Beam")));
  // Y is still 4.25 / 2 = 2.125. Had the formula followed the renamed parameter instead, it would
  // be 2.5 / 2 = 1.25.
  EXPECT_NEAR(4.25 / 2, Point->Point().Y(), 1e-12);
  Form->SelectCell(0, 1);
  Form->EditCell(0, 1, "Draught");
  EXPECT_EQ("Draught", Selected->GetName());
  // Still the one message from the earlier clash: a free name announces nothing.
  EXPECT_EQ(1u, Headless.Messages.size());

  Form->AddClick();
  EXPECT_EQ(4, Grid.RowCount());
  EXPECT_EQ("CNParameter1", Text(Grid, 0, 3));
  // The added parameter is in the last row, so deleting it brings the grid back to three rows and
  // leaves nothing selected.
  Form->SelectCell(0, 3);
  Form->DeleteClick();
  EXPECT_EQ(3, Grid.RowCount());
  EXPECT_EQ(nullptr, Form->SelectedParameter());
  EXPECT_FALSE(Form->ToolButton2->isEnabled());

  const QImage Image = ShowWidget(*Form, QSize(260, 200));
  SaveScreen(Image, "ParametersForm");
  EXPECT_GT(PixelsNear(Image, QRect(0, 0, 260, 200), QColor(0, 0, 0), 200), 40);
}

TEST_F(ParametersFormTest, WithoutADocumentTheWindowDoesNothing) {
  // Replaces the fixture's callback, so the server reports no document although Doc still exists
  // and can be counted at the end.
  Server.SetOnGeometry([](TGeometryList*& AList) { AList = nullptr; });
  TParametersForm* Form = GetParametersForm();
  Form->RefreshGrid();
  EXPECT_EQ(1, Form->ZtGrid1->RowCount());
  Form->AddClick();
  // Only the header is left, so row 1 does not exist. Selecting and deleting there must be
  // harmless.
  Form->SelectCell(0, 1);
  Form->DeleteClick();
  // The two parameters and the point: adding created nothing and deleting removed nothing.
  EXPECT_EQ(3, Doc.Count());
}

TEST_F(ParametersFormTest, ThePointFrameShowsValuesAndKeepsOnlyFormulas) {
  TCNTopologyPointFrame Frame(Point);
  TZtGrid& Grid = *Frame.ZtGrid1;
  EXPECT_EQ("Crossnet Point", Frame.EntityClass->text().toStdString());
  EXPECT_EQ("CNPoint1", Frame.ZtEdit1->text().toStdString());
  // The header and one row each for X, Y and Z. Column 1 holds the calculated value and column 2
  // the formula behind it.
  ASSERT_EQ(4, Grid.RowCount());
  EXPECT_EQ("Value", Text(Grid, 1, 0));
  EXPECT_EQ("Definition", Text(Grid, 2, 0));
  EXPECT_EQ("X", Text(Grid, 0, 1));
  EXPECT_EQ("P1*2", Text(Grid, 2, 1));
  EXPECT_EQ("6.000", Grid.GetCell(1, 1).ValueAsString());

  // A typed value is not kept: the definition and the point stay, and nothing is recorded.
  Doc.UndoManager()->Clear();
  Frame.EditCell(1, 1, "42");
  EXPECT_EQ("6.000", Grid.GetCell(1, 1).ValueAsString());
  EXPECT_EQ("P1*2", Point->Point().DefinitionX());
  EXPECT_NEAR(6, Point->Point().X(), 1e-12);
  EXPECT_EQ(0, Doc.UndoManager()->UndoStack().Count());
  // A refresh reads the point again, which shows that the 42 was not merely hidden by the grid.
  Frame.UpdateFrame();
  EXPECT_EQ("6.000", Grid.GetCell(1, 1).ValueAsString());
  // A typed formula is one undo step and the point follows it.
  Doc.UndoManager()->Clear();
  // Row 3 is Z, so the formula gives 3 + 1 = 4, and the value column follows.
  Frame.EditCell(2, 3, "P1+1");
  EXPECT_EQ(1, Doc.UndoManager()->UndoStack().Count());
  EXPECT_NEAR(4, Point->Point().Z(), 1e-12);
  EXPECT_EQ("4.000", Grid.GetCell(1, 3).ValueAsString());

  const QImage Image = ShowWidget(Frame, QSize(260, 260));
  SaveScreen(Image, "CNTopologyPointFrame");
  EXPECT_GT(PixelsNear(Image, QRect(0, 0, 260, 260), QColor(0, 0, 0), 200), 40);
  Frame.ReleaseObject();
}

} // namespace
