/*
 * Checks the operation that edits several selected image planes at once, in a document shown by a
 * fake view. AddImagePlane puts planes with a picture into the document, and StartOperation has
 * the plane class start its editor in the view and hands that editor back. The tests write through
 * the editor and read the planes, or the other way round, and call Doc.Undo to see what one write
 * recorded. Values on which the planes differ read as grey.
 */
#include "images/planes/GMultiImage.h"

#include <gtest/gtest.h>

#include <memory>

#include "model/GeometryClasses.h"
#include "model/document/GeometryInterface.h"
#include "support/FakeOpenGLView.h"

namespace hulvane::images {
namespace {

using hulvane::testing::FakeOpenGLView;

class MultiImagePlaneTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Undo records copy entities through their registered class.
    RegisterGeometryClass(GeoImagePlaneClass());
    Doc.SetWindow(&View);
  }
  // The edit object and the editors are let go while the view is still attached; the window is
  // detached last.
  void TearDown() override {
    Doc.SetEditObject(nullptr);
    Doc.FreeEditors();
    Doc.SetWindow(nullptr);
  }
  TGeoImagePlane* AddImagePlane(bool ASelected = true) {
    // A plane without a picture is empty and the document drops it.
    auto Plane = std::make_unique<TGeoImagePlane>();
    TBitmap B(60, 30);
    B.Fill(clWhite);
    Plane->Image().Extents().SetRect(0, 10, 20, 0);
    Plane->AssignImage(B);
    // Ownership moves to the document here. The returned pointer is borrowed and ends with the
    // entity, for instance at Doc.Delete.
    auto* P = static_cast<TGeoImagePlane*>(Doc.Add(std::move(Plane)));
    P->SetSelected(ASelected);
    return P;
  }
  // The operation a multiple selection starts in the view; nullptr when it offers none.
  TGeoMultiImagePlane* StartOperation() {
    if (!GeoImagePlaneClass().HasMultiSelectOperation(Doc)) return nullptr;
    EXPECT_TRUE(GeoImagePlaneClass().CreateMultiSelectOperation(&View, Doc));
    // An editor of another type becomes nullptr here, which the callers' ASSERT_NE then reports.
    return dynamic_cast<TGeoMultiImagePlane*>(View.EditorInterface());
  }
  // Declared before Doc, so the view is destroyed after the document that refers to it.
  FakeOpenGLView View;
  TGeometryInterface Doc;
};

TEST_F(MultiImagePlaneTest, OfferedOnlyForTwoOrMoreImagePlanesAndNothingElse) {
  TGeoImagePlane* A = AddImagePlane();
  EXPECT_FALSE(HasImagePlaneMultiSelectOperation(Doc)) << "one plane has its own panel";
  AddImagePlane(false);
  EXPECT_FALSE(HasImagePlaneMultiSelectOperation(Doc)) << "the second one is not selected";
  TGeoImagePlane* C = AddImagePlane();
  EXPECT_TRUE(HasImagePlaneMultiSelectOperation(Doc));
  auto* Line = Doc.Add(std::make_unique<TGeometry>());
  Line->SetSelected(true);
  EXPECT_FALSE(HasImagePlaneMultiSelectOperation(Doc)) << "two planes and another entity";
  Line->SetSelected(false);
  TGeoMultiImagePlane* Multi = StartOperation();
  ASSERT_NE(Multi, nullptr);
  // Only the selected planes, in list order.
  ASSERT_EQ(Multi->ImagePlanes().Count(), 2);
  EXPECT_EQ(Multi->ImagePlanes().First(), A);
  EXPECT_EQ(Multi->ImagePlanes().Last(), C);
  EXPECT_TRUE(Multi->Style().Contains(gsSelectPoint));
}

