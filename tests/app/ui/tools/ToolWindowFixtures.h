#pragma once
// A document wired to a geometry server, as a document window wires it, with the selection
// fixtures' classes registered, and a settings file of the test's own.
#include <filesystem>
#include <memory>
#include <string>

#include "model/document/GeometryServer.h"
#include "app/HulvaneSettings.h"
#include "app/SelectionFixtures.h"

namespace hulvane::testing {

class TToolWindowTest : public TSelectionModelTest {
protected:
  void SetUp() override {
    TSelectionModelTest::SetUp();
    Folder = std::filesystem::temp_directory_path() /
             ("hulvane_tools_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(Folder);
    std::filesystem::create_directories(Folder);
    SettingsFile = (Folder / "test.settings").string();
    Scope = std::make_unique<THulvaneSettingsScope>(SettingsFile);
    Server.SetTimeText([] { return std::string("00:00:00"); });
    Server.SetOnGeometry([this](TGeometryList*& L) { L = Active; });
    Doc.OnMessage = [this](TGeoMessage& M) {
      Doc.Log.push_back(M.ClassName());
      Server.DispatchMessage(M);
    };
  }
  void TearDown() override {
    Scope.reset();
    std::filesystem::remove_all(Folder);
    TSelectionModelTest::TearDown();
  }
  // Makes the document the active one, as activating its window does (the server may already
  // know it from an earlier message, so the activation is announced here in any case).
  void Activate() {
    Active = &Doc;
    Doc.DispatchMessage(std::make_unique<TGeoActiveListChange>());
  }

  std::filesystem::path Folder;
  std::string SettingsFile;
  std::unique_ptr<THulvaneSettingsScope> Scope;
  TGeometryServer Server;
  TSelTestDocument Doc;
  TGeometryList* Active = nullptr;
};

} // namespace hulvane::testing
