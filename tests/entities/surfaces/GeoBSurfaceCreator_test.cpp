/*
 * Checks the nets built by the surface templates and the interactive creator that uses them. The
 * template functions are called directly and compared point by point, while the creator is started
 * by a document command and reached through View. It makes surfaces either from pairs of clicks
 * or, once a template is chosen, by a single generate call. Point counts and orders are shared
 * between creators and outlive them, so the fixture calls Initialise before and after each test.
 */
#include "entities/surfaces/GeoBSurfaceCreator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "entities/surfaces/GeoBSurf.h"
#include "entities/surfaces/SurfaceFixtures.h"
#include "model/operations/OperationFixtures.h"
#include "view3d/ViewCursors.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// Takes just the coordinates of a net point, as a vector that NearVector can compare.
TMVector BSurfNetAt(const TBSplineSurface& S, int I, int J) {
  const TRPoint& P = S.PointAt(I, J);
  return {P.X, P.Y, P.Z};
}

class BSurfaceCreator : public ::testing::Test, public OperationDocument {
protected:
  BSurfaceCreator() {
    RegisterCurveEntityClasses();
    RegisterSurfaceEntityClasses();
    TGeoBSurfaceCreator::Initialise();
  }
  void TearDown() override {
    if (View.EditorInterface() != nullptr) View.SetEditorInterface(nullptr);
    Doc.FreeEditors();
    // Resets the shared counts and orders again, so that a test's settings do not reach the next
    // one.
    TGeoBSurfaceCreator::Initialise();
  }
  // Returns nullptr when the command installed no creator of this type, so tests assert on the
  // result before using it.
  TGeoBSurfaceCreator* Start() {
    Doc.Command("cmdCreateTGeoBSurf");
    return dynamic_cast<TGeoBSurfaceCreator*>(View.EditorInterface());
  }
  std::vector<TGeoBSurf*> Surfaces() {
    std::vector<TGeoBSurf*> Result;
    for (int I = 0; I < Doc.Count(); ++I)
      if (auto* S = dynamic_cast<TGeoBSurf*>(Doc.GetObject(I))) Result.push_back(S);
    return Result;
  }
  // The move comes first, so the creator knows the position before the button goes down.
  void Click(TGeoDraggableCreator* C, double X, double Y) {
    const TPoint P = At(X, Y);
    C->MouseMove(View, {}, P.X, P.Y);
    C->MouseDown(View, mbLeft, {}, P.X, P.Y);
  }
};

TEST_F(BSurfaceCreator, PlaneTemplateCornersSpacingAndReducedOrders) {
  // The arguments are the U and V counts, the U and V orders, length and breadth. Four points make
  // three intervals, so inner points are spaced 10/3 and 5/3 apart.
  std::unique_ptr<TBSplineSurface> Plane = PlaneTemplateSurface(4, 4, 4, 4, 10, 5);
  EXPECT_TRUE(NearVector(BSurfNetAt(*Plane, 0, 0), {0, 0, 0}));
  EXPECT_TRUE(NearVector(BSurfNetAt(*Plane, 3, 0), {10, 0, 0}));
  EXPECT_TRUE(NearVector(BSurfNetAt(*Plane, 0, 3), {0, 5, 0}));
  EXPECT_TRUE(NearVector(BSurfNetAt(*Plane, 3, 3), {10, 5, 0}));
  EXPECT_TRUE(NearVector(BSurfNetAt(*Plane, 1, 1), {10.0 / 3, 5.0 / 3, 0}));
  // Order 4 is requested for three points in each direction, and both templates have to lower it
  // to 3.
  for (auto& Made : {PlaneTemplateSurface(3, 3, 4, 4, 10, 5), DiagonalPlaneTemplateSurface(3, 3, 4, 4, 10, 5, 3)}) {
    EXPECT_EQ(Made->OrderU(), 3);
    EXPECT_EQ(Made->OrderV(), 3);
  }
  // The last argument is the height reached at the far corner, giving (10, 5, 3) instead of the
  // flat (10, 5, 0).
  std::unique_ptr<TBSplineSurface> Diagonal = DiagonalPlaneTemplateSurface(4, 4, 4, 4, 10, 5, 3);
  EXPECT_TRUE(NearVector(BSurfNetAt(*Diagonal, 3, 3), {10, 5, 3}));
}

