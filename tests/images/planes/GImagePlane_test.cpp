#include <gtest/gtest.h>

#include <sstream>

#include "images/planes/GImagePlane.h"

namespace hulvane::images {
namespace {

std::string PlaneBlock(bool Transparent) {
  return std::string("Plane=Z\nOffset=0\nLockAspectRatio=FALSE\nLeft=0\nTop=10\nRight=20\nBottom=0\nInvert=FALSE\n"
                     "BlacknWhite=FALSE\nTransparent=") +
         (Transparent ? "TRUE" : "FALSE") +
         "\nThinned=FALSE\nRecolor=FALSE\nColor=clSkyBlue\nThreshold=128\nImageData = {\n}\n";
}

TEST(GeoImagePlane, TrailingKeysNameVisibilityAndTheEmptyLine) {
  TGeoImagePlane E;
  std::istringstream In(PlaneBlock(true) + "Name =x\n  Name=drawing  \nVisible=vmHide\n\nNext");
  E.Load(In);
  EXPECT_EQ(E.GetName(), "drawing"); // "Name =x" keeps its blank in the key and is skipped
  EXPECT_EQ(E.Visible(), vmHide);
  EXPECT_TRUE(E.Style().Contains(gsTransparent));
  std::string Rest;
  std::getline(In, Rest);
  EXPECT_EQ(Rest, "Next");
  std::ostringstream Out;
  E.Save(Out);
  const std::string Saved = Out.str();
  EXPECT_EQ(Saved.substr(0, 15), "[TImagePlane]\r\n");
  EXPECT_NE(Saved.find("}\r\nName=drawing\r\nVisible=vmHide\r\n\r\n"), std::string::npos);
  TGeoImagePlane Opaque;
  std::istringstream Second(PlaneBlock(false) + "\n");
  Opaque.Load(Second);
  EXPECT_FALSE(Opaque.Style().Contains(gsTransparent));
  EXPECT_EQ(Opaque.GetName(), "");
}

} // namespace
} // namespace hulvane::images

namespace hulvane::images {
namespace {

TEST(GeoImagePlane, PlaneFacingTheCamera) {
  const std::pair<TMVector, TOrthogonalPlane> Cases[] = {{{0, 0, -1}, opXY}, {{1, 0, 0}, opYZ}, {{1, 1, 1}, opYZ},
                                                         {{0, -1, 0}, opZX}, {{0.2, 0.7, -0.7}, opZX},
                                                         {{0.1, -0.3, 0.9}, opXY}};
  for (auto [D, Kind] : Cases) EXPECT_EQ(PlaneFacing(D), Kind) << D.X << "," << D.Y << "," << D.Z;
}

} // namespace
} // namespace hulvane::images
