/*
 * Checks the behaviour shared by surfaces whose shape can be dragged and surfaces that are
 * generated: drawing flags, picking, curvature analysis, stored draught, script access, edge
 * snapping and conversion to meshes. Flat meshes stand for the draggable kind and a small test
 * surface for the generated kind, so one test can show where the two differ. Drawing, picking and
 * snapping go through a recording view in which one model unit is ten pixels and Y points up, so
 * pixel Y has the opposite sign. The menu tests put surfaces in a document, select them, build the
 * popup menu from that selection and click its items.
 */
#include "entities/surfaces/GeoSurface.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>

#include "entities/surfaces/SurfaceFixtures.h"
#include "foundation/TestSupport.h"
#include "model/GeometryMessages.h"
#include "model/GeometrySnapInfo.h"
#include "kernel/BSplineSurface.h"
#include "support/RecordingGraphics.h"

namespace hulvane {
namespace {

using testing::MakeFlatMesh;

// Passes only when Call throws a std::exception whose text equals Text exactly; a message that
// merely contains it fails. Anything thrown that is not a std::exception leaves the helper and
// ends the test as an error.
template <typename F>
void ExpectThrowText(F&& Call, const std::string& Text) {
  try {
    Call();
    ADD_FAILURE() << "no exception, expected " << Text;
  } catch (const std::exception& E) {
    EXPECT_EQ(std::string(E.what()), Text);
  }
}
using testing::RecordingGraphics;
using testing::TTestGeneratedSurface;

TEST(SurfaceBases, DraggableSurfaceStartsWithParameterCurvesGeneratedWithNone) {
  auto Mesh = MakeFlatMesh(3, 3);
  EXPECT_TRUE(Mesh->DrawParameters());
  EXPECT_TRUE(Mesh->Style().Contains(gsHasBSplineSurface));
  // The two kinds differ in the B-spline style too: the mesh has it and the generated surface
  // lacks it, while the generated one can still show curvature.
  TTestGeneratedSurface Generated;
  EXPECT_FALSE(Generated.DrawParameters());
  EXPECT_FALSE(Generated.Style().Contains(gsHasBSplineSurface));
  EXPECT_TRUE(Generated.Style().Contains(gsHasSurfaceCurvature));
}

TEST(SurfaceBases, OutlineDrawnAndPickedWithParametersAndContoursOff) {
  TTestGeneratedSurface Surface;
  // The case depends on this starting state: with outline, parameter curves and contours all off,
  // whatever the view records must come from the fallback outline.
  ASSERT_FALSE(Surface.DrawOutline());
  RecordingGraphics View;
  Surface.Draw(View);
  EXPECT_GT(View.Items.size(), 0u) << "the outline stands in for the switched-off curves";
  // The net's corner (2, 2) lies at pixel (20, -20).
  EXPECT_LT(Surface.SelectByPoint({20, -20}, View), 1.0);

  // With parameter curves on and the outline off, only the parameter curves can be hit.
  Surface.SetDrawParameters(true);
  EXPECT_LT(Surface.SelectByPoint({20, -20}, View), 1.0);
}

TEST(SurfaceBases, GeneratedSurfaceWithoutDataIsNeverHitAndHasNoBounds) {
  class TEmpty : public TGeoSurface {};
  TEmpty Surface;
  RecordingGraphics View;
  EXPECT_EQ(Surface.GetRepresentation(), nullptr);
  // The largest double means no hit. A caller looking for the smallest distance can then compare
  // results without a special case for empty surfaces.
  EXPECT_EQ(Surface.SelectByPoint({0, 0}, View), std::numeric_limits<double>::max());
  EXPECT_FALSE(Surface.SelectByRegion({-10, -10, 10, 10}, View));
  Surface.Draw(View);
  EXPECT_TRUE(View.Items.empty());
}

TEST(SurfaceBases, WrongDataRaisesNamingTheBase) {
  class TWrong : public TGeoSurface {
  public:
    // The data is present but of the wrong type. That differs from having no data, where
    // GetRepresentation quietly returns null as in the test above; here it must throw. The cast is
    // needed because Line is const inside this const method.
    TObject* GetData() const override { return const_cast<TPolyline*>(&Line); }
    TPolyline Line;
  };
  TWrong Wrong;
  ExpectThrowText([&] { Wrong.GetRepresentation(); },
                  "TGeoSurface.GetRepresentation - Unassigned or incorrect surface for representation");
}

TEST(SurfaceBases, ContourCallbackWithoutOwner) {
  TTestGeneratedSurface Generated;
  // Neither surface here belongs to a document. The generated one raises an error when its
  // representation asks for contours, while the mesh answers with null and a count of zero.
  ExpectThrowText([&] { Generated.SupplyContoursToRepresentation(); },
                  "TGeoSurface.SupplyContoursToRepresentation - Owner not yet available");
  auto Mesh = MakeFlatMesh(3, 3);
  EXPECT_EQ(Mesh->SupplyContoursToRepresentation(), nullptr);
  EXPECT_EQ(Mesh->SupplySurfaceCountToRepresentation(), 0);
}

TEST(SurfaceBases, MeanCurvatureWhileOffTurnsItOnAndTheMenuShowsIt) {
  auto Mesh = MakeFlatMesh(3, 3);
  ASSERT_FALSE(Mesh->DrawSurfaceCurvature());
  // Choosing a mode must also switch the display on; otherwise the mode would be set with nothing
  // to see.
  Mesh->OnMeanCurvature();
  EXPECT_TRUE(Mesh->DrawSurfaceCurvature());
  EXPECT_EQ(Mesh->SurfaceAnalysisMode(), amMeanCurvature);

  Mesh->CreateObjectMenu();
  TGMenuItem* Item = Mesh->AddSurfaceAnalysisMenu();
  ASSERT_NE(Item, nullptr);
  ASSERT_EQ(Item->Count(), 5);
  // The check marks are brought in line with the surface here. The parent item is checked because
  // analysis is on, and among the modes Mean Curvature carries the mark while Gaussian Curvature
  // and Off stay clear.
  Mesh->UpdateSurfaceAnalysisMenu(*Item);
  EXPECT_TRUE(Item->Checked);
  EXPECT_EQ(Item->Items(0)->Caption, "Gaussian Curvature");
  EXPECT_FALSE(Item->Items(0)->Checked);
  EXPECT_EQ(Item->Items(1)->Caption, "Mean Curvature");
  EXPECT_TRUE(Item->Items(1)->Checked);
  EXPECT_EQ(Item->Items(3)->Caption, "Zebra (Isophotes)");
  EXPECT_EQ(Item->Items(4)->Caption, "Off");
  EXPECT_FALSE(Item->Items(4)->Checked);
}

TEST(SurfaceBases, AfterOffCurvatureStartsWithIsophotes) {
  TTestGeneratedSurface Surface;
  Surface.OnGaussianCurvature();
  Surface.OnAnalysisOff();
  EXPECT_FALSE(Surface.DrawSurfaceCurvature());
  EXPECT_EQ(Surface.SurfaceAnalysisMode(), amOff);
  // Switching the display on by its flag does not bring back the last mode: Gaussian was chosen
  // before Off, yet isophotes appear.
  Surface.SetDrawSurfaceCurvature(true);
  EXPECT_EQ(Surface.SurfaceAnalysisMode(), amIsophotes);
}

TEST(SurfaceBases, StoredDraughtWaitsForTheRepresentation) {
  TTestGeneratedSurface Surface;
  Surface.SetStoredDesignDraught(1.25);
  EXPECT_TRUE(Surface.HasStoredDesignDraught());
  // ExistingRepresentation only looks and does not build, so it can prove that storing a draught
  // created nothing. By the time both getters have been read, the representation exists and
  // carries the same 1.25.
  EXPECT_EQ(Surface.ExistingRepresentation(), nullptr);
  EXPECT_NEAR(Surface.GetStoredDesignDraught(), 1.25, Tol);
  EXPECT_NEAR(Surface.GetDesignDraught(), 1.25, Tol);
  ASSERT_NE(Surface.ExistingRepresentation(), nullptr);
  // A hydrostatics reset forgets it: the generated surface writes no draught any more.
  TGeoResetHydrostatics Reset;
  Surface.HandleMessage(Reset);
  EXPECT_FALSE(Surface.HasStoredDesignDraught());

  // A draggable surface without a representation keeps its stored draught through the reset.
  auto Mesh = MakeFlatMesh(3, 3);
  Mesh->SetStoredDesignDraught(2);
  Mesh->HandleMessage(Reset);
  EXPECT_TRUE(Mesh->HasStoredDesignDraught());
  EXPECT_EQ(Mesh->ExistingRepresentation(), nullptr);
}

TEST(SurfaceBases, AssignCarriesModeAndDraught) {
  auto A = MakeFlatMesh(3, 3);
  A->OnPrincipleCurvature();
  A->SetStoredDesignDraught(0.75);
  auto B = MakeFlatMesh(3, 3);
  // Assign has to copy the analysis mode and the stored draught along with the shape, since B
  // starts with neither.
  B->Assign(*A);
  EXPECT_EQ(B->SurfaceAnalysisMode(), amPrincipleCurvature);
  EXPECT_NEAR(B->GetStoredDesignDraught(), 0.75, Tol);
}

TEST(SurfaceBases, ScriptFlags) {
  auto Mesh = MakeFlatMesh(3, 5);
  struct TCase {
    const char* Assign;
    const char* Read;
  };
  for (const TCase& C : {TCase{"M.Mirrored = TRUE", "M.Mirrored"}, TCase{"M.DrawOutline = TRUE", "M.DrawOutline"},
                         TCase{"M.DrawContours = TRUE", "M.DrawContours"},
                         TCase{"M.DrawCalculationSections = TRUE", "M.DrawCalculationSections"}}) {
    // An assignment counts as processed but yields no result, and the following read returns the
    // new value as text. Checking both halves shows that the script reached the flag and did not
    // just parse.
    const testing::TSurfaceAnswer Set = testing::RunOnEntity(*Mesh, C.Assign);
    EXPECT_TRUE(Set.Processed) << C.Assign;
    EXPECT_FALSE(Set.HasResult) << C.Assign;
    const testing::TSurfaceAnswer Get = testing::RunOnEntity(*Mesh, C.Read);
    EXPECT_TRUE(Get.Processed) << C.Read;
    EXPECT_EQ(Get.Text, "TRUE") << C.Read;
  }
  // Draggable surfaces start with parameter curves on, so this flag is tested by turning it off;
  // setting TRUE would prove nothing.
  EXPECT_EQ(testing::RunOnEntity(*Mesh, "M.DrawParameters = FALSE").HasResult, false);
  EXPECT_EQ(testing::RunOnEntity(*Mesh, "M.DrawParameters").Text, "FALSE");
}

TEST(SurfaceBases, MeshEdgeSnapPointsOnEdgeAndMirrorImage) {
  // The net lies at Y 1..3; the query looks at (1, -1.2), near the mirror image's edge Y = -1.
  auto Mesh = MakeFlatMesh(3, 3, 1, 1, 1);
  RecordingGraphics View;
  struct TCase {
    bool Mirrored;
    TGeometrySnapOptions Options;
    bool Snapped;
  };
  // The cursor at pixel (10, 12) is the model point (1, -1.2). The mirrored edge Y = -1 is 0.2
  // units or 2 pixels away, inside the radius of 10; the real edge Y = 1 is 22 pixels away,
  // outside it. The last case has the mirrored edge in reach but asks for points, so no edge may
  // be offered.
  for (const TCase& C : {TCase{true, TGeometrySnapOptions{stSurfaceEdge}, true},
                         TCase{false, TGeometrySnapOptions{stSurfaceEdge}, false},
                         TCase{true, TGeometrySnapOptions{stPoint}, false}}) {
    Mesh->SetMirrored(C.Mirrored);
    TGeometrySnapInfo Info({10, 12}, TMVector{1, -1.2, 0}, nullptr, View);
    Info.SetSnapOptions(C.Options);
    Info.SetMinSnapDistance(10);
    AddMeshEdgeSnapPoints(Mesh->Mesh(), Info, *Mesh);
    EXPECT_EQ(Info.Snapped(), C.Snapped) << C.Mirrored;
    if (C.Snapped) {
      EXPECT_NEAR(Info.SnapObjectPoint().Y, -1, Tol);
    }
  }
}

} // namespace
} // namespace hulvane

