/*
 * Runs the modelling errors window against a small document that the fixture serves through a
 * callback. The window groups its messages under the entity they belong to, so a test finds a
 * message by its text and checks which entity a click on it selects. Changes reach the window in
 * two ways: by geometry messages, which leave the tree alone while an update is open, and by a
 * direct refresh. The window is shared by the whole process, so each test must leave none behind.
 */
#include "crossnet/entities/ui/ErrorsForm.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTreeWidget>

#include "model/document/GeometryServer.h"
#include "crossnet/entities/CNEntityFixtures.h"
#include "crossnet/entities/GCNSurface.h"
#include "crossnet/surface/CNSurface.h"
#include "model/TrackInfo.h"
#include "foundation/Console.h"
#include "support/WidgetScreens.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;


// A document with a surface over two curves that nearly meet, and a message of its own about a
// curve with a place to zoom to, served as the active document.
class ErrorsFormTest : public ::testing::Test {
protected:
  // The console procedure is kept before it is replaced by a silent one, because the console is
  // global and outlives the fixture. The destructor puts it back.
  ErrorsFormTest() : Previous(GlobalConsole->WritelnProc()) {
    GlobalConsole->SetWritelnProc([](const std::string&) {});
    RegisterGeometryClass(GeoCNSurfaceClass());
    RegisterGeometryClass(GeoCNCurveClass());
    // The lambda reads Active on each call, so a test that sets Active to null takes the document
    // away without registering anything again.
    Server.SetOnGeometry([this](TGeometryList*& AList) { AList = Active; });
    SetErrorsFormServer([this] { return &Server; });
    // A ends at (1, 1, 0) and B starts at (1, 1.1, 0), a gap of 0.1 in Y: near enough to be
    // reported, but not joined.
    A = CNEntityAddCurve(Doc, "A", {{0, 0, 0}, {1, 1, 0}});
    CNEntityAddCurve(Doc, "B", {{1, 1.1, 0}, {2, 1, 0}});
    auto S = std::make_unique<TGeoCNSurface>();
    S->SetName("S1");
    S->Surface().Curves().Add(std::string("A"));
    S->Surface().Curves().Add(std::string("B"));
    // The document takes over the object here, and the raw pointer is kept only to reach it later.
    // It must not be deleted.
    Surface = static_cast<TGeoCNSurface*>(Doc.Add(std::move(S)));
    Doc.BeginUpdate({});
    Doc.EndUpdate(false);
    TInfoMessage Near;
    Near.Caption = "Curve end close to C1";
    TMaxMin Box;
    Box.Add(0, 0, 0);
    Box.Add(1, 1, 1);
    Near.SetExtents(Box);
    // The qualified name calls the base class version directly, bypassing any override in the
    // curve class, so exactly this prepared message is recorded on A.
    A->TGeometry::TrackInfo(Near, nullptr);
  }
  ~ErrorsFormTest() override {
    // The window goes first, while the server and document that its callback leads to still exist:
    // members are destroyed only after this body. Deleting null is harmless, so a test may have
    // closed the window already.
    delete ErrorsFormInstance();
    SetErrorsFormServer(nullptr);
    GlobalConsole->SetWritelnProc(Previous);
  }

  // Gives the first item at any depth whose text matches exactly, or null if there is none. The
  // window must exist, since its pointer is used unchecked.
  QTreeWidgetItem* Node(const std::string& AText) {
    TErrorsForm* Form = ErrorsFormInstance();
    for (QTreeWidgetItem* I : Form->TreeView1()->findItems(QString::fromStdString(AText),
                                                            Qt::MatchExactly | Qt::MatchRecursive))
      return I;
    return nullptr;
  }

  TConsoleProcedure Previous;
  TGeometryServer Server;
  TGeometryInterface Doc;
  TGeometryList* Active = &Doc;
  TGeoCNCurve* A = nullptr;
  TGeoCNSurface* Surface = nullptr;
};

