/*
 * Checks damage cases: sets of spaces, each with a permeability, that report the weight and centre
 * of the floodwater below a waterplane. The expected figures come from a separate numerical
 * integration over boxes, so they do not share the code under test. Water density and design units
 * are global, so the fixture saves them, sets known ones and restores them afterwards. Other tests
 * cover which entities can join, where a permeability comes from, the text block, undo and the
 * interactive creator. The last two load whole documents from the test data.
 */
#include "spaces/GeoDamageCase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "controls/ZtGrid.h"
#include "entities/curves/CurveEntities.h"
#include "entities/curves/GeoBox.h"
#include "entities/curves/GeoPlane.h"
#include "hydrostatics/ZtHydro.h"
#include "kernel/Box.h"
#include "model/GeometryClasses.h"
#include "model/GeometryFile.h"
#include "model/GeometryList.h"
#include "model/document/GeometryInterface.h"
#include "spaces/GeoMaterials.h"
#include "spaces/GeoSpaceArrangement.h"
#include "support/FakeOpenGLView.h"

#ifndef HULVANE_TEST_DATA
// The fallback lets the file compile when the build defines no data directory.
#define HULVANE_TEST_DATA ""
#endif

namespace hulvane {
namespace geo_damage_case_test {

void RegisterOnce() {
  // A static local is initialised once per process, so each fixture can call this and the classes
  // are still registered a single time.
  static const bool Done = [] {
    RegisterCurveEntityClasses();
    RegisterSpaceContentsClasses();
    return true;
  }();
  (void)Done;
}

// The volume of an axis-aligned box below a plane (Normal . P < Offset) and its centroid, by the
// midpoint rule over columns of the box: each column holds the part of [MinZ, MaxZ] below the
// plane, which is exact in Z and converges in X and Y.
TVolumeSummary BoxVolumeBelow(const TMaxMin& B, const TMPlane& P, int N = 400) {
  // An independent reference for boxes. The plane's normal must point upward, with Z above 0,
  // because each column is divided by it.
  TVolumeSummary S;
  const double DX = (B.MaxX - B.MinX) / N, DY = (B.MaxY - B.MinY) / N;
  for (int I = 0; I < N; ++I)
    for (int J = 0; J < N; ++J) {
      const double X = B.MinX + (I + 0.5) * DX, Y = B.MinY + (J + 0.5) * DY;
      // Solves Normal . P = Offset for z at the column's centre and cuts the result at the box's
      // top, so a plane above the box simply fills it.
      const double Top = std::min(B.MaxZ, (P.Offset - P.Normal.X * X - P.Normal.Y * Y) / P.Normal.Z);
      // The plane passes below this column, which would otherwise add a negative volume.
      if (Top <= B.MinZ) continue;
      const double V = (Top - B.MinZ) * DX * DY;
      S.Volume += V;
      S.X += V * X;
      S.Y += V * Y;
      // The water in a column is centred halfway between the box's bottom and the surface.
      S.Z += V * (B.MinZ + Top) / 2;
    }
  // Up to here X, Y and Z hold moments; dividing by the volume makes them a centroid. A box that
  // stays dry is left alone, which avoids dividing by zero.
  if (S.Volume > 0) {
    S.X /= S.Volume;
    S.Y /= S.Volume;
    S.Z /= S.Volume;
  }
  return S;
}

TMPlane Level(double Z) { return {{0, 0, 1}, Z}; }

// A plane through (0, 0, Z) heeled by the angle about X.
TMPlane Heeled(double Z, double Degrees) {
  const double A = Degrees * M_PI / 180;
  // The offset is the normal times (0, 0, Z), which is Z cos A. The surface rises with y: at 1.5
  // and 10 degrees it stands at about 2.03 for y = 3 and 0.97 for y = -3.
  return {{0, -std::sin(A), std::cos(A)}, Z * std::cos(A)};
}

// Every test gets its own document attached to a fake view, with metres and tonnes as units.
class DamageCaseTest : public ::testing::Test {
protected:
  DamageCaseTest() {
    RegisterOnce();
    // The old density and units are read before new ones are set. The destructor writes them back,
    // so no test inherits another's settings.
    FDensity = WaterDensity();
    FUnits = DesignUnits();
    FMass = DesignMassUnits();
    SetDesignUnits(duMetres);
    SetDesignMassUnits(duTonnes);
  }
  ~DamageCaseTest() override {
    SetWaterDensity(FDensity);
    SetDesignUnits(FUnits);
    SetDesignMassUnits(FMass);
  }
  void SetUp() override { Doc.SetWindow(&View); }
  void TearDown() override {
    // The editors go first and the window link last. The view is declared after the document and
    // destroyed before it, so the document has to let go of it here.
    Doc.SetEditObject(nullptr);
    Doc.FreeEditors();
    Doc.SetWindow(nullptr);
  }
  // A compartment from (X0, Y0, Z0) to (X1, Y1, Z1).
  TGeoBox* AddSpace(const std::string& AName, const TMaxMin& ABox) {
    auto Box = std::make_unique<TGeoBox>();
    Box->Box().SetSize(ABox);
    Box->SetName(AName);
    return static_cast<TGeoBox*>(Doc.Add(std::move(Box)));
  }
  TGeoDamageCase* AddCase() { return static_cast<TGeoDamageCase*>(Doc.Add(std::make_unique<TGeoDamageCase>())); }

