/*
 * Exercises the contour stations that a document keeps in one hidden entity, made on first demand
 * through Contours() or DocumentContours(). The tests change the X, Y and Z station sets directly,
 * by script command or through a dialog hook, then read them back with Values or as saved text
 * with SavedBlock. The rules checked are that the entity stays unique, hidden and unselectable,
 * and that it is purged when it holds nothing but a zero. Generation by spacing, by group and from
 * selected section lists is checked against small geometry whose extents are easy to work out by
 * hand.
 */
#include "entities/curves/GeoContours.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "entities/curves/CurveFixtures.h"
#include "entities/curves/GeoPList.h"
#include "model/GeometryClasses.h"
#include "model/GeometryMessages.h"
#include "script/Parser.h"

namespace hulvane {
namespace {

using namespace hulvane::testing;

class GeoContoursTest : public ::testing::Test, public CurveDocument {
protected:
  void TearDown() override {
    // The hooks are reached through a free function, so they outlast the fixture, and the lambdas
    // the tests install capture locals by reference. Both must be cleared here, because a later
    // call, even one made while Doc is being destroyed, would touch variables that have gone.
    ContourDialogHooks() = {};
    Doc.OnMessage = nullptr;
  }

  static std::vector<double> Values(const TContourIntersections& ASet) {
    std::vector<double> Result;
    for (int I = 0; I < ASet.Count(); ++I) Result.push_back(ASet.GetValue(I));
    return Result;
  }

  static std::string SavedBlock(TGeometry& AEntity) {
    // Saving to a string lets a test tell an entity that writes no block at all, which gives "",
    // from one that writes an empty block.
    std::ostringstream Out;
    AEntity.Save(Out);
    return Out.str();
  }