TEST_F(ErrorsFormTest, ListsTheMessagesPerEntityAndSelectsWhatIsClicked) {
  TErrorsForm* Form = GetErrorsForm();
  ASSERT_NE(nullptr, Form);
  EXPECT_EQ("Modelling Errors", Form->windowTitle().toStdString());
  QTreeWidget* Tree = Form->TreeView1();
  // One top-level item for the surface and one for curve A. B has no message, so it gets no item.
  ASSERT_EQ(2, Tree->topLevelItemCount());
  QTreeWidgetItem* Topology = Node(TGeoCNSurface::TopologyMessage);
  ASSERT_NE(nullptr, Topology);
  EXPECT_EQ("S1", Topology->parent()->text(0).toStdString());

  const QImage Image = ShowWidget(*Form, QSize(320, 200));
  SaveScreen(Image, "ErrorsForm");
  // Dark text of the four rows on the white tree.
  EXPECT_GT(PixelsNear(Image, QRect(0, 0, 320, 120), QColor(0, 0, 0), 200), 40);

  // The surface's message selects the surface; it has no place, so no zoom.
  Tree->setCurrentItem(Topology);
  EXPECT_TRUE(Surface->Selected());
  EXPECT_FALSE(A->Selected());
  EXPECT_EQ(Topology, Tree->currentItem());
  // Emits the tree's signal by name in place of a real right click. The zoom action's state is
  // read after it, and the menu is hidden again so that it does not stay open.
  QMetaObject::invokeMethod(Tree, "customContextMenuRequested", Q_ARG(QPoint, QPoint(1, 1)));
  EXPECT_FALSE(Form->ZoomAction()->isEnabled());
  Form->PopupMenu1()->hide();
  Tree->setCurrentItem(Node("Curve end close to C1"));
  EXPECT_TRUE(A->Selected());
  QMetaObject::invokeMethod(Tree, "customContextMenuRequested", Q_ARG(QPoint, QPoint(1, 1)));
  EXPECT_TRUE(Form->ZoomAction()->isEnabled());
  Form->PopupMenu1()->hide();
  Form->ZoomToError(); // no view: nothing happens
}

TEST_F(ErrorsFormTest, RebuildsAfterUpdatesAndEmptiesWithoutADocument) {
  TErrorsForm* Form = GetErrorsForm();
  ASSERT_EQ(2, Form->TreeView1()->topLevelItemCount());
  // Corrected by attaching B to A: inside the update the messages do not rebuild the tree, the
  // list change at its end does.
  Doc.BeginUpdate({});
  Doc.ClearInfo(Surface);
  TGeoCNSurfaceUpdate Update;
  Form->GeometryMessage(Update);
  EXPECT_NE(nullptr, Node(TGeoCNSurface::TopologyMessage));
  Doc.EndUpdate(false);
  TGeoListChange Change;
  Form->GeometryMessage(Change);
  EXPECT_EQ(nullptr, Node(TGeoCNSurface::TopologyMessage));
  // What remains is curve A's item, whose message was not cleared.
  EXPECT_EQ(1, Form->TreeView1()->topLevelItemCount());

  Active = nullptr;
  // Changing the pointer sends no message, so the refresh is asked for directly.
  Form->UpdateInfo();
  EXPECT_EQ(0, Form->TreeView1()->topLevelItemCount());
}

TEST_F(ErrorsFormTest, ClosingForgetsTheWindow) {
  TErrorsForm* First = GetErrorsForm();
  ShowWidget(*First, QSize(200, 120));
  First->close();
  // Closing only schedules the deletion, and no event loop is running to carry it out, so the
  // pending delete is delivered by hand. First dangles from here on.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(nullptr, ErrorsFormInstance());
  TErrorsForm* Second = GetErrorsForm();
  ASSERT_NE(nullptr, Second);
  EXPECT_EQ(2, Second->TreeView1()->topLevelItemCount());
}

} // namespace
