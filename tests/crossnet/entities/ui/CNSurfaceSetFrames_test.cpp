/*
 * Checks the panels for sets of network surfaces and for fitting a surface to a lofting, both
 * those that edit an existing entity and those that create one. The fixture supplies three
 * surfaces and a lofting; AddSet makes a union or group of chosen surfaces and OpenFrame puts the
 * matching panel into the host. A recurring rule is that opening or refreshing a panel writes
 * nothing into its entity, and only a user's action does. The creators enable their create button
 * once enough has been picked, and making the entity or cancelling ends them.
 */
#include "crossnet/entities/ui/CNSurfaceSetFrames.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <sstream>

#include "controls/ui/ZtGroupBox.h"
#include "controls/ui/ZtSpin.h"
#include "crossnet/entities/CNEntityFixtures.h"
#include "crossnet/entities/CNLofting.h"
#include "crossnet/entities/GCNLofting.h"
#include "crossnet/entities/GCNSurface.h"
#include "crossnet/entities/GCNSurfaceCombination.h"
#include "crossnet/entities/GCNSurfaceGroup.h"
#include "crossnet/entities/GCNSurfaceLoftFit.h"
#include "crossnet/entities/GCreateCNSurfaceGroup.h"
#include "crossnet/entities/GCreateCNSurfaceLoftFit.h"
#include "foundation/Console.h"
#include "model/document/UndoManager.h"
#include "model/operations/GeoOperation.h"
#include "support/FrameHost.h"
#include "support/WidgetScreens.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// Three network surfaces side by side and a lofting over the outer
// curves, in a document with the frames registered.
class CNSurfaceSetFramesTest : public ::testing::Test {
protected:
  CNSurfaceSetFramesTest() : Previous(GlobalConsole->WritelnProc()) {
    GlobalConsole->SetWritelnProc([](const std::string&) {});
    CNEntityRegisterSurfaceSetClasses();
    RegisterCNSurfaceSetFrames();
    CNEntityAddQuadRow(Doc, 3);
    for (int I = 0; I < 3; ++I) {
      const std::string Left = std::to_string(I);
      Surfaces[I] = CNEntityAddSurface(Doc, "S" + std::to_string(I + 1),
                                       {"B" + Left, "T" + Left, "R" + Left, "R" + std::to_string(I + 1)});
    }
    auto Loft = std::make_unique<TGeoCNLofting>();
    Loft->SetName("L");
    Lofting = static_cast<TGeoCNLofting*>(Doc.Add(std::move(Loft)));
    // These are the same four curves that S2 uses.
    for (const char* C : {"B1", "T1", "R1", "R2"}) Lofting->AddCurve(C);
    Doc.BeginUpdate({});
    Doc.EndUpdate(false);
  }
  ~CNSurfaceSetFramesTest() override { GlobalConsole->SetWritelnProc(Previous); }

  // Makes a set of the given class, fills it by index into Surfaces and hands it to the document.
  // The members are the addresses of surfaces the document already owns, so the fixture has to add
  // those first. The returned pointer does not own the set.
  template <class T>
  T* AddSet(const std::string& AName, std::initializer_list<int> AMembers) {
    auto Set = std::make_unique<T>();
    Set->SetName(AName);
    for (int I : AMembers) Set->Members()->Add(&Surfaces[I]->Surface());
    return static_cast<T*>(Doc.Add(std::move(Set)));
  }

  // Works for entities and creators alike, as both open their panel through EditFrame. A frame of
  // another class gives null and is not added to the layout; the tests assert on that themselves.
  template <class F>
  F* OpenFrame(TGeometryFrameObject& AObject) {
    auto* Frame = dynamic_cast<F*>(AObject.EditFrame(&H.Host));
    if (Frame != nullptr) H.Layout->addWidget(Frame);
    return Frame;
  }

  TConsoleProcedure Previous;
  TGeometryInterface Doc;
  TGeoCNSurface* Surfaces[3] = {};
  TGeoCNLofting* Lofting = nullptr;
  // The last member is the first to be destroyed, so the panels in the host go before the document
  // and the entities they show.
  FrameHost H;
};

