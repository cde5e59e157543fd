/*
 * Takes the Gregory patch entity through its life in a document: made by clicks or from corners,
 * then dragged, snapped to, saved, queried and converted. Tests either put a 10 by 4 patch into
 * the fixture's Doc or work on a patch of their own. Menu commands are found by caption and their
 * results read back from the document, so a changed caption breaks those tests. The object menu
 * has to be populated before it is searched or updated.
 */
#include "entities/surfaces/GeoGregorySurface.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "entities/curves/GeoBSpline.h"
#include "entities/surfaces/SurfaceFixtures.h"
#include "foundation/Exception.h"
#include "kernel/BSpline.h"
#include "model/GeometryClasses.h"
#include "model/GeometryMenu.h"
#include "model/GeometryQuery.h"
#include "model/GeometrySnapInfo.h"
#include "model/operations/OperationFixtures.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// The corners go round the rectangle in order, in the plane Z = 0. Assign writes straight into the
// inner surface, past the entity, so GeometryChange has to follow it. The caller owns the patch
// until it is handed to Doc.Add.
std::unique_ptr<TGeoGregorySurface> MakeRectPatch(double L, double B) {
  auto Patch = std::make_unique<TGeoGregorySurface>();
  Patch->Surface().Assign(*GregorySurfaceFromCorners({0, 0, 0}, {L, 0, 0}, {L, B, 0}, {0, B, 0}));
  Patch->GeometryChange(false);
  return Patch;
}

TMVector GregoryAt(const TRPoint* P) { return {P->X, P->Y, P->Z}; }

std::string GregorySaved(TGeometry& G) {
  std::ostringstream Out;
  G.Save(Out);
  return Out.str();
}

// Searches two levels: an entry first, then its sub-entries, before the next top entry. The first
// exact match wins, and nullptr means that there is none.
TGMenuItem* GregoryMenuItem(TGMenuItem& Menu, const std::string& Caption) {
  for (int I = 0; I < Menu.Count(); ++I) {
    TGMenuItem* Item = Menu.Items(I);
    if (Item->Caption == Caption) return Item;
    for (int J = 0; J < Item->Count(); ++J)
      if (Item->Items(J)->Caption == Caption) return Item->Items(J);
  }
  return nullptr;
}

class GregoryEntity : public ::testing::Test, public OperationDocument {
protected:
  GregoryEntity() {
    RegisterCurveEntityClasses();
    RegisterSurfaceEntityClasses();
  }
  void TearDown() override {
    // A creator stays in the view after its rectangle, so one may still be active here. It is
    // detached before FreeEditors, or the view would keep a pointer to a freed editor.
    if (View.EditorInterface() != nullptr) View.SetEditorInterface(nullptr);
    Doc.FreeEditors();
  }
  // Keeps document order, which the edge test relies on when it compares names by index. Classes
  // derived from T are included.
  template <class T>
  std::vector<T*> Entities() {
    std::vector<T*> Result;
    for (int I = 0; I < Doc.Count(); ++I)
      if (auto* G = dynamic_cast<T*>(Doc.GetObject(I))) Result.push_back(G);
    return Result;
  }
  // X and Y are model coordinates, which At turns into a view position. The move precedes the
  // press, as with a real mouse.
  void Click(TGeoDraggableCreator* C, double X, double Y) {
    const TPoint P = At(X, Y);
    C->MouseMove(View, {}, P.X, P.Y);
    C->MouseDown(View, mbLeft, {}, P.X, P.Y);
  }
};

TEST_F(GregoryEntity, RegisteredWithItsTagIconAndStyles) {
  EXPECT_EQ(GeometryClasses().GetClassByName("TGregorySurface"), &GeoGregorySurfaceClass());
  TGeoGregorySurface Patch;
  EXPECT_EQ(Patch.GetNumPoints(), 20);
  EXPECT_EQ(Patch.GeometryClass().IconIndex(), 77);
  EXPECT_EQ(Patch.GetHighlightGroup(), hgSurface);
  for (TGeomStyle S : {gsCopy, gsTransform, gsRender}) EXPECT_TRUE(Patch.Style().Contains(S));
  EXPECT_EQ(Patch.GetPointObject(20), nullptr);
  EXPECT_NE(Patch.GetRepresentation(), nullptr) << "a patch always has a representation";
}

