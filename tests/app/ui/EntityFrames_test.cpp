#include "app/EntityRegistration.h"
#include "app/ui/EntityFrameRegistration.h"
#include "model/Geometry.h"
#include "model/GeometryClasses.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace hulvane::testing {
namespace {

// The program installs every entity library's side panels when it starts with windows: each
// registered entity class gets its frame in the attributes window.
TEST(EntityFrames, EveryRegisteredEntityClassHasItsSidePanel) {
  RegisterAllEntityClasses();
  RegisterAllEntityFrames();
  QWidget Parent;
  std::vector<std::string> WithoutFrame;
  for (int I = 0; I < GeometryClasses().Count(); ++I) {
    const TGeometryClass Class = GeometryClasses().GetClass(I);
    std::unique_ptr<TGeometry> Entity = Class->Create();
    if (!Entity) continue;
    IGeometryEditFrame* Frame = Entity->EditFrame(&Parent);
    if (Frame == nullptr) WithoutFrame.push_back(Class->ClassName());
  }
  EXPECT_EQ(WithoutFrame, std::vector<std::string>{});
}

} // namespace
} // namespace hulvane::testing