  TGeometryInterface Doc;
  hulvane::testing::FakeOpenGLView View;
  double FDensity;
  TDesignUnits FUnits;
  TDesignMassUnits FMass;
};

// Boxes as {MaxX, MaxY, MaxZ, MinX, MinY, MinZ}.
const TMaxMin Hold{10, 3, 3, 0, -3, 0};
// This box is 4 x 2 x 2 = 16 cubic metres, off the centreline and with its bottom at z = 0.5. It
// shifts the centre sideways and stays dry at low waterplanes.
const TMaxMin WingTank{16, 3, 2.5, 12, 1, 0.5};

TEST_F(DamageCaseTest, FloodwaterIsTheVolumeBelowTheWaterplaneTimesPermeabilityAtItsCentroid) {
  SetWaterDensity(1000); // one mass unit per volume unit
  TGeoDamageCase* Case = AddCase();
  TGeoDamagedSpace* Space = Case->Add(AddSpace("Hold", Hold));
  ASSERT_NE(Space, nullptr);
  Space->SetPermeability(50);
  // Ten volume units below a waterplane: 10 x 6 x (1/6).
  const TMPlane Plane = Level(1.0 / 6);
  // Half of the ten volume units is flooded, which gives a weight of 5. The centre lies at half
  // the depth of 1/6, so at 1/12.
  const TWeightSummary W = Space->Damage(Plane);
  EXPECT_NEAR(W.Weight, 5, 1e-9);
  EXPECT_NEAR(W.X, 5, 1e-9);
  EXPECT_NEAR(W.Y, 0, 1e-9);
  EXPECT_NEAR(W.Z, 1.0 / 12, 1e-9);
  // With a single space in the case, the total must equal that space's own weight.
  const TWeightSummary Total = Case->DamageCondition()->Damage(Plane);
  EXPECT_NEAR(Total.Weight, 5, 1e-9);
}

TEST_F(DamageCaseTest, TwoSpacesAgainstAnIndependentComputationAtSeveralWaterplanes) {
  TGeoDamageCase* Case = AddCase();
  Case->Add(AddSpace("Hold", Hold))->SetPermeability(85);
  Case->Add(AddSpace("Wing", WingTank))->SetPermeability(95);
  struct Case_ {
    const char* Name;
    TMPlane Plane;
    double Density;
  };
  // The cases cover partial filling, another density, a sloping surface and full flooding, where
  // the volumes are 180 and 16.
  const Case_ Cases[] = {{"level 1.2 m sea water", Level(1.2), 1025},
                         {"level 2.0 m fresh water", Level(2.0), 1000},
                         {"heeled 10 degrees", Heeled(1.5, 10), 1025},
                         {"level above everything", Level(5), 1025}};
  for (const Case_& C : Cases) {
    SCOPED_TRACE(C.Name);
    SetWaterDensity(C.Density);
    const double T = C.Density / 1000; // tonnes per cubic metre
    const TVolumeSummary A = BoxVolumeBelow(Hold, C.Plane), B = BoxVolumeBelow(WingTank, C.Plane);
    // At level 1.2 in sea water the hold gives 0.85 x 72 x 1.025 = 62.73 tonnes and the wing tank
    // 0.95 x 5.6 x 1.025 = 5.453.
    const double WA = 0.85 * A.Volume * T, WB = 0.95 * B.Volume * T;
    const TWeightSummary W = Case->DamageCondition()->Damage(C.Plane);
    const double Tolerance = 2e-3 * (WA + WB);
    EXPECT_NEAR(W.Weight, WA + WB, Tolerance);
    // The common centre is the average of both centroids weighted by floodwater weight, so the
    // spaces' different permeabilities shift it too.
    EXPECT_NEAR(W.X, (WA * A.X + WB * B.X) / (WA + WB), 1e-3);
    EXPECT_NEAR(W.Y, (WA * A.Y + WB * B.Y) / (WA + WB), 1e-3);
    EXPECT_NEAR(W.Z, (WA * A.Z + WB * B.Z) / (WA + WB), 1e-3);
  }
}

TEST_F(DamageCaseTest, AWaterplaneBelowEverySpaceGivesAClearedSummaryAndTheTableShowsZeros) {
  TGeoDamageCase* Case = AddCase();
  Case->Add(AddSpace("Wing", WingTank));
  // The tank's bottom is at 0.5, above the level of 0.2. With no weight there is nothing to divide
  // by, so the centre has to be exactly zero.
  const TWeightSummary W = Case->DamageCondition()->Damage(Level(0.2));
  EXPECT_EQ(W.Weight, 0);
  EXPECT_EQ(W.X, 0);
  EXPECT_EQ(W.Y, 0);
  EXPECT_EQ(W.Z, 0);
  TZtGridBase Grid;
  Case->EnumerateVolumes(Level(0.2), Grid);
  // The four rows are the headings, one space, the separator and the total, which puts the total
  // at row 3. Columns 2 to 5 hold the weight and the three centre coordinates.
  ASSERT_EQ(Grid.RowCount(), 4);
  for (int Col = 2; Col < 6; ++Col) {
    const double V = GridValueToDouble(Grid.GetCell(Col, 3).Value());
    EXPECT_EQ(V, 0) << "column " << Col << " of the total";
  }
}

TEST_F(DamageCaseTest, TheFloodwaterTableHasARowPerSpaceASeparatorAndTheTotal) {
  SetWaterDensity(1025);
  TGeoDamageCase* Case = AddCase();
  Case->Add(AddSpace("Hold", Hold))->SetPermeability(85);
  Case->Add(AddSpace("Wing", WingTank));
  TZtGridBase Grid;
  const TMPlane Plane = Level(1.2);
  Case->EnumerateVolumes(Plane, Grid);
  ASSERT_EQ(Grid.RowCount(), 5);
  ASSERT_EQ(Grid.ColCount(), 6);
  const char* Headings[] = {"Space", "Permeability%", "Weight [Tonnes]", "X [m]", "Y [m]", "Z [m]"};
  // GetCell takes the column first and the row second.
  for (int Col = 0; Col < 6; ++Col) EXPECT_EQ(GridValueText(Grid.GetCell(Col, 0).Value()), Headings[Col]);
  EXPECT_EQ(GridValueText(Grid.GetCell(0, 1).Value()), "Hold");
  EXPECT_EQ(GridValueToDouble(Grid.GetCell(1, 1).Value()), 85);
  // Wing was never given a permeability, so it shows the 95 that a new space starts with.
  EXPECT_EQ(GridValueToDouble(Grid.GetCell(1, 2).Value()), 95);
  // The hold is 10 x 6 metres and filled to 1.2, so 72 cubic metres. The wing tank below it is 4 x
  // 2 metres and filled from 0.5 to 1.2.
  EXPECT_NEAR(GridValueToDouble(Grid.GetCell(2, 1).Value()), 0.85 * 72 * 1.025, 1e-6);
  EXPECT_NEAR(GridValueToDouble(Grid.GetCell(2, 2).Value()), 0.95 * 4 * 2 * 0.7 * 1.025, 1e-6);
  // The separator is a row of its own with a height of 4, so it counts in the row numbers and
  // moves the total to row 4.
  EXPECT_EQ(Grid.GetRow(3).Height(), 4);
  EXPECT_EQ(GridValueText(Grid.GetCell(0, 4).Value()), "Total");
  const TWeightSummary W = Case->DamageCondition()->Damage(Plane);
  EXPECT_NEAR(GridValueToDouble(Grid.GetCell(2, 4).Value()), W.Weight, 1e-9);
  EXPECT_NEAR(GridValueToDouble(Grid.GetCell(3, 4).Value()), W.X, 1e-9);
  EXPECT_NEAR(GridValueToDouble(Grid.GetCell(5, 4).Value()), W.Z, 1e-9);
  // An empty case keeps the header, the separator and the total.
  TGeoDamageCase* Empty = AddCase();
  EXPECT_FALSE(Empty->RequiresPurge());
  // The same grid is filled again and ends with three rows, so the earlier contents have to be
  // replaced, not added to.
  Empty->EnumerateVolumes(Plane, Grid);
  EXPECT_EQ(Grid.RowCount(), 3);
  EXPECT_EQ(GridValueText(Grid.GetCell(0, 2).Value()), "Total");
}

// Add returns null for whatever it refuses: a space already in the case, whether given by entity
// or by name in another case, a plane, a null pointer and an unknown name.
TEST_F(DamageCaseTest, OnlyHydrostaticEntitiesJoinAndEachOnlyOnce) {
  TGeoDamageCase* Case = AddCase();
  TGeoBox* Box = AddSpace("Hold", Hold);
  EXPECT_NE(Case->Add(Box), nullptr);
  EXPECT_EQ(Case->Add(Box), nullptr);
  EXPECT_EQ(Case->Add("hold"), nullptr);
  auto Plane = std::make_unique<TGeoPlane>();
  TGeometry* P = Doc.Add(std::move(Plane));
  EXPECT_EQ(Case->Add(P), nullptr);
  EXPECT_EQ(Case->Add(nullptr), nullptr);
  EXPECT_EQ(Case->Add("nothing"), nullptr);
  EXPECT_EQ(Case->Spaces().Count(), 1);
  EXPECT_EQ(Case->GetChildCount(), 1);
  EXPECT_EQ(Case->GetChildren(0), Box);
  // An unnamed space is named on the way in.
  auto Unnamed = std::make_unique<TGeoBox>();
  TGeometry* U = Doc.Add(std::move(Unnamed));
  // The name is cleared only once the entity is in the document, so Case->Add itself has to supply
  // one. The space refers to its entity by that name.
  U->SetName("");
  ASSERT_NE(Case->Add(U), nullptr);
  EXPECT_FALSE(U->GetName().empty());
  EXPECT_EQ(Case->Spaces().GetSpace(1)->Name(), U->GetName());
  // Indices outside the list are ignored, while deletion by name works in any case.
  Case->Delete(7);
  Case->Delete(-1);
  EXPECT_EQ(Case->Spaces().Count(), 2);
  Case->Delete("HOLD");
  EXPECT_EQ(Case->Spaces().Count(), 1);
}

TEST_F(DamageCaseTest, TheArrangementGivesThePermeabilityUntilTheCaseOverridesIt) {
  TGeoBox* Hold_ = AddSpace("Hold", Hold);
  TGeoBox* Wing = AddSpace("Wing", WingTank);
  TGeoSpaceArrangement* A = TGeoSpaceArrangement::SpaceArrangement(Doc);
  TGeoSpaceInformation* Record = A->Add(Hold_);
  Record->SetDamagePermeability(60);
  TGeoDamageCase* Case = AddCase();
  TGeoDamagedSpace* S1 = Case->Add(Hold_);
  TGeoDamagedSpace* S2 = Case->Add(Wing);
  // Until a value is typed into the case, a space with an arrangement record follows that record's
  // damage permeability of 60.
  EXPECT_EQ(S1->Permeability(), 60);
  EXPECT_EQ(S2->Permeability(), 95) << "no record: the case's own value";
  S1->SetPermeability(80);
  // Typing a value for a space that has a record marks it as an override. Wing has no record to
  // override, so further down its value changes without the mark.
  EXPECT_TRUE(S1->OverridePermeability());
  Record->SetDamagePermeability(70);
  EXPECT_EQ(S1->Permeability(), 80) << "the typed value wins over a later arrangement change";
  S2->SetPermeability(40);
  EXPECT_FALSE(S2->OverridePermeability());
  EXPECT_EQ(S2->Permeability(), 40);
  // The override survives the document file.
  std::ostringstream Out;
  Doc.WriteDataToFile(Out);
  // A space's line holds just the permeability and the name, yet after loading the hold must still
  // count as overriding its record.
  EXPECT_NE(Out.str().find("[TGeoDamageCase]\r\nCount=2\r\n80.0,Hold\r\n40.0,Wing\r\nName=DamageCase1\r\n"), std::string::npos)
      << Out.str();
  TGeometryInterface Back;
  std::istringstream In(Out.str());
  Back.ReadDataFromFile(In);
  TGeoDamageCase* Loaded = nullptr;
  for (int I = 0; I < Back.Count(); ++I)
    if (auto* C = dynamic_cast<TGeoDamageCase*>(Back.GetObject(I))) Loaded = C;
  ASSERT_NE(Loaded, nullptr);
  ASSERT_EQ(Loaded->Spaces().Count(), 2);
  EXPECT_EQ(Loaded->Spaces().GetSpace(0)->Permeability(), 80);
  EXPECT_TRUE(Loaded->Spaces().GetSpace(0)->OverridePermeability());
  // The link has to lead to the entity of the newly read document and not to the one in the
  // original.
  EXPECT_EQ(Loaded->Spaces().GetSpace(1)->Geometry(), Back.GetObjectByName("Wing"));
}

TEST_F(DamageCaseTest, TheBlockWritesOneDecimalAndReadsKeysInAnyCase) {
  TGeoDamageCase* Case = AddCase();
  TGeoDamagedSpace* S = Case->Add(AddSpace("Hold", Hold));
  S->SetPermeability(9.74);
  Case->SetColor(clBlue);
  Case->SetVisible(vmHide);
  std::ostringstream Out;
  Case->Save(Out);
  // The value 9.74 is written as 9.7, so a second decimal is lost on saving. Each line ends in CR
  // LF, and an empty line closes the block.
  EXPECT_EQ(Out.str(), "[TGeoDamageCase]\r\nCount=1\r\n9.7,Hold\r\nName=DamageCase1\r\nColor=clBlue\r\nVisible=vmHide\r\n\r\n");
  TGeoDamageCase Back;
  // The text starts after the header line. Count tells how many space lines follow, blanks around
  // the value and name are dropped, and the unknown key "Other" is skipped.
  std::istringstream In("Count=2\r\n 12.5 , Hold \r\n30,Absent\r\nname=Flooded\r\ncolor= clGreen\r\nOther=1\r\n\r\n");
  Back.Load(In);
  EXPECT_EQ(Back.GetName(), "Flooded");
  EXPECT_EQ(Back.Color(), clGreen);
  ASSERT_EQ(Back.Spaces().Count(), 2);
  EXPECT_EQ(Back.Spaces().GetSpace(0)->Name(), "Hold");
  // This case belongs to no document, so the test reads the stored value and not the one an
  // arrangement could supply.
  EXPECT_EQ(Back.Spaces().GetSpace(0)->StoredPermeability(), 12.5);
  EXPECT_EQ(Back.Spaces().GetSpace(1)->Geometry(), nullptr);
  EXPECT_EQ(Back.Spaces().GetSpace(1)->Damage(Level(10)).Weight, 0) << "an unresolved space floods nothing";
  // In turn: a value that is no number, a missing comma, fewer space lines than Count promises, a
  // Count that is no number, and no text at all. Each has to throw.
  for (const char* Broken : {"Count=1\r\nmany,Hold\r\n", "Count=1\r\n50 Hold\r\n", "Count=2\r\n50,Hold\r\n", "Count=z\r\n", ""}) {
    TGeoDamageCase Bad;
    std::istringstream BadIn(Broken);
    EXPECT_THROW(Bad.Load(BadIn), Exception) << Broken;
  }
}

TEST_F(DamageCaseTest, DeletingASpaceEntityTakesItOutOfTheCaseAndUndoBringsBothBack) {
  TGeoBox* Box = AddSpace("Hold", Hold);
  AddSpace("Wing", WingTank);
  TGeoDamageCase* Case = AddCase();
  Case->Add(Box);
  Case->Add("Wing");
  // The deletion and the removal from the case that follows it fall in one update, so the single
  // Undo below brings back both.
  Doc.BeginUpdate({});
  Doc.Delete(Box);
  Doc.EndUpdate(false);
  ASSERT_EQ(Case->Spaces().Count(), 1);
  EXPECT_EQ(Case->Spaces().GetSpace(0)->Name(), "Wing");
  Doc.Undo();
  // The case is found again by name after Undo, so the test does not depend on the old pointer
  // still being valid.
  auto* Restored = dynamic_cast<TGeoDamageCase*>(Doc.GetObjectByName("DamageCase1"));
  ASSERT_NE(Restored, nullptr);
  ASSERT_EQ(Restored->Spaces().Count(), 2);
  EXPECT_EQ(Restored->Spaces().GetSpace(0)->Geometry(), Doc.GetObjectByName("Hold"));
}

// C stays unselected and must not join. Undo takes back only the additions, so the case itself is
// still there, now empty.
TEST_F(DamageCaseTest, AddSelectedTakesTheSelectedSpacesInOneUndoStep) {
  TGeoBox* A = AddSpace("A", Hold);
  TGeoBox* B = AddSpace("B", WingTank);
  AddSpace("C", WingTank);
  TGeoDamageCase* Case = AddCase();
  Doc.SelectNone();
  A->SetSelected(true);
  B->SetSelected(true);
  Case->AddSelected();
  ASSERT_EQ(Case->Spaces().Count(), 2);
  Doc.Undo();
  auto* Back = dynamic_cast<TGeoDamageCase*>(Doc.GetObjectByName("DamageCase1"));
  ASSERT_NE(Back, nullptr);
  EXPECT_EQ(Back->Spaces().Count(), 0) << "one undo removes both";
}

// Boxes can be picked, planes cannot. The document's command puts the creator on the view, and
// nothing enters the document until CreateEntity.
TEST_F(DamageCaseTest, TheCreatorPicksOnlySpacesAndMakesOneSelectedCaseInPickOrder) {
  TGeoBox* A = AddSpace("A", Hold);
  TGeoBox* B = AddSpace("B", WingTank);
  TGeoBox* C = AddSpace("C", WingTank);
  TGeometry* Plane = Doc.Add(std::make_unique<TGeoPlane>());
  const int Before = Doc.Count();
  Doc.Command("cmdCreateDamageCase");
  auto* Creator = dynamic_cast<TGeoDamageCaseCreator*>(View.EditorInterface());
  ASSERT_NE(Creator, nullptr);
  EXPECT_EQ(Creator->OperationName(), "Damage Case Creation");
  EXPECT_FALSE(Creator->CanCreate());
  EXPECT_FALSE(Creator->IsValidGeometry(Plane));
  Creator->AddGeometry(Plane);
  EXPECT_FALSE(Creator->CanCreate()) << "a plane cannot be picked";
  for (TGeometry* G : {static_cast<TGeometry*>(C), static_cast<TGeometry*>(A), static_cast<TGeometry*>(B)}) Creator->AddGeometry(G);
  EXPECT_TRUE(Creator->CanCreate());
  // Removing A and picking it again moves it to the end, so the picks C, A, B end as C, B, A.
  Creator->RemoveGeometry(A);
  Creator->AddGeometry(A);
  TGeoDamageCase* Case = Creator->CreateEntity();
  ASSERT_NE(Case, nullptr);
  EXPECT_EQ(Doc.Count(), Before + 1);
  ASSERT_EQ(Case->Spaces().Count(), 3);
  EXPECT_EQ(Case->Spaces().GetSpace(0)->Name(), "C");
  EXPECT_EQ(Case->Spaces().GetSpace(1)->Name(), "B");
  EXPECT_EQ(Case->Spaces().GetSpace(2)->Name(), "A");
  EXPECT_TRUE(Case->Selected());
  // The new case is the only thing selected afterwards; the picked spaces are not.
  EXPECT_EQ(Doc.NumSelected(), 1);
  EXPECT_TRUE(Creator->FinishedWithMe());
  // The finished creator is freed before Undo takes away the case it made.
  Doc.FreeEditors();
  Doc.Undo();
  EXPECT_EQ(Doc.Count(), Before) << "a single undo removes the case";
}

TEST_F(DamageCaseTest, CancellingTheCreatorChangesNothing) {
  TGeoBox* A = AddSpace("A", Hold);
  const int Before = Doc.Count();
  // Whether undo is possible is noted beforehand and compared at the end, so a cancelled creator
  // that left an undo step behind would be noticed.
  const bool CouldUndo = Doc.CanUndo();
  Doc.Command("cmdCreateDamageCase");
  auto* Creator = dynamic_cast<TGeoDamageCaseCreator*>(View.EditorInterface());
  ASSERT_NE(Creator, nullptr);
  Creator->AddGeometry(A);
  Creator->Cancel();
  EXPECT_TRUE(Creator->FinishedWithMe());
  Doc.FreeEditors();
  EXPECT_EQ(Doc.Count(), Before);
  EXPECT_EQ(Doc.CanUndo(), CouldUndo);
}

TEST_F(DamageCaseTest, TheClosedBoxDocumentFloodsAsItsOwnFigures) {
  // The closed box of the batch documents, 10 x 3 x 2 m, read from its file: floodwater at its
  // draught against the box's own volume.
  TGeometryInterface FileDoc;
  FileDoc.LoadFromFile(std::string(HULVANE_TEST_DATA) + "/batch/document/closed_box.geo");
  TGeometry* Box = FileDoc.GetObjectByName("Box");
  ASSERT_NE(Box, nullptr);
  auto* Case = static_cast<TGeoDamageCase*>(FileDoc.Add(std::make_unique<TGeoDamageCase>()));
  ASSERT_NE(Case->Add(Box), nullptr);
  SetWaterDensity(1025);
  for (double T : {0.4, 0.8, 1.7}) {
    const TWeightSummary W = Case->DamageCondition()->Damage(Level(T));
    // The new case uses the default of 95 percent. At a draught of 0.4 that is 0.95 x 12 x 1.025 =
    // 11.685 tonnes, centred at half the draught.
    EXPECT_NEAR(W.Weight, 0.95 * 10 * 3 * T * 1.025, 1e-6) << T;
    EXPECT_NEAR(W.X, 5, 1e-6);
    EXPECT_NEAR(W.Y, 0, 1e-6);
    EXPECT_NEAR(W.Z, T / 2, 1e-6);
  }
}

} // namespace geo_damage_case_test
} // namespace hulvane