namespace hulvane {
namespace {

// GoogleTest builds a new fixture for each test, so every test starts with an empty document.
// Class is the descriptor whose menu is asked for.
class SurfaceSelectionMenu : public ::testing::Test, public testing::SurfaceDocument {
protected:
  testing::TTestGeneratedSurface* AddGenerated(const std::string& Name, bool Selected = true) {
    auto Made = std::make_unique<testing::TTestGeneratedSurface>();
    Made->SetName(Name);
    Made->SetColor(clRed);
    // The document takes ownership and hands back the same object, which is why the downcast
    // holds. The pointer is valid only while the surface stays in the document.
    auto* Added = static_cast<testing::TTestGeneratedSurface*>(Doc.Add(std::move(Made)));
    Added->SetSelected(Selected);
    return Added;
  }
  // Builds the menu anew on each call, so the captions follow the selection at that moment.
  std::vector<std::string> Captions() {
    TGMenuItem SubMenu;
    PopUpSurfaceMenu(Class, SubMenu, Doc);
    std::vector<std::string> Result;
    for (int I = 0; I < SubMenu.Count(); ++I) Result.push_back(SubMenu.Items(I)->Caption);
    return Result;
  }
  TGeometryClassOf<testing::TTestGeneratedSurface> Class;
};

TEST_F(SurfaceSelectionMenu, OfferedOnlyForOneConvertibleClass) {
  AddGenerated("A");
  AddGenerated("B");
  EXPECT_EQ(Captions(), (std::vector<std::string>{"Convert to Surfaces", "Convert to Surfaces Meshes...",
                                                  "Create Polygons"}));
  Doc.Add(testing::MakeFlatMesh(2, 2))->SetSelected(true);
  EXPECT_TRUE(Captions().empty()) << "a selected entity of another class";
}

TEST_F(SurfaceSelectionMenu, ConvertToMeshesReplacesEachKeepingNameAndColour) {
  AddGenerated("A");
  AddGenerated("Kept", false);
  AddGenerated("B");
  TGMenuItem SubMenu;
  PopUpSurfaceMenu(Class, SubMenu, Doc);
  ASSERT_EQ(SubMenu.Count(), 3);
  // Index 1 is the mesh conversion, in the caption order the previous test fixes. The originals
  // leave and the meshes are appended, so A, Kept, B becomes Kept, A, B and the count stays at
  // three.
  SubMenu.Items(1)->Click();
  ASSERT_EQ(Doc.Count(), 3);
  EXPECT_EQ(Doc.GetObject(0)->GetName(), "Kept");
  auto* A = dynamic_cast<TGeoMesh*>(Doc.GetObject(1));
  auto* B = dynamic_cast<TGeoMesh*>(Doc.GetObject(2));
  ASSERT_NE(A, nullptr);
  ASSERT_NE(B, nullptr);
  EXPECT_EQ(A->GetName(), "A");
  EXPECT_EQ(B->GetName(), "B");
  EXPECT_EQ(A->Color(), clRed);
  EXPECT_EQ(A->Mesh().NumU(), 3);
  EXPECT_NEAR(A->Mesh().PointAt(2, 2).Y, 2, Tol);
}

TEST_F(SurfaceSelectionMenu, HandlersIgnoreOtherSenders) {
  AddGenerated("A");
  // The handlers act only for a menu item as sender. A null sender and the document itself must
  // both leave the selected surface unconverted.
  TGeoSurface::OnConvertToMesh(nullptr);
  TGeoSurface::OnConvertToSurface(&Doc);
  ASSERT_EQ(Doc.Count(), 1);
  EXPECT_NE(dynamic_cast<testing::TTestGeneratedSurface*>(Doc.GetObject(0)), nullptr);
}

} // namespace
} // namespace hulvane