TEST_F(CNSurfaceSetFramesTest, UnionFrameShowsTheMembersAndChangesNothingWhenOpened) {
  auto* Union = AddSet<TGeoCNSurfaceCombination>("U1", {0, 1, 2});
  // Neither parameters nor contours: the outline is drawn without the flag being set.
  ASSERT_FALSE(Union->TGeometry::DrawOutline());
  ASSERT_TRUE(Union->GetCanDrawOutline());
  // The text of the entity before the panel opens. Comparing it again later catches any stored
  // change, not just one in the outline flag.
  const std::string Before = CNEntityBlock(*Union);
  auto* Frame = OpenFrame<TCNSurfaceCombinationFrame>(*Union);
  ASSERT_NE(nullptr, Frame);
  EXPECT_EQ("CNSurfaceCombination", Frame->Header->text());
  ASSERT_EQ(3, Frame->MemberList->count());
  EXPECT_EQ("S2", Frame->MemberList->item(1)->text());
  // The box shows what is drawn, which is the outline, and not the stored flag, which is off. It
  // is disabled because the outline is not the user's choice in this state.
  EXPECT_TRUE(Frame->ViewOptions->OutlinesBox->isChecked());
  EXPECT_FALSE(Frame->ViewOptions->OutlinesBox->isEnabled());
  EXPECT_FALSE(Frame->DeleteButton->isEnabled());
  Frame->UpdateFrame();
  // Opening and refreshing the frame wrote nothing into the entity.
  EXPECT_FALSE(Union->TGeometry::DrawOutline());
  EXPECT_EQ(Before, CNEntityBlock(*Union));

  const QImage Image = ShowWidget(H.Host, QSize(320, 560));
  SaveScreen(Image, "cn_surface_union_frame");
  EXPECT_GT(PixelsNear(Image, H.Area(Frame->Header), QColor(0, 0, 255), 120), 20);
  EXPECT_GT(PixelsNear(Image, H.Area(Frame->MemberList), QColor(0, 0, 0), 200), 20);
  EXPECT_GT(PixelsNear(Image, H.Area(Frame->ViewOptions->MirroredBox), QColor(0, 0, 0), 200), 10);

  // A click on a box is the user's: it reaches the entity.
  Frame->ViewOptions->SurfacesBox->click();
  EXPECT_TRUE(Union->DrawParameters());
  Frame->ViewOptions->MirroredBox->click();
  EXPECT_TRUE(Union->Mirrored());
}

TEST_F(CNSurfaceSetFramesTest, GroupFrameRemovesSeveralMembersAtOnceAndOffersTheRest) {
  auto* Group = AddSet<TGeoCNSurfaceGroup>("G1", {0, 1, 2});
  auto* Frame = OpenFrame<TCNSurfaceGroupFrame>(*Group);
  ASSERT_NE(nullptr, Frame);
  EXPECT_EQ("CNSurfaceGroup", Frame->Header->text());
  Frame->MemberList->setCurrentRow(0);
  // Rows 0 and 2 are chosen with a gap between them. Taking out row 0 moves the last member up one
  // place, so deleting by the old row numbers alone would miss it; S2 has to be the one that
  // stays.
  Frame->MemberList->item(0)->setSelected(true);
  Frame->MemberList->item(2)->setSelected(true);
  EXPECT_TRUE(Frame->DeleteButton->isEnabled());
  const int Undos = Doc.UndoManager()->UndoStack().Count();
  Frame->DeleteButton->click();
  ASSERT_EQ(1, Group->GetChildCount());
  EXPECT_EQ(Surfaces[1], Group->GetChildren(0));
  // Two members leave in a single undo step.
  EXPECT_EQ(Undos + 1, Doc.UndoManager()->UndoStack().Count());
  ASSERT_EQ(1, Frame->MemberList->count());
  EXPECT_FALSE(Frame->DeleteButton->isEnabled());

  // The add menu offers the surfaces that can still join; the group itself is no candidate.
  Frame->RebuildAddMenu();
  QStringList Offered;
  for (QAction* A : Frame->AddMenu->actions()) Offered << A->text();
  EXPECT_EQ((QStringList{"S1", "S3"}), Offered);
  // Entry 1 is S3, after S1. The list grows along with the group without a call to UpdateFrame.
  Frame->AddMenu->actions().at(1)->trigger();
  EXPECT_EQ(2, Group->GetChildCount());
  EXPECT_EQ(2, Frame->MemberList->count());
}