TEST_F(GregoryEntity, RectangleOfTwoClicksGivesStraightEdgesWithThirds) {
  Doc.Command("cmdCreateTGeoGregorySurface");
  auto* Creator = dynamic_cast<TGeoGregoryCreator*>(View.EditorInterface());
  ASSERT_NE(Creator, nullptr);
  Click(Creator, 0, 0);
  Click(Creator, 10, 4);
  std::vector<TGeoGregorySurface*> Patches = Entities<TGeoGregorySurface>();
  ASSERT_EQ(Patches.size(), 1u);
  const TGregorySurface& S = Patches[0]->Surface();
  EXPECT_TRUE(NearVector(GregoryAt(S.GetPoint(0)), {0, 0, 0}, 1e-6));
  EXPECT_TRUE(NearVector(GregoryAt(S.GetPoint(15)), {10, 4, 0}, 1e-6));
  // The edge points of each side at a third and two thirds.
  EXPECT_TRUE(NearVector(GregoryAt(S.GetPoint(1)), {10.0 / 3, 0, 0}, 1e-6));
  EXPECT_TRUE(NearVector(GregoryAt(S.GetPoint(2)), {20.0 / 3, 0, 0}, 1e-6));
  // The boundary points fit a numbering in rows of four: 7 = 1 * 4 + 3 lies a third of the way up
  // the side X = 10, and 13 = 3 * 4 + 1 a third of the way along the side Y = 4.
  EXPECT_TRUE(NearVector(GregoryAt(S.GetPoint(7)), {10, 4.0 / 3, 0}, 1e-6));
  EXPECT_TRUE(NearVector(GregoryAt(S.GetPoint(13)), {10.0 / 3, 4, 0}, 1e-6));
  // The creator stays for the next rectangle.
  EXPECT_EQ(View.EditorInterface(), Creator);
  Click(Creator, 0, 5);
  Click(Creator, 2, 7);
  EXPECT_EQ(Entities<TGeoGregorySurface>().size(), 2u);
}

TEST_F(GregoryEntity, DragMovesSelectedPointsAndCoarsensTheSegments) {
  auto* Patch = static_cast<TGeoGregorySurface*>(Doc.Add(MakeRectPatch(10, 4)));
  EXPECT_EQ(Patch->Surface().USegments(), 25);
  EXPECT_EQ(Patch->Surface().VSegments(), 25);
  EXPECT_EQ(Patch->Surface().ISegments(), 50);
  Patch->SetEditing(true);
  Patch->GetPointObject(5)->Selected = true;
  const TMVector Before = GregoryAt(Patch->GetPointObject(5));
  Patch->BeginEdit({}, {}, {}, {}, View);
  // Offsets count from the start of the drag, so the next call replaces this one. Point 5 ends at
  // Before + (0, 0, 1); summing both would give Before + (1, 2, 4).
  Patch->DoEdit({}, {}, {1, 2, 3}, {}, View);
  Patch->DoEdit({}, {}, {0, 0, 1}, {}, View);
  Patch->EndEdit({}, {}, {}, {}, View);
  EXPECT_TRUE(NearVector(GregoryAt(Patch->GetPointObject(5)), {Before.X, Before.Y, Before.Z + 1}));
  EXPECT_TRUE(NearVector(GregoryAt(Patch->GetPointObject(0)), {0, 0, 0}));
  EXPECT_EQ(Patch->Surface().ISegments(), 25);
  EXPECT_EQ(Patch->Surface().USegments(), 25);

  // A reloaded patch starts again at 50 intervals along its lines.
  std::istringstream In(GregorySaved(*Patch).substr(GregorySaved(*Patch).find('\n') + 1));
  TGeoGregorySurface Loaded;
  Loaded.Load(In);
  EXPECT_EQ(Loaded.Surface().ISegments(), 50);
  EXPECT_TRUE(NearVector(GregoryAt(Loaded.GetPointObject(5)), GregoryAt(Patch->GetPointObject(5)), 1e-5));
}

TEST_F(GregoryEntity, ExtractEdgesNamesTheCurvesAfterThePatch) {
  // A named patch puts its name and a dot in front, as in Patch.MinUEdge. Without a name the dot
  // goes too, leaving MinUEdge.
  const std::vector<std::pair<std::string, std::string>> Cases = {{"Patch", "Patch."}, {"", ""}};
  for (const auto& [Name, Prefix] : Cases) {
    // Without clearing, the second case would also find the curves of the first and count eight
    // instead of four.
    Doc.Clear();
    auto* Patch = static_cast<TGeoGregorySurface*>(Doc.Add(MakeRectPatch(10, 4)));
    Patch->SetName(Name);
    Patch->PopulateObjectMenu(*Patch->ObjectMenu());
    TGMenuItem* Item = GregoryMenuItem(*Patch->ObjectMenu(), "Extract Edges");
    ASSERT_NE(Item, nullptr);
    Item->Click();
    const std::vector<TGeoBSpline*> Curves = Entities<TGeoBSpline>();
    ASSERT_EQ(Curves.size(), 4u) << Name;
    const char* const Names[4] = {"MinUEdge", "MinVEdge", "MaxUEdge", "MaxVEdge"};
    for (int I = 0; I < 4; ++I) {
      EXPECT_EQ(Curves[I]->GetName(), Prefix + Names[I]);
      EXPECT_EQ(Curves[I]->BSpline().Count(), 4);
    }
    EXPECT_EQ(Entities<TGeoGregorySurface>().size(), 1u) << "the patch stays";
  }
}