namespace hulvane {
namespace {

TEST(SurfaceEdgeSnapping, BSplineEdgeOnBothSidesAndPlaneCrossings) {
  // A bilinear patch at Y 1..3 over X 0..2; its image lies at Y -3..-1.
  TBSplineSurface Patch(2, 2);
  Patch.GetPoint(0, 0)->Assign(TMVector{0, 1, 0});
  Patch.GetPoint(1, 0)->Assign(TMVector{0, 3, 0});
  Patch.GetPoint(0, 1)->Assign(TMVector{2, 1, 0});
  Patch.GetPoint(1, 1)->Assign(TMVector{2, 3, 0});
  // The owner lends only its mirror flag and identity to the snap; the edge itself is taken from
  // Patch.
  auto Owner = MakeFlatMesh(2, 2);
  RecordingGraphics View;
  struct TCase {
    bool Mirrored;
    bool Snapped;
  };
  for (const TCase& C : {TCase{true, true}, TCase{false, false}}) {
    Owner->SetMirrored(C.Mirrored);
    TGeometrySnapInfo Info({10, 12}, TMVector{1, -1.2, 0}, nullptr, View);
    Info.SetSnapOptions(TGeometrySnapOptions{stSurfaceEdge});
    Info.SetMinSnapDistance(10);
    AddSurfaceEdgeSnapPoints(Patch, Info, *Owner);
    EXPECT_EQ(Info.Snapped(), C.Snapped) << C.Mirrored;
    if (C.Snapped) {
      EXPECT_NEAR(Info.SnapObjectPoint().Y, -1, 1e-6);
    }
  }

  // With an intersection plane X = 1.5 the near edge's crossings are offered as well, but only
  // when the edge's nearest point lies within the snap radius.
  Owner->SetMirrored(false);
  for (const bool Near : {true, false}) {
    // The near cursor lies on the edge Y = 1 at X = 1.4. The far one is at Y = -4, five units or
    // 50 pixels from that edge, so the plane crossing must not be offered although the plane still
    // cuts the edge.
    TGeometrySnapInfo Info(Near ? TPoint{14, -10} : TPoint{14, 40}, TMVector{1.4, Near ? 1.0 : -4.0, 0}, nullptr,
                           View);
    Info.SetSnapOptions(TGeometrySnapOptions{stSurfaceEdge, stPlaneIntersection});
    Info.IntersectionPlanes().Add(TMPlane{{1, 0, 0}, 1.5});
    std::vector<TMVector> Crossings;
    // The hook sees the candidates as they are offered. Returning true accepts them all, so the
    // list collects crossings even if another point wins the snap.
    Info.OnValidate = [&](TGeometrySnapInfo&, const TMVector& P, TGeometrySnapType Type, TGeometry*) {
      if (Type == stPlaneIntersection) Crossings.push_back(P);
      return true;
    };
    AddSurfaceEdgeSnapPoints(Patch, Info, *Owner);
    if (!Near) {
      EXPECT_TRUE(Crossings.empty());
      continue;
    }
    ASSERT_FALSE(Crossings.empty());
    for (const TMVector& P : Crossings) EXPECT_NEAR(P.X, 1.5, 1e-6);
  }
}

} // namespace
} // namespace hulvane