TEST_F(CNSurfaceSetFramesTest, LoftFitFrameShowsTheFitAndDropsSettingsNotGenerated) {
  auto Fit = std::make_unique<TGeoCNSurfaceLoftFit>();
  Fit->SetName("LF");
  auto* Entity = static_cast<TGeoCNSurfaceLoftFit*>(Doc.Add(std::move(Fit)));
  auto* Frame = OpenFrame<TCNSurfaceLoftFitFrame>(*Entity);
  ASSERT_NE(nullptr, Frame);
  EXPECT_EQ("CNSurfaceLoftFit", Frame->Header->text());
  ASSERT_EQ(3, Frame->SurfaceBox->count());
  // Nothing is preselected, not even where there is only one candidate, as with the single
  // lofting.
  EXPECT_EQ(-1, Frame->SurfaceBox->currentIndex());
  ASSERT_EQ(1, Frame->LoftingBox->count());
  EXPECT_FALSE(Frame->GenerateButton->isEnabled());
  EXPECT_EQ(gsCollapsed, Frame->ExtendedGroup->InitialState());

  Frame->SurfaceBox->setCurrentIndex(1);
  emit Frame->SurfaceBox->activated(1);
  EXPECT_EQ(&Surfaces[1]->Surface(), Entity->SurfaceDefinition());
  // The surface alone is not enough; generating needs the lofting as well.
  EXPECT_FALSE(Frame->GenerateButton->isEnabled());
  Frame->LoftingBox->setCurrentIndex(0);
  emit Frame->LoftingBox->activated(0);
  EXPECT_EQ(&Lofting->Lofting(), Entity->LoftingDefinition());
  EXPECT_TRUE(Frame->GenerateButton->isEnabled());

  // 12 typed: pending only; a refresh shows the node's 8 again.
  Frame->ControlPointsSpin->SetValueI(12);
  Frame->ControlPointsSpin->OnChange(Frame->ControlPointsSpin); // as typing it does
  // The typed number waits in the entity beside the value in use. The fit keeps its 8 until the
  // generate button is clicked.
  EXPECT_EQ(12, Entity->PendingEdgeControlPoints());
  EXPECT_EQ(8, Entity->SurfaceLoftFit().EdgeControlPoints());
  Frame->UpdateFrame();
  EXPECT_EQ(8, static_cast<int>(Frame->ControlPointsSpin->Value()));
  EXPECT_EQ(8, Entity->SurfaceLoftFit().EdgeControlPoints());
  EXPECT_EQ(1, Frame->SurfaceBox->currentIndex());

  // Generate applies what is typed then.
  Frame->ControlPointsSpin->SetValueI(6);
  Frame->ControlPointsSpin->OnChange(Frame->ControlPointsSpin);
  Frame->GenerateButton->click();
  // The 12 typed earlier was dropped by the refresh, and the 6 typed after it is the number that
  // takes effect.
  EXPECT_EQ(6, Entity->SurfaceLoftFit().EdgeControlPoints());
  EXPECT_EQ(1, Entity->SurfaceLoftFit().Patches().Count());

  // The construction drawing options are collapsed at first; opened for the picture.
  Frame->ExtendedGroup->Loaded();
  EXPECT_EQ(gsCollapsed, Frame->ExtendedGroup->State());
  // A collapsed group hides its contents, so the option boxes could be neither seen nor found in
  // the picture without this.
  Frame->ExtendedGroup->SetState(gsExpanded);
  const QImage Image = ShowWidget(H.Host, QSize(340, 900));
  EXPECT_TRUE(Frame->OptionBoxes[0]->isVisible());
  SaveScreen(Image, "cn_surface_loft_fit_frame");
  EXPECT_GT(PixelsNear(Image, H.Area(Frame->Header), QColor(0, 0, 255), 120), 20);
  EXPECT_GT(PixelsNear(Image, H.Area(Frame->OptionBoxes[0]), QColor(0, 0, 0), 200), 10);
  EXPECT_GT(PixelsNear(Image, H.Area(Frame->GenerateButton), QColor(0, 0, 0), 200), 10);
}

