/*
 * Checks the editing of several selected space divisions as if they were one. Tests add decks,
 * transverse and longitudinal divisions to a document, select some, build a TGeoMultiSpaceDivision
 * on that document and then read or write limits and colours through it. A read combines the
 * values of the selected divisions, while a write goes to those that have the limit in question.
 * The document records undo requests, so a test can also see when a call changed nothing.
 */
#include "spaces/GeoMultiSpaceDivision.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "entities/curves/CurveEntities.h"
#include "entities/curves/GeoPGonlist.h"
#include "entities/curves/GeoPlane.h"
#include "model/GeometryList.h"
#include "support/RecordingGraphics.h"

namespace hulvane {
namespace geo_multi_space_division_test {

// A document that counts the undo groups its changes open.
class TCountingList : public TGeometryList {
public:
  // Stores the name without calling the base class, so a test can look at Steps but no undo is
  // kept in this document.
  void PushUndo(TGeometry& AGeometry) override { Steps.push_back(AGeometry.GetName()); }
  std::vector<std::string> Steps;
};

class GeoMultiSpaceDivisionTest : public ::testing::Test {
protected:
  GeoMultiSpaceDivisionTest() {
    // Both sets of classes are registered by the first fixture and skipped by the later ones,
    // since the static belongs to the process and not to the fixture.
    static const bool Done = [] {
      RegisterCurveEntityClasses();
      RegisterSpaceDivisionClasses();
      return true;
    }();
    (void)Done;
  }

  // The document takes ownership of the division, and the returned pointer is good until the
  // document deletes it or is cleared. The position is passed as text, and selection comes last,
  // when the division is already in the document.
  template <class T>
  T* Add(const std::string& AName, const std::string& APosition, bool ASelected = true) {
    auto D = std::make_unique<T>();
    D->SetName(AName);
    D->SetPosition(APosition);
    auto* Result = static_cast<T*>(Doc.Add(std::move(D)));
    Result->SetSelected(ASelected);
    return Result;
  }
  TGeoPlane* AddPlane(const std::string& AName, double X) {
    auto P = std::make_unique<TGeoPlane>();
    P->SetName(AName);
    // The plane x = X is given as its normal along X and the offset -X, so AddPlane("B1", 2) puts
    // a plane at x = 2.
    P->SetMPlane({{1, 0, 0}, -X});
    return static_cast<TGeoPlane*>(Doc.Add(std::move(P)));
  }
  std::vector<std::string> Captions(const TGeoMultiSpaceDivision& AOperation) {
    std::vector<std::string> Result;
    for (const TDivisionLimitRow& R : AOperation.LimitRows()) Result.emplace_back(R.Caption);
    return Result;
  }

