/*
 * Tests the panel on which curves are picked for a surface, a loft or another creator derived from
 * TGeoCNCurveSelector. Make selects named curves and starts a creator, which takes the selection
 * as its first picks, and MakeFrame puts the panel into a host widget. Picks then change through
 * the popup, the Remove and Cancel buttons or the creator itself, and the list and the Create
 * button have to follow. The creator supplies the texts and the least number of picks, so one
 * panel serves all of them. The order of the picks matters, as it becomes the order of the curves
 * in the finished surface.
 */
#include "crossnet/entities/ui/CNCurveSelectFrame.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "crossnet/entities/CNEntityFixtures.h"
#include "crossnet/entities/GCNSurface.h"
#include "entities/curves/GeoPline.h"
#include "model/document/GeometryInterface.h"
#include "support/FrameHost.h"
#include "support/WidgetScreens.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// Registered while globals are initialised, before the tests run. GoogleTest keeps and deletes the
// environment.
[[maybe_unused]] ::testing::Environment* const CNCurveSelectGuiEnvironment =
    ::testing::AddGlobalTestEnvironment(new GuiApplicationEnvironment);

// A creator of another library derives from the same base and brings its own title, button and
// pick count (as the hull generator's creator does).
class CNStandInGeneratorCreator : public TGeoCNCurveSelector {
public:
  using TGeoCNCurveSelector::TGeoCNCurveSelector;
  // Builds nothing, which is enough here: the test looks at texts and the button's state and does
  // not press Create.
  TGeometry* CreateEntity() override { return nullptr; }
  std::string FrameTitle() const override { return "Create Crossnet Hull Generator"; }
  std::string CreateCaption() const override { return "Create Hull Generator"; }
  // With three as the least number, two picks must leave the Create button disabled.
  int MinimumCurves() const override { return 3; }
};

// Hull-like network curves (keel, chine, sheer, stem) and a polyline that no creator may take.
class CNCurveSelectFrameTest : public ::testing::Test {
protected:
  CNCurveSelectFrameTest() {
    RegisterGeometryClass(GeoCNCurveClass());
    RegisterGeometryClass(GeoCNSurfaceClass());
    RegisterCNCurveSelectFrame();
    // The popup lists the curves in the order they are added here, which a test below relies on.
    // With the polyline the document starts with five objects.
    CNEntityAddCurve(Doc, "Keel", {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}});
    CNEntityAddCurve(Doc, "Chine", {{0, 2, 1}, {10, 2.5, 1}, {20, 1.5, 1.5}});
    CNEntityAddCurve(Doc, "Sheer", {{0, 3, 3}, {10, 3.5, 3}, {20, 2, 3.5}});
    CNEntityAddCurve(Doc, "Stem", {{20, 0, 0}, {20, 1.5, 1.5}, {20, 2, 3.5}});
    auto Pline = std::make_unique<TGeoPline>();
    Pline->SetName("Outline");
    Pline->Polyline().Add(0, 0, 4);
    Pline->Polyline().Add(20, 0, 4);
    Doc.Add(std::move(Pline));
  }
  ~CNCurveSelectFrameTest() override {
    // Ends the creators a test left running, before their document is destroyed. Those already
    // finished are skipped.
    for (TGeoOperation* Op : Operations)
      if (!Op->FinishedWithMe()) Op->ResetOperation(dfrFinish);
    Doc.FreeEditors();
  }
  template <class T> T* Make(std::initializer_list<const char*> ASelected) {
    // The selection has to be made before the creator exists, since that is when it is taken over.
    // The names must belong to objects in the document, as the lookup result is used at once.
    for (const char* Name : ASelected) Doc.GetObjectByName(Name)->SetSelected(true);
    auto* Op = CreateOperation<T>(&Doc);
    Operations.push_back(Op);
    return Op;
  }
  TCNCurveSelectFrame* MakeFrame(TGeoCNCurveSelector& ACreator, FrameHost& H) {
    // The cast gives null when no panel of this type was made, and the layout is then left alone.
    // Callers assert on the result.
    auto* Frame = dynamic_cast<TCNCurveSelectFrame*>(ACreator.EditFrame(&H.Host));
    if (Frame != nullptr) H.Layout->addWidget(Frame);
    return Frame;
  }
  static std::vector<std::string> Listed(const TCNCurveSelectFrame& F) {
    std::vector<std::string> Names;
    for (int I = 0; I < F.ListBox1->count(); ++I) Names.push_back(F.ListBox1->item(I)->text().toStdString());
    return Names;
  }
  static QAction* PopupAction(TCNCurveSelectFrame& F, const QString& AText) {
    // The popup is filled anew on each call, so the action returned belongs to the current picks.
    // The result is null if no entry has that text.
    F.FillPopup();
    for (QAction* A : F.PopupMenu1->actions())
      if (A->text() == AText) return A;
    return nullptr;
  }

  TGeometryInterface Doc;
  std::vector<TGeoOperation*> Operations;
};