TEST_F(BSurfaceCreator, YachtSectionsRunFromKeelToSheer) {
  const double L = 10, B = 5, D = 3;
  std::unique_ptr<TBSplineSurface> Yacht = YachtTemplateSurface(5, 4, 4, 4, L, B, D);
  EXPECT_TRUE(NearVector(BSurfNetAt(*Yacht, 0, 0), {0, 0, 0.35 * D}));
  EXPECT_TRUE(NearVector(BSurfNetAt(*Yacht, 0, 3), {0, B / 3, 0.8 * D}));
  EXPECT_TRUE(NearVector(BSurfNetAt(*Yacht, 4, 0), {L, 0, 0.2 * D}));
  EXPECT_TRUE(NearVector(BSurfNetAt(*Yacht, 4, 3), {L, 0, D}));
  EXPECT_NEAR(BSurfNetAt(*Yacht, 2, 3).Y, B / 2, 1e-12) << "widest amidships";
}

TEST_F(BSurfaceCreator, ChannelSectionOnTheQuarterCircle) {
  const double B = 5, R = B / 2;
  {
    // The quarter arc of radius B / 2 is pi * B / 4, about 3.93 long; four points divide it into
    // three spans of about 1.31.
    const double Span = (std::numbers::pi * B / 4) / 3;
    std::unique_ptr<TBSplineSurface> Channel = ChannelTemplateSurface(4, 4, 4, 4, 10, B);
    // The first leg runs flat along the bottom and the last one straight up the side, so the net
    // leaves both ends of the arc along its tangents.
    const TMVector Expected[4] = {{0, 0, 0}, {0, Span, 0}, {0, R, R - Span}, {0, R, R}};
    for (int J = 0; J < 4; ++J) EXPECT_TRUE(NearVector(BSurfNetAt(*Channel, 0, J), Expected[J])) << J;
    EXPECT_EQ(Channel->OrderV(), 4);
  }
  {
    const double Span = (std::numbers::pi * B / 4) / 5;
    std::unique_ptr<TBSplineSurface> Channel = ChannelTemplateSurface(4, 6, 4, 4, 10, B);
    for (int K = 1; K <= 2; ++K) {
      // Six points leave two between the end legs. They sit at 30 and 60 degrees on a smaller
      // circle of radius R - Span; for K = 1 this gives about Y = 1.64 and Z = 0.23.
      const double T = K * std::numbers::pi / 6;
      const TMVector Expected{10, Span + (R - Span) * std::sin(T), (R - Span) * (1 - std::cos(T))};
      EXPECT_TRUE(NearVector(BSurfNetAt(*Channel, 3, K + 1), Expected)) << K;
    }
  }
  // Fewer than four points follow the assignment order without leaving the net.
  std::unique_ptr<TBSplineSurface> Short = ChannelTemplateSurface(4, 2, 4, 4, 10, B);
  EXPECT_EQ(Short->NumV(), 2);
  EXPECT_LE(Short->OrderV(), 2);
}

TEST_F(BSurfaceCreator, SharedSettingsOutliveTheCreator) {
  TGeoBSurfaceCreator* First = Start();
  ASSERT_NE(First, nullptr);
  EXPECT_EQ(First->UMeshCount(), 4);
  EXPECT_EQ(First->UOrder(), 4);
  // "Set 2x2 Linear"
  First->SetUMeshCount(2);
  First->SetVMeshCount(2);
  First->SetUOrder(2);
  First->SetVOrder(2);
  First->SetLength(20);
  // The first creator is detached and freed, so values found in the second can come only from the
  // shared settings.
  View.SetEditorInterface(nullptr);
  Doc.FreeEditors();
  TGeoBSurfaceCreator* Second = Start();
  ASSERT_NE(Second, nullptr);
  EXPECT_EQ(Second->UMeshCount(), 2);
  EXPECT_EQ(Second->VMeshCount(), 2);
  EXPECT_EQ(Second->UOrder(), 2);
  EXPECT_EQ(Second->VOrder(), 2);
  EXPECT_EQ(Second->Length(), 10) << "dimensions belong to the instance";
  EXPECT_EQ(Second->SurfaceTemplate(), stNone);
}