TEST_F(GregoryEntity, ConvertToSurfaceMeshKeepsNameAndColour) {
  auto* Patch = static_cast<TGeoGregorySurface*>(Doc.Add(MakeRectPatch(10, 4)));
  Patch->SetName("Hull");
  Patch->SetColor(0x0000FF);
  // The patch leaves the document here, so Patch is not used again; name and colour are read from
  // the returned mesh.
  TGeometry* Mesh = Patch->OnConvertToSurfaceMesh();
  ASSERT_NE(dynamic_cast<TGeoMesh*>(Mesh), nullptr);
  EXPECT_TRUE(Entities<TGeoGregorySurface>().empty());
  EXPECT_EQ(Mesh->GetName(), "Hull");
  EXPECT_EQ(Mesh->Color(), TColor(0x0000FF));
  // The patch's 25 segments in U need 26 lines of points.
  EXPECT_EQ(static_cast<TGeoMesh*>(Mesh)->Mesh().NumU(), 26);
}

TEST_F(GregoryEntity, BlockWritesOnlyTheFlagsThatDifferFromTheDefaults) {
  auto Patch = MakeRectPatch(10, 4);
  // Parameters on and outline off are the defaults, so even when set explicitly they must not show
  // up in the block.
  Patch->SetDrawParameters(true);
  Patch->SetDrawOutline(false);
  std::string Saved = GregorySaved(*Patch);
  EXPECT_EQ(Saved.rfind("[TGregorySurface]\r\n", 0), 0u) << Saved;
  EXPECT_EQ(Saved.find("DrawOutline"), std::string::npos) << Saved;
  EXPECT_EQ(Saved.find("DrawParameters"), std::string::npos) << Saved;
  EXPECT_EQ(Saved.substr(Saved.size() - 4), "\r\n\r\n");

  Patch->SetName("Patch");
  Patch->SetDrawOutline(true);
  Patch->SetDrawParameters(false);
  Patch->SetMirrored(true);
  Patch->SetStoredDesignDraught(1.25);
  Saved = GregorySaved(*Patch);
  for (const char* Line : {"Name=Patch\r\n", "DrawOutline=TRUE\r\n", "DrawParameters=FALSE\r\n", "Mirrored=TRUE\r\n",
                           "DesignDraught=1.250\r\n"})
    EXPECT_NE(Saved.find(Line), std::string::npos) << Line << Saved;

  TGeoGregorySurface Loaded;
  // Load starts after the tag line, so that line is cut off. The header added at the end belongs
  // to a following block, and Load has to finish before it without taking it for a key.
  std::istringstream In(Saved.substr(Saved.find('\n') + 1) + "[Next]\r\n");
  Loaded.Load(In);
  EXPECT_EQ(Loaded.GetName(), "Patch");
  EXPECT_TRUE(Loaded.DrawOutline());
  EXPECT_FALSE(Loaded.DrawParameters());
  EXPECT_TRUE(Loaded.Mirrored());
  EXPECT_EQ(GregorySaved(Loaded), Saved);
}

TEST_F(GregoryEntity, TruncatedBlockRaisesNamingTheLine) {
  TGeoGregorySurface Patch;
  // After two points a key stands where the third point is due, and the error has to quote that
  // line.
  std::istringstream In("1 2 3\r\n4 5 6\r\nName=X\r\n");
  try {
    Patch.Load(In);
    FAIL() << "a block of two points must not load";
  } catch (const Exception& E) {
    EXPECT_NE(std::string(E.what()).find("Name=X"), std::string::npos) << E.what();
  }
}

TEST_F(GregoryEntity, TransformsMoveThePatchIncludingPointFunctions) {
  auto* Patch = static_cast<TGeoGregorySurface*>(Doc.Add(MakeRectPatch(10, 4)));
  // The patch lies at Z = 0, so after the shift all 20 points must be at 2, including 16 to 19,
  // which follow the last corner. The matrix form then moves corner 3 from X = 10 to 11.
  Patch->Transform(TTransformationFunction([](const TMVector& P) { return TMVector{P.X, P.Y, P.Z + 2}; }));
  for (int I = 0; I < 20; ++I) EXPECT_NEAR(Patch->GetPointObject(I)->Z, 2, 1e-12) << I;
  Patch->Transform(TranslationMatrix(1, 0, 0));
  EXPECT_NEAR(Patch->GetPointObject(3)->X, 11, 1e-12);
}