TEST_F(CNSurfaceSetFramesTest, ClickingAnOptionBoxDropsTheSurfacesOption) {
  // Serves only to produce the text of an entity that has the surfaces option set. The entity
  // under test is then loaded from that text.
  TGeoCNSurfaceLoftFit Written;
  Written.SetName("LF");
  Written.SetDrawOptions({sfdoEdges, sfdoSurfaces});
  const std::string Block = CNEntityBlock(Written);
  auto Fit = std::make_unique<TGeoCNSurfaceLoftFit>();
  // Load is given the text from the second line on; the block's first line is cut off at the
  // newline.
  std::istringstream In(Block.substr(Block.find('\n') + 1));
  Fit->Load(In);
  ASSERT_TRUE(Fit->DrawOptions().Contains(sfdoSurfaces));
  auto* Entity = static_cast<TGeoCNSurfaceLoftFit*>(Doc.Add(std::move(Fit)));
  auto* Frame = OpenFrame<TCNSurfaceLoftFitFrame>(*Entity);
  ASSERT_NE(nullptr, Frame);
  EXPECT_TRUE(Frame->OptionBoxes[2]->isChecked()); // "Edges"
  EXPECT_FALSE(Frame->OptionBoxes[0]->isChecked());
  // Opening changed nothing.
  EXPECT_TRUE(Entity->DrawOptions().Contains(sfdoSurfaces));
  Frame->OptionBoxes[0]->click(); // "Vertices"
  // The options become what the boxes show. Edges was on and vertices has just been clicked, so
  // both are set, while the surfaces option the entity was loaded with is gone.
  EXPECT_EQ((TCNSurfaceLoftFitDrawOptions{sfdoVertices, sfdoEdges}), Entity->DrawOptions());
}

TEST_F(CNSurfaceSetFramesTest, GroupCreatorFrameEnablesCreationForTwoPicks) {
  auto* Creator = CreateOperation<TGeoCNSurfaceGroupCreator>(&Doc);
  auto* Frame = OpenFrame<TCreateCNSurfaceGroupFrame>(*Creator);
  ASSERT_NE(nullptr, Frame);
  EXPECT_EQ("Create Crossnet Surface Group", Frame->Header->text());
  EXPECT_EQ("Create Surface", Frame->CreateButton->text());
  Creator->AddGeometry("S1");
  // The picks are made on the creator, behind the panel's back, so the panel has to be refreshed
  // before its button is read.
  Frame->UpdateFrame();
  EXPECT_FALSE(Frame->CreateButton->isEnabled());
  Creator->AddGeometry("S3");
  // S3 is picked before S2, so the list reads S1, S3, S2. This order decides which names rows 0
  // and 2 stand for further down.
  Creator->AddGeometry("S2");
  Frame->UpdateFrame();
  EXPECT_TRUE(Frame->CreateButton->isEnabled());
  ASSERT_EQ(3, Frame->PickedList->count());

  const QImage Image = ShowWidget(H.Host, QSize(300, 360));
  SaveScreen(Image, "cn_create_surface_group_frame");
  EXPECT_GT(PixelsNear(Image, H.Area(Frame->Header), QColor(0, 0, 255), 120), 20);
  EXPECT_GT(PixelsNear(Image, H.Area(Frame->PickedList), QColor(0, 0, 0), 200), 20);

  // Two names at once leave the picked set.
  Frame->PickedList->item(0)->setSelected(true);
  Frame->PickedList->item(2)->setSelected(true);
  EXPECT_TRUE(Frame->DeleteButton->isEnabled());
  Frame->DeleteButton->click();
  ASSERT_EQ(1, Creator->SelectedObjects().Count());
  // Rows 0 and 2 were S1 and S2, which leaves S3, the surface at index 2 of the array.
  EXPECT_EQ(Surfaces[2], Creator->SelectedObjects().GetObject(0));
  EXPECT_FALSE(Frame->CreateButton->isEnabled());

  // The menu offers the rest; choosing one picks it.
  Frame->FillAddMenu();
  QStringList Offered;
  for (QAction* A : Frame->AddMenu->actions()) Offered << A->text();
  EXPECT_TRUE(Offered.contains("S1"));
  EXPECT_FALSE(Offered.contains("S3"));
  // The last entry is used because the test needs just one more pick, whichever it is, to get back
  // to two.
  Frame->AddMenu->actions().back()->trigger();
  EXPECT_EQ(2, Creator->SelectedObjects().Count());
  EXPECT_TRUE(Frame->CreateButton->isEnabled());

  // "Cancel" ends the creator and changes nothing.
  const int Count = Doc.Count();
  const int Undos = Doc.UndoManager()->UndoStack().Count();
  Frame->CancelButton->click();
  EXPECT_TRUE(Creator->FinishedWithMe());
  EXPECT_EQ(Count, Doc.Count());
  EXPECT_EQ(Undos, Doc.UndoManager()->UndoStack().Count());
}

