/*
 * Checks the grids through which materials, space contents and damage case permeabilities are
 * shown and typed in. Each test fills a grid from its model, passes typed text to an edit
 * function, then looks at both the model and the cell. Row 0 holds the headings, so item N sits in
 * row N + 1, and the materials and space grids end in a placeholder row where typing a name adds
 * an item. An accepted addition changes the model only, so the grid has to be filled again before
 * the new row can be used.
 */
#include "spaces/SpaceContentsGrids.h"

#include <gtest/gtest.h>

#include <string>

#include "controls/ZtGrid.h"
#include "entities/curves/CurveEntities.h"
#include "entities/curves/GeoBox.h"
#include "hydrostatics/ZtHydro.h"
#include "model/document/GeometryInterface.h"
#include "spaces/GeoDamageCase.h"
#include "spaces/GeoMaterials.h"
#include "spaces/GeoSpaceArrangement.h"

namespace hulvane {
namespace space_contents_grids_test {

// The static local runs the registration on the first call only, however many fixtures are
// constructed in the process.
void RegisterOnce() {
  static const bool Done = [] {
    RegisterCurveEntityClasses();
    RegisterSpaceContentsClasses();
    return true;
  }();
  (void)Done;
}

// Cells are addressed by column first, then row.
std::string Text(const TZtGridBase& G, int C, int R) { return GridValueText(G.GetCell(C, R).Value()); }
double Number(const TZtGridBase& G, int C, int R) { return GridValueToDouble(G.GetCell(C, R).Value()); }

// The design units are global settings, and the expected densities hold only for metres and
// tonnes. The constructor saves the current units before setting its own, and the destructor puts
// them back even when an ASSERT ends a test early, so other tests are not affected.
class SpaceContentsGridsTest : public ::testing::Test {
protected:
  SpaceContentsGridsTest() {
    RegisterOnce();
    FUnits = DesignUnits();
    FMass = DesignMassUnits();
    SetDesignUnits(duMetres);
    SetDesignMassUnits(duTonnes);
  }
  ~SpaceContentsGridsTest() override {
    SetDesignUnits(FUnits);
    SetDesignMassUnits(FMass);
  }
  // The document takes over the box; the returned pointer is only for reference and must not be
  // deleted by the caller.
  TGeometry* AddBox(const std::string& AName) {
    auto Box = std::make_unique<TGeoBox>();
    Box->SetName(AName);
    return Doc.Add(std::move(Box));
  }
  TGeometryInterface Doc;
  TDesignUnits FUnits;
  TDesignMassUnits FMass;
};

TEST_F(SpaceContentsGridsTest, TheMaterialsGridListsEveryMaterialAndAPlaceholderRow) {
  TGeoMaterials Library;
  Library.ResetDefaults();
  TZtGridBase Grid;
  FillMaterialsGrid(Library, Grid);
  // One heading row, ten default materials and the placeholder row.
  ASSERT_EQ(Grid.RowCount(), 12);
  ASSERT_EQ(Grid.ColCount(), 6);
  const char* Headings[] = {"Name", "Type", "Density [Tonnes/m\xC2\xB3]", "Specific Gravity", "Colour", "Description"};
  for (int C = 0; C < 6; ++C) EXPECT_EQ(Text(Grid, C, 0), Headings[C]);
  EXPECT_EQ(Text(Grid, 0, 2), "SW");
  EXPECT_EQ(Text(Grid, 1, 2), "Fluid");
  EXPECT_DOUBLE_EQ(Number(Grid, 2, 2), 1.025);
  EXPECT_DOUBLE_EQ(Number(Grid, 3, 2), 1.025);
  EXPECT_EQ(Text(Grid, 4, 2), "Sky Blue");
  EXPECT_EQ(Text(Grid, 5, 7), "Steel");
  EXPECT_EQ(Text(Grid, 0, 11), NewMaterialPlaceholder);
  EXPECT_EQ(Grid.GetCell(1, 11).Color(), clBtnFace);
}

TEST_F(SpaceContentsGridsTest, TypedMaterialCells) {
  TGeoMaterials Library;
  Library.ResetDefaults();
  TZtGridBase Grid;
  FillMaterialsGrid(Library, Grid);
  // The placeholder row: names containing "Material N" are refused in any case.
  for (const char* Refused : {"", "  ", "New Material Name...", "my material no. 2"}) {
    EXPECT_FALSE(EditMaterialsCell(Library, Grid, 0, 11, Refused)) << Refused;
    EXPECT_EQ(Text(Grid, 0, 11), NewMaterialPlaceholder);
  }
  EXPECT_EQ(Library.Count(), 10);
  // The new material goes to the end of the library, at index 10. After the refill it occupies row
  // 11 and the placeholder moves to row 12.
  EXPECT_TRUE(EditMaterialsCell(Library, Grid, 0, 11, "Ballast"));
  ASSERT_EQ(Library.Count(), 11);
  EXPECT_EQ(Library.GetMaterial(10)->Name(), "Ballast");
  FillMaterialsGrid(Library, Grid);
  EXPECT_EQ(Grid.RowCount(), 13);
  EXPECT_FALSE(EditMaterialsCell(Library, Grid, 2, 12, "5"));
  EXPECT_EQ(Text(Grid, 2, 12), "") << "other cells of the last row stay empty";
  struct Case {
    int Col;
    const char* Typed;
    double Density;
    const char* TypeShown;
  };
  // The cases build on each other, since all of them edit the same material. An unknown type such
  // as "liquid" keeps Fluid, and "heavy" keeps the 800 set just before. Density is typed in tonnes
  // per cubic metre but stored a thousand times larger, so 1.5 becomes 1500, and a decimal comma
  // is accepted: 0,8 becomes 800.
  const Case Cases[] = {{1, "FLUID", 1000, "Fluid"},  {1, "liquid", 1000, "Fluid"}, {1, "solid", 1000, "Solid"},
                        {2, "1.5", 1500, "Solid"},    {3, "0,8", 800, "Solid"},     {3, "heavy", 800, "Solid"}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Typed);
    EditMaterialsCell(Library, Grid, C.Col, 11, C.Typed);
    EXPECT_DOUBLE_EQ(Library.GetMaterial(10)->Density(), C.Density);
    EXPECT_EQ(Text(Grid, 1, 11), C.TypeShown);
    EXPECT_DOUBLE_EQ(Number(Grid, 3, 11), C.Density / 1000);
  }
  EditMaterialsCell(Library, Grid, 4, 11, "Sky Blue");
  EXPECT_EQ(Library.GetMaterial(10)->Color(), clSkyBlue);
  EditMaterialsCell(Library, Grid, 5, 11, "Water ballast");
  EXPECT_EQ(Library.GetMaterial(10)->Description(), "Water ballast");
  // Deleting: only whole material rows.
  EXPECT_FALSE(DeleteMaterialRows(Library, 0, 2)) << "the heading";
  EXPECT_FALSE(DeleteMaterialRows(Library, 10, 12)) << "the last row";
  // Rows 2 and 3 are the materials at index 1 and 2, so 11 materials become 9.
  EXPECT_TRUE(DeleteMaterialRows(Library, 2, 3));
  EXPECT_EQ(Library.Count(), 9);
  EXPECT_EQ(Library.GetMaterial(1)->Name(), "DO") << "SW and LO went";
}

TEST_F(SpaceContentsGridsTest, TypedSpaceContentsCells) {
  TGeometry* Tank = AddBox("Tank");
  AddBox("Hold");
  TGeoMaterials::Materials(Doc);
  TGeoSpaceArrangement* A = TGeoSpaceArrangement::SpaceArrangement(Doc);
  TZtGridBase Grid;
  FillSpaceArrangementGrid(*A, Grid);
  ASSERT_EQ(Grid.RowCount(), 2);
  EXPECT_EQ(Text(Grid, 0, 1), NewSpacePlaceholder);
  // A space must name an entity that exists in the document; otherwise nothing is added.
  EXPECT_FALSE(EditSpaceArrangementCell(*A, Grid, 0, 1, "Nothing")) << "no entity of that name";
  EXPECT_EQ(A->Count(), 0);
  EXPECT_TRUE(EditSpaceArrangementCell(*A, Grid, 0, 1, "Tank"));
  FillSpaceArrangementGrid(*A, Grid);
  ASSERT_EQ(Grid.RowCount(), 3);
  EXPECT_EQ(Text(Grid, 0, 1), "Tank");
  EXPECT_EQ(Number(Grid, 3, 1), 95);
  // The drop-down entry gives the material's name.
  EditSpaceArrangementCell(*A, Grid, 1, 1, "SW (1.025)");
  EXPECT_EQ(Text(Grid, 1, 1), "SW");
  EXPECT_DOUBLE_EQ(Number(Grid, 2, 1), 1.025);
  // Typing a specific gravity overrides the material's value for this space without changing the
  // material shown.
  EditSpaceArrangementCell(*A, Grid, 2, 1, "0.9");
  EXPECT_EQ(Text(Grid, 1, 1), "SW") << "the contents stay shown";
  EXPECT_DOUBLE_EQ(A->GetSpaceInformation(0)->ContentsSpecificGravity(), 0.9);
  // No material has this name, so the contents cell is cleared instead of keeping the typed text.
  EditSpaceArrangementCell(*A, Grid, 1, 1, "Treacle");
  EXPECT_EQ(Text(Grid, 1, 1), "");
  EditSpaceArrangementCell(*A, Grid, 3, 1, "97.5");
  EXPECT_EQ(A->GetSpaceInformation(0)->DamagePermeability(), 97.5);
  EditSpaceArrangementCell(*A, Grid, 4, 1, "Fore peak");
  EXPECT_EQ(A->GetSpaceInformation(0)->Description(), "Fore peak");
  // Typing a name in an existing row points that entry at another entity; it does not add a second
  // entry.
  EditSpaceArrangementCell(*A, Grid, 0, 1, "Hold");
  EXPECT_EQ(A->GetSpaceInformation(0)->Space(), Doc.GetObjectByName("Hold"));
  EXPECT_NE(A->GetSpaceInformation(0)->Space(), Tank);
  EXPECT_EQ(ContentsEntryName("HFO (0.920)"), "HFO");
}

TEST_F(SpaceContentsGridsTest, TheDamageCaseGridShowsOverriddenPermeabilitiesInBold) {
  TGeometry* Hold = AddBox("Hold");
  TGeometry* Tank = AddBox("Tank");
  // Only Hold is described by the arrangement. Tank is left out on purpose, to show how the case
  // treats a space without a permeability to override.
  TGeoSpaceArrangement::SpaceArrangement(Doc)->Add(Hold)->SetDamagePermeability(60);
  auto* Case = static_cast<TGeoDamageCase*>(Doc.Add(std::make_unique<TGeoDamageCase>()));
  Case->Add(Hold);
  Case->Add(Tank);
  TZtGridBase Grid;
  FillDamageCaseGrid(*Case, Grid);
  ASSERT_EQ(Grid.RowCount(), 3);
  EXPECT_EQ(Text(Grid, 0, 0), "Space");
  EXPECT_EQ(Text(Grid, 1, 0), "Permeability");
  // Until a value is typed, the case shows the arrangement's 60 in regular type.
  EXPECT_EQ(Number(Grid, 1, 1), 60);
  EXPECT_EQ(Grid.GetCell(1, 1).FontStyle(), 0);
  EXPECT_TRUE(EditDamageCasePermeability(*Case, Grid, 1, "80"));
  // The font style is a set of bits and fsBold is a bit position, hence the shift.
  EXPECT_NE(Grid.GetCell(1, 1).FontStyle() & (1u << fsBold), 0u) << "described by the arrangement: bold";
  EXPECT_TRUE(EditDamageCasePermeability(*Case, Grid, 2, "70"));
  EXPECT_EQ(Grid.GetCell(1, 2).FontStyle(), 0) << "not described: regular";
  EXPECT_EQ(Case->Spaces().GetSpace(1)->Permeability(), 70);
  // Row 0 is the heading and row 3 lies past the two spaces. Like text that is not a number, they
  // are refused, and the 80 typed earlier stays.
  EXPECT_FALSE(EditDamageCasePermeability(*Case, Grid, 0, "5"));
  EXPECT_FALSE(EditDamageCasePermeability(*Case, Grid, 3, "5"));
  EXPECT_FALSE(EditDamageCasePermeability(*Case, Grid, 1, "lots"));
  EXPECT_EQ(Case->Spaces().GetSpace(0)->Permeability(), 80);
}

} // namespace space_contents_grids_test
} // namespace hulvane
