/*
 * Exercises the mesh entity alone and inside a document: text blocks, the edit line, adding and
 * removing net lines, picking, snapping, dragging, scripts and queries. Flat nets with known
 * spacing let the expected points be worked out by hand. The representation is built late, and
 * saving and picking have to manage without it. Later tests repeat many of these calls on nets
 * that are empty or have a single point or line, where index limits and segment searches are most
 * easily broken.
 */
#include "entities/surfaces/GeoMesh.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "entities/surfaces/SurfaceFixtures.h"
#include "foundation/TestSupport.h"
#include "model/GeometryClasses.h"
#include "model/GeometrySettings.h"
#include "model/GeometryQuery.h"
#include "kernel/PolygonList.h"
#include "entities/curves/GeoPline.h"
#include "model/GeometrySnapInfo.h"
#include "support/RecordingGraphics.h"

namespace hulvane {
namespace {

using testing::MakeFlatMesh;
using testing::RecordingGraphics;

std::string SavedBlock(TGeometry& G) {
  std::ostringstream Out;
  G.Save(Out);
  return Out.str();
}

// A "[TMesh]" block's body for a 2 x 2 net followed by the key lines.
std::string MeshBlockBody(const std::string& Keys) {
  // Gives the block without its tag line, since Load starts after it. If Keys ends with a line
  // break, the one added here forms the blank line that closes a block; if not, it just ends the
  // last key and the text stops there.
  TMesh Net(2, 2);
  testing::FillFlatNet(Net);
  std::ostringstream Block;
  Net.WriteDataToFile(Block);
  return Block.str() + Keys + "\r\n";
}

class MeshEntity : public ::testing::Test, public testing::SurfaceDocument {};

TEST_F(MeshEntity, RegisteredWithItsTag) {
  EXPECT_EQ(GeometryClasses().GetClassByName("TMesh"), &GeoMeshClass());
  TGeoMesh Mesh;
  EXPECT_EQ(Mesh.Mesh().NumU(), 4);
  EXPECT_EQ(Mesh.Mesh().NumV(), 4);
  EXPECT_TRUE(Mesh.Style().Contains(gsTransform));
  EXPECT_EQ(Mesh.GetHighlightGroup(), hgMesh);
}

TEST_F(MeshEntity, StoredDraughtRoundTripsWithoutRepresentation) {
  TGeoMesh Mesh;
  std::istringstream In(MeshBlockBody("DesignDraught=2.5\r\n"));
  Mesh.Load(In);
  const std::string Saved = SavedBlock(Mesh);
  EXPECT_NE(Saved.find("DesignDraught=2.500\r\n"), std::string::npos) << Saved;
  // Checked before GetDesignDraught is called, so that whatever that call may build cannot blur
  // what saving did.
  EXPECT_EQ(Mesh.ExistingRepresentation(), nullptr) << "saving must not build the representation";
  EXPECT_NEAR(Mesh.GetDesignDraught(), 2.5, Tol);
}

TEST_F(MeshEntity, LowerCaseKeysAndValuesLoadAlike) {
  TGeoMesh Mesh;
  std::istringstream In(MeshBlockBody("name=Deck\r\ndrawparameters=false\r\nmirrored=true\r\ncolor=clblue"));
  Mesh.Load(In);
  EXPECT_EQ(Mesh.GetName(), "Deck");
  EXPECT_FALSE(Mesh.DrawParameters());
  EXPECT_TRUE(Mesh.Mirrored());
  EXPECT_TRUE(Mesh.HasColor());
}

TEST_F(MeshEntity, ParameterSwitchIsStoredOnlyWhenOff) {
  auto Mesh = MakeFlatMesh(2, 2);
  EXPECT_EQ(SavedBlock(*Mesh).find("DrawParameters"), std::string::npos);
  Mesh->SetDrawParameters(false);
  EXPECT_NE(SavedBlock(*Mesh).find("DrawParameters=FALSE\r\n"), std::string::npos);
  const std::string Saved = SavedBlock(*Mesh);
  EXPECT_EQ(Saved.rfind("[TMesh]\r\n", 0), 0u) << Saved;
  EXPECT_EQ(Saved.substr(Saved.size() - 4), "\r\n\r\n");
}

TEST_F(MeshEntity, EditLineIsClamped) {
  auto Mesh = MakeFlatMesh(6, 3);
  // The mode comes first because it decides the range: 6 lines in U allow 0 to 5, so 10 becomes 5,
  // while 3 lines in V allow 0 to 2.
  Mesh->SetEditMode(emU);
  Mesh->SetEditT(10);
  EXPECT_EQ(Mesh->EditT(), 5);
  Mesh->SetEditT(-1);
  EXPECT_EQ(Mesh->EditT(), 0);
  Mesh->SetEditMode(emV);
  Mesh->SetEditT(10);
  EXPECT_EQ(Mesh->EditT(), 2);
}

TEST_F(MeshEntity, DeleteNeedsMoreThanTwoLines) {
  auto Mesh = MakeFlatMesh(2, 4);
  Mesh->SetEditMode(emU);
  EXPECT_FALSE(Mesh->CanDeleteRowColumn());
  // The call itself has to refuse as well, not just the query before it: a net with two U lines
  // keeps both.
  Mesh->OnDeleteRowColumn();
  EXPECT_EQ(Mesh->Mesh().NumU(), 2);
  Mesh->SetEditMode(emV);
  EXPECT_TRUE(Mesh->CanDeleteRowColumn());
  Mesh->SetEditT(3);
  Mesh->OnDeleteRowColumn();
  EXPECT_EQ(Mesh->Mesh().NumV(), 3);
  EXPECT_EQ(Mesh->EditT(), 2) << "the edit line follows the removal";
  Mesh->SetEditMode(emUV);
  EXPECT_FALSE(Mesh->CanDeleteRowColumn());
}

TEST_F(MeshEntity, PreviewIsABoxForLargeNets) {
  struct TCase {
    int U, V;
    bool Box;
  };
  // The number of points does not decide: 8 x 20 has 160 points and is drawn as a net, 9 x 9 has
  // 81 and becomes a box. Nine lines in both directions or 21 in one are enough for the box.
  for (const TCase& C : {TCase{9, 9, true}, TCase{21, 2, true}, TCase{8, 20, false}, TCase{2, 21, true}}) {
    auto Mesh = MakeFlatMesh(C.U, C.V);
    EXPECT_EQ(Mesh->PreviewsAsBox(), C.Box) << C.U << " x " << C.V;
    RecordingGraphics View;
    Mesh->PreviewDraw(View);
    EXPECT_GT(View.Items.size(), 0u);
  }
}

TEST_F(MeshEntity, MirroredBoundsAreSymmetric) {
  auto Mesh = MakeFlatMesh(3, 5, 1, 1, 1);
  Mesh->SetMirrored(true);
  Mesh->UpdateBoundsBox();
  // The net reaches Y = 5, so its mirror image reaches -5 and the box has to span both.
  const TMaxMin& Box = Mesh->BoundsBox();
  EXPECT_NEAR(Box.MinY, -5, Tol);
  EXPECT_NEAR(Box.MaxY, 5, Tol);
}

TEST_F(MeshEntity, AKeyNearVMinEdgePreviewsAndInsertsUAtFivePercent) {
  // U lines 10 apart: a ray at X = 0.2 meets the first segment of the V = 0 edge at 2 %.
  auto Mesh = MakeFlatMesh(3, 3, 10, 1);
  // The ray points straight down and passes 0.1 outside the V = 0 edge. It meets that edge at 0.2
  // / 10 = 0.02, which is raised to 0.05, so the new line lies at X = 0.05 * 10 = 0.5.
  const int Index = Mesh->AddPointIndexFromRay({TMVector{0.2, -0.1, 100}, TMVector{0, 0, -1}});
  EXPECT_EQ(Index, 0);
  EXPECT_EQ(Mesh->AddEdge(), ttU);
  EXPECT_NEAR(Mesh->AddT(), 0.05, Tol);
  ASSERT_NE(Mesh->AddRow(), nullptr);
  EXPECT_NEAR(Mesh->AddRow()->GetPoint(0)->X, 0.5, Tol);
  Mesh->AddLine(Index);
  ASSERT_EQ(Mesh->Mesh().NumU(), 4);
  EXPECT_NEAR(Mesh->Mesh().PointAt(1, 0).X, 0.5, Tol);
  RecordingGraphics View;
  Mesh->EndAddPoint(Index, {}, {}, {}, View);
  EXPECT_EQ(Mesh->AddRow(), nullptr);
}

TEST_F(MeshEntity, PickingWithManyVisibleEntitiesBuildsNoRepresentation) {
  std::vector<TGeoMesh*> Meshes;
  for (int I = 0; I < 500; ++I) Meshes.push_back(static_cast<TGeoMesh*>(Doc.Add(MakeFlatMesh(2, 2))));
  RecordingGraphics View;
  Meshes[0]->SelectByPoint({0, 0}, View);
  Meshes[0]->SelectByRegion({-5, -5, 5, 5}, View);
  // ExistingRepresentation reports what is there without building it, so asking does not disturb
  // the result.
  for (TGeoMesh* M : Meshes) EXPECT_EQ(M->ExistingRepresentation(), nullptr);
}

TEST_F(MeshEntity, ScriptMakesMeshesOfTheGivenSize) {
  Doc.Run({"A = NEW mesh", "M = NEW mesh(3, 5)"});
  ASSERT_EQ(Doc.Count(), 2);
  auto* A = dynamic_cast<TGeoMesh*>(Doc.GetObject(0));
  auto* M = dynamic_cast<TGeoMesh*>(Doc.GetObject(1));
  ASSERT_NE(A, nullptr);
  ASSERT_NE(M, nullptr);
  EXPECT_EQ(A->Mesh().NumU(), 4);
  EXPECT_EQ(M->Mesh().NumU(), 3);
  EXPECT_EQ(M->Mesh().NumV(), 5);
  EXPECT_TRUE(M->Style().Contains(gsDoNotPurge));
}

TEST_F(MeshEntity, ScriptReachesTheNet) {
  auto Mesh = MakeFlatMesh(3, 3);
  EXPECT_EQ(testing::RunOnEntity(*Mesh, "M.CountU").Text, "3");
  EXPECT_TRUE(testing::RunOnEntity(*Mesh, "M.InsertU(1)").Processed);
  EXPECT_EQ(Mesh->Mesh().NumU(), 4);
  EXPECT_TRUE(testing::RunOnEntity(*Mesh, "M.Mirrored = TRUE").Processed);
  EXPECT_TRUE(Mesh->Mirrored());
}

TEST_F(MeshEntity, SnapsToNetLinesWhenNotEdited) {
  auto Mesh = MakeFlatMesh(3, 3, 10, 10);
  RecordingGraphics View;
  // Half way along the first U line's first segment: (0, 5) is on a net line, no net point.
  TGeometrySnapInfo Info({3, -50}, TMVector{0.3, 5, 0}, nullptr, View);
  // The cursor {3, -50} is the point (0.3, 5) at ten pixels to the unit with Y downwards. The
  // nearest net points are about 5 units away, so the hit has to come from the line X = 0.
  Info.SetSnapOptions(GeometrySettings().SnapOptions);
  Mesh->DoSnapInfo(Info);
  ASSERT_TRUE(Info.Snapped());
  EXPECT_NEAR(Info.SnapObjectPoint().X, 0, Tol);
  EXPECT_NEAR(Info.SnapObjectPoint().Y, 5, Tol);
}

TEST_F(MeshEntity, DraggingMovesSelectedPointsFromTheDragOrigin) {
  auto Mesh = MakeFlatMesh(2, 2);
  Mesh->Mesh().GetPoint(1, 1)->Selected = true;
  RecordingGraphics View;
  Mesh->BeginEdit({}, {}, {}, {}, View);
  // Both offsets are measured from the start of the drag, so the point ends at Z = 2 and not at 1
  // + 2 = 3.
  Mesh->DoEdit({}, {}, TMVector{0, 0, 1}, {}, View);
  Mesh->DoEdit({}, {}, TMVector{0, 0, 2}, {}, View);
  Mesh->EndEdit({}, {}, {}, {}, View);
  EXPECT_NEAR(Mesh->Mesh().PointAt(1, 1).Z, 2, Tol);
  EXPECT_NEAR(Mesh->Mesh().PointAt(0, 0).Z, 0, Tol);
}

} // namespace
} // namespace hulvane