  // A closed section at X spanning Y -2..2 and Z 0..3.
  TGeoPList* AddSectionList(std::initializer_list<double> Stations, bool Selected) {
    auto List = std::make_unique<TGeoPList>();
    for (double X : Stations) {
      auto Section = std::make_unique<TPolyline>();
      Section->Add(X, -2, 0);
      Section->Add(X, 2, 0);
      Section->Add(X, 2, 3);
      Section->Add(X, -2, 3);
      // Only three sides are added as points. Closing the line supplies the fourth, from (X, -2,
      // 3) back to (X, -2, 0).
      Section->SetClosed(true);
      List->PolyList().Add(std::move(Section));
    }
    // Ownership moves to the document. The returned pointer is only borrowed and is dead once the
    // list is deleted or purged.
    auto* Added = static_cast<TGeoPList*>(Doc.Add(std::move(List)));
    if (Selected) Added->SetSelected(true);
    return Added;
  }
};

TEST_F(GeoContoursTest, DocumentHoldsOneHiddenContoursEntity) {
  // Whether contours can be drawn is asked without making the stations.
  TGeoPList* List = AddSectionList({0, 1}, false);
  // With no stations the request does not take effect, and the null FindContours shows that
  // neither the setter nor the getter created the entity.
  List->SetDrawContours(true);
  EXPECT_FALSE(List->DrawContours());
  EXPECT_EQ(Doc.FindContours(), nullptr);
  // The list goes first so that the count of 1 below can only be the contours entity.
  Doc.Delete(List);
  ASSERT_EQ(Doc.Count(), 0);

  // Contours() creates the entity when there is none, and later calls must return the same object.
  // FindContours() only looks it up.
  TContours* First = Doc.Contours();
  ASSERT_NE(First, nullptr);
  EXPECT_EQ(Doc.Contours(), First);
  EXPECT_EQ(Doc.FindContours(), First);
  ASSERT_EQ(Doc.Count(), 1);
  auto* Entity = dynamic_cast<TGeoContours*>(Doc.GetObject(0));
  ASSERT_NE(Entity, nullptr);
  EXPECT_EQ(&Entity->Contours(), First);
  EXPECT_EQ(Entity->GetName(), "Contours");
  EXPECT_EQ(Entity->Visible(), vmHide);
  EXPECT_TRUE(Entity->Style().Contains(gsHiddenData));
  EXPECT_EQ(TGeoContours::DocumentContours(Doc), Entity);
  // The entity is registered under "TContours", the name in its saved block header, which differs
  // from its C++ class name. Files depend on the registered name.
  EXPECT_EQ(GeometryClasses().GetClassByName("TContours")->ClassName(), "TGeoContours");

  // Renaming, selecting or showing it changes nothing.
  Entity->SetName("Stations");
  Entity->SetSelected(true);
  Entity->SetVisible(vmShow);
  EXPECT_EQ(Entity->GetName(), "Contours");
  EXPECT_FALSE(Entity->Selected());
  EXPECT_EQ(Entity->Visible(), vmHide);
  Doc.SelectAll();
  EXPECT_FALSE(Entity->Selected());
}

TEST_F(GeoContoursTest, SingleZeroSetsArePurgedAndNotSaved) {
  TGeoContours* Entity = TGeoContours::DocumentContours(Doc);
  // The document's own empty stations are kept.
  EXPECT_FALSE(Entity->RequiresPurge());
  EXPECT_EQ(SavedBlock(*Entity), "");

  Entity->Contours().XContours().Add(0.0);
  EXPECT_EQ(SavedBlock(*Entity), "");
  // A second zero still leaves nothing but zero in the set, so the entity now asks to be purged,
  // unlike the untouched empty one above.
  Entity->Contours().XContours().Add(0.0);
  EXPECT_TRUE(Entity->RequiresPurge());
  Doc.Purge();
  EXPECT_EQ(Doc.Count(), 0);

  // The purge destroyed the old entity, so the pointer has to be fetched again. This call makes a
  // fresh one with empty sets.
  Entity = TGeoContours::DocumentContours(Doc);
  Entity->Contours().XContours().Add(0.5);
  EXPECT_FALSE(Entity->RequiresPurge());
  EXPECT_EQ(SavedBlock(*Entity), "[TContours]\r\nX=0.5\r\n\r\n");

  // A zero among other stations, or in one set of several, stays.
  Entity->Contours().YContours().Add(0.0);
  EXPECT_FALSE(Entity->RequiresPurge());
  // The set that was given only a zero reads back as empty, while the 0.5 in X keeps the entity
  // itself from being purged.
  EXPECT_EQ(Values(Entity->Contours().YContours()), std::vector<double>{});
  Entity->Contours().ZContours().Add(0.0);
  Entity->Contours().ZContours().Add(1.0);
  EXPECT_FALSE(Entity->RequiresPurge());
  // Beside the 1.0 the zero counts as a real station, so both values are kept.
  EXPECT_EQ(Values(Entity->Contours().ZContours()), (std::vector<double>{0, 1}));
}

TEST_F(GeoContoursTest, ASecondContoursEntityIsPurged) {
  TGeoContours* First = TGeoContours::DocumentContours(Doc);
  // Inside an update the second one stays until the update ends.
  Doc.BeginUpdate({});
  auto* Second = static_cast<TGeoContours*>(Doc.Add(std::make_unique<TGeoContours>()));
  EXPECT_EQ(Second->GetName(), "Contours");
  EXPECT_FALSE(First->RequiresPurge());
  EXPECT_TRUE(Second->RequiresPurge());
  // Ending the update destroys the second entity, so Second must not be used after this line. The
  // earlier entity is the one that survives.
  Doc.EndUpdate(false);
  ASSERT_EQ(Doc.Count(), 1);
  EXPECT_EQ(Doc.GetObject(0), First);
}

TEST_F(GeoContoursTest, SavedStationsLoadBack) {
  TContours& Stations = *Doc.Contours();
  Stations.XContours().Add(0.5);
  Stations.XContours().Add(2.0);
  Stations.ZContours().Add(1.25);
  // The process id in the name keeps test processes running at the same time from overwriting each
  // other's file.
  const std::filesystem::path File =
      std::filesystem::temp_directory_path() / ("contours_" + std::to_string(::getpid()) + ".geo");
  Doc.SaveToFile(File.string());
  TGeometryInterface Other;
  Other.LoadFromFile(File.string());
  // The file is removed before the first assertion, since a failing ASSERT returns at once and
  // would leave it behind.
  std::filesystem::remove(File);
  ASSERT_EQ(Other.Count(), 1);
  auto* Loaded = dynamic_cast<TGeoContours*>(Other.GetObject(0));
  ASSERT_NE(Loaded, nullptr);
  EXPECT_EQ(Values(Loaded->Contours().XContours()), (std::vector<double>{0.5, 2.0}));
  EXPECT_EQ(Values(Loaded->Contours().ZContours()), std::vector<double>{1.25});
  // The document adopts the loaded entity as its own stations instead of creating a second one.
  EXPECT_EQ(Other.Contours(), &Loaded->Contours());
  EXPECT_EQ(Loaded->Visible(), vmHide);
}

TEST_F(GeoContoursTest, GenerateBySpacingKeepsADirectionOfSpacingZero) {
  AddPline(Doc, {{0, -2, 0}, {10, 2, 3}}, false);
  TContours& Stations = *Doc.Contours();
  // The 55 lies outside the new range and must vanish, because generating replaces a direction's
  // stations. The 0.7 in Y must survive its spacing of zero.
  Stations.XContours().Add(55.0);
  Stations.YContours().Add(0.7);
  std::vector<std::string> Messages;
  Doc.OnMessage = [&](TGeoMessage& M) { Messages.push_back(M.ClassType().Name); };
  Doc.Run({"Contours.Generate(1, 0, 0.5)"});
  const std::vector<double> X = Values(Stations.XContours());
  ASSERT_FALSE(X.empty());
  // Stations run from one spacing before the extent to one after it. X covers 0 to 10 with spacing
  // 1, so they go from -1 to 11, which is 13 values. Z covers 0 to 3 with spacing 0.5, giving -0.5
  // to 3.5.
  EXPECT_DOUBLE_EQ(X.front(), -1);
  EXPECT_DOUBLE_EQ(X.back(), 11);
  EXPECT_EQ(X.size(), 13u);
  EXPECT_EQ(Values(Stations.YContours()), std::vector<double>{0.7});
  const std::vector<double> Z = Values(Stations.ZContours());
  ASSERT_FALSE(Z.empty());
  EXPECT_DOUBLE_EQ(Z.front(), -0.5);
  EXPECT_DOUBLE_EQ(Z.back(), 3.5);
  EXPECT_NE(std::find(Messages.begin(), Messages.end(), "TGeoContoursChange"), Messages.end());
}

TEST_F(GeoContoursTest, ScriptReachesStationsWithoutAnEntity) {
  AddPline(Doc, {{0, 0, 0}, {4, 0, 0}}, false);
  // No contour entity yet: the class makes it and hands the command over.
  Doc.Run({"Contours.Generate(2, 0, 0)"});
  ASSERT_EQ(Doc.Count(), 2);
  EXPECT_EQ(Values(Doc.Contours()->XContours()), (std::vector<double>{-2, 0, 2, 4, 6}));
  // NEW on this class does not add a second entity: the count stays at the polyline plus the one
  // contours entity.
  Doc.Run({"C = NEW contours"});
  EXPECT_EQ(Doc.Count(), 2);
}

TEST_F(GeoContoursTest, EditContoursAnnouncesAndInvalidatesWhateverTheDialogSays) {
  TGeoPList* List = AddSectionList({0, 1}, false);
  Doc.Contours()->YContours().Add(0.5);
  // This time the request takes effect, because Y already has a station. That station also keeps
  // drawing possible after the hook clears X.
  List->SetDrawContours(true);
  int Asked = 0;
  ContourDialogHooks().DocumentContours = [&](TContours& AContours, TGeometryList& AList) {
    ++Asked;
    EXPECT_EQ(&AList, &Doc);
    // Cancelled after "Delete All": what was done stays.
    AContours.XContours().Clear();
    return false;
  };
  Doc.Contours()->XContours().Add(3.0);
  int Changes = 0;
  Doc.OnMessage = [&](TGeoMessage& M) { Changes += M.InheritsFrom(TGeoContoursChange::ClassInfo) ? 1 : 0; };
  Doc.Run({"Contours.EditContours"});
  EXPECT_EQ(Asked, 1);
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(Doc.Contours()->XContours().Count(), 0);
  EXPECT_TRUE(List->DrawContours());

  // ContoursOff goes through the same dialog and announcement, hence the second call and second
  // change, but it also switches contour drawing off on the list.
  Doc.Run({"Contours.ContoursOff"});
  EXPECT_EQ(Asked, 2);
  EXPECT_EQ(Changes, 2);
  EXPECT_FALSE(List->DrawContours());

  // Headless, without a dialog, the stations stay and the change is still announced.
  ContourDialogHooks() = {};
  Doc.Contours()->ZContours().Add(1.0);
  TGeoContours::EditContours(Doc);
  EXPECT_EQ(Changes, 3);
  EXPECT_EQ(Doc.Contours()->ZContours().Count(), 1);
}

TEST_F(GeoContoursTest, GroupValues) {
  // The count includes both ends, so six values from 0 to 10 are 10 / (6 - 1) = 2 apart. A count
  // of one gives just the start, while a count of zero or an end not above the start gives
  // nothing.
  EXPECT_EQ(ContourGroupValues(0, 10, 6), (std::vector<double>{0, 2, 4, 6, 8, 10}));
  EXPECT_EQ(ContourGroupValues(2.5, 10, 1), std::vector<double>{2.5});
  EXPECT_TRUE(ContourGroupValues(0, 10, 0).empty());
  EXPECT_TRUE(ContourGroupValues(4, 4, 3).empty());
  EXPECT_TRUE(ContourGroupValues(5, 4, 3).empty());
}

TEST_F(GeoContoursTest, StationsFromSelectedPolylineLists) {
  AddSectionList({1, 3}, true);
  AddSectionList({7}, false);
  AddSectionList({5}, true);
  TContours& Stations = *Doc.Contours();
  Stations.XContours().Add(100.0);
  Stations.YContours().Add(0.25);
  Stations.ZContours().Add(0.5);
  EXPECT_TRUE(HasSelectedPolylineList(Doc));
  // X is rebuilt from the selected lists alone, so 100 and the unselected 7 are absent. The last
  // argument decides whether Y and Z are emptied too: false keeps them, true clears them.
  GenerateContoursFromSelectedPolylineLists(Stations, Doc, false);
  EXPECT_EQ(Values(Stations.XContours()), (std::vector<double>{1, 3, 5}));
  EXPECT_EQ(Values(Stations.YContours()), std::vector<double>{0.25});
  EXPECT_EQ(Values(Stations.ZContours()), std::vector<double>{0.5});
  GenerateContoursFromSelectedPolylineLists(Stations, Doc, true);
  EXPECT_EQ(Values(Stations.XContours()), (std::vector<double>{1, 3, 5}));
  EXPECT_EQ(Stations.YContours().Count(), 0);
  EXPECT_EQ(Stations.ZContours().Count(), 0);

  // Extents: the selection's when asked and there is one.
  const TMaxMin Selected = ContourGenerationExtents(Doc, true);
  EXPECT_DOUBLE_EQ(Selected.MaxX, 5);
  EXPECT_DOUBLE_EQ(ContourGenerationExtents(Doc, false).MaxX, 7);
  Doc.SelectNone();
  EXPECT_FALSE(HasSelectedPolylineList(Doc));
  // With nothing selected, asking for the selection's extent falls back to the whole document,
  // whose furthest section is at 7.
  EXPECT_DOUBLE_EQ(ContourGenerationExtents(Doc, true).MaxX, 7);
}

} // namespace
} // namespace hulvane
