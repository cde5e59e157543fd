/*
 * Pins down how a document's drawing setup is found, edited, saved, read back and undone. Each
 * test starts from the empty document in the fixture and asks FindOrCreateSetup for the entity,
 * whose status tells a new setup from an existing one or from a name clash. Tests that look at the
 * stored form save to one temporary file, which the fixture removes afterwards.
 */
#include "spaces/GeoSetup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "entities/curves/CurveEntities.h"
#include "entities/curves/GeoPline.h"
#include "model/GeometryClasses.h"
#include "model/document/GeometryInterface.h"
#include "spaces/Arrangement.h"

namespace hulvane {
namespace geo_setup_test {

class GeoSetupTest : public ::testing::Test {
protected:
  GeoSetupTest() {
    // The function-local static runs the lambda for the first fixture only, although gtest builds
    // a new fixture for each test.
    static const bool Registered = [] {
      RegisterCurveEntityClasses();
      RegisterSetupClass();
      return true;
    }();
    (void)Registered;
  }
  // Removing a file that does not exist only returns false, so tests that never save pass through
  // here unharmed.
  ~GeoSetupTest() override { std::filesystem::remove(File); }

  // Each call saves the document again and leaves the file in place, so a test can load it
  // afterwards.
  std::string SavedText() {
    Doc.SaveToFile(File.string());
    std::ifstream In(File);
    std::stringstream S;
    S << In.rdbuf();
    return S.str();
  }

  TGeometryInterface Doc;
  std::filesystem::path File = std::filesystem::temp_directory_path() / "hulvane_geo_setup_test.geo";
};

TEST_F(GeoSetupTest, ANewSetupIsTheDefaultHiddenAndNeverSelected) {
  TGeoSetup* Setup = nullptr;
  ASSERT_EQ(FindOrCreateSetup(Doc, Setup), slCreated);
  ASSERT_NE(Setup, nullptr);
  EXPECT_EQ(Setup->Setup(), "Z=1 Z=3 Z=5 Z=7 Z=10 Z=12 PROF");
  EXPECT_EQ(Setup->GetName(), "Setup");
  EXPECT_EQ(Setup->GeometryClass().DataClassName(), "TSetup");
  EXPECT_EQ(Setup->GeometryClass().IconIndex(), 59);
  Setup->SetVisible(vmShow);
  EXPECT_EQ(Setup->Visible(), vmHide);
  Setup->SetSelected(true);
  EXPECT_FALSE(Setup->Selected());
  TGeoSetup* Again = nullptr;
  EXPECT_EQ(FindOrCreateSetup(Doc, Again), slFound);
  EXPECT_EQ(Again, Setup);
  EXPECT_EQ(Doc.Count(), 1);
}

TEST_F(GeoSetupTest, AnotherEntityCalledSetupIsTheWrongKind) {
  auto Line = std::make_unique<TGeoPline>();
  Line->Polyline().Add(0, 0, 0);
  Line->Polyline().Add(1, 0, 0);
  // Lower case on purpose: the clash with "Setup" is found without regard to case.
  Line->SetName("setup");
  Doc.Add(std::move(Line));
  TGeoSetup* Setup = nullptr;
  EXPECT_EQ(FindOrCreateSetup(Doc, Setup), slWrongKind);
  EXPECT_EQ(Setup, nullptr);
  EXPECT_EQ(Doc.Count(), 1);
  EXPECT_STREQ(WrongSetupEntityMessage,
               "There is already an entity which is called setup but is not a arrangement drawing setup");
}

TEST_F(GeoSetupTest, SavedAsItsBlockAndReadBackCutTo256Characters) {
  TGeoSetup* Setup = nullptr;
  FindOrCreateSetup(Doc, Setup);
  Setup->SetSetup("(X=10 X=30) Z=2");
  // This call also writes the file that Reloaded loads below, so it has to come first.
  EXPECT_NE(SavedText().find("[TSetup]\r\nSetup=(X=10 X=30) Z=2\r\n\r\n"), std::string::npos) << SavedText();
  TGeometryInterface Reloaded;
  Reloaded.LoadFromFile(File.string());
  auto* Back = dynamic_cast<TGeoSetup*>(Reloaded.GetObjectByName("Setup"));
  ASSERT_NE(Back, nullptr);
  EXPECT_EQ(Back->Setup(), "(X=10 X=30) Z=2");

  // A longer line is cut on reading; the key is not compared.
  {
    std::ofstream Out(File);
    Out << "[TSetup]\r\nAnything=" << std::string(300, 'Z') << "\r\n\r\n";
  }
  TGeometryInterface Long;
  Long.LoadFromFile(File.string());
  auto* Cut = dynamic_cast<TGeoSetup*>(Long.GetObjectByName("Setup"));
  ASSERT_NE(Cut, nullptr);
  EXPECT_EQ(Cut->Setup(), std::string(256, 'Z'));
}

TEST_F(GeoSetupTest, ABlankTextOrAnotherNamePurgesTheSetup) {
  for (const char* Case : {"blank", "lower-case name", "other name"}) {
    SCOPED_TRACE(Case);
    // Starts each case with a fresh default setup instead of the one spoiled by the case before.
    Doc.Clear();
    TGeoSetup* Setup = nullptr;
    FindOrCreateSetup(Doc, Setup);
    const std::string C = Case;
    if (C == "blank")
      Setup->SetSetup("   ");
    else
      Setup->SetName(C == "other name" ? "Setup2" : "setup");
    EXPECT_TRUE(Setup->RequiresPurge());
    EXPECT_EQ(SavedText().find("[TSetup]"), std::string::npos);
  }
}

TEST_F(GeoSetupTest, ChangingTheTextIsOneUndoableChangeThatMarksTheDocument) {
  TGeoSetup* Setup = nullptr;
  FindOrCreateSetup(Doc, Setup);
  // Clears the flag after the setup was added, so that Changed() below can only come from
  // ChangeSetup.
  Doc.SetChanged(false);
  const uint64_t Id = Setup->SerialId();
  Setup->ChangeSetup("Z=2 PROF");
  EXPECT_EQ(Setup->Setup(), "Z=2 PROF");
  EXPECT_TRUE(Doc.Changed());
  ASSERT_TRUE(Doc.CanUndo());
  Doc.Undo();
  // Undo may put another object in place of the edited one, so Setup is not used again; the entity
  // is looked up by id, then by name.
  auto* Back = dynamic_cast<TGeoSetup*>(Doc.FindBySerialId(Id));
  if (Back == nullptr) Back = dynamic_cast<TGeoSetup*>(Doc.GetObjectByName("Setup"));
  ASSERT_NE(Back, nullptr);
  EXPECT_EQ(Back->Setup(), DefaultDrawingSetup);
}

} // namespace geo_setup_test
} // namespace hulvane