TEST_F(BSurfaceCreator, RectanglesMakeFlatSurfacesUntilStopped) {
  TGeoBSurfaceCreator* Creator = Start();
  ASSERT_NE(Creator, nullptr);
  Creator->SetUMeshCount(5);
  Creator->SetVMeshCount(3);
  // Clicks pair up as opposite corners: (0, 0) with (8, 4), then (-6, -6) with (-2, -2), which
  // makes two surfaces from four clicks.
  Click(Creator, 0, 0);
  Click(Creator, 8, 4);
  Click(Creator, -6, -6);
  Click(Creator, -2, -2);
  const std::vector<TGeoBSurf*> Made = Surfaces();
  ASSERT_EQ(Made.size(), 2u);
  const TBSplineSurface& S = Made[0]->Surface();
  EXPECT_EQ(S.NumU(), 5);
  EXPECT_EQ(S.NumV(), 3);
  EXPECT_EQ(S.OrderU(), 4);
  EXPECT_EQ(S.OrderV(), 3) << "the order is clamped to the count";
  EXPECT_NEAR(S.PointAt(4, 2).X, 8, 1e-6);
  EXPECT_NEAR(S.PointAt(4, 2).Y, 4, 1e-6);
  // The creator stays active after each rectangle, ready for the next one.
  EXPECT_EQ(View.EditorInterface(), Creator);
}

TEST_F(BSurfaceCreator, TemplateIsPreviewedAndGeneratedOnce) {
  TGeoBSurfaceCreator* Creator = Start();
  ASSERT_NE(Creator, nullptr);
  EXPECT_EQ(Creator->ClickStyle(), csSecondClick);
  Creator->SetCursor();
  EXPECT_EQ(View.CursorValue, crCross) << "the rectangle is clicked in a principal view";
  Creator->SetSurfaceTemplate(stYacht);
  EXPECT_EQ(Creator->ClickStyle(), csNoClicks);
  Creator->SetCursor();
  EXPECT_EQ(View.CursorValue, crDefault);
  ASSERT_NE(Creator->TemplateSurface(), nullptr);
  // Net point (3, 3) is the sheer end at full length, whose height equals the depth, so the new
  // value shows there directly.
  Creator->SetDepth(4);
  EXPECT_NEAR(Creator->TemplateSurface()->PointAt(3, 3).Z, 4, 1e-12) << "rebuilt on a change of dimension";
  Creator->SetUMeshCount(6);
  EXPECT_EQ(Creator->TemplateSurface()->NumU(), 6);
  // No rectangle is clicked while a template is chosen.
  Click(Creator, 0, 0);
  Click(Creator, 3, 3);
  EXPECT_TRUE(Surfaces().empty());
  TGeoBSurf* Made = Creator->CreateFromTemplate();
  ASSERT_NE(Made, nullptr);
  EXPECT_TRUE(Made->Selected());
  EXPECT_EQ(Made->Surface().NumU(), 6);
  EXPECT_EQ(View.EditorInterface(), nullptr) << "Generate Surface ends the operation";
}

TEST_F(BSurfaceCreator, NoneTakesTheTemplateAwayAndBadValuesAreKeptOut) {
  TGeoBSurfaceCreator* Creator = Start();
  ASSERT_NE(Creator, nullptr);
  Creator->SetSurfaceTemplate(stChannel);
  Creator->SetSurfaceTemplate(stNone);
  EXPECT_EQ(Creator->TemplateSurface(), nullptr);
  EXPECT_EQ(Creator->ClickStyle(), csSecondClick);
  // A value that is not a number is ignored and the length stays at 10, whereas a breadth that is
  // too large is cut to the upper limit of 1000.
  Creator->SetLength(std::nan(""));
  Creator->SetBreadth(1e9);
  EXPECT_EQ(Creator->Length(), 10);
  EXPECT_EQ(Creator->Breadth(), 1000);
  // Counts and orders are clamped as well: -3 becomes the minimum count 2 and 40 becomes the
  // maximum order 6.
  Creator->SetUMeshCount(-3);
  Creator->SetVOrder(40);
  EXPECT_EQ(Creator->UMeshCount(), 2);
  EXPECT_EQ(Creator->VOrder(), 6);
  EXPECT_EQ(Creator->CreateFromTemplate(), nullptr) << "nothing to generate without a template";
}

} // namespace