TEST_F(CNCurveSelectFrameTest, TwoPicksDisableCreateSurfaceAndEnableCreateLoft) {
  auto* Surface = Make<TGeoCNSurfaceCreator>({"Keel", "Sheer"});
  FrameHost HS;
  TCNCurveSelectFrame* FS = MakeFrame(*Surface, HS);
  ASSERT_NE(FS, nullptr);
  EXPECT_EQ(FS->Title->text(), "Create Crossnet Surface");
  EXPECT_EQ(FS->SelectGroup->title(), "Select Crossnet Curves");
  EXPECT_EQ(FS->CreateButton->text(), "Create Surface");
  EXPECT_EQ(Listed(*FS), (std::vector<std::string>{"Keel", "Sheer"}));
  // Two curves are too few for a surface, while the loft below accepts the same two.
  EXPECT_FALSE(FS->CreateButton->isEnabled());
  EXPECT_FALSE(FS->RemoveButton->isEnabled());
  // A press of the disabled button's action builds nothing.
  FS->CreateButton->click();
  EXPECT_EQ(Doc.Count(), 5);
  // Ends the first creator before the loft creator starts on the same document, so the two do not
  // run side by side.
  Surface->ResetOperation(dfrFinish);

  auto* Loft = Make<TGeoCNLoftCreator>({"Keel", "Sheer"});
  FrameHost HL;
  TCNCurveSelectFrame* FL = MakeFrame(*Loft, HL);
  ASSERT_NE(FL, nullptr);
  EXPECT_EQ(FL->Title->text(), "Create Crossnet Loft");
  EXPECT_EQ(FL->CreateButton->text(), "Create Loft");
  EXPECT_EQ(Listed(*FL), (std::vector<std::string>{"Keel", "Sheer"}));
  EXPECT_TRUE(FL->CreateButton->isEnabled());
  // Removing one of the two disables the loft's button as well.
  FL->ListBox1->item(0)->setSelected(true);
  EXPECT_TRUE(FL->RemoveButton->isEnabled());
  FL->RemoveButton->click();
  EXPECT_EQ(Listed(*FL), (std::vector<std::string>{"Sheer"}));
  EXPECT_FALSE(FL->CreateButton->isEnabled());
  EXPECT_FALSE(FL->RemoveButton->isEnabled());
}

TEST_F(CNCurveSelectFrameTest, ADerivedCreatorShowsItsOwnTitleAndButton) {
  auto* Creator = Make<CNStandInGeneratorCreator>({"Keel", "Chine"});
  FrameHost H;
  TCNCurveSelectFrame* F = MakeFrame(*Creator, H);
  ASSERT_NE(F, nullptr);
  EXPECT_EQ(F->Title->text(), "Create Crossnet Hull Generator");
  EXPECT_EQ(F->CreateButton->text(), "Create Hull Generator");
  EXPECT_FALSE(F->CreateButton->isEnabled());
  // The third pick comes through the creator, not the panel. The button still has to change,
  // without the test asking for a refresh.
  Creator->AddGeometry("Sheer");
  EXPECT_TRUE(F->CreateButton->isEnabled());
  // Anything that is no curve-picking creator gets no panel rather than a dead one.
  TGeoCNSurface NotACreator;
  EXPECT_EQ(CreateRegisteredEditFrame("TCNCurveSelectFrame", NotACreator, &H.Host), nullptr);
}

