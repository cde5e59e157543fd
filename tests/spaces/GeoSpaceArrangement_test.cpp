/*
 * Checks the records that give spaces their contents, specific gravity, damage permeability and
 * description: how they are edited, written as comma-separated lines and read back, and how the
 * arrangement holding them is filled, purged and edited. SpaceArrangement makes the arrangement on
 * demand, while Find only looks for it. Contents names are resolved through the document's
 * material library, so a test creates that library before it expects a name to be accepted. The
 * dialog hooks are static and outlive a test, so whoever sets one puts it back to null.
 */
#include "spaces/GeoSpaceArrangement.h"

#include <gtest/gtest.h>

#include "foundation/Exception.h"

#include <sstream>
#include <string>
#include <vector>

#include "entities/curves/CurveEntities.h"
#include "entities/curves/GeoBox.h"
#include "kernel/Box.h"
#include "model/GeometryClasses.h"
#include "model/GeometryFile.h"
#include "model/GeometryList.h"
#include "model/document/GeometryInterface.h"
#include "spaces/GeoDamageCase.h"

namespace hulvane {
namespace geo_space_arrangement_test {

void RegisterOnce() {
  static const bool Done = [] {
    RegisterCurveEntityClasses();
    RegisterSpaceContentsClasses();
    return true;
  }();
  (void)Done;
}

class SpaceArrangementTest : public ::testing::Test {
protected:
  SpaceArrangementTest() { RegisterOnce(); }
  // The document takes ownership of the box; the returned pointer is only for use while the box
  // stays in the document.
  TGeoBox* AddBox(const std::string& AName) {
    auto Box = std::make_unique<TGeoBox>();
    Box->SetName(AName);
    return static_cast<TGeoBox*>(Doc.Add(std::move(Box)));
  }
  std::string RecordLine(TGeoSpaceInformation& ARecord) { return ARecord.RecordLine(); }