TEST_F(MultiImagePlaneTest, SwitchesShowGreyWhenThePlanesDifferAndSetEveryPlaneInOneUndoStep) {
  using TGet = bool (TGeoImagePlane::*)() const;
  using TSet = void (TGeoImagePlane::*)(bool);
  using TMultiGet = TCheckBoxState (TGeoMultiImagePlane::*)() const;
  using TMultiSet = void (TGeoMultiImagePlane::*)(TCheckBoxState);
  // Pairs a switch of one plane, a plain bool, with the combined switch, which has grey as a third
  // state. The member pointers let one loop run the same sequence on all the switches.
  struct TCase {
    const char* Name;
    TGet Get;
    TSet Set;
    TMultiGet MultiGet;
    TMultiSet MultiSet;
  };
  const TCase Cases[] = {
      {"Invert", &TGeoImagePlane::Invert, &TGeoImagePlane::SetInvert, &TGeoMultiImagePlane::Invert,
       &TGeoMultiImagePlane::SetInvert},
      {"BlackWhite", &TGeoImagePlane::BlackWhite, &TGeoImagePlane::SetBlackWhite, &TGeoMultiImagePlane::BlackWhite,
       &TGeoMultiImagePlane::SetBlackWhite},
      {"Transparent", &TGeoImagePlane::Transparent, &TGeoImagePlane::SetTransparent,
       &TGeoMultiImagePlane::Transparent, &TGeoMultiImagePlane::SetTransparent},
      {"Thinned", &TGeoImagePlane::Thinned, &TGeoImagePlane::SetThinned, &TGeoMultiImagePlane::Thinned,
       &TGeoMultiImagePlane::SetThinned},
      {"Recolor", &TGeoImagePlane::ReColor, &TGeoImagePlane::SetReColor, &TGeoMultiImagePlane::Recolor,
       &TGeoMultiImagePlane::SetRecolor},
      {"LockAspectRatio", &TGeoImagePlane::LockAspectRatio, &TGeoImagePlane::SetLockAspectRatio,
       &TGeoMultiImagePlane::LockAspectRatio, &TGeoMultiImagePlane::SetLockAspectRatio},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The document keeps the planes of earlier passes. Left selected, they would join the new
    // operation and alter its combined state.
    Doc.ClearSelection();
    TGeoImagePlane* A = AddImagePlane();
    TGeoImagePlane* B = AddImagePlane();
    (A->*C.Set)(true);
    TGeoMultiImagePlane* Multi = StartOperation();
    ASSERT_NE(Multi, nullptr);
    EXPECT_EQ((Multi->*C.MultiGet)(), TCheckBoxState::cbGrayed);
    // Grey written changes nothing.
    (Multi->*C.MultiSet)(TCheckBoxState::cbGrayed);
    EXPECT_TRUE((A->*C.Get)());
    EXPECT_FALSE((B->*C.Get)());
    (Multi->*C.MultiSet)(TCheckBoxState::cbChecked);
    EXPECT_TRUE((A->*C.Get)());
    EXPECT_TRUE((B->*C.Get)());
    EXPECT_EQ((Multi->*C.MultiGet)(), TCheckBoxState::cbChecked);
    (Multi->*C.MultiSet)(TCheckBoxState::cbUnchecked);
    EXPECT_EQ((Multi->*C.MultiGet)(), TCheckBoxState::cbUnchecked);
    EXPECT_FALSE((A->*C.Get)());
    // One undo takes back both planes' change at once.
    Doc.Undo();
    EXPECT_TRUE((A->*C.Get)());
    EXPECT_TRUE((B->*C.Get)());
    // The first undo took back the uncheck, leaving both on. This one takes back the check and
    // must return each plane to its own former value, A on and B off.
    Doc.Undo();
    EXPECT_TRUE((A->*C.Get)());
    EXPECT_FALSE((B->*C.Get)());
  }
}

TEST_F(MultiImagePlaneTest, ColourIsGreyWhenThePlanesDifferAndOneStepSetsBoth) {
  TGeoImagePlane* A = AddImagePlane();
  TGeoImagePlane* B = AddImagePlane();
  A->SetImageColor(clRed);
  B->SetImageColor(clRed);
  TGeoMultiImagePlane* Multi = StartOperation();
  ASSERT_NE(Multi, nullptr);
  EXPECT_EQ(Multi->ImageColor(), clRed);
  // Written to the plane directly while the operation is open, so the combined colour has to
  // follow the planes and not a value remembered from the start.
  B->SetImageColor(clBlue);
  EXPECT_EQ(Multi->ImageColor(), TColor(0x808080));
  Multi->SetImageColor(clLime);
  EXPECT_EQ(A->ImageColor(), clLime);
  EXPECT_EQ(B->ImageColor(), clLime);
  EXPECT_EQ(Multi->ImageColor(), clLime);
  Doc.Undo();
  EXPECT_EQ(A->ImageColor(), clRed);
  EXPECT_EQ(B->ImageColor(), clBlue);
}

TEST_F(MultiImagePlaneTest, APlaneDeletedMeanwhileIsLeftAlone) {
  AddImagePlane();
  TGeoImagePlane* B = AddImagePlane();
  TGeoMultiImagePlane* Multi = StartOperation();
  ASSERT_NE(Multi, nullptr);
  // The operation stays open across the deletion, so its list must drop the plane; a pointer kept
  // there would dangle.
  Doc.Delete(B);
  ASSERT_EQ(Multi->ImagePlanes().Count(), 1);
  Multi->SetInvert(TCheckBoxState::cbChecked);
  EXPECT_TRUE(Multi->ImagePlanes().First()->Invert());
  EXPECT_EQ(Multi->Invert(), TCheckBoxState::cbChecked);
  Doc.Delete(Multi->ImagePlanes().First());
  // No planes left: every switch grey, the colour grey, writes do nothing.
  EXPECT_EQ(Multi->Invert(), TCheckBoxState::cbGrayed);
  EXPECT_EQ(Multi->ImageColor(), TColor(0x808080));
  // With the list empty there is no plane to read back; these writes only have to return normally.
  Multi->SetThinned(TCheckBoxState::cbChecked);
  Multi->SetImageColor(clRed);
}

TEST_F(MultiImagePlaneTest, AClickInTheViewEndsTheOperationAndOnlyALeftOneSelects) {
  struct TCase {
    const char* Name;
    TShiftState Shift;
    bool Selects;
  };
  const TCase Cases[] = {{"right button", TShiftState{ssRight}, false}, {"left button", TShiftState{ssLeft}, true}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Doc.ClearSelection();
    AddImagePlane();
    AddImagePlane();
    TGeoMultiImagePlane* Multi = StartOperation();
    ASSERT_NE(Multi, nullptr);
    // Starts at the value for no action, so a different one afterwards shows that the click was
    // passed on to the selection.
    TSelectAction Action = saDoNothing;
    Multi->SelectPoint(View, 1, 1, C.Shift, Action);
    EXPECT_TRUE(Multi->FinishedWithMe());
    // The document's own selection answered the left click with some action; the right click
    // left the selection as it was.
    EXPECT_EQ(Action != saDoNothing, C.Selects);
    // Only the right click has a fixed outcome for the selection: both planes added in this pass
    // stay selected. Earlier ones were deselected above.
    if (!C.Selects) {
      EXPECT_EQ(Doc.NumSelected(), 2);
    }
  }
}

} // namespace
} // namespace hulvane::images