TEST_F(CNCurveSelectFrameTest, PicksFromThePopupInOrderMakeTheSurfaceInThatOrder) {
  // An empty list of names selects nothing, so this creator starts without picks.
  auto* Creator = Make<TGeoCNSurfaceCreator>({});
  FrameHost H;
  TCNCurveSelectFrame* F = MakeFrame(*Creator, H);
  ASSERT_NE(F, nullptr);
  // The menu offers "Add All" and every network curve, never the polyline.
  F->FillPopup();
  std::vector<std::string> Offered;
  for (QAction* A : F->PopupMenu1->actions())
    if (!A->isSeparator()) Offered.push_back(A->text().toStdString());
  EXPECT_EQ(Offered, (std::vector<std::string>{"Add All", "Keel", "Chine", "Sheer", "Stem"}));

  // Deliberately not the document's order, which is Keel, Chine, Sheer, Stem. A surface that
  // sorted its curves by document order would fail the checks on Refs.
  for (const char* Name : {"Stem", "Keel", "Sheer"}) {
    // Looked up again for each name, because the popup is refilled and an action from an earlier
    // pass may be gone.
    QAction* A = PopupAction(*F, Name);
    ASSERT_NE(A, nullptr) << Name;
    A->trigger();
  }
  EXPECT_EQ(Listed(*F), (std::vector<std::string>{"Stem", "Keel", "Sheer"}));
  ASSERT_TRUE(F->CreateButton->isEnabled());

  const QImage Image = ShowWidget(H.Host, QSize(280, 360));
  SaveScreen(Image, "cn_curve_select_frame");
  // The blue title, the names in the list and the enabled button's dark caption.
  EXPECT_GT(PixelsNear(Image, H.Area(F->Title), QColor(0, 0, 255), 120), 20);
  EXPECT_GT(PixelsNear(Image, H.Area(F->ListBox1), QColor(0, 0, 0), 200), 40) << "no names listed";
  EXPECT_GT(PixelsNear(Image, H.Area(F->CreateButton), QColor(0, 0, 0), 200), 20);

  F->CreateButton->click();
  // Five objects from the fixture plus the surface, which therefore has index 5.
  ASSERT_EQ(Doc.Count(), 6);
  auto* Surface = dynamic_cast<TGeoCNSurface*>(Doc.GetObject(5));
  ASSERT_NE(Surface, nullptr);
  TCNCurveReferences& Refs = Surface->Surface().Curves();
  ASSERT_EQ(Refs.Count(), 3);
  EXPECT_EQ(Refs.GetNode(0)->Name(), "Stem");
  EXPECT_EQ(Refs.GetNode(1)->Name(), "Keel");
  EXPECT_EQ(Refs.GetNode(2)->Name(), "Sheer");
  // A successful Create also ends the creator and leaves the new surface selected.
  EXPECT_TRUE(Creator->FinishedWithMe());
  EXPECT_TRUE(Surface->Selected());
}

TEST_F(CNCurveSelectFrameTest, CancelEmptiesThePicksAndThenEndsTheCreator) {
  auto* Creator = Make<TGeoCNSurfaceCreator>({"Chine"});
  FrameHost H;
  TCNCurveSelectFrame* F = MakeFrame(*Creator, H);
  ASSERT_NE(F, nullptr);
  EXPECT_EQ(F->CancelButton->text(), "Cancel");
  ASSERT_EQ(F->ListBox1->count(), 1);
  // Cancel has two stages: with picks in the list it clears them and the creator goes on, and with
  // an empty list it ends the creator.
  F->CancelButton->click();
  EXPECT_EQ(F->ListBox1->count(), 0);
  EXPECT_FALSE(Creator->FinishedWithMe());
  F->CancelButton->click();
  EXPECT_TRUE(Creator->FinishedWithMe());
  // "Add All" picks every curve at once (there is no menu for fewer than two candidates).
  auto* Other = Make<TGeoCNLoftCreator>({});
  FrameHost H2;
  TCNCurveSelectFrame* F2 = MakeFrame(*Other, H2);
  ASSERT_NE(F2, nullptr);
  QAction* All = PopupAction(*F2, "Add All");
  ASSERT_NE(All, nullptr);
  All->trigger();
  // Four, not five: the polyline is not among the curves picked.
  EXPECT_EQ(F2->ListBox1->count(), 4);
}

} // namespace
