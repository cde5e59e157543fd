/*
 * Checks a writer that puts curves and lists into a text file as headed blocks, by comparing the
 * whole file with what the objects write to string streams, and that a file it cannot create
 * raises.
 */
#include "crossnet/surface/GeometryFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "crossnet/network/Manifold.h"
#include "foundation/InOutError.h"
#include "foundation/TestSupport.h"
#include "kernel/BSpline.h"
#include "kernel/PolylineList.h"
#include "SurfaceFixtures.h"

namespace {

using namespace hulvane;

TEST(GeometryFileTest, BlocksAreHeadedByTheirClassNames) {
  const auto Path = std::filesystem::temp_directory_path() / "hulvane_geometry_file_test.txt";
  auto Curve = surfacetest::MakeCurve(4, {{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}});
  TBSplineList List;
  List.Add(std::unique_ptr<TPolyline>(surfacetest::MakeCurve(2, {{0, 0, 1}, {1, 0, 1}})));
  TManifold Unknown;
  {
    // The inner scope destroys the writer, so the file is complete before it is read back.
    TGeometryFile File(Path.string());
    File.Add(Curve.get(), "TCNCurvePiece");
    // Without a given name the header falls back to the class name, here TBSpline.
    File.Add(Curve.get());
    File.Add(&List);
    // This object gets its header too, followed by an empty body.
    File.Add(&Unknown);
  }
  const std::string Text = ReadFile(Path);
  std::filesystem::remove(Path);
  std::ostringstream CurveBlock, ListBlock;
  Curve->WriteDataToFile(CurveBlock);
  List.WriteDataToFile(ListBlock);
  EXPECT_EQ("[TCNCurvePiece]\n" + CurveBlock.str() + "\n[TBSpline]\n" + CurveBlock.str() + "\n" + ListBlock.str() +
                "\n[TManifold]\n\n",
            Text);
  // The list writes its members' own headers.
  EXPECT_EQ(0u, ListBlock.str().find("[TBSpline]"));
}

TEST(GeometryFileTest, AFileThatCannotBeCreatedRaises) {
  const auto Path = std::filesystem::temp_directory_path() / "hulvane_no_such_folder" / "x" / "geometry.txt";
  // The parent folders do not exist either, and the constructor is what throws.
  EXPECT_THROW(TGeometryFile File(Path.string()), EInOutError);
}

} // namespace
