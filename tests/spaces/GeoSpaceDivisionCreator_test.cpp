/*
 * Drives the creators that turn clicked points or typed positions into space divisions. The
 * fixture joins a document to a fake view; a command sent to the document puts a creator into that
 * view, where the helper picks it up as the wanted class. The tests then feed it points or limit
 * presets and check the divisions it returns and what remains in the creator afterwards. The view
 * has to be set before a command runs, and the editors are freed before it is detached.
 */
#include "spaces/GeoSpaceDivisionCreator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/ZtActions.h"
#include "entities/curves/CurveEntities.h"
#include "entities/curves/GeoPGonlist.h"
#include "entities/curves/GeoPlane.h"
#include "model/GeometryClasses.h"
#include "model/GeometryList.h"
#include "model/document/GeometryInterface.h"
#include "support/FakeOpenGLView.h"

namespace hulvane {
namespace geo_space_division_creator_test {

class DivisionCreatorTest : public ::testing::Test {
protected:
  // The test framework builds a new fixture for each test, so a static initialised by a lambda
  // keeps the registration to one run per process.
  DivisionCreatorTest() {
    static const bool Registered = [] {
      RegisterCurveEntityClasses();
      RegisterSpaceDivisionClasses();
      return true;
    }();
    (void)Registered;
  }
  void SetUp() override { Doc.SetWindow(&View); }
  // View is declared after Doc and so is destroyed before it. The edit object is let go and the
  // editors freed while the view still exists, and the document is detached from it last.
  void TearDown() override {
    Doc.SetEditObject(nullptr);
    Doc.FreeEditors();
    Doc.SetWindow(nullptr);
  }
  template <class T>
  T* Start(const char* ACommand) {
    // The result is null when the view has no editor or one of another class, so callers assert on
    // it before using it.
    Doc.Command(ACommand);
    return dynamic_cast<T*>(View.EditorInterface());
  }
  std::vector<TGeoSpaceDivision*> Divisions() {
    std::vector<TGeoSpaceDivision*> Result;
    for (int I = 0; I < Doc.Count(); ++I)
      if (auto* D = dynamic_cast<TGeoSpaceDivision*>(Doc.GetObject(I))) Result.push_back(D);
    return Result;
  }
  TGeoPGonlist* AddPolygons(const std::string& AName) {
    auto G = std::make_unique<TGeoPGonlist>();
    // One sloping quad, Z 0 at Y -1 up to Z 2 at Y 1. An empty AName leaves the list unnamed,
    // which the preset test relies on.
    G->PolygonList().Add(MakeQuad(TMVector{0, -1, 0}, TMVector{10, -1, 0}, TMVector{10, 1, 2}, TMVector{0, 1, 2}));
    if (!AName.empty()) G->SetName(AName);
    return static_cast<TGeoPGonlist*>(Doc.Add(std::move(G)));
  }