namespace hulvane {
namespace {

class MeshEntityExchange : public ::testing::Test, public testing::SurfaceDocument {};

TEST_F(MeshEntityExchange, QueryOffersTheNetOrItsPolygons) {
  auto Mesh = MakeFlatMesh(3, 3);
  Mesh->SetName("Deck");
  TGeometryQuery Count;
  Count.Formats = TGeometryFormats{gfMesh};
  // With QueryOnly the offer is counted in QueryCount but no data is handed over, so Count stays
  // 0.
  Count.QueryOnly = true;
  Mesh->Query(Count);
  EXPECT_EQ(Count.Count(), 0);
  EXPECT_EQ(Count.QueryCount(), 1);

  TGeometryQuery AsMesh;
  AsMesh.Formats = TGeometryFormats{gfMesh};
  Mesh->Query(AsMesh);
  ASSERT_EQ(AsMesh.Count(), 1);
  EXPECT_EQ(AsMesh.First()->Data(), &Mesh->Mesh());

  TGeometryQuery AsPolygons;
  AsPolygons.Formats = TGeometryFormats{gfPolygons};
  Mesh->Query(AsPolygons);
  ASSERT_EQ(AsPolygons.Count(), 1);
  EXPECT_NE(dynamic_cast<TPolygonList*>(AsPolygons.First()->Data()), nullptr);

  TGeometryQuery Other;
  Other.Formats = TGeometryFormats{gfPolyline};
  Mesh->Query(Other);
  EXPECT_EQ(Other.Count(), 0);
}

TEST_F(MeshEntityExchange, MadeByTagThroughThePasteContract) {
  TMesh Net(2, 3);
  testing::FillFlatNet(Net);
  std::unique_ptr<TGeometry> Made = MakeRegisteredEntity("TMesh", Net);
  auto* Mesh = dynamic_cast<TGeoMesh*>(Made.get());
  ASSERT_NE(Mesh, nullptr);
  EXPECT_EQ(Mesh->Mesh().NumV(), 3);
}

} // namespace
} // namespace hulvane

