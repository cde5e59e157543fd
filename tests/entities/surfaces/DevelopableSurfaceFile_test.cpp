// The developable surface's fitted B-spline surface and its own text file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "entities/surfaces/DevelopableFixtures.h"
#include "entities/surfaces/DevelopableSurface.h"
#include "foundation/TestSupport.h"
#include "foundation/VectorArithmetic.h"
#include "kernel/BSpline.h"
#include "kernel/BSplineSurface.h"
#include "kernel/BSplineSurfaceConstruction.h"

namespace hulvane {
namespace {

using testing::DevCurve;

// A general cylinder: one planar curve at Z 0 and its copy at Z 2, with decimal control points that
// a file keeps exactly.
std::unique_ptr<TBSpline> FileStripCurve(double Z) {
  return DevCurve(4, {{0, 0, Z}, {2, 4, Z}, {4, 6, Z}, {6, 6, Z}, {8, 4, Z}, {10, 0, Z}});
}

std::string SurfaceText(const TDevelopableSurface& S) {
  std::ostringstream Out;
  S.WriteToStream(Out);
  return Out.str();
}

std::unique_ptr<TDevelopableSurface> LoadText(const std::string& Text) {
  std::istringstream In(Text);
  return LoadDevelopableSurfaceFromStream(In);
}

std::string CurveBlock(const TBSpline& C) {
  std::ostringstream Out;
  Out << "[TBSpline]\n";
  C.WriteDataToFile(Out);
  Out << "Name=Curve\n\n";
  return Out.str();
}

void ExpectSameRulings(const TDevelopableSurfaceRulings& A, const TDevelopableSurfaceRulings& B) {
  ASSERT_EQ(A.Count(), B.Count());
  for (int i = 0; i < A.Count(); ++i) {
    const auto L = A.GetRuling(i), M = B.GetRuling(i);
    EXPECT_NEAR(L.T1, M.T1, 1e-6) << i; // knots are kept in the file to single precision
    EXPECT_NEAR(L.T2, M.T2, 1e-6) << i;
    ExpectVector(L.P1, M.P1, 1e-6);
    ExpectVector(L.P2, M.P2, 1e-6);
    EXPECT_EQ(L.LineType, M.LineType) << i;
  }
}

TEST(DevelopableSurfaceFile, WritesBothCurvesAndTheSurfaceBlock) {
  auto A = FileStripCurve(0), B = FileStripCurve(2);
  TDevelopableSurface S(*A, *B);
  S.SetExtension(seCubic);
  const std::string Text = SurfaceText(S);
  EXPECT_EQ(0u, Text.find("[TBSpline]\n"));
  EXPECT_NE(std::string::npos, Text.find("Name=Curve1\n\n[TBSpline]\n"));
  EXPECT_NE(std::string::npos, Text.find("Name=Curve2\n\n[TDevelopableSurface]\nExtensionOrder=seCubic\nCurve1=Curve1\n"
                                         "Curve2=Curve2\n"));
  const auto Loaded = LoadText(Text);
  ASSERT_NE(nullptr, Loaded);
  EXPECT_EQ(seCubic, Loaded->Extension());
  // The loaded surface holds its curves only.
  EXPECT_EQ(nullptr, Loaded->DevelopedRulings());
  ASSERT_NE(nullptr, Loaded->Curve2());
  EXPECT_EQ(6, Loaded->Curve2()->Count());
}

TEST(DevelopableSurfaceFile, SaveLoadAndGenerateGiveTheSameRulings) {
  auto A = FileStripCurve(0), B = FileStripCurve(2);
  TDevelopableSurface S(*A, *B);
  ASSERT_GT(S.DevelopedRulings()->Count(), 10);
  const auto Path = std::filesystem::temp_directory_path() / "hulvane_developable_surface_test.geo";
  S.SaveToFile(Path.string());
  const auto Loaded = LoadDevelopableSurfaceFromFile(Path.string());
  std::filesystem::remove(Path);
  ASSERT_NE(nullptr, Loaded);
  TDevelopableSurface Again;
  Again.Assign(*Loaded);
  ASSERT_NE(nullptr, Again.DevelopedRulings());
  ExpectSameRulings(*S.DevelopedRulings(), *Again.DevelopedRulings());
  EXPECT_EQ(seQuadratic, Again.Extension());
}

TEST(DevelopableSurfaceFile, BlocksThatMakeASurfaceOrNot) {
  auto A = FileStripCurve(0), B = FileStripCurve(2);
  const std::string Two = CurveBlock(*A) + CurveBlock(*B);
  // Two curves and no surface block: the quadratic extension.
  const auto Plain = LoadText("Some header\n" + Two + "trailing words\n");
  ASSERT_NE(nullptr, Plain);
  EXPECT_EQ(seQuadratic, Plain->Extension());
  ExpectVector({10, 0, 2}, vecmath::Vec(*Plain->Curve2()->Last()), 1e-9);
  // One curve and no surface block: nothing.
  EXPECT_EQ(nullptr, LoadText(CurveBlock(*A)));
  // Three curves and no surface block: nothing.
  EXPECT_EQ(nullptr, LoadText(Two + CurveBlock(*A)));
  // The extension with or without its prefix, in any case.
  struct Case {
    const char* Line;
    TDevelopableSurfaceExtension Extension;
  };
  for (const Case& C : {Case{"ExtensionOrder=seCubic", seCubic}, Case{"ExtensionOrder=cubic", seCubic},
                        Case{"ExtensionOrder=SEQUADRATIC", seQuadratic}, Case{"ExtensionOrder= Quadratic ", seQuadratic}}) {
    const auto S = LoadText(Two + "[TDevelopableSurface]\n" + C.Line + "\nCurve1=Curve1\n");
    ASSERT_NE(nullptr, S) << C.Line;
    EXPECT_EQ(C.Extension, S->Extension()) << C.Line;
  }
  // Reading stops at the surface block: a third curve after it is not read.
  EXPECT_NE(nullptr, LoadText(Two + "[TDevelopableSurface]\nExtensionOrder=seCubic\n" + CurveBlock(*A)));
}

TEST(DevelopableSurfaceFile, FilesWithoutTheirCurvesAreRefused) {
  auto A = FileStripCurve(0);
  ExpectMessage("File does not contain any BSplines", [] { LoadText("[TDevelopableSurfaceX]\nnothing here\n"); });
  ExpectMessage("File does not contain any BSplines", [] { LoadText(""); });
  ExpectMessage("Developable Surface File does not contain two BSpline curves",
                [&] { LoadText(CurveBlock(*A) + "[TDevelopableSurface]\nExtensionOrder=seCubic\n"); });
  ExpectMessage("Developable Surface File does not contain two BSpline curves",
                [&] { LoadText("[TDevelopableSurface]\nExtensionOrder=seCubic\n" + CurveBlock(*A)); });
  EXPECT_THROW(LoadDevelopableSurfaceFromFile("/nonexistent/folder/surface.geo"), Exception);
}

TEST(DevelopableSurfaceFile, DamagedInputNamesTheLine) {
  auto A = FileStripCurve(0), B = FileStripCurve(2);
  const std::string Two = CurveBlock(*A) + CurveBlock(*B);
  const int TwoLines = static_cast<int>(std::count(Two.begin(), Two.end(), '\n'));
  struct Case {
    std::string Text;
    std::string Start; // the message begins so
  };
  const Case Cases[] = {
      {"[TBSpline]\nOrder=four\nNumPoints=2\n", "Developable Surface File, line 2: "},
      {"\n\n[TBSpline]\nOrder=4\nNumPoints=3\n0 0 0\n1 x 1\n", "Developable Surface File, line 7: "},
      {Two + "[TDevelopableSurface]\nExtensionOrder=seSextic\n",
       "Developable Surface File, line " + std::to_string(TwoLines + 2) + ": unknown extension order \"seSextic\""},
      {Two + "[TDevelopableSurface]\n",
       "Developable Surface File, line " + std::to_string(TwoLines + 2) + ": unknown extension order \"\""},
  };
  for (const Case& C : Cases) {
    const std::string Message = MessageOf([&] { LoadText(C.Text); });
    EXPECT_EQ(0u, Message.find(C.Start)) << Message;
  }
}

// ---------------------------------------------------------------------------------------------
// Fitted surface

TEST(DevelopableSurfaceFit, FittedSurfaceFollowsTheRulings) {
  auto A = FileStripCurve(0), B = FileStripCurve(2);
  TDevelopableSurface S(*A, *B);
  TBSplineSurface* F = S.Surface();
  ASSERT_NE(nullptr, F);
  EXPECT_EQ(F, S.Surface()); // fitted once and kept
  // Its boundary rows are the two curves.
  for (double t : {0.0, 0.3, 0.7, 1.0}) {
    ExpectVector(S.Curve1()->Derivatives(t).Q, F->Fuv(t, 0), 1e-6);
    ExpectVector(S.Curve2()->Derivatives(t).Q, F->Fuv(t, 1), 1e-6);
  }
  const auto& R = *S.DevelopedRulings();
  for (int i = 0; i < R.Count(); i += 7) {
    const auto L = R.GetRuling(i);
    const TMVector Mid = InterpolateVectors(L.P1, L.P2, 0.5);
    const TMVector Near = BSplineSurfaceClosestPoint(*F, Mid);
    EXPECT_LT(DistanceBetweenPoints(Mid, Near), 1e-3) << i;
  }
}

TEST(DevelopableSurfaceFit, SingularNormalEquationsLeaveNoSurfaceAndSaySo) {
  auto A = FileStripCurve(0), B = FileStripCurve(2);
  TDevelopableSurface S(*A, *B);
  S.DevelopedRulings()->Clear(); // no samples: nothing decides the interior points
  TConsoleLines Console;
  EXPECT_EQ(nullptr, S.Surface());
  ASSERT_EQ(1u, Console.Lines.size());
  EXPECT_NE(std::string::npos, Console.Lines[0].find("singular"));
}

TEST(DevelopableSurfaceFit, EdgesAcrossTheEndsAreFittedThroughTheEndRulings) {
  // A cone-like strip whose rulings fan out at the far end: the end edge comes from the rulings.
  auto A = DevCurve(4, {{0, 0, 0}, {4, 0, 0}, {8, 1, 0}, {12, 3, 0}});
  auto B = DevCurve(4, {{0, 0, 3}, {3, 0, 3}, {6, 0.75, 3}, {9, 2.25, 3}});
  TDevelopableSurface S(*A, *B);
  TBSplineSurface* F = S.Surface();
  ASSERT_NE(nullptr, F);
  ExpectVector(S.Curve1()->Derivatives(1).Q, F->Fuv(1, 0), 1e-6);
  ExpectVector(S.Curve2()->Derivatives(1).Q, F->Fuv(1, 1), 1e-6);
  ExpectVector(S.Curve1()->Derivatives(0).Q, F->Fuv(0, 0), 1e-6);
  // GenerateSurface lets the kept surface go and fits again: without rulings nothing comes.
  S.DevelopedRulings()->Clear();
  TConsoleLines Console;
  S.GenerateSurface();
  EXPECT_EQ(nullptr, S.Surface());
}

} // namespace
} // namespace hulvane