TEST_F(CNSurfaceSetFramesTest, UnionCreatorFrameBuildsTheUnion) {
  // The union creator shares its panel class with the group creator; only the heading tells the
  // two apart here.
  auto* Creator = CreateOperation<TGeoCNSurfaceCombinationCreator>(&Doc);
  auto* Frame = OpenFrame<TCreateCNSurfaceGroupFrame>(*Creator);
  ASSERT_NE(nullptr, Frame);
  EXPECT_EQ("Create Crossnet Surface Union", Frame->Header->text());
  Creator->AddGeometry("S1");
  Creator->AddGeometry("S2");
  Frame->UpdateFrame();
  const int Count = Doc.Count();
  Frame->CreateButton->click();
  ASSERT_EQ(Count + 1, Doc.Count());
  // Count was taken before the click. The objects had the indices 0 to Count - 1, so the new one
  // is found at Count.
  EXPECT_NE(nullptr, dynamic_cast<TGeoCNSurfaceCombination*>(Doc.GetObject(Count)));
  EXPECT_TRUE(Creator->FinishedWithMe());
}

TEST_F(CNSurfaceSetFramesTest, LoftFitCreatorFrameNeedsBothDefinitions) {
  TGeometryInterface Empty;
  auto* Lonely = CreateOperation<TGeoCNSurfaceLoftFitCreator>(&Empty);
  {
    // The panel over the empty document gets a host of its own, in a block that ends before the
    // operation is finished. The fixture's host stays free for the second panel.
    FrameHost Other;
    auto* Frame = dynamic_cast<TCreateCNSurfaceLoftFitFrame*>(Lonely->EditFrame(&Other.Host));
    ASSERT_NE(nullptr, Frame);
    EXPECT_EQ(0, Frame->SurfaceBox->count());
    EXPECT_EQ(0, Frame->LoftingBox->count());
    EXPECT_FALSE(Frame->CreateButton->isEnabled());
  }
  Lonely->Finish();

  auto* Creator = CreateOperation<TGeoCNSurfaceLoftFitCreator>(&Doc);
  auto* Frame = OpenFrame<TCreateCNSurfaceLoftFitFrame>(*Creator);
  ASSERT_NE(nullptr, Frame);
  EXPECT_EQ("Create CNSurfaceLoftFit", Frame->Header->text());
  EXPECT_EQ(3, Frame->SurfaceBox->count());
  EXPECT_EQ(8, static_cast<int>(Frame->ControlPointsSpin->Value()));
  EXPECT_TRUE(Frame->SmoothingBox->isChecked());
  EXPECT_TRUE(Frame->SmoothingSpin->isEnabled());
  EXPECT_FALSE(Frame->CreateButton->isEnabled());

  // Unticking smoothing disables the level, which keeps its value.
  Frame->SmoothingSpin->SetValue(0.3);
  Frame->SmoothingSpin->OnChange(Frame->SmoothingSpin);
  Frame->SmoothingBox->click();
  EXPECT_FALSE(Creator->ApplySmoothing());
  EXPECT_FALSE(Frame->SmoothingSpin->isEnabled());
  // The creator and the spin box both keep the 0.3, so ticking the box again would not lose it.
  EXPECT_DOUBLE_EQ(0.3, Creator->SmoothingLevel());
  EXPECT_DOUBLE_EQ(0.3, Frame->SmoothingSpin->Value());

  Frame->SurfaceBox->setCurrentIndex(0);
  emit Frame->SurfaceBox->activated(0);
  EXPECT_FALSE(Frame->CreateButton->isEnabled());
  Frame->LoftingBox->setCurrentIndex(0);
  emit Frame->LoftingBox->activated(0);
  EXPECT_TRUE(Frame->CreateButton->isEnabled());

  const QImage Image = ShowWidget(H.Host, QSize(320, 280));
  SaveScreen(Image, "cn_create_surface_loft_fit_frame");
  EXPECT_GT(PixelsNear(Image, H.Area(Frame->CreateButton), QColor(0, 0, 0), 200), 10);

  const int Count = Doc.Count();
  Frame->CreateButton->click();
  ASSERT_EQ(Count + 1, Doc.Count());
  auto* Fit = dynamic_cast<TGeoCNSurfaceLoftFit*>(Doc.GetObject(Count));
  ASSERT_NE(nullptr, Fit);
  // Both settings travel into the new entity separately: smoothing is off, and the level of 0.3 is
  // still handed on.
  EXPECT_FALSE(Fit->SurfaceLoftFit().ApplySmoothing());
  EXPECT_DOUBLE_EQ(0.3, Fit->SurfaceLoftFit().SmoothingLevel());
  EXPECT_TRUE(Creator->FinishedWithMe());
}

} // namespace