  TCountingList Doc;
};

TEST_F(GeoMultiSpaceDivisionTest, TheRowsAreTheLimitsEverySelectedKindShares) {
  struct TCase {
    bool Deck, Transverse, Longitudinal;
    std::vector<std::string> Rows;
  };
  // A deck has Aft, Forward, Port and Starboard, a transverse division Port, Starboard, Upper and
  // Lower, and a longitudinal one Aft, Forward, Upper and Lower; Within belongs to all three. A
  // row appears when the selected kinds share it, so deck plus transverse leaves Within, Port and
  // Starboard.
  const TCase Cases[] = {
      {true, true, true, {"Within:"}},
      {true, true, false, {"Within:", "Port:", "Starboard:"}},
      {true, false, true, {"Within:", "Aft:", "Forward:"}},
      {false, true, true, {"Within:", "Upper:", "Lower:"}},
      {false, true, false, {"Within:", "Port:", "Starboard:", "Upper:", "Lower:"}},
      {false, false, true, {"Within:", "Aft:", "Forward:", "Upper:", "Lower:"}},
      {true, false, false, {"Within:", "Aft:", "Forward:", "Port:", "Starboard:"}},
  };
  for (const TCase& C : Cases) {
    Doc.Clear();
    // All four divisions are added in each case and only their selection varies, so an unselected
    // kind must not narrow the rows. One selected division is enough, as the cases with a single
    // transverse or longitudinal one show.
    Add<TGeoDeckDivision>("D1", "1", C.Deck);
    Add<TGeoDeckDivision>("D2", "2", C.Deck);
    Add<TGeoTransverseDivision>("T1", "3", C.Transverse);
    Add<TGeoLongitudinalDivision>("L1", "0", C.Longitudinal);
    ASSERT_TRUE(IsMultiSpaceDivisionSelection(Doc));
    TGeoMultiSpaceDivision Operation(&Doc);
    EXPECT_EQ(Captions(Operation), C.Rows) << C.Deck << C.Transverse << C.Longitudinal;
  }
}

TEST_F(GeoMultiSpaceDivisionTest, OnlyASelectionOfDivisionsAloneIsAMultiSelection) {
  EXPECT_FALSE(IsMultiSpaceDivisionSelection(Doc)); // nothing at all
  Add<TGeoDeckDivision>("D1", "1", false);
  EXPECT_FALSE(IsMultiSpaceDivisionSelection(Doc)); // nothing selected
  Add<TGeoDeckDivision>("D2", "2");
  auto P = std::make_unique<TGeoPGonlist>();
  P->SetName("Hull");
  TGeometry* Hull = Doc.Add(std::move(P));
  Hull->SetSelected(true);
  // One entity of another kind spoils the selection, although a deck is selected too.
  EXPECT_FALSE(IsMultiSpaceDivisionSelection(Doc)); // a deck and a polygon list
  Hull->SetSelected(false);
  EXPECT_TRUE(IsMultiSpaceDivisionSelection(Doc));
}

TEST_F(GeoMultiSpaceDivisionTest, LimitsThatDifferOnlyInCaseAreOneValueAndOthersReadDifferent) {
  AddPlane("B1", 2);
  AddPlane("B2", 3);
  auto* D1 = Add<TGeoDeckDivision>("D1", "1");
  auto* D2 = Add<TGeoDeckDivision>("D2", "2");
  // The two spellings differ only in case and so count as equal; the first division's spelling is
  // the one reported.
  D1->SetAft("B1");
  D2->SetAft("b1");
  {
    TGeoMultiSpaceDivision Operation(&Doc);
    EXPECT_EQ(Operation.Limit(dlAft), "B1");
    std::vector<std::string> Choices;
    Operation.EnumerateLimitChoices(LongitudinalLimitSet, dlAft, Choices);
    EXPECT_EQ(Choices, (std::vector<std::string>{"B1", "B2"}));
  }
  // The first operation has gone out of scope by now, and a new one is built for the mixed values.
  // The text for differing limits then joins the choices as their last entry.
  D2->SetAft("B2");
  TGeoMultiSpaceDivision Operation(&Doc);
  EXPECT_EQ(Operation.Limit(dlAft), DifferentLimitText);
  std::vector<std::string> Choices;
  Operation.EnumerateLimitChoices(LongitudinalLimitSet, dlAft, Choices);
  EXPECT_EQ(Choices, (std::vector<std::string>{"B1", "B2", DifferentLimitText}));
  // The entry that stands for mixed values writes nothing.
  Doc.Steps.clear();
  Operation.SetLimit(dlAft, DifferentLimitText);
  EXPECT_EQ(D1->Aft(), "B1");
  EXPECT_EQ(D2->Aft(), "B2");
  EXPECT_TRUE(Doc.Steps.empty());
}

TEST_F(GeoMultiSpaceDivisionTest, ALimitWriteReachesEveryKindThatHasItAndSkipsTheOthers) {
  AddPlane("P9", 9);
  auto* D1 = Add<TGeoDeckDivision>("D1", "1");
  auto* D2 = Add<TGeoDeckDivision>("D2", "2");
  auto* T1 = Add<TGeoTransverseDivision>("T1", "3");
  auto* Other = Add<TGeoDeckDivision>("D3", "3", false);
  TGeoMultiSpaceDivision Operation(&Doc);
  Operation.SetLimit(dlPort, "0.5");
  for (TGeoSpaceDivision* D : {static_cast<TGeoSpaceDivision*>(D1), static_cast<TGeoSpaceDivision*>(D2),
                               static_cast<TGeoSpaceDivision*>(T1)})
    EXPECT_EQ(D->Port(), "0.5") << D->GetName();
  EXPECT_EQ(Other->Port(), "");
  // D1 and D2 take the plane's name while T1 is passed over without an error, and its Port from
  // the earlier write stays.
  Operation.SetLimit(dlAft, "P9"); // the transverse bulkhead has no Aft
  EXPECT_EQ(D1->Aft(), "P9");
  EXPECT_EQ(D2->Aft(), "P9");
  EXPECT_EQ(T1->Aft(), "");
  EXPECT_EQ(Operation.Limit(dlPort), "0.5");
}

TEST_F(GeoMultiSpaceDivisionTest, ColoursSetTogetherAndADeletedDivisionDropsOut) {
  auto* D1 = Add<TGeoDeckDivision>("D1", "1");
  auto* D2 = Add<TGeoDeckDivision>("D2", "2");
  D1->SetColor(clRed);
  D2->SetColor(clBlue);
  TGeoMultiSpaceDivision Operation(&Doc);
  // With mixed colours the first division's colour is reported, so a caller needs AllSameColor to
  // tell whether it holds for the rest.
  EXPECT_EQ(Operation.Color(), clRed);
  EXPECT_FALSE(Operation.AllSameColor());
  Operation.SetColor(clLime);
  EXPECT_EQ(D1->Color(), clLime);
  EXPECT_EQ(D2->Color(), clLime);
  EXPECT_TRUE(Operation.AllSameColor());
  // The operation refers to divisions the document owns, so a deleted one must leave its list at
  // once; the later write would otherwise reach a destroyed object.
  Doc.Delete(D1);
  ASSERT_EQ(Operation.Divisions().size(), 1u);
  EXPECT_EQ(Operation.Divisions().front(), D2);
  Operation.SetLimit(dlWithin, "Hull");
  EXPECT_EQ(D2->Within(), "Hull");
}


// A pick for the shared panel: the view's ordinary selection is off while it runs, Esc and the
// right button end it without a change, and a picked entity without a name is named after its
// kind and written on every selected division that has the limit.
TEST_F(GeoMultiSpaceDivisionTest, APickedLimitNamesTheEntityAndReachesEverySelectedDivision) {
  auto P = std::make_unique<TGeoPGonlist>();
  TGeometry* Hull = Doc.Add(std::move(P));
  auto* D1 = Add<TGeoDeckDivision>("D1", "1");
  auto* T1 = Add<TGeoTransverseDivision>("T1", "3");
  auto* Other = Add<TGeoDeckDivision>("D2", "2", false);
  TGeoMultiSpaceDivision Operation(&Doc);
  ASSERT_TRUE(Operation.Style().Contains(gsSelectPoint));

  struct TEnd {
    const char* How;
    std::function<void()> Do;
  };
  // Both ways of giving up must leave the same state, so they share the checks in the loop below.
  // Each handler ends a pick that the loop has just started.
  const TEnd Ends[] = {
      {"Esc", [&] {
         uint16_t Key = KeyEscape;
         Operation.KeyDown(Key, {});
       }},
      {"right button", [&] {
         testing::RecordingGraphics View;
         Operation.MouseDown(View, mbRight, {}, 0, 0);
       }},
  };
  for (const TEnd& E : Ends) {
    Operation.StartLimitSelection(WithinSet, dlWithin);
    EXPECT_TRUE(Operation.Selecting());
    // While picking, the operation takes mouse and key events itself and drops point selection and
    // the context menu; ending the pick restores the former style.
    EXPECT_FALSE(Operation.Style().Contains(gsSelectPoint));
    EXPECT_FALSE(Operation.Style().Contains(gsContextMenu));
    EXPECT_TRUE(Operation.Style().Contains(gsMouseEvents));
    EXPECT_TRUE(Operation.Style().Contains(gsKeyEvents));
    E.Do();
    EXPECT_FALSE(Operation.Selecting()) << E.How;
    EXPECT_TRUE(Operation.Style().Contains(gsSelectPoint)) << E.How;
    EXPECT_FALSE(Operation.Style().Contains(gsMouseEvents)) << E.How;
    EXPECT_FALSE(Operation.FinishedWithMe()) << E.How << " ends the pick, not the editor";
    EXPECT_EQ(D1->Within(), "") << E.How;
    EXPECT_EQ(Hull->GetName(), "") << E.How;
  }

  Operation.StartLimitSelection(WithinSet, dlWithin);
  // Clearing the steps here means that what is found afterwards was recorded by the assignment.
  Doc.Steps.clear();
  Operation.AssignPickedLimit(*Hull);
  // Limits are stored as names, so the unnamed entity must get its name before the divisions can
  // refer to it.
  EXPECT_EQ(Hull->GetName(), "Polygons1");
  EXPECT_EQ(D1->Within(), "Polygons1");
  EXPECT_EQ(T1->Within(), "Polygons1");
  EXPECT_EQ(Other->Within(), "");
  EXPECT_FALSE(Operation.Selecting());
  EXPECT_EQ(Operation.Limit(dlWithin), "Polygons1");
  EXPECT_FALSE(Doc.Steps.empty());

  // A limit only some kinds have: the deck takes Aft, the bulkhead has none to take.
  AddPlane("B1", 2);
  Operation.StartLimitSelection(LongitudinalLimitSet, dlAft);
  EXPECT_EQ(Operation.SelectionLimit(), dlAft);
  Operation.AssignPickedLimit(*Doc.GetObjectByName("B1"));
  EXPECT_EQ(D1->Aft(), "B1");
  EXPECT_EQ(T1->Aft(), "");
}

} // namespace geo_multi_space_division_test
} // namespace hulvane