namespace hulvane {
namespace geo_damage_case_test {

// Here the case comes from the file and is not built by the test, so the links from its spaces to
// their entities must have been resolved while loading.
TEST_F(DamageCaseTest, TheBargeSavedByTheBatchRunFloodsItsHoldAndWingTank) {
  // The document the batch run saves (its expected copy): the case of the hold and the wing tank
  // of a 24 x 8 x 3 m barge, measured against the compartments' boxes.
  TGeometryInterface FileDoc;
  FileDoc.LoadFromFile(std::string(HULVANE_TEST_DATA) + "/batch/document/damage_barge_saved.expected");
  auto* Case = dynamic_cast<TGeoDamageCase*>(FileDoc.GetObjectByName("DamageCase1"));
  ASSERT_NE(Case, nullptr);
  ASSERT_EQ(Case->Spaces().Count(), 2);
  // Checked first because an unresolved space floods nothing, which would otherwise show up only
  // as a wrong weight.
  ASSERT_NE(Case->Spaces().GetSpace(1)->Geometry(), nullptr);
  ASSERT_NE(TGeoMaterials::Find(FileDoc), nullptr);
  // The boxes repeat the compartments' sizes in the order maxima, then minima: the hold is 6 x 8 x
  // 3 metres and the wing tank 4 x 3 x 2.
  const TMaxMin HoldBox{12, 4, 3, 6, -4, 0}, WingBox{16, 4, 2.5, 12, 1, 0.5};
  SetWaterDensity(1025);
  for (const TMPlane& Plane : {Level(1.0), Level(2.2), Heeled(1.4, 15)}) {
    const TVolumeSummary A = BoxVolumeBelow(HoldBox, Plane), B = BoxVolumeBelow(WingBox, Plane);
    // Both spaces are flooded at 95 percent. At level 1.0 the hold holds 48 cubic metres, or 46.74
    // tonnes, and the wing tank 6, or 5.8425 tonnes.
    const double WA = 0.95 * 1.025 * A.Volume, WB = 0.95 * 1.025 * B.Volume;
    const TWeightSummary W = Case->DamageCondition()->Damage(Plane);
    // The weight may differ by two thousandths, which leaves room for the reference's numerical
    // integration.
    EXPECT_NEAR(W.Weight, WA + WB, 2e-3 * (WA + WB));
    EXPECT_NEAR(W.X, (WA * A.X + WB * B.X) / (WA + WB), 1e-3);
    EXPECT_NEAR(W.Y, (WA * A.Y + WB * B.Y) / (WA + WB), 1e-3);
    EXPECT_NEAR(W.Z, (WA * A.Z + WB * B.Z) / (WA + WB), 1e-3);
  }
}

} // namespace geo_damage_case_test
} // namespace hulvane
