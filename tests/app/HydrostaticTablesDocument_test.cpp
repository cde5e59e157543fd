// The hydrostatic tables' settings in an open document: every change of a setting (the draughts,
// the table's columns, a chart's quantities, a chart added or deleted) marks the document
// modified, so that closing it asks to save; settings that do not change leave it as it was.
#include "analysis/HydroTable.h"
#include "app/DocumentHost.h"
#include "model/document/GeometryServer.h"
#include "app/HulvaneSettings.h"
#include "controls/ZtGraph.h"
#include "entities/curves/GeoBox.h"
#include "model/GeometryClasses.h"

#include "AppFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace hulvane::testing {
namespace {

class HydrostaticTablesDocument : public TAppFolderTest {
protected:
  void SetUp() override {
    TAppFolderTest::SetUp();
    RegisterGeometryClass(GeoBoxClass());
    RegisterGeometryClass(GeoHydrostaticCurvesClass());
    Scope = std::make_unique<THulvaneSettingsScope>(PathOf("test.settings"));
  }
  void TearDown() override {
    Scope.reset();
    TAppFolderTest::TearDown();
  }
  std::unique_ptr<THulvaneSettingsScope> Scope;
  TGeometryServer Server;
};

TEST_F(HydrostaticTablesDocument, ChangedSettingsMarkTheDocumentModified) {
  TDocumentHost Host(&Server);
  auto Box = std::make_unique<TGeoBox>();
  Box->Box().SetBox(10, 3, 2, 5, 0, 1);
  Host.Document().Add(std::move(Box))->SetSelected(true);
  THydrostaticTables Tables;
  ASSERT_TRUE(Tables.Bind(&Host.Document()));
  EXPECT_TRUE(Host.Modified()) << "new settings were added";
  TZtGraphModel Graph;
  THydrostaticGraphPage* Page = Tables.Pages().Add(&Graph, &Graph);
  std::string Message;
  ASSERT_TRUE(Tables.Calculate("1, 2", Message));

  struct TCase {
    const char* What;
    std::function<void()> Change;
    bool Modifies;
  };
  const TCase Cases[] = {
      {"the same draughts", [&] { Tables.DataAssociation()->SetDraughts("1, 2"); }, false},
      {"other draughts", [&] { Tables.DataAssociation()->SetDraughts("1, 2, 3"); }, true},
      {"an unreadable draught list", [&] { Tables.DataAssociation()->SetDraughts("1, x"); }, false},
      {"the same columns", [&] { Tables.SetTableOptions(Tables.DataAssociation()->TableOptions()); }, false},
      {"other columns", [&] { Tables.SetTableOptions({svDraught, svCb}); }, true},
      {"the same chart set", [&] { Page->SetOptions(Page->Options()); }, false},
      {"a chart's quantities", [&] { Page->SetOptions({svKMT}); }, true},
      {"a chart added", [&] { Tables.Pages().Add(&Tables, &Graph); }, true},
      {"a chart deleted", [&] { Tables.Pages().Delete(&Tables); }, true},
  };
  for (const TCase& Case : Cases) {
    Host.FileManager().SetModified(false);
    Case.Change();
    EXPECT_EQ(Host.Modified(), Case.Modifies) << Case.What;
  }
}

} // namespace
} // namespace hulvane::testing