  TGeometryInterface Doc;
};

TEST_F(SpaceArrangementTest, RecordLinesFollowWhereTheGravityComesFrom) {
  TGeoBox* Tank = AddBox("Tank");
  TGeoMaterials::Materials(Doc);
  TGeoSpaceArrangement* A = TGeoSpaceArrangement::SpaceArrangement(Doc);
  TGeoSpaceInformation* R = A->Add(Tank);
  EXPECT_EQ(R->DamagePermeability(), 95);
  EXPECT_EQ(R->ContentsSpecificGravity(), 1.0);
  EXPECT_EQ(R->Space(), Tank);
  // Without a material the line carries the gravity as a number, and both numbers get four
  // decimals.
  EXPECT_EQ(R->RecordLine(), "\"Tank\",1.0000,95.0000,\"\"");
  R->SetContents("fw");
  EXPECT_EQ(R->Contents(), "fw") << "the text as typed, found without regard to case";
  R->SetContents("FW");
  EXPECT_EQ(R->Contents(), "FW");
  EXPECT_DOUBLE_EQ(R->ContentsSpecificGravity(), 1.0);
  // With a material the quoted name replaces the gravity, and a whole permeability is written
  // without decimals.
  EXPECT_EQ(R->RecordLine(), "\"Tank\",\"FW\",95,\"\"");
  R->SetContents("SW");
  EXPECT_DOUBLE_EQ(R->ContentsSpecificGravity(), 1.025);
  R->SetContents("FW");
  // A typed gravity after the material keeps the name shown and saves numbers only.
  R->SetContentsSpecificGravity(0.85);
  EXPECT_EQ(R->Contents(), "FW");
  EXPECT_DOUBLE_EQ(R->ContentsSpecificGravity(), 0.85);
  EXPECT_EQ(R->RecordLine(), "\"Tank\",0.8500,95.0000,\"\"");
  // An unknown contents name empties the contents.
  R->SetContents("Molasses");
  EXPECT_EQ(R->Contents(), "");
  EXPECT_FALSE(R->SpecificGravityFromMaterial());
  // A renamed or removed material reads as empty; the stored name stays for the file.
  R->SetContents("LO");
  TGeoMaterials::Find(Doc)->GetMaterialByName("LO")->SetName("Lube");
  EXPECT_EQ(R->Contents(), "");
  EXPECT_EQ(R->RecordLine(), "\"Tank\",\"LO\",95,\"\"");
}

TEST_F(SpaceArrangementTest, APermeabilityWithDecimalsReadsBackExactly) {
  TGeoBox* Tank = AddBox("Tank");
  TGeoMaterials::Materials(Doc);
  TGeoSpaceArrangement* A = TGeoSpaceArrangement::SpaceArrangement(Doc);
  TGeoSpaceInformation* R = A->Add(Tank);
  // A material is needed here, because without one even a whole permeability is written with four
  // decimals, as 95.0000.
  R->SetContents("DO");
  struct Case {
    double Permeability;
    const char* Line;
  };
  // 97.5 and 0.25 have a fraction and get four decimals, while 60 is whole and stays "60".
  const Case Cases[] = {{97.5, "\"Tank\",\"DO\",97.5000,\"\""}, {60, "\"Tank\",\"DO\",60,\"\""}, {0.25, "\"Tank\",\"DO\",0.2500,\"\""}};
  for (const Case& C : Cases) {
    R->SetDamagePermeability(C.Permeability);
    EXPECT_EQ(R->RecordLine(), C.Line);
    // A separate record reads the line, so the value compared comes from the text and not from R.
    TGeoSpaceInformation Back(A);
    Back.ReadRecordLine(R->RecordLine());
    EXPECT_DOUBLE_EQ(Back.DamagePermeability(), C.Permeability);
  }
}

TEST_F(SpaceArrangementTest, TheBlockRoundTripsThroughTheDocumentAndMalformedLinesLeaveDefaults) {
  TGeoBox* Tank = AddBox("Tank");
  TGeoBox* Hold = AddBox("Hold");
  TGeoMaterials::Materials(Doc);
  TGeoSpaceArrangement* A = TGeoSpaceArrangement::SpaceArrangement(Doc);
  TGeoSpaceInformation* R1 = A->Add(Tank);
  R1->SetContents("HFO");
  R1->SetDamagePermeability(98);
  // The comma tests the quoting: cut at every comma, this line would give five fields instead of
  // four.
  R1->SetDescription("Fuel, port");
  TGeoSpaceInformation* R2 = A->Add(Hold);
  R2->SetContentsSpecificGravity(0.7);
  R2->SetDamagePermeability(60.25);
  std::ostringstream Out;
  Doc.WriteDataToFile(Out);
  const std::string Text = Out.str();
  EXPECT_NE(Text.find("[TGeoSpaceArrangement]\r\nCount=2\r\n\"Tank\",\"HFO\",98,\"Fuel, port\"\r\n"
                      "\"Hold\",0.7000,60.2500,\"\"\r\n\r\n"),
            std::string::npos)
      << Text;
  TGeometryInterface Back;
  std::istringstream In(Text);
  Back.ReadDataFromFile(In);
  TGeoSpaceArrangement* B = TGeoSpaceArrangement::Find(Back);
  ASSERT_NE(B, nullptr);
  ASSERT_EQ(B->Count(), 2);
  // Compared with the box in Back, since the record must point into the reloaded document and not
  // at the original Tank.
  EXPECT_EQ(B->GetSpaceInformation(0)->Space(), Back.GetObjectByName("Tank")) << "the name resolves";
  EXPECT_EQ(B->GetSpaceInformation(0)->Contents(), "HFO");
  // The saved line holds only the name "HFO", so 0.92 has to be looked up from the material after
  // loading.
  EXPECT_DOUBLE_EQ(B->GetSpaceInformation(0)->ContentsSpecificGravity(), 0.92);
  EXPECT_EQ(B->GetSpaceInformation(0)->Description(), "Fuel, port");
  EXPECT_DOUBLE_EQ(B->GetSpaceInformation(1)->DamagePermeability(), 60.25);
  EXPECT_DOUBLE_EQ(B->GetSpaceInformation(1)->ContentsSpecificGravity(), 0.7);
  // A line without exactly four fields leaves a default record; a nameless space stays unresolved.
  TGeoSpaceArrangement C;
  std::istringstream Bad("Count=2\r\n\"Tank\",1.0,95\r\n\"Nowhere\",1.0,80,\"\"\r\n");
  C.Load(Bad);
  ASSERT_EQ(C.Count(), 2);
  // The first line has three fields, so nothing is taken from it, yet its record still counts
  // towards the two.
  EXPECT_EQ(C.GetSpaceInformation(0)->Name(), "");
  EXPECT_EQ(C.GetSpaceInformation(0)->DamagePermeability(), 95);
  EXPECT_EQ(C.GetSpaceInformation(1)->Space(), nullptr);
  EXPECT_EQ(C.GetSpaceInformation(1)->Name(), "Nowhere");
  // Unlike a wrong number of fields, these make Load throw: fewer lines than Count promises, a
  // Count that is no number, and a permeability that is no number in a line of four fields.
  for (const char* Broken : {"Count=3\r\n\"a\",1,2,\"\"\r\n", "Count=q\r\n", "Count=1\r\n\"a\",1,many,\"\"\r\n"}) {
    TGeoSpaceArrangement D;
    std::istringstream In2(Broken);
    EXPECT_THROW(D.Load(In2), Exception) << Broken;
  }
}

TEST_F(SpaceArrangementTest, LookUpsSelectionAndPurging) {
  TGeoBox* Tank = AddBox("Tank");
  TGeoBox* Hold = AddBox("Hold");
  TGeoBox* Void = AddBox("Void");
  Void->SetVisible(vmHide);
  TGeoSpaceArrangement* A = TGeoSpaceArrangement::SpaceArrangement(Doc);
  EXPECT_FALSE(A->RequiresPurge()) << "kept, empty, for its maker";
  EXPECT_TRUE(A->Style().Contains(gsHiddenData));
  // The static lookup goes from a space to its record and gives null both for a space without one
  // and for a null pointer.
  EXPECT_EQ(TGeoSpaceArrangement::SpaceInformation(Tank), nullptr);
  EXPECT_EQ(TGeoSpaceArrangement::SpaceInformation(nullptr), nullptr);
  A->Add(Tank);
  EXPECT_EQ(TGeoSpaceArrangement::SpaceInformation(Tank), A->GetSpaceInformation(0));
  // The lookup by name ignores case; a space without a record gives -1.
  EXPECT_EQ(A->IndexOf("TANK"), 0);
  EXPECT_EQ(A->IndexOf(Hold), -1);
  std::vector<std::string> Names;
  A->EnumerateSpaces(Names);
  // Tank is left out because it already has a record.
  EXPECT_EQ(Names, (std::vector<std::string>{"Hold", "Void"})) << "hidden spaces are offered too";
  // Without a library no fluids are offered and contents cannot be set.
  TGeoMaterialList Fluids;
  A->EnumerateMaterials(Fluids);
  EXPECT_TRUE(Fluids.empty());
  A->GetSpaceInformation(0)->SetContents("FW");
  EXPECT_EQ(A->GetSpaceInformation(0)->Contents(), "");
  TGeoMaterials::Materials(Doc);
  A->EnumerateMaterials(Fluids);
  ASSERT_EQ(Fluids.size(), 6u);
  EXPECT_EQ(Fluids[1].Text, "SW (1.025)");
  // The selection: ticks where records are; applying adds and removes.
  TSpaceSelectionItems Items = A->SpaceSelection();
  ASSERT_EQ(Items.size(), 3u);
  EXPECT_TRUE(Items[0].Selected);
  EXPECT_FALSE(Items[1].Selected);
  // Items follow the order Tank, Hold, Void. Unticking Tank drops its record and ticking Void adds
  // one, while Hold stays without, so one record remains.
  Items[0].Selected = false;
  Items[2].Selected = true;
  A->ApplySpaceSelection(Items);
  ASSERT_EQ(A->Count(), 1);
  EXPECT_EQ(A->GetSpaceInformation(0)->Space(), Void);
  // The tree dialog seam: its ticks are applied only on OK.
  TGeoSpaceArrangement::SelectSpacesHook() = [](TGeometryList&, TSpaceSelectionItems& AItems) {
    // Ticks everything but returns false, so the count must stay at 1; the same ticks returned
    // with true give 3, as Void keeps its record and the other two gain one.
    for (auto& I : AItems) I.Selected = true;
    return false;
  };
  A->SelectSpaces();
  EXPECT_EQ(A->Count(), 1) << "cancelled";
  TGeoSpaceArrangement::SelectSpacesHook() = [](TGeometryList&, TSpaceSelectionItems& AItems) {
    for (auto& I : AItems) I.Selected = true;
    return true;
  };
  A->SelectSpaces();
  TGeoSpaceArrangement::SelectSpacesHook() = nullptr;
  EXPECT_EQ(A->Count(), 3);
  // A renamed space keeps its record; a deleted one leaves it unresolved.
  Tank->SetName("Tank2");
  EXPECT_EQ(A->GetSpaceInformationByGeometry(Tank)->Name(), "Tank2");
  // Once used, an emptied arrangement is purged.
  A->Clear();
  EXPECT_TRUE(A->RequiresPurge());
}

TEST_F(SpaceArrangementTest, EditSpaceArrangementMakesItAndShowsItThroughTheWindowSeam) {
  TGeoBox* Tank = AddBox("Tank");
  int Shown = 0;
  // The lambda refers to the local Shown, so the hook must be replaced before this test ends.
  TGeoSpaceArrangement::EditHook() = [&Shown](TGeoSpaceArrangement& A) {
    ++Shown;
    // The arrangement is already in the document while the window is open, and is taken out again
    // only after closing without records.
    EXPECT_EQ(&A, TGeoSpaceArrangement::Find(*A.Owner())) << "the window edits the document's arrangement";
  };
  // Closed without records: the new arrangement is not kept.
  Doc.Command("cmdEditSpaceArrangement");
  EXPECT_EQ(Shown, 1);
  EXPECT_EQ(TGeoSpaceArrangement::Find(Doc), nullptr);
  // A record made in the window keeps it.
  TGeoSpaceArrangement::EditHook() = [Tank](TGeoSpaceArrangement& A) { A.Add(Tank); };
  Doc.Command("cmdEditSpaceArrangement");
  TGeoSpaceArrangement::EditHook() = nullptr;
  ASSERT_NE(TGeoSpaceArrangement::Find(Doc), nullptr);
  EXPECT_EQ(TGeoSpaceArrangement::Find(Doc)->Count(), 1);
  // The arrangement asked for through the API stays while empty until it is first used.
  Doc.Delete(TGeoSpaceArrangement::Find(Doc));
  TGeoSpaceArrangement* Made = TGeoSpaceArrangement::SpaceArrangement(Doc);
  ASSERT_NE(Made, nullptr);
  // An empty arrangement made through the API survives the purge, whereas one made by the edit
  // command and left empty was dropped above.
  Doc.Purge();
  EXPECT_EQ(TGeoSpaceArrangement::Find(Doc), Made);
}

} // namespace geo_space_arrangement_test
} // namespace hulvane