  TGeometryInterface Doc;
  hulvane::testing::FakeOpenGLView View;
};

TEST_F(DivisionCreatorTest, OneClickMakesAFlatDivisionAtTheClickedHeightAndTheCreatorStays) {
  auto* Creator = Start<TGeoSpaceDeckCreator>("cmdCreateTGeoDeckDivision");
  ASSERT_NE(Creator, nullptr);
  // For a flat deck only the height counts: Z 2.5 becomes the position, X 3 and Y 1 are not used.
  Creator->AddPoint({3, 1, 2.5}, {});
  TZtContextActions Actions;
  TZtContextPopupOptions Options;
  bool Exclusive = false;
  Creator->CollectContextActions(Actions, Options, Exclusive);
  EXPECT_TRUE(Exclusive);
  EXPECT_EQ(Actions.Count(), 1);
  TGeoSpaceDivision* Deck = Creator->CreateFlat();
  ASSERT_NE(Deck, nullptr);
  EXPECT_EQ(Deck->Position(), "2.5");
  EXPECT_EQ(Deck->Division().Reference(slPosition)->AsString(), "2.5");
  EXPECT_EQ(Creator->ClickedCount(), 0);
  EXPECT_EQ(View.EditorInterface(), Creator);
  // A coordinate with three digits before the point keeps them all.
  Creator->AddPoint({0, 0, 123.4567}, {});
  TGeoSpaceDivision* High = Creator->CreateFlat();
  ASSERT_NE(High, nullptr);
  // Clicked heights are rounded to three decimals: 123.4567 gives 123.457.
  EXPECT_DOUBLE_EQ(High->Division().Reference(slPosition)->Value(), 123.457);
  EXPECT_EQ(ClickedPositionText(123.4), "123.400");
  // A typed position makes one at once.
  TGeoSpaceDivision* Typed = Creator->CreateAtPosition("4");
  ASSERT_NE(Typed, nullptr);
  EXPECT_EQ(Typed->Position(), "4");
  EXPECT_EQ(Divisions().size(), 3u);
}

TEST_F(DivisionCreatorTest, ShapedDivisionsRunThroughTheClickedPoints) {
  // Positions run along the plane's other axis, Offsets along the division's own. With the points
  // (5, 0, 1), (5.5, 2, 1.5), (6, 3, 2) a transverse division in XY takes Y 0, 2, 3 as positions
  // and X 5, 5.5, 6 as offsets; in ZX its positions are Z 1, 1.5, 2.
  struct {
    const char* Command;
    TOrthogonalPlane Plane;
    std::vector<std::string> Positions, Offsets;
    std::string Position;
  } Cases[] = {
      {"cmdCreateTGeoTransverseDivision", opXY, {"0", "2", "3"}, {"5", "5.5", "6"}, "5"},
      {"cmdCreateTGeoTransverseDivision", opZX, {"1", "1.5", "2"}, {"5", "5.5", "6"}, "5"},
      {"cmdCreateTGeoDeckDivision", opZX, {"5", "5.5", "6"}, {"1", "1.5", "2"}, "1"},
      {"cmdCreateTGeoLongitudinalDivision", opYZ, {"1", "1.5", "2"}, {"0", "2", "3"}, "0"},
  };
  for (const auto& C : Cases) {
    auto* Creator = Start<TGeoSpaceDivisionCreator>(C.Command);
    ASSERT_NE(Creator, nullptr) << C.Command;
    for (const TMVector& P : {TMVector{5, 0, 1}, TMVector{5.5, 2, 1.5}, TMVector{6, 3, 2}}) Creator->AddPoint(P, {});
    // The refusal must leave the three points in place, since CreateShaped uses them next.
    EXPECT_EQ(Creator->CreateFlat(), nullptr) << "one point only";
    TGeoSpaceDivision* D = Creator->CreateShaped(C.Plane);
    ASSERT_NE(D, nullptr) << C.Command;
    EXPECT_EQ(D->ShapePlane(), C.Plane);
    ASSERT_EQ(D->Shape().Count(), 3);
    for (int I = 0; I < 3; ++I) {
      EXPECT_EQ(D->Shape().GetPoint(I)->Position(), C.Positions[I]) << C.Command << " " << I;
      EXPECT_EQ(D->Shape().GetPoint(I)->Offset(), C.Offsets[I]) << C.Command << " " << I;
    }
    // The division itself stands at the offset of its first point, X 5 for the transverse rows.
    EXPECT_EQ(D->Division().Reference(slPosition)->Value(), std::stod(C.Position));
    Doc.SetEditObject(nullptr);
    Doc.FreeEditors();
  }
}

TEST_F(DivisionCreatorTest, PresetLimitsAreCopiedIntoEachDivision) {
  AddPolygons("Hull");
  TGeoPGonlist* Unnamed = AddPolygons("");
  auto* Plane = static_cast<TGeoPlane*>(Doc.Add(std::make_unique<TGeoPlane>()));
  Plane->SetName("P1");
  auto* Creator = Start<TGeoSpaceDeckCreator>("cmdCreateTGeoDeckDivision");
  ASSERT_NE(Creator, nullptr);
  Creator->SetLimitText(dlWithin, "Hull");
  EXPECT_EQ(Creator->LimitGeometry(dlWithin), Doc.GetObjectByName("Hull"));
  // A plane is no Within: the preset is cleared.
  Creator->SetLimitText(dlWithin, "P1");
  EXPECT_EQ(Creator->LimitText(dlWithin), "");
  EXPECT_EQ(Creator->LimitGeometry(dlWithin), nullptr);
  // Given as an entity, an unnamed list shows a placeholder text; it has its real name, Polygons1,
  // once a division has been made from the preset.
  Creator->SetLimitGeometry(dlWithin, Unnamed);
  EXPECT_EQ(Creator->LimitText(dlWithin), "Unnamed Polygon List");
  Creator->SetLimitText(dlAft, "P1");
  // A name that no entity bears is kept as text for Aft, Forward and the like, unlike the plane
  // refused as Within above.
  Creator->SetLimitText(dlForward, "Later");
  Creator->SetLimitText(dlPort, "1.5");
  TGeoSpaceDivision* Deck = Creator->CreateAtPosition("1");
  ASSERT_NE(Deck, nullptr);
  EXPECT_EQ(Unnamed->GetName(), "Polygons1");
  EXPECT_EQ(Deck->Within(), "Polygons1");
  EXPECT_EQ(Deck->Aft(), "P1");
  EXPECT_EQ(Deck->Forwrd(), "Later");
  EXPECT_EQ(Deck->Port(), "1.5");
  // The presets stay for the next one.
  TGeoSpaceDivision* Next = Creator->CreateAtPosition("2");
  ASSERT_NE(Next, nullptr);
  EXPECT_EQ(Next->Aft(), "P1");
}

TEST_F(DivisionCreatorTest, AResetDuringAPickCancelsItAndClearsThePoints) {
  auto* Creator = Start<TGeoSpaceDeckCreator>("cmdCreateTGeoDeckDivision");
  ASSERT_NE(Creator, nullptr);
  Creator->AddPoint({0, 0, 1}, {});
  Creator->StartLimitSelection(WithinSet, dlWithin);
  EXPECT_TRUE(Creator->Picking());
  // The reset ends the pick and drops the clicked point but leaves the creator running; Cancel is
  // what finishes it.
  Creator->ResetOperation(dfrFinish);
  EXPECT_FALSE(Creator->Picking());
  EXPECT_EQ(Creator->ClickedCount(), 0);
  EXPECT_FALSE(Creator->FinishedWithMe());
  Creator->Cancel();
  EXPECT_TRUE(Creator->FinishedWithMe());
}

TEST(DivisionCreatorCommand, ACreationCommandIsNotProcessedOnAListThatIsNoDocument) {
  // This test has no fixture, so it registers the classes it needs itself.
  RegisterSpaceDivisionClasses();
  TGeometryList List;
  EXPECT_FALSE(DivisionCreatorHook()(TGeoDeckDivision::ClassInfo, List));
}

} // namespace geo_space_division_creator_test
} // namespace hulvane