TEST_F(GregoryEntity, SnapsToUnselectedPointsAndToItsEdges) {
  auto* Patch = static_cast<TGeoGregorySurface*>(Doc.Add(MakeRectPatch(10, 4)));
  auto SnapAt = [&](double X, double Y, TGeometrySnapType AType) {
    auto Info = std::make_unique<TGeometrySnapInfo>(At(X, Y), TMVector{X, Y, 0}, nullptr, View);
    Info->SetSnapOptions(TGeometrySnapOptions{AType});
    Patch->DoSnapInfo(*Info);
    return Info;
  };
  std::unique_ptr<TGeometrySnapInfo> Corner = SnapAt(9.9, 3.9, stPoint);
  EXPECT_EQ(Corner->SnapObject(), Patch);
  EXPECT_TRUE(NearVector(Corner->SnapObjectPoint(), {10, 4, 0}, 1e-9));
  // Selecting corner 15 removes it from the candidates, so the same cursor position may no longer
  // yield (10, 4, 0).
  Patch->GetPointObject(15)->Selected = true;
  EXPECT_FALSE(NearVector(SnapAt(9.9, 3.9, stPoint)->SnapObjectPoint(), {10, 4, 0}, 1e-9))
      << "a selected point is no candidate";
  // The cursor is 0.2 away from the side Y = 0 and much farther from the others, so it drops to
  // (5, 0).
  std::unique_ptr<TGeometrySnapInfo> Edge = SnapAt(5, 0.2, stSurfaceEdge);
  ASSERT_EQ(Edge->SnapObject(), Patch);
  EXPECT_EQ(Edge->SnapPointMode(), stSurfaceEdge);
  EXPECT_NEAR(Edge->SnapObjectPoint().Y, 0, 1e-6);
  EXPECT_NEAR(Edge->SnapObjectPoint().X, 5, 1e-3);
}

TEST_F(GregoryEntity, MirroredBoundsAreSymmetricInY) {
  auto Patch = MakeRectPatch(10, 4);
  Patch->SetMirrored(true);
  // The patch covers Y from 0 to 4 and its mirror image -4 to 0; the box must hold both.
  const TMaxMin Box = Patch->BoundsBox();
  EXPECT_NEAR(Box.MinY, -4, 1e-12);
  EXPECT_NEAR(Box.MaxY, 4, 1e-12);
}

TEST_F(GregoryEntity, QueriesOfferSurfaceMeshOrPolygons) {
  auto Patch = MakeRectPatch(10, 4);
  TGeometryQuery Surface;
  Surface.Formats.Include(gfSurface);
  Patch->Query(Surface);
  ASSERT_EQ(Surface.Count(), 1);
  // Equal addresses show that the query hands out the patch's own surface and not a copy, so the
  // data is valid only while Patch lives.
  EXPECT_EQ(Surface.First()->Data(), &Patch->Surface());
  TGeometryQuery Curves;
  Curves.Formats.Include(gfCurve);
  Patch->Query(Curves);
  EXPECT_EQ(Curves.Count(), 0);
  TGeometryQuery Mesh;
  Mesh.Formats.Include(gfMesh);
  Patch->Query(Mesh);
  ASSERT_EQ(Mesh.Count(), 1);
  EXPECT_NE(dynamic_cast<const TMesh*>(Mesh.First()->Data()), nullptr);
}

TEST_F(GregoryEntity, MenuEnablesOutlineAndContourExtractionByTheFlags) {
  auto* Patch = static_cast<TGeoGregorySurface*>(Doc.Add(MakeRectPatch(10, 4)));
  Patch->PopulateObjectMenu(*Patch->ObjectMenu());
  Patch->SetDrawParameters(false);
  // Carries the flag into the entries made by PopulateObjectMenu, so it is called again after the
  // flag changes. Outline and contour extraction are enabled only with parameters on.
  Patch->UpdateObjectMenu(*Patch->ObjectMenu());
  ASSERT_NE(Patch->MOutline, nullptr);
  EXPECT_FALSE(Patch->MOutline->Enabled);
  EXPECT_FALSE(Patch->MExtractContours->Enabled);
  Patch->SetDrawParameters(true);
  Patch->UpdateObjectMenu(*Patch->ObjectMenu());
  EXPECT_TRUE(Patch->MOutline->Enabled);
  EXPECT_TRUE(Patch->MParam->Checked);
  for (const char* Caption : {"Generate Polygon Mesh", "Convert to Surface Mesh", "Create Calculation Sections",
                              "Show Calculation Sections", "Mirrored"})
    EXPECT_NE(GregoryMenuItem(*Patch->ObjectMenu(), Caption), nullptr) << Caption;
}

} // namespace
