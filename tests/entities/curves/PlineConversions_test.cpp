/*
 * Exercises what can be done with a polyline entity in a document: converting it to another class,
 * meshing, breaking, creating it interactively and offering context actions. A conversion finds
 * its target by data class name among the registered classes, or through a hook, and puts the new
 * entity beside the polyline or in its place. The document owns the entities, so a pointer to a
 * replaced one is no longer usable and the tests fetch the polyline again from the document. The
 * class registry and the hooks are shared by the whole process and not reset with the fixture.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "entities/curves/CurveFixtures.h"
#include "entities/curves/GeoPGonlist.h"
#include "foundation/TestSupport.h"
#include "controls/ZtActions.h"
#include "model/GeometryClasses.h"
#include "model/operations/GeoOperation.h"
#include "support/FakeOpenGLView.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// Stands in for a curve class of another library: it takes pasted points.
class TConversionTargetCurve : public TGeometry, public IPastedGeometry {
public:
  static constexpr TClassDescriptor ClassInfo{"TConversionTargetCurve", &TGeometry::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;
  void AssignPastedData(const TObject& AData) override {
    // The cast to a reference throws std::bad_cast if the data is not a polyline.
    Points.Assign(dynamic_cast<const TPolyline&>(AData));
  }
  TPolyline Points;

protected:
  // Bounds from the points, so that the list's purge keeps it.
  TMaxMin CalculateBoundsBox() override { return Points.Size(); }
};

class TConversionTargetClass : public TGeometryClassOf<TConversionTargetCurve> {
public:
  // The key that ConvertToCurve is given. It differs from the name of the entity class.
  std::string DataClassName() const override { return "TConversionTargetData"; }
};

// The local static is built on the first call and lives until the program ends, so references to
// it stay valid in the registry.
const TGeometryClassDescriptor& ConversionTargetClass() {
  static const TConversionTargetClass Class;
  return Class;
}

// Defined outside the class because the descriptor's template needs the curve class, which has to
// come first.
const TGeometryClassDescriptor& TConversionTargetCurve::GeometryClass() const { return ConversionTargetClass(); }

class PlineConversions : public ::testing::Test, public CurveDocument {
protected:
  TGeoPline* Chine() {
    auto* P = static_cast<TGeoPline*>(Doc.Add(MakePline({{0, 0, 0}, {1, 1, 0}, {2, 1, 0}}, "Chine")));
    P->SetColor(clRed);
    return P;
  }
};

TEST_F(PlineConversions, NewAndReplaceCurveOfARegisteredClass) {
  // Without the class the conversion offers nothing.
  EXPECT_EQ(Chine()->ConvertToCurve("TConversionTargetData", false), nullptr);
  // Registration lasts for the rest of the process, so the null answer above has to be checked
  // before it.
  RegisterGeometryClass(ConversionTargetClass());
  TGeometry* Beside = PlinesOf(Doc)[0]->ConvertToCurve("TConversionTargetData", false);
  ASSERT_NE(Beside, nullptr);
  EXPECT_EQ(Doc.Count(), 2);
  EXPECT_EQ(static_cast<TConversionTargetCurve*>(Beside)->Points.Count(), 3);
  // Removing the first result leaves the polyline alone, so the count of 1 below shows a real
  // replacement.
  Doc.Delete(Beside);
  TGeometry* Replaced = PlinesOf(Doc)[0]->ConvertToCurve("TConversionTargetData", true);
  ASSERT_NE(Replaced, nullptr);
  EXPECT_EQ(Doc.Count(), 1);
  EXPECT_EQ(Replaced->GetName(), "Chine");
  EXPECT_EQ(Replaced->Color(), clRed);
}

TEST_F(PlineConversions, CrossnetCurvesOnlyThroughTheHook) {
  TGeoPline* P = Chine();
  EXPECT_EQ(P->ConvertToCrossnetCurve(true, true), nullptr);
  PolylineCrossnetHooks().PolylineCurve = [](TGeometryList&, const TPolyline& Points) -> std::unique_ptr<TGeometry> {
    auto Curve = std::make_unique<TConversionTargetCurve>();
    Curve->Points.Assign(Points);
    return Curve;
  };
  TGeometry* Replaced = P->ConvertToCrossnetCurve(false, true);
  // Emptied before the assertions, since a failing ASSERT returns at once and would leave the hook
  // set for later tests.
  PolylineCrossnetHooks() = {};
  ASSERT_NE(Replaced, nullptr);
  EXPECT_EQ(Doc.Count(), 1);
  EXPECT_EQ(Replaced->GetName(), "Chine");
  EXPECT_TRUE(Replaced->Selected());
}

TEST_F(PlineConversions, MeshMenuNeedsAClosedPolyline) {
  TGeoPline* P = Chine();
  TGMenuItem* Menu = P->ObjectMenu();
  ASSERT_NE(Menu, nullptr);
  // The polygon list class is registered: the item is offered, and an open polyline is not meshed.
  EXPECT_NE(P->MeshPl, nullptr);
  EXPECT_EQ(P->MeshClosedPolyline(), nullptr);
  ASSERT_NE(P->ExtrudeMenu, nullptr);
  EXPECT_TRUE(P->ExtrudeMenu->Enabled);
  ASSERT_NE(P->ClosedMenu, nullptr);
  EXPECT_FALSE(P->ClosedMenu->Checked);
  // Closing the polyline is what turns the null mesh above into a polygon list. The check mark is
  // read after UpdateObjectMenu, which brings the existing items up to date.
  P->ToggleClosed();
  P->UpdateObjectMenu(*Menu);
  EXPECT_TRUE(P->ClosedMenu->Checked);
  EXPECT_NE(dynamic_cast<TGeoPGonlist*>(P->MeshClosedPolyline()), nullptr);
}

TEST_F(PlineConversions, BreakAtTheSelectedInnerPoint) {
  TGeoPline* P = Chine();
  Doc.SetEditObject(P);
  ASSERT_TRUE(P->Editing());
  // Point 1 of 3 goes into both pieces, so each has two points and the second begins at X = 1.
  P->Polyline().GetPoint(1)->Selected = true;
  P->BreakAtSelectedPoint();
  const std::vector<TGeoPline*> Pieces = PlinesOf(Doc);
  ASSERT_EQ(Pieces.size(), 2u);
  EXPECT_EQ(Pieces[0]->Polyline().Count(), 2);
  EXPECT_EQ(Pieces[1]->Polyline().Count(), 2);
  EXPECT_DOUBLE_EQ(Pieces[1]->Polyline().GetPoint(0)->X, 1);
}

TEST_F(PlineConversions, CreatorAddsThePolylineAndTheCommandStartsIt) {
  FakeOpenGLView View;
  // The command installs its creator as the editor of this window, so the window has to be set
  // first.
  Doc.SetWindow(&View);
  Doc.Command("cmdCreateTGeoPline");
  auto* Creator = dynamic_cast<TGeoPolylineCreator*>(View.EditorInterface());
  ASSERT_NE(Creator, nullptr);
  Creator->Polyline().Add(0, 0, 0);
  Creator->Polyline().Add(3, 4, 0);
  // Starts on a failure value, so csSuccess can only come from PerformAction.
  TGeoDraggableCreateStatus Status = csFailedReset;
  Creator->PerformAction({}, Status);
  EXPECT_EQ(Status, csSuccess);
  ASSERT_EQ(PlinesOf(Doc).size(), 1u);
  EXPECT_NEAR(PlinesOf(Doc)[0]->Polyline().Length(), 5, Tol);
  Creator->ResetOperation(dfrFinish);
  Doc.FreeEditors();
  // View is a local and ends before the fixture's document does, so the document must let go of it
  // here.
  Doc.SetWindow(nullptr);
}

} // namespace

namespace {

using namespace hulvane;
using namespace hulvane::testing;

class PlineContextActions : public ::testing::Test, public CurveDocument {};

TEST_F(PlineContextActions, ImagesForTheSelectedPoints) {
  auto* P = static_cast<TGeoPline*>(Doc.Add(MakePline({{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 1, 0}}, "C")));
  Doc.SetEditObject(P);
  struct Case {
    std::vector<int> Selected;
    std::vector<int> Images;
  };
  // A single inner point gives 101 and 102, an end point only 101, and three points 101 and 103.
  const Case Cases[] = {{{}, {}}, {{1}, {101, 102}}, {{0}, {101}}, {{0, 1, 2}, {101, 103}}};
  for (const Case& C : Cases) {
    // The points are the same for each case, so the selection of the previous one has to be
    // cleared.
    for (int I = 0; I < 4; ++I) P->Polyline().GetPoint(I)->Selected = false;
    for (int I : C.Selected) P->Polyline().GetPoint(I)->Selected = true;
    TZtContextActions Actions;
    TZtContextPopupOptions Options;
    bool Exclusive = false;
    P->CollectContextActions(Actions, Options, Exclusive);
    std::vector<int> Images;
    for (int I = 0; I < Actions.Count(); ++I) Images.push_back(Actions.GetAction(I)->ImageIndex());
    EXPECT_EQ(Images, C.Images) << C.Selected.size();
  }
}

} // namespace

namespace {

// A conversion whose result is empty: the purge at the end of the update takes it away, and the
// caller is told so instead of being handed the freed entity.
TEST_F(PlineConversions, AConversionToNothingAnswersNoEntity) {
  TGeoPline* Kept = Chine();
  TGeometry* Converted = ConvertCurveToPolyline(*Kept);
  ASSERT_NE(Converted, nullptr);
  EXPECT_EQ(Converted->GetName(), "Chine");
  EXPECT_EQ(Doc.Count(), 1);

  // Two points give the entity an extent, so it survives being added. Only the later clearing
  // makes it a candidate for the purge.
  auto* Dot = static_cast<TGeoPline*>(Doc.Add(MakePline({{5, 5, 5}, {6, 5, 5}}, "Dot")));
  Dot->Polyline().Clear(); // emptied without an update: the purge has not seen it yet
  EXPECT_EQ(ConvertCurveToPolyline(*Dot), nullptr);
  EXPECT_EQ(Doc.Count(), 1);
  EXPECT_EQ(Doc.GetObject(0), Converted);
}

} // namespace