namespace hulvane {
namespace {

class MeshEntityDegenerate : public ::testing::Test, public testing::SurfaceDocument {};

TEST_F(MeshEntityDegenerate, EmptyAndSingleLineNetsAreHandled) {
  // Nets without boundary segments offer nowhere to add a line; a single line still has segments.
  for (const auto& [U, V] : {std::pair{0, 0}, std::pair{1, 1}, std::pair{1, 4}, std::pair{4, 1}}) {
    auto Mesh = MakeFlatMesh(U, V);
    RecordingGraphics View;
    // A segment needs two points: 0 x 0 and 1 x 1 have none, while 1 x 4 and 4 x 1 have four
    // points in a row.
    const bool Segments = U * V > 1;
    const int Index = Mesh->AddPointIndexFromRay({TMVector{0.5, -0.1, 100}, TMVector{0, 0, -1}});
    EXPECT_EQ(Index >= 0, Segments) << U << "x" << V;
    EXPECT_EQ(Mesh->AddRow() != nullptr, Segments);
    const int Before = Mesh->Mesh().NumU() * Mesh->Mesh().NumV();
    // Called even when Index is negative, in which case the net must stay as it is. Growth is
    // measured in points, so it shows for a line added in either direction.
    Mesh->AddLine(Index);
    EXPECT_EQ(Mesh->Mesh().NumU() * Mesh->Mesh().NumV() > Before, Segments) << U << "x" << V;
    Mesh->SetEditMode(emU);
    // An empty net has no last line, and clamping to NumU - 1 alone would give -1; the edit line
    // must still not go below 0.
    Mesh->SetEditT(3);
    EXPECT_GE(Mesh->EditT(), 0);
    Mesh->PreviewDraw(View);
    Mesh->UpdateBoundsBox();
    std::ostringstream Out;
    Mesh->Save(Out);
    EXPECT_EQ(Out.str().rfind("[TMesh]", 0), 0u);
  }
}

TEST_F(MeshEntityDegenerate, NegativeCountsInTheScriptAddNothing) {
  // The script may raise an error or do nothing; both are accepted as long as no entity reaches
  // the document.
  try {
    Doc.Run({"M = NEW mesh(-1, 3)"});
  } catch (const std::exception&) {
  }
  EXPECT_EQ(Doc.Count(), 0);
}

} // namespace
} // namespace hulvane
