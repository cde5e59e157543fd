#pragma once
// What the shell's tests share: a fresh folder per test, and the program-wide values that the
// settings load and save (contour colours, the vertex-buffer switch, units and water density, the
// elastic mode, the entity model's settings record) given back as they were after each test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "crossnet/network/CrossnetOptions.h"
#include "foundation/ZtMaths.h"
#include "hydrostatics/ZtHydro.h"
#include "kernel/Contours.h"
#include "model/GeometrySettings.h"
#include "view3d/OpenGLBRep.h"

namespace hulvane::testing {

class TAppFolderTest : public ::testing::Test {
protected:
  void SetUp() override {
    const auto* Info = ::testing::UnitTest::GetInstance()->current_test_info();
    Folder = std::filesystem::temp_directory_path() /
             ("hulvane_app_" + std::string(Info->test_suite_name()) + "_" + Info->name());
    std::filesystem::remove_all(Folder);
    std::filesystem::create_directories(Folder);
  }
  void TearDown() override {
    std::filesystem::remove_all(Folder);
    XContourColor = FX;
    YContourColor = FY;
    ZContourColor = FZ;
    GLUseVertexBufferObjects = FVertexBuffers;
    SetDesignUnits(FUnits);
    SetDesignMassUnits(FMassUnits);
    SetWaterDensity(FDensity);
    SetElasticMode(FElastic);
    GeometrySettings() = FGeometry;
  }

  std::string PathOf(const std::string& Name) const { return (Folder / Name).string(); }
  std::string WriteText(const std::string& Name, const std::string& Text) const {
    std::ofstream(PathOf(Name), std::ios::binary) << Text;
    return PathOf(Name);
  }

  std::filesystem::path Folder;

private:
  TColor FX = XContourColor, FY = YContourColor, FZ = ZContourColor;
  bool FVertexBuffers = GLUseVertexBufferObjects;
  TDesignUnits FUnits = DesignUnits();
  TDesignMassUnits FMassUnits = DesignMassUnits();
  double FDensity = WaterDensity();
  TCNElasticMode FElastic = ElasticMode();
  TGeometrySettings FGeometry = GeometrySettings();
};

} // namespace hulvane::testing
