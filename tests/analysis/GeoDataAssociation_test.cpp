// The hidden settings entity of an analysis: bound by name to the analysed entity, saved under
// "Geometry=", following renames, purged with the entity, and never shown.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "analysis/GeoDataAssociation.h"
#include "entities/curves/GeoBox.h"
#include "entities/curves/GeoPline.h"
#include "foundation/TestSupport.h"
#include "model/GeometryClasses.h"
#include "model/document/GeometryInterface.h"

namespace hulvane {
namespace {

// A concrete settings kind, as every analysis has one; it saves under the base block tag and
// remembers what its initialisation saw.
class TTestAssociation : public TGeoDataAssociation {
public:
  // The parent link lets InheritsFrom and Search accept this kind when asked for
  // TGeoDataAssociation. The name given here is also the text the purge test expects on the
  // console, "Purging TTestAssociation".
  static constexpr TClassDescriptor ClassInfo{"TTestAssociation", &TGeoDataAssociation::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  // Defined below, because its descriptor class is built from TTestAssociation and must follow the
  // complete type.
  const TGeometryClassDescriptor& GeometryClass() const override;
  TGeometry* Initialised = nullptr;
  int Initialisations = 0;

protected:
  // Runs while an entity is being associated, not when the settings are read by Load. The counter
  // lets a test prove that one association initialises once.
  void InitialiseAssociation(TGeometry* AGeometry) override {
    Initialised = AGeometry;
    ++Initialisations;
  }
};

// A sibling kind with no descriptor of its own: it lets the search test tell a match on the base
// class from a match on TTestAssociation.
class TOtherAssociation : public TGeoDataAssociation {
public:
  static constexpr TClassDescriptor ClassInfo{"TOtherAssociation", &TGeoDataAssociation::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
};

class TTestAssociationClass : public TGeometryClassOf<TTestAssociation> {
public:
  // The block tag in the file. It differs from the class name, so "[TDataAssociation]" in a loaded
  // text produces a TTestAssociation once this descriptor is registered.
  std::string DataClassName() const override { return "TDataAssociation"; }
};

const TGeometryClassDescriptor& TTestAssociation::GeometryClass() const {
  // Static, so the returned reference outlives the entity it was asked of; SetUp relies on this
  // when it registers through a temporary.
  static const TTestAssociationClass Class;
  return Class;
}

class DataAssociation : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterGeometryClass(GeoBoxClass());
    RegisterGeometryClass(GeoPlineClass());
    RegisterGeometryClass(TTestAssociation().GeometryClass());
  }
  TGeoBox* AddBox(const std::string& AName) {
    auto Box = std::make_unique<TGeoBox>();
    // An empty name leaves the box unnamed, the state in which associating it has to choose a
    // name.
    if (!AName.empty()) Box->SetName(AName);
    // The document takes ownership; the returned pointer is good only until the document deletes
    // the box.
    return static_cast<TGeoBox*>(Doc.Add(std::move(Box)));
  }
  TTestAssociation* Associate(TGeometry* AGeometry) {
    return static_cast<TTestAssociation*>(Doc.Add(TGeoDataAssociation::Create<TTestAssociation>(AGeometry)));
  }
  std::string Saved() {
    std::ostringstream F;
    Doc.WriteDataToFile(F);
    return F.str();
  }
  // Loads the text as a document file.
  void Load(const std::string& AText) {
    const std::string Name = ::testing::TempDir() + "association_test.geo";
    {
      // Binary mode keeps the "\r\n" line ends as written. The inner scope closes the stream, so
      // the whole text is on disk before the document opens the file.
      std::ofstream F(Name, std::ios::binary);
      F << AText;
    }
    Doc.LoadFromFile(Name);
    std::remove(Name.c_str());
  }
  // The block of a box of that name, as a document saves it.
  static std::string BoxBlock(const std::string& AName) {
    // A list of its own, so making the block leaves the document under test unchanged.
    TGeometryList List;
    auto Box = std::make_unique<TGeoBox>();
    Box->SetName(AName);
    List.Add(std::move(Box));
    std::ostringstream F;
    List.WriteDataToFile(F);
    return F.str();
  }
  TGeometryInterface Doc;
};

TEST_F(DataAssociation, TheAnalysedEntityIsTheOneSelectedEntityWithHydrostatics) {
  EXPECT_FALSE(HasSingleHydrostaticsSelection(nullptr));
  EXPECT_EQ(GetSingleHydrostaticsSelection(nullptr), nullptr);
  TGeoBox* A = AddBox("A");
  TGeoBox* B = AddBox("B");
  auto Line = std::make_unique<TGeoPline>();
  Line->SetName("Keel");
  TGeometry* Keel = Doc.Add(std::move(Line));
  ASSERT_TRUE(A->Style().Contains(gsHasHydrostatics));
  ASSERT_FALSE(Keel->Style().Contains(gsHasHydrostatics));
  // Exactly one entity may be selected, and it must have hydrostatics. A with Keel therefore gives
  // null, although only A of the two qualifies.
  const struct {
    std::vector<TGeometry*> Selected;
    TGeometry* Expected;
  } Cases[] = {{{}, nullptr}, {{A, B}, nullptr}, {{Keel}, nullptr}, {{B}, B}, {{A, Keel}, nullptr}};
  for (const auto& Case : Cases) {
    Doc.SelectNone();
    for (TGeometry* G : Case.Selected) G->SetSelected(true);
    EXPECT_EQ(GetSingleHydrostaticsSelection(&Doc), Case.Expected) << Case.Selected.size();
    EXPECT_EQ(HasSingleHydrostaticsSelection(&Doc), Case.Expected != nullptr);
  }
}

TEST_F(DataAssociation, AnUnnamedHullIsNamedAfterItsKindAndSavedByThatName) {
  TGeoBox* Hull = AddBox("");
  ASSERT_FALSE(Hull->HasName());
  // The settings refer to the hull by name, so associating an unnamed hull has to name it first;
  // the settings themselves stay unnamed.
  TTestAssociation* Settings = Associate(Hull);
  EXPECT_EQ(Hull->GetName(), "Box1");
  EXPECT_EQ(Settings->Geometry(), Hull);
  EXPECT_EQ(Settings->Initialised, Hull);
  EXPECT_EQ(Settings->Initialisations, 1);
  EXPECT_FALSE(Settings->HasName());
  EXPECT_EQ(Settings->Visible(), vmHide);
  EXPECT_TRUE(Settings->Style().Contains(gsHiddenData));
  const std::string Text = Saved();
  EXPECT_NE(Text.find("[TDataAssociation]\r\nGeometry=Box1\r\n\r\n"), std::string::npos) << Text;

  // The next unnamed hull takes the next free name.
  TGeoBox* Second = AddBox("");
  Associate(Second);
  EXPECT_EQ(Second->GetName(), "Box2");
}

TEST_F(DataAssociation, ARenameShowsInTheNextSave) {
  TGeoBox* Hull = AddBox("Hull");
  Associate(Hull);
  EXPECT_NE(Saved().find("Geometry=Hull\r\n"), std::string::npos);
  // Only the hull is touched; the settings must pick up the new name by the next save without
  // being told here.
  Hull->SetUIName("Barge");
  const std::string Text = Saved();
  EXPECT_NE(Text.find("Geometry=Barge\r\n"), std::string::npos) << Text;
  EXPECT_EQ(Text.find("Geometry=Hull"), std::string::npos);
}

TEST_F(DataAssociation, DeletingTheHullPurgesItsSettingsInTheSameChange) {
  TGeoBox* Hull = AddBox("Hull");
  TGeoBox* Other = AddBox("Other");
  Associate(Hull);
  Associate(Other);
  // Two boxes and two settings make 4. Deleting Hull removes the box and its settings, leaving 2.
  ASSERT_EQ(Doc.Count(), 4);
  ::TConsoleLines Console;
  // Hull dangles from here on, so the checks below use only Other and the count.
  Doc.Delete(Hull);
  EXPECT_EQ(Doc.Count(), 2);
  EXPECT_NE(Doc.GetObjectByName("Other"), nullptr);
  ASSERT_NE(TGeoDataAssociation::Search(&Doc, TTestAssociation::ClassInfo, Other), nullptr);
  int Purged = 0;
  for (const std::string& Line : Console.Lines) Purged += Line == "Purging TTestAssociation";
  EXPECT_EQ(Purged, 1) << ::testing::PrintToString(Console.Lines);
}

TEST_F(DataAssociation, SettingsNamingAMissingEntityGoAtTheFirstListChangeAfterLoading) {
  // Both settings come before the box they might name. Purging while the file is still being read
  // would also drop the valid "hull" one, since Hull does not exist yet at that point.
  std::istringstream F("[TDataAssociation]\r\nGeometry=Gone\r\n\r\n"
                       "[TDataAssociation]\r\nGeometry=hull\r\n\r\n" +
                       BoxBlock("Hull"));
  {
    ::TConsoleLines Console;
    Load(F.str());
    // Adding a box is the list change that sets off the purge of the settings naming "Gone".
    AddBox("Later");
  }
  // The one bound to "Hull" (names resolve without regard to case) stays.
  int Associations = 0;
  for (int I = 0; I < Doc.Count(); ++I) Associations += Doc.GetObject(I)->InheritsFrom(TGeoDataAssociation::ClassInfo);
  EXPECT_EQ(Associations, 1);
  auto* Kept = static_cast<TGeoDataAssociation*>(
      TGeoDataAssociation::Search(&Doc, TGeoDataAssociation::ClassInfo, Doc.GetObjectByName("Hull")));
  ASSERT_NE(Kept, nullptr);
  // The file said "hull"; once bound, the name reported is the entity's own spelling.
  EXPECT_EQ(Kept->AssociatedName(), "Hull");
}

TEST_F(DataAssociation, MadeVisibleItStaysHidden) {
  TTestAssociation* Settings = Associate(AddBox("Hull"));
  // vmHide comes last, so the earlier three modes each prove that a request to show is overridden.
  for (TGeometryVisibility V : {vmShow, vmBoundsBox, vmRender, vmHide}) {
    Settings->SetVisible(V);
    EXPECT_EQ(Settings->Visible(), vmHide) << static_cast<int>(V);
  }
}

TEST_F(DataAssociation, SearchTakesTheClassAndItsDescendants) {
  TGeoBox* Hull = AddBox("Hull");
  TGeoBox* Other = AddBox("Other");
  // Added before Second, so the search by base class, which both kinds satisfy, must return this
  // one: the first match in list order. The search for TTestAssociation has to pass over it.
  auto* First = static_cast<TGeoDataAssociation*>(Doc.Add(TGeoDataAssociation::Create<TOtherAssociation>(Hull)));
  TTestAssociation* Second = Associate(Hull);
  EXPECT_EQ(TGeoDataAssociation::Search(&Doc, TGeoDataAssociation::ClassInfo, Hull), First);
  EXPECT_EQ(TGeoDataAssociation::Search(&Doc, TTestAssociation::ClassInfo, Hull), Second);
  EXPECT_EQ(TGeoDataAssociation::Search(&Doc, TTestAssociation::ClassInfo, Other), nullptr);
  EXPECT_EQ(TGeoDataAssociation::Search(nullptr, TTestAssociation::ClassInfo, Hull), nullptr);
}

TEST_F(DataAssociation, LoadTakesTheTextAfterTheFirstEqualsSign) {
  // The key is not checked, and only the first "=" splits: "Anything=A=B" gives "A=B". Without a
  // "=" the whole line is the name, and nothing after it gives an empty name.
  const struct {
    const char* Line;
    const char* Name;
  } Cases[] = {{"Geometry=Hull", "Hull"}, {"Anything=A=B", "A=B"}, {"NoKey", "NoKey"}, {"Geometry=", ""}};
  for (const auto& Case : Cases) {
    // Belongs to no document, so the name is compared exactly as read, with no entity to resolve
    // it against.
    TTestAssociation Settings;
    std::istringstream F(std::string(Case.Line) + "\r\n");
    Settings.Load(F);
    EXPECT_EQ(Settings.AssociatedName(), Case.Name) << Case.Line;
  }
}

TEST_F(DataAssociation, ABlockCutShortKeepsTheBlockAfterIt) {
  // The association's line is missing: the box after it must still be read.
  std::istringstream F("[TDataAssociation]\r\n" + BoxBlock("Hull"));
  {
    ::TConsoleLines Console;
    // The line after the association's tag is already the tag of the box. Taking it as the
    // "Geometry=" line would lose the box.
    Load(F.str());
    AddBox("Later");
  }
  EXPECT_NE(Doc.GetObjectByName("Hull"), nullptr);
}

TEST_F(DataAssociation, ReadingOutsideAnUpdateSurvivesTheAddedBlockBeingPurged) {
  // Read straight into the list, no update held: adding the settings naming a missing entity purges
  // them at once, and the reader must not touch the freed entity (rename bookkeeping) afterwards.
  std::istringstream F("[TDataAssociation]\r\nGeometry=Gone\r\n\r\n" + BoxBlock("Hull"));
  ::TConsoleLines Console;
  // Unlike Load followed by AddBox, no later change is needed here: the purge happens during the
  // read, and the box after the purged block must still arrive.
  Doc.ReadDataFromFile(F);
  EXPECT_NE(Doc.GetObjectByName("Hull"), nullptr);
  for (int I = 0; I < Doc.Count(); ++I)
    EXPECT_FALSE(Doc.GetObject(I)->InheritsFrom(TGeoDataAssociation::ClassInfo)) << I;
}

} // namespace
} // namespace hulvane
