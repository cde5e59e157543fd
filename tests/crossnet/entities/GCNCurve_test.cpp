#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "crossnet/entities/GCNCurve.h"
#include "crossnet/network/CrossnetConstraints.h"
#include "crossnet/entities/CNEntityFixtures.h"
#include "foundation/Exception.h"
#include "kernel/BSpline.h"
#include "model/GeometryQuery.h"
#include "model/GeometrySetTexts.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

class CNCurveEntityTest : public ::testing::Test {
protected:
  CNCurveEntityTest() { RegisterGeometryClass(GeoCNCurveClass()); }
  TGeometryInterface Doc;
};

TEST_F(CNCurveEntityTest, IdentityOfTheClassAndTheEntity) {
  const TGeometryClassDescriptor& Class = GeoCNCurveClass();
  EXPECT_EQ("Crossnet Curve", Class.EntityName());
  EXPECT_EQ("TCNCurve", Class.DataClassName());
  EXPECT_EQ(75, Class.IconIndex());
  TGeoCNCurve Curve;
  EXPECT_EQ("CNCurve1", Curve.GetName());
  EXPECT_EQ("CNCurve1", Curve.CNCurve().Name());
  EXPECT_EQ(&Curve.CNCurve(), Curve.GetData());
  EXPECT_EQ(static_cast<ICNManager*>(&Curve), Curve.CNCurve().Manager());
  EXPECT_EQ(hgCrossnetCurve, Curve.GetHighlightGroup());
  for (TGeomStyle S : {gsCopy, gsTransform, gsAddPoint, gsIntersectPlanePoints, gsHasPolyline, gsHasBSpline})
    EXPECT_TRUE(Curve.Style().Contains(S)) << S;
  auto Built = std::make_unique<TCNCurve>();
  Built->SetName("Built");
  TGeoCNCurve Around(std::move(Built));
  EXPECT_EQ("Built", Around.GetName());
  EXPECT_TRUE(Around.Style().Contains(gsCopy));
  EXPECT_FALSE(Around.Style().Contains(gsHasPolyline));
  EXPECT_FALSE(Around.Style().Contains(gsHasBSpline));
}

} // namespace
